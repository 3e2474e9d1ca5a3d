/*
 * Reads and writes the procedural curves that a curve record can hold. makeIntCur turns an
 * identifier into an object of the matching class. For most classes the common block comes first
 * (approximation, two surfaces, two parameter-space curves, ranges and discontinuities) and the
 * class's own fields follow; the helix has a layout of its own. The stream's version decides which
 * fields are there, so each import and export pair must keep the same tests and order. Queries
 * about parameters and closure go through the approximation, which may first have to be rebuilt
 * from its summary.
 */
#include "kit/modeler/acis/acis_intcurve.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

constexpr double kClosureTolerance = 1e-6;
inline constexpr Logical::Words kSurfaceChoice{"surf1", "surf2"};

constexpr IntCurNames kExactNames{"exact_int_cur", "exactcur"};
constexpr IntCurNames kOffsetNames{"offset_int_cur", "offsetintcur"};
constexpr IntCurNames kLawNames{"law_int_cur", "lawintcur"};
constexpr IntCurNames kSubsetNames{"subset_int_cur", "subsetintcur"};
constexpr IntCurNames kOffSurfNames{"off_surf_int_cur", "offsurfintcur"};
constexpr IntCurNames kProjNames{"proj_int_cur", "projcur"};
constexpr IntCurNames kHelixNames{"helix_int_cur", "helixintcur"};

// Stands in for a missing surface, so that the code that writes and resolves the surfaces need not
// test for null.
std::unique_ptr<SurfaceDef> nullSurface(File& file) { return std::make_unique<Null_surfaceDef>(file); }

}  // namespace

// The own fields of the members that hold only plain tokens.
struct PlainFieldsIntCur::Layout {
  // Names the own fields that follow the common block; import and export of PlainFieldsIntCur each
  // have a case for every kind. Curves that differ only in name share a kind, as the blend, par
  // and surf curves do.
  enum Kind { kNothing, kSurfaceChoice, kTwoDoubles, kEyePoint, kViewDirection, kBlendSide };
  IntCurNames names;
  Kind kind;
};

namespace {

using Layout = PlainFieldsIntCur::Layout;
constexpr Layout kIntIntLayout{{"int_int_cur", "surfintcur"}, Layout::kNothing};
constexpr Layout kBlendLayout{{"blend_int_cur", "bldcur"}, Layout::kSurfaceChoice};
constexpr Layout kParLayout{{"par_int_cur", "parcur"}, Layout::kSurfaceChoice};
constexpr Layout kSurfLayout{{"surf_int_cur", "surfcur"}, Layout::kSurfaceChoice};
constexpr Layout kOffLayout{{"off_int_cur", "offintcur"}, Layout::kTwoDoubles};
constexpr Layout kPerspLayout{{"persp_silh_int_cur", "perspsil"}, Layout::kEyePoint};
constexpr Layout kParaSilhLayout{{"para_silh_int_cur", "parasil"}, Layout::kViewDirection};
constexpr Layout kSpringLayout{{"spring_int_cur", "blndsprngcur"}, Layout::kBlendSide};
inline constexpr Logical::Words kLeftRight{"left", "right"};

// The names are held by reference, so they must be constants that outlive the table, like those
// above.
struct IntCurRow {
  const IntCurNames& names;
  Int_cur* (*make)(File& file);
};

template <class Member>
Int_cur* makeMember(File& file) {
  return file.makeSubtype<Member>();
}

// The layout is a template argument, so each one gets a maker of its own that fits the plain
// function pointer of the row.
template <const Layout& L>
Int_cur* makePlain(File& file) {
  return file.makeSubtype<PlainFieldsIntCur>(L.names, L);
}

// A class must have a row here to be read by name. Names are compared with both spellings, so no
// spelling may appear in two rows: the earlier one would win.
constexpr IntCurRow kIntCurRows[] = {
    {kExactNames, makeMember<Exact_int_cur>},
    {kIntIntLayout.names, makePlain<kIntIntLayout>},
    {kOffsetNames, makeMember<Offset_int_cur>},
    {kLawNames, makeMember<Law_int_cur>},
    {kSubsetNames, makeMember<Subset_int_cur>},
    {kBlendLayout.names, makePlain<kBlendLayout>},
    {kParLayout.names, makePlain<kParLayout>},
    {kOffLayout.names, makePlain<kOffLayout>},
    {kPerspLayout.names, makePlain<kPerspLayout>},
    {kOffSurfNames, makeMember<Off_surf_int_cur>},
    {kProjNames, makeMember<Proj_int_cur>},
    {kParaSilhLayout.names, makePlain<kParaSilhLayout>},
    {kSurfLayout.names, makePlain<kSurfLayout>},
    {kHelixNames, makeMember<Helix_int_cur>},
    {kSpringLayout.names, makePlain<kSpringLayout>},
};

}  // namespace

