/*
 * Works out which viewport and layout are current from TILEMODE, opening the objects afresh on
 * each call and caching nothing. With TILEMODE on, answers come from the viewport table; with it
 * off, from the layout of the current space block. The viewport number builds on the sorted handle
 * list, and the paper space test builds on that number.
 */
#include "kit/db/sysvars/computed_space.h"

#include <algorithm>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"

QvDbObjectPtr qvActiveViewportObject(QvDbDatabase* database) {
  if (database->valueTILEMODE() != 0) {
    QvSmartPtr<QvDbViewportTable> table(database->viewportTableId().safeOpenObject(kQvDbForRead).get());
    return table->activeRecordId().safeOpenObject(kQvDbForRead);
  }
  return qvCurrentLayout(database)->lastActiveViewportId().safeOpenObject(kQvDbForRead);
}

QvSmartPtr<QvDbLayout> qvCurrentLayout(QvDbDatabase* database) {
  QvSmartPtr<QvDbBlockTableRecord> block(database->currentSpaceId().safeOpenObject(kQvDbForRead).get());
  return QvSmartPtr<QvDbLayout>(block->layoutId().safeOpenObject(kQvDbForRead).get());
}

std::vector<QvDbHandle> qvActiveRecordHandles(QvDbDatabase* database, QvDbHandle& first) {
  QvSmartPtr<QvDbSymbolTable> table(database->viewportTableId().safeOpenObject(kQvDbForRead).get());
  std::vector<QvDbHandle> handles;
  for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step()) {
    QvString name = it->getRecord()->recordName();
    name.makeUpper();
    if (name == u"*ACTIVE") handles.push_back(it->getRecordId().handle());
  }
  // Taken before the sort, since table order marks the active record. With handles 0x30 then 0x20
  // in the table, first is 0x30, the sorted list is 0x20, 0x30, and CVPORT comes out as 1 + 2 = 3.
  if (!handles.empty()) first = handles.front();
  std::sort(handles.begin(), handles.end());
  return handles;
}

std::int16_t qvCurrentViewportNumber(QvDbDatabase* database) {
  if (database->valueTILEMODE() != 0) {
    QvDbHandle first = 0;
    const std::vector<QvDbHandle> handles = qvActiveRecordHandles(database, first);
    // With no "*Active" record the function falls through to the layout's viewport, even though
    // TILEMODE is on.
    if (!handles.empty())
      return std::int16_t(std::find(handles.begin(), handles.end(), first) - handles.begin() + 2);
  }
  const QvSmartPtr<QvDbLayout> layout = qvCurrentLayout(database);
  return QvSmartPtr<QvDbViewport>(layout->lastActiveViewportId().safeOpenObject(kQvDbForRead).get())->number();
}

bool qvPaperSpaceCurrent(QvDbDatabase* database) {
  return database->valueTILEMODE() == 0 && qvCurrentViewportNumber(database) <= 1;
}
