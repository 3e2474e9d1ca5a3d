// The toolkit's door to the shared clipper's prepared clip polygons
// (common/polygon_clip/prepared_clip.h), with its failures reported into the context's last error.
#pragma once

#include "common/polygon_clip/prepared_clip.h"
#include "toolkit/clip/clip_report.h"
