/*
 * Reads, writes and rebuilds the spline surfaces of a model file. makeSplSur picks the class by
 * the identifier in the data; the class reads its own fields and, in most of those here, hands
 * over to the common part of Spl_sur for the approximation, closures, singularities and
 * discontinuities. How much of that the data holds depends on the file version and on
 * approxLevel_, and each export mirrors the order of its import. bsplineSurface asks the virtual
 * makeApproximation for a B-spline when one is first wanted and keeps it in cached_, which has to
 * be dropped whenever the data it came from changes.
 */
#include "kit/modeler/acis/acis_spl_sur.h"

#include <cmath>
#include <numbers>

#include "kit/ge/ellip_arc3d.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

constexpr double kRangeTolerance = 1e-12;
constexpr double kAlignTolerance = 1e-10;
// The largest net a sum of two curves is made into: two long curves of a hostile file would
// otherwise ask for the product of their lengths.
constexpr std::int64_t kMaxSumNet = std::int64_t(1) << 20;

constexpr SplSurNames kExactNames{"exact_spl_sur", "exactsur", false};
constexpr SplSurNames kSumNames{"sum_spl_sur", "sumsur", true};
constexpr SplSurNames kSubNames{"sub_spl_sur", "subsur", false};
constexpr SplSurNames kSweepNames{"sweep_spl_sur", "sweepsur", true};
// The old name is that of the exact surface because below version 21200 this sweep is written as
// one, by exportAsExact.
constexpr SplSurNames kSweepSurNames{"sweep_sur", "exactsur", true};

inline constexpr Logical::Words kNormalAngled{"normal", "angled"};
// The switches of the newer sweep in record order; two of them are true when "no_".
inline constexpr Logical::Words kSweepSwitchWords[] = {
    {"on_xy", "not_on"},     {"is_planar", "not_planar"},     {"no_z", "has_z"},
    {"has_scale", "no_scale"}, {"no_rail", "has_rail"},         {"periodic", "not_periodic"},
    {"yes_x_scaling", "no_x_scaling"}, {"yes_y_scaling", "no_y_scaling"}};
// These index both the word table above and Sweep_sur::switches_, so their order must stay that of
// the table. For kHasZ and kHasRail a true value means "no_z" and "no_rail", the opposite of what
// the enumerator suggests.
enum SweepSwitch { kOnXY, kIsPlanar, kHasZ, kHasScale, kHasRail, kPeriodic, kXScaling, kYScaling };

// A read or written identifier of the member (the second name may be absent); the maker.
struct SplSurRow {
  const char* accepted[2];
  Spl_sur* (*make)(File& file);
};

// One plain function per member class, so that the table below can hold them all as pointers of
// one type.
template <class Member>
Spl_sur* makeMember(File& file) {
  return file.makeSubtype<Member>();
}

// The first match wins. "exactsur" leads to Exact_spl_sur, so a sweep written to an old version
// under that name comes back as an exact surface and not as a sweep.
constexpr SplSurRow kSplSurRows[] = {
    {{"exact_spl_sur", "exactsur"}, makeMember<Exact_spl_sur>},
    {{"sum_spl_sur", "sumsur"}, makeMember<Sum_spl_sur>},
    {{"sub_spl_sur", "subsur"}, makeMember<Sub_spl_sur>},
    {{"sweep_spl_sur", "sweepsur"}, makeMember<Sweep_spl_sur>},
    {{"sweep_sur", nullptr}, makeMember<Sweep_sur>},
    {{"rot_spl_sur", "rotsur"}, makeMember<Rot_spl_sur>},
    {{"cyl_spl_sur", "cylsur"}, makeMember<Cyl_sur>},
    {{"off_spl_sur", "offsur"}, makeMember<Off_spl_sur>},
    {{"law_spl_sur", "lawsur"}, makeMember<Law_spl_sur>},
    {{"swept_tpr_spl_sur", "swepttapersur"}, makeMember<Swept_taper_spl_sur>},
    {{"ruled_tpr_spl_sur", "ruledtapersur"}, makeMember<Ruled_taper_spl_sur>},
    {{"ortho_spl_sur", "orthosur"}, makeMember<Under_Taper_spl_sur>},
    {{"tapersur", nullptr}, makeMember<Under_Taper_spl_sur>},
    {{"tubesur", "tube_spl_sur"}, makeMember<Tube_spl_sur>},
    {{"pipe_spl_sur", "pipesur"}, makeMember<Pipe_spl_sur>},
    {{"helix_spl_line", nullptr}, makeMember<Helix_spl_line>},
    {{"net_spl_sur", "netsur"}, makeMember<Net_spl_sur>},
    {{"loft_spl_sur", nullptr}, makeMember<Loft_spl_sur>},
    {{"cl_loft_spl_sur", nullptr}, makeMember<Cl_loft_spl_sur>},
    {{"skin_spl_sur", "skinsur"}, makeMember<Skin_spl_sur>},
    {{"rb_blend_spl_sur", "rbblnsur"}, makeMember<Rb_Blend_spl_sur>},
    {{"varblendsplsur", "var_blend_spl_sur"}, makeMember<Var_blend_spl_sur>},
    {{"srf_srf_v_bl_spl_sur", "srfsrfblndsur"}, makeMember<Srf_srf_v_bl_spl_sur>},
    {{"VBL_SURF", "vertexblendsur"}, makeMember<Vbl_spl_sur>},
};

