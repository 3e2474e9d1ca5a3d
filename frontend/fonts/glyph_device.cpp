/*
 * Resolves font requests to installed faces and turns character codes into scaled outlines with
 * FreeType. Resolving a request puts its font into the font cache; drawing and measuring then look
 * the font up there by face name and style, so a face must be resolved before its glyphs can be
 * had. A glyph request passes through ever slower stages: recent requests, the entries per
 * character, the glyph cache and at last the font file. Change counters tell when remembered
 * pointers have gone stale. The free functions at the end forward to one process-wide device.
 */
#include "frontend/fonts/glyph_device.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frontend/fonts/font_charsets.h"
#include "frontend/fonts/glyph_records.h"
#include "frontend/platform/ascii_case.h"
#include "toolkit/session/drawing_session.h"

namespace {

// Without scaling, outlines and advances come in font units and no character size has to be set on
// the face; the device applies its own scale afterwards.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Private-use block where symbol fonts keep their byte codes.
constexpr FT_ULong kSymbolBlock = 0xF000;

// The most characters whose glyph numbers a device remembers; past it they are forgotten
// and found again in their fonts.
constexpr size_t kMostCharacters = size_t{1} << 18;

// True for +0 alone: a glyph placed there takes the rings its cache entry holds, made at
// (+0, +0).
bool IsPositiveZero(double v) { return v == 0 && !std::signbit(v); }

// Copies text when a request's name holds it; false (dest untouched) otherwise.
bool CopyName(std::string& dest, std::string_view text) {
  // Callers rely on the refusal: a name cut to the limit would no longer match the full name under
  // which the font is cached.
  if (text.size() > kHctFontNameLimit) return false;
  dest.assign(text);
  return true;
}

void ClearNames(HctGlyphFace& request) {
  request.fileName.clear();
  request.faceName.clear();
}

// The glyph of code: its Unicode value's, else (a byte code) the symbol block's, else the
// missing-character glyph 0.
FT_UInt GlyphIndex(FT_Face face, char32_t unicode, uint32_t code) {
  // FreeType returns 0 for an unmapped character, which is also the number of the
  // missing-character glyph. The second look covers symbol fonts: byte code 0xB7 is tried as
  // 0xF0B7.
  FT_UInt index = FT_Get_Char_Index(face, unicode);
  if (index == 0 && code <= 0xFF) index = FT_Get_Char_Index(face, kSymbolBlock | code);
  return index;
}

// Glyph height from the baseline up: the top of the glyph's exact bounding box.
std::optional<FT_Pos> GlyphTop(FT_Face face, FT_UInt index) {
  if (FT_Load_Glyph(face, index, kLoadFlags) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return std::nullopt;
  }
  FT_BBox box{};
  // A blank glyph has no points to bound; its top of 0 sends CapitalScale on to the ascender.
  if (face->glyph->outline.n_points == 0) return 0;
  if (FT_Outline_Get_BBox(&face->glyph->outline, &box) != 0) return std::nullopt;
  return box.yMax;
}

// The family a font name stands for: the name without a font file's extension.
std::string_view FamilyOfFontName(std::string_view name) {
  for (const std::string_view extension : {".ttf", ".ttc", ".otf"}) {
    // The name must be longer than the extension, so "arial.ttf" gives "arial" while a bare ".ttf"
    // stays as it is and the family is never empty through trimming.
    if (name.size() > extension.size() && EqualsNoCase(name.substr(name.size() - extension.size()), extension))
      return name.substr(0, name.size() - extension.size());
  }
  return name;
}

// The static holder is created on first call and starts out null; installing, releasing and
// reading the process-wide device all go through it.
std::unique_ptr<GlyphDevice>& Device() {
  static std::unique_ptr<GlyphDevice> device;
  return device;
}

}  // namespace

GlyphDevice::GlyphDevice(FontCatalog catalog, uint16_t systemCodePage)
    : GlyphDevice(std::function<FontCatalog()>(), systemCodePage) {
  // The delegated constructor left the loader empty; with the catalog set here, catalog() never
  // comes to call it.
  catalog_ = std::move(catalog);
}

