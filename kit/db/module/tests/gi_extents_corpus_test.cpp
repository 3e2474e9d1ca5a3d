// The extents calculators on real drawings: for each model-space entity that knows its own
// extents, the exact calculator measures that box and the fast one holds it; model space
// measures as the union of its entities' boxes (each entity's own, or what it draws when it
// keeps none).
#include <gtest/gtest.h>

#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/drawing_extents.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/gi/vectorize/ext_calc.h"
#include "kit/gi/vectorize/fast_ext_calc.h"
#include "loader_test_support.h"

namespace {

using GiExtentsCorpusTest = LoaderTest;

// NURBS curves are measured by their chords, which keep within a thousandth of the curve's
// box: that is the nearness asked of both corners.
QvGeTolerance nearFor(const QvGeExtents3d& box) {
  const double size = 1.0 + box.minPoint().distance(box.maxPoint());
  return {1e-3 * size, 1e-3 * size};
}

bool sameBox(const QvGeExtents3d& a, const QvGeExtents3d& b) {
  const QvGeTolerance near = nearFor(b);
  return a.minPoint().distance(b.minPoint()) <= near.equalPoint && a.maxPoint().distance(b.maxPoint()) <= near.equalPoint;
}

bool holds(const QvGeExtents3d& outer, const QvGeExtents3d& inner) {
  return outer.contains(inner.minPoint(), nearFor(inner)) && outer.contains(inner.maxPoint(), nearFor(inner));
}

std::string kindOf(const QvDbEntity& entity) {
  const QvString kind = entity.runtimeClass()->dxfRecordName();
  return std::string(kind.c_str(), kind.c_str() + kind.length()) + " " + std::to_string(entity.objectId().handle());
}

TEST_F(GiExtentsCorpusTest, CalculatorsMeasureEachEntityAsItsOwnBox) {
  for (const char* name : {"r2000-sample.dwg", "r2000-entities-2d.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    QvStaticRxObject<QvGiContextForDbDatabase> context(database.get());
    const QvDbObjectPtr opened = database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead);
    const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
    ASSERT_FALSE(block.isNull());
    QvGeExtents3d all;
    int compared = 0;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
      const auto entity = QvSmartPtr<QvDbEntity>::cast(it->objectId().openObject(kQvDbForRead).get());
      if (entity.isNull()) continue;
      QvGiExtCalc exact;
      exact.setContext(&context);
      try {
        exact.drawDrawable(entity.get());
      } catch (const QvError&) {  // left out of model space's measure too
      }
      QvGeExtents3d own, measured, loose;
      const bool drawn = exact.extents(measured);
      if (entity->geometricExtents(own) != eQvOk) {
        if (drawn) all.addExtents(measured);
        continue;
      }
      all.addExtents(own);
      QvGiFastExtCalc fast;
      fast.setContext(&context);
      fast.drawDrawable(entity.get());
      ASSERT_TRUE(drawn) << kindOf(*entity);
      ASSERT_TRUE(fast.extents(loose)) << kindOf(*entity);
      EXPECT_TRUE(sameBox(measured, own)) << kindOf(*entity);
      EXPECT_TRUE(holds(loose, own)) << kindOf(*entity);
      ++compared;
    }
    EXPECT_GE(compared, 7);
    QvGeExtents3d modelSpace;
    ASSERT_TRUE(qvMeasureModelSpace(*database, modelSpace));
    EXPECT_TRUE(sameBox(modelSpace, all));
  }
}

}  // namespace
