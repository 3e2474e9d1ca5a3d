// Reading the graphics stream an entity of an undecoded class keeps: the header, the
// records one at a time, and the small value readers the mesh and shell bodies use.
// Values are little-endian: long 32-bit, real 64-bit, point three reals, short 16-bit.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/object_records.h"

struct HctStream;

// Record types of the stream.
enum HctProxyRecordType : int32_t {
  kHctProxyExtents = 1,
  kHctProxyCircle = 2,
  kHctProxyCircle3p = 3,
  kHctProxyArc = 4,
  kHctProxyArc3p = 5,
  kHctProxyPolyline = 6,
  kHctProxyPolygon = 7,
  kHctProxyMesh = 8,
  kHctProxyShell = 9,
  kHctProxyText = 10,
  kHctProxyTextStyled = 11,
  kHctProxyXLine = 12,
  kHctProxyRay = 13,
  kHctProxyColour = 14,
  kHctProxyLayer = 16,
  kHctProxyLinetype = 18,
  kHctProxyMarker = 19,
  kHctProxyFill = 20,
  kHctProxyTrueColour = 22,
  kHctProxyLineweight = 23,
  kHctProxyLinetypeScale = 24,
  kHctProxyThickness = 25,
  kHctProxyPlotStyle = 26,
  kHctProxyClip = 27,
  kHctProxyClipEnd = 28,
  kHctProxyPushMatrix = 29,
  kHctProxyPushNormal = 30,
  kHctProxyPopMatrix = 31,
  kHctProxyPolylineNormal = 32,
  kHctProxyUnicodeText = 36,        // kHctProxyText with its texts in UTF-16
  kHctProxyUnicodeTextStyled = 38,  // kHctProxyTextStyled with its texts in UTF-16
};

// Linetype indexes the linetype record stores for BYLAYER (-1) and BYBLOCK (-2).
inline constexpr int32_t kHctProxyLinetypeByLayer = 32767;
inline constexpr int32_t kHctProxyLinetypeByBlock = 32766;

// Capacities of the record's texts (NUL included).
inline constexpr int32_t kHctProxyTextCapacity = 1024;
inline constexpr int32_t kHctProxyFontCapacity = 512;

// One record: its type, where it ends, and the values its type reads (the others keep
// what an earlier record left). Types 6, 7, 32 (points), 8 (mesh body) and 9 (shell body)
// leave the cursor on what follows their count, for the caller to read.
struct HctProxyPrimitive {
  int32_t type;
  int32_t end;  // stream position of the record's end
  double extents[6];
  HctPoint3d points[3];  // types 3, 5 (three), 12, 13 (two)
  HctPoint3d center;
  double radius;
  HctPoint3d normal;       // circles, arcs, texts, type 30
  HctPoint3d startVector;  // type 4
  double sweep;
  int32_t arcType;
  int32_t count;    // types 6, 7, 32: vertices; 8: rows; 9: vertices
  int32_t columns;  // type 8
  HctPoint3d position;   // texts
  HctPoint3d direction;  // texts
  double height, widthFactor, obliqueAngle, tracking;
  uint8_t raw;
  uint8_t switches[5];
  int32_t length;  // types 11 and 38: the length value
  char text[kHctProxyTextCapacity];
  uint8_t textCut;  // text types: 1 when the text was longer than text holds and is kept cut
  char font[kHctProxyFontCapacity];      // types 11 and 38: the font file as the record names it
  char typeface[kHctProxyFontCapacity];  // type 38: its TrueType typeface, empty when it has none
  char bigFont[kHctProxyFontCapacity];
  int32_t value;  // types 14, 16, 18, 19, 20, 22 (a colour word, hctColourOfWord), 23
  double real;    // types 24, 25
  int32_t plotStyle[2];
  HctMatrix matrix;  // type 29, in the toolkit's row-vector form (the stream's transposed)
  // Type 27: the boundary's points (2D) in a new blob owned by the caller.
  HctSpatialFilterData filter;
};

// Bytes of the header a stream starts with.
inline constexpr int32_t kHctProxyStreamHeaderSize = 8;

// Skips the 8-byte stream header. 1; 0 at a short stream; error 162 and 0 without a stream.
int hctReadProxyHeader(HctStream* stream);

// Reads the next record into *out. 1; 0 at the end of the stream, when a record's size is
// below 8 or runs past the stream, when a read fails (every record made before stays the
// caller's), and (error 162) without a stream. Type 0, the types from 33 to 37 other than 36,
// and types above 38 are returned with the cursor at their end and no values read.
int hctNextProxyPrimitive(HctStream* stream, HctProxyPrimitive* out);

// Whether a stream in which hctNextProxyPrimitive found no record at position at (where that
// read began) ends there soundly: at its end, or at trailing bytes too few for a record's header
// that are all zero (padding). A record too short for its header, whose size runs past the
// stream or whose values run past its size, or trailing bytes of another value, are damage.
// Leaves the cursor at the stream's end.
bool hctProxyStreamEndsSound(HctStream* stream, int32_t at);

// Bytes of the record left after the cursor (0 when the cursor is past its end).
int32_t hctProxyBytesLeft(const HctStream* stream, const HctProxyPrimitive& record);

// Moves the cursor to the record's end. 1/0.
int hctSkipProxyRecord(HctStream* stream, const HctProxyPrimitive& record);

// One point. 1; 0 when it cannot be read; error 162 without a stream.
int hctReadProxyPoint(HctStream* stream, HctPoint3d* out);

// A padded text: bytes up to a NUL, the NUL included, padded to a multiple of 4; at most
// capacity - 1 bytes are kept (always NUL-terminated; *cut, when given, tells whether bytes
// past them were dropped), no more than limit bytes are read. 1; 0 when the stream or the
// limit ends before the text's NUL and padding.
int hctReadProxyText(HctStream* stream, char* text, int32_t capacity, int32_t limit, bool* cut = nullptr);

// A padded UTF-16 text (little-endian units up to a zero unit, padded to a multiple of 4
// bytes), as later releases write their texts: characters below 128 are kept as bytes, any
// other as a "\U+XXXX" escape (a surrogate, which the drawing's texts cannot hold, as "?");
// the text ends before the first character that does not fit in capacity - 1 bytes (*cut, when
// given, tells whether one did not). 1; 0 as hctReadProxyText.
int hctReadProxyWideText(HctStream* stream, char* text, int32_t capacity, int32_t limit, bool* cut = nullptr);

// The value readers of the bodies; each 0 at the first failed read.
// count shorts, then one padding short when count is odd.
int hctReadProxyShorts(HctStream* stream, int16_t* out, int32_t count);
int hctReadProxyLongs(HctStream* stream, int32_t* out, int32_t count);
int hctSkipProxyLongs(HctStream* stream, int32_t count);
int hctSkipProxyPoints(HctStream* stream, int32_t count);
