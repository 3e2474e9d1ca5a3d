// The external-reference state of a block record: the drawing attached once resolved, the
// failure bits of the last resolution, and the undo record that takes an attach or a detach
// back.
#include <utility>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_undo.h"

namespace {

QvXrefResolver xrefResolver = nullptr;

// The opcode of the state record (the class tag tells it from the base's records).
constexpr std::int16_t kXrefStateOpcode = 1;

using Impl = QvDbBlockTableRecordImpl;
constexpr std::uint32_t kFailureBits = Impl::kXrefLoadFailed | Impl::kXrefFileNotFound;

void setResolvedMark(Impl& impl, bool on) {
  const std::uint8_t flags = impl.flags();
  impl.setFlags(std::uint8_t(on ? flags | QvDbSymbolTableRecordImpl::kXrefResolved
                                : flags & ~QvDbSymbolTableRecordImpl::kXrefResolved));
}

}  // namespace

QvXrefResolver& qvXrefResolver() { return xrefResolver; }

QvDbXrefAttachment::~QvDbXrefAttachment() { endRedirection(); }

void QvDbXrefAttachment::startRedirection() {
  if (!mapping) return;
  for (QvDbIdMapping::Iterator it = mapping->pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    if (!pair.value.isNull() && pair.key.stub() != nullptr) pair.key.stub()->setFlags(kQvStubRedirected);
  }
}

void QvDbXrefAttachment::endRedirection() {
  if (!mapping) return;
  for (QvDbIdMapping::Iterator it = mapping->pairs(); !it.atEnd(); it.advance()) {
    if (QvDbStub* stub = it.currentPair().key.stub()) stub->clearFlags(kQvStubRedirected);
  }
}

QvString QvDbBlockTableRecord::pathName() const {
  requireReadAccess();
  return blockImpl()->xrefPath;
}

void QvDbBlockTableRecord::setPathName(const QvString& path) {
  requireWriteAccess();
  blockImpl()->xrefPath = path;
}

std::uint32_t QvDbBlockTableRecord::xrefFailureFlags() const {
  requireReadAccess();
  return blockImpl()->blockFlags & kFailureBits;
}

void QvDbBlockTableRecord::setXrefFailureFlags(std::uint32_t bits, bool on) {
  requireWriteAccess();
  bits &= kFailureBits;
  std::uint32_t& flags = blockImpl()->blockFlags;
  flags = on ? (flags | bits) : (flags & ~bits);
}

bool QvDbBlockTableRecord::isResolved() const {
  requireReadAccess();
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
  return xref != nullptr ? xref->mapping.get() : nullptr;
}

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

void QvDbBlockTableRecord::attachXref(std::shared_ptr<QvDbXrefAttachment> attachment) {
  requireWriteAccess();
  recordXrefStateUndo();
  Impl& impl = *blockImpl();
  if (attachment != nullptr && attachment->database) impl.origin = attachment->database->valueINSBASE();
  impl.xref = std::move(attachment);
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
  if (filer->readInt16() != kXrefStateOpcode) return;
  const auto flags = std::uint32_t(filer->readInt32());
  const bool attached = filer->readBoolean();
  recordXrefStateUndo();  // the redo's record
  Impl& impl = *blockImpl();
  impl.blockFlags = (impl.blockFlags & ~(kFailureBits | Impl::kUnloaded)) | flags;
  if (!attached && impl.xref != nullptr) {
    // Kept for a redo, its redirection ended while it is off.
    impl.xref->endRedirection();
    impl.parkedXref = std::move(impl.xref);
  } else if (attached && impl.xref == nullptr && impl.parkedXref != nullptr) {
    impl.xref = std::move(impl.parkedXref);
    impl.xref->startRedirection();
  }
  setResolvedMark(impl, impl.xref != nullptr);
}
