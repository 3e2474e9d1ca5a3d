#include "kit/db/symtab/symbol_tables.h"

#include "kit/db/core/object_with_impl.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/rx/rx_class.h"

bool QvDbTableRow::takesRecordClass(const QvRxClass* cls) const {
  const QvRxClass* wanted = recordClass != nullptr ? recordClass()
                                                   : QvDbSymbolTableRecord::staticClass();
  return cls != nullptr && wanted != nullptr && cls->isDescendantOf(wanted);
}

#define QV_DB_DEFINE_TABLE_CLASS(Class, Impl)                          \
  QV_RX_DEFINE_MEMBERS(Class, QvDbSymbolTable, Class::constructInstance) \
  QV_DB_DEFINE_CONSTRUCT_INSTANCE(Class, Impl)

// Rows whose record class is null take any record until that class is built.
const QvDbTableRow QvDbBlockTable::kRow{u"BLOCK_RECORD", nullptr, true};
const QvDbTableRow QvDbLayerTable::kRow{u"LAYER", nullptr, true};
const QvDbTableRow QvDbTextStyleTable::kRow{u"STYLE", nullptr, true};
const QvDbTableRow QvDbFontTable::kRow{u"SYMBOL_TABLE_RECORD", nullptr, true};
const QvDbTableRow QvDbLinetypeTable::kRow{u"LTYPE", nullptr, true};
const QvDbTableRow QvDbViewTable::kRow{u"VIEW", nullptr, true};
const QvDbTableRow QvDbUCSTable::kRow{u"UCS", nullptr, true};
const QvDbTableRow QvDbViewportTable::kRow{u"VPORT", nullptr, true};
const QvDbTableRow QvDbRegAppTable::kRow{u"APPID", &QvDbRegAppTableRecord::staticClass, true};
const QvDbTableRow QvDbDimStyleTable::kRow{u"DIMSTYLE", &QvDbDimStyleTableRecord::staticClass,
                                           true};
// Viewport-entity records share names freely.
const QvDbTableRow QvDbVXTable::kRow{u"SYMBOL_TABLE_RECORD", &QvDbVXTableRecord::staticClass,
                                     false};

QV_DB_DEFINE_TABLE_CLASS(QvDbBlockTable, QvDbBlockTableImpl)
QV_DB_DEFINE_TABLE_CLASS(QvDbLayerTable, QvDbTableImplOf<QvDbLayerTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbTextStyleTable, QvDbTableImplOf<QvDbTextStyleTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbFontTable, QvDbTableImplOf<QvDbFontTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbLinetypeTable, QvDbLinetypeTableImpl)
QV_DB_DEFINE_TABLE_CLASS(QvDbViewTable, QvDbTableImplOf<QvDbViewTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbUCSTable, QvDbTableImplOf<QvDbUCSTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbViewportTable, QvDbTableImplOf<QvDbViewportTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbRegAppTable, QvDbTableImplOf<QvDbRegAppTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbDimStyleTable, QvDbDimStyleTableImpl)  // filing: dim_style_table.cpp
QV_DB_DEFINE_TABLE_CLASS(QvDbVXTable, QvDbTableImplOf<QvDbVXTable>)
