#include "kit/modeler/render/face_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "kit/ge/brep_interfaces.h"
#include "kit/ge/nested_faces.h"
#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/context.h"
#include "kit/gi/drawable.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/face_grid.h"
#include "kit/modeler/render/isoline_drawer.h"
#include "kit/modeler/render/loop_preparation.h"
#include "kit/modeler/render/param_graph.h"
#include "kit/modeler/render/polygon_triangulation.h"
#include "kit/modeler/render/render_guards.h"
#include "kit/modeler/render/surface_wrapper.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/color_word.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

// The most cells one face's grid may have, and the most nodes its lines may add where they
// cross the face's boundary: a finer grid is thinned to stay within both.
constexpr std::int64_t kMostGridCells = 200000;
constexpr std::size_t kMostGridCrossings = 400000;

using Triangle = std::array<std::int32_t, 3>;

// The colour word the guards take as none.
constexpr std::uint32_t kNoColor = std::uint32_t(kQvColorNone) << 24;

using ParamMesh = QvBrepParamMesh;
using Polygons = std::vector<std::vector<std::vector<QvGePoint2d>>>;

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

// The face's region in parameter space as polygons (an outer ring with its holes); false
// when its loops cannot be read.
bool regionOf(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, double deviation,
              QvBrepEdgeSamples& samples, Polygons& polygons) {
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
  polygons = polygonsOfRings(rings);
  return true;
}

// A planar face without step limits: each polygon cut into triangles as it stands.
ParamMesh triangulated(const Polygons& polygons) {
  ParamMesh mesh;
  for (const std::vector<std::vector<QvGePoint2d>>& polygon : polygons) {
    std::vector<QvGePoint2d> points;
    std::vector<QvBrepTriangle> triangles;
    qvBrepTriangulatePolygon(polygon, points, triangles);
    const std::int32_t offset = std::int32_t(mesh.points.size());
    mesh.points.insert(mesh.points.end(), points.begin(), points.end());
    for (const QvBrepTriangle& t : triangles) mesh.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
  }
  return mesh;
}

// Every other value dropped, the first and the last kept: a grid of placed lines thinned.
std::vector<double> thinned(const std::vector<double>& values) {
  std::vector<double> out;
  for (std::size_t i = 0; i < values.size(); i += 2) out.push_back(values[i]);
  if (values.size() > 1 && values.size() % 2 == 0) out.push_back(values.back());
  return out;
}

