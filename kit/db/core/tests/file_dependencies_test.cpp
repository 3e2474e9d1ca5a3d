// The file dependency manager: entries counted by feature and file, indices kept for good,
// files located once through the host and dropped when it cannot find them, and walks by
// feature and state.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/rx/tests/kit_temp_folder.h"

namespace {

// Finds every file in /fonts/ but those named "missing.shx", and full paths where they are;
// counts the searches. Referenced drawings are the databases of drawings, by path, and read
// with the identifiers of ids; counts the reads.
class FontFolderHost : public QvDbHostAppServices {
 public:
  QvString locateFile(const QvString& name, const QvString&, int hint) override {
    ++searches;
    lastHint = hint;
    if (name == QvString(u"missing.shx")) return QvString();
    if (name.charAt(0) == u'/') return name;
    return QvString(u"C:\\fonts\\").append(name);
  }
  QvRxObjectPtr readDrawingFile(const QvString& path, bool, bool, std::uint32_t, const QvString&) override {
    ++reads;
    const auto found = drawings.find(std::u16string(path.c_str(), std::size_t(path.length())));
    if (found == drawings.end()) throw QvError(eQvFileNotFound);
    return QvRxObjectPtr(found->second.get());
  }
  QvRxObjectPtr readDrawingStream(QvStreamBuf*, bool, bool, const QvString&) override {
    ++reads;
    if (ids.first.isEmpty()) throw QvError(eQvInvalidInput);
    QvDbDatabasePtr read = QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
    read->databaseImpl()->storeHeaderFINGERPRINTGUID(ids.first);
    read->databaseImpl()->storeHeaderVERSIONGUID(ids.second);
    return QvRxObjectPtr(read.get());
  }
  int searches = 0;
  int lastHint = -1;
  int reads = 0;
  std::map<std::u16string, QvDbDatabasePtr> drawings;
  std::pair<QvString, QvString> ids;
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
    for (auto& drawing : host_.drawings) drawing.second->setAppServices(nullptr);
    host_.drawings.clear();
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

  std::vector<std::int32_t> walked() {
    std::vector<std::int32_t> out;
    for (std::int32_t index = list_->nextEntryIndex(); index != 0; index = list_->nextEntryIndex()) out.push_back(index);
    return out;
  }
  // A referenced drawing at path holding the entries (feature, file), in the host's drawings.
  void referencedDrawing(const std::string& path, const std::vector<std::pair<const char16_t*, QvString>>& entries) {
    QvDbDatabasePtr drawing = newDatabase();
    drawing->setAppServices(&host_);
    for (const auto& [feature, file] : entries) drawing->fileDependencyManager()->addEntry(feature, file, true);
    host_.drawings[std::u16string(qvPathFromUtf8(path).c_str())] = drawing;
  }

  QvStaticRxObject<FontFolderHost> host_;
  QvTestFolder folder_;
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

