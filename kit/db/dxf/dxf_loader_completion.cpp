// The DXF loader's steps beside the records: the preview image and the binding of records that
// depend on an external reference.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/dxf/dxf_loader.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"

namespace {

constexpr int kPreviewChunk = 310;
// Of the three preview images a drawing keeps (header data, bitmap, metafile), a DXF file
// holds the bitmap.
constexpr int kPreviewBitmap = 1;

// The tables whose records may depend on an external reference, in the order they are bound.
constexpr QvDbObjectId QvDbDatabaseImpl::*kXrefTables[] = {
    &QvDbDatabaseImpl::blockTableId,     &QvDbDatabaseImpl::linetypeTableId, &QvDbDatabaseImpl::layerTableId,
    &QvDbDatabaseImpl::textStyleTableId, &QvDbDatabaseImpl::viewTableId,     &QvDbDatabaseImpl::ucsTableId,
    &QvDbDatabaseImpl::regAppTableId,    &QvDbDatabaseImpl::dimStyleTableId,
};

QvDbSymbolTablePtr openTable(QvDbObjectId id) {
  QvDbObjectPtr opened;
  if (id.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return QvDbSymbolTablePtr();
  return QvDbSymbolTablePtr::cast(opened.get());
}

bool isXrefDependent(const QvDbSymbolTableIterator& at) {
  const QvSmartPtr<QvDbSymbolTableRecord> record = at.getRecord(kQvDbForRead);
  return record && (record->recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefDependent) != 0;
}

void bindRecordsOf(const QvDbSymbolTable& table, QvDbSymbolTable* blockTable) {
  for (QvDbSymbolTableIteratorPtr it = table.createIterator(true, true); !it->done(); it->step()) {
    if (!isXrefDependent(*it)) continue;
    const QvSmartPtr<QvDbSymbolTableRecord> record = it->getRecord(kQvDbForWrite);
    record->recordImpl()->resolveXrefBlockId(blockTable);
  }
}

}  // namespace

// The byte count (group 90) is not trusted: the image is what the chunks hold, so it grows by
// the bytes the file really has.
void QvDbDxfLoader::readPreview() {
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  if (!impl.previewWanted) return;
  QvArray<std::uint8_t>& image = impl.preview[kPreviewBitmap];
  image = QvArray<std::uint8_t>();
  readPreviewChunks(image);
}

void QvDbDxfLoader::readPreviewChunks(QvArray<std::uint8_t>& image) {
  while (!filer_->atSubclassDataEnd()) {
    if (filer_->nextGroupCode() != kPreviewChunk) continue;
    QvBinaryData chunk;
    filer_->readBinaryChunk(chunk);
    image.insertRange(image.end(), chunk.begin(), chunk.end());
  }
}

void QvDbDxfLoader::bindXrefDependents() {
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  const QvDbSymbolTablePtr blockTable = openTable(impl.blockTableId);
  if (!blockTable) return;
  for (const auto table : kXrefTables)
    if (const QvDbSymbolTablePtr opened = openTable(impl.*table)) bindRecordsOf(*opened, blockTable.get());
}
