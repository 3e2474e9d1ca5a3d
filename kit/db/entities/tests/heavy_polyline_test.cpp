// The heavy polylines and their vertices: the 2D vertex and the face record in every file
// form, the polylines' and meshes' own records, the kinds read from flags and curve types, the
// list with its sequence end (made on close, passed property changes), and the audits of
// vertex counts, vertices against their owner, curve types and polyface face records.
#include <algorithm>
#include <vector>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/ray.h"
#include "kit/db/entities/sequence_end.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {


// Builds heavy polylines, meshes and their vertices, then checks them in two main ways. Some tests
// send an entity through a DWG or DXF round trip and compare the copy with what was assigned.
// Others fill a polyline's entity list, close, copy, transform or audit the owner, and compare the
// list, the stored values and the logged lines. The helpers here make a filled vertex, look up a
// recorded group, replace a list outright and read a list back as ids.
class HeavyPolylineTest : public EntityTest {
 protected:
  // The vertex comes back filled but in no list; a test that needs an owner appends it itself.
  // Tangent and identifier are left as made, so a test that wants them assigns them afterwards.
  QvDb2dVertexPtr vertex2d(const QvGePoint3d& position, double start, double end, double bulge, std::uint8_t flags) {
    QvDb2dVertexPtr made = make<QvDb2dVertex>();
    made->assignPosition(position);
    made->assignWidths(start, end);
    made->assignBulge(bulge);
    made->assignFlags(flags);
    return made;
  }
  // The value of code among items (0 when left out).
  static double valueOf(const std::vector<RecordedItem>& items, int code) {
    const RecordedItem* item = itemOf(items, code);
    // A non-zero real wins, else the integer is widened, so a group 70 holding integer 64 answers
    // 64.0. A group left out and a group holding zero both answer 0, so a test that cares about
    // presence has to use ownCodes or itemOf instead.
    return item == nullptr ? 0.0 : item->real != 0.0 ? item->real : double(item->integer);
  }
  static std::vector<RecordedItem> withoutCodes(std::vector<RecordedItem> items, std::vector<int> codes) {
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const RecordedItem& item) {
                                 return std::find(codes.begin(), codes.end(), item.code) != codes.end();
                               }),
                items.end());
    return items;
  }
  // Makes named (and the sequence end) the polyline's entity list, as an undo gives a list back.
  static void listEntities(QvDb3dPolyline& polyline, const std::vector<QvDbObjectId>& named) {
    // The order written is the one readUndoData takes: the count, that many ids, then the sequence
    // end, which the count leaves out. Three named ids give 3, id, id, id, end. Writing the list
    // this way gets round appendVertexEntity, so a test can name foreign or repeated entities that
    // the polyline does not own.
    KindedCopyFiler list(kQvCopyFiler, kR2000);
    list.writeInt32(std::int32_t(named.size()));
    for (QvDbObjectId id : named) list.writeSoftPointer(id);
    list.writeSoftPointer(polyline.sequenceEndId());
    // Rewinds to the start; without it the read below would begin behind the last pointer written.
    list.seek(0, 0);
    polyline.heavyImpl()->vertices.readUndoData(&list);
  }
  // Walks the iterator to its end, so it is used up afterwards and a second listing needs a new
  // one. It takes ids without opening the entities.
  std::vector<QvDbObjectId> listed(const QvDbObjectIteratorPtr& iterator) {
    std::vector<QvDbObjectId> ids;
    for (; !iterator->done(); iterator->step()) ids.push_back(iterator->objectId());
    return ids;
  }
};

TEST_F(HeavyPolylineTest, A2dVertexKeepsItsDataInEveryForm) {
  // The values differ from one another, so two fields swapped in a record would show up. Flags 1 |
  // 2 are read back as 3.
  const QvDb2dVertexPtr source = vertex2d({1, -2, 0.5}, 2.5, 0.75, -0.4, 1 | 2);
  source->assignTangent(0.3);
  source->assignIdentifier(7);
  struct Form {
    const char* name;
    QvDb2dVertexPtr copy;
    bool identifier;
  };
  // Identifier 7 is expected back from the two 2010 forms only; the older ones have to answer 0.
  // For R12 both the writing and the reading call are told the form, since the two sides must
  // agree on it.
  const Form forms[] = {{"R14", dwgCopy(*source, kR14), false},
                        {"R2000", dwgCopy(*source, kR2000), false},
                        {"2010", dwgCopy(*source, kR2010), true},
                        {"DXF 2010", dxfRead<QvDb2dVertex>(dxfItems(*source, kR2010), false, kR2010), true},
                        {"DXF R2000", dxfRead<QvDb2dVertex>(dxfItems(*source)), false},
                        {"R12", dxfRead<QvDb2dVertex>(dxfItems(*source, kR12Dxf, true), true, kR12Dxf), false}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    expectNear(form.copy->position(), {1, -2, 0.5});
    EXPECT_DOUBLE_EQ(form.copy->startWidth(), 2.5);
    EXPECT_DOUBLE_EQ(form.copy->endWidth(), 0.75);
    EXPECT_DOUBLE_EQ(form.copy->bulge(), -0.4);
    // The tangent is allowed a small rounding difference, unlike the widths and the bulge, which
    // have to come back exact.
    EXPECT_NEAR(form.copy->tangent(), 0.3, 1e-12);
    EXPECT_EQ(form.copy->flags(), 3);
    EXPECT_EQ(form.copy->identifier(), form.identifier ? 7 : 0);
  }
  // DXF: the vertex groups after the markers, defaults left out.
  EXPECT_EQ(ownCodes(dxfItems(*source, kR2010)), (std::vector<int>{10, 40, 41, 42, 91, 70, 50}));
  // With widths, bulge, flags, tangent and identifier at zero, just the position is written, so a
  // reader has to supply the rest itself.
  EXPECT_EQ(ownCodes(dxfItems(*vertex2d({1, 2, 0}, 0, 0, 0, 0))), (std::vector<int>{10}));
  // Groups not read stand for the owner's default widths (negative until resolved).
  const QvDb2dVertexPtr bare = dxfRead<QvDb2dVertex>(dxfItems(*vertex2d({1, 2, 0}, 0, 0, 0, 0)));
  EXPECT_LT(bare->startWidth(), 0.0);
  EXPECT_LT(bare->endWidth(), 0.0);
}

