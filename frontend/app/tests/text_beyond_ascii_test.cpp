// Texts beyond ASCII end to end: R2007 and R2013 drawings (UTF-8 strings) with
// "15° Ä αβ Ж 中文" in a DejaVu Sans style and in a style whose font file no system has
// (toolkit/dxf/tests/data/make_utf8_text.py). On the rasterised page each word of both
// texts has the ink of the same word drawn straight from the glyph device (IoU of at least
// 0.9): no "?" and no missing-character box. In the style without its font the ASCII
// "15°" keeps the built-in stroke font; the other words come from installed fonts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/fonts/glyph_device.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kUtf8Drawings = fs::path(testSourceDir()) / "toolkit" / "dxf" / "tests" / "data";
constexpr int kDpi = 300;

// A pixel rectangle, both ends included.
struct PixelBox {
  int x0, y0, x1, y1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

bool Dark(const pdftest::Raster& r, int x, int y) {
  const uint32_t c = r.colourAt(x, y);
  return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 128;
}

// Runs of indexes whose flag is set, split where more than gap unset indexes lie between.
std::vector<std::array<int, 2>> Runs(const std::vector<bool>& set, int gap) {
  std::vector<std::array<int, 2>> runs;
  for (int i = 0; i < static_cast<int>(set.size()); ++i) {
    if (!set[i]) continue;
    if (!runs.empty() && i - runs.back()[1] <= gap + 1)
      runs.back()[1] = i;
    else
      runs.push_back({i, i});
  }
  return runs;
}

// The text lines of the page (bands of inked rows), top down.
std::vector<PixelBox> Lines(const pdftest::Raster& r) {
  std::vector<bool> inked(r.height, false);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width && !inked[y]; ++x) inked[y] = Dark(r, x, y);
  std::vector<PixelBox> lines;
  for (const auto& run : Runs(inked, 2)) lines.push_back({0, run[0], r.width - 1, run[1]});
  return lines;
}

// The words of a line: column runs split by gaps wider than a fifth of the line's height,
// each cut to its inked rows.
std::vector<PixelBox> Words(const pdftest::Raster& r, const PixelBox& line) {
  std::vector<bool> inked(r.width, false);
  for (int x = 0; x < r.width; ++x)
    for (int y = line.y0; y <= line.y1 && !inked[x]; ++y) inked[x] = Dark(r, x, y);
  std::vector<PixelBox> words;
  for (const auto& run : Runs(inked, line.height() / 5)) {
    PixelBox word{run[0], line.y1, run[1], line.y0};
    for (int y = line.y0; y <= line.y1; ++y)
      for (int x = run[0]; x <= run[1]; ++x)
        if (Dark(r, x, y)) word.y0 = std::min(word.y0, y), word.y1 = std::max(word.y1, y);
    words.push_back(word);
  }
  return words;
}

// A word's glyph contours as the device draws them (units: capital "A" 1000 high, y up).
std::vector<std::vector<double>> WordContours(GlyphDevice& device, const HctGlyphFace& font,
                                              const std::u32string& word) {
  std::vector<std::vector<double>> contours;
  double pen = 0;
  for (const char32_t c : word) {
    GlyphShape shape;
    device.GetGlyphOutlineShape(static_cast<uint16_t>(c), pen, 0, font, shape);
    for (const GlyphContour& contour : shape.contours) contours.push_back(contour.segments);
    pen += shape.advance;
  }
  return contours;
}

// Nonzero winding of the point about the contours' segments.
bool Inside(const std::vector<std::vector<double>>& contours, double x, double y) {
  int winding = 0;
  for (const std::vector<double>& s : contours)
    for (size_t i = 0; i + 3 < s.size(); i += 4) {
      const double x0 = s[i], y0 = s[i + 1], x1 = s[i + 2], y1 = s[i + 3];
      if ((y0 <= y) == (y1 <= y)) continue;
      const double crossing = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
      if (crossing > x) winding += y1 > y0 ? 1 : -1;
    }
  return winding != 0;
}

