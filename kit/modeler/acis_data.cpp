/*
 * Moves a solid's geometry between a DWG filer and a body object, in text or binary form. Reading
 * takes the flags and format number, wraps the data that follows in a stream and hands it to the
 * body, or to a factory that tries the registered creator before a raw keeper. Writing runs the
 * other way: the body fills a memory stream first, because the leading flag depends on whether it
 * gave anything. The filer kind steers both directions: file filers count in bits and transform
 * text, while others count in bytes and leave it plain. Reader and writer must branch alike on it.
 */
#include "kit/modeler/acis_data.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/audit_dwg_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::uint32_t kPageSize = 1024;
constexpr std::uint32_t kSatBlockSize = 4096;
constexpr std::int16_t kSatFormat = 1;
constexpr std::int16_t kSabFormat = 2;

// Rows stand in ascending order, each covering the drawing versions after the previous row's up to
// and including lastDwgVersion. The lookup takes the first match, so a new row belongs at its
// sorted place.
struct AcisVersionRow {
  int lastDwgVersion;
  std::uint32_t acisVersion;
};
constexpr AcisVersionRow kAcisVersions[] = {{kQvDwgVersionR14, 106},     {kQvDwgVersionR2000, 400},
                                            {kQvDwgVersionR2004, 20800}, {kQvDwgVersionR2007, 21200},
                                            {kQvDwgVersionR2010, 21500}};
constexpr std::uint32_t kFirstVersionOfTheBody = 21200;
constexpr std::uint32_t kLeastVersionOfTheBody = 400;

bool inFile(const QvDbDwgFiler* filer) { return filer->filerKind() == kQvFileFiler; }

// The filer's units (bits in files, bytes elsewhere) that count bytes take.
std::uint64_t unitsOf(const QvDbDwgFiler* filer, std::uint64_t count) { return inFile(filer) ? count * 8 : count; }

// A stream over the SAB bytes a file record runs on with: the rest of the record, a byte at a
// time through the filer (which stops at the record's end).
class QvDwgAcisStream : public QvStreamBuf {
 public:
  // The length is fixed here, in whole bytes: 20 bits left give a length of 2. The start is kept
  // in bits, so the data may begin in the middle of a byte.
  explicit QvDwgAcisStream(QvDbDwgFiler* filer)
      : filer_(filer), start_(filer->tell()), length_(qvDwgUnitsLeft(filer) / 8) {}

  bool isEof() override { return position() >= length_; }
  std::uint64_t position() override { return (filer_->tell() - start_) / 8; }
  std::uint64_t length() override { return length_; }
  std::uint64_t seek(std::int64_t offset, int origin) override {
    const std::uint64_t target = qvCheckedSeek(position(), length_, offset, origin);
    // The target is in bytes from the start of the data, the filer's seek in bits: with start_ at
    // 100, target 3 lands on bit 124.
    filer_->seek(std::int64_t(start_ + target * 8), kQvSeekFromStart);
    return target;
  }
  std::uint8_t getByte() override {
    if (isEof()) qvRaise(eQvObjectImproperlyRead);
    return filer_->readUInt8();
  }
  void getBytes(void* destination, std::uint32_t count) override {
    // The inner minimum keeps the unsigned subtraction from wrapping if the filer already stands
    // past the length.
    if (count > length_ - std::min(length_, position())) qvRaise(eQvObjectImproperlyRead);
    filer_->readBytes(destination, count);
  }

 private:
  QvDbDwgFiler* filer_;
  std::uint64_t start_;
  std::uint64_t length_;
};

// Int32 byte count of SAB data outside files, checked against the record.
std::uint32_t readSabCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // Checked before the caller sizes a buffer by it, so a damaged count cannot demand memory far
  // beyond the record.
  if (count < 0 || unitsOf(filer, std::uint64_t(count)) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return std::uint32_t(count);
}

