// The undo stream of a database: the copy filer's paged buffer (filer kind 2) holding records
// of objects before they change, replayed newest first to take the changes back.
//
// A record: the start of the record before it (64-bit, -1 for the first of a page), the
// object's id, a flag, then either the object's whole state (flag 1) or, optionally, an
// operation entry (flag 0): the class tag whose replay applies it, a 16-bit opcode and its
// data. A mark record is an operation entry of the database (opcode 0) with the mark value:
// 0 ends an undo step, n > 0 starts transaction depth n. Replay inside a transaction leaves the
// close notices of the objects it changed to the database (QvDbDatabase::queueCloseNotices). A mark of 0 moves the records before
// it into a page of their own, so the buffer holds only the step in progress; replay loads
// the pages back as it goes. Everything lives in this process: ids and class tags are
// in-memory values.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/dwg_copy_filer.h"

class QvDbObject;
class QvRxClass;

class QvDbUndoFiler : public QvDbDwgCopyFiler {
 public:
  // A new, empty undo filer of database (held by a smart pointer).
  static QvSmartPtr<QvDbUndoFiler> newForDatabase(QvDbDatabase* database);

  int filerKind() const override { return kQvUndoFiler; }

  // Starts a record of object: the back link, the id and full; with full the object's whole
  // state follows. The caller writes an operation entry after a record that is not full.
  void beginObjectRecord(const QvDbObject* object, bool full);
  // Where the next record goes, with the filer's state there.
  struct Position {
    std::int64_t at = 0;
    std::int64_t lastRecord = -1;
    bool pending = false;
  };
  Position position() { return {std::int64_t(tell()), lastRecord_, pending_}; }
  // Takes out every record written since position, whole: a step that fails part way (memory
  // running out) leaves nothing of itself for a replay to meet. Only within the step that
  // position was taken in (no mark since).
  void cutBackTo(const Position& position);
  // A class tag of an operation entry, written and read as its in-memory value. A tag read
  // back is only compared, never followed.
  void writeClassTag(const QvRxClass* cls);
  const QvRxClass* readClassTag();
  // Writes a mark record (see the file comment) and makes mark the current one.
  void startMark(std::int32_t mark);
  // Replays the records newest first until the database replays the mark record of mark
  // (noteReplayedMark), or nothing is left. Objects that no longer open are passed over.
  void replayToMark(std::int32_t mark);
  // Told by the database when it replays a mark record; a mark of 0 ends the pending step.
  void noteReplayedMark(std::int32_t mark);

  // Until the next undo mark the images of objects recorded outside transactions are kept
  // nowhere: such an object writes nothing, but what writing its record would do to it
  // happens (its extended data takes this filer's item form). The records of transactions are
  // kept as before (an abort replays them). The steps before are forgotten, the step in
  // progress cannot be undone (the database refuses) and the next mark forgets it too. For a
  // step nothing will take back (a save of a database dropped once written).
  void dropOuterImages();
  bool dropsOuterImages() const { return dropsOuterImages_; }

  // Undo marks were started in this filer: changes outside transactions are recorded.
  bool isRecording() const { return recording_; }
  // Records are held (in the buffer or in saved pages).
  bool hasUndoData() const { return pending_ || !pages_.empty(); }
  // The last recording switch recorded: 0 none, 1 switched off, 2 switched on (two bits).
  std::uint8_t recordingState() const { return recordingState_; }
  void setRecordingState(std::uint8_t state) { recordingState_ = std::uint8_t(state & 0x3); }
  // Undo steps held: the saved pages and the step in progress.
  std::int32_t stepCount() const { return std::int32_t(pages_.size()) + (pending_ ? 1 : 0); }

  // The filer that records what a replay of this one changes; made with create (when this
  // filer holds data), dropped by the next undo mark.
  QvDbUndoFiler* redoPartner(bool create);
  void setRedoPartner(QvDbUndoFiler* partner);

 private:
  struct Page {
    std::vector<std::uint8_t> bytes;
    std::int64_t lastRecord;
  };
  void savePage();
  // The step so far goes, the buffer starting again empty; images are kept again.
  void forgetStep();
  bool loadLastPage();
  void replayRecord(std::uint64_t recordEnd);
  // Whether a full record of object begun now is dropped: outside transactions, once
  // dropOuterImages was said.
  bool dropsImageNow() const;
  // The record of object's whole state left unwritten, the object changed as writing it would.
  void dropImage(const QvDbObject& object);

  std::int64_t lastRecord_ = -1;
  std::int32_t currentMark_ = 0;
  bool pending_ = false;
  bool recording_ = false;
  std::uint8_t recordingState_ = 0;
  bool dropsOuterImages_ = false;
  std::vector<Page> pages_;
  QvSmartPtr<QvDbUndoFiler> redo_;
};

using QvDbUndoFilerPtr = QvSmartPtr<QvDbUndoFiler>;
