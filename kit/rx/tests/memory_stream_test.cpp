#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream_impl.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::vector<std::uint8_t> countingBytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(i * 7 + 1);
  return bytes;
}

QvSmartPtr<QvMemoryStreamImpl> filledStream(std::uint32_t pageSize, std::size_t n) {
  auto stream = QvSmartPtr<QvMemoryStreamImpl>::adopt(
      static_cast<QvMemoryStreamImpl*>(QvMemoryStream::newStream(pageSize).detach()));
  auto bytes = countingBytes(n);
  stream->putBytes(bytes.data(), std::uint32_t(n));
  return stream;
}

TEST(MemoryStream, ReadsBackAcrossPagesAndRefusesReadsPastTheEndWithoutMoving) {
  auto stream = filledStream(4, 10);
  EXPECT_EQ(stream->pageCount(), 3u);
  EXPECT_EQ(stream->length(), 10u);
  EXPECT_EQ(stream->seek(8, kQvSeekFromStart), 8u);
  std::uint8_t two[3] = {};
  stream->getBytes(two, 2);
  EXPECT_EQ(two[0], countingBytes(10)[8]);
  EXPECT_EQ(two[1], countingBytes(10)[9]);
  stream->seek(8, kQvSeekFromStart);
  EXPECT_EQ(qvCodeThrownBy([&] { stream->getBytes(two, 3); }), eQvUnexpectedEof);
  EXPECT_EQ(stream->position(), 8u);
  stream->seek(0, kQvSeekFromEnd);
  EXPECT_EQ(qvCodeThrownBy([&] { stream->getByte(); }), eQvUnexpectedEof);

  stream->rewind();
  std::vector<std::uint8_t> all(10);
  stream->getBytes(all.data(), 10);
  EXPECT_EQ(all, countingBytes(10));
}

// Seeks on the in-memory streams: the same rules for both, never a wrapped position.
TEST(MemoryStream, SeekTableOfMemoryAndFlatStreams) {
  struct Case {
    std::int64_t offset;
    int origin;
    QvResultCode code;
    std::uint64_t position;  // after a successful seek
  };
  const Case cases[] = {
      {0, kQvSeekFromStart, 0, 0},
      {12, kQvSeekFromStart, 0, 12},
      {-3, kQvSeekFromEnd, 0, 9},
      {2, kQvSeekFromCurrent, 0, 7},
      {-5, kQvSeekFromCurrent, 0, 0},
      {13, kQvSeekFromStart, eQvUnexpectedEof, 0},
      {1, kQvSeekFromEnd, eQvUnexpectedEof, 0},
      {-6, kQvSeekFromCurrent, eQvUnexpectedEof, 0},
      {INT64_MIN, kQvSeekFromEnd, eQvUnexpectedEof, 0},
      {INT64_MAX, kQvSeekFromCurrent, eQvUnexpectedEof, 0},
      {0, 3, eQvInvalidInput, 0},
  };
  std::vector<std::uint8_t> buffer = countingBytes(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
    QvStreamBufPtr streams[] = {
        QvStreamBufPtr::adopt(filledStream(4, 12).detach()),
        QvStreamBufPtr::adopt(QvFlatMemStream::newStream(buffer.data(), 12).detach())};
    for (QvStreamBufPtr& stream : streams) {
      stream->seek(5, kQvSeekFromStart);
      EXPECT_EQ(qvCodeThrownBy([&] { stream->seek(c.offset, c.origin); }), c.code);
      EXPECT_EQ(stream->position(), c.code == 0 ? c.position : 5u);
    }
  }
}

TEST(MemoryStream, KeepsEveryPageWhereItWasWhileGrowingToTenMegabytes) {
  auto stream = filledStream(1024, 0);
  std::vector<std::uint8_t> block = countingBytes(1000);
  std::vector<std::uint8_t*> pages;
  while (stream->length() < 10u * 1024 * 1024) {
    stream->putBytes(block.data(), std::uint32_t(block.size()));
    for (std::uint64_t at = pages.size() * 1024u; at < stream->length(); at += 1024)
      pages.push_back(stream->pageData(at));
  }
  for (std::size_t i = 0; i < pages.size(); ++i) ASSERT_EQ(stream->pageData(i * 1024u), pages[i]);
  stream->seek(10'000'123, kQvSeekFromStart);
  EXPECT_EQ(stream->getByte(), block[10'000'123 % 1000]);
}

