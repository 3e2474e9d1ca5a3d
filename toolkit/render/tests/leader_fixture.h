// Leader and multiline tests: the dispatch fixture with a dimension style, blobs of reals
// and 16-bit counts, and leader entities built from their points.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/tests/dispatch_fixture.h"
#include "tests/support/test_paths.h"

// Writes values into a new blob: doubles as 8 bytes, shorts (wrapped) as 2 bytes.
class BlobWriter {
 public:
  BlobWriter() : blob_(hctBlobNew(kHctDefaultChunkSize)), stream_(hctStreamOpenWrite(blob_)) {}
  BlobWriter& reals(std::initializer_list<double> values) {
    for (double v : values) hctStreamWrite(stream_, &v, sizeof v);
    return *this;
  }
  BlobWriter& point(const HctPoint3d& p) { return reals({p.x, p.y, p.z}); }
  BlobWriter& count(int16_t n) {
    hctStreamWrite(stream_, &n, sizeof n);
    return *this;
  }
  HctBlob* finish() {
    hctStreamClose(stream_);
    return blob_;
  }

 private:
  HctBlob* blob_;
  HctStream* stream_;
};

// Annotations and tolerance fields are drawn in the built-in font of the init data.
class LeaderTest : public InitDataDispatchTest {
 protected:
  void SetUp() override {
    InitDataDispatchTest::SetUp();
    dwg()->versionIndex = 7;
    hctInitDimStyleRecord(dwg(), &style);
    std::strcpy(style.name, "LEADERS");
    style.handle = built.newHandle();
    style.dimscale = 1.0;
    style.dimasz = 20.0;  // a = 10
    style.dimgap = 5.0;
    ASSERT_EQ(hctAddDimStyle(dwg(), &style), 1);
    list = hctSearchBlockByHandle(dwg(), built.addBlock("*MODEL_SPACE_TEST"));
  }

  void TearDown() override {
    hctMTextFrameRequest() = HctMTextFrameRequest{};
    InitDataDispatchTest::TearDown();
  }

  // Stores the style's changed values.
  void updateStyle() { ASSERT_EQ(hctUpdateDimStyle(dwg(), &style), 1); }

  TestEntity leader(std::initializer_list<HctPoint3d> points, int pointCount = -1) {
    TestEntity e = make(kHctEntLeader);
    HctLeaderData& l = e.data->leader;
    BlobWriter blob;
    for (const HctPoint3d& p : points) blob.point(p);
    l.points = blob.finish();
    l.pointCount = static_cast<uint16_t>(pointCount < 0 ? points.size() : pointCount);
    l.arrowhead = 1;
    l.annotationType = 3;
    l.xDirection = {1, 0, 0};
    l.dimStyle = style.handle;
    return e;
  }

  // A block of one line from (0, 0) to (-1, 0), the arrowhead's shaft in block units.
  HctHandle arrowBlock(const char* name) {
    HctList* blockList = nullptr;
    const HctHandle handle = block(name, &blockList);
    add(blockList, line(0, 0, -1, 0));
    return handle;
  }

  // Draws the one entity and returns the device segments.
  std::vector<DeviceSegment> drawOne(const TestEntity& e) {
    add(list, e);
    EXPECT_EQ(draw(list), 1);
    return segments();
  }

  HctDimStyleRecord style{};
  HctList* list = nullptr;
};
