#include "kit/db/symtab/plain_table_records.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/db/symtab/viewport_switch.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbRegAppTableRecord, QvDbSymbolTableRecord,
                     QvDbRegAppTableRecord::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbFontTableRecord, QvDbSymbolTableRecord,
                     QvDbFontTableRecord::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbVXTableRecord, QvDbSymbolTableRecord, QvDbVXTableRecord::constructInstance)

QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRegAppTableRecord, QvDbRegAppTableRecordImpl)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFontTableRecord, QvDbFontTableRecordImpl)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbVXTableRecord, QvDbVXTableRecordImpl)

QvResultCode QvDbRegAppTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  regAppImpl()->dwgByte = filer->readUInt8();
  return eQvOk;
}

QvResultCode QvDbRegAppTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  filer->writeUInt8(regAppImpl()->dwgByte);
  return eQvOk;
}

namespace {

constexpr std::uint8_t kVXOnFlag = 0x01;

}  // namespace

bool QvDbVXTableRecord::isOn() const {
  requireReadAccess();
  return (recordImpl()->flags() & kVXOnFlag) != 0;
}

void QvDbVXTableRecord::setIsOn(bool on) {
  requireWriteAccess();
  const std::uint8_t flags = recordImpl()->flags();
  recordImpl()->setFlags(on ? flags | kVXOnFlag : flags & ~kVXOnFlag);
}

void QvDbVXTableRecord::setRecordName(const QvString& name) {
  requireWriteAccess();
  recordImpl()->storeName(name);
}

QvResultCode QvDbVXTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  setIsOn(filer->readBoolean());
  vxImpl()->viewportId = filer->readSoftPointer();
  vxImpl()->nextRecordId = filer->readHardPointer();
  if (filer->filerKind() == kQvFileFiler) switchViewport();
  return eQvOk;
}

void QvDbVXTableRecord::switchViewport() const {
  QvDbObjectPtr viewport;
  if (vxImpl()->viewportId.isNull() || vxImpl()->viewportId.openObjectWithResult(viewport, kQvDbForWrite) != eQvOk)
    return;
  qvSwitchViewport(viewport.get(), isOn());
}

QvResultCode QvDbVXTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  filer->writeBoolean(isOn());
  filer->writeSoftPointer(vxImpl()->viewportId);
  filer->writeHardPointer(vxImpl()->nextRecordId);
  return eQvOk;
}

namespace {

// The next group when it is the record's name or flags; any other passed over.
void readNameOrFlags(QvDbSymbolTableRecord* record, QvDbDxfFiler* filer) {
  QvFieldContext<QvDbSymbolTableRecordImpl> context{*record->recordImpl(), record, false};
  qvRecordFields().readDxf(context, filer, filer->nextGroupCode());
}

}  // namespace

QvResultCode QvDbRegAppTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(runtimeClass()->className())) return eQvOk;
  while (!filer->atSubclassDataEnd()) readNameOrFlags(this, filer);
  return eQvOk;
}

QvResultCode QvDbRegAppTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  while (!filer->atObjectEnd() && !filer->atExtendedData()) readNameOrFlags(this, filer);
  return eQvOk;
}
