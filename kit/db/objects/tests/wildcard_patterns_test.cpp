// Wildcard pattern lists: each element of the pattern language, case, blanks around list
// pieces, tries after "*", and malformed patterns that must match nothing without reading past
// their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/objects/wildcard_patterns.h"

namespace {

struct MatchCase {
  const char16_t* text;
  const char16_t* list;
  bool matches;
};

TEST(WildcardPatterns, TextsAgainstPatternLists) {
  const MatchCase cases[] = {
      // case-blind, both ways
      {u"ABC", u"a*", true},
      {u"abc", u"A*", true},
      {u"abc", u"ABC", true},
      {u"abd", u"ABC", false},
      // digits, letters and the rest
      {u"1A", u"#@", true},
      {u"A1", u"#@", false},
      {u"\u00e9", u"@", true},
      {u"-", u".", true},
      {u"A", u".", false},
      {u"7", u".", false},
      {u"xy", u"??", true},
      {u"xy", u"?", false},
      // runs, also empty, and every split after a "*"
      {u"", u"*", true},
      {u"", u"", true},
      {u"A", u"", false},
      {u"AAB", u"*AB", true},
      {u"ABCABD", u"*AB?", true},
      {u"ABXD", u"A*B*D", true},
      {u"ABXC", u"A*B*D", false},
      {u"LINE", u"LINE***", true},
      // classes, ranges, inverted classes, hyphens at the ends
      {u"BX", u"[A-C]X", true},
      {u"DX", u"[A-C]X", false},
      {u"BX", u"[~A-C]X", false},
      {u"DX", u"[~A-C]X", true},
      {u"bx", u"[a-c]X", true},
      {u"-", u"[-A]", true},
      {u"-", u"[A-]", true},
      {u"B", u"[A-]", false},
      // "~" takes the rest of the pattern
      {u"ABC", u"~A*", false},
      {u"XBC", u"~A*", true},
      {u"XA", u"*~A", true},
      {u"AB", u"A~B", false},
      {u"AC", u"A~B", true},
      // the grave accent takes the next character literally
      {u"#1", u"`##", true},
      {u"11", u"`##", false},
      {u"*", u"`*", true},
      {u"X", u"`*", false},
      // lists: blanks around pieces, any piece may match
      {u"line", u" LINE , DOT ", true},
      {u"dot", u" LINE , DOT ", true},
      {u"dash", u" LINE , DOT ", false},
      {u"", u"A,", true},
      // malformed patterns match nothing, the list's other pieces still do
      {u"A", u"[A", false},
      {u"[A", u"[A", false},
      {u"A", u"[~", false},
      {u"A", u"A`", false},
      {u"A`", u"A`", false},
      {u"A", u"A`,A", true},
      {u"B", u"[A,B", true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const MatchCase& c = cases[i];
    EXPECT_EQ(qvMatchesPatternList(QvString(c.text), QvString(c.list)), c.matches) << "case " << i;
  }
}

TEST(WildcardPatterns, SplittingTrimsBlanksOnlyAndKeepsEmptyPieces) {
  const QvArray<QvString> patterns = qvSplitPatternList(QvString(u" a b ,\tc,,"));
  std::vector<std::u16string> pieces;
  for (const QvString& p : patterns) pieces.emplace_back(p.c_str());
  EXPECT_EQ(pieces, (std::vector<std::u16string>{u"A B", u"\tC", u"", u""}));
  EXPECT_EQ(qvSplitPatternList(QvString()).length(), 1u);
}

TEST(WildcardPatterns, PatternsAreTriedInOrderUntilOneMatches) {
  const QvArray<QvString> patterns = qvSplitPatternList(QvString(u"[,B*"));
  EXPECT_TRUE(qvMatchesAnyPattern(patterns, QvString(u"bob")));
  EXPECT_FALSE(qvMatchesAnyPattern(patterns, QvString(u"[")));
  EXPECT_FALSE(qvMatchesAnyPattern(QvArray<QvString>(), QvString(u"")));
}

TEST(WildcardPatterns, LongRunsOfStarsAndNegationsStayBounded) {
  // Many "*" against a long text that almost matches: the matcher retries only from the last
  // "*", so this finishes at once; a flood of "~" counts as malformed.
  const std::u16string stars = u"*A" + std::u16string(200, u'*') + u"B";
  EXPECT_FALSE(qvMatchesPatternList(QvString(u'A', 5000), QvString(stars.c_str())));
  std::u16string negations;
  for (int i = 0; i < 5000; ++i) negations += u"*~";
  EXPECT_FALSE(qvMatchesPatternList(QvString(u"A"), QvString(negations.c_str())));
}

}  // namespace