QvGeInterval unbounded() { return QvGeInterval(kRangeTolerance); }

// Without knots the range stays unbounded, which callers can test: Sweep_spl_sur::importFields
// refuses a record on that ground.
QvGeInterval knotRange(const QvGeKnotVector& knots) {
  QvGeInterval range = unbounded();
  if (!knots.isEmpty()) range.setBounds(knots.firstKnot(), knots.lastKnot());
  return range;
}

std::vector<double> knotValues(const QvGeKnotVector& knots) {
  const QvArray<double>& all = knots.asArray();
  return std::vector<double>(all.begin(), all.end());
}


// Moves a direction of the surface onto the summary's range when the two differ by whole
// lengths of the surface's own range.
void alignWithSummary(QvGeNurbSurface& surface, bool u, const QvGeInterval& summary) {
  QvGeKnotVector knots;
  if (u) {
    surface.uKnots(knots);
  } else {
    surface.vKnots(knots);
  }
  if (!summary.isBounded() || knots.isEmpty()) return;
  const double low = knots.firstKnot(), length = knots.lastKnot() - low;
  const double start = summary.lowerBound();
  // The knots may be shifted but not stretched, so both lengths have to agree. The negated
  // comparison also turns away a length that is not a number.
  if (!(length > 0.0) || std::fabs(summary.length() - length) > kAlignTolerance) return;
  if (std::fabs(start - low) <= kAlignTolerance) return;
  // Whole lengths only, and not more of them than doubles can count.
  const double steps = std::floor((start - low) / length);
  if (!std::isfinite(steps) || std::fabs(steps) > 1e15) return;
  // The summary's start brought back by whole lengths. With low 0 and length 2, a start of 6 gives
  // steps 3 and h 0, so the knots move to 6..8; a start of 7 gives h 1, which is no whole shift,
  // and the surface stays as it is.
  const double h = start - steps * length;
  // The second test catches a start a hair below a whole multiple, where floor counts one length
  // too few and h lands next to low + length instead of low.
  if (std::fabs(h - low) <= kAlignTolerance || std::fabs(h - length - low) <= kAlignTolerance) moveKnots(surface, u, summary);
}

}  // namespace

// The control points and weights go back unchanged, so the surface keeps its shape and just its
// parameters in one direction change. The range must be bounded, as its two ends are taken without
// a test; alignWithSummary has made sure of that.
void moveKnots(QvGeNurbSurface& surface, bool u, const QvGeInterval& range) {
  int degrees[2], properties[2], counts[2];
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  QvGeKnotVector knots[2];
  surface.getDefinition(degrees[0], degrees[1], properties[0], properties[1], counts[0], counts[1], points, weights,
                        knots[0], knots[1]);
  knots[u ? 0 : 1].mapToRange(range.lowerBound(), range.upperBound());
  surface.setDefinition(degrees[0], degrees[1], properties[0], properties[1], counts[0], counts[1], points, weights,
                        knots[0], knots[1]);
}

// Answers 1 for a curve without weights, so that callers can multiply or blend weights without
// asking which kind of curve they have.
double weightOf(const QvGeNurbCurve3d& curve, int index) { return curve.isRational() ? curve.weightAt(index) : 1.0; }