TEST_F(HeavyPolylineTest, VertexAndCurveKindsComeFromFlagsAndCurveType) {
  struct VertexCase {
    std::uint8_t flags;
    int kind;
  };
  // The bits have a rank: 16 decides before 8, and 8 before 1. So 16 | 8 | 1 gives kind 1, 8 | 1
  // gives kind 2, and 1 alone gives kind 3. Bit 2 has no say, so 2 alone is kind 0, as no flags
  // are.
  for (const VertexCase& c : {VertexCase{0, 0}, VertexCase{1, 3}, VertexCase{8, 2}, VertexCase{8 | 1, 2},
                              VertexCase{16, 1}, VertexCase{16 | 8 | 1, 1}, VertexCase{2, 0}})
    EXPECT_EQ(vertex2d({}, 0, 0, 0, c.flags)->vertexKind(), c.kind) << int(c.flags);

  const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
  struct KindCase {
    int assigned;
    int kind;
    std::uint16_t flags;
    std::int16_t curveType;
  };
  // Closing first puts bit 1 into the flags, and it has to survive each change of curve kind
  // below.
  polyline->markClosed();
  // The cases share one polyline, so each starts from what the last one left. Kind 3 gives bit 4
  // with type 6, kind 2 gives bit 4 with type 5, and kind 1 trades bit 4 for bit 2. An unknown 7
  // is taken as kind 1. Kind 0 clears both bits while the curve type still reads 5.
  for (const KindCase& c : {KindCase{3, 3, 1 | 4, 6}, KindCase{2, 2, 1 | 4, 5}, KindCase{1, 1, 1 | 2, 5},
                            KindCase{7, 1, 1 | 2, 5}, KindCase{0, 0, 1, 5}}) {
    polyline->assignCurveKind(c.assigned);
    EXPECT_EQ(polyline->curveKind(), c.kind) << c.assigned;
    EXPECT_EQ(polyline->flags(), c.flags) << c.assigned;
    EXPECT_EQ(polyline->curveType(), c.curveType) << c.assigned;
  }

  // The 3D polyline numbers its spline kinds apart and files the curve type as a byte.
  struct ThreeDCase {
    std::uint16_t flags;
    std::int16_t curveType;
    int kind;
    std::uint16_t flagsRead;
  };
  // A spline kind needs both bit 4 and a type of 5 or 6: type 6 gives kind 2, type 5 gives kind 1.
  // After a DWG round trip bit 4 follows the type instead of the stored flags: flags 4 with type 8
  // come back as 0, and flags 1 with type 6 come back as 5. Bit 128 does not come back.
  for (const ThreeDCase& c : {ThreeDCase{1 | 4, 6, 2, 1 | 4}, ThreeDCase{4, 5, 1, 4}, ThreeDCase{4, 8, 0, 0},
                              ThreeDCase{1, 6, 0, 1 | 4}, ThreeDCase{1 | 128, 0, 0, 1}}) {
    const QvDb3dPolylinePtr three = make<QvDb3dPolyline>();
    three->assignFlags(c.flags);
    three->assignCurveType(c.curveType);
    EXPECT_EQ(three->curveKind(), c.kind);
    const QvDb3dPolylinePtr copy = dwgCopy(*three, kR2000);
    EXPECT_EQ(copy->flags(), c.flagsRead) << c.flags << " " << c.curveType;
    // DXF writes the stored flags as they are plus 8, so 129 goes out as 137 and 4 as 12, although
    // the DWG copy above drops or adds bits.
    EXPECT_EQ(valueOf(dxfItems(*three), 70), double(c.flags | 8)) << "70 always carries 8";
  }
}

TEST_F(HeavyPolylineTest, The2dPolylineKeepsItsRecordInEveryForm) {
  const QvDb2dPolylinePtr source = make<QvDb2dPolyline>();
  // Kind 2 stands for bit 4 and curve type 5; with the closed bit the copies must answer flags 1 |
  // 4.
  source->assignCurveKind(2);
  source->markClosed();
  source->assignDefaultWidths(1.5, 2);
  source->assignThickness(0.25);
  source->assignElevation(-3);
  // This vector is not of unit length. It is normalized, so the copies must answer z = 1 /
  // sqrt(2), about 0.7071, and not 1.
  source->assignNormal({0, 1, 1});
  const std::vector<QvDb2dPolylinePtr> copies = {
      dwgCopy(*source, kR14), dwgCopy(*source, kR2010), dxfRead<QvDb2dPolyline>(dxfItems(*source)),
      dxfRead<QvDb2dPolyline>(dxfItems(*source, kR12Dxf, true), true, kR12Dxf)};
  for (const QvDb2dPolylinePtr& copy : copies) {
    EXPECT_EQ(copy->flags(), 1 | 4);
    EXPECT_EQ(copy->curveType(), 5);
    EXPECT_DOUBLE_EQ(copy->defaultStartWidth(), 1.5);
    EXPECT_DOUBLE_EQ(copy->defaultEndWidth(), 2);
    EXPECT_DOUBLE_EQ(copy->thickness(), 0.25);
    EXPECT_DOUBLE_EQ(copy->elevation(), -3);
    EXPECT_NEAR(copy->normal().z, std::sqrt(0.5), 1e-12);
  }
  const std::vector<RecordedItem> items = dxfItems(*source);
  // The order counts here as well as the set of groups: the curve type in 75 comes last, behind
  // the normal in 210.
  EXPECT_EQ(ownCodes(items), (std::vector<int>{66, 10, 39, 70, 40, 41, 210, 75}));
  // The elevation has no group of its own; it travels as the z of the point in 10, whose x and y
  // stay 0.
  expectNear(pointOf(items, 10), {0, 0, -3});
  // An untouched polyline writes neither flags nor widths, thickness, normal or curve type,
  // because they are at their defaults.
  EXPECT_EQ(ownCodes(dxfItems(*make<QvDb2dPolyline>())), (std::vector<int>{66, 10}));
  // A vector this short gives no usable direction, so it is refused by throwing code 5.
  EXPECT_EQ(qvCodeThrownBy([&] { source->assignNormal({0, 0, 1e-11}); }), 5u);

  // R12: the elevation from 30, else from 38.
  struct ElevationCase {
    std::vector<std::pair<int, double>> groups;
    double elevation;
  };
  // The order of the groups does not matter: 30 wins with its 2 whether 38 comes after it or
  // before it. A point given by 10 and 20 alone leaves the elevation at 0.
  for (const ElevationCase& c : {ElevationCase{{{38, 5}}, 5}, ElevationCase{{{30, 2}, {38, 5}}, 2},
                                 ElevationCase{{{38, 5}, {30, 2}}, 2}, ElevationCase{{{10, 4}, {20, 4}}, 0}})
    EXPECT_DOUBLE_EQ(dxfRead<QvDb2dPolyline>(r12Items(c.groups), true, kR12Dxf)->elevation(), c.elevation);
}

