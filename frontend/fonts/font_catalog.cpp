#include "frontend/fonts/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>

#include "common/bytes/byte_text.h"
#include "frontend/fonts/font_charsets.h"
#include "frontend/platform/ascii_case.h"

namespace {

// --- Reading fontconfig's list -------------------------------------------------------------

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)>;
using FontSetPtr = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

std::vector<std::string> Strings(FcPattern* pattern, const char* object) {
  std::vector<std::string> values;
  FcChar8* value = nullptr;
  for (int n = 0; FcPatternGetString(pattern, object, n, &value) == FcResultMatch; ++n) {
    values.emplace_back(AsText(value));
  }
  return values;
}

// A numeric value, whether stored as an integer, a double or a range (its lower end).
double Number(FcPattern* pattern, const char* object, double fallback) {
  FcValue value;
  if (FcPatternGet(pattern, object, 0, &value) != FcResultMatch) return fallback;
  switch (value.type) {
    case FcTypeInteger:
      return value.u.i;
    case FcTypeDouble:
      return value.u.d;
    case FcTypeRange: {
      double begin = fallback, end = fallback;
      FcRangeGetDouble(value.u.r, &begin, &end);
      return begin;
    }
    default:
      return fallback;
  }
}

uint32_t Coverage(FcPattern* pattern) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &chars) != FcResultMatch) return 0;
  uint32_t mask = 0;
  const auto charsets = FontCharsets();
  for (size_t i = 0; i < charsets.size(); ++i) {
    if (charsets[i].sample != 0 && FcCharSetHasChar(chars, charsets[i].sample)) mask |= 1u << i;
  }
  return mask;
}

bool IsTrueTypeOrOpenType(FcPattern* pattern) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const std::string_view text = AsText(format);
  return text == "TrueType" || text == "CFF";
}

std::optional<FontFace> ReadFace(FcPattern* pattern) {
  FcChar8* file = nullptr;
  if (!IsTrueTypeOrOpenType(pattern) ||
      FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) {
    return std::nullopt;
  }
  FontFace face;
  face.file = AsText(file);
  face.families = Strings(pattern, FC_FAMILY);
  if (face.families.empty()) return std::nullopt;
  const std::vector<std::string> fullNames = Strings(pattern, FC_FULLNAME);
  if (!fullNames.empty()) {
    face.fullName = fullNames.front();
  } else {
    const std::vector<std::string> styles = Strings(pattern, FC_STYLE);
    face.fullName = face.families.front();
    if (!styles.empty()) face.fullName += " " + styles.front();
  }
  face.index = static_cast<int32_t>(Number(pattern, FC_INDEX, 0));
  face.italic = Number(pattern, FC_SLANT, FC_SLANT_ROMAN) > FC_SLANT_ROMAN;
  face.weight = static_cast<int32_t>(
      FcWeightToOpenTypeDouble(Number(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR)));
  face.condensed = Number(pattern, FC_WIDTH, FC_WIDTH_NORMAL) < FC_WIDTH_NORMAL;
  face.coverage = Coverage(pattern);
  return face;
}

// --- Enumeration order ---------------------------------------------------------------------

bool AnswersTo(const FontFace& face, std::string_view name) {
  if (EqualsNoCase(face.fullName, name)) return true;
  return std::any_of(face.families.begin(), face.families.end(),
                     [&](const std::string& family) { return EqualsNoCase(family, name); });
}

bool EnumerationOrder(const FontFace* a, const FontFace* b) {
  const auto key = [](const FontFace* f) {
    return std::tuple(f->condensed, std::abs(f->weight - kFontWeightNormal), f->italic, f->weight);
  };
  if (key(a) != key(b)) return key(a) < key(b);
  if (a->file != b->file) return a->file < b->file;
  return a->index < b->index;
}

