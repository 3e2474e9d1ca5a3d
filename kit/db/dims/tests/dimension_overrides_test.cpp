// The override list of a dimension: its items as stored, the typed reading of its values and
// the effective variables a dimension reads through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/dimension_overrides.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/text/text.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// A chain as "code:value" items.
std::vector<std::string> itemsOf(const QvResBuf* chain) {
  std::vector<std::string> items;
  for (QvResBufPtr at(const_cast<QvResBuf*>(chain)); !at.isNull(); at = at->next()) {
    std::string value;
    switch (at->typeCode()) {
      case 1040: value = std::to_string(at->getDouble()); break;
      case 1070: value = std::to_string(at->getInt16()); break;
      default: value = entityNarrow(at->getString());
    }
    items.push_back(std::to_string(at->typeCode()) + ":" + value);
  }
  return items;
}

QvResBufPtr chainOf(const std::vector<std::pair<int, double>>& items) {
  QvResBufPtr head = QvResBuf::create(1001);
  head->setString(u"ACAD");
  QvResBuf* last = head.get();
  for (const auto& [code, value] : items) {
    QvResBufPtr item = QvResBuf::create(code);
    if (code == 1040) item->setDouble(value);
    if (code == 1070) item->setInt16(std::int16_t(value));
    if (code == 1002) item->setString(value == 0 ? u"{" : u"}");
    if (code == 1000) item->setString(u"DSTYLE");
    last = last->setNext(item.get());
  }
  return head;
}

class DimensionOverridesTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    database_->setAppServices(&services_);
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->dimStyleTableId().safeOpenObject(kQvDbForRead).get());
    styleId_ = table->tableImpl()->items().front();
    QvSmartPtr<QvDbDimStyleTableRecord> style(styleId_.safeOpenObject(kQvDbForWrite));
    style->assignDIMASZ(0.25);
    style->assignDIMTXT(0.125);
    dimension_ = make<QvDbAlignedDimension>();
    dimension_->assignStyleId(styleId_);
  }
  void TearDown() override {
    dimension_.release();
    EntityTest::TearDown();
  }
  QvStaticRxObject<RecordingServices> services_;
  QvDbObjectId styleId_;
  QvSmartPtr<QvDbAlignedDimension> dimension_;
};

}  // namespace

// New pairs go right after "{"; storing a code again replaces its value in place; removing the
// last pair leaves the empty frame.
TEST_F(DimensionOverridesTest, PairsAreStoredInFrontAndReplacedInPlace) {
  dimension_->assignDIMASZ(0.5);
  dimension_->assignDIMTXT(2.5);
  dimension_->assignDIMASZ(0.75);
  EXPECT_EQ(itemsOf(dimension_->xData(u"ACAD").get()),
            (std::vector<std::string>{"1001:ACAD", "1000:DSTYLE", "1002:{", "1070:140", "1040:2.500000", "1070:41",
                                      "1040:0.750000", "1002:}"}));
  qvRemoveDimOverride(*dimension_, 140);
  qvRemoveDimOverride(*dimension_, 41);
  EXPECT_EQ(itemsOf(dimension_->xData(u"ACAD").get()),
            (std::vector<std::string>{"1001:ACAD", "1000:DSTYLE", "1002:{", "1002:}"}));
}

// The style's value until the dimension overrides it; the style never changes.
TEST_F(DimensionOverridesTest, EffectiveValuesComeFromTheOverrideElseTheStyle) {
  EXPECT_EQ(dimension_->valueDIMASZ(), 0.25);
  dimension_->assignDIMASZ(0.5);
  EXPECT_EQ(dimension_->valueDIMASZ(), 0.5);
  QvSmartPtr<QvDbDimStyleTableRecord> style(styleId_.safeOpenObject(kQvDbForRead));
  EXPECT_EQ(style->valueDIMASZ(), 0.25);
  // A style that is erased or missing: the first record of the table.
  dimension_->assignStyleId(QvDbObjectId());
  EXPECT_EQ(dimension_->valueDIMTXT(), 0.125);
}

