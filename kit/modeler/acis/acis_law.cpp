/*
 * Reads and writes a law as its expression, an item count and the items, each item led by its
 * keyword. Reading picks the item class from a keyword table and lets the new item read its own
 * fields; writing asks the item for its keyword and then for its fields. References are resolved
 * in a separate pass that runs from the law through its items to the curve or surface definitions
 * they own.
 */
#include "kit/modeler/acis/acis_law.h"

#include <cstdio>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

struct LawDataRow {
  const char* keyword;
  std::unique_ptr<Law_Data> (*make)(File& file);
};

// One instance per item class gives the table plain function pointers of a single type.
template <class Item>
std::unique_ptr<Law_Data> makeItem(File& file) {
  return std::make_unique<Item>(file);
}

// Each keyword must equal what keyword() of its class returns, or an item written by writeLawData
// could not be read back by readLawData.
constexpr LawDataRow kLawDataRows[] = {
    {"TRANS", makeItem<Transform_Law_Data>},
    {"EDGE", makeItem<Curve_law_data>},
    {"SURF", makeItem<Surface_law_data>},
};

// Arguments beyond those the format names are ignored, so one helper serves one number or three.
// "%lg" keeps six significant digits: 0.1234567 becomes "0.123457". Three such numbers inside
// "VEC(,,)" take well under the 128 bytes.
std::string formatted(const char* format, double a, double b = 0.0, double c = 0.0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

// ---- items

void Transform_Law_Data::importFields(StreamIn& in) { transform_.read(in); }

void Transform_Law_Data::exportFields(StreamOut& out) { transform_.write(out); }

Curve_law_data::Curve_law_data(File& file) : Law_Data(file) {}
// Defined here, where CurveDef is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
Curve_law_data::~Curve_law_data() = default;

void Curve_law_data::importFields(StreamIn& in) {
  // Dropped before the read, so if reading throws the item holds no curve instead of the previous
  // one, and exportFields then raises.
  curve_.reset();
  curve_ = readCurveDef(*owningFile(), in);
  parameters_[0] = in.readDouble();
  parameters_[1] = in.readDouble();
}

void Curve_law_data::exportFields(StreamOut& out) {
  if (curve_ == nullptr) raise(ErrorCode::kBadData);
  writeCurveDef(*curve_, out);
  out.writeDouble(parameters_[0]).writeDouble(parameters_[1]);
}

void Curve_law_data::resolveReferences() {
  if (curve_ != nullptr) curve_->resolveReferences();
}

Surface_law_data::Surface_law_data(File& file) : Law_Data(file) {}
Surface_law_data::~Surface_law_data() = default;

void Surface_law_data::importFields(StreamIn& in) {
  surface_.reset();
  surface_ = readSurfaceDef(*owningFile(), in);
  ranges_[0].read(in);
  ranges_[1].read(in);
}

void Surface_law_data::exportFields(StreamOut& out) {
  if (surface_ == nullptr) raise(ErrorCode::kBadData);
  writeSurfaceDef(*surface_, out);
  ranges_[0].write(out);
  ranges_[1].write(out);
}

void Surface_law_data::resolveReferences() {
  if (surface_ != nullptr) surface_->resolveReferences();
}

std::unique_ptr<Law_Data> readLawData(File& file, StreamIn& in) {
  const std::string keyword = in.readCountedString();
  for (const LawDataRow& row : kLawDataRows) {
    if (keyword != row.keyword) continue;
    std::unique_ptr<Law_Data> item = row.make(file);
    item->importFields(in);
    return item;
  }
  raise(ErrorCode::kBadData);
}

void writeLawData(Law_Data& item, StreamOut& out) {
  out.writeCountedString(item.keyword());
  item.exportFields(out);
}

// ---- laws

bool LawDef::isNullLaw() const { return equalsWithoutCase(expression_, "null_law"); }

// The count goes with the items because exportFields writes dataCount_, not the size of data_.
void LawDef::clear() {
  data_.clear();
  dataCount_ = 0;
}

// Replaces the expression only; items and their count stay until clear() or the next import. The
// same holds for setVector, where (1, 0.5, 0) gives "VEC(1,0.5,0)".
void LawDef::setNumber(double value) { expression_ = formatted("%lg", value); }

void LawDef::setVector(const QvGeVector3d& vector) {
  expression_ = formatted("VEC(%lg,%lg,%lg)", vector.x, vector.y, vector.z);
}

void LawDef::importFields(StreamIn& in) {
  // Needed when a law is read again: a null law returns early, and the old items would otherwise
  // remain.
  clear();
  expression_ = in.readCountedString();
  if (isNullLaw()) return;
  dataCount_ = in.readLong();
  if (dataCount_ <= 0) return;
  // Checked before the reserve, so a damaged count is refused before it can ask for a huge
  // allocation.
  in.checkCount(dataCount_);
  data_.reserve(std::size_t(dataCount_));
  for (std::int32_t i = 0; i < dataCount_; ++i) data_.push_back(readLawData(*owningFile(), in));
}

void LawDef::exportFields(StreamOut& out) {
  out.writeCountedString(expression_).newLine();
  // A null law has no count in the stream, so writing must stop where importFields stops reading.
  if (isNullLaw()) return;
  out.writeLong(dataCount_).newLine();
  for (const std::unique_ptr<Law_Data>& item : data_) {
    writeLawData(*item, out);
    out.newLine();
  }
}

void LawDef::resolveReferences() {
  for (const std::unique_ptr<Law_Data>& item : data_) item->resolveReferences();
}

std::unique_ptr<LawDef> readLawDef(File& file, StreamIn& in) {
  auto law = std::make_unique<LawDef>(file);
  law->importFields(in);
  return law;
}

void writeLawDef(LawDef& law, StreamOut& out) { law.exportFields(out); }

}  // namespace ACIS
