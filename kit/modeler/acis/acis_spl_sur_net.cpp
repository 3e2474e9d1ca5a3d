// The spline surfaces made through section curves: net surfaces (two crossing families) and
// lofts (open and closed). Their section records and values are kept and written back; the
// surfaces draw through their stored approximation.
#include <algorithm>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

constexpr double kRangeTolerance = 1e-12;
constexpr SplSurNames kNetNames{"net_spl_sur", "netsur", true};
constexpr SplSurNames kLoftNames{"loft_spl_sur", "exactsur", true};
constexpr SplSurNames kClosedLoftNames{"cl_loft_spl_sur", "exactsur", false};
constexpr SplSurNames kSkinNames{"skin_spl_sur", "skinsur", true};
inline constexpr Logical::Words kSkinSwitchWords[] = {{"TRUE", "FALSE"}, {"ARC", "ISO"}, {"PERPENDICULAR", "SKIN"}};
// The section kind whose values are two counted lists.
constexpr std::int32_t kListSection = 212;

// A count of items of the given size each, checked against the data left before anything is
// sized by it.
std::size_t checkedCount(StreamIn& in, std::int64_t count, std::int64_t itemSize = 1) {
  // The product is taken in 64 bits. The largest case is the crossings of a net: both list counts
  // have passed with item size 2, so they are below 2^30, their product is below 2^60, and times 4
  // it still fits.
  const std::int64_t words = count * itemSize;
  if (count < 0 || words > INT32_MAX) raise(ErrorCode::kCannotInterpret);
  in.checkCount(std::int32_t(words));
  return std::size_t(count);
}

void readDoubles(StreamIn& in, std::vector<double>& values, std::size_t count) {
  values.clear();
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) values.push_back(in.readDouble());
}

void writeDoubles(StreamOut& out, const std::vector<double>& values) {
  for (double value : values) out.writeDouble(value);
}

// A list of sections read to the count given: each made new.
template <class Section>
void readSections(File& file, StreamIn& in, std::vector<std::unique_ptr<Section>>& sections, std::size_t count) {
  sections.clear();
  for (std::size_t i = 0; i < count; ++i) {
    sections.push_back(std::make_unique<Section>(file));
    sections.back()->importFields(in);
  }
}

template <class Section>
void resolveSections(const std::vector<std::unique_ptr<Section>>& sections) {
  for (const std::unique_ptr<Section>& section : sections) section->resolveReferences();
}

std::unique_ptr<SurfaceDef> nullSurface(File& file) { return std::make_unique<Null_surfaceDef>(file); }

}  // namespace

// ---- the section record

NetSkinBaseCurve::NetSkinBaseCurve(File& file) : file_(file) { reset(); }
NetSkinBaseCurve::~NetSkinBaseCurve() = default;

// Gives the values that a section keeps when its stream is too old to hold them: importFields
// calls this first and then skips fields by version. sectionCurve_ stays null until it is read,
// unlike the two surfaces and curve2_, which get null definitions.
void NetSkinBaseCurve::reset() {
  counts_[0] = counts_[1] = 1;
  sectionCurve_.reset();
  baseSurface_ = nullSurface(file_);
  basePcurve_ = BS2_Curve();
  baseFlag_.setValue(false);
  sectionKind_ = 211;
  std::fill(std::begin(values_), std::end(values_), 0.0);
  for (std::vector<double>& list : lists_) list.clear();
  params_[0] = 0.0;
  params_[1] = 1.0;
  hasSurface2_ = 0;
  surface2_ = nullSurface(file_);
  pcurve2_ = BS2_Curve();
  curve2_ = std::make_unique<Null_curveDef>(file_);
  hasSpace3d_ = 0;
  spaceCurve_ = BS3_Curve();
  value5_ = -1;
}

// Fills the two values that can be worked out from the section curve when the stream ends before
// them: the length of its range and its start. A range of 2 to 5 gives 3 in values_[2] and 2 in
// values_[3]; the others stay at the zero from reset. The curve must have been read.
void NetSkinBaseCurve::deriveValues() {
  const CurveDef& curve = *sectionCurve_;
  const QvGeInterval& range = curve.range();
  const double low = range.isBoundedBelow() ? range.lowerBound() : curve.startParam();
  const double high = range.isBoundedAbove() ? range.upperBound() : curve.endParam();
  values_[2] = high - low;
  values_[3] = low;
}

