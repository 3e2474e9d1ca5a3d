// Context data: the common record (version, default flag, scale id), the text and leader data
// in DWG and DXF, and the context data manager's sets written under an entity's extension
// dictionary and loaded back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Checks that the data a drawing object keeps per annotation scale survives being written and
// read, takes its values from its entity, and is stored under that entity. The round-trip tests
// fill one object with values, copy it through DWG records at three version numbers and once
// through DXF items, and put the copies in one list so that the same assertions cover both forms.
// The fixture supplies scales from the test database and data already bound to one. Later tests
// feed in records that break the format, and run a set manager through save, load and removal,
// where the objects written by one manager are read and erased through another.
class ContextDataTest : public ObjectTest {
 protected:
  // Looks the scale up by name in the database's own list, so the name has to be one that the list
  // holds. Callers pass the result straight on to setContextObject or matchesContext.
  QvDbObjectContextPtr scale(const char16_t* name) {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
  }
  // The scale has to be set before a DWG round trip: a record with a null scale id can be written,
  // but reading it back fails, as DamagedRecordsAreRefused shows.
  template <class T>
  QvSmartPtr<T> boundTo(const char16_t* name) {
    QvSmartPtr<T> data = add<T>();
    data->setContextObject(scale(name).get());
    return data;
  }
  // Sets the group code and the integer only; an item that carries text, such as a subclass
  // marker, gets its text from the caller afterwards.
  static RecordedItem item(int code, std::int64_t integer = 0) {
    RecordedItem made;
    made.code = code;
    made.integer = integer;
    return made;
  }
};

TEST_F(ContextDataTest, TextDataRoundTripsInEveryVersionAndForm) {
  // The values set here differ from one another, so a field that is skipped or exchanged with its
  // neighbour on the way through a record shows up in the comparison.
  QvDbTextObjectContextDataPtr text = boundTo<QvDbTextObjectContextData>(u"1:2");
  text->setDefaultEntry(true);
  text->setHorizontalMode(4);
  text->setRotation(0.5);
  text->setPosition(QvGePoint2d(1, 2));
  text->setAlignmentPoint(QvGePoint2d(3, 4));
  std::vector<QvDbTextObjectContextDataPtr> copies;
  for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*text, version));
  // The DXF copy joins the three DWG copies, so the loop below holds both forms to the same
  // result.
  copies.push_back(dxfObject<QvDbTextObjectContextData>(dxfItems(*text)));
  for (const QvDbTextObjectContextDataPtr& copy : copies) {
    EXPECT_TRUE(copy->isDefaultEntry());
    EXPECT_EQ(copy->scaleId(), text->scaleId());
    EXPECT_EQ(copy->horizontalMode(), 4);
    EXPECT_DOUBLE_EQ(copy->rotation(), 0.5);
    EXPECT_EQ(copy->position(), QvGePoint2d(1, 2));
    EXPECT_EQ(copy->alignmentPoint(), QvGePoint2d(3, 4));
    EXPECT_TRUE(copy->matchesContext(scale(u"1:2").get()));
    double factor = 0;
    // The factor is the paper size over the drawing size: 1:2 gives 1 / 2 = 0.5. It is found
    // through the scale id the copy read, so this also shows that the id still leads to a scale.
    EXPECT_EQ(copy->getScaleFactor(factor), eQvOk);
    EXPECT_DOUBLE_EQ(factor, 0.5);
  }
  // After the scale id in 340 come the horizontal mode, the rotation and the two points. The
  // version is also written under 70, ahead of these, and does not appear in this list.
  EXPECT_EQ(ownCodes(dxfItems(*text)), (std::vector<int>{340, 70, 50, 10, 11}));
}

