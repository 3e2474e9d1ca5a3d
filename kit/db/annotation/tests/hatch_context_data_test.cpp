// Hatch scale data: pattern lines, pattern scale and loops of every geometry in DWG and DXF,
// the DXF loop groups a damaged record may hold, the copy from a hatch and the stroke cache.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/hatch_context_data.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/ge/circ_arc2d.h"
#include "kit/ge/line2d.h"
#include "kit/ge/polyline2d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Loop = QvDbHatchImpl::Loop;

class HatchContextDataTest : public ObjectTest {
 protected:
  // Creates hatch data tied to the scale of the given name. The names used in these tests are not
  // added here, so they have to be listed in the test database already.
  QvDbHatchScaleContextDataPtr boundTo(const char16_t* name) {
    QvDbHatchScaleContextDataPtr data = add<QvDbHatchScaleContextData>();
    data->setContextObject(
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name).get());
    return data;
  }
  // A pattern line whose lengths halve to exact numbers, which the copy at 1:2 depends on. The
  // negative dash checks that signs are kept as well.
  static QvHatchPatternLine dashed() {
    QvHatchPatternLine line;
    line.angle = 0.5;
    line.basePoint = QvGePoint2d(1, 2);
    line.offset = QvGeVector2d(0, 3);
    line.dashes.append(2.0);
    line.dashes.append(-1.0);
    return line;
  }
  // An empty loop, a polyline loop and an edge loop of a line and an arc.
  static QvArray<Loop> threeLoops() {
    QvArray<Loop> loops;
    loops.append(Loop());
    Loop polylineLoop;
    // The two loops with geometry get different flags, and the round trip expects this 0x202 back
    // unchanged.
    polylineLoop.loopFlags = 0x202;
    auto polyline = std::make_unique<QvGePolyline2d>();
    for (const QvGePoint2d& p : {QvGePoint2d(0, 0), QvGePoint2d(4, 0), QvGePoint2d(4, 4)}) polyline->vertices().append(p);
    polyline->setClosed(true);
    // The loop takes over the polyline, so the local pointer is empty from here on and the
    // vertices must be filled in before.
    polylineLoop.takePolyline(std::move(polyline));
    loops.append(polylineLoop);
    Loop edgeLoop;
    edgeLoop.loopFlags = 1;
    auto edges = std::make_unique<QvHatchEdgeList>();
    edges->append(new QvGeLineSeg2d(QvGePoint2d(0, 0), QvGePoint2d(2, 0)));
    // The arc has its center at (1, 0) and a radius of 1, so it starts at (2, 0), where the line
    // ends, and returns very nearly to (0, 0), where the line starts. The edges thus form a closed
    // half disc.
    edges->append(new QvGeCircArc2d(QvGePoint2d(1, 0), 1.0, 0.0, 3.14159, qvGeXAxis2d, false));
    edgeLoop.takeEdges(std::move(edges));
    loops.append(edgeLoop);
    return loops;
  }
};

TEST_F(HatchContextDataTest, PatternAndLoopsRoundTripInEveryVersionAndForm) {
  QvDbHatchScaleContextDataPtr data = boundTo(u"1:2");
  QvArray<QvHatchPatternLine> lines;
  lines.append(dashed());
  data->setPatternLines(lines);
  data->setPatternScale(2.5);
  // Not the zero vector a new object has, so a reader that skips this field is caught.
  data->setVector(QvGeVector3d(0, 0, 1));
  data->setLoops(threeLoops());
  std::vector<QvDbHatchScaleContextDataPtr> copies;
  for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*data, version));
  copies.push_back(dxfObject<QvDbHatchScaleContextData>(dxfItems(*data)));
  for (const QvDbHatchScaleContextDataPtr& copy : copies) {
    EXPECT_EQ(copy->scaleId(), data->scaleId());
    ASSERT_EQ(copy->patternLines().length(), 1u);
    const QvHatchPatternLine& line = copy->patternLines()[0];
    EXPECT_DOUBLE_EQ(line.angle, 0.5);
    EXPECT_EQ(line.basePoint, QvGePoint2d(1, 2));
    EXPECT_EQ(std::vector<double>(line.dashes.begin(), line.dashes.end()), (std::vector<double>{2.0, -1.0}));
    EXPECT_EQ(copy->patternScale(), 2.5);
    EXPECT_EQ(copy->vector(), QvGeVector3d(0, 0, 1));
    const QvArray<Loop>& loops = copy->loops();
    // An ASSERT, since the lines below index the loops. The null checks on polyline and edges stop
    // the test in the same way before they are used.
    ASSERT_EQ(loops.length(), 3u);
    EXPECT_FALSE(loops[0].hasGeometry());
    ASSERT_NE(loops[1].polyline, nullptr);
    EXPECT_EQ(loops[1].loopFlags, 0x202);
    EXPECT_EQ(loops[1].polyline->vertices().length(), 3u);
    EXPECT_TRUE(loops[1].polyline->isClosed());
    ASSERT_NE(loops[2].edges, nullptr);
    ASSERT_EQ(loops[2].edges->length(), 2u);
    // The kinds are checked in order, because each edge is filed with a type that tells the reader
    // which curve to build; a wrong type would give the wrong class here.
    EXPECT_EQ((*loops[2].edges)[0]->kind(), kLineSeg2d);
    EXPECT_EQ((*loops[2].edges)[1]->kind(), kCircArc2d);
  }
  // A new object: the marker, no pattern lines, scale 1, a zero vector and no loops.
  const std::vector<RecordedItem> fresh = dxfItems(*add<QvDbHatchScaleContextData>());
  EXPECT_EQ(ownCodes(fresh), (std::vector<int>{78, 40, 10, 90}));
}

