// Extended-data items, group-code items and handle byte helpers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"

namespace {

// A blob filled by a writer, read back through a fresh read cursor.
struct BlobPair {
  // Declared before writer, whose initializer needs it: members are initialized in the order of
  // declaration.
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* writer = hctStreamOpenWrite(blob);
  HctStream* reader = nullptr;
  // Call once, after the last write: it closes the writer and clears the pointer, so the
  // destructor does not close the same stream again.
  HctStream* read() {
    EXPECT_EQ(hctStreamClose(writer), 1);
    writer = nullptr;
    reader = hctStreamOpenRead(blob);
    return reader;
  }
  // Copies the whole blob through a cursor of its own, so the position of reader does not move and
  // items can still be read from the start afterwards.
  std::vector<uint8_t> bytes() {
    HctStream* s = hctStreamOpenRead(blob);
    std::vector<uint8_t> out(static_cast<size_t>(hctBlobSize(blob)));
    // An empty blob skips the read and gives an empty vector.
    if (!out.empty()) {
      EXPECT_EQ(hctStreamRead(s, out.data(), out.size()), 1);
    }
    hctStreamFree(s);
    return out;
  }
  // Both streams go before the blob they were opened on. After read() writer is null here, and
  // reader is null if read() was not called.
  ~BlobPair() {
    hctStreamClose(writer);
    hctStreamFree(reader);
    hctBlobFree(blob);
  }
};

TEST(XdataItem, TextIsStoredWithoutTerminatorAndComesBackTerminated) {
  BlobPair pair;
  HctXdataItem item{};
  item.code = 1000;
  std::strcpy(item.value.text, "abc");
  ASSERT_EQ(hctWriteXdataItem(pair.writer, &item), 1);
  // The writer fills in the length itself: it was 0 in the item and becomes the 3 bytes of "abc",
  // without the NUL.
  EXPECT_EQ(item.length, 3);
  pair.read();
  std::vector<uint8_t> bytes = pair.bytes();
  // An 8-byte header and 3 text bytes. The code is in bytes 0 and 1 and the length in bytes 2 and
  // 3, low byte first; the text starts at byte 8.
  ASSERT_EQ(bytes.size(), 11u);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 1000);
  EXPECT_EQ(bytes[2] | (bytes[3] << 8), 3);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end()), "abc");
  HctXdataItem back{};
  // With no zero byte left in the item, the terminator and the length of 0 checked below must come
  // from the reader.
  std::memset(&back, 0x7F, sizeof back);
  ASSERT_EQ(hctReadXdataItem(pair.reader, &back), 1);
  EXPECT_EQ(back.code, 1000);
  EXPECT_EQ(back.length, 0);
  EXPECT_STREQ(back.value.text, "abc");
}

