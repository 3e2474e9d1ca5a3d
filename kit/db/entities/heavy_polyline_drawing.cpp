// How the heavy polylines draw: the 2D polyline through a lightweight polyline made from it
// (plus its spline frame), the 3D polyline as its fitted chain and frame, the polygon mesh as a
// mesh of its vertex grid and the polyface mesh as a shell of its face records; the meshes
// explode into 3D faces.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/gi/context.h"
#include "kit/gi/drawable.h"
#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kControlPoint = 1;
constexpr int kFitVertex = 2;

// The polyline's database, or the draw context's for one outside a database.
QvDbDatabase* databaseFor(const QvDbEntity& entity, QvGiWorldDraw* draw) {
  if (entity.database() != nullptr) return entity.database();
  return draw->context() != nullptr ? draw->context()->database() : nullptr;
}

void useContinuous(QvDbDatabase* base, QvGiWorldDraw* draw) {
  if (base != nullptr) draw->subEntityTraits().setLinetype(base->continuousLinetypeId().stub());
}

// Calls visit with every vertex of the list (sequence end and erased ones left out), opened for
// read, as the class asked for.
template <class Vertex, class Polyline, class Visit>
void forEachVertex(const Polyline& polyline, Visit visit) {
  for (QvDbObjectIteratorPtr it = polyline.iterateVertices(); !it->done(); it->step()) {
    QvDbObjectPtr object = it->entity(kQvDbForRead);
    if (auto* vertex = dynamic_cast<const Vertex*>(object.get())) visit(*vertex);
  }
}

// Draws points as a polyline without a normal, the first point repeated at the end when closed.
void drawChain(QvGiWorldDraw* draw, std::vector<QvGePoint3d>& points, bool closed,
               const QvGeVector3d* normal = nullptr) {
  if (points.empty()) return;
  if (closed) points.push_back(points.front());
  draw->geometry().drawPolyline(std::int32_t(points.size()), points.data(), normal, -1);
}

// ---- the polygon mesh's grid

struct MeshGrid {
  std::vector<QvGePoint3d> points;
  int rows = 0;
  int columns = 0;
  int fillers = 0;
};

// One try at the grid of the vertices of one kind (see collectGrid); false for fewer than two
// rows or columns.
bool tryGrid(const QvDbPolygonMesh& mesh, bool smoothed, MeshGrid& grid) {
  const QvDbPolygonMeshImpl& impl = *mesh.meshImpl();
  int kind = 0;
  grid.rows = impl.rowCount;
  grid.columns = impl.columnCount;
  if (smoothed) {
    const QvDbDatabase* base = mesh.database();
    if (base != nullptr && base->valueSPLFRAME()) {
      kind = kControlPoint;
    } else {
      kind = kFitVertex;
      grid.rows = impl.rowDensity;
      grid.columns = impl.columnDensity;
    }
  }
  if (grid.rows < 2 || grid.columns < 2) return false;
  const bool closedInN = (impl.flags & QvPolylineBaseImpl::kClosedInN) != 0;
  const bool closedInM = (impl.flags & QvPolylineBaseImpl::kClosed) != 0;
  grid.points.clear();
  if (closedInN) ++grid.columns;
  int remaining = grid.rows * grid.columns;
  int inRow = 0;
  QvGePoint3d rowStart;
  forEachVertex<QvDbPolygonMeshVertex>(mesh, [&](const QvDbPolygonMeshVertex& vertex) {
    if (remaining == 0 || vertex.vertexKind() != kind) return;
    const QvGePoint3d position = vertex.position();
    if (inRow == 0) rowStart = position;
    grid.points.push_back(position);
    --remaining;
    ++inRow;
    if (closedInN && inRow == grid.columns - 1) {
      grid.points.push_back(rowStart);
      --remaining;
      inRow = 0;
    } else if (inRow == grid.columns) {
      inRow = 0;
    }
  });
  grid.rows -= remaining / grid.columns;
  if (grid.rows <= 1) return false;
  grid.fillers = remaining % grid.columns;
  grid.points.resize(grid.points.size() + std::size_t(grid.fillers), QvGePoint3d());
  if (closedInM) {
    ++grid.rows;
    for (int c = 0; c < grid.columns; ++c) grid.points.push_back(grid.points[std::size_t(c)]);
  }
  return true;
}

// The grid of a smoothed surface when the mesh has one, else of its plain vertices.
bool collectGrid(const QvDbPolygonMesh& mesh, MeshGrid& grid) {
  if (mesh.meshImpl()->curveType != 0 && tryGrid(mesh, true, grid)) return true;
  return tryGrid(mesh, false, grid);
}

