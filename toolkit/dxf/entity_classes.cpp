// HATCH, IMAGE, WIPEOUT and OLE2FRAME entities of DXF files.
#include "toolkit/dxf/detail/entity_classes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/names.h"
#include "toolkit/core/stream.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/dxf/detail/record_groups.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// Reads values of consecutive groups by position; stops at the entity's end (a group 0,
// the end of the file or a failed read).
struct Sequence {
  HctDxfState* state;
  bool valid = true;  // the current group belongs to the entity

  const HctDxfGroup& group() const { return state->reader.group; }
  void next() {
    valid = hctDxfReadGroup(&state->reader) == kHctDxfReadOk && state->reader.group.code != 0;
  }
  // The current group's value, then on to the next group; false when there was none.
  bool real(double* value) {
    if (!valid) return false;
    *value = hctDxfGroupReal(group());
    next();
    return true;
  }
  bool int32(int32_t* value) {
    if (!valid) return false;
    *value = hctDxfGroupInt32(group());
    next();
    return true;
  }
  // A count of the items that follow, then on to the next group; false when there was none
  // or it is negative, which no writer writes: the file is damaged.
  bool itemCount(int32_t* value) { return int32(value) && *value >= 0; }
  bool handle(HctHandle* value) {
    if (!valid) return false;
    *value = group().handle;
    next();
    return true;
  }
};

template <typename T>
void put(std::vector<uint8_t>* bytes, T value) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&value);
  bytes->insert(bytes->end(), raw, raw + sizeof value);
}

bool putReals(Sequence& s, std::vector<uint8_t>* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    double value = 0.0;
    if (!s.real(&value)) return false;
    put(bytes, value);
  }
  return true;
}

// A count read from the file: never negative.
int32_t count(int32_t value) { return value < 0 ? 0 : value; }

// A spline edge's fit data: its fit points and its end tangents, zero where not given. Only
// an edge without control points is drawn through them: one with control points keeps none.
struct FitData {
  std::vector<HctPoint2d> points;
  HctPoint2d startTangent{}, endTangent{};
  bool kept = true;
};

// Reads the groups of a spline edge's fit data where they stand: fit points (each 11 begins
// one, its 21 follows) and the start and end tangents (12, 22, 13, 23).
void readFitGroups(Sequence& s, FitData* fit) {
  for (; s.valid; s.next()) {
    const double value = hctDxfGroupReal(s.group());
    switch (s.group().code) {
      case 11: fit->points.push_back({value, 0.0}); break;
      case 21:
        if (!fit->points.empty()) fit->points.back().y = value;
        break;
      case 12: fit->startTangent.x = value; break;
      case 22: fit->startTangent.y = value; break;
      case 13: fit->endTangent.x = value; break;
      case 23: fit->endTangent.y = value; break;
      default: return;
    }
  }
}

// Reads the fit data that may follow a spline edge's control points, as files of R2010 and
// later always hold them and other programs write them in files of any release: tangents
// standing alone, or a count (97) and its groups. After the path's last edge a 97 may be the
// path's own count of objects instead: hatchPath tells the two apart there.
void readSplineEdgeFitData(Sequence& s, bool lastEdge, FitData* fit) {
  readFitGroups(s, fit);
  if (lastEdge || !s.valid || s.group().code != 97) return;
  s.next();
  readFitGroups(s, fit);
}

// After the 97 read as a path's count of objects (count) behind a last spline edge: true when
// it was that edge's fit count instead, its groups read into fit, the path's own count next. A
// path's count is followed by its handles (330) or by the next path or the hatch's style,
// never by fit data (11, 12, 13) nor, when 0, by another 97.
bool readLastEdgeFitData(Sequence& s, int32_t count, FitData* fit) {
  if (!s.valid) return false;
  const uint16_t code = s.group().code;
  if (code == 11 || code == 12 || code == 13) {
    readFitGroups(s, fit);
    return true;
  }
  return count == 0 && code == 97;
}

// A boundary path being read: its bytes and, for an MPOLYGON, where its points begin in them
// and the pieces of its outline, added to the MPOLYGON's.
struct PathBuild {
  bool mpolygon = false;
  std::vector<uint8_t> bytes;
  std::vector<size_t> points;
  HctDxfOutline* outline = nullptr;  // an MPOLYGON's
  size_t runStart = 0;               // the first vertex of the run of lines and arcs being read
  HctPoint2d runEnd{};               // where the run's last edge ends
  bool curved = false;               // the loop is more than one closed polyline