TEST_F(ContextDataTest, LeaderDataRoundTripsInEveryVersionAndForm) {
  QvDbLeaderObjectContextDataPtr leader = boundTo<QvDbLeaderObjectContextData>(u"1:50");
  leader->setVertices({QvGePoint3d(0, 0, 0), QvGePoint3d(5, 5, 0), QvGePoint3d(9, 5, 0)});
  // The three vectors point along different axes, so two of them written in the wrong order could
  // not compare equal by chance.
  leader->setHorizontalDirection(QvGeVector3d(1, 0, 0));
  leader->setBlockOffset(QvGeVector3d(0, 1, 0));
  leader->setAnnotationOffset(QvGeVector3d(0, 0, 2));
  leader->setHooklineFlag(true);
  std::vector<QvDbLeaderObjectContextDataPtr> copies;
  for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*leader, version));
  copies.push_back(dxfObject<QvDbLeaderObjectContextData>(dxfItems(*leader)));
  for (const QvDbLeaderObjectContextDataPtr& copy : copies) {
    EXPECT_EQ(copy->pointsArray(), leader->pointsArray());
    EXPECT_EQ(copy->horizontalDirection(), QvGeVector3d(1, 0, 0));
    EXPECT_EQ(copy->blockOffset(), QvGeVector3d(0, 1, 0));
    EXPECT_EQ(copy->annotationOffset(), QvGeVector3d(0, 0, 2));
    EXPECT_TRUE(copy->hooklineFlag());
  }
  // Three vertices have the indexes 0 to 2, so 3 is the first one out of range. Reading past the
  // end reports an invalid input, whereas removing from an empty list below reports an invalid
  // index.
  EXPECT_EQ(qvCodeThrownBy([&] { leader->vertexAt(3); }), eQvInvalidInput);
  leader->setVertices({});
  EXPECT_EQ(qvCodeThrownBy([&] { leader->removeLastVertex(); }), eQvInvalidIndex);
}

TEST_F(ContextDataTest, BlockReferenceAndFrameDataRoundTripInEveryVersionAndForm) {
  QvDbBlkRefObjectContextDataPtr reference = boundTo<QvDbBlkRefObjectContextData>(u"1:4");
  // New data start with the neutral scale 1, 1, 1 and not with zeros, which would flatten the
  // block.
  EXPECT_EQ(reference->scaleFactors(), QvGeScale3d(1, 1, 1));
  reference->setPosition(QvGePoint3d(1, 2, 3));
  reference->setRotation(1.25);
  reference->setScaleFactors(QvGeScale3d(2, 3, 4));
  QvDbFcfObjectContextDataPtr frame = boundTo<QvDbFcfObjectContextData>(u"1:4");
  // The direction of new frame data is the zero vector until it is set or taken from a frame; a
  // new frame itself has the X axis, as DataTakeTheirEntitysScaledValues shows.
  EXPECT_EQ(frame->direction(), QvGeVector3d(0, 0, 0));
  frame->setLocation(QvGePoint3d(5, 6, 7));
  frame->setDirection(QvGeVector3d(0, 1, 0));
  std::vector<QvDbBlkRefObjectContextDataPtr> references;
  std::vector<QvDbFcfObjectContextDataPtr> frames;
  for (int version : {23, 27, 29}) {
    references.push_back(dwgRecordCopy(*reference, version));
    frames.push_back(dwgRecordCopy(*frame, version));
  }
  references.push_back(dxfObject<QvDbBlkRefObjectContextData>(dxfItems(*reference)));
  frames.push_back(dxfObject<QvDbFcfObjectContextData>(dxfItems(*frame)));
  for (const QvDbBlkRefObjectContextDataPtr& copy : references) {
    EXPECT_EQ(copy->position(), QvGePoint3d(1, 2, 3));
    EXPECT_DOUBLE_EQ(copy->rotation(), 1.25);
    EXPECT_EQ(copy->scaleFactors(), QvGeScale3d(2, 3, 4));
    EXPECT_EQ(copy->scaleId(), reference->scaleId());
  }
  for (const QvDbFcfObjectContextDataPtr& copy : frames) {
    EXPECT_EQ(copy->location(), QvGePoint3d(5, 6, 7));
    EXPECT_EQ(copy->direction(), QvGeVector3d(0, 1, 0));
  }
  // The rotation goes out before the position here, and the three scale factors take one code
  // apiece, 41 to 43. The order is part of the check, since the lists are compared element by
  // element.
  EXPECT_EQ(ownCodes(dxfItems(*reference)), (std::vector<int>{340, 50, 10, 41, 42, 43}));
  EXPECT_EQ(ownCodes(dxfItems(*frame)), (std::vector<int>{340, 10, 11}));
}

