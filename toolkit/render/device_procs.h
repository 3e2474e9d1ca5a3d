// The device procedure table: every output primitive, colour and line-weight change,
// progress report, external-reference event, raster image and OLE object of the renderer
// goes through one of these 36 slots, which the host fills. Every procedure receives the
// drawing's user value as its last argument. Device coordinates are signed 32-bit integers.
#pragma once

#include <cstdint>

struct HctBlob;
struct HctEntityHeader;
struct HctFontRequest;
struct HctLinetypeRecord;
struct HctDrawing;
struct HctPlotStyle;
struct HctSolidRequest;
struct HctOleFrame;
struct HctImageFrame;

// One integer device point.
struct HctDevicePoint {
  int32_t x;
  int32_t y;
};

// First and last point index of one closed ring handed to the polygon procedure.
struct HctIndexPair {
  uint16_t first;
  uint16_t last;
};

// What the oleFrame procedure receives for one OLE frame in one viewport record: the
// picture, the frame's placement rectangle (two opposite corners, device units) and the
// visible part of the frame as one ring (pointCount points, owned by the renderer and
// valid during the call).
struct HctOleFrame {
  HctBlob* picture;
  int32_t byteCount;
  int32_t x0, y0, x1, y1;
  int32_t pointCount;
  HctDevicePoint* points;
};

// What the imageFrame procedure receives for one image in one viewport record: the
// picture's four corners on the device, the visible window of the picture (list 1) and its
// clip boundary on the device (list 2; both lists owned by the renderer and valid during
// the call), the image's display properties and its clip-boundary vertices in pixels (pairs
// of doubles; none in a frame replayed from the display-list cache).
struct HctImageFrame {
  HctDevicePoint corners[4];
  int32_t count1;
  int32_t count2;
  HctDevicePoint* points1;
  HctDevicePoint* points2;
  int32_t value;
  const double* boundary;
  int32_t boundaryCount;
};

// Where the glyphOutline procedure places a glyph: the pen, in the glyph's units, is its
// origin.
struct HctTextFrame {
  double penX;
  double penY;
};

// What the glyphOutline procedure is asked for (bits of its wants argument).
inline constexpr int32_t kHctGlyphWantOutline = 1;  // the outline placed at the frame's pen
inline constexpr int32_t kHctGlyphWantHull = 2;     // the hull of the outline, without the pen

// The record the glyphOutline procedure fills for one TrueType character. The outline is
// a set of rings (ringCount rings of ringCounts[i] points, stored one after another in
// points; each ring closes back to its first point), placed at the frame's pen. The hull
// is the convex hull of the points of every ring of three points or more, counterclockwise,
// in the glyph's units without the pen: the box of the hull under any affine map is the box
// of the outline under it. The arrays belong to the procedure's owner and stay valid until
// its next call; what was not asked for may be left empty.
struct HctGlyphShape {
  double advance;             // advance width in the glyph's own units
  int32_t kind;               // kHctGlyph* bits
  const double* points;       // pointCount points as x, y pairs
  int32_t pointCount;
  const int32_t* ringCounts;  // ringCount counts
  int32_t ringCount;
  const double* hull;         // hullCount points as x, y pairs
  int32_t hullCount;
  // The box of the pointCount points, {x0, y0, x1, y1}, where the procedure knows it: every
  // point finite, each corner the first of equal values (as hctPairsRingBox finds it). Null
  // where it is not given.
  const double* box = nullptr;
};

// HctGlyphShape::kind bits.
inline constexpr int32_t kHctGlyphStroke = 1;  // draw the rings as lines
inline constexpr int32_t kHctGlyphFill = 2;    // fill them

using HctMoveToProc = void (*)(int32_t x, int32_t y, void* userValue);
using HctLineToProc = void (*)(int32_t x, int32_t y, void* userValue);
using HctPolygonProc = void (*)(HctIndexPair ring, const HctDevicePoint* points,
                                void* userValue);
using HctPolyPolygonProc = void (*)(const HctDevicePoint* points, const int32_t* ringCounts,
                                    int32_t ringCount, void* userValue);
