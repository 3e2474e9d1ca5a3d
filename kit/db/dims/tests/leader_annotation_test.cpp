// A leader's link to its annotation: where the last vertex goes at a text (by the attachment,
// the gap and text above), at a tolerance frame and at a block reference; following the
// annotation when it changes, dropping the link when it is erased or unlinked, and the link
// through files and undo.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/conversion_meter.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/line.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class LeaderAnnotationTest : public EntityTest {
 protected:
  // A new entity of model space, closed: its id.
  template <class T, class Fill>
  QvDbObjectId append(Fill&& fill) {
    QvSmartPtr<T> made = T::newInstance();
    made->applyDatabaseDefaults(database_.get());
    fill(*made);
    QvDbBlockTableRecordPtr space(database_->currentSpaceId().safeOpenObject(kQvDbForWrite));
    const QvDbObjectId id = space->appendEntity(made.get());
    made->closeObject();
    return id;
  }
  // A text at location with attachment, 4 wide and 1 high as laid out.
  QvDbObjectId text(const QvGePoint3d& location, int attachment) {
    return append<QvDbMText>([&](QvDbMText& text) {
      text.assignInsertionPoint(location);
      text.assignAttachment(attachment);
      text.mtextImpl()->actualWidth = 4.0;
      text.mtextImpl()->actualHeight = 1.0;
    });
  }
  // A leader from (0,-10) through (0,0) to (1,1), its gap 0.5 and DIMTAD as given.
  QvDbObjectId leader(std::int16_t textAbove = 0) {
    return append<QvDbLeader>([&](QvDbLeader& leader) {
      for (const QvGePoint3d& point : {QvGePoint3d(0.0, -10.0, 0.0), QvGePoint3d(), QvGePoint3d(1.0, 1.0, 0.0)})
        leader.addVertex(point);
      leader.overrideDIMGAP(0.5);
      leader.overrideDIMSCALE(1.0);
      leader.overrideDIMTAD(textAbove);
    });
  }
  static QvSmartPtr<QvDbLeader> open(QvDbObjectId id, QvDbOpenMode mode = kQvDbForRead) {
    return QvSmartPtr<QvDbLeader>(id.safeOpenObject(mode));
  }
  static void link(QvDbObjectId leaderId, QvDbObjectId annotation) { open(leaderId, kQvDbForWrite)->linkAnnotation(annotation); }
  static QvGePoint3d tailOf(QvDbObjectId leaderId) { return open(leaderId)->tailVertex(); }
  // Moves a closed entity by offset (a text's location, a block reference's position).
  static void move(QvDbObjectId id, const QvGeVector3d& offset) {
    QvSmartPtr<QvDbEntity>(id.safeOpenObject(kQvDbForWrite))->applyTransform(QvGeTransform3d::translation(offset));
  }
};

}  // namespace

