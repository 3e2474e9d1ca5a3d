/*
 * Converts strings to and from counted 16-bit characters in a stream. Both readers turn their
 * count into a byte length, fetch the bytes through one bounds check and join them in pairs; both
 * writers put the count and share the character output.
 */
#include "kit/db/dwg/dwg_wide_texts.h"

#include <vector>

#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/rx/error.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// count bytes at the stream's position, which must hold them (83 otherwise).
std::vector<std::uint8_t> textBytes(QvStreamBuf& in, std::uint64_t count) {
  const std::uint64_t at = in.position(), end = in.length();
  // The position is compared first so that end - at cannot wrap, and both tests come before the
  // vector is sized by the count.
  if (at > end || count > end - at) throw QvError(eQvObjectImproperlyRead);
  std::vector<std::uint8_t> bytes(count);
  if (count != 0) in.getBytes(bytes.data(), std::uint32_t(count));
  return bytes;
}

QvString wideText(const std::vector<std::uint8_t>& bytes, std::size_t characters) {
  QvString text;
  for (std::size_t i = 0; i < characters; ++i) text.appendChar(char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
  return text;
}

void putCharacters(QvStreamBuf& out, const QvString& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::size_t(text.length()) * 2);
  for (int i = 0; i < text.length(); ++i) {
    const char16_t c = text.charAt(i);
    bytes.push_back(std::uint8_t(c));
    bytes.push_back(std::uint8_t(c >> 8));
  }
  if (!bytes.empty()) out.putBytes(bytes.data(), std::uint32_t(bytes.size()));
}

}  // namespace

QvString qvDwgReadWideShortText(QvStreamBuf& in) {
  const std::uint64_t count = qvDwgReadLittle(in, 2);
  if (count == 0) return QvString();
  // A count of 4 takes 8 bytes and gives three characters; the fourth is consumed and dropped.
  return wideText(textBytes(in, 2 * count), std::size_t(count - 1));
}

QvString qvDwgReadWideLongText(QvStreamBuf& in) {
  const std::uint64_t count = qvDwgReadLittle(in, 4);
  if (count < 2) return QvString();
  return wideText(textBytes(in, count & ~std::uint64_t(1)), std::size_t(count / 2));
}

void qvDwgWriteWideShortText(QvStreamBuf& out, const QvString& text) {
  // An empty text goes out as count 1 and a zero, which reads back as empty.
  qvDwgWriteLittle(out, std::uint16_t(text.length() + 1), 2);
  putCharacters(out, text);
  qvDwgWriteLittle(out, 0, 2);
}

void qvDwgWriteWideLongText(QvStreamBuf& out, const QvString& text) {
  qvDwgWriteLittle(out, std::uint32_t(text.length()) * 2, 4);
  putCharacters(out, text);
}
