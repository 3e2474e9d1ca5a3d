/*
 * Reduces a character to a group and pairs it with the family name taken from the font file; the
 * pair is the key into a map in the drawing's text state. Only a key not yet in the map leads to
 * the host, whose answer becomes a TrueType font record of the drawing. The first character met in
 * a group therefore decides the font for the whole group.
 */
#include "toolkit/text/glyph_fallback.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/text/detail/text_state.h"
#include "toolkit/text/font_search.h"

namespace {

// A script's range of characters and the group it is looked for in.
struct ScriptRange {
  uint16_t first, last;
  int32_t group;
};

constexpr ScriptRange kScripts[] = {
    {0x0000, 0x024F, 0},   {0x0370, 0x03FF, 161}, {0x1F00, 0x1FFF, 161}, {0x0400, 0x052F, 204},
    {0x0590, 0x05FF, 177}, {0x0600, 0x06FF, 178}, {0x0E00, 0x0E7F, 222}, {0x1E00, 0x1EFF, 0},
    {0x3040, 0x30FF, 128}, {0x1100, 0x11FF, 129}, {0xAC00, 0xD7AF, 129}, {0x2E80, 0x303F, 134},
    {0x3400, 0x4DBF, 134}, {0x4E00, 0x9FFF, 134}, {0xF900, 0xFAFF, 134}, {0xFF00, 0xFFEF, 134},
};

// The base name of a font file without folders and extension.
std::string familyOf(const char* fontFile) {
  if (fontFile == nullptr) return {};
  const char* name = fontFile;
  for (const char* at = fontFile; *at != '\0'; ++at)
    if (*at == '/' || *at == '\\') name = at + 1;
  std::string family(name);
  const size_t dot = family.rfind('.');
  // A leading dot is kept, so ".shx" stays whole, while "fonts/a.b.shx" gives "a.b".
  if (dot != std::string::npos && dot > 0) family.resize(dot);
  return family;
}

// Asks the host; the drawing's new TrueType font for the face it names, or null.
HctFont* lookFor(HctDrawing* drawing, const std::string& family, uint32_t unicode) {
  HctContext* context = hctContext();
  if (context == nullptr || context->hostProcs.fallbackFont == nullptr || context->trueTypeTextRoutine == nullptr)
    return nullptr;
  HctFontRequest request{};
  if (family.size() >= sizeof request.faceName) return nullptr;
  std::memcpy(request.faceName, family.c_str(), family.size() + 1);
  context->hostProcs.fallbackFont(&request, unicode, drawing->userValue);
  // The host may have filled the whole array; the terminator keeps later reads of the name inside
  // it.
  request.faceName[sizeof request.faceName - 1] = '\0';
  if (request.found == 0 || request.faceName[0] == '\0') return nullptr;
  request.fileName[0] = '\0';
  request.style = 0;
  return hctAddTrueTypeFont(drawing, request);
}

}  // namespace

int32_t hctFallbackGroup(uint32_t unicode) {
  for (const ScriptRange& range : kScripts)
    if (range.first <= unicode && unicode <= range.last) return range.group;
  // The 0x100 keeps block groups clear of the table's values, which end at 222: U+2603 gives 0x126
  // and U+1F600 gives 0x2F6.
  return 0x100 + static_cast<int32_t>(unicode >> 8);
}

uint32_t hctTextCodeUnicode(uint32_t code, bool isByte, int32_t codePage) {
  if (!isByte || code < 0x80) return code;
  uint16_t unicode = 0;
  return hctConvertChar(codePage, static_cast<uint16_t>(code), &unicode) == 1 ? unicode : 0;
}

HctFont* hctFallbackGlyphFont(HctDrawing* drawing, const char* fontFile, uint32_t unicode) {
  if (drawing == nullptr || unicode == 0) return nullptr;
  std::string family = familyOf(fontFile);
  const auto key = std::make_pair(family, hctFallbackGroup(unicode));
  HctTextState* state = hctTextStateOf(drawing);  // freed with the drawing's fonts
  if (state == nullptr) return nullptr;
  auto& known = state->fallbackLookUps;
  if (const auto found = known.find(key); found != known.end()) return found->second;
  HctFont* font = lookFor(drawing, family, unicode);
  // A null is kept whatever its cause, a lacking host procedure included, so a procedure installed
  // later is not asked for this key while the text state lives.
  known.emplace(key, font);
  return font;
}
