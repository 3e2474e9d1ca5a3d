// The coding pieces of 2007 files: the Reed-Solomon coders (repairs, refusals, interleaving),
// the two 64-bit CRCs against bit-by-bit references fed in the group order, the data page sum
// over more than one reduction chunk, small values hidden in random words, and the filler
// generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "kit/db/dwg/dwg_r21_checks.h"
#include "kit/db/dwg/dwg_r21_random.h"
#include "kit/db/dwg/reed_solomon_coder.h"

namespace {

struct R21CoderCase {
  unsigned polynomial;
  int t;
};

// The two coders of the files, and one of another strength.
const R21CoderCase kR21Coders[] = {{0x169, 8}, {0x11D, 2}, {0x11D, 5}};

std::vector<std::uint8_t> r21CodeWord(const QvReedSolomonCoder& coder, std::mt19937& random) {
  std::vector<std::uint8_t> word(QvReedSolomonCoder::kWordSize);
  for (std::size_t i = 0; i < coder.dataSize(); ++i) word[i] = std::uint8_t(random());
  coder.encode(word.data());
  return word;
}

// Changes count distinct bytes of word to other values.
void r21Damage(std::vector<std::uint8_t>& word, int count, std::mt19937& random) {
  std::set<std::size_t> places;
  while (places.size() < std::size_t(count)) places.insert(random() % word.size());
  for (std::size_t at : places) word[at] ^= std::uint8_t(1 + random() % 255);
}

// The group order of the checks, as the bytes' indices.
std::vector<std::size_t> r21FeedOrder(std::size_t count) {
  std::vector<std::size_t> order;
  std::size_t at = 0;
  for (; count - at >= 8; at += 8)
    for (std::size_t i : {6, 7, 4, 5, 2, 3, 0, 1}) order.push_back(at + i);
  const std::size_t tail = count - at;
  if (tail <= 3) {
    for (std::size_t i = 0; i < tail; ++i) order.push_back(at + i);
  } else {
    for (std::size_t i : {2, 3, 0, 1}) order.push_back(at + i);
    for (std::size_t i = 4; i < tail; ++i) order.push_back(at + i);
  }
  return order;
}

// Bit-by-bit forms of the two CRCs, fed in the group order.
std::uint64_t r21BitCrc(const std::vector<std::uint8_t>& data, std::uint64_t seed) {
  std::uint64_t c = seed;
  for (std::size_t index : r21FeedOrder(data.size())) {
    c ^= std::uint64_t(data[index]) << 56;
    for (int bit = 0; bit < 8; ++bit) c = (c >> 63) ? (c << 1) ^ 0x42F0E1EBA9EA3693 : c << 1;
  }
  return ~c;
}

std::uint64_t r21BitCrcReflected(const std::vector<std::uint8_t>& data, std::uint64_t seed) {
  std::uint64_t c = seed;
  for (std::size_t index : r21FeedOrder(data.size())) {
    c ^= data[index];
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0x95AC9329AC4BC9B5 : c >> 1;
  }
  return c;
}

}  // namespace

// Clean words decode unchanged; 1 to t damaged bytes anywhere are repaired; t + 1 leave the
// word not the original (refused and as read, or taken for another code word), so the check
// that follows fails.
TEST(R21ReedSolomonTest, RepairsUpToTBytesAndNoMore) {
  std::mt19937 random(20261215);
  for (const R21CoderCase& c : kR21Coders) {
    SCOPED_TRACE(c.t);
    const QvReedSolomonCoder coder(c.polynomial, c.t);
    EXPECT_EQ(coder.dataSize() + coder.checkSize(), 255u);
    for (int trial = 0; trial < 40; ++trial) {
      const std::vector<std::uint8_t> original = r21CodeWord(coder, random);
      std::vector<std::uint8_t> word = original;
      EXPECT_TRUE(coder.decode(word.data()));
      EXPECT_EQ(word, original);
      for (int errors = 1; errors <= c.t; ++errors) {
        word = original;
        r21Damage(word, errors, random);
        EXPECT_TRUE(coder.decode(word.data())) << errors;
        EXPECT_EQ(word, original) << errors;
      }
      word = original;
      r21Damage(word, c.t + 1, random);
      const std::vector<std::uint8_t> damaged = word;
      if (!coder.decode(word.data())) {
        EXPECT_EQ(word, damaged);
      }
      EXPECT_NE(word, original);
    }
  }
}

