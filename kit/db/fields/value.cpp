#include "kit/db/fields/value.h"

#include "kit/db/core/ids/handle_text.h"
#include "kit/db/fields/value_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_text_chunks.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/real_format.h"

QV_RX_DEFINE_MEMBERS(QvValue, QvRxObject, QvValue::constructInstance)

QvRxObject* QvValue::constructInstance() { return QvRxObjectImpl<QvValue>::createObject().detach(); }

QvValuePtr qvNewValue() { return QvValue::newInstance(); }

namespace {

using Impl = QvValueImpl;
using Context = QvFieldContext<Impl>;

constexpr std::uint32_t kOldDateBytes = 8;
constexpr std::uint32_t kDateRecordBytes = 16;
constexpr std::uint32_t kPoint2dBytes = 16;
constexpr std::uint32_t kPoint3dBytes = 24;
const char16_t kEndMarker[] = u"ACVALUE_END";

bool withFlags(int version) { return version > kQvDwgVersionR2004; }
bool notSet(const Impl& impl) { return (impl.flags & kQvValueNotSet) != 0; }

// The variant kind holding a data type's payload; kEmpty for the data types that keep none.
std::uint32_t payloadKind(std::int32_t dataType) {
  switch (dataType) {
    case kQvValueUnknown:
    case kQvValueInt32: return QvVariant::kInt32;
    case kQvValueReal: return QvVariant::kDouble;
    case kQvValueText: return QvVariant::kString;
    case kQvValueDate: return QvVariant::kInt64;
    case kQvValuePoint2d: return QvFieldVariant::kPoint2d;
    case kQvValuePoint3d: return QvFieldVariant::kPoint3d;
    case kQvValueObjectId: return QvFieldVariant::kObjectId;
    case kQvValueUntyped: return QvFieldVariant::kBuffer;
    default: return QvVariant::kEmpty;
  }
}
bool payloadFits(const Impl& impl) {
  const std::uint32_t kind = payloadKind(impl.dataType);
  return kind == QvVariant::kEmpty || impl.varType() == kind;
}
void requirePayload(const Impl& impl) {
  if (!payloadFits(impl)) throw QvError_InvalidVariantType();
}

// The data type's empty payload: 0, 0.0, the empty text, 0 seconds, the origin, the null id or
// no bytes.
void emptyPayload(Impl& impl) {
  switch (impl.dataType) {
    case kQvValueUnknown:
    case kQvValueInt32: impl.setInt32(0); break;
    case kQvValueReal: impl.setDouble(0.0); break;
    case kQvValueText: impl.setString(QvString()); break;
    case kQvValueDate: impl.setInt64(0); break;
    case kQvValuePoint2d: impl.setPoint2d(QvGePoint2d()); break;
    case kQvValuePoint3d: impl.setPoint3d(QvGePoint3d()); break;
    case kQvValueObjectId: impl.setObjectId(QvDbObjectId()); break;
    case kQvValueUntyped: impl.setVarType(QvFieldVariant::kBuffer); break;
    default: break;
  }
}
// A payload the file did not give for its data type (a damaged record, or none stored) is the
// data type's empty one, so every value read writes and shows again.
void fitPayload(Impl& impl) {
  if (!payloadFits(impl)) emptyPayload(impl);
}

// The payload a data type starts from when a 2007 or later file says none was stored; a date
// none was stored for is no date, as the older files hold it.
void resetPayload(Impl& impl) {
  switch (impl.dataType) {
    case kQvValueInt32:
    case kQvValueReal:
    case kQvValueText:
    case kQvValuePoint3d: emptyPayload(impl); break;
    case kQvValueDate: impl.setInt64(kQvNoDate); break;
    default: fitPayload(impl); break;
  }
}

// Whether a layout writes the data type's payload: DXF whatever the flags say (none for 512),
// DWG before 2007 for every type with one (0 and 512 go out as the integer 0), DWG from 2007
// on unless none was stored.
bool writesPayload(const Impl& impl, bool dwg, int version) {
  if (impl.dataType == kQvValueUnknown) return false;
  if (dwg && withFlags(version)) return !notSet(impl);
  return impl.dataType != kQvValueUntyped;
}

// ---- little-endian bytes

void putLittle(std::vector<std::uint8_t>& out, std::uint64_t bits, int count) {
  for (int i = 0; i < count; ++i) out.push_back(std::uint8_t(bits >> (8 * i)));
}
std::uint64_t takeLittle(const std::vector<std::uint8_t>& in, std::size_t at, int count) {
  std::uint64_t bits = 0;
  for (int i = 0; i < count && at + std::size_t(i) < in.size(); ++i) bits |= std::uint64_t(in[at + std::size_t(i)]) << (8 * i);
  return bits;
}
void putDouble(std::vector<std::uint8_t>& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  putLittle(out, bits, 8);
}
// A coordinate of a point record: zero, subnormal, infinite and not-a-number read as 0.0.
double takeCoordinate(const std::vector<std::uint8_t>& in, std::size_t at) {
  const std::uint64_t bits = takeLittle(in, at, 8);
  const std::uint64_t exponent = (bits >> 52) & 0x7ff;
  if (exponent == 0 || exponent == 0x7ff) return 0.0;
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::vector<std::uint8_t> pointBytes(const Impl& impl) {
  std::vector<std::uint8_t> out;
  out.reserve(kPoint3dBytes);
  if (impl.dataType == kQvValuePoint2d) {
    putDouble(out, impl.getPoint2d().x);
    putDouble(out, impl.getPoint2d().y);
    return out;
  }
  for (double coordinate : {impl.getPoint3d().x, impl.getPoint3d().y, impl.getPoint3d().z}) putDouble(out, coordinate);
  return out;
}
// A record shorter than the bytes its reader takes is damage.
void requireBytes(const std::vector<std::uint8_t>& bytes, std::uint32_t count) {
  if (bytes.size() < count) qvRaise(eQvObjectImproperlyRead);
}

void pointFromBytes(Impl& impl, const std::vector<std::uint8_t>& bytes, bool withZ) {
  requireBytes(bytes, withZ ? kPoint3dBytes : kPoint2dBytes);
  if (withZ) impl.setPoint3d(QvGePoint3d(takeCoordinate(bytes, 0), takeCoordinate(bytes, 8), takeCoordinate(bytes, 16)));
  else impl.setPoint2d(QvGePoint2d(takeCoordinate(bytes, 0), takeCoordinate(bytes, 8)));
}

std::vector<std::uint8_t> secondsBytes(std::int64_t seconds) {
  std::vector<std::uint8_t> out;
  out.reserve(kOldDateBytes);
  putLittle(out, std::uint64_t(seconds), 8);
  return out;
}

// A date's bytes: 8 bytes of seconds before 2007, a date record from then on.
std::vector<std::uint8_t> dateBytes(const Impl& impl, int version) {
  return withFlags(version) ? qvDateRecordFromSeconds(impl.asInt64()) : secondsBytes(impl.asInt64());
}

std::vector<std::uint8_t> bufferBytes(const Impl& impl) {
  const QvArray<std::uint8_t>& buffer = impl.getBuffer();
  std::vector<std::uint8_t> out;
  out.reserve(buffer.length());
  for (std::uint32_t i = 0; i < buffer.length(); ++i) out.push_back(buffer[i]);
  return out;
}

// The seconds of a date's bytes: 8 bytes of seconds before 2007, a date record from then on.
std::int64_t secondsFromBytes(const std::vector<std::uint8_t>& bytes, int version) {
  if (withFlags(version)) return qvSecondsFromDateRecord(bytes);
  requireBytes(bytes, kOldDateBytes);
  return std::int64_t(takeLittle(bytes, 0, 8));
}

// ---- DWG

QvCodePageId drawingCodePage(const QvDbFiler* filer) {
  QvDbDatabase* database = filer->database();
  return database != nullptr ? QvCodePageId(database->valueDWGCODEPAGE()) : QvCodePageId(0);
}

void writeCounted(QvDbDwgFiler* filer, const std::vector<std::uint8_t>& bytes) {
  filer->writeInt32(std::int32_t(bytes.size()));
  if (!bytes.empty()) filer->writeBytes(bytes.data(), std::uint32_t(bytes.size()));
}
// A byte count; one below 0 or beyond what the filer holds is damage.
std::uint32_t readCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return std::uint32_t(count);
}
// A byte count and its bytes.
std::vector<std::uint8_t> readCounted(QvDbDwgFiler* filer) {
  const std::uint32_t count = readCount(filer);
  std::vector<std::uint8_t> bytes(count, 0);
  if (count != 0) filer->readBytes(bytes.data(), count);
  return bytes;
}

// Texts go out as a narrow text with its zero byte into files of 2004 and older, as UTF-16
// with a zero character everywhere else; a reader takes the form its writer chose.
bool narrowText(const QvDbDwgFiler* filer) {
  return filer->filerKind() == kQvFileFiler && !withFlags(filer->filingVersion());
}

// The units of a wide text and its zero unit go out through a piece of this many bytes on the
// stack, one piece after another.
constexpr std::size_t kWidePieceBytes = 256;

void writeWideText(QvDbDwgFiler* filer, const QvString& text) {
  const char16_t* units = text.c_str();
  const std::size_t length = std::size_t(text.length());
  filer->writeInt32(std::int32_t(2 * (length + 1)));
  std::array<std::uint8_t, kWidePieceBytes> piece;
  for (std::size_t done = 0; done <= length;) {
    const std::size_t step = std::min(length + 1 - done, piece.size() / 2);
    for (std::size_t i = 0; i < step; ++i) {
      const char16_t unit = done + i < length ? units[done + i] : u'\0';
      piece[2 * i] = std::uint8_t(unit);
      piece[2 * i + 1] = std::uint8_t(unit >> 8);
    }
    filer->writeBytes(piece.data(), std::uint32_t(2 * step));
    done += step;
  }
}

void writeText(QvDbDwgFiler* filer, const QvString& text) {
  if (!narrowText(filer)) {
    writeWideText(filer, text);
    return;
  }
  // The narrow form's zero byte goes out with it.
  const QvAnsiString narrow = text.narrowForm(drawingCodePage(filer));
  const auto count = std::uint32_t(narrow.length()) + 1;
  filer->writeInt32(std::int32_t(count));
  filer->writeBytes(narrow.c_str(), count);
}

// The text of counted bytes (their count checked by readCount), read into a
// buffer on the stack when they fit one.
constexpr std::uint32_t kStackTextBytes = 256;

QvString textOfBytes(const QvDbDwgFiler* filer, const std::uint8_t* bytes, std::size_t count) {
  if (narrowText(filer)) {
    if (count <= 1) return QvString();
    return QvString(reinterpret_cast<const char*>(bytes), int(count - 1), drawingCodePage(filer));
  }
  const std::size_t units = count / 2;
  if (units <= 1) return QvString();
  // The units but the final one (the terminator) and any 0, gathered before the string is made.
  std::u16string text;
  text.reserve(units - 1);
  for (std::size_t i = 0; i + 1 < units; ++i)
    if (const auto unit = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)); unit != 0) text.push_back(unit);
  return QvString(text.data(), int(text.size()));
}

