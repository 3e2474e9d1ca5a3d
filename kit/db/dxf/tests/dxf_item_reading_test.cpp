// Reading items into one result buffer used item after item must give what reading each into a
// new buffer gives, and xrecord items appended straight from the filer what appending that
// buffer gives, for every value kind, in text and binary files, over damaged values and files
// cut short anywhere.
#include <cstdio>
#include <functional>
#include <initializer_list>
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
std::pair<QvXrecordBytes, std::string> xrecordItemsOf(const std::string& bytes, QvXrecordForm form, bool straight) {
  FilerOver<Filer> in(bytes);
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
// text and binary files cut at every byte.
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
      {"a chunk over 255 bytes", dxfItems({{310, "AB"}, {310, longChunk.c_str()}, {1, "after"}})},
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