TEST_F(HatchContextDataTest, DamagedDxfLoopsAreRefused) {
  QvDbHatchScaleContextDataPtr data = boundTo(u"1:1");
  data->setLoops(threeLoops());
  std::vector<RecordedItem> items = dxfItems(*data);
  // The edge loop's first edge type becomes 5: 67.
  std::vector<RecordedItem> badEdge = items;
  // The search runs from the back because the edge loop is the last of the three. It passes over
  // the arc's type and stops at the line's, which is 1, before it can reach any group 72 of the
  // polyline loop.
  for (auto it = badEdge.rbegin(); it != badEdge.rend(); ++it) {
    if (it->code == 72 && it->integer == 1) {
      it->integer = 5;
      break;
    }
  }
  MarkerDxfFiler filer;
  filer.items = badEdge;
  EXPECT_EQ(qvCodeThrownBy([&] { add<QvDbHatchScaleContextData>()->readDxfFields(&filer); }), eQvInvalidGroupCode);
  // Geometry announced before any loop: 28.
  std::vector<RecordedItem> early;
  // Keeps the record up to the first group 90. The reader has then been told of three loops but
  // has seen none begin when group 290 arrives, so there is no loop to which the geometry could
  // belong.
  for (const RecordedItem& item : items) {
    early.push_back(item);
    if (item.code == 90) break;  // the count only
  }
  RecordedItem geometry;
  geometry.code = 290;
  early.push_back(geometry);
  MarkerDxfFiler earlyFiler;
  earlyFiler.items = early;
  EXPECT_EQ(qvCodeThrownBy([&] { add<QvDbHatchScaleContextData>()->readDxfFields(&earlyFiler); }), eQvInvalidIndex);
}

