// Every table, record and dictionary class built so far, made by its descriptor: each starts with its
// default row and its teardown frees everything (the ASan build checks the frees and leaks).
#include <gtest/gtest.h>

#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// One class as three plain function pointers, so the fixture can register, create and unregister
// classes in loops without knowing their types.
struct ConstructClass {
  QvRxClass* (*descriptor)();
  void (*registerClass)();
  void (*unregisterClass)();
};

// Fills ConstructClass by position, so the order here must match its fields: the register and
// unregister pointers have the same type, and swapping them would still compile.
#define CONSTRUCT_CLASS(Class) \
  ConstructClass { &Class::staticClass, &Class::registerClass, &Class::unregisterClass }

// Parents before children.
const ConstructClass constructClasses[] = {
    CONSTRUCT_CLASS(QvDbObject),            CONSTRUCT_CLASS(QvDbSymbolTable),
    CONSTRUCT_CLASS(QvDbSymbolTableRecord), CONSTRUCT_CLASS(QvDbRegAppTableRecord),
    CONSTRUCT_CLASS(QvDbFontTableRecord),   CONSTRUCT_CLASS(QvDbVXTableRecord),
    CONSTRUCT_CLASS(QvDbDimStyleTableRecord), CONSTRUCT_CLASS(QvDbLayerTableRecord),
    CONSTRUCT_CLASS(QvDbLinetypeTableRecord), CONSTRUCT_CLASS(QvDbTextStyleTableRecord),
    CONSTRUCT_CLASS(QvDbUCSTableRecord),
    CONSTRUCT_CLASS(QvDbBlockTable),        CONSTRUCT_CLASS(QvDbLayerTable),
    CONSTRUCT_CLASS(QvDbTextStyleTable),    CONSTRUCT_CLASS(QvDbFontTable),
    CONSTRUCT_CLASS(QvDbAbstractViewTableRecord), CONSTRUCT_CLASS(QvDbViewTableRecord),
    CONSTRUCT_CLASS(QvDbViewportTableRecord), CONSTRUCT_CLASS(QvDbAbstractViewTable),
    CONSTRUCT_CLASS(QvDbLinetypeTable),     CONSTRUCT_CLASS(QvDbViewTable),
    CONSTRUCT_CLASS(QvDbUCSTable),          CONSTRUCT_CLASS(QvDbViewportTable),
    CONSTRUCT_CLASS(QvDbRegAppTable),       CONSTRUCT_CLASS(QvDbDimStyleTable),
    CONSTRUCT_CLASS(QvDbVXTable),           CONSTRUCT_CLASS(QvDbDictionary),
};

// Registers every class of constructClasses around each test. A new class belongs in that list,
// after its parent, before a test here can create it through its descriptor.
class ConstructTableClasses : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    for (const ConstructClass& c : constructClasses) c.registerClass();
  }
  void TearDown() override {
    // Walks the list backwards, so children are unregistered before the parents they derive from,
    // the reverse of SetUp.
    for (auto c = std::rbegin(constructClasses); c != std::rend(constructClasses); ++c)
      c->unregisterClass();
    KitRunTime::TearDown();
  }
  // A new object of cls, made through the descriptor as the class's loaders make it.
  template <class T>
  static QvSmartPtr<T> constructMade(QvRxClass* (*descriptor)()) {
    // The descriptor alone decides which class is created; T is only the pointer type the caller
    // wants, so a base such as QvDbSymbolTable can hold any table.
    QvRxClass* cls = descriptor();
    QvSmartPtr<T> made = QvRxObjectPtr::adopt(cls->createInstance());
    // These are EXPECT checks because the function returns a value, and gtest's ASSERT macros work
    // only in functions returning void.
    EXPECT_EQ(made->runtimeClass(), cls);
    // Exactly one reference, the one adopted above: a higher count would keep the object alive
    // after the smart pointer lets go.
    EXPECT_EQ(made->referenceCount(), 1);
    EXPECT_EQ(made->impl()->openState(), kQvOpenNewObject);
    return made;
  }
};

