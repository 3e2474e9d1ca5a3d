// Searching, clipping and replacing shared by the wide and the narrow string: pure functions on
// a text of a given length (code units C), no allocation.
#pragma once

#include <algorithm>
#include <cstdint>

// Units of a zero-terminated text; 0 for null.
template <class C>
int qvTextLength(const C* text) {
  if (text == nullptr) return 0;
  const C* end = text;
  while (*end != 0) ++end;
  return int(end - text);
}

// Units before the first 0 unit of text[0..length), or length when there is none.
template <class C>
int qvTextEndAtZero(const C* text, int length) {
  const C* zero = std::find(text, text + length, C(0));
  return int(zero - text);
}

// Index of the first ch at or after start below end, -1 when absent.
template <class C>
int qvFindUnit(const C* text, int end, C ch, int start) {
  if (start >= end) return -1;
  const C* hit = std::find(text + start, text + end, ch);
  return hit == text + end ? -1 : int(hit - text);
}

// Index of the first occurrence of needle[0..needleLength) at or after start, -1 when absent
// or when start is past length (start equal to length searches an empty tail).
template <class C>
int qvFindUnits(const C* text, int length, const C* needle, int needleLength, int start) {
  if (start > length) return -1;
  const C* hit = std::search(text + start, text + length, needle, needle + needleLength);
  if (hit == text + length && needleLength > 0) return -1;
  return int(hit - text);
}

// Occurrences of needle (non-empty) in text, scanning left to right and going on after each.
template <class C>
std::int64_t qvCountUnits(const C* text, int length, const C* needle, int needleLength) {
  std::int64_t count = 0;
  for (int at = qvFindUnits(text, length, needle, needleLength, 0); at >= 0;
       at = qvFindUnits(text, length, needle, needleLength, at + needleLength))
    ++count;
  return count;
}

// Writes text with every occurrence of needle (non-empty) replaced into out, which holds the
// result's length; out may not overlap text.
template <class C>
void qvReplaceUnits(const C* text, int length, const C* needle, int needleLength,
                    const C* replacement, int replacementLength, C* out) {
  int from = 0;
  for (int at = qvFindUnits(text, length, needle, needleLength, 0); at >= 0;
       at = qvFindUnits(text, length, needle, needleLength, from)) {
    out = std::copy(text + from, text + at, out);
    out = std::copy(replacement, replacement + replacementLength, out);
    from = at + needleLength;
  }
  std::copy(text + from, text + length, out);
}

// A part of a text after the clipping of substring: start and count below 0 count as 0,
// count is cut at the end; start past the length gives count 0.
struct QvTextRange {
  int start;
  int count;
};

inline QvTextRange qvClipTextRange(int length, int start, int count) {
  start = std::max(start, 0);
  count = std::max(count, 0);
  if (start >= length) return {0, 0};
  return {start, int(std::min<std::int64_t>(count, std::int64_t(length) - start))};
}
