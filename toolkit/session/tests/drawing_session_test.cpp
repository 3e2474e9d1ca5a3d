// The session: a drawing is drawn into the device of one call only, drawing it again gives
// the same calls, a damaged drawing is refused (or read with its damage told, for tools),
// and stopping the toolkit closes every session's drawing.
#include "toolkit/session/drawing_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/dwg/tests/damaged_copy.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/session/device_host.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

const std::string kDrawings = testDrawingsDir();

// A DXF text of that version whose ENTITIES section holds the entities' groups.
std::string entitiesDxf(const char* version, const std::string& entities) {
  return std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + version +
         "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A solid HATCH on layer 0, its head groups first (its handle, its colour), whose count of
// paths is paths and which holds one triangle path, then the more groups.
std::string solidHatch(const std::string& head, const char* paths, const std::string& more = "") {
  return "0\nHATCH\n" + head + "8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n" + paths +
         "\n92\n2\n72\n0\n73\n1\n93\n3\n10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n4\n97\n0\n75\n0\n76\n1\n98\n0\n" + more;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }

  // Opens the DXF text in the session and returns its warnings, sorted.
  static std::vector<std::string> sortedWarningsOf(HctSession& session, const std::string& dxf) {
    const std::string path = testScratchPath("session_drawing.dxf");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    std::fwrite(dxf.data(), 1, dxf.size(), file);
    std::fclose(file);
    std::string reason;
    EXPECT_TRUE(session.Open(path, reason)) << reason;
    std::vector<std::string> told = session.warnings();
    std::sort(told.begin(), told.end());
    std::filesystem::remove(path);
    return told;
  }
};

TEST_F(SessionTest, TheDeviceIsBoundForOneDrawOnly) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(kDrawings + "/dwg/r2000-sample.dwg", reason)) << reason;
  EXPECT_EQ(session.LayoutNames(),
            (std::vector<std::string>{"Model", "Layout1", "Layout2", "MyLayout"}));
  session.SetDeviceRect({0, 0, 2000, 1000});
  ASSERT_TRUE(session.SelectLayoutByName("layout2"));
  HctTraceText first, second;
  ASSERT_TRUE(hctDrawInto(session, first));
  EXPECT_EQ(session.drawing()->userValue, nullptr);
  ASSERT_TRUE(session.SelectLayout(2));
  ASSERT_TRUE(hctDrawInto(session, second));
  EXPECT_NE(first.text().find("lineTo "), std::string::npos);
  EXPECT_EQ(first.text(), second.text());
  EXPECT_FALSE(session.SelectLayout(4));
  EXPECT_FALSE(session.SelectLayout(-1));
}

// A Draw with no SelectLayout since Open draws model space as SelectLayout(0) on the device
// rectangle of the time of Open would, a rectangle set later being the one drawn on.
TEST_F(SessionTest, ADrawRightAfterOpenDrawsModelSpaceSetUpAtOpen) {
  const std::string path = kDrawings + "/dwg/r2000-sample.dwg";
  const HctDeviceRect later{0, 0, 2000, 1000};
  const auto draw = [&](bool select) {
    HctSession session;
    std::string reason;
    EXPECT_TRUE(session.Open(path, reason)) << reason;
    if (select) EXPECT_TRUE(session.SelectLayout(0));
    session.SetDeviceRect(later);
    HctTraceText trace;
    EXPECT_TRUE(hctDrawInto(session, trace));
    return trace.text();
  };
  const std::string unselected = draw(false);
  const std::string selected = draw(true);
  EXPECT_NE(unselected.find("lineTo "), std::string::npos);
  // Compared whole, not printed: a trace runs to megabytes.
  EXPECT_TRUE(unselected == selected) << unselected.size() << " against " << selected.size() << " bytes";
}

