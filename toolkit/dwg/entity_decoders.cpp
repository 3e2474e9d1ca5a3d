// The type data of the fixed entity kinds (DWG object types 1 to 47), each in the order
// the file stores its fields, and the table from DWG type to decoder.
#include <array>
#include <cstring>
#include <vector>

#include "toolkit/core/angles.h"
#include "toolkit/dwg/detail/entity_fields.h"
#include "toolkit/dwg/detail/entity_decoding.h"
#include "toolkit/dwg/detail/entity_solid.h"
#include "toolkit/dwg/detail/table_frame.h"

namespace {

using Info = HctEntityFileInfo;

bool isR2000(const Info& info) { return info.versionIndex >= kHctVersionR2000; }

// Reads an extra handle after the common ones.
void readHandle(HctEntityRead* st, HctHandle* out) { hctReadRelativeHandle(&st->handle, out); }

// A BL count into a 16-bit field: refused (entity skipped) when it does not fit.
uint16_t count16(HctEntityRead* st, uint32_t count) {
  if (count <= 0xFFFF) return static_cast<uint16_t>(count);
  st->status = HctEntityResult::kCountTooLarge;
  return 0;
}

// A BS count of items of at least minBits bits each; negative or too large → damage, 0.
uint32_t readShortCount(uint32_t minBits) {
  const int16_t value = hctReadBitShort();
  // The product is taken in 64 bits so it cannot wrap. A count of 1000 at 2 bits each needs 2000
  // bits and is refused when only 1500 are left.
  if (value < 0 || uint64_t(uint16_t(value)) * minBits > hctBitsLeft()) {
    hctMarkReaderDamaged();
    return 0;
  }
  return static_cast<uint32_t>(value);
}

// --- Simple geometry ---------------------------------------------------------------------

void decodeLine(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  double s[3], e[3];
  if (isR2000(info)) {
    // R2000 stores the two points interleaved in one packed form; older files store two plain 3D
    // points.
    hctReadLinePoints(s, e);
  } else {
    hctReadPoint3d(s);
    hctReadPoint3d(e);
  }
  d->line.start = {s[0], s[1], s[2]};
  d->line.end = {e[0], e[1], e[2]};
  // Both helpers take the version because the coding of thickness and extrusion depends on it.
  // Kinds that call hctReadBD and hctReadExtrusion3bd directly use the plain coding in every
  // version.
  h->thickness = hctReadEntityThickness(info.versionIndex);
  hctReadEntityExtrusion(info.versionIndex, &h->extrusion);
  hctReadEntityHandles(info, st, h);
}

void decodePoint(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  hctReadPoint(&d->point.position);
  h->thickness = hctReadEntityThickness(info.versionIndex);
  hctReadEntityExtrusion(info.versionIndex, &h->extrusion);
  d->point.xAxisAngle = hctReadBD();
  hctReadEntityHandles(info, st, h);
}

// Centre, radius (never negative), thickness, extrusion: shared by CIRCLE and ARC.
void readCircleFields(const Info& info, HctEntityHeader* h, HctPoint3d* center, double* radius) {
  hctReadPoint(center);
  // Written as r >= 0.0 so that NaN fails the test as well and becomes 0.
  const double r = hctReadBD();
  *radius = r >= 0.0 ? r : 0.0;
  h->thickness = hctReadEntityThickness(info.versionIndex);
  hctReadEntityExtrusion(info.versionIndex, &h->extrusion);
}

void decodeCircle(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  readCircleFields(info, h, &d->circle.center, &d->circle.radius);
  hctReadEntityHandles(info, st, h);
}

void decodeArc(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  readCircleFields(info, h, &d->arc.center, &d->arc.radius);
  d->arc.startAngle = hctReadBD();
  // The start angle is stored by the statement before, so the two reads keep the file's order. An
  // arc from 4.712 to 1.571 ends at about 7.854.
  d->arc.endAngle = hctNormaliseEndAngle(d->arc.startAngle, hctReadBD());
  hctReadEntityHandles(info, st, h);
}

// The corners are stored in 2D with one elevation for them all, which becomes the z of each.
// Unlike LINE, thickness comes ahead of the points and extrusion after them. TRACE and SOLID share
// this layout.
void decodeTrace(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  h->thickness = hctReadEntityThickness(info.versionIndex);
  d->trace.elevation = hctReadBD();
  for (HctPoint3d& corner : d->trace.corners) {
    HctPoint2d p;
    hctReadPoint2(&p);
    corner = {p.x, p.y, d->trace.elevation};
  }
  hctReadEntityExtrusion(info.versionIndex, &h->extrusion);
  hctReadEntityHandles(info, st, h);
}

void decodeShape(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctShapeData& s = d->shape;
  hctReadPoint(&s.insertion);
  s.size = hctReadBD();
  s.rotation = hctReadBD();
  s.widthFactor = hctReadBD();
  s.obliqueAngle = hctReadBD();
  h->thickness = hctReadBD();
  s.shapeNumber = static_cast<uint8_t>(hctReadBitShort() & 0xFF);
  hctReadExtrusion3bd(&h->extrusion);
  hctReadEntityHandles(info, st, h);
  // A type's own handles follow the common ones, so this read cannot move above
  // hctReadEntityHandles. The same holds for every decoder here.
  readHandle(st, &s.style);
}

void decodeEllipse(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctEllipseData& e = d->ellipse;
  hctReadPoint(&e.center);
  hctReadPoint(&e.majorAxis);
  hctReadExtrusion3bd(&h->extrusion);
  e.ratio = hctReadBD();
  e.startParameter = hctReadBD();
  // The parameters get the same treatment as arc angles, so the end is not below the start for
  // ordinary values.
  e.endParameter = hctNormaliseEndAngle(e.startParameter, hctReadBD());
  hctReadEntityHandles(info, st, h);
}

// Serves both RAY and XLINE, which store the same two fields.
void decodeRay(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  hctReadPoint(&d->ray.base);
  hctReadPoint(&d->ray.direction);
  hctReadEntityHandles(info, st, h);
}

void decode3dFace(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  Hct3dFaceData& f = d->face3d;
  if (isR2000(info)) {
    // A set bit says the edge flags are left out, so the read after the corners happens only when
    // it is 0.
    const uint32_t noFlags = hctReadBit();
    double p[3];
    hctReadFlaggedPoint(p);
    f.corners[0] = {p[0], p[1], p[2]};
    // Each further corner is coded against the one before it, so a coordinate that did not change
    // need not be stored in full. The corners can therefore only be decoded in order.
    for (int i = 1; i < 4; ++i) {
      // p is overwritten by the read, so the defaults need a copy of their own.
      const double previous[3] = {p[0], p[1], p[2]};
      hctReadPointDefault(p, previous);
      f.corners[i] = {p[0], p[1], p[2]};
    }
    f.invisibleEdges = noFlags == 1 ? 0 : hctReadBitShort();
  } else {
    for (HctPoint3d& corner : f.corners) hctReadPoint(&corner);
    f.invisibleEdges = hctReadBitShort();
  }
  hctReadEntityHandles(info, st, h);
}

// --- Text kinds --------------------------------------------------------------------------

void readTextFields(const Info& info, HctEntityHeader* h, HctTextFields* t, char* text, uint32_t capacity) {
  // In R2000 a set flag bit means the field is absent and keeps the value of the fresh
  // HctTextFields. With flags 0xFF only the insertion, extrusion, thickness, height and string are
  // stored.
  if (isR2000(info)) {
    const uint8_t flags = hctReadRawChar();
    const double elevation = (flags & 0x01) ? 0.0 : hctReadRD();
    HctPoint2d at;
    hctReadPoint2(&at);
    t->insertion = {at.x, at.y, elevation};
    if (!(flags & 0x02)) {
      // The alignment point is coded against the insertion point. This is why the insertion must
      // be read first.
      hctReadBitDoubleDefault(&t->alignment.x, at.x);
      hctReadBitDoubleDefault(&t->alignment.y, at.y);
    }
    hctReadEntityExtrusion(info.versionIndex, &h->extrusion);
    h->thickness = hctReadEntityThickness(info.versionIndex);
    if (!(flags & 0x04)) t->obliqueAngle = hctReadRD();
    if (!(flags & 0x08)) t->rotation = hctReadRD();
    t->height = hctReadRD();
    if (!(flags & 0x10)) t->widthFactor = hctReadRD();
    // Callers pass the full size of their buffer; one byte is held back for the terminator.
    hctReadText(text, capacity - 1, HctTextKind::drawn);
    if (!(flags & 0x20)) t->generation = static_cast<uint8_t>(hctReadBitShort());
    if (!(flags & 0x40)) t->horizontal = static_cast<uint8_t>(hctReadBitShort());
    if (!(flags & 0x80)) t->vertical = static_cast<uint8_t>(hctReadBitShort());
    return;
  }
  // Before R2000 there is no flag byte: every field is present, in the same overall order but with
  // the plain double coding.
  const double elevation = hctReadBD();
  HctPoint2d at;
  hctReadPoint2(&at);
  t->insertion = {at.x, at.y, elevation};
  hctReadPoint2(&t->alignment);
  hctReadExtrusion3bd(&h->extrusion);
  h->thickness = hctReadBD();
  t->obliqueAngle = hctReadBD();
  t->rotation = hctReadBD();
  t->height = hctReadBD();
  t->widthFactor = hctReadBD();
  hctReadText(text, capacity - 1, HctTextKind::drawn);
  t->generation = static_cast<uint8_t>(hctReadBitShort());
  t->horizontal = static_cast<uint8_t>(hctReadBitShort());
  t->vertical = static_cast<uint8_t>(hctReadBitShort());
}

void decodeText(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctTextData& x = d->text;
  // The placement goes through a temporary because TEXT and the attribute kinds keep it in
  // different records. The string is written straight into the record's own buffer.
  HctTextFields t;
  readTextFields(info, h, &t, x.text, kHctTextCapacity);
  hctCopyTextFields(t, &x);
  hctReadEntityHandles(info, st, h);
  readHandle(st, &x.style);
}

void decodeAttrib(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctAttribData& a = d->attrib;
  HctTextFields t;
  readTextFields(info, h, &t, a.value, kHctAttribValueCapacity);
  hctCopyTextFields(t, &a.base);
  // The tag comes after all the text fields, so the value is already stored when it is read.
  hctReadText(a.tag, kHctAttribTagCapacity - 1, HctTextKind::drawn);
  a.base.fieldLength = hctReadBitShort();
  a.base.attributeFlags = hctReadRawChar();
  hctReadEntityHandles(info, st, h);
  readHandle(st, &a.base.style);
}

void decodeAttdef(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctAttdefData& a = d->attdef;
  HctTextFields t;
  readTextFields(info, h, &t, a.defaultValue, kHctAttdefTextCapacity);
  hctCopyTextFields(t, &a.base);
  hctReadText(a.tag, kHctAttdefTextCapacity - 1, HctTextKind::drawn);
  a.base.fieldLength = hctReadBitShort();
  a.base.attributeFlags = hctReadRawChar();
  // The prompt is the one field ATTDEF has beyond ATTRIB, and it is stored after the flags, not
  // beside the tag.
  hctReadText(a.prompt, kHctAttdefTextCapacity - 1, HctTextKind::drawn);
  hctReadEntityHandles(info, st, h);
  readHandle(st, &a.base.style);
}

// --- Block structure ---------------------------------------------------------------------

// An anonymous block's name keeps its asterisk and letter; paper-space names stay whole.
void cutAnonymousName(char* name) {
  // *U12 becomes *U and *D5 becomes *D, while *Paper_Space0 is kept because its start matches
  // without regard to case.
  if (name[0] != '*') return;
  static constexpr char kPaper[] = "*PAPER_SPACE";
  bool paper = true;
  // The loop leaves at the first difference, so a name shorter than the pattern stops at its own
  // terminator and nothing beyond it is read.
  for (size_t i = 0; i + 1 < sizeof kPaper; ++i) {
    const char c = name[i];
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (upper != kPaper[i]) {
      paper = false;
      break;
    }
  }
  // A lone asterisk is left as it is: writing at index 2 would go past its terminator.
  if (!paper && name[1] != '\0') name[2] = '\0';
}

void decodeBlock(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctBlockData& b = d->block;
  // A name too long is told once with its record's.
  const uint32_t length = hctReadRecordName(nullptr, b.name, sizeof b.name);
  // A name that did not fit is replaced by the one from the block's record. The copy takes the
  // whole array, so info.blockName must point at a buffer at least that large. It comes before the
  // cut so that the replacement is shortened too.
  if (length >= sizeof b.name && info.blockName != nullptr) std::memcpy(b.name, info.blockName, sizeof b.name);
  cutAnonymousName(b.name);
  hctReadEntityHandles(info, st, h);
  // The base point and xref path are not read from this object but taken from info, so the caller
  // has to fill them for the block at hand before its BLOCK entity is decoded.
  b.basePoint = info.blockBasePoint;
  if (info.blockXrefPath != nullptr) {
    std::strncpy(b.xrefPath, info.blockXrefPath, kHctNameCapacity - 1);
    // strncpy adds no terminator when the path fills the space.
    b.xrefPath[kHctNameCapacity - 1] = '\0';
  }
}

// For ENDBLK and SEQEND, which have no data of their own between the common fields and the
// handles.
void decodeHandlesOnly(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData*) {
  hctReadEntityHandles(info, st, h);
}

// Scale factors within 1e-12 of zero become 1.0.
double keepScale(double value) { return (value < 0 ? -value : value) < 1e-12 ? 1.0 : value; }

void readInsertScale(const Info& info, HctInsertData* x) {
  double sx = 1.0, sy = 1.0, sz = 1.0;
  if (isR2000(info)) {
    // The two-bit code says how much is stored: 3 nothing, all scales are 1; 1 only y and z,
    // against 1; 2 one value for all three; 0 x in full with y and z against it. Under code 0 with
    // x = 2 and both others left at their default, the result is 2, 2, 2.
    switch (hctReadBitPair()) {
      case 3: break;
      case 1:
        hctReadBitDoubleDefault(&sy, 1.0);
        hctReadBitDoubleDefault(&sz, 1.0);
        break;
      case 2: sx = sy = sz = hctReadRD(); break;
      default:
        sx = hctReadRD();
        hctReadBitDoubleDefault(&sy, sx);
        hctReadBitDoubleDefault(&sz, sx);
    }
  } else {
    sx = hctReadBD();
    sy = hctReadBD();
    sz = hctReadBD();
  }
  // A zero scale would flatten the insert, so it is replaced after both codings. Negative scales,
  // which mirror, pass unchanged: -1 stays -1.
  x->xScale = keepScale(sx);
  x->yScale = keepScale(sy);
  x->zScale = keepScale(sz);
}

// The first, last and SEQEND handles of a sequence go to the read state.
void readSequenceHandles(HctEntityRead* st) {
  // advance in the chain walk relies on these three to enter the sequence, to know its last member
  // and to leave it.
  readHandle(st, &st->firstSub);
  readHandle(st, &st->lastSub);
  readHandle(st, &st->seqEnd);
}

// Shared by INSERT and MINSERT, which differ only in the array fields. A plain INSERT comes out as
// a 1 by 1 array with spacing 0 from the cleared record.
void decodeInsertKind(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d,
                      bool multiple) {
  HctInsertData& x = d->insert;
  hctReadPoint(&x.insertion);
  readInsertScale(info, &x);
  x.rotation = hctReadBD();
  hctReadExtrusion3bd(&h->extrusion);
  // Besides being kept, this bit decides whether the three sequence handles exist and whether the
  // walk looks for attributes.
  x.hasAttributes = static_cast<int16_t>(hctReadBit());
  x.rowCount = x.columnCount = 1;
  if (multiple) {
    // Columns are stored ahead of rows. A count of 0 is turned into 1, so the insert is still
    // present once.
    const int16_t columns = hctReadBitShort();
    const int16_t rows = hctReadBitShort();
    x.columnCount = columns == 0 ? 1 : columns;
    x.rowCount = rows == 0 ? 1 : rows;
    x.columnSpacing = hctReadBD();
    x.rowSpacing = hctReadBD();
  }
  hctReadEntityHandles(info, st, h);
  readHandle(st, &x.block);
  // The read state is reused from entity to entity, so the handles of an earlier polyline would
  // otherwise remain in it.
  if (x.hasAttributes != 0) readSequenceHandles(st);
  else st->firstSub = st->lastSub = st->seqEnd = kHctNullHandle;
}

void decodeInsert(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  decodeInsertKind(info, st, h, d, false);
}
void decodeMInsert(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  decodeInsertKind(info, st, h, d, true);
}

// Polylines store the sequence handles unconditionally, unlike inserts. They must be read right
// after the common handles.
void finishPolyline(const Info& info, HctEntityRead* st, HctEntityHeader* h) {
  hctReadEntityHandles(info, st, h);
  readSequenceHandles(st);
}

void decodePolyline2d(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctPolylineData& p = d->polyline;
  p.flags = hctReadBitShort();
  p.curveType = hctReadBitShort();
  p.defaultStartWidth = hctReadBD();
  p.defaultEndWidth = hctReadBD();
  // This must come before the widths are copied to the read state, so that the vertices are
  // compared with the zeroed values.
  if (p.flags & 0x08) p.defaultStartWidth = p.defaultEndWidth = 0.0;
  h->thickness = hctReadEntityThickness(info.versionIndex);
  p.elevation = hctReadBD();
  hctReadEntityExtrusion(info.versionIndex, &h->extrusion);
  // The vertices follow as separate objects and need these values. They survive in st because
  // hctDecodeEntityRecord does not clear them.
  st->polylineElevation = p.elevation;
  st->polylineStartWidth = p.defaultStartWidth;
  st->polylineEndWidth = p.defaultEndWidth;
  finishPolyline(info, st, h);
}

void decodePolyline3d(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctPolylineData& p = d->polyline;
  const uint8_t spline = hctReadRawChar();
  const uint8_t closed = hctReadRawChar();
  // The file stores two bytes here instead of the 2D flags and curve type, which are rebuilt from
  // them. A spline byte of 0x02 gives curve type 6 and adds 0x0C to the flags; with neither bit
  // set the curve type is 0 and nothing is added.
  p.curveType = (spline & 0x01) ? 5 : (spline & 0x02) ? 6 : 0;
  p.flags = static_cast<int16_t>(closed | kHctPolyline3d | (p.curveType != 0 ? 0x0C : 0));
  finishPolyline(info, st, h);
}

void decodePolyface(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctPolylineData& p = d->polyline;
  // No flags are stored for a polyface, so the kind is set here. The two counts are its vertices
  // and its faces.
  p.flags = kHctPolylinePolyface;
  p.mVertexCount = hctReadBitShort();
  p.nVertexCount = hctReadBitShort();
  finishPolyline(info, st, h);
}

// The 2D polyline's flags and curve type lead here too, followed by the vertex counts and then the
// densities, each in M, N order.
void decodeMesh(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctPolylineData& p = d->polyline;
  p.flags = hctReadBitShort();
  p.curveType = hctReadBitShort();
  p.mVertexCount = hctReadBitShort();
  p.nVertexCount = hctReadBitShort();
  p.mDensity = hctReadBitShort();
  p.nDensity = hctReadBitShort();
  finishPolyline(info, st, h);
}

void decodeVertex2d(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctVertexData& v = d->vertex;
  v.flags = hctReadRawChar();
  hctReadPoint(&v.position);
  // The vertex takes the elevation of its polyline in place of the stored z, so decodePolyline2d
  // must have run on the same read state before.
  v.position.z = st->polylineElevation;
  v.startWidth = hctReadBD();
  // A negative start width stands for both widths and no end width follows: -0.5 gives 0.5 for
  // each. Reading one anyway would shift the bulge and everything after it.
  if (v.startWidth < 0.0) v.startWidth = v.endWidth = -v.startWidth;
  else v.endWidth = hctReadBD();
  // A width counts as given only when it differs from the polyline's default. With a default of
  // 0.1, a vertex width of 0.1 yields 0 and one of 0.2 yields 1.
  v.startWidthGiven = v.startWidth == st->polylineStartWidth ? 0 : 1;
  v.endWidthGiven = v.endWidth == st->polylineEndWidth ? 0 : 1;
  v.bulge = hctReadBD();
  v.tangentDirection = hctReadBD();
  hctReadEntityHandles(info, st, h);
}

// Used for the vertices of 3D polylines, meshes and polyfaces, whose own z is kept.
void decodeVertex3d(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  d->vertex.flags = hctReadRawChar();
  hctReadPoint(&d->vertex.position);
  hctReadEntityHandles(info, st, h);
}

void decodeFaceRecord(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctVertexData& v = d->vertex;
  // Indices keep their sign, which marks a hidden edge, and unused places hold 0. The values 1, 2,
  // -3, 0 give a count of 3; the count starts from the cleared record.
  for (int16_t& index : v.faceIndices) {
    index = hctReadBitShort();
    if (index != 0) ++v.faceIndexCount;
  }
  v.flags = kHctVertexFaceRecord;
  hctReadEntityHandles(info, st, h);
}

// --- Dimensions --------------------------------------------------------------------------

// Dimension kind (DXF numbering) of DWG types 20 to 26.
constexpr uint8_t kDimensionKinds[7] = {6, 0, 1, 5, 2, 4, 3};

void readDimensionCommon(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctDimensionData* m) {
  // These three stay as they are for files before R2000, which do not store them.
  m->attachmentPoint = 5;
  m->lineSpacingStyle = 1;
  m->lineSpacingFactor = 5.0 / 3.0;
  hctReadExtrusion3bd(&h->extrusion);
  HctPoint2d middle;
  hctReadPoint2(&middle);
  // Stored once, after the 2D text position, and used as the z of both that point and point 12
  // below.
  const double elevation = hctReadBD();
  m->textMiddle = {middle.x, middle.y, elevation};
  // The flag byte is read highest bit first, so skipping seven leaves the lowest. A 1 there means
  // the text is in its default place; a 0 sets the user position flag.
  hctSkipBits(7);
  m->dimensionType = hctReadBit() == 1 ? 0 : kHctDimensionUserTextPosition;
  hctReadText(m->userText, kHctDimensionTextCapacity - 1, HctTextKind::drawn);
  m->textRotation = hctReadBD();
  m->horizontalDirection = hctReadBD();
  // The first three of the four values are the block's scales and are overwritten; only the last
  // one, the rotation, is kept. All four have to be consumed to reach the fields after them.
  for (int i = 0; i < 4; ++i) m->insertionRotation = hctReadBD();
  if (isR2000(info)) {
    m->attachmentPoint = hctReadBitShort();
    m->lineSpacingStyle = hctReadBitShort();
    m->lineSpacingFactor = hctReadBD();
    m->actualMeasurement = hctReadBD();
  }
  HctPoint2d p12;
  hctReadPoint2(&p12);
  m->point12 = {p12.x, p12.y, elevation};
  m->point12Given = (p12.x != 0.0 || p12.y != 0.0 || elevation != 0.0) ? 1 : 0;
  // Combined with OR because the user position flag may already be set. The index needs a type
  // from 20 to 26, which kDecoders ensures by sending only those here.
  m->dimensionType |= kDimensionKinds[st->dwgType - 20];
}

void decodeDimension(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctDimensionData& m = d->dimension;
  readDimensionCommon(info, st, h, &m);
  // After the shared fields the kinds differ just in which points they store and in what order.
  // The point names carry DXF group numbers, so the order here is the file's and not a numeric
  // one.
  switch (st->dwgType) {
    case 20:
      hctReadPoint(&m.point10);
      hctReadPoint(&m.point13);
      hctReadPoint(&m.point14);
      if (hctReadRawChar() & 0x01) m.dimensionType |= kHctDimensionOrdinateX;
      break;
    case 21:
    // Aligned dimensions share the linear layout but have no dimension line rotation; reading one
    // would run into the handles.
    case 22:
      hctReadPoint(&m.point13);
      hctReadPoint(&m.point14);
      hctReadPoint(&m.point10);
      m.extensionLineRotation = hctReadBD();
      if (st->dwgType == 21) m.dimensionLineRotation = hctReadBD();
      break;
    case 23:
      hctReadPoint(&m.point10);
      hctReadPoint(&m.point13);
      hctReadPoint(&m.point14);
      hctReadPoint(&m.point15);
      break;
    case 24:
      // Point 16 is stored in 2D, unlike the others of this kind.
      hctReadPoint2(&m.point16);
      hctReadPoint(&m.point13);
      hctReadPoint(&m.point14);
      hctReadPoint(&m.point15);
      hctReadPoint(&m.point10);
      break;
    case 25:
      hctReadPoint(&m.point10);
      hctReadPoint(&m.point15);
      m.leaderLength = hctReadBD();
      break;
    default:
      // Type 26, diameter, stores the same fields as radius above but with the two points the
      // other way round.
      hctReadPoint(&m.point15);
      hctReadPoint(&m.point10);
      m.leaderLength = hctReadBD();
  }
  hctReadEntityHandles(info, st, h);
  readHandle(st, &m.dimStyle);
  readHandle(st, &m.block);
}

// --- Annotation and other entities -------------------------------------------------------

void setViewportDefaults(HctViewportData* v) {
  // Only values other than zero are set, so the record must have been cleared before. For files
  // before R2000 these are the final values of everything but centre and size, as nothing else is
  // stored.
  v->on = 1;
  v->xrefIndex = -1;
  v->statusFlags = 0x8020;
  v->ucsAtOrigin = 1;
  v->ucsXAxis = {1.0, 0.0, 0.0};
  v->ucsYAxis = {0.0, 1.0, 0.0};
  v->lensLength = 50.0;
  v->circleZoom = 100;
  v->snapSpacing = {0.5, 0.5};
  v->gridSpacing = {0.5, 0.5};
  v->viewDirection = {0.0, 0.0, 1.0};
  v->viewHeight = 1.0;
}

void readViewportR2000(HctViewportData* v, uint32_t* frozenCount) {
  hctReadPoint(&v->viewTarget);
  hctReadPoint(&v->viewDirection);
  v->twistAngle = hctReadBD();
  v->viewHeight = hctReadBD();
  v->lensLength = hctReadBD();
  v->frontClip = hctReadBD();
  v->backClip = hctReadBD();
  v->snapAngle = hctReadBD();
  hctReadPoint2(&v->viewCenter);
  hctReadPoint2(&v->snapBase);
  hctReadPoint2(&v->snapSpacing);
  hctReadPoint2(&v->gridSpacing);
  v->circleZoom = hctReadBitShort();
  // Only the count is among the data fields. The layer handles come after the common handles, so
  // the number is handed back for decodeViewport to read them.
  hctReadCount(frozenCount, 8);
  v->statusFlags = hctReadBitLong();
  hctReadText(v->plotStyleSheet, kHctNameCapacity - 1);
  v->renderMode = hctReadRawChar();
  v->ucsAtOrigin = static_cast<int16_t>(hctReadBit());
  v->ucsPerViewport = static_cast<int16_t>(hctReadBit());
  hctReadPoint(&v->ucsOrigin);
  hctReadPoint(&v->ucsXAxis);
  hctReadPoint(&v->ucsYAxis);
  v->ucsElevation = hctReadBD();
  v->ucsOrthoType = hctReadBitShort();
}

void decodeViewport(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctViewportData& v = d->viewport;
  setViewportDefaults(&v);
  hctReadPoint(&v.center);
  v.width = hctReadBD();
  v.height = hctReadBD();
  uint32_t frozen = 0;
  if (isR2000(info)) readViewportR2000(&v, &frozen);
  hctReadEntityHandles(info, st, h);
  if (!isR2000(info)) {
    // Before R2000 this is the viewport's only handle of its own.
    readHandle(st, &v.viewportEntity);
    return;
  }
  HctBlobOut out;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < frozen && !hctBitReaderDamaged(); ++i) {
    HctHandle layer{};
    // The handle is read before the filter is asked: a dropped layer must still be consumed or the
    // handles after the list would be shifted.
    readHandle(st, &layer);
    // Without a callback all layers are kept. With one, three stored layers of which one does not
    // exist give a count of 2.
    if (info.layerExists != nullptr && info.layerExists(layer, info.user) == 0) continue;
    out.bytes(layer.bytes, 8);
    ++kept;
  }
  if (kept != 0) v.frozenLayers = out.finish();
  v.frozenLayerCount = v.frozenLayers != nullptr ? static_cast<int32_t>(kept) : 0;
  readHandle(st, &v.clipBoundary);
  // Read only to step over it on the way to the two UCS handles; the value is not kept for R2000.
  HctHandle viewportEntity{};
  readHandle(st, &viewportEntity);
  readHandle(st, &v.namedUcs);
  readHandle(st, &v.baseUcs);
}

