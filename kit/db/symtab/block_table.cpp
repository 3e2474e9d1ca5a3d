// The block table's model-space and paper-space fields in DWG files.
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

QvDbBlockTableImpl& spacesOf(const QvDbSymbolTable& table) {
  return *static_cast<QvDbBlockTableImpl*>(table.tableImpl());
}

}  // namespace

QvResultCode QvDbBlockTable::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbSymbolTable::readDwgFields(filer)) return result;
  QvDbBlockTableImpl& table = spacesOf(*this);
  table.modelSpaceId = filer->readHardOwner();
  table.paperSpaceId = filer->readHardOwner();
  return eQvOk;
}

QvResultCode QvDbBlockTable::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTable::writeDwgFields(filer)) return result;
  const QvDbBlockTableImpl& table = spacesOf(*this);
  filer->writeHardOwner(table.modelSpaceId);
  filer->writeHardOwner(table.paperSpaceId);
  return eQvOk;
}
