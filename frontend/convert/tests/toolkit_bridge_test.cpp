// The toolkit's start, its session and the toolkit drawing source on real and generated
// drawings.
#include "frontend/convert/toolkit_bridge.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fake_engines.h"
#include "frontend/convert/conversion.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/stop_signals.h"
#include "frontend/convert/toolkit_device.h"
#include "frontend/convert/toolkit_source.h"
#include "frontend/fonts/file_search.h"
#include "frontend/platform/tests/test_folders.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/session/device_host.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/dxf/skipped_entities.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDrawings = testDrawingsDir();
// Paper layouts "Sheet A" (a viewport), "Empty" (none) and "MODEL" (a viewport).
const fs::path kLayouts = fs::path(testDataDir()) / "layouts.dxf";

// The toolkit is process-wide: one source for every test of this program.
ToolkitDrawingSource& Source() {
  static ToolkitDrawingSource source;
  return source;
}

// The drawing the source holds, or null.
HctDrawing* SourceDrawing() { return Source().session().drawing(); }

// Runs the session tests' drawing script into folder; whether it ran.
::testing::AssertionResult WriteSessionDrawings(const std::string& script, const fs::path& folder) {
  const std::string command = "/usr/bin/python3 '" + std::string(testSourceDir()) + "/toolkit/session/tests/data/" +
                              script + "' '" + folder.string() + "'";
  int status = 0;
  commandOutput(command, &status);
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command;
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

// A paper layout without a viewport gets no page; one that holds entities is told as left out,
// an empty one is not.
TEST_F(ToolkitBridgeTest, APaperLayoutHoldingEntitiesButNoViewportIsToldAsLeftOut) {
  std::ifstream in(kLayouts, std::ios::binary);
  const std::string layouts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The end of the block of "Empty", where a line is put into it.
  const std::size_t end = layouts.find("  0\nENDBLK\n  5\n37\n");
  ASSERT_NE(end, std::string::npos);
  const std::string line = "  0\nLINE\n  5\nF00\n330\n35\n100\nAcDbEntity\n 67\n1\n  8\n0\n100\nAcDbLine\n"
                           " 10\n0\n 20\n0\n 30\n0\n 11\n10\n 21\n10\n 31\n0\n";
  const struct {
    const char* what;
    std::string dxf;
    std::vector<std::string> warnings;
  } cases[] = {
      {"an empty layout without a viewport", layouts, {}},
      {"a layout holding a line but no viewport", std::string(layouts).insert(end, line),
       {"the layout \"Empty\" holds no viewport and is skipped"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder_.file("layouts.dxf");
    std::ofstream(path, std::ios::binary) << c.dxf;
    std::string reason;
    ASSERT_TRUE(Source().Open(path, reason)) << reason;
    EXPECT_EQ(Source().Layouts(), (std::vector<std::string>{"Model", "Sheet A", "MODEL"}));
    EXPECT_EQ(Source().Warnings(0, 3), c.warnings);
  }
}

TEST_F(ToolkitBridgeTest, TheToolkitStartsAgainAfterItWasStopped) {
  std::string reason;
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  EXPECT_TRUE(ToolkitStarted());
  TermToolkit();
  EXPECT_FALSE(ToolkitStarted());
  EXPECT_EQ(SourceDrawing(), nullptr);
  EXPECT_TRUE(Source().Layouts().empty());
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  EXPECT_EQ(Source().session().layoutCount(), 3u);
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
    ASSERT_TRUE(Source().Open(link, reason)) << file << ": " << reason;
    EXPECT_EQ(Source().Layouts().front(), "Model");
  }
}

TEST_F(ToolkitBridgeTest, SelectingALayoutSetsTheTileModeOfItsSpace) {
  std::string reason;
  ASSERT_TRUE(InitToolkit(reason)) << reason;
  HctSession session;
  ASSERT_TRUE(session.Open(kLayouts, reason)) << reason;
  HctDrawing* drawing = session.drawing();
  ASSERT_NE(drawing, nullptr);
  struct Case {
    const char* name;
    int16_t tileMode;
  };
  // "layout1" names entry 1 whatever its name; a name that matches nothing is model space.
  for (const Case& c : {Case{"sheet a", 0}, Case{"Model", 1}, Case{"layout1", 0},
                        Case{"LAYOUT 0", 1}, Case{"model", 1}, Case{"nothing", 1}}) {
    drawing->header->tilemode = c.tileMode ? 0 : 1;
    EXPECT_TRUE(session.SelectLayoutByName(c.name)) << c.name;
    EXPECT_EQ(drawing->header->tilemode, c.tileMode) << c.name;
  }
  EXPECT_FALSE(session.SelectLayout(-1));
  EXPECT_FALSE(session.SelectLayout(static_cast<int32_t>(session.layoutCount())));
  EXPECT_EQ(session.BlockHasViewport(kHctNullHandle), 0);
}

// A copy of a shared drawing's bytes under another name in folder.
fs::path CopyAs(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  return to;
}

// An ASCII DXF whose group code on the returned line holds a letter.
fs::path DamagedDxf(const fs::path& to, int64_t& line) {
  std::string text = converttest::FileText(kDrawings / "dxf" / "ASCII_R12.dxf");
  const std::size_t at = text.find("\n 10\n", text.find("ENTITIES")) + 1;
  text.replace(at, 3, " 1O");
  line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  std::ofstream(to, std::ios::binary) << text;
  return to;
}

// Each drawing's open begins its own font and external-reference searches: a file made in
// a folder the searches of one drawing listed is found from the next drawing's open on.
TEST_F(ToolkitBridgeTest, EachOpenedDrawingListsTheSearchFoldersAnew) {
  TempFolder folder;
  FileSearchSettings settings;
  settings.shx = folder.path().string();
  SetFileSearchSettings(settings);
  std::string reason;
  char name[kHctFilePathSize] = "late.shx";
  char out[kHctFilePathSize] = "";
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  FindFontFile(name, out, nullptr);
  WriteTextFile(folder / "late.shx", "x");
  FindFontFile(name, out, nullptr);
  EXPECT_STREQ(out, "") << "the drawing's searches keep their first listing";
  ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
  FindFontFile(name, out, nullptr);
  EXPECT_EQ(std::string(out), (folder / "late.shx").string());
  SetFileSearchSettings({});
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
  const fs::path emptyDwg = folder_.file("empty.dwg");
  std::ofstream(emptyDwg) << "";
  const fs::path pipe = folder_.file("pipe.dxf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // 2 GiB with a real DXF head: sparse, so it costs no disk.
  const fs::path huge = CopyAs(kDrawings / "dxf" / "ASCII_R12.dxf", folder_.file("huge.dxf"));
  fs::resize_file(huge, uintmax_t{1} << 31);
  int64_t line = 0;
  const fs::path damaged = DamagedDxf(folder_.file("damaged.dxf"), line);
  // DWG heads of releases older than the toolkit reads (whose stamps sort after newer ones'),
  // beyond what the kit reads, and of an unknown version.
  const auto stamped = [&](const char* stamp) {
    const fs::path path = folder_.file(std::string(stamp) + ".dwg");
    std::ofstream(path, std::ios::binary) << stamp << std::string(200, '\x01');
    return path;
  };
  struct Case {
    fs::path path;
    std::string reasonPart;
    bool resave;          // a case for the kit's re-save
    std::string release;  // the release refused for its version
  };
  const Case cases[] = {
      {folder_.file("missing.dwg"), "the file cannot be opened: No such file or directory", false, ""},
      {folder_.file(""), "the file cannot be opened: Is a directory", false, ""},
      {pipe, "the file cannot be opened: it is a named pipe, not a regular file", false, ""},
      {huge, "the DXF drawing is too large: 2147483648 bytes", false, ""},
      {text, "the file is not a DWG or DXF drawing", true, ""},
      {emptyDxf, "the file is empty", false, ""},
      {emptyDwg, "the file is empty", false, ""},
      {kDrawings / "dwg" / "r2004-sample.dwg",
       "it is a DWG 2004 drawing (AC1018)", true, "DWG 2004"},
      {kDrawings / "dwg" / "r2010-sample.dwg", "it is a DWG 2010 drawing (AC1024)", true, "DWG 2010"},
      {stamped("AC1.2"), "it is a Release 1.2 drawing (AC1.2)", false, "Release 1.2"},
      {stamped("AC1.40"), "it is a Release 1.40 drawing (AC1.40)", false, "Release 1.40"},
      {stamped("AC1.50"), "it is a Release 2.0 drawing (AC1.50)", false, "Release 2.0"},
      {stamped("AC2.10"), "it is a Release 2.10 drawing (AC2.10)", false, "Release 2.10"},
      {stamped("AC1001"), "it is a Release 2.2 drawing (AC1001)", false, "Release 2.2"},
      {stamped("AC1027"), "it is a DWG 2013 drawing (AC1027)", false, "DWG 2013"},
      {stamped("AC1032"), "it is a DWG 2018 drawing (AC1032)", false, "DWG 2018"},
      {stamped("AC1040"), "it is a DWG drawing of version AC1040", false, "DWG AC1040"},
      {stamped("AC1019"), "the DWG version AC1019 is not known", true, ""},
      {truncated, "the drawing is damaged: ", true, ""},
      {damaged, "DXF line contains non-numbers (299) at line " + std::to_string(line), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    std::string reason;
    ASSERT_TRUE(Source().Open(kLayouts, reason)) << reason;
    EXPECT_FALSE(Source().Open(c.path, reason));
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    EXPECT_EQ(Source().RefusalWantsResave(), c.resave);
    EXPECT_EQ(Source().RefusedRelease(), c.release);
    EXPECT_EQ(SourceDrawing(), nullptr);
    EXPECT_TRUE(Source().Layouts().empty()) << "the earlier drawing's layouts are gone";
    PdfPageSetup setup;
    PdfDrawContext context;
    EXPECT_FALSE(Source().DrawLayout(0, setup, context));
  }
}

// Drawings are known by their content: a DXF named .dwg and a DWG named .dxf both open.
TEST_F(ToolkitBridgeTest, DrawingsOpenWhateverTheirExtension) {
  const fs::path dxf = CopyAs(kDrawings / "dxf" / "ASCII_R12.dxf", folder_.file("drawing.dwg"));
  const fs::path binaryDxf = CopyAs(kDrawings / "dxf" / "bin_dxf_r2000.dxf", folder_.file("b.DWG"));
  const fs::path dwg = CopyAs(kDrawings / "dwg" / "r2000-sample.dwg", folder_.file("drawing.dxf"));
  const fs::path bare = CopyAs(kDrawings / "dwg" / "r14-sample.dwg", folder_.file("drawing"));
  for (const fs::path& path : {dxf, binaryDxf, dwg, bare}) {
    std::string reason;
    EXPECT_TRUE(Source().Open(path, reason)) << path.filename() << ": " << reason;
    EXPECT_FALSE(Source().Layouts().empty()) << path.filename();
  }
}

// A drawing converted through the toolkit: the renderer's strokes reach the page through the
// PDF device, and the device is released after each layout.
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
  EXPECT_EQ(kit.starts, 0) << "the toolkit opened the drawing itself";
  pdftest::ExpectQpdfClean(out);
  const auto streams = pdftest::InflatedStreams(out);
  ASSERT_GE(streams.size(), 1u);
  EXPECT_NE(streams[0].find(" m\n"), std::string::npos) << streams[0];
  EXPECT_NE(streams[0].find(" l\n"), std::string::npos) << streams[0];
  // The page comes first; then the forms of its text's glyphs, each a filled outline the
  // page places.
  for (size_t i = 1; i < streams.size(); ++i) {
    EXPECT_NE(streams[i].find("f\n"), std::string::npos) << streams[i];
    EXPECT_NE(streams[0].find("/G" + std::to_string(i) + " Do Q\n"), std::string::npos) << i;
  }
  // The device lives for one layout: the drawing no longer points at it afterwards.
  std::string reason;
  ASSERT_TRUE(Source().Open(kDrawings / "dwg" / "r2000-entities-2d.dwg", reason)) << reason;
  PdfPageSetup setup;
  setup.deviceRect[2] = setup.deviceRect[3] = 1000;
  PdfDrawContext context;
  ASSERT_TRUE(Source().DrawLayout(0, setup, context));
  EXPECT_EQ(SourceDrawing()->userValue, nullptr);
}

// The converter's services that record the face of each glyph asked for, in order.
class GlyphFaceRecorder final : public ConverterHost {
 public:
  bool GlyphOutline(uint32_t code, const HctGlyphFace& face, double penX, double penY,
                    HctGlyphOutline& outline) override {
    faces.push_back(face.faceName);
    return ConverterHost::GlyphOutline(code, face, penX, penY, outline);
  }
  bool GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) override {
    faces.push_back(face.faceName);
    return ConverterHost::GlyphMetrics(code, face, metrics);
  }
  std::vector<std::string> faces;
};

// Styles naming TrueType fonts this system lacks ("arial.ttf", "times.ttf", the face
// "Arial" bold of a style's extended data) draw their texts from fontconfig's substitutes
// as filled glyph outlines, never from the built-in stroke font.
TEST_F(ToolkitBridgeTest, MissingTrueTypeFontsDrawFromTheirSubstitutes) {
  std::string reason;
  ASSERT_TRUE(Source().Open(fs::path(testDataDir()) / "missing_truetype.dxf", reason)) << reason;
  GlyphFaceRecorder recorder;
  HctTraceText trace;
  HctDeviceHost host(trace, &recorder);
  ASSERT_TRUE(Source().DrawLayoutInto(0, HctDeviceRect{0, 0, 10000, 7071}, host));
  const std::vector<std::string>& faces = recorder.faces;
  std::vector<std::string> expected;
  for (const auto& [face, text] : {std::pair{"DejaVu Sans", "Sans"}, {"DejaVu Serif", "Serif"},
                                   {"DejaVu Sans Bold", "Bold"}}) {
    expected.insert(expected.end(), std::strlen(text), face);
  }
  // Once per pass over the drawing (measured in the measuring pass, drawn in the drawing pass).
  ASSERT_FALSE(faces.empty());
  ASSERT_EQ(faces.size() % expected.size(), 0u);
  for (size_t pass = 0; pass < faces.size(); pass += expected.size()) {
    EXPECT_EQ(std::vector<std::string>(faces.begin() + pass, faces.begin() + pass + expected.size()),
              expected);
  }
  EXPECT_EQ(trace.text().find("lineTo"), std::string::npos) << "a text was stroked";
  EXPECT_NE(trace.text().find("olygon"), std::string::npos) << trace.text();
}

// The converter's services that count the lines drawn.
class LineCounter final : public ConverterHost {
 public:
  void LineTo(int32_t, int32_t) override { ++lines; }
  long lines = 0;
};

// The process's stop reaches the draw of a page: with a stop asked the page ends at its first
// entity, nothing drawn, and the draw fails as stopped; without one it draws.
TEST_F(ToolkitBridgeTest, AStopAskedWhileAPageIsDrawnEndsTheDraw) {
  std::string reason;
  ASSERT_TRUE(Source().Open(kDrawings / "dwg" / "r2000-entities-2d.dwg", reason)) << reason;
  LineCounter stopped;
  StopRequested() = true;
  const bool drawnWhileStopped = Source().DrawLayoutInto(0, HctDeviceRect{0, 0, 10000, 7071}, stopped);
  StopRequested() = false;
  EXPECT_FALSE(drawnWhileStopped);
  EXPECT_TRUE(Source().session().Stopped());
  EXPECT_EQ(stopped.lines, 0);
  LineCounter drawn;
  EXPECT_TRUE(Source().DrawLayoutInto(0, HctDeviceRect{0, 0, 10000, 7071}, drawn));
  EXPECT_FALSE(Source().session().Stopped());
  EXPECT_GT(drawn.lines, 100);
}

// A surface the toolkit holds no graphics of asks for the kit's copy, as a solid of a newer
// format does; the copy's failure is not told as one of solids.
TEST_F(ToolkitBridgeTest, ASurfaceLeftOutAsksForTheKitsCopy) {
  std::string reason;
  ASSERT_TRUE(Source().Open(fs::path(testDataDir()) / "extruded_surface.dxf", reason)) << reason;
  EXPECT_EQ(Source().session().SurfacesLeftOut(), 1u);
  EXPECT_EQ(Source().session().SolidsOfNewerFormat(), 0u);
  EXPECT_TRUE(Source().ResaveKeepsMore());
  EXPECT_FALSE(Source().ResaveKeepsNewerSolids());
  ASSERT_TRUE(Source().Open(fs::path(testDataDir()) / "missing_truetype.dxf", reason)) << reason;
  EXPECT_FALSE(Source().ResaveKeepsMore());
}

// An image is drawn as its frame and told so; a picture file the search cannot find is named.
TEST_F(ToolkitBridgeTest, AnImageIsToldAsItsFrameAndItsMissingFileByName) {
  const std::string image =
      "0\nIMAGE\n5\n30\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n8\n23\n8\n340\n31\n";
  const std::string text =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nCLASSES\n"
      "0\nCLASS\n1\nIMAGE\n2\nAcDbRasterImage\n3\nISM\n90\n127\n280\n0\n281\n1\n"
      "0\nCLASS\n1\nIMAGEDEF\n2\nAcDbRasterImageDef\n3\nISM\n90\n0\n280\n0\n281\n0\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n" + image + "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n"
      "0\nIMAGEDEF\n5\n31\n1\n/nonexistent/pic.png\n10\n8\n20\n8\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  const fs::path path = folder_.file("image.dxf");
  std::ofstream(path, std::ios::binary) << text;
  std::string reason;
  ASSERT_TRUE(Source().Open(path, reason)) << reason;
  HctTraceText trace;
  ConverterHost converter;
  HctDeviceHost host(trace, &converter);
  ASSERT_TRUE(Source().DrawLayoutInto(0, HctDeviceRect{0, 0, 10000, 7071}, host));
  const std::vector<std::string> warnings = converter.TakeWarnings();
  for (const char* line : {"image file \"/nonexistent/pic.png\" not found",
                           "1 image drawn as its frame: its picture is not placed"})
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), line), warnings.end()) << line;
  EXPECT_NE(trace.text().find("lineTo"), std::string::npos) << "the frame is drawn";
}

