// Glyph rings placed at a pen: the same glyph is placed at the same pen again and again
// where a text is drawn more than once (in every viewport and on every layout that shows
// it), so each glyph's rings are made once per pen and copied for the later draws. The
// rings are PlaceGlyphRings's; the size is bounded: past the limit, every placement is
// forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "frontend/fonts/glyph_outline_cache.h"
#include "frontend/pdf/glyph_outline.h"

// The bytes of placed rings a device keeps by default.
inline constexpr size_t kDefaultPlacedRingBytes = size_t{2} << 20;

class PlacedRings {
 public:
  explicit PlacedRings(size_t limitBytes = kDefaultPlacedRingBytes) : limit_(limitBytes) {}

  // The rings of outline, the glyph of number, placed at (originX, originY): those placed
  // before at the very same origin (the same bits: -0 is not +0), else PlaceGlyphRings's,
  // kept. Valid until the next call.
  const GlyphRings& Rings(GlyphOutlineCache::GlyphNumber number, const ParsedGlyphOutline& outline,
                          double originX, double originY);

  size_t bytes() const { return bytes_; }
  size_t count() const { return placed_.size(); }

 private:
  struct Key {
    GlyphOutlineCache::GlyphNumber number;
    uint64_t x;
    uint64_t y;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Hash {
    size_t operator()(const Key& key) const;
  };

  size_t limit_;
  size_t bytes_ = 0;
  std::unordered_map<Key, GlyphRings, Hash> placed_;
};
