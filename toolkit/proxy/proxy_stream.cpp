#include "toolkit/proxy/proxy_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/stream.h"

namespace {

constexpr int32_t kRecordHeaderSize = 8;
constexpr int32_t kPointSize = 24;
constexpr int32_t kPoint2dSize = 16;
constexpr int32_t kLastKnownType = kHctProxyUnicodeTextStyled;

bool readLong(HctStream* s, int32_t* v) { return hctStreamReadLong(s, v) == 1; }
bool readReal(HctStream* s, double* v) { return hctStreamReadReal(s, v) == 1; }
bool readPoint(HctStream* s, HctPoint3d* p) { return hctReadProxyPoint(s, p) == 1; }

bool readPoints(HctStream* s, HctPoint3d* points, int count) {
  for (int i = 0; i < count; ++i) {
    if (!readPoint(s, &points[i])) return false;
  }
  return true;
}

bool readFlag(HctStream* s, uint8_t* flag) {
  int32_t v = 0;
  if (!readLong(s, &v)) return false;
  *flag = v != 0 ? 1 : 0;
  return true;
}

bool readFlag16(HctStream* s, int16_t* flag) {
  uint8_t v = 0;
  if (!readFlag(s, &v)) return false;
  *flag = v;
  return true;
}

int32_t remainingIn(const HctStream* s) { return s->remaining; }

// Four groups of four reals; the first three of each become one column of the transform.
bool readTransformColumns(HctStream* s, double* columns) {
  for (int j = 0; j < 4; ++j) {
    double group[4];
    if (hctStreamReadRealArray(s, group, 4) != 1) return false;
    std::memcpy(&columns[3 * j], group, 3 * sizeof(double));
  }
  return true;
}

// The boundary's 2D points copied into a new blob.
bool readBoundary(HctStream* s, int32_t count, HctBlob** out) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* w = blob ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = w != nullptr;
  for (int32_t i = 0; ok && i < count; ++i) {
    double xy[2];
    ok = hctStreamReadRealArray(s, xy, 2) == 1 && hctStreamWritePoint2d(w, xy) == 1;
  }
  if (w && hctStreamClose(w) != 1) ok = false;
  if (!ok) {
    hctBlobFree(blob);
    return false;
  }
  *out = blob;
  return true;
}

// Type 27, straight into the layout of a SPATIAL_FILTER object's data. The point count is
// one 32-bit value, checked against the record's bytes before anything is read.
bool readClip(HctStream* s, HctProxyPrimitive* p) {
  HctSpatialFilterData& f = p->filter;
  f = {};
  int32_t count = 0;
  if (!readPoint(s, &f.extrusion) || !readPoint(s, &f.clipOrigin) || !readLong(s, &count)) return false;
  if (count < 0 || count > hctProxyBytesLeft(s, *p) / kPoint2dSize || count > INT16_MAX) return false;
  f.pointCount = static_cast<int16_t>(count);
  if (!readBoundary(s, count, &f.boundary)) return false;
  int32_t skipped = 0;
  const bool ok = readTransformColumns(s, f.clipTransform) && readTransformColumns(s, f.inverseBlockTransform) &&
                  readFlag16(s, &f.frontClipOn) && readFlag16(s, &f.backClipOn) && readReal(s, &f.frontDistance) &&
                  readReal(s, &f.backDistance) && readLong(s, &skipped);
  if (!ok) {
    hctBlobFree(f.boundary);
    f.boundary = nullptr;
    return false;
  }
  f.displayBoundary = 1;
  return true;
}

// The stream stores the matrix row by row for column vectors (its translation is the last
// value of each of the first three rows); the toolkit's matrices act on row vectors, so it
// is taken transposed.
bool readStreamMatrix(HctStream* s, HctMatrix* m) {
  double values[16];
  if (hctStreamReadRealArray(s, values, 16) != 1) return false;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m->m[r][c] = values[c * 4 + r];
  }
  return true;
}

bool readTextPlacement(HctStream* s, HctProxyPrimitive* p) {
  return readPoint(s, &p->position) && readPoint(s, &p->normal) && readPoint(s, &p->direction);
}