// Any other face: on the grid of its surface's step limits over the region's box, or on the
// lines the surface places itself (a NURBS surface's knots). A closed direction gets three
// steps at least and one between two poles two, so that the face does not collapse where its
// seam and poles weld; a grid of more cells, or whose lines would cut the boundary more often,
// than one face may have is thinned.
ParamMesh gridded(const Polygons& polygons, const QvBrepSurfaceWrapper& wrapper, const QvBrepTessellationSettings& settings,
                  double du, double dv) {
  QvBrepParamBox box;
  for (const auto& polygon : polygons)
    for (const auto& ring : polygon)
      for (const QvGePoint2d& p : ring) box.add(p);
  if (box.isEmpty()) return {};
  const QvBrepParamDomain domain = QvBrepParamDomain::of(wrapper);
  const std::int64_t fewestU = domain.closedU ? 3 : domain.poleUMin && domain.poleUMax ? 2 : 1;
  const std::int64_t fewestV = domain.closedV ? 3 : domain.poleVMin && domain.poleVMax ? 2 : 1;
  std::int64_t mostU = std::int64_t(kQvBrepMostIsolines) + 1, mostV = mostU;
  std::vector<double> placedU, placedV;
  const bool ownU = wrapper.gridValues(true, box, settings, placedU);
  const bool ownV = wrapper.gridValues(false, box, settings, placedV);
  std::vector<double> us, vs;
  for (;;) {
    us = ownU ? placedU : qvBrepGridValues(box.low.x, box.high.x, du, fewestU, mostU);
    vs = ownV ? placedV : qvBrepGridValues(box.low.y, box.high.y, dv, fewestV, mostV);
    const std::int64_t cells = std::int64_t(us.size() + 1) * std::int64_t(vs.size() + 1);
    if (cells <= kMostGridCells && qvBrepGridBoundaryCrossings(polygons, us, vs) <= kMostGridCrossings) break;
    const std::int64_t hu = std::int64_t(us.size()) + 1, hv = std::int64_t(vs.size()) + 1;
    if (hu > fewestU && (hu >= hv || hv <= fewestV)) {
      if (ownU && placedU.size() <= 2) break;
      if (ownU) placedU = thinned(placedU);
      else mostU = std::max(fewestU, hu / 2);
    } else if (hv > fewestV) {
      if (ownV && placedV.size() <= 2) break;
      if (ownV) placedV = thinned(placedV);
      else mostV = std::max(fewestV, hv / 2);
    } else {
      break;
    }
  }
  ParamMesh mesh;
  qvBrepGridCells(polygons, us, vs, (box.high.x - box.low.x + 2e-9) / double(us.size() + 1),
                  (box.high.y - box.low.y + 2e-9) / double(vs.size() + 1), mesh);
  return mesh;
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
    if (winding.x == 0 && winding.y == 0 && winding.z == 0) continue;  // its corners on one line on the surface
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

// The materials the faces of one body name, each handle looked up once through the draw's
// context (none when it has none).
class FaceMaterials {
 public:
  explicit FaceMaterials(QvGiContext* context) : context_(context) {}

  // The face's material, when it has one, into mesh: the object the context names for its
  // handle (null when it names none). A handle naming an object that is no material is left
  // out, the face counted in the report: the face keeps the body's material.
  void take(const QvBrFace& face, QvBrepFaceMesh& mesh, QvBrepDrawReport& report) {
    std::int32_t handle = 0;
    if (!face.material(handle)) return;
    const Named& named = lookUp(handle);
    if (named.foreign) {
      ++report.foreignMaterialFaces;
      return;
    }
    mesh.hasMaterial = true;
    mesh.material = named.id;
  }

 private:
  struct Named {
    QvDbStub* id = nullptr;
    bool foreign = false;  // opens as an object of a class other than the materials'
  };

  const Named& lookUp(std::int32_t handle) {
    const auto known = named_.find(handle);
    if (known != named_.end()) return known->second;
    Named named;
    if (context_ != nullptr) {
      named.id = context_->objectIdFromHandle(std::uint64_t(std::uint32_t(handle)));
      named.foreign = namesOtherThanMaterial(named.id);
    }
    return named_.emplace(handle, named).first->second;
  }

  // An id that opens nothing is no such object.
  bool namesOtherThanMaterial(QvDbStub* id) {
    if (id == nullptr) return false;
    if (!materialClassSought_) {
      materialClass_ = qvFindRegisteredClass(u"AcDbMaterial");
      materialClassSought_ = true;
    }
    if (materialClass_ == nullptr) return false;
    QvSmartPtr<QvGiDrawable> held;
    const QvGiDrawable* opened = context_->openDrawable(id, held);
    return opened != nullptr && !opened->runtimeClass()->isDescendantOf(materialClass_);
  }

  QvGiContext* context_;
  const QvRxClass* materialClass_ = nullptr;
  bool materialClassSought_ = false;
  std::map<std::int32_t, Named> named_;
};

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
  std::optional<FaceMaterials> materials;
  if (draw != nullptr) materials.emplace(draw->context());
  bool going = true;
  qvBrepEachFace(brep, [&](const QvBrFace& face, int index) {
    if (!going || (draw != nullptr && draw->isDrawAborted())) {
      going = false;
      return;
    }
    bool damaged = false;
    const std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(qvBrepSurfaceOfFace(face, damaged));
    if (wrapper == nullptr) {  // a face without a surface has nothing to shade
      ++report.skippedFaces;
      return;
    }
    wrapper->setFaceSense(qvBrepFaceRunsWithSurface(face));
    const double deviation = settings.distanceTolerance > 1e-10 ? settings.distanceTolerance : 0.0;
    Polygons polygons;
    if (!regionOf(face, *wrapper, deviation, samples, polygons)) {
      ++report.skippedFaces;
      return;
    }
    double du = 0, dv = 0;
    wrapper->stepLimits(settings, du, dv);
    const bool direct = wrapper->kind() == kPlane && std::abs(du) <= 1e-10 && std::abs(dv) <= 1e-10;
    const ParamMesh param = direct ? triangulated(polygons) : gridded(polygons, *wrapper, settings, du, dv);
    const auto* side = dynamic_cast<const QvIBrFace*>(face.implementation());
    QvBrepFaceMesh mesh;
    mesh.marker = qvBrepFaceMarker(index);
    mesh.planar = wrapper->kind() == kPlane;
    QvCmColorWord color;
    mesh.hasColor = face.readColor(color);
    mesh.color = color.word;
    if (materials) materials->take(face, mesh, report);
    QvGeTransform3d matrix;
    std::int32_t projection = 0, tiling = 0, autoTransform = 0;
    if (draw != nullptr && face.materialMapper(matrix, projection, tiling, autoTransform)) {
      mesh.hasMapper = true;
      mesh.mapper.projection = projection;
      mesh.mapper.tiling = tiling;
      mesh.mapper.autoTransform = tiling;
      mesh.mapper.coordinateSpace = autoTransform;
      mesh.mapper.transform = matrix;
    }
    placeOnSurface(param, wrapper->surface(), side == nullptr || side->isForward(), mesh);
    report.points += std::int64_t(mesh.vertices.size());
    meshes.push_back(std::move(mesh));
  });
  return report;
}

