/*
 * Reads and writes the parts that blend surfaces are made of: supports, variable radii, cross
 * sections and the boundaries of vertex blends. Supports, radii and boundaries start with a
 * keyword, which a table of rows turns into an object of the right class; that object then reads
 * its own fields. The write functions put the keyword back and let the object export the same
 * fields in the same order. Supports can also find the point where a blend touches them. Curves
 * and surfaces inside the parts are owned by them, and resolveReferences is passed on to these.
 */
#include "kit/modeler/acis/acis_blend_parts.h"

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

// Each entry has two spellings and the version that divides them. Reading accepts either spelling
// whatever the stream's version; writing asks the object for its keyword with the version of the
// output.
constexpr VersionedKeyword kSurfaceSupport{"blendsupsur", "blend_support_surface", 21200};
constexpr VersionedKeyword kCurveSupport{"blendsupcur", "blend_support_curve", 21200};
constexpr VersionedKeyword kZeroSupport{"blendsupzro", "blend_support_zero_curve", 21200};
constexpr VersionedKeyword kCosSupport{"blendsupcos", "blend_support_cos_curve", 21200};
constexpr VersionedKeyword kPointSupport{"blendsuppnt", "blend_support_point_curve", 21200};
// The older spellings of the boundaries are digits, but they are compared as text like any other
// word.
constexpr VersionedKeyword kCircleBoundary{"2", "circle", 200};
constexpr VersionedKeyword kPlaneBoundary{"1", "plane", 200};
constexpr VersionedKeyword kDegBoundary{"3", "deg", 200};
constexpr VersionedKeyword kPCurveBoundary{"0", "pcurve", 200};

inline constexpr Logical::Words kCalibrated{"calibrated", "uncalibrated"};
inline constexpr Logical::Words kLeftRight{"left", "right"};
inline constexpr Logical::Words kRadiusWords{"radius", "no_radius"};
inline constexpr Logical::Words kCrossWords{"cross", "non_cross"};
inline constexpr Logical::Words kSmoothWords{"smooth", "non_smooth"};

template <class Made, class Base>
std::unique_ptr<Base> makeOne(File& file) {
  // Gives every class a maker of the same signature, so that a table can hold plain function
  // pointers. Made needs a constructor that takes only the file.
  return std::make_unique<Made>(file);
}

// A keyword's row: the keywords it answers to and the maker.
template <class Base>
struct KeywordRow {
  const VersionedKeyword* keyword;
  const char* single;  // a keyword of no version, when keyword is null
  std::unique_ptr<Base> (*make)(File& file);
  // The circle's row answers to "2" and to "circle" alike. A row without a versioned keyword
  // compares its single word instead.
  bool answers(std::string_view word) const {
    if (keyword == nullptr) return equalsWithoutCase(word, single);
    return equalsWithoutCase(word, keyword->before) || equalsWithoutCase(word, keyword->from);
  }
};

// A new kind of support needs a row here as well as its class, or readBlendSupport fails on its
// keyword.
const KeywordRow<BlendSupport> kSupportRows[] = {
    {&kSurfaceSupport, nullptr, makeOne<BlendSupport_sur, BlendSupport>},
    {&kCurveSupport, nullptr, makeOne<BlendSupport_cur, BlendSupport>},
    {&kZeroSupport, nullptr, makeOne<BlendSupport_zro, BlendSupport>},
    {&kCosSupport, nullptr, makeOne<BlendSupport_cos, BlendSupport>},
    {&kPointSupport, nullptr, makeOne<BlendSupport_pnt, BlendSupport>},
};

const KeywordRow<BdyGeom> kBoundaryRows[] = {
    {&kCircleBoundary, nullptr, makeOne<BdyGeom_Circle, BdyGeom>},
    {&kPlaneBoundary, nullptr, makeOne<BdyGeom_Plane, BdyGeom>},
    {&kPCurveBoundary, nullptr, makeOne<BdyGeom_PCurve, BdyGeom>},
    {&kDegBoundary, nullptr, makeOne<BdyGeom_DegPoint, BdyGeom>},
};

