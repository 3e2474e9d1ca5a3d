// External references drawn from real files (written by data/ezdxf_xref_drawings.py): the
// child lands where ezdxf places its model space, its layers carry the reference's name
// while it is drawn and take the root's states with VISRETAIN, missing files fail once, a
// cycle draws each drawing once, overlays are drawn from the root only, one child is opened
// once however often it is referenced, and a second draw gives the same output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/segment_device.h"
#include "toolkit/session/detail/host_binding.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/tests/counting_host.h"
#include "tests/support/test_paths.h"

namespace {

// What the external-reference procedures saw.
struct XrefEvents {
  std::vector<std::string> failed;
  std::map<std::string, int> begun;   // by the file name of the drawing
  std::vector<std::string> layerNames;  // layers of the entities drawn in external drawings
};
XrefEvents gEvents;

void onFailed(const char* path, void*) { gEvents.failed.emplace_back(path); }

void onBegin(HctDrawing* drawing, void*) {
  ++gEvents.begun[std::filesystem::path(drawing->path).filename().string()];
}

void onEntity(HctEntityHeader* header, void*, void*) {
  HctDrawing* drawing = hctCurrentDrawing();
  if (!drawing || !drawing->xrefParent) return;
  HctLayerRecord layer;
  if (hctGetLayerByHandle(drawing, header->layer, &layer)) gEvents.layerNames.emplace_back(layer.name);
}

// Runs the script into folder; its placement lines for root.dxf (layer, then x0 y0 x1 y1).
std::map<std::string, std::array<double, 4>> writeDrawings(const std::string& folder) {
  const std::string command = "/usr/bin/python3 '" + testDataDir() +
                              "/ezdxf_xref_drawings.py' '" + folder + "'";
  std::map<std::string, std::array<double, 4>> lines;
  int status = 0;
  const std::string output = commandOutput(command, &status);
  if (status != 0) return {};
  std::istringstream in(output);
  in.imbue(std::locale::classic());
  std::string word, layer;
  std::array<double, 4> v{};
  while (in >> word >> layer >> v[0] >> v[1] >> v[2] >> v[3]) lines[layer] = v;
  return lines;
}

class XrefDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
    placements = writeDrawings(folder.path());
    ASSERT_EQ(placements.size(), 2u) << "/usr/bin/python3 with ezdxf must write the drawings";
    gEvents = XrefEvents{};
    hctSetXrefFailProc(onFailed);
    hctSetXrefBeginProc(onBegin);
    hctSetEntityFilterProc(onEntity);
  }

  void TearDown() override {
    hctSetXrefFailProc(nullptr);
    hctSetXrefBeginProc(nullptr);
    hctSetEntityFilterProc(nullptr);
    HctSession::Stop();
  }

  // Opens the drawing and draws its model space into device.
  void draw(HctSession& session, const std::string& path, ColourSegmentDevice* device) {
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
    ASSERT_TRUE(session.SelectLayout(0));
    ASSERT_TRUE(hctDrawInto(session, *device));
  }

  // Device segments of the colour drawn from world a to world b (either way), within one
  // device unit.
  static int countSegments(HctDrawing* drawing, const ColourSegmentDevice& device, int32_t colour,
                           const std::array<double, 4>& world) {
    const double a[3] = {world[0], world[1], 0.0}, b[3] = {world[2], world[3], 0.0};
    double from[2], to[2];
    EXPECT_EQ(hctWorldToView(drawing, a, from), 1);
    EXPECT_EQ(hctWorldToView(drawing, b, to), 1);
    auto near = [](int32_t v, double w) { return std::abs(v - w) <= 1.0; };
    int found = 0;
    for (const ColouredSegment& s : device.segments) {
      const auto& e = s.ends;
      const bool forward = near(e[0], from[0]) && near(e[1], from[1]) && near(e[2], to[0]) &&
                           near(e[3], to[1]);
      const bool back = near(e[0], to[0]) && near(e[1], to[1]) && near(e[2], from[0]) &&
                        near(e[3], from[1]);
      if (s.colour == colour && (forward || back)) ++found;
    }
    return found;
  }

  TempFolder folder;
  std::map<std::string, std::array<double, 4>> placements;
};

// Layer WALL of the child: its own colour 1, or with VISRETAIN the root's "CHILD|WALL" 5;
// layer 0 takes the inserting layer XREFS (4), and is left off the page with it when XREFS
// is set not to plot.
TEST_F(XrefDrawing, ChildIsPlacedWhereEzdxfPutsItWithItsLayersMerged) {
  struct Case {
    const char* drawing;
    int32_t wallColour;
    int layerZeroLines;
  };
  for (const Case& c : {Case{"root.dxf", 5, 1}, Case{"root_plain.dxf", 1, 1}, Case{"root_noplot.dxf", 1, 0}}) {
    SCOPED_TRACE(c.drawing);
    gEvents = XrefEvents{};
    HctSession session;
    ColourSegmentDevice device;
    draw(session, folder.path() + "/" + c.drawing, &device);
    EXPECT_EQ(countSegments(session.drawing(), device, c.wallColour, placements.at("WALL")), 1);
    EXPECT_EQ(countSegments(session.drawing(), device, 4, placements.at("0")), c.layerZeroLines);
    EXPECT_EQ(countSegments(session.drawing(), device, 2, {0, 0, 400, 400}), 1);
    // Once per pass (the session measures model space first, then draws it).
    const int passes = gEvents.begun["child.dxf"];
    EXPECT_GE(passes, 1);
    EXPECT_EQ(gEvents.failed,
              std::vector<std::string>(static_cast<size_t>(passes), folder.path() + "/missing.dxf"));
    EXPECT_EQ(gEvents.begun, (std::map<std::string, int>{{"child.dxf", passes}, {"over.dxf", passes}}));
    std::vector<std::string> names = gEvents.layerNames;
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The overlay's layer 0 becomes the root's layer 0 it is inserted on.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "CHILD|WALL", "XREFS"}));
  }
}

