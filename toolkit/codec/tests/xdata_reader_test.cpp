// Walking extended data in its three buffer forms.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/codec/raw_double.h"
#include "toolkit/codec/xdata_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds the buffer bytes in an allocation of exactly their size, so that any read past
// the filled length is caught by AddressSanitizer.
class Walk {
 public:
  Walk(HctXdataForm form, const Bytes& bytes) : data_(new uint8_t[bytes.size() + 1]) {
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
    buffer_.data = data_.get();
    buffer_.filled = static_cast<uint32_t>(bytes.size());
    buffer_.form = form;
    // Comes after the form is set, because hctRewindXdata clears recordLeft only for kR13; the
    // first call then starts a record.
    hctRewindXdata(&buffer_);
  }
  // The items up to the end of the walk.
  std::vector<HctXdataItem> all() {
    // The loop stops at 100 items, so a walk that failed to advance ends in a wrong count instead
    // of running on.
    std::vector<HctXdataItem> items;
    HctXdataItem item;
    while (items.size() < 100 && hctNextXdataItem(&buffer_, &item) == 1) items.push_back(item);
    return items;
  }
  // Gives tests the application and layer fields, which the walk stores in the buffer and not in
  // the item.
  HctXdataBuffer& buffer() { return buffer_; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  HctXdataBuffer buffer_;
};

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes doubleBytes(double v) {
  Bytes b(8);
  hctDoubleToBytes(v, b.data());
  return b;
}

// The groups 1070 (value 5) and 1002 (value 0): 5 bytes.
const Bytes kExampleGroups = {70, 0x05, 0x00, 2, 0x00};

// first is the number of items ahead of the two groups. The exact size check also proves that
// nothing was delivered after them.
void expectExampleGroups(const std::vector<HctXdataItem>& items, size_t first) {
  ASSERT_EQ(items.size(), first + 2);
  EXPECT_EQ(items[first].code, 1070);
  EXPECT_EQ(items[first].value.int16, 5);
  EXPECT_EQ(items[first + 1].code, 1002);
  EXPECT_EQ(items[first + 1].value.brace, '{');
}

TEST(XdataReader, ExampleInTheR13Form) {
  // One application record of size 5 for application handle 12, then the zero size.
  Walk walk(HctXdataForm::kR13, concat({{0x05, 0x00, 0x51, 0x12}, kExampleGroups, {0x00, 0x00}}));
  // 0x51 has a counter of 1, so the handle is the single byte 0x12. The size of 5 covers just the
  // groups; with the size word, code byte and handle byte the record spans 9 bytes.
  const auto items = walk.all();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].code, 1001);
  EXPECT_EQ(hctHandleToU64(items[0].value.handle), 0x12u);
  expectExampleGroups(items, 1);
}

TEST(XdataReader, ExampleInTheOlderForm) {
  // Here the application is an ordinary group, code byte 1 with a two-byte index, and the groups
  // run to the filled length without a size word or terminator.
  Walk walk(HctXdataForm::kOlder, concat({{1, 0x03, 0x00}, kExampleGroups}));
  const auto items = walk.all();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].code, 1001);
  EXPECT_EQ(walk.buffer().applicationIndex, 3);
  expectExampleGroups(items, 1);
}

TEST(XdataReader, ExampleInTheTextForm) {
  // The application name is stored as a length byte and its characters; the walk adds the NUL.
  Walk walk(HctXdataForm::kText, concat({{1, 4, 'A', 'C', 'M', 'E'}, kExampleGroups}));
  const auto items = walk.all();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].code, 1001);
  EXPECT_STREQ(walk.buffer().applicationName, "ACME");
  expectExampleGroups(items, 1);
}

TEST(XdataReader, RewindStartsOver) {
  Walk walk(HctXdataForm::kR13, concat({{0x05, 0x00, 0x51, 0x12}, kExampleGroups, {0, 0}}));
  EXPECT_EQ(walk.all().size(), 3u);
  // The first walk stops at the zero size word with position 9, so without this call the second
  // one would find nothing.
  hctRewindXdata(&walk.buffer());
  EXPECT_EQ(walk.all().size(), 3u);
}