// Takes either spelling, in any case and whatever the version, and returns null for an unknown
// name, which the caller must test for.
Int_cur* makeIntCur(File& file, std::string_view identifier) {
  for (const IntCurRow& row : kIntCurRows) {
    if (equalsWithoutCase(identifier, row.names.current) || equalsWithoutCase(identifier, row.names.old)) {
      return row.make(file);
    }
  }
  return nullptr;
}

// ---- the common block

Int_cur::Int_cur(File& file, const IntCurNames& names)
    : SubtypeObject(file),
      names_(names),
      approximation_(std::make_unique<BS3_Curve>()),
      surface1_(nullSurface(file)),
      surface2_(nullSurface(file)),
      discontinuities_(file) {}

Int_cur::~Int_cur() = default;

// Versions from 21200 on use the longer names: an exact curve is "exact_int_cur" there and
// "exactcur" in version 21100.
std::string Int_cur::typeName(std::int32_t version) const { return version >= 21200 ? names_.current : names_.old; }

void Int_cur::readDefinitionVersion(StreamIn& in) {
  // The default is set first, so data older than 21500, which has no such field, still leaves a
  // defined value to write in a newer version.
  definitionVersion_ = defaultDefinitionVersion();
  if (in.version() >= 21500) definitionVersion_ = in.readLong();
}

void Int_cur::writeDefinitionVersion(StreamOut& out) const {
  if (out.version() >= 21500) out.writeLong(definitionVersion_);
}

void Int_cur::importFields(StreamIn& in) {
  readDefinitionVersion(in);
  if (in.version() < 500) {
    // Before 500 the data has no level field and always holds the full curve.
    approxLevel_.setValue(Enum::kApproxFull);
  } else {
    in.readEnum(approxLevel_);
  }
  // Reset first because not every branch sets it: a null approximation or an empty summary leaves
  // the range as it is here.
  range_ = QvGeInterval(1e-12);
  rangeSpelled_ = false;
  switch (approxLevel_.value()) {
    case Enum::kApproxFull:
      approximation_->importFields(in);
      fitTolerance_ = in.readDouble();
      if (!approximation_->isNull()) range_.setBounds(approximation_->startParameter(), approximation_->endParameter());
      break;
    case Enum::kApproxSummary:
      summary_.importFields(in);
      fitTolerance_ = in.readDouble();
      in.readEnum(closure_);
      // The first and last values of the summary are the ends of the range, so 0, 2, 5 gives 0 to
      // 5.
      if (summary_.count() > 0) range_.setBounds(summary_.values().front(), summary_.values().back());
      break;
    default:
      rangeSpelled_ = in.readInterval(range_);
      in.readEnum(closure_);
  }
  readSurfacesAndPcurves(in);
  // Some writers end the data after the parameter-space curves or after the stored range.
  storedRange_ = KeptInterval{};
  discontinuities_.clear();
  // Each optional part is looked for only in versions that can hold it, and its member has been
  // reset above, so a part that is absent leaves no value from an earlier read.
  if (in.version() >= 107 && present(in)) storedRange_.read(in);
  if (in.version() >= 300) discontinuities_.importLists(in, [&] { return present(in); });
  // Absent data gives 0, which is what a later export to version 21200 or above writes.
  trailingValue_ = in.version() >= 21200 && present(in) ? in.readLong() : 0;
}