// The radii have one spelling for all versions, so these rows leave keyword null and fill single.
// The first row makes the base class itself, which is a usable radius.
const KeywordRow<Var_Radius> kRadiusRows[] = {
    {nullptr, "var_radius", makeOne<Var_Radius, Var_Radius>},
    {nullptr, "two_ends", makeOne<Var_rad_two_ends, Var_Radius>},
    {nullptr, "elliptical", makeOne<Var_rad_rot_ellipse, Var_Radius>},
    {nullptr, "fixed_width", makeOne<Var_rad_fixed_width, Var_Radius>},
    {nullptr, "functional", makeOne<Var_rad_functional, Var_Radius>},
};

// The object of the row answering to the keyword, its fields read; code 6 for none.
template <class Base, std::size_t N>
std::unique_ptr<Base> readByKeyword(File& file, StreamIn& in, const std::string& word, const KeywordRow<Base> (&rows)[N]) {
  for (const KeywordRow<Base>& row : rows) {
    if (!row.answers(word)) continue;
    // The object is made empty and then fills itself, so the class chosen by the keyword decides
    // how much of the stream is consumed.
    std::unique_ptr<Base> made = row.make(file);
    made->importFields(in);
    return made;
  }
  // An unknown keyword cannot be skipped, since nothing tells how many fields follow it.
  raise(ErrorCode::kBadData);
}

}  // namespace

// ---- supports

BlendSupport::BlendSupport(File& file, const VersionedKeyword& keyword) : BaseObject(file), keyword_(keyword) {}
BlendSupport::~BlendSupport() = default;

// Reads the surface, the curve, the first parameter curve and the point in every version. From
// 21200 on, a second parameter curve, a number and a third parameter curve follow in that order.
void BlendSupport::importFields(StreamIn& in) {
  surface_ = readSurfaceDef(*owningFile(), in);
  curve_ = readCurveDef(*owningFile(), in);
  uvCurves_[0].importFields(in);
  point_ = in.readPosition();
  // Set before the version test, so that a support from an older stream has 0 here and not a value
  // left from before.
  value_ = 0;
  if (in.version() < 21200) return;
  uvCurves_[1].importFields(in);
  value_ = in.readLong();
  uvCurves_[2].importFields(in);
}

void BlendSupport::exportFields(StreamOut& out) {
  writeSurfaceDef(required(surface_), out);
  writeCurveDef(required(curve_), out);
  uvCurves_[0].exportFields(out);
  out.writePosition(point_);
  if (out.version() < 21200) return;
  uvCurves_[1].exportFields(out);
  out.writeLong(value_);
  uvCurves_[2].exportFields(out);
}

// A support that has not been read has neither surface nor curve, hence the tests.
void BlendSupport::resolveReferences() {
  if (surface_ != nullptr) surface_->resolveReferences();
  if (curve_ != nullptr) curve_->resolveReferences();
}

BlendSupport_sur::BlendSupport_sur(File& file) : BlendSupport(file, kSurfaceSupport) {}

// Finds the contact in one of two ways. On a surface that is no spline the point is projected and
// the parameter is not used. On a spline the first parameter curve is evaluated at the parameter,
// which gives a place in the surface's own coordinates, and the surface is evaluated there; the
// point is then not used.
bool BlendSupport_sur::contactPoint(const QvGePoint3d& point, double parameter, QvGePoint3d& contact) const {
  if (surface_ == nullptr) return false;
  const auto* spline = dynamic_cast<const SplineDef*>(surface_.get());
  if (spline == nullptr) return surface_->projectPoint(point, contact);
  const Spl_sur* subtype = spline->splineSurface();
  const QvGeNurbSurface* surface = subtype != nullptr ? subtype->bsplineSurface() : nullptr;
  // The spline way needs both a B-spline form of the surface and a parameter curve with control
  // points; without either there is no contact to report, and contact is left as it was.
  if (surface == nullptr || uvCurves_[0].controlPointCount() == 0) return false;
  contact = surface->evaluatePoint(uvCurves_[0].kitCurve().evaluatePoint(parameter));
  return true;
}

BlendSupport_cur::BlendSupport_cur(File& file) : BlendSupport(file, kCurveSupport) {}

