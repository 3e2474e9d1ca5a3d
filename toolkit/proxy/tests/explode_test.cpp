#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "toolkit/core/blob.h"
#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/proxy/detail/explode_state.h"
#include "toolkit/proxy/tests/explode_fixture.h"
#include "toolkit/text/style_fonts.h"

namespace {

using Types = std::vector<int>;
constexpr int kProxy = kHctEntProxy, kCircle = kHctEntCircle, kLine = kHctEntLine, kPoly = kHctEntPolyline,
              kVertex = kHctEntVertex, kSeqEnd = kHctEntSeqEnd, kInsert = kHctEntInsert, kBlock = kHctEntBlock,
              kEndBlk = kHctEntEndBlk, kArc = kHctEntArc, kText = kHctEntText;

const std::vector<HctPoint3d> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Which entities a stream explodes into, in list order (the proxy first: nothing is
// deleted by the explode).
TEST(ProxyExplode, RecordsGiveTheirEntitiesInStreamOrder) {
  struct Case {
    const char* name;
    ProxyStreamBuilder stream;
    int32_t flags;
    Types list;
  };
  const Case cases[] = {
      {"circle", ProxyStreamBuilder().circle({1, 2, 0}, 3), 0, {kProxy, kCircle}},
      {"polyline", ProxyStreamBuilder().points(6, kSquare), 0,
       {kProxy, kPoly, kVertex, kVertex, kVertex, kVertex, kSeqEnd}},
      {"polyline as lines", ProxyStreamBuilder().points(6, kSquare), kHctExplodeLines, {kProxy, kLine, kLine, kLine}},
      {"polyline with normal as lines", ProxyStreamBuilder().points(32, kSquare).circle({0, 0, 0}, 1),
       kHctExplodeLines, {kProxy, kLine, kLine, kLine, kCircle}},
      {"empty polyline", ProxyStreamBuilder().points(6, {}), 0, {kProxy, kPoly, kSeqEnd}},
      {"attribute records make nothing",
       ProxyStreamBuilder().value(14, 3).value(19, 7).value(20, 1).empty(28).empty(31).value(99, 0), 0, {kProxy}},
      {"two texts", ProxyStreamBuilder().text({0, 0, 0}, "A").text({0, 5, 0}, "B"), 0, {kProxy, kText, kText}},
      {"ray and construction line",
       ProxyStreamBuilder().ray(13, {0, 0, 0}, {1, 1, 0}).ray(12, {0, 0, 0}, {1, 0, 0}), 0,
       {kProxy, kHctEntRay, kHctEntXLine}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExplodeFixture f(c.stream.bytes());
    ASSERT_EQ(f.explode(c.flags), 1);
    EXPECT_EQ(ExplodeFixture::typesOf(f.entities()), c.list);
  }
}

TEST(ProxyExplode, BlockModeMakesANamedBlockAndAnInsertWhereTheProxyStands) {
  for (bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "paper space" : "model space");
    ExplodeFixture f(ProxyStreamBuilder().circle({1, 2, 0}, 3).bytes(), paper);
    f.drawing()->nextHandle = hctHandleFromU32(0x2F1);
    ASSERT_EQ(f.explode(5), 1);
    const auto list = f.entities();
    ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kInsert}));
    const HctInsertData& insert = list[1].data->insert;
    EXPECT_EQ(insert.insertion.x, 0.0);
    EXPECT_EQ(insert.xScale, 1.0);
    EXPECT_EQ((list[1].header.flags & kHctEntFlagPaperSpace) != 0, paper);
    std::string name;
    const auto block = f.blockOfInsert(&name);
    EXPECT_EQ(name, "PROXY_2F1");
    ASSERT_EQ(ExplodeFixture::typesOf(block), (Types{kBlock, kCircle, kEndBlk}));
    EXPECT_STREQ(block[0].data->block.name, "PROXY_2F1");
    EXPECT_EQ(block[1].data->circle.radius, 3.0);
    EXPECT_EQ(block[1].header.flags & kHctEntFlagPaperSpace, 0);
  }
}

TEST(ProxyExplode, PolylineAndPolygonFlags) {
  ExplodeFixture f(ProxyStreamBuilder().points(6, kSquare).points(7, kSquare).bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(list.size(), 13u);
  EXPECT_EQ(list[1].data->polyline.flags, 8);
  EXPECT_EQ(list[2].data->vertex.flags, 32);
  EXPECT_EQ(list[4].data->vertex.position.x, 1.0);
  EXPECT_EQ(list[4].data->vertex.position.y, 1.0);
  EXPECT_EQ(list[7].data->polyline.flags, 9);
}

TEST(ProxyExplode, ArcsThroughThreePointsRunCounterClockwiseFromZeroToPi) {
  for (bool reversed : {false, true}) {
    HctPoint3d a{1, 0, 0}, b{0, 1, 0}, c{-1, 0, 0};
    if (reversed) std::swap(a, c);
    ExplodeFixture f(ProxyStreamBuilder().arc3p(a, b, c).bytes());
    ASSERT_EQ(f.explode(0), 1);
    const auto list = f.entities();
    ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kArc}));
    const HctArcData& arc = list[1].data->arc;
    EXPECT_NEAR(arc.startAngle, 0.0, 1e-12);
    EXPECT_NEAR(arc.endAngle, std::numbers::pi, 1e-12);
    EXPECT_NEAR(arc.radius, 1.0, 1e-12);
    // Reversed, the plane's normal is -Z and the angles are those of its own system.
    EXPECT_EQ(list[1].header.flags & kHctEntFlagExtruded, reversed ? kHctEntFlagExtruded : 0);
    EXPECT_EQ(list[1].header.extrusion.z, reversed ? -1.0 : 1.0);
  }
}

