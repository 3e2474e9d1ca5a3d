// The bitmap device and its view: the picture an update leaves, the depths the picture can be
// read at, and drawables rendered through the view's conveyor into pixels.
#include "kit/gs/bitmap/bitmap_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>
#include <set>
#include <utility>

#include "kit/gi/conveyor/tests/conveyor_classes_fixture.h"
#include "kit/gi/background_traits.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/viewport_traits.h"
#include "kit/gi/vectorize/tests/drawing_fixture.h"
#include "kit/gs/bitmap/bitmap_module.h"
#include "kit/gs/background.h"
#include "kit/gs/bitmap/bitmap_view.h"
#include "kit/gs/bitmap/gdi_bitmap.h"
#include "kit/gi/self_gdi_drawable.h"
#include "kit/gs/raster/raster_image_impl.h"
#include "kit/gs/raster/raster_module.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (column, buffer row)

// A drawing of one horizontal line at world y from x0 to x1.
std::function<void(QvGiWorldDraw&)> rowLine(double y, double x0 = 1, double x1 = 8) {
  return [=](QvGiWorldDraw& draw) {
    const QvGePoint3d ends[2] = {{x0, y, 0}, {x1, y, 0}};
    draw.geometry().drawPolyline(2, ends);
  };
}

// A one-row 24-bit image of the given bytes (blue, green, red per pixel, rows padded to 4).
QvSmartPtr<QvRasterImageImpl> rowImage(std::uint32_t width, std::vector<std::uint8_t> rows) {
  auto image = QvSmartPtr<QvRasterImageImpl>::adopt(new QvRxObjectImpl<QvRasterImageImpl>());
  image->width = width;
  image->height = 1;
  image->depth = 24;
  image->alignment = 4;
  image->layout = kQvGiPixels24;
  image->rows = std::move(rows);
  return image;
}

class BitmapDeviceTest : public QvGiConveyorClassesTest {
 protected:
  void SetUp() override {
    QvGiConveyorClassesTest::SetUp();
    module.startModule();
    device = module.createBitmapDevice();
    device->setDrawContext(&context);
  }
  void TearDown() override {
    device.release();  // before the drawables its views hold
    module.stopModule();
    QvGiConveyorClassesTest::TearDown();
  }
  ExBitmapDevice& bitmap() { return static_cast<ExBitmapDevice&>(*device); }
  // A view of the whole device whose world unit is one pixel, world (0, 0) at the picture's
  // bottom left: the device's y runs down from its height, as on a preview.
  QvGsViewPtr worldView(int width, int height) {
    device->onSizePixels({0, height, width, 0});
    QvGsViewPtr view = device->createView();
    device->addView(view.get());
    view->setViewportRectPixels(device->deviceRect());
    view->setView({width / 2.0, height / 2.0, 10}, {width / 2.0, height / 2.0, 0}, {0, 1, 0}, width, height);
    return view;
  }
  Pixels inked() const {
    Pixels written;
    const QvGsPixelBuffer& pixels = static_cast<const ExBitmapDevice&>(*device).pixels();
    for (int row = 0; row < pixels.height(); ++row)
      for (int column = 0; column < pixels.width(); ++column)
        if (pixels.pixelAt(column, row) != device->backgroundColor()) written.insert({column, row});
    return written;
  }

  QvRxStaticModule<BitmapModule> module{kQvBitmapModuleName};
  TestContext context;
  TestDrawable line, circle, square;  // outlive the views that hold them
  QvGsDevicePtr device;
};

TEST_F(BitmapDeviceTest, AnUpdateClearsThePictureToTheBackgroundAtTheDeviceSize) {
  EXPECT_EQ(bitmap().rasterImage().get(), static_cast<QvGiRasterImage*>(&bitmap().pixels()));
  device->onSizePixels({0, 100, 200, 0});
  device->update(nullptr);  // no views: nothing to draw, the picture stays empty
  EXPECT_EQ(bitmap().pixels().width(), 0);

  QvGsViewPtr view = worldView(200, 100);
  device->setBackgroundColor(0xFFFFFF);
  device->update(nullptr);
  QvSmartPtr<QvGiRasterImage> picture = bitmap().rasterImage();
  EXPECT_EQ(picture->widthInPixels(), 200u);
  EXPECT_EQ(picture->heightInPixels(), 100u);
  ASSERT_EQ(picture->bytesPerLine(), 600u);
  const std::uint8_t* bytes = picture->linesAddress();
  EXPECT_TRUE(std::all_of(bytes, bytes + 600 * 100, [](std::uint8_t b) { return b == 255; }));
  // A device too large for its picture's bytes fails the update before anything is allocated.
  device->onSizePixels({0, 60000, 60000, 0});
  EXPECT_EQ(qvCodeThrownBy([&] { device->update(nullptr); }), eQvArithmeticOverflow);
  EXPECT_EQ(picture->widthInPixels(), 200u);
}

TEST_F(BitmapDeviceTest, OnlyTheDepthsThePictureCanBeReadAtAreAccepted) {
  for (int bits : {1, 4, 8, 16, 32, 24}) {
    bitmap().setBitsPerPixel(bits);
    EXPECT_EQ(bitmap().bitsPerPixel(), bits);
  }
  for (int bits : {0, 2, 7, 12, 33, -1, 1 << 20}) {
    EXPECT_EQ(qvCodeThrownBy([&] { bitmap().setBitsPerPixel(bits); }), eQvInvalidInput) << bits;
    EXPECT_EQ(bitmap().bitsPerPixel(), 24);
  }
}

