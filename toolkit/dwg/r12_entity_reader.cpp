/*
 * Decodes one entity record of an "AC1009" or older file from memory into a header, type data and
 * references such as layer, block and linetype numbers. hctDecodeR12Entity checks the head, finds
 * the type's row in kTypes, reads the common fields and then runs that row's decoder. Everything
 * after the head passes through one cursor in stored order, so moving a read shifts all that
 * follow it. The decoders do not test single reads; damage is checked once at the end.
 * HctR12Sequence lives across calls and links a polyline or insert to the records after it, so
 * records must come in file order.
 */
#include "toolkit/dwg/detail/r12_entity_reader.h"

#include <cmath>
#include <cstring>

#include "toolkit/dwg/detail/entity_decoding.h"
#include "toolkit/dwg/detail/fixed_reader.h"

namespace {

constexpr int16_t kAC1006 = 3;
constexpr int16_t kAC1009 = 4;

// Common-field flags.
constexpr uint8_t kFlagColour = 0x01, kFlagLinetype = 0x02, kFlagElevation = 0x04, kFlagThickness = 0x08,
                  kFlagHandle = 0x20, kFlagExtra = 0x40, kFlagAttributes = 0x80;
// Extra flags.
constexpr uint8_t kExtraXdata = 0x02, kExtraPaperSpace = 0x04;
// Scales nearer to zero than this count as zero; see nonZeroScale.
constexpr double kSmallestScale = 1e-12;
constexpr double kLargestWidthFactor = 100.0;

// The record being decoded: a bounded cursor over it and what its head said.
struct Record {
  // hctDecodeR12Entity fills these members by position, so a changed order changes what each one
  // receives.
  HctFixedCursor c;
  int16_t v;
  uint8_t flags;
  uint16_t options;
  HctR12EntityRefs* refs;
  HctR12Sequence* sequence;
  bool textTooLong = false;

