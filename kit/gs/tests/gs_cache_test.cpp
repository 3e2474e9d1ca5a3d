// The graphics cache at work in a view: a block's entities recorded once and reused, only the
// changed node made again, erased entities out of the spatial index, entities outside the view
// not drawn, a block that draws an entity twice keeping it once, recordings whose memory cannot
// be had drawn uncached, and the change bits a model publishes for a view.
#include <new>
#include <numbers>

#include "kit/gi/simplifier/select_proc.h"
#include "kit/gi/visual_style_parts.h"
#include "kit/gs/gs_cache.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A drawable that keeps its cache link and counts its world drawings.
class CachedDrawable : public TestDrawable {
 public:
  void setGraphicsCache(QvGsNode* node) override { cache = node; }
  QvGsNode* graphicsCache() const override { return cache; }
  bool drawWorld(QvGiWorldDraw* draw) const override {
    ++drawings;
    return TestDrawable::drawWorld(draw);
  }
  QvGsNode* cache = nullptr;
  mutable int drawings = 0;
};

// A line from (x, y) to (x + 1, y); it tells its box when asked to.
class CachedLine : public CachedDrawable {
 public:
  CachedLine(double x, double y) : box_({x, y, 0}, {x + 1, y, 0}) {
    world = [x, y](QvGiWorldDraw& draw) {
      const QvGePoint3d points[2] = {{x, y, 0}, {x + 1, y, 0}};
      draw.geometry().drawPolyline(2, points);
    };
  }
  QvResultCode drawableExtents(QvGeExtents3d& extents) const override {
    if (!tellsBox) return QvGiDrawable::drawableExtents(extents);
    extents = box_;
    return eQvOk;
  }
  bool tellsBox = false;

 private:
  QvGeExtents3d box_;
};

// A block drawing the entities of its list as nested drawables, in list order.
class CachedBlock : public CachedDrawable {
 public:
  CachedBlock() {
    flags = kQvGiDrawVisibleOnOffLayer;
    world = [this](QvGiWorldDraw& draw) {
      for (const QvGiDrawable* entity : entities) draw.geometry().drawDrawable(entity);
    };
  }
  std::vector<const QvGiDrawable*> entities;
};

class RefusingModel : public QvGsBaseModel {
 public:
  QvGsRecordingPtr newRecording() override { throw std::bad_alloc(); }
};

class GsCacheTest : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    view = addedView();
    view->setView({5, 5, 10}, {5, 5, 0}, {0, 1, 0}, 10, 10);
  }
  void TearDown() override {
    view->eraseAllDrawables();
    model = {};
    GsTest::TearDown();
  }
  QvGsBaseModelPtr newModel() {
    model = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
    return model;
  }
  void redraw() {
    view->invalidate();
    device->update(nullptr);
  }
  QvGsContainerNode& container() { return static_cast<QvGsContainerNode&>(*block.cache); }

  // Destroyed after the view and the model that point at them.
  CachedLine a{1, 1}, b{2, 2}, c{3, 3}, far{500, 500};
  CachedBlock block, other;
  CachedDrawable byKind, byView;
  QvGsViewPtr view;
  QvGsBaseModelPtr model;
};

}  // namespace

TEST_F(GsCacheTest, SecondUpdateReusesEveryNodeAndAChangeRemakesOnlyItsOwn) {
  block.entities = {&a, &b, &c};
  view->addDrawable(&block, newModel().get());
  Sink sink(*view);
  device->update(nullptr);
  const std::vector<DrawnPrimitive> first = sink.drawn;
  ASSERT_EQ(first.size(), 3u);
  ASSERT_NE(block.cache, nullptr);
  EXPECT_TRUE(block.cache->isContainer());
  EXPECT_EQ(model->nodeCount(), 4);
  EXPECT_EQ(model->recordingsMade(), 3);
  EXPECT_EQ(container().children().size(), 3u);

  EXPECT_EQ(a.drawings, 2) << "measured and recorded at the update";
  EXPECT_EQ(model->replays(), 3) << "the display plays what the update recorded";
  // The recording holds the geometry in a run with a device object.
  auto* nodeA = static_cast<QvGsEntityNode*>(a.cache);
  const QvGsRecording* recording = nodeA->storedRecording(*view);
  ASSERT_NE(recording, nullptr);
  EXPECT_TRUE(recording->recorded);
  EXPECT_NE(recording->firstRun.deviceObject.get(), nullptr);
  EXPECT_FALSE(model->isRecording()) << "the recording ended with the drawing";

  sink.drawn.clear();
  redraw();
  EXPECT_EQ(model->nodeCount(), 4) << "no node is made twice";
  EXPECT_EQ(model->recordingsMade(), 3) << "nothing is recorded again";
  EXPECT_EQ(a.drawings, 2) << "the second update replays the recording and draws no entity";
  EXPECT_EQ(b.drawings, 2);
  EXPECT_EQ(c.drawings, 2);
  EXPECT_EQ(model->replays(), 6);
  // The replay delivers what the drawing delivered, with its traits.
  ASSERT_EQ(sink.drawn.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(sink.drawn[i].kind, first[i].kind);
    EXPECT_EQ(sink.drawn[i].points, first[i].points);
    EXPECT_EQ(sink.drawn[i].color, first[i].color);
  }

  model->onModified(b, &block);
  redraw();
  EXPECT_EQ(model->recordingsMade(), 4) << "only the changed entity is recorded again";
  EXPECT_EQ(a.drawings, 2);
  EXPECT_EQ(c.drawings, 2);
  EXPECT_EQ(b.drawings, 4) << "the changed entity alone is drawn again";
  EXPECT_EQ(model->replays(), 9);
  // A new camera leaves no recorded geometry standing: each entity is recorded for it.
  view->setView({5, 5, 20}, {5, 5, 0}, {0, 1, 0}, 20, 20);
  device->update(nullptr);
  EXPECT_EQ(a.drawings, 4);
  EXPECT_EQ(model->recordingsMade(), 7);
  view->outputConnector().setSink(nullptr);
}

TEST_F(GsCacheTest, ErasedEntityLeavesTheListAndTheSpatialIndex) {
  block.entities = {&a, &b, &c};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  const QvSiEntity* erased = static_cast<QvGsEntityNode*>(b.cache);
  model->onErased(b, &block);
  EXPECT_EQ(b.cache, nullptr);
  EXPECT_EQ(model->nodeCount(), 3);
  const std::vector<QvGsEntityNode*> left = container().children();
  ASSERT_EQ(left.size(), 2u);
  struct Collect : QvSiVisitor {
    void visitEntity(QvSiEntity* entity, bool) override { found.push_back(entity); }
    std::vector<QvSiEntity*> found;
  } visitor;
  container().spatialIndex().visitInShape(QvSi::overallSpace(), visitor);
  EXPECT_EQ(visitor.found.size(), 2u);
  for (QvSiEntity* entity : visitor.found) EXPECT_NE(entity, erased);
  QvGeExtents3d box;
  ASSERT_TRUE(container().extents(box));
}

TEST_F(GsCacheTest, EntityOutsideTheViewIsNotDrawn) {
  block.entities = {&a, &far};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  EXPECT_EQ(far.drawings, 1) << "recorded, for its box, but not shown";
  EXPECT_EQ(a.drawings, 2);
  redraw();
  EXPECT_EQ(far.drawings, 1) << "neither recorded again nor shown";
  EXPECT_GE(model->culledDisplays(), 2);
}

// One that tells its box costs no recording at all while no view shows it.
TEST_F(GsCacheTest, EntityTellingItsBoxOutsideTheViewIsNotRecorded) {
  far.tellsBox = true;
  block.entities = {&a, &far};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  EXPECT_EQ(far.drawings, 0);
  EXPECT_EQ(model->recordingsMade(), 1);
  view->setView({500, 500, 10}, {500, 500, 0}, {0, 1, 0}, 10, 10);
  model->invalidateKind(2);
  device->update(nullptr);
  EXPECT_EQ(far.drawings, 2) << "shown by the view, it is recorded and drawn";
}

// A damaged block that draws an entity twice: the cache keeps it once, where it first came,
// says so once per collection, and a re-sort of the list does not link it twice.
TEST_F(GsCacheTest, EntityDrawnTwiceByItsBlockIsKeptAndShownOnce) {
  block.entities = {&a, &b, &a};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  EXPECT_EQ(container().children().size(), 2u);
  EXPECT_EQ(container().repeatedChildren(), 1);
  EXPECT_EQ(a.drawings, 2) << "recorded once and shown once";

  container().addChild(c, true);  // a restored entity: at the head, re-sorted at the next update
  block.entities = {&a, &c, &a, &b};
  redraw();
  const std::vector<QvGsEntityNode*> order = container().children();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], static_cast<QvGsEntityNode*>(a.cache));
  EXPECT_EQ(order[1], static_cast<QvGsEntityNode*>(c.cache));
  EXPECT_EQ(order[2], static_cast<QvGsEntityNode*>(b.cache));
  EXPECT_EQ(container().repeatedChildren(), 2);
}

