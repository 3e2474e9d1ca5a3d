// Reading items into one result buffer used item after item must give what reading each into a
// new buffer gives, and xrecord items appended straight from the filer what appending that
// buffer gives, for every value kind, in text and binary files, over damaged values and files
// cut short anywhere.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/filers/dxf_item_reading.h"
#include "kit/db/core/tests/filing_classes_fixture.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/symtab/xrecord_items.h"

namespace {

class DxfItemReadingTest : public KitWithFilingClasses {};

std::string hexOf(const std::uint8_t* bytes, std::size_t count) {
  std::string out;
  char digits[3];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    out += digits;
  }
  return out;
}

std::string realText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The code and the value a buffer holds, by its code's value kind.
std::string describe(const QvResBuf& buffer) {
  const QvDxfValueKind kind = qvDxfValueKind(buffer.typeCode());
  std::string value;
  if (qvIsTextKind(kind)) {
    value = narrowOf(buffer.getString());
  } else if (qvIsReferenceKind(kind)) {
    value = std::to_string(std::uint64_t(buffer.getHandle()));
  } else if (kind == kQvDxfBool) {
    value = buffer.getBool() ? "true" : "false";
  } else if (kind == kQvDxfInt8 || kind == kQvDxfInt16 || kind == kQvDxfInt32 || kind == kQvDxfInt64) {
    value = std::to_string(buffer.getInt64());
  } else if (kind == kQvDxfReal || kind == kQvDxfAngle) {
    value = realText(buffer.getDouble());
  } else if (kind == kQvDxfPoint) {
    const QvGePoint3d point = buffer.getPoint3d();
    value = realText(point.x) + "," + realText(point.y) + "," + realText(point.z);
  } else if (kind == kQvDxfBinaryChunk) {
    const QvBinaryData chunk = buffer.getBinaryChunk();
    value = hexOf(chunk.begin(), chunk.length());
  } else {
    value = "no value";
  }
  return std::to_string(buffer.typeCode()) + " " + value;
}

// The items readOne describes, up to the first error (its code) or at most kLimit items.
std::vector<std::string> readAll(const std::function<std::string()>& readOne) {
  constexpr int kLimit = 64;
  std::vector<std::string> read;
  for (int i = 0; i < kLimit; ++i) {
    try {
      read.push_back(readOne());
    } catch (const QvError& error) {
      read.push_back("error " + std::to_string(int(error.code())));
      break;
    }
  }
  return read;
}

// Reading bytes item by item into new buffers and into one buffer gives the same items and
// stops at the same error.
template <class Filer>
void expectSameReads(const std::string& bytes) {
  FilerOver<Filer> slow(bytes);
  FilerOver<Filer> fast(bytes);
  const std::vector<std::string> expected = readAll([&] { return describe(*slow.filer->readResBuf()); });
  QvResBufPtr reused = QvResBuf::create(kQvResBufNone);
  const std::vector<std::string> read = readAll([&] {
    qvReadDxfItemInto(*fast.filer, reused);
    return describe(*reused);
  });
  EXPECT_EQ(read, expected);
  EXPECT_GE(expected.size(), 1u);
}

// Every value kind, each followed by another kind and by the same kind with a shorter value.
const std::initializer_list<std::pair<int, const char*>> kEveryKind = {
    {1, "first text"}, {290, "1"},      {280, "-3"},        {70, "1234"},     {90, "-123456"},
    {160, "1234567890123"}, {40, "1.5"}, {50, "90"},        {10, "1"},        {20, "2"},
    {30, "3"},         {310, "DEADBEEF"}, {310, "AB"},      {5, "1F"},        {330, "2A"},
    {340, "2B"},       {350, "2C"},     {360, "2D"},        {320, "2E"},      {390, "2F"},
    {1000, "ext"},     {1003, "0"},     {1004, "0102"},     {1005, "3A"},     {1010, "4"},
    {1020, "5"},       {1030, "6"},     {1040, "7.25"},     {1071, "7"},      {2, "t"},
    {0, "EOF"}};

