/*
 * Draws simplified lines and polygons the way a plot style asks: strokes with width, dashes and
 * round caps, polygons filled solid or with a line pattern. polylineOut and polygonAsShell choose
 * the form; for dashes, the linetype applier cuts a curve into pieces and hands them to one of the
 * takers below, which draw through the generator to its destination. Linetypes come from one table
 * shared by all generators, which qvBuildPlotStyleLinetypes must fill before a style names a
 * pattern. Set the resolution before the plot style, because stroke width and dash scale are
 * computed in setPlotStyle.
 */
#include "kit/gi/simplifier/plot_generator.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/hatch/hatch_dashes.h"
#include "kit/ge/polyline3d.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvGiPlotGenerator, QvGiConveyorNode, qvGiNewStage<QvGiPlotGenerator>)

namespace {

constexpr double kPi = std::numbers::pi;
// Normal of the plotting plane: widths, discs and fill strokes are all laid out in x and y.
const QvGeVector3d kUp{0, 0, 1};

std::vector<QvGiLinetypePattern>& linetypes() {
  // Created on first use, so it can be reached even while other statics are being initialised. It
  // is empty until built.
  static std::vector<QvGiLinetypePattern> table;
  return table;
}

}  // namespace

// The reference stays valid across a rebuild or a clear, but the entries behind it do not.
const std::vector<QvGiLinetypePattern>& qvPlotStyleLinetypes() { return linetypes(); }

namespace {

// Dash lengths in hundredths of an inch: positive a dash, negative a gap, zero a dot; the
// patterns one after another, each ended by kPatternEnd.
constexpr double kPatternEnd = 1e9;
// A pattern's position in this table is its linetype number, so the order must not change. The
// lone end mark at the start makes number 0 an empty, continuous pattern; 16, -9 is number 1.
constexpr double kDashes[] = {
    kPatternEnd,
    16, -9, kPatternEnd,
    0, -9, kPatternEnd,
    7, -6, 0, -6, 7, kPatternEnd,
    14, -36, kPatternEnd,
    26, -24, kPatternEnd,
    38, -12, kPatternEnd,
    26, -75, kPatternEnd,
    51, -49, kPatternEnd,
    77, -24, kPatternEnd,
    31, -19, kPatternEnd,
    21, -5, 7, -5, 7, -5, kPatternEnd,
    36, -4, 6, -4, kPatternEnd,
    36, -4, 0, -4, 0, -4, kPatternEnd,
    41, -4, 0, -4, kPatternEnd,
    26, -4, 0, -4, 6, -4, 0, -4, kPatternEnd,
    0, -49, kPatternEnd,
    6, -2, 14, -2, 21, -2, 14, -2, kPatternEnd,
    7, -8, kPatternEnd,
    14, -2, 0, -2, kPatternEnd,
    14, -2, 0, -2, 0, -2, kPatternEnd,
    14, -2, 0, -2, 0, -2, 0, -2, kPatternEnd,
    0, -9, kPatternEnd,
    36, -4, 6, -4, kPatternEnd,
    36, -4, 6, -4, 6, -4, kPatternEnd,
    7, -2, 0, -2, kPatternEnd,
    7, -2, 7, -2, 0, -2, kPatternEnd,
    7, -2, 0, -2, 0, -2, kPatternEnd,
    7, -2, 7, -2, 0, -2, 0, -2, kPatternEnd,
    7, -2, 7, -2, 0, -2, 0, -2, kPatternEnd,
    7, -2, 7, -2, 0, -2, 0, -2, 0, -2, kPatternEnd,
};

constexpr std::size_t patternCount() {
  std::size_t count = 0;
  // Each pattern has exactly one end mark, so counting the marks counts the patterns, the empty
  // one included.
  for (double length : kDashes) count += length == kPatternEnd ? 1 : 0;
  return count;
}

// A pattern of the dashes from first up to its end; the cycle length stays to be computed
// unless the pattern is continuous.
QvGiLinetypePattern patternOf(const double* first) {
  // The scan has no other bound than the end mark, so the table must finish with one.
  std::size_t count = 0;
  while (first[count] != kPatternEnd) ++count;
  QvGiLinetypePattern pattern;
  pattern.cycleLength = 0.0;
  pattern.flags = count == 0 ? std::uint32_t(QvGiLinetypePattern::kCycleLengthValid) : 0;
  pattern.elements.resize(count);
  for (std::size_t i = 0; i < count; ++i) pattern.elements[i].length = first[i];
  return pattern;
}

}  // namespace