// Writes of every size at the end, inside the last page and back in earlier pages, some
// across page ends, leave the bytes and the length a plain array would have.
TEST(MemoryStream, WritesAnywhereMatchAPlainArray) {
  auto stream = QvSmartPtr<QvMemoryStreamImpl>::adopt(
      static_cast<QvMemoryStreamImpl*>(QvMemoryStream::newStream(8).detach()));
  std::vector<std::uint8_t> model;
  std::uint64_t position = 0;
  for (std::uint32_t step = 0; step < 60; ++step) {
    const std::uint32_t count = step % 11;
    if (step % 7 == 3) position = (step * 5) % (model.size() + 1);  // back into written bytes
    stream->seek(std::int64_t(position), kQvSeekFromStart);
    const std::vector<std::uint8_t> bytes = countingBytes(count + step);
    stream->putBytes(bytes.data() + step, count);
    if (model.size() < position + count) model.resize(position + count);
    std::copy(bytes.begin() + step, bytes.end(), model.begin() + std::ptrdiff_t(position));
    position += count;
    ASSERT_EQ(stream->position(), position) << "step " << step;
    ASSERT_EQ(stream->length(), model.size()) << "step " << step;
  }
  stream->rewind();
  std::vector<std::uint8_t> all(model.size());
  stream->getBytes(all.data(), std::uint32_t(all.size()));
  EXPECT_EQ(all, model);
}

// Single bytes and short spans read in every order over pages of mixed sizes, before and after
// the stream is cut and grown again, are the bytes written: the page a read starts from is
// never one left over from an earlier read, and a span reaching past its page goes on into the
// next.
TEST(MemoryStream, BytesAndSpansInAnyOrderOverPagesOfMixedSizesMatchAPlainArray) {
  auto stream = QvSmartPtr<QvMemoryStreamImpl>::adopt(
      static_cast<QvMemoryStreamImpl*>(QvMemoryStream::newStream(3).detach()));
  std::vector<std::uint8_t> model;
  const auto append = [&](std::uint32_t pageSize, std::size_t count) {
    stream->setPageDataSize(pageSize);
    stream->seek(0, kQvSeekFromEnd);
    const std::vector<std::uint8_t> bytes = countingBytes(model.size() + count);
    stream->putBytes(bytes.data() + model.size(), std::uint32_t(count));
    model.insert(model.end(), bytes.begin() + std::ptrdiff_t(model.size()), bytes.end());
  };
  const auto expectReads = [&] {
    const std::size_t n = model.size();
    for (std::size_t i = 0; i < 3 * n; ++i) {
      const std::size_t at = i < n ? i : i < 2 * n ? 2 * n - 1 - i : (i * 7) % n;
      const std::size_t span = std::min(i % 10, n - at);
      std::vector<std::uint8_t> read(span);
      stream->seek(std::int64_t(at), kQvSeekFromStart);
      stream->getBytes(read.data(), std::uint32_t(span));
      ASSERT_TRUE(std::equal(read.begin(), read.end(), model.begin() + std::ptrdiff_t(at))) << "span at " << at;
      ASSERT_EQ(stream->position(), at + span);
      stream->seek(std::int64_t(at), kQvSeekFromStart);
      ASSERT_EQ(stream->getByte(), model[at]) << "byte " << at;
      ASSERT_EQ(stream->position(), at + 1);
    }
  };
  append(3, 10);
  append(5, 12);
  append(1, 4);
  expectReads();
  stream->seek(11, kQvSeekFromStart);
  stream->truncate();
  model.resize(11);
  append(4, 9);
  expectReads();
}

// One value of N bytes at position through the inline path, checked against the plain array
// (a read past the end must fail without moving).
template <std::uint32_t N>
void checkValueAt(QvMemoryStreamImpl& stream, std::vector<std::uint8_t>& model, std::size_t at,
                  bool write) {
  stream.seek(std::int64_t(at), kQvSeekFromStart);
  std::uint8_t value[N];
  if (write) {
    for (std::uint32_t i = 0; i < N; ++i) value[i] = std::uint8_t(at * 13 + i * 3 + model.size());
    stream.putValue<N>(value);
    if (model.size() < at + N) model.resize(at + N);
    std::copy(value, value + N, model.begin() + std::ptrdiff_t(at));
  } else if (at + N > model.size()) {
    ASSERT_EQ(qvCodeThrownBy([&] { stream.getValue<N>(value); }), eQvUnexpectedEof) << "at " << at;
    ASSERT_EQ(stream.position(), at);
    return;
  } else {
    stream.getValue<N>(value);
    ASSERT_TRUE(std::equal(value, value + N, model.begin() + std::ptrdiff_t(at))) << N << " at " << at;
  }
  ASSERT_EQ(stream.position(), at + N);
  ASSERT_EQ(stream.length(), model.size());
}

// Values of every size the filers use, written at the end, over written bytes back in earlier
// pages and across page ends, then read in any order, before and after the stream is cut (the
// bytes a kept page still holds past the cut are no longer there to read) and grown again:
// always the plain array's bytes, whichever page was used last.
TEST(MemoryStream, InlineValuesAnywhereMatchAPlainArray) {
  for (const std::uint32_t pageSize : {1u, 3u, 8u, 64u}) {
    SCOPED_TRACE(testing::Message() << "pages of " << pageSize);
    auto stream = filledStream(pageSize, 0);
    std::vector<std::uint8_t> model;
    const auto step = [&](std::size_t i, bool write) {
      const std::size_t at = write ? (i % 5 == 4 ? (i * 7) % (model.size() + 1) : model.size())
                                   : (i * 11) % (model.size() + 1);
      switch (i % 5) {
        case 0: checkValueAt<1>(*stream, model, at, write); break;
        case 1: checkValueAt<2>(*stream, model, at, write); break;
        case 2: checkValueAt<4>(*stream, model, at, write); break;
        case 3: checkValueAt<8>(*stream, model, at, write); break;
        default: checkValueAt<24>(*stream, model, at, write);
      }
    };
    for (std::size_t i = 0; i < 80; ++i) step(i, true);
    for (std::size_t i = 0; i < 120; ++i) step(i, false);
    stream->seek(std::int64_t(model.size() / 2 + 1), kQvSeekFromStart);
    stream->truncate();
    model.resize(model.size() / 2 + 1);
    for (std::size_t i = 0; i < 120; ++i) step(i, false);
    for (std::size_t i = 0; i < 40; ++i) step(i, true);
    for (std::size_t i = 0; i < 120; ++i) step(i, false);
  }
}

