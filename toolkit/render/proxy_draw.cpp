/*
 * Draws a stored graphics stream as if its records were entities of the current walk.
 * hctDrawProxyGraphics opens the blob and fills a ProxyPen, then drawStream reads one record at a
 * time and drawRecord dispatches it. Colour, layer, linetype, fill and clip records draw nothing
 * themselves: they change the pen, the drawing header or the view's clip stack for the records
 * after them, so stream order matters. Geometry records end in the shared segment, arc, fill, text
 * and infinite-line routines. When the stream is done, the header's fill mode is put back and a
 * clip still pushed is popped.
 */
#include "toolkit/render/detail/proxy_draw.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/text_cuts.h"
#include "toolkit/proxy/proxy_bodies.h"
#include "toolkit/proxy/proxy_explode.h"
#include "toolkit/proxy/proxy_stream.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/damaged_entities.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Bytes of one stored point, three 8-byte reals; readPoints bounds a record's count with it.
constexpr int32_t kPointSize = 24;
constexpr double kStyledNormalTolerance = 1e-7;

// The drawing state of one stream.
struct ProxyPen {
  HctWalk* walk;
  HctDrawing* drawing;
  HctStream* stream;
  // Scratch that arcInPlane overwrites for each arc; hctDrawProxyGraphics allocates it for
  // kHctMaxViewportRecords entries and frees it.
  HctMatrix* planeMatrices;  // one per viewport record: a plane frame times L(i)
  // Kept as set, by-layer and by-block included, and resolved by colourOf at use, so a later layer
  // record still changes a by-layer colour.
  int32_t colourSetting = kHctColourByLayer;
  // Starts as the walk's colour and is replaced by each layer record that names an existing layer.
  int16_t layerColour = kHctColourByLayer;
  HctLinetypeRecord linetype{};
  bool hasLinetype = false;
  bool clipPushed = false;
  uint32_t textCuts = 0;  // texts longer than their records hold
};

HctLinetypeRecord* linetypeOf(ProxyPen& pen) { return pen.hasLinetype ? &pen.linetype : nullptr; }

// Turns the two symbolic settings into real colours: by-block takes the colour of the walk's call,
// by-layer the pen's current layer colour. Any other setting is already a colour number.
int16_t colourOf(const ProxyPen& pen, int32_t setting) {
  if (setting == kHctColourByBlock) return pen.walk->call->colour;
  if (setting == kHctColourByLayer) return pen.layerColour;
  return static_cast<int16_t>(setting);
}

void selectColour(ProxyPen& pen, int32_t setting) {
  const int16_t colour = colourOf(pen, setting);
  // A layer colour can be negative, so the sign is dropped before mapping: -3 selects the same
  // colour as 3.
  hctSelectColor(pen.drawing, hctMapColor(static_cast<int16_t>(colour < 0 ? -colour : colour)));
}

// A colour record's setting holds for what follows.
void setColour(ProxyPen& pen, int32_t setting) {
  pen.colourSetting = setting;
  selectColour(pen, setting);
}

// A colour word sets the colour as a colour record would; a word that stands for no colour of
// the palette changes nothing.
void setWordColour(ProxyPen& pen, int32_t word) {
  if (const int16_t setting = hctColourOfWord(static_cast<uint32_t>(word)); setting >= 0) setColour(pen, setting);
}

// The points are taken by value because hctEmitPrimitive uses its arguments as scratch. Each call
// draws a fresh sequence number, so the linetype pattern restarts at every segment, also between
// neighbouring segments of one polyline.
void segment(ProxyPen& pen, HctPoint3d a, HctPoint3d b) {
  HctWalk* walk = pen.walk;
  hctEmitPrimitive(pen.drawing, a, b, &walk->transform, walk->matrices, linetypeOf(pen), walk->linetypeDrawing,
                   nullptr, hctNextPatternSequence(pen.drawing), 0.0);
}

HctPoint3d linearPart(const HctMatrix& m, const HctPoint3d& v) { return hctProxyTransformDirection(m, v); }

