// An MPOLYGON read as a HATCH and the records of its outline.
#include "toolkit/dxf/detail/mpolygon_entity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/stream.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/group_reader.h"

namespace {

// Turns the groups of an MPOLYGON into hatch data, then its outline into ELLIPSE, SPLINE and
// POLYLINE records. The group rule keeps a few codes in the MPOLYGON's own collector and passes
// the others to the hatch rule, which fills the class collector. Once the groups are in, the loop
// count can be checked, and the hatch step sets the fill and shifts paths and outline in place, so
// it must run once and before any outline record is taken. Those records come one per call, the
// place kept in the caller's cursor.
constexpr double kTwoPi = 2 * std::numbers::pi;

// Where the outline's plane puts a point or a direction of it in the world: by the entity's
// extrusion frame when it has one.
struct OutlinePlane {
  HctMatrix frame;
  bool extruded;
  double elevation;

  // The frame's rows are the plane's axes in the world; elevation is left out because a direction
  // has no place. With extrusion (0, 0, -1) the x axis is (-1, 0, 0) and the y axis (0, 1, 0), so
  // (3, 4) gives (-3, 4, 0), and point() at elevation 2 gives (-3, 4, -2).
  HctPoint3d direction(double x, double y) const {
    if (!extruded) return {x, y, 0.0};
    const auto& m = frame.m;
    return {x * m[0][0] + y * m[1][0], x * m[0][1] + y * m[1][1], x * m[0][2] + y * m[1][2]};
  }
  HctPoint3d point(double x, double y) const {
    if (!extruded) return {x, y, elevation};
    HctPoint3d p = direction(x, y);
    const auto& m = frame.m;
    return {p.x + elevation * m[2][0], p.y + elevation * m[2][1], p.z + elevation * m[2][2]};
  }
};

OutlinePlane planeOf(const HctEntityHeader& header, double elevation) {
  OutlinePlane plane{{}, (header.flags & kHctEntFlagExtruded) != 0, elevation};
  // An extrusion that yields no frame is treated as none, so the unfilled matrix is never used.
  if (!plane.extruded || !hctArbitraryAxisMatrix(header.extrusion, &plane.frame)) plane.extruded = false;
  return plane;
}

void ellipseRecord(const HctDxfOutlineEllipse& e, const OutlinePlane& plane, HctEllipseData* ellipse) {
  *ellipse = HctEllipseData{};
  ellipse->center = plane.point(e.centre.x, e.centre.y);
  ellipse->majorAxis = plane.direction(e.majorAxis.x, e.majorAxis.y);
  ellipse->ratio = e.ratio;
  // The end is rebuilt from the sweep, not wrapped by itself, so it may pass a full turn: -π/2 to
  // π/2 becomes 3π/2 to 5π/2, still half a turn.
  ellipse->startParameter = e.start - kTwoPi * std::floor(e.start / kTwoPi);  // within the first turn
  ellipse->endParameter = ellipse->startParameter + (e.end - e.start);
}

// The SPLINE record of a spline edge, its data as the record holds them; without data (nothing
// drawn) when memory runs out.
void splineRecord(const HctDxfOutline& o, const HctDxfOutlineSpline& edge, const OutlinePlane& plane,
                  HctSplineData* spline) {
  *spline = HctSplineData{};
  spline->degree = edge.degree;
  spline->flags = edge.flags;
  spline->startTangent = plane.direction(edge.startTangent.x, edge.startTangent.y);
  spline->endTangent = plane.direction(edge.endTangent.x, edge.endTangent.y);
  const bool rational = (edge.flags & kHctSplineRational) != 0;
  std::vector<double> values(o.knots.begin() + static_cast<ptrdiff_t>(edge.firstKnot),
                             o.knots.begin() + static_cast<ptrdiff_t>(edge.firstKnot + edge.knotCount));
  // The blob's order is knots, control points, fit points. A rational edge with 8 knots and 4
  // control points gives 8 + 4 * 4 = 24 reals.
  for (size_t i = 0; i < size_t{edge.controlCount} + edge.fitCount; ++i) {
    const HctPoint3d& p = o.points[edge.firstPoint + i];
    const HctPoint3d world = plane.point(p.x, p.y);
    values.insert(values.end(), {world.x, world.y, world.z});
    // An outline control point's z is its weight, not a height; fit points have none.
    if (rational && i < edge.controlCount) values.push_back(p.z);
  }
  if (values.empty()) return;
  HctBlob* data = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = data != nullptr ? hctStreamOpenWrite(data) : nullptr;
  const bool written = stream != nullptr && hctStreamWrite(stream, values.data(), values.size() * sizeof(double)) == 1;
  // The close is tested before written, so an opened stream is closed even after a failed write,
  // and before its blob is freed.
  if (stream == nullptr || hctStreamClose(stream) != 1 || !written) {
    hctBlobFree(data);
    return;
  }
  // Set only once the blob is complete, so the counts never describe data the record lacks.
  spline->data = data;
  spline->knotCount = edge.knotCount;
  spline->controlCount = edge.controlCount;
  spline->fitCount = edge.fitCount;
}

// The record of a polyline piece at item: its POLYLINE, its VERTEX records, its SEQEND.
uint16_t polylineRecord(const HctDxfOutline& o, const HctDxfOutlinePiece& piece, size_t item, double elevation,
                        HctEntityData* data) {
  if (item == 0) {
    data->polyline = HctPolylineData{};
    data->polyline.elevation = elevation;
    data->polyline.flags = piece.kind == HctDxfOutlinePiece::Kind::closedPolyline ? 1 : 0;
    return kHctEntPolyline;
  }
  // Item 0 is the POLYLINE, 1 to count the vertices and count + 1 the SEQEND: 3 vertices make 5
  // records.
  if (item > piece.count) return kHctEntSeqEnd;
  const HctPoint3d& v = o.vertices[piece.first + item - 1];
  data->vertex = HctVertexData{};
  // Left in the entity's plane, unlike ellipse and spline points, which are turned into world
  // coordinates.
  data->vertex.position = {v.x, v.y, elevation};
  data->vertex.bulge = v.z;
  return kHctEntVertex;
}

void shift(HctPoint2d offset, HctPoint2d* point) {
  point->x += offset.x;
  point->y += offset.y;
}

// Moves the outline's points (not its directions) by the offset.
void shiftOutline(HctPoint2d offset, HctDxfOutline* o) {
  // Only x and y move: z holds a vertex's bulge here and a control point's weight below.
  for (HctPoint3d& v : o->vertices) {
    v.x += offset.x;
    v.y += offset.y;
  }
  for (HctPoint3d& p : o->points) {
    p.x += offset.x;
    p.y += offset.y;
  }
  // The major axis is relative to the centre, so moving the centre moves the whole ellipse.
  for (HctDxfOutlineEllipse& e : o->ellipses) shift(offset, &e.centre);
}

// The fill colour: its index, else the palette entry nearest its true colour; a file giving
// neither leaves the fill in the entity's own colour (ownColour), as a user expects.
int16_t fillColour(const HctDxfMPolygonCollector& m, int16_t ownColour) {
  // A true colour counts only when the index is absent or by layer; any other index wins over it.
  if ((!m.fillColourGiven || m.fillColour == kHctColourByLayer) && m.fillRgb >= 0)
    return hctNearestPaletteIndex(static_cast<uint32_t>(m.fillRgb));
  if (!m.fillColourGiven) return ownColour;
  // Other indexes keep their low byte, so 300 becomes 44.
  return m.fillColour == kHctColourByLayer ? m.fillColour : static_cast<int16_t>(m.fillColour & 0xFF);
}

}  // namespace

