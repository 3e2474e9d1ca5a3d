// The modeler module's bodies and creator: the module publishing its creator, the creator's
// result codes, reading that keeps the held model on failure, writing in other versions (and
// refusing to where records are not built), the plane of a region and transforms.
#include <algorithm>
#include <fstream>
#include <string>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/spline.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/brep_traversers.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/rx/command_stack.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"
#include "kit/rx/rx_messages.h"

namespace {

const std::string kHeader700 = "700 0 1 0\n4 seed 12 ACIS 7.00 NT 3 now\n1 1e-06 1e-10\n";
// A region: one face on the plane z = 5.
const std::string kRegionRecords =
    "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\nshell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
    "face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single #\n"
    "plane-surface $-1 -1 $-1 0 0 5 0 0 1 1 0 0 forward_v I I I I #\n";
const std::string kRegion700 = kHeader700 + kRegionRecords + "End-of-ACIS-data\n";

class ModelerModuleTest : public StartedModelerModule {
 protected:
  // The first body the creator makes from the text.
  QvSmartPtr<QvModelerGeometryNRImpl> bodyOf(const std::string& text) {
    std::vector<QvModelerGeometryPtr> bodies;
    EXPECT_EQ(qvModelerGeometryCreator()->createFromStream(bodies, modelerStream(text).get(), true), eQvOk);
    return bodies.empty() ? QvSmartPtr<QvModelerGeometryNRImpl>() : QvSmartPtr<QvModelerGeometryNRImpl>(bodies[0]);
  }
};

TEST_F(ModelerModuleTest, TheCreatorIsFoundThroughTheServiceDictionaryAndGivesOneBodyPerBody) {
  ASSERT_TRUE(qvServiceDictionary()->hasName(kQvModelerGeometryCreatorKey));
  const QvModelerGeometryCreatorPtr creator = qvModelerGeometryCreator();
  ASSERT_TRUE(creator);
  struct Row {
    const char* what;
    std::string text;
    QvResultCode code;
    std::size_t bodies;
  };
  const std::string twoBodies = kHeader700 +
                                "body $-1 -1 $-1 $-1 $-1 $-1 #\nbody $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n";
  const Row rows[] = {
      {"a region", kRegion700, eQvOk, 1},
      {"two bodies", twoBodies, eQvOk, 2},
      {"a lump chain that comes back", kHeader700 + "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $1 $-1 $0 #\n" +
                                           "End-of-ACIS-data\n", eQvInvalidInput, 0},
      {"no ACIS data", "this is not a model at all\n", eQvInvalidInput, 0},
  };
  for (const Row& row : rows) {
    std::vector<QvModelerGeometryPtr> bodies;
    EXPECT_EQ(creator->createFromStream(bodies, modelerStream(row.text).get(), true), row.code) << row.what;
    EXPECT_EQ(bodies.size(), row.bodies) << row.what;
  }
  std::vector<QvModelerGeometryPtr> bodies;
  EXPECT_EQ(creator->createFromStream(bodies, nullptr, true), eQvInvalidInput);
}

// The module publishes the creator whose bodies keep their renderer; the base creator makes no
// bodies. A creator and such a body each hold a use of the running module while they live.
class ModelerModuleUseTest : public StartedDwgModule {};

TEST_F(ModelerModuleUseTest, CreatorsAndRenderingBodiesHoldTheModuleWhileTheyLive) {
  QvRxStaticModule<ModelerModule> module(kQvModelerGeometryModuleName);
  module.startModule();
  EXPECT_EQ(qvServiceDictionary()->itemByName(kQvModelerGeometryCreatorKey).get(),
            static_cast<QvRxObject*>(QvModelerGeometryCreatorABImpl::staticClass()));
  EXPECT_EQ(qvModelerGeometryCreatorClass(), QvModelerGeometryCreatorABImpl::staticClass());
  // An entry under the key that is no class descriptor is refused with code 63.
  {
    const QvRxObjectPtr kept = qvServiceDictionary()->itemByName(kQvModelerGeometryCreatorKey);
    qvServiceDictionary()->setItem(kQvModelerGeometryCreatorKey, qvServiceDictionary().get());
    try {
      qvModelerGeometryCreatorClass();
      ADD_FAILURE() << "no error";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvNotThatKindOfClass);
    }
    qvServiceDictionary()->setItem(kQvModelerGeometryCreatorKey, kept.get());
  }
  EXPECT_EQ(module.referenceCount(), 0);
  {
    const QvModelerGeometryCreatorPtr creator = qvModelerGeometryCreator();
    ASSERT_TRUE(creator);
    EXPECT_EQ(module.referenceCount(), 1);
    std::vector<QvModelerGeometryPtr> bodies;
    ASSERT_EQ(creator->createFromStream(bodies, modelerStream(kRegion700).get(), true), eQvOk);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(dynamic_cast<QvModelerGeometryImpl*>(bodies[0].get()), nullptr);
    EXPECT_EQ(module.referenceCount(), 2);
    const QvModelerGeometryPtr empty = creator->newModelerGeometry();
    EXPECT_NE(dynamic_cast<QvModelerGeometryImpl*>(empty.get()), nullptr);
    EXPECT_EQ(module.referenceCount(), 3);
    // The base creator hands out no body: reading through it fails for want of one.
    const QvSmartPtr<QvModelerGeometryCreatorImpl> base = QvModelerGeometryCreatorImpl::newInstance();
    EXPECT_FALSE(base->newModelerGeometry());
    std::vector<QvModelerGeometryPtr> none;
    EXPECT_EQ(base->createFromStream(none, modelerStream(kRegion700).get(), true), eQvOutOfMemory);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(module.referenceCount(), 3);
  }
  EXPECT_EQ(module.referenceCount(), 0);
  // A body that outlives the module's stop gives nothing back to a later start.
  QvModelerGeometryPtr kept = qvModelerGeometryCreator()->newModelerGeometry();
  EXPECT_EQ(module.referenceCount(), 1);
  module.stopModule();
  module.startModule();
  const long count = module.referenceCount();
  kept = QvModelerGeometryPtr();
  EXPECT_EQ(module.referenceCount(), count);
  module.stopModule();
}

// The module's commands are on the stack while it runs (without a context they do nothing);
// its stop takes them off.
TEST_F(ModelerModuleTest, TheModulesCommandsAreListedWhileItRuns) {
  const QvEdCommandStackPtr stack = qvCommandStack();
  ASSERT_TRUE(stack);
  for (const char16_t* name : {u"ModelerProperties", u"acisIn"}) {
    QvEdCommand* command = stack->findCommand(QvString(name), kQvCmdGlobalNames, QvString(kQvModelerCommandGroup));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(modelerCodeOf([&] { command->run(nullptr); }), eQvOk);
  }
  QvStaticRxObject<ModelerModule> second;
  second.stopModule();
  QvEdCommand* left = nullptr;
  modelerCodeOf([&] { left = stack->findCommand(u"acisIn", kQvCmdGlobalNames, QvString(kQvModelerCommandGroup)); });
  EXPECT_EQ(left, nullptr);
  second.startModule();
}

