// Raster images and wipeouts: their DWG and DXF records (clip boundaries closed and counted as
// each form does, damaged counts refused), the pixel frame in model space, the keyhole of an
// inverted clip, the audit of boundaries and reactors, and the reactor a new image gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/objects/raster_image_def.h"
#include "kit/db/objects/raster_image_def_reactor.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/gi/context.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"
#include "kit/gi/text_style.h"
#include "kit/gi/viewport.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/test_scratch.h"

namespace raster_image_tests {

QvArray<QvGePoint2d> pointsOf(std::initializer_list<QvGePoint2d> points) {
  QvArray<QvGePoint2d> array;
  for (const QvGePoint2d& point : points) array.append(point);
  return array;
}

// A clip of 7 by 3 pixels inside the 10 by 6 picture of image(). The fifth point repeats the
// first, so the polygon is closed: five points for four corners.
const QvArray<QvGePoint2d> kSquareClip =
    pointsOf({{1, 1}, {8, 1}, {8, 4}, {1, 4}, {1, 1}});

class RasterImageTest : public ObjectTest {
 protected:
  // Makes a picture of 10 by 6 pixels. The two vectors are the steps of one pixel, 0.5 long, so it
  // covers 5 by 3 drawing units, from (10, 20) to (15, 23).
  QvDbRasterImagePtr image() {
    QvDbRasterImagePtr made = add<QvDbRasterImage>();
    made->setOrientation(QvGePoint3d(10, 20, 0), QvGeVector3d(0.5, 0, 0), QvGeVector3d(0, 0.5, 0));
    made->setImageSize(QvGeVector2d(10, 6));
    return made;
  }
  // Copies the boundary into a standard vector, which the tests can compare as a whole with a list
  // of expected points.
  static std::vector<QvGePoint2d> stored(const QvDbRasterImage& image) {
    const QvArray<QvGePoint2d> points = image.clipBoundary();
    return std::vector<QvGePoint2d>(points.begin(), points.end());
  }
  // Puts the subclass marker, group 100, in front, because a class's DXF fields follow its own
  // marker. The list is taken by value, so a caller's table of cases stays as it was.
  static std::vector<RecordedItem> withMarker(const char16_t* marker, std::vector<RecordedItem> items) {
    RecordedItem subclass;
    subclass.code = 100;
    subclass.text = marker;
    items.insert(items.begin(), subclass);
    return items;
  }
  static RecordedItem item(int code, std::int64_t integer) {
    RecordedItem made;
    made.code = code;
    made.integer = integer;
    return made;
  }
  static RecordedItem point(int code, double x, double y) {
    RecordedItem made;
    made.code = code;
    made.point = QvGePoint3d(x, y, 0);
    return made;
  }
};

// Follows one boundary through both forms. A new image has none, so its type and count, groups 71
// and 91, are both 0 and no group 14 is written.
TEST_F(RasterImageTest, ANewImageFilesItsDefaultsAndPolygonsKeepTheirClosingPointThroughDwgAndDxf) {
  QvDbRasterImagePtr made = add<QvDbRasterImage>();
  const std::vector<RecordedItem> fresh = dxfItems(*made);
  EXPECT_EQ(ownCodes(fresh), (std::vector<int>{90, 10, 11, 12, 13, 340, 70, 280, 281, 282, 283, 360, 71, 91}));
  for (const auto& [code, value] : {std::pair{90, 0}, {70, 0}, {281, 50}, {282, 50}, {283, 0}, {71, 0}, {91, 0}})
    EXPECT_EQ(itemOf(fresh, code)->integer, value) << code;
  EXPECT_EQ(made->imageSize(true), QvGeVector2d(1, 1));

  made->setClipBoundary(kSquareClip);
  const std::vector<RecordedItem> items = dxfItems(*made);
  EXPECT_EQ(itemOf(items, 71)->integer, 2);
  EXPECT_EQ(itemOf(items, 91)->integer, 5);
  // DXF writes the closing point like the others, so the count in group 91 and the number of group
  // 14 items are both 5. The DWG record of the same clip counts 4.
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const RecordedItem& i) { return i.code == 14; }), 5);
  QvDbRasterImagePtr fromDwg = dwgRecordCopy(*made);
  EXPECT_EQ(stored(*fromDwg), stored(*made)) << "the DWG count leaves out the closing point, the reader adds it";
  EXPECT_EQ(stored(*dxfObject<QvDbRasterImage>(items)), stored(*made));

  // The inverted flag stands only in the newest records, after the clip points.
  made->setClipInverted(true);
  EXPECT_EQ(itemOf(dxfItems(*made, kR2007), 290), nullptr);
  EXPECT_EQ(ownCodes(dxfItems(*made, kR2010)).back(), 290);
  EXPECT_TRUE(dwgRecordCopy(*made, kR2010)->isClipInverted());
  EXPECT_FALSE(dwgRecordCopy(*made, kR2007)->isClipInverted());
  // The flag comes after the points in the record, so writing it must leave the boundary as it
  // was, closing point included.
  EXPECT_EQ(stored(*dwgRecordCopy(*made, kR2010)), stored(*made));
}

