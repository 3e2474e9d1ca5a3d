// The annotation scale a drawing is made at (a paper-space viewport's own, else the drawing's
// current one), and annotative leaders and tolerance frames drawn with their data of that
// scale: the leader's path and arrowhead, the frame's place and size. Their operations work on
// their data of the current scale: the leader's vertices, curve and link, the frame's place,
// corners and layouts kept per scale; a transform moves every scale's data.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/blocks/block_reference.h"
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
#include "kit/db/dims/tests/viewport_draw_recorder.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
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
  // A leader from (0,0,0) to (10,0,0) made annotative at 1:1 and 1:2 (annotativeAtHalf), its
  // data of 1:2 running from (0,5,0) to (20,5,0).
  struct LeaderAtTwoScales {
    QvSmartPtr<QvDbLeader> leader;
    QvSmartPtr<QvDbLeaderObjectContextData> half;
  };
  LeaderAtTwoScales leaderAtTwoScales() {
    LeaderAtTwoScales made{add<QvDbLeader>(), {}};
    made.leader->addVertex({0.0, 0.0, 0.0});
    made.leader->addVertex({10.0, 0.0, 0.0});
    made.half = QvSmartPtr<QvDbLeaderObjectContextData>::cast(annotativeAtHalf(*made.leader).get());
    if (!made.half) ADD_FAILURE() << "no data of 1:2";
    else made.half->setVertices({{0.0, 5.0, 0.0}, {20.0, 5.0, 0.0}});
    return made;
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

using LeaderViewportDraw = ViewportDrawFor<DrawingRecorder>;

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

// An annotative leader declines the world draw and draws in a viewport's draw the path of its
// data at the scale drawn, its arrowhead in the ratio of the default scale to that one; at its
// default scale its own path and arrow.
TEST_F(AnnotativeDrawingTest, ALeaderDrawsItsDataOfTheScale) {
  const auto [leader, half] = leaderAtTwoScales();
  ASSERT_TRUE(half);
  leader->applyDatabaseDefaults(database_.get());
  leader->overrideDIMASZ(1.0);
  leader->overrideDIMSCALE(1.0);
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
    DrawingRecorder world;
    world.kind = kQvGiRegenStandard;
    EXPECT_FALSE(leader->drawWorld(&world));
    EXPECT_TRUE(world.polylines.empty() && world.polygons.empty());
    LeaderViewportDraw draw(nullptr);
    leader->drawViewport(&draw);
    const DrawingRecorder& recorder = draw.recorder;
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

// A draw made for a paper-space viewport takes that viewport's own scale, and an annotative
// entity's data of that scale; a draw naming no viewport, or an object that is no viewport,
// takes the drawing's current scale.
TEST_F(AnnotativeDrawingTest, ADrawForAViewportTakesItsScale) {
  const auto [leader, half] = leaderAtTwoScales();
  ASSERT_TRUE(half);
  QvSmartPtr<QvDbViewport> viewport = add<QvDbViewport>();
  nameScales(*viewport, {u"1:2"});
  QvSmartPtr<QvDbLine> other = add<QvDbLine>();
  makeCurrent(u"1:1");
  const struct {
    const char* name;
    QvDbStub* id;
    const char16_t* scale;
    bool halfData;
  } cases[] = {
      {"the viewport", viewport->objectId().stub(), u"1:2", true},
      {"no viewport", nullptr, u"1:1", false},
      {"a line", other->objectId().stub(), u"1:1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LeaderViewportDraw draw(c.id);
    EXPECT_EQ(identity(qvDrawAnnotationScale(draw, *leader)), identity(scale(c.scale)));
    const QvDbObjectContextDataPtr data = qvDrawContextData(draw, *leader);
    ASSERT_TRUE(data);
    EXPECT_EQ(data.get() == half.get(), c.halfData);
  }
}

// The vertex, direction and offset accessors and the curve of an annotative leader work on its
// data of the drawing's current scale; its own geometry stands at its default scale.
TEST_F(AnnotativeDrawingTest, AnAnnotativeLeadersAccessorsWorkOnItsDataOfTheCurrentScale) {
  const auto [leader, half] = leaderAtTwoScales();
  ASSERT_TRUE(half);
  half->setHorizontalDirection({0.0, 1.0, 0.0});
  makeCurrent(u"1:2");
  EXPECT_EQ(leader->vertexCount(), 2);
  expectNear(leader->tailVertex(), {20.0, 5.0, 0.0});
  expectNear(QvGePoint3d() + leader->annotationDirection(), {0.0, 1.0, 0.0});
  EXPECT_TRUE(leader->addVertex({30.0, 5.0, 0.0}));
  EXPECT_FALSE(leader->addVertex({30.0, 5.0, 0.0})) << "the last vertex of the data again";
  EXPECT_TRUE(leader->replaceVertex(0, {0.0, 6.0, 0.0}));
  leader->setOffsetToAnnotation({1.0, 2.0, 0.0});
  double end = 0.0;
  EXPECT_EQ(leader->endParameter(end), eQvOk);
  EXPECT_DOUBLE_EQ(end, 2.0);
  QvGePoint3d start;
  EXPECT_EQ(leader->startPoint(start), eQvOk);
  expectNear(start, {0.0, 6.0, 0.0});
  ASSERT_EQ(half->vertexCount(), 3);
  expectNear(half->vertexAt(0), {0.0, 6.0, 0.0});
  expectNear(half->vertexAt(2), {30.0, 5.0, 0.0});
  expectNear(QvGePoint3d() + half->annotationOffset(), {1.0, 2.0, 0.0});
  leader->dropLastVertex();
  EXPECT_EQ(half->vertexCount(), 2);

  makeCurrent(u"1:1");
  EXPECT_EQ(leader->vertexCount(), 2);
  expectNear(leader->tailVertex(), {10.0, 0.0, 0.0});
  expectNear(QvGePoint3d() + leader->annotationDirection(), {1.0, 0.0, 0.0});
  expectNear(QvGePoint3d() + leader->offsetToAnnotation(), {0.0, 0.0, 0.0});
  leader->dropLastVertex();
  EXPECT_EQ(leader->vertexCount(), 1);
  EXPECT_EQ(half->vertexCount(), 2) << "the default scale's change stays in the leader's own path";
}

// A transform moves every scale's data with the leader's own geometry; each annotation
// direction stays of unit length.
TEST_F(AnnotativeDrawingTest, ATransformMovesEveryScalesDataOfALeaderAndAFrame) {
  const auto [leader, half] = leaderAtTwoScales();
  ASSERT_TRUE(half);
  half->setHorizontalDirection({1.0, 0.0, 0.0});
  half->setBlockOffset({1.0, 0.0, 0.0});
  QvSmartPtr<QvDbFcf> frame = add<QvDbFcf>();
  frame->setText(u"A");
  const auto frameHalf = QvSmartPtr<QvDbFcfObjectContextData>::cast(annotativeAtHalf(*frame).get());
  ASSERT_TRUE(frameHalf);
  frameHalf->setLocation({30.0, 1.0, 0.0});
  frameHalf->setDirection({1.0, 0.0, 0.0});
  // A quarter turn about the origin, twice as large.
  const QvGeTransform3d turn = QvGeTransform3d::rotation(std::acos(0.0), {0.0, 0.0, 1.0}) *
                               QvGeTransform3d::uniformScaling(2.0);
  ASSERT_EQ(leader->applyTransform(turn), eQvOk);
  ASSERT_EQ(frame->applyTransform(turn), eQvOk);
  expectNear(half->vertexAt(1), {-10.0, 40.0, 0.0});
  expectNear(QvGePoint3d() + half->horizontalDirection(), {0.0, 1.0, 0.0});
  expectNear(QvGePoint3d() + half->blockOffset(), {0.0, 2.0, 0.0});
  expectNear(frameHalf->location(), {-2.0, 60.0, 0.0});
  expectNear(QvGePoint3d() + frameHalf->direction(), {0.0, 2.0, 0.0});
  makeCurrent(u"1:1");
  expectNear(leader->tailVertex(), {0.0, 20.0, 0.0});
}

// A leader linked to an annotative block reference keeps its offset from the reference's
// position at the current scale, and follows that position.
TEST_F(AnnotativeDrawingTest, ALeaderFollowsAnAnnotativeBlockReferenceAtTheCurrentScale) {
  QvSmartPtr<QvDbBlockReference> reference = add<QvDbBlockReference>();
  reference->setPosition({4.0, 4.0, 0.0});
  const auto at = QvSmartPtr<QvDbBlkRefObjectContextData>::cast(annotativeAtHalf(*reference).get());
  ASSERT_TRUE(at);
  at->setPosition({40.0, 4.0, 0.0});
  QvSmartPtr<QvDbLeader> leader = add<QvDbLeader>();
  leader->addVertex({0.0, 0.0, 0.0});
  leader->addVertex({38.0, 4.0, 0.0});
  makeCurrent(u"1:2");
  leader->linkAnnotation(reference->objectId());
  at->setPosition({50.0, 10.0, 0.0});
  ASSERT_EQ(leader->followAnnotation(), eQvOk);
  expectNear(leader->tailVertex(), {48.0, 10.0, 0.0});
  // At the reference's default scale, its own position.
  makeCurrent(u"1:1");
  ASSERT_EQ(leader->followAnnotation(), eQvOk);
  expectNear(leader->tailVertex(), {2.0, 4.0, 0.0});
}

// A leader linked to an annotative MText follows its place and attachment at the current scale
// and turns the attachment at that scale only; at the text's default scale, its own.
TEST_F(AnnotativeDrawingTest, ALeaderFollowsAnAnnotativeMTextAtTheCurrentScale) {
  QvSmartPtr<QvDbMText> text = add<QvDbMText>();
  text->assignInsertionPoint({10.0, 5.0, 0.0});
  text->assignAttachment(1);
  text->mtextImpl()->actualWidth = 4.0;
  text->mtextImpl()->actualHeight = 1.0;
  const auto half = QvSmartPtr<QvDbMTextObjectContextData>::cast(annotativeAtHalf(*text).get());
  ASSERT_TRUE(half);
  half->setVector11({-10.0, 5.0, 0.0});
  QvSmartPtr<QvDbLeader> leader = add<QvDbLeader>();
  for (const QvGePoint3d& point : {QvGePoint3d(0.0, -10.0, 0.0), QvGePoint3d(), QvGePoint3d(1.0, 1.0, 0.0)})
    leader->addVertex(point);
  leader->overrideDIMGAP(0.5);
  leader->overrideDIMSCALE(1.0);
  leader->overrideDIMTAD(0);
  makeCurrent(u"1:2");
  leader->linkAnnotation(text->objectId());
  ASSERT_EQ(leader->followAnnotation(), eQvOk);
  // Left of the leader: turned middle right, the end the gap to the right of the text.
  expectNear(leader->tailVertex(), {-9.5, 5.0, 0.0});
  EXPECT_TRUE(leader->hookLineOnXDirFlag());
  EXPECT_EQ(half->value70(), 6);
  EXPECT_EQ(text->attachment(), 1) << "its own attachment stays";
  makeCurrent(u"1:1");
  ASSERT_EQ(leader->followAnnotation(), eQvOk);
  expectNear(leader->tailVertex(), {9.5, 5.0, 0.0});
  EXPECT_FALSE(leader->hookLineOnXDirFlag());
  EXPECT_EQ(text->attachment(), 1);
}

// An annotative frame's location and direction are those of its data of the current scale,
// set there; its corners lie there, laid out at that scale (twice as large at 1:2).
TEST_F(AnnotativeDrawingTest, AnAnnotativeFramesPlaceAndCornersAreThoseOfTheCurrentScale) {
  QvSmartPtr<QvDbFcf> frame = add<QvDbFcf>();
  frame->setText(u"A");
  frame->setLocation({1.0, 1.0, 0.0});
  const auto half = QvSmartPtr<QvDbFcfObjectContextData>::cast(annotativeAtHalf(*frame).get());
  ASSERT_TRUE(half);
  half->setDirection({1.0, 0.0, 0.0});
  QvArray<QvGePoint3d> own, halfCorners;
  makeCurrent(u"1:1");
  frame->boundingPoints(own);
  makeCurrent(u"1:2");
  frame->setLocation({30.0, 1.0, 0.0});
  frame->setNormalAndDirection({0.0, 0.0, 1.0}, {0.0, 1.0, 0.0});
  expectNear(frame->location(), {30.0, 1.0, 0.0});
  expectNear(half->location(), {30.0, 1.0, 0.0});
  expectNear(QvGePoint3d() + frame->direction(), {0.0, 1.0, 0.0});
  frame->boundingPoints(halfCorners);
  ASSERT_EQ(own.length(), 4);
  ASSERT_EQ(halfCorners.length(), 4);
  const double ownWidth = own[1].distance(own[0]), ownHeight = own[3].distance(own[0]);
  EXPECT_GT(ownWidth, 0.0);
  EXPECT_NEAR(halfCorners[1].distance(halfCorners[0]), 2.0 * ownWidth, 1e-9);
  EXPECT_NEAR(halfCorners[3].distance(halfCorners[0]), 2.0 * ownHeight, 1e-9);
  // Turned onto (0, 1, 0) at (30, 1): the top edge runs up world y from left of the location.
  EXPECT_NEAR(halfCorners[0].x, 30.0 - 2.0 * (own[0].y - 1.0), 1e-9);
  EXPECT_NEAR(halfCorners[1].y - halfCorners[0].y, 2.0 * ownWidth, 1e-9);
  makeCurrent(u"1:1");
  expectNear(frame->location(), {1.0, 1.0, 0.0});
  expectNear(QvGePoint3d() + frame->direction(), {1.0, 0.0, 0.0});
}

// The frame keeps one layout per scale drawn; a placement change at a scale empties that scale's
// layout only, a change of the text all of them.
TEST_F(AnnotativeDrawingTest, AFrameKeepsALayoutPerScaleDrawn) {
  QvSmartPtr<QvDbFcf> frame = add<QvDbFcf>();
  frame->setText(u"A%%vB");
  ASSERT_TRUE(annotativeAtHalf(*frame));
  const QvDbFcfImpl& impl = *frame->fcfImpl();
  for (const char16_t* current : {u"1:1", u"1:2", u"1:1"}) {
    makeCurrent(current);
    DrawingRecorder recorder;
    frame->drawWorld(&recorder);
  }
  ASSERT_EQ(impl.layoutCache.size(), 2u);
  EXPECT_DOUBLE_EQ(impl.layoutCache[0].scale, 1.0);
  EXPECT_DOUBLE_EQ(impl.layoutCache[1].scale, 0.5);
  EXPECT_FALSE(impl.layoutCache[1].rows.empty());
  makeCurrent(u"1:2");
  frame->setLocation({5.0, 0.0, 0.0});
  ASSERT_EQ(impl.layoutCache.size(), 2u);
  EXPECT_FALSE(impl.layoutCache[0].rows.empty());
  EXPECT_TRUE(impl.layoutCache[1].rows.empty());
  frame->setText(u"C");
  EXPECT_TRUE(impl.layoutCache.empty());
}

// Taking a scale's data makes it the leader's and the frame's own geometry; data of the other
// kind is refused (63).
TEST_F(AnnotativeDrawingTest, TakingAScalesDataMakesItTheEntitysOwn) {
  QvSmartPtr<QvDbLeader> leader = add<QvDbLeader>();
  leader->addVertex({0.0, 0.0, 0.0});
  leader->addVertex({10.0, 0.0, 0.0});
  const auto half = QvSmartPtr<QvDbLeaderObjectContextData>::cast(annotativeAtHalf(*leader).get());
  ASSERT_TRUE(half);
  half->setVertices({{0.0, 5.0, 0.0}, {20.0, 5.0, 0.0}, {25.0, 5.0, 0.0}});
  half->setHorizontalDirection({0.0, 1.0, 0.0});
  half->setHooklineFlag(false);
  QvSmartPtr<QvDbFcf> frame = add<QvDbFcf>();
  frame->setText(u"A");
  const auto frameHalf = QvSmartPtr<QvDbFcfObjectContextData>::cast(annotativeAtHalf(*frame).get());
  ASSERT_TRUE(frameHalf);
  frameHalf->setLocation({30.0, 1.0, 0.0});
  frameHalf->setDirection({0.0, 1.0, 0.0});

  leader->leaderImpl()->takeContextData(leader.get(), half.get(), 0);
  frame->fcfImpl()->takeContextData(frame.get(), frameHalf.get(), 0);
  const QvDbLeaderImpl& own = *leader->leaderImpl();
  ASSERT_EQ(own.vertices.size(), 3u);
  expectNear(own.vertices[2], {25.0, 5.0, 0.0});
  expectNear(QvGePoint3d() + own.horizontalDirection, {0.0, 1.0, 0.0});
  EXPECT_FALSE(own.hookLineOnXDir);
  expectNear(frame->fcfImpl()->location, {30.0, 1.0, 0.0});
  expectNear(QvGePoint3d() + frame->fcfImpl()->direction, {0.0, 1.0, 0.0});
  EXPECT_EQ(qvCodeThrownBy([&] { leader->leaderImpl()->takeContextData(leader.get(), frameHalf.get(), 0); }),
            eQvNotThatKindOfClass);
  EXPECT_EQ(qvCodeThrownBy([&] { frame->fcfImpl()->takeContextData(frame.get(), half.get(), 0); }),
            eQvNotThatKindOfClass);
}