// Gives the B-spline form of a profile curve, or null when there is none; the caller owns it. The
// asked range sets the ends of a line or an ellipse. For other curves it does not trim anything
// and serves to tell whether the form has to be reversed.
std::unique_ptr<QvGeNurbCurve3d> profileForm(const CurveDef* curve, const QvGeInterval& asked, bool lineOwnRangeFirst) {
  if (curve == nullptr) return nullptr;
  if (const auto* line = dynamic_cast<const StraightDef*>(curve)) {
    // With lineOwnRangeFirst the line's own range is taken when it is bounded, and also when the
    // asked range is not, as nothing better is known then. Otherwise the asked range counts.
    const bool own = lineOwnRangeFirst && (line->range().isBounded() || !asked.isBounded());
    const QvGeInterval& range = own ? line->range() : asked;
    if (!range.isBounded()) return nullptr;
    const double ends[] = {range.lowerBound(), range.upperBound()};
    const QvGePoint3d points[] = {line->evaluatePoint(ends[0]), line->evaluatePoint(ends[1])};
    // Degree 1 with doubled end knots: a range of 2..5 gives the knots 2 2 5 5, so the B-spline
    // has the line's own parameters.
    const double knots[] = {ends[0], ends[0], ends[1], ends[1]};
    return std::make_unique<QvGeNurbCurve3d>(1, QvGeKnotVector(4, knots), points, 2, nullptr, 0);
  }
  std::unique_ptr<QvGeCurve3d> kit;
  try {
    if (dynamic_cast<const EllipseDef*>(curve) != nullptr) {
      // The whole turn, each end replaced by the bounded end asked.
      kit = curve->createKitCurve(QvGeInterval(asked.isBoundedBelow() ? asked.lowerBound() : 0.0,
                                               asked.isBoundedAbove() ? asked.upperBound() : 2.0 * std::numbers::pi,
                                               kRangeTolerance));
    } else {
      kit = curve->createKitCurve(QvGeInterval());
    }
  } catch (const ABException&) {
    // A curve that cannot be made counts as a curve without a form; the surface then has no
    // approximation, and the error goes no further.
    return nullptr;
  }
  auto form = std::make_unique<QvGeNurbCurve3d>();
  if (kit == nullptr || !nurbFormOf(*kit, *form) || form->controlPointCount() == 0) return nullptr;
  const double start = form->startParameter(), end = form->endParameter();
  const double t0 = asked.isBoundedBelow() ? asked.lowerBound() : start;
  const double t1 = asked.isBoundedAbove() ? asked.upperBound() : end;
  // The asked range is the form's own range mirrored about zero, such as -5..-2 against 2..5, so
  // the curve has to run the other way. Exact comparison will do, since negating a double does not
  // round. The last test leaves a symmetric range such as -1..1 alone, where mirrored and own
  // range are the same.
  if (t0 == -end && t1 == -start && t0 != start) form->reverseParameter();
  return form;
}

// Upper and lower case are not told apart. An identifier that no row accepts gives null, which the
// caller has to handle.
Spl_sur* makeSplSur(File& file, std::string_view identifier) {
  for (const SplSurRow& row : kSplSurRows) {
    for (const char* name : row.accepted) {
      if (name != nullptr && equalsWithoutCase(identifier, name)) return row.make(file);
    }
  }
  return nullptr;
}

// ---- the common part

Spl_sur::Spl_sur(File& file, const SplSurNames& names)
    : SubtypeObject(file), names_(names), discontinuities_{Discontinuity_info(file), Discontinuity_info(file)} {
  reset();
}

Spl_sur::~Spl_sur() = default;

std::string Spl_sur::typeName(std::int32_t version) const { return version >= 21200 ? names_.current : names_.old; }

// Brings the common part to the state of a surface with no data: level none, ranges unbounded,
// lists empty. Both the constructor and beginImport rely on it, so an object that is read again
// keeps no approximation or summary from before.
void Spl_sur::reset() {
  cached_.reset();
  approximation_.reset();
  approxLevel_.setValue(Enum::kApproxNone);
  fitTolerance_ = 0.0;
  summary_.setValues({}, {});
  for (int d = 0; d < 2; ++d) {
    closures_[d].setValue(0);
    singularities_[d].setValue(0);
    ranges_[d] = KeptInterval{unbounded(), false};
    discontinuities_[d].clear();
  }
  definitionVersion_ = defaultDefinitionVersion();
}

void Spl_sur::beginImport(StreamIn& in) {
  reset();
  // Has to follow reset, which sets the default; data below 21200 holds no such number and keeps
  // that default.
  if (in.version() >= 21200) definitionVersion_ = in.readLong();
}

void Spl_sur::beginExport(StreamOut& out) {
  if (out.version() >= 21200) out.writeLong(definitionVersion_);
}

// Whether the flag is in the data depends on the class and not on the version: the names above ask
// for it in the sums and both sweeps, but not in the exact and sub surfaces.
void Spl_sur::importTrailingFlag(StreamIn& in) {
  if (names_.trailingFlag) in.readLogical(trailingFlag_);
}

void Spl_sur::exportTrailingFlag(StreamOut& out) {
  if (names_.trailingFlag) out.writeLogical(trailingFlag_);
}

void Spl_sur::importFields(StreamIn& in) { readCommon(in); }
void Spl_sur::exportFields(StreamOut& out) { writeCommon(out); }

// Reads the part shared by the surfaces, in one of three forms set by the level: the whole
// B-spline, its knots with a tolerance, or bare ranges. The old cached surface goes first, since
// it was made from data about to be replaced.
void Spl_sur::readCommon(StreamIn& in) {
  cached_.reset();
  if (in.version() >= 500) {
    in.readEnum(approxLevel_);
  } else {
    // Data before version 500 does not name a level; the full surface follows directly.
    approxLevel_.setValue(Enum::kApproxFull);
  }
  switch (approxLevel_.value()) {
    case Enum::kApproxFull:
      approximation_ = std::make_unique<BS3_Surface>();
      approximation_->importFields(in);
      // Some writers end the data after the approximation.
      fitTolerance_ = 0.0;
      if (in.version() >= 103 && present(in)) fitTolerance_ = in.readDouble();
      // At this level the data does not list closures and singularities, so they are taken from
      // the surface just read. The two other levels read them.
      computeSummary();
      break;
    case Enum::kApproxSummary:
      summary_.importFields(in);
      fitTolerance_ = in.readDouble();
      for (Enum::Bs_BigForm& closure : closures_) in.readEnum(closure);
      for (Enum::Bs_BigSing& singularity : singularities_) in.readEnum(singularity);
      break;
    default:
      readRanges(in);
      for (Enum::Bs_BigForm& closure : closures_) in.readEnum(closure);
      for (Enum::Bs_BigSing& singularity : singularities_) in.readEnum(singularity);
  }
  readDiscontinuities(in);
}

