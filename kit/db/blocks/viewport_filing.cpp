// The viewport's own part of a DWG record in every version the kit reads and writes, and of a
// DXF record of R13 and later.
#include <algorithm>
#include <cstdint>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kR2007Early = 26;
constexpr int kR2004 = 25;
constexpr std::uint8_t kLastRenderMode = 6;
constexpr std::uint32_t kFrozenSlice = 65535;
constexpr int kUcsPrecision = 16;
const char16_t kViewportMarker[] = u"AcDbViewport";

std::uint8_t renderModeRead(std::uint32_t mode) { return mode > kLastRenderMode ? 0 : std::uint8_t(mode); }

// The header record goes only with viewports of the current paper space block.
QvDbObjectId headerRecordToWrite(const QvDbViewport& viewport) {
  QvDbDatabase* database = viewport.database();
  if (database == nullptr) return QvDbObjectId();
  try {
    return viewport.ownerId() == database->paperSpaceId() ? viewport.viewportImpl()->vxRecord : QvDbObjectId();
  } catch (const QvError&) {
    return QvDbObjectId();
  }
}

void writeFrozenLayers(const QvDbViewportImpl& impl, QvDbDwgFiler* filer, bool soft) {
  std::vector<QvDbObjectId> written;
  for (const QvDbObjectId& layer : impl.frozenLayers)
    if (filer->filerKind() != kQvFileFiler || !layer.isErased()) written.push_back(layer);
  filer->writeInt32(std::int32_t(written.size()));
  for (const QvDbObjectId& layer : written) {
    if (soft)
      filer->writeSoftPointer(layer);
    else
      filer->writeHardPointer(layer);
  }
}

// A count larger than the units left (each reference takes at least one) is damage (83);
// the list grows in slices, null references left out of a file's list.
void readFrozenLayers(QvDbViewportImpl& impl, QvDbDwgFiler* filer, bool soft) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  const bool file = filer->filerKind() == kQvFileFiler;
  for (std::int32_t at = 0; at < count; ++at) {
    if (impl.frozenLayers.size() == impl.frozenLayers.capacity())
      impl.frozenLayers.reserve(impl.frozenLayers.size() + std::min<std::size_t>(kFrozenSlice, std::size_t(count - at)));
    const QvDbObjectId layer = soft ? filer->readSoftPointer() : filer->readHardPointer();
    if (!file || !layer.isNull()) impl.frozenLayers.push_back(layer);
  }
}

void reportReset(QvDbViewport& viewport, QvDbFiler* filer, int reset) {
  if (reset == 0) return;
  QvAuditInfo* info = filer->auditRecord();
  if (info == nullptr) return;
  QvDbHostAppServices* services = viewport.database() != nullptr ? viewport.database()->appServices() : nullptr;
  info->countErrorsFound(reset);
  info->countErrorsFixed(reset);
  info->printObjectError(&viewport, qvAuditMessage(services, eQvBorderWidthText, 0.0),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToRealText, 1.0));
}

}  // namespace

