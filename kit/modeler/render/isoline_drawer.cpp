#include "kit/modeler/render/isoline_drawer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <unordered_set>

#include "kit/ge/brep_traversers.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/polygon_triangulation.h"
#include "kit/modeler/render/render_guards.h"

namespace {

// The value moved by whole periods to lie nearest to near (unchanged without a period).
double nearestTurn(double value, double near, double period) {
  return period > 0 ? value + std::round((near - value) / period) * period : value;
}

// The value moved by whole periods into [low, low + period).
double intoPeriod(double value, double low, double period) {
  return period > 0 ? value - std::floor((value - low) / period) * period : value;
}

// A curve's points as parameter pairs, each continued from the one before across the seams:
// those the edge's parameter curve gave (through), else the surface's inversion. A point whose
// parameters do not lead back to it (the surface could not be inverted there) is left out;
// false when that leaves out most of the curve.
bool appendParams(const QvGePoint3dArray& points, const std::vector<QvGePoint2d>& through,
                  const QvBrepSurfaceWrapper& wrapper, double deviation, QvBrepParamLoop& loop) {
  const QvGeSurface& surface = wrapper.surface();
  const bool given = through.size() == std::size_t(points.length());
  std::size_t missed = 0;
  for (int i = 0; i < points.length(); ++i) {
    const QvGePoint3d& point = points[i];
    QvGePoint2d p = given ? through[std::size_t(i)] : surface.parameterOf(point);
    const double scale = std::max({1.0, std::abs(point.x), std::abs(point.y), std::abs(point.z)});
    if (!given && !(surface.evaluatePoint(p).distance(point) <= std::max(1e-6 * scale, 10 * deviation))) {
      ++missed;
      continue;
    }
    if (loop.empty()) {
      p.x = intoPeriod(p.x, wrapper.rangeU().lowerBound(), wrapper.periodU());
      p.y = intoPeriod(p.y, wrapper.rangeV().lowerBound(), wrapper.periodV());
    } else {
      p.x = nearestTurn(p.x, loop.back().x, wrapper.periodU());
      p.y = nearestTurn(p.y, loop.back().y, wrapper.periodV());
    }
    if (!loop.empty() && std::abs(p.x - loop.back().x) <= 1e-12 && std::abs(p.y - loop.back().y) <= 1e-12) continue;
    loop.push_back(p);
  }
  return 2 * missed <= std::size_t(points.length());
}

constexpr double kTwoPi = 6.283185307179586;

// The period of the edge's curve when it closes on itself (an ellipse counts whole), else 0.
double curvePeriod(const QvBrEdge& edge) {
  if (edge.curveKind() == kEllipArc3d) return kTwoPi;
  const std::unique_ptr<QvGeCurve3d> curve = edge.curveOfEdge();
  if (curve == nullptr || !curve->isClosed()) return 0;
  QvGeInterval range;
  curve->getInterval(range);
  return range.isBounded() ? range.length() : 0;
}

// The value moved by whole periods into [low, high] where it can be; unchanged without a period.
double intoRange(double value, double low, double high, double period) {
  if (!(period > 1e-10) || !std::isfinite(value)) return value;
  if (value < low) value += std::ceil((low - value) / period) * period;
  if (value > high) value -= std::ceil((value - high) / period) * period;
  return value;
}

}  // namespace

