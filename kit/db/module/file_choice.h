// The reader of a drawing stream, chosen by its first bytes: a DWG version stamp ("AC...") goes
// to the DWG loaders, anything else to the DXF loader.
#pragma once

#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/stream_buf.h"

QvDbFilerControllerPtr qvCreateDrawingFileController(QvStreamBuf* stream, bool recover);
