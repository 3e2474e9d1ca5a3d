// The 2004 page coding: the opcode forms the compressor picks, the expander's refusal of
// streams that do not fit its buffers, and compress-expand identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kit/db/dwg/dwg_r18_compressor.h"
#include "kit/db/dwg/dwg_short_copy.h"
#include "kit/rx/error.h"

namespace {

using R18Bytes = std::vector<std::uint8_t>;

R18Bytes r18Compressed(const R18Bytes& input) {
  R18Bytes out;
  QvDwgR18Compressor().compress(input.data(), input.size(), out);
  return out;
}

R18Bytes r18Expanded(const R18Bytes& coded, std::size_t size) {
  R18Bytes out(size, 0);
  QvDwgR18Compressor::decompress(coded.data(), coded.size(), out.data(), out.size());
  return out;
}

R18Bytes r18RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  R18Bytes bytes(count);
  for (std::uint8_t& b : bytes) b = std::uint8_t(random());
  return bytes;
}

// A block of length random bytes after four leading bytes, a run of 0xAA up to distance from
// the block's start, the block again, and 25 bytes of tail: the second block can only match
// the first at that distance.
R18Bytes r18RepeatAt(std::size_t length, std::size_t distance) {
  const R18Bytes block = r18RandomBytes(length, unsigned(length));
  R18Bytes input = {1, 2, 3, 4};
  input.insert(input.end(), block.begin(), block.end());
  input.insert(input.end(), distance - length, 0xAA);
  input.insert(input.end(), block.begin(), block.end());
  const R18Bytes tail = r18RandomBytes(25, 99);
  input.insert(input.end(), tail.begin(), tail.end());
  return input;
}

