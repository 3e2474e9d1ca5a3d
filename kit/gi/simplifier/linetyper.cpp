/*
 * Breaks incoming curves into the dots, dashes and symbols of the current linetype and hands the
 * pieces on. The entry point of a curve that can be dashed first calls followTraits to bring the
 * pattern up to date, and sends the primitive on unchanged when nothing is to be dashed. Otherwise
 * dashChain (points) or dashKeptCurve (curves that keep their kind) sets up shared members and
 * runs the applier, which calls back putDot, putDash and putSymbol. Those callbacks read chain_,
 * along_, kept_ and width_, so they make sense only while such a call is running. Meshes, texts
 * and images pass straight through.
 */
#include "kit/gi/simplifier/linetyper.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/caching_curve3d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane.h"
#include "kit/ge/plane_fitting.h"
#include "kit/ge/polyline3d.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/context.h"
#include "kit/gi/drawable.h"
#include "kit/gi/linetype_traits.h"
#include "kit/gi/polyline.h"
#include "kit/gi/simplifier/wide_polyline.h"
#include "kit/gi/text_style_taker.h"

QV_RX_DEFINE_MEMBERS(QvGiLinetyper, QvGiConveyorNode, qvGiNewStage<QvGiLinetyperImpl>)

QvGiLinetyperImpl::QvGiLinetyperImpl(QvGiConveyorGeometry* destination) {
  if (destination != nullptr) output().setSink(destination);
}

// Re-points the sources only when the flag changes. A caller that altered other state has to
// re-point them itself, as setLinetype, activate and deactivate do.
void QvGiLinetyperImpl::setDashing(bool dashing) {
  if (dashing == dashing_) return;
  dashing_ = dashing;
  repointSources();
}

void QvGiLinetyperImpl::activate() {
  if (isActive()) return;
  stateFlags_ &= ~std::uint32_t(kSwitchedOff);
  repointSources();
}

// Switching off touches one bit and the routing; the loaded pattern and the dashing flag stay, so
// activate resumes with them.
void QvGiLinetyperImpl::deactivate() {
  if (!isActive()) return;
  stateFlags_ |= kSwitchedOff;
  repointSources();
}

// The old cycle length belonged to the old elements, so its mark goes, and a linetype that wants
// its own length kept has to assign it after the elements. Clearing cachedLinetype_ makes the next
// setLinetype with a non-null id load afresh.
void QvGiLinetyperImpl::LinetypeTraits::assignElements(const std::vector<QvGiLinetypeElement>& elements) {
  node_.pattern_.elements = elements;
  node_.pattern_.flags &= ~std::uint32_t(QvGiLinetypePattern::kCycleLengthValid);
  node_.cachedLinetype_ = nullptr;
}

void QvGiLinetyperImpl::LinetypeTraits::assignCycleLength(double length) {
  node_.pattern_.cycleLength = length;
  if (std::abs(length) > 1e-10)
    node_.pattern_.flags |= QvGiLinetypePattern::kCycleLengthValid;
  else
    node_.pattern_.flags &= ~std::uint32_t(QvGiLinetypePattern::kCycleLengthValid);
}

// Loads the linetype when the id or the requested scale differs from the last load, but judges the
// scaled cycle on every call, since shortest may have changed while the pattern did not. While
// linetypeSet_ holds, followTraits leaves the pattern alone.
std::uint32_t QvGiLinetyperImpl::setLinetype(QvDbStub* id, double scale, double shortest) {
  linetypeSet_ = true;
  if (id != cachedLinetype_ || scale != requestedScale_) {
    requestedScale_ = effectiveScale_ = scale;
    // The dispatch below replaces all of stateFlags_, so the switched-off bit is saved here and
    // put back at the end.
    const std::uint32_t switchedOff = stateFlags_ & kSwitchedOff;
    QvGiConveyorContext* context = drawContext();
    QvGiContext* drawing = context != nullptr ? context->giContext() : nullptr;
    QvSmartPtr<QvGiDrawable> held;
    const QvGiDrawable* opened = drawing != nullptr && id != nullptr ? drawing->openDrawable(id, held) : nullptr;
    pattern_ = QvGiLinetypePattern{};
    if (opened != nullptr) {
      stateFlags_ = QvGiDrawable::dispatchSetDrawTraits(*opened, &linetypeTraits_);
      if ((stateFlags_ & (kByBlock | kByLayer | kContinuous)) == 0 && pattern_.elements.empty())
        stateFlags_ |= kContinuous;
    } else {
      stateFlags_ = kContinuous;
    }
    // Set after the dispatch, because assignElements clears it on the way.
    cachedLinetype_ = id;
    stateFlags_ = (stateFlags_ & ~std::uint32_t(kSwitchedOff)) | switchedOff;
  }
  // A scaled cycle that is not a number cannot be laid either.
  const double cycle = pattern_.validCycleLength() * effectiveScale_;
  if ((stateFlags_ & kContinuous) != 0 || cycle < shortest || !std::isfinite(cycle))
    stateFlags_ |= kTooFine;
  else
    stateFlags_ &= ~std::uint32_t(kTooFine);
  // kPatternTooFine needs a pattern of its own elements; a continuous linetype gets kTooFine
  // alone. A cycle of 0.5 at scale 2 is 1 long, so with shortest at 1.5 a pattern of its own
  // elements gets both.
  const bool ofElements = (stateFlags_ & (kByBlock | kByLayer | kContinuous)) == 0;
  if (ofElements && (cycle < shortest || !std::isfinite(cycle)))
    stateFlags_ |= kPatternTooFine;
  else
    stateFlags_ &= ~std::uint32_t(kPatternTooFine);
  applier_.loadPattern(pattern_, effectiveScale_);
  // Kept equal to the scale the applier was loaded with: dashChainMeasured divides it for one
  // chain and then restores the applier from it.
  dashScale_ = effectiveScale_;
  symbols_ = std::any_of(pattern_.elements.begin(), pattern_.elements.end(),
                         [](const QvGiLinetypeElement& e) { return e.isSymbol(); });
  const bool dashing = (stateFlags_ & kPassThrough) == 0;
  // Other state bits may have changed while the flag did not, and setDashing does nothing then.
  // One of these two lines re-points the sources, never both.
  if (dashing == dashing_) repointSources();
  setDashing(dashing);
  return stateFlags_;
}

