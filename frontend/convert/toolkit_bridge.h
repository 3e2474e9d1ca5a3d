// The converter's start of the toolkit: the session's start-up with the front end's load
// progress, then the front end's font procedures (font files, TrueType faces, fallback faces)
// and the glyph device. What a draw asks (glyph outlines, external references) reaches the
// host of that draw (frontend/convert/toolkit_device.h).
#pragma once

#include <string>

// Starts the toolkit on the first successful call (HctSession::Start with ShowLoadProgress),
// registers the front end's host procedures and starts the process-wide glyph device. True
// when the toolkit is ready; false with reason ("Lost cvt.dat ..." when the init data file
// is missing, and then *initDataMissing set) when it cannot start. A failed start is tried
// again on the next call.
bool InitToolkit(std::string& reason, bool* initDataMissing = nullptr);

// Closes every session's drawing and stops the renderer and the toolkit (the process-wide
// glyph device stays); the next InitToolkit starts them again. Nothing happens before a
// successful start.
void TermToolkit();

// True once InitToolkit succeeded.
bool ToolkitStarted();
