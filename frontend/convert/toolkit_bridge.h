// The bridge to the older toolkit: starts it once per process, registers the front end's
// device and host procedures, opens one drawing at a time, lists its drawable layouts,
// selects one and draws it through the renderer.
//
// Everything here runs on the converting thread and keeps process-wide state without locks;
// one conversion runs at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/handle.h"

struct HctDrawing;

// One drawable layout of the current drawing: the handle of its block record (the null
// handle for model space) and its name (at most kLayoutNameLimit bytes).
struct LayoutEntry {
  HctHandle block{};
  std::string name;
};

// Longest layout name kept (longer names are cut).
inline constexpr std::size_t kLayoutNameLimit = 511;

// Starts the toolkit on the first successful call: the init data file ($MIREVAL_DATA_DIR,
// beside the program, <prefix>/share/mireval), both readers, "AC1013", the code page of the
// locale, the load-progress procedure, the renderer, the front end's procedures, the
// identity colour map, the display-list cache off, line weights raw at scale 50 and the
// glyph device. True when the toolkit is ready; false with reason ("Lost cvt.dat ..." when
// the init data file is missing) when it cannot start. A failed start is tried again on the
// next call.
bool InitToolkit(std::string& reason);

// Frees the current drawing and stops the renderer and the toolkit (the process-wide glyph
// device stays); the next InitToolkit starts them again. Nothing happens before a successful start.
void TermToolkit();

// True once InitToolkit succeeded.
bool ToolkitStarted();

// Hands the front end's procedures to the toolkit: line-to, move-to, polygon, poly-polygon,
// colour, line weight, font file, TrueType font, glyph outline and external-reference
// search. Does nothing before the renderer is started.
void RegisterToolkitProcs();

// Opens path as the current drawing, freeing the previous one first, then explodes its
// custom entities, lists its layouts and begins the view of model space. True on success;
// false with reason leaving no current drawing: the toolkit's damage check ("the drawing is
// damaged: ...") or its load error with the line (ASCII DXF) or byte (binary DXF) of the
// group where reading stopped ("the toolkit cannot read the drawing: ... at line 12").
// The layout list is rebuilt only on success.
bool OpenDrawingForPdf(const std::filesystem::path& path, std::string& reason);

// Ends the view of the current drawing and frees it; the layout list is emptied.
void CloseDrawingForPdf();

// The current drawing, or null.
HctDrawing* CurrentToolkitDrawing();

// Replaces the entities of custom classes by their proxy graphics. Proxy graphics are not
// exploded yet: the walk only reports progress 0 and 100 and leaves every entity in place.
// Returns 1 (0 for a null drawing).
int32_t ExplodeProxyEntities(HctDrawing* drawing, int32_t flags, HctProgressProc progress);

// Rebuilds the layout list of the current drawing: entry 0 is model space ("Model"), then
// every LAYOUT object in the object list whose block record can be read, whose name is not
// exactly "Model" and whose block holds a viewport. Empty without a current drawing.
void BuildLayoutList();

// Entries of the layout list.
int32_t GetLayoutCount();
// The names of the layout list in order.
std::vector<std::string> GetLayoutNames();

// 1 when the block record with that handle (the paper-space block included) holds a
// VIEWPORT entity; 0 otherwise or without a current drawing.
int32_t BlockHasViewport(const HctHandle& handle);

// Sets the device rectangle (left, top, right, bottom in device units) that views are set
// up on. Until the first call it is 0, 0, 10000, 10000.
void SetToolkitDeviceRect(const int32_t rect[4]);

// Makes entry index the layout the next DrawCurrentLayout draws: ends the current view,
// sets the tile-mode flag (1 for model space), begins the view of the entry's block and
// copies its device extents out. False without a current drawing, for an index outside the
// list, or when the view cannot be set up.
bool SelectLayout(int32_t index);

// Selects the entry whose name, "LAYOUT i" or "LAYOUTi" equals name without regard to case
// (model space when none does) with SelectLayout.
bool SelectLayoutByName(std::string_view name);

// Draws the selected layout of the current drawing through the registered procedures
// (hctDrawViewMeasured on the device rectangle). When the drawing gives no extents for the
// layout's space (EXTMIN / EXTMAX or PEXTMIN / PEXTMAX undefined), the layout is first
// drawn with the output silenced so that the view zooms to the bounds of what is drawn.
// False without a current drawing or a selected view, or when the renderer fails.
bool DrawCurrentLayout();
