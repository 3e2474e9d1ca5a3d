// The DWG, DXF and R12 DXF forms of a layer record, after the record base's part.
//
// DWG, versions above 21: a 16-bit flags word (1 frozen, 2 off, 4 frozen in new viewports,
// 8 locked, 16 plottable, the lineweight's 5-bit index from bit 5) and the plot style as a hard
// pointer; version 21 and below: four flags (frozen, off, frozen in new viewports, locked).
// Then the colour, the material (versions above 25) and the linetype, both hard pointers.
#include "kit/db/core/audit_info.h"
#include "kit/db/core/database.h"
#include "kit/db/core/dwg_filer.h"
#include "kit/db/core/dxf_filer.h"
#include "kit/db/core/filer_controller.h"
#include "kit/db/core/lineweight_index.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_dxf_load_resolver.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

namespace {

using Impl = QvDbLayerTableRecordImpl;

constexpr std::uint16_t kWordFrozen = 1;
constexpr std::uint16_t kWordOff = 2;
constexpr std::uint16_t kWordFrozenInNewViewports = 4;
constexpr std::uint16_t kWordLocked = 8;
constexpr std::uint16_t kWordPlottable = 16;
constexpr int kLineWeightShift = 5;
constexpr int kLastLineWeightIndex = 23;
constexpr int kByLayerIndex = 29;

constexpr std::int16_t kRepairedColorIndex = 7;

constexpr int kFlagsGroup = 70;
constexpr int kColorGroup = 62;
constexpr int kLinetypeGroup = 6;
constexpr int kNameGroup = 2;
constexpr int kPlottableGroup = 290;
constexpr int kMaterialGroup = 347;
constexpr int kLineWeightGroup = 370;
constexpr int kPlotStyleGroup = 390;
constexpr int kTrueColorGroup = 420;

std::uint16_t flagsWord(const Impl& impl) {
  const std::uint8_t flags = impl.flags();
  std::uint16_t word = 0;
  if (flags & Impl::kFrozen) word |= kWordFrozen;
  if (impl.off) word |= kWordOff;
  if (flags & Impl::kFrozenInNewViewports) word |= kWordFrozenInNewViewports;
  if (flags & Impl::kLocked) word |= kWordLocked;
  if (impl.plotsOut()) word |= kWordPlottable;
  // A lineweight without an index sets every bit from bit 5 up, which reads back as -3.
  const std::int16_t index = qvLineWeightToIndexTable(impl.lineWeight);
  return std::uint16_t(word | std::uint16_t(index << kLineWeightShift));
}

// The lineweight of a DWG index; an index that names no lineweight (24 to 28) becomes the
// default with a report.
std::int16_t lineWeightOfIndex(int index, const QvDbFiler* filer, const QvDbObject* record) {
  if (index <= kLastLineWeightIndex || index >= kByLayerIndex) return qvLineWeightFromIndexTable(index);
  QvDbHostAppServices* services = qvFilerServices(filer);
  qvReportReadRepair(filer, record, qvAuditMessage(services, eQvBadLineWeight),
                   qvAuditMessage(services, eQvNotInRangeText, 0, kLastLineWeightIndex),
                   qvAuditMessage(services, eQvSetToText, int(Impl::kDefaultLineWeight)));
  return Impl::kDefaultLineWeight;
}

void readFlagsWord(Impl& impl, std::uint16_t word, const QvDbFiler* filer,
                   const QvDbObject* record) {
  impl.lineWeight = lineWeightOfIndex((word >> kLineWeightShift) & 0x1F, filer, record);
  impl.plottable = (word & kWordPlottable) != 0;
  impl.setFlag(Impl::kLocked, (word & kWordLocked) != 0);
  impl.setFlag(Impl::kFrozenInNewViewports, (word & kWordFrozenInNewViewports) != 0);
  impl.off = (word & kWordOff) != 0;
  impl.setFlag(Impl::kFrozen, (word & kWordFrozen) != 0);
}

// A layer read without a linetype takes the database's "ByLayer" one, with a report.
QvDbObjectId repairedLinetype(const QvDbFiler* filer, const QvDbObject* record) {
  QvDbHostAppServices* services = qvFilerServices(filer);
  if (QvAuditInfo* audit = filer->auditRecord()) {
    audit->printObjectError(record, qvAuditMessage(services, eQvLinetypeIdText, qvAuditIdText(QvDbObjectId())),
                            qvAuditMessage(services, eQvInvalidText),
                            qvAuditMessage(services, eQvSetToDefaultLinetypeText, QvString(u"ByLayer")));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else if (services != nullptr) {
    services->warnCodeForObject(eQvUndefinedLinetype, record->objectId().handle(),
                                qvAuditObjectText(record));
  }
  // A database without its "ByLayer" linetype (a damaged drawing) leaves the id null for the
  // audit to report, rather than ending the read.
  QvDbDatabase* database = record->database();
  if (database == nullptr) return QvDbObjectId();
  try {
    return database->byLayerLinetypeId();
  } catch (const QvError&) {
    return QvDbObjectId();
  }
}

// The linetype of the name in the linetype table of the filer's database (null when absent).
QvDbObjectId linetypeNamed(const QvDbFiler* filer, const QvString& name) {
  QvDbDatabase* database = filer->database();
  return database != nullptr ? qvTableRecordIdByName(database->linetypeTableId(), name)
                             : QvDbObjectId();
}

// Group 6 of the DXF form: the linetype of the name in the linetype table of the filer's
// database (null when not found); while that table does not open, a DXF loader is handed a
// resolver that sets it once the whole file is read.
void readDxfLinetype(QvDbLayerTableRecord* record, QvDbDxfFiler* filer) {
  const QvString name = filer->readStringValue();
  QvDbObjectPtr opened;
  if (QvDbDatabase* database = filer->database())
    database->linetypeTableId().openObjectWithResult(opened, kQvDbForRead);
  if (auto* table = dynamic_cast<QvDbSymbolTable*>(opened.get())) {
    record->layerImpl()->storeLinetypeId(table->lookupRecordId(name));
    return;
  }
  QvDbFilerController* controller = filer->controller();
  if (controller != nullptr && controller->isDxfLoader())
    controller->addResolver(qvNewLinetypeDxfLoadResolver(record->objectId(), name).get());
}

// Groups 62 (sign: off), 6 and 70, shared by the DXF forms; false for any other code.
bool readCommonGroup(QvDbLayerTableRecord* record, QvDbDxfFiler* filer, int code) {
  Impl& impl = *record->layerImpl();
  switch (code) {
    case kNameGroup:
      impl.storeName(filer->readStringValue());
      return true;
    case kLinetypeGroup:
      impl.storeLinetypeId(linetypeNamed(filer, filer->readStringValue()));
      return true;
    case kColorGroup: {
      std::int16_t index = filer->readInt16();
      impl.off = index < 0;
      if (index < 0) index = std::int16_t(-index);
      qvCheckLayerColorIndex(index, filer, record);
      impl.color.setColorIndex(index);
      return true;
    }
    case kFlagsGroup:
      impl.setFlags(std::uint8_t(filer->readInt16()));
      return true;
    default:
      return false;
  }
}

}  // namespace

void qvCheckLayerColorIndex(std::int16_t& index, QvDbFiler* filer, const QvDbObject* record) {
  if (index >= 1 && index <= 255) return;
  QvDbHostAppServices* services = qvFilerServices(filer);
  qvReportReadRepair(filer, record, qvAuditMessage(services, eQvColorIndexText, int(index)),
                   qvAuditMessage(services, eQvColorIndexRule),
                   qvAuditMessage(services, eQvSetToText, int(kRepairedColorIndex)));
  index = kRepairedColorIndex;
}

QvResultCode QvDbLayerTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::readDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *layerImpl();
  if (filer->dwgVersion() > kQvDwgVersionR14) {
    readFlagsWord(impl, std::uint16_t(filer->readInt16()), filer, this);
    impl.plotStyleNameId = filer->readHardPointer();
  } else {
    impl.setFlag(Impl::kFrozen, filer->readBoolean());
    impl.off = filer->readBoolean();
    impl.setFlag(Impl::kFrozenInNewViewports, filer->readBoolean());
    impl.setFlag(Impl::kLocked, filer->readBoolean());
  }
  impl.color.readDwg(filer);
  if (impl.color.isByBlock()) impl.color.setColorIndex(kRepairedColorIndex);
  if (filer->dwgVersion() > kQvDwgVersionR2004) impl.storeMaterialId(filer->readHardPointer());
  QvDbObjectId linetype = filer->readHardPointer();
  if (linetype.isNull()) linetype = repairedLinetype(filer, this);
  impl.storeLinetypeId(linetype);
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDwgFields(filer); code != eQvOk) return code;
  Impl& impl = *layerImpl();
  const std::uint8_t flags = impl.flags();
  if (filer->dwgVersion() > kQvDwgVersionR14) {
    filer->writeInt16(std::int16_t(flagsWord(impl)));
    filer->writeHardPointer(impl.plotStyleNameId);
  } else {
    filer->writeBoolean((flags & Impl::kFrozen) != 0);
    filer->writeBoolean(impl.off);
    filer->writeBoolean((flags & Impl::kFrozenInNewViewports) != 0);
    filer->writeBoolean((flags & Impl::kLocked) != 0);
  }
  impl.color.writeDwg(filer);
  if (filer->dwgVersion() > kQvDwgVersionR2004) filer->writeHardPointer(impl.materialId());
  filer->writeHardPointer(impl.linetypeId());
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::readDxfFields(filer); code != eQvOk) return code;
  // "AcDbLayerTableRecord" once the module has named the class.
  if (!filer->atSubclassMarker(runtimeClass()->className())) return eQvOk;
  Impl& impl = *layerImpl();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == kLinetypeGroup) {
      readDxfLinetype(this, filer);
      continue;
    }
    if (readCommonGroup(this, filer, code)) continue;
    switch (code) {
      case kPlottableGroup: impl.plottable = filer->readBool(); break;
      case kMaterialGroup: impl.storeMaterialId(filer->readObjectId()); break;
      case kLineWeightGroup: impl.lineWeight = filer->readInt16(); break;
      case kPlotStyleGroup: impl.plotStyleNameId = filer->readObjectId(); break;
      case kTrueColorGroup:
        filer->pushBackItem();
        impl.color.readDxf(filer, 0);
        break;
      default: filer->readResBuf(); break;
    }
  }
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDxfFields(filer); code != eQvOk) return code;
  Impl& impl = *layerImpl();
  const int version = filer->dwgVersion();
  filer->writeInt16(kColorGroup, impl.signedColorIndex(true));
  if (version > kQvDwgVersionR2000 && impl.color.colorMethod() == kQvColorByColor) {
    filer->writeInt32(kTrueColorGroup, std::int32_t(impl.color.entityColor() & 0xFFFFFF));
    filer->writeStringOpt(kTrueColorGroup + 10, impl.color.namesAsText());
  }
  filer->writeName(kLinetypeGroup, impl.linetypeName());
  if (version < kQvDwgVersionCompact) return eQvOk;
  filer->writeBoolOpt(kPlottableGroup, impl.plotsOut(), true);
  filer->writeInt16(kLineWeightGroup, impl.lineWeight);
  filer->writeObjectId(kPlotStyleGroup, impl.plotStyleNameId);
  if (version > kQvDwgVersionR2004) filer->writeObjectId(kMaterialGroup, impl.materialId());
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!readCommonGroup(this, filer, code)) filer->readResBuf();
  }
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDxfR12Fields(filer); code != eQvOk) return code;
  filer->writeInt16(kColorGroup, layerImpl()->signedColorIndex(true));
  filer->writeName(kLinetypeGroup, layerImpl()->linetypeName());
  return eQvOk;
}
