// A body's faces and edges as the graphics system names them: GS markers (kind + 4 x number)
// turned into subentity paths and back, the curves of all edges and their length, and the
// materials and material mappings of faces.
#include <memory>
#include <vector>

#include "kit/ge/brep_traversers.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/rx/rx_messages.h"

namespace {

// The kinds are also the remainders of a marker divided by 4, which is how a marker's kind is told
// below.
constexpr std::int32_t kFace = 1;
constexpr std::int32_t kEdge = 2;
constexpr std::int32_t kVertex = 3;

// A path of the ids with the element's kind and number; the handles bound through it need an
// owner naming at least one object, so an empty list stands as one null id.
QvDbSubentityPath pathOf(const QvArray<QvDbObjectId>& ids, std::int32_t kind, std::int32_t index) {
  QvDbSubentityPath path;
  path.objectIds = ids;
  if (path.objectIds.isEmpty()) path.objectIds.append(QvDbObjectId());
  path.kind = kind;
  path.index = index;
  return path;
}

// The place (from 1) of the face in the model's face walk; 0 when the walk does not meet it.
std::int32_t facePlace(const QvBrBrep& brep, const QvBrFace& face) {
  // The place is found by walking from the first face, so each call costs a walk of up to the
  // whole body. Faces are compared with isSameAs because the walk hands out handles of its own.
  QvBrBrepFaceTraverser faces;
  if (faces.attachToBrep(brep) != kQvBrOk) return 0;
  for (std::int32_t place = 1; !faces.isFinished(); faces.advance(), ++place)
    if (faces.currentFace().isSameAs(face)) return place;
  return 0;
}

// The ids innermost first.
QvArray<QvDbObjectId> reversed(const QvArray<QvDbObjectId>& ids) {
  QvArray<QvDbObjectId> out;
  for (auto i = ids.length(); i-- > 0;) out.append(ids[i]);
  return out;
}

}  // namespace

// The answer is true even without a model, so callers test model_ beforehand or isEmpty
// afterwards.
bool QvModelerGeometryNRImpl::brepOfBody(QvBrBrep& out) {
  out.set(model_.get(), nullptr);
  return true;
}

// A marker asked for its own kind gives one path; an edge marker asked for faces gives the faces
// round that edge. Marker 22 is edge 5, as (22 - 2) / 4 = 5: kind 2 yields that edge, kind 1 the
// faces beside it, and kind 3 is refused, since 22 - 3 is no multiple of 4. Paths are appended,
// and those already in the list stay.
QvResultCode QvModelerGeometryNRImpl::subentityPathsAtMarker(std::int32_t kind, std::int32_t marker,
                                                             const QvGePoint3d&, const QvGeTransform3d&,
                                                             QvArray<QvDbSubentityPath>& paths,
                                                             const QvArray<QvDbObjectId>& ids) {
  // The least marker is 5, face 1 (1 + 4 x 1); anything lower would mean number 0. A multiple of 4
  // has remainder 0, which is no kind.
  if (marker < 5 || marker % 4 == 0 || ids.isEmpty()) return eQvInvalidInput;
  const QvArray<QvDbObjectId> inner = reversed(ids);
  if (kind == kFace && (marker - kEdge) % 4 == 0) {
    if (!model_) return eQvInvalidIndex;
    QvBrBrep brep;
    brepOfBody(brep);
    QvBrEdge edge;
    // The edge's number is checked by binding the handle: a number that names no edge leaves it
    // unbound or empty.
    if (qvSetSubentityPath(edge, brep, pathOf(inner, kEdge, (marker - kEdge) / 4)) != kQvBrOk || edge.isEmpty())
      return eQvInvalidIndex;
    QvBrEdgeLoopTraverser around;
    // An edge without loops round it belongs to no face; that is a success with nothing appended.
    if (around.attachToEdge(edge) != kQvBrOk) return eQvOk;
    for (; !around.isFinished(); around.advance()) {
      const QvBrLoop loop = around.currentLoop();
      const QvBrFace face = loop.isEmpty() ? QvBrFace() : loop.owningFace();
      if (face.isEmpty()) return eQvWrongSubentityType;
      // A face that the model's walk does not meet has place 0 and is left out, since numbers
      // start at 1.
      if (const std::int32_t place = facePlace(brep, face)) {
        QvDbSubentityPath path;
        path.objectIds = inner;
        path.kind = kFace;
        path.index = place;
        paths.append(path);
      }
    }
    return eQvOk;
  }
  if ((marker - kind) % 4 != 0 || (kind != kFace && kind != kEdge && kind != kVertex)) return eQvWrongSubentityType;
  QvDbSubentityPath path;
  path.objectIds = inner;
  path.kind = kind;
  path.index = (marker - kind) / 4;
  paths.append(path);
  return eQvOk;
}

