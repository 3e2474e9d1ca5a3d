// The kitdump program against hctdump on corpus drawings: the header lines both readers take
// from the file itself agree, and failures name the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

// The line of variable name in a dump ("" when there is none).
std::string kittoolLine(const std::string& dump, const std::string& name) {
  const size_t at = dump.find("\n" + name + " ");
  if (at == std::string::npos) return "";
  return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
}

TEST(KittoolKitdump, FileValuesAgreeWithTheToolkit) {
  for (const char* name : {"r13-example.dwg", "r14-sample.dwg", "r2000-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::string drawing = std::string(testDrawingsDir()) + "/dwg/" + name;
    const KittoolRun kit = kittoolRun("kitdump", drawing);
    const KittoolRun toolkit = kittoolRun("hctdump", drawing);
    ASSERT_EQ(kit.status, 0) << kit.out;
    ASSERT_EQ(toolkit.status, 0) << toolkit.out;
    EXPECT_EQ(kit.out.rfind("SECTION HEADER\n", 0), 0u);
    for (const char* variable : {"$ACADMAINTVER", "$HANDSEED"}) {
      EXPECT_NE(kittoolLine(kit.out, variable), "") << variable;
      EXPECT_EQ(kittoolLine(kit.out, variable), kittoolLine(toolkit.out, variable));
    }
  }
}

// The record of head ("OBJECT DICTIONARY C") in a dump with its attribute lines ("" when none).
std::string kdumpRecord(const std::string& dump, const std::string& head) {
  const size_t at = dump.find("\n" + head + "\n");
  if (at == std::string::npos) return "";
  size_t end = dump.find('\n', at + 1);
  while (end + 1 < dump.size() && dump[end + 1] == ' ') end = dump.find('\n', end + 1);
  return dump.substr(at + 1, end - at);
}

// Objects print like hctdump's (the named-objects dictionary and the layout dictionary: owner,
// extension dictionary, entries sorted by name; a layout's own dictionary holds the shade-plot
// round trip, which the load takes back), and so do solids and regions (their common fields and
// extended data); --all prints every group of the filing, the subclass markers and reactors
// included.
TEST(KittoolKitdump, ObjectsAndAllGroups) {
  const std::string drawing = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  const KittoolRun kit = kittoolRun("kitdump", drawing, false);
  const KittoolRun toolkit = kittoolRun("hctdump", drawing, false);
  ASSERT_EQ(kit.status, 0);
  for (const char* head : {"OBJECT DICTIONARY C", "OBJECT DICTIONARY D", "OBJECT DICTIONARY 1A", "ENTITY 3DSOLID D65",
                           "ENTITY REGION D69", "ENTITY 3DSOLID D6A"}) {
    EXPECT_NE(kdumpRecord(kit.out, head), "") << head;
    EXPECT_EQ(kdumpRecord(kit.out, head), kdumpRecord(toolkit.out, head));
  }
  EXPECT_EQ(kdumpRecord(kit.out, "LAYER \"0\""),
            "LAYER \"0\"\n 5 10\n 6 \"Continuous\"\n 62 7\n 70 0\n 290 1\n 370 -3\n 390 F\n");
  const KittoolRun all = kittoolRun("kitdump", drawing + " --all", false);
  ASSERT_EQ(all.status, 0);
  const std::string layer = kdumpRecord(all.out, "LAYER \"0\"");
  for (const char* group : {" 330 2\n", " 100 \"AcDbLayerTableRecord\"\n", " 2 \"0\"\n"})
    EXPECT_NE(layer.find(group), std::string::npos) << group;
  // Layer "0" loses its empty extension dictionary after the load; this one holds an entry.
  EXPECT_NE(kdumpRecord(all.out, "LAYER \"0 @ 1\"").find(" 102 \"{ACAD_XDICTIONARY\"\n"), std::string::npos);
}

// Helices print as hctdump prints them in an R2000 copy: their common groups.
TEST(KittoolKitdump, HelicesPrintTheirCommonGroupsAsTheToolkitDoes) {
  const std::string copy = std::string(testScratchDir()) + "/helices.dwg";
  const KittoolRun resave =
      kittoolRun("kitresave", std::string(testSourceDir()) + "/kit/db/module/fuzz/dxf_seeds/r2010-helices.dxf " + copy);
  ASSERT_EQ(resave.status, 0) << resave.out;
  const KittoolRun kit = kittoolRun("kitdump", copy, false);
  const KittoolRun toolkit = kittoolRun("hctdump", copy, false);
  ASSERT_EQ(kit.status, 0);
  for (const char* head : {"ENTITY HELIX 2F", "ENTITY HELIX 30"}) {
    EXPECT_EQ(kdumpRecord(kit.out, head), "" + std::string(head) + "\n 6 \"ByLayer\"\n 8 \"0\"\n 62 256\n 370 -1\n");
    EXPECT_EQ(kdumpRecord(kit.out, head), kdumpRecord(toolkit.out, head));
  }
}

// Xrecords read from a file keep their references as handles; dumped, each turns into an id of
// the drawing being dumped, so their items print as hctdump prints them (soft and hard
// pointers among the others), and no object of the drawing is counted as not read for want of
// a database.
TEST(KittoolKitdump, XrecordsHoldingReferencesPrintTheirItems) {
  const std::string drawing = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  const KittoolRun all = kittoolRun("kitdump", drawing + " --all", false);
  ASSERT_EQ(all.status, 0);
  const std::pair<const char*, const char*> records[] = {{"OBJECT XRECORD 242", " 280 1\n 90 1\n 340 B7\n"},
                                                         {"OBJECT XRECORD 308", " 280 1\n 330 B7\n"},
                                                         {"OBJECT XRECORD 1023", " 280 1\n 70 1\n 340 B7\n 340 10\n 70 -1\n"}};
  for (const auto& [head, items] : records) {
    const std::string record = kdumpRecord(all.out, head);
    const std::string marker = " 100 \"AcDbXrecord\"\n";
    const std::size_t at = record.find(marker);
    ASSERT_NE(at, std::string::npos) << head;
    EXPECT_EQ(record.substr(at + marker.size()), items) << head;
  }
  EXPECT_EQ(all.out.find("No Database"), std::string::npos);
}

// Every "# N not read" line of a dump is followed by the records it counts (up to 20, then how
// many more), each by handle and why in words, not by the bare result message: objects the kit
// erased after reading, the objects of a copy, proxies kept in DXF form.
TEST(KittoolKitdump, RecordsNotReadAreNamedWithTheirReason) {
  const std::string drawings = std::string(testDrawingsDir()) + "/dwg/";
  const std::string copy = testScratchPath("not-read-copy.dwg");
  ASSERT_EQ(kittoolRun("kitresave", drawings + "r2010-sample.dwg " + copy).status, 0);
  static const std::regex kCount("^# ([0-9]+) not read: (.*)$");
  static const std::regex kNamed("^#  [0-9A-F]+( [A-Z0-9_]+)?: (.+)$");
  for (const std::string& drawing : {drawings + "r2000-sample.dwg", copy, drawings + "r13-example.dwg"}) {
    SCOPED_TRACE(drawing);
    const KittoolRun kit = kittoolRun("kitdump", drawing, false);
    ASSERT_EQ(kit.status, 0);
    std::istringstream in(kit.out);
    int counted = 0;
    int named = 0;
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_match(line, match, kCount)) {
        EXPECT_EQ(named, std::min(counted, 20)) << "before " << line;
        counted = std::stoi(match[1]);
        named = 0;
      } else if (std::regex_match(line, match, kNamed)) {
        ++named;
        EXPECT_NE(match[2], "Object was erased") << line;
      } else if (line.rfind("#  and ", 0) == 0) {
        EXPECT_EQ(line, "#  and " + std::to_string(counted - 20) + " more");
      } else if (line.rfind("#", 0) == 0) {
        ADD_FAILURE() << "unexpected line: " << line;
      }
    }
    EXPECT_EQ(named, std::min(counted, 20));
    EXPECT_NE(kit.out.find(" not read: "), std::string::npos) << "each of these drawings has records not read";
  }
}

