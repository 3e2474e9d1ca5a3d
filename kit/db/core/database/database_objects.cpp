// Objects, handles and drawing classes of a database.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/owned_entities.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

// The add is whole or not at all: when any step of it fails (memory running out while the
// stub, the class entry or the undo records are made), the object keeps the id and database it
// had, the stub is left as an undone add leaves it (erased, its handle given back) and the
// records written for the add are taken out, so that nothing of the add outlives the failure
// or an undo of the step.
QvDbObjectId QvDbDatabase::addObject(QvDbObject* object, QvDbObjectId owner, QvDbHandle handle) {
  if (object == nullptr) return QvDbObjectId();
  QvDbObjectImpl* part = object->impl();
  if (!part->id_.isNull() && part->database_ == this) return QvDbObjectId();
  const QvDbObjectId formerId = part->id_;
  QvDbDatabase* const formerDatabase = part->database_;
  part->database_ = this;
  QvDbStub* stub = nullptr;
  try {
    if (handle == 0) handle = databaseImpl_->nextHandle();
    stub = databaseImpl_->stubForNewObject(handle);
  } catch (...) {
    part->database_ = formerDatabase;
    throw;
  }
  QvDbUndoFiler* undo = databaseImpl_->undoFiler.get();
  const QvDbUndoFiler::Position recorded = undo != nullptr ? undo->position() : QvDbUndoFiler::Position();
  QvRxClassesDictionaryImpl& classes = databaseImpl_->classMap();
  const std::int32_t classCount = classes.entryCount();
  try {
    stub->setObject(object);
    part->setOwnerIdOfStub(owner);
    ensureClassRegistered(object);
    if (QvOwnedEntities* entities = part->entityContainer()) entities->makeResident();
    databaseImpl_->undoFlags |= kQvUndoRecordAgain;
    object->requireWriteAccess(false, true);
    object->recordAddUndo();
  } catch (...) {
    if (undo != nullptr) undo->cutBackTo(recorded);
    databaseImpl_->undoFlags &= ~std::uint32_t(kQvUndoRecordAgain);
    if (classes.entryCount() == classCount + 1) classes.removeAtIndex(classCount);
    part->setUndoRecorded(false);
    stub->detachObject();
    const bool lastReference = part->id_.stub() == stub;  // then the object goes with the stub
    part->id_ = formerId;
    part->database_ = formerDatabase;
    if (lastReference) stub->setObjectSlot(nullptr);
    stub->setFlags(kQvStubErased);
    databaseImpl_->giveHandleBack(stub);
    throw;
  }
  part->fullRecordDepth_ = databaseImpl_->transactionDepth;
  part->fullRecordStep_ = databaseImpl_->undoStep;
  return QvDbObjectId(stub);
}

QvDbObjectId QvDbDatabase::idFromHandle(QvDbHandle handle, bool create) {
  return QvDbObjectId(databaseImpl_->idTable().stubForHandle(this, handle, create));
}

void QvDbDatabase::ensureClassRegistered(const QvDbObject* object) {
  QvRxClass* cls = object->runtimeClass();
  // A proxy enters the class it stands for (none while it is not known).
  if (const QvProxyClassLink* proxy = object->impl()->proxyStuff()) cls = proxy->originalClass();
  if (cls == nullptr) return;
  if (const QvDbBuiltInClassCheck builtIn = qvDbServices().builtInClass; builtIn != nullptr && builtIn(cls)) return;
  databaseImpl_->classMap().enterUnderItsName(cls);
}

void QvDbDatabase::registerDrawingClass(QvRxClass* cls, bool move) {
  if (cls == nullptr) qvRaise(eQvInvalidInput);
  QvRxClassesDictionaryImpl& map = databaseImpl_->classMap();
  const QvString name = cls->className();
  const auto [found, appended] = map.appendUnlessNamed(name, cls);
  if (!appended && move) map.appendEntry(name, map.itemAtIndex(found).get());
}

void QvDbDatabase::registerDrawingClassAt(std::int32_t number, QvRxClass* cls) {
  // Class numbers are 16-bit in a file: a larger one would pad the map without bound.
  if (cls == nullptr || number > kQvLastDrawingClassNumber) qvRaise(eQvInvalidInput);
  QvRxClassesDictionaryImpl& map = databaseImpl_->classMap();
  const std::int64_t index = std::int64_t(number) - kQvFirstDrawingClassNumber;
  // A number skipped keeps an empty entry, which a later class of that number fills.
  while (index > map.entryCount()) map.appendEmptyEntry();
  if (index >= 0 && index < map.entryCount()) {
    if (map.itemAtIndex(std::int32_t(index)).get() == cls) return;
    // A name another entry holds fills it with the class held there, as at the map's end: one
    // class per name, whichever of its numbers comes first.
    const QvRxObjectPtr named = map.itemByName(cls->className());
    if (map.fillEmptyEntry(std::int32_t(index), cls->className(), named.isNull() ? cls : named.get())) return;
  }
  // At the map's end the class takes its number; a number below the first or held by another
  // class leaves it the next number.
  registerDrawingClass(cls, true);
}

bool QvDbDatabase::registerApplication(const QvString& name) {
  QvDbSymbolLookupOps* lookups = qvSymbolLookupOps();
  if (lookups == nullptr) qvRaise(eQvNotInitializedYet);
  bool created = false;
  lookups->registerApplication(this, name, created);
  return created;
}
