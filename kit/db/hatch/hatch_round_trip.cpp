// The gradient's round trip through versions without gradients: the chunks of the
// "ACAD_XREC_ROUNDTRIP" xrecord, written before a save as R2000 or older and read back (and
// taken out) after a load.
//
// Chunk layout (little-endian): int32 length, int32 form (2 alone, 3 with a second chunk),
// int32 1, int32 0, double angle, double shift, int32 one-colour flag, double tint, int32
// colour count, two colour records, then int32 n + 1 and the name's n bytes with a zero byte.
// A colour record: double value, int32 24, int16 1, int16 0, int32 colour word, int32 name
// flags (0x1 colour name, 0x2 book name), int32 colour name length (the name follows when
// flagged), int32 book name length (likewise). A name that does not fit in 128 bytes with the
// rest goes to a second chunk: int32 its length, int32 4, then the name part; the first chunk
// then starts with 88 and 3.
#include "kit/db/hatch/hatch_round_trip.h"

#include <cstring>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/flat_filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

const char16_t kFirstMarker[] = u"Gradient1";
const char16_t kSecondMarker[] = u"Gradient4";

constexpr std::int32_t kAloneForm = 2;
constexpr std::int32_t kSplitForm = 3;
constexpr std::int32_t kSecondChunkForm = 4;
constexpr std::int32_t kSplitLength = 88;
constexpr std::uint32_t kChunkLimit = 128;
constexpr std::uint32_t kNamePartExtra = 5;  // the name's length field and its zero byte
constexpr std::uint32_t kSecondChunkHead = 8;
constexpr std::int32_t kColorRecordSize = 24;
constexpr std::uint32_t kColorRecords = 2;
constexpr std::int32_t kColorNameFlag = 0x1;
constexpr std::int32_t kBookNameFlag = 0x2;

// ---- writing

QvBinaryData bytesOf(QvMemoryStream& stream, std::uint32_t count) {
  QvBinaryData bytes;
  bytes.resize(count);
  stream.seek(0, kQvSeekFromStart);
  if (count != 0) stream.getBytes(bytes.mutableData(), count);
  return bytes;
}

void writeColorRecord(QvFlatFiler& filer, double value, const QvCmColor& color) {
  filer.writeDouble(value);
  filer.writeInt32(kColorRecordSize);
  filer.writeInt16(1);
  filer.writeInt16(0);
  filer.writeInt32(std::int32_t(color.entityColor()));
  filer.writeInt32(0);
  filer.writeInt32(0);
  filer.writeInt32(0);
}

void writeNamePart(QvFlatFiler& filer, const QvAnsiString& name) {
  filer.writeInt32(name.length() + 1);
  filer.writeBytes(name.c_str(), std::uint32_t(name.length()) + 1);
}

// Overwrites the stream's first two fields and leaves the position where it was.
void overwriteHead(QvFlatFiler& filer, std::int32_t length, std::int32_t form) {
  const std::uint64_t at = filer.tell();
  filer.seek(0, kQvSeekFromStart);
  filer.writeInt32(length);
  filer.writeInt32(form);
  filer.seek(std::int64_t(at), kQvSeekFromStart);
}

// ---- reading

// Reads a chunk's fields in order; every read past the chunk's end is code 46.
class ChunkReader {
 public:
  explicit ChunkReader(const QvBinaryData& chunk)
      : bytes_(chunk), stream_(QvFlatMemStream::newStream(bytes_.mutableData(), bytes_.length())),
        filer_(stream_.get()) {}

  QvFlatFiler& filer() { return filer_; }
  std::uint64_t left() const { return bytes_.length() - filer_.tell(); }
  // Skips count bytes, refused (false) when the chunk has fewer left.
  bool skip(std::int32_t count) {
    if (count < 0 || std::uint64_t(count) > left()) return false;
    filer_.seek(count, kQvSeekFromCurrent);
    return true;
  }

 private:
  QvBinaryData bytes_;  // a private copy the stream reads
  QvSmartPtr<QvFlatMemStream> stream_;
  QvStaticRxObject<QvFlatFiler> filer_;
};

