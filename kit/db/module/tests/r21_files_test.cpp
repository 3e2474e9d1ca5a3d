// The 2007 files of the corpus through the loader, damaged copies of them, and the 2007
// writer's loop: an R2000 drawing written as version 27 and read back, the filler seeds a
// writer is given or a 2007 drawing was read with.
#include "kit/db/module/tests/kwrite_support.h"

#include "kit/db/module/tests/damaged_copies.h"

#include <set>

#include "kit/db/dwg/dwg_r21_file_controller.h"

namespace {

const char* const kR21LoaderFiles[] = {"r2007-arc.dwg", "r2007-sample.dwg"};

// Codes a damaged 2007 file may give: checks, records, structure, expansion, page ids, end of
// data, encryption, a changed stamp (42, 58); and while classes are still missing, an object of a class not built (4) or
// a part not built yet (3).
const std::set<QvResultCode> kR21DamageCodes = {81, 83, 169, 5, 28, 46, 307, 42, 58, 67, 69, 4, 3};

// The header values of a 2007 file's bytes.
QvDwgR21FileHeader r21HeaderOf(std::vector<std::uint8_t>& bytes) {
  QvDwgR21FileController container;
  auto file = QvFlatMemStream::newStream(bytes.data(), bytes.size());
  container.setFileStream(file.get());
  container.readContainer();
  return container.header();
}

// The code of reading bytes whole (every object loaded): 0 or the error's code.
QvResultCode r21LoadCode(std::vector<std::uint8_t>& bytes) {
  return loaderCodeOf([&] {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    database->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), true);
    database->closeFileController();
  });
}

}  // namespace

// Both files open as version 27 with their code page and objects, keep the filler seeds of their
// header (H32), and load every object of a built class (an object of a class not built answers
// 4 at the end).
TEST_F(LoaderTest, R21CorpusFilesOpenAndLoadWhatIsBuilt) {
  for (const char* name : kR21LoaderFiles) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    const std::uint64_t seeds = r21HeaderOf(bytes).unsignedValue(QvDwgR21FileHeader::kFillerSeeds);
    EXPECT_NE(seeds, 0u);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    ASSERT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), true); }), 0u);
    const QvDbDatabaseImpl& impl = *database->databaseImpl();
    EXPECT_EQ(int(impl.originalVersion), 27);
    EXPECT_EQ(impl.header.dwgcodepage, 30);
    EXPECT_EQ(impl.fileValues.fillerSeeds, seeds);
    EXPECT_GT(impl.idTable().stubCount(), 10);
    const QvResultCode finish = loaderCodeOf([&] { database->closeFileController(); });
    EXPECT_TRUE(finish == 0 || finish == 4) << "finishes with " << finish;
  }
}

// Cut copies and changed bytes give an error or read, each copy opened and every object loaded
// once; the changes at the start fall in the opening bytes and the header block.
class R21DamageTest : public LoaderTest, public testing::WithParamInterface<const char*> {};

TEST_P(R21DamageTest, CutAndChangedCopiesGiveErrors) {
  loaderExpectDamagedCopiesRefused(loaderCorpusBytes(GetParam()), 0x480, kR21DamageCodes, r21LoadCode);
}

INSTANTIATE_TEST_SUITE_P(R21Files, R21DamageTest, testing::ValuesIn(kR21LoaderFiles));

// The writer's loop: the R2000 sample (every record kept raw) written as version 27 is read
// back and written as R2000 again, and the toolkit's dump of that copy is the dump of the
// drawing written as R2000 directly. With the filler seeds given, two writes are the same bytes,
// and the file keeps the seeds; a 2007 drawing re-saved as 27 keeps the seeds it was read with.
TEST_F(KwriteTest, R2000SampleWrittenAs2007ReadsBackUnchanged) {
  keeperClasses_ = kwriteInstallRawKeeper(true);
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(original);
  QvDbDatabasePtr database = loaderRead(original, false);
  std::string direct;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(kwriteBytes(*database, 23), "r21_direct.dwg"), &direct), 0) << direct;
  constexpr std::uint64_t kSeeds = 0x1234567890ABCDEFu;
  database->databaseImpl()->fileValues.fillerSeeds = kSeeds;
  std::vector<std::uint8_t> first, second;
  ASSERT_EQ(loaderCodeOf([&] { first = kwriteBytes(*database, 27); }), 0u);
  second = kwriteBytes(*database, 27);
  EXPECT_TRUE(first == second);
  EXPECT_EQ(std::string(first.begin(), first.begin() + 6), "AC1021");
  EXPECT_EQ(r21HeaderOf(first).unsignedValue(QvDwgR21FileHeader::kFillerSeeds), kSeeds);
  QvDbDatabasePtr back;
  ASSERT_EQ(loaderCodeOf([&] { back = loaderRead(first, false); }), 0u);
  EXPECT_EQ(int(back->databaseImpl()->originalVersion), 27);
  EXPECT_EQ(back->databaseImpl()->fileValues.fillerSeeds, kSeeds);
  // 2004 and later files carry no viewport entity header table in their header; until the
  // R2000 save preparation rebuilds it, the copy takes the original's by handle.
  QvDbDatabaseImpl& backImpl = *back->databaseImpl();
  const QvDbDatabaseImpl& originalImpl = *database->databaseImpl();
  backImpl.vxTableId = back->idFromHandle(originalImpl.vxTableId.handle());
  backImpl.fileValues.currentViewportEntityHeaderId =
      back->idFromHandle(originalImpl.fileValues.currentViewportEntityHeaderId.handle());
  std::string copy;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(kwriteBytes(*back, 23), "r21_copy.dwg"), &copy), 0) << copy;
  EXPECT_TRUE(copy == direct) << copy.substr(0, 2000);
  // Re-saved as 27, the copy keeps its seeds without being given them again.
  std::vector<std::uint8_t> again = kwriteBytes(*back, 27);
  EXPECT_EQ(r21HeaderOf(again).unsignedValue(QvDwgR21FileHeader::kFillerSeeds), kSeeds);
  kwriteForgetFileClasses(kept);
}

TEST_F(KwriteTest, R2007DrawingResavedAs2007KeepsItsFillerSeeds) {
  keeperClasses_ = kwriteInstallRawKeeper(true);
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2007-arc.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(original);
  const std::uint64_t seeds = r21HeaderOf(original).unsignedValue(QvDwgR21FileHeader::kFillerSeeds);
  QvDbDatabasePtr database;
  ASSERT_EQ(loaderCodeOf([&] { database = loaderRead(original, false); }), 0u);
  std::vector<std::uint8_t> saved;
  ASSERT_EQ(loaderCodeOf([&] { saved = kwriteBytes(*database, 27); }), 0u);
  EXPECT_EQ(r21HeaderOf(saved).unsignedValue(QvDwgR21FileHeader::kFillerSeeds), seeds);
  QvDbDatabasePtr back;
  EXPECT_EQ(loaderCodeOf([&] { back = loaderRead(saved, false); }), 0u);
  kwriteForgetFileClasses(kept);
}
