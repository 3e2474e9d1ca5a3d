// Multileader styles: the defaults a database gives, names and attachments, the DWG forms of
// every version (the newer fields of older files behind the version mark), the DXF form and its
// colour words, the 2010 values through the round-trip record of older files, and the audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Used in the test of older saves, where this version erases the style even with round-trip data
// on.
constexpr int kR12 = 16;

// The copy filer answering a maintenance release too.
class ReleaseFilerBase : public KindedCopyFilerBase {
 public:
  ReleaseFilerBase(int kind, int version, int release) : KindedCopyFilerBase(kind, version), release_(release) {}
  // The base is asked with a null pointer, so it has no way to write its own maintenance release
  // over the one given here.
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = release_;
    return KindedCopyFilerBase::dwgVersion(nullptr);
  }

 private:
  int release_;
};
using ReleaseFiler = QvStaticRxObject<ReleaseFilerBase>;

// Supplies a style whose values are easy to tell from the defaults, a writer for file records with
// or without the newer fields, and a reader for the version mark.
class MLeaderStyleTest : public ObjectTest {
 protected:
  // A style of the test's database under name with values off every default.
  QvDbMLeaderStylePtr sample(const char16_t* name = u"Mine") {
    // A field that some form does not carry shows up as its default in the copy: the top
    // attachment is 2 here and 9 by default, the direction 1 here and 0 by default.
    QvDbMLeaderStylePtr style = QvDbMLeaderStyle::newInstance();
    style->postToDatabase(database_.get(), QvString(name));
    style->setContentType(kQvMLeaderBlockContent);
    style->setMaxLeaderPoints(7);
    style->setTextAngleType(2);
    style->setTextAlignAlwaysLeft(true);
    style->setLandingGap(0.5);
    style->setDescription(QvString(u"notes"));
    style->setTextColor(QvCmColor(kQvColorByLayer));
    style->setBlockScaleY(3.0);
    style->setBreakGapSize(0.25);
    style->setTextAttachmentDirection(1);
    style->setTopTextAttachment(2);
    style->setBottomTextAttachment(7);
    style->setTextStyleId(database_->valueTEXTSTYLE());
    return style;
  }
  QvDbDictionaryPtr styles() {
    return QvDbDictionaryPtr(database_->mleaderStyleDictionaryId(true).safeOpenObject(kQvDbForWrite));
  }
  // The style's fields of source as a file of the filer's version and release writes them:
  // without the text angle type and the always-left flag when withNewer is false.
  static void writeRecord(const QvDbMLeaderStyle& source, QvDbDwgFiler* filer, bool withNewer) {
    // The field table need not be in record order, so pointers to its rows are sorted by their DWG
    // place. The sort is stable, which keeps rows of equal place in table order.
    std::vector<const QvFieldRow<QvDbMLeaderStyleImpl>*> rows;
    for (const auto& row : qvMLeaderStyleFields().rows()) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->dwgPlace < b->dwgPlace; });
    for (const auto* row : rows) {
      const std::string member = row->member;
      // A field left out leaves no gap: the next one follows at once, so a reader that expects it
      // would take the wrong data from there on.
      if (!row->hasDwgItem(filer->dwgVersion()) ||
          (!withNewer && (member == "textAngleType" || member == "textAlignAlwaysLeft")))
        continue;
      qvWriteFieldDwg(row->form(), row->get(*source.styleImpl()), filer);
    }
  }
  static std::int16_t markOf(const QvDbObject& style) {
    // The first item of the extended data is the application name and the mark is the value after
    // it. -1 means there is no data, or nothing behind the name.
    const QvResBufPtr data = style.xData(QvString(kQvMLeaderStyleVersionApp));
    return data && data->next() ? data->next()->getInt16() : std::int16_t(-1);
  }
};

