// Multileaders: the defaults of a new one, the content records, the DWG and DXF forms of 2007 and
// 2010 (what each version carries), damaged counts, the round-trip record of older files, the
// content flags a save reconciles, and the drawing of leaders, arrowheads, doglegs and content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/mleader.h"
#include "kit/db/annotation/mleader_context_data.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/gi/context.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/spline.h"
#include "kit/db/dims/tests/drawing_recorder.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/plane.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr int kR13 = 19;
constexpr int kR14 = 21;
constexpr int kR2007 = 27;
constexpr int kR2010 = 29;

// Every character 0.6 of the height wide, its ink from the baseline to the height.
class CellContext : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t*, std::int32_t count, bool, QvGePoint3d& low,
                   QvGePoint3d& high, QvGePoint3d* end) const override {
    const double h = style.textSize();
    low = QvGePoint3d();
    high = QvGePoint3d(count * 0.6 * h, h, 0);
    if (end != nullptr) *end = QvGePoint3d(count * 0.6 * h, 0, 0);
  }
};

MLeaderLine lineOf(std::initializer_list<QvGePoint3d> vertices, std::int32_t index = 0) {
  MLeaderLine line;
  line.vertices = vertices;
  line.lineIndex = index;
  return line;
}

class MLeaderTest : public ObjectTest {
 protected:
  // A multileader with a text, one leader of one line from (0, 0) to a dogleg at (10, 5) going
  // +X by 2, and values off their defaults.
  QvDbMLeaderPtr sample() {
    QvDbMLeaderPtr mleader = add<QvDbMLeader>();
    fill(*mleader);
    return mleader;
  }
  void fill(QvDbMLeader& mleader) {
    QvDbMLeaderImpl& impl = *mleader.mleaderImpl();
    QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
    context.arrowheadSize = 1.0;
    context.landingGap = 0.5;
    context.textHeight = 2.5;
    context.textLeftAttachment = 3;
    context.textRightAttachment = 4;
    context.textTopAttachment = 2;
    context.textBottomAttachment = 7;
    MLeaderRoot& root = context.leaderRoots.emplace_back();
    root.connectionPoint = {10, 5, 0};
    root.doglegDirection = {1, 0, 0};
    root.doglegLength = 2.0;
    root.attachmentDirection = 1;
    root.leaderLines.push_back(lineOf({{0, 0, 0}}));
    root.leaderLines.back().overrideFlags = kMLeaderLineWeightOverride;
    root.leaderLines.back().lineWeight = 35;
    auto& text = static_cast<MLContent_Text&>(*context.ensureContent(kMLContentText));
    text.text = QvString(u"NOTE");
    text.location = {12.5, 6, 0};
    text.direction = {1, 0, 0};
    text.normal = {0, 0, 1};
    text.alignment = 1;
    impl.arrowheads.push_back({true, database_->layerZeroId()});
    impl.blockLabels.push_back({QvDbObjectId(), QvString(u"A1"), 3, 1.5});
    impl.textAttachmentDirection = 1;
    impl.overrideFlags = 1 << kMLeaderLineColorBit;
    impl.doglegLength = 2.0;
  }
  // The sample with its leader attached beside the text (the dogleg shows).
  QvDbMLeaderPtr beside() {
    QvDbMLeaderPtr mleader = sample();
    mleader->mleaderImpl()->defaultContext.leaderRoots[0].attachmentDirection = 0;
    return mleader;
  }
  QvDbObjectContextPtr scale(const char16_t* name) {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
  }
  void makeCurrent(const char16_t* name) { database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scale(name).get())); }
  // The dogleg the multileader draws in an explode's world drawing (all scales draw there).
  Points doglegDrawn(const QvDbMLeader& mleader) {
    DrawingRecorder recorder;
    recorder.kind = kQvGiRegenExplode;
    EXPECT_TRUE(mleader.drawWorld(&recorder));
    return recorder.polylines.empty() ? Points() : recorder.polylines.back();
  }
};

TEST_F(MLeaderTest, ANewMultileaderHasTheDocumentedDefaults) {
  const QvDbMLeaderPtr mleader = QvDbMLeader::newInstance();
  const QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
  EXPECT_EQ(impl.leaderLineType, 1);
  EXPECT_TRUE(impl.leaderLineColor.isByBlock());
  EXPECT_TRUE(impl.textColor.isByBlock());
  EXPECT_EQ(impl.leaderLineWeight, -2);
  EXPECT_TRUE(impl.enableLanding && impl.enableDogleg);
  EXPECT_DOUBLE_EQ(impl.arrowheadSize, 4.0);
  EXPECT_DOUBLE_EQ(impl.defaultContext.arrowheadSize, 4.0);
  EXPECT_EQ(impl.textAttachmentPoint, 1);
  EXPECT_DOUBLE_EQ(impl.scale, 1.0);
  EXPECT_TRUE(impl.defaultContext.leaderRoots.empty());
  EXPECT_EQ(impl.defaultContext.contentKind, kMLContentNone);
  EXPECT_EQ(impl.defaultContext.textTopAttachment, 9);
  EXPECT_EQ(impl.defaultContext.textBottomAttachment, 9);
  EXPECT_EQ(impl.overrideFlags, 0);
  EXPECT_EQ(impl.defaultContext.planeNormal(), QvGeVector3d(0, 0, 1));
}

TEST_F(MLeaderTest, ContentRecordsFollowTheKindAskedFor) {
  QvDbMLeaderAnnotContextImpl context;
  context.ensureContent(kMLContentBlock);
  ASSERT_NE(context.blockContent(), nullptr);
  EXPECT_TRUE(context.hasBlock);
  CMLContent* text = context.ensureContent(kMLContentText);
  EXPECT_EQ(context.blockContent(), nullptr);
  EXPECT_TRUE(context.hasText);
  EXPECT_FALSE(context.hasBlock);
  EXPECT_EQ(context.ensureContent(kMLContentText), text) << "the same kind again keeps the content";
  EXPECT_EQ(context.ensureContent(7), nullptr);
  EXPECT_EQ(context.contentKind, kMLContentNone);

  QvDbMLeaderAnnotContextImpl target;
  target.ensureContent(kMLContentText);
  target = context;
  EXPECT_EQ(target.content, nullptr) << "a copy of a record without content has none";
  target = target;
  EXPECT_EQ(target.contentKind, kMLContentNone);

  context.leaderRoots.resize(2);
  context.leaderRoots[0].leaderLines = {lineOf({}, 7), lineOf({}, 8)};
  context.leaderRoots[1].leaderLines = {lineOf({}, 9), lineOf({}, 10), lineOf({}, 11)};
  ASSERT_NE(qvMLeaderLineByOrdinal(context, 3), nullptr);
  EXPECT_EQ(qvMLeaderLineByOrdinal(context, 3)->lineIndex, 10);
  EXPECT_EQ(qvMLeaderLineByOrdinal(context, 5), nullptr);
}

