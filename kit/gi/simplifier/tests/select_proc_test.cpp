// The selection process: the modes, immediate and gathered hits, and the checkpoints.
#include "kit/gi/simplifier/select_proc.h"

#include <gtest/gtest.h>

#include "kit/rx/tests/kit_test_support.h"
#include "stage_context.h"

namespace {

// Answers every path with the same answer and keeps the paths' drawables and markers.
class Receiver : public QvGiSelectionReceiver {
 public:
  std::int32_t onPathSelected(const QvGiPathNode& path, const QvGiViewport*) override {
    paths.push_back(path.drawableId());
    markers.push_back(path.selectionMarker());
    return answer;
  }
  std::int32_t onDescSelected(const QvGiDrawableDesc& d) override {
    descs.push_back(d.id);
    return 0;
  }
  std::int32_t answer = QvGiSelectionReceiver::kSelected;
  std::vector<QvDbStub*> paths, descs;
  std::vector<std::int32_t> markers;
};

QvDbStub* idOf(int n) { return reinterpret_cast<QvDbStub*>(std::uintptr_t(0x1000 * n)); }

struct Selection {
  explicit Selection(std::int32_t mode, std::vector<QvGePoint2d> shape = {{0, 0}, {10, 10}},
                     std::int32_t renderMode = 0) {
    context.renderMode = renderMode;
    stage.setSelection(shape.data(), std::int32_t(shape.size()), mode, &receiver);
    stage.setDrawContext(&context);
    desc.id = idOf(1);
    context.desc = &desc;
  }
  void line(std::vector<QvGePoint3d> points) {
    stage.onPolyline(std::int32_t(points.size()), points.data(), nullptr, nullptr, -1);
  }
  bool selected() const { return (desc.selectionFlags & kQvGiSelectionSelected) != 0; }
  QvGiSelectProc stage;
  QvGiTestStageContext context;
  Receiver receiver;
  QvGiDrawableDesc desc;
};

TEST(GiSelectProcTest, TwoPointsStandForARectangle) {
  Selection s(QvGiSelectProc::kTouching);
  QvArray<QvGePoint2d> shape;
  std::int32_t mode = -1;
  s.stage.selection(shape, mode);
  ASSERT_EQ(shape.length(), 4u);
  EXPECT_EQ(shape[1], QvGePoint2d(0, 10));
  EXPECT_EQ(shape[3], QvGePoint2d(10, 0));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(qvCodeThrownBy([&] { s.stage.setSelection(shape.begin(), 4, 7, &s.receiver); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { s.stage.setSelection(nullptr, 2, 1, &s.receiver); }), 5u);
}

// Immediate selections of one polyline each: whether the drawable ends up selected.
TEST(GiSelectProcTest, ImmediateModes) {
  const std::vector<QvGePoint2d> triangle = {{0, 0}, {10, 0}, {10, 10}};
  struct Row {
    const char* what;
    std::int32_t mode;
    std::vector<QvGePoint2d> shape;
    std::vector<QvGePoint3d> line;
    bool selected;
  };
  const Row rows[] = {
      {"touching, inside", 1, {{0, 0}, {10, 10}}, {{5, 5, 0}, {6, 6, 0}}, true},
      {"touching, crossing", 1, {{0, 0}, {10, 10}}, {{5, 5, 0}, {20, 5, 0}}, true},
      {"touching, outside", 1, {{0, 0}, {10, 10}}, {{15, 5, 0}, {20, 5, 0}}, false},
      {"touching, a point on the boundary", 1, {{0, 0}, {10, 10}}, {{0, 5, 0}}, false},
      {"enclosing, inside", 0, {{0, 0}, {10, 10}}, {{5, 5, 0}, {6, 6, 0}}, true},
      {"enclosing, crossing", 0, {{0, 0}, {10, 10}}, {{5, 5, 0}, {20, 5, 0}}, false},
      {"enclosing, outside", 0, {{0, 0}, {10, 10}}, {{15, 5, 0}, {20, 5, 0}}, false},
      {"enclosing, a point on the boundary", 0, {{0, 0}, {10, 10}}, {{0, 5, 0}}, true},
      {"path: no closing edge", 2, triangle, {{2, 6, 0}, {6, 2, 0}}, false},
      {"path: crossing an edge", 2, triangle, {{5, -1, 0}, {5, 1, 0}}, true},
      {"touching polygon: the closing edge counts", 4, triangle, {{2, 6, 0}, {6, 2, 0}}, true},
      {"touching polygon, inside", 4, triangle, {{8, 2, 0}, {9, 3, 0}}, true},
      {"enclosing polygon, inside", 3, triangle, {{8, 2, 0}, {9, 3, 0}}, true},
      {"enclosing polygon, crossing", 3, triangle, {{2, 6, 0}, {6, 2, 0}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Selection s(row.mode, row.shape);
    s.line(row.line);
    s.stage.checkpoint(QvGiSelectProc::kDrawableDone);
    EXPECT_EQ(s.selected(), row.selected);
    EXPECT_NE(s.desc.selectionFlags & kQvGiSelectionTested, 0u);
  }
}

TEST(GiSelectProcTest, EnclosingModesNoteWhatLeavesTheShape) {
  Selection s(QvGiSelectProc::kEnclosing);
  s.line({{5, 5, 0}, {20, 5, 0}});
  EXPECT_EQ(s.desc.selectionFlags & 0x06u, 0x06u);
  EXPECT_TRUE(s.receiver.paths.empty());
  // An infinite line is never enclosed, even when it crosses nothing.
  Selection x(QvGiSelectProc::kEnclosingPolygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  x.stage.onXline({100, 100, 0}, {101, 101, 0.5});
  EXPECT_EQ(x.desc.selectionFlags & 0x06u, 0x06u);
  // The outside mark reaches the descriptions around the drawable.
  QvGiDrawableDesc outer;
  s.desc.parentDesc = &outer;
  s.stage.checkpoint(QvGiSelectProc::kDrawableDone);
  EXPECT_NE(outer.selectionFlags & kQvGiSelectionOutside, 0u);
  EXPECT_FALSE(s.selected());
}

// A window over an insert: the insert is taken when what its content drew was tested and none
// of it left the window, and not when its content drew nothing (a window over empty space).
TEST(GiSelectProcTest, AnInsertIsDecidedByWhatItsContentDrew) {
  using Line = std::vector<QvGePoint3d>;
  struct Row {
    const char* what;
    std::vector<Line> content;  // one nested drawable per line; none drawn when empty
    bool nestedInsert;          // the content sits in an insert inside the insert
    bool taken;
  };
  const Row rows[] = {
      {"content inside", {{{5, 5, 0}, {6, 6, 0}}}, false, true},
      {"content crossing", {{{5, 5, 0}, {6, 6, 0}}, {{5, 5, 0}, {20, 5, 0}}}, false, false},
      {"content outside", {{{15, 5, 0}, {20, 5, 0}}}, false, false},
      {"content drawing nothing", {}, false, false},
      {"a nested insert's content inside", {{{5, 5, 0}, {6, 6, 0}}}, true, true},
      {"a nested insert drawing nothing", {}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Selection s(QvGiSelectProc::kEnclosing);
    QvGiDrawableDesc insert, inner;
    insert.id = idOf(2);
    insert.drawFlags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
    inner.id = idOf(3);
    inner.drawFlags = insert.drawFlags;
    inner.parentDesc = &insert;
    QvGiDrawableDesc* holder = row.nestedInsert ? &inner : &insert;
    for (const Line& line : row.content) {
      QvGiDrawableDesc entity;
      entity.id = idOf(1);
      entity.parentDesc = holder;
      s.context.desc = &entity;
      s.line(line);
      s.stage.checkpoint(QvGiSelectProc::kDrawableDone);
    }
    if (row.nestedInsert) {
      s.context.desc = &inner;
      s.stage.checkpoint(QvGiSelectProc::kDrawableDone);
    }
    s.context.desc = &insert;
    s.receiver.paths.clear();
    s.stage.checkpoint(QvGiSelectProc::kDrawableDone);
    EXPECT_EQ(s.receiver.paths, row.taken ? std::vector<QvDbStub*>{idOf(2)} : std::vector<QvDbStub*>{});
    EXPECT_EQ((insert.selectionFlags & kQvGiSelectionSelected) != 0, row.taken);
  }
}

TEST(GiSelectProcTest, MarkerCheckpointsSelectSubEntities) {
  Selection s(QvGiSelectProc::kEnclosing);
  s.context.marker = 3;
  s.line({{5, 5, 0}, {6, 6, 0}});
  s.stage.checkpoint(QvGiSelectProc::kMarkerDone);  // marker 3 lay inside: asked
  s.context.marker = 4;
  s.line({{5, 5, 0}, {20, 5, 0}});
  s.stage.checkpoint(QvGiSelectProc::kMarkerDone);  // marker 4 crossed: not asked
  EXPECT_EQ(s.receiver.markers, std::vector<std::int32_t>{3});
  EXPECT_EQ(s.desc.selectionFlags & 0x14u, 0u);  // cleared at every marker checkpoint
}

TEST(GiSelectProcTest, ASkipAnswerEndsTheDrawable) {
  Selection s(QvGiSelectProc::kTouching);
  s.receiver.answer = QvGiSelectionReceiver::kSkipDrawable;
  s.line({{5, 5, 0}, {6, 6, 0}});
  EXPECT_NE(s.desc.selectionFlags & kQvGiSelectionDone, 0u);
  EXPECT_FALSE(s.selected());
  // A negative answer hands the description instead.
  Selection d(QvGiSelectProc::kTouching);
  d.receiver.answer = -1;
  d.line({{5, 5, 0}, {6, 6, 0}});
  EXPECT_EQ(d.receiver.descs, std::vector<QvDbStub*>{idOf(1)});
}

// Gathered: drawables reported nearest first (largest z), each path's hits merged.
TEST(GiSelectProcTest, GatheredHitsByDepth) {
  Selection s(QvGiSelectProc::kGatheredTouching, {{0, 0}, {10, 10}}, 2);
  ASSERT_TRUE(s.stage.isGathering());
  QvGiDrawableDesc second;
  second.id = idOf(2);
  s.line({{5, 5, 2}, {6, 6, 3}});
  s.line({{5, 5, 4}, {20, 5, 4}});  // the same drawable and marker: its depth stays the least
  s.stage.checkpoint(QvGiSelectProc::kDrawableDone);
  s.context.desc = &second;
  s.line({{5, 5, 5}, {6, 6, 6}});
  s.stage.checkpoint(QvGiSelectProc::kDrawableDone);
  EXPECT_TRUE(s.receiver.paths.empty());
  s.receiver.answer = 0;
  s.stage.checkpoint(QvGiSelectProc::kSelectionDone);
  EXPECT_EQ(s.receiver.paths, (std::vector<QvDbStub*>{idOf(2), idOf(1)}));

  // Answering "selected" for the nearest ends the report.
  Selection t(QvGiSelectProc::kGatheredTouching, {{0, 0}, {10, 10}}, 2);
  QvGiDrawableDesc near;
  near.id = idOf(2);
  t.line({{5, 5, 2}, {6, 6, 2}});
  t.context.desc = &near;
  t.line({{5, 5, 5}, {6, 6, 5}});
  t.stage.checkpoint(QvGiSelectProc::kSelectionDone);
  EXPECT_EQ(t.receiver.paths, std::vector<QvDbStub*>{idOf(2)});
  // A 2D view gathers nothing: the same selection is immediate there.
  Selection flat(QvGiSelectProc::kGatheredTouching, {{0, 0}, {10, 10}}, 0);
  EXPECT_FALSE(flat.stage.isGathering());
}

TEST(GiSelectProcTest, FacesAreHitWhereTheyCoverAShapePointIn3D) {
  const QvGePoint3d big[3] = {{-100, -100, 1}, {100, -100, 1}, {0, 100, 1}};
  const std::int32_t corners[3] = {0, 1, 2};
  for (std::int32_t renderMode : {0, 2}) {
    Selection s(QvGiSelectProc::kTouching, {{0, 0}, {10, 10}}, renderMode);
    s.stage.setVertexData(3, big, nullptr);
    s.stage.triangleOut(corners, nullptr);
    EXPECT_EQ(s.selected(), renderMode != 0) << renderMode;
  }
}

}  // namespace
