// The render cache's records: index arrays at their widths, packed side flags, the element's
// normals, triangle removal with its references renumbered, and the shells and silhouettes the
// cache draws.
#include "kit/modeler/render/render_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "kit/gi/primitive_attributes.h"
#include "kit/modeler/render/face_mesh.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/rx/color_word.h"
#include "kit/rx/error.h"

namespace {

std::int32_t codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QvError& error) {
    return std::int32_t(error.code());
  }
  return 0;
}

// An element of the given triangles over a strip of vertices (x, y, 0), x = 0, 1, 2, ...
QvBrepRenderCacheElement strip(std::uint32_t vertexCount, const std::vector<std::array<std::uint32_t, 3>>& triangles) {
  QvBrepRenderCacheElement element;
  for (std::uint32_t i = 0; i < vertexCount; ++i) element.vertices.append(QvGePoint3d(i / 2, i % 2, 0));
  element.triangles = QvBrepIndexArray(0, qvBrepIndexWidthFor(vertexCount));
  for (const auto& t : triangles)
    for (const std::uint32_t v : t) element.triangles.append(v);
  return element;
}

TEST(RenderCacheTest, IndexArraysHoldTheirEntriesAtTheNarrowestWidth) {
  const struct {
    std::uint64_t count;
    std::int32_t kind;
  } widths[] = {{0, kQvBrepIndexOneByte},      {254, kQvBrepIndexOneByte},    {255, kQvBrepIndexTwoBytes},
                {65534, kQvBrepIndexTwoBytes}, {65535, kQvBrepIndexFourBytes}, {1u << 20, kQvBrepIndexFourBytes}};
  for (const auto& w : widths) EXPECT_EQ(qvBrepIndexWidthFor(w.count), w.kind) << w.count;

  // Little-endian bytes at each width; the length counts entries.
  const struct {
    std::int32_t kind;
    std::uint32_t value;
    std::vector<std::uint8_t> bytes;
  } stores[] = {{kQvBrepIndexOneByte, 0xab, {0, 0xab}},
                {kQvBrepIndexTwoBytes, 0x1234, {0, 0, 0x34, 0x12}},
                {kQvBrepIndexFourBytes, 0x01020304, {0, 0, 0, 0, 4, 3, 2, 1}}};
  for (const auto& s : stores) {
    QvBrepIndexArray array(2, s.kind);
    const QvBrepIndexArray shared = array;  // a copy keeps its own entries
    array.setAt(1, s.value);
    EXPECT_EQ(array.length(), 2u);
    EXPECT_EQ(array.at(1), s.value);
    EXPECT_EQ(shared.at(1), 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(array.bytes().begin(), array.bytes().end()), s.bytes) << s.kind;
    EXPECT_EQ(codeOf([&] { array.setAt(2, 1); }), 28);
    EXPECT_EQ(codeOf([&] { (void)array.at(2); }), 28);
  }
  QvBrepIndexArray empty;
  EXPECT_EQ(empty.kind(), kQvBrepIndexEmpty);
  empty.setAt(5, 1);  // a kind of no width stores nothing and names no index
  empty.append(1);
  EXPECT_EQ(empty.length(), 0u);

  QvBrepIndexArray triangles(0, kQvBrepIndexTwoBytes);
  for (const std::uint32_t v : {0u, 1u, 2u, 2u, 1u, 300u}) triangles.append(v);
  QvArray<std::int32_t> list;
  list.append(99);  // replaced
  triangles.toFaceList(list);
  EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.end()), (std::vector<std::int32_t>{3, 0, 1, 2, 3, 2, 1, 300}));
}

