// Multi-line texts: the DWG record of each version (and the columns only in-memory filers
// carry), DXF contents cut into pieces of 250, the repairs of a file's direction and height, the
// attachment's two modes, transforms with and without MIRRTEXT, the audit, and the "ACAD" data
// blocks that carry what R2000 and older files cannot hold, static columns cut into entities
// and merged back through a written file, and the R12 save's explode.
#include <cmath>
#include <functional>
#include <string>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/plane.h"
#include "kit/db/text/tests/r2000_copy.h"
#include "kit/db/text/text.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class MTextTest : public EntityTest {
 protected:
  QvDbMTextPtr mtext() {
    QvDbMTextPtr made = make<QvDbMText>();
    made->assignContents(u"Hello");
    made->assignTextHeight(2.5);
    return made;
  }
  // Every value a file may lose, off its default.
  QvDbMTextPtr richMText() {
    QvDbMTextPtr made = mtext();
    made->assignDefinedHeight(5.0);
    made->assignLineSpacingStyle(2);
    made->assignLineSpacingFactor(1.5);
    made->assignBackgroundFlags(3);
    made->assignBackgroundScaleFactor(1.25);
    made->setBackgroundTransparency(7);
    made->assignColumnType(2);
    made->assignColumnCount(2);
    made->assignColumnWidth(10.0);
    made->assignColumnGutter(1.0);
    QvArray<double> heights;
    heights.append(3.0);
    heights.append(4.0);
    made->assignColumnHeights(heights);
    return made;
  }
  QvDbMTextPtr copyAs(const QvDbMText& source, int kind, int version) {
    KindedCopyFiler filer(kind, version);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvDbMTextPtr copy = make<QvDbMText>();
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
  std::vector<RecordedItem> contentItems(const QvDbMText& source) {
    std::vector<RecordedItem> pieces;
    for (const RecordedItem& item : dxfItems(source, kR2010))
      if (item.code == 1 || item.code == 3) pieces.push_back(item);
    return pieces;
  }
};

TEST_F(MTextTest, DwgRecordsHoldWhatTheirVersionHolds) {
  struct Case {
    int kind, version;
    bool background, definedHeight, lineSpacing, columns;
  };
  const Case cases[] = {
      {kQvFileFiler, kR14, false, false, false, false},  {kQvFileFiler, kR2000, false, false, true, false},
      {kQvFileFiler, kR2004, true, false, true, false},  {kQvFileFiler, kR2007, true, true, true, false},
      {kQvFileFiler, kR2010, true, true, true, false},   {kQvCopyFiler, kR2010, true, true, true, true},
  };
  QvDbMTextPtr source = richMText();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.version);
    QvDbMTextPtr copy = copyAs(*source, c.kind, c.version);
    EXPECT_EQ(entityNarrow(copy->contents()), "Hello");
    EXPECT_DOUBLE_EQ(copy->textHeight(), 2.5);
    EXPECT_EQ(copy->backgroundFlags(), c.background ? 3 : 0);
    EXPECT_DOUBLE_EQ(copy->backgroundScaleFactor(), c.background ? 1.25 : 1.5);
    EXPECT_DOUBLE_EQ(copy->definedHeight(), c.definedHeight ? 5.0 : 0.0);
    EXPECT_EQ(copy->lineSpacingStyle(), c.lineSpacing ? 2 : 1);
    EXPECT_EQ(copy->columnType(), c.columns ? 2 : 0);
    EXPECT_EQ(copy->columnHeights().length(), c.columns ? 2u : 0u);
  }
}