bool QvGiLinetyperImpl::setPattern(const QvGiLinetypePattern& pattern, double scale,
                               double shortest) {
  applier_.loadPattern(pattern, scale);
  dashScale_ = scale;
  symbols_ = std::any_of(pattern.elements.begin(), pattern.elements.end(),
                         [](const QvGiLinetypeElement& e) { return e.isSymbol(); });
  QvGiLinetypePattern loaded = pattern;
  const double cycle = std::abs(loaded.validCycleLength() * scale);
  // A pattern shows when the whole cycle is at least shortest long and its average element
  // twice that (a dot and a gap excepted); below, its pieces run together into a line.
  const std::size_t count = pattern.elements.size();
  // With shortest at 0.5, a dash of 1 and a gap of 0.5 make a cycle of 1.5, which is long enough,
  // but an average of 0.75, which is below 1, so nothing is dashed. A dot with a gap of 0.75
  // averages 0.375 and is dashed all the same.
  const bool dotAndGap = count == 2 && pattern.elements[0].length == 0.0;
  const double average = count > 0 ? cycle / double(count) : cycle;
  setDashing(pattern.isBroken() && std::isfinite(cycle) && cycle > 1e-10 && !(cycle < shortest) &&
             (dotAndGap || !(average < 2.0 * shortest)));
  // No bit besides the switched-off one means dashed; otherwise the bits tell a broken pattern
  // that was refused from one that is not broken.
  stateFlags_ = (stateFlags_ & kSwitchedOff) | (dashing_ ? 0u : std::uint32_t(pattern.isBroken() ? kTooFine : kContinuous));
  return dashing_;
}

void QvGiLinetyperImpl::clearPattern() {
  setDashing(false);
  stateFlags_ = (stateFlags_ & kSwitchedOff) | kContinuous;
}

void QvGiLinetyperImpl::followTraits() {
  if (linetypeSet_) return;
  QvGiConveyorContext* context = drawContext();
  QvGiContext* drawing = context != nullptr ? context->giContext() : nullptr;
  if (drawing == nullptr) return;
  const QvGiSubEntityTraitsData& traits = context->resolvedTraits();
  const double scale = traits.linetypeScale * drawing->linetypeScale() * units_;
  // The pattern is loaded again only when the linetype or this product changes; followed_ covers
  // the first call, when nothing has been loaded yet. The linetype's own scale stays out of
  // scale_, because it is known only after loading.
  if (followed_ && traits.linetype == linetype_ && scale == scale_) return;
  followed_ = true;
  linetype_ = traits.linetype;
  scale_ = scale;
  QvStaticRxObject<QvGiLinetypePatternTraits> loaded;
  const std::uint32_t kinds = kQvGiLinetypeByBlock | kQvGiLinetypeByLayer |
                              kQvGiLinetypeContinuous;
  if ((qvGiLoadLinetype(*drawing, linetype_, loaded) & kinds) != 0)
    clearPattern();
  else
    setPattern(loaded.pattern, scale * loaded.scale, shortest_);
}

// ---- Dashing a chain of points -----------------------------------------------------------