TEST_F(GsCacheTest, EntityInAnotherContainerIsRefusedAndLeftOutOfTheSecond) {
  other.entities = {&a, &b};
  block.entities = {&a, &c};
  view->addDrawable(&block, newModel().get());
  view->addDrawable(&other, model.get());
  device->update(nullptr);
  EXPECT_EQ(qvCodeThrownBy([&] { container().addChild(a, false); }), eQvInvalidInput);
  const auto& second = static_cast<QvGsContainerNode&>(*other.cache);
  EXPECT_EQ(second.children().size(), 1u);
  EXPECT_EQ(second.repeatedChildren(), 1);
}

TEST_F(GsCacheTest, RecordingWithoutMemoryIsDroppedAndTheEntityDrawnUncached) {
  block.entities = {&a, &b};
  view->addDrawable(&block, QvGsBaseModelPtr::adopt(new QvRxObjectImpl<RefusingModel>()).get());
  device->update(nullptr);
  auto& refusing = static_cast<QvGsBaseModel&>(*block.cache->model());
  EXPECT_EQ(refusing.recordingsMade(), 0);
  EXPECT_EQ(refusing.uncachedDrawings(), 2);
  EXPECT_EQ(a.drawings, 1) << "drawn once, uncached";
  QvGeExtents3d box;
  EXPECT_FALSE(a.cache->extents(box)) << "nothing half-recorded is kept";
}

TEST_F(GsCacheTest, ViewRecordsPublishWhatChanged) {
  QvGsBaseModelPtr m = newModel();
  m->attachView(*view);
  EXPECT_EQ(m->changesOf(view->viewNumber()), QvGsAwareness::kAll);
  m->attachView(*view);
  EXPECT_EQ(m->changesOf(view->viewNumber()), 0u);
  view->setView({6, 5, 10}, {6, 5, 0}, {0, 1, 0}, 10, 10);
  m->attachView(*view);
  EXPECT_EQ(m->changesOf(view->viewNumber()), 0u) << "a camera move alone keeps the record";
  view->setRenderMode(2);
  m->attachView(*view);
  const std::uint32_t changes = m->changesOf(view->viewNumber());
  EXPECT_NE(changes & QvGsAwareness::kRenderMode, 0u);
  EXPECT_NE(changes & QvGsAwareness::kPosition, 0u);
  m->invalidateView(*view);
  EXPECT_FALSE(m->viewData(view->viewNumber()));
  EXPECT_EQ(qvCodeThrownBy([&] { m->invalidateKind(4); }), eQvInvalidInput);
  EXPECT_NO_THROW(m->invalidateKind(0));
  EXPECT_EQ(qvCodeThrownBy([&] { m->viewRecord(7); }), eQvInvalidIndex);
}

// A drawing that asked only for the regeneration kind is kept per kind; one that asked for the
// deviation, per view.
TEST_F(GsCacheTest, RecordingsAreKeptByWhatTheirDrawingAsked) {
  byKind.world = [](QvGiWorldDraw& draw) {
    (void)draw.regenerationKind();
    const QvGePoint3d points[2] = {{1, 1, 0}, {2, 1, 0}};
    draw.geometry().drawPolyline(2, points);
  };
  byView.world = [](QvGiWorldDraw& draw) {
    (void)draw.deviation(0, QvGePoint3d());
    const QvGePoint3d points[2] = {{1, 2, 0}, {2, 2, 0}};
    draw.geometry().drawPolyline(2, points);
  };
  block.entities = {&a, &byKind, &byView};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  auto* plain = static_cast<QvGsEntityNode*>(a.cache);
  auto* kind = static_cast<QvGsEntityNode*>(byKind.cache);
  auto* perView = static_cast<QvGsEntityNode*>(byView.cache);
  EXPECT_EQ(plain->nodeFlags() & QvGsNode::kRecordingArray, 0u);
  EXPECT_EQ(kind->nodeFlags() & (QvGsNode::kRecordingArray | QvGsNode::kPerView), QvGsNode::kRecordingArray);
  EXPECT_NE(perView->nodeFlags() & QvGsNode::kPerView, 0u);
  EXPECT_EQ(perView->awarenessIn(*view) & QvGsAwareness::kDeviation, QvGsAwareness::kDeviation);
}

// A drawing the host aborts leaves the node as it was: nothing is kept, and the next update
// records the entity.
TEST_F(GsCacheTest, AbortedRecordingIsDroppedAndMadeAtTheNextUpdate) {
  bool abortOnce = true;
  byKind.world = [&](QvGiWorldDraw& draw) {
    const QvGePoint3d points[2] = {{1, 1, 0}, {2, 1, 0}};
    draw.geometry().drawPolyline(2, points);
    if (abortOnce) context.aborted = true;
  };
  block.entities = {&a, &byKind, &b};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  EXPECT_FALSE(view->isValid()) << "an aborted update leaves the view to be drawn again";
  EXPECT_NE(view->flags() & QvGsBaseVectorizeView::kNeedsRecheck, 0u) << "and checked again";
  ASSERT_NE(byKind.cache, nullptr);
  QvGeExtents3d box;
  EXPECT_FALSE(byKind.cache->extents(box));
  EXPECT_EQ(model->recordingsMade(), 1);
  abortOnce = false;
  context.aborted = false;
  device->update(nullptr);
  EXPECT_TRUE(byKind.cache->extents(box));
  EXPECT_EQ(model->recordingsMade(), 3);
}

// A model that outlives a view of it forgets the view: a later change repaints nothing there.
TEST_F(GsCacheTest, ModelForgetsAViewThatGoes) {
  block.entities = {&a};
  QvGsBaseModelPtr kept = newModel();
  {
    QvGsViewPtr other = addedView();
    other->setView({5, 5, 10}, {5, 5, 0}, {0, 1, 0}, 10, 10);
    other->addDrawable(&block, kept.get());
    device->update(nullptr);
    device->eraseView(other.get());
  }
  EXPECT_NO_THROW(kept->onModified(a, &block));
  redraw();
  EXPECT_EQ(kept->recordingsMade(), 1) << "the view that went took its root with it";
}

namespace {

// A path to a drawable through the drawables that hold it.
struct PathTo : QvGiPathNode {
  PathTo(const QvGiDrawable* d, const QvGiPathNode* up = nullptr, std::int32_t m = 0)
      : above(up), object(d), marker(m) {}
  const QvGiPathNode* parent() const override { return above; }
  QvDbStub* drawableId() const override { return nullptr; }
  const QvGiDrawable* drawable() const override { return object; }
  std::int32_t selectionMarker() const override { return marker; }
  const QvGiPathNode* above;
  const QvGiDrawable* object;
  std::int32_t marker;
};

}  // namespace

TEST_F(GsCacheTest, HighlightingRedrawsExactlyTheNodesWhoseHighlightingChanged) {
  block.entities = {&a, &b, &c};
  view->addDrawable(&block, newModel().get());
  Sink sink(*view);
  device->update(nullptr);
  ASSERT_EQ(model->recordingsMade(), 3);
  const PathTo blockPath(&block);
  const PathTo toA(&a, &blockPath), toB(&b, &blockPath), toC(&c, &blockPath);

  model->highlight(toA, true);
  model->highlight(toC, true);
  redraw();
  EXPECT_EQ(model->recordingsMade(), 5) << "the two highlighted entities are recorded again";
  EXPECT_EQ(a.drawings, 4);
  EXPECT_EQ(b.drawings, 2) << "the entity left alone is replayed";
  EXPECT_EQ(c.drawings, 4);
  EXPECT_TRUE(a.cache->isHighlighted());
  EXPECT_FALSE(b.cache->isHighlighted());
  EXPECT_TRUE(c.cache->isHighlighted());
  EXPECT_FALSE(block.cache->isHighlighted()) << "a block is not highlighted whole";

  // Highlighting again changes nothing; unhighlighting redraws only that entity.
  model->highlight(toA, true);
  redraw();
  EXPECT_EQ(model->recordingsMade(), 5);
  model->highlight(toA, false);
  redraw();
  EXPECT_EQ(model->recordingsMade(), 6);
  EXPECT_EQ(a.drawings, 7);
  EXPECT_EQ(c.drawings, 6);
  EXPECT_FALSE(a.cache->isHighlighted());
  EXPECT_TRUE(c.cache->isHighlighted());

  // A path whose drawable does not open is skipped at that level.
  const PathTo nowhere(nullptr, &blockPath);
  model->highlight(nowhere, true);
  redraw();
  EXPECT_EQ(model->recordingsMade(), 6);
  view->outputConnector().setSink(nullptr);
}

