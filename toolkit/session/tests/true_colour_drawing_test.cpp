// True colours of a DXF file drawn on the device: an entity's true colour (420) and a layer's
// stand for the palette entries nearest them, over the colour indices that come with them, as a
// DWG of the drawing holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/colour_palette.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/dxf_groups.h"
#include "toolkit/session/tests/segment_device.h"

namespace {

class TrueColourDrawing : public ::testing::Test {
 protected:
  // Draws model space of an R2004 drawing whose layer "P" has colour 7 and the true colour
  // layerTrueColour ("" for none), with the entities given.
  bool draw(const std::string& layerTrueColour, const Groups& entities) {
    Groups layers = {{0, "TABLE"}, {2, "LAYER"}, {70, "2"},
                     {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                     {0, "LAYER"}, {2, "P"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}};
    if (!layerTrueColour.empty()) layers.push_back({420, layerTrueColour});
    layers.push_back({0, "ENDTAB"});
    const std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" +
                             groupsText(layers) + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + groupsText(entities) +
                             "0\nENDSEC\n0\nEOF\n";
    return drawDxfText(session_, folder_, "colours.dxf", text, device_);
  }

  // The colours the device's segments and filled polygons were drawn in.
  std::set<int32_t> strokeColours() const {
    std::set<int32_t> colours;
    for (const ColouredSegment& s : device_.segments) colours.insert(s.colour);
    return colours;
  }
  std::set<int32_t> fillColours() const {
    std::set<int32_t> colours;
    for (const ColouredPolygon& p : device_.polygons) colours.insert(p.colour);
    return colours;
  }

  void TearDown() override { HctSession::Stop(); }

  TempFolder folder_;
  HctSession session_;
  ColourSegmentDevice device_;
};

const Groups kSquareHatch = {{0, "HATCH"}, {8, "0"}, {100, "AcDbEntity"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"},
                             {30, "0"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"},
                             {73, "1"}, {93, "4"}, {10, "10"}, {20, "10"}, {10, "90"}, {20, "10"}, {10, "90"},
                             {20, "90"}, {10, "10"}, {20, "90"}, {97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}};

Groups withColours(Groups entity, const std::vector<std::pair<int, std::string>>& colours) {
  entity.insert(entity.begin() + 2, colours.begin(), colours.end());  // after the 0 and the 8
  return entity;
}

// A table of fills and strokes: the HATCH's fill and a CIRCLE's stroke on layer "P".
TEST_F(TrueColourDrawing, TrueColoursOfEntitiesAndLayersAreDrawnAsTheirNearestPaletteEntries) {
  const int32_t green = hctNearestPaletteIndex(0x00C864), magenta = hctNearestPaletteIndex(0xC800C8);
  ASSERT_NE(green, 1);
  ASSERT_NE(magenta, 7);
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> hatchColours;
    std::string layerTrueColour;
    std::vector<std::pair<int, std::string>> circleColours;
    int32_t fill, stroke;
  };
  const std::vector<Case> cases = {
      {"indices alone", {{62, "1"}}, "", {}, 1, 7},
      {"true colours over indices", {{62, "1"}, {420, "51300"}}, "13107400", {}, green, magenta},
      {"true colour before the index", {{420, "51300"}, {62, "1"}}, "", {{420, "255"}, {62, "3"}}, green, 5},
      {"an entity's true colour over its layer's", {{420, "51300"}}, "13107400", {{420, "16711680"}}, green, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_ = ColourSegmentDevice{};
    Groups entities = withColours(kSquareHatch, c.hatchColours);
    const Groups circle = withColours({{0, "CIRCLE"}, {8, "P"}, {10, "50"}, {20, "50"}, {40, "20"}}, c.circleColours);
    entities.insert(entities.end(), circle.begin(), circle.end());
    ASSERT_TRUE(draw(c.layerTrueColour, entities));
    EXPECT_EQ(fillColours(), (std::set<int32_t>{c.fill}));
    EXPECT_EQ(strokeColours(), (std::set<int32_t>{c.stroke}));
    session_.Close();
  }
}

}  // namespace
