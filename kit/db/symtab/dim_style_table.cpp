// The dimension style table's own list of record ids and its filing.
#include <algorithm>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

// The places a count reserves at most before its ids are read.
constexpr std::size_t kReservedIds = 64;

QvDbDimStyleTableImpl* listOf(const QvDbDimStyleTable& table) {
  return static_cast<QvDbDimStyleTableImpl*>(table.tableImpl());
}

}  // namespace

QvDbObjectId QvDbDimStyleTable::addRecord(QvDbSymbolTableRecord* record) {
  const QvDbObjectId id = QvDbSymbolTable::addRecord(record);
  listOf(*this)->extraRecordIds.push_back(id);
  return id;
}

// The base's result is not looked at: the list follows whatever it read.
QvResultCode QvDbDimStyleTable::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  QvDbSymbolTable::readDwgFields(filer);
  if (filer->dwgVersion() <= kQvDwgVersionR14) return eQvOk;
  std::vector<QvDbObjectId>& ids = listOf(*this)->extraRecordIds;
  const std::uint8_t count = filer->readUInt8();
  ids.clear();
  for (std::uint8_t i = 0; i < count; ++i) ids.push_back(filer->readHardPointer());
  return eQvOk;
}

QvResultCode QvDbDimStyleTable::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTable::writeDwgFields(filer)) return result;
  if (filer->dwgVersion() > kQvDwgVersionR14) filer->writeUInt8(0);
  return eQvOk;
}

QvResultCode QvDbDimStyleTable::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTable::writeDxfFields(filer)) return result;
  if (filer->dwgVersion() > kQvDwgVersionR14) filer->writeSubclassMarker(u"AcDbDimStyleTable");
  return eQvOk;
}

// 71 cuts the list to its count; each 340 fills the next place, the list growing past the
// count. The count is not trusted with the list's size: places no 340 fills are not made.
QvResultCode QvDbDimStyleTable::readDxfFields(QvDbDxfFiler* filer) {
  if (QvResultCode result = QvDbSymbolTable::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(u"AcDbDimStyleTable")) return eQvOk;
  std::vector<QvDbObjectId>& ids = listOf(*this)->extraRecordIds;
  std::size_t next = 0;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 71) {
      const std::size_t count = std::uint16_t(filer->readInt16());
      if (ids.size() > count) ids.resize(count);
      ids.reserve(std::min(count, kReservedIds));
    } else if (code == 340) {
      const QvDbObjectId id = filer->readObjectId();
      if (next < ids.size()) {
        ids[next] = id;
      } else {
        ids.push_back(id);
      }
      ++next;
    }
  }
  return eQvOk;
}