TEST_F(SessionTest, ADamagedDrawingIsRefusedOrReadWithItsDamageTold) {
  std::vector<uint8_t> bytes;
  {
    std::FILE* in = std::fopen((kDrawings + "/dwg/r2000-entities-2d.dwg").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(in);
  }
  const std::vector<uint8_t> bad = damaged_copy::WithBrokenObjectCrc(bytes);
  const std::string path = testScratchPath("session_damaged.dwg");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(bad.data(), 1, bad.size(), out), bad.size());
  std::fclose(out);

  HctSession session;
  std::string reason;
  EXPECT_FALSE(session.Open(path, reason));
  EXPECT_EQ(reason, "the drawing is damaged: Bad object (201)");
  EXPECT_EQ(session.drawing(), nullptr);
  std::string damage;
  EXPECT_TRUE(session.Open(path, reason, &damage)) << reason;
  EXPECT_EQ(damage, "the drawing is damaged: Bad object (201)");
  EXPECT_NE(session.drawing(), nullptr);
  std::filesystem::remove(path);
}

// An entity the DXF reader passes over whole (a LIGHT, which it does not read), in
// model space or in a block, is told as one of a kind this program does not read, with the
// others of its name; a drawing opened after it (DXF or DWG) is not told of it.
TEST_F(SessionTest, EntitiesTheDxfReaderPassesOverAreToldAsLeftOut) {
  const std::string light = "0\nLIGHT\n5\n2F\n100\nAcDbEntity\n8\n0\n100\nAcDbLight\n90\n1\n1\nLamp\n";
  const std::string dxf =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n8\n0\n2\nPART\n70\n0\n10\n0\n20\n0\n30\n0\n3\nPART\n"
      "0\nLIGHT\n5\n40\n8\n0\n0\nENDBLK\n5\n21\n8\n0\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n31\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n" + light +
      "0\nINSERT\n5\n32\n8\n0\n2\nPART\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf),
            std::vector<std::string>{
                "LIGHT 2F and 1 more: this program does not read entities of their kind, and they are left out"});
  std::string reason;
  for (const char* other : {"/dwg/r2000-entities-2d.dwg", "/dxf/ASCII_R12.dxf"}) {
    ASSERT_TRUE(session.Open(kDrawings + other, reason)) << reason;
    for (const std::string& warning : session.warnings()) EXPECT_EQ(warning.find("LIGHT"), std::string::npos) << other;
  }
}

// A table or section of no name the DXF reader knows is told with its name, a section once
// however often it comes; one whose name is a known one in small letters is told as damage
// (its records lost), so is a second TABLES or CLASSES section; the preview image's section is
// passed over without a word.
TEST_F(SessionTest, TablesAndSectionsTheDxfReaderPassesOverAreTold) {
  const std::string dxf =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nlayer\n70\n2\n0\nLAYER\n2\nA\n70\n0\n62\n1\n0\nLAYER\n2\nB\n"
      "70\n0\n62\n2\n0\nENDTAB\n0\nTABLE\n2\nROOMS\n0\nROOM\n2\nHALL\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nNOTES\n0\nNOTE\n1\nfirst\n0\nENDSEC\n0\nSECTION\n2\nNOTES\n0\nENDSEC\n"
      "0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n1\n310\n00\n0\nENDSEC\n"
      "0\nSECTION\n2\nCLASSES\n0\nENDSEC\n0\nSECTION\n2\nCLASSES\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nC\n70\n0\n62\n3\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nblocks\n0\nBLOCK\n2\nPART\n0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf),
            (std::vector<std::string>{
                "Section \"CLASSES\" skipped: the file holds a second one, and the first is read",
                "Section \"NOTES\" skipped: no such section",
                "Section \"TABLES\" skipped: the file holds a second one, and the first is read",
                "Section \"blocks\" skipped: the file is damaged, a section's name is not written in capitals",
                "Table \"ROOMS\" skipped: no such table (records left out: 1)",
                "Table \"layer\" skipped: the file is damaged, a table's name is not written in capitals (records left "
                "out: 2)",
            }));
}

