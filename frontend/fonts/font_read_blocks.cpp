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

size_t FontReadBlocks::ReadAnew(int descriptor, uint64_t offset, unsigned char* buffer, size_t count) {
  if (count >= blockBytes_ || (bytes_ == nullptr && !MakeBytes())) return ReadFileAt(descriptor, offset, buffer, count);
  auto held = blocks_.begin();
  while (held != blocks_.end() && !Holds(*held, descriptor, offset, count)) ++held;
  if (held == blocks_.end()) {
    Fill(descriptor, offset, count);
  } else {
    MakeFirst(held);
  }
  const Block& block = blocks_.front();
  const uint64_t end = block.start + block.length;
  const size_t given = offset < end ? static_cast<size_t>(std::min<uint64_t>(count, end - offset)) : 0;
  CopyBytes(buffer, block.bytes + (offset - block.start), given);
  return given;
}

// Moves block to the front, the blocks before it one place on.
void FontReadBlocks::MakeFirst(std::vector<Block>::iterator block) {
  const Block moved = *block;
  std::move_backward(blocks_.begin(), block, block + 1);
  blocks_.front() = moved;
}

void FontReadBlocks::Forget(int descriptor) {
  // The blocks kept stay in their order; the emptied ones go last, to be filled first.
  auto kept = blocks_.begin();
  for (auto block = blocks_.begin(); block != blocks_.end(); ++block) {
    if (block->descriptor == descriptor) block->descriptor = -1;
    if (block->descriptor >= 0) std::iter_swap(kept++, block);
  }
}

// The blocks' bytes, not cleared: only the bytes read into a block are ever given.
bool FontReadBlocks::MakeBytes() {
  bytes_.reset(new (std::nothrow) unsigned char[blocks_.size() * blockBytes_]);
  if (bytes_ == nullptr) return false;
  for (size_t i = 0; i < blocks_.size(); ++i) blocks_[i].bytes = bytes_.get() + i * blockBytes_;
  return true;
}

// Reads the block holding offset at a multiple of the block size, or starting at offset when
// the read would cross that block's end, into the least recently used block (or the one that
// held fewer bytes from the same start), made the most recently used.
void FontReadBlocks::Fill(int descriptor, uint64_t offset, size_t count) {
  uint64_t start = offset - offset % blockBytes_;
  if (offset + count > start + blockBytes_) start = offset;
  auto chosen = std::find_if(blocks_.begin(), blocks_.end(),
                             [&](const Block& block) { return block.descriptor == descriptor && block.start == start; });
  if (chosen == blocks_.end()) --chosen;
  MakeFirst(chosen);
  Block& block = blocks_.front();
  block.descriptor = descriptor;
  block.start = start;
  block.length = ReadFileAt(descriptor, start, block.bytes, blockBytes_);
}