// Damaged lists are read up to the damage: the pairs before it count, nothing after it does,
// and a value of the wrong kind falls back to the default of the drawing's measurement.
TEST_F(DimensionOverridesTest, DamagedListsAreReadUpToTheDamage) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> items;
    double asz;
    double txt;
    int warnings;  // each read of a value of the wrong kind warns the host once (311)
  };
  const Case cases[] = {
      {"no closing brace", {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}}, 0.5, 0.125, 0},
      {"a pair after the list", {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}, {1002, 1}, {1070, 140}, {1040, 9.0}}, 0.5,
       0.125, 0},
      {"a real where a code belongs", {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}, {1040, 3.0}, {1002, 1}}, 0.5, 0.125,
       0},
      {"an integer for a real", {{1000, 0}, {1002, 0}, {1070, 140}, {1070, 2}, {1002, 1}}, 0.25, 0.18, 1},
      {"a code without its value", {{1000, 0}, {1002, 0}, {1070, 140}}, 0.25, 0.125, 0},
  };
  database_->registerApplication(u"ACAD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    dimension_->setXData(chainOf(c.items).get());
    EXPECT_EQ(dimension_->valueDIMASZ(), c.asz);
    EXPECT_EQ(dimension_->valueDIMTXT(), c.txt);
    ASSERT_EQ(int(services_.warnings.size()), c.warnings);
    for (const std::u16string& warning : services_.warnings)
      EXPECT_EQ(warning.substr(0, warning.find(u'\n')), u"Invalid ResBuf with DimStyle data");
    // All variables read at once agree with the reads one by one, warnings included.
    services_.warnings.clear();
    const QvDimensionInfo all = qvEffectiveDimVars(*dimension_);
    EXPECT_EQ(all.dimasz, c.asz);
    EXPECT_EQ(all.dimtxt, c.txt);
    EXPECT_EQ(all.dimclrd, dimension_->valueDIMCLRD());
    EXPECT_EQ(all.dimtxsty, dimension_->valueDIMTXSTY());
    EXPECT_EQ(int(services_.warnings.size()), c.warnings);
  }
  dimension_->setXData(chainOf({{1000, 0}, {1002, 0}, {1040, 3.0}, {1002, 1}}).get());
  EXPECT_EQ(qvCodeThrownBy([&] { qvFindDimOverride(*dimension_, 41); }), eQvBadDxfSequence);
}

// An override looked up is the value item the list in its chain holds for the code, or the same
// error: found before the closing brace only, after a code of its own, never past the damage.
// The pairs of a range of codes are those of the chain's pairs, or the same error. Whether a
// list is held is whether its chain holds a "{", a closing brace alone no list.
TEST_F(DimensionOverridesTest, AnOverrideFoundIsTheOneItsChainHolds) {
  const std::vector<std::pair<int, double>> lists[] = {
      {},
      {{1000, 0}},
      {{1000, 0}, {1002, 1}, {1070, 41}, {1040, 0.5}},
      {{1070, 41}, {1040, 2.0}, {1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}, {1070, 140}, {1070, 3}, {1002, 1}},
      {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}, {1002, 1}, {1070, 140}, {1040, 9.0}},
      {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}, {1040, 3.0}, {1070, 140}, {1040, 9.0}, {1002, 1}},
      {{1000, 0}, {1002, 0}, {1070, 41}, {1070, 140}, {1070, 140}, {1040, 3.0}},
      {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}, {1070, 140}},
      {{1000, 0}, {1002, 0}, {1070, 3}, {1070, 7}, {1070, 41}, {1040, 0.5}, {1070, 290}, {1070, 1}, {1070, 140},
       {1040, 0.2}, {1002, 1}},
  };
  database_->registerApplication(u"ACAD");
  const auto described = [](const QvResBufPtr& item) {
    if (item.isNull()) return std::string("none");
    const int code = item->typeCode();
    return std::to_string(code) + ":" + (code == 1070 ? std::to_string(item->getInt16()) : std::to_string(item->getDouble()));
  };
  for (std::size_t list = 0; list < std::size(lists); ++list) {
    if (!lists[list].empty()) dimension_->setXData(chainOf(lists[list]).get());
    const QvResBufPtr chain = dimension_->xData(u"ACAD");
    EXPECT_EQ(qvHoldsDimOverrideList(*dimension_), !qvFindDimOverrideList(chain.get()).isNull()) << "list " << list;
    for (const int code : {41, 140, 3}) {
      SCOPED_TRACE(testing::Message() << "list " << list << ", code " << code);
      std::string expected;
      const QvResultCode expectedCode = qvCodeThrownBy(
          [&] { expected = described(qvFindDimOverrideInList(qvFindDimOverrideList(chain.get()).get(), code)); });
      std::string found;
      EXPECT_EQ(qvCodeThrownBy([&] { found = described(qvFindDimOverride(*dimension_, code)); }), expectedCode);
      EXPECT_EQ(found, expected);
    }
    SCOPED_TRACE(testing::Message() << "list " << list << ", pairs");
    std::vector<std::string> expected, found;
    const QvResultCode expectedCode = qvCodeThrownBy([&] {
      for (const auto& [code, value] : qvDimOverridePairs(chain.get()))
        if (code >= 41 && code <= 140) expected.push_back(std::to_string(code) + "=" + described(value));
    });
    EXPECT_EQ(qvCodeThrownBy([&] {
                for (const auto& [code, value] : qvDimOverridePairsIn(*dimension_, 41, 140))
                  found.push_back(std::to_string(code) + "=" + described(value));
              }),
              expectedCode);
    EXPECT_EQ(found, expected);
  }
}

