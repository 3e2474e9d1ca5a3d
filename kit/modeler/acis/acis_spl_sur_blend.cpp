// The blend surfaces: edge blends (rolling ball, variable radius, surface to surface) over
// their supports, spine and radii, and vertex blends over their boundaries. They keep their
// data and draw through their stored approximation; a rolling-ball blend without one rolls its
// ball along the spine.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

constexpr double kRangeTolerance = 1e-12;
constexpr SplSurNames kRbBlendNames{"rb_blend_spl_sur", "rbblnsur", false};
constexpr SplSurNames kVarBlendNames{"varblendsplsur", "varblendsplsur", false};
constexpr SplSurNames kSrfSrfNames{"srf_srf_v_bl_spl_sur", "srfsrfblndsur", false};
constexpr SplSurNames kVertexBlendNames{"VBL_SURF", "vertexblendsur", false};
inline constexpr Logical::Words kConvexWords{"convex", "concave"};
inline constexpr Logical::Words kEnvelopeWords{"rb_envelope", "rb_snapshot"};
// The radius enum doubles as a record count: -1 means that neither radii nor a cross section
// follow, 1 means two radii, and any other value means one.
constexpr std::int32_t kNoRadius = -1;
constexpr std::int32_t kTwoRadii = 1;
// Below this a fit tolerance counts as none.
constexpr double kNearlyZero = 1e-10;
// Contact points closer than this angle get an arc this much wider on either side.
constexpr double kNarrowestArc = 0.001;

KeptInterval unboundedRange() { return KeptInterval{QvGeInterval(kRangeTolerance), false}; }

bool isBounded(const KeptInterval& range) { return range.interval.isBounded(); }

}  // namespace

// ---- edge blends

Blend_spl_sur::Blend_spl_sur(File& file, const SplSurNames& names)
    : Spl_sur(file, names),
      crossSection_(file),
      legalRange_(unboundedRange()),
      spineRange_(unboundedRange()) {
  // A new blend starts without radii, so its null radii_ entries agree with the count that
  // exportFields tests.
  radiusCount_.setValue(kNoRadius);
}

Blend_spl_sur::~Blend_spl_sur() = default;

// Reads the fields in exactly the order exportFields writes them; the two must change together.
// Values that the stream's version does not carry get defaults, so importing into a used object
// leaves no old spine range, counts or extras behind.
void Blend_spl_sur::importFields(StreamIn& in) {
  File& file = *owningFile();
  for (std::unique_ptr<BlendSupport>& support : supports_) support = readBlendSupport(file, in);
  spine_ = readCurveDef(file, in);
  radius_ = in.readDouble();
  value2_ = in.readDouble();
  in.readEnum(radiusCount_);
  for (std::unique_ptr<Var_Radius>& radius : radii_) radius.reset();
  if (radiusCount_.value() != kNoRadius) {
    radii_[0] = readVarRadius(file, in);
    if (radiusCount_.value() == kTwoRadii) radii_[1] = readVarRadius(file, in);
    crossSection_.importFields(in);
  }
  // From version 500 the record itself holds only the legal range, and the other ranges and
  // closures come with the common block. A version 400 stream instead gives ranges_[0], the legal
  // range, ranges_[1] and two closure numbers, in that order.
  const bool common = in.version() >= 500;
  if (!common) ranges_[0].read(in);
  legalRange_.read(in);
  if (!common) {
    ranges_[1].read(in);
    closed_[0] = in.readLong();
    closed_[1] = in.readLong();
  }
  // Streams before 201 have no spine data, so these defaults are what remains for them.
  spineRange_ = unboundedRange();
  spineCount_ = count5_ = 0;
  values_[0] = values_[1] = 0.0;
  if (in.version() >= 201) {
    spineRange_.read(in);
    spineCount_ = in.readLong();
    values_[0] = in.readDouble();
    values_[1] = in.readDouble();
    count5_ = in.readLong();
  }
  trailingFlag_.setValue(false);
  for (std::int32_t& extra : extras_) extra = 0;
  if (common) {
    readCommon(in);
    // The ranges follow the approximation; bare ranges stay as the record gives them.
    if (approxLevel_.value() != Enum::kApproxNone) {
      ranges_[0].interval = summary_.range(true);
      ranges_[1].interval = summary_.range(false);
    }
    // The old closure numbers are rebuilt from the common block so that a later export below
    // version 500 has them to write. Only the exact name CLOSED gives 1.
    for (int d = 0; d < 2; ++d) closed_[d] = closures_[d].name() == "CLOSED" ? 1 : 0;
  }
  // The newer field comes first in the record: the flag of 21500 precedes the extras of 21200. A
  // 21200 stream goes straight to the extras.
  if (in.version() >= 21500) in.readLogical(trailingFlag_);
  if (in.version() >= 21200) {
    for (std::int32_t& extra : extras_) extra = in.readLong();
  }
}

