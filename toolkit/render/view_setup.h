// View set-up of a drawing: the view state's life (begin, set up, prepare, end), the
// viewport records of model and paper mode with their world-to-device matrices, the
// zoom-to-extents view and the host's view accessors.
//
// Each open drawing has at most one view state; it is created by hctSetupView and freed by
// hctEndView (or by the next hctSetupView of the same drawing) and kept in the drawing.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/render/detail/view_source.h"
#include "toolkit/render/view_types.h"

struct HctDrawing;
struct HctViewRecord;

// The view state of a drawing, or null when none is set up (or for a null drawing).
HctViewState* hctViewOf(const HctDrawing* drawing);

// The drawing's user value for host procedures (null for a null drawing).
void* hctUserValue(const HctDrawing* drawing);

// Stores the layout-block handle for the drawing's view (when not null), then runs
// hctSetupView with the drawing as its own root. Returns its result.
int32_t hctBeginView(HctDrawing* drawing, HctDeviceExtents* extentsOut, const HctRect* rect,
                     HctRect* virtualRect, const HctHandle* layoutBlock);

// Builds the drawing's view state for the device rectangle: the viewport records of the
// layout (model mode: the "*ACTIVE" view; paper mode: the sheet and the floating viewports
// of the layout block), their matrices, the base clip node and the zoom-to-extents view.
// extentsOut (may be null) receives the active view. A view state the drawing already has
// is freed first. Returns 1; 0 with error 275 (and the fatal-error procedure with 2) when
// memory is short, or with error 2 for a null drawing or rectangle.
int32_t hctSetupView(HctDrawing* drawing, HctDeviceExtents* extentsOut, const HctRect* rect,
                     HctRect* virtualRect, HctDrawing* rootDrawing,
                     const HctHandle* layoutBlock);

// Frees the view state with its clip boundaries, clip records and clip nodes, and the draw
// orders kept of the drawing's blocks. Nothing happens for a drawing without one.
void hctEndView(HctDrawing* drawing);

// Copies the zoom-to-extents view out. 1; 0 without a view state or output.
int32_t hctGetDeviceExtents(HctDrawing* drawing, HctDeviceExtents* extentsOut);

// Sets the w members of the view record (direction 0, target 1, up 0), forgets the device
// pen and rebuilds every record's matrix for that view on the rectangle (hctApplyView).
// With the display-list cache on (root view), a valid cache that can serve the view keeps
// its recording and only moves its window (0); otherwise the view is set up on the cache's
// virtual square for recording (1). Returns 0 with the cache off or without a view state.
int32_t hctPrepareView(HctDrawing* drawing, HctDeviceExtents* extents, const HctRect* rect,
                       HctRect* virtualRect);

// The body of hctPrepareView: a changed view drops the gathered output bounds; record 0
// takes the view; in paper mode every floating viewport's matrix is rebuilt on its own
// device rectangle.
void hctApplyView(HctDrawing* drawing, const HctDeviceExtents& extents, const HctRect& rect);

// A view of a named VIEW table record into out: direction (all zero: (0, 0, 1)) and target
// from the record, up vector from its twist, the target moved onto the viewing axis through
// the record's centre; height := the record's height, width := that height times the
// width-to-height ratio out held before. A ratio out cannot give (zero, negative or not
// finite) is taken from the record's own width and height, else 1. Non-finite values read
// from the record count as 0 and a height that is not positive as 1. Returns 1; 0 (out
// untouched) for a null out or record.
int32_t hctViewFromViewRecord(HctDrawing* drawing, HctDeviceExtents* out,
                              const HctViewRecord* named);

// Marks the view's display-list cache stale, so the next hctDrawView records again.
void hctInvalidateViewCache(HctDrawing* drawing);

// The zoom-to-extents view into out: the gathered output bounds when there are some, else
// EXTMIN..EXTMAX in a model layout (11 x 8.5 when undefined) or PEXTMIN..PEXTMAX in a paper
// layout, widened to the active view's aspect. Returns the extents-gathered flag.
int32_t hctComputeViewTransform(HctDrawing* drawing, HctDeviceExtents* out);

// Switches paper mode; the records in use become those found at set-up, else 1.
void hctSetPaperSpaceMode(HctDrawing* drawing, int32_t on);

// Record 0's rectangles in paper mode: clamped (x0, y0, x1 + 0.5, y1 + 0.5), unclamped
// the rectangle itself.
void hctPaperDeviceRect(HctViewState* view, const HctRect& rect);

// Floating viewport i's rectangles: its paper corners mapped by record 0's matrix
// (unclamped) and the same clamped to the host's rectangle.
void hctViewportDeviceRect(HctViewState* view, const HctRect& rect, int32_t i);

// Host accessors. Each answers 0 (outputs untouched) without a view state.
int32_t hctViewExtentsGathered(HctDrawing* drawing);
// 1 when the zoom-to-extents window stands in for extents nobody gave: no output bounds are
// gathered and the layout's space (EXTMIN..EXTMAX in a model layout, PEXTMIN..PEXTMAX in a
// paper one) is not a box in order with finite corners below the 1e20 undefined mark, so
// the window is the default 11 x 8.5 box or one made up from the single defined corner.
// A measuring pass (hctDrawViewMeasured) finds the real extents then.
int32_t hctViewExtentsDefault(HctDrawing* drawing);
int32_t hctViewExtentsSize(HctDrawing* drawing, double* width, double* height);
// Record 0's world-to-device matrix, or null.
const HctMatrix* hctViewMatrix(HctDrawing* drawing);
// World point (three doubles) to device point (two doubles) through record 0's matrix.
int32_t hctWorldToView(HctDrawing* drawing, const double* world, double* device);
// Device point (two doubles) back to a world point (three doubles); 0 also when record 0's
// matrix is singular.
int32_t hctViewToWorld(HctDrawing* drawing, const double* device, double* world);

// The per-record matrices of a placement: out[i] = blockTransform * M(i) for every record
// in use (M(i) alone without a transform). out holds kHctMaxViewportRecords matrices.
// Returns the number of records in use (0 without a view state).
int32_t hctRecordMatrices(const HctDrawing* drawing, const HctMatrix* blockTransform,
                          HctMatrix* out);

// The records a primitive of the current entity is drawn in: record 0 alone in model mode,
// for paper-space content or while the layout's own block is drawn, else records 1 to
// count - 1. *first > *last when there are none.
void hctRecordRange(const HctViewState* view, bool paperSpaceEntity, int32_t* first,
                    int32_t* last);

// 1 when record i is neither skipped nor disabled for the current entity.
int32_t hctRecordDrawn(const HctViewState* view, int32_t i);

// Whether record i's clamped device rectangle has an area: a viewport lying wholly off the
// host's rectangle shows nothing of what it is drawn with.
bool hctRecordOnPage(const HctViewState* view, int32_t i);
// The records in use that lie on the page (hctRecordOnPage; bit i: record i), 0 without a
// view state.
uint64_t hctViewRecordsOnPage(const HctDrawing* drawing);
