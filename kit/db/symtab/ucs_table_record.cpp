#include "kit/db/symtab/ucs_table_record.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbUCSTableRecord, QvDbSymbolTableRecord, QvDbUCSTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbUCSTableRecord, QvDbUCSTableRecordImpl)

namespace {

constexpr int kVectorDigits = 16;

// Versions whose files leave out 79 and 146 at their defaults.
bool writesOptionalUcsGroups(int version) { return version == 20 || version == 21; }

// Group 10, 20 or 30 (and the like) names the x, y or z coordinate.
template <class Triple>
void setCoordinate(Triple& value, int code, double coordinate) {
  double* parts[] = {&value.x, &value.y, &value.z};
  *parts[code / 10 - 1] = coordinate;
}

}  // namespace

QvGePoint3d QvDbUCSTableRecord::origin() const {
  requireReadAccess();
  return ucsImpl()->origin;
}

QvGeVector3d QvDbUCSTableRecord::xAxis() const {
  requireReadAccess();
  return ucsImpl()->xAxis;
}

QvGeVector3d QvDbUCSTableRecord::yAxis() const {
  requireReadAccess();
  return ucsImpl()->yAxis;
}

QvGePoint3d QvDbUCSTableRecord::orthoOrigin(int type) const {
  requireReadAccess();
  for (const QvUcsOrthoOrigin& entry : ucsImpl()->orthoOrigins)
    if (entry.type == type) return entry.origin;
  return ucsImpl()->origin;
}

QvResultCode QvDbUCSTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  QvDbUCSTableRecordImpl& ucs = *ucsImpl();
  ucs.origin = filer->readPoint3d();
  ucs.xAxis = filer->readVector3d();
  ucs.yAxis = filer->readVector3d();
  ucs.orthoOrigins.clear();
  if (filer->dwgVersion() <= kQvDwgVersionR14) return eQvOk;
  ucs.elevation = filer->readDouble();
  ucs.baseUcsId = filer->readHardPointer();
  ucs.namedUcsId = filer->readHardPointer();
  ucs.orthoType = filer->readInt16();
  const std::int16_t count = filer->readInt16();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  for (int i = 0; i < count; ++i) {
    QvUcsOrthoOrigin entry;
    entry.type = filer->readInt16();
    entry.origin = filer->readPoint3d();
    ucs.orthoOrigins.push_back(entry);
  }
  return eQvOk;
}

QvResultCode QvDbUCSTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  const QvDbUCSTableRecordImpl& ucs = *ucsImpl();
  filer->writePoint3d(ucs.origin);
  filer->writeVector3d(ucs.xAxis);
  filer->writeVector3d(ucs.yAxis);
  if (filer->dwgVersion() <= kQvDwgVersionR14) return eQvOk;
  filer->writeDouble(ucs.elevation);
  filer->writeHardPointer(ucs.baseUcsId);
  filer->writeHardPointer(ucs.namedUcsId);
  filer->writeInt16(std::int16_t(ucs.orthoType));
  filer->writeInt16(std::int16_t(ucs.orthoOrigins.size()));
  for (const QvUcsOrthoOrigin& entry : ucs.orthoOrigins) {
    filer->writeInt16(entry.type);
    filer->writePoint3d(entry.origin);
  }
  return eQvOk;
}

QvResultCode QvDbUCSTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(u"AcDbUCSTableRecord")) return eQvOk;
  QvDbUCSTableRecordImpl& ucs = *ucsImpl();
  ucs.orthoOrigins.clear();
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: ucs.storeName(filer->readStringValue()); break;
      case 10: ucs.origin = filer->readPoint3d(); break;
      case 11: ucs.xAxis = filer->readVector3d(); break;
      case 12: ucs.yAxis = filer->readVector3d(); break;
      case 70: ucs.setFlags(std::uint8_t(filer->readInt16())); break;
      case 71: ucs.orthoOrigins.push_back({filer->readInt16(), QvGePoint3d()}); break;
      case 13:
        if (ucs.orthoOrigins.empty()) qvRaise(eQvInvalidIndex);
        ucs.orthoOrigins.back().origin = filer->readPoint3d();
        break;
      case 79: ucs.orthoType = filer->readInt16(); break;
      case 146: ucs.elevation = filer->readDouble(); break;
      case 346: ucs.baseUcsId = filer->readObjectId(); break;
      default: break;
    }
  }
  return eQvOk;
}

QvResultCode QvDbUCSTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfFields(filer)) return result;
  const QvDbUCSTableRecordImpl& ucs = *ucsImpl();
  filer->writePoint3d(10, ucs.origin);
  filer->writeVector3d(11, ucs.xAxis, kVectorDigits);
  filer->writeVector3d(12, ucs.yAxis, kVectorDigits);
  if (!writesOptionalUcsGroups(filer->dwgVersion()) || ucs.orthoType != 0)
    filer->writeInt16(79, std::int16_t(ucs.orthoType));
  if (!writesOptionalUcsGroups(filer->dwgVersion()) || ucs.elevation != 0.0)
    filer->writeDouble(146, ucs.elevation);
  if (ucs.orthoType != 0) filer->writeObjectId(346, ucs.baseUcsId);
  for (const QvUcsOrthoOrigin& entry : ucs.orthoOrigins) {
    filer->writeInt16(71, entry.type);
    filer->writePoint3d(13, entry.origin);
  }
  return eQvOk;
}

QvResultCode QvDbUCSTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbUCSTableRecordImpl& ucs = *ucsImpl();
  ucs.orthoOrigins.clear();
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: ucs.storeName(filer->readStringValue()); break;
      case 10:
      case 20:
      case 30: setCoordinate(ucs.origin, code, filer->readDouble()); break;
      case 11:
      case 21:
      case 31: setCoordinate(ucs.xAxis, code - 1, filer->readDouble()); break;
      case 12:
      case 22:
      case 32: setCoordinate(ucs.yAxis, code - 2, filer->readDouble()); break;
      case 70: ucs.setFlags(std::uint8_t(filer->readInt16())); break;
      default: break;
    }
  }
  return eQvOk;
}

QvResultCode QvDbUCSTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfR12Fields(filer)) return result;
  const QvDbUCSTableRecordImpl& ucs = *ucsImpl();
  filer->writePoint3d(10, ucs.origin);
  filer->writeVector3d(11, ucs.xAxis);
  filer->writeVector3d(12, ucs.yAxis);
  return eQvOk;
}
