// MLINE: the vertex data read against its blob, the style's elements, the fill pass and
// the line pass with dashes, miters, caps and inner arcs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/damaged_entities.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/mline_draw.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/proxy_draw.h"
#include "toolkit/render/detail/solid_fill.h"

namespace {

// Turns one multiline entity into filled bands and coloured segments. hctDrawMlineEntity looks up
// the layer's linetype and passes it to hctDrawMline, which gathers vertices, elements and flags
// into a MlinePlan, then runs fillPass, where the style asks for it, before linePass, so that the
// lines are drawn over the fill. Both passes place the elements through position, so that bands,
// lines and caps share their corners. Elements only borrow their linetype records, which must
// outlive both passes. A result of 0 means that memory ran out; a multiline with nothing to draw
// still gives 1.
constexpr double kPi = std::numbers::pi;

// One vertex: its point, segment and miter directions, and per element its segment
// parameters (the area-fill parameters are read and skipped).
struct MlineVertex {
  HctPoint3d point, direction, miter;
  // One list for each of the entity's lines, which may be more than the plan has elements but
  // never fewer. A list may be empty.
  std::vector<std::vector<double>> parameters;
};

// One element as the style gives it: colour (resolved) and linetype record.
struct MlineElement {
  int16_t colour;
  // Borrowed, never freed through the element; null in the plain element of drawCrossing.
  HctLinetypeRecord* linetype;
  HctDrawing* owner;
};

// Where one element's pen stands.
struct Pen {
  // Up at first: the first vertex has no earlier end to join.
  bool down = false;
  HctPoint3d last{};
};

// What a multiline is drawn with.
struct MlinePlan {
  std::vector<MlineVertex> vertices;
  std::vector<MlineElement> elements;
  int16_t flags = 0;
  int16_t fillColour = 0;
  bool closed = false;
};

HctPoint3d along(const HctPoint3d& p, const HctPoint3d& v, double k) {
  return {p.x + k * v.x, p.y + k * v.y, p.z + k * v.z};
}

HctPoint3d midpoint(const HctPoint3d& a, const HctPoint3d& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

bool finite(const HctPoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A 16-bit count and that many reals; false when the blob ends first or the count is negative.
bool readParameters(HctStream* stream, std::vector<double>* out) {
  // Being 16 bits wide, the count asks for at most 32767 reals, even from a damaged blob.
  int16_t count = 0;
  if (!hctStreamRead(stream, &count, sizeof count) || count < 0) return false;
  out->resize(static_cast<size_t>(count));
  return count == 0 || hctStreamRead(stream, out->data(), sizeof(double) * static_cast<size_t>(count));
}

bool readVertex(HctStream* stream, int32_t elementCount, MlineVertex* v) {
  double p[9];
  if (!hctStreamRead(stream, p, sizeof p)) return false;
  v->point = {p[0], p[1], p[2]};
  v->direction = {p[3], p[4], p[5]};
  v->miter = {p[6], p[7], p[8]};
  // A value that is not finite counts as damage and ends the vertex list, as a blob that is too
  // short does.
  if (!finite(v->point) || !finite(v->direction) || !finite(v->miter)) return false;
  v->parameters.resize(static_cast<size_t>(elementCount));
  // Each element's fill parameters follow its segment parameters, so they are read to bring the
  // stream to the next element.
  std::vector<double> fill;
  for (std::vector<double>& segment : v->parameters) {
    if (!readParameters(stream, &segment) || !readParameters(stream, &fill)) return false;
  }
  return true;
}

// The vertices the blob holds, no more than the entity's count; a shortfall is damage.
std::vector<MlineVertex> readVertices(const HctMLineData& mline) {
  std::vector<MlineVertex> vertices;
  HctStream* stream = mline.vertexCount > 0 && mline.lineCount >= 0 ? hctStreamOpenRead(mline.vertices) : nullptr;
  if (!stream) return vertices;
  // Each vertex takes at least 72 bytes: the blob bounds the count.
  const int32_t bound = hctBlobSize(mline.vertices) / 72;
  // A damaged count cannot reserve more than the blob could hold: a count of 1000000 with a blob
  // of 720 bytes reserves room for 10.
  vertices.reserve(static_cast<size_t>(std::min(mline.vertexCount, bound)));
  for (int32_t i = 0; i < mline.vertexCount; ++i) {
    MlineVertex v;
    // Vertices vary in length, so nothing tells where the one after a failed vertex starts. The
    // whole ones before it are kept and drawn.
    if (!readVertex(stream, mline.lineCount, &v)) break;
    vertices.push_back(std::move(v));
  }
  hctStreamFree(stream);
  if (static_cast<int32_t>(vertices.size()) < mline.vertexCount) hctNoteDamagedEntity();
  return vertices;
}

void select(HctWalk* walk, int16_t colour) { hctSelectMappedColour(walk->drawing, colour); }

void segment(HctWalk* walk, const MlineElement& element, HctPoint3d a, HctPoint3d b) {
  // The elements take turns at each vertex, so the colour is selected again for every piece.
  select(walk, element.colour);
  hctEmitPrimitive(walk->drawing, a, b, &walk->transform, walk->matrices, element.linetype, element.owner, nullptr,
                   hctNextPatternSequence(walk->drawing), 0.0);
}

// The position of element e at a vertex: the point moved along the miter by the first
// parameter.
HctPoint3d position(const MlineVertex& v, size_t e) {
  // e must be below the entity's line count; hctDrawMline caps the number of elements to keep this
  // so.
  const std::vector<double>& p = v.parameters[e];
  return p.empty() ? v.point : along(v.point, v.miter, p[0]);
}

// Element e at vertex v: joins the previous end when the pen was down, then the dashes.
void drawElementAtVertex(HctWalk* walk, const MlineElement& element, const MlineVertex& v, size_t e, Pen* pen) {
  // Past the miter offset and the start, the parameters are distances at which the pen changes.
  // With {0.5, 0, 2, 3} the element starts 0.5 along the miter, draws from 0 to 2, leaves a gap
  // from 2 to 3 and ends with the pen down at 3, so that the next vertex joins on from there. With
  // {0.5, 0, 2} the pen ends up, and nothing is drawn to the next vertex.
  const HctPoint3d at = position(v, e);
  if (pen->down) segment(walk, element, pen->last, at);
  const std::vector<double>& p = v.parameters[e];
  // The join above ends at the miter point; a start other than 0 leaves the stretch between the
  // two undrawn.
  const HctPoint3d start = p.size() > 1 ? along(at, v.direction, p[1]) : at;
  pen->down = true;
  pen->last = start;
  for (size_t k = 2; k < p.size(); ++k) {
    // Measured from the start each time, not from the previous end.
    const HctPoint3d next = along(start, v.direction, p[k]);
    if (pen->down) segment(walk, element, pen->last, next);
    pen->down = !pen->down;
    pen->last = next;
  }
}

// A miter or square cap: first element -> middle -> last element, in the first element's
// colour, continuous.
void drawCrossing(HctWalk* walk, const MlinePlan& plan, const MlineVertex& v) {
  const HctPoint3d first = position(v, 0), last = position(v, plan.elements.size() - 1);
  const MlineElement plain{plan.elements[0].colour, nullptr, nullptr};
  segment(walk, plain, first, midpoint(first, last));
  segment(walk, plain, midpoint(first, last), last);
}

void drawEnds(HctWalk* walk, const MlinePlan& plan, const MlineVertex& v, bool first, bool last) {
  const int16_t f = plan.flags;
  const size_t n = plan.elements.size();
  const bool interior = !first && !last;
  if (((f & kHctMlineMiters) && interior) || (first && (f & kHctMlineStartSquare)) ||
      (last && (f & kHctMlineEndSquare)))
    drawCrossing(walk, plan, v);
  // The half turn runs towards growing angles at the first vertex and falling ones at the last, so
  // that the caps bulge to opposite sides. A lone vertex is both first and last and takes the
  // first's direction.
  const double direction = first ? 1.0 : -1.0;
  if ((first && (f & kHctMlineStartRound)) || (last && (f & kHctMlineEndRound)))
    hctDrawMlineArcCap(walk, position(v, 0), position(v, n - 1), direction, plan.elements[0].colour,
                       plan.elements[n - 1].colour);
  if (n > 3 && ((first && (f & kHctMlineStartInnerArcs)) || (last && (f & kHctMlineEndInnerArcs)))) {
    // Pairs inner elements from the outside in: six elements give 1 with 4 and 2 with 3; five give
    // 1 with 3, and the middle one has no arc.
    for (size_t i = 1; i < n / 2; ++i)
      hctDrawMlineArcCap(walk, position(v, i), position(v, n - 1 - i), direction, plan.elements[i].colour,
                         plan.elements[n - 1 - i].colour);
  }
}

void linePass(HctWalk* walk, const MlinePlan& plan) {
  // One pen for each element, kept from vertex to vertex, because the vertices are the outer loop.
  std::vector<Pen> pens(plan.elements.size());
  const size_t count = plan.vertices.size();
  for (size_t i = 0; i < count; ++i) {
    const MlineVertex& v = plan.vertices[i];
    for (size_t e = 0; e < plan.elements.size(); ++e) drawElementAtVertex(walk, plan.elements[e], v, e, &pens[e]);
    drawEnds(walk, plan, v, i == 0, i + 1 == count);
  }
  if (!plan.closed || count < 2) return;
  // The closing side has no vertex of its own to draw it; an element whose dashes ended with the
  // pen up stays open here.
  for (size_t e = 0; e < plan.elements.size(); ++e) {
    if (pens[e].down) segment(walk, plan.elements[e], pens[e].last, position(plan.vertices[0], e));
  }
}

// The bands between neighbouring elements from vertex p to vertex q.
void fillBands(HctWalk* walk, const MlinePlan& plan, const MlineVertex& p, const MlineVertex& q) {
  // The corners go across the band at p, then across it at q in the same order, not around its
  // outline. A single element has no band.
  for (size_t e = 0; e + 1 < plan.elements.size(); ++e)
    hctFillSolid(walk->drawing, position(p, e), position(p, e + 1), position(q, e), position(q, e + 1),
                 walk->matrices);
}

void fillPass(HctWalk* walk, const MlinePlan& plan) {
  select(walk, plan.fillColour);
  const size_t count = plan.vertices.size(), n = plan.elements.size();
  for (size_t i = 1; i < count; ++i) fillBands(walk, plan, plan.vertices[i - 1], plan.vertices[i]);
  if (plan.closed && count >= 2) fillBands(walk, plan, plan.vertices[count - 1], plan.vertices[0]);
  if (count == 0) return;
  // A closed multiline gets no round caps here: hctDrawMline has cleared their flags.
  if (plan.flags & kHctMlineStartRound)
    hctFillMlineArcCap(walk, position(plan.vertices[0], 0), position(plan.vertices[0], n - 1), 1.0, plan.fillColour);
  if (plan.flags & kHctMlineEndRound)
    hctFillMlineArcCap(walk, position(plan.vertices[count - 1], 0), position(plan.vertices[count - 1], n - 1), -1.0,
                       plan.fillColour);
  select(walk, plan.elements[0].colour);
}

// The element linetype at a style position.
void elementLinetype(HctWalk* walk, int16_t index, HctLinetypeRecord* layerLinetype, HctDrawing* layerOwner,
                     HctLinetypeRecord* own, MlineElement* element) {
  if (index == kHctMlineByLayer) {
    element->linetype = layerLinetype;
    element->owner = layerOwner;
  } else if (index == kHctMlineByBlock) {
    element->linetype = walk->call->linetype;
    element->owner = walk->call->linetypeDrawing;
  } else if (hctLinetypeByIndex(walk->drawing, index, own)) {
    element->linetype = own;
    element->owner = walk->drawing;
  }
}

// Reads the multiline's style; false when it cannot be read or holds no whole element.
bool readStyle(HctWalk* walk, const HctMLineData& mline, HctObjectRecord* style) {
  // The type is checked before the style's data is read, since the handle may name another kind of
  // object.
  if (!hctGetObjectByHandle(walk->drawing, mline.style, style) || style->type != kHctObjMlineStyle) return false;
  // At least one whole entry here means at least one element later, which the use of elements[0]
  // and of the last element relies on.
  return style->data.mlineStyle.lineCount > 0 &&
         hctBlobSize(style->data.mlineStyle.lines) >= static_cast<int32_t>(kHctMlineStyleLineSize);
}

}  // namespace

// A half circle from a to b about their midpoint, the first quarter in colourA and the second in
// colourB. For a = (0, 2), b = (0, 0) and direction 1 the centre is (0, 1) and the radius 1; the
// angles run from 90 to 270 degrees, passing (-1, 1). Direction -1 passes (1, 1) instead.
void hctDrawMlineArcCap(HctWalk* walk, const HctPoint3d& a, const HctPoint3d& b, double direction,
                        int16_t colourA, int16_t colourB) {
  const HctPoint3d m = midpoint(a, b);
  const double radius = std::hypot(a.x - m.x, a.y - m.y);
  const double start = hctDirectionAngle(m, a);
  select(walk, colourA);
  hctDrawArc(walk->drawing, m, start, start + direction * kPi / 2, radius, &walk->transform, walk->matrices, 1,
             nullptr, nullptr, nullptr, nullptr);
  select(walk, colourB);
  hctDrawArc(walk->drawing, m, start + direction * kPi / 2, start + direction * kPi, radius, &walk->transform,
             walk->matrices, 1, nullptr, nullptr, nullptr, nullptr);
}

void hctFillMlineArcCap(HctWalk* walk, const HctPoint3d& a, const HctPoint3d& b, double direction, int16_t colour) {
  const HctPoint3d m = midpoint(a, b);
  const double radius = std::hypot(a.x - m.x, a.y - m.y);
  const double start = hctDirectionAngle(m, a);
  // Left before the segment count is worked out from a radius that may not be finite.
  if (!finite(m) || !std::isfinite(radius) || !std::isfinite(start)) return;
  select(walk, colour);
  // Half of a full circle's segments, at least one: 16 for the circle give 8 wedges of 22.5
  // degrees.
  const int32_t n = std::max(1, hctAutoCircleSegments(walk->view, radius) / 2);
  const double step = direction * kPi / n;
  auto at = [&](int32_t i) {
    return HctPoint3d{m.x + radius * std::cos(start + i * step), m.y + radius * std::sin(start + i * step), m.z};
  };
  // A fan of triangles about the centre; the repeated last corner makes a triangle of the
  // four-cornered fill.
  for (int32_t i = 0; i < n; ++i) hctFillSolid(walk->drawing, m, at(i), at(i + 1), at(i + 1), walk->matrices);
}

int32_t hctDrawMline(HctWalk* walk, HctLinetypeRecord* layerLinetype, HctDrawing* layerLinetypeOwner) {
  const HctMLineData& mline = walk->data.mline;
  MlinePlan plan;
  plan.vertices = readVertices(mline);
  if (plan.vertices.empty() || mline.lineCount <= 0) return 1;
  HctObjectRecord style{};
  const bool styled = readStyle(walk, mline, &style);
  // Read only where styled is true; otherwise the record may be empty or hold another type's data.
  const HctMlineStyleData& s = style.data.mlineStyle;
  size_t n = static_cast<size_t>(mline.lineCount);
  HctStream* lines = nullptr;
  if (styled) {
    const size_t held = static_cast<size_t>(hctBlobSize(s.lines)) / kHctMlineStyleLineSize;
    // The smallest of the entity's lines, the style's count and the entries its blob holds.
    // Staying within the entity's lines keeps every index into a vertex's parameters valid.
    n = std::min({n, static_cast<size_t>(s.lineCount), held});
    lines = hctStreamOpenRead(s.lines);
  } else {
    hctNoteDamagedEntity();
  }
  // Room for each element's own linetype record. The elements point into it, so it is freed only
  // after both passes.
  auto* own = static_cast<HctLinetypeRecord*>(hctSysMalloc(sizeof(HctLinetypeRecord) * n));
  if (!own) {
    hctStreamFree(lines);
    hctSetLastError(kHctErrMemory257);
    hctReportFatal(2);
    return 0;
  }
  // The entity's own colour and linetype stand wherever the style gives none: no style, entries
  // that end early, or a linetype index that is not found.
  plan.elements.assign(n, MlineElement{walk->colour, walk->linetype, walk->linetypeDrawing});
  for (size_t e = 0; lines && e < n; ++e) {
    uint8_t entry[kHctMlineStyleLineSize];
    if (!hctStreamRead(lines, entry, sizeof entry)) break;
    int16_t colour = 0, index = 0;
    // An entry starts with the colour and then the linetype index, two bytes each, copied out
    // because the byte buffer need not be aligned for them.
    std::memcpy(&colour, entry, 2);
    std::memcpy(&index, entry + 2, 2);
    plan.elements[e].colour = hctWalkColour(walk, colour);
    elementLinetype(walk, index, layerLinetype, layerLinetypeOwner, &own[e], &plan.elements[e]);
  }
  hctStreamFree(lines);
  plan.closed = mline.openClosed == kHctMlineClosed;
  if (styled) {
    plan.flags = s.flags;
    // A closed multiline has no ends to round off; its fill, miter and square flags stay.
    if (plan.closed)
      plan.flags &= static_cast<int16_t>(~(kHctMlineStartInnerArcs | kHctMlineStartRound | kHctMlineEndInnerArcs |
                                           kHctMlineEndRound));
    plan.fillColour = hctWalkColour(walk, s.fillColour);
  }
  if (plan.flags & kHctMlineFill) fillPass(walk, plan);
  linePass(walk, plan);
  hctSysFree(own);
  return 1;
}

int32_t hctDrawMlineEntity(HctWalk* walk) {
  auto* linetype = static_cast<HctLinetypeRecord*>(hctSysMalloc(sizeof(HctLinetypeRecord)));
  if (!linetype) {
    hctSetLastError(kHctErrMemory256);
    hctReportFatal(2);
    return 0;
  }
  // The layer may belong to another drawing, and its linetype handle has to be looked up there.
  HctDrawing* owner = walk->layer.owner ? walk->layer.owner : walk->drawing;
  const bool found = hctGetLinetypeByHandle(owner, walk->layer.linetype, linetype) != 0;
  // The record is freed only after this call, since elements set to the layer's linetype point at
  // it while they are drawn.
  const int32_t result = hctDrawMline(walk, found ? linetype : nullptr, owner);
  hctSysFree(linetype);
  return result;
}