// MText data: the record ends at the column type without columns and at the flow flag with
// auto height; column heights follow otherwise.
TEST_F(ContextDataTest, MTextDataRoundTripsInEveryVersionAndForm) {
  // One column setup and the DXF codes it has to produce; heights is also what a copy must read
  // back.
  struct Case {
    std::int32_t type;
    bool autoHeight;
    std::vector<double> heights;
    std::vector<int> codes;
  };
  // The codes that are written with or without columns. The last, 71, is the column type, and for
  // type 0 nothing follows it.
  const std::vector<int> layout{340, 70, 10, 11, 40, 41, 42, 43, 71};
  // What a record with columns adds, ending with the flow flag in 74. Without auto height one 46
  // follows for each column height.
  const std::vector<int> columns{72, 44, 45, 73, 74};
  const auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The third case has three heights because the column count is set to 3 below: DWG refuses to
  // write fewer heights than columns. It therefore ends in three 46 codes, while the auto-height
  // case stops at 74.
  const Case cases[] = {
      {0, false, {}, layout},
      {1, true, {}, join(layout, columns)},
      {2, false, {1.5, 2.5, 3.5}, join(join(layout, columns), {46, 46, 46})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QvDbMTextObjectContextDataPtr data = boundTo<QvDbMTextObjectContextData>(u"1:2");
    // Some values go in through the setters named after their codes and are read back from the
    // fields: setVector11 fills the insertion point and setValue41 the defined height.
    data->setValue70(5);
    data->setDirection(QvGeVector3d(0, 1, 0));
    data->setVector11(QvGePoint3d(1, 2, 3));
    data->setValue41(4.0);
    QvDbMTextObjectContextDataImpl& impl = *data->mtextDataImpl();
    impl.referenceWidth = 10.0;
    impl.actualWidth = 9.0;
    impl.actualHeight = 3.0;
    impl.columnType = c.type;
    impl.columnAutoHeight = c.autoHeight;
    // The flag and the count stay at their empty values for type 0, because neither is written
    // then and a copy could not return anything else.
    impl.columnFlowReversed = c.type != 0;
    impl.columnCount = std::int32_t(c.type == 0 ? 0 : 3);
    // The width is set even for type 0, where it must not reach the record: the copy is expected
    // to read 0.0 there and 2.0 in the other cases.
    impl.columnWidth = 2.0;
    impl.columnGutter = 0.5;
    for (double height : c.heights) impl.columnHeights.append(height);
    std::vector<QvDbMTextObjectContextDataPtr> copies;
    for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*data, version));
    copies.push_back(dxfObject<QvDbMTextObjectContextData>(dxfItems(*data)));
    for (const QvDbMTextObjectContextDataPtr& copy : copies) {
      const QvDbMTextObjectContextDataImpl& read = *copy->mtextDataImpl();
      EXPECT_EQ(copy->scaleId(), data->scaleId());
      EXPECT_EQ(copy->value70(), 5);
      EXPECT_EQ(copy->direction(), QvGeVector3d(0, 1, 0));
      EXPECT_EQ(read.insertionPoint, QvGePoint3d(1, 2, 3));
      EXPECT_EQ(read.referenceWidth, 10.0);
      EXPECT_EQ(read.definedHeight, 4.0);
      EXPECT_EQ(read.actualWidth, 9.0);
      EXPECT_EQ(read.actualHeight, 3.0);
      EXPECT_EQ(copy->columnType(), c.type);
      EXPECT_EQ(copy->columnCount(), c.type == 0 ? 0 : 3);
      EXPECT_EQ(copy->columnFlowReversed(), c.type != 0);
      // The answer follows the auto-height flag and not the list: case 0 has auto height off and
      // no heights, and still reports true.
      EXPECT_EQ(copy->hasColumnHeights(), !c.autoHeight);
      EXPECT_EQ(read.columnWidth, c.type == 0 ? 0.0 : 2.0);
      EXPECT_EQ(std::vector<double>(read.columnHeights.begin(), read.columnHeights.end()), c.heights);
    }
    EXPECT_EQ(ownCodes(dxfItems(*data)), c.codes);
  }
}