void Spl_sur::writeCommon(StreamOut& out) {
  const std::int32_t level = approxLevel_.value();
  // Before version 500 there is no field for the level and readCommon takes the full surface for
  // granted, so another level could not be read back. makeApproximationExplicit can turn a surface
  // into the full level beforehand.
  if (out.version() < 500 && level != Enum::kApproxFull) raise(ErrorCode::kBadData);
  if (out.version() >= 500) out.writeEnum(approxLevel_);
  switch (level) {
    case Enum::kApproxFull:
      if (approximation_ == nullptr) raise(ErrorCode::kBadData);
      approximation_->exportFields(out);
      // written(out) stands where the import asks present(in); the two conditions have to change
      // together, or the fields after them are read out of step.
      if (out.version() >= 103 && written(out)) out.writeDouble(fitTolerance_).newLine();
      break;
    case Enum::kApproxSummary:
      summary_.exportFields(out);
      out.newLine().writeDouble(fitTolerance_);
      for (const Enum::Bs_BigForm& closure : closures_) out.writeEnum(closure);
      for (const Enum::Bs_BigSing& singularity : singularities_) out.writeEnum(singularity);
      out.newLine();
      break;
    default:
      writeRanges(out);
      out.newLine().writeEnum(closures_[0]).writeEnum(closures_[1]).newLine();
      out.writeEnum(singularities_[0]).writeEnum(singularities_[1]).newLine();
  }
  writeDiscontinuities(out);
}

void Spl_sur::readRanges(StreamIn& in) {
  for (KeptInterval& range : ranges_) range.read(in);
}

void Spl_sur::writeRanges(StreamOut& out) const {
  for (const KeptInterval& range : ranges_) range.write(out);
}

// For surfaces that before version 500 hold just ranges and discontinuities. No level is read
// then, so approxLevel_ stays as reset left it, and the B-spline has to come from the surface's
// own definition, as Sum_spl_sur makes it from its curves.
void Spl_sur::readCommonOrRanges(StreamIn& in) {
  if (in.version() >= 500) return readCommon(in);
  readRanges(in);
  readDiscontinuities(in);
}

void Spl_sur::writeCommonOrRanges(StreamOut& out) {
  if (out.version() >= 500) return writeCommon(out);
  writeRanges(out);
  out.newLine();
  writeDiscontinuities(out);
}

void Spl_sur::readDiscontinuities(StreamIn& in) {
  // Cleared before the version test, so that data older than 300 leaves empty lists and not those
  // of an earlier read.
  for (Discontinuity_info& info : discontinuities_) info.clear();
  if (in.version() < 300) return;
  for (Discontinuity_info& info : discontinuities_) info.importLists(in, [&] { return present(in); });
}

void Spl_sur::writeDiscontinuities(StreamOut& out) {
  if (out.version() < 300) return;
  for (Discontinuity_info& info : discontinuities_) info.exportLists(out, [&] { return written(out); });
}

// Takes closures, singularities and knots from the approximation, so it must run after each change
// of that surface. Index 0 is u and index 1 is v. With no approximation the earlier values stay.
void Spl_sur::computeSummary() {
  if (approximation_ == nullptr) return;
  closures_[0].setValue(approximation_->uClosure().value());
  closures_[1].setValue(approximation_->vClosure().value());
  singularities_[0].setValue(approximation_->uSingularity().value());
  singularities_[1].setValue(approximation_->vSingularity().value());
  QvGeKnotVector u, v;
  approximation_->uKnots(u);
  approximation_->vKnots(v);
  summary_.setValues(knotValues(u), knotValues(v));
}

// Writes a surface in the layout of an exact one, for versions that lack its own type. The version
// limits of the callers have to match those in their typeName, or the name "exactsur" and the
// fields after it would not belong together.
void Spl_sur::exportAsExact(StreamOut& out) {
  const QvGeNurbSurface* surface = bsplineSurface();
  if (surface == nullptr) raise(ErrorCode::kBadData);
  writeCommon(out);
  if (out.version() < 201) return;
  QvGeKnotVector u, v;
  surface->uKnots(u);
  surface->vKnots(v);
  // These are the two ranges Exact_spl_sur::importFields reads from version 201 on; here they are
  // the knot ranges of the surface.
  out.writeInterval(knotRange(u)).writeInterval(knotRange(v));
}