// The item each kind of value is stored as, and what each typed read gives.
TEST_F(DimensionOverridesTest, ItemsAndTypedReads) {
  EXPECT_EQ(qvFlagItem(2)->getInt16(), 1);
  EXPECT_EQ(qvByteItem(255)->getInt16(), 255);
  EXPECT_EQ(qvInt16Item(-2)->getInt16(), -2);
  EXPECT_EQ(qvFlagItem(1, qvPlainValueCodes)->typeCode(), 70);
  EXPECT_EQ(qvIdItem(QvDbObjectId())->typeCode(), 1005);

  QvResBufPtr integer = QvResBuf::create(1070);
  integer->setInt16(300);
  std::uint8_t byte = 0;
  EXPECT_TRUE(qvTryReadByte(byte, *integer));
  EXPECT_EQ(byte, 44);
  double real = 7.0;
  EXPECT_FALSE(qvTryReadReal(real, *integer));
  EXPECT_EQ(real, 7.0);
  integer->setInt16(5);
  std::uint8_t flag = 0;
  EXPECT_TRUE(qvTryReadFlag(flag, *integer));
  EXPECT_EQ(flag, 1);
  QvResBufPtr text = QvResBuf::create(1000);
  QvCmColor color;
  EXPECT_FALSE(qvTryReadColor(color, *text));
  std::int16_t value = 3;
  QvResBufPtr wide = QvResBuf::create(1071);
  EXPECT_FALSE(qvTryReadInt16(value, *wide));
  EXPECT_EQ(value, 3);
}