// The binary form of a text file's items, up to code 0: written back by their value kinds
// (references as the handle texts they are stored as).
std::string binaryOf(const std::string& items) {
  FilerOver<QvDbAsciiDxfFiler> text(items, 23);
  FilerOver<QvDbBinaryDxfFiler> out(23);
  for (;;) {
    const QvResBufPtr item = text.filer->readResBuf();
    if (qvIsReferenceKind(qvDxfValueKind(item->typeCode()))) {
      out.filer->writeString(item->typeCode(), QvString(u"2A"));
    } else {
      out.filer->writeResBuf(item.get());
    }
    if (item->typeCode() == 0) break;
  }
  return out.output();
}

}  // namespace

// The filers' table of the value kinds of file codes gives every code's kind, within the table
// and on either side of it.
TEST_F(DxfItemReadingTest, TheFilersValueKindsAreThoseOfEveryCode) {
  for (int code = -10; code <= 6000; ++code) ASSERT_EQ(qvDxfFileValueKind(code), qvDxfValueKind(code)) << code;
}

TEST_F(DxfItemReadingTest, TextFilesReadAlikeIntoOneBufferAndIntoNewOnes) {
  const std::string every = dxfItems(kEveryKind);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"every kind", every},
      {"a whole number that is no number", dxfItems({{70, "1"}, {70, "abc"}, {1, "after"}})},
      {"a real that is no number", dxfItems({{40, "2"}, {40, "x"}, {1, "after"}})},
      {"a point with a bad coordinate", dxfItems({{10, "1"}, {20, "oops"}, {30, "3"}})},
      {"a point without z", dxfItems({{10, "1"}, {20, "2"}, {70, "1"}})},
      {"a chunk of odd digits", dxfItems({{310, "ABC"}, {1, "after"}})},
      {"a code of no value kind", dxfItems({{1, "before"}, {80, "5"}, {1, "after"}})},
      {"a code that is no number", "1\nbefore\nxx\n5\n"},
      {"a value line missing", "1\nbefore\n70\n"},
      {"a code line missing", "1\nbefore\n"},
      {"cut inside a value", every.substr(0, every.find("DEADBEEF") + 4)},
      {"cut inside a point", every.substr(0, every.find("20\n") + 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectSameReads<QvDbAsciiDxfFiler>(c.text);
  }
}

TEST_F(DxfItemReadingTest, BinaryFilesReadAlikeIntoOneBufferAndIntoNewOnesWhereverTheyAreCut) {
  const std::string binary = binaryOf(dxfItems(kEveryKind));
  ASSERT_GT(binary.size(), 100u);
  for (std::size_t cut = 0; cut <= binary.size(); ++cut) {
    SCOPED_TRACE(cut);
    expectSameReads<QvDbBinaryDxfFiler>(binary.substr(0, cut));
  }
  // The eight bytes after the first code 40 made a real that is not a number.
  std::string damaged = binary;
  damaged.replace(damaged.find(std::string("\x28\0", 2)) + 2, 8, std::string(8, '\xff'));
  expectSameReads<QvDbBinaryDxfFiler>(damaged);
}