QvString readText(QvDbDwgFiler* filer) {
  const std::uint32_t count = readCount(filer);
  // Both zeroed: a filer that stops short leaves no unset byte read.
  std::array<std::uint8_t, kStackTextBytes> stack{};
  std::vector<std::uint8_t> heap;
  if (count > kStackTextBytes) heap.resize(count, 0);
  std::uint8_t* const bytes = count > kStackTextBytes ? heap.data() : stack.data();
  if (count != 0) filer->readBytes(bytes, count);
  return textOfBytes(filer, bytes, count);
}

void writeDwgPayload(Impl& impl, QvDbDwgFiler* filer) {
  const int version = filer->filingVersion();
  if (withFlags(version) && notSet(impl)) return;
  switch (impl.dataType) {
    case kQvValueUnknown: filer->writeInt32(0); break;
    case kQvValueInt32: filer->writeInt32(impl.asInt32()); break;
    case kQvValueReal: filer->writeDouble(impl.getDouble()); break;
    case kQvValueText: writeText(filer, impl.getString()); break;
    case kQvValueDate: writeCounted(filer, dateBytes(impl, version)); break;
    case kQvValuePoint2d:
    case kQvValuePoint3d: writeCounted(filer, pointBytes(impl)); break;
    case kQvValueObjectId: filer->writeSoftPointer(impl.getObjectId()); break;
    case kQvValueUntyped:
      if (!withFlags(version)) filer->writeInt32(0);
      else writeCounted(filer, bufferBytes(impl));
      break;
    default: break;
  }
}

