// Reads arbitrary bytes as an OLE2 frame's OLE data record. Byte 0 picks the form: bit 0 the DXF
// groups 310 (else the counted bytes of a DWG record), bits 1-6 plus 1 the length of each
// group 310. Bytes 1-4 are the size the record announces (little-endian), the rest the record.
// Only an error may stop the read (never a crash, a hang or an unbounded allocation); a record
// read whole is written again with the same bytes but its corners and the model-space flag.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/db/render/ole_frame.h"
#include "kit/db/render/ole_streams.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

namespace {

constexpr std::size_t kMaxInput = std::size_t(1) << 20;
constexpr std::size_t kHeadBytes = 5;
constexpr std::size_t kCornersAt = 2;
constexpr std::size_t kCornersEnd = 98;
constexpr std::size_t kFlagAt = 102;

// Loads the record from the DWG form or the DXF form; false when the read failed.
bool load(QvDbOle2FrameImpl& frame, bool dxf, std::uint32_t groupLength, std::uint32_t announced,
          const std::uint8_t* record, std::size_t size) {
  try {
    if (dxf) {
      MarkerDxfFiler filer;
      const int chunk = qvOle2FrameGroupOf("recordChunks");
      for (std::size_t at = 0; at < size; at += groupLength)
        filer.writeBinaryChunk(chunk, record + at, std::uint32_t(std::min<std::size_t>(groupLength, size - at)));
      filer.writeString(qvOle2FrameGroupOf("trailer"), QvString(u"OLE"));
      DXF_OLE_In_Stream in(&filer, announced, QvDbObjectId());
      frame.loadItem(&in);
    } else {
      VersionedCopyFiler filer(kQvDwgVersionR2000);
      if (size != 0) filer.writeBytes(record, std::uint32_t(size));
      filer.seek(0, kQvSeekFromStart);
      if (announced > qvDwgUnitsLeft(&filer)) return false;  // the frame refuses it with 83
      DWG_OLE_In_Stream in(&filer, announced, QvDbObjectId());
      frame.loadItem(&in);
      fuzzRequire(in.position() <= announced);
    }
  } catch (const QvError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeadBytes || size > kMaxInput) return 0;
  const bool dxf = (data[0] & 1) != 0;
  const std::uint32_t groupLength = ((data[0] >> 1) & 0x3F) + 1;
  std::uint32_t announced = 0;
  std::memcpy(&announced, data + 1, sizeof announced);
  const std::uint8_t* record = data + kHeadBytes;
  const std::size_t recordSize = size - kHeadBytes;

  QvDbOle2FramePtr frame = QvDbOle2Frame::newInstance();
  QvDbOle2FrameImpl& impl = *frame->ole2FrameImpl();
  if (!load(impl, dxf, groupLength, announced, record, recordSize)) return 0;

  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  impl.saveItem(out.get());
  const std::size_t written = std::size_t(out->position());
  fuzzRequire(written <= announced && written <= recordSize);
  std::vector<std::uint8_t> bytes(written);
  out->rewind();
  out->getBytes(bytes.data(), std::uint32_t(written));
  for (std::size_t i = 0; i < written; ++i) {
    const bool kept = i < kCornersAt || (i >= kCornersEnd && (i < kFlagAt || i >= kFlagAt + 4));
    if (kept) fuzzRequire(bytes[i] == record[i]);
  }
  return 0;
}
