// The fixed layout of an R12 drawing that its reader and its writer share: the header
// variables at their file offsets, the section and table sentinels, and the ten tables'
// record sizes, check-value masks and DXF names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class QvR12HeaderWidth { point3, point2, int16, real, byte, angle, date, text };

// A header variable at its file offset, read when the version code is above aboveVersion and
// the header count at least minCount.
struct QvR12HeaderRow {
  std::uint16_t offset;
  QvR12HeaderWidth width;
  const char* name;
  int aboveVersion = 0;
  int minCount = 0;
  std::uint8_t textWidth = 0;
};

std::span<const QvR12HeaderRow> qvR12HeaderRows();

// The user variables: read when the version code is above 9 or the header count above 104.
inline constexpr std::uint16_t kQvR12UserVariables = 0x36F;
// The size of the header a version-16 file of 205 header variables carries, its check value
// included, and the header count such a file states.
inline constexpr std::size_t kQvR12FullHeaderSize = 0x6BF;
inline constexpr std::int16_t kQvR12FullHeaderCount = 205;
// Where such a header keeps its check value, and the mask the value is turned by.
inline constexpr std::size_t kQvR12HeaderCheckValueAt = 0x6BD;
inline constexpr std::uint16_t kQvR12HeaderCheckMask = 0x6718;
// The start value of an entity record's check value.
inline constexpr std::uint16_t kQvR12RecordCheckSeed = 0xC0C1;

// The file's section sentinels and the auxiliary header's.
inline constexpr unsigned char kQvR12EntitiesBegin[16] = {0xC4, 0x6E, 0x68, 0x54, 0xF8, 0x6E, 0x33, 0x30,
                                                          0x63, 0x3E, 0xC1, 0x85, 0x2A, 0xDC, 0x94, 0x01};
inline constexpr unsigned char kQvR12EntitiesEnd[32] = {
    0x3B, 0x91, 0x97, 0xAB, 0x07, 0x91, 0xCC, 0xCF, 0x9C, 0xC1, 0x3E, 0x7A, 0xD5, 0x23, 0x6B, 0xFE,
    0xDB, 0xEF, 0xB3, 0xF0, 0xC7, 0x3E, 0x6D, 0xA6, 0xC9, 0xB6, 0x24, 0x5C, 0x4C, 0x6F, 0x32, 0xCB};
inline constexpr unsigned char kQvR12AuxiliaryBegin[64] = {
    0x8D, 0xD4, 0x82, 0x13, 0xC1, 0x73, 0x77, 0x93, 0x85, 0x8D, 0xF5, 0x02, 0x37, 0x93, 0x7B, 0xD9,
    0xD5, 0xF9, 0xD3, 0xBB, 0x0A, 0xA9, 0x69, 0xA6, 0xCD, 0x1C, 0x87, 0xC7, 0xEE, 0x80, 0x4B, 0x17,
    0x2A, 0x06, 0x2C, 0x44, 0xF5, 0x56, 0x96, 0x59, 0x32, 0xE3, 0x78, 0x38, 0x11, 0x7F, 0xB4, 0xE8,
    0x29, 0x8D, 0xD1, 0x49, 0xA9, 0x73, 0x1F, 0xEA, 0x99, 0xDE, 0x32, 0xF9, 0x4D, 0x0A, 0xE0, 0x19};
inline constexpr unsigned char kQvR12AuxiliaryEnd[16] = {0xD6, 0x72, 0x2E, 0xB6, 0x56, 0x8C, 0xE0, 0x15,
                                                         0x66, 0x21, 0xCD, 0x06, 0xB2, 0xF5, 0x1F, 0xE6};

template <std::size_t N>
std::string_view qvR12BytesOf(const unsigned char (&bytes)[N]) {
  return std::string_view(reinterpret_cast<const char*>(bytes), N);
}

// One of the ten tables as a writer lays it out: its DXF table name (null for the tables R12
// DXF text does not hold), record size, check-value mask, the sentinel before its records and
// its id in the auxiliary header.
struct QvR12TableLayout {
  const char* dxfName;
  std::int16_t recordSize;
  std::uint16_t checkMask;
  unsigned char sentinel[32];
  std::int16_t auxiliaryId;
};

// The layout of table number table (1 to 10).
const QvR12TableLayout& qvR12TableLayout(int table);

// The optional fields of an insert record, in file order: the option bit that announces each,
// its DXF group, and whether it is an angle (radians in the file, degrees in DXF text) or a
// count (a 16-bit integer; else a real).
struct QvR12InsertField {
  std::uint16_t bit;
  int code;
  bool angle, count;
};
inline constexpr QvR12InsertField kQvR12InsertFields[] = {
    {0x0001, 41, false, false}, {0x0002, 42, false, false}, {0x0004, 50, true, false}, {0x0008, 43, false, false},
    {0x0010, 70, false, true},  {0x0020, 71, false, true},  {0x0040, 44, false, false}, {0x0080, 45, false, false}};
