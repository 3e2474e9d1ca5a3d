#include "toolkit/core/font.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"

namespace {

// What distinguishes the two built-in fonts.
struct BuiltinFontSpec {
  const char* path;
  uint8_t kind;
  uint16_t glyphCount;
  uint16_t dataSize;
};

constexpr BuiltinFontSpec kSimplex{"SIMPLEX.SHX", kHctFontShx11, kHctSimplexGlyphCount,
                                   kHctSimplexDataSize};
constexpr BuiltinFontSpec kGdt{"GDT.SHX", kHctFontBuiltinGdt | kHctFontShx11, kHctGdtGlyphCount,
                               kHctGdtDataSize};

void freeFont(HctFont* font) {
  if (font == nullptr) return;
  hctSysFree(font->pages);
  hctSysFree(font);
}

// A built-in font over the init data's directory and shape block; null on shortage.
HctFont* makeBuiltinFont(const BuiltinFontSpec& builtin, HctShapeIndexEntry* index, uint8_t* data) {
  auto* font = static_cast<HctFont*>(hctSysMalloc(sizeof(HctFont)));
  if (font == nullptr) return nullptr;
  std::memset(font, 0, sizeof *font);
  font->pages = static_cast<HctFontPage*>(hctSysMalloc(sizeof(HctFontPage)));
  if (font->pages == nullptr) {
    freeFont(font);
    return nullptr;
  }
  std::strcpy(font->path, builtin.path);
  font->trueTypeRequest.style = -1;
  font->fontKind = builtin.kind;
  font->above = kHctBuiltinFontAbove;
  font->below = kHctBuiltinFontBelow;
  font->indexCount = builtin.glyphCount;
  font->shapeIndex = index;
  font->pageCount = 1;
  font->pages[0] = HctFontPage{0, builtin.dataSize, data};
  return font;
}

}  // namespace

int16_t hctLoadDefaultFont() {
  HctContext* context = hctContext();
  if (context == nullptr) return 0;
  const HctInitData& data = context->initData;
  hctFreeDefaultFonts();
  if (data.simplexData != nullptr && data.gdtData != nullptr) {
    context->simplexFont = makeBuiltinFont(kSimplex, data.simplexIndex, data.simplexData);
    context->gdtFont = makeBuiltinFont(kGdt, data.gdtIndex, data.gdtData);
    if (context->simplexFont != nullptr && context->gdtFont != nullptr) return 1;
    hctReportFatal(2);
  }
  hctFreeDefaultFonts();
  hctSetLastError(kHctErrDefaultFonts);
  return 0;
}

void hctFreeDefaultFonts() {
  HctContext* context = hctContext();
  if (context == nullptr) return;
  freeFont(context->simplexFont);
  freeFont(context->gdtFont);
  context->simplexFont = nullptr;
  context->gdtFont = nullptr;
}

HctFont* hctBuiltinSimplexFont() {
  HctContext* context = hctContext();
  return context != nullptr ? context->simplexFont : nullptr;
}

HctFont* hctBuiltinGdtFont() {
  HctContext* context = hctContext();
  return context != nullptr ? context->gdtFont : nullptr;
}
