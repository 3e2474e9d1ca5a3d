/*
 * Holds the viewport record's starting values, field accessors, copying and the repair of its
 * screen rectangle. The public record asks for read or write access and then works on the impl's
 * plain fields, many of them through accessors made by macro. The corner and snap increment
 * setters are written out because they check their value first. Corners are set one at a time, so
 * the rectangle as a whole is judged in qvValidateViewportCorners, which can report and replace
 * it.
 */
#include "kit/db/symtab/viewport_table_record.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/db/symtab/symtab_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbViewportTableRecord, QvDbAbstractViewTableRecord,
                     QvDbViewportTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbViewportTableRecord, QvDbViewportTableRecordImpl)

namespace {

constexpr double kImperialHeight = 9.0;
constexpr double kMetricHeight = 297.0;
// Width over height: the imperial height 9 gives a width of about 17.757, the metric height 297
// about 585.973.
constexpr double kWindowAspect = 1.972972972850329;
constexpr QvGePoint2d kImperialCentre{10.42990654205607, 4.5};
constexpr QvGePoint2d kMetricCentre{344.1869158878504, 148.5};
constexpr double kSmallestSnap = 1e-13;
constexpr int kDefaultAmbientColorIndex = 250;

// NaN fails both comparisons and so counts as outside; 0 and 1 themselves are inside.
bool isFraction(double value) { return value >= 0.0 && value <= 1.0; }
bool isFractionPair(const QvGePoint2d& p) { return isFraction(p.x) && isFraction(p.y); }

}  // namespace

// A fresh record starts with the imperial view; qvResetViewportRecordDefaults puts in the metric
// one when asked.
QvDbViewportTableRecordImpl::QvDbViewportTableRecordImpl() {
  ucsSaved = true;
  height = kImperialHeight;
  width = kImperialHeight * kWindowAspect;
  centre = kImperialCentre;
}

void QvDbViewportTableRecordImpl::setName(const QvString& name) {
  storeName(name);
  invalidateOwnerIndex();
}

#define QV_VPORT_GETTER(MEMBER, GETTER) \
  QV_ROW_GETTER(QvDbViewportTableRecord, QvDbViewportTableRecordImpl, viewportImpl, MEMBER, GETTER)
#define QV_VPORT_FIELD(MEMBER, GETTER, SETTER) \
  QV_VPORT_GETTER(MEMBER, GETTER)              \
  QV_ROW_SETTER(QvDbViewportTableRecord, QvDbViewportTableRecordImpl, viewportImpl, qvViewportFields(), MEMBER, SETTER)

// The corners and snapSpacing get only a getter here, as their range-checking setters stand below;
// fastZoom gets only a setter.
QV_VPORT_GETTER(lowerLeft, lowerLeftCorner)
QV_VPORT_GETTER(upperRight, upperRightCorner)
QV_VPORT_FIELD(circleSides, circleSides, setCircleSides)
QV_VPORT_FIELD(iconOn, iconEnabled, setIconEnabled)
QV_VPORT_FIELD(iconAtOrigin, iconAtOrigin, setIconAtOrigin)
QV_VPORT_FIELD(gridOn, gridEnabled, setGridEnabled)
QV_VPORT_FIELD(gridSpacing, gridIncrements, setGridIncrements)
QV_VPORT_FIELD(snapOn, snapEnabled, setSnapEnabled)
QV_VPORT_FIELD(isometricSnap, isometricSnapEnabled, setIsometricSnapEnabled)
QV_VPORT_FIELD(snapIsopair, snapPair, setSnapPair)
QV_VPORT_FIELD(snapAngle, snapAngle, setSnapAngle)
QV_VPORT_FIELD(snapBase, snapBase, setSnapBase)
QV_VPORT_GETTER(snapSpacing, snapIncrements)
QV_ROW_SETTER(QvDbViewportTableRecord, QvDbViewportTableRecordImpl, viewportImpl, qvViewportFields(), fastZoom,
              setFastZoom)

#undef QV_VPORT_FIELD
#undef QV_VPORT_GETTER

std::int32_t QvDbViewportTableRecord::transientTag() const {
  requireReadAccess();
  return viewportImpl()->transientTag;
}