// Builds the new table aside and swaps it in last, so a failure on the way leaves the old one in
// place.
void qvBuildPlotStyleLinetypes() {
  std::vector<QvGiLinetypePattern> table;
  table.reserve(patternCount());
  for (const double* first = kDashes; first != std::end(kDashes);) {
    table.push_back(patternOf(first));
    // Steps over the dashes and their end mark: the empty first pattern moves on by 1, the next
    // one, with two dashes, by 3.
    first += table.back().elements.size() + 1;
  }
  linetypes() = std::move(table);
}

// After this, setPlotStyle raises an index error for any patterned linetype until the table is
// built again.
void qvClearPlotStyleLinetypes() { linetypes().clear(); }

// The dots and dashes of a thin line: sent as thin polylines.
class QvPsSegTaker : public QvGiLinetypeApplier::SegTaker {
 public:
  QvPsSegTaker(QvGiPlotGenerator& generator, const QvGeCurve3d& curve)
      : generator_(generator), curve_(curve) {}
  void putDot(double param) override {
    const QvGePoint3d point = curve_.evaluatePoint(param);
    generator_.destination().onPolyline(1, &point, &kUp, nullptr, -1);
  }
  void putDash(double from, double to) override {
    // This scratch array is a different one from polylinePoints_, from which the callers build the
    // curve, so sampling does not overwrite the curve's source.
    QvGePoint3dArray& samples = generator_.discPoints_;
    samples.resize(0);
    curve_.samplePoints(from, to, 0.0, samples);
    generator_.destination().onPolyline(std::int32_t(samples.length()), samples.begin(), &kUp,
                                        nullptr, -1);
  }
  // patternOf sets nothing but lengths in its elements, so the plot linetypes bring no symbols to
  // draw.
  void putSymbol(double, const QvGiLinetypeElement&) override {}
  bool shouldStop() override { return generator_.isDrawAborted(); }

 private:
  QvGiPlotGenerator& generator_;
  const QvGeCurve3d& curve_;
};

// The dots and dashes of a wide open line: the first dash keeps the line's start cap and the
// last its end cap; those between have none.
class QvPsSegTakerLW : public QvGiLinetypeApplier::SegTaker {
 public:
  QvPsSegTakerLW(QvGiPlotGenerator& generator, const QvGeCurve3d& curve)
      : generator_(generator), curve_(curve) {}
  void putDot(double param) override { generator_.disc(curve_.evaluatePoint(param)); }
  void putDash(double from, double to) override {
    // Whether a dash is the last is known only when no other follows, so each waits for its
    // successor. With dashes A, B and C, A is stored as the first, B waits, and the arrival of C
    // draws B without caps; finish then draws A and C. The test for more than one dash keeps A
    // from being drawn here as well.
    if (pending_ && dashes_ > 1) generator_.drawDash(curve_, pendingFrom_, pendingTo_, false, false);
    if (dashes_ == 0) {
      firstFrom_ = from;
      firstTo_ = to;
    }
    pending_ = true;
    pendingFrom_ = from;
    pendingTo_ = to;
    ++dashes_;
  }
  void putSymbol(double, const QvGiLinetypeElement&) override {}
  bool shouldStop() override { return generator_.isDrawAborted(); }
  // The first and the last dash with their caps.
  void finish(bool cap) {
    // A single dash is both first and last, so it takes both caps. If there were only dots, they
    // are already drawn and nothing is left to do.
    if (dashes_ == 1) return generator_.drawDash(curve_, firstFrom_, firstTo_, cap, cap);
    if (dashes_ == 0) return;
    generator_.drawDash(curve_, firstFrom_, firstTo_, cap, false);
    generator_.drawDash(curve_, pendingFrom_, pendingTo_, false, cap);
  }