void decodeMText(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctMTextData& m = d->mtext;
  hctReadPoint(&m.insertion);
  hctReadExtrusion3bd(&h->extrusion);
  hctReadPoint(&m.xAxisDirection);
  m.rectangleWidth = hctReadBD();
  m.textHeight = hctReadBD();
  m.attachment = static_cast<uint8_t>(hctReadBitShort());
  m.drawingDirection = static_cast<uint8_t>(hctReadBitShort());
  m.extentsHeight = hctReadBD();
  m.extentsWidth = hctReadBD();
  // Taken as unsigned, so a length of 40000 does not turn into -25536.
  const uint32_t length = static_cast<uint16_t>(hctReadBitShort());
  // Checked before the vector is allocated, so a damaged length cannot ask for more bytes than the
  // object has left.
  if (uint64_t{length} * 8 > hctBitsLeft()) {
    // A length equal to the capacity already goes to the blob, since the short form needs one byte
    // for its terminator. Just one of shortText and longText is filled.
    hctMarkReaderDamaged();
  } else if (length < kHctMTextShortCapacity) {
    hctReadBytes(reinterpret_cast<uint8_t*>(m.shortText), length);
    m.shortText[length] = '\0';
  } else {
    std::vector<uint8_t> text(length);
    hctReadBytes(text.data(), length);
    HctBlobOut out;
    out.bytes(text.data(), length);
    m.longText = out.finish();
  }
  // Kept for files before R2000, where the line spacing is not stored.
  m.lineSpacingStyle = 1;
  m.lineSpacingFactor = 1.0;
  if (isR2000(info)) {
    m.lineSpacingStyle = hctReadBitShort();
    m.lineSpacingFactor = hctReadBD();
    hctReadBit();
  }
  hctReadEntityHandles(info, st, h);
  readHandle(st, &m.style);
}

