#include "kit/db/symtab/dim_style_table_record.h"

#include "kit/db/core/object_with_impl.h"

QV_RX_DEFINE_MEMBERS(QvDbDimStyleTableRecord, QvDbSymbolTableRecord,
                     QvDbDimStyleTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDimStyleTableRecord, QvDbDimStyleTableRecordImpl)

QvDbDimStyleTableRecord::QvDbDimStyleTableRecord()
    : QvDbSymbolTableRecord(new QvDbDimStyleTableRecordImpl) {}

QvDbDimStyleTableRecord::QvDbDimStyleTableRecord(QvDbDimStyleTableRecordImpl* impl)
    : QvDbSymbolTableRecord(impl) {}
