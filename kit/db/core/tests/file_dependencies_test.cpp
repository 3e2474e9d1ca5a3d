// The file dependency manager: entries counted by feature and file, indices kept for good,
// files located once through the host and dropped when it cannot find them, and walks by
// feature and state.
#include <gtest/gtest.h>

#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/result_codes.h"

namespace {

// Finds every file in /fonts/ but those named "missing.shx"; counts the searches.
class FontFolderHost : public QvDbHostAppServices {
 public:
  QvString locateFile(const QvString& name, const QvString&, int hint) override {
    ++searches;
    lastHint = hint;
    if (name == QvString(u"missing.shx")) return QvString();
    return QvString(u"C:\\fonts\\").append(name);
  }
  int searches = 0;
  int lastHint = -1;
};

class FileDependenciesTest : public DatabaseObjectTest {
 protected:
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    QvFileDependencyInfo::registerClass();
    QvFileDependencyManager::registerClass();
    database_ = newDatabase();
    database_->setAppServices(&host_);
    list_ = database_->fileDependencyManager();
  }
  void TearDown() override {
    list_.release();
    database_->setAppServices(nullptr);
    database_.release();
    QvFileDependencyManager::unregisterClass();
    QvFileDependencyInfo::unregisterClass();
    DatabaseObjectTest::TearDown();
  }
  std::int32_t countOf(const char16_t* feature, const char16_t* file) {
    QvFileDependencyInfoPtr entry;
    if (list_->findEntry(QvString(feature), QvString(file), entry, true) != 0) return 0;
    return entry->referenceCount;
  }

  QvStaticRxObject<FontFolderHost> host_;
  QvDbDatabasePtr database_;
  QvFileDependencyManagerPtr list_;
};

TEST_F(FileDependenciesTest, EntriesAreCountedAndKeepTheirIndex) {
  EXPECT_EQ(list_->entryCount(), 0);
  QvFileDependencyInfoPtr entry;
  EXPECT_EQ(list_->entryAt(0, entry), eQvInvalidIndex);
  EXPECT_EQ(database_->fileDependencyManager().get(), list_.get()) << "one manager per database";

  EXPECT_EQ(list_->addEntry(kQvTextDependency, u"txt.shx", true), 1);
  EXPECT_EQ(list_->addEntry(kQvTextDependency, u"txt.shx", true), 1);
  EXPECT_EQ(countOf(kQvTextDependency, u"txt.shx"), 2);
  list_->addEntry(kQvTextDependency, u"txt.shx", true, true);
  EXPECT_EQ(countOf(kQvTextDependency, u"txt.shx"), 2) << "no increment";
  EXPECT_EQ(list_->addEntry(u"ACAD:TEXT", u"txt.shx", true), 2) << "features compare with case";

  EXPECT_EQ(list_->removeEntry(kQvTextDependency, u"txt.shx"), 0);
  EXPECT_EQ(countOf(kQvTextDependency, u"txt.shx"), 1);
  list_->removeEntry(kQvTextDependency, u"txt.shx");
  EXPECT_EQ(list_->findEntry(kQvTextDependency, u"txt.shx", entry), eQvKeyNotFound);
  EXPECT_EQ(list_->entryAt(1, entry), eQvInvalidIndex);
  EXPECT_EQ(list_->addEntry(kQvTextDependency, u"txt.shx", true), 1) << "the old index again";
  EXPECT_EQ(countOf(kQvTextDependency, u"txt.shx"), 1);
  EXPECT_EQ(list_->removeEntryAt(1, true), 0);
  EXPECT_EQ(countOf(kQvTextDependency, u"txt.shx"), 0) << "forced";
  EXPECT_THROW(list_->entryAt(99, entry), QvError);
}

// A file is located once: its name part and its folder are kept; one the host cannot find
// leaves the list.
TEST_F(FileDependenciesTest, FilesAreLocatedOnceAndMissingOnesLeave) {
  list_->addEntry(kQvTextDependency, u"romans.shx", true);
  list_->addEntry(kQvTextDependency, u"missing.shx", true);
  EXPECT_EQ(list_->entryCount(), 1);
  QvFileDependencyInfoPtr entry;
  ASSERT_EQ(list_->findEntry(kQvTextDependency, u"romans.shx", entry), 0);
  EXPECT_EQ(entry->foundFileName, QvString(u"romans.shx"));
  EXPECT_EQ(entry->foundFolder, QvString(u"C:\\fonts\\"));
  EXPECT_EQ(host_.lastHint, kQvFindAnyFont);
  const int searches = host_.searches;
  list_->findEntry(kQvTextDependency, u"romans.shx", entry);
  EXPECT_EQ(host_.searches, searches);
  EXPECT_EQ(list_->findEntry(kQvTextDependency, u"missing.shx", entry), eQvKeyNotFound);
}

TEST_F(FileDependenciesTest, WalksFilterByFeatureAndState) {
  list_->addEntry(kQvTextDependency, u"a.shx", true);
  list_->addEntry(kQvImageDependency, u"b.png", false);
  list_->addEntry(kQvTextDependency, u"c.shx", true);
  EXPECT_EQ(list_->collectFeatures(), (std::vector<QvString>{QvString(kQvTextDependency), QvString(kQvImageDependency)}));
  auto walked = [this] {
    std::vector<std::int32_t> out;
    for (std::int32_t index = list_->nextEntryIndex(); index != 0; index = list_->nextEntryIndex()) out.push_back(index);
    return out;
  };
  list_->startIteration(kQvTextDependency);
  EXPECT_EQ(walked(), (std::vector<std::int32_t>{1, 3}));
  list_->startIteration(QvString(), false, true);
  EXPECT_EQ(walked(), (std::vector<std::int32_t>{1, 3}));
  list_->refreshEntry(kQvTextDependency, u"a.shx");
  list_->startIteration(QvString(), true);
  EXPECT_EQ(walked(), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(list_->nextEntryIndex(), 0);
}

}  // namespace
