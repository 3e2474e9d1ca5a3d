#include "toolkit/core/runtime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/tests/temp_folder.h"

namespace {

// Every line hctSysReadLine gives for text with a buffer of size bytes.
std::vector<std::string> readLines(const std::string& text, size_t size) {
  TempFolder folder;
  HctFile* file = hctSysFopen(folder.write("lines.txt", text).c_str());
  std::vector<std::string> lines;
  std::vector<char> buffer(size + 1, 'X');
  while (hctSysReadLine(buffer.data(), size, file) != nullptr) {
    lines.emplace_back(buffer.data());
    if (lines.size() > 100) break;
  }
  hctSysFclose(file);
  return lines;
}

using Lines = std::vector<std::string>;

// count bytes of the pattern step * i + first, so that every byte tells where it lies.
std::vector<uint8_t> patternedBytes(size_t count, unsigned step, unsigned first) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * step + first);
  return bytes;
}

}  // namespace

TEST(RuntimeReadLine, LineEndsAndPieces) {
  struct Case {
    const char* what;
    std::string text;
    size_t size;
    Lines expected;
  };
  const Case cases[] = {
      {"CR LF", "ab\r\ncd\r\n", 80, {"ab\r", "cd\r"}},
      {"LF CR", "ab\n\rcd\n\r", 80, {"ab\n", "cd\n"}},
      {"CR alone", "ab\rcd\r", 80, {"ab\r", "cd\r"}},
      {"LF alone", "ab\ncd\n", 80, {"ab\n", "cd\n"}},
      {"LF LF is two lines", "a\n\nb", 80, {"a\n", "\n", "b"}},
      {"CR CR is two lines", "a\r\rb", 80, {"a\r", "\r", "b"}},
      {"last line without end", "ab\ncd", 80, {"ab\n", "cd"}},
      {"empty file", "", 80, {}},
      {"pieces of size - 1", "abcdefg\nh", 4, {"abc", "def", "g\n", "h"}},
      {"line end exactly after a piece", "abc\nd", 4, {"abc", "\n", "d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(readLines(c.text, c.size), c.expected) << c.what;
}

TEST(RuntimeReadLine, RefusedArguments) {
  TempFolder folder;
  HctFile* file = hctSysFopen(folder.write("x.txt", "abc\n").c_str());
  char buffer[8];
  EXPECT_EQ(hctSysReadLine(buffer, 0, file), nullptr);
  EXPECT_EQ(hctSysReadLine(nullptr, 8, file), nullptr);
  EXPECT_EQ(hctSysReadLine(buffer, 8, nullptr), nullptr);
  ASSERT_EQ(hctSysReadLine(buffer, 1, file), buffer);  // room for nothing: nothing lost
  EXPECT_STREQ(buffer, "");
  ASSERT_EQ(hctSysReadLine(buffer, 8, file), buffer);
  EXPECT_STREQ(buffer, "abc\n");
  hctSysFclose(file);
}

TEST(RuntimeAtof, LeadingNumberWithoutLocale) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"12.5", 12.5},        {"  \t12.5abc", 12.5}, {"-3e2", -300.0},  {"+.5", 0.5},
      {"5.", 5.0},           {"1,5", 1.0},          {"1e", 1.0},       {"1e+", 1.0},
      {"2E-3x", 0.002},      {"abc", 0.0},          {"", 0.0},         {".", 0.0},
      {"--5", 0.0},          {"+-5", 0.0},          {"nan", 0.0},      {"inf", 0.0},
      {"-infinity", 0.0},    {"0x1A", 0.0},         {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX},
      {"1e-999", 0.0},       {"0.0000001e-400", 0.0}, {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const Case& c : cases) EXPECT_EQ(hctSysAtof(c.text), c.expected) << c.text;
  EXPECT_EQ(hctSysAtof(nullptr), 0.0);
}

// Every number is the double strtod gives, bit for bit: short numbers that take the quick
// road and the ones just past its limits (more than 2^53, more than 19 digits, powers of
// ten beyond 10^22, halfway cases, subnormals; plain decimals at those limits, and with an
// exponent cut short or other text after them), then a sweep of printed doubles.
TEST(RuntimeAtof, SameDoubleAsStrtod) {
  const char* const cases[] = {
      "0",        "-0",        "0.0",       "7.5",       "0.1",       "0.3",       "-1250.0",
      "17.4",     "3.14159265358979",       "1e22",      "1e23",      "1e-22",     "1e-23",
      "0.1e-21",  "12345e-27", "9007199254740992",      "9007199254740993",      "9007199254740993.0",
      "18014398509481985",    "1234567890123456789",   "12345678901234567890",  "0.0000000000000000001",
      "00000000000000000000001.5",      "2.2250738585072011e-308", "2.2250738585072014e-308",
      "4.9e-324", "5e-324",    "2.4703282292062327e-324", "1.7976931348623157e308", "8.589973e9",
      "89255e-22", "0.500000000000000166533453693773481063544750213623046875",
      "9007199254740991e22",  "1234.5678e-3", "1e+5",    "1E-5",      "123.456e+007",
      "1.5e",     "1.5E+",     "12.",       ".5",        "-.5",       "7.5abc",    "9007199254740992.5",
      "1.234567890123456789",  "0.9007199254740993",     "1234567890.123456789",  "-0.0",
  };
  for (const char* text : cases) {
    const double expected = std::strtod(text, nullptr);
    const double got = hctSysAtof(text);
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " against " << expected;
  }
  uint64_t state = 0x9E3779B97F4A7C15ull;  // a fixed sequence: the same numbers on every run
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double magnitude = static_cast<double>(state >> 11) / 9007199254740992.0 * 1e6;
    const char* const formats[] = {"%.17g", "%.6f", "%.3f", "%.15g", "%.1f"};
    std::snprintf(text, sizeof text, formats[i % 5], (i % 2 == 0 ? 1 : -1) * magnitude / (1 << (i % 20)));
    const double expected = std::strtod(text, nullptr);
    const double got = hctSysAtof(text);
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
}

// The number a text gives does not hang on the locale: under the C and a German locale
// every text gives, bit for bit, the double strtod gives under the C locale for the number
// pattern at its start (a comma ends the number; texts of infinity and not-a-number read
// as 0; too large as the largest double, too small as zero of the text's sign).
TEST(RuntimeAtof, SameDoubleUnderTheCAndAGermanLocale) {
  struct Case {
    const char* text;
    const char* number;  // the pattern strtod reads under the C locale ("" reads as 0)
  };
  const Case cases[] = {
      {"1330.0", "1330.0"},           {"-0.0", "-0.0"},                 {"+7.25", "7.25"},
      {"  \t\r\n-12.5", "-12.5"},     {"3.5   ", "3.5"},                {"3.5\r", "3.5"},
      {"1,5", "1"},                   {"-1,5e3", "-1"},                 {",5", ""},
      {"1.5e3", "1.5e3"},             {"-1.5E-3", "-1.5E-3"},           {"2e+308", "1.7976931348623157e308"},
      {"-1e400", "-1.7976931348623157e308"}, {"1e-400", "0"},          {"-1e-400", "-0"},
      {"4.9e-324", "4.9e-324"},       {"2.2250738585072011e-308", "2.2250738585072011e-308"},
      {"0.000000000000000000000000001234", "0.000000000000000000000000001234"},
      {"123456789012345678901234567890.5", "123456789012345678901234567890.5"},
      {"9007199254740993", "9007199254740993"}, {"0.1234567890123456789", "0.1234567890123456789"},
      {"inf", ""},                    {"-INF", "-0"},                   {"nan", ""},
      {"NaN(1)", ""},                 {"infinity", ""},                 {"12abc", "12"},
      {"1.5e", "1.5"},                {"1.5e+x", "1.5"},                {"7..5", "7."},
      {"0x10", "0"},                  {"", ""},                         {"   ", ""},
      {"-", "-0"},                    {"+.", ""},                       {"1 2", "1"},
  };
  const char* const locales[] = {"C", "de_DE.UTF-8"};
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name) == nullptr) {
      std::setlocale(LC_ALL, "C");
      FAIL() << name << " is not installed (scripts/install-deps.sh generates it)";
    }
    for (const Case& c : cases) {
      const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
      std::setlocale(LC_NUMERIC, "C");
      const double expected = std::strtod(c.number, nullptr);
      std::setlocale(LC_NUMERIC, previous.c_str());
      const double got = hctSysAtof(c.text);
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
          << name << " '" << c.text << "': " << got << " against " << expected;
    }
  }
  std::setlocale(LC_ALL, "C");
}

