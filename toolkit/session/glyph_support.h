// What a host's glyph-outline procedure needs to hand a TrueType outline to the renderer:
// the font request and text frame (whose pen is the glyph's origin), blobs and streams for
// the contours, and the toolkit's allocator that the renderer frees them with.
#pragma once

#include "toolkit/core/blob.h"
#include "toolkit/core/font.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/text/glyph_stroker.h"
