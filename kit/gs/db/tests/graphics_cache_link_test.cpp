// Model space of the sample drawing cached in a graphics model kept in step with the database:
// a second drawing plays what the first recorded and records nothing, a colour changed through the database makes only its
// entity's recording again, an erased entity leaves the spatial index, the cached extents are
// the drawing's measured extents, and the entities stand in the list in the drawing order the
// sort tables give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/gs/db/graphics_cache_link.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/view_zoom.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/gs/tests/gs_fixture.h"

namespace {

class GraphicsCacheLinkTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    bytes_ = loaderCorpusBytes("r2000-sample.dwg");
    drawing_ = loaderRead(bytes_, false);
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(drawing_.get());
    device_ = module_gs_.createDevice();
    device_->setDrawContext(context_.get());
    device_->onSizePixels({0, 600, 800, 0});
    view_ = device_->createView();
    device_->addView(view_.get());
    view_->setViewportRectPixels(device_->deviceRect());
    ASSERT_TRUE(qvModelSpaceExtents(*drawing_, measured_));
    const QvGePoint3d low = measured_.minPoint(), high = measured_.maxPoint();
    const QvGePoint3d centre((low.x + high.x) / 2, (low.y + high.y) / 2, 0);
    view_->setView({centre.x, centre.y, 1}, centre, {0, 1, 0}, (high.x - low.x) * 1.05, (high.y - low.y) * 1.05);
    model_ = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
    link_ = qvLinkGsModel(drawing_.get(), model_.get());
    modelSpace_ = drawing_->databaseImpl()->modelSpaceIdCache;
    view_->addDrawableId(modelSpace_.stub(), model_.get());
  }
  void TearDown() override {
    view_->eraseAllDrawables();
    device_->eraseAllViews();
    view_ = {};
    device_ = {};
    model_ = {};
    link_->unlink();
    link_ = {};
    context_.reset();
    drawing_ = {};
    LoaderTest::TearDown();
  }
  void redraw() {
    view_->invalidate();
    device_->update(nullptr);
  }
  QvGsContainerNode& container() {
    QvDbObjectPtr block = modelSpace_.openObject(kQvDbForRead);
    return static_cast<QvGsContainerNode&>(*block->graphicsCache());
  }
  QvDbObjectId firstLine() {
    QvDbBlockTableRecordPtr block(modelSpace_.openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step())
      if (QvSmartPtr<QvDbLine>::cast(it->entity(kQvDbForRead).get())) return it->objectId();
    return QvDbObjectId();
  }

  std::vector<std::uint8_t> bytes_;
  QvDbDatabasePtr drawing_;
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;
  QvRxStaticModule<TestGsModule> module_gs_{u"cache.gs"};
  QvGsDevicePtr device_;
  QvGsViewPtr view_;
  QvGsBaseModelPtr model_;
  QvDbGsModelLinkPtr link_;
  QvDbObjectId modelSpace_;
  QvGeExtents3d measured_;
};

}  // namespace

TEST_F(GraphicsCacheLinkTest, SecondDrawingReplaysWhatWasRecordedAndAColourChangeRecordsOnlyItsEntity) {
  Sink sink(*view_);
  device_->update(nullptr);
  const std::int64_t first = model_->recordingsMade();
  const std::int32_t nodes = model_->nodeCount();
  const std::size_t children = container().children().size();
  const std::int64_t replayed = model_->replays();
  const std::vector<DrawnPrimitive> delivered = sink.drawn;
  std::printf("model space: %zu entities, %d nodes, %lld recordings, %lld replayed, %lld failures\n", children, nodes,
              (long long)first, (long long)replayed, (long long)model_->failures());
  ASSERT_GT(children, 10u);
  EXPECT_EQ(first, std::int64_t(children)) << "each entity recorded once";
  // What the update recorded is played at the display: an entity whose geometry could be
  // recorded (lines, curves, fills: not text) is drawn only into its recording.
  EXPECT_GT(replayed, 0);
  sink.drawn.clear();
  redraw();
  EXPECT_EQ(model_->recordingsMade(), first) << "the second drawing draws no entity into a recording";
  EXPECT_EQ(model_->nodeCount(), nodes);
  EXPECT_EQ(model_->replays(), 2 * replayed) << "every recording played again";
  ASSERT_EQ(sink.drawn.size(), delivered.size()) << "the replay delivers what the drawing did";
  for (std::size_t i = 0; i < delivered.size(); ++i) {
    EXPECT_EQ(sink.drawn[i].kind, delivered[i].kind) << i;
    EXPECT_EQ(sink.drawn[i].points, delivered[i].points) << i;
    EXPECT_EQ(sink.drawn[i].color, delivered[i].color) << i;
    EXPECT_EQ(sink.drawn[i].lineweight, delivered[i].lineweight) << i;
  }

  const QvDbObjectId line = firstLine();
  ASSERT_FALSE(line.isNull());
  {
    QvSmartPtr<QvDbEntity> entity(line.openObject(kQvDbForWrite));
    entity->assignColorIndex(1);
  }
  redraw();
  EXPECT_EQ(model_->recordingsMade(), first + 1) << "only the changed line is recorded again";
  EXPECT_EQ(model_->replays(), 3 * replayed) << "and played as the others";
  view_->outputConnector().setSink(nullptr);
}