void Int_cur::exportFields(StreamOut& out) {
  writeDefinitionVersion(out);
  const std::int32_t level = approxLevel_.value();
  // Versions below 500 know only the full curve, so a summary has to be rebuilt into one before it
  // can be written; if that fails, the export stops with kBadData.
  if (out.version() < 500 || level == Enum::kApproxFull) {
    if (approximation_ == nullptr || (level == Enum::kApproxSummary && !rebuildApproximation())) raise(ErrorCode::kBadData);
    // A version below 500 has no place for the level, and import assumes the full one there.
    if (out.version() >= 500) out.writeEnum(approxLevel_);
    approximation_->exportFields(out);
    out.writeDouble(fitTolerance_);
  } else if (level == Enum::kApproxSummary) {
    out.writeEnum(approxLevel_);
    summary_.exportFields(out);
    out.writeDouble(fitTolerance_).writeEnum(closure_);
  } else {
    out.writeEnum(approxLevel_).writeInterval(range_, rangeSpelled_).writeEnum(closure_);
  }
  out.newLine();
  writeSurfacesAndPcurves(out);
  // The optional parts go out in the order importFields looks for them: stored range,
  // discontinuities, trailing value.
  if (out.version() >= 107 && written(out)) {
    storedRange_.write(out);
    out.newLine();
  }
  if (out.version() >= 300) discontinuities_.exportLists(out, [&] { return written(out); });
  if (out.version() >= 21200 && written(out)) out.writeLong(trailingValue_);
}

// Shared with the helix, which reads these four parts without the rest of the common block. Both
// surfaces come before both parameter-space curves.
void Int_cur::readSurfacesAndPcurves(StreamIn& in) {
  surface1_ = readSurfaceDef(*owningFile(), in);
  surface2_ = readSurfaceDef(*owningFile(), in);
  pcurve1_.importFields(in);
  pcurve2_.importFields(in);
}

void Int_cur::writeSurfacesAndPcurves(StreamOut& out) {
  writeSurfaceDef(*surface1_, out);
  out.newLine();
  writeSurfaceDef(*surface2_, out);
  out.newLine();
  pcurve1_.exportFields(out);
  out.newLine();
  pcurve2_.exportFields(out);
  out.newLine();
}

void Int_cur::resolveReferences() {
  surface1_->resolveReferences();
  surface2_->resolveReferences();
}

// Gives null when there is no usable curve: the summary could not be rebuilt, or the approximation
// is empty. The curve stays owned by this object, and setApproximation replaces it, so callers
// should not keep the pointer.
const BS3_Curve* Int_cur::approximationCurve() const {
  if (approxLevel_.value() == Enum::kApproxSummary && !rebuildApproximation()) return nullptr;
  return approximation_ != nullptr && !approximation_->isNull() ? approximation_.get() : nullptr;
}

// A parameter has no meaning without a curve, so this raises kBadData where parameterLength
// answers 0.
double Int_cur::parameterOf(const QvGePoint3d& point) const {
  const BS3_Curve* curve = approximationCurve();
  if (curve == nullptr) raise(ErrorCode::kBadData);
  return curve->parameterOf(point);
}

double Int_cur::parameterLength() const {
  const BS3_Curve* curve = approximationCurve();
  return curve != nullptr ? curve->parameterLength() : 0.0;
}

bool Int_cur::isClosed() const {
  const BS3_Curve* curve = approximationCurve();
  if (curve == nullptr) raise(ErrorCode::kBadData);
  const QvGeKnotVector& knots = curve->knots();
  // Without knots there is no span to test, so the curve counts as open.
  if (knots.isEmpty()) return false;
  QvGeNurbCurve3d copy = curve->kitCurve();
  // The interval is set on a copy and spans all the knots, so the ends compared are those of the
  // whole curve and the stored curve is not changed.
  copy.setInterval(QvGeInterval(knots.firstKnot(), knots.lastKnot(), 1e-12));
  return copy.isClosed(QvGeTolerance{kClosureTolerance, kClosureTolerance});
}

void Int_cur::setApproximation(std::unique_ptr<BS3_Curve> curve) {
  // Tested before anything changes, so a null argument leaves the object as it was.
  if (curve == nullptr) raise(ErrorCode::kBadData);
  approximation_ = std::move(curve);
  // The level must follow the new curve; with a summary level left in place, approximationCurve
  // would rebuild from the old summary.
  approxLevel_.setValue(Enum::kApproxFull);
  if (!approximation_->isNull()) range_.setBounds(approximation_->startParameter(), approximation_->endParameter());
}