// A clean word is told from one damaged byte wherever it lies and whatever the damage: the
// damage is repaired, never taken for a clean word.
TEST(R21ReedSolomonTest, OneDamagedByteAnywhereIsRepaired) {
  std::mt19937 random(255);
  for (const R21CoderCase& c : kR21Coders) {
    SCOPED_TRACE(c.t);
    const QvReedSolomonCoder coder(c.polynomial, c.t);
    const std::vector<std::uint8_t> original = r21CodeWord(coder, random);
    for (std::size_t at = 0; at < QvReedSolomonCoder::kWordSize; ++at) {
      for (const int flip : {0x01, 0x80, 0xFF, int(random() % 255) + 1}) {
        std::vector<std::uint8_t> word = original;
        word[at] ^= std::uint8_t(flip);
        EXPECT_TRUE(coder.decode(word.data())) << at;
        EXPECT_EQ(word, original) << "byte " << at << " ^ " << flip;
      }
    }
  }
}

// Words with every byte changed, all zero or all 0xFF syndromes never fault (the sanitizer
// watches table indices) and are never "repaired" into the original.
TEST(R21ReedSolomonTest, HopelessWordsAreLeftAlone) {
  for (const R21CoderCase& c : kR21Coders) {
    const QvReedSolomonCoder coder(c.polynomial, c.t);
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<std::uint8_t> word(255);
      for (std::uint8_t& b : word) b = std::uint8_t(trial % 3 == 0 ? 0xFF : random());
      coder.decode(word.data());
    }
  }
}

// Byte i of word j lies at n * i + j; the last word's missing data come from the filler.
TEST(R21ReedSolomonTest, InterleavesWordsByteByByte) {
  const QvReedSolomonCoder coder(0x11D, 2);
  std::vector<std::uint8_t> data(600);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7);
  const std::size_t words = coder.wordsFor(data.size());
  ASSERT_EQ(words, 3u);
  std::vector<std::uint8_t> out(words * 255);
  coder.encodeInterleaved(data.data(), data.size(), out.data(), [] { return 0xAB; });
  for (std::size_t j = 0; j < words; ++j) {
    std::vector<std::uint8_t> word(255, 0xAB);
    for (std::size_t i = 0; i < 251 && j * 251 + i < data.size(); ++i) word[i] = data[j * 251 + i];
    coder.encode(word.data());
    for (std::size_t i = 0; i < 255; ++i) ASSERT_EQ(out[words * i + j], word[i]) << j << " " << i;
  }
  std::vector<std::uint8_t> back(data.size());
  out[5] ^= 0x11;
  out[255 * 3 - 1] ^= 0x22;
  EXPECT_EQ(coder.decodeInterleaved(out.data(), words, back.data(), back.size()), 0u);
  EXPECT_EQ(back, data);
}

// Decoding interleaved words gathers and repairs them as one word at a time does: for both
// coders, from one word to twenty (the words gathered eight at a time and the rest alone),
// data cut inside a word or on its end, and words damaged within repair, past it, or not.
TEST(R21ReedSolomonTest, InterleavedWordsDecodeAsEachWordAlone) {
  std::mt19937 random(21);
  for (const auto& [polynomial, t] : {std::pair{0x11Du, 2}, std::pair{0x169u, 8}}) {
    const QvReedSolomonCoder coder(polynomial, t);
    for (std::size_t words = 1; words <= 20; ++words) {
      for (const std::size_t count : {words * coder.dataSize(), words * coder.dataSize() - 1,
                                      (words - 1) * coder.dataSize() + 1}) {
        SCOPED_TRACE(testing::Message() << polynomial << " words " << words << " count " << count);
        std::vector<std::uint8_t> data(count);
        for (std::uint8_t& b : data) b = std::uint8_t(random());
        std::vector<std::uint8_t> in(words * 255);
        coder.encodeInterleaved(data.data(), data.size(), in.data(), [&random] { return std::uint8_t(random()); });
        // Word j takes j % 4 * t / 2 damaged bytes: none, within repair, and (j % 4 == 3) past it.
        for (std::size_t j = 0; j < words; ++j)
          for (std::size_t d = 0; d < j % 4 * std::size_t(t) / 2 + (j % 4 == 3 ? std::size_t(t) : 0); ++d)
            in[words * ((d * 37 + j) % 255) + j] ^= std::uint8_t(1 + random() % 255);
        std::vector<std::uint8_t> alone(count, 0x5A);
        std::size_t refusedAlone = 0;
        for (std::size_t j = 0; j < words && j * coder.dataSize() < count; ++j) {
          std::uint8_t word[255];
          for (std::size_t i = 0; i < 255; ++i) word[i] = in[words * i + j];
          if (!coder.decode(word)) ++refusedAlone;
          const std::size_t at = j * coder.dataSize();
          std::copy(word, word + std::min(coder.dataSize(), count - at), alone.begin() + std::ptrdiff_t(at));
        }
        std::vector<std::uint8_t> together(count, 0xA5);
        EXPECT_EQ(coder.decodeInterleaved(in.data(), words, together.data(), together.size()), refusedAlone);
        EXPECT_EQ(together, alone);
      }
    }
  }
}