TEST_F(GraphicsCacheLinkTest, ErasedEntityLeavesTheSpatialIndex) {
  device_->update(nullptr);
  const QvDbObjectId line = firstLine();
  QvSiEntity* node = nullptr;
  {
    QvDbObjectPtr entity = line.openObject(kQvDbForRead);
    node = static_cast<QvGsEntityNode*>(entity->graphicsCache());
  }
  ASSERT_NE(node, nullptr);
  const std::size_t before = container().children().size();
  line.openObject(kQvDbForWrite)->erase();
  EXPECT_EQ(container().children().size(), before - 1);
  struct Collect : QvSiVisitor {
    void visitEntity(QvSiEntity* entity, bool) override { found.push_back(entity); }
    std::vector<QvSiEntity*> found;
  } visitor;
  container().spatialIndex().visitInShape(QvSi::overallSpace(), visitor);
  EXPECT_EQ(std::count(visitor.found.begin(), visitor.found.end(), node), 0);
  redraw();
  EXPECT_EQ(container().children().size(), before - 1);
}

TEST_F(GraphicsCacheLinkTest, CachedExtentsAreTheDrawingsMeasuredExtentsAndTheOrderTheSortTables) {
  device_->update(nullptr);
  QvGeExtents3d cached;
  ASSERT_TRUE(container().extents(cached));
  const QvGeVector3d size = measured_.maxPoint() - measured_.minPoint();
  const double tolerance = 1e-6 * size.length();
  std::printf("cached (%g %g %g)-(%g %g %g) measured (%g %g %g)-(%g %g %g)\n", cached.minPoint().x,
              cached.minPoint().y, cached.minPoint().z, cached.maxPoint().x, cached.maxPoint().y, cached.maxPoint().z,
              measured_.minPoint().x, measured_.minPoint().y, measured_.minPoint().z, measured_.maxPoint().x,
              measured_.maxPoint().y, measured_.maxPoint().z);
  EXPECT_NEAR(cached.minPoint().x, measured_.minPoint().x, tolerance);
  EXPECT_NEAR(cached.minPoint().y, measured_.minPoint().y, tolerance);
  EXPECT_NEAR(cached.maxPoint().x, measured_.maxPoint().x, tolerance);
  EXPECT_NEAR(cached.maxPoint().y, measured_.maxPoint().y, tolerance);
  QvGeExtents3d viewed;
  ASSERT_TRUE(view_->viewExtents(viewed));
  EXPECT_NEAR(viewed.minPoint().x, measured_.minPoint().x, tolerance);
  EXPECT_NEAR(viewed.maxPoint().y, measured_.maxPoint().y, tolerance);

  std::vector<QvDbStub*> sorted;
  {
    QvDbBlockTableRecordPtr block(modelSpace_.openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true, true); !it->done(); it->step())
      sorted.push_back(it->objectId().stub());
  }
  std::vector<QvDbStub*> cachedOrder;
  for (const QvGsEntityNode* child : container().children()) cachedOrder.push_back(child->drawableId());
  EXPECT_EQ(cachedOrder, sorted);
}

