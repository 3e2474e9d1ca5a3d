// A light's glyph as a graphics-system view draws it: its shape and colour by kind and state,
// its constant size on the screen, and the settings that leave it out.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/render/tests/plotting_context.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/gs/tests/gs_fixture.h"

namespace light_glyph_tests {

// What leaves the view, in device units: each polyline by its length on the screen, each
// circle by its radius, with the colour word it is drawn in.
class GlyphSink : public QvGiEmptyGeometry {
 public:
  // The sink connects itself and keeps a reference to the view, so the view has to outlive it.
  explicit GlyphSink(QvGsBaseVectorizeView& view) : view_(view) { view.outputConnector().setSink(this); }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    double length = 0;
    // Only x and y count, so a line that runs along the view direction measures 0.
    for (std::int32_t i = 1; i < count; ++i) length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    add("line", length);
  }
  void onCircle(const QvGePoint3d&, double radius, const QvGeVector3d&, const QvGeVector3d*) override {
    add("circle", radius);
  }
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d*, std::int32_t, const QvGeVector3d*) override {
    add("circle", arc.majorRadius());
  }

  // The device's flipped y makes circles whole arcs.
  void onArc(const QvGePoint3d&, double radius, const QvGeVector3d&, const QvGeVector3d&, double sweep, std::int32_t,
             const QvGeVector3d*) override {
    // The sweep's sign is ignored, so -2 pi is a circle as much as 2 pi is.
    add(std::fabs(std::fabs(sweep) - 2 * std::numbers::pi) < 1e-9 ? "circle" : "arc", radius);
  }
  struct Drawn {
    std::string kind;
    double size;
    std::uint32_t color;
  };
  std::vector<Drawn> drawn;

 private:
  // The colour is read while the primitive arrives, because the view's traits may be different by
  // the next one.
  void add(const char* kind, double size) { drawn.push_back({kind, size, view_.resolvedTraits().color}); }
  QvGsBaseVectorizeView& view_;
};

class LightGlyphTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    // The context is built on the database, which the base SetUp has to provide first.
    context_ = std::make_unique<QvStaticRxObject<PlottingContext>>(database_.get());
    device_ = module_.createDevice();
    device_->setDrawContext(context_.get());
    // On 100 by 100 pixels a field 10 wide gives 10 pixels to the unit, and one of 40 gives 2.5.
    device_->onSizePixels({0, 0, 100, 100});
    view_ = device_->createView();
    device_->addView(view_.get());
    view_->setViewportRectPixels(device_->deviceRect());
    sink_ = std::make_unique<GlyphSink>(*view_);
  }
  void TearDown() override {
    // Taken down from the users to the used: drawables and views, then the sink that refers to the
    // view, then the view, the device and the context, and the base fixture with the database
    // last.
    view_->eraseAllDrawables();
    device_->eraseAllViews();
    sink_.reset();
    view_ = {};
    device_ = {};
    context_.reset();
    ObjectTest::TearDown();
  }
  // The light drawn in a view looking down on it across a field of the width given.
  std::vector<GlyphSink::Drawn> drawn(const QvDbLight& light, double field) {
    sink_->drawn.clear();
    view_->eraseAllDrawables();
    // The eye stands at z 10 and looks straight down, with y upwards on the screen.
    view_->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, field, field);
    view_->addDrawable(&light);
    device_->update(nullptr);
    // The light belongs to the caller, so the view is emptied before the call returns.
    view_->eraseAllDrawables();
    return sink_->drawn;
  }
  QvDbLightPtr light(std::int32_t kind, bool on) {
    QvDbLightPtr made = make<QvDbLight>();
    QvDbLightImpl& impl = *made->lightImpl();
    impl.lightType = kind;
    impl.isOn = on;
    impl.position = QvGePoint3d(1, 2, 0);
    // Straight below the position, so the light's axis runs along the view and a spot's rings are
    // seen face on, as circles.
    impl.target = QvGePoint3d(1, 2, -5);
    return made;
  }

  // Declared first and so destroyed last, after the device and view made from it.
  QvRxStaticModule<TestGsModule> module_{u"light.gs"};
  std::unique_ptr<QvStaticRxObject<PlottingContext>> context_;
  QvGsDevicePtr device_;
  QvGsViewPtr view_;
  std::unique_ptr<GlyphSink> sink_;
};

