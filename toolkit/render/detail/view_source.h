// What view set-up reads from a drawing: header values, the "*ACTIVE" viewport-table
// record and the viewport entities of a paper layout, gathered in one record so that view
// set-up can also be driven without a loaded drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"
#include "toolkit/render/layout_viewports.h"

struct HctDrawing;
struct HctList;

// The model view: the first live "*ACTIVE" record of the viewport table.
struct HctActiveViewportInfo {
  HctPoint3d direction;
  HctPoint3d target;
  HctPoint2d center;
  double height;
  int16_t viewMode;
  double twist;
  double aspect;      // width-to-height ratio; not positive: unset
};

// Everything view set-up takes from a drawing. Arrays belong to the provider and stay valid
// until the view set-up that asked for them returns.
struct HctViewSource {
  int16_t tileMode;               // TILEMODE
  HctPoint3d extMin, extMax;      // EXTMIN, EXTMAX (1e20 / -1e20 when undefined)
  HctPoint3d pextMin, pextMax;    // PEXTMIN, PEXTMAX
  int16_t xclipFrame;             // XCLIPFRAME: 0 no frame, 1 shown and plotted, 2 shown only
  int16_t imageFrame;             // from RASTERVARIABLES, 1 when absent
  int16_t wipeoutFrame;           // from WIPEOUTVARIABLES, 1 when absent
  int16_t plotPaperUnits;         // kHctPaper* of the layout
  int32_t hasActive;              // an "*ACTIVE" record was found
  HctActiveViewportInfo active;
  HctHandle paperSpaceBlock;
  HctHandle acadAppId;            // zero when there is none
  // Paper mode: the VIEWPORT entities of the layout block in list order, the sheet
  // (id 1) moved first, or null when the block cannot be read.
  int32_t blockViewportCount;
  const HctViewportEntity* blockViewports;
  // The drawing's list of paper-space viewport entities.
  int32_t listViewportCount;
  const HctViewportEntity* listViewports;
  int32_t layoutIsDefaultPaperBlock;  // the layout is the drawing's paper-space block
};

// Fills source for drawing and the layout block (zero: the paper-space block). 1 on
// success; 0 when the drawing's tables cannot be read (set-up then uses the defaults).
using HctViewSourceProc = int32_t (*)(HctDrawing* drawing, HctHandle layoutBlock,
                                      HctViewSource* source);

// The default procedure: the loaded drawing's header (TILEMODE, EXTMIN, EXTMAX, PEXTMIN,
// PEXTMAX), its first live "*ACTIVE" viewport-table record, the "ACAD" application id and
// the VIEWPORT entities of the layout block and of the paper-space list (the live sheet
// viewport with id 1 first). 0 for a drawing without a header block.
int32_t hctDrawingViewSource(HctDrawing* drawing, HctHandle layoutBlock, HctViewSource* source);

// Registers another procedure (tests) in the renderer state, which must exist; null restores
// hctDrawingViewSource. The state starts with hctDrawingViewSource.
void hctSetViewSourceProc(HctViewSourceProc proc);

// Fills source with the defaults (model mode, undefined extents, no "*ACTIVE" record, no
// viewports, frame flags 1, millimetres), then asks the procedure; when it fails the
// defaults stay.
void hctReadViewSource(HctDrawing* drawing, HctHandle layoutBlock, HctViewSource* source);

// Marks layer as frozen in viewport record index of the drawing's current view, and reads
// a layer's mask back (0 for a layer never marked or without a view).
void hctFreezeLayerInRecord(HctDrawing* drawing, HctHandle layer, int32_t record);
uint64_t hctLayerFrozenMask(const HctDrawing* drawing, HctHandle layer);

// The VIEWPORT entities of a list in its order, the first with number 1 that is not off (the
// sheet) moved to the front; none for a null list. False on memory shortage.
bool hctCollectViewports(HctList* list, std::vector<HctViewportEntity>* out);

// The VIEWPORT entities of source a paper layout of a file of that version index is drawn
// with, record 0 first, into chosen (room for kHctMaxViewportRecords): the block's not off
// (for a file older than R2000 drawing its default paper block, nor of status number 0), else
// the list's sheet and its others not of status number 0. Their count; 0 when neither gives
// a sheet (record 0 is then a made-up one).
int32_t hctPaperViewports(int16_t versionIndex, const HctViewSource& source, const HctViewportEntity** chosen);
