// The vertices with a world position and a flags byte (3D polyline and polygon mesh): their
// file forms, the vertex class markers a DXF record may carry, the R12 elevation, the kinds
// read from the flags, and what a lone vertex refuses.
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Builds vertices with a given position and flags, reads them back from each file form, and edits
// recorded DXF items so that a test can hand the reader a record with other markers.
class VertexTest : public EntityTest {
 protected:
  template <class T>
  QvSmartPtr<T> vertex(const QvGePoint3d& position, std::uint8_t flags) {
    QvSmartPtr<T> made = make<T>();
    made->assignPosition(position);
    made->assignFlags(flags);
    return made;
  }
  // Group 100 is the subclass marker, so the item can stand in a recorded list where a written
  // marker stood.
  static RecordedItem marker(const char16_t* name) {
    RecordedItem item;
    item.code = 100;
    item.text = name;
    return item;
  }
  // The names keep the order of the record, so a comparison checks the sequence of the markers as
  // well as their presence.
  static std::vector<std::string> markers(const std::vector<RecordedItem>& items) {
    std::vector<std::string> names;
    for (const RecordedItem& item : items)
      if (item.code == 100) names.push_back(entityNarrow(item.text));
    return names;
  }
  // Every form of source read back as T: DWG of three versions, DXF, R12 DXF (flat when flat).
  template <class T>
  void expectEveryFormKeeps(const T& source, const QvGePoint3d& position, std::uint8_t flags) {
    std::vector<QvSmartPtr<T>> copies = {dwgCopy(source, kR14), dwgCopy(source, kR2000), dwgCopy(source, kR2010),
                                         dxfRead<T>(dxfItems(source)),
                                         dxfRead<T>(dxfItems(source, kR12Dxf, true), true, kR12Dxf)};
    for (const QvSmartPtr<T>& copy : copies) {
      expectNear(copy->position(), position);
      EXPECT_EQ(copy->flags(), flags);
    }
    // The flat form drops z, so it is checked apart from the copies above: {1, -2, 3.5} has to
    // come back as {1, -2, 0}.
    const QvSmartPtr<T> flat = dxfRead<T>(dxfItems(source, kR12FlatDxf, true), true, kR12FlatDxf);
    expectNear(flat->position(), {position.x, position.y, 0.0});
  }
};

TEST_F(VertexTest, BothVertexClassesKeepPositionAndFlagsInEveryForm) {
  // A new vertex already carries the bit of its class, set by the constructor of its
  // implementation: 32 by default, 64 for the mesh vertex.
  EXPECT_EQ(make<QvDb3dPolylineVertex>()->flags(), 32);
  EXPECT_EQ(make<QvDbPolygonMeshVertex>()->flags(), 64);
  expectEveryFormKeeps(*vertex<QvDb3dPolylineVertex>({1, -2, 3.5}, 32 | 16), {1, -2, 3.5}, 48);
  expectEveryFormKeeps(*vertex<QvDbPolygonMeshVertex>({-4, 5, 6}, 64 | 8), {-4, 5, 6}, 72);
  const QvDbPolygonMeshVertexPtr mesh = vertex<QvDbPolygonMeshVertex>({1, 2, 3}, 64);
  const std::vector<RecordedItem> items = dxfItems(*mesh);
  // The second marker comes from QvDbVertex and the third from the runtime class, so a mesh vertex
  // names its own class through the shared writer.
  EXPECT_EQ(markers(items), (std::vector<std::string>{"AcDbEntity", "AcDbVertex", "AcDbPolygonMeshVertex"}));
  EXPECT_EQ(ownCodes(items), (std::vector<int>{10, 70}));
  EXPECT_EQ(markers(dxfItems(*mesh, kR12Dxf)), (std::vector<std::string>{"AcDbEntity"})) << "no markers before R13";
  // Flags 0 are left out.
  EXPECT_EQ(ownCodes(dxfItems(*vertex<QvDb3dPolylineVertex>({1, 2, 3}, 0))), (std::vector<int>{10}));
}

