// Viewport clip boundaries: polyline outlines with bulged segments, and floating viewports
// clipped by a CIRCLE, an ELLIPSE or an LWPOLYLINE of the sheet, whose model content is cut
// to that outline (other entity types leave the viewport rectangle).
#include <cmath>
#include <numbers>
#include <string>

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

enum class ClipKind { kCircle, kEllipse, kBulgedLwPolyline, kRegion, kLine, kMissing };

// The SAT text of a square region from (low, low) to (high, high) in the plane z = 0.
std::string squareRegionSat(int low, int high) {
  const std::string l = std::to_string(low), h = std::to_string(high);
  return "400 0 1 0 \n7 mireval 8 ACIS 4.0 24 Mon Dec 14 08:00:00 2026 \n1 9.9999999999999995e-007 1e-010 \n"
         "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
         "face $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 $-1 $6 $3 #\n"
         "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"
         "coedge $-1 $7 $9 $-1 $10 forward $4 $-1 #\ncoedge $-1 $8 $6 $-1 $11 forward $4 $-1 #\n"
         "coedge $-1 $9 $7 $-1 $12 forward $4 $-1 #\ncoedge $-1 $6 $8 $-1 $13 forward $4 $-1 #\n"
         "edge $-1 $14 $15 $6 $22 forward #\nedge $-1 $15 $16 $7 $23 forward #\n"
         "edge $-1 $16 $17 $8 $24 forward #\nedge $-1 $17 $14 $9 $25 forward #\n"
         "vertex $-1 $10 $18 #\nvertex $-1 $11 $19 #\nvertex $-1 $12 $20 #\nvertex $-1 $13 $21 #\n"
         "point $-1 " + l + " " + l + " 0 #\npoint $-1 " + h + " " + l + " 0 #\n"
         "point $-1 " + h + " " + h + " 0 #\npoint $-1 " + l + " " + h + " 0 #\n"
         "straight-curve $-1 " + l + " " + l + " 0 1 0 0 I I #\n"
         "straight-curve $-1 " + h + " " + l + " 0 0 1 0 I I #\n"
         "straight-curve $-1 " + h + " " + h + " 0 -1 0 0 I I #\n"
         "straight-curve $-1 " + l + " " + h + " 0 0 -1 0 I I #\nEnd-of-ACIS-data \n";
}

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
      case ClipKind::kRegion:
        return addEntity(sheet, kHctEntRegion, [&](HctEntityHeader&, HctEntityData& d) {
          const std::string sat = squareRegionSat(35, 65);
          d.solidModel.satText = blobOf(sat.data(), sat.size());
        });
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
      {"region: its outline", ClipKind::kRegion, 350, 650},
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
