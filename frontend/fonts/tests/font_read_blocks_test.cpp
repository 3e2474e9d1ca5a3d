// Reads of font files through the shared read blocks give the file's bytes as a direct read
// does: within a block, across a block's edge, larger than a block, reaching past the file's
// end, from files read in turns, and from a file cut short while it is open.
#include "frontend/fonts/font_read_blocks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

std::vector<unsigned char> BytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file open for reading, closed at the end of the scope.
class OpenFile {
 public:
  explicit OpenFile(const std::string& file) : descriptor_(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  void Close() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// The bytes blocks give for count bytes from offset (as many as the read gives).
std::vector<unsigned char> ReadThrough(FontReadBlocks& blocks, int descriptor, uint64_t offset, size_t count) {
  std::vector<unsigned char> got(count + 1, 0xA5);
  const size_t given = blocks.Read(descriptor, offset, got.data(), count);
  EXPECT_LE(given, count);
  EXPECT_EQ(got[count], 0xA5) << "no byte is written past the count asked for";
  got.resize(std::min(given, count));
  return got;
}

// The bytes of file from offset: count of them, fewer where the file ends first.
std::vector<unsigned char> Expected(const std::vector<unsigned char>& file, uint64_t offset, size_t count) {
  if (offset >= file.size()) return {};
  return {file.begin() + std::ptrdiff_t(offset), file.begin() + std::ptrdiff_t(std::min<uint64_t>(file.size(), offset + count))};
}

// Blocks of 64 bytes over the 344-byte test font.
constexpr size_t kBlock = 64;

TEST(FontReadBlocks, ReadsGiveTheFilesBytesWhereverTheyLie) {
  const std::string file = testDataDir() + "/flat-a.ttf";
  const std::vector<unsigned char> bytes = BytesOf(file);
  ASSERT_EQ(bytes.size(), 344u);
  struct Case {
    const char* what;
    uint64_t offset;
    size_t count;
  };
  const Case cases[] = {
      {"within the first block", 10, 4},
      {"again within it", 12, 2},
      {"ending at the block's edge", 60, 4},
      {"across the block's edge", 60, 8},
      {"across the next edge, from a block read at its offset", 120, 16},
      {"within that block's start", 122, 2},
      {"a whole block", 64, kBlock},
      {"larger than a block", 50, 3 * kBlock},
      {"one byte short of a block", 200, kBlock - 1},
      {"ending at the file's end", 340, 4},
      {"reaching past the file's end", 330, 30},
      {"larger than a block, past the end", 300, 2 * kBlock},
      {"at the file's end", 344, 4},
      {"past the file's end", 400, 2},
      {"from the start again", 0, 12},
  };
  FontReadBlocks blocks(kBlock, 2);
  OpenFile open(file);
  ASSERT_GE(open.get(), 0);
  for (const Case& read : cases)
    EXPECT_EQ(ReadThrough(blocks, open.get(), read.offset, read.count), Expected(bytes, read.offset, read.count)) << read.what;
}

// Two files read in turns at seeded random places, through blocks of a few sizes and counts:
// every read gives what its own file holds there, however the blocks were refilled between.
TEST(FontReadBlocks, FilesReadInTurnsKeepTheirOwnBytes) {
  const std::string data = testDataDir();
  const std::string files[] = {data + "/flat-a.ttf", data + "/flat-a-no-ascender.ttf"};
  const std::vector<unsigned char> bytes[] = {BytesOf(files[0]), BytesOf(files[1])};
  ASSERT_EQ(bytes[0].size(), bytes[1].size());
  ASSERT_NE(bytes[0], bytes[1]);
  OpenFile first(files[0]), second(files[1]);
  ASSERT_GE(first.get(), 0);
  ASSERT_GE(second.get(), 0);
  const int descriptors[] = {first.get(), second.get()};
  const struct {
    size_t blockBytes, blocks;
  } shapes[] = {{32, 3}, {32, 1}, {5, 2}, {64, 8}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.blocks) + " blocks of " + std::to_string(shape.blockBytes));
    FontReadBlocks blocks(shape.blockBytes, shape.blocks);
    // The bytes that differ, read from each file at once.
    EXPECT_EQ(ReadThrough(blocks, descriptors[0], 264, 4), Expected(bytes[0], 264, 4));
    EXPECT_EQ(ReadThrough(blocks, descriptors[1], 264, 4), Expected(bytes[1], 264, 4));
    std::mt19937 random(220);
    for (int i = 0; i < 2000; ++i) {
      const int which = int(random() % 2);
      const uint64_t offset = random() % 380;
      const size_t count = 1 + random() % 40;
      ASSERT_EQ(ReadThrough(blocks, descriptors[which], offset, count), Expected(bytes[which], offset, count))
          << "read " << i << ": file " << which << ", " << count << " bytes from " << offset;
    }
  }
}