TEST_F(ContextDataTest, MTextDataHeightsFollowTheColumnCount) {
  QvDbMTextObjectContextDataPtr data = boundTo<QvDbMTextObjectContextData>(u"1:1");
  // The defined height serves as the filler further down, so it differs from both column heights.
  data->setValue41(7.0);
  QvDbMTextObjectContextDataImpl& impl = *data->mtextDataImpl();
  impl.columnType = 2;
  impl.columnCount = 3;
  impl.columnHeights.append(1.0);
  impl.columnHeights.append(2.0);
  // Fewer heights than columns cannot be written to DWG.
  EXPECT_EQ(qvCodeThrownBy([&] {
              // Three columns with two heights: the write throws instead of producing a record
              // whose heights run out before the count.
              KindedCopyFiler filer(kQvCopyFiler, 27);
              data->writeDwgFields(&filer);
            }),
            eQvInvalidIndex);
  // DXF: the heights read are fitted to the count, new ones taking the defined height.
  QvDbMTextObjectContextDataPtr read = dxfObject<QvDbMTextObjectContextData>(dxfItems(*data));
  // The count is 3 and two heights were read, so the third column gets the defined height, 7.0.
  EXPECT_EQ(std::vector<double>(read->mtextDataImpl()->columnHeights.begin(), read->mtextDataImpl()->columnHeights.end()),
            (std::vector<double>{1.0, 2.0, 7.0}));
  EXPECT_EQ(read->columnHeight(2), 7.0);
  // Valid columns are 0 to 2. The index is signed, so the negative side needs its own check.
  EXPECT_EQ(qvCodeThrownBy([&] { read->columnHeight(3); }), eQvInvalidIndex);
  EXPECT_EQ(qvCodeThrownBy([&] { read->columnHeight(-1); }), eQvInvalidIndex);
  // The opposite mismatch, one column with two heights: reading cuts the list down to the count.
  impl.columnCount = 1;
  read = dxfObject<QvDbMTextObjectContextData>(dxfItems(*data));
  EXPECT_EQ(read->mtextDataImpl()->columnHeights.length(), 1u);
}

TEST_F(ContextDataTest, MTextDataTakesAnMTextsLayoutAndScalesItsSizes) {
  QvSmartPtr<QvDbMText> mtext = QvDbMText::newInstance();
  // The fields are filled directly and the MText is never added to the database; assignFrom needs
  // only the object.
  QvDbMTextImpl& source = *mtext->mtextImpl();
  source.contents = u"two\\Plines";
  source.textHeight = 2.5;
  source.attachment = 7;
  source.definedHeight = 6.0;
  source.referenceWidth = 8.0;
  source.columnType = 1;
  source.columnCount = 2;
  source.columnAutoHeight = true;
  QvDbMTextObjectContextDataPtr data = boundTo<QvDbMTextObjectContextData>(u"1:2");
  data->assignFrom(mtext.get());
  // A reference into data and not a copy, so the checks after the scaled setters below see the
  // changed values through it.
  const QvDbMTextObjectContextDataImpl& taken = *data->mtextDataImpl();
  EXPECT_EQ(taken.contents, source.contents);
  EXPECT_EQ(taken.textHeight, 2.5);
  EXPECT_EQ(data->value70(), 7);
  EXPECT_EQ(data->columnCount(), 2);

  // Another class changes nothing; a copy through the files leaves the unfiled values alone.
  data->assignFrom(QvDbText::newInstance().get());
  EXPECT_EQ(data->value70(), 7);
  // The text height and the contents are working values outside the record. The copy starts with a
  // height of 0.0 and keeps it, while the attachment, which is filed, arrives as 7.
  QvDbMTextObjectContextDataPtr copy = dwgRecordCopy(*data, 29);
  EXPECT_EQ(copy->mtextDataImpl()->textHeight, 0.0);
  EXPECT_EQ(copy->value70(), 7);

  // Scaled sizes go through the factor of 1:2; without a scale they read 0 and are not set.
  EXPECT_DOUBLE_EQ(data->scaledDefinedHeight(), 3.0);
  // Reading multiplies by the factor: with 0.5 the height 6.0 reads 3.0 and the width 8.0 reads
  // 4.0. Setting divides by it, so 5.0 is stored as 10.0 and 1.0 as 2.0.
  EXPECT_DOUBLE_EQ(data->scaledReferenceWidth(), 4.0);
  data->setScaledDefinedHeight(5.0);
  data->setScaledReferenceWidth(1.0);
  EXPECT_DOUBLE_EQ(taken.definedHeight, 10.0);
  EXPECT_DOUBLE_EQ(taken.referenceWidth, 2.0);
  // Data with no scale have no factor to convert with. The setter leaves the stored 4.0 as it is,
  // and the getter returns 0 although a height is there.
  QvDbMTextObjectContextDataPtr unbound = add<QvDbMTextObjectContextData>();
  unbound->setValue41(4.0);
  unbound->setScaledDefinedHeight(1.0);
  EXPECT_EQ(unbound->scaledDefinedHeight(), 0.0);
  EXPECT_EQ(unbound->mtextDataImpl()->definedHeight, 4.0);
}

