// The "ACAD" application check on a real registered-application table: made when missing,
// moved to the front, reported and counted with an audit record that may or may not repair.
#include "kit/db/symtab/acad_regapp_check.h"

#include <gtest/gtest.h>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/dict_test_support.h"
#include "kit/rx/rx_class.h"

namespace {

// Keeps the reported problems as text so that a test can compare whole reports. The first argument
// of printError is dropped, so the expected lines do not depend on it.
class DictAppAuditRecord : public QvDbAuditInfo {
 public:
  void printError(const QvString&, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(dictNarrow(value) + " | " + dictNarrow(validation) + " | " + dictNarrow(defaultValue));
  }
  std::vector<std::string> lines;
};

}  // namespace

class DictAcadApp : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    qvAssignStandardNames();
    QvDbSymbolTable::registerClass();
    QvDbSymbolTableRecord::registerClass();
    QvDbSymbolTableIterator::registerClass();
    QvDbRegAppTableRecord::registerClass();
    QvDbRegAppTable::registerClass();
    // The created object already carries one reference; adopt takes that one over and adds none.
    apps_ = QvRxObjectPtr::adopt(QvDbRegAppTable::staticClass()->createInstance());
    database_->addObject(apps_.get());
  }
  void TearDown() override {
    // The table and the base fixture's dictionary and database are released here, while the table
    // classes are still registered. Leaving the last two to DictTest::TearDown would free them
    // only after the unregistering below.
    apps_ = nullptr;
    dictionary_ = nullptr;
    database_ = nullptr;
    QvDbRegAppTable::unregisterClass();
    QvDbRegAppTableRecord::unregisterClass();
    QvDbSymbolTableIterator::unregisterClass();
    QvDbSymbolTableRecord::unregisterClass();
    QvDbSymbolTable::unregisterClass();
    qvClearStandardNames();
    DictTest::TearDown();
  }
  // Adds the records in list order, so a name's place in the list is its position in a table that
  // was empty.
  void addApps(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
      QvSmartPtr<QvDbRegAppTableRecord> record = QvDbRegAppTableRecord::newInstance();
      record->setRecordName(name);
      apps_->addRecord(record.get());
    }
  }
  // Reads the names in the order of items(), the order the check is about, so the front name is
  // the one at position 0.
  std::vector<std::string> appNames() const {
    std::vector<std::string> names;
    for (const QvDbObjectId& id : apps_->tableImpl()->items())
      names.push_back(dictNarrow(QvSmartPtr<QvDbSymbolTableRecord>(id.openObject(kQvDbForRead))->recordName()));
    return names;
  }

  QvSmartPtr<QvDbSymbolTable> apps_;
};

TEST_F(DictAcadApp, WithoutAnAuditRecordAMissingAcadIsAddedFirst) {
  addApps({u"OTHER"});
  qvCheckAcadRegApp(apps_.get(), nullptr);
  EXPECT_EQ(appNames(), (std::vector<std::string>{"ACAD", "OTHER"}));
  // A second run finds ACAD already in front and must not add another, so the count stays at 2.
  qvCheckAcadRegApp(apps_.get(), nullptr);
  EXPECT_EQ(appNames().size(), 2u);
}

TEST_F(DictAcadApp, AnAuditRecordCountsEachProblemAndRepairsOnlyWhenAsked) {
  // The lower-case name shows that the search ignores case: "acad" at position 2 is reported as
  // misplaced, not as missing.
  addApps({u"FIRST", u"SECOND", u"acad"});
  DictAppAuditRecord look;
  qvCheckAcadRegApp(apps_.get(), &look);
  EXPECT_EQ(look.errorsFoundCount(), 1);
  EXPECT_EQ(look.errorsFixedCount(), 0);
  EXPECT_EQ(look.lines, (std::vector<std::string>{"RegApp ACAD has invalid index 2 | Not 0 | Set to 0"}));
  EXPECT_EQ(appNames(), (std::vector<std::string>{"FIRST", "SECOND", "acad"}));

  // A fresh record starts its counts at zero, so the single fix counted below belongs to this run
  // alone.
  DictAppAuditRecord repair;
  repair.setFixErrors(true);
  qvCheckAcadRegApp(apps_.get(), &repair);
  EXPECT_EQ(repair.errorsFixedCount(), 1);
  EXPECT_EQ(appNames().front(), "acad");
}

TEST_F(DictAcadApp, AMissingAcadIsReportedAndMadeWhenRepairing) {
  addApps({u"OTHER"});
  DictAppAuditRecord look;
  qvCheckAcadRegApp(apps_.get(), &look);
  EXPECT_EQ(look.lines, (std::vector<std::string>{"RegApp ACAD missing | Invalid | Created"}));
  EXPECT_EQ(appNames(), (std::vector<std::string>{"OTHER"}));

  DictAppAuditRecord repair;
  repair.setFixErrors(true);
  qvCheckAcadRegApp(apps_.get(), &repair);
  // The record made for the missing name lands behind OTHER at position 1, so the position check
  // then finds a second problem and moves it to the front.
  EXPECT_EQ(repair.errorsFoundCount(), 2) << "missing, then not first";
  EXPECT_EQ(repair.errorsFixedCount(), 2);
  EXPECT_EQ(appNames(), (std::vector<std::string>{"ACAD", "OTHER"}));
}
