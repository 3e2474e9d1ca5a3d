// The fixture of the view and viewport record tests: the symbol-table fixture with the UCS,
// view and viewport record classes and their tables registered, and a DWG copy filer that
// keeps the references a writer notes.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"

using VportNotingFiler = NotingCopyFiler;

class VportTest : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    qvAssignStandardNames();
    QvDbUCSTableRecord::registerClass();
    QvDbAbstractViewTableRecord::registerClass();
    QvDbViewTableRecord::registerClass();
    QvDbViewportTableRecord::registerClass();
    QvDbAbstractViewTable::registerClass();
    QvDbViewTable::registerClass();
    QvDbViewportTable::registerClass();
  }
  void TearDown() override {
    QvDbViewportTable::unregisterClass();
    QvDbViewTable::unregisterClass();
    QvDbAbstractViewTable::unregisterClass();
    QvDbViewportTableRecord::unregisterClass();
    QvDbViewTableRecord::unregisterClass();
    QvDbAbstractViewTableRecord::unregisterClass();
    QvDbUCSTableRecord::unregisterClass();
    qvClearStandardNames();
    SymtabTest::TearDown();
  }
  // A database object any id field may point to (a record of the test table).
  QvDbObjectId vportSomeObject(const char16_t* name = u"Other") { return add(name); }
  QvDbViewportTableRecordPtr vportNew(const char16_t* name = u"*Active") const {
    QvDbViewportTableRecordPtr record = QvDbViewportTableRecord::newInstance();
    qvAssignRecordName(record.get(), name);
    return record;
  }
};
