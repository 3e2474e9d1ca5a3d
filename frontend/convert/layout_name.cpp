#include "frontend/convert/drawing_source.h"

#include <optional>
#include <string>

#include "frontend/platform/ascii_case.h"

namespace {

// The entry of layouts that name selects, or nullopt when none does.
std::optional<std::size_t> MatchLayoutName(const std::vector<std::string>& layouts,
                                           std::string_view name) {
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::string number = std::to_string(i);
    if (EqualsNoCase(layouts[i], name) || EqualsNoCase("LAYOUT " + number, name) ||
        EqualsNoCase("LAYOUT" + number, name))
      return i;
  }
  return std::nullopt;
}

}  // namespace

std::size_t FindLayoutByName(const std::vector<std::string>& layouts, std::string_view name) {
  if (name.empty()) return 0;
  return MatchLayoutName(layouts, name).value_or(0);
}

std::size_t ChooseNamedLayout(const std::vector<std::string>& layouts, std::string_view name,
                              const std::filesystem::path& drawing, MessageSink& sink) {
  if (name.empty()) return 0;
  if (const std::optional<std::size_t> index = MatchLayoutName(layouts, name)) return *index;
  sink.Show(MessageKind::Warning, kMessageCaption,
            drawing.string() + ": the drawing has no layout named \"" + std::string(name) +
                "\"; the model space is converted instead.");
  return 0;
}
