// The external-reference state of a block record: the drawing attached once resolved, the
// failure bits of the last resolution, and the undo record that takes an attach or a detach
// back.
#include <utility>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/block_xref_mapping.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_undo.h"

namespace {

// Null until a resolver is assigned through the reference that qvXrefResolver returns, so a caller
// has to test it before the call.
QvXrefResolver xrefResolver = nullptr;

// The opcodes of the state record and of the mapping record (the class tag tells them from
// the base's records).
constexpr std::int16_t kXrefStateOpcode = 1;
// These values share one number space with the block-move records: replayUndoRecord offers each
// opcode to qvReplayBlockMove first, so a value that function accepts would never reach the
// branches for state and mapping.
constexpr std::int16_t kXrefMappingOpcode = 2;

using Impl = QvDbBlockTableRecordImpl;
// The bits a caller may read or set through the failure-flag methods. kUnloaded is not among them,
// so the state undo record adds it to the mask by itself.
constexpr std::uint32_t kFailureBits = Impl::kXrefLoadFailed | Impl::kXrefFileNotFound;

// The ids the database caches of its standard records and materials, cleared so that they
// are looked up again. Those of its standard dictionaries stay: they are entries of its own
// named-object dictionary, which a merge never redirects.
void forgetCachedIds(QvDbDatabaseImpl& database) {
// The included list expands this macro once per standard record, pasting Cache onto the getter's
// name; a record added to the list is cleared here with no further edit.
#define QV_STANDARD_RECORD(getter, table, name) database.getter##Cache = QvDbObjectId();
#include "kit/db/core/database/standard_records.def"
#undef QV_STANDARD_RECORD
  database.byLayerMaterialCache = QvDbObjectId();
  database.byBlockMaterialCache = QvDbObjectId();
  database.globalMaterialCache = QvDbObjectId();
}

void setResolvedMark(Impl& impl, bool on) {
  const std::uint8_t flags = impl.flags();
  impl.setFlags(std::uint8_t(on ? flags | QvDbSymbolTableRecordImpl::kXrefResolved
                                : flags & ~QvDbSymbolTableRecordImpl::kXrefResolved));
}

}  // namespace

QvXrefResolver& qvXrefResolver() { return xrefResolver; }

// The body runs before the members are destroyed, so mapping and database can still be used to
// take the marks off the stubs.
QvDbXrefAttachment::~QvDbXrefAttachment() { endRedirection(); }

// Marks the key stub of each pair that has a value. A pair A to X marks A, while a pair B to null
// leaves B unmarked because there is nothing to send it to.
void QvDbXrefAttachment::startRedirection() {
  if (!mapping) return;
  for (QvDbIdMapping::Iterator it = mapping->pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    if (!pair.value.isNull() && pair.key.stub() != nullptr) pair.key.stub()->setFlags(kQvStubRedirected);
  }
}

void QvDbXrefAttachment::endRedirection() {
  if (!mapping) return;
  // Clears every key's stub without looking at the value, so a pair whose value became null after
  // the marking is cleared too. Running it again on the same mapping does no harm, which the
  // destructor relies on after a replay has already ended the redirection.
  for (QvDbIdMapping::Iterator it = mapping->pairs(); !it.atEnd(); it.advance()) {
    if (QvDbStub* stub = it.currentPair().key.stub()) stub->clearFlags(kQvStubRedirected);
  }
  // A lookup made while the ids stood for the host's may have cached a host id: the ids the
  // drawing caches of its standard records and materials are looked up again.
  if (database) forgetCachedIds(*database->databaseImpl());
}

// An existing mapping without pairs still gives held true, which keeps it apart from no mapping at
// all. The two databases are not copied; qvMakeIdMapping takes them from its caller.
QvDbIdMappingCopy qvCopyIdMapping(const QvDbIdMapping* mapping) {
  QvDbIdMappingCopy copy;
  if (mapping == nullptr) return copy;
  copy.held = true;
  copy.context = mapping->cloneContext();
  copy.policy = mapping->duplicateRecordPolicy();
  copy.prefix = mapping->prefixRecordId();
  for (QvDbIdMapping::Iterator it = mapping->pairs(); !it.atEnd(); it.advance()) copy.pairs.push_back(it.currentPair());
  return copy;
}

QvDbIdMappingPtr qvMakeIdMapping(const QvDbIdMappingCopy& copy, QvDbDatabase* origin, QvDbDatabase* destination) {
  if (!copy.held) return QvDbIdMappingPtr();
  QvDbIdMappingPtr made = QvDbIdMapping::create();
  made->setOriginDatabase(origin);
  made->setDestinationDatabase(destination);
  made->setCloneContext(copy.context);
  made->setDuplicateRecordPolicy(copy.policy);
  made->setPrefixRecordId(copy.prefix);
  for (const QvDbIdMappingPair& pair : copy.pairs) made->assign(pair);
  return made;
}

