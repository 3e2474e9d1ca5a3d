// The renderer's shared routines and records, for every renderer source.
#pragma once

#include <cstdint>

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/polyline_output.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/detail/view_matrix.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/solids/draw/sat_draw.h"
#include "toolkit/render/detail/wide_segment_fill.h"

// Gathers the renderer's detail headers with the clip, view and solids headers they work beside,
// so one include reaches them all, and names four record types without defining them. These
// declarations alone allow only pointers and references; code that reads a member or takes a size
// needs the full definition.
struct HctDrawing;
struct HctFont;
struct HctFontRequest;
struct HctLinetypeRecord;