// The range comes from whatever the level offers: the knots of the full surface, the knots of the
// summary, or the range read from the data. It is unbounded when the full surface is absent or has
// no knots.
QvGeInterval Spl_sur::approximationURange() const {
  switch (approxLevel_.value()) {
    case Enum::kApproxFull: {
      QvGeKnotVector knots;
      if (approximation_ != nullptr) approximation_->uKnots(knots);
      return knotRange(knots);
    }
    case Enum::kApproxSummary: return summary_.range(true);
    default: return uRange();
  }
}

// The base class can just copy out a stored full surface. Classes that can work one out from their
// definition, such as the sum and the sub surface, override this.
bool Spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  if (approxLevel_.value() != Enum::kApproxFull || approximation_ == nullptr || approximation_->isNull()) return false;
  target = *approximation_;
  return true;
}

// The surface stays owned by this object, and the pointer holds until cached_ is dropped by reset,
// a new read or a new approximation. A failure is not remembered, so the next call tries again.
const QvGeNurbSurface* Spl_sur::bsplineSurface() const {
  if (cached_ != nullptr) return cached_.get();
  auto made = std::make_unique<QvGeNurbSurface>();
  if (!makeApproximation(*made) || made->uControlPointCount() == 0) return nullptr;
  // The summary holds the parameter range of the file, which a surface built anew may miss by
  // whole periods; at the other levels there is no summary range to follow.
  if (approxLevel_.value() == Enum::kApproxSummary) {
    alignWithSummary(*made, true, summary_.range(true));
    alignWithSummary(*made, false, summary_.range(false));
  }
  cached_ = std::move(made);
  return cached_.get();
}

std::unique_ptr<QvGeNurbCurve3d> Spl_sur::sectionCurve(const QvGeNurbCurve3d&, double) const { return nullptr; }

// Stores the computed surface as the full approximation, after which writeCommon can write it to
// any version, also those before 500. False, with nothing changed in the stored data, when no
// surface can be made.
bool Spl_sur::makeApproximationExplicit() {
  const QvGeNurbSurface* surface = bsplineSurface();
  if (surface == nullptr) return false;
  auto copy = std::make_unique<BS3_Surface>(*surface);
  approximation_ = std::move(copy);
  approxLevel_.setValue(Enum::kApproxFull);
  computeSummary();
  return true;
}

void Spl_sur::setApproximation(std::unique_ptr<BS3_Surface> surface) {
  if (surface == nullptr) raise(ErrorCode::kBadData);
  approximation_ = std::move(surface);
  approxLevel_.setValue(Enum::kApproxFull);
  // The cached surface was made from the previous approximation; left in place, bsplineSurface
  // would go on answering it.
  cached_.reset();
  computeSummary();
}

// The caller gets the address of an empty surface to fill, while this object keeps ownership. As
// there is nothing in it yet, no summary is computed here, unlike in setApproximation.
void Spl_sur::newApproximation(BS3_Surface** place) {
  if (place == nullptr) raise(ErrorCode::kBadData);
  approximation_ = std::make_unique<BS3_Surface>();
  approxLevel_.setValue(Enum::kApproxFull);
  cached_.reset();
  *place = approximation_.get();
}

// At level none writeCommon writes these four values with the ranges and no surface, which it
// refuses for versions before 500.
void Spl_sur::setProcedural(std::int32_t uClosure, std::int32_t vClosure, std::int32_t uSingularity,
                            std::int32_t vSingularity) {
  approxLevel_.setValue(Enum::kApproxNone);
  closures_[0].setValue(uClosure);
  closures_[1].setValue(vClosure);
  singularities_[0].setValue(uSingularity);
  singularities_[1].setValue(vSingularity);
}

// ---- exact surfaces: from 21500 their flag, from 201 their ranges, from 21200 how they extend

Exact_spl_sur::Exact_spl_sur(File& file) : Spl_sur(file, kExactNames) {}

Exact_spl_sur::Exact_spl_sur(File& file, const QvGeNurbSurface& surface) : Exact_spl_sur(file) {
  setApproximation(std::make_unique<BS3_Surface>(surface));
}

void Exact_spl_sur::importFields(StreamIn& in) {
  readCommon(in);
  // Back to the defaults first, since each of the fields below can be missing, either by version
  // or because the data ends early.
  exactFlag_.setValue(false);
  extendType_.setValue(0);
  for (KeptInterval& range : paramRanges_) range = KeptInterval{unbounded(), false};
  if (in.version() >= 21500 && present(in)) in.readLogical(exactFlag_);
  if (in.version() >= 201 && present(in)) {
    for (KeptInterval& range : paramRanges_) range.read(in);
  }
  if (in.version() >= 21200 && present(in)) in.readEnum(extendType_);
}

