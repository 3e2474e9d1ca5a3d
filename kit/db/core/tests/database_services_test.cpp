// What a database takes from its host services: the tag of a new database and, when the
// services hand out a page controller, the object paging list.
#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/pager.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/tests/recording_services.h"

namespace database_services_tests {

class DbrestPageController : public QvDbPageController {
 public:
  explicit DbrestPageController(std::uint32_t flags) : flags_(flags) {}
  std::uint32_t pagingFlags() const override { return flags_; }
  void setDatabase(QvDbDatabase* database) override { told = database; }
  QvDbDatabase* told = nullptr;

 private:
  std::uint32_t flags_;
};

// Services handing out a controller of the given flags (none for -1) and tag 7.
class DbrestPagingServices : public RecordingServices {
 public:
  QvRxObjectPtr newPageController() override {
    if (flags < 0) return QvRxObjectPtr();
    controller = QvSmartPtr<DbrestPageController>::adopt(
        new QvRxObjectImpl<DbrestPageController>(std::uint32_t(flags)));
    return QvRxObjectPtr(controller.get());
  }
  std::int32_t newDatabaseTag() override { return 7; }
  int flags = -1;
  QvSmartPtr<DbrestPageController> controller;
};

class DatabaseServices : public DatabaseObjectTest {
 protected:
  QvDbDatabasePtr created() { return qvCreateDatabase(&services_, false, 0); }
  QvStaticRxObject<DbrestPagingServices> services_;
};

TEST_F(DatabaseServices, NewDatabaseKeepsTheServicesAndTheirTag) {
  QvDbDatabasePtr database = created();
  EXPECT_EQ(database->appServices(), &services_);
  EXPECT_EQ(database->databaseImpl()->databaseTag, 7);
  EXPECT_EQ(qvCreateDatabase(nullptr, false, 0)->databaseImpl()->databaseTag, 0);
}

TEST_F(DatabaseServices, PagerIsMadeOnlyFromAControllerThatAsksForOne) {
  struct Case {
    int flags;
    bool made;
  };
  // A loaded list (1) needs a finished read; a new database has none.
  for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, false}, Case{2, true}}) {
    services_.flags = c.flags;
    QvDbDatabasePtr database = created();
    QvDbDatabaseImpl* record = database->databaseImpl();
    EXPECT_EQ(record->pager() != nullptr, c.made) << c.flags;
    EXPECT_EQ(record->existingPager(), record->pager());
    void* node = nullptr;
    EXPECT_EQ(database->objectId().stub()->extension(kQvStubExtPagerNode, node), c.made);
    if (c.flags >= 0) EXPECT_EQ(services_.controller->told, database.get());
  }
}

TEST_F(DatabaseServices, ClosedObjectsMoveToTheEndOfTheList) {
  services_.flags = 2;
  QvDbDatabasePtr database = created();
  QvDbObjectPtr first = LoggedObject::make(nullptr, "first");
  QvDbObjectPtr second = LoggedObject::make(nullptr, "second");
  const QvDbObjectId firstId = database->addObject(first.get());
  const QvDbObjectId secondId = database->addObject(second.get());
  first.release();
  second.release();
  QvDbPager* pager = database->databaseImpl()->pager();
  ASSERT_NE(pager, nullptr);
  // Objects closed before the list existed are not in it.
  EXPECT_EQ(QvDbPager::next(pager->anchor()), pager->anchor());

  secondId.safeOpenObject(kQvDbForRead);
  firstId.safeOpenObject(kQvDbForRead);
  EXPECT_EQ(QvDbPager::next(pager->anchor()), secondId.stub());
  EXPECT_EQ(QvDbPager::previous(pager->anchor()), firstId.stub());
  secondId.safeOpenObject(kQvDbForRead);
  EXPECT_EQ(QvDbPager::previous(pager->anchor()), secondId.stub());
}

}  // namespace database_services_tests
