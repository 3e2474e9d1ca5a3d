// kitresave --r12: the corpus's R12-and-older drawings, and an R2000 drawing, written as R12 DWG
// files that the toolkit checks and reads and that the kit reads back to the same drawing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

class KittoolResaveR12 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = testScratchPath("kittool_resave_r12_XXXXXX");
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // kitdump --all of the drawing, without what a copy renumbers or restamps (handles, owners,
  // version and identity stamps) and the viewport record's own-UCS flag (65: R12 records keep
  // no UCS), in upper case (R12 keeps names in upper case).
  static std::string dumpOf(const std::string& path) {
    const KittoolRun dump = kittoolRun("kitdump", "--all " + path, false);
    EXPECT_EQ(dump.status, 0) << path;
    std::istringstream in(dump.out);
    std::string kept;
    const char* const dropped[] = {" 5 ", " 330 ", " 331 ", " 105 ", " 340 ", " 350 ", " 360 ", " 390 ", " 347 ", "#", " 65 ",
                                   "OBJECT ", "$ACADVER", "$ACADMAINTVER", "$HANDSEED", "$FINGERPRINTGUID",
                                   "$VERSIONGUID"};
    for (std::string line; std::getline(in, line);) {
      if (std::any_of(std::begin(dropped), std::end(dropped), [&](const char* start) { return line.rfind(start, 0) == 0; }))
        continue;
      for (char& c : line) c = char(std::toupper(static_cast<unsigned char>(c)));
      kept += line + "\n";
    }
    return kept;
  }

  // The lines of the first dump the second lacks, and the other way round ("<" and ">").
  static std::string differingLines(const std::string& first, const std::string& second) {
    const auto linesOf = [](const std::string& text) {
      std::multiset<std::string> lines;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) lines.insert(line);
      return lines;
    };
    const std::multiset<std::string> a = linesOf(first), b = linesOf(second);
    std::vector<std::string> onlyA, onlyB;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
    std::string out;
    for (const std::string& line : onlyA) out += "< " + line + "\n";
    for (const std::string& line : onlyB) out += "> " + line + "\n";
    return out;
  }

  // The drawing's kinds of entity, each with its count, from its dump.
  static std::map<std::string, int> entityKindsOf(const std::string& dump) {
    std::map<std::string, int> kinds;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ENTITY ", 0) == 0) ++kinds[line.substr(7, line.find(' ', 7) - 7)];
    return kinds;
  }

  // input written as R12 (passing the toolkit's check and plain read) and as R2000, and the R12
  // copy read back and written as R2000: the paths of the two R2000 copies.
  std::pair<std::string, std::string> copiesOf(const std::string& name) {
    const std::string input = std::string(testDrawingsDir()) + "/dwg/" + name + ".dwg";
    const std::string r12 = (folder_ / (name + "-r12.dwg")).string();
    const std::string direct = (folder_ / (name + "-direct.dwg")).string();
    const std::string through = (folder_ / (name + "-through-r12.dwg")).string();
    EXPECT_EQ(kittoolRun("kitresave", "--r12 " + input + " " + r12).status, 0);
    EXPECT_EQ(kittoolRun("hctdump", "--check " + r12).status, 0);
    EXPECT_EQ(kittoolRun("hctdump", r12, false).status, 0);
    EXPECT_EQ(kittoolRun("kitresave", input + " " + direct).status, 0);
    EXPECT_EQ(kittoolRun("kitresave", r12 + " " + through).status, 0);
    return {direct, through};
  }

  fs::path folder_;
};

// Each R12-and-older drawing written as R12 and read back dumps as the drawing itself does, its
// shape included: no font names it, and the R12 copy keeps it by its number and style.
TEST_F(KittoolResaveR12, OlderDrawingsComeBackFromTheirR12Copies) {
  for (const char* name : {"r2.6-entities", "r9-entities", "r10-entities", "r11-entities-2d", "r11-entities-3d"}) {
    SCOPED_TRACE(name);
    const auto [direct, through] = copiesOf(name);
    EXPECT_EQ(entityKindsOf(dumpOf(direct))["SHAPE"], 1);
    EXPECT_EQ(differingLines(dumpOf(through), dumpOf(direct)), "");
  }
}

