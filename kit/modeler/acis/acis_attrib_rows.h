// The attribute records the kit keeps without acting on them, each a row: its type name, the
// names it is read under and its fields after the three attribute pointers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/modeler/acis/acis_attrib.h"

namespace ACIS {

// A logical of "T" and "F" is read where one stands: from its version on, a record whose data
// ends before it keeps false.
enum class AttribField { kLong, kString, kPointer, kLogicalTF };

struct AttribRow {
  std::array<const char*, 2> names;  // the lower-case type names it is read under (null: none)
  const char* keyword;       // the class's own word
  const char* family;        // the type name it derives from
  const char* familyBefore;  // the family's name below version familyFrom (null: the same)
  std::int32_t familyFrom;
  std::array<AttribField, 2> fields;
  std::size_t fieldCount;
  // SAB writes the fields as text in one literal.
  bool textBlock;
  // The fields are read and written from this version on.
  std::int32_t fieldsFrom = 0;
};

// The rows: the mesh, point-list and refinement-reference records of the "eye" family, the
// named, id and display records of "st", the "tsl" colour, the "bsi" entity id and the
// eighteen healing records (one flag from version 500).
extern const AttribRow kAttribRows[26];

class RowAttrib : public Attrib {
 public:
  RowAttrib(File& file, const AttribRow& row);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences(bool collect) override;

  const AttribRow& row() const { return row_; }
  std::int32_t longValue(std::size_t field) const { return longs_[field]; }
  const std::string& text() const { return text_; }
  Entity* pointerValue(std::size_t field) const { return pointers_[field].get(); }

 private:
  static bool readFlagWhereOneStands(StreamIn& in);

  const AttribRow& row_;
  std::array<std::int32_t, 2> longs_{};
  std::array<Pointer, 2> pointers_{};
  std::string text_;
};

}  // namespace ACIS