bool qvBrepParamCurvePoints(const QvGeNurbCurve2d& given, double period, const QvGePoint3dArray& points,
                            const QvGeDoubleArray& params, const QvGeSurface& surface, double tolerance,
                            std::vector<QvGePoint2d>& out) {
  out.clear();
  const int n = points.length();
  if (n == 0 || params.length() != n) return false;
  QvGeInterval range;
  given.getInterval(range);
  if (!range.isBounded()) return false;
  const double slack = 1e-8 * std::max(1.0, range.length());
  const double low = range.lowerBound() - slack, high = range.upperBound() + slack;
  // The parameter curve read along the edge's parameter, along it negated, or turned round
  // within its own range (each way some files keep a curve that runs against its edge).
  for (int way = 0; way < 3; ++way) {
    const auto image = [&](int i, QvGePoint2d& uv) {
      const double q = params[i];
      const double t = intoRange(way == 0 ? q : way == 1 ? -q : range.lowerBound() + range.upperBound() - q, low, high, period);
      if (!(t >= low && t <= high)) return false;
      uv = given.evaluatePoint(std::clamp(t, range.lowerBound(), range.upperBound()));
      return surface.evaluatePoint(uv).distance(points[i]) <= tolerance;
    };
    QvGePoint2d uv;
    if (!image(0, uv) || !image(n / 2, uv) || !image(n - 1, uv)) continue;
    bool all = true;
    for (int i = 0; i < n && all; ++i) {
      all = image(i, uv);
      out.push_back(uv);
    }
    if (all) return true;
    out.clear();
  }
  return false;
}