// Takes ownership of both surfaces. A null argument becomes a null surface definition, so the
// members are never null after this call.
void Int_cur::setSurfaces(std::unique_ptr<SurfaceDef> first, std::unique_ptr<SurfaceDef> second) {
  surface1_ = first != nullptr ? std::move(first) : nullSurface(*owningFile());
  surface2_ = second != nullptr ? std::move(second) : nullSurface(*owningFile());
}

// ---- exact curves: from 201 their own range, from 21500 how they extend at their ends

Exact_int_cur::Exact_int_cur(File& file) : Int_cur(file, kExactNames) {}

Exact_int_cur::Exact_int_cur(File& file, const QvGeNurbCurve3d& curve) : Exact_int_cur(file) {
  setApproximation(std::make_unique<BS3_Curve>(curve));
}

void Exact_int_cur::importFields(StreamIn& in) {
  Int_cur::importFields(in);
  // The value for ends the data says nothing about. It is set before the read, so the early return
  // below leaves both types defined.
  for (Enum::IntCurveExtendType& type : extendTypes_) type.setValue(4);
  exactRange_ = KeptInterval{};
  if (in.version() >= 201 && present(in)) exactRange_.read(in);
  // The extension types stand after the range and are read together or not at all.
  if (in.version() < 21500 || !present(in)) return;
  for (Enum::IntCurveExtendType& type : extendTypes_) in.readEnum(type);
}

void Exact_int_cur::exportFields(StreamOut& out) {
  Int_cur::exportFields(out);
  if (out.version() >= 201 && written(out)) exactRange_.write(out);
  if (out.version() < 21500 || !written(out)) return;
  for (const Enum::IntCurveExtendType& type : extendTypes_) out.writeEnum(type);
}

// ---- plain own fields: from 105 the surface referred to; two doubles; an eye point; a view
// direction and a double

PlainFieldsIntCur::PlainFieldsIntCur(File& file, const IntCurNames& names, const Layout& layout)
    : Int_cur(file, names), layout_(layout), onFirstSurface_(kSurfaceChoice) {}

void PlainFieldsIntCur::importFields(StreamIn& in) {
  Int_cur::importFields(in);
  switch (layout_.kind) {
    case Layout::kNothing: break;
    case Layout::kSurfaceChoice:
      // Older data does not hold the choice, so it keeps the value it had.
      if (in.version() >= 105) in.readLogical(onFirstSurface_);
      break;
    case Layout::kTwoDoubles:
      values_[0] = in.readDouble();
      values_[1] = in.readDouble();
      break;
    case Layout::kEyePoint: vector_ = in.readPosition().asVector(); break;
    case Layout::kViewDirection:
      // The vector and the first double belong together here; values_[1] is used only by the
      // two-doubles kind.
      vector_ = in.readVector();
      values_[0] = in.readDouble();
      break;
    case Layout::kBlendSide: readSide(in); break;
  }
}

// From 21200 the side's keyword; before, a logical: left or right (the middle is written left).
void PlainFieldsIntCur::readSide(StreamIn& in) {
  // The old form can only name two of the sides: left becomes 0 and right becomes 2, and 1 can
  // come only from the keyword.
  side_.setValue(1);
  if (in.version() >= 21200) return in.readEnum(side_);
  Logical left(kLeftRight);
  in.readLogical(left);
  side_.setValue(left.value() ? 0 : 2);
}

void PlainFieldsIntCur::writeSide(StreamOut& out) const {
  if (out.version() >= 21200) {
    out.writeEnum(side_);
    return;
  }
  // Only 2 is written as right. A side of 1 goes out as left and is read back as 0, so passing
  // through an old version loses it.
  out.writeLogical(Logical(kLeftRight, side_.value() != 2));
}

void PlainFieldsIntCur::exportFields(StreamOut& out) {
  Int_cur::exportFields(out);
  switch (layout_.kind) {
    case Layout::kNothing: break;
    case Layout::kSurfaceChoice:
      if (out.version() >= 105) out.writeLogical(onFirstSurface_);
      break;
    case Layout::kTwoDoubles: out.writeDouble(values_[0]).writeDouble(values_[1]); break;
    case Layout::kEyePoint: out.writePosition(pointOf(vector_)); break;
    case Layout::kViewDirection: out.writeVector(vector_).writeDouble(values_[0]); break;
    case Layout::kBlendSide: writeSide(out); break;
  }
}