// 2007 records carry the arrowhead list; 2010 records the version, the attachment direction,
// the top and bottom attachments and the leader lines' own values instead.
TEST_F(MLeaderTest, DwgFormsKeepWhatTheirVersionCarries) {
  const QvDbMLeaderPtr source = sample();
  for (const int version : {kR2000, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    const QvDbMLeaderPtr copy = dwgRecordCopy(*source, version);
    const QvDbMLeaderImpl& impl = *copy->mleaderImpl();
    const QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
    const bool newer = version == kR2010;
    ASSERT_EQ(context.leaderRoots.size(), 1u);
    ASSERT_EQ(context.leaderRoots[0].leaderLines.size(), 1u);
    EXPECT_EQ(context.leaderRoots[0].connectionPoint, QvGePoint3d(10, 5, 0));
    EXPECT_DOUBLE_EQ(context.leaderRoots[0].doglegLength, 2.0);
    EXPECT_EQ(context.leaderRoots[0].attachmentDirection, newer ? 1 : 0);
    EXPECT_EQ(context.leaderRoots[0].leaderLines[0].lineWeight, newer ? 35 : -2);
    ASSERT_NE(context.textContent(), nullptr);
    EXPECT_EQ(context.textContent()->text, QvString(u"NOTE"));
    EXPECT_EQ(context.textContent()->leftAttachmentCopy, 3);
    EXPECT_EQ(context.textRightAttachment, 4);
    EXPECT_EQ(context.textTopAttachment, newer ? 2 : 9);
    EXPECT_EQ(context.textBottomAttachment, newer ? 7 : 9);
    EXPECT_EQ(impl.textAttachmentDirection, newer ? 1 : 0);
    EXPECT_EQ(impl.arrowheads.size(), newer ? 0u : 1u);
    ASSERT_EQ(impl.blockLabels.size(), 1u);
    EXPECT_EQ(impl.blockLabels[0].text, QvString(u"A1"));
    EXPECT_EQ(impl.overrideFlags, 1 << kMLeaderLineColorBit);
  }
}

TEST_F(MLeaderTest, BlockContentRoundTripsInDwgAndDxf) {
  const QvDbMLeaderPtr source = sample();
  auto& block = static_cast<MLContent_Block&>(*source->mleaderImpl()->defaultContext.ensureContent(kMLContentBlock));
  block.blockRecordId = database_->modelSpaceId();
  block.scale = {2, 3, 4};
  block.transform[3] = 7.0;
  block.transform[15] = 1.0;
  const QvDbMLeaderPtr fromDwg = dwgRecordCopy(*source, kR2010);
  const QvDbMLeaderPtr fromDxf = dxfObject<QvDbMLeader>(dxfItems(*source, kR2010), kR2010);
  for (const QvDbMLeaderPtr& copy : {fromDwg, fromDxf}) {
    const MLContent_Block* read = copy->mleaderImpl()->defaultContext.blockContent();
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(copy->mleaderImpl()->defaultContext.hasText);
    EXPECT_EQ(read->blockRecordId, database_->modelSpaceId());
    EXPECT_EQ(read->scale, QvGeVector3d(2, 3, 4));
    EXPECT_DOUBLE_EQ(read->transform[3], 7.0);
  }
}

TEST_F(MLeaderTest, DxfFormsReadBackWithTheirSections) {
  const QvDbMLeaderPtr source = sample();
  source->mleaderImpl()->defaultContext.leaderRoots.emplace_back();  // a root without lines
  for (const int version : {kR2007, kR2010}) {
    SCOPED_TRACE(version);
    const std::vector<RecordedItem> items = dxfItems(*source, version);
    const auto count = [&](int code) {
      return std::count_if(items.begin(), items.end(), [&](const RecordedItem& item) { return item.code == code; });
    };
    EXPECT_EQ(count(270), version == kR2010 ? 1 : 0);
    EXPECT_EQ(count(302), 3) << "two roots and a label";
    const QvDbMLeaderPtr copy = dxfObject<QvDbMLeader>(items, version);
    const QvDbMLeaderImpl& impl = *copy->mleaderImpl();
    ASSERT_EQ(impl.defaultContext.leaderRoots.size(), 2u);
    EXPECT_TRUE(impl.defaultContext.leaderRoots[1].leaderLines.empty());
    ASSERT_EQ(impl.defaultContext.leaderRoots[0].leaderLines.size(), 1u);
    EXPECT_EQ(impl.defaultContext.leaderRoots[0].leaderLines[0].vertices.size(), 1u);
    ASSERT_NE(impl.defaultContext.textContent(), nullptr);
    EXPECT_EQ(impl.defaultContext.textContent()->text, QvString(u"NOTE"));
    EXPECT_EQ(impl.defaultContext.textRightAttachment, 4);
    EXPECT_EQ(impl.arrowheads.size(), 1u);
    ASSERT_EQ(impl.blockLabels.size(), 1u);
    EXPECT_EQ(impl.blockLabels[0].uiIndex, 3);
    EXPECT_EQ(impl.blockLabels[0].text, QvString(u"A1"));
    EXPECT_EQ(impl.defaultContext.textTopAttachment, version == kR2010 ? 2 : 9);
  }
  // A 2010 record must open with its version.
  std::vector<RecordedItem> items = dxfItems(*source, kR2010);
  items.erase(std::find_if(items.begin(), items.end(), [](const RecordedItem& item) { return item.code == 270; }));
  MarkerDxfFiler filer;
  filer.version = kR2010;
  filer.items = items;
  EXPECT_EQ(add<QvDbMLeader>()->readDxfFields(&filer), eQvInvalidInput);
  // A 2007 record may open with its version too, as other programs write it.
  std::vector<RecordedItem> older = dxfItems(*source, kR2007);
  const auto marker = std::find_if(older.begin(), older.end(), [](const RecordedItem& item) {
    return item.code == 100 && item.text == QvString(u"AcDbMLeader");
  });
  ASSERT_NE(marker, older.end());
  RecordedItem version;
  version.code = 270;
  version.integer = 2;
  older.insert(marker + 1, version);
  const QvDbMLeaderPtr read = dxfObject<QvDbMLeader>(older, kR2007);
  EXPECT_EQ(read->mleaderImpl()->defaultContext.leaderRoots.size(), 2u);
  EXPECT_EQ(read->mleaderImpl()->version, 2);
}

// Counts are checked against what is left before anything is sized by them.
TEST_F(MLeaderTest, DamagedCountsAreRefusedBeforeAnythingIsSized) {
  for (const int field : {0, 1, 2}) {
    SCOPED_TRACE(field);
    KindedCopyFiler filer(kQvCopyFiler, kR2010);
    if (field > 0) {
      filer.writeInt32(1);  // one root
      filer.writeBoolean(false);
      filer.writeBoolean(false);
      filer.writePoint3d({});
      filer.writeVector3d({});
      filer.writeInt32(0);
      filer.writeInt32(0);
      filer.writeDouble(0);
    }
    if (field > 1) filer.writeInt32(1);  // one line
    filer.writeInt32(0x3FFFFFFF);
    filer.seek(0, 0);
    QvDbMLeaderAnnotContextImpl context;
    EXPECT_EQ(qvCodeThrownBy([&] { context.readDwgContext(&filer); }), eQvObjectImproperlyRead);
  }
}

TEST_F(MLeaderTest, OlderSavesKeepThe2010ValuesInTheRoundTripRecord) {
  const QvDbMLeaderPtr source = sample();
  QvDbMLeaderAnnotContextImpl& context = source->mleaderImpl()->defaultContext;
  context.leaderRoots.push_back(context.leaderRoots[0]);
  context.leaderRoots[1].leaderLines.push_back(lineOf({{1, 1, 0}}));
  context.leaderRoots[1].leaderLines[0].overrideFlags = 0;
  context.leaderRoots[1].leaderLines[1].overrideFlags = kMLeaderLineArrowSizeOverride;
  context.leaderRoots[1].leaderLines[1].arrowSize = 0.75;
  source->mleaderImpl()->prepareForSave(source.get(), 0, kR2000);
  source->mleaderImpl()->prepareForSave(source.get(), 0, kR2007);
  const QvRoundTripItems saved(source.get());
  ASSERT_TRUE(saved.found());
  std::vector<QvString> keys;
  for (std::size_t at = saved.nextMarker(0); at < saved.size(); at = saved.nextMarker(at + 1))
    keys.push_back(saved.at(at)->getString());
  const std::vector<QvString> expected = {QvString(u"ROUNDTRIP_MLCONTEXT"), QvString(u"Leaderline0"),
                                          QvString(u"Leaderline1"), QvString(u"ACAD_ROUNDTRIP_2010_MLEADER")};
  EXPECT_EQ(keys, expected) << "a second save renews the sections";
  EXPECT_EQ(saved.valueAfter(saved.findKey(QvString(u"Leaderline1")), 91)->getInt32(), 2)
      << "a line section names the line's running position";

  // What a 2007 record lost comes back from the record, which then goes with the extension
  // dictionary it leaves empty: the multileader reads back as it was before its save.
  const QvDbMLeaderPtr copy = dwgRecordCopy(*source, kR2007);
  QvRoundTripItems items(source.get());
  qvAppendRoundTripItems(copy.get(), items.chain());
  copy->mleaderImpl()->convertForVersion(copy.get(), 0, kR2007);
  const QvDbMLeaderImpl& impl = *copy->mleaderImpl();
  EXPECT_EQ(impl.textAttachmentDirection, 1);
  EXPECT_EQ(impl.defaultContext.textTopAttachment, 2);
  EXPECT_EQ(impl.defaultContext.textBottomAttachment, 7);
  EXPECT_EQ(impl.defaultContext.leaderRoots[1].attachmentDirection, 1);
  EXPECT_EQ(impl.defaultContext.leaderRoots[0].leaderLines[0].lineWeight, 35);
  EXPECT_DOUBLE_EQ(impl.defaultContext.leaderRoots[1].leaderLines[1].arrowSize, 0.75);
  EXPECT_EQ(impl.defaultContext.leaderRoots[1].leaderLines[1].overrideFlags, kMLeaderLineArrowSizeOverride);
  EXPECT_FALSE(QvRoundTripItems(copy.get()).found());
  EXPECT_TRUE(copy->extensionDictionary().isNull());
  const QvResBufPtr mark = copy->xData(QvString(u"ACAD_MLEADERVER"));
  ASSERT_TRUE(mark && mark->next());
  EXPECT_EQ(mark->next()->getInt16(), 2);

  // At their defaults the newer values need no record.
  const QvDbMLeaderPtr plain = add<QvDbMLeader>();
  plain->mleaderImpl()->prepareForSave(plain.get(), 0, kR2000);
  EXPECT_FALSE(QvRoundTripItems(plain.get()).found());
}

// An R2000 record holds colour indexes only: the true colours come back from the round-trip
// record, other colours need none; a record that also holds another part's items stays with them.
TEST_F(MLeaderTest, TrueColoursOfAnR2000RecordComeBackFromTheRoundTripRecord) {
  const QvDbMLeaderPtr source = sample();
  QvDbMLeaderImpl& impl = *source->mleaderImpl();
  auto& text = *impl.defaultContext.textContent();
  text.backgroundColor.setRGB(200, 200, 200);
  impl.textColor.setRGB(10, 20, 30);
  impl.leaderLineColor.setColorIndex(3);
  QvResBufChainBuilder other;
  other.addKey(QvString(u"ANOTHER_PART"), 70)->setInt16(4);
  qvAppendRoundTripItems(source.get(), other.take());
  impl.prepareForSave(source.get(), 0, kR2000);

  const QvRoundTripItems saved(source.get());
  const std::size_t colors = saved.findKey(QvString(u"ROUNDTRIP_MLEADER_TRUECOLORS"));
  ASSERT_NE(colors, QvRoundTripItems::npos);
  std::vector<int> codes;
  for (std::size_t at = colors + 1; at < saved.nextMarker(colors + 1); ++at) codes.push_back(saved.at(at)->typeCode());
  EXPECT_EQ(codes, (std::vector<int>{92, 95})) << "only the true colours are kept";

  const QvDbMLeaderPtr copy = dwgRecordCopy(*source, kR2000);
  EXPECT_FALSE(copy->mleaderImpl()->defaultContext.textContent()->backgroundColor.isByColor())
      << "the record alone loses the true colour";
  qvAppendRoundTripItems(copy.get(), saved.chain());
  copy->mleaderImpl()->convertForVersion(copy.get(), 0, kR2000);
  const QvDbMLeaderImpl& back = *copy->mleaderImpl();
  EXPECT_EQ(back.defaultContext.textContent()->backgroundColor, text.backgroundColor);
  EXPECT_EQ(back.textColor, impl.textColor);
  EXPECT_EQ(back.leaderLineColor.colorIndex(), 3);
  const QvRoundTripItems left(copy.get());
  ASSERT_TRUE(left.found()) << "another part's items keep the record";
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(left.at(0)->getString(), QvString(u"ANOTHER_PART"));
}

TEST_F(MLeaderTest, ALineSectionPastTheLastLineDropsTheRestOfTheRecord) {
  const QvDbMLeaderPtr mleader = sample();
  QvResBufChainBuilder chain;
  chain.addKey(QvString(u"Leaderline0"), 91)->setInt32(5);
  chain.add(93)->setInt32(1);
  chain.addKey(QvString(u"ACAD_ROUNDTRIP_2010_MLEADER"), 272)->setInt16(1);
  qvAppendRoundTripItems(mleader.get(), chain.take());
  mleader->mleaderImpl()->textAttachmentDirection = 0;
  mleader->mleaderImpl()->convertForVersion(mleader.get(), 0, kR2000);
  EXPECT_EQ(mleader->mleaderImpl()->textAttachmentDirection, 0);
  EXPECT_EQ(QvRoundTripItems(mleader.get()).size(), 0u);
}

// Files older than R2000: an R14 DXF file holds a proxy entity in the multileader's place,
// which a read turns back into the multileader; an R14 DWG file lists the class; R13 files get
// the pieces of its explode (a reference to a block of them) under its handle. R13 and R14 DXF
// files hold the style as a proxy object, read back as the style. The drawing saved keeps its
// multileader and style.
TEST_F(MLeaderTest, OlderFilesHoldAProxyOrThePiecesOfItsExplode) {
  QvDbObjectId id;
  {
    const QvDbMLeaderPtr mleader = QvDbMLeader::newInstance();
    mleader->applyDatabaseDefaults(database_.get());
    id = QvDbBlockTableRecordPtr::cast(database_->modelSpaceId().safeOpenObject(kQvDbForWrite).get())
             ->appendEntity(mleader.get());
    fill(*mleader);
  }
  QvDbObjectId styleId;
  {
    const QvDbMLeaderStylePtr notes = QvDbMLeaderStyle::newInstance();
    notes->setDatabaseDefaults(database_.get());
    styleId = notes->postToDatabase(database_.get(), u"Notes");
  }
  char handle[24];
  std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(styleId.handle()));
  // Whether the text holds a proxy object under the style's handle.
  const auto styleProxyIn = [&](const std::string& text) {
    for (std::size_t at = text.find("ACAD_PROXY_OBJECT"); at != std::string::npos;
         at = text.find("ACAD_PROXY_OBJECT", at + 1)) {
      const std::string head = text.substr(at, 40);
      const std::string line = std::string("\n") + handle;
      if (head.find(line + "\n") != std::string::npos || head.find(line + "\r\n") != std::string::npos)
        return true;
    }
    return false;
  };
  const struct {
    int fileType, version;
    bool proxyInFile, multileaderBack, styleProxy;
  } cases[] = {
      {1, kR14, true, true, true},
      {0, kR14, false, true, false},
      {0, kR13, false, false, false},
      {1, kR13, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "file type " << c.fileType << ", version " << c.version);
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database_->writeFile(stream.get(), c.fileType, QvDbFileVersion(c.version), false);
    std::vector<std::uint8_t> bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("ACAD_PROXY_ENTITY") != std::string::npos, c.proxyInFile);
    EXPECT_EQ(styleProxyIn(text), c.styleProxy) << "a DXF file of R13 or R14 holds the style as a proxy object";
    EXPECT_NE(dynamic_cast<QvDbMLeader*>(id.safeOpenObject(kQvDbForRead).get()), nullptr) << "the saved drawing";
    EXPECT_NE(dynamic_cast<QvDbMLeaderStyle*>(styleId.safeOpenObject(kQvDbForRead).get()), nullptr);

    QvDbDatabasePtr copy = qvCreateDatabase(nullptr, false, 0);
    copy->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false);
    const QvDbObjectPtr read = copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead);
    const auto* back = dynamic_cast<const QvDbMLeader*>(read.get());
    EXPECT_EQ(back != nullptr, c.multileaderBack) << read->runtimeClass()->className().narrowText();
    const QvDbObjectPtr style = copy->idFromHandle(styleId.handle()).safeOpenObject(kQvDbForRead);
    EXPECT_NE(dynamic_cast<const QvDbMLeaderStyle*>(style.get()), nullptr) << style->runtimeClass()->className().narrowText();
    if (back != nullptr) {
      const MLContent_Text* text = back->mleaderImpl()->defaultContext.textContent();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text, QvString(u"NOTE"));
    } else {
      const auto* reference = dynamic_cast<const QvDbBlockReference*>(read.get());
      ASSERT_NE(reference, nullptr);
      int pieces = 0;
      const QvDbBlockTableRecordPtr block(reference->blockTableRecord().safeOpenObject(kQvDbForRead));
      for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) ++pieces;
      EXPECT_GE(pieces, 3) << "leader line, dogleg, arrowhead and text";
    }
  }
}

