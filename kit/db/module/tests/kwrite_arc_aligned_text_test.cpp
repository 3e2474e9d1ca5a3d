// An arc-aligned text built through the API, written as an R2000 DWG copy: the toolkit accepts
// it and draws the text's characters along the arc from the graphics recorded for it, the kit
// reads it back with its fields and its arc, and a text whose arc was erased keeps drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/arc.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/text/arc_aligned_text.h"

namespace {

// How far a drawn point may lie from where it belongs, in drawing units: the recording's
// chords and the device's whole units on a drawing about 6 units across.
constexpr double kArcDrawDeviation = 0.02;

class KwriteArcTextTest : public KwriteTest {
 protected:
  // Model space: an arc about (5, 5) of radius 3 from 0 to 180 degrees and the text "ARCTEXT"
  // of size 0.5 following it on its outside, centred. With eraseArc the arc is erased after.
  QvDbDatabasePtr drawingWithArcText(bool eraseArc) {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    QvDbArcPtr arc = QvDbArc::newInstance();
    arc->applyDatabaseDefaults(database.get());
    arc->assignCenter({5, 5, 0});
    arc->assignRadius(3);
    arc->arcImpl()->endAngle = std::numbers::pi;
    model->appendEntity(arc.get());
    const QvDbObjectId arcId = arc->objectId();
    arc = nullptr;
    QvDbArcAlignedTextPtr text = QvDbArcAlignedText::newInstance();
    text->applyDatabaseDefaults(database.get());
    text->assignTextString(u"ARCTEXT");
    text->assignTextSize(0.5);
    text->assignAlignment(4);
    model->appendEntity(text.get());
    text->setArcId(arcId);
    text = nullptr;
    model = nullptr;
    if (eraseArc) QvDbObjectPtr(arcId.safeOpenObject(kQvDbForWrite))->erase();
    return database;
  }
  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteArcTextTest, R2000CopyDrawsTheCharactersAlongTheArc) {
  QvDbDatabasePtr database = drawingWithArcText(false);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  std::string dump;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "arc-text.dwg", &dump), 0) << dump;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 2u);
  const QvDbArcAlignedTextPtr text = QvDbArcAlignedTextPtr::cast(entities[1].get());
  ASSERT_TRUE(text) << entities[1]->runtimeClass()->className().narrowText();
  EXPECT_EQ(text->textString(), QvString(u"ARCTEXT"));
  EXPECT_DOUBLE_EQ(text->radius(), 3.0);
  EXPECT_EQ(text->arcId(), entities[0]->objectId());
  std::string drawn;
  ASSERT_EQ(kwriteRunTool("hctdraw", "'" + kwriteSaved(bytes, "arc-text-drawn.dwg") + "'", &drawn), 0) << drawn;
  // The arc comes first, one polyline; then the characters. The arc's device box is the
  // box of the arc (x 2 to 8, y 5 to 8), which takes the rest back to the drawing.
  const std::size_t arcStart = drawn.find("moveTo");
  const std::size_t textStart = drawn.find("moveTo", arcStart + 1);
  ASSERT_NE(textStart, std::string::npos) << drawn;
  const std::vector<QvGePoint2d> arcPoints = kwriteDrawnPoints(drawn.substr(0, textStart));
  const std::vector<QvGePoint2d> textPoints = kwriteDrawnPoints(drawn.substr(textStart));
  ASSERT_GT(arcPoints.size(), 10u);
  ASSERT_GT(textPoints.size(), 40u) << drawn;
  double low = 1e300, high = -1e300, bottom = 1e300;
  for (const QvGePoint2d& p : arcPoints) low = std::min(low, p.x), high = std::max(high, p.x), bottom = std::min(bottom, p.y);
  const double scale = 6.0 / (high - low);
  double nearest = 1e300, farthest = 0, first = 1e300, last = -1e300;
  for (const QvGePoint2d& d : textPoints) {
    const double x = 2.0 + (d.x - low) * scale - 5.0, y = 5.0 + (d.y - bottom) * scale - 5.0;
    const double distance = std::hypot(x, y), angle = std::atan2(y, x) * 180.0 / std::numbers::pi;
    nearest = std::min(nearest, distance);
    farthest = std::max(farthest, distance);
    first = std::min(first, angle);
    last = std::max(last, angle);
  }
  // Between the arc and a text size beyond it (the chords' corners a little further), spread
  // over some 65 degrees about the top.
  EXPECT_GT(nearest, 3.0 - kArcDrawDeviation);
  EXPECT_LT(farthest, 3.55 + kArcDrawDeviation);
  EXPECT_GT(last - first, 50.0);
  EXPECT_NEAR((first + last) / 2.0, 90.0, 2.0);
}

// The text's arc erased before the save: the text lets go of it and the copy still draws it
// from its own values.
TEST_F(KwriteArcTextTest, TextWhoseArcIsErasedStillDraws) {
  QvDbDatabasePtr database = drawingWithArcText(true);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  std::string dump;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "arc-text-alone.dwg", &dump), 0) << dump;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 1u);
  const QvDbArcAlignedTextPtr text = QvDbArcAlignedTextPtr::cast(entities[0].get());
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->arcId().isNull());
  EXPECT_DOUBLE_EQ(text->radius(), 3.0);
  std::string drawn;
  ASSERT_EQ(kwriteRunTool("hctdraw", "'" + kwriteSaved(bytes, "arc-text-alone-drawn.dwg") + "'", &drawn), 0) << drawn;
  EXPECT_GT(kwriteDrawnPoints(drawn).size(), 40u) << drawn;
}

// Exploded, the text is what it draws, character by character; an R14 copy, which knows no such
// text, holds those pieces in its place, and the drawing saved keeps its text.
TEST_F(KwriteArcTextTest, ExplodesIntoItsCharactersAndR14CopiesHoldThePieces) {
  QvDbDatabasePtr database = drawingWithArcText(false);
  std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*database);
  ASSERT_EQ(entities.size(), 2u);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(entities[1]->explode(pieces), 0u);
  EXPECT_GE(pieces.length(), 7);  // "ARCTEXT"
  for (const QvRxObjectPtr& piece : pieces) EXPECT_TRUE(QvDbEntityPtr::cast(piece.get()));
  entities.clear();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 21);
  std::string dump;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "arc-text-r14.dwg", &dump), 0) << dump;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  const std::vector<QvDbEntityPtr> copied = kwriteModelEntities(*read);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_FALSE(QvDbArcAlignedTextPtr::cast(copied[1].get()));
  const std::vector<QvDbEntityPtr> kept = kwriteModelEntities(*database);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_TRUE(QvDbArcAlignedTextPtr::cast(kept[1].get()));
}

}  // namespace
