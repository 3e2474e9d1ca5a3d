// The DWG, DXF and R12 DXF forms of a viewport record.
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/viewport_table_record.h"

namespace {

using Impl = QvDbViewportTableRecordImpl;

constexpr int kVersionWithoutSnapAngle = 26;
constexpr int kVectorDigits = 16;
constexpr int kColorOffset = 1;
constexpr std::uint8_t kFileInvertedBit = QvAbstractViewData::kFrontClipAtEye;
constexpr std::int16_t kIconOnBit = 1;
constexpr std::int16_t kIconAtOriginBit = 2;
constexpr std::int16_t kIconFlag4Bit = 4;

std::int16_t iconBits(const Impl& impl, bool withFlag4) {
  return std::int16_t((impl.iconOn ? kIconOnBit : 0) | (impl.iconAtOrigin ? kIconAtOriginBit : 0) |
                      (withFlag4 && impl.iconFlag4 ? kIconFlag4Bit : 0));
}

void setIconBits(Impl& impl, std::int16_t bits, bool withFlag4) {
  impl.iconOn = (bits & kIconOnBit) != 0;
  impl.iconAtOrigin = (bits & kIconAtOriginBit) != 0;
  if (withFlag4) impl.iconFlag4 = (bits & kIconFlag4Bit) != 0;
}

QvGePoint2d* pointOfGroup(Impl& impl, int code) {
  QvGePoint2d* points[] = {&impl.lowerLeft, &impl.upperRight, &impl.centre,
                           &impl.snapBase,  &impl.snapSpacing, &impl.gridSpacing};
  return code >= 10 && code <= 15 ? points[code - 10] : nullptr;
}

// Groups both DXF forms read alike; false for another group (not read).
bool readCommonGroup(QvDbDxfFiler* filer, Impl& impl, int code) {
  if (QvGePoint2d* point = pointOfGroup(impl, code)) {
    *point = filer->readPoint2d();
    return true;
  }
  switch (code) {
    case 2: impl.storeName(filer->readStringValue()); break;
    case 16: impl.direction = filer->readVector3d(); break;
    case 17: impl.target = filer->readPoint3d(); break;
    case 40: impl.height = filer->readDouble(); break;
    case 41: impl.width = filer->readDouble() * impl.height; break;
    case 42: impl.lensLength = filer->readDouble(); break;
    case 43: impl.frontClip = filer->readDouble(); break;
    case 44: impl.backClip = filer->readDouble(); break;
    case 50: impl.snapAngle = filer->readAngle(); break;
    case 51: impl.twist = filer->readAngle(); break;
    case 68: impl.group68 = filer->readInt16(); break;
    case 69: impl.group69 = filer->readInt16(); break;
    case 70: impl.setFlags(std::uint8_t(filer->readInt16())); break;
    case 71: impl.viewMode = std::uint8_t(filer->readInt16() ^ kFileInvertedBit); break;
    case 72: impl.circleSides = filer->readInt16(); break;
    case 73: impl.fastZoom = filer->readInt16() == 1; break;
    case 75: impl.snapOn = filer->readInt16() == 1; break;
    case 76: impl.gridOn = filer->readInt16() == 1; break;
    case 77: impl.isometricSnap = filer->readInt16() == 1; break;
    case 78: impl.snapIsopair = filer->readInt16(); break;
    default: return false;
  }
  return true;
}

void readNewerGroup(QvDbDxfFiler* filer, Impl& impl, int code) {
  switch (code) {
    case 60: impl.gridFlags = filer->readInt16(); break;
    case 61: impl.gridMajor = filer->readInt16(); break;
    case 63:
      filer->pushBackItem();
      impl.ambientColor.readDxf(filer, kColorOffset);
      break;
    case 65: impl.ucsSaved = filer->readInt16() == 1; break;
    case 74: setIconBits(impl, filer->readInt16(), true); break;
    case 79: impl.orthoType = filer->readInt16(); break;
    case 110: impl.origin = filer->readPoint3d(); break;
    case 111: impl.xAxis = filer->readVector3d(); break;
    case 112: impl.yAxis = filer->readVector3d(); break;
    case 141: impl.brightness = filer->readDouble(); break;
    case 142: impl.contrast = filer->readDouble(); break;
    case 146: impl.elevation = filer->readDouble(); break;
    case 281: {
      const std::uint8_t mode = filer->readUInt8();
      impl.renderMode = mode > QvAbstractViewData::kLastRenderMode ? 0 : mode;
      break;
    }
    case 282: impl.defaultLightingType = filer->readUInt8(); break;
    case 292: impl.defaultLightingOn = filer->readBool(); break;
    case 332: impl.backgroundId = filer->readObjectId(); break;
    case 345: impl.namedUcsId = filer->readObjectId(); break;
    case 346: impl.baseUcsId = filer->readObjectId(); break;
    case 348: impl.visualStyleId = filer->readObjectId(); break;
    case 361: impl.sunId = filer->readObjectId(); break;
    default: break;
  }
}

// Groups 10 to 78 the new and R12 forms both write.
void writeCommonGroups(QvDbDxfFiler* filer, const Impl& impl, bool withFlag4) {
  filer->writePoint2d(10, impl.lowerLeft);
  filer->writePoint2d(11, impl.upperRight);
  filer->writePoint2d(12, impl.centre);
  filer->writePoint2d(13, impl.snapBase);
  filer->writePoint2d(14, impl.snapSpacing);
  filer->writePoint2d(15, impl.gridSpacing);
  filer->writeVector3d(16, impl.direction);
  filer->writePoint3d(17, impl.target);
  filer->writeDouble(40, impl.height);
  filer->writeDouble(41, impl.width / impl.height);
  filer->writeDouble(42, impl.lensLength);
  filer->writeDouble(43, impl.frontClip);
  filer->writeDouble(44, impl.backClip);
  filer->writeAngle(50, impl.snapAngle);
  filer->writeAngle(51, impl.twist);
  filer->writeInt16(71, std::int16_t(impl.viewMode ^ kFileInvertedBit));
  filer->writeInt16(72, impl.circleSides);
  filer->writeInt16(73, impl.fastZoom ? 1 : 0);
  filer->writeInt16(74, iconBits(impl, withFlag4));
  filer->writeInt16(75, impl.snapOn ? 1 : 0);
  filer->writeInt16(76, impl.gridOn ? 1 : 0);
  filer->writeInt16(77, impl.isometricSnap ? 1 : 0);
  filer->writeInt16(78, impl.snapIsopair);
}

void writeUcsGroups(QvDbDxfFiler* filer, const Impl& impl) {
  filer->writeUInt8(281, impl.renderMode);
  filer->writeInt16(65, impl.ucsSaved ? 1 : 0);
  filer->writePoint3d(110, impl.origin, kVectorDigits);
  filer->writeVector3d(111, impl.xAxis, kVectorDigits);
  filer->writeVector3d(112, impl.yAxis, kVectorDigits);
  filer->writeObjectIdOpt(345, impl.namedUcsId);
  if (impl.orthoType != 0) filer->writeObjectIdOpt(346, impl.baseUcsId);
  filer->writeInt16(79, std::int16_t(impl.orthoType));
  filer->writeDouble(146, impl.elevation);
}

void writeLightingGroups(QvDbDxfFiler* filer, const Impl& impl) {
  filer->writeObjectIdOpt(332, impl.backgroundId);
  filer->writeObjectIdOpt(348, impl.visualStyleId);
  filer->writeInt16(60, impl.gridFlags);
  filer->writeInt16(61, impl.gridMajor);
  filer->writeBool(292, impl.defaultLightingOn);
  filer->writeUInt8(282, impl.defaultLightingType);
  filer->writeDouble(141, impl.brightness);
  filer->writeDouble(142, impl.contrast);
  impl.ambientColor.writeDxf(filer, kColorOffset);
  filer->writeObjectIdOpt(361, impl.sunId);
}

}  // namespace

