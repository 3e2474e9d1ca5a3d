// The boundary loops of a HATCH read from its path blob into chains of straight edges.
#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "toolkit/core/blob.h"
#include "toolkit/core/blob_cursor.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/detail/spline_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFourPi = 4 * std::numbers::pi;

// Smallest bytes of one edge (a spline's head) and of one vertex.
constexpr size_t kSmallestEdge = 1 + 4 + 2 + 2 + 4 + 4;
constexpr size_t kVertex = 2 * sizeof(double);

// Reads one loop from the cursor; a failure sets the loops' warning.
class LoopReader {
 public:
  LoopReader(HctDrawing* drawing, HctBlobCursor* in, int32_t setting, HctHatchLoops* out)
      : drawing_(drawing), view_(hctViewOf(drawing)), in_(*in), setting_(setting), out_(*out) {}

  bool loop(HctHatchLoop* loop) {
    in_.read(&loop->flags);
    const bool read = (loop->flags & kHctHatchPathPolyline) ? polyline(loop) : edges(loop);
    int32_t objects = 0;
    return read && value(&objects);
  }

 private:
  bool fail(const char* why) {
    if (out_.ok) out_.warning = why;
    out_.ok = false;
    return false;
  }

  template <typename T>
  bool value(T* v) {
    if (in_.read(v)) return true;
    return fail("its boundary data ends early");
  }

  bool point(HctPoint2d* p) {
    if (!value(&p->x) || !value(&p->y)) return false;
    if (std::isfinite(p->x) && std::isfinite(p->y)) return true;
    return fail("its boundary has a coordinate that is not a number");
  }

  bool real(double* v) {
    if (!value(v)) return false;
    return std::isfinite(*v) || fail("its boundary has a value that is not a number");
  }

  bool count(int32_t* n, size_t itemBytes) {
    if (!value(n)) return false;
    return in_.fits(*n, itemBytes) || fail("its boundary counts more than its data holds");
  }

