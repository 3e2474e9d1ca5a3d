#include "kit/db/core/filers/dxf_names_apart.h"

#include <optional>
#include <string>
#include <utility>

#include "kit/db/core/filers/names_apart.h"
#include "kit/rx/case_mapping.h"

namespace {

std::u16string unitsOf(const QvString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

// A name as the tables and dictionaries compare names: case aside.
std::u16string caseless(const std::u16string& name) {
  std::u16string units = name;
  for (char16_t& unit : units) unit = qvUpperCaseUnit(unit);
  return units;
}

}  // namespace

QvDxfNamesApart qvDxfNamesApart(QvDbDxfFiler& filer, const std::vector<std::vector<QvString>>& lists) {
  std::vector<std::vector<std::u16string>> units(lists.size());
  for (std::size_t list = 0; list < lists.size(); ++list)
    for (const QvString& name : lists[list]) units[list].push_back(unitsOf(name));
  const auto cutToFit = [&filer](const std::u16string& name, std::size_t spare) -> std::optional<std::u16string> {
    const std::optional<QvString> cut = filer.nameCutToFit(QvString(name.c_str(), int(name.size())), spare);
    if (!cut) return std::nullopt;
    return unitsOf(*cut);
  };
  QvNamesApart<std::u16string> apart = qvNamesApart(units, cutToFit, caseless);
  QvDxfNamesApart named{{}, std::move(apart.counts)};
  for (auto& [name, renamed] : apart.replacements) named.replacements.emplace(name, QvString(renamed.c_str(), int(renamed.size())));
  return named;
}