// Runs the same checks on each table class. The expected name comes from the table's row, and the
// font, VX and abstract view tables share SYMBOL_TABLE_RECORD, so that name does not identify a
// table.
TEST_F(ConstructTableClasses, TablesStartEmptySortedAndNamedByTheirRow) {
  struct Case {
    QvRxClass* (*descriptor)();
    const char16_t* dxfName;
  };
  const Case cases[] = {
      {&QvDbBlockTable::staticClass, u"BLOCK_RECORD"},
      {&QvDbLayerTable::staticClass, u"LAYER"},
      {&QvDbTextStyleTable::staticClass, u"STYLE"},
      {&QvDbFontTable::staticClass, u"SYMBOL_TABLE_RECORD"},
      {&QvDbLinetypeTable::staticClass, u"LTYPE"},
      {&QvDbViewTable::staticClass, u"VIEW"},
      {&QvDbUCSTable::staticClass, u"UCS"},
      {&QvDbViewportTable::staticClass, u"VPORT"},
      {&QvDbRegAppTable::staticClass, u"APPID"},
      {&QvDbDimStyleTable::staticClass, u"DIMSTYLE"},
      {&QvDbVXTable::staticClass, u"SYMBOL_TABLE_RECORD"},
      {&QvDbAbstractViewTable::staticClass, u"SYMBOL_TABLE_RECORD"},
  };
  for (const Case& c : cases) {
    // The loop variable is a reference into the array, so the pointer difference is the case's
    // number: a failure in the linetype table is traced as "table 4". A copy would have an
    // unrelated address.
    SCOPED_TRACE(testing::Message() << "table " << (&c - cases));
    QvDbSymbolTablePtr table = constructMade<QvDbSymbolTable>(c.descriptor);
    ASSERT_FALSE(table.isNull());
    const QvDbSymbolTableImpl* impl = table->tableImpl();
    EXPECT_TRUE(impl->items().empty());
    EXPECT_TRUE(impl->index().empty());
    EXPECT_TRUE(impl->isSorted());
    EXPECT_EQ(impl->tableName(), QvString(c.dxfName));
  }
}

TEST_F(ConstructTableClasses, TablesKeepingIdsOfTheirOwnStartWithNone) {
  auto blocks = constructMade<QvDbBlockTable>(&QvDbBlockTable::staticClass);
  // The cast is unchecked, so the implementation type must be the one that belongs to the
  // descriptor used on the line before.
  auto* blockImpl = static_cast<QvDbBlockTableImpl*>(blocks->impl());
  EXPECT_TRUE(blockImpl->modelSpaceId.isNull());
  EXPECT_TRUE(blockImpl->paperSpaceId.isNull());
  auto linetypes = constructMade<QvDbLinetypeTable>(&QvDbLinetypeTable::staticClass);
  auto* linetypeImpl = static_cast<QvDbLinetypeTableImpl*>(linetypes->impl());
  EXPECT_TRUE(linetypeImpl->byBlockId.isNull());
  EXPECT_TRUE(linetypeImpl->byLayerId.isNull());
  auto styles = constructMade<QvDbDimStyleTable>(&QvDbDimStyleTable::staticClass);
  EXPECT_TRUE(static_cast<QvDbDimStyleTableImpl*>(styles->impl())->extraRecordIds.empty());
}

// The loop checks what the records share through the base class; the fields that only one class
// has are checked after it on separately made objects.
TEST_F(ConstructTableClasses, RecordsStartWithTheRecordDefaultsAndTheirOwnFields) {
  QvRxClass* (*const descriptors[])() = {
      &QvDbSymbolTableRecord::staticClass, &QvDbRegAppTableRecord::staticClass,
      &QvDbFontTableRecord::staticClass, &QvDbVXTableRecord::staticClass,
      &QvDbDimStyleTableRecord::staticClass, &QvDbLayerTableRecord::staticClass,
      &QvDbViewTableRecord::staticClass,     &QvDbViewportTableRecord::staticClass,
      &QvDbLinetypeTableRecord::staticClass, &QvDbTextStyleTableRecord::staticClass,
      &QvDbUCSTableRecord::staticClass};
  // Bound by reference for the sake of the index below, which subtracts the array's start from the
  // element's address.
  for (auto* const& descriptor : descriptors) {
    SCOPED_TRACE(testing::Message() << "record " << (&descriptor - descriptors));
    QvDbSymbolTableRecordPtr record = constructMade<QvDbSymbolTableRecord>(descriptor);
    ASSERT_FALSE(record.isNull());
    // The flags of a new record are 0x40, not zero, in each class listed, so code that tests or
    // copies flags must expect that bit from the start.
    EXPECT_EQ(record->recordImpl()->flags(), 0x40);
    EXPECT_TRUE(record->recordImpl()->name().isEmpty());
    EXPECT_TRUE(record->recordImpl()->xrefBlockId().isNull());
  }
  auto app = constructMade<QvDbRegAppTableRecord>(&QvDbRegAppTableRecord::staticClass);
  EXPECT_EQ(static_cast<QvDbRegAppTableRecordImpl*>(app->impl())->dwgByte, 0);
  auto vx = constructMade<QvDbVXTableRecord>(&QvDbVXTableRecord::staticClass);
  auto* vxImpl = static_cast<QvDbVXTableRecordImpl*>(vx->impl());
  // Both links of a new record must be null, so that a record not yet tied to a viewport or a
  // following record can be told from one that is.
  EXPECT_TRUE(vxImpl->viewportId.isNull());
  EXPECT_TRUE(vxImpl->nextRecordId.isNull());
}

