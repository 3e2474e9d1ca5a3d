// What the text library keeps for one drawing beside its font list: made on first use,
// freed with the drawing's fonts (hctFreeDrawingFonts) or, without that hook, by
// hctFreeDrawing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/text/font_search.h"

struct HctFont;

struct HctTextState {
  // The last names that could not be had.
  HctMissingFontRing missingFonts{};
  // Every name the missing-font report was told of, whole: each is told once per drawing.
  std::set<std::string> toldMissingFonts;
  // The fallback fonts found per font family and character group (null: none found).
  std::map<std::pair<std::string, int32_t>, HctFont*> fallbackLookUps;
  // The names of the shape files of the drawing's styles: each name's first shape (styles in
  // table order, then each file's order), read once (hctFindShapeOfEntity).
  std::map<std::string, std::pair<HctHandle, int16_t>> shapeNames;
  bool shapeNamesRead = false;
  HctHandle unreadShapeFile{};  // the style of the first of them that could not be read
  HctHandle readShapeFile{};    // the style of the first of them that was read
  // The font files of the styles whose shape file could not be read, in table order: where a
  // name no read file holds may lie; searched (and so told missing) by the first draw of a
  // shape of such a name (hctSearchUnreadShapeFonts).
  std::vector<std::string> unreadShapeFonts;
  bool shapeNameUnfound = false;
  bool unreadShapeFontsSearched = false;
};

// The drawing's text state, made on first use (and hctFreeDrawingFonts then hooked to free
// it with the drawing); null for a null drawing or on memory shortage.
HctTextState* hctTextStateOf(HctDrawing* drawing);

// Frees the drawing's text state.
void hctFreeTextState(HctDrawing* drawing);