void Blend_spl_sur::exportFields(StreamOut& out) {
  for (const std::unique_ptr<BlendSupport>& support : supports_) {
    writeBlendSupport(required(support), out);
    out.newLine();
  }
  writeCurveDef(required(spine_), out);
  out.writeDouble(radius_).writeDouble(value2_).newLine().writeEnum(radiusCount_);
  if (radiusCount_.value() != kNoRadius) {
    writeVarRadius(required(radii_[0]), out);
    if (radiusCount_.value() == kTwoRadii) writeVarRadius(required(radii_[1]), out);
    crossSection_.exportFields(out);
  }
  out.newLine();
  const bool common = out.version() >= 500;
  if (!common) {
    // Versions up to 400 get their unbounded ranges filled in before writing. This changes the
    // object itself, not a copy, so the filled ranges stay after the export.
    if (out.version() <= 400) completeOldRanges();
    ranges_[0].write(out);
    legalRange_.write(out);
    ranges_[1].write(out);
    out.writeLong(closed_[0]).writeLong(closed_[1]).newLine();
  } else {
    legalRange_.write(out);
  }
  if (out.version() >= 201) {
    spineRange_.write(out);
    out.newLine().writeLong(spineCount_).writeDouble(values_[0]).writeDouble(values_[1]).newLine();
    out.writeLong(count5_).newLine();
  }
  if (common) writeCommon(out);
  if (out.version() >= 21500) out.writeLogical(trailingFlag_);
  if (out.version() >= 21200) {
    for (std::int32_t extra : extras_) out.writeLong(extra);
  }
}

// Fills each unbounded range from its partner: spineRange_ and ranges_[1] supply each other, as do
// legalRange_ and ranges_[0]. With ranges_[1] at 0 to 5 and no spine range, the spine range
// becomes 0 to 5. A pair with no bounded source stays unbounded.
void Blend_spl_sur::completeOldRanges() {
  if (!isBounded(spineRange_)) {
    if (isBounded(ranges_[1])) {
      spineRange_ = ranges_[1];
    } else if (spine_ != nullptr) {
      const QvGeInterval& own = spine_->range();
      // The spine's own range is used if bounded, else one made from its start and end parameters.
      spineRange_.interval = own.isBounded() ? own : QvGeInterval(spine_->startParam(), spine_->endParam(), kRangeTolerance);
    }
    ranges_[1] = spineRange_;
  }
  if (!isBounded(ranges_[1])) ranges_[1] = spineRange_;
  if (!isBounded(ranges_[0])) ranges_[0] = legalRange_;
  if (!isBounded(legalRange_)) legalRange_ = ranges_[0];
}

void Blend_spl_sur::resolveReferences() {
  for (const std::unique_ptr<BlendSupport>& support : supports_) {
    if (support != nullptr) support->resolveReferences();
  }
  if (spine_ != nullptr) spine_->resolveReferences();
}

Rb_Blend_spl_sur::Rb_Blend_spl_sur(File& file) : Blend_spl_sur(file, kRbBlendNames) {}

