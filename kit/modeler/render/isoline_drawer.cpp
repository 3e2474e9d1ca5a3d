#include "kit/modeler/render/isoline_drawer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "kit/ge/brep_traversers.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/domain_splitter.h"
#include "kit/modeler/render/face_loops.h"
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

}  // namespace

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
      const QvGePoint2d half((p.x + q.x) / 2, (p.y + q.y) / 2);
      // At a pole the surface's directions say nothing.
      if (length > longest && !wrapper.isPole(half)) longest = length, middle = half;
    }
  // A face bounded by poles' runs alone is the band between them, which they go round when
  // chained one after the other.
  if (longest < 0) {
    QvBrepParamLoop ring;
    for (const QvBrepParamLoop& loop : loops) ring.insert(ring.end(), loop.begin(), loop.end());
    return qvBrepLoopArea(ring) < 0 ? -1 : 1;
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

std::vector<std::pair<double, double>> qvBrepLinePieces(const std::vector<QvBrepParamLoop>& polygons, bool alongV,
                                                        double position) {
  // A segment counts as crossed where one end lies above the line and the other on it or
  // below, so that a line through a vertex crosses its two segments once.
  std::vector<double> at;
  for (const QvBrepParamLoop& loop : polygons)
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const QvGePoint2d& p = loop[i];
      const QvGePoint2d& q = loop[(i + 1) % loop.size()];
      const double pa = alongV ? p.x : p.y, qa = alongV ? q.x : q.y;
      if ((pa > position) == (qa > position)) continue;
      const double pr = alongV ? p.y : p.x, qr = alongV ? q.y : q.x;
      at.push_back(pr + (position - pa) / (qa - pa) * (qr - pr));
    }
  std::sort(at.begin(), at.end());
  std::vector<std::pair<double, double>> pieces;
  if (at.empty()) return pieces;
  const double shortest = 1e-9 * std::max(1.0, at.back() - at.front());
  for (std::size_t i = 0; i + 1 < at.size(); i += 2)
    if (at[i + 1] - at[i] > shortest) pieces.emplace_back(at[i], at[i + 1]);
  return pieces;
}

