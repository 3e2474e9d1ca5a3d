// An open asked to end at the first solid of a newer model format: it ends exactly when the
// drawing read whole holds one that the session counts, and reads every other drawing as an
// open without the option does.
#include "toolkit/session/drawing_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"

namespace {

const std::string kDrawings = testDrawingsDir();

// A SAT text line as DXF files keep it: every character but the space becomes 159 less it.
std::string EncodedSat(const std::string& text) {
  std::string coded = text;
  for (char& c : coded)
    if (c != ' ') c = static_cast<char>(159 - static_cast<unsigned char>(c));
  return coded;
}

// The groups of a solid-model entity (REGION, 3DSOLID or BODY) with handle and one SAT line.
std::string SolidGroups(const std::string& type, const std::string& handle, const std::string& sat,
                        bool paper = false) {
  return "0\n" + type + "\n5\n" + handle + "\n" + (paper ? "67\n1\n" : "") +
         "8\n0\n100\nAcDbModelerGeometry\n70\n1\n1\n" + EncodedSat(sat) + "\n";
}

std::string LineGroups(const std::string& handle) {
  return "0\nLINE\n5\n" + handle + "\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
}

std::string Section(const std::string& name, const std::string& groups) {
  return "0\nSECTION\n2\n" + name + "\n" + groups + "0\nENDSEC\n";
}

std::string HeaderSection(const std::string& version = "AC1015") {
  return Section("HEADER", "9\n$ACADVER\n1\n" + version + "\n9\n$HANDSEED\n5\nFFFF\n");
}

// The BLOCKS section with block PART holding blockEntities.
std::string BlocksSection(const std::string& blockEntities) {
  return Section("BLOCKS", "0\nBLOCK\n5\n20\n8\n0\n2\nPART\n70\n0\n10\n0\n20\n0\n30\n0\n3\nPART\n" +
                               blockEntities + "0\nENDBLK\n5\n21\n8\n0\n");
}

// A DXF drawing of version with block PART holding blockEntities and the given entities.
std::string Drawing(const std::string& blockEntities, const std::string& entities,
                    const std::string& version = "AC1015") {
  return HeaderSection(version) + BlocksSection(blockEntities) + Section("ENTITIES", entities) + "0\nEOF\n";
}

// The ASCII drawing dxf in the binary form: the sentinel, then every group as a two-byte
// code and its value, reals (codes 10-59) in eight bytes, integers of codes 60-79 in two and
// of 90-99 in four, every other value as a text ended by NUL.
std::string BinaryForm(const std::string& dxf) {
  std::string binary("AutoCAD Binary DXF\r\n\x1a", 22);
  std::istringstream lines(dxf);
  std::string code, value;
  const auto append = [&binary](const auto number) {
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    binary.append(bytes, sizeof number);
  };
  while (std::getline(lines, code) && std::getline(lines, value)) {
    const int c = std::stoi(code);
    append(static_cast<uint16_t>(c));
    if (c >= 10 && c <= 59) {
      append(std::stod(value));
    } else if (c >= 60 && c <= 79) {
      append(static_cast<int16_t>(std::stoi(value)));
    } else if (c >= 90 && c <= 99) {
      append(static_cast<int32_t>(std::stol(value)));
    } else {
      binary += value;
      binary += '\0';
    }
  }
  return binary;
}

// Every solid's handle, block and SAT text as the drawing keeps them.
std::vector<std::string> SatTexts(HctDrawing* drawing) {
  std::vector<std::string> texts;
  for (const HctSatText& t : hctCollectSatTexts(drawing)) texts.push_back(t.handle + " " + t.block + " " + t.text);
  return texts;
}

class NewerSolidOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }
};

