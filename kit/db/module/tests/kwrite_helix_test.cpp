// A helix built through the API in files: an R2000 DWG copy the toolkit accepts and the kit
// reads back as the same helix, and an R14 text DXF file holding a plain spline in its place;
// helices written by ezdxf read with their parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/helix.h"

namespace {

// How far a drawn point may lie from the curve, in drawing units: the recording's chords and
// the device's whole units on a drawing about 6 units across.
constexpr double kDrawDeviation = 0.02;

class KwriteHelixTest : public KwriteTest {
 protected:
  // A drawing whose model space holds one helix: 2.5 counterclockwise turns about (5, 5, 0),
  // radius 2 growing to 3, rising 4 a turn.
  QvDbDatabasePtr drawingWithHelix() {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    QvDbHelixPtr helix = QvDbHelix::newInstance();
    helix->applyDatabaseDefaults(database.get());
    helix->assignAxisBasePoint({5, 5, 0});
    helix->assignHelixStartPoint({7, 5, 0});
    helix->assignRadius(3);
    helix->assignTurns(2.5);
    helix->assignTurnHeight(4);
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(helix.get());
    EXPECT_EQ(helix->rebuildCurve(), 0u);
    return database;
  }
  // The device points taken back to the drawing by the box they fill (the view fits the
  // drawing's extents to the page, y up), then the largest distance of one from the top view
  // of the helix's curve (sampled finely), in drawing units.
  static double farthestFromTopView(const std::vector<QvGePoint2d>& device, QvDbDatabase& database) {
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(database);
    const QvDbHelixPtr helix = QvDbHelixPtr::cast(entities.at(0).get());
    double start = 0, end = 0;
    helix->startParameter(start);
    helix->endParameter(end);
    std::vector<QvGePoint2d> curve;
    for (int i = 0; i <= 4000; ++i) {
      QvGePoint3d p;
      helix->pointAtParameter(start + (end - start) * i / 4000.0, p);
      curve.push_back({p.x, p.y});
    }
    auto box = [](const std::vector<QvGePoint2d>& points, QvGePoint2d& low, QvGePoint2d& high) {
      low = high = points.front();
      for (const QvGePoint2d& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
    };
    QvGePoint2d deviceLow, deviceHigh, curveLow, curveHigh;
    box(device, deviceLow, deviceHigh);
    box(curve, curveLow, curveHigh);
    const double scale = (curveHigh.x - curveLow.x) / (deviceHigh.x - deviceLow.x);
    double farthest = 0;
    for (const QvGePoint2d& d : device) {
      const QvGePoint2d p(curveLow.x + (d.x - deviceLow.x) * scale, curveLow.y + (d.y - deviceLow.y) * scale);
      double nearest = 1e300;
      for (const QvGePoint2d& c : curve) nearest = std::min(nearest, std::hypot(c.x - p.x, c.y - p.y));
      farthest = std::max(farthest, nearest);
    }
    return farthest;
  }
  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteHelixTest, R2000CopyKeepsTheHelix) {
  QvDbDatabasePtr database = drawingWithHelix();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  std::string dump;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "helix.dwg", &dump), 0) << dump;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 1u);
  QvDbHelixPtr helix = QvDbHelixPtr::cast(entities[0].get());
  ASSERT_TRUE(helix) << entities[0]->runtimeClass()->className().narrowText();
  EXPECT_DOUBLE_EQ(helix->turns(), 2.5);
  EXPECT_DOUBLE_EQ(helix->radius(), 3.0);
  EXPECT_TRUE(helix->helixImpl()->parametersValid);
  QvGePoint3d end;
  ASSERT_EQ(helix->endPoint(end), 0u);
  EXPECT_LT(end.distance({2, 5, 10}), 1e-9);  // 2.5 turns from (7, 5) at radius 3, 10 up
  EXPECT_TRUE(services_.warnings.empty());
  helix = nullptr;
  // What the toolkit draws of the copy: the helix from the graphics recorded for it.
  std::string drawn;
  ASSERT_EQ(kwriteRunTool("hctdraw", "'" + kwriteSaved(bytes, "helix-drawn.dwg") + "'", &drawn), 0) << drawn;
  const std::vector<QvGePoint2d> device = kwriteDrawnPoints(drawn);
  ASSERT_GT(device.size(), 20u) << drawn;
  EXPECT_LT(farthestFromTopView(device, *database), kDrawDeviation);
}