// Tables and sections passed over are told one name at a time with the records of all of
// them; past the names kept, those that tell of damage are still told, and a closing line
// counts the others.
TEST_F(SessionTest, TablesAndSectionsPastTheNamesKeptAreCounted) {
  std::string tables;
  for (int i = 0; i < 3; ++i) tables += "0\nTABLE\n2\nlayer\n0\nLAYER\n2\nA\n0\nENDTAB\n";
  for (size_t i = 0; i < kHctDxfSkippedNamesKept + 2; ++i)
    tables += "0\nTABLE\n2\nROOMS" + std::to_string(i) + "\n0\nROOM\n0\nROOM\n0\nENDTAB\n";
  tables += "0\nTABLE\n2\nLtype\n0\nLTYPE\n0\nENDTAB\n";
  std::string sections;
  for (size_t i = 0; i < kHctDxfSkippedNamesKept + 3; ++i)
    sections += "0\nSECTION\n2\nNOTES" + std::to_string(i) + "\n0\nENDSEC\n";
  const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" + tables +
                          "0\nENDSEC\n" + sections + "0\nSECTION\n2\ntables\n0\nENDSEC\n0\nEOF\n";
  HctSession session;
  const std::vector<std::string> told = sortedWarningsOf(session, dxf);
  const auto count = [&](const std::string& start) {
    return std::count_if(told.begin(), told.end(), [&](const std::string& line) { return line.starts_with(start); });
  };
  EXPECT_EQ(count("Table \"ROOMS"), kHctDxfSkippedNamesKept);
  EXPECT_EQ(count("Section \"NOTES"), kHctDxfSkippedNamesKept);
  const std::string kept = ": at most " + std::to_string(kHctDxfSkippedNamesKept) +
                           " names that tell of damage and as many others are";
  for (const std::string& line : std::vector<std::string>{
           "Table \"layer\" skipped: the file is damaged, a table's name is not written in capitals (records left out: 3)",
           "Table \"Ltype\" skipped: the file is damaged, a table's name is not written in capitals (records left out: 1)",
           "Section \"tables\" skipped: the file is damaged, a section's name is not written in capitals",
           "2 more tables skipped are not listed (records left out: 4)" + kept,
           "3 more sections skipped are not listed" + kept,
       })
    EXPECT_EQ(count(line), 1) << line;
  EXPECT_EQ(told.size(), 2 * kHctDxfSkippedNamesKept + 5);
}

// A section of no known name that holds entities is told as damage with their count, and one
// that a SECTION comes within as damage too, the entities after that SECTION drawn.
TEST_F(SessionTest, DamagedSectionsTheDxfReaderPassesOverAreTold) {
  const std::string head = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
  const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, head + "0\nSECTION\n2\nFOOSECT\n0\nWHATEVER\n" + line + line +
                                          "0\nENDSEC\n0\nEOF\n"),
            std::vector<std::string>{"Section \"FOOSECT\" skipped: the file is damaged, a section of no known name "
                                     "holds entities (entities left out: 2)"});
  EXPECT_EQ(sortedWarningsOf(session, head + "0\nSECTION\n2\nNOTES\n0\nNOTE\n0\nSECTION\n2\nENTITIES\n" + line +
                                          "0\nENDSEC\n0\nEOF\n"),
            std::vector<std::string>{"Section \"NOTES\" skipped: no such section; the file is damaged, the section has "
                                     "no end, and the SECTION within it was read as a section of its own"});
  EXPECT_EQ(hctCountBlockEntities(session.drawing(), session.drawing()->modelSpaceBlock), 1);
}

// A file of more than one ENTITIES or BLOCKS section is read whole: the entities of every
// ENTITIES section (up to the count the reader reads, a section past it told), the blocks of
// every BLOCKS section, without a word.
TEST_F(SessionTest, EverySectionOfEntitiesAndOfBlocksIsRead) {
  const auto block = [](const char* name) {
    return std::string("0\nBLOCK\n8\n0\n2\n") + name + "\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n" +
           "0\nENDBLK\n8\n0\n";
  };
  const auto insert = [](const char* name) { return std::string("0\nINSERT\n8\n0\n2\n") + name + "\n10\n0\n20\n0\n"; };
  const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
  const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" +
                          block("FIRST") + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + line + line + insert("FIRST") +
                          "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + block("SECOND") +
                          "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                          insert("SECOND") + line + "0\nENDSEC\n0\nEOF\n";
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf), std::vector<std::string>{});
  ASSERT_NE(session.drawing(), nullptr);
  EXPECT_EQ(hctCountBlockEntities(session.drawing(), session.drawing()->modelSpaceBlock), 5);
  HctHandle found{};
  for (const char* name : {"FIRST", "SECOND"}) EXPECT_EQ(hctFindBlockByName(session.drawing(), name, &found), 1) << name;
  // Past the sections read, one is told with the entities it held.
  std::string many = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n";
  for (int i = 0; i < kHctDxfEntitySections + 1; ++i) many += "0\nSECTION\n2\nENTITIES\n" + line + line + "0\nENDSEC\n";
  EXPECT_EQ(sortedWarningsOf(session, many + "0\nEOF\n"),
            std::vector<std::string>{"Section \"ENTITIES\" skipped: the file is damaged, it holds more such sections "
                                     "than are read (entities left out: 2)"});
  EXPECT_EQ(hctCountBlockEntities(session.drawing(), session.drawing()->modelSpaceBlock), 2 * kHctDxfEntitySections);
}