TEST(RuntimeFiles, SizeKeepsThePositionAndGetcEnds) {
  TempFolder folder;
  std::string path = folder.write("f.bin", std::vector<uint8_t>{1, 2, 0xFF});
  HctFile* file = hctSysFopen(path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(hctSysGetc(file), 1);
  EXPECT_EQ(hctSysFileSize(file), 3);
  EXPECT_EQ(hctSysFtell(file), 1);
  EXPECT_EQ(hctSysFseek(file, -1, 2), 0);
  EXPECT_EQ(hctSysGetc(file), 0xFF);
  EXPECT_EQ(hctSysFeof(file), 0);
  EXPECT_EQ(hctSysGetc(file), -1);
  EXPECT_NE(hctSysFeof(file), 0);
  EXPECT_EQ(hctSysFseek(file, 0, 7), -1);
  EXPECT_EQ(hctSysFclose(file), 0);
  EXPECT_EQ(hctSysFopen((folder.path() + "/absent").c_str()), nullptr);
  EXPECT_EQ(hctSysAccess(path.c_str(), 0), 0);
  EXPECT_EQ(hctSysAccess(path.c_str(), 4), 0);
  EXPECT_EQ(hctSysAccess((folder.path() + "/absent").c_str(), 0), -1);
  EXPECT_EQ(hctSysAccess(path.c_str(), 1), -1);
}

// The size read from a file's status answers as the seeks to its end do, wherever the stream
// stands: mid-buffer, after a pushed-back byte, at its end (whose mark the seeks clear).
TEST(RuntimeFiles, SizeAnswersAsSeekingToTheEndDoes) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(20000, 7, 3);
  const std::string path = folder.write("big.bin", bytes);
  HctFile* file = hctSysFopen(path.c_str());
  ASSERT_NE(file, nullptr);
  for (const int64_t at : {int64_t{0}, int64_t{5}, int64_t{8191}, int64_t{8192}, int64_t{19999}}) {
    ASSERT_EQ(hctSysFseek(file, at, 0), 0);
    EXPECT_EQ(hctSysGetc(file), bytes[size_t(at)]);
    EXPECT_EQ(hctSysFileSize(file), 20000) << at;
    EXPECT_EQ(hctSysFtell(file), at + 1) << at;
    EXPECT_EQ(hctSysGetc(file), at + 1 < 20000 ? int{bytes[size_t(at + 1)]} : -1) << at;
  }
  ASSERT_NE(hctSysFeof(file), 0);
  EXPECT_EQ(hctSysFileSize(file), 20000);
  EXPECT_EQ(hctSysFeof(file), 0);
  EXPECT_EQ(hctSysFtell(file), 20000);
  const std::string lines = folder.write("lines.txt", "ab\rc\n");
  HctFile* text = hctSysFopen(lines.c_str());
  ASSERT_NE(text, nullptr);
  char line[8];
  ASSERT_NE(hctSysReadLine(line, sizeof line, text), nullptr);  // "ab\r", the 'c' pushed back
  EXPECT_EQ(hctSysFileSize(text), 5);
  EXPECT_EQ(hctSysFtell(text), 3);
  EXPECT_EQ(hctSysGetc(text), 'c');
  EXPECT_EQ(hctSysFclose(text), 0);
  EXPECT_EQ(hctSysFclose(file), 0);
  std::FILE* written = std::tmpfile();  // bytes still in the stream's buffer count too
  ASSERT_NE(written, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, 100, written), 100u);
  EXPECT_EQ(hctSysFileSize(written), 100);
  EXPECT_EQ(hctSysFtell(written), 100);
  std::fclose(written);
}