QvResultCode QvDbViewport::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbViewportImpl& impl = *viewportImpl();
  const int version = filer->dwgVersion();
  filer->writePoint3d(impl.center);
  filer->writeDouble(impl.width);
  filer->writeDouble(impl.height);
  const QvDbObjectId header = filer->filerKind() == kQvFileFiler ? headerRecordToWrite(*this) : impl.vxRecord;
  if (version <= kQvDwgVersionR14) {
    filer->writeHardPointer(header);
    return eQvOk;
  }
  filer->writePoint3d(impl.viewTarget);
  filer->writeVector3d(impl.viewDirection);
  filer->writeDouble(impl.twistAngle);
  filer->writeDouble(impl.viewHeight);
  filer->writeDouble(impl.lensLength);
  filer->writeDouble(impl.frontClip);
  filer->writeDouble(impl.backClip);
  if (version != kR2007Early) filer->writeDouble(impl.snapAngle);
  filer->writePoint2d(impl.viewCenter);
  if (version != kR2007Early) filer->writePoint2d(impl.snapBase);
  filer->writeVector2d(impl.snapSpacing);
  filer->writeVector2d(impl.gridSpacing);
  filer->writeInt16(impl.circleZoomPercent);
  if (version > kR2004) filer->writeInt16(impl.gridMajor);
  writeFrozenLayers(impl, filer, version > kQvDwgVersionR2000);
  filer->writeHardPointer(impl.clipEntity);
  if (version <= kQvDwgVersionR2000) filer->writeHardPointer(header);
  filer->writeHardPointer(impl.namedUcs);
  filer->writeHardPointer(impl.baseUcs);
  filer->writeInt32(std::int32_t(impl.flags));
  filer->writeString(impl.plotStyleSheet);
  filer->writeUInt8(impl.renderMode);
  filer->writeBoolean(impl.ucsIconAtUcsOrigin);
  filer->writeBoolean(impl.ucsPerViewport);
  filer->writePoint3d(impl.ucsOrigin);
  filer->writeVector3d(impl.ucsXAxis);
  filer->writeVector3d(impl.ucsYAxis);
  filer->writeDouble(impl.ucsElevation);
  filer->writeInt16(std::int16_t(impl.ucsOrthoType));
  if (version > kQvDwgVersionR2000) filer->writeInt16(impl.shadePlotMode);
  if (version <= kR2004) return eQvOk;
  filer->writeSoftPointer(impl.background);
  filer->writeHardPointer(impl.visualStyle);
  filer->writeSoftPointer(impl.shadePlotObject);
  filer->writeBoolean(impl.defaultLighting);
  filer->writeUInt8(impl.defaultLightingType);
  filer->writeDouble(impl.brightness);
  filer->writeDouble(impl.contrast);
  impl.ambientLight.writeDwg(filer);
  filer->writeHardOwner(impl.sun);
  return eQvOk;
}

QvResultCode QvDbViewport::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  requireWriteAccess();
  QvDbViewportImpl& impl = *viewportImpl();
  impl.frozenLayers.clear();
  const int version = filer->dwgVersion();
  impl.center = filer->readPoint3d();
  impl.width = filer->readDouble();
  impl.height = filer->readDouble();
  reportReset(*this, filer, impl.resetDamagedRectangle());
  if (version <= kQvDwgVersionR14) {
    impl.vxRecord = filer->readHardPointer();
    return eQvOk;
  }
  impl.viewTarget = filer->readPoint3d();
  impl.viewDirection = filer->readVector3d();
  impl.twistAngle = filer->readDouble();
  impl.viewHeight = filer->readDouble();
  impl.lensLength = filer->readDouble();
  impl.frontClip = filer->readDouble();
  impl.backClip = filer->readDouble();
  if (version != kR2007Early) impl.snapAngle = filer->readDouble();
  impl.viewCenter = filer->readPoint2d();
  if (version != kR2007Early) impl.snapBase = filer->readPoint2d();
  impl.snapSpacing = filer->readVector2d();
  impl.gridSpacing = filer->readVector2d();
  impl.circleZoomPercent = filer->readInt16();
  if (version > kR2004) impl.gridMajor = filer->readInt16();
  readFrozenLayers(impl, filer, version > kQvDwgVersionR2000);
  impl.clipEntity = filer->readHardPointer();
  if (version <= kQvDwgVersionR2000) impl.vxRecord = filer->readHardPointer();
  impl.namedUcs = filer->readHardPointer();
  impl.baseUcs = filer->readHardPointer();
  impl.flags = std::uint32_t(filer->readInt32());
  impl.plotStyleSheet = filer->readString();
  impl.renderMode = renderModeRead(filer->readUInt8());
  impl.ucsIconAtUcsOrigin = filer->readBoolean();
  impl.ucsPerViewport = filer->readBoolean();
  impl.ucsOrigin = filer->readPoint3d();
  impl.ucsXAxis = filer->readVector3d();
  impl.ucsYAxis = filer->readVector3d();
  impl.ucsElevation = filer->readDouble();
  impl.ucsOrthoType = filer->readInt16();
  if (version > kQvDwgVersionR2000) impl.shadePlotMode = filer->readInt16();
  if (version <= kR2004) return eQvOk;
  impl.background = filer->readSoftPointer();
  impl.visualStyle = filer->readHardPointer();
  impl.shadePlotObject = filer->readSoftPointer();
  impl.defaultLighting = filer->readBoolean();
  impl.defaultLightingType = filer->readUInt8();
  impl.brightness = filer->readDouble();
  impl.contrast = filer->readDouble();
  impl.ambientLight.readDwg(filer);
  impl.sun = filer->readHardOwner();
  return eQvOk;
}