// The audit of the list: a value of the wrong kind is set to its variable's default (of the
// drawing's measurement), a list that breaks is removed with the rest of the "ACAD" data, and
// pairs of no variable pass.
TEST_F(DimensionOverridesTest, AuditSetsWrongKindsToDefaultsAndRemovesBrokenLists) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> items;
    std::vector<std::string> report;
    std::vector<std::string> repaired;
    std::int16_t measurement = 0;
  };
  const std::string wrongScale = "Dimension overrides data with group code 40 -> Set to Default";
  const std::string wrongArrowSize = "Dimension overrides data with group code 41 -> Set to Default";
  const Case cases[] = {
      {"scale as an integer",
       {{1000, 0}, {1002, 0}, {1070, 40}, {1070, 2}, {1002, 1}},
       {wrongScale},
       {"1001:ACAD", "1000:DSTYLE", "1002:{", "1070:40", "1040:1.000000", "1002:}"}},
      {"arrow size as an integer",
       {{1000, 0}, {1002, 0}, {1070, 41}, {1070, 2}, {1002, 1}},
       {wrongArrowSize},
       {"1001:ACAD", "1000:DSTYLE", "1002:{", "1070:41", "1040:0.180000", "1002:}"}},
      {"scale and arrow size as integers in a metric drawing",
       {{1000, 0}, {1002, 0}, {1070, 40}, {1070, 2}, {1070, 41}, {1070, 2}, {1002, 1}},
       {wrongScale, wrongArrowSize},
       {"1001:ACAD", "1000:DSTYLE", "1002:{", "1070:40", "1040:1.000000", "1070:41", "1040:2.500000", "1002:}"},
       1},
      {"a code without its value",
       {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 0.5}, {1070, 140}},
       {"Dimension overrides -> Removed"},
       {}},  // the application item alone: no "ACAD" data left
      {"an arrow name pair", {{1000, 0}, {1002, 0}, {1070, 5}, {1040, 1.0}, {1002, 1}}, {}, {}},
  };
  database_->registerApplication(u"ACAD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    database_->databaseImpl()->header.measurement = c.measurement;
    dimension_->setXData(chainOf(c.items).get());
    const std::vector<std::string> before = itemsOf(dimension_->xData(u"ACAD").get());
    EntityAuditLog log(true);
    dimension_->audit(&log);
    EXPECT_EQ(log.lines, c.report);
    EXPECT_EQ(log.errorsFixedCount(), int(c.report.size()));
    EXPECT_EQ(itemsOf(dimension_->xData(u"ACAD").get()), c.report.empty() ? before : c.repaired);
  }
}

// R2000 and 2004 records have no place for the text fill: a dimension whose fill differs from
// its style's carries it in "ACAD_DSTYLE_DIMTEXT_FILL" data (376 the fill, 377 the colour's
// block), which a load turns back into overrides and removes; one whose fill is its style's
// carries none.
TEST_F(DimensionOverridesTest, TextFillTravelsInItsOwnDataForR2000And2004) {
  const char16_t kFillApp[] = u"ACAD_DSTYLE_DIMTEXT_FILL";
  QvCmColor red;
  red.setColorIndex(1);
  {
    QvSmartPtr<QvDbDimStyleTableRecord> style(styleId_.safeOpenObject(kQvDbForWrite));
    style->assignDIMTFILL(2);
  }
  for (const int version : {kR2000, kR2004}) {
    SCOPED_TRACE(version);
    QvSmartPtr<QvDbAlignedDimension> same = make<QvDbAlignedDimension>();
    same->assignStyleId(styleId_);
    same->dimensionImpl()->prepareForSave(same.get(), 0, version);
    EXPECT_TRUE(same->xData(kFillApp).isNull());

    dimension_->assignDIMTFILLCLR(red);
    dimension_->dimensionImpl()->prepareForSave(dimension_.get(), 0, version);
    std::vector<int> codes;
    for (QvResBufPtr at = dimension_->xData(kFillApp); !at.isNull(); at = at->next())
      codes.push_back(at->typeCode() == 1070 ? at->getInt16() : at->typeCode());
    EXPECT_EQ(codes, (std::vector<int>{1001, 376, 2, 377, 1004}));
    // As a file of the version holds it: the overrides the record cannot carry are not there.
    qvRemoveDimOverride(*dimension_, 70);
    dimension_->dimensionImpl()->convertForVersion(dimension_.get(), 0, version);
    EXPECT_EQ(dimension_->valueDIMTFILLCLR(), red);
    EXPECT_EQ(dimension_->valueDIMTFILL(), 2);
    EXPECT_TRUE(dimension_->xData(kFillApp).isNull());
  }
}

