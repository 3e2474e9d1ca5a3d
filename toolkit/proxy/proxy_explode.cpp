#include "toolkit/proxy/proxy_explode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "toolkit/core/classes.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/text_cuts.h"
#include "toolkit/proxy/detail/explode_state.h"

namespace {

constexpr uint8_t kTemplateFlags = kHctEntFlagPaperSpace | kHctEntFlagInvisible;

bool isUnitZ(const HctPoint3d& n) { return n.x == 0.0 && n.y == 0.0 && n.z == 1.0; }

// The entity's header as the template of what the explode makes: no handle, extension
// dictionary, plot style, extended data or reactors; flags paper space and invisible only.
HctEntityHeader templateOf(const HctEntityHeader& h) {
  HctEntityHeader t = h;
  t.handle = kHctNullHandle;
  t.extensionDictionary = kHctNullHandle;
  t.plotStyle = kHctNullHandle;
  std::memset(t.reserved, 0, sizeof t.reserved);
  t.xdata = nullptr;
  t.xdataSize = 0;
  t.reactors = nullptr;
  t.reactorCount = 0;
  t.flags &= kTemplateFlags;
  return t;
}

HctPoint3d linearPart(const HctMatrix& m, const HctPoint3d& v) { return hctProxyTransformDirection(m, v); }

double length(const HctPoint3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The vector scaled to length 1 (as it is when it has no length).
HctPoint3d unit(const HctPoint3d& v) {
  const double l = length(v);
  return l > 0.0 && std::isfinite(l) ? HctPoint3d{v.x / l, v.y / l, v.z / l} : v;
}

// The record's geometry by the top transform: points whole, directions by the linear part.
void transformRecord(const HctMatrix& m, HctProxyPrimitive* r) {
  // A radius scales with the transform, measured along a direction in the circle's plane
  // (a scaled block in a table cell would otherwise keep its full-size circles).
  HctMatrix plane;
  if (hctArbitraryAxisMatrix(r->normal, &plane)) {
    r->radius *= length(linearPart(m, {plane.m[0][0], plane.m[0][1], plane.m[0][2]}));
  }
  for (HctPoint3d& p : r->points) hctTransformPoint3d(p, m, &p);
  hctTransformPoint3d(r->center, m, &r->center);
  hctTransformPoint3d(r->position, m, &r->position);
  r->normal = unit(linearPart(m, r->normal));
  r->startVector = linearPart(m, r->startVector);
  r->direction = linearPart(m, r->direction);
  r->height = length(linearPart(m, {r->height, 0.0, 0.0}));
}

// The extrusion of a normal: set on the header (flag 0x02) unless it is exactly (0, 0, 1).
void applyNormal(const HctPoint3d& normal, HctEntityHeader* h) {
  if (isUnitZ(normal)) return;
  h->extrusion = normal;
  h->flags |= kHctEntFlagExtruded;
}

// A world point in the object coordinate system of the header's extrusion.
HctPoint3d toObjectSystem(const HctEntityHeader& h, const HctPoint3d& p) {
  if (!(h.flags & kHctEntFlagExtruded)) return p;
  HctMatrix ocs;
  hctArbitraryAxisMatrix(h.extrusion, &ocs);
  if (!hctMatrixInvert(&ocs)) return p;
  HctPoint3d out;
  hctTransformPoint3d(p, ocs, &out);
  return out;
}

HctPoint3d directionToObjectSystem(const HctEntityHeader& h, const HctPoint3d& v) {
  if (!(h.flags & kHctEntFlagExtruded)) return v;
  HctMatrix ocs;
  hctArbitraryAxisMatrix(h.extrusion, &ocs);
  if (!hctMatrixInvert(&ocs)) return v;
  return linearPart(ocs, v);
}

using Made = HctProxyMade;

bool begin(HctExplodeState* st, uint16_t type, Made* m) {
  return hctProxyNewEntity(st, type, &m->header, m->data.get());
}

void circle(HctExplodeState* st, const HctProxyPrimitive& r) {
  Made m;
  if (!begin(st, kHctEntCircle, &m)) return;
  applyNormal(r.normal, &m.header);
  m.data->circle.center = toObjectSystem(m.header, r.center);
  m.data->circle.radius = r.radius;
  hctProxyPlace(st, m.header, *m.data);
}

void arc(HctExplodeState* st, const HctProxyPrimitive& r) {
  Made m;
  if (!begin(st, kHctEntArc, &m)) return;
  applyNormal(r.normal, &m.header);
  const HctPoint3d start = directionToObjectSystem(m.header, r.startVector);
  m.data->arc.center = toObjectSystem(m.header, r.center);
  m.data->arc.radius = r.radius;
  m.data->arc.startAngle = std::atan2(start.y, start.x);
  m.data->arc.endAngle = m.data->arc.startAngle + r.sweep;
  hctProxyPlace(st, m.header, *m.data);
}

void throughThreePoints(HctExplodeState* st, const HctProxyPrimitive& r) {
  const bool isArc = r.type == kHctProxyArc3p;
  Made m;
  if (!begin(st, isArc ? kHctEntArc : kHctEntCircle, &m)) return;
  HctPoint3d normal{}, centre{};
  hctComputePlaneAxes(r.points[0], r.points[1], r.points[2], &normal);
  if (!hctSolveLinear3(r.points[0], r.points[1], r.points[2], normal, &centre)) return;
  applyNormal(normal, &m.header);
  const double radius = hctDistance3d(centre, r.points[1]);
  const HctPoint3d c = toObjectSystem(m.header, centre);
  if (!isArc) {
    m.data->circle.center = c;
    m.data->circle.radius = radius;
  } else {
    double a[3];
    for (int i = 0; i < 3; ++i) {
      const HctPoint3d p = toObjectSystem(m.header, r.points[i]);
      a[i] = std::atan2(p.y - c.y, p.x - c.x);
    }
    m.data->arc.center = c;
    m.data->arc.radius = radius;
    hctProxyArcAngles(a[0], a[1], a[2], &m.data->arc.startAngle, &m.data->arc.endAngle);
  }
  hctProxyPlace(st, m.header, *m.data);
}

bool readTransformedPoint(HctExplodeState* st, HctPoint3d* p) {
  if (hctReadProxyPoint(st->stream, p) != 1) return false;
  *p = hctProxyTransformed(*st, *p);
  return true;
}

void lines(HctExplodeState* st, int32_t count) {
  HctPoint3d previous{};
  for (int32_t i = 0; i < count; ++i) {
    HctPoint3d p;
    if (!readTransformedPoint(st, &p)) return;
    if (i > 0) {
      Made m;
      if (!begin(st, kHctEntLine, &m)) return;
      m.data->line.start = previous;
      m.data->line.end = p;
      hctProxyPlace(st, m.header, *m.data);
    }
    previous = p;
  }
}

void simpleEntity(HctExplodeState* st, uint16_t type) {
  Made m;
  if (begin(st, type, &m)) hctProxyPlace(st, m.header, *m.data);
}

void polyline(HctExplodeState* st, const HctProxyPrimitive& r) {
  Made m;
  if (!begin(st, kHctEntPolyline, &m)) return;
  m.data->polyline.flags = r.type == kHctProxyPolygon ? kHctPolyline3d | 0x01 : kHctPolyline3d;
  if (!hctProxyPlace(st, m.header, *m.data)) return;
  for (int32_t i = 0; i < r.count; ++i) {
    HctPoint3d p;
    if (!readTransformedPoint(st, &p)) break;
    Made v;
    if (!begin(st, kHctEntVertex, &v)) break;
    v.data->vertex.position = p;
    v.data->vertex.flags = 0x20;
    hctProxyPlace(st, v.header, *v.data);
  }
  simpleEntity(st, kHctEntSeqEnd);
}

void pointsRecord(HctExplodeState* st, const HctProxyPrimitive& r) {
  // The points are checked against the record's bytes before any is read.
  const int32_t count = r.count < 0 || r.count > hctProxyBytesLeft(st->stream, r) / 24 ? 0 : r.count;
  if (count != r.count) {
    ++st->damage.damagedRecords;
    return;
  }
  // A polygon of up to four corners is one SOLID; a larger one is cut.
  if (r.type == kHctProxyPolygon && st->fillType == kHctProxyFillAlways && count >= 3 &&
      (count <= 4 || hctProxyCutFits(*st, static_cast<size_t>(count)))) {
    hctExplodeFilledPolygon(st, r);
    return;
  }
  if ((st->flags & kHctExplodeLines) && r.type != kHctProxyPolygon) lines(st, count);
  else polyline(st, r);
}

void text(HctExplodeState* st, const HctProxyPrimitive& r) {
  Made m;
  if (!begin(st, kHctEntText, &m)) return;
  applyNormal(r.normal, &m.header);
  HctTextData& t = m.data->text;
  t.insertion = r.position;
  t.height = r.height;
  t.widthFactor = r.widthFactor;
  t.obliqueAngle = r.obliqueAngle;
  t.rotation = std::atan2(r.direction.y, r.direction.x);
  std::strncpy(t.text, r.text, sizeof t.text - 1);
  t.text[sizeof t.text - 1] = '\0';
  st->textCuts += r.textCut;
  if (r.type == kHctProxyTextStyled || r.type == kHctProxyUnicodeTextStyled)
    hctFindTextStyleByFonts(st->drawing, r.font, r.typeface, r.bigFont, &t);
  hctProxyPlace(st, m.header, *m.data);
}

void infiniteLine(HctExplodeState* st, const HctProxyPrimitive& r) {
  Made m;
  if (!begin(st, r.type == kHctProxyRay ? kHctEntRay : kHctEntXLine, &m)) return;
  m.data->ray.base = r.points[0];
  m.data->ray.direction = {r.points[1].x - r.points[0].x, r.points[1].y - r.points[0].y,
                           r.points[1].z - r.points[0].z};
  hctProxyPlace(st, m.header, *m.data);
}

void setLayer(HctExplodeState* st, int32_t index) {
  HctLayerRecord layer;
  if (hctLayerAtIndex(st->drawing, index == -1 ? 0 : index, &layer) == 1) st->current().layer = layer.handle;
}

// A colour word sets the template's colour as a colour record would; a word that stands for
// no colour of the palette changes nothing.
void setWordColour(HctEntityHeader* t, int32_t word) {
  if (const int16_t colour = hctColourOfWord(static_cast<uint32_t>(word)); colour >= 0) t->colour = colour;
}

// The linetype at that position of the table; past its end, the last record's.
void setLinetype(HctExplodeState* st, int32_t index) {
  HctHandle handle = kHctNullHandle;
  if (index == kHctProxyLinetypeByLayer || index == kHctProxyLinetypeByBlock) {
    if (hctFindLinetypeByName(st->drawing, index == kHctProxyLinetypeByLayer ? "BYLAYER" : "BYBLOCK", &handle)) {
      st->current().linetype = handle;
    }
    return;
  }
  if (index < 0 || !hctRewindLinetypes(st->drawing)) return;
  HctLinetypeRecord record;
  for (int32_t i = 0; i <= index && hctNextLinetype(st->drawing, &record); ++i) handle = record.handle;
  if (!hctHandleIsNull(handle)) st->current().linetype = handle;
}

void pushTransform(HctExplodeState* st, const HctMatrix& m) {
  if (static_cast<int32_t>(st->transforms.size()) >= kHctProxyMaxTransforms) {
    ++st->skippedPushes;
    return;
  }
  if (st->transforms.empty()) {
    st->transforms.push_back(m);
    return;
  }
  // The pushed transform acts inside the one in force: a point goes through it first.
  HctMatrix product;
  hctMatrixMultiply(m, st->transforms.back(), &product);
  st->transforms.push_back(product);
}

void popTransform(HctExplodeState* st) {
  if (st->skippedPushes > 0) --st->skippedPushes;
  else if (!st->transforms.empty()) st->transforms.pop_back();
}

void pushNormal(HctExplodeState* st, const HctPoint3d& normal) {
  HctMatrix m;
  hctArbitraryAxisMatrix(normal, &m);
  pushTransform(st, m);
}

void freeBoundary(HctProxyPrimitive* r) {
  hctBlobFree(r->filter.boundary);
  r->filter.boundary = nullptr;
}

void explodeRecord(HctExplodeState* st, HctProxyPrimitive* r) {
  if (st->top() && r->type != kHctProxyPushMatrix) transformRecord(*st->top(), r);
  HctEntityHeader& t = st->current();
  switch (r->type) {
    case kHctProxyCircle: circle(st, *r); break;
    case kHctProxyArc: arc(st, *r); break;
    case kHctProxyCircle3p:
    case kHctProxyArc3p: throughThreePoints(st, *r); break;
    case kHctProxyPolyline:
    case kHctProxyPolygon:
    case kHctProxyPolylineNormal: pointsRecord(st, *r); break;
    case kHctProxyMesh:
      if (!hctExplodeMesh(st, *r)) ++st->damage.damagedRecords;
      break;
    case kHctProxyShell:
      if (!hctExplodeShell(st, *r)) ++st->damage.damagedRecords;
      break;
    case kHctProxyText:
    case kHctProxyTextStyled:
    case kHctProxyUnicodeText:
    case kHctProxyUnicodeTextStyled: text(st, *r); break;
    case kHctProxyXLine:
    case kHctProxyRay: infiniteLine(st, *r); break;
    case kHctProxyColour: t.colour = static_cast<int16_t>(r->value); break;
    case kHctProxyTrueColour: setWordColour(&t, r->value); break;
    case kHctProxyLayer: setLayer(st, r->value); break;
    case kHctProxyLinetype: setLinetype(st, r->value); break;
    case kHctProxyFill: st->fillType = r->value; break;
    case kHctProxyLineweight: t.lineWeight = static_cast<int16_t>(r->value); break;
    case kHctProxyLinetypeScale: t.linetypeScale = r->real; break;
    case kHctProxyThickness: t.thickness = r->real; break;
    case kHctProxyClip:
      if (st->flags & kHctExplodeBlockMode) hctBeginClipBlock(st, r);
      freeBoundary(r);
      break;
    case kHctProxyClipEnd:
      if (st->flags & kHctExplodeBlockMode) hctEndClipBlock(st);
      break;
    case kHctProxyPushMatrix: pushTransform(st, r->matrix); break;
    case kHctProxyPushNormal: pushNormal(st, r->normal); break;
    case kHctProxyPopMatrix: popTransform(st); break;
    default: break;
  }
}

// The largest coordinate difference of the ring's points from its first: the ring's size.
double spanOf(const HctPoint3d* p, int count) {
  double span = 0.0;
  for (int i = 1; i < count; ++i) {
    span = std::max({span, std::abs(p[i].x - p[0].x), std::abs(p[i].y - p[0].y), std::abs(p[i].z - p[0].z)});
  }
  return span;
}

// The point's difference from origin divided by span.
HctPoint3d relative(const HctPoint3d& p, const HctPoint3d& origin, double span) {
  return {(p.x - origin.x) / span, (p.y - origin.y) / span, (p.z - origin.z) / span};
}

// The normal of a ring of points by the sum of its edges' cross terms (any ring, convex or
// not), turned so that its z is not negative; false for a ring that spans no area. The sums
// are taken on the points' differences from the first divided by the ring's size, so that
// no product overflows however far out or large the ring is.
bool ringNormal(const HctPoint3d* p, int count, HctPoint3d* normal) {
  const double span = spanOf(p, count);
  if (!(span > 0.0) || !std::isfinite(span)) return false;
  HctPoint3d n{};
  for (int i = 0; i < count; ++i) {
    const HctPoint3d a = relative(p[i], p[0], span), b = relative(p[(i + 1) % count], p[0], span);
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  const double l = length(n);
  if (!(l > 0.0) || !std::isfinite(l)) return false;
  const double sign = n.z < 0.0 ? -1.0 : 1.0;
  *normal = {sign * n.x / l, sign * n.y / l, sign * n.z / l};
  return true;
}

// Whether the ring's points lie on the plane through its first point with the normal, within
// a small part of the ring's size.
bool inOnePlane(const HctPoint3d* p, int count, const HctPoint3d& normal) {
  constexpr double kTolerance = 1e-9;
  const double span = spanOf(p, count);
  for (int i = 1; i < count; ++i) {
    const HctPoint3d d = relative(p[i], p[0], span);
    if (std::abs(d.x * normal.x + d.y * normal.y + d.z * normal.z) > kTolerance) return false;
  }
  return true;
}

// The SOLID filling three or four corners in world coordinates; four corners off one plane
// are filled by the triangles (1, 2, 3) and (1, 3, 4).
void placeFilledFace(HctExplodeState* st, const HctPoint3d* world, int count, int16_t colour,
                     const HctHandle* layer) {
  HctPoint3d normal;
  if (!ringNormal(world, count, &normal)) return;
  if (count == 4 && !inOnePlane(world, count, normal)) {
    const HctPoint3d first[3] = {world[0], world[1], world[2]}, second[3] = {world[0], world[2], world[3]};
    placeFilledFace(st, first, 3, colour, layer);
    placeFilledFace(st, second, 3, colour, layer);
    return;
  }
  Made m;
  if (!begin(st, kHctEntSolid, &m)) return;
  m.header.colour = colour;
  if (layer) m.header.layer = *layer;
  applyNormal(normal, &m.header);
  // A SOLID fills its corners in the order 1, 2, 4, 3; a triangle repeats its third corner.
  static constexpr int kSolidOrder[2][4] = {{0, 1, 2, 2}, {0, 1, 3, 2}};
  const HctPoint3d first = toObjectSystem(m.header, world[0]);
  for (int k = 0; k < 4; ++k) {
    HctPoint3d& corner = m.data->trace.corners[k];
    corner = toObjectSystem(m.header, world[kSolidOrder[count - 3][k]]);
    corner.z = first.z;
  }
  m.data->trace.elevation = first.z;
  hctProxyPlace(st, m.header, *m.data);
}

}  // namespace

void hctProxyPlaceFilledFace(HctExplodeState* st, const HctPoint3d* corners, int count, int16_t colour,
                             const HctHandle* layer) {
  if (count < 3 || count > 4) return;
  HctPoint3d world[4];
  for (int i = 0; i < count; ++i) world[i] = hctProxyTransformed(*st, corners[i]);
  placeFilledFace(st, world, count, colour, layer);
}

HctPoint3d hctProxyTransformDirection(const HctMatrix& m, const HctPoint3d& v) {
  HctPoint4d out;
  hctTransformPoint({v.x, v.y, v.z, 0.0}, m, &out);
  return {out.x, out.y, out.z};
}

void hctProxyArcAngles(double a1, double a2, double a3, double* start, double* end) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  if (!std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(a3)) {
    *start = *end = 0.0;
    return;
  }
  while (a1 < 0 || a2 < 0 || a3 < 0) {
    a1 += kTwoPi;
    a2 += kTwoPi;
    a3 += kTwoPi;
  }
  if (a1 < a2 && a2 < a3) *start = a1, *end = a3;
  else if (a3 < a2 && a2 < a1) *start = a3, *end = a1;
  else if (a1 > a3) *start = a1, *end = a3 + kTwoPi;
  else *start = a3, *end = a1 + kTwoPi;
}

bool hctProxyNewEntity(HctExplodeState* st, uint16_t type, HctEntityHeader* header, HctEntityData* data) {
  HctEntityHeader defaults{};
  hctInitNewEntity(st->drawing, type, &defaults, data);
  *header = st->current();
  header->type = type;
  return hctNewHandle(st->drawing, &header->handle) == 1;
}

bool hctProxyPlace(HctExplodeState* st, const HctEntityHeader& header, const HctEntityData& data) {
  const bool placed = hctHandleIsNull(st->place.prev)
                          ? hctAppendEntity(st->drawing, st->place.list, &header, &data) == 1
                          : hctAddEntity(st->drawing, st->place.list, &header, &data, &st->place.prev) == 1;
  if (placed) {
    st->place.prev = header.handle;
    ++st->damage.placed;
  }
  return placed;
}

HctPoint3d hctProxyTransformed(const HctExplodeState& st, const HctPoint3d& p) {
  if (!st.top()) return p;
  HctPoint3d out;
  hctTransformPoint3d(p, *st.top(), &out);
  return out;
}

HctBlob* hctProxyGraphicsOf(const HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data) {
  const uint16_t arcText = hctClassArcAlignedText(drawing);
  if (arcText != 0 && header.type == arcText) return data.arcAlignedText.graphics;
  if (header.type < kHctEntProxy || hctIsKnownClassType(drawing, header.type)) return nullptr;
  return data.proxy.graphics;
}

bool hctProxyHasGraphics(const HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data) {
  HctBlob* blob = hctProxyGraphicsOf(drawing, header, data);
  if (!blob || hctBlobSize(blob) == 0) return false;
  HctStream* stream = hctStreamOpenRead(blob);
  if (!stream) return false;
  auto record = std::make_unique<HctProxyPrimitive>();
  const bool drawn = hctReadProxyHeader(stream) == 1 && hctNextProxyPrimitive(stream, record.get()) == 1;
  hctStreamFree(stream);
  return drawn;
}

int hctExplodeProxyGraphics(HctDrawing* drawing, const HctEntityHeader* header, const HctEntityData* data,
                            HctList* list, int32_t flags, const HctHandle* placement, HctProxyDamage* told) {
  if (!drawing || !list || !header || !data) return 0;
  HctBlob* blob = hctProxyGraphicsOf(drawing, *header, *data);
  if (!blob || hctBlobSize(blob) == 0) return 1;
  HctExplodeState st;
  st.drawing = drawing;
  st.flags = flags;
  st.stream = hctStreamOpenRead(blob);
  if (!st.stream) return 0;
  auto record = std::make_unique<HctProxyPrimitive>();
  if (hctReadProxyHeader(st.stream) != 1 || hctNextProxyPrimitive(st.stream, record.get()) != 1) {
    // Bytes without a sound first record (a header cut short, a first record that runs past
    // them) are damage; a header followed by nothing, or by padding, holds no graphics.
    if (told != nullptr) *told = st.damage;
    if (told != nullptr && !hctProxyStreamEndsSound(st.stream, kHctProxyStreamHeaderSize)) told->damagedRecords = 1;
    hctStreamFree(st.stream);
    return 1;
  }
  st.templates.push_back(templateOf(*header));
  st.place = {list, placement ? *placement : kHctNullHandle};
  bool going = !(flags & kHctExplodeBlockMode) || hctProxyEnterBlock(&st, (header->flags & kHctEntFlagPaperSpace) != 0);
  while (going) {
    explodeRecord(&st, record.get());
    // A body that ran past its record leaves the stream without a sound next record.
    if (hctStreamTell(st.stream) > record->end || hctSkipProxyRecord(st.stream, *record) != 1) break;
    const int32_t at = hctStreamTell(st.stream);
    going = hctNextProxyPrimitive(st.stream, record.get()) == 1;
    // A stream ending inside a record (one whose size runs past its bytes) is damaged.
    if (!going && !hctProxyStreamEndsSound(st.stream, at)) ++st.damage.damagedRecords;
  }
  hctCountEntityTextCuts(drawing, header->handle, st.textCuts);
  hctStreamFree(st.stream);
  if (told != nullptr) *told = st.damage;
  return 1;
}
