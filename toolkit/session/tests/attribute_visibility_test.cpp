// The attributes of a block reference shown as the drawing's ATTMODE says: none (0), those
// not invisible (1) or all of them (2), in an R12 and an R2000 DXF file alike.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/dxf_groups.h"
#include "toolkit/session/tests/segment_device.h"

namespace {

// An ATTRIB of the tag and value in colour, its attribute flags as given (1: invisible), the
// subclass markers of R2000 files when later is set.
Groups attrib(bool later, const char* tag, int colour, int flags, double y) {
  Groups g = {{0, "ATTRIB"}, {8, "0"}, {62, std::to_string(colour)}};
  if (later) g.insert(g.end(), {{100, "AcDbEntity"}, {100, "AcDbText"}});
  addPoint(&g, 10, 10, y);
  g.insert(g.end(), {{40, "5"}, {1, std::string(tag) + " VALUE"}});
  if (later) g.push_back({100, "AcDbAttribute"});
  g.insert(g.end(), {{2, tag}, {70, std::to_string(flags)}});
  return g;
}

// A drawing of the release and ATTMODE: an INSERT of an empty block with a visible attribute
// in colour 1 and an invisible one in colour 2, beside a LINE in colour 7 that frames the page.
std::string drawingOf(bool later, int attmode) {
  const std::string entity = later ? "100\nAcDbEntity\n" : "";
  std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + std::string(later ? "AC1015" : "AC1009") +
                     "\n9\n$ATTMODE\n70\n" + std::to_string(attmode) + "\n0\nENDSEC\n";
  text += "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n" + entity + (later ? "100\nAcDbBlockBegin\n" : "") +
          "2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n0\nENDBLK\n8\n0\n" + entity +
          (later ? "100\nAcDbBlockEnd\n" : "") + "0\nENDSEC\n";
  Groups g = {{0, "LINE"}, {8, "0"}, {62, "7"}};
  if (later) g.insert(g.end(), {{100, "AcDbEntity"}, {100, "AcDbLine"}});
  addPoint(&g, 10, 0, 0);
  addPoint(&g, 11, 100, 100);
  g.insert(g.end(), {{0, "INSERT"}, {8, "0"}});
  if (later) g.insert(g.end(), {{100, "AcDbEntity"}, {100, "AcDbBlockReference"}});
  g.insert(g.end(), {{66, "1"}, {2, "B"}});
  addPoint(&g, 10, 0, 0);
  for (const Groups& a : {attrib(later, "SHOWN", 1, 0, 20), attrib(later, "HIDDEN", 2, 1, 60)})
    g.insert(g.end(), a.begin(), a.end());
  g.insert(g.end(), {{0, "SEQEND"}, {8, "0"}});
  if (later) g.push_back({100, "AcDbEntity"});
  return text + "0\nSECTION\n2\nENTITIES\n" + groupsText(g) + "0\nENDSEC\n0\nEOF\n";
}

TEST(AttributeVisibility, AttmodeChoosesTheAttributesShown) {
  struct Case {
    int attmode;
    std::set<int32_t> drawn;  // the colours that draw strokes
  };
  const Case cases[] = {{0, {7}}, {1, {1, 7}}, {2, {1, 2, 7}}};
  for (const bool later : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(later ? "R2000" : "R12") + ", ATTMODE " + std::to_string(c.attmode));
      TempFolder folder;
      HctSession session;
      ColourSegmentDevice device;
      ASSERT_TRUE(drawDxfText(session, folder, "attributes.dxf", drawingOf(later, c.attmode), device));
      std::set<int32_t> drawn;
      for (const ColouredSegment& s : device.segments) drawn.insert(s.colour);
      EXPECT_EQ(drawn, c.drawn);
    }
  }
}

}  // namespace