namespace {

// Keeps the drawable at the end of each selected path and the one at its root, answering each
// with answer (bit 0 asks the view to stop selecting).
class PathReceiver : public QvGiSelectionReceiver {
 public:
  std::int32_t onPathSelected(const QvGiPathNode& path, const QvGiViewport*) override {
    const QvGiPathNode* root = &path;
    while (root->parent() != nullptr) root = root->parent();
    leaves.push_back(path.drawable());
    roots.push_back(root->drawable());
    return answer;
  }
  std::int32_t onDescSelected(const QvGiDrawableDesc& desc) override {
    leaves.push_back(desc.object);
    return answer;
  }
  std::vector<const QvGiDrawable*> leaves, roots;
  std::int32_t answer = 0;
};

// What the rectangle between the world points low and high selects in view in mode, its corners
// given in device coordinates.
PathReceiver selectRectangle(QvGsBaseVectorizeView& view, QvGePoint2d low, QvGePoint2d high, std::int32_t mode,
                             std::int32_t answer = 0) {
  const QvGeTransform3d toDevice = view.worldToDeviceMatrix();
  const QvGePoint3d l = qvTransformTimesPoint3d(toDevice, QvGePoint3d(low.x, low.y, 0));
  const QvGePoint3d h = qvTransformTimesPoint3d(toDevice, QvGePoint3d(high.x, high.y, 0));
  const QvGePoint2d corners[2] = {{l.x, l.y}, {h.x, h.y}};
  PathReceiver receiver;
  receiver.answer = answer;
  view.select(corners, 2, &receiver, mode);
  return receiver;
}

}  // namespace

TEST_F(GsCacheTest, ViewSelectsTheRootsAndNestedEntitiesItsRectangleMeetsAndHighlightsThem) {
  block.entities = {&a, &b, &c};
  view->addDrawable(&block, newModel().get());
  view->addDrawable(&far);
  Sink sink(*view);
  device->update(nullptr);
  ASSERT_EQ(model->recordingsMade(), 3);
  auto select = [&](QvGePoint2d low, QvGePoint2d high, std::int32_t mode, std::int32_t answer = 0) {
    return selectRectangle(*view, low, high, mode, answer);
  };
  using Set = std::vector<const QvGiDrawable*>;
  struct Row {
    const char* what;
    QvGePoint2d low, high;
    std::int32_t mode;
    Set leaves;
    std::int32_t answer = 0;
  };
  const Row rows[] = {
      {"window around a and b", {0.5, 0.5}, {3.5, 2.5}, QvGiSelectProc::kEnclosing, {&a, &b}},
      {"window over half of c", {2.5, 2.5}, {3.5, 3.5}, QvGiSelectProc::kEnclosing, {}},
      {"crossing over half of c", {2.5, 2.5}, {3.5, 3.5}, QvGiSelectProc::kTouching, {&c}},
      {"crossing over the far root", {499, 499}, {502, 501}, QvGiSelectProc::kTouching, {&far}},
      {"window over nothing", {7, 7}, {9, 9}, QvGiSelectProc::kEnclosing, {}},
      // A receiver that takes what it is given stops the selection there: the rest of the
      // block and the far root are not drawn into it.
      {"window around a and b, stopping at the first", {0.5, 0.5}, {3.5, 2.5}, QvGiSelectProc::kEnclosing, {&a},
       QvGiSelectionReceiver::kSelected},
      {"crossing over everything, stopping at the first", {0, 0}, {502, 501}, QvGiSelectProc::kTouching, {&a},
       QvGiSelectionReceiver::kSelected},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PathReceiver got = select(row.low, row.high, row.mode, row.answer);
    EXPECT_EQ(got.leaves, row.leaves);
    for (const QvGiDrawable* root : got.roots)
      EXPECT_TRUE(root == &block || root == &far) << "each path leads from a root of the view";
  }

  // Highlighting what a window selected redraws exactly those entities.
  const PathReceiver chosen = select({0.5, 0.5}, {3.5, 2.5}, QvGiSelectProc::kEnclosing);
  ASSERT_EQ(chosen.leaves, (Set{&a, &b}));
  const PathTo blockPath(&block);
  for (const QvGiDrawable* leaf : chosen.leaves) model->highlight(PathTo(leaf, &blockPath), true);
  const int cBefore = c.drawings;
  redraw();
  EXPECT_EQ(model->recordingsMade(), 5);
  EXPECT_TRUE(a.cache->isHighlighted());
  EXPECT_TRUE(b.cache->isHighlighted());
  EXPECT_FALSE(c.cache->isHighlighted());
  EXPECT_EQ(c.drawings, cBefore) << "the entity not selected is replayed";

  // A perspective view selects nothing; a mode outside the listed ones is refused.
  EXPECT_EQ(qvCodeThrownBy([&] { select({0, 0}, {10, 10}, 5); }), eQvInvalidInput);
  view->setView({5, 5, 10}, {5, 5, 0}, {0, 1, 0}, 10, 10, QvGsBaseVectorizeView::kPerspectiveProjection);
  EXPECT_TRUE(select({0.5, 0.5}, {3.5, 2.5}, QvGiSelectProc::kTouching).leaves.empty());
  view->outputConnector().setSink(nullptr);
}

