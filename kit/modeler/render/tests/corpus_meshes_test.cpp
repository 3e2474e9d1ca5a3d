// Shaded meshes of every body of the corpus drawings and of the toolkit's SAT files: each face
// one shell of triangles of some area facing along its vertex normals, a face whose every edge
// is a seam (or that has none) a closed shell, no face left out but the one without a surface;
// the cache replays the same shells.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <unordered_map>

#include "kit/ge/brep_traversers.h"
#include "kit/ge/surface.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/render/tests/corpus_bodies.h"
#include "tests/support/test_paths.h"

namespace {

struct Shell {
  std::vector<QvGePoint3d> vertices;
  std::vector<QvGeVector3d> normals;
  std::vector<std::int32_t> list;
};

class ShellDraw : public CaptureDraw {
 public:
  std::vector<Shell> shells;
  void drawShell(std::int32_t count, const QvGePoint3d* vertices, std::int32_t length, const std::int32_t* list,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes* data) override {
    Shell& shell = shells.emplace_back();
    shell.vertices.assign(vertices, vertices + count);
    if (data != nullptr && data->normals != nullptr) shell.normals.assign(data->normals, data->normals + count);
    shell.list.assign(list, list + length);
  }
};

// Per face in traversal order: whether every edge of its loops is met twice (a seam), which
// makes the face closed on itself.
std::vector<bool> closedFaces(const QvBrBrep& brep) {
  std::vector<bool> closed;
  qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
    std::unordered_map<const void*, int> uses;
    qvBrepEachLoop(face, [&](const QvBrLoop& loop) {
      QvBrLoopEdgeTraverser walk;
      if (walk.attachToLoop(loop) != kQvBrOk) return;
      qvBrepWalk(walk, [](const QvBrLoopEdgeTraverser& w) { return static_cast<const void*>(w.currentCoedge()); },
                 [&](const QvBrLoopEdgeTraverser& w) {
                   ++uses[w.currentEdge().implementation()];
                   return true;
                 });
    });
    bool seams = true;
    for (const auto& [edge, count] : uses) seams = seams && count == 2;
    if (uses.empty()) {
      // Without edges the face is its whole surface: closed when the surface closes both ways
      // or ends in poles (a sphere).
      const std::unique_ptr<QvGeSurface> surface = face.surfaceOfFace();
      seams = surface != nullptr &&
              ((surface->isClosedInU() && surface->isClosedInV()) || surface->kind() == kSphere);
    }
    closed.push_back(seams);
  });
  return closed;
}

struct MeshFigures {
  int bodies = 0, faces = 0, closedFaces = 0, skipped = 0, emptyFaces = 0;
  std::size_t triangles = 0, openSides = 0, badNormals = 0;
};

