#include "kit/modeler/acis/acis_attrib_rows.h"

namespace ACIS {

namespace {
constexpr AttribField kLong = AttribField::kLong;
constexpr AttribField kString = AttribField::kString;
constexpr AttribField kPointer = AttribField::kPointer;
}  // namespace

// The mesh and point-list records read nothing of their own: what they hold beyond the
// attribute pointers is passed over and not written back.
const AttribRow kAttribRows[8] = {
    {{"fmesh-eye-attrib", "fmesh-lwd-attrib"}, "fmesh", "eye-attrib", "lwd-attrib", 107, {}, 0, false},
    {{"ptlist-eye-attrib", "ptlist-lwd-attrib"}, "ptlist", "eye-attrib", "lwd-attrib", 107, {}, 0, false},
    {{"ref_vt-eye-attrib", "ref_vt-lwd-attrib"}, "ref_vt", "eye-attrib", "lwd-attrib", 107, {kPointer, kPointer}, 2,
     false},
    {{"named_attribute-st-attrib", nullptr}, "named_attribute", "st-attrib", nullptr, 0, {kString}, 1, false},
    {{"id_attribute-st-attrib", "id_attribute-st-attrib-attrib"}, "id_attribute", "st-attrib", nullptr, 0, {kLong},
     1, true},
    {{"display_attribute-st-attrib", "display_attribute-st-attrib-attrib"}, "display_attribute", "st-attrib",
     nullptr, 0, {kLong}, 1, true},
    {{"colour-tsl-attrib", nullptr}, "colour", "tsl-attrib", nullptr, 0, {kLong}, 1, false},
    {{"entityid-bsi-attrib", nullptr}, "entityId", "bsi-attrib", nullptr, 0, {kLong, kLong}, 2, false},
};

RowAttrib::RowAttrib(File& file, const AttribRow& row) : Attrib(file), row_(row) {}

std::string RowAttrib::typeName(std::int32_t version) const {
  const bool old = row_.familyBefore != nullptr && version < row_.familyFrom;
  return std::string(row_.keyword) + "-" + (old ? row_.familyBefore : row_.family);
}

void RowAttrib::importFields(StreamIn& in) {
  Attrib::importFields(in);
  for (std::size_t i = 0; i < row_.fieldCount; ++i) {
    switch (row_.fields[i]) {
      case AttribField::kLong: longs_[i] = in.readLong(); break;
      case AttribField::kString: text_ = in.readCountedString(); break;
      case AttribField::kPointer: pointers_[i] = in.readPointer(); break;
    }
  }
}

void RowAttrib::exportFields(StreamOut& out) {
  Attrib::exportFields(out);
  if (row_.textBlock && out.isBinary()) out.beginTextBlock();
  for (std::size_t i = 0; i < row_.fieldCount; ++i) {
    switch (row_.fields[i]) {
      case AttribField::kLong: out.writeLong(longs_[i]); break;
      case AttribField::kString: out.writeCountedString(text_); break;
      case AttribField::kPointer: out.writePointer(pointers_[i]); break;
    }
  }
}

void RowAttrib::resolveReferences(bool collect) {
  Attrib::resolveReferences(collect);
  for (std::size_t i = 0; i < row_.fieldCount; ++i) {
    if (row_.fields[i] == AttribField::kPointer) resolve(pointers_[i]);
  }
}

}  // namespace ACIS