namespace {

// The parameter pairs of the coedge's points (in the edge curve's order) through its parameter
// curve on the face, when it has one lying on them; empty otherwise.
std::vector<QvGePoint2d> throughParamCurve(const QvBrLoopEdgeTraverser& walk, const QvBrEdge& edge,
                                           const QvGePoint3dArray& points, const QvGeDoubleArray& params,
                                           const QvBrepSurfaceWrapper& wrapper, double deviation) {
  std::vector<QvGePoint2d> out;
  QvGeNurbCurve2d curve;
  if (points.isEmpty() || walk.currentPcurve(curve) != kQvBrOk) return out;
  // A parameter curve is a fit of the edge on the surface: it lies on it to a small part of
  // the edge's size.
  QvGePoint3d low = points[0], high = points[0];
  double scale = 1;
  for (const QvGePoint3d& p : points) {
    low = QvGePoint3d(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = QvGePoint3d(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    scale = std::max({scale, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
  }
  const double tolerance = std::max({1e-3 * low.distance(high), 1e-6 * scale, 10 * deviation});
  qvBrepParamCurvePoints(curve, curvePeriod(edge), points, params, wrapper.surface(), tolerance, out);
  return out;
}

// At a pole the second parameter means nothing: a pole point takes it from the point before,
// and a run along the pole's line joins it to the point after.
QvBrepParamLoop withPoleRuns(const QvBrepParamLoop& loop, const QvBrepSurfaceWrapper& wrapper) {
  const std::size_t n = loop.size();
  std::size_t anchor = n;
  for (std::size_t i = 0; i < n && anchor == n; ++i)
    if (!wrapper.isPole(loop[i])) anchor = i;
  if (anchor == n) return loop;  // all on the pole
  QvBrepParamLoop out;
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t i = (anchor + step) % n;
    if (!wrapper.isPole(loop[i])) {
      out.push_back(loop[i]);
      continue;
    }
    std::size_t next = (i + 1) % n;
    while (wrapper.isPole(loop[next])) next = (next + 1) % n;
    out.emplace_back(loop[i].x, out.back().y);
    out.emplace_back(loop[i].x, nearestTurn(loop[next].y, out.back().y, wrapper.periodV()));
  }
  return out;
}

// The current coedge's points running the way the loop runs, with their parameter pairs when
// its parameter curve gives them; false for an edge without points.
bool coedgePoints(const QvBrLoopEdgeTraverser& walk, const QvBrEdge& edge, const QvBrepSurfaceWrapper& wrapper,
                  double deviation, QvBrepEdgeSamples& samples, QvGePoint3dArray& points,
                  std::vector<QvGePoint2d>& through) {
  points = samples.of(edge, deviation);
  if (points.isEmpty()) return false;
  through = throughParamCurve(walk, edge, points, samples.paramsOf(edge), wrapper, deviation);
  // The loop runs along the edge's curve when edge and coedge agree in sense.
  if (edge.isForward() != walk.isCurrentCoedgeForward()) {
    points.reverse();
    std::reverse(through.begin(), through.end());
  }
  return true;
}

// Whether two points of a loop meet: within a millionth of their distance from the origin,
// or of 1 for points near it.
bool meet(const QvGePoint3d& a, const QvGePoint3d& b) {
  const double scale = std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(a.z)});
  return a.distance(b) <= 1e-6 * scale;
}

// One loop's points: false when its walk meets a coedge again before coming round, or when
// one edge does not begin where the one before it ended (the loop does not close).
bool collectLoop(const QvBrLoop& loop, const QvBrepSurfaceWrapper& wrapper, double deviation, QvBrepEdgeSamples& samples,
                 QvBrepParamLoop& out) {
  QvBrLoopEdgeTraverser walk;
  const std::int32_t attached = walk.attachToLoop(loop);
  if (attached == kQvBrEdgeWithoutCurve || attached == kQvBrNothingToWalk) return true;  // a vertex loop
  std::unordered_set<const void*> met;
  QvGePoint3d first, last;
  bool any = false;
  for (; !walk.isFinished(); walk.advance()) {
    if (!met.insert(walk.currentCoedge()).second) return false;
    const QvBrEdge edge = walk.currentEdge();
    if (edge.implementation() == nullptr) continue;
    QvGePoint3dArray points;
    std::vector<QvGePoint2d> through;
    if (!coedgePoints(walk, edge, wrapper, deviation, samples, points, through)) continue;
    if (any && !meet(last, points[0])) return false;
    if (!any) first = points[0];
    any = true;
    last = points[points.length() - 1];
    if (!appendParams(points, through, wrapper, deviation, out)) return false;
  }
  if (any && !meet(last, first)) return false;
  if (out.size() > 1 && std::abs(out.back().x - out.front().x) <= 1e-12 && std::abs(out.back().y - out.front().y) <= 1e-12)
    out.pop_back();
  out = withPoleRuns(out, wrapper);
  return true;
}

constexpr int kMostTurns = 4;

struct Crossing {
  double at;
  bool insideAfter;
};

// Where the line (alongV: u = position, running in v; else v = position, running in u) crosses
// the loops, with the face's state just past each crossing.
std::vector<Crossing> crossingsOf(const std::vector<QvBrepParamLoop>& loops, const QvBrepSurfaceWrapper& wrapper,
                                  bool alongV, double position, int side) {
  const double fixedPeriod = alongV ? wrapper.periodU() : wrapper.periodV();
  const double runPeriod = alongV ? wrapper.periodV() : wrapper.periodU();
  const double runLow = alongV ? wrapper.rangeV().lowerBound() : wrapper.rangeU().lowerBound();
  // The line is moved off by a hair, so that a loop point lying on it (a circle starting at
  // angle 0 on the line at 0) is on one side for both segments that meet there.
  const double hair = 1e-9 * std::max(1.0, fixedPeriod > 0 ? fixedPeriod : std::abs(position));
  const double moved = position + hair;
  std::vector<Crossing> out;
  for (const QvBrepParamLoop& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const QvGePoint2d& p = loop[i];
      QvGePoint2d q = loop[(i + 1) % loop.size()];
      // A loop that goes once round a closed direction ends a period away from its start.
      q = QvGePoint2d(nearestTurn(q.x, p.x, wrapper.periodU()), nearestTurn(q.y, p.y, wrapper.periodV()));
      const double pa = alongV ? p.x : p.y, qa = alongV ? q.x : q.y;
      const double pr = alongV ? p.y : p.x, qr = alongV ? q.y : q.x;
      const double lowest = std::min(pa, qa);
      const double line = fixedPeriod > 0 ? moved + std::ceil((lowest - moved) / fixedPeriod) * fixedPeriod : moved;
      // A segment of a sound loop spans less than a period; a few turns bound a damaged one.
      int turns = 0;
      for (double c = line; c <= std::max(pa, qa) && turns < kMostTurns; c += fixedPeriod > 0 ? fixedPeriod : 1e300, ++turns) {
        if ((pa <= c) == (qa <= c)) continue;
        const double t = (c - pa) / (qa - pa);
        const double run = intoPeriod(pr + t * (qr - pr), runLow, runPeriod);
        // The face lies left of its loops (side +1): past the crossing, moving along +v that is
        // where the loop runs towards +u; moving along +u, where it runs towards -v.
        const double toward = alongV ? qa - pa : -(qa - pa);
        out.push_back({run, side * toward > 0});
        if (fixedPeriod <= 0) break;
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) { return a.at < b.at; });
  return out;
}

// The range a line of the direction runs over: a whole turn, the surface's range, or the loops'.
std::pair<double, double> runRange(const QvBrepSurfaceWrapper& wrapper, bool alongV, const QvBrepParamBox& box) {
  const QvGeInterval& range = alongV ? wrapper.rangeV() : wrapper.rangeU();
  if (range.isBounded()) return {range.lowerBound(), range.upperBound()};
  return alongV ? std::pair{box.low.y, box.high.y} : std::pair{box.low.x, box.high.x};
}

QvBrepParamBox boxOf(const std::vector<QvBrepParamLoop>& loops) {
  QvBrepParamBox box;
  for (const QvBrepParamLoop& loop : loops)
    for (const QvGePoint2d& p : loop) box.add(p);
  return box;
}

// Whether the point (alongV: u = position, v = at) lies in the face, read off the crossings of
// the line through it in the other direction.
bool pointInFace(const std::vector<QvBrepParamLoop>& loops, const QvBrepSurfaceWrapper& wrapper, bool alongV,
                 double position, double at, int side) {
  const std::vector<Crossing> across = crossingsOf(loops, wrapper, !alongV, at, side);
  if (across.empty()) return loops.empty();
  const bool periodic = (alongV ? wrapper.periodU() : wrapper.periodV()) > 0;
  const Crossing* before = nullptr;
  for (const Crossing& c : across)
    if (c.at <= position) before = &c;
  if (before != nullptr) return before->insideAfter;
  return periodic ? across.back().insideAfter : !across.front().insideAfter;
}

}  // namespace

bool qvBrepFaceParamLoops(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, double deviation,
                          std::vector<QvBrepParamLoop>& loops, QvBrepEdgeSamples* shared) {
  loops.clear();
  QvBrepEdgeSamples own;
  QvBrepEdgeSamples& samples = shared != nullptr ? *shared : own;
  bool collected = true;
  QvBrFaceLoopTraverser walk;
  if (walk.attachToFace(face) != kQvBrOk) return true;
  qvBrepWalk(walk, [](const QvBrFaceLoopTraverser& w) { return w.currentLoop().implementation(); },
             [&](const QvBrFaceLoopTraverser& w) {
               QvBrepParamLoop loop;
               collected = collectLoop(w.currentLoop(), wrapper, deviation, samples, loop);
               if (collected && loop.size() > 2) loops.push_back(std::move(loop));
               return collected;
             });
  // A walk that stopped short of its end met a loop again.
  return collected && walk.isFinished();
}

bool qvBrepCoedgeParams(const QvBrLoopEdgeTraverser& walk, const QvBrepSurfaceWrapper& wrapper, double deviation,
                        QvBrepEdgeSamples& samples, QvBrepParamLoop& out) {
  out.clear();
  const QvBrEdge edge = walk.currentEdge();
  if (edge.implementation() == nullptr) return true;
  QvGePoint3dArray points;
  std::vector<QvGePoint2d> through;
  if (!coedgePoints(walk, edge, wrapper, deviation, samples, points, through)) return true;
  return appendParams(points, through, wrapper, deviation, out);
}

int qvBrepFaceSide(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, const std::vector<QvBrepParamLoop>& loops) {
  // On a surface that closes in neither direction the loops say it themselves: the outer loop
  // runs round the face on its left, the holes the other way, so the face's area counts up.
  if (wrapper.periodU() <= 0 && wrapper.periodV() <= 0) {
    double area = 0;
    for (const QvBrepParamLoop& loop : loops) area += qvBrepLoopArea(loop);
    if (std::abs(area) > 1e-12) return area > 0 ? 1 : -1;
  }
  QvGePoint2d middle;
  double longest = -1;
  for (const QvBrepParamLoop& loop : loops)
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const QvGePoint2d& p = loop[i];
      const QvGePoint2d& q = loop[(i + 1) % loop.size()];
      const double length = std::hypot(q.x - p.x, q.y - p.y);
      if (length > longest) longest = length, middle = QvGePoint2d((p.x + q.x) / 2, (p.y + q.y) / 2);
    }
  const QvGeSurface& surface = wrapper.surface();
  const double hu = 1e-6 * std::max(1.0, std::abs(middle.x)), hv = 1e-6 * std::max(1.0, std::abs(middle.y));
  const QvGeVector3d su = surface.evaluatePoint(QvGePoint2d(middle.x + hu, middle.y)) -
                          surface.evaluatePoint(QvGePoint2d(middle.x - hu, middle.y));
  const QvGeVector3d sv = surface.evaluatePoint(QvGePoint2d(middle.x, middle.y + hv)) -
                          surface.evaluatePoint(QvGePoint2d(middle.x, middle.y - hv));
  QvArray<QvGeVector3d> derivatives;
  QvGeVector3d normal;
  surface.evaluateWithNormal(middle, 0, derivatives, normal);
  const auto* side = dynamic_cast<const QvIBrFace*>(face.implementation());
  const bool forward = side == nullptr || side->isForward();
  const bool alongNormal = normal.dot(su.cross(sv)) >= 0;
  return alongNormal == forward ? 1 : -1;
}

