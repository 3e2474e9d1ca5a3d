/*
 * Loads shape fonts and answers lookups by code and by name. A loader first fills image_, because
 * offsets are checked against it, then enters codes with their offsets and last sets the metrics.
 * Shapes hold offsets into image_, so names are read straight from the file bytes. Adding a shape
 * only notes whether the table is still in order; the next lookup sorts it under lock_. The
 * factory at the end picks the font class from the header, then hands the same stream to that
 * font's load.
 */
#include "kit/gi/fonts/shx_font.h"

#include <algorithm>
#include <string_view>

#include "kit/gi/fonts/shx_big_font.h"
#include "kit/gi/fonts/shx_cursor.h"
#include "kit/gi/fonts/shx_header.h"
#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/stream_buf.h"

namespace {

constexpr std::uint16_t kSymbolCodeLow = 127;
constexpr std::uint16_t kSymbolCodeHigh = 248;
constexpr std::size_t kIndexEntryBytes = 4;
constexpr std::size_t kUnifontRecordBytes = 4;  // code and length ahead of each definition

QvRxObject* makeShxFont() { return new QvRxObjectImpl<QvShxFont>(); }

}  // namespace

QV_RX_DEFINE_MEMBERS(QvShxFont, QvFont, makeShxFont)

QvSmartPtr<QvShxFont> QvShxFont::createShxFont() { return newInstance(); }

bool QvShxFont::hasShape(std::uint32_t code) const { return findShape(code) != nullptr; }

// Callers must hold lock_, since this can reorder and shrink shapes_ even from const methods. The
// stable sort keeps equal codes in the order they were added, so std::unique leaves the first
// entry of a code and drops later ones.
std::vector<QvShxShapeEntry>& QvShxFont::sortedShapes() const {
  if (shapesSorted_) return shapes_;
  const auto byCode = [](const QvShxShapeEntry& a, const QvShxShapeEntry& b) { return a.code < b.code; };
  std::stable_sort(shapes_.begin(), shapes_.end(), byCode);
  const auto sameCode = [](const QvShxShapeEntry& a, const QvShxShapeEntry& b) { return a.code == b.code; };
  shapes_.erase(std::unique(shapes_.begin(), shapes_.end(), sameCode), shapes_.end());
  shapesSorted_ = true;
  return shapes_;
}

// Takes lock_ itself, so it must not be called with lock_ held: std::mutex is not recursive. The
// pointer leads into shapes_, and adding shapes can move or drop the entry it names.
QvShxShapeEntry* QvShxFont::findShape(std::uint32_t code) const {
  if (code > 0xFFFF) return nullptr;
  const std::lock_guard<std::mutex> guard(lock_);
  std::vector<QvShxShapeEntry>& shapes = sortedShapes();
  const auto found = std::lower_bound(shapes.begin(), shapes.end(), code,
                                      [](const QvShxShapeEntry& entry, std::uint32_t c) { return entry.code < c; });
  return found == shapes.end() || found->code != code ? nullptr : &*found;
}

void QvShxFont::readImage(QvStreamBuf* stream, std::uint64_t from) {
  const std::uint64_t length = stream->length();
  if (from > length) qvRaiseInvalidIndex();
  // The test above keeps this subtraction from wrapping.
  if (length - from > kMaxFileBytes) throw QvError(eQvFileInternalError);
  image_.resize(static_cast<std::size_t>(length - from));
  stream->seek(static_cast<std::int64_t>(from), 0);
  if (!image_.empty()) stream->getBytes(image_.data(), static_cast<std::uint32_t>(image_.size()));
}

void QvShxFont::addShape(std::uint16_t code, std::uint32_t offset) {
  // Equal codes clear the flag too, so that duplicates get removed: after 65, 66, 66 the third
  // call clears it and the next lookup drops the second 66.
  if (!shapes_.empty() && shapes_.back().code >= code) shapesSorted_ = false;
  QvShxShapeEntry& entry = shapes_.emplace_back();
  entry.code = code;
  entry.offset = offset;
}

void QvShxFont::checkOffset(std::int64_t offset) const {
  // The signed type lets a sum made negative by signed lengths be caught here. An offset equal to
  // the size is refused too, since no byte could be read there.
  if (offset < 0 || offset >= static_cast<std::int64_t>(image_.size())) qvRaiseInvalidIndex();
}

void QvShxFont::setMetrics(double ascent, double descent, std::uint8_t modes) {
  ascent_ = ascent;
  descent_ = descent;
  modes_ = modes;
}

QvResultCode QvShxFont::load(QvStreamBuf* stream) {
  const std::uint32_t kind = qvShxHeaderKind(stream);
  if (kind == 0) return eQvFileInternalError;
  kind_ = kind;
  const std::uint64_t body = stream->position();
  readImage(stream, 0);
  QvShxCursor cursor(image_, static_cast<std::size_t>(body));
  if ((kind_ & kUnifont) != 0) {
    readUnifontRecords(cursor);
  } else {
    readShapeIndex(cursor);
  }
  return 0;
}

