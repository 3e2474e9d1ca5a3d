#include "kit/db/symtab/abstract_view_table_record.h"

#include <cmath>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/audit_tally.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/ge/ge_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbAbstractViewTableRecord, QvDbSymbolTableRecord, qvNullCreationFunction)

namespace {

constexpr int kHardOwnerReference = 3;
constexpr int kFirstVersionNotingSun = 17;
constexpr int kLastVersionNotingSun = 25;
constexpr double kSmallestPositive = 1e-10;
constexpr double kHugeValue = 1e100;

bool isHuge(double value) { return !(std::abs(value) <= kHugeValue); }

bool isBadDirection(const QvGeVector3d& v) {
  const bool zero = std::abs(v.x) <= 0.001 && std::abs(v.y) <= 0.001 && std::abs(v.z) <= 0.001;
  return zero || isHuge(v.x) || isHuge(v.y) || isHuge(v.z);
}

}  // namespace

void QvAbstractViewData::setViewModeBit(std::uint8_t bit, bool on) {
  viewMode = on ? std::uint8_t(viewMode | bit) : std::uint8_t(viewMode & ~bit);
}

void QvAbstractViewData::readDwg(QvDbDwgFiler* filer) {
  centre = filer->readPoint2d();
  target = filer->readPoint3d();
  direction = filer->readVector3d();
  twist = filer->readDouble();
  lensLength = filer->readDouble();
  frontClip = filer->readDouble();
  backClip = filer->readDouble();
  for (std::uint8_t bit : {kPerspective, kFrontClip, kBackClip, kFrontClipAtEye})
    setViewModeBit(bit, filer->readBoolean());
  renderMode = 0;
  const int version = filer->dwgVersion();
  if (version > kQvDwgVersionR14) renderMode = filer->readUInt8();
  if (version <= kQvDwgVersionR2004) return;
  backgroundId = filer->readSoftPointer();
  visualStyleId = filer->readHardPointer();
  defaultLightingOn = filer->readBoolean();
  defaultLightingType = filer->readUInt8();
  brightness = filer->readDouble();
  contrast = filer->readDouble();
  ambientColor.readDwg(filer);
  sunId = filer->readHardOwner();
}

void QvAbstractViewData::writeDwg(QvDbDwgFiler* filer) const {
  filer->writePoint2d(centre);
  filer->writePoint3d(target);
  filer->writeVector3d(direction);
  filer->writeDouble(twist);
  filer->writeDouble(lensLength);
  filer->writeDouble(frontClip);
  filer->writeDouble(backClip);
  for (std::uint8_t bit : {kPerspective, kFrontClip, kBackClip, kFrontClipAtEye})
    filer->writeBoolean((viewMode & bit) != 0);
  const int version = filer->dwgVersion();
  if (version > kQvDwgVersionR14) filer->writeUInt8(renderMode);
  if (version > kQvDwgVersionR2004) {
    filer->writeSoftPointer(backgroundId);
    filer->writeHardPointer(visualStyleId);
    filer->writeBoolean(defaultLightingOn);
    filer->writeUInt8(defaultLightingType);
    filer->writeDouble(brightness);
    filer->writeDouble(contrast);
    ambientColor.writeDwg(filer);
    filer->writeHardOwner(sunId);
  } else if (version >= kFirstVersionNotingSun && version <= kLastVersionNotingSun) {
    filer->noteReference(sunId, kHardOwnerReference);
  }
}

void QvAbstractViewData::readDwgUcs(QvDbDwgFiler* filer) {
  origin = filer->readPoint3d();
  xAxis = filer->readVector3d();
  yAxis = filer->readVector3d();
  elevation = filer->readDouble();
  orthoType = filer->readInt16();
  namedUcsId = filer->readHardPointer();
  baseUcsId = filer->readHardPointer();
}

void QvAbstractViewData::writeDwgUcs(QvDbDwgFiler* filer) const {
  filer->writePoint3d(origin);
  filer->writeVector3d(xAxis);
  filer->writeVector3d(yAxis);
  filer->writeDouble(elevation);
  filer->writeInt16(std::int16_t(orthoType));
  filer->writeHardPointer(namedUcsId);
  filer->writeHardPointer(baseUcsId);
}