TEST(XdataItem, EveryKindRoundTrips) {
  BlobPair pair;
  std::vector<HctXdataItem> items;
  // Starts each item from zeros, sets its code and lets the lambda fill in the value member that
  // goes with it.
  auto add = [&](int16_t code, auto fill) {
    HctXdataItem item{};
    item.code = code;
    fill(item);
    items.push_back(item);
  };
  add(1001, [](HctXdataItem& i) { i.value.handle = hctHandleFromU32(0x12); });
  add(1002, [](HctXdataItem& i) { i.value.brace = '{'; });
  add(1003, [](HctXdataItem& i) { i.value.handle = hctHandleFromU32(0x10); });
  // The length is given by hand because the data starts with a zero byte, so it could not be found
  // by looking for a terminator.
  add(1004, [](HctXdataItem& i) { i.length = 5; std::memcpy(i.value.bytes, "\x00\x01\x02\xFF\x80", 5); });
  add(1005, [](HctXdataItem& i) { i.value.handle = hctHandleFromU64(0x0102030405060708ull); });
  add(1011, [](HctXdataItem& i) { i.value.point[0] = 1; i.value.point[1] = -2; i.value.point[2] = 0.5; });
  add(1041, [](HctXdataItem& i) { i.value.real = 2.75; });
  add(1070, [](HctXdataItem& i) { i.value.int16 = -5; });
  add(1071, [](HctXdataItem& i) { i.value.int32 = 123456789; });
  // The reference is not const: the writer stores the value's length in the item, and the
  // comparison below uses it.
  for (HctXdataItem& item : items) ASSERT_EQ(hctWriteXdataItem(pair.writer, &item), 1) << item.code;
  pair.read();
  for (const HctXdataItem& item : items) {
    HctXdataItem back{};
    ASSERT_EQ(hctReadXdataItem(pair.reader, &back), 1) << item.code;
    EXPECT_EQ(back.code, item.code);
    // The reader reports a length for binary data (1004) and 0 for the other kinds.
    EXPECT_EQ(back.length, item.code == 1004 ? 5 : 0);
    // Compares as many bytes as the writer counted, so what lies in the value beyond them does not
    // matter.
    size_t valueBytes = item.code == 1004 ? 5 : static_cast<size_t>(item.length);
    EXPECT_EQ(std::memcmp(&back.value, &item.value, valueBytes), 0) << item.code;
  }
  // With all nine items consumed, one more read fails at the end of the blob.
  HctXdataItem end{};
  EXPECT_EQ(hctReadXdataItem(pair.reader, &end), 0);
}

TEST(XdataItem, OversizedStoredLengthIsRefused) {
  BlobPair pair;
  // A 1000 item claiming 256 text bytes (no room for the terminator).
  const uint8_t header[8] = {0xE8, 0x03, 0x00, 0x01, 0, 0, 0, 0};
  ASSERT_EQ(hctStreamWrite(pair.writer, header, sizeof header), 1);
  ASSERT_EQ(hctStreamWrite(pair.writer, std::string(256, 'x').data(), 256), 1);
  pair.read();
  HctXdataItem back{};
  // A mark that must survive: a refused read leaves the caller's code as it was.
  back.code = 42;
  EXPECT_EQ(hctReadXdataItem(pair.reader, &back), 0);
  EXPECT_EQ(back.code, 42);
  // A 1004 item longer than the value is refused by the writer.
  BlobPair other;
  HctXdataItem big{};
  big.code = 1004;
  // One byte more than the value can hold, the smallest length that must be refused.
  big.length = kHctXdataValueCapacity + 1;
  EXPECT_EQ(hctWriteXdataItem(other.writer, &big), 0);
}

// Gives an item with this code and all else zero, so a test sets just the members its kind needs.
HctGroupItem groupItem(int16_t code) {
  HctGroupItem item{};
  item.code = code;
  return item;
}

