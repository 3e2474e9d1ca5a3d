// The blend surfaces: edge blends (rolling ball, variable radius, surface to surface) over
// their supports, spine and radii, and vertex blends over their boundaries. They keep their
// data and draw through their stored approximation.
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
constexpr std::int32_t kNoRadius = -1;
constexpr std::int32_t kTwoRadii = 1;

KeptInterval unboundedRange() { return KeptInterval{QvGeInterval(kRangeTolerance), false}; }

bool isBounded(const KeptInterval& range) { return range.interval.isBounded(); }

}  // namespace

// ---- edge blends

Blend_spl_sur::Blend_spl_sur(File& file, const SplSurNames& names)
    : Spl_sur(file, names),
      crossSection_(file),
      legalRange_(unboundedRange()),
      spineRange_(unboundedRange()) {
  radiusCount_.setValue(kNoRadius);
}

Blend_spl_sur::~Blend_spl_sur() = default;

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
  const bool common = in.version() >= 500;
  if (!common) ranges_[0].read(in);
  legalRange_.read(in);
  if (!common) {
    ranges_[1].read(in);
    closed_[0] = in.readLong();
    closed_[1] = in.readLong();
  }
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
    for (int d = 0; d < 2; ++d) closed_[d] = closures_[d].name() == "CLOSED" ? 1 : 0;
  }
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

void Blend_spl_sur::completeOldRanges() {
  if (!isBounded(spineRange_)) {
    if (isBounded(ranges_[1])) {
      spineRange_ = ranges_[1];
    } else if (spine_ != nullptr) {
      const QvGeInterval& own = spine_->range();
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
  defCurve_.reset();
  defCurve_ = readCurveDef(*owningFile(), in);
  in.readLogical(convexity_);
  if (in.version() >= 400) in.readLogical(envelope_);
  if (in.version() < 21200) return;
  blendRange_.read(in);
  for (BS2_Curve& curve : paramCurves_) curve.importFields(in);
}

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

Srf_srf_v_bl_spl_sur::Srf_srf_v_bl_spl_sur(File& file) : Var_blend_spl_sur(file, kSrfSrfNames) {}

// ---- vertex blends

Vbl_spl_sur::Vbl_spl_sur(File& file) : Spl_sur(file, kVertexBlendNames) {}
Vbl_spl_sur::~Vbl_spl_sur() = default;

void Vbl_spl_sur::importFields(StreamIn& in) {
  boundaries_.clear();
  const std::int32_t count = in.readLong();
  in.checkCount(count);
  for (std::int32_t i = 0; i < count; ++i) boundaries_.push_back(readBdyGeom(*owningFile(), in));
  value_ = in.readLong();
  fitTolerance_ = in.readDouble();
}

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
