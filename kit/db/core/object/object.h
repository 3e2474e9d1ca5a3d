// The base of every object that can live in a drawing database. The public object holds its
// implementation record (QvDbObjectImpl, owned); derived classes extend both halves, each
// public constructor handing its record to the base. The count is plain (one thread per
// database): the stub holds one reference, every open one more, and the release that leaves
// only the stub's reference closes the object. A new, non-resident object is open for read and
// write with the state word 0x2520 and dies at its last release.
//
// Access: operations that read state call requireReadAccess (code 61), those that change it
// requireWriteAccess (code 62), which sends the opened-for-change notices once per open.
// Close (the release to the stub's reference, or closeObject) sends the events collected in
// the state word to transient reactors, then persistent reactors, then database reactors.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/gi/drawable.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/wide_string.h"

class QvAuditInfo;
class QvGeTransform3d;
class QvDbDwgCopyFiler;
class QvDbDwgFiler;
class QvDbDxfFiler;
class QvDbFiler;
class QvDbIdMapping;
struct QvDbIdMappingPair;
class QvDbUndoFiler;

class QvDbObject : public QvGiDrawable {
  QV_RX_DECLARE_MEMBERS(QvDbObject)

  // Takes over impl (made by the derived class's constructor).
  explicit QvDbObject(QvDbObjectImpl* impl);
  QvDbObject(const QvDbObject&) = delete;
  QvDbObject& operator=(const QvDbObject&) = delete;
  // Deletes the implementation record unless a pair cleared the pointer (object_with_impl.h).
  ~QvDbObject() override;

  // Counting.
  void addReference() override;
  // Closes the object when only the stub's reference stays; deletes it at the last reference.
  // Errors of the close sequence end the close but never leave this call (it runs inside
  // destructors of owning pointers).
  void releaseReference() override;
  long referenceCount() const override;
  // Copies other, an object of the same class, through an in-memory copy filer: 20 for a
  // null source, 39 for another class, 40 for another database (the target unchanged then).
  // A target without a database takes the source's. The copy shares the source's pointer
  // references and owns nothing: its extension dictionary comes out null. The target's
  // transient reactors and (other than itself) its persistent reactors get the copy notice.
  void assignFrom(const QvRxObject* other) override;
  // The two steps of assignFrom's copy: the object's whole record written into a copy filer
  // bound to the object's database, and the object read from the start of such a filer (write
  // access required, as readDwgRecord's).
  void writeRecordForCopy(QvDbDwgCopyFiler* filer) const;
  void readRecordFromCopy(QvDbDwgCopyFiler* filer);

  // The drawable's slots.
  bool isResident() const override;
  QvDbStub* drawableId() const override;  // requires read access; the id's stub
  void setGraphicsCache(QvGsNode* node) override;  // requires read access
  QvGsNode* graphicsCache() const override;        // requires read access
  std::uint32_t setDrawTraits(QvGiDrawableTraits*) const override { return 0; }
  bool drawWorld(QvGiWorldDraw*) const override { return true; }
  void drawViewport(QvGiViewportDraw*) const override {}

  // Stores the owner id in the stub (code 138 without one); requires write access and keeps
  // the graphics-modified bit as it was.
  virtual void setOwnerId(QvDbObjectId owner);
  // A veto on opening in mode; 0 (allowed) in the base.
  virtual QvResultCode checkOpen(QvDbOpenMode mode) const;
  // Called by closeObject before the close notices; writes annotation context data back.
  virtual void onClose();
  // A veto on erasing or unerasing; 0 (allowed) in the base.
  virtual QvResultCode checkErase(bool erasing) const;
  // Told that newObject takes over this object's id, or that ids are exchanged; nothing here.
  virtual void onHandOver(QvDbObject* newObject);
  virtual void onSwapIdWith(QvDbObjectId otherId, bool swapExtensionData, bool swapExtDict);
  // Audits the object: with fixing it requires write access and leaves no undo-recorded
  // state when nothing was fixed.
  virtual void audit(QvAuditInfo* info);

