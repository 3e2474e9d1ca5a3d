// Rebuilding dimension blocks in a database: the module's extensions, what each linear and
// ordinate block holds and in which order, the points written back, the handles the block
// keeps, and the answers without the module or for kinds not built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/tests/drawing_recorder.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/solid.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/objects/dim_assoc.h"
#include "kit/db/recompute/angular_engine.h"
#include "kit/db/recompute/linear_recomputor.h"
#include "kit/db/recompute/recompute_module.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/text/mtext.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

class WarningHost : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { warnings.emplace_back(text.c_str(), std::size_t(text.length())); }
  std::vector<std::u16string> warnings;
};

class RecomputeTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(&host_, true, 0);
  }
  void TearDown() override {
    database_.release();
    if (loaded_) qvDynamicLinker()->unloadModule(kQvRecomputeDimBlockModuleName);
    StartedDwgModule::TearDown();
  }
  void loadModule() {
    qvDynamicLinker()->registerModule(qvRecomputeDimBlockModuleEntry(kQvRecomputeDimBlockModuleName), false);
    loaded_ = true;
  }
  // A new rotated dimension from (0,0) to (10,0) with the database's defaults, set up, appended
  // to model space and closed; its id.
  QvDbObjectId appendRotated(const std::function<void(QvDbRotatedDimension&)>& setUp) {
    QvSmartPtr<QvDbRotatedDimension> dimension = QvDbRotatedDimension::newInstance();
    dimension->applyDatabaseDefaults(database_.get());
    dimension->assignFirstExtensionOrigin({0, 0, 0});
    dimension->assignSecondExtensionOrigin({10, 0, 0});
    dimension->assignDimensionLineAnchor({5, 4, 0});
    setUp(*dimension);
    QvSmartPtr<QvDbBlockTableRecord> model(database_->modelSpaceId().openObject(kQvDbForWrite));
    return model->appendEntity(dimension.get());
  }
  template <class T>
  QvSmartPtr<T> make() {
    QvSmartPtr<T> made = T::newInstance();
    database_->addObject(made.get());
    made->applyDatabaseDefaults(database_.get());
    return made;
  }
  QvSmartPtr<QvDbRotatedDimension> rotated(double angle, QvGePoint3d a, QvGePoint3d b, QvGePoint3d line) {
    auto dimension = make<QvDbRotatedDimension>();
    dimension->assignLineAngle(angle);
    dimension->assignFirstExtensionOrigin(a);
    dimension->assignSecondExtensionOrigin(b);
    dimension->assignDimensionLineAnchor(line);
    return dimension;
  }
  // The block's entities opened for read, in order.
  std::vector<QvDbObjectPtr> blockEntities(const QvDbDimension& dimension) {
    std::vector<QvDbObjectPtr> out;
    auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(dimension.blockToDraw().get());
    if (!block) return out;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step(true, true))
      out.push_back(it->entity(kQvDbForRead));
    return out;
  }
  // One letter per entity: L line, S solid, B block reference, T text, P point, A arc.
  std::string kinds(const QvDbDimension& dimension) {
    std::string out;
    for (const QvDbObjectPtr& e : blockEntities(dimension)) {
      if (QvSmartPtr<QvDbLine>::cast(e.get())) out += 'L';
      else if (QvSmartPtr<QvDbSolid>::cast(e.get())) out += 'S';
      else if (QvSmartPtr<QvDbBlockReference>::cast(e.get())) out += 'B';
      else if (QvSmartPtr<QvDbMText>::cast(e.get())) out += 'T';
      else if (QvSmartPtr<QvDbPoint>::cast(e.get())) out += 'P';
      else if (QvSmartPtr<QvDbArc>::cast(e.get())) out += 'A';
      else out += '?';
    }
    return out;
  }
  // The block's texts and arcs, each in order.
  std::pair<std::vector<QvSmartPtr<QvDbMText>>, std::vector<QvSmartPtr<QvDbArc>>> textsAndArcs(
      const QvDbDimension& dimension) {
    std::pair<std::vector<QvSmartPtr<QvDbMText>>, std::vector<QvSmartPtr<QvDbArc>>> found;
    for (const QvDbObjectPtr& e : blockEntities(dimension)) {
      if (auto t = QvSmartPtr<QvDbMText>::cast(e.get())) found.first.push_back(t);
      if (auto a = QvSmartPtr<QvDbArc>::cast(e.get())) found.second.push_back(a);
    }
    return found;
  }
  std::string text(const QvDbDimension& dimension) {
    for (const QvDbObjectPtr& e : blockEntities(dimension))
      if (auto t = QvSmartPtr<QvDbMText>::cast(e.get())) {
        const QvString c = t->contents();
        return std::string(c.c_str(), c.c_str() + c.length());
      }
    return "";
  }
  // The inspection data of dimension: on or off, its flags, the label "Label" and the rate "100%".
  void inspect(QvDbDimension& dimension, std::int16_t on, std::int16_t flags) {
    database_->registerApplication(u"ACAD_DSTYLE_DIMINSPECT");
    const auto textItem = [](const char16_t* value) {
      QvResBufPtr item = QvResBuf::create(1000);
      item->setString(value);
      return item;
    };
    QvResBufPtr chain = QvResBuf::create(1001);
    chain->setString(u"ACAD_DSTYLE_DIMINSPECT");
    const QvResBufPtr items[] = {qvNewResBufInt16(1070, 393), qvNewResBufInt16(1070, on),
                                 qvNewResBufInt16(1070, 394), qvNewResBufInt16(1070, flags),
                                 qvNewResBufInt16(1070, 395), textItem(u"Label"), qvNewResBufInt16(1070, 396), textItem(u"100%")};
    QvResBuf* tail = chain.get();
    for (const QvResBufPtr& item : items) tail = tail->setNext(item.get());
    dimension.setXData(chain.get());
  }
  QvDbObjectId erasedStyle() {
    QvSmartPtr<QvDbDimStyleTableRecord> record = QvDbDimStyleTableRecord::newInstance();
    record->setRecordName(u"Gone");
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->dimStyleTableId().safeOpenObject(kQvDbForWrite).get());
    const QvDbObjectId id = table->addRecord(record.get());
    record->erase(true);
    return id;
  }
  QvStaticRxObject<WarningHost> host_;
  QvDbDatabasePtr database_;
  bool loaded_ = false;
};

void expectNear(const QvGePoint3d& a, const QvGePoint3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(RecomputeTest, WithoutTheModuleTheBlockStaysAndTheHostIsWarnedOnce) {
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 5, 0}, {3, 8, 0});
  const QvDbObjectId before = dimension->blockId();
  dimension->recomputeBlock();
  EXPECT_EQ(dimension->blockId(), before);
  ASSERT_EQ(host_.warnings.size(), 1u);
  EXPECT_NE(host_.warnings[0].find(u"Not that kind of class"), std::u16string::npos);
  EXPECT_DOUBLE_EQ(dimension->measurement(), -1.0);
}

// A world draw that counts the blocks drawn through a model transform.
class BlockDraw : public DrawingRecorder {
 public:
  void pushModelTransform(const QvGeTransform3d&) override { ++pushed; }
  void popModelTransform() override {}
  int pushed = 0;
};

// Drawing a dimension open for write that has no block builds the block and draws it; without
// the module it draws nothing and the host hears of it once.
TEST_F(RecomputeTest, DrawingADimensionWithoutABlockBuildsItWhenOpenForWrite) {
  for (const bool module : {false, true}) {
    SCOPED_TRACE(module ? "with the module" : "without the module");
    if (module) loadModule();
    host_.warnings.clear();
    auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
    ASSERT_TRUE(dimension->blockId().isNull());
    BlockDraw draw;
    EXPECT_TRUE(dimension->drawWorld(&draw));
    EXPECT_EQ(draw.drawables, module ? 1 : 0);
    EXPECT_EQ(draw.pushed, module ? 1 : 0);
    EXPECT_EQ(dimension->blockId().isNull(), !module);
    EXPECT_EQ(host_.warnings.size(), module ? 0u : 1u);
    if (!module) continue;
    auto twin = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
    twin->recomputeBlock(true);
    EXPECT_FALSE(kinds(*dimension).empty());
    EXPECT_EQ(kinds(*dimension), kinds(*twin));
  }
}

