// The kind of value a DXF group code (or one of the kit's value-type codes 5000-5023) carries:
// how a result buffer stores it and which filer reader and writer move it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum QvDxfValueKind : std::uint8_t {
  kQvDxfNoValue = 0,
  kQvDxfName = 1,  // symbol-table name
  kQvDxfText = 2,
  kQvDxfBool = 3,
  kQvDxfInt8 = 4,
  kQvDxfInt16 = 5,
  kQvDxfInt32 = 6,
  kQvDxfReal = 7,
  kQvDxfAngle = 8,  // radians in memory, degrees in files
  kQvDxfPoint = 9,
  kQvDxfBinaryChunk = 10,
  kQvDxfLayerName = 11,  // the layer of extended data
  kQvDxfHandleText = 12,
  kQvDxfReference = 13,  // object reference without a reference kind
  kQvDxfSoftPointer = 14,
  kQvDxfHardPointer = 15,
  kQvDxfSoftOwner = 16,
  kQvDxfHardOwner = 17,
  kQvDxfInt64 = 18,
};

// The kit's value-type codes that are stored by code rather than by value kind (an object's
// id, none, an id, a selection set, a colour, a nested list), and the real and 32-bit value a
// variable's range limits are given in. An in-memory filer's extended data ends with a buffer
// of the object's-id code.
inline constexpr int kQvResBufEntityId = -1;
inline constexpr int kQvResBufNone = 5000;
inline constexpr int kQvResBufReal = 5001;
inline constexpr int kQvResBufObjectId = 5006;
inline constexpr int kQvResBufSelectionSet = 5007;
inline constexpr int kQvResBufInt32 = 5010;
inline constexpr int kQvResBufColor = 5011;
inline constexpr int kQvResBufNested = 5023;

namespace qv_dxf_value_kinds {

struct KindRange {
  int first;
  int last;
  QvDxfValueKind kind;
};

// Every code with a value kind, in code order; the gaps have none.
inline constexpr KindRange kKindRanges[] = {
    {-4, -4, kQvDxfText},          {-2, -2, kQvDxfHardPointer},   {-1, -1, kQvDxfSoftPointer},
    {0, 4, kQvDxfText},            {5, 5, kQvDxfHandleText},      {6, 8, kQvDxfName},
    {9, 9, kQvDxfText},            {10, 19, kQvDxfPoint},         {20, 49, kQvDxfReal},
    {50, 59, kQvDxfAngle},         {60, 79, kQvDxfInt16},         {90, 99, kQvDxfInt32},
    {100, 102, kQvDxfText},        {105, 105, kQvDxfHandleText},  {110, 119, kQvDxfPoint},
    {120, 149, kQvDxfReal},        {160, 169, kQvDxfInt64},       {170, 179, kQvDxfInt16},
    {210, 219, kQvDxfPoint},       {220, 220, kQvDxfReal},        {221, 223, kQvDxfPoint},
    {230, 230, kQvDxfReal},        {231, 233, kQvDxfPoint},       {270, 279, kQvDxfInt16},
    {280, 289, kQvDxfInt8},        {290, 299, kQvDxfBool},        {300, 309, kQvDxfText},
    {310, 319, kQvDxfBinaryChunk}, {320, 329, kQvDxfReference},   {330, 339, kQvDxfSoftPointer},
    {340, 349, kQvDxfHardPointer}, {350, 359, kQvDxfSoftOwner},   {360, 369, kQvDxfHardOwner},
    {370, 389, kQvDxfInt16},       {390, 399, kQvDxfReference},   {400, 409, kQvDxfInt16},
    {410, 419, kQvDxfText},        {420, 429, kQvDxfInt32},       {430, 439, kQvDxfText},
    {440, 459, kQvDxfInt32},       {460, 469, kQvDxfReal},        {470, 479, kQvDxfText},
    {1000, 1002, kQvDxfText},      {1003, 1003, kQvDxfLayerName}, {1004, 1004, kQvDxfBinaryChunk},
    {1005, 1005, kQvDxfHandleText}, {1010, 1013, kQvDxfPoint},    {1020, 1059, kQvDxfReal},
    {1060, 1070, kQvDxfInt16},     {1071, 1071, kQvDxfInt32},     {5001, 5001, kQvDxfReal},
    {5002, 5002, kQvDxfPoint},     {5003, 5003, kQvDxfInt16},     {5004, 5004, kQvDxfAngle},
    {5005, 5005, kQvDxfText},      {5008, 5008, kQvDxfAngle},     {5009, 5009, kQvDxfPoint},
    {5010, 5010, kQvDxfInt32},     {5020, 5020, kQvDxfText},
};

// The kinds of the codes -4 to 1071, where nearly every code a file or a result buffer carries
// falls, looked up by index; the kit's value-type codes above take the ranges.
inline constexpr int kFirstIndexed = -4;
inline constexpr int kLastIndexed = 1071;

constexpr QvDxfValueKind scanRanges(int code) {
  for (const KindRange& range : kKindRanges) {
    if (code < range.first) break;
    if (code <= range.last) return range.kind;
  }
  return kQvDxfNoValue;
}

constexpr std::array<QvDxfValueKind, kLastIndexed - kFirstIndexed + 1> indexedKinds() {
  std::array<QvDxfValueKind, kLastIndexed - kFirstIndexed + 1> kinds{};
  for (int code = kFirstIndexed; code <= kLastIndexed; ++code)
    kinds[std::size_t(code - kFirstIndexed)] = scanRanges(code);
  return kinds;
}

inline constexpr auto kIndexedKinds = indexedKinds();

}  // namespace qv_dxf_value_kinds

// The value kind of a code; codes without one (outside -6 to 479, 1000 to 1071 and 5000 to
// 5020 among them) answer 0. Known when compiled, so that tables by code are made then.
constexpr QvDxfValueKind qvDxfValueKind(int code) {
  using namespace qv_dxf_value_kinds;
  if (code >= kFirstIndexed && code <= kLastIndexed) return kIndexedKinds[std::size_t(code - kFirstIndexed)];
  return scanRanges(code);
}

// Texts of kinds 1, 2, 11 and 12.
constexpr bool qvIsTextKind(QvDxfValueKind kind) {
  return kind == kQvDxfName || kind == kQvDxfText || kind == kQvDxfLayerName ||
         kind == kQvDxfHandleText;
}
// Object references, kinds 13 to 17.
constexpr bool qvIsReferenceKind(QvDxfValueKind kind) {
  return kind >= kQvDxfReference && kind <= kQvDxfHardOwner;
}