// Builds the ball's cross section at one spine parameter: a circle about the spine point, trimmed
// to run from the first support's contact to the second's by the shorter way. Returns false if a
// support is missing or finds no contact, or if no plane can be fixed.
bool Rb_Blend_spl_sur::sectionArc(const QvGeNurbCurve3d& spine, double parameter, QvGeCircArc3d& arc) const {
  QvArray<QvGeVector3d> derivatives;
  const QvGePoint3d centre = spine.evaluateDerivatives(parameter, 1, derivatives);
  QvGePoint3d contacts[2];
  for (int i = 0; i < 2; ++i)
    if (supports_[i] == nullptr || !supports_[i]->contactPoint(centre, parameter, contacts[i])) return false;
  const QvGeVector3d tangent = derivatives.length() > 0 ? derivatives[0] : QvGeVector3d();
  const double tolerance = std::fabs(fitTolerance_) <= kNearlyZero ? kNearlyZero : fitTolerance_;
  // The cross product of the two radius vectors has length r * r * sin(angle). It vanishes when
  // the contacts coincide or lie opposite each other, and the spine tangent then gives the plane.
  QvGeVector3d normal = (centre - contacts[0]).cross(centre - contacts[1]);
  if (normal.length() < tolerance) {
    normal = tangent;
  } else {
    normal = normal.unitCopy();
    // Keeping the normal on the tangent's side stops it from flipping between neighbouring
    // sections.
    if (normal.dot(tangent) < 0.0) normal = -normal;
  }
  if (normal.isZeroWithin()) return false;
  arc = QvGeCircArc3d(centre, normal, std::fabs(radius_));
  double a1 = arc.parameterOf(contacts[0]), a2 = arc.parameterOf(contacts[1]);
  const double turn = 2.0 * std::numbers::pi;
  // The short way crosses the zero angle here: 350 and 20 degrees become 350 and 380, an arc of
  // 30.
  if (a2 < a1 && a1 - a2 > std::numbers::pi) {
    a2 += turn;
  } else if (a2 < a1 || a2 - a1 > std::numbers::pi) {
    // Going up from a1 to a2 would be the long way round, so the circle's sense is reversed and
    // both contacts are measured again. Contacts at 90 and 30 degrees then span 60 in the
    // increasing direction. The full turn is set first so that neither contact is measured against
    // a trimmed arc.
    arc.reverseParameter();
    arc.setAngles(0.0, turn);
    a1 = arc.parameterOf(contacts[0]);
    a2 = arc.parameterOf(contacts[1]);
    if (a2 < a1) a2 += turn;
  } else if (a2 - a1 < kNarrowestArc) {
    // Coincident contacts at angle 1 give an arc from 0.999 to 1.001 instead of an empty one.
    a1 -= kNarrowestArc;
    a2 += kNarrowestArc;
  }
  arc.setAngles(a1, a2);
  return true;
}

// Each section is cut into the same segmentCount_ pieces, whatever its own angle, so that the
// sections match when skinned. makeApproximation sets that count; while it is below 1 the result
// is null.
std::unique_ptr<QvGeNurbCurve3d> Rb_Blend_spl_sur::sectionCurve(const QvGeNurbCurve3d& spine, double parameter) const {
  QvGeCircArc3d arc;
  if (segmentCount_ < 1 || !sectionArc(spine, parameter, arc)) return nullptr;
  auto section = std::make_unique<QvGeNurbCurve3d>();
  section->setFromEllipArc(QvGeEllipArc3d(arc), segmentCount_);
  return section;
}

std::unique_ptr<QvGeNurbCurve3d> Rb_Blend_spl_sur::preparedSpine() const {
  if (dynamic_cast<const EllipseDef*>(spine_.get()) == nullptr) {
    // A straight spine over its own range, else over the spine range or the v range.
    const QvGeInterval& asked = isBounded(spineRange_) ? spineRange_.interval : vRange();
    return profileForm(spine_.get(), dynamic_cast<const StraightDef*>(spine_.get()) != nullptr ? asked : QvGeInterval(), true);
  }
  // An elliptic spine over its angles, cut at twentieths of them.
  double ends[2] = {0.0, 2.0 * std::numbers::pi};
  // The v range comes last, so its bounds win over the spine range's. Each bound is taken
  // separately, and a side bounded by neither keeps 0 or a full turn.
  for (const QvGeInterval& range : {spineRange_.interval, vRange()}) {
    if (range.isBoundedBelow()) ends[0] = range.lowerBound();
    if (range.isBoundedAbove()) ends[1] = range.upperBound();
  }
  // Written as a negation so that NaN bounds are refused along with empty and reversed ranges.
  if (!(ends[1] > ends[0])) return nullptr;
  std::unique_ptr<QvGeNurbCurve3d> form = profileForm(spine_.get(), QvGeInterval(ends[0], ends[1], kRangeTolerance), false);
  if (form == nullptr) return nullptr;
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  form->getDefinition(degree, rational, periodic, knots, points, weights);
  // Knots are mapped onto the angle range so that the cut values below fall inside the curve's
  // domain.
  knots.mapToRange(ends[0], ends[1]);
  auto spine = std::make_unique<QvGeNurbCurve3d>(degree, knots, points, weights);
  const double step = (ends[1] - ends[0]) / 20.0;
  for (int i = 1; i < 20; ++i) {
    const double t = ends[0] + i * step;
    bool near = false;
    // A cut within a tenth of a step of an existing knot is skipped, which avoids sliver spans and
    // repeated knots. Over a quarter turn the step is about 0.0785, so the margin is about
    // 0.00785.
    for (int k = 0; k < spine->knotCount() && !near; ++k) near = std::fabs(spine->knotAt(k) - t) <= 0.1 * step;
    if (!near) *spine = spine->withKnotInserted(t, 1);
  }
  return spine;
}