TEST_F(HatchContextDataTest, TakesAHatchsPatternScaledAndKeepsTheStrokeCache) {
  QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
  hatch->hatchImpl()->patternLines.append(dashed());
  hatch->hatchImpl()->patternScale = 3.0;
  QvDbHatchScaleContextDataPtr data = boundTo(u"1:2");
  // The data is bound to 1:2, so lengths are halved on the way in: base point (1, 2) becomes (0.5,
  // 1), offset (0, 3) becomes (0, 1.5) and the dash of 2 becomes 1. The angle is not a length and
  // stays 0.5.
  data->assignFrom(hatch.get());
  ASSERT_EQ(data->patternLines().length(), 1u);
  const QvHatchPatternLine& scaled = data->patternLines()[0];
  EXPECT_EQ(scaled.basePoint, QvGePoint2d(0.5, 1));
  EXPECT_EQ(scaled.offset, QvGeVector2d(0, 1.5));
  EXPECT_DOUBLE_EQ(scaled.angle, 0.5);
  EXPECT_EQ(scaled.dashes[0], 1.0);
  // The pattern scale is taken over as it is; only the lines are brought to the annotation scale.
  EXPECT_EQ(data->patternScale(), 3.0);
  EXPECT_EQ(hatch->hatchImpl()->patternLines[0].basePoint, QvGePoint2d(1, 2)) << "the hatch keeps its lines";
  // Without a scale object the lines come unscaled.
  QvDbHatchScaleContextDataPtr unbound = add<QvDbHatchScaleContextData>();
  unbound->assignFrom(hatch.get());
  EXPECT_EQ(unbound->patternLines()[0].basePoint, QvGePoint2d(1, 2));

  QvArray<QvGePoint2d> starts, ends;
  starts.append(QvGePoint2d(0, 0));
  ends.append(QvGePoint2d(1, 0));
  // Starts and ends run in parallel, one pair for each stroke, so both arrays need the same
  // length.
  data->setCachedLines(starts, ends);
  EXPECT_TRUE(data->cachedLinesValid());
  // Marks the cache as out of date but does not empty it. The strokes can still be fetched, so a
  // caller has to ask cachedLinesValid() before relying on them.
  data->setCachedLinesInvalid(true);
  EXPECT_FALSE(data->cachedLinesValid());
  QvArray<QvGePoint2d> keptStarts, keptEnds;
  data->cachedLines(keptStarts, keptEnds);
  EXPECT_EQ(keptStarts.length(), 1u);
  EXPECT_EQ(keptEnds[0], QvGePoint2d(1, 0));
}

TEST_F(HatchContextDataTest, ViewDataRoundTripsBehindTheHatchData) {
  QvDbHatchViewContextDataPtr view = add<QvDbHatchViewContextData>();
  view->setContextObject(
      database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:4").get());
  view->setPatternScale(4.0);
  view->setLoops(threeLoops());
  QvDbHatchViewContextDataImpl& impl = *view->viewDataImpl();
  // The scale's id is borrowed simply because it names an object in the database, which lets the
  // reference be compared after each round trip.
  impl.viewObjectId = view->scaleId();
  impl.viewDirection = QvGeVector3d(0, 1, 0);
  impl.viewAngle = 0.25;
  impl.viewFlag = true;
  std::vector<QvDbHatchViewContextDataPtr> copies;
  for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*view, version));
  std::vector<RecordedItem> items = dxfItems(*view);
  copies.push_back(dxfObject<QvDbHatchViewContextData>(items));
  // A group the view does not read, between its direction and angle, is passed over.
  RecordedItem stray;
  stray.code = 40;
  stray.real = 9.0;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->code == 51) {
      // For a reverse iterator, base() is one past the item, so base() - 1 is the group 51 itself
      // and the stray lands just before it. Inserting may invalidate the iterators, which is why
      // the loop is left at once.
      items.insert(it.base() - 1, stray);
      break;
    }
  }
  // Must read like the other copies. If the reader stopped at the unknown group, the angle and the
  // flag behind it would keep their defaults.
  copies.push_back(dxfObject<QvDbHatchViewContextData>(items));
  for (const QvDbHatchViewContextDataPtr& copy : copies) {
    const QvDbHatchViewContextDataImpl& read = *copy->viewDataImpl();
    EXPECT_EQ(copy->patternScale(), 4.0);
    EXPECT_EQ(copy->loops().length(), 3u);
    EXPECT_EQ(read.viewObjectId, view->scaleId());
    EXPECT_EQ(read.viewDirection, QvGeVector3d(0, 1, 0));
    EXPECT_DOUBLE_EQ(read.viewAngle, 0.25);
    EXPECT_TRUE(read.viewFlag);
  }
  // Lists the view's own groups only; the hatch data's 78, 40, 10 and 90 are not among them.
  EXPECT_EQ(ownCodes(dxfItems(*add<QvDbHatchViewContextData>())), (std::vector<int>{330, 10, 51, 290}));

  // A hatch copies nothing into view data; other view data copies everything.
  QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
  hatch->hatchImpl()->patternScale = 7.0;
  // The hatch's 7 would replace the 4 if anything were copied. Plain hatch data does take the
  // pattern scale from a hatch, so view data behaves differently from the class it builds on.
  view->assignFrom(hatch.get());
  EXPECT_EQ(view->patternScale(), 4.0);
  QvDbHatchViewContextDataPtr other = add<QvDbHatchViewContextData>();
  other->assignFrom(view.get());
  EXPECT_EQ(other->patternScale(), 4.0);
  EXPECT_TRUE(other->viewDataImpl()->viewFlag);
}

}  // namespace