 private:
  QvGiPlotGenerator& generator_;
  const QvGeCurve3d& curve_;
  bool pending_ = false;
  int dashes_ = 0;
  double firstFrom_ = 0, firstTo_ = 0, pendingFrom_ = 0, pendingTo_ = 0;
};

// The dots and dashes of a wide closed outline, each drawn at once without caps.
class QvPsSegTakerLWC : public QvGiLinetypeApplier::SegTaker {
 public:
  QvPsSegTakerLWC(QvGiPlotGenerator& generator, const QvGeCurve3d& curve)
      : generator_(generator), curve_(curve) {}
  void putDot(double param) override { generator_.disc(curve_.evaluatePoint(param)); }
  // A closed outline has no ends to cap, so no dash has to wait and no finishing call is needed.
  void putDash(double from, double to) override { generator_.drawDash(curve_, from, to, false, false); }
  void putSymbol(double, const QvGiLinetypeElement&) override {}
  bool shouldStop() override { return generator_.isDrawAborted(); }

 private:
  QvGiPlotGenerator& generator_;
  const QvGeCurve3d& curve_;
};

// The strokes of a fill pattern, each a thin two-point polyline.
class QvPsDashTaker : public QvGeHatchDashTaker {
 public:
  explicit QvPsDashTaker(QvGiPlotGenerator& generator) : generator_(generator) {}
  bool takeDash(const QvGePoint2d& start, const QvGePoint2d& end) override {
    // The strokes come as plane points and are placed at z = 0, whatever the height of the
    // polygon.
    const QvGePoint3d ends[2] = {{start.x, start.y, 0}, {end.x, end.y, 0}};
    generator_.destination().onPolyline(2, ends, &kUp, nullptr, -1);
    return true;
  }

 private:
  QvGiPlotGenerator& generator_;
};

// Makes the fill patterns usable at the initial resolution, before any call to setResolution.
QvGiPlotGenerator::QvGiPlotGenerator() { buildFillPatterns(); }

void QvGiPlotGenerator::setEnabled(bool enabled) {
  // Setting the same state again must not repoint the sources.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  repointSources();
}

void QvGiPlotGenerator::setResolution(double resolution) {
  // Only the fill patterns follow at once; width and dash scale keep the old resolution until the
  // next setPlotStyle.
  resolution_ = resolution;
  buildFillPatterns();
}

void QvGiPlotGenerator::buildFillPatterns() {
  const double b = resolution_ * 0.01;
  auto line = [](double angle, QvGePoint2d base, QvGeVector2d offset, std::vector<double> dashes) {
    QvHatchPatternLine l;
    l.angle = angle;
    l.basePoint = base;
    l.offset = offset;
    for (double d : dashes) l.dashes.append(d);
    return l;
  };
  const QvGePoint2d o{0, 0};
  // Draws small squares on a grid of 10 * b. The two horizontal families run at y = 0 and y =
  // shift, the two vertical ones at x = 0 and x = shift, and each dash is one side. Dash and gap
  // must add up to the grid step, or the sides drift apart from cell to cell.
  auto dashedGrid = [&](double dash, double gap, double shift) {
    return std::vector<QvHatchPatternLine>{
        line(0, o, {0, 10 * b}, {dash, gap}), line(0, {0, shift}, {0, 10 * b}, {dash, gap}),
        line(kPi / 2, o, {10 * b, 0}, {dash, gap}), line(kPi / 2, {shift, 0}, {10 * b, 0}, {dash, gap})};
  };
  // At resolution 300 these are squares with sides of 12 units, repeated every 30; slot 6 uses the
  // same grid with sides of 3.
  fillPatterns_[0] = dashedGrid(4 * b, -6 * b, 4 * b);
  fillPatterns_[1] = {line(0, o, {0, 10 * b}, {}), line(kPi / 2, o, {10 * b, 0}, {})};
  // The offsets run along x or y, not across the lines, so diagonals stepped by 20 * b lie about
  // 14.1 * b apart.
  fillPatterns_[2] = {line(3 * kPi / 4, o, {0, 20 * b}, {}), line(kPi / 4, o, {20 * b, 0}, {})};
  fillPatterns_[3] = {line(0, o, {0, 10 * b}, {})};
  fillPatterns_[4] = {line(3 * kPi / 4, o, {20 * b, 0}, {})};
  fillPatterns_[5] = {line(kPi / 4, o, {0, 20 * b}, {})};
  fillPatterns_[6] = dashedGrid(b, -9 * b, b);
  fillPatterns_[7] = {line(kPi / 2, o, {10 * b, 0}, {})};
}

