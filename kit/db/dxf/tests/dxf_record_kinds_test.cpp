// The four record names that stand for several classes: the class comes from the subclass
// marker, else from group 70, and a POLYLINE sets what its VERTEX records default to; the
// record is read again from its start by the class chosen.
#include <cstring>

#include "kit/db/dxf/dxf_record_kinds.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"

namespace {

class DxfRecordKindsTest : public KitRunTime {};

std::string recordItems(std::initializer_list<std::pair<int, const char*>> pairs) { return dxfItems(pairs) + "0\nEOF\n"; }

TEST_F(DxfRecordKindsTest, EachRecordTakesTheClassItsMarkerOrFlagsName) {
  struct Case {
    const char* name;
    int version;
    std::string record;  // the groups after the name and handle
    const char16_t* expected;  // null: no class reads it
  };
  const Case cases[] = {
      {"VERTEX", 23, recordItems({{100, "AcDbEntity"}, {100, "AcDbVertex"}, {100, "AcDbFaceRecord"}, {70, "128"}}), u"AcDbFaceRecord"},
      {"VERTEX", 23, recordItems({{100, "AcDbEntity"}, {70, "192"}}), u"AcDbPolyFaceMeshVertex"},
      {"VERTEX", 23, recordItems({{100, "AcDbEntity"}, {100, "AcDbVertex"}, {100, "AcDb2dVertex"}}), u"AcDb2dVertex"},
      {"VERTEX", 16, recordItems({{8, "0"}, {70, "32"}}), u"AcDb3dPolylineVertex"},
      {"POLYLINE", 23, recordItems({{100, "AcDbEntity"}, {100, "AcDbPolygonMesh"}, {70, "16"}}), u"AcDbPolygonMesh"},
      {"POLYLINE", 16, recordItems({{8, "0"}, {66, "1"}, {70, "64"}}), u"AcDbPolyFaceMesh"},
      {"INSERT", 23, recordItems({{100, "AcDbEntity"}, {100, "AcDbMInsertBlock"}, {2, "B"}}), u"AcDbMInsertBlock"},
      {"INSERT", 23, recordItems({{100, "AcDbEntity"}, {100, "AcDbBlockReference"}, {70, "3"}}), u"AcDbBlockReference"},
      {"INSERT", 16, recordItems({{2, "B"}, {70, "1"}}), u"AcDbMInsertBlock"},
      {"INSERT", 16, recordItems({{2, "B"}, {66, "1"}}), u"AcDbBlockReference"},
      {"DIMENSION", 23, recordItems({{100, "AcDbEntity"}, {100, "AcDbDimension"}, {70, "33"}}), u"AcDbAlignedDimension"},
      {"DIMENSION", 16, recordItems({{8, "0"}}), u"AcDbRotatedDimension"},
      {"DIMENSION", 23, recordItems({{100, "AcDbDimension"}, {70, "7"}}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.record);
    FilerOver<QvDbAsciiDxfFiler> in(c.record, c.version);
    QvDxfRecordKinds kinds;
    const QvDxfRecordKind kind = kinds.classOf(*in.filer, std::u16string(c.name, c.name + std::strlen(c.name)));
    EXPECT_TRUE(kind.shared);
    EXPECT_EQ(kind.className == nullptr ? std::u16string() : std::u16string(kind.className),
              c.expected == nullptr ? std::u16string() : std::u16string(c.expected));
    // The record stays to be read from its start.
    EXPECT_EQ(in.filer->nextGroupCode(), std::stoi(c.record.substr(0, c.record.find('\n'))));
  }
}

TEST_F(DxfRecordKindsTest, APolylineSetsTheClassOfTheVerticesThatFollow) {
  QvDxfRecordKinds kinds;
  FilerOver<QvDbAsciiDxfFiler> polyline(recordItems({{100, "AcDbEntity"}, {70, "8"}}), 23);
  EXPECT_EQ(std::u16string(kinds.classOf(*polyline.filer, u"POLYLINE").className), u"AcDb3dPolyline");
  FilerOver<QvDbAsciiDxfFiler> vertex(recordItems({{100, "AcDbEntity"}, {10, "1"}}), 23);
  EXPECT_EQ(std::u16string(kinds.classOf(*vertex.filer, u"VERTEX").className), u"AcDb3dPolylineVertex");
  FilerOver<QvDbAsciiDxfFiler> line(recordItems({{8, "0"}}), 23);
  EXPECT_FALSE(kinds.classOf(*line.filer, u"LINE").shared);
}

}  // namespace