// A dimension in no database holds the block a rebuild makes (a new one each time) and draws
// it; added to a database it names a "*D" block of the block table holding the same entities,
// and no pending block is left. Closed unchanged after it was added, it takes the held block
// itself.
TEST_F(RecomputeTest, ADimensionOutsideADatabaseHoldsItsBlockUntilItIsAdded) {
  loadModule();
  auto twin = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
  twin->recomputeBlock(true);
  for (const bool changedWhenAdded : {true, false}) {
    SCOPED_TRACE(changedWhenAdded ? "changed when added" : "unchanged when added");
    QvSmartPtr<QvDbRotatedDimension> dimension = QvDbRotatedDimension::newInstance();
    dimension->applyDatabaseDefaults(database_.get());
    dimension->assignFirstExtensionOrigin({0, 0, 0});
    dimension->assignSecondExtensionOrigin({10, 0, 0});
    dimension->assignDimensionLineAnchor({5, 4, 0});
    dimension->recomputeBlock(true);
    const QvDbObjectPtr first = dimension->pendingBlock();
    ASSERT_TRUE(first);
    EXPECT_TRUE(dimension->blockId().isNull());
    EXPECT_EQ(kinds(*dimension), kinds(*twin));
    EXPECT_EQ(text(*dimension), "\\A1;10.0000");
    dimension->recomputeBlock(true);
    EXPECT_NE(dimension->pendingBlock().get(), first.get());
    BlockDraw draw;
    EXPECT_TRUE(dimension->drawWorld(&draw));
    EXPECT_EQ(draw.drawables, 1);
    const QvDbObjectPtr held = dimension->pendingBlock();
    QvDbObjectId id;
    {
      QvSmartPtr<QvDbBlockTableRecord> model(database_->modelSpaceId().openObject(kQvDbForWrite));
      id = model->appendEntity(dimension.get());
      if (!changedWhenAdded) dimension->dimensionImpl()->clearState(kQvOpenGraphicsModified);
      dimension.release();
    }
    QvSmartPtr<QvDbRotatedDimension> added(id.openObject(kQvDbForRead));
    EXPECT_FALSE(added->pendingBlock());
    ASSERT_FALSE(added->blockId().isNull());
    EXPECT_TRUE(added->isOwnBlock());
    const QvDbObjectPtr block = added->blockId().openObject(kQvDbForRead);
    ASSERT_TRUE(QvSmartPtr<QvDbBlockTableRecord>::cast(block.get()));
    EXPECT_EQ(block.get() == held.get(), !changedWhenAdded);
    EXPECT_EQ(kinds(*added), kinds(*twin));
    EXPECT_EQ(text(*added), "\\A1;10.0000");
  }
  EXPECT_TRUE(host_.warnings.empty());
}

// Closing: a dimension appended to model space gets its block when closed, keeps it when
// closed again unchanged, and is rebuilt when closed after a change; without the module a
// changed dimension keeps its block and the host hears of it once.
TEST_F(RecomputeTest, ClosingAChangedDimensionRebuildsItsBlock) {
  for (const bool module : {false, true}) {
    SCOPED_TRACE(module ? "with the module" : "without the module");
    if (module) loadModule();
    host_.warnings.clear();
    const QvDbObjectId id = appendRotated([](QvDbRotatedDimension&) {});
    QvDbObjectId block;
    {
      QvSmartPtr<QvDbRotatedDimension> dimension(id.openObject(kQvDbForRead));
      block = dimension->blockId();
      if (module) {
        EXPECT_EQ(kinds(*dimension), "LLLLSSTPPP");
        EXPECT_TRUE(host_.warnings.empty());
      } else {
        EXPECT_TRUE(block.isNull());
        EXPECT_EQ(host_.warnings.size(), 1u);
      }
    }
    host_.warnings.clear();
    { QvSmartPtr<QvDbRotatedDimension> dimension(id.openObject(kQvDbForWrite)); }
    {
      QvSmartPtr<QvDbRotatedDimension> dimension(id.openObject(kQvDbForWrite));
      dimension->assignSecondExtensionOrigin({20, 0, 0});
    }
    QvSmartPtr<QvDbRotatedDimension> dimension(id.openObject(kQvDbForRead));
    EXPECT_EQ(dimension->blockId(), block);
    if (module) {
      EXPECT_NEAR(dimension->measurement(), 20.0, 1e-12);
      EXPECT_EQ(text(*dimension), "\\A1;20.0000");
      EXPECT_TRUE(host_.warnings.empty());
    } else {
      EXPECT_EQ(host_.warnings.size(), 1u);
    }
  }
}

// A rotated dimension whose extension origins snap to a line's two ends follows the line: the
// line stretched and moved, the origins and the references' points move with its ends and the
// block measures the new length; a reference through a block reference is not followed.
TEST_F(RecomputeTest, ADimensionAssociatedWithALineFollowsItWhenTheLineChanges) {
  loadModule();
  QvDbObjectId lineId;
  {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database_.get());
    line->assignStartPoint({0, 0, 0});
    line->assignEndPoint({10, 0, 0});
    QvSmartPtr<QvDbBlockTableRecord> model(database_->modelSpaceId().openObject(kQvDbForWrite));
    lineId = model->appendEntity(line.get());
  }
  const QvDbObjectId dimensionId = appendRotated([](QvDbRotatedDimension&) {});
  QvDbObjectId assocId;
  {
    QvDbDimAssocPtr assoc = QvDbDimAssoc::newInstance();
    assocId = database_->addObject(assoc.get());
    assoc->setDimensionId(dimensionId);
    const QvGePoint3d ends[] = {{0, 0, 0}, {10, 0, 0}};
    for (int slot = 0; slot < 2; ++slot) {
      QvDbOsnapPointRefPtr ref = QvDbOsnapPointRef::newInstance();
      ref->mainPath.objectIds.append(lineId);
      ref->point = ends[slot];
      assoc->setPointRef(slot, ref);
    }
    QvSmartPtr<QvDbLine> line(lineId.openObject(kQvDbForWrite));
    line->addPersistentReactor(assocId);
  }
  {
    QvSmartPtr<QvDbLine> line(lineId.openObject(kQvDbForWrite));
    line->assignEndPoint({20, 0, 0});
  }
  {
    QvSmartPtr<QvDbRotatedDimension> dimension(dimensionId.openObject(kQvDbForRead));
    EXPECT_TRUE((dimension->secondExtensionOrigin() == QvGePoint3d{20, 0, 0}));
    EXPECT_EQ(text(*dimension), "\\A1;20.0000");
  }
  {
    QvSmartPtr<QvDbLine> line(lineId.openObject(kQvDbForWrite));
    EXPECT_EQ(line->applyTransform(QvGeTransform3d::translation({3, 1, 0})), 0u);
  }
  {
    QvSmartPtr<QvDbRotatedDimension> dimension(dimensionId.openObject(kQvDbForRead));
    EXPECT_TRUE((dimension->firstExtensionOrigin() == QvGePoint3d{3, 1, 0}));
    EXPECT_TRUE((dimension->secondExtensionOrigin() == QvGePoint3d{23, 1, 0}));
    QvDbDimAssocPtr assoc(assocId.openObject(kQvDbForRead));
    EXPECT_TRUE((assoc->pointRef(1)->point == QvGePoint3d{23, 1, 0}));
  }
  // A reference through a block reference snaps in the block's coordinates: not followed.
  {
    QvDbDimAssocPtr assoc(assocId.openObject(kQvDbForWrite));
    QvDbOsnapPointRefPtr nested = assoc->pointRef(1);
    nested->mainPath.objectIds = QvArray<QvDbObjectId>();
    nested->mainPath.objectIds.append(database_->modelSpaceId());
    nested->mainPath.objectIds.append(lineId);
  }
  {
    QvSmartPtr<QvDbLine> line(lineId.openObject(kQvDbForWrite));
    EXPECT_EQ(line->applyTransform(QvGeTransform3d::translation({0, 5, 0})), 0u);
  }
  QvSmartPtr<QvDbRotatedDimension> dimension(dimensionId.openObject(kQvDbForRead));
  EXPECT_TRUE((dimension->firstExtensionOrigin() == QvGePoint3d{3, 6, 0}));
  EXPECT_TRUE((dimension->secondExtensionOrigin() == QvGePoint3d{23, 1, 0}));
}

// The audit's repairs and the close after them: a dimension whose style id does not open (an
// R12 file names none) takes the first style record, whose variables it was drawn with, so the
// block the file gave it stays; a repair that moves what it shows (a text rotation beyond 1e10)
// has its block rebuilt, which makes a block of its own.
TEST_F(RecomputeTest, AnAuditRebuildsADimensionOnlyWhenItsRepairMovesTheDrawing) {
  struct Case {
    const char* name;
    bool styleless;
    double textRotation;
    bool rebuilt;
  };
  const Case cases[] = {{"no style", true, 0.0, false}, {"text rotation 1e11", false, 1e11, true}};
  std::vector<std::pair<QvDbObjectId, QvDbObjectId>> made;  // each dimension and the block it was read with
  for (const Case& c : cases) {
    QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"*D");
    QvSmartPtr<QvDbSymbolTable> table(database_->blockTableId().safeOpenObject(kQvDbForWrite));
    const QvDbObjectId blockId = table->addRecord(block.get());
    QvSmartPtr<QvDbRotatedDimension> dimension = QvDbRotatedDimension::newInstance();
    dimension->applyDatabaseDefaults(database_.get());
    dimension->assignFirstExtensionOrigin({0, 0, 0});
    dimension->assignSecondExtensionOrigin({10, 0, 0});
    dimension->assignDimensionLineAnchor({5, 4, 0});
    if (c.styleless) dimension->assignStyleId(QvDbObjectId());
    dimension->assignTextRotation(c.textRotation);
    dimension->assignBlockId(blockId, false);
    QvSmartPtr<QvDbBlockTableRecord> model(database_->modelSpaceId().openObject(kQvDbForWrite));
    made.emplace_back(model->appendEntity(dimension.get()), blockId);
  }
  loadModule();
  QvDbAuditInfo info;
  info.setFixErrors(true);
  database_->audit(&info);
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    QvSmartPtr<QvDbRotatedDimension> dimension(made[i].first.openObject(kQvDbForRead));
    EXPECT_FALSE(dimension->styleId().isNull());
    EXPECT_EQ(dimension->blockId() != made[i].second, cases[i].rebuilt);
    EXPECT_EQ(dimension->isOwnBlock(), cases[i].rebuilt);
  }
}