// A dialogue answering from a script: "" is an answer left empty, a keyword answers its index
// in the list; what the command writes is kept.
class ScriptedUserIO : public QvEdUserIO {
 public:
  explicit ScriptedUserIO(std::vector<std::u16string> answers) : answers_(std::move(answers)) {}
  int keyword(const QvString&, const QvString& keywords, int, int) override {
    const std::u16string word = next(), list = keywords.c_str();
    int index = 0;
    for (std::size_t at = 0; at <= list.size(); ++index) {
      const std::size_t end = std::min(list.find(u' ', at), list.size());
      if (list.substr(at, end - at) == word) return index;
      at = end + 1;
    }
    return -1;
  }
  int integer(const QvString&, int, int) override { return std::stoi(narrow(next())); }
  double real(const QvString&, int, double) override { return std::stod(narrow(next())); }
  QvString filePath(const QvString&, const QvString&, const QvString&, int) override { return QvString(next().c_str()); }
  void putText(const QvString& text) override { written += text.c_str(); }
  std::u16string written;

 private:
  static std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
  std::u16string next() {
    if (answers_.empty()) throw QvEdCancel();
    std::u16string answer = answers_.front();
    answers_.erase(answers_.begin());
    if (answer.empty()) throw QvEdEmptyInput();
    return answer;
  }
  std::vector<std::u16string> answers_;
};

class ScriptedContext : public QvEdCommandContext {
 public:
  QvEdUserIO* userIO() override { return io; }
  QvRxObject* drawingDatabase() override { return database; }
  QvEdUserIO* io = nullptr;
  QvRxObject* database = nullptr;
};

QvEdCommand* modelerCommand(const char16_t* name) {
  return qvCommandStack()->findCommand(QvString(name), kQvCmdGlobalNames, QvString(kQvModelerCommandGroup));
}

// "View" shows the settings; an empty answer changes nothing; FACETRES turned on puts the
// normal tolerance back to 15; "Finish" ends the command.
TEST_F(ModelerModuleTest, ModelerPropertiesShowsAndChangesTheSettings) {
  const QvModelerTessellationSettings kept = qvBrepTessellationSettings();
  qvBrepTessellationSettings() = QvModelerTessellationSettings();
  ScriptedUserIO io({u"View", u"EdgeLength", u"", u"EdgeLength", u"2.5", u"NormalTolerance", u"20", u"PointsPerEdge",
                     u"7", u"NurbsParam", u"3", u"UseFacetRes", u"YES", u"Finish", u"View"});
  QvStaticRxObject<ScriptedContext> context;
  context.io = &io;
  modelerCommand(u"ModelerProperties")->run(&context);
  EXPECT_EQ(io.written,
            u"Maximum facet edge length : 0.000000\nNormal tolerance : 15.000000\nNurb surface param : 2\n"
            u"Points per edge : 0\nFACETRES enabled : NO\n");
  const QvModelerTessellationSettings now = qvBrepTessellationSettings();
  EXPECT_EQ(now.maxEdgeLength, 2.5);
  EXPECT_EQ(now.normalTolerance, 15.0);
  EXPECT_EQ(now.pointsPerEdge, 7);
  EXPECT_EQ(now.nurbsParam, 3);
  EXPECT_TRUE(now.useFacetRes);
  // A cancelled request ends the command with what was stored last.
  ScriptedUserIO cancelled({u"NormalTolerance", u"30", u"EdgeLength"});
  context.io = &cancelled;
  EXPECT_EQ(modelerCodeOf([&] { modelerCommand(u"ModelerProperties")->run(&context); }), eQvUserBreak);
  EXPECT_EQ(qvBrepTessellationSettings().normalTolerance, 30.0);
  qvBrepTessellationSettings() = kept;
}

// A SAT file of two solids becomes two 3D solids of model space; a file that is not there gives
// the error text and nothing; a context of no drawing is refused.
TEST_F(ModelerModuleTest, AcisInAppendsTheFilesBodiesToTheCurrentSpace) {
  ACIS::File first, second;
  ASSERT_TRUE(first.buildBox(1, 2, 3));
  ASSERT_TRUE(second.buildWedge(2, 2, 2));
  ASSERT_TRUE(first.mergeModels({&second}, false));
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  first.writeToStream(*text, kQvAcisSat | 700, true);
  const std::string path = testScratchPath("acis_in_two_solids.sat");
  {
    std::ofstream out(path, std::ios::binary);
    out << modelerBytesOf(text.get());
  }
  QvStaticRxObject<QvDbHostAppServices> services;
  QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
  const auto entitiesInModelSpace = [&] {
    int count = 0;
    QvDbObjectPtr space = database->currentSpaceId().safeOpenObject(kQvDbForRead);
    for (QvDbObjectIteratorPtr it = QvDbBlockTableRecordPtr::cast(space.get())->newEntityIterator(); !it->done(); it->step()) {
      EXPECT_TRUE(QvDb3dSolidPtr::cast(it->objectId().safeOpenObject(kQvDbForRead).get()));
      ++count;
    }
    return count;
  };
  const std::u16string wide(path.begin(), path.end());
  ScriptedUserIO io({wide});
  QvStaticRxObject<ScriptedContext> context;
  context.io = &io;
  context.database = database.get();
  modelerCommand(u"acisIn")->run(&context);
  EXPECT_EQ(io.written, u"");
  EXPECT_EQ(entitiesInModelSpace(), 2);

  ScriptedUserIO missing({wide + u".missing"});
  context.io = &missing;
  modelerCommand(u"acisIn")->run(&context);
  EXPECT_EQ(missing.written, u"Acis in error.\n");
  EXPECT_EQ(entitiesInModelSpace(), 2);

  context.database = nullptr;
  EXPECT_EQ(modelerCodeOf([&] { modelerCommand(u"acisIn")->run(&context); }), eQvNotThatKindOfClass);
  database.release();
}

// One record of settings serves the process: what the module is given every body reads, a
// null record changes nothing; FACETRES gives the normal tolerance within 0.01 to 10 only.
TEST_F(ModelerModuleTest, TessellationSettingsAreTheProcesssAndFacetResGivesTheNormalTolerance) {
  const QvModelerTessellationSettings kept = qvBrepTessellationSettings();
  QvStaticRxObject<ModelerModule> module;
  QvModelerTessellationSettings settings;
  module.tessellationSettings(&settings);
  EXPECT_EQ(settings.countLimit, 10000);
  EXPECT_EQ(settings.normalTolerance, 15.0);
  EXPECT_EQ(settings.nurbsParam, 2);
  EXPECT_FALSE(settings.useFacetRes);
  settings.maxEdgeLength = 2.5;
  settings.useFacetRes = true;
  EXPECT_EQ(module.setTessellationSettings(&settings), eQvOk);
  EXPECT_EQ(module.setTessellationSettings(nullptr), eQvOk);
  EXPECT_EQ(qvBrepTessellationSettings().maxEdgeLength, 2.5);
  EXPECT_TRUE(qvBrepTessellationSettings().useFacetRes);
  module.setTessellationSettings(&kept);

  const std::pair<double, double> rows[] = {{1.0, 12.342}, {0.5, 14.9998}, {10.0, 3.5131}, {0.01, 29.9998}};
  for (const auto& [facetRes, tolerance] : rows) {
    double got = 0.0;
    EXPECT_TRUE(qvNormalToleranceOfFacetRes(facetRes, got)) << facetRes;
    EXPECT_NEAR(got, tolerance, 5e-5) << facetRes;
  }
  for (const double outside : {0.0099, 20.0, -1.0}) {
    double untouched = 7.0;
    EXPECT_FALSE(qvNormalToleranceOfFacetRes(outside, untouched)) << outside;
    EXPECT_EQ(untouched, 7.0);
  }
}