// A file's descriptor number is given again to the next file opened after it is closed: once
// its blocks are forgotten, the new file's reads give the new file's bytes.
TEST(FontReadBlocks, AForgottenFilesBlocksServeNoLaterFile) {
  const std::string data = testDataDir();
  const std::vector<unsigned char> later = BytesOf(data + "/flat-a-no-ascender.ttf");
  FontReadBlocks blocks(kBlock, 2);
  OpenFile first(data + "/flat-a.ttf");
  const int number = first.get();
  ASSERT_GE(number, 0);
  ASSERT_EQ(ReadThrough(blocks, number, 264, 4), Expected(BytesOf(data + "/flat-a.ttf"), 264, 4));
  blocks.Forget(number);
  first.Close();
  OpenFile second(data + "/flat-a-no-ascender.ttf");
  ASSERT_EQ(second.get(), number) << "the lowest free descriptor number is given";
  EXPECT_EQ(ReadThrough(blocks, number, 264, 4), Expected(later, 264, 4));
}

// A file cut short while open (shorter than the size it had when opened): bytes a block read
// before are given as they were; a read that goes to the file gives what is there.
TEST(FontReadBlocks, AFileCutShortWhileOpenGivesWhatIsThere) {
  const std::vector<unsigned char> bytes = BytesOf(testDataDir() + "/flat-a.ttf");
  const std::string copy = testScratchPath("cut-while-open.ttf");
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  FontReadBlocks blocks(kBlock, 2);
  OpenFile open(copy);
  ASSERT_GE(open.get(), 0);
  ASSERT_EQ(ReadThrough(blocks, open.get(), 0, 12), Expected(bytes, 0, 12));
  ASSERT_EQ(ReadThrough(blocks, open.get(), 200, 8), Expected(bytes, 200, 8));
  std::filesystem::resize_file(copy, 100);
  EXPECT_EQ(ReadThrough(blocks, open.get(), 4, 8), Expected(bytes, 4, 8)) << "from the first block read before the cut";
  EXPECT_EQ(ReadThrough(blocks, open.get(), 196, 4), Expected(bytes, 196, 4)) << "from the other block read before it";
  EXPECT_EQ(ReadThrough(blocks, open.get(), 90, 20), Expected(bytes, 90, 10)) << "the bytes up to the cut";
  EXPECT_EQ(ReadThrough(blocks, open.get(), 96, 2), Expected(bytes, 96, 2)) << "from the short block";
  EXPECT_TRUE(ReadThrough(blocks, open.get(), 120, 8).empty()) << "past the cut";
  EXPECT_EQ(ReadThrough(blocks, open.get(), 80, 3 * kBlock), Expected(bytes, 80, 20)) << "a large read up to the cut";
  // The file grows again: a read past what the short block holds reads the file again.
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_EQ(ReadThrough(blocks, open.get(), 96, 30), Expected(bytes, 96, 30));
}

}  // namespace
