#include "kit/gi/fonts/shx_big_font.h"

#include "kit/gi/fonts/shx_cursor.h"
#include "kit/gi/fonts/shx_header.h"
#include "kit/rx/stream_buf.h"

namespace {

constexpr std::size_t kRangeBytes = 4;
constexpr std::size_t kIndexEntryBytes = 8;
constexpr std::uint8_t kDefaultHeight = 8;

QvRxObject* makeBigFont() { return new QvRxObjectImpl<QvShxBigFont>(); }

}  // namespace

QV_RX_DEFINE_MEMBERS(QvShxBigFont, QvShxFont, makeBigFont)

QvSmartPtr<QvShxBigFont> QvShxBigFont::createBigFont() { return newInstance(); }

bool QvShxBigFont::isEscapeCode(std::uint32_t code) const {
  for (const QvShxLeadRange& range : ranges_)
    if (code >= range.first && code <= range.last) return true;
  return false;
}

QvResultCode QvShxBigFont::load(QvStreamBuf* stream) {
  kind_ = qvShxHeaderKind(stream);
  const std::uint64_t body = stream->position();
  // The ranges and the index are read from the whole file, then the image keeps only the
  // definitions.
  readImage(stream, 0);
  QvShxCursor cursor(image(), static_cast<std::size_t>(body));
  cursor.word();  // header word, not used
  const std::uint16_t count = cursor.word();
  const std::uint16_t rangeCount = cursor.word();
  cursor.require(rangeCount * kRangeBytes);
  ranges_.resize(rangeCount);
  for (QvShxLeadRange& range : ranges_) range = {cursor.word(), cursor.word()};
  cursor.require(count * kIndexEntryBytes);
  const std::size_t dataStart = cursor.position() + count * kIndexEntryBytes;
  std::vector<std::pair<std::uint16_t, std::uint32_t>> entries;
  entries.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint16_t code = cursor.word();
    cursor.word();  // definition length, not used
    const std::uint32_t offset = cursor.dword();
    // An empty slot of a hashed index (code and offset 0) names no definition.
    if (offset >= dataStart) entries.emplace_back(code, static_cast<std::uint32_t>(offset - dataStart));
  }
  readImage(stream, dataStart);
  reserveShapes(entries.size());
  for (const auto& [code, offset] : entries) {
    checkOffset(offset);
    addShape(code, offset);
  }
  readFontInformation();
  return 0;
}

// The font information is the definition of code 0, or the first definition when there is
// none of code 0.
void QvShxBigFont::readFontInformation() {
  const QvShxShapeEntry* information = findShape(0);
  QvShxCursor cursor(image(), information != nullptr ? information->offset : 0);
  cursor.skipName();
  std::uint8_t b[5] = {};
  for (std::uint8_t& byte : b) byte = cursor.byte();
  height_ = b[0] != 0 ? b[0] : kDefaultHeight;
  width_ = b[1] != 0 ? b[1] : b[3];
  setMetrics(height_, 0.0, b[2]);
}