// Whether the size takes its seeks, as the loader asks before a block's list: only a stream at
// its end, one written to or one in memory does, and the end mark the seeks clear is the sign.
TEST(RuntimeFiles, SizeTellsWhenItTakesItsSeeks) {
  TempFolder folder;
  const std::string path = folder.write("s.bin", std::vector<uint8_t>{1, 2, 3});
  const char memory[] = "abc";
  struct Case {
    const char* name;
    HctFile* file;
    int reads;  // bytes read first (4 reaches the end)
    bool seeks;
    int64_t size;
  };
  const Case cases[] = {
      {"fresh", hctSysFopen(path.c_str()), 0, false, 3},
      {"read to the last byte", hctSysFopen(path.c_str()), 3, false, 3},
      {"read past the end", hctSysFopen(path.c_str()), 4, true, 3},
      {"in memory", fmemopen(const_cast<char*>(memory), 3, "rb"), 1, true, 3},
      {"written", std::tmpfile(), 0, true, 1},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.file, nullptr) << c.name;
    if (c.reads == 0 && c.seeks) ASSERT_EQ(std::fputc('x', c.file), 'x') << c.name;
    for (int k = 0; k < c.reads; ++k) hctSysGetc(c.file);
    const int atEnd = hctSysFeof(c.file);
    EXPECT_EQ(hctSysFileSizeSeeks(c.file), c.seeks) << c.name;
    EXPECT_EQ(hctSysFileSize(c.file), c.size) << c.name;
    EXPECT_EQ(hctSysFeof(c.file), c.seeks ? 0 : atEnd) << c.name;  // the seeks clear the mark
    std::fclose(c.file);
  }
  EXPECT_FALSE(hctSysFileSizeSeeks(nullptr));
}