// Takes the point of the curve at the parameter belonging to the given point; the blend's own
// parameter plays no part. False means that no curve could be had.
bool BlendSupport_cur::contactPoint(const QvGePoint3d& point, double, QvGePoint3d& contact) const {
  if (curve_ == nullptr) return false;
  // A straight line answers from its own definition, without the making of a kit curve.
  if (dynamic_cast<const StraightDef*>(curve_.get()) != nullptr) {
    contact = curve_->evaluatePoint(curve_->paramOf(point));
    return true;
  }
  std::unique_ptr<QvGeCurve3d> kit;
  try {
    // Only the making of the curve is guarded: a definition that cannot be turned into a kit curve
    // means no contact, while an error from the evaluation below goes to the caller.
    kit = curve_->createKitCurve(QvGeInterval());
  } catch (const ABException&) {
    return false;
  }
  if (kit == nullptr) return false;
  contact = kit->evaluatePoint(kit->parameterOf(point));
  return true;
}

BlendSupport_zro::BlendSupport_zro(File& file) : BlendSupport(file, kZeroSupport) {}
// The cosine and point supports are built on the zero support and hand it their own keyword, so
// that each is written under its own name.
BlendSupport_cos::BlendSupport_cos(File& file) : BlendSupport_zro(file, kCosSupport) {}
BlendSupport_pnt::BlendSupport_pnt(File& file) : BlendSupport_zro(file, kPointSupport) {}

std::unique_ptr<BlendSupport> readBlendSupport(File& file, StreamIn& in) {
  // The keyword of a support is a counted string, while radii and boundaries use an identifier;
  // the write functions keep to the same difference.
  return readByKeyword(file, in, in.readCountedString(), kSupportRows);
}

void writeBlendSupport(BlendSupport& support, StreamOut& out) {
  out.writeCountedString(support.keyword(out.version()));
  support.exportFields(out);
}

// ---- variable radii

Var_Radius::Var_Radius(File& file) : BaseObject(file), calibrated_(kCalibrated) {}

// Reads the part common to the radii and then leaves the rest to readOwn. With "two_ends" the
// stream holds the calibrated flag, two values and then the two end values.
void Var_Radius::importFields(StreamIn& in) {
  in.readLogical(calibrated_);
  values_[0] = in.readDouble();
  values_[1] = in.readDouble();
  readOwn(in);
}

void Var_Radius::exportFields(StreamOut& out) {
  out.writeLogical(calibrated_).writeDouble(values_[0]).writeDouble(values_[1]);
  writeOwn(out);
}

void Var_rad_two_ends::readOwn(StreamIn& in) {
  ends_[0] = in.readDouble();
  ends_[1] = in.readDouble();
}

void Var_rad_two_ends::writeOwn(StreamOut& out) { out.writeDouble(ends_[0]).writeDouble(ends_[1]); }

Var_rad_rot_ellipse::Var_rad_rot_ellipse(File& file) : Var_Radius(file), left_(kLeftRight, true) {}

// Replaces the common import and does not call it: this record has no calibrated flag and goes
// straight to its numbers, with the left or right flag last. The export below leaves the flag out
// likewise.
void Var_rad_rot_ellipse::importFields(StreamIn& in) {
  for (double& value : values_) value = in.readDouble();
  in.readLogical(left_);
}

void Var_rad_rot_ellipse::exportFields(StreamOut& out) {
  for (double value : values_) out.writeDouble(value);
  out.writeLogical(left_);
}

void Var_rad_fixed_width::readOwn(StreamIn& in) { width_ = in.readDouble(); }
void Var_rad_fixed_width::writeOwn(StreamOut& out) { out.writeDouble(width_); }

// The radius is a function with a record format of its own, so reading and writing are handed to
// it whole.
void Var_rad_functional::readOwn(StreamIn& in) { radius_.importFields(in); }
void Var_rad_functional::writeOwn(StreamOut& out) { radius_.exportFields(out); }

std::unique_ptr<Var_Radius> readVarRadius(File& file, StreamIn& in) {
  return readByKeyword(file, in, in.readIdentifier(), kRadiusRows);
}

void writeVarRadius(Var_Radius& radius, StreamOut& out) {
  // The keyword goes first because readVarRadius chooses the class from it before any field is
  // read.
  out.writeIdentifier(radius.keyword());
  radius.exportFields(out);
}

// ---- cross sections

namespace {
// The forms that the import and export below tell apart. Circular has no fields of its own,
// thumbweights has two numbers, and a rounded chamfer has a flag and perhaps a radius.
enum CrossSectionForm : std::int32_t { kCircular = 0, kThumbweights = 1, kRoundedChamfer = 3 };
}

