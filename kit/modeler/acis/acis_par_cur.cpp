/*
 * Creates, reads and writes the curves that lie in a surface's parameter space. An explicit curve
 * owns its B-spline and its surface, and a law curve adds its own fields after the explicit ones
 * by calling the base class first. An implicit curve owns neither directly: it looks both up in
 * the intersection curve inside its intcurve definition on each call.
 */
#include "kit/modeler/acis/acis_par_cur.h"

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_intcurve.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

inline constexpr Logical::Words kSurfaceChoice{"surf1", "surf2"};

struct ParCurRow {
  const char* current;
  const char* old;
  Par_cur* (*make)(File& file);
};

template <class Member>
Par_cur* makeMember(File& file) {
  return file.makeSubtype<Member>();
}

// Both names of a row must match what typeName of the class returns, the current one from version
// 21200 and the old one below it, so that written curves can be read back.
constexpr ParCurRow kParCurRows[] = {
    {"exp_par_cur", "exppc", makeMember<Exp_par_cur>},
    {"imp_par_cur", "imppc", makeMember<Imp_par_cur>},
    {"law_par_cur", "lawpc", makeMember<Law_par_cur>},
};

}  // namespace

// An unknown identifier gives null, not an error, so the caller must test the result.
Par_cur* makeParCur(File& file, std::string_view identifier) {
  for (const ParCurRow& row : kParCurRows) {
    if (equalsWithoutCase(identifier, row.current) || equalsWithoutCase(identifier, row.old)) return row.make(file);
  }
  return nullptr;
}

// ---- explicit curves

Exp_par_cur::Exp_par_cur(File& file) : Par_cur(file) {}
Exp_par_cur::~Exp_par_cur() = default;

void Exp_par_cur::importFields(StreamIn& in) {
  curve_.importFields(in);
  fitTolerance_ = in.readDouble();
  surface_ = readSurfaceDef(*owningFile(), in);
}

void Exp_par_cur::exportFields(StreamOut& out) {
  // Tested before the first write, so a curve without a surface fails with none of its fields
  // written.
  if (surface_ == nullptr) raise(ErrorCode::kBadData);
  curve_.exportFields(out);
  out.writeDouble(fitTolerance_).newLine();
  writeSurfaceDef(*surface_, out);
  out.newLine();
}

void Exp_par_cur::resolveReferences() {
  if (surface_ != nullptr) surface_->resolveReferences();
}

void Exp_par_cur::setSurface(std::unique_ptr<SurfaceDef> surface) { surface_ = std::move(surface); }

// ---- law curves

Law_par_cur::Law_par_cur(File& file) : Exp_par_cur(file), law_(file) {}

void Law_par_cur::importFields(StreamIn& in) {
  Exp_par_cur::importFields(in);
  law_.importFields(in);
  // Read in a statement of its own because C++ leaves the evaluation order of arguments open: two
  // reads inside one call could swap the bounds.
  const double lower = in.readDouble();
  lawRange_.setBounds(lower, in.readDouble());
}

void Law_par_cur::exportFields(StreamOut& out) {
  Exp_par_cur::exportFields(out);
  law_.exportFields(out);
  out.writeDouble(lawRange_.lowerBound()).writeDouble(lawRange_.upperBound());
}

void Law_par_cur::resolveReferences() {
  Exp_par_cur::resolveReferences();
  law_.resolveReferences();
}

// ---- implicit curves

Imp_par_cur::Imp_par_cur(File& file) : Par_cur(file), intcurve_(file), onFirstSurface_(kSurfaceChoice, true) {}

void Imp_par_cur::importFields(StreamIn& in) {
  intcurve_.importFields(in);
  in.readLogical(onFirstSurface_);
}

void Imp_par_cur::exportFields(StreamOut& out) {
  intcurve_.exportFields(out);
  out.writeLogical(onFirstSurface_);
}

// Null both when the intcurve has no subtype and when its subtype is of another kind; paramCurve
// and surface rely on this one test.
const Int_cur* Imp_par_cur::intersectionCurve() const { return dynamic_cast<const Int_cur*>(intcurve_.subtype()); }

const BS2_Curve* Imp_par_cur::paramCurve() const {
  const Int_cur* curve = intersectionCurve();
  // Int_cur numbers its sides from 1, so "surf1" asks for 1 and "surf2" for 2. The result points
  // to the intersection curve's own data, not to a copy.
  return curve != nullptr ? &curve->pcurve(onFirstSurface() ? 1 : 2) : nullptr;
}

const SurfaceDef* Imp_par_cur::surface() const {
  const Int_cur* curve = intersectionCurve();
  return curve != nullptr ? curve->surface(onFirstSurface() ? 1 : 2) : nullptr;
}

}  // namespace ACIS