TEST_F(MTextTest, DxfContentsAreCutIntoPiecesOf250WithTheLastUnderGroup1) {
  struct Case {
    int length;
    std::vector<std::pair<int, int>> pieces;  // group, length
  };
  const Case cases[] = {
      {249, {{1, 249}}}, {250, {{1, 250}}}, {251, {{3, 250}, {1, 1}}}, {500, {{3, 250}, {1, 250}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    QvDbMTextPtr made = mtext();
    made->assignContents(QvString(u'x', c.length));
    std::vector<std::pair<int, int>> pieces;
    for (const RecordedItem& item : contentItems(*made)) pieces.emplace_back(item.code, item.text.length());
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(dxfRead<QvDbMText>(dxfItems(*made, kR2010), false, kR2010)->contents().length(), c.length);
  }
}

// The background (flags 90, colour 63, scale 45, transparency 441) goes into DXF files from
// 2004 on and reads back whole; an R2000 record holds none of it.
TEST_F(MTextTest, DxfBackgroundGroupsTravelFrom2004On) {
  for (const int version : {kR2000, kR2004, kR2010}) {
    SCOPED_TRACE(version);
    const std::vector<RecordedItem> items = dxfItems(*richMText(), version);
    std::vector<int> background;
    for (const RecordedItem& item : items)
      if (item.code == 90 || item.code == 63 || item.code == 45 || item.code == 441) background.push_back(item.code);
    const bool holds = version > kR2000;
    const std::vector<int> expected = holds ? std::vector<int>{90, 63, 45, 441} : std::vector<int>();
    EXPECT_EQ(background, expected);
    const QvDbMTextPtr read = dxfRead<QvDbMText>(items, false, version);
    EXPECT_EQ(read->backgroundFlags(), holds ? 3 : 0);
    EXPECT_DOUBLE_EQ(read->backgroundScaleFactor(), holds ? 1.25 : 1.5);
    EXPECT_EQ(read->backgroundTransparency(), holds ? 7u : 0u);
  }
}

TEST_F(MTextTest, DxfReaderRepairsDirectionAndHeight) {
  struct Case {
    QvGeVector3d direction, stored;
    int errors;
  };
  const Case cases[] = {{{0, 1, 0}, {0, 1, 0}, 0}, {{2, 0, 0}, {1, 0, 0}, 1}, {{0, 0, 0}, {1, 0, 0}, 1}};
  for (const Case& c : cases) {
    QvDbMTextPtr source = mtext();
    source->assignTextHeight(0.0);
    source->mtextImpl()->xDirection = c.direction;
    MarkerDxfFiler filer;
    filer.version = kR2010;
    filer.items = dxfItems(*source, kR2010);
    EntityAuditLog log(true);
    TestController controller;
    controller.setAuditRecord(&log);
    filer.setController(&controller);
    QvDbMTextPtr read = make<QvDbMText>();
    ASSERT_EQ(read->readDxfFields(&filer), 0u);
    expectNear(QvGePoint3d() + read->xDirection(), QvGePoint3d() + c.stored);
    EXPECT_DOUBLE_EQ(read->textHeight(), database_->valueTEXTSIZE());
    EXPECT_EQ(log.errorsFoundCount(), c.errors + 1);  // the height's repair is one
  }
}

TEST_F(MTextTest, AttachmentModesKeepTheOtherHalfOfTheAttachment) {
  struct Case {
    int attachment, horizontal, vertical;  // a mode of 0 is not assigned
    int result;
  };
  const Case cases[] = {{7, 1, 0, 8}, {3, 1, 0, 2}, {9, 0, 2, 6}, {1, 0, 2, 4}, {5, 2, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachment);
    QvDbMTextPtr made = mtext();
    made->assignAttachment(c.attachment);
    if (c.horizontal != 0) made->assignHorizontalMode(c.horizontal);
    if (c.vertical != 0) made->mtextImpl()->assignVerticalMode(c.vertical);
    EXPECT_EQ(made->attachment(), c.result);
  }
  QvDbMTextPtr made = mtext();
  EXPECT_EQ(qvCodeThrownBy([&] { made->assignHorizontalMode(3); }), 4u);
  EXPECT_EQ(qvCodeThrownBy([&] { made->assignPlaneNormal({0, 0, 0}); }), 5u);
  made->assignRotationAngle(kPi / 2);
  expectNear(QvGePoint3d() + made->xDirection(), {0, 1, 0});
  EXPECT_NEAR(made->rotationAngle(), kPi / 2, 1e-12);
  // From top left to bottom right the insertion point moves by the width and down the height,
  // turned by the rotation.
  made->mtextImpl()->actualWidth = 4.0;
  made->mtextImpl()->actualHeight = 2.0;
  ASSERT_EQ(made->assignAttachmentKeepingText(9), 0u);
  expectNear(made->insertionPoint(), {2, 4, 0});
  EXPECT_EQ(made->assignAttachmentKeepingText(10), 5u);
}

TEST_F(MTextTest, TransformsScaleTheTextAndMirrorTheAttachment) {
  QvDbMTextPtr scaled = mtext();
  scaled->assignReferenceWidth(10.0);
  scaled->assignDefinedHeight(3.0);
  ASSERT_EQ(scaled->applyTransform(QvGeTransform3d::uniformScaling(2.0)), 0u);
  EXPECT_DOUBLE_EQ(scaled->textHeight(), 5.0);
  EXPECT_DOUBLE_EQ(scaled->referenceWidth(), 20.0);
  EXPECT_DOUBLE_EQ(scaled->definedHeight(), 3.0);

  struct Case {
    QvGeTransform3d mirror;
    bool mirrorText;
    int attachment, result;
    double normalZ;
  };
  const QvGeTransform3d aboutY = QvGeTransform3d::scaling(-1, 1, 1), aboutX = QvGeTransform3d::scaling(1, -1, 1);
  const Case cases[] = {{aboutY, false, 1, 3, 1}, {aboutY, false, 2, 2, 1}, {aboutY, true, 1, 1, -1},
                        {aboutX, false, 1, 7, 1}, {aboutX, false, 5, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mirrorText << " " << c.attachment);
    database_->assignMIRRTEXT(c.mirrorText);
    QvDbMTextPtr made = mtext();
    made->assignAttachment(c.attachment);
    ASSERT_EQ(made->applyTransform(c.mirror), 0u);
    EXPECT_EQ(made->attachment(), c.result);
    EXPECT_DOUBLE_EQ(made->planeNormal().z, c.normalZ);
  }
  QvGeTransform3d shear;
  shear(0, 1) = 0.5;
  EXPECT_EQ(scaled->applyTransform(shear), 137u);
}

// A text never drawn is laid out on request: its actual sizes are those of its layout.
TEST_F(MTextTest, ALayoutIsMadeOnRequestWithoutDrawing) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignContents(u"ab\\Pcd");
  made->assignTextHeight(1.0);
  EXPECT_EQ(made->mtextImpl()->actualHeight, 0.0);
  EXPECT_TRUE(made->ensureLayout());
  EXPECT_GT(made->mtextImpl()->actualHeight, 1.0) << "two lines";
}

// The text's plane runs through its insertion point along its direction.
TEST_F(MTextTest, ThePlaneRunsThroughTheInsertionPointAlongTheDirection) {
  QvDbMTextPtr made = make<QvDbMText>();
  made->assignInsertionPoint({1, 2, 3});
  made->assignXDirection({0, 1, 0});
  QvGePlane plane;
  int kind = 0;
  EXPECT_EQ(made->planeOf(plane, kind), 0u);
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(plane.normal().isParallelWith(QvGeVector3d(0, 0, 1)));
  EXPECT_NEAR(plane.signedDistanceTo(QvGePoint3d(5, 5, 3)), 0.0, 1e-12);
}

TEST_F(MTextTest, BackgroundScaleFactorsOutsideOneToFiveMustNameASpecialBox) {
  QvDbMTextPtr made = mtext();
  for (const double accepted : {1.0, 5.0, 2.75, -1.1, -1.25 + 5e-11, -2.2, -2.5}) {
    made->setBackgroundScaleFactor(accepted);
    EXPECT_EQ(made->backgroundScaleFactor(), accepted);
  }
  for (const double refused : {0.99, 5.01, -1.2, -1.0, 0.0, std::nan("")}) {
    EXPECT_EQ(qvCodeThrownBy([&] { made->setBackgroundScaleFactor(refused); }), eQvInvalidInput) << refused;
    EXPECT_EQ(made->backgroundScaleFactor(), -2.5);
  }
}

TEST_F(MTextTest, AuditSetsBadModesToTheirDefaults) {
  // The rule each finding names, beside its line.
  struct RuleLog : EntityAuditLog {
    using EntityAuditLog::EntityAuditLog;
    void printError(const QvString& name, const QvString& value, const QvString& rule, const QvString& fix) override {
      EntityAuditLog::printError(name, value, rule, fix);
      rules.push_back(entityNarrow(rule));
    }
    std::vector<std::string> rules;
  };
  for (const bool fix : {false, true}) {
    QvDbMTextPtr made = mtext();
    made->assignDrawingDirection(7);
    made->assignAttachment(0);
    made->assignLineSpacingStyle(3);
    RuleLog log(fix);
    made->entityImpl()->audit(made.get(), &log);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[2], "Drawing direction (7) -> Set to 1");
    EXPECT_EQ(log.rules, (std::vector<std::string>{"Not 1 or 2", "Not 1..9", "Not 1..5"}));
    EXPECT_EQ(log.errorsFoundCount(), 3);
    EXPECT_EQ(log.errorsFixedCount(), fix ? 3 : 0);
    EXPECT_EQ(made->drawingDirection(), fix ? 1 : 7);
  }
}