// A batch of two drawings that leave out the same things (two hatches of a pattern line
// without spacing, a text in a font no search finds): each drawing tells each of them.
TEST_F(ToolkitBridgeTest, EachDrawingOfABatchTellsWhatItLeavesOutAlikeTheOther) {
  std::vector<fs::path> inputs, outputs;
  for (const char* name : {"first", "second"}) {
    inputs.push_back(folder_.file(std::string(name) + ".dxf"));
    outputs.push_back(folder_.file(std::string(name) + ".pdf"));
    int status = -1;
    const std::string output = commandOutput("/usr/bin/python3 '" + std::string(testSourceDir()) +
                                                 "/toolkit/session/tests/data/ezdxf_unspaced_hatches.py' '" +
                                                 inputs.back().string() + "' font 2 2>&1",
                                             &status);
    ASSERT_EQ(status, 0) << output;
  }
  SettingsSnapshot settings;
  converttest::FakeKit kit;
  converttest::RecordingSink sink;
  const ConversionSummary summary =
      ConvertFromCommandLine(inputs, outputs, folder_.file(""), nullptr, false, settings, Source(), kit, sink);
  ASSERT_EQ(summary.warnings.size(), 2u);
  const std::vector<std::string>& first = summary.warnings[0];
  ASSERT_EQ(first.size(), 3u);
  for (const char* told : {"HATCH 2F", "HATCH 30", "nosuchfont.shx"})
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [&](const std::string& line) { return line.find(told) != std::string::npos; }),
              1)
        << told;
  EXPECT_EQ(summary.warnings[1], first);
}

