// Text and shapes across the prism's boundary: clipped as the outlines their drawing context
// draws, passed on whole when nothing is cut.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "conveyor_classes_fixture.h"
#include "conveyor_recorder.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/conveyor/model_to_view.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/font.h"
#include "kit/gi/text_style.h"

namespace {

using GiOrthoPrismTextTest = QvGiConveyorClassesTest;

// Draws every character as a filled box of its share of the direction vector, and a shape as
// a closed polyline round its box.
class BoxFontContext : public QvStaticRxObject<QvGiContext> {
 public:
  void drawText(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                const QvGeVector3d& direction, const QvGeVector3d& up, const char16_t*,
                std::int32_t count, bool, const QvGiTextStyle&, const QvGeVector3d*) override {
    ++drawn;
    for (std::int32_t i = 0; i < count; ++i) {
      const QvGePoint3d a = position + direction * (double(i) / count);
      const QvGeVector3d step = direction * (1.0 / count);
      const QvGePoint3d box[4] = {a, a + step, a + step + up, a + up};
      sink.onPolygon(4, box, nullptr, nullptr);
    }
  }
  void drawTextRaw(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                   const QvGeVector3d& direction, const QvGeVector3d& up, char16_t,
                   const QvGiTextStyle&, const QvGeVector3d*) override {
    ++drawn;
    const QvGePoint3d box[5] = {position, position + direction, position + direction + up,
                                position + up, position};
    sink.onPolyline(5, box, nullptr, nullptr, -1);
  }
  // Every text reaches half its height below the base line; an empty one measures nothing.
  void textExtents(const QvGiTextStyle&, const char16_t*, std::int32_t count, bool,
                   QvGePoint3d& low, QvGePoint3d& high, QvGePoint3d* end) const override {
    if (count == 0) return;
    low = {0, -0.5, 0};
    high = {1, 1, 0};
    if (end != nullptr) *end = {1, 0, 0};
  }
  int drawn = 0;
};

// Keeps the fill type in force each time geometry is announced.
class FillWatchingContext : public QvGiConveyorContext {
 public:
  explicit FillWatchingContext(QvGiContext& drawing) : drawing_(drawing) {}
  QvGiContext* giContext() const override { return &drawing_; }
  QvGiSubEntityTraits& subEntityTraits() override { return traits; }
  const QvGiSubEntityTraitsData& resolvedTraits() override { return traits.traitsData(); }
  const QvGiDrawableDesc* currentDrawableDesc() const override { return nullptr; }
  const QvGiDrawable* currentDrawable() const override { return nullptr; }
  void beforeGeometry() override { fills.push_back(traits.fillType()); }
  bool conveyorDrawAborted() const override { return false; }
  const QvGiPathNode* currentDrawableDescMarked() override { return nullptr; }
  const QvGiDeviation& drawDeviation() const override { return deviation_; }
  const QvGiDeviation& modelDeviation() const override { return deviation_; }
  const QvGiDeviation& eyeDeviation() const override { return deviation_; }

  QvStaticRxObject<QvGiSubEntityTraitsRecord> traits;
  std::vector<std::uint32_t> fills;

