// Plot-style tables: the colour-dependent (.ctb) and named (.stb) style files a layout
// plots with. A file is a short binary header and a zlib-compressed text of properties,
// an optional colour-index table, the styles and 27 custom line weights.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctDrawing;

// Length of every text field of the tables, NUL included (at most 511 characters kept).
inline constexpr int kHctPlotStyleTextSize = 512;
// Colour indexes 1 to 255 that a colour map covers.
inline constexpr int kHctPlotStyleColorCount = 255;
// Entries of the custom line-weight table.
inline constexpr int kHctCustomLineWeightCount = 27;
// The file's colour value for "use the object's colour", stored as -1.
inline constexpr int32_t kHctPlotStyleObjectColor = 16777215;

// One style of a table; styles are linked in file order.
struct HctPlotStyle {
  char name[kHctPlotStyleTextSize];
  char localizedName[kHctPlotStyleTextSize];
  char description[kHctPlotStyleTextSize];
  int32_t color;  // the file's value; 16777215 is kept as -1
  int16_t colorPolicy;
  int16_t physicalPenNumber;
  int16_t virtualPenNumber;
  int16_t screen;
  double linePatternSize;
  int16_t linetype;
  uint8_t adaptiveLinetype;  // 1 when "TRUE"
  int16_t lineWeight;
  int16_t fillStyle;
  int16_t endStyle;
  int16_t joinStyle;
  HctHandle plotStyleNameHandle;  // the drawing's plot-style name object of this name
  HctPlotStyle* next;
};

// One loaded table; owned by whoever loaded it, freed with hctFreePlotStyleTable.
struct HctPlotStyleTable {
  uint8_t aciTableAvailable;  // 1 when "aci_table_available" is "TRUE"
  uint8_t applyFactor;        // 1 when "apply_factor" is "TRUE"
  char description[kHctPlotStyleTextSize];
  double scaleFactor;
  int32_t customLineWeightDisplayUnits;
  int16_t styleCount;
  HctPlotStyle* firstStyle;
  // Entry i is the style of colour index i + 1 (null where none); built only when
  // colorMapBuilt is 1.
  uint8_t colorMapBuilt;
  HctPlotStyle* colorMap[kHctPlotStyleColorCount];
  // Values of the custom line-weight table, 0 where the file gives none.
  double customLineWeights[kHctCustomLineWeightCount];
};

// Reads the table file at path. 1 with *table set to a new table; 0 with *table null and
// the last error: 3 the file cannot be opened; 4 a size field is 0; 30 the compressed
// text is shorter than its size (the file ends early); 2 the text does not inflate
// completely into its declared size; 136 memory shortage.
int16_t hctReadPlotStyleTable(const char* path, HctPlotStyleTable** table);

// Reads a table from the bytes of a whole table file (same results as the file reader,
// 30 also for bytes too short to hold the header).
int16_t hctParsePlotStyleTable(const uint8_t* bytes, uint64_t size, HctPlotStyleTable** table);

// Frees the styles and the table; a null table is allowed. Returns 1.
int hctFreePlotStyleTable(HctPlotStyleTable* table);

// Ties each style to the drawing's plot-style name object of the same name: in the first
// dictionary that lists "ACAD_PLOTSTYLENAME", that entry must name a dictionary with
// default; each of its entries records its handle in the first style whose localized name
// equals the entry's name. Styles without a matching entry keep theirs. Returns 1 (also
// for a null drawing or table, which change nothing).
int hctLoadPlotStyleNames(HctDrawing* drawing, HctPlotStyleTable* table);

// The first style whose name (localized name) equals name exactly: 1 with *style set;
// 0 with last error 2 when none matches or an argument is null.
int hctFindPlotStyleByName(const char* name, const HctPlotStyleTable* table,
                           HctPlotStyle** style);
int hctFindPlotStyleByLocalizedName(const char* name, const HctPlotStyleTable* table,
                                    HctPlotStyle** style);

// The style recorded for a plot-style name handle. The null handle: 1 with *style
// unchanged. Otherwise the first style, in table order, whose recorded handle equals it:
// 1; none: 0 with last error 2.
int hctFindPlotStyleByHandle(const HctHandle& handle, const HctPlotStyleTable* table,
                             HctPlotStyle** style);