QvResultCode QvDbViewport::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbViewportImpl& impl = *viewportImpl();
  const int version = filer->dwgVersion();
  filer->writeSubclassMarker(kViewportMarker);
  const std::int16_t status = viewportStatus();
  if (version <= kQvDwgVersionR13) filer->writeInt16(68, status);
  filer->writePoint3d(10, impl.center);
  filer->writeDouble(40, impl.width);
  filer->writeDouble(41, impl.height);
  if (version <= kQvDwgVersionR14)
    filer->writeInt16(68, status);
  else
    filer->writeInt16Opt(68, status, 0);
  filer->writeInt16(69, number());
  if (version <= kQvDwgVersionR14) return eQvOk;
  filer->writePoint2d(12, impl.viewCenter);
  filer->writePoint2d(13, impl.snapBase);
  filer->writePoint2d(14, QvGePoint2d(impl.snapSpacing.x, impl.snapSpacing.y));
  filer->writePoint2d(15, QvGePoint2d(impl.gridSpacing.x, impl.gridSpacing.y));
  filer->writeVector3d(16, impl.viewDirection);
  filer->writePoint3d(17, impl.viewTarget);
  filer->writeDouble(42, impl.lensLength);
  filer->writeDouble(43, impl.frontClip);
  filer->writeDouble(44, impl.backClip);
  filer->writeDouble(45, impl.viewHeight);
  filer->writeAngle(50, impl.snapAngle);
  filer->writeAngle(51, impl.twistAngle);
  filer->writeInt16(72, impl.circleZoomPercent);
  for (const QvDbObjectId& layer : impl.frozenLayers)
    if (!layer.isErased()) filer->writeObjectId(version <= kQvDwgVersionR2000 ? 341 : 331, layer);
  filer->writeInt32(90, std::int32_t(impl.flags));
  filer->writeObjectIdOpt(340, impl.clipEntity);
  filer->writeString(1, impl.plotStyleSheet);
  filer->writeInt16(281, impl.renderMode);
  filer->writeInt16(71, impl.ucsPerViewport ? 1 : 0);
  filer->writeInt16(74, impl.ucsIconAtUcsOrigin ? 1 : 0);
  filer->writePoint3d(110, impl.ucsOrigin, kUcsPrecision);
  filer->writeVector3d(111, impl.ucsXAxis, kUcsPrecision);
  filer->writeVector3d(112, impl.ucsYAxis, kUcsPrecision);
  filer->writeObjectIdOpt(345, impl.namedUcs);
  filer->writeObjectIdOpt(346, impl.baseUcs);
  filer->writeInt16(79, std::int16_t(impl.ucsOrthoType));
  filer->writeDouble(146, impl.ucsElevation, kUcsPrecision);
  if (version > kQvDwgVersionR2000) filer->writeInt16(170, impl.shadePlotMode);
  if (version <= kR2004) return eQvOk;
  filer->writeInt16(61, impl.gridMajor);
  filer->writeObjectIdOpt(332, impl.background);
  filer->writeObjectIdOpt(333, impl.shadePlotObject);
  filer->writeObjectIdOpt(348, impl.visualStyle);
  filer->writeBool(292, impl.defaultLighting);
  filer->writeInt16(282, impl.defaultLightingType);
  filer->writeDouble(141, impl.brightness);
  filer->writeDouble(142, impl.contrast);
  impl.ambientLight.writeDxf(filer, 1);
  filer->writeObjectIdOpt(361, impl.sun);
  return eQvOk;
}