// Entities holding fewer items than their counts say are told in one line for each kind, with
// how many of them there are.
TEST_F(SessionTest, EntitiesHoldingFewerItemsThanTheySayAreToldByKind) {
  const std::string hatch = solidHatch("", "2");
  const std::string polyline = "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n0\n10\n0\n20\n0\n10\n5\n20\n0\n";
  const std::string dxf = entitiesDxf("AC1015", hatch + hatch + polyline);
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf),
            (std::vector<std::string>{
                "1 polyline holds fewer vertices than it says; what it holds is drawn",
                "2 hatches hold fewer boundary paths than they say; what they hold is drawn",
            }));
}

// A hatch of a gradient that names no colour is told filled in its own colour, one that names
// its first colour told filled in that one.
TEST_F(SessionTest, GradientHatchesAreToldFilledInTheColourTheyAreFilledIn) {
  const auto hatch = [](const char* handle, const std::string& gradient) {
    return solidHatch(std::string("5\n") + handle + "\n62\n3\n", "1", "450\n1\n453\n" + gradient);
  };
  const std::string dxf =
      entitiesDxf("AC1018", hatch("2A", "0\n") + hatch("2B", "0\n") + hatch("2C", "1\n463\n0\n63\n5\n"));
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf),
            (std::vector<std::string>{
                "HATCH 2A and 1 more: their gradient fills name no colours and are drawn in the hatches' own colours",
                "HATCH 2C: its gradient fill is drawn in the gradient's first colour",
            }));
}

// Entities and layers whose true colour is no number are told in one line each with their count.
TEST_F(SessionTest, DamagedTrueColoursAreToldByOwner) {
  const std::string line = "0\nLINE\n8\nA\n62\n3\n420\nabc\n10\n0\n20\n0\n11\n1\n21\n1\n";
  const std::string dxf =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nA\n70\n0\n62\n1\n420\n1.5\n"
      "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
      line + line + "0\nENDSEC\n0\nEOF\n";
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf),
            (std::vector<std::string>{
                "1 layer's true colour is damaged (no number); its colour index is used",
                "2 entities' true colours are damaged (no numbers); their colour indices are used",
            }));
}

// Texts the read kept cut short are told in one line for those entities draw and one for names
// and other texts, each counting them, a text at its field's size not among them; a drawing
// opened after it without such texts is not told of them.
TEST_F(SessionTest, TextsKeptCutShortAreToldOncePerKind) {
  const auto text = [](const std::string& layer, std::size_t length) {
    return "0\nTEXT\n8\n" + layer + "\n10\n0\n20\n0\n40\n1\n1\n" + std::string(length, 't') + "\n";
  };
  const auto dxf = [](const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
  };
  const std::string longLayer(600, 'L');
  struct Case {
    const char* name;
    std::string entities;
    std::vector<std::string> told;
  } const cases[] = {
      {"one text", dxf(text("0", 2050) + text("0", 2047)),
       {"1 text was longer than the toolkit's record of its entity holds and is drawn cut short"}},
      {"two texts and a name", dxf(text("0", 2048) + text(longLayer, 2049)),
       {"1 name or other text was longer than the toolkit's record holds and was cut short",
        "2 texts were longer than the toolkit's records of their entities hold and are drawn cut short"}},
      {"texts at their fields", dxf(text("0", 2047) + text(longLayer.substr(0, 511), 10)), {}},
  };
  HctSession session;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sortedWarningsOf(session, c.entities), c.told);
  }
}