// Drawings referring to each other draw each once; a name ending another one's ("A.dxf"
// beside "DATA.dxf", relative to the working folder) is still drawn.
TEST_F(XrefDrawing, CyclesStopAtTheRepeatedDrawingOnly) {
  struct Case {
    std::string drawing;
    std::map<std::string, int> begun;  // per pass
  };
  const Case cases[] = {
      {folder.path() + "/top.dxf", {{"a.dxf", 1}, {"b.dxf", 1}}},
      {folder.path() + "/names/DATA.dxf", {{"A.dxf", 1}}},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path() + "/names");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    gEvents = XrefEvents{};
    HctSession session;
    ColourSegmentDevice device;
    draw(session, c.drawing, &device);
    const int passes = gEvents.begun.empty() ? 0 : gEvents.begun.begin()->second;
    ASSERT_GE(passes, 1);
    std::map<std::string, int> perPass;
    for (const auto& [name, count] : gEvents.begun) perPass[name] = count / passes;
    EXPECT_EQ(perPass, c.begun);
    EXPECT_TRUE(gEvents.failed.empty());
  }
  std::filesystem::current_path(before);
}

// A reference back to a drawing that contains it is told once among the drawing's warnings,
// by its path, however many passes and pages draw it; a reference by a name relative to the
// drawing, drawn once, is not.
TEST_F(XrefDrawing, AReferenceBackToADrawingThatContainsItIsToldOnce) {
  hctInstallHostProcs();
  struct Case {
    std::string drawing;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {folder.path() + "/top.dxf",
       {"external reference \"" + folder.path() + "/a.dxf\" left out: it refers to a drawing that contains it"}},
      {folder.path() + "/names/DATA.dxf", {}},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path() + "/names");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(c.drawing, reason)) << reason;
    session.SetDeviceRect({0, 0, 2000, 1000});
    ASSERT_TRUE(session.SelectLayout(0));
    CountingHost host;
    ASSERT_TRUE(session.Draw(host));
    ASSERT_TRUE(session.Draw(host));
    EXPECT_EQ(host.warnings, c.warnings);
  }
  std::filesystem::current_path(before);
}

// A child referenced 100 times is opened once; a second draw of the layout gives the same
// strokes and leaves the child's tables as they were read.
TEST_F(XrefDrawing, OneChildIsOpenedOnceAndPutBackAfterEveryDraw) {
  HctSession session;
  ColourSegmentDevice first, second;
  draw(session, folder.path() + "/many.dxf", &first);
  ASSERT_TRUE(hctDrawInto(session, second));
  EXPECT_EQ(session.drawing()->xrefCount, 1);
  EXPECT_EQ(first.segments.size(), second.segments.size());
  EXPECT_TRUE(std::equal(first.segments.begin(), first.segments.end(), second.segments.begin(),
                         [](const ColouredSegment& a, const ColouredSegment& b) {
                           return a.colour == b.colour && a.ends == b.ends;
                         }));
  EXPECT_GE(first.segments.size(), 200u);
  HctDrawing* child = session.drawing()->xrefDrawings[0];
  std::vector<std::string> layers;
  HctLayerRecord layer;
  for (int more = hctRewindLayers(child); more && hctNextLayer(child, &layer);) layers.emplace_back(layer.name);
  EXPECT_EQ(layers, (std::vector<std::string>{"0", "Defpoints", "WALL"}));
  HctLinetypeRecord linetype;
  for (int more = hctRewindLinetypes(child); more && hctNextLinetype(child, &linetype);) {
    EXPECT_EQ(std::strchr(linetype.name, '|'), nullptr) << linetype.name;
  }
}

// A text an external reference's load kept cut short is told with the drawing that references
// it, by the draws that opened the reference (the open told of the drawing's own), once however
// often the reference is inserted or drawn.
TEST_F(XrefDrawing, TextsCutInAReferencesLoadAreToldWithTheDrawing) {
  HctSession session;
  ColourSegmentDevice first, second;
  const std::string one = "1 text was longer than the toolkit's record of its entity holds and is drawn cut short";
  draw(session, folder.path() + "/long_host.dxf", &first);
  EXPECT_EQ(session.warnings(), std::vector<std::string>{one});
  EXPECT_EQ(session.drawing()->xrefCount, 1);
  EXPECT_EQ(session.TakeTextCutsOfDraws(), std::vector<std::string>{one});
  ASSERT_TRUE(hctDrawInto(session, second));
  EXPECT_EQ(session.TakeTextCutsOfDraws(), std::vector<std::string>{});
  EXPECT_EQ(session.drawing()->textCuts.drawn, 2u);
}

// With the session's own procedures, a referenced file that is missing is told among the
// drawing's warnings by its path, once however many passes and pages draw it.
TEST_F(XrefDrawing, AMissingFileIsToldOnceAmongTheDrawingsWarnings) {
  hctInstallHostProcs();
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(folder.path() + "/root_plain.dxf", reason)) << reason;
  session.SetDeviceRect({0, 0, 2000, 1000});
  ASSERT_TRUE(session.SelectLayout(0));
  CountingHost host;
  ASSERT_TRUE(session.Draw(host));
  ASSERT_TRUE(session.Draw(host));
  EXPECT_EQ(host.warnings, std::vector<std::string>{"external reference \"" + folder.path() +
                                                    "/missing.dxf\" left out: its drawing cannot be found, read "
                                                    "or drawn"});
}

}  // namespace
