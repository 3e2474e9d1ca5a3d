// The dimension style record's audit: every checked variable against its rule, and DIMLFAC
// 0.0; each reported, and repaired to the measurement's default when fixing.
#include <cmath>
#include <functional>

#include <optional>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/dictionary_and_table_lookups.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/dim_style_fixture.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/core/database/db_services.h"

namespace {

// Styles in a database with a text style table holding "Standard", a layer table holding
// "Walls" and a linetype table holding "DASHED".
class DimstyleAudit : public DimstyleRecord {
 protected:
  // The base fixture is set up first because the later steps work on its database_. The classes
  // are registered before any table or record is created, and the table ids go into the database
  // before the records are added.
  void SetUp() override {
    DimstyleRecord::SetUp();
    qvAssignStandardNames();
    // Held in an optional so that TearDown can end the scope at a chosen point, before the
    // standard names are cleared, instead of when the fixture is destroyed.
    dbServices_.emplace(QvDbServices{.namedLookups = qvSymtabNamedLookups()});
    registerAll<QvDbTextStyleTable, QvDbLayerTable, QvDbLinetypeTable>();
    registerRecordAs<QvDbTextStyleTableRecord>("AcDbTextStyleTableRecord");
    registerRecordAs<QvDbLayerTableRecord>("AcDbLayerTableRecord");
    registerRecordAs<QvDbLinetypeTableRecord>("AcDbLinetypeTableRecord");
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    impl.textStyleTableId = tableOf<QvDbTextStyleTable>();
    impl.layerTableId = tableOf<QvDbLayerTable>();
    impl.linetypeTableId = tableOf<QvDbLinetypeTable>();
    standardId_ = recordIn<QvDbTextStyleTable, QvDbTextStyleTableRecord>(impl.textStyleTableId, u"Standard");
    wallsId_ = recordIn<QvDbLayerTable, QvDbLayerTableRecord>(impl.layerTableId, u"Walls");
    dashedId_ = recordIn<QvDbLinetypeTable, QvDbLinetypeTableRecord>(impl.linetypeTableId, u"DASHED");
  }
  void TearDown() override {
    // Takes back both kinds of registration made in SetUp: the tables from registerAll and the
    // records from registerRecordAs.
    unregisterAll<QvDbTextStyleTable, QvDbTextStyleTableRecord, QvDbLayerTable, QvDbLayerTableRecord,
                  QvDbLinetypeTable, QvDbLinetypeTableRecord>();
    dbServices_.reset();
    qvClearStandardNames();
    DimstyleRecord::TearDown();
  }
  // The checks find record classes by the names the module registers them under.
  template <class Record>
  static void registerRecordAs(const char* name) {
    qvRegisterClassSlot(Record::descriptorSlot(), name, QvDbSymbolTableRecord::staticClass(),
                        &Record::constructInstance, QvRxClassFacts{});
  }
  // The comma fold registers the classes from left to right, in the order of the template
  // arguments.
  template <class... Classes>
  static void registerAll() {
    (Classes::registerClass(), ...);
  }
  template <class... Classes>
  static void unregisterAll() {
    (Classes::unregisterClass(), ...);
  }
  template <class Table>
  QvDbObjectId tableOf() {
    return database_->addObject(Table::newInstance().get());
  }
  // Names the new record before adding it to the table. The table is opened for write through a
  // temporary pointer that lasts until addRecord has returned the id.
  template <class Table, class Record>
  static QvDbObjectId recordIn(QvDbObjectId tableId, const char16_t* name) {
    QvSmartPtr<Record> record = Record::newInstance();
    qvAssignRecordName(record.get(), name);
    return QvSmartPtr<Table>(tableId.openObject(kQvDbForWrite))->addRecord(record.get());
  }
  // A new style with the defaults of measurement naming "Standard".
  QvSmartPtr<QvDbDimStyleTableRecord> styleClean(int measurement = 0) {
    // The text style is set after resetDefaults so that the reset cannot overwrite it. The result
    // audits with no errors under either measurement, as the first two rows of the table test
    // check.
    QvSmartPtr<QvDbDimStyleTableRecord> style = dimstyleNew();
    style->dimStyleImpl()->resetDefaults(measurement);
    style->dimStyleImpl()->dimtxsty = standardId_;
    return style;
  }

