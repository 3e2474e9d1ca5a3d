// The toolkit's side of the polygon clipper: the clipper's failures go into the context's last
// error (kHctErrGeneral, kHctErrEndOfFile for a polygon text that ends too early) and its fatal
// reports to the host's fatal-error procedure. Every toolkit header of the clipper includes this
// one, so the reports are in place in any program that uses the clipper through the toolkit.
#pragma once

#include "common/polygon_clip/clip_report.h"
#include "toolkit/core/errors.h"

// Installs the toolkit's report hook; answers true.
bool hctClipReportToContext();

inline const bool hctClipReportsToContext = hctClipReportToContext();