// Ink IoU of the page's word and the device's drawing of it fitted to the same box.
double WordIoU(const pdftest::Raster& page, const PixelBox& box, const std::vector<std::vector<double>>& contours) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const std::vector<double>& s : contours)
    for (size_t i = 0; i + 1 < s.size(); i += 2)
      minX = std::min(minX, s[i]), maxX = std::max(maxX, s[i]), minY = std::min(minY, s[i + 1]),
      maxY = std::max(maxY, s[i + 1]);
  if (maxX <= minX || maxY <= minY) return 0;
  long both = 0, either = 0;
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x) {
      const double gx = minX + (x + 0.5 - box.x0) / box.width() * (maxX - minX);
      const double gy = maxY - (y + 0.5 - box.y0) / box.height() * (maxY - minY);
      const bool drawn = Dark(page, x, y), expected = Inside(contours, gx, gy);
      both += drawn && expected;
      either += drawn || expected;
    }
  return either > 0 ? static_cast<double>(both) / either : 0;
}

class TextBeyondAsciiTest : public programtest::ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nOutputColor=2\n");
    ASSERT_TRUE(device_.ok());
  }
  // The request of a face as the device resolves it.
  HctGlyphFace Face(const char* name) {
    HctGlyphFace request{"", name, -1};
    EXPECT_TRUE(device_.ResolveTrueTypeFace(request)) << name;
    return request;
  }
  // Each page word from first on against the device's drawing of the words in font.
  void ExpectWords(const pdftest::Raster& page, const std::vector<PixelBox>& words, size_t first,
                   const HctGlyphFace& font, const std::vector<std::u32string>& expected) {
    ASSERT_GE(words.size(), first + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("word " + std::to_string(first + i));
      const double iou = WordIoU(page, words[first + i], WordContours(device_, font, expected[i]));
      EXPECT_GE(iou, 0.9);
    }
  }
  GlyphDevice device_{FontCatalog::FromFontconfig(), 1252};
};

TEST_F(TextBeyondAsciiTest, WordsMatchTheGlyphDeviceInBothStyles) {
  const HctGlyphFace dejaVu = Face("DejaVu Sans");
  const HctGlyphFace wenQuanYi = Face("WenQuanYi Zen Hei");
  const std::vector<std::u32string> fallbackWords = {U"\u00C4", U"\u03B1\u03B2", U"\u0416"};
  for (const char* name : {"utf8_text_r2007.dxf", "utf8_text_r2013.dxf"}) {
    SCOPED_TRACE(name);
    const fs::path out = folder_.file(fs::path(name).stem().string() + ".pdf");
    const auto run = programtest::RunProgram({"/InFile", (kUtf8Drawings / name).string(), "/OutFile", out.string(), "/Hide"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const pdftest::Raster page = pdftest::RenderPage(out, 1, kDpi);
    const std::vector<PixelBox> lines = Lines(page);
    ASSERT_EQ(lines.size(), 3u);  // DejaVu text, text without its font, attribute
    {
      SCOPED_TRACE("DejaVu style");
      const std::vector<PixelBox> words = Words(page, lines[0]);
      ASSERT_EQ(words.size(), 5u);
      ExpectWords(page, words, 0, dejaVu, {U"15\u00B0", U"\u00C4", U"\u03B1\u03B2", U"\u0416", U"\u4E2D\u6587"});
    }
    {
      SCOPED_TRACE("style without its font");
      const std::vector<PixelBox> words = Words(page, lines[1]);
      // "15°" in strokes (its spaced characters may part), then four words from installed fonts.
      ASSERT_GE(words.size(), 5u);
      const size_t first = words.size() - 4;
      ExpectWords(page, words, first, dejaVu, fallbackWords);
      ExpectWords(page, words, first + 3, wenQuanYi, {U"\u4E2D\u6587"});
    }
  }
}

// The paper layout's name, stored as UTF-8 and kept in code page 1252 inside, is the
// page's bookmark in its own letters.
TEST_F(TextBeyondAsciiTest, LayoutNamesBecomeBookmarksInTheirOwnLetters) {
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=1\nPaperSizeID=9\n");
  const fs::path out = folder_.file("layouts.pdf");
  const auto run = programtest::RunProgram(
      {"/InFile", (kUtf8Drawings / "utf8_text_r2013.dxf").string(), "/OutFile", out.string(), "/Hide"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string outline = pdftest::OutlineTree(out);
  EXPECT_NE(outline.find("Blatt-\xC3\x84"), std::string::npos) << outline;
}

}  // namespace