TEST_F(ContextDataTest, MultilineAttributeDataCarriesItsMTextDataInsideItsRecord) {
  QvDbMTextAttributeObjectContextDataPtr data = boundTo<QvDbMTextAttributeObjectContextData>(u"1:2");
  data->setRotation(0.75);
  data->setPosition(QvGePoint2d(1, 1));
  EXPECT_FALSE(data->embeddedObject());
  // The text values come first and a closing 290 tells whether embedded data follow, so it is
  // written even when there are none.
  EXPECT_EQ(ownCodes(dxfItems(*data)), (std::vector<int>{340, 70, 50, 10, 11, 290}));

  QvDbMTextObjectContextDataPtr embedded = QvDbMTextObjectContextData::newInstance();
  // The embedded data carry a scale id of their own inside the outer record, so they are bound
  // separately, here to the same scale as their owner.
  embedded->setContextObject(scale(u"1:2").get());
  embedded->setValue70(3);
  embedded->setVector11(QvGePoint3d(4, 5, 6));
  data->setEmbeddedObject(embedded.get());
  std::vector<QvDbMTextAttributeObjectContextDataPtr> copies;
  for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*data, version));
  copies.push_back(dxfObject<QvDbMTextAttributeObjectContextData>(dxfItems(*data)));
  for (const QvDbMTextAttributeObjectContextDataPtr& copy : copies) {
    EXPECT_DOUBLE_EQ(copy->rotation(), 0.75);
    EXPECT_EQ(copy->position(), QvGePoint2d(1, 1));
    const QvDbMTextObjectContextDataPtr read = copy->embeddedObject();
    ASSERT_TRUE(read);
    // The copy builds its own embedded object from the record; sharing the source's would let a
    // change to one reach the other.
    EXPECT_NE(read.get(), embedded.get());
    EXPECT_EQ(read->scaleId(), embedded->scaleId());
    EXPECT_EQ(read->value70(), 3);
    EXPECT_EQ(read->mtextDataImpl()->insertionPoint, QvGePoint3d(4, 5, 6));
  }
  // Reading a record without embedded data drops what the object held.
  data->setEmbeddedObject(nullptr);
  const std::vector<RecordedItem> bare = dxfItems(*data);
  MarkerDxfFiler filer;
  filer.items = bare;
  // The target is a copy that already holds embedded data from the loop above. With a freshly made
  // object this check would pass even if reading left the old data in place.
  ASSERT_EQ(copies.back()->readDxfFields(&filer), eQvOk);
  EXPECT_FALSE(copies.back()->embeddedObject());
}

TEST_F(ContextDataTest, MultilineAttributeDataTakesTheAttributesMText) {
  QvSmartPtr<QvDbAttribute> attribute = QvDbAttribute::newInstance();
  QvDbMTextAttributeObjectContextDataPtr data = boundTo<QvDbMTextAttributeObjectContextData>(u"1:1");
  data->assignFrom(attribute.get());
  EXPECT_FALSE(data->embeddedObject()) << "a single-line attribute embeds nothing";
  QvSmartPtr<QvDbMText> mtext = QvDbMText::newInstance();
  mtext->mtextImpl()->attachment = 9;
  // What makes the attribute multiline for assignFrom is the embedded MText, whose layout the data
  // then take over: attachment 9 arrives as value70.
  attribute->attachEmbeddedMText(mtext.get());
  data->assignFrom(attribute.get());
  ASSERT_TRUE(data->embeddedObject());
  EXPECT_EQ(data->embeddedObject()->value70(), 9);
  // Held so that the next check can compare identity: the embedded object must be the very same
  // one, not an equal replacement.
  const QvDbMTextObjectContextDataPtr first = data->embeddedObject();
  data->assignFrom(QvDbAttribute::newInstance().get());
  EXPECT_EQ(data->embeddedObject().get(), first.get()) << "a single-line source keeps the embedded data";
}