// ---- curves built on another curve

BaseCurveIntCur::~BaseCurveIntCur() = default;

void BaseCurveIntCur::readBaseCurve(StreamIn& in) {
  // Dropped before the read, so if reading fails the object has no base curve instead of the
  // previous one, and writing it raises kBadData.
  baseCurve_.reset();
  baseCurve_ = readCurveDef(*owningFile(), in);
}

void BaseCurveIntCur::writeBaseCurve(StreamOut& out) const {
  // The curve is a required field with no way to write it as missing.
  if (baseCurve_ == nullptr) raise(ErrorCode::kBadData);
  writeCurveDef(*baseCurve_, out);
}

void BaseCurveIntCur::resolveReferences() {
  // The base adds the two surfaces, which this class does not resolve itself.
  Int_cur::resolveReferences();
  if (baseCurve_ != nullptr) baseCurve_->resolveReferences();
}

// The base curve, two doubles and a vector; from 202 two laws, before two more doubles.
Offset_int_cur::Offset_int_cur(File& file)
    : BaseCurveIntCur(file, kOffsetNames), laws_{LawDef(file), LawDef(file)} {}

void Offset_int_cur::importFields(StreamIn& in) {
  Int_cur::importFields(in);
  readBaseCurve(in);
  values_[0] = in.readDouble();
  values_[1] = in.readDouble();
  vector_ = in.readVector();
  // Both laws become null laws before the version is tested, so a curve read from data older than
  // 202 has something valid to write in a newer version.
  for (LawDef& law : laws_) {
    law.clear();
    law.setNullLaw();
  }
  // Likewise zero for newer data: a curve read at version 300 and written at 200 gets 0 and 0 in
  // place of its laws.
  oldValues_[0] = oldValues_[1] = 0.0;
  if (in.version() >= 202) {
    for (LawDef& law : laws_) law.importFields(in);
  } else {
    oldValues_[0] = in.readDouble();
    oldValues_[1] = in.readDouble();
  }
}

void Offset_int_cur::exportFields(StreamOut& out) {
  Int_cur::exportFields(out);
  writeBaseCurve(out);
  out.writeDouble(values_[0]).writeDouble(values_[1]).writeVector(vector_);
  if (out.version() >= 202) {
    for (LawDef& law : laws_) law.exportFields(out);
  } else {
    out.writeDouble(oldValues_[0]).writeDouble(oldValues_[1]);
  }
}

void Offset_int_cur::resolveReferences() {
  BaseCurveIntCur::resolveReferences();
  // The laws are resolved whatever version was read, since they always hold at least a null law.
  for (LawDef& law : laws_) law.resolveReferences();
}

// How the curve extends, then its base curve.
Subset_int_cur::Subset_int_cur(File& file) : BaseCurveIntCur(file, kSubsetNames) {}

void Subset_int_cur::importFields(StreamIn& in) {
  Int_cur::importFields(in);
  // The extension stands before the base curve, unlike the own fields of an offset curve, which
  // follow it.
  in.readEnum(extension_);
  readBaseCurve(in);
}

void Subset_int_cur::exportFields(StreamOut& out) {
  Int_cur::exportFields(out);
  out.writeEnum(extension_);
  writeBaseCurve(out);
}

// Two ranges, the base curve, a third range and three doubles.
Off_surf_int_cur::Off_surf_int_cur(File& file) : BaseCurveIntCur(file, kOffSurfNames) {}

void Off_surf_int_cur::importFields(StreamIn& in) {
  Int_cur::importFields(in);
  ranges_[0].read(in);
  ranges_[1].read(in);
  readBaseCurve(in);
  // The third range comes after the base curve, so the three cannot be read in one loop.
  ranges_[2].read(in);
  for (double& value : values_) value = in.readDouble();
}

void Off_surf_int_cur::exportFields(StreamOut& out) {
  Int_cur::exportFields(out);
  ranges_[0].write(out);
  ranges_[1].write(out);
  writeBaseCurve(out);
  ranges_[2].write(out);
  for (double value : values_) out.writeDouble(value);
}

