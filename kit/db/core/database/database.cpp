/*
 * Builds a database around its implementation record, counts its references, tells the reactors
 * when it goes and answers the simple queries. The constructor ties the record, the database's own
 * stub and the context collections together; the destructor undoes this once releaseReference
 * finds a single reference left. Nearly everything else reads or sets a field of the record, so
 * these methods work only while the record exists.
 */
#include "kit/db/core/database/database.h"

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbDatabase, QvDbObject, QvDbDatabase::constructInstance)

QvDbDatabase::QvDbDatabase() : QvDbObject(new QvDbDatabaseImpl) {
  // The base class and this class point at the same record; this typed pointer saves a cast at
  // each use, and the destructor has to clear the base's copy as well.
  databaseImpl_ = static_cast<QvDbDatabaseImpl*>(impl());
  databaseImpl_->unitsFormatter.setDatabase(this);
  QvDbStub* own = QvDbStubExtFactory().createStub(this, 0);
  QvDbObjectImpl* objectPart = impl();
  objectPart->fullRecordDepth_ = -1;
  objectPart->transactionMarkDepth_ = -1;
  own->setObject(this);
  own->setFlags(kQvStubOwnDatabaseMark);
  // Comes last because it passes this database to other objects and reaches the context manager
  // through databaseImpl_, which has to be set by then.
  registerContextCollections();
}

// The annotation scales and their views, made by class name: a kit started without the
// annotation classes (a test of the core alone) gives the database no collection.
void QvDbDatabase::registerContextCollections() {
  struct Registered {
    const char16_t* name;
    const char16_t* className;
  };
  static constexpr Registered kCollections[] = {
      {kQvAnnotationScalesCollection, u"QvDbAnnotationScaleCollection"},
      {kQvAnnotationScaleViewsCollection, u"QvDbAnnotationScaleViewCollection"}};
  for (const Registered& row : kCollections) {
    const QvRxClass* made = qvFindRegisteredClass(row.className);
    if (made == nullptr) continue;
    // createInstance returns an object that already carries a reference for its caller, so it is
    // adopted and not counted again; the local pointer gives that reference up at the end of each
    // round.
    const QvDbObjectContextCollectionPtr collection(QvRxObjectPtr::adopt(made->createInstance()));
    collection->bindDatabase(this);
    databaseImpl_->contextManager()->registerContextCollection(row.name, collection.get());
  }
}

QvDbObjectContextManagerPtr QvDbDatabase::objectContextManager() const {
  return QvDbObjectContextManagerPtr(databaseImpl_->contextManager());
}

QvDbDatabase::~QvDbDatabase() {
  // The stub is fetched first because impl() leads to the record deleted on the next line.
  QvDbStub* own = impl()->stub();
  delete databaseImpl_;
  // The base still holds the address of the record just deleted; clearing it keeps the base's
  // destructor from touching that record again.
  impl_ = nullptr;
  if (own != nullptr) {
    *own->objectSlot() = nullptr;  // its reference is the one this destruction ends
    QvDbStubExtFactory().freeStub(own);
  }
}

QvRxObject* QvDbDatabase::constructInstance() { return new QvDbDatabaseHelper; }

void QvDbDatabase::addReference() { ++impl()->refCount_; }

void QvDbDatabase::releaseReference() {
  if (--impl()->refCount_ != 1) return;
  // Only the own stub's reference is left: the database goes. A release runs inside the
  // destructors of owning pointers, so a failing reactor (or an event service of another
  // class) ends its pass but never the teardown.
  try {
    qvFireEvent([this](QvRxEventReactor& reactor) { reactor.databaseDestroying(this); });
  } catch (...) {
  }
  // A try block of its own, so that an exception from the event reactors above does not keep the
  // database reactors from being told.
  try {
    // A reactor may remove itself or others while it is being told, so the loop walks a copy and
    // looks each one up in the live list before calling it. One removed meanwhile may already be
    // destroyed and is skipped; one added meanwhile is not told.
    const QvArray<QvDbDatabaseReactor*> snapshot = databaseImpl_->reactors;
    for (QvDbDatabaseReactor* reactor : snapshot) {
      QvArray<QvDbDatabaseReactor*>::size_type at = 0;
      if (databaseImpl_->reactors.find(reactor, at)) reactor->databaseDestroying(this);
    }
  } catch (...) {
  }
  delete this;
}

QvDbHostAppServices* QvDbDatabase::appServices() const { return databaseImpl_->hostServices; }

void QvDbDatabase::setAppServices(QvDbHostAppServices* services) {
  databaseImpl_->hostServices = services;
}

void QvDbDatabase::addReactor(QvDbDatabaseReactor* reactor) {
  databaseImpl_->reactors.append(reactor);
}