// Selecting in a block cached as a container draws only the entities whose boxes its spatial
// index finds under the pick, and those it cannot place yet; what is selected stays the same.
TEST_F(GsCacheTest, SelectingInACachedBlockDrawsWhatItsSpatialIndexFindsUnderThePick) {
  CachedLine d{8, 8};
  block.entities = {&a, &b, &c, &d};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  ASSERT_EQ(model->recordingsMade(), 4);
  // Added since, not recorded: the index cannot place it.
  CachedLine late{8, 1};
  block.entities.push_back(&late);
  model->onAdded(late, &block);
  auto select = [&](QvGePoint2d low, QvGePoint2d high, std::int32_t mode) {
    return selectRectangle(*view, low, high, mode).leaves;
  };
  using Set = std::vector<const QvGiDrawable*>;
  struct Row {
    const char* what;
    QvGePoint2d low, high;
    std::int32_t mode;
    Set selected;
    std::vector<int> drawn;  // of a, b, c, d and late
  };
  const Row rows[] = {
      {"crossing over a", {0.5, 0.5}, {1.5, 1.5}, QvGiSelectProc::kTouching, {&a}, {1, 0, 0, 0, 1}},
      {"window around b and c", {1.5, 1.5}, {4.5, 3.5}, QvGiSelectProc::kEnclosing, {&b, &c}, {0, 1, 1, 0, 1}},
      {"crossing over nothing", {5, 5}, {6, 6}, QvGiSelectProc::kTouching, {}, {0, 0, 0, 0, 1}},
      {"crossing over the late one", {7.5, 0.5}, {9.5, 1.5}, QvGiSelectProc::kTouching, {&late}, {0, 0, 0, 0, 1}},
      {"window over everything", {0, 0}, {10, 10}, QvGiSelectProc::kEnclosing, {&a, &b, &c, &d, &late},
       {1, 1, 1, 1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const CachedLine* lines[] = {&a, &b, &c, &d, &late};
    int before[5];
    for (int i = 0; i < 5; ++i) before[i] = lines[i]->drawings;
    EXPECT_EQ(select(row.low, row.high, row.mode), row.selected);
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(lines[i]->drawings - before[i]);
    EXPECT_EQ(drawn, row.drawn);
  }
  // The cache lets go of the two lines of this test before they go.
  view->eraseAllDrawables();
  model = {};
}

namespace {

// A line for each of its sub-entities, markers 1 to count, one unit apart upwards from y.
class MarkedLines : public CachedDrawable {
 public:
  MarkedLines(int& tag, double y, int count) {
    id = testId(tag);
    world = [y, count](QvGiWorldDraw& draw) {
      for (int m = 1; m <= count; ++m) {
        draw.subEntityTraits().setSelectionMarker(m);
        const QvGePoint3d points[2] = {{1, y + m, 0}, {2, y + m, 0}};
        draw.geometry().drawPolyline(2, points);
      }
    };
  }
};

// Keeps, for each polyline the view draws, its height and whether the view drew it highlighted.
class HighlightSink : public QvGiEmptyGeometry {
 public:
  explicit HighlightSink(QvGsBaseVectorizeView& view) : view_(view) { view.outputConnector().setSink(this); }
  ~HighlightSink() override { view_.outputConnector().setSink(nullptr); }
  void onPolyline(std::int32_t, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    const QvGePoint3d world = qvTransformTimesPoint3d(view_.worldToDeviceMatrix().inverted(), points[0]);
    drawn.push_back({std::lround(world.y), view_.isHighlighted()});
    modes.push_back(view_.renderMode());
  }
  std::vector<std::pair<long, bool>> drawn;
  std::vector<std::int32_t> modes;

 private:
  QvGsBaseVectorizeView& view_;
};

// The markers of each branch in the tree below branches, depth first, with its depth.
void walk(const std::vector<const QvGsHighlightBranch*>& branches, int depth,
          std::vector<std::pair<int, std::vector<std::int32_t>>>& out) {
  for (const QvGsHighlightBranch* branch : branches) {
    out.push_back({depth, branch->markers()});
    walk(branch->children(), depth + 1, out);
  }
}

class GsHighlightTest : public GsCacheTest {
 protected:
  void SetUp() override {
    GsCacheTest::SetUp();
    newModel()->setDrawableOpener([this](QvDbStub* id, QvSmartPtr<QvGiDrawable>&) -> QvGiDrawable* {
      for (CachedDrawable* d : {static_cast<CachedDrawable*>(&two), static_cast<CachedDrawable*>(&three),
                                static_cast<CachedDrawable*>(&insert), static_cast<CachedDrawable*>(&inner)})
        if (d->id == id) return d;
      return nullptr;
    });
  }
  std::vector<std::pair<int, std::vector<std::int32_t>>> tree() const {
    std::vector<std::pair<int, std::vector<std::int32_t>>> out;
    walk(model->highlightBranches(), 0, out);
    return out;
  }
  using Tree = std::vector<std::pair<int, std::vector<std::int32_t>>>;

  int tags[4] = {};
  MarkedLines two{tags[0], 0, 2}, three{tags[1], 3, 3}, inner{tags[3], 6, 2};
  CachedBlock insert;  // an insert of a block holding inner
};

}  // namespace

// The highlight tree mirrors the paths of the highlighted sub-entities: one branch per drawable,
// the markers on the branch of the drawable that owns them; a sub-entity of an entity inside
// an insert gives the insert a branch and the entity one below it. Emptied branches go.
TEST_F(GsHighlightTest, TheTreeHoldsABranchPerDrawableOnThePathsOfHighlightedSubEntities) {
  insert.id = testId(tags[2]);
  insert.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
  insert.entities = {&inner};
  block.entities = {&two, &three, &insert};
  view->addDrawable(&block, model.get());
  device->update(nullptr);
  ASSERT_EQ(model->recordingsMade(), 3);
  const PathTo root(&block);
  const PathTo twoAt1(&two, &root, 1), twoAt2(&two, &root, 2), toInsert(&insert, &root);
  const PathTo innerAt2(&inner, &toInsert, 2);

  model->highlight(twoAt1, true);
  model->highlight(twoAt2, true);
  model->highlight(twoAt2, true);  // already there: nothing changes
  EXPECT_EQ(tree(), (Tree{{0, {}}, {1, {1, 2}}}));
  ASSERT_NE(two.cache->highlightBranch(), nullptr);
  EXPECT_EQ(two.cache->highlightBranch()->markers(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_NE(two.cache->nodeFlags() & QvGsNode::kHighlightedMarkers, 0u);
  EXPECT_FALSE(two.cache->isHighlighted()) << "not highlighted whole";
  redraw();
  EXPECT_EQ(model->recordingsMade(), 4) << "the entity is recorded again once";

  model->highlight(innerAt2, true);
  EXPECT_EQ(tree(), (Tree{{0, {}}, {1, {}}, {2, {2}}, {1, {1, 2}}})) << "newest first";
  redraw();
  EXPECT_EQ(model->recordingsMade(), 5) << "the insert that draws the entity is recorded again";

  // Unhighlighting takes the markers out and the branches left empty with them.
  model->highlight(innerAt2, false);
  model->highlight(PathTo(&inner, &toInsert, 7), false);  // a marker not there changes nothing
  EXPECT_EQ(tree(), (Tree{{0, {}}, {1, {1, 2}}}));
  model->highlight(twoAt1, false);
  model->highlight(twoAt2, false);
  EXPECT_TRUE(tree().empty());
  EXPECT_EQ(two.cache->highlightBranch(), nullptr);
  EXPECT_EQ(two.cache->nodeFlags() & QvGsNode::kHighlightedMarkers, 0u);

  // Highlighting the drawable whole drops its markers; erasing it drops its branch.
  model->highlight(twoAt1, true);
  model->highlight(PathTo(&two, &root), true);
  EXPECT_TRUE(tree().empty());
  EXPECT_TRUE(two.cache->isHighlighted());
  EXPECT_EQ(two.cache->highlightBranch(), nullptr);
  model->highlight(PathTo(&three, &root, 3), true);
  ASSERT_FALSE(tree().empty());
  model->onErased(three, &block);
  EXPECT_TRUE(tree().empty());
}

// What the view draws highlighted: each sub-entity whose marker is highlighted, every
// primitive of a drawable highlighted whole, nothing of the others; sub-entities of an entity
// drawn inside an insert too.
TEST_F(GsHighlightTest, TheViewDrawsHighlightedExactlyTheHighlightedSubEntities) {
  insert.id = testId(tags[2]);
  insert.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
  insert.entities = {&inner};
  block.entities = {&two, &three, &insert};
  view->addDrawable(&block, model.get());
  HighlightSink sink(*view);
  device->update(nullptr);
  using Drawn = std::vector<std::pair<long, bool>>;
  const Drawn none = {{1, false}, {2, false}, {4, false}, {5, false}, {6, false}, {7, false}, {8, false}};
  EXPECT_EQ(sink.drawn, none);

  const PathTo root(&block), toInsert(&insert, &root);
  model->highlight(PathTo(&two, &root, 2), true);
  model->highlight(toInsert, true);
  sink.drawn.clear();
  redraw();
  EXPECT_EQ(sink.drawn,
            (Drawn{{1, false}, {2, true}, {4, false}, {5, false}, {6, false}, {7, true}, {8, true}}));
  EXPECT_FALSE(view->isHighlighted()) << "no highlighting outlives the drawing";

  model->highlight(toInsert, false);
  model->highlight(PathTo(&three, &root, 2), true);
  model->highlight(PathTo(&inner, &toInsert, 1), true);
  sink.drawn.clear();
  redraw();
  EXPECT_EQ(sink.drawn,
            (Drawn{{1, false}, {2, true}, {4, false}, {5, true}, {6, false}, {7, true}, {8, false}}));

  model->highlight(PathTo(&two, &root, 2), false);
  model->highlight(PathTo(&three, &root, 2), false);
  model->highlight(PathTo(&inner, &toInsert, 1), false);
  sink.drawn.clear();
  redraw();
  EXPECT_EQ(sink.drawn, none);

  // A drawable highlighted whole is drawn in wireframe whatever the view's render mode; one
  // highlighted by its sub-entities keeps the view's.
  view->setRenderMode(2);
  model->highlight(PathTo(&three, &root), true);
  model->highlight(PathTo(&two, &root, 1), true);
  sink.drawn.clear();
  sink.modes.clear();
  redraw();
  EXPECT_EQ(sink.modes, (std::vector<std::int32_t>{2, 2, 0, 0, 0, 2, 2}));
  EXPECT_EQ(sink.drawn,
            (Drawn{{1, true}, {2, false}, {4, true}, {5, true}, {6, true}, {7, false}, {8, false}}));
  EXPECT_EQ(view->renderMode(), 2);
}

namespace {

// A layer that keeps its cache link.
class CachedLayer : public TestLayer {
 public:
  void setGraphicsCache(QvGsNode* node) override { cache = node; }
  QvGsNode* graphicsCache() const override { return cache; }
  QvGsNode* cache = nullptr;
};

}  // namespace

// While a cached root draws, the layer traits the drawing takes are the record of its model's
// node of the layer for this view, and opening the layer for the drawing answers the node's
// layer; a root drawn without a cache takes the vectorizer's own record.
TEST_F(GsCacheTest, ACachedDrawingTakesItsLayersTraitsFromTheModelsLayerNode) {
  int tag = 0;
  CachedLayer red;
  red.id = testId(tag);
  red.color = 0xC3000001;
  context.objects[red.id] = &red;
  struct Seen {
    const QvGiLayerTraitsData* record = nullptr;
    std::uint32_t color = 0;
    const QvGiDrawable* opened = nullptr;
  };
  const auto seeing = [&](CachedLine& line, Seen& seen) {
    line.setTraits = [&red](QvGiSubEntityTraits& traits) { traits.setLayer(red.id); };
    line.world = [this, &seen, &red](QvGiWorldDraw& draw) {
      view->resolvedTraits();
      seen.record = &view->currentDrawableRecord();
      seen.color = seen.record->color;
      QvSmartPtr<QvGiDrawable> holder;
      seen.opened = view->openDrawableForDraw(red.id, holder);
      const QvGePoint3d points[2] = {{1, 1, 0}, {2, 1, 0}};
      draw.geometry().drawPolyline(2, points);
    };
  };
  Seen cached, direct;
  seeing(a, cached);
  seeing(far, direct);
  view->addDrawable(&a, newModel().get());
  model->setDrawableOpener(qvGsContextOpener(&context));
  view->addDrawable(&far);
  device->update(nullptr);
  ASSERT_NE(red.cache, nullptr);
  const auto& node = static_cast<const QvGsLayerNode&>(*red.cache);
  EXPECT_EQ(cached.record, &node.record(view->viewNumber()));
  EXPECT_EQ(cached.color, red.color);
  EXPECT_EQ(cached.opened, &red);
  EXPECT_NE(direct.record, &node.record(view->viewNumber())) << "no model is current";
  EXPECT_EQ(direct.color, red.color);
  EXPECT_EQ(direct.opened, &red) << "opened through the drawing context";
  view->eraseAllDrawables();
  model = {};
  context.objects.erase(red.id);
}

// Entities name their layers' nodes: a layer turned off and on changes nothing cached, a
// layer whose colour changes draws again exactly the entities on it, a layer frozen in a view
// of the device is marked so, and a layer that goes drops what was drawn on it.
TEST_F(GsCacheTest, LayerNodesDropOnlyTheRecordingsTheirChangesConcern) {
  int tags[3] = {};
  CachedLayer red, blue;
  red.id = testId(tags[0]);
  blue.id = testId(tags[1]);
  context.objects[red.id] = &red;
  context.objects[blue.id] = &blue;
  QvDbStub* missing = testId(tags[2]);
  const auto onLayer = [](CachedLine& line, QvDbStub* layer) {
    line.setTraits = [layer](QvGiSubEntityTraits& traits) { traits.setLayer(layer); };
  };
  onLayer(a, red.id);
  onLayer(b, blue.id);
  onLayer(c, red.id);
  onLayer(far, missing);
  block.entities = {&a, &b, &c};
  view->addDrawable(&block, newModel().get());
  model->setDrawableOpener(qvGsContextOpener(&context));
  view->freezeLayer(blue.id);
  device->update(nullptr);
  ASSERT_NE(red.cache, nullptr);
  ASSERT_NE(blue.cache, nullptr);
  EXPECT_EQ(model->layerNodeCount(), 2);
  auto& redNode = static_cast<QvGsLayerNode&>(*red.cache);
  auto& blueNode = static_cast<QvGsLayerNode&>(*blue.cache);
  EXPECT_TRUE(redNode.isValid(0));
  EXPECT_EQ(redNode.record(0).color, red.color);
  EXPECT_FALSE(redNode.isFrozenSomewhere());
  EXPECT_TRUE(blueNode.isFrozenSomewhere()) << "frozen in a view of the device";
  auto& aNode = static_cast<QvGsEntityNode&>(*a.cache);
  EXPECT_TRUE(aNode.usesLayer(&redNode));
  EXPECT_FALSE(aNode.usesLayer(&blueNode));
  const std::int64_t first = model->recordingsMade();
  ASSERT_EQ(first, 3);

  red.flags |= kQvGiDrawOff;
  model->onModified(red, nullptr);
  redraw();
  red.flags &= ~kQvGiDrawOff;
  model->onModified(red, nullptr);
  redraw();
  EXPECT_EQ(model->recordingsMade(), first) << "the off bit alone is read at each display";
  EXPECT_EQ(model->changedLayers(), 0);
  EXPECT_EQ(redNode.record(0).flags & kQvGiDrawOff, 0u);

  red.color = 0xC3000001;
  model->onModified(red, nullptr);
  model->onModified(red, nullptr);
  redraw();
  EXPECT_EQ(model->changedLayers(), 1) << "queued once however often it changed";
  EXPECT_EQ(model->recordingsMade(), first + 2) << "the two entities on the layer, not the third";
  EXPECT_EQ(redNode.record(0).color, red.color);
  redraw();
  EXPECT_EQ(model->recordingsMade(), first + 2);

  // Thawed: the layer's record is to be read again for the view, and the drawing that takes
  // its traits reads it.
  EXPECT_TRUE(blueNode.isValid(0));
  view->thawLayer(blue.id);
  view->syncFrozenLayers();
  EXPECT_FALSE(blueNode.isValid(0));
  EXPECT_TRUE(blueNode.isFilled(0));
  redraw();
  EXPECT_TRUE(blueNode.isValid(0));

  model->onErased(red, nullptr);
  EXPECT_EQ(red.cache, nullptr);
  EXPECT_EQ(model->layerNodeCount(), 1);
  const std::int64_t before = model->recordingsMade();
  redraw();
  EXPECT_EQ(model->recordingsMade(), before + 2) << "what stood on the layer that left is drawn again";

  // A layer that does not open gets no node; its entity is still recorded.
  block.entities.push_back(&far);
  model->onModified(block, nullptr);
  redraw();
  EXPECT_EQ(model->layerNodeCount(), 2) << "the layer that left is made again, the missing one not at all";
  view->eraseAllDrawables();
  model = {};  // before the layers go
}

namespace {

// A material handing over one value; it keeps its cache link.
class CachedMaterial : public CachedDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto material = QvSmartPtr<QvGiMaterialTraits>::cast(traits); !material.isNull()) material->setFactorA(factor);
    return 0;
  }
  double factor = 0.25;
};

// A point light at a chosen place.
class CachedPointLight : public CachedLine {
 public:
  CachedPointLight() : CachedLine(4, 4) { kind = 2; }
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto light = QvSmartPtr<QvGiPointLightTraits>::cast(traits); !light.isNull()) {
      light->setPosition(at);
      light->setOn(on);
    }
    return kQvGiDrawEntity;
  }
  QvGePoint3d at{1, 2, 3};
  bool on = true;
};

