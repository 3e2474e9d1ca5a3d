// What a hatch saved as R13 leaves in the extended data of the block reference standing for it,
// and the hatch rebuilt from those items: pattern and solid fills with every kind of edge come
// back; a pattern name's island suffix, lost sources, the block's transform; damaged items
// make no hatch.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/line.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/hatch_block_substitute.h"
#include "kit/db/hatch/hatch_xdata_filer.h"
#include "kit/db/hatch/tests/hatch_describe.h"
#include "kit/db/module/tests/started_module_fixture.h"

namespace {

using QvDbHatchPtr = QvSmartPtr<QvDbHatch>;

// The chain's items as "code value" lines (texts and 16-bit values only, else the code).
std::vector<std::string> itemsOf(const QvResBuf* chain) {
  std::vector<std::string> items;
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
    std::string line = std::to_string(item->typeCode());
    if (item->typeCode() == 1000 || item->typeCode() == 1001 || item->typeCode() == 1002)
      line += std::string(" ") + item->getString().narrowText();
    items.push_back(line);
  }
  return items;
}

// The item at index of chain.
QvResBuf* itemAt(QvResBuf* chain, int index) {
  for (int i = 0; i < index && chain != nullptr; ++i) chain = chain->next().get();
  return chain;
}

int indexOf(const std::vector<std::string>& items, const std::string& item) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return int(i);
  return -1;
}

}  // namespace

class HatchBlockSubstituteTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignColorIndex(3);
    database_->addObject(line.get());
    blockReference_ = QvSmartPtr<QvDbEntity>(line.get());
  }
  void TearDown() override {
    blockReference_.release();
    database_.release();
    StartedDwgModule::TearDown();
  }

  // The filing tests' pattern hatch in the database, its edge loop sourced from a line.
  QvDbHatchPtr patternHatch() {
    QvDbHatchPtr hatch = filedPatternHatch();
    database_->addObject(hatch.get());
    source_ = database_->addObject(QvDbLine::newInstance().get());
    hatch->hatchImpl()->boundaryLoops.at(0).sourceIds.append(source_);
    return hatch;
  }
  QvDbHatchPtr solidHatch() {
    QvDbHatchPtr hatch = QvDbHatch::newInstance();
    database_->addObject(hatch.get());
    hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    hatch->assignAssociative(false);
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, bulgedSquare());
    return hatch;
  }

  QvDbHatchPtr rebuilt(const QvResBuf* chain, bool& made, const QvGeTransform3d& transform = QvGeTransform3d()) {
    QvDbHatchPtr hatch = QvDbHatch::newInstance();
    made = qvReadHatchBlockSubstitute(*hatch, chain, *blockReference_, transform);
    return hatch;
  }

  QvDbDatabasePtr database_;
  QvSmartPtr<QvDbEntity> blockReference_;
  QvDbObjectId source_;
};

// A pattern fill opens with its "HATCH" section, a solid fill with the record alone; either
// comes back whole but for a spline's fit data, in the block reference's colour.
TEST_F(HatchBlockSubstituteTest, PatternAndSolidFillsComeBackFromTheirItems) {
  struct Case {
    const char* what;
    std::function<QvDbHatchPtr()> make;
    std::vector<std::string> head;
  };
  const Case cases[] = {
      {"pattern", [&] { return patternHatch(); }, {"1001 ACAD", "1000 HATCH", "1002 {", "1070", "1000 ANSI37"}},
      {"solid", [&] { return solidHatch(); }, {"1001 ACAD", "1002 {", "1000 R14_HATCH_DATA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbHatchPtr hatch = c.make();
    QvResBufPtr chain = qvHatchBlockSubstituteXData(*hatch);
    const std::vector<std::string> items = itemsOf(chain.get());
    ASSERT_GE(items.size(), c.head.size());
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + std::ptrdiff_t(c.head.size())), c.head);
    EXPECT_EQ(items.back(), "1002 }");
    EXPECT_EQ(indexOf(items, "1000 ASC_BOUNDS") >= 0, !hatch->isSolidFill());
    bool made = false;
    QvDbHatchPtr back = rebuilt(chain.get(), made);
    ASSERT_TRUE(made);
    EXPECT_EQ(describe(*back->hatchImpl()), describe(*hatch->hatchImpl()));
    EXPECT_EQ(back->colorIndex(), 3);
  }
}