TEST_F(HeavyPolylineTest, MeshesAndFaceRecordsKeepTheirRecordsInEveryForm) {
  const QvDbPolygonMeshPtr mesh = make<QvDbPolygonMesh>();
  EXPECT_EQ(mesh->flags(), 16);
  // This replaces the flags as a whole, so the 16 a new mesh starts with is gone from the stored
  // value.
  mesh->assignFlags(1 | 32);
  mesh->assignSurfaceType(6);
  mesh->assignRowCount(3);
  mesh->assignColumnCount(4);
  mesh->assignDensities(6, 8);
  for (const QvDbPolygonMeshPtr& copy :
       {dwgCopy(*mesh, kR2000), dwgCopy(*mesh, kR2010), dxfRead<QvDbPolygonMesh>(dxfItems(*mesh)),
        dxfRead<QvDbPolygonMesh>(dxfItems(*mesh, kR12Dxf, true), true, kR12Dxf)}) {
    // Bit 16 is masked off because the source no longer stores it while a written record may carry
    // it, so a copy can answer either way.
    EXPECT_EQ(copy->flags() & ~16, 1 | 32);
    EXPECT_EQ(copy->surfaceType(), 6);
    EXPECT_EQ(copy->rowCount(), 3);
    EXPECT_EQ(copy->columnCount(), 4);
    EXPECT_EQ(copy->rowDensity(), 6);
    EXPECT_EQ(copy->columnDensity(), 8);
  }
  // The writer adds the mesh bit itself: stored 33 goes out as 1 + 16 + 32 = 49.
  EXPECT_EQ(valueOf(dxfItems(*mesh), 70), 1 | 16 | 32) << "written with 16 though not stored";

  const QvDbPolyFaceMeshPtr faces = make<QvDbPolyFaceMesh>();
  // The vertices go in before the face, since a mesh that already holds faces refuses further
  // vertices. Appending keeps the two counts, and the copies below must answer them as 2 and 1.
  faces->appendVertex(make<QvDbPolyFaceMeshVertex>().get());
  faces->appendVertex(make<QvDbPolyFaceMeshVertex>().get());
  faces->appendFaceRecord(make<QvDbFaceRecord>().get());
  for (const QvDbPolyFaceMeshPtr& copy :
       {dwgCopy(*faces, kR2000), dxfRead<QvDbPolyFaceMesh>(dxfItems(*faces)),
        dxfRead<QvDbPolyFaceMesh>(dxfItems(*faces, kR12Dxf, true), true, kR12Dxf)}) {
    EXPECT_EQ(copy->numVertices(), 2);
    EXPECT_EQ(copy->numFaces(), 1);
  }
  EXPECT_EQ(ownCodes(dxfItems(*faces)), (std::vector<int>{66, 10, 70, 71, 72}));
  // The mesh was given no flags, so the 64 that marks a polyface mesh in group 70 does not depend
  // on a caller setting it.
  EXPECT_EQ(valueOf(dxfItems(*faces), 70), 64);
  // The surface type, read from 75, is written back outside the R12 form only.
  std::vector<RecordedItem> typedItems = dxfItems(*faces);
  // The group is added by hand at the end of the record, because a mesh with no surface type
  // leaves 75 out, as the codes above show.
  typedItems.push_back({.code = 75, .integer = 6});
  const QvDbPolyFaceMeshPtr typed = dxfRead<QvDbPolyFaceMesh>(typedItems);
  EXPECT_EQ(ownCodes(dxfItems(*typed)), (std::vector<int>{66, 10, 70, 71, 72, 75}));
  EXPECT_EQ(valueOf(dxfItems(*typed), 75), 6);
  EXPECT_EQ(itemOf(dxfItems(*typed, kR12Dxf, true), 75), nullptr);
  // A new polyface vertex carries both marks from the start: 128 + 64 = 192.
  EXPECT_EQ(make<QvDbPolyFaceMeshVertex>()->flags(), 192);

  // Negative indices mark invisible edges; 74 is left out at 0, the others always written.
  struct FaceCase {
    std::array<std::int16_t, 4> indices;
    int invisibleAt;  // -1: none
    std::vector<int> codes;
  };
  // The first face has no fourth vertex, so 74 is missing from its codes. In the second, hiding
  // edge 1 turns {1, 2, 3, 4} into {1, -2, 3, 4}. The third already has a hidden edge and gets
  // another, so {1, -2, 3, 3} becomes {1, -2, 3, -3}.
  const FaceCase cases[] = {{{1, 2, 3, 0}, -1, {10, 70, 71, 72, 73}},
                            {{1, 2, 3, 4}, 1, {10, 70, 71, 72, 73, 74}},
                            {{1, -2, 3, 3}, 3, {10, 70, 71, 72, 73, 74}}};
  for (const FaceCase& c : cases) {
    const QvDbFaceRecordPtr face = make<QvDbFaceRecord>();
    for (int i = 0; i < 4; ++i) face->setVertexAt(i, c.indices[std::size_t(i)]);
    std::array<std::int16_t, 4> expected = c.indices;
    if (c.invisibleAt >= 0) {
      face->makeEdgeInvisibleAt(c.invisibleAt);
      // Taking the absolute value first keeps an index that is already negative from turning
      // positive again: hiding an edge is not a toggle.
      expected[std::size_t(c.invisibleAt)] = std::int16_t(-std::abs(expected[std::size_t(c.invisibleAt)]));
    }
    EXPECT_EQ(ownCodes(dxfItems(*face)), c.codes);
    for (const QvDbFaceRecordPtr& copy :
         {dwgCopy(*face, kR2000), dwgCopy(*face, kR2010), dxfRead<QvDbFaceRecord>(dxfItems(*face)),
          dxfRead<QvDbFaceRecord>(dxfItems(*face, kR12Dxf, true), true, kR12Dxf)})
      for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->vertexAt(i), expected[std::size_t(i)]) << i;
  }
  // The places run from 0 to 3, so 4 is the first one out of range and throws code 28.
  EXPECT_EQ(qvCodeThrownBy([&] { make<QvDbFaceRecord>()->vertexAt(4); }), 28u);
}