// The frame of a plane with this normal (plane to block coordinates) and its inverse.
bool planeFrame(const HctPoint3d& normal, HctMatrix* frame, HctMatrix* inverse) {
  // Fails when the normal gives no frame or the frame has no inverse. Circles and arcs are then
  // dropped, while text falls back to its untransformed place.
  if (!hctArbitraryAxisMatrix(normal, frame)) return false;
  *inverse = *frame;
  return hctMatrixInvert(inverse);
}

// An arc in the plane of frame: the frame joins the block transform and every record's
// matrix.
void arcInPlane(ProxyPen& pen, const HctMatrix& frame, const HctPoint3d& centre, double start, double end,
                double radius) {
  HctWalk* walk = pen.walk;
  HctMatrix block;
  // The centre and angles are in plane coordinates, so the frame has to act before the block
  // transform, and likewise before each viewport record's matrix. Only the first recordCount
  // entries of planeMatrices are filled.
  hctMatrixMultiply(frame, walk->transform, &block);
  for (int32_t i = 0; i < walk->recordCount; ++i) hctMatrixMultiply(frame, walk->matrices[i], &pen.planeMatrices[i]);
  hctResetDashStates();
  hctDrawArc(pen.drawing, centre, start, end, radius, &block, pen.planeMatrices, 1, linetypeOf(pen),
             walk->linetypeDrawing, nullptr, nullptr);
}

void circleOrArc(ProxyPen& pen, const HctProxyPrimitive& r) {
  HctMatrix frame, inverse;
  if (!planeFrame(r.normal, &frame, &inverse)) return;
  HctPoint3d centre;
  // The record gives its centre in block coordinates; the inverse frame takes it into the plane,
  // where arcInPlane expects it.
  hctTransformPoint3d(r.center, inverse, &centre);
  double start = 0.0, end = kTwoPi;
  if (r.type == kHctProxyArc) {
    // Only the direction of the start vector counts, so it goes through the linear part without
    // translation. If it comes out as (0, 1) and the sweep is pi, start is pi/2 and end 3pi/2. The
    // end is not reduced to one turn.
    const HctPoint3d v = linearPart(inverse, r.startVector);
    start = std::atan2(v.y, v.x);
    end = start + r.sweep;
  }
  arcInPlane(pen, frame, centre, start, end, r.radius);
}

void throughThreePoints(ProxyPen& pen, const HctProxyPrimitive& r) {
  HctPoint3d normal, centreWorld;
  // Normal and centre are both found in block coordinates from the three points; if either step
  // fails, nothing is drawn.
  if (!hctComputePlaneAxes(r.points[0], r.points[1], r.points[2], &normal) ||
      !hctSolveLinear3(r.points[0], r.points[1], r.points[2], normal, &centreWorld)) {
    return;
  }
  HctMatrix frame, inverse;
  if (!planeFrame(normal, &frame, &inverse)) return;
  HctPoint3d centre;
  hctTransformPoint3d(centreWorld, inverse, &centre);
  double start = 0.0, end = kTwoPi;
  if (r.type == kHctProxyArc3p) {
    double a[3];
    for (int i = 0; i < 3; ++i) {
      HctPoint3d p;
      hctTransformPoint3d(r.points[i], inverse, &p);
      // Angles are measured about the centre within the plane, which is why points and centre are
      // both taken through the inverse first. hctProxyArcAngles then derives start and end from
      // the three angles, the middle one included.
      a[i] = std::atan2(p.y - centre.y, p.x - centre.x);
    }
    hctProxyArcAngles(a[0], a[1], a[2], &start, &end);
  }
  arcInPlane(pen, frame, centre, start, end, hctDistance3d(r.points[0], centreWorld));
}

// The record's points (its count checked against its bytes first).
bool readPoints(ProxyPen& pen, const HctProxyPrimitive& r, std::vector<HctPoint3d>* points) {
  // Checked before the resize, so a false count cannot ask for a huge allocation. Dividing the
  // bytes left avoids the overflow that multiplying the count could cause: with 100 bytes left, at
  // most 4 points are accepted.
  if (r.count < 0 || r.count > hctProxyBytesLeft(pen.stream, r) / kPointSize) return false;
  points->resize(static_cast<size_t>(r.count));
  for (HctPoint3d& p : *points) {
    if (hctReadProxyPoint(pen.stream, &p) != 1) return false;
  }
  return true;
}