void QvDbDatabase::removeReactor(QvDbDatabaseReactor* reactor) {
  QvArray<QvDbDatabaseReactor*>::size_type at = 0;
  if (databaseImpl_->reactors.find(reactor, at)) databaseImpl_->reactors.removeAt(at);
}

const QvArray<QvDbDatabaseReactor*>& QvDbDatabase::reactors() const {
  return databaseImpl_->reactors;
}

QvDbFileVersion QvDbDatabase::originalFileVersion(std::int32_t* maintenance) const {
  if (maintenance != nullptr) *maintenance = databaseImpl_->originalMaintenance;
  return databaseImpl_->originalVersion;
}

QvDbFileVersion QvDbDatabase::fileVersion(std::int32_t* maintenance) const {
  if (maintenance != nullptr) *maintenance = databaseImpl_->currentMaintenance;
  return databaseImpl_->currentVersion;
}

QvDbHandle QvDbDatabase::handseed() const { return databaseImpl_->nextHandle(); }

bool QvDbDatabase::isReadingFile() const { return databaseImpl_->readingFile; }

bool QvDbDatabase::isLoadingObjects() const {
  // After a partial load readingFile is off again but the controller stays, so this remains true
  // until the controller is let go.
  return databaseImpl_->readingFile || databaseImpl_->fileController;
}

bool QvDbDatabase::isBeingSaved() const { return databaseImpl_->savingFile; }

// Getter and field are separate arguments because the two names can differ, as in the last row.
#define QV_DATABASE_ID_GETTER(getter, field) \
  QvDbObjectId QvDbDatabase::getter() const { return databaseImpl_->field; }
QV_DATABASE_ID_GETTER(blockTableId, blockTableId)
QV_DATABASE_ID_GETTER(dimStyleTableId, dimStyleTableId)
QV_DATABASE_ID_GETTER(layerTableId, layerTableId)
QV_DATABASE_ID_GETTER(linetypeTableId, linetypeTableId)
QV_DATABASE_ID_GETTER(textStyleTableId, textStyleTableId)
QV_DATABASE_ID_GETTER(ucsTableId, ucsTableId)
QV_DATABASE_ID_GETTER(viewTableId, viewTableId)
QV_DATABASE_ID_GETTER(viewportTableId, viewportTableId)
QV_DATABASE_ID_GETTER(regAppTableId, regAppTableId)
QV_DATABASE_ID_GETTER(vxTableId, vxTableId)
QV_DATABASE_ID_GETTER(namedObjectsDictionaryId, namedObjectsDictId)
#undef QV_DATABASE_ID_GETTER

QvDbUndoFiler* QvDbDatabase::undoFiler() const { return databaseImpl_->undoFiler.get(); }

QvDbUndoFiler* QvDbDatabase::undoFilerIfRecording() const {
  // Both conditions concern the recording state only; when they pass and no filer is held,
  // undoFiler() itself gives null, so a caller has one pointer to test.
  if (impl()->nestingCount() != 0 || (databaseImpl_->undoFlags & kQvUndoPartialOpen) == 0)
    return nullptr;
  return undoFiler();
}

void QvDbDatabase::setIdMappingInUse(QvDbIdMapping* mapping) {
  databaseImpl_->idMappingInUse = QvDbIdMappingPtr(mapping);
  // Read once, when the mapping is set, so the getter for this id answers without going to the
  // mapping. Passing null resets both fields together.
  databaseImpl_->idMappingPrefixRecordId =
      mapping != nullptr ? mapping->prefixRecordId() : QvDbObjectId();
}

QvDbIdMapping* QvDbDatabase::idMappingInUse() const {
  return databaseImpl_->idMappingInUse.get();
}

QvDbObjectId QvDbDatabase::idMappingPrefixRecordId() const {
  return databaseImpl_->idMappingPrefixRecordId;
}

QvDbObjectId QvDbDatabase::scratchAnonymousBlockId() {
  // A reference into the record, so the assignment below is what keeps the new id for later calls.
  // It happens only after addBlockRecord has returned: if that throws, the old id stays and the
  // next call tries again.
  QvDbObjectId& kept = databaseImpl_->scratchBlockId;
  if (!kept.isErased()) return kept;
  QvDbSymbolLookupOps* tables = qvSymbolLookupOps();
  if (tables == nullptr) qvRaise(eQvNotInitializedYet);
  const QvDbObjectId made = tables->addBlockRecord(this, QvString(u"*U"));
  kept = made;
  return made;
}

// Points into the record, so the caller must not delete it or use it after the database is gone.
QvDbUnitsFormatter* QvDbDatabase::unitsFormatter() const { return &databaseImpl_->unitsFormatter; }
