// kitresave writing DXF: the output's extension picks the file type; corpus drawings written as
// text and as binary DXF read back through the kit alike, with the entities of the DWG copy.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "kit/tools/resave.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/oracle/oracle_command.h"
#include "tests/support/test_paths.h"
#include "tests/support/text_dxf_groups.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(KitresaveFileType, TheExtensionPicksDxf) {
  struct Case {
    const char* output;
    bool binary;
    int type;
  };
  const Case cases[] = {{"a.dwg", false, 0}, {"a.dxf", false, 1}, {"a.DXF", true, 2},
                        {"a.dwg", true, 0},  {"dxf", false, 0},   {"a.dxf.dwg", false, 0}};
  for (const Case& c : cases) EXPECT_EQ(qvResaveFileType(c.output, c.binary), c.type) << c.output;
}

// A dump without its date and timer variables: text DXF writes them to the digits the format
// has (9 or 10 decimals of a day), so a millisecond may round differently than in binary DXF.
std::string withoutDates(const std::string& dump) {
  std::istringstream lines(dump);
  std::string kept, line;
  while (std::getline(lines, line))
    if (line.rfind("$TD", 0) != 0) kept += line + "\n";
  return kept;
}

// The lines of a dump that start with head ("ENTITY " for "ENTITY NAME HANDLE", "CLASS ").
std::set<std::string> linesStartingWith(const std::string& dump, const char* head) {
  std::set<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(head, 0) == 0) lines.insert(line);
  return lines;
}

// The size of the graphics stream (group 92 of the "AcDbEntity" part) of each record of a text
// DXF file that carries one, by handle.
std::map<std::string, std::string> graphicsSizesOf(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::string> sizes;
  std::string handle;
  bool entityPart = false;
  for (const auto& [code, value] : textDxfGroups(in)) {
    if (code == "0") handle.clear();
    if (code == "5") handle = value;
    if (code == "100") entityPart = value == "AcDbEntity";
    if (code == "92" && entityPart && !handle.empty()) sizes[handle] = value;
  }
  return sizes;
}

// The record count (the second head word) of the graphics stream of each record of kind in a
// text DXF file, by handle.
std::map<std::string, std::uint32_t> recordCountsOf(const std::string& path, const std::string& kind) {
  std::ifstream in(path);
  std::map<std::string, std::string> hex;
  std::string handle, current;
  for (const auto& [code, value] : textDxfGroups(in)) {
    if (code == "0") current = value, handle.clear();
    if (current != kind) continue;
    if (code == "5") handle = value;
    if (code == "310" && !handle.empty()) hex[handle] += value;
  }
  std::map<std::string, std::uint32_t> counts;
  for (const auto& [at, bytes] : hex) {
    std::uint32_t count = 0;
    for (int i = 3; i >= 0 && bytes.size() >= 16; --i) count = count * 256 + std::stoul(bytes.substr(8 + 2 * i, 2), nullptr, 16);
    counts[at] = count;
  }
  return counts;
}

// The text with the escapes "\U+00XX" of characters below 256 as the bytes of the ANSI_1252 code
// page (the drawings' own): the two spellings of one character.
std::string latinBytes(std::string text) {
  for (std::size_t at = text.find("\\U+00"); at != std::string::npos; at = text.find("\\U+00", at + 1))
    if (at + 7 <= text.size()) text.replace(at, 7, 1, char(std::stoi(text.substr(at + 5, 2), nullptr, 16)));
  return text;
}

// What each MTEXT record of a text DXF file holds of its text, by handle: its contents (groups
// 1 and 3 in order) and its "ACAD_MTEXT_COLUMN_INFO" block of extended data (empty without one).
struct MTextHeld {
  std::string contents, columns;
  bool operator==(const MTextHeld&) const = default;
};
std::map<std::string, MTextHeld> mtextsOf(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, MTextHeld> texts;
  std::string kind, handle;
  MTextHeld held;
  bool inColumns = false;
  const auto close = [&] {
    if (kind == "MTEXT" && !handle.empty()) texts[handle] = held;
  };
  for (const auto& [code, value] : textDxfGroups(in)) {
    if (code == "0") {
      close();
      kind = value;
      handle.clear();
      held = MTextHeld();
      inColumns = false;
      continue;
    }
    if (kind != "MTEXT") continue;
    if (code == "5") handle = value;
    if (code == "1" || code == "3") held.contents += latinBytes(value);
    if (value == "ACAD_MTEXT_COLUMN_INFO_BEGIN") inColumns = true;
    if (inColumns) held.columns += code + " " + value + "\n";
    if (value == "ACAD_MTEXT_COLUMN_INFO_END") inColumns = false;
  }
  close();
  return texts;
}

