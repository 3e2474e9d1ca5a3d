// The sub-division mesh: its record through DWG files of R2000, 2007 and 2010 and copies, and
// through DXF groups, with the counts a damaged record claims refused before anything is
// sized; its DXF groups out of order refused; its extents; its shaded and wire drawing by
// regeneration kind, with the overrides' face data and the subdivided edges.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/ge/extents3d.h"
#include "kit/modeler/sub_d_mesh.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class SubDMeshTest : public StartedDwgModule {};

// A cube of eight vertices and six faces with its twelve edges, one of them creased, and
// overrides: face 0 red, face 1 with a transparency and a mapping, face 5 without properties.
void cube(QvDbSubDMeshImpl& mesh) {
  mesh.clear();
  mesh.level = 0;
  mesh.blendCrease = true;
  for (int i = 0; i < 8; ++i) mesh.vertices.emplace_back(double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1));
  mesh.faceList = {4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4, 4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5};
  mesh.edges = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};
  mesh.creases.assign(12, 0.0);
  mesh.creases[0] = -1.0;
  QvSubDOverride& red = mesh.overrides.emplace_back();
  red.marker = 1;
  QvSubDProperty& color = red.properties.emplace_back();
  color.kind = QvSubDProperty::kColor;
  color.color = std::make_unique<QvCmColor>();
  color.color->setRGB(255, 0, 0);
  QvSubDOverride& clear = mesh.overrides.emplace_back();
  clear.marker = 9;
  QvSubDProperty& see = clear.properties.emplace_back();
  see.kind = QvSubDProperty::kTransparency;
  see.transparency = 0x02000080;
  clear.properties.emplace_back().kind = QvSubDProperty::kMapping;
  mesh.overrides.emplace_back().marker = 41;
}

void expectSameMesh(const QvDbSubDMeshImpl& read, const QvDbSubDMeshImpl& written, bool trueColors) {
  EXPECT_EQ(read.blendCrease, written.blendCrease);
  EXPECT_EQ(read.level, written.level);
  EXPECT_EQ(read.vertices, written.vertices);
  EXPECT_EQ(read.faceList, written.faceList);
  EXPECT_EQ(read.edges, written.edges);
  EXPECT_EQ(read.creases, written.creases);
  ASSERT_EQ(read.overrides.size(), written.overrides.size());
  for (std::size_t i = 0; i < read.overrides.size(); ++i) {
    EXPECT_EQ(read.overrides[i].marker, written.overrides[i].marker);
    ASSERT_EQ(read.overrides[i].properties.size(), written.overrides[i].properties.size());
    for (std::size_t k = 0; k < read.overrides[i].properties.size(); ++k) {
      const QvSubDProperty& a = read.overrides[i].properties[k];
      const QvSubDProperty& b = written.overrides[i].properties[k];
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.transparency, b.transparency);
      EXPECT_EQ(bool(a.color), bool(b.color));
      if (a.color && b.color) {
        if (trueColors) {
          EXPECT_EQ(a.color->entityColor(), b.color->entityColor());
        } else {
          EXPECT_EQ(a.color->colorIndex(), b.color->colorIndex());  // R2000 keeps the index alone
        }
      }
    }
  }
}

TEST_F(SubDMeshTest, RecordComesBackThroughFilesOfEachVersionAndCopies) {
  QvDbSubDMeshImpl written;
  cube(written);
  written.level = 2;
  for (const auto& [kind, version] : std::vector<std::pair<int, int>>{
           {kQvFileFiler, 23}, {kQvFileFiler, 27}, {kQvFileFiler, 29}, {kQvCopyFiler, 29}}) {
    SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(version));
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kind, version);
    bits.attachBuffer(&buffer);
    written.writeDwg(&bits);
    bits.rewindFor(&buffer);
    QvDbSubDMeshImpl read;
    read.readDwg(&bits);
    expectSameMesh(read, written, version > 23);
  }
}