TEST_F(BitmapDeviceTest, PropertiesAreReadAndWrittenByName) {
  QvRxDictionaryPtr props = device->properties();
  ASSERT_FALSE(props.isNull());
  const auto boolOf = [&](const char16_t* name) { return QvRxVariant::of(props->itemByName(name).get()).getBool(); };
  const auto intOf = [&](const char16_t* name) { return QvRxVariant::of(props->itemByName(name).get()).asInt32(); };
  // The common flags first, then the device's own, each with its current value.
  std::vector<QvString> names;
  std::vector<bool> hasValue;
  for (QvRxDictionaryIteratorPtr it = props->newIterator(kQvDictIterEntries); !it->done(); it->next()) {
    names.push_back(it->key());
    hasValue.push_back(!it->object().isNull());
  }
  EXPECT_EQ(names, (std::vector<QvString>{u"DoubleBufferEnabled", u"DrawSelection", u"DrawDragging",
                                          u"RasterImage", u"BitPerPixel"}));
  EXPECT_EQ(hasValue, std::vector<bool>(5, true));
  EXPECT_TRUE(boolOf(u"DoubleBufferEnabled"));
  EXPECT_FALSE(boolOf(u"DrawSelection"));
  EXPECT_FALSE(boolOf(u"DrawDragging"));
  EXPECT_EQ(intOf(u"BitPerPixel"), 24);

  // Writing answers the old value; a variant of another kind leaves the value as it was.
  QvRxObjectPtr old = props->setItem(u"DoubleBufferEnabled", QvRxVariant::newBool(false).get());
  EXPECT_TRUE(QvRxVariant::of(old.get()).getBool());
  EXPECT_FALSE(boolOf(u"DoubleBufferEnabled"));
  EXPECT_EQ(qvCodeThrownBy([&] { props->setItem(u"DrawDragging", QvRxVariant::newInt32(1).get()); }),
            eQvInvalidResBuf);
  EXPECT_FALSE(boolOf(u"DrawDragging"));
  props->setItem(u"BitPerPixel", QvRxVariant::newInt32(8).get());
  EXPECT_EQ(bitmap().bitsPerPixel(), 8);
  props->setItem(u"BitPerPixel", QvRxVariant::newBool(true).get());  // widened to 1
  EXPECT_EQ(bitmap().bitsPerPixel(), 1);
  // A depth the rasteriser does not read at is refused and the value kept.
  EXPECT_EQ(qvCodeThrownBy([&] { props->setItem(u"BitPerPixel", QvRxVariant::newInt32(7).get()); }),
            eQvInvalidInput);
  EXPECT_EQ(intOf(u"BitPerPixel"), 1);
  props->setItem(u"BitPerPixel", QvRxVariant::newInt32(24).get());
  EXPECT_EQ(props->itemByName(u"RasterImage").get(), static_cast<QvRxObject*>(&bitmap().pixels()));

  // "RasterImage" takes a raster image or nothing and ignores it; another object is refused.
  props->setItem(u"RasterImage", &bitmap().pixels());
  props->setItem(u"RasterImage", nullptr);
  EXPECT_EQ(qvCodeThrownBy([&] { props->setItem(u"RasterImage", QvRxVariant::newInt32(1).get()); }),
            eQvNotThatKindOfClass);
  EXPECT_EQ(qvCodeThrownBy([&] { props->setItem(u"BitPerPixel", nullptr); }), eQvNotThatKindOfClass);

  // Names no table holds, and what a property table does not allow.
  EXPECT_EQ(qvCodeThrownBy([&] { props->itemByName(u"NoSuchProperty"); }), eQvInvalidIndex);
  EXPECT_EQ(qvCodeThrownBy([&] { props->setItem(u"NoSuchProperty", QvRxVariant::newBool(true).get()); }),
            eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { props->replaceAtIndex(-1, QvRxVariant::newBool(true).get()); }),
            eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { props->removeByName(u"BitPerPixel"); }), eQvNotApplicable);
  EXPECT_EQ(qvCodeThrownBy([&] { props->renameAtIndex(0, u"X"); }), eQvNotApplicable);
  EXPECT_EQ(props->itemCount(), 5);

  // A second device shares the table and has flags of its own.
  QvGsDevicePtr other = module.createBitmapDevice();
  EXPECT_TRUE(QvRxVariant::of(other->properties()->itemByName(u"DoubleBufferEnabled").get()).getBool());
  props.release();  // the dictionary held the device
}

TEST_F(BitmapDeviceTest, ThePictureReadAtEightBitsTakesTheNearestColoursOfThePalette) {
  QvGsViewPtr view = worldView(4, 2);
  const std::uint32_t palette[3] = {0x000000, 0x0000FF, 0xFFFFFF};  // black, red, white
  device->setLogicalPalette(palette, 3);
  device->setBackgroundColor(0x0000F0);  // nearly red
  device->update(nullptr);
  bitmap().setBitsPerPixel(8);
  // Read through the palette only while the raster processing module runs.
  EXPECT_EQ(qvCodeThrownBy([&] { bitmap().rasterImage(); }), eQvNotThatKindOfClass);
  QvRxStaticModule<QvRasterProcessingServicesImpl> raster(kQvRasterProcessorModuleName);
  raster.startModule();
  QvSmartPtr<QvGiRasterImage> image = bitmap().rasterImage();
  raster.stopModule();
  ASSERT_EQ(image->bitsPerPixel(), 8u);
  ASSERT_EQ(image->paletteEntryCount(), 3u);
  EXPECT_EQ(image->paletteEntry(1), 0x0000FFu);
  EXPECT_EQ(image->linesAddress()[3], 1);
  bitmap().setBitsPerPixel(24);
  EXPECT_EQ(bitmap().rasterImage().get(), static_cast<QvGiRasterImage*>(&bitmap().pixels()));
}