class KitresaveDxf : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = testScratchPath("kitresave_dxf_XXXXXX");
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string resaved(const std::string& drawing, const std::string& name, bool binary) {
    const std::string output = folder_ + "/" + name;
    const KittoolRun run = kittoolRun("kitresave", std::string(binary ? "--binary " : "") + drawing + " " + output, false);
    EXPECT_EQ(run.status, 0) << drawing << " as " << name;
    return output;
  }
  std::string dump(const std::string& file) {
    const KittoolRun run = kittoolRun("kitdump", file + " --all", false);
    EXPECT_EQ(run.status, 0) << file;
    return run.out;
  }
  std::string folder_;
};

// Drawings without proxies: the DXF copies, text and binary, read back the same, with every
// entity of the DWG copy and the classes of the source (no class the format numbers itself,
// such as the lightweight polylines and hatches read back, joins them).
TEST_F(KitresaveDxf, CorpusDrawingsReadBackFromTextAndBinaryDxf) {
  for (const char* name : {"r2000-ellipse", "r2000-multiline", "r2000-polyline", "r2000-spline", "r2000-text"}) {
    SCOPED_TRACE(name);
    const std::string drawing = std::string(testDrawingsDir()) + "/dwg/" + name + ".dwg";
    const std::string dwg = dump(resaved(drawing, std::string(name) + ".dwg", false));
    const std::string text = dump(resaved(drawing, std::string(name) + ".dxf", false));
    const std::string binary = dump(resaved(drawing, std::string(name) + "_binary.dxf", true));
    EXPECT_EQ(withoutDates(text), withoutDates(binary));
    EXPECT_FALSE(linesStartingWith(dwg, "ENTITY ").empty());
    EXPECT_EQ(linesStartingWith(text, "ENTITY "), linesStartingWith(dwg, "ENTITY "));
    EXPECT_EQ(linesStartingWith(text, "CLASS "), linesStartingWith(dump(drawing), "CLASS "));
  }
}

// The sample's entities that carry graphics (multileaders, tables, meshes, images, a wipeout, an
// underlay) keep streams of the sizes they were read with in their DXF copies, text and binary
// (the binary copy read back and written as text), from the drawing's own DXF save and from its
// DWG save alike.
TEST_F(KitresaveDxf, EntitiesKeepTheirGraphicsStreamsInTextAndBinaryDxf) {
  const std::string folder = std::string(testDrawingsDir());
  const std::map<std::string, std::string> expected = graphicsSizesOf(folder + "/dxf/sample_AC1015_ascii.dxf");
  ASSERT_EQ(expected.size(), 22u);
  for (const char* input : {"/dxf/sample_AC1015_ascii.dxf", "/dwg/r2000-sample.dwg"}) {
    SCOPED_TRACE(input);
    const std::string text = resaved(folder + input, "copy.dxf", false);
    const std::string binary = resaved(folder + input, "copy_binary.dxf", true);
    EXPECT_EQ(graphicsSizesOf(text), expected);
    EXPECT_EQ(graphicsSizesOf(resaved(binary, "binary_as_text.dxf", false)), expected);
  }
}

// A text DXF file written again with PROXYGRAPHICS set to proxyGraphics and its records of kind
// without graphics streams (as files other programs write carry none), line ends as they were.
std::string withoutGraphics(const std::string& path, const std::string& kind, char proxyGraphics) {
  std::ifstream in(path, std::ios::binary);
  std::string kept, current, variable, code, value;
  bool entityPart = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    const auto trimmed = [](std::string text) {
      text.erase(0, text.find_first_not_of(" \r"));
      return text.erase(text.find_last_not_of(" \r") + 1);
    };
    const std::string group = trimmed(code), held = trimmed(value);
    if (group == "0") current = held;
    if (group == "9") variable = held;
    if (group == "100") entityPart = held == "AcDbEntity";
    if (current == kind && entityPart && (group == "92" || group == "310")) continue;
    if (variable == "$PROXYGRAPHICS" && group == "70") value.replace(value.find_first_not_of(' '), 1, 1, proxyGraphics);
    kept += code + "\n" + value + "\n";
  }
  return kept;
}