// At a text the leader ends beside it by the gap, on the side it comes from: a text left of
// the vertex before turns to middle right and the hook runs against the direction; one to the
// right turns to middle left; with DIMTAD the end goes below the text by its height (by the
// attachment's row) and the gap.
TEST_F(LeaderAnnotationTest, FollowsATextByItsAttachmentGapAndTextAbove) {
  const struct {
    const char* name;
    QvGePoint3d location;
    int attachment;
    std::int16_t textAbove;
    int attachmentAfter;
    bool hookOnX;
    QvGePoint3d end;
  } cases[] = {
      {"top left, left of the leader", {-10.0, 5.0, 0.0}, 1, 0, 6, true, {-9.5, 5.0, 0.0}},
      {"top left, right of the leader", {10.0, 5.0, 0.0}, 1, 0, 1, false, {9.5, 5.0, 0.0}},
      {"centred, right of the leader", {10.0, 5.0, 0.0}, 5, 0, 4, false, {9.5, 5.0, 0.0}},
      {"centred, left of the leader", {-10.0, 5.0, 0.0}, 2, 0, 6, true, {-9.5, 5.0, 0.0}},
      {"bottom right, its middle left of the leader", {1.0, 5.0, 0.0}, 9, 0, 9, true, {1.5, 5.0, 0.0}},
      {"bottom right, right of the leader", {10.0, 5.0, 0.0}, 9, 0, 4, false, {9.5, 5.0, 0.0}},
      {"text above, top attached", {10.0, 5.0, 0.0}, 1, 1, 1, false, {9.5, 3.5, 0.0}},
      {"text above, middle attached", {10.0, 5.0, 0.0}, 4, 1, 4, false, {9.5, 4.0, 0.0}},
      {"text above, bottom attached", {10.0, 5.0, 0.0}, 7, 1, 7, false, {9.5, 4.5, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QvDbObjectId textId = text(c.location, c.attachment);
    const QvDbObjectId leaderId = leader(c.textAbove);
    link(leaderId, textId);
    {
      QvSmartPtr<QvDbLeader> opened = open(leaderId, kQvDbForWrite);
      EXPECT_EQ(opened->followAnnotation(), eQvOk);
      expectNear(opened->tailVertex(), c.end);
      EXPECT_EQ(opened->hookLineOnXDirFlag(), c.hookOnX);
      EXPECT_EQ(opened->leaderImpl()->textWidth, 4.0);
      EXPECT_EQ(opened->leaderImpl()->textHeight, 1.0);
    }
    EXPECT_EQ(QvSmartPtr<QvDbMText>(textId.safeOpenObject(kQvDbForRead))->attachment(), c.attachmentAfter);
  }
}

// A linked text that moves takes the leader's end with it through its notices; after unlinking
// it does not, and the text no longer lists the leader.
TEST_F(LeaderAnnotationTest, FollowsAMovedTextUntilUnlinked) {
  const QvDbObjectId textId = text({10.0, 5.0, 0.0}, 4);
  const QvDbObjectId leaderId = leader();
  link(leaderId, textId);
  EXPECT_EQ(open(leaderId)->linkedAnnotationId(), textId);
  EXPECT_EQ(open(leaderId)->leaderImpl()->annotationType, QvDbLeaderImpl::kTextAnnotation);
  EXPECT_TRUE(QvDbObjectPtr(textId.safeOpenObject(kQvDbForRead))->hasPersistentReactor(leaderId));
  move(textId, {2.0, 3.0, 0.0});
  expectNear(tailOf(leaderId), {11.5, 8.0, 0.0});
  EXPECT_TRUE(open(leaderId)->hookLineFlag()) << "the last segment now rises from the vertex before";

  EXPECT_EQ(open(leaderId, kQvDbForWrite)->unlinkAnnotation(), eQvOk);
  EXPECT_FALSE(QvDbObjectPtr(textId.safeOpenObject(kQvDbForRead))->hasPersistentReactor(leaderId));
  EXPECT_EQ(open(leaderId)->leaderImpl()->annotationType, QvDbLeaderImpl::kNoAnnotation);
  move(textId, {2.0, 3.0, 0.0});
  expectNear(tailOf(leaderId), {11.5, 8.0, 0.0});
  EXPECT_EQ(open(leaderId, kQvDbForWrite)->followAnnotation(), eQvNotApplicable);
}

// A text that a save's preparation changes for an older version is not followed: the leader
// keeps its end until the next change after the preparation.
TEST_F(LeaderAnnotationTest, AChangeWhileASavePreparesTheDrawingIsNotFollowed) {
  const QvDbObjectId textId = text({10.0, 5.0, 0.0}, 4);
  const QvDbObjectId leaderId = leader();
  link(leaderId, textId);
  ASSERT_EQ(open(leaderId, kQvDbForWrite)->followAnnotation(), eQvOk);
  const QvGePoint3d before = tailOf(leaderId);
  QvDbConversionMeter& meter = database_->databaseImpl()->conversionMeter;
  meter.setOwner(database_.get());
  meter.startMeter(QvString());
  move(textId, {2.0, 3.0, 0.0});
  meter.stopMeter();
  expectNear(tailOf(leaderId), before);
  move(textId, {2.0, 3.0, 0.0});
  expectNear(tailOf(leaderId), before + QvGeVector3d(4.0, 6.0, 0.0));
}

// A frame's leader ends at its left end when the frame lies ahead of the vertex before, else at
// its right end; the leader takes the frame's width and height from its corners.
TEST_F(LeaderAnnotationTest, FollowsAFrameToTheNearEnd) {
  for (const double x : {10.0, -30.0}) {
    SCOPED_TRACE(x);
    const QvDbObjectId frameId = append<QvDbFcf>([&](QvDbFcf& frame) {
      frame.setText(u"AB%%vC");
      frame.setLocation({x, 2.0, 0.0});
    });
    QvArray<QvGePoint3d> corners;
    QvSmartPtr<QvDbFcf>(frameId.safeOpenObject(kQvDbForRead))->boundingPoints(corners);
    ASSERT_EQ(corners.length(), 4u);
    const double width = corners[1].x - corners[0].x;
    const QvDbObjectId leaderId = leader();
    link(leaderId, frameId);
    EXPECT_EQ(open(leaderId, kQvDbForWrite)->followAnnotation(), eQvOk);
    const bool fromRight = x < 0.0;
    expectNear(tailOf(leaderId), {fromRight ? x + width : x, 2.0, 0.0});
    EXPECT_EQ(open(leaderId)->hookLineOnXDirFlag(), fromRight);
    EXPECT_DOUBLE_EQ(open(leaderId)->leaderImpl()->textHeight, width);
    move(frameId, {0.0, 1.0, 0.0});
    expectNear(tailOf(leaderId), {fromRight ? x + width : x, 3.0, 0.0});
  }
}

// A frame's corners and outline (the test's context measures no text: a box is one text height
// wide): a row of two boxes is one rectangle (the outline the corners themselves); a row of
// two boxes over one of one steps the outline's right side; a frame turned to
// (0,1,0) turns its corners about the location.
TEST_F(LeaderAnnotationTest, FrameCornersAndOutline) {
  const auto frameOf = [&](const char16_t* text, const QvGeVector3d& direction) {
    QvSmartPtr<QvDbFcf> frame = make<QvDbFcf>();
    frame->setText(text);
    frame->setLocation({5.0, 1.0, 0.0});
    frame->setNormalAndDirection({0.0, 0.0, 1.0}, direction);
    return frame;
  };
  QvArray<QvGePoint3d> corners, outline;
  QvSmartPtr<QvDbFcf> row = frameOf(u"A%%vB", {1.0, 0.0, 0.0});
  row->boundingPoints(corners);
  row->outlinePoints(outline);
  ASSERT_EQ(corners.length(), 4u);
  ASSERT_EQ(outline.length(), 4u);
  for (unsigned i = 0; i < 4; ++i) expectNear(outline[i], corners[i]);
  EXPECT_DOUBLE_EQ(corners[0].x, 5.0);
  EXPECT_DOUBLE_EQ(corners[0].y, corners[1].y);
  EXPECT_DOUBLE_EQ(corners[1].x, corners[2].x);
  EXPECT_NEAR(corners[0].y - 1.0, 1.0 - corners[3].y, 1e-9) << "the row is centred on the location";

  QvArray<QvGePoint3d> turned;
  frameOf(u"A%%vB", {0.0, 1.0, 0.0})->boundingPoints(turned);
  for (unsigned i = 0; i < 4; ++i)
    expectNear(turned[i], {5.0 - (corners[i].y - 1.0), 1.0 + (corners[i].x - 5.0), 0.0});

  QvArray<QvGePoint3d> stepped, steppedCorners;
  QvSmartPtr<QvDbFcf> rows = frameOf(u"A%%vB\nC", {1.0, 0.0, 0.0});
  rows->outlinePoints(stepped);
  rows->boundingPoints(steppedCorners);
  ASSERT_EQ(stepped.length(), 6u) << "top left, two corners per row, bottom left";
  EXPECT_GT(stepped[1].x, stepped[3].x);
  EXPECT_DOUBLE_EQ(stepped[2].y, stepped[3].y);
  expectNear(stepped[5], steppedCorners[3]);
  EXPECT_DOUBLE_EQ(steppedCorners[1].x, stepped[1].x) << "the widest row gives the right side";
}

// A block reference keeps the last vertex's offset from its position: moving the block moves
// the end by the same amount.
TEST_F(LeaderAnnotationTest, FollowsABlockReferenceKeepingItsOffset) {
  const QvDbObjectId blockId = append<QvDbBlockReference>([](QvDbBlockReference& reference) {
    reference.setPosition({4.0, 4.0, 0.0});
  });
  const QvDbObjectId leaderId = leader();
  link(leaderId, blockId);
  expectNear(QvGePoint3d() + open(leaderId)->leaderImpl()->blockOffset, {-3.0, -3.0, 0.0});
  move(blockId, {10.0, -2.0, 0.0});
  expectNear(tailOf(leaderId), {11.0, -1.0, 0.0});
  EXPECT_EQ(open(leaderId)->leaderImpl()->textWidth, 0.0);
}

// Linking what no leader links to throws 5, the old link gone already; a text in another
// plane or without size is not followed.
TEST_F(LeaderAnnotationTest, WhatCannotBeLinkedOrFollowed) {
  const QvDbObjectId textId = text({10.0, 5.0, 0.0}, 1);
  const QvDbObjectId lineId = append<QvDbLine>([](QvDbLine&) {});
  const QvDbObjectId leaderId = leader();
  link(leaderId, textId);
  EXPECT_EQ(qvCodeThrownBy([&] { link(leaderId, lineId); }), eQvInvalidInput);
  EXPECT_TRUE(open(leaderId)->linkedAnnotationId().isNull());
  EXPECT_FALSE(QvDbObjectPtr(textId.safeOpenObject(kQvDbForRead))->hasPersistentReactor(leaderId));

  const QvDbObjectId tilted = text({10.0, 5.0, 0.0}, 1);
  QvSmartPtr<QvDbMText>(tilted.safeOpenObject(kQvDbForWrite))->assignPlaneNormal({1.0, 0.0, 0.0});
  const QvDbObjectId empty = append<QvDbMText>([](QvDbMText&) {});
  for (const QvDbObjectId annotation : {tilted, empty}) {
    link(leaderId, annotation);
    QvSmartPtr<QvDbLeader> opened = open(leaderId, kQvDbForWrite);
    EXPECT_EQ(opened->followAnnotation(), eQvNotApplicable);
    expectNear(opened->tailVertex(), {1.0, 1.0, 0.0});
  }
}

// Erasing the annotation drops the link (the leader stays among its reactors); unerasing it
// links it again.
TEST_F(LeaderAnnotationTest, ErasingTheAnnotationTellsTheLeader) {
  const QvDbObjectId textId = text({10.0, 5.0, 0.0}, 4);
  const QvDbObjectId leaderId = leader();
  link(leaderId, textId);
  database_->startUndoMark();  // keeps the erased text in the database
  ASSERT_EQ(QvDbObjectPtr(textId.safeOpenObject(kQvDbForWrite))->erase(), eQvOk);
  EXPECT_TRUE(open(leaderId)->linkedAnnotationId().isNull());
  EXPECT_EQ(open(leaderId)->leaderImpl()->annotationType, QvDbLeaderImpl::kNoAnnotation);
  ASSERT_EQ(QvDbObjectPtr(textId.safeOpenObject(kQvDbForWrite, true))->erase(false), eQvOk);
  EXPECT_EQ(open(leaderId)->linkedAnnotationId(), textId);
  EXPECT_EQ(open(leaderId)->leaderImpl()->annotationType, QvDbLeaderImpl::kTextAnnotation);

  ASSERT_EQ(QvDbObjectPtr(textId.safeOpenObject(kQvDbForWrite))->erase(), eQvOk);
  EXPECT_TRUE(QvDbObjectPtr(textId.openObject(kQvDbForRead, true))->hasPersistentReactor(leaderId));
  EXPECT_EQ(qvCodeThrownBy([&] { link(leaderId, textId); }), eQvInvalidInput) << "an erased text does not link";
}

// The link survives DWG and DXF files (the leader's pair, the text's reactor) and is followed
// in the copy; an undo of the linking takes the pair and the reactor back.
TEST_F(LeaderAnnotationTest, TheLinkSurvivesFilesAndUndo) {
  const QvDbObjectId textId = text({10.0, 5.0, 0.0}, 4);
  const QvDbObjectId leaderId = leader();
  link(leaderId, textId);
  for (const int fileType : {0, 1}) {
    SCOPED_TRACE(fileType);
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database_->writeFile(stream.get(), fileType, QvDbFileVersion(kR2000), false);
    std::vector<std::uint8_t> bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    QvDbDatabasePtr copy = qvCreateDatabase(nullptr, false, 0);
    copy->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false);
    const QvDbObjectId copiedText = copy->idFromHandle(textId.handle());
    const QvDbObjectId copiedLeader = copy->idFromHandle(leaderId.handle());
    EXPECT_EQ(open(copiedLeader)->linkedAnnotationId(), copiedText);
    EXPECT_TRUE(QvDbObjectPtr(copiedText.safeOpenObject(kQvDbForRead))->hasPersistentReactor(copiedLeader));
    if (fileType == 1) continue;  // a DXF text keeps no laid-out size: nothing to follow by
    move(copiedText, {0.0, 3.0, 0.0});
    expectNear(tailOf(copiedLeader), {9.5, 8.0, 0.0});
  }

  const QvDbObjectId other = text({20.0, 5.0, 0.0}, 4);
  database_->startUndoMark();
  link(leaderId, other);
  database_->undo();
  EXPECT_EQ(open(leaderId)->linkedAnnotationId(), textId);
  EXPECT_TRUE(QvDbObjectPtr(textId.safeOpenObject(kQvDbForRead))->hasPersistentReactor(leaderId));
  EXPECT_FALSE(QvDbObjectPtr(other.safeOpenObject(kQvDbForRead))->hasPersistentReactor(leaderId));
}

namespace {

// A frame closed once watches its dimension style: a change of the style lays the frame out
// again with the new values, and the watch moves to another style assigned.
TEST_F(LeaderAnnotationTest, AFrameWatchesItsStyle) {
  const QvDbObjectId frameId = append<QvDbFcf>([](QvDbFcf& frame) { frame.setText(u"A"); });
  const QvDbObjectId styleId = QvSmartPtr<QvDbFcf>(frameId.safeOpenObject(kQvDbForRead))->dimStyleId();
  ASSERT_FALSE(styleId.isNull()) << "the drawing's current style";
  EXPECT_TRUE(QvDbObjectPtr(styleId.safeOpenObject(kQvDbForRead))->hasPersistentReactor(frameId));
  const auto height = [&] {
    QvArray<QvGePoint3d> corners;
    QvSmartPtr<QvDbFcf>(frameId.safeOpenObject(kQvDbForRead))->boundingPoints(corners);
    return corners[0].distance(corners[3]);
  };
  EXPECT_NEAR(height(), 2.0 * 0.18, 1e-9);
  QvSmartPtr<QvDbDimStyleTableRecord>(styleId.safeOpenObject(kQvDbForWrite))->assignDIMTXT(1.0);
  EXPECT_NEAR(height(), 2.0, 1e-9);

  QvSmartPtr<QvDbDimStyleTableRecord> other = QvDbDimStyleTableRecord::newInstance();
  other->setRecordName(u"Other");
  QvDbSymbolTablePtr styles(database_->dimStyleTableId().safeOpenObject(kQvDbForWrite));
  const QvDbObjectId otherId = styles->addRecord(other.get());
  other->closeObject();
  styles->closeObject();
  QvSmartPtr<QvDbFcf>(frameId.safeOpenObject(kQvDbForWrite))->assignDimStyleId(otherId);
  EXPECT_FALSE(QvDbObjectPtr(styleId.safeOpenObject(kQvDbForRead))->hasPersistentReactor(frameId));
  EXPECT_TRUE(QvDbObjectPtr(otherId.safeOpenObject(kQvDbForRead))->hasPersistentReactor(frameId));
  EXPECT_NEAR(height(), 2.0 * 0.18, 1e-9);
}

}  // namespace
