/*
 * Remembers the results of PlaceGlyphRings in a hash map keyed by glyph number and the exact bits
 * of both origin coordinates; a new result that would pass the limit empties the whole map first.
 */
#include "frontend/fonts/placed_rings.h"

#include <bit>

size_t PlacedRings::Hash::operator()(const Key& key) const {
  uint64_t h = key.number * 0x9E3779B97F4A7C15ull;
  h = (h ^ key.x) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ key.y) * 0x94D049BB133111EBull;
  return static_cast<size_t>(h ^ (h >> 31));
}

const GlyphRings& PlacedRings::Rings(GlyphOutlineCache::GlyphNumber number, const ParsedGlyphOutline& outline,
                                     double originX, double originY) {
  const Key key{number, std::bit_cast<uint64_t>(originX), std::bit_cast<uint64_t>(originY)};
  if (const auto found = placed_.find(key); found != placed_.end()) return found->second;
  GlyphRings rings;
  PlaceGlyphRings(outline, originX, originY, rings);
  const size_t size = sizeof(Key) + sizeof(GlyphRings) + rings.points.capacity() * sizeof(double) +
                      rings.ringCounts.capacity() * sizeof(int32_t);
  // Rings larger than the limit by themselves are still kept, alone, until the next miss clears
  // them.
  if (bytes_ + size > limit_) {
    placed_.clear();
    bytes_ = 0;
  }
  bytes_ += size;
  return placed_.insert_or_assign(key, std::move(rings)).first->second;
}
