// The shared drawings' solids drawn by hctDrawSatSolid against ezdxf's mesh of the same
// entities: every segment is one edge of a mesh face loop, each edge once, within 1e-9.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/session/toolkit_open.h"
#include "toolkit/solids/draw/sat_draw.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "tests/support/test_paths.h"

namespace {

using RenderPoint = std::array<double, 3>;
using RenderEdge = std::array<RenderPoint, 2>;

// The segments one text draws: pairs of kind 1, consecutive vertices of kind 3.
struct RenderSegments {
  std::string text;
  // Index of the first character not yet handed to the reader.
  size_t position = 0;
  int kind = 0;
  // Vertices since the last begin; end turns them into edges.
  std::vector<RenderPoint> path;
  std::vector<RenderEdge> edges;
  std::vector<std::string> warnings;
};

// Feeds the text to hctDrawSatSolid and collects what it draws. The callbacks capture nothing so
// that they convert to plain function pointers; their state travels through the data pointer,
// which refers to the local s and is used during the call.
std::vector<RenderEdge> renderEdgesOf(const std::string& text, std::vector<std::string>* warnings = nullptr) {
  RenderSegments s;
  s.text = text;
  const auto read = [](char* buffer, int32_t capacity, void* data) -> int32_t {
    auto* r = static_cast<RenderSegments*>(data);
    // copy takes at most capacity characters and adds no terminator. At the end of the text
    // position equals the size, which copy allows, and it returns 0.
    const size_t n = r->text.copy(buffer, static_cast<size_t>(capacity), r->position);
    r->position += n;
    return static_cast<int32_t>(n);
  };
  const auto begin = [](int32_t kind, void* data) {
    auto* r = static_cast<RenderSegments*>(data);
    r->kind = kind;
    r->path.clear();
  };
  const auto vertex = [](double x, double y, double z, void* data) {
    static_cast<RenderSegments*>(data)->path.push_back({x, y, z});
  };
  const auto end = [](void* data) {
    auto* r = static_cast<RenderSegments*>(data);
    const size_t step = r->kind == 1 ? 2 : 1;
    // Four vertices give the edges 0-1 and 2-3 for kind 1, but 0-1, 1-2 and 2-3 otherwise. An
    // empty path or a single vertex gives none.
    for (size_t i = 1; i < r->path.size(); i += step) r->edges.push_back({r->path[i - 1], r->path[i]});
  };
  const auto warning = [](const char* line, void* data) {
    static_cast<RenderSegments*>(data)->warnings.push_back(line);
  };
  // Initialised by position, with end ahead of vertex; &s is what each callback receives as data.
  const HctSatDrawRequest request{read, begin, end, vertex, &s, 0, 4, 0, 0, warning};
  hctDrawSatSolid(&request);
  if (warnings) *warnings = s.warnings;
  return s.edges;
}

// The SAT texts of a shared drawing by the entity's handle.
std::map<std::string, std::string> renderSampleTexts(const std::string& name) {
  int16_t error = 0;
  EXPECT_TRUE(hctStartWithReaders(&error)) << error;
  HctDrawing* drawing = hctOpenDrawing((std::string(testDrawingsDir()) + "/" + name).c_str(), 1, 1);
  EXPECT_NE(drawing, nullptr) << name;
  std::map<std::string, std::string> texts;
  // Copies the texts into strings of the map's own, so they outlive the drawing freed below. If a
  // handle occurred twice, the later text would win.
  for (const HctSatText& t : hctCollectSatTexts(drawing)) texts[t.handle] = t.text;
  if (drawing != nullptr) hctFreeDrawing(drawing);
  // Ends what hctStartWithReaders began, after the drawing is freed, so every call starts the
  // toolkit afresh.
  hctTerm();
  return texts;
}

// ezdxf's mesh edges of the drawing's solids by handle.
std::map<std::string, std::vector<RenderEdge>> renderMeshEdges(const std::string& dxf) {
  std::string output;
  EXPECT_TRUE(commandOutput("/usr/bin/python3 " + std::string(testDataDir()) + "/sat_mesh_edges.py '" +
                                std::string(testDrawingsDir()) + "/" + dxf + "'",
                            &output));
  std::map<std::string, std::vector<RenderEdge>> edges;
  forEachOutputLine(output, [&](std::istringstream& fields) {
    std::string handle;
    RenderEdge e;
    // A line counts only if a handle and all six coordinates can be read; others are skipped.
    if (fields >> handle >> e[0][0] >> e[0][1] >> e[0][2] >> e[1][0] >> e[1][1] >> e[1][2]) {
      edges[handle].push_back(e);
    }
  });
  return edges;
}

// Compares each coordinate separately; a NaN fails the comparison and so matches nothing.
bool renderNear(const RenderPoint& a, const RenderPoint& b) {
  return std::fabs(a[0] - b[0]) <= 1e-9 && std::fabs(a[1] - b[1]) <= 1e-9 && std::fabs(a[2] - b[2]) <= 1e-9;
}

// Accepts either direction, since the drawing and the mesh may run along an edge from opposite
// ends.
bool renderSameEdge(const RenderEdge& a, const RenderEdge& b) {
  return (renderNear(a[0], b[0]) && renderNear(a[1], b[1])) || (renderNear(a[0], b[1]) && renderNear(a[1], b[0]));
}

TEST(DrawnSamplesTest, R2000SampleSolidsDrawEzdxfsMeshEdges) {
  // One mesh serves all four drawings below, so each must hold the same three solids under the
  // same handles.
  const auto oracle = renderMeshEdges("dxf/sample_AC1015_ascii.dxf");
  ASSERT_EQ(oracle.size(), 3u);
  // Fixing the counts first keeps a mesh script that prints too little from weakening the
  // comparison.
  EXPECT_EQ(oracle.at("D65").size(), 12u);
  EXPECT_EQ(oracle.at("D69").size(), 7u);
  EXPECT_EQ(oracle.at("D6A").size(), 15u);
  for (const char* drawing : {"dwg/r2000-sample.dwg", "dxf/sample_AC1015_ascii.dxf",
                              "dxf/sample_AC1015_binary.dxf", "dwg/r14-sample.dwg"}) {
    SCOPED_TRACE(drawing);
    const auto texts = renderSampleTexts(drawing);
    ASSERT_EQ(texts.size(), 3u);
    for (const auto& [handle, expected] : oracle) {
      const std::vector<RenderEdge> drawn = renderEdgesOf(texts.at(handle));
      // Equal counts, together with the one-to-one matching below, mean that no mesh edge is left
      // undrawn.
      ASSERT_EQ(drawn.size(), expected.size()) << handle;
      // Marks mesh edges already matched, so a segment drawn twice finds no free partner the
      // second time and fails.
      std::vector<bool> used(expected.size(), false);
      for (const RenderEdge& d : drawn) {
        size_t i = 0;
        while (i < expected.size() && (used[i] || !renderSameEdge(d, expected[i]))) ++i;
        ASSERT_LT(i, expected.size()) << handle << " draws an edge the mesh does not have";
        used[i] = true;
      }
    }
    // The first solid's box: 5 by 5 around (17.78, -220.85), 5 high.
    for (const RenderEdge& e : renderEdgesOf(texts.at("D65"))) {
      for (const RenderPoint& p : e) {
        EXPECT_NEAR(p[0], 17.78, 2.5 + 0.01);  // the centre rounded to 0.01
        EXPECT_NEAR(p[1], -220.85, 2.5 + 0.01);
        // The heights get no allowance, unlike x and y, whose centre is rounded.
        EXPECT_GE(p[2], 0);
        EXPECT_LE(p[2], 5);
      }
    }
  }
}

// The R13 and R14 examples (SAT 106): both regions and the solid draw, without a warning.
TEST(DrawnSamplesTest, OlderExamplesDrawTheirRegionsAndSolid) {
  for (const char* drawing : {"dwg/r13-example.dwg", "dwg/r14-example.dwg"}) {
    const auto texts = renderSampleTexts(drawing);
    // An expectation and not an assertion, so the texts that were found are still drawn and
    // checked.
    EXPECT_EQ(texts.size(), 3u) << drawing;
    for (const auto& [handle, text] : texts) {
      std::vector<std::string> warnings;
      // There is no mesh to compare with here, so only a minimum number of edges is required.
      EXPECT_GE(renderEdgesOf(text, &warnings).size(), 3u) << drawing << " " << handle;
      EXPECT_TRUE(warnings.empty()) << drawing << " " << handle;
    }
  }
}

TEST(DrawnSamplesTest, NewerTextsGiveOneWarningEachAndNothingElse) {
  for (const char* drawing : {"dxf/sample_AC1018_ascii.dxf", "dxf/3dsolids.dxf"}) {
    for (const auto& [handle, text] : renderSampleTexts(drawing)) {
      std::vector<std::string> warnings;
      EXPECT_TRUE(renderEdgesOf(text, &warnings).empty()) << drawing << " " << handle;
      // Must stop the test on failure, because the next line reads the first warning.
      ASSERT_EQ(warnings.size(), 1u) << drawing << " " << handle;
      EXPECT_NE(warnings[0].find("is not supported"), std::string::npos) << warnings[0];
    }
  }
}

}  // namespace
