// The toolkit's door to the shared polygon clipper (common/polygon_clip/tristrip.h), with its
// failures reported into the context's last error.
#pragma once

#include "common/polygon_clip/tristrip.h"
#include "toolkit/clip/clip_report.h"
