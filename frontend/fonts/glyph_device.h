// The glyph device: TrueType faces resolved through fontconfig and glyph outlines loaded
// with FreeType (unhinted, in font units), scaled so that the capital "A" is 1,000 units
// high and handed over as the contours of frontend/pdf/glyph_outline.h.
//
// One conversion runs at a time; the process-wide device is used by that one thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "frontend/fonts/font_cache.h"
#include "frontend/fonts/font_catalog.h"
#include "frontend/fonts/glyph_codes.h"
#include "frontend/fonts/glyph_outline_cache.h"
#include "frontend/fonts/open_faces.h"
#include "frontend/fonts/placed_rings.h"
#include "frontend/pdf/glyph_outline.h"
#include "toolkit/session/drawing_host.h"

// Style word bits of a font request besides the character set.
inline constexpr int32_t kFontRequestItalic = 0x1000000;  // bit 24
inline constexpr int32_t kFontRequestBold = 0x2000000;    // bit 25

// Height of the capital "A" in glyph units.
inline constexpr double kCapitalHeight = 1000.0;

struct FT_LibraryRec_;
struct FT_FaceRec_;

class GlyphDevice {
 public:
  // A device over the fonts of catalog; systemCodePage is the code page of requests that
  // name no character set. Check ok(): FreeType may fail to start.
  GlyphDevice(FontCatalog catalog, uint16_t systemCodePage);
  // A device whose catalog is made by loadCatalog when a font is first looked for, so that
  // a drawing without TrueType text never reads the system's font list.
  GlyphDevice(std::function<FontCatalog()> loadCatalog, uint16_t systemCodePage);
  ~GlyphDevice();
  GlyphDevice(const GlyphDevice&) = delete;
  GlyphDevice& operator=(const GlyphDevice&) = delete;

  // The catalog, made on first use when the device was given a loader.
  const FontCatalog& catalog();

  // True when FreeType started.
  bool ok() const { return library_ != nullptr; }

  // Fills the request's face name with the full name of the font it resolves to and adds
  // that font to the cache. A request without a face name is looked up by its file name
  // (reduced to base name and extension) in the system font list; a file not in the list
  // is asked for as the family of its name ("arial" for "arial.ttf"). The face is
  // enumerated with the request's style, then relaxed (italic and bold ignored), then, for
  // "Haettenschweiler", with the bold bit, and, for a name beginning with "@", without
  // that character; a face still not found is replaced by fontconfig's substitute for its
  // family (FontCatalog::Substitute; a font file's extension dropped from the name) and
  // enumerated as above, the request then marked a substitute (HctGlyphFace::substitute)
  // where the substitute's family is another than the one asked. True when a face was found;
  // otherwise both names are emptied.
  bool ResolveTrueTypeFace(HctGlyphFace& request);

  // Fills the request's face name with the full name of an installed font that holds
  // character (the first of FontCatalog::FontsHolding for the family the face name holds
  // on entry that FreeType opens and finds the character in), caches it for style 0 and
  // returns true (the style becomes 0, the file name empty); else empties both names.
  bool ResolveFallbackFace(HctGlyphFace& request, char32_t character);

  // Fills shape (cleared first) with the contours of the character code in the request's
  // cached font, origin added to every point, and its advance (the font's advance in
  // glyph units, rounded to a whole unit). A request whose face is not cached, or a glyph
  // FreeType cannot load, gives an empty shape. A character the font lacks gives the
  // font's missing-character glyph unless an installed font has it (FallbackFont for the
  // font's name): it is drawn from that font then, at the same capital height. A glyph's
  // outline is read from its font once and kept in the glyph cache for later draws; a
  // character drawn before in the same font and style is found there without its font's
  // face being selected. Returns 0.
  int32_t GetGlyphOutlineShape(uint32_t code, double originX, double originY,
                               const HctGlyphFace& request, GlyphShape& shape);
  // The same for the cached font of faceName and style.
  int32_t GetGlyphOutlineShape(uint32_t code, double originX, double originY,
                               std::string_view faceName, int32_t style, GlyphShape& shape);

  // The rings of the character code in the cached font of faceName and style, placed at
  // the origin (PlaceGlyphRings: the points of GetGlyphOutlineShape's contours), into
  // outline (emptied first), with their box and its advance. False when the face is not
  // cached or the glyph cannot be had; a blank glyph gives no rings. Rings placed at a pen
  // other than (+0, +0) are kept (PlacedRings) and copied when the glyph is placed there
  // again.
  bool PlaceGlyph(uint32_t code, double originX, double originY, std::string_view faceName, int32_t style,
                  HctGlyphOutline& outline);
  // The advance and hull of that glyph, as measuring asks for them: from the glyph cache,
  // its outline never placed; the hull is the cache's, valid until the device is next asked
  // for a glyph. False as PlaceGlyph.
  bool GlyphMetrics(uint32_t code, std::string_view faceName, int32_t style, HctGlyphMetrics& metrics);

  // The font cache (read-only, for the bridge and tests).
  const FontCache& cache() const { return cache_; }

  // A character of a cached font: the font's id, the style and the 32-bit code.
  struct CharacterKey {
    uint32_t font;
    int32_t style;
    uint32_t code;
    friend bool operator==(const CharacterKey&, const CharacterKey&) = default;
  };
  // The hash of a character: its style and code packed apart into 64 bits (the style high),
  // the font's id mixed in by a 64-bit odd multiplier.
  struct CharacterHash {
    size_t operator()(const CharacterKey& key) const {
      const uint64_t styleAndCode = uint64_t{static_cast<uint32_t>(key.style)} << 32 | key.code;
      return std::hash<uint64_t>()(styleAndCode ^ uint64_t{key.font} * 0x9E3779B97F4A7C15ull);
    }
  };

