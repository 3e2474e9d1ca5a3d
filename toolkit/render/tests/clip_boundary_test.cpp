// Viewport clip boundaries: polyline outlines with bulged segments, and floating viewports
// clipped by a CIRCLE, an ELLIPSE or an LWPOLYLINE of the sheet, whose model content is cut
// to that outline (other entity types leave the viewport rectangle).
#include <cmath>
#include <numbers>

#include "toolkit/render/detail/clip_boundary.h"
#include "toolkit/render/tests/layout_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct PolylineCase {
  const char* name;
  std::vector<HctBoundaryVertex> vertices;
  std::vector<HctPoint2d> first;  // the points the outline starts with
  HctPoint2d last;
  size_t count;                   // 0: more than the vertices (an arc)
};

TEST(ClipBoundaryPolyline, BulgesBecomeArcsAndNothingRepeats) {
  const std::vector<PolylineCase> cases = {
      {"closed square, last bulge 0", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {0, 4}, 4},
      {"repeated and non-finite vertices", {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {NAN, 1, 0}, {4, 4, 0}},
       {{0, 0}, {4, 0}, {4, 4}}, {4, 4}, 3},
      {"half circle below the chord", {{0, 0, 1}, {2, 0, 0}}, {{0, 0}}, {2, 0}, 0},
      {"last bulge closes back to the first", {{0, 0, 0}, {2, 0, 1}}, {{0, 0}, {2, 0}}, {0, 0}, 0},
  };
  for (const PolylineCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HctPoint2d> out;
    hctPolylineBoundaryPoints(nullptr, c.vertices, 10, &out);
    ASSERT_GE(out.size(), c.first.size());
    for (size_t k = 0; k < c.first.size(); ++k) {
      EXPECT_EQ(out[k].x, c.first[k].x);
      EXPECT_EQ(out[k].y, c.first[k].y);
    }
    EXPECT_NEAR(out.back().x, c.last.x, 1e-12);
    EXPECT_NEAR(out.back().y, c.last.y, 1e-12);
    if (c.count) {
      EXPECT_EQ(out.size(), c.count);
    } else {
      // Bulge 1 is a half circle of radius 1 about (1, 0), chords as for any arc.
      EXPECT_EQ(out.size(), c.first.size() + static_cast<size_t>(hctArcSegmentCount(nullptr, kPi, 1, 10)));
      // Counter-clockwise: (0,0) to (2,0) runs below the chord, (2,0) back to (0,0) above it.
      const double side = c.vertices[0].bulge != 0 ? 1.0 : -1.0;
      for (size_t k = c.first.size() - 1; k < out.size(); ++k) {
        EXPECT_NEAR(std::hypot(out[k].x - 1, out[k].y), 1.0, 1e-12) << k;
        EXPECT_LE(side * out[k].y, 1e-12) << k;
      }
    }
  }
}

enum class ClipKind { kCircle, kEllipse, kBulgedLwPolyline, kLine, kMissing };