// Bodies written together make one model of both; what cannot be written or read back is
// told by its code.
TEST_F(ModelerModuleTest, TheCreatorWritesSeveralBodiesAsOneModel) {
  const QvModelerGeometryCreatorPtr creator = qvModelerGeometryCreator();
  ASSERT_TRUE(creator);
  const std::vector<QvModelerGeometryPtr> bodies = {QvModelerGeometryPtr(bodyOf(kRegion700).get()),
                                                    QvModelerGeometryPtr(bodyOf(kRegion700).get())};
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  ASSERT_EQ(creator->writeModels(bodies, out.get(), kQvAcisSat | 700, true), eQvOk);
  out->rewind();
  std::vector<QvModelerGeometryPtr> back;
  ASSERT_EQ(creator->createFromStream(back, out.get(), true), eQvOk);
  ASSERT_EQ(back.size(), 2u);
  for (const QvModelerGeometryPtr& body : back) EXPECT_EQ(body->bodyKind(), 3);

  EXPECT_EQ(creator->writeModels(bodies, nullptr, 0, true), eQvInvalidInput);
  // Bytes kept that are no ACIS data do not read back.
  const std::vector<QvModelerGeometryPtr> unreadable = {modelerBody("this holds no ACIS data at all\n")};
  EXPECT_EQ(creator->writeModels(unreadable, QvMemoryStream::newStream().get(), 0, true), eQvExtendedError);
}

// Entities are written as one model in the units of their drawing, each part coloured as
// its entity; an entity without a modeler body is passed over.
TEST_F(ModelerModuleTest, TheCreatorWritesEntitiesInTheirDrawingsUnitsAndColours) {
  const std::pair<int, const char*> rows[] = {{0, "\r\n25.399999999999999 "}, {1, "\r\n1 "}};
  for (const auto& [measurement, units] : rows) {
    SCOPED_TRACE(measurement);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, measurement);
    QvSmartPtr<QvDbRegion> region = QvDbRegion::newInstance();
    database->addObject(region.get());
    region->setBody(bodyOf(kRegion700).get());
    region->assignColorIndex(1);
    QvSmartPtr<QvDbRegion> empty = QvDbRegion::newInstance();
    database->addObject(empty.get());
    QvMemoryStreamPtr out = QvMemoryStream::newStream();
    ASSERT_EQ(qvModelerGeometryCreator()->writeEntities({empty.get(), region.get()}, out.get(), kQvAcisSat | 700, true),
              eQvOk);
    const std::string text = modelerBytesOf(out.get());
    EXPECT_NE(text.find(units), std::string::npos) << text;
    // The face takes the entity's colour index 1, and red as an RGB colour.
    EXPECT_NE(text.find("color-adesk-attrib"), std::string::npos) << text;
    EXPECT_NE(text.find("rgb_color-st-attrib"), std::string::npos) << text;
    EXPECT_NE(text.find(" 1 0 0 #"), std::string::npos) << text;
  }
}

QvSmartPtr<QvDbLine> lineOf(const QvGePoint3d& start, const QvGePoint3d& end) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignStartPoint(start);
  line->assignEndPoint(end);
  return line;
}

// The half circle from (1,0,0) over the top back to (0,0,0).
QvSmartPtr<QvDbArc> arcBack() {
  QvSmartPtr<QvDbArc> back = QvDbArc::newInstance();
  back->assignCenter(QvGePoint3d(0.5, 0, 0));
  back->assignRadius(0.5);
  back->assignStartAngle(0.0);
  back->assignEndAngle(3.141592653589793);
  return back;
}

// Curve entities chain into closed planar loops, each a region; a loop left open is dropped,
// a curve starting away from the last end stops the chaining, a loop off one plane fails.
TEST_F(ModelerModuleTest, TheCreatorMakesARegionOfEachClosedLoopOfCurves) {
  const QvModelerGeometryCreatorPtr creator = qvModelerGeometryCreator();
  ASSERT_TRUE(creator);
  const QvSmartPtr<QvDbArc> back = arcBack();
  const QvSmartPtr<QvDbLine> base = lineOf({0, 0, 0}, {1, 0, 0});
  const QvSmartPtr<QvDbLine> apart = lineOf({5, 5, 0}, {6, 5, 0});
  const QvSmartPtr<QvDbLine> gap = lineOf({6.5, 5, 0}, {7, 5, 0});
  // A triangle in a tilted plane, and a quadrilateral whose corners lie in no one plane.
  const QvSmartPtr<QvDbLine> tilted[] = {lineOf({0, 0, 0}, {1, 0, 1}), lineOf({1, 0, 1}, {0, 1, 2}),
                                        lineOf({0, 1, 2}, {0, 0, 0})};
  const QvSmartPtr<QvDbLine> skew[] = {lineOf({0, 0, 0}, {1, 0, 0}), lineOf({1, 0, 0}, {1, 1, 1}),
                                      lineOf({1, 1, 1}, {0, 1, 0}), lineOf({0, 1, 0}, {0, 0, 0})};
  // Closed curves of their own: a circle, a whole ellipse, a closed polyline with an arc.
  QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
  circle->assignCenter(QvGePoint3d(3, 0, 0));
  circle->assignRadius(1.0);
  QvSmartPtr<QvDbEllipse> ellipse = QvDbEllipse::newInstance();
  ellipse->set(QvGePoint3d(0, 3, 0), qvGeZAxis3d, QvGeVector3d(2, 0, 0), 0.5);
  QvSmartPtr<QvDbPolyline> polyline = QvDbPolyline::newInstance();
  polyline->insertVertex(0u, QvGePoint2d(0, 0));
  polyline->insertVertex(1u, QvGePoint2d(2, 0), 1.0);
  polyline->insertVertex(2u, QvGePoint2d(2, 2));
  polyline->insertVertex(3u, QvGePoint2d(0, 2));
  polyline->assignClosed(true);
  struct Row {
    const char* what;
    std::vector<QvDbEntity*> curves;
    QvResultCode code;
    std::size_t regions;
  };
  const Row rows[] = {
      {"a line and an arc back", {base.get(), back.get()}, eQvOk, 1},
      {"a chain left open after a loop", {base.get(), back.get(), apart.get()}, eQvOk, 1},
      {"a gap stops the chaining", {apart.get(), gap.get(), base.get(), back.get()}, eQvInvalidInput, 0},
      {"an open chain alone", {base.get()}, eQvInvalidInput, 0},
      {"a tilted triangle", {tilted[0].get(), tilted[1].get(), tilted[2].get()}, eQvOk, 1},
      {"a skew quadrilateral", {skew[0].get(), skew[1].get(), skew[2].get(), skew[3].get()}, eQvInvalidInput, 0},
      {"closed curves, each a loop", {circle.get(), ellipse.get(), polyline.get()}, eQvOk, 3},
  };
  for (const Row& row : rows) {
    std::vector<QvModelerGeometryPtr> regions;
    EXPECT_EQ(creator->regionsFromCurves(row.curves, regions), row.code) << row.what;
    EXPECT_EQ(regions.size(), row.regions) << row.what;
    for (const QvModelerGeometryPtr& region : regions) EXPECT_EQ(region->bodyKind(), 3) << row.what;
  }
}