// The blocks a save adds in each version, read back from the same version: the values the
// record cannot hold return, a block for what the record holds is only taken out.
TEST_F(MTextTest, RoundTripBlocksCarryWhatTheVersionCannotHold) {
  struct Case {
    int version;
    std::vector<std::string> markers;
  };
  const Case cases[] = {
      {kR14, {"ACAD_MTEXT_COLUMN_INFO_BEGIN", "MTEXTBEGIN", "ACAD_MTEXT_BBRT", "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"}},
      {kR2000, {"ACAD_MTEXT_COLUMN_INFO_BEGIN", "ACAD_MTEXT_BBRT", "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"}},
      {kR2004, {"ACAD_MTEXT_COLUMN_INFO_BEGIN", "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QvDbMTextPtr made = richMText();
    made->mtextImpl()->prepareForSave(made.get(), 0, c.version);
    std::vector<std::string> markers;
    for (QvResBufPtr item = made->xData(u"ACAD"); item; item = item->next()) {
      const std::string text = item->typeCode() == 1000 ? entityNarrow(item->getString()) : "";
      if (text.find("BEGIN") != std::string::npos || text == "ACAD_MTEXT_BBRT") markers.push_back(text);
    }
    EXPECT_EQ(markers, c.markers);

    // A file of the version holds the rest; the blocks bring back what it cannot.
    QvDbMTextPtr read = copyAs(*made, kQvFileFiler, c.version);
    read->setXData(made->xData(u"ACAD").get());
    read->mtextImpl()->convertForVersion(read.get(), 0, c.version);
    EXPECT_EQ(read->columnType(), 2);
    EXPECT_EQ(read->columnHeights().length(), 2u);
    EXPECT_DOUBLE_EQ(read->definedHeight(), 5.0);
    EXPECT_EQ(read->lineSpacingStyle(), 2);
    EXPECT_EQ(read->backgroundFlags(), 3);
    EXPECT_FALSE(read->xData(u"ACAD") && read->xData(u"ACAD")->next());
  }
}

// A line spacing or background block a file held (as AutoCAD writes them, defaults included,
// also where the record holds the values) is written back in place of the save's own while the
// values it gave stand, also in a copy; a changed value leaves it out, or makes the save's own
// block.
TEST_F(MTextTest, BlocksAFileHeldAreWrittenBackWhileTheirValuesStand) {
  // The items of an "ACAD" chain as text: codes and values.
  const auto itemsOf = [](const QvResBufPtr& chain) {
    std::vector<std::string> items;
    for (QvResBufPtr item = chain; item; item = item->next()) {
      const int code = item->typeCode();
      items.push_back(std::to_string(code) + " " +
                      (code == 1070   ? std::to_string(item->getInt16())
                       : code == 1040 ? std::to_string(item->getDouble())
                       : code == 1071 ? std::to_string(item->getInt32())
                                      : entityNarrow(item->getString())));
    }
    return items;
  };
  const auto chainOf = [](const std::vector<QvResBufPtr>& items) {
    for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
    return items.front();
  };
  const auto text = [](int code, const char16_t* value) {
    QvResBufPtr item = QvResBuf::create(code);
    item->setString(value);
    return item;
  };
  QvResBufPtr one = QvResBuf::create(1040);
  one->setDouble(1.0);
  const QvResBufPtr lineSpacing = chainOf({text(1001, u"ACAD"), text(1000, u"MTEXTBEGIN"), qvNewResBufInt16(1070, 73),
                                          qvNewResBufInt16(1070, 1), qvNewResBufInt16(1070, 44), one,
                                          qvNewResBufInt16(1070, 74), qvNewResBufInt16(1070, 0), text(1000, u"MTEXTEND")});
  // The background block an R2000 save of a text with a fill writes, read from a 2004 file.
  QvDbMTextPtr filled = richMText();
  filled->mtextImpl()->prepareForSave(filled.get(), 0, kR2000);
  std::vector<QvResBufPtr> background = {text(1001, u"ACAD")};
  bool inside = false;
  for (QvResBufPtr item = filled->xData(u"ACAD"); item; item = item->next()) {
    const bool marker = item->typeCode() == 1000;
    if (marker && item->getString() == QvString(u"ACAD_MTEXT_BBRT")) inside = true;
    if (!inside) continue;
    QvResBufPtr copy = QvResBuf::create(item->typeCode());
    copy->assignFrom(item.get());
    background.push_back(copy);
    if (marker && item->getString() == QvString(u"ACAD_MTEXT_BERT")) break;
  }
  ASSERT_GT(background.size(), 3u);
  struct Case {
    const char* name;
    QvResBufPtr chain;
    int version;
    std::function<void(QvDbMText&)> change;
    std::vector<std::string> own;  // the save's own block, for a change; none when empty
  };
  const auto spacing = [](QvDbMText& m) { m.assignLineSpacingFactor(1.5); };
  const Case cases[] = {
      {"line spacing", lineSpacing, kR2000, nullptr, {}},
      {"line spacing in R14", lineSpacing, kR14, nullptr, {}},
      {"line spacing changed", lineSpacing, kR2000, spacing, {}},
      {"line spacing changed in R14", lineSpacing, kR14, spacing,
       {"1001 ACAD", "1000 MTEXTBEGIN", "1070 44", "1040 1.500000", "1000 MTEXTEND"}},
      {"background", chainOf(background), kR2004, nullptr, {}},
      {"background changed", chainOf(background), kR2004, [](QvDbMText& m) { m.assignBackgroundScaleFactor(2.0); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> held = itemsOf(c.chain);
    QvDbMTextPtr read = c.version == kR2004 ? copyAs(*richMText(), kQvFileFiler, c.version) : mtext();
    read->setXData(c.chain.get());
    read->mtextImpl()->convertForVersion(read.get(), 0, c.version);
    ASSERT_FALSE(read->xData(u"ACAD") && read->xData(u"ACAD")->next()) << "the load takes the block out";
    if (c.change) c.change(*read);
    // A copy (as an undo or a clone makes) keeps the blocks too.
    QvDbMTextPtr copied = copyAs(*read, kQvCopyFiler, kQvDwgVersionNewest);
    copied->mtextImpl()->prepareForSave(copied.get(), 0, c.version);
    read->mtextImpl()->prepareForSave(read.get(), 0, c.version);
    EXPECT_EQ(itemsOf(copied->xData(u"ACAD")), itemsOf(read->xData(u"ACAD")));
    const std::vector<std::string> saved = itemsOf(read->xData(u"ACAD"));
    if (!c.change)
      EXPECT_EQ(saved, held);
    else if (c.own.empty())
      EXPECT_LE(saved.size(), 1u);
    else
      EXPECT_EQ(saved, c.own);
  }
}

// The save's undo gives back what the preparation for an older file changed: the blocks it
// added to the "ACAD" data and the contents it flattened.
TEST_F(MTextTest, TheSavesUndoGivesBackWhatThePreparationChanged) {
  const auto state = [](const QvDbMText& text) {
    std::vector<std::string> items{entityNarrow(text.contents())};
    for (QvResBufPtr item = text.xData(u"ACAD"); item; item = item->next())
      items.push_back(std::to_string(item->typeCode()) +
                      (item->typeCode() == 1000 ? entityNarrow(item->getString()) : ""));
    return items;
  };
  const struct {
    const char* name;
    bool rich;
    const char16_t* contents;
  } cases[] = {{"blocks", true, u"Hello"}, {"paragraph formatting", false, u"\\pxi-3,l4,t4;\tfirst\\Psecond"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbObjectId id;
    std::vector<std::string> before;
    {
      QvDbMTextPtr made = c.rich ? richMText() : mtext();
      made->assignContents(c.contents);
      id = made->objectId();
      before = state(*made);
    }
    database_->startUndoMark();
    {
      QvDbMTextPtr opened(id.safeOpenObject(kQvDbForWrite));
      opened->mtextImpl()->prepareForSave(opened.get(), 0, kR2000);
      EXPECT_NE(state(*opened), before);
    }
    database_->undo();
    EXPECT_EQ(state(*QvDbMTextPtr(id.safeOpenObject(kQvDbForRead))), before);
  }
}

// A damaged block resets what it carries and leaves the blocks after it.
TEST_F(MTextTest, DamagedBlockResetsItsValuesAndKeepsTheNextBlocks) {
  QvDbMTextPtr made = richMText();
  made->mtextImpl()->prepareForSave(made.get(), 0, kR2000);
  QvResBufPtr chain = made->xData(u"ACAD");
  // The background's scale (code 46, its first use) given as a 1070 item instead of a 1040.
  for (QvResBufPtr item = chain; item; item = item->next()) {
    if (item->typeCode() == 1070 && item->getInt16() == 46) {
      QvResBufPtr bad = qvNewResBufInt16(1070, 2);
      bad->setNext(item->next()->next().get());
      item->setNext(bad.get());
      break;
    }
  }
  QvDbMTextPtr read = copyAs(*made, kQvFileFiler, kR2000);
  read->setXData(chain.get());
  read->mtextImpl()->convertForVersion(read.get(), 0, kR2000);
  EXPECT_EQ(read->backgroundFlags(), 0);
  EXPECT_DOUBLE_EQ(read->backgroundScaleFactor(), 1.5);
  EXPECT_DOUBLE_EQ(read->definedHeight(), 5.0);
  EXPECT_EQ(read->columnType(), 2);
}

// Each kind of block, alone among a file's "ACAD" items, is taken out by the reading, and
// items holding no block are left as they are.
TEST_F(MTextTest, EachBlockAloneIsTakenOutByTheReading) {
  const std::vector<std::pair<const char16_t*, const char16_t*>> blocks = {
      {u"ACAD_MTEXT_COLUMN_INFO_BEGIN", u"ACAD_MTEXT_COLUMN_INFO_END"},
      {u"ACAD_MTEXT_COLUMNS_BEGIN", u"ACAD_MTEXT_COLUMNS_END"},
      {u"MTEXTBEGIN", u"MTEXTEND"},
      {u"ACAD_MTEXT_BBRT", u"ACAD_MTEXT_BERT"},
      {u"ACAD_MTEXT_DEFINED_HEIGHT_BEGIN", u"ACAD_MTEXT_DEFINED_HEIGHT_END"},
      {u"NO_BLOCK_BEGIN", u"NO_BLOCK_END"},
  };
  for (const auto& [begin, end] : blocks) {
    SCOPED_TRACE(entityNarrow(QvString(begin)));
    QvResBufPtr app = QvResBuf::create(1001);
    app->setString(u"ACAD");
    QvResBuf* tail = app.get();
    for (const char16_t* marker : {begin, end}) {
      QvResBufPtr item = QvResBuf::create(1000);
      item->setString(marker);
      tail->setNext(item.get());
      tail = item.get();
    }
    QvDbMTextPtr made = mtext();
    made->setXData(app.get());
    made->mtextImpl()->convertForVersion(made.get(), 0, kR2000);
    const QvResBufPtr left = made->xData(u"ACAD");
    const bool kept = left && left->next();
    EXPECT_EQ(kept, QvString(begin) == QvString(u"NO_BLOCK_BEGIN"));
  }
}

// A file whose column list names the text itself merges nothing and erases nothing.
TEST_F(MTextTest, ColumnListNamingTheTextItselfIsRefused) {
  QvDbMTextPtr made = richMText();
  made->assignColumnType(1);
  QvResBufPtr app = QvResBuf::create(1001);
  app->setString(u"ACAD");
  std::vector<QvResBufPtr> items = {app};
  auto text = [&](const char16_t* value) {
    QvResBufPtr item = QvResBuf::create(1000);
    item->setString(value);
    items.push_back(item);
  };
  text(u"ACAD_MTEXT_COLUMNS_BEGIN");
  items.push_back(qvNewResBufInt16(1070, 47));
  items.push_back(qvNewResBufInt16(1070, 2));
  QvResBufPtr self = QvResBuf::create(1005);
  self->setObjectId(made->objectId());
  items.push_back(self);
  text(u"ACAD_MTEXT_COLUMNS_END");
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
  made->setXData(app.get());
  made->mtextImpl()->convertForVersion(made.get(), 0, kR2000);
  EXPECT_FALSE(made->objectId().isErased());
  EXPECT_EQ(entityNarrow(made->contents()), "Hello");
  EXPECT_TRUE(made->mtextImpl()->columnEntityIds.isEmpty());
}

// The drawing's defaults give a text outside the drawing its style, and with it the drawing.
TEST_F(MTextTest, TheDrawingsDefaultsGiveATextItsStyleAndItsDrawing) {
  QvDbMTextPtr made = QvDbMText::newInstance();
  ASSERT_EQ(made->mtextImpl()->database(), nullptr);
  made->applyDatabaseDefaults(database_.get());
  EXPECT_EQ(made->textStyleId(), database_->valueTEXTSTYLE());
  EXPECT_EQ(made->mtextImpl()->database(), database_.get());
}

// Two static columns saved as R2000 become two MText entities of the model space with the
// column data; reading the file back gives the one MText with its columns and contents.
TEST_F(MTextTest, StaticColumnsTravelAsEntitiesAndMergeOnReading) {
  auto model = QvSmartPtr<QvDbBlockTableRecord>::cast(
      database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite).get());
  QvDbMTextPtr made = QvDbMText::newInstance();
  made->applyDatabaseDefaults(database_.get());
  made->assignContents(u"\\U+4E2D one");
  made->assignColumnType(1);
  made->assignColumnCount(2);
  made->assignColumnWidth(10.0);
  made->assignColumnGutter(2.0);
  QvArray<QvString> texts;
  texts.append(QvString(u"\\U+4E2D one"));
  texts.append(QvString(u" two"));
  made->assignColumnTexts(texts);
  model->appendEntity(made.get());
  model.release();
  made.release();

  QvDbDatabasePtr copy = r2000Copy(*database_);
  auto copyModel = modelSpaceOf(*copy);
  std::vector<std::string> contents;
  int columns = 0;
  for (QvDbObjectIteratorPtr it = copyModel->newEntityIterator(); !it->done(); it->step()) {
    auto read = QvSmartPtr<QvDbMText>::cast(it->entity(kQvDbForRead).get());
    if (!read) continue;
    contents.push_back(entityNarrow(read->contents()));
    columns = int(read->columnTexts().length());
  }
  EXPECT_EQ(contents.size(), 1u);
  EXPECT_EQ(columns, 2);
}

}  // namespace

// R12 files know no MText: saved as R12, one is replaced by what it draws, a text in its place
// or, when it draws several, a reference to a new block of them; later versions keep it.
TEST_F(MTextTest, SavedAsR12ItGivesWayToItsTexts) {
  const struct {
    const char16_t* contents;
    int version;
    const QvRxClass* standing;
    int texts;  // in the new block
  } cases[] = {{u"Hello", kR12Dxf, QvDbText::staticClass(), 0},
               {u"Hello\\PWorld", kR12Dxf, QvDbBlockReference::staticClass(), 2},
               {u"Hello\\PWorld", kR14, QvDbMText::staticClass(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    QvDbMTextPtr made = mtext();
    made->assignContents(c.contents);
    QvDbBlockTableRecordPtr space(database_->modelSpaceId().safeOpenObject(kQvDbForWrite));
    space->appendEntity(made.get());
    const QvDbObjectId id = made->objectId();
    made->mtextImpl()->prepareForSave(made.get(), 0, c.version);
    made.release();
    const QvDbObjectPtr standing = id.safeOpenObject(kQvDbForRead);
    EXPECT_EQ(standing->runtimeClass(), c.standing);
    const QvDbBlockReferencePtr reference = QvDbBlockReferencePtr::cast(standing.get());
    if (!reference) continue;
    QvDbBlockTableRecordPtr block(reference->blockTableRecord().safeOpenObject(kQvDbForRead));
    int texts = 0;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
      texts += it->entity(kQvDbForRead)->runtimeClass() == QvDbText::staticClass();
    EXPECT_EQ(texts, c.texts);
  }
}