// The data of a kind take the values that change with the scale from their entity; an entity of
// another kind changes nothing.
TEST_F(ContextDataTest, DataTakeTheirEntitysScaledValues) {
  QvSmartPtr<QvDbAttribute> attribute = make<QvDbAttribute>();
  attribute->assignHorizontalMode(2);
  attribute->assignRotation(0.5);
  attribute->assignPosition(QvGePoint3d(1, 2, 0));
  attribute->assignAlignmentPoint(QvGePoint3d(3, 4, 0));
  QvDbTextObjectContextDataPtr text = QvDbTextObjectContextData::newInstance();
  // No scale is bound here: taking values from an entity does not depend on one. The text data
  // hold plane points, so only x and y of the attribute's positions are kept.
  text->assignFrom(attribute.get());
  EXPECT_EQ(text->horizontalMode(), 2);
  EXPECT_DOUBLE_EQ(text->rotation(), 0.5);
  EXPECT_EQ(text->position(), QvGePoint2d(1, 2));
  EXPECT_EQ(text->alignmentPoint(), QvGePoint2d(3, 4));
  QvDbMTextAttributeObjectContextDataPtr multiline = QvDbMTextAttributeObjectContextData::newInstance();
  multiline->assignFrom(attribute.get());
  EXPECT_DOUBLE_EQ(multiline->rotation(), 0.5) << "a multiline attribute's data take the text values too";

  QvSmartPtr<QvDbBlockReference> reference = make<QvDbBlockReference>();
  reference->setPosition(QvGePoint3d(5, 6, 7));
  reference->setRotation(0.25);
  ASSERT_EQ(reference->setScaleFactors({2.0, 3.0, 4.0}), eQvOk);
  QvDbBlkRefObjectContextDataPtr placed = QvDbBlkRefObjectContextData::newInstance();
  placed->assignFrom(reference.get());
  EXPECT_EQ(placed->position(), QvGePoint3d(5, 6, 7));
  EXPECT_DOUBLE_EQ(placed->rotation(), 0.25);
  EXPECT_EQ(placed->scaleFactors().sz, 4.0);

  QvSmartPtr<QvDbFcf> frame = make<QvDbFcf>();
  frame->setLocation(QvGePoint3d(8, 9, 0));
  QvDbFcfObjectContextDataPtr framed = QvDbFcfObjectContextData::newInstance();
  framed->assignFrom(frame.get());
  EXPECT_EQ(framed->location(), QvGePoint3d(8, 9, 0));
  // The frame's direction was never set, so the X axis comes from the new frame and replaces the
  // zero vector the data started with.
  EXPECT_EQ(framed->direction(), QvGeVector3d(1, 0, 0));

  QvSmartPtr<QvDbLeader> leader = make<QvDbLeader>();
  leader->leaderImpl()->vertices = {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 1, 0)};
  leader->leaderImpl()->offsetFromAnnotation = QvGeVector3d(0, 2, 0);
  QvDbLeaderObjectContextDataPtr led = QvDbLeaderObjectContextData::newInstance();
  led->assignFrom(leader.get());
  EXPECT_EQ(led->vertexCount(), 2);
  EXPECT_EQ(led->annotationOffset(), QvGeVector3d(0, 2, 0));

  // A line is none of the kinds these data accept. The call must return quietly and leave the
  // values taken above, with no reset and no exception.
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  for (QvDbObject* data : std::initializer_list<QvDbObject*>{text.get(), placed.get(), framed.get(), led.get()})
    data->assignFrom(line.get());
  EXPECT_EQ(placed->position(), QvGePoint3d(5, 6, 7));
  EXPECT_EQ(framed->location(), QvGePoint3d(8, 9, 0));
  EXPECT_EQ(led->vertexCount(), 2);
  EXPECT_EQ(text->horizontalMode(), 2);
}