void qvOrthoUcsAxes(int type, const QvGeVector3d& baseX, const QvGeVector3d& baseY,
                    QvGeVector3d& xAxis, QvGeVector3d& yAxis) {
  const QvGeVector3d normal = baseX.cross(baseY);
  switch (type) {
    case 1: xAxis = baseX; yAxis = baseY; break;
    case 2: xAxis = -baseX; yAxis = baseY; break;
    case 3: xAxis = baseX; yAxis = normal; break;
    case 4: xAxis = -baseX; yAxis = normal; break;
    case 5: xAxis = -baseY; yAxis = normal; break;
    case 6: xAxis = baseY; yAxis = normal; break;
    default: qvRaise(eQvInvalidInput);
  }
}

namespace {

QvGePoint3d headerOrthoOrigin(const QvDbDatabase& database, bool modelSpace, int type) {
  switch (type) {
    case 1: return modelSpace ? database.valueUCSORGTOP() : database.valuePUCSORGTOP();
    case 2: return modelSpace ? database.valueUCSORGBOTTOM() : database.valuePUCSORGBOTTOM();
    case 3: return modelSpace ? database.valueUCSORGFRONT() : database.valuePUCSORGFRONT();
    case 4: return modelSpace ? database.valueUCSORGBACK() : database.valuePUCSORGBACK();
    case 5: return modelSpace ? database.valueUCSORGLEFT() : database.valuePUCSORGLEFT();
    case 6: return modelSpace ? database.valueUCSORGRIGHT() : database.valuePUCSORGRIGHT();
    default: qvRaise(eQvInvalidInput);
  }
}

QvDbObjectId baseUcsOf(const QvDbDatabase& database, bool modelSpace) {
  return modelSpace ? database.valueUCSBASE() : database.valuePUCSBASE();
}

}  // namespace

void qvOrthoUcsFromBase(QvDbDatabase* database, bool modelSpace, int type, QvGePoint3d& origin,
                        QvGeVector3d& xAxis, QvGeVector3d& yAxis) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvGeVector3d baseX{1, 0, 0};
  QvGeVector3d baseY{0, 1, 0};
  auto ucs = QvSmartPtr<QvDbUCSTableRecord>::cast(
      baseUcsOf(*database, modelSpace).openObject(kQvDbForRead).get());
  if (!ucs.isNull()) {
    origin = ucs->orthoOrigin(type);
    baseX = ucs->xAxis();
    baseY = ucs->yAxis();
  } else {
    origin = headerOrthoOrigin(*database, modelSpace, type);
  }
  qvOrthoUcsAxes(type, baseX, baseY, xAxis, yAxis);
}

void QvDbAbstractViewTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind,
                                                     int version) {
  QvDbSymbolTableRecordImpl::prepareForSave(object, fileKind, version);
  if (QvDbObjectPtr sun = sunId.openObject(kQvDbForWrite); !sun.isNull())
    sun->impl()->prepareForSave(sun.get(), fileKind, version);
}

void QvDbAbstractViewTableRecordImpl::convertForVersion(QvDbObject* object, int context,
                                                        int version) {
  QvDbSymbolTableRecordImpl::convertForVersion(object, context, version);
  // A loader gives the sun it reads the step itself.
  if (database() != nullptr && database()->isLoadingObjects()) return;
  if (QvDbObjectPtr sun = sunId.openObject(kQvDbForWrite); !sun.isNull())
    sun->impl()->convertForVersion(sun.get(), context, version);
}

void QvDbAbstractViewTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbSymbolTableRecordImpl::audit(object, info);
  QvAuditTally tally(object, info);
  QvDbHostAppServices* services = tally.services();
  const bool fix = tally.fixing();
  const QvString notPositive = qvAuditMessage(services, eQvNotPositiveText);
  const QvString invalid = qvAuditMessage(services, eQvInvalidText);
  if (!(height > kSmallestPositive)) {
    tally.report(qvAuditMessage(services, eQvViewHeightText, height), notPositive,
                 qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) height = 1.0;
  }
  if (!(lensLength > kSmallestPositive)) {
    tally.report(qvAuditMessage(services, eQvLensLengthText, lensLength), notPositive,
                 qvAuditMessage(services, eQvSetToRealText, 50.0));
    if (fix) lensLength = 50.0;
  }
  if (isBadDirection(direction)) {
    tally.report(qvAuditMessage(services, eQvViewDirectionText), invalid,
                 qvAuditMessage(services, eQvSetToUnitZText));
    if (fix) direction = {0, 0, 1};
  }
  if (viewMode > 31) {
    const int repaired = viewMode & 31;
    tally.report(qvAuditMessage(services, eQvViewModeText, int(viewMode)), invalid,
                 qvAuditMessage(services, eQvSetToHexText, repaired));
    if (fix) viewMode = std::uint8_t(repaired);
  }
  if (renderMode > kLastRenderMode) {
    tally.report(qvAuditMessage(services, eQvRenderModeText, int(renderMode)),
                 qvAuditMessage(services, eQvNotInRangeText, 0, int(kLastRenderMode)),
                 qvAuditMessage(services, eQvSetToText, 0));
    if (fix) renderMode = 0;
  }
  if (isHuge(twist)) {
    tally.report(qvAuditMessage(services, eQvTwistAngleText, twist), invalid,
                 qvAuditMessage(services, eQvSetToRealText, 0.0));
    if (fix) twist = 0.0;
  }
  tally.book();
  if (!(width > kSmallestPositive)) {
    tally.report(qvAuditMessage(services, eQvViewWidthText, width), notPositive,
                 qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) width = 1.0;
  }
  tally.book();
}

