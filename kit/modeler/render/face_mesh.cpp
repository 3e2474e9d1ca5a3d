#include "kit/modeler/render/face_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "kit/ge/brep_interfaces.h"
#include "kit/ge/nested_faces.h"
#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/isoline_drawer.h"
#include "kit/modeler/render/param_graph.h"
#include "kit/modeler/render/polygon_triangulation.h"
#include "kit/modeler/render/render_guards.h"
#include "kit/modeler/render/surface_wrapper.h"
#include "kit/rx/color_word.h"

namespace {

// The most times a triangle's sides are split to reach the step limits (fewer when the
// settings' count limit asks for fewer, but never below the fewest: a face closed on itself
// whose sides are split less collapses where its seam and poles weld), and the most triangles
// one face may get from the splitting.
constexpr std::int64_t kMostSplits = 64;
constexpr std::int64_t kFewestSplits = 3;
constexpr std::int64_t kMostFaceTriangles = 400000;

using Triangle = std::array<std::int32_t, 3>;

// The colour word the guards take as none.
constexpr std::uint32_t kNoColor = std::uint32_t(kQvColorNone) << 24;

// A face's triangles in parameter space before they are put on the surface.
struct ParamMesh {
  std::vector<QvGePoint2d> points;
  std::vector<Triangle> triangles;
};

// How many times every side is split so that no piece is longer than the step limits, within
// the most splits (the count limit when it is smaller and above 0) and triangles.
std::int64_t splitsFor(const ParamMesh& mesh, double du, double dv, std::int32_t countLimit) {
  if (du <= 0 && dv <= 0) return 1;
  double need = 1;
  for (const Triangle& t : mesh.triangles)
    for (int k = 0; k < 3; ++k) {
      const QvGePoint2d& a = mesh.points[std::size_t(t[k])];
      const QvGePoint2d& b = mesh.points[std::size_t(t[(k + 1) % 3])];
      if (du > 0) need = std::max(need, std::abs(b.x - a.x) / du);
      if (dv > 0) need = std::max(need, std::abs(b.y - a.y) / dv);
    }
  const std::int64_t most =
      countLimit > 0 ? std::clamp<std::int64_t>(countLimit, kFewestSplits, kMostSplits) : kMostSplits;
  std::int64_t splits = std::min<std::int64_t>(most, std::int64_t(std::ceil(need - 1e-9)));
  const std::int64_t count = std::max<std::int64_t>(1, std::int64_t(mesh.triangles.size()));
  while (splits > 1 && count * splits * splits > kMostFaceTriangles) --splits;
  return std::max<std::int64_t>(1, splits);
}

// Every triangle cut into splits x splits by the even lattice of its sides; neighbours share
// their sides' lattice points, so the pieces still meet.
ParamMesh splitEvenly(const ParamMesh& mesh, std::int64_t splits) {
  if (splits <= 1) return mesh;
  ParamMesh out;
  const int n = int(splits);
  for (const Triangle& t : mesh.triangles) {
    const QvGePoint2d a = mesh.points[std::size_t(t[0])];
    const QvGeVector2d ab = mesh.points[std::size_t(t[1])] - a, ac = mesh.points[std::size_t(t[2])] - a;
    const std::int32_t first = std::int32_t(out.points.size());
    // Row i holds the points of j = 0 .. n - i.
    std::vector<std::int32_t> rowStart(std::size_t(n) + 2);
    for (int i = 0; i <= n; ++i) {
      rowStart[std::size_t(i)] = std::int32_t(out.points.size()) - first;
      for (int j = 0; j <= n - i; ++j) out.points.push_back(a + ab * (double(i) / n) + ac * (double(j) / n));
    }
    auto at = [&](int i, int j) { return first + rowStart[std::size_t(i)] + j; };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n - i; ++j) {
        out.triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
        if (i + j < n - 1) out.triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
      }
  }
  return out;
}

