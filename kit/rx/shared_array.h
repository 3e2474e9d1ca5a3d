// QvArray: the kit's dynamic array. Copies share one counted buffer until one of them is
// written (copy on write); every empty array shares one static buffer, so it allocates nothing,
// and that buffer is never counted, so taking or dropping it writes no shared memory. An element
// policy says how elements are copied and destroyed: raw memory for plain values
// (QvMemoryAllocator), constructors and destructors for objects (QvObjectsAllocator; an array of
// counted pointers releases its references so). Bad indexes and positions throw code 28
// ("Invalid index"), sizes that do not fit and failed allocations code 9 ("Out of memory");
// in both cases the array is left as it was.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "kit/rx/memory.h"
#include "kit/rx/raise.h"
#include "kit/rx/shared_count.h"

// The header in front of an array's elements.
struct QvArrayBuffer {
  std::atomic<std::int32_t> refCount;  // arrays sharing the buffer
  std::int32_t growBy;                 // > 0: capacity in multiples of it; <= 0: grow by -growBy %
  std::uint32_t physicalLength;        // capacity in elements
  std::uint32_t length;                // elements in use
};
static_assert(sizeof(QvArrayBuffer) == 16);

// The shared empty buffer (growBy -200, never freed; arrays on it leave its count at 2).
struct QvEmptyArrayStorage {
  QvArrayBuffer header;
  alignas(16) unsigned char noElements[16];
};
extern QvEmptyArrayStorage qvEmptyArrayStorage;

inline constexpr std::int32_t kQvArrayDefaultGrowBy = -200;

// The capacity the growth rule gives for a request of n elements in a buffer of the given
// length: a multiple of growBy above 0, else length + length * -growBy / 100, at least n.
std::uint64_t qvArrayGrownCapacity(std::uint64_t n, std::int32_t growBy, std::uint32_t length);

// Plain values: copied and moved as bytes, never destroyed; reallocated in place.
template <class T>
struct QvMemoryAllocator {
  static_assert(std::is_trivially_copyable_v<T>, "QvMemoryAllocator holds plain values only");
  static constexpr bool reallocInPlace = true;
  static void copyConstruct(T* to, const T* from, std::uint32_t n) {
    if (n != 0) std::memcpy(static_cast<void*>(to), from, sizeof(T) * n);
  }
  static void constructCopies(T* to, std::uint32_t n, const T& value) { std::fill_n(to, n, value); }
  static void constructDefault(T* to, std::uint32_t n) {
    if (n != 0) std::memset(static_cast<void*>(to), 0, sizeof(T) * n);
  }
  // Moves n elements from "from" to "to" inside one buffer (ranges may overlap).
  static void move(T* to, T* from, std::uint32_t n) {
    if (n != 0) std::memmove(static_cast<void*>(to), from, sizeof(T) * n);
  }
  static void destroy(T*, std::uint32_t) {}
};

// Objects: copy construction into new slots, assignment inside the buffer, destruction last to
// first. A constructor that throws leaves no constructed element behind.
template <class T>
struct QvObjectsAllocator {
  static constexpr bool reallocInPlace = false;
  template <class Make>
  static void constructEach(T* to, std::uint32_t n, Make make) {
    std::uint32_t done = 0;
    try {
      for (; done < n; ++done) make(to + done, done);
    } catch (...) {
      destroy(to, done);
      throw;
    }
  }
  static void copyConstruct(T* to, const T* from, std::uint32_t n) {
    constructEach(to, n, [from](T* slot, std::uint32_t i) { new (slot) T(from[i]); });
  }
  static void constructCopies(T* to, std::uint32_t n, const T& value) {
    constructEach(to, n, [&value](T* slot, std::uint32_t) { new (slot) T(value); });
  }
  static void constructDefault(T* to, std::uint32_t n) {
    constructEach(to, n, [](T* slot, std::uint32_t) { new (slot) T(); });
  }
  static void move(T* to, T* from, std::uint32_t n) {
    if (to < from) {
      for (std::uint32_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      for (std::uint32_t i = n; i > 0; --i) to[i - 1] = from[i - 1];
    }
  }
  static void destroy(T* elements, std::uint32_t n) {
    for (std::uint32_t i = n; i > 0; --i) elements[i - 1].~T();
  }
};

template <class T>
using QvDefaultAllocator = std::conditional_t<std::is_trivially_copyable_v<T>, QvMemoryAllocator<T>,
                                              QvObjectsAllocator<T>>;

template <class T, class A = QvDefaultAllocator<T>>
class QvArray {
  static_assert(alignof(T) <= 16, "array elements follow a 16-byte header");