QvBrepRenderCacheElement qvBrepCacheElementOf(const QvBrepFaceMesh& mesh, QvGiCommonDraw* context) {
  QvBrepRenderCacheElement element;
  element.selectionMarker = mesh.marker;
  element.color = mesh.hasColor ? mesh.color : kNoColor;
  element.vertices.reserve(std::uint32_t(mesh.vertices.size()));
  for (const QvGePoint3d& p : mesh.vertices) element.vertices.append(p);
  element.vertexNormals.reserve(std::uint32_t(mesh.normals.size()));
  for (const QvGeVector3d& n : mesh.normals) element.vertexNormals.append(n);
  element.triangles = QvBrepIndexArray(0, qvBrepIndexWidthFor(mesh.vertices.size()));
  for (const Triangle& t : mesh.triangles)
    for (const std::int32_t v : t) element.triangles.append(std::uint32_t(v));
  if (mesh.planar && !mesh.normals.empty()) element.setSingleNormal(mesh.normals.front());
  else element.computeTriangleNormals();
  if (!mesh.triangles.empty()) {
    const std::vector<std::int32_t> across = mesh.neighbours();
    element.triangleReferences = QvBrepIndexArray(std::uint32_t(across.size()), qvBrepIndexWidthFor(across.size()));
    std::vector<std::uint8_t> visible(across.size(), 0);
    for (std::size_t s = 0; s < across.size(); ++s) {
      element.triangleReferences.setAt(std::uint32_t(s), std::uint32_t(across[s] + 1));
      if (across[s] < 0) {
        visible[s] = 1;
        continue;
      }
      const QvGeVector3d a = triangleNormal(mesh, s / 3), b = triangleNormal(mesh, std::size_t(across[s]));
      visible[s] = a.isParallelWith(b) ? 0 : 2;
    }
    element.edgeFlagPacking = qvBrepPackEdgeVisibility(visible, element.edgeFlags);
  }
  if (context != nullptr) {
    const QvBrepAutoMaterial guard(context);
    QvGiSubEntityTraits& traits = context->subEntityTraits();
    if (mesh.hasMaterial) traits.setMaterial(mesh.material);
    if (mesh.hasMapper) traits.setMapper(&mesh.mapper);
    element.material = traits.material();
    if (const QvGiMappingSettings* mapper = traits.mapper())
      element.mapper = std::make_shared<const QvGiMappingSettings>(*mapper);
  }
  element.compact();
  return element;
}