// The value and colour of one record; false when a name length runs past the chunk.
bool readColorRecord(ChunkReader& reader, double& value, QvCmColor& color) {
  QvFlatFiler& filer = reader.filer();
  value = filer.readDouble();
  filer.readInt32();
  filer.readInt16();
  filer.readInt16();
  color.setEntityColor(std::uint32_t(filer.readInt32()));
  const std::int32_t flags = filer.readInt32();
  QvString names[2];
  for (const int which : {0, 1}) {
    const std::int32_t length = filer.readInt32();
    if ((flags & (which == 0 ? kColorNameFlag : kBookNameFlag)) == 0) continue;
    if (length < 0 || std::uint64_t(length) > reader.left()) return false;
    std::vector<char> text(std::size_t(length) + 1, '\0');
    if (length != 0) filer.readBytes(text.data(), std::uint32_t(length));
    names[which] = QvString(text.data(), kQvCodePageThreadAnsi);
  }
  if (!names[0].isEmpty()) color.setNames(names[0], names[1]);
  return true;
}

// The binary chunk of the item two after item (the marker between skipped), or null.
const QvResBuf* chunkAfter(const QvResBuf* item) {
  const QvResBuf* marker = item != nullptr ? item->next().get() : nullptr;
  const QvResBuf* chunk = marker != nullptr ? marker->next().get() : nullptr;
  return chunk != nullptr && chunk->typeCode() == kQvXDataBinary ? chunk : nullptr;
}

// The name part at the reader's position: its length must take the rest of the chunk exactly.
bool readNamePart(ChunkReader& reader, QvCodePageId codePage, QvString& name) {
  const std::int32_t length = reader.filer().readInt32();
  if (length < 1 || std::uint64_t(length) != reader.left()) return false;
  std::vector<char> text(std::size_t(length), '\0');
  reader.filer().readBytes(text.data(), std::uint32_t(length));
  name = QvString(text.data(), length - 1, codePage);
  return true;
}

struct Gradient {
  double angle = 0.0;
  double shift = 0.0;
  bool oneColor = false;
  double tint = 0.0;
  QvArray<QvCmColor> colors;
  QvArray<double> values;
  QvString name;
};

bool readChunks(const QvResBuf* first, QvCodePageId codePage, Gradient& gradient) {
  ChunkReader reader(first->getBinaryChunk());
  QvFlatFiler& filer = reader.filer();
  const std::int32_t length = filer.readInt32();
  const std::int32_t form = filer.readInt32();
  const bool split = form == kSplitForm;
  if (split ? length != kSplitLength : (form != kAloneForm || std::uint64_t(length) != reader.left() + 8)) return false;
  filer.readInt32();
  filer.readInt32();
  gradient.angle = filer.readDouble();
  gradient.shift = filer.readDouble();
  gradient.oneColor = filer.readInt32() != 0;
  gradient.tint = filer.readDouble();
  filer.readInt32();
  for (std::uint32_t i = 0; i < kColorRecords; ++i) {
    double value = 0.0;
    QvCmColor color;
    if (!readColorRecord(reader, value, color)) return false;
    gradient.values.append(value);
    gradient.colors.append(color);
  }
  if (!split) return readNamePart(reader, codePage, gradient.name);
  const QvResBuf* second = chunkAfter(first);
  if (reader.left() != 0 || second == nullptr) return false;
  ChunkReader rest(second->getBinaryChunk());
  const std::int32_t restLength = rest.filer().readInt32();
  if (std::uint64_t(restLength) != rest.left() + 4 || rest.filer().readInt32() != kSecondChunkForm) return false;
  return readNamePart(rest, codePage, gradient.name);
}

QvDbHostAppServices* servicesOf(const QvDbObject* hatch) {
  QvDbDatabase* database = hatch->database();
  return database != nullptr ? database->appServices() : nullptr;
}

QvCodePageId codePageOf(const QvDbObject* hatch) {
  const QvDbDatabase* database = hatch->database();
  return database != nullptr ? QvCodePageId(database->valueDWGCODEPAGE()) : kQvCodePageThreadAnsi;
}

void warn(QvDbObject* hatch, QvResultCode code) {
  if (QvDbHostAppServices* services = servicesOf(hatch))
    services->warnCodeForObject(code, hatch->objectId().handle(), hatch->runtimeClass()->className());
}

QvResBufPtr textItem(int code, const char16_t* text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(QvString(text));
  return item;
}

QvResBufPtr chunkItem(const QvBinaryData& bytes) {
  QvResBufPtr item = QvResBuf::create(kQvXDataBinary);
  item->setBinaryChunk(bytes);
  return item;
}

}  // namespace