TEST_F(BitmapDeviceTest, RenderModesFallBackToWhatTheViewDraws) {
  QvGsViewPtr view = worldView(4, 4);
  struct Case {
    std::int32_t mode, kept;
    std::uint32_t regeneration;
  } const cases[] = {{-1, -1, kQvGiRegenExtents}, {0, 0, kQvGiRegenStandard}, {2, 1, kQvGiRegenStandard},
                     {5, 1, kQvGiRegenStandard}, {3, 1, kQvGiRegenStandard}};
  for (const Case& c : cases) {
    view->setRenderMode(c.mode);
    EXPECT_EQ(view->renderMode(), c.kept) << c.mode;
    EXPECT_EQ(view->regenerationKind(), c.regeneration) << c.mode;
  }
  // The hidden-line mode stays while the device removes hidden lines, and draws for it.
  bitmap().setRemovesHiddenLines(true);
  view->setRenderMode(2);
  EXPECT_EQ(view->renderMode(), 2);
  EXPECT_EQ(view->regenerationKind(), kQvGiRegenHidden);
}

// A box of filled faces from low to high, drawn as a shell of six quads.
void drawBox(QvGiWorldDraw& draw, const QvGePoint3d& low, const QvGePoint3d& high) {
  QvGePoint3d corners[8];
  for (int k = 0; k < 8; ++k)
    corners[k] = {(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z};
  const std::int32_t faces[30] = {4, 0, 1, 3, 2, 4, 4, 6, 7, 5, 4, 0, 4, 5, 1,
                                  4, 2, 3, 7, 6, 4, 0, 2, 6, 4, 4, 1, 5, 7, 3};
  draw.geometry().drawShell(8, corners, 30, faces);
}

TEST_F(BitmapDeviceTest, ABoxBehindABoxLosesTheEdgesTheFrontBoxHides) {
  QvGsViewPtr view = worldView(40, 40);
  // Seen from +z: the front box covers x, y 5..20 at z 2..3, the back box x, y 12..30 at z -3..-1.
  line.setTraits = [](QvGiSubEntityTraits& traits) { traits.setFillType(kQvGiFillAlways); };
  square.setTraits = [](QvGiSubEntityTraits& traits) {
    traits.setFillType(kQvGiFillAlways);
    traits.setTrueColor(0xC2FF0000);  // red: the pieces handed on keep their colour
  };
  line.world = [](QvGiWorldDraw& draw) { drawBox(draw, {5, 5, 2}, {20, 20, 3}); };
  square.world = [](QvGiWorldDraw& draw) { drawBox(draw, {12, 12, -3}, {30, 30, -1}); };
  view->addDrawable(&square);  // the back box first: the front one's colour is in force last
  view->addDrawable(&line);
  // Pixels on the back box's edges (column, buffer row), hidden or not by the front box.
  struct Probe {
    int column, row;
    bool hidden;
  } const probes[] = {{12, 16, true}, {16, 12, true}, {12, 25, false}, {25, 12, false},
                      {30, 20, false}, {21, 30, false}, {5, 12, false}, {20, 12, false}};
  struct Mode {
    std::int32_t mode;
    bool removes, expectHiding;
  } const modes[] = {{1, true, false}, {2, false, false}, {2, true, true}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(testing::Message() << "mode " << m.mode << (m.removes ? ", removing" : ""));
    bitmap().setRemovesHiddenLines(m.removes);
    view->setRenderMode(m.mode);
    EXPECT_EQ(view->renderMode(), m.expectHiding ? 2 : 1);
    device->invalidate();
    device->update(nullptr);
    EXPECT_EQ(view->failedDrawables(), 0);
    const Pixels written = inked();
    for (const Probe& p : probes)
      EXPECT_EQ(written.count({p.column, p.row}), p.hidden && m.expectHiding ? 0u : 1u) << p.column << ',' << p.row;
    EXPECT_EQ(bitmap().pixels().pixelAt(12, 25), 0x000000FFu);
    // Faces are never filled in these modes: the front box's middle stays empty.
    EXPECT_EQ(written.count({10, 10}), 0u);
  }
}

TEST_F(BitmapDeviceTest, LinesCirclesAndFilledPolygonsReachTheirPixels) {
  QvGsViewPtr view = worldView(30, 30);
  line.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d ends[2] = {{2, 3, 0}, {12, 3, 0}};
    draw.geometry().drawPolyline(2, ends);
  };
  circle.world = [](QvGiWorldDraw& draw) { draw.geometry().drawCircle({20, 20, 0}, 5, {0, 0, 1}); };
  square.setTraits = [](QvGiSubEntityTraits& traits) {
    traits.setFillType(kQvGiFillAlways);
    traits.setTrueColor(0xC200FF00);  // green
  };
  square.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d corners[4] = {{1, 24, 0}, {4, 24, 0}, {4, 27, 0}, {1, 27, 0}};
    draw.geometry().drawPolygon(4, corners);
  };
  for (const TestDrawable* drawable : {&line, &circle, &square}) view->addDrawable(drawable);
  device->update(nullptr);
  const Pixels written = inked();
  // The line: world y on buffer row y, columns 2..12.
  for (int column = 2; column <= 12; ++column) EXPECT_EQ(written.count({column, 3}), 1u) << column;
  // The circle: a ring of pixels within a pixel of radius 5 around (20, 20); its middle stays
  // empty.
  int ring = 0;
  for (const auto& [column, row] : written) {
    const double distance = std::hypot(column - 20.0, row - 20.0);
    if (distance > 3.5 && distance < 7) {
      ++ring;
      EXPECT_NEAR(distance, 5.0, 1.0) << column << ',' << row;
    }
  }
  EXPECT_GE(ring, 28);
  EXPECT_EQ(written.count({20, 20}), 0u);
  // The square: filled in green (the triangle mapping puts world y on row y - 1).
  const QvGsPixelBuffer& pixels = bitmap().pixels();
  for (int column = 1; column <= 4; ++column)
    for (int row = 23; row <= 26; ++row) EXPECT_EQ(pixels.pixelAt(column, row), 0x0000FF00u) << column << ',' << row;
  for (const auto& outside : {std::pair{0, 24}, {5, 24}, {2, 21}, {2, 28}}) EXPECT_EQ(written.count(outside), 0u);
}