void NetSkinBaseCurve::importFields(StreamIn& in) {
  reset();
  const std::int32_t version = in.version();
  if (version >= 21200) counts_[0] = in.readLong();
  if (version >= 21500) counts_[1] = in.readLong();
  sectionCurve_ = readCurveDef(file_, in);
  if (version >= 21500) {
    baseSurface_ = readSurfaceDef(file_, in);
    basePcurve_.importFields(in);
    in.readLogical(baseFlag_);
  }
  // Before 21200 the record ends after the section curve, so what follows keeps its defaults apart
  // from the two derived values.
  if (version < 21200) return deriveValues();
  sectionKind_ = in.readLong();
  if (sectionKind_ == kListSection) {
    // Both sizes stand before either list in the stream, and the braces guarantee that they are
    // read left to right.
    const std::int32_t sizes[] = {in.readLong(), in.readLong()};
    // A size counts pairs of doubles, so a size of 3 reads 6 values, and the check charges two
    // items for each pair.
    for (int i = 0; i < 2; ++i) readDoubles(in, lists_[i], 2 * checkedCount(in, sizes[i], 2));
  } else {
    for (double& value : values_) value = in.readDouble();
  }
  params_[0] = in.readDouble();
  params_[1] = in.readDouble();
  if (version >= 21500) {
    // The presence mark is a logical from 21500 and an integer before that. Both end up in
    // hasSurface2_, so the test below serves the two forms.
    Logical has(Logical::kTF);
    in.readLogical(has);
    hasSurface2_ = has.value() ? 1 : 0;
  } else {
    hasSurface2_ = in.readLong();
  }
  // The surface and its pcurve follow for exactly 1, while hasSpace3d_ below counts any nonzero
  // value as present. exportFields uses the same two tests, so the layouts agree.
  if (hasSurface2_ == 1) {
    surface2_ = readSurfaceDef(file_, in);
    pcurve2_.importFields(in);
  }
  curve2_ = readCurveDef(file_, in);
  hasSpace3d_ = in.readLong();
  if (hasSpace3d_ != 0) spaceCurve_.importFields(in);
  if (version >= 21500) value5_ = in.readLong();
}

// Writes the fields in the order importFields reads them and with the same version limits, so a
// change to one must be made in the other. What lies past the early return is dropped when a
// version before 21200 is written.
void NetSkinBaseCurve::exportFields(StreamOut& out) {
  const std::int32_t version = out.version();
  if (version >= 21200) out.writeLong(counts_[0]);
  if (version >= 21500) out.writeLong(counts_[1]);
  writeCurveDef(required(sectionCurve_), out);
  if (version >= 21500) {
    writeSurfaceDef(required(baseSurface_), out);
    out.newLine();
    basePcurve_.exportFields(out);
    out.newLine().writeLogical(baseFlag_);
  }
  if (version < 21200) return;
  out.writeLong(sectionKind_);
  if (sectionKind_ == kListSection) {
    // The lists are flat, so half their length is the number of pairs that the reader expects.
    out.writeLong(std::int32_t(lists_[0].size() / 2)).writeLong(std::int32_t(lists_[1].size() / 2));
    for (const std::vector<double>& list : lists_) writeDoubles(out, list);
  } else {
    for (double value : values_) out.writeDouble(value);
  }
  out.writeDouble(params_[0]).writeDouble(params_[1]);
  if (version >= 21500) {
    out.writeLogical(Logical(Logical::kTF, hasSurface2_ == 1));
  } else {
    out.writeLong(hasSurface2_);
  }
  if (hasSurface2_ == 1) {
    writeSurfaceDef(required(surface2_), out);
    pcurve2_.exportFields(out);
  }
  writeCurveDef(required(curve2_), out);
  out.writeLong(hasSpace3d_);
  if (hasSpace3d_ != 0) spaceCurve_.exportFields(out);
  if (version >= 21500) out.writeLong(value5_);
  out.newLine();
}

void NetSkinBaseCurve::resolveReferences() {
  for (const auto* curve : {sectionCurve_.get(), curve2_.get()}) {
    if (curve != nullptr) const_cast<CurveDef*>(curve)->resolveReferences();
  }
  for (const auto* surface : {baseSurface_.get(), surface2_.get()}) {
    if (surface != nullptr) const_cast<SurfaceDef*>(surface)->resolveReferences();
  }
}

void NetSplineCurveU::importFields(StreamIn& in) {
  param_ = in.readDouble();
  NetSkinBaseCurve::importFields(in);
}

