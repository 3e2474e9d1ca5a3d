// Reading items into one result buffer used item after item must give what reading each into a
// new buffer gives, for every value kind, in text and binary files, over damaged values and
// files cut short anywhere.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/db/core/filers/dxf_item_reading.h"
#include "kit/db/core/tests/filing_classes_fixture.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"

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

}  // namespace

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
  // The binary form of every kind: the text file's items written back by their value kinds
  // (references as the handle texts they are stored as).
  FilerOver<QvDbAsciiDxfFiler> text(dxfItems(kEveryKind), 23);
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
  const std::string binary = out.output();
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
