// Saving prepares the database for the version: the classes section lists the classes the
// version needs, and the once-per-save marks are gone once the file is written.
#include "kit/db/core/file_class_registration.h"
#include "kit/db/core/stub.h"
#include "kit/db/module/tests/kwrite_support.h"

namespace {

// The class names of the classes section of a written file, as the kit reads it back.
std::vector<std::string> kwriteClassNames(std::vector<std::uint8_t>& bytes) {
  QvDbDatabasePtr read = qvCreateDatabase(nullptr, false, 0);
  read->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), true);
  std::vector<std::string> names;
  for (const QvRxClass* cls : qvDatabaseFileClasses(*read))
    if (cls != nullptr) names.push_back(cls->className().narrowText());
  return names;
}

}  // namespace

TEST_F(KwriteTest, TheClassesSectionListsWhatTheVersionNeedsAndNoSaveMarkStays) {
  kwriteBuild();
  struct Case {
    int version;
    std::vector<std::string> classes;
  };
  const Case cases[] = {
      {23, {"AcDbPlaceHolder", "AcDbLayout"}},
      {21, {"AcDbPlaceHolder", "AcDbLayout", "AcDbXrecord", "AcDbPolyline", "AcDbHatch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, c.version);
    std::vector<std::string> names = kwriteClassNames(bytes);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.classes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (QvStubBTreeIterator it(database_->databaseImpl()->idTable()); !it.isDone(); it.advance())
      EXPECT_FALSE(it.currentStub()->hasFlags(kQvStubVisited)) << it.currentStub()->handle();
  }
}