// The element's own marker comes first, then, for a face, those of its edges loop by loop. Face 3,
// for instance, starts the list with 13 (1 + 4 x 3). The marker is appended before the loops are
// walked, so it stays in the list when a later step fails.
QvResultCode QvModelerGeometryNRImpl::subentityWithEdges(const QvDbSubentityPath& path, QvArray<std::int32_t>& markers) {
  if (path.kind != kFace && path.kind != kEdge) return eQvWrongSubentityType;
  if (!model_ || path.index < 1 || model_->indexedEntity(path.kind, path.index) == nullptr) return eQvInvalidIndex;
  markers.append(std::int32_t(qvSubentityMarker(path.kind, path.index)));
  if (path.kind != kFace) return eQvOk;
  QvBrBrep brep;
  brepOfBody(brep);
  QvBrFace face;
  if (qvSetSubentityPath(face, brep, pathOf(path.objectIds, kFace, path.index)) != kQvBrOk || face.isEmpty())
    return eQvInvalidIndex;
  QvBrFaceLoopTraverser loops;
  if (loops.attachToFace(face) != kQvBrOk) return eQvOk;
  for (; !loops.isFinished(); loops.advance()) {
    const QvBrLoop loop = loops.currentLoop();
    if (loop.isEmpty()) return eQvWrongSubentityType;
    QvBrLoopEdgeTraverser edges;
    // A loop that gives no edges to walk is passed over, and the remaining loops still count.
    if (edges.attachToLoop(loop) != kQvBrOk) continue;
    for (; !edges.isFinished(); edges.advance()) {
      QvDbSubentityPath edgePath;
      if (qvGetSubentityPath(edges.currentEdge(), edgePath) == kQvBrOk)
        markers.append(std::int32_t(qvSubentityMarker(kEdge, edgePath.index)));
    }
  }
  return eQvOk;
}

// No model is a success with nothing added. The curves are gathered in a list of their own first,
// so an exception halfway through the walk leaves the caller's list untouched.
bool QvModelerGeometryNRImpl::collectEdges(std::vector<std::shared_ptr<QvGeCurve3d>>& curves) {
  if (!model_) return true;
  try {
    QvBrBrep brep;
    if (!brepOfBody(brep)) return false;
    std::vector<std::shared_ptr<QvGeCurve3d>> found;
    QvBrBrepEdgeTraverser edges;
    if (edges.attachToBrep(brep) == kQvBrOk)
      for (; !edges.isFinished(); edges.advance()) found.emplace_back(edges.currentEdge().curveOfEdge());
    curves.insert(curves.end(), found.begin(), found.end());
    return true;
  } catch (...) {
    return false;
  }
}

// The answer is eQvOk in every case; when the curves cannot be collected the length is simply 0.
QvResultCode QvModelerGeometryNRImpl::getEdgeLengthSum(double& length) {
  length = 0.0;
  std::vector<std::shared_ptr<QvGeCurve3d>> curves;
  if (!collectEdges(curves)) return eQvOk;
  for (const std::shared_ptr<QvGeCurve3d>& curve : curves) {
    QvGeInterval range(1e-12);
    // An edge without a curve still has its entry in the list, as a null pointer.
    if (curve == nullptr) continue;
    curve->getInterval(range);
    // A curve without both bounds has no finite length and adds nothing: edges of length 2 and 3
    // beside an unbounded one sum to 5.
    if (range.isBounded()) length += curve->lengthBetween(range.lowerBound(), range.upperBound());
  }
  return eQvOk;
}

// ---- materials and mappings of faces

QvResultCode QvModelerGeometryNRImpl::assignSubentityMaterial(std::int32_t kind, std::int32_t index,
                                                              QvDbHandle material) {
  // As with colours, the caches are dropped before the arguments are checked, so a refused call
  // costs a rebuild too.
  refreshCaches();
  if (!model_ || kind != kFace || index < 1) return eQvInvalidInput;
  // The face keeps the handle's low 32 bits, as its attribute holds them.
  return model_->setFaceMaterial(kind, index, std::int32_t(std::uint32_t(material))) ? eQvOk : eQvDeletedEntry;
}

QvResultCode QvModelerGeometryNRImpl::readSubentityMaterial(std::int32_t kind, std::int32_t index,
                                                            QvDbHandle& material) {
  if (!model_ || kind != kFace || index < 1) return eQvInvalidInput;
  const auto* face = dynamic_cast<const QvIBrFace*>(model_->indexedEntity(kind, index));
  std::int32_t value = 0;
  // A number that names no face and a face without a material give the same code, and material
  // keeps its old value in both cases.
  if (face == nullptr || !face->material(value)) return eQvDeletedEntry;
  // The step through the unsigned type keeps the sign from spreading into the upper half of the
  // handle: 0x80000001 is held as a negative number and must come back as 0x80000001.
  material = QvDbHandle(std::uint32_t(value));
  return eQvOk;
}

QvResultCode QvModelerGeometryNRImpl::assignSubentityMapping(std::int32_t kind, std::int32_t index,
                                                             const QvGeTransform3d& matrix, std::uint8_t projection,
                                                             std::uint8_t tiling, std::uint8_t autoTransform) {
  refreshCaches();
  if (!model_ || kind != kFace || index < 1) return eQvInvalidInput;
  // The order projection, tiling, autoTransform is the one in which readSubentityMapping takes
  // them back.
  const std::int32_t codes[3] = {projection, tiling, autoTransform};
  return model_->setFaceMaterialMapper(kind, index, matrix, codes) ? eQvOk : eQvDeletedEntry;
}

QvResultCode QvModelerGeometryNRImpl::readSubentityMapping(std::int32_t kind, std::int32_t index,
                                                           QvGeTransform3d& matrix, std::uint8_t& projection,
                                                           std::uint8_t& tiling, std::uint8_t& autoTransform) {
  if (!model_ || kind != kFace || index < 1) return eQvInvalidInput;
  const auto* face = dynamic_cast<const QvIBrFace*>(model_->indexedEntity(kind, index));
  // The caller's variables go straight to the face, with no locals between, so they hold a mapping
  // only when the answer is eQvOk.
  if (face == nullptr || !face->materialMapper(matrix, projection, tiling, autoTransform)) return eQvDeletedEntry;
  return eQvOk;
}
