// Undo records of the object base written from outside its own members.
#pragma once

class QvDbObject;
class QvDbUndoFiler;

// Starts the operation entry of a reference map in undo (after the record's header): the
// caller writes the pairs of ids, each the id to replace and its replacement, and a null id.
// Replay passes the object's references through the map and records the inverse map.
void qvBeginRefMapUndoRecord(QvDbUndoFiler* undo);

// Write access to object for a change that a whole record of it made earlier in this step
// cannot take back (another object takes its id): a record of its own is opened, so that the
// operation records written next follow it.
void qvRequireOwnUndoRecord(QvDbObject& object);

// The record that makes object again under its id when its hand-over is undone; nothing when
// no record is due (called right after the hand-over's write access).
void qvRecordHandOverUndo(const QvDbObject& object);