// The base curve; before 21200 a range (read and dropped); the surface projected onto.
Proj_int_cur::Proj_int_cur(File& file) : BaseCurveIntCur(file, kProjNames), onFirstSurface_(kSurfaceChoice) {}

void Proj_int_cur::importFields(StreamIn& in) {
  Int_cur::importFields(in);
  // Set before the base curve is read, so a failed read does not leave the earlier choice behind.
  onFirstSurface_.setValue(false);
  readBaseCurve(in);
  if (in.version() < 21200) {
    // The range must be read although it is not kept, or the logical after it would be read from
    // the wrong place.
    QvGeInterval dropped(1e-12);
    in.readInterval(dropped);
  }
  in.readLogical(onFirstSurface_);
}

void Proj_int_cur::exportFields(StreamOut& out) {
  Int_cur::exportFields(out);
  writeBaseCurve(out);
  // The dropped range has to be made up again for old versions, from the curves at hand.
  if (out.version() < 21200) out.writeInterval(writtenRange());
  out.writeLogical(onFirstSurface_);
}

// Prefers the range of the base curve when both its ends are bounded, and otherwise takes the
// range of this curve, bounded or not.
QvGeInterval Proj_int_cur::writtenRange() const {
  if (baseCurve_ != nullptr && baseCurve_->range().isBounded()) return baseCurve_->range();
  return range();
}

// ---- law curves: before 500 the parameter range, then the law and the further laws

Law_int_cur::Law_int_cur(File& file) : Int_cur(file, kLawNames), law_(file) {}

void Law_int_cur::importFields(StreamIn& in) {
  Int_cur::importFields(in);
  if (in.version() < 500) {
    parameters_[0] = in.readDouble();
    parameters_[1] = in.readDouble();
  } else {
    // Newer data has no parameters of its own, so they come from the range of the common block,
    // with 0 for an end that is not bounded.
    parameters_[0] = range().isBoundedBelow() ? range().lowerBound() : 0.0;
    parameters_[1] = range().isBoundedAbove() ? range().upperBound() : 0.0;
  }
  law_.importFields(in);
  laws_.clear();
  const std::int32_t count = in.readLong();
  // The count comes from the data and is checked before the loop relies on it.
  in.checkCount(count);
  for (std::int32_t i = 0; i < count; ++i) laws_.push_back(readLawDef(*owningFile(), in));
  // Equal ends would make an empty range, so the end is moved by the length of the approximation:
  // 0 and 0 with a curve of length 5 become 0 and 5. Without a curve the length is 0 and nothing
  // changes.
  if (parameters_[0] == parameters_[1]) parameters_[1] = parameters_[0] + parameterLength();
}

void Law_int_cur::exportFields(StreamOut& out) {
  Int_cur::exportFields(out);
  if (out.version() < 500) out.writeDouble(parameters_[0]).writeDouble(parameters_[1]);
  law_.exportFields(out);
  // The count must come directly before the further laws, since import uses it to know where they
  // end.
  out.writeLong(std::int32_t(laws_.size()));
  for (const std::unique_ptr<LawDef>& law : laws_) law->exportFields(out);
}

void Law_int_cur::resolveReferences() {
  Int_cur::resolveReferences();
  law_.resolveReferences();
  for (const std::unique_ptr<LawDef>& law : laws_) law->resolveReferences();
}

// Turns this curve into the law form of a helix for versions that have no helix record. Level none
// makes the common block, from version 500 on, write just the level, range and closure in place of
// a curve.
void Law_int_cur::becomeHelix(const QvGeInterval& range, std::string expression) {
  parameters_[0] = range.isBoundedBelow() ? range.lowerBound() : 0.0;
  parameters_[1] = range.isBoundedAbove() ? range.upperBound() : 0.0;
  range_ = range;
  law_.clear();
  law_.setExpression(std::move(expression));
  laws_.clear();
  approxLevel_.setValue(Enum::kApproxNone);
  closure_.setValue(0);
}

// ---- helices

Helix_int_cur::Helix_int_cur(File& file) : Int_cur(file, kHelixNames) { reset(); }