TEST(RenderCacheTest, SideFlagsPackAtTwoBitsWithAFoldAndOneBitWithout) {
  QvArray<std::uint8_t> packed;
  // Two bits per side from the low bits: 1, 2, 0, 1 | 2.
  EXPECT_EQ(qvBrepPackEdgeVisibility({1, 2, 0, 1, 2}, packed), kQvBrepTwoBitFlags);
  EXPECT_EQ(std::vector<std::uint8_t>(packed.begin(), packed.end()), (std::vector<std::uint8_t>{0x49, 0x02}));
  QvArray<std::uint8_t> flags;
  ASSERT_TRUE(qvBrepUnpackEdgeVisibility(packed, kQvBrepTwoBitFlags, flags));
  EXPECT_EQ(flags.length(), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(flags.begin(), flags.begin() + 5), (std::vector<std::uint8_t>{1, 2, 0, 1, 2}));

  // No fold: one bit per side, nine sides in two bytes.
  EXPECT_EQ(qvBrepPackEdgeVisibility({1, 0, 0, 1, 1, 0, 0, 0, 1}, packed), kQvBrepOneBitFlags);
  EXPECT_EQ(std::vector<std::uint8_t>(packed.begin(), packed.end()), (std::vector<std::uint8_t>{0x19, 0x01}));
  ASSERT_TRUE(qvBrepUnpackEdgeVisibility(packed, kQvBrepOneBitFlags, flags));
  EXPECT_EQ(flags.length(), 16u);
  EXPECT_EQ(flags[8], 1);
  EXPECT_EQ(flags[7], 0);

  // Another packing leaves the buffer as it was.
  EXPECT_FALSE(qvBrepUnpackEdgeVisibility(packed, 7, flags));
  EXPECT_EQ(flags.length(), 16u);
  EXPECT_EQ(qvBrepEdgeVisibilityAt(packed, 7, 0), 0);
}

TEST(RenderCacheTest, TriangleNormalsAreOnePerTriangleAndZeroForADegenerateOne) {
  // Counter-clockwise, clockwise, and one with two equal corners.
  QvBrepRenderCacheElement element = strip(4, {{0, 2, 1}, {0, 1, 2}, {1, 3, 3}});
  element.computeTriangleNormals();
  ASSERT_EQ(element.triangleNormals.length(), 3u);
  EXPECT_TRUE(element.triangleNormals[0].equalsWithin(QvGeVector3d(0, 0, 1)));
  EXPECT_TRUE(element.triangleNormals[1].equalsWithin(QvGeVector3d(0, 0, -1)));
  EXPECT_TRUE(element.triangleNormals[2].isZeroWithin());
  // Normals once made are kept.
  element.setSingleNormal(QvGeVector3d(1, 0, 0));
  element.computeTriangleNormals();
  ASSERT_EQ(element.triangleNormals.length(), 1u);

  QvBrepRenderCacheElement bad = strip(3, {{0, 1, 3}});
  EXPECT_EQ(codeOf([&] { bad.computeTriangleNormals(); }), 28);
}

