/*
 * Forwards to a symbol table iterator, treating a missing one as finished. The iterator already
 * stands on its first record when wrapped, so object() is called before next(), and object()
 * itself does not step.
 */
#include "kit/db/symtab/symbol_table_iterator_wrapper.h"

#include "kit/db/core/object/object.h"

bool QvSymbolTableIteratorWrapper::done() const { return !iterator_ || iterator_->done(); }

bool QvSymbolTableIteratorWrapper::next() {
  if (!iterator_) return false;
  iterator_->step(true, true);
  return !iterator_->done();
}

QvRxObjectPtr QvSymbolTableIteratorWrapper::object() const {
  if (!iterator_) throw QvError_InvalidIndex();
  QvDbObjectPtr record = iterator_->getRecordId().safeOpenObject(kQvDbForRead);
  return record;
}

QvSmartPtr<QvRxIterator> qvNewSymbolTableIteratorWrapper(QvDbSymbolTableIteratorPtr iterator) {
  return QvRxObjectImpl<QvSymbolTableIteratorWrapper, QvRxIterator>::createObject(
      std::move(iterator));
}
