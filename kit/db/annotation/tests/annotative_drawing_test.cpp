// The annotation scale a drawing is made at (a paper-space viewport's own, else the drawing's
// current one), and annotative leaders and tolerance frames drawn with their data of that
// scale: the leader's path and arrowhead, the frame's place and size.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/blocks/viewport_annotation_scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/tests/drawing_recorder.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class AnnotativeDrawingTest : public ObjectTest {
 protected:
  QvDbObjectContextPtr scale(const char16_t* name) {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
  }
  static std::uintptr_t identity(const QvDbObjectContextPtr& context) { return context ? context->uniqueIdentifier() : 0; }
  void makeCurrent(const char16_t* name) { database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scale(name).get())); }
  static QvDbObjectContextPE& contexts(const QvDbObject* object) {
    auto* kind = dynamic_cast<QvDbObjectContextPE*>(qvObjectContextInterface(object).get());
    if (kind == nullptr) ADD_FAILURE() << "no context extension";
    return *kind;
  }
  // Makes entity annotative at 1:1 (its default data) and 1:2: the data of 1:2.
  QvDbObjectContextDataPtr annotativeAtHalf(QvDbEntity& entity) {
    makeCurrent(u"1:1");
    EXPECT_EQ(qvAnnotativeObjectPE(&entity).setAnnotative(&entity, true), eQvOk);
    EXPECT_EQ(contexts(&entity).attachContext(&entity, *scale(u"1:2")), eQvOk);
    return contexts(&entity).dataForContext(&entity, *scale(u"1:2"));
  }
  // Gives viewport a scale record naming the scales in order.
  void nameScales(QvDbViewport& viewport, const std::vector<const char16_t*>& names) {
    QvResBufPtr head, at;
    for (const char16_t* name : names) {
      QvResBufPtr item = QvResBuf::create(340);
      item->setObjectId(QvDbObjectId(reinterpret_cast<QvDbStub*>(scale(name)->uniqueIdentifier())));
      at = head ? at->setNext(item.get()) : (head = item);
    }
    qvAssignXrecordItems(viewport.xrecordInExtensionDictionary(QvString(kQvViewportScaleRecord), true).get(), head.get());
  }
};

}  // namespace

// A viewport's own scale is the last its record names; without a record, and for a draw made
// for no viewport, the drawing's current scale.
TEST_F(AnnotativeDrawingTest, TheScaleADrawingIsMadeAt) {
  makeCurrent(u"1:1");
  QvSmartPtr<QvDbViewport> plain = add<QvDbViewport>();
  EXPECT_EQ(identity(qvViewportAnnotationScale(*plain, plain.get())), identity(scale(u"1:1")));
  QvSmartPtr<QvDbViewport> named = add<QvDbViewport>();
  nameScales(*named, {u"1:4", u"1:2"});
  EXPECT_EQ(identity(qvViewportAnnotationScale(*named, named.get())), identity(scale(u"1:2")));
  makeCurrent(u"1:4");
  EXPECT_EQ(identity(qvViewportAnnotationScale(*plain, plain.get())), identity(scale(u"1:4")));
  DrawingRecorder world;
  EXPECT_EQ(identity(qvDrawAnnotationScale(world, *named)), identity(scale(u"1:4")));
}

// An annotative leader draws the path of its data at the scale drawn, its arrowhead in the
// ratio of the default scale to that one; at its default scale its own path and arrow.
TEST_F(AnnotativeDrawingTest, ALeaderDrawsItsDataOfTheScale) {
  QvSmartPtr<QvDbLeader> leader = add<QvDbLeader>();
  leader->applyDatabaseDefaults(database_.get());
  leader->addVertex({0.0, 0.0, 0.0});
  leader->addVertex({10.0, 0.0, 0.0});
  leader->overrideDIMASZ(1.0);
  leader->overrideDIMSCALE(1.0);
  const auto half = QvSmartPtr<QvDbLeaderObjectContextData>::cast(annotativeAtHalf(*leader).get());
  ASSERT_TRUE(half);
  half->setVertices({{0.0, 5.0, 0.0}, {20.0, 5.0, 0.0}});
  const struct {
    const char16_t* current;
    QvGePoint3d tip, pathEnd;
    double arrowLength;
  } cases[] = {
      {u"1:1", {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, 1.0},
      {u"1:2", {0.0, 5.0, 0.0}, {20.0, 5.0, 0.0}, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QvString(c.current).narrowText()));
    makeCurrent(c.current);
    DrawingRecorder recorder;
    recorder.kind = kQvGiRegenStandard;
    leader->drawWorld(&recorder);
    ASSERT_EQ(recorder.polygons.size(), 1u) << "the arrowhead";
    expectNear(recorder.polygons[0][1], c.tip);
    EXPECT_NEAR(c.tip.x - recorder.polygons[0][0].x, -c.arrowLength, 1e-9);
    ASSERT_FALSE(recorder.polylines.empty());
    expectNear(recorder.polylines.back().back(), c.pathEnd);
  }
}

// An annotative frame stands at its data's place at the scale drawn, laid out twice as large at
// 1:2 as at its default 1:1.
TEST_F(AnnotativeDrawingTest, AFrameDrawsAtItsDataOfTheScale) {
  QvSmartPtr<QvDbFcf> frame = add<QvDbFcf>();
  frame->applyDatabaseDefaults(database_.get());
  frame->setText(u"A");
  frame->setLocation({1.0, 1.0, 0.0});
  const auto half = QvSmartPtr<QvDbFcfObjectContextData>::cast(annotativeAtHalf(*frame).get());
  ASSERT_TRUE(half);
  half->setLocation({30.0, 1.0, 0.0});
  half->setDirection({1.0, 0.0, 0.0});
  const auto heightDrawn = [&](const char16_t* current, QvGePoint3d& firstLineStart) {
    makeCurrent(current);
    DrawingRecorder recorder;
    recorder.kind = kQvGiRegenStandard;
    frame->drawWorld(&recorder);
    EXPECT_FALSE(recorder.polylines.empty());
    if (recorder.polylines.empty()) return 0.0;
    firstLineStart = recorder.polylines[0][0];
    return recorder.polylines[0][0].y - recorder.polylines[0][1].y;  // the left line
  };
  QvGePoint3d own, halfStart;
  const double ownHeight = heightDrawn(u"1:1", own);
  const double halfHeight = heightDrawn(u"1:2", halfStart);
  EXPECT_DOUBLE_EQ(own.x, 1.0);
  EXPECT_DOUBLE_EQ(halfStart.x, 30.0);
  EXPECT_GT(ownHeight, 0.0);
  EXPECT_NEAR(halfHeight, 2.0 * ownHeight, 1e-9);
}