// Before an R2000 or 2004 save a dimension carries the later variables it holds apart from its
// style: an override of its own counts up to any damage in the list, a dimension without
// overrides holds its style's values, and one whose style is gone is compared with the
// defaults while it reads the table's first record.
TEST_F(DimensionOverridesTest, LaterVariablesAreSavedWhereTheDimensionDiffersFromItsStyle) {
  const char16_t kExtEnabled[] = u"ACAD_DSTYLE_DIMEXT_ENABLED";
  struct Case {
    const char* name;
    std::uint8_t styleFxlon;
    bool ownStyle;
    std::vector<std::pair<int, double>> overrides;  // the "ACAD" list, as chainOf makes it
    bool saved;
  };
  const Case cases[] = {
      {"the style's values", 1, true, {}, false},
      {"an override of its own", 0, true, {{1000, 0}, {1002, 0}, {1070, 290}, {1070, 1}, {1002, 1}}, true},
      {"an override in a list left open", 0, true, {{1070, 5}, {1000, 0}, {1002, 0}, {1070, 290}, {1070, 1}}, true},
      {"an override before the damage",
       0,
       true,
       {{1000, 0}, {1002, 0}, {1070, 290}, {1070, 1}, {1040, 3.0}, {1002, 1}},
       true},
      {"an override after the damage", 0, true, {{1000, 0}, {1002, 0}, {1040, 3.0}, {1070, 290}, {1070, 1}}, false},
      {"no style of its own", 1, false, {}, true},
  };
  database_->registerApplication(u"ACAD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbDimStyleTableRecord>(styleId_.safeOpenObject(kQvDbForWrite))->assignDIMFXLON(c.styleFxlon);
    QvSmartPtr<QvDbAlignedDimension> dimension = make<QvDbAlignedDimension>();
    dimension->assignStyleId(c.ownStyle ? styleId_ : QvDbObjectId());
    if (!c.overrides.empty()) dimension->setXData(chainOf(c.overrides).get());
    qvSaveLaterDimensionVars(*dimension);
    EXPECT_EQ(!dimension->xData(kExtEnabled).isNull(), c.saved);
  }
}

namespace {

// Every item of a chain as "code:value", whatever its kind.
std::vector<std::string> describedItems(const QvResBufPtr& chain) {
  std::vector<std::string> items;
  for (QvResBufPtr at = chain; !at.isNull(); at = at->next()) {
    const QvDxfValueKind kind = qvDxfValueKind(at->typeCode());
    std::string value;
    if (qvIsTextKind(kind)) value = entityNarrow(at->getString());
    else if (qvIsReferenceKind(kind)) value = std::to_string(std::uint64_t(at->getHandle()));
    else if (kind == kQvDxfInt16) value = std::to_string(at->getInt16());
    else if (kind == kQvDxfInt32) value = std::to_string(at->getInt32());
    else if (kind == kQvDxfReal || kind == kQvDxfAngle) value = std::to_string(at->getDouble());
    else if (kind == kQvDxfBinaryChunk) value = std::to_string(at->getBinaryChunk().length()) + " bytes";
    items.push_back(std::to_string(at->typeCode()) + ":" + value);
  }
  return items;
}

// The restore as it reads without looking for the applications first: the effective
// variables before and after the read, each one that changed made an override.
void restoreReadingEffectiveVariables(QvDbDimension& dimension) {
  const QvDimensionInfo before = qvEffectiveDimVars(dimension);
  QvDimensionInfo after = before;
  qvReadLaterDimVarApps(&dimension, after);
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) \
  if (!(after.FIELD == before.FIELD)) qvOverride##NAME(dimension, after.FIELD);
#include "kit/db/core/header/dim_vars.def"
}

}  // namespace