bool qvBrepFaceRegionOf(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, double deviation,
                        QvBrepEdgeSamples& samples, std::vector<QvGePoint3d>& points, QvBrepNodePool& nodes,
                        QvBrepFaceRegion& region) {
  region = QvBrepFaceRegion();
  QvBrepFaceLoops loops(wrapper, points, nodes);
  if (!loops.collect(face, samples, deviation)) return false;
  // The loops as sampled, each point continued from the one before across the seams: their
  // box places the grid, and they tell the face's side of them.
  std::vector<QvBrepParamLoop>& sampled = region.loops;
  for (const QvBrepFaceLoop& loop : loops.loops()) {
    QvBrepParamLoop uv;
    for (const QvBrepGraphNode* node : loop.nodes) {
      QvGePoint2d p = node->uv;
      if (!uv.empty()) p = QvGePoint2d(nearestTurn(p.x, uv.back().x, wrapper.periodU()), nearestTurn(p.y, uv.back().y, wrapper.periodV()));
      uv.push_back(p);
      region.box.add(p);
    }
    if (uv.size() > 2) sampled.push_back(std::move(uv));
  }
  region.bounded = !sampled.empty();
  const bool flip = region.bounded && qvBrepFaceSide(face, wrapper, sampled) > 0;
  loops.prepareLoops(flip);
  QvBrepDomainSplitter splitter(wrapper, points, nullptr, nodes);
  if (!splitter.splitLoopsAtSeams(loops.loops())) return false;
  if (flip) {
    splitter.reverseCrossings();
    loops.flipOrientation();
  }
  splitter.normalizeSides();
  splitter.addCorners(loops.loops());
  splitter.normalizeSides();
  splitter.assemblePolygons(loops.loops(), false);
  loops.removeDegenerateLoops(1e-7);
  for (const QvBrepFaceLoop& loop : loops.loops()) {
    QvBrepParamLoop uv;
    for (const QvBrepGraphNode* node : loop.nodes) uv.push_back(node->uv);
    while (uv.size() > 1 && std::hypot(uv.back().x - uv.front().x, uv.back().y - uv.front().y) <= 1e-8) uv.pop_back();
    if (uv.size() > 2) region.polygons.push_back(std::move(uv));
  }
  // A face with no loops at all covers its surface's whole range, where that is bounded.
  if (!region.bounded && region.polygons.empty() && wrapper.rangeU().isBounded() && wrapper.rangeV().isBounded()) {
    const double u0 = wrapper.rangeU().lowerBound(), u1 = wrapper.rangeU().upperBound();
    const double v0 = wrapper.rangeV().lowerBound(), v1 = wrapper.rangeV().upperBound();
    region.polygons.push_back({QvGePoint2d(u0, v0), QvGePoint2d(u1, v0), QvGePoint2d(u1, v1), QvGePoint2d(u0, v1)});
  }
  return true;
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

bool within(const QvGePoint2d& a, const QvGePoint2d& b, double tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

}  // namespace

std::vector<QvBrepParamLoop> qvBrepHatchBoundary(const std::vector<QvBrepParamLoop>& polygons) {
  // Samples of an edge along a line of constant u or v come back from the surface's inversion
  // up to some 1.5e-8 off it: the runs are told within 1e-7.
  constexpr double kSame = 1e-7;
  std::vector<QvBrepParamLoop> out;
  for (const QvBrepParamLoop& loop : polygons) {
    std::size_t size = loop.size();
    while (size > 0 && within(loop[size - 1], loop[0], kSame) && size > 1) --size;
    if (size <= 2) continue;
    // A run of points on one line of constant u (or v) becomes one segment from its first
    // point to its last.
    QvBrepParamLoop ring{loop[0], loop[1]};
    for (std::size_t m = 2; m < size; ++m) {
      const QvGePoint2d& t = ring[ring.size() - 2];
      const QvGePoint2d& o = ring.back();
      const QvGePoint2d& p = loop[m];
      const bool alongU = std::abs(t.x - o.x) <= kSame && std::abs(o.x - p.x) <= kSame && std::abs(t.x - p.x) <= kSame;
      const bool alongV = std::abs(t.y - o.y) <= kSame && std::abs(o.y - p.y) <= kSame && std::abs(t.y - p.y) <= kSame;
      if (alongU || alongV) ring.back() = p;
      else ring.push_back(p);
    }
    if (ring.size() > 2) out.push_back(std::move(ring));
  }
  return out;
}

namespace {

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
    wrapper->setFaceSense(qvBrepFaceRunsWithSurface(face));
    const bool noU = wrapper->skipLinesU(counts_), noV = wrapper->skipLinesV(counts_);
    if ((noU && noV) || (!counts_.countsGiven && counts_.uCount == 0)) return true;
    QvBrepFaceRegion region;
    const bool collected = qvBrepFaceRegionOf(face, *wrapper, deviationFor(*wrapper), samples_, points_, nodes_, region);
    points_.clear();
    nodes_.rewind();
    if (!collected) {
      ++report_.skippedFaces;
      return true;
    }
    const QvBrepAutoColor color(face, context_.subEntityTraits());
    context_.subEntityTraits().setSelectionMarker(qvBrepFaceMarker(index));
    QvBrepParamBox box = region.bounded ? region.box : envelopeBox(*wrapper);
    if (region.bounded) wrapper->addPoles(box);
    const QvBrepGridSpec grid = wrapper->isolineGrid(box, counts_);
    wrapper->setLineDeviation(deviationFor(*wrapper));
    wrapper->setLineContext(&context_);
    const std::vector<QvBrepParamLoop> boundary = qvBrepHatchBoundary(region.polygons);
    return (noU || drawFamily(*wrapper, boundary, true, grid.startU, grid.stepU, box)) &&
           (noV || drawFamily(*wrapper, boundary, false, grid.startV, grid.stepV, box));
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
  bool drawFamily(const QvBrepSurfaceWrapper& wrapper, const std::vector<QvBrepParamLoop>& polygons, bool alongV,
                  double start, double step, const QvBrepParamBox& box) {
    const double period = alongV ? wrapper.periodU() : wrapper.periodV();
    const QvGeInterval& range = alongV ? wrapper.rangeU() : wrapper.rangeV();
    double low = alongV ? box.low.x : box.low.y, high = alongV ? box.high.x : box.high.y;
    if (period > 0) low = range.lowerBound(), high = range.upperBound();
    QvGiGeometry& geometry = context_.primitiveSink();
    for (const double at : linePositions(start, step, low, high, period)) {
      for (const auto& [from, to] : joinedPieces(qvBrepLinePieces(polygons, alongV, at))) {
        if (report_.points >= budget_) {
          report_.budgetReached = true;
          return false;
        }
        report_.points += alongV ? wrapper.drawLineAtU(at, from, to, geometry) : wrapper.drawLineAtV(at, from, to, geometry);
      }
    }
    return true;
  }

  // Pieces of one line that meet (within 1e-8) drawn as one.
  static std::vector<std::pair<double, double>> joinedPieces(std::vector<std::pair<double, double>> pieces) {
    std::vector<std::pair<double, double>> out;
    for (const auto& piece : pieces) {
      if (!out.empty() && std::abs(piece.first - out.back().second) <= 1e-8) out.back().second = piece.second;
      else out.push_back(piece);
    }
    return out;
  }

  static constexpr std::uint32_t kDeviationKind = 3;
  QvGiCommonDraw& context_;
  const QvBrepIsolineCounts& counts_;
  std::int64_t budget_;
  QvBrepDrawReport& report_;
  QvBrepEdgeSamples samples_;  // the body's edges, sampled once for all its faces
  std::vector<QvGePoint3d> points_;  // a face's mesh points and graph nodes, reused by the next
  QvBrepNodePool nodes_;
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
