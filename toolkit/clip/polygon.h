// The toolkit's door to the shared polygon clipper (common/polygon_clip/polygon.h), with its
// failures reported into the context's last error.
#pragma once

#include "common/polygon_clip/polygon.h"
#include "toolkit/clip/clip_report.h"