TEST(RenderCacheTest, RemovedTrianglesTakeTheirSidesAlongAndTheReferencesAreRenumbered) {
  // Eight triangles, each corner its own triangle number, so that what is left tells which
  // went; the sides refer to triangles 3 (number 2), 8 (number 7), 6 (number 5) and none.
  std::vector<std::array<std::uint32_t, 3>> triangles;
  for (std::uint32_t t = 0; t < 8; ++t) triangles.push_back({t, t, t});
  QvBrepRenderCacheElement element = strip(8, triangles);
  element.triangleReferences = QvBrepIndexArray(24, kQvBrepIndexOneByte);
  QvArray<std::uint8_t> flags;
  for (std::uint32_t s = 0; s < 24; ++s) {
    const std::uint32_t references[] = {3, 8, 6, 0};
    element.triangleReferences.setAt(s, references[s % 4]);
    flags.append(std::uint8_t(s));
  }
  for (std::uint32_t t = 0; t < 8; ++t) element.triangleNormals.append(QvGeVector3d(t, 0, 0));
  element.removeTriangles({2, 5}, flags, true);
  ASSERT_EQ(element.triangleCount(), 6u);
  std::vector<std::uint32_t> left;
  for (std::uint32_t t = 0; t < 6; ++t) left.push_back(element.corner(t, 0));
  EXPECT_EQ(left, (std::vector<std::uint32_t>{0, 1, 3, 4, 6, 7}));
  ASSERT_EQ(element.triangleNormals.length(), 6u);
  EXPECT_EQ(element.triangleNormals[2].x, 3);
  ASSERT_EQ(flags.length(), 18u);
  EXPECT_EQ(flags[6], 9);  // triangle 3's first side
  // Side 0 referred to number 2 (gone): 0; 8 (number 7) became 6; 6 (number 5, gone): 0.
  ASSERT_EQ(element.triangleReferences.length(), 18u);
  EXPECT_EQ(element.triangleReferences.at(0), 0u);
  EXPECT_EQ(element.triangleReferences.at(1), 6u);
  EXPECT_EQ(element.triangleReferences.at(2), 0u);
  EXPECT_EQ(element.triangleReferences.at(3), 0u);

  // A single normal stays; a number past the triangles is refused.
  QvBrepRenderCacheElement one = strip(3, {{0, 1, 2}, {0, 2, 1}});
  one.setSingleNormal(QvGeVector3d(0, 0, 1));
  QvArray<std::uint8_t> six(6);
  six.resize(6, 0);
  one.removeTriangles({0}, six, false);
  EXPECT_EQ(one.triangleNormals.length(), 1u);
  EXPECT_EQ(codeOf([&] { one.removeTriangles({1}, six, false); }), 28);

  // Compacting keeps the content and leaves no spare room.
  element.compact();
  EXPECT_EQ(element.vertices.capacity(), element.vertices.length());
  EXPECT_EQ(element.triangleNormals.capacity(), 6u);
  EXPECT_EQ(element.triangles.bytes().capacity(), element.triangles.bytes().length());
  EXPECT_EQ(element.triangleReferences.at(1), 6u);
}

struct DrawnShell {
  std::int32_t vertices = 0;
  std::vector<std::int32_t> list;
  std::vector<std::uint8_t> visibility;  // empty when none came
  std::vector<QvGeVector3d> faceNormals, vertexNormals;
  std::int32_t marker = -1;
  std::uint32_t color = 0;
  QvDbStub* material = nullptr;
  bool mapped = false;
  std::int32_t pushes = 0;
};

class CacheDraw : public CaptureDraw {
 public:
  std::vector<DrawnShell> shells;
  std::int32_t marker = -1;
  void setSelectionMarker(std::int32_t m) override {
    marker = m;
    CaptureDraw::setSelectionMarker(m);
  }
  void drawShell(std::int32_t count, const QvGePoint3d*, std::int32_t length, const std::int32_t* list,
                 const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                 const QvGiVertexAttributes* data) override {
    DrawnShell& shell = shells.emplace_back();
    shell.vertices = count;
    shell.list.assign(list, list + length);
    const std::size_t triangles = std::size_t(length) / 4;
    if (edges != nullptr && edges->visibility != nullptr)
      shell.visibility.assign(edges->visibility, edges->visibility + 3 * triangles);
    if (faces != nullptr && faces->normals != nullptr) shell.faceNormals.assign(faces->normals, faces->normals + triangles);
    if (data != nullptr && data->normals != nullptr) shell.vertexNormals.assign(data->normals, data->normals + count);
    shell.marker = marker;
    shell.color = subEntityTraits().trueColor();
    shell.material = subEntityTraits().material();
    shell.mapped = subEntityTraits().mapper() != nullptr;
    shell.pushes = pushes;
  }
};