// The toolkit source with its first open always whole: the road a conversion takes without
// the open that ends at the first solid of a newer format.
class WholeOpenSource final : public DrawingSource {
 public:
  bool Open(const fs::path& path, std::string& reason) override { return Source().Open(path, reason); }
  bool RefusalWantsResave() const override { return Source().RefusalWantsResave(); }
  std::string RefusedRelease() const override { return Source().RefusedRelease(); }
  bool RefusalIsInstallation() const override { return Source().RefusalIsInstallation(); }
  bool ResaveKeepsMore() const override { return Source().ResaveKeepsMore(); }
  std::vector<std::string> Warnings(std::size_t first, std::size_t last) const override {
    return Source().Warnings(first, last);
  }
  std::vector<std::string> TakeDrawingWarnings() override { return Source().TakeDrawingWarnings(); }
  void Close() override { Source().Close(); }
  std::vector<std::string> Layouts() const override { return Source().Layouts(); }
  bool DrawLayout(std::size_t index, const PdfPageSetup& setup, PdfDrawContext& context) override {
    return Source().DrawLayout(index, setup, context);
  }
};

// A kit whose copies, when it writes them, are the R2000 sample: a drawing the toolkit opens.
class SampleCopyKit final : public converttest::FakeKit {
 public:
  void ReadAuditWrite(const fs::path& input, const fs::path& output, KitOutputKind kind,
                      int32_t version) override {
    FakeKit::ReadAuditWrite(input, output, kind, version);
    fs::copy_file(kDrawings / "dwg" / "r2000-sample.dwg", output, fs::copy_options::overwrite_existing);
  }
};

