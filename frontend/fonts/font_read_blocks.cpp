#include "frontend/fonts/font_read_blocks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

// count bytes of the file open as descriptor from offset into buffer by pread, read on after
// short reads and interruptions; the count read, short of count where the file ends or
// cannot be read.
size_t ReadFileAt(int descriptor, uint64_t offset, unsigned char* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(descriptor, buffer + done, count - done, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace

FontReadBlocks::FontReadBlocks(size_t blockBytes, size_t blocks)
    : blockBytes_(std::max<size_t>(blockBytes, 1)), blocks_(std::max<size_t>(blocks, 1)) {}

size_t FontReadBlocks::Read(int descriptor, uint64_t offset, unsigned char* buffer, size_t count) {
  if (count >= blockBytes_) return ReadFileAt(descriptor, offset, buffer, count);
  if (bytes_ == nullptr) {
    // Not cleared: only the bytes read into a block are ever given.
    bytes_.reset(new (std::nothrow) unsigned char[blocks_.size() * blockBytes_]);
    if (bytes_ == nullptr) return ReadFileAt(descriptor, offset, buffer, count);
  }
  Block* block = &blocks_[last_];
  if (!Holds(*block, descriptor, offset, count)) {
    block = Holding(descriptor, offset, count);
    if (block == nullptr) block = &Fill(descriptor, offset, count);
    last_ = static_cast<size_t>(block - blocks_.data());
  }
  block->used = ++clock_;
  const uint64_t end = block->start + block->length;
  const size_t given = offset < end ? static_cast<size_t>(std::min<uint64_t>(count, end - offset)) : 0;
  std::memcpy(buffer, BytesOf(*block) + (offset - block->start), given);
  return given;
}

void FontReadBlocks::Forget(int descriptor) {
  for (Block& block : blocks_) {
    if (block.descriptor == descriptor) block = Block{};
  }
}

FontReadBlocks::Block* FontReadBlocks::Holding(int descriptor, uint64_t offset, size_t count) {
  for (Block& block : blocks_) {
    if (Holds(block, descriptor, offset, count)) return &block;
  }
  return nullptr;
}

// Reads the block holding offset at a multiple of the block size, or starting at offset when
// the read would cross that block's end, into the least recently used block (or the one that
// held fewer bytes from the same start).
FontReadBlocks::Block& FontReadBlocks::Fill(int descriptor, uint64_t offset, size_t count) {
  uint64_t start = offset - offset % blockBytes_;
  if (offset + count > start + blockBytes_) start = offset;
  Block* chosen = &blocks_.front();
  for (Block& block : blocks_) {
    if (block.descriptor == descriptor && block.start == start) {
      chosen = &block;
      break;
    }
    if (block.used < chosen->used) chosen = &block;
  }
  chosen->descriptor = descriptor;
  chosen->start = start;
  chosen->length = ReadFileAt(descriptor, start, BytesOf(*chosen), blockBytes_);
  return *chosen;
}