// The points that follow decide the boundary. A count of 7 over two points gives two, a count of
// 2000000000 over one point gives one, and -4 with no points gives none. A type of 1 doesn't cut
// three points down to two.
TEST_F(RasterImageTest, DxfBoundariesAreTheirPointsWhateverCountAndTypeSay) {
  const struct {
    std::vector<RecordedItem> groups;
    std::size_t points;
  } cases[] = {
      {{item(91, 7), point(14, 0, 0), point(14, 5, 5)}, 2},
      {{item(71, 1), point(14, 0, 0), point(14, 5, 0), point(14, 0, 0)}, 3},
      {{item(91, 2000000000), point(14, 0, 0)}, 1},
      {{item(91, -4)}, 0},
  };
  for (const auto& c : cases) {
    QvDbRasterImagePtr read = dxfObject<QvDbRasterImage>(withMarker(u"AcDbRasterImage", c.groups));
    EXPECT_EQ(stored(*read).size(), c.points);
  }
  // Three points already make a polygon: type 2, the same type the closed five-point clip files in
  // group 71.
  EXPECT_EQ(qvClipBoundaryType(3), 2);
}

// The same group 13 of (0, 0) is read by both classes; the wipeout turns it into (1, 1), while the
// image keeps what the record says.
TEST_F(RasterImageTest, AWipeoutReadsASizeBelowHalfAPixelAsOnePixelAndAnImageKeepsIt) {
  const std::vector<RecordedItem> groups = {point(13, 0, 0)};
  EXPECT_EQ(dxfObject<QvDbWipeout>(withMarker(u"AcDbWipeout", groups))->imageSize(true), QvGeVector2d(1, 1));
  EXPECT_EQ(dxfObject<QvDbRasterImage>(withMarker(u"AcDbRasterImage", groups))->imageSize(true), QvGeVector2d(0, 0));
  QvDbWipeoutPtr wipeout = add<QvDbWipeout>();
  wipeout->setImageSize(QvGeVector2d(0.2, 3));
  // Each axis is judged by itself: the width 0.2 is below one half and becomes 1, the height 3
  // stays.
  EXPECT_EQ(dwgRecordCopy(*wipeout)->imageSize(true), QvGeVector2d(1, 3));
  const std::vector<RecordedItem> items = dxfItems(*wipeout);
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const RecordedItem& i) { return i.code == 100 && i.text.compare(u"AcDbWipeout") == 0; }));
  EXPECT_EQ(ownCodes(items).front(), 90);
}

// A DWG polygon record whose point count is the only thing that differs.
class DamagedBoundary : public RasterImageTest {
 protected:
  // Writes the record by hand, so the calls must keep the order and types that the image's own
  // reader expects. The result is the code of the exception thrown, or 0 when none was. The image
  // comes back through read, so that its boundary can be looked at afterwards.
  QvResultCode readWithCount(std::int32_t count, QvDbRasterImagePtr& read) {
    QvDbRasterImagePtr made = add<QvDbRasterImage>();
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    // The qualified call writes the entity part alone; the image's own fields are then written one
    // at a time below.
    made->QvDbEntity::writeDwgFields(&filer);
    filer.writeInt32(0);
    for (int i = 0; i < 3; ++i) filer.writePoint3d(QvGePoint3d());
    filer.writePoint2d(QvGePoint2d(4, 4));
    filer.writeInt16(kQvImageClip);
    filer.writeBoolean(true);
    for (int i = 0; i < 3; ++i) filer.writeUInt8(50);
    filer.writeInt16(2);
    filer.writeInt32(count);
    // A point is written only for a count of 1. For the other counts the two ids come straight
    // after the count, so a count of 1000000000 claims far more points than the record has bytes
    // for.
    if (count == 1) filer.writePoint2d(QvGePoint2d(1, 1));
    filer.writeHardPointer(QvDbObjectId());
    filer.writeHardOwner(QvDbObjectId());
    filer.seek(0, 0);
    read = add<QvDbRasterImage>();
    return qvCodeThrownBy([&] { read->readDwgFields(&filer); });
  }
};

