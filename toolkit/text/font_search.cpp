#include "toolkit/text/font_search.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <new>
#include <string>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/names.h"
#include "toolkit/core/runtime.h"
#include "toolkit/text/detail/font_file_reader.h"
#include "toolkit/text/detail/text_state.h"
#include "toolkit/text/glyph_fallback.h"

namespace {

// A drawing that got a font or a missing name from this library is freed through it: the
// context's drawingFontsFree hook frees the fonts and forgets the missing names.
void hookDrawingFontsFree() {
  if (HctContext* context = hctContext()) context->readerHooks.drawingFontsFree = hctFreeDrawingFonts;
}

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

bool isTrueTypeName(const char* name) {
  for (const char* marker : {"|b", ".ttc", ".TTC", ".ttf", ".TTF"})
    if (contains(name, marker)) return true;
  return false;
}

// The decimal number at text (0 when none).
uint32_t decimalAt(const char* text) {
  uint32_t value = 0;
  std::from_chars(text, text + std::strlen(text), value);
  return value;
}

// Copies text into a buffer of size bytes; false when it does not fit.
bool copyName(char* buffer, size_t size, const char* text) {
  const size_t length = std::strlen(text);
  if (length >= size) return false;
  std::memcpy(buffer, text, length + 1);
  return true;
}

bool isGdtName(const char* name) { return hctStrCmpNoCase(name, "gdt.shx") == 0 || hctStrCmpNoCase(name, "gdt") == 0; }
bool isAmGdtName(const char* name) {
  return hctStrCmpNoCase(name, "amgdt.shx") == 0 || hctStrCmpNoCase(name, "amgdt") == 0;
}

// The file name part of a path (behind the last "/" or "\\").
const char* baseName(const char* path) {
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at)
    if (*at == '/' || *at == '\\') name = at + 1;
  return name;
}

bool hasShxExtension(const char* path) { return contains(path, ".shx") || contains(path, ".SHX"); }

HctFont* findLoaded(const HctDrawing* drawing, const char* text, int32_t style, bool byPath) {
  if (drawing == nullptr) return nullptr;
  for (HctFont* font = drawing->fonts; font != nullptr; font = font->next) {
    const char* key = byPath ? font->path : font->requestedName;
    if (std::strcmp(key, text) == 0 && font->trueTypeRequest.style == style) return font;
  }
  return nullptr;
}

HctFont* cachedOfKind(HctFont* font, uint8_t kinds) {
  return font != nullptr && (font->fontKind & kinds) != 0 ? font : nullptr;
}

// What one search works on.
struct FontSearch {
  HctDrawing* drawing;
  const char* name;
  const char* alternateName;
  uint8_t kinds;
  HctFont* fallback;
  bool trueType;
  HctFontStyleTags tags;
  const char* nameKey;  // what the font is cached by: the work name, else the alternate name
  bool remembered;      // answered by the names remembered as missing
  char work[kHctFontNameSize];
  char path[kHctFontPathSize];
  HctFontRequest request;
};

// Whether the drawing asks for a TrueType font: a face name, or a TrueType file name.
bool namesTrueType(const FontSearch& search) {
  return (search.alternateName != nullptr && search.alternateName[0] != '\0') || isTrueTypeName(search.name);
}

