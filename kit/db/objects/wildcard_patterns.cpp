#include "kit/db/objects/wildcard_patterns.h"

#include <string_view>

#include "kit/rx/case_mapping.h"

namespace {

constexpr char16_t kSeparator = u',';
constexpr char16_t kBlank = u' ';
constexpr char16_t kAnyRun = u'*';
constexpr char16_t kAnyOne = u'?';
constexpr char16_t kDigit = u'#';
constexpr char16_t kLetter = u'@';
constexpr char16_t kOther = u'.';
constexpr char16_t kNot = u'~';
constexpr char16_t kClassOpen = u'[';
constexpr char16_t kClassClose = u']';
constexpr char16_t kRange = u'-';
constexpr char16_t kLiteral = u'`';
// A "~" after a "*" costs one level of the matcher's recursion: a pattern with more of them
// counts as malformed rather than exhaust the stack.
constexpr int kMaxNegations = 64;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A letter is a unit with a case: the ASCII letters and every unit the case tables map.
bool isLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || qvUpperCaseUnit(c) != c || qvLowerCaseUnit(c) != c;
}

QvString inCapitals(const QvString& text) {
  QvString copy(text);
  copy.makeUpper();
  return copy;
}

std::u16string_view viewOf(const QvString& text) { return std::u16string_view(text.c_str(), std::size_t(text.length())); }

// One element of a pattern that takes exactly one character of the text.
struct Element {
  enum class Outcome { kMatch, kMismatch, kMalformed };
  Outcome outcome;
  std::size_t next;  // the pattern position after the element
};

Element::Outcome outcomeOf(bool matched) { return matched ? Element::Outcome::kMatch : Element::Outcome::kMismatch; }

// "[...]" starting at at (the "["), against c.
Element matchClass(std::u16string_view pattern, std::size_t at, char16_t c) {
  std::size_t i = at + 1;
  const bool inverted = i < pattern.size() && pattern[i] == kNot;
  if (inverted) ++i;
  const std::size_t first = i;
  bool found = false;
  for (; i < pattern.size() && pattern[i] != kClassClose; ++i) {
    const bool range = i != first && pattern[i] == kRange && i + 1 < pattern.size() && pattern[i + 1] != kClassClose;
    if (range) {
      found = found || (c >= pattern[i - 1] && c <= pattern[i + 1]);
      ++i;
    } else {
      found = found || c == pattern[i];
    }
  }
  if (i >= pattern.size()) return {Element::Outcome::kMalformed, i};
  return {outcomeOf(found != inverted), i + 1};
}

// The single-character element at at (never "*" or "~") against c.
Element matchOne(std::u16string_view pattern, std::size_t at, char16_t c) {
  switch (pattern[at]) {
    case kDigit:
      return {outcomeOf(isDigit(c)), at + 1};
    case kLetter:
      return {outcomeOf(isLetter(c)), at + 1};
    case kOther:
      return {outcomeOf(!isDigit(c) && !isLetter(c)), at + 1};
    case kAnyOne:
      return {Element::Outcome::kMatch, at + 1};
    case kClassOpen:
      return matchClass(pattern, at, c);
    case kLiteral:
      if (at + 1 >= pattern.size()) return {Element::Outcome::kMalformed, at + 1};
      return {outcomeOf(c == pattern[at + 1]), at + 2};
    default:
      return {outcomeOf(c == pattern[at]), at + 1};
  }
}

// Whether every "[" is closed, no "`" ends the pattern and the "~" stay within bounds.
bool isWellFormed(std::u16string_view pattern) {
  int negations = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == kLiteral) {
      if (++p >= pattern.size()) return false;
    } else if (pattern[p] == kClassOpen) {
      const Element element = matchClass(pattern, p, 0);
      if (element.outcome == Element::Outcome::kMalformed) return false;
      p = element.next - 1;
    } else if (pattern[p] == kNot && ++negations > kMaxNegations) {
      return false;
    }
  }
  return true;
}

// Whether the pattern from p matches the text from t. After a "*" a mismatch restarts the rest
// of the pattern one character further on in the text, so every split is tried; a "~" takes
// the whole rest of the text.
bool matchFrom(std::u16string_view pattern, std::size_t p, std::u16string_view text, std::size_t t) {
  std::size_t starPattern = std::u16string_view::npos;
  std::size_t starText = 0;
  bool negated = false;
  while (true) {
    if (p < pattern.size() && pattern[p] == kAnyRun) {
      starPattern = ++p;
      starText = t;
      continue;
    }
    if (p < pattern.size() && pattern[p] == kNot) {
      if (starPattern == std::u16string_view::npos) {
        // Nothing to retry: the rest decides, negated.
        negated = !negated;
        ++p;
        continue;
      }
      if (!matchFrom(pattern, p + 1, text, t)) return !negated;
    } else if (p >= pattern.size() || t >= text.size()) {
      if (p >= pattern.size() && t >= text.size()) return !negated;
    } else if (const Element element = matchOne(pattern, p, text[t]); element.outcome == Element::Outcome::kMatch) {
      p = element.next;
      ++t;
      continue;
    }
    // A mismatch: the last "*" takes one more character, or nothing matches.
    if (starPattern == std::u16string_view::npos || starText >= text.size()) return negated;
    p = starPattern;
    t = ++starText;
  }
}

bool matchesPattern(const QvString& pattern, std::u16string_view text) {
  const std::u16string_view view = viewOf(pattern);
  return isWellFormed(view) && matchFrom(view, 0, text, 0);
}

QvString trimmedCapitals(const QvString& list, int start, int end) {
  while (start < end && list.charAt(start) == kBlank) ++start;
  while (end > start && list.charAt(end - 1) == kBlank) --end;
  return inCapitals(list.substring(start, end - start));
}

}  // namespace

QvArray<QvString> qvSplitPatternList(const QvString& patternList) {
  QvArray<QvString> patterns;
  patterns.reserve(std::uint32_t(patternList.length() + 1) / 2);
  int start = 0;
  for (int comma = patternList.findChar(kSeparator); comma >= 0; comma = patternList.findCharFrom(kSeparator, start)) {
    patterns.append(trimmedCapitals(patternList, start, comma));
    start = comma + 1;
  }
  patterns.append(trimmedCapitals(patternList, start, patternList.length()));
  return patterns;
}

bool qvMatchesAnyPattern(const QvArray<QvString>& patterns, const QvString& text) {
  const QvString capitals = inCapitals(text);
  const std::u16string_view view = viewOf(capitals);
  for (const QvString& pattern : patterns)
    if (matchesPattern(pattern, view)) return true;
  return false;
}

bool qvMatchesPatternList(const QvString& text, const QvString& patternList) {
  return qvMatchesAnyPattern(qvSplitPatternList(patternList), text);
}
