#include "kit/db/dwg/r12/r12_file_controller.h"

#include <string>

#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/rx/memory_stream.h"

namespace {

// Addresses in an R12 file are 32-bit; nothing past them can belong to the drawing.
constexpr std::uint64_t kLargestFile = 0x7FFFFFFF;
constexpr std::uint32_t kChunk = 1U << 20;

std::string wholeStream(QvStreamBuf& stream) {
  const std::uint64_t length = stream.length();
  if (length > kLargestFile) qvRaise(eQvObjectImproperlyRead);
  std::string bytes(length, '\0');
  stream.seek(0, kQvSeekFromStart);
  for (std::uint64_t done = 0; done < length;) {
    const auto count = std::uint32_t(std::min<std::uint64_t>(kChunk, length - done));
    stream.getBytes(bytes.data() + done, count);
    done += count;
  }
  return bytes;
}

}  // namespace

QvDbFilerControllerPtr qvDwgR12CreateFileController(QvStreamBuf* stream) {
  if (stream == nullptr) qvRaise(eQvInvalidInput);
  QV_NOT_BUILT_NOOP("the host services' option of testing check values on a read (Z01a)");
  const std::string text = qvR12DwgToDxfText(wholeStream(*stream));
  QvMemoryStreamPtr memory = QvMemoryStream::newStream(kChunk);
  for (std::size_t done = 0; done < text.size();) {
    const auto count = std::uint32_t(std::min<std::size_t>(kChunk, text.size() - done));
    memory->putBytes(text.data() + done, count);
    done += count;
  }
  memory->seek(0, kQvSeekFromStart);
  return qvCreateFileController(memory.get(), false);
}