// A view that keeps the point lights it is handed.
class LightView : public QvGsBaseVectorizeView {
 public:
  void addPointLight(const QvGiPointLightTraitsData& light) override { given.push_back(light.position); }
  std::vector<QvGePoint3d> given;
};

}  // namespace

// The materials recordings use are read once and kept until invalidated; a light in a block
// gets a light node that keeps its traits and reads them again when it is invalidated.
TEST_F(GsCacheTest, MaterialsAreReadOnceAndLightsKeepTheirTraits) {
  int tags[2] = {};
  CachedMaterial steel;
  steel.id = testId(tags[0]);
  context.objects[steel.id] = &steel;
  QvDbStub* missing = testId(tags[1]);
  a.setTraits = [&](QvGiSubEntityTraits& traits) { traits.setMaterial(steel.id); };
  b.setTraits = [&](QvGiSubEntityTraits& traits) { traits.setMaterial(steel.id); };
  c.setTraits = [&](QvGiSubEntityTraits& traits) { traits.setMaterial(missing); };
  CachedPointLight lamp;
  block.entities = {&a, &b, &c, &lamp};
  view->addDrawable(&block, newModel().get());
  model->setDrawableOpener(qvGsContextOpener(&context));
  device->update(nullptr);

  QvGsMaterialCache& materials = model->materialCache();
  EXPECT_EQ(materials.count(), 1) << "one item for the material of two entities, none for one that does not open";
  ASSERT_NE(steel.cache, nullptr);
  auto& item = static_cast<QvGsMaterialNode&>(*steel.cache);
  EXPECT_EQ(item.readings(), 1) << "asked for twice, read once";
  EXPECT_TRUE(item.isValid());
  EXPECT_TRUE(item.refreshedOnce());
  EXPECT_EQ(item.traits().factorA, 0.25);
  auto& base = static_cast<QvGsBaseVectorizeView&>(*view);
  EXPECT_EQ(materials.materialItem(base, steel.id, false), &item);
  EXPECT_EQ(item.readings(), 1) << "a valid item is not read again";

  steel.factor = 0.5;
  model->invalidateKind(3);
  EXPECT_FALSE(item.isValid());
  EXPECT_EQ(materials.materialItem(base, steel.id, true), &item);
  EXPECT_EQ(item.readings(), 1) << "a lookup reads nothing";
  materials.materialItem(base, steel.id, false);
  EXPECT_EQ(item.readings(), 2);
  EXPECT_EQ(item.traits().factorA, 0.5);

  // The light.
  ASSERT_NE(lamp.cache, nullptr);
  auto* light = dynamic_cast<QvGsLightNode*>(lamp.cache);
  ASSERT_NE(light, nullptr) << "a drawable of a light kind gets a light node";
  ASSERT_TRUE(light->lightTraits().has_value());
  EXPECT_TRUE(light->transform() == QvGeTransform3d());
  const auto position = [&] { return std::get<QvGiPointLightTraitsData>(*light->lightTraits()).position; };
  EXPECT_TRUE(position() == QvGePoint3d(1, 2, 3));
  lamp.at = {5, 5, 5};
  model->onModified(lamp, &block);
  EXPECT_TRUE(position() == QvGePoint3d(5, 5, 5)) << "read again when invalidated";
  const std::int32_t nodes = model->nodeCount();
  EXPECT_THROW(QvGsLightNode(model.get(), far), QvError) << "no light";
  EXPECT_EQ(model->nodeCount(), nodes);

  model->onErased(steel, nullptr);
  EXPECT_EQ(materials.count(), 0);
  EXPECT_EQ(steel.cache, nullptr);
  view->eraseAllDrawables();
  model = {};
}

