/*
 * Implements the paper-space viewport entity: its border rectangle, view, snap and grid values,
 * status flags, frozen layers, clip entity and its place in a layout. Nearly all accessors follow
 * one pattern: check read or write access, then touch the implementation record that holds the
 * state. Being active is not stored but worked out from the status flags and from the number the
 * owning layout gives the viewport, so the switching code asks the layout again on each call.
 * Audit and reset repair the record directly, without going through the checked setters.
 */
#include "kit/db/blocks/viewport.h"

#include <algorithm>
#include <cmath>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/viewport_switch.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbViewport, "AcDbViewport", QvDbEntity, QvDbViewport::constructInstance, kQvDwgVersionR13, 0, 0,
                           u"VIEWPORT", u"AutoCAD 2000")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbViewport, QvDbViewportImpl)

namespace {

// Shared by setSnapSpacing and audit, so a spacing the setter accepts is not reported later as an
// error.
constexpr double kSmallestSpacing = 1e-13;
constexpr double kSmallestSide = 1e-10;
constexpr std::uint8_t kLastRenderMode = 6;
constexpr double kInchesToMillimetres = 25.4;
// The sheet size is in inches; adoptFromSource multiplies it by 25.4 for a metric drawing.
constexpr double kSheetWidth = 9.6;
constexpr double kSheetHeight = 8.04;
constexpr double kImperialSpacing = 0.5;
constexpr double kMetricSpacing = 10.0;

bool isFinite(const QvGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Null for a viewport that belongs to no database; audit hands the result to its message lookups
// as it is.
QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

}  // namespace

// ---- the record

int QvDbViewportImpl::resetDamagedRectangle() {
  // Counts the repaired values, 0 to 3: the centre counts once however many of its coordinates are
  // damaged, each side once. Only infinite and NaN values are replaced here; a zero or negative
  // side is finite and is left for audit.
  int reset = 0;
  if (!isFinite(center)) {
    center = QvGePoint3d();
    ++reset;
  }
  for (double* side : {&width, &height}) {
    if (std::isfinite(*side)) continue;
    *side = 1.0;
    ++reset;
  }
  return reset;
}

// Each error is reported whether or not fixing is on; the record changes only when it is. Sides
// are checked first, then the snap spacing, x before y.
void QvDbViewportImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  // Counts and prints in one step, so the total passed on at the end matches the messages printed.
  const auto report = [&](const QvString& value, QvResultCode rule, const QvString& remedy) {
    ++errors;
    info->printObjectError(object, value, qvAuditMessage(services, rule), remedy);
  };
  for (auto [side, text] : {std::pair{&width, eQvBorderWidthText}, std::pair{&height, eQvBorderHeightText}}) {
    // Written as "skip the good ones", so a NaN side, which fails the comparison, is reported
    // along with zero and negative ones.
    if (*side > kSmallestSide) continue;
    report(qvAuditMessage(services, text, *side), eQvNotPositiveText, qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) *side = 1.0;
  }
  const std::int16_t measurement = database() != nullptr ? database()->valueMEASUREMENT() : 0;
  // Without a database the measurement counts as 0, which gives the imperial 0.5.
  const double fallback = measurement == 1 ? kMetricSpacing : kImperialSpacing;
  if (snapSpacing.x < kSmallestSpacing) {
    report(qvAuditMessage(services, eQvSnapXText, snapSpacing.x), eQvNotPositiveText,
           qvAuditMessage(services, eQvSetToRealText, fallback));
    // A usable y is preferred, to keep the snap grid square: spacing (0, 2) becomes (2, 2). With
    // (0, 0) x takes the fallback, and the y step below then copies it, giving (0.5, 0.5) in an
    // imperial drawing.
    if (fix) snapSpacing.x = snapSpacing.y >= kSmallestSpacing ? snapSpacing.y : fallback;
  }
  if (snapSpacing.y < kSmallestSpacing) {
    report(qvAuditMessage(services, eQvSnapYText, snapSpacing.y), eQvNotPositiveText,
           qvAuditMessage(services, eQvSetToRealText, fallback));
    // Relies on the x step having run first: with fixing on, x is no longer too small here.
    if (fix) snapSpacing.y = snapSpacing.x;
  }
  info->countErrorsFound(errors);
  // Every reported error has its repair above, so the fixed count equals the found count.
  if (fix) info->countErrorsFixed(errors);
}

