// The shared polygon clipper's text form (common/polygon_clip/polygon_text.h), for the
// toolkit's clipper tests, with failures reported into the context's last error.
#pragma once

#include "common/polygon_clip/polygon_text.h"
#include "toolkit/clip/clip_report.h"