  void outlineVertex(HctPoint2d point, double bulge) {
    if (outline) outline->vertices.push_back({point.x, point.y, bulge});
  }
  // The run of lines and arcs read so far as an open polyline ending where its last edge ends.
  void endRun() {
    if (outline->vertices.size() > runStart) {
      outlineVertex(runEnd, 0.0);
      addPolyline(HctDxfOutlinePiece::Kind::openPolyline);
    }
  }
  void addPolyline(HctDxfOutlinePiece::Kind kind) {
    outline->pieces.push_back({kind, runStart, outline->vertices.size() - runStart});
    runStart = outline->vertices.size();
  }
  // An edge the outline leaves out: the run before it ends there.
  void addGap() {
    endRun();
    curved = true;
  }
  // An elliptic or spline edge, the index-th of its kind, drawn on its own.
  void addCurve(HctDxfOutlinePiece::Kind kind, size_t index) {
    addGap();
    outline->pieces.push_back({kind, index, 0});
  }
  // The loop's end: a closed polyline when it is one, else its last run.
  void endLoop() {
    if (curved) endRun();
    else if (outline->vertices.size() > runStart) addPolyline(HctDxfOutlinePiece::Kind::closedPolyline);
  }
};

// A 2D point of the path, its place noted for an MPOLYGON.
bool putPoint(Sequence& s, PathBuild* path, HctPoint2d* point) {
  if (path->mpolygon) path->points.push_back(path->bytes.size());
  if (!s.real(&point->x) || !s.real(&point->y)) return false;
  put(&path->bytes, point->x);
  put(&path->bytes, point->y);
  return true;
}

bool putPoint(Sequence& s, PathBuild* path) {
  HctPoint2d point{};
  return putPoint(s, path, &point);
}

constexpr double kTwoPi = 2 * std::numbers::pi;

// Angles (or parameters) from start to end as hatch_loops sweeps them: counter-clockwise with
// the end raised past the start, or clockwise in the mirrored angles. A sweep past a full turn
// (from angles so large that their place in a turn is lost) is the full turn that the hatch's
// chords go round, from the start brought within a turn.
void sweptAngles(bool ccw, double* start, double* end) {
  if (*end < *start) *end += kTwoPi * std::ceil((*start - *end) / kTwoPi);
  if (!ccw) {
    *start = 2 * kTwoPi - *start;
    *end = 2 * kTwoPi - *end;
  }
  const double sweep = *end - *start;
  if (std::fabs(sweep) <= kTwoPi) return;
  *start = std::fmod(*start, kTwoPi);
  *end = *start + std::copysign(kTwoPi, sweep);
}