// ---- properties

#define QV_VIEWPORT_PROPERTY(Type, getter, setter, member)            \
  Type QvDbViewport::getter() const {                                 \
    requireReadAccess();                                              \
    return viewportImpl()->member;                                    \
  }                                                                   \
  void QvDbViewport::setter(Type value) {                             \
    requireWriteAccess();                                             \
    viewportImpl()->member = value;                                   \
  }
// These setters store what they are given without a range check; properties with a rule of their
// own are written out below. A border width of 0 is accepted here and shows up only in audit.
QV_VIEWPORT_PROPERTY(QvGePoint3d, borderCenter, setBorderCenter, center)
QV_VIEWPORT_PROPERTY(double, borderWidth, setBorderWidth, width)
QV_VIEWPORT_PROPERTY(double, borderHeight, setBorderHeight, height)
QV_VIEWPORT_PROPERTY(QvGePoint2d, viewCenter, setViewCenter, viewCenter)
QV_VIEWPORT_PROPERTY(QvGePoint3d, viewTarget, setViewTarget, viewTarget)
QV_VIEWPORT_PROPERTY(QvGeVector3d, viewDirection, setViewDirection, viewDirection)
QV_VIEWPORT_PROPERTY(double, viewHeight, setViewHeight, viewHeight)
QV_VIEWPORT_PROPERTY(double, lensLength, setLensLength, lensLength)
QV_VIEWPORT_PROPERTY(double, twistAngle, setTwistAngle, twistAngle)
QV_VIEWPORT_PROPERTY(QvGeVector2d, gridSpacing, setGridSpacing, gridSpacing)
QV_VIEWPORT_PROPERTY(std::int16_t, circleZoomPercent, setCircleZoomPercent, circleZoomPercent)
QV_VIEWPORT_PROPERTY(bool, ucsPerViewport, setUcsPerViewport, ucsPerViewport)
QV_VIEWPORT_PROPERTY(std::int16_t, shadePlotMode, setShadePlotMode, shadePlotMode)
QV_VIEWPORT_PROPERTY(QvDbObjectId, vxRecordId, setVxRecordId, vxRecord)
QV_VIEWPORT_PROPERTY(double, frontClipDistance, setFrontClipDistance, frontClip)
QV_VIEWPORT_PROPERTY(double, backClipDistance, setBackClipDistance, backClip)
QV_VIEWPORT_PROPERTY(double, snapAngle, setSnapAngle, snapAngle)
QV_VIEWPORT_PROPERTY(QvGePoint2d, snapBase, setSnapBase, snapBase)
QV_VIEWPORT_PROPERTY(std::int16_t, snapIsoPair, setSnapIsoPair, snapIsoPair)
#undef QV_VIEWPORT_PROPERTY

QvGeVector2d QvDbViewport::snapSpacing() const {
  requireReadAccess();
  return viewportImpl()->snapSpacing;
}

void QvDbViewport::setSnapSpacing(const QvGeVector2d& spacing) {
  requireWriteAccess();
  // The negated test also refuses NaN, which two "less than" tests would let through. It stands
  // before the assignment, so a refused spacing leaves the old one in place.
  if (!(spacing.x >= kSmallestSpacing && spacing.y >= kSmallestSpacing)) qvRaise(eQvInvalidInput);
  viewportImpl()->snapSpacing = spacing;
}