TEST_F(BitmapDeviceTest, LinesTakeTheWidthOfTheirLineweightAndAPointStaysOnePixel) {
  QvGsViewPtr view = worldView(30, 30);
  view->setLineweightScale(0.1);  // 0.50 mm: 5 pixels
  for (TestDrawable* drawable : {&line, &circle}) drawable->setTraits = [](QvGiSubEntityTraits& traits) {
    traits.setLineweight(50);
  };
  line.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d ends[2] = {{5, 10, 0}, {20, 10, 0}};
    draw.geometry().drawPolyline(2, ends);
  };
  circle.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d point{15, 22, 0};
    draw.geometry().drawPolyline(1, &point);
  };
  view->addDrawable(&line);
  view->addDrawable(&circle);
  device->update(nullptr);
  Pixels written = inked();
  // A band about five pixels across the line (its rows rounded as triangles round), no wider.
  for (const int row : {8, 9, 10, 11}) EXPECT_EQ(written.count({12, row}), 1u) << row;
  for (const int row : {5, 14}) EXPECT_EQ(written.count({12, row}), 0u) << row;
  // The point: only its own pixel.
  EXPECT_EQ(written.count({15, 22}), 1u);
  for (const auto& beside : {std::pair{14, 22}, {16, 22}, {15, 21}, {15, 23}}) EXPECT_EQ(written.count(beside), 0u);
  // A lineweight past the view's table draws thin.
  const std::uint8_t table[2] = {1, 3};
  view->setLineweightTable(2, table);
  device->invalidate();
  device->update(nullptr);
  written = inked();
  EXPECT_EQ(written.count({12, 10}), 1u);
  EXPECT_EQ(written.count({12, 9}) + written.count({12, 11}), 0u);
  EXPECT_EQ(view->failedDrawables(), 0);
}

TEST_F(BitmapDeviceTest, AColourIndexOutsideThePaletteDrawsInTheForegroundAndIsCounted) {
  QvGsViewPtr view = worldView(10, 10);
  const std::uint32_t palette[8] = {0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xABCDEF};
  device->setLogicalPalette(palette, 8);
  TestDrawable& known = line;
  TestDrawable& unknown = circle;
  known.setTraits = [](QvGiSubEntityTraits& traits) { traits.setColorIndex(3); };
  known.world = rowLine(2);
  unknown.setTraits = [](QvGiSubEntityTraits& traits) { traits.setColorIndex(200); };
  unknown.world = rowLine(5);
  view->addDrawable(&known);
  view->addDrawable(&unknown);
  device->update(nullptr);
  auto* bitmapView = static_cast<QvGsBitmapVectorizeView*>(view.get());
  EXPECT_EQ(bitmapView->failedDrawables(), 0);
  EXPECT_EQ(bitmapView->colorsOutsidePalette(), 1);
  EXPECT_EQ(bitmap().pixels().pixelAt(4, 2), 0x00FF00u);
  EXPECT_EQ(bitmap().pixels().pixelAt(4, 5), 0xABCDEFu);
}

TEST_F(BitmapDeviceTest, FacesWithHolesShadedShellsAndRasterImagesReachTheirPixels) {
  QvGsViewPtr view = worldView(40, 40);
  // A filled square 2..17 with a square hole 7..12.
  line.setTraits = [](QvGiSubEntityTraits& traits) {
    traits.setFillType(kQvGiFillAlways);
    traits.setTrueColor(0xC200FF00);
  };
  line.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d corners[8] = {{2, 2, 0}, {17, 2, 0}, {17, 17, 0}, {2, 17, 0},
                                    {7, 7, 0}, {7, 12, 0}, {12, 12, 0}, {12, 7, 0}};
    const std::int32_t faces[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
    draw.geometry().drawShell(8, corners, 10, faces);
  };
  // A triangle shell whose corners carry red, green and blue.
  circle.setTraits = [](QvGiSubEntityTraits& traits) { traits.setFillType(kQvGiFillAlways); };
  circle.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d corners[3] = {{21, 2, 0}, {38, 2, 0}, {21, 19, 0}};
    const std::int32_t faces[4] = {3, 0, 1, 2};
    static const std::uint32_t colors[3] = {0xC2FF0000, 0xC200FF00, 0xC20000FF};
    QvGiVertexAttributes data;
    data.trueColors = colors;
    draw.geometry().drawShell(3, corners, 4, faces, nullptr, nullptr, &data);
  };
  // An image of two pixels, dark red then dark blue, each 5 drawing units across.
  auto image = rowImage(2, {0x00, 0x00, 0x80, 0x80, 0x00, 0x00, 0, 0});
  square.world = [&](QvGiWorldDraw& draw) {
    dynamic_cast<QvGiBaseVectorizer&>(draw).drawRasterImageDc({4, 25, 0}, {5, 0, 0}, {0, 5, 0}, image.get(),
                                                              nullptr, 0, false, 50.0, 50.0, 0.0);
  };
  for (const TestDrawable* drawable : {&line, &circle, &square}) view->addDrawable(drawable);
  QvRxStaticModule<QvRasterProcessingServicesImpl> raster(kQvRasterProcessorModuleName);
  raster.startModule();
  device->update(nullptr);
  raster.stopModule();
  EXPECT_EQ(view->failedDrawables(), 0);
  const QvGsPixelBuffer& pixels = bitmap().pixels();
  // The hole stays empty, the ring around it is filled.
  EXPECT_EQ(pixels.pixelAt(9, 9), 0u);
  for (const auto& [column, row] : {std::pair{4, 4}, {14, 14}, {9, 3}, {15, 9}})
    EXPECT_EQ(pixels.pixelAt(column, row), 0x00FF00u) << column << ',' << row;
  // The shaded triangle: near each corner its colour, in between a blend.
  const QvRgb nearRed = qvRgbOfDeviceColor(pixels.pixelAt(22, 2));
  const QvRgb nearGreen = qvRgbOfDeviceColor(pixels.pixelAt(36, 2));
  const QvRgb nearBlue = qvRgbOfDeviceColor(pixels.pixelAt(22, 16));
  EXPECT_GT(nearRed.red, 200);
  EXPECT_GT(nearGreen.green, 200);
  EXPECT_GT(nearBlue.blue, 200);
  const QvRgb middle = qvRgbOfDeviceColor(pixels.pixelAt(26, 7));
  EXPECT_GT(middle.red, 60);
  EXPECT_GT(middle.green, 30);
  EXPECT_GT(middle.blue, 30);
  // The image: its left five columns dark red, its right five dark blue, over five rows.
  int red = 0, blue = 0;
  for (int row = 0; row < pixels.height(); ++row)
    for (int column = 0; column < pixels.width(); ++column) {
      const std::uint32_t c = pixels.pixelAt(column, row);
      if (c == 0x000080u) {
        ++red;
        EXPECT_TRUE(column >= 4 && column <= 8 && row >= 24 && row <= 30) << column << ',' << row;
      } else if (c == 0x800000u) {
        ++blue;
        EXPECT_TRUE(column >= 9 && column <= 14 && row >= 24 && row <= 30) << column << ',' << row;
      }
    }
  EXPECT_GE(red, 20);
  EXPECT_GE(blue, 20);
  EXPECT_FALSE(pixels.hasTexture());  // the image's texture goes with it

  // Rows of an odd length packed without padding, and a 32-bit image whose clear pixels leave
  // what lies below when drawn with its transparency.
  image->width = 3;
  image->height = 1;
  image->alignment = 1;
  image->rows = {0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x80, 0x00, 0x00};
  device->invalidate();
  raster.startModule();
  device->update(nullptr);
  EXPECT_EQ(view->failedDrawables(), 0);
  EXPECT_EQ(pixels.pixelAt(6, 26), 0x000080u);
  EXPECT_EQ(pixels.pixelAt(16, 26), 0x800000u);
  image->depth = 32;
  image->layout = kQvGiPixels32;
  image->rows = {0x00, 0x00, 0x80, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00, 0x00, 0xFF};
  square.world = [&](QvGiWorldDraw& draw) {
    dynamic_cast<QvGiBaseVectorizer&>(draw).drawRasterImageDc({4, 25, 0}, {5, 0, 0}, {0, 5, 0}, image.get(),
                                                              nullptr, 0, true, 50.0, 50.0, 0.0);
  };
  device->invalidate();
  device->update(nullptr);
  raster.stopModule();
  EXPECT_EQ(view->failedDrawables(), 0);
  EXPECT_EQ(pixels.pixelAt(6, 26), 0x000080u);
  EXPECT_EQ(pixels.pixelAt(11, 26), 0u);  // clear: the background
  EXPECT_EQ(pixels.pixelAt(16, 26), 0x800000u);
}