// A count beyond the record stops the read with an error. One point can't bound an area, so it is
// read and dropped, and a negative count reads as no points; neither of these two is an error.
TEST_F(DamagedBoundary, CountsBeyondTheRecordAreRefusedAndOnePointIsNoBoundary) {
  QvDbRasterImagePtr read;
  EXPECT_EQ(readWithCount(1000000000, read), eQvObjectImproperlyRead);
  EXPECT_EQ(readWithCount(1, read), 0u);
  EXPECT_TRUE(stored(*read).empty());
  EXPECT_EQ(readWithCount(-3, read), 0u);
  EXPECT_TRUE(stored(*read).empty());
}

TEST_F(RasterImageTest, TheFrameFollowsThePictureOrItsClipInModelSpace) {
  QvDbRasterImagePtr made = image();  // 10 x 6 pixels of 0.5 at (10, 20)
  // Whole pixel coordinates are pixel centres, so the picture runs from -0.5 to 9.5 across and
  // -0.5 to 5.5 down. Pixel y grows downwards and model y upwards: pixel y 5.5 lands at 20, and
  // pixel y -0.5 at 20 + 6 * 0.5 = 23.
  const QvGeTransform3d toModel = made->pixelToModelMatrix();
  EXPECT_EQ(qvTransformTimesPoint3d(toModel, QvGePoint3d(-0.5, 5.5, 0)), QvGePoint3d(10, 20, 0));
  EXPECT_EQ(qvTransformTimesPoint3d(toModel, QvGePoint3d(9.5, -0.5, 0)), QvGePoint3d(15, 23, 0));
  QvArray<QvGePoint3d> frame;
  made->boundaryVertices(frame);
  const std::vector<QvGePoint3d> whole{{10, 20, 0}, {15, 20, 0}, {15, 23, 0}, {10, 23, 0}, {10, 20, 0}};
  EXPECT_EQ(std::vector<QvGePoint3d>(frame.begin(), frame.end()), whole);

  made->setClipBoundary(pointsOf({{-0.5, -0.5}, {3.5, 1.5}}));  // the top-left 4 x 2 pixels
  // The clip counts only while this option is set. With the show option alone, further down, the
  // same stored boundary is passed over and the extents are those of the whole picture.
  made->setDisplayOptions(kQvImageShow | kQvImageClip);
  frame = QvArray<QvGePoint3d>();
  made->boundaryVertices(frame);
  // Two clip points are opposite corners and give a closed frame of five. Pixel (3.5, 1.5) maps to
  // x = 10 + 4 * 0.5 = 12 and y = 20 + (5.5 - 1.5) * 0.5 = 22.
  const std::vector<QvGePoint3d> clipped{{10, 23, 0}, {10, 22, 0}, {12, 22, 0}, {12, 23, 0}, {10, 23, 0}};
  EXPECT_EQ(std::vector<QvGePoint3d>(frame.begin(), frame.end()), clipped);
  QvGeExtents3d box;
  made->computeExtents(box);
  EXPECT_EQ(box.minPoint(), QvGePoint3d(10, 22, 0));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(12, 23, 0));

  made->setDisplayOptions(kQvImageShow);  // the clip unused: the whole picture
  made->computeExtents(box);
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(15, 23, 0));
  // Scaling is about the origin, so the corner (10, 20) moves to (20, 40) as well. The box is
  // reused on purpose: had computeExtents only widened it, its minimum would have stayed at the
  // earlier, smaller values.
  made->applyTransform(QvGeTransform3d::uniformScaling(2.0));
  made->computeExtents(box);
  EXPECT_EQ(box.minPoint(), QvGePoint3d(20, 40, 0));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(30, 46, 0));
}

// The polygon goes from the clip to the picture's edge, round the picture's four corners, and back
// over the same bridge before it follows the clip. The bridge is walked once each way, so it
// encloses no area of its own, and a single polygon can describe a picture with a hole.
TEST_F(RasterImageTest, AnInvertedClipBecomesOneKeyholePolygonBridgedFromItsNearestPoint) {
  QvDbRasterImagePtr made = image();
  made->setClipBoundary(kSquareClip);
  const QvArray<QvGePoint2d> keyhole = made->imageImpl()->invertedClipPolygon();
  // (1, 1) lies 1.5 from the bottom-left corner's edges; the first edge (left) wins the tie.
  const std::vector<QvGePoint2d> expected{{1, 1},     {-0.5, 1},  {-0.5, -0.5}, {9.5, -0.5}, {9.5, 5.5}, {-0.5, 5.5},
                                          {-0.5, 1},  {1, 1},     {8, 1},       {8, 4},      {1, 4},     {1, 1}};
  EXPECT_EQ(std::vector<QvGePoint2d>(keyhole.begin(), keyhole.end()), expected);
  // The seven extra points are the clip's starting point, the bridge's foot on the edge, the four
  // corners and the foot again; for the five-point clip that makes 12.
  EXPECT_EQ(keyhole.length(), kSquareClip.length() + 7);
  // One point is put straight into the implementation object, because setClipBoundary refuses it
  // with eQvInvalidInput, as the last check shows. The keyhole of such a boundary is empty.
  made->imageImpl()->clipBoundary = pointsOf({{1, 1}});
  EXPECT_TRUE(made->imageImpl()->invertedClipPolygon().isEmpty());
  EXPECT_EQ(qvCodeThrownBy([&] { made->setClipBoundary(pointsOf({{1, 1}})); }), eQvInvalidInput);
}

