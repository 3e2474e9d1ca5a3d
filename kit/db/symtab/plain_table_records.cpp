#include "kit/db/symtab/plain_table_records.h"

#include "kit/db/core/object_with_impl.h"

QV_RX_DEFINE_MEMBERS(QvDbRegAppTableRecord, QvDbSymbolTableRecord,
                     QvDbRegAppTableRecord::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbFontTableRecord, QvDbSymbolTableRecord,
                     QvDbFontTableRecord::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbVXTableRecord, QvDbSymbolTableRecord, QvDbVXTableRecord::constructInstance)

QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRegAppTableRecord, QvDbRegAppTableRecordImpl)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFontTableRecord, QvDbFontTableRecordImpl)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbVXTableRecord, QvDbVXTableRecordImpl)