// A peek copies the bytes a read would give and leaves the stream where it stood: after a
// fresh seek (nothing buffered), with the bytes in the buffer, across the buffer's end, at
// the file's end (short), and after a pushed-back byte.
TEST(RuntimeFiles, PeekGivesTheNextBytesAndKeepsThePosition) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(20000, 7, 3);
  HctFile* file = hctSysFopen(folder.write("big.bin", bytes).c_str());
  ASSERT_NE(file, nullptr);
  struct Case {
    int64_t at;
    bool readFirst;  // a byte read just before, so the buffer holds the bytes after it
  };
  for (const Case c : {Case{0, false}, Case{100, true}, Case{8190, true}, Case{8192, false}, Case{19996, true},
                       Case{19999, false}, Case{20000, true}}) {
    ASSERT_EQ(hctSysFseek(file, c.readFirst ? c.at - 1 : c.at, 0), 0);
    if (c.readFirst) ASSERT_EQ(hctSysGetc(file), bytes[size_t(c.at - 1)]);
    const size_t expected = std::min<size_t>(7, bytes.size() - size_t(c.at));
    uint8_t peeked[7] = {};
    ASSERT_EQ(hctSysFpeek(peeked, sizeof peeked, file), expected) << c.at;
    EXPECT_EQ(hctSysFtell(file), c.at) << c.at;
    EXPECT_EQ(std::memcmp(peeked, bytes.data() + c.at, expected), 0) << c.at;
    uint8_t read[7] = {};
    EXPECT_EQ(hctSysFread(read, 1, sizeof read, file), expected) << c.at;
    EXPECT_EQ(std::memcmp(read, peeked, expected), 0) << c.at;
  }
  EXPECT_EQ(hctSysFpeek(nullptr, 1, file), 0u);
  EXPECT_EQ(hctSysFclose(file), 0);
  HctFile* text = hctSysFopen(folder.write("lines.txt", "ab\rcd\n").c_str());
  ASSERT_NE(text, nullptr);
  char line[8];
  ASSERT_NE(hctSysReadLine(line, sizeof line, text), nullptr);  // "ab\r", the 'c' pushed back
  char next[3] = {};
  EXPECT_EQ(hctSysFpeek(next, 3, text), 3u);
  EXPECT_EQ(std::string(next, 3), "cd\n");
  EXPECT_EQ(hctSysFtell(text), 3);
  EXPECT_EQ(hctSysGetc(text), 'c');
  EXPECT_EQ(hctSysFclose(text), 0);
}

// Seeks read on from the byte sought wherever it lies: back and forth inside the read buffer
// (first and last byte of it too), just past it, far off, and after a pushed-back byte.
TEST(RuntimeFiles, SeeksInsideAndOutsideTheBufferReadTheByteSought) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(20000, 13, 5);
  HctFile* file = hctSysFopen(folder.write("big.bin", bytes).c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(hctSysGetc(file), bytes[0]);  // the buffer now holds the first 8192 bytes
  for (const int64_t at : {int64_t{4000}, int64_t{17}, int64_t{0}, int64_t{8191}, int64_t{8192}, int64_t{8100},
                           int64_t{15000}, int64_t{12000}, int64_t{3}}) {
    ASSERT_EQ(hctSysFseek(file, at, 0), 0) << at;
    EXPECT_EQ(hctSysFtell(file), at) << at;
    uint8_t read[3] = {};
    ASSERT_EQ(hctSysFread(read, 1, sizeof read, file), 3u) << at;
    EXPECT_EQ(std::memcmp(read, bytes.data() + at, 3), 0) << at;
    EXPECT_EQ(hctSysFtell(file), at + 3) << at;
  }
  EXPECT_EQ(hctSysFclose(file), 0);
  HctFile* text = hctSysFopen(folder.write("lines.txt", "ab\rcd\n").c_str());
  ASSERT_NE(text, nullptr);
  char line[8];
  ASSERT_NE(hctSysReadLine(line, sizeof line, text), nullptr);  // "ab\r", the 'c' pushed back
  ASSERT_EQ(hctSysFseek(text, 1, 0), 0);
  EXPECT_EQ(hctSysGetc(text), 'b');
  ASSERT_EQ(hctSysFseek(text, 4, 0), 0);
  EXPECT_EQ(hctSysGetc(text), 'd');
  EXPECT_EQ(hctSysFtell(text), 5);
  EXPECT_EQ(hctSysFclose(text), 0);
}

// One step on a stream and where the stream then stands.
struct PositionStep {
  enum Kind { kGetc, kUngetc, kRead, kReadWords, kSeek, kPeek } kind;
  int64_t argument;   // bytes to read (in 4-byte items for kReadWords) or peek, or the offset sought
  int result;         // the seek's result, the byte got (-1 at the end) or put back
  int64_t position;   // where the stream then stands
};

