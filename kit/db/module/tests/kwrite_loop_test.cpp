#include "kit/db/module/tests/kwrite_support.h"

#include "kit/db/core/ids/stub.h"

#include <algorithm>
#include <cctype>

#include "kit/rx/file_path.h"

TEST_F(KwriteTest, BuiltDatabaseWritesASoundFileTwiceAlike) {
  kwriteBuild();
  const std::vector<std::uint8_t> first = kwriteBytes(*database_);
  const std::vector<std::uint8_t> second = kwriteBytes(*database_);
  EXPECT_EQ(first, second);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(first, "kwrite_built.dwg", &out), 0) << out;
}

TEST_F(KwriteTest, AnObjectOfAClassNotBuiltStopsTheSaveBeforeAnyByteNamingTheClass) {
  kwriteBuild();
  // An object of a class not built, kept raw, in the named-object dictionary.
  QvRxClass* group = qvRegisteredClassNamed({u"AcDbGroup"});
  QvDbObjectPtr kept = QvDbObjectPtr::adopt(new KwriteRawKeeper(group));
  const QvDbObjectId keptId = database_->addObject(kept.get(), database_->databaseImpl()->namedObjectsDictId);
  kept = nullptr;
  kwriteRemoveRawKeeper(keeperClasses_);
  keeperClasses_.clear();
  keptId.stub()->markClassNotBuilt(group);
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  try {
    database_->writeFile(stream.get(), 0, 23, false);
    ADD_FAILURE() << "the save went through";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 3);
    EXPECT_NE(qvPathToUtf8(error.description()).find("AcDbGroup"), std::string::npos);
  }
  EXPECT_EQ(stream->length(), 0u);
}

// The built database read back through the kit is the same database: written again it gives
// the same bytes (every record, the header and the classes filed alike).
TEST_F(KwriteTest, BuiltDatabaseReadBackWritesTheSameBytes) {
  kwriteBuild();
  std::vector<std::uint8_t> first = kwriteBytes(*database_);
  QvDbDatabasePtr read = loaderRead(first, false);
  EXPECT_TRUE(kwriteBytes(*read) == first);
}

// The toolkit reads the whole file of every version written, not only its check values: the
// header's ids (tables, both spaces, the standard linetypes, the named-object dictionary) lead
// to the records, and every record built is there (R13 and R14 files spell names in upper
// case).
TEST_F(KwriteTest, TheToolkitReadsEveryRecordOfABuiltDatabase) {
  kwriteBuild();
  const auto upper = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
  };
  for (int version : {19, 21, 23}) {
    SCOPED_TRACE(version);
    std::string dump;
    const std::string name = "kwrite_built_" + std::to_string(version) + ".dwg";
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(kwriteBytes(*database_, version), name), &dump), 0) << dump;
    dump = upper(dump);
    for (const char* line : {"LTYPE \"Dashed\"", "LAYER \"Walls\"", "STYLE \"Standard\"", "UCS \"Tilted\"",
                             "APPID \"ACAD\"", "DIMSTYLE \"Standard\"", "BLOCK_RECORD \"*Model_Space\"",
                             "BLOCK_RECORD \"*Paper_Space\"", " 3 \"ACAD_GROUP\"", " 3 \"MIREVAL_NOTES\"",
                             " 3 \"INNER\""})
      EXPECT_NE(dump.find(upper(line) + "\n"), std::string::npos) << line;
  }
}
