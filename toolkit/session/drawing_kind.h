// What the toolkit tells about a file before opening it, for hosts that look first: the
// DWG/DXF sniff of its first bytes (kHctSniffSize of them), the DWG version of a stamp,
// the largest DXF file read (kHctDxfMaxFileSize) and the open of a regular file only
// (hctSysOpenRegular).
#pragma once

#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/dxf/group_reader.h"