// The order of the items matters: the byte checks below expect the text at the start of the blob
// and the 330 handle at its end.
TEST(GroupItem, EveryClassRoundTrips) {
  BlobPair pair;
  std::vector<HctGroupItem> items;
  HctGroupItem text = groupItem(1);
  std::strcpy(text.value.text, "Hello");
  items.push_back(text);
  HctGroupItem binary = groupItem(310);
  binary.length = 3;
  std::memcpy(binary.value.bytes, "\x01\x00\xFE", 3);
  items.push_back(binary);
  HctGroupItem point = groupItem(10);
  point.value.point[0] = 1.25;
  point.value.point[1] = -3;
  point.value.point[2] = 9;
  items.push_back(point);
  HctGroupItem real = groupItem(40);
  real.value.real = 0.125;
  items.push_back(real);
  HctGroupItem small = groupItem(70);
  // Too large for one signed byte, as -70000 below is for 16 bits, so a value stored too narrow
  // would not come back equal.
  small.value.int16 = -300;
  items.push_back(small);
  HctGroupItem large = groupItem(90);
  large.value.int32 = -70000;
  items.push_back(large);
  HctGroupItem handle = groupItem(360);
  handle.value.handle = hctHandleFromU64(0x1122334455667788ull);
  items.push_back(handle);
  HctGroupItem reversed = groupItem(330);
  reversed.value.handle = hctHandleFromU64(0x0102030405060708ull);
  items.push_back(reversed);
  for (const HctGroupItem& item : items) ASSERT_EQ(hctWriteGroupItem(pair.writer, &item), 1) << item.code;
  pair.read();

  // Code 330 is stored with its handle bytes reversed.
  std::vector<uint8_t> bytes = pair.bytes();
  ASSERT_GE(bytes.size(), 8u);
  // The handle 0x0102030405060708 holds its bytes as 1 to 8, so the stored order is 8 down to 1.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
  // A text is its length, the 0xC0 marker, then the bytes.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{1, 0, 5, 0, 0xC0}));

  for (const HctGroupItem& item : items) {
    HctGroupItem back{};
    ASSERT_EQ(hctReadGroupItem(pair.reader, &back), 1) << item.code;
    EXPECT_EQ(back.code, item.code);
    // Compares the member that the code's kind uses. The default case takes the handles, 360 and
    // 330, so the reader must also undo the reversal of 330.
    switch (hctGroupValueKind(item.code)) {
      case HctGroupValueKind::Text: EXPECT_STREQ(back.value.text, item.value.text); break;
      case HctGroupValueKind::Binary:
        EXPECT_EQ(back.length, item.length);
        EXPECT_EQ(std::memcmp(back.value.bytes, item.value.bytes, 3), 0);
        break;
      case HctGroupValueKind::Point:
        for (int i = 0; i < 3; ++i) EXPECT_EQ(back.value.point[i], item.value.point[i]);
        break;
      case HctGroupValueKind::Real: EXPECT_EQ(back.value.real, item.value.real); break;
      case HctGroupValueKind::Int16: EXPECT_EQ(back.value.int16, item.value.int16); break;
      case HctGroupValueKind::Int32: EXPECT_EQ(back.value.int32, item.value.int32); break;
      default: EXPECT_EQ(back.value.handle, item.value.handle); break;
    }
  }
}

TEST(GroupItem, OneByteCodesAreSigned) {
  BlobPair pair;
  // Three bytes an item: the code, low byte first (0x19, 0x01 is 0x0119, or 281), then one value
  // byte.
  const uint8_t stored[] = {0x19, 0x01, 0xFF, 0x18, 0x01, 0x7F};  // 281: 0xFF, 280: 0x7F
  ASSERT_EQ(hctStreamWrite(pair.writer, stored, sizeof stored), 1);
  pair.read();
  HctGroupItem item{};
  ASSERT_EQ(hctReadGroupItem(pair.reader, &item), 1);
  EXPECT_EQ(item.code, 281);
  // The byte is sign-extended into int16, so 0xFF gives -1 and not 255.
  EXPECT_EQ(item.value.int16, -1);
  // Succeeds if the first read took exactly three bytes; otherwise the next code would be misread.
  ASSERT_EQ(hctReadGroupItem(pair.reader, &item), 1);
  EXPECT_EQ(item.value.int16, 127);
}