void QvGiLinetyperImpl::dashChain(std::int32_t count, const QvGePoint3d* points,
                              const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                              std::int32_t closingMode) {
  // chain_ points into the caller's array, so it is put back to null on leaving, which is also how
  // putSymbol knows that there is no chain. At least one point is needed; the callers here pass
  // two or more.
  chain_ = points;
  normal_ = normal;
  extrusion_ = extrusion;
  int status = 1;
  if (normal != nullptr) {
    planeNormal_ = *normal;
    planeNormal_.normalizeWithStatus(qvGeDefaultTolerance, status);
  }
  // A fitted normal faces up (its Z not negative), so that symbols on a chain drawn in the
  // XY plane stand upright whichever way the chain turns.
  if (status != 0 && symbols_ && qvNormalOfPoints(points, count, &planeNormal_) == kQvPlaneFitted) {
    // The fitted normal goes to planeNormal_ and not to normal_: the pieces are handed on with the
    // normal that arrived, null included.
    status = 0;
    if (planeNormal_.z < 0.0) planeNormal_ = -planeNormal_;
  }
  hasPlaneNormal_ = status == 0;
  // along_ holds the chord length up to each point: (0,0), (3,0), (3,4) give 0, 3, 7. Once found
  // finite below, it never decreases, which the binary search in pointAt needs.
  along_.assign(1, 0.0);
  for (std::int32_t i = 1; i < count; ++i)
    along_.push_back(along_.back() + points[i].distance(points[i - 1]));
  // A chain whose length is not a number (a NaN, or coordinates so far apart that their
  // distance overflows) cannot be measured: it goes on as it came.
  if (!std::isfinite(along_.back())) {
    chain_ = nullptr;
    return destination().onPolyline(count, points, normal, extrusion, -1);
  }
  // The applier answers in this curve's parameters and the callbacks look them up in along_, so
  // both have to measure by chord length.
  const QvGePolyline3d curve(count, points);
  std::optional<CurveWidthEvaluator> chainWidth;
  if (chainBand_) width_ = &chainWidth.emplace(chainWidth_, curve, chainTransform_, &planeNormal_);
  // width_ points into chainWidth, a local, so it is cleared on every way out, a throw included;
  // thin is declared later and is therefore destroyed first. A width_ set by setSegmentBand is
  // left for clearBand.
  struct Thin {
    QvGiLinetyperImpl& linetyper;
    bool chain;
    ~Thin() {
      if (chain) linetyper.width_ = nullptr;
    }
  } thin{*this, chainBand_};
  const bool drawn = applier_.dashCurve(curve, *this, closingMode);
  // A pattern that cannot be laid and has no visible dash leaves a dot at every vertex of an
  // open chain, and at the start and the end of one fitted closed (twice in one place when it
  // closes).
  if (!drawn && closingMode == QvGiLinetypeApplier::kOpen) {
    for (std::int32_t i = 0; i < count; ++i) putDot(along_[std::size_t(i)]);
  } else if (!drawn) {
    putDot(along_.front());
    putDot(along_.back());
  }
  chain_ = nullptr;
}

// The point at a chord length along the chain and the segment holding it.
QvGePoint3d QvGiLinetyperImpl::pointAt(double param, std::size_t& segment) const {
  const std::size_t last = along_.size() - 1;
  if (last == 0 || !(param > 0.0)) {
    segment = 0;
    return chain_[0];
  }
  if (param >= along_[last]) {
    // At the end the index is that of the last point, which begins no segment; tangentAt and
    // putDash allow for it.
    segment = last;
    return chain_[last];
  }
  // upper_bound steps past repeated vertices: with 0, 3, 3, 7 a parameter of 3 gives segment 2,
  // the one that has a length, and 5 lies halfway along it.
  segment = std::size_t(std::upper_bound(along_.begin(), along_.end(), param) - along_.begin()) - 1;
  const double span = along_[segment + 1] - along_[segment];
  const double f = span > 0.0 ? (param - along_[segment]) / span : 0.0;
  return chain_[segment] + (chain_[segment + 1] - chain_[segment]) * f;
}

void QvGiLinetyperImpl::putDot(double param) {
  if (kept_ != nullptr) {
    const QvGePoint3d point = kept_->evaluatePoint(param);
    return destination().onPolyline(1, &point, normal_, extrusion_, -1);
  }
  std::size_t segment = 0;
  const QvGePoint3d point = pointAt(param, segment);
  if (width_ == nullptr) return destination().onPolyline(1, &point, normal_, extrusion_, -1);
  const QvGeVector3d e = bandOffset(param, point);
  // A dot on a band becomes a bar through the point, reaching bandOffset to either side.
  const QvGePoint3d bar[2] = {point + e, point - e};
  destination().onPolyline(2, bar, normal_, extrusion_, -1);
}

void QvGiLinetyperImpl::putDash(double from, double to) {
  if (kept_ != nullptr) return keptPieceOut(from, to);
  std::size_t first = 0, last = 0;
  piece_.assign(1, pointAt(from, first));
  pieceAlong_.assign(1, from);
  const QvGePoint3d end = pointAt(to, last);
  // Vertices strictly inside the dash go between its two ends, so an end that falls on a vertex is
  // not doubled. With along_ at 0, 3, 7 a dash from 2 to 5 gets points at 2, 3 and 5. piece_ and
  // pieceAlong_ have to grow together, as wideDashOut reads both by one index.
  for (std::size_t i = first + 1; i <= last && i < along_.size(); ++i) {
    if (along_[i] > from && along_[i] < to) {
      piece_.push_back(chain_[i]);
      pieceAlong_.push_back(along_[i]);
    }
  }
  piece_.push_back(end);
  pieceAlong_.push_back(to);
  if (width_ != nullptr) return wideDashOut();
  destination().onPolyline(std::int32_t(piece_.size()), piece_.data(), normal_, extrusion_, -1);
}

// ---- The band of wide polylines ------------------------------------------------------------

