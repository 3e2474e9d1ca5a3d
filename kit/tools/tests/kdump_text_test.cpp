// Texts, multi-line texts and shapes in kitdump: the kit prints them as hctdump does, and a
// drawing re-saved as R2000 dumps every group of every text as the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_dump_lines.h"
#include "kit/db/module/tests/kwrite_scale_layers.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

const std::initializer_list<const char*> kTextHeads = {"ENTITY TEXT ", "ENTITY MTEXT ", "ENTITY SHAPE "};

// The text records of a dump.
std::vector<std::string> textRecords(const std::string& text) { return kdumpRecords(text, kTextHeads); }

std::string drawingPath(const std::string& name) {
  return (std::filesystem::path(testDrawingsDir()) / "dwg" / name).string();
}

std::string run(const std::string& program, const std::string& arguments) {
  const KittoolRun done = kittoolRun(program, arguments, false);
  EXPECT_EQ(done.status, 0) << program << " " << arguments;
  return done.out;
}

// The records in sorted order: the kit lists the blocks in another order than hctdump does.
std::vector<std::string> sorted(std::vector<std::string> records) {
  std::sort(records.begin(), records.end());
  return records;
}

// The line of a record that starts with start, without start and its line end; "" without one.
std::string lineAfter(const std::string& record, const std::string& start) {
  const std::size_t at = record.find("\n" + start);
  if (at == std::string::npos) return "";
  const std::size_t from = at + 1 + start.size();
  return record.substr(from, record.find('\n', from) - from);
}

// The contents an MText's "ACAD_MTEXT_RT" record holds, by the MText's handle, as hctdump
// spells them (the record's pieces joined), from the dump's dictionaries and xrecords.
std::map<std::string, std::string> contentsRecords(const std::string& dump) {
  std::map<std::string, std::string> ownerOfRecord, contents;
  for (const std::string& record : kdumpRecords(dump, {"OBJECT DICTIONARY "})) {
    for (const char* name : {"ACAD_MTEXT_2008_RT", "ACAD_MTEXT_RT"}) {
      const std::string entry = lineAfter(record, std::string(" 3 \"") + name + "\"\n 350 ");
      if (!entry.empty()) ownerOfRecord[entry] = lineAfter(record, " 330 ");
    }
  }
  for (const std::string& record : kdumpRecords(dump, {"OBJECT XRECORD "})) {
    const std::string handle = record.substr(15, record.find('\n') - 15);
    if (ownerOfRecord.count(handle) == 0) continue;
    std::string joined;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(" 1 \"", 0) == 0) joined += line.substr(4, line.size() - 5);
    contents[ownerOfRecord[handle]] = joined;
  }
  return contents;
}

// The MText record with its contents group replaced by contents.
std::string withContents(const std::string& record, const std::string& contents) {
  const std::size_t at = record.find("\n 1 \"");
  if (at == std::string::npos) return record;
  const std::size_t end = record.find('\n', at + 1);
  return record.substr(0, at) + "\n 1 \"" + contents + "\"" + record.substr(end);
}

}  // namespace

// A load takes the "ACAD" blocks of a multi-line text (columns, line spacing) into the text's own
// properties, and a save makes them again: hctdump, which prints the file, shows them where the
// kit's database holds none, so they are left out of the toolkit's records. Likewise a load gives
// an MText the contents its "ACAD_MTEXT_RT" record holds (those of the newer program that saved
// the file; every such record of these drawings matches its text's checksum). The kit reads a
// "\U+00B0" the file holds as the degree sign, which the drawing's code page spells as one byte.
// A text a save left on a layer of its scale is annotative once read (kwriteAsReadOnScaleLayers).
TEST(KdumpReader, KitdumpPrintsTextsAsHctdumpDoes) {
  struct Case {
    const char* drawing;
    std::size_t records;
  };
  const Case cases[] = {{"r2000-text.dwg", 1}, {"r2000-sample.dwg", 66}, {"r14-sample.dwg", 66}, {"r2000-entities-2d.dwg", 2}};
  const std::regex degree("\\\\x5CU\\+00B0");
  const std::regex acadBlocks("( 1001 \"ACAD\"\n)( 10[0-9][0-9] [^\n]*\n)*");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    const std::string dump = kwriteAsReadOnScaleLayers(kwriteThroughRestoredNames(run("hctdump", drawingPath(c.drawing))));
    const std::map<std::string, std::string> restored = contentsRecords(dump);
    std::vector<std::string> toolkit = textRecords(dump);
    for (std::string& record : toolkit) {
      if (record.rfind("ENTITY MTEXT ", 0) != 0) continue;
      record = std::regex_replace(std::regex_replace(record, acadBlocks, ""), degree, "\\xB0");
      const auto found = restored.find(record.substr(13, record.find('\n') - 13));
      if (found != restored.end()) record = withContents(record, found->second);
    }
    EXPECT_EQ(toolkit.size(), c.records);
    EXPECT_EQ(sorted(textRecords(run("kitdump", drawingPath(c.drawing)))), sorted(toolkit));
  }
}

class KwriteTextDump : public KwriteTest {};

// The multi-line text's columns and line spacing leave it as "ACAD" blocks and come back from
// them: the copy's text prints every group the original's does.
TEST_F(KwriteTextDump, ReSavedTextsDumpAsTheOriginals) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r2000-text.dwg", "r2000-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> original = textRecords(run("kitdump", drawingPath(name) + " --all"));
    EXPECT_FALSE(original.empty());
    const std::string copy = kwriteResaved(name, 23, std::string("kdump_text_") + name);
    EXPECT_EQ(textRecords(run("kitdump", copy + " --all")), original);
  }
}
