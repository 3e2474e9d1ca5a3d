// OLE frames: the data after the 128-byte head go to the host's oleConvert procedure and the
// picture it hands back reaches oleFrame with the frame's rectangle and its visible ring,
// clipped to the viewport record; a head alone, or data shorter than the entity says, draw
// nothing.
#include <cstring>

#include "toolkit/render/detail/ole_frame.h"
#include "toolkit/render/tests/image_fixture.h"

namespace {

struct OleSeen {
  int32_t byteCount;
  int32_t x0, y0, x1, y1;
  std::vector<std::pair<int32_t, int32_t>> ring;
};
std::vector<OleSeen> gPlaced;
std::vector<uint8_t> gConverted;  // what oleConvert was handed

void convertOlePicture(const void* data, void* picture, void*) {
  gConverted = blobBytes(static_cast<HctBlob*>(const_cast<void*>(data)));
  *static_cast<HctBlob**>(picture) = ImageTest::blobOf({'P', 'I', 'C', 'T', 'U', 'R', 'E'});
}

void keepOleFrame(HctOleFrame* f, void*) {
  OleSeen seen{f->byteCount, f->x0, f->y0, f->x1, f->y1, {}};
  for (int32_t i = 0; i < f->pointCount; ++i) seen.ring.emplace_back(f->points[i].x, f->points[i].y);
  gPlaced.push_back(seen);
}

class OleFrame : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    gPlaced.clear();
    gConverted.clear();
    hctSetOleConvertProc(&convertOlePicture);
    hctSetOleFrameProc(&keepOleFrame);
  }

  // An OLE2FRAME whose head holds the four corners, followed by payload.
  TestEntity frame(const HctPoint3d (&corners)[4], const std::vector<uint8_t>& payload,
                   int32_t claimed = -1) {
    std::vector<uint8_t> bytes(kHctOleHeadSize, 0);
    std::memcpy(bytes.data() + 2, corners, sizeof corners);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    TestEntity e = make(hctClassOle2Frame(dwg()));
    e.data->ole2Frame.data = blobOf(bytes);
    e.data->ole2Frame.dataLength = claimed >= 0 ? claimed : static_cast<int32_t>(bytes.size());
    return e;
  }

  void drawOne(const TestEntity& e) {
    HctList* list = nullptr;
    block("ole", &list);
    add(list, e);
    ASSERT_EQ(draw(list), 1);
  }
};

TEST_F(OleFrame, TheHostGetsThePictureTheRectangleAndTheVisibleRing) {
  const HctPoint3d inside[4] = {{100, 100, 0}, {300, 100, 0}, {300, 200, 0}, {100, 200, 0}};
  drawOne(frame(inside, {1, 2, 3}));
  EXPECT_EQ(gConverted, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_EQ(gPlaced.size(), 1u);
  const OleSeen& a = gPlaced[0];
  EXPECT_EQ(a.byteCount, 7);
  EXPECT_EQ((std::vector<int32_t>{a.x0, a.y0, a.x1, a.y1}), (std::vector<int32_t>{100, 100, 300, 200}));
  EXPECT_EQ(a.ring.size(), 4u);

  // Half outside the record on the left: the ring is cut at x = 0.
  gPlaced.clear();
  const HctPoint3d across[4] = {{-100, 100, 0}, {100, 100, 0}, {100, 200, 0}, {-100, 200, 0}};
  drawOne(frame(across, {9}));
  ASSERT_EQ(gPlaced.size(), 1u);
  EXPECT_EQ(gPlaced[0].x0, -100);
  for (const auto& [x, y] : gPlaced[0].ring) EXPECT_GE(x, 0);
  EXPECT_EQ(gPlaced[0].ring.size(), 4u);
}

TEST_F(OleFrame, AHeadAloneOrDataShorterThanClaimedDrawNothing) {
  const HctPoint3d corners[4] = {{100, 100, 0}, {300, 100, 0}, {300, 200, 0}, {100, 200, 0}};
  drawOne(frame(corners, {}));
  drawOne(frame(corners, {1, 2}, kHctOleHeadSize + 50));
  EXPECT_TRUE(gConverted.empty());
  EXPECT_TRUE(gPlaced.empty());
  EXPECT_TRUE(segments().empty());
  EXPECT_TRUE(device.callsNamed("polygon").empty());
}

}  // namespace