void QvGiLinetyperImpl::wideDashOut() {
  constexpr double kTolerance = 1e-10;
  // Cuts the dash wherever neighbouring points share a parameter and sends each run as a polygon
  // of its own: 2, 3, 3, 5 gives the runs 2 to 3 and 3 to 5. Such doubles come from the joints
  // appendSegment leaves between segments.
  std::size_t start = 0;
  for (std::size_t i = 0; i < piece_.size(); ++i) {
    const bool ends = i + 1 == piece_.size() || std::abs(pieceAlong_[i + 1] - pieceAlong_[i]) <= kTolerance;
    if (!ends) continue;
    const std::size_t n = i + 1 - start;
    // A run of one point is a repeated vertex between two runs that cover it.
    if (n > 1) {
      outline_.assign(piece_.begin() + std::ptrdiff_t(start), piece_.begin() + std::ptrdiff_t(i + 1));
      outlineParams_.clear();
      for (std::size_t k = 0; k < n; ++k) {
        // The last point takes its width from its incoming side.
        const double param = pieceAlong_[start + k] - (k + 1 == n ? kTolerance : 0.0);
        outlineParams_.push_back(param * widthParamScale_);
      }
      // outline_ goes in as the centre points and comes back as the outline, so its size is read
      // after this call.
      qvBuildWideOutline(outline_, outlineParams_, *width_);
      destination().onPolygon(std::int32_t(outline_.size()), outline_.data(), normal_, extrusion_);
    }
    start = i + 1;
  }
}

void QvGiLinetyperImpl::clearBand() {
  // Cleared along with the bands below, since it may point into either of them.
  width_ = nullptr;
  widthParamScale_ = 1.0;
  lineBand_.reset();
  arcBand_.reset();
  chainBand_ = false;
  chainTransform_ = nullptr;
}

void QvGiLinetyperImpl::setChainBand(double width, const QvGeTransform3d* transform) {
  clearBand();
  QvGeTransform3d inverse;
  if (transform != nullptr && !transform->invertAffine(inverse, 1e-300)) return;
  // The evaluator needs the curve, which dashChain builds, so the width and the transform are just
  // noted here. The transform is held by pointer and has to outlive the dashing.
  chainBand_ = true;
  chainWidth_ = width;
  chainTransform_ = transform;
}

// Sets the band of one segment and answers the factor by which dashChainMeasured lengthens its
// measure: 1 for a line or when no band could be made, otherwise the one worked out for the arc.
// The chain has to hold this segment's points already.
double QvGiLinetyperImpl::setSegmentBand(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                                     std::uint32_t segment, const std::vector<QvGePoint3d>& chain) {
  clearBand();
  QvGeTransform3d inverse;
  if (transform != nullptr && !transform->invertAffine(inverse, 1e-300)) return 1.0;
  double start = 0.0, end = 0.0;
  qvSegmentWidths(polyline, segment, start, end);
  double length = 0.0;
  for (std::size_t i = 1; i < chain.size(); ++i) length += chain[i].distance(chain[i - 1]);
  if (polyline.segmentKindAt(segment) == QvGiPolyline::kLine) {
    polyline.lineSegment3dAt(segment, bandLine_);
    lineBand_.emplace(start, end, bandLine_, polyline.planeNormal(), transform);
    width_ = &*lineBand_;
    // A line's widths are read by the fraction of the segment covered: for a segment 8 long the
    // scale is 1 / 8 and the parameter 2 becomes 0.25. A segment of no length maps every parameter
    // to 0.
    widthParamScale_ = length > 0.0 ? 1.0 / length : 0.0;
    return 1.0;
  }
  polyline.arcSegment3dAt(segment, bandArc_);
  const double radius = bandArc_.radius();
  if (!(radius > 0.0) || !std::isfinite(radius)) return 1.0;
  arcBand_.emplace(start, end, length, bandArc_, transform);
  width_ = &*arcBand_;
  // With widths 1 and 3 on a radius of 10, c is 1 and the factor 1.1. The cap at the radius keeps
  // the factor from passing 2.
  const double c = std::min((start + end) * 0.25, radius);
  return (radius + c) / radius;
}

void QvGiLinetyperImpl::dashChainMeasured(std::vector<QvGePoint3d>& chain, const QvGeVector3d* normal,
                                      const QvGeVector3d* extrusion, std::int32_t closingMode,
                                      double factor) {
  if (chain.size() < 2) return;
  if (factor == 1.0)
    return dashChain(std::int32_t(chain.size()), chain.data(), normal, extrusion, closingMode);
  // Lengths measured factor times longer: the same as a pattern factor times shorter.
  const QvGiLinetypePattern loaded = applier_.pattern();
  // With a factor of 1.1, a cycle of 1.1 is laid as 1. The full scale is loaded again afterwards,
  // since the next segment may have another factor.
  applier_.loadPattern(loaded, dashScale_ / factor);
  dashChain(std::int32_t(chain.size()), chain.data(), normal, extrusion, closingMode);
  applier_.loadPattern(loaded, dashScale_);
}

// ---- Shapes and texts of a pattern ----------------------------------------------------------