void NetSplineCurveU::exportFields(StreamOut& out) {
  out.writeDouble(param_).newLine();
  NetSkinBaseCurve::exportFields(out);
}

void NetSplineCurveV::importFields(StreamIn& in) {
  NetSplineCurveU::importFields(in);
  // In this span of versions a surface follows the section record. It has to be read after the
  // base import, whose reset would replace it with a null surface. The base itself reads surface2_
  // from 21200 on, so the two reads do not meet.
  if (in.version() >= 20800 && in.version() < 21200) surface2_ = readSurfaceDef(file_, in);
}

void NetSplineCurveV::exportFields(StreamOut& out) {
  NetSplineCurveU::exportFields(out);
  if (out.version() >= 20800 && out.version() < 21200) writeSurfaceDef(required(surface2_), out);
}

// ---- net surfaces

Net_spl_sur::Net_spl_sur(File& file)
    : Spl_sur(file, kNetNames), laws_{LawDef(file), LawDef(file), LawDef(file), LawDef(file)} {}
Net_spl_sur::~Net_spl_sur() = default;

// The v sections come before the u sections, and the sizes of the later lists follow from the two
// counts instead of being in the stream. With 3 u and 4 v curves there are 12 crossings, so 24
// cross parameters, 6 extra ones and, from 21200, 12 twist vectors.
void Net_spl_sur::importFields(StreamIn& in) {
  File& file = *owningFile();
  readSections(file, in, vCurves_, checkedCount(in, in.readLong(), 2));
  readSections(file, in, uCurves_, checkedCount(in, in.readLong(), 2));
  const std::int64_t crossings = std::int64_t(uCurves_.size()) * std::int64_t(vCurves_.size());
  readDoubles(in, crossParams_, 2 * checkedCount(in, crossings, 4));
  const std::size_t fewer = std::min(uCurves_.size(), vCurves_.size());
  if (in.version() >= 21200) {
    readDoubles(in, extraParams_, 2 * fewer);
    twistCount_ = in.readLong();
    twistVectors_.clear();
    for (std::int64_t i = 0; i < crossings; ++i) twistVectors_.push_back(in.readVector());
  } else {
    // Older streams hold neither list, so both are filled to the sizes a newer one would have, and
    // a later export to 21200 or above writes complete lists.
    extraParams_.assign(2 * fewer, -1.0);
    twistCount_ = 1;
    twistVectors_.assign(std::size_t(crossings), QvGeVector3d());
  }
  for (LawDef& law : laws_) {
    law.clear();
    law.setNullLaw();
    if (in.version() >= 700) law.importFields(in);
  }
  readCommon(in);
}

void Net_spl_sur::exportFields(StreamOut& out) {
  out.writeLong(std::int32_t(vCurves_.size())).newLine();
  for (const std::unique_ptr<NetSplineCurveV>& curve : vCurves_) curve->exportFields(out);
  out.newLine().writeLong(std::int32_t(uCurves_.size())).newLine();
  for (const std::unique_ptr<NetSplineCurveU>& curve : uCurves_) curve->exportFields(out);
  out.newLine();
  // Two doubles for each v curve make one line of output: 4 v curves give 8 numbers a line. After
  // an import without v curves crossParams_ is empty, so the remainder by a zero row is not taken.
  const std::size_t row = 2 * vCurves_.size();
  for (std::size_t i = 0; i < crossParams_.size(); ++i) {
    out.writeDouble(crossParams_[i]);
    if ((i + 1) % row == 0) out.newLine();
  }
  if (out.version() >= 21200) {
    writeDoubles(out, extraParams_);
    out.writeLong(twistCount_);
    for (const QvGeVector3d& vector : twistVectors_) out.writeVector(vector);
  }
  if (out.version() >= 700) {
    out.newLine();
    for (LawDef& law : laws_) law.exportFields(out);
  }
  writeCommon(out);
}

void Net_spl_sur::resolveReferences() {
  resolveSections(vCurves_);
  resolveSections(uCurves_);
  for (LawDef& law : laws_) law.resolveReferences();
}

// ---- lofts: the sections each after its parameter, then the loft's values and the common part

Loft_spl_sur::Loft_spl_sur(File& file)
    : Spl_sur(file, kLoftNames),
      flags_{Logical(Logical::kTF), Logical(Logical::kTF), Logical(Logical::kTF), Logical(Logical::kTF)} {
  definitionVersion_ = defaultDefinitionVersion();
  for (KeptInterval& range : ranges2_) range.interval = QvGeInterval(kRangeTolerance);
}