// An arc edge's outline: the vertices of its start and of each half turn or less it spans,
// each with the bulge of its piece; angles as hatch_loops reads them. An arc of values that
// are not numbers, which no hatch draws, leaves a gap.
void arcOutline(HctPoint2d centre, double radius, double start, double end, bool ccw, PathBuild* path) {
  if (!path->outline) return;
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(radius)) {
    path->addGap();
    return;
  }
  sweptAngles(ccw, &start, &end);
  const double sweep = end - start;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / std::numbers::pi - 1e-9)));
  const double step = sweep / pieces;
  radius = std::fabs(radius);
  for (int i = 0; i < pieces; ++i) {
    const double a = start + step * i;
    path->outlineVertex({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, std::tan(step / 4));
  }
  path->runEnd = {centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
}

// Whether all of an elliptic edge's values are numbers.
bool finiteEllipse(const HctDxfOutlineEllipse& e) {
  return std::isfinite(e.centre.x) && std::isfinite(e.centre.y) && std::isfinite(e.majorAxis.x) &&
         std::isfinite(e.majorAxis.y) && std::isfinite(e.ratio) && std::isfinite(e.start) && std::isfinite(e.end);
}

// An elliptic edge's outline: the edge counter-clockwise, from its end when it runs clockwise.
// An edge of values that are not numbers, which no hatch draws, leaves a gap.
void ellipseOutline(const HctDxfOutlineEllipse& edge, bool ccw, PathBuild* path) {
  if (!path->outline) return;
  if (!finiteEllipse(edge)) {
    path->addGap();
    return;
  }
  HctDxfOutlineEllipse e = edge;
  sweptAngles(ccw, &e.start, &e.end);
  if (!ccw) std::swap(e.start, e.end);
  path->addCurve(HctDxfOutlinePiece::Kind::ellipse, path->outline->ellipses.size());
  path->outline->ellipses.push_back(e);
}

// A spline edge's fit data as the path blob holds them: the count, then the points and the
// tangents when there are points kept.
void putFitData(PathBuild* path, const FitData& fit) {
  const bool none = !fit.kept || fit.points.empty();
  put(&path->bytes, static_cast<int32_t>(none ? 0 : fit.points.size()));
  if (none) return;
  for (const HctPoint2d& p : fit.points) {
    if (path->mpolygon) path->points.push_back(path->bytes.size());
    put(&path->bytes, p);
  }
  put(&path->bytes, fit.startTangent);
  put(&path->bytes, fit.endTangent);
  if (!path->outline) return;
  HctDxfOutlineSpline& spline = path->outline->splines.back();
  spline.fitCount = static_cast<uint16_t>(std::min<size_t>(fit.points.size(), UINT16_MAX));
  spline.startTangent = fit.startTangent;
  spline.endTangent = fit.endTangent;
  for (size_t i = 0; i < spline.fitCount; ++i) path->outline->points.push_back({fit.points[i].x, fit.points[i].y, 0.0});
}

// A spline edge's head in the outline, its knots and control points to follow.
void splineOutline(int32_t degree, bool rational, bool periodic, int32_t knots, int32_t controls, PathBuild* path) {
  if (!path->outline) return;
  HctDxfOutline& o = *path->outline;
  path->addCurve(HctDxfOutlinePiece::Kind::spline, o.splines.size());
  const auto counted = [](int32_t n) { return static_cast<uint16_t>(std::min<int32_t>(n, UINT16_MAX)); };
  HctDxfOutlineSpline spline{};
  spline.degree = static_cast<int16_t>(std::clamp(degree, 0, 64));
  spline.flags = static_cast<uint8_t>((rational ? kHctSplineRational : 0) | (periodic ? kHctSplinePeriodic : 0));
  spline.knotCount = counted(controls != 0 ? knots : 0);
  spline.controlCount = counted(controls);
  spline.firstKnot = o.knots.size();
  spline.firstPoint = o.points.size();
  o.splines.push_back(spline);
}

// One edge of a hatch boundary path, its type read first; lastEdge when it is the path's last.
// A spline edge's fit data go to fit, for the caller to put.
bool hatchEdge(Sequence& s, PathBuild* path, bool lastEdge, FitData* fit) {
  int32_t type = 0;
  if (!s.int32(&type)) return false;
  put(&path->bytes, static_cast<uint8_t>(type));
  double v[6] = {};
  int32_t flag = 0;
  HctPoint2d centre{};
  switch (type) {
    case kHctHatchEdgeLine: {
      HctPoint2d from{}, to{};
      if (!putPoint(s, path, &from) || !putPoint(s, path, &to)) return false;
      path->outlineVertex(from, 0.0);
      path->runEnd = to;
      return true;
    }
    case kHctHatchEdgeArc:
      if (!putPoint(s, path, &centre) || !s.real(&v[2]) || !s.real(&v[3]) || !s.real(&v[4]) || !s.int32(&flag)) {
        return false;
      }
      for (int i = 2; i < 5; ++i) put(&path->bytes, i >= 3 ? v[i] * kDegrees : v[i]);
      put(&path->bytes, static_cast<int16_t>(flag));
      arcOutline(centre, v[2], v[3] * kDegrees, v[4] * kDegrees, flag != 0, path);
      return true;
    case kHctHatchEdgeEllipse: {
      double ratio = 0.0, start = 0.0, end = 0.0;
      HctPoint2d major{};
      if (!putPoint(s, path, &centre) || !s.real(&major.x) || !s.real(&major.y) || !s.real(&ratio) ||
          !s.real(&start) || !s.real(&end) || !s.int32(&flag)) {
        return false;
      }
      start = hctScaledAngle(start * kDegrees, ratio);
      end = hctScaledAngle(end * kDegrees, ratio);
      if (start < 0.0 || end < 0.0) {
        start += 2 * std::numbers::pi;
        end += 2 * std::numbers::pi;
      }
      for (double value : {major.x, major.y, ratio, start, end}) put(&path->bytes, value);
      put(&path->bytes, static_cast<int16_t>(flag));
      ellipseOutline({centre, major, ratio, start, end}, flag != 0, path);
      return true;
    }
    case kHctHatchEdgeSpline: {
      int32_t degree = 0, rational = 0, periodic = 0, knots = 0, controls = 0;
      if (!s.int32(&degree) || !s.int32(&rational) || !s.int32(&periodic) || !s.itemCount(&knots) ||
          !s.itemCount(&controls)) {
        return false;
      }
      put(&path->bytes, degree);
      put(&path->bytes, static_cast<int16_t>(rational));
      put(&path->bytes, static_cast<int16_t>(periodic));
      put(&path->bytes, knots);
      put(&path->bytes, controls);
      splineOutline(degree, rational != 0, periodic != 0, knots, controls, path);
      for (int32_t i = 0; i < knots; ++i) {  // each real is a group of the file: bounded by it
        double knot = 0.0;
        if (!s.real(&knot)) return false;
        put(&path->bytes, knot);
        if (path->outline && controls != 0 && i < UINT16_MAX) path->outline->knots.push_back(knot);
      }
      for (int32_t i = 0; i < controls; ++i) {
        HctPoint2d point{};
        double weight = 1.0;
        if (!putPoint(s, path, &point) || (rational != 0 && !s.real(&weight))) return false;
        if (rational != 0) put(&path->bytes, weight);
        if (path->outline && i < UINT16_MAX) path->outline->points.push_back({point.x, point.y, weight});
      }
      readSplineEdgeFitData(s, lastEdge, fit);
      fit->kept = controls == 0;
      return true;
    }
    default: return false;  // an unknown edge type cannot be followed
  }
}

// A polyline path's has-bulges and closed flags: a HATCH gives them in that order (72, 73);
// an MPOLYGON gives the closed flag (73) first.
bool polylineFlags(Sequence& s, int32_t* bulges, int32_t* closed) {
  const bool closedFirst = s.valid && s.group().code == 73;
  return closedFirst ? s.int32(closed) && s.int32(bulges) : s.int32(bulges) && s.int32(closed);
}

bool polylinePath(Sequence& s, PathBuild* path) {
  int32_t bulges = 0, closed = 0, vertices = 0;
  if (!polylineFlags(s, &bulges, &closed) || !s.itemCount(&vertices)) return false;
  put(&path->bytes, static_cast<int16_t>(bulges));
  put(&path->bytes, static_cast<int16_t>(closed));
  put(&path->bytes, vertices);
  for (int32_t i = 0; i < vertices; ++i) {
    HctPoint2d point{};
    double bulge = 0.0;
    if (!putPoint(s, path, &point) || (bulges != 0 && !s.real(&bulge))) return false;
    if (bulges != 0) put(&path->bytes, bulge);
    path->outlineVertex(point, bulge);
  }
  return true;
}

// The groups of one boundary path from its flags group (92) on, into path.
bool readPath(Sequence& s, HctDxfClassCollector* c, PathBuild* path) {
  int32_t flags = 0;
  bool lastSpline = false;  // the path's last edge is a spline
  FitData lastFit;          // the fit data of the last edge read
  if (!s.int32(&flags)) return false;
  put(&path->bytes, flags);
  if (flags & kHctHatchPathPolyline) {
    if (!polylinePath(s, path)) return false;
  } else {
    int32_t edges = 0;
    if (!s.itemCount(&edges)) return false;
    const size_t edgesAt = path->bytes.size();
    put(&path->bytes, edges);
    for (int32_t i = 0; i < edges; ++i) {
      // Each edge begins with its type (72): a HATCH path whose count of edges runs past them
      // keeps those it holds, told, where its count of objects (97) follows them; elsewhere
      // its last edge took groups not its own. An MPOLYGON's loop cannot be drawn so.
      if (s.valid && s.group().code != 72) {
        if (c->mpolygon || s.group().code != 97) return false;
        c->fewerEdges = true;
        std::memcpy(path->bytes.data() + edgesAt, &i, sizeof i);
        break;
      }
      const bool last = i + 1 == edges;
      lastSpline = s.valid && hctDxfGroupInt32(s.group()) == kHctHatchEdgeSpline;
      lastFit = {};
      // An MPOLYGON's loop ends with no count of objects: a 97 after its last edge is fit data.
      if (!hatchEdge(s, path, last && !c->mpolygon, &lastFit)) return false;
      // A HATCH's last edge's fit data are put once the path's count of objects is told apart.
      if (lastSpline && (!last || c->mpolygon)) putFitData(path, lastFit);
      if (!last) lastSpline = false;  // its fit data are put
    }
  }
  int32_t objects = 0;
  if (!c->mpolygon) {
    if (!s.int32(&objects)) return false;
    if (lastSpline && readLastEdgeFitData(s, objects, &lastFit) && !s.int32(&objects)) return false;
    if (lastSpline) putFitData(path, lastFit);
  }
  put(&path->bytes, count(objects));
  for (int32_t i = 0; i < count(objects); ++i) {
    HctHandle handle{};
    if (!s.handle(&handle)) return false;
    c->boundaryObjects.push_back(handle);
  }
  return true;
}

// One boundary path from its flags group (92) on; appended only when whole.
bool hatchPath(Sequence& s, HctDxfClassCollector* c) {
  PathBuild path;
  path.mpolygon = c->mpolygon;
  if (c->mpolygon) {
    path.outline = &c->outline;
    path.runStart = c->outline.vertices.size();
  }
  const size_t pieces = c->outline.pieces.size();
  if (!readPath(s, c, &path)) {
    c->outline.pieces.resize(pieces);  // a loop's pieces are kept only when it is whole
    return false;
  }
  if (c->mpolygon) path.endLoop();
  for (const size_t place : path.points) c->pointPlaces.push_back(c->paths.size() + place);
  c->paths.insert(c->paths.end(), path.bytes.begin(), path.bytes.end());
  ++c->pathCount;
  return true;
}

// One pattern definition line from its angle (53) on; appended only when whole.
bool definitionLine(Sequence& s, HctDxfClassCollector* c) {
  std::vector<uint8_t> line;
  double values[5] = {};
  for (double& value : values) {
    if (!s.real(&value)) return false;
  }
  values[0] *= kDegrees;
  for (double value : values) put(&line, value);
  int32_t dashes = 0;
  if (!s.int32(&dashes)) return false;
  if (dashes < 0) c->patternDamaged = true;
  const int16_t kept = static_cast<int16_t>(count(dashes) > INT16_MAX ? INT16_MAX : count(dashes));
  put(&line, kept);
  for (int32_t i = 0; i < count(dashes); ++i) {
    double dash = 0.0;
    if (!s.real(&dash)) return false;
    if (i < kept) put(&line, dash);
  }
  if (c->definitionLineCount == UINT16_MAX) return true;
  c->definitionLines.insert(c->definitionLines.end(), line.begin(), line.end());
  ++c->definitionLineCount;
  return true;
}

// A run of groups read from the current count group: the count, then that many items. False
// when the count is negative (the file is damaged): no item is read.
template <typename Item>
bool readItems(Sequence& s, Item item) {
  int32_t items = 0;
  if (!s.int32(&items)) return true;
  for (int32_t i = 0; i < items && s.valid; ++i) {
    if (!item(s)) break;
  }
  return items >= 0;
}

bool hatchGroup(Sequence& s, HctEntityData* data, HctDxfClassCollector* c) {
  HctHatchData& h = data->hatch;
  const HctDxfGroup& g = s.group();
  switch (g.code) {
    case 2: hctDxfCopyText(h.patternName, sizeof h.patternName, g.text, HctTextKind::other); break;
    case 10: h.elevation.x = g.real; break;
    case 20: h.elevation.y = g.real; break;
    case 30: h.elevation.z = g.real; break;
    case 41: h.patternScale = g.real; break;
    case 47: h.pixelSize = g.real; break;
    case 52: h.patternAngle = g.real * kDegrees; break;
    case 70: h.solidFill = hctDxfGroupInt16(g); break;
    case 71: h.associative = hctDxfGroupInt16(g); break;
    case 75: h.style = hctDxfGroupInt16(g); break;
    case 76: h.patternType = hctDxfGroupInt16(g); break;
    case 77: h.isDouble = hctDxfGroupInt16(g); break;
    case 450: c->gradient = hctDxfGroupInt32(g) != 0; break;
    case 63:
      if (c->gradientIndex < 0) c->gradientIndex = hctDxfGroupInt16(g);
      break;
    case 421: {
      int32_t rgb = 0;
      if (c->gradientRgb < 0 && hctDxfGroupTrueColour(s.state->reader, &rgb)) c->gradientRgb = rgb;
      break;
    }
    case 78:
      if (!readItems(s, [c](Sequence& q) { return definitionLine(q, c); })) c->patternDamaged = true;
      return true;
    case 91:
      // A negative count of paths leaves out the paths that follow, as a damaged path would.
      if (!readItems(s, [c](Sequence& q) {
        // Each path begins with its flags (92): a count of paths past them ends them, told
        // for a HATCH (an MPOLYGON checks its loops against its count itself).
        if (!q.valid || q.group().code != 92) {
          if (!c->mpolygon) c->fewerPaths = true;
          return false;
        }
        if (hatchPath(q, c)) return true;
        c->pathDamaged = true;
        return false;
      }))
        c->pathDamaged = true;
      return true;
    case 98:
      readItems(s, [c](Sequence& q) {
        double x = 0.0, y = 0.0;
        if (!q.real(&x) || !q.real(&y)) return false;
        c->seedPoints.insert(c->seedPoints.end(), {x, y});
        ++c->seedPointCount;
        return true;
      });
      return true;
    default: break;
  }
  return false;
}

// Appends the bytes of the current 310 group (hctDxfChunkBytes) to the collected chunks.
void appendChunk(const HctDxfReader& reader, HctDxfClassCollector* c) {
  HctDxfChunkText chunk;
  const std::span<const uint8_t> bytes = hctDxfChunkBytes(reader, &chunk);
  c->chunks.insert(c->chunks.end(), bytes.begin(), bytes.end());
}

bool imageGroup(Sequence& s, HctEntityData* data, HctDxfClassCollector* c) {
  HctImageData& im = data->image;
  const HctDxfGroup& g = s.group();
  switch (g.code) {
    case 10: im.insertion.x = g.real; break;
    case 20: im.insertion.y = g.real; break;
    case 30: im.insertion.z = g.real; break;
    case 11: im.uVector.x = g.real; break;
    case 21: im.uVector.y = g.real; break;
    case 31: im.uVector.z = g.real; break;
    case 12: im.vVector.x = g.real; break;
    case 22: im.vVector.y = g.real; break;
    case 32: im.vVector.z = g.real; break;
    case 13: im.sizeInPixels.x = g.real; break;
    case 23: im.sizeInPixels.y = g.real; break;
    case 70: im.displayProperties = hctDxfGroupInt16(g); break;
    case 71: im.clipBoundaryType = hctDxfGroupInt16(g); break;
    case 90: im.classVersion = hctDxfGroupInt32(g); break;
    case 280: im.clipping = hctDxfGroupInt16(g); break;
    case 281: im.brightness = hctDxfGroupInt16(g); break;
    case 282: im.contrast = hctDxfGroupInt16(g); break;
    case 283: im.fade = hctDxfGroupInt16(g); break;
    case 340: im.imageDef = g.handle; break;
    case 360: im.imageDefReactor = g.handle; break;
    case 310: appendChunk(s.state->reader, c); break;
    case 91: {  // the clip boundary: two corners of a rectangle, else a polygon
      c->clipVertices.clear();
      readItems(s, [c](Sequence& q) {
        double x = 0.0, y = 0.0;
        if (!q.real(&x) || !q.real(&y)) return false;
        c->clipVertices.insert(c->clipVertices.end(), {x, y});
        return true;
      });
      return true;
    }
    default: break;
  }
  return false;
}

bool ole2FrameGroup(const Sequence& s, HctEntityData* data, HctDxfClassCollector* c) {
  HctOle2FrameData& ole = data->ole2Frame;
  const HctDxfGroup& g = s.group();
  switch (g.code) {
    case 10: ole.firstCorner.x = g.real; break;
    case 20: ole.firstCorner.y = g.real; break;
    case 30: ole.firstCorner.z = g.real; break;
    case 11: ole.thirdCorner.x = g.real; break;
    case 21: ole.thirdCorner.y = g.real; break;
    case 31: ole.thirdCorner.z = g.real; break;
    case 70: ole.oleFlags = hctDxfGroupInt16(g); break;
    case 310: appendChunk(s.state->reader, c); break;
    default: break;
  }
  return false;
}

bool rtextGroup(HctDxfState* state, HctEntityData* data, HctDxfClassCollector* c) {
  HctRTextData& rt = data->rtext;
  const HctDxfGroup& g = state->reader.group;
  switch (g.code) {
    case 1: hctDxfCopyText(rt.contents, sizeof rt.contents, g.text, HctTextKind::drawn); break;
    case 7:  // the style name in upper case
      hctKeepName(state->drawing, state->textStyleName, kHctDxfNameCapacity, g.text);
      for (char* p = state->textStyleName; *p != '\0'; ++p) {
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
      }
      break;
    case 10: rt.insertion.x = g.real; break;
    case 20: rt.insertion.y = g.real; break;
    case 30: rt.insertion.z = g.real; break;
    case 40: rt.height = g.real; break;
    case 50: rt.rotation = g.real * kDegrees; break;
    case 70: rt.flags = hctDxfGroupInt16(g); break;
    case 310: appendChunk(state->reader, c); break;
    default: break;
  }
  return false;
}

bool arcTextGroup(HctDxfState* state, HctEntityData* data, HctDxfClassCollector* c) {
  HctArcAlignedTextData& at = data->arcAlignedText;
  const HctDxfGroup& g = state->reader.group;
  double* reals[] = {&at.radius, &at.xScale, &at.textSize, &at.charSpacing, &at.offsetFromArc, &at.rightOffset,
                     &at.leftOffset};
  if (g.code >= 40 && g.code <= 46) *reals[g.code - 40] = g.real;
  else if (g.code >= 70 && g.code <= 79) at.settings[g.code - 70] = hctDxfGroupInt16(g);
  else switch (g.code) {
    case 1: hctDxfCopyText(at.text, sizeof at.text, g.text, HctTextKind::drawn); break;
    case 2: hctDxfCopyText(at.fontName, sizeof at.fontName, g.text, HctTextKind::other); break;
    case 3: hctDxfCopyText(at.bigFontName, sizeof at.bigFontName, g.text, HctTextKind::other); break;
    case 7: hctKeepName(state->drawing, state->textStyleName, kHctDxfNameCapacity, g.text); break;
    case 10: at.center.x = g.real; break;
    case 20: at.center.y = g.real; break;
    case 30: at.center.z = g.real; break;
    case 50: at.startAngle = g.real * kDegrees; break;
    case 51: at.endAngle = g.real * kDegrees; break;
    case 90: at.colour = hctDxfGroupInt32(g); break;
    case 280: at.setting280 = hctDxfGroupInt16(g); break;
    case 310: appendChunk(state->reader, c); break;
    case 330: at.arc = g.handle; break;
    default: break;
  }
  return false;
}

// The first colour of a gradient: its colour index when that is a colour (1 to 255), else the
// palette entry nearest its true colour, else the hatch's own colour.
int16_t gradientColour(const HctDxfClassCollector& c, int16_t own) {
  if (c.gradientIndex >= 1 && c.gradientIndex <= 255) return c.gradientIndex;
  if (c.gradientRgb >= 0) return hctNearestPaletteIndex(static_cast<uint32_t>(c.gradientRgb));
  return own;
}

template <typename T>
bool writeBlob(HctBlob** blob, const std::vector<T>& values) {
  if (values.empty()) return true;
  *blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = *blob != nullptr ? hctStreamOpenWrite(*blob) : nullptr;
  if (stream == nullptr) return false;
  const bool ok = hctStreamWrite(stream, values.data(), values.size() * sizeof(T)) == 1;
  return hctStreamClose(stream) == 1 && ok;
}

}  // namespace