TEST_F(ModelerModuleTest, AFailedReadKeepsTheHeldModel) {
  auto body = bodyOf(kRegion700);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->readFromStream(modelerStream(kHeader700 + "body $-1 -1 $-1 $7 #\nEnd-of-ACIS-data\n").get(),
                                 nullptr, true),
            eQvInvalidInput);
  std::uint32_t word = 0;
  EXPECT_EQ(body->readFromStream(nullptr, &word, true), eQvOk);
  EXPECT_EQ(qvAcisVersionOf(word), 700u);
  EXPECT_EQ(body->bodyKind(), 3);
  // Cleared, it has no word to tell.
  EXPECT_EQ(body->clearBody(), eQvOk);
  EXPECT_EQ(body->readFromStream(nullptr, &word, true), eQvGeGeneralModelingFailure);
}

TEST_F(ModelerModuleTest, ABodyWritesOtherVersionsOnlyWhenEveryRecordIsBuilt) {
  auto region = bodyOf(kRegion700);
  ASSERT_TRUE(region);
  const std::string at400 = modelerWritten(*region, kQvAcisSat | 400);
  EXPECT_NE(at400.find("plane-surface $-1 0 0 5 0 0 1 1 0 0 forward_v I I I I #"), std::string::npos) << at400;

  // A record of a class not built: its own version only.
  auto unread = bodyOf(kHeader700 + kRegionRecords + "law-curve $-1 -1 $-1 7 #\nEnd-of-ACIS-data\n");
  ASSERT_TRUE(unread);
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  EXPECT_EQ(unread->writeToStream(out.get(), kQvAcisSat | 400, true), eQvNotImplementedYet);
  EXPECT_EQ(out->length(), 0u);
  EXPECT_NE(modelerWritten(*unread, kQvAcisSat | 700).find("law-curve $-1 -1 $-1 7 #"), std::string::npos);
}

// R13 and R14 data go into an R2000 record as SAT 400, made by a body read for the save; the
// header names the time the save hands over, so two saves give the same bytes.
TEST_F(ModelerModuleTest, OlderDataSavedAsR2000IsMadeAnewAndDatedByTheSaveTime) {
  auto region = bodyOf(kRegion700);
  ASSERT_TRUE(region);
  const std::string at106 = modelerWritten(*region, kQvAcisSat | 106);
  ASSERT_EQ(at106.rfind("106 ", 0), 0u) << at106;
  QvModelerGeometryPtr slot;
  slot = qvNewModelerGeometryOnDemand(&slot);
  slot->readFromStream(modelerStream(at106).get(), nullptr, true);
  QvDateTime updated;
  updated.setCalendarDate(8, 4, 2005);
  updated.setTimeOfDay(8, 53, 14, 250);
  slot->setSaveTime(updated);

  const std::string at400 = modelerWritten(*slot, kQvAcisSat | 400);
  EXPECT_EQ(at400.rfind("400 ", 0), 0u) << at400;
  EXPECT_NE(at400.find("24 Thu Aug  4 08:53:14 2005"), std::string::npos) << at400;
  EXPECT_NE(at400.find("plane-surface $-1 0 0 5 0 0 1 1 0 0 forward_v I I I I #"), std::string::npos) << at400;
  EXPECT_EQ(modelerWritten(*slot, kQvAcisSat | 400), at400);
  // Its own version still copies the bytes read.
  EXPECT_EQ(modelerWritten(*slot, kQvAcisSat | 106), at106);
}