int runStep(HctFile* file, const PositionStep& step, const std::vector<uint8_t>& bytes) {
  switch (step.kind) {
    case PositionStep::kGetc: return hctSysGetc(file);
    case PositionStep::kUngetc: return std::ungetc(step.result, file);
    case PositionStep::kSeek: return hctSysFseek(file, step.argument, 0);
    case PositionStep::kRead:
    case PositionStep::kReadWords:
    case PositionStep::kPeek: {
      std::vector<uint8_t> read(static_cast<size_t>(step.argument));
      const int64_t at = hctSysFtell(file);
      const size_t item = step.kind == PositionStep::kReadWords ? 4 : 1;
      const size_t got = step.kind == PositionStep::kPeek ? hctSysFpeek(read.data(), read.size(), file)
                                                          : hctSysFread(read.data(), item, read.size() / item, file);
      EXPECT_EQ(got, read.size() / item);
      EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + at));
      return 0;
    }
  }
  return -2;
}

// The position told after reads (of bytes and of 4-byte items), seeks and pushed-back bytes
// across the ends of the 8,192-byte read buffer, a read too large for it, the end of the file and a refused seek: the table's,
// and the C library's own.
TEST(RuntimeFiles, PositionsAcrossTheReadBufferAgreeWithTheLibrary) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(30000, 7, 3);
  HctFile* file = hctSysFopen(folder.write("big.bin", bytes).c_str());
  ASSERT_NE(file, nullptr);
  using S = PositionStep;
  const PositionStep steps[] = {
      {S::kSeek, 0, 0, 0},          {S::kGetc, 0, bytes[0], 1},         {S::kSeek, 8191, 0, 8191},
      {S::kGetc, 0, bytes[8191], 8192}, {S::kGetc, 0, bytes[8192], 8193}, {S::kUngetc, 0, bytes[8192], 8192},
      {S::kUngetc, 0, bytes[8191], 8191}, {S::kGetc, 0, bytes[8191], 8192}, {S::kUngetc, 0, bytes[8191], 8191},
      {S::kRead, 1, 0, 8192},       {S::kSeek, 8190, 0, 8190},
      {S::kRead, 3, 0, 8193},       {S::kSeek, 16384, 0, 16384},        {S::kPeek, 5, 0, 16384},
      {S::kReadWords, 8, 0, 16392}, {S::kRead, 9000, 0, 25392},   {S::kSeek, 25383, 0, 25383},        {S::kGetc, 0, bytes[25383], 25384},
      {S::kSeek, -1, -1, 25384},    {S::kSeek, 29999, 0, 29999},        {S::kGetc, 0, bytes[29999], 30000},
      {S::kGetc, 0, -1, 30000},     {S::kSeek, 30000, 0, 30000},        {S::kSeek, 5, 0, 5},
      {S::kRead, 8187, 0, 8192},    {S::kPeek, 8, 0, 8192},             {S::kGetc, 0, bytes[8192], 8193},
  };
  for (const PositionStep& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << (&step - steps));
    const bool reads = step.kind == S::kRead || step.kind == S::kReadWords || step.kind == S::kPeek;
    EXPECT_EQ(runStep(file, step, bytes), reads ? 0 : step.result);
    EXPECT_EQ(hctSysFtell(file), step.position);
    EXPECT_EQ(ftello(file), step.position);
  }
  EXPECT_EQ(hctSysFclose(file), 0);
}

// A read or peek asking for more bytes than a pointer difference can hold (the caller's
// buffer holds the whole file) is no copy from the stream's buffer: the library answers it,
// giving at most what the file has and writing nothing past it.
TEST(RuntimeFiles, AReadOrPeekOfMoreBytesThanAnyBufferGetsWhatTheFileHas) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(100, 7, 3);
  HctFile* file = hctSysFopen(folder.write("small.bin", bytes).c_str());
  ASSERT_NE(file, nullptr);
  const size_t huge = static_cast<size_t>(PTRDIFF_MAX) + 10;
  std::vector<uint8_t> got(200, 0xEE);
  ASSERT_EQ(hctSysGetc(file), bytes[0]);  // the read buffer holds the file now
  EXPECT_EQ(hctSysFpeek(got.data(), huge, file), 99u);
  EXPECT_TRUE(std::equal(bytes.begin() + 1, bytes.end(), got.begin()));
  EXPECT_EQ(hctSysFtell(file), 1);
  std::fill(got.begin(), got.end(), 0xEE);
  const size_t read = hctSysFread(got.data(), 1, huge, file);
  EXPECT_LE(read, 99u);
  EXPECT_TRUE(std::equal(bytes.begin() + 1, bytes.begin() + 1 + static_cast<std::ptrdiff_t>(read), got.begin()));
  EXPECT_EQ(got[99], 0xEE);
  hctSysFclose(file);
}

