// The paged memory stream's record: pages in position order, each allocated once from the
// kit's memory hooks and freed only by truncate or the stream's end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/rx/memory_stream.h"

class QvMemoryStreamImpl : public QvMemoryStream {
 public:
  explicit QvMemoryStreamImpl(std::uint32_t pageSize);
  QvMemoryStreamImpl(const QvMemoryStreamImpl&) = delete;
  QvMemoryStreamImpl& operator=(const QvMemoryStreamImpl&) = delete;
  ~QvMemoryStreamImpl() override;

  QvString fileName() override;
  std::uint64_t position() override { return position_; }
  std::uint64_t length() override { return end_; }
  bool isEof() override { return position_ >= end_; }
  void truncate() override;
  void rewind() override;
  std::uint64_t seek(std::int64_t offset, int origin) override;
  std::uint8_t getByte() override;
  void getBytes(void* destination, std::uint32_t count) override;
  void putBytes(const void* source, std::uint32_t count) override;

  std::uint32_t pageDataSize() const override { return pageSize_; }
  void setPageDataSize(std::uint32_t size) override { pageSize_ = size == 0 ? 1 : size; }
  std::uint64_t reserve(std::uint64_t size) override;

  // A value of N bytes read or written at the position (the same bytes as getBytes and putBytes
  // with a count of N): copied inline while the page read or written last holds all of it.
  template <std::uint32_t N>
  void getValue(void* destination) {
    static_assert(N > 0);
    if (position_ >= windowStart_ && position_ + N <= std::min(windowEnd_, end_)) {
      std::memcpy(destination, windowData_ + (position_ - windowStart_), N);
      position_ += N;
      return;
    }
    getBeyondWindow(static_cast<std::uint8_t*>(destination), N);
  }
  template <std::uint32_t N>
  void putValue(const void* source) {
    static_assert(N > 0);
    if (position_ >= windowStart_ && position_ + N <= windowEnd_) {
      std::memcpy(windowData_ + (position_ - windowStart_), source, N);
      position_ += N;
      end_ = std::max(end_, position_);
      return;
    }
    putBeyondWindow(static_cast<const std::uint8_t*>(source), N);
  }

  std::uint64_t pageCount() const { return pages_.size(); }
  // The data bytes of the page holding position (null beyond the pages): callers that fill a
  // stream in place, and tests that check pages never move.
  std::uint8_t* pageData(std::uint64_t position) const;

 private:
  struct Page {
    std::uint64_t start;
    std::uint32_t size;
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  };
  void appendPage();
  // The reads and writes (of at least one byte) the window does not hold, page by page, the
  // page they end in becoming the window: kept apart so that the common ones stay short.
  void getBeyondWindow(std::uint8_t* out, std::uint32_t count);
  void putBeyondWindow(const std::uint8_t* in, std::uint32_t count);
  void setWindow(Page* page);
  std::uint64_t capacity() const;
  // The index of the page holding position (the page count at the capacity); the page found
  // last is tried first, since reads and writes mostly go on where they were.
  std::size_t pageIndexOf(std::uint64_t position) const;

  std::vector<Page*> pages_;
  std::uint64_t position_ = 0;
  std::uint64_t end_ = 0;
  std::uint32_t pageSize_;
  mutable std::size_t lastPage_ = 0;
  // The window: the page read or written last, holding the positions windowStart_ up to
  // windowEnd_ at windowData_ (none while both are 0).
  std::uint8_t* windowData_ = nullptr;
  std::uint64_t windowStart_ = 0;
  std::uint64_t windowEnd_ = 0;
};
