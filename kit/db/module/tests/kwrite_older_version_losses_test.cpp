// What a save in an older version cannot keep of a drawing is told: the header variables the
// version's header has no place for and no dictionary variable keeps, once per save with their
// names (those a dictionary variable keeps come back when the file is read); what an R12 file
// has no place for (objects, an entity's lineweight, linetype scale and true colour, a layer's
// lineweight and true colour), and the true colours (up to R14 the lineweights) a DXF file of
// R13 to R2000 keeps no round-trip data of, each kind once with its count; the gradient hatches
// of a colour of their own an R2000 file saves in their first gradient colour, with their count;
// the splines a DWG file keeps by their control data alone, without their fit points.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/spline.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/objects/group.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/module/tests/kwrite_gradient.h"
#include "kit/db/module/tests/kwrite_support.h"

namespace {

// A save of a version as a file type and the warnings it tells.
struct SaveCase {
  const char* name;
  int version;
  int fileType;  // 0 DWG, 1 DXF
  std::vector<std::u16string> told;
};

class KwriteOlderVersionLossesTest : public KwriteTest {
 protected:
  // The warnings told that name header variables.
  std::vector<std::u16string> headerWarnings() const {
    return kwriteWarningsHolding(services_.warnings, u"eader variable");
  }

  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteOlderVersionLossesTest, HeaderVariablesAnOlderVersionHasNoPlaceForAreToldWithTheirNames) {
  const std::u16string noPlace = u": a file of this version has no place for ";
  const std::u16string four = u"4 header variables saved without their values" + noPlace +
                              u"PSOLWIDTH, LATITUDE, LONGITUDE, DIMTXTDIRECTION, and a reader takes their defaults";
  const SaveCase cases[] = {
      {"R2004 DWG", kQvDwgVersionR2004, 0, {four}},
      {"R2004 DXF", kQvDwgVersionR2004, 1, {four}},
      {"R2000 DWG: PSOLWIDTH and SORTENTS kept as dictionary variables", kQvDwgVersionR2000, 0,
       {u"3 header variables saved without their values" + noPlace +
        u"LATITUDE, LONGITUDE, DIMTXTDIRECTION, and a reader takes their defaults"}},
      {"R2007 DXF", kQvDwgVersionR2007, 1,
       {u"Header variable DIMTXTDIRECTION saved without its value: a file of this version has no place for it, and a "
        u"reader takes its default"}},
      {"R2010 DWG", kQvDwgVersionR2010, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    kwriteBytes(*database, kQvDwgVersionR2004);
    EXPECT_EQ(headerWarnings(), std::vector<std::u16string>{}) << "a new drawing's values are the defaults";
    database->assignLATITUDE(48.1);
    database->assignLONGITUDE(11.5);
    database->assignDIMTXTDIRECTION(1);
    database->assignSORTENTS(31);
    database->assignPSOLWIDTH(0.5);
    services_.warnings.clear();
    std::vector<std::uint8_t> bytes =
        kwriteFileBytes(*database, c.version, c.fileType);
    EXPECT_EQ(headerWarnings(), c.told);
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    EXPECT_EQ(copy->valueSORTENTS(), 31);
    EXPECT_EQ(copy->valuePSOLWIDTH(), c.version == kQvDwgVersionR2004 ? 0.25 : 0.5);
    EXPECT_EQ(copy->valueLATITUDE(), c.version >= kQvDwgVersionR2007 ? 48.1 : 37.795);
  }
}

// A drawing with two lines of lineweight 50, one of them with linetype scale 0.7 and a true
// colour; layer "0" of lineweight 35 and a true colour; a dictionary of its own holding two
// xrecords; a group of one line.
QvDbDatabasePtr drawingR12CannotHold(QvDbHostAppServices* services) {
  QvDbDatabasePtr database = kwriteNewDrawing(services);
  QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
  QvCmColor rgb;
  rgb.setRGB(1, 2, 3);
  QvDbObjectId first;
  for (int i = 0; i < 2; ++i) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database.get());
    line->assignEndPoint({1, 1, 0});
    line->assignLineWeight(50);
    if (i == 0) {
      line->assignLinetypeScale(0.7);
      line->assignColor(rgb);
    }
    const QvDbObjectId id = model->appendEntity(line.get());
    if (i == 0) first = id;
  }
  model.release();
  QvSmartPtr<QvDbLayerTableRecord> layer(database->layerZeroId().safeOpenObject(kQvDbForWrite));
  layer->setLineWeight(35);
  layer->setColor(rgb);
  layer.release();
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr own = QvDbDictionary::newInstance();
  named->putEntry(u"MY_DATA", own.get());
  own->putEntry(u"A", QvDbXrecord::newInstance().get());
  own->putEntry(u"B", QvDbXrecord::newInstance().get());
  QvDbDictionaryPtr groups(named->lookupId(u"ACAD_GROUP").safeOpenObject(kQvDbForWrite));
  QvSmartPtr<QvDbGroup> group = QvDbGroup::newInstance();
  groups->putEntry(u"G1", group.get());
  group->append(first);
  return database;
}

