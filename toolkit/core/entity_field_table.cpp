/*
 * Expands the entity row lists into two switches over the type code, one returning a type's sorted
 * field table and one assigning its row defaults, so a changed row needs no edit here.
 */
#include "toolkit/core/entity_field_table.h"

#include <algorithm>
#include <type_traits>

namespace {

// A default of a row: a value of the field's type, or {} for zero.
template <class T>
void assignDefault(T& field, const std::type_identity_t<T>& value) {
  field = value;
}
// Arrays cannot be assigned, so this overload copies element by element; the non-deduced value
// parameter lets a row's {} arrive as a zeroed array.
template <class T, size_t N>
void assignDefault(T (&field)[N], const std::type_identity_t<T[N]>& value) {
  std::copy(value, value + N, field);
}

// Both macros assign through the local named record, which each case of hctSetRowDefaults
// declares.
#define DXF_DEFAULT(member, type, kind, code, dxfDefault, newDefault, dump) assignDefault(record.member, dxfDefault);
#define NEW_DEFAULT(member, type, kind, code, dxfDefault, newDefault, dump) assignDefault(record.member, newDefault);

}  // namespace

std::span<const HctEntityField> hctEntityFields(uint16_t type) {
  switch (type) {
// Types sharing a record share its static table: kHctEntLine and kHctEnt3dLine both return
// HctLineData's.
#define FIELDS_OF(typeCode, member, ROWS) \
  case typeCode: return HctFieldTable<HCT_ENTITY_RECORD(member)>::fields;
    HCT_ROW_ENTITIES(FIELDS_OF)
#undef FIELDS_OF
    default: return {};
  }
}

bool hctSetRowDefaults(uint16_t type, HctEntityData* data, HctRowDefaults which) {
  switch (type) {
// Only the rows' fields are written: a circle's radius becomes 0.0 for dxf, 1.0 for newEntity.
#define DEFAULTS_OF(typeCode, member, ROWS)     \
  case typeCode: {                              \
    auto& record = data->member;                \
    if (which == HctRowDefaults::dxf) {         \
      ROWS(DXF_DEFAULT)                         \
    } else {                                    \
      ROWS(NEW_DEFAULT)                         \
    }                                           \
    return true;                                \
  }
    HCT_ROW_ENTITIES(DEFAULTS_OF)
#undef DEFAULTS_OF
    default: return false;
  }
}