 private:
  QvGiContext& drawing_;
  QvGiDeviationImpl deviation_;
};

// An outline font (not a shape font) whose underline lies a quarter and whose overline one and
// a half of the text size from the base line.
class CellFont : public QvFont {
 public:
  std::uint32_t kindFlags() const override { return kTrueType; }
  bool hasShape(std::uint32_t) const override { return true; }
  bool isShapeFont() const override { return false; }
  double underlinePosition(double size) const override { return -0.25 * size; }
  double overlinePosition(double size) const override { return 1.5 * size; }
};

struct TextClipping {
  TextClipping() {
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
    const QvGePoint2d square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    stage.setBoundary(4, square, false, 0, false, 0);
    stage.setDrawContext(&context);
    context.traits.setFillType(2);
  }
  QvGiOrthoPrismIntersector stage;
  QvGiConveyorEntryPoint entry;
  QvGiRecorder sink;
  BoxFontContext drawing;
  FillWatchingContext context{drawing};
};

TEST_F(GiOrthoPrismTextTest, TextInsidePassesWholeAndTextAcrossArrivesAsItsFilledOutlines) {
  // A style whose font is named by file is taken for a shape font until a loaded font says
  // otherwise.
  QvStaticRxObject<CellFont> outlineFont;
  QvGiTextStyle typeface, shx, trueTypeByFile;
  shx.setFileName(QvString(u"txt.shx"));
  trueTypeByFile.setFileName(QvString(u"cell.ttf"));
  trueTypeByFile.setLoadedFont(QvSmartPtr<QvRxObject>(&outlineFont));
  struct Case {
    QvGePoint3d position;
    std::int32_t count;
    const QvGiTextStyle* style;
    std::vector<std::string> kinds;
    double area;                       // of the polygons received
    std::vector<std::uint32_t> fills;  // fill types announced
  };
  for (const Case& c : {
           Case{{1, 1, 0}, 2, &typeface, {"text"}, 0, {}},
           // Wholly outside: cut, nothing recorded to replay.
           Case{{20, 1, 0}, 2, &typeface, {}, 0, {1, 2}},
           Case{{1, 1, 0}, 0, &typeface, {"text"}, 0, {}},  // draws nothing: its box decides
           // Two characters of width 2 from x 8: the first inside, the second outside.
           Case{{8, 1, 0}, 2, &typeface, {"polygon"}, 2, {1, 2}},
           // Three from x 9: the first cut at x 10.
           Case{{9, 1, 0}, 3, &typeface, {"polygon"}, 1, {1, 2}},
           // A shape font's outlines stay outlines; an outline font's are filled.
           Case{{8, 1, 0}, 2, &shx, {"polygon"}, 2, {2, 2}},
           Case{{8, 1, 0}, 2, &trueTypeByFile, {"polygon"}, 2, {1, 2}},
       }) {
    TextClipping clip;
    clip.entry.sink()->onText(c.position, {4, 0, 0}, {0, 1, 0}, u"abc", c.count, false, c.style,
                              nullptr);
    std::vector<std::string> kinds;
    double area = 0;
    for (const auto& r : clip.sink.received) {
      kinds.push_back(r.kind);
      if (r.kind == "polygon") area += qvGiAreaFromAbove(r.points);
      for (const QvGePoint3d& p : r.points) EXPECT_LE(p.x, 10 + 1e-12);
    }
    EXPECT_EQ(kinds, c.kinds) << c.position.x;
    EXPECT_NEAR(area, c.area, 1e-12) << c.position.x;
    EXPECT_EQ(clip.context.fills, c.fills) << c.position.x;
    EXPECT_EQ(clip.context.traits.fillType(), 2u) << "the fill type is back";
  }
}

TEST_F(GiOrthoPrismTextTest, ShapesAcrossArriveAsPiecesAndTextWithoutAContextAsItsBox) {
  TextClipping clip;
  QvGiTextStyle style;
  QvGiConveyorGeometry& in = *clip.entry.sink();
  in.onShape({1, 1, 0}, {2, 0, 0}, {0, 2, 0}, 65, &style, nullptr);
  ASSERT_EQ(clip.sink.received.size(), 1u);
  EXPECT_EQ(clip.sink.received[0].kind, "shape");
  clip.sink.received.clear();
  in.onShape({9, 1, 0}, {2, 0, 0}, {0, 2, 0}, 65, &style, nullptr);
  // The outline starts inside at (9, 1): its first run ends at the edge, its last comes back.
  const std::vector<std::vector<QvGePoint3d>> kept{{{9, 1, 0}, {10, 1, 0}},
                                                   {{10, 3, 0}, {9, 3, 0}, {9, 1, 0}}};
  ASSERT_EQ(clip.sink.received.size(), kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(clip.sink.received[k].kind, "polyline");
    ASSERT_EQ(clip.sink.received[k].points.size(), kept[k].size());
    for (std::size_t i = 0; i < kept[k].size(); ++i)
      expectPoint(clip.sink.received[k].points[i], kept[k][i], 1e-12);
  }
  EXPECT_TRUE(clip.context.fills.empty()) << "a shape keeps the fill type in force";

  // With no context nothing but the box is known: its outline is clipped.
  clip.stage.setDrawContext(nullptr);
  clip.sink.received.clear();
  in.onText({8, 1, 0}, {4, 0, 0}, {0, 1, 0}, u"ab", 2, false, &style, nullptr);
  ASSERT_FALSE(clip.sink.received.empty());
  for (const auto& piece : clip.sink.received) {
    EXPECT_EQ(piece.kind, "polyline");
    for (const QvGePoint3d& p : piece.points) EXPECT_LE(p.x, 10.0);
  }
  clip.sink.received.clear();
  in.onText({1, 1, 0}, {4, 0, 0}, {0, 1, 0}, u"ab", 2, false, &style, nullptr);
  ASSERT_EQ(clip.sink.received.size(), 1u);
  EXPECT_EQ(clip.sink.received[0].kind, "text");
  EXPECT_EQ(clip.drawing.drawn, 2) << "drawn once each: what a cut leaves is replayed from its recording";
}

// The context's box (x 0 to 1, y -0.5 to 1) placed along direction 4 and up 2 at (2, 3); an
// outline font's text fills its whole cell (y -0.5 to 3 at size 2), a shape font's does not.
TEST_F(GiOrthoPrismTextTest, TheAccumulatorMeasuresTextThroughTheContext) {
  BoxFontContext drawing;
  FillWatchingContext context(drawing);
  QvStaticRxObject<CellFont> font;
  QvGiTextStyle plain, outlined;
  outlined.setLoadedFont(QvSmartPtr<QvRxObject>(&font));
  outlined.setTextSize(2);
  struct Case {
    bool withContext;
    std::int32_t count;
    const QvGiTextStyle* style;
    bool measured;
    double lowY, highY;
  };
  for (const Case& c : {Case{true, 2, &plain, true, 2, 5}, Case{false, 2, &plain, true, 3, 5},
                        Case{true, 0, &plain, false, 0, 0}, Case{true, 2, &outlined, true, 2, 9},
                        Case{true, 0, &outlined, false, 0, 0}}) {
    QvGiExtAccum accumulator;
    accumulator.setDrawContext(c.withContext ? &context : nullptr);
    accumulator.geometry().onText({2, 3, 0}, {4, 0, 0}, {0, 2, 0}, u"ab", c.count, false, c.style,
                                  nullptr);
    QvGeExtents3d box;
    ASSERT_EQ(accumulator.extents(box), c.measured) << c.withContext << " " << c.count;
    if (!c.measured) continue;
    expectPoint(box.minPoint(), {2, c.lowY, 0}, 1e-12);
    expectPoint(box.maxPoint(), {6, c.highY, 0}, 1e-12);
  }
}

// The clip stages of boundaries pushed before and after the context is given both draw a cut
// text through it.
TEST_F(GiOrthoPrismTextTest, ModelToViewGivesEveryClipStageTheContext) {
  BoxFontContext drawing;
  FillWatchingContext context(drawing);
  QvGiModelToViewProc proc;
  QvGiConveyorEntryPoint model;
  QvGiRecorder sink;
  proc.modelInput().attachSource(model);
  proc.output().setSink(&sink);
  QvGiClipBoundary outer, inner;
  outer.points = {{0, 0}, {10, 0}, {0, 10}};  // a triangle: text goes through the intersector
  inner.points = {{0, 0}, {20, 0}, {0, 20}};
  proc.pushClipBoundary(outer);
  proc.setDrawContext(&context);
  proc.pushClipBoundary(inner);
  QvGiTextStyle style;
  model.sink()->onText({7, 1, 0}, {4, 0, 0}, {0, 1, 0}, u"ab", 2, false, &style, nullptr);
  ASSERT_FALSE(sink.received.empty());
  for (const auto& r : sink.received) {
    EXPECT_EQ(r.kind, "polygon");
    for (const QvGePoint3d& p : r.points) EXPECT_LE(p.x + p.y, 10 + 1e-9);
  }
  EXPECT_EQ(context.fills, (std::vector<std::uint32_t>{1, 2}));
}

}  // namespace