TEST(KittoolKitdump, FailuresNameTheFileAndUsageErrorsGiveTwo) {
  const KittoolRun missing = kittoolRun("kitdump", "/nonexistent/a.dwg");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out.rfind("kitdump: /nonexistent/a.dwg: ", 0), 0u) << missing.out;
  EXPECT_EQ(kittoolRun("kitdump", "").status, 2);
  EXPECT_EQ(kittoolRun("kitdump", "a.dwg --default-header").status, 2);
  EXPECT_EQ(kittoolRun("kitdump", "a.dwg --bogus").status, 2);
}

}  // namespace

// The 2004, 2007 and 2010 drawings of the corpus dump whole: the header, the classes, the tables and
// every object of a built class, with the file's own values where hctdump's reading of their
// R2000 copies would have them.
TEST(KittoolKitdump, DumpsThe2004To2010Drawings) {
  for (const char* name : {"r2004-line.dwg", "r2004-sample.dwg", "r2007-arc.dwg", "r2007-sample.dwg", "r2010-text.dwg",
                           "r2010-sample.dwg"}) {
    SCOPED_TRACE(name);
    const KittoolRun kit = kittoolRun("kitdump", std::string(testDrawingsDir()) + "/dwg/" + name, false);
    ASSERT_EQ(kit.status, 0) << kit.out.substr(0, 2000);
    for (const char* part : {"SECTION HEADER\n", "SECTION CLASSES\n", "SECTION TABLE LAYER\n", "SECTION OBJECTS\n", "\nLAYER \"0\"\n",
                             "\nLTYPE \"Continuous\"\n", "\nDIMSTYLE \"Standard\"\n", "\nOBJECT DICTIONARY C\n"})
      EXPECT_NE(kit.out.find(part), std::string::npos) << part;
    EXPECT_NE(kittoolLine(kit.out, "$HANDSEED"), "");
  }
}