void polyline(ProxyPen& pen, const HctProxyPrimitive& r) {
  std::vector<HctPoint3d> points;
  if (!readPoints(pen, r, &points)) return;
  // Starting at 1 makes a record of no points or one point draw nothing.
  for (size_t i = 1; i < points.size(); ++i) segment(pen, points[i - 1], points[i]);
}

void polygon(ProxyPen& pen, const HctProxyPrimitive& r) {
  std::vector<HctPoint3d> points;
  // The empty case must leave here, since the outline below closes with back() and front().
  if (!readPoints(pen, r, &points) || points.empty()) return;
  const HctHeader* header = pen.drawing->header;
  // A filled polygon gets no separate outline. Only a fill mode of exactly 1 fills here, whereas
  // meshFaces fills on any nonzero value.
  if (header && header->fillmode == 1) {
    const int32_t count = static_cast<int32_t>(points.size());
    hctFillArea(pen.drawing, points.data(), &count, 1, pen.walk->matrices);
    return;
  }
  for (size_t i = 1; i < points.size(); ++i) segment(pen, points[i - 1], points[i]);
  segment(pen, points.back(), points.front());
}

// The colour of item i of a group: its own, else its layer's, else the stream's.
int16_t itemColour(ProxyPen& pen, const HctProxyItemData& items, int32_t i) {
  const size_t k = static_cast<size_t>(i);
  if (k < items.colours.size()) return colourOf(pen, items.colours[k]);
  int16_t colour = 0;
  // Receives the layer's linetype, which an item does not use; passing the pen's own record
  // instead would change the linetype of later records.
  HctLinetypeRecord unused;
  if (k < items.layers.size() && hctLayerByIndex(pen.drawing, items.layers[k], &colour, &unused)) return colour;
  return colourOf(pen, pen.colourSetting);
}

bool hasItemColours(const HctProxyItemData& items) { return !items.colours.empty() || !items.layers.empty(); }

void itemSegment(ProxyPen& pen, const HctProxyItemData& items, int32_t i, const HctPoint3d& a, const HctPoint3d& b) {
  if (!hctProxyItemVisible(items, i)) return;
  // This leaves the device on the item's colour without touching the pen's setting, so mesh and
  // shell select the pen's colour again when they finish.
  if (hasItemColours(items)) hctSelectColor(pen.drawing, hctMapColor(itemColour(pen, items, i)));
  segment(pen, a, b);
}

void meshFaces(ProxyPen& pen, const HctProxyMesh& mesh) {
  const int32_t c = mesh.columns;
  const HctHeader* header = pen.drawing->header;
  const bool fill = header && header->fillmode != 0;
  // The face number advances in the loop header, so a hidden face still uses up its number. A mesh
  // of 3 rows and 4 columns has 2 * 3 = 6 faces, and the cell at i = 1, j = 2 is face 5.
  for (int32_t i = 0, face = 0; i + 1 < mesh.rows; ++i) {
    for (int32_t j = 0; j + 1 < c; ++j, ++face) {
      if (!hctProxyItemVisible(mesh.faces, face)) continue;
      if (hasItemColours(mesh.faces)) hctSelectColor(pen.drawing, hctMapColor(itemColour(pen, mesh.faces, face)));
      // Vertices are stored row by row. With 4 columns, the cell at i = 1, j = 2 has a = 6, b = 7,
      // d = 11 and e = 10.
      const HctPoint3d& a = mesh.vertices[static_cast<size_t>(i * c + j)];
      const HctPoint3d& b = mesh.vertices[static_cast<size_t>(i * c + j + 1)];
      const HctPoint3d& d = mesh.vertices[static_cast<size_t>((i + 1) * c + j + 1)];
      const HctPoint3d& e = mesh.vertices[static_cast<size_t>((i + 1) * c + j)];
      if (fill) {
        // hctFillSolid takes its last two corners crossed over, so e goes before d.
        hctFillSolid(pen.drawing, a, b, e, d, pen.walk->matrices);  // the ring a, b, d, e
      } else {
        segment(pen, a, b);
        segment(pen, b, d);
        segment(pen, d, e);
        segment(pen, e, a);
      }
    }
  }
}