// The order here must match qvReadIdMappingCopy value for value, since nothing in the stream names
// the fields. With none held the single boolean is the whole copy; a mapping of two pairs writes
// 13 values, five up to the count and four for each pair.
void qvWriteIdMappingCopy(QvDbDwgFiler& filer, const QvDbIdMappingCopy& copy) {
  filer.writeBoolean(copy.held);
  if (!copy.held) return;
  filer.writeInt32(copy.context);
  filer.writeInt32(copy.policy);
  filer.writeSoftPointer(copy.prefix);
  filer.writeInt32(std::int32_t(copy.pairs.size()));
  for (const QvDbIdMappingPair& pair : copy.pairs) {
    filer.writeSoftPointer(pair.key);
    filer.writeSoftPointer(pair.value);
    filer.writeBoolean(pair.cloned);
    filer.writeBoolean(pair.ownerTranslated);
  }
}

QvDbIdMappingCopy qvReadIdMappingCopy(QvDbDwgFiler& filer) {
  QvDbIdMappingCopy copy;
  copy.held = filer.readBoolean();
  if (!copy.held) return copy;
  copy.context = filer.readInt32();
  copy.policy = filer.readInt32();
  copy.prefix = filer.readSoftPointer();
  const std::int32_t count = filer.readInt32();
  for (std::int32_t at = 0; at < count; ++at) {
    QvDbIdMappingPair pair;
    pair.key = filer.readSoftPointer();
    pair.value = filer.readSoftPointer();
    pair.cloned = filer.readBoolean();
    pair.ownerTranslated = filer.readBoolean();
    copy.pairs.push_back(pair);
  }
  return copy;
}

void qvReplaceXrefMapping(QvDbXrefAttachment& attachment, const QvDbIdMappingCopy& copy, QvDbDatabase* host) {
  // The mapping kept now goes first: its pairs live in the stubs the new one marks.
  attachment.endRedirection();
  attachment.mapping.release();
  // When copy holds none this leaves mapping null and startRedirection returns at once, so
  // replaying a record of no mapping simply leaves the drawing without redirection.
  attachment.mapping = qvMakeIdMapping(copy, attachment.database.get(), host);
  attachment.startRedirection();
}

QvString QvDbBlockTableRecord::pathName() const {
  requireReadAccess();
  return blockImpl()->xrefPath;
}

// An equal path changes nothing, not even the failure bits. A new path clears kXrefFileNotFound,
// which spoke of the old file, and keeps kXrefLoadFailed. The path entry is updated only for a
// record that is in a database.
void QvDbBlockTableRecord::setPathName(const QvString& path) {
  requireWriteAccess();
  Impl& impl = *blockImpl();
  if (impl.xrefPath == path) return;
  impl.xrefPath = path;
  impl.blockFlags &= ~Impl::kXrefFileNotFound;
  if (database() != nullptr) impl.xrefPathEntry.update(path, database(), true);
}

std::vector<QvDbObjectId> QvDbBlockTableRecord::nestedXrefIds() const {
  requireReadAccess();
  return blockImpl()->nestedXrefIds;
}

void QvDbBlockTableRecord::addNestedXrefId(QvDbObjectId id) {
  requireWriteAccess();
  blockImpl()->nestedXrefIds.push_back(id);
}

void QvDbBlockTableRecord::clearNestedXrefIds() {
  requireWriteAccess();
  blockImpl()->nestedXrefIds.clear();
}

// Although const, this changes the path entry: erasing unregisters it from the database, and
// unerasing registers it again from the file name still in the entry. A record without a database
// or a file name skips both.
QvResultCode QvDbBlockTableRecord::checkErase(bool erasing) const {
  Impl& impl = *blockImpl();
  if (QvDbDatabase* db = database(); db != nullptr && !impl.xrefPathEntry.fileName.isEmpty()) {
    if (erasing)
      impl.xrefPathEntry.unregister(db);
    else
      impl.xrefPathEntry.update(impl.xrefPathEntry.fileName, db, true);
  }
  return QvDbSymbolTableRecord::checkErase(erasing);
}

void QvDbBlockTableRecord::onHandOver(QvDbObject* newObject) {
  blockImpl()->xrefPathEntry.unregister(database());
  QvDbSymbolTableRecord::onHandOver(newObject);
}

std::uint32_t QvDbBlockTableRecord::xrefFailureFlags() const {
  requireReadAccess();
  return blockImpl()->blockFlags & kFailureBits;
}

void QvDbBlockTableRecord::setXrefFailureFlags(std::uint32_t bits, bool on) {
  requireWriteAccess();
  // Bits outside the mask are dropped, so passing kUnloaded together with kXrefLoadFailed changes
  // only the latter.
  bits &= kFailureBits;
  std::uint32_t& flags = blockImpl()->blockFlags;
  flags = on ? (flags | bits) : (flags & ~bits);
}

bool QvDbBlockTableRecord::isResolved() const {
  requireReadAccess();
  // Only the current attachment counts; one parked by an undo leaves the record unresolved.
  return blockImpl()->xref != nullptr;
}

QvDbDatabase* QvDbBlockTableRecord::xrefDatabase() const {
  requireReadAccess();
  const auto& xref = blockImpl()->xref;
  return xref != nullptr ? xref->database.get() : nullptr;
}