// An R2000 drawing's entities reach its R12 copy, its shape whose font is missing included.
TEST_F(KittoolResaveR12, AnR2000DrawingKeepsItsEntitiesInItsR12Copy) {
  const auto [direct, through] = copiesOf("r2000-entities-2d");
  const std::map<std::string, int> expected = entityKindsOf(dumpOf(direct));
  EXPECT_EQ(expected.count("SHAPE"), 1u);
  EXPECT_GT(expected.size(), 9u);
  EXPECT_EQ(entityKindsOf(dumpOf(through)), expected);
}

// The sample's multi-line texts come apart for R12 as a display shows them, a single-line text
// per line of each paragraph: none is longer than an R12 text can be (the toolkit refused a
// paragraph of 3,407 bytes kept on one line), and the copy passes the toolkit's check.
TEST_F(KittoolResaveR12, MultiLineTextsBreakIntoTheirLinesInTheSamplesR12Copy) {
  const std::string input = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  const std::string r12 = (folder_ / "r2000-sample-r12.dwg").string();
  ASSERT_EQ(kittoolRun("kitresave", "--r12 " + input + " " + r12).status, 0);
  EXPECT_EQ(kittoolRun("hctdump", "--check " + r12).status, 0);
  EXPECT_EQ(kittoolRun("hctdump", r12, false).status, 0);
}

// Drawings of kinds R12 lacks (an ellipse, a spline, multilines, leaders and a multileader) keep
// what they draw in their R12 copies: no entity but an image is left out, the toolkit checks
// each copy, and the kit reads it back with entities of R12 kinds only.
TEST_F(KittoolResaveR12, KindsR12LacksComeThroughAsWhatTheyDraw) {
  const std::set<std::string> r12Kinds = {"LINE", "POINT", "CIRCLE", "ARC", "TEXT", "SHAPE", "TRACE", "SOLID",
                                          "INSERT", "ATTDEF", "ATTRIB", "SEQEND", "POLYLINE", "LWPOLYLINE",
                                          "VERTEX", "3DFACE", "DIMENSION", "VIEWPORT"};
  for (const char* name : {"r2000-ellipse", "r2000-spline", "r2000-multiline", "r2000-leader"}) {
    SCOPED_TRACE(name);
    const std::string input = std::string(testDrawingsDir()) + "/dwg/" + name + ".dwg";
    const std::string r12 = (folder_ / (std::string(name) + "-r12.dwg")).string();
    const KittoolRun saved = kittoolRun("kitresave", "--r12 " + input + " " + r12);
    EXPECT_EQ(saved.status, 0);
    // Only the images are left out (told), as R12 files hold no images: no entity's explode
    // gives nothing.
    std::istringstream told(saved.out);
    for (std::string line; std::getline(told, line);)
      if (line.find("no record of its class") != std::string::npos) EXPECT_NE(line.find(": IMAGE "), std::string::npos) << line;
    EXPECT_EQ(kittoolRun("hctdump", "--check " + r12).status, 0);
    const std::map<std::string, int> kinds = entityKindsOf(dumpOf(r12));
    EXPECT_FALSE(kinds.empty());
    for (const auto& [kind, count] : kinds) EXPECT_EQ(r12Kinds.count(kind), 1u) << kind;
  }
}

// The sample's polyface meshes (its own and those its regions and solids explode into) keep
// their vertices and the vertices their flags in the R12 copy: the toolkit reads 192 for each
// mesh vertex and 128 for each face record, and the kit reads every mesh back whole.
TEST_F(KittoolResaveR12, PolyfaceMeshesKeepTheirVerticesAndFlagsInTheSamplesR12Copy) {
  const std::string input = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  const std::string r12 = (folder_ / "r2000-sample-r12.dwg").string();
  const std::string back = (folder_ / "r2000-sample-back.dwg").string();
  ASSERT_EQ(kittoolRun("kitresave", "--r12 " + input + " " + r12).status, 0);
  const KittoolRun dump = kittoolRun("hctdump", r12, false);
  ASSERT_EQ(dump.status, 0);
  std::istringstream in(dump.out);
  std::map<std::string, int> flagsSeen;  // "meshes", then each vertex flag value by count
  std::string kind;
  bool inMesh = false, flagsOfPolyline = false;
  int vertices = 0, emptyMeshes = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ENTITY ", 0) == 0) {
      kind = line.substr(7, line.find(' ', 7) - 7);
      if (inMesh && kind != "VERTEX") {
        if (vertices == 0) ++emptyMeshes;
        inMesh = false;
      }
      flagsOfPolyline = kind == "POLYLINE";
      if (kind == "VERTEX" && inMesh) ++vertices;
      continue;
    }
    if (line.rfind(" 70 ", 0) != 0) continue;
    const int flags = std::stoi(line.substr(4));
    if (flagsOfPolyline && (flags & 64) != 0) {
      inMesh = true;
      vertices = 0;
      ++flagsSeen["meshes"];
    } else if (inMesh && kind == "VERTEX") {
      ++flagsSeen[std::to_string(flags)];
    }
    flagsOfPolyline = false;
  }
  EXPECT_GT(flagsSeen["meshes"], 1);
  EXPECT_EQ(emptyMeshes, 0);
  EXPECT_GT(flagsSeen["192"], 0);
  EXPECT_GT(flagsSeen["128"], 0);
  EXPECT_EQ(flagsSeen.size(), 3u) << "only 192 and 128 are a polyface mesh's vertex flags";
  const KittoolRun reread = kittoolRun("kitresave", r12 + " " + back);
  EXPECT_EQ(reread.status, 0);
  EXPECT_EQ(reread.out.find("Polyface Mesh"), std::string::npos) << reread.out;
}

}  // namespace