// A stream written to tells and seeks as the library does: bytes waiting to be written count.
TEST(RuntimeFiles, PositionsOfAWrittenStream) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite("abcdefgh", 1, 8, file), 8u);
  EXPECT_EQ(hctSysFtell(file), 8);
  ASSERT_EQ(hctSysFseek(file, 2, 0), 0);
  EXPECT_EQ(hctSysGetc(file), 'c');
  EXPECT_EQ(hctSysFtell(file), 3);
  ASSERT_EQ(std::fputc('X', file), 'X');
  EXPECT_EQ(hctSysFtell(file), 4);
  ASSERT_EQ(hctSysFseek(file, 3, 0), 0);
  EXPECT_EQ(hctSysGetc(file), 'X');
  EXPECT_EQ(hctSysFtell(file), 4);
  EXPECT_EQ(std::fclose(file), 0);
}

// Each stream reads through a buffer of its own of 8,192 bytes (the file system's block is
// smaller), kept until the stream is closed: streams open together, one of them closed in
// between, each read on across their buffers' ends.
TEST(RuntimeFiles, StreamsReadThroughTheirOwnBuffersOf8192Bytes) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(30000, 11, 1);
  const std::string path = folder.write("big.bin", bytes);
  HctFile* files[3] = {};
  for (HctFile*& file : files) {
    file = hctSysFopen(path.c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(hctSysGetc(file), bytes[0]);
    EXPECT_EQ(__fbufsize(file), 8192u);
  }
  EXPECT_EQ(hctSysFclose(files[1]), 0);
  for (size_t at = 1; at < bytes.size(); ++at) {
    ASSERT_EQ(hctSysGetc(files[0]), bytes[at]) << at;
    ASSERT_EQ(hctSysGetc(files[2]), bytes[at]) << at;
  }
  EXPECT_EQ(hctSysFclose(files[2]), 0);
  EXPECT_EQ(hctSysFclose(files[0]), 0);
}

namespace {

// Overwrites every byte of the file at path in place (the same file, so a stream open on it
// reads the new bytes once it reads from the file again).
void overwriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

}  // namespace

// A stream told to hold its whole file reads it at once from wherever it stands (a position
// inside the first buffer, one whose multiple of the file's size is not the start, the last
// byte): the file overwritten afterwards, reads and seeks anywhere still give the bytes first
// read, the position told agrees with the library's, and the end is met where the file ends.
TEST(RuntimeFiles, AStreamHoldingItsWholeFileReadsEveryByteFromIt) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(30000, 7, 3);
  const std::vector<uint8_t> later = patternedBytes(30000, 5, 1);
  for (const int64_t start : {int64_t{0}, int64_t{2048}, int64_t{17000}, int64_t{29999}}) {
    SCOPED_TRACE(testing::Message() << "from " << start);
    const std::string path = folder.write("whole.bin", bytes);
    HctFile* file = hctSysFopen(path.c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(hctSysFseek(file, start, 0), 0);
    ASSERT_EQ(hctSysGetc(file), bytes[static_cast<size_t>(start)]);
    hctSysReadWhole(file);
    EXPECT_EQ(hctSysFtell(file), start + 1);
    EXPECT_EQ(ftello(file), start + 1);
    EXPECT_GE(__fbufsize(file), bytes.size());
    overwriteInPlace(path, later);
    for (const int64_t at : {int64_t{0}, int64_t{8191}, int64_t{8192}, int64_t{29990}, int64_t{12345}, int64_t{3}}) {
      ASSERT_EQ(hctSysFseek(file, at, 0), 0) << at;
      uint8_t read[10] = {};
      ASSERT_EQ(hctSysFread(read, 1, sizeof read, file), sizeof read) << at;
      EXPECT_TRUE(std::equal(read, read + sizeof read, bytes.begin() + at)) << at;
      EXPECT_EQ(hctSysFtell(file), at + 10) << at;
      EXPECT_EQ(ftello(file), at + 10) << at;
    }
    EXPECT_EQ(hctSysGetc(file), bytes[13]);
    ASSERT_EQ(hctSysFseek(file, 29999, 0), 0);
    EXPECT_EQ(hctSysGetc(file), bytes[29999]);
    EXPECT_EQ(hctSysGetc(file), -1);
    EXPECT_NE(hctSysFeof(file), 0);
    EXPECT_EQ(hctSysFclose(file), 0);
  }
}