TEST_F(BitmapDeviceTest, PenColoursFollowThePenPaletteAndFrozenLayersDrawNothing) {
  const struct {
    std::int32_t pen;
    QvRgb rgb;
  } pens[] = {{0, {0, 0, 0}},      {2, {255, 255, 255}}, {10, {0, 0, 0}},     {11, {0, 0, 51}},
              {16, {0, 51, 0}},    {225, {255, 255, 255}}, {226, {0, 0, 0}}, {227, {13, 13, 13}},
              {245, {255, 255, 255}}, {246, {0, 0, 0}},  {300, {0, 0, 0}}};
  for (const auto& p : pens) EXPECT_EQ(QvGsBaseVectorizeView::penColor(p.pen), p.rgb) << p.pen;

  QvGsViewPtr view = worldView(10, 10);
  int tag = 0;
  TestLayer layer;
  QvDbStub* frozen = layer.id = testId(tag);
  layer.color = 0xC3000001;
  context.objects[frozen] = &layer;
  line.setTraits = [](QvGiSubEntityTraits& traits) { traits.setTrueColor(0xC4000002); };  // pen 2
  line.world = rowLine(2);
  circle.setTraits = [frozen](QvGiSubEntityTraits& traits) { traits.setLayer(frozen); };
  circle.world = rowLine(5);
  view->addDrawable(&line);
  view->addDrawable(&circle);
  view->freezeLayer(frozen);
  device->update(nullptr);
  EXPECT_EQ(bitmap().pixels().pixelAt(4, 2), 0xFFFFFFu);
  EXPECT_EQ(bitmap().pixels().pixelAt(4, 5), 0u);
  view->thawLayer(frozen);
  device->invalidate();
  device->update(nullptr);
  EXPECT_NE(bitmap().pixels().pixelAt(4, 5), 0u);
  context.objects.erase(frozen);
}