QvResultCode QvDbViewportTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbAbstractViewTableRecord::readDwgFields(filer)) return result;
  Impl& impl = *viewportImpl();
  const int version = filer->dwgVersion();
  impl.lowerLeft = filer->readPoint2d();
  impl.upperRight = filer->readPoint2d();
  impl.setViewModeBit(QvAbstractViewData::kUcsFollow, filer->readBoolean());
  impl.circleSides = filer->readInt16();
  impl.fastZoom = filer->readBoolean();
  impl.iconOn = filer->readBoolean();
  impl.iconAtOrigin = filer->readBoolean();
  impl.gridOn = filer->readBoolean();
  impl.gridSpacing = filer->readPoint2d();
  impl.snapOn = filer->readBoolean();
  impl.isometricSnap = filer->readBoolean();
  impl.snapIsopair = filer->readInt16();
  if (version != kVersionWithoutSnapAngle) {
    impl.snapAngle = filer->readDouble();
    impl.snapBase = filer->readPoint2d();
  }
  impl.snapSpacing = filer->readPoint2d();
  if (version > kQvDwgVersionR14) {
    impl.iconFlag4 = filer->readBoolean();
    impl.ucsSaved = filer->readBoolean();
    QvFieldContext<QvDbAbstractViewTableRecordImpl> ucs{impl, this, false};
    qvViewUcsFields().readDwg(ucs, filer);
  }
  qvValidateViewportCorners(this, filer);
  if (version > kQvDwgVersionR2004) {
    impl.gridFlags = filer->readInt16();
    impl.gridMajor = filer->readInt16();
  }
  return eQvOk;
}