// A text flag without a text is mended by the audit and by the save, so the writer never meets
// it; the writer itself refuses it.
TEST_F(MLeaderTest, ContentFlagsAreReconciledBeforeWriting) {
  const QvDbMLeaderPtr mleader = sample();
  QvDbMLeaderAnnotContextImpl& context = mleader->mleaderImpl()->defaultContext;
  context.ensureContent(kMLContentBlock);
  context.hasText = true;
  KindedCopyFiler filer(kQvCopyFiler, kR2000);
  EXPECT_EQ(qvCodeThrownBy([&] { mleader->writeDwgFields(&filer); }), eQvIllegalEntityType);

  QvAuditInfo info;
  info.setFixErrors(false);
  mleader->mleaderImpl()->audit(mleader.get(), &info);
  EXPECT_EQ(info.errorsFoundCount(), 1);
  EXPECT_TRUE(context.hasText) << "reported, not fixed";

  mleader->mleaderImpl()->prepareForSave(mleader.get(), 0, kR2000);
  EXPECT_FALSE(context.hasText);
  EXPECT_TRUE(context.hasBlock);
  const QvDbMLeaderPtr copy = dwgRecordCopy(*mleader, kR2000);
  EXPECT_NE(copy->mleaderImpl()->defaultContext.blockContent(), nullptr);
}