TEST(ProxyExplode, LinetypeLayerAndColourRecordsSetTheTemplate) {
  ExplodeFixture f(ProxyStreamBuilder()
                       .value(18, -1).circle({0, 0, 0}, 1)
                       .value(18, -2).value(16, -1).value(14, 5).circle({0, 0, 0}, 2)
                       .value(18, 999).value(16, 999).circle({0, 0, 0}, 3)
                       .bytes());
  HctHandle byLayer{}, byBlock{};
  ASSERT_TRUE(hctFindLinetypeByName(f.drawing(), "BYLAYER", &byLayer));
  ASSERT_TRUE(hctFindLinetypeByName(f.drawing(), "BYBLOCK", &byBlock));
  HctLayerRecord first;
  ASSERT_EQ(hctLayerAtIndex(f.drawing(), 0, &first), 1);
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1].header.linetype, byLayer);
  EXPECT_EQ(list[2].header.linetype, byBlock);
  EXPECT_EQ(list[2].header.layer, first.handle);
  EXPECT_EQ(list[2].header.colour, 5);
  // Past the table's end: the last linetype; a layer index outside the table changes nothing.
  HctLinetypeRecord last;
  hctRewindLinetypes(f.drawing());
  while (hctNextLinetype(f.drawing(), &last)) {
  }
  EXPECT_EQ(list[3].header.linetype, last.handle);
  EXPECT_EQ(list[3].header.layer, first.handle);
  EXPECT_EQ(hctLayerAtIndex(f.drawing(), -1, &first), -1);
  EXPECT_EQ(hctLayerAtIndex(f.drawing(), 1, &first), -1);
}

// A colour word sets the template's colour by its method byte; a word of another method,
// or an index word past by layer (256), keeps it.
TEST(ProxyExplode, ColourWordsSetTheTemplatesColour) {
  const auto word = [](uint32_t w) { return static_cast<int32_t>(w); };
  ExplodeFixture f(ProxyStreamBuilder()
                       .value(22, word(0xC30000A5)).circle({0, 0, 0}, 1)
                       .value(22, word(0xC3010000)).circle({0, 0, 0}, 1)
                       .value(22, word(0xC3008001)).circle({0, 0, 0}, 1)
                       .value(22, word(0xC3000101)).circle({0, 0, 0}, 1)
                       .value(22, word(0xC2FF0000)).circle({0, 0, 0}, 2)
                       .value(22, word(0xC8000000)).circle({0, 0, 0}, 3)
                       .value(22, word(0xC1000000)).circle({0, 0, 0}, 4)
                       .value(22, word(0xC0000000)).circle({0, 0, 0}, 5)
                       .bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(list.size(), 9u);
  std::vector<int16_t> colours;
  for (size_t i = 1; i < list.size(); ++i) colours.push_back(list[i].header.colour);
  EXPECT_EQ(colours, (std::vector<int16_t>{165, 165, 165, 165, 1, 1, kHctColourByBlock, kHctColourByLayer}));
}

// A clip record opens a nested block (with its INSERT clipped by a spatial filter); its
// end brings the enclosing template back.
TEST(ProxyExplode, ColourHoldsIntoNestedClipBlocksAndTheEnclosingTemplateReturns) {
  ProxyStreamBuilder s;
  s.value(14, 3);
  s.begin(27).putPoint({0, 0, 1}).putPoint({0, 0, 0}).putLong(2).putReal(0).putReal(0).putReal(5).putReal(5);
  for (int i = 0; i < 32; ++i) s.putReal(i % 5 == 0 ? 1.0 : 0.0);
  s.putLong(0).putLong(0).putReal(0).putReal(0).putLong(0).end();
  s.circle({0, 0, 0}, 1).value(14, 4).circle({0, 0, 0}, 2).empty(28).circle({0, 0, 0}, 3);
  ExplodeFixture f(s.bytes());
  ASSERT_EQ(f.explode(5), 1);
  const auto outer = f.blockOfInsert();
  ASSERT_EQ(ExplodeFixture::typesOf(outer), (Types{kBlock, kInsert, kCircle, kEndBlk}));
  EXPECT_EQ(outer[2].header.colour, 3);
  EXPECT_EQ(outer[2].data->circle.radius, 3.0);
  HctBlockRecord nested;
  ASSERT_TRUE(hctGetBlockByHandle(f.drawing(), outer[1].data->insert.block, &nested));
  const auto inner = ExplodeFixture::entitiesOf(nested.entities);
  ASSERT_EQ(ExplodeFixture::typesOf(inner), (Types{kBlock, kCircle, kCircle, kEndBlk}));
  EXPECT_EQ(inner[1].header.colour, 3);
  EXPECT_EQ(inner[2].header.colour, 4);
  // The nested INSERT reaches its filter through its extension dictionary.
  HctHandle filter{};
  ASSERT_EQ(hctFindSpatialFilter(f.drawing(), &outer[1].header, &filter), 1);
  auto object = std::make_unique<HctObjectRecord>();
  ASSERT_EQ(hctGetObjectByHandle(f.drawing(), filter, object.get()), 1);
  EXPECT_EQ(object->data.spatialFilter.pointCount, 2);
  EXPECT_EQ(hctBlobSize(object->data.spatialFilter.boundary), 32);
  EXPECT_EQ(object->data.spatialFilter.displayBoundary, 1);
}

TEST(ProxyExplode, MeshWithAndWithoutFaceAttributes) {
  {
    ExplodeFixture f(ProxyStreamBuilder().mesh(2, 3).bytes());
    ASSERT_EQ(f.explode(0), 1);
    const auto list = f.entities();
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[1].data->polyline.flags, 16);
    EXPECT_EQ(list[1].data->polyline.mVertexCount, 2);
    EXPECT_EQ(list[1].data->polyline.nVertexCount, 3);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(list[i].data->vertex.flags, 64);
    EXPECT_EQ(list[8].header.type, kSeqEnd);
  }
  ExplodeFixture f(ProxyStreamBuilder().mesh(2, 3, {1, 2}).bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[1].data->polyline.flags, 64);
  for (int i = 2; i < 8; ++i) EXPECT_EQ(list[i].data->vertex.flags, 192);
  const HctVertexData &a = list[8].data->vertex, &b = list[9].data->vertex;
  EXPECT_EQ(a.flags, 128);
  EXPECT_EQ(std::vector<int16_t>(a.faceIndices, a.faceIndices + 4), (std::vector<int16_t>{1, 2, 5, 4}));
  EXPECT_EQ(std::vector<int16_t>(b.faceIndices, b.faceIndices + 4), (std::vector<int16_t>{2, 3, 6, 5}));
  EXPECT_EQ(list[8].header.colour, 1);
  EXPECT_EQ(list[9].header.colour, 2);
}

