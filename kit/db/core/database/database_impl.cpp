/*
 * Sets up and takes down the record behind a database and decides which handle a new object gets.
 * Undoing an add marks the object's stub and may lower the id table's seed; taking the handle
 * again clears the mark and lifts the seed where needed. The pager is made on demand, and the
 * destructor releases it before the id table.
 */
#include "kit/db/core/database/database_impl.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/ids/id_messages.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/host_app_services.h"

QvDbDatabaseImpl::QvDbDatabaseImpl() : contextManager_(QvDbObjectContextManager::newInstance()) {
  ++nestingCount_;  // no undo recording until the default contents are made
}

void QvDbDatabaseImpl::storeHeaderCANNOSCALE(QvRxObject* scale) {
  header.cannoscale = QvRxObjectPtr(scale);
  // The cast gives null for a null scale or another kind of object; the header then still holds
  // what was passed, and the collection's current context stays as it was.
  const QvDbObjectContextPtr context = QvDbObjectContextPtr::cast(scale);
  QvDbObjectContextCollection* scales = contextManager_->collectionByName(kQvAnnotationScalesCollection);
  if (context && scales != nullptr) scales->setCurrentContext(context.get());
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
  // fileHandseed_ starts at 0, so the table's seed decides until a file's seed is stored.
  return fileHandseed_ > tableSeed ? fileHandseed_ : tableSeed;
}

void QvDbDatabaseImpl::giveHandleBack(QvDbStub* stub) {
  stub->setFlags(kQvStubHandleGivenBack);
  QvDbHandle seed = idTable_.handleSeed();
  // Only an unbroken run of marked stubs at the top lowers the seed. With seed 0x25, giving back
  // 0x23 first changes nothing because 0x24 is unmarked; giving back 0x24 then brings the seed
  // down to 0x23.
  for (const QvDbStub* top = idTable_.findStub(seed - 1); top != nullptr && top->hasFlags(kQvStubHandleGivenBack);
       top = idTable_.findStub(seed - 1))
    --seed;
  idTable_.setHandleSeed(seed);
}

void QvDbDatabaseImpl::takeHandleAgain(QvDbStub* stub) {
  if (!stub->hasFlags(kQvStubHandleGivenBack)) return;
  stub->clearFlags(kQvStubHandleGivenBack);
  // A stub below the seed leaves it alone; taking 0x24 again at seed 0x23 makes it 0x25.
  if (idTable_.handleSeed() <= stub->handle()) idTable_.setHandleSeed(stub->handle() + 1);
}

QvDbStub* QvDbDatabaseImpl::stubForNewObject(QvDbHandle handle) {
  QvDbStub* stub = idTable_.findStub(handle);
  if (stub == nullptr) return idTable_.addStub(database(), handle);
  // A given-back stub is erased: an object that comes back takes its handle again (erase).
  if (!stub->hasFlags(kQvStubHandleGivenBack) || !stub->hasFlags(kQvStubErased)) qvRaise(eQvHandleExists);
  // A replay is exempt, since it may itself be what brings objects back and still needs its redo
  // records.
  if (undoFiler && (undoFlags & kQvUndoReplaying) == 0) undoFiler->setRedoPartner(nullptr);
  takeHandleAgain(stub);
  stub->detachObject();  // whoever still holds the old object holds it without this id
  return stub;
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