// The leader: its arrowhead at the first vertex, the line from the arrowhead's back to the
// dogleg's start, the dogleg; then the text. A line without vertices is left out.
TEST_F(MLeaderTest, DrawsLeadersArrowheadsDoglegsAndText) {
  const struct {
    double arrowSize, doglegLength;
    bool dogleg;
    std::size_t polygons;
    QvGePoint3d lineStart, lineEnd;
    bool doglegOn = true;
  } cases[] = {
      {1.0, 2.0, true, 1, {0.8944271909999159, 0.4472135954999579, 0}, {10, 5, 0}},
      {0.0, 2.0, true, 0, {0, 0, 0}, {10, 5, 0}},
      {1.0, 0.0, false, 1, {0.8944271909999159, 0.4472135954999579, 0}, {10, 5, 0}},
      {6.0, 2.0, true, 0, {0, 0, 0}, {10, 5, 0}},
      // Dogleg off: the line runs on to where the dogleg would end.
      {1.0, 2.0, false, 1, {12.0 / 13.0, 5.0 / 13.0, 0}, {12, 5, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arrowSize << " " << c.doglegLength << " " << c.doglegOn);
    const QvDbMLeaderPtr mleader = beside();
    mleader->mleaderImpl()->enableDogleg = c.doglegOn;
    QvDbMLeaderAnnotContextImpl& context = mleader->mleaderImpl()->defaultContext;
    context.arrowheadSize = c.arrowSize;
    context.leaderRoots[0].doglegLength = c.doglegLength;
    context.leaderRoots[0].leaderLines.push_back(lineOf({}, 1));
    DrawingRecorder recorder;
    EXPECT_TRUE(mleader->drawWorld(&recorder));
    EXPECT_EQ(recorder.polygons.size(), c.polygons);
    ASSERT_EQ(recorder.polylines.size(), c.dogleg ? 2u : 1u);
    const Points& line = recorder.polylines[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_TRUE(line[0].equalsWithin(c.lineStart)) << line[0].x << " " << line[0].y;
    EXPECT_EQ(line[1], c.lineEnd);
    if (c.dogleg) EXPECT_EQ(recorder.polylines[1], Points({{10, 5, 0}, {12, 5, 0}}));
    EXPECT_EQ(recorder.drawables, 1) << "the text";
  }
}

TEST_F(MLeaderTest, ContentAndLeadersFollowTheirSwitches) {
  const QvDbMLeaderPtr mleader = beside();
  QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
  impl.leaderLineType = 0;
  DrawingRecorder invisible;
  mleader->drawWorld(&invisible);
  EXPECT_TRUE(invisible.polylines.empty() && invisible.polygons.empty());
  EXPECT_EQ(invisible.drawables, 1) << "the content is drawn without leaders";

  impl.leaderLineType = 1;
  impl.defaultContext.textContent()->alignment = 4;
  DrawingRecorder refused;
  EXPECT_EQ(qvCodeThrownBy([&] { mleader->drawWorld(&refused); }), eQvNotApplicable);

  impl.defaultContext.clearContent();
  DrawingRecorder leadersOnly;
  mleader->drawWorld(&leadersOnly);
  EXPECT_EQ(leadersOnly.drawables, 0);
  EXPECT_EQ(leadersOnly.polylines.size(), 2u);
}

TEST_F(MLeaderTest, TransformMovesPointsAndKeepsSizes) {
  const QvDbMLeaderPtr mleader = beside();
  EXPECT_EQ(mleader->applyTransform(QvGeTransform3d::scaling(2, 1, 1)), eQvCannotScaleNonUniformly);
  ASSERT_EQ(mleader->applyTransform(QvGeTransform3d::uniformScaling(2)), eQvOk);
  const QvDbMLeaderAnnotContextImpl& context = mleader->mleaderImpl()->defaultContext;
  EXPECT_EQ(context.leaderRoots[0].connectionPoint, QvGePoint3d(20, 10, 0));
  EXPECT_EQ(context.textContent()->location, QvGePoint3d(25, 12, 0));
  EXPECT_EQ(context.textContent()->direction, QvGeVector3d(1, 0, 0));
  EXPECT_DOUBLE_EQ(context.arrowheadSize, 1.0);
  DrawingRecorder recorder;
  mleader->drawWorld(&recorder);
  ASSERT_EQ(recorder.polylines.size(), 2u);
  EXPECT_EQ(recorder.polylines[1], Points({{20, 10, 0}, {24, 10, 0}})) << "the dogleg doubles with its direction";
}

// Explode gives what the multileader draws: a spline leader line comes out as one spline from
// the arrowhead's back to the dogleg's end (a spline leader has no dogleg; a straight one is a
// line or polyline, its dogleg another), the arrowhead, and the text as an entity of its own.
TEST_F(MLeaderTest, ExplodeGivesASplineForEachSplineLeaderLine) {
  const struct {
    std::int16_t lineType;
    int splines;
  } cases[] = {{1, 0}, {2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineType);
    const QvDbMLeaderPtr mleader = beside();
    mleader->mleaderImpl()->leaderLineType = c.lineType;
    mleader->mleaderImpl()->defaultContext.leaderRoots[0].leaderLines[0].vertices = {{0, 0, 0}, {4, 3, 0}};
    QvArray<QvRxObjectPtr> pieces;
    ASSERT_EQ(mleader->explode(pieces), eQvOk);
    int splines = 0, texts = 0;
    for (const QvRxObjectPtr& piece : pieces) {
      texts += piece->runtimeClass()->className() == QvString(u"AcDbMText");
      const auto* spline = dynamic_cast<const QvDbSpline*>(piece.get());
      if (spline == nullptr) continue;
      ++splines;
      QvGePoint3d start, end;
      ASSERT_EQ(spline->startPoint(start), eQvOk);
      ASSERT_EQ(spline->endPoint(end), eQvOk);
      EXPECT_TRUE(start.equalsWithin({0.8, 0.6, 0})) << start.x << "," << start.y << ": behind the arrowhead";
      EXPECT_TRUE(end.equalsWithin({12, 5, 0})) << end.x << "," << end.y;
    }
    EXPECT_EQ(splines, c.splines);
    EXPECT_EQ(texts, 1);
    EXPECT_GE(pieces.length(), c.lineType == 2 ? 3 : 4) << "line, arrowhead, text (and the dogleg of a straight leader)";
  }
}

// A transformed copy takes any matrix (applyTransform only a uniform one) and leaves the
// multileader as it was.
TEST_F(MLeaderTest, ATransformedCopyTakesAnyMatrix) {
  const QvDbMLeaderPtr mleader = beside();
  const QvGeTransform3d stretch = QvGeTransform3d::scaling(2, 1, 1);
  QvSmartPtr<QvDbEntity> copy;
  ASSERT_EQ(mleader->transformedCopy(stretch, copy), eQvOk);
  const auto* moved = dynamic_cast<const QvDbMLeader*>(copy.get());
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, mleader.get());
  EXPECT_EQ(moved->mleaderImpl()->defaultContext.leaderRoots[0].connectionPoint, QvGePoint3d(20, 5, 0));
  EXPECT_EQ(moved->mleaderImpl()->defaultContext.textContent()->location, QvGePoint3d(25, 6, 0));
  EXPECT_EQ(mleader->mleaderImpl()->defaultContext.leaderRoots[0].connectionPoint, QvGePoint3d(10, 5, 0));
  EXPECT_EQ(mleader->applyTransform(stretch), eQvCannotScaleNonUniformly);
}

// A scale's data hold a whole record of their own (the content copied, not shared), filed
// after the scale id: DWG as the multileader's body, DXF opened by "CONTEXT_DATA{" up to 2007
// files only.
TEST_F(MLeaderTest, ScaleDataFileARecordOfTheirOwn) {
  const QvDbMLeaderPtr source = sample();
  const QvDbMLeaderObjectContextDataPtr data = add<QvDbMLeaderObjectContextData>();
  data->setContextObject(scale(u"1:2").get());
  data->assignFrom(source.get());
  source->mleaderImpl()->defaultContext.textContent()->text = QvString(u"CHANGED");
  ASSERT_NE(data->record().textContent(), nullptr);
  EXPECT_EQ(data->record().textContent()->text, QvString(u"NOTE"));

  std::vector<QvDbMLeaderObjectContextDataPtr> copies;
  for (const int version : {kR2007, kR2010}) {
    SCOPED_TRACE(version);
    copies.push_back(dwgRecordCopy(*data, version));
    const std::vector<RecordedItem> items = dxfItems(*data, version);
    const auto scaleItem =
        std::find_if(items.begin(), items.end(), [](const RecordedItem& item) { return item.code == 340; });
    ASSERT_TRUE(scaleItem != items.end() && scaleItem + 1 != items.end());
    EXPECT_EQ(scaleItem[1].code, version == kR2007 ? 300 : 40) << "the record's opening only up to 2007";
    EXPECT_EQ(items.back().code, 301);
    copies.push_back(dxfObject<QvDbMLeaderObjectContextData>(items, version));
  }
  for (const QvDbMLeaderObjectContextDataPtr& copy : copies) {
    EXPECT_EQ(copy->scaleId(), data->scaleId());
    const QvDbMLeaderAnnotContextImpl& record = copy->record();
    ASSERT_EQ(record.leaderRoots.size(), 1u);
    ASSERT_EQ(record.leaderRoots[0].leaderLines.size(), 1u);
    EXPECT_EQ(record.leaderRoots[0].connectionPoint, QvGePoint3d(10, 5, 0));
    ASSERT_NE(record.textContent(), nullptr);
    EXPECT_EQ(record.textContent()->text, QvString(u"NOTE"));
    EXPECT_DOUBLE_EQ(record.landingGap, 0.5);
  }

  // Only a multileader itself gives its record.
  const QvDbMLeaderObjectContextDataPtr fromLeader = add<QvDbMLeaderObjectContextData>();
  fromLeader->assignFrom(QvDbLeader::newInstance().get());
  EXPECT_TRUE(fromLeader->record().leaderRoots.empty());
  EXPECT_EQ(fromLeader->record().content, nullptr);
}

// An annotative multileader lays out from the record of the drawing's annotation scale (its
// default data's when the scale has none), draws per viewport in an ordinary regeneration and
// loses every scale's data when it stops being annotative.
TEST_F(MLeaderTest, AnAnnotativeMultileaderDrawsTheRecordOfItsScale) {
  makeCurrent(u"1:1");
  const QvDbMLeaderPtr mleader = beside();
  ASSERT_EQ(qvAnnotativeObjectPE(mleader.get()).setAnnotative(mleader.get(), true), eQvOk);
  EXPECT_TRUE(mleader->valueEnableAnnotationScale());
  EXPECT_TRUE(qvIsAnnotative(mleader.get()));
  const QvSmartPtr<QvDbObjectContextInterface> contexts = qvObjectContextInterface(mleader.get());
  ASSERT_EQ(contexts->attachContext(mleader.get(), *scale(u"1:2")), eQvOk);
  const QvDbContextDataSet& set = *mleader->mleaderImpl()->contextDataManager()->findSet(kQvAnnotationScalesCollection);
  ASSERT_EQ(set.entries().size(), 2u);
  auto* half = dynamic_cast<QvDbMLeaderObjectContextData*>(set.findByContext(scale(u"1:2").get()).get());
  ASSERT_NE(half, nullptr);
  half->record().leaderRoots[0].doglegLength = 4.0;

  DrawingRecorder ordinary;
  EXPECT_FALSE(mleader->drawWorld(&ordinary)) << "drawn per viewport";
  EXPECT_TRUE(ordinary.polylines.empty());
  const Points own{{10, 5, 0}, {12, 5, 0}};
  EXPECT_EQ(doglegDrawn(*mleader), own);
  makeCurrent(u"1:2");
  EXPECT_EQ(doglegDrawn(*mleader), Points({{10, 5, 0}, {14, 5, 0}}));
  makeCurrent(u"1:4");
  EXPECT_EQ(doglegDrawn(*mleader), own) << "a scale without data takes the default data";
  ASSERT_EQ(mleader->applyTransform(QvGeTransform3d::translation({0, 1, 0})), eQvOk);
  EXPECT_EQ(doglegDrawn(*mleader), Points({{10, 6, 0}, {12, 6, 0}})) << "every scale's record moves";
  makeCurrent(u"1:2");
  EXPECT_EQ(doglegDrawn(*mleader), Points({{10, 6, 0}, {14, 6, 0}}));
  ASSERT_EQ(mleader->applyTransform(QvGeTransform3d::translation({0, -1, 0})), eQvOk);

  ASSERT_EQ(mleader->assignEnableAnnotationScale(false), eQvOk);
  EXPECT_TRUE(set.entries().empty());
  DrawingRecorder plain;
  EXPECT_TRUE(mleader->drawWorld(&plain));
  EXPECT_EQ(plain.polylines.back(), own);

  const QvDbMLeaderPtr loose = QvDbMLeader::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { loose->assignEnableAnnotationScale(true); }), eQvNoDatabase);
  EXPECT_FALSE(loose->valueEnableAnnotationScale());
}