void decodeLeader(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctLeaderData& l = d->leader;
  hctReadBit();
  l.annotationType = hctReadBitShort();
  l.pathType = static_cast<uint8_t>(hctReadBitShort());
  uint32_t count = 0;
  // A point is three doubles of at least 2 bits each, hence 6.
  hctReadCount(&count, 6);
  l.pointCount = count16(st, count);
  if (st->status != HctEntityResult::kDecoded) return;
  HctBlobOut out;
  // Keeps the last two points for the slope test: after points A, B and C it holds B and C.
  double last[2][3] = {};
  for (uint32_t i = 0; i < count && !hctBitReaderDamaged(); ++i) {
    double p[3];
    hctReadPoint3d(p);
    out.point(p);
    std::memcpy(last[0], last[1], sizeof last[0]);
    std::memcpy(last[1], p, sizeof p);
  }
  if (count != 0) l.points = out.finish();
  // With fewer than two points the first slot still holds zeros and there is no segment to judge.
  if ((l.annotationType == 0 || l.annotationType == 1) && count >= 2)
    l.steepLastSegment = static_cast<uint8_t>(hctIsSteepDirection(last[0], last[1]));
  HctPoint3d ignored;
  hctReadPoint(&ignored);
  hctReadExtrusion3bd(&h->extrusion);
  hctReadPoint(&l.xDirection);
  hctReadPoint(&l.blockOffset);
  if (info.versionIndex >= 6) hctReadPoint(&l.endPointProjection);
  // Older files have one more double here. It is not kept but must be consumed, because their
  // handles are read from wherever the data stops.
  if (!isR2000(info)) hctReadBD();
  l.boxHeight = hctReadBD();
  l.boxWidth = hctReadBD();
  l.hookLineOnX = static_cast<uint8_t>(hctReadBit());
  l.arrowhead = static_cast<uint8_t>(hctReadBit());
  hctReadBitShort();
  // R2000 does not store the colour in this place, so a fixed value stands in for it. Older files
  // carry it between fields that are read only to get past them.
  if (isR2000(info)) {
    l.byBlockColour = 255;
    hctSkipBits(2);
  } else {
    hctReadBD();
    hctSkipBits(2);
    hctReadBitShort();
    l.byBlockColour = hctReadBitShort();
    hctSkipBits(2);
  }
  hctReadEntityHandles(info, st, h);
  readHandle(st, &l.annotation);
  readHandle(st, &l.dimStyle);
}

