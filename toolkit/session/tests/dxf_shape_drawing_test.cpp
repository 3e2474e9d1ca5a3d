// SHAPE entities of a DXF file drawn on the device: a shape named by its name is found in the
// shape files of the drawing's styles, and one named by its number (the form of a shape written
// while its font was missing) is that shape of the style group 340 gives.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/dxf_groups.h"
#include "toolkit/session/tests/segment_device.h"
#include "tools/make_shx/shx_writer.h"

namespace {

// The segments drawn in colour.
size_t segmentsIn(const ColourSegmentDevice& device, int32_t colour) {
  size_t count = 0;
  for (const ColouredSegment& s : device.segments) count += s.colour == colour ? 1 : 0;
  return count;
}

TEST(DxfShapeDrawing, ShapesNamedByNameOrNumberAreDrawnFromTheirShapeFile) {
  TempFolder folder;
  const std::string font = folder.path() + "/boxes.shx";
  // BOX: four strokes round a unit square; DASH: one stroke two units long.
  mireval::shx::compileShpFile("*1,5,BOX\n014,010,01C,018,0\n*2,2,DASH\n020,0\n", font);
  Groups g = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
              {0, "SECTION"}, {2, "TABLES"},  {0, "TABLE"},    {2, "STYLE"},  {70, "2"},
              {0, "STYLE"},   {5, "11"},      {2, "Standard"}, {70, "0"},     {3, "txt"},
              {0, "STYLE"},   {5, "40"},      {2, ""},         {70, "1"},     {3, font},
              {0, "ENDTAB"},  {0, "ENDSEC"},  {0, "SECTION"},  {2, "ENTITIES"},
              {0, "LINE"},    {62, "7"},      {10, "0"},       {20, "0"},     {11, "100"}, {21, "100"}};
  const struct {
    int colour;
    const char* name;
    const char* style;  // group 340, or none
    size_t segments;
  } cases[] = {
      {3, "BOX", nullptr, 4},
      {4, "2", "40", 1},
      {5, "NOSUCH", nullptr, 0},
  };
  for (const auto& c : cases) {
    g.insert(g.end(), {{0, "SHAPE"}, {62, std::to_string(c.colour)}});
    addPoint(&g, 10, 10.0 * c.colour, 10.0 * c.colour);
    g.insert(g.end(), {{40, "5"}, {2, c.name}});
    if (c.style != nullptr) g.push_back({340, c.style});
  }
  g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  HctSession session;
  ColourSegmentDevice device;
  ASSERT_TRUE(drawDxfText(session, folder, "shapes.dxf", groupsText(g), device));
  for (const auto& c : cases) EXPECT_EQ(segmentsIn(device, c.colour), c.segments) << c.name;
}

}  // namespace