void readDwgPayload(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const int version = filer->filingVersion();
  if (withFlags(version) && notSet(impl)) {
    resetPayload(impl);
    return;
  }
  switch (impl.dataType) {
    case kQvValueUnknown:
    case kQvValueInt32: impl.setInt32(filer->readInt32()); break;
    case kQvValueReal: impl.setDouble(filer->readDouble()); break;
    case kQvValueUntyped:
      impl.dataType = kQvValueText;
      impl.setString(readText(filer));
      break;
    case kQvValueText: impl.setString(readText(filer)); break;
    case kQvValueDate: {
      const std::vector<std::uint8_t> bytes = readCounted(filer);
      impl.setInt64(bytes.empty() ? 0 : secondsFromBytes(bytes, version));
      break;
    }
    case kQvValuePoint2d: pointFromBytes(impl, readCounted(filer), false); break;
    case kQvValuePoint3d: pointFromBytes(impl, readCounted(filer), true); break;
    case kQvValueObjectId: impl.setObjectId(filer->readSoftPointer()); break;
    default: break;
  }
}

// ---- DXF

// 512 goes out as 0 into files that keep no flags.
std::int32_t writtenDataType(const Impl& impl, int version) {
  return impl.dataType == kQvValueUntyped && !withFlags(version) ? kQvValueUnknown : impl.dataType;
}