namespace {

bool finite(const QvGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

QvGeVector3d QvGiLinetyperImpl::tangentAt(std::size_t segment) const {
  const std::size_t last = along_.size() - 1;
  // pointAt answers the last point's index at the end of the chain, so step back to the final
  // segment.
  if (segment >= last) segment = last > 0 ? last - 1 : 0;
  // Forward to the next vertex that differs, else back to the last one that did.
  for (std::size_t next = segment + 1; next <= last; ++next) {
    QvGeVector3d step = chain_[next] - chain_[segment];
    int status = 0;
    step.normalizeWithStatus(qvGeDefaultTolerance, status);
    if (status == 0) return step;
  }
  for (std::size_t before = segment; before-- > 0;) {
    QvGeVector3d step = chain_[segment] - chain_[before];
    int status = 0;
    step.normalizeWithStatus(qvGeDefaultTolerance, status);
    if (status == 0) return step;
  }
  return qvGeXAxis3d;
}

bool QvGiLinetyperImpl::loadTextStyle(QvDbStub* id) {
  // A style that could not be opened is remembered as well, so a pattern that repeats it does not
  // try to open it for each symbol.
  if (styleLoaded_ && id == styleId_) return styleFound_;
  QvGiConveyorContext* context = drawContext();
  QvGiContext* drawing = context != nullptr ? context->giContext() : nullptr;
  QvSmartPtr<QvGiDrawable> held;
  const QvGiDrawable* opened =
      drawing != nullptr && id != nullptr ? drawing->openDrawable(id, held) : nullptr;
  loadedStyle_ = QvGiTextStyle();
  if (opened != nullptr) QvGiDrawable::dispatchSetDrawTraits(*opened, &textStyleTraits_);
  styleId_ = id;
  styleLoaded_ = true;
  styleFound_ = opened != nullptr;
  return styleFound_;
}

bool QvGiLinetyperImpl::prepareSymbolStyle(const QvGeVector3d& direction, double scale,
                                       QvGeVector3d& directionOut, QvGeVector3d& upOut) {
  // The size moves from the style into the vectors: the working copy gets size 1, and the returned
  // direction and up get the length s. A symbol scale of 0.5 with a text size of 4 gives vectors 2
  // long; for a shape file the text size is ignored and they are 0.5 long. loadedStyle_ stays
  // untouched, because loadTextStyle may answer from it again.
  workingStyle_ = loadedStyle_;
  workingStyle_.setTextSize(1.0);
  workingStyle_.setXScale(1.0);
  workingStyle_.setObliquingAngle(0.0);
  double s = scale;
  if (!loadedStyle_.isShapeFile()) {
    const double size = loadedStyle_.textSize();
    s *= size == 0.0 ? 1.0 : size;
  }
  if (s == 0.0) s = 1.0;
  if (!std::isfinite(s)) return false;
  const QvGeVector3d unit = direction.unitCopy();
  QvGeVector3d up = hasPlaneNormal_ ? planeNormal_.cross(unit) : unit.somePerpendicular();
  int status = 0;
  up.normalizeWithStatus(qvGeDefaultTolerance, status);
  // A direction along the plane normal gives a zero cross product, hence the second choice.
  if (status != 0) up = unit.somePerpendicular();
  directionOut = unit * s;
  upOut = up * s;
  // Mirroring is expressed by turning the vector round, and the flag is cleared so that it is not
  // applied twice.
  if (workingStyle_.isBackward()) {
    workingStyle_.setBackward(false);
    directionOut = -directionOut;
  }
  if (workingStyle_.isUpsideDown()) {
    workingStyle_.setUpsideDown(false);
    upOut = -upOut;
  }
  return true;
}

// The symbol sits at the parameter, moved along the curve and across it (to its left) by the
// element's offset, and is turned by the element's rotation about the plane normal.
void QvGiLinetyperImpl::putSymbol(double param, const QvGiLinetypeElement& element) {
  if (chain_ == nullptr && kept_ == nullptr) return;
  QvGeVector3d tangent;
  const QvGePoint3d at = frameAt(param, tangent);
  QvGeVector3d up = hasPlaneNormal_ ? planeNormal_ : tangent.cross(tangent.somePerpendicular());
  // With the tangent along X and the normal along Z, left is Y: an offset of (0.2, 0.3) at (5, 0,
  // 0) puts the symbol at (5.2, 0.3, 0).
  const QvGeVector3d left = up.cross(tangent);
  const QvGePoint3d position = at + tangent * element.offset.x + left * element.offset.y;
  // A symbol placed, turned or sized by numbers that are not finite is left out.
  if (!finite(position) || !std::isfinite(element.rotation) ||
      !std::isfinite(element.symbolScale) || !loadTextStyle(element.textStyle))
    return;
  const bool absolute = (element.flags & QvGiLinetypeElement::kAbsoluteRotation) != 0;
  // Absolute rotation counts from the X axis, not from the run of the curve.
  QvGeVector3d direction = absolute ? qvGeXAxis3d : tangent;
  if (element.rotation != 0.0) direction.rotateAboutAxis(element.rotation, up);
  QvGeVector3d directionOut, upOut;
  // Reads loadedStyle_, which the loadTextStyle call above has filled for this element.
  if (!prepareSymbolStyle(direction, element.symbolScale, directionOut, upOut)) return;
  if ((element.flags & QvGiLinetypeElement::kText) != 0) {
    destination().onText(position, directionOut, upOut, element.text.c_str(),
                         element.text.length(), false, &workingStyle_, extrusion_);
  } else {
    destination().onShape(position, directionOut, upOut, element.shapeNumber, &workingStyle_,
                          extrusion_);
  }
}

// ---- Entry points --------------------------------------------------------------------------

void QvGiLinetyperImpl::onPolyline(std::int32_t count, const QvGePoint3d* points,
                               const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                               std::int32_t baseMarker) {
  followTraits();
  if (!dashes() || count < 2)
    return destination().onPolyline(count, points, normal, extrusion, baseMarker);
  // tessellationMode_ is kOpen except while the base class breaks down a circle, whose points
  // arrive here and have to be fitted closed.
  dashChain(count, points, normal, extrusion, tessellationMode_);
}

void QvGiLinetyperImpl::onPolygon(std::int32_t count, const QvGePoint3d* points,
                              const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  followTraits();
  // A filled polygon stays whole, because dashes along its edge would lose the fill.
  if (!dashes() || count < 2 || isFillOn())
    return destination().onPolygon(count, points, normal, extrusion);
  // The first point is repeated at the end so that the closing edge is dashed too; a square
  // becomes five points.
  std::vector<QvGePoint3d> closed(points, points + count);
  closed.push_back(points[0]);
  dashChain(count + 1, closed.data(), normal, extrusion, QvGiLinetypeApplier::kFitClosed);
}

void QvGiLinetyperImpl::onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                             const QvGeVector3d* extrusion) {
  followTraits();
  if (!dashes()) return destination().onCircle(center, radius, normal, extrusion);
  if (keepCircularArcs_) {
    const QvGeCircArc3d circle(center, normal, radius);
    return dashKeptCurve(circle, circle, circle.normal(), extrusion, deviation(0, center));
  }
  tessellationMode_ = QvGiLinetypeApplier::kFitClosed;
  QvGiGeometrySimplifier::onCircle(center, radius, normal, extrusion);
  tessellationMode_ = QvGiLinetypeApplier::kOpen;
}

void QvGiLinetyperImpl::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                    const QvGePoint3d& third, const QvGeVector3d* extrusion) {
  followTraits();
  if (!dashes()) return destination().onCircle3Points(first, second, third, extrusion);
  if (keepCircularArcs_) {
    QvGeCircArc3d circle;
    int status = 0;
    circle.setThroughPoints(first, second, third, status);
    if (status != 0) {
      // Points that define no circle are dashed as the closed path through them.
      const QvGePoint3d round[4] = {first, second, third, first};
      return onPolyline(4, round, nullptr, extrusion, -1);
    }
    // setThroughPoints leaves an arc from the first to the third point, which is how onArc3Points
    // uses it; this turns it into the full circle.
    circle.setCircle(circle.center(), circle.normal(), circle.radius());
    return dashKeptCurve(circle, circle, circle.normal(), extrusion, deviation(0, first));
  }
  tessellationMode_ = QvGiLinetypeApplier::kFitClosed;
  QvGiGeometrySimplifier::onCircle3Points(first, second, third, extrusion);
  tessellationMode_ = QvGiLinetypeApplier::kOpen;
}