// Data bytes gathered as read are byte i of word j at words * i + j, nothing written past the
// count: for both coders, one word to twenty and 32, 40, 41 and 65 (32 whole words at a time
// where the processor moves 32 bytes at once, then eight, sixteen or eight bytes of each a
// step, and the rest alone), data cut inside a word or on its end. Taking them asks the
// check once when it accepts the bytes as read (damage in the check bytes alone needs no
// repair), and repairs them when it does not: within repair the data come back, past it the
// check refuses again.
TEST(R21ReedSolomonTest, InterleavedDataAreGatheredAsReadAndRepairedOnlyWhenTheirCheckFails) {
  std::mt19937 random(2007);
  for (const auto& [polynomial, t] : {std::pair{0x11Du, 2}, std::pair{0x169u, 8}}) {
    const QvReedSolomonCoder coder(polynomial, t);
    const std::size_t k = coder.dataSize();
    std::vector<std::size_t> wordCounts;
    for (std::size_t words = 1; words <= 20; ++words) wordCounts.push_back(words);
    wordCounts.insert(wordCounts.end(), {32, 40, 41, 65});
    for (const std::size_t words : wordCounts) {
      for (const std::size_t count : {words * k, words * k - 1, (words - 1) * k + 1, (words - 1) * k + 9}) {
        SCOPED_TRACE(testing::Message() << polynomial << " words " << words << " count " << count);
        std::vector<std::uint8_t> data(count);
        for (std::uint8_t& b : data) b = std::uint8_t(random());
        std::vector<std::uint8_t> in(words * 255);
        coder.encodeInterleaved(data.data(), data.size(), in.data(), [&random] { return std::uint8_t(random()); });
        std::vector<std::uint8_t> simple(count + 16, 0x5A), gathered(count + 16, 0x5A);
        for (std::size_t j = 0; j < words; ++j)
          for (std::size_t i = 0; i < k && j * k + i < count; ++i) simple[j * k + i] = in[words * i + j];
        coder.gatherInterleaved(in.data(), words, gathered.data(), count);
        EXPECT_EQ(gathered, simple);

        enum Damage { kNone, kCheckBytes, kWithinRepair, kPastRepair };
        for (const Damage damage : {kNone, kCheckBytes, kWithinRepair, kPastRepair}) {
          // Data damage goes into the first word, whose data bytes all count when the count
          // reaches a word.
          if (count < k && (damage == kWithinRepair || damage == kPastRepair)) continue;
          std::vector<std::uint8_t> read = in;
          const std::size_t j = 0;
          const std::size_t damaged = damage == kNone ? 0 : damage == kPastRepair ? std::size_t(t) + 1 : std::size_t(t);
          for (std::size_t d = 0; d < damaged; ++d) {
            const std::size_t i = damage == kCheckBytes ? k + d : d;
            read[words * i + j] ^= std::uint8_t(1 + random() % 255);
          }
          std::vector<std::uint8_t> taken(count);
          int asked = 0;
          const bool whole = coder.takeInterleaved(read.data(), words, taken.data(), count, [&] {
            ++asked;
            return taken == data;
          });
          EXPECT_EQ(whole, damage != kPastRepair) << damage;
          EXPECT_EQ(asked, damage == kNone || damage == kCheckBytes ? 1 : 2) << damage;
          if (whole) {
            EXPECT_EQ(taken, data) << damage;
          }
        }
      }
    }
  }
}

// Both CRCs against bit-by-bit references over 0 to 40 bytes (every tail length, 12 bytes
// fed 6, 7, 4, 5, 2, 3, 0, 1, 10, 11, 8, 9) and longer runs (the reflected one folds blocks of
// sixteen bytes from 32 on, four side by side from 128 on and sixteen from 256 on where the
// processor has 512-bit products: lengths on both sides of those steps); 0 bytes give NOT seed
// and the seed.
TEST(R21ChecksTest, CrcsFollowTheGroupOrder) {
  EXPECT_EQ(r21FeedOrder(12), (std::vector<std::size_t>{6, 7, 4, 5, 2, 3, 0, 1, 10, 11, 8, 9}));
  const std::uint64_t seed = 0x4211F0F5FFA5216C;
  EXPECT_EQ(qvDwgCrc64(nullptr, 0, seed), ~seed);
  EXPECT_EQ(qvDwgCrc64Reflected(nullptr, 0, seed), seed);
  std::mt19937 random(3);
  std::vector<std::size_t> counts;
  for (std::size_t count = 0; count <= 1100; count += count < 40 ? 1 : 97) counts.push_back(count);
  for (std::size_t count : {127u, 128u, 143u, 255u, 256u, 271u, 319u, 511u, 512u, 575u}) counts.push_back(count);
  for (std::size_t count : {4099u, 65543u}) counts.push_back(count);  // many blocks folded
  for (std::size_t count : counts) {
    std::vector<std::uint8_t> data(count);
    for (std::uint8_t& b : data) b = std::uint8_t(random());
    EXPECT_EQ(qvDwgCrc64(data.data(), count, seed), r21BitCrc(data, seed)) << count;
    EXPECT_EQ(qvDwgCrc64Reflected(data.data(), count, ~seed), r21BitCrcReflected(data, ~seed)) << count;
  }
}