// Faces touching a filler point are hidden: they are the last ones of the last face row (of the
// last two face rows of a mesh closed in M, whose last row repeats the first).
std::vector<std::uint8_t> faceVisibility(const MeshGrid& grid, bool closedInM) {
  const int faces = (grid.rows - 1) * (grid.columns - 1);
  std::vector<std::uint8_t> shown(std::size_t(faces), 1);
  const int faceColumns = grid.columns - 1;
  const int lastFillerRow = closedInM ? grid.rows - 3 : grid.rows - 2;
  for (int row = lastFillerRow; row <= std::min(lastFillerRow + 1, grid.rows - 2); ++row) {
    if (row < 0) continue;
    for (int c = faceColumns - grid.fillers; c < faceColumns; ++c) shown[std::size_t(row * faceColumns + c)] = 0;
  }
  return shown;
}

}  // namespace

bool QvDb2dPolyline::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  // The lightweight form of a polyline without vertices would be a point at the origin.
  bool chained = false;
  forEachVertex<QvDb2dVertex>(*this, [&](const QvDb2dVertex& vertex) { chained |= vertex.vertexKind() != kControlPoint; });
  QvDbPolylinePtr chain = QvDbPolyline::newInstance();
  if (chained && chain->fillFrom2dPolyline(const_cast<QvDb2dPolyline*>(this), true) == eQvOk &&
      chain->vertexCount() > 0)
    QvGiDrawable::dispatchDrawWorld(*chain, draw);
  if (curveKind() < 2) return true;
  QvDbDatabase* base = databaseFor(*this, draw);
  if (base == nullptr || !base->valueSPLFRAME()) return true;
  std::vector<QvGePoint3d> frame;
  const QvDb2dPolylineImpl& impl = *polylineImpl();
  forEachVertex<QvDb2dVertex>(*this, [&](const QvDb2dVertex& vertex) {
    if (vertex.vertexKind() != kControlPoint) return;
    const QvGePoint3d position = vertex.position();
    frame.push_back(impl.planeToWorld(QvGePoint3d(position.x, position.y, 0.0)));
  });
  if (frame.empty()) return true;
  useContinuous(base, draw);
  drawChain(draw, frame, isClosedCurve(), &impl.normal);
  return true;
}

bool QvDb3dPolyline::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  QvDbDatabase* base = databaseFor(*this, draw);
  useContinuous(base, draw);
  const bool frameShown = curveKind() == 0 || (base != nullptr && base->valueSPLFRAME());
  std::vector<QvGePoint3d> fit, frame;
  forEachVertex<QvDb3dPolylineVertex>(*this, [&](const QvDb3dPolylineVertex& vertex) {
    if (vertex.vertexKind() == kFitVertex) fit.push_back(vertex.position());
    else if (frameShown) frame.push_back(vertex.position());
  });
  const bool closed = isClosedCurve();
  drawChain(draw, fit, closed);
  drawChain(draw, frame, closed);
  return true;
}

bool QvDbPolygonMesh::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  MeshGrid grid;
  if (!collectGrid(*this, grid)) return true;
  useContinuous(databaseFor(*this, draw), draw);
  std::vector<std::uint8_t> shown;
  QvGiFaceAttributes faces;
  if (grid.fillers > 0 && grid.rows > 1 && grid.columns > 1) {
    shown = faceVisibility(grid, (meshImpl()->flags & QvPolylineBaseImpl::kClosed) != 0);
    faces.visibility = shown.data();
  }
  draw->geometry().drawMesh(grid.rows, grid.columns, grid.points.data(), nullptr, shown.empty() ? nullptr : &faces);
  return true;
}

