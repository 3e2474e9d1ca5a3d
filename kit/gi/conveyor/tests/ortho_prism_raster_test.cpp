// Raster images against the prism: their outline in pixels is cut, and what is left goes on as
// the image's boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "conveyor_recorder.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/raster_image.h"

namespace {

class PixelImage : public QvStaticRxObject<QvGiRasterImage> {
 public:
  std::uint32_t widthInPixels() const override { return 4; }
  std::uint32_t heightInPixels() const override { return 3; }
};

bool byXThenY(const QvGePoint3d& a, const QvGePoint3d& b) {
  return a.x != b.x ? a.x < b.x : a.y < b.y;
}

TEST(GiOrthoPrismRasterTest, TheImageOutlineIsCutInPixels) {
  // A 4 by 3 image with unit pixels: pixel (x, y) lies at origin + (x + 0.5, 2.5 - y).
  struct Case {
    QvGePoint3d origin;
    QvGeVector3d v;
    std::vector<QvGePoint2d> boundary;
    std::vector<std::vector<QvGePoint2d>> received;  // each image's boundary, any order
  };
  const QvGeVector3d up(0, 1, 0);
  for (const Case& c : {
           Case{{2, 2, 0}, up, {}, {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}}},
           Case{{2, 2, 0}, up, {{1, 1}, {3, 2}}, {{{1, 1}, {1, 2}, {3, 2}, {3, 1}}}},
           Case{{2, 2, 0}, up, {{0, 0}, {4, 0}, {2, 3}}, {{{0, 0}, {4, 0}, {2, 3}}}},
           // Across x 10: pixels from x 8.5 on, so 1.5 of them are kept.
           Case{{8, 2, 0}, up, {}, {{{0, 0}, {1.5, 0}, {1.5, 3}, {0, 3}}}},
           Case{{20, 2, 0}, up, {}, {}},
           Case{{2, 2, 0}, {2, 0, 0}, {}, {}},  // u and v parallel: no area
       }) {
    QvGiOrthoPrismIntersector stage;
    QvGiRecorder sink;
    stage.output().setSink(&sink);
    const QvGePoint2d square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    stage.setBoundary(4, square, false, 0, false, 0);
    PixelImage image;
    stage.onRasterImage(c.origin, {1, 0, 0}, c.v, &image, c.boundary.data(),
                        std::uint32_t(c.boundary.size()), false, 50, 50, 0);
    ASSERT_EQ(sink.received.size(), c.received.size()) << c.origin.x;
    for (std::size_t i = 0; i < c.received.size(); ++i) {
      std::vector<QvGePoint3d> got = sink.received[i].points, want;
      for (const QvGePoint2d& p : c.received[i]) want.emplace_back(p.x, p.y, 0);
      std::sort(got.begin(), got.end(), byXThenY);
      std::sort(want.begin(), want.end(), byXThenY);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].x, want[k].x) << c.origin.x << " corner " << k;
        EXPECT_EQ(got[k].y, want[k].y) << c.origin.x << " corner " << k;
      }
    }
  }
  // An image that is not there shows nothing.
  QvGiOrthoPrismIntersector stage;
  QvGiRecorder sink;
  stage.output().setSink(&sink);
  stage.setBoundary(0, nullptr, true, 0, false, 0);
  stage.onRasterImage({1, 1, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr, 0, false, 50, 50, 0);
  EXPECT_TRUE(sink.received.empty());
}

}  // namespace