TEST(RenderCacheTest, TheCacheDrawsEachElementWithItsNormalsFlagsAndTraitsAndPutsTheTraitsBack) {
  QvBrepRenderCache cache;
  QvBrepRenderCacheElement single = strip(4, {{0, 2, 1}, {1, 2, 3}});
  single.setSingleNormal(QvGeVector3d(0, 0, 1));
  single.edgeFlagPacking = qvBrepPackEdgeVisibility({1, 0, 1, 0, 1, 1}, single.edgeFlags);
  single.selectionMarker = 5;
  QvCmColorWord red;
  QvCmColorWord::setMethodOf(red.word, 195);
  QvCmColorWord::setColorIndexOf(red.word, 1);
  single.color = red.word;
  single.material = reinterpret_cast<QvDbStub*>(&cache);
  single.mapper = std::make_shared<const QvGiMappingSettings>();
  QvBrepRenderCacheElement perTriangle = strip(4, {{0, 2, 1}, {1, 2, 3}});
  perTriangle.computeTriangleNormals();
  perTriangle.selectionMarker = 9;
  perTriangle.edgeFlagPacking = 7;  // a packing of no kind: no visibilities
  QvBrepRenderCacheElement perVertex = strip(3, {{0, 2, 1}});
  perVertex.computeTriangleNormals();
  for (int i = 0; i < 3; ++i) perVertex.vertexNormals.append(QvGeVector3d(0, 0, 1));
  QvBrepRenderCacheElement bare = strip(3, {{0, 2, 1}});
  QvBrepRenderCacheElement empty;
  for (QvBrepRenderCacheElement* e : {&single, &perTriangle, &perVertex, &empty, &bare}) cache.elements.push_back(*e);
  cache.transformBy(QvGeTransform3d::translation(QvGeVector3d(1, 0, 0)));

  CacheDraw draw;
  QvDbStub* own = reinterpret_cast<QvDbStub*>(&draw);
  draw.subEntityTraits().setMaterial(own);
  const std::uint32_t ownColor = draw.subEntityTraits().trueColor();
  cache.draw(&draw);
  ASSERT_EQ(draw.shells.size(), 4u);  // the element without triangles draws nothing
  const DrawnShell& a = draw.shells[0];
  EXPECT_EQ(a.list, (std::vector<std::int32_t>{3, 0, 2, 1, 3, 1, 2, 3}));
  EXPECT_EQ(a.visibility, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 1}));
  ASSERT_EQ(a.faceNormals.size(), 2u);
  EXPECT_TRUE(a.faceNormals[1].equalsWithin(QvGeVector3d(0, 0, 1)));
  EXPECT_TRUE(a.vertexNormals.empty());
  EXPECT_EQ(a.marker, 5);
  EXPECT_EQ(a.color, red.word);
  EXPECT_EQ(a.material, reinterpret_cast<QvDbStub*>(&cache));
  EXPECT_TRUE(a.mapped);
  EXPECT_EQ(a.pushes, 1);
  const DrawnShell& b = draw.shells[1];
  EXPECT_TRUE(b.visibility.empty());
  ASSERT_EQ(b.faceNormals.size(), 2u);
  EXPECT_EQ(b.marker, 9);
  EXPECT_EQ(b.color, ownColor);
  EXPECT_EQ(b.material, nullptr);
  EXPECT_FALSE(b.mapped);
  EXPECT_TRUE(draw.shells[2].faceNormals.empty());
  EXPECT_EQ(draw.shells[2].vertexNormals.size(), 3u);
  EXPECT_TRUE(draw.shells[3].faceNormals.empty());
  EXPECT_TRUE(draw.shells[3].vertexNormals.empty());
  // The traits are the entity's again, the transform popped.
  EXPECT_EQ(draw.subEntityTraits().material(), own);
  EXPECT_EQ(draw.subEntityTraits().mapper(), nullptr);
  EXPECT_EQ(draw.subEntityTraits().trueColor(), ownColor);
  EXPECT_TRUE(draw.modelToWorldTransform().equalsWithin(QvGeTransform3d()));
}