// The region's rings grouped into polygons, each an outer ring followed by the holes directly
// inside it (a ring inside a hole starts a polygon of its own), as the nested face list of the
// rings tells them.
std::vector<std::vector<std::vector<QvGePoint2d>>> polygonsOfRings(const QvArray<QvArray<QvGePoint2d>>& rings) {
  QvArray<QvGePoint2d> points;
  QvArray<std::int32_t> faces;
  qvGeBuildNestedFaceList(rings, QvGeNestedFaceMode::kEverything, points, faces);
  std::vector<std::vector<std::vector<QvGePoint2d>>> polygons;
  for (std::size_t at = 0; at < faces.length(); at += std::size_t(std::abs(faces[at])) + 1) {
    std::vector<QvGePoint2d> ring;
    for (std::int32_t k = 1; k <= std::abs(faces[at]); ++k) ring.push_back(points[std::size_t(faces[at + k])]);
    if (faces[at] > 0 || polygons.empty()) polygons.emplace_back();
    polygons.back().push_back(std::move(ring));
  }
  return polygons;
}

// The face's region in parameter space as triangles; false when its loops cannot be read.
bool paramMeshOf(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, double deviation,
                 QvBrepEdgeSamples& samples, ParamMesh& mesh) {
  std::vector<QvGePoint3d> points3d;
  QvBrepNodePool nodes;
  QvBrepFaceRegion region;
  if (!qvBrepFaceRegionOf(face, wrapper, deviation, samples, points3d, nodes, region)) return false;
  QvArray<QvArray<QvGePoint2d>> rings;
  for (const QvBrepParamLoop& loop : region.polygons) {
    QvArray<QvGePoint2d> ring;
    for (const QvGePoint2d& p : loop) ring.append(p);
    if (ring.length() > 1 && ring[0] == ring[ring.length() - 1]) ring.removeAt(ring.length() - 1);
    if (ring.length() >= 3) rings.append(ring);
  }
  for (const std::vector<std::vector<QvGePoint2d>>& polygon : polygonsOfRings(rings)) {
    std::vector<QvGePoint2d> points;
    std::vector<QvBrepTriangle> triangles;
    qvBrepTriangulatePolygon(polygon, points, triangles);
    const std::int32_t offset = std::int32_t(mesh.points.size());
    mesh.points.insert(mesh.points.end(), points.begin(), points.end());
    for (const QvBrepTriangle& t : triangles) mesh.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
  }
  return true;
}

// The parameter mesh put on the surface: each point evaluated with the face's normal, points
// at one place (within a billionth of the face's size) made one vertex, triangles that lost
// a corner that way dropped and the others turned to face along the normal.
void placeOnSurface(const ParamMesh& mesh, const QvGeSurface& surface, bool forward, QvBrepFaceMesh& out) {
  std::vector<QvGePoint3d> points(mesh.points.size());
  std::vector<QvGeVector3d> normals(mesh.points.size());
  QvArray<QvGeVector3d> derivatives;
  QvGePoint3d low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
  for (std::size_t i = 0; i < mesh.points.size(); ++i) {
    points[i] = surface.evaluateWithNormal(mesh.points[i], 0, derivatives, normals[i]);
    if (!forward) normals[i] = -normals[i];
    low = QvGePoint3d(std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z));
    high = QvGePoint3d(std::max(high.x, points[i].x), std::max(high.y, points[i].y), std::max(high.z, points[i].z));
  }
  const double quantum = std::max(1e-12, 1e-9 * (points.empty() ? 1.0 : low.distance(high)));
  // Points are binned by cells of the quantum; a point takes the vertex of any cell next to
  // its own that lies within the quantum, so two points that round apart still meet.
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::vector<std::int32_t>> cells;
  std::vector<std::int32_t> vertexOf(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::int64_t cx = std::llround(points[i].x / quantum), cy = std::llround(points[i].y / quantum),
                       cz = std::llround(points[i].z / quantum);
    std::int32_t found = -1;
    for (std::int64_t dx = -1; dx <= 1 && found < 0; ++dx)
      for (std::int64_t dy = -1; dy <= 1 && found < 0; ++dy)
        for (std::int64_t dz = -1; dz <= 1 && found < 0; ++dz) {
          const auto cell = cells.find(std::make_tuple(cx + dx, cy + dy, cz + dz));
          if (cell == cells.end()) continue;
          for (const std::int32_t vertex : cell->second)
            if (out.vertices[std::size_t(vertex)].distance(points[i]) <= quantum) {
              found = vertex;
              break;
            }
        }
    if (found < 0) {
      found = std::int32_t(out.vertices.size());
      out.vertices.push_back(points[i]);
      out.normals.push_back(normals[i]);
      cells[std::make_tuple(cx, cy, cz)].push_back(found);
    }
    vertexOf[i] = found;
  }
  for (const Triangle& t : mesh.triangles) {
    Triangle v = {vertexOf[std::size_t(t[0])], vertexOf[std::size_t(t[1])], vertexOf[std::size_t(t[2])]};
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
    const QvGePoint3d& a = out.vertices[std::size_t(v[0])];
    const QvGeVector3d winding = (out.vertices[std::size_t(v[1])] - a).cross(out.vertices[std::size_t(v[2])] - a);
    const QvGeVector3d normal = normals[std::size_t(t[0])] + normals[std::size_t(t[1])] + normals[std::size_t(t[2])];
    if (winding.dot(normal) < 0) std::swap(v[1], v[2]);
    out.triangles.push_back(v);
  }
}