// Measurement 0 gives a landing gap of 0.09 and a text height of 0.18, measurement 1 gives 2.0 and
// 4.0. The remaining defaults are the same for both.
TEST_F(MLeaderStyleTest, DatabaseDefaultsFollowMeasurement) {
  const struct {
    int measurement;
    double landingGap, doglegLength, arrowSize, textHeight, breakGapSize;
  } cases[] = {{0, 0.09, 0.36, 0.18, 0.18, 0.125}, {1, 2.0, 8.0, 4.0, 4.0, 3.75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.measurement);
    database_->assignMEASUREMENT(std::int16_t(c.measurement));
    const QvDbMLeaderStylePtr style = sample();
    // Layer zero's id serves merely as one that is not null, so the null arrowhead below proves
    // that the defaults cleared it.
    style->setArrowheadId(database_->layerZeroId());
    style->setDatabaseDefaults();
    EXPECT_DOUBLE_EQ(style->landingGap(), c.landingGap);
    EXPECT_DOUBLE_EQ(style->doglegLength(), c.doglegLength);
    EXPECT_DOUBLE_EQ(style->arrowSize(), c.arrowSize);
    EXPECT_DOUBLE_EQ(style->textHeight(), c.textHeight);
    // The align space has no column of its own in the table because it is expected to equal the
    // text height.
    EXPECT_DOUBLE_EQ(style->alignSpace(), c.textHeight);
    EXPECT_DOUBLE_EQ(style->breakGapSize(), c.breakGapSize);
    EXPECT_EQ(style->textStyleId(), database_->valueTEXTSTYLE());
    EXPECT_EQ(style->leaderLinetypeId(), database_->valueCELTYPE());
    EXPECT_TRUE(style->arrowheadId().isNull());
    EXPECT_EQ(style->contentType(), kQvMLeaderMTextContent);
    EXPECT_EQ(style->maxLeaderPoints(), 2);
    EXPECT_TRUE(style->textColor().isByBlock());
    EXPECT_EQ(style->textRightAttachment(), 6);
    EXPECT_EQ(style->topTextAttachment(), 9);
    EXPECT_TRUE(style->description().isEmpty());
  }
  // The defaults depend on a database, so a style that belongs to none throws instead of guessing.
  EXPECT_EQ(qvCodeThrownBy([] { QvDbMLeaderStyle::newInstance()->setDatabaseDefaults(); }), eQvNoDatabase);
}

TEST_F(MLeaderStyleTest, NamesFollowTheRulesAndAttachmentsGoByDirection) {
  const QvDbMLeaderStylePtr style = sample();
  // Its name makes "OTHER" below a duplicate, as names are compared without regard to case.
  sample(u"Other");
  // One character more than the longest name taken; 254 is accepted further down.
  const std::u16string tooLong(255, u'a');
  for (const std::u16string& bad : {std::u16string(), tooLong, std::u16string(u"a,b"), std::u16string(u"OTHER")}) {
    SCOPED_TRACE(bad.size());
    EXPECT_EQ(qvCodeThrownBy([&] { style->setName(QvString(bad.c_str())); }), eQvInvalidInput);
  }
  style->setName(QvString(std::u16string(254, u'b').c_str()));
  EXPECT_EQ(style->name().length(), 254);
  // A style that was never posted has no owner, and its name cannot be asked for without one.
  EXPECT_EQ(qvCodeThrownBy([] { QvDbMLeaderStyle::newInstance()->name(); }), eQvOwnerNotSet);
  EXPECT_EQ(qvCodeThrownBy([&] { style->postToDatabase(database_.get(), QvString()); }), eQvInvalidInput);
  // Posting a style that already has its place hands back the id it has and does not make a second
  // object.
  EXPECT_EQ(style->postToDatabase(database_.get(), QvString(u"Again")), style->objectId());

  // Directions 1 to 4 pick the left, right, top and bottom attachment. Left 1 and right 6 are set
  // in the loop; top 2 and bottom 7 come from sample().
  const std::int16_t expected[] = {1, 6, 2, 7};
  for (int direction = 1; direction <= 4; ++direction) {
    style->setTextLeftAttachment(1);
    style->setTextRightAttachment(6);
    EXPECT_EQ(style->textAttachmentFor(direction), expected[direction - 1]) << direction;
  }
  for (const int direction : {0, 5})
    EXPECT_EQ(qvCodeThrownBy([&] { style->textAttachmentFor(direction); }), eQvInvalidInput);
}