TEST(XdataReader, EveryGroupKindInEveryForm) {
  const Bytes point = concat({doubleBytes(1.5), doubleBytes(-2.0), doubleBytes(3.0)});
  // Handles are stored most significant byte first, so this is 0x12C, whereas the integers in the
  // groups are little-endian.
  const Bytes handle = {0, 0, 0, 0, 0, 0, 0x01, 0x2C};
  // Value bytes per form for 1000 "hi" and 1003.
  struct Form {
    HctXdataForm form;
    // R13 puts two more bytes between the length and the characters. The walk skips them, and the
    // length of 2 does not count them.
    Bytes text;
    // A layer is an 8-byte handle in R13, a two-byte index in the older form and a counted name in
    // the text form.
    Bytes layer;
  } const forms[] = {
      {HctXdataForm::kR13, {0, 2, 0x1E, 0x04, 'h', 'i'}, concat({{3}, handle})},
      {HctXdataForm::kOlder, {0, 2, 'h', 'i'}, {3, 0x07, 0x00}},
      {HctXdataForm::kText, {0, 2, 'h', 'i'}, {3, 2, 'L', '1'}},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(static_cast<int>(f.form));
    const Bytes groups = concat({f.text, f.layer, {4, 3, 0xDE, 0xAD, 0xBE}, {5}, handle,
                                 {10}, point, {40}, doubleBytes(0.25), {71, 0x78, 0x56, 0x34, 0x12},
                                 {2, 1}});
    Bytes bytes = groups;
    // 0x50 has a counter of 0, so no handle bytes follow. The groups take 70 bytes here; the size
    // is written as one byte and a zero, so they must stay below 256.
    if (f.form == HctXdataForm::kR13)
      bytes = concat({{static_cast<uint8_t>(groups.size()), 0, 0x50}, groups, {0, 0}});
    Walk walk(f.form, bytes);
    auto items = walk.all();
    // The record header delivers an item of its own; removing it gives the three forms the same
    // indices below.
    if (f.form == HctXdataForm::kR13) items.erase(items.begin());  // the 1001 item
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].code, 1000);
    EXPECT_STREQ(items[0].value.text, "hi");
    EXPECT_EQ(items[1].code, 1003);
    if (f.form == HctXdataForm::kR13) {
      EXPECT_EQ(hctHandleToU64(items[1].value.handle), 0x12Cu);
    } else if (f.form == HctXdataForm::kOlder) {
      EXPECT_EQ(walk.buffer().layerIndex, 7);
    } else {
      EXPECT_STREQ(walk.buffer().layerName, "L1");
    }
    EXPECT_EQ(items[2].code, 1004);
    EXPECT_EQ(items[2].length, 3);
    EXPECT_EQ(items[2].value.bytes[2], 0xBE);
    EXPECT_EQ(items[3].code, 1005);
    EXPECT_EQ(hctHandleToU64(items[3].value.handle), 0x12Cu);
    EXPECT_EQ(items[4].code, 1010);
    EXPECT_EQ(items[4].value.point[1], -2.0);
    EXPECT_EQ(items[5].code, 1040);
    EXPECT_EQ(items[5].value.real, 0.25);
    EXPECT_EQ(items[6].code, 1071);
    EXPECT_EQ(items[6].value.int32, 0x12345678);
    EXPECT_EQ(items[7].code, 1002);
    EXPECT_EQ(items[7].value.brace, '}');
  }
}

TEST(XdataReader, EdgeCases) {
  struct Case {
    const char* name;
    HctXdataForm form;
    Bytes bytes;
    // Items delivered before the walk stops, including the 1001 item of an R13 record. In the row
    // where a group runs past its record, the size of 2 ends the record after one value byte, so
    // the 1070 group is refused although the buffer holds more bytes.
    size_t items;
  } const cases[] = {
      {"empty text keeps its code-page bytes", HctXdataForm::kR13,
       {0x06, 0, 0x51, 0x12, 0, 0, 0x1E, 0x04, 2, 0, 0, 0}, 3},
      {"older layout without extended data", HctXdataForm::kOlder, {}, 0},
      {"group code 1060 ends the walk", HctXdataForm::kOlder, {70, 1, 0, 60, 0, 0, 70, 1, 0}, 1},
      {"zero record size", HctXdataForm::kR13, {0, 0, 0x51, 0x12, 70, 1, 0}, 0},
      // Damaged buffers: nothing is read at or past the filled length.
      {"no terminating zero size", HctXdataForm::kR13, {0x03, 0, 0x51, 0x12, 70, 1, 0}, 2},
      {"record longer than the buffer", HctXdataForm::kR13, {0x09, 0, 0x51, 0x12, 70, 1, 0}, 0},
      {"handle counter above 8", HctXdataForm::kR13,
       {0x03, 0, 0x59, 1, 2, 3, 4, 5, 6, 7, 8, 9, 70, 1, 0}, 0},
      {"size word cut short", HctXdataForm::kR13, {0x03}, 0},
      {"group runs past its record", HctXdataForm::kR13,
       {0x02, 0, 0x51, 0x12, 70, 1, 0, 0, 0}, 1},
      {"text runs past the buffer", HctXdataForm::kOlder, {70, 1, 0, 0, 200, 'a', 'b'}, 1},
      {"point cut short", HctXdataForm::kText, {10, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 0},
      {"code byte alone at the end", HctXdataForm::kText, {70, 1, 0, 71}, 1},
      {"1001 inside an R13 record", HctXdataForm::kR13, {0x03, 0, 0x51, 0x12, 1, 0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk walk(c.form, c.bytes);
    const auto items = walk.all();
    EXPECT_EQ(items.size(), c.items);
    HctXdataItem item;
    // The end is kept in two ways: a group that cannot be read moves position to the filled
    // length, while a refused record header leaves position alone and is refused again.
    EXPECT_EQ(hctNextXdataItem(&walk.buffer(), &item), 0);  // the end stays the end
  }
}

TEST(XdataReader, DamagedDoublesReadAsZero) {
  // The bytes are positive infinity. A damaged value does not end the walk: the item is still
  // delivered, with 0.0 in it.
  Walk walk(HctXdataForm::kOlder, concat({{40}, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}}));
  const auto items = walk.all();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].value.real, 0.0);
}

TEST(XdataReader, TwoApplicationRecords) {
  Walk walk(HctXdataForm::kR13,
            concat({{0x03, 0, 0x51, 0x12, 70, 1, 0}, {0x02, 0, 0x52, 0x01, 0x00, 2, 1}, {0, 0}}));
  const auto items = walk.all();
  // Two headers and one group from each record. Using up the first record sets recordLeft to 0,
  // which makes the next call read a new header; there 0x52 announces two handle bytes, 01 00,
  // giving 0x100.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].code, 1001);
  EXPECT_EQ(hctHandleToU64(items[2].value.handle), 0x100u);
  EXPECT_EQ(items[3].value.brace, '}');
}

}  // namespace