// An object that takes over another's identity takes over its cache node, and the model draws
// the newcomer at once: an update before the newcomer's first close shows it, not the object
// that gave its identity away.
TEST_F(GraphicsCacheLinkTest, ObjectTakingOverAnIdentityIsDrawnAnew) {
  device_->update(nullptr);
  const std::int64_t first = model_->recordingsMade();
  const QvDbObjectId id = firstLine();
  QvSmartPtr<QvDbLine> replacement = QvDbLine::newInstance();
  replacement->assignStartPoint({100, -100, 0});
  replacement->assignEndPoint({101, -100, 0});
  QvGsNode* node = nullptr;
  {
    QvDbObjectPtr old = id.openObject(kQvDbForWrite);
    node = old->graphicsCache();
    old->transferIdentityTo(replacement.get(), true, true);
  }
  EXPECT_EQ(replacement->graphicsCache(), node);
  redraw();
  EXPECT_EQ(model_->recordingsMade(), first + 1) << "the newcomer is recorded while still open";
  QvGeExtents3d box;
  ASSERT_TRUE(node->extents(box));
  EXPECT_EQ(box.minPoint().x, 100.0) << "the newcomer's box is the one kept";
  EXPECT_EQ(box.maxPoint().x, 101.0);
  replacement.release();
  redraw();
  ASSERT_TRUE(node->extents(box));
  EXPECT_EQ(box.minPoint().x, 100.0);
}

// Two objects that trade identities each keep the cache node of the id they end up with: a later
// change of either one draws that one again and no other, and its box is its own.
TEST_F(GraphicsCacheLinkTest, ObjectsTradingIdentitiesKeepTheNodesOfTheirNewIds) {
  device_->update(nullptr);
  const QvDbObjectId first = firstLine();
  QvDbObjectId second;
  {
    QvDbBlockTableRecordPtr block(modelSpace_.openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step())
      if (it->objectId() != first && QvSmartPtr<QvDbLine>::cast(it->entity(kQvDbForRead).get())) {
        second = it->objectId();
        break;
      }
  }
  ASSERT_FALSE(second.isNull());
  {
    QvSmartPtr<QvDbLine> line(first.openObject(kQvDbForWrite));
    line->assignStartPoint({500, -500, 0});
    line->assignEndPoint({501, -500, 0});
  }
  redraw();
  {
    QvSmartPtr<QvDbLine> moved(first.openObject(kQvDbForWrite));
    moved->exchangeIdentityWith(second, false, false);
    ASSERT_EQ(moved->objectId(), second);
  }
  redraw();
  for (const QvDbObjectId id : {first, second}) {
    QvDbObjectPtr object = id.openObject(kQvDbForRead);
    ASSERT_NE(object->graphicsCache(), nullptr);
    EXPECT_EQ(object->graphicsCache()->drawableId(), id.stub()) << "the node names the id its object holds";
  }
  QvGeExtents3d box;
  {
    QvDbObjectPtr object = second.openObject(kQvDbForRead);
    ASSERT_TRUE(object->graphicsCache()->extents(box));
  }
  EXPECT_EQ(box.minPoint().x, 500.0) << "the moved line's node holds its own box";
  const std::int64_t before = model_->recordingsMade();
  {
    QvSmartPtr<QvDbLine> line(second.openObject(kQvDbForWrite));
    line->assignStartPoint({600, -600, 0});
    line->assignEndPoint({601, -600, 0});
  }
  redraw();
  EXPECT_EQ(model_->recordingsMade(), before + 1) << "only the changed line is recorded again";
  {
    QvDbObjectPtr object = second.openObject(kQvDbForRead);
    ASSERT_TRUE(object->graphicsCache()->extents(box));
  }
  EXPECT_EQ(box.minPoint().x, 600.0);
}

