// One drawing drawn for the tools exactly as the converter draws it: the converter's start
// of the toolkit and its session (settings, layout list, measuring), one layout chosen by
// name, drawn into a device of the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/render/view_types.h"
#include "toolkit/session/drawing_session.h"

// What a draw asks for.
struct DrawRequest {
  std::string path;    // the drawing file
  std::string layout;  // "": model space; else an entry of the converter's layout list by
                       // name, "LAYOUT i" or "LAYOUTi" (without regard to case)
  HctDeviceRect rect{0, 0, 10000, 7071};
  std::function<void(HctDrawing*)> afterOpen;  // when set: called on the open drawing before
                                               // the layout is set up and drawn
};

// What a draw leaves for the caller.
struct DrawOutcome {
  HctMatrix worldToDevice;  // record 0's matrix of the drawn view
  HctDeviceExtents view;    // the view that was drawn
  uint8_t paperMode = 0;
  std::string damage;       // the damage check's text for a damaged drawing, else empty
                            // (set as soon as the drawing is open, even when the draw fails)
};

// Opens the drawing in session (the toolkit is started first, as the converter starts it),
// selects the requested layout on the request's rectangle and draws it into host, which the
// session binds to the drawing for the draw only. A drawing whose
// damage check fails is still drawn; outcome->damage says so. True on success; false with a
// one-line reason (the toolkit does not start, the file cannot be opened or read, no such
// layout, the draw failed). The drawing stays open in session.
bool DrawDrawingFile(HctSession& session, const DrawRequest& request, HctHost& host,
                     DrawOutcome* outcome, std::string* reason);