Var_Cross_Section::Var_Cross_Section(File& file) : BaseObject(file), hasRadius_(kRadiusWords, true) {}
Var_Cross_Section::~Var_Cross_Section() = default;

void Var_Cross_Section::importFields(StreamIn& in) {
  in.readEnum(form_);
  if (form_.value() == kThumbweights) {
    thumbweights_[0] = in.readDouble();
    thumbweights_[1] = in.readDouble();
  } else if (form_.value() == kRoundedChamfer) {
    in.readLogical(hasRadius_);
    // The radius follows only when the flag says so, and it is a full variable radius with its own
    // keyword.
    if (hasRadius_.value()) chamferRadius_ = readVarRadius(*owningFile(), in);
  }
}

void Var_Cross_Section::exportFields(StreamOut& out) {
  const std::int32_t form = form_.value();
  // Tested before anything is written, so that a form the export has no layout for leaves no half
  // record behind.
  if (form != kCircular && form != kThumbweights && form != kRoundedChamfer) raise(ErrorCode::kBadToken);
  out.writeEnum(form_);
  if (form == kThumbweights) out.writeDouble(thumbweights_[0]).writeDouble(thumbweights_[1]);
  if (form != kRoundedChamfer) return;
  out.writeLogical(hasRadius_);
  if (hasRadius_.value()) writeVarRadius(required(chamferRadius_), out);
}

// ---- vertex-blend boundaries

BdyGeom::BdyGeom(File& file, const VersionedKeyword& keyword)
    : BaseObject(file), keyword_(keyword), cross_(kCrossWords), smooth_{Logical(kSmoothWords), Logical(kSmoothWords)} {}
BdyGeom::~BdyGeom() = default;

// Reads what the boundaries share and then calls readOwn for the rest of the kind's record.
void BdyGeom::importFields(StreamIn& in) {
  // Version 105 alone lacks these fields; 104 and 106 both have them. The test is therefore for
  // inequality and not for a lowest version.
  if (in.version() != 105) {
    in.readLogical(cross_);
    vector_ = in.readVector();
    for (Logical& smooth : smooth_) in.readLogical(smooth);
  }
  value_ = in.readDouble();
  readOwn(in);
}

void BdyGeom::exportFields(StreamOut& out) {
  if (out.version() != 105) {
    out.writeLogical(cross_).writeVector(vector_);
    for (const Logical& smooth : smooth_) out.writeLogical(smooth);
  }
  out.writeDouble(value_);
  writeOwn(out);
}

BdyGeom_Circle::BdyGeom_Circle(File& file)
    : BdyGeom(file, kCircleBoundary), pipeSense_(kReversedForward), sense_(kReversedForward) {}
BdyGeom_Circle::~BdyGeom_Circle() = default;

namespace {
enum SectionType : std::int32_t { kTorus = 1, kPipe = 2, kGivenTwist = 3 };
}

// After the curve there are three layouts: version 106, the other versions below 200, and those
// from 200 on. Each fills its own members: 106 the first two of oldLongs_, the other old versions
// the third, and the newer ones the section type with its data.
void BdyGeom_Circle::readOwn(StreamIn& in) {
  curve_ = readCurveDef(*owningFile(), in);
  // This must come before the test for 200, which 106 would pass as well.
  if (in.version() == 106) {
    oldLongs_[0] = in.readLong();
    // The point is there only when the number before it is not zero, and writeOwn asks the same
    // question of the kept number.
    if (oldLongs_[0] != 0) point_ = in.readPosition();
    values_[0] = in.readDouble();
    values_[1] = in.readDouble();
    oldLongs_[1] = in.readLong();
    return;
  }
  if (in.version() < 200) {
    oldLongs_[2] = in.readLong();
  } else {
    in.readEnum(sectionType_);
    // The section type decides the fields that follow: a point for a torus, a curve, sense and
    // number for a pipe, two vectors for a given twist. Any other type has none, and the two
    // values come directly after it.
    switch (sectionType_.value()) {
      case kTorus: point_ = in.readPosition(); break;
      case kPipe:
        pipeCurve_.importFields(in);
        in.readLogical(pipeSense_);
        pipeValue_ = in.readDouble();
        break;
      case kGivenTwist:
        for (QvGeVector3d& twist : twists_) twist = in.readVector();
        break;
      default: break;
    }
  }
  values_[0] = in.readDouble();
  values_[1] = in.readDouble();
  in.readLogical(sense_);
}