// Files write one vertex class's marker on another's record: any of the four lets the groups in.
TEST_F(VertexTest, AnyVertexMarkerLetsTheGroupsInAndNoneEndsTheRecord) {
  const QvDb3dPolylineVertexPtr source = vertex<QvDb3dPolylineVertex>({7, 8, 9}, 32);
  struct Case {
    const char16_t* classMarker;  // replaces the record's own; null: dropped
    bool keepVertexMarker;
    bool groupsRead;
  };
  // The fourth case also drops "AcDbVertex": the reader skips that part only when it is present,
  // so the class marker alone is enough. "AcDbFaceRecord" is not among the markers looked for, so
  // the reading ends after the entity part, as it does with no class marker.
  const Case cases[] = {{u"AcDb3dPolylineVertex", true, true}, {u"AcDbPolygonMeshVertex", true, true},
                        {u"AcDbPolyFaceMeshVertex", true, true}, {u"AcDb2dVertex", false, true},
                        {u"AcDbFaceRecord", true, false},        {nullptr, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classMarker ? entityNarrow(c.classMarker) : "none");
    std::vector<RecordedItem> items;
    for (const RecordedItem& item : dxfItems(*source)) {
      // Items with another code get an empty name, match neither marker and are copied unchanged.
      const std::string name = item.code == 100 ? entityNarrow(item.text) : "";
      if (name == "AcDbVertex" && !c.keepVertexMarker) continue;
      if (name == "AcDb3dPolylineVertex") {
        if (c.classMarker) items.push_back(marker(c.classMarker));
      } else {
        items.push_back(item);
      }
    }
    const QvDb3dPolylineVertexPtr read = dxfRead<QvDb3dPolylineVertex>(items);
    // A record whose groups are not reached is still read without an error, and the vertex keeps
    // the origin it was made with.
    expectNear(read->position(), c.groupsRead ? QvGePoint3d(7, 8, 9) : QvGePoint3d(0, 0, 0));
  }
}

TEST_F(VertexTest, AnR12ElevationStandsForAMissingZOnly) {
  struct Case {
    std::vector<std::pair<int, double>> groups;
    double z;
  };
  // Group 38 gives z only where 30 is absent: 5 in the first case, while the given 2 wins in the
  // second. The third puts 38 first to show that the order of the groups does not matter. The last
  // expects 0 for an elevation of 1e-12.
  const Case cases[] = {{{{10, 1}, {20, 2}, {38, 5}}, 5},
                        {{{10, 1}, {20, 2}, {30, 2}, {38, 5}}, 2},
                        {{{38, 5}, {30, 2}, {10, 1}, {20, 2}}, 2},
                        {{{10, 1}, {20, 2}, {38, 1e-12}}, 0}};
  for (const Case& c : cases) {
    const QvDbPolygonMeshVertexPtr read = dxfRead<QvDbPolygonMeshVertex>(r12Items(c.groups), true, kR12Dxf);
    expectNear(read->position(), {1, 2, c.z});
  }
}

TEST_F(VertexTest, KindsComeFromTheFitAndControlBits) {
  struct Case {
    std::uint8_t flags;
    int kind;
  };
  // With both bits set (32 + 16 + 8 = 56) the control bit decides, so the kind is 1 and not 2.
  for (const Case& c : {Case{32, 0}, Case{32 | 8, 2}, Case{32 | 16, 1}, Case{32 | 16 | 8, 1}}) {
    const QvDb3dPolylineVertexPtr made = vertex<QvDb3dPolylineVertex>({}, c.flags);
    EXPECT_EQ(made->vertexKind(), c.kind) << int(c.flags);
  }
  const QvDbPolygonMeshVertexPtr mesh = vertex<QvDbPolygonMeshVertex>({}, 64 | 16);
  // Kind 2 takes the control bit out and puts the fit bit in: 80 becomes 72, with the 64 left
  // alone.
  mesh->assignVertexKind(2);
  EXPECT_EQ(mesh->flags(), 64 | 8);
  EXPECT_EQ(qvCodeThrownBy([&] { mesh->assignVertexKind(3); }), 5u);
  EXPECT_EQ(mesh->vertexKind(), 0) << "the bits are cleared before the kind is refused";
  // 72 has lost its 8 and gained nothing, since kind 3 has no bit.
  EXPECT_EQ(mesh->flags(), 64);
  // One coordinate that is not a number is enough for the whole point to be refused.
  EXPECT_EQ(qvCodeThrownBy([&] { mesh->assignPosition({0, std::nan(""), 0}); }), 5u);
}

TEST_F(VertexTest, ALoneVertexMovesButHasNoExtentsAndAMeshVertexStaysPut) {
  const QvDb3dPolylineVertexPtr free = vertex<QvDb3dPolylineVertex>({1, 2, 3}, 32);
  const QvDbPolygonMeshVertexPtr mesh = vertex<QvDbPolygonMeshVertex>({1, 2, 3}, 64);
  // The factors differ and one is negative, a matrix the 2D vertex would refuse; a bare point
  // takes it, and (1, 2, 3) goes to (2, 2, -3).
  const QvGeTransform3d skew = QvGeTransform3d::scaling(2, 1, -1);
  EXPECT_EQ(free->applyTransform(skew), 0u);
  expectNear(free->position(), {2, 2, -3});
  QvGeExtents3d extents;
  EXPECT_EQ(mesh->computeExtents(extents), 35u);
  // The mesh vertex class overrides the erase check and the polyline vertex class does not, so
  // only the first refuses.
  EXPECT_EQ(mesh->erase(), 116u);
  EXPECT_EQ(free->erase(), 0u);
}

}  // namespace