TEST_F(ContextDataTest, TheDxfVersionFollowsTheFileVersion) {
  QvDbTextObjectContextDataPtr text = boundTo<QvDbTextObjectContextData>(u"1:1");
  // The first 70 in the stream is the version, since the common part precedes the class's values;
  // the horizontal mode follows later under the same code. A result of -1 would mean that no 70
  // was written.
  const auto versionWritten = [&](int version) {
    for (const RecordedItem& written : dxfItems(*text, version))
      if (written.code == 70) return written.integer;
    return std::int64_t(-1);
  };
  EXPECT_EQ(versionWritten(29), 4);
  // Writing also stores the version in the object, so version() reports the last write. These
  // checks depend on the order: 4 after version number 29, then 3 after 27.
  EXPECT_EQ(text->version(), 4);
  EXPECT_EQ(versionWritten(27), 3);
  EXPECT_EQ(text->version(), 3);
}

TEST_F(ContextDataTest, DamagedRecordsAreRefused) {
  // A null scale id in DWG: 83, the class's values unread.
  QvDbTextObjectContextDataPtr unbound = add<QvDbTextObjectContextData>();
  KindedCopyFiler filer(kQvCopyFiler, kR2000);
  // Writing accepts the null scale id and returns 0; it is the reader that refuses. The filer is
  // rewound first so that reading starts at the beginning of the same record.
  ASSERT_EQ(unbound->writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  EXPECT_EQ(add<QvDbTextObjectContextData>()->readDwgFields(&filer), eQvObjectImproperlyRead);

  // The annotation-scale subclass not starting with 340: 69. Without the subclasses the
  // record keeps its initial values.
  MarkerDxfFiler bad;
  bad.version = kR2000;
  // Code 100 opens a subclass section, and the item after it has to be the scale id in 340. A 70
  // in that place makes the reader give up on the sequence.
  RecordedItem marker = item(100);
  marker.text = u"AcDbAnnotScaleObjectContextData";
  bad.items = {marker, item(70, 1)};
  EXPECT_EQ(add<QvDbTextObjectContextData>()->readDxfFields(&bad), eQvBadDxfSequence);
  QvDbTextObjectContextDataPtr bare = dxfObject<QvDbTextObjectContextData>({});
  EXPECT_EQ(bare->version(), 3);
  EXPECT_FALSE(bare->isDefaultEntry());
  EXPECT_TRUE(bare->scaleId().isNull());
  // Starts at a value no scale here would give, which shows that a failed call leaves the caller's
  // variable untouched.
  double factor = 7;
  EXPECT_EQ(bare->getScaleFactor(factor), eQvNullObjectPointer);
  EXPECT_EQ(factor, 7.0);
  EXPECT_FALSE(bare->matchesContext(scale(u"1:1").get()));
}

TEST_F(ContextDataTest, TheManagerWritesItsSetsUnderTheExtensionDictionaryAndLoadsThemBack) {
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  // A manager separate from the line's own, so the test decides when sets are written and can load
  // them into a second, empty one below.
  QvDbContextDataManager manager;
  EXPECT_EQ(manager.saveToObject(line.get()), eQvOk);
  EXPECT_TRUE(line->extensionDictionary().isNull()) << "no sets, no dictionary";

  auto set = std::make_unique<QvDbContextDataSet>(kQvAnnotationScalesCollection);
  for (const char16_t* name : {u"1:1", u"1:2"}) {
    QvDbTextObjectContextDataPtr data = QvDbTextObjectContextData::newInstance();
    data->setContextObject(scale(name).get());
    // The third character tells the names apart: "1:1" gets mode 1 and "1:2" gets mode 2. After
    // loading, the mode shows which data belong to which scale.
    data->setHorizontalMode(name[2] == u'1' ? 1 : 2);
    set->addContextData(data.get());
  }
  ASSERT_EQ(set->entries().size(), 2u);
  // Only a scale the set already has data for can become the default; 1:4 was never added.
  EXPECT_EQ(set->setDefaultContext(scale(u"1:4").get()), eQvKeyNotFound);
  EXPECT_EQ(set->setDefaultContext(scale(u"1:2").get()), eQvOk);
  ASSERT_EQ(manager.addSet(std::move(set)), eQvOk);
  // A manager holds one set per collection name. The pointer is moved from only on success, so
  // after the refusal it still owns its set.
  auto duplicate = std::make_unique<QvDbContextDataSet>(kQvAnnotationScalesCollection);
  EXPECT_EQ(manager.addSet(std::move(duplicate)), eQvDuplicateKey);
  EXPECT_TRUE(duplicate) << "a refused set stays the caller's";

  EXPECT_EQ(manager.saveToObject(line.get()), eQvOk);
  // The stored path is the entity's extension dictionary, then the manager's dictionary, then one
  // dictionary per collection with an entry for each scale's data.
  const QvDbDictionaryPtr extension(line->extensionDictionary().safeOpenObject(kQvDbForRead));
  const QvDbDictionaryPtr managerDictionary(extension->openEntry(u"AcDbContextDataManager", kQvDbForRead));
  const QvDbDictionaryPtr setDictionary(managerDictionary->openEntry(kQvAnnotationScalesCollection, kQvDbForRead));
  EXPECT_EQ(setDictionary->entryCount(), 2);
  EXPECT_TRUE(setDictionary->hasName(u"*A1"));
  // The ids given on the first save are kept to count erased objects at the end. They stay valid
  // because the second save reuses the same objects, leaving two entries and not four.
  std::vector<QvDbObjectId> resident;
  for (const auto& [identifier, entry] : manager.findSet(kQvAnnotationScalesCollection)->entries()) {
    EXPECT_TRUE(setDictionary->hasId(entry.dataId));
    resident.push_back(entry.dataId);
  }
  EXPECT_EQ(manager.saveToObject(line.get()), eQvOk);
  EXPECT_EQ(QvDbDictionaryPtr(setDictionary->objectId().safeOpenObject(kQvDbForRead))->entryCount(), 2)
      << "a second write only updates the resident objects";

  QvDbContextDataManager loaded;
  loaded.loadFromObject(line.get());
  QvDbContextDataSet* read = loaded.findSet(kQvAnnotationScalesCollection);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->entries().size(), 2u);
  EXPECT_EQ(QvDbTextObjectContextDataPtr(read->findByContext(scale(u"1:1").get()))->horizontalMode(), 1);
  // The default mark was set before saving, so finding 1:2 here shows that the mark is filed with
  // the data.
  EXPECT_EQ(read->defaultEntry()->contextObject()->getName(), u"1:2");

  // Removing the default erases its resident object and passes the mark on.
  EXPECT_EQ(read->removeContext(scale(u"1:2").get()), eQvOk);
  EXPECT_EQ(read->removeContext(scale(u"1:2").get()), eQvKeyNotFound);
  EXPECT_TRUE(read->defaultEntry()->matchesContext(scale(u"1:1").get()));
  // The ids come from the first manager while the removal went through the loaded one: both refer
  // to the same database objects. Exactly one of the two is erased, the data of 1:2.
  EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](QvDbObjectId id) { return id.isErased(); }), 1);
}