std::vector<std::pair<double, double>> qvBrepLinePieces(const std::vector<QvBrepParamLoop>& loops,
                                                        const QvBrepSurfaceWrapper& wrapper, bool alongV,
                                                        double position, int side) {
  const auto [low, high] = runRange(wrapper, alongV, boxOf(loops));
  const bool periodic = (alongV ? wrapper.periodV() : wrapper.periodU()) > 0;
  const std::vector<Crossing> crossings = crossingsOf(loops, wrapper, alongV, position, side);
  std::vector<std::pair<double, double>> pieces;
  bool inside = crossings.empty() ? pointInFace(loops, wrapper, alongV, position, (low + high) / 2, side)
                : periodic         ? crossings.back().insideAfter
                                   : !crossings.front().insideAfter;
  double from = low;
  const double shortest = 1e-9 * std::max(1.0, high - low);
  for (const Crossing& c : crossings) {
    if (inside && c.at - from > shortest) pieces.emplace_back(from, c.at);
    inside = c.insideAfter;
    from = c.at;
  }
  if (inside && high - from > shortest) pieces.emplace_back(from, high);
  return pieces;
}

namespace {

// The positions start + k step that lie in [low, high] (a whole turn: [low, low + period)),
// at most a capped count of them; lines on the ends of an open range are left out.
std::vector<double> linePositions(double start, double step, double low, double high, double period) {
  std::vector<double> out;
  if (!(step > 0) || !(high > low)) return out;
  const double edge = 1e-9 * std::max(1.0, high - low);
  double k = std::ceil((low - start) / step);
  for (std::size_t n = 0; n <= std::size_t(kQvBrepMostIsolines) + 1; ++n, ++k) {
    const double at = start + k * step;
    if (period > 0 ? at >= low + period - edge : at > high - edge) break;
    if (period > 0 || at >= low + edge) out.push_back(at);
  }
  return out;
}

class FaceIsolines {
 public:
  FaceIsolines(QvGiCommonDraw& context, const QvBrepIsolineCounts& counts, std::int64_t budget,
               QvBrepDrawReport& report)
      : context_(context), counts_(counts), budget_(budget), report_(report) {}