// Whether body holds data of some form (a keeper that kept nothing does not).
bool holdsData(QvModelerGeometry* body) {
  std::uint32_t held = 0;
  body->readFromStream(nullptr, &held, true);
  // The signed comparison turns down zero and also a word with its top bit set.
  return qvAcisFormOf(held) != kQvAcisNoForm && std::int32_t(held) > 0;
}

// The filing format of the data the body holds.
std::int16_t heldForm(QvModelerGeometry* body) {
  std::uint32_t held = 0;
  body->readFromStream(nullptr, &held, true);
  // Any form other than SAB counts as SAT here, even none, so the writer asks holdsData first.
  return qvAcisFormOf(held) == kQvAcisSab ? kSabFormat : kSatFormat;
}

// The body's data as form and version into stream: true when it gave some.
bool bodyWrites(QvModelerGeometry* body, QvMemoryStream* stream, std::uint32_t word, bool flag) {
  // The writer passes the same stream again when SAB is refused and SAT is tried; emptying it
  // keeps bytes of the first try out of the second.
  stream->rewind();
  stream->truncate();
  try {
    return qvRaiseOnOutOfMemory(body->writeToStream(stream, word, flag)) == eQvOk && stream->length() > 0;
  } catch (const QvError& error) {
    // Other errors count as a refusal, which lets the caller try another form; running out of
    // memory must not pass for one.
    if (error.code() == eQvOutOfMemory) throw;
    return false;
  }
}

}  // namespace

QvResultCode qvRaiseOnOutOfMemory(QvResultCode code) {
  if (code == eQvOutOfMemory) throw QvError(eQvOutOfMemory);
  return code;
}

void qvGiveAcisSaveTime(const QvDbFiler* filer, QvModelerGeometry* body) {
  const QvDbDatabase* database = filer->database();
  if (database == nullptr || body == nullptr) return;
  body->setSaveTime(database->databaseImpl()->header.tduupdate);
}

std::uint32_t qvDwgAcisVersion(int dwgVersion) {
  for (const AcisVersionRow& row : kAcisVersions)
    if (dwgVersion <= row.lastDwgVersion) return row.acisVersion;
  qvRaise(eQvInvalidInput);
}

std::uint32_t qvAcisVersionForSave(std::uint32_t version, QvModelerGeometry* body) {
  version = qvAcisVersionOf(version);
  if (version < kFirstVersionOfTheBody || body == nullptr) return version;
  std::uint32_t held = 0;
  body->readFromStream(nullptr, &held, true);
  // Asked for 21500, a body at 20800 gives 20800, one at 21800 gives 21500, and one reporting 0
  // gives 400.
  return std::min(std::max(qvAcisVersionOf(held), kLeastVersionOfTheBody), version);
}

// qvAcisDecodeByte without branches or a table: sixteen bytes a step while as many are left,
// then one at a time.
void qvAcisDecodeBytes(std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // For 0x41 the offset is 0x20, within the span 0x5E, so it turns into 0x9F - 0x41 = 0x5E. For a
  // space the offset wraps to 0xFF, the minimum differs from it and the byte is kept.
  const __m128i first = _mm_set1_epi8(0x21), span = _mm_set1_epi8(0x7F - 0x21), base = _mm_set1_epi8(char(0x9F));
  // The difference is 0x17; masked by the tab comparison, it adds 0x17 to tabs and 0 to other
  // bytes.
  const __m128i tab = _mm_set1_epi8('\t'), tabToSpace = _mm_set1_epi8(' ' - '\t');
  for (; count - i >= 16; i += 16) {
    auto* const at = reinterpret_cast<__m128i*>(bytes + i);
    const __m128i byte = _mm_loadu_si128(at);
    // 0x21 to 0x7F: the byte less 0x21 is its own minimum with 0x7F - 0x21 (unsigned).
    const __m128i offset = _mm_sub_epi8(byte, first);
    const __m128i turn = _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
    const __m128i kept = _mm_add_epi8(byte, _mm_and_si128(_mm_cmpeq_epi8(byte, tab), tabToSpace));
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(turn, _mm_sub_epi8(base, byte)), _mm_andnot_si128(turn, kept)));
  }
