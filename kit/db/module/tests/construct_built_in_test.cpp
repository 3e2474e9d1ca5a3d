// The built-in rows whose classes are built: the started module makes each by its class name
// through the entry's descriptor, as the class it is, with its default row, and the object's
// teardown leaves nothing behind (the ASan build checks).
#include <gtest/gtest.h>

#include "kit/db/module/dwg_module.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/rx_class.h"

namespace {

using ConstructBuiltIn = StartedDwgModule;

// Each row is checked along two routes that must meet: the descriptor function and the lookup by
// class name. The object is then made by name alone and compared with the class both routes gave.
TEST_F(ConstructBuiltIn, BuiltClassesAreMadeByNameAtTheirEntriesWithTheirDefaultRows) {
  const struct {
    const char16_t* name;
    int number;
    // Held as a function and called inside the loop, so a null class is reported under the trace
    // of its own entry.
    QvRxClass* (*descriptor)();
    // It also picks the branch of checks at the end of the loop. It does not identify a table by
    // itself: the font and VX rows both expect SYMBOL_TABLE_RECORD.
    const char16_t* tableName;  // null for a record
  } cases[] = {
      {u"AcDbBlockTable", 48, &QvDbBlockTable::staticClass, u"BLOCK_RECORD"},
      {u"AcDbLayerTable", 50, &QvDbLayerTable::staticClass, u"LAYER"},
      {u"AcDbLayerTableRecord", 51, &QvDbLayerTableRecord::staticClass, nullptr},
      {u"AcDbTextStyleTable", 52, &QvDbTextStyleTable::staticClass, u"STYLE"},
      {u"AcDbTextStyleTableRecord", 53, &QvDbTextStyleTableRecord::staticClass, nullptr},
      {u"AcDbFontTable", 54, &QvDbFontTable::staticClass, u"SYMBOL_TABLE_RECORD"},
      {u"AcDbFontTableRecord", 55, &QvDbFontTableRecord::staticClass, nullptr},
      {u"AcDbLinetypeTable", 56, &QvDbLinetypeTable::staticClass, u"LTYPE"},
      {u"AcDbLinetypeTableRecord", 57, &QvDbLinetypeTableRecord::staticClass, nullptr},
      {u"AcDbViewTable", 60, &QvDbViewTable::staticClass, u"VIEW"},
      {u"AcDbViewTableRecord", 61, &QvDbViewTableRecord::staticClass, nullptr},
      {u"AcDbUCSTable", 62, &QvDbUCSTable::staticClass, u"UCS"},
      {u"AcDbUCSTableRecord", 63, &QvDbUCSTableRecord::staticClass, nullptr},
      {u"AcDbViewportTable", 64, &QvDbViewportTable::staticClass, u"VPORT"},
      {u"AcDbViewportTableRecord", 65, &QvDbViewportTableRecord::staticClass, nullptr},
      {u"AcDbRegAppTable", 66, &QvDbRegAppTable::staticClass, u"APPID"},
      {u"AcDbRegAppTableRecord", 67, &QvDbRegAppTableRecord::staticClass, nullptr},
      {u"AcDbDimStyleTable", 68, &QvDbDimStyleTable::staticClass, u"DIMSTYLE"},
      {u"AcDbDimStyleTableRecord", 69, &QvDbDimStyleTableRecord::staticClass, nullptr},
      {u"AcDbVXTable", 70, &QvDbVXTable::staticClass, u"SYMBOL_TABLE_RECORD"},
      {u"AcDbVXTableRecord", 71, &QvDbVXTableRecord::staticClass, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.number);
    QvRxClass* cls = c.descriptor();
    // An assertion that fails here ends the whole test, so later rows go unchecked; a failed
    // expectation lets the loop go on.
    ASSERT_NE(cls, nullptr) << "the entry fills the class's descriptor";
    // Pointers are compared, so a second class object registered under the same name would fail.
    EXPECT_EQ(cls, qvFindRegisteredClass(c.name));
    // The reverse lookup, from class to entry: the layer table's class must give 50 and its
    // record's class 51.
    EXPECT_EQ(qvDwgModuleObject()->classNumberOf(cls), c.number);
    QvDbObjectPtr made = qvCreateObjectByClassName(c.name);
    ASSERT_FALSE(made.isNull());
    // An exact match: an object of a base or derived class fails.
    EXPECT_EQ(made->runtimeClass(), cls);
    // Counted before a typed pointer is built from it below, since that one may hold a reference
    // of its own. A count of 2 here would keep the object alive after the pointer goes.
    EXPECT_EQ(made->referenceCount(), 1);
    if (c.tableName != nullptr) {
      auto table = QvSmartPtr<QvDbSymbolTable>(made);
      EXPECT_EQ(table->tableImpl()->tableName(), QvString(c.tableName));
      // A new table starts with no records at all, not even standard ones.
      EXPECT_TRUE(table->tableImpl()->items().empty());
    } else {
      auto record = QvSmartPtr<QvDbSymbolTableRecord>(made);
      // The whole value is compared, so one extra bit, as in 0x41, fails for whichever record
      // class sets it.
      EXPECT_EQ(record->recordImpl()->flags(), 0x40);
      EXPECT_TRUE(record->recordImpl()->name().isEmpty());
    }
  }
}

}  // namespace