// A light inside a block that the container's block inserts is found with the transform it is
// drawn under, is no child, keeps the transform it was first found with, and leaves the lights
// when erased.
TEST_F(GsCacheTest, LightInsideAnInsertedBlockKeepsItsTransform) {
  CachedPointLight lamp, own;
  const QvGeTransform3d moved = QvGeTransform3d::translation({10, 20, 0}) * QvGeTransform3d::uniformScaling(2);
  const auto inserting = [&](const QvGeTransform3d& placed) {
    return [&lamp, placed](QvGiWorldDraw& draw) {
      draw.geometry().pushModelTransform(placed);
      draw.geometry().drawDrawable(&lamp);
      draw.geometry().popModelTransform();
    };
  };
  CachedDrawable insert, again;
  insert.flags = again.flags = kQvGiDrawPassesByBlock;
  insert.world = inserting(moved);
  again.world = inserting(QvGeTransform3d::translation({-7, 0, 0}));
  block.entities = {&a, &insert, &own, &again};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);

  ASSERT_NE(lamp.cache, nullptr);
  auto* nested = dynamic_cast<QvGsLightNode*>(lamp.cache);
  ASSERT_NE(nested, nullptr);
  EXPECT_TRUE(nested->transform() == moved) << "found under the insert's transform, kept at the second";
  auto* child = dynamic_cast<QvGsLightNode*>(own.cache);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->transform() == QvGeTransform3d());
  EXPECT_EQ(container().lights(), (std::vector<QvGsLightNode*>{nested, child}));
  EXPECT_EQ(container().children().size(), 4u) << "the nested light is no child";

  // What a shading view is handed of each light: the lights that are on, placed in the world.
  QvRxObjectImpl<LightView> shading;
  nested->giveTo(shading);
  child->giveTo(shading);
  EXPECT_EQ(shading.given, (std::vector<QvGePoint3d>{{12, 24, 6}, {1, 2, 3}}));
  own.on = false;
  model->onModified(own, &block);
  shading.given.clear();
  child->giveTo(shading);
  EXPECT_TRUE(shading.given.empty()) << "a light turned off is not given";


  model->onErased(lamp, nullptr);
  EXPECT_EQ(lamp.cache, nullptr);
  EXPECT_EQ(container().lights(), (std::vector<QvGsLightNode*>{child}));
  model->onErased(own, &block);
  EXPECT_TRUE(container().lights().empty());
  view->eraseAllDrawables();
  model = {};
}

namespace {

// A light of a kind (1 distant, 2 point, 3 spot) at (1, 2, 3), aimed at (4, 5, 6) or along +x.
class CachedLight : public CachedLine {
 public:
  explicit CachedLight(std::int32_t lightKind) : CachedLine(0, 0) { kind = lightKind; }
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto light = QvSmartPtr<QvGiStandardLightTraits>::cast(traits); !light.isNull()) light->setOn(on);
    if (auto point = QvSmartPtr<QvGiPointLightTraits>::cast(traits); !point.isNull()) point->setPosition({1, 2, 3});
    if (auto spot = QvSmartPtr<QvGiSpotLightTraits>::cast(traits); !spot.isNull()) {
      spot->setPosition({1, 2, 3});
      spot->setTargetLocation({4, 5, 6});
    }
    if (auto distant = QvSmartPtr<QvGiDistantLightTraits>::cast(traits); !distant.isNull())
      distant->setLightDirection({1, 0, 0});
    return kQvGiDrawEntity;
  }
  bool on = true;
};

// A view that keeps, for each light it is handed, its kind and its places.
class EveryLightView : public QvGsBaseVectorizeView {
 public:
  struct Given {
    std::int32_t kind;
    QvGePoint3d position, target;
    QvGeVector3d direction;
  };
  void addDistantLight(const QvGiDistantLightTraitsData& light) override {
    given.push_back({1, {}, {}, light.direction});
  }
  void addPointLight(const QvGiPointLightTraitsData& light) override { given.push_back({2, light.position, {}, {}}); }
  void addSpotLight(const QvGiSpotLightTraitsData& light) override {
    given.push_back({3, light.position, light.target, {}});
  }
  std::vector<Given> given;
};

}  // namespace

// Each kind of light is handed to the view's hook of its kind with what it has of geometry
// taken through the transform it was found under: places moved, a direction only turned.
TEST_F(GsCacheTest, EachKindOfLightIsGivenWithItsGeometryPlacedThroughItsTransform) {
  CachedLight distant(1), point(2), spot(3);
  const QvGeTransform3d placed =
      QvGeTransform3d::translation({10, 20, 0}) * QvGeTransform3d::rotation(std::numbers::pi / 2, {0, 0, 1});
  CachedDrawable insert;
  insert.flags = kQvGiDrawPassesByBlock;
  insert.world = [&](QvGiWorldDraw& draw) {
    draw.geometry().pushModelTransform(placed);
    for (const QvGiDrawable* light : {&distant, &point, &spot}) draw.geometry().drawDrawable(light);
    draw.geometry().popModelTransform();
  };
  block.entities = {&insert};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  ASSERT_EQ(container().lights().size(), 3u);

  QvRxObjectImpl<EveryLightView> shading;
  for (const QvGsLightNode* light : container().lights()) light->giveTo(shading);
  ASSERT_EQ(shading.given.size(), 3u);
  struct Row {
    std::int32_t kind;
    QvGePoint3d position, target;
    QvGeVector3d direction;
  };
  const Row rows[] = {{1, {}, {}, {0, 1, 0}}, {2, {8, 21, 3}, {}, {}}, {3, {8, 21, 3}, {5, 24, 6}, {}}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].kind);
    EXPECT_EQ(shading.given[i].kind, rows[i].kind);
    EXPECT_TRUE(shading.given[i].position == rows[i].position);
    EXPECT_TRUE(shading.given[i].target == rows[i].target);
    EXPECT_TRUE(shading.given[i].direction == rows[i].direction);
  }

  // None of them is given while off.
  for (CachedLight* light : {&distant, &point, &spot}) {
    light->on = false;
    model->onModified(*light, &insert);
  }
  shading.given.clear();
  for (const QvGsLightNode* light : container().lights()) light->giveTo(shading);
  EXPECT_TRUE(shading.given.empty());
  view->eraseAllDrawables();
  model = {};
}

// A layer whose world drawing does not suffice adapts its traits to each view: one record per
// view number, read again for every view when the layer changes. A second model showing the
// layer makes its own node once (not at every use), and the first still hears of the changes.
TEST_F(GsCacheTest, ViewportDependentLayerKeepsARecordPerView) {
  int tag = 0;
  CachedLayer layer;
  layer.id = testId(tag);
  layer.worldComplete = false;
  context.objects[layer.id] = &layer;
  newModel()->setDrawableOpener(qvGsContextOpener(&context));
  QvGsViewPtr second = addedView();
  auto& first = static_cast<QvGsBaseVectorizeView&>(*view);
  auto& other = static_cast<QvGsBaseVectorizeView&>(*second);
  ASSERT_NE(first.viewNumber(), other.viewNumber());
  QvGsLayerNode* node = model->layerNode(layer.id, other);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(model->layerNode(layer.id, first), node) << "one node for every view";
  EXPECT_TRUE(node->isViewportDependent());
  EXPECT_GT(layer.viewportCalls, 0) << "the layer drew its viewport part";
  const std::int32_t n = std::max(first.viewNumber(), other.viewNumber());
  EXPECT_TRUE(node->isValid(first.viewNumber()));
  EXPECT_TRUE(node->isValid(other.viewNumber()));
  EXPECT_FALSE(node->isValid(n + 1));
  try {
    node->record(n + 1);
    ADD_FAILURE() << "a view number beyond the records";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvInvalidIndex);
  }
  EXPECT_EQ(model->layerNodeCount(), 1);

  // A second model of the same layer keeps a node of its own, made once.
  QvGsBaseModelPtr another = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
  another->setDrawableOpener(qvGsContextOpener(&context));
  for (int round = 0; round < 3; ++round) {
    ASSERT_NE(another->layerNode(layer.id, first), nullptr);
    EXPECT_EQ(model->layerNode(layer.id, first), node);
  }
  EXPECT_EQ(another->layerNodeCount(), 1);
  EXPECT_EQ(model->layerNodeCount(), 1);
  another = {};

  layer.lineweight = 70;
  model->onModified(layer, nullptr);
  model->updateLayerNode(first);
  EXPECT_EQ(model->changedLayers(), 1);
  EXPECT_FALSE(node->isFilled(0)) << "every record forgotten";
  EXPECT_EQ(node->viewRecordCount(), 0);
  model->layerNode(layer.id, other);
  EXPECT_EQ(node->record(other.viewNumber()).lineweight, 70);
  device->eraseView(second.get());
  model = {};
}