void writeDxfDataType(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, writtenDataType(context.impl, filer->dwgVersion()));
}
bool readDxfDataType(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  Impl& impl = context.impl;
  impl.dataType = filer->readInt32();
  if (withFlags(filer->dwgVersion()) && notSet(impl)) resetPayload(impl);
  return true;
}

void writeDxfInteger(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::int32_t type = writtenDataType(context.impl, filer->dwgVersion());
  if (type == kQvValueUnknown) filer->writeInt32(group, 0);
  if (type == kQvValueInt32) filer->writeInt32(group, context.impl.asInt32());
}
bool readDxfInteger(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setInt32(filer->readInt32());
  context.impl.payloadDone = true;
  return true;
}

void writeDxfReal(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.dataType == kQvValueReal) filer->writeDouble(group, context.impl.getDouble());
}
bool readDxfReal(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setDouble(filer->readDouble());
  context.impl.payloadDone = true;
  return true;
}

// A text of 250 characters or more goes out in pieces cut by the text iterator, which keeps
// codes and escapes whole: every piece but the last under the leading group, the last under
// the closing one.
void writeDxfLeadingPieces(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.dataType != kQvValueText) return;
  const std::vector<QvString> pieces = qvDxfTextChunks(context.impl.getString(), false);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) filer->writeString(group, pieces[i]);
}
// Each piece joins the text read so far, which becomes the payload.
void appendDxfPiece(Impl& impl, QvDbDxfFiler* filer) {
  impl.textRead.append(filer->readStringValue());
  impl.setString(impl.textRead);
}
bool readDxfLeadingPiece(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  appendDxfPiece(context.impl, filer);
  return true;
}
void writeDxfLastPiece(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.dataType != kQvValueText) return;
  filer->writeString(group, qvDxfTextChunks(context.impl.getString(), false).back());
}
bool readDxfLastPiece(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  appendDxfPiece(context.impl, filer);
  context.impl.dataType = kQvValueText;
  context.impl.payloadDone = true;
  return true;
}

void writeDxfByteCount(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.dataType == kQvValueDate)
    filer->writeInt32(group, std::int32_t(withFlags(filer->dwgVersion()) ? kDateRecordBytes : kOldDateBytes));
}
bool readDxfByteCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();  // the bytes that follow say their own length
  return true;
}
void writeDxfBytes(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.dataType != kQvValueDate) return;
  const std::vector<std::uint8_t> bytes = dateBytes(context.impl, filer->dwgVersion());
  filer->writeBinaryChunk(group, bytes.data(), std::uint32_t(bytes.size()));
}
bool readDxfBytes(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvBinaryData read;
  filer->readBinaryChunk(read);
  Impl& impl = context.impl;
  if (impl.dataType == kQvValueDate)
    impl.setInt64(secondsFromBytes(std::vector<std::uint8_t>(read.begin(), read.end()), filer->dwgVersion()));
  impl.payloadDone = true;
  return true;
}