// Face records of a shell: 1-based indices, negative where the edge is not a boundary.
std::vector<std::vector<int16_t>> faceRecordsOf(const std::vector<ExplodedEntity>& list) {
  std::vector<std::vector<int16_t>> faces;
  for (const ExplodedEntity& e : list) {
    if (e.header.type != kVertex || e.data->vertex.flags != 128) continue;
    const HctVertexData& v = e.data->vertex;
    faces.emplace_back(v.faceIndices, v.faceIndices + v.faceIndexCount);
  }
  return faces;
}

TEST(ProxyExplode, ShellFacesBecomePolyfaceRecords) {
  ExplodeFixture f(ProxyStreamBuilder().shell(kSquare, {3, 0, 1, 2, 3, 0, 2, 3}).bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  EXPECT_EQ(ExplodeFixture::typesOf(list),
            (Types{kProxy, kPoly, kVertex, kVertex, kVertex, kVertex, kVertex, kVertex, kSeqEnd}));
  EXPECT_EQ(list[1].data->polyline.flags, 64);
  EXPECT_EQ(list[2].data->vertex.flags, 192);
  EXPECT_EQ(faceRecordsOf(list), (std::vector<std::vector<int16_t>>{{1, 2, 3}, {1, 3, 4}}));
  // The edges the stream hides stay hidden: the square's diagonal, seen from both triangles.
  ExplodeFixture hidden(ProxyStreamBuilder().shell(kSquare, {3, 0, 1, 2, 3, 0, 2, 3}, {1, 1, 0, 0, 1, 1}).bytes());
  ASSERT_EQ(hidden.explode(0), 1);
  EXPECT_EQ(faceRecordsOf(hidden.entities()), (std::vector<std::vector<int16_t>>{{1, 2, -3}, {-1, 3, 4}}));
}

// Edges of the pieces: each boundary edge once and visible (unless hidden in the stream),
// each inner edge invisible.
void expectPiecesCover(const std::vector<std::vector<int16_t>>& faces, int triangles) {
  EXPECT_EQ(static_cast<int>(faces.size()), triangles);
  for (const auto& face : faces) EXPECT_EQ(face.size(), 3u);
}

TEST(ProxyExplode, LargeFacesAndHolesAreTriangulatedWithInnerEdgesHidden) {
  std::vector<HctPoint3d> hexagon;
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3;
    hexagon.push_back({std::cos(a), std::sin(a), 0});
  }
  {
    ExplodeFixture f(ProxyStreamBuilder().shell(hexagon, {6, 0, 1, 2, 3, 4, 5}).bytes());
    ASSERT_EQ(f.explode(0), 1);
    const auto faces = faceRecordsOf(f.entities());
    expectPiecesCover(faces, 4);
    int visible = 0, hidden = 0;
    for (const auto& face : faces) {
      for (size_t k = 0; k < 3; ++k) {
        const int from = std::abs(face[k]) - 1, to = std::abs(face[(k + 1) % 3]) - 1;
        const bool boundary = (from + 1) % 6 == to || (to + 1) % 6 == from;
        EXPECT_EQ(face[k] > 0, boundary) << from << "->" << to;
        (face[k] > 0 ? visible : hidden)++;
      }
    }
    EXPECT_EQ(visible, 6);
    EXPECT_EQ(hidden, 6);  // three diagonals, each seen from both sides
  }
  // A square with a square hole: 8 triangles; bridges and diagonals hidden.
  std::vector<HctPoint3d> ring = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                  {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  ExplodeFixture f(ProxyStreamBuilder().shell(ring, {4, 0, 1, 2, 3, -4, 4, 5, 6, 7}).bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto faces = faceRecordsOf(f.entities());
  expectPiecesCover(faces, 8);
  int visible = 0;
  for (const auto& face : faces) {
    for (size_t k = 0; k < 3; ++k) {
      const int from = std::abs(face[k]) - 1, to = std::abs(face[(k + 1) % 3]) - 1;
      const int base = from < 4 ? 0 : 4;
      const bool sameLoop = (from < 4) == (to < 4);
      const bool boundary = sameLoop && ((from - base + 1) % 4 == to - base || (to - base + 1) % 4 == from - base);
      if (face[k] > 0) {
        ++visible;
        EXPECT_TRUE(boundary) << from << "->" << to;
      }
    }
  }
  EXPECT_EQ(visible, 8);
}

// The area a SOLID fills (its corners 1, 2, 4, 3 in its object system, divided by scale),
// and its corners in world coordinates.
double solidArea(const ExplodedEntity& e, double scale = 1.0) {
  const HctPoint3d* c = e.data->trace.corners;
  const HctPoint3d ring[4] = {c[0], c[1], c[3], c[2]};
  double twice = 0;
  for (int i = 0; i < 4; ++i) {
    const HctPoint3d &a = ring[i], &b = ring[(i + 1) % 4];
    twice += (a.x / scale) * (b.y / scale) - (b.x / scale) * (a.y / scale);
  }
  return std::abs(twice) / 2;
}

HctPoint3d worldCorner(const ExplodedEntity& e, int k) {
  const HctPoint3d& p = e.data->trace.corners[k];
  if (!(e.header.flags & kHctEntFlagExtruded)) return p;
  HctMatrix ocs;
  hctArbitraryAxisMatrix(e.header.extrusion, &ocs);
  HctPoint3d out;
  hctTransformPoint3d(p, ocs, &out);
  return out;
}

// Under fill type 1 a polygon or shell becomes the SOLIDs covering exactly its area (holes
// left open); fill type 2 or none keeps the outline.
TEST(ProxyExplode, FilledPolygonsAndShellsBecomeTheSolidsThatFillThem) {
  std::vector<HctPoint3d> hexagon;
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3;
    hexagon.push_back({std::cos(a), std::sin(a), 0});
  }
  const std::vector<HctPoint3d> ring = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                        {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  const std::vector<HctPoint3d> dart = {{0, 0, 0}, {4, 2, 0}, {0, 4, 0}, {1, 2, 0}};  // concave at the last
  std::vector<HctPoint3d> manyCorners;  // more corners than a fill cuts: its outline
  for (int i = 0; i <= kHctMostCutCorners; ++i) {
    const double a = i * 2 * std::numbers::pi / (kHctMostCutCorners + 1);
    manyCorners.push_back({std::cos(a), std::sin(a), 0});
  }
  struct Case {
    const char* name;
    ProxyStreamBuilder stream;
    int solids;
    double area;
    int polylines;  // outlines and polyface meshes
  };
  const Case cases[] = {
      {"triangle", ProxyStreamBuilder().value(20, 1).points(7, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}), 1, 3.0, 0},
      {"square", ProxyStreamBuilder().value(20, 1).points(7, kSquare), 1, 1.0, 0},
      {"concave quadrilateral", ProxyStreamBuilder().value(20, 1).points(7, dart), 1, 6.0, 0},
      {"hexagon", ProxyStreamBuilder().value(20, 1).points(7, hexagon), 4, 3 * std::sqrt(3.0) / 2, 0},
      {"shell of two triangles", ProxyStreamBuilder().value(20, 1).shell(kSquare, {3, 0, 1, 2, 3, 0, 2, 3}), 2, 1.0, 0},
      {"shell face with a hole", ProxyStreamBuilder().value(20, 1).shell(ring, {4, 0, 1, 2, 3, -4, 4, 5, 6, 7}), 8,
       12.0, 0},
      {"fill never", ProxyStreamBuilder().value(20, 2).points(7, kSquare).shell(kSquare, {4, 0, 1, 2, 3}), 0, 0, 2},
      {"no fill record", ProxyStreamBuilder().points(7, kSquare), 0, 0, 1},
      {"too many corners to fill", ProxyStreamBuilder().value(20, 1).points(7, manyCorners), 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExplodeFixture f(c.stream.bytes());
    ASSERT_EQ(f.explode(0), 1);
    const auto list = f.entities();
    int solids = 0, polylines = 0;
    double area = 0;
    for (const ExplodedEntity& e : list) {
      if (e.header.type == kHctEntSolid) {
        ++solids;
        area += solidArea(e);
      }
      polylines += e.header.type == kPoly;
    }
    EXPECT_EQ(solids, c.solids);
    EXPECT_NEAR(area, c.area, 1e-9);
    EXPECT_EQ(polylines, c.polylines);
  }
  // A triangle standing in the x-z plane, moved by a transform: its SOLID lies on its corners.
  ProxyStreamBuilder s;
  s.value(20, 1).begin(29);
  const double m[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (double v : m) s.putReal(v);
  const std::vector<HctPoint3d> upright = {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}};
  s.end().points(7, upright);
  ExplodeFixture f(s.bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kHctEntSolid}));
  const int order[4] = {0, 1, 2, 2};
  for (int k = 0; k < 4; ++k) {
    const HctPoint3d p = worldCorner(list[1], k), q = upright[static_cast<size_t>(order[k])];
    EXPECT_NEAR(p.x, q.x + 10, 1e-9) << k;
    EXPECT_NEAR(p.y, q.y, 1e-9) << k;
    EXPECT_NEAR(p.z, q.z, 1e-9) << k;
  }
}