#define QV_VIEW_GETTER(Type, name, expression) \
  Type QvDbAbstractViewTableRecord::name() const { \
    requireReadAccess();                           \
    const QvDbAbstractViewTableRecordImpl& view = *viewImpl(); \
    return expression;                             \
  }
#define QV_VIEW_SETTER(Type, name, statement) \
  void QvDbAbstractViewTableRecord::name(Type value) { \
    requireWriteAccess();                              \
    QvDbAbstractViewTableRecordImpl& view = *viewImpl(); \
    statement;                                         \
  }

QV_VIEW_GETTER(QvGePoint2d, centerPoint, view.centre)
QV_VIEW_SETTER(const QvGePoint2d&, setCenterPoint, view.centre = value)
QV_VIEW_GETTER(double, height, view.height)
QV_VIEW_SETTER(double, setHeight, view.height = value)
QV_VIEW_GETTER(double, width, view.width)
QV_VIEW_SETTER(double, setWidth, view.width = value)
QV_VIEW_GETTER(QvGePoint3d, target, view.target)
QV_VIEW_SETTER(const QvGePoint3d&, setTarget, view.target = value)
QV_VIEW_GETTER(QvGeVector3d, viewDirection, view.direction)
QV_VIEW_SETTER(const QvGeVector3d&, setViewDirection, view.direction = value)
QV_VIEW_GETTER(double, viewTwist, view.twist)
QV_VIEW_SETTER(double, setViewTwist, view.twist = value)
QV_VIEW_GETTER(double, lensLength, view.lensLength)
QV_VIEW_SETTER(double, setLensLength, view.lensLength = value)
QV_VIEW_GETTER(double, frontClipDistance, view.frontClip)
QV_VIEW_SETTER(double, setFrontClipDistance, view.frontClip = value)
QV_VIEW_GETTER(double, backClipDistance, view.backClip)
QV_VIEW_SETTER(double, setBackClipDistance, view.backClip = value)
QV_VIEW_GETTER(bool, perspectiveEnabled, (view.viewMode & view.kPerspective) != 0)
QV_VIEW_SETTER(bool, setPerspectiveEnabled, view.setViewModeBit(view.kPerspective, value))
QV_VIEW_GETTER(bool, frontClipEnabled, (view.viewMode & view.kFrontClip) != 0)
QV_VIEW_SETTER(bool, setFrontClipEnabled, view.setViewModeBit(view.kFrontClip, value))
QV_VIEW_GETTER(bool, backClipEnabled, (view.viewMode & view.kBackClip) != 0)
QV_VIEW_SETTER(bool, setBackClipEnabled, view.setViewModeBit(view.kBackClip, value))
QV_VIEW_GETTER(bool, frontClipAtEye, (view.viewMode & view.kFrontClipAtEye) != 0)
QV_VIEW_SETTER(bool, setFrontClipAtEye, view.setViewModeBit(view.kFrontClipAtEye, value))
QV_VIEW_GETTER(std::uint8_t, renderMode, view.renderMode)
QV_VIEW_SETTER(std::uint8_t, setRenderMode,
               view.renderMode = value > view.kLastRenderMode ? 0 : value)
QV_VIEW_GETTER(double, elevation, view.elevation)
QV_VIEW_SETTER(double, setElevation, view.elevation = value)
QV_VIEW_GETTER(bool, isUcsSaved, view.ucsSaved)
QV_VIEW_SETTER(bool, setUcsSaved, view.ucsSaved = value)
QV_VIEW_GETTER(QvDbObjectId, ucsName, view.namedUcsId)
QV_VIEW_SETTER(const QvCmColor&, setAmbientLightColor, view.ambientColor = value)