#endif
  for (; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    const auto turned = std::uint8_t(0x9F - byte);
    const std::uint8_t kept = byte == '\t' ? std::uint8_t(' ') : byte;
    // The cast back to a byte makes values below 0x21 wrap to large ones, so one comparison tests
    // both ends of the range.
    bytes[i] = std::uint8_t(byte - 0x21) <= 0x7F - 0x21 ? turned : kept;
  }
}

QvMemoryStreamPtr qvReadDwgSatBlocks(QvDbDwgFiler* filer) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(kPageSize);
  std::vector<std::uint8_t> block;
  for (;;) {
    if (qvDwgUnitsLeft(filer) == 0) qvRaise(eQvObjectImproperlyRead);  // no zero length
    const std::int32_t length = filer->readInt32();
    if (length == 0) break;
    // In a file, a length of 100 needs 800 units left. The sign is tested first, as the cast would
    // make a negative length huge.
    if (length < 0 || unitsOf(filer, std::uint64_t(length)) > qvDwgUnitsLeft(filer))
      qvRaise(eQvObjectImproperlyRead);
    block.resize(std::size_t(length));
    filer->readBytes(block.data(), std::uint32_t(length));
    if (inFile(filer)) qvAcisDecodeBytes(block.data(), block.size());
    stream->putBytes(block.data(), std::uint32_t(length));
  }
  stream->rewind();
  return stream;
}

void qvWriteDwgSatBlocks(QvDbDwgFiler* filer, QvStreamBuf* stream) {
  std::vector<std::uint8_t> block(kSatBlockSize);
  for (;;) {
    const std::uint64_t left = stream->length() - std::min(stream->length(), stream->position());
    const auto count = std::uint32_t(std::min<std::uint64_t>(left, kSatBlockSize));
    // The count goes out before the test, so the last pass writes the closing zero: 5000 bytes
    // give blocks of 4096 and 904, then 0. An empty stream gives the zero alone.
    filer->writeInt32(std::int32_t(count));
    if (count == 0) return;
    stream->getBytes(block.data(), count);
    // The decoding transform also encodes, being its own inverse on printable bytes. It changes
    // the copy in block, not the stream.
    if (inFile(filer)) qvAcisDecodeBytes(block.data(), count);
    filer->writeBytes(block.data(), count);
  }
}

