// The hatch's audit in a database: what it reports and, when fixing, repairs or erases.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/entities/line.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Builds a closed loop. The bulges are either left empty or given one per vertex, the bulge at
// index i belonging to the side that leaves vertex i.
QvGePolyline2d polyline(std::vector<QvGePoint2d> points, std::vector<double> bulges) {
  QvGePolyline2d line;
  for (const QvGePoint2d& p : points) line.vertices().append(p);
  for (const double b : bulges) line.bulges().append(b);
  line.setClosed(true);
  return line;
}

}  // namespace

// Each test gets its own database, created once the module has started and released before the
// module's own teardown runs, so the objects in it never outlive the module.
class HatchAuditTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);  // the common audit opens the layer
  }
  void TearDown() override {
    database_.release();
    StartedDwgModule::TearDown();
  }
  QvDbDatabasePtr database_;
};

// Each case runs twice on a newly built hatch, first only reporting and then fixing, since a
// fixing run changes or erases what it audits. The report-only run must find the same number of
// errors yet leave the vertices and the hatch as they were.
TEST_F(HatchAuditTest, ReportsAndRepairs) {
  struct Case {
    const char* what;
    std::function<void(QvDbHatch&)> make;
    // Expected in both runs; the fixing run must also count this many as fixed.
    int errors;
    bool erasedWhenFixed;
    int verticesAfterFix;  // of the first loop; -1 when not looked at
    int bulgesAfterFix;
  };
  // The returned maker keeps its own copy of the loop, because the parameter is gone by the time
  // the case runs.
  const auto solidWith = [](QvGePolyline2d loop) {
    return [loop](QvDbHatch& hatch) {
      hatch.assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
      hatch.addBoundaryLoop(0, loop);
    };
  };
  // In the bulged case the vertices (1,0) and (1,0) bound a side of no length that carries bulge
  // 0.7. Fixing drops one vertex together with that bulge, so 4 and 4 become 3 and 3. A last
  // vertex equal to the first is no error, and all 4 stay.
  const std::vector<Case> cases = {
      {"a sound solid fill", solidWith(polyline({{0, 0}, {1, 0}, {1, 1}}, {})), 0, false, 3, 0},
      {"a repeated vertex with bulges", solidWith(polyline({{0, 0}, {1, 0}, {1, 0}, {1, 1}}, {0, 0.7, 0, 0})), 1,
       false, 3, 3},
      {"the last vertex on the first", solidWith(polyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {})), 0, false, 4, 0},
      {"no loops", [](QvDbHatch& hatch) { hatch.assignPattern(QvDbHatchImpl::kPredefined, u"SOLID"); }, 1, true, -1,
       0},
      {"a pattern fill without lines, its loops not looked at",
       [](QvDbHatch& hatch) {
         // Name and kind are set directly in the fields, with no pattern lines supplied. The loop
         // repeats (0,0) on purpose: the expected count of 1 shows that only the missing lines are
         // reported.
         hatch.hatchImpl()->patternName = u"ANSI31";
         hatch.hatchImpl()->patternKind = QvDbHatchImpl::kPredefined;
         hatch.addBoundaryLoop(0, polyline({{0, 0}, {0, 0}, {1, 1}}, {}));
       },
       1, true, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool fix : {false, true}) {
      QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
      hatch->assignAssociative(false);  // sources apart (their own test)
      c.make(*hatch);
      const QvDbObjectId id = database_->addObject(hatch.get());
      // Copied before the audit, which may remove vertices from the loop itself; a hatch without
      // loops gives an empty list.
      const std::vector<QvGePoint2d> before =
          hatch->loopCount() > 0 ? std::vector<QvGePoint2d>(hatch->loopAt(0).polyline->vertices().begin(),
                                                            hatch->loopAt(0).polyline->vertices().end())
                                 : std::vector<QvGePoint2d>();
      QvDbAuditInfo info;
      info.setFixErrors(fix);
      hatch->audit(&info);
      EXPECT_EQ(info.errorsFoundCount(), c.errors);
      EXPECT_EQ(info.errorsFixedCount(), fix ? c.errors : 0);
      EXPECT_EQ(id.isErased(), fix && c.erasedWhenFixed);
      // Must come before the loop is read: the case without loops has no element 0 to look at.
      if (c.verticesAfterFix < 0) continue;
      const QvGePolyline2d& after = *hatch->hatchImpl()->boundaryLoops[0].polyline;
      EXPECT_EQ(after.vertexCount(), fix ? c.verticesAfterFix : int(before.size()));
      if (fix) {
        EXPECT_EQ(int(after.bulges().length()), c.bulgesAfterFix);
        if (c.bulgesAfterFix > 0) {
          // Tells which bulge went: 0.0 here means the 0.7 of the zero-length side was removed,
          // where a mere cut at the end of the list would have left it.
          EXPECT_DOUBLE_EQ(after.bulges()[1], 0.0);
        }
      }
    }
  }
}