// Whether entity draws on layer: itself, or (a reference, a dimension) its attributes and its
// block's entities, nested blocks followed to a small depth.
bool drawsOn(const QvDbEntity& entity, QvDbStub* layer, int depth = 0) {
  if (entity.layerId().stub() == layer) return true;
  if (depth > 8) return false;
  QvDbObjectId blockId;
  if (const QvDbBlockReferencePtr reference = QvDbBlockReferencePtr::cast(&entity)) {
    for (QvDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step())
      if (const QvDbEntityPtr attribute = QvDbEntityPtr::cast(it->entity(kQvDbForRead).get()))
        if (drawsOn(*attribute, layer, depth + 1)) return true;
    blockId = reference->blockTableRecord();
  } else if (const QvSmartPtr<QvDbDimension> dimension = QvSmartPtr<QvDbDimension>::cast(&entity)) {
    blockId = dimension->blockId();
  }
  if (blockId.isNull()) return false;
  QvDbBlockTableRecordPtr block(blockId.openObject(kQvDbForRead));
  if (!block) return false;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step())
    if (const QvDbEntityPtr inner = QvDbEntityPtr::cast(it->entity(kQvDbForRead).get()))
      if (drawsOn(*inner, layer, depth + 1)) return true;
  return false;
}

// A layer's colour changed through the database draws again the entities that draw on that
// layer (block references only when their block does), and nothing else; turning a layer off
// and on again draws nothing again.
TEST_F(GraphicsCacheLinkTest, ALayerChangeDrawsAgainOnlyWhatStandsOnIt) {
  device_->update(nullptr);
  std::map<QvDbStub*, std::int64_t> drawing;  // entities drawing on each layer
  std::map<QvDbStub*, std::int64_t> throughReferences;
  std::int64_t entities = 0;
  {
    QvDbBlockTableRecordPtr block(modelSpace_.openObject(kQvDbForRead));
    std::vector<QvDbEntityPtr> all;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step()) {
      all.push_back(QvDbEntityPtr::cast(it->entity(kQvDbForRead).get()));
      drawing[all.back()->layerId().stub()];
    }
    entities = std::int64_t(all.size());
    for (auto& [layer, count] : drawing)
      for (const QvDbEntityPtr& entity : all)
        if (drawsOn(*entity, layer)) {
          ++count;
          if (entity->layerId().stub() != layer) ++throughReferences[layer];
        }
  }
  // A layer that only some entities draw on; one that references draw on through their
  // blocks when there is one.
  QvDbStub* layer = nullptr;
  for (const auto& [id, count] : drawing) {
    if (count >= entities) continue;
    if (layer == nullptr || throughReferences[id] > throughReferences[layer] ||
        (throughReferences[id] == throughReferences[layer] && count < drawing[layer]))
      layer = id;
  }
  ASSERT_NE(layer, nullptr);
  std::printf("layer drawn on by %lld of %lld entities, %lld of them through references\n",
              (long long)drawing[layer], (long long)entities, (long long)throughReferences[layer]);
  ASSERT_LT(drawing[layer], entities) << "the other entities show that only these are drawn again";

  const std::int64_t before = model_->recordingsMade();
  const auto setOff = [&](bool off) {
    QvDbLayerTableRecordPtr record(QvDbObjectId(layer).openObject(kQvDbForWrite));
    record->setIsOff(off);
  };
  setOff(true);
  redraw();
  setOff(false);
  redraw();
  EXPECT_EQ(model_->recordingsMade(), before) << "the off bit alone changes nothing cached";
  EXPECT_EQ(model_->changedLayers(), 0);
  {
    QvDbLayerTableRecordPtr record(QvDbObjectId(layer).openObject(kQvDbForWrite));
    QvCmColor red;
    red.setColorIndex(1);
    record->setColor(red);
  }
  redraw();
  EXPECT_EQ(model_->recordingsMade(), before + drawing[layer]);
  EXPECT_EQ(model_->changedLayers(), 1);
  const std::int64_t after = model_->recordingsMade();
  redraw();
  EXPECT_EQ(model_->recordingsMade(), after) << "the next drawing reuses every node again";
}

// A link let go of while its database lives leaves the database's reactors: later changes
// reach no model.
TEST_F(GraphicsCacheLinkTest, LinkThatGoesLeavesTheDatabase) {
  device_->update(nullptr);
  const std::int64_t first = model_->recordingsMade();
  link_ = {};
  {
    QvSmartPtr<QvDbEntity> entity(firstLine().openObject(kQvDbForWrite));
    entity->assignColorIndex(2);
  }
  redraw();
  EXPECT_EQ(model_->recordingsMade(), first) << "the model no longer hears of changes";
  link_ = qvLinkGsModel(drawing_.get(), model_.get());
}