// The version and the three 2010 attachments are filed from 2010 on; every other value in all
// versions.
TEST_F(MLeaderStyleTest, DwgFormsKeepWhatTheirVersionCarries) {
  const QvDbMLeaderStylePtr source = sample();
  for (const int version : {kR2000, kR2004, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    // A copy filer, not a file filer: the text angle type and the always-left flag are expected
    // back in each version although no mark is set on the copy here.
    ReleaseFiler filer(kQvCopyFiler, version, 6);
    ASSERT_EQ(source->writeDwgFields(&filer), 0u);
    // Writing left the filer at its end, so it is wound back before the copy reads.
    filer.seek(0, 0);
    const QvDbMLeaderStylePtr copy = add<QvDbMLeaderStyle>();
    ASSERT_EQ(copy->readDwgFields(&filer), 0u);
    EXPECT_EQ(copy->contentType(), kQvMLeaderBlockContent);
    EXPECT_EQ(copy->maxLeaderPoints(), 7);
    EXPECT_EQ(copy->textAngleType(), 2);
    EXPECT_TRUE(copy->textAlignAlwaysLeft());
    EXPECT_DOUBLE_EQ(copy->landingGap(), 0.5);
    EXPECT_EQ(copy->description(), QvString(u"notes"));
    EXPECT_TRUE(copy->textColor().isByLayer());
    EXPECT_DOUBLE_EQ(copy->blockScaleY(), 3.0);
    EXPECT_DOUBLE_EQ(copy->breakGapSize(), 0.25);
    EXPECT_EQ(copy->textStyleId(), database_->valueTEXTSTYLE());
    // Before 2010 the copy keeps its own defaults of 0, 9 and 9 for the three attachment values,
    // as the record has none to give.
    const bool newer = version == kR2010;
    EXPECT_EQ(copy->textAttachmentDirection(), newer ? 1 : 0);
    EXPECT_EQ(copy->topTextAttachment(), newer ? 2 : 9);
    EXPECT_EQ(copy->bottomTextAttachment(), newer ? 7 : 9);
  }
}

// Records of older files hold the text angle type and the always-left flag only when the style
// carries the version mark (2007 files of later releases always); a file gives the extended data
// before the style's fields.
TEST_F(MLeaderStyleTest, OlderFileRecordsHoldTheNewerFieldsBehindTheVersionMark) {
  const QvDbMLeaderStylePtr source = sample();
  // The 2007 rows find the limit: release 21 needs the mark, release 22 holds the newer fields
  // without it. For 2010 the mark does not matter.
  const struct {
    int version, release;
    bool mark, newer;
  } cases[] = {{kR2000, 6, true, true}, {kR2000, 6, false, false}, {kR2007, 21, false, false},
               {kR2007, 21, true, true}, {kR2007, 22, false, true}, {kR2010, 0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << "/" << c.release << " mark " << c.mark);
    ReleaseFiler filer(kQvFileFiler, c.version, c.release);
    // Written by hand because the test decides whether the newer fields are there, which the
    // style's own writer would not leave open.
    writeRecord(*source, &filer, c.newer);
    filer.writeInt16(0x1234);  // what follows the record
    filer.seek(0, 0);
    const QvDbMLeaderStylePtr copy = add<QvDbMLeaderStyle>();
    // Must come before the read, which looks at the mark to decide whether the two fields are in
    // the record.
    if (c.mark) qvMarkMLeaderStyleVersion(copy.get());
    QvFieldContext<QvDbMLeaderStyleImpl> context{*copy->styleImpl(), copy.get(), false};
    // Calls the field table directly, since the filer holds the style's own fields and nothing in
    // front of them.
    qvMLeaderStyleFields().readDwg(context, &filer);
    // When the record lacks the fields the copy stays at its defaults, angle type 1 and flag off.
    EXPECT_EQ(copy->textAngleType(), c.newer ? 2 : 1);
    EXPECT_EQ(copy->textAlignAlwaysLeft(), c.newer);
    EXPECT_DOUBLE_EQ(copy->breakGapSize(), 0.25);
    // Had the reader taken a field too many or too few, it would stand at another place and not
    // find this value.
    EXPECT_EQ(filer.readInt16(), 0x1234) << "the record was read whole";
  }
}

TEST_F(MLeaderStyleTest, DxfReadsBackAndColourWordsOfOtherMethodsAreByLayer) {
  const QvDbMLeaderStylePtr source = sample();
  // With the text colour of sample() the style now holds one colour by block, one by layer and one
  // by index, so three kinds of colour word are read back.
  source->setBlockColor(QvCmColor(kQvColorByBlock));
  QvCmColor red;
  red.setColorIndex(1);
  source->setLeaderLineColor(red);
  for (const int version : {kR2007, kR2010}) {
    SCOPED_TRACE(version);
    const std::vector<RecordedItem> items = dxfItems(*source, version);
    const auto has = [&](int code) {
      return std::any_of(items.begin(), items.end(), [&](const RecordedItem& item) { return item.code == code; });
    };
    // Groups 179 and 271 belong to the values that start with 2010; a 2007 file must not contain
    // them.
    EXPECT_EQ(has(179), version == kR2010);
    EXPECT_EQ(has(271), version == kR2010);
    const QvDbMLeaderStylePtr copy = dxfObject<QvDbMLeaderStyle>(items, version);
    EXPECT_EQ(copy->leaderLineColor(), red);
    EXPECT_TRUE(copy->blockColor().isByBlock());
    EXPECT_TRUE(copy->textColor().isByLayer());
    EXPECT_EQ(copy->textAngleType(), 2);
    EXPECT_EQ(copy->description(), QvString(u"notes"));
    EXPECT_EQ(copy->topTextAttachment(), version == kR2010 ? 2 : 9);
  }
  std::vector<RecordedItem> items = dxfItems(*source, kR2010);
  // Replaces the leader line colour's word with one whose top byte names a different method. The
  // index 1 in its low part must then be ignored and the colour read as by layer.
  for (RecordedItem& item : items)
    if (item.code == 91) item.integer = std::int32_t(0xC4000001u);
  EXPECT_TRUE(dxfObject<QvDbMLeaderStyle>(items, kR2010)->leaderLineColor().isByLayer());
}

// Saving to an older version stores the three values in a record on the style, and converting
// after a load puts them back and removes the record.
TEST_F(MLeaderStyleTest, The2010ValuesTravelThroughTheRoundTripRecordOfOlderFiles) {
  const QvDbMLeaderStylePtr style = sample();
  // Two saves in a row: the second has to replace the first record. Adding to it would give more
  // than the four items expected, a name and three values.
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  style->styleImpl()->prepareForSave(style.get(), 0, kR2004);
  const QvRoundTripItems saved(style.get());
  ASSERT_EQ(saved.size(), 4u) << "a second save renews the record";
  EXPECT_EQ(saved.at(0)->getString(), QvString(u"ACAD_ROUNDTRIP_2010_MLEADER_STYLE"));

  // Back to the defaults, as a style read from an older file would have them, so the values found
  // after the conversion can have come just from the record.
  style->setTextAttachmentDirection(0);
  style->setTopTextAttachment(9);
  style->setBottomTextAttachment(9);
  style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
  EXPECT_EQ(style->textAttachmentDirection(), 1);
  EXPECT_EQ(style->topTextAttachment(), 2);
  EXPECT_EQ(style->bottomTextAttachment(), 7);
  // The record is used up by the conversion, and the extension dictionary that held it goes too
  // once nothing is left in it.
  EXPECT_FALSE(QvRoundTripItems(style.get()).found());
  EXPECT_TRUE(style->extensionDictionary().isNull());
  EXPECT_EQ(markOf(*style), 2);

  // At their defaults the three values need no record.
  const QvDbMLeaderStylePtr plain = add<QvDbMLeaderStyle>();
  plain->styleImpl()->prepareForSave(plain.get(), 0, kR2000);
  EXPECT_FALSE(QvRoundTripItems(plain.get()).found());
}

TEST_F(MLeaderStyleTest, OlderSavesEraseTheStyleWhereItHasNoPlace) {
  QvStaticRxObject<QvDbHostAppServices> services;
  database_->databaseImpl()->hostServices = &services;
  // R12 erases the style whatever the setting, R14 does so without round-trip data, and R2000
  // keeps it even then.
  const struct {
    int version;
    bool roundTrip, erased;
  } cases[] = {{kR12, true, true}, {kR14, false, true}, {kR14, true, false}, {kR2000, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    services.writeSAVEROUNDTRIP(c.roundTrip);
    const QvDbMLeaderStylePtr style = add<QvDbMLeaderStyle>();
    // A value off its default, so the style has something a round-trip record would hold; that
    // none is found is then due to the version or the setting.
    style->setTopTextAttachment(1);
    style->styleImpl()->prepareForSave(style.get(), 0, c.version);
    EXPECT_EQ(style->objectId().isErased(), c.erased);
    EXPECT_FALSE(QvRoundTripItems(style.get()).found()) << "nothing kept without round-trip data or for R14";
  }
  // services is local to this test while the database lives on in the fixture, so its pointer must
  // not be left behind.
  database_->databaseImpl()->hostServices = nullptr;
}

TEST_F(MLeaderStyleTest, TheVersionMarkRaisesOneAndLeavesOtherContent) {
  const QvDbMLeaderStylePtr style = add<QvDbMLeaderStyle>();
  const QvString app(kQvMLeaderStyleVersionApp);
  // With no extended data at all the mark is created, with the value 2.
  qvMarkMLeaderStyleVersion(style.get());
  EXPECT_EQ(markOf(*style), 2);
  // Only a 16-bit 1 as the first item is raised; a 1 elsewhere or of another kind stays.
  const struct {
    const char* what;
    std::vector<QvResBufPtr> items;
    std::vector<int> after;  // the codes, and the 16-bit values, of the items after the mark
  } cases[] = {
      {"a 1", {qvNewResBufInt16(kQvXDataInt16, 1)}, {kQvXDataInt16, 2}},
      {"another version", {qvNewResBufInt16(kQvXDataInt16, 5)}, {kQvXDataInt16, 5}},
      {"a 1 after another item", {qvNewResBufInt16(kQvXDataInt16, 5), qvNewResBufInt16(kQvXDataInt16, 1)},
       {kQvXDataInt16, 5, kQvXDataInt16, 1}},
      {"a 1 of another kind", {qvNewResBufInt32(kQvXDataInt32, 1)}, {kQvXDataInt32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Extended data must begin with the application name; the case's items are chained behind it
    // in order.
    QvResBufPtr head = QvResBuf::create(kQvXDataAppName);
    head->setString(app);
    QvResBuf* last = head.get();
    for (const QvResBufPtr& item : c.items) last = last->setNext(item.get());
    // Setting the data replaces what the application had, so each case starts without the mark of
    // the one before.
    style->setXData(head.get());
    qvMarkMLeaderStyleVersion(style.get());
    // A 16-bit item adds its code and its value, another kind its code alone. So a 16-bit 1 that
    // was raised gives the code and then 2, and the 32-bit item gives a single number.
    std::vector<int> after;
    for (QvResBufPtr item = style->xData(app)->next(); item; item = item->next()) {
      after.push_back(item->typeCode());
      if (item->typeCode() == kQvXDataInt16) after.push_back(item->getInt16());
    }
    EXPECT_EQ(after, c.after);
  }
}

// A colour word as a damaged 2004 record may hold it (no setter gives an index beyond the
// palette).
QvCmColor colorOfWord(std::uint32_t word) {
  // Lays out by hand what readDwgR18 takes in: a 16-bit zero, the colour word and a zero byte.
  VersionedCopyFiler filer(kR2004);
  filer.writeInt16(0);
  filer.writeInt32(std::int32_t(word));
  filer.writeUInt8(0);
  filer.seek(0, 0);
  QvCmColor color;
  color.readDwgR18(&filer);
  return color;
}

TEST_F(MLeaderStyleTest, TheAuditMendsLeaderPointsAndColoursOutOfRange) {
  // Both runs must find the same two errors; the run without fixing has to leave the style as it
  // was.
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    const QvDbMLeaderStylePtr style = add<QvDbMLeaderStyle>();
    // Set on the implementation directly, past the setter, to get a count that the audit objects
    // to.
    style->styleImpl()->maxLeaderPoints = 0;
    // The top byte says the colour is a palette index and the low part is 300, above the palette's
    // last index of 255.
    qvKeepColor(style->styleImpl()->blockColor, colorOfWord((std::uint32_t(kQvColorByAci) << 24) | 300));
    EntityAuditLog log(fix);
    style->styleImpl()->audit(style.get(), &log);
    // The colour is reported before the leader points. The text names the mended value 2 in both
    // runs, even when nothing is changed.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Color value -> ");
    EXPECT_EQ(log.lines[1], "Segments amount 0 -> Set to 2");
    EXPECT_EQ(log.errorsFoundCount(), 2);
    // With fixing off the points stay at 0 and the colour is not by layer; with it on they become
    // 2 and by layer.
    EXPECT_EQ(log.errorsFixedCount(), fix ? 2 : 0);
    EXPECT_EQ(style->maxLeaderPoints(), fix ? 2 : 0);
    EXPECT_EQ(style->blockColor().isByLayer(), fix);
  }
}

}  // namespace