// Joins the kinds in drawing order, so that a missing, extra or misplaced primitive changes the
// text: three lines and a circle give "line line line circle".
std::string shape(const std::vector<GlyphSink::Drawn>& drawn) {
  std::string out;
  for (const auto& d : drawn) out += (out.empty() ? "" : " ") + d.kind;
  return out;
}

TEST_F(LightGlyphTest, EachKindDrawsItsGlyphInItsColour) {
  const std::uint32_t offColor = 0xC2BEFF7F, kind10Color = 0xC2FF3400;
  const struct {
    std::int32_t kind;
    bool on;
    const char* shape;
    // When false, the colour is left unchecked and only the shape is compared.
    bool colored;
    std::uint32_t color;
  } cases[] = {
      {kQvPointLight, true, "line line line circle", false, 0},
      {kQvPointLight, false, "line line line circle", true, offColor},
      {10, true, "line line line circle", true, kind10Color},
      {10, false, "line line line circle", true, kind10Color},
      {kQvSpotLight, true, "circle circle circle circle circle line line line line", false, 0},
      {kQvSpotLight, false, "circle circle circle circle circle line line line line", true, offColor},
      {kQvDistantLight, true, "", false, 0},
  };
  for (const auto& c : cases) {
    const QvDbLightPtr made = light(c.kind, c.on);
    const std::vector<GlyphSink::Drawn> glyph = drawn(*made, 10);
    EXPECT_EQ(shape(glyph), c.shape) << "kind " << c.kind << (c.on ? " on" : " off");
    if (c.colored)
      for (const auto& d : glyph) EXPECT_EQ(d.color, c.color) << "kind " << c.kind;
  }
}

TEST_F(LightGlyphTest, TheGlyphKeepsItsSizeOnTheScreen) {
  const QvDbLightPtr point = light(kQvPointLight, true);
  // Twenty pixel diagonals either way along each axis, a circle of twelve.
  const double diagonal = std::sqrt(2.0);
  for (const double field : {10.0, 20.0, 40.0}) {
    const std::vector<GlyphSink::Drawn> glyph = drawn(*point, field);
    // Stops the test before the indexing below when primitives are missing.
    ASSERT_EQ(glyph.size(), 4u) << field;
    // Twenty diagonals each way make 40 times the square root of 2, about 56.6 pixels, at every
    // field width; a glyph sized in drawing units would halve from 10 to 20.
    EXPECT_NEAR(glyph[0].size, 40 * diagonal, 1e-6) << field;
    EXPECT_NEAR(glyph[1].size, 40 * diagonal, 1e-6) << field;
    EXPECT_NEAR(glyph[2].size, 0, 1e-6) << "the axis along the view, " << field;
    EXPECT_NEAR(glyph[3].size, 12 * diagonal, 1e-6) << field;
  }
  // The spot's widest ring is a quarter of thirty pixel diagonals.
  const QvDbLightPtr spot = light(kQvSpotLight, true);
  for (const double field : {10.0, 40.0}) {
    const std::vector<GlyphSink::Drawn> glyph = drawn(*spot, field);
    ASSERT_EQ(glyph.size(), 9u) << field;
    // The fifth circle: 30 / 4 = 7.5 diagonals, about 10.6 pixels.
    EXPECT_NEAR(glyph[4].size, 7.5 * diagonal, 1e-6) << field;
  }
}

TEST_F(LightGlyphTest, GlyphsLeftOutByTheDrawingOrThePlot) {
  const QvDbLightPtr point = light(kQvPointLight, true);
  context_->plotting = true;
  EXPECT_EQ(shape(drawn(*point, 10)), "") << "plotted without its glyph";
  // The light's own flag is the only thing changed between these two plots.
  point->lightImpl()->plotGlyph = true;
  EXPECT_EQ(shape(drawn(*point, 10)), "line line line circle") << "plotted with its glyph";
  // With plotting off and plotGlyph still true, the empty result below can only come from the
  // drawing's setting, which therefore outranks the light's flag.
  context_->plotting = false;
  database_->assignLIGHTGLYPHDISPLAY(0);
  EXPECT_EQ(shape(drawn(*point, 10)), "") << "glyphs off in the drawing";
}

}  // namespace light_glyph_tests