using HctTriangleStripProc = void (*)(const HctDevicePoint* points, int32_t count,
                                      void* userValue);
// Returns a colour the renderer ignores. colour is a palette index (0 to 255), or
// kHctPaperColour.
using HctColorProc = int16_t (*)(int16_t colour, void* userValue);

// The colour the color procedure is handed for fills in the paper's colour (wipeouts): the
// page's background, hiding what was drawn under them, never made to stand out from it.
inline constexpr int16_t kHctPaperColour = 1000;
using HctViewProgressProc = void (*)(int16_t percent, void* userValue);
using HctTickProc = void (*)(void* userValue);
using HctXrefFailedProc = void (*)(const char* path, void* userValue);
// Resolves a file name into path (at least 256 bytes); name may be changed in place.
using HctFindFileProc = void (*)(char* name, char* path, void* userValue);
// record: 12 bytes, the referencing drawing then the INSERT's 8-byte handle.
using HctXrefInsertProc = void (*)(const char* path, const void* record, void* userValue);
using HctXrefDrawingProc = void (*)(HctDrawing* subDrawing, void* userValue);
using HctEntityFilterProc = void (*)(HctEntityHeader* header, void* data, void* userValue);
using HctEntityDrawProc = void (*)(HctEntityHeader* header, void* data, int16_t colour,
                                   HctLinetypeRecord* linetype, HctPlotStyle* plotStyle,
                                   void* userValue);
// hostData: the image entity's host-data field, filled by the procedure.
using HctImageLoadProc = void (*)(const char* path, void** hostData, void* userValue);
// A tagged byte strip of raster data with positions in device units.
using HctImageStripProc = void (*)(const uint8_t* strip, uint16_t length, void* userValue);
using HctOleFrameProc = void (*)(HctOleFrame* frame, void* userValue);
using HctImageFrameProc = void (*)(HctImageFrame* frame, void* userValue);
using HctImageOpenProc = void (*)(const char* path, void** drawingHostField, void* userValue);
using HctOleConvertProc = void (*)(const void* oleData, void* picture, void* userValue);
// 0 on success, non-zero on failure.
using HctGlyphOutlineProc = int32_t (*)(uint32_t code, HctTextFrame* frame,
                                        HctFontRequest* font, int32_t wants,
                                        HctGlyphShape* shape, void* userValue);
using HctLineweightProc = void (*)(int32_t width, void* userValue);

// What the glyphFill procedure receives for one TrueType glyph drawn in one viewport record:
// the character, the font it was asked of, and the map from the glyph's units (its outline
// placed at the origin) onto the device: x' = a x + c y + e, y' = b x + d y + f, with
// matrix = {a, b, c, d, e, f}.
struct HctGlyphInstance {
  uint32_t code;
  const HctFontRequest* font;
  double matrix[6];
  // Null when the glyph's rings lay wholly inside the record's clip. Else the clip cut them:
  // a flag a ring, 1 where the ring winds the other way to the part of the outline it is (the
  // outline's winding, by which a glyph is filled under the non-zero rule, is that of the
  // rings with those reversed).
  const uint8_t* reversedRings = nullptr;
};
// The glyph's rings on the device, as the polyPolygon procedure takes them: where no clip cut
// them (glyph->reversedRings null), the outline's points mapped and truncated; else what the
// record's clip left of them.
using HctGlyphFillProc = void (*)(const HctGlyphInstance* glyph, const HctDevicePoint* points,
                                  const int32_t* ringCounts, int32_t ringCount, void* userValue);
using HctSolidProc = int32_t (*)(HctSolidRequest* request, int32_t* workWord);

