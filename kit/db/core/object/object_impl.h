// The implementation record of every database object: its count, identity, open-state word,
// transaction depths, extension dictionary, reactor lists and graphics cache node. Derived
// classes' records derive from it; the public object owns its record.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "kit/db/core/ids/kit_allocated.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/rx/error.h"
#include "kit/rx/shared_array.h"

class QvAuditInfo;
class QvDbContextDataManager;
class QvDbDwgFiler;
class QvDbFiler;
class QvDbHostAppServices;
class QvDbDxfFiler;
class QvOwnedEntities;
class QvProxyClassLink;
class QvGsNode;
class QvRxClass;

// Bits of the open-state word.
enum QvDbOpenState : std::uint16_t {
  kQvOpenKept1 = 0x0001,             // kept across close, for derived classes
  kQvOpenCloneUntranslated = 0x0002, // a clone whose references await translation
  kQvOpenKeepsClassVersion = 0x0004, // saved with at least its class's version
  kQvOpenGraphicsModified = 0x0008,
  kQvOpenXDataModified = 0x0010,
  kQvOpenNew = 0x0020,               // not yet through its first close
  kQvOpenForNotify = 0x0040,
  kQvOpenNotifying = 0x0080,
  kQvOpenForRead = 0x0100,
  kQvOpenForUndo = 0x0200,
  kQvOpenForWrite = 0x0400,
  kQvOpenErasedWhenOpened = 0x0800,
  kQvOpenEnlisted = 0x1000,          // enlisted in the running transaction
  kQvOpenChanged = 0x2000,           // opened for change: notices sent, undo begun
  kQvOpenEraseUndone = 0x4000,       // the erase state was changed by undo
  kQvOpenKept15 = 0x8000,
  kQvOpenKeptOnClose = 0x8007,       // what a close keeps
  kQvOpenNewObject = 0x2520,         // a new object: read, write, new, changed
};

class QvDbXDataBlock;
class QvXDataIterator;
struct QvDbXDataAppEntry;

class QvDbObjectImpl : public QvKitAllocated {
 public:
  QvDbObjectImpl();
  QvDbObjectImpl(const QvDbObjectImpl&) = delete;
  QvDbObjectImpl& operator=(const QvDbObjectImpl&) = delete;

  // Slot order of the hooks, kept:
  // 0 Releases the transient reactors (last first) and the persistent list.
  virtual ~QvDbObjectImpl();
  // 1 On sets the opened-for-change bit; off clears it and the extended-data-modified bit.
  virtual void setUndoRecorded(bool on);
  // 2 True when the object has extended data to keep for a file of version.
  virtual bool keepsXDataFor(int version) const;
  // 3 The proxy's data (the proxy library's QvProxyStuff); null in the base.
  virtual QvProxyClassLink* proxyStuff() const { return nullptr; }
  // 4 The object's owned-entity list; null in the base.
  virtual QvOwnedEntities* entityContainer() const { return nullptr; }
  // 5 Whether erasing with no undo may take the object out of its database at once.
  virtual bool mayDeleteOnErase() const { return true; }
  // 6 Asked by the DWG and the DXF writer before each record; nothing in the base.
  virtual void prepareForFiler(QvDbFiler* /*filer*/) {}
  // 7 The class the object is saved as; the argument in the base.
  virtual QvRxClass* classToSaveAs(QvRxClass* cls) const { return cls; }
  // 8, 9 Audit of the object and of its extended data.
  virtual void audit(QvDbObject* object, QvAuditInfo* info);
  virtual void auditXData(QvDbObject* object, QvAuditInfo* info);
  // 10 A DXF group the common part does not know; 0 (not taken) in the base.
  virtual QvResultCode readUnknownDxfGroup(QvDbObject*, QvDbDxfFiler*, int /*groupCode*/) {
    return 0;
  }
  // 11 The before-save step, once per object and save (fileKind 0 a DWG file). The base marks
  // the stub visited (later calls in the save do nothing until the mark is cleared) and asks
  // the object for a substitute; one offered stops with code 3 (the identity hand-over is not
  // built).
  virtual void prepareForSave(QvDbObject* object, int fileKind, int version);
  // Whether the object was prepared in the current save (its stub carries the visited mark).
  bool preparedForSave() const;
  // Prepares the object of id for the save in turn, after the objects handed on before it
  // (a walk like qvWalkInTurn's, each object taken in once): owners hand on what they hold
  // (extension dictionaries, dictionary entries) through this, never by calling prepareForSave
  // themselves. Ids erased, already prepared or not opening are passed over.
  static void prepareForSaveInTurn(QvDbObjectId id, int fileKind, int version);
  // 12 The one after-load/version step: loaders call it after each object, save preparation
  // after prepareForSave. (Not the database's own after-load step.)
  virtual void convertForVersion(QvDbObject* object, int context, int version);
  // Whether the object's database is being written to a file now (an after-load step then has
  // nothing to restore); false without a database.
  bool isBeingSaved() const;
  // 13 Nothing in the base.
  virtual void auxiliaryHook() {}
  // 14 A member of this owner was modified and closed; nothing in the base.
  virtual void memberModified(QvDbObject* /*object*/, const QvDbObject* /*member*/) {}
  // 15 The annotation context data; null in the base (entities keep theirs).
  virtual QvDbContextDataManager* contextDataManager() const { return nullptr; }
  // 16 Nothing in the base.
  virtual void threeArgumentHook(QvDbObject*, int, int) {}
  // 17 The graphics bytes an entity keeps from its file record (written back with it); null
  // for objects that keep none.
  virtual QvArray<std::uint8_t>* graphicsBytes() { return nullptr; }
  // The object's own values taken from contextData, data of one of its contexts (an annotation
  // scale's, for instance); flag is passed along. Nothing in the base.
  virtual void takeContextData(QvDbObject* /*object*/, const QvDbObject* /*contextData*/, int /*flag*/) {}