// Data of version 700 and SAB saved as SAT 400 is what a body read from it writes, whether the
// holder writes it straight from the data or through a body read for the save (record numbers
// asked, data another writer's text).
TEST_F(ModelerModuleTest, Version700AndSabDataSavedAsR2000IsWhatABodyReadFromItWrites) {
  const auto fixture = [](const char* name) {
    std::ifstream file(std::string(testSourceDir()) + "/kit/modeler/acis/tests/data/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  };
  const std::string cone = fixture("cone_solid_700.sat"), region = fixture("region_20800.sab"),
                    box = fixture("box_history_20800.sab");
  ASSERT_FALSE(cone.empty());
  ASSERT_FALSE(region.empty());
  ASSERT_FALSE(box.empty());
  QvDateTime updated;
  updated.setCalendarDate(8, 4, 2005);
  updated.setTimeOfDay(8, 53, 14, 250);
  for (const std::string& text : {cone, kRegion700, region, box}) {
    for (const std::uint32_t word : {kQvAcisSat | 400u, kQvAcisSat | 400u | kQvAcisRecordNumbers}) {
      SCOPED_TRACE(word);
      QvModelerGeometryPtr slot;
      slot = qvNewModelerGeometryOnDemand(&slot);
      slot->readFromStream(modelerStream(text).get(), nullptr, true);
      slot->setSaveTime(updated);
      auto body = bodyOf(text);
      ASSERT_TRUE(body);
      body->setSaveTime(updated);
      const std::string expected = modelerWritten(*body, word);
      EXPECT_NE(expected.find("24 Thu Aug  4 08:53:14 2005"), std::string::npos) << expected;
      EXPECT_EQ(modelerWritten(*slot, word), expected);
      EXPECT_NE(dynamic_cast<QvModelerGeometryOnDemand*>(slot.get()), nullptr);
    }
  }
}

TEST_F(ModelerModuleTest, ARegionTellsItsPlaneAndTransformsCompose) {
  auto region = bodyOf(kRegion700);
  ASSERT_TRUE(region);
  QvGePlane plane;
  ASSERT_EQ(region->planeOfRegion(plane), eQvOk);
  EXPECT_TRUE(plane.pointOnPlane().equalsWithin({0, 0, 5}));
  EXPECT_TRUE(plane.normal().equalsWithin({0, 0, 1}));

  region->applyTransform(QvGeTransform3d::translation({1, 2, 3}));
  region->applyTransform(QvGeTransform3d::uniformScaling(2));
  QvGeTransform3d placed;
  ASSERT_TRUE(region->getBodyTransform(placed));
  EXPECT_TRUE(qvTransformTimesPoint3d(placed, {0, 0, 0}).equalsWithin({2, 4, 6}));
  ASSERT_EQ(region->planeOfRegion(plane), eQvOk);
  EXPECT_TRUE(plane.containsPoint({0, 0, 16}));

  // A body that is no region has no plane.
  auto solid = bodyOf(kHeader700 + "body $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n");
  EXPECT_EQ(solid->planeOfRegion(plane), eQvGeDegenerateGeometry);
}

TEST_F(ModelerModuleTest, EntitiesMoveTheirBodyByEvenlyScaledTurnsOnly) {
  struct Row {
    const char* what;
    QvGeTransform3d matrix;
    QvResultCode code;
  };
  const Row rows[] = {
      {"an even scale about a point", QvGeTransform3d::uniformScaling(2, {1, 0, 0}), eQvOk},
      {"a turn", QvGeTransform3d::rotation(0.5, {0, 0, 1}), eQvOk},
      {"a stretch", QvGeTransform3d::scaling(1, 2, 1), eQvCannotScaleNonUniformly},
      {"a flattening", QvGeTransform3d::scaling(1, 1, 0), eQvGeDegenerateGeometry},
  };
  for (const Row& row : rows) {
    QvDbRegionPtr region = QvDbRegion::newInstance();
    auto body = bodyOf(kRegion700);
    ASSERT_TRUE(body);
    region->setBody(body.get());
    const std::int32_t before = region->modificationCount();
    EXPECT_EQ(region->applyTransform(row.matrix), row.code) << row.what;
    QvGeTransform3d placed;
    if (row.code != eQvOk) {
      EXPECT_EQ(region->modificationCount(), before) << row.what;
      EXPECT_FALSE(body->getBodyTransform(placed)) << row.what;
      continue;
    }
    EXPECT_EQ(region->modificationCount(), before + 1) << row.what;
    ASSERT_TRUE(body->getBodyTransform(placed)) << row.what;
    EXPECT_TRUE(qvTransformTimesPoint3d(placed, {3, 4, 5}).equalsWithin(qvTransformTimesPoint3d(row.matrix, {3, 4, 5})))
        << row.what;
  }
}

// A solid made a primitive holds the primitive's body; sizes that make none answer 5 and
// leave the solid, its body, caches and count as they were.
TEST_F(ModelerModuleTest, SolidsAreMadePrimitivesOnlyOfSizesThatMakeABody) {
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  ASSERT_EQ(solid->makeBox(1, 2, 3), eQvOk);
  EXPECT_EQ(solid->modificationCount(), 1);
  EXPECT_EQ(solid->body()->bodyKind(), 1);  // several faces
  QvMemoryStreamPtr before = QvMemoryStream::newStream();
  ASSERT_EQ(solid->body()->writeToStream(before.get(), kQvAcisSat | 700, true), eQvOk);
  solid->solidImpl()->isolineCount = 4;
  const std::function<QvResultCode()> refused[] = {
      [&] { return solid->makeBox(0, 2, 3); },         [&] { return solid->makeWedge(1, -2, 3); },
      [&] { return solid->makeSphere(-1); },           [&] { return solid->makeFrustum(1, 1, 1, -1); },
      [&] { return solid->makeTorus(-2, 1); },         [&] { return solid->makeTorus(0, 1); },
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(refused[i](), eQvInvalidInput) << i;
    EXPECT_EQ(solid->modificationCount(), 1) << i;
    EXPECT_EQ(solid->solidImpl()->isolineCount, 4) << i;
    QvMemoryStreamPtr after = QvMemoryStream::newStream();
    ASSERT_EQ(solid->body()->writeToStream(after.get(), kQvAcisSat | 700, true), eQvOk);
    EXPECT_EQ(after->length(), before->length()) << i;
  }
  ASSERT_EQ(solid->makeTorus(2, 1), eQvOk);
  EXPECT_EQ(solid->modificationCount(), 2);
  EXPECT_EQ(solid->solidImpl()->isolineCount, -1);
  EXPECT_EQ(solid->body()->bodyKind(), 2);  // one closed face
}

// The distances of the regions' planes from point, sorted, to six places.
std::vector<double> planeDistances(const QvArray<QvRxObjectPtr>& pieces, const QvGePoint3d& point) {
  std::vector<double> distances;
  for (const QvRxObjectPtr& piece : pieces) {
    const auto* region = dynamic_cast<const QvDbRegion*>(piece.get());
    QvGePlane plane;
    int planarity = 0;
    if (region == nullptr || region->planeOf(plane, planarity) != eQvOk) return {};
    distances.push_back(std::round(std::abs(plane.signedDistanceTo(point)) * 1e6) / 1e6);
  }
  std::sort(distances.begin(), distances.end());
  return distances;
}

// A box comes apart into six regions with the solid's properties, placed by the solid's
// transform, each face keeping its own colour; a curved face into a solid of that face.
TEST_F(ModelerModuleTest, ASolidExplodesIntoARegionOrSolidPerFace) {
  QvDb3dSolidPtr box = QvDb3dSolid::newInstance();
  ASSERT_EQ(box->makeBox(1, 2, 3), eQvOk);
  box->assignColorIndex(3);
  auto* model = static_cast<QvModelerGeometryNRImpl*>(box->body())->acisFile();
  model->setColorOf(*model->indexedEntity(1, 2), 0, 5, false, 1);
  ASSERT_EQ(box->applyTransform(QvGeTransform3d::translation({10, 0, 0})), eQvOk);

  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(box->explode(pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 6u);
  EXPECT_EQ(planeDistances(pieces, {10, 0, 0}), (std::vector<double>{0.5, 0.5, 1, 1, 1.5, 1.5}));
  int fives = 0;
  for (const QvRxObjectPtr& piece : pieces) {
    const auto* region = static_cast<const QvDbRegion*>(piece.get());
    EXPECT_EQ(region->colorIndex(), 3);
    auto* face = dynamic_cast<QvIBrFace*>(
        static_cast<QvModelerGeometryNRImpl*>(region->body())->acisFile()->indexedEntity(1, 1));
    ASSERT_NE(face, nullptr);
    std::int16_t index = 0;
    fives += face->colorIndex(index) && index == 5;
  }
  EXPECT_EQ(fives, 1) << "the coloured face keeps its colour";

  QvDb3dSolidPtr cone = QvDb3dSolid::newInstance();
  ASSERT_EQ(cone->makeFrustum(4, 2, 2, 0), eQvOk);
  QvArray<QvRxObjectPtr> round;
  ASSERT_EQ(cone->explode(round), eQvOk);
  ASSERT_EQ(round.length(), 2u);
  int solids = 0, regions = 0;
  for (const QvRxObjectPtr& piece : round) {
    solids += dynamic_cast<const QvDb3dSolid*>(piece.get()) != nullptr;
    regions += dynamic_cast<const QvDbRegion*>(piece.get()) != nullptr;
  }
  EXPECT_EQ(solids, 1) << "the cone's side";
  EXPECT_EQ(regions, 1) << "its base";
}

// A region of one face comes apart into the curves of its edges, with the region's properties:
// a line and an ellipse for a line and an arc.
TEST_F(ModelerModuleTest, ARegionExplodesIntoTheCurvesOfItsEdges) {
  const QvSmartPtr<QvDbArc> back = arcBack();
  const QvSmartPtr<QvDbLine> base = lineOf({0, 0, 0}, {1, 0, 0});
  std::vector<QvModelerGeometryPtr> bodies;
  ASSERT_EQ(qvModelerGeometryCreator()->regionsFromCurves({base.get(), back.get()}, bodies), eQvOk);
  ASSERT_EQ(bodies.size(), 1u);
  QvDbRegionPtr region = QvDbRegion::newInstance();
  region->setBody(bodies[0].get());
  region->assignColorIndex(4);

  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(region->explode(pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 2u);
  const auto* line = dynamic_cast<const QvDbLine*>(pieces[0].get());
  const auto* arc = dynamic_cast<const QvDbEllipse*>(pieces[1].get());
  ASSERT_TRUE(line != nullptr && arc != nullptr);
  EXPECT_EQ(line->colorIndex(), 4);
  EXPECT_TRUE(line->startPoint().equalsWithin({0, 0, 0}));
  EXPECT_TRUE(line->endPoint().equalsWithin({1, 0, 0}));
  QvGePoint3d start, end;
  arc->startPoint(start);
  arc->endPoint(end);
  EXPECT_TRUE(arc->center().equalsWithin({0.5, 0, 0}));
  EXPECT_NEAR(arc->radiusRatio(), 1.0, 1e-12);
  EXPECT_TRUE(start.equalsWithin({1, 0, 0}) && end.equalsWithin({0, 0, 0})) << start.x << " " << end.x;
}

// A solid whose body cannot be taken apart (none, or a sphere's one face without edges)
// becomes one body entity sharing that body; a region without one cannot be exploded.
TEST_F(ModelerModuleTest, ASolidWithoutFacesExplodesIntoOneBody) {
  QvDb3dSolidPtr empty = QvDb3dSolid::newInstance();
  QvDb3dSolidPtr sphere = QvDb3dSolid::newInstance();
  ASSERT_EQ(sphere->makeSphere(2), eQvOk);
  for (QvDb3dSolid* solid : {empty.get(), sphere.get()}) {
    solid->assignColorIndex(6);
    QvArray<QvRxObjectPtr> pieces;
    ASSERT_EQ(solid->explode(pieces), eQvOk);
    ASSERT_EQ(pieces.length(), 1u);
    const auto* whole = dynamic_cast<const QvDbBody*>(pieces[0].get());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->colorIndex(), 6);
    EXPECT_EQ(whole->body(), solid->body());
  }

  QvDbRegionPtr region = QvDbRegion::newInstance();
  QvArray<QvRxObjectPtr> none;
  EXPECT_EQ(region->explode(none), eQvCannotExplode);
  EXPECT_EQ(none.length(), 0u);
}

// How many pieces the solid explodes into, and how many of them are regions.
std::pair<std::size_t, int> explodedPieces(const QvDb3dSolid& solid) {
  QvArray<QvRxObjectPtr> pieces;
  EXPECT_EQ(solid.explode(pieces), eQvOk);
  int regions = 0;
  for (const QvRxObjectPtr& piece : pieces) regions += dynamic_cast<const QvDbRegion*>(piece.get()) != nullptr;
  return {pieces.length(), regions};
}

// The solid's body as SAT 700 text.
std::string bodyText(QvDb3dSolid& solid) {
  // Written with one save date: the header of a body saved without one holds the moment of
  // writing, which two writes a second apart would not share.
  QvDateTime saved;
  saved.setCalendarDate(8, 4, 2005);
  solid.body()->setSaveTime(saved);
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  EXPECT_EQ(solid.body()->writeToStream(text.get(), kQvAcisSat | 700, true), eQvOk);
  return modelerBytesOf(text.get());
}

// A solid made from a region of drawing curves swept straight: a circle gives a cylinder whose
// explode is its two caps and its side, a profile with a spline edge a solid whose curved side
// explodes into a solid of its own; a taper is refused with 5 and the solid keeps the body it
// had.
TEST_F(ModelerModuleTest, SolidsAreExtrudedFromRegionsOfCurves) {
  QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
  circle->assignCenter(QvGePoint3d(3, 0, 0));
  circle->assignRadius(1.0);
  QvSmartPtr<QvDbSpline> bow = QvDbSpline::newInstance();
  QvGePoint3dArray arch;
  for (const QvGePoint3d& p : {QvGePoint3d(2, 0, 0), QvGePoint3d(1, 2, 0), QvGePoint3d(0, 0, 0)}) arch.append(p);
  QvGeDoubleArray knots;
  for (const double k : {0, 0, 0, 1, 1, 1}) knots.append(k);
  bow->assignNurbs(2, false, false, false, arch, QvGeKnotVector(knots, 1e-10), QvGeDoubleArray(), 1e-10);
  const QvSmartPtr<QvDbLine> chord = lineOf({0, 0, 0}, {2, 0, 0});
  std::vector<QvModelerGeometryPtr> round, domed;
  ASSERT_EQ(qvModelerGeometryCreator()->regionsFromCurves({circle.get()}, round), eQvOk);
  ASSERT_EQ(qvModelerGeometryCreator()->regionsFromCurves({chord.get(), bow.get()}, domed), eQvOk);
  ASSERT_TRUE(round.size() == 1 && domed.size() == 1);
  QvDbRegionPtr disc = QvDbRegion::newInstance(), dome = QvDbRegion::newInstance();
  disc->setBody(round[0].get());
  dome->setBody(domed[0].get());

  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  ASSERT_EQ(solid->extrudeProfile(disc.get(), -2, 0), eQvOk);
  EXPECT_EQ(solid->body()->bodyKind(), 1);
  EXPECT_EQ(explodedPieces(*solid), (std::pair<std::size_t, int>(3, 2)));

  QvDb3dSolidPtr domed3d = QvDb3dSolid::newInstance();
  ASSERT_EQ(domed3d->extrudeProfile(dome.get(), 1, 0), eQvOk);
  EXPECT_EQ(explodedPieces(*domed3d), (std::pair<std::size_t, int>(4, 3)));

  const std::int32_t count = solid->modificationCount();
  const std::string before = bodyText(*solid);
  EXPECT_EQ(solid->extrudeProfile(dome.get(), 1, 0.2), eQvInvalidInput);
  EXPECT_EQ(solid->modificationCount(), count);
  EXPECT_EQ(bodyText(*solid), before);
}

// A ring of lines in the xz plane turned a quarter about z: two caps, two plane sectors and two
// cylinder sectors, exploding into four regions and two solids. A profile reaching across the
// axis is refused with the solid as it was.
TEST_F(ModelerModuleTest, SolidsAreRevolvedFromRegionsOfCurves) {
  const auto regionOf = [](const std::vector<QvGePoint3d>& corners) {
    std::vector<QvSmartPtr<QvDbLine>> lines;
    std::vector<QvDbEntity*> curves;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      lines.push_back(lineOf(corners[i], corners[(i + 1) % corners.size()]));
      curves.push_back(lines.back().get());
    }
    std::vector<QvModelerGeometryPtr> regions;
    EXPECT_EQ(qvModelerGeometryCreator()->regionsFromCurves(curves, regions), eQvOk);
    QvDbRegionPtr region = QvDbRegion::newInstance();
    if (regions.size() == 1) region->setBody(regions[0].get());
    return region;
  };
  const QvDbRegionPtr ring = regionOf({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
  const QvDbRegionPtr across = regionOf({{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}});
  ASSERT_FALSE(ring->isNull());
  ASSERT_FALSE(across->isNull());

  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  ASSERT_EQ(solid->revolveProfile(ring.get(), QvGePoint3d(), QvGeVector3d(0, 0, 1), 1.5707963267948966), eQvOk);
  EXPECT_EQ(solid->body()->bodyKind(), 1);
  EXPECT_EQ(explodedPieces(*solid), (std::pair<std::size_t, int>(6, 4)));

  const std::int32_t count = solid->modificationCount();
  const std::string before = bodyText(*solid);
  EXPECT_EQ(solid->revolveProfile(across.get(), QvGePoint3d(), QvGeVector3d(0, 0, 1), 1.0), eQvInvalidInput);
  EXPECT_EQ(solid->revolveProfile(ring.get(), QvGePoint3d(), QvGeVector3d(0, 1, 0), 1.0), eQvInvalidInput);
  EXPECT_EQ(solid->modificationCount(), count);
  EXPECT_EQ(bodyText(*solid), before);
}

// A box's faces and edges by number: a face as a region placed by the body's transform, an
// edge as a line; numbers and kinds the body does not have refused. A face coloured takes its
// edges with it; a true colour reads back as itself.
TEST_F(ModelerModuleTest, FacesAndEdgesAreReachedAndColouredByTheirNumbers) {
  QvDb3dSolidPtr box = QvDb3dSolid::newInstance();
  ASSERT_EQ(box->makeBox(2, 2, 2), eQvOk);
  ASSERT_EQ(box->applyTransform(QvGeTransform3d::translation({0, 0, 10})), eQvOk);
  QvModelerGeometry& body = *box->body();
  QvDbEntityPtr piece;
  ASSERT_EQ(body.subentityAsEntity(1, 1, piece), eQvOk);
  QvArray<QvRxObjectPtr> one;
  one.append(QvRxObjectPtr(piece));
  const std::vector<double> distances = planeDistances(one, {0, 0, 10});
  EXPECT_EQ(distances, std::vector<double>{1});
  ASSERT_EQ(body.subentityAsEntity(2, 1, piece), eQvOk);
  const auto* line = dynamic_cast<const QvDbLine*>(piece.get());
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->startPoint().distance(line->endPoint()), 2, 1e-9);
  EXPECT_NEAR(std::abs(line->startPoint().z - 10), 1, 1e-9);
  struct Row {
    std::int32_t kind, index;
    QvResultCode code;
  };
  for (const Row& row : {Row{1, 7, eQvInvalidInput}, Row{1, 0, eQvInvalidInput}, Row{2, 0, eQvInvalidIndex},
                         Row{2, 13, eQvInvalidIndex}, Row{3, 1, eQvInvalidInput}}) {
    EXPECT_EQ(body.subentityAsEntity(row.kind, row.index, piece), row.code) << row.kind << " " << row.index;
    EXPECT_FALSE(piece) << row.kind << " " << row.index;
  }

  QvCmColor red;
  red.setColorIndex(1);
  ASSERT_EQ(body.assignSubentityColor(1, 2, red), eQvOk);
  QvCmColor read;
  ASSERT_EQ(body.readSubentityColor(1, 2, read), eQvOk);
  EXPECT_EQ(read.colorIndex(), 1);
  int redEdges = 0;
  for (std::int32_t edge = 1; edge <= 12; ++edge) {
    QvCmColor colour;
    ASSERT_EQ(body.readSubentityColor(2, edge, colour), eQvOk) << edge;
    redEdges += colour.colorIndex() == 1;
  }
  EXPECT_EQ(redEdges, 4) << "the face's four edges";
  QvCmColor teal;
  teal.setRGB(0, 128, 128);
  ASSERT_EQ(body.assignSubentityColor(2, 5, teal), eQvOk);
  ASSERT_EQ(body.readSubentityColor(2, 5, read), eQvOk);
  EXPECT_EQ(read.entityColor(), teal.entityColor());
  EXPECT_EQ(body.assignSubentityColor(3, 1, red), eQvInvalidInput);
  EXPECT_EQ(body.readSubentityColor(1, 7, read), eQvInvalidInput);
}

// GS markers of a box: a face's or edge's own marker names it, an edge's marker asked as a face
// names the two faces meeting there, each of which lists that marker among its edges'; markers
// of no subentity and kinds other than face, edge and vertex are refused. Every edge's curve is
// handed out, and their lengths add up.
TEST_F(ModelerModuleTest, GsMarkersNameFacesAndEdgesAndBack) {
  QvDb3dSolidPtr box = QvDb3dSolid::newInstance();
  ASSERT_EQ(box->makeBox(2, 2, 2), eQvOk);
  QvModelerGeometry& body = *box->body();
  QvArray<QvDbObjectId> ids;
  ids.append(QvDbObjectId());
  ids.append(QvDbObjectId());
  struct Row {
    std::int32_t kind, marker;
    QvResultCode code;
    std::int32_t pathKind, pathIndex;
  };
  for (const Row& row : {Row{1, 9, eQvOk, 1, 2}, Row{2, 6, eQvOk, 2, 1}, Row{3, 7, eQvOk, 3, 1},
                         Row{1, 4, eQvInvalidInput, 0, 0}, Row{1, 8, eQvInvalidInput, 0, 0},
                         Row{1, 3, eQvInvalidInput, 0, 0}, Row{2, 9, eQvWrongSubentityType, 0, 0},
                         Row{5, 9, eQvWrongSubentityType, 0, 0}, Row{1, 4 * 13 + 2, eQvInvalidIndex, 0, 0}}) {
    QvArray<QvDbSubentityPath> paths;
    ASSERT_EQ(body.subentityPathsAtMarker(row.kind, row.marker, {}, {}, paths, ids), row.code) << row.marker;
    ASSERT_EQ(paths.length(), row.code == eQvOk ? 1u : 0u) << row.marker;
    if (row.code != eQvOk) continue;
    EXPECT_EQ(paths[0].kind, row.pathKind);
    EXPECT_EQ(paths[0].index, row.pathIndex);
    EXPECT_EQ(paths[0].objectIds.length(), 2u);
  }
  QvArray<QvDbSubentityPath> none;
  EXPECT_EQ(body.subentityPathsAtMarker(1, 9, {}, {}, none, QvArray<QvDbObjectId>()), eQvInvalidInput);

  for (std::int32_t edge = 1; edge <= 12; ++edge) {
    QvArray<QvDbSubentityPath> faces;
    ASSERT_EQ(body.subentityPathsAtMarker(1, 4 * edge + 2, {}, {}, faces, ids), eQvOk);
    ASSERT_EQ(faces.length(), 2u) << edge;
    EXPECT_NE(faces[0].index, faces[1].index);
    for (const QvDbSubentityPath& face : faces) {
      QvArray<std::int32_t> markers;
      ASSERT_EQ(body.subentityWithEdges(face, markers), eQvOk);
      ASSERT_EQ(markers.length(), 5u) << "the face and its four edges";
      EXPECT_EQ(markers[0], 4 * face.index + 1);
      int meets = 0;
      for (std::size_t i = 1; i < markers.length(); ++i) meets += markers[i] == 4 * edge + 2;
      EXPECT_EQ(meets, 1) << "face " << face.index << " edge " << edge;
    }
  }
  QvDbSubentityPath path;
  path.kind = 2;
  path.index = 3;
  QvArray<std::int32_t> markers;
  ASSERT_EQ(body.subentityWithEdges(path, markers), eQvOk);
  EXPECT_EQ(markers.length(), 1u);
  EXPECT_EQ(markers[0], 14);
  path.index = 13;
  EXPECT_EQ(body.subentityWithEdges(path, markers), eQvInvalidIndex);
  path.kind = 3;
  path.index = 1;
  EXPECT_EQ(body.subentityWithEdges(path, markers), eQvWrongSubentityType);

  std::vector<std::shared_ptr<QvGeCurve3d>> curves;
  ASSERT_TRUE(body.collectEdges(curves));
  ASSERT_EQ(curves.size(), 12u);
  for (const auto& curve : curves) {
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->kind(), kLineSeg3d);
  }
  double length = -1;
  ASSERT_EQ(body.getEdgeLengthSum(length), eQvOk);
  EXPECT_NEAR(length, 24.0, 1e-9);
  QvDb3dSolidPtr cone = QvDb3dSolid::newInstance();
  ASSERT_EQ(cone->makeFrustum(4, 2, 2, 0), eQvOk);
  ASSERT_EQ(cone->body()->getEdgeLengthSum(length), eQvOk);
  EXPECT_NEAR(length, 4 * 3.141592653589793, 0.05) << "the base circle (as its chords) and the apex";
}

// A body kept as its bytes binds a B-rep handle through the real body it puts in its owner's
// place; one bound to no owner, whose real body would not outlive the call, binds none.
TEST_F(ModelerModuleTest, BodiesKeptAsBytesBindHandlesOnlyThroughTheirOwnersRealBody) {
  QvDb3dSolidPtr box = QvDb3dSolid::newInstance();
  ASSERT_EQ(box->makeBox(1, 2, 3), eQvOk);
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  ASSERT_EQ(box->body()->writeToStream(text.get(), kQvAcisSat | 700, true), eQvOk);
  const std::string sat = modelerBytesOf(text.get());

  QvModelerGeometryPtr slot;
  slot = qvNewModelerGeometryOnDemand(&slot);
  ASSERT_EQ(slot->readFromStream(modelerStream(sat).get(), nullptr, true), eQvOk);
  QvModelerGeometryPtr holder = slot;
  QvBrBrep brep;
  ASSERT_TRUE(holder->brepOfBody(brep));
  EXPECT_NE(slot.get(), holder.get()) << "the real body took the holder's place";
  QvBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(brep), 0);
  int count = 0;
  for (; !faces.isFinished(); faces.advance()) ++count;
  EXPECT_EQ(count, 6);

  QvModelerGeometryPtr loose = qvNewModelerGeometryOnDemand(nullptr);
  ASSERT_EQ(loose->readFromStream(modelerStream(sat).get(), nullptr, true), eQvOk);
  QvBrBrep none;
  ASSERT_TRUE(loose->brepOfBody(none));
  EXPECT_TRUE(none.isEmpty());
}

// A face's material and mapping read back as given; faces without them, or that the body does
// not have, answer 33; kinds other than face 5.
TEST_F(ModelerModuleTest, FacesKeepTheirMaterialsAndMappings) {
  QvDb3dSolidPtr box = QvDb3dSolid::newInstance();
  ASSERT_EQ(box->makeBox(1, 1, 1), eQvOk);
  QvModelerGeometry& body = *box->body();
  QvDbHandle material = 0;
  EXPECT_EQ(body.readSubentityMaterial(1, 3, material), eQvDeletedEntry);
  ASSERT_EQ(body.assignSubentityMaterial(1, 3, 0x2A5), eQvOk);
  ASSERT_EQ(body.readSubentityMaterial(1, 3, material), eQvOk);
  EXPECT_EQ(material, 0x2A5u);
  EXPECT_EQ(body.readSubentityMaterial(1, 4, material), eQvDeletedEntry);
  EXPECT_EQ(body.assignSubentityMaterial(1, 7, 0x2A5), eQvDeletedEntry);
  EXPECT_EQ(body.assignSubentityMaterial(2, 1, 0x2A5), eQvInvalidInput);
  EXPECT_EQ(body.assignSubentityMaterial(1, 0, 0x2A5), eQvInvalidInput);

  const QvGeTransform3d scaled = QvGeTransform3d::scaling(2, 3, 1);
  QvGeTransform3d matrix;
  std::uint8_t projection = 0, tiling = 0, automatic = 0;
  EXPECT_EQ(body.readSubentityMapping(1, 2, matrix, projection, tiling, automatic), eQvDeletedEntry);
  ASSERT_EQ(body.assignSubentityMapping(1, 2, scaled, 2, 1, 1), eQvOk);
  ASSERT_EQ(body.readSubentityMapping(1, 2, matrix, projection, tiling, automatic), eQvOk);
  EXPECT_EQ(matrix, scaled);
  EXPECT_EQ(int(projection), 2);
  EXPECT_EQ(int(tiling), 1);
  EXPECT_EQ(int(automatic), 1);
  EXPECT_EQ(body.assignSubentityMapping(1, 9, scaled, 2, 1, 1), eQvDeletedEntry);
  EXPECT_EQ(body.readSubentityMapping(3, 1, matrix, projection, tiling, automatic), eQvInvalidInput);

  // Both travel with the body's SAT text.
  const std::string text = bodyText(*box);
  const QvSmartPtr<QvModelerGeometryNRImpl> copy = bodyOf(text);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->readSubentityMaterial(1, 3, material), eQvOk);
  EXPECT_EQ(material, 0x2A5u);
  ASSERT_EQ(copy->readSubentityMapping(1, 2, matrix, projection, tiling, automatic), eQvOk);
  EXPECT_EQ(int(projection), 2);
}

}  // namespace