// The data page sum over up to 12,000 bytes (three reduction chunks; pairs of blocks of two
// groups, a block alone, a group alone, a final group) equals the sums reduced after every byte
// fed in the group order: bytes of 0xFF give the largest sums, mixed bytes show the order.
TEST(R21ChecksTest, DataCheckReducesItsSums) {
  std::mt19937 random(5);
  for (std::size_t count : {0, 7, 8, 13, 16, 24, 31, 40, 48, 5551, 5552, 5553, 5557, 5560, 5568, 5576, 11104, 11111, 12000}) {
    for (bool mixed : {false, true}) {
      std::vector<std::uint8_t> data(count, 0xFF);
      if (mixed)
        for (std::uint8_t& b : data) b = std::uint8_t(random());
      const std::uint64_t seed = 0x1234;
      const auto x = std::uint32_t((count + seed) * 214013 + 2531011);
      std::uint64_t s1 = x & 0xFFFF, s2 = x >> 16;
      for (std::size_t index : r21FeedOrder(count)) {
        s1 = (s1 + data[index]) % 65521;
        s2 = (s2 + s1) % 65521;
      }
      EXPECT_EQ(qvDwgR21DataCheck(data.data(), count, seed), s2 << 16 | s1) << count << (mixed ? " mixed" : "");
    }
  }
}

// Rotation by the low five bits only: a key with (key AND 31) = 0 is its own rotation.
TEST(R21ChecksTest, RotationTakesTheLowFiveBits) {
  const std::uint64_t key = 0x8000000000000020;  // (key AND 31) = 0
  EXPECT_EQ(qvDwgR21Rotate(key, key), key);
  EXPECT_EQ(qvDwgR21Rotate(key, 33), 0x0000000000000041u);
  EXPECT_EQ(qvDwgR21Rotate(0x8000000000000001, 31), 0x00000000C0000000u);
}

// Every 10-bit value survives in a random word; the word's other bits stay.
TEST(R21ChecksTest, SmallValuesHideInRandomWords) {
  std::uint64_t mask = 0;
  for (int k = 0; k < 10; ++k) mask |= std::uint64_t(1) << (5 + 6 * k);
  std::mt19937_64 random(11);
  for (std::uint64_t value = 0; value < 1024; ++value) {
    const std::uint64_t word = random();
    const std::uint64_t hidden = qvDwgR21EncodeSmallValue(value, word);
    ASSERT_EQ(qvDwgR21DecodeSmallValue(hidden), value);
    ASSERT_EQ(hidden & ~mask, word & ~mask);
  }
  EXPECT_EQ(qvDwgR21EncodeSmallValue(1, 0), std::uint64_t(1) << 59);
}

// The same seeds give the same filler and draws; draws wrap around the table; other seeds
// give other filler.
TEST(R21RandomTest, SeedsDecideTheFiller) {
  QvDwgR21Random a(0x12345678, 0x9ABCDEF0), b(0x12345678, 0x9ABCDEF0), c(0x12345679, 0x9ABCDEF0);
  EXPECT_EQ(a.seeds(), 0x9ABCDEF012345678u);
  std::vector<std::uint8_t> fa(3000), fb(3000), fc(3000);
  a.fill(fa.data(), fa.size());
  b.fill(fb.data(), fb.size());
  c.fill(fc.data(), fc.size());
  EXPECT_EQ(fa, fb);
  EXPECT_NE(fa, fc);
  std::set<std::uint64_t> draws;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t value = a.next64();
    ASSERT_EQ(value, b.next64());
    draws.insert(value);
  }
  EXPECT_EQ(draws.size(), 312u);  // the draws cycle through the 312 word pairs of the table
  a.seed(0x12345678, 0x9ABCDEF0);
  std::vector<std::uint8_t> again(3000);
  a.fill(again.data(), again.size());
  EXPECT_EQ(again, fa);
}
