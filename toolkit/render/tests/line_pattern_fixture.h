// Fixture for the primitive output and polyline tests: a model view whose record 0 maps
// world x, y to device units times a scale, a LINE as the current entity, linetype records
// made from element lists, and the device log read back as strokes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/tests/render_fixture.h"

// One drawn device stroke (a lineTo from the pen).
struct Stroke {
  int32_t x0, y0, x1, y1;
  double length() const { return std::hypot(double(x1) - x0, double(y1) - y0); }
};

class LinePatternTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    entity = HctEntityHeader{};
    entity.type = kHctEntLine;
    entity.linetypeScale = 1.0;
    entity.extrusion = {0, 0, 1};
  }

  void TearDown() override {
    if (HctRenderState* s = hctRenderState()) s->currentEntity = nullptr;
    RenderTest::TearDown();
  }

  // A model view: record 0 scales world x, y by scale and clips to a wide rectangle.
  HctViewState* scaledView(double scale) {
    HctViewState* view = identityView(HctDeviceBox{-1e7, -1e7, 1e7, 1e7});
    HctMatrix& m = view->records[0].matrix;
    m.m[0][0] = m.m[1][1] = scale;
    view->records[0].scale = view->records[0].workingScale = scale;
    matrices[0] = m;
    view->firstLinetype = hctHandleFromU32(0x14);  // CONTINUOUS
    hctRenderState()->currentEntity = &entity;
    hctResetDevicePen();
    return view;
  }

  // A linetype of the given element lengths (pattern length: the sum of magnitudes).
  static HctLinetypeRecord linetypeOf(std::initializer_list<double> elements) {
    HctLinetypeRecord lt{};
    lt.handle = hctHandleFromU32(0x30);
    for (double e : elements) {
      lt.dashes[lt.dashCount++].length = e;
      lt.patternLength += std::fabs(e);
    }
    return lt;
  }

  void emit(HctPoint3d a, HctPoint3d b, HctLinetypeRecord* lt, int32_t sequence,
            double fit = 0.0) {
    hctEmitPrimitive(&drawing, a, b, nullptr, matrices, lt, nullptr, nullptr, sequence, fit);
  }

  // The device log as strokes.
  std::vector<Stroke> strokes() const {
    std::vector<Stroke> out;
    int32_t x = 0, y = 0;
    for (const RecordedCall& call : device.calls()) {
      if (call.name == "moveTo") {
        x = call.values[0];
        y = call.values[1];
      } else if (call.name == "lineTo") {
        out.push_back({x, y, call.values[0], call.values[1]});
        x = call.values[0];
        y = call.values[1];
      }
    }
    return out;
  }

  HctEntityHeader entity{};
};
