// The records every drawing needs, which an R12 DXF file may leave out: layer "0", text style
// "Standard" (font "txt"), application "ACAD", linetype "Continuous" and a dimension style. An
// R12 file is read into a new database once its tables are in, before its blocks and entities,
// so that these find them; the current dimension style becomes "Standard" (or the file's first
// style) until the header's own names are resolved at the end.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/dxf/dxf_loader.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"

namespace {

QvDbSymbolTablePtr tableForWrite(QvDbObjectId id) { return QvDbSymbolTablePtr(id.safeOpenObject(kQvDbForWrite)); }

// The record of name in table; when there is none, made by make (given the new record, before
// it is added) and added under that name.
template <class Record, class Make>
QvDbObjectId recordOrNew(QvDbSymbolTable& table, const QvString& name, Make make) {
  const QvDbObjectId found = table.lookupRecordId(name);
  if (!found.isNull()) return found;
  const QvSmartPtr<Record> record = Record::newInstance();
  record->setRecordName(name);
  make(*record);
  return table.addRecord(record.get());
}

QvDbObjectId firstDimStyle(const QvDbSymbolTable& table) {
  for (QvDbSymbolTableIteratorPtr it = table.createIterator(true, true); !it->done(); it->step())
    if (QvSmartPtr<QvDbDimStyleTableRecord>::cast(it->getRecord(kQvDbForRead).get())) return it->getRecordId();
  return QvDbObjectId();
}

}  // namespace

void QvDbDxfLoader::ensureStandardRecords() {
  QvDbDatabase& target = *database();
  QvDbDatabaseImpl& impl = *target.databaseImpl();
  recordOrNew<QvDbLayerTableRecord>(*tableForWrite(impl.layerTableId), qvDbNameLayerZero, [](QvDbLayerTableRecord&) {});
  QvDbObjectId textStyle;
  {
    QvDbSymbolTablePtr styles = tableForWrite(impl.textStyleTableId);
    textStyle = styles->lookupRecordId(qvDbNameStandard);
    if (textStyle.isNull()) {
      const QvSmartPtr<QvDbTextStyleTableRecord> style = QvDbTextStyleTableRecord::newInstance();
      style->setRecordName(qvDbNameStandard);
      style->resetDefaults(target.valueMEASUREMENT() != 0);
      textStyle = styles->addRecord(style.get());
      style->setFileName(u"txt");
    }
  }
  target.registerApplication(qvDbNameAcad);
  impl.continuousLinetypeIdCache = recordOrNew<QvDbLinetypeTableRecord>(
      *tableForWrite(impl.linetypeTableId), qvDbNameContinuous,
      [](QvDbLinetypeTableRecord& linetype) { linetype.setDescription(u"Solid line"); });
  QvDbSymbolTablePtr dimStyles = tableForWrite(impl.dimStyleTableId);
  QvDbObjectId dimStyle = dimStyles->lookupRecordId(qvDbNameStandard);
  if (dimStyle.isNull()) dimStyle = firstDimStyle(*dimStyles);
  if (dimStyle.isNull())
    dimStyle = recordOrNew<QvDbDimStyleTableRecord>(*dimStyles, qvDbNameStandard,
                                                    [&](QvDbDimStyleTableRecord& style) { style.assignDIMTXSTY(textStyle); });
  impl.header.dimstyle = dimStyle;
}
