// The passwords of encrypted drawings the host has been given in this session, tried in the
// order they were added. A password is never kept in the clear: each is stored masked with a
// random pad of its own, the stored units are wiped when the cache goes, and the cache has no
// way to print or describe its contents. There is no built-in password.
#pragma once

#include <cstddef>
#include <vector>

#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvPasswordCache : public QvRxObject {
 public:
  QvPasswordCache() = default;
  QvPasswordCache(const QvPasswordCache&) = delete;
  QvPasswordCache& operator=(const QvPasswordCache&) = delete;
  ~QvPasswordCache() override;

  // Appends password (an empty one is not kept).
  void add(const QvString& password);
  std::size_t count() const { return entries_.size(); }

  // Walks the passwords in the order added; done when its index reaches the count.
  class Iterator {
   public:
    explicit Iterator(const QvPasswordCache& cache) : cache_(cache) {}
    bool done() const { return index_ >= cache_.count(); }
    void next() { ++index_; }
    // The password at the iterator, unmasked for the one caller trying it (empty when done).
    QvString password() const;

   private:
    const QvPasswordCache& cache_;
    std::size_t index_ = 0;
  };
  Iterator newIterator() const { return Iterator(*this); }

 private:
  struct Entry {
    std::vector<char16_t> masked;
    std::vector<char16_t> pad;
  };
  QvString unmasked(std::size_t index) const;
  std::vector<Entry> entries_;
};