// The ended open against the whole one on the same drawings: it ends exactly when the whole
// open counts a solid of a newer format, and any other drawing opens (or is refused) as it is
// without the option, with the same layouts, warnings and reason.
TEST_F(NewerSolidOpenTest, EndsExactlyWhenTheWholeDrawingCountsANewerSolid) {
  const std::string insert = "0\nINSERT\n5\n30\n8\n0\n2\nPART\n10\n0\n20\n0\n30\n0\n";
  const std::string newer = "700 0 1 0";
  const std::string older = "400 0 1 0";
  const std::string solid = SolidGroups("3DSOLID", "41", newer);
  const std::string header = HeaderSection();
  const std::string blocks = BlocksSection("");
  const std::string eof = "0\nEOF\n";
  const std::string solidsLayer =
      Section("TABLES", "0\nTABLE\n2\nLAYER\n5\n2\n70\n1\n0\nLAYER\n5\n10\n2\nSOLIDS\n70\n0\n62\n3\n0\nENDTAB\n");
  const std::string lineOnSolids = "0\nLINE\n5\n31\n8\nSOLIDS\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
  // A line whose extension dictionary (handle 50) is stored among the objects after it.
  const std::string lineWithDictionary =
      "0\nLINE\n5\n31\n102\n{ACAD_XDICTIONARY\n360\n50\n102\n}\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
  const std::string dictionaries = Section(
      "OBJECTS", "0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n3\nEXTRA\n350\n50\n"
                 "0\nDICTIONARY\n5\n50\n330\n31\n100\nAcDbDictionary\n");
  const std::string longObjectLine = Section("OBJECTS", "0\nDICTIONARY\n5\n50\n3\n" + std::string(3000, 'x') + "\n");
  std::string manyLines;
  for (int i = 0; i < 200; ++i) manyLines += LineGroups(std::to_string(100 + i));
  // A solid whose SAT text runs over many lines after its head.
  const auto longSolid = [](const std::string& head) {
    std::string groups = "0\n3DSOLID\n5\n43\n8\n0\n100\nAcDbModelerGeometry\n70\n1\n1\n" + EncodedSat(head) + "\n";
    for (int i = 0; i < 60; ++i) groups += "1\n" + EncodedSat("body $-1 -1 $-1 $" + std::to_string(i) + " $-1 $2 #") + "\n";
    return groups + "1\n" + EncodedSat("End-of-ACIS-data") + "\n";
  };
  // A newer solid whose head the walk over the file judges: its text is long enough.
  const std::string judged = longSolid(newer);
  std::string manyViewports;
  for (int i = 0; i < 5001; ++i) manyViewports += "0\nVPORT\n2\n*ACTIVE\n70\n0\n";
  const std::string otherBlock =
      Section("BLOCKS", "0\nBLOCK\n5\n22\n8\n0\n2\nOTHER\n70\n0\n10\n0\n20\n0\n30\n0\n3\nOTHER\n0\nENDBLK\n5\n23\n8\n0\n");
  // R2018: a solid without a text of its own, and the ACDSDATA section keeping a model in the
  // binary form for the entity of handle.
  const std::string header2018 = HeaderSection("AC1032");
  const std::string modelOnly = "0\n3DSOLID\n5\n41\n8\n0\n100\nAcDbModelerGeometry\n70\n1\n";
  const auto keptModel = [](const std::string& handle) {
    return Section("ACDSDATA", "70\n2\n71\n2\n0\nACDSRECORD\n90\n1\n2\nAcDbDs::ID\n280\n10\n320\n" + handle +
                                   "\n2\nASM_Data\n280\n15\n94\n15\n310\n414349532042696E61727946696C65\n");
  };
  struct Case {
    const char* what;
    std::string dxf;
    bool ends;
    bool wholeOpens = true;  // the open without the option succeeds
  } cases[] = {
      {"a solid whose model the ACDSDATA section keeps",
       header2018 + blocks + Section("ENTITIES", LineGroups("31") + modelOnly) + keptModel("41") + eof, true},
      {"a model of the ACDSDATA section kept for a line",
       header2018 + blocks + Section("ENTITIES", LineGroups("31") + modelOnly) + keptModel("31") + eof, false},
      {"a newer solid in a block", Drawing(SolidGroups("3DSOLID", "40", newer), insert + LineGroups("31")), true},
      {"a newer solid in model space", Drawing("", LineGroups("31") + SolidGroups("3DSOLID", "41", "20800 0 1 0")),
       true},
      {"a newer solid in paper space", Drawing("", SolidGroups("3DSOLID", "41", newer, true)), true},
      {"an older solid, then a newer one", Drawing("", SolidGroups("3DSOLID", "41", older) +
                                                           SolidGroups("3DSOLID", "42", newer)),
       true},
      {"only older solids", Drawing(SolidGroups("3DSOLID", "40", older), insert + SolidGroups("3DSOLID", "41", "600 0 1 0")),
       false},
      {"no solid", Drawing("", LineGroups("31")), false},
      {"a damaged SAT head", Drawing(SolidGroups("3DSOLID", "40", "abc"), SolidGroups("3DSOLID", "41", "")), false},
      {"a newer REGION", Drawing("", SolidGroups("REGION", "41", newer)), true},
      {"a BODY in the binary form", Drawing("", SolidGroups("BODY", "41", "ACIS BinaryFile")), true},
      {"an older REGION and BODY", Drawing("", SolidGroups("REGION", "41", older) + SolidGroups("BODY", "42", older)),
       false},
      // The read of the whole file fails after the solid, where the entities are stored: a
      // paper-space viewport without its extended data (R14 files).
      {"a load that fails after the solid",
       Drawing("", SolidGroups("3DSOLID", "41", newer) +
                       "0\nVIEWPORT\n5\n42\n67\n1\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n41\n1\n69\n2\n",
               "AC1014"),
       true, false},
      // The opening walk over the file finds the fault before any entity is stored.
      {"a group code that is no number after the solid",
       Drawing("", SolidGroups("3DSOLID", "41", newer) + "1x\nA\n"), false, false},
      // Damage the walk over the file finds in what follows the solid's section.
      {"a line too long among the objects after the solid", header + blocks + Section("ENTITIES", solid) + longObjectLine + eof,
       false, false},
      {"no EOF after the solid", header + blocks + Section("ENTITIES", solid), false, false},
      {"an objects section not ended after the solid",
       header + blocks + Section("ENTITIES", solid) + "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\n50\n0\nEOF\n", false,
       false},
      // The same damage after a solid whose head the walk judges (its text is long enough): the
      // ended open does not walk that far.
      {"a group code that is no number after a judged solid", Drawing("", judged + LineGroups("44") + "1x\nA\n"), true,
       false},
      {"a line too long among the objects after a judged solid",
       header + blocks + Section("ENTITIES", judged) + longObjectLine + eof, true, false},
      {"no EOF after a judged solid", header + blocks + Section("ENTITIES", judged), true, false},
      {"a binary drawing with a text too long among the objects after a judged solid",
       BinaryForm(header + blocks + Section("ENTITIES", judged) + longObjectLine + eof), true, false},
      // A load that fails before the solid, with damage after it: the whole open's reason.
      {"a load that fails before a judged solid, with damage after it",
       Drawing("", "0\nVIEWPORT\n5\n42\n67\n1\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n41\n1\n69\n2\n" + judged +
                       LineGroups("44") + "1x\nA\n",
               "AC1014"),
       false, false},
      // Sections after a judged solid that the load reads before it: the load reads every
      // ENTITIES section, the solid's too.
      {"a second ENTITIES section after a judged solid's",
       header + blocks + Section("ENTITIES", judged) + Section("ENTITIES", LineGroups("32")) + eof, true},
      {"a binary drawing with a second ENTITIES section after a judged solid's",
       BinaryForm(header + blocks + Section("ENTITIES", judged) + Section("ENTITIES", LineGroups("32")) + eof), true},
      {"a judged solid, then a second BLOCKS section", header + blocks + Section("ENTITIES", judged) + otherBlock + eof,
       true},
      {"a judged solid, then a second HEADER section of an older version",
       header + blocks + Section("ENTITIES", judged) + HeaderSection("AC1009") + eof, true},
      // Sections after the solid's, which the walk reads as well: the load reads every
      // ENTITIES section, the solid's too.
      {"a second ENTITIES section after the solid's",
       header + blocks + Section("ENTITIES", solid) + Section("ENTITIES", LineGroups("32")) + eof, true},
      // The walk stops recording the groups at the newer solid; the load goes on past it and
      // reads the rest from the bytes.
      {"a second ENTITIES section after the solid's, blocks and objects after it",
       header + Section("ENTITIES", solid) + Section("ENTITIES", lineWithDictionary + insert) +
           BlocksSection(LineGroups("33")) + dictionaries + eof,
       true},
      {"a second HEADER section of an older version after the solid",
       header + blocks + Section("ENTITIES", solid) + HeaderSection("AC1009") + eof, true},
      // The load reads every BLOCKS section: the insert of a block of the second finds it, and
      // the solid of the first is read.
      {"a second BLOCKS section after the solid's",
       header + BlocksSection(SolidGroups("3DSOLID", "40", newer)) + Section("ENTITIES", insert) + otherBlock + eof, true},
      // What the load reads before the solid is stored after it.
      {"the block of an insert before the solid stored after the entities",
       header + Section("ENTITIES", insert + solid) + blocks + eof, true},
      {"entities before their layer's table", header + Section("ENTITIES", lineOnSolids + solid) + solidsLayer + blocks + eof,
       true},
      {"an extension dictionary before the solid stored among the objects",
       header + blocks + Section("ENTITIES", lineWithDictionary + solid) + dictionaries + eof, true},
      // The binary form.
      {"a binary drawing with a newer solid", BinaryForm(Drawing("", LineGroups("31") + solid)), true},
      {"a binary drawing with only older solids", BinaryForm(Drawing("", SolidGroups("3DSOLID", "41", older))), false},
      {"a binary drawing with a text too long among the objects after the solid",
       BinaryForm(header + blocks + Section("ENTITIES", solid) + longObjectLine + eof), false, false},
      // Where the solid lies and how its text is split.
      {"a newer solid first of many entities", Drawing("", solid + manyLines), true},
      {"a newer solid last of many entities", Drawing("", manyLines + solid), true},
      {"a newer solid with a long text", Drawing("", longSolid(newer)), true},
      {"an older solid with a long text, then a newer one", Drawing("", longSolid(older) + solid), true},
      {"only an older solid with a long text", Drawing("", longSolid(older)), false},
      {"a newer head spread over groups 3 and 1",
       Drawing("", "0\n3DSOLID\n5\n41\n8\n0\n100\nAcDbModelerGeometry\n70\n1\n3\n" + EncodedSat("70") + "\n3\n" +
                       EncodedSat("0 0 1 0 ") + "\n1\n" + EncodedSat(std::string(40, 'x')) + "\n"),
       true},
      {"a newer solid of an R14 drawing", Drawing("", longSolid(newer), "AC1014"), true},
      {"a newer solid of an R2004 drawing with a long text", Drawing("", longSolid(newer), "AC1018"), true},
      {"a binary drawing with a newer solid with a long text", BinaryForm(Drawing("", manyLines + longSolid(newer))),
       true},
      {"a binary drawing with an older solid with a long text", BinaryForm(Drawing("", longSolid(older))), false},
      // The block of the space a BLOCKS section repeats is not read, nor the solids it holds.
      {"a newer solid in the paper-space block of the blocks section",
       header + Section("BLOCKS", "0\nBLOCK\n5\n20\n8\n0\n2\n*Paper_Space\n70\n0\n10\n0\n20\n0\n30\n0\n3\n*Paper_Space\n" +
                                      solid + "0\nENDBLK\n5\n21\n8\n0\n") +
           Section("ENTITIES", LineGroups("31")) + eof,
       false},
      // A table that fails before the entities: the load fails there whether or not it would
      // end at the solid.
      {"a newer solid after a table of too many viewports",
       header + Section("TABLES", "0\nTABLE\n2\nVPORT\n70\n5001\n" + manyViewports + "0\nENDTAB\n") + blocks +
           Section("ENTITIES", solid) + eof,
       false, false},
  };
  const std::string path = testScratchPath("newer_solid.dxf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.dxf;
    HctSession whole;
    std::string wholeReason;
    const bool wholeOpened = whole.Open(path, wholeReason);
    EXPECT_EQ(wholeOpened, c.wholeOpens) << wholeReason;
    EXPECT_FALSE(whole.OpenEndedAtNewerSolid());
    const std::size_t counted = whole.SolidsOfNewerFormat();

    HctSession ended;
    ended.SetEndOpenAtNewerSolid(true);
    std::string reason;
    const bool opened = ended.Open(path, reason);
    EXPECT_EQ(ended.OpenEndedAtNewerSolid(), c.ends);
    if (wholeOpened) EXPECT_EQ(ended.OpenEndedAtNewerSolid(), counted > 0) << wholeReason;
    if (c.ends) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(ended.drawing(), nullptr);
      EXPECT_EQ(reason, "the drawing holds a solid of a newer model format");
      continue;
    }
    EXPECT_EQ(opened, wholeOpened);
    EXPECT_EQ(reason, wholeReason);
    EXPECT_EQ(ended.LayoutNames(), whole.LayoutNames());
    EXPECT_EQ(ended.warnings(), whole.warnings());
    EXPECT_EQ(ended.SolidsOfNewerFormat(), counted);
    EXPECT_EQ(SatTexts(ended.drawing()), SatTexts(whole.drawing()));
  }
  std::filesystem::remove(path);
}