namespace {

// The xrecord items bytes reads into, item after item up to code 0, and the error that stops
// them ("ok" when none): through a result buffer, or appended straight from the filer.
template <class Filer>
std::pair<QvXrecordBytes, std::string> xrecordItemsOf(const std::string& bytes, QvXrecordForm form, bool straight,
                                                      int version = kQvDwgVersionR2000) {
  FilerOver<Filer> in(bytes, version);
  QvXrecordBytes items;
  QvResBufPtr item = QvResBuf::create(kQvResBufNone);
  try {
    for (int code = in.filer->nextGroupCode(); code != 0; code = in.filer->nextGroupCode()) {
      if (straight) {
        qvXrecordAppendDxfItem(items, form, *in.filer, code);
      } else {
        qvReadDxfItemOfCodeInto(*in.filer, code, item);
        qvXrecordAppendItem(items, form, *item);
      }
    }
  } catch (const QvError& error) {
    return {items, "error " + std::to_string(int(error.code()))};
  }
  return {items, "ok"};
}

template <class Filer>
void expectSameXrecordItems(const std::string& bytes) {
  for (const QvXrecordForm form : {QvXrecordForm::kNarrow, QvXrecordForm::kWide}) {
    SCOPED_TRACE(form == QvXrecordForm::kWide ? "wide" : "narrow");
    EXPECT_EQ(xrecordItemsOf<Filer>(bytes, form, true), xrecordItemsOf<Filer>(bytes, form, false));
  }
}

}  // namespace

// Xrecord items appended straight from a filer are the bytes and errors of items read into a
// result buffer and appended from it: every kind, damaged values, values an xrecord refuses,
// text and binary files cut at every byte; but for a binary chunk line over 255 bytes.
TEST_F(DxfItemReadingTest, XrecordItemsAppendedFromTheFilerAreThoseAppendedFromABuffer) {
  const std::string every = dxfItems(kEveryKind);
  const std::string longChunk(2 * 256, 'A');
  const std::string longText(70000, 't');
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a whole number that is no number", dxfItems({{70, "1"}, {70, "abc"}, {1, "after"}})},
      {"a point with a bad coordinate", dxfItems({{10, "1"}, {20, "oops"}, {30, "3"}})},
      {"a chunk of odd digits", dxfItems({{310, "ABC"}, {1, "after"}})},
      {"a chunk of digits that are none", dxfItems({{310, "G1zz"}, {1, "after"}})},
      {"a text over 65,535 characters", dxfItems({{1, "before"}, {1, longText.c_str()}, {70, "2"}})},
      {"texts of carets and beyond ASCII", dxfItems({{1, "a^Jb"}, {3, "caf\xc3\xa9"}, {1, "^ "}})},
      {"plain texts and an escape", dxfItems({{1, "a plain text of thirty bytes"}, {1, ""}, {3, "x\\U+00E9y"}})},
      {"a code of no value kind", dxfItems({{1, "before"}, {80, "5"}, {1, "after"}})},
      {"a result-buffer code", dxfItems({{1, "before"}, {5006, "2A"}, {1, "after"}})},
      {"a code line that is no code", "1\nbefore\nxx\n5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectSameXrecordItems<QvDbAsciiDxfFiler>(c.text);
  }
  // A chunk line over 255 bytes, which a buffer refuses, becomes items of 255 bytes at most.
  const std::string overLong = dxfItems({{310, "AB"}, {310, longChunk.c_str()}, {310, "CD"}, {0, "EOF"}});
  for (const QvXrecordForm form : {QvXrecordForm::kNarrow, QvXrecordForm::kWide}) {
    QvXrecordBytes expected{54, 1, 1, 0xAB, 54, 1, 255};
    expected.insert(expected.end(), 255, 0xAA);
    expected.insert(expected.end(), {54, 1, 1, 0xAA, 54, 1, 1, 0xCD});
    EXPECT_EQ(xrecordItemsOf<QvDbAsciiDxfFiler>(overLong, form, true), std::make_pair(expected, std::string("ok")));
    EXPECT_EQ(xrecordItemsOf<QvDbAsciiDxfFiler>(overLong, form, false).second, "error 5");
  }
  // Plain texts of every length up to forty, each byte its own.
  std::string lengths;
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; ++i) text[i] = char('!' + i);
    lengths += "1\n" + text + "\n";
  }
  expectSameXrecordItems<QvDbAsciiDxfFiler>(lengths);
  for (std::size_t cut = 0; cut <= every.size(); ++cut) {
    SCOPED_TRACE(cut);
    expectSameXrecordItems<QvDbAsciiDxfFiler>(every.substr(0, cut));
  }
  const std::string binary = binaryOf(every);
  for (std::size_t cut = 0; cut <= binary.size(); ++cut) {
    SCOPED_TRACE(cut);
    expectSameXrecordItems<QvDbBinaryDxfFiler>(binary.substr(0, cut));
  }
}

