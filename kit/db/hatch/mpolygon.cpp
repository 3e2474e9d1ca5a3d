/*
 * Presents a hatch held inside the object as a filled polygon with its own properties. The
 * accessors first take read or write access on the MPolygon itself, then work on the inner hatch,
 * mostly through fill(), so plane, pattern and loops have a single home and no second copy to keep
 * in step. Loops are stored as closed polylines without the offset vector; explode adds it when it
 * turns them into separate outlines.
 */
#include "kit/db/hatch/mpolygon.h"

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/polyline.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// The application text of the class: the enabler, a description, the maker and its address.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbMPolygon, "AcDbMPolygon", QvDbEntity, QvDbMPolygon::constructInstance, kQvDwgVersionR2000, 12, 0xBFF,
                           u"MPOLYGON",
                           u"MirevalMPolygon|Version 1.0|Filled polygons with outlines|mireval|https://mireval.invalid")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMPolygon, QvDbMPolygonImpl)

QvDbMPolygonImpl::QvDbMPolygonImpl() : innerHatch(QvDbHatch::newInstance()) {
  // fill() dereferences the inner hatch without a test, so an object without one must not come
  // into being.
  if (innerHatch.isNull()) qvRaise(eQvNotInitializedYet);
  innerHatch->assignIslandStyle(QvDbHatchImpl::kNormal);
}

void QvDbMPolygonImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (version <= kQvDwgVersionR12) {
    object->erase(true);
    return;
  }
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
}

// The pointer shares the inner hatch rather than copying it, so a change made through it changes
// this MPolygon; hence write access even for a caller that only wants to look.
QvSmartPtr<QvDbHatch> QvDbMPolygon::hatch() {
  requireWriteAccess();
  return mpolygonImpl()->innerHatch;
}

double QvDbMPolygon::elevation() const {
  requireReadAccess();
  return mpolygonImpl()->fill().planeElevation;
}
void QvDbMPolygon::assignElevation(double elevation) {
  requireWriteAccess();
  mpolygonImpl()->fill().planeElevation = elevation;
}
QvGeVector3d QvDbMPolygon::normal() const {
  requireReadAccess();
  return mpolygonImpl()->fill().planeNormal;
}
void QvDbMPolygon::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  mpolygonImpl()->fill().planeNormal = normal;
}

std::int32_t QvDbMPolygon::patternKind() const {
  requireReadAccess();
  return mpolygonImpl()->fill().patternKind;
}
QvString QvDbMPolygon::patternName() const {
  requireReadAccess();
  return mpolygonImpl()->fill().patternName;
}
void QvDbMPolygon::assignPattern(std::int32_t kind, const QvString& name) {
  requireWriteAccess();
  // The MPolygon passes itself along because the inner hatch belongs to no database in which
  // pattern files could be looked up. The angle, scale and crossed setters do the same.
  mpolygonImpl()->fill().assignPattern(kind, name, this);
}
double QvDbMPolygon::patternAngle() const {
  requireReadAccess();
  return mpolygonImpl()->fill().patternAngle;
}
void QvDbMPolygon::assignPatternAngle(double angle) {
  requireWriteAccess();
  mpolygonImpl()->fill().assignPatternAngle(angle, this);
}
double QvDbMPolygon::patternScale() const {
  requireReadAccess();
  return mpolygonImpl()->fill().patternScale;
}
void QvDbMPolygon::assignPatternScale(double scale) {
  requireWriteAccess();
  mpolygonImpl()->fill().assignPatternScale(scale, this);
}
bool QvDbMPolygon::patternCrossed() const {
  requireReadAccess();
  return mpolygonImpl()->fill().patternCrossed;
}
void QvDbMPolygon::assignPatternCrossed(bool crossed) {
  requireWriteAccess();
  mpolygonImpl()->fill().assignPatternCrossed(crossed, this);
}
bool QvDbMPolygon::isSolidFill() const {
  requireReadAccess();
  return mpolygonImpl()->fill().solidFill;
}

QvCmColor QvDbMPolygon::fillColor() const {
  requireReadAccess();
  return mpolygonImpl()->innerHatch->color();
}
void QvDbMPolygon::assignFillColor(const QvCmColor& color) {
  requireWriteAccess();
  mpolygonImpl()->innerHatch->assignColor(color, true);
}
QvGeVector2d QvDbMPolygon::offsetVector() const {
  requireReadAccess();
  return mpolygonImpl()->fill().originOffset;
}
void QvDbMPolygon::assignOffsetVector(const QvGeVector2d& offset) {
  requireWriteAccess();
  mpolygonImpl()->fill().originOffset = offset;
}

