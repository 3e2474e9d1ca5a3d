// The glyph outline cache: a glyph's outline read once per font face and glyph, in glyph
// units and without an origin, and placed again for every later draw. Its size is bounded:
// when the outlines held pass the limit, the least recently used ones are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/pdf/glyph_outline.h"

// The bytes of outlines a device keeps by default.
inline constexpr size_t kDefaultGlyphCacheBytes = size_t{4} << 20;

// A face as glyphs are cached for it: the font file, the face in it and the scale its
// outlines are read at (glyph units per font unit).
struct GlyphFaceKey {
  std::string file;
  int32_t index = 0;
  double scale = 1.0;
  friend auto operator<=>(const GlyphFaceKey&, const GlyphFaceKey&) = default;
};

// One cached glyph: its outline, its advance in glyph units (rounded), its rings placed at
// the origin (PlaceGlyphRings at (0, 0), where most placements ask for them) and their hull
// (hctGlyphHull; x, y pairs).
struct CachedGlyph {
  ParsedGlyphOutline outline;
  double advance = 0;
  GlyphRings atOrigin;
  std::vector<double> hull;
};

class GlyphOutlineCache {
 public:
  explicit GlyphOutlineCache(size_t limitBytes = kDefaultGlyphCacheBytes) : limit_(limitBytes) {}

  // A glyph's number: its face's number (given when the face is first met, kept while the
  // cache lives) and the glyph. Finding a glyph by its number spares comparing face keys.
  using GlyphNumber = uint64_t;
  GlyphNumber NumberOf(const GlyphFaceKey& face, uint32_t glyph);

  // Where this cache held a glyph when it was found: it finds the glyph again without a
  // search while no glyph has been dropped since.
  class Place;

  // The glyph of face, made the most recently used; null when it is not cached. With place,
  // where it was found is written there.
  const CachedGlyph* Find(const GlyphFaceKey& face, uint32_t glyph);
  const CachedGlyph* Find(GlyphNumber number, Place* place = nullptr);
  // The glyph at place, made the most recently used and counted as a hit; null (and no
  // look-up counted) when a glyph has been dropped since the place was written.
  const CachedGlyph* FindAt(const Place& place);

  // Caches glyph for face (replacing one cached before) and returns it; then drops the least
  // recently used glyphs while the cache holds more than its limit (the new one is kept even
  // when it alone is larger).
  const CachedGlyph& Add(const GlyphFaceKey& face, uint32_t glyph, CachedGlyph cached);
  const CachedGlyph& Add(GlyphNumber number, CachedGlyph cached, Place* place = nullptr);

  // Sets the limit and drops the least recently used glyphs beyond it.
  void SetLimit(size_t limitBytes);
  // Drops every glyph of face.
  void ForgetFace(const GlyphFaceKey& face);
  // Drops every glyph.
  void Clear();

  size_t bytes() const { return bytes_; }
  size_t glyphCount() const { return entries_.size(); }
  size_t limit() const { return limit_; }
  // Look-ups that found their glyph and that did not, since the cache was made.
  uint64_t hits() const { return hits_; }
  uint64_t misses() const { return misses_; }

 private:
  using Key = GlyphNumber;  // face number in the high half, glyph in the low half
  struct Entry {
    Key key;
    size_t bytes;
    CachedGlyph glyph;
  };
  using Order = std::list<Entry>;  // most recently used first

 public:
  class Place {
   public:
    Place() = default;

   private:
    friend class GlyphOutlineCache;
    Order::iterator entry_{};
    uint64_t drops_ = ~uint64_t{0};  // the cache's drops when it was written
  };

 private:
  // The number of face; with add, a new number for a face not met before.
  bool FaceNumber(const GlyphFaceKey& face, bool add, uint32_t* number);
  Place PlaceOf(Order::iterator entry) const;
  void Drop(Order::iterator entry);
  void Trim();

  size_t limit_;
  size_t bytes_ = 0;
  uint64_t hits_ = 0;
  uint64_t misses_ = 0;
  uint64_t drops_ = 0;  // glyphs dropped since the cache was made: a place of before is stale
  std::map<GlyphFaceKey, uint32_t> faces_;
  Order order_;
  std::unordered_map<Key, Order::iterator> entries_;
};