void QvDbViewportTableRecord::setLowerLeftCorner(const QvGePoint2d& corner) {
  // Checked before write access is asked for, so a refused corner raises with the record
  // untouched. The other corner is not looked at, so the two can be moved in either order.
  if (!isFractionPair(corner)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  viewportImpl()->lowerLeft = corner;
}

void QvDbViewportTableRecord::setUpperRightCorner(const QvGePoint2d& corner) {
  if (!isFractionPair(corner)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  viewportImpl()->upperRight = corner;
}

bool QvDbViewportTableRecord::ucsFollowMode() const {
  requireReadAccess();
  return (viewportImpl()->viewMode & QvAbstractViewData::kUcsFollow) != 0;
}

// UCS follow has no field of its own: it is the kUcsFollow bit of viewMode, the one ucsFollowMode
// tests.
void QvDbViewportTableRecord::setUcsFollowMode(bool on) {
  requireWriteAccess();
  viewportImpl()->setViewModeBit(QvAbstractViewData::kUcsFollow, on);
}

void QvDbViewportTableRecord::setSnapIncrements(const QvGePoint2d& spacing) {
  // The negated >= makes NaN fail too, where a plain < test would let it through. Zero and
  // negative spacings are refused as well.
  if (!(spacing.x >= kSmallestSnap && spacing.y >= kSmallestSnap)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  viewportImpl()->snapSpacing = spacing;
}

void QvDbViewportTableRecord::setTransientTag(std::int32_t tag) {
  requireReadAccess();
  viewportImpl()->transientTag = tag;
}

QvRxObject* QvDbViewportTableRecord::graphicsView() const {
  requireReadAccess();
  return viewportImpl()->graphicsView;
}

void QvDbViewportTableRecord::setGraphicsView(QvRxObject* view) {
  requireReadAccess();
  viewportImpl()->graphicsView = view;
}

void QvDbViewportTableRecord::assignFrom(const QvRxObject* other) {
  QvDbAbstractViewTableRecord::assignFrom(other);
  auto source = QvDbViewportTableRecordPtr::cast(other);
  // A source of another class has no viewport fields to give, so the copy ends with the abstract
  // record's part.
  if (source.isNull()) return;
  const QvDbViewportTableRecordImpl& from = *source->viewportImpl();
  QvDbViewportTableRecordImpl& to = *viewportImpl();
  const std::int16_t keptGridFlags = to.gridFlags;
  const std::int32_t keptTag = to.transientTag;
  to.fastZoom = from.fastZoom;
  to.iconOn = from.iconOn;
  to.iconAtOrigin = from.iconAtOrigin;
  to.gridOn = from.gridOn;
  to.snapOn = from.snapOn;
  to.isometricSnap = from.isometricSnap;
  to.iconFlag4 = from.iconFlag4;
  to.lowerLeft = from.lowerLeft;
  to.upperRight = from.upperRight;
  to.snapBase = from.snapBase;
  to.snapSpacing = from.snapSpacing;
  to.gridSpacing = from.gridSpacing;
  to.snapAngle = from.snapAngle;
  to.group68 = from.group68;
  to.group69 = from.group69;
  to.circleSides = from.circleSides;
  to.snapIsopair = from.snapIsopair;
  to.gridFlags = keptGridFlags;
  to.transientTag = keptTag;
}

void qvValidateViewportCorners(QvDbViewportTableRecord* record, QvDbFiler* filer) {
  QvDbViewportTableRecordImpl& impl = *record->viewportImpl();
  const QvGePoint2d& low = impl.lowerLeft;
  const QvGePoint2d& high = impl.upperRight;
  // Both orders are strict, so a rectangle without width or height is bad too: (0.5, 0) to (0.5,
  // 1) fails on x and becomes the whole screen.
  if (isFractionPair(low) && isFractionPair(high) && low.x < high.x && low.y < high.y) return;
  QvDbHostAppServices* services = qvFilerServices(filer);
  // low and high refer to the impl's own fields, so the report must be made before they are
  // overwritten, or it would show the repaired corners.
  qvReportReadRepair(
      filer, record, qvAuditMessage(services, eQvViewportCornersText, low.x, low.y, high.x, high.y),
      qvAuditMessage(services, eQvViewportCornersRuleText), qvAuditMessage(services, eQvViewportCornersFixText));
  impl.lowerLeft = {0, 0};
  impl.upperRight = {1, 1};
}

void qvResetViewportRecordDefaults(QvDbViewportTableRecord* record, bool metric) {
  record->requireWriteAccess();
  QvDbViewportTableRecordImpl& impl = *record->viewportImpl();
  impl.upperRight = {1, 1};
  impl.snapAngle = 0.0;
  impl.snapIsopair = impl.group68 = impl.group69 = 0;
  impl.gridOn = impl.snapOn = impl.isometricSnap = impl.iconFlag4 = false;
  impl.fastZoom = impl.iconOn = impl.iconAtOrigin = true;
  impl.lensLength = 50.0;
  impl.circleSides = 100;
  impl.ucsSaved = true;
  impl.xAxis = {1, 0, 0};
  impl.yAxis = {0, 1, 0};
  impl.direction = {0, 0, 1};
  // Metric gives spacing 10 and height 297, imperial 0.5 and 9. The centre's y is half the height
  // in both, 148.5 or 4.5, so the view's lower edge lies at y = 0.
  const double spacing = metric ? 10.0 : 0.5;
  impl.centre = metric ? kMetricCentre : kImperialCentre;
  impl.snapSpacing = impl.gridSpacing = {spacing, spacing};
  impl.height = metric ? kMetricHeight : kImperialHeight;
  // Taken from the height just set, so the height must come first.
  impl.width = impl.height * kWindowAspect;
  impl.ambientColor.setColorIndex(kDefaultAmbientColorIndex);
}