// A dimension read from an R2000 or 2004 file gets the variables those records cannot hold
// back from the applications' data: a dimension holding none of it is left as it is without
// its effective variables being worked out, and every other one comes out as the full reading
// leaves it (its overrides, the data taken out, what a damaged pair leaves).
TEST_F(DimensionOverridesTest, RestoringTheLaterVariablesGivesWhatTheFullReadingGives) {
  struct App {
    const char16_t* name;
    std::vector<std::pair<int, double>> pairs;  // (code, value); 1004 a fill colour block
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> overrides;  // the "ACAD" list, as chainOf makes it
    std::vector<App> apps;
  };
  const char16_t kOther[] = u"OTHER_APPLICATION";
  const char16_t kExtEnabled[] = u"ACAD_DSTYLE_DIMEXT_ENABLED";
  const char16_t kExtLength[] = u"ACAD_DSTYLE_DIMEXT_LENGTH";
  const char16_t kJog[] = u"ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL";
  const char16_t kArc[] = u"ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL";
  const char16_t kFill[] = u"ACAD_DSTYLE_DIMTEXT_FILL";
  const std::vector<std::pair<int, double>> kList = {{1000, 0}, {1002, 0}, {1070, 41}, {1040, 2.5}, {1002, 1}};
  const Case cases[] = {
      {"no extended data", {}, {}},
      {"overrides only", kList, {}},
      {"another application only", {}, {{kOther, {{1070, 7}}}}},
      {"fixed extension lines on", kList, {{kExtEnabled, {{1070, 383}, {1070, 1}}}}},
      {"their length and the jog angle",
       {},
       {{kExtLength, {{1070, 378}, {1040, 0.75}}}, {kJog, {{1070, 384}, {1040, 1.0}}}}},
      {"a value the dimension has already", kList, {{kArc, {{1070, 379}, {1070, 0}}}}},
      {"a pair of another number", kList, {{kArc, {{1070, 999}, {1070, 2}}}}},
      {"a value of another kind", {}, {{kExtLength, {{1070, 378}, {1070, 3}}}}},
      {"the application alone", {}, {{kJog, {}}}},
      {"the text fill and its colour", kList, {{kFill, {{1070, 376}, {1070, 2}, {1070, 377}, {1004, 0}}}}},
      {"a fill after another application", {}, {{kOther, {{1070, 7}}}, {kFill, {{1070, 376}, {1070, 1}}}}},
  };
  QvBinaryData colourBlock;  // 24, 1, then the colour word of index 5
  for (const std::uint8_t byte : {24, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0xC3}) colourBlock.append(byte);
  const auto made = [&](const Case& c) {
    QvSmartPtr<QvDbAlignedDimension> dimension = make<QvDbAlignedDimension>();
    dimension->assignStyleId(styleId_);
    if (!c.overrides.empty()) dimension->setXData(chainOf(c.overrides).get());
    for (const App& app : c.apps) {
      database_->registerApplication(QvString(app.name));
      QvResBufPtr head = QvResBuf::create(1001);
      head->setString(app.name);
      QvResBuf* last = head.get();
      for (const auto& [code, value] : app.pairs) {
        QvResBufPtr item = QvResBuf::create(code);
        if (code == 1040) item->setDouble(value);
        if (code == 1070) item->setInt16(std::int16_t(value));
        if (code == 1004) item->setBinaryChunk(colourBlock);
        last = last->setNext(item.get());
      }
      dimension->setXData(head.get());
    }
    return dimension;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbAlignedDimension> restored = made(c);
    QvSmartPtr<QvDbAlignedDimension> expected = made(c);
    qvRestoreLaterDimensionVars(*restored);
    restoreReadingEffectiveVariables(*expected);
    EXPECT_EQ(describedItems(restored->xData()), describedItems(expected->xData()));
    EXPECT_EQ(restored->valueDIMFXLON(), expected->valueDIMFXLON());
    EXPECT_EQ(restored->valueDIMTFILL(), expected->valueDIMTFILL());
    EXPECT_EQ(restored->valueDIMTFILLCLR(), expected->valueDIMTFILLCLR());
    EXPECT_EQ(restored->valueDIMJOGANG(), expected->valueDIMJOGANG());
    EXPECT_EQ(restored->valueDIMASZ(), expected->valueDIMASZ());
  }
}

// A writing that follows references is handed the text style the override list names, as a
// hard reference of the dimension's own.
TEST_F(DimensionOverridesTest, AWritingThatNotesReferencesGetsTheListsTextStyle) {
  const QvDbObjectId textStyle = qvFirstTextStyleId(database_.get());
  ASSERT_FALSE(textStyle.isNull());
  const QvResBufPtr item = QvResBuf::create(1005);
  item->setHandle(textStyle.handle());
  qvSetDimOverride(*dimension_, 340, *item);
  NotingCopyFiler filer(kR2000);
  ASSERT_EQ(dimension_->writeDwgFields(&filer), eQvOk);
  EXPECT_EQ(std::count(filer.noted.begin(), filer.noted.end(), std::make_pair(textStyle, int(kQvHardPointerRef))), 1);
}
