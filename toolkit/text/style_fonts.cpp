/*
 * Turns a text style into the fonts its text is drawn with. The resolver gets the main font
 * through the style's face name and style word, read from its extended data and handed to the font
 * search with the file name; the big font is searched by file name alone. Nothing is kept between
 * calls, so each one reads the extended data again.
 */
#include "toolkit/text/style_fonts.h"

#include <cstring>

#include "toolkit/core/stream.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/text/font_search.h"

void hctStyleTrueTypeFace(const HctTextStyleRecord& style, char* faceName, size_t size, int32_t* styleWord) {
  // Both outputs get their "none" values first, so every early return leaves them valid.
  if (faceName != nullptr && size > 0) faceName[0] = '\0';
  if (styleWord != nullptr) *styleWord = -1;
  if (style.xdata == nullptr) return;
  HctStream* stream = hctStreamOpenRead(style.xdata);
  if (stream == nullptr) return;
  bool haveFace = false, haveWord = false;
  HctXdataItem item{};
  // Ends once both groups are found, so damage after them is never reached.
  while ((!haveFace || !haveWord) && hctReadXdataItem(stream, &item) == 1) {
    if (item.code == kHctStyleFaceNameGroup && !haveFace) {
      // Marked found even when the caller wants no name, so the loop can still end early.
      haveFace = true;
      if (faceName == nullptr || size == 0) continue;
      item.value.text[kHctXdataValueCapacity - 1] = '\0';
      std::strncpy(faceName, item.value.text, size - 1);
      faceName[size - 1] = '\0';
    } else if (item.code == kHctStyleWordGroup && !haveWord) {
      haveWord = true;
      if (styleWord != nullptr) *styleWord = item.value.int32;
    }
  }
  hctStreamFree(stream);
}

int32_t hctIsType1FontName(const char* name) {
  if (name == nullptr) return 0;
  return std::strstr(name, ".PFB") != nullptr || std::strstr(name, ".pfb") != nullptr ? 1 : 0;
}

HctFont* hctFindStyleFont(HctDrawing* drawing, const HctTextStyleRecord& style, uint8_t kinds, HctFont* fallback) {
  char face[kHctFontNameSize];
  int32_t styleWord = -1;
  hctStyleTrueTypeFace(style, face, sizeof face, &styleWord);
  // An empty face goes to the search as null.
  return hctFindFontFileInternal(drawing, style.fontFile, kinds, fallback, face[0] != '\0' ? face : nullptr,
                                 styleWord);
}

int32_t hctResolveStyleFonts(HctDrawing* drawing, const HctTextStyleRecord& style, HctStyleFonts* out) {
  if (out == nullptr) return 0;
  *out = HctStyleFonts{};
  const bool namesBigFont = style.bigFontFile[0] != '\0';
  const uint8_t kinds = namesBigFont ? kHctFontKindsShape : kHctFontKindsShapeOrTrueType;
  out->font = hctFindStyleFont(drawing, style, kinds, hctBuiltinSimplexFont());
  if (out->font == nullptr) out->font = hctBuiltinSimplexFont();
  if (out->font == nullptr) return 0;
  out->type1 = hctIsType1FontName(style.fontFile) != 0;
  if (namesBigFont) {
    out->bigFont = hctFindFontFileInternal(drawing, style.bigFontFile, kHctFontKindsBig, nullptr, nullptr, -1);
    // Without a division the ratio stays 0 from the reset above; bigHeight 12 over above 8 gives
    // 1.5.
    if (out->bigFont != nullptr && out->font->above != 0)
      out->bigFontRatio = static_cast<double>(out->bigFont->bigHeight) / out->font->above;
  }
  return 1;
}
