// Entities on layers that hide them (off, frozen, set not to plot): a page that draws no entity
// and no mark because of them is told so after its draw, naming the states that hid them; one
// this program cannot draw is not told as left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/counting_host.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

class HiddenLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }

  // The layer table: 0 (off), SHOWN, OFF, FROZEN, NOPLOT (set not to plot) and Defpoints.
  static std::string Layers() {
    const struct {
      const char* name;
      int flags, colour, plot;
    } layers[] = {{"0", 0, -7, 1}, {"SHOWN", 0, 1, 1}, {"OFF", 0, -1, 1}, {"FROZEN", 1, 2, 1},
                  {"NOPLOT", 0, 3, 0}, {"Defpoints", 0, 7, 1}};
    std::string text = "0\nTABLE\n2\nLAYER\n70\n6\n";
    int handle = 0x1000;
    for (const auto& l : layers) {
      char record[160];
      std::snprintf(record, sizeof record, "0\nLAYER\n5\n%X\n2\n%s\n70\n%d\n62\n%d\n6\nCONTINUOUS\n290\n%d\n",
                    handle++, l.name, l.flags, l.colour, l.plot);
      text += record;
    }
    return text + "0\nENDTAB\n";
  }
  // A DXF of R2000 with those layers, the class WIDGET (of no graphics), the block PART (a line
  // on layer 0, or part) and entities in model space.
  static std::string Dxf(const std::string& entities, const std::string& part = Line("0")) {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nCLASSES\n"
           "0\nCLASS\n1\nWIDGET\n2\nAcDbWidget\n3\nWidgets\n90\n0\n280\n0\n281\n1\n0\nENDSEC\n"
           "0\nSECTION\n2\nTABLES\n" + Layers() +
           "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nPART\n70\n0\n10\n0\n20\n0\n30\n0\n3\nPART\n" +
           part + "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  }
  // Opens dxf in session.
  static void Open(HctSession& session, const std::string& dxf) {
    const std::string path = testScratchPath("hidden_layers.dxf");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(dxf.data(), 1, dxf.size(), file);
    std::fclose(file);
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
    std::filesystem::remove(path);
  }
  static std::string Line(const std::string& layer) {
    return "0\nLINE\n8\n" + layer + "\n10\n0\n20\n0\n11\n10\n21\n5\n";
  }

  // Runs the ezdxf script of the test data, which writes its drawings into the scratch folder.
  static void WriteByScript(const std::string& script) {
    const std::string command = "/usr/bin/python3 '" + testDataDir() + "/" + script + "' '" + testScratchDir() + "'";
    int status = 0;
    commandOutput(command, &status);
    ASSERT_EQ(status, 0) << command;
  }

  // Opens dxf and draws model space into host.
  static void DrawModel(const std::string& dxf, CountingHost& host) {
    HctSession session;
    Open(session, dxf);
    session.SetDeviceRect({0, 0, 2000, 1000});
    ASSERT_TRUE(session.SelectLayout(0));
    EXPECT_TRUE(session.Draw(host));
  }
};