// A record of the cube's mesh whose count at the given place (0 vertices, 1 face list, 2
// edges, 3 creases, 4 overrides) is replaced by value.
QvArray<std::uint8_t> recordWithCount(int place, std::int32_t value) {
  QvDbSubDMeshImpl mesh;
  cube(mesh);
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kQvFileFiler, 29);
  bits.attachBuffer(&buffer);
  bits.writeInt16(2);
  bits.writeBoolean(false);
  bits.writeInt32(0);
  const std::int32_t counts[] = {8, std::int32_t(mesh.faceList.size()), 12, 12, 0};
  auto count = [&](int at) { bits.writeInt32(at == place ? value : counts[at]); };
  count(0);
  for (const QvGePoint3d& p : mesh.vertices) bits.writePoint3d(p);
  count(1);
  for (const std::int32_t v : mesh.faceList) bits.writeInt32(v);
  count(2);
  for (const std::int32_t v : mesh.edges) bits.writeInt32(v);
  count(3);
  for (const double v : mesh.creases) bits.writeDouble(v);
  count(4);
  bits.finishBuffer();
  return buffer;
}

TEST_F(SubDMeshTest, CountsPastTheRecordAndListsNamingNoVertexAreRefusedBeforeSizing) {
  struct Case {
    const char* what;
    int place;
    std::int32_t value;
  };
  const Case cases[] = {
      {"vertices past the record", 0, std::numeric_limits<std::int32_t>::max()},
      {"negative vertex count", 0, -1},
      {"face list past the record", 1, 1 << 28},
      {"edges past the record", 2, 1 << 29},
      {"creases past the record", 3, 1 << 30},
      {"overrides past the record", 4, 1 << 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvArray<std::uint8_t> buffer = recordWithCount(c.place, c.value);
    ModelerBits bits(kQvFileFiler, 29);
    bits.init(&buffer);
    QvDbSubDMeshImpl read;
    EXPECT_EQ(qvCodeThrownBy([&] { read.readDwg(&bits); }), 83u);
  }
  // Lists naming vertices the record does not hold, or faces of fewer than three corners.
  const std::vector<std::pair<const char*, void (*)(QvDbSubDMeshImpl&)>> unsound = {
      {"a face past the vertices", [](QvDbSubDMeshImpl& m) { m.vertices.resize(4); m.edges.clear(); }},
      {"an edge past the vertices", [](QvDbSubDMeshImpl& m) { m.edges.push_back(8); m.edges.push_back(0); }},
      {"a face of two corners", [](QvDbSubDMeshImpl& m) { m.faceList = {2, 0, 1}; }},
      {"a face running past the list", [](QvDbSubDMeshImpl& m) { m.faceList = {4, 0, 1, 2}; }},
  };
  for (const auto& [what, spoil] : unsound) {
    SCOPED_TRACE(what);
    QvDbSubDMeshImpl mesh;
    cube(mesh);
    spoil(mesh);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvFileFiler, 29);
    bits.attachBuffer(&buffer);
    mesh.writeDwg(&bits);
    bits.rewindFor(&buffer);
    QvDbSubDMeshImpl read;
    EXPECT_EQ(qvCodeThrownBy([&] { read.readDwg(&bits); }), 83u);
  }
}

// The groups the cube writes, as a DXF filer holds them.
std::vector<RecordedItem> cubeGroups() {
  QvDbSubDMeshImpl mesh;
  cube(mesh);
  MarkerDxfFiler filer;
  mesh.writeDxf(&filer, nullptr);
  return filer.items;
}

std::vector<int> codesOf(const std::vector<RecordedItem>& items) {
  std::vector<int> codes;
  for (const RecordedItem& item : items) codes.push_back(item.code);
  return codes;
}

TEST_F(SubDMeshTest, DxfGroupsComeInTheWritersOrderAndReadBack) {
  const std::vector<RecordedItem> items = cubeGroups();
  const std::vector<int> codes = codesOf(items);
  // 71, 72, 91, 92 and eight points, 93 and the face list, 94 and 24 edge entries, 95 and 12
  // creases, then 90 with the three overrides: a colour (63 and 421), a transparency and a
  // mapping, none.
  ASSERT_EQ(codes.size(), 4u + 8u + 1u + 30u + 1u + 24u + 1u + 12u + 13u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 5), (std::vector<int>{71, 72, 91, 92, 10}));
  EXPECT_EQ(std::vector<int>(codes.end() - 13, codes.end()),
            (std::vector<int>{90, 91, 92, 90, 63, 421, 91, 92, 90, 90, 90, 91, 92}));
  MarkerDxfFiler filer;
  filer.items = items;
  QvDbSubDMeshImpl read, written;
  cube(written);
  EXPECT_EQ(read.readDxf(&filer, nullptr), 0u);
  expectSameMesh(read, written, true);
}