QvGeVector3d triangleNormal(const QvBrepFaceMesh& mesh, std::size_t t) {
  const auto& v = mesh.triangles[t];
  const QvGePoint3d& a = mesh.vertices[std::size_t(v[0])];
  QvGeVector3d n = (mesh.vertices[std::size_t(v[1])] - a).cross(mesh.vertices[std::size_t(v[2])] - a);
  const double length = n.length();
  return length > 1e-300 ? n / length : QvGeVector3d();
}

}  // namespace

std::vector<std::int32_t> QvBrepFaceMesh::neighbours() const {
  std::vector<std::int32_t> across(3 * triangles.size(), -1);
  std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> open;
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const std::int32_t a = triangles[t][std::size_t(k)], b = triangles[t][std::size_t((k + 1) % 3)];
      const auto key = std::minmax(a, b);
      const auto found = open.find(key);
      if (found == open.end()) {
        open.emplace(key, 3 * t + std::size_t(k));
        continue;
      }
      const std::size_t other = found->second;
      across[3 * t + std::size_t(k)] = std::int32_t(other / 3);
      across[other] = std::int32_t(t);
      open.erase(found);
    }
  return across;
}

QvBrepDrawReport qvBrepMeshFaces(const QvBrBrep& brep, const QvBrepTessellationSettings& settings,
                                 const QvGiCommonDraw* draw, std::vector<QvBrepFaceMesh>& meshes) {
  QvBrepDrawReport report;
  QvBrepEdgeSamples samples;  // the body's edges, sampled once for all its faces
  bool going = true;
  qvBrepEachFace(brep, [&](const QvBrFace& face, int index) {
    if (!going || (draw != nullptr && draw->isDrawAborted())) {
      going = false;
      return;
    }
    bool damaged = false;
    const std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(qvBrepSurfaceOfFace(face, damaged));
    if (wrapper == nullptr) {
      report.skippedFaces += damaged;
      return;
    }
    const double deviation = settings.distanceTolerance > 1e-10 ? settings.distanceTolerance : 0.0;
    ParamMesh param;
    if (!paramMeshOf(face, *wrapper, deviation, samples, param)) {
      ++report.skippedFaces;
      return;
    }
    double du = 0, dv = 0;
    wrapper->stepLimits(settings, du, dv);
    param = splitEvenly(param, splitsFor(param, du, dv, settings.countLimit));
    const auto* side = dynamic_cast<const QvIBrFace*>(face.implementation());
    QvBrepFaceMesh mesh;
    mesh.marker = qvBrepFaceMarker(index);
    QvCmColorWord color;
    mesh.hasColor = face.readColor(color);
    mesh.color = color.word;
    placeOnSurface(param, wrapper->surface(), side == nullptr || side->isForward(), mesh);
    report.points += std::int64_t(mesh.vertices.size());
    meshes.push_back(std::move(mesh));
  });
  return report;
}

