// Lightweight polylines made from heavy 2D polylines and heavy ones made from lightweight ones.
#include <cmath>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_messages.h"

namespace {

// Differences up to this size count as none, so tiny arithmetic noise in widths or bulges does not
// force a per-vertex array onto the lightweight polyline.
constexpr double kTolerance = 1e-10;
constexpr int kSimpleKind = 0;
constexpr int kCurveFitKind = 1;
// Equal in value to kCurveFitKind but tested against something else: this one against a vertex's
// kind, the other against the kind of the whole polyline.
constexpr int kControlPointKind = 1;

// The vertices of source that the lightweight polyline takes (control points of a spline frame
// left out), opened for read.
std::vector<QvDb2dVertexPtr> takenVertices(const QvDb2dPolyline& source) {
  std::vector<QvDb2dVertexPtr> taken;
  for (QvDbObjectIteratorPtr it = source.iterateVertices(); !it->done(); it->step()) {
    QvDb2dVertexPtr vertex = QvDb2dVertexPtr::cast(it->entity(kQvDbForRead).get());
    if (vertex && vertex->vertexKind() != kControlPointKind) taken.push_back(vertex);
  }
  return taken;
}

// Whether every vertex starts and ends at one width; the width when it does (negative when
// no vertex gave one).
bool constantWidthOf(const std::vector<QvDb2dVertexPtr>& vertices, double& width) {
  width = -1.0;
  for (const QvDb2dVertexPtr& vertex : vertices) {
    const double start = vertex->startWidth();
    if (std::abs(start - vertex->endWidth()) > kTolerance) return false;
    // The first width that is not negative becomes the reference for the vertices after it.
    // Comparing with one reference instead of the previous neighbour keeps small differences from
    // adding up along the polyline.
    if (width < 0.0) width = start;
    if (std::abs(width - start) > kTolerance) return false;
  }
  return true;
}

}  // namespace

QvResultCode QvDbPolyline::makeFrom2dPolyline(QvDbEntity* entity, bool handOver) {
  // A hand-over gives this object the source's identity, so it must not have an id of its own yet.
  if (handOver && !objectId().isNull()) return eQvAlreadyInDatabase;
  // The class must match exactly; an object of a class derived from the heavy polyline is refused
  // too. That also makes the static_cast below valid.
  if (entity == nullptr || entity->runtimeClass() != QvDb2dPolyline::staticClass()) return eQvIllegalEntityType;
  auto* source = static_cast<QvDb2dPolyline*>(entity);
  const int kind = source->curveKind();
  if (kind != kSimpleKind && kind != kCurveFitKind) return eQvNotApplicable;
  const QvResultCode filled = fillFrom2dPolyline(source, false);
  // Identity moves only after the fill succeeded, so a refused source keeps its id and stays in
  // place.
  if (filled == eQvOk && handOver) source->transferIdentityTo(this, true, true);
  return filled;
}