  // False once the body's budget is spent.
  bool draw(const QvBrFace& face, int index) {
    bool damaged = false;
    const std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(qvBrepSurfaceOfFace(face, damaged));
    if (wrapper == nullptr) {
      report_.skippedFaces += damaged;
      return true;
    }
    const bool noU = wrapper->lineCountU(counts_) == 0, noV = wrapper->lineCountV(counts_) == 0;
    if ((noU && noV) || (!counts_.countsGiven && counts_.uCount == 0)) return true;
    std::vector<QvBrepParamLoop> loops;
    if (!qvBrepFaceParamLoops(face, *wrapper, deviationFor(*wrapper), loops, &samples_)) {
      ++report_.skippedFaces;
      return true;
    }
    const QvBrepAutoColor color(face, context_.subEntityTraits());
    context_.subEntityTraits().setSelectionMarker(qvBrepFaceMarker(index));
    const int side = loops.empty() ? 1 : qvBrepFaceSide(face, *wrapper, loops);
    QvBrepParamBox box = loops.empty() ? envelopeBox(*wrapper) : boxOf(loops);
    if (!loops.empty()) wrapper->addPoles(box);
    const QvBrepGridSpec grid = wrapper->isolineGrid(box, counts_);
    wrapper->setLineDeviation(deviationFor(*wrapper));
    return (noU || drawFamily(*wrapper, loops, true, grid.startU, grid.stepU, box, side)) &&
           (noV || drawFamily(*wrapper, loops, false, grid.startV, grid.stepV, box, side));
  }

