#include "toolkit/core/drawing.h"
#include "toolkit/render/view_setup.h"

HctViewState* hctViewOf(const HctDrawing* drawing) {
  return drawing ? drawing->viewState : nullptr;
}

void* hctUserValue(const HctDrawing* drawing) { return drawing ? drawing->userValue : nullptr; }

const HctMatrix* hctViewMatrix(HctDrawing* drawing) {
  const HctViewState* view = hctViewOf(drawing);
  return view ? &view->records[0].matrix : nullptr;
}

int32_t hctWorldToView(HctDrawing* drawing, const double* world, double* device) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view || !world || !device) return 0;
  HctPoint4d q{};
  hctTransformPoint(HctPoint4d{world[0], world[1], world[2], 1.0}, view->records[0].matrix, &q);
  device[0] = q.x;
  device[1] = q.y;
  return 1;
}

int32_t hctViewToWorld(HctDrawing* drawing, const double* device, double* world) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view || !device || !world) return 0;
  HctMatrix inverse = view->records[0].matrix;
  if (!hctMatrixInvert(&inverse)) return 0;
  HctPoint4d q{};
  hctTransformPoint(HctPoint4d{device[0], device[1], 0.0, 1.0}, inverse, &q);
  world[0] = q.x;
  world[1] = q.y;
  world[2] = q.z;
  return 1;
}

int32_t hctRecordMatrices(const HctDrawing* drawing, const HctMatrix* blockTransform,
                          HctMatrix* out) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view || !out) return 0;
  for (int32_t i = 0; i < view->recordCount; ++i) {
    if (blockTransform) {
      hctMatrixMultiply(*blockTransform, view->records[i].matrix, &out[i]);
    } else {
      out[i] = view->records[i].matrix;
    }
  }
  return view->recordCount;
}

void hctRecordRange(const HctViewState* view, bool paperSpaceEntity, int32_t* first,
                    int32_t* last) {
  if (!view->paperMode || paperSpaceEntity || view->layoutBlockFlag) {
    *first = 0;
    *last = 0;
    return;
  }
  *first = 1;
  *last = view->recordCount - 1;
}

int32_t hctRecordDrawn(const HctViewState* view, int32_t i) {
  if (i < 0 || i >= kHctMaxViewportRecords) return 0;
  const uint64_t bit = uint64_t{1} << i;
  return (view->skipMask & bit) == 0 && (view->enabledMask & bit) != 0 ? 1 : 0;
}

bool hctRecordOnPage(const HctViewState* view, int32_t i) {
  if (i < 0 || i >= view->recordCount || i >= kHctMaxViewportRecords) return false;
  const HctDeviceBox& box = view->records[i].clampedRect;
  return box.x0 < box.x1 && box.y0 < box.y1;
}

uint64_t hctViewRecordsOnPage(const HctDrawing* drawing) {
  const HctViewState* view = hctViewOf(drawing);
  uint64_t onPage = 0;
  for (int32_t i = 0; view != nullptr && i < view->recordCount; ++i)
    if (hctRecordOnPage(view, i)) onPage |= uint64_t{1} << i;
  return onPage;
}