void decodeTolerance(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctToleranceData& t = d->tolerance;
  // These three fields are present only before R2000. The height is the one that is kept, and it
  // stays 0 for newer files.
  if (!isR2000(info)) {
    hctReadBitShort();
    t.height = hctReadBD();
    hctReadBD();
  }
  hctReadPoint(&t.insertion);
  hctReadPoint(&t.xDirection);
  hctReadExtrusion3bd(&h->extrusion);
  hctReadText(t.text, kHctToleranceTextCapacity - 1, HctTextKind::drawn);
  hctReadEntityHandles(info, st, h);
  readHandle(st, &t.dimStyle);
}

// A BS count and that many BD, into the blob.
void copyParameters(HctBlobOut* out) {
  // A double takes at least 2 bits. The count is written ahead of the values so that a reader of
  // the blob knows where the list ends; if the data breaks off midway, the entity is rejected and
  // its blob freed.
  const uint32_t count = readShortCount(2);
  out->i16(static_cast<int16_t>(count));
  for (uint32_t i = 0; i < count && !hctBitReaderDamaged(); ++i) out->real(hctReadBD());
}

void decodeMLine(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  HctMLineData& m = d->mline;
  m.scale = hctReadBD();
  m.justification = hctReadRawChar();
  hctReadPoint(&m.basePoint);
  hctReadExtrusion3bd(&h->extrusion);
  m.openClosed = hctReadBitShort();
  m.lineCount = hctReadRawChar();
  uint32_t count = 0;
  // The least a vertex can take: three points of three doubles at 2 bits each make 18 bits.
  hctReadCount(&count, 18);
  m.vertexCount = static_cast<int32_t>(count);
  HctBlobOut out;
  for (uint32_t i = 0; i < count && !hctBitReaderDamaged(); ++i) {
    // The vertex itself, the direction of its segment and the direction of its mitre. The
    // parameter lists follow in the same blob and vary in length, so vertex records have no fixed
    // size and can only be found by reading from the start.
    for (int k = 0; k < 3; ++k) {
      double p[3];
      hctReadPoint3d(p);
      out.point(p);
    }
    for (int line = 0; line < m.lineCount && !hctBitReaderDamaged(); ++line) {
      // Each line of the style has two lists at each vertex: first the segment parameters, then
      // the area fill parameters.
      copyParameters(&out);
      copyParameters(&out);
    }
  }
  if (count != 0) m.vertices = out.finish();
  hctReadEntityHandles(info, st, h);
  readHandle(st, &m.style);
}

