/*
 * Reads and writes pcurve records and hands out their geometry as a kit curve. refKind_ steers
 * everything: at zero the record carries a full definition, otherwise a pointer to another record
 * and, from version 105, two offsets. Import and export take the same branches in the same order
 * and must be changed together. A curve named by pointer is looked up through refCurve_, so
 * references have to be resolved after reading before getParamCurve can follow it.
 */
#include "kit/modeler/acis/acis_pcurve.h"

#include <cstdlib>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_geometry_rows.h"
#include "kit/modeler/acis/acis_intcurve.h"
#include "kit/modeler/acis/acis_par_cur.h"
#include "kit/modeler/acis/acis_records.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

struct PCurveDefRow {
  const char* keyword;
  std::unique_ptr<PCurveDef> (*make)(File& file);
};

template <class Def>
std::unique_ptr<PCurveDef> makeDef(File& file) {
  return std::make_unique<Def>(file);
}

// Decides which class readPCurveDef makes; each keyword has to match keyword() of its class, which
// writePCurveDef writes.
constexpr PCurveDefRow kPCurveDefRows[] = {{"pcurve", makeDef<PCurveDef>}, {"null_pcurve", makeDef<Null_pcurveDef>}};

}  // namespace

void PCurveDef::importFields(StreamIn& in) {
  in.readLogical(reversed_);
  subtype_ = requiredSubtype(*owningFile(), in);
  readOffsets(in);
}

void PCurveDef::exportFields(StreamOut& out) {
  out.writeLogical(reversed_);
  if (out.version() < 105 || subtype_ == nullptr) raise(ErrorCode::kBadData);
  writeSubtype(*subtype_, out);
  writeOffsets(out);
}

void PCurveDef::resolveReferences() {
  // A definition can lack a subtype, as a null_pcurve does, since its import reads nothing.
  if (subtype_ != nullptr) subtype_->resolveReferences();
}

void PCurveDef::readOffsets(StreamIn& in) {
  offsets_[0] = in.readDouble();
  offsets_[1] = in.readDouble();
}

void PCurveDef::writeOffsets(StreamOut& out) const { out.writeDouble(offsets_[0]).writeDouble(offsets_[1]); }

std::unique_ptr<PCurveDef> readPCurveDef(File& file, StreamIn& in) {
  return readDefByKeyword<PCurveDef>(file, in, kPCurveDefRows);
}

void writePCurveDef(PCurveDef& definition, StreamOut& out) {
  out.writeIdentifier(definition.keyword());
  definition.exportFields(out);
}

void PCurve::importFields(StreamIn& in) {
  Entity::importFields(in);
  if (in.version() >= 700) extraRef_ = in.readPointer();
  refKind_ = in.readLong();
  // Any nonzero kind is accepted here and written back as read; only getParamCurve limits it to 1,
  // 2 and their negatives.
  if (refKind_ != 0) {
    refCurve_ = in.readPointer();
    // The offsets are stored in the otherwise unused definition so that they survive a round trip;
    // getParamCurve does not apply them to a named curve.
    if (in.version() >= 105) definition_.readOffsets(in);
  } else {
    definition_.importFields(in);
  }
  // The standard form does not carry this number, so it is set first and a value from an earlier
  // read cannot linger.
  keptLong_ = 1;
  if (!in.standardForm()) keptLong_ = in.readLong();
}

void PCurve::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  if (out.version() >= 700) out.writePointer(extraRef_);
  out.writeLong(refKind_);
  if (refKind_ != 0) {
    out.writePointer(refCurve_);
    if (out.version() >= 105) definition_.writeOffsets(out);
  } else {
    definition_.exportFields(out);
  }
  if (!out.standardForm()) out.writeLong(keptLong_);
}

void PCurve::resolveReferences(bool collect) {
  Entity::resolveReferences(collect);
  resolve(extraRef_);
  resolve(refCurve_);
  definition_.resolveReferences();
}

namespace {

// The kit form of a B-spline curve; false for a null or empty one.
bool kitFormOf(const BS2_Curve* curve, QvGeNurbCurve2d& out) {
  // Tested before out is assigned, so a missing or empty curve leaves the caller's curve
  // untouched.
  if (curve == nullptr || curve->isNull() || curve->controlPointCount() == 0) return false;
  out = curve->kitCurve();
  return true;
}

}  // namespace

bool PCurve::getParamCurve(QvGeNurbCurve2d& out) const {
  if (refKind_ == 0) {
    const auto* own = dynamic_cast<const Par_cur*>(definition_.subtype());
    if (own == nullptr || !kitFormOf(own->paramCurve(), out)) return false;
    if (definition_.isReversed()) out.reverseParameter();
    const QvGeVector2d offset(definition_.uOffset(), definition_.vOffset());
    // Adding one vector to every control point moves the whole curve without changing its shape,
    // weighted or not: with offsets (0.5, 0) the point (1, 2) becomes (1.5, 2).
    for (int i = 0; i < out.controlPointCount(); ++i) out.setControlPointAt(i, out.controlPointAt(i) + offset);
    return true;
  }
  const auto* named = dynamic_cast<const Intcurve*>(refCurve());
  // The sign plays no part in the choice: -2 and 2 both ask for the second curve. A record that is
  // not an intcurve, or a kind such as 3, gives false.
  if (named == nullptr || (std::abs(refKind_) != 1 && std::abs(refKind_) != 2)) return false;
  const auto* intersection = dynamic_cast<const Int_cur*>(named->definition().subtype());
  return intersection != nullptr && kitFormOf(&intersection->pcurve(std::abs(refKind_)), out);
}

void PCurveDef::setCurve(SubtypeObject* subtype, bool reversed) {
  subtype_ = subtype;
  reversed_.setValue(reversed);
  // Offsets left from an earlier curve would shift the new one in getParamCurve.
  offsets_[0] = offsets_[1] = 0.0;
}

void PCurve::initLine(bool reversed, const QvGeInterval& interval, const QvGePoint2d& start, const QvGePoint2d& end,
                      std::unique_ptr<SurfaceDef> surface) {
  refKind_ = 0;
  refCurve_ = Pointer();
  keptLong_ = 0;
  File& file = *owningFile();
  // The file makes the curve and the definition only points to it, so it is not deleted here.
  auto* line = file.makeSubtype<Exp_par_cur>();
  // Degree 1 with two points needs 2 + 1 + 1 = 4 knots; the interval 0 to 5 gives 0, 0, 5, 5, so
  // the line is at start for 0 and at end for 5. Reversal is kept in the definition and applied
  // later, not built into the knots.
  const double knots[] = {interval.lowerBound(), interval.lowerBound(), interval.upperBound(), interval.upperBound()};
  QvGePoint3dArray points;
  points.append(QvGePoint3d(start.x, start.y, 0));
  points.append(QvGePoint3d(end.x, end.y, 0));
  QvGeDoubleArray weights;
  weights.append(1.0);
  weights.append(1.0);
  line->mutableCurve().setDefinition(1, QvGeKnotVector(4, knots, 1e-9), points, weights, false);
  // Takes over the caller's surface. A null one is accepted here, but exporting the curve then
  // raises.
  line->setSurface(std::move(surface));
  definition_.setCurve(line, reversed);
}

}  // namespace ACIS
