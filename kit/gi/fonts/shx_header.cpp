/*
 * Recognizes a shape file by its header text and finds where the body starts. The stream is left
 * at the body, which the font loaders rely on when they take its position.
 */
#include "kit/gi/fonts/shx_header.h"

#include <algorithm>
#include <string_view>

#include "kit/gi/font.h"
#include "kit/rx/stream_buf.h"

namespace {

constexpr std::size_t kFirstRead = 23;  // bytes 0 to 22 are read at once
constexpr std::size_t kLastStored = 40;
constexpr std::uint8_t kEndOfText = 0x1A;

// The kind named by the header text, the first matching test winning.
std::uint32_t kindOfText(std::string_view text) {
  // Order matters: "unifont 1.0" also contains "1.0", and "shapes 1.1" contains "1.1", so the
  // longer markers must come first.
  static constexpr struct {
    std::string_view marker;
    std::uint32_t kind;
  } rows[] = {{"bigfont", QvFont::kBigFont},
              {"unifont 1.0", QvFont::kUnifont},
              {"shapes 1.1", QvFont::kShapesVersion11 | QvFont::kShapes11File},
              {"1.0", QvFont::kShapesVersion1},
              {"1.1", QvFont::kShapesVersion11}};
  text = text.substr(0, text.find('\0'));
  for (const auto& row : rows)
    if (text.find(row.marker) != std::string_view::npos) return row.kind;
  return 0;
}

}  // namespace

QvShxHeader qvShxHeaderOf(const std::uint8_t* bytes, std::size_t size) {
  if (size < kFirstRead) return {};
  std::size_t end = kFirstRead;  // one past the last byte read
  // The search starts at byte 22 and goes no further than byte 40. An end mark at byte 24 gives
  // end 25, the first body byte.
  while (bytes[end - 1] != kEndOfText && end <= kLastStored) {
    if (end == size) return {};  // the stream ends inside the header
    ++end;
  }
  const bool found = bytes[end - 1] == kEndOfText;
  const std::size_t textLength = found ? end : kLastStored;
  const std::string_view text(reinterpret_cast<const char*>(bytes), textLength);
  return {kindOfText(text), end};
}

std::uint32_t qvShxHeaderKind(QvStreamBuf* stream) {
  stream->seek(0, 0);
  // One byte more than kLastStored, because the search can read index 40.
  std::uint8_t bytes[kLastStored + 1] = {};
  const std::size_t size =
      static_cast<std::size_t>(std::min<std::uint64_t>(stream->length(), sizeof bytes));
  stream->getBytes(bytes, static_cast<std::uint32_t>(size));
  const QvShxHeader header = qvShxHeaderOf(bytes, size);
  stream->seek(static_cast<std::int64_t>(header.bodyStart), 0);
  return header.kind;
}