TEST(GroupItem, UnknownCodesAreRefused) {
  struct Case {
    int16_t code;
    bool written;  // accepted by the writer
    bool read;     // decoded by the reader
  };
  // Code 39 is the case where the two sides differ: the writer refuses it, yet the reader decodes
  // it.
  const Case cases[] = {
      {165, false, false}, {166, false, false}, {20, false, false},  {1020, false, false},
      {1009, false, false}, {39, false, true},   {100, true, true},   {1004, true, true},
      {1071, true, true},   {-1, false, false},  {369, true, true},   {370, false, false},
  };
  for (const Case& c : cases) {
    BlobPair pair;
    HctGroupItem item = groupItem(c.code);
    // Cleared for each case, so that an error left by the case before cannot be taken for this
    // one's.
    hctSetLastError(0);
    EXPECT_EQ(hctWriteGroupItem(pair.writer, &item), c.written ? 1 : 0) << c.code;
    EXPECT_EQ(hctGetLastError(), c.written ? 0 : 166) << c.code;
    // A refused code leaves the stream empty: not even the two code bytes are written.
    EXPECT_EQ(hctStreamSize(pair.writer) > 0, c.written) << c.code;

    BlobPair raw;
    // Stores the code directly, as the writer would refuse some of these. The zeros after it serve
    // as the value, so a refusal is due to the code and not to the end of the blob.
    const uint8_t stored[] = {static_cast<uint8_t>(c.code & 0xFF), static_cast<uint8_t>((c.code >> 8) & 0xFF), 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(hctStreamWrite(raw.writer, stored, sizeof stored), 1);
    raw.read();
    hctSetLastError(0);
    EXPECT_EQ(hctReadGroupItem(raw.reader, &item), c.read ? 1 : 0) << c.code;
    // An unknown code gives 165 when reading and 166 when writing.
    EXPECT_EQ(hctGetLastError(), c.read ? 0 : 165) << c.code;
  }
}

TEST(GroupItem, DamagedLengthsAndMissingCursor) {
  BlobPair pair;
  // A text claiming more bytes than an item holds, and a binary value cut short.
  const uint8_t stored[] = {0x01, 0x00, 0xFF, 0xFF, 0xC0, 'a'};
  ASSERT_EQ(hctStreamWrite(pair.writer, stored, sizeof stored), 1);
  pair.read();
  HctGroupItem item{};
  EXPECT_EQ(hctReadGroupItem(pair.reader, &item), 0);
  BlobPair cut;
  // 0x0136 is code 310; its count byte promises 10 bytes but 2 follow.
  const uint8_t binary[] = {0x36, 0x01, 10, 1, 2};
  ASSERT_EQ(hctStreamWrite(cut.writer, binary, sizeof binary), 1);
  cut.read();
  EXPECT_EQ(hctReadGroupItem(cut.reader, &item), 0);
  HctGroupItem big = groupItem(310);
  big.length = 256;
  EXPECT_EQ(hctWriteGroupItem(cut.reader, &big), 0);
  // A missing stream has its own error for each direction: 162 for the reader, 163 for the writer.
  EXPECT_EQ(hctReadGroupItem(nullptr, &item), 0);
  EXPECT_EQ(hctGetLastError(), 162);
  EXPECT_EQ(hctWriteGroupItem(nullptr, &item), 0);
  EXPECT_EQ(hctGetLastError(), 163);
}

TEST(GroupItems, HexDigitItemsRejectWhatIsNoBinaryItem) {
  BlobPair pair;
  // Starts at -1 so that the 0 expected below shows that a refused call sets it too.
  int32_t extra = -1;
  EXPECT_EQ(hctWriteGroupHexItem(pair.writer, 40, "0102", &extra), 0);  // a real, not binary
  EXPECT_EQ(hctGetLastError(), 166);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(hctWriteGroupHexItem(pair.writer, 310, nullptr, nullptr), 0);
  EXPECT_EQ(hctWriteGroupHexItem(nullptr, 310, "01", nullptr), 0);
  EXPECT_EQ(hctGetLastError(), 163);
  // The writer is still open here; bytes() does not close it, so the next item can be written.
  EXPECT_TRUE(pair.bytes().empty()) << "nothing written";
  ASSERT_EQ(hctWriteGroupHexItem(pair.writer, 310, "A0B", &extra), 1);
  EXPECT_EQ(extra, 2);  // 2-byte count and 3 digits against 1-byte count and 2 bytes
  pair.read();
  HctGroupItem item{};
  ASSERT_EQ(hctReadGroupItem(pair.reader, &item), 1);
  EXPECT_EQ(item.code, 310);
  // An odd number of digits is read as if a 0 stood in front: "A0B" becomes 0A 0B, two bytes.
  ASSERT_EQ(item.length, 2);
  EXPECT_EQ(item.value.bytes[0], 0x0A);
  EXPECT_EQ(item.value.bytes[1], 0x0B);

  // Damaged blobs: digits flagged on a code that is not binary, a digit count past 255 bytes.
  for (const std::vector<uint8_t>& stored :
       {std::vector<uint8_t>{0x28, 0x40, 2, 0, '0', '1'}, std::vector<uint8_t>{0x36, 0x41, 0xFF, 1}}) {
    // The first blob has code 0x4028, which is 40 with the 0x4000 flag, and two valid digits, so
    // the code alone is at fault. The second is 310 with the flag and a count of 0x01FF: 511
    // digits need 256 bytes, one too many.
    BlobPair bad;
    ASSERT_EQ(hctStreamWrite(bad.writer, stored.data(), stored.size()), 1);
    bad.read();
    EXPECT_EQ(hctReadGroupItem(bad.reader, &item), 0);
  }
}

TEST(HandleBytes, HelpersAgreeWithBigEndianOrder) {
  HctHandle h = hctHandleFromU32(0x1A2);
  EXPECT_EQ(h.bytes[6], 0x01);
  EXPECT_EQ(h.bytes[7], 0xA2);
  HctHandle sum{};
  hctHandleAddLong(&h, 0xFFFFFFFFu, &sum);
  // The sum is 0x1000001A1, which no longer fits in the low four bytes.
  EXPECT_EQ(hctHandleToU64(sum), 0x1A2ull + 0xFFFFFFFFull);  // carry into the fifth byte
  HctHandle top = hctHandleFromU64(~0ull);
  // Adding 1 to the largest handle wraps around to zero, which is the null handle.
  hctHandleAddLong(&top, 1, &sum);
  EXPECT_TRUE(hctHandleIsNull(sum));
  // Two digits for each of 8 bytes, and the NUL.
  char text[17];
  hctBytesToHex(h.bytes, 8, text);
  EXPECT_STREQ(text, "00000000000001A2");
  // Reverses in place: 01 A2 at the end becomes A2 01 at the start.
  hctReverseHandleBytes(&h);
  EXPECT_EQ(hctHandleToU64(h), 0xA201000000000000ull);
  // The high bytes decide the order: 5 is the larger last byte, but the other handle has a 1 in
  // its fifth byte from the end.
  EXPECT_TRUE(hctHandleFromU32(5) < hctHandleFromU64(0x0100000000ull));
}

// Every byte value (the first 256 bytes hold each once), lengths on either side of a step of
// sixteen and past the longest chunk: two upper-case digits a byte, a NUL after them, nothing
// written past it.
TEST(HandleBytes, HexDigitsOfEveryByteAndLength) {
  std::vector<uint8_t> bytes(300);
  // As 7 is odd, i * 7 runs through all 256 byte values before repeating. Adding i / 256 shifts
  // the second run by one: index 256 gives 1 where index 0 gave 0.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  for (size_t count : {0, 1, 8, 15, 16, 17, 31, 32, 33, 47, 127, 255, 256, 300}) {
    std::string expected;
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
      std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
      expected += pair;
    }
    // Room for the digits, the NUL and seven '#' marks that must stay untouched. For a count of 0
    // just the NUL is written.
    std::vector<char> text(2 * count + 8, '#');
    hctBytesToHex(bytes.data(), count, text.data());
    // The string ends at the first NUL, so one written too early or too late would show as a
    // difference.
    EXPECT_EQ(std::string(text.data()), expected) << count << " bytes";
    EXPECT_EQ(std::string(text.begin() + static_cast<std::ptrdiff_t>(2 * count + 1), text.end()), "#######")
        << count << " bytes";
  }
}

}  // namespace