QvDbIdMapping* QvDbBlockTableRecord::xrefMapping() const {
  requireReadAccess();
  const auto& xref = blockImpl()->xref;
  // Can be null on a resolved record too, since an attachment may be left without a mapping by
  // qvReplaceXrefMapping.
  return xref != nullptr ? xref->mapping.get() : nullptr;
}

QvRxObject* QvDbBlockTableRecord::heldObject() const { return xrefDatabase(); }

bool QvDbBlockTableRecord::flagBit1() const {
  requireReadAccess();
  return (blockImpl()->blockFlags & Impl::kUnloaded) != 0;
}

void QvDbBlockTableRecord::setFlagBit1(bool on) {
  requireWriteAccess(false, true);
  std::uint32_t& flags = blockImpl()->blockFlags;
  flags = on ? (flags | Impl::kUnloaded) : (flags & ~Impl::kUnloaded);
}

// Must run before the change, as it writes the present bits and whether an attachment is held. The
// attachment itself cannot go into the filer, so the replay works with the one kept in parkedXref.
void QvDbBlockTableRecord::recordXrefStateUndo() {
  qvRequireOwnUndoRecord(*this);
  QvDbUndoFiler* undo = operationUndoFiler();
  if (undo == nullptr) return;
  const Impl& impl = *blockImpl();
  undo->writeClassTag(QvDbBlockTableRecord::staticClass());
  undo->writeInt16(kXrefStateOpcode);
  undo->writeInt32(std::int32_t(impl.blockFlags & (kFailureBits | Impl::kUnloaded)));
  undo->writeBoolean(impl.xref != nullptr);
}

void qvRecordXrefMappingUndo(QvDbBlockTableRecord& record) {
  qvRequireOwnUndoRecord(record);
  QvDbUndoFiler* undo = record.operationUndoFiler();
  if (undo == nullptr) return;
  const auto& xref = record.blockImpl()->xref;
  undo->writeClassTag(QvDbBlockTableRecord::staticClass());
  undo->writeInt16(kXrefMappingOpcode);
  qvWriteIdMappingCopy(*undo, qvCopyIdMapping(xref != nullptr ? xref->mapping.get() : nullptr));
}

void QvDbBlockTableRecord::attachXref(std::shared_ptr<QvDbXrefAttachment> attachment) {
  requireWriteAccess();
  recordXrefStateUndo();
  Impl& impl = *blockImpl();
  // Read before the move below empties the parameter. A null attachment leaves origin as it was.
  if (attachment != nullptr && attachment->database) impl.origin = attachment->database->valueINSBASE();
  impl.xref = std::move(attachment);
  // Dropped so that a later replay cannot bring back an attachment from before this one.
  impl.parkedXref.reset();
  impl.blockFlags &= ~Impl::kXrefLoadFailed;
  setResolvedMark(impl, impl.xref != nullptr);
}

void QvDbBlockTableRecord::detachXref() {
  requireWriteAccess();
  recordXrefStateUndo();
  Impl& impl = *blockImpl();
  impl.xref.reset();
  impl.parkedXref.reset();
  impl.blockFlags &= ~Impl::kXrefLoadFailed;
  setResolvedMark(impl, false);
}

void QvDbBlockTableRecord::replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) {
  if (classTag != QvDbBlockTableRecord::staticClass()) {
    QvDbSymbolTableRecord::replayUndoRecord(filer, classTag);
    return;
  }
  const std::int16_t opcode = filer->readInt16();
  if (qvReplayBlockMove(*this, opcode, *filer)) return;
  if (opcode == kXrefMappingOpcode) {
    // Read in full before the redo's record is made, and that record is made before the
    // replacement, so it holds the mapping that is about to go.
    const QvDbIdMappingCopy copy = qvReadIdMappingCopy(*filer);
    qvRecordXrefMappingUndo(*this);  // the redo's record
    if (blockImpl()->xref != nullptr) qvReplaceXrefMapping(*blockImpl()->xref, copy, database());
    return;
  }
  if (opcode != kXrefStateOpcode) return;
  const auto flags = std::uint32_t(filer->readInt32());
  const bool attached = filer->readBoolean();
  recordXrefStateUndo();  // the redo's record
  Impl& impl = *blockImpl();
  // Replaces just the recorded bits: if kXrefLoadFailed was recorded and kXrefFileNotFound is set
  // now, the two swap, and every other block flag stays.
  impl.blockFlags = (impl.blockFlags & ~(kFailureBits | Impl::kUnloaded)) | flags;
  if (!attached && impl.xref != nullptr) {
    // Kept for a redo, its redirection ended while it is off.
    impl.xref->endRedirection();
    // Undoing an attach comes here: the record says false while an attachment is held. The redo's
    // record written above says true, so its replay takes the other branch and moves the parked
    // attachment back.
    impl.parkedXref = std::move(impl.xref);
  } else if (attached && impl.xref == nullptr && impl.parkedXref != nullptr) {
    impl.xref = std::move(impl.parkedXref);
    // The marks were cleared when the attachment was parked, so they have to be set again before
    // its ids stand for the host's.
    impl.xref->startRedirection();
  }
  setResolvedMark(impl, impl.xref != nullptr);
}
