/*
 * Reads and writes the records of vertex blends and face-face blends, whose fields grew with the
 * format's versions. Each import tests the stream's version before a group of fields, and the
 * matching export makes the same tests in the same order, so the two have to be changed together.
 * One class serves the four face-face kinds: the kind sets the type name and the number of values
 * at the end.
 */
#include "kit/modeler/acis/acis_blend_attrib.h"

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_stream.h"

namespace ACIS {

namespace {

constexpr std::int32_t kSetbacksFrom = 107;
constexpr std::int32_t kBlendHowFrom = 108;
constexpr std::int32_t kAutoModeFrom = 400;
constexpr std::int32_t kFurtherValuesFrom = 500;

}  // namespace

// ---- vertex blend

void Attrib_Vblend::importFields(StreamIn& in) {
  Attrib_Blend::importFields(in);
  blendValue_ = in.readDouble();
  in.readEnum(continuity_);
  // Below 400 the mode keeps its initial value, which is then what an export to 400 or later
  // writes.
  if (in.version() >= kAutoModeFrom) in.readEnum(autoMode_);
}

void Attrib_Vblend::exportFields(StreamOut& out) {
  Attrib_Blend::exportFields(out);
  out.writeDouble(blendValue_);
  out.writeEnum(continuity_);
  if (out.version() >= kAutoModeFrom) out.writeEnum(autoMode_);
}

// ---- face-face blends

std::string Attrib_FFblend::typeName(std::int32_t version) const {
  // The most derived word comes first, so a constant chamfer is
  // "const_chamfer-ffblend-blend-sys-attrib".
  const std::string family = "ffblend-" + Attrib_Blend::typeName(version);
  switch (kind_) {
    case FFblendKind::kConstRound: return "const_round-" + family;
    case FFblendKind::kConstBlend: return "const_blend-" + family;
    case FFblendKind::kConstBlendConstRound: return "const_round-const_blend-" + family;
    case FFblendKind::kConstChamfer: return "const_chamfer-" + family;
  }
  return family;
}

// Import and export both loop up to this count, so it must not exceed the two slots of extras_.
std::size_t Attrib_FFblend::extraCount() const {
  switch (kind_) {
    case FFblendKind::kConstRound:
    case FFblendKind::kConstBlendConstRound: return 1;
    case FFblendKind::kConstChamfer: return 2;
    case FFblendKind::kConstBlend: return 0;
  }
  return 0;
}

// The version tests run in the records' own order: the further values of 500 come before the
// way of blending of 108.
void Attrib_FFblend::importFields(StreamIn& in) {
  Attrib_Blend::importFields(in);
  in.readEnum(convexity_);
  firstEntity_ = in.readPointer();
  secondEntity_ = in.readPointer();
  values_[0] = in.readDouble();
  values_[1] = in.readDouble();
  // A record of version 300, for example, has values 0 to 3, both setback flags and the way of
  // blending, but neither values 4 and 5 nor the two longs.
  if (in.version() >= kSetbacksFrom) {
    values_[2] = in.readDouble();
    values_[3] = in.readDouble();
    for (Logical& setback : setbackDiffs_) in.readLogical(setback);
  }
  if (in.version() >= kFurtherValuesFrom) {
    values_[4] = in.readDouble();
    values_[5] = in.readDouble();
  }
  if (in.version() >= kBlendHowFrom) in.readEnum(blendHow_);
  supportSurface_ = readSurfaceDef(*owningFile(), in);
  // The same version test again, because these longs stand after the surface and not beside the
  // two doubles that arrived with them.
  if (in.version() >= kFurtherValuesFrom) {
    for (std::int32_t& value : longs_) value = in.readLong();
  }
  for (std::size_t i = 0; i < extraCount(); ++i) extras_[i] = in.readDouble();
}

void Attrib_FFblend::exportFields(StreamOut& out) {
  Attrib_Blend::exportFields(out);
  out.writeEnum(convexity_);
  out.writePointer(firstEntity_);
  out.writePointer(secondEntity_);
  out.writeDouble(values_[0]);
  out.writeDouble(values_[1]);
  if (out.version() >= kSetbacksFrom) {
    out.writeDouble(values_[2]);
    out.writeDouble(values_[3]);
    for (const Logical& setback : setbackDiffs_) out.writeLogical(setback);
  }
  if (out.version() >= kFurtherValuesFrom) {
    out.writeDouble(values_[4]);
    out.writeDouble(values_[5]);
  }
  if (out.version() >= kBlendHowFrom) out.writeEnum(blendHow_);
  // The support surface is null until an import has read one, and the record has no form without
  // it. The fields above are already in the stream when this fails.
  if (supportSurface_ == nullptr) raise(ErrorCode::kBadData);
  writeSurfaceDef(*supportSurface_, out);
  if (out.version() >= kFurtherValuesFrom) {
    for (const std::int32_t value : longs_) out.writeLong(value);
  }
  for (std::size_t i = 0; i < extraCount(); ++i) out.writeDouble(extras_[i]);
}

// Both entities are resolved whether collect is set or not, after the base's chain pointers.
void Attrib_FFblend::resolveReferences(bool collect) {
  Attrib_Blend::resolveReferences(collect);
  resolve(firstEntity_);
  resolve(secondEntity_);
}

}  // namespace ACIS