// A drawing whose PROXYGRAPHICS is 0 gets only each entity's box and class name (a styled text
// and a polyline) as the graphics a user's DWG copy records, while the copy the converter draws
// in the drawing's place records its multileaders in full, as for PROXYGRAPHICS 1. The drawings'
// multileaders come without graphics, so that each copy records its own (each DWG copy is looked
// at through its DXF copy, which carries the graphics as read).
TEST_F(KitresaveDxf, ProxyGraphicsOffKeepsBoxesInAUsersCopyButNotInTheConvertersCopy) {
  QvKitHostSession session;
  session.start();
  const auto countsThroughDwg = [&](const std::string& drawing, const std::string& copy) {
    return recordCountsOf(resaved(resaved(drawing, copy + ".dwg", false), copy + ".dxf", false), "MULTILEADER");
  };
  for (const char* name : {"r2000-leader", "r2000-sample"}) {
    SCOPED_TRACE(name);
    const std::string full = resaved(std::string(testDrawingsDir()) + "/dwg/" + name + ".dwg", "full.dxf", false);
    const std::string on = folder_ + "/on.dxf", off = folder_ + "/off.dxf";
    std::ofstream(on, std::ios::binary) << withoutGraphics(full, "MULTILEADER", '1');
    std::ofstream(off, std::ios::binary) << withoutGraphics(full, "MULTILEADER", '0');
    ASSERT_TRUE(recordCountsOf(off, "MULTILEADER").empty());
    const std::map<std::string, std::uint32_t> expected = countsThroughDwg(on, "on");
    ASSERT_EQ(expected.size(), recordCountsOf(full, "MULTILEADER").size());
    std::map<std::string, std::uint32_t> boxes = expected;
    for (auto& [handle, count] : boxes) {
      EXPECT_GT(count, 2u) << handle;
      count = 2;
    }
    EXPECT_EQ(countsThroughDwg(off, "user"), boxes);
    const std::string converted = folder_ + "/converted.dwg";
    session.readAuditWrite(qvPathFromUtf8(off), qvPathFromUtf8(converted), 23);
    EXPECT_EQ(recordCountsOf(resaved(converted, "converted.dxf", false), "MULTILEADER"), expected);
  }
}

// Multi-line texts keep their contents and columns in DXF copies as the drawing's own R2000 DXF
// save holds them: paragraph breaks stay "\P" (the contents a newer program kept aside go back
// to the file's) and the column settings travel in their "ACAD" block, from the DWG and from the
// DXF file alike, text and binary.
TEST_F(KitresaveDxf, MTextsKeepTheirContentsAndColumnsInDxf) {
  const std::string folder = std::string(testDrawingsDir());
  const std::map<std::string, MTextHeld> expected = mtextsOf(folder + "/dxf/sample_AC1015_ascii.dxf");
  ASSERT_EQ(std::count_if(expected.begin(), expected.end(), [](const auto& text) { return !text.second.columns.empty(); }), 4);
  for (const char* input : {"/dwg/r2000-sample.dwg", "/dxf/sample_AC1015_ascii.dxf"}) {
    SCOPED_TRACE(input);
    const std::string binary = resaved(folder + input, "copy_binary.dxf", true);
    for (const std::string& copy : {resaved(folder + input, "copy.dxf", false), resaved(binary, "binary_as_text.dxf", false)}) {
      const std::map<std::string, MTextHeld> held = mtextsOf(copy);
      int compared = 0;
      for (const auto& [handle, text] : held) {
        const auto original = expected.find(handle);
        if (original == expected.end()) continue;
        ++compared;
        EXPECT_EQ(text.contents, original->second.contents) << handle;
        EXPECT_EQ(text.columns, original->second.columns) << handle;
      }
      EXPECT_GE(compared, 30);
    }
  }
}