  // Extended data (see QvDbObject::xData); handle items as hexadecimal text when asked.
  QvResBufPtr xdataToResBuf(const QvString& appName, bool handlesAsText) const;
  // Whether appName has extended data: what xdataToResBuf's chain being there says, told in
  // place (damaged items raise as the chain does). QvDbObject::hasXData checks access first.
  bool hasXData(const QvString& appName) const;
  // Walks the items of appName in place as QvDbXDataBlock::visitItems walks them (visit gets
  // null at each record's start, then each item; false ends the walk). False when an item
  // walked is damaged (the walk ends there); true, nothing visited, without extended data.
  template <class Visit>
  bool visitXDataInPlace(const QvString& appName, Visit&& visit) const {
    if (!xdata_) return true;
    try {
      xdata_->visitItems(appName, std::forward<Visit>(visit));
    } catch (const QvError&) {
      return false;
    }
    return true;
  }
  // The items of appName looked through in place for a text item (1000) that is one of texts,
  // exactly, as QvDbXDataBlock::searchTexts looks. Damaged items answer as a record holding
  // one: a walk over their result buffers then meets the damage as it always did.
  QvXDataTextSearch searchXDataTexts(const QvString& appName, std::initializer_list<const char16_t*> texts) const;
  // The extended data as stored, for looks in place (null without extended data).
  const QvDbXDataBlock* xdataBlock() const { return xdata_.get(); }
  // Replaces the data of the applications chain names (see QvDbObject::setXData); an
  // application's items reaching sizeLimit bytes are dropped with a warning. Marks the
  // extended data changed and the object changed.
  void setXDataFromResBuf(const QvResBuf* chain, bool handlesAsText, std::uint32_t sizeLimit);

  // Extended data in records. DWG: per application its length, the application as a hard
  // pointer and its item bytes, ended by a length 0; writing converts the block to the
  // version's item form first. DXF: a 1001 group naming each application, then its items.
  void writeDwgXData(QvDbObject* object, QvDbDwgFiler* filer);
  // The extended data converted to the item form DWG records of filer's version hold (what
  // writing the object into filer does to it).
  void convertXDataFor(const QvDbDwgFiler& filer);
  void readDwgXData(QvDbObject* object, QvDbDwgFiler* filer);
  void writeDxfXData(QvDbObject* object, QvDbDxfFiler* filer) const;
  // Reads the 1001 groups ending a DXF record; clearFirst empties the block first.
  void readDxfXData(QvDbObject* object, QvDbDxfFiler* filer, bool clearFirst);
  // Drops the extended data.
  void clearXData();
  // Takes the extended data's one record of application appName out, as setXDataFromResBuf
  // does with a chain naming the application alone (object asked for write access first), when
  // holds answers true for the record's items, read where they are stored from the first.
  // False, with nothing changed, when no record or more than one names the application, a
  // record does not read, or holds answers false or meets an item that does not read.
  bool dropSoleXDataRecordIf(QvDbObject* object, const QvString& appName, bool (*holds)(QvXDataIterator& items));

  // Open mode -1 closes (keeps 0x8007, depths -1, nesting 0); 0 adds read, 1 read and write,
  // 2 read, write and notify; any other mode is code 5.
  void setOpenMode(int mode) {
    switch (mode) {
      case kQvDbForRead: setState(kQvOpenForRead); break;
      case kQvDbForWrite: setState(kQvOpenForRead | kQvOpenForWrite); break;
      case kQvDbForNotify: setState(kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify); break;
      case -1:
        openState_ = std::uint16_t(openState_ & kQvOpenKeptOnClose);
        fullRecordDepth_ = -1;
        transactionMarkDepth_ = -1;
        nestingCount_ = 0;
        break;
      default: invalidOpenMode();
    }
  }
  // 1 when open for write (so also for notify), else 0 when open for read, else -1.
  int openMode() const {
    if (hasState(kQvOpenForWrite)) return kQvDbForWrite;
    if (hasState(kQvOpenForRead)) return kQvDbForRead;
    if (hasState(kQvOpenForNotify)) return kQvDbForNotify;
    return -1;
  }
  // Whether the object is open in some mode (openMode() is not -1), told by one test.
  bool isOpen() const { return hasState(kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify); }