int QvDbMPolygon::loopCount() const {
  requireReadAccess();
  // Counts loops without a polyline too, so loopAt can fail for an index below this count.
  return int(mpolygonImpl()->fill().boundaryLoops.length());
}

QvResultCode QvDbMPolygon::loopAt(int index, QvArray<QvGePoint2d>& vertices, QvArray<double>& bulges) const {
  requireReadAccess();
  // Must come before the cast to unsigned below, which would turn -1 into 4294967295 and report it
  // as an index past the end.
  if (index < 0) qvRaise(eQvInvalidIndex);
  const QvArray<QvDbHatchImpl::Loop>& loops = mpolygonImpl()->fill().boundaryLoops;
  if (std::uint32_t(index) >= loops.length()) return eQvInvalidInput;
  const QvGePolyline2d* polyline = loops[std::uint32_t(index)].polyline.get();
  // A loop made of edges has no vertices to give, so it is answered like an index past the end,
  // with both arrays untouched.
  if (polyline == nullptr) return eQvInvalidInput;
  vertices = polyline->vertices();
  // A caller that reuses one array for several loops must clear it between calls, or a straight
  // loop appears to have the bulges of the one before. The vertices are given without the offset
  // vector.
  if (polyline->hasBulges()) bulges = polyline->bulges();
  return eQvOk;
}

void QvDbMPolygon::appendLoop(const QvGePolyline2d& polyline, std::int32_t flags) {
  requireWriteAccess();
  QvDbHatchImpl::Loop loop;
  // The polyline flag is set whatever the caller passes, so that it agrees with the kind of
  // boundary the loop takes below.
  loop.loopFlags = flags | QvDbHatchImpl::kPolyline;
  // A copy is closed and handed to the loop, so the caller's polyline keeps its own flag and
  // lifetime.
  auto closed = std::make_unique<QvGePolyline2d>(polyline);
  closed->setClosed(true);
  loop.takePolyline(std::move(closed));
  // A drawing cached earlier would lack the new loop.
  mpolygonImpl()->fill().resetDrawingCache();
  mpolygonImpl()->fill().boundaryLoops.append(std::move(loop));
}

QvResultCode QvDbMPolygon::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  // The inner hatch holds the plane, loops and pattern, so moving it moves the MPolygon; its
  // result code is passed on as it is.
  return mpolygonImpl()->innerHatch->transformWithOverrules(matrix);
}

QvResultCode QvDbMPolygon::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  const QvDbHatchImpl& fill = mpolygonImpl()->fill();
  for (const QvDbHatchImpl::Loop& loop : fill.boundaryLoops) {
    // Loops made of edges yield no piece, so there can be fewer pieces than loopCount tells.
    if (!loop.polyline) continue;
    QvSmartPtr<QvDbPolyline> outline = QvDbPolyline::newInstance();
    outline->copyPropertiesFrom(this, true);
    outline->assignNormal(fill.planeNormal);
    outline->assignElevation(fill.planeElevation);
    const QvGePolyline2d& polyline = *loop.polyline;
    const bool bulged = polyline.hasBulges();
    for (int i = 0; i < polyline.vertexCount(); ++i) {
      // The stored vertices lack the offset, so it is added here: vertex (2, 3) with offset (10,
      // 0) goes to (12, 3). Both are coordinates in the hatch's plane, which the outline shares
      // through the normal and elevation set above.
      const QvGePoint2d at = polyline.vertexAt(i) + fill.originOffset;
      // The bulge array may be shorter than the vertex array; a vertex beyond its end starts a
      // straight segment.
      const double bulge = bulged && std::uint32_t(i) < polyline.bulges().length() ? polyline.bulges()[std::uint32_t(i)] : 0.0;
      outline->insertVertex(unsigned(i), at, bulge, -1.0, -1.0);
    }
    outline->assignClosed(true);
    // Pieces go after what the array already holds, and none is added to a database here.
    pieces.append(QvRxObjectPtr(outline));
  }
  return eQvOk;
}
