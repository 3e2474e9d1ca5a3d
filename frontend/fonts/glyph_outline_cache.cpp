#include "frontend/fonts/glyph_outline_cache.h"

#include <utility>

bool GlyphOutlineCache::FaceNumber(const GlyphFaceKey& face, bool add, uint32_t* number) {
  if (const auto found = faces_.find(face); found != faces_.end()) {
    *number = found->second;
    return true;
  }
  if (!add) return false;
  *number = static_cast<uint32_t>(faces_.size());
  faces_.emplace(face, *number);
  return true;
}

GlyphOutlineCache::GlyphNumber GlyphOutlineCache::NumberOf(const GlyphFaceKey& face, uint32_t glyph) {
  uint32_t number = 0;
  FaceNumber(face, true, &number);
  return Key{number} << 32 | glyph;
}

const CachedGlyph* GlyphOutlineCache::Find(const GlyphFaceKey& face, uint32_t glyph) {
  uint32_t number = 0;
  if (FaceNumber(face, false, &number)) return Find(Key{number} << 32 | glyph);
  ++misses_;
  return nullptr;
}

const CachedGlyph* GlyphOutlineCache::Find(GlyphNumber number) {
  // The most recently used glyph, asked again, is already first.
  if (!order_.empty() && order_.front().key == number) {
    ++hits_;
    return &order_.front().glyph;
  }
  const auto found = entries_.find(number);
  if (found == entries_.end()) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  order_.splice(order_.begin(), order_, found->second);
  return &found->second->glyph;
}

const CachedGlyph& GlyphOutlineCache::Add(const GlyphFaceKey& face, uint32_t glyph,
                                          CachedGlyph cached) {
  return Add(NumberOf(face, glyph), std::move(cached));
}

const CachedGlyph& GlyphOutlineCache::Add(GlyphNumber key, CachedGlyph cached) {
  if (const auto old = entries_.find(key); old != entries_.end()) Drop(old->second);
  const size_t size = sizeof(Entry) + cached.outline.byteSize() + cached.hull.capacity() * sizeof(double) +
                      cached.atOrigin.points.capacity() * sizeof(double) +
                      cached.atOrigin.ringCounts.capacity() * sizeof(int32_t);
  order_.push_front(Entry{key, size, std::move(cached)});
  entries_.emplace(key, order_.begin());
  bytes_ += size;
  Trim();
  return order_.front().glyph;
}

void GlyphOutlineCache::ForgetFace(const GlyphFaceKey& face) {
  uint32_t number = 0;
  if (!FaceNumber(face, false, &number)) return;
  for (auto entry = order_.begin(); entry != order_.end();) {
    const auto next = std::next(entry);
    if (entry->key >> 32 == number) Drop(entry);
    entry = next;
  }
}

void GlyphOutlineCache::SetLimit(size_t limitBytes) {
  limit_ = limitBytes;
  Trim();
}

void GlyphOutlineCache::Clear() {
  order_.clear();
  entries_.clear();
  bytes_ = 0;
}

void GlyphOutlineCache::Drop(Order::iterator entry) {
  bytes_ -= entry->bytes;
  entries_.erase(entry->key);
  order_.erase(entry);
}

void GlyphOutlineCache::Trim() {
  while (bytes_ > limit_ && order_.size() > 1) Drop(std::prev(order_.end()));
}
