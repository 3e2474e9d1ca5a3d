// The trapezoids of solid hatch fills and the pieces of hatch patterns kept while a scope is
// open, so that a hatch alike in what they depend on to one drawn before in the scope takes
// them instead of sweeping or laying across its loops again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/hatch_keep_scope.h"

// Most bytes of loops and trapezoids one keep holds for its fills, and of loops, families and
// pieces for its patterns (each apart, so that patterns kept from earlier views leave a view
// room for its fills); a hatch that would keep more is drawn as without a scope.
inline constexpr size_t kHctKeptFillBytes = size_t{32} << 20;
inline constexpr size_t kHctKeptPatternBytes = size_t{32} << 20;

// hctSolidFill(loops, style, sink): the sink receives the same trapezoids in the same order,
// taken from the open scope's keep where a fill of the same style and loops (edge for edge,
// bit for bit: hctSolidFill reads nothing else of them) is kept there. Without a scope, or
// past kHctKeptFillBytes, the loops are swept as hctSolidFill sweeps them. Memory shortage
// throws std::bad_alloc as hctSolidFill does.
void hctKeptSolidFill(std::vector<HctHatchLoop> loops, int32_t style, const HctHatchQuadSink& sink);

// How many solid fills the open scope keeps (0 without one).
size_t hctKeptSolidFillCount();

// What the pieces of a pattern depend on: the loops (flags and edges, bit for bit), the
// style and the families as laid, each told by the values it is laid from (bit for bit).
struct HctPatternKeepKey {
  const std::vector<HctHatchLoop>* loops;
  int32_t style;
  std::vector<double> families;
  uint64_t hash = 0;  // set by hctPatternKeepHash
};

// One piece a pattern handed out, and whether it is the first of the line that gave it.
struct HctKeptPiece {
  HctPoint2d from, to;
  bool lineStart;
};

// Whether a scope is open to keep patterns in.
bool hctPatternKeepOpen();

// Sets key's hash from all it holds.
void hctPatternKeepHash(HctPatternKeepKey* key);

// The pieces kept for a pattern alike in key, or null (no scope, or none kept).
const std::vector<HctKeptPiece>* hctKeptPatternPieces(const HctPatternKeepKey& key);

// Keeps pieces for key in the open scope, where it holds no pattern alike and has room for
// them (else nothing is kept). Where it has no room, the patterns kept before the outermost
// scope opened and not taken since are dropped first (once a scope).
void hctKeepPatternPieces(const HctPatternKeepKey& key, std::vector<HctKeptPiece>&& pieces);

// How many patterns the open scope keeps (0 without one).
size_t hctKeptPatternCount();
