// Names a file cannot hold whole, kept apart: each is replaced by its beginning that fits with
// a suffix "~N" that keeps it unique, the one rule of every writer that cuts names (a DXF
// filer's lines, an R12 DWG file's name fields), over names of UTF-16 units or of bytes.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The replacements of the names of some lists and how many of each list's names were replaced.
template <class Text>
struct QvNamesApart {
  std::unordered_map<Text, Text> replacements;  // keyed by the name each replaces
  std::vector<int> counts;                      // per list, in the lists' order
};

// Each name of lists that does not fit (cutToFit(name, spare): nothing for a name that fits,
// else its longest beginning of whole characters that leaves room for spare units more) is
// replaced by its beginning that fits with "~N" after it: N from 1 up, the first whose name
// is no name of any list and no other replacement (compared as caseless gives them), so that
// it stays apart from every name of the lists. A name given again is replaced alike and
// counted again in its list. Nothing is replaced (and no list's names looked at twice) when
// every name fits.
template <class Text, class CutToFit, class Caseless>
QvNamesApart<Text> qvNamesApart(const std::vector<std::vector<Text>>& lists, CutToFit cutToFit, Caseless caseless) {
  QvNamesApart<Text> apart{{}, std::vector<int>(lists.size(), 0)};
  const auto fits = [&cutToFit](const Text& name) { return !cutToFit(name, 0); };
  if (std::all_of(lists.begin(), lists.end(),
                  [&](const std::vector<Text>& names) { return std::all_of(names.begin(), names.end(), fits); }))
    return apart;
  std::unordered_set<Text> taken;
  for (const std::vector<Text>& names : lists)
    for (const Text& name : names) taken.insert(caseless(name));
  int next = 1;
  for (std::size_t list = 0; list < lists.size(); ++list) {
    for (const Text& name : lists[list]) {
      if (apart.replacements.count(name) != 0) {
        ++apart.counts[list];
        continue;
      }
      for (;; ++next) {
        const std::string number = "~" + std::to_string(next);
        const std::optional<Text> cut = cutToFit(name, number.size());
        if (!cut) break;
        const Text renamed = *cut + Text(number.begin(), number.end());
        if (!taken.insert(caseless(renamed)).second) continue;
        apart.replacements.emplace(name, renamed);
        ++apart.counts[list];
        ++next;
        break;
      }
    }
  }
  return apart;
}
