// The toolkit bridge and the toolkit drawing source on real and generated drawings.
#include "frontend/convert/toolkit_bridge.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_engines.h"
#include "frontend/convert/conversion.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/toolkit_device.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDrawings = MIREVAL_DRAWINGS_DIR;
// Paper layouts "Sheet A" (a viewport), "Empty" (none) and "MODEL" (a viewport).
const fs::path kLayouts = fs::path(MIREVAL_TEST_DATA_DIR) / "layouts.dxf";

// The toolkit is process-wide: one source for every test of this program.
DrawingSource& Source() {
  static const std::unique_ptr<DrawingSource> source = MakeToolkitDrawingSource();
  return *source;
}

class ToolkitBridgeTest : public ::testing::Test {
 protected:
  void TearDown() override { Source().Close(); }
  pdftest::TempFolder folder_;
};

TEST_F(ToolkitBridgeTest, LayoutsAreThePaperLayoutsThatHoldAViewport) {
  std::string reason;
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  // "Empty" has no viewport; a paper layout named "MODEL" is not model space.
  EXPECT_EQ(Source().Layouts(), (std::vector<std::string>{"Model", "Sheet A", "MODEL"}));
  ASSERT_TRUE(Source().Open(kDrawings / "dwg" / "r2000-sample.dwg", reason)) << reason;
  EXPECT_EQ(Source().Layouts(),
            (std::vector<std::string>{"Model", "Layout1", "Layout2", "MyLayout"}));
  // A drawing without layout objects lists model space alone.
  ASSERT_TRUE(Source().Open(kDrawings / "dxf" / "ASCII_R12.dxf", reason)) << reason;
  EXPECT_EQ(Source().Layouts(), std::vector<std::string>{"Model"});
}

TEST_F(ToolkitBridgeTest, TheToolkitStartsAgainAfterItWasStopped) {
  std::string reason;
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  EXPECT_TRUE(ToolkitStarted());
  TermToolkit();
  EXPECT_FALSE(ToolkitStarted());
  EXPECT_EQ(CurrentToolkitDrawing(), nullptr);
  EXPECT_TRUE(Source().Layouts().empty());
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  EXPECT_EQ(GetLayoutCount(), 3);
}

// Paths beyond the toolkit's 255 bytes open all the same.
TEST_F(ToolkitBridgeTest, DrawingsInDeepFoldersOpen) {
  fs::path deep = folder_.file("");
  for (int i = 0; i < 5; ++i) deep /= std::string(60, 'd');
  fs::create_directories(deep);
  for (const char* file : {"dwg/r2000-entities-2d.dwg", "dxf/ASCII_R12.dxf"}) {
    const fs::path link = deep / fs::path(file).filename();
    fs::create_symlink(kDrawings / file, link);
    ASSERT_GE(link.native().size(), 256u);
    std::string reason;
    EXPECT_TRUE(Source().Open(link, reason)) << file << ": " << reason;
    EXPECT_EQ(Source().Layouts().front(), "Model");
  }
}

TEST_F(ToolkitBridgeTest, SelectingALayoutSetsTheTileModeOfItsSpace) {
  std::string reason;
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  HctDrawing* drawing = CurrentToolkitDrawing();
  ASSERT_NE(drawing, nullptr);
  struct Case {
    const char* name;
    int16_t tileMode;
  };
  // "layout1" names entry 1 whatever its name; a name that matches nothing is model space.
  for (const Case& c : {Case{"sheet a", 0}, Case{"Model", 1}, Case{"layout1", 0},
                        Case{"LAYOUT 0", 1}, Case{"model", 1}, Case{"nothing", 1}}) {
    drawing->header->tilemode = c.tileMode ? 0 : 1;
    EXPECT_TRUE(SelectLayoutByName(c.name)) << c.name;
    EXPECT_EQ(drawing->header->tilemode, c.tileMode) << c.name;
  }
  EXPECT_FALSE(SelectLayout(-1));
  EXPECT_FALSE(SelectLayout(GetLayoutCount()));
  EXPECT_EQ(BlockHasViewport(kHctNullHandle), 0);
}

TEST_F(ToolkitBridgeTest, DrawingsThatCannotBeOpenedLeaveNoDrawingAndSayWhy) {
  const fs::path text = folder_.file("notes.txt");
  std::ofstream(text) << "not a drawing";
  const fs::path truncated = folder_.file("truncated.dwg");
  {
    std::ifstream in(kDrawings / "dwg" / "r2000-sample.dwg", std::ios::binary);
    std::string head(4000, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(truncated, std::ios::binary) << head;
  }
  const fs::path emptyDxf = folder_.file("empty.dxf");
  std::ofstream(emptyDxf) << "";
  struct Case {
    fs::path path;
    const char* reasonPart;
  };
  const Case cases[] = {
      {folder_.file("missing.dwg"), "cannot be opened"},
      {text, "not a DWG or DXF drawing"},
      {kDrawings / "dwg" / "r2004-sample.dwg", "newer than R2000 (AC1015)"},
      {truncated, "damaged"},
      {emptyDxf, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    std::string reason;
    ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
    EXPECT_FALSE(Source().Open(c.path, reason));
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    EXPECT_EQ(CurrentToolkitDrawing(), nullptr);
    EXPECT_TRUE(Source().Layouts().empty()) << "the earlier drawing's layouts are gone";
    PdfPageSetup setup;
    PdfDrawContext context;
    EXPECT_FALSE(Source().DrawLayout(0, setup, context));
  }
}

// A drawing converted through the toolkit: the renderer's strokes reach the page through the
// registered device procedures, and the drawing context is released after each layout.
TEST_F(ToolkitBridgeTest, LayoutsAreDrawnThroughTheDeviceProcedures) {
  const fs::path out = folder_.file("sample.pdf");
  SettingsSnapshot settings;
  settings.outputLayout = 0;
  converttest::FakeKit kit;
  converttest::RecordingSink sink;
  const ConversionSummary summary =
      ConvertFromCommandLine({kDrawings / "dwg" / "r2000-entities-2d.dwg"}, {out},
                             folder_.file(""), nullptr, false, settings, Source(), kit, sink);
  ASSERT_EQ(summary.states, std::vector<DrawingState>{DrawingState::Completed});
  EXPECT_EQ(ActiveDrawContext(), nullptr);
  EXPECT_EQ(kit.starts, 0) << "the toolkit opened the drawing itself";
  pdftest::ExpectQpdfClean(out);
  const auto streams = pdftest::InflatedStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_NE(streams[0].find(" m\n"), std::string::npos) << streams[0];
  EXPECT_NE(streams[0].find(" l\n"), std::string::npos) << streams[0];
}

}  // namespace