HctDxfEntityClass hctDxfEntityClassOf(const HctDrawing* drawing, uint16_t type) {
  if (drawing == nullptr || type < 500) return HctDxfEntityClass::none;
  if (type == hctClassHatch(drawing)) return HctDxfEntityClass::hatch;
  if (type == hctClassImage(drawing)) return HctDxfEntityClass::image;
  if (type == hctClassWipeout(drawing)) return HctDxfEntityClass::wipeout;
  if (type == hctClassOle2Frame(drawing)) return HctDxfEntityClass::ole2Frame;
  if (type == hctClassRText(drawing)) return HctDxfEntityClass::rtext;
  if (type == hctClassArcAlignedText(drawing)) return HctDxfEntityClass::arcAlignedText;
  return HctDxfEntityClass::none;
}

uint16_t hctDxfDecodedClassType(const HctDrawing* drawing, const char* name) {
  if (hctStrCmpNoCase(name, "HATCH") == 0) return hctClassHatch(drawing);
  if (hctStrCmpNoCase(name, "IMAGE") == 0) return hctClassImage(drawing);
  if (hctStrCmpNoCase(name, "WIPEOUT") == 0) return hctClassWipeout(drawing);
  if (hctStrCmpNoCase(name, "OLE2FRAME") == 0) return hctClassOle2Frame(drawing);
  if (hctStrCmpNoCase(name, "RTEXT") == 0) return hctClassRText(drawing);
  if (hctStrCmpNoCase(name, "ARCALIGNEDTEXT") == 0) return hctClassArcAlignedText(drawing);
  return 0;
}