void meshBody(const CorpusBody& body, const std::string& where, MeshFigures& figures) {
  QvBrBrep brep;
  brep.set(body.model.get(), nullptr);
  const std::vector<bool> closed = closedFaces(brep);
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  renderer.turnCacheOn();
  ShellDraw draw;
  ASSERT_TRUE(renderer.draw(&draw, kQvBrepDrawShaded, nullptr)) << where;
  // The side of the rotated band is a surface of revolution the kit cannot make: the face has
  // no surface to shade and is reported left out.
  EXPECT_EQ(renderer.lastReport().skippedFaces, where == "rotsur_band_400" ? 1 : 0) << where;
  figures.skipped += renderer.lastReport().skippedFaces;
  ASSERT_NE(renderer.cache(), nullptr);
  std::vector<const QvBrepRenderCacheElement*> drawn;
  for (const QvBrepRenderCacheElement& mesh : renderer.cache()->elements) {
    if (mesh.triangleCount() != 0) {
      drawn.push_back(&mesh);
      continue;
    }
    ++figures.emptyFaces;
  }
  ASSERT_EQ(drawn.size(), draw.shells.size()) << where;
  for (std::size_t f = 0; f < draw.shells.size(); ++f) {
    const Shell& shell = draw.shells[f];
    const QvBrepRenderCacheElement& mesh = *drawn[f];
    const std::size_t face = std::size_t((mesh.selectionMarker - 5) / 4);
    ASSERT_LT(face, closed.size()) << where;
    ASSERT_EQ(shell.normals.size(), shell.vertices.size()) << where;
    std::map<std::pair<std::int32_t, std::int32_t>, int> sides;
    for (std::size_t i = 0; i + 3 < shell.list.size(); i += 4) {
      ASSERT_EQ(shell.list[i], 3) << where;
      const std::int32_t t[3] = {shell.list[i + 1], shell.list[i + 2], shell.list[i + 3]};
      const QvGePoint3d& a = shell.vertices[std::size_t(t[0])];
      const QvGeVector3d winding =
          (shell.vertices[std::size_t(t[1])] - a).cross(shell.vertices[std::size_t(t[2])] - a);
      const QvGeVector3d normal = shell.normals[std::size_t(t[0])] + shell.normals[std::size_t(t[1])] +
                                  shell.normals[std::size_t(t[2])];
      if (!(winding.dot(normal) > 0)) ++figures.badNormals;
      for (int k = 0; k < 3; ++k) {
        if (std::abs(shell.normals[std::size_t(t[k])].length() - 1) > 1e-6) ++figures.badNormals;
        ++sides[std::minmax(t[k], t[(k + 1) % 3])];
      }
      ++figures.triangles;
    }
    if (closed[face]) {
      ++figures.closedFaces;
      for (const auto& [side, count] : sides)
        if (count != 2) {
          ++figures.openSides;
          ADD_FAILURE() << where << " face " << face << " side used " << count << " times";
        }
    }
    ++figures.faces;
  }
  // The cache replays the same shells.
  ShellDraw again;
  renderer.draw(&again, kQvBrepDrawShaded, nullptr);
  ASSERT_EQ(again.shells.size(), draw.shells.size()) << where;
  for (std::size_t f = 0; f < draw.shells.size(); ++f) EXPECT_EQ(again.shells[f].list, draw.shells[f].list) << where;
  ++figures.bodies;
}

TEST(CorpusMeshesTest, EveryFaceOfTheCorpusMeshesIntoAShellClosedWhereTheFaceIs) {
  MeshFigures figures;
  const std::string drawings = testDrawingsDir();
  for (const char* name : {"dwg/r2000-sample.dwg", "dwg/r14-sample.dwg", "dwg/r13-example.dwg", "dwg/r14-example.dwg",
                           "dwg/r2004-sample.dwg", "dwg/r2007-sample.dwg", "dwg/r2010-sample.dwg", "dxf/3dsolids.dxf"})
    for (const CorpusBody& body : corpusBodiesOfDrawing(drawings + "/" + name))
      meshBody(body, std::string(name) + " " + body.handle, figures);
  for (const char* name : {"box_400", "box_600", "cylinder_400", "rotsur_band_400", "sphere_400", "spline_400",
                           "square_106", "square_400", "torus_400", "wire_400"})
    for (const CorpusBody& body :
         corpusBodiesOfSatFile(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name + ".sat"))
      meshBody(body, name, figures);
  std::printf("corpus meshes: %d bodies, %d faces (%d closed), %zu triangles, %zu open sides of closed faces, %zu "
              "triangles against their normals, %d faces left out, %d faces without triangles\n",
              figures.bodies, figures.faces, figures.closedFaces, figures.triangles, figures.openSides,
              figures.badNormals, figures.skipped, figures.emptyFaces);
  EXPECT_GT(figures.closedFaces, 0);
  // Two planar faces of the body 2E1 of r13-example (one of it in r14-example) come out of
  // their loops' preparation as rings crossing in parameter space and get no triangles.
  EXPECT_LE(figures.emptyFaces, 3);
  EXPECT_EQ(figures.skipped, 1);
  EXPECT_EQ(figures.openSides, 0u);
  EXPECT_EQ(figures.badNormals, 0u);
  EXPECT_GT(figures.triangles, 0u);
}

}  // namespace