// Edge i joins the vertices of edge i whether or not the edges before it are drawn: the
// row edges first, then the column edges.
void mesh(ProxyPen& pen, const HctProxyPrimitive& r) {
  HctProxyMesh m;
  if (hctReadProxyMesh(pen.stream, r, &m) != 1) return;
  const int32_t rows = m.rows, c = m.columns;
  auto at = [&m, c](int32_t i, int32_t j) { return m.vertices[static_cast<size_t>(i * c + j)]; };
  // With 3 rows and 4 columns the row edges are numbers 0 to 8 and the column edges 9 to 16. The
  // counter is raised in the argument list, before itemSegment tests visibility, which keeps the
  // numbers in step with the attribute arrays.
  int32_t edge = 0;
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j + 1 < c; ++j) itemSegment(pen, m.edges, edge++, at(i, j), at(i, j + 1));
  }
  for (int32_t i = 0; i + 1 < rows; ++i) {
    for (int32_t j = 0; j < c; ++j) itemSegment(pen, m.edges, edge++, at(i, j), at(i + 1, j));
  }
  // Faces are drawn only if the record carries face attributes or visibilities; otherwise the mesh
  // is just its edges.
  if (m.faces.flags != 0 || !m.faces.visibility.empty()) meshFaces(pen, m);
  selectColour(pen, pen.colourSetting);
}

// Each face loop's edges; hole loops are not drawn but their edges are counted. An edge
// with an index outside the vertices is dropped.
void shell(ProxyPen& pen, const HctProxyPrimitive& r) {
  HctProxyShell s;
  if (hctReadProxyShell(pen.stream, r, &s) != 1) return;
  const int64_t vertices = static_cast<int64_t>(s.vertices.size());
  int32_t edge = 0;
  // The list holds loops, each a count followed by that many vertex indices, a negative count
  // marking a hole. For 4, 0, 1, 2, 3, -3, 4, 5, 6 the first loop draws edges 0 to 3, the last one
  // going from vertex 3 back to 0, and the hole uses up edges 4 to 6 undrawn. The position i moves
  // from 0 to 5 to 9.
  for (size_t i = 0; i < s.faceList.size();) {
    const int32_t count = s.faceList[i];
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const size_t n = static_cast<size_t>(count < 0 ? -static_cast<int64_t>(count) : count);
    for (size_t k = 0; k < n; ++k, ++edge) {
      const int64_t from = s.faceList[i + 1 + k], to = s.faceList[i + 1 + (k + 1) % n];
      if (count < 0 || from < 0 || to < 0 || from >= vertices || to >= vertices) continue;
      itemSegment(pen, s.edges, edge, s.vertices[static_cast<size_t>(from)], s.vertices[static_cast<size_t>(to)]);
    }
    i += n + 1;
  }
  selectColour(pen, pen.colourSetting);
}

// A tolerance of 0 accepts only the exact unit Z. At 1e-7, a normal of (0, 5e-8, 1) still counts
// as unit Z, so styled text keeps its plain placement while unstyled text gets a plane of its own.
bool differsFromUnitZ(const HctPoint3d& n, double tolerance) {
  return std::fabs(n.x) > tolerance || std::fabs(n.y) > tolerance || std::fabs(n.z - 1.0) > tolerance;
}