// The character set a font is reported for under the default set: the first set it covers.
uint8_t FirstCoveredCharset(const FontFace& face) {
  const auto charsets = FontCharsets();
  for (size_t i = 0; i < charsets.size(); ++i) {
    if ((face.coverage & (1u << i)) != 0) return charsets[i].code;
  }
  return kCharsetAnsi;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define MIREVAL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIREVAL_LEAK_CHECKS 1
#endif
#endif
#ifdef MIREVAL_LEAK_CHECKS
// fontconfig loses a few bytes while it parses its configuration files (seen with 2.14);
// they are not ours to free, so sanitizer builds do not report them. (The unwinder stops
// inside the library, so only its name identifies these allocations; every object of ours
// that fontconfig allocates is released through a unique_ptr above.) The drawing kit's host
// services, which read fontconfig's font folders, say the same: a program holding both keeps
// either one.
extern "C" [[gnu::weak]] const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

FontCatalog FontCatalog::FromFontconfig() {
  if (FcInit() == FcFalse) return {};
  PatternPtr pattern(FcPatternBuild(nullptr, FC_OUTLINE, FcTypeBool, FcTrue, nullptr),
                     FcPatternDestroy);
  ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_FILE, FC_INDEX,
                                        FC_SLANT, FC_WEIGHT, FC_WIDTH, FC_CHARSET,
                                        FC_FONTFORMAT, nullptr),
                       FcObjectSetDestroy);
  if (!pattern || !objects) return {};
  FontSetPtr list(FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!list) return {};
  std::vector<FontFace> faces;
  for (int i = 0; i < list->nfont; ++i) {
    if (std::optional<FontFace> face = ReadFace(list->fonts[i])) faces.push_back(std::move(*face));
  }
  return FontCatalog(std::move(faces));
}

bool FontCatalog::EnumerateFace(std::string_view faceName, uint8_t charset,
                                const std::function<bool(const EnumeratedFont&)>& proc) const {
  std::vector<const FontFace*> fonts;
  for (const FontFace& face : faces_) {
    if (AnswersTo(face, faceName)) fonts.push_back(&face);
  }
  std::sort(fonts.begin(), fonts.end(), EnumerationOrder);
  const FontCharset* known = FindFontCharset(charset);
  const uint32_t bit = CharsetCoverageBit(charset);
  for (const FontFace* face : fonts) {
    EnumeratedFont font{face, charset};
    if (charset == kCharsetDefault) {
      font.charset = FirstCoveredCharset(*face);
    } else if (known != nullptr && bit != 0 && (face->coverage & bit) == 0) {
      continue;
    }
    if (!proc(font)) return false;
  }
  return true;
}

const FontFace* FontCatalog::FindByFileName(std::string_view fileName) const {
  const std::string_view wanted = BaseFileName(fileName);
  if (wanted.empty()) return nullptr;
  const FontFace* best = nullptr;
  std::string_view bestName;
  for (const FontFace& face : faces_) {
    const std::string_view name = BaseFileName(face.file);
    if (name.size() < wanted.size() || !EqualsNoCase(name.substr(0, wanted.size()), wanted)) continue;
    if (best == nullptr || LessNoCase(name, bestName) ||
        (!LessNoCase(bestName, name) && face.index < best->index)) {
      best = &face;
      bestName = name;
    }
  }
  return best;
}

std::vector<const FontFace*> FontCatalog::RankedFaces(std::string_view family,
                                                      std::optional<char32_t> character) const {
  std::vector<const FontFace*> fonts;
  if (FcInit() == FcFalse) return fonts;
  PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
  std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> wanted(FcCharSetCreate(), FcCharSetDestroy);
  if (!pattern || !wanted) return fonts;
  const std::string familyName(family);
  if (!familyName.empty()) {
    FcPatternAddString(pattern.get(), FC_FAMILY, AsBytes(familyName.c_str()));
  }
  if (character) {
    FcCharSetAddChar(wanted.get(), *character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  }
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FontSetPtr sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
  if (!sorted) return fonts;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* chars = nullptr;
    FcChar8* file = nullptr;
    if (character && (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
                      !FcCharSetHasChar(chars, *character))) {
      continue;
    }
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    const int index = static_cast<int>(Number(font, FC_INDEX, 0));
    const std::string_view path(AsText(file));
    for (const FontFace& face : faces_) {
      if (face.file == path && face.index == index &&
          std::find(fonts.begin(), fonts.end(), &face) == fonts.end()) {
        fonts.push_back(&face);
      }
    }
  }
  return fonts;
}

std::vector<const FontFace*> FontCatalog::FontsHolding(std::string_view family,
                                                       char32_t character) const {
  return RankedFaces(family, character);
}

const FontFace* FontCatalog::Substitute(std::string_view family) const {
  if (family.empty()) return nullptr;
  const std::vector<const FontFace*> ranked = RankedFaces(family, std::nullopt);
  return ranked.empty() ? nullptr : ranked.front();
}

std::string_view BaseFileName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
