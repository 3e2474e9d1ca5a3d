/*
 * Numbers the names that do not fit in two passes: the first gathers every listed name without
 * case, the second walks the lists in order, drawing suffix numbers from one counter shared by all
 * lists.
 */
#include "kit/db/core/filers/dxf_names_apart.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "kit/rx/case_mapping.h"

namespace {

std::u16string unitsOf(const QvString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

// A name as the tables and dictionaries compare names: case aside.
std::u16string caseless(const QvString& name) {
  std::u16string units = unitsOf(name);
  for (char16_t& unit : units) unit = qvUpperCaseUnit(unit);
  return units;
}

}  // namespace

QvDxfNamesApart qvDxfNamesApart(QvDbDxfFiler& filer, const std::vector<std::vector<QvString>>& lists) {
  QvDxfNamesApart apart{{}, std::vector<int>(lists.size(), 0)};
  const auto fits = [&filer](const QvString& name) { return !filer.nameCutToFit(name, 0); };
  if (std::all_of(lists.begin(), lists.end(),
                  [&](const std::vector<QvString>& names) { return std::all_of(names.begin(), names.end(), fits); }))
    return apart;
  std::unordered_set<std::u16string> taken;
  for (const std::vector<QvString>& names : lists)
    for (const QvString& name : names) taken.insert(caseless(name));
  int next = 1;
  for (std::size_t list = 0; list < lists.size(); ++list) {
    for (const QvString& name : lists[list]) {
      const std::u16string key = unitsOf(name);
      // Keys keep case, so two long names that differ only in case get separate numbers.
      if (apart.replacements.count(key) != 0) {
        ++apart.counts[list];
        continue;
      }
      for (;; ++next) {
        const std::string number = "~" + std::to_string(next);
        // The suffix's length is passed along for the cut: 2 for ~9, 3 for ~10.
        const std::optional<QvString> cut = filer.nameCutToFit(name, number.size());
        // A name that fits stays as it is and uses up no number.
        if (!cut) break;
        const QvString renamed = qvConcat(*cut, QvString(std::u16string(number.begin(), number.end()).c_str()));
        // A clash moves on to the next number; a successful insert also bars later replacements
        // from this name.
        if (!taken.insert(caseless(renamed)).second) continue;
        apart.replacements.emplace(key, renamed);
        ++apart.counts[list];
        ++next;
        break;
      }
    }
  }
  return apart;
}