// A TEXT in the "STANDARD" style at the record's place, along its direction.
void text(ProxyPen& pen, const HctProxyPrimitive& r) {
  HctWalk* walk = pen.walk;
  // A copy, so the text type, extrusion and flags set below never reach the walk's entity, while
  // its other header values carry over to the text.
  HctEntityHeader header = walk->entity;
  header.type = kHctEntText;
  header.extrusion = {0, 0, 1};
  header.flags &= static_cast<uint8_t>(~kHctEntFlagExtruded);
  HctPoint3d insertion = r.position, direction = r.direction;
  const bool styled = r.type == kHctProxyTextStyled || r.type == kHctProxyUnicodeTextStyled;
  const double tolerance = styled ? kStyledNormalTolerance : 0.0;
  HctMatrix frame, inverse;
  // The extrusion, its flag and the plane coordinates are set together or not at all. With an
  // extrusion, insertion and rotation are read in the plane of the normal, so position and
  // direction must go through the inverse too.
  if (differsFromUnitZ(r.normal, tolerance) && planeFrame(r.normal, &frame, &inverse)) {
    header.extrusion = r.normal;
    header.flags |= kHctEntFlagExtruded;
    hctTransformPoint3d(r.position, inverse, &insertion);
    direction = linearPart(inverse, r.direction);
  }
  auto data = std::make_unique<HctEntityData>();
  HctTextData& t = data->text;
  t.insertion = insertion;
  t.height = r.height;
  t.widthFactor = r.widthFactor;
  t.obliqueAngle = r.obliqueAngle;
  t.rotation = std::atan2(direction.y, direction.x);
  // strncpy stops one byte short of the buffer; the terminator of a full-length text comes from
  // the value-initialised data.
  std::strncpy(t.text, r.text, sizeof t.text - 1);
  pen.textCuts += r.textCut;
  hctFindTextStyleByName(pen.drawing, "STANDARD", &t.style);
  HctRenderState* state = hctRenderState();
  const HctEntityHeader* saved = state->currentEntity;
  // The render state points at the local header only while the text is drawn. It must be put back
  // before returning, as the header dies with this function.
  state->currentEntity = &header;
  hctDrawTextEntity(pen.drawing, &header, data.get(), &walk->transform, walk->matrices);
  state->currentEntity = saved;
}

// A ray or construction line through the infinite-line routine of the walk.
void infiniteLine(ProxyPen& pen, const HctProxyPrimitive& r) {
  HctWalk* walk = pen.walk;
  const uint16_t type = walk->entity.type;
  HctRayData saved;
  std::memcpy(&saved, &walk->data.ray, sizeof saved);
  // hctDrawInfiniteLine takes nothing but the walk, so the line is lent to it through the walk's
  // own entity type and ray data. Both are restored afterwards, because they belong to the entity
  // whose stream is being drawn.
  walk->entity.type = r.type == kHctProxyRay ? kHctEntRay : kHctEntXLine;
  walk->data.ray.base = r.points[0];
  // The second point is a point on the line, not a direction: base (1, 1, 0) and second point (4,
  // 5, 0) give (3, 4, 0), which is not normalised here.
  walk->data.ray.direction = {r.points[1].x - r.points[0].x, r.points[1].y - r.points[0].y,
                              r.points[1].z - r.points[0].z};
  hctDrawInfiniteLine(walk);
  std::memcpy(&walk->data.ray, &saved, sizeof saved);
  walk->entity.type = type;
}

void layer(ProxyPen& pen, int32_t index) {
  // An index of -1 leaves the current layer settings as they are.
  if (index == -1) return;
  int16_t colour = 0;
  if (!hctLayerByIndex(pen.drawing, index, &colour, &pen.linetype)) return;
  // The layer's linetype takes the place of one set by an earlier linetype record. The colour
  // differs: an explicit setting stays in force, and the layer's colour is only remembered.
  pen.hasLinetype = true;
  pen.layerColour = colour;
  if (pen.colourSetting == kHctColourByLayer) selectColour(pen, pen.colourSetting);
}

