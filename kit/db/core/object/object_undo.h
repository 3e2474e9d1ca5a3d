// Undo records of the object base written from outside its own members.
#pragma once

class QvDbObject;

// Write access to object for a change that a whole record of it made earlier in this step
// cannot take back (another object takes its id): a record of its own is opened, so that the
// operation records written next follow it.
void qvRequireOwnUndoRecord(QvDbObject& object);

// The record that makes object again under its id when its hand-over is undone; nothing when
// no record is due (called right after the hand-over's write access).
void qvRecordHandOverUndo(const QvDbObject& object);