const std::vector<QvHatchPatternLine>& QvGiPlotGenerator::fillPattern(std::int16_t fillStyle) const {
  // The slots filled by buildFillPatterns stand for consecutive fill styles, the first being
  // kFirstFillPattern, so their order is fixed. A style outside the range raises an error instead
  // of reading past the array.
  if (fillStyle < QvPsPlotStyleRecord::kFirstFillPattern ||
      fillStyle > QvPsPlotStyleRecord::kLastFillPattern)
    qvRaiseInvalidIndex();
  return fillPatterns_[std::size_t(fillStyle - QvPsPlotStyleRecord::kFirstFillPattern)];
}

void QvGiPlotGenerator::setPlotStyle(const QvPsPlotStyleRecord& style) {
  // Same test as hasLinetype, but on the incoming style, because style_ must not change before the
  // index is checked.
  const bool patterned = style.linetype != 0 && style.linetype != QvPsPlotStyleRecord::kNoLinetype;
  const std::vector<QvGiLinetypePattern>& table = linetypes();
  // Checked before anything changes, so a bad index leaves the generator as it was.
  if (patterned && (style.linetype < 0 || std::size_t(style.linetype) >= table.size()))
    qvRaiseInvalidIndex();
  style_ = style;
  // The scale turns hundredths of an inch into output units: at resolution 300, the dash 16 and
  // gap 9 become 48 and 27. For a solid style the applier keeps its former pattern, so callers
  // must ask hasLinetype before using it.
  if (patterned) applier_.loadPattern(table[std::size_t(style.linetype)], resolution_ * 0.01);
  // The factor is 1 / 25.4, from millimetres to inches: a lineweight of 0.5 at resolution 254
  // gives a width of 5.
  width_ = style.lineweight * resolution_ * 0.03937007874015748;
}

// Two values mean a solid line: 0 and kNoLinetype.
bool QvGiPlotGenerator::hasLinetype() const {
  return style_.linetype != 0 && style_.linetype != QvPsPlotStyleRecord::kNoLinetype;
}

// A filled circle as wide as the line, used for dots, round caps and corners. The deviation at its
// centre decides how finely the circle is sampled. It overwrites discPoints_, so no caller may
// keep points there across the call.
void QvGiPlotGenerator::disc(const QvGePoint3d& center) {
  const QvGeCircArc3d circle(center, kUp, width_ * 0.5);
  discPoints_.resize(0);
  circle.samplePoints(0.0, 2 * kPi, deviation(0, center), discPoints_);
  destination().onPolygon(std::int32_t(discPoints_.length()), discPoints_.begin(), nullptr,
                          nullptr);
}

