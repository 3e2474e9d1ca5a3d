#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "tests/fixtures/shifted_object_map.h"

namespace {

const char* const kLoaderR13ToR2000Files[] = {
    "r13-example.dwg",       "r14-example.dwg",   "r14-sample.dwg",       "r2000-ellipse.dwg",
    "r2000-entities-2d.dwg", "r2000-entities-3d.dwg", "r2000-leader.dwg", "r2000-multiline.dwg",
    "r2000-polyline.dwg",    "r2000-sample.dwg",  "r2000-spline.dwg",     "r2000-text.dwg",
};

// Codes a damaged file may give: check value, record, structure, end of data, input, version,
// a stamp changed into no DWG stamp (58); and while classes are still missing, an object of a
// class not built (4) or a part not built yet (3).
const std::set<QvResultCode> kLoaderDamageCodes = {81, 83, 169, 46, 5, 42, 58, 67, 69, 4, 3};

}  // namespace

TEST_F(LoaderTest, EveryCorpusFileOpensAndLoadsWhatIsBuilt) {
  for (const char* name : kLoaderR13ToR2000Files) {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    ASSERT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), true); }), 0)
        << name;
    EXPECT_GT(database->databaseImpl()->idTable().stubCount(), 10) << name;
    const QvResultCode finish = loaderCodeOf([&] { database->closeFileController(); });
    EXPECT_TRUE(finish == 0 || finish == 4) << name << " finishes with " << finish;
  }
}

// Cut copies of every file and changed bytes of one give an error, never a crash, a hang or
// an unbounded allocation (the sanitizer run watches the last two).
TEST_F(LoaderTest, DamagedFilesGiveErrors) {
  auto expectDamageCode = [&](std::vector<std::uint8_t>& bytes, const std::string& what) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    const QvResultCode code = loaderCodeOf([&] { database->readFile(loaderStream(bytes).get()); });
    EXPECT_TRUE(code == 0 || kLoaderDamageCodes.count(code) != 0) << what << ": " << code;
  };
  for (const char* name : kLoaderR13ToR2000Files) {
    const std::vector<std::uint8_t> whole = loaderCorpusBytes(name);
    for (std::size_t cut = 1; cut <= 20; ++cut) {
      const auto kept = std::ptrdiff_t(whole.size() * cut / 21);
      std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + kept);
      expectDamageCode(bytes, std::string(name) + " cut " + std::to_string(cut));
    }
  }
  const std::vector<std::uint8_t> sample = loaderCorpusBytes("r2000-sample.dwg");
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::size_t> position(0, sample.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int i = 0; i < 500; ++i) {
    std::vector<std::uint8_t> bytes = sample;
    const std::size_t at = position(random);
    bytes[at] = std::uint8_t(value(random));
    expectDamageCode(bytes, "byte " + std::to_string(at));
  }
}

// A map whose handle step was raised, its check value written anew, passes every check value
// yet names handles its objects do not carry: the open needs recovery, whole or partial.
TEST_F(LoaderTest, ObjectMapNamingOtherHandlesNeedsRecovery) {
  const struct {
    const char* name;
    std::uint64_t handle;  // the first handle shifted, in the map's last piece
  } cases[] = {{"r2000-entities-2d.dwg", 0x52}, {"r14-example.dwg", 0xE32}, {"r13-example.dwg", 0x1FA8}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = shifted_map::WithShiftedHandleStep(loaderCorpusBytes(c.name), c.handle);
    ASSERT_FALSE(bytes.empty()) << c.name;
    for (const bool partial : {true, false}) {
      QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
      EXPECT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), partial); }), 169)
          << c.name << (partial ? " opened" : " loaded whole");
    }
  }
}

// A class section one letter of whose class names was changed reads as well-formed classes,
// but its check value no longer matches: the read refuses it, as the toolkit's check does,
// instead of converting the drawing with a class it never had.
TEST_F(LoaderTest, AClassSectionWhoseCheckValueFailsIsRefused) {
  const char* const names[] = {"r13-example.dwg", "r14-example.dwg", "r2000-sample.dwg", "r2000-text.dwg"};
  const std::string name = "AcDbDictionaryWithDefault";
  for (const char* file : names) {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(file);
    // The class section's locator: record 1 of the file header's list (number, address, size).
    std::uint32_t address = 0;
    std::memcpy(&address, bytes.data() + 0x19 + 9 + 1, 4);
    const auto at = std::search(bytes.begin() + address, bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end()) << file;
    at[14] ^= 0x20;  // "Dictionarywith"
    for (const bool partial : {true, false}) {
      QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
      EXPECT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), partial); }), eQvDwgCrcDoesNotMatch)
          << file << (partial ? " opened" : " loaded whole");
    }
  }
}