void Exact_spl_sur::exportFields(StreamOut& out) {
  writeCommon(out);
  if (out.version() >= 21500 && written(out)) out.writeLogical(exactFlag_);
  if (out.version() >= 201 && written(out)) {
    for (const KeptInterval& range : paramRanges_) range.write(out);
  }
  if (out.version() >= 21200 && written(out)) out.writeEnum(extendType_);
}

// ---- sums of two curves

Sum_spl_sur::Sum_spl_sur(File& file) : Sum_spl_sur(file, kSumNames) {}
Sum_spl_sur::Sum_spl_sur(File& file, const SplSurNames& names) : Spl_sur(file, names) {}
Sum_spl_sur::~Sum_spl_sur() = default;

void Sum_spl_sur::importFields(StreamIn& in) {
  for (std::unique_ptr<CurveDef>& curve : curves_) curve = readCurveDef(*owningFile(), in);
  origin_ = in.readPosition();
  readCommonOrRanges(in);
}

void Sum_spl_sur::exportFields(StreamOut& out) {
  for (std::unique_ptr<CurveDef>& curve : curves_) {
    if (curve == nullptr) raise(ErrorCode::kBadData);
    out.newLine();
    writeCurveDef(*curve, out);
  }
  out.newLine().writePosition(origin_).newLine();
  writeCommonOrRanges(out);
}

void Sum_spl_sur::resolveReferences() {
  for (const std::unique_ptr<CurveDef>& curve : curves_) {
    if (curve != nullptr) curve->resolveReferences();
  }
}

void Sum_spl_sur::setCurves(std::unique_ptr<CurveDef> first, std::unique_ptr<CurveDef> second,
                            const QvGePoint3d& origin) {
  // The curves can be set once. An object that already holds either of them raises instead of
  // replacing it, and the new curves are owned from here on.
  if (curves_[0] != nullptr || curves_[1] != nullptr) raise(ErrorCode::kBadToken);
  curves_[0] = std::move(first);
  curves_[1] = std::move(second);
  origin_ = origin;
}

// The surface is the first curve plus the second curve less the origin, so the control points are
// summed pairwise: (1,0,0) and (1,2,0) with origin (1,0,0) give (1,2,0). It is false when either
// curve has no B-spline form.
bool Sum_spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  const std::unique_ptr<QvGeNurbCurve3d> forms[] = {profileForm(curves_[0].get(), uRange(), false),
                                                    profileForm(curves_[1].get(), vRange(), false)};
  // A straight line has no B-spline form of its own: two of them make no surface.
  const bool straight[] = {dynamic_cast<const StraightDef*>(curves_[0].get()) != nullptr,
                           dynamic_cast<const StraightDef*>(curves_[1].get()) != nullptr};
  if (forms[0] == nullptr || forms[1] == nullptr || (straight[0] && straight[1])) return false;
  const QvGeNurbCurve3d& a = *forms[0];
  const QvGeNurbCurve3d& b = *forms[1];
  // Weights of both directions make no tensor product of the sum.
  if (a.isRational() && b.isRational()) return false;
  const int nU = a.controlPointCount(), nV = b.controlPointCount();
  // Counted in 64 bits, so the product cannot overflow before the test. 1024 by 1024 points are
  // just allowed; past this line nU * nV fits an int.
  if (std::int64_t(nU) * nV > kMaxSumNet) return false;
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  points.resize(std::uint32_t(nU * nV));
  if (a.isRational() || b.isRational()) weights.resize(std::uint32_t(nU * nV));
  for (int i = 0; i < nU; ++i) {
    for (int j = 0; j < nV; ++j) {
      // The second curve's index runs fastest: with nV 4, point 1 of row 2 stands at 9.
      const auto index = std::uint32_t(i * nV + j);
      points.setAt(index, a.controlPointAt(i) + (b.controlPointAt(j) - origin_));
      // At most one of the two curves has weights here, so the product is that curve's weight
      // times 1.
      if (!weights.isEmpty()) weights.setAt(index, weightOf(a, i) * weightOf(b, j));
    }
  }
  const int rational = weights.isEmpty() ? 0 : 8;
  target.setDefinition(a.degree(), b.degree(), rational, rational, nU, nV, points, weights, a.knotVector(),
                       b.knotVector());
  // The u count shows whether the definition was taken over.
  return target.uControlPointCount() == nU;
}

// ---- a range of another surface

Sub_spl_sur::Sub_spl_sur(File& file) : Spl_sur(file, kSubNames) {}
Sub_spl_sur::~Sub_spl_sur() = default;

// There is no common part in this record: the ranges come first, then the surface they apply to,
// and exportFields keeps that order.
void Sub_spl_sur::importFields(StreamIn& in) {
  readRanges(in);
  underlying_ = readSurfaceDef(*owningFile(), in);
}

void Sub_spl_sur::exportFields(StreamOut& out) {
  if (underlying_ == nullptr) raise(ErrorCode::kBadData);
  writeRanges(out);
  writeSurfaceDef(*underlying_, out);
}

void Sub_spl_sur::resolveReferences() {
  if (underlying_ != nullptr) underlying_->resolveReferences();
}

