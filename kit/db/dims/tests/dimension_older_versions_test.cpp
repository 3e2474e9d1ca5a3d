// What a dimension carries into files of older versions and takes back after reading one: the
// arrowhead blocks by name and the legacy DIMUNIT and DIMFIT for R13 and R14, the flipped
// arrows in extended data of their own for R2000 and 2004, the mark of constraint dimensions
// for 2007 and older.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr int kR12 = 16;
constexpr int kR13 = 19;

class DimensionOlderVersionsTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->dimStyleTableId().safeOpenObject(kQvDbForRead).get());
    styleId_ = table->tableImpl()->items().front();
    QvSmartPtr<QvDbDimStyleTableRecord> style(styleId_.safeOpenObject(kQvDbForWrite));
    style->assignDIMFRAC(2);
    style->assignDIMLUNIT(2);
    style->assignDIMATFIT(3);
    style->assignDIMTMOVE(0);
    fresh();
  }
  void fresh() {
    dimension_ = make<QvDbRotatedDimension>();
    dimension_->assignStyleId(styleId_);
  }
  void TearDown() override {
    dimension_.release();
    EntityTest::TearDown();
  }
  void save(int version) { dimension_->dimensionImpl()->prepareForSave(dimension_.get(), 0, version); }
  void load(int version) { dimension_->dimensionImpl()->convertForVersion(dimension_.get(), 0, version); }
  bool overrides(int code) const { return !qvFindDimOverride(*dimension_, code).isNull(); }

  QvDbObjectId styleId_;
  QvSmartPtr<QvDbRotatedDimension> dimension_;
};

}  // namespace

// R13 and R14 know DIMUNIT and DIMFIT only: an override of a variable they stand for is saved
// as the legacy value, and a file's legacy value comes back as the overrides that differ from
// the style, never over an override the file holds itself (DIMFRAC 0 and 1 give the same
// DIMUNIT). An R12 file's DIMUNIT is dropped unconverted.
TEST_F(DimensionOlderVersionsTest, LegacyUnitsAndFitTravelThroughR13AndR14) {
  const struct {
    const char* name;
    std::function<void(QvDbRotatedDimension&)> override;
    int newerCode;  // the override the older file does not hold (0: it holds them all)
    int legacyCode;
    int legacyValue;
    int loadVersion;
    int lunit, frac, atfit, tmove;
  } cases[] = {
      {"DIMLUNIT 4 with DIMFRAC 2", [](QvDbRotatedDimension& d) { d.assignDIMLUNIT(4); }, 277, 270, 6, kR14, 4, 2, 3,
       0},
      {"DIMLUNIT 4 read from R12", [](QvDbRotatedDimension& d) { d.assignDIMLUNIT(4); }, 277, 270, 6, kR12, 2, 2, 3, 0},
      {"DIMTMOVE 1", [](QvDbRotatedDimension& d) { d.assignDIMTMOVE(1); }, 279, 287, 4, kR14, 2, 2, 3, 1},
      {"DIMFRAC 1 kept by the file",
       [](QvDbRotatedDimension& d) {
         d.assignDIMLUNIT(4);
         d.assignDIMFRAC(1);
       },
       0, 270, 4, kR14, 4, 1, 3, 0},
      {"DIMATFIT 1", [](QvDbRotatedDimension& d) { d.assignDIMATFIT(1); }, 289, 287, 1, kR13, 2, 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    c.override(*dimension_);
    save(kR14);
    const QvResBufPtr legacy = qvFindDimOverride(*dimension_, c.legacyCode);
    ASSERT_FALSE(legacy.isNull());
    EXPECT_EQ(legacy->getInt16(), c.legacyValue);
    qvRemoveDimOverride(*dimension_, c.newerCode);  // as the older file holds it
    load(c.loadVersion);
    EXPECT_TRUE(overrides(c.legacyCode)) << "the list keeps what the file held";
    EXPECT_EQ(dimension_->valueDIMLUNIT(), c.lunit);
    EXPECT_EQ(dimension_->valueDIMFRAC(), c.frac);
    EXPECT_EQ(dimension_->valueDIMATFIT(), c.atfit);
    EXPECT_EQ(dimension_->valueDIMTMOVE(), c.tmove);
  }
}

// R13 and R14 name the arrowhead blocks: "_Oblique" is saved as "OBLIQUE" under code 5 with no
// reference. Read back, the name stays as the file holds it, and no block is made for it.
TEST_F(DimensionOlderVersionsTest, ArrowheadsTravelByNameThroughR14) {
  const QvDbObjectId oblique = qvArrowheadBlockId(u"_Oblique", database_.get());
  ASSERT_FALSE(oblique.isNull());
  dimension_->assignDIMBLK(oblique);
  save(kR14);
  EXPECT_FALSE(overrides(342));
  ASSERT_TRUE(overrides(5));
  EXPECT_EQ(qvText(qvFindDimOverride(*dimension_, 5)->getString()), u"OBLIQUE");
  qvSetDimOverride(*dimension_, 6, *qvTextItem(u"DOT"));
  load(kR14);
  EXPECT_EQ(qvText(qvFindDimOverride(*dimension_, 5)->getString()), u"OBLIQUE");
  EXPECT_FALSE(overrides(342) || overrides(343));
  EXPECT_TRUE(qvFindArrowheadBlock(u"DOT", database_.get()).isNull());
}

// R2000 and 2004 records have no flip bits: flipped arrows go into their own extended data,
// which a load of such a file turns back into the flags and removes; unflipped arrows write
// none.
TEST_F(DimensionOlderVersionsTest, FlippedArrowsTravelInExtendedDataForR2000And2004) {
  const char16_t kMark[] = u"ACAD_DSTYLE_DIMFLIPARROW_SYMBOL";
  const char16_t kWhich[] = u"ACAD_DSTYLE_DIMFLIPARROW_WHICH_SYMBOL";
  const auto items = [&](const char16_t* app) {
    std::vector<int> values;
    for (QvResBufPtr at = dimension_->xData(app); !at.isNull(); at = at->next())
      values.push_back(at->typeCode() == 1070 ? at->getInt16() : at->typeCode());
    return values;
  };
  const struct {
    bool flip1, flip2;
    int which;
  } cases[] = {{false, false, -1}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const int version : {kR2000, kR2004}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(version) + " which " + std::to_string(c.which));
      dimension_->assignFlipArrow1(c.flip1);
      dimension_->assignFlipArrow2(c.flip2);
      save(version);
      if (c.which < 0) {
        EXPECT_TRUE(dimension_->xData(kWhich).isNull());
        continue;
      }
      EXPECT_EQ(items(kMark), (std::vector<int>{1001, 385, 0}));
      EXPECT_EQ(items(kWhich), (std::vector<int>{1001, 386, c.which}));
      // As the record of the version holds it: no flip bits.
      dimension_->assignFlipArrow1(false);
      dimension_->assignFlipArrow2(false);
      load(version);
      EXPECT_EQ(dimension_->flipArrow1(), c.flip1);
      EXPECT_EQ(dimension_->flipArrow2(), c.flip2);
      EXPECT_TRUE(dimension_->xData(kWhich).isNull());
      EXPECT_TRUE(dimension_->xData(kMark).isNull());
    }
  }
}