// A dimension of scale 0 would draw nothing: closed new, or after a change, it takes the
// override 1 and its block is built at that scale.
TEST_F(RecomputeTest, ClosingADimensionOfScaleZeroGivesItScaleOne) {
  loadModule();
  const QvDbObjectId id = appendRotated([](QvDbRotatedDimension& dimension) { dimension.assignDIMSCALE(0.0); });
  for (const char* when : {"new", "changed"}) {
    SCOPED_TRACE(when);
    QvSmartPtr<QvDbRotatedDimension> dimension(id.openObject(kQvDbForRead));
    EXPECT_EQ(dimension->valueDIMSCALE(), 1.0);
    EXPECT_EQ(kinds(*dimension), "LLLLSSTPPP");
    dimension->upgradeToWrite();
    dimension->assignDIMSCALE(0.0);
  }
}

TEST_F(RecomputeTest, RotatedDimensionMeasuresAlongItsAngleAndMovesItsLinePoint) {
  loadModule();
  struct Case {
    double angle;
    double measured;
    QvGePoint3d anchor;
  } cases[] = {{0.0, 10.0, {10, 8, 0}}, {std::numbers::pi / 2.0, 5.0, {10, 8, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    auto dimension = rotated(c.angle, {0, 0, 0}, {10, 5, 0}, {3, 8, 0});
    dimension->recomputeBlock();
    EXPECT_TRUE(host_.warnings.empty());
    EXPECT_NEAR(dimension->measurement(), c.measured, 1e-9);
    if (c.angle == 0.0) expectNear(dimension->dimensionLineAnchor(), c.anchor);
    EXPECT_FALSE(dimension->blockId().isNull());
  }
}

// Extension lines, the dimension line broken by the text, two closed filled arrowheads, the
// text, then the three definition points on Defpoints with colour by block.
TEST_F(RecomputeTest, LinearBlockHoldsItsEntitiesInDrawingOrder) {
  loadModule();
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
  dimension->recomputeBlock();
  EXPECT_EQ(kinds(*dimension), "LLLLSSTPPP");
  EXPECT_EQ(text(*dimension), "\\A1;10.0000");  // the style's DIMTOLJ 1
  const std::vector<QvDbObjectPtr> entities = blockEntities(*dimension);
  const auto last = QvSmartPtr<QvDbPoint>::cast(entities.back().get());
  ASSERT_TRUE(last);
  expectNear(last->position(), {10, 4, 0});
  EXPECT_EQ(last->colorIndex(), 0);
  const QvDbObjectPtr layer = last->layerId().openObject(kQvDbForRead);
  EXPECT_EQ(QvSmartPtr<QvDbLayerTableRecord>::cast(layer.get())->recordName(), QvString(u"Defpoints"));
  // The first extension line starts DIMEXO off its origin and ends DIMEXE past the line.
  const auto ext1 = QvSmartPtr<QvDbLine>::cast(entities[0].get());
  ASSERT_TRUE(ext1);
  expectNear(ext1->startPoint(), {0, 0.0625, 0});
  expectNear(ext1->endPoint(), {0, 4.18, 0});
  // The solid's base sits DIMASZ from its tip and is DIMASZ / 3 wide.
  const auto arrow = QvSmartPtr<QvDbSolid>::cast(entities[4].get());
  ASSERT_TRUE(arrow);
  EXPECT_NEAR(arrow->pointAt(0).distance(arrow->pointAt(1)), 0.18 / 3.0, 1e-9);
  EXPECT_NEAR(arrow->pointAt(2).x, 0.0, 1e-9);
}

// An inspection dimension: the value between its label and rate, framed by lines with
// separators and round or pointed ends; switched off it is a plain dimension.
TEST_F(RecomputeTest, InspectionTextsSitInTheirFrame) {
  loadModule();
  struct Case {
    const char* name;
    std::int16_t on, flags;
    const char* kinds;
  } cases[] = {
      {"label, rate, round ends", 1, 0x31, "LLLLSSLLLLAATTTPPP"},
      {"pointed ends, no label or rate", 1, 0x02, "LLLLSSLLLLLLTPPP"},
      {"off", 0, 0x31, "LLLLSSTPPP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
    inspect(*dimension, c.on, c.flags);
    dimension->recomputeBlock();
    EXPECT_TRUE(host_.warnings.empty());
    EXPECT_EQ(kinds(*dimension), c.kinds);
    if (c.flags != 0x31 || c.on == 0) continue;
    const auto [texts, arcs] = textsAndArcs(*dimension);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->contents(), QvString(u"Label"));
    EXPECT_EQ(texts[2]->contents(), QvString(u"100%"));
    // Value, label and rate in a row about the value's place, DIMGAP twice between them.
    const double y = texts[0]->insertionPoint().y;
    expectNear(texts[1]->insertionPoint(), {texts[0]->insertionPoint().x - 0.18, y, 0});
    expectNear(texts[2]->insertionPoint(), {texts[0]->insertionPoint().x + 0.18, y, 0});
    // Half circles closing the frame at its ends, as high as the frame.
    ASSERT_EQ(arcs.size(), 2u);
    expectNear(arcs[0]->center(), {texts[1]->insertionPoint().x, y, 0});
    expectNear(arcs[1]->center(), {texts[2]->insertionPoint().x, y, 0});
    EXPECT_NEAR(arcs[0]->startAngle(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(arcs[1]->endAngle(), std::numbers::pi / 2, 1e-12);
  }
}

// Every other kind puts its label and rate beside the value inside a frame with round ends: the
// three texts in a row along the value's direction, DIMGAP twice apart, an arc half the frame's
// height about each end.
TEST_F(RecomputeTest, InspectionFramesTheTextOfEveryKind) {
  loadModule();
  const std::function<QvSmartPtr<QvDbDimension>()> kinds[] = {
      [&] {
        auto d = make<QvDbRadialDimension>();
        d->assignCircleCenter({0, 0, 0});
        d->assignRadiusPoint({3, 0, 0});
        return QvSmartPtr<QvDbDimension>(d.get());
      },
      [&] {
        auto d = make<QvDbDiametricDimension>();
        d->assignNearDiameterPoint({-3, 0, 0});
        d->assignFarDiameterPoint({3, 0, 0});
        return QvSmartPtr<QvDbDimension>(d.get());
      },
      [&] {
        auto d = make<QvDbRadialDimensionLarge>();
        d->assignCircleCenter({20, 0, 0});
        d->assignRadiusPoint({0, 0, 0});
        d->assignDisplacedCenter({10, -4, 0});
        d->assignJogVertex({5, -2, 0});
        return QvSmartPtr<QvDbDimension>(d.get());
      },
      [&] {
        auto d = make<QvDb3PointAngularDimension>();
        d->assignAngleVertex({0, 0, 0});
        d->assignFirstArmPoint({2, 0, 0});
        d->assignSecondArmPoint({0, 2, 0});
        d->assignArcLocation({3, 3, 0});
        return QvSmartPtr<QvDbDimension>(d.get());
      },
      [&] {
        auto d = make<QvDb2LineAngularDimension>();
        d->assignFirstLineStart({-5, 0, 0});
        d->assignFirstLineEnd({5, 0, 0});
        d->assignSecondLineStart({0, -5, 0});
        d->assignSecondLineEnd({0, 5, 0});
        d->assignArcLocation({2, 2, 0});
        return QvSmartPtr<QvDbDimension>(d.get());
      },
      [&] {
        auto d = make<QvDbArcDimension>();
        d->assignCenterPoint({0, 0, 0});
        d->assignFirstExtensionPoint({5, 0, 0});
        d->assignSecondExtensionPoint({0, 5, 0});
        d->assignArcPointLocation({std::sqrt(32.0), std::sqrt(32.0), 0});
        return QvSmartPtr<QvDbDimension>(d.get());
      },
      [&] {
        auto d = make<QvDbOrdinateDimension>();
        d->assignOrdinateOrigin({0, 0, 0});
        d->assignFeaturePoint({5, 3, 0});
        d->assignLeaderTip({6, 10, 0});
        d->assignMeasuresX();
        return QvSmartPtr<QvDbDimension>(d.get());
      },
  };
  for (const auto& makeKind : kinds) {
    QvSmartPtr<QvDbDimension> dimension = makeKind();
    const QvString name = dimension->runtimeClass()->className();
    SCOPED_TRACE(std::string(name.c_str(), name.c_str() + name.length()));
    inspect(*dimension, 1, 0x31);
    dimension->recomputeBlock();
    EXPECT_TRUE(host_.warnings.empty());
    const auto [texts, arcs] = textsAndArcs(*dimension);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->contents(), QvString(u"Label"));
    EXPECT_EQ(texts[2]->contents(), QvString(u"100%"));
    const QvGePoint3d value = texts[0]->insertionPoint();
    const QvGeVector3d along = texts[0]->xDirection().unitCopy();
    const double gap = 2.0 * dimension->valueDIMGAP() * dimension->valueDIMSCALE();
    expectNear(texts[1]->insertionPoint(), value - along * gap);
    expectNear(texts[2]->insertionPoint(), value + along * gap);
    for (const QvSmartPtr<QvDbMText>& end : {texts[1], texts[2]}) {
      const bool framed = std::any_of(arcs.begin(), arcs.end(), [&](const QvSmartPtr<QvDbArc>& arc) {
        return arc->center().distance(end->insertionPoint()) < 1e-9;
      });
      EXPECT_TRUE(framed);
    }
  }
}

// The arrowhead solid's length along the line and the text's height in the block of block.
struct BuiltSizes {
  double arrow = 0.0, text = 0.0;
};
BuiltSizes sizesIn(QvDbObjectId block) {
  BuiltSizes sizes;
  const QvDbObjectPtr opened = block.openObject(kQvDbForRead);
  auto record = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (!record) return sizes;
  for (QvDbObjectIteratorPtr it = record->newEntityIterator(true, true); !it->done(); it->step(true, true)) {
    const QvDbObjectPtr e = it->entity(kQvDbForRead);
    if (auto solid = QvSmartPtr<QvDbSolid>::cast(e.get()); solid && sizes.arrow == 0.0) {
      const QvGePoint3d a = solid->pointAt(0), b = solid->pointAt(1);
      sizes.arrow = solid->pointAt(2).distance({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    }
    if (auto t = QvSmartPtr<QvDbMText>::cast(e.get())) sizes.text = t->textHeight();
  }
  return sizes;
}

// An annotative dimension's scales with a block of their own get it rebuilt at one over their
// factor, with the fit variables they keep for themselves; the dimension's own block and points
// stay as the dimension has them.
TEST_F(RecomputeTest, EachAnnotationScaleGetsItsOwnBlockAtItsSize) {
  loadModule();
  const auto scale = [&](const char16_t* name) {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
  };
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
  const auto contexts = QvSmartPtr<QvDbObjectContextPE>::cast(qvObjectContextInterface(dimension.get()).get());
  ASSERT_TRUE(contexts);
  ASSERT_EQ(contexts->attachContext(dimension.get(), *scale(u"1:1")), eQvOk);
  ASSERT_EQ(contexts->attachContext(dimension.get(), *scale(u"1:2")), eQvOk);
  const QvDbDimensionObjectContextDataPtr half(contexts->dataForContext(dimension.get(), *scale(u"1:2")));
  ASSERT_TRUE(half);
  half->setTextPosition({5, 9});
  half->setDefaultTextPosition(false);
  half->assignDIMTMOVE(2);
  half->setOverride(16, true);
  dimension->assignDimensionLineAnchor({5, 6, 0});
  dimension->recomputeBlock();
  EXPECT_TRUE(host_.warnings.empty());

  const QvDbObjectId own = dimension->blockId();
  const BuiltSizes ownSizes = sizesIn(own);
  EXPECT_NEAR(ownSizes.arrow, 0.18, 1e-9);
  EXPECT_NEAR(ownSizes.text, 0.18, 1e-9);
  const QvDbObjectId halfBlock = half->blockId();
  ASSERT_FALSE(halfBlock.isNull());
  EXPECT_NE(halfBlock, own);
  const BuiltSizes halfSizes = sizesIn(halfBlock);
  EXPECT_NEAR(halfSizes.arrow, 0.36, 1e-9);
  EXPECT_NEAR(halfSizes.text, 0.36, 1e-9);
  // DIMTMOVE 2 of the scale keeps its text where it was put, the line where the scale had it
  // (at the second extension line); the dimension's own text went to the middle of its line.
  EXPECT_EQ(half->textPosition(), QvGePoint2d(5, 9));
  expectNear(QvSmartPtr<QvDbAlignedDimensionObjectContextData>::cast(half.get())->getPoint11(), {10, 4, 0});
  expectNear(dimension->dimensionLineAnchor(), {10, 6, 0});
  expectNear(dimension->textLocation(), {5, 6, 0}, 0.3);

  // A block that is erased is replaced by a new one the scale names.
  QvDbObjectPtr(halfBlock.safeOpenObject(kQvDbForWrite))->erase();
  dimension->recomputeBlock();
  EXPECT_NE(half->blockId(), halfBlock);
  EXPECT_NEAR(sizesIn(half->blockId()).arrow, 0.36, 1e-9);
}

// A world draw that keeps the block drawn last, with the regeneration kind given.
class ShownBlock : public BlockDraw {
 public:
  void drawDrawable(const QvGiDrawable* drawable) override {
    BlockDraw::drawDrawable(drawable);
    shown = drawable;
  }
  const QvGiDrawable* shown = nullptr;
};

// An annotative dimension draws the block of the drawing's current annotation scale: its own at
// the default scale, in extents and when exploded, the scale's block at 1:2, built at the draw
// when the dimension is open for write and the scale has none yet. Open for read, a scale whose
// block is gone shows the dimension's own block and nothing is built.
TEST_F(RecomputeTest, AnAnnotativeDimensionDrawsTheBlockOfTheCurrentScale) {
  loadModule();
  const auto scale = [&](const char16_t* name) {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
  };
  const auto makeCurrent = [&](const char16_t* name) {
    database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scale(name).get()));
  };
  const auto shown = [](const QvDbDimension& dimension, std::uint32_t kind = kQvGiRegenStandard) {
    ShownBlock draw;
    draw.kind = kind;
    EXPECT_TRUE(dimension.drawWorld(&draw));
    return static_cast<const QvDbObject*>(dynamic_cast<const QvDbBlockTableRecord*>(draw.shown));
  };
  makeCurrent(u"1:1");
  QvDbObjectId id, halfBlock;
  {
    QvSmartPtr<QvDbRotatedDimension> dimension(appendRotated([](QvDbRotatedDimension&) {}).openObject(kQvDbForWrite));
    ASSERT_EQ(qvAnnotativeObjectPE(dimension.get()).setAnnotative(dimension.get(), true), eQvOk);
    const auto contexts = QvSmartPtr<QvDbObjectContextPE>::cast(qvObjectContextInterface(dimension.get()).get());
    ASSERT_TRUE(contexts);
    ASSERT_EQ(contexts->attachContext(dimension.get(), *scale(u"1:2")), eQvOk);
    const QvDbDimensionObjectContextDataPtr half(contexts->dataForContext(dimension.get(), *scale(u"1:2")));
    ASSERT_TRUE(half);
    half->setBlockId(QvDbObjectId());
    const QvDbObjectPtr own = dimension->blockId().openObject(kQvDbForRead);
    EXPECT_EQ(shown(*dimension), own.get());
    makeCurrent(u"1:2");
    const QvDbObject* drawn = shown(*dimension);
    halfBlock = half->blockId();
    ASSERT_FALSE(halfBlock.isNull());
    EXPECT_NE(halfBlock, dimension->blockId());
    EXPECT_EQ(drawn, QvDbObjectPtr(halfBlock.openObject(kQvDbForRead)).get());
    EXPECT_NEAR(sizesIn(halfBlock).arrow, 0.36, 1e-9);
    EXPECT_EQ(shown(*dimension, kQvGiRegenExtents), own.get());
    EXPECT_EQ(shown(*dimension, kQvGiRegenExplode), own.get());
    id = dimension->objectId();
  }
  QvDbObjectPtr(halfBlock.safeOpenObject(kQvDbForWrite))->erase();
  QvSmartPtr<QvDbRotatedDimension> dimension(id.openObject(kQvDbForRead));
  EXPECT_EQ(shown(*dimension), QvDbObjectPtr(dimension->blockId().openObject(kQvDbForRead)).get());
  EXPECT_TRUE(host_.warnings.empty());
}

// A dimension's first close makes it a persistent reactor of its style: a change of the style
// rebuilds its block, and a new style takes the reactor along.
TEST_F(RecomputeTest, AStyleChangeReachesItsDimensions) {
  loadModule();
  const QvDbObjectId standard = qvDimStyleIdByName(u"Standard", database_.get());
  ASSERT_FALSE(standard.isNull());
  const QvDbObjectId id = appendRotated([&](QvDbRotatedDimension& d) { d.assignStyleId(standard); });
  QvDbObjectId style, block;
  {
    QvSmartPtr<QvDbRotatedDimension> dimension(id.openObject(kQvDbForRead));
    style = dimension->styleId();
    block = dimension->blockId();
  }
  EXPECT_NEAR(sizesIn(block).arrow, 0.18, 1e-9);
  {
    QvSmartPtr<QvDbDimStyleTableRecord> record(style.openObject(kQvDbForWrite));
    EXPECT_TRUE(record->hasPersistentReactor(id));
    record->assignDIMASZ(0.5);
  }
  EXPECT_NEAR(sizesIn(block).arrow, 0.5, 1e-9);
  EXPECT_TRUE(host_.warnings.empty());

  QvSmartPtr<QvDbDimStyleTableRecord> other = QvDbDimStyleTableRecord::newInstance();
  other->setRecordName(u"Other");
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->dimStyleTableId().safeOpenObject(kQvDbForWrite).get());
  const QvDbObjectId otherId = table->addRecord(other.get());
  other.release();
  table.release();
  { QvSmartPtr<QvDbRotatedDimension>(id.openObject(kQvDbForWrite))->assignStyleId(otherId); }
  EXPECT_FALSE(QvSmartPtr<QvDbDimStyleTableRecord>(style.openObject(kQvDbForRead))->hasPersistentReactor(id));
  EXPECT_TRUE(QvSmartPtr<QvDbDimStyleTableRecord>(otherId.openObject(kQvDbForRead))->hasPersistentReactor(id));
}

// The first extension line from its origin (0, 0) up to the line at y = 4 under the
// variables that shape it.
TEST_F(RecomputeTest, ExtensionLinesFollowTheirVariables) {
  loadModule();
  struct Case {
    const char* name;
    std::function<void(QvDbRotatedDimension&)> set;
    QvGePoint3d start, end;
  } cases[] = {
      {"DIMEXO and DIMEXE", [](QvDbRotatedDimension&) {}, {0, 0.0625, 0}, {0, 4.18, 0}},
      {"fixed length", [](QvDbRotatedDimension& d) { d.assignDIMFXLON(1); d.assignDIMFXL(1.0); }, {0, 3, 0}, {0, 4.18, 0}},
      {"fixed length longer than the line",
       [](QvDbRotatedDimension& d) { d.assignDIMFXLON(1); d.assignDIMFXL(5.0); }, {0, 0.0625, 0}, {0, 4.18, 0}},
      {"DIMSCALE 2", [](QvDbRotatedDimension& d) { d.assignDIMSCALE(2.0); }, {0, 0.125, 0}, {0, 4.36, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
    c.set(*dimension);
    dimension->recomputeBlock();
    const auto line = QvSmartPtr<QvDbLine>::cast(blockEntities(*dimension)[0].get());
    ASSERT_TRUE(line);
    expectNear(line->startPoint(), c.start);
    expectNear(line->endPoint(), c.end);
  }
}

// Text split at "\X": two texts, the first above the line and the second below it, the line
// broken between them (DIMTAD 0), framed by four lines with a negative DIMGAP; a text the user
// moved keeps one text with a paragraph break.
TEST_F(RecomputeTest, SplitTextGoesAboveAndBelowTheLine) {
  loadModule();
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
  dimension->assignUserText(u"<>\\XB");
  dimension->assignDIMTOLJ(0);
  dimension->recomputeBlock();
  EXPECT_EQ(kinds(*dimension), "LLLLSSTTPPP");
  std::vector<QvSmartPtr<QvDbMText>> texts;
  for (const QvDbObjectPtr& e : blockEntities(*dimension))
    if (auto t = QvSmartPtr<QvDbMText>::cast(e.get())) texts.push_back(t);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->contents(), QvString(u"10.0000"));
  EXPECT_EQ(texts[1]->contents(), QvString(u"B"));
  EXPECT_GT(texts[0]->insertionPoint().y, 4.0);
  EXPECT_LT(texts[1]->insertionPoint().y, 4.0);
  dimension->assignDIMGAP(-0.09);
  dimension->recomputeBlock();
  EXPECT_EQ(kinds(*dimension), "LLLLSSTTLLLLPPP");
  dimension->keepTextLocation();
  dimension->assignTextLocation({5, 6, 0});
  dimension->recomputeBlock();
  EXPECT_EQ(std::string(kinds(*dimension)).find("TT"), std::string::npos);
  EXPECT_NE(text(*dimension).find("\\P"), std::string::npos);
}

TEST_F(RecomputeTest, RebuildKeepsTheHandlesOfTheEntitiesItReplaces) {
  loadModule();
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
  dimension->recomputeBlock();
  std::vector<QvDbHandle> first;
  for (const QvDbObjectPtr& e : blockEntities(*dimension)) first.push_back(e->handleOf());
  const QvDbObjectId block = dimension->blockId();
  // A text of one blank drops the text and the break in the line: two entities fewer, the
  // rest keep their handles in order.
  dimension->assignUserText(u" ");
  dimension->recomputeBlock();
  EXPECT_EQ(dimension->blockId(), block);
  EXPECT_EQ(kinds(*dimension), "LLLSSPPP");
  std::vector<QvDbHandle> second;
  for (const QvDbObjectPtr& e : blockEntities(*dimension)) second.push_back(e->handleOf());
  ASSERT_EQ(second.size(), first.size() - 2);
  for (std::size_t i = 0; i < second.size(); ++i) EXPECT_EQ(second[i], first[i]);
}

TEST_F(RecomputeTest, DegenerateInputBuildsABlock) {
  loadModule();
  struct Case {
    const char* name;
    std::function<void(QvDbRotatedDimension&)> set;
  } cases[] = {
      {"equal origins", [](QvDbRotatedDimension& d) { d.assignSecondExtensionOrigin({0, 0, 0}); }},
      {"DIMSCALE 0", [](QvDbRotatedDimension& d) { d.assignDIMSCALE(0.0); }},
      {"text height 0", [](QvDbRotatedDimension& d) { d.assignDIMTXT(0.0); }},
      {"line point on the origin", [](QvDbRotatedDimension& d) { d.assignDimensionLineAnchor({10, 0, 0}); }},
      {"huge oblique angle", [](QvDbRotatedDimension& d) { d.assignExtensionObliqueAngle(1e12); }},
      {"text style id of another table", [this](QvDbRotatedDimension& d) { d.assignDIMTXSTY(database_->layerTableId()); }},
      {"erased style", [this](QvDbRotatedDimension& d) { d.assignStyleId(erasedStyle()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
    c.set(*dimension);
    dimension->recomputeBlock();
    EXPECT_TRUE(host_.warnings.empty());
    host_.warnings.clear();
    const std::string built = kinds(*dimension);
    ASSERT_GE(built.size(), 3u);
    EXPECT_EQ(built.substr(built.size() - 3), "PPP");
  }
}

// Arrowhead blocks that do not open (no block record, or erased) draw the built-in arrow; an
// arrowhead block that opens is referenced, scaled by DIMASZ and turned with the line.
TEST_F(RecomputeTest, ArrowheadsThatDoNotOpenDrawTheBuiltInArrow) {
  loadModule();
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
  dimension->assignDIMBLK(database_->layerTableId());
  dimension->recomputeBlock();
  EXPECT_EQ(kinds(*dimension), "LLLLSSTPPP");
  dimension->assignDIMBLK(qvArrowheadBlockId(u"_Dot", database_.get()));
  dimension->recomputeBlock();
  EXPECT_EQ(kinds(*dimension), "LLLLBBTPPP");
  const auto second = QvSmartPtr<QvDbBlockReference>::cast(blockEntities(*dimension)[5].get());
  ASSERT_TRUE(second);
  EXPECT_NEAR(second->scaleFactors()[0], 0.18, 1e-12);
  EXPECT_NEAR(second->rotation(), 0.0, 1e-12);  // the second end points back along the line
  expectNear(second->position(), {10, 4, 0});
}

// Measuring again and composing a text leave the block alone.
TEST_F(RecomputeTest, MeasurementAndTextWithoutTheBlock) {
  loadModule();
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 5, 0}, {3, 8, 0});
  const QvSmartPtr<QvDbDimensionRecomputePE> recompute = qvDimensionRecomputePE(dimension.get());
  ASSERT_TRUE(recompute);
  recompute->refreshMeasurement(dimension.get());
  EXPECT_NEAR(dimension->measurement(), 10.0, 1e-12);
  expectNear(dimension->dimensionLineAnchor(), {10, 8, 0});
  QvString text;
  recompute->composeMeasurementText(dimension.get(), text, 2.5, u"L=<> mm");
  EXPECT_EQ(text, QvString(u"L=\\A1;2.5000 mm"));
  EXPECT_TRUE(dimension->blockId().isNull());
}

// An arc length dimension measures the arc's length (DIMLFAC aside), draws its extension
// lines, the arc broken around the text, both arrowheads, the text with its arc symbol, and
// writes back the arc location a third of the way in from the first end.
TEST_F(RecomputeTest, ArcLengthMeasuresTheArcAndMovesItsLocationToAThird) {
  loadModule();
  auto dimension = make<QvDbArcDimension>();
  dimension->assignCenterPoint({0, 0, 0});
  dimension->assignFirstExtensionPoint({5, 0, 0});
  dimension->assignSecondExtensionPoint({0, 5, 0});
  dimension->assignArcPointLocation({std::sqrt(32.0), std::sqrt(32.0), 0});
  dimension->assignDIMLFAC(2.0);
  dimension->recomputeBlock();
  EXPECT_NEAR(dimension->measurement(), 2.5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(text(*dimension), "\\A1;7.8540");
  EXPECT_EQ(kinds(*dimension), "LLAASSTAPPPP");
  const std::vector<QvDbObjectPtr> built = blockEntities(*dimension);
  // Radial extension lines for a quarter circle, out to the dimension arc and beyond.
  expectNear(QvSmartPtr<QvDbLine>::cast(built[0].get())->endPoint(), {8.18, 0, 0});
  const double third = std::numbers::pi / 6.0;
  expectNear(dimension->arcPointLocation(), {8 * std::cos(third), 8 * std::sin(third), 0});
  expectNear(QvSmartPtr<QvDbPoint>::cast(built.back().get())->position(), dimension->arcPointLocation());
}

// X datum: the leader runs along Y from the feature point through its jog to the text.
TEST_F(RecomputeTest, OrdinateMeasuresItsAxisAndLeadsToTheText) {
  loadModule();
  auto dimension = make<QvDbOrdinateDimension>();
  dimension->assignOrdinateOrigin({0, 0, 0});
  dimension->assignFeaturePoint({5, 3, 0});
  dimension->assignLeaderTip({6, 10, 0});
  dimension->assignMeasuresX();
  dimension->recomputeBlock();
  EXPECT_NEAR(dimension->measurement(), 5.0, 1e-12);
  EXPECT_EQ(kinds(*dimension), "LLLTPPP");
  EXPECT_EQ(text(*dimension), "\\A1;5.0000");
  const std::vector<QvDbObjectPtr> entities = blockEntities(*dimension);
  const auto first = QvSmartPtr<QvDbLine>::cast(entities[0].get());
  const auto last = QvSmartPtr<QvDbLine>::cast(entities[2].get());
  ASSERT_TRUE(first && last);
  expectNear(first->startPoint(), {5, 3.0625, 0});  // DIMEXO above the feature point
  expectNear(last->endPoint(), {6, 10, 0});         // the leader ends at its tip (DIMTAD 0)
  EXPECT_NEAR(last->startPoint().x, 6.0, 1e-9);
  dimension->assignMeasuresY();
  dimension->recomputeBlock();
  EXPECT_NEAR(dimension->measurement(), 3.0, 1e-12);
}

// A leader tip level with the feature point still gives the leader its three lines: they run
// end to end along one line from DIMEXO past the feature point to the tip, the jog between
// them without height (files may store such a leader as one line).
TEST_F(RecomputeTest, OrdinateStraightLeaderKeepsItsThreeLines) {
  loadModule();
  auto dimension = make<QvDbOrdinateDimension>();
  dimension->assignOrdinateOrigin({0, 0, 0});
  dimension->assignFeaturePoint({2, 5, 0});
  dimension->assignLeaderTip({12, 5, 0});
  dimension->assignMeasuresY();
  dimension->recomputeBlock();
  EXPECT_EQ(kinds(*dimension), "LLLTPPP");
  const std::vector<QvDbObjectPtr> entities = blockEntities(*dimension);
  std::vector<QvSmartPtr<QvDbLine>> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(QvSmartPtr<QvDbLine>::cast(entities[i].get()));
  for (const auto& line : lines) ASSERT_TRUE(line);
  expectNear(lines[0]->startPoint(), {2.0625, 5, 0});
  expectNear(lines[0]->endPoint(), {11.28, 5, 0});  // the knee, two arrow sizes before the tip
  expectNear(lines[1]->startPoint(), lines[0]->endPoint());
  expectNear(lines[1]->endPoint(), {11.64, 5, 0});
  expectNear(lines[2]->startPoint(), lines[1]->endPoint());
  expectNear(lines[2]->endPoint(), {12, 5, 0});
}

// DIMTAD 1 lifts the text off the leader, which runs on under it; a text the user moved under
// DIMTMOVE 0 takes the leader's end to its box, under DIMTMOVE 2 the leader keeps its tip.
TEST_F(RecomputeTest, OrdinateLeaderEndsAtItsText) {
  loadModule();
  auto make = [this] {
    auto dimension = this->make<QvDbOrdinateDimension>();
    dimension->assignFeaturePoint({5, 3, 0});
    dimension->assignLeaderTip({6, 10, 0});
    dimension->assignMeasuresX();
    dimension->assignDIMTOLJ(0);
    return dimension;
  };
  auto lastLine = [this](const QvDbDimension& d) {
    return QvSmartPtr<QvDbLine>::cast(blockEntities(d)[2].get());
  };
  auto above = make();
  above->assignDIMTAD(1);
  above->recomputeBlock();
  ASSERT_TRUE(lastLine(*above));
  EXPECT_GT(lastLine(*above)->endPoint().y, 10.0);  // on under the text, away from the feature
  auto moved = make();
  moved->keepTextLocation();
  moved->assignTextLocation({6, 14, 0});
  moved->recomputeBlock();
  EXPECT_NEAR(moved->leaderTip().x, 6.0, 1e-9);
  EXPECT_LT(moved->leaderTip().y, 14.0);
  EXPECT_GT(moved->leaderTip().y, 12.0);
  auto free = make();
  free->assignDIMTMOVE(2);
  free->keepTextLocation();
  free->assignTextLocation({6, 14, 0});
  free->recomputeBlock();
  expectNear(free->leaderTip(), {6, 10, 0});
  expectNear(lastLine(*free)->endPoint(), {6, 10, 0});
}

// A rotated recomputor that fails after it has built part of the block.
class FailingRecomputor : public QvRotatedDimRecomputor {
 public:
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override {
    QvRotatedDimRecomputor::buildDimBlock(entities, vars);
    definitionPoint = {99.0, 99.0, 0.0};
    qvRaise(eQvInvalidInput);
  }
};

class FailingRecomputePE : public QvDbDimRecomputePEImpl {
 public:
  std::unique_ptr<QvDimRecomputor> createRecomputor() const override { return std::make_unique<FailingRecomputor>(); }
};

// A rebuild that fails leaves the dimension and its old block as they were.
TEST_F(RecomputeTest, FailedRebuildKeepsTheOldBlockAndPoints) {
  loadModule();
  auto dimension = rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 4, 0});
  dimension->recomputeBlock();
  const QvDbObjectId block = dimension->blockId();
  const std::string before = kinds(*dimension);
  std::vector<QvDbHandle> handles;
  for (const QvDbObjectPtr& e : blockEntities(*dimension)) handles.push_back(e->handleOf());
  dimension->assignSecondExtensionOrigin({20, 0, 0});
  dimension->assignDimensionLineAnchor({7, 4, 0});
  QvStaticRxObject<FailingRecomputePE> failing;
  EXPECT_THROW(failing.rebuildDimBlock(dimension.get(), nullptr), QvError);
  EXPECT_EQ(dimension->blockId(), block);
  EXPECT_EQ(kinds(*dimension), before);
  std::vector<QvDbHandle> after;
  for (const QvDbObjectPtr& e : blockEntities(*dimension)) after.push_back(e->handleOf());
  EXPECT_EQ(after, handles);
  expectNear(dimension->dimensionLineAnchor(), {7, 4, 0});
  EXPECT_NEAR(dimension->measurement(), 10.0, 1e-12);
}

// Radial and diametric blocks under the default style (DIMATFIT 3, text horizontal outside,
// DIMCEN 0.09): the outer line, the text with its sign, the arrowhead at the chord point and
// the centre mark; a diametric text fitted inside breaks the line between two arrows. (The
// texts measure no width here: no font is installed for these tests.)
TEST_F(RecomputeTest, RadialAndDiametricBlocksHoldTheirLinesArrowsAndMark) {
  loadModule();
  auto radial = make<QvDbRadialDimension>();
  radial->assignCircleCenter({0, 0, 0});
  radial->assignRadiusPoint({3, 0, 0});
  radial->recomputeBlock();
  EXPECT_NEAR(radial->measurement(), 3.0, 1e-12);
  EXPECT_EQ(kinds(*radial), "LTSLLPP");
  EXPECT_EQ(text(*radial), "\\A1;R3.0000");
  std::vector<QvDbObjectPtr> built = blockEntities(*radial);
  ASSERT_EQ(built.size(), 7u);
  const auto outer = QvSmartPtr<QvDbLine>::cast(built[0].get());
  expectNear(outer->startPoint(), {3.18, 0, 0});
  expectNear(outer->endPoint(), {3.36, 0, 0});
  expectNear(QvSmartPtr<QvDbMText>::cast(built[1].get())->insertionPoint(), {3.63, 0, 0});
  const auto arrow = QvSmartPtr<QvDbSolid>::cast(built[2].get());
  expectNear(arrow->pointAt(2), {3, 0, 0});
  EXPECT_NEAR(arrow->pointAt(0).x, 3.18, 1e-12);
  expectNear(QvSmartPtr<QvDbLine>::cast(built[4].get())->endPoint(), {0, 0.09, 0});
  expectNear(QvSmartPtr<QvDbPoint>::cast(built[5].get())->position(), {3, 0, 0});
  expectNear(QvSmartPtr<QvDbPoint>::cast(built[6].get())->position(), {0, 0, 0});

  auto diametric = make<QvDbDiametricDimension>();
  diametric->assignNearDiameterPoint({-5, 0, 0});
  diametric->assignFarDiameterPoint({5, 0, 0});
  diametric->assignDIMATFIT(1);
  diametric->recomputeBlock();
  EXPECT_NEAR(diametric->measurement(), 10.0, 1e-12);
  EXPECT_EQ(kinds(*diametric), "LLTSSPP");
  EXPECT_EQ(text(*diametric), "\\A1;%%c10.0000");
  built = blockEntities(*diametric);
  expectNear(QvSmartPtr<QvDbLine>::cast(built[0].get())->endPoint(), {-4.82, 0, 0});
  expectNear(QvSmartPtr<QvDbLine>::cast(built[1].get())->endPoint(), {4.82, 0, 0});
  expectNear(QvSmartPtr<QvDbMText>::cast(built[2].get())->insertionPoint(), {0, 0, 0});
  EXPECT_NEAR(QvSmartPtr<QvDbSolid>::cast(built[3].get())->pointAt(0).x, -4.82, 1e-12);
  EXPECT_NEAR(QvSmartPtr<QvDbSolid>::cast(built[4].get())->pointAt(0).x, 4.82, 1e-12);
}

TEST_F(RecomputeTest, RadialCenterMarkFollowsDimcenAndDimtofl) {
  loadModule();
  struct Case {
    const char* name;
    double dimcen;
    int dimtofl;
    const char* kinds;
  } cases[] = {
      {"no mark", 0.0, 0, "LTSPP"},
      {"mark", 0.09, 0, "LTSLLPP"},
      {"mark and centre lines", -0.09, 0, "LTSLLLLLLPP"},
      {"line forced inside, no mark", 0.09, 1, "LTLSPP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto radial = make<QvDbRadialDimension>();
    radial->assignRadiusPoint({3, 0, 0});
    radial->assignDIMCEN(c.dimcen);
    radial->assignDIMTOFL(c.dimtofl);
    radial->recomputeBlock();
    EXPECT_EQ(kinds(*radial), c.kinds);
    if (c.dimcen >= 0.0) continue;
    const auto last = QvSmartPtr<QvDbLine>::cast(blockEntities(*radial)[8].get());
    ASSERT_TRUE(last);
    expectNear(last->startPoint(), {0, 0.18, 0});
    expectNear(last->endPoint(), {0, 3.09, 0});
  }
}

// Ticks in place of arrowheads: 45 degrees to the line, DIMTSZ x sqrt 2 each side of the tip.
TEST_F(RecomputeTest, RadialTicksCrossTheChordPoint) {
  loadModule();
  auto radial = make<QvDbRadialDimension>();
  radial->assignRadiusPoint({3, 0, 0});
  radial->assignDIMTSZ(0.1);
  radial->assignDIMCEN(0.0);
  radial->recomputeBlock();
  EXPECT_EQ(kinds(*radial), "LTLPP");
  const auto tick = QvSmartPtr<QvDbLine>::cast(blockEntities(*radial)[2].get());
  ASSERT_TRUE(tick);
  expectNear(tick->startPoint(), {3.1, 0.1, 0});
  expectNear(tick->endPoint(), {2.9, -0.1, 0});
}

// A leader distance given with a default text position puts the text there and is written
// back as 0, the text position now the user's; DIMTMOVE 2 leaves a moved text alone.
TEST_F(RecomputeTest, RadialLeaderDistanceBecomesATextPosition) {
  loadModule();
  auto radial = make<QvDbRadialDimension>();
  radial->assignRadiusPoint({3, 0, 0});
  radial->assignLeaderDistance(2.0);
  radial->recomputeBlock();
  EXPECT_DOUBLE_EQ(radial->leaderDistance(), 0.0);
  EXPECT_FALSE(radial->usesDefaultTextLocation());
  EXPECT_GT(radial->textLocation().x, 3.0);

  auto moved = make<QvDbRadialDimension>();
  moved->assignRadiusPoint({3, 0, 0});
  moved->assignLeaderDistance(2.0);
  moved->assignTextLocation({1, 7, 0});
  moved->keepTextLocation();
  moved->assignDIMTMOVE(2);
  moved->recomputeBlock();
  EXPECT_DOUBLE_EQ(moved->leaderDistance(), 2.0);
  expectNear(moved->textLocation(), {1, 7, 0});
  for (const QvDbObjectPtr& e : blockEntities(*moved))
    if (auto t = QvSmartPtr<QvDbMText>::cast(e.get())) expectNear(t->insertionPoint(), {1, 7, 0});
}

// A circle of no size keeps the text and the definition points only; a point that is not a
// number builds nothing and keeps the old block. The host hears of either once.
TEST_F(RecomputeTest, RadialOfNoSizeKeepsItsTextAndPoints) {
  loadModule();
  for (const double x : {0.0, std::nan("")}) {
    SCOPED_TRACE(x);
    host_.warnings.clear();
    auto radial = make<QvDbRadialDimension>();
    radial->assignCircleCenter({0, 0, 0});
    radial->assignRadiusPoint({x, 0, 0});
    radial->recomputeBlock();
    EXPECT_EQ(kinds(*radial), x == 0.0 ? "TPP" : "");
    ASSERT_EQ(host_.warnings.size(), 1u);
    EXPECT_EQ(host_.warnings[0].rfind(u"Invalid input", 0), 0u);
  }
}

// The sign goes before the value unless DIMPOST places the value itself.
TEST_F(RecomputeTest, RadialSignStaysOutOfAPlacedValue) {
  loadModule();
  auto radial = make<QvDbRadialDimension>();
  radial->assignRadiusPoint({3, 0, 0});
  const QvSmartPtr<QvDbDimensionRecomputePE> recompute = qvDimensionRecomputePE(radial.get());
  ASSERT_TRUE(recompute);
  QvString text;
  recompute->composeMeasurementText(radial.get(), text, 2.5, u"");
  EXPECT_EQ(text, QvString(u"\\A1;R2.5000"));
  radial->assignDIMPOST(u"<> mm");
  recompute->composeMeasurementText(radial.get(), text, 2.5, u"");
  EXPECT_EQ(text, QvString(u"\\A1;2.5000 mm"));
  radial->assignDIMPOST(u" mm");
  recompute->composeMeasurementText(radial.get(), text, 2.5, u"r=<>");
  EXPECT_EQ(text, QvString(u"r=\\A1;R2.5000 mm"));
}

// The radial extension arc kept in the dimension's data runs from the measured arc's nearer
// end, DIMEXO off it, to DIMEXE beyond the chord point; equal angles draw none.
TEST_F(RecomputeTest, RadialExtensionArcReachesPastTheChordPoint) {
  loadModule();
  database_->registerApplication(u"ACAD_DSTYLE_DIMRADIAL_EXTENSION");
  const auto chordAngle = [](double chord) { return std::acos(1.0 - chord * chord / 18.0); };
  for (const double end : {std::numbers::pi, std::numbers::pi / 2}) {
    SCOPED_TRACE(end);
    auto radial = make<QvDbRadialDimension>();
    radial->assignRadiusPoint({3, 0, 0});
    QvResBufPtr chain = QvResBuf::create(1001);
    chain->setString(u"ACAD_DSTYLE_DIMRADIAL_EXTENSION");
    const QvResBufPtr items[] = {qvNewResBufInt16(1070, 387), qvNewResBufInt16(1070, 1),
                                 qvNewResBufInt16(1070, 388), qvNewResBufDouble(1040, std::numbers::pi / 2),
                                 qvNewResBufInt16(1070, 390), qvNewResBufDouble(1040, end)};
    QvResBuf* tail = chain.get();
    for (const QvResBufPtr& item : items) tail = tail->setNext(item.get());
    radial->setXData(chain.get());
    radial->recomputeBlock();
    QvSmartPtr<QvDbArc> arc;
    for (const QvDbObjectPtr& e : blockEntities(*radial))
      if (auto found = QvSmartPtr<QvDbArc>::cast(e.get())) arc = found;
    if (end == std::numbers::pi / 2) {
      EXPECT_FALSE(arc);
      continue;
    }
    ASSERT_TRUE(arc);
    expectNear(arc->center(), {0, 0, 0});
    EXPECT_NEAR(arc->radius(), 3.0, 1e-12);
    const double start = -chordAngle(0.18);
    EXPECT_NEAR(std::cos(arc->startAngle()), std::cos(start), 1e-9);
    EXPECT_NEAR(std::sin(arc->startAngle()), std::sin(start), 1e-9);
    EXPECT_NEAR(arc->endAngle(), std::numbers::pi / 2 - chordAngle(0.0625), 1e-9);
  }
}

}  // namespace

// The 3-point kind: the arc about the vertex through the arc location, between the arms.
TEST_F(RecomputeTest, ThreePointAngleDrawsItsArcBetweenTheArms) {
  loadModule();
  auto dimension = make<QvDb3PointAngularDimension>();
  dimension->assignAngleVertex({0, 0, 0});
  dimension->assignFirstArmPoint({2, 0, 0});
  dimension->assignSecondArmPoint({0, 2, 0});
  dimension->assignArcLocation({3, 3, 0});
  dimension->recomputeBlock();
  EXPECT_NEAR(dimension->measurement(), std::numbers::pi / 2.0, 1e-12);
  EXPECT_EQ(text(*dimension), "\\A1;90%%d");
  EXPECT_EQ(kinds(*dimension), "LLAASSTPPPP");
  const std::vector<QvDbObjectPtr> built = blockEntities(*dimension);
  const double r = std::sqrt(18.0);
  const auto extension = QvSmartPtr<QvDbLine>::cast(built[0].get());
  expectNear(extension->startPoint(), {2.0625, 0, 0});
  expectNear(extension->endPoint(), {r + 0.18, 0, 0});
  const auto piece = QvSmartPtr<QvDbArc>::cast(built[2].get());
  expectNear(piece->center(), {0, 0, 0});
  EXPECT_NEAR(piece->radius(), r, 1e-12);
  expectNear(QvSmartPtr<QvDbSolid>::cast(built[4].get())->pointAt(2), {r, 0, 0});
  expectNear(QvSmartPtr<QvDbSolid>::cast(built[5].get())->pointAt(2), {0, r, 0});
  const QvGePoint3d points[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {3, 3, 0}};
  for (int i = 0; i < 4; ++i) expectNear(QvSmartPtr<QvDbPoint>::cast(built[7 + i].get())->position(), points[i]);

  // An arc location outside the sweep from the first arm to the second measures the other side.
  dimension->assignArcLocation({-3, -3, 0});
  dimension->recomputeBlock();
  EXPECT_NEAR(dimension->measurement(), 1.5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(text(*dimension), "\\A1;270%%d");
}

// The 2-line kind measures the quadrant that holds the arc location; an arc end beyond a
// line's segment gets an extension line, one on it none.
TEST_F(RecomputeTest, TwoLineAngleMeasuresTheQuadrantOfItsArcLocation) {
  loadModule();
  const double deg = std::numbers::pi / 180.0;
  const QvGePoint3d d30{5 * std::cos(30 * deg), 5 * std::sin(30 * deg), 0};
  struct Case {
    const char* name;
    QvGePoint3d firstStart, firstEnd, secondStart, secondEnd, arc;
    double angle;
    const char* kinds;
  } cases[] = {
      {"third quadrant, arc ends on both segments", {-5, 0, 0}, {5, 0, 0}, {0, -5, 0}, {0, 5, 0}, {-2, -2, 0},
       90 * deg, "AASSTPPPPP"},
      {"lines at 30 degrees, obtuse quadrant", {0, 0, 0}, {5, 0, 0}, {0, 0, 0}, d30, {-1, 2, 0}, 150 * deg,
       "LAASSTPPPPP"},
      {"lines apart: extension lines from the nearer ends", {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}, {3, 3, 0},
       90 * deg, "LLAASSTPPPPP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dimension = make<QvDb2LineAngularDimension>();
    dimension->assignFirstLineStart(c.firstStart);
    dimension->assignFirstLineEnd(c.firstEnd);
    dimension->assignSecondLineStart(c.secondStart);
    dimension->assignSecondLineEnd(c.secondEnd);
    dimension->assignArcLocation(c.arc);
    dimension->recomputeBlock();
    EXPECT_NEAR(dimension->measurement(), c.angle, 1e-12);
    EXPECT_EQ(kinds(*dimension), c.kinds);
    const std::vector<QvDbObjectPtr> built = blockEntities(*dimension);
    ASSERT_GE(built.size(), 5u);
    const QvGePoint3d points[] = {c.arc, c.secondStart, c.firstStart, c.firstEnd, c.secondEnd};
    for (int i = 0; i < 5; ++i)
      expectNear(QvSmartPtr<QvDbPoint>::cast(built[built.size() - 5 + i].get())->position(), points[i]);
  }
}

// Angles of no size keep their text and points only, with one warning; no arc of no radius.
TEST_F(RecomputeTest, AngleOfNoSizeKeepsItsTextAndPoints) {
  loadModule();
  auto threePoint = make<QvDb3PointAngularDimension>();
  threePoint->assignFirstArmPoint({2, 0, 0});
  threePoint->assignSecondArmPoint({4, 0, 0});
  threePoint->assignArcLocation({3, 0, 0});
  threePoint->recomputeBlock();
  EXPECT_EQ(kinds(*threePoint), "TPPPP");
  ASSERT_EQ(host_.warnings.size(), 1u);
  EXPECT_EQ(host_.warnings[0].rfind(u"Invalid input", 0), 0u);

  host_.warnings.clear();
  auto twoLine = make<QvDb2LineAngularDimension>();
  twoLine->assignFirstLineStart({1, 1, 0});
  twoLine->assignFirstLineEnd({1, 1, 0});
  twoLine->assignSecondLineStart({2, 0, 0});
  twoLine->assignSecondLineEnd({2, 0, 0});
  twoLine->assignArcLocation({3, 3, 0});
  twoLine->recomputeBlock();
  EXPECT_EQ(kinds(*twoLine), "TPPPPP");
  EXPECT_EQ(host_.warnings.size(), 1u);
}

// Text moved by the user with DIMTMOVE 0 takes the arc with it: the arc runs at the text's
// distance and the arc location written back lies on it, a third of the sweep from the arm
// farther from the text.
TEST_F(RecomputeTest, MovedAngleTextTakesTheArcAlong) {
  loadModule();
  auto dimension = make<QvDb3PointAngularDimension>();
  dimension->assignFirstArmPoint({2, 0, 0});
  dimension->assignSecondArmPoint({0, 2, 0});
  dimension->assignArcLocation({1, 1, 0});
  dimension->assignTextLocation({5, 1, 0});
  dimension->keepTextLocation();
  dimension->recomputeBlock();
  const double r = std::sqrt(26.0);
  const double a = std::numbers::pi / 3.0;  // two thirds of the sweep from the first arm
  expectNear(dimension->arcLocation(), {r * std::cos(a), r * std::sin(a), 0});
  for (const QvDbObjectPtr& e : blockEntities(*dimension))
    if (auto arc = QvSmartPtr<QvDbArc>::cast(e.get())) EXPECT_NEAR(arc->radius(), r, 1e-12);
}

// The jogged radius: the first leg from the displaced centre, the jog through the jog vertex
// at the jog angle (its sign following the side of the displaced centre), the last leg to
// the arrowhead at the radius point, broken around the text in its middle; a flipped
// arrowhead points outward with a line beyond it.
TEST_F(RecomputeTest, JoggedRadiusRunsFromTheDisplacedCentreThroughTheJog) {
  loadModule();
  struct Case {
    const char* name;
    QvGePoint3d displaced, jogVertex;
    bool flip;
    const char* kinds;
    QvGePoint3d jogStart, jogEnd;
  } cases[] = {
      {"centre below the leg", {10, -4, 0}, {5, -2, 0}, false, "LLLLSTPPP", {7, 0, 0}, {3, -4, 0}},
      {"centre above the leg", {10, 4, 0}, {5, 2, 0}, false, "LLLLSTPPP", {7, 0, 0}, {3, 4, 0}},
      {"flipped arrowhead", {10, -4, 0}, {5, -2, 0}, true, "LLLLLSTPPP", {7, 0, 0}, {3, -4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dimension = make<QvDbRadialDimensionLarge>();
    dimension->assignCircleCenter({20, 0, 0});
    dimension->assignRadiusPoint({0, 0, 0});
    dimension->assignDisplacedCenter(c.displaced);
    dimension->assignJogVertex(c.jogVertex);
    dimension->assignFlipArrow1(c.flip);
    dimension->recomputeBlock();
    EXPECT_NEAR(dimension->measurement(), 20.0, 1e-12);
    EXPECT_EQ(text(*dimension), "\\A1;R20.0000");
    EXPECT_EQ(kinds(*dimension), c.kinds);
    const std::vector<QvDbObjectPtr> built = blockEntities(*dimension);
    const std::size_t first = c.flip ? 1 : 0;
    ASSERT_GE(built.size(), first + 3);
    const auto firstLeg = QvSmartPtr<QvDbLine>::cast(built[first].get());
    expectNear(firstLeg->startPoint(), c.displaced);
    expectNear(firstLeg->endPoint(), c.jogEnd);
    expectNear(QvSmartPtr<QvDbLine>::cast(built[first + 1].get())->startPoint(), c.jogStart);
    // The text sits halfway between the arrowhead's tail and the jog, 0.18 wide with its gaps.
    expectNear(QvSmartPtr<QvDbLine>::cast(built[first + 2].get())->endPoint(), {3.68, 0, 0});
    const auto lastLeg = QvSmartPtr<QvDbLine>::cast(built[first + 3].get());
    expectNear(lastLeg->startPoint(), {3.5, 0, 0});
    expectNear(lastLeg->endPoint(), c.flip ? QvGePoint3d{0, 0, 0} : QvGePoint3d{0.18, 0, 0});
    const auto arrow = QvSmartPtr<QvDbSolid>::cast(built[first + 4].get());
    EXPECT_NEAR(arrow->pointAt(0).x, c.flip ? -0.18 : 0.18, 1e-12);
    const QvGePoint3d points[] = {{0, 0, 0}, c.displaced, c.jogVertex};
    for (int i = 0; i < 3; ++i)
      expectNear(QvSmartPtr<QvDbPoint>::cast(built[built.size() - 3 + i].get())->position(), points[i]);
  }
}

// The arc length engine: radial extension lines from a quarter circle up, parallel ones below
// it, a dimension arc inside the measured arc moved along the bisector; the arc symbol before
// or above the text widens the text box.
TEST(ArcLengthEngineTest, ExtensionLinesFollowTheSweep) {
  const double deg = std::numbers::pi / 180.0;
  const auto at = [](double radius, double angle) {
    return QvGePoint3d{radius * std::cos(angle), radius * std::sin(angle), 0};
  };
  struct Case {
    const char* name;
    double sweep, arcRadius;
    QvGePoint3d foot1, center;
  } cases[] = {
      {"a quarter circle: radial", 90 * deg, 6.0, {6, 0, 0}, {0, 0, 0}},
      {"narrow, outside: along the bisector", 80 * deg, 6.0, {}, {0, 0, 0}},
      {"narrow, inside: the measured arc moved", 80 * deg, 4.0, {}, at(-1.0, 40 * deg)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvArcLenRecomputorEngine engine;
    engine.extLine1Origin = {5, 0, 0};
    engine.extLine2Origin = at(5.0, c.sweep);
    engine.arcLocation = at(c.arcRadius, c.sweep / 2.0);
    EXPECT_NEAR(engine.measureSweep(), 5.0 * c.sweep, 1e-12);
    engine.computeArcPoints();
    expectNear(engine.arcCenter, c.center);
    const double radius = c.arcRadius < 5.0 ? 5.0 : c.arcRadius;
    EXPECT_NEAR(engine.radius, radius, 1e-12);
    EXPECT_NEAR(engine.extLine1Foot.distance(engine.arcCenter), radius, 1e-12);
    EXPECT_NEAR(engine.arcMidPoint.distance(engine.arcLocation), 0.0, 1e-9);
    if (c.sweep < 90 * deg) {
      // Parallel extension lines, both along the bisector.
      const QvGeVector3d along1 = engine.extLine1Foot - engine.extLine1Origin;
      const QvGeVector3d along2 = engine.extLine2Foot - engine.extLine2Origin;
      EXPECT_NEAR(along1.cross(at(1.0, 40 * deg) - QvGePoint3d()).z, 0.0, 1e-9);
      EXPECT_NEAR(along2.cross(at(1.0, 40 * deg) - QvGePoint3d()).z, 0.0, 1e-9);
    } else {
      expectNear(engine.extLine1Foot, c.foot1);
    }
  }
}

TEST(ArcLengthEngineTest, SymbolWidensTheTextBox) {
  QvArcLenRecomputorEngine engine;
  engine.textExtMin = {-2.0, -0.5, 0};
  engine.textExtMax = {2.0, 0.5, 0};
  engine.arcSymbolPlacement = 0;
  engine.buildArcSymbol();
  expectNear(engine.symbolCenter, {-3.0, -0.4, 0});
  EXPECT_NEAR(engine.symbolRadius, 0.8, 1e-12);
  engine.computeTextBoxWith(true);
  EXPECT_NEAR(engine.textBoxMin.x, -3.8, 1e-12);
  engine.arcSymbolPlacement = 1;
  engine.buildArcSymbol();
  expectNear(engine.symbolCenter, {0.0, 0.0125, 0});
  engine.computeTextBoxWith(true);
  EXPECT_NEAR(engine.textBoxMax.y, 0.8, 1e-5);
  engine.computeTextBoxWith(false);
  EXPECT_NEAR(engine.textBoxMax.y, 0.5, 1e-12);
}