// The sizes, kinds and attachments a multileader answers are those of the record of the current
// annotation scale; block values come from a block content when the record holds one, else
// from the entity.
TEST_F(MLeaderTest, PropertiesAnswerTheRecordOfTheCurrentScale) {
  makeCurrent(u"1:1");
  const QvDbMLeaderPtr mleader = beside();
  QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
  impl.blockRotation = 0.25;
  ASSERT_EQ(qvAnnotativeObjectPE(mleader.get()).setAnnotative(mleader.get(), true), eQvOk);
  ASSERT_EQ(qvObjectContextInterface(mleader.get())->attachContext(mleader.get(), *scale(u"1:2")), eQvOk);
  const QvDbContextDataSet& set = *impl.contextDataManager()->findSet(kQvAnnotationScalesCollection);
  QvDbMLeaderAnnotContextImpl& half =
      dynamic_cast<QvDbMLeaderObjectContextData&>(*set.findByContext(scale(u"1:2").get())).record();
  half.arrowheadSize = 2.0;
  half.textHeight = 5.0;
  half.textLeftAttachment = 6;
  auto& block = static_cast<MLContent_Block&>(*half.ensureContent(kMLContentBlock));
  block.rotation = 1.5;
  block.scale = {2, 2, 2};

  const struct {
    const char16_t* scale;
    double arrowheadSize, textHeight, blockRotation, blockScale;
    std::int16_t leftAttachment, contentType;
  } cases[] = {
      {u"1:1", 1.0, 2.5, 0.25, 1.0, 3, kMLContentText},
      {u"1:2", 2.0, 5.0, 1.5, 2.0, 6, kMLContentBlock},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scale, c.scale + 3));
    makeCurrent(c.scale);
    EXPECT_DOUBLE_EQ(mleader->valueArrowheadSize(), c.arrowheadSize);
    EXPECT_DOUBLE_EQ(mleader->valueTextHeight(), c.textHeight);
    EXPECT_EQ(mleader->valueTextAttachmentType(1), c.leftAttachment);
    EXPECT_EQ(mleader->valueContentType(), c.contentType);
    EXPECT_DOUBLE_EQ(mleader->valueBlockRotation(), c.blockRotation);
    EXPECT_DOUBLE_EQ(mleader->valueBlockScale().x, c.blockScale);
  }
  EXPECT_EQ(qvCodeThrownBy([&] { mleader->valueTextAttachmentType(5); }), eQvInvalidInput);
  // Setting an attachment writes the record of the current scale and marks the side's own.
  makeCurrent(u"1:2");
  mleader->assignTextAttachmentType(8, 1);
  EXPECT_EQ(half.textLeftAttachment, 8);
  EXPECT_EQ(impl.defaultContext.textLeftAttachment, 3);
  EXPECT_TRUE(mleader->isOverridden(kMLeaderTextLeftAttachmentBit));
  EXPECT_EQ(qvCodeThrownBy([&] { mleader->assignTextAttachmentType(8, 0); }), eQvInvalidInput);
  impl.doglegLength = 0.0;
  EXPECT_FALSE(mleader->valueEnableDogleg()) << "a dogleg of no length is off";
}

