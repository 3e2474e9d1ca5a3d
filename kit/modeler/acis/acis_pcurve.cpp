#include "kit/modeler/acis/acis_pcurve.h"

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_geometry_rows.h"
#include "kit/modeler/acis/acis_records.h"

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
  if (refKind_ != 0) {
    refCurve_ = in.readPointer();
    if (in.version() >= 105) definition_.readOffsets(in);
  } else {
    definition_.importFields(in);
  }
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

}  // namespace ACIS
