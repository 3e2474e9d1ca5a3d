// A render test drawing on behalf of one entity: a zeroed entity header of the chosen type
// (extrusion (0, 0, 1), linetype scale 1) is the renderer's current entity for the test.
#pragma once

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

  void TearDown() override {
    hctRenderState()->currentEntity = nullptr;
    RenderTest::TearDown();
  }

  HctEntityHeader entity;
  HctViewState* view = nullptr;
};