// Sets the defaults for a new helix and clears an old one before a read. The surfaces matter most
// here: data older than 21200 holds none, so without this a second read would keep those of the
// first.
void Helix_int_cur::reset() {
  rootPoint_ = QvGePoint3d();
  radialVector1_ = qvGeXAxis3d;
  radialVector2_ = qvGeYAxis3d;
  pitchVector_ = qvGeZAxis3d;
  axisDirection_ = qvGeZAxis3d;
  radiusGrowth_ = 0.0;
  helixRange_ = QvGeInterval(1e-12);
  range_ = QvGeInterval(1e-12);
  setSurfaces(nullptr, nullptr);
  definitionVersion_ = defaultDefinitionVersion();
}

// The names change at the versions where exportFields changes its layout. Below 20800 the data is
// that of a law curve and must carry its name, so it is read back as a law curve and not as a
// helix.
std::string Helix_int_cur::typeName(std::int32_t version) const {
  if (version >= 21200) return kHelixNames.current;
  return version >= 20800 ? kHelixNames.old : kLawNames.old;
}

void Helix_int_cur::importFields(StreamIn& in) {
  // The common block is not read for a helix, so its defaults have to come from here.
  reset();
  readDefinitionVersion(in);
  in.readInterval(helixRange_);
  rootPoint_ = in.readPosition();
  radialVector1_ = in.readVector();
  radialVector2_ = in.readVector();
  pitchVector_ = in.readVector();
  radiusGrowth_ = in.readDouble();
  // A helix needs a radius and an advance along its axis.
  if (radialVector1_.isZeroWithin() || radialVector2_.isZeroWithin() || pitchVector_.isZeroWithin()) {
    raise(ErrorCode::kBadData);
  }
  if (in.version() >= 21200) {
    axisDirection_ = in.readVector();
    readSurfacesAndPcurves(in);
  } else {
    // Older data holds no axis, so it is taken from the pitch: a pitch of (0, 0, 5) gives the axis
    // (0, 0, 1).
    axisDirection_ = pitchVector_.unitCopy();
  }
}

void Helix_int_cur::exportFields(StreamOut& out) {
  writeDefinitionVersion(out);
  // The law curve writes a whole record body, including its own definition version. The call above
  // does not double that, because it writes nothing below 21500.
  if (out.version() < 20800) {
    Law_int_cur law(*owningFile());
    law.becomeHelix(helixRange_, lawExpression());
    law.exportFields(out);
    return;
  }
  out.writeInterval(helixRange_).newLine();
  out.writePosition(rootPoint_).newLine();
  out.writeVector(radialVector1_).newLine().writeVector(radialVector2_).newLine();
  out.writeVector(pitchVector_).newLine();
  out.writeDouble(radiusGrowth_).newLine();
  // Stops where import stops: from here on the fields exist only from 21200.
  if (out.version() < 21200) return;
  out.writeVector(axisDirection_).newLine();
  writeSurfacesAndPcurves(out);
}

// The law takes X as an angle in radians, while pitch and growth are given for one turn, so both
// are divided by 2 pi. A pitch of (0, 0, 10) is written as 1.591549 for z, and X = 2 pi brings
// back an advance of 10. A growth of 0.5 makes the radius factor 1.5 after one turn.
std::string Helix_int_cur::lawExpression() const {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  const QvGeVector3d advance = pitchVector_ / kTurn;
  const char* format = "(VEC(%f,%f,%f)*COS(X)+VEC(%f,%f,%f)*SIN(X))*(1+X*%f)+X*VEC(%f,%f,%f)+VEC(%f,%f,%f)";
  // One function serves both calls, so the measured length and the written text come from the same
  // format and values.
  const auto fill = [&](char* text, std::size_t size) {
    return std::snprintf(text, size, format, radialVector1_.x, radialVector1_.y, radialVector1_.z, radialVector2_.x,
                         radialVector2_.y, radialVector2_.z, radiusGrowth_ / kTurn, advance.x, advance.y, advance.z,
                         rootPoint_.x, rootPoint_.y, rootPoint_.z);
  };
  // Values of any size: measured first, then written whole.
  std::string text(std::size_t(fill(nullptr, 0)), '\0');
  // The size includes the terminator that snprintf writes, which falls on the string's own closing
  // null.
  fill(text.data(), text.size() + 1);
  return text;
}

}  // namespace ACIS
