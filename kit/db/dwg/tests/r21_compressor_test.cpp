// The 2007 page compression: the coded forms of the format's small cases byte for byte, the
// literal shuffle, compression and expansion as inverses over varied inputs, and expansion of
// damaged streams (code 5, nothing written outside the output).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "kit/db/dwg/dwg_r21_compressor.h"
#include "kit/rx/error.h"

namespace {

using R21Bytes = std::vector<std::uint8_t>;

R21Bytes r21Compressed(const R21Bytes& input) {
  R21Bytes out;
  QvDwgR21Compressor().compress(input.data(), input.size(), out);
  return out;
}

R21Bytes r21Expanded(const R21Bytes& coded, std::size_t size) {
  R21Bytes out(size, 0);
  EXPECT_EQ(QvDwgR21Compressor::decompress(coded.data(), coded.size(), out.data(), out.size()), size);
  return out;
}

R21Bytes r21Shuffled(const R21Bytes& plain) {
  R21Bytes stored(plain.size());
  QvDwgR21Compressor::shuffle(plain.data(), plain.size(), stored.data());
  return stored;
}

R21Bytes r21Joined(std::initializer_list<R21Bytes> parts) {
  R21Bytes out;
  for (const R21Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// count bytes in which no three consecutive bytes occur twice, so that nothing matches (a match
// needs three equal bytes). Each pair of bytes is followed by a byte not yet seen after it.
R21Bytes r21Unrepeated(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::set<std::uint32_t> seen;
  R21Bytes out;
  while (out.size() < count) {
    if (out.size() < 2) {
      out.push_back(std::uint8_t(random()));
      continue;
    }
    const std::uint32_t pair = out[out.size() - 2] | std::uint32_t(out.back()) << 8;
    auto b = std::uint8_t(random());
    while (seen.count(pair | std::uint32_t(b) << 16) != 0) ++b;  // at most 255 steps: pairs recur rarely
    seen.insert(pair | std::uint32_t(b) << 16);
    out.push_back(b);
  }
  return out;
}

// 100 bytes that match nothing, a match of length bytes from distance back, then literals
// bytes that match nothing either: the stream's last match carries those literals.
R21Bytes r21EndingInMatch(std::size_t distance, std::size_t length, std::size_t literals) {
  R21Bytes input = r21Unrepeated(100, unsigned(distance * 41 + length));
  for (std::size_t i = 0; i < length; ++i) input.push_back(input[input.size() - distance]);
  const R21Bytes run = r21Unrepeated(literals, unsigned(length + 500));
  input.insert(input.end(), run.begin(), run.end());
  return input;
}

QvResultCode r21ExpandCode(const R21Bytes& coded, R21Bytes& out, std::size_t size) {
  try {
    QvDwgR21Compressor::decompress(coded.data(), coded.size(), out.data(), size);
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace

// Every tail order is a permutation, and a whole group of 32 goes 24-31, 16-23, 8-15, 0-7.
TEST(R21CompressorTest, ShuffleIsAPermutation) {
  for (std::size_t count = 0; count <= 100; ++count) {
    R21Bytes plain(count);
    for (std::size_t i = 0; i < count; ++i) plain[i] = std::uint8_t(i);
    const R21Bytes stored = r21Shuffled(plain);
    EXPECT_EQ(std::set<std::uint8_t>(stored.begin(), stored.end()).size(), count);
    R21Bytes back(count);
    QvDwgR21Compressor::unshuffle(stored.data(), count, back.data());
    EXPECT_EQ(back, plain) << count;
  }
  R21Bytes group(32);
  for (std::size_t i = 0; i < 32; ++i) group[i] = std::uint8_t(i);
  const R21Bytes stored = r21Shuffled(group);
  EXPECT_EQ(stored[24], 0);
  EXPECT_EQ(stored[0], 24);
  R21Bytes six = {0, 1, 2, 3, 4, 5};  // the order of 6 is 5, 1-4, 0
  EXPECT_EQ(r21Shuffled(six), (R21Bytes{5, 1, 2, 3, 4, 0}));
}

// Literal runs are put back in pieces: each run of every length up to three groups, read from
// any place in a larger buffer, gives the byte the order names for each plain byte and writes
// nothing outside its own bytes.
TEST(R21CompressorTest, UnshuffledRunsAreTheirOrderAndWriteOnlyTheirBytes) {
  for (std::size_t count = 0; count <= 100; ++count) {
    for (std::size_t offset : {0u, 1u, 5u}) {
      R21Bytes plain(count);
      for (std::size_t i = 0; i < count; ++i) plain[i] = std::uint8_t(0x80 + i);
      const R21Bytes stored = r21Shuffled(plain);
      R21Bytes room(count + offset + 16, 0xEE);
      QvDwgR21Compressor::unshuffle(stored.data(), count, room.data() + offset);
      EXPECT_EQ(R21Bytes(room.begin() + std::ptrdiff_t(offset), room.begin() + std::ptrdiff_t(offset + count)), plain)
          << count << " at " << offset;
      for (std::size_t i = 0; i < room.size(); ++i) {
        if (i >= offset && i < offset + count) continue;
        ASSERT_EQ(room[i], 0xEE) << count << " at " << offset << ": byte " << i;
      }
    }
  }
}

// The format's small cases, byte for byte.
TEST(R21CompressorTest, SmallCasesCodeAsTheFormatSays) {
  EXPECT_EQ(r21Compressed({0x41}), (R21Bytes{0x20, 0x00, 0x00, 0x01, 0x41}));
  const R21Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};  // the order of 8 is the identity
  EXPECT_EQ(r21Compressed(eight), r21Joined({{0x00}, eight}));
  const R21Bytes run277 = r21Unrepeated(277, 1), run278 = r21Unrepeated(278, 2);
  EXPECT_EQ(r21Compressed(run277), r21Joined({{0x0F, 0xFE}, r21Shuffled(run277)}));
  EXPECT_EQ(r21Compressed(run278), r21Joined({{0x0F, 0xFF, 0x00, 0x00}, r21Shuffled(run278)}));
  EXPECT_EQ(r21Compressed(R21Bytes(40, 0x55)), (R21Bytes{0x20, 0x00, 0x00, 0x01, 0x55, 0x04, 0x00, 0x80}));
}

// A match of 15 right after a match is written in the 0x10 form (0xF0-0xFF there would be the
// long form): P R P R1..R15 Z codes as a literal run of 32, (16, 32), (15, 31) and Z.
TEST(R21CompressorTest, FifteenAfterAMatchTakesTheShortForm) {
  const R21Bytes distinct = r21Unrepeated(33, 5);
  const R21Bytes p(distinct.begin(), distinct.begin() + 16), r(distinct.begin() + 16, distinct.begin() + 32);
  const R21Bytes input = r21Joined({p, r, p, R21Bytes(r.begin() + 1, r.end()), {distinct[32]}});
  const R21Bytes expected = r21Joined({{0x0F, 0x09},
                                       r21Shuffled(R21Bytes(input.begin(), input.begin() + 32)),
                                       {0x1D, 0x1F, 0x00},
                                       {0x1C, 0x1E, 0x01},
                                       {distinct[32]}});
  EXPECT_EQ(r21Compressed(input), expected);
  EXPECT_EQ(r21Expanded(expected, input.size()), input);
}

// 8,193 bytes back a match needs four equal bytes: three give literals only.
TEST(R21CompressorTest, FarMatchesNeedFourEqualBytes) {
  const R21Bytes prefix = r21Unrepeated(8193, 9);
  const R21Bytes four = r21Joined({prefix, R21Bytes(prefix.begin(), prefix.begin() + 4)});
  const R21Bytes coded = r21Compressed(four);
  EXPECT_EQ(R21Bytes(coded.end() - 4, coded.end()), (R21Bytes{0x24, 0x01, 0x20, 0x00}));
  R21Bytes three = four;
  three.back() ^= 0x01;
  // The last byte may now share a bucket with an earlier one: compare with the plain coding.
  const R21Bytes literals = r21Compressed(three);
  EXPECT_EQ(literals.size(), three.size() + 4) << "0x0F 0xFF and a 16-bit count before the literals";
  EXPECT_EQ(r21Expanded(literals, three.size()), three);
}

// Compression and expansion are inverses: random bytes, runs, text-like data, long matches
// and literal runs past 65,535 + 278 bytes.
TEST(R21CompressorTest, ExpandingUndoesCompressing) {
  std::mt19937 random(20261215);
  std::vector<R21Bytes> inputs;
  for (std::size_t size : {2, 3, 4, 17, 31, 32, 33, 300, 4096, 0xF800}) {
    R21Bytes bytes(size);
    for (std::uint8_t& b : bytes) b = std::uint8_t(random() % 7 == 0 ? random() : random() % 4);
    inputs.push_back(bytes);
  }
  inputs.push_back(R21Bytes(70000, 0));
  inputs.push_back(r21Unrepeated(70000, 4));
  R21Bytes mixed;
  for (int i = 0; i < 3000; ++i) {
    const R21Bytes piece = r21Unrepeated(1 + random() % 40, unsigned(i % 50));
    mixed.insert(mixed.end(), piece.begin(), piece.end());
  }
  inputs.push_back(mixed);
  QvDwgR21Compressor engine;
  for (const R21Bytes& input : inputs) {
    R21Bytes coded;
    engine.compress(input.data(), input.size(), coded);
    EXPECT_EQ(r21Expanded(coded, input.size()), input) << input.size();
  }
}

// Matches of 3 to 40 bytes at distances below, at and above their length (copies overlapping
// what they copy or not), between literal runs of every tail length: each expands back, the
// bytes behind the output untouched.
TEST(R21CompressorTest, ShortMatchesAndTailsExpandExactly) {
  QvDwgR21Compressor engine;
  const std::size_t sizes[] = {3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40};
  for (const std::size_t length : sizes) {
    for (const std::size_t distance : {1u, 3u, 8u, 17u, 33u, 64u}) {
      for (std::size_t literals = 1; literals <= 33; literals += 4) {
        SCOPED_TRACE(testing::Message() << length << " " << distance << " " << literals);
        R21Bytes input = r21Unrepeated(64, unsigned(distance + literals));
        for (std::size_t i = 0; i < length; ++i) {
          const std::uint8_t repeated = input[input.size() - distance];
          input.push_back(repeated);
        }
        const R21Bytes run = r21Unrepeated(literals, unsigned(literals + 500));
        input.insert(input.end(), run.begin(), run.end());
        R21Bytes coded;
        engine.compress(input.data(), input.size(), coded);
        R21Bytes output(input.size() + 40, 0x5A);
        ASSERT_EQ(QvDwgR21Compressor::decompress(coded.data(), coded.size(), output.data(), input.size()),
                  input.size());
        EXPECT_TRUE(std::equal(input.begin(), input.end(), output.begin()));
        EXPECT_TRUE(std::all_of(output.begin() + std::ptrdiff_t(input.size()), output.end(),
                                [](std::uint8_t b) { return b == 0x5A; }));
      }
    }
  }
}

// Streams whose last match (3 to 40 bytes, the longest of the short forms and the long ones
// past it, from 1 to 100 bytes back) carries 0 to 7 literals and ends 0 to 33 bytes before the
// end of an output of exact size, read from an input of exact size: the matches that move whole
// steps where there is room stay inside the output, and the expansion gives the input and
// zeroes the rest (the whole output for an empty stream).
TEST(R21CompressorTest, LastMatchesNearTheEndOfAnExactOutputExpandExactly) {
  R21Bytes untouched(40, 0x5A);
  EXPECT_EQ(QvDwgR21Compressor::decompress(nullptr, 0, untouched.data(), untouched.size()), 0u);
  EXPECT_EQ(untouched, R21Bytes(40, 0));
  QvDwgR21Compressor engine;
  const std::size_t distances[] = {1, 3, 15, 16, 17, 31, 32, 33, 100};
  const std::size_t rests[] = {0, 1, 2, 3, 4, 13, 15, 16, 17, 28, 31, 32, 33};
  std::vector<std::size_t> lengths;
  for (std::size_t length = 3; length <= 40; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), {50, 51, 255, 256, 300});
  for (const std::size_t distance : distances) {
    for (const std::size_t length : lengths) {
      for (std::size_t literals = 0; literals <= 7; ++literals) {
        const R21Bytes input = r21EndingInMatch(distance, length, literals);
        R21Bytes coded;
        engine.compress(input.data(), input.size(), coded);
        coded.shrink_to_fit();
        for (const std::size_t rest : rests) {
          SCOPED_TRACE(testing::Message() << distance << " " << length << " " << literals << " " << rest);
          R21Bytes output(input.size() + rest, 0x5A);
          output.shrink_to_fit();
          ASSERT_EQ(QvDwgR21Compressor::decompress(coded.data(), coded.size(), output.data(), output.size()),
                    input.size());
          EXPECT_TRUE(std::equal(input.begin(), input.end(), output.begin()));
          EXPECT_TRUE(std::all_of(output.begin() + std::ptrdiff_t(input.size()), output.end(),
                                  [](std::uint8_t b) { return b == 0; }));
        }
      }
    }
  }
}

// Streams whose last match carries 1 to 3 literals that fill an output of exact size, followed
// by one more match (a short form of 3 bytes): the input holds 4 bytes or more at the
// literals, the output only the literals, and the match past the output gives 5 without a
// byte written past the output's end.
TEST(R21CompressorTest, CarriedLiteralsThatFillTheOutputLeaveNothingPastItsEnd) {
  QvDwgR21Compressor engine;
  for (const std::size_t distance : {1u, 3u, 17u}) {
    for (const std::size_t length : {3u, 8u, 20u}) {
      for (std::size_t literals = 1; literals <= 3; ++literals) {
        SCOPED_TRACE(testing::Message() << distance << " " << length << " " << literals);
        const R21Bytes input = r21EndingInMatch(distance, length, literals);
        R21Bytes coded;
        engine.compress(input.data(), input.size(), coded);
        coded.insert(coded.end(), {0x30, 0x00, 0x00});
        coded.shrink_to_fit();
        R21Bytes output(input.size());
        output.shrink_to_fit();
        EXPECT_EQ(r21ExpandCode(coded, output, output.size()), 5u);
      }
    }
  }
}

// Damaged streams: literals or matches past the source or the output, matches before the
// output's start or of distance 0, long literal counts past the output; each gives 5 and the
// guard bytes behind the output stay.
TEST(R21CompressorTest, DamagedStreamsGiveInvalidInput) {
  const std::vector<std::pair<const char*, R21Bytes>> cases = {
      {"literals past the source", {0x05, 1, 2, 3}},
      {"start cut short", {0x20, 0x00}},
      {"bad first byte", {0x31, 0x00}},
      {"literals past the output", r21Joined({{0x0F, 0x30}, R21Bytes(71, 1)})},
      {"match before the start", {0x20, 0, 0, 1, 9, 0x30, 0x08}},
      {"distance zero", {0x20, 0, 0, 1, 9, 0x23, 0x00, 0x00, 0x00}},
      {"match past the output", {0x20, 0, 0, 1, 9, 0x28, 0x00, 0x00, 0xFF, 0x00}},
      {"match cut short", {0x20, 0, 0, 1, 9, 0x28, 0x00}},
      {"long literal pairs", {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00}},
  };
  constexpr std::size_t kSize = 64;
  for (const auto& [what, coded] : cases) {
    R21Bytes out(kSize + 16, 0xA5);
    EXPECT_EQ(r21ExpandCode(coded, out, kSize), 5u) << what;
    EXPECT_EQ(R21Bytes(out.begin() + kSize, out.end()), R21Bytes(16, 0xA5)) << what;
  }
}

// A stream of matches of every length of the short forms (3 to 50 bytes) and a few long ones,
// each after 0 to 11 literals and 1 to 60 bytes back, then 200 literals, expanded into outputs
// of every size from the 30-byte match on: where the output ends inside the stream, the step
// that would pass its end gives 5, and the guard bytes behind it stay (a step that moves whole
// blocks while both buffers have room never reaches past the output).
TEST(R21CompressorTest, OutputsCutShortGiveInvalidInputWithNothingPastThem) {
  R21Bytes input = r21Unrepeated(64, 1);
  std::size_t from = 0;
  std::vector<std::size_t> lengths;
  for (std::size_t length = 3; length <= 50; ++length) lengths.push_back(length);
  lengths.insert(lengths.end(), {51, 64, 255, 300});
  for (const std::size_t length : lengths) {
    if (length == 30) from = input.size();
    const R21Bytes run = r21Unrepeated(length % 12, unsigned(length));
    input.insert(input.end(), run.begin(), run.end());
    const std::size_t distance = 1 + length * 7 % 60;
    for (std::size_t k = 0; k < length; ++k) input.push_back(input[input.size() - distance]);
  }
  const std::size_t end = input.size();
  const R21Bytes tail = r21Unrepeated(200, 2);
  input.insert(input.end(), tail.begin(), tail.end());
  const R21Bytes coded = r21Compressed(input);
  constexpr std::size_t kGuard = 64;
  for (std::size_t size = from; size < end; ++size) {
    SCOPED_TRACE(size);
    R21Bytes out(size + kGuard, 0xA5);
    EXPECT_EQ(r21ExpandCode(coded, out, size), 5u);
    EXPECT_EQ(R21Bytes(out.begin() + std::ptrdiff_t(size), out.end()), R21Bytes(kGuard, 0xA5));
  }
}