QvResultCode QvDbViewportTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbAbstractViewTableRecord::writeDwgFields(filer)) return result;
  const Impl& impl = *viewportImpl();
  const int version = filer->dwgVersion();
  filer->writePoint2d(impl.lowerLeft);
  filer->writePoint2d(impl.upperRight);
  filer->writeBoolean((impl.viewMode & QvAbstractViewData::kUcsFollow) != 0);
  filer->writeInt16(impl.circleSides);
  filer->writeBoolean(impl.fastZoom);
  filer->writeBoolean(impl.iconOn);
  filer->writeBoolean(impl.iconAtOrigin);
  filer->writeBoolean(impl.gridOn);
  filer->writePoint2d(impl.gridSpacing);
  filer->writeBoolean(impl.snapOn);
  filer->writeBoolean(impl.isometricSnap);
  filer->writeInt16(impl.snapIsopair);
  if (version != kVersionWithoutSnapAngle) {
    filer->writeDouble(impl.snapAngle);
    filer->writePoint2d(impl.snapBase);
  }
  filer->writePoint2d(impl.snapSpacing);
  if (version > kQvDwgVersionR14) {
    filer->writeBoolean(impl.iconFlag4);
    filer->writeBoolean(impl.ucsSaved);
    qvViewUcsFields().writeDwg(const_cast<Impl&>(impl), filer);
  }
  if (version > kQvDwgVersionR2004) {
    filer->writeInt16(impl.gridFlags);
    filer->writeInt16(impl.gridMajor);
  }
  return eQvOk;
}

QvResultCode QvDbViewportTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(u"AcDbViewportTableRecord")) return eQvOk;
  Impl& impl = *viewportImpl();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!readCommonGroup(filer, impl, code)) readNewerGroup(filer, impl, code);
  }
  qvValidateViewportCorners(this, filer);
  return eQvOk;
}

QvResultCode QvDbViewportTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfFields(filer)) return result;
  const Impl& impl = *viewportImpl();
  writeCommonGroups(filer, impl, true);
  if (filer->dwgVersion() > kQvDwgVersionR14) writeUcsGroups(filer, impl);
  if (filer->dwgVersion() > kQvDwgVersionR2004) writeLightingGroups(filer, impl);
  return eQvOk;
}

QvResultCode QvDbViewportTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  Impl& impl = *viewportImpl();
  impl.ucsSaved = false;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (code == 74)
      setIconBits(impl, filer->readInt16(), false);
    else
      readCommonGroup(filer, impl, code);
  }
  qvValidateViewportCorners(this, filer);
  return eQvOk;
}

QvResultCode QvDbViewportTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfR12Fields(filer)) return result;
  writeCommonGroups(filer, *viewportImpl(), false);
  return eQvOk;
}