 public:
  using size_type = std::uint32_t;

  // An empty array on the shared empty buffer.
  QvArray() : data_(emptyData()) {}
  // An empty array with a private buffer of the given capacity and grow step. 9 when it
  // cannot be allocated.
  explicit QvArray(size_type capacity, std::int32_t growBy = kQvArrayDefaultGrowBy)
      : data_(newBuffer(capacity, growBy)) {}
  QvArray(const QvArray& other) : data_(other.data_) { addShare(data_); }
  QvArray(QvArray&& other) noexcept : data_(other.data_) { other.data_ = emptyData(); }
  QvArray& operator=(const QvArray& other) {
    T* old = data_;
    addShare(other.data_);
    data_ = other.data_;
    release(old);
    return *this;
  }
  QvArray& operator=(QvArray&& other) noexcept {
    std::swap(data_, other.data_);
    return *this;
  }
  ~QvArray() { release(data_); }

  size_type length() const { return header()->length; }
  size_type capacity() const { return header()->physicalLength; }
  bool isEmpty() const { return length() == 0; }
  std::int32_t growBy() const { return header()->growBy; }
  // Arrays sharing this buffer (2 for the shared empty buffer).
  std::int32_t sharedCount() const { return header()->refCount.load(); }

  // The element at i for reading; 28 when i is not below the length.
  const T& operator[](size_type i) const { return checkedElement(i); }
  const T& checkedElement(size_type i) const {
    checkIndex(i);
    return data_[i];
  }
  // The element at i for writing (the buffer is made private first); 28 as above.
  T& at(size_type i) {
    checkIndex(i);
    copyBeforeWrite();
    return data_[i];
  }
  void setAt(size_type i, const T& value) {
    checkIndex(i);
    if (!holds(&value)) {
      copyBeforeWrite();
      data_[i] = value;
      return;
    }
    const T copy(value);
    copyBeforeWrite();
    data_[i] = copy;
  }

  // Read-only iteration.
  const T* begin() const { return data_; }
  const T* end() const { return data_ + length(); }
  // The elements for writing (private buffer first); null for an empty array.
  T* mutableData() {
    if (isEmpty()) return nullptr;
    copyBeforeWrite();
    return data_;
  }
  T* mutableEnd() {
    T* first = mutableData();
    return first == nullptr ? nullptr : first + length();
  }

  void append(const T& value) { insertCopies(length(), 1, value); }
  // Moves value in at the end (an element of this array itself is copied).
  void append(T&& value) {
    if (holds(&value)) return insertCopies(length(), 1, value);
    const size_type n = length();
    if (n == UINT32_MAX) qvRaise(eQvOutOfMemory);
    reallocate(std::uint64_t(n) + 1, false);
    new (data_ + n) T(std::move(value));
    header()->length = n + 1;
  }
  // Inserts before index i (i equal to the length appends); 28 when i is above the length.
  void insertAt(size_type i, const T& value) {
    if (i > length()) qvRaise(eQvInvalidIndex);
    insertCopies(i, 1, value);
  }
  // Inserts count copies before position (an element pointer, one past the last for the end);
  // the position of the first inserted element. 28 for a position outside the array.
  T* insertValues(const T* position, size_type count, const T& value) {
    if (!positionInside(position, true)) qvRaise(eQvInvalidIndex);
    const size_type i = size_type(position - data_);
    insertCopies(i, count, value);
    return isEmpty() ? nullptr : data_ + i;
  }

  // Inserts copies of [first, last) before position; the position of the first inserted
  // element. 28 for a position outside the array, 5 when last is before first. The range may
  // lie in this array.
  T* insertRange(const T* position, const T* first, const T* last) {
    if (!positionInside(position, true)) qvRaise(eQvInvalidIndex);
    if (std::less<const T*>()(last, first)) qvRaise(eQvInvalidInput);
    const size_type i = size_type(position - data_);
    const std::uint64_t count = std::uint64_t(last - first);
    if (holds(first) || (count != 0 && holds(last - 1))) {
      const QvArray<T, A> copy = *this;  // keeps the old buffer (and the range) alive
      insertFrom(i, count, [first](size_type k) -> const T& { return first[k]; });
    } else {
      insertFrom(i, count, [first](size_type k) -> const T& { return first[k]; });
    }
    return isEmpty() ? nullptr : data_ + i;
  }

