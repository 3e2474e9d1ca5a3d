// A run-time iterator over the live records of one symbol table, for code that knows only the
// run-time object model (the database's layer iterator).
#pragma once

#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/rx/rx_dictionary.h"

class QvSymbolTableIteratorWrapper : public QvRxIterator {
 public:
  explicit QvSymbolTableIteratorWrapper(QvDbSymbolTableIteratorPtr iterator)
      : iterator_(std::move(iterator)) {}

  // The wrapped iterator is done (or there is none).
  bool done() const override;
  // Steps forward over erased records; true while not done.
  bool next() override;
  // The current record opened for read; the open's error (88 for an erased one) passes on,
  // 28 when done.
  QvRxObjectPtr object() const override;

 private:
  QvDbSymbolTableIteratorPtr iterator_;
};

// A counted wrapper over iterator.
QvSmartPtr<QvRxIterator> qvNewSymbolTableIteratorWrapper(QvDbSymbolTableIteratorPtr iterator);
