/*
 * Looks at the first bytes of a stream, picks the binary or the text filer, and hands it with the
 * stream to a new loader. Detection starts at offset 0 wherever the stream stood before. The
 * stream is then placed past the sentinel for binary data, or back at 0 for text.
 */
#include "kit/db/dxf/dxf_file_controller.h"

#include <algorithm>
#include <cstddef>

#include "kit/db/dxf/dxf_binary_filer.h"
#include "kit/db/dxf/dxf_loader.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::size_t kSentinelText = 18;
constexpr std::size_t kLeadLength = 24;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

bool qvIsBinaryDxf(const std::uint8_t* bytes, std::size_t count) {
  if (count < kSentinelText) return false;
  for (std::size_t i = 0; i < kSentinelText; ++i)
    if (upper(char(bytes[i])) != upper(kQvBinaryDxfSentinel[i])) return false;
  return true;
}

QvDbFilerControllerPtr qvDxfCreateFileController(QvStreamBuf* stream) {
  if (stream == nullptr) qvRaise(eQvInvalidInput);
  std::uint8_t lead[kLeadLength] = {};
  stream->seek(0, kQvSeekFromStart);
  const auto count = std::size_t(std::min<std::uint64_t>(stream->length(), kLeadLength));
  if (count != 0) stream->getBytes(lead, std::uint32_t(count));
  QvSmartPtr<QvDbDxfFiler> filer;
  if (qvIsBinaryDxf(lead, count)) {
    auto* binary = new QvRxObjectImpl<QvDbBinaryDxfFiler>(stream);
    filer = QvSmartPtr<QvDbDxfFiler>::adopt(binary);
    // A first group code of 0 takes one byte or two, so zeros at both 22 and 23 tell the wide
    // form. The count is checked because lead is zero-filled: a shorter file would otherwise look
    // wide.
    const bool wideCodes = count >= kLeadLength && lead[22] == 0 && lead[23] == 0;
    binary->setCodeWidth(wideCodes ? 2 : 1);
    // A stream can match on 18 bytes and still end before the full sentinel, so the seek stops at
    // its end.
    stream->seek(std::min<std::int64_t>(kQvBinaryDxfSentinelLength, std::int64_t(count)), kQvSeekFromStart);
  } else {
    filer = QvSmartPtr<QvDbDxfFiler>::adopt(new QvRxObjectImpl<QvDbAsciiDxfFiler>(stream));
    stream->seek(0, kQvSeekFromStart);
  }
  return QvDbFilerControllerPtr::adopt(new QvRxObjectImpl<QvDbDxfLoader>(filer.get(), stream));
}