#undef QV_VIEW_GETTER
#undef QV_VIEW_SETTER

void QvDbAbstractViewTableRecord::clearUcsSaved() { setUcsSaved(false); }

void QvDbAbstractViewTableRecord::getUcs(QvGePoint3d& origin, QvGeVector3d& xAxis,
                                         QvGeVector3d& yAxis) const {
  requireReadAccess();
  origin = viewImpl()->origin;
  xAxis = viewImpl()->xAxis;
  yAxis = viewImpl()->yAxis;
}

void QvDbAbstractViewTableRecord::setUcs(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                         const QvGeVector3d& yAxis) {
  const QvGeVector3d unitX = xAxis.unitCopy(qvGeZeroTolerance);
  const QvGeVector3d unitY = yAxis.unitCopy(qvGeZeroTolerance);
  if (!unitX.isPerpendicularWith(unitY)) qvRaise(eQvInvalidAxis);
  requireWriteAccess();
  QvDbAbstractViewTableRecordImpl& view = *viewImpl();
  view.origin = origin;
  view.xAxis = unitX;
  view.yAxis = unitY;
  view.namedUcsId = QvDbObjectId();
  view.baseUcsId = QvDbObjectId();
  view.orthoType = 0;
  view.ucsSaved = true;
}

namespace {

QvDbDatabase* databaseFor(const QvDbObject& record, QvDbDatabase* given) {
  QvDbDatabase* own = record.isResident() ? record.database() : nullptr;
  return own != nullptr ? own : given;
}

}  // namespace

void QvDbAbstractViewTableRecord::setUcsByOrthoType(int type, QvDbDatabase* database) {
  database = databaseFor(*this, database);
  const bool modelSpace = viewImpl()->isModelSpaceView();
  QvGePoint3d origin;
  QvGeVector3d xAxis, yAxis;
  qvOrthoUcsFromBase(database, modelSpace, type, origin, xAxis, yAxis);
  setUcs(origin, xAxis, yAxis);
  viewImpl()->orthoType = type;
  viewImpl()->baseUcsId = baseUcsOf(*database, modelSpace);
}

void QvDbAbstractViewTableRecord::setUcsByName(QvDbObjectId ucsId) {
  QvSmartPtr<QvDbUCSTableRecord> ucs(ucsId.safeOpenObject(kQvDbForRead).get());
  setUcs(ucs->origin(), ucs->xAxis(), ucs->yAxis());
  viewImpl()->namedUcsId = ucsId;
  viewImpl()->baseUcsId = QvDbObjectId();
}

bool QvDbAbstractViewTableRecord::isUcsOrthographic(int& type, QvDbDatabase* database) const {
  requireReadAccess();
  database = databaseFor(*this, database);
  if (database == nullptr) qvRaise(eQvNoDatabase);
  type = viewImpl()->orthoType;
  return type >= 1 && type <= 6 &&
         viewImpl()->baseUcsId == baseUcsOf(*database, viewImpl()->isModelSpaceView());
}

QvResultCode QvDbAbstractViewTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  QvDbAbstractViewTableRecordImpl& view = *viewImpl();
  view.height = filer->readDouble();
  view.width = filer->readDouble();
  view.readDwg(filer);
  return eQvOk;
}

QvResultCode QvDbAbstractViewTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  const QvDbAbstractViewTableRecordImpl& view = *viewImpl();
  filer->writeDouble(view.height);
  filer->writeDouble(view.width);
  view.writeDwg(filer);
  return eQvOk;
}

std::uint32_t QvDbAbstractViewTableRecord::setDrawTraits(QvGiDrawableTraits*) const {
  QV_NOT_BUILT_NOOP("the viewport traits: visual style, sun, background, lighting");
  return 0;
}

QvGiDrawable* QvDbAbstractViewTableRecord::drawablePart() const {
  return const_cast<QvDbAbstractViewTableRecord*>(this);
}

void QvDbAbstractViewTableRecord::assignFrom(const QvRxObject* other) {
  QvDbSymbolTableRecord::assignFrom(other);
  auto source = QvSmartPtr<QvDbAbstractViewTableRecord>::cast(other);
  if (source.isNull()) return;
  viewImpl()->ucsSaved = source->viewImpl()->ucsSaved;
  viewImpl()->width = source->viewImpl()->width;
}