TEST_F(KwriteOlderVersionLossesTest, AnOlderSaveTellsEachKindItHasNoPlaceForOnceWithItsCount) {
  const std::u16string noPlace = u": a file of this version has no place for ";
  const std::vector<std::u16string> r12 = {
      u"2 XRECORD objects left out" + noPlace + u"them",
      u"1 GROUP object left out" + noPlace + u"it",
      u"1 DICTIONARY object left out" + noPlace + u"it",
      u"2 entities saved without their lineweight" + noPlace + u"it",
      u"1 entity saved without its linetype scale" + noPlace + u"it",
      u"1 entity saved without its true colour" + noPlace + u"it",
      u"1 record of the LAYER table saved without its lineweight" + noPlace + u"it",
      u"1 record of the LAYER table saved without its true colour" + noPlace + u"it",
  };
  const SaveCase cases[] = {
      {"R12 DXF", kQvDwgVersionR12, 1, r12},
      {"R12 DWG", kQvDwgVersionR12, 0, r12},
      {"R2000 DXF: no round-trip data keeps the true colours", kQvDwgVersionR2000, 1,
       {u"1 entity saved without its true colour" + noPlace + u"it",
        u"1 record of the LAYER table saved without its true colour" + noPlace + u"it"}},
      {"R14 DXF: nor the lineweights", kQvDwgVersionR14, 1,
       {u"2 entities saved without their lineweight" + noPlace + u"it",
        u"1 entity saved without its true colour" + noPlace + u"it",
        u"1 record of the LAYER table saved without its true colour" + noPlace + u"it"}},
      {"R14 DWG keeps them in round-trip data", kQvDwgVersionR14, 0, {}},
      {"R2000 DWG keeps them all", kQvDwgVersionR2000, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbDatabasePtr database = drawingR12CannotHold(&services_);
    services_.warnings.clear();
    std::vector<std::uint8_t> bytes =
        kwriteFileBytes(*database, c.version, c.fileType);
    std::vector<std::u16string> told;
    for (const std::u16string& warning : services_.warnings)
      for (const char16_t* kind : {u" left out: a file", u"lineweight", u"linetype scale", u"true colour"})
        if (warning.find(kind) != std::u16string::npos) {
          told.push_back(warning);
          break;
        }
    EXPECT_EQ(told, c.told);
    if (!c.told.empty()) continue;
    // What is not told comes back.
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*copy);
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0]->lineWeight(), 50);
    EXPECT_TRUE(entities[0]->color().isByColor());
    QvSmartPtr<QvDbLayerTableRecord> layer(copy->layerZeroId().safeOpenObject(kQvDbForRead));
    EXPECT_TRUE(layer->color().isByColor());
  }
}

// Three gradient hatches whose first gradient colour is index 3: two of colour 7, one of
// colour 3.
QvDbDatabasePtr drawingWithGradients(QvDbHostAppServices* services) {
  QvDbDatabasePtr database = kwriteNewDrawing(services);
  QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
  for (const int own : {7, 3, 7}) {
    QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
    hatch->applyDatabaseDefaults(database.get());
    kwriteAssignGradient(*hatch);
    QvGePolyline2d square;
    for (const QvGePoint2d p : {QvGePoint2d(0, 0), QvGePoint2d(10, 0), QvGePoint2d(10, 10), QvGePoint2d(0, 10)})
      square.vertices().append(p);
    square.setClosed(true);
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, square);
    hatch->assignColorIndex(own);
    model->appendEntity(hatch.get());
  }
  return database;
}

// Each gradient hatch, of a colour of its own or of its gradient's first, is saved filled in
// that colour: told once for all of them.
TEST_F(KwriteOlderVersionLossesTest, GradientHatchesSavedInTheirFirstGradientColourAreToldWithTheirCount) {
  const std::u16string three =
      u"3 hatches saved filled in the first colours of their gradients: a file of this version has no place for "
      u"gradients";
  const SaveCase cases[] = {
      {"R2000 DWG", kQvDwgVersionR2000, 0, {three}},
      {"R2000 DXF", kQvDwgVersionR2000, 1, {three}},
      {"R2004 DWG keeps the colours", kQvDwgVersionR2004, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbDatabasePtr database = drawingWithGradients(&services_);
    services_.warnings.clear();
    kwriteFileBytes(*database, c.version, c.fileType);
    EXPECT_EQ(kwriteWarningsHolding(services_.warnings, u"gradient"), c.told);
  }
}

// A spline of control data beside fit data (as a DXF fit spline holds them) loses its fit points
// in a DWG file, whose record holds one kind: told once a save with the count; a DXF file keeps
// both, and a spline of fit data alone is written whole.
TEST_F(KwriteOlderVersionLossesTest, SplinesADwgFileKeepsByTheirControlDataAloneAreToldWithTheirCount) {
  const std::u16string two =
      u"2 splines saved without their fit points: a DWG record holds their control data or their fit points, not "
      u"both, and the control data define the curves";
  const SaveCase cases[] = {
      {"R2000 DWG", kQvDwgVersionR2000, 0, {two}},
      {"2010 DWG", kQvDwgVersionR2010, 0, {two}},
      {"2010 DXF", kQvDwgVersionR2010, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    {
      QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
      QvGePoint3dArray fit;
      for (const double x : {0.0, 1.0, 2.0}) fit.append(QvGePoint3d(x, x * x, 0.0));
      QvGePoint3dArray control;
      for (const double x : {0.0, 1.0, 2.0, 3.0}) control.append(QvGePoint3d(x, 1.0 - x, 0.0));
      QvGeDoubleArray knots;
      for (const double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
      for (const bool withControl : {true, true, false}) {
        QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
        spline->applyDatabaseDefaults(database.get());
        spline->splineImpl()->storeFitData(3, fit, 0.0, QvGeVector3d(), QvGeVector3d());
        if (withControl)
          ASSERT_TRUE(spline->splineImpl()->storeControlBesideFit(3, QvGeKnotVector(knots), control, QvGeDoubleArray()));
        model->appendEntity(spline.get());
      }
    }
    services_.warnings.clear();
    kwriteFileBytes(*database, c.version, c.fileType);
    EXPECT_EQ(kwriteWarningsHolding(services_.warnings, u"spline"), c.told);
  }
}

}  // namespace