  void removeAt(size_type i) {
    checkIndex(i);
    removeRange(i, 1);
  }
  // Removes first to last inclusive; 28 when first or last is not below the length or last
  // is below first.
  void removeSubArray(size_type first, size_type last) {
    if (first >= length() || last < first || last >= length()) qvRaise(eQvInvalidIndex);
    removeRange(first, last - first + 1);
  }
  // Removes [from, to); the position of the element now at from. 28 when from is outside the
  // array or to is before from or past the end.
  T* erase(const T* from, const T* to) {
    if (!positionInside(from, true) || !positionInside(to, true) || std::less<const T*>()(to, from))
      qvRaise(eQvInvalidIndex);
    const size_type i = size_type(from - data_);
    removeRange(i, size_type(to - from));
    return isEmpty() ? nullptr : data_ + i;
  }

  // Sets the length; new slots are zero (plain values) or default-constructed (objects).
  void resize(size_type n) { resizeWith(n, nullptr); }
  // Sets the length; new slots are copies of value.
  void resize(size_type n, const T& value) {
    if (!holds(&value)) return resizeWith(n, &value);
    const T copy(value);
    resizeWith(n, &copy);
  }
  // Capacity exactly n (0 takes the shared empty buffer); the length becomes min(length, n).
  void setPhysicalLength(size_type n) {
    if (n == 0) {
      release(std::exchange(data_, emptyData()));
    } else if (n != capacity()) {
      reallocate(n, true);
    }
  }
  // A private buffer of capacity at least n (by the growth rule).
  void reserve(size_type n) { reallocate(std::max(n, length()), false); }
  // Lengthens to n (28 below the length) in a private buffer, the new slots left as the memory
  // held them, for a caller that writes each of them once before anything reads it where resize
  // would zero them first; plain values only. The elements.
  T* lengthenUnset(size_type n) {
    static_assert(A::reallocInPlace, "only plain values may be left unset");
    if (n < length()) qvRaiseInvalidIndex();
    reallocate(n, false);
    header()->length = n;
    return data_;
  }
  // Whether value occurs at or after start, and where. 28 when a non-empty array is asked
  // from a start not below its length.
  bool find(const T& value, size_type& index, size_type start = 0) const {
    if (isEmpty()) return false;
    checkIndex(start);
    for (size_type i = start; i < length(); ++i)
      if (data_[i] == value) return index = i, true;
    return false;
  }
  void reverse() {
    if (isEmpty()) return;
    copyBeforeWrite();
    std::reverse(data_, data_ + length());
  }
  // Makes the buffer private (a shared buffer is copied with capacity by the growth rule).
  void copyBeforeWrite() {
    if (isEmptyBuffer(data_) || sharedCount() < 2) return;
    reallocate(capacity(), false);
  }

 private:
  static T* emptyData() { return reinterpret_cast<T*>(qvEmptyArrayStorage.noElements); }
  static bool isEmptyBuffer(const T* data) { return data == emptyData(); }
  static QvArrayBuffer* headerOf(const T* data) {
    return reinterpret_cast<QvArrayBuffer*>(
        const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(data)) - 16);
  }
  QvArrayBuffer* header() const { return headerOf(data_); }

  static std::size_t bytesFor(std::uint64_t capacity) {
    const auto bytes = qvMemCheckedSize(capacity, sizeof(T), 16, UINT32_MAX);
    if (!bytes) qvRaise(eQvOutOfMemory);
    return *bytes;
  }
  static T* newBuffer(std::uint64_t capacity, std::int32_t growBy) {
    void* block = qvMemAlloc(bytesFor(capacity));
    if (block == nullptr) qvRaise(eQvOutOfMemory);
    auto* head = new (block) QvArrayBuffer{{1}, growBy, std::uint32_t(capacity), 0};
    return reinterpret_cast<T*>(head + 1);
  }
  static void addShare(T* data) {
    if (!isEmptyBuffer(data)) ++headerOf(data)->refCount;
  }
  static void release(T* data) {
    if (isEmptyBuffer(data)) return;
    QvArrayBuffer* head = headerOf(data);
    if (!qvDropSharedReference(head->refCount)) return;
    A::destroy(data, head->length);
    qvMemFree(head);
  }

  void checkIndex(size_type i) const {
    if (i >= length()) qvRaiseInvalidIndex();
  }
  bool holds(const T* p) const {
    return !std::less<const T*>()(p, data_) && std::less<const T*>()(p, data_ + length());
  }
  bool positionInside(const T* p, bool endAllowed) const {
    return holds(p) || (endAllowed && p == data_ + length());
  }