// Builds a wide line from one filled quad per segment plus discs. It needs at least one point,
// because the first and last are read for the caps. Only neighbouring points are joined, so a
// closed outline must repeat its first point at the end.
void QvGiPlotGenerator::drawWidePolyline(std::int32_t count, const QvGePoint3d* points, bool closed,
                                         bool startCap, bool endCap) {
  if (!isWide()) return destination().onPolyline(count, points, nullptr, nullptr, -1);
  const double r = width_ * 0.5;
  if (count == 1) return disc(points[0]);
  if (!closed && startCap) disc(points[0]);
  double previous = 0.0;
  for (std::int32_t i = 1; i < count; ++i) {
    const QvGePoint3d &a = points[i - 1], &b = points[i];
    // The segment turned by 90 degrees and then scaled to half the width. For (0, 0) to (10, 0)
    // and width 4, v becomes (0, 2), and the corners are (0, -2), (10, -2), (10, 2), (0, 2).
    QvGeVector3d v{-(b.y - a.y), b.x - a.x, 0.0};
    const double length = v.length();
    // Points that coincide in x and y give no direction and would divide by zero. Skipping them
    // leaves previous at the last segment drawn.
    if (!(length > 0.0)) continue;
    v = v * (r / length);
    const QvGePoint3d corners[4] = {a - v, b - v, b + v, a + v};
    destination().onPolygon(4, corners, nullptr, nullptr);
    // The disc fills the wedge two quads leave open at a corner. Both segments must be at least
    // half the width long: with r = 2, lengths 10 and 5 get a disc, 10 and 1 do not.
    if ((closed || i > 1) && previous >= r && length >= r) disc(a);
    previous = length;
  }
  if (!closed && endCap) disc(points[count - 1]);
}

void QvGiPlotGenerator::drawDash(const QvGeCurve3d& curve, double from, double to, bool startCap,
                                 bool endCap) {
  dashPoints_.resize(0);
  curve.samplePoints(from, to, 0.0, dashPoints_);
  // drawWidePolyline reads the first and last point, so an empty sampling must stop here.
  if (dashPoints_.isEmpty()) return;
  // Copied out: the discs of the caps reuse the scratch arrays.
  const std::vector<QvGePoint3d> samples(dashPoints_.begin(),
                                         dashPoints_.begin() + dashPoints_.length());
  drawWidePolyline(std::int32_t(samples.size()), samples.data(), false, startCap, endCap);
}

// Chooses between solid and dashed, wide and thin. The style's end style only switches the caps on
// or off; when on, they are round.
void QvGiPlotGenerator::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  if (count < 1 || points == nullptr) return;
  const bool caps = style_.endStyle != 0;
  // A single point has no length to dash, so it is drawn as a dot even with a linetype.
  if (!hasLinetype() || count == 1) return drawWidePolyline(count, points, false, caps, caps);
  polylinePoints_.resize(0);
  for (std::int32_t i = 0; i < count; ++i) polylinePoints_.append(points[i]);
  const QvGePolyline3d curve(polylinePoints_);
  if (isWide()) {
    QvPsSegTakerLW taker(*this, curve);
    // On success the first and last dash still wait in the taker, so finish must run. If the curve
    // could not be dashed, the line is drawn solid.
    if (applier_.dashCurve(curve, taker, QvGiLinetypeApplier::kFitClosed)) return taker.finish(caps);
    const std::vector<QvGePoint3d> copy(points, points + count);
    return drawWidePolyline(count, copy.data(), false, caps, caps);
  }
  QvPsSegTaker taker(*this, curve);
  if (!applier_.dashCurve(curve, taker, QvGiLinetypeApplier::kFitClosed))
    destination().onPolyline(count, points, nullptr, nullptr, -1);
}

// Fills the polygon with thin strokes of the style's pattern, without drawing its outline. Stroke
// width and linetype play no part, since the dash taker writes straight to the destination.
void QvGiPlotGenerator::hatchPolygon(std::int32_t count, const QvGePoint3d* points) {
  // A repeated closing point would add an edge of no length, because the loop below closes the
  // outline itself.
  if (count > 1 && points[count - 1].equalsWithin(points[0])) --count;
  QvGeHatchBoundary boundary;
  for (std::int32_t i = 0; i < count; ++i) {
    // The remainder leads the last edge back to the start: with 4 points, edge 3 runs from point 3
    // to point 0. Heights are dropped.
    const QvGePoint3d &a = points[i], &b = points[(i + 1) % count];
    boundary.segments.push_back({{a.x, a.y}, {b.x, b.y}, 0});
  }
  boundary.loopFlags = {kQvGeHatchLoopOutermost};
  QvGeHatchDashOptions options;
  options.densityLimit = 1000000;
  options.tolerance = QvGeTolerance{1e-5, 1e-5};
  QvPsDashTaker taker(*this);
  const std::vector<QvHatchPatternLine>& lines = fillPattern(style_.fillStyle);
  qvGeStrokeHatchWithDashes(lines, boundary, options, taker);
}