// The entities whose group 440 gives a transparency (by block or by alpha, opaque too: not by
// layer) are told by their count, each once, those of blocks too: the toolkit draws no transparency.
TEST_F(SessionTest, EntitiesWithATransparencyAreToldByTheirCount) {
  const auto line = [](const char* transparency) {
    std::string groups = "0\nLINE\n8\n0\n";
    if (transparency != nullptr) groups += std::string("440\n") + transparency + "\n";
    return groups + "10\n0\n20\n0\n11\n1\n21\n1\n";
  };
  const auto dxf = [](const std::string& blockEntities, const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n70\n0\n"
           "10\n0\n20\n0\n3\nB\n" +
           blockEntities + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  };
  const std::string byLayer = line("0"), byBlock = line("16777216"), half = line("33554559"),
                    opaque = line("33554687"), none = line(nullptr);
  const std::string twice = "0\nLINE\n440\n33554559\n440\n33554559\n10\n0\n20\n0\n11\n1\n21\n1\n";
  struct Case {
    const char* name;
    std::string drawing;
    std::vector<std::string> told;
  } const cases[] = {
      {"none or by layer", dxf(byLayer, none + byLayer), {}},
      {"one by alpha", dxf("", none + half), {"1 entity has a transparency, which the toolkit does not draw"}},
      {"by block, by alpha, opaque and in a block", dxf(half, byBlock + half + opaque + byLayer),
       {"4 entities have a transparency, which the toolkit does not draw"}},
      {"one entity giving it twice", dxf("", twice), {"1 entity has a transparency, which the toolkit does not draw"}},
  };
  HctSession session;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sortedWarningsOf(session, c.drawing), c.told);
  }
}

// An extended-data text is kept to the 255 bytes its item's length byte holds: a longer one keeps
// its first 255 bytes, is told among the names and other texts cut, and the items after it stay
// in step; one of 255 bytes is kept whole and not told.
TEST_F(SessionTest, ExtendedDataTextsPastTheirItemAreKeptCutAndTold) {
  const auto line = [](std::size_t length) {
    return "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n1001\nACAD\n1000\n" + std::string(length, 'x') +
           "\n1070\n7\n1000\nend\n";
  };
  const auto dxf = [](const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
  };
  struct Case {
    std::size_t length;
    std::vector<std::string> told;
  } const cases[] = {
      {255, {}},
      {256, {"1 name or other text was longer than the toolkit's record holds and was cut short"}},
      {2000, {"1 name or other text was longer than the toolkit's record holds and was cut short"}},
  };
  HctSession session;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(sortedWarningsOf(session, dxf(line(c.length))), c.told);
    HctList* model = session.drawing()->modelSpace;
    HctEntityHeader header{};
    ASSERT_TRUE(hctRewindEntities(model) && hctNextEntity(model, &header, nullptr));
    std::vector<std::pair<int, std::string>> items;
    for (const HctXdataItem& item : xdataItems(header.xdata))
      items.emplace_back(item.code, item.code == 1000   ? std::string(item.value.text)
                                    : item.code == 1070 ? std::to_string(item.value.int16)
                                                        : std::string());
    EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{
                         {1001, ""}, {1000, std::string(std::min<std::size_t>(c.length, 255), 'x')}, {1070, "7"},
                         {1000, "end"}}));
  }
}