// Made by its descriptor (one block) or by its own constructor (a record of its own).
TEST_F(ConstructTableClasses, DimensionStylesStartWithTheVariableDefaultsUnmodified) {
  // A default-constructed QvDimensionInfo serves as the reference, so the test follows a change of
  // its defaults, except for dimscale, which is pinned to the literal 1.0 below.
  const QvDimensionInfo defaults;
  // The two ways of creation set up the record differently, so both go through the same checks; a
  // default applied on one path only would fail for one of the two elements.
  QvSmartPtr<QvDbDimStyleTableRecord> made[] = {
      constructMade<QvDbDimStyleTableRecord>(&QvDbDimStyleTableRecord::staticClass),
      QvSmartPtr<QvDbDimStyleTableRecord>::adopt(new QvDbDimStyleTableRecord)};
  for (const auto& record : made) {
    const QvDbDimStyleTableRecordImpl* impl = record->dimStyleImpl();
    EXPECT_EQ(impl->dimasz, defaults.dimasz);
    EXPECT_EQ(impl->dimscale, 1.0);
    EXPECT_EQ(impl->valueDIMPOST(), defaults.valueDIMPOST());
    EXPECT_TRUE(impl->dimtxsty.isNull());
    EXPECT_FALSE(impl->modified);
    EXPECT_EQ(impl->flags(), 0x40);
  }
}

// Pins the state before any entry is added: elements are not treated as hard, and the merge style
// is 1 and not 0.
TEST_F(ConstructTableClasses, DictionariesStartEmptySoftlyOwningWithMergeStyleOne) {
  auto dictionary = constructMade<QvDbDictionary>(&QvDbDictionary::staticClass);
  ASSERT_FALSE(dictionary.isNull());
  EXPECT_EQ(dictionary->entryCount(), 0);
  EXPECT_FALSE(dictionary->isTreatElementsAsHard());
  EXPECT_EQ(dictionary->mergeStyle(), 1);
}

// A row naming its record class takes only those records; a row without one takes any; the
// viewport-entity table lets names repeat.
TEST_F(ConstructTableClasses, RowsDecideWhichRecordsATableTakes) {
  // All are held as the base table type, because the answers come from each table's own row and
  // not from the static type.
  auto apps = constructMade<QvDbSymbolTable>(&QvDbRegAppTable::staticClass);
  auto layers = constructMade<QvDbSymbolTable>(&QvDbLayerTable::staticClass);
  auto vx = constructMade<QvDbSymbolTable>(&QvDbVXTable::staticClass);
  EXPECT_TRUE(apps->tableImpl()->isRecordClass(QvDbRegAppTableRecord::staticClass()));
  EXPECT_FALSE(apps->tableImpl()->isRecordClass(QvDbFontTableRecord::staticClass()));
  // The common record base is refused as well: being the parent of the wanted class is not enough.
  // A null class is refused on the next line without a failure.
  EXPECT_FALSE(apps->tableImpl()->isRecordClass(QvDbSymbolTableRecord::staticClass()));
  EXPECT_FALSE(apps->tableImpl()->isRecordClass(nullptr));
  EXPECT_TRUE(layers->tableImpl()->isRecordClass(QvDbLayerTableRecord::staticClass()));
  EXPECT_FALSE(layers->tableImpl()->isRecordClass(QvDbFontTableRecord::staticClass()));
  // The layer table's own class is refused because it is a table and not a layer record, however
  // close the names are.
  EXPECT_FALSE(layers->tableImpl()->isRecordClass(QvDbLayerTable::staticClass()));
  EXPECT_TRUE(vx->tableImpl()->isRecordClass(QvDbVXTableRecord::staticClass()));
  auto styles = constructMade<QvDbSymbolTable>(&QvDbDimStyleTable::staticClass);
  EXPECT_TRUE(styles->tableImpl()->isRecordClass(QvDbDimStyleTableRecord::staticClass()));
  EXPECT_FALSE(styles->tableImpl()->isRecordClass(QvDbVXTableRecord::staticClass()));
  // The question is asked with a null record, so the answers come from the table alone: repeated
  // names are allowed in the VX table and refused among the applications.
  EXPECT_FALSE(vx->tableImpl()->needsUniqueName(nullptr));
  EXPECT_TRUE(apps->tableImpl()->needsUniqueName(nullptr));
}

}  // namespace