bool hctDxfMPolygonGroup(HctDxfState* state, HctEntityData* data, HctDxfClassCollector* c,
                         HctDxfMPolygonCollector* m) {
  const HctDxfGroup& g = state->reader.group;
  switch (g.code) {
    case 70: return false;  // the format code
    case 71: m->solid = hctDxfGroupInt16(g) == 1; return false;
    case 11: m->offset.x = hctDxfGroupReal(g); return false;
    case 21: m->offset.y = hctDxfGroupReal(g); return false;
    // From here on, 63 and 421 groups belong to the gradient and go to the hatch rule instead of
    // setting the fill colour.
    case 463: m->gradientColours = true; break;
    case 63:
      if (m->gradientColours) break;
      m->fillColour = hctDxfGroupInt16(g);
      m->fillColourGiven = true;
      return false;
    case 421: {
      if (m->gradientColours) break;
      int32_t rgb = 0;  // one that is no number leaves the fill colour index, told
      if (hctDxfGroupTrueColour(state->reader, &rgb)) m->fillRgb = rgb;
      else state->entityTrueColourDamaged = true;
      return false;
    }
    // Noted for the soundness check and still passed on to the hatch rule.
    case 91: m->loopClaim = hctDxfGroupInt32(g); break;
    default: break;
  }
  return hctDxfClassGroup(state, HctDxfEntityClass::hatch, data, c);
}

bool hctDxfMPolygonSound(const HctDxfClassCollector& c, const HctDxfMPolygonCollector& m) {
  // A claim of 3 loops with 2 paths read fails, as does a negative claim.
  return m.loopClaim >= 0 && c.pathCount == m.loopClaim;
}

void hctDxfMPolygonHatch(HctEntityHeader* header, HctEntityData* data, HctDxfClassCollector* c,
                         const HctDxfMPolygonCollector& m) {
  HctHatchData& hatch = data->hatch;
  hatch.solidFill = m.solid ? 1 : 0;
  if (m.offset.x != 0.0 || m.offset.y != 0.0) {
    // Paths and outline take the same offset, or the fill would part from its boundary.
    hctDxfShiftPaths(c, m.offset);
    shiftOutline(m.offset, &c->outline);
  }
  // The header's colour is the fallback and is then overwritten, so a caller that needs the
  // entity's own colour must copy it beforehand.
  header->colour = fillColour(m, header->colour);
}

bool hctDxfOutlineRecord(const HctDxfOutline& outline, double elevation, HctDxfOutlineCursor* at,
                         HctEntityHeader* header, HctEntityData* data) {
  if (at->piece >= outline.pieces.size()) return false;
  const HctDxfOutlinePiece& piece = outline.pieces[at->piece];
  // Rebuilt on each call from the header, whose extrusion and flag must therefore stay unchanged
  // between calls.
  const OutlinePlane plane = planeOf(*header, elevation);
  bool last = true;  // the piece's last record
  switch (piece.kind) {
    case HctDxfOutlinePiece::Kind::ellipse:
      header->type = kHctEntEllipse;
      ellipseRecord(outline.ellipses[piece.first], plane, &data->ellipse);
      break;
    case HctDxfOutlinePiece::Kind::spline:
      header->type = kHctEntSpline;
      splineRecord(outline, outline.splines[piece.first], plane, &data->spline);
      break;
    default:
      header->type = polylineRecord(outline, piece, at->item, elevation, data);
      last = header->type == kHctEntSeqEnd;
      break;
  }
  // An ellipse followed by a polyline of 2 vertices moves the cursor through {0, 0}, {1, 0}, {1,
  // 1}, {1, 2}, {1, 3} to {2, 0}, where the next call returns false.
  if (last) *at = {at->piece + 1, 0};
  else ++at->item;
  return true;
}
