// The glyph device's font cache: every face a TrueType request resolved to, newest first,
// kept for the whole process. A glyph request finds its font here by the face name the
// resolution wrote into the request.
#pragma once

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>

// What the glyph device needs to make a font again: the file, the face in it, the
// character set the request asked for (or the font's own) and the scale that makes the
// capital "A" 1,000 units high.
struct CachedFont {
  std::string name;      // the font's full name, as written into the request
  std::string file;
  int32_t index = 0;
  uint8_t charset = 0;
  double scale = 1.0;    // glyph units per font unit
  uint32_t id = 0;       // the cache's number of the font (0 until added), kept when the
                         // same font is added again and never given to another
};

class FontCache {
 public:
  // Adds font at the head of the list and returns the node. A node equal in every field
  // (but the id) is moved to the head instead of kept twice, so resolving the same face
  // again does not grow the cache.
  const CachedFont& AddCachedFont(CachedFont font);

  // The first node whose name equals faceName exactly and, unless style is -1, whose
  // character set is bits 8 to 15 of style; null when there is none.
  const CachedFont* FindCachedFont(std::string_view faceName, int32_t style) const;

  // Drops every node.
  void Clear() {
    nodes_.clear();
    ++changes_;
  }

  // Times nodes were added or dropped: a look-up's answer holds while this is unchanged.
  uint64_t changes() const { return changes_; }

 private:
  std::forward_list<CachedFont> nodes_;
  uint32_t lastId_ = 0;
  uint64_t changes_ = 0;
};

// The character set of a request's style word (bits 8 to 15).
inline uint8_t StyleCharset(int32_t style) {
  return static_cast<uint8_t>((static_cast<uint32_t>(style) >> 8) & 0xFF);
}