QvArray<QvBinaryData> qvGradientRoundTripChunks(const QvDbHatchImpl& impl, QvCodePageId codePage) {
  if (impl.gradientColors.length() < kColorRecords || impl.gradientValues.length() < kColorRecords)
    qvRaise(eQvInvalidIndex);
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(2048);
  QvStaticRxObject<QvFlatFiler> filer(stream.get());
  filer.writeInt32(0);
  filer.writeInt32(kAloneForm);
  filer.writeInt32(1);
  filer.writeInt32(0);
  filer.writeDouble(impl.patternAngle);
  filer.writeDouble(impl.gradientShift);
  filer.writeInt32(impl.gradientOneColor ? 1 : 0);
  filer.writeDouble(impl.gradientTint);
  filer.writeInt32(std::int32_t(impl.gradientColors.length()));
  for (std::uint32_t i = 0; i < kColorRecords; ++i) writeColorRecord(filer, impl.gradientValues[i], impl.gradientColors[i]);

  QvArray<QvBinaryData> chunks;
  const QvAnsiString name = impl.gradientName.narrowForm(codePage);
  const std::uint32_t written = std::uint32_t(filer.tell());
  if (written + std::uint32_t(name.length()) + kNamePartExtra > kChunkLimit) {
    overwriteHead(filer, kSplitLength, kSplitForm);
    chunks.append(bytesOf(*stream, written));
    overwriteHead(filer, 0, kSecondChunkForm);
    filer.seek(kSecondChunkHead, kQvSeekFromStart);
  }
  writeNamePart(filer, name);
  const std::uint32_t total = std::uint32_t(filer.tell());
  overwriteHead(filer, std::int32_t(total), chunks.isEmpty() ? kAloneForm : kSecondChunkForm);
  chunks.append(bytesOf(*stream, total));
  return chunks;
}

bool qvReadGradientRoundTrip(const QvResBuf* items, QvCodePageId codePage, QvDbHatchImpl& impl) {
  const QvResBuf* first = items != nullptr ? items->next().get() : nullptr;
  if (first == nullptr || first->typeCode() != kQvXDataBinary) return false;
  Gradient gradient;
  try {
    if (!readChunks(first, codePage, gradient)) return false;
  } catch (const QvError&) {
    return false;  // a chunk shorter than its fields
  }
  impl.gradientFill = true;
  impl.patternAngle = gradient.angle;
  impl.gradientShift = gradient.shift;
  impl.gradientOneColor = gradient.oneColor;
  impl.gradientTint = gradient.tint;
  impl.gradientColors = gradient.colors;
  impl.gradientValues = gradient.values;
  impl.gradientName = gradient.name;
  return true;
}

void QvDbHatchImpl::writeRoundTripData(QvDbObject* hatch, int version) {
  if (version >= kQvDwgVersionR2004 || !gradientFill) return;
  const QvDbHostAppServices* services = servicesOf(hatch);
  if (services != nullptr && !services->readSAVEROUNDTRIP()) return;  // on by default
  if (gradientColors.length() < kColorRecords || gradientValues.length() < kColorRecords) {
    // Nothing to keep: the older file shows the first colour (when there is one) and the
    // save goes on.
    warn(hatch, eQvInvalidIndex);
    return;
  }
  const QvArray<QvBinaryData> chunks = qvGradientRoundTripChunks(*this, codePageOf(hatch));
  QvResBufPtr head = textItem(kQvRoundTripKey, kFirstMarker);
  QvResBuf* last = head.get();
  for (std::uint32_t i = 0; i < chunks.length(); ++i) {
    if (i != 0) last = last->setNext(textItem(kQvRoundTripKey, kSecondMarker).get());
    last = last->setNext(chunkItem(chunks[i]).get());
  }
  QvDbXrecordPtr xrecord(hatch->openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1));
  xrecord->assignData(head.get());
}

void QvDbHatchImpl::restoreRoundTripData(QvDbObject* hatch) {
  if (hatch->extensionDictionary().isNull()) return;
  QvDbXrecordPtr xrecord(hatch->xrecordInExtensionDictionary(QvString(kQvRoundTripXrecordName), false));
  if (!xrecord) return;
  QvResultCode status = eQvOk;
  const QvResBufPtr items = xrecord->dataAsResBufChain(&status);
  if (status != eQvOk || !qvReadGradientRoundTrip(items.get(), codePageOf(hatch), *this)) {
    // Ignored: the hatch keeps the solid colour it was read with, the items stay.
    warn(hatch, eQvInvalidResBuf);
    return;
  }
  QvDbDictionaryPtr dictionary(hatch->extensionDictionary().safeOpenObject(kQvDbForWrite));
  dictionary->removeByName(QvString(kQvRoundTripXrecordName));
  xrecord->erase(true);
  hatch->releaseExtensionDictionary();
}