  // One id for each outcome: standardId_ is a text style the audit accepts, wallsId_ is a live
  // record of the wrong class for DIMTXSTY, and dashedId_ is a linetype that the first test erases
  // before use.
  QvDbObjectId standardId_, wallsId_, dashedId_;
  std::optional<QvDbServicesScope> dbServices_;
};

}  // namespace

// Each row runs twice, first only reporting and then fixing, on a newly made style, so a repair in
// one pass cannot hide an error in the next.
TEST_F(DimstyleAudit, VariablesTheirChecksRefuseAreReportedAndSetToTheMeasurementsDefault) {
  struct Case {
    const char* variable;  // "" for a style that audits clean
    int measurement;
    // A std::function because some rows capture the NaN or the fixture's ids, which a plain
    // function pointer could not hold.
    std::function<void(QvDimensionInfo&)> spoil;
    const char* line;
    const char* rule;
  };
  // Every ordered comparison with NaN is false, so a check written as "below the minimum or above
  // the maximum" would let it through. The DIMALTF rows catch that.
  const double nan = std::nan("");
  const Case cases[] = {
      {"", 0, [](QvDimensionInfo&) {}, "", ""},
      {"", 1, [](QvDimensionInfo&) {}, "", ""},
      {"DIMADEC", 0, [](QvDimensionInfo& d) { d.dimadec = 20; }, "Dimadec -> Set to 0", "Not -1..8"},
      {"DIMALTF", 0, [&](QvDimensionInfo& d) { d.dimaltf = nan; }, "Dimaltf -> Set to 25.4",
       "Not 2.22507e-308..1.79769e+308"},
      {"DIMALTF", 1, [&](QvDimensionInfo& d) { d.dimaltf = nan; }, "Dimaltf -> Set to 0.0393701",
       "Not 2.22507e-308..1.79769e+308"},
      {"DIMTXSTY", 0, [&](QvDimensionInfo& d) { d.dimtxsty = wallsId_; }, "Dimtxsty -> Set to Standard",
       "Invalid"},
      {"DIMLTYPE", 0, [&](QvDimensionInfo& d) { d.dimltype = dashedId_; }, "Dimltype -> Set to Null",
       "Invalid"},
      {"DIMTZIN", 1, [](QvDimensionInfo& d) { d.dimtzin = 16; }, "Dimtzin -> Set to 8", "Not 0..15"},
      {"DIMLWD", 0, [](QvDimensionInfo& d) { d.dimlwd = 7; }, "Dimlwd -> Set to -2", "Invalid"},
      {"DIMFXLON", 0, [](QvDimensionInfo& d) { d.dimfxlon = 2; }, "Dimfxlon -> Set to 0", "Not 0..1"},
  };
  // The DIMLTYPE row needs an id that is not null but whose record is erased, so this must come
  // before the loop.
  ASSERT_EQ(erase(dashedId_), 0u);
  for (const Case& c : cases) {
    for (bool fix : {false, true}) {
      const std::string label = std::string(c.variable) + " " + std::to_string(c.measurement) + " " +
                                std::to_string(fix);
      // A copy by value of the variables alone, taken from a second, unspoilt style. It stays
      // valid after that temporary style pointer is gone.
      const QvDimensionInfo clean = *styleClean(c.measurement)->dimStyleImpl();
      // The repair value follows the drawing's measurement, so the header must match the row: a
      // refused DIMALTF becomes 25.4 under 0 and 0.0393701 under 1.
      database_->databaseImpl()->header.measurement = c.measurement;
      const auto style = styleClean(c.measurement);
      c.spoil(*style->dimStyleImpl());
      SymtabAuditLog audit(fix);
      style->dimStyleImpl()->audit(style.get(), &audit);
      const bool spoilt = *c.variable != '\0';
      EXPECT_EQ(audit.errorsFoundCount(), spoilt ? 1 : 0) << label;
      EXPECT_EQ(audit.errorsFixedCount(), spoilt && fix ? 1 : 0) << label;
      // The differences come as variable names, each followed by a space. DIMADEC spoilt to 20
      // leaves "DIMADEC " when only reporting and nothing once fixed, which also shows that no
      // other variable was touched.
      const std::string left = spoilt && !fix ? std::string(c.variable) + " " : "";
      EXPECT_EQ(dimstyleDifferences(*style->dimStyleImpl(), clean), left) << label;
      if (!spoilt) continue;
      // The same line is expected in both passes: "Set to" names the default even when nothing is
      // repaired.
      EXPECT_EQ(audit.lines, std::vector<std::string>{std::string("QvDbDimStyleTableRecord: ") + c.line})
          << label;
      EXPECT_EQ(audit.rules, std::vector<std::string>{c.rule}) << label;
    }
  }
}

