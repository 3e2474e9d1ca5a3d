// Generic named attributes: a name and four actions (what a modeller does with the attribute
// when its owner is split, merged, transformed or copied), and the valued kinds that add one
// value of their own. The kit keeps them as read and writes them back in every version; it
// never evaluates a value or carries out an action.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/modeler/acis/acis_attrib.h"
#include "kit/modeler/acis/acis_keywords.h"

namespace ACIS {

namespace Enum {
inline constexpr std::array<Entry, 4> kSplitActionTable{{{"lose", 0}, {"keep", 1}, {"copy", 2}, {"custom", 3}}};
inline constexpr std::array<Entry, 6> kMergeActionTable{
    {{"lose", 0}, {"keep_kept", 1}, {"keep_lost", 2}, {"keep_one", 3}, {"keep_all", 4}, {"custom", 5}}};
inline constexpr std::array<Entry, 4> kTransActionTable{{{"lose", 0}, {"ignore", 1}, {"apply", 2}, {"custom", 3}}};
inline constexpr std::array<Entry, 4> kCopyActionTable{{{"lose", 0}, {"keep", 1}, {"copy", 2}, {"custom", 3}}};
using Split_Action = TableEnum<kSplitActionTable>;
using Merge_Action = TableEnum<kMergeActionTable>;
using Trans_Action = TableEnum<kTransActionTable>;
using Copy_Action = TableEnum<kCopyActionTable>;
}  // namespace Enum

// The name and the actions ("name_attrib-gen-attrib"); the copy action is written from
// version 600 on.
class Attrib_Gen_Name : public Attrib {
 public:
  using Attrib::Attrib;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override {
    return joinedTypeName("name_attrib-gen", Attrib::typeName(version));
  }

  const std::string& attributeName() const { return name_; }
  Enum::Split_Action splitAction;
  Enum::Merge_Action mergeAction;
  Enum::Trans_Action transAction;
  Enum::Copy_Action copyAction;

 private:
  std::string name_;
};

// The valued kinds, in their numbers' order.
enum class GenValueKind { kInteger, kEntity, kPointer, kPosition, kReal, kString, kVector };

class Attrib_Gen_Value : public Attrib_Gen_Name {
 public:
  Attrib_Gen_Value(File& file, GenValueKind kind) : Attrib_Gen_Name(file), kind_(kind) {}
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences(bool collect) override;

  GenValueKind kind() const { return kind_; }
  std::int32_t integerValue() const { return integer_; }
  double realValue() const { return real_; }
  // The position or vector of those kinds.
  const QvGeVector3d& vectorValue() const { return vector_; }
  const std::string& stringValue() const { return text_; }
  Entity* entityValue() const { return pointer_.get(); }

 private:
  GenValueKind kind_;
  std::int32_t integer_ = 0;
  double real_ = 0;
  QvGeVector3d vector_;
  std::string text_;
  Pointer pointer_;
};

// The type names of the eight records and their makers, for the entity factory.
struct GenericAttribRow {
  const char* typeName;
  Entity* (*make)(File& file);
};
extern const GenericAttribRow kGenericAttribRows[8];

// The first generic named attribute of the entity's chain called name (compared exactly);
// null when there is none.
const Attrib_Gen_Name* findNamedAttribute(const Entity& entity, std::string_view name);

}  // namespace ACIS