void qvReadDwgAcisData(QvDbDwgFiler* filer, QvModelerGeometryPtr& body, bool acisStreamFlag) {
  if (filer->readBoolean()) {
    body = QvModelerGeometryPtr();
    return;
  }
  // The writer stores here whether the format is SAT. The value is dropped because the format
  // number that follows decides, but it must be read to keep the filer in step.
  filer->readBoolean();
  const std::int16_t format = filer->readInt16();
  if (format != kSatFormat && format != kSabFormat) qvRaise(eQvInvalidInput);
  QvStreamBufPtr stream;
  // Declared outside the branches so that the memory handed to the flat stream lasts until the
  // body has read it.
  std::vector<std::uint8_t> bytes;
  if (format == kSatFormat) {
    stream = QvStreamBufPtr(qvReadDwgSatBlocks(filer).get());
  } else if (inFile(filer)) {
    // Files store no SAB count, so the body reads straight from the filer and its reading decides
    // where the filer is left.
    stream = QvStreamBufPtr::adopt(new QvRxObjectImpl<QvDwgAcisStream>(filer));
  } else {
    bytes.resize(readSabCount(filer));
    if (!bytes.empty()) filer->readBytes(bytes.data(), std::uint32_t(bytes.size()));
    stream = QvStreamBufPtr(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
  }
  if (body)
    qvRaiseOnOutOfMemory(body->readFromStream(stream.get(), nullptr, acisStreamFlag));
  else
    body = qvCreateModelerGeometryFromStream(stream.get(), acisStreamFlag);
}

QvAcisWritten qvWriteDwgAcisData(QvDbDwgFiler* filer, QvModelerGeometry* body, bool acisStreamFlag) {
  // The body stays alive until the write is done, whatever its owner does meanwhile.
  const QvModelerGeometryPtr keep(body);
  // Must come before the body is asked for its data, since the date goes into what it then makes.
  qvGiveAcisSaveTime(filer, body);
  const int version = filer->dwgVersion();
  std::int16_t format = version <= kQvDwgVersionR2000 ? kSatFormat : kSabFormat;
  // A copy in memory (undo, audit, clone) keeps the form the body holds: nothing is converted.
  if (!inFile(filer) && body != nullptr && holdsData(body)) format = heldForm(body);
  // Outside files no drawing version is looked up: 0 is asked for, which is below the limit where
  // the body's own version matters.
  const std::uint32_t acisVersion = qvAcisVersionForSave(inFile(filer) ? qvDwgAcisVersion(version) : 0, body);
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(kPageSize);
  bool written = false;
  if (body != nullptr) {
    written = bodyWrites(body, stream.get(), (format == kSatFormat ? kQvAcisSat : kQvAcisSab) | acisVersion,
                         acisStreamFlag);
    // Only SAB has a fallback. The format changes with it, so the flag and number written below
    // describe the data really held in the stream.
    if (!written && format == kSabFormat) {
      format = kSatFormat;
      written = bodyWrites(body, stream.get(), kQvAcisSat | acisVersion, acisStreamFlag);
    }
  }
  filer->writeBoolean(!written);
  if (!written) return body != nullptr && holdsData(body) ? QvAcisWritten::kRefused : QvAcisWritten::kEmpty;
  stream->rewind();
  filer->writeBoolean(format == kSatFormat);
  filer->writeInt16(format);
  const std::uint64_t length = stream->length();
  // The count outside files is an Int32, and the limit is applied to files as well. SAT needs no
  // such check, as its blocks carry their own small lengths.
  if (format != kSatFormat && length > std::uint64_t(INT32_MAX)) qvRaise(eQvOutOfRange);
  // An audit's filer before a repair checks no byte of the data: it is not copied to it.
  if (qvAuditKeepsNoBytes(filer)) return QvAcisWritten::kData;
  if (format == kSatFormat) {
    qvWriteDwgSatBlocks(filer, stream.get());
    return QvAcisWritten::kData;
  }
  // Mirrors the reader, which expects a count only outside files.
  if (!inFile(filer)) filer->writeInt32(std::int32_t(length));
  std::vector<std::uint8_t> block(kSatBlockSize);
  for (std::uint64_t left = length; left > 0;) {
    const auto count = std::uint32_t(std::min<std::uint64_t>(left, kSatBlockSize));
    stream->getBytes(block.data(), count);
    filer->writeBytes(block.data(), count);
    left -= count;
  }
  return QvAcisWritten::kData;
}

QvModelerGeometryPtr qvCreateModelerGeometryFromStream(QvStreamBuf* stream, bool acisStreamFlag) {
  if (const QvModelerGeometryCreatorPtr creator = qvModelerGeometryCreator()) {
    // The keeper takes the data from where the modeler started, not from where it gave up.
    const std::uint64_t start = stream->position();
    std::vector<QvModelerGeometryPtr> bodies;
    qvRaiseOnOutOfMemory(creator->createFromStream(bodies, stream, acisStreamFlag));
    // The caller has room for one body, so several give null, and the keeper is not tried.
    if (bodies.size() >= 2) return QvModelerGeometryPtr();
    if (bodies.size() == 1) return bodies.front();
    stream->seek(std::int64_t(start), 0);
  }
  QvSmartPtr<QvDummyModelerGeometry> keeper = QvDummyModelerGeometry::newInstance();
  if (!keeper || qvRaiseOnOutOfMemory(keeper->readFromStream(stream, nullptr, acisStreamFlag)) != eQvOk)
    return QvModelerGeometryPtr();
  return QvModelerGeometryPtr(keeper.get());
}