// Through extended data a spline edge keeps a 16-bit degree and never its fit data.
TEST_F(HatchBlockSubstituteTest, SplineEdgesKeepAShortDegreeAndNoFitData) {
  QvHatchEdgeList edges = squareEdges();
  QvGeNurbCurve2d& spline = *static_cast<QvGeNurbCurve2d*>(edges[3]);
  QvGePoint2dArray fit;
  fit.append(QvGePoint2d(0, 10));
  fit.append(QvGePoint2d(0, 0));
  spline.storeFitData(fit, QvGeVector2d(0, -1), QvGeVector2d(1, 0));
  QvResBufPtr start = QvResBuf::create(1001);
  QvStaticRxObject<HatchXDataFiler> writer(start.get(), nullptr);
  qvWriteDwgSplineEdge(&writer, spline);
  std::vector<std::string> expected = {"1070", "1070", "1070", "1071", "1071"};
  expected.insert(expected.end(), 8 + 4 * 2, "1040");  // the knots, the control points
  EXPECT_EQ(itemsOf(start->next().get()), expected);
  EXPECT_EQ(start->next()->getInt16(), 3);
  QvStaticRxObject<HatchXDataFiler> reader(start.get(), nullptr);
  QvGeNurbCurve2d back;
  qvReadDwgSplineEdge(&reader, back);
  EXPECT_EQ(back.degree(), 3);
  EXPECT_TRUE(back.fitPoints().isEmpty());
  for (QvGeCurve2d* edge : edges) delete edge;
}

// A name with ",_O" loses the suffix; a source that no longer opens leaves the hatch without
// associativity; a solid fill's sources watch the block reference; the block's transform moves
// the rebuilt hatch.
TEST_F(HatchBlockSubstituteTest, NamesSourcesAndTheBlockTransformAreTakenOver) {
  QvDbHatchPtr pattern = patternHatch();
  QvResBufPtr chain = qvHatchBlockSubstituteXData(*pattern);
  const std::vector<std::string> items = itemsOf(chain.get());
  itemAt(chain.get(), indexOf(items, "1000 R14_HATCH_DATA") + 7)->setString(u"ANSI37,_O");
  bool made = false;
  QvDbHatchPtr back = rebuilt(chain.get(), made);
  ASSERT_TRUE(made);
  EXPECT_EQ(back->patternName().narrowText(), std::string("ANSI37"));
  EXPECT_TRUE(back->isAssociative());
  ASSERT_EQ(back->loopAt(0).sourceIds.length(), 1u);
  EXPECT_EQ(back->loopAt(0).sourceIds[0], source_);

  {
    QvDbObjectPtr gone = source_.openObject(kQvDbForWrite);
    gone->erase();
  }
  back = rebuilt(chain.get(), made);
  ASSERT_TRUE(made);
  EXPECT_FALSE(back->isAssociative());
  EXPECT_TRUE(back->loopAt(0).sourceIds.isEmpty());

  QvDbHatchPtr solid = solidHatch();
  QvArray<QvDbObjectId> sources;
  const QvDbObjectId watcher = database_->addObject(QvDbLine::newInstance().get());
  sources.append(watcher);
  solid->hatchImpl()->boundaryLoops.at(0).sourceIds = sources;
  const QvGeTransform3d turn = QvGeTransform3d::rotation(std::numbers::pi / 2, QvGeVector3d(0, 0, 1));
  back = rebuilt(qvHatchBlockSubstituteXData(*solid).get(), made, turn);
  ASSERT_TRUE(made);
  EXPECT_TRUE(back->isAssociative());
  const QvGePoint2d corner = back->loopAt(0).polyline->vertices()[0];
  EXPECT_NEAR(corner.x, 0.0, 1e-9);
  EXPECT_NEAR(corner.y, 20.0, 1e-9);
  QvDbObjectPtr watching = watcher.openObject(kQvDbForRead);
  EXPECT_EQ(watching->persistentReactorIds().length(), 1u);
}

// Items missing, of the wrong kind or out of range make no hatch.
TEST_F(HatchBlockSubstituteTest, DamagedItemsMakeNoHatch) {
  struct Case {
    const char* what;
    std::function<void(QvResBuf* chain, const std::vector<std::string>& items)> damage;
  };
  const auto data = [](const std::vector<std::string>& items) { return indexOf(items, "1000 R14_HATCH_DATA"); };
  const Case cases[] = {
      {"no record", [&](QvResBuf* chain, const auto& items) { itemAt(chain, data(items))->setString(u"OTHER"); }},
      {"a pattern section of another version",
       [&](QvResBuf* chain, const auto&) { itemAt(chain, 3)->setInt16(18); }},
      {"a real where the fill kind stands",
       [&](QvResBuf* chain, const auto& items) { itemAt(chain, data(items) + 8)->setTypeCode(1040); }},
      {"a pattern kind of 3", [&](QvResBuf* chain, const auto& items) { itemAt(chain, data(items) + 9)->setInt16(3); }},
      {"no loops", [&](QvResBuf* chain, const auto& items) { itemAt(chain, data(items) + 10)->setInt32(0); }},
      {"a loop count past the items",
       [&](QvResBuf* chain, const auto& items) { itemAt(chain, data(items) + 10)->setInt32(1000000); }},
      {"cut short", [&](QvResBuf* chain, const auto& items) { itemAt(chain, data(items) + 20)->setNext(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvResBufPtr chain = qvHatchBlockSubstituteXData(*patternHatch());
    c.damage(chain.get(), itemsOf(chain.get()));
    bool made = true;
    rebuilt(chain.get(), made);
    EXPECT_FALSE(made);
  }
}