  bool polyline(HctHatchLoop* loop) {
    int16_t hasBulges = 0, closed = 0;
    int32_t n = 0;
    if (!value(&hasBulges) || !value(&closed) || !count(&n, hasBulges ? kVertex + 8 : kVertex)) return false;
    HctPoint2d first{}, previous{};
    double bulge = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      HctPoint2d p{};
      double b = 0.0;
      if (!point(&p) || (hasBulges && !real(&b))) return false;
      if (i == 0) first = p;
      else bulgeEdge(previous, p, bulge, &loop->edges);
      previous = p;
      bulge = b;
    }
    if (closed && n > 0) bulgeEdge(previous, first, bulge, &loop->edges);
    return true;
  }

  // The edge from a to b with the bulge of a: straight, or the arc's chords.
  void bulgeEdge(HctPoint2d a, HctPoint2d b, double bulge, std::vector<HctHatchEdge>* edges) {
    const double angle = 4 * std::atan(bulge);
    double cx = 0, cy = 0, r = 0;
    if (bulge == 0.0 || !hctBulgeArcCenter({a.x, a.y, 0}, {b.x, b.y, 0}, angle, &cx, &cy, &r) || r <= 0.0) {
      edges->push_back({a.x, a.y, b.x, b.y});
      return;
    }
    hctArcEdgeChords(view_, {cx, cy}, r, std::atan2(a.y - cy, a.x - cx), angle, setting_, edges);
    edges->back().x1 = b.x;  // the chain ends exactly on the next vertex
    edges->back().y1 = b.y;
  }

  bool edges(HctHatchLoop* loop) {
    int32_t n = 0;
    if (!count(&n, kSmallestEdge)) return false;
    for (int32_t i = 0; i < n; ++i) {
      uint8_t type = 0;
      if (!value(&type) || !edge(type, &loop->edges)) return false;
    }
    return true;
  }

  bool edge(uint8_t type, std::vector<HctHatchEdge>* edges) {
    switch (type) {
      case kHctHatchEdgeLine: {
        HctPoint2d a{}, b{};
        if (!point(&a) || !point(&b)) return false;
        edges->push_back({a.x, a.y, b.x, b.y});
        return true;
      }
      case kHctHatchEdgeArc: return arc(edges);
      case kHctHatchEdgeEllipse: return ellipse(edges);
      case kHctHatchEdgeSpline: return spline(edges);
      default: return fail("its boundary has an edge of unknown type");
    }
  }

  bool arc(std::vector<HctHatchEdge>* edges) {
    HctPoint2d c{};
    double r = 0, start = 0, end = 0;
    int16_t ccw = 0;
    if (!point(&c) || !real(&r) || !real(&start) || !real(&end) || !value(&ccw)) return false;
    if (end < start) end += kTwoPi * std::ceil((start - end) / kTwoPi);
    if (!ccw) {
      start = kFourPi - start;
      end = kFourPi - end;
    }
    hctArcEdgeChords(view_, c, std::fabs(r), start, end - start, setting_, edges);
    return true;
  }

  bool ellipse(std::vector<HctHatchEdge>* edges) {
    HctPoint2d c{}, major{};
    double ratio = 0, start = 0, end = 0;
    int16_t ccw = 0;
    if (!point(&c) || !point(&major) || !real(&ratio) || !real(&start) || !real(&end) || !value(&ccw)) return false;
    // Counter-clockwise from start to end, or clockwise in the mirrored parameters; the
    // readers' parameters may have the end below the start (a parameter past a full turn).
    if (end < start) end += kTwoPi * std::ceil((start - end) / kTwoPi);
    if (!ccw) {
      start = kFourPi - start;
      end = kFourPi - end;
    }
    const double radius = std::hypot(major.x, major.y);
    const int32_t n = hctArcSegmentCount(view_, end - start, radius, setting_);
    const HctPoint2d minor{-major.y * ratio, major.x * ratio};
    auto at = [&](double t) {
      return HctPoint2d{c.x + major.x * std::cos(t) + minor.x * std::sin(t),
                        c.y + major.y * std::cos(t) + minor.y * std::sin(t)};
    };
    HctPoint2d p = at(start);
    for (int32_t i = 1; i <= n; ++i) {
      const HctPoint2d q = at(start + (end - start) * i / n);
      edges->push_back({p.x, p.y, q.x, q.y});
      p = q;
    }
    return true;
  }

  // A spline edge: its control data, then its fit data. One without control points is the
  // cubic through its fit points; when it gives no curve the hatch is refused.
  bool spline(std::vector<HctHatchEdge>* edges) {
    int32_t degree = 0, knots = 0, controls = 0;
    int16_t rational = 0, periodic = 0;
    if (!value(&degree) || !value(&rational) || !value(&periodic) || !count(&knots, sizeof(double))) return false;
    const size_t controlBytes = rational ? 3 * sizeof(double) : 2 * sizeof(double);
    if (!value(&controls)) return false;
    const uint64_t bytes = uint64_t(knots) * sizeof(double) + uint64_t(std::max(controls, 0)) * controlBytes;
    if (controls < 0 || !in_.fits(1, bytes) || knots > UINT16_MAX || controls > UINT16_MAX) {
      return fail("its boundary counts more than its data holds");
    }
    HctBlob* data = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = data ? hctStreamOpenWrite(data) : nullptr;
    if (!out) {
      hctBlobFree(data);
      throw std::bad_alloc();
    }
    HctSplineData s{};
    s.degree = static_cast<int16_t>(std::clamp(degree, 0, 64));
    s.flags = static_cast<uint8_t>((rational ? kHctSplineRational : 0) | (periodic ? kHctSplinePeriodic : 0));
    s.controlCount = static_cast<uint16_t>(controls);
    s.data = data;
    bool ok = controlData(out, knots, &s) && fitData(out, &s);
    hctStreamClose(out);
    if (ok) ok = splineChords(s, edges);
    hctBlobFree(data);
    return ok;
  }

  // The knots and control points (with their weights) of the spline, into out as the SPLINE
  // record's data holds them. Without control points the knots are passed over: such an edge
  // is the cubic through its fit points, whose knots the fit makes.
  bool controlData(HctStream* out, int32_t knots, HctSplineData* s) {
    const bool rational = (s->flags & kHctSplineRational) != 0;
    s->knotCount = static_cast<uint16_t>(s->controlCount != 0 ? knots : 0);
    bool ok = true;
    for (int32_t i = 0; ok && i < knots; ++i) {
      double k = 0;
      ok = real(&k) && (s->knotCount == 0 || hctStreamPutReal(out, k));
    }
    for (int32_t i = 0; ok && i < s->controlCount; ++i) {
      HctPoint2d p{};
      double w = 1.0;
      ok = point(&p) && (!rational || real(&w)) && hctStreamPutPoint3d(out, p.x, p.y, 0.0) &&
           (!rational || hctStreamPutReal(out, w));
    }
    return ok;
  }

  // The fit points after the control data, into out as the SPLINE record's data holds them,
  // and the end tangents where the record keeps them (the cubic through fit points sets its
  // own ends). An edge with control points is drawn by them: its fit points and tangents are
  // passed over, however many.
  bool fitData(HctStream* out, HctSplineData* s) {
    int32_t n = 0;
    if (!count(&n, kVertex)) return false;
    if (n == 0) return true;
    if (s->controlCount != 0) return skipped(uint64_t(n) * kVertex + 2 * kVertex);
    if (n > UINT16_MAX) return fail("its boundary counts more than its data holds");
    s->fitCount = static_cast<uint16_t>(n);
    for (int32_t i = 0; i < n; ++i) {
      HctPoint2d p{};
      if (!point(&p) || !hctStreamPutPoint3d(out, p.x, p.y, 0.0)) return false;
    }
    HctPoint2d start{}, end{};
    if (!point(&start) || !point(&end)) return false;
    s->startTangent = {start.x, start.y, 0.0};
    s->endTangent = {end.x, end.y, 0.0};
    return true;
  }

  // Passes over bytes of the loop's data that are not drawn.
  bool skipped(uint64_t bytes) {
    return in_.skip(static_cast<size_t>(bytes)) || fail("its boundary data ends early");
  }

  bool splineChords(const HctSplineData& s, std::vector<HctHatchEdge>* edges) {
    HctBlob* chords = hctBlobNew(kHctDefaultChunkSize);
    if (!chords) throw std::bad_alloc();
    int32_t chordCount = 0;
    const HctSplineOutput output{chords, &chordCount, nullptr};
    const int32_t error = hctGetLastError();
    const int32_t drawn = hctDrawSpline(drawing_, &s, nullptr, nullptr, nullptr, 0, nullptr, nullptr, setting_, &output);
    HctBlobCursor in(chords);
    for (int32_t i = 0; i < chordCount; ++i) {
      HctHatchEdge e{};
      if (!in.read(&e)) break;
      edges->push_back(e);
    }
    hctBlobFree(chords);
    if (s.controlCount == 0 && (!drawn || chordCount == 0)) {
      hctSetLastError(error);  // a fit that fails refuses the hatch alone
      return fail("its boundary has a spline edge that gives no curve");
    }
    if (!drawn) throw std::bad_alloc();
    return true;
  }

  HctDrawing* drawing_;
  HctViewState* view_;
  HctBlobCursor& in_;
  int32_t setting_;
  HctHatchLoops& out_;
};

}  // namespace

