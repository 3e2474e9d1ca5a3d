// The undo records of merging another drawing's records into a database for a block record
// (an external reference's drawing): what the database needs of block records and of the
// merge itself comes through hooks the database module installs, since both live above the
// database.
#pragma once

#include <cstdint>

class QvDbDatabase;
class QvDbDwgFiler;
class QvDbObject;

struct QvDbMergeHooks {
  // Merging and unmerging the records for a block record open for write (each records its own
  // undo record).
  void (*merge)(QvDbObject& blockRecord) = nullptr;
  void (*unmerge)(QvDbObject& blockRecord) = nullptr;
  // Whether the block record holds its drawing, its flag bit 1 and setting it (63 for an object
  // that is no block record).
  bool (*holdsObject)(const QvDbObject& blockRecord) = nullptr;
  bool (*flagBit1)(const QvDbObject& blockRecord) = nullptr;
  void (*setFlagBit1)(QvDbObject& blockRecord, bool on) = nullptr;
};

// The hooks in use; empty while the database module is not started (replaying a merge record
// then throws 254).
QvDbMergeHooks& qvDbMergeHooks();

constexpr std::int16_t kQvMergeUndoOpcode = 3;
constexpr std::int16_t kQvUnmergeUndoOpcode = 4;

// Replays a merge (3) or unmerge (4) record read from filer after its opcode. The block record
// is opened for write (the open's code; 63 for another object). A merge record of a record
// that held no drawing unmerges (recording 4) and sets the bit back; one that held its
// drawing only sets the bit back (recording 4 when it differs). An unmerge record merges again
// when the record held its drawing (recording 3), else sets the bit back (recording 3 when it
// differs).
void qvReplayMergeUndo(QvDbDatabase& database, std::int16_t opcode, QvDbDwgFiler& filer);