  bool newer() const { return v >= kAC1006; }  // "AC1006" and "AC1009"
  bool opt(uint32_t mask) const { return (options & mask) != 0; }
  bool flag(uint8_t mask) const { return (flags & mask) != 0; }
  uint8_t byte() {
    uint8_t b = 0;
    hctFixedReadByte(&c, &b);
    return b;
  }
  int16_t word() {
    int16_t w = 0;
    hctFixedReadShort(&c, &w);
    return w;
  }
  double real() {
    double x = 0.0;
    hctFixedReadDouble(&c, &x);
    return x;
  }
  HctPoint2d point2() {
    double xy[2] = {};
    hctFixedReadPoint2d(&c, xy);
    return {xy[0], xy[1]};
  }
  // A 2D point with z, which is the elevation unless the caller reads one.
  HctPoint3d point2z(double z) {
    const HctPoint2d p = point2();
    return {p.x, p.y, z};
  }
  // The pair is read in a statement of its own, so x and y leave the cursor before z.
  HctPoint3d point2AndZ() {
    const HctPoint2d p = point2();
    return {p.x, p.y, real()};
  }
  void text(char* out, uint32_t capacity) {
    // A failed text read rejects the record only when the cursor is marked damaged as well.
    if (hctFixedReadText(&c, out, capacity) != 1 && c.damaged != 0) textTooLong = true;
  }
  void skip(uint32_t count) {
    // The bytes land in this buffer, so count must not exceed 8.
    uint8_t scratch[8];
    hctFixedReadBytes(&c, scratch, count);
  }
  // The extrusion (hctReadR12Extrusion): three doubles; the header flag follows it.
  void extrusion(HctEntityHeader* h) {
    double e[3] = {};
    hctFixedReadPoint3d(&c, e);
    h->extrusion = {e[0], e[1], e[2]};
    hctUpdateExtrusionFlag(h);
  }
  // Valid once readCommon has run, which reads the elevation when the record holds one.
  double elevation() const { return refs->elevation; }
};

using Decoder = void (*)(Record& r, HctEntityHeader* h, HctEntityData* d);

// The text options (hctReadR12TextOptions) of TEXT (base 1) and ATTDEF / ATTRIB (base 2),
// into t after its insertion and height.
void readTextOptions(Record& r, HctEntityHeader* h, uint32_t base, HctTextFields& t) {
  // Each option is one bit further left than the one before. With base 1 the rotation is bit 1 and
  // the vertical alignment bit 256; with base 2 they are 2 and 512, because ATTDEF and ATTRIB use
  // bit 1 for the field length.
  if (r.opt(base)) t.rotation = r.real();
  if (r.opt(base << 1)) {
    t.widthFactor = r.real();
    // The sign does not matter: 250 and -250 both become 1.0, while 100 is kept.
    if (std::fabs(t.widthFactor) > kLargestWidthFactor) t.widthFactor = 1.0;
  }
  if (r.opt(base << 2)) t.obliqueAngle = r.real();
  // Without the option the text uses style number 0.
  r.refs->textStyle = r.opt(base << 3) ? r.byte() : 0;
  if (r.opt(base << 4)) t.generation = r.byte();
  if (r.opt(base << 5)) t.horizontal = r.byte();
  if (r.opt(base << 6)) t.alignment = r.point2();
  if (r.newer() && r.opt(base << 7)) r.extrusion(h);
  if (r.v == kAC1009 && r.opt(base << 8)) t.vertical = r.byte();
}

// A negative radius becomes 0, and the record is still accepted.
double radius(Record& r) {
  const double value = r.real();
  return value < 0.0 ? 0.0 : value;
}

void decodeLine(Record& r, HctEntityHeader* h, HctEntityData* d) {
  // In newer files a set elevation flag means that the points are stored without z. readCommon
  // then reads no elevation for this type, so z is the value refs was reset to.
  const bool ownZ = r.newer() && !r.flag(kFlagElevation);
  d->line.start = ownZ ? r.point2AndZ() : r.point2z(r.elevation());
  d->line.end = ownZ ? r.point2AndZ() : r.point2z(r.elevation());
  if (r.newer() && r.opt(1)) r.extrusion(h);
}

void decodePoint(Record& r, HctEntityHeader* h, HctEntityData* d) {
  d->point.position = r.newer() && !r.flag(kFlagElevation) ? r.point2AndZ() : r.point2z(r.elevation());
  // Older records end after the position, so their option bits are not looked at.
  if (!r.newer()) return;
  if (r.opt(1)) r.extrusion(h);
  if (r.opt(2)) d->point.xAxisAngle = r.real();
}

void decodeCircle(Record& r, HctEntityHeader* h, HctEntityData* d) {
  d->circle.center = r.point2z(r.elevation());
  d->circle.radius = radius(r);
  if (r.newer() && r.opt(1)) r.extrusion(h);
}

void decodeShape(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctShapeData& s = d->shape;
  s.insertion = r.point2z(r.elevation());
  s.size = r.real();
  s.shapeNumber = r.byte();
  if (r.opt(1)) s.rotation = r.real();
  // The style byte is stored whatever the options say, which is why bit 2 is not tested here.
  r.refs->textStyle = r.byte();
  s.widthFactor = r.opt(4) ? r.real() : 1.0;
  if (r.opt(8)) s.obliqueAngle = r.real();
  if (r.newer() && r.opt(16)) r.extrusion(h);
}

// The insertion and height every text kind starts with.
HctTextFields readTextPlacement(Record& r) {
  HctTextFields t;
  t.insertion = r.point2z(r.elevation());
  t.height = r.real();
  return t;
}

// What ATTDEF and ATTRIB read after their texts: flags, field length, options.
void readAttributeRest(Record& r, HctEntityHeader* h, HctTextFields& t, HctAttributeBase* base) {
  base->attributeFlags = r.byte();
  // This takes option bit 1, hence the base of 2 for the text options below.
  if (r.opt(1)) base->fieldLength = r.byte();
  readTextOptions(r, h, 2, t);
  hctCopyTextFields(t, base);
}

void decodeText(Record& r, HctEntityHeader* h, HctEntityData* d) {
  // The text is stored between the placement and the options, so the fields are gathered in t and
  // copied once all are known.
  HctTextFields t = readTextPlacement(r);
  r.text(d->text.text, kHctTextCapacity);
  readTextOptions(r, h, 1, t);
  hctCopyTextFields(t, &d->text);
}

void decodeArc(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctArcData& a = d->arc;
  a.center = r.point2z(r.elevation());
  a.radius = radius(r);
  a.startAngle = r.real();
  a.endAngle = hctNormaliseEndAngle(a.startAngle, r.real());
  if (r.newer() && r.opt(1)) r.extrusion(h);
}

// Serves TRACE and SOLID alike; the row in kTypes decides which type is delivered. All four
// corners share one elevation.
void decodeTrace(Record& r, HctEntityHeader* h, HctEntityData* d) {
  d->trace.elevation = r.elevation();
  for (HctPoint3d& corner : d->trace.corners) corner = r.point2z(r.elevation());
  if (r.newer() && r.opt(1)) r.extrusion(h);
}

void decodeBlock(Record& r, HctEntityHeader*, HctEntityData* d) {
  d->block.basePoint = r.point2z(r.elevation());
  // It must still be read, or the path and name below would start eight bytes early.
  if (r.newer() && r.opt(1)) r.real();  // a value the records do not keep
  if (r.v != kAC1009) return;
  if (r.opt(2)) r.text(d->block.xrefPath, kHctNameCapacity);
  if (r.opt(4)) r.text(d->block.name, kHctNameCapacity);
}

// The record has no type fields, but the row in kTypes needs a decoder: a null one means an
// unknown type.
void decodeEndBlock(Record&, HctEntityHeader*, HctEntityData*) {}

// Only zero is replaced; a negative count passes through unchanged.
int16_t atLeastOne(int16_t count) { return count == 0 ? 1 : count; }
double nonZeroScale(double scale) { return std::fabs(scale) < kSmallestScale ? 1.0 : scale; }

void decodeInsert(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctInsertData& x = d->insert;
  r.refs->block = r.word();
  x.insertion = r.point2z(r.elevation());
  // The data starts zeroed, so values whose default is 1 are set before the options are read.
  x.xScale = x.yScale = x.zScale = 1.0;
  x.rowCount = x.columnCount = 1;
  // Holds the flag bit itself, so the value is 0 or 128, not 0 or 1.
  x.hasAttributes = static_cast<int16_t>(r.flags & kFlagAttributes);
  if (r.opt(1)) x.xScale = r.real();
  if (r.opt(2)) x.yScale = r.real();
  if (r.opt(4)) x.rotation = r.real();
  if (r.opt(8)) x.zScale = r.real();
  if (r.opt(16)) x.columnCount = atLeastOne(r.word());
  if (r.opt(32)) x.rowCount = atLeastOne(r.word());
  if (r.opt(64)) x.columnSpacing = r.real();
  if (r.opt(128)) x.rowSpacing = r.real();
  // Applied after reading, so a stored scale of 0 becomes 1.0 while -2 stays as it is.
  x.xScale = nonZeroScale(x.xScale);
  x.yScale = nonZeroScale(x.yScale);
  x.zScale = nonZeroScale(x.zScale);
  if (r.newer() && r.opt(256)) r.extrusion(h);
  // Tells decodeSeqEnd that the closing record belongs to an open sequence.
  if (x.hasAttributes != 0) r.sequence->open = HctR12Sequence::kInsertWithAttributes;
}

void decodeAttdef(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctAttdefData& a = d->attdef;
  HctTextFields t = readTextPlacement(r);
  // The files hold the prompt before the tag: a block's ATTDEF and the ATTRIBs of its
  // inserts share the third text.
  r.text(a.defaultValue, kHctAttdefTextCapacity);
  r.text(a.prompt, kHctAttdefTextCapacity);
  r.text(a.tag, kHctAttdefTextCapacity);
  readAttributeRest(r, h, t, &a.base);
}

void decodeAttrib(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctAttribData& a = d->attrib;
  HctTextFields t = readTextPlacement(r);
  r.text(a.value, kHctAttribValueCapacity);
  r.text(a.tag, kHctAttribTagCapacity);
  readAttributeRest(r, h, t, &a.base);
}

void decodeSeqEnd(Record& r, HctEntityHeader*, HctEntityData*) {
  // These four bytes are consumed only while a sequence is open; otherwise whatever is there
  // counts as trailing.
  if (r.sequence->open != HctR12Sequence::kNone) r.skip(4);  // the sequence's first entity
  r.sequence->open = HctR12Sequence::kNone;
}

void decodePolyline(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctPolylineData& p = d->polyline;
  p.elevation = r.elevation();
  if (r.opt(1)) p.flags = r.byte();
  if (r.opt(2)) p.defaultStartWidth = r.real();
  if (r.opt(4)) p.defaultEndWidth = r.real();
  // The widths are read first to move the cursor past them and cleared before they become the
  // vertices' defaults below.
  if ((p.flags & kHctPolyline3d) != 0) p.defaultStartWidth = p.defaultEndWidth = 0.0;
  if (r.newer()) {
    if (r.opt(8)) r.extrusion(h);
    // The words are stored in this order, under option bits 16, 32, 64, 128 and 256.
    int16_t* words[] = {&p.mVertexCount, &p.nVertexCount, &p.mDensity, &p.nDensity, &p.curveType};
    uint32_t mask = 16;
    for (int16_t* w : words) {
      if (r.opt(mask)) *w = r.word();
      mask <<= 1;
    }
  }
  // Every VERTEX record up to the next polyline takes these widths unless it has its own.
  r.sequence->open = HctR12Sequence::kPolyline;
  r.sequence->startWidth = p.defaultStartWidth;
  r.sequence->endWidth = p.defaultEndWidth;
}

void decodeVertex(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctVertexData& v = d->vertex;
  // With this bit the vertex describes a face and stores no point, so no position may be read for
  // it.
  const bool face = r.v == kAC1009 && r.opt(0x4000);
  v.position = face ? HctPoint3d{0.0, 0.0, r.elevation()} : r.point2z(r.elevation());
  v.startWidth = r.sequence->startWidth;
  v.endWidth = r.sequence->endWidth;
  if (r.opt(1)) {
    v.startWidth = r.real();
    // Tells a width stored in the record from one inherited from the polyline, even when both are
    // equal.
    v.startWidthGiven = 1;
  }
  if (r.opt(2)) {
    v.endWidth = r.real();
    v.endWidthGiven = 1;
  }
  if (r.opt(4)) v.bulge = r.real();
  if (r.opt(8)) v.flags = r.byte();
  if (r.opt(16)) v.tangentDirection = r.real();
  if (!face) {
    // Bit 32 means an extrusion here but the first face index in a face record, so the two paths
    // must stay apart.
    if (r.newer() && r.opt(32)) r.extrusion(h);
    return;
  }
  // Set after the flags byte is read, which would otherwise overwrite it.
  v.flags = static_cast<int16_t>(v.flags | kHctVertexFaceRecord);
  for (int i = 0; i < 4; ++i) {
    // Indices keep their slots when some are missing: with bits 0x20 and 0x80 set, slots 0 and 2
    // are filled and the count is 2.
    if (!r.opt(0x20u << i)) continue;
    v.faceIndices[i] = r.word();
    ++v.faceIndexCount;
  }
}

void decode3dLine(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctLineData& l = d->line;
  // Newer files store this type like a plain line. Older ones store each z after its own point, so
  // the start's z must be read before the end point.
  if (r.newer()) {
    decodeLine(r, h, d);
    return;
  }
  l.start = r.point2z(0.0);
  if (r.opt(1)) l.start.z = r.real();
  l.end = r.point2z(0.0);
  if (r.opt(2)) l.end.z = r.real();
}

void decode3dFace(Record& r, HctEntityHeader*, HctEntityData* d) {
  Hct3dFaceData& f = d->face3d;
  for (int i = 0; i < 4; ++i) {
    // Newer records decide for all corners with the elevation flag. Older ones use a bit per
    // corner: options 5 give corners 0 and 2 their own z, and the others get 0.
    const bool ownZ = r.newer() ? !r.flag(kFlagElevation) : r.opt(1u << i);
    f.corners[i] = ownZ ? r.point2AndZ() : r.point2z(r.newer() ? r.elevation() : 0.0);
  }
  if (r.newer() && r.opt(1)) f.invisibleEdges = r.word();
}

// A dimension point: 2D, with its own z in "AC1006" and "AC1009" files.
HctPoint3d dimensionPoint(Record& r) { return r.newer() ? r.point2AndZ() : r.point2z(r.elevation()); }

void decodeDimension(Record& r, HctEntityHeader* h, HctEntityData* d) {
  HctDimensionData& m = d->dimension;
  // The record has no fields for these three, and the zeroed data would leave them at 0.
  m.attachmentPoint = 5;
  m.lineSpacingStyle = 1;
  m.lineSpacingFactor = 5.0 / 3.0;
  r.refs->block = r.word();
  m.point10 = dimensionPoint(r);
  m.textMiddle = r.point2z(r.elevation());
  // Without option 1 the point stays at the origin, at the entity's elevation, and point12Given
  // stays 0.
  m.point12 = {0.0, 0.0, r.elevation()};
  if (r.opt(1)) {
    m.point12 = r.point2z(r.elevation());
    m.point12Given = 1;
  }
  if (r.opt(2)) m.dimensionType = r.byte();
  if (r.opt(4)) r.text(m.userText, kHctDimensionTextCapacity);
  if (r.opt(8)) m.point13 = dimensionPoint(r);
  if (r.opt(16)) m.point14 = dimensionPoint(r);
  if (r.opt(32)) m.point15 = dimensionPoint(r);
  if (r.opt(64)) m.point16 = r.point2();  // its z is the clone insertion point's
  if (r.opt(128)) m.leaderLength = r.real();
  if (r.opt(256)) m.dimensionLineRotation = r.real();
  // "AC1006" records skip these four bits even when they are set and go on with 0x2000.
  if (r.v == kAC1009) {
    if (r.opt(0x200)) m.extensionLineRotation = r.real();
    if (r.opt(0x400)) m.textRotation = r.real();
    if (r.opt(0x800)) r.real();  // a value the records do not keep
    if (r.opt(0x1000)) m.insertionRotation = r.real();
  }
  if (!r.newer()) return;
  if (r.opt(0x2000)) m.horizontalDirection = r.real();
  if (r.opt(0x4000)) r.extrusion(h);
  if (r.v == kAC1009 && r.opt(0x8000)) r.refs->dimStyle = r.word();
}

void decodeViewport(Record& r, HctEntityHeader*, HctEntityData* d) {
  HctViewportData& v = d->viewport;
  // The centre is stored with its own z, so the elevation is not used, and none of the fields
  // depends on an option bit.
  double center[3] = {};
  hctFixedReadPoint3d(&r.c, center);
  v.center = {center[0], center[1], center[2]};
  v.width = r.real();
  v.height = r.real();
  v.number = r.word();
}

// One entry per handled type: its decoder, the lowest version index whose records carry
// type fields, and the type it is delivered as.
struct TypeEntry {
  Decoder decode;
  // For an older version the entity is still delivered, but its decoder does not run.
  int16_t minVersion;
  uint16_t deliveredAs;
};

constexpr int kLastType = kHctEntViewport;
// The row number is the type number in the record, so rows cannot be moved or left out. Type 21,
// for example, runs decode3dLine and is delivered as kHctEntLine. A null decoder marks a type that
// is reported as unknown.
constexpr TypeEntry kTypes[kLastType + 1] = {
    {nullptr, 0, 0},                           // 0
    {decodeLine, 0, kHctEntLine},              // 1
    {decodePoint, 0, kHctEntPoint},            // 2
    {decodeCircle, 0, kHctEntCircle},          // 3
    {decodeShape, 0, kHctEntShape},            // 4
    {nullptr, 0, 0},                           // 5
    {nullptr, 0, 0},                           // 6
    {decodeText, 0, kHctEntText},              // 7
    {decodeArc, 0, kHctEntArc},                // 8
    {decodeTrace, 0, kHctEntTrace},            // 9
    {nullptr, 0, 0},                           // 10
    {decodeTrace, 0, kHctEntSolid},            // 11
    {decodeBlock, 0, kHctEntBlock},            // 12
    {decodeEndBlock, 0, kHctEntEndBlk},        // 13
    {decodeInsert, 0, kHctEntInsert},          // 14
    {decodeAttdef, 0, kHctEntAttdef},          // 15
    {decodeAttrib, 0, kHctEntAttrib},          // 16
    {decodeSeqEnd, 0, kHctEntSeqEnd},          // 17
    {nullptr, 0, 0},                           // 18 JUMP: followed by the walk
    {decodePolyline, 0, kHctEntPolyline},      // 19
    {decodeVertex, 0, kHctEntVertex},          // 20
    {decode3dLine, 1, kHctEntLine},            // 21
    {decode3dFace, 1, kHctEnt3dFace},          // 22
    {decodeDimension, 1, kHctEntDimension},    // 23
    {decodeViewport, kAC1009, kHctEntViewport}, // 24
};

// Types whose "AC1006" and "AC1009" records carry their own z instead of an elevation.
bool ownZ(int type) {
  // Expects the type from the record, not the delivered one, because a 3D line is delivered as a
  // plain line.
  return type == kHctEntLine || type == kHctEntPoint || type == kHctEnt3dLine || type == kHctEnt3dFace;
}

// The common fields the flags announce, after the head and the extended data.
void readCommon(Record& r, int type, uint8_t extra, HctEntityHeader* h) {
  if (r.flag(kFlagColour)) h->colour = r.byte();
  if (r.flag(kFlagLinetype)) {
    // The number is a word in "AC1009" and a byte before that. Only the byte form needs 255
    // translated to the by-block value.
    if (r.v == kAC1009) {
      r.refs->linetype = r.word();
    } else {
      const uint8_t index = r.byte();
      r.refs->linetype = index == 255 ? kHctR12LinetypeByBlock : index;
    }
  }
  // For the types in ownZ the flag in newer files only says that z is absent. Reading a double
  // here would shift every later field.
  if (r.flag(kFlagElevation) && !(r.newer() && ownZ(type))) r.refs->elevation = r.real();
  if (r.flag(kFlagThickness)) h->thickness = r.real();
  if (r.newer() && r.flag(kFlagHandle)) {
    const uint8_t count = r.byte();
    // A larger count would put the start of the copy before the array.
    if (count > 8) {
      r.c.damaged = 1;
    } else {
      // The stored bytes fill the end of the handle: a count of 2 writes bytes 6 and 7, and those
      // before stay as setDefaults left them.
      hctFixedReadBytes(&r.c, h->handle.bytes + (8 - count), count);
    }
  }
  // The word is read only in "AC1009" records with this extra bit, and only its lowest bit counts.
  if (r.v == kAC1009 && (extra & kExtraPaperSpace) != 0 && (r.word() & 1) != 0)
    h->flags |= kHctEntFlagPaperSpace;
}

void setDefaults(HctEntityHeader* h, HctEntityData* d, HctR12EntityRefs* refs) {
  *h = HctEntityHeader{};
  // Decoders rely on this: an option that is absent leaves its field at zero.
  std::memset(d, 0, sizeof *d);
  *refs = HctR12EntityRefs{};
  h->colour = kHctColourByLayer;
  h->extrusion = {0.0, 0.0, 1.0};
  h->linetypeScale = 1.0;
  h->lineWeight = kHctLineWeightByLayer;
}

}  // namespace

