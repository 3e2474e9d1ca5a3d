// The hatch's audit in a database: what it reports and, when fixing, repairs or erases.
#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/module/tests/started_module_fixture.h"

namespace {

QvGePolyline2d polyline(std::vector<QvGePoint2d> points, std::vector<double> bulges) {
  QvGePolyline2d line;
  for (const QvGePoint2d& p : points) line.vertices().append(p);
  for (const double b : bulges) line.bulges().append(b);
  line.setClosed(true);
  return line;
}

}  // namespace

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

TEST_F(HatchAuditTest, ReportsAndRepairs) {
  struct Case {
    const char* what;
    std::function<void(QvDbHatch&)> make;
    int errors;
    bool erasedWhenFixed;
    int verticesAfterFix;  // of the first loop; -1 when not looked at
    int bulgesAfterFix;
  };
  const auto solidWith = [](QvGePolyline2d loop) {
    return [loop](QvDbHatch& hatch) {
      hatch.assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
      hatch.addBoundaryLoop(0, loop);
    };
  };
  const std::vector<Case> cases = {
      {"a sound solid fill", solidWith(polyline({{0, 0}, {1, 0}, {1, 1}}, {})), 0, false, 3, 0},
      {"a repeated vertex with bulges", solidWith(polyline({{0, 0}, {1, 0}, {1, 0}, {1, 1}}, {0, 0.7, 0, 0})), 1,
       false, 3, 3},
      {"the last vertex on the first", solidWith(polyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {})), 0, false, 4, 0},
      {"no loops", [](QvDbHatch& hatch) { hatch.assignPattern(QvDbHatchImpl::kPredefined, u"SOLID"); }, 1, true, -1,
       0},
      {"a pattern fill without lines, its loops not looked at",
       [](QvDbHatch& hatch) {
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
      c.make(*hatch);
      const QvDbObjectId id = database_->addObject(hatch.get());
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
      if (c.verticesAfterFix < 0) continue;
      const QvGePolyline2d& after = *hatch->hatchImpl()->boundaryLoops[0].polyline;
      EXPECT_EQ(after.vertexCount(), fix ? c.verticesAfterFix : int(before.size()));
      if (fix) {
        EXPECT_EQ(int(after.bulges().length()), c.bulgesAfterFix);
        if (c.bulgesAfterFix > 0) {
          EXPECT_DOUBLE_EQ(after.bulges()[1], 0.0);
        }
      }
    }
  }
}