namespace {

// Keeps the value and fix texts of every error line, the object a value names as "%".
class RecordingAuditInfo : public QvDbAuditInfo {
 public:
  // Object names differ from run to run, so the word after the prefix becomes "%": "Associative
  // object 2F is Hatch" is kept as "Associative object % is Hatch". When no space follows the
  // name, it reaches the end of the text and nothing is appended after "%".
  void printError(const QvString&, const QvString& value, const QvString&, const QvString& fix) override {
    static const std::u16string kNaming = u"Associative object ";
    std::u16string text = qvText(value);
    if (text.rfind(kNaming, 0) == 0) {
      const std::size_t end = text.find(u' ', kNaming.size());
      text = kNaming + u"%" + (end == std::u16string::npos ? u"" : text.substr(end));
    }
    lines.push_back(text + u" / " + qvText(fix));
  }
  std::vector<std::u16string> lines;
};

// Each kind but kSound has a single defect: kNoReactor is a line without the hatch as reactor,
// while kHatch and kErased do have the reactor, so only being a hatch or being erased can be
// reported.
enum class Source { kSound, kNoReactor, kHatch, kErased };

}  // namespace

// The sources of an associative hatch: a source that cannot be opened, that is a hatch itself
// or that lacks the hatch among its reactors is reported and, when fixing, dropped; a hatch
// left without sources is no longer associative. Without fixing, the ids stay.
TEST_F(HatchAuditTest, AssociativeSourcesThatDoNotHoldUpAreDropped) {
  struct Case {
    const char* what;
    std::vector<Source> sources;
    std::vector<std::u16string> fixed;  // the lines of the fixing run
    // Can be lower than the number of fixed lines. With a lone kNoReactor source, reporting finds
    // 1 error because the id stays in the loop; fixing drops it, which empties the list and adds
    // the "missing" line, making 2.
    int foundWithoutFix;
  };
  const std::u16string dropped = u" / Associativity removed";
  const std::u16string noReactor = u"Associative object % missing Hatch as reactor" + dropped;
  const std::u16string missing = u"Associative flag is true but associative objects are missing / Set to False";
  const std::vector<Case> cases = {
      {"each kind", {Source::kSound, Source::kNoReactor, Source::kHatch, Source::kErased},
       {noReactor, u"Associative object % is Hatch" + dropped, u"Associative object %" + dropped}, 3},
      {"a sound one", {Source::kSound}, {}, 0},
      {"none left", {Source::kNoReactor}, {noReactor, missing}, 1},
      {"none at all", {}, {missing}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool fix : {false, true}) {
      QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
      hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
      // The hatch goes into the database before its sources, which need its id for their reactors.
      const QvDbObjectId hatchId = database_->addObject(hatch.get());
      QvArray<QvDbObjectId> ids;
      for (const Source kind : c.sources) {
        QvSmartPtr<QvDbEntity> source = kind == Source::kHatch ? QvSmartPtr<QvDbEntity>(QvDbHatch::newInstance())
                                                               : QvSmartPtr<QvDbEntity>(QvDbLine::newInstance());
        ids.append(database_->addObject(source.get()));
        if (kind != Source::kNoReactor) source->addPersistentReactor(hatchId);
        // Erased last, after the reactor has been added through the still open object.
        if (kind == Source::kErased) source->erase(true);
      }
      QvGePolyline2d square;
      for (const QvGePoint2d p : {QvGePoint2d(0, 0), QvGePoint2d(1, 0), QvGePoint2d(1, 1), QvGePoint2d(0, 1)})
        square.vertices().append(p);
      square.setClosed(true);
      hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, square, ids);
      RecordingAuditInfo info;
      info.setFixErrors(fix);
      hatch->audit(&info);
      if (!fix) {
        EXPECT_EQ(info.errorsFoundCount(), c.foundWithoutFix);
        EXPECT_EQ(hatch->loopAt(0).sourceIds.length(), ids.length());
        // Holds even for the case with no sources at all: reporting leaves the flag set.
        EXPECT_TRUE(hatch->isAssociative());
        continue;
      }
      EXPECT_EQ(info.lines, c.fixed);
      EXPECT_EQ(info.errorsFixedCount(), int(c.fixed.size()));
      // Only a kSound source survives fixing, and no case has more than one, so the loop ends with
      // 1 id or none: the four sources of "each kind" shrink to 1.
      const bool anySound = std::find(c.sources.begin(), c.sources.end(), Source::kSound) != c.sources.end();
      EXPECT_EQ(hatch->loopAt(0).sourceIds.length(), anySound ? 1u : 0u);
      EXPECT_EQ(hatch->isAssociative(), anySound);
    }
  }
}
