// The bodies of mesh (8) and shell (9) records: vertices, the shell's face list, and the
// per-edge, per-face and per-vertex data that may follow.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"

struct HctStream;
struct HctProxyPrimitive;

// Per-item data of a group (edges or faces): each array is empty unless its flag bit was
// set. Visibility 0 means invisible.
struct HctProxyItemData {
  int32_t flags = 0;
  std::vector<int16_t> colours;
  std::vector<int16_t> layers;
  std::vector<int16_t> linetypes;  // edges only
  std::vector<int32_t> visibility;
};

struct HctProxyMesh {
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<HctPoint3d> vertices;  // rows * columns, row by row
  HctProxyItemData edges;  // rows * (columns - 1) + columns * (rows - 1)
  HctProxyItemData faces;  // (rows - 1) * (columns - 1)
  int32_t vertexFlags = 0;
};

struct HctProxyShell {
  std::vector<HctPoint3d> vertices;
  // Loops: a count then that many 0-based vertex indices; a negative count is a hole loop
  // (its absolute value the number of indices) of the face before it.
  std::vector<int32_t> faceList;
  int32_t faceCount = 0;  // counts that are not negative
  int32_t edgeCount = 0;  // total of the absolute counts
  HctProxyItemData edges;
  HctProxyItemData faces;
  int32_t vertexFlags = 0;
};

// Reads the mesh body of the record (rows and columns from it). Counts that are negative,
// not below 32,768 or larger than the record's bytes can hold are refused (error 250)
// before anything is allocated. 1; 0 when the body cannot be read (*out is then cleared).
int hctReadProxyMesh(HctStream* stream, const HctProxyPrimitive& record, HctProxyMesh* out);
// Reads the shell body of the record (vertex count from it); refuses counts as for the
// mesh (errors 252 vertices, 253 face list). 1/0.
int hctReadProxyShell(HctStream* stream, const HctProxyPrimitive& record, HctProxyShell* out);

// Frees the arrays of a body (its counts are kept).
void hctFreeProxyMesh(HctProxyMesh* mesh);
void hctFreeProxyShell(HctProxyShell* shell);

// Whether item i of the group is visible (no visibility array: every item is).
inline bool hctProxyItemVisible(const HctProxyItemData& data, int32_t i) {
  return data.visibility.empty() || i < 0 || static_cast<size_t>(i) >= data.visibility.size() ||
         data.visibility[static_cast<size_t>(i)] != 0;
}