TEST_F(BitmapDeviceTest, PropertiesDrawStraightOntoThePicture) {
  QvGsViewPtr view = worldView(20, 20);
  device->update(nullptr);
  auto& out = static_cast<QvGsPropertiesDirectRenderOutput&>(static_cast<QvGsBitmapVectorizeView&>(*view));
  EXPECT_EQ(out.supportedOutputs(), 0xFBu);
  const QvGsPixelBuffer& pixels = bitmap().pixels();
  // Device coordinates; colours with red in bits 16-23.
  const QvGePoint3d two[2] = {{1, 1, 0}, {8, 1, 0}};
  out.outputPolygon(2, two, 0xFF0000);
  EXPECT_TRUE(inked().empty());
  out.outputPoint({3, 4, 0}, 0x123456);
  EXPECT_EQ(inked(), (Pixels{{3, 16}}));
  EXPECT_EQ(pixels.pixelAt(3, 16), 0x563412u);
  const QvGePoint3d square[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const std::uint32_t corners[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  out.outputGouraudPolygon(4, square, corners);
  EXPECT_EQ(pixels.pixelAt(0, 19), 0x0000FFu);  // device (0, 0): red
  EXPECT_EQ(pixels.pixelAt(4, 16), 0xBF4000u);  // device (4, 3): three quarters from green to blue
  // An image of two columns (black, white) over 8 x 2 pixels with coordinates 0 to 2: it
  // repeats twice along.
  auto image = rowImage(2, {0, 0, 0, 255, 255, 255, 0, 0});
  const QvGePoint3d quad[4] = {{10, 10, 0}, {18, 10, 0}, {18, 12, 0}, {10, 12, 0}};
  const QvGePoint2d uv[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_EQ(qvCodeThrownBy([&] { out.outputImage(quad, *image, uv); }), eQvNotThatKindOfClass);
  QvRxStaticModule<QvRasterProcessingServicesImpl> raster(kQvRasterProcessorModuleName);
  raster.startModule();
  out.outputImage(quad, *image, uv);
  raster.stopModule();
  std::vector<int> whites;
  for (int column = 10; column < 18; ++column) whites.push_back(pixels.pixelAt(column, 9) == 0xFFFFFFu);
  EXPECT_EQ(whites, (std::vector<int>{0, 1, 1, 0, 0, 1, 1, 0}));
  EXPECT_FALSE(pixels.hasTexture());
}

TEST_F(BitmapDeviceTest, AnAreaSeenEdgeOnIsOutlinedAndShadedModesDrawLinetypesContinuous) {
  QvGsViewPtr view = worldView(20, 20);
  // Two squares filled always: one whose plane faces the view, one whose plane is seen edge on.
  const auto square = [](double x0, QvGeVector3d normal) {
    return [x0, normal](QvGiWorldDraw& draw) {
      draw.subEntityTraits().setFillType(kQvGiFillAlways);
      draw.subEntityTraits().setFillPlane(&normal);
      const QvGePoint3d corners[4] = {{x0, 2, 0}, {x0 + 6, 2, 0}, {x0 + 6, 8, 0}, {x0, 8, 0}};
      draw.geometry().drawPolygon(4, corners);
      draw.subEntityTraits().setFillPlane(nullptr);
    };
  };
  line.world = square(2, {0, 0, -1});
  circle.world = square(12, {0, 1, 0});
  view->addDrawable(&line);
  view->addDrawable(&circle);
  device->update(nullptr);
  const Pixels written = inked();
  EXPECT_EQ(written.count({5, 4}), 1u);   // inside the first: filled
  EXPECT_EQ(written.count({15, 4}), 0u);  // inside the second: outline only
  EXPECT_EQ(written.count({12, 5}), 1u);

  // The linetype goes in every mode but wireframe, and with a scale of nothing.
  auto& bitmapView = static_cast<QvGsBitmapVectorizeView&>(*view);
  int tag = 0;
  QvDbStub* dashed = testId(tag);
  TestLinetype pattern;
  pattern.dashAndGap(2.0);
  context.objects[dashed] = &pattern;
  const struct {
    std::int32_t mode;
    double scale;
    bool kept;
  } cases[] = {{0, 1.0, true}, {0, 0.0, false}, {0, 1e-12, false}, {3, 1.0, false}, {-1, 1.0, false}};
  for (const auto& c : cases) {
    bitmapView.setRenderMode(c.mode);
    QvGiSubEntityTraitsData traits;
    traits.linetype = dashed;
    traits.linetypeScale = c.scale;
    bitmapView.resolveEffectiveTraits(nullptr, traits);
    EXPECT_EQ(traits.linetype == dashed, c.kept) << c.mode << ' ' << c.scale;
  }
  context.objects.erase(dashed);
}

TEST_F(BitmapDeviceTest, OnlyBesideOtherViewsIsAViewCutToItsRectangleOnThePicture) {
  // A view of the left half whose line runs on past its field across the whole picture: alone
  // on the device it is limited by its own clipping only; beside a second view, by its
  // rectangle too.
  line.world = rowLine(5, 0, 40);
  QvGsViewPtr view = worldView(20, 10);
  view->setViewportRectPixels({0, 10, 10, 0});
  view->setView({10, 5, 10}, {10, 5, 0}, {0, 1, 0}, 20, 10);
  view->addDrawable(&line);
  device->update(nullptr);
  EXPECT_EQ(inked().count({15, 5}), 1u);
  QvGsViewPtr other = device->createView();
  device->addView(other.get());
  other->setViewportRectPixels({10, 10, 20, 0});
  device->invalidate();
  device->update(nullptr);
  EXPECT_EQ(inked().count({15, 5}), 0u);
  EXPECT_EQ(inked().count({5, 5}), 1u);
}

TEST_F(BitmapDeviceTest, AViewMarkedNeverAbortedDrawsWhateverTheContextAsks) {
  struct AbortingContext : TestContext {
    bool isDrawAborted() const override { return true; }
  } aborting;
  device->setDrawContext(&aborting);
  QvGsViewPtr view = worldView(10, 10);
  line.world = rowLine(2);
  view->addDrawable(&line);
  EXPECT_TRUE(view->isDrawAborted());
  view->setFlags(view->flags() | QvGsBaseVectorizeView::kNeverAborted);
  EXPECT_FALSE(view->isDrawAborted());
  // The device stops at its context's abort before any view; the view drawn on its own does not.
  bitmap().pixels().resizeAndClear(10, 10, 0);
  view->beginViewVectorization();
  view->update();
  view->endViewVectorization();
  EXPECT_EQ(inked().count({4, 2}), 1u);
  // Drawn whole (its device, never updated, still waits to be drawn as a whole).
  EXPECT_EQ(view->flags() & (QvGsBaseVectorizeView::kNeedsRedrawing | QvGsBaseVectorizeView::kNeedsRecheck), 0u);
  view->eraseAllDrawables();
  device->setDrawContext(&context);
}

TEST_F(BitmapDeviceTest, TheBorderIsDrawnLastRoundTheFieldOrAlongTheClipRegion) {
  QvGsViewPtr view = worldView(20, 20);
  view->setViewportBorderProperties(0x0000FF, 1);  // red, thin
  EXPECT_FALSE(view->isViewportBorderVisible());
  view->setViewportBorderVisibility(true);
  const std::uint8_t table[1] = {7};
  view->setLineweightTable(1, table);
  device->update(nullptr);  // no drawables: the border alone
  EXPECT_TRUE(view->isValid());
  const QvGsPixelBuffer& pixels = bitmap().pixels();
  // Round the field: the picture's edges (the far ones, device x 20 and y 0, fall just off it).
  for (const auto& [column, row] : {std::pair{0, 10}, {10, 0}})
    EXPECT_EQ(pixels.pixelAt(column, row), 0x0000FFu) << column << ',' << row;
  EXPECT_EQ(pixels.pixelAt(10, 10), 0u);
  // The lineweight table is as it was.
  EXPECT_EQ(view->lineweightToPixels(0), 7);

  // Along a clip region's contour (device coordinates, y down), three pixels wide.
  const std::int32_t counts[1] = {4};
  const QvGePoint2d contour[4] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  view->setViewportClipRegion(1, counts, contour);
  EXPECT_FALSE(view->isValid());
  view->setViewportBorderProperties(0x00FF00, 3);
  view->setLineweightTable(0, nullptr);
  device->invalidate();
  device->update(nullptr);
  const Pixels written = inked();
  for (const auto& [column, row] : {std::pair{5, 10}, {15, 10}, {10, 15}, {10, 3}, {10, 4}, {10, 5}})
    EXPECT_EQ(pixels.pixelAt(column, row), 0x00FF00u) << column << ',' << row;
  EXPECT_EQ(written.count({10, 10}), 0u);
  EXPECT_EQ(written.count({10, 7}), 0u);
  EXPECT_EQ(written.count({0, 10}), 0u);
  EXPECT_EQ(view->lineweightToPixels(50), 50);  // the table is empty again: the scale
  // The same region again changes nothing.
  view->setViewportClipRegion(1, counts, contour);
  EXPECT_TRUE(view->isValid());
}

}  // namespace

namespace {

// A view's background painted behind its drawables: a solid colour over the whole field, and a
// gradient from its bottom colour at the lower corners to its top colour at the upper ones.
// The viewport a view draws for hands over a solid background: its display step refreshes the
// viewport's properties and, in any render mode but 0, paints the background before the
// drawables.
class BackgroundViewport : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto viewport = QvSmartPtr<QvGiViewportTraits>::cast(traits); !viewport.isNull())
      viewport->setBackground(background);
    return 0;
  }
  QvDbStub* background = nullptr;
};