// What may come before a record's own part: a 3D polyline's record may open at its own marker
// (the entity's part left out), a face record's own marker may follow the vertex's.
TEST_F(HeavyPolylineTest, TheirDxfRecordsTakeWhatMayComeBeforeTheirOwnPart) {
  // Cuts off whatever stands before the named subclass marker and keeps the marker itself. If the
  // marker is not found the result is empty, not the whole record.
  const auto fromMarker = [](std::vector<RecordedItem> items, const char16_t* marker) {
    const auto at = std::find_if(items.begin(), items.end(), [&](const RecordedItem& item) {
      return item.code == 100 && item.text == QvString(marker);
    });
    items.erase(items.begin(), at);
    return items;
  };
  const QvDb3dPolylinePtr three = make<QvDb3dPolyline>();
  three->assignFlags(1 | 4);
  const std::vector<RecordedItem> whole = dxfItems(*three);
  const std::vector<RecordedItem> ownPart = fromMarker(whole, u"AcDb3dPolyline");
  ASSERT_LT(ownPart.size(), whole.size());
  // Both records have to read the same: 1 | 4 was assigned, and the 8 that the writer adds to 70
  // stays in the flags read, giving 13. Bit 4 is kept here although no curve type was assigned.
  for (const std::vector<RecordedItem>* items : {&whole, &ownPart})
    EXPECT_EQ(dxfRead<QvDb3dPolyline>(*items)->flags(), 1 | 4 | 8) << items->size() << " (70 carries 8)";

  const QvDbFaceRecordPtr face = make<QvDbFaceRecord>();
  // Indices 1 to 4 are all non-zero, so the fourth is written too and each place can be told from
  // the others when read back.
  for (int i = 0; i < 4; ++i) face->setVertexAt(i, std::int16_t(i + 1));
  std::vector<RecordedItem> afterVertex = dxfItems(*face);
  RecordedItem vertexMarker;
  vertexMarker.code = 100;
  vertexMarker.text = QvString(u"AcDbVertex");
  // Puts an additional vertex marker directly in front of the face record's own marker. The reader
  // must pass over it and still find the indices behind it.
  afterVertex.insert(std::find_if(afterVertex.begin(), afterVertex.end(),
                                  [](const RecordedItem& item) {
                                    return item.code == 100 && item.text == QvString(u"AcDbFaceRecord");
                                  }),
                     vertexMarker);
  for (const std::vector<RecordedItem>& items : {dxfItems(*face), afterVertex}) {
    const QvDbFaceRecordPtr copy = dxfRead<QvDbFaceRecord>(items);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->vertexAt(i), i + 1) << items.size() << " " << i;
  }
}

TEST_F(HeavyPolylineTest, TheListClosesWithASequenceEndAndPassesChangesOn) {
  const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
  const QvDbObjectId first = polyline->appendVertexEntity(vertex2d({1, 2, 0}, 0, 0, 0, 0).get());
  const QvDbObjectId second = polyline->appendVertexEntity(vertex2d({3, 4, 0}, 0, 0, 0, 0).get());
  EXPECT_EQ(listed(polyline->iterateVertices()), (std::vector<QvDbObjectId>{first, second}));
  // Appending vertices does not make a sequence end; it is still missing until the close below.
  EXPECT_TRUE(polyline->sequenceEndId().isNull());
  // After the close the polyline has to be opened again through its id, and that is where the new
  // sequence end shows.
  polyline->closeObject();
  QvDbObjectPtr reopened = polyline->objectId().openObject(kQvDbForWrite);
  auto* changed = static_cast<QvDb2dPolyline*>(reopened.get());
  const QvDbObjectId end = changed->sequenceEndId();
  ASSERT_FALSE(end.isNull()) << "made when the changed polyline closed";
  // The sequence end belongs to the polyline as the vertices do, so it is found through the owner
  // and follows its changes.
  EXPECT_EQ(end.openObject(kQvDbForRead)->ownerId(), changed->objectId());
  // Erasing the sequence end directly is refused with code 116, because the list would be left
  // without its end.
  EXPECT_EQ(end.openObject(kQvDbForWrite)->erase(), 116u);

  // A colour set on the owner is passed to both vertices and to the sequence end.
  changed->assignColorIndex(3);
  for (QvDbObjectId id : {first, second, end})
    EXPECT_EQ(QvDbEntityPtr::cast(id.openObject(kQvDbForRead).get())->colorIndex(), 3);
  // With false as the second argument the change stays with the polyline, so the vertex still
  // answers the 3 it was given before.
  changed->assignColorIndex(5, false);
  EXPECT_EQ(QvDbEntityPtr::cast(first.openObject(kQvDbForRead).get())->colorIndex(), 3);

  // Only the polyline's vertex class is taken (the list's audit removes others).
  EXPECT_TRUE(changed->polylineImpl()->takesVertexClass(QvDb2dVertex::staticClass()));
  EXPECT_FALSE(changed->polylineImpl()->takesVertexClass(QvDb3dPolylineVertex::staticClass()));
}

// The links a record writes: each listed vertex's live neighbours, erased ones passed over,
// null at the ends, for a list in the reverse of the order its vertices were made in, and
// again after the list grows.
TEST_F(HeavyPolylineTest, VerticesAnswerTheirLiveNeighboursInTheList) {
  const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
  std::vector<QvDb2dVertexPtr> made;
  for (int i = 0; i < 40; ++i) made.push_back(vertex2d({double(i), 0, 0}, 0, 0, 0, 0));
  std::vector<QvDbObjectId> live;
  for (int i = 0; i < 40; ++i) {
    // Vertices are made 0 to 39 but appended 39 down to 0, so neighbours taken from the order of
    // making would come out the wrong way round.
    const QvDbObjectId id = polyline->appendVertexEntity(made[std::size_t(39 - i)].get());
    // Entries 1, 4, 7 and so on up to 37 are erased, 13 of the 40, which leaves 27 live. Entry 0
    // must then answer entry 2 as its next. The first and the last entry both stay live.
    if (i % 3 == 1) {
      ASSERT_EQ(id.openObject(kQvDbForWrite)->erase(), 0u);
    } else {
      live.push_back(id);
    }
  }
  // Lets go of the vertices, so the questions below are answered from the list and not through
  // pointers the test still holds.
  made.clear();
  QvEntityContainer& list = *qvEntityContainerOf(polyline.get());
  // Walks the live ids from front to back and expects their direct neighbours among the live ones,
  // with a null id before the first and after the last.
  const auto expectNeighbours = [&](const char* when) {
    SCOPED_TRACE(when);
    for (std::size_t i = 0; i < live.size(); ++i) {
      QvDbObjectId previous, next;
      ASSERT_TRUE(list.neighboursOf(live[i], previous, next)) << i;
      EXPECT_EQ(previous, i == 0 ? QvDbObjectId() : live[i - 1]) << i;
      EXPECT_EQ(next, i + 1 == live.size() ? QvDbObjectId() : live[i + 1]) << i;
    }
  };
  expectNeighbours("as made");
  QvDbObjectId previous, next;
  // An id that is not in the list is answered by false, so a caller must look at the result before
  // using the two ids.
  EXPECT_FALSE(list.neighboursOf(polyline->objectId(), previous, next)) << "the owner is not listed";
  // The list has been asked before it grows, so an answer worked out earlier must not be given
  // again: the entry that was last now has to name the new vertex as its next.
  live.push_back(polyline->appendVertexEntity(vertex2d({50, 0, 0}, 0, 0, 0, 0).get()));
  expectNeighbours("after one more");
}

