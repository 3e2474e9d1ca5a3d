/*
 * Binds each concrete symbol table to a constant row (DXF name, record class, name rule), to its
 * runtime class descriptor and to the implementation its instances are built with. The
 * implementation template in the header reads the row whenever a table is asked for its name,
 * whether it accepts a record class or whether a name must be unique. The layer table's audit is
 * defined here too, because it needs a factory for layer records.
 */
#include "kit/db/symtab/symbol_tables.h"

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/first_record_check.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/rx_class.h"
#include "kit/db/symtab/symtab_messages.h"

bool QvDbTableRow::takesRecordClass(const QvRxClass* cls) const {
  // A row without a record class falls back to the common record base, so any class derived from
  // that base passes.
  const QvRxClass* wanted = recordClass != nullptr ? recordClass()
                                                   : QvDbSymbolTableRecord::staticClass();
  // A null descriptor on either side means refusal, not "any class".
  return cls != nullptr && wanted != nullptr && cls->isDescendantOf(wanted);
}

#define QV_DB_DEFINE_TABLE_CLASS_OF(Class, Parent, Impl)      \
  QV_RX_DEFINE_MEMBERS(Class, Parent, Class::constructInstance) \
  QV_DB_DEFINE_CONSTRUCT_INSTANCE(Class, Impl)
#define QV_DB_DEFINE_TABLE_CLASS(Class, Impl) QV_DB_DEFINE_TABLE_CLASS_OF(Class, QvDbSymbolTable, Impl)

// The block table's row names no record class (block records are defined above the tables):
// it takes any record.
const QvDbTableRow QvDbBlockTable::kRow{u"BLOCK_RECORD", nullptr, true};
// The row holds the address of staticClass, not its result, so the descriptor is fetched at each
// query and the row does not depend on the order of static initialisation.
const QvDbTableRow QvDbLayerTable::kRow{u"LAYER", &QvDbLayerTableRecord::staticClass, true};
const QvDbTableRow QvDbTextStyleTable::kRow{u"STYLE", &QvDbTextStyleTableRecord::staticClass,
                                            true};
// This DXF name is shared with the VX table's row, so it cannot tell the two tables apart.
const QvDbTableRow QvDbFontTable::kRow{u"SYMBOL_TABLE_RECORD", &QvDbFontTableRecord::staticClass,
                                       true};
const QvDbTableRow QvDbLinetypeTable::kRow{u"LTYPE", &QvDbLinetypeTableRecord::staticClass, true};
const QvDbTableRow QvDbViewTable::kRow{u"VIEW", &QvDbViewTableRecord::staticClass, true};
const QvDbTableRow QvDbUCSTable::kRow{u"UCS", &QvDbUCSTableRecord::staticClass, true};
// False settles needsUniqueName without asking the base; true in the other rows still leaves the
// base implementation a say.
const QvDbTableRow QvDbViewportTable::kRow{u"VPORT", &QvDbViewportTableRecord::staticClass,
                                           false};
const QvDbTableRow QvDbRegAppTable::kRow{u"APPID", &QvDbRegAppTableRecord::staticClass, true};
const QvDbTableRow QvDbDimStyleTable::kRow{u"DIMSTYLE", &QvDbDimStyleTableRecord::staticClass,
                                           true};
// Viewport-entity records share names freely.
const QvDbTableRow QvDbVXTable::kRow{u"SYMBOL_TABLE_RECORD", &QvDbVXTableRecord::staticClass,
                                     false};

// Impl must answer from the same class's row: with another table's, instances would report that
// table's name and record class. The abstract view table has no row, hence its plain
// implementation.
QV_DB_DEFINE_TABLE_CLASS(QvDbBlockTable, QvDbBlockTableImpl)
QV_DB_DEFINE_TABLE_CLASS(QvDbLayerTable, QvDbLayerTableImpl)
QV_DB_DEFINE_TABLE_CLASS(QvDbTextStyleTable, QvDbTextStyleTableImpl)
QV_DB_DEFINE_TABLE_CLASS(QvDbFontTable, QvDbTableImplOf<QvDbFontTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbLinetypeTable, QvDbLinetypeTableImpl)  // see linetype_table.cpp
QV_RX_DEFINE_MEMBERS(QvDbAbstractViewTable, QvDbSymbolTable, QvDbAbstractViewTable::constructInstance,
                     kQvDwgVersionR13)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbAbstractViewTable, QvDbSymbolTableImpl)
QV_DB_DEFINE_TABLE_CLASS_OF(QvDbViewTable, QvDbAbstractViewTable, QvDbTableImplOf<QvDbViewTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbUCSTable, QvDbTableImplOf<QvDbUCSTable>)
QV_DB_DEFINE_TABLE_CLASS_OF(QvDbViewportTable, QvDbAbstractViewTable, QvDbViewportTableImpl)  // viewport_table.cpp
QV_DB_DEFINE_TABLE_CLASS(QvDbRegAppTable, QvDbTableImplOf<QvDbRegAppTable>)
QV_DB_DEFINE_TABLE_CLASS(QvDbDimStyleTable, QvDbDimStyleTableImpl)  // filing: dim_style_table.cpp
QV_DB_DEFINE_TABLE_CLASS(QvDbVXTable, QvDbTableImplOf<QvDbVXTable>)

namespace {

// Passed as a function pointer, so that a layer is created only when the audit asks for one.
QvSmartPtr<QvDbSymbolTableRecord> newLayer() {
  return QvDbSymbolTableRecordPtr::cast(QvDbLayerTableRecord::newInstance().get());
}

}  // namespace

void QvDbLayerTableImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  // The qualified call runs the inherited audit; unqualified, it would call itself without end.
  QvDbTableImplOf<QvDbLayerTable>::audit(object, info);
  // The cast is unchecked: object must be the table this implementation belongs to.
  qvKeepRecordFirst(static_cast<QvDbSymbolTable*>(object), info,
                    {qvDbNameLayerZero, eQvLayerZeroMissingText, eQvLayerZeroIndexText,
                     &newLayer});
}