void qvBrepDrawFaceMesh(const QvBrepFaceMesh& mesh, QvGiSubEntityTraits& traits, QvGiGeometry& geometry) {
  if (mesh.triangles.empty()) return;
  std::vector<std::int32_t> faceList;
  faceList.reserve(4 * mesh.triangles.size());
  for (const auto& t : mesh.triangles) faceList.insert(faceList.end(), {3, t[0], t[1], t[2]});
  // A side shows where it bounds the face or where the face folds across it.
  const std::vector<std::int32_t> across = mesh.neighbours();
  std::vector<std::uint8_t> visible(across.size(), 0);
  for (std::size_t s = 0; s < across.size(); ++s) {
    if (across[s] < 0) {
      visible[s] = 1;
      continue;
    }
    const QvGeVector3d a = triangleNormal(mesh, s / 3), b = triangleNormal(mesh, std::size_t(across[s]));
    visible[s] = a.isParallelWith(b) ? 0 : 2;
  }
  QvGiEdgeAttributes edges;
  edges.visibility = visible.data();
  QvGiVertexAttributes vertexData;
  vertexData.normals = mesh.normals.data();
  vertexData.orientation = -1;
  const QvBrepAutoColor color(mesh.hasColor ? mesh.color : kNoColor, traits);
  geometry.drawShell(std::int32_t(mesh.vertices.size()), mesh.vertices.data(), std::int32_t(faceList.size()),
                     faceList.data(), &edges, nullptr, &vertexData);
}

void qvBrepDrawMeshSilhouettes(const std::vector<QvBrepFaceMesh>& meshes, const QvGeVector3d& viewDirection,
                               QvGiSubEntityTraits& traits, QvGiGeometry& geometry) {
  constexpr double kFlat = 1e-8;
  for (const QvBrepFaceMesh& mesh : meshes) {
    const std::vector<std::int32_t> across = mesh.neighbours();
    const QvBrepAutoColor color(mesh.hasColor ? mesh.color : kNoColor, traits);
    for (std::size_t s = 0; s < across.size(); ++s) {
      const std::size_t t = s / 3;
      if (across[s] < 0 || std::size_t(across[s]) < t) continue;  // each inner side once
      const QvGeVector3d ni = triangleNormal(mesh, t), ng = triangleNormal(mesh, std::size_t(across[s]));
      if (ni.isZeroWithin() || ng.isZeroWithin() || ni.isParallelWith(ng)) continue;
      const double i = viewDirection.dot(ni), k = viewDirection.dot(ng);
      const bool silhouette = (std::abs(i) <= kFlat && std::abs(k) > kFlat && k < 0) ||
                              (std::abs(k) <= kFlat && std::abs(i) > kFlat && i < 0) ||
                              (std::abs(i) > kFlat && std::abs(k) > kFlat && ((i < 0) != (k < 0)));
      if (!silhouette) continue;
      const auto& v = mesh.triangles[t];
      const QvGePoint3d side[2] = {mesh.vertices[std::size_t(v[s % 3])], mesh.vertices[std::size_t(v[(s + 1) % 3])]};
      traits.setSelectionMarker(mesh.marker);
      geometry.drawPolyline(2, side, nullptr, -1);
    }
  }
}

bool QvBrepRenderCache::matches(const QvBrepTessellationSettings& other) const {
  return settings.countLimit == other.countLimit && settings.distanceTolerance == other.distanceTolerance &&
         settings.angleTolerance == other.angleTolerance && settings.auxTolerance1 == other.auxTolerance1 &&
         settings.auxTolerance2 == other.auxTolerance2 && settings.edgeSampleCount == other.edgeSampleCount &&
         settings.gridDivisions == other.gridDivisions;
}