namespace {

struct ItemsRead {
  QvXrecordBytes items;
  QvXrecordForm form = QvXrecordForm::kWide;
  std::string status = "ok";
};

// The items of an xrecord's DXF fields as the xrecord reads them, up to code 0.
template <class Filer>
ItemsRead xrecordReadOf(const std::string& bytes, int version = kQvDwgVersionR2000) {
  FilerOver<Filer> in(bytes, version);
  ItemsRead read;
  try {
    qvXrecordReadDxfItems(read.items, read.form, *in.filer);
  } catch (const QvError& error) {
    read.status = "error " + std::to_string(int(error.code()));
  }
  return read;
}

// The xrecord's read against items appended one by one in the wide form: the same items (in
// the wide form) and the same error, kept narrow when narrow is expected (when asked) and then
// the bytes the wide items rewritten narrow give. Items read through read whole (the xrecord
// takes them as such, without a walk).
template <class Filer>
void expectReadAsAppended(const std::string& bytes, std::optional<bool> narrow, int version = kQvDwgVersionR2000) {
  const auto [wide, status] = xrecordItemsOf<Filer>(bytes, QvXrecordForm::kWide, true, version);
  const ItemsRead read = xrecordReadOf<Filer>(bytes, version);
  EXPECT_EQ(read.status, status);
  if (read.status == "ok") EXPECT_EQ(qvXrecordItemsStatus(read.items, read.form), eQvOk);
  if (narrow) EXPECT_EQ(read.form == QvXrecordForm::kNarrow, *narrow);
  EXPECT_EQ(qvXrecordConvertItems(read.items, read.form, QvXrecordForm::kWide), wide);
  if (read.form == QvXrecordForm::kNarrow)
    EXPECT_EQ(read.items, qvXrecordConvertItems(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow));
}

}  // namespace