// The boundary as block points: two points span a rectangle.
HctBlob* boundaryPoints(const HctSpatialFilterData& f) {
  // Each boundary point takes 16 bytes, two 8-byte reals.
  std::vector<HctPoint2d> points(static_cast<size_t>(hctBlobSize(f.boundary) / 16));
  HctStream* in = f.boundary ? hctStreamOpenRead(f.boundary) : nullptr;
  for (HctPoint2d& p : points) {
    double xy[2] = {0, 0};
    hctStreamReadRealArray(in, xy, 2);
    p = {xy[0], xy[1]};
  }
  hctStreamFree(in);
  if (points.size() == 2) {
    const HctPoint2d a = points[0], b = points[1];
    // The two points are opposite corners: (0, 0) and (4, 3) become (0, 0), (4, 0), (4, 3), (0,
    // 3).
    points = {a, {b.x, a.y}, b, {a.x, b.y}};
  }
  // Fewer than three points enclose nothing, so the caller gets null. Otherwise it owns the
  // returned blob and has to free it.
  if (points.size() < 3) return nullptr;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob ? hctStreamOpenWrite(blob) : nullptr;
  for (const HctPoint2d& p : points) {
    if (out) hctStreamPutPoint3d(out, p.x, p.y, 0.0);
  }
  if (out) hctStreamClose(out);
  return blob;
}

void clip(ProxyPen& pen, const HctProxyPrimitive& r) {
  HctBlob* boundary = boundaryPoints(r.filter);
  if (!boundary) return;
  // A stream holds at most one clip node, so a new boundary replaces the last one instead of
  // narrowing it. This comes after the null test, so a record without a usable boundary leaves the
  // present clip in force. clipPushed records whether a pop is still owed.
  if (pen.clipPushed) hctPopClipNode(pen.walk->view);
  pen.clipPushed = hctPushClipNode(pen.walk->view, boundary, pen.walk->matrices) == 1;
  hctBlobFree(boundary);
  pen.walk->entity.flags |= kHctEntFlagProxyClipped;
}

void drawRecord(ProxyPen& pen, HctProxyPrimitive& r) {
  switch (r.type) {
    case kHctProxyCircle:
    case kHctProxyArc: circleOrArc(pen, r); break;
    case kHctProxyCircle3p:
    case kHctProxyArc3p: throughThreePoints(pen, r); break;
    case kHctProxyPolyline:
    case kHctProxyPolylineNormal: polyline(pen, r); break;
    case kHctProxyPolygon: polygon(pen, r); break;
    case kHctProxyMesh: mesh(pen, r); break;
    case kHctProxyShell: shell(pen, r); break;
    case kHctProxyText:
    case kHctProxyTextStyled:
    case kHctProxyUnicodeText:
    case kHctProxyUnicodeTextStyled: text(pen, r); break;
    case kHctProxyXLine:
    case kHctProxyRay: infiniteLine(pen, r); break;
    case kHctProxyColour: setColour(pen, r.value); break;
    case kHctProxyTrueColour: setWordColour(pen, r.value); break;
    case kHctProxyLayer: layer(pen, r.value); break;
    // The lookup stands left of the || so that it runs even when a linetype is already set; a
    // failed lookup does not clear hasLinetype.
    case kHctProxyLinetype: pen.hasLinetype = hctLinetypeByIndex(pen.drawing, r.value, &pen.linetype) || pen.hasLinetype; break;
    case kHctProxyFill:
      // Written to the drawing's header, where polygon and meshFaces read it; hctDrawProxyGraphics
      // restores the old value after the stream.
      if (pen.drawing->header) pen.drawing->header->fillmode = static_cast<int16_t>(r.value);
      break;
    case kHctProxyClip:
      clip(pen, r);
      hctBlobFree(r.filter.boundary);
      // The same record object is used for the next read, so it must not keep a pointer to the
      // freed blob.
      r.filter.boundary = nullptr;
      break;
    default: break;
  }
}

// Draws the stream's records up to its end; one ending inside a record (its size past the
// stream's bytes) or inside its header is told damaged, what came before it drawn.
void drawStream(ProxyPen& pen) {
  auto record = std::make_unique<HctProxyPrimitive>();
  if (hctReadProxyHeader(pen.stream) != 1) {
    hctNoteDamagedEntity();
    return;
  }
  for (;;) {
    // The place before the record's header is kept so that, when no record follows,
    // hctProxyStreamEndsSound can tell a proper end from a broken one.
    const int32_t at = hctStreamTell(pen.stream);
    if (hctNextProxyPrimitive(pen.stream, record.get()) != 1) {
      if (!hctProxyStreamEndsSound(pen.stream, at)) hctNoteDamagedEntity();
      return;
    }
    drawRecord(pen, *record);
    // A handler may leave bytes of its record unread, as when it refuses a count or the type is
    // unknown. Skipping to the record's end puts the next read at a header; a position already
    // past that end stops the drawing.
    if (hctStreamTell(pen.stream) > record->end || hctSkipProxyRecord(pen.stream, *record) != 1) return;
  }
}

}  // namespace