std::uint8_t QvDbViewport::renderMode() const {
  requireReadAccess();
  return viewportImpl()->renderMode;
}

void QvDbViewport::setRenderMode(std::uint8_t mode) {
  requireWriteAccess();
  // A mode out of range falls back to 0 without an error: 6 is kept, 7 becomes 0.
  viewportImpl()->renderMode = mode > kLastRenderMode ? 0 : mode;
}

QvString QvDbViewport::plotStyleSheet() const {
  requireReadAccess();
  return viewportImpl()->plotStyleSheet;
}

void QvDbViewport::setPlotStyleSheet(const QvString& name) {
  requireWriteAccess();
  viewportImpl()->plotStyleSheet = name;
}

std::uint32_t QvDbViewport::statusFlags() const {
  requireReadAccess();
  return viewportImpl()->flags;
}

// Given a mask of several bits, this is true as soon as one of them is set.
bool QvDbViewport::hasFlag(std::uint32_t bit) const { return (statusFlags() & bit) != 0; }

void QvDbViewport::setFlag(std::uint32_t bit, bool on) {
  requireWriteAccess();
  std::uint32_t& flags = viewportImpl()->flags;
  flags = on ? flags | bit : flags & ~bit;
}

// The stored bit has the opposite sense, so a viewport with no flags set clips at the eye.
bool QvDbViewport::isFrontClipAtEye() const { return !hasFlag(kQvViewportFrontClipNotAtEye); }

std::int32_t QvDbViewport::transientTag() const {
  requireReadAccess();
  return viewportImpl()->transientTag;
}

// Read access is enough to set the tag, so it can be changed on a viewport opened only for read;
// setGraphicsView works the same way.
void QvDbViewport::setTransientTag(std::int32_t tag) {
  requireReadAccess();
  viewportImpl()->transientTag = tag;
}

QvRxObject* QvDbViewport::graphicsView() const {
  requireReadAccess();
  return viewportImpl()->graphicsView;
}

void QvDbViewport::setGraphicsView(QvRxObject* view) {
  requireReadAccess();
  viewportImpl()->graphicsView = view;
}

// ---- frozen layers and the clip entity

void QvDbViewport::frozenLayers(std::vector<QvDbObjectId>& out) const {
  requireReadAccess();
  // Appends to the caller's list without clearing it. Erased layers are left out of the result but
  // stay in the record, so isLayerFrozen still answers true for them.
  for (const QvDbObjectId& layer : viewportImpl()->frozenLayers)
    if (!layer.isErased()) out.push_back(layer);
}

void QvDbViewport::freezeLayers(const std::vector<QvDbObjectId>& layers) {
  requireWriteAccess();
  std::vector<QvDbObjectId>& frozen = viewportImpl()->frozenLayers;
  // The search sees the ids just added, so a layer repeated in the argument is also stored once.
  for (const QvDbObjectId& layer : layers)
    if (std::find(frozen.begin(), frozen.end(), layer) == frozen.end()) frozen.push_back(layer);
}

void QvDbViewport::thawAllLayers() {
  requireWriteAccess();
  viewportImpl()->frozenLayers.clear();
}

bool QvDbViewport::isLayerFrozen(QvDbObjectId layer) const {
  requireReadAccess();
  const std::vector<QvDbObjectId>& frozen = viewportImpl()->frozenLayers;
  return std::find(frozen.begin(), frozen.end(), layer) != frozen.end();
}

QvDbObjectId QvDbViewport::clipEntityId() const {
  requireReadAccess();
  return viewportImpl()->clipEntity;
}

namespace {

// The clip entity of id opened for write, erased ones too; null when there is none or it does
// not open (a clip entity gone from the drawing keeps no reactors).
QvDbObjectPtr openClipEntity(QvDbObjectId id) {
  QvDbObjectPtr entity;
  if (!id.isNull()) id.openObjectWithResult(entity, kQvDbForWrite, true);
  return entity;
}

}  // namespace