// Works when the underlying surface is a spline that has a B-spline itself; for another kind of
// surface it is false. The result is a copy, so the caller may change it without touching the one
// cached below.
bool Sub_spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  const auto* spline = dynamic_cast<const SplineDef*>(underlying_.get());
  const Spl_sur* surface = spline != nullptr ? spline->splineSurface() : nullptr;
  const QvGeNurbSurface* made = surface != nullptr ? surface->bsplineSurface() : nullptr;
  if (made == nullptr) return false;
  target = *made;
  return true;
}

// ---- sweeps of two curves with a frame and three laws

Sweep_spl_sur::Sweep_spl_sur(File& file)
    : Spl_sur(file, kSweepNames),
      normalKinds_{Logical(kNormalAngled), Logical(kNormalAngled)},
      laws_{LawDef(file), LawDef(file), LawDef(file)} {}

Sweep_spl_sur::~Sweep_spl_sur() = default;

std::string Sweep_spl_sur::typeName(std::int32_t version) const {
  if (version >= 21200) return kSweepNames.current;
  // Below version 400 the name is that of the exact surface, because exportFields writes the
  // record as one under the same limit.
  return version >= 400 ? kSweepNames.old : kExactNames.old;
}

void Sweep_spl_sur::importFields(StreamIn& in) {
  // Set to zero first, as some versions lack the second direction or the sweep ends.
  directionB_ = QvGeVector3d();
  sweep_[0] = sweep_[1] = 0.0;
  sweepRanges_[0][0] = sweepRanges_[0][1] = 0.0;
  in.readLogical(normalKinds_[0]);
  for (std::unique_ptr<CurveDef>& curve : curves_) curve = readCurveDef(*owningFile(), in);
  in.readLogical(normalKinds_[1]);
  direction_ = in.readVector();
  if (in.version() >= 21200) directionB_ = in.readVector();
  location_ = in.readPosition().asVector();
  for (QvGeVector3d& axis : axes_) axis = in.readVector();
  if (in.version() < 500) {
    sweep_[0] = in.readDouble();
    sweep_[1] = in.readDouble();
  }
  for (double (&range)[2] : sweepRanges_) {
    range[0] = in.readDouble();
    range[1] = in.readDouble();
  }
  for (LawDef& law : laws_) law.clear();
  if (in.version() >= 202) {
    for (LawDef& law : laws_) law.importFields(in);
  } else {
    // Data before version 202 has no laws, so fixed ones stand in: a zero vector, the number 0 and
    // a vector of ones.
    laws_[0].setVector(QvGeVector3d(0, 0, 0));
    laws_[1].setNumber(0.0);
    laws_[2].setVector(QvGeVector3d(1, 1, 1));
  }
  readCommon(in);
  if (in.version() < 500) return;
  // From version 500 the ends of the sweep are no longer fields of the record but the u range of
  // the approximation: knots from 0 to 10 give 0 and 10. This has to follow readCommon, which sets
  // the level and the data the range comes from.
  const QvGeInterval range = approximationURange();
  // No sweep without its ends: the record cannot stand, not even as unread data.
  if (!range.isBounded()) throw RecordFailure(ErrorCode::kBadData);
  sweep_[0] = range.lowerBound();
  sweep_[1] = range.upperBound();
}

void Sweep_spl_sur::exportFields(StreamOut& out) {
  if (out.version() < 400) return exportAsExact(out);
  if (curves_[0] == nullptr || curves_[1] == nullptr) raise(ErrorCode::kBadData);
  out.writeLogical(normalKinds_[0]).newLine();
  for (const std::unique_ptr<CurveDef>& curve : curves_) {
    writeCurveDef(*curve, out);
    out.newLine();
  }
  out.writeLogical(normalKinds_[1]).newLine().writeVector(direction_).newLine();
  if (out.version() >= 21200) out.writeVector(directionB_).newLine();
  out.writePosition(pointOf(location_)).newLine();
  for (const QvGeVector3d& axis : axes_) out.writeVector(axis).newLine();
  // Later versions leave the two ends out, since the reader takes them from the approximation.
  if (out.version() < 500) out.writeDouble(sweep_[0]).writeDouble(sweep_[1]);
  out.writeDouble(sweepRanges_[0][0]).writeDouble(sweepRanges_[0][1]).newLine();
  out.writeDouble(sweepRanges_[1][0]).writeDouble(sweepRanges_[1][1]);
  if (out.version() >= 202) {
    for (LawDef& law : laws_) law.exportFields(out);
  }
  writeCommon(out);
}

void Sweep_spl_sur::resolveReferences() {
  for (const std::unique_ptr<CurveDef>& curve : curves_) {
    if (curve != nullptr) curve->resolveReferences();
  }
  for (LawDef& law : laws_) law.resolveReferences();
}

// ---- the newer sweep: three curves with their ranges and keyword switches