// The outputs are reset first and filled as reading goes on, so after kDamaged they may be half
// filled. For an unknown type only the defaults and the erased mark are set.
HctR12Decoded hctDecodeR12Entity(const uint8_t* record, uint32_t size, int16_t versionIndex,
                                 HctR12Sequence* sequence, HctR12EntityRefs* refs, HctEntityHeader* header,
                                 HctEntityData* data) {
  setDefaults(header, data, refs);
  // Bytes 2 and 3 hold the record's length, low byte first, and it must match exactly: 0x2C 0x01
  // stands for 300. A size above 65,535 can therefore never pass.
  if (record == nullptr || size < kHctR12RecordHead || (record[2] | record[3] << 8) != static_cast<int>(size))
    return HctR12Decoded::kDamaged;
  Record r{hctFixedCursor(record, size), versionIndex, record[1], 0, refs, sequence};
  // The top bit is the erased mark: 0x93 gives type 19, erased.
  const int type = record[0] & 0x7F;
  refs->erased = (record[0] & 0x80) != 0 ? 1 : 0;
  const TypeEntry* entry = type <= kLastType && kTypes[type].decode != nullptr ? &kTypes[type] : nullptr;
  if (entry == nullptr) return HctR12Decoded::kUnknownType;
  // Type, flags and length were taken straight from the record above, but the cursor still stands
  // before them.
  r.skip(4);
  refs->layer = r.word();
  // Only a BLOCK has a negative layer number replaced; other types deliver it as stored.
  if (type == kHctEntBlock && refs->layer < 0) refs->layer = 0;
  r.options = static_cast<uint16_t>(r.word());
  uint8_t extra = 0;
  if (r.flag(kFlagExtra)) extra = r.byte();
  if ((extra & kExtraXdata) != 0) {
    const uint16_t length = static_cast<uint16_t>(r.word());
    // Tested before the cursor moves, because bytesLeft would otherwise drop below zero.
    if (length > r.c.bytesLeft) return HctR12Decoded::kDamaged;
    // Only the place and length are noted, so the record's bytes must still be there when the
    // extended data is used.
    refs->xdata = r.c.position;
    refs->xdataSize = length;
    r.c.position += length;
    r.c.bytesLeft -= length;
  }
  readCommon(r, type, extra, header);
  header->type = entry->deliveredAs;
  // Done before decoding, so stored values overwrite the defaults, and versions whose records lack
  // the fields keep them.
  if (type == kHctEntViewport) hctSetViewportDefaults(&data->viewport);
  if (versionIndex >= entry->minVersion) entry->decode(r, header, data);
  if (r.c.damaged != 0 || r.textTooLong) return HctR12Decoded::kDamaged;
  // Bytes left over are not an error; their number is passed on to the caller.
  refs->trailing = r.c.bytesLeft;
  return HctR12Decoded::kEntity;
}