// A constraint dimension (layer "*ADSK_CONSTRAINTS") goes into files of 2007 and
// older hidden, its round-trip xrecord holding the mark alone; the load of such a file shows it
// again and takes the mark out (the xrecord and the emptied dictionary go with it). Other
// layers, a 2010 save, or a mark whose flag is 0 leave the visibility as it is.
TEST_F(DimensionOlderVersionsTest, ConstraintDimensionsAreHiddenInOlderFilesAndShownAgainWhenRead) {
  const auto addLayer = [&](const char16_t* name) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    QvSmartPtr<QvDbLayerTable> table(database_->layerTableId().openObject(kQvDbForWrite));
    return table->addRecord(layer.get());
  };
  const QvDbObjectId constraints = addLayer(u"*ADSK_CONSTRAINTS");
  const QvDbObjectId another = addLayer(u"ADSK_CONSTRAINTS");
  const auto mark = [&]() -> std::vector<int> {
    QvRoundTripItems items(dimension_.get());
    std::vector<int> codes;
    for (const QvResBufPtr& item : items.items())
      codes.push_back(item->typeCode() == 70 ? item->getInt16() : item->typeCode());
    return codes;
  };
  const struct {
    const char* what;
    QvDbObjectId layer;
    int version;
    bool hidden;
  } cases[] = {
      {"R2000", constraints, kR2000, true},
      {"2007", constraints, kR2007, true},
      {"2010", constraints, 29, false},
      {"another layer", another, kR2000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    ASSERT_EQ(dimension_->assignLayerId(c.layer, true, true), 0u);  // as a file gives it
    save(c.version);
    EXPECT_EQ(dimension_->visibility(), c.hidden ? 1 : 0);
    EXPECT_EQ(mark(), c.hidden ? (std::vector<int>{102, 1}) : std::vector<int>{});
    load(c.version);
    EXPECT_EQ(dimension_->visibility(), 0);
    EXPECT_FALSE(QvRoundTripItems(dimension_.get()).found());
    EXPECT_TRUE(dimension_->extensionDictionary().isNull());
  }
  // A mark whose flag is 0 is taken out and leaves the dimension hidden.
  fresh();
  dimension_->assignVisibility(1);
  QvResBufChainBuilder chain;
  chain.addKey(QvString(u"ISDYNAMIC"), 70)->setInt16(0);
  qvAppendRoundTripItems(dimension_.get(), chain.take());
  load(kR2000);
  EXPECT_EQ(dimension_->visibility(), 1);
  EXPECT_FALSE(QvRoundTripItems(dimension_.get()).found());
}
