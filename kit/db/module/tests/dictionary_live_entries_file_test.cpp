// Dictionaries reach a file with their live entries only: the entries a load takes out (the
// header values an R13 or R14 file keeps in its round-trip dictionary) leave no blank entry
// behind, the toolkit reads every dictionary of the R2000 copy with the entries the kit holds,
// and the audit after the load names the entries the header took.
#include "kit/db/module/tests/kwrite_support.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/rx/file_path.h"

namespace {

// A dictionary's entries as "name -> handle" lines, sorted.
using EntryLines = std::vector<std::string>;

std::string hexOf(QvDbHandle handle) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle));
  return text;
}

// Every DICTIONARY record of hctdump's output by its handle: the name (group 3) and handle
// (the 350 or 360 after it) of each entry.
std::map<std::string, EntryLines> toolkitDictionaries(const std::string& dump) {
  std::map<std::string, EntryLines> dictionaries;
  for (const std::string& record : kwriteRecords(dump, "OBJECT DICTIONARY ")) {
    std::istringstream in(record);
    std::string line, name;
    std::getline(in, line);
    EntryLines& entries = dictionaries[line.substr(std::string("OBJECT DICTIONARY ").size())];
    bool named = false;
    while (std::getline(in, line)) {
      if (line.rfind(" 3 ", 0) == 0) {
        name = line.substr(3);
        named = true;
      } else if (named && (line.rfind(" 350 ", 0) == 0 || line.rfind(" 360 ", 0) == 0)) {
        entries.push_back(name + " -> " + line.substr(5));
        named = false;
      }
    }
    std::sort(entries.begin(), entries.end());
  }
  return dictionaries;
}

// The handle of the entry name (quoted) of any of the dictionaries; "" when none holds it.
std::string entryHandle(const std::map<std::string, EntryLines>& dictionaries, const std::string& name) {
  for (const auto& [handle, entries] : dictionaries)
    for (const std::string& entry : entries)
      if (entry.rfind(name + " -> ", 0) == 0) return entry.substr(name.size() + 4);
  return "";
}

// The kit's entries of the dictionary of handle, as the toolkit prints them; "no dictionary"
// when the handle names none.
EntryLines kitEntries(QvDbDatabase& database, const std::string& handle) {
  const QvDbObjectId id = database.idFromHandle(std::stoull(handle, nullptr, 16));
  const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(id.openObject(kQvDbForRead).get());
  if (!dictionary) return {"no dictionary"};
  EntryLines entries;
  for (QvDbDictionaryIteratorPtr at = dictionary->createIterator(); !at->done(); at->next())
    entries.push_back("\"" + qvPathToUtf8(at->name()) + "\" -> " + hexOf(at->objectId().handle()));
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The audit's lines, as the re-save program prints them.
class AuditLines : public QvDbAuditInfo {
 public:
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(qvPathToUtf8(name) + ": " + qvPathToUtf8(value) + " (" + qvPathToUtf8(validation) +
                    "): " + qvPathToUtf8(defaultValue));
  }
  std::vector<std::string> lines;
};

// The names of the entries in a, not in b ("name -> handle" lines, sorted).
std::vector<std::string> namesTakenOut(const EntryLines& a, const EntryLines& b) {
  EntryLines left;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(left));
  std::vector<std::string> names;
  for (const std::string& entry : left) names.push_back(entry.substr(1, entry.find("\" -> ") - 1));
  return names;
}

// The names a line of the audit lists after "prefix", sorted.
std::vector<std::string> listedNames(const std::string& line, const std::string& prefix) {
  std::vector<std::string> names;
  std::istringstream in(line.substr(prefix.size(), line.find(" (") - prefix.size()));
  for (std::string name; std::getline(in >> std::ws, name, ',');) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// The header's entries are said once, by name, in the audit's lines: those the toolkit finds
// in the original's round-trip dictionary and not in the copy's (which has none when the
// header took all).
void expectTakenEntriesSaid(const char* name, const std::map<std::string, EntryLines>& copied,
                            const std::vector<std::string>& lines) {
  std::string original;
  ASSERT_EQ(kwriteRunHctdump(std::string(testDrawingsDir()) + "/dwg/" + name, &original), 0) << original;
  const std::map<std::string, EntryLines> originals = toolkitDictionaries(original);
  const std::string roundTrip = entryHandle(originals, "\"ACDBHEADERROUNDTRIPXREC\"");
  ASSERT_EQ(originals.count(roundTrip), 1u) << roundTrip;
  const std::vector<std::string> taken =
      namesTakenOut(originals.at(roundTrip), copied.count(roundTrip) ? copied.at(roundTrip) : EntryLines());
  EXPECT_GE(taken.size(), 30u);
  const std::string prefix = "ACDBHEADERROUNDTRIPXREC Dictionary: ";
  std::vector<std::string> said;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(said),
               [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(listedNames(said[0], prefix), taken) << said[0];
  EXPECT_NE(said[0].find(" (Database header): Removed"), std::string::npos) << said[0];
}

using DictionaryLiveEntries = KwriteTest;

TEST_F(DictionaryLiveEntries, OlderDrawingsCopiesHoldTheEntriesTheKitHoldsAndNoBlankOnes) {
  for (const char* name : {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    AuditLines audit;
    audit.setFixErrors(true);
    database->audit(&audit);
    const std::string copy = kwriteSaved(kwriteBytes(*database, 23), std::string("live_entries_") + name);
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump(copy, &dump), 0) << dump;
    const std::map<std::string, EntryLines> dictionaries = toolkitDictionaries(dump);
    EXPECT_GT(dictionaries.size(), 10u);
    for (const auto& [handle, entries] : dictionaries) {
      for (const std::string& entry : entries) {
        EXPECT_NE(entry.rfind("\"\" -> ", 0), 0u) << "DICTIONARY " << handle << ": " << entry;
        EXPECT_NE(entry.substr(entry.size() - 5), " -> 0") << "DICTIONARY " << handle << ": " << entry;
      }
      // A save takes its own changes back after the write: the extension dictionaries it made
      // to keep round-trip data are in the copy only.
      const EntryLines kit = kitEntries(*database, handle);
      if (kit == EntryLines{"no dictionary"} && entries.size() == 1 &&
          entries[0].rfind("\"ACAD_XREC_ROUNDTRIP\" -> ", 0) == 0)
        continue;
      EXPECT_EQ(entries, kit) << "DICTIONARY " << handle;
    }
    expectTakenEntriesSaid(name, dictionaries, audit.lines);
    database.release();
    kwriteForgetFileClasses(kept);
  }
}

}  // namespace
