// The classes the symbol-table tests and fuzz target register: the object base, the database
// with its reactors and context manager, the filers, and the table, record and iterator bases.
#pragma once

#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"

inline void symtabRegisterClasses() {
  qvRegisterFilingClasses();
  qvRegisterEventClasses();
  QvDbObject::registerClass();
  QvDbObjectReactor::registerClass();
  QvDbDatabase::registerClass();
  QvDbDatabaseReactor::registerClass();
  QvDbObjectContextManager::registerClass();
  QvDbSymbolTable::registerClass();
  QvDbSymbolTableRecord::registerClass();
  QvDbSymbolTableIterator::registerClass();
  QvFileDependencyInfo::registerClass();  // the entries of the fonts styles name
}

inline void symtabUnregisterClasses() {
  QvFileDependencyInfo::unregisterClass();
  QvDbSymbolTableIterator::unregisterClass();
  QvDbSymbolTableRecord::unregisterClass();
  QvDbSymbolTable::unregisterClass();
  QvDbObjectContextManager::unregisterClass();
  QvDbDatabaseReactor::unregisterClass();
  QvDbDatabase::unregisterClass();
  QvDbObjectReactor::unregisterClass();
  QvDbObject::unregisterClass();
  qvUnregisterEventClasses();
  qvUnregisterFilingClasses();
}
