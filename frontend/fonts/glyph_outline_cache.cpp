/*
 * Glyphs sit in a list ordered by use, and a hash map leads from a glyph's number to its list
 * node. Find moves a glyph to the front, Add puts a new one there, and Trim drops from the back.
 * The list, the map and bytes_ must change together, so single glyphs leave through Drop; it and
 * Clear raise drops_, which voids every Place written before.
 */
#include "frontend/fonts/glyph_outline_cache.h"

#include <utility>

bool GlyphOutlineCache::FaceNumber(const GlyphFaceKey& face, bool add, uint32_t* number) {
  if (const auto found = faces_.find(face); found != faces_.end()) {
    *number = found->second;
    return true;
  }
  if (!add) return false;
  *number = static_cast<uint32_t>(faces_.size());
  // No face is ever erased, so the map's size is an unused number: the first face gets 0, the next
  // 1.
  faces_.emplace(face, *number);
  return true;
}

GlyphOutlineCache::GlyphNumber GlyphOutlineCache::NumberOf(const GlyphFaceKey& face, uint32_t glyph) {
  uint32_t number = 0;
  FaceNumber(face, true, &number);
  // Widened before the shift, as shifting 32 bits by 32 is undefined: face 2, glyph 65 gives
  // 0x200000041.
  return Key{number} << 32 | glyph;
}

const CachedGlyph* GlyphOutlineCache::Find(const GlyphFaceKey& face, uint32_t glyph) {
  uint32_t number = 0;
  if (FaceNumber(face, false, &number)) return Find(Key{number} << 32 | glyph);
  ++misses_;
  return nullptr;
}

const CachedGlyph* GlyphOutlineCache::Find(GlyphNumber number, Place* place) {
  // The most recently used glyph, asked again, is already first.
  auto entry = order_.begin();
  if (order_.empty() || entry->key != number) {
    const auto found = entries_.find(number);
    if (found == entries_.end()) {
      ++misses_;
      return nullptr;
    }
    entry = found->second;
    order_.splice(order_.begin(), order_, entry);
  }
  ++hits_;
  if (place != nullptr) *place = PlaceOf(entry);
  return &entry->glyph;
}

const CachedGlyph* GlyphOutlineCache::FindAt(const Place& place) {
  // Checked before entry_ is touched, since a dropped node leaves it dangling; a default Place
  // holds the largest count and so fails here.
  if (place.drops_ != drops_) return nullptr;
  ++hits_;
  if (place.entry_ != order_.begin()) order_.splice(order_.begin(), order_, place.entry_);
  return &place.entry_->glyph;
}

GlyphOutlineCache::Place GlyphOutlineCache::PlaceOf(Order::iterator entry) const {
  Place place;
  place.entry_ = entry;
  place.drops_ = drops_;
  return place;
}

const CachedGlyph& GlyphOutlineCache::Add(const GlyphFaceKey& face, uint32_t glyph,
                                          CachedGlyph cached) {
  return Add(NumberOf(face, glyph), std::move(cached));
}

const CachedGlyph& GlyphOutlineCache::Add(GlyphNumber key, CachedGlyph cached, Place* place) {
  // Dropped first because emplace would leave an existing key's old iterator in the map.
  if (const auto old = entries_.find(key); old != entries_.end()) Drop(old->second);
  const size_t size = sizeof(Entry) + cached.outline.byteSize() + cached.hull.capacity() * sizeof(double) +
                      cached.atOrigin.points.capacity() * sizeof(double) +
                      cached.atOrigin.ringCounts.capacity() * sizeof(int32_t);
  order_.push_front(Entry{key, size, std::move(cached)});
  entries_.emplace(key, order_.begin());
  bytes_ += size;
  Trim();
  // Taken after Trim, whose drops would already have made it stale.
  if (place != nullptr) *place = PlaceOf(order_.begin());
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
  ++drops_;
  order_.clear();
  entries_.clear();
  bytes_ = 0;
}

void GlyphOutlineCache::Drop(Order::iterator entry) {
  ++drops_;
  bytes_ -= entry->bytes;
  // The key is read from the node, so the node itself goes last.
  entries_.erase(entry->key);
  order_.erase(entry);
}

void GlyphOutlineCache::Trim() {
  while (bytes_ > limit_ && order_.size() > 1) Drop(std::prev(order_.end()));
}