class SolidBackground : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto solid = QvSmartPtr<QvGiSolidBackgroundTraits>::cast(traits); !solid.isNull())
      solid->setFillColor(0xC200FF00u);
    return 0;
  }
};

TEST_F(BitmapDeviceTest, TheViewportsBackgroundIsPaintedBeforeTheDrawables) {
  int tags[2] = {};
  BackgroundViewport viewport;
  SolidBackground background;
  viewport.id = testId(tags[0]);
  background.id = testId(tags[1]);
  background.kind = 5;
  viewport.background = background.id;
  context.objects[viewport.id] = &viewport;
  context.objects[background.id] = &background;
  QvGsViewPtr view = worldView(40, 20);
  view->setViewportObjectId(viewport.id);
  const auto green = [&](int column, int row) {
    return qvRgbOfDeviceColor(bitmap().pixels().pixelAt(column, row)).green == 255;
  };
  device->update(nullptr);
  EXPECT_FALSE(green(0, 0)) << "render mode 0 shows no background";
  view->setRenderMode(1);
  view->invalidate();
  device->update(nullptr);
  EXPECT_EQ(view->backgroundProperties(), background.id);
  for (auto [column, row] : {std::pair{0, 0}, {39, 19}, {20, 10}}) EXPECT_TRUE(green(column, row)) << column << ',' << row;
}

TEST_F(BitmapDeviceTest, BackgroundsPaintTheCornersOfTheField) {
  QvGsViewPtr view = worldView(40, 20);
  QvGiSolidBackgroundTraitsData solid;
  solid.color = 0xC200FF00u;
  view->setBackground(qvNewGsBackground(QvGsBackground::kSolid).get(), solid);
  device->update(nullptr);
  const QvGsPixelBuffer& pixels = bitmap().pixels();
  for (auto [column, row] : {std::pair{0, 0}, {39, 0}, {0, 19}, {39, 19}, {20, 10}}) {
    const QvRgb rgb = qvRgbOfDeviceColor(pixels.pixelAt(column, row));
    EXPECT_EQ(rgb.green, 255) << column << ',' << row;
    EXPECT_EQ(rgb.red, 0);
  }
  QvGiGradientBackgroundTraitsData gradient;
  gradient.topColor = 0xC2FF0000u;
  gradient.middleColor = 0xC200FF00u;
  gradient.bottomColor = 0xC20000FFu;
  gradient.horizon = 0.5;
  gradient.height = 0.25;
  view->setBackground(qvNewGsBackground(QvGsBackground::kGradient).get(), gradient);
  device->update(nullptr);
  // World y on buffer row y: row 0 is the field's bottom.
  for (int column : {0, 39}) {
    const QvRgb topCorner = qvRgbOfDeviceColor(pixels.pixelAt(column, 19));
    const QvRgb bottomCorner = qvRgbOfDeviceColor(pixels.pixelAt(column, 0));
    EXPECT_EQ(topCorner.red, 255) << column;
    EXPECT_EQ(topCorner.blue, 0) << column;
    EXPECT_EQ(bottomCorner.blue, 255) << column;
    EXPECT_EQ(bottomCorner.red, 0) << column;
  }
  const QvRgb centre = qvRgbOfDeviceColor(pixels.pixelAt(20, 10));
  EXPECT_GT(centre.green, 200);
}

}  // namespace