// Whether the missing name is yet to be told for the drawing, for texts or for shapes (a search
// for shapes' fonts under way, HctContext::shapeFontSearches); it counts as told from now on.
// Names alike but for their folder and the case of their letters are one. True on memory
// shortage (a repeat is better than a font never told of).
bool firstTellingOf(HctDrawing* drawing, const std::string& name, bool forShapes) {
  HctTextState* state = hctTextStateOf(drawing);
  if (state == nullptr) return true;
  try {
    std::string key = baseName(name.c_str());
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (forShapes) key += '\n';  // no name holds a line end
    return state->toldMissingFonts.insert(key).second;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

// The name the drawing asked for: the font file, else the face.
const char* askedName(const FontSearch& search) {
  return search.name[0] != '\0' ? search.name : search.alternateName;
}

// Tells the context's missing-font report of the name the search asked for (a TrueType name
// without its style tags), the first time the drawing misses it for texts and the first time
// for shapes.
void tellMissing(FontSearch& search) {
  const char* asked = askedName(search);
  const HctContext* context = hctContext();
  if (context == nullptr || context->missingFontReport == nullptr || asked == nullptr) return;
  const bool trueType = namesTrueType(search);
  std::string name = asked;
  if (trueType) name.resize(std::min(name.size(), name.find('|')));
  if (!name.empty() && firstTellingOf(search.drawing, name, context->shapeFontSearches > 0))
    context->missingFontReport(name.c_str(), trueType);
}

// Remembers the name as missing and tells of it.
HctFont* missing(FontSearch& search) {
  hctRememberMissingFont(search.drawing, askedName(search));
  tellMissing(search);
  return search.fallback;
}

void* userValueOf(const HctDrawing* drawing) { return drawing != nullptr ? drawing->userValue : nullptr; }

// The path of the font file, asked of the host (its TrueType request or font-file procedure).
void resolvePath(FontSearch& search) {
  std::memset(search.path, 0, sizeof search.path);
  if (search.trueType) {
    hctRequestTrueTypeFont(search.drawing, search.work, search.alternateName, search.tags.style, search.tags.honoured,
                           search.path, &search.request);
    return;
  }
  HctContext* context = hctContext();
  if (context == nullptr || context->hostProcs.findFontFile == nullptr) {
    std::memcpy(search.path, search.work, sizeof search.path);
    return;
  }
  char scratch[kHctFontNameSize];
  std::memcpy(scratch, search.work, sizeof scratch);  // the host may change its argument
  context->hostProcs.findFontFile(scratch, search.path, userValueOf(search.drawing));
  search.path[sizeof search.path - 1] = '\0';
  if (hctSysAccess(search.path, 0) != 0 && (search.kinds & kHctFontTrueType) != 0 && !contains(search.work, ".PFB")) {
    search.trueType = true;
    std::memset(search.path, 0, sizeof search.path);
    hctRequestTrueTypeFont(search.drawing, search.name, search.alternateName, search.tags.style, false, search.path,
                           &search.request);
  }
}

HctFont* newFontRecord() {
  auto* font = static_cast<HctFont*>(hctSysMalloc(sizeof(HctFont)));
  if (font == nullptr) {
    hctSetLastError(kHctErrDefaultFonts);
    hctReportFatal(2);
    return nullptr;
  }
  std::memset(font, 0, sizeof *font);
  return font;
}

void appendFont(HctDrawing* drawing, HctFont* font) {
  hookDrawingFontsFree();
  HctFont** link = &drawing->fonts;
  while (*link != nullptr) link = &(*link)->next;
  *link = font;
}

// A shape request's font file opened, recognised and read. Null when the font cannot be had;
// *result is then what the search returns instead.
HctFont* loadShapeFont(FontSearch& search, const char* openPath, HctFont** result) {
  HctFile* file = hctSysFopen(openPath);
  if (file == nullptr) {
    *result = missing(search);
    return nullptr;
  }
  HctFontLoadResult loaded = HctFontLoadResult::Loaded;
  HctFont* font = hctReadFontFile(file, search.kinds, &loaded);
  hctSysFclose(file);
  switch (loaded) {
    case HctFontLoadResult::Loaded:
      return font;
    case HctFontLoadResult::NotFont:
      *result = missing(search);
      break;
    case HctFontLoadResult::NoRecordMemory:
      *result = search.fallback;
      break;
    case HctFontLoadResult::NoMemory:
      *result = hctBuiltinSimplexFont();
      break;
    case HctFontLoadResult::NoBigFontMemory:
      *result = nullptr;
      break;
  }
  return nullptr;
}

// A TrueType font record for a resolved request.
HctFont* newTrueTypeFont(const HctFontRequest& request) {
  HctFont* font = newFontRecord();
  if (font == nullptr) return nullptr;
  std::memcpy(&font->trueTypeRequest, &request, sizeof request);
  font->fontKind = kHctFontTrueType;
  font->above = 1000;
  return font;
}

HctFont* loadTrueTypeFont(FontSearch& search, HctFont** result) {
  HctFont* font = newTrueTypeFont(search.request);
  if (font == nullptr) *result = search.fallback;
  return font;
}

}  // namespace

HctFontStyleTags hctParseFontStyleTags(const char* name, int32_t styleWord) {
  HctFontStyleTags tags{contains(name, "|") ? 0 : styleWord, false};
  auto tagValue = [&](const char* tag) -> const char* {
    const char* at = std::strstr(name, tag);
    if (at == nullptr || at[2] == '\0') return nullptr;
    tags.honoured = true;
    return at + 2;
  };
  uint32_t style = static_cast<uint32_t>(tags.style);
  if (const char* value = tagValue("|b"); value != nullptr && *value != '0') style |= kHctFontStyleBold;
  if (const char* value = tagValue("|i"); value != nullptr && *value != '0') style |= kHctFontStyleItalic;
  if (const char* value = tagValue("|c")) style += decimalAt(value) << 8;
  if (const char* value = tagValue("|p")) style += decimalAt(value);
  tags.style = static_cast<int32_t>(style);
  return tags;
}

bool hctAddShxExtension(char* name, size_t size, int32_t codePage) {
  const size_t length = std::strlen(name);
  if (length < 5 || name[length - 4] != '.') {
    if (length + 5 > size) return false;
    std::memcpy(name + length, ".shx", 5);
  }
  hctStrUpperMbcs(name, codePage);
  return true;
}

HctTextState* hctTextStateOf(HctDrawing* drawing) {
  if (drawing == nullptr) return nullptr;
  if (drawing->textState == nullptr) {
    drawing->textState = new (std::nothrow) HctTextState;
    drawing->freeTextState = hctFreeTextState;
    hookDrawingFontsFree();
  }
  return drawing->textState;
}

void hctFreeTextState(HctDrawing* drawing) {
  delete drawing->textState;
  drawing->textState = nullptr;
}

HctMissingFontRing* hctMissingFontRing(HctDrawing* drawing) {
  HctTextState* state = hctTextStateOf(drawing);
  return state != nullptr ? &state->missingFonts : nullptr;
}

int32_t hctIsMissingFont(const HctDrawing* drawing, const char* name) {
  if (drawing == nullptr || name == nullptr || drawing->textState == nullptr) return 0;
  const HctMissingFontRing& ring = drawing->textState->missingFonts;
  for (uint16_t i = 0; i < ring.count && i < kHctMissingFontSlots; ++i)
    if (std::strcmp(ring.names[i], name) == 0) return 1;
  return 0;
}

void hctRememberMissingFont(HctDrawing* drawing, const char* name) {
  HctMissingFontRing* ring = hctMissingFontRing(drawing);
  if (ring == nullptr || name == nullptr) return;
  if (ring->nextSlot >= kHctMissingFontSlots) ring->nextSlot = 0;
  if (!copyName(ring->names[ring->nextSlot], kHctFontNameSize, name)) return;
  ring->nextSlot = static_cast<uint16_t>((ring->nextSlot + 1) % kHctMissingFontSlots);
  if (ring->count < kHctMissingFontSlots) ++ring->count;
}

HctFont* hctFindLoadedFontByName(const HctDrawing* drawing, const char* text, int32_t style) {
  return findLoaded(drawing, text, style, false);
}

HctFont* hctFindLoadedFontByPath(const HctDrawing* drawing, const char* text, int32_t style) {
  return findLoaded(drawing, text, style, true);
}

void hctRequestTrueTypeFont(HctDrawing* drawing, const char* name, const char* alternateName, int32_t style,
                            bool tagsHonoured, char* path, HctFontRequest* request) {
  path[0] = '\0';
  std::memset(request, 0, sizeof *request);
  HctContext* context = hctContext();
  if (context == nullptr || context->hostProcs.trueTypeFont == nullptr || context->trueTypeTextRoutine == nullptr)
    return;
  request->style = style;
  if (tagsHonoured) {
    copyName(request->faceName, sizeof request->faceName, name);
  } else {
    copyName(request->fileName, sizeof request->fileName, name);
    if (alternateName != nullptr) copyName(request->faceName, sizeof request->faceName, alternateName);
  }
  context->hostProcs.trueTypeFont(request, userValueOf(drawing));
  request->fileName[sizeof request->fileName - 1] = '\0';
  request->faceName[sizeof request->faceName - 1] = '\0';
  const char* resolved = request->fileName[0] != '\0' ? request->fileName : request->faceName;
  if (!copyName(path, kHctFontPathSize, resolved)) path[0] = '\0';
}

namespace {

// Where a search stands after the steps that ask the host nothing: answered (the fallback, a
// built-in or a cached font), the name to be remembered as missing (the answer is then the
// fallback), or the host to be asked.
enum class SearchStart { kAnswered, kMissing, kAskHost };

// Sets the search of name up (work, trueType, tags, nameKey) and takes the steps that ask the
// host nothing and change nothing: an empty name, no drawing, a name too long, in the missing
// ring or naming the built-in GDT font, a font of the drawing cached by the name.
SearchStart startSearch(FontSearch& search, int32_t styleWord, HctFont** answer) {
  *answer = search.fallback;
  const char* name = search.name;
  const char* alternateName = search.alternateName;
  if ((name[0] == '\0' && alternateName == nullptr) || search.drawing == nullptr) return SearchStart::kAnswered;
  if (!copyName(search.work, sizeof search.work, name)) return SearchStart::kMissing;
  search.trueType = namesTrueType(search);
  search.tags = search.trueType ? hctParseFontStyleTags(name, styleWord) : HctFontStyleTags{styleWord, false};
  if (search.tags.honoured) *std::strchr(search.work, '|') = '\0';

  if (hctIsMissingFont(search.drawing, name) == 1 ||
      (alternateName != nullptr && alternateName[0] != '\0' && hctIsMissingFont(search.drawing, alternateName) == 1)) {
    search.remembered = true;
    return SearchStart::kAnswered;
  }
  if (!search.trueType && !hctAddShxExtension(search.work, sizeof search.work, hctCurrentCodePage()))
    return SearchStart::kMissing;
  if (isGdtName(search.work)) {
    *answer = hctBuiltinGdtFont();
    return SearchStart::kAnswered;
  }
  // A style that names no file is known by its face: styles of different faces stay apart.
  search.nameKey = search.work[0] != '\0' || alternateName == nullptr ? search.work : alternateName;
  if (HctFont* cached = cachedOfKind(hctFindLoadedFontByName(search.drawing, search.nameKey, search.tags.style),
                                     search.kinds)) {
    *answer = cached;
    return SearchStart::kAnswered;
  }
  return SearchStart::kAskHost;
}

FontSearch newSearch(HctDrawing* drawing, const char* name, uint8_t kinds, HctFont* fallback,
                     const char* alternateName) {
  FontSearch search{};
  search.drawing = drawing;
  search.name = name != nullptr ? name : "";
  search.alternateName = alternateName;
  search.kinds = kinds;
  search.fallback = fallback;
  return search;
}

}  // namespace

bool hctFindFontFileQuietly(HctDrawing* drawing, const char* name, uint8_t kinds, HctFont* fallback,
                            const char* alternateName, int32_t styleWord, HctFont** found) {
  FontSearch search = newSearch(drawing, name, kinds, fallback, alternateName);
  return startSearch(search, styleWord, found) == SearchStart::kAnswered;
}

HctFont* hctFindFontFileInternal(HctDrawing* drawing, const char* name, uint8_t kinds, HctFont* fallback,
                                 const char* alternateName, int32_t styleWord) {
  FontSearch search = newSearch(drawing, name, kinds, fallback, alternateName);
  HctFont* answer = nullptr;
  switch (startSearch(search, styleWord, &answer)) {
    case SearchStart::kAnswered:
      // A name missed before is told again where it is not yet told for this use.
      if (search.remembered) tellMissing(search);
      return answer;
    case SearchStart::kMissing: return missing(search);
    case SearchStart::kAskHost: break;
  }
  const int32_t codePage = hctCurrentCodePage();
  const int32_t style = search.tags.style;
  resolvePath(search);
  if (search.path[0] == '\0') {
    if (isAmGdtName(search.work)) return hctBuiltinGdtFont();
    return missing(search);
  }
  // A face the host stands another in for is told of as missing; its texts are drawn in the
  // other face.
  if (search.trueType && search.request.substitute != 0) tellMissing(search);
  if (!search.trueType && contains(search.path, ".") && !hasShxExtension(search.path)) return missing(search);
  // The upper-cased path is the cache key; the file is opened by the path as resolved,
  // since file names here are case-sensitive.
  char key[kHctFontPathSize];
  std::memcpy(key, search.path, sizeof key);
  hctStrUpperMbcs(key, codePage);
  if (HctFont* cached = cachedOfKind(hctFindLoadedFontByPath(drawing, key, style), kinds)) return cached;

  HctFont* result = nullptr;
  HctFont* font = search.trueType ? loadTrueTypeFont(search, &result) : loadShapeFont(search, search.path, &result);
  if (font == nullptr) return result;
  std::memcpy(font->path, key, sizeof font->path);
  copyName(font->requestedName, sizeof font->requestedName, search.nameKey);
  appendFont(drawing, font);
  if (hctStrCmpNoCase(baseName(font->path), "SIMPLEX6.SHX") == 0) font->fontKind |= kHctFontSimplex6;
  return font;
}

HctFont* hctAddTrueTypeFont(HctDrawing* drawing, const HctFontRequest& request) {
  if (drawing == nullptr || strnlen(request.faceName, sizeof request.faceName) >= kHctFontPathSize) return nullptr;
  HctFont* font = newTrueTypeFont(request);
  if (font == nullptr) return nullptr;
  copyName(font->path, sizeof font->path, request.faceName);
  copyName(font->requestedName, sizeof font->requestedName, request.faceName);
  appendFont(drawing, font);
  return font;
}

void hctWatchDrawingFonts() { hookDrawingFontsFree(); }

void hctFreeDrawingFonts(HctDrawing* drawing) {
  if (drawing == nullptr) return;
  while (HctFont* font = drawing->fonts) {
    drawing->fonts = font->next;
    hctFreeFont(font);
  }
  hctFreeTextState(drawing);
}