// Around the text: its frame, the landing gap off the box the text takes, closed; else the
// underline its side's attachment asks for, from the dogleg's end along the text. A leader
// attached vertically ends at its connection point without a dogleg.
TEST_F(MLeaderTest, TextIsFramedOrUnderlinedAndVerticalLeadersHaveNoDogleg) {
  QvStaticRxObject<CellContext> cells;
  const auto drawn = [&](const QvDbMLeader& mleader) {
    DrawingRecorder recorder;
    recorder.setContext(&cells);
    mleader.drawWorld(&recorder);
    return recorder.polylines;
  };
  const QvDbMLeaderPtr mleader = beside();  // "NOTE" 2.5 high at (12.5, 6), top left; gap 0.5
  QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
  MLContent_Text& text = *impl.defaultContext.textContent();
  ASSERT_EQ(drawn(*mleader).size(), 2u) << "leader and dogleg: attachment 3 neither frames nor underlines";

  impl.enableFrameText = true;
  std::vector<Points> lines = drawn(*mleader);
  ASSERT_EQ(lines.size(), 3u);
  const Points& frame = lines[2];
  ASSERT_EQ(frame.size(), 5u);
  EXPECT_EQ(frame.front(), frame.back());
  EXPECT_TRUE(frame[0].equalsWithin({12, 6.5, 0})) << frame[0].x << " " << frame[0].y;
  EXPECT_TRUE(frame[1].equalsWithin({19, 6.5, 0})) << frame[1].x << " " << frame[1].y;
  EXPECT_NEAR(frame[2].x, 19.0, 1e-9);
  EXPECT_NEAR(frame[3].x, 12.0, 1e-9);
  EXPECT_NEAR(frame[2].y, frame[3].y, 1e-9);
  EXPECT_LT(frame[2].y, 6.0 - 2.5 - 0.5 + 1e-9) << "below the text by the gap";

  impl.enableFrameText = false;
  text.leftAttachmentCopy = 6;  // leader on the left: the line runs on under the text
  lines = drawn(*mleader);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], Points({{12, 5, 0}, {18.5, 5, 0}}));
  impl.defaultContext.leaderRoots[0].doglegDirection = {-1, 0, 0};
  text.rightAttachmentCopy = 8;  // leader on the right: from the text's left to the dogleg's end
  lines = drawn(*mleader);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], Points({{12.5, 5, 0}, {8, 5, 0}}));

  impl.defaultContext.leaderRoots[0].attachmentDirection = 1;
  impl.defaultContext.leaderRoots[0].doglegDirection = {1, 0, 0};
  lines = drawn(*mleader);
  ASSERT_EQ(lines.size(), 1u) << "no dogleg, no underline";
  EXPECT_EQ(lines[0].back(), QvGePoint3d(10, 5, 0));
}

// Block content is drawn where its record places it, whatever its connection type: the
// leaders still end at their connection points. Scale, rotation and colour come from the
// style unless the multileader's own are marked, or when its style does not open. Its labels
// are attributes of the reference.
TEST_F(MLeaderTest, BlockContentDrawsWhereItsRecordPlacesItWhateverItsConnection) {
  QvDbObjectId blockId, styleId, tagId;
  {
    const QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"TAG");
    blockId = QvSmartPtr<QvDbBlockTable>(database_->blockTableId().openObject(kQvDbForWrite))->addRecord(block.get());
    const QvSmartPtr<QvDbLine> edge = QvDbLine::newInstance();
    edge->assignStartPoint({0, 0, 0});
    edge->assignEndPoint({1, 0, 0});
    block->appendEntity(edge.get());
    const QvSmartPtr<QvDbAttributeDefinition> tag = QvDbAttributeDefinition::newInstance();
    tag->assignTag(u"T");
    tag->assignPosition({1, 0, 0});
    tag->assignHeight(0.5);
    tagId = block->appendEntity(tag.get());
    const QvDbMLeaderStylePtr style = add<QvDbMLeaderStyle>();
    style->setBlockScaleX(3), style->setBlockScaleY(3), style->setBlockScaleZ(3);
    style->setBlockRotation(0.0);
    styleId = style->objectId();
  }
  const struct {
    std::int16_t connection;
    bool ownScale;
    QvGePoint3d low, high;
    bool styleOpens = true;
  } cases[] = {
      {0, true, {20, 6, 0}, {20, 8, 0}},   // its own scale 2, turned a quarter
      {1, true, {20, 6, 0}, {20, 8, 0}},   // the base point: the same place
      {0, false, {20, 6, 0}, {23, 6, 0}},  // the style's scale 3 and rotation 0
      {0, false, {20, 6, 0}, {20, 8, 0}, false},  // no style opens: its own values stand in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.connection << " " << c.ownScale << " " << c.styleOpens);
    const QvDbMLeaderPtr mleader = beside();
    QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
    impl.styleId = c.styleOpens ? styleId : database_->layerZeroId();
    impl.overrideFlags = c.ownScale ? (1 << kMLeaderBlockScaleBit | 1 << kMLeaderBlockRotationBit) : 0;
    impl.defaultContext.blockConnection = c.connection;
    auto& content = static_cast<MLContent_Block&>(*impl.defaultContext.ensureContent(kMLContentBlock));
    content.blockRecordId = blockId;
    content.location = {20, 6, 0};
    content.normal = {0, 0, 1};
    content.scale = {2, 2, 2};
    content.rotation = M_PI / 2;
    DrawingRecorder recorder;
    mleader->drawWorld(&recorder);
    EXPECT_EQ(recorder.drawables, 1) << "the block reference";
    ASSERT_EQ(recorder.polylines.size(), 2u);
    EXPECT_EQ(recorder.polylines[0].back(), QvGePoint3d(10, 5, 0));
    EXPECT_EQ(recorder.polylines[1], Points({{10, 5, 0}, {12, 5, 0}}));
    // Its label is an attribute of the reference, placed as the block is, holding the label's text.
    impl.blockLabels[0].attributeDefinitionId = tagId;
    const QvSmartPtr<QvDbBlockReference> reference =
        QvSmartPtr<QvDbBlockReference>::cast(mleader->subentityEntity(15004).get());
    ASSERT_FALSE(reference.isNull());
    const QvDbObjectIteratorPtr attributes = reference->attributeIterator();
    ASSERT_FALSE(attributes->done());
    const QvSmartPtr<QvDbAttribute> attribute = QvSmartPtr<QvDbAttribute>::cast(attributes->entity(kQvDbForRead).get());
    ASSERT_FALSE(attribute.isNull());
    EXPECT_EQ(attribute->textString(), QvString(u"A1"));
    EXPECT_TRUE(attribute->position().equalsWithin(c.high)) << attribute->position().x << " " << attribute->position().y;
    impl.blockLabels[0].attributeDefinitionId = QvDbObjectId();
    mleader->mleaderImpl()->defaultContext.leaderRoots.clear();
    QvGeExtents3d box;
    ASSERT_EQ(mleader->computeExtents(box), eQvOk);
    EXPECT_TRUE(box.minPoint().equalsWithin(c.low)) << box.minPoint().x << " " << box.minPoint().y;
    EXPECT_TRUE(box.maxPoint().equalsWithin(c.high)) << box.maxPoint().x << " " << box.maxPoint().y;
  }
}

