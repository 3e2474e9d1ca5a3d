// The class-numbered entities the toolkit decodes: OLE2FRAME, LWPOLYLINE, HATCH, IMAGE,
// WIPEOUT, ARCALIGNEDTEXT and RTEXT. Proxies and other classes are in entity_proxy.cpp.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "toolkit/dwg/detail/entity_fields.h"
#include "toolkit/dwg/detail/entity_proxy.h"
#include "toolkit/dwg/detail/entity_decoding.h"

namespace {

using Info = HctEntityFileInfo;

// The data version (its low 16 bits: 29 for 2010) from which images and wipeouts hold a clip
// mode; a proxy of an R2000 file keeps its class's data in the layout of that version.
constexpr int32_t kFirstClipModeDataVersion = 28;

// Gates the layout differences between R13/R14 and R2000: the mode and trailing byte of OLE2FRAME,
// and the way LWPOLYLINE vertices are stored.
bool isR2000(const Info& info) { return info.versionIndex >= kHctVersionR2000; }
void readHandle(HctEntityRead* st, HctHandle* out) { hctReadRelativeHandle(&st->handle, out); }

// Moves the proxy graphics from the object start into a record field.
void fileGraphics(HctBlob** graphics, HctBlob** field) {
  // A null graphics pointer leaves the field untouched. Otherwise the blob changes hands: clearing
  // the source leaves the record field as its one holder.
  if (graphics == nullptr) return;
  *field = *graphics;
  *graphics = nullptr;
}

// Reads an element count; minBits is the fewest bits one element can take in the stream, such as 8
// for a byte, 2 for a bit double or 128 for a point of two raw doubles. The result is 0 when
// hctReadCount stores nothing.
uint32_t readCount(uint32_t minBits) {
  uint32_t count = 0;
  hctReadCount(&count, minBits);
  return count;
}

// Copies the OLE data through a small buffer into a blob and picks two corner points out of its
// first piece on the way. The proxy graphics are not taken here, so they stay with the caller.
void decodeOle2Frame(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctOle2FrameData& o = d->ole2Frame;
  o.oleFlags = hctReadBitShort();
  o.mode = isR2000(info) ? hctReadBitShort() : 0;
  const uint32_t length = readCount(8);
  o.dataLength = static_cast<int32_t>(length);
  HctBlobOut out;
  // The buffer never exceeds 4096 bytes, whatever length the file gives: 10000 bytes pass through
  // as pieces of 4096, 4096 and 1808.
  std::vector<uint8_t> piece(std::min<uint32_t>(length, 4096));
  for (uint32_t done = 0; done < length && !hctBitReaderDamaged();) {
    const uint32_t n = std::min<uint32_t>(length - done, 4096);
    hctReadBytes(piece.data(), n);
    // The corners are three doubles each, at bytes 2 to 25 and 50 to 73, so the first piece must
    // hold at least 74 bytes. With shorter data both corners keep their earlier values.
    if (done == 0 && n >= 74) {
      std::memcpy(&o.firstCorner, piece.data() + 2, 24);
      std::memcpy(&o.thirdCorner, piece.data() + 50, 24);
    }
    out.bytes(piece.data(), n);
    done += n;
  }
  if (length != 0) o.data = out.finish();
  o.trailingByte = isR2000(info) ? hctReadRawChar() : 1;
  hctReadEntityHandles(info, st, h);
}

// Reads the vertices, bulges and widths, which the file stores as three separate runs, and
// interleaves them into one blob with a record per vertex.
void decodeLwPolyline(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d,
                      HctBlob** graphics) {
  HctLwPolylineData& p = d->lwPolyline;
  // Thickness and extrusion are in the stream only when their flags are set, so the defaults go in
  // first.
  h->thickness = 0.0;
  h->extrusion = {0.0, 0.0, 1.0};
  p.flags = hctReadBitShort();
  if (p.flags & kHctLwConstantWidthGiven) p.constantWidth = hctReadBD();
  if (p.flags & kHctLwElevationGiven) p.elevation = hctReadBD();
  if (p.flags & kHctLwThicknessGiven) h->thickness = hctReadBD();
  if (p.flags & kHctLwExtrusionGiven) hctReadExtrusion3bd(&h->extrusion);
  // All counts stand before the first vertex and must be read in this order. A vertex takes at
  // least 4 bits, two coordinates of 2 bits each, and so does a pair of widths.
  const uint32_t vertices = readCount(4);
  const uint32_t bulgeCount = (p.flags & kHctLwBulges) ? readCount(2) : 0;
  const uint32_t widthCount = (p.flags & kHctLwWidths) ? readCount(4) : 0;
  std::vector<double> xy(2 * size_t{vertices});
  for (uint32_t i = 0; i < vertices && !hctBitReaderDamaged(); ++i) {
    // From R2000 on, only the first vertex is stored in full; each later coordinate is read with
    // the same coordinate of the preceding vertex as its default. The vertices must therefore be
    // decoded in order. Older files store every vertex as raw doubles.
    if (i == 0 || !isR2000(info)) {
      hctReadPoint2dRaw(&xy[0] + 2 * size_t{i});
    } else {
      hctReadBitDoubleDefault(&xy[2 * i], xy[2 * (i - 1)]);
      hctReadBitDoubleDefault(&xy[2 * i + 1], xy[2 * (i - 1) + 1]);
    }
  }
  std::vector<double> bulges(bulgeCount);
  for (double& b : bulges) {
    b = hctReadBD();
    // A bulge this large is stored as 0, which makes the segment straight.
    if (b >= 1e16) b = 0.0;
  }
  std::vector<double> widths(2 * size_t{widthCount});
  for (double& w : widths) w = hctReadBD();
  p.vertexCount = static_cast<int32_t>(vertices);
  HctBlobOut out;
  // A record is x, y, then the bulge if flagged, then the start and end widths if flagged. The
  // flags alone set the record size, so short runs are padded with 0: with 4 vertices and 3
  // bulges, the fourth record gets bulge 0.
  for (uint32_t i = 0; i < vertices; ++i) {
    out.point2(&xy[2 * size_t{i}]);
    if (p.flags & kHctLwBulges) out.real(i < bulgeCount ? bulges[i] : 0.0);
    if (p.flags & kHctLwWidths) {
      out.real(i < widthCount ? widths[2 * size_t{i}] : 0.0);
      out.real(i < widthCount ? widths[2 * size_t{i} + 1] : 0.0);
    }
  }
  if (vertices != 0) p.vertices = out.finish();
  hctReadEntityHandles(info, st, h);
  fileGraphics(graphics, &p.graphics);
}

// One boundary path of a hatch into the path blob; returns its boundary-object count.
uint32_t copyHatchPath(HctBlobOut* out, bool* needsPixelSize) {
  const int32_t flags = hctReadBitLong();
  out->i32(flags);
  // Set once by any derived path and never cleared, because the pixel size follows much later in
  // the stream and is there only in this case.
  if (flags & kHctHatchPathDerived) *needsPixelSize = true;
  if (flags & kHctHatchPathPolyline) {
    const int16_t bulges = static_cast<int16_t>(hctReadBit());
    out->i16(bulges);
    out->i16(static_cast<int16_t>(hctReadBit()));
    const uint32_t count = readCount(128);
    out->i32(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count && !hctBitReaderDamaged(); ++i) {
      double p[2];
      hctReadPoint2dRaw(p);
      out->point2(p);
      if (bulges) out->real(hctReadBD());
    }
  } else {
    // An edge counts as at least 8 bits, the size of its type byte. That byte is copied ahead of
    // the edge's data, so a reader of the blob can tell how much follows.
    const uint32_t edges = readCount(8);
    out->i32(static_cast<int32_t>(edges));
    for (uint32_t i = 0; i < edges && !hctBitReaderDamaged(); ++i) {
      const uint8_t type = hctReadRawChar();
      out->u8(type);
      double a[2], b[2];
      switch (type) {
        case kHctHatchEdgeLine:
          hctReadPoint2dRaw(a);
          hctReadPoint2dRaw(b);
          out->point2(a);
          out->point2(b);
          break;
        // Arcs and ellipses share one layout, except that an ellipse has a second point, its major
        // axis end, after the centre. Three reals and a direction flag follow in both.
        case kHctHatchEdgeArc:
        case kHctHatchEdgeEllipse:
          hctReadPoint2dRaw(a);
          out->point2(a);
          if (type == kHctHatchEdgeEllipse) {
            hctReadPoint2dRaw(b);
            out->point2(b);
          }
          for (int k = 0; k < 3; ++k) out->real(hctReadBD());
          out->i16(static_cast<int16_t>(hctReadBit()));
          break;
        case kHctHatchEdgeSpline: {
          out->i32(hctReadBitLong());
          const int16_t rational = static_cast<int16_t>(hctReadBit());
          out->i16(rational);
          out->i16(static_cast<int16_t>(hctReadBit()));
          // Both counts come before the knots, and the control points follow the knots; a weight
          // follows each control point only in a rational spline.
          const uint32_t knots = readCount(2);
          const uint32_t controls = readCount(128);
          out->i32(static_cast<int32_t>(knots));
          out->i32(static_cast<int32_t>(controls));
          for (uint32_t k = 0; k < knots && !hctBitReaderDamaged(); ++k) out->real(hctReadBD());
          for (uint32_t k = 0; k < controls && !hctBitReaderDamaged(); ++k) {
            hctReadPoint2dRaw(a);
            out->point2(a);
            if (rational) out->real(hctReadBD());
          }
          out->i32(0);  // no fit points: an R2000 file's spline edges hold none
          break;
        }
        default:
          // Marking the reader as damaged ends this loop and the caller's path loop, since both
          // test for it before the next round.
          hctMarkReaderDamaged();  // an edge of unknown kind: its size is unknown
      }
    }
  }
  const uint32_t objects = readCount(8);
  out->i32(static_cast<int32_t>(objects));
  return objects;
}

// Copies the pattern lines, each as five reals, a dash count and the dash lengths.
void copyDefinitionLines(HctHatchData* x) {
  const int16_t count = hctReadBitShort();
  // A line takes at least 12 bits: five reals and a dash count of 2 bits each. 100 lines thus need
  // 1200 bits to be left; a count that cannot fit is refused before anything is stored.
  if (count < 0 || uint64_t(count) * 12 > hctBitsLeft()) {
    hctMarkReaderDamaged();
    return;
  }
  x->definitionLineCount = static_cast<uint16_t>(count);
  HctBlobOut out;
  for (int16_t i = 0; i < count && !hctBitReaderDamaged(); ++i) {
    for (int k = 0; k < 5; ++k) out.real(hctReadBD());
    const int16_t dashes = hctReadBitShort();
    if (dashes < 0 || uint64_t(dashes) * 2 > hctBitsLeft()) {
      hctMarkReaderDamaged();
      break;
    }
    out.i16(dashes);
    for (int16_t k = 0; k < dashes; ++k) out.real(hctReadBD());
  }
  if (count != 0) x->definitionLines = out.finish();
}

// Decodes the hatch in stream order: paths, pattern, pixel size, seed points, then handles. What
// the paths hold decides whether a pixel size is read and how many boundary handles are expected
// at the end.
void decodeHatch(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctHatchData& x = d->hatch;
  x.elevation = {0.0, 0.0, hctReadBD()};
  hctReadExtrusion3bd(&h->extrusion);
  hctReadText(x.patternName, kHctNameCapacity - 1);
  x.solidFill = static_cast<int16_t>(hctReadBit());
  x.associative = static_cast<int16_t>(hctReadBit());
  const uint32_t paths = readCount(8);
  x.pathCount = static_cast<int32_t>(paths);
  bool needsPixelSize = false;
  // A 64-bit sum, as the object counts of several paths can together exceed 32 bits.
  uint64_t objects = 0;
  {
    HctBlobOut out;
    for (uint32_t i = 0; i < paths && !hctBitReaderDamaged(); ++i)
      objects += copyHatchPath(&out, &needsPixelSize);
    if (paths != 0) x.paths = out.finish();
  }
  x.style = hctReadBitShort();
  x.patternType = hctReadBitShort();
  // A solid fill has no angle, scale, double flag or definition lines in the stream; reading them
  // anyway would shift everything after them.
  if (x.solidFill == 0) {
    x.patternAngle = hctReadBD();
    x.patternScale = hctReadBD();
    x.isDouble = static_cast<int16_t>(hctReadBit());
    copyDefinitionLines(&x);
  }
  if (needsPixelSize) x.pixelSize = hctReadBD();
  const uint32_t seeds = readCount(128);
  x.seedPointCount = static_cast<int32_t>(seeds);
  HctBlobOut seedOut;
  for (uint32_t i = 0; i < seeds && !hctBitReaderDamaged(); ++i) {
    double p[2];
    hctReadPoint2dRaw(p);
    seedOut.point2(p);
  }
  if (seeds != 0) x.seedPoints = seedOut.finish();
  hctReadEntityHandles(info, st, h);
  // The boundary handles follow the common entity handles, so their total is checked only here, at
  // no less than 8 bits a handle.
  if (objects * 8 > hctBitsLeft()) {
    hctMarkReaderDamaged();
    return;
  }
  HctBlobOut handles;
  for (uint64_t i = 0; i < objects && !hctBitReaderDamaged(); ++i) {
    HctHandle object{};
    readHandle(st, &object);
    handles.bytes(object.bytes, 8);
  }
  if (objects != 0) x.boundaryObjects = handles.finish();
}

// An image or wipeout; a proxy's data of 2010 and later (dataVersion) holds a clip mode
// before the clip boundary, which is passed over: the boundary is drawn as the inside.
void decodeImage(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d,
                 HctBlob** graphics, bool wipeout, int32_t dataVersion) {
  HctImageData& m = d->image;
  m.classVersion = hctReadBitLong();
  hctReadPoint(&m.insertion);
  hctReadPoint(&m.uVector);
  hctReadPoint(&m.vVector);
  hctReadPoint2(&m.sizeInPixels);
  m.displayProperties = hctReadBitShort();
  m.clipping = static_cast<int16_t>(hctReadBit());
  m.brightness = hctReadRawChar();
  m.contrast = hctReadRawChar();
  m.fade = hctReadRawChar();
  // The high 16 bits are masked off so that they cannot affect the comparison. Version 29 skips
  // one bit here; version 0, the file's own layout, skips none.
  if ((dataVersion & 0xFFFF) >= kFirstClipModeDataVersion) hctReadBit();
  m.clipBoundaryType = hctReadBitShort();
  // Type 1 is a rectangle given by two corners, with no vertex blob. Any other type is read as a
  // polygon.
  if (m.clipBoundaryType == 1) {
    hctReadPoint2(&m.clipCorner1);
    hctReadPoint2(&m.clipCorner2);
    m.clipVertexCount = 2;
  } else {
    const uint32_t count = readCount(128);
    HctBlobOut out;
    double first[2] = {};
    for (uint32_t i = 0; i < count && !hctBitReaderDamaged(); ++i) {
      double p[2];
      hctReadPoint2dRaw(p);
      if (i == 0) std::memcpy(first, p, sizeof first);
      out.point2(p);
    }
    if (count != 0) {
      // The first vertex is repeated at the end to close the polygon, so 4 vertices in the file
      // give a count of 5.
      out.point2(first);
      m.clipVertices = out.finish();
      m.clipVertexCount = static_cast<int32_t>(count + 1);
    }
  }
  hctReadEntityHandles(info, st, h);
  HctHandle definition{}, reactor{};
  // Both handles are read for a wipeout too, which keeps the stream position right, but only an
  // image stores them.
  readHandle(st, &definition);
  readHandle(st, &reactor);
  if (!wipeout) {
    m.imageDef = definition;
    m.imageDefReactor = reactor;
  }
  fileGraphics(graphics, &m.graphics);
}

// A text holding a number (locale-independent); 0 when it does not start with one.
double readNumberText() {
  char text[kHctNameCapacity];
  hctReadText(text, sizeof text - 1);
  const char* begin = text;
  while (*begin == ' ') ++begin;
  // std::from_chars accepts neither leading spaces nor a plus sign, so both are skipped first.
  if (*begin == '+') ++begin;
  double value = 0.0;
  // Parsing stops at the first character that does not fit, so "+2.5x" gives 2.5. On failure
  // from_chars leaves value at 0.
  std::from_chars(begin, text + std::strlen(text), value);
  return value;
}

// Sizes and offsets are stored as texts in this class and go through readNumberText, while the
// radius and angles are bit doubles.
void decodeArcAlignedText(const Info& info, HctEntityRead* st, HctEntityHeader* h,
                          HctEntityData* d, HctBlob** graphics) {
  HctArcAlignedTextData& a = d->arcAlignedText;
  a.textSize = readNumberText();
  a.xScale = readNumberText();
  a.charSpacing = readNumberText();
  // The style comes as a name, not a handle, and is kept in the read state instead of the entity
  // data.
  hctReadText(st->styleName, sizeof st->styleName - 1);
  hctReadText(a.fontName, kHctNameCapacity - 1);
  hctReadText(a.bigFontName, kHctNameCapacity - 1);
  hctReadText(a.text, kHctArcTextCapacity - 1, HctTextKind::drawn);
  a.offsetFromArc = readNumberText();
  a.rightOffset = readNumberText();
  a.leftOffset = readNumberText();
  hctReadPoint(&a.center);
  a.radius = hctReadBD();
  a.startAngle = hctReadBD();
  a.endAngle = hctReadBD();
  hctReadPoint(&h->extrusion);
  a.colour = hctReadBitLong();
  // Eleven settings in file order, by DXF group code (70..79 into settings, 280 apart).
  static constexpr int kCodes[11] = {77, 78, 79, 74, 75, 76, 72, 70, 280, 73, 71};
  // The position in kCodes ties each value to its field: the first value read has code 77 and goes
  // to settings[7]. Code 280 would fall at index 210, hence its own field.
  for (int code : kCodes) {
    const int16_t value = hctReadBitShort();
    if (code == 280) a.setting280 = value;
    else a.settings[code - 70] = value;
  }
  hctReadEntityHandles(info, st, h);
  readHandle(st, &a.arc);
  fileGraphics(graphics, &a.graphics);
}

// The style handle can be read only after the common entity handles, which precede it in the
// stream.
void decodeRText(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d,
                 HctBlob** graphics) {
  HctRTextData& r = d->rtext;
  hctReadPoint(&r.insertion);
  hctReadPoint(&h->extrusion);
  r.rotation = hctReadBD();
  r.height = hctReadBD();
  r.flags = hctReadBitShort();
  hctReadText(r.contents, kHctRTextCapacity - 1, HctTextKind::drawn);
  hctReadEntityHandles(info, st, h);
  readHandle(st, &r.style);
  fileGraphics(graphics, &r.graphics);
}

// Decodes a known entity class, its data of dataVersion (a proxy's; 0 for the file's own
// layout); false for any other class number.
bool decodeKnownClass(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d,
                      HctBlob** graphics, int32_t dataVersion) {
  const uint16_t type = h->type;
  const uint16_t* n = info.classes.numbers;
  // Type 0 is turned away first, so that it cannot match a class table entry that is 0.
  if (type == 0) return false;
  if (type == n[kHctClassOle2Frame]) decodeOle2Frame(info, st, h, d);
  else if (type == n[kHctClassLwPolyline]) decodeLwPolyline(info, st, h, d, graphics);
  else if (type == n[kHctClassHatch]) decodeHatch(info, st, h, d);
  else if (type == n[kHctClassImage]) decodeImage(info, st, h, d, graphics, false, dataVersion);
  else if (type == n[kHctClassWipeout]) decodeImage(info, st, h, d, graphics, true, dataVersion);
  else if (type == n[kHctClassArcAlignedText]) decodeArcAlignedText(info, st, h, d, graphics);
  else if (type == n[kHctClassRText]) decodeRText(info, st, h, d, graphics);
  else return false;
  return true;
}

}  // namespace

// Tries the known classes first and hands everything else to the proxy decoder. A false result
// from decodeKnownClass means it has read nothing, so the proxy decoder goes on from the same
// stream position.
void hctDecodeClassEntity(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h,
                          HctEntityData* d, HctBlob** graphics) {
  HctProxyStart proxy;
  if (h->type == kHctEntProxy) {
    proxy = hctReadProxyStart(info);
    // The range is tested before the cast to 16 bits; otherwise class number 66039 would be cut
    // down to 503 and taken for another class.
    const bool known = proxy.dataFormat == 0 && proxy.classNumber >= 500 &&
                       proxy.classNumber <= 0xFFFF &&
                       hctIsEntityType(info, static_cast<uint16_t>(proxy.classNumber)) == 1;
    // Replacing the proxy type with the class number lets decodeKnownClass match the entity as if
    // it were stored directly. The new type stays in the header even when no known class matches.
    if (known) h->type = static_cast<uint16_t>(proxy.classNumber);
  }
  if (decodeKnownClass(info, st, h, d, graphics, proxy.dataVersion)) return;
  hctDecodeProxyEntity(info, st, h, d, graphics, proxy);
}
