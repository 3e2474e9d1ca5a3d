// Feature control frames drawing themselves: rows and boxes read from the text, the lines of
// boxes with text only, empty and trailing rows, and the frame turned onto its direction. The
// draw context measures nothing, so each box is two half gaps (one text height) wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/dims/fcf.h"
#include "kit/db/dims/tests/drawing_recorder.h"
#include "kit/db/entities/tests/entity_test_support.h"

namespace {

// A line as its two ends in the frame's own x and y (the location at the origin).
struct Line {
  double x0, y0, x1, y1;
};

class FcfDrawingTest : public EntityTest {
 protected:
  QvSmartPtr<QvDbFcf> frameOf(const char16_t* text, const QvGeVector3d& direction = {1.0, 0.0, 0.0}) {
    QvSmartPtr<QvDbFcf> frame = make<QvDbFcf>();
    frame->setText(QvString(text));
    frame->setNormalAndDirection({0.0, 0.0, 1.0}, direction);
    return frame;
  }
  static void expectLines(const DrawingRecorder& recorder, const std::vector<Line>& lines) {
    ASSERT_EQ(recorder.polylines.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      const Points& drawn = recorder.polylines[i];
      ASSERT_EQ(drawn.size(), 2u);
      EXPECT_NEAR(drawn[0].x, lines[i].x0, 1e-9);
      EXPECT_NEAR(drawn[0].y, lines[i].y0, 1e-9);
      EXPECT_NEAR(drawn[1].x, lines[i].x1, 1e-9);
      EXPECT_NEAR(drawn[1].y, lines[i].y1, 1e-9);
    }
  }
};

// Text height 0.18: the half gap is 0.09, a row 0.36 high, its line 0.18 below the top.
TEST_F(FcfDrawingTest, BoxesWithTextGetLines) {
  const std::vector<Line> twoBoxes = {{0.0, 0.18, 0.0, -0.18},  {0.18, 0.18, 0.18, -0.18}, {0.36, 0.18, 0.36, -0.18},
                                      {0.0, 0.18, 0.36, 0.18},  {0.0, -0.18, 0.36, -0.18}};
  const std::vector<Line> oneBox = {{0.0, 0.18, 0.0, -0.18}, {0.18, 0.18, 0.18, -0.18}, {0.0, 0.18, 0.18, 0.18},
                                    {0.0, -0.18, 0.18, -0.18}};
  std::vector<Line> twoRows = oneBox;
  for (const Line& line : oneBox) twoRows.push_back({line.x0, line.y0 - 0.36, line.x1, line.y1 - 0.36});
  const struct {
    const char16_t* text;
    std::vector<Line> lines;
    std::size_t texts;
  } cases[] = {
      {u"A%%vB", twoBoxes, 2},
      {u"A%%v%%VB", twoBoxes, 2},
      {u"%%vA%%vB%%v", twoBoxes, 2},
      {u"A", oneBox, 1},
      {u"A\n", oneBox, 1},
      {u"A\nB", twoRows, 2},
      {u"A\\PB", twoRows, 2},
      {u"%%v", {{0.0, 0.18, 0.18, 0.18}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    DrawingRecorder recorder;
    EXPECT_TRUE(frameOf(c.text)->drawWorld(&recorder));
    expectLines(recorder, c.lines);
    EXPECT_EQ(recorder.texts.size(), c.texts);
  }
}

// An empty row between two rows is one box a text height wide.
TEST_F(FcfDrawingTest, AnEmptyRowBetweenRowsIsOneTextHeightWide) {
  DrawingRecorder recorder;
  frameOf(u"A\n\nB")->drawWorld(&recorder);
  ASSERT_EQ(recorder.polylines.size(), 12u);
  EXPECT_NEAR(recorder.polylines[5][0].x, 0.18, 1e-9);
  EXPECT_NEAR(recorder.polylines[5][0].y, -0.18, 1e-9);
  EXPECT_NEAR(recorder.polylines[5][1].y, -0.54, 1e-9);
}

TEST_F(FcfDrawingTest, TheFrameTurnsOntoItsDirection) {
  DrawingRecorder recorder;
  frameOf(u"A", {0.0, 1.0, 0.0})->drawWorld(&recorder);
  // The frame's x runs along world y, its y against world x.
  expectLines(recorder, {{-0.18, 0.0, 0.18, 0.0}, {-0.18, 0.18, 0.18, 0.18}, {-0.18, 0.0, -0.18, 0.18},
                         {0.18, 0.0, 0.18, 0.18}});
  ASSERT_EQ(recorder.texts.size(), 1u);
  EXPECT_NEAR(recorder.texts[0].first.x, 0.09, 1e-9);
  EXPECT_NEAR(recorder.texts[0].first.y, 0.09, 1e-9);
}

TEST_F(FcfDrawingTest, ExtentsAreTheOutlinesBox) {
  DrawingRecorder recorder;
  recorder.kind = kQvGiRegenExtents;
  frameOf(u"A%%vB\nC")->drawWorld(&recorder);
  EXPECT_TRUE(recorder.polylines.empty());
  EXPECT_NEAR(recorder.box.first.x, 0.0, 1e-9);
  EXPECT_NEAR(recorder.box.first.y, -0.54, 1e-9);
  EXPECT_NEAR(recorder.box.second.x, 0.36, 1e-9);
  EXPECT_NEAR(recorder.box.second.y, 0.18, 1e-9);
}

}  // namespace

namespace {

// An empty text lays out no row: nothing is drawn, and the corner queries fail on the missing
// first row.
TEST_F(FcfDrawingTest, AnEmptyTextDrawsNothingAndHasNoCorners) {
  QvSmartPtr<QvDbFcf> frame = frameOf(u"");
  DrawingRecorder recorder;
  EXPECT_TRUE(frame->drawWorld(&recorder));
  EXPECT_TRUE(recorder.polylines.empty());
  EXPECT_TRUE(recorder.texts.empty());
  QvArray<QvGePoint3d> points;
  EXPECT_THROW(frame->boundingPoints(points), QvError_InvalidIndex);
  EXPECT_THROW(frame->outlinePoints(points), QvError_InvalidIndex);
}

// The layout is kept between drawings and cleared by what moves it: the text, the style, a
// transform; a frame drawn again after a change draws the change.
TEST_F(FcfDrawingTest, TheLayoutIsKeptUntilAChangeClearsIt) {
  QvSmartPtr<QvDbFcf> frame = frameOf(u"A");
  const QvDbFcfImpl& impl = *frame->fcfImpl();
  const auto draw = [&] {
    DrawingRecorder recorder;
    frame->drawWorld(&recorder);
    return recorder.polylines.size();
  };
  EXPECT_EQ(draw(), 4u);
  ASSERT_EQ(impl.layoutCache.size(), 1u);
  EXPECT_EQ(impl.layoutCache[0].rows.size(), 1u);
  EXPECT_EQ(draw(), 4u);
  EXPECT_EQ(impl.layoutCache.size(), 1u);
  frame->setText(u"A%%vB");
  EXPECT_TRUE(impl.layoutCache.empty());
  EXPECT_EQ(draw(), 5u);
  ASSERT_EQ(frame->applyTransform(QvGeTransform3d::uniformScaling(2.0)), eQvOk);
  EXPECT_TRUE(impl.layoutCache.empty());
  frame->setLocation({1.0, 0.0, 0.0});
  EXPECT_TRUE(impl.layoutCache.empty());
  EXPECT_EQ(draw(), 5u);
  frame->assignDimStyleId(frame->dimStyleId());
  EXPECT_FALSE(impl.layoutCache.empty()) << "the same style again";
}

// The frame's records: DWG carries its place, direction, text and style in every version, and
// R13 and R14 records also the three leading values (the frame's own one kept); DXF leaves out a
// default normal and direction, and a DXF record without the frame's subclass keeps the defaults.
TEST_F(FcfDrawingTest, ItsRecordsInDwgAndDxf) {
  QvSmartPtr<QvDbFcf> frame = frameOf(u"A%%vB", {0.0, 1.0, 0.0});
  frame->setLocation({1.0, 2.0, 3.0});
  frame->fcfImpl()->legacyValue = 2.5;
  for (const int version : {kR14, kR2000}) {
    SCOPED_TRACE(version);
    const QvSmartPtr<QvDbFcf> copy = dwgCopy(*frame, version);
    expectNear(copy->location(), {1.0, 2.0, 3.0});
    expectNear(QvGePoint3d() + copy->direction(), {0.0, 1.0, 0.0});
    EXPECT_EQ(std::string(copy->text().narrowText()), "A%%vB");
    EXPECT_EQ(copy->dimStyleId(), frame->dimStyleId());
    EXPECT_EQ(copy->fcfImpl()->legacyValue, version == kR14 ? 2.5 : 0.0);
  }
  const std::vector<RecordedItem> turned = dxfItems(*frame);
  EXPECT_EQ(itemOf(turned, 210), nullptr) << "the default normal";
  ASSERT_NE(itemOf(turned, 11), nullptr);
  const QvSmartPtr<QvDbFcf> read = dxfRead<QvDbFcf>(turned);
  expectNear(QvGePoint3d() + read->direction(), {0.0, 1.0, 0.0});
  expectNear(read->location(), {1.0, 2.0, 3.0});
  const std::vector<RecordedItem> plain = dxfItems(*frameOf(u"A"));
  EXPECT_EQ(itemOf(plain, 11), nullptr) << "the default direction";

  std::vector<RecordedItem> entityOnly = turned;
  entityOnly.erase(std::find_if(entityOnly.begin(), entityOnly.end(),
                                [](const RecordedItem& item) { return item.code == 100 && item.text == u"AcDbFcf"; }),
                   entityOnly.end());
  const QvSmartPtr<QvDbFcf> bare = dxfRead<QvDbFcf>(entityOnly);
  EXPECT_TRUE(bare->text().isEmpty());
  expectNear(bare->location(), {0.0, 0.0, 0.0});
  expectNear(QvGePoint3d() + bare->direction(), {1.0, 0.0, 0.0});
}

}  // namespace
