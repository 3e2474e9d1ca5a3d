// Image outlines read from drawings: the frames and clip boundaries equal ezdxf's
// boundary_path_wcs(), and the images of the sample drawings are outlined when their model
// space is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/render/image_outline.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/device_host.h"
#include "tests/support/test_paths.h"

namespace {

const std::string kImageDrawings = testDrawingsDir();
constexpr const char* kPython = "/usr/bin/python3";

using Outlines = std::map<std::string, std::vector<HctPoint3d>>;

// Gives the handle as upper-case hex without leading zeros, so 0x2F becomes "2F".
// expectOutlinesMatch looks the script's boundaries up by this text, so both sides must spell a
// handle alike.
std::string handleText(const HctHandle& h) {
  char text[32];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(hctHandleToU64(h)));
  return text;
}

// ezdxf's boundaries by handle; empty when the oracle cannot run.
Outlines ezdxfOutlines(const std::string& arguments) {
  // The arguments go to the shell as they stand, so callers quote their own paths. Error output is
  // dropped, leaving only boundary lines to parse.
  const std::string command = std::string(kPython) + " '" + testDataDir() +
                              "/ezdxf_image_boundaries.py' " + arguments + " 2>/dev/null";
  std::string output;
  if (!commandOutput(command, &output)) return {};
  Outlines out;
  // A line holds a handle and then its coordinates in threes: "2F 0 0 0 1 0 0" gives two points
  // under 2F. A handle without one complete triple gets no entry, because out[handle] is reached
  // only inside the loop.
  forEachOutputLine(output, [&](std::istringstream& fields) {
    std::string handle;
    fields >> handle;
    HctPoint3d p;
    while (fields >> p.x >> p.y >> p.z) out[handle].push_back(p);
  });
  return out;
}

// The IMAGE entities of the drawing's model space.
std::vector<std::pair<std::string, HctImageData>> images(HctDrawing* drawing) {
  std::vector<std::pair<std::string, HctImageData>> out;
  HctEntityHeader header{};
  // One header and one data buffer serve the whole walk, so each image is copied out before the
  // next entity overwrites them.
  auto data = std::make_unique<HctEntityData>();
  hctRewindEntities(drawing->modelSpace);
  while (hctNextEntity(drawing->modelSpace, &header, data.get())) {
    if (header.type == hctClassImage(drawing)) out.emplace_back(handleText(header.handle), data->image);
  }
  return out;
}

class ImageOutlineOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }

  // Compares both readings of one drawing, image by image. A failed ASSERT leaves only this
  // helper, so the calling test goes on to its next drawing.
  void expectOutlinesMatch(const std::string& path, size_t expectedImages) {
    SCOPED_TRACE(path);
    const Outlines oracle = ezdxfOutlines("'" + path + "'");
    // An oracle that could not run yields an empty map, which this count turns into a failure
    // instead of a comparison of nothing.
    ASSERT_EQ(oracle.size(), expectedImages) << "ezdxf did not run";
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
    const auto ours = images(session.drawing());
    ASSERT_EQ(ours.size(), expectedImages);
    for (const auto& [handle, image] : ours) {
      SCOPED_TRACE(handle);
      const std::vector<HctPoint3d> points = hctImageOutline(image);
      const std::vector<HctPoint3d>& expected = oracle.at(handle);
      // Points are compared index by index, so the starting corner and the direction round the
      // boundary must agree as well as the shape.
      ASSERT_EQ(points.size(), expected.size());
      for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-9);
        EXPECT_NEAR(points[i].z, expected[i].z, 1e-9);
      }
    }
  }
};

TEST_F(ImageOutlineOracle, FramesAndClipBoundariesEqualEzdxfs) {
  TempFolder folder;
  const std::string path = folder.path() + "/images.dxf";
  // In this mode the script writes the drawing and should print no boundaries. A failed run also
  // comes back empty; the call below, which needs the file, would then fail.
  ASSERT_TRUE(ezdxfOutlines("write '" + path + "'").empty());
  expectOutlinesMatch(path, 4);
  expectOutlinesMatch(kImageDrawings + "/dxf/sample_AC1015_ascii.dxf", 1);
}

// Collects the device's segments.
class SegmentDevice final : public HctTraceDevice {
 public:
  std::vector<std::array<int32_t, 4>> segments;

 protected:
  // Rebuilds segments from the pen's moves: moveTo 0,0, lineTo 10,0, lineTo 10,5 gives 0,0-10,0
  // and 10,0-10,5. Calls of other names leave the pen where it is.
  void Trace(const char* name, std::span<const int32_t> v) override {
    const std::string call = name;
    if (call == "moveTo") pen_ = {v[0], v[1]};
    if (call != "lineTo") return;
    segments.push_back({pen_[0], pen_[1], v[0], v[1]});
    pen_ = {v[0], v[1]};
  }

 private:
  std::array<int32_t, 2> pen_{};
};

// Device coordinates are whole numbers and projected ones are not: 100.6 accepts both 100 and 101.
bool near(int32_t a, double b) { return std::abs(a - b) <= 1.0; }

TEST_F(ImageOutlineOracle, TheSampleDrawingsImagesAreOutlined) {
  for (const char* name : {"/dwg/r2000-sample.dwg", "/dxf/sample_AC1015_ascii.dxf"}) {
    SCOPED_TRACE(name);
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(kImageDrawings + name, reason)) << reason;
    const auto found = images(session.drawing());
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(session.SelectLayout(0));
    SegmentDevice device;
    ASSERT_TRUE(hctDrawInto(session, device));
    const std::vector<HctPoint3d> outline = hctImageOutline(found[0].second);
    ASSERT_EQ(outline.size(), 4u);
    for (size_t i = 0; i < outline.size(); ++i) {
      const HctPoint3d& a = outline[i];
      // The remainder closes the outline: with four corners, edge 3 runs from corner 3 back to
      // corner 0.
      const HctPoint3d& b = outline[(i + 1) % outline.size()];
      double from[2], to[2];
      // The point is passed by the address of x, so y and z must follow it directly in memory.
      ASSERT_EQ(hctWorldToView(session.drawing(), &a.x, from), 1);
      ASSERT_EQ(hctWorldToView(session.drawing(), &b.x, to), 1);
      // The drawing's other entities add segments too, so one match anywhere is enough. It must be
      // a single segment covering the whole edge, drawn from a to b; the reverse direction does
      // not count.
      const bool drawn = std::any_of(device.segments.begin(), device.segments.end(),
                                     [&](const auto& s) {
                                       return near(s[0], from[0]) && near(s[1], from[1]) &&
                                              near(s[2], to[0]) && near(s[3], to[1]);
                                     });
      EXPECT_TRUE(drawn) << "edge " << i << " from " << from[0] << "," << from[1];
    }
  }
}

}  // namespace