void QvGiLinetyperImpl::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                          const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                          const QvGeVector3d* extrusion) {
  followTraits();
  if (!dashes())
    return destination().onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
  if (keepCircularArcs_) {
    // The parameter is the angle from startVector, running from 0 to sweep. Pieces of a kept arc
    // go out with arc kind 0, whatever arcKind was.
    const QvGeCircArc3d arc(center, normal, startVector.unitCopy(), radius, 0.0, sweep);
    return dashKeptCurve(arc, arc, arc.normal(), extrusion, deviation(0, center));
  }
  QvGiGeometrySimplifier::onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
}

void QvGiLinetyperImpl::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                 const QvGePoint3d& end, std::int32_t arcKind,
                                 const QvGeVector3d* extrusion) {
  followTraits();
  if (!dashes()) return destination().onArc3Points(start, middle, end, arcKind, extrusion);
  if (keepCircularArcs_) {
    QvGeCircArc3d arc;
    int status = 0;
    arc.setThroughPoints(start, middle, end, status);
    // One point is below the two that onPolyline dashes, so this goes on as a single dot at the
    // start.
    if (status != 0) return onPolyline(1, &start, nullptr, extrusion, -1);
    return dashKeptCurve(arc, arc, arc.normal(), extrusion, deviation(0, middle));
  }
  QvGiGeometrySimplifier::onArc3Points(start, middle, end, arcKind, extrusion);
}

void QvGiLinetyperImpl::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                               std::int32_t arcKind, const QvGeVector3d* extrusion) {
  followTraits();
  if (!dashes()) return destination().onEllipArc(arc, endPoints, arcKind, extrusion);
  if (keepFreeCurves_) {
    const double tolerance = deviation(1, arc.center());
    // Lengths are measured on the samples while the pieces are cut from the arc itself, so a
    // parameter has to mean the same place on both.
    const QvGeCachingCurve3d samples(arc, tolerance);
    return dashKeptCurve(samples, arc, arc.normal(), extrusion, tolerance);
  }
  QvGiGeometrySimplifier::onEllipArc(arc, endPoints, arcKind, extrusion);
}

void QvGiLinetyperImpl::onNurbs(const QvGeNurbCurve3d& curve) {
  followTraits();
  if (!dashes()) return destination().onNurbs(curve);
  // The first control point is read for the deviation, so a curve without any takes the other way.
  if (keepFreeCurves_ && curve.controlPointCount() > 0) {
    const double tolerance = deviation(1, curve.controlPointAt(0));
    const QvGeCachingCurve3d samples(curve, tolerance);
    QvGePlane plane;
    QvGeVector3d normal;
    if (curve.isPlanar(plane)) normal = plane.normal();
    return dashKeptCurve(samples, curve, normal, nullptr, tolerance);
  }
  QvGiGeometrySimplifier::onNurbs(curve);
}

// ---- Curves that keep their kind ----------------------------------------------------------

