// Where the hatches drawn keep their solid fills' trapezoids and their patterns' pieces: a
// scope open over the draw, and the keep it puts them in, which may outlive it.
#pragma once

#include "toolkit/render/detail/nested_keep.h"

struct HctKeptHatches;

// The trapezoids and pieces the hatches of a drawing keep: the patterns' pieces from one view
// to the next where one scope after another is opened over it (a session holds one for its
// open drawing and clears it when the drawing closes), the fills' trapezoids until the
// outermost scope over it closes. What is kept is told by all it depends on, bit for bit
// (detail/hatch_keep.h), so it serves any view; bounded in bytes, the fills apart from the
// patterns. A view short of room for a pattern drops those kept before it that it has not taken.
extern template class HctNestedKeep<HctKeptHatches>;
using HctHatchKeep = HctNestedKeep<HctKeptHatches>;

// While the outermost scope is open (hctDrawViewMeasured opens one around its passes, a
// session one around each view it draws), each hctKeptSolidFill and each pattern laid by
// hctDrawPatternFamilies keeps what it handed out in the scope's keep, unless one alike is
// kept; a later one alike takes it. As the outermost scope closes its keep drops the fills.
// A scope opened without a keep keeps in one of its own, dropped when it closes; scopes
// opened inside the outermost use its keep.
extern template class HctNestedKeepScope<HctKeptHatches>;
using HctHatchKeepScope = HctNestedKeepScope<HctKeptHatches>;
