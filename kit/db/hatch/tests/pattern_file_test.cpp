// Pattern file text: headers and line families as the files write them, and the lines the
// reader refuses with a warning while the pattern keeps the families around them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/db/hatch/pattern_file.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

std::string tooManyDashes() {
  std::string dashes;
  for (int i = 0; i <= kQvPatternDashLimit; ++i) dashes += ",1";
  return dashes;
}

}  // namespace

TEST(PatternFile, HeadersAndLineFamiliesReadAsWritten) {
  const std::string text =
      "\xEF\xBB\xBF;; a comment line\r\n"
      "*ANSI31, ANSI Iron, Brick, Stone masonry\r\n"
      "45, 0,0, 0,.125\r\n"
      "\r\n"
      "*BRICK,Brick or masonry-type surface\n"
      "0, 0,0, 0,.25 ; a continuous family\n"
      "90, 0,0, 0,.5, .25,-.25\n"
      "90, .25,0, 0,.5, -.25,.25,\n"
      "*EMPTY\n";
  std::vector<QvPatternWarning> warnings;
  const std::vector<QvHatchPattern> patterns = qvParsePatternText(text, warnings);
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(patterns.size(), 3u);
  EXPECT_EQ(patterns[0].name.compare(u"ANSI31"), 0);
  ASSERT_EQ(patterns[0].lines.length(), 1u);
  const QvHatchPatternLine& ansi = patterns[0].lines[0];
  EXPECT_DOUBLE_EQ(ansi.angle, 45 * kDegree);
  EXPECT_EQ(ansi.basePoint, QvGePoint2d(0, 0));
  EXPECT_DOUBLE_EQ(ansi.offset.y, 0.125);
  EXPECT_TRUE(ansi.dashes.isEmpty());
  EXPECT_EQ(patterns[1].name.compare(u"BRICK"), 0);
  ASSERT_EQ(patterns[1].lines.length(), 3u);
  EXPECT_TRUE(patterns[1].lines[0].dashes.isEmpty());
  ASSERT_EQ(patterns[1].lines[2].dashes.length(), 2u);
  EXPECT_DOUBLE_EQ(patterns[1].lines[2].dashes[0], -0.25);
  EXPECT_DOUBLE_EQ(patterns[1].lines[2].basePoint.x, 0.25);
  EXPECT_TRUE(patterns[2].lines.isEmpty());
}

// Each bad line gives one warning with its number; the families before and after it stay.
TEST(PatternFile, BadLinesAreRefusedOneByOneWithAWarning) {
  struct Case {
    const char* what;
    std::string line;
    QvPatternLineFault fault;
  };
  const Case cases[] = {
      {"four numbers", "0, 0,0, 0", QvPatternLineFault::kTooFewNumbers},
      {"a word", "0, 0,0, 0,x", QvPatternLineFault::kNotANumber},
      {"a word among dashes", "0, 0,0, 0,1, 1,dash,1", QvPatternLineFault::kNotANumber},
      {"too many dashes", "0, 0,0, 0,1" + tooManyDashes(), QvPatternLineFault::kTooManyDashes},
      {"a zero offset", "45, 0,0, 0,0, 1,-1", QvPatternLineFault::kZeroOffset},
      {"a line beyond the limit", "0, 0,0, 0,1" + std::string(kQvPatternLineLimit, ' '), QvPatternLineFault::kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = "*P\n0, 0,0, 0,1\n" + c.line + "\n90, 0,0, 0,2\n";
    std::vector<QvPatternWarning> warnings;
    const std::vector<QvHatchPattern> patterns = qvParsePatternText(text, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].lineNumber, 3);
    EXPECT_EQ(warnings[0].fault, c.fault);
    ASSERT_EQ(patterns.size(), 1u);
    ASSERT_EQ(patterns[0].lines.length(), 2u);
    EXPECT_DOUBLE_EQ(patterns[0].lines[1].offset.y, 2.0);
  }
  std::vector<QvPatternWarning> warnings;
  EXPECT_TRUE(qvParsePatternText("0, 0,0, 0,1\n", warnings).empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].fault, QvPatternLineFault::kNoPattern);
}
