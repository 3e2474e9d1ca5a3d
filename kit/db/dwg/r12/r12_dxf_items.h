// An R12 drawing as binary DXF items, split into its sections: the form the R12 writer takes a
// database in. The kit's DXF writer prepares the database for R12 and files every class
// through its own DXF filing; the items are then laid out as an R12 DWG file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One group: its code and its value as the file holds it (reals and angles unconverted; texts,
// handles and binary chunks as their bytes).
struct QvR12DxfItem {
  int code = 0;
  std::string text;
  double real = 0.0;
  std::int64_t integer = 0;
};

// A run of groups after a 0 group (an entity, a table record, a block header or a header
// variable's values), with lookups by code.
struct QvR12DxfRecord {
  std::string type;
  std::vector<QvR12DxfItem> items;

  // The nth item of code among the record's own groups (before its extended data).
  const QvR12DxfItem* find(int code, int nth = 0) const;
  bool has(int code) const { return find(code) != nullptr; }
  double real(int code, double otherwise = 0.0) const;
  std::int64_t integer(int code, std::int64_t otherwise = 0) const;
  std::string text(int code) const;
  // The extended data groups (from the first 1001 group on).
  std::vector<QvR12DxfItem> extendedData() const;
};

struct QvR12DxfBlock {
  QvR12DxfRecord header;  // the BLOCK group run
  std::vector<QvR12DxfRecord> entities;
};

struct QvR12DxfTable {
  std::string name;
  std::vector<QvR12DxfRecord> records;
};

struct QvR12DxfDrawing {
  std::vector<QvR12DxfRecord> header;  // one record per variable: type is its name
  std::vector<QvR12DxfTable> tables;
  std::vector<QvR12DxfBlock> blocks;
  std::vector<QvR12DxfRecord> entities;

  const QvR12DxfRecord* variable(std::string_view name) const;
  const QvR12DxfTable* table(std::string_view name) const;
};

// Parses a binary DXF file of one-byte group codes (R12 and older). Code 67 for a group code
// without a value kind, the code of a read past the end (46) for a file cut short.
QvR12DxfDrawing qvR12ParseBinaryDxf(std::string_view file);