  // The glyph outline cache (tests and the benchmark bound it and read its figures).
  GlyphOutlineCache& glyphs() { return glyphs_; }
  // The faces kept open (tests bound the set and count the faces opened).
  OpenFaces& faces() { return faces_; }

 private:
  // One enumeration of the request's face; true when a font matched.
  bool EnumerateRequest(HctGlyphFace& request, bool relaxed);
  // Enumerates fontconfig's substitute for the request's face (strict, then relaxed); true
  // when a font matched, the request marked a substitute when its family is another.
  bool EnumerateSubstitute(HctGlyphFace& request);
  // Handles one enumerated font; true when it matched (the enumeration then stops).
  bool EnumFontFaceProc(const EnumeratedFont& font, HctGlyphFace& request, bool relaxed);
  // The scale that makes the font's "A" (or missing-character glyph) kCapitalHeight high;
  // its ascender when that glyph has no height; none when neither has or the font cannot
  // be opened.
  std::optional<double> CapitalScale(const FontFace& face);
  // The installed font that draws character for a text in family: the first of
  // FontCatalog::FontsHolding that FreeType opens, finds the character in and can measure;
  // none when there is none. Looked for once per family and block of 256 characters.
  std::optional<CachedFont> FallbackFont(const std::string& family, char32_t character);
  // True when FreeType opens the font and finds a glyph for character in it.
  bool HoldsCharacter(const FontFace& face, char32_t character);
  // The face of a cached font from the open set; null when it cannot be opened.
  FT_FaceRec_* SelectFont(const CachedFont& font);
  // A character's glyph: its number, and where the glyph cache held it when it was last
  // found there.
  struct CharacterGlyph {
    GlyphOutlineCache::GlyphNumber number = 0;
    GlyphOutlineCache::Place place;
  };
  // The glyph drawn for code in the cached font of faceName and style (FontGlyph's), its
  // number written to *number; null when the face is not cached or there is no glyph. A
  // request like a recent one of the same code finds the glyph without looking up its font
  // and character again.
  const CachedGlyph* RequestedGlyph(uint32_t code, std::string_view faceName, int32_t style,
                                    GlyphOutlineCache::GlyphNumber* number);
  // The glyph drawn for code in font and style: the one an earlier request of it found,
  // when the glyph cache still holds it, else ReadFontGlyph's; *character receives the
  // character's entry (kept until the entries are next cleared).
  const CachedGlyph* FontGlyph(const CachedFont& font, uint32_t code, int32_t style, CharacterGlyph** character);
  // The glyph of code in font's face (or the fallback font's), from the glyph cache
  // (unless askCache is false: it was just asked) or read and cached; *found receives its
  // number and place. Null when no face opens or FreeType cannot load the glyph.
  const CachedGlyph* ReadFontGlyph(const CachedFont& font, uint32_t code, int32_t style,
                                   bool askCache, CharacterGlyph* found);
  // The outline and advance of glyph index of font (whose face is selected), read from the
  // face and cached as found's number (its place written); null when FreeType cannot load it.
  const CachedGlyph* ReadGlyph(const CachedFont& font, FT_FaceRec_* face, uint32_t index,
                               CharacterGlyph* found);

  std::function<FontCatalog()> loadCatalog_;
  std::optional<FontCatalog> catalog_;
  FontCache cache_;
  GlyphCodeDecoder decoder_;
  GlyphOutlineCache glyphs_;
  PlacedRings placed_;
  FT_LibraryRec_* library_ = nullptr;
  OpenFaces faces_;  // closed before the library
  std::map<std::pair<std::string, uint32_t>, std::optional<CachedFont>> fallbacks_;
  // The glyphs found for (font id, style, code): what a later request of the same
  // character asks the glyph cache for, by place while the place holds, else by number.
  std::unordered_map<CharacterKey, CharacterGlyph, CharacterHash> characters_;
  uint64_t characterClears_ = 0;  // times characters_ was cleared
  // A recent request of a code (by the code's slot), what it found and when: valid while the
  // font cache and the character entries are as they were then (so font, whose name the
  // request's face name was, is still in the cache).
  struct RecentRequest {
    const CachedFont* font = nullptr;
    int32_t style = 0;
    uint32_t code = 0;
    uint64_t fontChanges = 0;
    uint64_t characterClears = 0;
    CharacterGlyph* character = nullptr;  // null: the slot is empty
  };
  std::array<RecentRequest, 256> recent_{};
};

// --- The process-wide device and the host procedures ------------------------------------

// Creates the process-wide device over fontconfig's fonts, the system code page taken
// from the locale. Calling it again keeps the device. False when FreeType cannot start.
bool InitGlyphDevice();

// The process-wide device; null before InitGlyphDevice or after ReleaseGlyphDevice.
GlyphDevice* CurrentGlyphDevice();

// Installs a device of the caller's (tests); null releases the current one.
void SetGlyphDevice(std::unique_ptr<GlyphDevice> device);

// Frees the process-wide device, its cache and FreeType.
void ReleaseGlyphDevice();

// TrueType-font service: ResolveTrueTypeFace of the process-wide device. Without a device,
// both names are emptied and the face is not found.
bool FindTrueTypeFont(HctGlyphFace& request);

// Fallback-font service: ResolveFallbackFace of the process-wide device. Without a device,
// both names are emptied and the face is not found.
bool FindFallbackFont(HctGlyphFace& request, char32_t character);

// Glyph procedure over the process-wide device; an empty shape without a device or with a
// null request or shape. Returns 0.
int32_t GetGlyphOutlineShape(uint32_t code, double originX, double originY,
                             const HctGlyphFace* request, GlyphShape* shape);
