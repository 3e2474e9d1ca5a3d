// Test fixture for the per-entity walk: a renderer with the recording device, a drawing
// built in memory through the access layer (default tables, a header) and a model view
// whose record 0 maps world x, y to device x, y on a 1000 by 1000 rectangle.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/render/detail/entity_dispatch.h"
#include "toolkit/render/detail/render_internal.h"
#include "toolkit/render/tests/recording_device.h"
#include "tests/support/test_paths.h"

// One entity with its (large) data on the heap.
struct TestEntity {
  HctEntityHeader header{};
  std::unique_ptr<HctEntityData> data = std::make_unique<HctEntityData>();
};

// A device segment as the log shows it: from the pen to a lineTo point.
using DeviceSegment = std::array<int32_t, 4>;

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(hctInitRenderer(), 1);
    device.Install();
    ASSERT_TRUE(built.ok());
    ASSERT_EQ(hctCreateHeader(dwg()), 1);
    dwg()->userValue = device.userValue();
    hctSetViewSourceProc(&DispatchTest::modelSource);
    HctRect rect{0, 0, 1000, 1000};
    ASSERT_EQ(hctBeginView(dwg(), nullptr, &rect, nullptr, nullptr), 1);
    view = hctViewOf(dwg());
    hctMatrixSetIdentity(&view->records[0].matrix);
    view->records[0].clampedRect = {0, 0, 1000, 1000};
    hctPopClipNode(view);
    ASSERT_EQ(hctPushClipNode(view, nullptr, nullptr), 1);
    device.clear();
  }

  void TearDown() override {
    hctEndView(dwg());
    hctSetViewSourceProc(nullptr);
    hctSysFailAllocationAfter(-1);
    hctTermRenderer();
  }

  static int32_t modelSource(HctDrawing*, HctHandle, HctViewSource* out) {
    out->tileMode = 1;
    out->extMin = {0, 0, 0};
    out->extMax = {1000, 1000, 0};
    return 1;
  }

  HctDrawing* dwg() const { return built.get(); }
  HctHeader* header() const { return hctHeaderOf(built.get()); }

  TestEntity make(uint16_t type) {
    TestEntity e;
    hctInitNewEntity(dwg(), type, &e.header, e.data.get());
    e.header.handle = built.newHandle();
    return e;
  }

  void add(HctList* list, const TestEntity& e) {
    ASSERT_EQ(hctAppendEntity(dwg(), list, &e.header, e.data.get()), 1) << hctGetLastError();
  }

  TestEntity line(double x0, double y0, double x1, double y1) {
    TestEntity e = make(kHctEntLine);
    e.data->line = {{x0, y0, 0}, {x1, y1, 0}};
    return e;
  }

  // A layer with the given colour (negative: off), flags and plot flag.
  HctHandle layer(const char* name, int16_t colour, uint8_t flags = 0, int16_t lineWeight = -3,
                  int16_t plotFlag = 1) {
    HctLayerRecord record;
    hctInitLayerRecord(dwg(), &record);
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.handle = built.newHandle();
    record.colour = colour;
    record.flags = flags;
    record.lineWeight = lineWeight;
    record.plotFlag = plotFlag;
    EXPECT_EQ(hctAddLayer(dwg(), &record), 1);
    return record.handle;
  }

  HctHandle firstLayer() {
    HctLayerRecord record;
    hctRewindLayers(dwg());
    EXPECT_EQ(hctNextLayer(dwg(), &record), 1);
    return record.handle;
  }

  // A new block; *list receives its entity list. With a base point the list starts with
  // its BLOCK entity (BYBLOCK colour, so that it selects nothing new).
  HctHandle block(const char* name, HctList** list, const HctPoint3d* base = nullptr) {
    const HctHandle handle = built.addBlock(name);
    *list = hctSearchBlockByHandle(dwg(), handle);
    EXPECT_NE(*list, nullptr);
    if (base) {
      TestEntity opening = make(kHctEntBlock);
      opening.header.colour = 0;
      opening.data->block.basePoint = *base;
      std::strncpy(opening.data->block.name, name, sizeof opening.data->block.name - 1);
      add(*list, opening);
    }
    return handle;
  }

  TestEntity insert(const HctHandle& block, HctPoint3d at = {0, 0, 0}) {
    TestEntity e = make(kHctEntInsert);
    e.data->insert.block = block;
    e.data->insert.insertion = at;
    return e;
  }

  // Draws the list as a layout driver would: identity transform, colour 7, depth 0.
  int32_t draw(HctList* list, const HctSortTable* order = nullptr, int16_t colour = 7,
               int16_t lineWeight = 0) {
    HctDrawCall call{dwg(), list, {}, colour, nullptr, nullptr, nullptr, lineWeight,
                     0, 0, 0, nullptr, order, 0};
    hctMatrixSetIdentity(&call.transform);
    return hctDrawEntity(call);
  }

  // The device segments of the log in order.
  std::vector<DeviceSegment> segments() const {
    std::vector<DeviceSegment> out;
    int32_t x = 0, y = 0;
    for (const RecordedCall& c : device.calls()) {
      if (c.name == "moveTo") {
        x = c.values[0];
        y = c.values[1];
      } else if (c.name == "lineTo") {
        out.push_back({x, y, c.values[0], c.values[1]});
        x = c.values[0];
        y = c.values[1];
      }
    }
    return out;
  }

  // The colour in force (last colour call, -1 before one) for each device segment.
  std::vector<int32_t> segmentColours() const {
    std::vector<int32_t> out;
    int32_t colour = -1;
    for (const RecordedCall& c : device.calls()) {
      if (c.name == "color") colour = c.values[0];
      if (c.name == "lineTo") out.push_back(colour);
    }
    return out;
  }

  // Forgets the last colour, line weight and pen so that the next entity selects afresh.
  void resetSelections() {
    hctSelectColor(dwg(), -1);
    view->lastLineweight = -1;
    hctResetDevicePen();
    device.clear();
  }

  RecordingDevice device;
  BuiltDrawing built;
  HctViewState* view = nullptr;
};

// The init data the tests start the toolkit on.
inline std::string initDataFile() {
  const char* dir = std::getenv("MIREVAL_DATA_DIR");
  return std::string(dir != nullptr ? dir : testBinDir()) + "/cvt.dat";
}

// A fixture with the toolkit started on the init data (its host procedures and built-in
// font) around the fixture it is made from.
template <typename Fixture>
class WithToolkitStarted : public Fixture {
 protected:
  void SetUp() override {
    const std::string path = initDataFile();
    ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
    Fixture::SetUp();
  }
  void TearDown() override {
    Fixture::TearDown();
    hctTerm();
  }
};

// The dispatch fixture with the toolkit started, for what draws in its built-in font
// (texts, annotations, tolerance fields).
using InitDataDispatchTest = WithToolkitStarted<DispatchTest>;
