// Test fixture: a renderer with the recording device in every slot and one drawing whose
// view tables come from a per-test view source.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/render_internal.h"
#include "toolkit/render/tests/recording_device.h"

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(hctInitRenderer(), 1);
    hctSetDisplayListCache(0);  // views are drawn directly, as the converter draws them
    device.Install();
    std::memset(&drawing, 0, sizeof drawing);
    drawing.versionIndex = 7;
    drawing.userValue = device.userValue();
    hctSetViewSourceProc(nullptr);
    hctReadViewSource(nullptr, HctHandle{}, &source());  // the defaults
    useSource = false;
    hctSetViewSourceProc(&RenderTest::provide);
  }

  void TearDown() override {
    hctEndView(&drawing);
    hctSetViewSourceProc(nullptr);
    hctSysFailAllocationAfter(-1);
    hctTermRenderer();
  }

  // Sets up a model view on rect with the given extents and prepares the zoom-to-extents
  // view; the device log is cleared afterwards.
  void zoomToExtents(HctPoint3d extMin, HctPoint3d extMax, HctRect rect) {
    source().tileMode = 1;
    source().extMin = extMin;
    source().extMax = extMax;
    useSource = true;
    HctDeviceExtents active{}, zoom{};
    ASSERT_EQ(hctBeginView(&drawing, &active, &rect, nullptr, nullptr), 1);
    ASSERT_EQ(hctGetDeviceExtents(&drawing, &zoom), 1);
    hctPrepareView(&drawing, &zoom, &rect, nullptr);
    device.clear();
  }

  // A model view whose record 0 maps world x, y to device x, y unchanged and clips to the
  // rectangle; the device log is cleared afterwards.
  HctViewState* identityView(HctDeviceBox clip) {
    HctRect rect{0, 0, 1000, 1000};
    EXPECT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
    HctViewState* view = hctViewOf(&drawing);
    hctMatrixSetIdentity(&view->records[0].matrix);
    view->records[0].clampedRect = clip;
    hctPopClipNode(view);
    EXPECT_EQ(hctPushClipNode(view, nullptr, nullptr), 1);
    hctMatrixSetIdentity(&matrices[0]);
    device.clear();
    return view;
  }

  // Pushes a clip node whose polygon in record 0 is the given ring.
  static void pushClipRing(HctViewState* view, std::initializer_list<HctPoint3d> ring) {
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = hctStreamOpenWrite(blob);
    for (const HctPoint3d& p : ring) hctStreamWrite(out, &p, sizeof p);
    hctStreamClose(out);
    ASSERT_EQ(hctPushClipNode(view, blob, nullptr), 1);
    hctBlobFree(blob);
  }

  // The source the registered procedure hands out while useSource is set.
  static HctViewSource& source() {
    static HctViewSource value;
    return value;
  }
  static inline bool useSource = false;

  static int32_t provide(HctDrawing*, HctHandle, HctViewSource* out) {
    if (!useSource) return 1;
    *out = source();
    return 1;
  }

  RecordingDevice device;
  HctDrawing drawing;
  HctMatrix matrices[kHctMaxViewportRecords];
};
