// The OLE item handler and its streams: the handler part read and written byte for byte, the
// handler made by the handler class, the DWG stream bounded by its size, and the DXF streams'
// groups 310 of 32 bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/render/ole_item_handler.h"
#include "kit/db/render/ole_streams.h"
#include "kit/db/render/tests/ole_test_bytes.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Bytes = OleBytes;

// A handler part of the given header values and data.
Bytes handlerPart(std::uint32_t v1, std::uint32_t item, std::uint32_t v3, std::uint16_t v4, std::uint32_t v5,
                  const Bytes& data, std::uint32_t announced) {
  Bytes bytes;
  olePutLittle(bytes, v1, 4);
  olePutLittle(bytes, item, 4);
  olePutLittle(bytes, v3, 4);
  olePutLittle(bytes, v4, 2);
  olePutLittle(bytes, v5, 4);
  olePutLittle(bytes, announced, 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

Bytes counting(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(i * 7 + 3);
  return bytes;
}

}  // namespace

using OleItemTest = StartedDwgModule;

TEST_F(OleItemTest, TheHandlerClassMakesTheSimplestHandlerAnsweringAsTheBase) {
  QvOleItemHandlerPtr handler = QvOleItemHandler::newInstance();
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->runtimeClass(), QvOleItemHandlerBase::staticClass());
  QvSmartPtr<QvOleItemHandlerBase> base = QvOleItemHandlerBase::cast(handler.get());
  ASSERT_TRUE(base);
  EXPECT_EQ(base->itemNumber(), 1u);
  EXPECT_EQ(handler->headerValue5(), 4u);
  EXPECT_EQ(handler->itemType(), 0);
  EXPECT_EQ(handler->dataSize(), 0u);
  EXPECT_TRUE(handler->userTypeText().isEmpty());
  EXPECT_EQ(qvCodeThrownBy([&] { handler->assignFrom(handler.get()); }), eQvNotApplicable);
  EXPECT_FALSE(QvOleItemHandlerBase::cast(nullptr));
}

// Whatever the header values, loading and saving gives the same bytes; a part of size 0 is the
// 22 header bytes alone and leaves the data empty.
TEST_F(OleItemTest, TheHandlerPartComesBackByteForByte) {
  const struct {
    std::uint32_t v1, item, v3;
    std::uint16_t v4;
    std::uint32_t v5;
    std::size_t dataSize;
  } cases[] = {
      {256, 1, 1, 0, 4, 0},
      {0xFFFFFFFF, 0x12345678, 0, 0xBEEF, 0x80000000, 1},
      {7, 9, 11, 13, 15, 70000},  // more than one slice of the reader
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataSize);
    const Bytes part = handlerPart(c.v1, c.item, c.v3, c.v4, c.v5, counting(c.dataSize), std::uint32_t(c.dataSize));
    QvOleItemHandlerPtr handler = qvMakeSimplestOleHandler();
    QvMemoryStreamPtr in = oleStreamOf(part);
    handler->load(in.get());
    EXPECT_EQ(in->position(), part.size());
    EXPECT_EQ(handler->dataSize(), c.dataSize);
    EXPECT_EQ(QvOleItemHandlerBase::cast(handler.get())->itemNumber(), c.item);
    QvMemoryStreamPtr out = QvMemoryStream::newStream();
    handler->save(out.get());
    EXPECT_EQ(oleBytesWritten(out.get()), part);
  }
}

// A part shorter than its header, or announcing more data than the stream holds, is 83 before
// any data is sized.
TEST_F(OleItemTest, AShortPartIsImproperlyRead) {
  const Bytes whole = handlerPart(256, 1, 1, 0, 4, counting(10), 10);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"21 header bytes", Bytes(whole.begin(), whole.begin() + 21)},
      {"data cut short", Bytes(whole.begin(), whole.end() - 1)},
      {"size far beyond", handlerPart(256, 1, 1, 0, 4, counting(10), 0xFFFFFFF0)},
  };
  for (const auto& c : cases) {
    QvOleItemHandlerPtr handler = qvMakeSimplestOleHandler();
    QvMemoryStreamPtr in = oleStreamOf(c.bytes);
    EXPECT_EQ(qvCodeThrownBy([&] { handler->load(in.get()); }), eQvObjectImproperlyRead) << c.what;
    EXPECT_EQ(handler->dataSize(), 0u) << c.what;
  }
}