namespace {

// Paints every device pixel of its target rectangle in one colour, keeping what it was given.
class Painter : public QvStaticRxObject<QvGiSelfGdiDrawable> {
 public:
  void drawOnDevice(void* deviceContext, const QvDeviceRect& target, const QvDeviceRect& clip) const override {
    auto* bitmap = static_cast<GDI_BMP*>(deviceContext);
    targets.push_back(target);
    clips.push_back(clip);
    widths.push_back(bitmap->widthInPixels());
    for (std::int32_t x = std::min(target.minX, target.maxX); x < std::max(target.minX, target.maxX); ++x)
      for (std::int32_t y = std::min(target.minY, target.maxY); y < std::max(target.minY, target.maxY); ++y)
        bitmap->setPixel(x, y, 0x00FF00);
  }
  mutable std::vector<QvDeviceRect> targets, clips;
  mutable std::vector<std::uint32_t> widths;
};

TEST(GdiBitmapTest, RowsArePaddedAndCopiedWhole) {
  QvSmartPtr<GDI_BMP> bitmap = GDI_BMP::newBitmap(5, 2);
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap->bytesPerLine(), 16u);
  EXPECT_EQ(bitmap->bitsPerPixel(), 24u);
  EXPECT_EQ(bitmap->paletteEntryCount(), 0u);
  EXPECT_EQ(bitmap->lineAlignment(), 4u);
  bitmap->bits()[16] = 7;
  bitmap->bits()[31] = 9;
  std::uint8_t row[16] = {};
  bitmap->copyLines(row, 1, 1);
  EXPECT_EQ(row[0], 7);
  EXPECT_EQ(row[15], 9);
  EXPECT_EQ(qvCodeThrownBy([&] { bitmap->copyLines(row, 2, 1); }), 28u);
  EXPECT_TRUE(GDI_BMP::newBitmap(0, 3).isNull());
  EXPECT_TRUE(GDI_BMP::newBitmap(100000, 100000).isNull());
}

// An object that paints itself, drawn by a drawable through the view's viewport geometry.
TEST_F(BitmapDeviceTest, SelfDrawingObjectsPaintTheirVisiblePart) {
  Painter painter;
  QvRxStaticModule<QvRasterProcessingServicesImpl> raster(kQvRasterProcessorModuleName);
  raster.startModule();  // the view converts the bitmap to its pixels
  QvGsViewPtr view = worldView(40, 20);
  device->setBackgroundColor(0);
  auto placed = [&](QvGePoint3d origin, QvGeVector3d u, QvGeVector3d v, bool aligned) {
    return [=, &painter](QvGiWorldDraw& draw) {
      auto viewport = QvSmartPtr<QvGiViewportGeometry>::cast(&draw.geometry());
      ASSERT_FALSE(viewport.isNull());
      viewport->drawSelfDrawableDc(origin, u, v, &painter, aligned, true);
    };
  };
  line.world = placed({10, 5, 0}, {10, 0, 0}, {0, 5, 0}, true);
  view->addDrawable(&line);
  device->update(nullptr);
  ASSERT_EQ(painter.targets.size(), 1u);
  const QvGsPixelBuffer& pixels = bitmap().pixels();
  EXPECT_EQ(qvRgbOfDeviceColor(pixels.pixelAt(14, 7)).green, 255);
  EXPECT_EQ(qvRgbOfDeviceColor(pixels.pixelAt(11, 6)).green, 255);
  EXPECT_EQ(pixels.pixelAt(25, 7), 0u);
  EXPECT_EQ(pixels.pixelAt(14, 15), 0u);

  // Half outside the field: a bitmap of the visible half, the target still the whole object.
  line.world = placed({35, 5, 0}, {10, 0, 0}, {0, 5, 0}, false);
  view->invalidate();
  device->update(nullptr);
  ASSERT_EQ(painter.targets.size(), 2u);
  EXPECT_EQ(painter.widths[1], 5u);
  EXPECT_EQ(std::abs(painter.targets[1].maxX - painter.targets[1].minX), 10);
  EXPECT_EQ(qvRgbOfDeviceColor(pixels.pixelAt(37, 7)).green, 255);

  // Turned by 10 degrees, an object drawn only along the device's axes is left out; wholly
  // outside the field nothing is painted.
  QvGeVector3d turned(10, 0, 0);
  turned.rotateAboutAxis(0.1745, {0, 0, 1});
  line.world = placed({10, 5, 0}, turned, {0, 5, 0}, true);
  view->invalidate();
  device->update(nullptr);
  line.world = placed({-30, 5, 0}, {10, 0, 0}, {0, 5, 0}, false);
  view->invalidate();
  device->update(nullptr);
  EXPECT_EQ(painter.targets.size(), 2u);
  raster.stopModule();
}

}  // namespace

// A polygon never filled is its outline in wireframe (a viewport's border, a sheet's edge):
// its middle stays the background; the same polygon always filled is inked through.
TEST_F(BitmapDeviceTest, APolygonNeverFilledIsOutlinedInWireframe) {
  QvGsViewPtr view = worldView(20, 20);
  std::uint32_t fill = kQvGiFillNever;
  square.setTraits = [&fill](QvGiSubEntityTraits& traits) { traits.setFillType(fill); };
  square.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d corners[4] = {{2, 2, 0}, {2, 12, 0}, {12, 12, 0}, {12, 2, 0}};
    draw.geometry().drawPolygon(4, corners);
  };
  view->addDrawable(&square);
  device->update(nullptr);
  Pixels written = inked();
  EXPECT_EQ(written.count({7, 7}), 0u) << "the middle is left as it was";
  for (const std::pair<int, int> edge : {std::pair{7, 2}, {7, 12}, {2, 7}, {12, 7}})
    EXPECT_EQ(written.count(edge), 1u) << edge.first << ',' << edge.second;
  fill = kQvGiFillAlways;
  view->invalidate();
  device->update(nullptr);
  written = inked();
  EXPECT_EQ(written.count({7, 7}), 1u);
  view->eraseAllDrawables();
}