// Two blocks of a drawing read in part trade ids, as a long transaction's check-in makes them:
// the block drawn before the trade (its list walked, its cache node made), the other untouched
// (its list still to be walked). Each id then lists the other block's entities, owned by it, and
// the cached block drawn by id collects the entities it now lists.
TEST_F(GraphicsCacheLinkTest, BlocksTradingIdentitiesTakeTheirEntitiesAlong) {
  // Two named blocks of different contents, with the handles of their entities, read from the
  // drawing read whole.
  std::vector<QvString> names;
  std::vector<QvDbHandle> handles[2];
  {
    QvSmartPtr<QvDbBlockTable> table(drawing_->blockTableId().openObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done() && names.size() < 2; it->step()) {
      QvDbBlockTableRecordPtr block(it->getRecordId().openObject(kQvDbForRead));
      std::vector<QvDbHandle> listed;
      for (QvDbObjectIteratorPtr e = block->newEntityIterator(true, true); !e->done(); e->step())
        listed.push_back(e->objectId().handle());
      const QvString name = block->recordName();
      if (listed.empty() || name.isEmpty() || name.charAt(0) == u'*' || (!names.empty() && listed.size() == handles[0].size()))
        continue;
      handles[names.size()] = listed;
      names.push_back(name);
    }
  }
  ASSERT_EQ(names.size(), 2u);
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr partial = loaderRead(bytes, true);
  QvDbObjectId ids[2];
  {
    QvSmartPtr<QvDbBlockTable> table(partial->blockTableId().openObject(kQvDbForRead));
    for (int i = 0; i < 2; ++i) ids[i] = table->lookupRecordId(names[std::size_t(i)]);
  }
  ASSERT_FALSE(ids[0].isNull() || ids[1].isNull());
  QvStaticRxObject<QvGiContextForDbDatabase> context(partial.get());
  QvGsDevicePtr device = module_gs_.createDevice();
  device->setDrawContext(&context);
  device->onSizePixels({0, 600, 800, 0});
  QvGsViewPtr view = device->createView();
  device->addView(view.get());
  view->setViewportRectPixels(device->deviceRect());
  QvGsBaseModelPtr model = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
  QvDbGsModelLinkPtr link = qvLinkGsModel(partial.get(), model.get());
  view->addDrawableId(ids[0].stub(), model.get());
  device->update(nullptr);
  {
    QvDbObjectPtr first = ids[0].openObject(kQvDbForWrite);
    first->exchangeIdentityWith(ids[1], false, false);
  }
  view->invalidate();
  device->update(nullptr);
  for (int i = 0; i < 2; ++i) {
    // ids[i] now holds the other block, with the other block's entities.
    QvDbBlockTableRecordPtr block(ids[i].openObject(kQvDbForRead));
    EXPECT_EQ(block->recordName(), names[std::size_t(1 - i)]);
    std::vector<QvDbHandle> listed;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step()) {
      listed.push_back(it->objectId().handle());
      EXPECT_EQ(it->objectId().openObject(kQvDbForRead)->ownerId(), ids[i]) << "the entity is owned by the new id";
    }
    EXPECT_EQ(listed, handles[1 - i]) << "the block keeps its entities under its new id";
  }
  // The view draws ids[0]: its cache node collects the entities that block lists now.
  QvDbObjectPtr drawn = ids[0].openObject(kQvDbForRead);
  ASSERT_NE(drawn->graphicsCache(), nullptr);
  EXPECT_EQ(drawn->graphicsCache()->drawableId(), ids[0].stub());
  std::vector<QvDbHandle> children;
  for (QvGsEntityNode* child : static_cast<QvGsContainerNode&>(*drawn->graphicsCache()).children())
    children.push_back(QvDbObjectId(child->drawableId()).handle());
  std::sort(children.begin(), children.end());
  std::vector<QvDbHandle> expected = handles[1];
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(children, expected) << "the cached block collects the entities it now lists";
  drawn = {};
  view->eraseAllDrawables();
  device->eraseAllViews();
  link->unlink();
}
