// Keeping a block's indexes up to date: the entities added, changed or erased in a block whose
// indexes were brought up to date are noted once each, mark the indexes out of date, and the
// next update follows them; indexes whose changes are not known are rebuilt whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/block_change_iterator.h"
#include "kit/db/objects/block_indexes.h"
#include "kit/db/objects/filter.h"
#include "kit/db/objects/id_buffer.h"
#include "kit/db/objects/layer_index.h"
#include "kit/db/objects/spatial_index.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class IndexUpkeepTest : public ObjectTest {
 public:
  void SetUp() override {
    ObjectTest::SetUp();
    for (const char16_t* name : {u"Walls", u"Doors", u"Roof"})
      addRecord(database_->layerTableId(), QvDbLayerTableRecord::newInstance(), name);
  }

  template <class Record>
  QvDbObjectId addRecord(QvDbObjectId tableId, QvSmartPtr<Record> record, const char16_t* name) {
    qvAssignRecordName(record.get(), name);
    QvSmartPtr<QvDbSymbolTable> table = QvSmartPtr<QvDbSymbolTable>::cast(tableId.safeOpenObject(kQvDbForWrite).get());
    return table->addRecord(record.get());
  }
  // A new block holding one line per layer named, in order.
  QvDbObjectId newBlock(const std::vector<const char16_t*>& layers) {
    const std::u16string name = u"PLAN" + std::u16string(1, char16_t(u'A' + blocks_++));
    const QvDbObjectId block =
        addRecord(database_->blockTableId(), QvDbBlockTableRecord::newInstance(), name.c_str());
    for (const char16_t* layer : layers) addLine(block, layer);
    return block;
  }
  // A new line on layer appended to block, closed; its number is its place in lines_.
  QvDbObjectId addLine(QvDbObjectId block, const char16_t* layer) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database_.get());
    EXPECT_EQ(line->assignLayerByName(layer), 0u);
    QvDbObjectId id;
    {
      QvDbBlockTableRecordPtr record = QvDbBlockTableRecordPtr::cast(block.safeOpenObject(kQvDbForWrite).get());
      id = record->appendEntity(line.get());
    }
    lines_.push_back(id);
    return id;
  }
  static void moveTo(QvDbObjectId entity, const char16_t* layer) {
    QvSmartPtr<QvDbEntity> opened = QvSmartPtr<QvDbEntity>::cast(entity.safeOpenObject(kQvDbForWrite).get());
    EXPECT_EQ(opened->assignLayerByName(layer), 0u);
  }
  static void erase(QvDbObjectId entity) { entity.safeOpenObject(kQvDbForWrite)->erase(true); }
  static QvDbObjectId putLayerIndex(QvDbObjectId block, const char16_t* key = u"LAYER") {
    QvDbLayerIndexPtr index = QvDbLayerIndex::newInstance();
    return qvPutBlockIndex(block, key, index.get());
  }
  static QvDbLayerIndexPtr openIndex(QvDbObjectId index) {
    return QvDbLayerIndexPtr::cast(index.safeOpenObject(kQvDbForRead).get());
  }
  // The entries of index by name, "Doors=2;Walls=0,1": the lines of each buffer by number.
  // Each entry's count must match its buffer.
  std::string describe(QvDbObjectId indexId) {
    std::vector<std::string> entries;
    for (const QvDbLayerIndexEntry& entry : openIndex(indexId)->layerIndexImpl()->entries) {
      const QvDbIdBufferPtr buffer = QvDbIdBufferPtr::cast(entry.idBuffer.safeOpenObject(kQvDbForRead).get());
      EXPECT_EQ(entry.count, buffer->idCount());
      std::vector<int> numbers;
      for (QvDbObjectId id : buffer->idBufferImpl()->ids)
        numbers.push_back(int(std::find(lines_.begin(), lines_.end(), id) - lines_.begin()));
      std::sort(numbers.begin(), numbers.end());
      std::string text = entityNarrow(entry.name) + "=";
      for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? "," : "") + std::to_string(numbers[i]);
      entries.push_back(text);
    }
    std::sort(entries.begin(), entries.end());
    std::string joined;
    for (const std::string& entry : entries) joined += (joined.empty() ? "" : ";") + entry;
    return joined;
  }
  std::vector<QvDbObjectId> buffersOf(QvDbObjectId index) {
    std::vector<QvDbObjectId> ids;
    for (const QvDbLayerIndexEntry& entry : openIndex(index)->layerIndexImpl()->entries) ids.push_back(entry.idBuffer);
    return ids;
  }

  std::vector<QvDbObjectId> lines_;
  int blocks_ = 0;
};

