// A render test drawing on behalf of one entity: a zeroed entity header of the chosen type
// (extrusion (0, 0, 1), linetype scale 1) is the renderer's current entity for the test.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "toolkit/core/entity_records.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/render_fixture.h"

class CurrentEntityTest : public RenderTest {
 protected:
  // Starts the renderer (RenderTest) and makes entity, of type type, the current entity.
  void startWithEntity(uint16_t type) {
    RenderTest::SetUp();
    std::memset(&entity, 0, sizeof entity);
    entity.type = type;
    entity.extrusion = {0, 0, 1};
    entity.linetypeScale = 1.0;
    hctRenderState()->currentEntity = &entity;
  }

  // startWithEntity, then a model view whose record 0, a plan view, maps world x, y to device
  // x, y unchanged and clips to the rectangle 0, 0 to 1000, 1000.
  void startInPlanView(uint16_t type) {
    startWithEntity(type);
    hctEndView(&drawing);
    view = identityView(HctDeviceBox{0, 0, 1000, 1000});
    view->records[0].direction = {0, 0, 1, 0};
    view->planBits = 1;
  }

  // The model view's gathered bounds emptied and its tick counter set back, as a measuring
  // pass finds them when it starts; the view that gathers them.
  HctViewState* clearGatheredBounds() {
    HctViewState* root = hctViewOf(view->root);
    root->boundsMinX = root->boundsMinY = HUGE_VAL;
    root->boundsMaxX = root->boundsMaxY = -HUGE_VAL;
    view->tickCounter = 0;
    return root;
  }

  // Three records: the sheet and two viewports on it, each with the map of record 0, those
  // whose bits skipMask holds left out.
  void useSheetWithTwoViewports(uint64_t skipMask) {
    view->paperMode = 1;
    view->recordCount = 3;
    view->skipMask = skipMask;
    for (int i = 1; i < 3; ++i) {
      view->records[i] = view->records[0];
      matrices[i] = matrices[0];
    }
    view->records[1].clampedRect = {0, 0, 100, 100};
    view->records[2].clampedRect = {200, 200, 300, 300};
  }

  void TearDown() override {
    hctRenderState()->currentEntity = nullptr;
    RenderTest::TearDown();
  }

  HctEntityHeader entity;
  HctViewState* view = nullptr;
};