// REGION, 3DSOLID and BODY differ only in their type number; all three store the same kind of
// solid model.
void decodeSolid(const Info& info, HctEntityRead* st, HctEntityHeader* h, HctEntityData* d) {
  hctReadSolidModel(st, &d->solidModel);
  hctReadEntityHandles(info, st, h);
}

// The decoders by DWG type 0 to 47.
constexpr std::array<HctEntityDecoder, 48> kDecoders = {
    nullptr,          decodeText,       decodeAttrib,      decodeAttdef,      // 0-3
    decodeBlock,      decodeHandlesOnly, decodeHandlesOnly, decodeInsert,     // 4-7
    decodeMInsert,    nullptr,          decodeVertex2d,    decodeVertex3d,    // 8-11
    decodeVertex3d,   decodeVertex3d,   decodeFaceRecord,  decodePolyline2d,  // 12-15
    decodePolyline3d, decodeArc,        decodeCircle,      decodeLine,        // 16-19
    decodeDimension,  decodeDimension,  decodeDimension,   decodeDimension,   // 20-23
    decodeDimension,  decodeDimension,  decodeDimension,   decodePoint,       // 24-27
    decode3dFace,     decodePolyface,   decodeMesh,        decodeTrace,       // 28-31
    decodeTrace,      decodeShape,      decodeViewport,    decodeEllipse,     // 32-35
    hctDecodeSpline,  decodeSolid,      decodeSolid,       decodeSolid,       // 36-39
    decodeRay,        decodeRay,        nullptr,           nullptr,           // 40-43
    decodeMText,      decodeLeader,     decodeTolerance,   decodeMLine,       // 44-47
};

}  // namespace