// Moving the text carries the connection points with it: a leader pointing along the text
// sits the dogleg and the gap before its location, one pointing against it also the width the
// text takes. A text taken from an MText moves them the same way, in every scale's record.
TEST_F(MLeaderTest, TheTextCarriesItsConnectionsWhenItMoves) {
  makeCurrent(u"1:1");
  const QvDbMLeaderPtr mleader = beside();  // dogleg 2, gap 0.5
  QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
  QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
  MLeaderRoot& against = context.leaderRoots.emplace_back(context.leaderRoots[0]);
  against.doglegDirection = {-1, 0, 0};
  QvStaticRxObject<CellContext> cells;
  mleader->placeConnectionsAtText(context, {20, 10, 3}, &cells);
  EXPECT_EQ(context.textContent()->location, QvGePoint3d(20, 10, 0)) << "onto the plane";
  EXPECT_EQ(context.leaderRoots[0].connectionPoint, QvGePoint3d(17.5, 10, 0));
  EXPECT_TRUE(context.leaderRoots[1].connectionPoint.equalsWithin({28.5, 10, 0}))
      << "beyond \"NOTE\", 6 wide: " << context.leaderRoots[1].connectionPoint.x;

  ASSERT_EQ(qvAnnotativeObjectPE(mleader.get()).setAnnotative(mleader.get(), true), eQvOk);
  ASSERT_EQ(qvObjectContextInterface(mleader.get())->attachContext(mleader.get(), *scale(u"1:2")), eQvOk);
  const QvDbContextDataSet& set = *impl.contextDataManager()->findSet(kQvAnnotationScalesCollection);
  const QvDbMLeaderAnnotContextImpl& half =
      dynamic_cast<QvDbMLeaderObjectContextData&>(*set.findByContext(scale(u"1:2").get())).record();
  context.leaderRoots.pop_back();
  const QvSmartPtr<QvDbMText> text = QvDbMText::newInstance();
  text->assignContents(u"MOVED");
  text->assignTextHeight(3.0);
  text->assignHorizontalMode(2);
  text->assignInsertionPoint({30, 0, 0});
  text->assignBackgroundFlags(1);
  text->assignBackgroundScaleFactor(1.25);
  impl.overrideFlags = 0;
  mleader->assignMText(*text);
  EXPECT_EQ(impl.overrideFlags, 1 << kMLeaderDefaultMTextBit);
  for (const QvDbMLeaderAnnotContextImpl* record : {static_cast<const QvDbMLeaderAnnotContextImpl*>(&context), &half}) {
    EXPECT_EQ(record->textContent()->text, QvString(u"MOVED"));
    EXPECT_EQ(record->textContent()->alignment, 3);
    EXPECT_DOUBLE_EQ(record->textHeight, 3.0);
    EXPECT_EQ(record->leaderRoots[0].connectionPoint, QvGePoint3d(27.5, 0, 0));
  }
  const QvSmartPtr<QvDbMText> back = mleader->valueMText();
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->contents(), QvString(u"MOVED"));
  EXPECT_EQ(back->horizontalMode(), 2);
  EXPECT_EQ(back->insertionPoint(), QvGePoint3d(30, 0, 0));
  EXPECT_EQ(back->backgroundFlags(), 1);
  EXPECT_DOUBLE_EQ(back->backgroundScaleFactor(), 1.25);
  QvGePlane plane;
  ASSERT_EQ(mleader->planeOf(plane), eQvOk);
  EXPECT_TRUE(plane.normal().isParallelWith({0, 0, 1}));

  context.ensureContent(kMLContentBlock);
  impl.overrideFlags = 0;
  EXPECT_EQ(qvCodeThrownBy([&] { mleader->placeConnectionsAtText(context, {0, 0, 0}); }), eQvNotApplicable);
  EXPECT_EQ(qvCodeThrownBy([&] { mleader->assignMText(*text); }), eQvNotApplicable);
  EXPECT_FALSE(impl.isOverridden(kMLeaderDefaultMTextBit)) << "left as it was";
}

// A new multileader takes the current style's leader values, sizes, attachments and default
// text: only the attachments and the text are marked as its own. A style of block content
// refuses the text step, the values before it set. A new multileader's first close stamps it.
TEST_F(MLeaderTest, ANewMultileaderTakesTheCurrentStylesValues) {
  {
    // A drawing without any style gets "Standard", made current, when a new multileader takes
    // the drawing's defaults.
    const QvDbMLeaderPtr first = QvDbMLeader::newInstance();
    first->applyDatabaseDefaults(database_.get());
    const QvDbMLeaderStylePtr standard(database_->valueCMLEADERSTYLE().safeOpenObject(kQvDbForRead));
    EXPECT_EQ(standard->name(), QvString(u"Standard"));
    EXPECT_EQ(first->mleaderImpl()->styleId, standard->objectId());
  }
  QvDbObjectId styleId;
  {
    const QvDbMLeaderStylePtr style = QvDbMLeaderStyle::newInstance();
    style->setDatabaseDefaults(database_.get());
    style->setArrowSize(3.0);
    style->setLandingGap(1.0);
    style->setDoglegLength(5.0);
    style->setTextLeftAttachment(2);
    style->setTextRightAttachment(7);
    style->setDefaultMTextContents(u"CALLOUT");
    styleId = style->postToDatabase(database_.get(), u"Callouts");
  }
  database_->assignCMLEADERSTYLE(styleId);

  QvDbObjectId id;
  {
    const QvDbMLeaderPtr mleader = QvDbMLeader::newInstance();
    mleader->adoptFromSource(database_.get());
    const QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
    EXPECT_EQ(impl.styleId, styleId);
    EXPECT_EQ(impl.overrideFlags, 1 << kMLeaderTextLeftAttachmentBit | 1 << kMLeaderTextRightAttachmentBit |
                                      1 << kMLeaderDefaultMTextBit);
    EXPECT_DOUBLE_EQ(impl.arrowheadSize, 3.0);
    EXPECT_DOUBLE_EQ(impl.defaultContext.arrowheadSize, 3.0);
    EXPECT_DOUBLE_EQ(impl.defaultContext.landingGap, 1.0);
    EXPECT_DOUBLE_EQ(impl.doglegLength, 5.0);
    EXPECT_EQ(impl.defaultContext.textLeftAttachment, 2);
    EXPECT_EQ(impl.defaultContext.textRightAttachment, 7);
    EXPECT_EQ(impl.contentType, kMLContentText);
    ASSERT_NE(impl.defaultContext.textContent(), nullptr);
    EXPECT_EQ(impl.defaultContext.textContent()->text, QvString(u"CALLOUT"));
    EXPECT_TRUE(mleader->xData(kQvMLeaderStyleVersionApp).isNull()) << "not before its first close";
    id = QvDbBlockTableRecordPtr::cast(database_->modelSpaceId().safeOpenObject(kQvDbForWrite).get())
             ->appendEntity(mleader.get());
  }
  const QvResBufPtr stamp = id.safeOpenObject(kQvDbForRead)->xData(kQvMLeaderStyleVersionApp);
  ASSERT_FALSE(stamp.isNull());
  ASSERT_FALSE(stamp->next().isNull());
  EXPECT_EQ(stamp->next()->getInt16(), 2);

  QvDbMLeaderStylePtr(styleId.safeOpenObject(kQvDbForWrite))->setContentType(kMLContentBlock);
  const QvDbMLeaderPtr blockLeader = QvDbMLeader::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { blockLeader->adoptFromSource(database_.get()); }), eQvNotApplicable);
  EXPECT_DOUBLE_EQ(blockLeader->mleaderImpl()->defaultContext.landingGap, 1.0) << "set before the text step";
  EXPECT_EQ(blockLeader->mleaderImpl()->contentType, kMLContentBlock);
}

