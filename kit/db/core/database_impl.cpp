/*
 * Builds a database's private record and works out the handle it would give out next.
 */
#include "kit/db/core/database_impl.h"

QvDbDatabaseImpl::QvDbDatabaseImpl() : contextManager_(QvDbObjectContextManager::newInstance()) {
  ++nestingCount_;  // no undo recording until the default contents are made
}

QvDbDatabaseImpl::~QvDbDatabaseImpl() = default;

void QvDbDatabaseImpl::setDefaults(int measurement) {
  resetDefaults(measurement);
  header.setDefaults(measurement);
}

// The larger seed wins: 80 from the file and 98 from the id table give 98.
QvDbHandle QvDbDatabaseImpl::nextHandle() const {
  const QvDbHandle tableSeed = idTable_.handleSeed();
  return fileHandseed_ > tableSeed ? fileHandseed_ : tableSeed;
}