void writeDxfPoint(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  if (impl.dataType == kQvValuePoint2d) filer->writePoint3d(group, QvGePoint3d(impl.getPoint2d().x, impl.getPoint2d().y, 0.0));
  if (impl.dataType == kQvValuePoint3d) filer->writePoint3d(group, impl.getPoint3d());
}
bool readDxfPoint(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvGePoint3d read = filer->readPoint3d();
  Impl& impl = context.impl;
  if (impl.dataType == kQvValuePoint2d) impl.setPoint2d(QvGePoint2d(read.x, read.y));
  else impl.setPoint3d(read);
  impl.payloadDone = true;
  return true;
}

void writeDxfId(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.dataType == kQvValueObjectId) filer->writeObjectId(group, context.impl.getObjectId());
}
bool readDxfId(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setObjectId(filer->readObjectId());
  context.impl.payloadDone = true;
  return true;
}

void writeDxfEnd(const Context&, QvDbDxfFiler* filer, int group) { filer->writeString(group, QvString(kEndMarker)); }
bool readDxfEnd(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readStringValue();
  context.impl.ended = true;
  return true;
}

void writeDwgDataType(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(writtenDataType(impl, filer->filingVersion())); }
void readDwgDataType(Context& context, QvDbDwgFiler* filer) { context.impl.dataType = filer->readInt32(); }

constexpr QvFieldVersions kWithFlags{kQvDwgVersionR2004, INT_MAX};

// DXF order; the DWG order is flags, data type, payload, unit type, format, display text.
QV_FIELD_ROWS_BEGIN(QvValueImpl)
    {QV_MEMBER(flags), .type = QvFieldType::kInt32, .dxf = 93, .dxfVersions = kWithFlags, .dwg = kQvDwgPlain,
     .dwgVersions = kWithFlags, .dwgPlace = 1},
    {.member = "dataType", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {.writeDwg = writeDwgDataType, .readDwg = readDwgDataType, .writeDxf = writeDxfDataType,
              .readDxf = readDxfDataType}},
    {.member = "payload", .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgPayload, .readDwg = readDwgPayload}},
    {.member = "integer", .dxf = 91, .hand = {.writeDxf = writeDxfInteger, .readDxf = readDxfInteger}},
    {.member = "real", .dxf = 140, .hand = {.writeDxf = writeDxfReal, .readDxf = readDxfReal}},
    {.member = "textPieces", .dxf = 2, .hand = {.writeDxf = writeDxfLeadingPieces, .readDxf = readDxfLeadingPiece}},
    {.member = "text", .dxf = 1, .hand = {.writeDxf = writeDxfLastPiece, .readDxf = readDxfLastPiece}},
    {.member = "byteCount", .dxf = 92, .hand = {.writeDxf = writeDxfByteCount, .readDxf = readDxfByteCount}},
    {.member = "bytes", .dxf = 310, .hand = {.writeDxf = writeDxfBytes, .readDxf = readDxfBytes}},
    {.member = "point", .dxf = 11, .hand = {.writeDxf = writeDxfPoint, .readDxf = readDxfPoint}},
    {.member = "id", .dxf = 330, .hand = {.writeDxf = writeDxfId, .readDxf = readDxfId}},
    {QV_MEMBER(unitType), .type = QvFieldType::kInt32, .dxf = 94, .dxfVersions = kWithFlags, .dwg = kQvDwgPlain,
     .dwgVersions = kWithFlags, .dwgPlace = 4},
    {QV_MEMBER(format), .type = QvFieldType::kText, .dxf = 300, .dxfVersions = kWithFlags, .dwg = kQvDwgPlain,
     .dwgVersions = kWithFlags, .dwgPlace = 5},
    {QV_MEMBER(displayText), .type = QvFieldType::kText, .dxf = 302, .dxfVersions = kWithFlags, .dwg = kQvDwgPlain,
     .dwgVersions = kWithFlags, .dwgPlace = 6},
    {.member = "end", .dxf = 304, .dxfVersions = kWithFlags, .hand = {.writeDxf = writeDxfEnd, .readDxf = readDxfEnd}},
QV_FIELD_ROWS_END(kValueFields)

// ---- the filing's steps (a value files no base class's part)