// Meshes passed over for their damaged data are told as damaged, apart from the entities of a
// kind this program does not read.
TEST_F(SessionTest, DamagedMeshesAreToldAsDamaged) {
  const std::string mesh = "100\nAcDbEntity\n8\n0\n100\nAcDbSubDMesh\n92\n3\n10\n0\n20\n0\n30\n0\n";
  const std::string light = "0\nLIGHT\n5\n31\n8\n0\n";
  const struct {
    std::string entities;
    std::string told;
  } cases[] = {
      {"0\nMESH\n5\n2F\n" + mesh + light, "MESH 2F: it is damaged and is left out"},
      {"0\nMESH\n5\n2F\n" + mesh + light + "0\nMESH\n5\n32\n" + mesh,
       "MESH 2F and 1 more: they are damaged and are left out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                            c.entities + "0\nENDSEC\n0\nEOF\n";
    HctSession session;
    EXPECT_EQ(sortedWarningsOf(session, dxf),
              (std::vector<std::string>{
                  "LIGHT 31: this program does not read entities of its kind, and it is left out", c.told}));
  }
}

// The records a MESH is drawn by take handles no record of the file holds: a file without
// HANDSEED whose mesh's polyface has more records than the handles below the mesh's own and the
// LINE after it opens without a handle renamed.
TEST_F(SessionTest, AMeshsRecordsTakeNoHandleOfTheFile) {
  std::string mesh = "0\nMESH\n5\n100\n100\nAcDbEntity\n8\n0\n100\nAcDbSubDMesh\n71\n2\n72\n0\n91\n0\n92\n300\n";
  for (int k = 0; k < 300; ++k) mesh += "10\n" + std::to_string(k) + "\n20\n" + std::to_string(k % 3) + "\n30\n0\n";
  mesh += "93\n400\n";
  for (int k = 0; k < 300; k += 3) mesh += "90\n3\n90\n" + std::to_string(k) + "\n90\n" + std::to_string(k + 1) + "\n90\n" +
                                         std::to_string(k + 2) + "\n";
  mesh += "94\n0\n95\n0\n90\n0\n";
  const std::string line = "0\nLINE\n5\n101\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n";
  const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                          mesh + line + "0\nENDSEC\n0\nEOF\n";
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf), std::vector<std::string>{});
  EXPECT_EQ(session.drawing()->renamedHandles, 0u);
  HctList* model = session.drawing()->modelSpace;
  HctEntityHeader header{};
  std::vector<uint64_t> lines;
  for (bool more = hctRewindEntities(model) && hctNextEntity(model, &header, nullptr); more;
       more = hctNextEntity(model, &header, nullptr))
    if (header.type == kHctEntLine) lines.push_back(hctHandleToU64(header.handle));
  EXPECT_EQ(lines, std::vector<uint64_t>{0x101});
}

// A block reference naming a block the drawing does not hold is passed over and told, in an
// entry of its own; the drawing opens with the rest of its entities.
TEST_F(SessionTest, BlockReferencesToMissingBlocksAreToldAndTheRestKept) {
  const auto insert = [](const char* handle) {
    return std::string("0\nINSERT\n5\n") + handle + "\n8\n0\n2\nNOSUCH\n10\n5\n20\n5\n30\n0\n";
  };
  const std::string line = "0\nLINE\n5\n40\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n";
  const struct {
    std::string entities;
    std::string told;
  } cases[] = {
      {line + insert("2F"), "INSERT 2F: it names a block the drawing does not hold and is left out"},
      {insert("2F") + line + insert("33"),
       "INSERT 2F and 1 more: they name blocks the drawing does not hold and are left out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    for (const char* version : {"AC1009", "AC1015", "AC1024"}) {
      SCOPED_TRACE(version);
      const std::string dxf = std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + version +
                              "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + c.entities + "0\nENDSEC\n0\nEOF\n";
      HctSession session;
      EXPECT_EQ(sortedWarningsOf(session, dxf), std::vector<std::string>{c.told});
      ASSERT_NE(session.drawing(), nullptr);
      HctList* model = session.drawing()->modelSpace;
      HctEntityHeader header{};
      ASSERT_TRUE(hctRewindEntities(model) && hctNextEntity(model, &header, nullptr));
      EXPECT_EQ(header.type, kHctEntLine);
      EXPECT_FALSE(hctNextEntity(model, &header, nullptr));
    }
  }
}