// The UTF-16 units of a padded wide text up to its zero unit (at most keep of them are kept,
// the rest read and dropped, which sets *dropped), with the padding after it; false when the
// stream or the limit ends first.
bool readWideUnits(HctStream* s, int32_t limit, size_t keep, std::u16string* units, bool* dropped) {
  int32_t read = 0;
  for (;;) {
    uint8_t low = 0, high = 0;
    if (read + 2 > limit || hctStreamGetByte(s, &low) != 1 || hctStreamGetByte(s, &high) != 1) return false;
    read += 2;
    const auto unit = static_cast<char16_t>(low | (high << 8));
    if (unit == 0) break;
    if (units->size() < keep) units->push_back(unit);
    else *dropped = true;
  }
  for (uint8_t pad = 0; read % 4 != 0; ++read) {
    if (read >= limit || hctStreamGetByte(s, &pad) != 1) return false;
  }
  return true;
}

// Units as the drawing's texts hold them: below 128 as bytes, any other as a "\U+XXXX"
// escape, a surrogate as "?"; the first that does not fit in capacity - 1 bytes ends the text.
// False when one did not fit.
bool escapeWide(const std::u16string& units, char* text, int32_t capacity) {
  int32_t kept = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    const bool lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
    if (lowSurrogate && i > 0 && units[i - 1] >= 0xD800 && units[i - 1] < 0xDC00) continue;  // one "?" a pair
    char character[8] = {static_cast<char>(unit), '\0'};
    if (unit >= 0xD800 && unit <= 0xDFFF) std::strcpy(character, "?");
    else if (unit >= 128) std::snprintf(character, sizeof character, "\\U+%04X", static_cast<unsigned>(unit));
    const auto length = static_cast<int32_t>(std::strlen(character));
    if (kept + length > capacity - 1) {
      text[kept] = '\0';
      return false;
    }
    std::memcpy(text + kept, character, static_cast<size_t>(length));
    kept += length;
  }
  text[kept] = '\0';
  return true;
}

// A record's text, narrow or wide; *cut is set when it was longer than capacity holds.
bool readString(HctStream* s, const HctProxyPrimitive& p, bool wide, char* text, int32_t capacity,
                bool* cut = nullptr) {
  return (wide ? hctReadProxyWideText : hctReadProxyText)(s, text, capacity, hctProxyBytesLeft(s, p), cut) == 1;
}

bool readText(HctStream* s, HctProxyPrimitive* p, bool wide) {
  bool cut = false;
  const bool read = readTextPlacement(s, p) && readReal(s, &p->height) && readReal(s, &p->widthFactor) &&
                    readReal(s, &p->obliqueAngle) && readString(s, *p, wide, p->text, kHctProxyTextCapacity, &cut);
  p->textCut = cut ? 1 : 0;
  return read;
}

// The styled text and its length value, which cuts it (in bytes, or in units for a wide
// text) when it is not -1 and shorter than the text.
bool readStyledTextValue(HctStream* s, HctProxyPrimitive* p, bool wide) {
  std::u16string units;
  bool dropped = false;  // units or bytes past the field
  if (wide ? !readWideUnits(s, hctProxyBytesLeft(s, *p), kHctProxyTextCapacity, &units, &dropped)
           : !readString(s, *p, false, p->text, kHctProxyTextCapacity, &dropped)) {
    return false;
  }
  if (!readLong(s, &p->length)) return false;
  const bool cut = p->length >= 0 && p->length < kHctProxyTextCapacity;
  // What the length value cuts the text to is all of it that the record means: only what the
  // field lost past that is cut.
  bool fits = true;
  if (wide) {
    if (cut && static_cast<size_t>(p->length) < units.size()) units.resize(static_cast<size_t>(p->length));
    fits = escapeWide(units, p->text, kHctProxyTextCapacity);
  } else if (cut && static_cast<size_t>(p->length) < std::strlen(p->text)) {
    p->text[p->length] = '\0';
  }
  p->textCut = (dropped && !cut) || !fits ? 1 : 0;
  return true;
}