TEST_F(HiddenLayers, APageThatDrawsNothingForItsLayersIsToldSo) {
  const std::string told = "the layout \"Model\" shows nothing: its entities lie on layers that are ";
  const std::string polyline = "0\nPOLYLINE\n8\nOFF\n66\n1\n70\n8\n10\n0\n20\n0\n0\nVERTEX\n8\nOFF\n10\n0\n20\n0\n"
                               "0\nVERTEX\n8\nOFF\n10\n5\n20\n5\n0\nSEQEND\n8\nOFF\n";
  const auto insert = [](const std::string& layer) { return "0\nINSERT\n8\n" + layer + "\n2\nPART\n10\n0\n20\n0\n"; };
  const std::string emptyText = "0\nTEXT\n8\nSHOWN\n10\n0\n20\n0\n40\n1\n1\n\n";
  const struct {
    const char* what;
    std::string entities;
    std::string warning;  // "" for none
    bool lines;           // whether the page gets lines
  } cases[] = {
      {"a layer set not to plot", Line("NOPLOT"), told + "set not to plot", false},
      {"Defpoints", Line("Defpoints"), told + "set not to plot", false},
      {"a layer that is off", Line("OFF"), told + "off", false},
      {"a frozen layer", Line("FROZEN"), told + "frozen", false},
      {"a block reference on a frozen layer", insert("FROZEN"), told + "frozen", false},
      {"a block reference on a layer set not to plot", insert("NOPLOT"), told + "set not to plot", false},
      {"a 3D polyline on a layer that is off", polyline, told + "off", false},
      {"all three", Line("NOPLOT") + Line("FROZEN") + Line("OFF"), told + "off, frozen or set not to plot", false},
      {"one entity shown", Line("NOPLOT") + Line("SHOWN"), "", true},
      // Drawn, though it leaves no mark: the page is not empty for its layers.
      {"an empty text shown", Line("NOPLOT") + emptyText, "", false},
      {"nothing at all", "", "", false},
      // Not told empty for its layers when it would show an entity this program cannot draw.
      {"an entity left out on a shown layer", Line("NOPLOT") + "0\nLIGHT\n5\n2F\n8\nSHOWN\n", "", false},
      {"an entity left out on a frozen layer", Line("NOPLOT") + "0\nLIGHT\n5\n2F\n8\nFROZEN\n",
       told + "set not to plot", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingHost host;
    DrawModel(Dxf(c.entities), host);
    EXPECT_EQ(host.warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    EXPECT_EQ(host.lines > 0, c.lines);
  }
}

// A paper layout is told empty for its layers when what its viewports would show and the
// viewports themselves lie on hidden layers, those its viewports freeze among them; not when it
// shows a viewport's frame, nor when it has no viewport but its sheet's, through which model
// space shows nowhere whatever its layers.
TEST_F(HiddenLayers, APaperLayoutIsToldEmptyOnlyForWhatItsViewportsWouldShow) {
  ASSERT_NO_FATAL_FAILURE(WriteByScript("ezdxf_hidden_layer_sheets.py"));
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(testScratchPath("sheets.dxf"), reason)) << reason;
  ASSERT_EQ(session.LayoutNames(), (std::vector<std::string>{"Model", "Bare", "Hidden", "Framed"}));
  const std::vector<std::vector<std::string>> told = {
      {}, {}, {"the layout \"Hidden\" shows nothing: its entities lie on layers that are frozen or set not to plot"}, {}};
  session.SetDeviceRect({0, 0, 2000, 1000});
  for (std::size_t i = 0; i < told.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(session.SelectLayout(static_cast<int32_t>(i)));
    CountingHost host;
    EXPECT_TRUE(session.Draw(host));
    EXPECT_EQ(host.warnings, told[i]);
  }
}

// Viewports on layers that are off or frozen are not outlined and widen no page, yet what they
// show is drawn: a page none of them lies on is told empty for its layers, and what the open
// left out of model space is no longer told of it once drawn; one lying on the page in part
// shows model space there, so its page drew something and what was left out stays on it.
TEST_F(HiddenLayers, ViewportsOnHiddenLayersShowModelSpaceWhereThePageHoldsThem) {
  ASSERT_NO_FATAL_FAILURE(WriteByScript("ezdxf_unframed_viewports.py"));
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(testScratchPath("unframed.dxf"), reason)) << reason;
  ASSERT_EQ(session.LayoutNames(), (std::vector<std::string>{"Model", "Off", "Frozen", "Sliver", "Framed", "FramedOff"}));
  const std::vector<std::string> light = {"LIGHT 7FFF: this program does not read entities of its kind, and it is left out"};
  const auto hidden = [](const std::string& layout, const std::string& state) {
    return std::vector<std::string>{"the layout \"" + layout + "\" shows nothing: its entities lie on layers that are " +
                                    state};
  };
  const struct {
    std::size_t page;
    std::vector<std::string> warnings;  // of its draw
    std::vector<std::string> leftOut;   // entitiesLeftOut of its page alone, after its draw
    long lines;
    bool drewOnPage;
  } pages[] = {
      {1, hidden("Off", "off"), {}, 0, false},
      {2, hidden("Frozen", "frozen"), {}, 0, false},
      {3, {}, light, 0, true},
      {4, {}, light, 3, true},  // the sheet's line and the model line in each viewport, unframed
      {5, {}, light, 3, true},
  };
  session.SetDeviceRect({0, 0, 2000, 1000});
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    EXPECT_EQ(session.entitiesLeftOut(p.page, p.page + 1), light);
    ASSERT_TRUE(session.SelectLayout(static_cast<int32_t>(p.page)));
    CountingHost host;
    EXPECT_TRUE(session.Draw(host));
    EXPECT_EQ(host.warnings, p.warnings);
    EXPECT_EQ(host.lines, p.lines);
    EXPECT_EQ(session.DrewOnPage(), p.drewOnPage);
    EXPECT_EQ(session.entitiesLeftOut(p.page, p.page + 1), p.leftOut);
  }
}