Sweep_sur::Sweep_sur(File& file)
    : Spl_sur(file, kSweepSurNames),
      switches_{Logical(kSweepSwitchWords[0]), Logical(kSweepSwitchWords[1]), Logical(kSweepSwitchWords[2]),
                Logical(kSweepSwitchWords[3]), Logical(kSweepSwitchWords[4]), Logical(kSweepSwitchWords[5]),
                Logical(kSweepSwitchWords[6]), Logical(kSweepSwitchWords[7])} {
  clear();
}

Sweep_sur::~Sweep_sur() = default;

std::string Sweep_sur::typeName(std::int32_t version) const {
  return version >= 21200 ? kSweepSurNames.current : kSweepSurNames.old;
}

void Sweep_sur::clear() {
  for (Logical& flag : switches_) flag.setValue(true);
  // Data below version 21500 has no periodic switch, so the false set here stands for it, while
  // the other switches are read at each version.
  switches_[kPeriodic].setValue(false);
  for (std::int32_t& count : counts_) count = 0;
  for (std::unique_ptr<CurveDef>& curve : curves_) curve.reset();
  for (KeptInterval& range : curveRanges_) range = KeptInterval{unbounded(), false};
  planeRoot_ = planeNormal_ = framePoint_ = QvGeVector3d();
  for (QvGeVector3d& axis : frame_) axis = QvGeVector3d();
  valueB_ = 0.0;
  for (double& value : params_) value = 0.0;
  definitionVersion_ = defaultDefinitionVersion();
}

void Sweep_sur::importFields(StreamIn& in) {
  clear();
  const bool framed = in.version() >= 21500;
  in.readLogical(switches_[kOnXY]);
  counts_[0] = in.readLong();
  curves_[0] = readCurveDef(*owningFile(), in);
  curveRanges_[0].read(in);
  in.readLogical(switches_[kIsPlanar]);
  // The plane is in the data just when this switch is true, so the switch has to be read first;
  // the export asks the same question before writing the plane.
  if (switches_[kIsPlanar].value()) {
    planeRoot_ = in.readPosition().asVector();
    planeNormal_ = in.readVector();
  }
  if (framed) {
    framePoint_ = in.readPosition().asVector();
    for (QvGeVector3d& axis : frame_) axis = in.readVector();
  }
  counts_[1] = in.readLong();
  in.readLogical(switches_[kHasZ]);
  curves_[1] = readCurveDef(*owningFile(), in);
  curveRanges_[1].read(in);
  valueB_ = in.readDouble();
  in.readLogical(switches_[kHasScale]);
  in.readLogical(switches_[kHasRail]);
  curves_[2] = readCurveDef(*owningFile(), in);
  curveRanges_[2].read(in);
  counts_[2] = in.readLong();
  counts_[3] = in.readLong();
  for (double& value : params_) value = in.readDouble();
  // The frame above and this switch came in with the same version, so both hang on framed, here
  // and in the export.
  if (framed) in.readLogical(switches_[kPeriodic]);
  in.readLogical(switches_[kXScaling]);
  in.readLogical(switches_[kYScaling]);
  readCommon(in);
}

void Sweep_sur::exportFields(StreamOut& out) {
  if (out.version() < 21200) return exportAsExact(out);
  // All three curves are tested before the first field goes out, so a missing one raises without
  // leaving half a sweep in the output.
  for (const std::unique_ptr<CurveDef>& curve : curves_) {
    if (curve == nullptr) raise(ErrorCode::kBadData);
  }
  const bool framed = out.version() >= 21500;
  out.writeLogical(switches_[kOnXY]).newLine().writeLong(counts_[0]);
  writeCurveDef(*curves_[0], out);
  curveRanges_[0].write(out);
  out.writeLogical(switches_[kIsPlanar]).newLine();
  if (switches_[kIsPlanar].value()) out.writePosition(pointOf(planeRoot_)).writeVector(planeNormal_);
  if (framed) {
    out.writePosition(pointOf(framePoint_));
    for (const QvGeVector3d& axis : frame_) out.writeVector(axis);
  }
  out.writeLong(counts_[1]).writeLogical(switches_[kHasZ]).newLine();
  writeCurveDef(*curves_[1], out);
  curveRanges_[1].write(out);
  out.writeDouble(valueB_).writeLogical(switches_[kHasScale]).newLine().writeLogical(switches_[kHasRail]);
  writeCurveDef(*curves_[2], out);
  curveRanges_[2].write(out);
  out.writeLong(counts_[2]).writeLong(counts_[3]);
  for (double value : params_) out.writeDouble(value);
  if (framed) out.writeLogical(switches_[kPeriodic]);
  out.writeLogical(switches_[kXScaling]).writeLogical(switches_[kYScaling]);
  writeCommon(out);
}

void Sweep_sur::resolveReferences() {
  for (const std::unique_ptr<CurveDef>& curve : curves_) {
    if (curve != nullptr) curve->resolveReferences();
  }
}

}  // namespace ACIS