// The fonts of a wide styled text: bold, italic, character set and pitch and family (longs,
// dropped), the typeface name, the font file and the big-font file.
bool readWideFonts(HctStream* s, HctProxyPrimitive* p) {
  int32_t dropped = 0;
  for (int i = 0; i < 4; ++i) {
    if (!readLong(s, &dropped)) return false;
  }
  return readString(s, *p, true, p->typeface, kHctProxyFontCapacity) &&
         readString(s, *p, true, p->font, kHctProxyFontCapacity) &&
         readString(s, *p, true, p->bigFont, kHctProxyFontCapacity);
}

bool readStyledText(HctStream* s, HctProxyPrimitive* p, bool wide) {
  if (!readTextPlacement(s, p) || !readStyledTextValue(s, p, wide) || !readFlag(s, &p->raw) ||
      !readReal(s, &p->height) || !readReal(s, &p->widthFactor) || !readReal(s, &p->obliqueAngle) ||
      !readReal(s, &p->tracking)) {
    return false;
  }
  for (uint8_t& flag : p->switches) {
    if (!readFlag(s, &flag)) return false;
  }
  if (wide) return readWideFonts(s, p);
  p->typeface[0] = '\0';
  return readString(s, *p, false, p->font, kHctProxyFontCapacity) &&
         readString(s, *p, false, p->bigFont, kHctProxyFontCapacity);
}

// The values of a record of a known type; false when one cannot be read.
bool readBody(HctStream* s, HctProxyPrimitive* p) {
  switch (p->type) {
    case kHctProxyExtents: return hctStreamReadRealArray(s, p->extents, 6) == 1;
    case kHctProxyCircle:
      return readPoint(s, &p->center) && readReal(s, &p->radius) && readPoint(s, &p->normal);
    case kHctProxyCircle3p: return readPoints(s, p->points, 3);
    case kHctProxyArc:
      return readPoint(s, &p->center) && readReal(s, &p->radius) && readPoint(s, &p->normal) &&
             readPoint(s, &p->startVector) && readReal(s, &p->sweep) && readLong(s, &p->arcType);
    case kHctProxyArc3p: return readPoints(s, p->points, 3) && readLong(s, &p->arcType);
    case kHctProxyPolyline:
    case kHctProxyPolygon:
    case kHctProxyShell:
    case kHctProxyPolylineNormal: return readLong(s, &p->count);
    case kHctProxyMesh: return readLong(s, &p->count) && readLong(s, &p->columns);
    case kHctProxyText:
    case kHctProxyUnicodeText: return readText(s, p, p->type == kHctProxyUnicodeText);
    case kHctProxyTextStyled:
    case kHctProxyUnicodeTextStyled: return readStyledText(s, p, p->type == kHctProxyUnicodeTextStyled);
    case kHctProxyXLine:
    case kHctProxyRay: return readPoints(s, p->points, 2);
    case kHctProxyColour:
    case kHctProxyTrueColour:
    case kHctProxyLayer:
    case kHctProxyMarker:
    case kHctProxyFill:
    case kHctProxyLineweight: return readLong(s, &p->value);
    case kHctProxyLinetype:
      if (!readLong(s, &p->value)) return false;
      if (p->value == -1) p->value = kHctProxyLinetypeByLayer;
      if (p->value == -2) p->value = kHctProxyLinetypeByBlock;
      return true;
    case kHctProxyLinetypeScale:
    case kHctProxyThickness: return readReal(s, &p->real);
    case kHctProxyPlotStyle: return readLong(s, &p->plotStyle[0]) && readLong(s, &p->plotStyle[1]);
    case kHctProxyClip: return readClip(s, p);
    case kHctProxyPushMatrix: return readStreamMatrix(s, &p->matrix);
    case kHctProxyPushNormal: return readPoint(s, &p->normal);
    default: return true;  // 15, 17, 21, 28, 31, 33 to 35, 37: nothing (or skipped)
  }
}

// Types whose reader leaves the cursor inside the record for the caller.
bool callerReadsRest(int32_t type) {
  return type == kHctProxyPolyline || type == kHctProxyPolygon || type == kHctProxyMesh ||
         type == kHctProxyShell || type == kHctProxyPolylineNormal;
}

}  // namespace

int hctReadProxyHeader(HctStream* stream) {
  if (!stream) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  uint8_t header[kRecordHeaderSize];
  return hctStreamRead(stream, header, sizeof header);
}

