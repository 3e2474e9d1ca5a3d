// The drawing slots forward to the device of the drawing's user value: each call once, in
// the trace device's words; without a device, or with arrays or counts that cannot be
// right, nothing reaches a device. A fan-out hands every call to each of its devices.
#include <gtest/gtest.h>

#include "toolkit/render/host_device.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/trace_device.h"

namespace {

class HostDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(hctInitRenderer(), 1);
    hctInstallDeviceProcs();
  }
  void TearDown() override { hctTermRenderer(); }

  // Every drawing slot called once with user as the user value.
  static void CallEverySlot(void* user) {
    const HctDeviceProcs& p = hctRenderState()->procs;
    const HctDevicePoint points[] = {{9, 9}, {0, 0}, {10, 0}, {0, 10}};
    const int32_t counts[] = {1, 3};
    p.moveTo(1, 2, user);
    p.lineTo(3, -4, user);
    p.polygon(HctIndexPair{1, 3}, points, user);
    p.polyPolygon(points, counts, 2, user);
    p.triangleStrip(points + 1, 3, user);
    p.color(5, user);
    p.lineweight(35, user);
  }
};

TEST_F(HostDeviceTest, EverySlotReachesTheDeviceOfTheUserValue) {
  HctTraceText device;
  CallEverySlot(hctDeviceUserValue(&device));
  EXPECT_EQ(device.text(),
            "moveTo 1 2\n"
            "lineTo 3 -4\n"
            "polygon 0 0 10 0 0 10\n"
            "polyPolygon 2 1 9 9 3 0 0 10 0 0 10\n"
            "triangleStrip 0 0 10 0 0 10\n"
            "color 5\n"
            "lineweight 35\n");
  EXPECT_EQ(hctRenderState()->procs.color(7, nullptr), 7) << "the colour is handed back";
}

TEST_F(HostDeviceTest, NothingReachesADeviceWithoutOneOrWithBadArrays) {
  CallEverySlot(nullptr);  // no device: nothing to reach, nothing crashes
  HctTraceText device;
  void* user = hctDeviceUserValue(&device);
  const HctDeviceProcs& p = hctRenderState()->procs;
  const HctDevicePoint points[] = {{0, 0}, {10, 0}, {10, 10}};
  const int32_t negative[] = {3, -1};
  p.polygon(HctIndexPair{2, 0}, points, user);  // first above last
  p.polygon(HctIndexPair{0, 2}, nullptr, user);
  p.polyPolygon(points, negative, 2, user);
  p.polyPolygon(points, nullptr, 1, user);
  p.polyPolygon(nullptr, negative, 1, user);
  p.polyPolygon(points, negative, -4, user);
  p.triangleStrip(points, 0, user);
  p.triangleStrip(nullptr, 3, user);
  EXPECT_EQ(device.text(), "");
}

TEST(HostDeviceFanOut, EveryDeviceGetsEveryCallInOrder) {
  HctTraceText first, second;
  HctDeviceFanOut fanOut;
  fanOut.Add(&first);
  fanOut.Add(&second);
  const HctDevicePoint points[] = {{1, 1}, {2, 2}, {3, 3}};
  const int32_t counts[] = {3};
  fanOut.Color(2);
  fanOut.MoveTo(0, 1);
  fanOut.LineTo(2, 3);
  fanOut.Polygon({0, 2}, points);
  fanOut.PolyPolygon(points, counts);
  fanOut.TriangleStrip(points);
  fanOut.Lineweight(13);
  const std::string expected =
      "color 2\nmoveTo 0 1\nlineTo 2 3\npolygon 1 1 2 2 3 3\npolyPolygon 1 3 1 1 2 2 3 3\n"
      "triangleStrip 1 1 2 2 3 3\nlineweight 13\n";
  EXPECT_EQ(first.text(), expected);
  EXPECT_EQ(second.text(), expected);
}

}  // namespace
