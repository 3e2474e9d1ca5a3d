// Drawings whose dictionaries hold themselves or their owners, or nest very deep: kitresave
// re-saves them leaving only its output, and the audit reports and drops each entry that would
// make the ownership a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/db/core/audit_info.h"
#include "kit/db/core/database.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/host/fuzz/road_drawings.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "kit/tools/tests/kittool_run.h"

namespace {

namespace fs = std::filesystem;

class HostileNesting : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / "hostile_nesting";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    session_.start();
  }
  void TearDown() override {
    session_.stop();
    fs::remove_all(folder_);
  }
  std::string saved(QvRoadShape shape, int depth, const std::string& name) {
    const std::vector<std::uint8_t> bytes = qvRoadDrawingBytes(session_.hostServices(), shape, depth);
    const std::string path = (folder_ / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  QvKitHostSession session_;
  fs::path folder_;
};

// The entries of the dictionary reached from the named-object dictionary by names.
std::vector<std::u16string> entriesAt(QvDbDatabase& database, const std::vector<const char16_t*>& names) {
  QvDbObjectId id = database.namedObjectsDictionaryId();
  for (const char16_t* name : names) id = QvDbDictionaryPtr(id.openObject(kQvDbForRead))->lookupId(name);
  std::vector<std::u16string> entries;
  QvDbDictionaryPtr dictionary(id.openObject(kQvDbForRead));
  for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryNameOrder); !it->done(); it->next())
    entries.emplace_back(it->name().c_str());
  return entries;
}

TEST_F(HostileNesting, KitresaveLeavesOnlyItsSoundOutputAndTellsWhatTheAuditDropped) {
  struct Case {
    QvRoadShape shape;
    int depth;
    int dropped;  // entries the audit reports and drops
  };
  const Case cases[] = {
      {QvRoadShape::kSelfHoldingDictionary, 0, 1},
      {QvRoadShape::kDictionaryPair, 0, 1},
      {QvRoadShape::kExtensionDictionaryLoop, 0, 2},  // itself, and the layer table above it
      {QvRoadShape::kDeepDictionary, 20000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.shape));
    const std::string input = saved(c.shape, c.depth, "in.dwg");
    const std::string output = (folder_ / "out.dwg").string();
    const KittoolRun resave = kittoolRun("kitresave", input + " " + output);
    EXPECT_EQ(resave.status, 0) << resave.out;
    std::size_t reported = 0;
    for (std::size_t at = 0; (at = resave.out.find("Duplicate ownership of reference", at)) != std::string::npos; ++at)
      ++reported;
    EXPECT_EQ(reported, std::size_t(c.dropped)) << resave.out;
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.dwg", "out.dwg"}));
    EXPECT_EQ(kittoolRun("hctdump", "--check " + output).status, 0);
    fs::remove(input);
    fs::remove(output);
  }
}

// The audit reports the looping entry against the dictionary holding it and drops it there:
// read back, the re-saved drawing holds the outer dictionary of a pair and no loop.
TEST_F(HostileNesting, TheAuditDropsTheEntryThatClosesTheLoop) {
  struct Recorder : QvDbAuditInfo {
    void printError(const QvString& name, const QvString& value, const QvString&, const QvString& repair) override {
      lines.push_back(qvPathToUtf8(name) + " | " + qvPathToUtf8(value) + " | " + qvPathToUtf8(repair));
    }
    std::vector<std::string> lines;
  };
  const std::string input = saved(QvRoadShape::kDictionaryPair, 0, "pair.dwg");
  Recorder audit;
  QvDbDatabasePtr database = session_.readAndAudit(qvPathFromUtf8(input), &audit);
  std::vector<std::string> loops;
  for (const std::string& line : audit.lines)
    if (line.find("| Duplicate ownership of reference (") != std::string::npos) loops.push_back(line);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].rfind("AcDbDictionary(", 0), 0u) << loops[0];
  EXPECT_NE(loops[0].find("| Removed"), std::string::npos) << loops[0];
  EXPECT_EQ(audit.errorsFixedCount(), audit.errorsFoundCount());
  const std::string output = (folder_ / "pair-out.dwg").string();
  session_.writeReplacing(*database, qvPathFromUtf8(output), 23);
  QvDbDatabasePtr back = session_.readAndAudit(qvPathFromUtf8(output));
  EXPECT_EQ(entriesAt(*back, {u"MIREVAL_FIRST"}), std::vector<std::u16string>{u"SECOND"});
  EXPECT_TRUE(entriesAt(*back, {u"MIREVAL_FIRST", u"SECOND"}).empty());
}

}  // namespace