  // No entry is made while its class is not registered.
  QvFileDependencyInfo::unregisterClass();
  EXPECT_EQ(qvCodeThrownBy([&] { list_->addEntry(kQvTextDependency, u"romans.shx", true); }), 254u);
  QvFileDependencyInfo::registerClass();
  EXPECT_EQ(list_->findEntry(kQvTextDependency, u"romans.shx", entry), eQvKeyNotFound);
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

// A referenced drawing's FINGERPRINTGUID and VERSIONGUID are part of its entry: read from the
// drawings of the versions that hold them, a change of either marks the entry modified; what
// does not read keeps them.
TEST_F(FileDependenciesTest, AReferencedDrawingsIdentifiersAreRefreshed) {
  const QvString current = qvPathFromUtf8(folder_.write("current.dwg", "AC1015 and the rest"));
  const QvString old = qvPathFromUtf8(folder_.write("old.dwg", "AC1009 and the rest"));
  host_.ids = {QvString(u"{F1}"), QvString(u"{V1}")};
  list_->addEntry(kQvXrefDependency, current, true);
  list_->addEntry(kQvXrefDependency, old, true);
  QvFileDependencyInfoPtr entry;
  ASSERT_EQ(list_->findEntry(kQvXrefDependency, current, entry), 0);
  EXPECT_EQ(host_.lastHint, kQvFindDrawing);
  EXPECT_EQ(entry->fingerprintGuid, QvString(u"{F1}"));
  EXPECT_EQ(entry->versionGuid, QvString(u"{V1}"));
  ASSERT_EQ(list_->refreshEntry(kQvXrefDependency, current), 0);
  EXPECT_FALSE(entry->modified);
  list_->findEntry(kQvXrefDependency, current, entry);
  EXPECT_FALSE(entry->modified) << "the same file, the same identifiers";
  host_.ids.second = QvString(u"{V2}");
  list_->findEntry(kQvXrefDependency, current, entry);
  EXPECT_TRUE(entry->modified);
  EXPECT_EQ(entry->versionGuid, QvString(u"{V2}"));

  const int reads = host_.reads;
  ASSERT_EQ(list_->findEntry(kQvXrefDependency, old, entry), 0);
  EXPECT_EQ(host_.reads, reads) << "a version without the identifiers is not read";
  EXPECT_TRUE(entry->fingerprintGuid.isEmpty());
  host_.ids = {};  // the read now fails
  ASSERT_EQ(list_->findEntry(kQvXrefDependency, current, entry), 0);
  EXPECT_EQ(entry->versionGuid, QvString(u"{V2}"));
}

// Walking into referenced drawings: an xref entry, then the referenced drawing's entries that
// the list does not hold, copied under indices above 65536 and fetched through them; the
// drawing is read once; a drawing naming itself is not walked again; the copies stay until
// dropped.
TEST_F(FileDependenciesTest, AWalkDescendsIntoReferencedDrawings) {
  const std::string ref = folder_ / "ref.dwg";
  referencedDrawing(ref, {{kQvTextDependency, QvString(u"a.shx")},
                          {kQvTextDependency, QvString(u"n.shx")},
                          {kQvXrefDependency, qvPathFromUtf8(ref)},
                          {kQvImageDependency, QvString(u"pic.png")}});
  list_->addEntry(kQvTextDependency, u"a.shx", true);
  list_->addEntry(kQvXrefDependency, qvPathFromUtf8(ref), true);
  list_->addEntry(kQvTextDependency, u"c.shx", true);
  const std::int32_t copied = 0x10000;
  list_->startIteration(QvString(), false, false, true);
  EXPECT_EQ(walked(), (std::vector<std::int32_t>{1, 2, copied + 4, copied + 5, 3}));
  EXPECT_EQ(host_.reads, 1);
  QvFileDependencyInfoPtr entry;
  ASSERT_EQ(list_->entryAt(copied + 4, entry, true), 0);
  EXPECT_EQ(entry->fileName, QvString(u"n.shx"));
  EXPECT_EQ(entry->index, copied + 4);
  ASSERT_EQ(list_->entryAt(copied + 5, entry, true), 0);
  EXPECT_EQ(entry->feature, QvString(kQvImageDependency));

  list_->startIteration();
  EXPECT_EQ(walked(), (std::vector<std::int32_t>{1, 2, 3})) << "copies are not walked without descending";
  list_->startIteration(kQvTextDependency, false, false, true);
  EXPECT_EQ(walked(), (std::vector<std::int32_t>{1, 3, copied + 4}));
  EXPECT_EQ(host_.reads, 1) << "read once";
  list_->dropNestedEntries();
  EXPECT_EQ(list_->entryAt(copied + 4, entry, true), eQvInvalidIndex);
  EXPECT_EQ(list_->entryCount(), 3);
  list_->startIteration(QvString(), false, false, true);
  EXPECT_EQ(walked(), (std::vector<std::int32_t>{1, 2, copied + 4, copied + 5, 3}));
}

}  // namespace