// The corners of each SOLID, in world coordinates and the SOLID's order 1, 2, 4, 3, lie on
// the given corners within a tolerance relative to their size.
void expectSolidsOn(const std::vector<ExplodedEntity>& list, const std::vector<std::vector<HctPoint3d>>& faces,
                    double size) {
  ASSERT_EQ(list.size(), faces.size() + 1);
  for (size_t i = 0; i < faces.size(); ++i) {
    ASSERT_EQ(list[i + 1].header.type, kHctEntSolid) << i;
    const int order[2][4] = {{0, 1, 2, 2}, {0, 1, 3, 2}};
    for (int k = 0; k < 4; ++k) {
      const HctPoint3d p = worldCorner(list[i + 1], k);
      const HctPoint3d q = faces[i][static_cast<size_t>(order[faces[i].size() - 3][k])];
      EXPECT_NEAR(p.x, q.x, 1e-12 * size) << i << " corner " << k;
      EXPECT_NEAR(p.y, q.y, 1e-12 * size) << i << " corner " << k;
      EXPECT_NEAR(p.z, q.z, 1e-12 * size) << i << " corner " << k;
    }
  }
}

// A filled face is kept wherever and however large it is: its normal is taken on the
// corners' differences, not on the coordinates themselves.
TEST(ProxyExplode, FilledFacesFarOutOrHugeKeepTheirSolids) {
  struct Case {
    const char* name;
    std::vector<HctPoint3d> corners;
    double size;
  };
  const Case cases[] = {
      {"far out", {{1e200, 1e200, 0}, {3e200, 1e200, 0}, {1e200, 4e200, 0}}, 1e200},
      {"far out, standing", {{1e200, 1e200, 1e200}, {3e200, 1e200, 1e200}, {1e200, 1e200, 4e200}}, 1e200},
      {"huge", {{0, 0, 0}, {2e150, 0, 0}, {2e150, 3e150, 0}, {0, 3e150, 0}}, 1e150},
      {"huge, tilted", {{0, 0, 0}, {2e150, 0, 0}, {2e150, 3e150, 3e150}, {0, 3e150, 3e150}}, 1e150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExplodeFixture f(ProxyStreamBuilder().value(20, 1).points(7, c.corners).bytes());
    ASSERT_EQ(f.explode(0), 1);
    expectSolidsOn(f.entities(), {c.corners}, c.size);
  }
  // A concave face of five corners, cut into its three triangles at any scale (a fan from its
  // first corner would cover another area).
  for (double scale : {1.0, 1e150, 1e200}) {
    SCOPED_TRACE(scale);
    std::vector<HctPoint3d> arrow;
    for (const HctPoint3d& p : std::vector<HctPoint3d>{{4, 4, 0}, {2, 1, 0}, {0, 4, 0}, {0, 0, 0}, {4, 0, 0}}) {
      arrow.push_back({p.x * scale, p.y * scale, 0});
    }
    ExplodeFixture f(ProxyStreamBuilder().value(20, 1).points(7, arrow).bytes());
    ASSERT_EQ(f.explode(0), 1);
    const auto list = f.entities();
    ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kHctEntSolid, kHctEntSolid, kHctEntSolid}));
    double area = 0;
    for (size_t i = 1; i < list.size(); ++i) area += solidArea(list[i], scale);
    EXPECT_NEAR(area, 10.0, 1e-9);
  }
}