// Mirrors readOwn branch by branch. The layout is chosen by the version of the output, not by the
// version the boundary was read from.
void BdyGeom_Circle::writeOwn(StreamOut& out) {
  writeCurveDef(required(curve_), out);
  if (out.version() == 106) {
    out.writeLong(oldLongs_[0]);
    if (oldLongs_[0] != 0) out.writePosition(point_);
    out.writeDouble(values_[0]).writeDouble(values_[1]).writeLong(oldLongs_[1]);
    return;
  }
  if (out.version() < 200) {
    out.writeLong(oldLongs_[2]);
  } else {
    out.writeEnum(sectionType_);
    switch (sectionType_.value()) {
      case kTorus: out.writePosition(point_); break;
      case kPipe:
        pipeCurve_.exportFields(out);
        out.writeLogical(pipeSense_).writeDouble(pipeValue_);
        break;
      case kGivenTwist: out.writeVector(twists_[0]).writeVector(twists_[1]); break;
      default: break;
    }
  }
  out.writeDouble(values_[0]).writeDouble(values_[1]).writeLogical(sense_);
}

void BdyGeom_Circle::resolveReferences() {
  if (curve_ != nullptr) curve_->resolveReferences();
}

BdyGeom_Plane::BdyGeom_Plane(File& file) : BdyGeom(file, kPlaneBoundary) {}
BdyGeom_Plane::~BdyGeom_Plane() = default;

// The curve stands last here, while the circle has it first; the order is part of the format.
void BdyGeom_Plane::readOwn(StreamIn& in) {
  vector_ = in.readVector();
  values_[0] = in.readDouble();
  values_[1] = in.readDouble();
  curve_ = readCurveDef(*owningFile(), in);
}

void BdyGeom_Plane::writeOwn(StreamOut& out) {
  out.writeVector(vector_).writeDouble(values_[0]).writeDouble(values_[1]);
  writeCurveDef(required(curve_), out);
}

void BdyGeom_Plane::resolveReferences() {
  if (curve_ != nullptr) curve_->resolveReferences();
}

BdyGeom_DegPoint::BdyGeom_DegPoint(File& file) : BdyGeom(file, kDegBoundary) {}

// This boundary consists of vectors alone and owns no curve or surface whose references would need
// resolving.
void BdyGeom_DegPoint::readOwn(StreamIn& in) {
  for (QvGeVector3d& vector : vectors_) vector = in.readVector();
}

void BdyGeom_DegPoint::writeOwn(StreamOut& out) {
  for (const QvGeVector3d& vector : vectors_) out.writeVector(vector);
}

BdyGeom_PCurve::BdyGeom_PCurve(File& file) : BdyGeom(file, kPCurveBoundary), sense_(kReversedForward) {}
BdyGeom_PCurve::~BdyGeom_PCurve() = default;

// The surface comes before the parameter curve that lies in it, then the sense and a number.
void BdyGeom_PCurve::readOwn(StreamIn& in) {
  surface_ = readSurfaceDef(*owningFile(), in);
  uv_.importFields(in);
  in.readLogical(sense_);
  value_ = in.readDouble();
}

void BdyGeom_PCurve::writeOwn(StreamOut& out) {
  writeSurfaceDef(required(surface_), out);
  uv_.exportFields(out);
  out.writeLogical(sense_).writeDouble(value_);
}

// Only the surface is passed on; the parameter curve is not asked to resolve anything.
void BdyGeom_PCurve::resolveReferences() {
  if (surface_ != nullptr) surface_->resolveReferences();
}

std::unique_ptr<BdyGeom> readBdyGeom(File& file, StreamIn& in) {
  return readByKeyword(file, in, in.readIdentifier(), kBoundaryRows);
}

void writeBdyGeom(BdyGeom& boundary, StreamOut& out) {
  // The spelling follows the output's version, so a boundary read as "2" can be written as
  // "circle"; readBdyGeom accepts both.
  out.writeIdentifier(boundary.keyword(out.version()));
  boundary.exportFields(out);
}

}  // namespace ACIS
