/*
 * Records the groups an object files as pairs of code and text, appended to one list in call
 * order. The typed writers funnel down: whole numbers go through integer(), angles, doubles,
 * points, vectors and scales through reals(), and texts, handles and binary data through their own
 * spellings, all ending in add(). Texts are spelled as they arrive, so the code page has to be set
 * before an object is filed. Groups pile up until clear() is called, so a filer used for several
 * objects needs that call between them.
 */
#include "kit/tools/dump_recording_filer.h"

#include <cstdlib>

#include "common/dump_text/dump_text.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/error.h"
#include "kit/rx/file_version.h"
#include "kit/rx/raise.h"
#include "kit/rx/text_escapes.h"
#include "kit/tools/dump_values.h"

namespace {

// Being noreturn, it lets the readers below that have a result type end without a return
// statement.
[[noreturn]] void notRead() { qvRaise(eQvNotApplicable); }

}  // namespace

// The maintenance release is optional for the caller; when asked for it is set to 0, so the
// variable never keeps an old value.
int QvDumpRecordingFilerBase::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
  return kQvDwgVersionR2000;
}

void QvDumpRecordingFilerBase::readString(QvString&) { notRead(); }
bool QvDumpRecordingFilerBase::readBool() { notRead(); }
std::int8_t QvDumpRecordingFilerBase::readInt8() { notRead(); }
std::int16_t QvDumpRecordingFilerBase::readInt16() { notRead(); }
std::int32_t QvDumpRecordingFilerBase::readInt32() { notRead(); }
std::int64_t QvDumpRecordingFilerBase::readInt64() { notRead(); }
std::uint8_t QvDumpRecordingFilerBase::readUInt8() { notRead(); }
std::uint16_t QvDumpRecordingFilerBase::readUInt16() { notRead(); }
std::uint32_t QvDumpRecordingFilerBase::readUInt32() { notRead(); }
std::uint64_t QvDumpRecordingFilerBase::readUInt64() { notRead(); }
QvDbHandle QvDumpRecordingFilerBase::readHandle() { notRead(); }
QvDbObjectId QvDumpRecordingFilerBase::readObjectId() { notRead(); }
double QvDumpRecordingFilerBase::readAngle() { notRead(); }
double QvDumpRecordingFilerBase::readDouble() { notRead(); }
QvGePoint2d QvDumpRecordingFilerBase::readPoint2d() { notRead(); }
QvGePoint3d QvDumpRecordingFilerBase::readPoint3d() { notRead(); }
QvGeVector2d QvDumpRecordingFilerBase::readVector2d() { notRead(); }
QvGeVector3d QvDumpRecordingFilerBase::readVector3d() { notRead(); }
QvGeScale3d QvDumpRecordingFilerBase::readScale3d() { notRead(); }
void QvDumpRecordingFilerBase::readBinaryChunk(QvBinaryData&) { notRead(); }

void QvDumpRecordingFilerBase::writeString(int code, const QvString& value) {
  // Extended data files its handles as hexadecimal texts: they print as handles.
  if (code == kQvXDataHandle) {
    // Parsed in base 16 and spelled by dumpHandle, as writeHandle does, so "1F" and "001f" both
    // become handle 31 and print alike. A text that does not start with a hexadecimal number
    // parses as 0.
    const QvAnsiString digits(value, codePage_);
    add(code, dumpHandle(std::strtoull(digits.c_str(), nullptr, 16)));
    return;
  }
  add(code, qvDumpNarrowText(value, codePage_));
}

// The header's inline writers widen each integer type and bool to 64 bits before coming here, so
// the spelling does not depend on the width filed: a true bool and a 16-bit 1 give the same text.
void QvDumpRecordingFilerBase::integer(int code, std::int64_t value) { add(code, dumpInteger(value)); }

void QvDumpRecordingFilerBase::writeHandle(int code, QvDbHandle value) { add(code, dumpHandle(value)); }

// All count values go into a single group under one code, so a 3D point leaves one entry, not
// three. The count must not exceed the length of the array passed.
void QvDumpRecordingFilerBase::reals(int code, const double* values, int count) {
  add(code, dumpReals(values, size_t(count)));
}

// The angle is recorded in radians as given, without conversion to degrees. The precision argument
// is ignored here and in the writers below, which leaves the number of digits to dumpReals alone.
void QvDumpRecordingFilerBase::writeAngle(int code, double radians, int) { reals(code, &radians, 1); }
void QvDumpRecordingFilerBase::writeDouble(int code, double value, int) { reals(code, &value, 1); }

void QvDumpRecordingFilerBase::writePoint2d(int code, const QvGePoint2d& value, int) {
  const double values[] = {value.x, value.y};
  reals(code, values, 2);
}

void QvDumpRecordingFilerBase::writePoint3d(int code, const QvGePoint3d& value, int) {
  const double values[] = {value.x, value.y, value.z};
  reals(code, values, 3);
}

void QvDumpRecordingFilerBase::writeVector2d(int code, const QvGeVector2d& value, int) {
  const double values[] = {value.x, value.y};
  reals(code, values, 2);
}

void QvDumpRecordingFilerBase::writeVector3d(int code, const QvGeVector3d& value, int) {
  const double values[] = {value.x, value.y, value.z};
  reals(code, values, 3);
}

void QvDumpRecordingFilerBase::writeScale3d(int code, const QvGeScale3d& value, int) {
  const double values[] = {value.sx, value.sy, value.sz};
  reals(code, values, 3);
}

void QvDumpRecordingFilerBase::writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) {
  add(code, qvHexOfBytes(data, length));
}
