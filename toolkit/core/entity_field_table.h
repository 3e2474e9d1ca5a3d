// What is made from the entity row lists (entity_field_rows.h): for each record with rows,
// its fields sorted by DXF group code (the DXF reader turns them into its group map, the
// dump prints them), and the two default setters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "toolkit/core/entity_records.h"

// One field of a record: its DXF group code (-1 for none), how it is read and printed, and
// where it lies in the record (and so in HctEntityData, whose members all start at 0).
struct HctEntityField {
  int16_t code;
  HctFieldKind kind;
  HctFieldDump dump;
  uint16_t offset;
  uint16_t size;
};

// The fields of a record with rows, sorted by code: HctFieldTable<HctLineData>::fields.
template <class Record>
struct HctFieldTable;

// The fields in code order, fields of one code in row order.
template <size_t N>
constexpr std::array<HctEntityField, N> hctSortedByCode(std::array<HctEntityField, N> fields) {
  for (size_t i = 1; i < N; ++i) {
    for (size_t j = i; j > 0 && fields[j - 1].code > fields[j].code; --j) std::swap(fields[j - 1], fields[j]);
  }
  return fields;
}

#define HCT_FIELD_ENTRY(member, type, kind, code, dxfDefault, newDefault, dump) \
  HctEntityField{code, HctFieldKind::kind, HctFieldDump::dump, static_cast<uint16_t>(offsetof(Record, member)), sizeof(Record::member)},
#define HCT_FIELD_TABLE(Record_, ROWS)                                                 \
  template <>                                                                          \
  struct HctFieldTable<Record_> {                                                      \
    using Record = Record_;                                                            \
    static constexpr auto fields = hctSortedByCode(std::array{ROWS(HCT_FIELD_ENTRY)}); \
  };

HCT_FIELD_TABLE(HctLineData, HCT_LINE_FIELDS)
HCT_FIELD_TABLE(HctPointData, HCT_POINT_FIELDS)
HCT_FIELD_TABLE(HctCircleData, HCT_CIRCLE_FIELDS)
HCT_FIELD_TABLE(HctShapeData, HCT_SHAPE_FIELDS)
HCT_FIELD_TABLE(HctEllipseData, HCT_ELLIPSE_FIELDS)
HCT_FIELD_TABLE(HctTextData, HCT_TEXT_FIELDS)
HCT_FIELD_TABLE(HctArcData, HCT_ARC_FIELDS)
HCT_FIELD_TABLE(HctTraceData, HCT_TRACE_FIELDS)
HCT_FIELD_TABLE(HctInsertData, HCT_INSERT_FIELDS)
HCT_FIELD_TABLE(Hct3dFaceData, HCT_3DFACE_FIELDS)
HCT_FIELD_TABLE(HctRayData, HCT_RAY_FIELDS)

#undef HCT_FIELD_TABLE
#undef HCT_FIELD_ENTRY

// The record type of an HctEntityData member: HCT_ENTITY_RECORD(line) is HctLineData.
#define HCT_ENTITY_RECORD(member) std::remove_cvref_t<decltype(HctEntityData::member)>

// The fields of an entity type with rows, sorted by code; empty for other types.
std::span<const HctEntityField> hctEntityFields(uint16_t type);

// Which defaults of the rows to set.
enum class HctRowDefaults : uint8_t {
  dxf,        // before a DXF entity's groups are read
  newEntity,  // a new entity
};

// Sets the row defaults of an entity type with rows in data (which the caller has zeroed).
// True for a type with rows; false, and data untouched, for other types.
bool hctSetRowDefaults(uint16_t type, HctEntityData* data, HctRowDefaults which);