TEST_F(SubDMeshTest, DxfValuesAreTakenAsTheirGroupsComeAndOutOfOrderGroupsAreRefused) {
  auto read = [](std::vector<RecordedItem> items, QvDbSubDMeshImpl& mesh) {
    MarkerDxfFiler filer;
    filer.items = std::move(items);
    return mesh.readDxf(&filer, nullptr);
  };
  auto group = [](int code, std::int64_t value) {
    RecordedItem item;
    item.code = code;
    item.integer = value;
    return item;
  };
  auto point = [](double x) {
    RecordedItem item;
    item.code = 10;
    item.point = {x, 0, 0};
    return item;
  };
  {
    SCOPED_TRACE("a count of 3 before four points, blend 5, level 300");
    QvDbSubDMeshImpl mesh;
    EXPECT_EQ(read({group(72, 5), group(91, 300), group(92, 3), point(0), point(1), point(2), point(3)}, mesh), 0u);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    EXPECT_TRUE(mesh.blendCrease);
    EXPECT_EQ(mesh.level, 44);
    MarkerDxfFiler out;
    mesh.writeDxf(&out, nullptr);
    EXPECT_EQ(out.items[1].integer, 1);
  }
  const std::vector<std::pair<const char*, std::vector<RecordedItem>>> refused = {
      {"a material not followed by 330", {group(90, 1), group(91, 1), group(92, 1), group(90, 1), group(62, 1)}},
      {"a transparency not followed by 90", {group(90, 1), group(91, 1), group(92, 1), group(90, 2), group(62, 1)}},
      {"an override marker without its count", {group(90, 1), group(91, 1), group(90, 2)}},
      {"a group of no list", {group(92, 0), group(62, 1)}},
      {"a face naming no vertex", {group(92, 1), point(0), group(93, 4), group(90, 3), group(90, 0), group(90, 0),
                                   group(90, 1)}},
      {"a face of two corners", {group(92, 2), point(0), point(1), group(93, 3), group(90, 2), group(90, 0),
                                 group(90, 1)}},
  };
  for (const auto& [what, items] : refused) {
    SCOPED_TRACE(what);
    QvDbSubDMeshImpl mesh;
    EXPECT_EQ(read(items, mesh), 69u);
  }
}

TEST_F(SubDMeshTest, ExtentsAndTransformNeedVertices) {
  QvDbSubDMeshPtr mesh = QvDbSubDMesh::newInstance();
  QvGeExtents3d box;
  EXPECT_NE(mesh->computeExtents(box), 0u);
  EXPECT_NE(mesh->applyTransform(QvGeTransform3d::translation({1, 0, 0})), 0u);
  mesh->meshImpl()->vertices = {{0, 0, 0}, {2, 1, 0}, {-1, 5, 3}};
  ASSERT_EQ(mesh->computeExtents(box), 0u);
  EXPECT_EQ(box.minPoint(), QvGePoint3d(-1, 0, 0));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(2, 5, 3));
  EXPECT_EQ(mesh->applyTransform(QvGeTransform3d::translation({1, 0, 0})), 0u);
  EXPECT_EQ(mesh->vertices()[2], QvGePoint3d(0, 5, 3));
}

// A draw for one regeneration kind keeping its shells (with their face data) and segments
// (with the marker each was drawn under).
class MeshDraw : public RecordingDraw {
 public:
  explicit MeshDraw(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t regenerationKind() const override { return kind_; }
  void setSelectionMarker(std::int32_t marker) override { marker_ = marker; }
  void setAuxSwitch28(bool value) override { switch28_ = value; }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, std::int32_t base) override {
    if (count == 2) segments.push_back({points[0], points[1], marker_, base, switch28_});
  }
  void drawShell(std::int32_t count, const QvGePoint3d*, std::int32_t length, const std::int32_t* list,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes* faces, const QvGiVertexAttributes*) override {
    Shell& shell = shells.emplace_back();
    shell.vertices = count;
    shell.faceList.assign(list, list + length);
    std::size_t n = 0;
    for (std::int32_t at = 0; at < length; at += list[at] + 1) ++n;
    if (faces->selectionMarkers) shell.markers.assign(faces->selectionMarkers, faces->selectionMarkers + n);
    if (faces->trueColors) shell.trueColors.assign(faces->trueColors, faces->trueColors + n);
    if (faces->transparencies) shell.transparencies.assign(faces->transparencies, faces->transparencies + n);
    shell.materials = faces->materialIds != nullptr;
  }
  struct Segment {
    QvGePoint3d from, to;
    std::int32_t marker;  // the traits' selection marker
    std::int32_t base;    // the polyline's own base marker
    bool switch28;
  };
  struct Shell {
    std::int32_t vertices = 0;
    std::vector<std::int32_t> faceList, markers;
    std::vector<std::uint32_t> trueColors, transparencies;
    bool materials = false;
  };
  std::vector<Segment> segments;
  std::vector<Shell> shells;