namespace {

// The lines of groups (each given with its spaces, " 10 ") of each viewport of a kitdump or an
// hctdump, a text per viewport, in order.
std::vector<std::string> viewportGroupsOf(const std::string& dump, const std::vector<std::string>& groups) {
  std::vector<std::string> viewports;
  std::istringstream in(dump);
  bool viewport = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ENTITY ", 0) == 0) {
      viewport = line.rfind("ENTITY VIEWPORT ", 0) == 0;
      if (viewport) viewports.emplace_back();
    } else if (viewport && std::any_of(groups.begin(), groups.end(), [&](const std::string& group) {
                 return line.rfind(group, 0) == 0;
               })) {
      viewports.back() += line + ";";
    }
  }
  return viewports;
}

// The centre and size (groups 10, 40 and 41) of each viewport of a kitdump, in order.
std::vector<std::string> viewportFramesOf(const std::string& dump) { return viewportGroupsOf(dump, {" 10 ", " 40 ", " 41 "}); }

}  // namespace

// The sample's paper-space viewports keep their centre and size in its R12 copies, DWG and DXF
// (an R12 record held neither, and the re-read set each side to 1), and re-saving the copy
// warns of no viewport.
TEST_F(KittoolResaveR12, ViewportsKeepTheirFrameInR12Copies) {
  const std::string input = std::string(testDrawingsDir()) + "/dwg/r2007-sample.dwg";
  const KittoolRun original = kittoolRun("kitdump", input, false);
  const std::vector<std::string> frames = viewportFramesOf(original.out);
  ASSERT_GE(frames.size(), 2u);
  for (const char* extension : {".dwg", ".dxf"}) {
    SCOPED_TRACE(extension);
    const std::string r12 = (folder_ / (std::string("sample-r12") + extension)).string();
    ASSERT_EQ(kittoolRun("kitresave", "--r12 " + input + " " + r12).status, 0);
    const KittoolRun again = kittoolRun("kitresave", "--r12 " + r12 + " " + (folder_ / (std::string("again") + extension)).string());
    EXPECT_EQ(again.out.find("AcDbViewport"), std::string::npos) << again.out;
    const std::vector<std::string> copied = viewportFramesOf(kittoolRun("kitdump", r12, false).out);
    ASSERT_FALSE(copied.empty());
    // R12 holds one paper space: the copy's viewports are those of the current layout.
    for (const std::string& frame : copied) EXPECT_NE(std::find(frames.begin(), frames.end(), frame), frames.end()) << frame;
  }
}

// The views of the sample's viewports (centre and height, which R12 files keep in extended
// data) read alike in the toolkit and in the kit from its R12 DXF copy: its extended-data points
// give each coordinate once, as R12 files do (a y and z written twice cut the toolkit's reading
// of the data short, and the layout drew no viewport).
TEST_F(KittoolResaveR12, TheToolkitReadsTheViewsOfViewportsInAnR12DxfCopy) {
  const std::string input = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  const std::string r12 = (folder_ / "sample-r12.dxf").string();
  ASSERT_EQ(kittoolRun("kitresave", "--r12 " + input + " " + r12).status, 0);
  std::vector<std::string> kit = viewportGroupsOf(kittoolRun("kitdump", r12, false).out, {" 12 ", " 45 "});
  std::vector<std::string> toolkit = viewportGroupsOf(kittoolRun("hctdump", r12, false).out, {" 12 ", " 45 "});
  ASSERT_GE(kit.size(), 2u);
  std::sort(kit.begin(), kit.end());
  std::sort(toolkit.begin(), toolkit.end());
  EXPECT_EQ(toolkit, kit);
}