 private:
  static QvBrepParamBox envelopeBox(const QvBrepSurfaceWrapper& wrapper) {
    QvBrepParamBox box;
    if (wrapper.rangeU().isBounded() && wrapper.rangeV().isBounded()) {
      box.add(QvGePoint2d(wrapper.rangeU().lowerBound(), wrapper.rangeV().lowerBound()));
      box.add(QvGePoint2d(wrapper.rangeU().upperBound(), wrapper.rangeV().upperBound()));
    }
    return box;
  }

  // The context's deviation for curves near the surface's middle.
  double deviationFor(const QvBrepSurfaceWrapper& wrapper) const {
    const QvGeInterval& u = wrapper.rangeU();
    const QvGeInterval& v = wrapper.rangeV();
    const QvGePoint2d middle(u.isBounded() ? (u.lowerBound() + u.upperBound()) / 2 : 0,
                             v.isBounded() ? (v.lowerBound() + v.upperBound()) / 2 : 0);
    const double deviation = context_.deviation(kDeviationKind, wrapper.surface().evaluatePoint(middle));
    return std::isfinite(deviation) && deviation > 0 ? deviation : 0.0;
  }

  // The lines of constant u (alongV) or of constant v, each drawn piece by piece.
  bool drawFamily(const QvBrepSurfaceWrapper& wrapper, const std::vector<QvBrepParamLoop>& loops, bool alongV,
                  double start, double step, const QvBrepParamBox& box, int side) {
    const double period = alongV ? wrapper.periodU() : wrapper.periodV();
    const QvGeInterval& range = alongV ? wrapper.rangeU() : wrapper.rangeV();
    double low = alongV ? box.low.x : box.low.y, high = alongV ? box.high.x : box.high.y;
    if (period > 0) low = range.lowerBound(), high = range.upperBound();
    QvGiGeometry& geometry = context_.primitiveSink();
    for (const double at : linePositions(start, step, low, high, period)) {
      for (const auto& [from, to] : qvBrepLinePieces(loops, wrapper, alongV, at, side)) {
        if (report_.points >= budget_) {
          report_.budgetReached = true;
          return false;
        }
        report_.points += alongV ? wrapper.drawLineAtU(at, from, to, geometry) : wrapper.drawLineAtV(at, from, to, geometry);
      }
    }
    return true;
  }

  static constexpr std::uint32_t kDeviationKind = 3;
  QvGiCommonDraw& context_;
  const QvBrepIsolineCounts& counts_;
  std::int64_t budget_;
  QvBrepDrawReport& report_;
  QvBrepEdgeSamples samples_;  // the body's edges, sampled once for all its faces
};

}  // namespace

QvBrepDrawReport qvDrawIsolines(const QvBrBrep& brep, QvGiCommonDraw* context, const QvBrepIsolineCounts& counts,
                                std::int64_t budget) {
  QvBrepDrawReport report;
  if (context == nullptr) return report;
  const QvBrepAutoModelTransform transform(brep, &context->primitiveSink());
  FaceIsolines faces(*context, counts, budget, report);
  bool going = true;
  qvBrepEachFace(brep, [&](const QvBrFace& face, int index) {
    if (going) going = !context->isDrawAborted() && faces.draw(face, index);
  });
  return report;
}