 private:
  std::uint32_t kind_;
  std::int32_t marker_ = 0;
  bool switch28_ = false;
};

TEST_F(SubDMeshTest, ShadedFormIsOneShellWithTheOverridesFaceData) {
  QvDbSubDMeshPtr mesh = QvDbSubDMesh::newInstance();
  cube(*mesh->meshImpl());
  for (const std::uint32_t kind : {3u, 4u, 5u}) {
    SCOPED_TRACE(kind);
    MeshDraw draw(kind);
    mesh->drawWorld(&draw);
    ASSERT_EQ(draw.shells.size(), 1u);
    const MeshDraw::Shell& shell = draw.shells[0];
    EXPECT_EQ(shell.vertices, 8);
    EXPECT_EQ(shell.markers, (std::vector<std::int32_t>{1, 9, 17, 25, 33, 41}));
    ASSERT_EQ(shell.trueColors.size(), 6u);
    EXPECT_EQ(shell.trueColors[0], 0xC2FF0000u);
    ASSERT_EQ(shell.transparencies.size(), 6u);
    EXPECT_EQ(shell.transparencies[1], 0x02000080u);
    EXPECT_FALSE(shell.materials);
    EXPECT_TRUE(draw.segments.empty());
  }
  // Level 1: each quadrilateral becomes four, each keeping its face's data.
  mesh->meshImpl()->level = 1;
  MeshDraw smooth(3);
  mesh->drawWorld(&smooth);
  ASSERT_EQ(smooth.shells.size(), 1u);
  EXPECT_EQ(smooth.shells[0].markers.size(), 24u);
  EXPECT_EQ(smooth.shells[0].trueColors[3], 0xC2FF0000u);
  EXPECT_EQ(smooth.shells[0].trueColors[4], smooth.shells[0].trueColors[5]);
  // An override naming no face makes the mesh draw as a bare entity.
  mesh->meshImpl()->overrides[0].marker = 49;
  MeshDraw refused(3);
  mesh->drawWorld(&refused);
  EXPECT_TRUE(refused.shells.empty());
}