TEST_F(IndexUpkeepTest, AnUpdateListsTheBlocksLiveEntitiesByLayer) {
  const QvDbObjectId block = newBlock({u"Walls", u"Walls", u"Doors", u"Walls"});
  erase(lines_[3]);
  const QvDbObjectId index = putLayerIndex(block);
  EXPECT_FALSE(openIndex(index)->isUpToDate());
  qvUpdateBlockIndexes(block);
  EXPECT_EQ(describe(index), "Doors=2;Walls=0,1");
  EXPECT_TRUE(openIndex(index)->isUpToDate());
  // The index answers a layer filter through its buffers.
  QvDbLayerFilterPtr filter = add<QvDbLayerFilter>();
  filter->addLayer(u"Doors");
  QvDbFilteredBlockIteratorPtr walk = openIndex(index)->newIterator(filter.get());
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->currentId(), lines_[2]);
}

TEST_F(IndexUpkeepTest, ChangesMarkTheIndexOutOfDateAndTheNextUpdateFollowsThem) {
  // The block starts with line 0 and 1 on Walls and line 2 on Doors.
  const struct {
    const char* change;
    std::function<void(IndexUpkeepTest&, QvDbObjectId block)> make;
    const char* entries;
  } cases[] = {
      {"a line added", [](IndexUpkeepTest& t, QvDbObjectId b) { t.addLine(b, u"Doors"); }, "Doors=2,3;Walls=0,1"},
      {"a line erased", [](IndexUpkeepTest& t, QvDbObjectId) { erase(t.lines_[0]); }, "Doors=2;Walls=1"},
      {"a line moved", [](IndexUpkeepTest& t, QvDbObjectId) { moveTo(t.lines_[1], u"Doors"); }, "Doors=1,2;Walls=0"},
      {"a line on a new layer", [](IndexUpkeepTest& t, QvDbObjectId b) { t.addLine(b, u"Roof"); },
       "Doors=2;Roof=3;Walls=0,1"},
      {"a layer's last line erased", [](IndexUpkeepTest& t, QvDbObjectId) { erase(t.lines_[2]); }, "Walls=0,1"},
      {"a line moved there and back",
       [](IndexUpkeepTest& t, QvDbObjectId) {
         moveTo(t.lines_[0], u"Roof");
         moveTo(t.lines_[0], u"Walls");
       },
       "Doors=2;Walls=0,1"},
      {"several changes",
       [](IndexUpkeepTest& t, QvDbObjectId b) {
         moveTo(t.lines_[0], u"Roof");
         t.addLine(b, u"Walls");
         erase(t.lines_[1]);
         moveTo(t.lines_[0], u"Doors");
       },
       "Doors=0,2;Walls=3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    lines_.clear();
    const QvDbObjectId block = newBlock({u"Walls", u"Walls", u"Doors"});
    const QvDbObjectId index = putLayerIndex(block);
    qvUpdateBlockIndexes(block);
    const std::vector<QvDbObjectId> oldBuffers = buffersOf(index);
    ASSERT_TRUE(openIndex(index)->isUpToDate());
    c.make(*this, block);
    EXPECT_FALSE(openIndex(index)->isUpToDate());
    qvUpdateBlockIndexes(block);
    EXPECT_TRUE(openIndex(index)->isUpToDate());
    EXPECT_EQ(describe(index), c.entries);
    // The buffers of entries that went are erased; the others are kept.
    const std::vector<QvDbObjectId> newBuffers = buffersOf(index);
    for (QvDbObjectId buffer : oldBuffers) {
      const bool kept = std::find(newBuffers.begin(), newBuffers.end(), buffer) != newBuffers.end();
      EXPECT_EQ(buffer.isErased(), !kept);
    }
    // A new index of the same block, rebuilt whole, holds the same.
    const QvDbObjectId fresh = putLayerIndex(block, u"CHECK");
    qvUpdateBlockIndexes(block);
    EXPECT_EQ(describe(fresh), c.entries);
  }
}

TEST_F(IndexUpkeepTest, TheChangeIteratorWalksEachNotedEntityOnceInTheOrderNoted) {
  const QvDbObjectId block = newBlock({u"Walls", u"Walls"});
  const QvDbObjectId other = newBlock({u"Walls"});
  putLayerIndex(block);
  qvUpdateBlockIndexes(block);
  EXPECT_FALSE(qvHasChangedEntities(block));

  moveTo(lines_[1], u"Doors");
  moveTo(lines_[0], u"Doors");
  moveTo(lines_[1], u"Roof");
  moveTo(lines_[2], u"Doors");  // a block without indexes notes nothing
  const QvDbBlockChangeIteratorPtr walk = qvNewBlockChangeIterator(block);
  EXPECT_EQ(walk->blockId(), block);
  EXPECT_EQ(walk->changedIds(), (std::vector<QvDbObjectId>{lines_[1], lines_[0]}));
  EXPECT_FALSE(qvHasChangedEntities(other));
  EXPECT_FALSE(qvIsBlockWatched(other));

  // A walk keeps the list it first took; later notes go to the block.
  const QvDbObjectId added = addLine(block, u"Walls");
  EXPECT_EQ(walk->changedIds().size(), 2u);
  EXPECT_EQ(qvNewBlockChangeIterator(block)->changedIds().back(), added);

  const QvRxClass* cls = QvDbBlockChangeIteratorImpl::staticClass();
  EXPECT_EQ(entityNarrow(cls->className()), "QvDbBlockChangeIteratorImpl");
  EXPECT_EQ(cls->parentClass(), QvRxObject::staticClass());
  EXPECT_EQ(cls->creationFunction(), nullptr);
}

TEST_F(IndexUpkeepTest, EachDatabaseKeepsItsOwnWatchedBlocks) {
  const QvDbObjectId block = newBlock({u"Walls"});
  qvWatchBlockChanges(block);
  QvDbDatabasePtr second = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId secondBlock =
      addRecord(second->blockTableId(), QvDbBlockTableRecord::newInstance(), u"PLANA");
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->applyDatabaseDefaults(second.get());
  const QvDbObjectId secondLine =
      QvDbBlockTableRecordPtr::cast(secondBlock.safeOpenObject(kQvDbForWrite).get())->appendEntity(line.get());
  line = QvSmartPtr<QvDbLine>();
  EXPECT_FALSE(qvIsBlockWatched(secondBlock)) << "watched through the other database";

  qvWatchBlockChanges(secondBlock);
  erase(secondLine);
  moveTo(lines_[0], u"Doors");
  EXPECT_EQ(qvNewBlockChangeIterator(secondBlock)->changedIds(), std::vector<QvDbObjectId>{secondLine});
  EXPECT_EQ(qvNewBlockChangeIterator(block)->changedIds(), std::vector<QvDbObjectId>{lines_[0]});

  // The second database going takes its lists along and leaves the first's.
  second.release();
  EXPECT_TRUE(qvIsBlockWatched(block));
  EXPECT_EQ(qvNewBlockChangeIterator(block)->changedIds(), std::vector<QvDbObjectId>{lines_[0]});
}

TEST_F(IndexUpkeepTest, IndexesWhoseChangesAreNotKnownAreRebuiltWholeAndSpatialDataIsKept) {
  const QvDbObjectId block = newBlock({u"Walls", u"Doors"});
  // A layer index dated now but listing what the block no longer holds, as one read from a
  // file edited since: its block's changes were never noted.
  QvDbIdBufferPtr stale = add<QvDbIdBuffer>();
  stale->addId(lines_[0]);
  QvDbLayerIndexPtr layers = QvDbLayerIndex::newInstance();
  layers->layerIndexImpl()->entries = {{u"Roof", 1, stale->objectId()}};
  layers->layerIndexImpl()->lastUpdated.setDayAndMilliseconds(4000000, 0);
  const QvDbObjectId layerIndex = qvPutBlockIndex(block, u"LAYER", layers.get());
  layers = QvDbLayerIndexPtr();
  stale = QvDbIdBufferPtr();
  QvDbSpatialIndexPtr spatial = QvDbSpatialIndex::newInstance();
  spatial->spatialIndexImpl()->data = {1, 2, 3};
  const QvDbObjectId spatialIndex = qvPutBlockIndex(block, u"SPATIAL", spatial.get());
  spatial = QvDbSpatialIndexPtr();

  qvUpdateBlockIndexes(block);
  EXPECT_EQ(describe(layerIndex), "Doors=1;Walls=0");
  const QvDbSpatialIndexPtr kept = QvDbSpatialIndexPtr::cast(spatialIndex.safeOpenObject(kQvDbForRead).get());
  EXPECT_EQ(kept->spatialIndexImpl()->data, (std::vector<std::uint8_t>{1, 2, 3}));

  // An index outside a block has nothing to build from; a walk of another block is refused.
  QvDbLayerIndexPtr loose = add<QvDbLayerIndex>();
  EXPECT_EQ(qvCodeThrownBy([&] { loose->rebuildFull(); }), 4u);
  QvDbLayerIndexPtr held = QvDbLayerIndexPtr::cast(layerIndex.safeOpenObject(kQvDbForWrite).get());
  const QvDbBlockChangeIteratorPtr elsewhere = qvNewBlockChangeIterator(newBlock({}));
  EXPECT_EQ(qvCodeThrownBy([&] { held->rebuildModified(elsewhere.get()); }), 5u);
}

}  // namespace
