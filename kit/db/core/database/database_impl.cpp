#include "kit/db/core/database/database_impl.h"

#include "kit/db/core/database/database.h"
#include "kit/rx/host_app_services.h"

QvDbDatabaseImpl::QvDbDatabaseImpl() : contextManager_(QvDbObjectContextManager::newInstance()) {
  ++nestingCount_;  // no undo recording until the default contents are made
}

QvDbDatabaseImpl::~QvDbDatabaseImpl() {
  pager_.reset();  // its nodes leave the stubs, and objects released below find no list
}

void QvDbDatabaseImpl::setDefaults(int measurement) {
  resetDefaults(measurement);
  header.setDefaults(measurement);
}

QvDbHandle QvDbDatabaseImpl::nextHandle() const {
  const QvDbHandle tableSeed = idTable_.handleSeed();
  return fileHandseed_ > tableSeed ? fileHandseed_ : tableSeed;
}

QvDbPager* QvDbDatabaseImpl::pager() {
  if (pager_ || hostServices == nullptr) return pager_.get();
  QvRxObjectPtr given = hostServices->newPageController();
  auto* controller = dynamic_cast<QvDbPageController*>(given.get());
  if (controller == nullptr) return nullptr;
  QvDbDatabase* database = this->database();
  controller->setDatabase(database);
  pager_ = QvDbPager::create(controller, fileController && !readingFile, stub());
  return pager_.get();
}