  // The owner id kept in the stub; the null id without a stub.
  QvDbObjectId ownerIdOfStub() const;
  // Code 138 without a stub.
  void setOwnerIdOfStub(QvDbObjectId owner);
  // An object without a database takes database as its own (ids stored in it belong there);
  // nothing changes for an object that has one.
  void adoptDatabase(QvDbDatabase* database) {
    if (database_ == nullptr) database_ = database;
  }
  // Sets or clears the stub's erased bit.
  void setErasedBit(bool erased);

  bool hasState(std::uint16_t bits) const { return (openState_ & bits) != 0; }
  void setState(std::uint16_t bits) { openState_ = std::uint16_t(openState_ | bits); }
  void clearState(std::uint16_t bits) { openState_ = std::uint16_t(openState_ & ~bits); }
  std::uint16_t openState() const { return openState_; }
  // The object's stub (null while not resident) and its database.
  QvDbStub* stub() const { return id_.stub(); }
  QvDbObjectId objectId() const { return id_; }
  QvDbDatabase* database() const { return database_; }
  std::int32_t referenceCount() const { return refCount_; }
  // Whether the record is as the close that leaves the stub's reference alone leaves it: held
  // by that reference alone, closed with only the bits a close keeps, undo depths -1 and no
  // nesting (an open and that close again then change none of it).
  bool isClosedAlone() const {
    return refCount_ == 1 && (openState_ & ~kQvOpenKeptOnClose) == 0 && fullRecordDepth_ == -1 &&
           transactionMarkDepth_ == -1 && nestingCount_ == 0;
  }
  std::int32_t nestingCount() const { return nestingCount_; }
  // The end or abort of a transaction: the undo depths drop to below when they are above.
  void lowerUndoDepths(std::int32_t below) {
    if (fullRecordDepth_ > below) fullRecordDepth_ = below;
    if (transactionMarkDepth_ > below) transactionMarkDepth_ = below;
  }
  // The reactor lists (copy-on-write arrays: a copy costs one count on the shared buffer).
  QvArray<QvDbObjectId>& persistentReactors() { return persistentReactors_; }
  QvArray<QvDbObjectReactorPtr>& transientReactors() { return transientReactors_; }

 private:
  friend class QvDbDatabase;
  friend class QvDbDatabaseImpl;
  friend class QvDbObject;
  friend class QvDbStub;
  friend class QvDbObjectId;
  friend class QvDbXDataAudit;

  // Code 5, for setOpenMode of a mode it does not know.
  [[noreturn]] static void invalidOpenMode();
  void storeXData(const QvResBuf* chain, bool handlesAsText, std::uint32_t sizeLimit);
  // The records of a block that has some, kept out of readDwgXData and writeDwgXData so that
  // an object without extended data runs only their test.
  [[gnu::noinline]] void writeDwgXDataRecords(QvDbObject* object, QvDbDwgFiler* filer);
  [[gnu::noinline]] void readDwgXDataRecords(QvDbObject* object, QvDbDwgFiler* filer, std::uint16_t size);
  void noteXDataLayers(QvDbDwgFiler* filer, const QvDbXDataAppEntry& entry);
  QvDbXDataAppEntry applicationOfHandle(QvDbObject* object, QvDbHandle handle,
                                        QvAuditInfo* audit);
  // The host services of the object's database; null outside a database or without them.
  QvDbHostAppServices* appServices() const;
  // The code's warning naming the object, to the host services of its database.
  void warnAboutObject(QvResultCode code) const;
  void reportXDataSize(QvDbObject* object, QvAuditInfo* audit, std::uint32_t size);
  void reportInvalidGroupCode(QvDbObject* object, QvAuditInfo* audit, int code);
  // An application registered while reading: found and fixed, or a warning without audit.
  void reportRegisteredApp(QvDbObject* object, QvAuditInfo* audit, const QvString& name);
  void reportXDataFinding(QvDbObject* object, QvAuditInfo* audit, const QvString& value,
                          const QvString& validation, const QvString& fix);

  // What every open, access check and close reads or writes comes first, next to the public
  // object's header (the record follows it in the object's block): the count, the open state,
  // the undo depths and nesting a close resets, then the stub, the database and the transient
  // reactors a close looks at.
  std::int32_t refCount_ = 1;
  std::uint16_t openState_ = kQvOpenNewObject;
  std::int32_t fullRecordDepth_ = 0;
  std::int32_t transactionMarkDepth_ = 0;
  std::int32_t nestingCount_ = 0;
  // The undo step (the database's count of undo marks) of the object's last full record: an
  // object held open across marks is recorded again in each step.
  std::uint32_t fullRecordStep_ = 0;
  QvDbObjectId id_;
  QvDbDatabase* database_ = nullptr;
  QvArray<QvDbObjectReactorPtr> transientReactors_;
  // Null until the object first gets extended data. Declared before the persistent reactors,
  // so that a record going frees that list's buffer before the extended data.
  std::unique_ptr<QvDbXDataBlock> xdata_;
  QvArray<QvDbObjectId> persistentReactors_;
  QvDbObjectId extensionDictionary_;
  QvGsNode* graphicsCache_ = nullptr;
};