TEST_F(SubDMeshTest, WireFormDrawsTheControlEdgesAtLevelZeroAndTheSubdividedEdgesAbove) {
  QvDbSubDMeshPtr mesh = QvDbSubDMesh::newInstance();
  cube(*mesh->meshImpl());
  for (const std::uint32_t kind : {2u, 6u, 7u}) {
    SCOPED_TRACE(kind);
    MeshDraw draw(kind);
    mesh->drawWorld(&draw);
    EXPECT_TRUE(draw.shells.empty());
    // The twelve edges under their markers 8i + 2 with no base marker, then the eight
    // vertices as zero-length segments with the base markers 8i + 3 under the switch.
    ASSERT_EQ(draw.segments.size(), 20u);
    EXPECT_EQ(draw.segments[1].marker, 10);
    EXPECT_EQ(draw.segments[1].from, QvGePoint3d(1, 0, 0));
    EXPECT_EQ(draw.segments[1].to, QvGePoint3d(1, 1, 0));
    EXPECT_EQ(draw.segments[11].marker, 90);
    for (std::size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(draw.segments[i].base, -1) << i;
      EXPECT_FALSE(draw.segments[i].switch28) << i;
    }
    for (std::size_t i = 0; i < 8; ++i) {
      const MeshDraw::Segment& dot = draw.segments[12 + i];
      EXPECT_EQ(dot.base, std::int32_t(8 * i + 3)) << i;
      EXPECT_EQ(dot.from, mesh->meshImpl()->vertices[i]) << i;
      EXPECT_EQ(dot.to, dot.from) << i;
      EXPECT_TRUE(dot.switch28) << i;
    }
  }
  for (const std::uint32_t kind : {1u, 8u}) {
    MeshDraw none(kind);
    mesh->drawWorld(&none);
    EXPECT_TRUE(none.segments.empty() && none.shells.empty());
  }
  // Level 1: every control edge in two halves, no vertex points; the creased edge stays on
  // the cube's corner edge.
  mesh->meshImpl()->level = 1;
  MeshDraw smooth(6);
  mesh->drawWorld(&smooth);
  ASSERT_EQ(smooth.segments.size(), 24u);
  int onCrease = 0;
  for (const MeshDraw::Segment& s : smooth.segments) {
    EXPECT_NE(s.marker, 0);
    if (s.marker == 1) {
      ++onCrease;
      EXPECT_NEAR(s.from.y, 0.0, 1e-12);
      EXPECT_NEAR(s.from.z, 0.0, 1e-12);
    }
  }
  EXPECT_EQ(onCrease, 2);
  // Beyond the most levels the mesh is drawn at the most: every control edge in 16 pieces.
  for (const int level : {5, 30}) {
    mesh->meshImpl()->level = level;
    MeshDraw beyond(6);
    mesh->drawWorld(&beyond);
    EXPECT_EQ(beyond.segments.size(), 12u * 16) << level;
  }
}

TEST_F(SubDMeshTest, WireFormOfAMeshStoringNoEdgesDrawsTheSidesOfItsFaces) {
  // Two squares sharing the side 1-2, as other writers store them: faces, no edge list.
  QvDbSubDMeshPtr mesh = QvDbSubDMesh::newInstance();
  QvDbSubDMeshImpl& impl = *mesh->meshImpl();
  impl.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  impl.faceList = {4, 0, 1, 2, 3, 4, 1, 4, 5, 2};
  MeshDraw draw(6);
  mesh->drawWorld(&draw);
  // Seven sides, the shared one once, under the edge markers, then the six vertex dots.
  const std::pair<int, int> sides[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 2}};
  ASSERT_EQ(draw.segments.size(), 13u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(draw.segments[i].from, impl.vertices[std::size_t(sides[i].first)]) << i;
    EXPECT_EQ(draw.segments[i].to, impl.vertices[std::size_t(sides[i].second)]) << i;
    EXPECT_EQ(draw.segments[i].marker, std::int32_t(8 * i + 2)) << i;
  }
  EXPECT_TRUE(draw.segments[7].switch28);
  EXPECT_TRUE(impl.edges.empty());  // the record keeps what it read
  // Level 1: each side in two halves, each half under its side's number.
  impl.level = 1;
  MeshDraw smooth(6);
  mesh->drawWorld(&smooth);
  std::vector<int> halves(8, 0);
  for (const MeshDraw::Segment& s : smooth.segments)
    if (s.marker >= 1 && s.marker <= 7) ++halves[std::size_t(s.marker)];
  EXPECT_EQ(smooth.segments.size(), 14u);
  EXPECT_EQ(halves, (std::vector<int>{0, 2, 2, 2, 2, 2, 2, 2}));
  // A face list that does not walk leaves nothing to draw.
  impl.level = 0;
  impl.faceList = {4, 0, 1, 2};
  MeshDraw broken(6);
  mesh->drawWorld(&broken);
  EXPECT_TRUE(broken.segments.empty());
}

TEST_F(SubDMeshTest, AMeshTooLargeForItsLevelDrawsAtALowerOne) {
  struct Case {
    std::size_t entries;
    int level, drawn;
  };
  const Case cases[] = {
      {30, 4, 4},          // a cube smooths fully
      {1 << 13, 4, 4},     // 2M entries after four steps: still drawn
      {1 << 14, 4, 3},     // one step less
      {1 << 21, 2, 0},     // at the limit already: the control mesh
      {30, 5, 4},          // beyond the most steps: drawn at the most
      {30, 30, 4},
      {1 << 14, 5, 3},
      {1 << 17, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " " + std::to_string(c.level));
    EXPECT_EQ(qvSubDMeshDrawLevel(c.entries, c.level), c.drawn);
  }
}

}  // namespace