bool r18Contains(const R18Bytes& haystack, const R18Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

QvResultCode r18ExpandCode(const R18Bytes& coded, std::size_t size) {
  try {
    r18Expanded(coded, size);
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace

TEST(DwgR18CompressorTest, ThousandEqualBytesAreALiteralRunAndOneLongMatch) {
  const R18Bytes input(1000, 'x');
  const R18Bytes expected = {0x02, 'x',  'x',  'x',  'x',  'x',  0x20, 0x00,
                          0x00, 0x00, 0xC5, 0x00, 0x00, 0x11, 0x00, 0x00};
  EXPECT_EQ(r18Compressed(input), expected);
  EXPECT_EQ(r18Expanded(expected, 1000), input);
}

TEST(DwgR18CompressorTest, LiteralRunsUseTheShortOrTheExtendedForm) {
  const struct {
    std::size_t count;
    R18Bytes head;
  } cases[] = {{4, {0x01}}, {18, {0x0F}}, {19, {0x00, 0x01}}, {23, {0x00, 0x05}}};
  for (const auto& c : cases) {
    R18Bytes input(c.count);
    for (std::size_t i = 0; i < c.count; ++i) input[i] = std::uint8_t('a' + i);
    R18Bytes expected = c.head;
    expected.insert(expected.end(), input.begin(), input.end());
    expected.insert(expected.end(), {0x11, 0x00, 0x00});
    EXPECT_EQ(r18Compressed(input), expected) << c.count;
  }
}

TEST(DwgR18CompressorTest, LongOffsetMatchesCarryLengthAndTheHighOffsetBit) {
  const struct {
    std::size_t length, distance;
    R18Bytes coded;
  } cases[] = {
      {9, 0x5000, {0x17, 0x00, 0x40}},        // one opcode byte
      {10, 0x5000, {0x10, 0x01, 0x00, 0x40}},  // extended length 1
      {9, 0x8000, {0x1F, 0x00, 0x00}},        // offset 0x8000: bit 3 of the opcode
  };
  for (const auto& c : cases) {
    const R18Bytes input = r18RepeatAt(c.length, c.distance);
    const R18Bytes coded = r18Compressed(input);
    EXPECT_TRUE(r18Contains(coded, c.coded)) << c.length << " at " << c.distance;
    EXPECT_EQ(r18Expanded(coded, input.size()), input);
  }
}

TEST(DwgR18CompressorTest, CompressThenExpandGivesTheInputBack) {
  std::vector<R18Bytes> inputs;
  for (std::size_t size : {4u, 5u, 23u, 24u, 100u, 1000u, 0x7400u, 100000u}) inputs.push_back(r18RandomBytes(size, unsigned(size)));
  for (std::size_t size : {300u, 70000u}) inputs.emplace_back(size, 0);
  for (std::size_t distance : {0x3FFu, 0x400u, 0x401u, 0x4000u, 0x4001u, 0xBFFFu, 0xC000u})
    for (std::size_t length : {3u, 4u, 14u, 15u, 40u, 300u}) inputs.push_back(r18RepeatAt(length, distance));
  R18Bytes text;
  for (int i = 0; i < 5000; ++i) {
    const std::string word = "line " + std::to_string(i % 97) + " of a drawing;";
    text.insert(text.end(), word.begin(), word.end());
  }
  inputs.push_back(text);
  for (const R18Bytes& input : inputs) EXPECT_EQ(r18Expanded(r18Compressed(input), input.size()), input) << input.size();
}

// Expanding into a larger output answers the bytes written, the first ones of the output, and
// zeroes the rest (what the paged stream reads there).
TEST(DwgR18CompressorTest, ExpandingAnswersTheBytesWrittenFromTheOutputsStart) {
  for (const R18Bytes& input : {R18Bytes{}, r18RandomBytes(4, 1), r18RandomBytes(1000, 2), R18Bytes(300, 0),
                                r18RepeatAt(40, 0x4001)}) {
    const R18Bytes coded = input.empty() ? R18Bytes{0x11, 0, 0} : r18Compressed(input);
    R18Bytes output(input.size() + 64, 0x5A);
    EXPECT_EQ(QvDwgR18Compressor::decompress(coded.data(), coded.size(), output.data(), output.size()), input.size());
    EXPECT_TRUE(std::equal(input.begin(), input.end(), output.begin())) << input.size();
    EXPECT_TRUE(std::all_of(output.begin() + std::ptrdiff_t(input.size()), output.end(), [](std::uint8_t b) { return b == 0; }))
        << input.size();
  }
}

// Every run length the expander copies in its short and long forms (literal runs and matches
// of 1 to 97 bytes, matches overlapping what they copy or not) expands back to the input, the
// output's rest zeroed and the bytes past the output's end as they were.
TEST(DwgR18CompressorTest, ShortAndLongLiteralRunsAndMatchesExpandExactly) {
  // Both sides of every bound of the copy forms: 4, 8, 16 and 32 bytes, and the 32-byte steps
  // of the long form.
  const std::size_t lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 97};
  for (const std::size_t literals : lengths) {
    for (const std::size_t distance : {1u, 3u, 8u, 17u, 33u, 100u}) {
      for (const std::size_t length : lengths) {
        SCOPED_TRACE(testing::Message() << literals << " " << distance << " " << length);
        // 100 bytes, a match of length at distance, a literal run between two matches, the
        // first 100 bytes again.
        R18Bytes input = r18RandomBytes(100, unsigned(literals * 97 + distance));
        const R18Bytes head = input;
        for (std::size_t i = 0; i < length; ++i) {
          const std::uint8_t repeated = input[input.size() - distance];
          input.push_back(repeated);
        }
        const R18Bytes run = r18RandomBytes(literals, unsigned(literals + 1000));
        input.insert(input.end(), run.begin(), run.end());
        input.insert(input.end(), head.begin(), head.end());
        for (const std::size_t tail : {0u, 5u}) {
          R18Bytes ending = input;
          const R18Bytes more = r18RandomBytes(tail, unsigned(tail + 1));
          ending.insert(ending.end(), more.begin(), more.end());
          const R18Bytes coded = r18Compressed(ending);
          R18Bytes output(ending.size() + 40, 0x5A);
          ASSERT_EQ(QvDwgR18Compressor::decompress(coded.data(), coded.size(), output.data(), output.size() - 20),
                    ending.size());
          EXPECT_TRUE(std::equal(ending.begin(), ending.end(), output.begin()));
          const auto rest = output.begin() + std::ptrdiff_t(ending.size()), past = output.end() - 20;
          EXPECT_TRUE(std::all_of(rest, past, [](std::uint8_t b) { return b == 0; }));
          EXPECT_TRUE(std::all_of(past, output.end(), [](std::uint8_t b) { return b == 0x5A; }));
        }
      }
    }
  }
}

// Streams coded by hand whose last step (a literal run of 4 to 40 bytes after a match, or a
// match of 3 to 40 bytes from 1 to 100 bytes back carrying 0 to 3 literals) ends 0 to 33 bytes
// before the end of an output of exact size, read from an input of exact size: the copies that
// move whole steps where there is room stay inside both buffers, and the expansion gives the
// bytes copied one at a time and zeroes the rest.
TEST(DwgR18CompressorTest, LastStepsNearTheEndsOfExactBuffersExpandExactly) {
  const R18Bytes head = r18RandomBytes(100, 7);
  // The head as one run (0x00, then 100 - 18), then a match of 3 from 50 back, no literals.
  R18Bytes start = {0x00, 82};
  start.insert(start.end(), head.begin(), head.end());
  start.insert(start.end(), {0x21, (49 & 0x3F) << 2, 49 >> 6});
  R18Bytes startPlain = head;
  for (int i = 0; i < 3; ++i) startPlain.push_back(startPlain[startPlain.size() - 50]);
  const std::size_t distances[] = {0, 1, 3, 15, 16, 17, 31, 32, 33, 100};
  const std::size_t rests[] = {0, 1, 2, 3, 4, 13, 15, 16, 17, 28, 31, 32, 33};
  for (const std::size_t distance : distances) {
    for (std::size_t length = distance == 0 ? 4 : 3; length <= 40; ++length) {
      for (std::size_t literals = 0; literals <= (distance == 0 ? 0 : 3); ++literals) {
        // Distance 0: a run of length bytes; else a match in the two-byte-offset form.
        R18Bytes coded = start, plain = startPlain;
        const R18Bytes fresh = r18RandomBytes(length + literals, unsigned(length * 5 + literals));
        if (distance == 0) {
          if (length <= 18) coded.push_back(std::uint8_t(length - 3));
          else coded.insert(coded.end(), {0x00, std::uint8_t(length - 18)});
          coded.insert(coded.end(), fresh.begin(), fresh.end());
          plain.insert(plain.end(), fresh.begin(), fresh.end());
        } else {
          if (length <= 33) coded.push_back(std::uint8_t(0x20 | (length - 2)));
          else coded.insert(coded.end(), {0x20, std::uint8_t(length - 33)});
          const std::size_t v = distance - 1;
          coded.insert(coded.end(), {std::uint8_t(((v & 0x3F) << 2) | literals), std::uint8_t(v >> 6)});
          for (std::size_t i = 0; i < length; ++i) plain.push_back(plain[plain.size() - distance]);
          coded.insert(coded.end(), fresh.begin(), fresh.begin() + std::ptrdiff_t(literals));
          plain.insert(plain.end(), fresh.begin(), fresh.begin() + std::ptrdiff_t(literals));
        }
        coded.insert(coded.end(), {0x11, 0x00, 0x00});
        coded.shrink_to_fit();
        for (const std::size_t rest : rests) {
          SCOPED_TRACE(testing::Message() << distance << " " << length << " " << literals << " " << rest);
          R18Bytes output(plain.size() + rest, 0x5A);
          output.shrink_to_fit();
          ASSERT_EQ(QvDwgR18Compressor::decompress(coded.data(), coded.size(), output.data(), output.size()),
                    plain.size());
          EXPECT_TRUE(std::equal(plain.begin(), plain.end(), output.begin()));
          EXPECT_TRUE(std::all_of(output.begin() + std::ptrdiff_t(plain.size()), output.end(),
                                  [](std::uint8_t b) { return b == 0; }));
        }
      }
    }
  }
}

TEST(DwgR18CompressorTest, MatchCopiesRepeatTheBytesTheirDistanceBackAndWriteNothingElse) {
  // Every distance up to past the eight-byte steps against every length up to a few steps of
  // the widened repeat, checked against the copy a byte at a time.
  for (std::size_t distance = 1; distance <= 20; ++distance) {
    for (std::size_t length = 1; length <= 60; ++length) {
      SCOPED_TRACE(testing::Message() << distance << " " << length);
      R18Bytes expected = r18RandomBytes(32, unsigned(distance * 61 + length));
      expected.resize(32 + length + 8, 0x5A);
      R18Bytes copied = expected;
      for (std::size_t i = 0; i < length; ++i) expected[32 + i] = expected[32 + i - distance];
      qvDwgCopyMatch(copied.data() + 32, distance, length);
      EXPECT_EQ(copied, expected);
    }
  }
}

// Matches apart from what they copy, 1 to 20 bytes long and 0, 1 or 13 bytes further back than
// their length, ending at the exact end of their buffer: each copies its bytes and reads or
// writes nothing past the buffer.
TEST(DwgR18CompressorTest, ApartMatchesAtTheBufferEndCopyExactly) {
  for (std::size_t length = 1; length <= 20; ++length) {
    for (const std::size_t further : {0u, 1u, 13u}) {
      SCOPED_TRACE(testing::Message() << length << " " << further);
      const std::size_t distance = length + further;
      R18Bytes copied = r18RandomBytes(distance + length, unsigned(length * 7 + further));
      copied.shrink_to_fit();
      R18Bytes expected = copied;
      std::copy(expected.begin(), expected.begin() + std::ptrdiff_t(length),
                expected.begin() + std::ptrdiff_t(distance));
      qvDwgCopyMatch(copied.data() + distance, distance, length);
      EXPECT_EQ(copied, expected);
    }
  }
}

// The four-move copy of 4 to 16 bytes writes exactly the count's bytes, copied from in, at
// every alignment of either range.
TEST(DwgR18CompressorTest, FourMoveCopiesWriteTheirCountOfBytesAndNothingElse) {
  const R18Bytes source = r18RandomBytes(40, 7);
  for (std::size_t count = 4; count <= 16; ++count) {
    for (std::size_t from = 0; from < 4; ++from) {
      for (std::size_t to = 0; to < 4; ++to) {
        SCOPED_TRACE(testing::Message() << count << " " << from << " " << to);
        R18Bytes copied(to + count);
        copied.shrink_to_fit();
        std::fill(copied.begin(), copied.end(), std::uint8_t(0x5A));
        R18Bytes expected = copied;
        std::copy(source.begin() + std::ptrdiff_t(from), source.begin() + std::ptrdiff_t(from + count),
                  expected.begin() + std::ptrdiff_t(to));
        qvDwgCopyFourToSixteen(copied.data() + to, source.data() + from, count);
        EXPECT_EQ(copied, expected);
      }
    }
  }
}

// Streams of literal runs and matches of every length from 4 to 20, near and far, apart from
// what they copy and overlapping it, expand in buffers of their exact sizes; the stream cut
// short, or an output one byte short, gives 5.
TEST(DwgR18CompressorTest, StreamsExpandInExactBuffersAndFailCutAtAnyByte) {
  std::vector<R18Bytes> inputs;
  for (std::size_t distance : {2u, 7u, 16u, 100u, 0x401u, 0x4001u}) {
    R18Bytes input = r18RandomBytes(24, unsigned(distance));
    for (std::size_t length = 4; length <= 20; ++length) {
      const R18Bytes run = r18RandomBytes(length, unsigned(distance + length));
      input.insert(input.end(), run.begin(), run.end());
      if (input.size() < distance) input.resize(distance + 8, 0x33);
      for (std::size_t i = 0; i < length; ++i) input.push_back(input[input.size() - distance]);
    }
    inputs.push_back(input);
  }
  for (const R18Bytes& input : inputs) {
    SCOPED_TRACE(input.size());
    const R18Bytes coded = r18Compressed(input);
    R18Bytes output(input.size());
    output.shrink_to_fit();
    EXPECT_EQ(QvDwgR18Compressor::decompress(coded.data(), coded.size(), output.data(), output.size()), input.size());
    EXPECT_EQ(output, input);
    EXPECT_EQ(r18ExpandCode(coded, input.size() - 1), 5u);
    // Every cut of the first and last 512 bytes: the far matches need long streams.
    for (std::size_t cut = 0; cut < coded.size(); ++cut) {
      if (cut >= 512 && cut + 512 < coded.size()) continue;
      R18Bytes head(coded.begin(), coded.begin() + std::ptrdiff_t(cut));
      head.shrink_to_fit();
      ASSERT_EQ(r18ExpandCode(head, input.size()), 5u) << cut;
    }
  }
}

TEST(DwgR18CompressorTest, LengthThreeMatchesBeyond0x4000AreNotTakenAsTheyWouldReadAsTheEnd) {
  const R18Bytes input = r18RepeatAt(3, 0x5000);
  const R18Bytes coded = r18Compressed(input);
  EXPECT_EQ(r18Expanded(coded, input.size()), input);
}

// The expander stays inside both buffers: every stream that would leave one gives 5, and the
// bytes beyond the output's size keep their value.
TEST(DwgR18CompressorTest, StreamsThatDoNotFitTheBuffersGiveInvalidInput) {
  const struct {
    const char* what;
    R18Bytes coded;
    std::size_t size;
  } cases[] = {
      {"match at the output end", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x00, 0x11, 0, 0}, 4},
      {"match past the output end", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x00, 0x11, 0, 0}, 6},
      {"match before the output start", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x08, 0x11, 0, 0}, 64},
      {"long match before the output start", {0x01, 'a', 'b', 'c', 'd', 0x12, 0x00, 0x00, 0x11, 0, 0}, 64},
      {"literals past the input end", {0x05, 'a', 'b'}, 64},
      {"literals past the output end", {0x05, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x11, 0, 0}, 4},
      {"trailing literals past the input end", {0x01, 'a', 'b', 'c', 'd', 0x43, 0x00, 'x'}, 64},
      {"no opcode where one must stand", {0x01, 'a', 'b', 'c', 'd', 0x05, 'e', 0x11, 0, 0}, 64},
      {"no terminator", {0x01, 'a', 'b', 'c', 'd'}, 64},
      {"a cut terminator", {0x01, 'a', 'b', 'c', 'd', 0x11, 0}, 64},
      {"an extended length without end", {0x00, 0x00, 0x00}, 64},
      {"nothing", {}, 64},
  };
  for (const auto& c : cases) {
    R18Bytes output(c.size + 16, 0x5A);
    QvResultCode code = 0;
    try {
      QvDwgR18Compressor::decompress(c.coded.data(), c.coded.size(), output.data(), c.size);
    } catch (const QvError& error) {
      code = error.code();
    }
    EXPECT_EQ(code, 5u) << c.what;
    EXPECT_TRUE(std::all_of(output.begin() + std::ptrdiff_t(c.size), output.end(), [](std::uint8_t b) { return b == 0x5A; }))
        << c.what;
  }
  EXPECT_EQ(r18ExpandCode({0x01, 'a', 'b', 'c', 'd', 0x40, 0x00, 0x11, 0, 0}, 7), 0u);
}

