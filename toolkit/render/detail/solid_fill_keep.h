// The trapezoids of solid hatch fills kept while a scope is open, so that a fill of loops and
// a style filled before in the scope takes them instead of sweeping the loops again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/render/detail/hatch_draw.h"

// Most bytes of loops and trapezoids one scope keeps; a fill that would keep more is swept
// as without a scope.
inline constexpr size_t kHctKeptSolidFillBytes = size_t{32} << 20;

// While the outermost scope is open (hctDrawViewMeasured opens one around its passes), each
// hctKeptSolidFill keeps the trapezoids of its loops and style, unless a fill alike is kept;
// a later one alike takes them. Scopes opened inside the outermost use its keep, dropped when
// the outermost closes.
class HctSolidFillScope {
 public:
  HctSolidFillScope();
  ~HctSolidFillScope();
  HctSolidFillScope(const HctSolidFillScope&) = delete;
  HctSolidFillScope& operator=(const HctSolidFillScope&) = delete;
};

// hctSolidFill(loops, style, sink): the sink receives the same trapezoids in the same order,
// taken from the open scope's keep where a fill of the same style and loops (edge for edge,
// bit for bit: hctSolidFill reads nothing else of them) is kept there. Without a scope, or
// past kHctKeptSolidFillBytes, the loops are swept as hctSolidFill sweeps them. Memory
// shortage throws std::bad_alloc as hctSolidFill does.
void hctKeptSolidFill(std::vector<HctHatchLoop> loops, int32_t style, const HctHatchQuadSink& sink);

// How many fills the open scope keeps (0 without one).
size_t hctKeptSolidFillCount();