// Items kept narrow while their values are those both forms hold alike, then wide, and runs of
// chunks taken at once: the items of the item-by-item read in the wide form for every kind,
// plain texts and others, reals that are not normal numbers, codes read through a buffer,
// chunks over several read blocks and runs broken by other lines, errors before and after the
// change of form, text and binary files, text files cut at every byte, files of 2007 or later
// as older ones.
TEST_F(DxfItemReadingTest, XrecordItemsKeptNarrowAreThoseAppendedWideRewritten) {
  std::string chunks;
  for (int i = 0; i < 5; ++i) chunks += "310\n" + std::string(254, char('A' + i)) + "\n";
  // Chunks of every length from 0 to 255 bytes over several read blocks, CR LF ends.
  std::string blocks;
  for (int i = 0; i < 64; ++i) blocks += "310\r\n" + std::string(std::size_t(i * 8 % 511), "0123456789abcdefABCDEF"[i % 22]) + "\r\n";
  const std::string run = dxfItems({{310, "0A"}, {310, "ABC"}, {310, "zz12"}, {310, ""}, {311, "FF"}, {310, "01"}});
  // Seeded chunks of every count of digits up to 255 bytes, now and then with bytes that are no
  // digits (none a line end), LF or CR LF ends, over many read blocks.
  std::string seeded;
  std::mt19937 random(83);
  const std::string alphabet = "0123456789abcdefABCDEF/:@G`g \x80\xff\x7f";
  for (std::size_t count = 0; count <= 510; ++count) {
    const bool mixed = random() % 4 == 0;
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
      const bool other = mixed && random() % 16 == 0;
      digits += other ? alphabet[22 + random() % (alphabet.size() - 22)] : alphabet[random() % 22];
    }
    const char* const end = count % 3 == 0 ? "\r\n" : "\n";
    seeded += "310" + (end + digits) + end;
  }
  const struct {
    const char* what;
    std::string text;
    bool narrow;
  } cases[] = {
      {"every kind", dxfItems(kEveryKind), true},
      {"no items", "0\nEOF\n", true},
      {"chunks over several groups, one of odd digits", chunks + dxfItems({{310, "ABC"}, {310, ""}, {0, ""}}), true},
      {"chunks over several read blocks", blocks + "0\nEOF\n", true},
      {"a run of chunks of odd, bad and no digits, another code", run + "0\nEOF\n", true},
      {"seeded chunks of every length", seeded + "0\nEOF\n", true},
      {"code lines of leading spaces and of a trailing blank", "310\nAB\n 310\nCD\n310 \nEF\n  310\n01\n0\nEOF\n", true},
      {"a comment inside a run", "310\nAB\n999\nnote\n310\nCD\n0\nEOF\n", true},
      {"LF CR line ends", "310\n\rAB\n\r310\n\rCD\n\r0\n\rEOF\n\r", true},
      {"a chunk over 255 bytes inside a run", "310\nAB\n310\n" + std::string(512, 'C') + "\n310\nDD\n0\nEOF\n", true},
      {"chunks of the extended-data code", dxfItems({{1004, "0102"}, {1004, "03"}, {1004, "0405"}, {0, ""}}), true},
      {"plain texts, an empty one", dxfItems({{1, "plain"}, {3, ""}, {1, "7F\x7f"}, {0, ""}}), true},
      {"a text beyond ASCII after plain items", dxfItems({{1, "plain"}, {70, "3"}, {3, "caf\xc3\xa9"}, {1, "after"}, {0, ""}}), false},
      {"a text of carets, plain once decoded", dxfItems({{1, "a^Jb"}, {0, ""}}), true},
      {"a text of a caret beyond ASCII", dxfItems({{1, "a^\xc3\xa9"}, {0, ""}}), false},
      {"an escape's text", dxfItems({{1, "x"}, {3, "x\\U+00E9y"}, {0, ""}}), false},
      {"a negative zero after plain items", dxfItems({{40, "0"}, {1, "t"}, {41, "-0.0"}, {1, "after"}, {0, ""}}), false},
      {"a subnormal real", dxfItems({{40, "1e-310"}, {0, ""}}), false},
      {"an infinite real", dxfItems({{40, "1e999"}, {0, ""}}), false},
      {"a point with a negative zero", dxfItems({{10, "1"}, {20, "-0"}, {30, "2"}, {70, "1"}, {0, ""}}), false},
      {"normal reals and a whole angle", dxfItems({{40, "-2.5"}, {50, "0"}, {10, "1"}, {20, "2"}, {30, "3"}, {0, ""}}), true},
      {"bools of any number", dxfItems({{290, "7"}, {291, "0"}, {0, ""}}), true},
      {"a result-buffer code", dxfItems({{1, "before"}, {5006, "2A"}, {1, "after"}, {0, ""}}), false},
      {"a code of no value kind", dxfItems({{1, "before"}, {80, "5"}, {1, "after"}}), false},
      {"a whole number that is no number", dxfItems({{1, "t"}, {70, "1"}, {70, "abc"}, {1, "after"}}), false},
      {"a chunk of digits that are none", dxfItems({{310, "G1zz"}, {1, "after"}, {0, ""}}), true},
      {"a chunk over 255 bytes", dxfItems({{1, "t"}, {310, std::string(512, 'A').c_str()}, {1, "after"}}), false},
      {"a plain text over 65,535 bytes", dxfItems({{1, "before"}, {1, std::string(70000, 't').c_str()}}), false},
      {"an error after a text beyond ASCII", dxfItems({{3, "\xc3\xa9"}, {70, "abc"}}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("text");
      expectReadAsAppended<QvDbAsciiDxfFiler>(c.text, c.narrow);
      // A file of 2007 or later keeps its items narrow alike.
      expectReadAsAppended<QvDbAsciiDxfFiler>(c.text, c.narrow, kQvDwgVersionR2007);
    }
    // The binary file holds the values the text file's items read as, which may be others.
    SCOPED_TRACE("binary");
    expectReadAsAppended<QvDbBinaryDxfFiler>(binaryOf(c.text + "0\nEOF\n"), std::nullopt);
    expectReadAsAppended<QvDbBinaryDxfFiler>(binaryOf(c.text + "0\nEOF\n"), std::nullopt, kQvDwgVersionR2007);
  }
  // A binary file's text that is not plain, after a plain one, and its reals.
  FilerOver<QvDbBinaryDxfFiler> out(23);
  out.filer->writeString(1, QvString(u"plain"));
  out.filer->writeDouble(40, 1.5);
  expectReadAsAppended<QvDbBinaryDxfFiler>(out.output() + binaryOf("0\nEOF\n"), true);
  out.filer->writeString(3, QvString(u"caf\u00e9"));
  out.filer->writeDouble(41, -0.0);
  expectReadAsAppended<QvDbBinaryDxfFiler>(out.output() + binaryOf("0\nEOF\n"), false);
  for (const std::string& text : {dxfItems(kEveryKind), run}) {
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      SCOPED_TRACE(cut);
      const auto [wide, status] = xrecordItemsOf<QvDbAsciiDxfFiler>(text.substr(0, cut), QvXrecordForm::kWide, true);
      const ItemsRead read = xrecordReadOf<QvDbAsciiDxfFiler>(text.substr(0, cut));
      EXPECT_EQ(read.status, status);
      EXPECT_EQ(qvXrecordConvertItems(read.items, read.form, QvXrecordForm::kWide), wide);
    }
  }
}

