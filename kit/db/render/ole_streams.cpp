/*
 * Presents the OLE data record as a byte stream over a DWG or DXF filer. The input streams refuse
 * to read past the announced size; the DXF one also joins the binary groups into one run of bytes.
 * The DXF output stream cuts its bytes into groups of kChunkBytes and needs finish after the last
 * putBytes.
 */
#include "kit/db/render/ole_streams.h"

#include <algorithm>
#include <cstring>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/render/ole_frame.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvOleItemInitStream, QvStreamBuf, nullptr)

namespace {

// The group of the record's chunks.
int chunkGroup() {
  static const int group = qvOle2FrameGroupOf("recordChunks");
  return group;
}

}  // namespace

std::uint8_t DWG_OLE_In_Stream::getByte() {
  if (position_ >= size_) qvRaise(eQvObjectImproperlyRead);
  const std::uint8_t value = filer_->readUInt8();
  ++position_;
  return value;
}

void DWG_OLE_In_Stream::getBytes(void* destination, std::uint32_t count) {
  // Checked before the filer is touched, so a refused read leaves it where it was. The min keeps
  // the unsigned difference from wrapping.
  if (count > size_ - std::min(position_, size_)) qvRaise(eQvObjectImproperlyRead);
  if (count == 0) return;
  filer_->readBytes(destination, count);
  position_ += count;
}

std::uint8_t DXF_OLE_In_Stream::getByte() {
  std::uint8_t value = 0;
  getBytes(&value, 1);
  return value;
}

void DXF_OLE_In_Stream::getBytes(void* destination, std::uint32_t count) {
  if (total_ - std::min(consumed_, total_) < count) qvRaise(eQvUnexpectedEof);
  auto* to = static_cast<std::uint8_t*>(destination);
  while (count > 0) {
    // A read may span chunks: with 2 bytes left in the current one and 4 wanted, 2 are copied, the
    // next chunk is fetched and 2 more follow. An empty chunk copies nothing and the loop fetches
    // another.
    if (readAt_ >= chunk_.length()) nextChunk();
    const std::uint32_t taken = std::min(chunk_.length() - readAt_, count);
    std::memcpy(to, chunk_.begin() + readAt_, taken);
    readAt_ += taken;
    to += taken;
    consumed_ += taken;
    count -= taken;
  }
}

// The next chunk group as the current chunk; 83 when the record has no more of them.
void DXF_OLE_In_Stream::nextChunk() {
  if (filer_->atSubclassDataEnd()) qvRaise(eQvObjectImproperlyRead);
  if (filer_->nextGroupCode() != chunkGroup()) {
    // The foreign group goes back to the filer, so whoever reads on from there still finds it.
    filer_->pushBackItem();
    qvRaise(eQvObjectImproperlyRead);
  }
  filer_->readBinaryChunk(chunk_);
  readAt_ = 0;
}

void DXF_OLE_Out_Stream::putBytes(const void* source, std::uint32_t count) {
  const auto* from = static_cast<const std::uint8_t*>(source);
  // Bytes held from earlier calls go first to keep the order. With kChunkBytes - 3 pending and 5
  // given, 3 complete a chunk that is written, and the other 2 become the new pending bytes.
  if (pendingCount_ > 0) {
    const std::uint32_t moved = std::min(kChunkBytes - pendingCount_, count);
    std::memcpy(pending_ + pendingCount_, from, moved);
    pendingCount_ += moved;
    from += moved;
    count -= moved;
    if (pendingCount_ < kChunkBytes) return;
    filer_->writeBinaryChunk(chunkGroup(), pending_, kChunkBytes);
    pendingCount_ = 0;
  }
  for (; count >= kChunkBytes; from += kChunkBytes, count -= kChunkBytes)
    filer_->writeBinaryChunk(chunkGroup(), from, kChunkBytes);
  if (count > 0) std::memcpy(pending_, from, count);
  pendingCount_ = count;
}

void DXF_OLE_Out_Stream::finish() {
  // Only the last group may be shorter than kChunkBytes; when the total is an exact multiple, or
  // nothing was put, no further group is written.
  if (pendingCount_ == 0) return;
  filer_->writeBinaryChunk(chunkGroup(), pending_, pendingCount_);
  pendingCount_ = 0;
}