// A writing of a value whose payload the form holds needs the payload.
QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  if (writesPayload(context.impl, true, filer->filingVersion())) requirePayload(context.impl);
  kValueFields.writeDwg(context.impl, filer);
  return eQvOk;
}
QvResultCode writeDxfItems(Context& context, QvDbDxfFiler* filer) {
  if (writesPayload(context.impl, false, filer->dwgVersion())) requirePayload(context.impl);
  kValueFields.writeDxf(context, filer);
  return eQvOk;
}
// A reading starts without flags (DXF: without text or payload read) and fits the payload to
// the type read.
void startDwg(Context& context) { context.impl.flags = 0; }
void startDxf(Context& context) {
  context.impl.flags = 0;
  context.impl.textRead.makeEmpty();
  context.impl.payloadDone = false;
  context.impl.ended = false;
}
QvResultCode fitPayloadRead(Context& context, QvDbDwgFiler*) {
  fitPayload(context.impl);
  return eQvOk;
}
// Files of 2004 and older end the value with its payload; later ones with the end marker.
QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  const bool untilMarker = withFlags(filer->dwgVersion());
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!kValueFields.readDxf(context, filer, code)) qvSkipDxfGroup(filer);
    if (untilMarker ? context.impl.ended : context.impl.payloadDone) break;
  }
  fitPayload(context.impl);
  return eQvOk;
}

const QvRowFiling<Impl> kValueFiling{.rows = kValueFields,
                                     .startDwg = startDwg,
                                     .startDxf = startDxf,
                                     .finishDwg = fitPayloadRead,
                                     .writeDwgItems = writeDwgItems,
                                     .writeDxfGroups = writeDxfItems,
                                     .readDxfGroupsBy = readDxfGroups};

// ---- dates