// The notices by id open the parent through the model's opener: a child added to a block known
// by id joins that block's list; a parent that does not open is no parent. The layers queued
// by changes are dropped for every view at once, without being read again.
TEST_F(GsCacheTest, NoticesByIdOpenTheParentAndQueuedLayersAreDroppedAtOnce) {
  int tags[3] = {};
  block.id = testId(tags[0]);
  context.objects[block.id] = &block;
  CachedLayer red;
  red.id = testId(tags[1]);
  context.objects[red.id] = &red;
  a.setTraits = [&](QvGiSubEntityTraits& traits) { traits.setLayer(red.id); };
  block.entities = {&a};
  view->addDrawable(&block, newModel().get());
  model->setDrawableOpener(qvGsContextOpener(&context));
  device->update(nullptr);
  ASSERT_EQ(container().children().size(), 1u);

  CachedLine late{4, 4}, orphan{6, 6};
  block.entities.push_back(&late);
  model->onAddedById(late, block.id);
  EXPECT_EQ(container().children().size(), 2u);
  EXPECT_NE(late.cache, nullptr);
  model->onAddedById(orphan, testId(tags[2]));
  EXPECT_EQ(orphan.cache, nullptr) << "no container to join";
  model->onModifiedById(late, block.id);
  EXPECT_NE(late.cache->nodeFlags() & QvGsNode::kChanged, 0u);
  model->onErasedById(late, block.id);
  EXPECT_EQ(late.cache, nullptr);
  EXPECT_EQ(container().children().size(), 1u);

  auto& redNode = static_cast<QvGsLayerNode&>(*red.cache);
  red.color = 0xC3000001;
  model->onModified(red, nullptr);
  model->invalidateQueuedLayers();
  EXPECT_FALSE(redNode.isValid(0));
  redraw();
  EXPECT_EQ(model->changedLayers(), 0) << "the queue was emptied, nothing compared";
  view->eraseAllDrawables();
  model = {};  // before the layer and the lines go
}

// The visual style data lives in the visual style properties: without them there is nothing to
// answer and nothing to set.
TEST_F(GsCacheTest, VisualStyleDataNeedsTheVisualStyleProperties) {
  newModel();
  QvStaticRxObject<QvGiVisualStyleRecord> style;
  EXPECT_FALSE(model->visualStyleData(style));
  EXPECT_EQ(model->visualStyleId(), nullptr);
  EXPECT_EQ(qvCodeThrownBy([&] { model->setVisualStyleData(&style); }), eQvInvalidInput);
}

// A layer frozen in the view hides what the recording drew on it, without drawing anything
// again; thawed, the recording shows it again.
TEST_F(GsCacheTest, AFrozenLayerHidesItsKeptGeometryWithoutARedraw) {
  int tags[2] = {};
  CachedLayer red, blue;
  red.id = testId(tags[0]);
  blue.id = testId(tags[1]);
  context.objects[red.id] = &red;
  context.objects[blue.id] = &blue;
  a.setTraits = [&](QvGiSubEntityTraits& traits) { traits.setLayer(red.id); };
  b.setTraits = [&](QvGiSubEntityTraits& traits) { traits.setLayer(blue.id); };
  block.entities = {&a, &b};
  view->addDrawable(&block, newModel().get());
  model->setDrawableOpener(qvGsContextOpener(&context));
  Sink sink(*view);
  device->update(nullptr);
  ASSERT_EQ(sink.drawn.size(), 2u);
  const int aDrawn = a.drawings, bDrawn = b.drawings;
  // a's line is the first drawn, on red; b's on blue.
  const std::vector<QvGePoint3d> aLine = sink.drawn[0].points;
  const auto layersShown = [&] {
    std::vector<QvDbStub*> layers;
    for (const DrawnPrimitive& p : sink.drawn) layers.push_back(p.points == aLine ? red.id : blue.id);
    return layers;
  };

  sink.drawn.clear();
  view->freezeLayer(red.id);
  device->update(nullptr);
  EXPECT_EQ(layersShown(), (std::vector<QvDbStub*>{blue.id}));
  EXPECT_EQ(a.drawings, aDrawn) << "hidden without a redraw";
  EXPECT_EQ(b.drawings, bDrawn);
  sink.drawn.clear();
  view->thawLayer(red.id);
  device->update(nullptr);
  EXPECT_EQ(layersShown(), (std::vector<QvDbStub*>{red.id, blue.id}));
  EXPECT_EQ(a.drawings, aDrawn);
  view->eraseAllDrawables();
  view->outputConnector().setSink(nullptr);
  model = {};  // before the layers go
}

// The model records an entity's geometry in runs, one for each layer it switches to, each in a
// device object of the view; a display plays the runs whose layer is on, so a layer turned off
// hides its part of the entity without a drawing, and on again shows it.
TEST_F(GsCacheTest, RecordingsKeepARunPerLayerAndPlayOnlyThoseWhoseLayerIsOn) {
  int tags[2] = {};
  CachedLayer red, blue;
  red.id = testId(tags[0]);
  blue.id = testId(tags[1]);
  context.objects[red.id] = &red;
  context.objects[blue.id] = &blue;
  CachedDrawable twoLayers;
  twoLayers.world = [&](QvGiWorldDraw& draw) {
    const QvGePoint3d low[2] = {{1, 1, 0}, {2, 1, 0}}, high[2] = {{1, 2, 0}, {2, 2, 0}}, top[2] = {{1, 3, 0}, {2, 3, 0}};
    draw.subEntityTraits().setLayer(red.id);
    draw.geometry().drawPolyline(2, low);
    draw.subEntityTraits().setLayer(blue.id);
    draw.geometry().drawPolyline(2, high);
    draw.subEntityTraits().setColorIndex(1);
    draw.geometry().drawPolyline(2, top);
  };
  block.entities = {&twoLayers};
  view->addDrawable(&block, newModel().get());
  model->setDrawableOpener(qvGsContextOpener(&context));
  Sink sink(*view);
  device->update(nullptr);
  ASSERT_EQ(sink.drawn.size(), 3u);
  auto& node = static_cast<QvGsEntityNode&>(*twoLayers.cache);
  const QvGsRecording* recording = node.storedRecording(*view);
  ASSERT_NE(recording, nullptr);
  ASSERT_EQ(recording->runCount(), 2) << "a run for red, one for blue (the colour change stays in it)";
  EXPECT_EQ(recording->firstRun.layerNode, red.cache);
  EXPECT_EQ(recording->firstRun.next->layerNode, blue.cache);
  EXPECT_NE(recording->firstRun.deviceObject.get(), nullptr);
  EXPECT_NE(recording->firstRun.next->deviceObject.get(), nullptr);
  const int drawn = twoLayers.drawings;
  const std::int64_t made = model->recordingsMade();

  const auto shownRows = [&] {
    std::vector<double> rows;
    for (const DrawnPrimitive& p : sink.drawn) rows.push_back(p.points.at(0).y);
    return rows;
  };
  const std::vector<double> all = shownRows();
  red.flags |= kQvGiDrawOff;
  model->onModified(red, nullptr);
  sink.drawn.clear();
  redraw();
  EXPECT_EQ(shownRows(), (std::vector<double>{all[1], all[2]})) << "red's run is left out";
  red.flags &= ~kQvGiDrawOff;
  model->onModified(red, nullptr);
  sink.drawn.clear();
  redraw();
  EXPECT_EQ(shownRows(), all);
  EXPECT_EQ(twoLayers.drawings, drawn) << "played, never drawn again";
  EXPECT_EQ(model->recordingsMade(), made);
  view->eraseAllDrawables();
  view->outputConnector().setSink(nullptr);
  model = {};  // before the layers go
}

// The recording hooks as the view calls them: a layer switch starts a run only when the run
// has something; traits on the run's layer keep its device object; the end ends it.
TEST_F(GsCacheTest, TheModelsRecordingHooksStartARunAtEachLayerSwitch) {
  int tags[2] = {};
  QvDbStub* first = testId(tags[0]);
  QvDbStub* second = testId(tags[1]);
  QvGsBaseModelPtr m = newModel();
  Sink sink(*view);
  QvGsRecordingPtr recording = m->newRecording();
  m->recordLayer(first, *view);
  EXPECT_FALSE(m->isRecording()) << "nothing without a recording";
  m->beginRecording(*view, recording->firstRun);
  EXPECT_TRUE(m->isRecording());
  m->recordLayer(nullptr, *view);
  m->recordLayer(first, *view);
  EXPECT_EQ(recording->runCount(), 1) << "the first run takes the first layer";
  m->recordTraits(first, nullptr, *view);
  QvRxObject* object = recording->firstRun.deviceObject.get();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(view->outputConnector().sink() == &sink, false) << "the device object is the target";
  m->recordTraits(first, nullptr, *view);
  EXPECT_EQ(recording->firstRun.deviceObject.get(), object);
  EXPECT_EQ(recording->runCount(), 1);
  m->recordLayer(second, *view);
  ASSERT_EQ(recording->runCount(), 2);
  EXPECT_EQ(view->outputConnector().sink(), &sink) << "the switch ended the device object";
  EXPECT_EQ(recording->firstRun.next->deviceObject.get(), nullptr);
  m->recordTraits(second, nullptr, *view);
  EXPECT_EQ(recording->runCount(), 2) << "the new run takes its device object";
  EXPECT_NE(recording->firstRun.next->deviceObject.get(), nullptr);
  m->recordTraits(first, nullptr, *view);
  EXPECT_EQ(recording->runCount(), 3);
  m->endRecording();
  EXPECT_FALSE(m->isRecording());
  EXPECT_EQ(view->outputConnector().sink(), &sink);
  view->outputConnector().setSink(nullptr);
}