// A filled quad whose corners are off one plane is filled by its two triangles on the
// diagonal from its first corner, each on the stream's corners; one off by rounding alone
// stays one SOLID.
TEST(ProxyExplode, TwistedFilledQuadsBecomeTwoTriangles) {
  const std::vector<HctPoint3d> twisted = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}};
  const std::vector<std::vector<HctPoint3d>> halves = {{twisted[0], twisted[1], twisted[2]},
                                                       {twisted[0], twisted[2], twisted[3]}};
  const std::vector<HctPoint3d> nearlyFlat = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1e-13}, {0, 2, 0}};
  struct Case {
    const char* name;
    ProxyStreamBuilder stream;
    std::vector<std::vector<HctPoint3d>> solids;
  };
  const Case cases[] = {
      {"polygon", ProxyStreamBuilder().value(20, 1).points(7, twisted), halves},
      {"shell face", ProxyStreamBuilder().value(20, 1).shell(twisted, {4, 0, 1, 2, 3}), halves},
      {"off by rounding", ProxyStreamBuilder().value(20, 1).points(7, nearlyFlat), {nearlyFlat}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExplodeFixture f(c.stream.bytes());
    ASSERT_EQ(f.explode(0), 1);
    expectSolidsOn(f.entities(), c.solids, 2);
  }
}