// An input is one literal run of the whole output exactly where expanding it writes the run's
// bytes as they stand up to the output's end: the answer says where they lie; a shorter or
// longer run, anything but the terminator after it, or an input cut short is not one run.
TEST(DwgR18CompressorTest, OneLiteralRunOfTheWholeOutputIsFoundWhereTheExpansionCopiesIt) {
  constexpr std::size_t kNone = QvDwgR18Compressor::kNotOneRun;
  const auto coded = [](const R18Bytes& head, std::size_t literals, const R18Bytes& tail) {
    R18Bytes bytes = head;
    for (std::size_t i = 0; i < literals; ++i) bytes.push_back(std::uint8_t(7 * i + 1));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  const R18Bytes end = {0x11, 0, 0};
  const struct {
    const char* what;
    R18Bytes coded;
    std::size_t size, at;
  } cases[] = {
      {"a short run", coded({0x04}, 7, end), 7, 1},
      {"an extended run", coded({0x00, 0x02}, 20, end), 20, 2},
      {"a run extended past 255", coded({0x00, 0x00, 0x05}, 278, end), 278, 3},
      {"bytes after the terminator", coded({0x04}, 7, {0x11, 0, 0, 0x55}), 7, 1},
      {"a run shorter than the output", coded({0x04}, 7, end), 8, kNone},
      {"a run longer than the output", coded({0x04}, 7, end), 6, kNone},
      {"a match after the run", coded({0x04}, 7, {0x40, 0x00, 0x11, 0, 0}), 7, kNone},
      {"a cut terminator", coded({0x04}, 7, {0x11, 0}), 7, kNone},
      {"no terminator", coded({0x04}, 7, {}), 7, kNone},
      {"the input ends inside the run", coded({0x04}, 6, {}), 7, kNone},
      {"an extended length without end", {0x00, 0x00, 0x00}, 300, kNone},
      {"a match first", {0x40, 0x00, 0x11, 0, 0}, 3, kNone},
      {"nothing", {}, 7, kNone},
  };
  for (const auto& c : cases) {
    const std::size_t at = QvDwgR18Compressor::oneLiteralRunAt(c.coded.data(), c.coded.size(), c.size);
    EXPECT_EQ(at, c.at) << c.what;
    if (at == kNone) continue;
    R18Bytes output(c.size, 0);
    EXPECT_EQ(QvDwgR18Compressor::decompress(c.coded.data(), c.coded.size(), output.data(), output.size()), c.size)
        << c.what;
    EXPECT_EQ(output, R18Bytes(c.coded.begin() + std::ptrdiff_t(at), c.coded.begin() + std::ptrdiff_t(at + c.size)))
        << c.what;
  }
}

TEST(DwgR18CompressorTest, InputsOfOneToThreeBytesHaveNoCodedForm) {
  R18Bytes out;
  const R18Bytes three = {1, 2, 3};
  EXPECT_THROW(QvDwgR18Compressor().compress(three.data(), three.size(), out), QvError);
  QvDwgR18Compressor().compress(nullptr, 0, out);
  EXPECT_EQ(out, (R18Bytes{0x11, 0, 0}));
}
