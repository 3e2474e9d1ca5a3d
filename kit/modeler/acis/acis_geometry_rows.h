// The geometry of a curve or surface record is a definition object: its fields are rows (kind,
// store slot, first version), read and written in row order. The records around the
// definitions add a pointer from version 700 and, in streams not of the standard form, a long.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kit/ge/interval.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/modeler/acis/acis_entity.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_keywords.h"

namespace ACIS {

// kSubtype: the definition's procedural subtype, framed in braces (a null one cannot be
// written: code 6).
enum class GeometryToken : std::uint8_t { kPosition, kVector, kDouble, kLogical, kInterval, kSubtype };

struct GeometryField {
  GeometryToken token;
  std::uint8_t slot;  // in the store of its kind: vectors (positions too), doubles, logicals, intervals
  std::int32_t from;  // the first version that holds it
};

// Joins rows at compile time: a definition's own rows, then a shared tail.
template <std::size_t N, std::size_t M>
constexpr std::array<GeometryField, N + M> joinedRows(const GeometryField (&first)[N],
                                                      const GeometryField (&second)[M]) {
  std::array<GeometryField, N + M> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = first[i];
  for (std::size_t i = 0; i < M; ++i) rows[N + i] = second[i];
  return rows;
}

// Whether a surface's v direction is reversed; readers also take the second pair.
inline constexpr Logical::Words kReverseForwardV{"reverse_v", "forward_v"};
inline constexpr Logical::Words kReverseForwardAlternative{"reverse", "forward"};

// A definition: the values its rows read and write. Values are kept as read, so a definition
// writes back what it read; the kit geometry is made from them when asked.
class GeometryDef : public BaseObject {
 public:
  explicit GeometryDef(File& file) : BaseObject(file) {}
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  // The keyword the definition is written under (the same in every version).
  virtual const char* keyword() const = 0;
  virtual std::span<const GeometryField> fields() const = 0;
  // The procedural subtype (the file's), for the definitions that hold one; null when none.
  SubtypeObject* subtype() const { return subtype_; }
  // Resolves the pointers held in the subtype.
  void resolveReferences();

 protected:
  // Called once the rows are read: the checks and repairs of a definition's values.
  virtual void afterImport(const StreamIn&) {}

  std::array<QvGeVector3d, 3> vectors_{};
  std::array<double, 4> doubles_{};
  std::array<Logical, 1> logicals_{Logical()};
  std::array<QvGeInterval, 3> intervals_{QvGeInterval(), QvGeInterval(), QvGeInterval()};
  std::array<bool, 3> intervalsSpelled_{};  // their ends read as words (written so below version 200)
  SubtypeObject* subtype_ = nullptr;
};

// A definition made by its keyword (any case) from a table of rows {keyword, make} and read
// inline; code 6 for a keyword of no row.
template <class Def, class Row, std::size_t N>
std::unique_ptr<Def> readDefByKeyword(File& file, StreamIn& in, const Row (&rows)[N]) {
  const std::string keyword = in.readIdentifier();
  for (const Row& row : rows) {
    if (!equalsWithoutCase(keyword, row.keyword)) continue;
    std::unique_ptr<Def> definition = row.make(file);
    definition->importFields(in);
    return definition;
  }
  raise(ErrorCode::kBadData);
}

inline QvGePoint3d pointOf(const QvGeVector3d& v) { return {v.x, v.y, v.z}; }

// The fields every curve and surface record has between the entity head and its definition.
class GeometryRecord : public Entity {
 public:
  using Entity::Entity;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences(bool collect) override;
  virtual GeometryDef& geometry() = 0;

 private:
  Pointer extraRef_;           // from version 700
  std::int32_t keptLong_ = 0;  // only in streams not of the standard form
};

}  // namespace ACIS