void QvGiLinetyperImpl::dashKeptCurve(const QvGeCurve3d& measured, const QvGeCurve3d& curve, const QvGeVector3d& normal,
                                  const QvGeVector3d* extrusion, double tolerance) {
  int status = 1;
  planeNormal_ = normal;
  if (!normal.isZeroWithin(qvGeDefaultTolerance)) planeNormal_.normalizeWithStatus(qvGeDefaultTolerance, status);
  hasPlaneNormal_ = status == 0;
  // Points at the member, not at the caller's vector; a normal too short to normalise is handed on
  // as null.
  normal_ = hasPlaneNormal_ ? &planeNormal_ : nullptr;
  extrusion_ = extrusion;
  // While kept_ is set, putDot, putDash and frameAt work on the curve instead of the chain. forget
  // clears it even when dashCurve throws for an unbounded curve, so that a later chain is not
  // taken for this curve.
  kept_ = &curve;
  struct Forget {
    QvGiLinetyperImpl& linetyper;
    ~Forget() { linetyper.kept_ = nullptr; }
  } forget{*this};
  applier_.assignDeviation(tolerance);
  // A curve the pattern cannot be laid on is left undrawn.
  applier_.dashCurve(measured, *this, QvGiLinetypeApplier::kFitIfClosed);
}

QvGePoint3d QvGiLinetyperImpl::frameAt(double param, QvGeVector3d& tangent) const {
  if (kept_ == nullptr) {
    std::size_t segment = 0;
    const QvGePoint3d at = pointAt(param, segment);
    tangent = tangentAt(segment);
    return at;
  }
  QvArray<QvGeVector3d> derivatives;
  const QvGePoint3d at = kept_->evaluateDerivatives(param, 1, derivatives);
  tangent = derivatives.isEmpty() ? QvGeVector3d() : derivatives[0];
  int status = 0;
  tangent.normalizeWithStatus(qvGeDefaultTolerance, status);
  // Where the first derivative vanishes, as at a cusp, the X axis stands in.
  if (status != 0) tangent = qvGeXAxis3d;
  return at;
}

void QvGiLinetyperImpl::keptPieceOut(double from, double to) {
  if (kept_->isOfKind(kCircArc3d)) {
    const auto& arc = static_cast<const QvGeCircArc3d&>(*kept_);
    // The parameters are angles: a piece from 0.5 to 0.8 starts in the direction found at 0.5 and
    // sweeps 0.3.
    QvGeVector3d start = kept_->evaluatePoint(from) - arc.center();
    int status = 0;
    start.normalizeWithStatus(qvGeDefaultTolerance, status);
    if (status != 0) return;
    return destination().onArc(arc.center(), arc.radius(), arc.normal(), start, to - from, 0, extrusion_);
  }
  if (kept_->isOfKind(kEllipArc3d)) {
    QvGeEllipArc3d piece(static_cast<const QvGeEllipArc3d&>(*kept_));
    piece.setAngles(from, to);
    return destination().onEllipArc(piece, nullptr, 0, extrusion_);
  }
  // Past the three kinds tested here no piece is sent, so a further kept kind needs a branch of
  // its own.
  if (kept_->isOfKind(kNurbCurve3d)) {
    // The piece between the two parameters, split out of the curve.
    QvGeCurve3d *before = nullptr, *rest = nullptr;
    kept_->splitAt(from, before, rest);
    delete before;
    // tail borrows either rest or the whole curve, so it is never deleted itself, and rest is
    // deleted last because the second split reads from it.
    const QvGeCurve3d* tail = rest != nullptr ? rest : kept_;
    QvGeCurve3d *piece = nullptr, *after = nullptr;
    tail->splitAt(to, piece, after);
    delete after;
    if (piece != nullptr && piece->isOfKind(kNurbCurve3d)) destination().onNurbs(static_cast<const QvGeNurbCurve3d&>(*piece));
    delete piece;
    delete rest;
  }
}