  // A new buffer of the given capacity holding copies of data_[0..head) and
  // data_[from..from+tail), then the old buffer released.
  void rebuild(std::uint64_t capacity, size_type head, size_type from, size_type tail) {
    T* fresh = newBuffer(capacity, growBy());
    try {
      A::copyConstruct(fresh, data_, head);
      try {
        A::copyConstruct(fresh + head, data_ + from, tail);
      } catch (...) {
        A::destroy(fresh, head);
        throw;
      }
    } catch (...) {
      qvMemFree(headerOf(fresh));
      throw;
    }
    headerOf(fresh)->length = head + tail;
    T* old = data_;
    data_ = fresh;
    release(old);
  }

  // Makes the buffer private with room for n elements (exactly n when exact).
  void reallocate(std::uint64_t n, bool exact) {
    if (n > UINT32_MAX) qvRaise(eQvOutOfMemory);
    const bool shared = isEmptyBuffer(data_) || sharedCount() >= 2;
    if (!shared && !exact && n <= capacity()) return;
    std::uint64_t grown = exact ? n : qvArrayGrownCapacity(n, growBy(), length());
    if (grown > UINT32_MAX) grown = n;
    const size_type kept = size_type(std::min<std::uint64_t>(length(), n));
    if (!shared && A::reallocInPlace && !isEmpty()) {
      void* block = qvMemRealloc(header(), bytesFor(grown), 0);
      if (block == nullptr) qvRaise(eQvOutOfMemory);
      auto* head = static_cast<QvArrayBuffer*>(block);
      head->physicalLength = size_type(grown);
      head->length = kept;
      data_ = reinterpret_cast<T*>(head + 1);
      return;
    }
    rebuild(grown, kept, kept, 0);
  }

  void insertCopies(size_type i, std::uint64_t count, const T& value) {
    std::optional<T> held;
    const T* v = &value;
    if (holds(v)) v = &held.emplace(value);  // the buffer may move before it is copied
    insertFrom(i, count, [v](size_type) -> const T& { return *v; });
  }

  // Inserts count elements before index i, the k-th being source(k); source must stay readable
  // while the buffer is replaced.
  template <class Source>
  void insertFrom(size_type i, std::uint64_t count, Source source) {
    if (count == 0) return;
    const size_type oldLength = length();
    if (oldLength + count > UINT32_MAX) qvRaise(eQvOutOfMemory);
    reallocate(oldLength + count, false);
    const size_type n = size_type(count);
    const size_type tail = oldLength - i;
    // The slots past the old end are constructed first: from the tail where it reaches them,
    // else from the source; then the rest of the tail moves up and the source fills the gap.
    const size_type fromTail = std::min(tail, n);
    A::copyConstruct(data_ + oldLength + n - fromTail, data_ + oldLength - fromTail, fromTail);
    try {
      QvObjectsAllocator<T>::constructEach(
          data_ + oldLength, n - fromTail,
          [&](T* slot, size_type j) { new (slot) T(source(tail + j)); });
    } catch (...) {
      A::destroy(data_ + oldLength + n - fromTail, fromTail);
      throw;
    }
    A::move(data_ + i + n, data_ + i, tail - fromTail);
    for (size_type k = 0; k < fromTail; ++k) data_[i + k] = source(k);
    header()->length = oldLength + n;
  }

  void removeRange(size_type i, size_type count) {
    if (count == 0) return;
    const size_type newLength = length() - count;
    if (sharedCount() >= 2) {
      rebuild(qvArrayGrownCapacity(newLength, growBy(), newLength), i, i + count, newLength - i);
      return;
    }
    A::move(data_ + i, data_ + i + count, newLength - i);
    A::destroy(data_ + newLength, count);
    header()->length = newLength;
  }

  void resizeWith(size_type n, const T* value) {
    const size_type oldLength = length();
    if (n < oldLength) {
      if (sharedCount() >= 2) return rebuild(qvArrayGrownCapacity(n, growBy(), n), n, 0, 0);
      A::destroy(data_ + n, oldLength - n);
      header()->length = n;
    } else if (n > oldLength) {
      reallocate(n, false);
      if (value != nullptr)
        A::constructCopies(data_ + oldLength, n - oldLength, *value);
      else
        A::constructDefault(data_ + oldLength, n - oldLength);
      header()->length = n;
    }
  }

  T* data_;
};