// The cuts of one explode share one budget of work: faces past it go out as fans, filled
// polygons as outlines, while the faces of up to four corners, never cut, still fill.
TEST(ProxyExplode, CutsPastTheExplodesWorkGoOutAsFansOrOutlines) {
  constexpr int kCorners = kHctMostCutCorners;
  const int fitting = static_cast<int>(kHctMostCutWork / hctProxyCutWork(kCorners));
  std::vector<HctPoint3d> circle;  // convex: its cut is quick whatever its work counts
  std::vector<int32_t> faceList = {kCorners};
  for (int i = 0; i < kCorners; ++i) {
    const double a = i * 2 * std::numbers::pi / kCorners;
    circle.push_back({std::cos(a), std::sin(a), 0});
    faceList.push_back(i);
  }
  // One face a record: a shell's face list holds fewer than three such faces.
  ProxyStreamBuilder polygons, shells;
  polygons.value(20, 1);
  shells.value(20, 1);
  for (int face = 0; face <= fitting; ++face) {
    polygons.points(7, circle);
    shells.shell(circle, faceList);
  }
  polygons.points(7, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
  shells.shell(kSquare, {4, 0, 1, 2, 3});
  struct Case {
    const char* name;
    ProxyStreamBuilder stream;
    int solids;
    int polylines;
  };
  const int cut = kCorners - 2, fan = (kCorners - 1) / 2;
  const Case cases[] = {
      {"filled polygons, then a triangle", polygons, fitting * cut + 1, 1},
      {"shell faces, then a square", shells, fitting * cut + fan + 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExplodeFixture f(c.stream.bytes());
    ASSERT_EQ(f.explode(0), 1);
    int solids = 0, polylines = 0;
    for (const ExplodedEntity& e : f.entities()) {
      solids += e.header.type == kHctEntSolid;
      polylines += e.header.type == kPoly;
    }
    EXPECT_EQ(solids, c.solids);
    EXPECT_EQ(polylines, c.polylines);
  }
}

TEST(ProxyExplode, TextsTakeTheirRecordsValues) {
  ExplodeFixture f(ProxyStreamBuilder().styledText({1, 2, 0}, "ABCDEF", 3, "txt").text({0, 0, 0}, "plain", 4).bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kText, kText}));
  EXPECT_STREQ(list[1].data->text.text, "ABC");
  EXPECT_EQ(list[1].data->text.height, 3.0);
  EXPECT_NEAR(list[1].data->text.rotation, std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(list[1].data->text.insertion.y, 2.0);
  EXPECT_STREQ(list[2].data->text.text, "plain");
  EXPECT_EQ(list[2].data->text.height, 4.0);
  EXPECT_EQ(f.drawing()->textCuts.drawn, 0u);
}

// A text longer than its record's field is exploded as far as the field keeps it and counted
// among the drawing's texts drawn cut; one its length value cuts is not.
TEST(ProxyExplode, TextsPastTheirFieldAreCountedDrawnCut) {
  const std::string past(1500, 'x');
  ExplodeFixture f(ProxyStreamBuilder().text({0, 0, 0}, past).styledText({0, 0, 0}, past, 8, "txt").bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kText, kText}));
  EXPECT_EQ(std::string(list[1].data->text.text), past.substr(0, 1023));
  EXPECT_EQ(std::string(list[2].data->text.text), past.substr(0, 8));
  EXPECT_EQ(f.drawing()->textCuts.drawn, 1u);
}