// An entity listed twice answers the neighbours of its first place, whatever was asked before
// it: asked right after the entity that its second place follows, and asked again.
TEST_F(HeavyPolylineTest, AnEntityListedTwiceAnswersTheNeighboursOfItsFirstPlace) {
  const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
  const QvDb2dVertexPtr twice = vertex2d({1, 0, 0}, 0, 0, 0, 0);
  const QvDbObjectId first = polyline->appendVertexEntity(twice.get());
  const QvDbObjectId between = polyline->appendVertexEntity(vertex2d({2, 0, 0}, 0, 0, 0, 0).get());
  QvEntityContainer& list = *qvEntityContainerOf(polyline.get());
  // Appending the same vertex again returns the same id and still adds an entry. The list is now
  // first, between, first, three entries for two entities.
  ASSERT_EQ(list.append(twice.get()), first);
  ASSERT_EQ(list.ids().size(), 3u);
  struct Asked {
    QvDbObjectId id;
    QvDbObjectId previous, next;
  };
  // The entity between the two places has first on both sides. First itself must answer null and
  // between, as at the front; its last place would give between and null. It is asked twice, so
  // that an answer remembered from the question before cannot change the result.
  const Asked asks[] = {{between, first, first}, {first, QvDbObjectId(), between}, {first, QvDbObjectId(), between}};
  for (std::size_t i = 0; i < std::size(asks); ++i) {
    QvDbObjectId previous, next;
    ASSERT_TRUE(list.neighboursOf(asks[i].id, previous, next)) << i;
    EXPECT_EQ(previous, asks[i].previous) << i;
    EXPECT_EQ(next, asks[i].next) << i;
  }
}

// A copy of a polyline owns copies of the vertices, never the source's own: a copy made by
// transformedCopy moves its vertices and leaves the source's where they were.
TEST_F(HeavyPolylineTest, ACopyOwnsCopiesOfTheSourcesVertices) {
  const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
  // The bulge of 0.5 marks this vertex, so the copy can be checked for order and data as well as
  // position.
  const QvDbObjectId first = polyline->appendVertexEntity(vertex2d({1, 2, 0}, 0, 0, 0.5, 0).get());
  const QvDbObjectId erased = polyline->appendVertexEntity(vertex2d({9, 9, 0}, 0, 0, 0, 0).get());
  polyline->appendVertexEntity(vertex2d({3, 4, 0}, 0, 0, 0, 0).get());
  // An erased vertex stands between the two live ones; the copy must skip it and keep the order of
  // the others.
  ASSERT_EQ(erased.openObject(kQvDbForWrite)->erase(), 0u);
  QvSmartPtr<QvDbEntity> made;
  ASSERT_EQ(polyline->transformedCopy(QvGeTransform3d::translation({10, 0, 0}), made), 0u);
  const auto copy = QvDb2dPolylinePtr::cast(made.get());
  ASSERT_FALSE(copy.isNull());
  std::vector<QvGePoint3d> positions;
  std::vector<const QvDbObject*> vertices;
  for (QvDbObjectIteratorPtr it = copy->iterateVertices(); !it->done(); it->step()) {
    QvDbObjectPtr vertex = it->entity(kQvDbForRead);
    ASSERT_NE(dynamic_cast<QvDb2dVertex*>(vertex.get()), nullptr);
    positions.push_back(static_cast<QvDb2dVertex*>(vertex.get())->position());
    // Kept just to compare addresses below. The pointers are not followed once the vertex has been
    // let go.
    vertices.push_back(vertex.get());
    // The position has been added by now, so a size of 1 means the first vertex, the one with the
    // bulge.
    EXPECT_DOUBLE_EQ(static_cast<QvDb2dVertex*>(vertex.get())->bulge(), positions.size() == 1 ? 0.5 : 0);
  }
  ASSERT_EQ(positions.size(), 2u) << "live vertices only";
  // The shift of 10 along x takes 1 to 11 and 3 to 13, while the source's first vertex must still
  // stand at 1.
  expectNear(positions[0], {11, 2, 0});
  expectNear(positions[1], {13, 4, 0});
  QvDbObjectPtr original = first.openObject(kQvDbForRead);
  // None of the copy's vertices may be the very object the source owns; equal values alone would
  // not show that.
  EXPECT_EQ(std::find(vertices.begin(), vertices.end(), original.get()), vertices.end());
  expectNear(static_cast<QvDb2dVertex*>(original.get())->position(), {1, 2, 0});
  // Copying into an entity with a list of its own replaces that list.
  copy->assignFrom(copy.get());
  std::size_t count = 0;
  for (QvDbObjectIteratorPtr it = copy->iterateVertices(); !it->done(); it->step()) ++count;
  EXPECT_EQ(count, 2u);
}

