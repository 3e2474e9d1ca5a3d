/*
 * Stores values in a copy filer, seeks back and reads them, checking sizes, order and error codes.
 * The stored bytes carry no type tags, so values must be read with the widths and order they were
 * written in. Writes, reads and seeks share one position. After failed reads and a refused write
 * the tests also compare the position or length, to see that nothing moved.
 */
#include "kit/db/core/filers/dwg_copy_filer.h"

#include <gtest/gtest.h>

#include "kit/db/core/ids/stub.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/rx/tests/kit_test_support.h"

namespace copy_filer_tests {

TEST(DwgCopyFiler, EveryValueKindComesBackInOrder) {
  QvDbStubExtFactory factory;
  QvDbStub* stub = factory.createStub(nullptr, 0x1F);
  const QvDbObjectId id(stub);
  const std::uint8_t bytes[3] = {7, 8, 9};

  CopyFiler filer;
  filer.writeBoolean(true);
  filer.writeString(u"abc");
  filer.writeBytes(bytes, 3);
  filer.writeInt8(-5);
  // 250 has its top bit set, so a reader that took the byte as signed would give -6.
  filer.writeUInt8(250);
  filer.writeInt16(-30000);
  filer.writeInt32(-2000000000);
  filer.writeInt64(INT64_MIN + 1);
  filer.writeRawInt32(0x01020304);
  filer.writeDouble(-1.5e300);
  filer.writeHandle(0xFFFFFFFFFFFFFFFFull);
  filer.writeSoftOwner(id);
  filer.writeHardOwner(QvDbObjectId());
  filer.writeSoftPointer(id);
  filer.writeHardPointer(id);
  filer.writePoint2d({1, 2});
  filer.writePoint3d({3, 4, 5});
  filer.writeVector2d({6, 7});
  filer.writeVector3d({8, 9, 10});
  filer.writeScale3d({0.5, 2, -1});
  filer.writeString(u"");
  const std::uint64_t written = filer.length();
  // The terms follow the writing order. A text takes a two-byte count and two bytes per unit, so
  // abc is 8 and the empty text 2. The four ids take a pointer each, the null one included: 186
  // bytes in all with 8-byte pointers.
  EXPECT_EQ(written, 1u + 8 + 3 + 1 + 1 + 2 + 4 + 8 + 4 + 8 + 8 + 4 * sizeof(void*) + 16 + 24 +
                         16 + 24 + 24 + 2);

  filer.seek(0, kQvSeekFromStart);
  EXPECT_TRUE(filer.readBoolean());
  EXPECT_EQ(qvText(filer.readString()), u"abc");
  std::uint8_t back[3] = {};
  filer.readBytes(back, 3);
  EXPECT_EQ(back[2], 9);
  EXPECT_EQ(filer.readInt8(), -5);
  EXPECT_EQ(filer.readUInt8(), 250);
  EXPECT_EQ(filer.readInt16(), -30000);
  EXPECT_EQ(filer.readInt32(), -2000000000);
  EXPECT_EQ(filer.readInt64(), INT64_MIN + 1);
  EXPECT_EQ(filer.readRawInt32(), 0x01020304);
  EXPECT_EQ(filer.readDouble(), -1.5e300);
  EXPECT_EQ(filer.readHandle(), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(filer.readSoftOwner().stub(), stub);
  EXPECT_TRUE(filer.readHardOwner().isNull());
  EXPECT_EQ(filer.readHardPointer().stub(), stub);  // the reader order differs from the writers'
  EXPECT_EQ(filer.readSoftPointer().stub(), stub);
  const QvGePoint2d p2 = filer.readPoint2d();
  EXPECT_EQ(p2.x + p2.y, 3);
  const QvGePoint3d p3 = filer.readPoint3d();
  EXPECT_EQ(p3.z, 5);
  EXPECT_EQ(filer.readVector2d().y, 7);
  EXPECT_EQ(filer.readVector3d().z, 10);
  EXPECT_EQ(filer.readScale3d(), (QvGeScale3d{0.5, 2, -1}));
  EXPECT_TRUE(filer.readString().isEmpty());
  // Ending exactly at the written length shows that each reader consumed as many bytes as its
  // writer produced.
  EXPECT_EQ(filer.tell(), written);

  // Past the end: 46, and the position stays for a reader of fewer bytes.
  EXPECT_EQ(qvCodeThrownBy([&] { filer.readUInt8(); }), eQvUnexpectedEof);
  EXPECT_EQ(filer.tell(), written);
  // Three bytes are left: the last byte of the scale's -1 and the empty text's count. The integer
  // needs four. The text reader finds a count, 0x00BF or 191 units in little-endian storage, but
  // one byte after it, so it must also step back over the count it has read.
  filer.seek(-3, kQvSeekFromEnd);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.readInt32(); }), eQvUnexpectedEof);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.readString(); }), eQvUnexpectedEof);
  EXPECT_EQ(filer.tell(), written - 3);
  // Zero bytes may be asked for with a null buffer, even near the end.
  filer.readBytes(nullptr, 0);
  // The filer holds the ids as stub addresses, so the stub must outlive the last read of them.
  factory.freeStub(stub);
}