  // Filing of the record's common part and of each class's fields. The DWG part differs by
  // filer kind: an undo filer gets the erase flags, owner, reactors and extension dictionary,
  // a copy filer no owner, a wblock-clone filer the owner as a hard pointer, a file filer only
  // the live reactors. Reading requires write access, writing read access.
  virtual QvResultCode readDxf(QvDbDxfFiler* filer);
  virtual QvResultCode writeDxf(QvDbDxfFiler* filer) const;
  virtual QvResultCode readDwgFields(QvDbDwgFiler* filer);
  virtual QvResultCode writeDwgFields(QvDbDwgFiler* filer) const;
  virtual QvResultCode readDxfFields(QvDbDxfFiler* filer);
  virtual QvResultCode writeDxfFields(QvDbDxfFiler* filer) const;
  // The whole object through a DWG-interface filer: its fields, then its extended data
  // (the block, or for id, audit and translating filers a list of result buffers).
  void writeDwgRecord(QvDbDwgFiler* filer) const;
  void readDwgRecord(QvDbDwgFiler* filer);
  // The R12 DXF form: reading is not applicable (code 4), writing writes nothing.
  virtual QvResultCode readDxfR12Fields(QvDbDxfFiler* filer);
  virtual QvResultCode writeDxfR12Fields(QvDbDxfFiler* filer) const;
  // Policy for records of the same name meeting in a clone; 1 in the base.
  virtual int mergeStyle() const { return 1; }
  // Extended data as a result-buffer chain; requires read access (61). A name gives that
  // application's data (matched without letter case) under its stored name: a 1001 buffer
  // with the name, then one buffer per item. An empty name gives every application's data in
  // order. Null when there is none.
  virtual QvResBufPtr xData(const QvString& appName = QvString()) const;
  // Whether the base xData(appName) gives a chain (appName not empty), found in place without
  // one. Requires read access (61); damaged data is read as xData reads it and raises the same.
  bool hasXData(const QvString& appName) const;
  // Replaces the data of each application the chain names (a 1001 buffer and the items up to
  // the next one; a name without items removes the application's data) and leaves the other
  // applications. Requires write access (62); a null chain changes nothing, a chain that does
  // not start with a 1001 buffer is refused with 68 and changes nothing.
  virtual void setXData(const QvResBuf* chain);
  // Moves the extended data's world positions, displacements, directions, distances and
  // scale factors with matrix. Requires read access (61), and write access (62) only when
  // such an item exists.
  void transformXData(const QvGeTransform3d& matrix);
  // Applies one operation record of the undo stream written with classTag: the base takes its
  // own class's records (erase, unerase, id exchange, transaction depths) and refuses other
  // tags with code 63; derived classes take their own tags and pass the rest on.
  virtual void replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag);
  // The undo filer an operation record goes into right after requireWriteAccess with partial
  // undo: null when no record is due (requires write access, 62).
  QvDbUndoFiler* operationUndoFiler() const;
  // Records the object's two transaction depths as they are (replayed by an abort).
  void recordTransactionDepths();

  // Persistent reactors (ids, filed with the object): adding and removing require write access
  // and keep the graphics-modified bit; duplicates are listed twice.
  virtual void addPersistentReactor(QvDbObjectId reactor);
  virtual void removePersistentReactor(QvDbObjectId reactor);
  // Sent to the owner at each modified close of member.
  virtual void memberModified(const QvDbObject* member);
  // The close notices of an object open for write (see the class comment).
  virtual void sendCloseNotifications();
  // Puts this clone into owner, its new owner; pair is the clone's (key the source object).
  // The owner may keep another object instead: pair.value then names that object. The base
  // takes dictionaries only (187 for any other owner): the clone goes in under the source's
  // key (the mapping's prefix record name and "|" in front); a key the owner holds already
  // maps the source to that entry, and under duplicate-record policy 2 the clone takes the
  // entry's id, else the clone is left owned by the database.
  virtual void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping);

  // Notices to a persistent reactor about an object it watches; nothing in the base.
  virtual void copyNotice(const QvDbObject* source, const QvDbObject* copy);
  virtual void eraseNotice(const QvDbObject* object, bool erasing);
  virtual void auxiliaryNotice(const QvDbObject* object);
  virtual void openForChangeNotice(const QvDbObject* object);
  virtual void modifyNotice(const QvDbObject* object);
  virtual void auxiliaryPairNotice(const QvDbObject* first, const QvDbObject* second);
  virtual void undoNotice(const QvDbObject* object);
  virtual void xdataNotice(const QvDbObject* object);
  virtual void unaddNotice(const QvDbObject* object);
  virtual void readdNotice(const QvDbObject* object);
  virtual void closeNotice(QvDbObjectId id);
  virtual void geometryNotice(const QvDbObject* object);

  // The file version to write the object with: the filer's, or the drawing version of the
  // object's class when the object keeps it (open-state bit 0x4) and the filer's is lower.
  virtual int saveVersionFor(const QvDbFiler* filer, int* maintenanceVersion) const;
  // A replacement object for an older format; none in the base.
  virtual void substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId& replacementId,
                                 int version) const;
  virtual QvGiDrawable* drawablePart() const { return nullptr; }
  // Fields attached to the object, kept in the "ACAD_FIELD" dictionary of its extension
  // dictionary under property names (any letter case). setField makes the field resident,
  // attaches it (the dictionaries made when missing) and lists it in the drawing's field list:
  // the field's id. removeField takes it off (the field dictionary goes with its last field)
  // and out of the list. Write access; 254 while the fields are not there.
  virtual QvDbObjectId setField(const QvString& name, QvDbObject* field);
  // The id of the field removed; null when name has none.
  virtual QvDbObjectId removeFieldByName(const QvString& name);
  virtual QvResultCode removeField(QvDbObjectId fieldId);
  // Read access. The field dictionary's id (null without one; 63 when the extension
  // dictionary is no dictionary), the dictionary opened in mode, whether there is one; the
  // field under name and the field opened in mode (null when absent).
  QvDbObjectId fieldDictionaryId() const;
  QvDbObjectPtr openFieldDictionary(QvDbOpenMode mode) const;
  bool hasFields() const;
  QvDbObjectId fieldId(const QvString& name) const;
  QvDbObjectPtr openField(const QvString& name, QvDbOpenMode mode) const;
  // The class the object is saved as: the implementation's answer (the argument in the base).
  virtual QvRxClass* classToSaveAs(QvRxClass* cls) const;
  virtual std::uint32_t auxiliaryClassQuery() const { return 3; }
  virtual void cloneDeep(QvDbObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping,
                         bool isPrimary) const;
  virtual void cloneForWblock(QvRxObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping,
                              bool isPrimary) const;

  // Identity and state; each requires read access (61).
  QvDbObjectId objectId() const;
  // The extension dictionary's id; the null id when there is none or it is erased.
  QvDbObjectId extensionDictionary() const;
  // Gives the object an extension dictionary unless it has a live one: an erased one is
  // revived empty under its id, else a new one is made through the dictionary class and added
  // to the object's database with the object as owner. Either way it owns its entries. Needs
  // write access (the graphics-modified bit is kept); 254 while the dictionary class or its
  // operations are missing, 122 outside a database.
  void createExtensionDictionary();
  // Erases an empty extension dictionary (its id stays stored) and answers true; false (and
  // nothing changes) when it has entries; true when there is none.
  bool releaseExtensionDictionary();
  // The xrecord of name in the extension dictionary (made or revived first), opened for write.
  // openOrCreateXrecord makes it when missing and gives an xrecord found mergeStyle (a new
  // one keeps its default); xrecordInExtensionDictionary makes it only with create, else
  // answers null. 63 when the entry is no xrecord; 254 while xrecords are not registered
  // (the object then unchanged).
  QvDbObjectPtr openOrCreateXrecord(const QvString& name, int mergeStyle);
  QvDbObjectPtr xrecordInExtensionDictionary(const QvString& name, bool create);
  // Hands this resident object's id, reactors and database to replacement, a new object that
  // has none (44 otherwise, nothing changed), with the extended data and the extension
  // dictionary when asked. This object ends non-resident and new, owning nothing; what it
  // owned and replacement keeps is owned by replacement.
  void transferIdentityTo(QvDbObject* replacement, bool moveXData, bool moveExtDict);
  // Swaps the ids (and handles) of this object and otherId's, both resident (44 otherwise),
  // each keeping its owner, the extended data and extension dictionaries swapped when asked.
  // What each owns is then owned by its new id. The same exchange again undoes it.
  void exchangeIdentityWith(QvDbObjectId otherId, bool swapXData, bool swapExtDict);
  QvDbDatabase* database() const;
  QvDbObjectId ownerId() const;
  QvDbHandle handleOf() const;
  bool isResidentId() const;
  bool isErasedState() const;
  // The erase state differs from the one the object was opened with.
  bool isEraseChanged() const;

  // Open-state bits, without access checks.
  bool isNewFlag1() const { return impl_->hasState(kQvOpenCloneUntranslated); }
  bool keepsOriginalVersion() const { return impl_->hasState(kQvOpenKeepsClassVersion); }
  bool isModifiedFlag3() const { return impl_->hasState(kQvOpenGraphicsModified); }
  bool isFlag5() const { return impl_->hasState(kQvOpenNew); }
  bool isOpenForNotify() const { return impl_->hasState(kQvOpenForNotify); }
  bool isReadEnabled() const { return impl_->hasState(kQvOpenForRead); }
  bool isUndoing() const { return impl_->hasState(kQvOpenForUndo); }
  bool isWriteEnabled() const { return impl_->hasState(kQvOpenForWrite); }
  bool isUndoRecorded() const { return impl_->hasState(kQvOpenChanged); }
  bool isNotifying() const { return impl_->hasState(kQvOpenNotifying); }
  // Requires read access; marks a clone awaiting translation.
  void setFlag1();
  void clearFlag7() { impl_->clearState(kQvOpenNotifying); }

  // Access checks: 61 unless open for read, 12 unless open for notify, 62 unless open for
  // write (then, for a resident object, the opened-for-change notices once per open).
  void requireReadAccess() const;
  void requireNotifyAccess() const;
  void requireWriteAccess(bool fullUndo = true, bool notify = true);
  // Adds write access to an object open for read.
  void upgradeToWrite();
  // Counts the nesting count up or down (never below 0); the implementation record.
  QvDbObjectImpl* adjustNestingCount(bool up);

  // Erases (erasing true) or unerases the object. 122 when it is not resident, a veto code,
  // else 0. With no undo filer and no transaction an erased object leaves its database: its id
  // becomes null and its stub permanently erased.
  QvResultCode erase(bool erasing = true);
  // Runs the close hook and, for an object open for write, the close notices.
  void closeObject();

  // Transient reactors (held with a reference; require read access).
  void addTransientReactor(QvDbObjectReactor* reactor);
  void removeTransientReactor(QvDbObjectReactor* reactor);
  bool hasPersistentReactor(QvDbObjectId reactor) const;
  QvArray<QvDbObjectId> persistentReactorIds() const;
  QvArray<QvDbObjectReactorPtr> transientReactors() const;
  // The opened-for-change notices (database reactors, then the object's reactors).
  void notifyOpenedForChange();
  // The deletion notice, to transient reactors only.
  void sendDeleteNotice();

  QvDbObjectImpl* impl() const { return impl_; }

 protected:
  // The common part of the DWG record; a file record may leave the owner out (an entity of a
  // space block names its owner by its mode).
  void writeDwgObjectPart(QvDbDwgFiler* filer, bool withOwner) const;
  void readDwgObjectPart(QvDbDwgFiler* filer, bool withOwner);
  // For QvObjectWithImpl, whose record lives in the same block: the destructor then leaves
  // the record to the pair.
  void forgetEmbeddedImpl() { impl_ = nullptr; }

 private:
  friend class QvDbDatabase;
  friend class QvDbStub;
  friend class QvDbObjectId;
  void leaveDatabaseOnErase();
  void sendUndoNotices(bool erased);
  void readOwner(QvDbDwgFiler* filer, int kind);
  void sendCopyNotices(const QvDbObject* source);
  void setOwnerIdIfResident(QvDbObjectId owner);
  void recordEraseUndo(bool erasing);
  void recordAddUndo();
  void replayHandleOfAdd(bool undone);
  void recordExchangeUndo(QvDbObjectId otherId, bool swapXData, bool swapExtDict);
  void beginOperationRecord(QvDbUndoFiler* undo, std::int16_t opcode) const;
  void noteTransactionChange(QvDbDatabase* database, std::int32_t depth);
  bool markWrittenToFile() const;
  void reviveExtensionDictionary(QvDbObjectPtr& dictionary);
  void makeExtensionDictionary(QvDbObjectPtr& dictionary);
  QvDbObjectPtr xrecordEntry(const QvString& name, bool create, int mergeStyle);
  void ownWhatFieldsOwn();

  QvDbObjectImpl* impl_;
};
