// SHAPE entities of a DXF file drawn on the device: a shape named by its name is found in the
// shape files of the drawing's styles, and one named by its number (the form of a shape written
// while its font was missing) is that shape of the style group 340 gives. A name no file holds
// draws nothing; a shape file the drawing names that cannot be had is told missing, and after
// such a name every one of them (the name may lie in any).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/tests/counting_host.h"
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

// The DXF of a shape-file style of font (handle 40) and one of each file of missing (handles
// 41 on, after it), with a frame LINE in colour 7 and the shapes named in colours 3 on.
std::string shapesDxf(const std::string& font, const std::vector<std::string>& missing,
                      const std::vector<std::pair<const char*, const char*>>& shapes) {
  Groups g = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
              {0, "SECTION"}, {2, "TABLES"},  {0, "TABLE"},    {2, "STYLE"},  {70, std::to_string(2 + missing.size())},
              {0, "STYLE"},   {5, "11"},      {2, "Standard"}, {70, "0"},     {3, "txt"},
              {0, "STYLE"},   {5, "40"},      {2, ""},         {70, "1"},     {3, font}};
  int handle = 0x41;
  for (const std::string& file : missing) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", handle++);
    g.insert(g.end(), {{0, "STYLE"}, {5, hex}, {2, ""}, {70, "1"}, {3, file}});
  }
  g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {62, "7"},
                     {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}});
  int colour = 3;
  for (const auto& [name, style] : shapes) {
    g.insert(g.end(), {{0, "SHAPE"}, {62, std::to_string(colour)}});
    addPoint(&g, 10, 10.0 * colour, 10.0 * colour);
    g.insert(g.end(), {{40, "5"}, {2, name}});
    if (style != nullptr) g.push_back({340, style});
    ++colour;
  }
  g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return groupsText(g);
}

std::string missingLine(const std::string& font) {
  return "shape font \"" + font + "\" not found: its shapes are left out";
}

TEST(DxfShapeDrawing, ShapesNamedByNameOrNumberAreDrawnFromTheirShapeFile) {
  TempFolder folder;
  const std::string font = folder.path() + "/boxes.shx";
  // BOX: four strokes round a unit square; DASH: one stroke two units long.
  mireval::shx::compileShpFile("*1,5,BOX\n014,010,01C,018,0\n*2,2,DASH\n020,0\n", font);
  const std::string missing = folder.path() + "/missing.shx";
  const std::string other = folder.path() + "/other.shx";
  const struct {
    const char* what;
    std::vector<std::string> missing;  // shape files the drawing names that are not there
    std::vector<std::pair<const char*, const char*>> shapes;
    std::vector<size_t> segments;  // of each shape
    std::vector<std::string> warnings;
  } cases[] = {
      {"every shape file there", {}, {{"BOX", nullptr}, {"2", "40"}, {"NOSUCH", nullptr}}, {4, 1, 0}, {}},
      {"a shape file missing", {missing}, {{"BOX", nullptr}, {"2", "40"}, {"NOSUCH", nullptr}}, {4, 1, 0},
       {missingLine(missing)}},
      // A name no file read holds may lie in any file missing: each is told.
      {"two shape files missing, a name in neither", {missing, other}, {{"NOSUCH", nullptr}}, {0},
       {missingLine(missing), missingLine(other)}},
      {"a shape file missing, a name the file there holds", {missing}, {{"BOX", nullptr}}, {4}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HctSession session;
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure));
    std::string reason;
    ASSERT_TRUE(session.Open(folder.write("shapes.dxf", shapesDxf(font, c.missing, c.shapes)), reason)) << reason;
    ASSERT_TRUE(session.SelectLayout(0));
    ColourSegmentDevice device;
    CountingHost host;
    ASSERT_TRUE(hctDrawInto(session, device, &host));
    for (size_t k = 0; k < c.segments.size(); ++k)
      EXPECT_EQ(segmentsIn(device, int32_t(3 + k)), c.segments[k]) << "shape " << k;
    EXPECT_EQ(host.warnings, c.warnings);
  }
}

}  // namespace