TEST(RenderCacheTest, SilhouettesAreTheFoldsBetweenATriangleFacingTheViewAndOneFacingAway) {
  // A roof of two triangles meeting along the ridge from vertex 0 to vertex 1 (the third side
  // of each), one facing -y and down, the other +y and down.
  QvBrepRenderCacheElement roof;
  for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 1), QvGePoint3d(1, 0, 1), QvGePoint3d(0, 1, 0), QvGePoint3d(0, -1, 0)})
    roof.vertices.append(p);
  roof.triangles = QvBrepIndexArray(0, kQvBrepIndexOneByte);
  for (const std::uint32_t v : {0u, 2u, 1u, 1u, 3u, 0u}) roof.triangles.append(v);
  roof.triangleReferences = QvBrepIndexArray(6, kQvBrepIndexOneByte);
  roof.triangleReferences.setAt(2, 2);
  roof.triangleReferences.setAt(5, 1);
  roof.selectionMarker = 13;
  roof.edgeFlagPacking = qvBrepPackEdgeVisibility({1, 1, 2, 1, 1, 2}, roof.edgeFlags);
  std::vector<QvBrepRenderCacheElement> elements = {roof};

  const struct {
    QvGeVector3d view;
    std::size_t sides;
  } views[] = {{QvGeVector3d(0, 0, -1), 0},  // both face away
               {QvGeVector3d(0, 1, 0), 1},   // one faces the view, the other away: the ridge, once
               {QvGeVector3d(1, 0, 0), 0}};  // both edge-on
  for (const auto& v : views) {
    CaptureDraw draw;
    std::vector<QvBrepRenderCacheElement> copy = elements;
    qvBrepDrawCacheSilhouettes(copy, v.view, draw.subEntityTraits(), draw);
    EXPECT_EQ(draw.count("polyline"), v.sides) << v.view.x << v.view.y << v.view.z;
    EXPECT_EQ(copy.front().triangleNormals.length(), 2u);
    for (const CapturedPrimitive& p : draw.primitives) EXPECT_EQ(p.marker, 13);
  }
  // Packed at one bit per side, the same roof has no folds and no silhouettes.
  elements.front().edgeFlagPacking = qvBrepPackEdgeVisibility({1, 1, 1, 1, 1, 1}, elements.front().edgeFlags);
  CaptureDraw draw;
  qvBrepDrawCacheSilhouettes(elements, QvGeVector3d(0, 1, 0), draw.subEntityTraits(), draw);
  EXPECT_EQ(draw.count("polyline"), 0u);
}

TEST(RenderCacheTest, AFaceMeshBecomesAnElementWithItsSidesReferencesAndNormals) {
  // Two triangles over the diagonal of a unit square, flat, then folded along the diagonal.
  for (const bool folded : {false, true}) {
    QvBrepFaceMesh mesh;
    for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0), QvGePoint3d(1, 1, folded ? 1 : 0),
                                 QvGePoint3d(0, 1, 0)}) {
      mesh.vertices.push_back(p);
      mesh.normals.push_back(QvGeVector3d(0, 0, 1));
    }
    mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
    mesh.marker = 17;
    mesh.planar = !folded;
    const QvBrepRenderCacheElement element = qvBrepCacheElementOf(mesh, nullptr);
    EXPECT_EQ(element.triangles.kind(), kQvBrepIndexOneByte);
    EXPECT_EQ(element.triangleCount(), 2u);
    EXPECT_EQ(element.selectionMarker, 17);
    EXPECT_EQ(element.vertexNormals.length(), 4u);
    EXPECT_EQ(element.triangleNormals.length(), folded ? 2u : 1u);
    EXPECT_EQ(element.edgeFlagPacking, folded ? kQvBrepTwoBitFlags : kQvBrepOneBitFlags);
    // The diagonal is side 2 of the first triangle and side 0 of the second.
    std::vector<std::uint32_t> references, flags;
    for (std::uint32_t s = 0; s < 6; ++s) {
      references.push_back(element.triangleReferences.at(s));
      flags.push_back(qvBrepEdgeVisibilityAt(element.edgeFlags, element.edgeFlagPacking, s));
    }
    EXPECT_EQ(references, (std::vector<std::uint32_t>{0, 0, 2, 1, 0, 0}));
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{1, 1, folded ? 2u : 0u, folded ? 2u : 0u, 1, 1}));
    EXPECT_EQ(element.material, nullptr);  // no draw: no material, no mapper
    EXPECT_EQ(element.mapper, nullptr);
    EXPECT_EQ(element.vertices.capacity(), 4u);
  }
}

}  // namespace
