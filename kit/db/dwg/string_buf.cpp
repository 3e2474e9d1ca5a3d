/*
 * Splits a byte stream into text lines: setStream settles the encoding once, then each readLine
 * collects units through readChar up to a line end. The reader holds no position of its own, so
 * moving the stream changes where the next line starts.
 */
#include "kit/db/dwg/string_buf.h"

#include <string>

#include "kit/rx/code_page.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isLineEnd(char32_t c) { return c == 10 || c == 13; }

}  // namespace

QvTextEncoding QvStringBuf::detectEncoding(QvStreamBuf& stream) {
  // Each byte read replaces its own eight bits, so 1 survives only for an empty stream or a 01
  // with nothing but zeros after it; "ab" alone gives 0x6261 and ends as ANSI.
  std::uint32_t word = 1;
  for (int k = 0; k < 4 && !stream.isEof(); ++k) {
    const std::uint32_t byte = stream.getByte();
    word = (word & ~(0xFFu << (8 * k))) | byte << (8 * k);
  }
  stream.seek(0, kQvSeekFromStart);
  if (word == 1) return kQvTextNoMark;
  if ((word & 0xFFFFFF) == 0xBFBBEF) return kQvTextUtf8;
  if (word == 0x0000FEFF) return kQvTextUtf32Le;
  if (word == 0xFFFE0000) return kQvTextUtf32Be;
  if ((word & 0xFFFF) == 0xFEFF) return kQvTextUtf16Le;
  if ((word & 0xFFFF) == 0xFFFE) return kQvTextUtf16Be;
  return kQvTextAnsi;
}

void QvStringBuf::setStream(QvStreamBuf* stream) {
  stream_ = stream;
  encoding_ = stream == nullptr ? kQvTextNoMark : detectEncoding(*stream);
}

std::uint32_t QvStringBuf::charSize() const {
  switch (encoding_) {
    case kQvTextUtf16Le:
    case kQvTextUtf16Be:
      return 2;
    case kQvTextUtf32Le:
    case kQvTextUtf32Be:
      return 4;
    default:
      return 1;
  }
}

std::uint32_t QvStringBuf::markSize() const {
  if (encoding_ == kQvTextUtf8) return 3;
  return charSize() == 1 ? 0 : charSize();  // the mark is one character of the others
}

char32_t QvStringBuf::readChar() {
  const std::uint32_t size = charSize();
  std::uint8_t b[4] = {};
  std::uint32_t got = 0;
  while (got < size && !stream_->isEof()) b[got++] = stream_->getByte();
  if (got < size) return kReplacement;
  switch (encoding_) {
    case kQvTextUtf16Le:
      return char32_t(b[0] | b[1] << 8);
    case kQvTextUtf16Be:
      return char32_t(b[1] | b[0] << 8);
    case kQvTextUtf32Le:
    case kQvTextUtf32Be: {
      const bool le = encoding_ == kQvTextUtf32Le;
      const std::uint32_t v = le ? (b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24)
                                 : (b[3] | b[2] << 8 | b[1] << 16 | std::uint32_t(b[0]) << 24);
      // Lines hold 16-bit units, so larger values cannot be kept: 0x1F600 becomes '?'.
      return v >= 0xFFFF ? char32_t('?') : char32_t(v);
    }
    default:
      return b[0];
  }
}

bool QvStringBuf::readLine(QvString& line) {
  line = QvString();
  if (stream_.get() == nullptr) return false;
  // The mark is skipped only at position 0, so a stream rewound between calls has it skipped
  // again.
  if (stream_->position() == 0) {
    for (std::uint32_t k = markSize(); k > 0 && !stream_->isEof(); --k) stream_->getByte();
  }
  if (stream_->isEof()) return false;
  std::u16string units;  // one per character; 8-bit and UTF-8 bytes are converted at the end
  while (!stream_->isEof()) {
    const char32_t c = readChar();
    if (isLineEnd(c)) {
      // Looks one unit ahead: the LF of a CR LF is consumed, while any other unit is given back by
      // stepping back its size, 2 bytes in UTF-16.
      if (!stream_->isEof() && !isLineEnd(readChar())) stream_->seek(-std::int64_t(charSize()), 1);
      break;
    }
    units += char16_t(c);
  }
  // True with an empty line means a blank line, unlike the false at the end.
  if (units.empty()) return true;
  if (charSize() == 1) {
    // Each unit is a single byte here, so narrowing loses nothing, and converting the line whole
    // keeps multi-byte characters such as C3 A9 together.
    const std::string bytes(units.begin(), units.end());
    if (encoding_ == kQvTextUtf8) {
      QvArray<char16_t> wide;
      qvUtf8ToWide(bytes.data(), int(bytes.size()), wide);
      line = QvString(wide.begin(), int(wide.length()) - 1);
    } else {
      line = QvString(bytes.data(), int(bytes.size()), kQvCodePageThreadAnsi);
    }
  } else {
    line = QvString(units.data(), int(units.size()));
  }
  return true;
}