// Setting the entity already in place does nothing. A viewport without an object id cannot be
// named as a reactor, so only its stored id and flag change. A null entity ends the clipping and
// clears the flag.
void QvDbViewport::setClipEntityId(QvDbObjectId entity) {
  requireWriteAccess();
  QvDbViewportImpl& impl = *viewportImpl();
  if (entity == impl.clipEntity) return;
  // The clip entity tells the viewport of its changes: the viewport is among its persistent
  // reactors while it clips, and only then.
  if (const QvDbObjectId self = objectId(); !self.isNull()) {
    if (const QvDbObjectPtr former = openClipEntity(impl.clipEntity)) former->removePersistentReactor(self);
    if (const QvDbObjectPtr clip = openClipEntity(entity); clip && !clip->hasPersistentReactor(self))
      clip->addPersistentReactor(self);
  }
  impl.clipEntity = entity;
  setFlag(kQvViewportNonRectangularClip, !entity.isNull());
}

// ---- number, status and switching

std::int16_t QvDbViewport::number() const {
  requireReadAccess();
  const QvDbLayoutPtr layout = qvLayoutOfViewport(*this);
  // 0 stands for a viewport without a layout, and isActive takes it as not active.
  return layout ? layout->viewportIndex(objectId()) : 0;
}

bool QvDbViewport::isActive() const { return isOn() && number() > 0; }

std::int16_t QvDbViewport::viewportStatus() const {
  if (!isActive()) return 0;
  const QvDbLayoutPtr layout = qvLayoutOfViewport(*this);
  return layout ? layout->viewportStatus(objectId()) : 0;
}

void QvDbViewport::switchOn() {
  if (isActive()) return;
  setFlag(kQvViewportOff, false);
  // Clearing the off bit does not give the viewport a number. While the layout has none for it,
  // the record notes that registration is still due.
  if (number() == 0) viewportImpl()->pendingLayoutRegistration = true;
}

void QvDbViewport::switchOff() {
  if (!isActive()) return;
  setFlag(kQvViewportOff, true);
}

QvResultCode QvDbViewport::adoptFromSource(QvDbDatabase* source) {
  QvDbDatabase* db = source != nullptr ? source : database();
  if (db == nullptr) return eQvNoDatabase;
  requireWriteAccess();
  QvDbViewportImpl& impl = *viewportImpl();
  const bool metric = db->valueMEASUREMENT() != 0;
  const double scale = metric ? kInchesToMillimetres : 1.0;
  const double spacing = metric ? kMetricSpacing : kImperialSpacing;
  impl.width = kSheetWidth * scale;
  impl.height = kSheetHeight * scale;
  impl.snapSpacing = QvGeVector2d(spacing, spacing);
  impl.gridSpacing = QvGeVector2d(spacing, spacing);
  return eQvOk;
}

namespace {

// Lets code that holds just a QvDbObject switch a viewport through the protocol extension. It has
// no state, so one static instance serves all viewports.
class ViewportSwitch : public QvDbViewportSwitchPE {
 public:
  void switchViewport(QvDbObject* object, bool on) const override {
    const QvDbViewportPtr viewport(object);
    if (on)
      viewport->switchOn();
    else
      viewport->switchOff();
  }
};

QvStaticRxObject<ViewportSwitch>& viewportSwitch() { return qvStaticRxObject<ViewportSwitch>(); }

}  // namespace

// Uses the class object of QvDbViewport, so the class must be registered before this call and
// still be registered when qvDetachViewportSwitch runs.
void qvAttachViewportSwitch() {
  QvDbViewport::staticClass()->attachProtocolExtension(QvDbViewportSwitchPE::staticClass(), &viewportSwitch());
}

void qvDetachViewportSwitch() {
  QvDbViewport::staticClass()->detachProtocolExtension(QvDbViewportSwitchPE::staticClass());
}