int32_t hctDrawProxyGraphics(HctWalk* walk, HctBlob* graphics) {
  // Having nothing to draw counts as success. The result is 0 only when the matrices cannot be
  // allocated; a damaged stream still returns 1.
  if (!walk || !graphics || hctBlobSize(graphics) == 0) return 1;
  HctStream* stream = hctStreamOpenRead(graphics);
  if (!stream) return 1;
  auto* matrices = static_cast<HctMatrix*>(hctSysMalloc(sizeof(HctMatrix) * kHctMaxViewportRecords));
  if (!matrices) {
    hctStreamFree(stream);
    hctSetLastError(kHctErrMemory255);
    hctReportFatal(2);
    return 0;
  }
  // The values follow the field order of ProxyPen, so a field added before layerColour must be
  // added here as well.
  ProxyPen pen{walk, walk->drawing, stream, matrices, kHctColourByLayer, walk->colour};
  if (walk->linetype) {
    // Copied, so that layer and linetype records can overwrite the pen's linetype without altering
    // the walk's.
    pen.linetype = *walk->linetype;
    pen.hasLinetype = true;
  }
  HctHeader* header = walk->drawing->header;
  const int16_t fillMode = header ? header->fillmode : 1;
  drawStream(pen);
  hctCountEntityTextCuts(walk->drawing, walk->entity.handle, pen.textCuts);
  if (header) header->fillmode = fillMode;
  if (pen.clipPushed) hctPopClipNode(walk->view);
  hctStreamFree(stream);
  hctSysFree(matrices);
  return 1;
}

int32_t hctDrawClassGraphics(HctWalk* walk) {
  const uint16_t type = walk->entity.type;
  const HctDrawing* drawing = walk->drawing;
  // This class keeps its graphics in a data member of its own, so it is handled before the general
  // case reads data.proxy.
  if (type == hctClassArcAlignedText(drawing)) return hctDrawProxyGraphics(walk, walk->data.arcAlignedText.graphics);
  // Types below the proxy range and known classes draw nothing here and report success.
  if (type < kHctEntProxy || hctIsKnownClassType(drawing, type)) return 1;
  return hctDrawProxyGraphics(walk, walk->data.proxy.graphics);
}

int hctLinetypeByIndex(HctDrawing* drawing, int32_t index, HctLinetypeRecord* out) {
  HctHandle handle = kHctNullHandle;
  if (index == kHctProxyLinetypeByLayer || index == kHctProxyLinetypeByBlock) {
    const char* name = index == kHctProxyLinetypeByLayer ? "BYLAYER" : "BYBLOCK";
    return hctFindLinetypeByName(drawing, name, &handle) && hctGetLinetypeByHandle(drawing, handle, out);
  }
  if (index < 0 || !hctRewindLinetypes(drawing)) return 0;
  // An index is a position in table order, reached by stepping from the start: index 2 reads three
  // records and keeps the third. Reading into a separate record leaves the caller's untouched if
  // the table ends first.
  auto record = std::make_unique<HctLinetypeRecord>();
  for (int32_t i = 0; i <= index; ++i) {
    if (!hctNextLinetype(drawing, record.get())) return 0;
  }
  *out = *record;
  return 1;
}

int hctLayerByIndex(HctDrawing* drawing, int32_t index, int16_t* colour, HctLinetypeRecord* linetype) {
  auto layer = std::make_unique<HctLayerRecord>();
  // If there is no such layer, neither output is written, so layer() and itemColour() can go on
  // with the values they had.
  if (hctLayerAtIndex(drawing, index, layer.get()) != 1) return 0;
  *colour = layer->colour;
  hctGetLinetypeByHandle(drawing, layer->linetype, linetype);
  return 1;
}