Loft_spl_sur::~Loft_spl_sur() = default;

void Loft_spl_sur::importFields(StreamIn& in) {
  const std::size_t count = checkedCount(in, in.readLong(), 2);
  // The two lists grow in step, so sectionParams_[i] belongs to sections_[i]; exportFields relies
  // on their equal lengths.
  sections_.clear();
  sectionParams_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    sectionParams_.push_back(in.readDouble());
    sections_.push_back(std::make_unique<NetSkinBaseCurve>(*owningFile()));
    sections_.back()->importFields(in);
  }
  counts_[0] = in.readLong();
  for (KeptInterval& range : ranges2_) range.read(in);
  for (Logical& flag : flags_) in.readLogical(flag);
  counts_[1] = in.readLong();
  readCommon(in);
}

void Loft_spl_sur::exportFields(StreamOut& out) {
  // Below 21200 the loft goes out in the exact form instead, in line with the second entry of
  // kLoftNames, and the code below that writes the section records is not reached.
  if (out.version() < 21200) return exportAsExact(out);
  out.writeLong(std::int32_t(sections_.size()));
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    out.writeDouble(sectionParams_[i]);
    sections_[i]->exportFields(out);
  }
  out.writeLong(counts_[0]);
  for (const KeptInterval& range : ranges2_) range.write(out);
  for (const Logical& flag : flags_) out.writeLogical(flag);
  out.writeLong(counts_[1]);
  writeCommon(out);
}

void Loft_spl_sur::resolveReferences() { resolveSections(sections_); }

// ---- closed lofts: the common part, a base section, the sections each before its parameter,
// the flags and the end condition

Cl_loft_spl_sur::Cl_loft_spl_sur(File& file)
    : Spl_sur(file, kClosedLoftNames),
      baseSection_(file),
      flags_{Logical(Logical::kTF), Logical(Logical::kTF), Logical(Logical::kTF), Logical(Logical::kTF),
             Logical(Logical::kTF)} {
  definitionVersion_ = defaultDefinitionVersion();
  clear();
}

Cl_loft_spl_sur::~Cl_loft_spl_sur() = default;

// Sets the defaults for what a stream before 21500 does not hold, namely the last three flags and
// clCount_, and empties the end vector and guide range. The end kind and the sections are not
// touched here; importFields replaces them.
void Cl_loft_spl_sur::clear() {
  for (Logical& flag : flags_) flag.setValue(false);
  clCount_ = 0;
  endVector_ = QvGeVector3d();
  guideRange_.interval = QvGeInterval(kRangeTolerance);
}

void Cl_loft_spl_sur::importFields(StreamIn& in) {
  clear();
  readCommon(in);
  const bool late = in.version() >= 21500;
  // The stream order of the flags is not their index order: 2 stands before the base section, 0
  // and 1 after the sections, 3 and 4 after clCount_.
  if (late) in.readLogical(flags_[2]);
  baseSection_.importFields(in);
  const std::size_t count = checkedCount(in, in.readLong(), 2);
  sections_.clear();
  sectionParams_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    sections_.push_back(std::make_unique<NetSkinBaseCurve>(*owningFile()));
    sections_.back()->importFields(in);
    sectionParams_.push_back(in.readDouble());
  }
  in.readLogical(flags_[0]);
  in.readLogical(flags_[1]);
  if (late) {
    clCount_ = in.readLong();
    in.readLogical(flags_[3]);
    in.readLogical(flags_[4]);
  }
  endKind_ = in.readLong();
  // The kind decides what follows, a curve for 1 or a vector for 0. Another value gives no way to
  // know how much to read, so the import stops.
  if (endKind_ == 1) {
    guideCurve_.importFields(in);
  } else if (endKind_ == 0) {
    endVector_ = in.readVector();
  } else {
    raise(ErrorCode::kBadData);
  }
  guideRange_.read(in);
}

