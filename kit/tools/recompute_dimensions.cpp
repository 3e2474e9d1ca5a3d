/*
 * Gathers the ids of the dimensions first, then opens them one by one for writing and has each
 * rebuild its block. When a report is asked for, the block is reduced to a shape (entity counts
 * and points by kind) before the rebuild and again after it, and the two shapes give the row's
 * counts and distances. Without a report no shape is taken and the blocks are just rebuilt. Points
 * are matched by kind and position in the block, so a distance means something only when both
 * shapes hold the same kinds in the same numbers.
 */
#include "kit/tools/recompute_dimensions.h"

#include <algorithm>
#include <cstdio>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/solid.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/rx_class.h"

namespace {

// Keeps the low byte of each character, enough for class names and the "*D" prefix test;
// characters beyond one byte are not preserved.
std::string narrow(const QvString& text) {
  std::string out;
  for (int i = 0; i < text.length(); ++i) out += char(text.c_str()[i]);
  return out;
}

// The defining points of an entity, by the kinds a dimension block holds (an arc: its centre
// and ends).
std::vector<QvGePoint3d> pointsOf(QvDbObject* object) {
  if (auto line = QvSmartPtr<QvDbLine>::cast(object)) return {line->startPoint(), line->endPoint()};
  if (auto point = QvSmartPtr<QvDbPoint>::cast(object)) return {point->position()};
  if (auto solid = QvSmartPtr<QvDbSolid>::cast(object))
    return {solid->pointAt(0), solid->pointAt(1), solid->pointAt(2), solid->pointAt(3)};
  if (auto reference = QvSmartPtr<QvDbBlockReference>::cast(object)) return {reference->position()};
  if (auto text = QvSmartPtr<QvDbMText>::cast(object)) return {text->insertionPoint()};
  if (auto arc = QvSmartPtr<QvDbArc>::cast(object)) {
    QvGePoint3d start, end;
    arc->startPoint(start);
    arc->endPoint(end);
    return {arc->center(), start, end};
  }
  // Other kinds still enter the counts but add no points, so a shift in them does not show in the
  // distances.
  return {};
}

struct BlockShape {
  std::map<std::string, int> counts;
  std::map<std::string, std::vector<QvGePoint3d>> points;
};

// An id that opens to no block record gives an empty shape, which prints as "nothing".
BlockShape shapeOf(QvDbObjectId blockId) {
  BlockShape shape;
  const QvDbObjectPtr opened = blockId.openObject(kQvDbForRead);
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (!block) return shape;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step(true, true)) {
    const QvDbObjectPtr entity = it->entity(kQvDbForRead);
    if (!entity) continue;
    const std::string kind = narrow(entity->runtimeClass()->dxfRecordName());
    ++shape.counts[kind];
    // Points of one kind run on in a single list: two lines fill places 0 and 1, then 2 and 3.
    for (const QvGePoint3d& p : pointsOf(entity.get())) shape.points[kind].push_back(p);
  }
  return shape;
}

// The largest distance between paired points; with textFree, of the kinds whose place does
// not follow the text's size (points, arrowhead solids and references).
double farthest(const BlockShape& stored, const BlockShape& rebuilt, bool textFree) {
  // For a stored line (0,0)-(10,0) rebuilt as (0,0)-(10,3), the pairs lie 0 and 3 apart and the
  // answer is 3.
  double worst = 0.0;
  for (const auto& [kind, points] : rebuilt.points) {
    const auto found = stored.points.find(kind);
    if (found == stored.points.end()) continue;
    const std::size_t n = std::min(points.size(), found->second.size());
    if (!textFree || kind == "POINT" || kind == "SOLID" || kind == "INSERT")
      for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, points[i].distance(found->second[i]));
  }
  return worst;
}

// The dimensions of every block but the anonymous dimension blocks.
std::vector<QvDbObjectId> dimensionsOf(QvDbDatabase& database) {
  std::vector<QvDbObjectId> found;
  const QvDbObjectPtr opened = database.blockTableId().safeOpenObject(kQvDbForRead);
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (!table) return found;
  for (auto records = table->createIterator(); !records->done(); records->step()) {
    const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(records->getRecord(kQvDbForRead).get());
    // A prefix test anchored at the start: "*D12" is skipped, "*Model_Space" is walked.
    if (!block || narrow(block->recordName()).rfind("*D", 0) == 0) continue;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step(true, true)) {
      const QvDbObjectPtr entity = it->entity(kQvDbForRead);
      // Only ids are kept, so the walk over tables and blocks has ended before the first rebuild
      // changes anything.
      if (QvSmartPtr<QvDbDimension>::cast(entity.get())) found.push_back(it->objectId());
    }
  }
  return found;
}

std::string countsText(const std::map<std::string, int>& counts) {
  std::string out;
  for (const auto& [kind, count] : counts) out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  return out.empty() ? "nothing" : out;
}

}  // namespace

void qvRecomputeDimensions(QvDbDatabase& database, std::vector<QvDimensionRebuild>* report) {
  for (const QvDbObjectId id : dimensionsOf(database)) {
    const QvDbObjectPtr opened = id.openObject(kQvDbForWrite);
    const auto dimension = QvSmartPtr<QvDbDimension>::cast(opened.get());
    if (!dimension) continue;
    QvDimensionRebuild row;
    BlockShape stored;
    if (report != nullptr) {
      char handle[32];
      std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(dimension->handleOf()));
      row.handle = handle;
      row.kind = narrow(dimension->runtimeClass()->className());
      // Must come before the rebuild, after which the stored contents may be gone.
      stored = shapeOf(dimension->blockId());
    }
    dimension->recomputeBlock(true);
    if (report == nullptr) continue;
    // The block id is asked for again, since the rebuild may have given the dimension another
    // block. A block that was kept compares equal to itself, with distance 0.
    const BlockShape rebuilt = shapeOf(dimension->blockId());
    row.stored = stored.counts;
    row.rebuilt = rebuilt.counts;
    if (row.sameKinds()) {
      row.farthest = farthest(stored, rebuilt, false);
      row.farthestTextFree = farthest(stored, rebuilt, true);
    }
    report->push_back(row);
  }
}

// A distance of 0 can also mean the kinds differ, so read it together with the two count lists;
// farthestTextFree is not printed.
std::string qvDimensionRebuildLine(const QvDimensionRebuild& row) {
  char distance[64];
  std::snprintf(distance, sizeof distance, "%.9g", row.farthest);
  return row.handle + " " + row.kind + " stored " + countsText(row.stored) + " rebuilt " + countsText(row.rebuilt) +
         " farthest " + distance;
}
