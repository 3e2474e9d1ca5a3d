/*
 * Converts radio groups to and from button positions and edit texts to numbers, where the text
 * left after trimming blanks must convert as a whole or the result is nullopt.
 */
#include "frontend/ui/options_page.h"

#include <charconv>
#include <cstddef>

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole of text as a number of type T, or nullopt.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Conversion stops at the first character it can't use: "12a" yields 12 with stop at the "a",
  // and only the comparison with end rejects it.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

int ReadRadioGroup(DialogControls& controls, std::span<const int> group) {
  for (std::size_t position = 0; position < group.size(); ++position)
    if (controls.ReadCheck(group[position]) == 1) return static_cast<int>(position);
  return -1;
}

void WriteRadioGroup(DialogControls& controls, std::span<const int> group, int value) {
  for (std::size_t position = 0; position < group.size(); ++position)
    controls.WriteCheck(group[position], static_cast<int>(position) == value ? 1 : 0);
}

std::optional<uint32_t> ParseUnsigned(std::string_view text) {
  return ParseWhole<uint32_t>(TrimBlanks(text));
}

std::optional<int32_t> ParseSigned(std::string_view text) {
  std::string_view number = TrimBlanks(text);
  // from_chars accepts a minus but no plus, so a leading plus is dropped; "+-5" keeps its plus and
  // fails instead of reading as -5.
  if (number.starts_with('+') && number.size() > 1 && number[1] != '-') number.remove_prefix(1);
  return ParseWhole<int32_t>(number);
}