// Extended data handles naming what an R12 file gives no handle (materials, table records) go
// out null, told at the save as a reading of the copy would report them; a re-save of the copy
// tells nothing more, and a dimension's arrow override still becomes its block's name.
TEST_F(KittoolResaveR12, ExtendedDataHandlesR12CannotHoldAreToldAtTheSave) {
  const std::string input = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  for (const char* extension : {".dwg", ".dxf"}) {
    SCOPED_TRACE(extension);
    const std::string r12 = (folder_ / (std::string("sample-r12") + extension)).string();
    const KittoolRun first = kittoolRun("kitresave", "--r12 " + input + " " + r12);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("AcDbCircle(E00): XData handle (DC0) (Invalid): Set to Null"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("AcDbText(919): XData handle (10) (Invalid): Set to Null"), std::string::npos) << first.out;
    const KittoolRun again = kittoolRun("kitresave", "--r12 " + r12 + " " + (folder_ / (std::string("again") + extension)).string());
    EXPECT_EQ(again.out.find("XData handle"), std::string::npos) << again.out;
    const KittoolRun dump = kittoolRun("kitdump", "--all " + r12, false);
    EXPECT_NE(dump.out.find(" 1000 \"ARCHTICK\""), std::string::npos);
  }
}

namespace {

// The warning lines of a kitresave run, each without the file it names (the text after it). A
// line of a table's records renamed is taken as the table's name alone ("renamed LAYER"): a
// re-save renames again a name its reader gave back whole, which its count then tells apart.
std::set<std::string> warningLinesOf(const std::string& said, const std::string& file) {
  std::set<std::string> lines;
  std::istringstream in(said);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("kitresave: ", 0) != 0) continue;
    const std::size_t at = line.find(file);
    std::string told = at == std::string::npos ? line : line.substr(at + file.size());
    const std::size_t table = told.find(" of the "), renamed = told.find(" table renamed: ");
    if (table != std::string::npos && renamed != std::string::npos && table < renamed)
      told = "renamed " + told.substr(table + 8, renamed - table - 8);
    lines.insert(told);
  }
  return lines;
}

}  // namespace