// Several refused variables of different kinds, spoilt last row first, are reported in the
// order of the table.
TEST_F(DimstyleAudit, RefusedVariablesAreReportedInTableOrder) {
  const auto style = styleClean();
  // A reference into the style's own data, so the assignments below spoil the style that is
  // audited.
  QvDimensionInfo& d = *style->dimStyleImpl();
  d.dimtxtdirection = 3;
  d.dimzin = 99;
  d.dimlwe = 7;
  d.dimasz = -1;
  d.dimadec = 20;
  SymtabAuditLog audit(false);
  style->dimStyleImpl()->audit(style.get(), &audit);
  // Comparing the whole list also fails on a missing, repeated or extra report. The values are the
  // defaults of measurement 0, such as 0.18 for Dimasz.
  const std::vector<std::string> expected = {
      "QvDbDimStyleTableRecord: Dimadec -> Set to 0",  "QvDbDimStyleTableRecord: Dimasz -> Set to 0.18",
      "QvDbDimStyleTableRecord: Dimlwe -> Set to -2",  "QvDbDimStyleTableRecord: Dimzin -> Set to 0",
      "QvDbDimStyleTableRecord: Dimtxtdirection -> Set to 0"};
  EXPECT_EQ(audit.lines, expected);
}

TEST_F(DimstyleAudit, ALengthFactorOfZeroIsReportedAndRepairedWhenFixing) {
  struct Case {
    double factor;
    bool fix;
    int found, fixed;
    double after;
  };
  // Only zero is refused: -2.0 and 0.5 pass through a fixing audit unchanged, so a negative factor
  // counts as valid.
  for (const Case& c : {Case{0.0, false, 1, 0, 0.0}, Case{0.0, true, 1, 1, 1.0}, Case{-2.0, true, 0, 0, -2.0},
                        Case{0.5, true, 0, 0, 0.5}}) {
    const auto style = styleClean();
    style->assignDIMLFAC(c.factor);
    SymtabAuditLog audit(c.fix);
    style->dimStyleImpl()->audit(style.get(), &audit);
    EXPECT_EQ(audit.errorsFoundCount(), c.found) << c.factor << c.fix;
    EXPECT_EQ(audit.errorsFixedCount(), c.fixed) << c.factor << c.fix;
    // Exact comparison is sound here, as 0.0, 1.0, -2.0 and 0.5 all have exact binary forms.
    EXPECT_EQ(style->valueDIMLFAC(), c.after) << c.factor << c.fix;
    if (c.found == 0) continue;
    EXPECT_EQ(audit.lines, std::vector<std::string>{"QvDbDimStyleTableRecord: Dimlfac -> Set to 1"});
  }
}