TEST_F(OleItemTest, TheDwgStreamReadsOnlyItsSize) {
  VersionedCopyFiler filer(kQvDwgVersionR2000);
  const Bytes bytes = counting(12);
  filer.writeBytes(bytes.data(), 12);
  filer.seek(0, kQvSeekFromStart);
  DWG_OLE_In_Stream in(&filer, 10, QvDbObjectId());
  std::uint8_t got[10] = {};
  in.getBytes(got, 4);
  EXPECT_EQ(in.getByte(), bytes[4]);
  EXPECT_EQ(in.position(), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { in.getBytes(got, 6); }), eQvObjectImproperlyRead);
  in.getBytes(got, 5);
  EXPECT_TRUE(in.isEof());
  EXPECT_EQ(qvCodeThrownBy([&] { in.getByte(); }), eQvObjectImproperlyRead);
  EXPECT_EQ(filer.tell(), 10u) << "nothing read past the size";
}

// n bytes become ceil(n / 32) groups 310, all of 32 bytes but the last, however they are put.
TEST_F(OleItemTest, TheDxfOutStreamWritesGroupsOf32Bytes) {
  const struct {
    std::uint32_t count;
    std::vector<std::uint32_t> puts;
    std::vector<std::uint32_t> groups;
  } cases[] = {
      {0, {}, {}},
      {64, {64}, {32, 32}},
      {65, {65}, {32, 32, 1}},
      {65, {3, 40, 1, 21}, {32, 32, 1}},
      {31, {31}, {31}},
  };
  for (const auto& c : cases) {
    RecordingDxfFiler filer;
    const Bytes bytes = counting(c.count);
    DXF_OLE_Out_Stream out(&filer);
    std::uint32_t at = 0;
    for (std::uint32_t length : c.puts) {
      out.putBytes(bytes.data() + at, length);
      at += length;
    }
    out.finish();
    std::vector<std::uint32_t> sizes;
    Bytes joined;
    for (const RecordedItem& item : filer.items) {
      EXPECT_EQ(item.code, 310);
      sizes.push_back(item.bytes.length());
      joined.insert(joined.end(), item.bytes.begin(), item.bytes.end());
    }
    EXPECT_EQ(sizes, c.groups) << c.count;
    EXPECT_EQ(joined, bytes) << c.count;
  }
}

// Reads that cross a group boundary give the bytes in file order; asking past the announced
// total is 46; groups that end before the total is reached are 83, the next group left unread.
TEST_F(OleItemTest, TheDxfInStreamFollowsTheGroups) {
  RecordingDxfFiler filer;
  const Bytes bytes = counting(40);
  DXF_OLE_Out_Stream out(&filer);
  out.putBytes(bytes.data(), 40);
  out.finish();
  filer.writeString(1, QvString(u"OLE"));

  DXF_OLE_In_Stream in(&filer, 40, QvDbObjectId());
  Bytes got(40);
  in.getBytes(got.data(), 30);
  in.getBytes(got.data() + 30, 5);
  EXPECT_EQ(in.getByte(), bytes[35]);
  in.getBytes(got.data() + 36, 4);
  got[35] = bytes[35];
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(qvCodeThrownBy([&] { in.getByte(); }), eQvUnexpectedEof);

  RecordingDxfFiler again;
  again.items = filer.items;
  DXF_OLE_In_Stream owed(&again, 41, QvDbObjectId());
  EXPECT_EQ(qvCodeThrownBy([&] { owed.getBytes(got.data(), 41); }), eQvObjectImproperlyRead);
  EXPECT_EQ(again.nextGroupCode(), 1) << "the group after the data is the record's";
}
