// The shared polygon clipper's memory and its test hook (common/polygon_clip/clip_memory.h),
// for the toolkit's clipper tests, with failures reported into the context's last error.
#pragma once

#include "common/polygon_clip/clip_memory.h"
#include "toolkit/clip/clip_report.h"