// Entities passed over are told wherever they lie, and counted as left out of the pages when
// they lie in the ENTITIES section or in a block a layout draws, however deep; not in a block
// that nothing drawn inserts.
TEST_F(SessionTest, EntitiesPassedOverCountAsLeftOutOfThePagesOnlyWhereALayoutDrawsThem) {
  // A block of the name holding a LIGHT of the handle and, when inner is given, an INSERT of it.
  const auto block = [](const std::string& name, const std::string& handle, const std::string& inner = "") {
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n0\nLIGHT\n5\n" +
           handle + "\n8\n0\n" + (inner.empty() ? "" : "0\nINSERT\n8\n0\n2\n" + inner + "\n10\n0\n20\n0\n") +
           "0\nENDBLK\n8\n0\n";
  };
  const auto insert = [](const std::string& name) { return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n0\n20\n0\n"; };
  const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
  const std::string one = ": this program does not read entities of its kind, and it is left out";
  const std::string many = ": this program does not read entities of their kind, and they are left out";
  const struct {
    const char* what;
    std::string blocks, entities;
    std::string told;
    std::vector<std::string> leftOut;
  } cases[] = {
      {"a block model space inserts", block("PART", "40"), insert("PART") + "0\nLIGHT\n5\n2F\n8\n0\n",
       "LIGHT 2F and 1 more" + many, {"LIGHT 2F and 1 more" + many}},
      {"a block nothing inserts", block("UNUSED", "40"), line + "0\nLIGHT\n5\n2F\n8\n0\n",
       "LIGHT 2F and 1 more" + many, {"LIGHT 2F" + one}},
      {"a block nothing inserts, nothing else", block("UNUSED", "40"), line, "LIGHT 40" + one, {}},
      {"a block inserted by a block model space inserts", block("INNER", "40") + block("OUTER", "41", "INNER"),
       insert("OUTER"), "LIGHT 40 and 1 more" + many, {"LIGHT 40 and 1 more" + many}},
      {"a block inserted only by a block nothing inserts", block("INNER", "40") + block("OUTER", "41", "INNER"),
       insert("INNER"), "LIGHT 40 and 1 more" + many, {"LIGHT 40" + one}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" +
                            c.blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + c.entities + "0\nENDSEC\n0\nEOF\n";
    HctSession session;
    EXPECT_EQ(sortedWarningsOf(session, dxf), std::vector<std::string>{c.told});
    EXPECT_EQ(session.entitiesLeftOut(), c.leftOut);
  }
}

// An entity of a class holding no graphics is told wherever it lies, and counted as left out
// of the pages in model space, not in a block that nothing drawn inserts.
TEST_F(SessionTest, EntitiesHoldingNoGraphicsCountAsLeftOutOfThePagesOnlyWhereALayoutDrawsThem) {
  const std::string widget = "0\nWIDGET\n5\n2F\n8\n0\n100\nAcDbEntity\n";
  const std::string told = "WIDGET 2F: it holds no graphics to draw it by and is left out";
  const struct {
    const char* what;
    std::string blocks, entities;
    std::vector<std::string> leftOut;
  } cases[] = {
      {"model space", "", widget, {told}},
      {"a block nothing inserts",
       "0\nBLOCK\n8\n0\n2\nUNUSED\n70\n0\n10\n0\n20\n0\n30\n0\n3\nUNUSED\n" + widget + "0\nENDBLK\n8\n0\n", "",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nCLASSES\n"
                            "0\nCLASS\n1\nWIDGET\n2\nAcDbWidget\n3\nWidgets\n90\n0\n280\n0\n281\n1\n0\nENDSEC\n"
                            "0\nSECTION\n2\nBLOCKS\n" + c.blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + c.entities +
                            "0\nENDSEC\n0\nEOF\n";
    HctSession session;
    EXPECT_EQ(sortedWarningsOf(session, dxf), std::vector<std::string>{told});
    EXPECT_EQ(session.entitiesLeftOut(), c.leftOut);
  }
}

// The entities passed over are told in one line for each name, counting every one of them,
// however many.
TEST_F(SessionTest, EntitiesPassedOverAreToldOnceForEachName) {
  std::string entities;
  for (int i = 0; i < 12000; ++i) {
    char handle[16];
    std::snprintf(handle, sizeof handle, "%X", 0x100 + i);
    entities += std::string(i == 7 ? "0\nWIDGET\n5\n" : "0\nLIGHT\n5\n") + handle + "\n8\n0\n";
  }
  const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n"
                          "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  HctSession session;
  EXPECT_EQ(sortedWarningsOf(session, dxf),
            (std::vector<std::string>{
                "LIGHT 100 and 11998 more: this program does not read entities of their kind, and they are left out",
                "WIDGET 107: this program does not read entities of its kind, and it is left out"}));
}

// Entities of names past the names kept are counted in one line of their own.
TEST_F(SessionTest, EntitiesOfNamesPastTheNamesKeptAreCountedTogether) {
  std::string entities;
  for (size_t i = 0; i < kHctDxfSkippedNamesKept + 3; ++i) entities += "0\nKIND" + std::to_string(i) + "\n8\n0\n";
  entities += "0\nKIND0\n8\n0\n";
  const std::string dxf = "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  HctSession session;
  const std::vector<std::string> told = sortedWarningsOf(session, dxf);
  EXPECT_EQ(told.size(), kHctDxfSkippedNamesKept + 1);
  EXPECT_EQ(told.front(), "3 entities of further kinds this program does not read were left out");
  EXPECT_NE(std::find(told.begin(), told.end(),
                      "KIND0 and 1 more: this program does not read entities of their kind, and they are left out"),
            told.end());
}

// Past the names kept, and past the places kept, the entities passed over in blocks are
// told but not counted as left out of the pages, where nothing says those blocks are drawn;
// a name kept is named wherever it lies, never counted among the further kinds.
TEST_F(SessionTest, EntitiesPassedOverInBlocksPastTheBoundsAreNotCountedOnThePages) {
  const auto blocks = [](size_t count, const std::string& kind) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
      const std::string name = "B" + std::to_string(i);
      text += "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n0\n" +
              (kind.empty() ? "KIND" + std::to_string(i) : kind) + "\n8\n0\n0\nENDBLK\n8\n0\n";
    }
    return text;
  };
  const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
  const std::string one = ": this program does not read entities of its kind, and it is left out";
  const struct {
    const char* what;
    std::string blocks, entities;
    std::vector<std::string> leftOut;
  } cases[] = {
      {"names past the names kept", blocks(kHctDxfSkippedNamesKept + 1, ""), line, {}},
      {"one name past the places kept", blocks(kHctDxfSkippedPlacesKept + 1, "WIDGET"), line, {}},
      {"a name kept in the ENTITIES section and in blocks", blocks(kHctDxfSkippedNamesKept, "WIDGET"),
       "0\nWIDGET\n8\n0\n" + line, {"WIDGET" + one}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dxf = "0\nSECTION\n2\nBLOCKS\n" + c.blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                            c.entities + "0\nENDSEC\n0\nEOF\n";
    HctSession session;
    const std::vector<std::string> told = sortedWarningsOf(session, dxf);
    // Only entities of names past the names kept are told as of further kinds.
    EXPECT_EQ(told.front().find("further kinds") != std::string::npos, c.blocks.find("KIND") != std::string::npos);
    EXPECT_EQ(session.entitiesLeftOut(), c.leftOut);
  }
}

// An entity passed over without a handle (as in every R12 DXF) is named alone, a long name
// is cut, and a name of other bytes than capitals, digits and '_' is written in them: its
// letters in upper case, any other byte as '_'; one whose name a control byte cut to none is
// an "entity".
TEST_F(SessionTest, EntitiesPassedOverWithoutAHandleAreNamedAloneAndLongNamesCut) {
  const std::string longName(2000, 'Q');
  const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLIGHT\n8\n0\n0\n" + longName +
                          "\n8\n0\n0\nWidget\n8\n0\n0\nmy-thing 2\n8\n0\n0\ncaf\xE9\n8\n0\n0\n\x01XYZ\n8\n0\n"
                          "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  HctSession session;
  const std::string tail = ": this program does not read entities of its kind, and it is left out";
  EXPECT_EQ(sortedWarningsOf(session, dxf), (std::vector<std::string>{"CAF_" + tail, "LIGHT" + tail, "MY_THING_2" + tail,
                                                                      longName.substr(0, 64) + tail, "WIDGET" + tail,
                                                                      "entity" + tail}));
}

TEST_F(SessionTest, StoppingTheToolkitClosesEverySession) {
  HctSession first, second;
  std::string reason;
  ASSERT_TRUE(first.Open(kDrawings + "/dxf/ASCII_R12.dxf", reason)) << reason;
  ASSERT_TRUE(second.Open(kDrawings + "/dwg/r2000-sample.dwg", reason)) << reason;
  HctSession::Stop();
  EXPECT_FALSE(HctSession::Started());
  EXPECT_EQ(first.drawing(), nullptr);
  EXPECT_EQ(second.drawing(), nullptr);
  EXPECT_TRUE(second.layoutCount() == 0);
  EXPECT_FALSE(first.Open(kDrawings + "/dxf/ASCII_R12.dxf", reason));
  EXPECT_EQ(reason, "the toolkit is not started");
}

}  // namespace