TEST(MemoryStream, TruncateDropsThePagesAfterThePosition) {
  auto stream = filledStream(4, 10);
  stream->seek(5, kQvSeekFromStart);
  stream->truncate();
  EXPECT_EQ(stream->length(), 5u);
  EXPECT_EQ(stream->pageCount(), 2u);
  EXPECT_EQ(qvCodeThrownBy([&] { stream->seek(6, kQvSeekFromStart); }), eQvUnexpectedEof);
  stream->putByte(0xAB);
  stream->seek(-1, kQvSeekFromEnd);
  EXPECT_EQ(stream->getByte(), 0xAB);

  // Cut at the start of the page used last: a value written next goes into a new page.
  stream->seek(4, kQvSeekFromStart);
  std::uint8_t value[2] = {};
  stream->getValue<2>(value);
  stream->seek(4, kQvSeekFromStart);
  stream->truncate();
  EXPECT_EQ(stream->pageCount(), 1u);
  stream->putValue<2>("xy");
  EXPECT_EQ(stream->pageCount(), 2u);
  stream->seek(4, kQvSeekFromStart);
  stream->getValue<2>(value);
  EXPECT_EQ(value[1], 'y');
}

TEST(MemoryStream, CopiesFromThePositionToTheEndOrAGivenRange) {
  auto source = filledStream(4, 12);
  auto copy = filledStream(8, 0);
  source->seek(5, kQvSeekFromStart);
  source->copyDataTo(copy.get());
  EXPECT_EQ(copy->length(), 7u);
  copy->rewind();
  EXPECT_EQ(copy->getByte(), countingBytes(12)[5]);

  auto range = filledStream(8, 0);
  source->copyDataTo(range.get(), 2, 4);
  EXPECT_EQ(range->length(), 2u);
  EXPECT_EQ(qvCodeThrownBy([&] { source->copyDataTo(range.get(), 2, 13); }), eQvUnexpectedEof);
  EXPECT_EQ(qvCodeThrownBy([&] { source->copyDataTo(nullptr); }), eQvNullObjectPointer);
}

TEST(MemoryStream, NamesItselfAfterItsAddressAndFailsOnExhaustedMemory) {
  auto stream = filledStream(16, 0);
  EXPECT_EQ(qvText(stream->fileName()).find(u"MemoryStream0x"), 0u);
  {
    QvFailingAllocation fail;
    EXPECT_EQ(qvCodeThrownBy([&] { stream->putBytes("abc", 3); }), eQvOutOfMemory);
  }
  EXPECT_EQ(stream->length(), 0u);
  EXPECT_EQ(qvCodeThrownBy([&] { stream->reserve(UINT64_MAX); }), eQvOutOfMemory);
}

TEST(FlatMemStream, ReadsAndWritesTheCallersBufferAndStopsAtItsEnd) {
  std::uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  auto stream = QvFlatMemStream::newStream(buffer, 6, 2);
  EXPECT_EQ(stream->position(), 2u);
  EXPECT_EQ(stream->length(), 8u);
  std::uint8_t got[4] = {};
  stream->getBytes(got, 3);
  EXPECT_EQ(got[0], 3);
  stream->putBytes("xyz", 3);
  EXPECT_EQ(buffer[7], 'z');
  stream->seek(6, kQvSeekFromStart);
  EXPECT_EQ(qvCodeThrownBy([&] { stream->getBytes(got, 3); }), eQvUnexpectedEof);
  EXPECT_EQ(qvCodeThrownBy([&] { stream->putBytes("abc", 3); }), eQvUnexpectedEof);
  EXPECT_EQ(stream->position(), 6u);
  EXPECT_EQ(buffer[6], 'y');

  auto copy = QvMemoryStream::newStream(4);
  stream->copyDataTo(copy.get(), 1, 3);
  EXPECT_EQ(copy->length(), 2u);
  stream->copyDataTo(copy.get(), 3, 1);
  EXPECT_EQ(copy->length(), 2u);
  EXPECT_EQ(qvCodeThrownBy([&] { stream->copyDataTo(copy.get(), 0, 9); }), eQvUnexpectedEof);
  EXPECT_EQ(qvCodeThrownBy([&] { QvFlatMemStream::newStream(buffer, UINT64_MAX, 2); }),
            eQvOutOfMemory);
}

}  // namespace