class ClipBoundaryLayout : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    ASSERT_EQ(hctSetClassNumber(built, "LWPOLYLINE", 502), 1);
  }

  // A sheet of 100 by 100 paper units (10 device units each) and one floating viewport at
  // its centre, 60 by 60, showing model space at 1:1 around the origin, clipped by the
  // entity clip (none: the zero handle).
  void addSheet(const HctHandle& clip) {
    addViewport(1, {50, 50, 0}, 100, 100, {50, 50}, 100);
    addEntity(built->paperSpace, kHctEntViewport, [&](HctEntityHeader&, HctEntityData& d) {
      d.viewport.number = 2;
      d.viewport.on = 1;
      d.viewport.center = {50, 50, 0};
      d.viewport.width = d.viewport.height = 60;
      d.viewport.viewCenter = {0, 0};
      d.viewport.viewHeight = 60;
      d.viewport.viewDirection = {0, 0, 1};
      d.viewport.clipBoundary = clip;
    });
  }

  HctHandle addClip(ClipKind kind) {
    HctList* sheet = built->paperSpace;
    switch (kind) {
      case ClipKind::kCircle:
        return addEntity(sheet, kHctEntCircle, [](HctEntityHeader&, HctEntityData& d) {
          d.circle.center = {50, 50, 0};
          d.circle.radius = 20;
        });
      case ClipKind::kEllipse:
        return addEntity(sheet, kHctEntEllipse, [](HctEntityHeader&, HctEntityData& d) {
          d.ellipse.center = {50, 50, 0};
          d.ellipse.majorAxis = {25, 0, 0};
          d.ellipse.ratio = 0.5;
          d.ellipse.startParameter = 0;
          d.ellipse.endParameter = 2 * kPi;
        });
      case ClipKind::kBulgedLwPolyline: {
        const double vertices[] = {35, 50, 1, 65, 50, 1};  // a circle of two half circles
        return addEntity(sheet, hctClassLwPolyline(built), [&](HctEntityHeader&, HctEntityData& d) {
          d.lwPolyline.vertexCount = 2;
          d.lwPolyline.flags = kHctLwBulges | kHctLwClosed;
          d.lwPolyline.vertices = blobOf(vertices, sizeof vertices);
        });
      }
      case ClipKind::kLine:
        return addLine(sheet, {0, 0, 0}, {1, 1, 0}, 5);
      case ClipKind::kMissing:
        break;
    }
    return hctHandleFromU32(0x7777);
  }

  // The model line's device segments (colour 3).
  std::vector<std::array<int32_t, 4>> modelSegments() const {
    std::vector<std::array<int32_t, 4>> out;
    int32_t colour = -1, x = 0, y = 0;
    for (const RecordedCall& call : device.calls()) {
      if (call.name == "color") colour = call.values[0];
      if (call.name == "moveTo") x = call.values[0], y = call.values[1];
      if (call.name != "lineTo") continue;
      if (colour == 3) out.push_back({x, y, call.values[0], call.values[1]});
      x = call.values[0];
      y = call.values[1];
    }
    return out;
  }
};

struct ViewportClipCase {
  const char* name;
  ClipKind kind;          // the clipping entity, in paper space
  int32_t x0, x1;         // where the model line y = 0 reaches the device
};

TEST_F(ClipBoundaryLayout, ViewportContentIsCutToItsClippingEntity) {
  const std::vector<ViewportClipCase> cases = {
      {"circle", ClipKind::kCircle, 300, 700},
      {"ellipse", ClipKind::kEllipse, 250, 750},
      {"bulged lightweight polyline", ClipKind::kBulgedLwPolyline, 350, 650},
      {"a line gives no boundary", ClipKind::kLine, 200, 800},
      {"an entity that is not there", ClipKind::kMissing, 200, 800},
  };
  for (const ViewportClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const HctHandle clip = addClip(c.kind);
    addSheet(clip);
    addLine(built->modelSpace, {-40, 0, 0}, {40, 0, 0}, 3);
    beginPaper({0, 0, 0}, {100, 100, 0});
    ASSERT_EQ(hctDrawView(built), 1);
    const auto segments = modelSegments();
    ASSERT_EQ(segments.size(), 1u);
    const auto& s = segments[0];
    EXPECT_NEAR(std::min(s[0], s[2]), c.x0, 1);
    EXPECT_NEAR(std::max(s[0], s[2]), c.x1, 1);
    EXPECT_NEAR(s[1], 500, 1);
    HctEntityHeader header{};
    auto data = std::make_unique<HctEntityData>();
    if (hctGetEntityByHandle(built, built->paperSpace, clip, &header, data.get())) {
      EXPECT_NE(header.flags & kHctEntFlagClipBoundary, 0) << "boundary mark";
    }
  }
}

}  // namespace
