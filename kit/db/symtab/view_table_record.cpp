#include "kit/db/symtab/view_table_record.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/audit_tally.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbViewTableRecord, QvDbAbstractViewTableRecord,
                     QvDbViewTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbViewTableRecord, QvDbViewTableRecordImpl)

namespace {

using Impl = QvDbViewTableRecordImpl;

constexpr double kPaperSpaceLens = 50.0;
constexpr int kVectorDigits = 16;
constexpr int kFirstVersionWithTarget = 12;
constexpr int kFirstVersionWithSun = 28;
constexpr std::uint8_t kFileInvertedBit = QvAbstractViewData::kFrontClipAtEye;

bool hasOddLens(const Impl& impl) {
  return (impl.flags() & Impl::kPaperSpaceView) != 0 && impl.lensLength != kPaperSpaceLens;
}

// The lens a DXF file gets: 50 for a paper-space view, with a warning when it was another.
double lensForDxf(const QvDbViewTableRecord& record) {
  const Impl& impl = *record.namedViewImpl();
  if (!hasOddLens(impl)) return impl.lensLength;
  if (QvDbDatabase* database = record.database(); database != nullptr && database->appServices())
    database->appServices()->warnText(qvAuditMessage(
        database->appServices(), eQvPaperSpaceLensLengthText, impl.name(), impl.lensLength));
  return kPaperSpaceLens;
}

// Groups both DXF forms read alike; false for another group (not read).
bool readCommonGroup(QvDbDxfFiler* filer, QvDbViewTableRecord& record, int code) {
  Impl& impl = *record.namedViewImpl();
  switch (code) {
    case 2: impl.storeName(filer->readStringValue()); break;
    case 10: impl.centre = filer->readPoint2d(); break;
    case 11: impl.direction = filer->readVector3d(); break;
    case 12: impl.target = filer->readPoint3d(); break;
    case 40: impl.height = filer->readDouble(); break;
    case 41: impl.width = filer->readDouble(); break;
    case 42: record.setLensLength(filer->readDouble()); break;
    case 43: impl.frontClip = filer->readDouble(); break;
    case 44: impl.backClip = filer->readDouble(); break;
    case 50: impl.twist = filer->readAngle(); break;
    case 70: impl.setFlags(std::uint8_t(filer->readInt16())); break;
    case 71: impl.viewMode = std::uint8_t(filer->readInt16() ^ kFileInvertedBit); break;
    default: return false;
  }
  return true;
}

void readNewerGroup(QvDbDxfFiler* filer, QvDbViewTableRecord& record, int code) {
  Impl& impl = *record.namedViewImpl();
  switch (code) {
    case 72: impl.ucsSaved = filer->readInt16() != 0; break;
    case 73: impl.cameraPlottable = filer->readInt16() != 0; break;
    case 79: impl.orthoType = filer->readInt16(); break;
    case 110: impl.origin = filer->readPoint3d(); break;
    case 111: impl.xAxis = filer->readVector3d(); break;
    case 112: impl.yAxis = filer->readVector3d(); break;
    case 146: impl.elevation = filer->readDouble(); break;
    case 281: record.setRenderMode(filer->readUInt8()); break;
    case 332: impl.backgroundId = filer->readObjectId(); break;
    case 334: impl.liveSectionId = filer->readObjectId(); break;
    case 345: impl.namedUcsId = filer->readObjectId(); break;
    case 346: impl.baseUcsId = filer->readObjectId(); break;
    case 348: impl.visualStyleId = filer->readObjectId(); break;
    case 361: impl.sunId = filer->readObjectId(); break;
    default: break;
  }
}

void writeUcsGroups(QvDbDxfFiler* filer, const Impl& impl) {
  filer->writePoint3dOpt(110, impl.origin, QvGePoint3d(), kVectorDigits);
  filer->writeVector3dOpt(111, impl.xAxis, QvGeVector3d(0, 0, 0), kVectorDigits);
  filer->writeVector3dOpt(112, impl.yAxis, QvGeVector3d(0, 0, 0), kVectorDigits);
  filer->writeInt16(79, std::int16_t(impl.orthoType));
  filer->writeDouble(146, impl.elevation);
  filer->writeObjectIdOpt(345, impl.namedUcsId);
  filer->writeObjectIdOpt(346, impl.baseUcsId);
}

}  // namespace