void hctDxfClassDefaults(HctDxfEntityClass kind, HctEntityData* data) {
  switch (kind) {
    case HctDxfEntityClass::image:
    case HctDxfEntityClass::wipeout: data->image.clipBoundaryType = 1; break;
    case HctDxfEntityClass::ole2Frame:
      data->ole2Frame.oleFlags = 2;
      data->ole2Frame.trailingByte = 1;
      break;
    default: break;
  }
}

bool hctDxfClassGroup(HctDxfState* state, HctDxfEntityClass kind, HctEntityData* data, HctDxfClassCollector* c) {
  Sequence s{state};
  switch (kind) {
    case HctDxfEntityClass::hatch: return hatchGroup(s, data, c);
    case HctDxfEntityClass::image:
    case HctDxfEntityClass::wipeout: return imageGroup(s, data, c);
    case HctDxfEntityClass::ole2Frame: return ole2FrameGroup(s, data, c);
    case HctDxfEntityClass::rtext: return rtextGroup(state, data, c);
    case HctDxfEntityClass::arcAlignedText: return arcTextGroup(state, data, c);
    default: return false;
  }
}

void hctDxfShiftPaths(HctDxfClassCollector* c, HctPoint2d offset) {
  for (const size_t place : c->pointPlaces) {
    double point[2];
    std::memcpy(point, &c->paths[place], sizeof point);
    point[0] += offset.x;
    point[1] += offset.y;
    std::memcpy(&c->paths[place], point, sizeof point);
  }
}

