// An associative hatch and its sources in a database: the ties its first close makes, what a
// copy keeps of them with and without its sources, the ties given back after an erase, and
// the changes handed to an evaluation watcher.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/eval_watcher.h"
#include "kit/db/entities/line.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/rx_class.h"

namespace {

// Counts what the hatch class's evaluation watcher is asked: (watching, changed) pairs.
class CountingWatcher : public QvDbEvalWatcherPE {
 public:
  void markForRecompute(QvDbObject* watching, const QvDbObject* changed) override {
    asked.push_back({watching->objectId(), changed != nullptr ? changed->objectId() : QvDbObjectId()});
  }
  std::vector<std::pair<QvDbObjectId, QvDbObjectId>> asked;
};

class HatchAssociativityTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
    QvDbHatch::staticClass()->attachProtocolExtension(QvDbEvalWatcherPE::staticClass(), &watcher_);
  }
  void TearDown() override {
    QvDbHatch::staticClass()->detachProtocolExtension(QvDbEvalWatcherPE::staticClass());
    database_.release();
    StartedDwgModule::TearDown();
  }

  QvDbObjectId addToModel(QvDbEntity* entity) {
    QvSmartPtr<QvDbBlockTableRecord> model(database_->modelSpaceId().safeOpenObject(kQvDbForWrite));
    return model->appendEntity(entity);
  }
  QvDbObjectId line(double y) {
    QvSmartPtr<QvDbLine> made = QvDbLine::newInstance();
    made->assignStartPoint(QvGePoint3d(0, y, 0));
    made->assignEndPoint(QvGePoint3d(1, y, 0));
    return addToModel(made.get());
  }
  // A closed associative hatch of one square loop made from the sources.
  QvDbObjectId hatchOf(const std::vector<QvDbObjectId>& sources) {
    QvSmartPtr<QvDbHatch> made = QvDbHatch::newInstance();
    made->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    QvGePolyline2d square;
    for (const QvGePoint2d p : {QvGePoint2d(0, 0), QvGePoint2d(1, 0), QvGePoint2d(1, 1), QvGePoint2d(0, 1)})
      square.vertices().append(p);
    square.setClosed(true);
    QvArray<QvDbObjectId> ids;
    for (const QvDbObjectId id : sources) ids.append(id);
    made->addBoundaryLoop(QvDbHatchImpl::kExternal, square, ids);
    return addToModel(made.get());
  }
  static QvSmartPtr<QvDbHatch> openHatch(QvDbObjectId id) { return QvSmartPtr<QvDbHatch>(id.safeOpenObject(kQvDbForRead)); }
  static bool holds(QvDbObjectId source, QvDbObjectId hatch) {
    return QvDbObjectPtr(source.safeOpenObject(kQvDbForRead))->hasPersistentReactor(hatch);
  }
  static std::vector<QvDbObjectId> sourcesOf(QvDbObjectId hatch) {
    const QvArray<QvDbObjectId> ids = openHatch(hatch)->loopAt(0).sourceIds;
    return std::vector<QvDbObjectId>(ids.begin(), ids.end());
  }
  QvDbObjectId copied(const QvDbIdMapping& mapping, QvDbObjectId key) {
    QvDbIdMappingPair pair{key};
    EXPECT_TRUE(mapping.lookup(pair));
    return pair.value;
  }

  QvDbDatabasePtr database_;
  QvStaticRxObject<CountingWatcher> watcher_;
};

TEST_F(HatchAssociativityTest, ANewHatchTiesItselfToItsSourcesAndHearsOfTheirChanges) {
  const QvDbObjectId a = line(0), b = line(1);
  const QvDbObjectId hatch = hatchOf({a, b});
  EXPECT_TRUE(holds(a, hatch));
  EXPECT_TRUE(holds(b, hatch));
  watcher_.asked.clear();
  {
    QvSmartPtr<QvDbLine> source(a.safeOpenObject(kQvDbForWrite));
    source->assignEndPoint(QvGePoint3d(2, 0, 0));
  }
  ASSERT_EQ(watcher_.asked.size(), 1u);
  EXPECT_EQ(watcher_.asked[0], std::make_pair(hatch, a));
  // A change of the hatch itself goes to its watcher as its own; a look at it goes nowhere.
  watcher_.asked.clear();
  openHatch(hatch);
  EXPECT_TRUE(watcher_.asked.empty());
  QvSmartPtr<QvDbHatch>(hatch.safeOpenObject(kQvDbForWrite))->assignElevation(0.5);
  ASSERT_EQ(watcher_.asked.size(), 1u);
  EXPECT_EQ(watcher_.asked[0], std::make_pair(hatch, hatch));
}

// A copy made with every source keeps its association, its sources the copied ones, each of
// which holds the copy; a copy made without one of them (or alone) keeps none.
TEST_F(HatchAssociativityTest, ACopyStaysAssociativeOnlyWithItsSources) {
  const QvDbObjectId a = line(0), b = line(1);
  const QvDbObjectId hatch = hatchOf({a, b});
  const struct {
    const char* what;
    std::vector<QvDbObjectId> cloned;
    bool associative;
  } cases[] = {
      {"with both sources", {hatch, a, b}, true},
      {"with one of them", {hatch, a}, false},
      {"alone", {hatch}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbIdMappingPtr mapping = QvDbIdMapping::create();
    qvDeepCloneObjects(*database_, c.cloned, database_->modelSpaceId(), *mapping);
    const QvDbObjectId copy = copied(*mapping, hatch);
    EXPECT_EQ(openHatch(copy)->isAssociative(), c.associative);
    if (c.associative) {
      const QvDbObjectId copyA = copied(*mapping, a), copyB = copied(*mapping, b);
      EXPECT_EQ(sourcesOf(copy), (std::vector<QvDbObjectId>{copyA, copyB}));
      EXPECT_TRUE(holds(copyA, copy));
      EXPECT_TRUE(holds(copyB, copy));
    } else {
      EXPECT_TRUE(sourcesOf(copy).empty());
    }
    EXPECT_FALSE(holds(a, copy));
    EXPECT_EQ(sourcesOf(hatch), (std::vector<QvDbObjectId>{a, b}));  // the original keeps its own
    EXPECT_TRUE(holds(a, hatch));
  }
}

// Erasing the hatch and undoing it tells the sources again; a source that cannot be opened
// then ends the association.
TEST_F(HatchAssociativityTest, AnErasedOrRestoredHatchTiesItselfAgainOrLetsGo) {
  const QvDbObjectId a = line(0), b = line(1);
  const QvDbObjectId hatch = hatchOf({a, b});
  QvDbObjectPtr(a.safeOpenObject(kQvDbForWrite))->removePersistentReactor(hatch);
  const auto eraseInTransaction = [&](QvDbObjectId id, bool erasing) {
    database_->startTransaction();
    id.safeOpenObject(kQvDbForWrite, true)->erase(erasing);
    database_->endTransaction();
  };
  eraseInTransaction(hatch, true);
  EXPECT_TRUE(holds(a, hatch));
  eraseInTransaction(b, true);
  eraseInTransaction(hatch, false);
  QvSmartPtr<QvDbHatch> restored = openHatch(hatch);
  EXPECT_FALSE(restored->isAssociative());
  EXPECT_TRUE(restored->loopAt(0).sourceIds.isEmpty());
}

}  // namespace