// The order of the tests matters: a fill pattern wins over solid filling, and only a polygon with
// neither is drawn as an outline.
void QvGiPlotGenerator::polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                                       const QvGeVector3d* normal) {
  if (count < 1 || points == nullptr) return;
  // One or two points enclose no area, so they follow the rules for open lines, caps included.
  if (count <= 2) return polylineOut(count, points);
  if (style_.fillStyle >= QvPsPlotStyleRecord::kFirstFillPattern &&
      style_.fillStyle <= QvPsPlotStyleRecord::kLastFillPattern)
    return hatchPolygon(count, points);
  if (fillType() == kQvGiFillAlways) return destination().onPolygon(count, points, normal, nullptr);
  // An outline that already repeats its first point is left to the base class; the others are
  // closed below.
  if (points[count - 1].equalsWithin(points[0]))
    return QvGiGeometrySimplifier::polygonAsShell(count, points, normal);
  std::vector<QvGePoint3d> closed(points, points + count);
  // Adds the closing edge: a triangle goes on as 4 points, with the last equal to the first.
  closed.push_back(points[0]);
  const std::int32_t n = count + 1;
  if (!hasLinetype()) return drawWidePolyline(n, closed.data(), true, false, false);
  polylinePoints_.resize(0);
  for (const QvGePoint3d& p : closed) polylinePoints_.append(p);
  const QvGePolyline3d curve(polylinePoints_);
  bool dashed = false;
  // Both takers draw as the dashes arrive, so nothing is pending when dashCurve returns.
  if (isWide()) {
    QvPsSegTakerLWC taker(*this, curve);
    dashed = applier_.dashCurve(curve, taker, QvGiLinetypeApplier::kFitClosed);
  } else {
    QvPsSegTaker taker(*this, curve);
    dashed = applier_.dashCurve(curve, taker, QvGiLinetypeApplier::kFitClosed);
  }
  if (dashed) return;
  // Reached only when the applier could not dash the outline, which is then drawn solid.
  if (isWide()) return drawWidePolyline(n, closed.data(), true, false, false);
  destination().onPolyline(n, closed.data(), nullptr, nullptr, -1);
}

void QvGiPlotGenerator::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                               const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                               const QvGiVertexAttributes* vertexData) {
  // Reducing the mesh to polygons would lose the vertex colours, as polygonAsShell receives only
  // points and a normal. A mesh with such colours therefore goes on whole and takes no fill
  // pattern, width or linetype from the style.
  if (vertexData != nullptr && vertexData->trueColors != nullptr)
    return destination().onMesh(rows, columns, vertices, edges, faces, vertexData);
  QvGiGeometrySimplifier::onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiPlotGenerator::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                std::int32_t faceListLength, const std::int32_t* faceList,
                                const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                                const QvGiVertexAttributes* vertexData) {
  // Same rule as for meshes: true colours per vertex keep the shell whole.
  if (vertexData != nullptr && vertexData->trueColors != nullptr)
    return destination().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces,
                                 vertexData);
  QvGiGeometrySimplifier::onShell(vertexCount, vertices, faceListLength, faceList, edges, faces,
                                  vertexData);
}

// Images, like metafiles below, pass through with all their arguments unchanged; the plot style
// does not affect them.
void QvGiPlotGenerator::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                      const QvGeVector3d& v, const QvGiRasterImage* image,
                                      const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                      bool transparency, double brightness, double contrast,
                                      double fade) {
  destination().onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency,
                              brightness, contrast, fade);
}

void QvGiPlotGenerator::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                   const QvGeVector3d& v, const QvRxObject* metafile,
                                   bool deviceAligned, bool clippingAllowed) {
  destination().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
}