// An entity the DXF reader passes over lies on the pages that show the space or block it lies
// in: one of the ENTITIES section on model space's page or on the drawing's own paper layout's
// by its group 67 (unless the sheet's viewport freezes its layer), model space's also on each
// paper layout whose viewports show model space, unless they all freeze its layer (or that of
// the block reference inserting its block). Each
// page's own lines of what it left out, and its line telling it shows nothing for its layers,
// follow from that.
TEST_F(HiddenLayers, AnEntityPassedOverLiesOnThePagesThatShowWhereItLies) {
  ASSERT_NO_FATAL_FAILURE(WriteByScript("ezdxf_left_out_sheets.py"));
  const std::string notRead = ": this program does not read entities of its kind, and it is left out";
  const std::string twoNotRead = " and 1 more: this program does not read entities of their kind, and they are left out";
  const auto hidden = [](const std::string& layout) {
    return "the layout \"" + layout + "\" shows nothing: its entities lie on layers that are set not to plot";
  };
  struct Page {
    std::string name;
    std::vector<std::string> warnings;  // of its draw
    std::vector<std::string> leftOut;   // entitiesLeftOut of its page alone
  };
  const struct {
    const char* file;
    std::vector<Page> pages;
  } cases[] = {
      {"spaces.dxf", {{"Model", {hidden("Model")}, {}}, {"Layout1", {}, {"LIGHT 35" + notRead}}}},
      {"views.dxf",
       {{"Model", {}, {"LIGHT 38" + twoNotRead}},
        {"Freezes", {hidden("Freezes")}, {}},
        {"Shows", {}, {"LIGHT 38" + twoNotRead}},
        {"Bare", {}, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(testScratchPath(c.file), reason)) << reason;
    std::vector<std::string> names;
    for (const Page& page : c.pages) names.push_back(page.name);
    ASSERT_EQ(session.LayoutNames(), names);
    session.SetDeviceRect({0, 0, 2000, 1000});
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      SCOPED_TRACE(c.pages[i].name);
      EXPECT_EQ(session.entitiesLeftOut(i, i + 1), c.pages[i].leftOut);
      ASSERT_TRUE(session.SelectLayout(static_cast<int32_t>(i)));
      CountingHost host;
      EXPECT_TRUE(session.Draw(host));
      EXPECT_EQ(host.warnings, c.pages[i].warnings);
    }
  }
}

// An entity this program cannot draw (one the DXF reader passes over, one of a class holding
// no graphics) whose own layer keeps it off every page is neither told nor counted as left out
// of the pages: it would not be drawn. One on layer 0 in a block takes the layer of what
// inserts it, and is told. One in a block is counted as left out only when a block reference
// shows it: not one on a frozen layer, nor, for one on layer 0, one on a layer that hides it.
TEST_F(HiddenLayers, EntitiesTheirLayersHideAreNotToldAsLeftOut) {
  const auto light = [](const std::string& layer) { return "0\nLIGHT\n5\n2F\n8\n" + layer + "\n"; };
  const auto widget = [](const std::string& layer) { return "0\nWIDGET\n5\n2F\n8\n" + layer + "\n100\nAcDbEntity\n"; };
  const auto insertOn = [](const std::string& layer) { return "0\nINSERT\n8\n" + layer + "\n2\nPART\n10\n0\n20\n0\n"; };
  const std::string insert = insertOn("SHOWN");
  // PART's entities: a block reference on layer 0 to the block INNER, which follows PART holding inner.
  const auto nesting = [](const std::string& inner) {
    return "0\nINSERT\n8\n0\n2\nINNER\n10\n0\n20\n0\n0\nENDBLK\n8\n0\n"
           "0\nBLOCK\n8\n0\n2\nINNER\n70\n0\n10\n0\n20\n0\n30\n0\n3\nINNER\n" + inner;
  };
  const auto dimensionOn = [](const std::string& layer) {
    return "0\nDIMENSION\n8\n" + layer + "\n2\nPART\n10\n0\n20\n0\n11\n5\n21\n5\n70\n0\n13\n0\n23\n0\n14\n10\n24\n0\n";
  };
  // A MESH without vertices: of a kind the reader reads, passed over as damaged.
  const auto mesh = [](const std::string& layer) {
    return "0\nMESH\n5\n2F\n8\n" + layer + "\n100\nAcDbEntity\n100\nAcDbSubDMesh\n71\n2\n72\n0\n91\n0\n92\n0\n93\n0\n";
  };
  const std::string lightTold = "LIGHT 2F: this program does not read entities of its kind, and it is left out";
  const std::string widgetTold = "WIDGET 2F: it holds no graphics to draw it by and is left out";
  const struct {
    const char* what;
    std::string entities, part;
    std::string told;  // "" for nothing
    bool onThePages = true;  // whether entitiesLeftOut tells it as well as warnings
  } cases[] = {
      {"passed over on a shown layer", light("SHOWN"), Line("0"), lightTold},
      {"passed over on a layer set not to plot", light("NOPLOT"), Line("0"), ""},
      {"passed over on Defpoints", light("Defpoints"), Line("0"), ""},
      {"passed over on a layer that is off", light("OFF"), Line("0"), ""},
      {"passed over on a frozen layer", light("FROZEN"), Line("0"), ""},
      // Layer 0 is off: a block reference on a shown layer draws its entities on layer 0 all the same.
      {"passed over on layer 0 in a block", insert, light("0"), lightTold},
      {"passed over on a layer set not to plot in a block", insert, light("NOPLOT"), ""},
      // Kept apart from one of its name on a hidden layer before it.
      {"passed over on a hidden and on a shown layer", light("NOPLOT") + "0\nLIGHT\n5\n30\n8\nSHOWN\n", Line("0"),
       "LIGHT 30: this program does not read entities of its kind, and it is left out"},
      {"of no graphics on a shown layer", widget("SHOWN"), Line("0"), widgetTold},
      {"damaged on a shown layer", mesh("SHOWN"), Line("0"), "MESH 2F: it is damaged and is left out"},
      {"damaged on a frozen layer", mesh("FROZEN"), Line("0"), ""},
      {"of no graphics on a frozen layer", widget("FROZEN"), Line("0"), ""},
      {"passed over on a shown layer in a block inserted invisible", insert + "60\n1\n", light("SHOWN"), lightTold,
       false},
      {"passed over on layer 0 in a block inserted on a frozen layer", insertOn("FROZEN"), light("0"), lightTold,
       false},
      {"passed over on a shown layer in a block inserted on a frozen layer", insertOn("FROZEN"), light("SHOWN"),
       lightTold, false},
      {"passed over on layer 0 in a block inserted on a layer that is off", insertOn("OFF"), light("0"), lightTold,
       false},
      // A block reference on a layer that is off draws its block's entities on other layers.
      {"passed over on a shown layer in a block inserted on a layer that is off", insertOn("OFF"), light("SHOWN"),
       lightTold},
      {"of no graphics on layer 0 in a block inserted on a frozen layer", insertOn("FROZEN"), widget("0"), widgetTold,
       false},
      {"of no graphics on layer 0 in a block inserted on a layer set not to plot", insertOn("NOPLOT"), widget("0"),
       widgetTold, false},
      {"of no graphics on layer 0 in a block inserted on a shown layer", insert, widget("0"), widgetTold},
      // Through a block reference on layer 0, layer 0 in the nested block takes the layer of the outer one.
      {"passed over on layer 0 in a block nested in one inserted on a layer that is off", insertOn("OFF"),
       nesting(light("0")), lightTold, false},
      {"passed over on a shown layer in a block nested in one inserted on a layer that is off", insertOn("OFF"),
       nesting(light("SHOWN")), lightTold},
      {"passed over on layer 0 in a block nested in one inserted on a shown layer", insert, nesting(light("0")),
       lightTold},
      // A dimension on a layer that hides it draws none of its block.
      {"passed over on a shown layer in the block of a dimension on a shown layer", dimensionOn("SHOWN"),
       light("SHOWN"), lightTold},
      {"passed over on a shown layer in the block of a dimension on a layer that is off", dimensionOn("OFF"),
       light("SHOWN"), lightTold, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HctSession session;
    Open(session, Dxf(Line("SHOWN") + c.entities, c.part));
    const std::vector<std::string> told = c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told};
    EXPECT_EQ(session.warnings(), told);
    EXPECT_EQ(session.entitiesLeftOut(), c.onThePages ? told : std::vector<std::string>{});
  }
}

// An entity left out is told whether it lies in the page's own list or in a block a block
// reference of the page inserts, and whichever of two such is met first: alone in model space,
// alone in the block, one in each (of no graphics and passed over, each way round), and one in
// each under one name.
TEST_F(HiddenLayers, EntitiesLeftOutInThePageAndInTheBlocksItInsertsAreBothTold) {
  const auto light = [](const char* handle) { return std::string("0\nLIGHT\n5\n") + handle + "\n8\nSHOWN\n"; };
  const auto widget = [](const char* handle) {
    return std::string("0\nWIDGET\n5\n") + handle + "\n8\nSHOWN\n100\nAcDbEntity\n";
  };
  const auto lightTold = [](const char* handle) {
    return std::string("LIGHT ") + handle + ": this program does not read entities of its kind, and it is left out";
  };
  const auto widgetTold = [](const char* handle) {
    return std::string("WIDGET ") + handle + ": it holds no graphics to draw it by and is left out";
  };
  const std::string insert = "0\nINSERT\n8\nSHOWN\n2\nPART\n10\n0\n20\n0\n";
  const struct {
    const char* what;
    std::string entities, part;
    std::vector<std::string> told;
  } cases[] = {
      {"passed over in model space", insert + light("2F"), Line("0"), {lightTold("2F")}},
      {"passed over in the block", insert, light("31"), {lightTold("31")}},
      {"of no graphics in model space, passed over in the block", insert + widget("2F"), light("31"),
       {widgetTold("2F"), lightTold("31")}},
      {"of no graphics in the block, passed over in model space", insert + light("2F"), widget("31"),
       {widgetTold("31"), lightTold("2F")}},
      {"passed over in model space and in the block", insert + light("2F"), light("31"),
       {"LIGHT 2F and 1 more: this program does not read entities of their kind, and they are left out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HctSession session;
    Open(session, Dxf(Line("SHOWN") + c.entities, c.part));
    EXPECT_EQ(session.warnings(), c.told);
    EXPECT_EQ(session.entitiesLeftOut(), c.told);
    EXPECT_EQ(session.entitiesLeftOut(0, 1), c.told);
  }
}

}  // namespace