// Saved in a version without the inverted flag (R13 to 2007) an inverted clip becomes its
// keyhole, the boundary kept aside; it comes back only while the image still clips by the
// keyhole saved, and the record goes either way. Newer versions keep the flag.
TEST_F(RasterImageTest, AnInvertedClipIsKeptAsideForVersionsWithoutTheFlag) {
  struct Case {
    const char* what;
    int version;
    bool editedAfterSave;
    bool keyholeSaved, restored;
  } const cases[] = {{"R2000, read back unchanged", 23, false, true, true},
                     {"R2000, boundary changed after the save", 23, true, true, false},
                     {"2007", 27, false, true, true},
                     {"2010 keeps its flag", 29, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbRasterImagePtr made = image();
    made->setClipBoundary(kSquareClip);
    made->setClipInverted(true);
    // Taken before the save, since the save may replace the clip boundary the keyhole is worked
    // out from.
    const QvArray<QvGePoint2d> keyhole = made->imageImpl()->invertedClipPolygon();
    made->imageImpl()->saveInvertedClip(made.get(), c.version);
    EXPECT_EQ(made->isClipInverted(), !c.keyholeSaved);
    // After a save for an older version the boundary is the keyhole of 12 points; for the newest
    // version it is still the clip's own 5.
    EXPECT_EQ(stored(*made).size(), c.keyholeSaved ? keyhole.length() : kSquareClip.length());
    // The boundary kept aside lives in the image's extension dictionary, so the dictionary exists
    // only where a keyhole was saved.
    EXPECT_EQ(made->extensionDictionary().isNull(), !c.keyholeSaved);
    // Moves one point of what is by now the keyhole. It keeps its 12 points but no longer equals
    // the one saved, so the old clip must not come back over the edit.
    if (c.editedAfterSave) made->imageImpl()->clipBoundary.at(3) = QvGePoint2d(2, 2);
    made->imageImpl()->restoreInvertedClip(made.get());
    // The flag ends up set in two ways: it was restored with the clip, or it was never taken away,
    // as in the 2010 case.
    EXPECT_EQ(made->isClipInverted(), c.restored || !c.keyholeSaved);
    if (c.restored) EXPECT_EQ(stored(*made), std::vector<QvGePoint2d>(kSquareClip.begin(), kSquareClip.end()));
    if (c.editedAfterSave) EXPECT_EQ(stored(*made).size(), keyhole.length());
    EXPECT_TRUE(made->extensionDictionary().isNull()) << "the record goes with its dictionary";
  }
}

// Both faults are written past the setters: a boundary of one point, and a reactor id that names a
// line. The audit runs twice, first only reporting and then correcting, and must report the same
// two faults each time.
TEST_F(RasterImageTest, TheAuditResetsShortBoundariesAndClearsReactorsThatAreNone) {
  QvDbRasterImagePtr made = image();
  made->imageImpl()->clipBoundary = pointsOf({{3, 3}});
  made->imageImpl()->reactorId = add<QvDbLine>()->objectId();
  EntityAuditLog check;
  made->audit(&check);
  EXPECT_EQ(check.lines.size(), 2u);
  EXPECT_EQ(stored(*made).size(), 1u) << "nothing fixed without fixing";
  EntityAuditLog fix(true);
  made->audit(&fix);
  // Has to stop the test on failure, because the lines below index the log and would read past its
  // end.
  ASSERT_EQ(fix.lines.size(), 2u);
  EXPECT_EQ(fix.lines[0], "Number of points in clipping boundary 1 -> Set to Default");
  EXPECT_EQ(fix.lines[1].substr(fix.lines[1].size() - 11), "Set to Null");
  // The default is the whole picture as two opposite corners. For 10 by 6 pixels these lie half a
  // pixel outside the first and last pixel centres: (-0.5, -0.5) and (9.5, 5.5).
  EXPECT_EQ(stored(*made), (std::vector<QvGePoint2d>{{-0.5, -0.5}, {9.5, 5.5}}));
  EXPECT_TRUE(made->reactorId().isNull());
}

TEST_F(RasterImageTest, ANewImageClosedInADatabaseIsTiedToItsDefinitionByAReactorItOwns) {
  QvDbRasterImageDefPtr definition = add<QvDbRasterImageDef>();
  const QvDbObjectId definitionId = definition->objectId();
  // Closes the definition before the image is closed, since that close adds a reactor to the
  // definition's own list.
  definition = QvDbRasterImageDefPtr();
  QvDbRasterImagePtr made = QvDbRasterImage::newInstance();
  made->setImageDefId(definitionId);
  // The id is kept because the pointer is dropped next; it is the way back to the image after its
  // close has run.
  const QvDbObjectId imageId = database_->addObject(made.get());
  made = QvDbRasterImagePtr();  // the first close

  made = QvDbRasterImagePtr::cast(imageId.safeOpenObject(kQvDbForRead).get());
  const QvDbObjectId reactorId = made->reactorId();
  ASSERT_FALSE(reactorId.isNull());
  EXPECT_EQ(reactorId.safeOpenObject(kQvDbForRead)->ownerId(), imageId);
  EXPECT_EQ(stored(*made).size(), 2u) << "a new image clips to its whole picture";
  const QvDbObjectPtr opened = definitionId.safeOpenObject(kQvDbForRead);
  const QvArray<QvDbObjectId> reactors = opened->persistentReactorIds();
  // The tie holds from both ends: the image names the reactor and owns it, and the definition
  // lists it among its persistent reactors.
  EXPECT_NE(std::find(reactors.begin(), reactors.end(), reactorId), reactors.end());
}

// Records the colour and fill of each polygon and the colour of each frame line.
class GeometryNothing : public QvGiWorldDrawStub {
 public:
  QV_GI_GEOMETRY_DRAWS_NOTHING
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
};

// Notes the colour and fill in force at the moment of each call, so a trait that is set too late,
// or not put back before the frame, shows in the list. Of the points only their number is kept.
class MaskRecorder : public GeometryNothing {
 public:
  void drawPolygon(std::int32_t count, const QvGePoint3d*) override {
    drawn.push_back({"mask", trueColor(), fillType(), count});
  }
  void drawPolyline(std::int32_t count, const QvGePoint3d*, const QvGeVector3d*, std::int32_t) override {
    drawn.push_back({"frame", trueColor(), fillType(), count});
  }
  struct Call {
    std::string what;
    std::uint32_t color, fill;
    std::int32_t count;
    // Lets a test compare a whole list of calls with the expected one in a single check.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> drawn;
};

// A context of the test's database: paper colour, plotting flag, and text measured as cells
// 0.6 of the height wide.
class PaperContext : public QvGiContext {
 public:
  QvDbDatabase* database() const override { return drawing; }
  std::uint32_t paperColor() const override { return paper; }
  bool isPlotting() const override { return plotting; }
  void textExtents(const QvGiTextStyle& style, const char16_t*, std::int32_t count, bool, QvGePoint3d& low,
                   QvGePoint3d& high, QvGePoint3d*) const override {
    low = QvGePoint3d();
    // The box starts at the origin and grows with the character count: "a.png" has five
    // characters, so at height 1 it measures 0.6 * 1 * 5 = 3 wide and 1 high.
    high = QvGePoint3d(0.6 * style.textSize() * count, style.textSize(), 0);
  }
  QvDbDatabase* drawing = nullptr;
  std::uint32_t paper = 0;
  bool plotting = false;
};

// What an image draws per viewport: "frame" and "text NAME @x,y h=H" in order.
class ViewportRecorder : public QvGiBaseVectorizer {
 public:
  void drawPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, std::int32_t) override {
    drawn.push_back("frame");
  }
  void drawTextStyled(const QvGePoint3d& at, const QvGeVector3d&, const QvGeVector3d&, const char16_t* characters,
                      std::int32_t count, bool, const QvGiTextStyle& style) override {
    char place[64];
    std::snprintf(place, sizeof place, " @%g,%g h=%g", at.x, at.y, style.textSize());
    // Each UTF-16 unit becomes one char, which is right for the plain ASCII names used here. The
    // length comes from count, not from a closing zero.
    drawn.push_back("text " + std::string(characters, characters + count) + place);
  }
  std::vector<std::string> drawn;
};

// Without raster services a shown image stands in its file's name, centred, between the frames
// its settings ask for: under the picture (setting 2) before it, over it (1) after; FRAME 2
// shows frames on screen only. An unloaded definition leaves the frame alone.
TEST_F(RasterImageTest, AnImageWithoutItsPictureDrawsItsFileNameBetweenItsFrames) {
  QvDbRasterImageDefPtr definition = add<QvDbRasterImageDef>();
  definition->setSourceFileName(u"a.png");
  QvDbRasterImagePtr made = image();  // 10 x 6 pixels of 0.5 at (10, 20)
  made->setImageDefId(definition->objectId());
  made->setDisplayOptions(kQvImageShow);
  // The picture's centre is (12.5, 21.5). Half of the name's 3 by 1 taken off it gives (11, 21),
  // the lower left corner where the text starts.
  const std::string name = "text a.png @11,21 h=1";  // 5 wide and 3 high, the name 3 by 1
  const struct {
    const char* what;
    std::int16_t frame, imageFrame;
    bool plotting, loaded;
    std::vector<std::string> drawn;
  } cases[] = {{"frame over", 3, 1, false, true, {name, "frame"}},
               {"frame under", 3, 2, false, true, {"frame", name}},
               {"screen frames on screen", 2, 1, false, true, {name, "frame"}},
               {"screen frames in a plot", 2, 1, true, true, {name}},
               {"frames plotted", 1, 1, true, true, {name, "frame"}},
               {"definition not loaded", 1, 1, false, false, {"frame"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both settings are stored in the database and outlast a case, so each case sets the two of
    // them again. The recorder is new each time and starts with an empty list.
    database_->assignFRAME(c.frame);
    QvDbRasterVariables::openForDrawing(database_.get(), kQvDbForWrite)->setImageFrame(c.imageFrame);
    definition->imageDefImpl()->loaded = c.loaded;
    QvStaticRxObject<PaperContext> context;
    context.drawing = database_.get();
    context.plotting = c.plotting;
    ViewportRecorder draw;
    draw.setContext(&context);
    made->drawViewport(&draw);
    EXPECT_EQ(draw.drawn, c.drawn);
  }
}

// An image draws its picture and frame in its viewport drawing; exploded, that drawing goes
// into the sink's view of world coordinates, and the frame becomes a closed polyline around
// the picture.
TEST_F(RasterImageTest, AnExplodedImageGivesTheFrameItsViewportDrawingDraws) {
  QvDbRasterImageDefPtr definition = add<QvDbRasterImageDef>();
  definition->setSourceFileName(u"a.png");
  QvDbRasterImagePtr made = image();  // 10 x 6 pixels of 0.5 at (10, 20)
  made->setImageDefId(definition->objectId());
  made->setDisplayOptions(kQvImageShow);
  database_->assignFRAME(1);
  QvDbRasterVariables::openForDrawing(database_.get(), kQvDbForWrite)->setImageFrame(1);
  QvStaticRxObject<PaperContext> context;
  context.drawing = database_.get();
  QvGiDrawObjectForExplode sink;
  sink.setContext(&context);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(sink.explodeEntity(*made, pieces), eQvOk);
  // One piece comes out, the frame. The file name that stands in for the picture in a viewport
  // gives no piece.
  ASSERT_EQ(pieces.length(), 1);
  auto frame = QvSmartPtr<QvDb2dPolyline>::cast(pieces[0].get());
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->isClosedCurve());
  std::vector<QvGePoint3d> corners;
  for (QvDbObjectIteratorPtr it = frame->iterateVertices(); !it->done(); it->step())
    corners.push_back(QvDb2dVertexPtr::cast(it->entity(kQvDbForRead).get())->position());
  // The drawn frame repeats its first point at the end; the closed polyline doesn't need that, so
  // it has four vertices and its closed flag instead of five.
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_TRUE(corners[0].equalsWithin({10, 20, 0}));
  EXPECT_TRUE(corners[2].equalsWithin({15, 23, 0}));

}

// A picture of a given size that reports a resolution of 100 pixels per inch.
class TestPicture : public QvGiRasterImage {
 public:
  TestPicture(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {}
  std::uint32_t widthInPixels() const override { return width_; }
  std::uint32_t heightInPixels() const override { return height_; }
  // Gives the resolution through its parameters and the unit code as its result. Code 5 has the
  // factor 25.4, so a definition holding this picture gets a pixel size of 25.4 / 100 = 0.254.
  std::int32_t nativeResolution(double& x, double& y) const override {
    x = y = 100;
    return 5;
  }

 private:
  std::uint32_t width_, height_;
};

// Raster services that hand out one picture for any file, counting the files asked for.
class TestRasterServices : public QvRxRasterServices {
 public:
  QvSmartPtr<QvGiRasterImage> loadImage(const QvString& fileName) override {
    asked.push_back(std::u16string(fileName.c_str()));
    // Makes a new picture for each request. A definition that loaded twice would therefore show it
    // both by a longer list and by a different pointer.
    return QvRxObjectImpl<TestPicture, QvGiRasterImage>::createObject(80u, 60u);
  }
  std::vector<std::u16string> asked;
};

// A parallel view along -Z whose eye coordinates are world coordinates.
class PlanView : public QvGiViewport {
 public:
  QvGeTransform3d modelToEyeTransform() const override { return {}; }
  QvGeTransform3d eyeToModelTransform() const override { return {}; }
  QvGeTransform3d worldToEyeTransform() const override { return {}; }
  QvGeTransform3d eyeToWorldTransform() const override { return {}; }
  bool isPerspective() const override { return false; }
  bool doPerspective(QvGePoint3d&) const override { return false; }
  bool doInversePerspective(QvGePoint3d&) const override { return false; }
  QvGeVector2d pixelDensity(const QvGePoint3d&) const override { return {1, 1}; }
  std::int32_t viewportNumber() const override { return 1; }
  std::int32_t clientWindowId() const override { return 0; }
  double linetypeScaleFactor() const override { return 1; }
  double twoPixelLength() const override { return 2; }
  bool isLayerVisible(QvDbStub*) const override { return true; }
  QvGePoint3d cameraLocation() const override { return {0, 0, 1}; }
  QvGePoint3d cameraTarget() const override { return {}; }
  QvGeVector3d cameraUpVector() const override { return {0, 1, 0}; }
  QvGeVector3d eyeVector() const override { return {0, 0, 1}; }
  void fieldCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const override {
    lowerLeft = {0, 0};
    upperRight = {100, 100};
  }
  // Reports neither a front nor a back plane and returns false in one step. The two distances are
  // left unwritten, so they have no meaning after the call.
  bool clipPlanes(bool& frontOn, bool& backOn, double&, double&) const override { return frontOn = backOn = false; }
};

// What a picture draws through the device: its boundary's point count and the vectors.
class PictureRecorder : public ViewportRecorder {
 public:
  QvGiViewport& viewport() const override { return view; }
  // Mutable because viewport() is const yet has to hand out a reference through which the view can
  // be changed.
  mutable QvStaticRxObject<PlanView> view;
  // Writes down the point count of the boundary, 0 when the picture is not clipped, and adds a
  // word for transparency and for a missing picture.
  void drawRasterImageDc(const QvGePoint3d&, const QvGeVector3d& u, const QvGeVector3d&, const QvGiRasterImage* image,
                         const QvGePoint2d*, std::uint32_t boundaryCount, bool transparency, double, double,
                         double) override {
    drawn.push_back("picture " + std::to_string(boundaryCount) + (transparency ? " transparent" : "") +
                    (image != nullptr ? "" : " none"));
    lastU = u;
  }
  QvGeVector3d lastU;
};

// A definition reads its picture once, through the raster services, from the file the host
// finds beside the drawing; a picture it holds takes its size and pixel size from it.
TEST_F(RasterImageTest, ADefinitionReadsItsPictureOnceThroughTheRasterServices) {
  const std::string file = testScratchPath("picture.png");
  // An empty file is enough: the host only has to find it, and the test's raster services make up
  // their picture without reading it.
  std::fclose(std::fopen(file.c_str(), "w"));
  QvStaticRxObject<QvDbHostAppServices> host;
  database_->setAppServices(&host);
  QvDbRasterImageDefPtr missing = add<QvDbRasterImageDef>();
  missing->setSourceFileName(u"no-such-picture.png");
  QvDbRasterImageDefPtr found = add<QvDbRasterImageDef>();
  found->setSourceFileName(QvString(std::u16string(file.begin(), file.end()).c_str()));

  EXPECT_TRUE(found->image().isNull()) << "no raster services";
  EXPECT_TRUE(found->imageDefImpl()->loadFailed);
  // A failed load is remembered and not tried again, so the mark is cleared by hand before the
  // services exist; otherwise the later load of found would give nothing.
  found->imageDefImpl()->loadFailed = false;
  // The module is registered under the file name that the raster services are looked up by, so the
  // definition reaches this one without a real library.
  auto* services = new QvRxStaticModule<TestRasterServices>(services_->moduleFileName(u"RxRasterServices"));
  qvDynamicLinker()->registerModule(services, false);
  // Asked twice on purpose. The file is looked for before the services are called, so a file that
  // isn't there must leave their list empty both times.
  EXPECT_TRUE(missing->image().isNull());
  EXPECT_TRUE(missing->image().isNull());
  EXPECT_TRUE(services->asked.empty()) << "a file not found is not read, and not looked for twice";
  const QvSmartPtr<QvGiRasterImage> picture = found->image();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture->originKind(), 0) << "read from a file by its definition";
  EXPECT_EQ(found->image().get(), picture.get());
  EXPECT_EQ(services->asked.size(), 1u);
  EXPECT_EQ(found->size(), QvGeVector2d(80, 60));
  EXPECT_EQ(found->resolutionUnits(), 5);
  EXPECT_NEAR(found->pixelSize().x, 0.254, 1e-12);
  // Taken down in order: the definition gives up its picture before the module that made it is
  // unloaded, and the database forgets host, a local object that ends with this test while the
  // database is still there.
  found->imageDefImpl()->image = nullptr;
  qvDynamicLinker()->unloadModule(services->moduleName());
  database_->setAppServices(nullptr);
}

// A picture the definition hands out goes to the device with the clip boundary (an inverted
// clip as its keyhole of the polygon's points and seven more) while the clip option is set,
// and only square to the screen unless unaligned pictures are shown.
TEST_F(RasterImageTest, APictureIsDrawnSquareToTheScreenClippedByItsBoundary) {
  QvDbRasterImageDefPtr definition = add<QvDbRasterImageDef>();
  // The picture is placed in the definition directly, so neither a file nor raster services are
  // needed. Its 10 by 6 pixels match the size image() sets.
  definition->imageDefImpl()->setImage(QvRxObjectImpl<TestPicture, QvGiRasterImage>::createObject(10u, 6u));
  QvDbRasterImagePtr made = image();
  made->setImageDefId(definition->objectId());
  made->setClipBoundary(kSquareClip);
  // With FRAME at 0 no frame is drawn, so the expected lists hold pictures alone.
  database_->assignFRAME(0);
  // A turn of half a radian. The two pixel vectors keep their length of 0.5 and their right angle,
  // so the one thing that differs from the upright case is the alignment with the screen.
  const double c = std::cos(0.5), s = std::sin(0.5);
  const struct {
    const char* what;
    std::int16_t options;
    bool inverted, turned;
    std::vector<std::string> drawn;
  } cases[] = {{"no clip option", kQvImageShow, false, false, {"picture 0"}},
               {"clipped", kQvImageShow | kQvImageClip, false, false, {"picture 5"}},
               {"inverted", kQvImageShow | kQvImageClip, true, false, {"picture 12"}},
               {"transparent", kQvImageShow | kQvImageTransparent, false, false, {"picture 0 transparent"}},
               {"turned", kQvImageShow, false, true, {}},
               {"turned, unaligned shown", kQvImageShow | kQvImageShowUnaligned, false, true, {"picture 0"}},
               {"not shown", 0, false, false, {}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // One image serves all the cases, so options, inverted flag and orientation are set anew each
    // time and nothing is carried over from the case before.
    made->setDisplayOptions(k.options);
    made->setClipInverted(k.inverted);
    made->setOrientation(QvGePoint3d(10, 20, 0), k.turned ? QvGeVector3d(0.5 * c, 0.5 * s, 0) : QvGeVector3d(0.5, 0, 0),
                         k.turned ? QvGeVector3d(-0.5 * s, 0.5 * c, 0) : QvGeVector3d(0, 0.5, 0));
    QvStaticRxObject<PaperContext> context;
    context.drawing = database_.get();
    PictureRecorder draw;
    draw.setContext(&context);
    made->drawViewport(&draw);
    EXPECT_EQ(draw.drawn, k.drawn);
  }
}

// The mask takes the context's paper colour (0x00BBGGRR turned into a true colour of red, green,
// blue), filled; the frame goes back to the wipeout's own colour.
TEST_F(RasterImageTest, AWipeoutMasksInThePaperColourOfItsContext) {
  QvDbWipeoutPtr made = add<QvDbWipeout>();
  made->setOrientation(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));
  made->setImageSize(QvGeVector2d(1, 1));
  const std::uint32_t own = 0xC2010203;
  const struct {
    std::uint32_t paper, mask;
  } cases[] = {{0x00FFFFFF, 0xC2FFFFFF}, {0x00332211, 0xC2112233}, {0x00000000, 0xC2000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    QvStaticRxObject<PaperContext> context;
    context.drawing = database_.get();
    context.paper = c.paper;
    MaskRecorder draw;
    draw.setContext(&context);
    // Stands for the wipeout's own colour, set before drawing. The frame has to come out in it
    // again after the mask was drawn in the paper colour.
    draw.setTrueColor(own);
    made->drawWorld(&draw);
    // The mask comes first and is filled, with the 4 corners of the picture. The frame follows
    // unfilled as a line of 5 points, the last one closing it.
    const std::vector<MaskRecorder::Call> expected{{"mask", c.mask, kQvGiFillAlways, 4},
                                                   {"frame", own, kQvGiFillNever, 5}};
    EXPECT_EQ(draw.drawn, expected);
  }
}

}  // namespace raster_image_tests
