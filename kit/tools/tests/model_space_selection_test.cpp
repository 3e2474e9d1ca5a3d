// Rectangles over a corpus drawing's model space through the selection process: which
// entities a crossing and a window rectangle select.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/gi/simplifier/select_proc.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/tools/draw_trace.h"

namespace {

using ModelSpaceSelection = LoaderTest;

// Tells the selection process when each drawable, nested ones included, is complete.
class SelectingVectorizer : public QvGiBaseVectorizer {
 public:
  bool drawWorldThenViewport(const QvGiDrawable& drawable) override {
    const bool done = QvGiBaseVectorizer::drawWorldThenViewport(drawable);
    if (selection != nullptr) selection->checkpoint(QvGiSelectProc::kDrawableDone);
    return done;
  }
  QvGiSelectProc* selection = nullptr;
};

// Keeps the model-space entity each hit belongs to (the root of its path).
class RootReceiver : public QvGiSelectionReceiver {
 public:
  std::int32_t onPathSelected(const QvGiPathNode& path, const QvGiViewport*) override {
    const QvGiPathNode* node = &path;
    while (node->parent() != nullptr) node = node->parent();
    roots.insert(node->drawableId());
    return kSelected;
  }
  std::int32_t onDescSelected(const QvGiDrawableDesc& desc) override {
    const QvGiDrawableDesc* d = &desc;
    while (d->parentDesc != nullptr) d = d->parentDesc;
    roots.insert(d->id);
    return kSelected;
  }
  std::set<QvDbStub*> roots;
};

// The handles of the model-space entities the rectangle from low to high selects in mode.
std::set<QvDbHandle> selectedHandles(QvDbDatabase& database, QvGePoint2d low, QvGePoint2d high,
                                     std::int32_t mode) {
  const std::vector<QvDbObjectId> ids = qvModelSpaceEntityIds(database);
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);
  SelectingVectorizer drawing;
  drawing.setContext(&context);
  QvGiSelectProc stage;
  RootReceiver receiver;
  const QvGePoint2d corners[2] = {low, high};
  stage.setSelection(corners, 2, mode, &receiver);
  stage.setDrawContext(&drawing);
  QvGiDeviationTable deviations;
  for (int kind = 0; kind < 5; ++kind) deviations.append(0.01);
  stage.setDeviationTable(deviations);
  stage.input().attachSource(drawing.outputConnector());
  drawing.selection = &stage;
  drawing.beginViewVectorization();
  for (const QvDbObjectId& id : ids) {
    QvDbObjectPtr entity = id.openObject(kQvDbForRead);
    if (!entity.isNull()) drawing.drawDrawable(entity.get());
  }
  drawing.endViewVectorization();
  stage.checkpoint(QvGiSelectProc::kSelectionDone);
  std::set<QvDbHandle> handles;
  for (const QvDbObjectId& id : ids)
    if (receiver.roots.count(id.stub()) != 0) handles.insert(id.handle());
  return handles;
}


// Model space holds, by handle: 2B a point at (1, 2), 2C a line (2, 3)-(3, 4), 2E a circle
// over (2, 0)-(4, 2), 30 a trace around (1.5, 5.5), 2D an arc over (5, 4)-(6, 5), 3A a solid
// over (7, 1)-(8, 4), 44 a polyline over (5, 7)-(7, 8), 45 a dimension whose lines lie over
// (6, 7)-(8.13, 7.9) and whose text stands above them, 36 an insert near (6.1, 1.3). The text
// 2F, the attribute definition 3B, the shape 39 and the insert 41 (of text only) draw nothing
// here, as their fonts are not at hand: they are left out of what is compared.
TEST_F(ModelSpaceSelection, CrossingAndWindowRectanglesSelectTheEntitiesTheyShould) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
  QvDbDatabasePtr database = loaderRead(bytes, false);
  struct Row {
    const char* what;
    QvGePoint2d low, high;
    std::int32_t mode;
    std::set<QvDbHandle> expected;
  };
  const Row rows[] = {
      {"window on the left", {0.5, 1.5}, {4.5, 6.5}, QvGiSelectProc::kEnclosing, {0x2B, 0x2C, 0x30}},
      {"crossing on the left", {0.5, 1.5}, {4.5, 6.5}, QvGiSelectProc::kTouching,
       {0x2B, 0x2C, 0x2E, 0x30}},
      {"crossing given from its other corners", {4.5, 1.5}, {0.5, 6.5}, QvGiSelectProc::kTouching,
       {0x2B, 0x2C, 0x2E, 0x30}},
      {"window on the right", {5.5, 0.5}, {8.5, 7.9}, QvGiSelectProc::kEnclosing, {0x36, 0x3A, 0x45}},
      {"crossing on the right", {5.5, 0.5}, {8.5, 7.9}, QvGiSelectProc::kTouching,
       {0x2D, 0x36, 0x3A, 0x44, 0x45}},
      {"window over everything", {0, -1}, {10, 10}, QvGiSelectProc::kEnclosing,
       {0x2B, 0x2C, 0x2D, 0x2E, 0x30, 0x36, 0x3A, 0x44, 0x45}},
      {"window over nothing", {20, 20}, {30, 30}, QvGiSelectProc::kEnclosing, {}},
      {"crossing inside the circle", {2.5, 0.5}, {3.5, 1.5}, QvGiSelectProc::kTouching, {}},
      // A rectangle of no area encloses nothing; one of no width touches what it runs across.
      {"window of zero area", {1, 2}, {1, 2}, QvGiSelectProc::kEnclosing, {}},
      {"crossing of zero area", {1, 2}, {1, 2}, QvGiSelectProc::kTouching, {}},
      {"crossing of zero width", {3, -1}, {3, 10}, QvGiSelectProc::kTouching, {0x2C, 0x2E}},
  };
  const std::set<QvDbHandle> drawNothing = {0x2F, 0x39, 0x3B, 0x41};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::set<QvDbHandle> got = selectedHandles(*database, row.low, row.high, row.mode);
    for (const QvDbHandle h : drawNothing) got.erase(h);
    EXPECT_EQ(got, row.expected);
  }
  // What draws nothing here is not picked by a window over empty space either (an insert whose
  // content drew nothing was).
  EXPECT_TRUE(selectedHandles(*database, {20, 20}, {30, 30}, QvGiSelectProc::kEnclosing).empty());
  // Modes outside the listed ones are refused before anything is drawn.
  for (const std::int32_t mode : {-1, 5, 15, 17, 0x7FFFFFFF}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(loaderCodeOf([&] { selectedHandles(*database, {0, 0}, {10, 10}, mode); }), eQvInvalidInput);
  }
}

}  // namespace
