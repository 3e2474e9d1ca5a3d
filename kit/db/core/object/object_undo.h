// Undo records of the object base written from outside its own members.
#pragma once

class QvDbObject;

// The record that makes object again under its id when its hand-over is undone; nothing when
// no record is due (called right after the hand-over's write access).
void qvRecordHandOverUndo(const QvDbObject& object);