TEST(DwgCopyFiler, ValuesAcrossPageBoundariesAndSeeks) {
  CopyFiler filer;
  filer.writeBoolean(true);
  filer.writeString(u"abc");
  filer.writePoint3d({1, 2, 3});
  EXPECT_EQ(filer.length(), 33u);  // 1 + 2 + 6 + 24

  // Only 33 bytes exist, and a seek does not extend the data; the gap has to be written.
  EXPECT_EQ(qvCodeThrownBy([&] { filer.seek(1020, kQvSeekFromStart); }), eQvUnexpectedEof);
  filer.seek(0, kQvSeekFromEnd);
  // 987 filler bytes move the end from 33 to 1020, so the double covers 1020 to 1027 and crosses
  // the page boundary at 1024. The text then adds 2 + 6 bytes, ending at 1036.
  for (int i = 0; i < 1020 - 33; ++i) filer.writeUInt8(0xAA);
  filer.writeDouble(3.25);  // starts 4 bytes before the end of the first page
  filer.writeString(u"x\u00e9y");
  EXPECT_EQ(filer.length(), 1036u);
  filer.seek(1020, kQvSeekFromStart);
  EXPECT_EQ(filer.readDouble(), 3.25);
  EXPECT_EQ(qvText(filer.readString()), u"x\u00e9y");

  // Overwriting after a seek back keeps the length; the end is a valid target, past it not.
  filer.seek(1, kQvSeekFromStart);
  // As long as abc, so it replaces exactly the 8 bytes at offsets 1 to 8 and leaves the point
  // after them alone.
  filer.writeString(u"xyz");
  filer.seek(-3, kQvSeekFromCurrent);  // back into the text
  filer.seek(0, kQvSeekFromEnd);
  EXPECT_EQ(filer.tell(), 1036u);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.seek(1, kQvSeekFromEnd); }), eQvUnexpectedEof);
  // An unknown origin gives a different code from a target out of range.
  EXPECT_EQ(qvCodeThrownBy([&] { filer.seek(0, 3); }), eQvInvalidInput);
  filer.seek(1, kQvSeekFromStart);
  EXPECT_EQ(qvText(filer.readString()), u"xyz");
  EXPECT_EQ(filer.length(), 1036u);
}

TEST(DwgCopyFiler, TextsEndAtANulAndLongerThanTheCountAreRefused) {
  CopyFiler filer;
  const char16_t withNul[] = {u'a', u'b', 0, u'c', 0};
  filer.writeString(QvString(withNul, 4));
  // Follows the text with the inner NUL: 77 comes back only if writer and reader agree on how many
  // bytes that text takes.
  filer.writeInt32(77);
  const QvString longest(u'w', QvDbDwgCopyFiler::kMaxTextLength);
  filer.writeString(longest);
  const std::uint64_t before = filer.length();
  // A 16-bit count cannot carry more: refused, never cut.
  EXPECT_EQ(qvCodeThrownBy([&] { filer.writeString(QvString(u'w', 32768)); }), eQvInvalidInput);
  // The refusal must leave nothing behind, not even a count, or later reads would be out of step.
  EXPECT_EQ(filer.length(), before);

  filer.seek(0, kQvSeekFromStart);
  EXPECT_EQ(qvText(filer.readString()), u"ab");
  EXPECT_EQ(filer.readInt32(), 77);
  EXPECT_EQ(filer.readString().length(), QvDbDwgCopyFiler::kMaxTextLength);

  // Lengths about the most a reading holds on the stack, a NUL last.
  for (const int count : {255, 256, 257}) {
    CopyFiler around;
    QvString text(u'v', count);
    // The NUL takes the last unit, so a text of 256 reads back as 255.
    text.setCharAt(count - 1, 0);
    around.writeString(text);
    around.seek(0, kQvSeekFromStart);
    EXPECT_EQ(qvText(around.readString()), std::u16string(std::size_t(count - 1), u'v')) << count;
  }
}

TEST(DwgCopyFiler, AnswersAsACopyFilerOfTheNewestVersion) {
  CopyFiler filer;
  // Starts at 0 so that the 6 can only come from the call.
  int maintenance = 0;
  EXPECT_EQ(filer.dwgVersion(&maintenance), 29);
  EXPECT_EQ(maintenance, 6);
  EXPECT_EQ(filer.filerKind(), kQvCopyFiler);
  EXPECT_TRUE(filer.followsReferences());
  EXPECT_EQ(filer.database(), nullptr);
  EXPECT_EQ(filer.controller(), nullptr);
  // No controller: the interface's bodies for what a copy filer does not keep.
  EXPECT_EQ(qvCodeThrownBy([&] { filer.status(); }), eQvNotApplicable);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.resetStatus(); }), eQvNotApplicable);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.setController(nullptr); }), eQvNotApplicable);
  EXPECT_EQ(filer.auditRecord(), nullptr);
}

}  // namespace copy_filer_tests
