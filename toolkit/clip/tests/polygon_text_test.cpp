// The polygon text form: exact written text, round trips, and refusal of damaged text.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "toolkit/clip/detail/polygon_text.h"
#include "toolkit/clip/tests/clip_test_support.h"
#include "toolkit/core/context.h"

namespace {

// Checks the text form of polygons in both directions by running the writer and reader on
// in-memory streams. One helper turns a record into a string and the other parses a string into a
// record, so tests can compare exact text, feed one into the other for round trips, or hand the
// reader damaged input. The holes argument has to be the same for writing and reading, since it
// decides whether the text carries hole flags at all.
std::string writeToString(const HctPolygon& polygon, int32_t holes) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  EXPECT_EQ(hctPolygonWrite(stream, holes, &polygon), 1);
  // Closing comes before the string is built: a memory stream brings buffer and size up to date
  // only on a flush or close. The buffer then belongs to the caller, who frees it.
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

int32_t readFromString(const std::string& text, int32_t holes, HctPolygon* polygon) {
  // The stream is opened for reading only, so the cast never leads to a write into the string. The
  // size leaves out the terminating null, so the reader meets end of file right after the last
  // character.
  FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  const int32_t ok = hctPolygonRead(stream, holes, polygon);
  std::fclose(stream);
  return ok;
}

TEST(PolygonText, WritesTheExactForm) {
  OwnedPolygon none;
  EXPECT_EQ(writeToString(none.p, 1), "0\n");
  OwnedPolygon point({{{1.5, -2}}}, {1});
  // A number without a minus sign gets a space in its place, and each has 15 decimals.
  EXPECT_EQ(writeToString(point.p, 0), "1\n1\n 1.500000000000000 -2.000000000000000\n");
  EXPECT_EQ(writeToString(point.p, 1), "1\n1\n1\n 1.500000000000000 -2.000000000000000\n");
  // 1e-20 is lost in 15 decimals and is written as zero, while -0.0 keeps its sign.
  OwnedPolygon small({{{0.1, 1e-20}, {-0.0, 12345678.25}}});
  EXPECT_EQ(writeToString(small.p, 0),
            "1\n2\n 0.100000000000000  0.000000000000000\n-0.000000000000000  12345678.250000000000000\n");
}

TEST(PolygonText, IgnoresTheNumericLocale) {
  // This locale uses a decimal comma, so number formatting that followed it would write 1,5 and
  // stop reading 1.5 at the point.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) FAIL() << "de_DE.UTF-8 is not installed";
  OwnedPolygon point({{{1.5, -2}}});
  EXPECT_EQ(writeToString(point.p, 0), "1\n1\n 1.500000000000000 -2.000000000000000\n");
  OwnedPolygon read;
  ASSERT_EQ(readFromString("1 1 1.5 -2.25", 0, &read.p), 1);
  EXPECT_EQ(read.p.contours[0].vertices[0].x, 1.5);
  EXPECT_EQ(read.p.contours[0].vertices[0].y, -2.25);
  // The locale belongs to the whole process, so tests run later would otherwise inherit the comma.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(PolygonText, RoundTripsWithAndWithoutHoleFlags) {
  // The fractions 1.25 and 3.0625 are exact in binary and fit in 15 decimals, which is why the
  // loop can compare with plain equality. The empty third ring covers a contour with no vertices.
  OwnedPolygon original({rectangle(0, 0, 4, 4), {{1.25, 1}, {3, 1}, {2, 3.0625}}, {}}, {0, 1, 0});
  for (int32_t holes = 0; holes < 2; ++holes) {
    OwnedPolygon copy;
    ASSERT_EQ(readFromString(writeToString(original.p, holes), holes, &copy.p), 1);
    ASSERT_EQ(copy.p.contourCount, 3);
    for (int32_t c = 0; c < 3; ++c) {
      // Text written without flags cannot tell holes apart, so every contour comes back with flag
      // 0.
      EXPECT_EQ(copy.p.holeFlags[c], holes ? original.p.holeFlags[c] : 0);
      ASSERT_EQ(copy.p.contours[c].count, original.p.contours[c].count);
      for (int32_t i = 0; i < copy.p.contours[c].count; ++i) {
        EXPECT_EQ(copy.p.contours[c].vertices[i].x, original.p.contours[c].vertices[i].x);
        EXPECT_EQ(copy.p.contours[c].vertices[i].y, original.p.contours[c].vertices[i].y);
      }
    }
    EXPECT_EQ(copy.p.contours[2].vertices, nullptr);
  }
}

TEST(PolygonText, ReadsAnyWhiteSpaceAndScannerNumberForms) {
  OwnedPolygon p;
  // Line breaks carry no meaning: the numbers pair up in order as (15, -0.5), (7, 0.01) and (-0,
  // 2), although one pair is split over two lines.
  ASSERT_EQ(readFromString("  1\t\r\n3 +1.5e1 -.5\n7. 1E-2 -0 +2\n", 0, &p.p), 1);
  ASSERT_EQ(p.p.contours[0].count, 3);
  EXPECT_EQ(p.p.contours[0].vertices[0].x, 15.0);
  EXPECT_EQ(p.p.contours[0].vertices[0].y, -0.5);
  EXPECT_EQ(p.p.contours[0].vertices[1].x, 7.0);
  EXPECT_EQ(p.p.contours[0].vertices[1].y, 0.01);
  EXPECT_EQ(p.p.contours[0].vertices[2].y, 2.0);
}

// One unusable text with the error it must leave behind. The name becomes part of the test's name,
// so it has to be unique and made of letters and digits.
struct DamagedText {
  const char* name;
  const char* text;
  int32_t holes;
  int32_t error;
};

// Kept at namespace scope because the case table stores only a pointer to its characters, which
// must outlive the table.
const std::string kOverlongNumber = "1\n1\n" + std::string(600, '1') + " 0\n";

class DamagedTexts : public ::testing::TestWithParam<DamagedText> {};

TEST_P(DamagedTexts, FailCleanlyWithAnEmptyPolygon) {
  const DamagedText& d = GetParam();
  // Cleared first, so that the code checked below can only come from this read.
  hctSetLastError(0);
  // Starts with a count of 5, so the zero expected afterwards shows that a failed read resets the
  // record.
  HctPolygon p{5, nullptr, nullptr};
  EXPECT_EQ(readFromString(d.text, d.holes, &p), 0);
  EXPECT_EQ(hctGetLastError(), d.error);
  EXPECT_EQ(p.contourCount, 0);
  EXPECT_EQ(p.contours, nullptr);
  EXPECT_EQ(p.holeFlags, nullptr);
}

// Text that stops too early reports end of file; text that is there but unusable reports the
// general error. A count of 67108864 vertices followed by just one is therefore a matter of end of
// file, while 2147483647 contours are refused as a count.
INSTANTIATE_TEST_SUITE_P(
    PolygonText, DamagedTexts,
    ::testing::Values(
        DamagedText{"Empty", "", 0, kHctErrEndOfFile},
        DamagedText{"NegativeContourCount", "-1\n", 0, kHctErrGeneral},
        DamagedText{"NegativeVertexCount", "1\n-3\n", 0, kHctErrGeneral},
        DamagedText{"HugeContourCount", "2147483647\n", 0, kHctErrGeneral},
        DamagedText{"CountBeyond32Bits", "99999999999\n", 0, kHctErrGeneral},
        DamagedText{"HugeVertexCountShortText", "1\n67108864\n0 0\n", 0, kHctErrEndOfFile},
        DamagedText{"TruncatedVertex", "1\n2\n0 0\n1\n", 0, kHctErrEndOfFile},
        DamagedText{"MissingContour", "2\n1\n0 0\n", 0, kHctErrEndOfFile},
        DamagedText{"MissingHoleFlag", "1\n1\n", 1, kHctErrEndOfFile},
        DamagedText{"WordForCount", "two\n", 0, kHctErrGeneral},
        DamagedText{"WordForCoordinate", "1\n1\n0 x\n", 0, kHctErrGeneral},
        DamagedText{"InfiniteCoordinate", "1\n1\ninf 0\n", 0, kHctErrGeneral},
        DamagedText{"NotANumber", "1\n1\n0 nan\n", 0, kHctErrGeneral},
        DamagedText{"OverflowingCoordinate", "1\n1\n1e999 0\n", 0, kHctErrGeneral},
        DamagedText{"ExponentWithoutDigits", "1\n1\n1e 0\n", 0, kHctErrGeneral},
        DamagedText{"DecimalCount", "1.5\n", 0, kHctErrGeneral},
        DamagedText{"OverlongNumber", kOverlongNumber.c_str(), 0, kHctErrGeneral}),
    [](const ::testing::TestParamInfo<DamagedText>& info) { return std::string(info.param.name); });

TEST(PolygonText, RefusesMissingStreamsAndMalformedRecords) {
  HctPolygon p;
  EXPECT_EQ(hctPolygonRead(nullptr, 0, &p), 0);
  OwnedPolygon good({rectangle(0, 0, 1, 1)});
  EXPECT_EQ(hctPolygonWrite(nullptr, 0, &good.p), 0);
  HctVertexList negative{-1, nullptr};
  HctPolygon bad{1, nullptr, &negative};
  FILE* sink = std::fopen("/dev/null", "w");
  EXPECT_EQ(hctPolygonWrite(sink, 0, &bad), 0);
  // The same sink takes a sound record, so the refusal before it comes from the negative vertex
  // count and not from the stream.
  EXPECT_EQ(hctPolygonWrite(sink, 1, &good.p), 1);
  std::fclose(sink);
}

}  // namespace