// A shape whose font file is missing here comes through DXF copies under its number and style
// when read from a DWG file (a DWG copy of the DXF copy holds it again as the original does);
// one read from a DXF file by a name no font knows has no number, so a DXF copy leaves it out
// as a DWG copy does, told alike from an R12 and from an R2000 file.
TEST_F(KitresaveDxf, ShapesWithoutTheirFontComeThroughDxf) {
  const std::string folder = std::string(testDrawingsDir());
  for (const char* input : {"/dxf/sample_AC1009_ascii.dxf", "/dxf/sample_AC1015_ascii.dxf"}) {
    const KittoolRun run = kittoolRun("kitresave", folder + input + " " + folder_ + "/told.dxf");
    EXPECT_NE(run.out.find("Can't resolve Shape name \"MY-SHAPE\""), std::string::npos) << input << run.out;
    EXPECT_NE(run.out.find(": AcDbShape(889): Can't resolve Shape name \"MY-SHAPE\" (Invalid): Removed"), std::string::npos)
        << input << run.out;
  }
  // A name of any length is told by its beginning, in a DXF copy and in an R12 DWG copy, which
  // both leave the shape out (no font gives its name a number).
  {
    std::ifstream in(folder + "/dxf/sample_AC1015_ascii.dxf", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string longName(3000, 'Q');
    for (std::size_t at = text.find("MY-SHAPE"); at != std::string::npos; at = text.find("MY-SHAPE", at))
      text.replace(at, 8, longName);
    const std::string input = folder_ + "/long_shape_name.dxf";
    std::ofstream(input, std::ios::binary) << text;
    const std::string shown = std::string(255, 'Q') + "...";
    const struct {
      std::string arguments;
      std::string told;
    } copies[] = {
        {input + " " + folder_ + "/told_long.dxf", "Can't resolve Shape name \"" + shown + "\""},
        {"--r12 " + input + " " + folder_ + "/told_long.dwg", "Can't resolve Shape name \"" + shown + "\" (Invalid): Removed"},
    };
    for (const auto& copy : copies) {
      SCOPED_TRACE(copy.arguments.substr(0, 6));
      const KittoolRun run = kittoolRun("kitresave", copy.arguments);
      EXPECT_NE(run.out.find(copy.told), std::string::npos) << run.out.substr(0, 2000);
      EXPECT_EQ(run.out.find(std::string(256, 'Q')), std::string::npos);
    }
  }
  for (const char* input : {"/dwg/r10-entities.dwg", "/dwg/r2000-sample.dwg", "/dxf/sample_AC1015_ascii.dxf",
                            "/dxf/sample_AC1009_ascii.dxf"}) {
    SCOPED_TRACE(input);
    const std::string original = dump(folder + input);
    ASSERT_EQ(linesStartingWith(original, "ENTITY SHAPE ").size(), 1u);
    const bool byName = std::string(input).starts_with("/dxf/");
    for (const bool binary : {false, true}) {
      const std::string copy = resaved(folder + input, binary ? "copy_binary.dxf" : "copy.dxf", binary);
      EXPECT_EQ(linesStartingWith(dump(copy), "ENTITY SHAPE "),
                byName ? std::set<std::string>{} : linesStartingWith(original, "ENTITY SHAPE "));
    }
  }
  const std::string again = resaved(resaved(folder + "/dwg/r10-entities.dwg", "r10.dxf", false), "r10.dwg", false);
  const KittoolRun copy = kittoolRun("hctdump", again, false);
  const KittoolRun original = kittoolRun("hctdump", folder + "/dwg/r10-entities.dwg", false);
  const auto shapeOf = [](const std::string& text) {
    const std::size_t at = text.find("ENTITY SHAPE ");
    return at == std::string::npos ? std::string() : text.substr(text.find('\n', at), text.find("ENTITY ", at + 1) - text.find('\n', at));
  };
  EXPECT_FALSE(shapeOf(original.out).empty());
  EXPECT_EQ(shapeOf(copy.out), shapeOf(original.out));
}

// r13-example's wrapper proxies whose data hold no subclass marker, and the wrappers a wrapper
// owns without naming them, come through DXF copies whole: a copy re-saved reads every record
// back and warns of nothing the first save did not.
TEST_F(KitresaveDxf, OlderProxiesAndTheRecordsTheyOwnComeThroughDxf) {
  const std::string drawing = std::string(testDrawingsDir()) + "/dwg/r13-example.dwg";
  const std::string dwg = dump(resaved(drawing, "r13-example.dwg", false));
  const auto warningsOf = [](const std::string& said, const std::string& file) {
    std::set<std::string> lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);)
      lines.insert(line.find(file) == std::string::npos ? line : line.substr(line.find(file) + file.size()));
    return lines;
  };
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    const std::string copy = folder_ + (binary ? "/r13-example_binary.dxf" : "/r13-example.dxf");
    const KittoolRun first = kittoolRun("kitresave", std::string(binary ? "--binary " : "") + drawing + " " + copy);
    ASSERT_EQ(first.status, 0) << first.out;
    const std::string held = dump(copy);
    for (const char* wrapper : {"392", "393", "394", "396", "397"})
      EXPECT_NE(held.find(std::string("OBJECT ACAD_PROXY_OBJECT ") + wrapper + "\n"), std::string::npos) << wrapper;
    EXPECT_EQ(linesStartingWith(held, "OBJECT ACAD_PROXY_OBJECT "), linesStartingWith(dwg, "OBJECT ACAD_PROXY_OBJECT "));
    const std::string again = folder_ + "/again.dxf";
    const KittoolRun second = kittoolRun("kitresave", std::string(binary ? "--binary " : "") + copy + " " + again);
    ASSERT_EQ(second.status, 0) << second.out;
    std::set<std::string> added;
    const std::set<std::string> before = warningsOf(first.out, drawing);
    for (const std::string& line : warningsOf(second.out, copy))
      if (before.count(line) == 0) added.insert(line);
    EXPECT_TRUE(added.empty()) << *added.begin();
  }
}

