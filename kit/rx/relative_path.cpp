/*
 * Works on backslash-separated folder paths purely as text, without asking the file system. Both
 * functions copy the QvString into a standard string, edit or compare it there, and write the
 * outcome back through a reference parameter.
 */
#include "kit/rx/relative_path.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char16_t kSeparator = u'\\';

std::u16string textOf(const QvString& path) { return std::u16string(path.c_str(), std::size_t(path.length())); }
QvString stringOf(const std::u16string& text) { return QvString(text.c_str(), int(text.size())); }

// The components of a path; a closing backslash ends the last one and opens none.
std::vector<std::u16string_view> componentsOf(std::u16string_view path) {
  // "C:\a\" and "C:\a" both give "C:" and "a". The components are views into the caller's text,
  // which must outlive them.
  if (path.size() > 1 && path.back() == kSeparator) path.remove_suffix(1);
  std::vector<std::u16string_view> components;
  for (std::size_t start = 0;;) {
    const std::size_t end = path.find(kSeparator, start);
    components.push_back(path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
    if (end == std::u16string_view::npos) return components;
    start = end + 1;
  }
}

}  // namespace

bool qvCollapseDotSegments(QvString& path) {
  std::u16string text = textOf(path);
  // The search resumes at the same place because the backslash left there may open the next match,
  // as in "a\.\.\b".
  for (std::size_t at = text.find(u"\\.\\"); at != std::u16string::npos; at = text.find(u"\\.\\", at))
    text.erase(at, 2);
  bool collapsed = true;
  for (std::size_t at = text.find(u"\\..\\"); at != std::u16string::npos; at = text.find(u"\\..\\", at)) {
    const std::size_t before = at == 0 ? std::u16string::npos : text.rfind(kSeparator, at - 1);
    if (before == std::u16string::npos) {
      collapsed = false;
      break;
    }
    // In "C:\a\..\b" this removes "\a\.." and keeps the backslash after it, leaving "C:\b". The
    // search then goes on from that backslash, which may begin another "\..\".
    text.erase(before, at - before + 3);
    at = before;
  }
  path = stringOf(text);
  return collapsed;
}

bool qvRelativeFolderPath(const QvString& base, const QvString& target, QvString& out) {
  if (base.isEmpty() || target.isEmpty()) return false;
  const std::u16string baseText = textOf(base);
  const std::u16string targetText = textOf(target);
  const std::vector<std::u16string_view> from = componentsOf(baseText);
  const std::vector<std::u16string_view> to = componentsOf(targetText);
  // The components both share, stopping at the first that differ or where either path ends.
  std::size_t shared = 0;
  while (shared < from.size() && shared < to.size() && from[shared] == to[shared]) ++shared;
  // Without a common first component no chain of ".." leads from one path to the other.
  if (shared == 0) return false;
  std::u16string made;
  // One step up for each base component that is not shared: from "C:\a\b" to "C:\a\c\d" gives
  // "..\c\d\".
  for (std::size_t i = shared; i < from.size(); ++i) made += u"..\\";
  if (made.empty()) made = u".\\";
  for (std::size_t i = shared; i < to.size(); ++i) {
    made += to[i];
    if (i + 1 < to.size()) made += kSeparator;
  }
  if (made.back() != kSeparator) made += kSeparator;
  out = stringOf(made);
  return true;
}