// The records after a polyline's in DXF: vertices up to the sequence end, whatever its case; a
// record of another class is left out and reported once; a record not starting with 0 is 69.
TEST_F(HeavyPolylineTest, TheDxfSequenceTakesVerticesUpToTheSequenceEnd) {
  // Makes the opening item of a record: group 0 with the type name as its text.
  auto record = [](const char16_t* type) {
    RecordedItem item;
    item.code = 0;
    item.text = type;
    return item;
  };
  struct Case {
    std::vector<RecordedItem> items;
    std::size_t vertices;
    std::size_t reports;
    QvResultCode thrown;
  };
  // The first sequence ends at once, in lower case. The second passes over the line, reports it
  // once and still takes the vertex after it. The third meets group 8 where a record should start,
  // so code 69 is thrown, but the vertex taken before it stays in the list.
  const Case cases[] = {{{record(u"seqend")}, 0, 0, 0},
                        {{record(u"VERTEX"), record(u"LINE"), record(u"VERTEX"), record(u"SeqEnd")}, 2, 1, 0},
                        {{record(u"VERTEX"), RecordedItem{8}}, 1, 0, 69}};
  for (const Case& c : cases) {
    const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
    MarkerDxfFiler filer;
    filer.items = c.items;
    NamedRecordLoader loader;
    loader.target = database_.get();
    // "VERTEX" a 2D vertex, "LINE" a line, anything else (any case of "SEQEND") a sequence end.
    loader.make = [](const std::string& type) {
      if (type == "VERTEX") return QvDbObjectPtr(QvDb2dVertex::newInstance().get());
      if (type == "LINE") return QvDbObjectPtr(QvDbLine::newInstance().get());
      return QvDbObjectPtr(QvDbSequenceEnd::newInstance().get());
    };
    EntityAuditLog log;
    loader.setAuditRecord(&log);
    filer.setController(&loader);
    // The inner check of the result runs when the read returns; in the case that throws it is
    // skipped and the code thrown is compared instead.
    const QvResultCode thrown = qvCodeThrownBy(
        [&] { EXPECT_EQ(polyline->polylineImpl()->vertices.readDxfSequence(*polyline, &filer), 0u); });
    EXPECT_EQ(thrown, c.thrown);
    EXPECT_EQ(listed(polyline->iterateVertices()).size(), c.vertices);
    EXPECT_EQ(log.lines.size(), c.reports);
    EXPECT_EQ(log.errorsFixedCount(), int(c.reports));
    // A read broken off by an error has not reached its end record, so the sequence end is looked
    // for only when nothing was thrown.
    if (c.thrown == 0) EXPECT_FALSE(polyline->sequenceEndId().isNull());
    for (QvDbObjectId id : listed(polyline->iterateVertices()))
      EXPECT_EQ(id.openObject(kQvDbForRead)->ownerId(), polyline->objectId());
  }
}

TEST_F(HeavyPolylineTest, AuditsCountVerticesCheckThemAgainstTheOwnerAndMendTheCurveType) {
  // Fewer than two vertices: the missing ones are made at the first one's position.
  struct CountCase {
    int vertices;
    std::string report;
  };
  // An empty polyline gets two vertices at the origin. With one vertex at (1, 2, 0) a single one
  // is added at that same place, so both cases end with two.
  for (const CountCase& c : {CountCase{0, "Has only 0 vertices -> 2 vertices added"},
                            CountCase{1, "Has only 1 vertices -> 1 vertices added"}}) {
    const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
    for (int i = 0; i < c.vertices; ++i) polyline->appendVertexEntity(vertex2d({1, 2, 0}, 0, 0, 0, 0).get());
    EntityAuditLog log(true);
    polyline->audit(&log);
    // The line is searched for rather than the whole log compared, because the audit may report
    // other things about this polyline too.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), c.report), log.lines.end()) << c.vertices;
    std::vector<QvDbObjectId> ids = listed(polyline->iterateVertices());
    ASSERT_EQ(ids.size(), 2u);
    const QvDbObjectPtr last = ids.back().openObject(kQvDbForRead);
    expectNear(static_cast<QvDb2dVertex*>(last.get())->position(),
               c.vertices == 1 ? QvGePoint3d(1, 2, 0) : QvGePoint3d(0, 0, 0));
  }

  // A vertex of another colour and a curve type of 7; the sequence end is made.
  const QvDb3dPolylinePtr three = make<QvDb3dPolyline>();
  for (int i = 0; i < 2; ++i) {
    QvDb3dPolylineVertexPtr vertex = make<QvDb3dPolylineVertex>();
    // The polyline's own colour is 256, so the first vertex agrees with it and the second, at 1,
    // does not.
    vertex->assignColorIndex(i == 0 ? 256 : 1);
    three->appendVertexEntity(vertex.get());
  }
  three->assignCurveType(7);
  EntityAuditLog log(true);
  three->audit(&log);
  // The whole log is compared, order included: the sequence end first, then the vertex colour,
  // then the curve type. That makes three found and, as the audit fixes, three fixed.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Entry object SEQEND -> Created", "Color 1 doesn't match to owner -> Set to 256",
                                                  "Curves and smooth surface type (7) -> Set to 0"}));
  EXPECT_EQ(log.errorsFoundCount(), 3);
  EXPECT_EQ(log.errorsFixedCount(), 3);
  EXPECT_EQ(three->curveType(), 0);
  EXPECT_FALSE(three->sequenceEndId().isNull());
}

// A vertex of a kind the polyline does not take, named by its list, is reported (the vertex
// as an audit names it) and, when fixing, goes from the list; the polyline's own stay.
TEST_F(HeavyPolylineTest, AnAuditRemovesAVertexOfAnotherKindFromTheList) {
  // The foreign vertex has a proper owner of its own, a 2D polyline. What makes it wrong in the 3D
  // polyline's list is its class.
  const QvDb2dPolylinePtr other = make<QvDb2dPolyline>();
  const QvDbObjectId foreign = other->appendVertexEntity(vertex2d({1, 2, 0}, 0, 0, 0, 0).get());
  // The name is taken before any audit runs, while the vertex is still as it was made.
  const std::string foreignText = entityNarrow(qvAuditObjectText(foreign.openObject(kQvDbForRead).get()));
  // The pass that only reports comes first, and each pass builds a new polyline, so a list mended
  // in one pass cannot affect the other.
  for (const bool fix : {false, true}) {
    const QvDb3dPolylinePtr polyline = make<QvDb3dPolyline>();
    const QvDbObjectId first = polyline->appendVertexEntity(make<QvDb3dPolylineVertex>().get());
    const QvDbObjectId second = polyline->appendVertexEntity(make<QvDb3dPolylineVertex>().get());
    const std::vector<QvDbObjectId> named{first, foreign, second};
    listEntities(*polyline, named);
    EntityAuditLog log(fix);
    polyline->audit(&log);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Invalid subentity type " + foreignText + " -> Removed"),
              log.lines.end())
        << fix;
    // Without fixing, the finding is logged with the same words but the list keeps its three
    // entries; with fixing the foreign one goes and the other two keep their order.
    const std::vector<QvDbObjectId> kept = fix ? std::vector<QvDbObjectId>{first, second} : named;
    EXPECT_EQ(listed(polyline->iterateVertices()), kept) << fix;
  }
}