GlyphDevice::GlyphDevice(std::function<FontCatalog()> loadCatalog, uint16_t systemCodePage)
    : loadCatalog_(std::move(loadCatalog)), decoder_(systemCodePage) {
  FT_Library library = nullptr;
  // On failure library_ stays null, which is what ok() reports.
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

GlyphDevice::~GlyphDevice() {
  // FT_Done_FreeType also destroys the faces still open in the library, so the set must let go of
  // its faces first or it would later close freed ones.
  faces_.Clear();
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

// Runs from the most exact match to the loosest and stops at the first hit. Each successful step
// has already written the full name into the request and cached the font; a request with a face
// name ignores its file name.
bool GlyphDevice::ResolveTrueTypeFace(HctGlyphFace& request) {
  request.substitute = false;
  if (std::string_view(request.faceName).empty()) {
    const std::string fileName(BaseFileName(std::string_view(request.fileName)));
    CopyName(request.fileName, fileName);
    // A TrueType file the system lacks is asked for by its family: "arial.ttf" as "arial".
    // Any other name that no font file starts with (a shape file the toolkit asks for as a
    // TrueType font: "txt", "txt.shx") finds no face, so its text keeps the stroke font.
    const FontFace* face = catalog().FindByFileName(fileName);
    const std::string_view family = FamilyOfFontName(fileName);
    // The family is shorter than the file name exactly when a font extension was dropped.
    const bool trueTypeFile = family.size() != fileName.size();
    const std::string faceName = face != nullptr ? face->fullName : trueTypeFile ? std::string(family) : std::string();
    if (faceName.empty() || !CopyName(request.faceName, faceName)) {
      ClearNames(request);
      return false;
    }
  }
  bool matched = EnumerateRequest(request, false) || EnumerateRequest(request, true);
  if (!matched && EqualsNoCase(std::string_view(request.faceName), "Haettenschweiler")) {
    request.style |= kFontRequestBold;
    matched = EnumerateRequest(request, true);
  }
  if (!matched && request.faceName.starts_with('@')) {
    const std::string rest(std::string_view(request.faceName).substr(1));
    CopyName(request.faceName, rest);
    matched = EnumerateRequest(request, true);
  }
  if (!matched) matched = EnumerateSubstitute(request);
  // The steps above may have rewritten the face name, so it is emptied rather than left holding a
  // name that resolved to nothing.
  if (!matched) ClearNames(request);
  return matched;
}

bool GlyphDevice::EnumerateSubstitute(HctGlyphFace& request) {
  // Kept as a copy because the face name is overwritten twice below, by the substitute's family
  // and then by the matched font's full name, while the comparison at the end still needs the
  // family asked for.
  const std::string asked(FamilyOfFontName(std::string_view(request.faceName)));
  const FontFace* substitute = catalog().Substitute(asked);
  if (substitute == nullptr || !CopyName(request.faceName, substitute->families.front())) return false;
  if (!EnumerateRequest(request, false) && !EnumerateRequest(request, true)) return false;
  request.substitute = !EqualsNoCase(asked, substitute->families.front());
  return true;
}

bool GlyphDevice::EnumerateRequest(HctGlyphFace& request, bool relaxed) {
  if (!ok()) return false;
  const uint8_t charset = request.style == -1 ? kCharsetDefault : StyleCharset(request.style);
  // The callback writes the matched full name into the request during the enumeration, so the name
  // being enumerated is held separately.
  const std::string faceName(std::string_view(request.faceName));
  // Both negations belong together: the callback returns false to stop at a match, and an
  // enumeration stopped that way returns false, which becomes true here.
  return !catalog().EnumerateFace(faceName, charset, [&](const EnumeratedFont& font) {
    return !EnumFontFaceProc(font, request, relaxed);
  });
}

bool GlyphDevice::EnumFontFaceProc(const EnumeratedFont& font, HctGlyphFace& request,
                                   bool relaxed) {
  const int32_t style = request.style;
  if (style != -1) {
    // A font offered with the ANSI set is accepted for whatever set was asked; other sets must
    // agree. A style of -1 skips all these tests and takes the first font that can be measured.
    if (font.charset != StyleCharset(style) && font.charset != kCharsetAnsi) return false;
    const bool italic = (style & kFontRequestItalic) != 0;
    const bool bold = (style & kFontRequestBold) != 0;
    // Strict matching works both ways: style bits 0x3000000 need a bold italic face, and a request
    // without them refuses one.
    if (!relaxed && (font.face->italic != italic || (font.face->weight > kFontWeightNormal) != bold)) {
      return false;
    }
  }
  // A font that cannot be opened or measured is passed over; its name is not reported.
  const std::optional<double> scale = CapitalScale(*font.face);
  if (!scale || !CopyName(request.faceName, font.face->fullName)) return false;
  CachedFont node;
  node.name = font.face->fullName;
  node.file = font.face->file;
  node.index = font.face->index;
  // The set recorded is the one requested, even when the font was accepted through its ANSI entry;
  // only a request without a style takes the font's own.
  node.charset = style != -1 ? StyleCharset(style) : font.charset;
  node.scale = *scale;
  cache_.AddCachedFont(std::move(node));
  return true;
}

bool GlyphDevice::ResolveFallbackFace(HctGlyphFace& request, char32_t character) {
  // Copied before the names are emptied, since the family steers the search.
  const std::string family = request.faceName;
  ClearNames(request);
  const std::optional<CachedFont> font = FallbackFont(family, character);
  if (!font || !CopyName(request.faceName, font->name)) return false;
  // Repeated fallback requests for the same font must not add it to the cache again.
  if (cache_.FindCachedFont(font->name, 0) == nullptr) cache_.AddCachedFont(*font);
  request.style = 0;
  return true;
}

std::optional<CachedFont> GlyphDevice::FallbackFont(const std::string& family, char32_t character) {
  // One answer serves a whole block: U+4E2D has the key 0x4E, so the font found for it is also
  // given for the rest of U+4E00 to U+4EFF.
  const auto key = std::make_pair(family, static_cast<uint32_t>(character >> 8));
  if (const auto known = fallbacks_.find(key); known != fallbacks_.end()) return known->second;
  std::optional<CachedFont> found;
  for (const FontFace* face : ok() ? catalog().FontsHolding(family, character) : std::vector<const FontFace*>()) {
    if (!HoldsCharacter(*face, character)) continue;
    const std::optional<double> scale = CapitalScale(*face);
    // A name too long for a request could not be handed back by ResolveFallbackFace, so such a
    // font is passed over.
    if (!scale || face->fullName.size() > kHctFontNameLimit) continue;
    found = CachedFont{face->fullName, face->file, face->index, kCharsetAnsi, *scale};
    break;
  }
  // A search without result is remembered as well, which spares going through the fonts again for
  // the same block.
  fallbacks_.emplace(key, found);
  return found;
}

bool GlyphDevice::HoldsCharacter(const FontFace& fontFace, char32_t character) {
  FT_Face face = faces_.Face(library_, fontFace.file, fontFace.index);
  return face != nullptr && FT_Get_Char_Index(face, character) != 0;
}

std::optional<double> GlyphDevice::CapitalScale(const FontFace& fontFace) {
  FT_Face face = faces_.Face(library_, fontFace.file, fontFace.index);
  if (face == nullptr) return std::nullopt;
  std::optional<double> scale;
  // A font without an "A" gives glyph 0 here, so its missing-character glyph is measured instead.
  const std::optional<FT_Pos> top = GlyphTop(face, FT_Get_Char_Index(face, 'A'));
  if (top && *top > 0) {
    // An "A" 1,250 font units high gives 1000 / 1250 = 0.8. The test for a positive top also keeps
    // the division from zero.
    scale = kCapitalHeight / static_cast<double>(*top);
  } else if (face->ascender > 0) {
    scale = kCapitalHeight / face->ascender;
  }
  return scale;
}

const FontCatalog& GlyphDevice::catalog() {
  if (!catalog_) catalog_ = loadCatalog_ ? loadCatalog_() : FontCatalog();
  return *catalog_;
}

FT_Face GlyphDevice::SelectFont(const CachedFont& font) { return faces_.Face(library_, font.file, font.index); }

int32_t GlyphDevice::GetGlyphOutlineShape(uint32_t code, double originX, double originY,
                                          const HctGlyphFace& request, GlyphShape& shape) {
  return GetGlyphOutlineShape(code, originX, originY, request.faceName, request.style, shape);
}

int32_t GlyphDevice::GetGlyphOutlineShape(uint32_t code, double originX, double originY,
                                          std::string_view faceName, int32_t style,
                                          GlyphShape& shape) {
  // Cleared before anything can fail, so the early return hands back no contours of an earlier
  // glyph. The result is 0 either way; callers have to look at the shape.
  shape = GlyphShape{};
  GlyphOutlineCache::GlyphNumber number = 0;
  const CachedGlyph* glyph = RequestedGlyph(code, faceName, style, &number);
  if (glyph == nullptr || !PlaceGlyphOutline(glyph->outline, originX, originY, shape)) return 0;
  shape.advance = glyph->advance;
  return 0;
}

bool GlyphDevice::PlaceGlyph(uint32_t code, double originX, double originY, std::string_view faceName,
                             int32_t style, HctGlyphOutline& outline) {
  GlyphOutlineCache::GlyphNumber number = 0;
  const CachedGlyph* glyph = RequestedGlyph(code, faceName, style, &number);
  if (glyph == nullptr) return false;
  // Negative zero equals 0 in a comparison but can leave a coordinate at -0 where +0 would not, so
  // it takes the route of the placed rings.
  const GlyphRings& rings = IsPositiveZero(originX) && IsPositiveZero(originY)
                                ? glyph->atOrigin
                                : placed_.Rings(number, glyph->outline, originX, originY);
  // The outline's lists keep their room, so that it serves the next glyph.
  outline.points.assign(rings.points.begin(), rings.points.end());
  outline.ringCounts.assign(rings.ringCounts.begin(), rings.ringCounts.end());
  outline.box = rings.box;
  outline.boxed = rings.boxed;
  outline.advance = glyph->advance;
  return true;
}

bool GlyphDevice::GlyphMetrics(uint32_t code, std::string_view faceName, int32_t style, HctGlyphMetrics& metrics) {
  GlyphOutlineCache::GlyphNumber number = 0;
  const CachedGlyph* glyph = RequestedGlyph(code, faceName, style, &number);
  if (glyph == nullptr) return false;
  metrics.advance = glyph->advance;
  metrics.hull = glyph->hull;  // the cache's own, not copied
  return true;
}

const CachedGlyph* GlyphDevice::RequestedGlyph(uint32_t code, std::string_view faceName, int32_t style,
                                               GlyphOutlineCache::GlyphNumber* number) {
  // Slots are shared by codes 256 apart: 0x41 and 0x141 both use slot 65 and displace each other,
  // hence the full comparison below.
  RecentRequest& recent = recent_[code % recent_.size()];
  // The order of the tests matters: the font pointer may be followed only after the change counter
  // shows the font cache untouched, and the character pointer only after the clear counter agrees.
  if (recent.character != nullptr && recent.code == code && recent.style == style &&
      recent.fontChanges == cache_.changes() && recent.characterClears == characterClears_ &&
      recent.font->name == faceName) {
    *number = recent.character->number;
    // The glyph cache may have dropped the glyph since; the request then goes the full way below.
    if (const CachedGlyph* glyph = glyphs_.FindAt(recent.character->place)) return glyph;
  }
  const CachedFont* font = cache_.FindCachedFont(faceName, style);
  CharacterGlyph* character = nullptr;
  const CachedGlyph* glyph = font != nullptr ? FontGlyph(*font, code, style, &character) : nullptr;
  if (glyph == nullptr) return nullptr;
  *number = character->number;
  // The counters are read after FontGlyph, which may itself have cleared the entries; values taken
  // earlier would make this new slot stale at once.
  recent = {font, style, code, cache_.changes(), characterClears_, character};
  return glyph;
}

const CachedGlyph* GlyphDevice::FontGlyph(const CachedFont& font, uint32_t code, int32_t style,
                                          CharacterGlyph** character) {
  // The style is part of the key because the same code can mean another character in another
  // character set.
  const CharacterKey key{font.id, style, code};
  const auto known = characters_.find(key);
  if (known != characters_.end()) {
    *character = &known->second;
    if (const CachedGlyph* cached = glyphs_.FindAt(known->second.place)) return cached;
    // The remembered place no longer held, so the glyph is sought by its number and the entry's
    // place is renewed for the next request.
    if (const CachedGlyph* cached = glyphs_.Find(known->second.number, &known->second.place)) return cached;
  }
  CharacterGlyph found;
  // A known character was just sought by number in vain, so the cache is asked again only for a
  // new one.
  const CachedGlyph* glyph = ReadFontGlyph(font, code, style, known == characters_.end(), &found);
  if (glyph == nullptr) return nullptr;
  // Clearing destroys the entries that recent requests point to; raising the counter with it makes
  // those slots fail their test. Growth alone is harmless, as an unordered_map does not move its
  // elements when it rehashes.
  if (characters_.size() >= kMostCharacters) {
    characters_.clear();
    ++characterClears_;
  }
  *character = &characters_.insert_or_assign(key, found).first->second;
  return glyph;
}

const CachedGlyph* GlyphDevice::ReadFontGlyph(const CachedFont& requested, uint32_t code, int32_t style,
                                              bool askCache, CharacterGlyph* found) {
  const CachedFont* font = &requested;
  FT_Face face = SelectFont(*font);
  if (face == nullptr) return nullptr;
  const char32_t unicode = decoder_.ToUnicode(code, style);
  FT_UInt index = GlyphIndex(face, unicode, code);
  // A character the font lacks comes from an installed font that has it, when there is one.
  std::optional<CachedFont> fallback;
  // ASCII characters never go to a fallback font; one that is lacking is drawn as the requested
  // font's glyph 0.
  if (index == 0 && unicode > 0x7F && (fallback = FallbackFont(font->name, unicode)).has_value()) {
    font = &*fallback;
    face = SelectFont(*font);
    if (face == nullptr) return nullptr;
    index = FT_Get_Char_Index(face, unicode);
  }
  // The number depends on file, face index, scale and glyph, not on code or style, so different
  // requests that end at the same glyph share one cached outline. A fallback glyph is numbered
  // under the font that supplies it.
  found->number = glyphs_.NumberOf(GlyphFaceKey{font->file, font->index, font->scale}, index);
  if (const CachedGlyph* cached = askCache ? glyphs_.Find(found->number, &found->place) : nullptr) return cached;
  return ReadGlyph(*font, face, index, found);
}

const CachedGlyph* GlyphDevice::ReadGlyph(const CachedFont& font, FT_Face face, uint32_t index,
                                          CharacterGlyph* found) {
  // The loaded glyph lives in the face's single slot, which the next load overwrites, so outline
  // and advance are both taken from it before another glyph is loaded.
  if (FT_Load_Glyph(face, index, kLoadFlags) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return nullptr;
  }
  CachedGlyph glyph;
  if (!ReadGlyphOutline(face->glyph->outline, font.scale, glyph.outline)) return nullptr;
  // With a scale of 0.8, an advance of 1,366 font units is 1,092.8 and becomes 1,093.
  glyph.advance = std::round(static_cast<double>(face->glyph->metrics.horiAdvance) * font.scale);
  // A glyph whose outline cannot be placed is drawn as nothing, without an advance.
  if (PlaceGlyphRings(glyph.outline, 0, 0, glyph.atOrigin))
    hctGlyphHull(glyph.atOrigin.points, glyph.atOrigin.ringCounts, glyph.hull);
  else
    glyph.advance = 0;
  glyph.atOrigin.points.shrink_to_fit();
  glyph.atOrigin.ringCounts.shrink_to_fit();
  glyph.hull.shrink_to_fit();
  // The local glyph is moved into the cache and the pointer returned is to the cache's own.
  return &glyphs_.Add(found->number, std::move(glyph), &found->place);
}

// --- The process-wide device ---------------------------------------------------------------

namespace {

// The system's fonts, kept between runs in the user's cache folder ($XDG_CACHE_HOME when it
// is an absolute path, else $HOME/.cache); made afresh each run where there is none.
FontCatalog SystemCatalog() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path folder;
  // An unset, empty or relative path fails this test and leads on to HOME, which is held to the
  // same rule.
  if (cache != nullptr && cache[0] == '/') {
    folder = cache;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::filesystem::path(home) / ".cache";
  } else {
    return FontCatalog::FromFontconfig();
  }
  return FontCatalog::Kept(folder / "mireval" / "font-catalog");
}

}  // namespace

bool InitGlyphDevice() {
  if (Device() != nullptr) return true;
  // The catalog loader is only handed over here; the system's fonts are not read until catalog()
  // is first called.
  auto device = std::make_unique<GlyphDevice>(std::function<FontCatalog()>(SystemCatalog),
                                              HctSession::SystemCodePage());
  // A device without FreeType is dropped instead of installed, so a later call tries again.
  if (!device->ok()) return false;
  Device() = std::move(device);
  return true;
}

GlyphDevice* CurrentGlyphDevice() { return Device().get(); }

void SetGlyphDevice(std::unique_ptr<GlyphDevice> device) { Device() = std::move(device); }

// Glyph pointers and hulls obtained from the device end with it.
void ReleaseGlyphDevice() { Device().reset(); }

bool FindTrueTypeFont(HctGlyphFace& request) {
  if (GlyphDevice* device = CurrentGlyphDevice()) return device->ResolveTrueTypeFace(request);
  // Emptied names keep a caller from taking the requested name for a resolved one.
  ClearNames(request);
  return false;
}

bool FindFallbackFont(HctGlyphFace& request, char32_t character) {
  if (GlyphDevice* device = CurrentGlyphDevice()) return device->ResolveFallbackFace(request, character);
  ClearNames(request);
  return false;
}

int32_t GetGlyphOutlineShape(uint32_t code, double originX, double originY,
                             const HctGlyphFace* request, GlyphShape* shape) {
  // The shape is tested by itself first because it has to be emptied even when the device or the
  // request is missing.
  if (shape == nullptr) return 0;
  *shape = GlyphShape{};
  GlyphDevice* device = CurrentGlyphDevice();
  if (device == nullptr || request == nullptr) return 0;
  return device->GetGlyphOutlineShape(code, originX, originY, *request, *shape);
}