// The option holds for the session's Opens until it is turned off; an open that ended leaves
// nothing behind for the next.
TEST_F(NewerSolidOpenTest, TheOptionHoldsUntilTurnedOff) {
  HctSession session;
  std::string reason;
  const std::string solids = kDrawings + "/dxf/3dsolids.dxf";
  ASSERT_TRUE(session.Open(solids, reason)) << reason;
  EXPECT_EQ(session.SolidsOfNewerFormat(), 5u);
  session.SetEndOpenAtNewerSolid(true);
  for (const char* name : {"/dxf/3dsolids.dxf", "/dxf/sample_AC1018_ascii.dxf", "/dxf/sample_AC1024_binary.dxf"}) {
    EXPECT_FALSE(session.Open(kDrawings + name, reason)) << name;
    EXPECT_TRUE(session.OpenEndedAtNewerSolid()) << name;
  }
  ASSERT_TRUE(session.Open(kDrawings + "/dwg/r2000-sample.dwg", reason)) << reason;
  EXPECT_FALSE(session.OpenEndedAtNewerSolid());
  session.SetEndOpenAtNewerSolid(false);
  ASSERT_TRUE(session.Open(solids, reason)) << reason;
  EXPECT_FALSE(session.OpenEndedAtNewerSolid());
  EXPECT_EQ(session.SolidsOfNewerFormat(), 5u);
}

}  // namespace