// The index gives each code a length but no offset, so offsets are running sums of the lengths
// before it. With definitions starting at 39 and lengths 10 and 12, the two shapes start at 39 and
// 49.
void QvShxFont::readShapeIndex(QvShxCursor& cursor) {
  firstCode_ = cursor.word();
  lastCode_ = cursor.word();
  const std::uint16_t count = cursor.word();
  cursor.require(count * kIndexEntryBytes);  // the whole index lies in the file
  std::int64_t running = 0;
  std::int64_t information = -1;
  int symbolCodes = 0;
  std::vector<std::pair<std::uint16_t, std::int64_t>> entries;
  entries.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint16_t code = cursor.word();
    const std::int16_t length = cursor.signedWord();
    if (code == kSymbolCodeLow || code == kSymbolCodeHigh) ++symbolCodes;
    if (code == 0) information = running;
    entries.emplace_back(code, running);
    running += length;
  }
  // Exactly two entries with either symbol code set the flag, unless the header already named the
  // kShapes11File kind.
  if (symbolCodes == 2 && (kind_ & kShapes11File) == 0) kind_ |= kSymbolsHigh;
  const auto definitions = static_cast<std::int64_t>(cursor.position());
  reserveShapes(entries.size());
  for (const auto& [code, offset] : entries) {
    checkOffset(definitions + offset);
    addShape(code, static_cast<std::uint32_t>(definitions + offset));
  }
  readFontInformation(information < 0 ? -1 : definitions + information);
}

void QvShxFont::readUnifontRecords(QvShxCursor& cursor) {
  const std::uint16_t count = cursor.word();
  cursor.require(count * kUnifontRecordBytes);  // every record has at least its code and length
  std::int64_t information = -1;
  reserveShapes(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint16_t code = cursor.word();
    const std::int16_t length = cursor.signedWord();
    const auto offset = static_cast<std::int64_t>(cursor.position());
    checkOffset(offset);
    addShape(code, static_cast<std::uint32_t>(offset));
    if (i == 0 && code == 0) information = offset;
    // Lengths are signed, so the sum is held at 0 or above before the cast to an unsigned
    // position. A definition at 34 of length 5 puts the next record at 39.
    cursor.seek(static_cast<std::size_t>(std::max<std::int64_t>(0, offset + length)));
  }
  readFontInformation(information);
}

void QvShxFont::readFontInformation(std::int64_t offset) {
  double above = 0.0, below = 0.0;
  std::uint8_t modes = 0;
  if (offset >= 0) {
    QvShxCursor cursor(image_, static_cast<std::size_t>(offset));
    cursor.skipName();
    above = cursor.byte();
    below = cursor.byte();
    modes = cursor.byte();
  }
  // A missing or zero ascent becomes 1 with descent 0, whatever descent was read; the modes are
  // kept.
  if (above == 0.0) setMetrics(1.0, 0.0, modes);
  else setMetrics(above, below, modes);
}

QvResultCode QvShxFont::loadShapeTable(QvStreamBuf* stream, std::uint32_t count,
                                       std::uint32_t dataLength, double ascent, double descent,
                                       std::uint8_t modes, std::uint32_t kind) {
  constexpr std::uint64_t kRecordBytes = 6;
  const std::uint64_t start = stream->position();
  // The product is taken in 64 bits, and the test comes before the buffers are sized. Two records
  // and 100 data bytes need 112 bytes from the current position.
  if (start + count * kRecordBytes + dataLength > stream->length()) qvRaiseInvalidIndex();
  std::vector<std::uint8_t> records(static_cast<std::size_t>(count * kRecordBytes));
  if (!records.empty()) stream->getBytes(records.data(), static_cast<std::uint32_t>(records.size()));
  image_.resize(dataLength);
  if (dataLength != 0) stream->getBytes(image_.data(), dataLength);
  QvShxCursor cursor(records);
  reserveShapes(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint16_t code = cursor.word();
    const std::uint32_t offset = cursor.dword();
    checkOffset(offset);
    addShape(code, offset);
  }
  setMetrics(ascent, descent, modes);
  kind_ = kind;
  return 0;
}

std::vector<std::uint16_t> QvShxFont::availableCharacters() const {
  const std::lock_guard<std::mutex> guard(lock_);
  const std::vector<QvShxShapeEntry>& shapes = sortedShapes();
  std::vector<std::uint16_t> codes;
  codes.reserve(shapes.size());
  for (const QvShxShapeEntry& entry : shapes) codes.push_back(entry.code);
  return codes;
}

std::string_view QvShxFont::nameBytes(const QvShxShapeEntry& entry) const {
  const auto* start = reinterpret_cast<const char*>(image_.data()) + entry.offset;
  const std::string_view rest(start, image_.size() - entry.offset);
  // Without a 0 byte, find gives npos and substr returns the whole rest of the image.
  return rest.substr(0, rest.find('\0'));
}

QvString QvShxFont::shapeName(std::uint32_t code) const {
  const QvShxShapeEntry* entry = findShape(code);
  if (entry == nullptr) return QvString();
  const std::string_view name = nameBytes(*entry);
  return QvString(name.data(), static_cast<int>(name.size()), kQvCodePageThreadAnsi);
}

std::uint16_t QvShxFont::shapeCodeByName(const QvString& name) const {
  const QvAnsiString wanted(name, kQvCodePageThreadAnsi);
  const std::string_view text(wanted.c_str(), wanted.length());
  // Held over the whole search, which therefore calls sortedShapes directly and not findShape.
  const std::lock_guard<std::mutex> guard(lock_);
  for (const QvShxShapeEntry& entry : sortedShapes())
    if (nameBytes(entry) == text) return entry.code;
  return 0;
}

QvSmartPtr<QvFont> qvCreateShapeFontFromStream(QvStreamBuf* stream) {
  std::uint32_t kind = 0;
  try {
    // Only a QvError from reading the header turns into null. The font's load reads the header
    // again from the start of the stream, so the position left here does not matter to it.
    kind = qvShxHeaderKind(stream);
  } catch (const QvError&) {
    return nullptr;
  }
  if (kind == 0) return nullptr;
  QvSmartPtr<QvFont> font((kind & QvFont::kBigFont) != 0
                               ? QvSmartPtr<QvFont>(QvShxBigFont::createBigFont().get())
                               : QvSmartPtr<QvFont>(QvShxFont::createShxFont().get()));
  font->load(stream);
  return font;
}
