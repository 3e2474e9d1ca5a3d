// Reads arbitrary bytes through the flat filer as texts, integers, reals, handles and points,
// round and round until the bytes run out. A text length the bytes cannot hold must fail with
// 83 before anything is allocated, reading past the end with 46; no other error is allowed,
// and a real read is always finite and normal (or 0.0).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/filers/flat_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

namespace {

void requireUsable(double value) {
  if (value != 0.0 && !std::isnormal(value)) std::abort();
}

void readOne(QvFlatFiler& filer, int step) {
  switch (step % 5) {
    case 0: static_cast<void>(filer.readString()); break;
    case 1: requireUsable(filer.readDouble()); break;
    case 2: {
      const QvGePoint3d point = filer.readPoint3d();
      requireUsable(point.x);
      requireUsable(point.y);
      requireUsable(point.z);
      break;
    }
    case 3: static_cast<void>(filer.readHandle()); break;
    default: static_cast<void>(filer.readInt16()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  stream->putBytes(data + 1, std::uint32_t(size - 1));
  stream->seek(0, kQvSeekFromStart);
  QvStaticRxObject<QvFlatFiler> filer(stream.get());
  for (int step = data[0];; ++step) {
    const std::uint64_t before = filer.tell();
    try {
      readOne(filer, step);
    } catch (const QvError& error) {
      if (error.code() != eQvUnexpectedEof && error.code() != eQvObjectImproperlyRead)
        std::abort();
      return 0;
    }
    if (filer.tell() <= before || filer.tell() > stream->length()) std::abort();
  }
}
