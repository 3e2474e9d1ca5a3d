#include "kit/rx/password_cache.h"

#include <random>
#include <string.h>

namespace {

// Zeroes units so that the compiler cannot drop the stores of memory about to be freed.
void wipe(std::vector<char16_t>& units) {
  if (!units.empty()) explicit_bzero(units.data(), units.size() * sizeof(char16_t));
}

}  // namespace

QvPasswordCache::~QvPasswordCache() {
  for (Entry& entry : entries_) {
    wipe(entry.masked);
    wipe(entry.pad);
  }
}

void QvPasswordCache::add(const QvString& password) {
  if (password.isEmpty()) return;
  std::random_device random;
  std::uniform_int_distribution<unsigned> unit(1, 0xFFFF);
  Entry entry;
  entry.pad.reserve(static_cast<std::size_t>(password.length()));
  entry.masked.reserve(static_cast<std::size_t>(password.length()));
  const char16_t* text = password.c_str();
  for (int i = 0; i < password.length(); ++i) {
    const auto pad = static_cast<char16_t>(unit(random));
    entry.pad.push_back(pad);
    entry.masked.push_back(static_cast<char16_t>(text[i] ^ pad));
  }
  entries_.push_back(std::move(entry));
}

QvString QvPasswordCache::unmasked(std::size_t index) const {
  const Entry& entry = entries_[index];
  std::vector<char16_t> clear(entry.masked.size());
  for (std::size_t i = 0; i < clear.size(); ++i)
    clear[i] = static_cast<char16_t>(entry.masked[i] ^ entry.pad[i]);
  QvString text(clear.data(), static_cast<int>(clear.size()));
  wipe(clear);
  return text;
}

QvString QvPasswordCache::Iterator::password() const {
  return done() ? QvString() : cache_.unmasked(index_);
}