void Cl_loft_spl_sur::exportFields(StreamOut& out) {
  if (out.version() < 21200) return exportAsExact(out);
  // Tested before the first write, so a bad kind does not leave half a record behind in the
  // output.
  if (endKind_ != 0 && endKind_ != 1) raise(ErrorCode::kBadData);
  const bool late = out.version() >= 21500;
  writeCommon(out);
  if (late) out.writeLogical(flags_[2]);
  baseSection_.exportFields(out);
  out.writeLong(std::int32_t(sections_.size())).newLine();
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    sections_[i]->exportFields(out);
    out.writeDouble(sectionParams_[i]).newLine();
  }
  out.writeLogical(flags_[0]).newLine().writeLogical(flags_[1]).newLine();
  if (late) out.writeLong(clCount_).writeLogical(flags_[3]).newLine().writeLogical(flags_[4]).newLine();
  out.writeLong(endKind_).newLine();
  if (endKind_ == 1) {
    guideCurve_.exportFields(out);
  } else {
    out.writeVector(endVector_);
  }
  guideRange_.write(out);
}

void Cl_loft_spl_sur::resolveReferences() {
  baseSection_.resolveReferences();
  resolveSections(sections_);
}

// ---- skin surfaces

SkinSurCurve::SkinSurCurve(File& file) : NetSkinBaseCurve(file), law_(file) {}
SkinSurCurve::~SkinSurCurve() = default;

void SkinSurCurve::importFields(StreamIn& in) {
  // Five values stand before the base record and a sixth after the vector, so the record sits
  // inside the fields of this class and the export must keep the same nesting.
  for (int i = 0; i < 5; ++i) values_[i] = in.readDouble();
  NetSkinBaseCurve::importFields(in);
  vector_ = in.readVector();
  // Must follow the base import, whose reset sets surface2_ to a null surface. From 21200 the base
  // reads this surface itself behind a presence mark; here it has none.
  if (in.version() < 21200) surface2_ = readSurfaceDef(file_, in);
  values_[5] = in.readDouble();
  law_.clear();
  law_.setNullLaw();
  if (in.version() >= 400) law_.importFields(in);
  if (in.version() >= 600) {
    pcurve_ = readPCurveDef(file_, in);
  } else {
    pcurve_ = std::make_unique<Null_pcurveDef>(file_);
  }
}

void SkinSurCurve::exportFields(StreamOut& out) {
  for (int i = 0; i < 5; ++i) out.writeDouble(values_[i]);
  NetSkinBaseCurve::exportFields(out);
  out.writeVector(vector_);
  if (out.version() < 21200) writeSurfaceDef(required(surface2_), out);
  out.writeDouble(values_[5]);
  if (out.version() >= 400) law_.exportFields(out);
  if (out.version() >= 600) {
    writePCurveDef(required(pcurve_), out);
    out.newLine();
  }
}

void SkinSurCurve::resolveReferences() {
  NetSkinBaseCurve::resolveReferences();
  law_.resolveReferences();
  if (pcurve_ != nullptr) pcurve_->resolveReferences();
}

Skin_spl_sur::Skin_spl_sur(File& file)
    : Spl_sur(file, kSkinNames),
      switches_{Logical(kSkinSwitchWords[0]), Logical(kSkinSwitchWords[1]), Logical(kSkinSwitchWords[2])} {}

Skin_spl_sur::~Skin_spl_sur() = default;

void Skin_spl_sur::importFields(StreamIn& in) {
  sections_.clear();
  paths_.clear();
  for (Logical& flag : switches_) {
    flag.setValue(false);
    if (in.version() >= 202) in.readLogical(flag);
  }
  readSections(*owningFile(), in, sections_, checkedCount(in, in.readLong(), 2));
  // Paths are in the stream from 400; for older ones the list stays empty from the clear above.
  if (in.version() >= 400) {
    const std::size_t count = checkedCount(in, in.readLong(), 2);
    for (std::size_t i = 0; i < count; ++i) paths_.push_back(readCurveDef(*owningFile(), in));
  }
  readCommon(in);
}

void Skin_spl_sur::exportFields(StreamOut& out) {
  if (out.version() >= 202) {
    for (const Logical& flag : switches_) out.writeLogical(flag);
  }
  out.writeLong(std::int32_t(sections_.size())).newLine();
  for (const std::unique_ptr<SkinSurCurve>& section : sections_) section->exportFields(out);
  if (out.version() >= 400) {
    out.writeLong(std::int32_t(paths_.size())).newLine();
    for (const std::unique_ptr<CurveDef>& path : paths_) {
      writeCurveDef(required(path), out);
      out.newLine();
    }
  }
  writeCommon(out);
}

void Skin_spl_sur::resolveReferences() {
  resolveSections(sections_);
  for (const std::unique_ptr<CurveDef>& path : paths_) path->resolveReferences();
}

}  // namespace ACIS