// While a cached root is drawn: its model's render mode (an override other than 7) and render
// type are in force, deviations are the fixed ones and geometry on layers that are off is kept;
// afterwards the view's own mode, type and flags are back. A root without a model is drawn in
// the device's default render type.
TEST_F(GsCacheTest, ACachedRootIsDrawnInItsModelsRenderModeAndTypeWithTheCacheFlags) {
  struct Seen {
    std::int32_t mode = -1, type = -1;
    std::uint32_t flags = 0;
  };
  Seen cached, direct;
  QvGsBaseVectorizeView& v = *view;
  const auto seeing = [&v](Seen& seen) {
    return [&v, &seen](QvGiWorldDraw& draw) {
      seen = {v.renderMode(), v.renderType(), v.flags()};
      const QvGePoint3d points[2] = {{1, 1, 0}, {2, 1, 0}};
      draw.geometry().drawPolyline(2, points);
    };
  };
  byKind.world = seeing(cached);
  byView.world = seeing(direct);
  block.entities = {&byKind};
  view->addDrawable(&block, newModel().get());
  view->addDrawable(&byView);
  model->setRenderModeOverride(2);
  model->setRenderType(3);
  Sink sink(*view);  // the drawing into the recording is the entity's last
  EXPECT_FALSE(view->modelsHaveViewData());
  device->update(nullptr);
  EXPECT_TRUE(view->modelsHaveViewData());
  EXPECT_EQ(cached.mode, 2);
  EXPECT_EQ(cached.type, 3);
  const std::uint32_t cacheFlags = QvGsBaseVectorizeView::kFixedDeviations | QvGiBaseVectorizer::kDrawOffLayers;
  EXPECT_EQ(cached.flags & cacheFlags, cacheFlags);
  EXPECT_EQ(direct.mode, 0);
  EXPECT_EQ(direct.type, 0) << "the device's default";
  EXPECT_EQ(direct.flags & cacheFlags, 0u);
  EXPECT_EQ(view->renderMode(), 0);
  EXPECT_EQ(view->flags() & QvGsBaseVectorizeView::kNeedsRedrawing, 0u) << "the mode set back leaves the view drawn";
  EXPECT_FALSE(view->isValid()) << "a root drawn uncached may have changed unseen";
  model->setRenderModeOverride(7);
  model->onModified(byKind, &block);
  redraw();
  EXPECT_EQ(cached.mode, 0) << "7 keeps the view's own mode";
  model->invalidateView(*view);
  EXPECT_FALSE(view->modelsHaveViewData());
  view->outputConnector().setSink(nullptr);
}

// The extents of a recording are what passed into the model's accumulator: its own box, grown
// by half the entity's lineweight on a view the accumulator is told.
TEST_F(GsCacheTest, ARecordingsExtentsComeFromTheModelsAccumulator) {
  CachedLine thick(1, 1);
  thick.world = [](QvGiWorldDraw& draw) {
    draw.subEntityTraits().setLineweight(40);  // 40 pixels: 4 drawing units here, 2 either side
    const QvGePoint3d points[2] = {{1, 1, 0}, {2, 1, 0}};
    draw.geometry().drawPolyline(2, points);
  };
  block.entities = {&thick};
  view->addDrawable(&block, newModel().get());
  const auto nodeBox = [&] {
    QvGeExtents3d box;
    EXPECT_NE(thick.cache, nullptr);
    if (thick.cache != nullptr) EXPECT_TRUE(thick.cache->extents(box));
    return box;
  };
  device->update(nullptr);
  EXPECT_EQ(nodeBox().minPoint(), QvGePoint3d(1, 1, 0));
  EXPECT_EQ(nodeBox().maxPoint(), QvGePoint3d(2, 1, 0));
  QvGeExtents3d held;
  ASSERT_TRUE(model->extentsAccumulator().extents(held));
  EXPECT_EQ(held.maxPoint(), QvGePoint3d(2, 1, 0)) << "the accumulator keeps the last recording's box";

  model->extentsAccumulator().setView(view.get());
  model->onModified(thick, &block);
  redraw();
  EXPECT_EQ(nodeBox().minPoint(), QvGePoint3d(-1, -1, -2));
  EXPECT_EQ(nodeBox().maxPoint(), QvGePoint3d(4, 3, 2));
  model->extentsAccumulator().setView(nullptr);
  view->eraseAllDrawables();
  model = {};  // its nodes go before the entity they point at
}

// The path of a cached entity under a root has the entity's area repainted at the next update;
// a path from no root of the view, or a view already invalid, repaints nothing.
TEST_F(GsCacheTest, ADrawablesPathHasItsAreaRepainted) {
  module.partial = true;  // a device that keeps the rectangles to repaint
  view->eraseAllDrawables();
  view = {};
  device = module.createDevice();
  device->setDrawContext(&context);
  device->onSizePixels({0, 0, 100, 100});
  view = addedView();
  view->setView({5, 5, 10}, {5, 5, 0}, {0, 1, 0}, 10, 10);
  block.entities = {&a, &b};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  ASSERT_TRUE(device->invalidRects().empty());
  const PathTo root(&block), entity(&b, &root), stray(&b, nullptr), strayRoot(&other), strayEntity(&b, &strayRoot);
  view->invalidateDrawablePath(strayEntity);
  EXPECT_TRUE(device->invalidRects().empty()) << "no root of the view";
  view->invalidateDrawablePath(entity);
  ASSERT_EQ(device->invalidRects().size(), 1u);
  // b runs from (2, 2) to (3, 2): ten pixels a unit about the target (5, 5).
  const QvGsPixelRect area = qvGsOrdered(device->invalidRects()[0]);
  EXPECT_LE(area.xMin, 20);
  EXPECT_GE(area.xMax, 30);
  EXPECT_LT(area.xMax - area.xMin, 20) << "b's area, not the view's";
  device->update(nullptr);
  view->invalidate();
  const std::size_t before = device->invalidRects().size();
  view->invalidateDrawablePath(entity);
  EXPECT_EQ(device->invalidRects().size(), before) << "an invalid view repaints all anyway";
  (void)stray;
}

// Freezing and thawing only mark the view to be checked; the update draws it again when the
// frozen list really changed (also without cached roots), and otherwise just clears the mark.
TEST_F(GsCacheTest, TheFrozenListIsReconciledAtTheUpdate) {
  view->addDrawable(&a);
  device->update(nullptr);
  ASSERT_EQ(a.drawings, 1);
  QvDbStub* const layer = reinterpret_cast<QvDbStub*>(0x10);
  const std::uint32_t both = QvGsBaseVectorizeView::kNeedsRedrawing | QvGsBaseVectorizeView::kNeedsRecheck;
  view->freezeLayer(nullptr);
  EXPECT_EQ(view->flags() & both, 0u) << "no layer, nothing";
  view->freezeLayer(layer);
  view->freezeLayer(layer);
  EXPECT_EQ(view->frozenLayers().size(), 1u);
  EXPECT_EQ(view->flags() & both, QvGsBaseVectorizeView::kNeedsRecheck) << "checked again, not redrawn yet";
  EXPECT_FALSE(view->isValid());
  device->update(nullptr);
  EXPECT_EQ(a.drawings, 2) << "a real change draws the view again";
  EXPECT_EQ(view->flags() & both, 0u);
  view->thawLayer(layer);
  view->freezeLayer(layer);
  device->update(nullptr);
  EXPECT_EQ(a.drawings, 2) << "thawed and frozen again: the list is what it was";
  EXPECT_EQ(view->flags() & both, 0u);
  view->thawLayer(reinterpret_cast<QvDbStub*>(0x20));
  EXPECT_EQ(view->flags() & both, QvGsBaseVectorizeView::kNeedsRecheck) << "thawing a layer not frozen checks too";
  device->update(nullptr);
  EXPECT_EQ(a.drawings, 2);
}

// A view is valid only while its device has nothing to repaint in it, its cached roots' model
// holds fresh data for it and no root is drawn uncached; a stale model marks it to be checked.
TEST_F(GsCacheTest, AViewIsValidWhileNothingItShowsWaitsToBeDrawn) {
  module.partial = true;
  view = {};
  device = module.createDevice();
  device->setDrawContext(&context);
  device->onSizePixels({0, 0, 100, 100});
  view = addedView();
  view->setView({5, 5, 10}, {5, 5, 0}, {0, 1, 0}, 10, 10);
  view->setViewport({0, 0}, {0.5, 1});  // the left half of the device
  block.entities = {&a};
  view->addDrawable(&block, newModel().get());
  device->update(nullptr);
  ASSERT_TRUE(view->isValid());
  device->invalidateRect({70, 10, 90, 20});
  EXPECT_TRUE(view->isValid()) << "a rectangle to repaint off the view";
  device->invalidateRect({40, 10, 60, 20});
  EXPECT_FALSE(view->isValid()) << "one reaching into it";
  device->update(nullptr);
  ASSERT_TRUE(view->isValid());
  model->invalidateKind(2);  // the model's data for the view goes stale
  EXPECT_FALSE(view->isValid());
  EXPECT_NE(view->flags() & QvGsBaseVectorizeView::kNeedsRecheck, 0u);
  device->update(nullptr);
  view->addDrawable(&b);
  device->update(nullptr);
  EXPECT_FALSE(view->isValid()) << "a root drawn uncached";
}