void Impl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbAbstractViewTableRecordImpl::audit(object, info);
  if (!hasOddLens(*this)) return;
  QvAuditTally tally(object, info);
  QvDbHostAppServices* services = tally.services();
  tally.report(qvAuditMessage(services, eQvLensLengthText, lensLength),
               qvAuditMessage(services, eQvNotRealText, kPaperSpaceLens),
               qvAuditMessage(services, eQvSetToRealText, kPaperSpaceLens));
  if (tally.fixing()) lensLength = kPaperSpaceLens;
  tally.book();
}

QvResultCode QvDbViewTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbAbstractViewTableRecord::readDwgFields(filer)) return result;
  Impl& impl = *namedViewImpl();
  const int version = filer->dwgVersion();
  const bool paperSpace = filer->readBoolean();
  impl.setFlags(paperSpace ? std::uint8_t(impl.flags() | Impl::kPaperSpaceView)
                           : std::uint8_t(impl.flags() & ~Impl::kPaperSpaceView));
  if (version > kQvDwgVersionR14) {
    impl.ucsSaved = filer->readBoolean();
    if (impl.ucsSaved) impl.readDwgUcs(filer);
  }
  if (version > kQvDwgVersionR2004) {
    impl.cameraPlottable = filer->readBoolean();
    impl.liveSectionId = filer->readSoftPointer();
  }
  return eQvOk;
}

QvResultCode QvDbViewTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbAbstractViewTableRecord::writeDwgFields(filer)) return result;
  const Impl& impl = *namedViewImpl();
  const int version = filer->dwgVersion();
  filer->writeBoolean((impl.flags() & Impl::kPaperSpaceView) != 0);
  if (version > kQvDwgVersionR14) {
    filer->writeBoolean(impl.ucsSaved);
    if (impl.ucsSaved) impl.writeDwgUcs(filer);
  }
  if (version > kQvDwgVersionR2004) {
    filer->writeBoolean(impl.cameraPlottable);
    filer->writeSoftPointer(impl.liveSectionId);
  }
  return eQvOk;
}

QvResultCode QvDbViewTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(u"AcDbViewTableRecord")) return eQvOk;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!readCommonGroup(filer, *this, code)) readNewerGroup(filer, *this, code);
  }
  return eQvOk;
}

QvResultCode QvDbViewTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfFields(filer)) return result;
  const Impl& impl = *namedViewImpl();
  const int version = filer->dwgVersion();
  filer->writeDouble(40, impl.height);
  filer->writePoint2d(10, impl.centre);
  filer->writeDouble(41, impl.width);
  filer->writeVector3d(11, impl.direction);
  if (version >= kFirstVersionWithTarget) {
    filer->writePoint3d(12, impl.target);
    filer->writeDouble(42, lensForDxf(*this));
    filer->writeDouble(43, impl.frontClip);
    filer->writeDouble(44, impl.backClip);
    filer->writeAngle(50, impl.twist);
    if (version >= kFirstVersionWithSun) filer->writeObjectIdOpt(361, impl.sunId);
    filer->writeInt16(71, std::int16_t(impl.viewMode ^ kFileInvertedBit));
  }
  if (version < kQvDwgVersionCompact) return eQvOk;
  filer->writeUInt8(281, impl.renderMode);
  filer->writeInt16(72, impl.ucsSaved ? 1 : 0);
  if (version > kQvDwgVersionR2004) {
    filer->writeInt16(73, impl.cameraPlottable ? 1 : 0);
    filer->writeObjectIdOpt(332, impl.backgroundId);
    filer->writeObjectIdOpt(334, impl.liveSectionId);
    filer->writeObjectIdOpt(348, impl.visualStyleId);
  }
  if (impl.ucsSaved) writeUcsGroups(filer, impl);
  return eQvOk;
}

QvResultCode QvDbViewTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  while (!filer->atObjectEnd() && !filer->atExtendedData())
    readCommonGroup(filer, *this, filer->nextGroupCode());
  return eQvOk;
}

QvResultCode QvDbViewTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfR12Fields(filer)) return result;
  const Impl& impl = *namedViewImpl();
  filer->writeDouble(40, impl.height);
  filer->writePoint2d(10, impl.centre);
  filer->writeDouble(41, impl.width);
  filer->writeVector3d(11, impl.direction);
  filer->writePoint3d(12, impl.target);
  filer->writeDouble(42, lensForDxf(*this));
  filer->writeDouble(43, impl.frontClip);
  filer->writeDouble(44, impl.backClip);
  filer->writeAngle(50, impl.twist);
  filer->writeInt16(71, std::int16_t(impl.viewMode ^ kFileInvertedBit));
  return eQvOk;
}
