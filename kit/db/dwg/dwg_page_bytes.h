// The bytes of a page of a 2004- or 2007-format section, as loaded: a vector whose new slots
// are left as allocated instead of zeroed, since every loaded page is written over (read from
// the file, decoded or expanded) before it is read, and the tail an expansion leaves is zeroed
// by the loader itself. A count with a value (bytes(n, 0)) still fills.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
class QvDwgUnfilledAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = QvDwgUnfilledAllocator<U>;
  };

  QvDwgUnfilledAllocator() noexcept = default;
  template <class U>
  QvDwgUnfilledAllocator(const QvDwgUnfilledAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* slot) noexcept {
    ::new (static_cast<void*>(slot)) U;
  }
  template <class U, class... Args>
  void construct(U* slot, Args&&... args) {
    ::new (static_cast<void*>(slot)) U(std::forward<Args>(args)...);
  }
};

using QvDwgPageBytes = std::vector<std::uint8_t, QvDwgUnfilledAllocator<std::uint8_t>>;
