// Comma-separated lists of wildcard patterns, matched without regard to case. A pattern holds
// "#" (a digit), "@" (a letter), "." (neither letter nor digit), "?" (any one character), "*"
// (any run, also empty), "~" (the rest of the pattern must not match the rest of the text),
// "[...]" (one of the listed characters or ranges, "[~...]" none of them) and "`" before a
// character taken literally; every other character stands for itself.
//
// A malformed pattern (a "[" without its "]", a "`" with nothing after it) matches no text.
#pragma once

#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

// The list cut at its commas, each piece without its leading and trailing blanks and in
// capitals. A list without commas gives one pattern, an empty list one empty pattern.
QvArray<QvString> qvSplitPatternList(const QvString& patternList);

// Whether text matches one of the patterns, tried in order. The patterns are expected in
// capitals (as qvSplitPatternList gives them); the text is taken to capitals here.
bool qvMatchesAnyPattern(const QvArray<QvString>& patterns, const QvString& text);

// Whether text matches at least one pattern of the comma-separated list.
bool qvMatchesPatternList(const QvString& text, const QvString& patternList);