bool hctDxfClassFinish(HctDxfEntityClass kind, HctEntityHeader* header, HctEntityData* data,
                       const HctDxfClassCollector& c) {
  switch (kind) {
    case HctDxfEntityClass::hatch: {
      if (c.gradient) header->colour = gradientColour(c, header->colour);
      HctHatchData& h = data->hatch;
      h.pathCount = c.pathCount;
      h.definitionLineCount = c.definitionLineCount;
      h.seedPointCount = c.seedPointCount;
      return writeBlob(&h.paths, c.paths) && writeBlob(&h.definitionLines, c.definitionLines) &&
             writeBlob(&h.boundaryObjects, c.boundaryObjects) && writeBlob(&h.seedPoints, c.seedPoints);
    }
    case HctDxfEntityClass::image:
    case HctDxfEntityClass::wipeout: {
      HctImageData& im = data->image;
      const size_t points = c.clipVertices.size() / 2;
      if (im.clipBoundaryType == 1) {  // a rectangle: its two corners
        if (points >= 1) im.clipCorner1 = {c.clipVertices[0], c.clipVertices[1]};
        if (points >= 2) im.clipCorner2 = {c.clipVertices[2], c.clipVertices[3]};
        im.clipVertexCount = points >= 2 ? 2 : static_cast<int32_t>(points);
      } else {
        im.clipVertexCount = points > INT32_MAX ? INT32_MAX : static_cast<int32_t>(points);
        if (!writeBlob(&im.clipVertices, c.clipVertices)) return false;
      }
      return writeBlob(&im.graphics, c.chunks);
    }
    case HctDxfEntityClass::rtext: return writeBlob(&data->rtext.graphics, c.chunks);
    case HctDxfEntityClass::arcAlignedText: return writeBlob(&data->arcAlignedText.graphics, c.chunks);
    case HctDxfEntityClass::ole2Frame:
      data->ole2Frame.dataLength = static_cast<int32_t>(c.chunks.size() > INT32_MAX ? INT32_MAX : c.chunks.size());
      return writeBlob(&data->ole2Frame.data, c.chunks);
    default: return true;
  }
}
