// Reads of open font files served from a few blocks of file bytes, shared by every file the
// reads go to: a block is filled by one pread and then gives the neighbouring small reads
// (the table pieces, metrics and glyph outlines FreeType asks for a few bytes at a time)
// without another system call. Reads as large as a block go to the file directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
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
  size_t Read(int descriptor, uint64_t offset, unsigned char* buffer, size_t count) {
    if (count >= blockBytes_) return ReadAnew(descriptor, offset, buffer, count);
    // Most reads are held by one of the two blocks used last (FreeType reads a glyph's
    // metrics and its outline in turns): those are found first, without a call.
    if (!Holds(blocks_[0], descriptor, offset, count)) {
      if (blocks_.size() < 2 || !Holds(blocks_[1], descriptor, offset, count)) return ReadAnew(descriptor, offset, buffer, count);
      std::swap(blocks_[0], blocks_[1]);
    }
    CopyBytes(buffer, blocks_[0].bytes + (offset - blocks_[0].start), count);
    return count;
  }
  // Drops the blocks of descriptor (before it is closed, as its number may be given again).
  void Forget(int descriptor);

 private:
  struct Block {
    int descriptor = -1;  // -1 when empty
    uint64_t start = 0;
    size_t length = 0;  // bytes read into the block
    unsigned char* bytes = nullptr;
  };
  static bool Holds(const Block& block, int descriptor, uint64_t offset, size_t count) {
    return block.descriptor == descriptor && block.start <= offset && offset + count <= block.start + block.length;
  }
  // memcpy; a count of a few bytes (a metric or table field) copied without a call.
  static void CopyBytes(unsigned char* to, const unsigned char* from, size_t count) {
    if (count > 16) {
      std::memcpy(to, from, count);
    } else if (count >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count >= 2) {
      std::memcpy(to, from, 2);
      std::memcpy(to + count - 2, from + count - 2, 2);
    } else if (count == 1) {
      *to = *from;
    }
  }
  // Read of what the two most recently used blocks do not hold, or of a block's size or more.
  size_t ReadAnew(int descriptor, uint64_t offset, unsigned char* buffer, size_t count);
  bool MakeBytes();
  void Fill(int descriptor, uint64_t offset, size_t count);
  void MakeFirst(std::vector<Block>::iterator block);

  size_t blockBytes_;
  std::vector<Block> blocks_;  // the most recently used first
  std::unique_ptr<unsigned char[]> bytes_;  // the blocks' bytes, made at the first block read
};