// Streams whose file is not held whole keep their buffer of 8,192 bytes: a file above 1 MB
// (one of exactly 1 MB is held) and a stream at its end.
TEST(RuntimeFiles, OnlyAFileOfAtMost1MbIsHeldWhole) {
  TempFolder folder;
  struct Case {
    int64_t size;
    bool atEnd;
    bool held;
  };
  for (const Case& c : {Case{int64_t{1} << 20, false, true}, Case{(int64_t{1} << 20) + 1, false, false},
                        Case{100, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.size << (c.atEnd ? " at its end" : ""));
    const std::string path = folder.write("sized.bin", patternedBytes(100, 3, 1));
    ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
    HctFile* file = hctSysFopen(path.c_str());
    ASSERT_NE(file, nullptr);
    if (c.atEnd) {
      ASSERT_EQ(hctSysFseek(file, 0, 2), 0);
      ASSERT_EQ(hctSysGetc(file), -1);
    } else {
      ASSERT_EQ(hctSysGetc(file), 1);
    }
    hctSysReadWhole(file);
    EXPECT_EQ(__fbufsize(file), c.held ? std::max<size_t>(8192, static_cast<size_t>(c.size)) : 8192u);
    EXPECT_EQ(hctSysFtell(file), c.atEnd ? c.size : 1);
    EXPECT_EQ(hctSysFclose(file), 0);
  }
  hctSysReadWhole(nullptr);
}

// A read of the file at an offset gives its bytes from there (short at its end, none past it)
// and leaves the stream where it stood, reading on as it would have; a negative
// offset, a stream without a file and no stream read nothing.
TEST(RuntimeFiles, AReadOfTheFileAtAnOffsetLeavesTheStreamAlone) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(20000, 13, 5);
  HctFile* file = hctSysFopen(folder.write("at.bin", bytes).c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(hctSysFseek(file, 9000, 0), 0);
  ASSERT_EQ(hctSysGetc(file), bytes[9000]);
  struct Case {
    int64_t offset;
    size_t count;
    size_t read;
  };
  for (const Case& c : {Case{0, 6, 6}, Case{12345, 100, 100}, Case{19994, 6, 6}, Case{19995, 6, 5}, Case{20000, 6, 0},
                        Case{25000, 6, 0}, Case{-1, 6, 0}}) {
    SCOPED_TRACE(testing::Message() << c.count << " at " << c.offset);
    std::vector<uint8_t> read(c.count);
    ASSERT_EQ(hctSysReadFileAt(file, c.offset, read.data(), read.size()), c.read);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + std::ptrdiff_t(c.read), bytes.begin() + std::max<int64_t>(c.offset, 0)));
    EXPECT_EQ(hctSysFtell(file), 9001);
  }
  // Reading on past the stream's buffer reads the file from where the buffer ends.
  std::vector<uint8_t> rest(10000);
  ASSERT_EQ(hctSysFread(rest.data(), 1, rest.size(), file), rest.size());
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 9001));
  EXPECT_EQ(hctSysFclose(file), 0);

  uint8_t memory[4] = {1, 2, 3, 4};
  FILE* inMemory = fmemopen(memory, sizeof memory, "rb");
  ASSERT_NE(inMemory, nullptr);
  uint8_t read[2] = {};
  EXPECT_EQ(hctSysReadFileAt(inMemory, 0, read, sizeof read), 0u);
  std::fclose(inMemory);
  EXPECT_EQ(hctSysReadFileAt(nullptr, 0, read, sizeof read), 0u);
}

// The bytes a stream's buffer holds are shown where they lie, the position kept: for a stream
// holding its whole file every byte from the position to the file's end (the last byte too),
// for one holding a buffer's worth the bytes left in it; none for a stream that has read
// nothing yet, one at its end, or no stream.
TEST(RuntimeFiles, HeldBytesAreThoseTheBufferHoldsFromThePosition) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = patternedBytes(30000, 11, 2);
  const std::string path = folder.write("held.bin", bytes);
  const uint8_t* held = nullptr;
  EXPECT_EQ(hctSysHeldBytes(nullptr, &held), 0u);
  EXPECT_EQ(held, nullptr);
  struct Case {
    bool whole;
    int64_t at;
    size_t count;  // held from at on
  };
  for (const Case& c : {Case{true, 0, 30000}, Case{true, 17000, 13000}, Case{true, 29999, 1}, Case{true, 30000, 0},
                        Case{false, 100, 8092}, Case{false, 8191, 1}}) {
    SCOPED_TRACE(testing::Message() << (c.whole ? "whole, at " : "buffered, at ") << c.at);
    HctFile* file = hctSysFopen(path.c_str());
    ASSERT_NE(file, nullptr);
    held = bytes.data();
    EXPECT_EQ(hctSysHeldBytes(file, &held), 0u);
    EXPECT_EQ(held, nullptr);
    ASSERT_EQ(hctSysGetc(file), bytes[0]);
    if (c.whole) hctSysReadWhole(file);
    ASSERT_EQ(hctSysFseek(file, c.at, 0), 0);
    if (c.count == 0) {
      EXPECT_EQ(hctSysGetc(file), -1);
    }
    ASSERT_EQ(hctSysHeldBytes(file, &held), c.count);
    if (c.count > 0) {
      ASSERT_NE(held, nullptr);
      EXPECT_TRUE(std::equal(held, held + c.count, bytes.begin() + c.at));
      EXPECT_EQ(hctSysFtell(file), c.at);
      EXPECT_EQ(hctSysGetc(file), bytes[static_cast<size_t>(c.at)]);
    } else {
      EXPECT_EQ(held, nullptr);
    }
    EXPECT_EQ(hctSysFclose(file), 0);
  }
}

