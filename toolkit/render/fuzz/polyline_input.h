// What the polyline fuzz target draws, shared with the renderer tests that replay its
// regression inputs: polylines and linetyped segments from hostile values (NaN, infinities,
// huge bulges and widths, repeated and coincident vertices, damaged linetype records, odd
// LTSCALE / PSLTSCALE / FILLMODE) in a model or paper view with a hostile device matrix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/fuzz/fuzz_input.h"
#include "toolkit/render/detail/render_internal.h"
#include "toolkit/render/detail/wide_segment_fill.h"

namespace polyline_input {

// Values from the input; coordinates are mostly small integers, sometimes any double.
struct Input : FuzzInput {
  double coordinate() {
    const uint8_t kind = take<uint8_t>();
    return (kind & 7) == 0 ? take<double>() : take<int16_t>() * 0.25;
  }
  HctPoint3d point() { return {coordinate(), coordinate(), coordinate()}; }
};

inline HctLinetypeRecord linetypeFrom(Input& in) {
  HctLinetypeRecord lt{};
  lt.handle = hctHandleFromU32(0x40);
  lt.dashCount = in.take<int8_t>();  // may be out of range
  for (HctDashEntry& dash : lt.dashes) {
    dash.length = in.coordinate();
    dash.elementFlags = in.take<uint8_t>() & 2;
  }
  lt.patternLength = in.coordinate();
  return lt;
}

inline void drawPolyline(HctDrawing* drawing, HctMatrix* matrices, HctLinetypeRecord* lt, Input& in) {
  const uint8_t flags = in.take<uint8_t>();
  hctPolylineBegin(drawing, flags & 1, flags & 2);
  const int count = in.take<uint8_t>() % 24;
  for (int k = 0; k < count; ++k) {
    HctPolylineVertex* v = hctPolylineIntakeRecord(drawing);
    *v = HctPolylineVertex{};
    v->point = in.point();
    v->bulge = (in.take<uint8_t>() & 1) ? in.coordinate() : 0.0;
    v->startWidth = (flags & 4) ? in.coordinate() : 0.0;
    v->endWidth = (flags & 4) ? in.coordinate() : 0.0;
    hctPolylineVertex(drawing, nullptr, matrices, lt, drawing);
  }
  hctPolylineEnd(drawing, nullptr, matrices, lt, drawing);
}

inline void drawSegment(HctDrawing* drawing, HctMatrix* matrices, HctLinetypeRecord* lt, Input& in) {
  HctPoint3d a = in.point(), b = in.point();
  const HctWideSegment wide{in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()};
  const bool isWide = in.take<uint8_t>() & 1;
  const int32_t sequence = (in.take<uint8_t>() & 1) ? hctNextPatternSequence(drawing) : 1;
  hctEmitPrimitive(drawing, a, b, nullptr, matrices, lt, drawing, isWide ? &wide : nullptr,
                   sequence, in.coordinate());
  if (isWide) hctFlushWidePieces(drawing, matrices);
}

}  // namespace polyline_input

// Draws the input on the installed device (the renderer must exist); the drawing carries
// userValue.
inline void drawPolylineInput(const uint8_t* data, size_t size, void* userValue = nullptr) {
  using namespace polyline_input;
  Input in{data, size};
  hctSetArcSegments(in.take<uint8_t>());

  HctDrawing drawing{};
  drawing.versionIndex = 7;
  drawing.userValue = userValue;
  if (!hctCreateHeader(&drawing)) return;
  drawing.header->ltscale = in.coordinate();
  drawing.header->psltscale = in.take<uint8_t>() & 1;
  drawing.header->fillmode = in.take<uint8_t>() & 1;
  HctRect rect{0, 0, 1000, 1000};
  if (hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr)) {
    HctViewState* view = hctViewOf(&drawing);
    const uint8_t mode = in.take<uint8_t>();
    view->paperMode = mode & 1;
    view->recordCount = static_cast<int16_t>(view->paperMode ? 1 + (mode >> 1) % 4 : 1);
    for (int16_t i = 0; i < view->recordCount; ++i) {
      HctViewportRecord& record = view->records[i];
      hctMatrixSetIdentity(&record.matrix);
      const double scale = in.coordinate();
      record.matrix.m[0][0] = record.matrix.m[1][1] = scale;
      record.matrix.m[3][0] = in.coordinate();
      record.matrix.m[3][1] = in.coordinate();
      record.scale = record.workingScale = scale;
      record.clampedRect = {0, 0, 1000, 1000};
    }
    view->planBits = in.take<uint8_t>();
    view->minimumDash = in.coordinate();
    HctMatrix matrices[kHctMaxViewportRecords];
    hctRecordMatrices(&drawing, nullptr, matrices);
    HctEntityHeader entity{};
    entity.type = in.take<uint8_t>() % 36;
    entity.linetypeScale = in.coordinate();
    entity.extrusion = {0, 0, 1};
    hctRenderState()->currentEntity = &entity;
    HctLinetypeRecord lt = linetypeFrom(in);
    while (in.size > 0) {
      if (in.take<uint8_t>() & 1) {
        drawPolyline(&drawing, matrices, &lt, in);
      } else {
        drawSegment(&drawing, matrices, &lt, in);
      }
    }
    hctRenderState()->currentEntity = nullptr;
  }
  hctEndView(&drawing);
  hctSysFree(drawing.header);
}