// Entities of many classes in the list are each judged by their class: every entity of a
// refused class is reported and goes when fixing, however many classes came before it; the
// vertices stay.
TEST_F(HeavyPolylineTest, AnAuditJudgesEveryEntityOfAListOfManyClasses) {
  // Only the ids are kept. The entities live in the database and are made apart from the polyline,
  // so the list written below is what brings them in.
  const std::vector<QvDbObjectId> foreign = {
      make<QvDbLine>()->objectId(),  make<QvDbCircle>()->objectId(), make<QvDbArc>()->objectId(),
      make<QvDbEllipse>()->objectId(), make<QvDbPoint>()->objectId(), make<QvDbRay>()->objectId(),
      make<QvDbXline>()->objectId(), make<QvDbTrace>()->objectId(), make<QvDbSolid>()->objectId(),
      make<QvDbFace>()->objectId()};
  const QvDb3dPolylinePtr polyline = make<QvDb3dPolyline>();
  const QvDbObjectId first = polyline->appendVertexEntity(make<QvDb3dPolylineVertex>().get());
  const QvDbObjectId second = polyline->appendVertexEntity(make<QvDb3dPolylineVertex>().get());
  // Eight refused classes, a vertex, the ninth and tenth refused ones, the other vertex, and
  // the first class once more (a second line).
  std::vector<QvDbObjectId> named(foreign.begin(), foreign.begin() + 8);
  named.push_back(first);
  named.insert(named.end(), foreign.begin() + 8, foreign.end());
  named.push_back(second);
  // This second line repeats a class that was refused near the start, with other classes in
  // between. It has to be refused again as an entity of its own.
  named.push_back(make<QvDbLine>()->objectId());
  listEntities(*polyline, named);
  EntityAuditLog log(true);
  polyline->audit(&log);
  const auto refusals = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
    return line.starts_with("Invalid subentity type ");
  });
  // The list names 8 + 1 + 2 + 1 + 1 = 13 entities, two of them proper vertices, so 11 refusals
  // are due, one for each of the others.
  EXPECT_EQ(refusals, std::ptrdiff_t(named.size() - 2));
  EXPECT_EQ(listed(polyline->iterateVertices()), (std::vector<QvDbObjectId>{first, second}));
}

// A vertex the list names more than once is reported at each later entry, which goes when
// fixing; the list keeps its first entry and its order.
TEST_F(HeavyPolylineTest, AnAuditRemovesTheLaterEntriesOfAVertexListedAgain) {
  for (const bool fix : {false, true}) {
    const QvDb3dPolylinePtr polyline = make<QvDb3dPolyline>();
    const QvDbObjectId first = polyline->appendVertexEntity(make<QvDb3dPolylineVertex>().get());
    const QvDbObjectId second = polyline->appendVertexEntity(make<QvDb3dPolylineVertex>().get());
    // Five entries name two vertices. The first two entries are the ones to keep, and the three
    // after them are repeats.
    const std::vector<QvDbObjectId> named{first, second, first, second, first};
    listEntities(*polyline, named);
    EntityAuditLog log(fix);
    polyline->audit(&log);
    // Counted by how the line begins, so the test does not depend on how the rest names the
    // vertex.
    const auto repeats = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
      return line.starts_with("Multiple entries of reference");
    });
    EXPECT_EQ(repeats, 3) << fix;
    // Fixing leaves first and second in the order in which they first appeared; without fixing the
    // five entries stay.
    const std::vector<QvDbObjectId> kept = fix ? std::vector<QvDbObjectId>{first, second} : named;
    EXPECT_EQ(listed(polyline->iterateVertices()), kept) << fix;
  }
}