// Selection markers name the parts a multileader draws; each gives an entity of its own, and a
// leader line's marker deletes its leader.
TEST_F(MLeaderTest, MarkersNameThePartsAndGiveTheirEntities) {
  const QvDbMLeaderPtr mleader = beside();  // line 0 of leader 0 from (0, 0) to (10, 5), dogleg 2
  QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
  QvDbMLeaderAnnotContextImpl& context = impl.defaultContext;
  const struct {
    std::int32_t marker;
    bool valid;
  } markers[] = {{0, false},     {1, true},      {2, false},     {5001, true},   {5002, false}, {10001, true},
                 {10002, false}, {15001, true},  {15002, true},  {15003, false}, {15004, false}};
  for (const auto& m : markers) EXPECT_EQ(mleader->isValidMarker(m.marker), m.valid) << m.marker;

  const QvSmartPtr<QvDbLine> line = QvSmartPtr<QvDbLine>::cast(mleader->subentityEntity(5001).get());
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->startPoint(), QvGePoint3d(0, 0, 0));
  EXPECT_EQ(line->endPoint(), QvGePoint3d(10, 5, 0));
  const QvSmartPtr<QvDbLine> dogleg = QvSmartPtr<QvDbLine>::cast(mleader->subentityEntity(10001).get());
  ASSERT_FALSE(dogleg.isNull());
  EXPECT_EQ(dogleg->endPoint(), QvGePoint3d(12, 5, 0));
  EXPECT_FALSE(QvSmartPtr<QvDbMText>::cast(mleader->subentityEntity(15001).get()).isNull());
  EXPECT_TRUE(mleader->subentityEntity(15004).isNull());

  context.leaderRoots[0].leaderLines[0].vertices.push_back({5, 0, 0});
  const QvSmartPtr<QvDbPolyline> polyline = QvSmartPtr<QvDbPolyline>::cast(mleader->subentityEntity(5001).get());
  ASSERT_FALSE(polyline.isNull());
  EXPECT_EQ(polyline->vertexCount(), 3u);
  impl.leaderLineType = 2;
  EXPECT_FALSE(QvSmartPtr<QvDbSpline>::cast(mleader->subentityEntity(5001).get()).isNull());
  EXPECT_FALSE(mleader->isValidMarker(10001)) << "a spline leader has no dogleg";
  impl.leaderLineType = 1;

  auto& block = static_cast<MLContent_Block&>(*context.ensureContent(kMLContentBlock));
  block.blockRecordId = database_->modelSpaceId();
  EXPECT_TRUE(mleader->isValidMarker(15004));
  EXPECT_TRUE(mleader->isValidMarker(15005)) << "its one label";
  EXPECT_FALSE(mleader->isValidMarker(15006));
  EXPECT_FALSE(mleader->isValidMarker(15001));

  context.leaderRoots.push_back(context.leaderRoots[0]);
  EXPECT_EQ(QvDbMLeaderImpl::collectLeaderLines(context).size(), 2u) << "root by root";
  EXPECT_EQ(qvCodeThrownBy([&] { QvDbMLeaderImpl::removeLeaderRoot(context, 2); }), eQvInvalidIndex);
  QvDbMLeaderImpl::removeLeaderRoot(context, 1);
  mleader->deleteSubentity(15004);
  mleader->deleteSubentity(5009);
  ASSERT_EQ(context.leaderRoots.size(), 1u) << "only a leader line's marker deletes";
  mleader->deleteSubentity(5001);
  EXPECT_TRUE(context.leaderRoots.empty());
  EXPECT_FALSE(mleader->isValidMarker(5001));
}

// The parts go by path too (sub-entity type 5, the marker as index): a marker's path runs from
// the outermost reference the multileader is drawn through down to it; a path gives its marker
// and its part's entity, and deleting by path takes only paths that end at the multileader.
TEST_F(MLeaderTest, PartsGoByPath) {
  const QvDbMLeaderPtr mleader = beside();
  const QvDbObjectId inner = database_->layerZeroId(), outer = database_->modelSpaceId();  // stand-ins
  std::vector<QvDbFullSubentPath> paths;
  const struct {
    std::int32_t type, marker;
    QvResultCode code;
    std::size_t paths;
  } cases[] = {{5, 5001, eQvOk, 1}, {5, 0, eQvOk, 0}, {3, 5001, eQvWrongSubentityType, 0}, {5, 5002, eQvInvalidInput, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    paths.resize(3);
    EXPECT_EQ(mleader->subentityPaths(c.type, c.marker, {}, {}, paths, {inner, outer}), c.code);
    EXPECT_EQ(paths.size(), c.paths);
  }
  ASSERT_EQ(mleader->subentityPaths(5, 5001, {}, {}, paths, {inner, outer}), eQvOk);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].objectIds, (std::vector<QvDbObjectId>{outer, inner, mleader->objectId()}));
  EXPECT_EQ(paths[0].subentityType, 5);
  std::vector<std::int32_t> markers;
  EXPECT_EQ(mleader->selectionMarkers(paths[0], markers), eQvOk);
  EXPECT_EQ(markers, std::vector<std::int32_t>{5001});
  EXPECT_EQ(mleader->selectionMarkers(QvDbFullSubentPath(), markers), eQvNotApplicable);
  EXPECT_FALSE(QvSmartPtr<QvDbLine>::cast(mleader->subentityObject(paths[0]).get()).isNull());
  std::vector<QvDbObjectId> alone;
  ASSERT_EQ(mleader->subentityPaths(5, 5001, {}, {}, paths, alone), eQvOk);
  EXPECT_EQ(paths[0].objectIds, std::vector<QvDbObjectId>{mleader->objectId()});

  QvDbFullSubentPath elsewhere = paths[0];
  elsewhere.objectIds.push_back(outer);
  EXPECT_EQ(mleader->deleteSubentityPaths({elsewhere}), eQvOk);
  EXPECT_EQ(mleader->mleaderImpl()->defaultContext.leaderRoots.size(), 1u);
  EXPECT_EQ(mleader->deleteSubentityPaths(paths), eQvOk);
  EXPECT_TRUE(mleader->mleaderImpl()->defaultContext.leaderRoots.empty());
}

}  // namespace

// A text flowing vertically in a style that does not stand vertically is drawn across: its
// paragraphs on one line, not wrapped, framed as the same words on one line are.
TEST_F(MLeaderTest, AVerticalFlowInAHorizontalStyleDrawsAcrossOnOneLine) {
  QvStaticRxObject<CellContext> cells;
  const auto frameOf = [&](const QvDbMLeader& mleader) {
    DrawingRecorder recorder;
    recorder.setContext(&cells);
    mleader.drawWorld(&recorder);
    return recorder.polylines.empty() ? Points() : recorder.polylines.back();
  };
  const QvDbMLeaderPtr mleader = beside();
  QvDbMLeaderImpl& impl = *mleader->mleaderImpl();
  impl.enableFrameText = true;
  MLContent_Text& text = *impl.defaultContext.textContent();
  text.text = u"NO TE";
  text.flowDirection = 1;
  const Points oneLine = frameOf(*mleader);
  text.text = u"NO\\PTE";
  const Points twoLines = frameOf(*mleader);
  text.flowDirection = 3;
  text.boundaryWidth = 1.0;
  const Points across = frameOf(*mleader);
  ASSERT_EQ(oneLine.size(), 5u);
  ASSERT_EQ(across.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(across[i].equalsWithin(oneLine[i])) << i;
  ASSERT_EQ(twoLines.size(), 5u);
  EXPECT_LT(twoLines[2].y, oneLine[2].y) << "across a horizontal flow the paragraphs stay two lines";
}
