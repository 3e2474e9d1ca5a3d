/*
 * Holds the stored state of an underlay reference and turns it into a placement matrix and back.
 * One table of field rows drives both DWG and DXF filing, with hand-written callbacks for the clip
 * boundary because its length varies. placement() composes normal, position, rotation and scales
 * into a matrix; setTransform() splits a matrix into those same fields, and applyTransform()
 * chains the two to move a reference. The drawing and snap code reads the result through
 * transform(), the flag tests and frameShown().
 */
#include "kit/db/render/underlay.h"

#include "kit/db/blocks/block_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/version_explode.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// ---- reference rows

using ReferenceContext = QvFieldContext<QvDbUnderlayReferenceImpl>;

// DWG: the count, then the points.
void writeDwgClipBoundary(QvDbUnderlayReferenceImpl& impl, QvDbDwgFiler* filer) {
  // The count goes first because the reader needs it to know where the points end; an empty
  // boundary is a lone 0.
  filer->writeInt32(std::int32_t(impl.clipBoundary.length()));
  for (const QvGePoint2d& point : impl.clipBoundary) filer->writePoint2d(point);
}

// Replaces the boundary held, unlike the DXF reader, which extends it.
void readDwgClipBoundary(ReferenceContext& context, QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // Each point takes more than one unit of what is left: a larger count is damage.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  // The count is bounded before this reserve, so a damaged one cannot ask for a huge allocation.
  // Points gather in a local array, so a read that raises midway leaves the old boundary in place.
  QvArray<QvGePoint2d> points;
  points.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i) points.append(filer->readPoint2d());
  context.impl.clipBoundary = points;
}

// DXF: one group per point; each group read adds its point to the boundary held.
void writeDxfClipBoundary(const ReferenceContext& context, QvDbDxfFiler* filer, int group) {
  // An empty boundary writes no group at all.
  for (const QvGePoint2d& point : context.impl.clipBoundary) filer->writePoint2d(group, point);
}

// Answers whether the group was the boundary's; for another code it returns before touching the
// filer, so the value is still there to be read.
bool readDxfClipPoint(ReferenceContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.clipBoundary.append(filer->readPoint2d());
  return true;
}

// DXF order; the DWG order by place. The flags are left out at the value a reader starts
// from, so that every value comes back. The definition is a plain pointer: its owner is its
// dictionary, which an owning reference would take it from.
QV_FIELD_ROWS_BEGIN(QvDbUnderlayReferenceImpl)
    {QV_MEMBER(definitionId), .type = QvFieldType::kId, .dxf = 340,
     .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 1},
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 2, .dump = 2,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(scaleX), .type = QvFieldType::kReal, .dxf = 41, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 4, .dump = 3, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scaleY), .type = QvFieldType::kReal, .dxf = 42, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 5, .dump = 4, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scaleZ), .type = QvFieldType::kReal, .dxf = 43, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 6, .dump = 5, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 6},
    {QV_MEMBER(normal), .type = QvFieldType::kVector3d, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 7, .byDefault = qvFieldValueOf(qvGeZAxis3d)},
    {QV_MEMBER(flags), .type = QvFieldType::kUInt8, .dxf = 280, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 8, .dump = 8, .byDefault = qvFieldValueOf(qvDefaultUnderlayFlags)},
    {QV_MEMBER(contrast), .type = QvFieldType::kUInt8, .dxf = 281, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 9, .dump = 9, .byDefault = qvFieldValueOf(qvDefaultUnderlayContrast)},
    {QV_MEMBER(fade), .type = QvFieldType::kUInt8, .dxf = 282, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 10, .dump = 10, .byDefault = qvFieldValueOf(qvDefaultUnderlayFade)},
    {.member = "clipBoundary", .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = 11,
     .hand = {.writeDwg = writeDwgClipBoundary, .readDwg = readDwgClipBoundary, .writeDxf = writeDxfClipBoundary,
              .readDxf = readDxfClipPoint}},
QV_FIELD_ROWS_END(kReferenceFields)

const QvRowFiling<QvDbUnderlayReferenceImpl> kReferenceFiling{.rows = kReferenceFields,
                                                                .marker = u"AcDbUnderlayReference"};

}  // namespace

// ---- references

// R12 has no underlays: a save of it leaves the reference out, told to the host.
void QvDbUnderlayReferenceImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (version <= kQvDwgVersionR12) {
    // The host is told while the object is not yet erased. The return then skips the entity's own
    // preparation, which a reference left out of the file does not need.
    qvTellLeftOutOfVersion(*object);
    object->erase(true);
    return;
  }
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
}

// The rightmost factor acts first: scale, rotate, move, then carry from the plane to the world.
// Position is therefore in plane coordinates, not world ones. With scales of 2, a rotation of 90
// degrees and position (10, 0, 0), the point (1, 0) goes to (2, 0), (0, 2) and then (10, 2) in the
// plane.
QvGeTransform3d QvDbUnderlayReferenceImpl::placement() const {
  return QvGeTransform3d::planeToWorld(normal) * QvGeTransform3d::translation(position.asVector()) *
         QvGeTransform3d::rotation(rotation, qvGeZAxis3d) * QvGeTransform3d::scaling(scaleX, scaleY, scaleZ);
}

QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, definitionId, definitionId)
QV_ROW_SETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, kReferenceFields, definitionId,
              setDefinitionId)
QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, flags, flags)
QV_ROW_SETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, kReferenceFields, flags, setFlags)
QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, contrast, contrast)
QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, fade, fade)
QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, normal, normal)
QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, position, position)
QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, rotation, rotation)
QV_ROW_GETTER(QvDbUnderlayReference, QvDbUnderlayReferenceImpl, referenceImpl, clipBoundary, clipBoundary)

bool QvDbUnderlayReference::isClipped() const { return (flags() & kQvUnderlayClipped) != 0; }
// The default flags are 1 + 2 + 8 = 11, so a new reference is clipped and shown, with item flag 3
// set and item flag 2 clear.
bool QvDbUnderlayReference::isShown() const { return (flags() & kQvUnderlayShown) != 0; }
bool QvDbUnderlayReference::itemDrawFlag2() const { return (flags() & kQvUnderlayItemFlag2) != 0; }
bool QvDbUnderlayReference::itemDrawFlag3() const { return (flags() & kQvUnderlayItemFlag3) != 0; }

QvResultCode QvDbUnderlayReference::unsupportedOperation(QvRxObject*, QvRxObject*, QvRxObject*, QvRxObject*,
                                                         QvRxObject*, QvRxObject*) const {
  return eQvNotApplicable;
}

QvGeVector3d QvDbUnderlayReference::scaleFactors() const {
  requireReadAccess();
  const QvDbUnderlayReferenceImpl& impl = *referenceImpl();
  return QvGeVector3d(impl.scaleX, impl.scaleY, impl.scaleZ);
}

// Replaces the whole boundary and leaves the flags alone: clipping also needs kQvUnderlayClipped.
// Two corners may come in either order, since drawing sorts them.
void QvDbUnderlayReference::setClipBoundary(const QvArray<QvGePoint2d>& points) {
  requireWriteAccess();
  referenceImpl()->clipBoundary = points;
}

// Computed afresh from the fields on each call, so changing a field leaves no stale matrix behind.
QvGeTransform3d QvDbUnderlayReference::transform() const {
  requireReadAccess();
  return referenceImpl()->placement();
}

// Undoes the factors of placement() from the left: the plane first, then the position, then the
// rotation, which leaves the scales on the diagonal.
void QvDbUnderlayReference::setTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvGeVector3d normal = qvGeZAxis3d;
  normal.applyTransform(matrix);
  normal.normalizeInPlace();
  QvGeTransform3d plane = QvGeTransform3d::worldToPlane(normal) * matrix;
  const QvGeVector3d position = plane.translationPart();
  plane.setTranslationPart(QvGeVector3d());
  QvGeVector3d xAxis = qvGeXAxis3d;
  QvGeVector3d yAxis = qvGeYAxis3d;
  xAxis.applyTransform(plane);
  yAxis.applyTransform(plane);
  // Scales and one rotation cannot express a skew. The test comes before the first field is
  // stored, so a refused matrix leaves the placement as it was.
  if (!xAxis.isPerpendicularWith(yAxis)) qvRaise(eQvInvalidInput);
  // For rotation 90 degrees and scales 2 and 3, xAxis is (0, 2), the angle is a quarter turn, and
  // turning back leaves 2 and 3. Signs may move between fields: scales -2 and 3 without rotation
  // come back as a half turn with 2 and -3, which is the same matrix.
  const double rotation = qvGeXAxis3d.angleAroundReference(xAxis, qvGeZAxis3d);
  plane = QvGeTransform3d::rotation(-rotation, qvGeZAxis3d) * plane;
  QvDbUnderlayReferenceImpl& impl = *referenceImpl();
  impl.normal = normal;
  impl.position = QvGePoint3d(position.x, position.y, position.z);
  impl.rotation = rotation;
  impl.scaleX = plane(0, 0);
  impl.scaleY = plane(1, 1);
  impl.scaleZ = plane(2, 2);
}

bool QvDbUnderlayReference::frameShown(std::int16_t kindSetting, bool plotting) const {
  QvDbDatabase* owner = database();
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  const std::int16_t frame = owner->valueFRAME();
  // Below 3, FRAME overrides the kind's variable. A setting of 1 shows the frame on screen and in
  // plots, 2 on screen alone, 0 in neither.
  const std::int16_t setting = frame >= 3 ? kindSetting : frame;
  return plotting ? setting == 1 : setting != 0;
}

QvResultCode QvDbUnderlayReference::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  // The new matrix multiplies from the left, so it acts in world coordinates after the present
  // placement. The check is made on the product, since that is what setTransform() has to split.
  const QvGeTransform3d moved = matrix * referenceImpl()->placement();
  if (!moved.isScaledOrthogonal()) return eQvCannotTransformNonOrtho;
  setTransform(moved);
  return eQvOk;
}

// DXF follows the order of the rows, from group 340 on, while DWG follows dwgPlace: normal,
// position, rotation, scales, definition, flags, contrast, fade, boundary. Moving a row changes
// the DXF order alone.
QV_ROW_FILING(QvDbUnderlayReference, QvDbEntity, referenceImpl, kReferenceFiling)

