// Reads of open font files served from a few blocks of file bytes, shared by every file the
// reads go to: a block is filled by one pread and then gives the neighbouring small reads
// (the table pieces, metrics and glyph outlines FreeType asks for a few bytes at a time)
// without another system call. Reads as large as a block go to the file directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The bytes of a block and the blocks kept by default.
inline constexpr size_t kFontReadBlockBytes = 4096;
inline constexpr size_t kFontReadBlocks = 8;

class FontReadBlocks {
 public:
  explicit FontReadBlocks(size_t blockBytes = kFontReadBlockBytes, size_t blocks = kFontReadBlocks);

  // count bytes of the file open as descriptor from offset into buffer; the count given,
  // short of count where the file ends (or cannot be read) first. Bytes a block holds are
  // given from it as the file held them when the block was filled; a read that reaches past
  // what a block holds reads the file again, and gives what the file holds then.
  size_t Read(int descriptor, uint64_t offset, unsigned char* buffer, size_t count);
  // Drops the blocks of descriptor (before it is closed, as its number may be given again).
  void Forget(int descriptor);

 private:
  struct Block {
    int descriptor = -1;
    uint64_t start = 0;
    size_t length = 0;  // bytes read into the block
    uint64_t used = 0;  // when it last gave bytes; 0 when empty
  };
  static bool Holds(const Block& block, int descriptor, uint64_t offset, size_t count) {
    return block.descriptor == descriptor && block.start <= offset && offset + count <= block.start + block.length;
  }
  Block* Holding(int descriptor, uint64_t offset, size_t count);
  Block& Fill(int descriptor, uint64_t offset, size_t count);
  unsigned char* BytesOf(const Block& block) { return bytes_.get() + (&block - blocks_.data()) * blockBytes_; }

  size_t blockBytes_;
  std::vector<Block> blocks_;
  std::unique_ptr<unsigned char[]> bytes_;  // the blocks' bytes, made at the first block read
  uint64_t clock_ = 0;
  size_t last_ = 0;  // the block that gave the last read
};
