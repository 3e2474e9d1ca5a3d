// The dimension style record: a named, complete set of the dimension variables (the same value
// record the database header keeps) and a flag telling that the style changed during the
// current open. The variables start at their imperial defaults; their accessors, filing and
// audit come with the dimension styles.
#pragma once

#include "kit/db/core/dimension_info.h"
#include "kit/db/symtab/symbol_table_record.h"

class QvDbDimStyleTableRecordImpl : public QvDbSymbolTableRecordImpl, public QvDimensionInfo {
 public:
  bool modified = false;
};

class QvDbDimStyleTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbDimStyleTableRecord)

  // A record with a fresh implementation of its own (a pair made by constructInstance shares
  // one block instead).
  QvDbDimStyleTableRecord();
  explicit QvDbDimStyleTableRecord(QvDbDimStyleTableRecordImpl* impl);
  static QvRxObject* constructInstance();

  QvDbDimStyleTableRecordImpl* dimStyleImpl() const {
    return static_cast<QvDbDimStyleTableRecordImpl*>(recordImpl());
  }
};