// The lines of path up to its first line "3DSOLID" and the given number after it, then what
// follows: the rest of the file unless rest says otherwise.
std::string CutAfterFirstSolid(const fs::path& path, int keptLines, const std::string& rest) {
  std::ifstream in(path, std::ios::binary);
  std::string text, line;
  int after = -1;
  while (std::getline(in, line) && after < keptLines) {
    text += line + "\n";
    if (after >= 0 || line == "3DSOLID") ++after;
  }
  return text + rest;
}

// The first object of the OBJECTS section after the first one given that one's handle: the
// file reads whole up to its objects, which fail for the handle used twice.
std::string WithObjectHandleUsedTwice(const fs::path& path) {
  std::string text = converttest::FileText(path);
  const std::size_t objects = text.find("\nOBJECTS\n");
  const std::size_t first = text.find("\n  5\n", objects);
  const std::size_t second = text.find("\n  5\n", first + 1);
  const std::size_t value = second + 5;
  const std::string handle = text.substr(first + 5, text.find('\n', first + 5) - (first + 5));
  text.replace(value, text.find('\n', value) - value, handle);
  return text;
}

// A DXF of a release newer than the kit reads, which the kit cannot re-save, opens whole
// even when the open may end for the re-save, and its solids of a newer format ask for no
// re-save; the same drawing of DWG 2010 ends at its first solid and asks for one.
TEST_F(ToolkitBridgeTest, ADxfNewerThanTheKitReadsIsNeverOpenedForAResave) {
  const std::string text = converttest::FileText(kDrawings / "dxf" / "sample_AC1018_ascii.dxf");
  const struct {
    const char* stamp;
    bool kitReads;
  } cases[] = {{"AC1024", true}, {"AC1027", false}, {"AC1032", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    std::string copy = text;
    copy.replace(copy.find("AC1018"), 6, c.stamp);
    const fs::path path = folder_.file(std::string(c.stamp) + ".dxf");
    std::ofstream(path, std::ios::binary) << copy;
    std::string reason;
    Source().SetEndOpenForResave(true);
    EXPECT_EQ(Source().Open(path, reason), !c.kitReads) << reason;
    EXPECT_EQ(Source().OpenEndedForResave(), c.kitReads);
    Source().SetEndOpenForResave(false);
    ASSERT_TRUE(Source().Open(path, reason)) << reason;
    EXPECT_GT(Source().session().SolidsOfNewerFormat(), 0u);
    EXPECT_EQ(Source().ResaveKeepsMore(), c.kitReads);
  }
}

// A DXF drawing of the entities text holds, with the blocks blocks holds.
std::string DxfOf(const std::string& entities, const std::string& blocks = "") {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
         "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Entities of count kinds of their own, KIND0 to KIND<count - 1>.
std::string EntitiesOfKinds(std::size_t count) {
  std::string entities;
  for (std::size_t i = 0; i < count; ++i) entities += "0\nKIND" + std::to_string(i) + "\n8\n0\n";
  return entities;
}

// A block of the name holding entities.
std::string DxfBlock(const std::string& name, const std::string& entities) {
  return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n" + entities +
         "0\nENDBLK\n8\n0\n";
}

// A DXF drawing whose entities the DXF reader passes over, whatever their names and however
// many their kinds, fails as one of which nothing could be drawn, counting them all, each kind
// told in plain ASCII words of its own; those in a block that nothing drawn inserts are told
// but lie on no page, and an empty drawing holding them completes.
TEST_F(ToolkitBridgeTest, DrawingsOfEntitiesTheDxfReaderPassesOverFailAsNothingDrawn) {
  const struct {
    const char* what;
    std::string dxf;
    std::string reason;
  } cases[] = {
      {"names of lower-case letters, a blank and a byte above ASCII",
       DxfOf("0\nWidget\n5\n2F\n8\n0\n0\nmy thing\n5\n30\n8\n0\n0\ncaf\xE9\n5\n31\n8\n0\n"),
       "Failed: nothing could be drawn: 3 entities this program does not read were skipped, so the PDF holds empty "
       "pages. To have them on the page, turn them into plain entities in your CAD program and convert the drawing "
       "again."},
      {"more kinds than the kinds named", DxfOf(EntitiesOfKinds(kHctDxfSkippedNamesKept + 3)),
       "Failed: nothing could be drawn: " + std::to_string(kHctDxfSkippedNamesKept + 3) + " entities this program "
       "does not read were skipped, so the PDF holds empty pages. To have them on the page, turn them into plain "
       "entities in your CAD program and convert the drawing again."},
      {"a block model space inserts", DxfOf("0\nINSERT\n5\n2F\n8\n0\n2\nPART\n10\n0\n20\n0\n",
                                            DxfBlock("PART", "0\nWIDGET\n5\n30\n8\n0\n")),
       "Failed: nothing could be drawn: 1 entity this program does not read was skipped, so the PDF holds empty "
       "pages. To have it on the page, turn it into plain entities in your CAD program and convert the drawing "
       "again."},
      {"a block nothing inserts", DxfOf("", DxfBlock("UNUSED", "0\nWIDGET\n5\n30\n8\n0\n")), ""},
      {"a name a control byte cuts to none", DxfOf("0\n\x01" "ABC\n5\n2F\n8\n0\n"),
       "Failed: nothing could be drawn: 1 entity this program does not read was skipped, so the PDF holds empty "
       "pages. To have it on the page, turn it into plain entities in your CAD program and convert the drawing "
       "again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder_.file("passed-over.dxf");
    std::ofstream(path, std::ios::binary) << c.dxf;
    SettingsSnapshot settings;
    converttest::FakeKit kit;
    converttest::RecordingSink sink;
    const ConversionSummary summary = ConvertFromCommandLine({path}, {folder_.file("passed-over.pdf")},
                                                             folder_.file(""), nullptr, false, settings, Source(), kit, sink);
    ASSERT_EQ(summary.problems.size(), 1u);
    EXPECT_EQ(summary.problems[0].substr(0, summary.problems[0].find("\nDetails: ")), c.reason);
    // The details list the first ten lines of what was skipped, then count the rest.
    if (std::string(c.what) == "more kinds than the kinds named")
      EXPECT_TRUE(summary.problems[0].ends_with("KIND9: this program does not read entities of its kind, and it is "
                                                "left out; and " + std::to_string(kHctDxfSkippedNamesKept - 9) +
                                                " more lines"))
          << summary.problems[0];
    ASSERT_FALSE(summary.warnings.empty());
    for (const std::string& warning : summary.warnings[0]) {
      EXPECT_EQ(warning.find("something the drawing holds"), std::string::npos) << warning;
      EXPECT_TRUE(std::all_of(warning.begin(), warning.end(), [](char b) { return b > 0; })) << warning;
    }
  }
}

// Model space shown only through viewports on hidden layers, which widen no page, beside a
// LIGHT the open left out: a page whose viewports lie off it is empty for their layers and
// the drawing completes; one whose viewport lies on it in part, looking where nothing is,
// fails for what it drew lying off its page, not for the LIGHT; one whose sheet frames its
// viewports shows what they show.
TEST_F(ToolkitBridgeTest, PagesShowingModelSpaceThroughViewportsOnHiddenLayersFailForWhatTheyDrew) {
  ASSERT_TRUE(WriteSessionDrawings("ezdxf_unframed_viewports.py", folder_.file("")));
  const std::string offThePages =
      "Failed: nothing could be drawn: what the pages draw lies outside their sheets and outside what their "
      "viewports show, so the PDF holds empty pages. In your CAD program, check where the layouts' viewports lie "
      "and what they show (one on a layer that is off or frozen does not widen its page to take it in), then "
      "convert the drawing again.";
  const struct {
    const char* layout;
    std::string reason;
  } cases[] = {{"Off", ""}, {"Frozen", ""}, {"Sliver", offThePages}, {"Framed", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    SettingsSnapshot settings;
    settings.outputLayout = 2;
    settings.outputLayoutName = c.layout;
    converttest::FakeKit kit;
    converttest::RecordingSink sink;
    const ConversionSummary summary = ConvertFromCommandLine({folder_.file("unframed.dxf")}, {folder_.file("out.pdf")},
                                                             folder_.file(""), nullptr, false, settings, Source(), kit, sink);
    EXPECT_EQ(summary.problems, std::vector<std::string>{c.reason});
  }
}

// A drawing that draws nothing fails for what was left out of the pages converted only: an
// entity passed over on a layout not converted, or in model space where a layout converted
// views it through a viewport freezing its layer, leaves the drawing completed (its pages
// empty for their layers). Lights, which never plot, are no failure: each line of them left
// out of the pages converted is told on its own, as not drawn.
TEST_F(ToolkitBridgeTest, NothingDrawnCountsWhatTheLayoutsConvertedLeftOut) {
  ASSERT_TRUE(WriteSessionDrawings("ezdxf_left_out_sheets.py", folder_.file("")));
  // The same drawings with a kind this program does not read (and that would plot) in the
  // LIGHTs' place.
  for (const char* file : {"spaces.dxf", "views.dxf"}) {
    std::string text = converttest::FileText(folder_.file(file));
    for (std::size_t at = text.find("  0\nLIGHT\n"); at != std::string::npos; at = text.find("  0\nLIGHT\n", at))
      text.replace(at, 11, "  0\nWIDGET\n");
    std::ofstream(folder_.file(std::string("widget-") + file), std::ios::binary) << text;
  }
  const auto skipped = [](const std::string& count) {
    return "Failed: nothing could be drawn: " + count + " this program does not read " +
           (count == "1 entity" ? "was skipped, so the PDF holds empty pages. To have it on the page, turn it into "
                                : "were skipped, so the PDF holds empty pages. To have them on the page, turn them "
                                  "into ") +
           "plain entities in your CAD program and convert the drawing again.";
  };
  const struct {
    const char* file;
    int outputLayout;
    const char* layoutName;
    std::string reason;  // of the drawing with WIDGETs; the one with LIGHTs has none
    std::size_t lines;   // the lines of the kind left out: the failure's details, or the LIGHTs' warnings
  } cases[] = {
      {"spaces.dxf", 0, "", "", 0},  // model space, its entity on the paper layout
      {"spaces.dxf", 3, "", skipped("1 entity"), 1},
      {"spaces.dxf", 1, "", skipped("1 entity"), 1},
      {"views.dxf", 2, "Freezes", "", 0},
      {"views.dxf", 2, "Shows", skipped("2 entities"), 1},
      {"views.dxf", 2, "Bare", "", 0},
  };
  for (const auto& c : cases) {
    for (const std::string kind : {"WIDGET", "LIGHT"}) {
      const bool lights = kind == "LIGHT";
      SCOPED_TRACE(kind + " " + c.file + " " + std::to_string(c.outputLayout) + " " + c.layoutName);
      SettingsSnapshot settings;
      settings.outputLayout = c.outputLayout;
      settings.outputLayoutName = c.layoutName;
      converttest::FakeKit kit;
      converttest::RecordingSink sink;
      const fs::path input = folder_.file((lights ? "" : "widget-") + std::string(c.file));
      const ConversionSummary summary = ConvertFromCommandLine({input}, {folder_.file("out.pdf")}, folder_.file(""),
                                                               nullptr, false, settings, Source(), kit, sink);
      ASSERT_EQ(summary.problems.size(), 1u);
      const std::string& problem = summary.problems[0];
      const std::size_t details = problem.find("\nDetails: ");
      EXPECT_EQ(problem.substr(0, details), lights ? "" : c.reason);
      // The WIDGETs left out of the pages converted are told by the failure alone, their lines
      // its details: no warning names them besides.
      const std::string named = details == std::string::npos ? "" : problem.substr(details);
      std::size_t failureLines = 0;
      for (std::size_t at = named.find(kind + " "); at != std::string::npos; at = named.find(kind + " ", at + 1))
        ++failureLines;
      std::size_t warned = 0;
      for (const converttest::RecordingSink::Message& message : sink.messages) {
        if (message.kind != MessageKind::Warning || message.text.find(kind) == std::string::npos) continue;
        ++warned;
        EXPECT_TRUE(lights) << message.text;
        EXPECT_NE(message.text.find(" not drawn: "), std::string::npos) << message.text;
        EXPECT_NE(message.text.find("never plot"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("plain entities"), std::string::npos) << message.text;
      }
      EXPECT_EQ(lights ? warned : failureLines, c.lines);
    }
  }
}

// A text kept cut short in the drawing and one in an external reference its page draws
// (inserted twice, drawn on one page) are told in one line, after the pages.
TEST_F(ToolkitBridgeTest, TextsCutInAnExternalReferenceAreToldAfterThePages) {
  ASSERT_TRUE(WriteSessionDrawings("ezdxf_xref_drawings.py", folder_.file("")));
  SettingsSnapshot settings;
  converttest::FakeKit kit;
  converttest::RecordingSink sink;
  const ConversionSummary summary = ConvertFromCommandLine({folder_.file("long_host.dxf")}, {folder_.file("out.pdf")},
                                                           folder_.file(""), nullptr, false, settings, Source(), kit, sink);
  EXPECT_EQ(summary.problems, std::vector<std::string>{""});
  std::vector<std::string> told;
  for (const converttest::RecordingSink::Message& message : sink.messages)
    if (message.text.find("cut short") != std::string::npos) told.push_back(message.text.substr(message.text.find(": ") + 2));
  const std::string cut = "2 texts were drawn cut short: they are longer than this program draws. Split them into "
                          "shorter texts in your CAD program and convert the drawing again.\nDetails: 2 texts were "
                          "longer than the toolkit's records of their entities hold and are drawn cut short";
  EXPECT_EQ(told, std::vector<std::string>{cut});
}

// Real drawings that hold solids of a newer format, each with kits that make the copy or
// fail to, converted with the first open that ends at the solid and with the whole one: the
// same states, messages, warnings and PDF bytes on every road, the copy drawn, the drawing
// itself drawn (kit failing, not writing, missing, copy not a drawing), or refused. A drawing
// damaged after its first solid, which the first open ends at before the damage is read,
// fails as the whole open fails when no copy is drawn.
TEST_F(ToolkitBridgeTest, ADrawingWithNewerSolidsConvertsAsWithAWholeFirstOpen) {
  const fs::path in = folder_.file("in");
  fs::create_directories(in);
  const fs::path sample = kDrawings / "dxf" / "sample_AC1018_ascii.dxf";
  fs::copy_file(kDrawings / "dxf" / "3dsolids.dxf", in / "3dsolids.dxf");
  fs::copy_file(sample, in / "sample.dxf");
  std::ofstream(in / "cut.dxf", std::ios::binary) << CutAfterFirstSolid(sample, 40, "  0\nENDSEC\n  0\nEOF\n");
  std::ofstream(in / "twice.dxf", std::ios::binary) << WithObjectHandleUsedTwice(sample);
  std::string late = converttest::FileText(sample);
  late.insert(late.find("\nOBJECTS\n") + 9, "1x\nA\n");  // a group code that is no number
  std::ofstream(in / "late.dxf", std::ios::binary) << late;
  enum class Kit { Copies, Fails, NotWritten, Missing, NotADrawing };
  struct Case {
    const char* drawing;
    Kit kit;
  } cases[] = {
      {"3dsolids.dxf", Kit::Copies},    {"3dsolids.dxf", Kit::Fails},      {"3dsolids.dxf", Kit::NotWritten},
      {"3dsolids.dxf", Kit::Missing},   {"3dsolids.dxf", Kit::NotADrawing}, {"sample.dxf", Kit::Copies},
      {"sample.dxf", Kit::NotADrawing}, {"cut.dxf", Kit::Copies},           {"cut.dxf", Kit::Fails},
      {"twice.dxf", Kit::Copies},       {"twice.dxf", Kit::Fails},          {"twice.dxf", Kit::NotADrawing},
      {"late.dxf", Kit::Copies},        {"late.dxf", Kit::Fails},           {"late.dxf", Kit::NotWritten},
      {"late.dxf", Kit::Missing},       {"late.dxf", Kit::NotADrawing},
  };
  std::string reason;
  ASSERT_TRUE(Source().Open(in / "twice.dxf", reason) == false) << "the damaged copy reads whole";
  ASSERT_TRUE(Source().Open(in / "cut.dxf", reason)) << reason;
  EXPECT_TRUE(Source().ResaveKeepsMore());
  ASSERT_FALSE(Source().Open(in / "late.dxf", reason));
  Source().SetEndOpenForResave(true);
  ASSERT_FALSE(Source().Open(in / "late.dxf", reason));
  ASSERT_TRUE(Source().OpenEndedForResave()) << "the damage is after the solid the open ends at: " << reason;
  Source().SetEndOpenForResave(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drawing) + " kit " + std::to_string(static_cast<int>(c.kit)));
    converttest::RunOutcome outcomes[2];
    for (const bool ends : {false, true}) {
      const fs::path out = folder_.file(ends ? "ended" : "whole");
      fs::remove_all(out);
      fs::create_directories(out);
      SampleCopyKit copies;
      converttest::FakeKit fake;
      converttest::FakeKit& kit = c.kit == Kit::NotADrawing ? fake : copies;
      kit.failures = c.kit == Kit::Fails ? 2 : 0;
      kit.outputFails = c.kit == Kit::NotWritten;
      kit.available = c.kit != Kit::Missing;
      WholeOpenSource whole;
      DrawingSource& source = ends ? static_cast<DrawingSource&>(Source()) : whole;
      converttest::RecordingSink sink;
      SettingsSnapshot settings;
      settings.outputPdfFileOpt = 2;
      const ConversionSummary summary = ConvertFromCommandLine(
          {in / c.drawing}, {out / "out.pdf"}, out, nullptr, false, settings, source, kit, sink);
      converttest::RunOutcome& outcome = outcomes[ends];
      outcome = {summary.states, summary.problems, summary.warnings, {}, {}, kit.inputs.size()};
      for (std::string& problem : outcome.problems) problem = converttest::WithoutFolderName(problem);
      for (const auto& message : sink.messages) outcome.messages.push_back(converttest::WithoutFolderName(message.text));
      if (fs::exists(out / "out.pdf")) outcome.pdfs["out.pdf"] = converttest::FileText(out / "out.pdf");
    }
    EXPECT_EQ(outcomes[true], outcomes[false]);
    EXPECT_EQ(outcomes[false].attempts, c.kit == Kit::Missing ? 0u : c.kit == Kit::Fails ? 2u : 1u);
  }
  // What an ended open says lasts until the next open, whatever that one finds.
  Source().SetEndOpenForResave(true);
  EXPECT_FALSE(Source().Open(in / "3dsolids.dxf", reason));
  EXPECT_TRUE(Source().OpenEndedForResave());
  EXPECT_TRUE(Source().Layouts().empty());
  EXPECT_FALSE(Source().Open(in / "missing.dxf", reason));
  EXPECT_FALSE(Source().OpenEndedForResave());
  Source().SetEndOpenForResave(false);
}

}  // namespace