// A polygon mesh whose M by N grid (and, smoothed, whose density grid) disagrees with the
// vertices it holds is reported and kept as it is, fixing or not.
TEST_F(HeavyPolylineTest, APolygonMeshAuditReportsAGridTheVerticesDoNotFill) {
  // Rows times columns is set against the vertices held: 3 x 4 = 12 against 10 is too few, 2 x 2 =
  // 4 against 5 too many, and -2 x 3 = -6 against 6 also too many. A smoothed mesh has its density
  // grid checked too: 3 x 3 = 9 against 8 fit vertices is too few, although its 2 x 2 plain grid
  // is full.
  struct Case {
    const char* name;
    std::int16_t rows, columns, rowDensity, columnDensity;
    int plain, fit;  // vertices of kind 0 and 2
    std::vector<std::string> report;
  } cases[] = {
      {"full grid", 2, 3, 0, 0, 6, 0, {}},
      {"short grid", 3, 4, 0, 0, 10, 0, {"Too few vertices -> Ignored"}},
      {"long grid", 2, 2, 0, 0, 5, 0, {"Too many vertices -> Ignored"}},
      {"negative size", -2, 3, 0, 0, 6, 0, {"Too many vertices -> Ignored"}},
      {"smoothed, full", 2, 2, 3, 3, 4, 9, {}},
      {"smoothed, fit grid short", 2, 2, 3, 3, 4, 8, {"Too few vertices -> Ignored"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbPolygonMeshPtr made = make<QvDbPolygonMesh>();
    QvDbPolygonMesh* mesh = made.get();
    mesh->assignRowCount(c.rows);
    mesh->assignColumnCount(c.columns);
    mesh->assignDensities(c.rowDensity, c.columnDensity);
    // In a mesh with fit vertices the plain ones are appended first with kind 1 and the rest with
    // kind 2; in a mesh without them they have kind 0.
    for (int i = 0; i < c.plain + c.fit; ++i)
      mesh->appendMeshVertex(QvDbPolygonMeshVertex::newInstance().get(), c.fit != 0 ? (i < c.plain ? 1 : 2) : 0);
    // The id is taken before the close, since it is the way back to the mesh once the pointer has
    // been released.
    const QvDbObjectId id = mesh->objectId();
    // Without this the audit would also report a sequence end it had to create, and the log would
    // not equal the expected lines.
    mesh->closeObject();  // makes the sequence end
    made.release();
    made = QvDbPolygonMeshPtr(id.openObject(kQvDbForWrite));
    mesh = made.get();
    // Both passes can use the same mesh because the audit changes nothing in it, so the second
    // must report just what the first did.
    for (const bool fix : {false, true}) {
      EntityAuditLog log(fix);
      mesh->audit(&log);
      EXPECT_EQ(log.lines, c.report);
      EXPECT_EQ(log.errorsFoundCount(), int(c.report.size()));
      // Even when fixing, a wrong grid does not count as fixed: it is found, logged as ignored and
      // left alone.
      EXPECT_EQ(log.errorsFixedCount(), 0);
    }
    EXPECT_EQ(mesh->rowCount(), c.rows);
    EXPECT_EQ(mesh->columnCount(), c.columns);
    EXPECT_EQ(listed(mesh->iterateVertices()).size(), std::size_t(c.plain + c.fit));
  }
}

TEST_F(HeavyPolylineTest, APolyfaceMeshAuditRemovesBadFacesAndLateVerticesAndRecounts) {
  const QvDbPolyFaceMeshPtr mesh = make<QvDbPolyFaceMesh>();
  for (int i = 0; i < 3; ++i) mesh->appendVertex(make<QvDbPolyFaceMeshVertex>().get());
  struct Face {
    std::array<std::int16_t, 4> indices;
    bool kept;
  };
  // With three vertices an index may go up to 3 whatever its sign. The second face names vertex 4
  // and has to go. Negative indices are hidden edges and count by their size, and a face of zeros
  // names no vertex at all, so it stays too.
  const Face faces[] = {{{1, -2, 3, 0}, true}, {{1, 2, 4, 0}, false}, {{-3, 2, 1, 1}, true}, {{0, 0, 0, 0}, true}};
  std::vector<QvDbObjectId> faceIds;
  for (const Face& face : faces) {
    QvDbFaceRecordPtr record = make<QvDbFaceRecord>();
    for (int i = 0; i < 4; ++i) record->setVertexAt(i, face.indices[std::size_t(i)]);
    faceIds.push_back(mesh->appendFaceRecord(record.get()));
  }
  EXPECT_EQ(qvCodeThrownBy([&] { mesh->appendVertex(make<QvDbPolyFaceMeshVertex>().get()); }), 71u);
  // A vertex after the faces, as a file may hold one.
  const QvDbObjectId late = mesh->meshImpl()->vertices.append(make<QvDbPolyFaceMeshVertex>().get());
  EXPECT_EQ(late.openObject(kQvDbForWrite)->erase(), 116u) << "a mesh with faces keeps its vertices";
  EntityAuditLog log(true);
  mesh->audit(&log);
  // Counts the lines that begin with the class name followed by a parenthesis, so a class whose
  // name merely starts the same is not counted, and that end in a removal.
  auto removed = [&](const std::string& kind) {
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
      return line.rfind("Entry object " + kind + "(", 0) == 0 && line.ends_with(" -> Removed");
    });
  };
  EXPECT_EQ(removed("AcDbPolyFaceMeshVertex"), 1);
  EXPECT_EQ(removed("AcDbFaceRecord"), 1);
  // The audit removes the late vertex although erasing it directly was refused with 116 above.
  EXPECT_TRUE(late.isErased());
  for (std::size_t i = 0; i < faceIds.size(); ++i) EXPECT_EQ(faceIds[i].isErased(), !faces[i].kept) << i;
  // The counts follow the removals: four vertices less the late one make 3, and four faces less
  // the bad one make 3.
  EXPECT_EQ(mesh->numVertices(), 3);
  EXPECT_EQ(mesh->numFaces(), 3);
  EXPECT_FALSE(mesh->isErasedState());

  // A mesh without faces goes.
  const QvDbPolyFaceMeshPtr empty = make<QvDbPolyFaceMesh>();
  // One vertex and no face: there is nothing this mesh could show, so the audit erases the mesh
  // itself and says so in its last line.
  empty->appendVertex(make<QvDbPolyFaceMeshVertex>().get());
  const QvDbObjectId emptyId = empty->objectId();
  EntityAuditLog emptyLog(true);
  empty->audit(&emptyLog);
  EXPECT_EQ(emptyLog.lines.back(), "Polyface Mesh has no valid faces -> Removed");
  EXPECT_TRUE(emptyId.isErased());
}

TEST_F(HeavyPolylineTest, TransformsMoveEveryVertexAndKeepThe2dPlaneUniform) {
  const QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
  polyline->assignElevation(2);
  const QvDbObjectId id = polyline->appendVertexEntity(vertex2d({1, 0, 0}, 1, 2, 0.5, 0).get());
  // Scales by 2 in each direction and flips x, so the plane is scaled evenly although the
  // transform mirrors.
  const QvGeTransform3d mirror = QvGeTransform3d::scaling(-2, 2, 2);
  EXPECT_EQ(polyline->applyTransform(mirror), 0u);
  EXPECT_NEAR(polyline->normal().z, 1, 1e-12);
  // The elevation scales with the plane, 2 x 2 = 4, while the normal above keeps pointing along z
  // and stays of unit length.
  EXPECT_DOUBLE_EQ(polyline->elevation(), 4);
  QvDbObjectPtr opened = id.openObject(kQvDbForRead);
  const auto* vertex = static_cast<QvDb2dVertex*>(opened.get());
  // The vertex stands at (1, 0) in a plane of elevation 2, so its world point (1, 0, 2) goes to
  // (-2, 0, 4).
  expectNear(polyline->worldPointOfVertex(*vertex), {-2, 0, 4});
  EXPECT_DOUBLE_EQ(vertex->startWidth(), 2);
  EXPECT_DOUBLE_EQ(vertex->endWidth(), 4);
  // Widths double without a sign, but the bulge keeps its size and changes its sign, since a
  // mirrored arc turns the other way.
  EXPECT_DOUBLE_EQ(vertex->bulge(), -0.5);
  // Stretching y alone would turn arcs into something a bulge cannot describe, so the 2D polyline
  // returns code 137 instead of transforming.
  EXPECT_EQ(polyline->applyTransform(QvGeTransform3d::scaling(1, 2, 1)), 137u);
  opened.release();

  const QvDbPolyFaceMeshPtr mesh = make<QvDbPolyFaceMesh>();
  for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 2, 3)}) {
    QvDbPolyFaceMeshVertexPtr made = make<QvDbPolyFaceMeshVertex>();
    made->assignPosition(point);
    mesh->appendVertex(made.get());
  }
  // The same kind of uneven scaling is accepted by a polyface mesh, which has no arcs or widths to
  // keep. The top vertex goes from z = 3 to 6, and the extents are taken from the moved vertices.
  EXPECT_EQ(mesh->applyTransform(QvGeTransform3d::scaling(1, 1, 2)), 0u);
  QvGeExtents3d extents;
  EXPECT_EQ(mesh->computeExtents(extents), 0u);
  expectNear(extents.maxPoint(), {1, 2, 6});
}

}  // namespace
