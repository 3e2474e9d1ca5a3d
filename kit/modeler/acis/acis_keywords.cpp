/*
 * Matches the words of a record to logical and enumeration values and turns enumeration values
 * back into names. Going from value to name is a binary search of the class's table, so its
 * entries must ascend by value; going from name to value scans the same table in order. Case
 * folding covers ASCII letters only and ignores the locale.
 */
#include "kit/modeler/acis/acis_keywords.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "kit/modeler/acis/acis_error.h"

namespace ACIS {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr std::array<Enum::Entry, 4> kBigForm{{{"OPEN", 0}, {"CLOSED", 1}, {"PERIODIC", 2}, {"CLOSURE_UNSET", 3}}};
constexpr std::array<Enum::Entry, 5> kBigSing{{{"NON_SINGULAR", 0},
                                               {"SINGULAR_LOW", 1},
                                               {"SINGULAR_HIGH", 2},
                                               {"SINGULAR_BOTH", 3},
                                               {"SINGULARITY_UNKNOWN", 4}}};

}  // namespace

bool sameLettersWithoutCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

bool Logical::parse(std::string_view word) {
  // A logical built with one pair leaves alternative_ empty; without the empty test, an empty word
  // would match it and parse as true.
  const auto matches = [word](std::string_view keyword) { return !keyword.empty() && equalsWithoutCase(word, keyword); };
  // The true word is tried first, and the pair decides the meaning: "F" is true under
  // kFiniteInterval but false under kTF.
  if (matches(words_.trueWord) || word == "1" || matches(alternative_.trueWord)) {
    value_ = true;
  } else if (matches(words_.falseWord) || word == "0" || matches(alternative_.falseWord)) {
    value_ = false;
  } else {
    return false;
  }
  spelled_ = word != "1" && word != "0";
  return true;
}

namespace Enum {

std::string Base::name() const {
  const std::span<const Entry> entries = table();
  // Among entries of equal value the search stops at the first, so a Cross_Section_Form of 3 is
  // named "rounded_chamfer", though "rnd_chamfer" also parses to 3.
  const auto found = std::lower_bound(entries.begin(), entries.end(), value_,
                                      [](const Entry& entry, std::int32_t value) { return entry.value < value; });
  return found != entries.end() ? std::string(found->name) : std::to_string(value_);
}

void Base::setByName(std::string_view text) {
  const std::span<const Entry> entries = table();
  for (const Entry& entry : entries) {
    if (equalsWithoutCase(text, entry.name)) {
      value_ = entry.value;
      return;
    }
  }
  const std::string word(text);
  const long number = std::atol(word.c_str());
  // atol also takes "03", "+3" and "3x"; printing the number again and comparing rejects them, and
  // "3" passes when the table has at least four entries.
  if (number >= 0 && std::size_t(number) < entries.size() && std::to_string(number) == word) {
    value_ = std::int32_t(number);
    return;
  }
  raise(ErrorCode::kBadToken);
}

void Unknown::setValue(std::int32_t value) {
  value_ = value;
  text_ = std::to_string(value);
}

void Unknown::setByName(std::string_view text) {
  // The text is kept beside the number because a word such as "periodic" gives 0 from atoi, and
  // name() must still return the word.
  text_ = std::string(text.substr(0, 20));
  value_ = std::atoi(text_.c_str());
}

Bs_BigForm::Bs_BigForm(std::int32_t value) { value_ = value < 4 ? value : 0; }
std::span<const Entry> Bs_BigForm::table() const { return kBigForm; }

Bs_BigSing::Bs_BigSing(std::int32_t value) { value_ = value < 5 ? value : 0; }
std::span<const Entry> Bs_BigSing::table() const { return kBigSing; }

}  // namespace Enum
}  // namespace ACIS