bool hctProxyStreamEndsSound(HctStream* stream, int32_t at) {
  if (!stream || hctStreamSeek(stream, at) != 1) return false;
  const int32_t left = remainingIn(stream);
  if (left >= kRecordHeaderSize) return false;
  uint8_t tail[kRecordHeaderSize] = {};
  if (left > 0 && hctStreamRead(stream, tail, static_cast<size_t>(left)) != 1) return false;
  return std::all_of(tail, tail + left, [](uint8_t byte) { return byte == 0; });
}

int32_t hctProxyBytesLeft(const HctStream* stream, const HctProxyPrimitive& record) {
  const int32_t left = record.end - hctStreamTell(stream);
  return left > 0 ? left : 0;
}

int hctSkipProxyRecord(HctStream* stream, const HctProxyPrimitive& record) {
  return hctStreamSeek(stream, record.end);
}

int hctNextProxyPrimitive(HctStream* stream, HctProxyPrimitive* out) {
  if (!stream) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  if (remainingIn(stream) <= 0) return 0;
  const int32_t start = hctStreamTell(stream);
  int32_t size = 0;
  if (!readLong(stream, &size) || !readLong(stream, &out->type)) return 0;
  // A record too short for its own header, or running past the stream, ends the stream.
  if (size < kRecordHeaderSize || size - kRecordHeaderSize > remainingIn(stream)) return 0;
  out->end = start + size;
  if (out->type <= 0 || out->type > kLastKnownType) return hctSkipProxyRecord(stream, *out);
  if (!readBody(stream, out) || hctStreamTell(stream) > out->end) {
    if (out->type == kHctProxyClip) {
      hctBlobFree(out->filter.boundary);
      out->filter.boundary = nullptr;
    }
    return 0;
  }
  if (callerReadsRest(out->type)) return 1;
  return hctSkipProxyRecord(stream, *out);
}

int hctReadProxyPoint(HctStream* stream, HctPoint3d* out) {
  if (!stream) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  double xyz[3];
  if (hctStreamReadPoint3d(stream, xyz) != 1) return 0;
  *out = {xyz[0], xyz[1], xyz[2]};
  return 1;
}

int hctReadProxyText(HctStream* stream, char* text, int32_t capacity, int32_t limit, bool* cut) {
  int32_t kept = 0, read = 0;
  bool dropped = false;
  text[0] = '\0';
  for (;;) {
    uint8_t byte = 0;
    if (read >= limit || hctStreamGetByte(stream, &byte) != 1) return 0;
    ++read;
    if (byte == 0) break;
    if (kept < capacity - 1) text[kept++] = static_cast<char>(byte);
    else dropped = true;
  }
  text[kept] = '\0';
  if (cut != nullptr) *cut = dropped;
  while (read % 4 != 0) {
    uint8_t pad = 0;
    if (read >= limit || hctStreamGetByte(stream, &pad) != 1) return 0;
    ++read;
  }
  return 1;
}

int hctReadProxyWideText(HctStream* stream, char* text, int32_t capacity, int32_t limit, bool* cut) {
  std::u16string units;
  bool dropped = false;
  text[0] = '\0';
  if (!readWideUnits(stream, limit, static_cast<size_t>(capacity), &units, &dropped)) return 0;
  const bool fits = escapeWide(units, text, capacity);
  if (cut != nullptr) *cut = dropped || !fits;
  return 1;
}

int hctReadProxyShorts(HctStream* stream, int16_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (hctStreamReadShort(stream, &out[i]) != 1) return 0;
  }
  int16_t pad = 0;
  return count % 2 == 0 || hctStreamReadShort(stream, &pad) == 1;
}

int hctReadProxyLongs(HctStream* stream, int32_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (hctStreamReadLong(stream, &out[i]) != 1) return 0;
  }
  return 1;
}

int hctSkipProxyLongs(HctStream* stream, int32_t count) {
  if (count < 0 || count > remainingIn(stream) / 4) return 0;
  return hctStreamSeek(stream, hctStreamTell(stream) + count * 4);
}

int hctSkipProxyPoints(HctStream* stream, int32_t count) {
  if (count < 0 || count > remainingIn(stream) / kPointSize) return 0;
  return hctStreamSeek(stream, hctStreamTell(stream) + count * kPointSize);
}
