// Making the DXF loader of a stream: a binary DXF file is told by its sentinel (its code width
// by the bytes after it), anything else is read as text.
#pragma once

#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/stream_buf.h"

// The loader of stream with the filer its first bytes call for, the stream placed where the
// items begin. Code 5 for a null stream.
QvDbFilerControllerPtr qvDxfCreateFileController(QvStreamBuf* stream);
// Whether the first bytes are those of a binary DXF file (the sentinel in any case).
bool qvIsBinaryDxf(const std::uint8_t* bytes, std::size_t count);