// A text longer than an xrecord item holds is kept as its first 65,535 units (less the high half
// of a pair the cut would split, the text then being read wide) and the cut told with its
// length and the units kept, the items after it read; without a teller the read stops (154).
TEST_F(DxfItemReadingTest, XrecordTextsLongerThanAnItemHoldsAreCutAndTold) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t units;  // the length told; 0 when the text is kept whole
    std::uint32_t kept;
  };
  const Case cases[] = {
      {"plain", std::string(70000, 'a'), 70000, 65535},
      {"plain, exactly 65535", std::string(65535, 'a'), 0, 65535},
      {"a pair at the cut", std::string(65534, 'a') + "\\U+D83D\\U+DE00b", 65537, 65534},
      {"an escape before the cut", std::string(65534, 'a') + "\\U+00E9bc", 65537, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = "1\n" + c.text + "\n70\n7\n0\nENDSEC\n";
    std::vector<std::pair<std::uint32_t, std::uint32_t>> told;
    FilerOver<QvDbAsciiDxfFiler> in(bytes, kQvDwgVersionR2000);
    QvXrecordBytes items;
    QvXrecordForm form = QvXrecordForm::kWide;
    qvXrecordReadDxfItems(items, form, *in.filer,
                          [&](std::uint32_t units, std::uint32_t kept, const QvString&) { told.emplace_back(units, kept); });
    EXPECT_EQ(qvXrecordItemsStatus(items, form), eQvOk);
    const QvXrecordBytes wide = qvXrecordConvertItems(items, form, QvXrecordForm::kWide);
    // The text item (code, count, units), then the 70 item (code, value).
    ASSERT_EQ(wide.size(), 4 + 2 * std::size_t(c.kept) + 4);
    EXPECT_EQ(wide[2] | wide[3] << 8, int(c.kept));
    EXPECT_EQ(wide[wide.size() - 4], 70);
    EXPECT_EQ(wide[wide.size() - 2], 7);
    if (c.units == 0) {
      EXPECT_TRUE(told.empty());
    } else {
      EXPECT_EQ(told, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{c.units, c.kept}}));
      EXPECT_EQ(xrecordReadOf<QvDbAsciiDxfFiler>(bytes).status, "error 154");
    }
  }
}
