// Small streams compressed whole: they inflate to their bytes in as many blocks as the
// default compression makes, and from 8,191 bytes on they are its very bytes.
#include "frontend/pdf/pdf_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include <zlib.h>

namespace {

// The bytes inflated from deflated and the number of blocks they came in.
std::pair<std::string, int> Inflated(const std::string& deflated) {
  z_stream stream{};
  EXPECT_EQ(inflateInit(&stream), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  std::string bytes;
  int blocks = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    char room[4096];
    stream.next_out = reinterpret_cast<Bytef*>(room);
    stream.avail_out = sizeof room;
    status = inflate(&stream, Z_BLOCK);
    bytes.append(room, sizeof room - stream.avail_out);
    // At the end of a block, bit 128 of data_type is set (and 64 after the last one).
    if (status == Z_OK && (stream.data_type & 128) != 0 && stream.avail_out != 0) ++blocks;
  }
  EXPECT_EQ(status, Z_STREAM_END);
  inflateEnd(&stream);
  return {bytes, blocks + 1};
}

// The default compression at the writer's level, as a whole stream.
std::string DefaultDeflated(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 1),
            Z_OK);
  out.resize(size);
  return out;
}

// n bytes of page operators, of random bytes or of one byte repeated.
std::string Content(size_t n, int kind) {
  std::string text;
  uint64_t seed = 7 + n;
  while (text.size() < n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    if (kind == 0) {
      text += std::to_string(seed >> 54) + "." + std::to_string((seed >> 40) % 1000) + " " +
              std::to_string((seed >> 20) % 700) + (seed % 7 == 0 ? " m\n" : " l\n");
    } else {
      text.push_back(kind == 1 ? static_cast<char>(seed >> 56) : 'x');
    }
  }
  text.resize(n);
  return text;
}

TEST(PdfOutput, SmallStreamsInflateToTheirBytesInTheDefaultsBlocks) {
  const size_t lengths[] = {0,   1,    2,    125,  126,  127,  128,  253,  254,   255,  500,
                            926, 2126, 4094, 4095, 8189, 8190, 8191, 8192, 20000, 70000};
  for (const size_t n : lengths) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE("length " + std::to_string(n) + ", kind " + std::to_string(kind));
      const std::string bytes = Content(n, kind);
      const std::string deflated = PdfDeflated(bytes);
      const std::string byDefault = DefaultDeflated(bytes);
      ASSERT_GE(deflated.size(), 2u);
      EXPECT_EQ(deflated.substr(0, 2), byDefault.substr(0, 2)) << "the same zlib header";
      const auto [inflated, blocks] = Inflated(deflated);
      EXPECT_EQ(inflated, bytes);
      EXPECT_EQ(blocks, Inflated(byDefault).second);
      if (n >= 8191) {
        EXPECT_EQ(deflated, byDefault);
      }
      EXPECT_LE(PdfDeflateMemoryLevel(n), 8);
    }
  }
}

}  // namespace