void hctArcEdgeChords(HctViewState* view, HctPoint2d centre, double radius, double start, double sweep,
                      int32_t setting, std::vector<HctHatchEdge>* edges) {
  // More than a turn (a file's angles far apart) is the turn once, from its start brought within
  // a turn, so that each chord's step still moves the angle.
  if (std::fabs(sweep) > kTwoPi) {
    sweep = std::copysign(kTwoPi, sweep);
    start = std::fmod(start, kTwoPi);
  }
  const int32_t n = hctArcSegmentCount(view, sweep, radius, setting);
  auto at = [&](double a) { return HctPoint2d{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}; };
  HctPoint2d p = at(start);
  for (int32_t i = 1; i <= n; ++i) {
    const HctPoint2d q = at(start + sweep * i / n);
    edges->push_back({p.x, p.y, q.x, q.y});
    p = q;
  }
}

HctHatchLoops hctReadHatchLoops(HctDrawing* drawing, const HctHatchData& hatch, int32_t setting) {
  HctHatchLoops out;
  HctBlobCursor in(hatch.paths);
  // Every loop holds at least its flags and its trailing count.
  if (!in.fits(hatch.pathCount, 2 * sizeof(int32_t))) {
    out.ok = false;
    out.warning = "its boundary counts more loops than its data holds";
    return out;
  }
  LoopReader reader(drawing, &in, setting, &out);
  for (int32_t i = 0; i < hatch.pathCount; ++i) {
    HctHatchLoop loop;
    if (!reader.loop(&loop)) {
      out.loops.clear();
      return out;
    }
    out.lastFlags = loop.flags;
    const bool passedOver = hatch.solidFill != 0 && (loop.flags & kHctHatchLoopTextBox);
    if (!passedOver && !loop.edges.empty()) out.loops.push_back(std::move(loop));
  }
  return out;
}

namespace {

void widenByEdges(HctMeasuredBox* box, const HctHatchLoop& loop) {
  for (const HctHatchEdge& e : loop.edges) {
    box->x0 = std::min({box->x0, e.x0, e.x1});
    box->y0 = std::min({box->y0, e.y0, e.y1});
    box->x1 = std::max({box->x1, e.x0, e.x1});
    box->y1 = std::max({box->y1, e.y0, e.y1});
  }
}

}  // namespace

HctMeasuredBox hctHatchLoopBox(const HctHatchLoop& loop) {
  HctMeasuredBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  widenByEdges(&box, loop);
  return box;
}

HctMeasuredBox hctHatchLoopsBox(const std::vector<HctHatchLoop>& loops) {
  HctMeasuredBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const HctHatchLoop& loop : loops) widenByEdges(&box, loop);
  return box;
}