// A styled text takes the style of its font file (by file name, folders dropped), even after
// a style of its typeface, else the first of its TrueType typeface (a narrow record may name
// a TrueType font by it), else the first style. A record without a font file matches by
// its typeface only.
TEST(ProxyExplode, StyledTextsTakeTheStyleOfTheirFontFileOrTypeface) {
  ExplodeFixture f(ProxyStreamBuilder()
                       .styledText({0, 0, 0}, "file", -1, "X.TTF")
                       .styledText({0, 0, 0}, "face", -1, "Arial")
                       .wideStyledText({0, 0, 0}, u"bold", u"Arial", u"C:\\Fonts\\ARIALBD.TTF")
                       .wideStyledText({0, 0, 0}, u"face only", u"Arial")
                       .wideStyledText({0, 0, 0}, u"unknown file", u"Arial", u"fonts/nothing.ttf")
                       .styledText({0, 0, 0}, "none", -1, "Nothing")  // no typeface of the record before
                       .bytes());
  const auto addStyle = [&f](const char* name, const char* fontFile, const char* face) {
    HctTextStyleRecord style;
    hctInitRecordDefaults(&style);
    std::snprintf(style.name, sizeof style.name, "%s", name);
    std::snprintf(style.fontFile, sizeof style.fontFile, "%s", fontFile);
    EXPECT_EQ(hctNewHandle(f.drawing(), &style.handle), 1);
    style.xdata = hctBlobNew(kHctDefaultChunkSize);
    HctStream* stream = hctStreamOpenWrite(style.xdata);
    HctXdataItem app{}, typeface{};
    app.code = 1001;
    std::snprintf(app.value.text, sizeof app.value.text, "ACAD");
    typeface.code = kHctStyleFaceNameGroup;
    std::snprintf(typeface.value.text, sizeof typeface.value.text, "%s", face);
    EXPECT_EQ(hctWriteXdataItem(stream, &app), 1);
    EXPECT_EQ(hctWriteXdataItem(stream, &typeface), 1);
    hctStreamClose(stream);
    EXPECT_EQ(hctAddTextStyle(f.drawing(), &style), 1);
    return style.handle;
  };
  addStyle("NO FILE", "", "Other");  // a record without a file does not match it
  const HctHandle faced = addStyle("FACED", "arial.ttf", "Arial");
  const HctHandle bold = addStyle("BOLD", "arialbd.ttf", "Arial");
  const HctHandle filed = addStyle("FILED", "x.ttf", "Other");
  HctTextStyleRecord first;
  ASSERT_EQ(hctRewindTextStyles(f.drawing()), 1);
  ASSERT_EQ(hctNextTextStyle(f.drawing(), &first), 1);
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kText, kText, kText, kText, kText, kText}));
  EXPECT_EQ(list[1].data->text.style, filed);
  EXPECT_EQ(list[2].data->text.style, faced);
  EXPECT_EQ(list[3].data->text.style, bold);
  EXPECT_EQ(list[4].data->text.style, faced);
  EXPECT_EQ(list[5].data->text.style, faced);
  EXPECT_EQ(list[6].data->text.style, first.handle);
}

// Later releases write their texts in UTF-16: what is not ASCII becomes a Unicode escape.
TEST(ProxyExplode, WideTextsOfLaterReleasesAreTexts) {
  ExplodeFixture f(ProxyStreamBuilder()
                       .wideStyledText({1, 2, 0}, u"Cell 1\u00B0", u"txt")
                       .wideText({0, 0, 0}, u"\u0416x\U0001F600", 4)
                       .wideStyledText({0, 0, 0}, u"\u00B0C and more", u"txt", u"", 2)  // its length counts characters
                       .text({0, 0, 0}, "after", 5)
                       .bytes());
  ASSERT_EQ(f.explode(0), 1);
  const auto list = f.entities();
  ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kText, kText, kText, kText}));
  EXPECT_STREQ(list[1].data->text.text, "Cell 1\\U+00B0");
  EXPECT_EQ(list[1].data->text.height, 3.0);
  EXPECT_EQ(list[1].data->text.insertion.y, 2.0);
  EXPECT_STREQ(list[2].data->text.text, "\\U+0416x?");
  EXPECT_EQ(list[2].data->text.height, 4.0);
  EXPECT_STREQ(list[3].data->text.text, "\\U+00B0C");
  EXPECT_STREQ(list[4].data->text.text, "after");  // the records after them are read in step
}

TEST(ProxyExplode, TransformsApplyToPointsAndTextHeights) {
  ProxyStreamBuilder s;
  s.begin(29);
  const double m[16] = {2, 0, 0, 10, 0, 2, 0, 20, 0, 0, 2, 0, 0, 0, 0, 1};  // column-vector rows
  for (double v : m) s.putReal(v);
  s.end().points(6, {{1, 1, 0}, {2, 1, 0}}).text({1, 0, 0}, "T", 1.5).empty(31).points(6, {{1, 1, 0}, {2, 1, 0}});
  ExplodeFixture f(s.bytes());
  ASSERT_EQ(f.explode(kHctExplodeLines), 1);
  const auto list = f.entities();
  ASSERT_EQ(ExplodeFixture::typesOf(list), (Types{kProxy, kLine, kText, kLine}));
  EXPECT_EQ(list[1].data->line.start.x, 12.0);
  EXPECT_EQ(list[1].data->line.end.y, 22.0);
  EXPECT_EQ(list[2].data->text.height, 3.0);
  EXPECT_EQ(list[2].data->text.insertion.x, 12.0);
  EXPECT_EQ(list[3].data->line.start.x, 1.0);
}