// Uses the stored approximation if there is one, else skins arcs along the spine. Although const,
// it updates segmentCount_, which sectionCurve reads, so the measuring loop must come before the
// skinning.
bool Rb_Blend_spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  if (Spl_sur::makeApproximation(target)) return true;
  const std::unique_ptr<QvGeNurbCurve3d> spine = preparedSpine();
  if (spine == nullptr) return false;
  // The pieces each arc needs: one per quarter turn of the widest.
  QvArray<double> knots;
  spine->knotVector().distinctKnots(knots);
  for (double knot : knots) {
    QvGeCircArc3d arc;
    // Measuring stops at the first knot without an arc; the count found up to there still stands.
    if (!sectionArc(*spine, knot, arc)) break;
    double angle = std::fabs(arc.endAngle() - arc.startAngle());
    if (angle > std::numbers::pi) angle = 2.0 * std::numbers::pi - angle;
    // An arc of 100 degrees is 1.11 quarter turns and needs 2 pieces. The small subtraction keeps
    // rounding from pushing an exact quarter turn to 2. The count only grows, so a repeated call
    // never lowers it.
    segmentCount_ = std::max(segmentCount_, std::clamp(int(std::ceil(angle / (0.5 * std::numbers::pi) - 1e-12)), 1, 4));
  }
  return segmentCount_ > 0 && skinAlongSpine(*this, *spine, target);
}

// ---- variable-radius blends

Var_blend_spl_sur::Var_blend_spl_sur(File& file) : Var_blend_spl_sur(file, kVarBlendNames) {}

Var_blend_spl_sur::Var_blend_spl_sur(File& file, const SplSurNames& names)
    : Blend_spl_sur(file, names),
      convexity_(kConvexWords, true),
      envelope_(kEnvelopeWords, true),
      blendRange_(unboundedRange()) {}

Var_blend_spl_sur::~Var_blend_spl_sur() = default;

void Var_blend_spl_sur::importFields(StreamIn& in) {
  Blend_spl_sur::importFields(in);
  // Dropped before the read, so a read that throws leaves no curve from an earlier import.
  defCurve_.reset();
  defCurve_ = readCurveDef(*owningFile(), in);
  in.readLogical(convexity_);
  // Older streams leave envelope_ as it was, which is true on a new object.
  if (in.version() >= 400) in.readLogical(envelope_);
  // Below 21200 the record ends here, and blendRange_ and the parameter curves keep their present
  // values.
  if (in.version() < 21200) return;
  blendRange_.read(in);
  for (BS2_Curve& curve : paramCurves_) curve.importFields(in);
}

// The base fields must go first, since importFields reads them before its own.
void Var_blend_spl_sur::exportFields(StreamOut& out) {
  Blend_spl_sur::exportFields(out);
  writeCurveDef(required(defCurve_), out);
  out.newLine().writeLogical(convexity_).newLine();
  if (out.version() >= 400) out.writeLogical(envelope_).newLine();
  if (out.version() < 21200) return;
  blendRange_.write(out);
  for (BS2_Curve& curve : paramCurves_) curve.exportFields(out);
}

void Var_blend_spl_sur::resolveReferences() {
  Blend_spl_sur::resolveReferences();
  if (defCurve_ != nullptr) defCurve_->resolveReferences();
}

// Shares the whole variable-radius record and differs here only in its names.
Srf_srf_v_bl_spl_sur::Srf_srf_v_bl_spl_sur(File& file) : Var_blend_spl_sur(file, kSrfSrfNames) {}

// ---- vertex blends

Vbl_spl_sur::Vbl_spl_sur(File& file) : Spl_sur(file, kVertexBlendNames) {}
Vbl_spl_sur::~Vbl_spl_sur() = default;

// This record has no version branches and does not use the common block: it is a count, that many
// boundaries, a number and the fit tolerance. Old boundaries are cleared first, so a second import
// replaces them instead of appending.
void Vbl_spl_sur::importFields(StreamIn& in) {
  boundaries_.clear();
  const std::int32_t count = in.readLong();
  in.checkCount(count);
  for (std::int32_t i = 0; i < count; ++i) boundaries_.push_back(readBdyGeom(*owningFile(), in));
  value_ = in.readLong();
  fitTolerance_ = in.readDouble();
}

// The count is taken from the list itself, so it always agrees with the boundaries written after
// it.
void Vbl_spl_sur::exportFields(StreamOut& out) {
  out.writeLong(std::int32_t(boundaries_.size())).newLine();
  for (const std::unique_ptr<BdyGeom>& boundary : boundaries_) {
    writeBdyGeom(*boundary, out);
    out.newLine();
  }
  out.writeLong(value_).writeDouble(fitTolerance_);
}

void Vbl_spl_sur::resolveReferences() {
  for (const std::unique_ptr<BdyGeom>& boundary : boundaries_) boundary->resolveReferences();
}

}  // namespace ACIS