HctEntityDecoder hctFixedEntityDecoder(uint16_t dwgType) {
  // The position in the table is the type number. The null entries and types from 48 up have no
  // fixed decoder: hctIsEntityType then answers 0, and hctDecodeEntityRecord tries to recover just
  // the links.
  return dwgType < kDecoders.size() ? kDecoders[dwgType] : nullptr;
}

// The record passed in should be zeroed, since fields whose default is 0 are not written.
void hctSetViewportDefaults(HctViewportData* viewport) { setViewportDefaults(viewport); }

// One body for both records: they name the placement fields alike.
template <typename Target>
static void copyTextFields(const HctTextFields& t, Target* x) {
  // The string and the style handle are not part of HctTextFields; the decoders fill them in the
  // target record themselves.
  x->insertion = t.insertion;
  x->height = t.height;
  x->rotation = t.rotation;
  x->widthFactor = t.widthFactor;
  x->obliqueAngle = t.obliqueAngle;
  x->generationFlags = t.generation;
  x->horizontalAlignment = t.horizontal;
  x->verticalAlignment = t.vertical;
  x->alignment = t.alignment;
}

void hctCopyTextFields(const HctTextFields& t, HctTextData* text) { copyTextFields(t, text); }
// HctAttributeBase is the part ATTRIB and ATTDEF have in common, so this overload serves both.
void hctCopyTextFields(const HctTextFields& t, HctAttributeBase* base) { copyTextFields(t, base); }
