#include "frontend/pdf/pdf_page.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "pdf_test_support.h"

namespace {

using pdftest::TempFolder;

// The content of a one-page document whose page DrawPage draws with drawLayout; result is
// DrawPage's answer. The page is 300 x 200 points with a margin of 10.
std::string PageContent(PdfDrawContext& context, const std::function<bool()>& drawLayout,
                        bool& result) {
  TempFolder folder;
  const auto path = folder.file("page.pdf");
  PDF* writer = PDF_new_with_warnings(nullptr);
  EXPECT_EQ(PDF_open_file(writer, path.c_str()), 1);
  PDF_begin_page(writer, 300, 200);
  PDF_translate(writer, 10, 10);
  result = DrawPage(context, writer, 300, 200, 10, drawLayout);
  EXPECT_EQ(context.writer, nullptr) << "the writer is forgotten after the page";
  PDF_end_page(writer);
  PDF_close(writer);
  PDF_delete(writer);
  pdftest::ExpectQpdfClean(path);
  const auto streams = pdftest::InflatedStreams(path);
  return streams.empty() ? "" : streams[0];
}

TEST(DrawPage, PaintsTheBackgroundThenTheLayoutAndStrokesItsLastPolyline) {
  PdfDrawContext context;
  SetOutputColours(context, PdfColourMode::Colour, 0xFF0000);  // blue background
  context.scale = 10;
  bool result = false;
  const std::string content = PageContent(
      context,
      [&] {
        SelectColorPen(context, 1);
        PdfMoveTo(context, 0, 0);
        PdfLineTo(context, 1000, 500);
        return true;  // the path is left open
      },
      result);
  EXPECT_TRUE(result);
  // The whole page from its corner, one point larger, in the background; round caps; the
  // layout's polyline closed by a stroke.
  const std::size_t background = content.find("0 0 1 rg\n-10 -10 301 201 re\nf\n");
  const std::size_t caps = content.find("1 J\n");
  const std::size_t line = content.find("0 0 m\n100 50 l\nS\n");
  ASSERT_NE(background, std::string::npos) << content;
  ASSERT_NE(caps, std::string::npos) << content;
  ASSERT_NE(line, std::string::npos) << content;
  EXPECT_LT(background, caps);
  EXPECT_LT(caps, line);
}

TEST(DrawPage, NoDrawingPaintsNothingAndAFailedLayoutIsReported) {
  PdfDrawContext context;
  bool result = true;
  EXPECT_EQ(PageContent(context, nullptr, result).find(" re"), std::string::npos);
  EXPECT_FALSE(result);

  const std::string content = PageContent(context, [] { return false; }, result);
  EXPECT_FALSE(result);
  EXPECT_NE(content.find(" re\nf\n"), std::string::npos) << "the background is still painted";
}

TEST(DrawPage, OutsideAPageNothingIsDrawnAndNothingThrows) {
  PdfDrawContext context;
  TempFolder folder;
  PDF* writer = PDF_new_with_warnings(nullptr);
  ASSERT_EQ(PDF_open_file(writer, folder.file("x.pdf").c_str()), 1);
  // No page is begun: every drawing call is out of scope and skipped, none throws.
  bool drawn = false;
  EXPECT_NO_THROW(drawn = DrawPage(context, writer, 100, 100, 0, [&] {
    PdfMoveTo(context, 0, 0);
    PdfLineTo(context, 10, 10);
    return true;
  }));
  EXPECT_TRUE(drawn);
  EXPECT_EQ(context.writer, nullptr);
  PDF_delete(writer);
}

}  // namespace