// A seek to where the stream already stands reads on from there, after a pushed-back byte
// too, and clears the end mark as any seek does.
TEST(RuntimeFiles, SeekToWhereTheStreamStandsReadsOnAndClearsTheEnd) {
  TempFolder folder;
  HctFile* file = hctSysFopen(folder.write("lines.txt", "ab\rcd").c_str());
  ASSERT_NE(file, nullptr);
  char line[8];
  ASSERT_NE(hctSysReadLine(line, sizeof line, file), nullptr);  // "ab\r", the 'c' pushed back
  ASSERT_EQ(hctSysFtell(file), 3);
  EXPECT_EQ(hctSysFseek(file, 3, 0), 0);
  EXPECT_EQ(hctSysGetc(file), 'c');
  EXPECT_EQ(hctSysFseek(file, 4, 0), 0);
  EXPECT_EQ(hctSysGetc(file), 'd');
  EXPECT_EQ(hctSysGetc(file), -1);
  ASSERT_NE(hctSysFeof(file), 0);
  EXPECT_EQ(hctSysFseek(file, 5, 0), 0);
  EXPECT_EQ(hctSysFeof(file), 0);
  EXPECT_EQ(hctSysFseek(file, 1, 0), 0);
  EXPECT_EQ(hctSysGetc(file), 'b');
  EXPECT_EQ(hctSysFclose(file), 0);
}

// Only regular files are opened, and the open never waits: a named pipe without a writer
// would otherwise hold the open (and the whole conversion) forever.
TEST(RuntimeFiles, OnlyRegularFilesOpenAndNothingWaits) {
  TempFolder folder;
  const std::string regular = folder.write("f.bin", "x");
  const std::string pipe = folder.path() + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    int error;         // errno of a refusal, 0 for a file that opens
    mode_t kind;       // S_IFMT bits of the status given back (0: the open itself failed)
  };
  const Case cases[] = {
      {regular, 0, S_IFREG},
      {folder.path(), EISDIR, S_IFDIR},
      {pipe, EINVAL, S_IFIFO},
      {"/dev/null", EINVAL, S_IFCHR},
      {folder.path() + "/absent", ENOENT, 0},
      {regular + "/below", ENOTDIR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    struct stat info {};
    errno = 0;
    const int fd = hctSysOpenRegular(c.path.c_str(), &info);
    EXPECT_EQ(fd >= 0 ? 0 : errno, c.error);
    EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
    if (fd >= 0) {
      EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads of a regular file block as usual";
      EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      close(fd);
    }
    HctFile* file = hctSysFopen(c.path.c_str());
    EXPECT_EQ(file != nullptr, c.error == 0);
    if (file != nullptr) hctSysFclose(file);
  }
  EXPECT_EQ(hctSysOpenRegular(nullptr, nullptr), -1);
}

TEST(RuntimeMemory, MemMoveOverlapsAndUsesTheLow16Bits) {
  char text[] = "abcdefgh";
  EXPECT_EQ(hctSysMemMove(text + 2, text, 5), 1);
  EXPECT_STREQ(text, "ababcdeh");
  EXPECT_EQ(hctSysMemMove(text, text + 1, 0), 1);
  std::vector<uint8_t> source(70000, 7), target(70000, 0);
  EXPECT_EQ(hctSysMemMove(target.data(), source.data(), 65535), 1);
  EXPECT_EQ(target[65534], 7);
  EXPECT_EQ(target[65535], 0);
#ifdef NDEBUG
  std::fill(target.begin(), target.end(), 0);
  EXPECT_EQ(hctSysMemMove(target.data(), source.data(), 65536 + 3), 1);  // low 16 bits: 3
  EXPECT_EQ(target[2], 7);
  EXPECT_EQ(target[3], 0);
#else
  EXPECT_DEATH(hctSysMemMove(target.data(), source.data(), 65536 + 3), "65,535");
#endif
}

TEST(RuntimeMemory, InjectedFailuresCountSuccesses) {
  hctSysFailAllocationAfter(1);
  void* first = hctSysMalloc(10);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(hctSysMalloc(10), nullptr);
  EXPECT_EQ(hctSysMalloc(10), nullptr);
  hctSysFailAllocationAfter(-1);
  void* again = hctSysMalloc(0);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(hctSysFreeChecked(first), 1);
  hctSysFree(again);
  hctSysFree(nullptr);
}