TEST_F(ContextDataTest, BadSetsAndDataOfErasedScalesAreHandled) {
  // Data whose scale was erased has no context: a set does not take it.
  QvDbTextObjectContextDataPtr orphan = boundTo<QvDbTextObjectContextData>(u"1:8");
  // The scale is erased after binding, so the data still hold an id that no longer leads to a
  // usable scale.
  QvDbObjectPtr(orphan->scaleId().safeOpenObject(kQvDbForWrite))->erase();
  QvDbContextDataSet set(kQvAnnotationScalesCollection);
  set.addContextData(orphan.get());
  // A null pointer is passed over like the orphan, without an exception, whereas an object of a
  // wrong class throws, as checked below.
  set.addContextData(nullptr);
  EXPECT_TRUE(set.entries().empty());
  EXPECT_EQ(qvCodeThrownBy([&] { set.addContextData(QvDbXrecord::newInstance().get()); }), eQvNotThatKindOfClass);

  // A set entry of the manager dictionary that is no dictionary.
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  line->createExtensionDictionary();
  // Opened for writing because the manager's dictionary is put in by hand, which builds a layout
  // that saveToObject would not produce.
  const QvDbDictionaryPtr extension(line->extensionDictionary().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr manager = QvDbDictionary::newInstance();
  extension->putEntry(u"AcDbContextDataManager", manager.get());
  manager->putEntry(kQvAnnotationScalesCollection, QvDbXrecord::newInstance().get());
  QvDbContextDataManager loaded;
  // Loading reports the wrong class to its caller instead of skipping the entry, so a set that
  // cannot be read does not pass for one that is absent.
  EXPECT_EQ(qvCodeThrownBy([&] { loaded.loadFromObject(line.get()); }), eQvNotThatKindOfClass);
}

}  // namespace
