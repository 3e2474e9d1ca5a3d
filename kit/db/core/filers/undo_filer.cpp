#include "kit/db/core/filers/undo_filer.h"

#include <exception>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QvDbUndoFilerPtr QvDbUndoFiler::newForDatabase(QvDbDatabase* database) {
  auto filer = QvDbUndoFilerPtr::adopt(new QvRxObjectImpl<QvDbUndoFiler>());
  filer->setDatabase(database);
  return filer;
}

void QvDbUndoFiler::cutBackTo(const Position& position) {
  seek(position.at, kQvSeekFromStart);
  memoryStream().truncate();
  lastRecord_ = position.lastRecord;
  pending_ = position.pending;
}

bool QvDbUndoFiler::dropsImageNow() const {
  const QvDbDatabase* owner = database();
  return dropsOuterImages_ && owner != nullptr && owner->transactionDepth() == 0;
}

void QvDbUndoFiler::dropImage(const QvDbObject& object) {
  pending_ = true;
  // The one change writing the image makes to the object: its extended data in this
  // version's item form.
  object.impl()->convertXDataFor(*this);
}

void QvDbUndoFiler::beginObjectRecord(const QvDbObject* object, bool full) {
  if (full && dropsImageNow()) {
    dropImage(*object);
    return;
  }
  const Position start = position();
  try {
    writeInt64(lastRecord_);
    lastRecord_ = start.at;
    writeSoftPointer(object->impl()->objectId());
    writeBoolean(full);
    pending_ = true;
    if (full) object->writeDwgRecord(this);
  } catch (...) {
    // A record cut short (memory ran out while the object wrote itself) would be replayed
    // half-read, failing the undo midway: it is taken out whole. The object has not changed
    // yet, so nothing of it is lost.
    cutBackTo(start);
    throw;
  }
}

void QvDbUndoFiler::writeClassTag(const QvRxClass* cls) {
  writeInt64(std::int64_t(reinterpret_cast<std::uintptr_t>(cls)));
}

const QvRxClass* QvDbUndoFiler::readClassTag() {
  return reinterpret_cast<const QvRxClass*>(std::uintptr_t(readInt64()));
}

void QvDbUndoFiler::dropOuterImages() {
  pages_.clear();
  dropsOuterImages_ = true;
}

void QvDbUndoFiler::startMark(std::int32_t mark) {
  if (mark == 0) {
    if (dropsOuterImages_)
      forgetStep();
    else if (pending_)
      savePage();
    redo_.release();
  }
  QvDbDatabase* owner = database();
  beginObjectRecord(owner, false);
  writeClassTag(QvDbDatabase::staticClass());
  writeInt16(0);
  writeInt32(mark);
  currentMark_ = mark;
  recording_ = true;
}

// The step so far becomes a page; the buffer starts again empty.
void QvDbUndoFiler::savePage() {
  QvMemoryStream& stream = memoryStream();
  Page page{std::vector<std::uint8_t>(std::size_t(stream.length())), lastRecord_};
  stream.rewind();
  if (!page.bytes.empty()) stream.getBytes(page.bytes.data(), std::uint32_t(page.bytes.size()));
  pages_.push_back(std::move(page));
  stream.rewind();
  stream.truncate();
  lastRecord_ = -1;
  pending_ = false;
}

void QvDbUndoFiler::forgetStep() {
  QvMemoryStream& stream = memoryStream();
  stream.rewind();
  stream.truncate();
  lastRecord_ = -1;
  pending_ = false;
  dropsOuterImages_ = false;
}

bool QvDbUndoFiler::loadLastPage() {
  if (pages_.empty()) return false;
  Page page = std::move(pages_.back());
  pages_.pop_back();
  QvMemoryStream& stream = memoryStream();
  stream.rewind();
  stream.truncate();
  if (!page.bytes.empty()) stream.putBytes(page.bytes.data(), std::uint32_t(page.bytes.size()));
  lastRecord_ = page.lastRecord;
  pending_ = true;
  return lastRecord_ >= 0;
}

void QvDbUndoFiler::noteReplayedMark(std::int32_t mark) {
  currentMark_ = mark;
  if (mark == 0) pending_ = false;
}

void QvDbUndoFiler::replayToMark(std::int32_t mark) {
  // A replay that fails before it needed an older page leaves the records where they were, so
  // that a later replay (after the caller took back what this one did) starts over.
  struct Kept {
    QvDbUndoFiler& filer;
    const std::int64_t lastRecord;
    const std::int32_t currentMark;
    const std::size_t pages;
    const bool pending;
    const int unwinding;
    ~Kept() {
      if (std::uncaught_exceptions() <= unwinding || filer.pages_.size() != pages) return;
      filer.lastRecord_ = lastRecord;
      filer.currentMark_ = currentMark;
      filer.pending_ = pending;
    }
  } kept{*this, lastRecord_, currentMark_, pages_.size(), pending_, std::uncaught_exceptions()};
  currentMark_ = -1;
  std::uint64_t recordEnd = length();
  do {
    if (lastRecord_ < 0) {
      if (!loadLastPage()) {
        pending_ = false;
        break;
      }
      recordEnd = length();
    }
    const auto start = std::uint64_t(lastRecord_);
    seek(lastRecord_, kQvSeekFromStart);
    lastRecord_ = readInt64();
    // A back link must point before its record: anything else ends the walk.
    if (lastRecord_ >= std::int64_t(start)) qvRaise(eQvUnexpectedEof);
    replayRecord(recordEnd);
    recordEnd = start;
  } while (currentMark_ != mark);
  seek(std::int64_t(recordEnd), kQvSeekFromStart);
  memoryStream().truncate();
}

// The rest of the record at the current position, after its back link.
void QvDbUndoFiler::replayRecord(std::uint64_t recordEnd) {
  const QvDbObjectId id = readSoftPointer();
  QvDbObjectPtr object;
  if (id.openObjectWithResult(object, kQvDbForWrite, true) != eQvOk) return;
  QvDbObjectImpl* part = object->impl();
  part->setState(kQvOpenForUndo);
  try {
    if (readBoolean())
      object->readDwgRecord(this);
    else if (tell() < recordEnd)
      object->replayUndoRecord(this, readClassTag());
  } catch (...) {
    part->clearState(kQvOpenForUndo);
    throw;
  }
  // The database stays open for write for its whole life: only its objects are closed. Inside
  // a transaction their close notices (the undo notice among them) wait for its outermost end.
  QvDbDatabase* owner = database();
  if (object.get() == static_cast<QvDbObject*>(owner)) {
    part->clearState(kQvOpenForUndo);
  } else if (owner != nullptr && owner->transactionDepth() > 0) {
    owner->queueCloseNotices(*object);
  } else {
    object->closeObject();
    part->clearState(kQvOpenForUndo);
  }
}

QvDbUndoFiler* QvDbUndoFiler::redoPartner(bool create) {
  if (!redo_ && create && hasUndoData()) redo_ = newForDatabase(database());
  return redo_.get();
}

void QvDbUndoFiler::setRedoPartner(QvDbUndoFiler* partner) { redo_ = QvDbUndoFilerPtr(partner); }