// What a copy's form has no place for is told at the save with what the copy loses, and the
// copy's re-save in its own form tells nothing the first save did not, but for what it then
// leaves out of what the copy held: a shape an R12 DXF file can only give by its number in a
// drawing of two shape-file styles (its re-save, no font resolving that number as a name, leaves
// it out); a leader's arrowhead
// override by handle, which the R12 pieces it explodes into keep null; a shape a DXF file gave
// by a name its missing font cannot resolve, which no copy holds without its number; a viewport
// record's sun, which R2000 DXF and R12 files have no record of.
TEST_F(KittoolResaveR12, WhatACopyCannotHoldIsToldAtTheSaveAndNotAgain) {
  struct Case {
    const char* input;
    const char* options;
    const char* copy;
    std::vector<std::string> told;
    std::vector<std::string> toldAgain = {};  // what only the re-save tells
  };
  const Case cases[] = {
      {"/dwg/r2000-sample.dwg", "--r12", "shapes.dxf",
       {": Can't get Shape name without \"D:\\Albert DC\\Documents\\Visual Studio 2022\\Repos\\ACadSharp\\samples\\sample_base\\test_shape.shx\"",
        ": Can't resolve Shape name \"1\""},
       {": AcDbShape(889): Can't resolve Shape name \"1\" (Invalid): Removed"}},
      {"/dwg/r2000-leader.dwg", "--r12", "leader.dwg", {": AcDb2dPolyline(72E): XData handle (77A) (Invalid): Set to Null"}},
      {"/dwg/r2000-leader.dwg", "--r12", "leader.dxf", {": AcDb2dPolyline(72E): XData handle (77A) (Invalid): Set to Null"}},
      {"/dxf/sample_AC1015_ascii.dxf", "", "shape.dwg",
       {": AcDbShape(889): Can't resolve Shape name \"MY-SHAPE\" (Invalid): Removed"}},
      {"/dxf/sample_AC1015_ascii.dxf", "", "shape.dxf",
       {": AcDbShape(889): Can't resolve Shape name \"MY-SHAPE\" (Invalid): Removed"}},
      {"/dxf/sample_AC1015_ascii.dxf", "--r12", "shape-r12.dwg",
       {": AcDbShape(889): Can't resolve Shape name \"MY-SHAPE\" (Invalid): Removed"}},
      {"/dwg/r13-example.dwg", "", "sun.dxf", {": SUN 761 left out: a file of this version has no record of its class"}},
      {"/dwg/r13-example.dwg", "--binary", "sun-binary.dxf",
       {": SUN 761 left out: a file of this version has no record of its class"}},
      {"/dwg/r13-example.dwg", "--r12", "sun-r12.dwg", {": SUN 761 left out: a file of this version has no record of its class"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.copy);
    const std::string input = std::string(testDrawingsDir()) + c.input;
    const std::string copy = (folder_ / c.copy).string();
    const std::string again = (folder_ / (std::string("again-") + c.copy)).string();
    const KittoolRun first = kittoolRun("kitresave", std::string(c.options) + " " + input + " " + copy);
    ASSERT_EQ(first.status, 0) << first.out;
    const std::set<std::string> said = warningLinesOf(first.out, input);
    for (const std::string& line : c.told) EXPECT_EQ(said.count(line), 1u) << line << "\n" << first.out;
    const KittoolRun second = kittoolRun("kitresave", std::string(c.options) + " " + copy + " " + again);
    ASSERT_EQ(second.status, 0) << second.out;
    const std::set<std::string> saidAgain = warningLinesOf(second.out, copy);
    for (const std::string& line : saidAgain)
      EXPECT_EQ(said.count(line) + std::count(c.toldAgain.begin(), c.toldAgain.end(), line), 1u) << line;
    for (const std::string& line : c.toldAgain) EXPECT_EQ(saidAgain.count(line), 1u) << line << "\n" << second.out;
  }
}

namespace {

// The font file of the style of a kitdump's first shape, without its folder, in upper case;
// empty when there is none.
std::string shapeStyleFileOf(const std::string& dump) {
  std::istringstream in(dump);
  std::string style, file;
  bool shape = false;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const std::string& line : lines) {
    if (line.rfind("ENTITY ", 0) == 0) shape = style.empty() && line.rfind("ENTITY SHAPE ", 0) == 0;
    if (shape && line.rfind(" 340 ", 0) == 0) style = line.substr(5);
  }
  bool inStyle = false;
  for (const std::string& line : lines) {
    if (line.rfind(" 5 ", 0) == 0) inStyle = line.substr(3) == style;
    if (inStyle && line.rfind(" 3 ", 0) == 0) file = line.substr(3);
  }
  // kitdump writes a backslash as "\x5C".
  for (std::size_t at; (at = file.find("\\x5C")) != std::string::npos;) file.replace(at, 4, "/");
  file = file.substr(file.find_last_of("/\"", file.size() - 2) + 1);
  for (char& c : file) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t dot = file.find('.');
  return dot == std::string::npos ? file.substr(0, file.size() - 1) : file.substr(0, dot);
}

}  // namespace

// A shape filed by its number keeps its shape-file style in R12 DWG copies, among several
// unnamed shape-file styles too (it took the first style, a font's), and a re-read of the copy
// finds the same style.
TEST_F(KittoolResaveR12, AShapeByNumberKeepsItsShapeFileStyleInR12DwgCopies) {
  for (const char* input : {"/dwg/r10-entities.dwg", "/dwg/r2000-sample.dwg"}) {
    SCOPED_TRACE(input);
    const std::string drawing = std::string(testDrawingsDir()) + input;
    const std::string expected = shapeStyleFileOf(kittoolRun("kitdump", "--all " + drawing, false).out);
    ASSERT_FALSE(expected.empty());
    std::string from = drawing;
    for (const char* copy : {"first.dwg", "second.dwg"}) {
      const std::string to = (folder_ / copy).string();
      ASSERT_EQ(kittoolRun("kitresave", "--r12 " + from + " " + to).status, 0);
      EXPECT_EQ(shapeStyleFileOf(kittoolRun("kitdump", "--all " + to, false).out), expected) << copy;
      from = to;
    }
  }
}
