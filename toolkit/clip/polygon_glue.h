// The toolkit's door to the shared polygon clipper (common/polygon_clip/polygon_glue.h), with its
// failures reported into the context's last error.
#pragma once

#include "common/polygon_clip/polygon_glue.h"
#include "toolkit/clip/clip_report.h"