// A helix without a curve beside a line: a DWG file of it loads with the helix kept as read,
// its spline part told as ignored; a DXF file whose helix part builds no curve either loads
// without the helix, told as dropped. The line stays in both.
TEST_F(KwriteHelixTest, AHelixWithoutACurveLeavesTheRestOfTheFile) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
  QvDbHelixPtr helix = QvDbHelix::newInstance();
  helix->assignTurns(0);
  for (QvDbEntityPtr entity : {QvDbEntityPtr(helix.get()), QvDbEntityPtr(QvDbLine::newInstance().get())}) {
    entity->applyDatabaseDefaults(database.get());
    model->appendEntity(entity.get());
  }
  helix = nullptr;
  model = nullptr;
  const auto readBack = [&](std::vector<std::uint8_t> bytes) {
    services_.warnings.clear();
    QvDbDatabasePtr read = kwriteNewDrawing(&services_, false);
    read->readFile(loaderStream(bytes).get(), false);
    std::vector<std::string> kinds;
    for (const QvDbEntityPtr& entity : kwriteModelEntities(*read))
      kinds.push_back(entity->runtimeClass()->className().narrowText());
    return kinds;
  };
  const auto told = [&](const char16_t* text) {
    return std::any_of(services_.warnings.begin(), services_.warnings.end(),
                       [&](const std::u16string& warning) { return warning.find(text) != std::u16string::npos; });
  };
  for (const int version : {23, 29}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(readBack(kwriteBytes(*database, version)), (std::vector<std::string>{"AcDbHelix", "AcDbLine"}));
    EXPECT_TRUE(told(u"Spline data of the helix"));
  }
  EXPECT_EQ(readBack(kwriteDxfBytes(*database, 29)), std::vector<std::string>{"AcDbLine"});
  EXPECT_TRUE(told(u"AcDbHelix"));
}

TEST_F(KwriteHelixTest, R14TextDxfHoldsAPlainSpline) {
  QvDbDatabasePtr database = drawingWithHelix();
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database->writeFile(stream.get(), 1, QvDbFileVersion(21), false);
  std::string text(stream->length(), '\0');
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(reinterpret_cast<std::uint8_t*>(text.data()), std::uint32_t(text.size()));
  const std::string section = text.substr(text.find("ENTITIES"));
  EXPECT_EQ(section.find("HELIX"), std::string::npos);
  EXPECT_NE(section.find("SPLINE"), std::string::npos);
  // The drawing itself keeps its helix after the save.
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*database);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_TRUE(QvDbHelixPtr::cast(entities[0].get()));
}

// The loader seed scripts/make_helix_seed.py writes through ezdxf: a helix of 2.5 turns about
// the z axis and a clockwise spiral of one turn; both go on into an R2000 copy.
TEST_F(KwriteHelixTest, HelicesWrittenByEzdxfReadAndResave) {
  std::ifstream in(std::string(testSourceDir()) + "/kit/db/module/fuzz/dxf_seeds/r2010-helices.dxf", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  QvDbDatabasePtr read = loaderRead(bytes, false);
  std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 2u);
  QvDbHelixPtr first = QvDbHelixPtr::cast(entities[0].get());
  QvDbHelixPtr second = QvDbHelixPtr::cast(entities[1].get());
  ASSERT_TRUE(first && second);
  EXPECT_LT(first->axisBasePoint().distance({0, 0, 0}), 1e-12);
  EXPECT_LT(first->helixStartPoint().distance({3, 0, 0}), 1e-12);
  EXPECT_DOUBLE_EQ(first->radius(), 3.0);
  EXPECT_DOUBLE_EQ(first->turns(), 2.5);
  EXPECT_DOUBLE_EQ(first->turnHeight(), 4.0);
  EXPECT_TRUE(first->isCounterClockwise());
  EXPECT_FALSE(second->isCounterClockwise());
  EXPECT_TRUE(first->helixImpl()->parametersValid);
  // ezdxf's own curve, kept as read: it ends 2.5 turns round at the height of 10.
  QvGePoint3d end;
  ASSERT_EQ(first->endPoint(end), 0u);
  EXPECT_LT(end.distance({-3, 0, 10}), 1e-6);
  first = second = nullptr;
  entities.clear();

  std::vector<std::uint8_t> copy = kwriteBytes(*read, 23);
  std::string dump;
  EXPECT_EQ(kwriteToolkitCheck(copy, "helices.dwg", &dump), 0) << dump;
  EXPECT_EQ(kwriteModelEntities(*loaderRead(copy, false)).size(), 2u);
}

}  // namespace