// Damaged streams keep what was made before the damage and never read past a body. A record
// whose count of points, vertices or faces its bytes do not hold is left out and counted, with
// the entities made, for the explode's caller to tell; so is a stream ending inside a record
// (its size past the bytes, below a header's, or its values past its size), where padding of
// zeros too short for a header is a sound end.
TEST(ProxyExplode, DamagedStreamsKeepWhatCameBefore) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Types list;
    uint32_t damagedRecords = 0;
  };
  std::vector<uint8_t> cut = ProxyStreamBuilder().circle({0, 0, 0}, 1).circle({0, 0, 0}, 2).bytes();
  cut.resize(cut.size() - 10);
  ProxyStreamBuilder shortSize = ProxyStreamBuilder().circle({0, 0, 0}, 1);
  shortSize.putLong(4).putLong(2);
  ProxyStreamBuilder hugeMesh = ProxyStreamBuilder().circle({0, 0, 0}, 1);
  hugeMesh.begin(8).putLong(30000).putLong(30000).end();
  ProxyStreamBuilder hugeShell = ProxyStreamBuilder().circle({0, 0, 0}, 1);
  hugeShell.begin(9).putLong(1 << 30).end().circle({0, 0, 0}, 2);
  ProxyStreamBuilder hugeClip = ProxyStreamBuilder().circle({0, 0, 0}, 1);
  hugeClip.begin(27).putPoint({0, 0, 1}).putPoint({0, 0, 0}).putLong(0x7FFFFFFF).end();
  ProxyStreamBuilder hugePolyline;
  hugePolyline.begin(kHctProxyPolyline).putLong(2000000000).putPoint({0, 0, 0}).putPoint({1, 0, 0}).end();
  ProxyStreamBuilder hugePolygon = ProxyStreamBuilder().circle({0, 0, 0}, 1);
  hugePolygon.begin(kHctProxyPolygon).putLong(4).putPoint({0, 0, 0}).putPoint({1, 0, 0}).end();
  const auto followedBy = [](std::vector<uint8_t> bytes, const std::vector<uint8_t>& tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  const std::vector<uint8_t> oneCircle = ProxyStreamBuilder().circle({0, 0, 0}, 1).bytes();
  const Case cases[] = {
      {"cut mid-record", cut, {kProxy, kCircle}, 1},
      {"record size below 8", shortSize.bytes(), {kProxy, kCircle}, 1},
      {"padding of zeros shorter than a header", followedBy(oneCircle, {0, 0, 0, 0}), {kProxy, kCircle}},
      {"trailing bytes shorter than a header, not zeros", followedBy(oneCircle, {0, 1, 0}), {kProxy, kCircle}, 1},
      {"zeros as long as a header", followedBy(oneCircle, std::vector<uint8_t>(8, 0)), {kProxy, kCircle}, 1},
      {"a circle whose record ends inside its values",
       followedBy(oneCircle, {16, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {kProxy, kCircle}, 1},
      {"mesh larger than its record", hugeMesh.bytes(), {kProxy, kCircle}, 1},
      {"shell larger than its record makes nothing", hugeShell.bytes(), {kProxy, kCircle, kCircle}, 1},
      {"polyline points past its record", hugePolyline.bytes(), {kProxy}, 1},
      {"polygon corners past its record", hugePolygon.bytes(), {kProxy, kCircle}, 1},
      {"clip point count larger than its record", hugeClip.bytes(), {kProxy, kCircle}, 1},
      {"shell index outside the vertices",
       ProxyStreamBuilder().shell(kSquare, {3, 0, 1, 9, 3, 0, 2, 3}).bytes(),
       {kProxy, kPoly, kVertex, kVertex, kVertex, kVertex, kVertex, kSeqEnd}},
      {"empty stream", ProxyStreamBuilder().bytes(), {kProxy}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExplodeFixture f(c.bytes);
    HctProxyDamage damage;
    ASSERT_EQ(f.explode(0, &damage), 1);
    EXPECT_EQ(ExplodeFixture::typesOf(f.entities()), c.list);
    EXPECT_EQ(damage.damagedRecords, c.damagedRecords);
    EXPECT_EQ(damage.placed, c.list.size() - 1);  // all but the proxy
  }
}

TEST(ProxyExplode, TransformAndClipNestingIsCapped) {
  ProxyStreamBuilder s;
  for (int i = 0; i < 200; ++i) s.begin(30).putPoint({0, 0, 1}).end();
  for (int i = 0; i < 40; ++i) {
    s.begin(27).putPoint({0, 0, 1}).putPoint({0, 0, 0}).putLong(0);
    for (int k = 0; k < 32; ++k) s.putReal(0);
    s.putLong(0).putLong(0).putReal(0).putReal(0).putLong(0).end();
  }
  s.circle({0, 0, 0}, 1);
  ExplodeFixture f(s.bytes());
  ASSERT_EQ(f.explode(5), 1);
  int blocks = 0;
  hctRewindBlocks(f.drawing());
  HctBlockRecord b;
  while (hctNextBlock(f.drawing(), &b)) blocks += std::string(b.name).rfind("PROXY_", 0) == 0;
  EXPECT_EQ(blocks, 1 + kHctProxyMaxClipBlocks);
}

}  // namespace