bool QvDbPolyFaceMesh::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (draw->isDrawAborted()) return true;
  QvDbDatabase* base = databaseFor(*this, draw);
  const bool allEdges = base != nullptr && base->valueSPLFRAME();
  std::vector<QvGePoint3d> points;
  std::vector<std::int32_t> faceList;
  std::vector<std::uint8_t> edgeShown, faceShown;
  std::vector<std::uint16_t> faceColors;
  std::vector<QvDbStub*> faceLayers;
  for (QvDbObjectIteratorPtr it = iterateVertices(); !it->done(); it->step()) {
    if (draw->isDrawAborted()) return true;
    QvDbObjectPtr object = it->entity(kQvDbForRead);
    if (auto* vertex = dynamic_cast<const QvDbPolyFaceMeshVertex*>(object.get())) {
      points.push_back(vertex->position());
      continue;
    }
    auto* face = dynamic_cast<const QvDbFaceRecord*>(object.get());
    if (face == nullptr || face->vertexAt(0) == 0) continue;
    const std::array<std::int16_t, 4>& k = face->faceImpl()->indices;
    std::int16_t taken[4] = {k[0], 0, 0, 0};
    int count = 1;
    if (k[1] != 0) taken[count++] = k[1];
    if (k[1] != 0 && k[2] != 0) taken[count++] = k[2];
    if (k[2] != 0 && k[3] != 0 && k[3] != k[2]) taken[count++] = k[3];
    faceList.push_back(count);
    for (int i = 0; i < count; ++i) {
      const int index = allEdges ? std::abs(taken[i]) : taken[i];
      faceList.push_back(std::abs(index) - 1);
      edgeShown.push_back(index > 0 ? 1 : 0);
    }
    faceColors.push_back(std::uint16_t(face->colorIndex()));
    faceLayers.push_back(face->layerId().stub());
    faceShown.push_back(face->visibility() == 0 ? 1 : 0);
  }
  if (points.size() <= 2 || faceList.empty()) return true;
  // A face naming a vertex the mesh does not have would read past the points: such a mesh
  // draws nothing (the audit removes those faces).
  for (std::size_t at = 0; at < faceList.size(); at += std::size_t(faceList[at]) + 1)
    for (std::int32_t i = 1; i <= faceList[at]; ++i)
      if (faceList[at + std::size_t(i)] < 0 || std::size_t(faceList[at + std::size_t(i)]) >= points.size()) return true;
  useContinuous(base, draw);
  QvGiEdgeAttributes edges;
  edges.visibility = edgeShown.data();
  QvGiFaceAttributes faces;
  faces.colors = faceColors.data();
  faces.layerIds = faceLayers.data();
  faces.visibility = faceShown.data();
  draw->geometry().drawShell(std::int32_t(points.size()), points.data(), std::int32_t(faceList.size()),
                             faceList.data(), &edges, &faces);
  return true;
}

QvResultCode QvDbPolygonMesh::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  MeshGrid grid;
  if (!collectGrid(*this, grid)) return eQvGeDegenerateGeometry;
  const bool closedInM = (meshImpl()->flags & QvPolylineBaseImpl::kClosed) != 0;
  const int firstFillerRow = closedInM ? grid.rows - 3 : grid.rows - 2;
  const auto at = [&](int row, int column) { return grid.points[std::size_t(row * grid.columns + column)]; };
  for (int r = 0; r + 1 < grid.rows; ++r) {
    for (int c = 0; c + 1 < grid.columns; ++c) {
      if (grid.fillers > 0 && r >= firstFillerRow && c + 1 >= grid.columns - grid.fillers) continue;
      QvDbFacePtr face = QvDbFace::newInstance();
      face->copyPropertiesFrom(this, true);
      face->setVertexAt(0, at(r, c));
      face->setVertexAt(1, at(r, c + 1));
      face->setVertexAt(2, at(r + 1, c + 1));
      face->setVertexAt(3, at(r + 1, c));
      pieces.append(QvRxObjectPtr(face));
    }
  }
  return eQvOk;
}

// A face record naming a vertex the mesh does not have raises the invalid-index error.
QvResultCode QvDbPolyFaceMesh::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  std::vector<QvGePoint3d> points;
  std::vector<QvDbObjectPtr> faces;
  for (QvDbObjectIteratorPtr it = iterateVertices(); !it->done(); it->step()) {
    QvDbObjectPtr object = it->entity(kQvDbForRead);
    if (auto* vertex = dynamic_cast<const QvDbPolyFaceMeshVertex*>(object.get())) points.push_back(vertex->position());
    else if (dynamic_cast<const QvDbFaceRecord*>(object.get()) != nullptr) faces.push_back(object);
  }
  for (const QvDbObjectPtr& object : faces) {
    const auto& record = static_cast<const QvDbFaceRecord&>(*object);
    const std::array<std::int16_t, 4>& k = record.faceImpl()->indices;
    if (k[0] == 0) continue;
    QvDbFacePtr face = QvDbFace::newInstance();
    face->copyPropertiesFrom(&record, true);
    int corner = 0;
    for (; corner < 4 && k[std::size_t(corner)] != 0; ++corner) {
      const int index = std::abs(k[std::size_t(corner)]);
      if (std::size_t(index) > points.size()) qvRaiseInvalidIndex();
      face->setVertexAt(unsigned(corner), points[std::size_t(index - 1)]);
      if (k[std::size_t(corner)] < 0) face->makeEdgeInvisibleAt(unsigned(corner));
    }
    for (int rest = corner; rest < 4; ++rest) {
      face->setVertexAt(unsigned(rest), face->faceImpl()->corners[std::size_t(corner - 1)]);
      if (k[std::size_t(corner - 1)] < 0) face->makeEdgeInvisibleAt(unsigned(rest));
    }
    pieces.append(QvRxObjectPtr(face));
  }
  return eQvOk;
}