// The calendar day of days since 1970 (universal time).
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthPart = (5 * dayOfYear + 2) / 153;
  day = int(dayOfYear - (153 * monthPart + 2) / 5 + 1);
  month = int(monthPart < 10 ? monthPart + 3 : monthPart - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

constexpr std::int64_t kSecondsPerDay = 86400;

// The local calendar fields of seconds: year, month, day, hour, minute, second. A moment the C
// library cannot break down (far beyond any drawing's dates) is given in universal time.
std::array<std::int64_t, 6> localFieldsOf(std::int64_t seconds) {
  const std::time_t moment = std::time_t(seconds);
  std::tm local{};
  if (std::int64_t(moment) == seconds && localtime_r(&moment, &local) != nullptr)
    return {std::int64_t(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            std::min(local.tm_sec, 59)};
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t ofDay = seconds % kSecondsPerDay;
  if (ofDay < 0) {
    ofDay += kSecondsPerDay;
    --days;
  }
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  civilFromDays(days, year, month, day);
  return {year, month, day, ofDay / 3600, ofDay / 60 % 60, ofDay % 60};
}

}  // namespace

// The record is the calendar of the writing machine's local time, as the files' own writers
// keep it; the older files' seconds are universal time. Both directions go through the local
// time zone, so a record read on a machine of the writer's zone gives the writer's seconds and a
// date written and read back keeps its seconds in any zone.
std::vector<std::uint8_t> qvDateRecordFromSeconds(std::int64_t seconds) {
  const std::array<std::int64_t, 6> fields = localFieldsOf(seconds);
  std::vector<std::uint8_t> record;
  record.reserve(kDateRecordBytes);
  for (std::int64_t field : {fields[0], fields[1], std::int64_t(0), fields[2], fields[3], fields[4], fields[5],
                             std::int64_t(0)})
    putLittle(record, std::uint64_t(field), 2);
  return record;
}

std::int64_t qvSecondsFromDateRecord(const std::vector<std::uint8_t>& record) {
  if (record.empty()) qvRaise(eQvInvalidIndex);
  requireBytes(record, kDateRecordBytes);
  auto field = [&record](int index) { return int(takeLittle(record, std::size_t(2 * index), 2)); };
  const int year = field(0);
  const int month = field(1);
  const int day = field(3);
  if (month < 1 || month > 12 || day < 1 || day > 31 || year <= 0) qvRaise(eQvOutOfRange);
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = field(4);
  local.tm_min = field(5);
  local.tm_sec = field(6);
  local.tm_isdst = -1;  // daylight saving as the zone has it on that day
  return std::int64_t(std::mktime(&local));
}

// ---- the value

void QvValue::stored(std::int32_t dataType) {
  impl_.dataType = dataType;
  impl_.flags &= ~kQvValueNotSet;
}

bool QvValue::payloadFitsType() const { return payloadFits(impl_); }

bool QvValue::getString(QvString& out) const {
  if (impl_.dataType != kQvValueText) return false;
  out = impl_.getString();
  return true;
}

bool QvValue::getInt32(std::int32_t& out) const {
  if (impl_.dataType != kQvValueInt32) return false;
  out = impl_.asInt32();
  return true;
}

QvString QvValue::stringValue() const { return impl_.dataType == kQvValueText ? impl_.getString() : QvString(); }

QvGePoint3d QvValue::pointValue() const {
  if (impl_.varType() == QvFieldVariant::kPoint2d) return QvGePoint3d(impl_.getPoint2d().x, impl_.getPoint2d().y, 0.0);
  return impl_.getPoint3d();
}

bool QvValue::setString(const QvString& text) {
  impl_.setString(text);
  stored(kQvValueText);
  return true;
}

void QvValue::setInt32(std::int32_t value) {
  impl_.setInt32(value);
  stored(kQvValueInt32);
}

bool QvValue::setDouble(double value) {
  impl_.setDouble(value);
  stored(kQvValueReal);
  return true;
}

bool QvValue::setDate(std::int64_t seconds) {
  impl_.setInt64(seconds);
  stored(kQvValueDate);
  return true;
}

void QvValue::setPoint2d(double x, double y) {
  impl_.setPoint2d(QvGePoint2d(x, y));
  stored(kQvValuePoint2d);
}

void QvValue::setPoint3d(const QvGePoint3d& point) {
  impl_.setPoint3d(point);
  stored(kQvValuePoint3d);
}

void QvValue::setObjectId(QvDbObjectId id) {
  impl_.setObjectId(id);
  stored(kQvValueObjectId);
}

QvString QvValue::formatDisplayText() {
  impl_.displayText.makeEmpty();
  formatWith(impl_.format, impl_.displayText);
  return impl_.displayText;
}

bool QvValue::formatWith(const QvString& format, QvString& out) const {
  if (impl_.dataType != kQvValueUnknown && impl_.dataType != kQvValueUntyped) requirePayload(impl_);
  switch (impl_.dataType) {
    case kQvValueInt32: formatInteger(format, out); return true;
    case kQvValueReal: formatReal(format, out); return true;
    case kQvValueText:
      out = impl_.getString();
      qvFormatFileName(out, format);
      qvApplyTextCase(out, format);
      return true;
    case kQvValueDate: {
      QvDateTime date;
      date.setFromTimeT(impl_.asInt64());
      date.universalToLocal();
      qvFormatDateTime(date, format.isEmpty() ? QvString(u"%#c") : format, out);
      return true;
    }
    case kQvValuePoint2d:
    case kQvValuePoint3d: return qvFormatPointValue(out, format, pointValue());
    case kQvValueObjectId: out = qvHandleHexText(impl_.getObjectId().handle()); return true;
    default: return false;
  }
}

void QvValue::formatInteger(const QvString& format, QvString& out) const {
  if (format.findText(u"%by") >= 0) qvFormatBytes(format, impl_.asInt32(), out);
  else if (format.findText(u"%bl") >= 0) qvFormatBoolean(format, impl_.asInt32(), out);
  else if (format.findChar(u'%') < 0) out.format(u"%d", impl_.asInt32());
  else out.format(format.c_str(), impl_.asInt32());
}

// A format with units or a precision of its own is a distance's (a field completes a real's
// empty format with "%pr" and the drawing's precision); other formats are printf-style.
void QvValue::formatReal(const QvString& format, QvString& out) const {
  const bool distance = format.findText(u"%lu") >= 0 || format.findText(u"%au") >= 0 || format.findText(u"%pr") >= 0;
  if (distance) qvFormatDistanceValue(format, out, impl_.getDouble());
  else if (!format.isEmpty() && format.findChar(u'q') < 0) out.format(format.c_str(), impl_.getDouble());
  else out.format(u"%g", impl_.getDouble());
}

QV_ROW_FILING_ALONE(QvValue, impl_, kValueFiling)
