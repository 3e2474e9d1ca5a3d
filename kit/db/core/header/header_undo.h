// The database's undo entries of header variables: a setter records the value it replaces
// under the variable's undo code, and replay hands the value back to the same setter (which
// records the value it replaces in turn, for redo).
#pragma once

#include <cstdint>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/header/header_var_kinds.h"

class QvDbDatabase;

// The value of a header entry, in the form its kind takes in the undo stream.
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, double v) { f.writeDouble(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, std::uint8_t v) { f.writeUInt8(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, std::int8_t v) { f.writeInt8(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, std::int16_t v) { f.writeInt16(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, std::int32_t v) { f.writeInt32(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, const QvGePoint3d& v) { f.writePoint3d(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, const QvGePoint2d& v) { f.writePoint2d(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, const QvGeVector3d& v) { f.writeVector3d(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, QvDbObjectId v) { f.writeSoftPointer(v); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, const QvCmColor& v) { v.writeDwg(&f); }
inline void qvWriteHeaderUndoValue(QvDbDwgFiler& f, const QvString& v) { f.writeString(v); }
// The current annotation scale travels by name (empty for none).
void qvWriteHeaderUndoValue(QvDbDwgFiler& f, const QvSmartPtr<QvRxObject>& scale);
// The annotation scale of the name read, from the "ACDB_ANNOTATIONSCALES" collection of
// database; null for an empty name or one the collection no longer holds.
QvSmartPtr<QvRxObject> qvReadAnnotationScaleUndo(QvDbDatabase& database, QvDbDwgFiler& f);

template <class T>
T qvReadHeaderUndoValue(QvDbDwgFiler& f) {
  if constexpr (std::is_same_v<T, double>) return f.readDouble();
  else if constexpr (std::is_same_v<T, std::uint8_t>) return f.readUInt8();
  else if constexpr (std::is_same_v<T, std::int8_t>) return f.readInt8();
  else if constexpr (std::is_same_v<T, std::int16_t>) return f.readInt16();
  else if constexpr (std::is_same_v<T, std::int32_t>) return f.readInt32();
  else if constexpr (std::is_same_v<T, QvGePoint3d>) return f.readPoint3d();
  else if constexpr (std::is_same_v<T, QvGePoint2d>) return f.readPoint2d();
  else if constexpr (std::is_same_v<T, QvGeVector3d>) return f.readVector3d();
  else if constexpr (std::is_same_v<T, QvDbObjectId>) return f.readSoftPointer();
  else if constexpr (std::is_same_v<T, QvString>) return f.readString();
  else {
    static_assert(std::is_same_v<T, QvCmColor>);
    QvCmColor color;
    color.readDwg(&f);
    return color;
  }
}

// Applies the header entry of code (the value read from filer); false for a code no header
// variable or group has. The entries of the texts USERS1 to USERS5 and of BINDTYPE go straight into the
// database: no check, no notice, no new entry.
bool qvReplayHeaderUndo(QvDbDatabase& database, std::int16_t code, QvDbDwgFiler& filer);

// The undo opcodes of the header's groups: the dimension variables by group code, the UCS and
// paper-space UCS groups and the current dimension style.
constexpr std::int16_t kQvDimVarGroupUndoOpcode = 5;
constexpr std::int16_t kQvUcsGroupUndoOpcode = 6;
constexpr std::int16_t kQvPaperUcsGroupUndoOpcode = 7;
constexpr std::int16_t kQvDimStyleUndoOpcode = 8;

// Replays a dimension-variable group entry (pairs of a group code item and a value, ended by
// code 0) and records the values it replaced as the next entry.
void qvReplayDimVarGroupUndo(QvDbDatabase& database, QvDbDwgFiler& filer);

// The undo opcodes of the variables the database keeps beside its header record: USERSn is
// 250 + n, BINDTYPE 256.
constexpr std::int16_t kQvUserTextUndoOpcodeBase = 250;
constexpr std::int16_t kQvBindTypeUndoOpcode = 256;

// Write access of database, then, while undo records are taken, the entry of code (0: none)
// that gives the replaced value back.
void qvRequireHeaderWrite(QvDbDatabase& database, std::int16_t code, const QvString& replaced);
void qvRequireHeaderWrite(QvDbDatabase& database, std::int16_t code, std::int16_t replaced);