namespace {

// One group of the viewport's own data; false for a group it does not hold.
bool readViewportGroup(QvDbViewportImpl& impl, QvDbDxfFiler* filer, int code) {
  switch (code) {
    case 10: impl.center = filer->readPoint3d(); break;
    case 40: impl.width = filer->readDouble(); break;
    case 41: impl.height = filer->readDouble(); break;
    case 68: impl.loadedStatus = filer->readInt16(); break;
    case 69: impl.loadedNumber = filer->readInt16(); break;
    case 12: impl.viewCenter = filer->readPoint2d(); break;
    case 13: impl.snapBase = filer->readPoint2d(); break;
    case 14: impl.snapSpacing = filer->readVector2d(); break;
    case 15: impl.gridSpacing = filer->readVector2d(); break;
    case 16: impl.viewDirection = filer->readVector3d(); break;
    case 17: impl.viewTarget = filer->readPoint3d(); break;
    case 42: impl.lensLength = filer->readDouble(); break;
    case 43: impl.frontClip = filer->readDouble(); break;
    case 44: impl.backClip = filer->readDouble(); break;
    case 45: impl.viewHeight = filer->readDouble(); break;
    case 50: impl.snapAngle = filer->readAngle(); break;
    case 51: impl.twistAngle = filer->readAngle(); break;
    case 72: impl.circleZoomPercent = filer->readInt16(); break;
    case 331:
    case 341:
      if (const QvDbObjectId layer = filer->readObjectId(); !layer.isNull()) impl.frozenLayers.push_back(layer);
      break;
    case 90: impl.flags = std::uint32_t(filer->readInt32()); break;
    case 340: impl.clipEntity = filer->readObjectId(); break;
    case 1: impl.plotStyleSheet = filer->readStringValue(); break;
    case 281: impl.renderMode = renderModeRead(std::uint32_t(filer->readInt16())); break;
    case 71: impl.ucsPerViewport = filer->readInt16() != 0; break;
    case 74: impl.ucsIconAtUcsOrigin = filer->readInt16() != 0; break;
    case 110: impl.ucsOrigin = filer->readPoint3d(); break;
    case 111: impl.ucsXAxis = filer->readVector3d(); break;
    case 112: impl.ucsYAxis = filer->readVector3d(); break;
    case 345: impl.namedUcs = filer->readObjectId(); break;
    case 346: impl.baseUcs = filer->readObjectId(); break;
    case 79: impl.ucsOrthoType = filer->readInt16(); break;
    case 146: impl.ucsElevation = filer->readDouble(); break;
    case 170: impl.shadePlotMode = filer->readInt16(); break;
    case 61: impl.gridMajor = filer->readInt16(); break;
    case 332: impl.background = filer->readObjectId(); break;
    case 333: impl.shadePlotObject = filer->readObjectId(); break;
    case 348: impl.visualStyle = filer->readObjectId(); break;
    case 292: impl.defaultLighting = filer->readBool(); break;
    case 282: impl.defaultLightingType = std::uint8_t(filer->readInt16()); break;
    case 141: impl.brightness = filer->readDouble(); break;
    case 142: impl.contrast = filer->readDouble(); break;
    case 63:
      filer->pushBackItem();
      impl.ambientLight.readDxf(filer, 1);
      break;
    case 361: impl.sun = filer->readObjectId(); break;
    default: return false;
  }
  return true;
}

// A new read starts without frozen layers and with the loaded status and number unknown.
void startViewportRead(QvDbViewportImpl& impl) {
  impl.frozenLayers.clear();
  impl.loadedStatus = -1;
  impl.loadedNumber = -1;
}

}  // namespace

QvResultCode QvDbViewport::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kViewportMarker)) return eQvOk;
  QvDbViewportImpl& impl = *viewportImpl();
  startViewportRead(impl);
  while (!filer->atSubclassDataEnd())
    if (!readViewportGroup(impl, filer, filer->nextGroupCode())) qvSkipDxfGroup(filer);
  reportReset(*this, filer, impl.resetDamagedRectangle());
  return eQvOk;
}

// The R12 record: the entity's groups, then the viewport's centre, size, status and number (the
// R12 DWG writer takes its record from these groups); the view travels in the extended data
// the save step gave it.
QvResultCode QvDbViewport::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbViewportImpl& impl = *viewportImpl();
  qvDxfR12WritePoint(filer, 10, impl.center);
  filer->writeDouble(40, impl.width);
  filer->writeDouble(41, impl.height);
  filer->writeInt16(68, viewportStatus());
  filer->writeInt16(69, number());
  return eQvOk;
}

// An R12 record holds the entity's groups and the viewport's centre, size, status and number
// in one run; the view travels in its extended data, taken after the load.
QvResultCode QvDbViewport::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbViewportImpl& impl = *viewportImpl();
  QvFieldContext<QvDbEntityImpl> context{*entityImpl(), this, true};
  startViewportRead(impl);
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!qvEntityFields().readDxf(context, filer, code) && !readViewportGroup(impl, filer, code)) qvSkipDxfGroup(filer);
  }
  reportReset(*this, filer, impl.resetDamagedRectangle());
  return eQvOk;
}
