// The taper surfaces: kept and written back, with no geometry of their own. Their fields move
// with the version: the taper vector and two values sit in the base part below 300 and behind
// the kind's own fields from 300 on.
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

// The identifier from 21200, the one from the middle version on, the one before it.
struct Taper_spl_sur::Names {
  SplSurNames frame;
  std::int32_t middleFrom;
  const char* middle;
  const char* early;
};

namespace {

using TaperNames = Taper_spl_sur::Names;
// At version 200 a swept taper answers "exactsur", since 200 lies below its 201; from 201 to 21199
// it answers "swepttapersur", and from 21200 the name in the frame.
constexpr TaperNames kSweptNames{{"swept_tpr_spl_sur", "swepttapersur", false}, 201, "swepttapersur", "exactsur"};
constexpr TaperNames kRuledNames{{"ruled_tpr_spl_sur", "ruledtapersur", false}, 201, "ruledtapersur", "exactsur"};
constexpr TaperNames kUnderNames{{"ortho_spl_sur", "orthosur", true}, 300, "orthosur", "tapersur"};

}  // namespace

Taper_spl_sur::Taper_spl_sur(File& file, const Names& names) : Spl_sur(file, names.frame), taperNames_(names) {}
Taper_spl_sur::~Taper_spl_sur() = default;

std::string Taper_spl_sur::typeName(std::int32_t version) const {
  if (version >= 21200) return taperNames_.frame.current;
  return version >= taperNames_.middleFrom ? taperNames_.middle : taperNames_.early;
}

// Each field that some version leaves out gets its default first, so importing into a used object
// keeps no value of an earlier import. At version 400, for example, taperValue_ stays 0.0 because
// it is read only from 500 on.
void Taper_spl_sur::importFields(StreamIn& in) {
  taperValue_ = 0.0;
  taperVector_ = QvGeVector3d();
  values_[0] = -1.0;
  values_[1] = 0.0;
  base_ = readSurfaceDef(*owningFile(), in);
  edgeCurve_ = readCurveDef(*owningFile(), in);
  // From 300 on the edge tapers read these three fields in readOwn instead. The under taper reads
  // only its flag there, so it keeps the zeroed defaults above, with -1 and 0 as its two values.
  if (in.version() < 300) {
    taperVector_ = in.readVector();
    values_[0] = in.readDouble();
    values_[1] = in.readDouble();
  }
  if (in.version() >= 500) {
    paramCurve_.importFields(in);
    taperValue_ = in.readDouble();
    readCommon(in);
  } else {
    // Before 500 a single closure value stands between the ranges and the discontinuities. The
    // order must match the same branch of exportFields, because the tokens carry no field names.
    readRanges(in);
    closures_[0].setValue(in.readLong());
    readDiscontinuities(in);
  }
  readOwn(in);
}

void Taper_spl_sur::exportFields(StreamOut& out) {
  // The early identifier of the swept and ruled tapers is the exact surface's.
  if (out.version() < taperNames_.middleFrom && std::string_view(taperNames_.early) == "exactsur") {
    return exportAsExact(out);
  }
  // Checked before the first token, so a surface lacking either part fails without leaving half
  // its fields in the output.
  if (base_ == nullptr || edgeCurve_ == nullptr) raise(ErrorCode::kBadData);
  writeSurfaceDef(*base_, out);
  writeCurveDef(*edgeCurve_, out);
  if (out.version() < 300) out.writeVector(taperVector_).writeDouble(values_[0]).writeDouble(values_[1]);
  if (out.version() >= 500) {
    paramCurve_.exportFields(out);
    out.writeDouble(taperValue_);
    writeCommon(out);
  } else {
    writeRanges(out);
    out.writeLong(closures_[0].value());
    writeDiscontinuities(out);
  }
  writeOwn(out);
}

void Taper_spl_sur::resolveReferences() {
  if (base_ != nullptr) base_->resolveReferences();
  if (edgeCurve_ != nullptr) edgeCurve_->resolveReferences();
}

Edge_taper_spl_sur::Edge_taper_spl_sur(File& file, const Names& names, bool ruled)
    : Taper_spl_sur(file, names), ruled_(ruled) {}

void Edge_taper_spl_sur::readOwn(StreamIn& in) {
  // Both defaults are set before the version tests, because the flag exists only from 21500 and
  // the early return below 300 skips the rest.
  edgeFlag_.setValue(false);
  ruledValue_ = 1;
  if (in.version() >= 21500) in.readLogical(edgeFlag_);
  if (in.version() < 300) return;
  taperVector_ = in.readVector();
  values_[0] = in.readDouble();
  values_[1] = in.readDouble();
  // A swept taper has no such field in any version, so reading it there would take a token that
  // belongs to whatever follows. Its ruledValue_ stays 1.
  if (ruled_ && in.version() >= 600) ruledValue_ = in.readLong();
}

void Edge_taper_spl_sur::writeOwn(StreamOut& out) {
  if (out.version() >= 21500) out.writeLogical(edgeFlag_);
  if (out.version() < 300) return;
  out.writeVector(taperVector_).writeDouble(values_[0]).writeDouble(values_[1]);
  if (ruled_ && out.version() >= 600) out.writeLong(ruledValue_);
}

Swept_taper_spl_sur::Swept_taper_spl_sur(File& file) : Edge_taper_spl_sur(file, kSweptNames, false) {}
Ruled_taper_spl_sur::Ruled_taper_spl_sur(File& file) : Edge_taper_spl_sur(file, kRuledNames, true) {}

Under_Taper_spl_sur::Under_Taper_spl_sur(File& file) : Taper_spl_sur(file, kUnderNames) {}

void Under_Taper_spl_sur::readOwn(StreamIn& in) {
  underFlag_.setValue(false);
  if (in.version() >= 300) in.readLogical(underFlag_);
}

void Under_Taper_spl_sur::writeOwn(StreamOut& out) {
  if (out.version() >= 300) out.writeLogical(underFlag_);
}

}  // namespace ACIS