// The 36 slots in their numbered order. Slots 21 to 29 keep the host's own procedures for
// the slots the display-list cache replaces while it records.
struct HctDeviceProcs {
  HctMoveToProc moveTo;                  // 0
  HctLineToProc lineTo;                  // 1
  HctPolygonProc polygon;                // 2 (the renderer's pass-through once set)
  HctPolyPolygonProc polyPolygon;        // 3 (the renderer's pass-through once set)
  HctTriangleStripProc triangleStrip;    // 4
  HctColorProc color;                    // 5
  HctViewProgressProc viewProgress;      // 6
  HctTickProc tick;                      // 7
  HctXrefFailedProc xrefFailed;          // 8
  HctFindFileProc findRTextFile;         // 9
  HctFindFileProc findXrefFile;          // 10
  HctXrefInsertProc xrefInsert;          // 11
  HctXrefDrawingProc xrefBegin;          // 12
  HctXrefDrawingProc xrefEnd;            // 13
  HctEntityFilterProc entityFilter;      // 14
  HctEntityDrawProc entityDraw;          // 15
  HctImageLoadProc imageLoad;            // 16
  HctImageStripProc imageStrip;          // 17
  HctOleFrameProc oleFrame;              // 18
  HctImageFrameProc imageFrame;          // 19
  HctImageOpenProc imageOpen;            // 20
  HctMoveToProc hostMoveTo;              // 21
  HctLineToProc hostLineTo;              // 22
  HctPolygonProc hostPolygon;            // 23
  HctPolyPolygonProc hostPolyPolygon;    // 24
  HctColorProc hostColor;                // 25
  HctImageStripProc hostImageStrip;      // 26
  HctOleFrameProc hostOleFrame;          // 27
  HctImageFrameProc hostImageFrame;      // 28
  HctLineweightProc hostLineweight;      // 29
  HctOleConvertProc oleConvert;          // 30
  HctGlyphOutlineProc glyphOutline;      // 31
  HctFindFileProc findPlotStyleFile;     // 32
  HctLineweightProc lineweight;          // 33
  HctSolidProc drawSolid;                // 34
  HctGlyphFillProc glyphFill;            // 35 (empty: glyphs go to polyPolygon)
};

// Number of slots.
inline constexpr int kHctDeviceSlotCount = 36;

// The default colour procedure: returns its argument.
int16_t hctDefaultColorProc(int16_t colour, void* userValue);

// Setters. Each stores one procedure; null empties the slot. moveTo, lineTo, color,
// lineweight, imageStrip, oleFrame and imageFrame are stored in the active slot and its kept
// copy; polygon and polyPolygon only in the kept copy, the active slot getting the
// renderer's pass-through (emptied with the copy). Without a renderer they do nothing.
void hctSetMoveToProc(HctMoveToProc proc);
void hctSetLineToProc(HctLineToProc proc);
void hctSetPolygonProc(HctPolygonProc proc);
void hctSetPolyPolygonProc(HctPolyPolygonProc proc);
void hctSetTriangleStripProc(HctTriangleStripProc proc);
void hctSetColorProc(HctColorProc proc);
void hctSetViewProgressProc(HctViewProgressProc proc);
void hctSetTickProc(HctTickProc proc);
void hctSetXrefFailProc(HctXrefFailedProc proc);
void hctSetRTextFileProc(HctFindFileProc proc);
void hctSetXrefSearchProc(HctFindFileProc proc);
void hctSetXrefInsertProc(HctXrefInsertProc proc);
void hctSetXrefBeginProc(HctXrefDrawingProc proc);
void hctSetXrefEndProc(HctXrefDrawingProc proc);
void hctSetEntityFilterProc(HctEntityFilterProc proc);
void hctSetEntityDrawProc(HctEntityDrawProc proc);
void hctSetImageLoadProc(HctImageLoadProc proc);
void hctSetImageStripProc(HctImageStripProc proc);
void hctSetOleFrameProc(HctOleFrameProc proc);
void hctSetImageFrameProc(HctImageFrameProc proc);
void hctSetImageOpenProc(HctImageOpenProc proc);
void hctSetOleConvertProc(HctOleConvertProc proc);
void hctSetGlyphOutlineProc(HctGlyphOutlineProc proc);
void hctSetPlotStyleFileProc(HctFindFileProc proc);
void hctSetLineweightProc(HctLineweightProc proc);
void hctSetSolidProc(HctSolidProc proc);
void hctSetGlyphFillProc(HctGlyphFillProc proc);
