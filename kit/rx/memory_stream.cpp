#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/grow_or_raise.h"
#include "kit/rx/memory.h"
#include "kit/rx/memory_stream_impl.h"

namespace {

// memcpy, with the sizes of single values (which filers read and write one by one) copied
// inline.
inline void copyBytes(void* to, const void* from, std::uint32_t count) {
  switch (count) {
    case 0: return;
    case 1: std::memcpy(to, from, 1); return;
    case 2: std::memcpy(to, from, 2); return;
    case 4: std::memcpy(to, from, 4); return;
    case 8: std::memcpy(to, from, 8); return;
    default: std::memcpy(to, from, count);
  }
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvMemoryStream, QvStreamBuf, nullptr)

QvMemoryStreamPtr QvMemoryStream::newStream(std::uint32_t pageSize) {
  return QvRxObjectImpl<QvMemoryStreamImpl, QvMemoryStream>::createObject(pageSize);
}

QvMemoryStreamImpl::QvMemoryStreamImpl(std::uint32_t pageSize)
    : pageSize_(pageSize == 0 ? 1 : pageSize) {}

QvMemoryStreamImpl::~QvMemoryStreamImpl() {
  for (Page* page : pages_) qvMemFree(page);
}

QvString QvMemoryStreamImpl::fileName() {
  char name[64];
  std::snprintf(name, sizeof name, "MemoryStream0x%p.TMP", static_cast<void*>(this));
  return QvString(name, kQvCodePageUndefined);
}

std::uint64_t QvMemoryStreamImpl::capacity() const {
  return pages_.empty() ? 0 : pages_.back()->start + pages_.back()->size;
}

void QvMemoryStreamImpl::appendPage() {
  std::uint64_t start = capacity();
  if (start > UINT64_MAX - pageSize_) qvRaise(eQvOutOfMemory);
  auto bytes = qvMemCheckedSize(pageSize_, 1, sizeof(Page), SIZE_MAX / 2);
  void* block = bytes ? qvMemAlloc(*bytes) : nullptr;
  if (block == nullptr) qvRaise(eQvOutOfMemory);
  try {
    pages_.push_back(new (block) Page{start, pageSize_});
  } catch (...) {
    qvMemFree(block);
    qvRaise(eQvOutOfMemory);
  }
}

std::uint64_t QvMemoryStreamImpl::reserve(std::uint64_t size) {
  if (size <= capacity()) return capacity();
  // A size no memory can hold fails before any page is made.
  if ((size - capacity()) / pageSize_ >= SIZE_MAX / 2 / (pageSize_ + sizeof(Page))) qvRaise(eQvOutOfMemory);
  // The page list takes its new length at once rather than growing page by page.
  const std::uint64_t added = (size - capacity() + pageSize_ - 1) / pageSize_;
  qvGrowOrRaise([&] { pages_.reserve(pages_.size() + std::size_t(added)); });
  while (capacity() < size) appendPage();
  return capacity();
}

std::size_t QvMemoryStreamImpl::pageIndexOf(std::uint64_t position) const {
  if (lastPage_ < pages_.size()) {
    const Page* page = pages_[lastPage_];
    if (position >= page->start && position - page->start < page->size) return lastPage_;
  }
  if (position >= capacity()) return pages_.size();
  auto after = std::upper_bound(pages_.begin(), pages_.end(), position,
                                [](std::uint64_t p, const Page* page) { return p < page->start; });
  lastPage_ = std::size_t(after - pages_.begin()) - 1;
  return lastPage_;
}

std::uint8_t* QvMemoryStreamImpl::pageData(std::uint64_t position) const {
  if (position >= capacity()) return nullptr;
  return pages_[pageIndexOf(position)]->data();
}

void QvMemoryStreamImpl::truncate() {
  std::size_t keep = position_ == 0 ? 0 : pageIndexOf(position_ - 1) + 1;
  for (std::size_t i = keep; i < pages_.size(); ++i) qvMemFree(pages_[i]);
  pages_.resize(keep);
  end_ = position_;
  windowData_ = nullptr;  // its page may be gone
  windowStart_ = windowEnd_ = 0;
}

void QvMemoryStreamImpl::rewind() { position_ = 0; }

std::uint64_t QvMemoryStreamImpl::seek(std::int64_t offset, int origin) {
  position_ = qvCheckedSeek(position_, end_, offset, origin);
  return position_;
}

void QvMemoryStreamImpl::setWindow(Page* page) {
  windowData_ = page->data();
  windowStart_ = page->start;
  windowEnd_ = page->start + page->size;
}

std::uint8_t QvMemoryStreamImpl::getByte() {
  std::uint8_t value;
  getValue<1>(&value);
  return value;
}

void QvMemoryStreamImpl::getBytes(void* destination, std::uint32_t count) {
  // Most reads go on within the page read last.
  if (position_ >= windowStart_ && position_ + count <= std::min(windowEnd_, end_)) {
    copyBytes(destination, windowData_ + (position_ - windowStart_), count);
    position_ += count;
    return;
  }
  if (count != 0) getBeyondWindow(static_cast<std::uint8_t*>(destination), count);
}

[[gnu::noinline]] void QvMemoryStreamImpl::getBeyondWindow(std::uint8_t* out, std::uint32_t count) {
  if (count > end_ - position_) qvRaise(eQvUnexpectedEof);
  for (std::size_t index = pageIndexOf(position_); count > 0; ++index) {
    Page* page = pages_[index];
    std::uint64_t offset = position_ - page->start;
    auto chunk = std::uint32_t(std::min<std::uint64_t>(count, page->size - offset));
    std::memcpy(out, page->data() + offset, chunk);
    out += chunk;
    position_ += chunk;
    count -= chunk;
    setWindow(page);
  }
}

void QvMemoryStreamImpl::putBytes(const void* source, std::uint32_t count) {
  // Most writes go on within the page written last.
  if (position_ >= windowStart_ && position_ + count <= windowEnd_) {
    copyBytes(windowData_ + (position_ - windowStart_), source, count);
    position_ += count;
    end_ = std::max(end_, position_);
    return;
  }
  if (count != 0) putBeyondWindow(static_cast<const std::uint8_t*>(source), count);
}

[[gnu::noinline]] void QvMemoryStreamImpl::putBeyondWindow(const std::uint8_t* in, std::uint32_t count) {
  if (count > UINT64_MAX - position_) qvRaise(eQvOutOfMemory);
  reserve(position_ + count);
  for (std::size_t index = pageIndexOf(position_); count > 0; ++index) {
    Page* page = pages_[index];
    std::uint64_t offset = position_ - page->start;
    auto chunk = std::uint32_t(std::min<std::uint64_t>(count, page->size - offset));
    std::memcpy(page->data() + offset, in, chunk);
    in += chunk;
    position_ += chunk;
    count -= chunk;
    setWindow(page);
  }
  end_ = std::max(end_, position_);
}
