// The binary filing contract: one read and one write per value kind, read back in the order
// written. DWG files of every version and every in-memory copy of an object (undo, copies,
// clones, reference collection) go through it. Also the compact thickness, normal and
// extrusion forms every class with those fields uses.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/scale3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

// A reference as a record's handle stream holds it: the handle, the id it leads to in the
// filer's database (null for a handle the database does not have) and its kind
// (QvDbReferenceType).
struct QvDbFiledReference {
  QvDbHandle handle = 0;
  QvDbObjectId id;
  int kind = 0;
};

class QvDbAuditDwgFiler;

class QvDbDwgFiler : public QvDbFiler {
  QV_RX_DECLARE_MEMBERS(QvDbDwgFiler)

  const QvDbDwgFiler* dwgFiler() const final { return this; }
  // This filer as an audit's filer (the answer of a cast, without its cost); null for any other.
  virtual const QvDbAuditDwgFiler* auditFiler() const { return nullptr; }

  // Origins as QvSeekOrigin: 0 the start, 1 the position, 2 the end.
  virtual void seek(std::int64_t offset, int origin) = 0;
  virtual std::uint64_t tell() const = 0;
  // What qvDwgUnitsLeft answers: found by a seek to the end and back, or by a filer that knows
  // its end without seeking.
  virtual std::uint64_t unitsLeft();

  virtual bool readBoolean() = 0;
  virtual QvString readString() = 0;
  virtual void readBytes(void* buffer, std::uint32_t count) = 0;
  virtual std::int8_t readInt8() = 0;
  virtual std::uint8_t readUInt8() = 0;
  virtual std::int16_t readInt16() = 0;
  virtual std::int32_t readInt32() = 0;
  virtual std::int64_t readInt64() = 0;
  // Four raw bytes, least significant first, whatever readInt32 does; by readBytes.
  virtual std::int32_t readRawInt32();
  virtual double readDouble() = 0;
  virtual QvDbHandle readHandle() = 0;
  virtual QvDbObjectId readSoftOwner() = 0;
  virtual QvDbObjectId readHardOwner() = 0;
  virtual QvDbObjectId readHardPointer() = 0;
  virtual QvDbObjectId readSoftPointer() = 0;
  virtual QvGePoint2d readPoint2d() = 0;
  virtual QvGePoint3d readPoint3d() = 0;
  virtual QvGeVector2d readVector2d() = 0;
  virtual QvGeVector3d readVector3d() = 0;
  virtual QvGeScale3d readScale3d() = 0;

  virtual void writeBoolean(bool value) = 0;
  virtual void writeString(const QvString& value) = 0;
  virtual void writeBytes(const void* data, std::uint32_t count) = 0;
  virtual void writeInt8(std::int8_t value) = 0;
  virtual void writeUInt8(std::uint8_t value) = 0;
  virtual void writeInt16(std::int16_t value) = 0;
  virtual void writeInt32(std::int32_t value) = 0;
  virtual void writeInt64(std::int64_t value) = 0;
  // Four raw bytes, least significant first; by writeBytes.
  virtual void writeRawInt32(std::int32_t value);
  virtual void writeDouble(double value) = 0;
  virtual void writeHandle(QvDbHandle value) = 0;
  virtual void writeSoftOwner(QvDbObjectId id) = 0;
  virtual void writeHardOwner(QvDbObjectId id) = 0;
  virtual void writeSoftPointer(QvDbObjectId id) = 0;
  virtual void writeHardPointer(QvDbObjectId id) = 0;
  virtual void writePoint2d(const QvGePoint2d& value) = 0;
  virtual void writePoint3d(const QvGePoint3d& value) = 0;
  virtual void writeVector2d(const QvGeVector2d& value) = 0;
  virtual void writeVector3d(const QvGeVector3d& value) = 0;
  virtual void writeScale3d(const QvGeScale3d& value) = 0;

  // A line's two ends: the compact form of DWG streams (both z 0.0 behind one bit, the end
  // coded against the start) where compactLinePoints answers true, else two points.
  virtual bool compactLinePoints() const { return false; }
  virtual void readLinePoints(QvGePoint3d& start, QvGePoint3d& end);
  virtual void writeLinePoints(const QvGePoint3d& start, const QvGePoint3d& end);
  // Reals coded against a default and raw reals: the forms of DWG streams, where
  // codesAgainstDefaults answers true; elsewhere plain reals.
  virtual bool codesAgainstDefaults() const { return false; }
  virtual double readDoubleWithDefault(double defaultValue);
  virtual void writeDoubleWithDefault(double value, double defaultValue);
  virtual double readRawDouble();
  virtual void writeRawDouble(double value);
  // Whether objects should file what their references lead to (true here).
  virtual bool followsReferences() const;
  // Appends an owned reference (type 2 or 3) to the controller's list once per object: nothing
  // without a controller, for a pointer, for an erased id or for a stub noted already.
  virtual void noteReference(QvDbObjectId id, int referenceType);

  // Records kept whole as bits (proxy data); code 4 for filers that are no bit stream. The
  // bits from the position to the end of the record's data part (first bit highest in each
  // byte) into bytes, their count answered; and bitCount bits of bytes put at the position.
  virtual std::uint32_t takeDataBits(QvArray<std::uint8_t>& bytes);
  virtual void putDataBits(const QvArray<std::uint8_t>& bytes, std::uint32_t bitCount);
  // The references left in the record's handle stream, up to its last whole byte (relative
  // handle codes give soft pointers).
  virtual void readReferencesLeft(std::vector<QvDbFiledReference>& references);
};

// The units between the filer's position and its end (bits of a DWG stream, bytes of a copy
// filer; 0 for a filer that cannot seek): the most entries a count read from it can describe.
// The position is kept.
std::uint64_t qvDwgUnitsLeft(QvDbDwgFiler* filer);

// A count of object ids read from filer: 83 when negative or, for filers holding the references
// among the data, larger than the units left. A file record keeps its references in a handle
// stream past the data part, where each reference read uses up handle data instead (83 past its
// end), so a list read from a file grows as it is read.
std::int32_t qvDwgReadIdCount(QvDbDwgFiler* filer);

// Thickness: a real before version 22; from 22 a flag, set for 0.0 (within 1e-10 when
// written), a clear flag followed by the real.
double qvDwgReadThickness(QvDbDwgFiler* filer);
void qvDwgWriteThickness(QvDbDwgFiler* filer, double thickness);
// A normal: a vector whose x and y are both exactly 0 gets z 1.0 when z > 0, else -1.0.
QvGeVector3d qvDwgReadNormal(QvDbDwgFiler* filer);
void qvDwgWriteNormal(QvDbDwgFiler* filer, const QvGeVector3d& normal);
// An extrusion: from version 22 a flag, set for exactly (0, 0, 1), a clear flag followed by
// the normal; before 22 the normal alone.
QvGeVector3d qvDwgReadExtrusion(QvDbDwgFiler* filer);
void qvDwgWriteExtrusion(QvDbDwgFiler* filer, const QvGeVector3d& extrusion);
