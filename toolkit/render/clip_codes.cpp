#include "toolkit/render/detail/clip_codes.h"

#include <array>
#include <cstring>

#include "toolkit/render/render_state.h"

namespace {

// Cell code of each quad-tree node; node n's children are nodes 4n + 1 .. 4n + 4.
constexpr uint8_t kNodeOrder[85] = {
    84, 80, 81, 82, 83, 64, 65, 68, 69, 66, 67, 70, 71, 72, 73, 76, 77, 74, 75, 78, 79,
    0,  1,  8,  9,  2,  3,  10, 11, 16, 17, 24, 25, 18, 19, 26, 27, 4,  5,  12, 13, 6,
    7,  14, 15, 20, 21, 28, 29, 22, 23, 30, 31, 32, 33, 40, 41, 34, 35, 42, 43, 48, 49,
    56, 57, 50, 51, 58, 59, 36, 37, 44, 45, 38, 39, 46, 47, 52, 53, 60, 61, 54, 55, 62,
    63};

// Node of each cell code (the inverse of kNodeOrder); codes that name no cell map to the root.
constexpr std::array<uint8_t, 256> makeCellNodes() {
  std::array<uint8_t, 256> nodes{};
  for (int n = 0; n < 85; ++n) nodes[kNodeOrder[n]] = static_cast<uint8_t>(n);
  return nodes;
}

constexpr std::array<uint8_t, 256> kCellNode = makeCellNodes();

constexpr int nodeOfCell(int code) {
  return code >= 0 && code < 256 ? kCellNode[static_cast<size_t>(code)] : 0;
}

constexpr int commonCell(int a, int b) {
  int na = nodeOfCell(a);
  int nb = nodeOfCell(b);
  while (na != nb) {
    if (na == 0 || nb == 0) return kHctRootCell;
    if (na > nb) {
      na = (na - 1) / 4;
    } else {
      nb = (nb - 1) / 4;
    }
  }
  return kNodeOrder[na];
}

constexpr std::array<uint8_t, kHctClipCodeTableSize> makeClipCodeTable() {
  std::array<uint8_t, kHctClipCodeTableSize> table{};
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      table[static_cast<size_t>(a * 64 + b)] = static_cast<uint8_t>(commonCell(a, b));
    }
  }
  return table;
}

// Built by the compiler: the program starts with it in its read-only data.
constexpr std::array<uint8_t, kHctClipCodeTableSize> kClipCodeTable = makeClipCodeTable();

static_assert(kClipCodeTable[0] == 0 && kClipCodeTable[1] == 64 && kClipCodeTable[63] == 84);

}  // namespace

int hctCommonCell(int a, int b) { return commonCell(a, b); }

const uint8_t* hctClipCodeTable() { return kClipCodeTable.data(); }

void hctBuildClipCodeTable(uint8_t* table) {
  std::memcpy(table, kClipCodeTable.data(), kClipCodeTable.size());
}

void hctPolygonPassThrough(HctIndexPair ring, const HctDevicePoint* points, void* userValue) {
  HctRenderState* state = hctRenderState();
  if (!state || !state->procs.hostPolygon || !points) return;
  state->procs.hostPolygon(ring, points, userValue);
  // A fill ends the host's path: the next segment must start with a moveTo.
  state->penKnown = 0;
}

void hctPolyPolygonPassThrough(const HctDevicePoint* points, const int32_t* ringCounts,
                               int32_t ringCount, void* userValue) {
  HctRenderState* state = hctRenderState();
  if (!state || !state->procs.hostPolyPolygon || !points) return;
  state->procs.hostPolyPolygon(points, ringCounts, ringCount, userValue);
  state->penKnown = 0;
}