// r13-example's wrapper proxies are marked as holding DXF items but hold other bits: the DXF
// copies keep those bits as they are instead of failing the save, and read back alike.
TEST_F(KitresaveDxf, ProxyDataThatIsNoItemsGoesOutAsItsBits) {
  const std::string drawing = std::string(testDrawingsDir()) + "/dwg/r13-example.dwg";
  const std::string text = dump(resaved(drawing, "r13-example.dxf", false));
  const std::string binary = dump(resaved(drawing, "r13-example_binary.dxf", true));
  EXPECT_EQ(withoutDates(text), withoutDates(binary));
  const std::size_t wrapper = text.find("OBJECT ACAD_PROXY_OBJECT 2DF\n");
  ASSERT_NE(wrapper, std::string::npos);
  const std::string record = text.substr(wrapper, text.find("\nOBJECT ", wrapper + 1) - wrapper);
  EXPECT_NE(record.find("\n 70 0\n"), std::string::npos) << record;
  EXPECT_NE(record.find("\n 310 "), std::string::npos) << record;
  resaved(folder_ + "/r13-example.dxf", "from-dxf.dwg", false);
}

// A plain block whose name merely begins as a layout's ("*Paper_Space_1"), inserted in model
// space, is no paper layout: its line has no group 67 in the text DXF copy.
TEST_F(KitresaveDxf, ABlockNamedLikeALayoutKeepsItsEntitiesInModelSpace) {
  const std::string source = folder_ + "/like-a-layout.dxf";
  std::ofstream(source, std::ios::binary)
      << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*Paper_Space_1\n70\n0\n10\n0\n20\n0\n30\n0\n3\n*Paper_Space_1\n"
         "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n2\n31\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\n*Paper_Space_1\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
  std::ifstream copy(resaved(source, "like-a-layout-copy.dxf", false), std::ios::binary);
  int lines = 0;
  std::string record;
  for (const auto& [code, value] : textDxfGroups(copy)) {
    if (code == "0") record = value;
    if (code == "0" && value == "LINE") ++lines;
    if (record == "LINE") EXPECT_FALSE(code == "67" && value == "1") << "the line is marked as paper space";
  }
  EXPECT_EQ(lines, 1);
}

// Names and texts holding carets, as ezdxf writes them (as they are), read back by ezdxf from the
// kit's text DXF copy as from the source, directly and through a DWG copy: a name keeps its
// carets ("A^B", "C^ D"), a text's caret escape is decoded and written again ("x^Jy"), and "^@"
// stays the two characters a text can hold.
TEST_F(KitresaveDxf, NamesAndTextsOfCaretsReadAlikeFromTheSourceAndTheCopies) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  const std::string script = "/usr/bin/python3 " + testDataDir() + "/caret_names.py ";
  const std::string source = folder_ + "/carets.dxf";
  int status = 0;
  runCommand(script + "make " + source, &status);
  ASSERT_EQ(status, 0);
  const auto read = [&](const std::string& file) {
    const std::string out = runCommand(script + file, &status);
    EXPECT_EQ(status, 0) << file;
    return out;
  };
  const std::string expected = read(source);
  EXPECT_NE(expected.find("TEXT '^@' 'C^ D'"), std::string::npos) << expected;
  EXPECT_EQ(read(resaved(source, "copy.dxf", false)), expected);
  EXPECT_EQ(read(resaved(resaved(source, "copy.dwg", false), "again.dxf", false)), expected);
}

}  // namespace
