// The backgrounds: what each kind paints over a view's field, through a direct output.
#include "kit/gs/background.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/raster_image_desc.h"
#include "kit/gs/properties_direct_output.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Keeps every quadrilateral with its colours, and the images.
class Output : public QvGsPropertiesDirectRenderOutput {
 public:
  // One colour per corner, whichever call brought the quadrilateral. A plain polygon has its
  // single colour repeated, so the tests can compare both kinds alike.
  struct Quad {
    std::vector<QvGePoint3d> corners;
    std::vector<std::uint32_t> colors;
  };
  void outputPolygon(std::int32_t count, const QvGePoint3d* points, std::uint32_t color) override {
    quads.push_back({{points, points + count}, std::vector<std::uint32_t>(std::size_t(count), color)});
  }
  void outputGouraudPolygon(std::int32_t count, const QvGePoint3d* points, const std::uint32_t* colors) override {
    quads.push_back({{points, points + count}, {colors, colors + count}});
  }
  // Takes exactly four corners and ignores the texture coordinates. The width is that of the last
  // image only.
  void outputImage(const QvGePoint3d* corners, const QvGiRasterImage& image, const QvGePoint2d*) override {
    images.push_back({corners, corners + 4});
    imageWidth = image.widthInPixels();
  }
  // Names just the three kinds overridden above; an override added to this class needs its flag
  // here.
  std::uint32_t supportedOutputs() const override { return kPolygon | kGouraudPolygon | kImage; }
  std::vector<Quad> quads;
  std::vector<std::vector<QvGePoint3d>> images;
  std::uint32_t imageWidth = 0;
};

class Backgrounds : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    // The factory throws until this has run, so it comes before any test body and is paired with
    // the call in TearDown.
    qvRegisterGsBackgrounds();
    view = addedView();
    view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 2, 2);
    // The field's corners are worked out in eye coordinates and then mapped, since the backgrounds
    // put out their points in output coordinates.
    const QvGeTransform3d& t = view->eyeToOutputTransform();
    const double w = view->fieldWidth() / 2, h = view->fieldHeight() / 2;
    for (QvGePoint3d corner : {QvGePoint3d(-w, -h, 0), QvGePoint3d(w, -h, 0), QvGePoint3d(w, h, 0), QvGePoint3d(-w, h, 0)})
      field.push_back(corner.applyTransform(t));
  }
  void TearDown() override {
    // The fixture lets go of its view before the registration and the base fixture are torn down.
    view = nullptr;
    qvUnregisterGsBackgrounds();
    GsTest::TearDown();
  }
  // The mapping may turn y over, so the lower edge is found by comparing two opposite corners and
  // not by relying on their order.
  double bottom() const { return std::min(field[0].y, field[2].y); }
  double top() const { return std::max(field[0].y, field[2].y); }
  QvGsViewPtr view;
  std::vector<QvGePoint3d> field;  // mapped: lower left, lower right, upper right, upper left
};

// Starts above any real coordinate, so the first corner replaces it; a quadrilateral without
// corners would give 1e300.
double lowest(const Output::Quad& q) {
  double y = 1e300;
  for (const QvGePoint3d& p : q.corners) y = std::min(y, p.y);
  return y;
}
double highest(const Output::Quad& q) {
  double y = -1e300;
  for (const QvGePoint3d& p : q.corners) y = std::max(y, p.y);
  return y;
}

