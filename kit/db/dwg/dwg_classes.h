// What the database module needs of the DWG streams: the classes of dwg_classes.def, and the hooks
// the module hands the database.
#pragma once

#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/dwg/file_controller_factory.h"
#include "kit/db/dwg/stream_with_crc.h"
