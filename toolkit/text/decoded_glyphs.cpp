#include "toolkit/text/detail/decoded_glyphs.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace {

// A stored glyph: its font's key, its start and the vertical flag.
struct GlyphKey {
  uint64_t font;
  uint32_t start;
  bool vertical;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& key) const {
    const uint64_t word = (key.font << 33) ^ (uint64_t{key.start} << 1) ^ (key.vertical ? 1u : 0u);
    return std::hash<uint64_t>{}(word * 0x9E3779B97F4A7C15ull);
  }
};

struct StoredGlyph {
  uint32_t first;  // in Store::commands
  uint32_t count;
  uint64_t end;
  HctStrokeRunKept runKept = HctStrokeRunKept::None;
  uint32_t runFirst = 0;  // in Store::runEnds
  uint32_t runCount = 0;
  double endX = 0, endY = 0;
  int16_t penDown = 0;
};

struct Store {
  std::unordered_map<GlyphKey, StoredGlyph, GlyphKeyHash> glyphs;
  std::vector<HctGlyphCommand> commands;
  std::vector<double> runEnds;
  uint64_t lastFontKey = 0;
};

// Process-wide, like the stroker's state: one text is stroked at a time.
Store& store() {
  static Store instance;
  return instance;
}

// The font's store key, given now when it has none. Keys are never reused: a font freed
// and another made at its address starts with none and so finds no glyph of the old one.
uint64_t fontKey(HctFont* font) {
  if (font->glyphStoreKey == 0) font->glyphStoreKey = ++store().lastFontKey;
  return font->glyphStoreKey;
}

// The stored glyph of font at start for vertical, or null.
StoredGlyph* storedGlyph(const HctFont* font, uint64_t start, bool vertical) {
  if (font->glyphStoreKey == 0 || (start >> 32) != 0) return nullptr;
  Store& s = store();
  const auto found = s.glyphs.find(GlyphKey{font->glyphStoreKey, static_cast<uint32_t>(start), vertical});
  return found == s.glyphs.end() ? nullptr : &found->second;
}

}  // namespace

bool hctFindDecodedGlyph(const HctFont* font, uint64_t start, bool vertical, HctDecodedGlyph* glyph) {
  const StoredGlyph* found = storedGlyph(font, start, vertical);
  if (found == nullptr) return false;
  const Store& s = store();
  const StoredGlyph& stored = *found;
  *glyph = HctDecodedGlyph{s.commands.data() + stored.first, stored.count, stored.end, stored.runKept, {}};
  if (stored.runKept == HctStrokeRunKept::Kept)
    glyph->run = HctGlyphStrokeRun{s.runEnds.data() + stored.runFirst, stored.runCount, stored.endX, stored.endY,
                                   stored.penDown};
  return true;
}

void hctKeepDecodedGlyph(HctFont* font, uint64_t start, bool vertical, const std::vector<HctGlyphCommand>& commands,
                         uint64_t end) {
  if (commands.size() > kHctMaxKeptGlyphCommands || (start >> 32) != 0) return;
  const GlyphKey key{fontKey(font), static_cast<uint32_t>(start), vertical};
  Store& s = store();
  if (s.commands.size() + commands.size() > kHctMaxStoredGlyphCommands || s.glyphs.size() >= kHctMaxStoredGlyphs)
    hctClearDecodedGlyphs();
  const auto first = static_cast<uint32_t>(s.commands.size());
  if (!s.glyphs.try_emplace(key, StoredGlyph{first, static_cast<uint32_t>(commands.size()), end}).second) return;
  s.commands.insert(s.commands.end(), commands.begin(), commands.end());
}

void hctKeepGlyphStrokeRun(const HctFont* font, uint64_t start, bool vertical, const HctGlyphStrokeRun* run) {
  StoredGlyph* stored = storedGlyph(font, start, vertical);
  if (stored == nullptr) return;
  if (run == nullptr) {
    stored->runKept = HctStrokeRunKept::Elsewise;
    return;
  }
  // A run hands at most one segment a command, and the store is emptied, run ends and all,
  // before it holds more commands than this: it holds every run its glyphs make.
  static_assert(4 * static_cast<uint64_t>(kHctMaxStoredGlyphCommands) <= kHctMaxStoredRunEnds);
  std::vector<double>& ends = store().runEnds;
  if (ends.size() + 4 * static_cast<size_t>(run->count) > kHctMaxStoredRunEnds) {
    stored->runKept = HctStrokeRunKept::Elsewise;
    return;
  }
  stored->runFirst = static_cast<uint32_t>(ends.size());
  stored->runCount = run->count;
  stored->endX = run->endX;
  stored->endY = run->endY;
  stored->penDown = run->penDown;
  stored->runKept = HctStrokeRunKept::Kept;
  ends.insert(ends.end(), run->ends, run->ends + 4 * static_cast<size_t>(run->count));
}

void hctClearDecodedGlyphs() {
  Store& s = store();
  s.glyphs.clear();
  s.commands.clear();
  s.runEnds.clear();
}