QvResultCode QvDbPolyline::fillFrom2dPolyline(QvDb2dPolyline* source, bool skipXDataCheck) {
  requireWriteAccess();
  const std::vector<QvDb2dVertexPtr> vertices = takenVertices(*source);
  bool bulges = false, identifiers = false;
  for (const QvDb2dVertexPtr& vertex : vertices) {
    // Extended data on a vertex has no place in the arrays filled below, so the conversion is
    // refused. This happens before any field is written, which leaves this polyline's contents as
    // they were.
    if (!skipXDataCheck && vertex->xData()) return eQvNotApplicable;
    bulges = bulges || std::abs(vertex->bulge()) > kTolerance;
    identifiers = identifiers || vertex->identifier() != 0;
  }
  copyPropertiesFrom(source, true);
  QvDbPolylineImpl& impl = *polylineImpl();
  impl.closed = source->isClosedCurve();
  impl.plinegen = source->plinegen();
  impl.elevation = source->elevation();
  impl.storeThickness(source->thickness());
  impl.normal = source->normal();

  const std::size_t count = vertices.size();
  impl.points.assign(count, QvGePoint2d());
  // An empty array stands for zero at every vertex. A single bulge above the tolerance gives all
  // vertices an entry: with bulges 0, 1, 0 the array holds three values, with 0, 0, 0 it holds
  // none.
  impl.bulges.assign(bulges ? count : 0, 0.0);
  impl.identifiers.assign(identifiers ? count : 0, 0);
  double width = -1.0;
  const bool constant = constantWidthOf(vertices, width);
  impl.widths.clear();
  impl.constantWidth = 0.0;
  // Three outcomes: if every vertex runs from 0.5 to 0.5, constantWidth becomes 0.5 and widths
  // stays empty; if one runs from 0.5 to 0.25, each vertex gets its own pair in the loop below; if
  // the vertices give only negative widths, each takes the source's default pair.
  if (!constant)
    impl.widths.assign(count, {});
  else if (width >= 0.0)
    impl.constantWidth = width;
  else  // every vertex defers to the source's default widths
    impl.widths.assign(count, {source->defaultStartWidth(), source->defaultEndWidth()});
  for (std::size_t i = 0; i < count; ++i) {
    const QvDb2dVertex& vertex = *vertices[i];
    // The vertex's z is dropped, since the height of the whole polyline was already taken from the
    // source's elevation.
    impl.points[i] = QvGePoint2d(vertex.position().x, vertex.position().y);
    if (bulges) impl.bulges[i] = vertex.bulge();
    if (!constant) impl.widths[i] = {vertex.startWidth(), vertex.endWidth()};
    if (identifiers) impl.identifiers[i] = vertex.identifier();
  }
  impl.completeToTwoVertices();
  return eQvOk;
}

QvResultCode QvDbPolyline::makeInto2dPolyline(QvDb2dPolyline* target, bool handOver) {
  // The reverse of the check in makeFrom2dPolyline: here this polyline gives its identity away, so
  // it must have one.
  if (handOver && objectId().isNull()) return eQvIllegalReplacement;
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  target->copyPropertiesFrom(this, true);
  target->assignCurveKind(kSimpleKind);
  if (impl.closed)
    target->markClosed();
  else
    target->markOpen();
  target->assignPlinegen(impl.plinegen);
  if (!impl.hasAnyWidth()) target->assignDefaultWidths(impl.constantWidth, impl.constantWidth);
  target->assignThickness(impl.thicknessValue);
  target->assignNormal(impl.normal);
  target->assignElevation(impl.elevation);
  // Read before the hand-over, while this polyline still holds its identity, and then given to
  // each new vertex.
  const int color = colorIndex();
  const QvDbObjectId layer = layerId(), linetype = linetypeId();
  if (handOver) transferIdentityTo(target, true, true);
  const bool constantWidth = std::abs(impl.constantWidth) > kTolerance;
  for (std::size_t i = 0; i < impl.points.size(); ++i) {
    QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
    vertex->assignColorIndex(color, true);
    vertex->assignPosition(QvGePoint3d(impl.points[i].x, impl.points[i].y, 0.0));
    const QvDbPolylineWidths widths = i < impl.widths.size() ? impl.widths[i] : QvDbPolylineWidths{};
    // A constant width above the tolerance wins over the per-vertex pairs. Missing entries in any
    // of the arrays fall back to a default value, matching the empty arrays fillFrom2dPolyline
    // leaves.
    if (constantWidth)
      vertex->assignWidths(impl.constantWidth, impl.constantWidth);
    else
      vertex->assignWidths(widths.start, widths.end);
    vertex->assignBulge(i < impl.bulges.size() ? impl.bulges[i] : 0.0);
    vertex->dropTangent();
    vertex->assignLayerId(layer, true);
    vertex->assignLinetypeId(linetype, true);
    vertex->assignIdentifier(i < impl.identifiers.size() ? impl.identifiers[i] : 0);
    target->appendVertexEntity(vertex.get());
  }
  // A completed hand-over reports eQvObjectToBeDeleted, so a caller that accepts only eQvOk would
  // take this success for a failure.
  return handOver ? eQvObjectToBeDeleted : eQvOk;
}