// A lightweight polyline is dashed along its segments: as one chain when its pattern runs on
// across vertices (a closed one drawn whole starts and ends at its second vertex), else
// segment by segment with the pattern starting afresh at each vertex. Arcs are dashed along
// their samples. On a wide polyline the dashes are pieces of its band: a uniform width across
// the chain, or each segment's widths growing from its start to its end, an arc's dashes
// measured on the middle of its band's outer half.
void QvGiLinetyperImpl::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                            std::uint32_t firstSegment, std::uint32_t segmentCount) {
  followTraits();
  if (!dashes()) return destination().onPline(polyline, transform, firstSegment, segmentCount);
  const std::uint32_t vertices = polyline.vertexCount();
  if (vertices < 2)
    return QvGiGeometrySimplifier::onPline(polyline, transform, firstSegment, segmentCount);
  const bool closed = polyline.closed();
  // A count of 0 means all segments: four vertices make four when closed and three when open.
  const std::uint32_t count = segmentCount != 0 ? segmentCount : vertices - (closed ? 0 : 1);
  const bool whole = closed && firstSegment == 0 && count == vertices;
  // Summed in 64 bits so that it cannot wrap, then cut to the last segment: first 2 and count 5 on
  // an open polyline of four vertices end at 3, leaving segment 2 alone.
  const std::uint64_t end =
      std::min<std::uint64_t>(std::uint64_t(firstSegment) + count, closed ? vertices : vertices - 1);
  QvGeVector3d normal = polyline.planeNormal();
  if (transform != nullptr) {
    int status = 0;
    normal.applyTransform(*transform).normalizeWithStatus(qvGeDefaultTolerance, status);
  }
  const double thickness = polyline.thicknessValue();
  const QvGeVector3d raised = normal * thickness;
  const QvGeVector3d* extrusion = std::abs(thickness) > 1e-10 ? &raised : nullptr;
  const double uniform = polyline.uniformWidth();
  const bool uniformlyWide = std::abs(uniform) > 1e-10;
  const bool vertexWidths = polyline.hasVertexWidths();
  std::vector<std::uint32_t> order;
  for (std::uint64_t i = firstSegment; i < end; ++i) order.push_back(std::uint32_t(i));
  // Segments 0, 1, 2, 3 become 1, 2, 3, 0.
  if (whole && order.size() > 1) std::rotate(order.begin(), order.begin() + 1, order.end());
  std::vector<QvGePoint3d> chain;
  // The bands and the transform pointer must not outlast this call, not even when something
  // throws.
  struct BandReset {
    QvGiLinetyperImpl& linetyper;
    ~BandReset() { linetyper.clearBand(); }
  } reset{*this};
  // Vertex widths force the way segment by segment, since a chain band has one width throughout.
  if (polyline.continuousLinetype() && !vertexWidths) {
    for (std::uint32_t segment : order) appendSegment(polyline, transform, segment, chain);
    if (uniformlyWide) {
      double width = 0.0, same = 0.0;
      qvSegmentWidths(polyline, order.empty() ? 0 : order.front(), width, same);
      setChainBand(width, transform);
    }
    dashChainMeasured(chain, &normal, extrusion, QvGiLinetypeApplier::kFitIfClosed, 1.0);
    return;
  }
  for (std::uint32_t segment : order) {
    chain.clear();
    appendSegment(polyline, transform, segment, chain);
    // Comes after appendSegment, because the band's length is measured on the chain.
    const double factor =
        uniformlyWide || vertexWidths ? setSegmentBand(polyline, transform, segment, chain) : 1.0;
    dashChainMeasured(chain, &normal, extrusion, QvGiLinetypeApplier::kOpen, factor);
  }
}

// Appends the points of one segment: a line's ends, an arc's samples within the deviation, a
// vertex repeated in place twice; carried by the transform.
void QvGiLinetyperImpl::appendSegment(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                                  std::uint32_t segment, std::vector<QvGePoint3d>& chain) {
  // Marks where this segment begins, so that the points of earlier segments are not transformed
  // twice.
  const std::size_t from = chain.size();
  switch (polyline.segmentKindAt(segment)) {
    case QvGiPolyline::kLine: {
      QvGeLineSeg3d line;
      polyline.lineSegment3dAt(segment, line);
      // Both ends are added, so a joint with the next segment appears twice. The doubled vertex
      // adds no length to along_, and wideDashOut ends a run there.
      chain.insert(chain.end(), {line.startPoint(), line.endPoint()});
      break;
    }
    case QvGiPolyline::kArc: {
      QvGeCircArc3d arc;
      polyline.arcSegment3dAt(segment, arc);
      QvGeInterval interval;
      arc.getInterval(interval);
      QvGePoint3dArray samples;
      arc.samplePoints(interval.lowerBound(), interval.upperBound(), deviation(0, arc.center()),
                       samples);
      chain.insert(chain.end(), samples.begin(), samples.end());
      break;
    }
    default:
      return;
  }
  if (transform != nullptr)
    for (std::size_t i = from; i < chain.size(); ++i) chain[i].applyTransform(*transform);
}

// ---- Primitives that are never dashed ------------------------------------------------------

void QvGiLinetyperImpl::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  // An endless line has no length to fit cycles to, and dashCurve throws for an unbounded curve,
  // so it goes on as it came.
  destination().onXline(first, second);
}

void QvGiLinetyperImpl::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  destination().onRay(base, through);
}

void QvGiLinetyperImpl::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                           const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                           const QvGiVertexAttributes* vertexData) {
  // Goes on without followTraits, since no pattern is consulted; the edges of meshes and shells
  // leave this stage undashed.
  destination().onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiLinetyperImpl::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                            std::int32_t faceListLength, const std::int32_t* faceList,
                            const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                            const QvGiVertexAttributes* vertexData) {
  destination().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
}

void QvGiLinetyperImpl::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                           const QvGeVector3d& up, const char16_t* characters, std::int32_t count,
                           bool raw, const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  // Serves texts that come from the sources; those of a pattern go from putSymbol straight to the
  // destination and do not pass here.
  destination().onText(position, direction, up, characters, count, raw, style, extrusion);
}

void QvGiLinetyperImpl::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                            const QvGeVector3d& up, std::int32_t shapeNumber,
                            const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  destination().onShape(position, direction, up, shapeNumber, style, extrusion);
}

void QvGiLinetyperImpl::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                  const QvGeVector3d& v, const QvGiRasterImage* image,
                                  const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                  bool transparency, double brightness, double contrast,
                                  double fade) {
  // The image and its boundary are passed on by pointer and are not kept here.
  destination().onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency,
                              brightness, contrast, fade);
}

void QvGiLinetyperImpl::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                               const QvGeVector3d& v, const QvRxObject* metafile,
                               bool deviceAligned, bool clippingAllowed) {
  destination().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
}