TEST_F(Backgrounds, KindsAndTheFactory) {
  for (std::int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(qvNewGsBackground(kind)->backgroundKind(), kind);
  EXPECT_TRUE(qvNewGsBackground(5).isNull());
  EXPECT_TRUE(qvNewGsBackground(-1).isNull());
  Output output;
  // Kinds 3 and 4 draw nothing with their default records, and neither does a solid background
  // that is handed a sky record.
  qvNewGsBackground(3)->draw(*view, nullptr, QvGiGroundPlaneBackgroundTraitsData{}, &output);
  qvNewGsBackground(4)->draw(*view, nullptr, QvGiSkyBackgroundTraitsData{}, &output);
  qvNewGsBackground(0)->draw(*view, nullptr, QvGiSkyBackgroundTraitsData{}, &output);  // another kind's record
  EXPECT_TRUE(output.quads.empty());
  // The fixture registered the kinds already, so they are withdrawn here to see the factory fail.
  // They must be registered again before the end, both for the double registration below and for
  // TearDown.
  qvUnregisterGsBackgrounds();
  EXPECT_EQ(qvCodeThrownBy([] { qvNewGsBackground(0); }), 254u);
  qvRegisterGsBackgrounds();
  EXPECT_EQ(qvCodeThrownBy([] { qvRegisterGsBackgrounds(); }), 312u);
}

TEST_F(Backgrounds, ASolidBackgroundCoversTheField) {
  Output output;
  QvGiSolidBackgroundTraitsData solid;
  solid.color = 0xC2123456u;
  qvNewGsBackground(0)->draw(*view, nullptr, solid, &output);
  ASSERT_EQ(output.quads.size(), 1u);
  ASSERT_EQ(output.quads[0].corners.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(output.quads[0].corners[i], field[i]);
  EXPECT_EQ(output.quads[0].colors[0], 0xC2123456u);
}

TEST_F(Backgrounds, GradientBands) {
  // Arbitrary values, chosen only to be told apart in the recorded colours.
  const std::uint32_t kTop = 1, kMiddle = 2, kBottom = 3;
  // One record serves all the blocks below, so a value set in one stays in force until a later
  // block resets it. The blocks depend on their order.
  QvGiGradientBackgroundTraitsData gradient;
  gradient.topColor = kTop;
  gradient.middleColor = kMiddle;
  gradient.bottomColor = kBottom;
  gradient.horizon = 0.5;
  const double height = top() - bottom(), centre = (top() + bottom()) / 2;
  {
    Output output;
    qvNewGsBackground(1)->draw(*view, nullptr, gradient, &output);
    ASSERT_EQ(output.quads.size(), 1u);  // one band twice the field's height, no fills
    // With a field from 0 to 100 the centre is 50 and the single band runs from -50 to 150. It
    // goes straight from the bottom colour to the top one; the middle colour does not appear.
    EXPECT_NEAR(lowest(output.quads[0]), centre - height, 1e-9);
    EXPECT_NEAR(highest(output.quads[0]), centre + height, 1e-9);
    EXPECT_EQ(output.quads[0].colors, (std::vector<std::uint32_t>{kBottom, kBottom, kTop, kTop}));
  }
  {
    // Each band now covers a quarter of the field. For a field from 0 to 100 the bands meet at 50
    // and span 25 to 75, with fills from 75 to 100 and from 0 to 25. The expected order is lower
    // band, upper band, upper fill, lower fill.
    gradient.height = 0.25;
    Output output;
    qvNewGsBackground(1)->draw(*view, nullptr, gradient, &output);
    ASSERT_EQ(output.quads.size(), 4u);  // two bands, a fill above and one below
    EXPECT_NEAR(lowest(output.quads[0]), centre - height / 4, 1e-9);
    EXPECT_NEAR(highest(output.quads[1]), centre + height / 4, 1e-9);
    EXPECT_EQ(output.quads[0].colors, (std::vector<std::uint32_t>{kBottom, kBottom, kMiddle, kMiddle}));
    EXPECT_EQ(output.quads[2].colors[0], kTop);
    EXPECT_NEAR(highest(output.quads[2]), top(), 1e-9);
    EXPECT_EQ(output.quads[3].colors[0], kBottom);
    EXPECT_NEAR(lowest(output.quads[3]), bottom(), 1e-9);
  }
  {
    gradient.height = 0;
    gradient.horizon = 1.0;  // the centre line on the field's upper edge
    Output output;
    qvNewGsBackground(1)->draw(*view, nullptr, gradient, &output);
    EXPECT_NEAR((lowest(output.quads[0]) + highest(output.quads[0])) / 2, top(), 1e-9);
  }
  {
    gradient.horizon = 0.5;
    gradient.rotation = 90;  // the colours run from right (bottom) to left (top)
    Output output;
    qvNewGsBackground(1)->draw(*view, nullptr, gradient, &output);
    ASSERT_FALSE(output.quads.empty());
    const Output::Quad& band = output.quads[0];
    // Corner 0 has the bottom colour and corner 2 the top one, so their x values show which way
    // the colours run.
    EXPECT_GT(band.corners[0].x, band.corners[2].x);
    EXPECT_EQ(band.colors[0], kBottom);
  }
}

// A host loader that hands out the image it holds, counting the files asked for.
class HostImages : public QvGiRasterImageLoaderPE {
 public:
  // Ignores the file name: whether a load succeeds depends only on whether the test has set image,
  // which makes failure and success repeatable without files.
  QvSmartPtr<QvGiRasterImage> loadRasterImage(const QvString&, QvDbDatabase*, std::int32_t) override {
    ++asked;
    return image;
  }
  QvSmartPtr<QvGiRasterImage> image;
  int asked = 0;
};

TEST_F(Backgrounds, APictureThatCannotBeLoadedIsTriedAgainAtTheNextDraw) {
  // The extension's class is registered before the loader it is attached to. The end of the test
  // undoes this in reverse: detach, then the loader, then the extension.
  QvGiRasterImageLoaderPE::registerClass();
  QvGiRasterImageLoader::registerClass();
  auto host = QvRxObjectImpl<HostImages>::createObject();
  QvGiRasterImageLoader::staticClass()->attachProtocolExtension(QvGiRasterImageLoaderPE::staticClass(), host.get());
  QvSmartPtr<QvGsBackground> background = qvNewGsBackground(2);
  // Kind 2 is the image background; the cast gives access to loadAttempts, which the test reads to
  // check the background's own count against the host's.
  auto& image = static_cast<QvGsImageBackgroundImpl&>(*background);
  QvGiImageBackgroundTraitsData record;
  record.imageFile = u"missing.png";
  record.fitToScreen = true;
  Output output;
  // One background object across all three frames, so three requests show that a failure is not
  // remembered.
  for (int frame = 0; frame < 3; ++frame) background->draw(*view, nullptr, record, &output);
  EXPECT_EQ(host->asked, 3);
  EXPECT_EQ(image.loadAttempts(), 3);
  EXPECT_TRUE(output.images.empty());
  // Another file is tried, and once loaded the picture is kept.
  QvSmartPtr<QvGiRasterImageDesc> picture = QvGiRasterImageDesc::newInstance();
  // A recognisable width, checked below to show that the picture drawn is the one the host handed
  // out.
  picture->setWidthInPixels(40);
  host->image = QvSmartPtr<QvGiRasterImage>(picture.get());
  record.imageFile = u"present.png";
  background->draw(*view, nullptr, record, &output);
  // The second draw adds an image but no request: 3 failed loads plus 1 successful one make 4.
  background->draw(*view, nullptr, record, &output);
  EXPECT_EQ(host->asked, 4);
  ASSERT_EQ(output.images.size(), 2u);
  EXPECT_EQ(output.imageWidth, 40u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(output.images[0][i], field[i]);  // fitted to the field
  QvGiRasterImageLoader::staticClass()->detachProtocolExtension(QvGiRasterImageLoaderPE::staticClass());
  QvGiRasterImageLoader::unregisterClass();
  QvGiRasterImageLoaderPE::unregisterClass();
}

TEST_F(Backgrounds, ZeroScalesDrawNothing) {
  QvGiRasterImageLoaderPE::registerClass();
  QvGiRasterImageLoader::registerClass();
  auto host = QvRxObjectImpl<HostImages>::createObject();
  QvGiRasterImageLoader::staticClass()->attachProtocolExtension(QvGiRasterImageLoaderPE::staticClass(), host.get());
  host->image = QvSmartPtr<QvGiRasterImage>(QvGiRasterImageDesc::newInstance().get());
  QvGiImageBackgroundTraitsData record;
  record.imageFile = u"a.png";
  record.tiled = true;
  Output output;
  // The scales are still at the record's defaults. The host does supply an image, so an empty
  // output is due to the scales and not to a failed load.
  qvNewGsBackground(2)->draw(*view, nullptr, record, &output);
  EXPECT_TRUE(output.images.empty());
  record.scaleX = record.scaleY = 1;
  // A new background, so nothing kept from the first draw can affect this one. Tiling is still on,
  // and the whole picture is expected as a single output call.
  qvNewGsBackground(2)->draw(*view, nullptr, record, &output);
  EXPECT_EQ(output.images.size(), 1u);
  QvGiRasterImageLoader::staticClass()->detachProtocolExtension(QvGiRasterImageLoaderPE::staticClass());
  QvGiRasterImageLoader::unregisterClass();
  QvGiRasterImageLoaderPE::unregisterClass();
}

// A point of the output snaps to the next whole device pixel: a tenth of a pixel short of a
// whole number stays on it, anything past it goes to the next.
TEST_F(Backgrounds, SnappingTakesAPointToTheNextWholeDevicePixel) {
  // The expected values agree with floor(v + 0.1) + 1. So 10.85 gives floor(10.95) + 1 = 11, 10.95
  // gives floor(11.05) + 1 = 12, and a whole 10.0 moves on to 11. Negative values go upwards as
  // well: -2.5 gives floor(-2.4) + 1 = -2.
  struct Case {
    double x, y, snappedX, snappedY;
  } const cases[] = {{10.0, 10.0, 11, 11}, {10.85, 3.2, 11, 4}, {10.95, -2.5, 12, -2}};
  // Must be matched by endViewVectorization, so the checks in between use EXPECT, which carries on
  // after a failure, and not ASSERT, which would return early.
  view->beginViewVectorization();  // the output is in device coordinates
  for (const Case& c : cases) {
    const QvGePoint3d snapped = QvGsImageBackgroundImpl::snapToDevicePixel(*view, {c.x, c.y, 0});
    EXPECT_DOUBLE_EQ(snapped.x, c.snappedX) << c.x;
    EXPECT_DOUBLE_EQ(snapped.y, c.snappedY) << c.y;
  }
  view->endViewVectorization();
}

}  // namespace
