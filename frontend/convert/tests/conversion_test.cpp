#include "frontend/convert/conversion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "fake_engines.h"
#include "frontend/convert/stop_signals.h"
#include "frontend/convert/user_reasons.h"
#include "frontend/pdf/glyph_forms.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;
using converttest::FakeKit;
using converttest::FakeSource;
using converttest::RecordingSink;
using converttest::RunOutcome;
using converttest::WithoutFolderName;
using pdftest::TempFolder;

// Every PDF below folder, by path relative to it.
std::set<std::string> PdfFiles(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".pdf") names.insert(fs::relative(entry.path(), folder));
  return names;
}

int PageCount(const fs::path& pdf) {
  const auto info = pdftest::PdfInfo(pdf);
  const auto pages = info.find("Pages");
  return pages == info.end() ? -1 : std::stoi(pages->second);
}

class ConversionTest : public ::testing::Test {
 protected:
  ConversionTest() : out_(folder_.file("out")) {
    fs::create_directories(out_);
    source_.drawings = {{"a.dwg", {"Layout1", "Layout2"}},
                        {"b.dxf", {}},
                        {"c.dwg", {"Sheet/1\n"}},
                        {"new.dwg", {"Paper"}}};
    source_.needsResave = {"new.dwg"};
  }

  fs::path In(const std::string& name) const { return folder_.file("in") / name; }

  // A command-line run of names, each written to out/<stem>.pdf.
  ConversionSummary RunCommandLine(const std::vector<std::string>& names,
                                   std::ostream* console = nullptr) {
    std::vector<fs::path> inputs, outputs;
    for (const std::string& name : names) {
      inputs.push_back(In(name));
      outputs.push_back(out_ / fs::path(name).replace_extension(".pdf"));
    }
    return ConvertFromCommandLine(inputs, outputs, out_, console, false, settings_, source_, kit_,
                                  sink_);
  }

  TempFolder folder_;
  fs::path out_;
  SettingsSnapshot settings_;
  FakeSource source_;
  FakeKit kit_;
  RecordingSink sink_;
};

// What one output PDF holds.
struct Expected {
  int pages;
  std::string outline;
};

// The three groupings with the four layout choices, for drawings a (two paper layouts) and b
// (none). "*" names the combined PDF, whose name comes from the time. qpdf reports every
// entry without children as open.
TEST_F(ConversionTest, GroupingsAndLayoutChoices) {
  struct Case {
    int32_t grouping, layout;
    const char* name;
    std::map<std::string, Expected> outputs;
  };
  const Case cases[] = {
      {2, 0, "", {{"a.pdf", {1, ""}}, {"b.pdf", {1, ""}}}},
      {2, 1, "", {{"a.pdf", {3, "0 open p1 Model\n0 open p2 Layout1\n0 open p3 Layout2\n"}},
                  {"b.pdf", {1, "0 open p1 Model\n"}}}},
      {2, 2, "layout2", {{"a.pdf", {1, ""}}, {"b.pdf", {1, ""}}}},
      {2, 3, "", {{"a.pdf", {2, "0 open p1 Layout1\n0 open p2 Layout2\n"}},
                  {"b.pdf", {1, ""}}}},
      {1, 0, "", {{"*", {2, "0 open p1 a.dwg\n0 open p2 b.dxf\n"}}}},
      {1, 1, "", {{"*", {4, "0 open p1 a.dwg\n1 open p1 Model\n1 open p2 Layout1\n"
                            "1 open p3 Layout2\n0 open p4 b.dxf\n1 open p4 Model\n"}}}},
      {1, 2, "Layout1", {{"*", {2, "0 open p1 a.dwg\n0 open p2 b.dxf\n"}}}},
      {1, 3, "", {{"*", {2, "0 open p1 a.dwg\n1 open p1 Layout1\n1 open p2 Layout2\n"}}}},
      {0, 0, "", {{"a.pdf", {1, ""}}, {"b.pdf", {1, ""}}}},
      {0, 1, "", {{"a_Model.pdf", {1, ""}}, {"a_Layout1.pdf", {1, ""}},
                  {"a_Layout2.pdf", {1, ""}}, {"b_Model.pdf", {1, ""}}}},
      {0, 2, "LAYOUT 2", {{"a.pdf", {1, ""}}, {"b.pdf", {1, ""}}}},
      {0, 3, "", {{"a_Layout1.pdf", {1, ""}}, {"a_Layout2.pdf", {1, ""}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("grouping " + std::to_string(c.grouping) + " layout " + std::to_string(c.layout));
    fs::remove_all(out_);
    fs::create_directories(out_);
    settings_.outputPdfFileOpt = c.grouping;
    settings_.outputLayout = c.layout;
    settings_.outputLayoutName = c.name;
    const ConversionSummary summary = RunCommandLine({"a.dwg", "b.dxf"});
    EXPECT_TRUE(summary.AllCompleted(2));
    const std::set<std::string> files = PdfFiles(out_);
    std::set<std::string> expectedFiles;
    for (const auto& [name, expected] : c.outputs) {
      fs::path file = out_ / name;
      if (name == "*") {
        ASSERT_EQ(files.size(), 1u);
        file = out_ / *files.begin();
      } else {
        expectedFiles.insert(name);
      }
      pdftest::ExpectQpdfClean(file);
      EXPECT_EQ(PageCount(file), expected.pages) << name;
      EXPECT_EQ(pdftest::OutlineTree(file), expected.outline) << name;
    }
    if (!expectedFiles.empty()) {
      EXPECT_EQ(files, expectedFiles);
    }
  }
  // Drawing b has none of the named layouts: each of the three named runs warns about it alone.
  ASSERT_EQ(sink_.messages.size(), 3u);
  for (const RecordingSink::Message& message : sink_.messages) {
    EXPECT_EQ(message.kind, MessageKind::Warning);
    EXPECT_NE(message.text.find("b.dxf: the drawing has no layout named"), std::string::npos);
  }
}

TEST_F(ConversionTest, PageNamesFromLayoutNamesStayInTheOutputFolder) {
  settings_.outputPdfFileOpt = 0;
  settings_.outputLayout = 3;
  EXPECT_TRUE(RunCommandLine({"c.dwg"}).AllCompleted(1));
  EXPECT_EQ(PdfFiles(out_), std::set<std::string>{"c_Sheet_1_.pdf"});

  struct Case {
    const char* path;
    const char* layout;
    const char* expect;
  };
  const Case cases[] = {
      {"/o/a.pdf", "L", "/o/a_L.pdf"},
      {"/o/a.b.pdf", "L", "/o/a.b_L.pdf"},
      {"/o.d/abc", "L", "/o.d/abc_L"},
      {"/o/a.pdf", "../x", "/o/a_.._x.pdf"},
      {"/o/a.pdf", "x\\y\x01z\x7f", "/o/a_x_y_z_.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InsertLayoutName(c.path, c.layout), fs::path(c.expect)) << c.layout;
}

TEST_F(ConversionTest, InvalidDrawingLeavesNoDocument) {
  const auto nullKit = MakeNullKit();
  settings_.outputPdfFileOpt = 2;
  std::ofstream(out_ / "x.pdf") << "an earlier output";
  std::ostringstream console;
  const ConversionSummary summary =
      ConvertFromCommandLine({In("x.dwg"), In("a.dwg")}, {out_ / "x.pdf", out_ / "a.pdf"}, out_,
                             &console, false, settings_, source_, *nullKit, sink_);
  ASSERT_EQ(summary.states.size(), 2u);
  EXPECT_EQ(summary.states[0], DrawingState::InvalidFile);
  EXPECT_EQ(summary.states[1], DrawingState::Completed);
  EXPECT_FALSE(summary.AllCompleted(2));
  EXPECT_EQ(PdfFiles(out_), (std::set<std::string>{"a.pdf", "x.pdf"}));
  EXPECT_EQ(converttest::FileText(out_ / "x.pdf"), "an earlier output");  // not replaced
  EXPECT_EQ(console.str(), "Converting x.dwg ... Invalid file\nConverting a.dwg ... Completed\n");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(sink_.messages[0].caption, "Mireval");
  EXPECT_EQ(sink_.messages[0].text.rfind(In("x.dwg").string() + ": Invalid file: ", 0), 0u);
}

// A refused drawing's state and reason: a release the program cannot read is "Not
// supported", with the newest release it reads (DWG 2010 with the kit, DWG 2000 without) and
// what the user can do; the kit's reason is among the details only where the kit tried.
TEST_F(ConversionTest, RefusedDrawingsSayWhyAndWhatToDo) {
  source_.releases = {{"old.dwg", "DWG 2004"}, {"new.dwg", "DWG 2013"}};
  source_.beyondKit = {"new.dwg"};
  const std::string withoutKit =
      ", newer than DWG 2000, the newest this program reads. Save it as DWG 2000 or older, or "
      "as DXF, and convert that file.";
  const std::string withKit =
      ", newer than DWG 2010, the newest this program reads. Save it as DWG 2010 or older, or "
      "as DXF, and convert that file.";
  struct Case {
    std::string name;
    bool kit;  // the build has the kit (whose reading fails here)
    DrawingState state;
    std::string reason;
    int kitAttempts;
  };
  const std::string repair = ". Open it in your CAD program, let it repair the drawing (audit or "
                             "recover), save it and convert it again.";
  const Case cases[] = {
      {"x.dwg", false, DrawingState::InvalidFile,
       "Invalid file: the drawing cannot be read" + repair + "\nDetails: not a drawing", 0},
      {"x.dwg", true, DrawingState::InvalidFile,
       "Invalid file: the drawing cannot be read" + repair +
           "\nDetails: not a drawing; the drawing kit: cannot read x_qvv_.dwg",
       2},
      {"old.dwg", false, DrawingState::NotSupported, "Not supported: it is a DWG 2004 drawing" + withoutKit,
       0},
      {"old.dwg", true, DrawingState::InvalidFile,
       "Invalid file: it is a DWG 2004 drawing that could not be read" + repair +
           "\nDetails: the drawing kit: cannot read old_qvv_.dwg",
       2},
      {"new.dwg", true, DrawingState::NotSupported, "Not supported: it is a DWG 2013 drawing" + withKit,
       0},
      {"new.dwg", false, DrawingState::NotSupported,
       "Not supported: it is a DWG 2013 drawing" + withoutKit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.kit ? " with the kit" : " without the kit"));
    kit_ = FakeKit{};
    kit_.available = c.kit;
    kit_.failures = 2;
    sink_.messages.clear();
    fs::create_directories(In(""));
    std::ofstream(In(c.name)) << "a drawing";
    std::ostringstream console;
    EXPECT_EQ(RunCommandLine({c.name}, &console).states, std::vector<DrawingState>{c.state});
    EXPECT_EQ(console.str(), "Converting " + c.name + " ... " + DrawingStateText(c.state) + "\n");
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0].text, In(c.name).string() + ": " + c.reason);
    EXPECT_EQ(int(kit_.inputs.size()), c.kitAttempts);
    EXPECT_TRUE(PdfFiles(out_).empty());
  }
}

// A drawing that could not be read because memory ran out (the toolkit says so, or the kit)
// fails without blaming the drawing: the advice is to close other programs or to use a machine
// with more memory, never to repair it.
TEST_F(ConversionTest, ADrawingReadOutOfMemoryFailsWithTheAdviceForMemory) {
  const std::string sentence = "Failed: memory ran out while the drawing was read. Close other programs and convert "
                               "it again, or convert it on a machine with more memory.\nDetails: ";
  const std::string toolkitMemory = "the toolkit ran out of memory reading the drawing: Allocating blob buffer (210)";
  const std::string toolkitOther = "the toolkit cannot read the drawing: Can't add entity (289) at line 4796875";
  struct Case {
    std::string reason;
    bool kit;
    std::string details;
  } cases[] = {
      {toolkitMemory, false, toolkitMemory},
      {toolkitMemory, true, toolkitMemory},
      {toolkitOther, true, toolkitOther + "; the drawing kit: Out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason + (c.kit ? " with the kit" : " without the kit"));
    source_.reasons["big.dxf"] = c.reason;
    kit_ = FakeKit{};
    kit_.available = c.kit;
    kit_.failures = 2;
    kit_.refusal = "Out of memory";
    sink_.messages.clear();
    fs::create_directories(In(""));
    std::ofstream(In("big.dxf")) << "a drawing";
    EXPECT_EQ(RunCommandLine({"big.dxf"}).states, std::vector<DrawingState>{DrawingState::Failed});
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0].text, In("big.dxf").string() + ": " + sentence + c.details);
    EXPECT_TRUE(PdfFiles(out_).empty());
  }
}

// A drawing the kit reads but whose working copy the system cannot take (the temporary folder
// cannot be made, the disk is full) is no invalid drawing: it fails, saying what to mend, with
// no advice to repair it and no second attempt.
TEST_F(ConversionTest, ACopyTheSystemCannotTakeFailsWithoutBlamingTheDrawing) {
  const std::string sentence =
      "the working copy this drawing needs could not be written in the temporary folder. Make "
      "room on its disk or name a folder you may write with TMPDIR, and convert it again.";
  const char* const kept = std::getenv("TMPDIR");
  const std::string keptValue = kept != nullptr ? kept : "";
  struct Case {
    const char* what;
    bool diskFull;
    const char* tmpdir;  // nullptr: as it is
    const char* details;
    int attempts;
  } cases[] = {
      {"the disk is full", true, nullptr, "Can't write file: ", 1},
      {"TMPDIR names no folder", false, "/nonexistent/temporary", "Can't create a temporary folder in /nonexistent/temporary/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit_ = FakeKit{};
    kit_.outputFails = c.diskFull;
    sink_.messages.clear();
    source_.releases = {{"old.dwg", "DWG 2004"}};
    fs::create_directories(In(""));
    std::ofstream(In("old.dwg")) << "a drawing";
    if (c.tmpdir != nullptr) ::setenv("TMPDIR", c.tmpdir, 1);
    const ConversionSummary summary = RunCommandLine({"old.dwg"});
    if (kept != nullptr) ::setenv("TMPDIR", keptValue.c_str(), 1); else ::unsetenv("TMPDIR");
    EXPECT_EQ(summary.states, std::vector<DrawingState>{DrawingState::Failed});
    EXPECT_EQ(int(kit_.inputs.size()), c.attempts);
    ASSERT_EQ(sink_.messages.size(), 1u);
    const std::string lead = In("old.dwg").string() + ": Failed: " + sentence + "\nDetails: ";
    EXPECT_EQ(sink_.messages[0].text.rfind(lead + c.details, 0), 0u) << sink_.messages[0].text;
    EXPECT_TRUE(PdfFiles(out_).empty());
  }
}

// The words a user reads first about a drawing that was not converted: none of the
// engines' words ("toolkit", "re-save", "SAT") nor an error number, and after the problem
// what to do. sentence is what follows the state; details the line after it ("" for none).
void ExpectUsersWords(const std::string& first) {
  for (const char* word : {"toolkit", "re-save", "SAT", "error", "Error"})
    EXPECT_EQ(first.find(word), std::string::npos) << word << " in: " << first;
  for (std::size_t at = first.find('('); at != std::string::npos; at = first.find('(', at + 1))
    EXPECT_FALSE(at + 1 < first.size() && std::isdigit(static_cast<unsigned char>(first[at + 1])))
        << "an error number in: " << first;
  EXPECT_NE(first.find(". "), std::string::npos) << "no next step in: " << first;
  EXPECT_TRUE(first.ends_with(".")) << first;
}

// Every warning text the engines give about a drawing (the toolkit's open and page warnings,
// the kit's re-save warnings, one the tables do not know) reads, before its details, in a
// user's words: no kind code with a handle, no engine words, no number in brackets; it says
// what was left out, drawn in part or mended, and what to do; the engine's words follow as
// the details.
TEST(UserWarningTest, EveryWarningIsInAUsersWordsWithTheEnginesAfter) {
  const char* const warnings[] = {
      "3DSOLID 99: its SAT version 700 is not supported",
      "REGION 98: its model is in the binary SAT form, which is not supported",
      "REGION 2A: its SAT text is empty or has no version",
      "BODY 3: its SAT header cannot be read",
      "3DSOLID 4: its SAT text holds no body",
      "LINE 40: its data is damaged; what is sound is drawn",
      "entity 41: its data is damaged; what is sound is drawn",
      "HATCH 3F: its pattern data ends early",
      "HATCH 3F: a pattern family without spacing was left out",
      "HATCH 3F: its pattern needs more than ten million dashes; those finer than the device shows "
      "are drawn as continuous lines",
      "HATCH 3F: its pattern needs more than a million lines, a billion line and edge tests or ten "
      "million dashes; its boundary is drawn instead",
      "HATCH 3F: its boundary has a coordinate that is not a number",
      "HATCH 3F: its boundary counts more loops than its data holds",
      "IMAGE 4C: its size or direction cannot place it; it is not drawn",
      "1 hatch was drawn as boundary only: the drawing's hatch patterns need more than ten million dashes",
      "12 hatches were drawn as boundary only: the drawing's hatch patterns need more than ten million dashes",
      "1 entity carried a handle already in use and was given a new one",
      "2 entities carried handles already in use and were given new ones",
      "the layout \"Lost\" has no block record and is skipped",
      "the layout \"Loose\" holds no viewport and is skipped",
      "899833334 block reference cells drawn as their extents: the drawing's block references draw more than "
      "1000000 entities",
      "5 block reference cells left out: the drawing's block references draw more than 1000000 entities",
      "2 block reference(s) nested deeper than 32 levels left out",
      "3DSOLID 2A: its solid model could not be kept in the converted drawing",
      "PDFUNDERLAY 2F: it holds no graphics to draw it by and is left out",
      "EXTRUDEDSURFACE 8C: it holds no graphics to draw it by and is left out",
      "1 image drawn as its frame: its picture is not placed",
      "3 images drawn as their frames: their pictures are not placed",
      "image file \"/nonexistent/pic.png\" not found",
      "shape font \"txt\" not found: its texts are drawn in another font",
      "shape font \"ltypeshp.shx\" not found: its shapes are left out",
      "HATCH 2A: its gradient fill is drawn in the gradient's first colour",
      "HATCH 2A and 2 more: their gradient fills are drawn in their gradients' first colours",
      "MESH: this program does not read entities of its kind, and it is left out",
      "MESH 2F and 11998 more: this program does not read entities of their kind, and they are left out",
      "3 entities of further kinds this program does not read were left out",
      "Invalid group code: Object of class AcDbTable, handle 528.",
      "Dwg object improperly read: Object of class AcDbMLeaderObjectContextData, handle 2F",
      "String too long: Object with handle 30",
      "String too long: a text of 65561 bytes in the file's code page (a DWG text holds at most 65535), \"aaa...\" "
      "of entity AcDbText(2F), cut to 65530 bytes",
      "the layout \"Layout1\" shows nothing: its entities lie on layers that are off, frozen or set not to plot",
      "MULTILEADER 3F: its block content names a block the drawing lacks and is left out, the rest drawn",
      "MULTILEADER 3F and 2 more: their block contents name blocks the drawing lacks and are left out, the rest drawn",
      "MULTILEADER 3F: a spline leader line of it that no curve can be fitted through is left out, the rest drawn",
      "MULTILEADER 3F and 1 more: spline leader lines of theirs that no curve can be fitted through are left out, the "
      "rest drawn",
      "MULTILEADER 3F: the labels of its block content past the first 4096 are left out, the rest drawn",
      "MULTILEADER 3F and 1 more: the labels of their block contents past the first 4096 are left out, the rest drawn",
      "MULTILEADER 3F: it is damaged and is left out",
      "MULTILEADER 3F: its arrowhead names a block the drawing lacks, and the built-in arrowhead is drawn in its place",
      "MESH 2F and 1 more: they are damaged and are left out",
      "HATCH 30: a boundary path of it that its data do not hold whole is left out, the rest drawn",
      "HATCH 30 and 1 more: boundary paths of theirs that their data do not hold whole are left out, the rest drawn",
      "1 text was longer than the toolkit's record of its entity holds and is drawn cut short",
      "3 texts were longer than the toolkit's records of their entities hold and are drawn cut short",
      "1 name or other text was longer than the toolkit's record holds and was cut short",
      "2 names or other texts were longer than the toolkit's records hold and were cut short",
      "1 entity saved without its transparency: a file of this version has no place for it",
      "12 entities saved without their transparency: a file of this version has no place for it",
      "1 hatch saved filled in the first colour of its gradient: a file of this version has no place for gradients",
      "3 hatches saved filled in the first colours of their gradients: a file of this version has no place for "
      "gradients",
      "1 annotative object saved as a file of this version holds it: on a layer named after its annotation scale, or "
      "as a block of its copies at each scale",
      "AcDbShape(889): Can't resolve Shape name \"MY-SHAPE\" (Invalid): Removed",
      "2 annotative objects saved as a file of this version holds them: each on a layer named after its annotation "
      "scale, or as a block of its copies at each scale",
      "Header variable LATITUDE saved without its value: a file of this version has no place for it, and a reader "
      "takes its default",
      "2 header variables saved without their values: a file of this version has no place for LATITUDE, DIMLTYPE, "
      "and a reader takes their defaults",
      "SUN 23 left out: a file of this version has no record of its class",
      "Table \"ROOMS\" skipped: no such table (records left out: 2)",
      "Section \"NOTES\" skipped: no such section",
      "1 hatch holds fewer boundary paths than it says; what it holds is drawn",
      "3 polyface meshes hold fewer faces than they say; what they hold is drawn",
      "Table \"layer\" skipped: the file is damaged, a table's name is not written in capitals (records left out: 2)",
      "Section \"entities\" skipped: the file is damaged, a section's name is not written in capitals",
      "Section \"TABLES\" skipped: the file holds a second one, and the first is read",
      "Section \"ENTITIES\" skipped: the file is damaged, it holds more such sections than are read (entities left "
      "out: 3)",
      "3 more tables skipped are not listed (records left out: 5): at most 1000 names that tell of damage and as "
      "many others are",
      "500 more sections skipped are not listed: at most 1000 names that tell of damage and as many others are",
      "1 sequence of vertices or attributes ends without its SEQEND; what it holds is drawn",
      "2 sequences of vertices or attributes end without their SEQEND; what they hold is drawn",
      "Section \"FOOSECT\" skipped: the file is damaged, a section of no known name holds entities (entities left "
      "out: 2)",
      "Section \"NOTES\" skipped: no such section; the file is damaged, the section has no end, and the SECTION "
      "within it was read as a section of its own",
      "1 layer's true colour is damaged (no number); its colour index is used",
      "2 entities' true colours are damaged (no numbers); their colour indices are used",
      "HATCH 2A: its gradient fill names no colour and is drawn in the hatch's own colour",
      "HATCH 2A and 1 more: their gradient fills name no colours and are drawn in the hatches' own colours",
  };
  for (const char* warning : warnings) {
    SCOPED_TRACE(warning);
    const UserReason words = UserWarning(warning, "DWG 2010");
    const std::string& first = words.sentence;
    ExpectUsersWords(first);
    for (const char* word : {"block record", "handle", "AcDb", "3DSOLID", "REGION", "BODY", "LINE", "HATCH", "IMAGE",
                             "PDFUNDERLAY", "SURFACE", "MESH", "MULTILEADER", "SUN", "could not be drawn whole"})
      EXPECT_EQ(first.find(word), std::string::npos) << word << " in: " << first;
    EXPECT_EQ(words.details, warning);
  }
  // A text kept for other programs that the copy cuts changes nothing drawn: no repair advice.
  EXPECT_EQ(UserWarning("String too long: Object with handle 30", "DWG 2010").sentence,
            "a text the drawing keeps for other programs was longer than the copy this program draws "
            "from holds. Such texts are not drawn: the page needs nothing done.");
  // What the copy has no record for draws nothing: no repair advice.
  EXPECT_EQ(UserWarning("SUN 23 left out: a file of this version has no record of its class", "DWG 2010").sentence,
            "something the drawing keeps for other programs has no place in the copy this program draws from and "
            "was left out of it. It is not drawn: the page needs nothing done.");
  // A light never plots: left out by either road, it is told as not drawn, without advice.
  const std::pair<const char*, const char*> lights[] = {
      {"LIGHT 2F: it holds no graphics to draw it by and is left out",
       "a light was not drawn: a light lights the drawing's rendered views and never plots. The page needs nothing "
       "done."},
      {"LIGHT 2F: this program does not read entities of its kind, and it is left out",
       "a light was not drawn: a light lights the drawing's rendered views and never plots. The page needs nothing "
       "done."},
      {"LIGHT 2F and 9 more: this program does not read entities of their kind, and they are left out",
       "10 lights were not drawn: lights light the drawing's rendered views and never plot. The page needs nothing "
       "done."},
  };
  for (const auto& [warning, sentence] : lights) {
    SCOPED_TRACE(warning);
    EXPECT_EQ(UserWarning(warning, "DWG 2010").sentence, sentence);
    EXPECT_TRUE(TellsNeverPlotted(warning));
  }
  EXPECT_FALSE(TellsNeverPlotted("MESH 30: it is damaged and is left out"));
  EXPECT_FALSE(TellsNeverPlotted("the layout \"LIGHT 2F: x\" has no block record and is skipped"));
  // A table of no known name holds nothing drawn, whichever reader passed it over.
  EXPECT_EQ(UserWarning("Table \"ROOMS\" skipped: no such table (records left out: 2)", "DWG 2010").sentence,
            "the drawing's table \"ROOMS\" was left out with its records: this program knows no table of that name. "
            "Nothing drawn depends on it: the page needs nothing done.");
  // A section of no known name likewise; one of a known name in small letters is damage, with the repair advice.
  EXPECT_EQ(UserWarning("Section \"NOTES\" skipped: no such section", "DWG 2010").sentence,
            "the drawing's section \"NOTES\" was left out with what it holds: this program knows no section of that "
            "name. Nothing drawn depends on it: the page needs nothing done.");
  EXPECT_EQ(UserWarning("Table \"layer\" skipped: the file is damaged, a table's name is not written in capitals "
                        "(records left out: 2)", "DWG 2010").sentence,
            "the drawing's table \"layer\" was left out with its records: the file is damaged, as the table's name "
            "is not written in capitals. What its records give is missing from the page. Open the drawing in your "
            "CAD program, let it repair the drawing (audit or recover), save it and convert it again.");
  // A section of no known name holding entities, and one a SECTION comes within, are damage.
  EXPECT_EQ(UserWarning("Section \"FOOSECT\" skipped: the file is damaged, a section of no known name holds "
                        "entities (entities left out: 2)", "DWG 2010").sentence,
            "the drawing's section \"FOOSECT\" was left out with the entities it holds: the file is damaged, as no "
            "section of that name holds entities. What it holds is missing from the page. Open the drawing in your "
            "CAD program, let it repair the drawing (audit or recover), save it and convert it again.");
  EXPECT_EQ(UserWarning("Section \"NOTES\" skipped: no such section; the file is damaged, the section has no end, "
                        "and the SECTION within it was read as a section of its own", "DWG 2010").sentence,
            "the drawing's section \"NOTES\" has no end: the file is damaged, and what follows it was read as a "
            "section of its own. What the section holds is missing from the page. Open the drawing in your CAD "
            "program, let it repair the drawing (audit or recover), save it and convert it again.");
  // Tables past the names listed: counted, with the repair advice.
  EXPECT_EQ(UserWarning("3 more tables skipped are not listed (records left out: 5): at most 1000 names that tell "
                        "of damage and as many others are", "DWG 2010").sentence,
            "3 more of the drawing's tables were left out with their records, as told above, and are not named one "
            "by one. If the page misses what they give, the file is damaged. Open the drawing in your CAD program, "
            "let it repair the drawing (audit or recover), save it and convert it again.");
  // Entities holding fewer items than they say: the damage, what is drawn and the repair advice.
  EXPECT_EQ(UserWarning("3 splines hold fewer control points than they say; what they hold is drawn", "DWG 2010")
                .sentence,
            "3 splines hold fewer control points than their data say: the file was cut short or damaged. What they "
            "hold is drawn. Open the drawing in your CAD program, let it repair the drawing (audit or recover), save "
            "it and convert it again.");
  // An xrecord text the DXF copy keeps in pieces changes nothing drawn.
  EXPECT_EQ(UserWarning("String too long: Object of class AcDbXrecord, handle 32", "DWG 2010").sentence,
            UserWarning("String too long: Object with handle 30", "DWG 2010").sentence);
  // A text kept for other programs that the copy cuts changes nothing drawn: no repair advice; a
  // text of an entity the copy cuts is drawn cut (the record is named after the text's beginning,
  // whatever words that holds), the DWG copy's and the DXF copy's alike.
  const std::string notDrawn = "a text the drawing keeps for other programs was longer than the copy this program "
                               "draws from holds. Such texts are not drawn: the page needs nothing done.";
  const std::string drawnCut = "a text was drawn cut short: it is longer than the copy this program draws from "
                               "holds. Split it into shorter texts in your CAD program and convert the drawing again.";
  // A name an entity gives (a shape's) is no text to split.
  const std::string nameCut = "a name of the drawing was cut short: it is longer than the copy this program draws "
                              "from holds. If the page misses what it names, shorten it in your CAD program and "
                              "convert the drawing again.";
  // An xrecord's text the copy keeps whole in pieces is no text lost.
  const std::string keptInPieces = "a text the drawing keeps for other programs was kept in pieces in the copy this "
                                   "program draws from, as it is longer than one of the copy's lines holds; nothing "
                                   "of it is lost. Such texts are not drawn: the page needs nothing done.";
  const std::pair<const char*, const std::string*> longTexts[] = {
      {"String too long: a text of 3000 units (an xrecord's DXF line holds at most 2047 units), \"aaa...\" of record "
       "AcDbXrecord(39), kept in pieces of 255 units", &keptInPieces},
      {"String too long: Object with handle 30", &notDrawn},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of entity "
       "AcDbShape(2F), cut to 2049 units", &nameCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"AcDbShape(...\" of entity "
       "AcDbText(2F), cut to 2049 units", &drawnCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of entity "
       "AcDbShapeOfMine(2F), cut to 2049 units", &drawnCut},
      {"String too long: a text of 70000 bytes in the file's code page (a DWG text holds at most 65535), \"aaa...\", "
       "in the class list, cut to 65535 bytes", &nameCut},
      {"String too long: a text of 70000 units (a DWG text holds at most 65535), \"aaa...\" of record "
       "AcDbXrecord(2A), cut to 65535 units", &notDrawn},
      {"String too long: a text of 65561 bytes in the file's code page (a DWG text holds at most 65535), "
       "\"a of entity b...\" of record AcDbDictionary(C), cut to 65530 bytes", &notDrawn},
      {"String too long: a text of 65561 bytes in the file's code page (a DWG text holds at most 65535), "
       "\"aaa...\" of entity AcDbText(2F), cut to 65530 bytes", &drawnCut},
      {"String too long: a text of 70000 units (a DWG text holds at most 65535), \"x\"y...\", field name of "
       "entity AcDbMText(30), cut to 65534 units", &drawnCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of entity "
       "AcDbText(2F), cut to 2049 units", &drawnCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of entity "
       "AcDbAttribute(30), cut to 2049 units", &drawnCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of entity "
       "AcDbAttributeDefinition(31), cut to 2049 units", &drawnCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of record "
       "AcDbXrecord(32), cut to 2049 units", &notDrawn},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\", in the header "
       "variables or the class list, cut to 2049 units", &notDrawn},
      // An entity's extended-data text is no text drawn, whatever its beginning says.
      {"String too long: a text of 300 bytes in the file's code page (an extended-data text of this version holds "
       "at most 255 bytes), \"ccc...\" of entity AcDbLine(30), cut to 255 bytes", &notDrawn},
      {"String too long: a text of 281 bytes in the file's code page (this field of an R12 file holds at most 255 "
       "bytes), \"ccc...\", field extended data (1000) of entity AcDbLine(30), cut to 255 bytes", &notDrawn},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \" (an extended-data text "
       "...\" of entity AcDbText(2F), cut to 2049 units", &drawnCut},
  };
  for (const auto& [warning, sentence] : longTexts) {
    SCOPED_TRACE(warning);
    EXPECT_EQ(UserWarning(warning, "DWG 2010").sentence, *sentence);
  }
  // Texts the toolkit keeps cut short, one line a drawing for each kind: those entities draw are
  // told drawn cut (their count when more than one), names and other texts told cut; and the
  // transparency no page draws.
  const std::pair<const char*, const char*> toolkitCuts[] = {
      {"1 text was longer than the toolkit's record of its entity holds and is drawn cut short",
       "a text was drawn cut short: it is longer than this program draws. Split it into shorter texts in your CAD "
       "program and convert the drawing again."},
      {"3 texts were longer than the toolkit's records of their entities hold and are drawn cut short",
       "3 texts were drawn cut short: they are longer than this program draws. Split them into shorter texts in your "
       "CAD program and convert the drawing again."},
      {"1 name or other text was longer than the toolkit's record holds and was cut short",
       "a name or other text of the drawing was cut short: it is longer than this program keeps. If the page misses "
       "what it names, shorten it in your CAD program and convert the drawing again."},
      {"2 names or other texts were longer than the toolkit's records hold and were cut short",
       "2 names or other texts of the drawing were cut short: they are longer than this program keeps. If the page "
       "misses what they name, shorten them in your CAD program and convert the drawing again."},
      // The copy's lost transparency changes nothing drawn: no repair advice, the count told; the
      // toolkit's own read draws none either, told alike.
      {"12 entities saved without their transparency: a file of this version has no place for it",
       "the copy this program draws from holds no transparency of 12 entities. This program draws no transparency: "
       "the page needs nothing done."},
      {"1 entity saved without its transparency: a file of this version has no place for it",
       "the copy this program draws from holds no transparency of 1 entity. This program draws no transparency: the "
       "page needs nothing done."},
      // A setting naming a record the drawing lacks sets only what new objects take.
      {"Database header: System Variable \"DIMSTYLE\" \"ISO-25\" - Is not in table",
       "the drawing's setting \"DIMSTYLE\" names a record the drawing does not hold, so the standard one stands in for "
       "it. It sets what new objects take, and nothing drawn depends on it: the page needs nothing done."},
      // Nor does its lost true colour, drawn as the nearest indexed colour as every true colour is.
      {"23 entities saved without their true colour: a file of this version has no place for it",
       "the copy this program draws from holds no true colour of 23 entities: they are drawn in the nearest of the "
       "255 indexed colours, as this program draws every true colour. The page needs nothing done."},
      {"1 entity saved without its true colour: a file of this version has no place for it",
       "the copy this program draws from holds no true colour of 1 entity: it is drawn in the nearest of the 255 "
       "indexed colours, as this program draws every true colour. The page needs nothing done."},
      {"3 records of the LAYER table saved without their true colour: a file of this version has no place for it",
       "the copy this program draws from holds no true colour of 3 layers: what they colour is drawn in the nearest "
       "of the 255 indexed colours, as this program draws every true colour. The page needs nothing done."},
      {"1 record of the LAYER table saved without its true colour: a file of this version has no place for it",
       "the copy this program draws from holds no true colour of a layer: what it colours is drawn in the nearest of "
       "the 255 indexed colours, as this program draws every true colour. The page needs nothing done."},
      // The copy's gradients are filled in their first colours, told as the toolkit's own read
      // of a gradient tells it.
      {"1 hatch saved filled in the first colour of its gradient: a file of this version has no place for gradients",
       "1 hatch was filled in the first colour of its gradient: this program draws no colour gradients. The drawing "
       "needs nothing done."},
      {"3 hatches saved filled in the first colours of their gradients: a file of this version has no place for "
       "gradients",
       "3 hatches were filled in the first colours of their gradients: this program draws no colour gradients. The "
       "drawing needs nothing done."},
      // A shape no font found here names is left out, told by its name, read or removed alike.
      {"Can't resolve Shape name \"MY-SHAPE\"",
       "a shape was left out: no shape font found here holds a shape of its name \"MY-SHAPE\". Install the shape "
       "fonts of the drawing, or add the folder that holds them to the SHX font directories, and convert the drawing "
       "again."},
      {"AcDbShape(889): Can't resolve Shape name \"MY-SHAPE\" (Invalid): Removed",
       "a shape was left out: no shape font found here holds a shape of its name \"MY-SHAPE\". Install the shape "
       "fonts of the drawing, or add the folder that holds them to the SHX font directories, and convert the drawing "
       "again."},
      // The copy's annotative objects are held as older versions hold them, the count told.
      {"2 annotative objects saved as a file of this version holds them: each on a layer named after its annotation "
       "scale, or as a block of its copies at each scale",
       "2 annotative objects were drawn as the copy this program draws from holds them, as older CAD versions keep "
       "them: each on a layer named after its annotation scale, or as a copy at each of its scales. The drawing needs "
       "nothing done."},
      {"1 annotative object saved as a file of this version holds it: on a layer named after its annotation scale, or "
       "as a block of its copies at each scale",
       "1 annotative object was drawn as the copy this program draws from holds it, as older CAD versions keep it: on "
       "a layer named after its annotation scale, or as a copy at each of its scales. The drawing needs nothing "
       "done."},
      // Nor do the settings the copy has no place for.
      {"Header variable LATITUDE saved without its value: a file of this version has no place for it, and a reader "
       "takes its default",
       "the copy this program draws from holds no value of 1 setting of the drawing: a file of its version has no "
       "place for it. Nothing drawn depends on it: the page needs nothing done."},
      {"2 header variables saved without their values: a file of this version has no place for LATITUDE, DIMLTYPE, "
       "and a reader takes their defaults",
       "the copy this program draws from holds no value of 2 settings of the drawing: a file of its version has no "
       "place for them. Nothing drawn depends on them: the page needs nothing done."},
      {"12 entities have a transparency, which the toolkit does not draw",
       "12 entities were drawn without their transparency. This program draws no transparency: the page needs "
       "nothing done."},
      {"1 entity has a transparency, which the toolkit does not draw",
       "1 entity was drawn without its transparency. This program draws no transparency: the page needs nothing "
       "done."},
  };
  for (const auto& [warning, sentence] : toolkitCuts) {
    SCOPED_TRACE(warning);
    EXPECT_EQ(UserWarning(warning, "DWG 2010").sentence, sentence);
  }
  // The warnings past the most the toolkit lists are told by their count.
  const std::pair<const char*, const char*> unlisted[] = {
      {"5 more warnings of the drawing were not listed: at most 1000 are",
       "5 more warnings of the drawing were not listed: this program lists at most 1000 for a drawing."},
      {"1 more warning of the drawing was not listed: at most 1000 are",
       "1 more warning of the drawing was not listed: this program lists at most 1000 for a drawing."},
  };
  for (const auto& [warning, sentence] : unlisted) EXPECT_EQ(UserWarning(warning, "DWG 2010").sentence, sentence);
  // Of what the DXF writer cuts to fit a line, a dimension's text is drawn cut, a layer's name
  // not; records it renames are told as renamed, by their count.
  const std::string renamedMany =
      "2 records of the drawing were renamed in the file written: their names are longer than a DXF file holds, so "
      "each was cut short and ended with a number that keeps it apart. Shorten such names in your CAD program to "
      "keep them whole.";
  const std::string renamedOne =
      "1 record of the drawing was renamed in the file written: its name is longer than a DXF file holds, so it "
      "was cut short and ended with a number that keeps it apart. Shorten such names in your CAD program to keep "
      "them whole.";
  const std::string entriesRenamedMany =
      "2 entries of dictionaries of the drawing were renamed in the file written: their names are longer than a DXF "
      "file holds, so each was cut short and ended with a number that keeps it apart. Shorten such names in your "
      "CAD program to keep them whole.";
  const std::pair<const char*, const std::string*> dxfCuts[] = {
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of entity "
       "AcDbRotatedDimension(8B), cut to 2049 units", &drawnCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of entity "
       "AcDb2LineAngularDimension(8C), cut to 2049 units", &drawnCut},
      {"String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"aaa...\" of record "
       "AcDbLayerTableRecord(8D), cut to 2049 units", &notDrawn},
      {"2 records of the BLOCK_RECORD table renamed in the DXF file: their names are longer than a line holds, each "
       "cut to fit and given a suffix that keeps it unique", &renamedMany},
      {"1 record of the LAYER table renamed in the DXF file: its name is longer than a line holds, cut to fit and "
       "given a suffix that keeps it unique", &renamedOne},
      {"2 entries of AcDbDictionary(30) renamed in the DXF file: their names are longer than a line holds, each cut "
       "to fit and given a suffix that keeps it unique", &entriesRenamedMany},
  };
  for (const auto& [warning, sentence] : dxfCuts) {
    SCOPED_TRACE(warning);
    const UserReason words = UserWarning(warning, "DWG 2010");
    EXPECT_EQ(words.sentence, *sentence);
    ExpectUsersWords(words.sentence);
  }
  // Entities of kinds past the kinds the reader names are counted together.
  EXPECT_EQ(UserWarning("3 entities of further kinds this program does not read were left out", "DWG 2010").sentence,
            "3 more entities were left out: this program does not read entities of their kinds. To have them "
            "on the page, turn them into plain entities in your CAD program and convert the drawing again.");
  EXPECT_EQ(UserWarning("1 entity of further kinds this program does not read was left out", "DWG 2010").sentence,
            "1 more entity was left out: this program does not read entities of its kind. To have it on "
            "the page, turn it into a plain entity in your CAD program and convert the drawing again.");
  EXPECT_EQ(UserWarning("3DSOLID 99: its SAT version 700 is not supported", "DWG 2010").sentence,
            "a 3D solid of a newer format was left out. Open the drawing in your CAD program, save "
            "it as DWG 2010 or older, and convert that file.");
  EXPECT_EQ(UserWarning("REGION 98: its model is in the binary SAT form, which is not supported", "DWG 2010").sentence,
            "a region of a newer format was left out: the drawing keeps its model in a binary form this "
            "program does not read. Open the drawing in your CAD program, save it as DWG 2010 or older, "
            "and convert that file.");
  // A line naming many entities of a kind names them all, one without a handle names it alone.
  EXPECT_EQ(UserWarning("CAMERA 2F and 11998 more: this program does not read entities of their kind, and they are "
                        "left out", "DWG 2010").sentence,
            "11999 entities were left out: this program does not read entities of their kind. To have them on the "
            "page, turn them into plain entities in your CAD program and convert the drawing again.");
  EXPECT_EQ(UserWarning("CAMERA: this program does not read entities of its kind, and it is left out", "DWG 2010")
                .sentence,
            "an entity was left out: this program does not read entities of its kind. To have it on the page, turn "
            "it into plain entities in your CAD program and convert the drawing again.");
  EXPECT_EQ(UserWarning("LINE 40: its data is damaged; what is sound is drawn", "DWG 2010").sentence,
            "a line with damaged data was drawn in part. Open the drawing in your CAD program, let it "
            "repair the drawing (audit or recover), save it and convert it again.");
  // A multileader drawn without a part of it is told drawn, without that part; one of a kind
  // this program reads, passed over whole for its damaged data or its missing block, is told
  // left out; so are the block references and dimensions the renderer could not draw.
  const std::string repair = " Open the drawing in your CAD program, let it repair the drawing (audit or recover), "
                             "save it and convert it again.";
  const struct {
    const char* warning;
    std::string sentence;
  } leftOut[] = {
      {"MULTILEADER 3F: its block content names a block the drawing lacks and is left out, the rest drawn",
       "a multileader was drawn without its block: the drawing lacks the block it shows." + repair},
      {"MULTILEADER 3F and 2 more: their block contents name blocks the drawing lacks and are left out, the rest drawn",
       "3 multileaders were drawn without their blocks: the drawing lacks the blocks they show." + repair},
      {"MULTILEADER 3F: its arrowhead names a block the drawing lacks, and the built-in arrowhead is drawn in its place",
       "a multileader was drawn with a plain arrowhead: the drawing lacks the block of its arrowhead." + repair},
      {"MULTILEADER 3F and 1 more: their arrowheads name blocks the drawing lacks, and the built-in arrowhead is drawn "
       "in their place",
       "2 multileaders were drawn with plain arrowheads: the drawing lacks the blocks of their arrowheads." + repair},
      {"INSERT 2F: it names a block the drawing does not hold and is left out",
       "a block reference was left out: the drawing lacks the block it names." + repair},
      {"INSERT 2F and 2 more: they name blocks the drawing does not hold and are left out",
       "3 block references were left out: the drawing lacks the blocks they name." + repair},
      {"MULTILEADER 3F: it is damaged and is left out", "a multileader with damaged data was left out." + repair},
      {"HATCH 2A: its gradient fill is drawn in the gradient's first colour",
       "a hatch was filled in the first colour of its gradient: this program draws no colour gradients. The drawing "
       "needs nothing done."},
      {"HATCH 2A and 2 more: their gradient fills are drawn in their gradients' first colours",
       "3 hatches were filled in the first colours of their gradients: this program draws no colour gradients. The "
       "drawing needs nothing done."},
      {"HATCH 2A and 1 more: their gradient fills name no colours and are drawn in the hatches' own colours",
       "2 hatches were filled in their own colours: their gradients name no colours, and this program draws no "
       "colour gradients. The drawing needs nothing done."},
      {"EXTRUDEDSURFACE 8C: it holds no graphics to draw it by and is left out",
       "an extruded surface was left out: the drawing holds no picture of it that this program can draw. To have it "
       "on the page, turn it into plain entities in your CAD program and convert the drawing again."},
      {"MESH 2F and 1 more: they are damaged and are left out", "2 meshes with damaged data were left out." + repair},
      {"MESH 2F: it is drawn at a lower smoothing level than it asks: too many faces",
       "a mesh was drawn at a lower smoothing level than it asks: it has too many faces to smooth that far. The "
       "drawing needs nothing done."},
      {"MESH 2F and 2 more: they are drawn at a lower smoothing level than they ask: too many faces",
       "3 meshes were drawn at a lower smoothing level than they ask: they have too many faces to smooth that far. "
       "The drawing needs nothing done."},
      {"MESH 2F and 1 more: they are drawn at a lower smoothing level than they ask: 4 is the most",
       "2 meshes were drawn at a lower smoothing level than they ask: this program smooths meshes by at most 4 "
       "steps. The drawing needs nothing done."},
      // The kit's copy tells a mesh above the levels drawn in the toolkit's words.
      {"MESH 2F: it is drawn at a lower smoothing level than it asks: 4 is the most",
       "a mesh was drawn at a lower smoothing level than it asks: this program smooths meshes by at most 4 steps. "
       "The drawing needs nothing done."},
      {"MESH 2F: it is damaged and is left out", "a mesh with damaged data was left out." + repair},
      // Block references and dimensions the renderer could not draw, one line of each kind.
      {"1 block reference naming a block the drawing does not hold left out",
       "1 block reference was left out: the drawing lacks the block it names." + repair},
      {"12 block references naming a block the drawing does not hold left out",
       "12 block references were left out: the drawing lacks the blocks they name." + repair},
      {"1 block reference inserting its own block left out",
       "1 block reference was left out: it lies inside the block it inserts, which would repeat it without end." +
           repair},
      {"3 block references inserting their own block left out",
       "3 block references were left out: each lies inside the block it inserts, which would repeat it without "
       "end." + repair},
      {"1 dimension without its block left out",
       "1 dimension was left out: the drawing lacks the block that holds its picture." + repair},
      {"4 dimensions without their block left out",
       "4 dimensions were left out: the drawing lacks the blocks that hold their pictures." + repair},
      {"1 multiple block reference drawn with one row or column: its row or column count is not from 1 to 32767",
       "1 block reference with rows and columns was drawn with one row or column: it gives more than 32767 of "
       "them, or fewer than 1. Explode it or split it into smaller ones in your CAD program and convert the "
       "drawing again."},
      {"2 multiple block references drawn with one row or column: their row or column counts are not from 1 to "
       "32767",
       "2 block references with rows and columns were drawn with one row or column: they give more than 32767 of "
       "them, or fewer than 1. Explode them or split them into smaller ones in your CAD program and convert the "
       "drawing again."},
      {"external reference \"/nonexistent/other.dwg\" left out: its drawing cannot be found, read or drawn",
       "the external reference \"/nonexistent/other.dwg\" was left out: the drawing it names cannot be found, read "
       "or drawn. Put the referenced file beside the drawing or where that path names it, check that you may read "
       "it, and convert the drawing again."},
      {"external reference \"/drawings/a.dwg\" left out: it refers to a drawing that contains it",
       "the external reference \"/drawings/a.dwg\" was left out: it refers to a drawing that contains it, which "
       "would repeat it without end. The drawing needs nothing done."},
      {"CIRCLE 30: it is damaged and is left out", "a circle with damaged data was left out." + repair},
      {"ACAD_PROXY_ENTITY 30: it is damaged and is left out", "a custom object with damaged data was left out." + repair},
      {"HATCH 30: a boundary path of it that its data do not hold whole is left out, the rest drawn",
       "a hatch was drawn without a boundary path of it that is damaged." + repair},
      {"HATCH 30 and 1 more: boundary paths of theirs that their data do not hold whole are left out, the rest drawn",
       "2 hatches were drawn without boundary paths of theirs that are damaged." + repair},
  };
  for (const auto& c : leftOut) EXPECT_EQ(UserWarning(c.warning, "DWG 2010").sentence, c.sentence) << c.warning;
  // The work the drawing's block references ask for is not damage.
  EXPECT_EQ(UserWarning("5 block reference cells left out: the drawing's block references draw more than 1000000 "
                        "entities", "DWG 2010").sentence,
            "5 copies of blocks were left out: the drawing's block references draw more than this program "
            "draws of them. Explode or thin out the largest multiple or nested blocks in your CAD program to "
            "see them all.");
  EXPECT_EQ(UserWarning("2 block reference(s) nested deeper than 32 levels left out", "DWG 2010").sentence,
            "2 blocks nested too deep to draw were left out. Explode the deepest blocks in your CAD program "
            "and convert the drawing again.");
  EXPECT_EQ(UserWarning("the layout \"Lost\" has no block record and is skipped", "DWG 2010").sentence,
            "the layout \"Lost\" was left out: its contents cannot be found. Open the drawing in your "
            "CAD program, let it repair the drawing (audit or recover), save it and convert it again.");
  EXPECT_EQ(UserWarning("the layout \"Loose\" holds no viewport and is skipped", "DWG 2010").sentence,
            "the layout \"Loose\" was left out: it holds entities but no viewport, and this program converts "
            "only layouts that hold one. To have its entities in the PDF, add a viewport to it, or move them to "
            "a layout that has one, in your CAD program and convert the drawing again.");
  EXPECT_EQ(UserWarning("font \"es.shx\" not found: its texts are drawn in another font, its shapes left out",
                        "DWG 2010")
                .sentence,
            "the font \"es.shx\" was not found: its texts were drawn in another font and its shapes were left "
            "out. Install the font, or add the folder that holds it to the SHX font directories, and convert "
            "the drawing again.");
  // A shape font is told for its texts and for its shapes apart: shapes are said left out only by the second.
  EXPECT_EQ(UserWarning("shape font \"txt\" not found: its texts are drawn in another font", "DWG 2010").sentence,
            "the font \"txt\" was not found: its texts were drawn in another font. Install the font, or add the "
            "folder that holds it to the SHX font directories, and convert the drawing again.");
  EXPECT_EQ(UserWarning("shape font \"ltypeshp.shx\" not found: its shapes are left out", "DWG 2010").sentence,
            "the font \"ltypeshp.shx\" was not found: its shapes were left out. Install the font, or add the folder "
            "that holds it to the SHX font directories, and convert the drawing again.");
  EXPECT_EQ(UserWarning("font \"Gone.ttf\" not found: its texts are drawn in another font", "DWG 2010").sentence,
            "the font \"Gone.ttf\" was not found: its texts were drawn in another font. Install the font and "
            "convert the drawing again.");
  // Images are drawn as their frames; a picture file not found is named.
  const struct {
    const char* warning;
    const char* sentence;
  } images[] = {
      {"1 image drawn as its frame: its picture is not placed",
       "1 image was drawn as its frame: this program does not place pictures. The drawing needs nothing done."},
      {"12 images drawn as their frames: their pictures are not placed",
       "12 images were drawn as their frames: this program does not place pictures. The drawing needs nothing "
       "done."},
      {"image file \"/nonexistent/pic.png\" not found",
       "the picture file \"/nonexistent/pic.png\" of an image of the drawing was not found. Check that it lies "
       "where the drawing names it."},
      {"image file \"C:\\pics\\a b: c.png\" not found",
       "the picture file \"C:\\pics\\a b: c.png\" of an image of the drawing was not found. Check that it "
       "lies where the drawing names it."},
  };
  for (const auto& c : images) EXPECT_EQ(UserWarning(c.warning, "DWG 2010").sentence, c.sentence) << c.warning;
  // A page its layers leave empty names what brings each state of layer it names onto the page.
  const std::string hidden = "the layout \"Layout1\" shows nothing: its entities lie on layers that are ";
  EXPECT_EQ(UserWarning(hidden + "set not to plot", "DWG 2010").sentence,
            "the page of the layout \"Layout1\" is empty: everything on it lies on layers that are set not to "
            "plot. To have it on the page, set those layers to plot in your CAD program and convert the drawing "
            "again.");
  EXPECT_EQ(UserWarning(hidden + "off, frozen or set not to plot", "DWG 2010").sentence,
            "the page of the layout \"Layout1\" is empty: everything on it lies on layers that are off, frozen or "
            "set not to plot. To have it on the page, turn those layers on, thaw them or set them to plot in your "
            "CAD program and convert the drawing again.");
}

// The pages of one drawing each tell what they left out: ten layouts viewing one hatch storm
// tell it once, with the largest count; other warnings are kept in their order, repeats once.
TEST(UserWarningTest, WarningsOfADrawingsPagesAreToldOnce) {
  const std::string hatches = " hatches were drawn as boundary only: the drawing's hatch patterns need more than ten "
                              "million dashes";
  const std::string oneHatch = "1 hatch was drawn as boundary only: the drawing's hatch patterns need more than ten "
                               "million dashes";
  const std::string cells = " block reference cells drawn as their extents: the drawing's block references draw "
                            "more than 1000000 entities";
  const struct Case {
    const char* name;
    std::vector<std::string> pages, told;
  } cases[] = {
      {"counts of eleven pages", {"38" + hatches, "40" + hatches, "40" + hatches, "12" + hatches}, {"40" + hatches}},
      {"singular and plural", {oneHatch, "3" + hatches}, {"3" + hatches}},
      {"one hatch on every page", {oneHatch, oneHatch}, {oneHatch}},
      {"one image, then three",
       {"1 image drawn as its frame: its picture is not placed", "3 images drawn as their frames: their pictures are "
        "not placed"},
       {"3 images drawn as their frames: their pictures are not placed"}},
      {"kinds kept apart in order",
       {"LINE 40: its data is damaged", "5" + cells, "2" + hatches, "LINE 40: its data is damaged", "9" + cells},
       {"LINE 40: its data is damaged", "9" + cells, "2" + hatches}},
      {"the drawing's count of warnings not listed, singular then plural",
       {"1 more warning of the drawing was not listed: at most 1000 are",
        "4 more warnings of the drawing were not listed: at most 1000 are"},
       {"4 more warnings of the drawing were not listed: at most 1000 are"}},
  };
  for (const Case& c : cases) EXPECT_EQ(OncePerDrawing(c.pages), c.told) << c.name;
}

// A text the kit cut in its copy and the toolkit cut again is told once, by the toolkit's line
// (what the page shows), the kit's words among its details: as many of the kit's as the
// toolkit's line of texts drawn cut counts, held back with that line to be joined with the
// draws'; every shape or class name the kit cut joins the toolkit's line of names cut. The rest, and every
// other warning, told as they were, the kit's first; kit lines of one sentence told once with
// each one's details.
TEST(UserWarningTest, ATextCutInTheCopyAndAgainIsToldOnce) {
  const std::string kitCut = "String too long: a text of 65547 bytes in the file's code page (a DWG text holds at "
                             "most 65535), \"aaa...\" of entity AcDbText(2F), cut to 65530 bytes";
  const std::string kitCut2 = "String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"bbb...\" "
                              "of entity AcDbAttribute(30), cut to 2049 units";
  const std::string shapeCut = "String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"sss...\" "
                               "of entity AcDbShape(33), cut to 2049 units";
  const std::string shapeCut2 = "String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"sss...\" "
                                "of entity AcDbShape(34), cut to 2049 units";
  const std::string classCut = "String too long: a text of 3000 units (a DXF line holds at most 2049 bytes), \"ccc...\", "
                               "in the class list, cut to 2049 units";
  const std::string kitOther = "String too long: Object with handle 31";
  const std::string shapeUnresolved = "Can't resolve Shape name \"MY-SHAPE\"";
  const std::string shapeRemoved = "AcDbShape(889): Can't resolve Shape name \"MY-SHAPE\" (Invalid): Removed";
  const std::string one = "1 text was longer than the toolkit's record of its entity holds and is drawn cut short";
  const std::string two = "2 texts were longer than the toolkit's records of their entities hold and are drawn cut short";
  const std::string name = "1 name or other text was longer than the toolkit's record holds and was cut short";
  const std::string renamed = "1 entity carried a handle already in use and was given a new one";
  const auto words = [](const std::string& warning) { return UserWarning(warning, "DWG 2010"); };
  const auto with = [](UserReason reason, const std::string& kit) {
    reason.details += "\nDetails: " + kit;
    return reason;
  };
  const struct Case {
    const char* name;
    std::vector<std::string> kit, mending;
    std::vector<UserReason> told;
    std::string held, heldDetails;
  } cases[] = {
      {"one text cut twice", {kitCut, kitOther}, {renamed, one}, {words(kitOther), words(renamed)}, one,
       "\nDetails: " + kitCut},
      {"two texts the toolkit counts", {kitCut, kitCut2}, {two}, {}, two, "\nDetails: " + kitCut + "\nDetails: " + kitCut2},
      {"more the kit cut than the toolkit counts", {kitCut, kitCut2}, {one}, {words(kitCut2)}, one,
       "\nDetails: " + kitCut},
      {"none the toolkit cut", {kitCut}, {renamed}, {words(kitCut), words(renamed)}, "", ""},
      {"none the kit cut", {kitOther}, {one}, {words(kitOther)}, one, ""},
      {"a shape's name cut twice", {shapeCut}, {renamed, name}, {words(renamed), with(words(name), shapeCut)}, "", ""},
      {"two shapes of one name beside a text", {shapeCut, kitCut, shapeCut2}, {name, one},
       {with(with(words(name), shapeCut), shapeCut2)}, one, "\nDetails: " + kitCut},
      {"a shape's name only the kit cut", {shapeCut}, {one}, {words(shapeCut)}, one, ""},
      {"a class name cut twice", {classCut}, {name}, {with(words(name), classCut)}, "", ""},
      {"a shape the read could not resolve and the save removed", {shapeUnresolved, shapeRemoved}, {},
       {with(words(shapeUnresolved), shapeRemoved)}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CopyWarningsTold told = CopyWarnings(c.kit, c.mending, "DWG 2010");
    std::vector<std::string> texts, expected;
    for (const UserReason& reason : told.told) texts.push_back(reason.Text());
    for (const UserReason& reason : c.told) expected.push_back(reason.Text());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(told.textsDrawnCut, c.held);
    EXPECT_EQ(told.textsDrawnCutDetails, c.heldDetails);
  }
}

// Every way the reading of a drawing fails, with the source's reason as the real source words
// it and the kit (where it tries) failing too, or making a copy that cannot be opened; last, a
// drawing whose layout cannot be drawn.
TEST_F(ConversionTest, ReasonsAreInAUsersWordsWithTheDetailsAfter) {
  const std::string saveAs = "Open it in your CAD program, save it as DWG 2010 or older, or as "
                             "DXF, and convert that file.";
  const std::string repair = "Open it in your CAD program, let it repair the drawing (audit or "
                             "recover), save it and convert it again.";
  struct Case {
    std::string name, reason;
    bool forKit;  // the source asks for the kit's re-save
    DrawingState state;
    std::string sentence, details;
    std::string kitRefusal = "";  // the kit's own reason, when not of the input it cannot read
  };
  const Case cases[] = {
      {"locked.dwg", "the file cannot be opened: Permission denied", false, DrawingState::InvalidFile,
       "the file cannot be opened (Permission denied). Check that the file exists and that you "
       "may read it.",
       ""},
      {"empty.dxf", "the file is empty", true, DrawingState::InvalidFile,
       "the file is empty. Check that the drawing was saved completely, and convert it again.",
       ""},
      {"notes.dwg", "the file is not a DWG or DXF drawing", true, DrawingState::InvalidFile,
       "the file is not a DWG or DXF drawing. Check that you chose the right file.", ""},
      {"huge.dxf",
       "the DXF drawing is too large: 2147483648 bytes; this program reads DXF files of at most "
       "2147483647 bytes (2 GiB less one byte)",
       false, DrawingState::InvalidFile,
       "the DXF file is larger than the 2 GiB this program reads. Open it in your CAD program, "
       "save it as DWG 2010 or older, and convert that file.",
       "the DXF drawing is too large: 2147483648 bytes; this program reads DXF files of at most "
       "2147483647 bytes (2 GiB less one byte)"},
      {"odd.dwg", "the DWG version AC1019 is not known", true, DrawingState::InvalidFile,
       "the file names a DWG version that this program does not know. " + saveAs,
       "the DWG version AC1019 is not known; the drawing kit: cannot read odd_qvv_.dwg"},
      {"damaged.dwg", "the drawing is damaged: Bad DWG info (186)", true, DrawingState::InvalidFile,
       "the drawing is damaged. Open it in your CAD program, let it repair the drawing (audit or "
       "recover), save it and convert it again.",
       "the drawing is damaged: Bad DWG info (186); the drawing kit: cannot read damaged_qvv_.dwg"},
      {"bad.dxf", "the toolkit cannot read the drawing: Error loading entities (55)", true,
       DrawingState::InvalidFile, "the drawing cannot be read. " + repair,
       "the toolkit cannot read the drawing: Error loading entities (55); the drawing kit: cannot "
       "read bad_qvv_.dxf"},
      // A DXF of a release the kit does not read is of that release, not damaged.
      {"new.dxf", "the toolkit cannot read the drawing: Can't add entity (289) at line 2073", true,
       DrawingState::NotSupported,
       "the drawing is of a newer release than this program reads (DWG 2018, AC1032). Open it in your CAD "
       "program, save it as DWG 2010 or older, or as DXF of that release or older, and convert that file.",
       "the toolkit cannot read the drawing: Can't add entity (289) at line 2073; the drawing kit: Invalid Dwg "
       "Version: AC1032",
       "Invalid Dwg Version: AC1032"},
      // A stamp the kit does not know that names no newer release is no release to save anew.
      {"odd.dxf", "the toolkit cannot read the drawing: Error loading entities (55)", true,
       DrawingState::InvalidFile, "the drawing cannot be read. " + repair,
       "the toolkit cannot read the drawing: Error loading entities (55); the drawing kit: Invalid Dwg Version: "
       "AC1019",
       "Invalid Dwg Version: AC1019"},
      {"prot.dwg", "it is a DWG 2004 drawing (AC1018)", true, DrawingState::InvalidFile,
       "it is a DWG 2004 drawing (AC1018) that could not be read. " + repair,
       "the drawing kit: cannot read prot_qvv_.dwg"},
      {"unknown.dxf", "", true, DrawingState::Failed,
       "the drawing was read but cannot be drawn. " + repair,
       "the copy the drawing kit made cannot be opened: not a drawing"},
      {"broken.dwg", "", true, DrawingState::Failed,
       "the layout \"Model\" could not be drawn, so its page is empty. Open the drawing in your "
       "CAD program, let it repair the drawing (audit or recover), save it and convert it again.",
       ""},
  };
  source_.drawings["broken.dwg"] = {};
  source_.undrawable = {"Model"};  // only broken.dwg opens
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit_ = FakeKit{};
    kit_.failures = c.state == DrawingState::Failed ? 0 : 2;
    kit_.refusal = c.kitRefusal;
    sink_.messages.clear();
    source_.reasons.clear();
    if (!c.reason.empty()) source_.reasons[c.name] = c.reason;
    if (!c.forKit) source_.beyondKit = {c.name};
    fs::create_directories(In(""));
    std::ofstream(In(c.name)) << "a drawing";
    EXPECT_EQ(RunCommandLine({c.name}).states, std::vector<DrawingState>{c.state});
    ASSERT_EQ(sink_.messages.size(), 1u);
    const std::string& text = sink_.messages[0].text;
    const std::string lead = In(c.name).string() + ": " + DrawingStateText(c.state) + ": ";
    ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
    const std::size_t end = text.find('\n');
    const std::string first = text.substr(lead.size(), end - lead.size());
    ExpectUsersWords(first);
    EXPECT_EQ(first, c.sentence);
    EXPECT_EQ(end == std::string::npos ? "" : text.substr(end), c.details.empty() ? "" : "\nDetails: " + c.details);
  }
}

// A file that cannot be read is no case for the kit: nothing is re-saved, and the message
// gives the file's reason without the kit's.
TEST_F(ConversionTest, UnreadableFileIsNotResaved) {
  source_.unreadable = {"locked.dwg"};
  const ConversionSummary summary = RunCommandLine({"locked.dwg"});
  EXPECT_EQ(summary.states, std::vector<DrawingState>{DrawingState::InvalidFile});
  EXPECT_EQ(kit_.starts, 0);
  EXPECT_TRUE(kit_.inputs.empty());
  EXPECT_TRUE(PdfFiles(out_).empty());
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text,
            In("locked.dwg").string() +
                ": Invalid file: the file cannot be opened (Permission denied). Check that the "
                "file exists and that you may read it.");
}

TEST_F(ConversionTest, CombinedOutputOfInvalidDrawingsOnlyIsRemoved) {
  settings_.outputPdfFileOpt = 1;
  kit_.startFails = true;
  const ConversionSummary summary = RunCommandLine({"x.dwg", "y.dxf"});
  EXPECT_EQ(summary.states,
            (std::vector<DrawingState>{DrawingState::InvalidFile, DrawingState::InvalidFile}));
  EXPECT_TRUE(PdfFiles(out_).empty());
}

TEST_F(ConversionTest, CombinedOutputKeepsTheDrawingsThatConverted) {
  settings_.outputPdfFileOpt = 1;
  settings_.outputLayout = 0;
  kit_.startFails = true;
  const ConversionSummary summary = RunCommandLine({"x.dwg", "a.dwg"});
  const auto files = PdfFiles(out_);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(summary.written, std::vector<fs::path>{out_ / *files.begin()});
  EXPECT_EQ(PageCount(out_ / *files.begin()), 1);
  EXPECT_EQ(pdftest::OutlineTree(out_ / *files.begin()), "0 open p1 a.dwg\n");
}

TEST_F(ConversionTest, NewerDrawingIsOpenedFromItsResavedCopy) {
  settings_.outputPdfFileOpt = 2;
  fs::create_directories(In(""));
  std::ofstream(In("new.dwg")) << "a newer drawing";
  EXPECT_TRUE(RunCommandLine({"new.dwg"}).AllCompleted(1));
  ASSERT_EQ(source_.opened.size(), 1u);
  const fs::path copy = source_.opened[0];
  EXPECT_EQ(copy.filename(), "new.dwg");
  EXPECT_NE(copy.parent_path(), In("").parent_path());
  EXPECT_FALSE(fs::exists(copy));  // gone with the run; its private folder, kept for the next
  EXPECT_TRUE(fs::is_empty(copy.parent_path()));  // run, holds nothing
  EXPECT_FALSE(kit_.outputExisted) << "the copy's name is found free, not held by a file made for it";
  ASSERT_EQ(kit_.kinds.size(), 1u);
  EXPECT_EQ(kit_.kinds[0], KitOutputKind::Dwg);
  EXPECT_EQ(kit_.versions[0], 23);
  EXPECT_EQ(PageCount(out_ / "new.pdf"), 2);
}

// A drawing that opens but leaves out what its re-saved copy keeps (solids of a newer model)
// is drawn from the copy; when the copy cannot be made or opened, the drawing itself is
// drawn, with a warning that tells why the copy failed in the kit's or the system's words
// (the copy's check is the kit's: a copy the source does not open is one the kit could not
// make). Drawings that leave nothing out are never re-saved.
TEST_F(ConversionTest, ADrawingThatLeavesOutWhatItsCopyKeepsIsDrawnFromTheCopy) {
  settings_.outputPdfFileOpt = 2;
  fs::create_directories(In(""));
  for (const char* name : {"a.dwg", "c.dwg"}) std::ofstream(In(name)) << "a drawing";
  constexpr std::string_view kNotMade =
      "the solids of a newer format were left out: the copy of the drawing this program draws them from could "
      "not be made. Open the drawing in your CAD program, save it as DWG 2010 or older, and convert that file.\n"
      "Details: the copy that keeps the solids of a newer format could not be made: ";
  constexpr std::string_view kNotWritten =
      "the solids of a newer format were left out: the working copy this program draws them from could not be "
      "written in the temporary folder. Make room on its disk or name a folder you may write with TMPDIR, and "
      "convert the drawing again.\nDetails: the copy that keeps the solids of a newer format could not be "
      "written: Can't write file: ";
  struct Case {
    const char* name;
    int kitFailures;
    bool outputFails;
    bool copyUnreadable;
    bool lossy;
    std::size_t attempts;      // the kit's re-saves
    bool drawnFromCopy;        // the last drawing opened is the copy
    std::size_t opens;         // files the source opened
    std::string_view told;     // how the drawing's one warning starts ("" for none)
  } cases[] = {
      {"leaves nothing out", 0, false, false, false, 0, false, 1, ""},
      {"re-saved", 0, false, false, true, 1, true, 2, ""},
      {"re-save fails", 2, false, false, true, 2, false, 1, kNotMade},
      {"copy not written", 0, true, false, true, 1, false, 1, kNotWritten},
      {"copy does not open", 0, false, true, true, 1, false, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source_ = FakeSource();
    source_.drawings = {{"a.dwg", {"Layout1"}}};
    if (c.lossy) source_.lossy = {"a.dwg"};
    if (c.copyUnreadable) source_.copyUnreadable = {"a.dwg"};
    source_.opened.clear();
    kit_ = FakeKit();
    kit_.failures = c.kitFailures;
    kit_.outputFails = c.outputFails;
    const ConversionSummary summary = RunCommandLine({"a.dwg"});
    EXPECT_TRUE(summary.AllCompleted(1));
    EXPECT_EQ(kit_.inputs.size(), c.attempts);
    ASSERT_FALSE(source_.opened.empty());
    EXPECT_EQ(source_.opened.size(), c.opens);
    EXPECT_EQ(source_.opened.back() != In("a.dwg"), c.drawnFromCopy);
    EXPECT_EQ(PageCount(out_ / "a.pdf"), 2);
    ASSERT_EQ(summary.warnings.size(), 1u);
    ASSERT_EQ(summary.warnings[0].size(), c.told.empty() ? 0u : 1u);
    if (!c.told.empty()) {
      EXPECT_EQ(summary.warnings[0][0].substr(0, c.told.size()), c.told);
      // The reason itself follows: the fake kit's, naming the file it could not read.
      if (c.kitFailures > 0) EXPECT_NE(summary.warnings[0][0].find(": cannot read a"), std::string::npos);
    }
  }
}

// An open that ends as soon as the drawing is known to leave out what its copy keeps takes the
// copy's road at once; on every road where the copy is not drawn the drawing is opened whole
// again, and the run shows and writes what it does with a first open that reads it whole: the
// copy made or not (the kit failing, not writing, missing), opened or not, the whole read
// failing after what the copy keeps. The second drawing is re-saved on its own.
TEST_F(ConversionTest, AnOpenEndedForTheCopyGoesTheRoadOfTheWholeOpen) {
  settings_.outputPdfFileOpt = 2;
  fs::create_directories(In(""));
  for (const char* name : {"a.dwg", "c.dwg"}) std::ofstream(In(name)) << "a drawing";
  struct Case {
    const char* what;
    int kitFailures;
    bool outputFails;
    bool kitMissing;
    bool copyUnreadable;
    bool failsAfter;  // the whole read of a.dwg fails
    bool copyDrawn;   // a.dwg is drawn from its copy
    // Opens of a.dwg itself that did not fail on the ended road: the one that ended, then one
    // whole read where the copy is not drawn (none without the kit: the first open is whole),
    // and where the copy was written but does not open, the read again after the copy's open
    // that the whole open's road tries.
    std::ptrdiff_t opens;
  } cases[] = {
      {"re-saved", 0, false, false, false, false, true, 1},
      {"re-save fails", 2, false, false, false, false, false, 2},
      {"copy not written", 0, true, false, false, false, false, 2},
      {"no kit", 0, false, true, false, false, false, 1},
      {"copy does not open", 0, false, false, true, false, false, 3},
      {"read fails, re-saved", 0, false, false, false, true, true, 1},
      {"read fails, re-save fails", 2, false, false, false, true, false, 1},
      {"read fails, copy not written", 0, true, false, false, true, false, 1},
      {"read fails, no kit", 0, false, true, false, true, false, 0},
      {"read fails, copy does not open", 0, false, false, true, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOutcome outcomes[2];
    std::vector<fs::path> opened[2];
    for (const bool endsEarly : {false, true}) {
      source_ = FakeSource();
      source_.drawings = {{"a.dwg", {"Layout1"}}, {"c.dwg", {}}};
      source_.lossy = {"a.dwg", "c.dwg"};
      source_.endsEarly = endsEarly;
      if (c.copyUnreadable) source_.copyUnreadable = {"a.dwg"};
      if (c.failsAfter) source_.failsAfterLossy = {{"a.dwg", "the drawing is damaged at line 90"}};
      kit_ = FakeKit();
      kit_.failures = c.kitFailures;
      kit_.available = !c.kitMissing;
      kit_.outputFails = c.outputFails;
      sink_ = RecordingSink();
      fs::remove_all(out_);
      fs::create_directories(out_);
      const ConversionSummary summary = RunCommandLine({"a.dwg", "c.dwg"});
      RunOutcome& outcome = outcomes[endsEarly];
      outcome = {summary.states, summary.problems, summary.warnings, {}, {}, kit_.inputs.size()};
      for (std::string& problem : outcome.problems) problem = WithoutFolderName(problem);
      for (const auto& message : sink_.messages) outcome.messages.push_back(WithoutFolderName(message.text));
      for (const std::string& pdf : PdfFiles(out_)) outcome.pdfs[pdf] = converttest::FileText(out_ / pdf);
      opened[endsEarly] = source_.opened;
    }
    EXPECT_EQ(outcomes[true], outcomes[false]);
    EXPECT_FALSE(outcomes[false].pdfs.empty());
    EXPECT_EQ(std::count(opened[true].begin(), opened[true].end(), In("a.dwg")), c.opens);
    EXPECT_EQ(outcomes[false].states[0] == DrawingState::Completed, c.copyDrawn || !c.failsAfter);
  }
}

// Without the program's data file no drawing opens: the first drawing fails with that reason,
// shown once, and the run ends there, without trying the kit.
TEST_F(ConversionTest, AMissingDataFileIsToldOnceAndEndsTheRun) {
  source_.installationLacks = true;
  std::ostringstream console;
  const ConversionSummary summary = RunCommandLine({"a.dwg", "b.dxf", "c.dwg"}, &console);
  EXPECT_EQ(summary.states, std::vector<DrawingState>{DrawingState::Failed});
  EXPECT_TRUE(summary.cancelled);
  EXPECT_FALSE(summary.stopReason.empty());
  EXPECT_EQ(console.str(), "Converting a.dwg ... Failed\n");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text,
            In("a.dwg").string() + ": Failed: Lost cvt.dat\n\nThe program's data file was not found.");
  EXPECT_EQ(kit_.starts, 0);
  EXPECT_TRUE(PdfFiles(out_).empty());
}

TEST_F(ConversionTest, ResavedCopyThatStillCannotBeOpenedFailsWithoutDocument) {
  settings_.outputPdfFileOpt = 2;
  const ConversionSummary summary = RunCommandLine({"unknown.dxf"});
  EXPECT_EQ(summary.states, std::vector<DrawingState>{DrawingState::Failed});
  ASSERT_EQ(kit_.kinds.size(), 1u);
  EXPECT_EQ(kit_.kinds[0], KitOutputKind::Dxf);
  EXPECT_TRUE(PdfFiles(out_).empty());
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_NE(sink_.messages[0].text.find("Failed: the drawing was read but cannot be drawn. "),
            std::string::npos);
}

// The pages kept tell what they left out, once, after what the open left out and before the
// drawing's problem, which fails for another reason than what was skipped.
TEST_F(ConversionTest, LayoutThatCannotBeDrawnFailsTheDrawingButKeepsItsPages) {
  settings_.outputPdfFileOpt = 2;
  settings_.outputLayout = 1;
  source_.undrawable = {"Layout1"};
  source_.pageWarnings = {"3DSOLID 2A: its SAT version 20800 is not supported"};
  source_.openWarnings = {"CAMERA 30: this program does not read entities of its kind, and it is left out"};
  source_.openLeftOut = source_.openWarnings;
  const ConversionSummary summary = RunCommandLine({"a.dwg"});
  EXPECT_EQ(summary.states, std::vector<DrawingState>{DrawingState::Failed});
  EXPECT_EQ(summary.written, std::vector<fs::path>{out_ / "a.pdf"});
  pdftest::ExpectQpdfClean(out_ / "a.pdf");
  EXPECT_EQ(PageCount(out_ / "a.pdf"), 3);
  ASSERT_EQ(sink_.messages.size(), 3u);
  const std::size_t named = In("a.dwg").string().size() + 2;
  EXPECT_EQ(sink_.messages[0].kind, MessageKind::Warning);
  EXPECT_NE(sink_.messages[0].text.find("Details: " + source_.openWarnings[0]), std::string::npos);
  EXPECT_EQ(sink_.messages[1].kind, MessageKind::Warning);
  EXPECT_NE(sink_.messages[1].text.find("a 3D solid of a newer format was left out."), std::string::npos);
  EXPECT_EQ(summary.warnings,
            (std::vector<std::vector<std::string>>{
                {sink_.messages[0].text.substr(named), sink_.messages[1].text.substr(named)}}));
  EXPECT_EQ(sink_.messages[2].kind, MessageKind::Error);
  EXPECT_NE(sink_.messages[2].text.find("Failed: the layout \"Layout1\" could not be drawn"), std::string::npos);
  EXPECT_EQ(sink_.messages[2].text.find("CAMERA"), std::string::npos);
}

// What drawing left out is named once per drawing, however many of its pages left it out,
// and the drawing still completes.
TEST_F(ConversionTest, WhatDrawingLeftOutIsWarnedAboutOncePerDrawing) {
  settings_.outputPdfFileOpt = 2;
  settings_.outputLayout = 1;  // every layout: three pages of a.dwg
  source_.pageWarnings = {"3DSOLID 2A: its SAT version 20800 is not supported"};
  EXPECT_TRUE(RunCommandLine({"a.dwg", "b.dxf"}).AllCompleted(2));
  ASSERT_EQ(sink_.messages.size(), 2u);
  EXPECT_EQ(sink_.messages[0].kind, MessageKind::Warning);
  const std::string words =
      "a 3D solid of a newer format was left out. Open the drawing in your CAD program, save it "
      "as DWG 2010 or older, and convert that file.\nDetails: 3DSOLID 2A: its SAT version 20800 "
      "is not supported";
  EXPECT_EQ(sink_.messages[0].text, In("a.dwg").string() + ": " + words);
  EXPECT_EQ(sink_.messages[1].text, In("b.dxf").string() + ": " + words);
}

// The texts drawn cut short that the open told of and those the pages' draws cut are told in
// one line for the drawing, counting both; names cut stay a line of their own. A drawing whose
// page fails tells them alike, and so does one drawn from the kit's copy, the kit's words of the
// texts it cut in the copy among the line's details.
TEST_F(ConversionTest, TextsCutByTheOpenAndByTheDrawsAreToldInOneLine) {
  const std::string one = "1 text was longer than the toolkit's record of its entity holds and is drawn cut short";
  const auto texts = [](int n) {
    return std::to_string(n) + " texts were longer than the toolkit's records of their entities hold and are drawn cut short";
  };
  const std::string names = "2 names or other texts were longer than the toolkit's records hold and were cut short";
  const std::string kitCut = "String too long: a text of 65547 bytes in the file's code page (a DWG text holds at "
                             "most 65535), \"aaa...\" of entity AcDbText(2F), cut to 65530 bytes";
  const struct Case {
    const char* what;
    std::vector<std::string> open, drawn;
    bool pageFails;
    std::vector<std::string> told;  // the details of the warnings of texts cut, in order
    std::vector<std::string> kit = {};  // what the kit warns of: the drawing is drawn from its copy
  } cases[] = {
      {"one of each", {one}, {one}, false, {texts(2)}},
      {"the open's many and the draws' one", {texts(3)}, {one}, false, {texts(4)}},
      {"the open's only", {texts(3)}, {}, false, {texts(3)}},
      {"the draws' only", {}, {texts(2)}, false, {texts(2)}},
      {"names beside them", {names, one}, {one}, false, {names, texts(2)}},
      {"a page that fails", {one}, {one}, true, {texts(2)}},
      {"the copy's", {one}, {one}, false, {texts(2) + "\nDetails: " + kitCut}, {kitCut}},
      {"the copy's open only", {one}, {}, false, {one + "\nDetails: " + kitCut}, {kitCut}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source_.openWarnings = c.open;
    source_.pageWarnings = c.drawn;
    source_.undrawable = c.pageFails ? std::set<std::string>{"Model"} : std::set<std::string>{};
    kit_.warnings = c.kit;
    sink_.messages.clear();
    const ConversionSummary summary = RunCommandLine({c.kit.empty() ? "a.dwg" : "new.dwg"});
    EXPECT_EQ(summary.states, std::vector<DrawingState>{c.pageFails ? DrawingState::Failed : DrawingState::Completed});
    std::vector<std::string> told;
    for (const auto& message : sink_.messages)
      if (const std::size_t details = message.text.find("\nDetails: ");
          details != std::string::npos && message.text.find("cut short", details) != std::string::npos)
        told.push_back(message.text.substr(details + 10));
    EXPECT_EQ(told, c.told);
  }
}

// A drawing whose pages got no mark because everything on them, or everything its open kept,
// was left out fails with a reason that says so and counts what was left out, and its PDF is
// still written; a drawing that is empty, whose layers hide what it holds, whose draws only
// kept texts cut short, or that drew something beside what it left out, completes, and so does an empty drawing mended without
// leaving anything out.
TEST_F(ConversionTest, DrawingWithNothingDrawnFailsButKeepsItsPdf) {
  const std::string newerSolid = "3DSOLID 2A: its SAT version 700 is not supported";
  const std::string damagedHatch = "HATCH 3F: its data is damaged; what is sound is drawn";
  const std::string noGraphics = "PDFUNDERLAY 2F: it holds no graphics to draw it by and is left out";
  struct Case {
    const char* what;
    bool blank;
    std::vector<std::string> leftOut;
    std::string reason;  // "" when the drawing completes
    std::vector<std::string> openLeftOut;  // what the open told of leaving out of the pages
    std::vector<std::string> mended;       // what else it told of
    bool drewOnPages = false;  // the pages drew entities where they show them, leaving no mark
  };
  const std::string offThePages =
      "Failed: nothing could be drawn: what the pages draw lies outside their sheets and outside what their "
      "viewports show, so the PDF holds empty pages. In your CAD program, check where the layouts' viewports lie "
      "and what they show (one on a layer that is off or frozen does not widen its page to take it in), then "
      "convert the drawing again.";
  const Case cases[] = {
      {"only solids of a newer format", true, {newerSolid, "3DSOLID 2B: its SAT version 700 is not supported"},
       "Failed: nothing could be drawn: 2 3D solids of a newer format were skipped, so the PDF "
       "holds empty pages. Open the drawing in your CAD program, save it as DWG 2010 or older, "
       "or as DXF of that release or older, which keep 3D solids in a format this program reads, "
       "and convert that file."},
      {"solids of a newer version and of the binary form", true,
       {newerSolid, "3DSOLID 2C: its model is in the binary SAT form, which is not supported"},
       "Failed: nothing could be drawn: 2 3D solids of a newer format were skipped, so the PDF "
       "holds empty pages. Open the drawing in your CAD program, save it as DWG 2010 or older, "
       "or as DXF of that release or older, which keep 3D solids in a format this program reads, "
       "and convert that file."},
      {"one damaged hatch and a solid", true, {damagedHatch, newerSolid},
       "Failed: nothing could be drawn: 1 hatch with damaged data and 1 3D solid of a newer "
       "format were skipped, so the PDF holds empty pages. Open the drawing in your CAD "
       "program, save it as DWG 2010 or older, or as DXF of that release or older, which keep 3D "
       "solids in a format this program reads, and convert that file."},
      {"one damaged entity of another kind", true, {"LINE 40: its data is damaged; what is sound is drawn"},
       "Failed: nothing could be drawn: 1 line with damaged data was skipped, so the PDF "
       "holds empty pages. Open the drawing in your CAD program, let it repair the drawing "
       "(audit or recover), save it and convert it again."},
      {"an empty drawing", true, {}, ""},
      {"lines beside the solids", false, {newerSolid}, ""},
      {"only entities the open left out", true, {},
       "Failed: nothing could be drawn: 1 PDF underlay with no picture this program can draw and 3 entities this "
       "program does not read were skipped, so the PDF holds empty pages. To have them on the page, turn them into "
       "plain entities in your CAD program and convert the drawing again.",
       {noGraphics, "CAMERA 30 and 2 more: this program does not read entities of their kind, and they are left out"},
       {"1 entity carried a handle already in use and was given a new one"}},
      {"entities of kinds past the kinds named", true, {},
       "Failed: nothing could be drawn: 5 entities this program does not read were skipped, so the PDF holds "
       "empty pages. To have them on the page, turn them into plain entities in your CAD program and convert the "
       "drawing again.",
       {"CAMERA 30 and 2 more: this program does not read entities of their kind, and they are left out",
        "2 entities of further kinds this program does not read were left out"}},
      {"an entity the open left out and a damaged one", true, {"LINE 40: its data is damaged; what is sound is drawn"},
       "Failed: nothing could be drawn: 1 PDF underlay with no picture this program can draw and 1 line with "
       "damaged data were skipped, so the PDF holds empty pages. Open the drawing in your CAD program, let it "
       "repair the drawing (audit or recover), save it and convert it again.",
       {noGraphics}},
      {"lines beside what the open left out", false, {}, "", {noGraphics}},
      {"an empty drawing whose layers hide what it holds", true,
       {"the layout \"Model\" shows nothing: its entities lie on layers that are set not to plot"}, ""},
      {"an empty drawing whose external reference's load cut texts", true,
       {"1 text was longer than the toolkit's record of its entity holds and is drawn cut short",
        "2 names or other texts were longer than the toolkit's records hold and were cut short"}, ""},
      {"an empty drawing the open mended", true, {}, "", {},
       {"1 entity carried a handle already in use and was given a new one"}},
      {"an empty drawing holding entities left out of no page", true, {}, "", {},
       {"CAMERA 30: this program does not read entities of its kind, and it is left out"}},
      {"what the open left out beside what the pages drew off them", true, {}, offThePages,
       {"CAMERA 30: this program does not read entities of its kind, and it is left out"}, {}, true},
      {"a solid a page left out, drawn where the page shows it", true, {newerSolid},
       "Failed: nothing could be drawn: 1 3D solid of a newer format was skipped, so the PDF "
       "holds empty pages. Open the drawing in your CAD program, save it as DWG 2010 or older, "
       "or as DXF of that release or older, which keep 3D solids in a format this program reads, "
       "and convert that file.",
       {}, {}, true},
      {"nothing left out, drawn off the pages", true, {}, "", {}, {}, true},
      // The warnings not listed count among the entities skipped, by no kind, and the line
      // counting them names no entity.
      {"hatches past the warnings listed", true,
       {"HATCH 3F: a pattern family without spacing was left out",
        "HATCH 40: a pattern family without spacing was left out",
        "5 more warnings of the drawing were not listed: at most 1000 are"},
       "Failed: nothing could be drawn: 2 hatches and 5 more entities were skipped, so the PDF holds empty pages. "
       "Open the drawing in your CAD program, let it repair the drawing (audit or recover), save it and convert it "
       "again."},
      {"one past the warnings listed", true,
       {newerSolid, "1 more warning of the drawing was not listed: at most 1000 are"},
       "Failed: nothing could be drawn: 1 3D solid of a newer format and 1 more entity were skipped, so the PDF "
       "holds empty pages. Open the drawing in your CAD program, save it as DWG 2010 or older, or as DXF of that "
       "release or older, which keep 3D solids in a format this program reads, and convert that file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source_.blank = c.blank ? std::set<std::string>{"a.dwg"} : std::set<std::string>{};
    source_.pageWarnings = c.leftOut;
    source_.openLeftOut = c.openLeftOut;
    source_.drewOnPages = c.drewOnPages;
    source_.openWarnings = c.openLeftOut;
    source_.openWarnings.insert(source_.openWarnings.end(), c.mended.begin(), c.mended.end());
    sink_.messages.clear();
    fs::remove(out_ / "a.pdf");
    const ConversionSummary summary = RunCommandLine({"a.dwg"});
    const DrawingState expected = c.reason.empty() ? DrawingState::Completed : DrawingState::Failed;
    EXPECT_EQ(summary.states, std::vector<DrawingState>{expected});
    // A failure for what was skipped names it, the engine's lines (the open's first) as its
    // details, and it is told there alone; anything else stays a warning of its own, the
    // reason last.
    const bool namesLeftOut = !c.reason.empty() && c.reason != offThePages;
    std::string details;
    if (namesLeftOut)
      for (const std::vector<std::string>* lines : {&c.openLeftOut, &c.leftOut})
        for (const std::string& line : *lines) details += (details.empty() ? "\nDetails: " : "; ") + line;
    EXPECT_EQ(summary.problems, std::vector<std::string>{c.reason + details});
    EXPECT_EQ(PageCount(out_ / "a.pdf"), 3);  // Model, Layout1, Layout2
    const std::size_t warnings =
        c.mended.size() + (namesLeftOut ? 0 : c.openLeftOut.size() + c.leftOut.size());
    ASSERT_EQ(sink_.messages.size(), warnings + (c.reason.empty() ? 0 : 1));
    for (std::size_t k = 0; k < warnings; ++k) EXPECT_EQ(sink_.messages[k].kind, MessageKind::Warning);
    if (!c.reason.empty()) {
      EXPECT_EQ(sink_.messages.back().kind, MessageKind::Error);
      EXPECT_EQ(sink_.messages.back().text, In("a.dwg").string() + ": " + c.reason + details);
      ExpectUsersWords(c.reason.substr(0, c.reason.find('\n')));
    }
  }
}

TEST_F(ConversionTest, OutputThatCannotBeCreatedFailsOnlyItsDrawing) {
  settings_.outputPdfFileOpt = 2;
  const ConversionSummary summary =
      ConvertFromCommandLine({In("a.dwg"), In("b.dxf")}, {out_ / "no" / "a.pdf", out_ / "b.pdf"},
                             out_, nullptr, false, settings_, source_, kit_, sink_);
  EXPECT_EQ(summary.states,
            (std::vector<DrawingState>{DrawingState::Failed, DrawingState::Completed}));
  EXPECT_EQ(PdfFiles(out_), std::set<std::string>{"b.pdf"});
  EXPECT_EQ(summary.written, std::vector<fs::path>{out_ / "b.pdf"});
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text.rfind("Can't create file " + (out_ / "no" / "a.pdf").string() +
                                             " (No such file or directory)"
                                             "\n\nThis problem may occur",
                                         0),
            0u);
}

// A disk that refuses the document (a file size limit stands in for a full disk) fails the
// drawing with a message naming the file and the reason; the earlier output stays.
TEST_F(ConversionTest, WriteFailureIsReportedAndKeepsTheEarlierOutput) {
  settings_.outputPdfFileOpt = 2;
  std::ofstream(out_ / "a.pdf") << "an earlier output";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 300;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const ConversionSummary summary = RunCommandLine({"a.dwg"});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  EXPECT_EQ(summary.states, std::vector<DrawingState>{DrawingState::Failed});
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0].text,
            "could not write '" + (out_ / "a.pdf").string() + "' (File too large)");
  EXPECT_EQ(converttest::FileText(out_ / "a.pdf"), "an earlier output");
  EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);
}

// Asks the process to stop while a given layout is drawn, as SIGTERM does.
class StoppingSource : public FakeSource {
 public:
  std::string stopAt;
  bool DrawLayout(std::size_t index, const PdfPageSetup& setup,
                  PdfDrawContext& context) override {
    if (Layouts()[index] == stopAt) StopRequested() = true;
    return FakeSource::DrawLayout(index, setup, context);
  }
};

// A stop request discards the document being written (an earlier output of its name stays as
// it was, no temporary file remains), skips the drawings after it and fails the run; documents
// finished before it stay.
TEST_F(ConversionTest, StopRequestDiscardsTheDocumentBeingWritten) {
  struct Case {
    int32_t grouping;
    std::vector<std::string> expected;  // the PDFs left in out/
  };
  const Case cases[] = {
      {2, {"a.pdf", "c.pdf"}},                    // c.pdf finished before; a.pdf the earlier one
      {0, {"a.pdf", "a_Model.pdf", "c_Model.pdf", "c_Sheet_1_.pdf"}},  // pages before stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("grouping " + std::to_string(c.grouping));
    fs::remove_all(out_);
    fs::create_directories(out_);
    std::ofstream(out_ / "a.pdf") << "an earlier output";
    StoppingSource source;
    source.drawings = source_.drawings;
    source.stopAt = "Layout1";
    settings_.outputPdfFileOpt = c.grouping;
    settings_.outputLayout = 1;
    const ConversionSummary summary =
        ConvertFromCommandLine({In("c.dwg"), In("a.dwg"), In("b.dxf")},
                               {out_ / "c.pdf", out_ / "a.pdf", out_ / "b.pdf"}, out_, nullptr,
                               false, settings_, source, kit_, sink_);
    StopRequested() = false;
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.states,
              (std::vector<DrawingState>{DrawingState::Completed, DrawingState::Failed}));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out_)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.expected);
    EXPECT_EQ(converttest::FileText(out_ / "a.pdf"), "an earlier output");
    ASSERT_FALSE(sink_.messages.empty());
    EXPECT_NE(sink_.messages.back().text.find(": the conversion was stopped"), std::string::npos);
    sink_.messages.clear();
  }
}

// Renaming looks at the final names only: two drawings of one name in a run get "a.pdf" and
// "a_2.pdf"; without renaming the second replaces the first.
TEST_F(ConversionTest, RenamingSeesTheOutputsWrittenBefore) {
  source_.drawings["a.dxf"] = {};
  settings_.outputFolder = out_.string();
  settings_.outputLayout = 0;
  ConversionJob job{{In("a.dwg"), In("a.dxf")}, {}, {}, false, nullptr};
  ConversionServices services{source_, kit_, sink_, nullptr};
  for (const int32_t renaming : {1, 0}) {
    SCOPED_TRACE("renaming " + std::to_string(renaming));
    fs::remove_all(out_);
    settings_.outputPdfFileNameOpt = renaming;
    for (const int32_t grouping : {2, 0}) {
      settings_.outputPdfFileOpt = grouping;
      EXPECT_TRUE(ConvertDrawings(job, settings_, services).AllCompleted(2));
    }
    const std::set<std::string> expected =
        renaming ? std::set<std::string>{"a.pdf", "a_2.pdf", "a_3.pdf", "a_4.pdf"}
                 : std::set<std::string>{"a.pdf"};
    EXPECT_EQ(PdfFiles(out_), expected);
  }
}

TEST_F(ConversionTest, CombinedOutputThatCannotBeCreatedConvertsNothing) {
  settings_.outputPdfFileOpt = 1;
  const ConversionSummary summary = ConvertFromCommandLine(
      {In("a.dwg")}, {out_ / "no" / "all.pdf"}, out_, nullptr, false, settings_, source_, kit_,
      sink_);
  EXPECT_EQ(summary.states, std::vector<DrawingState>{DrawingState::Failed});
  EXPECT_TRUE(source_.opened.empty());
}

// Stops the run after a given drawing, as the dialog's Stop button does.
class CancelAfter : public ConversionObserver {
 public:
  CancelAfter(std::size_t index, std::atomic<bool>& flag) : index_(index), flag_(flag) {}
  void DrawingFinished(std::size_t index, const fs::path&, DrawingState) override {
    if (index == index_) flag_ = true;
  }

 private:
  std::size_t index_;
  std::atomic<bool>& flag_;
};

TEST_F(ConversionTest, CancelIsCheckedAfterEveryDrawing) {
  kit_.startFails = true;
  for (const std::size_t stopAfter : {0u, 1u}) {
    std::atomic<bool> cancel = false;
    CancelAfter observer(stopAfter, cancel);
    settings_.outputFolder = out_.string();
    ConversionJob job{{In("x.dwg"), In("a.dwg"), In("b.dxf")}, {}, {}, false, &cancel};
    ConversionServices services{source_, kit_, sink_, &observer};
    const ConversionSummary summary = ConvertDrawings(job, settings_, services);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.states.size(), stopAfter + 1);
    EXPECT_FALSE(summary.AllCompleted(3));
  }
}

// A dialog run whose output folder cannot be made fails every drawing with the system's reason
// and writes no PDF anywhere, not beside the drawings either.
TEST_F(ConversionTest, AnOutputFolderThatCannotBeMadeFailsEveryDrawing) {
  fs::create_directories(In(""));
  std::ofstream(folder_.file("blocker")) << "a file where the folder would go";
  settings_.outputFolder = (folder_.file("blocker") / "out").string();
  settings_.outputPdfFileOpt = 2;
  ConversionJob job{{In("a.dwg"), In("b.dxf")}, {}, {}, false, nullptr};
  ConversionServices services{source_, kit_, sink_, nullptr};
  const ConversionSummary summary = ConvertDrawings(job, settings_, services);
  EXPECT_EQ(summary.states, std::vector<DrawingState>(2, DrawingState::Failed));
  for (const std::string& problem : summary.problems)
    EXPECT_NE(problem.find("blocker/out/"), std::string::npos) << problem;
  EXPECT_TRUE(summary.written.empty());
  EXPECT_TRUE(PdfFiles(folder_.file("")).empty());
}

TEST_F(ConversionTest, DialogRunNamesOutputsFromTheSettings) {
  settings_.outputFolder = out_.string();
  settings_.outputPdfFileOpt = 0;
  settings_.outputLayout = 3;
  ConversionJob job{{In("a.dwg")}, {}, {}, false, nullptr};
  ConversionServices services{source_, kit_, sink_, nullptr};
  EXPECT_TRUE(ConvertDrawings(job, settings_, services).AllCompleted(1));
  EXPECT_EQ(PdfFiles(out_), (std::set<std::string>{"a_Layout1.pdf", "a_Layout2.pdf"}));

  fs::remove_all(out_);
  settings_.outputPdfFileOpt = 1;
  settings_.outputFile = (out_ / "all.pdf").string();
  job.inputs = {In("a.dwg"), In("b.dxf")};
  EXPECT_TRUE(ConvertDrawings(job, settings_, services).AllCompleted(2));
  EXPECT_EQ(PdfFiles(out_), std::set<std::string>{"all.pdf"});
  EXPECT_EQ(PageCount(out_ / "all.pdf"), 2);
}

// Draws every layout as a row of glyphs, each found or learnt in the context's forms and
// filled through them as the toolkit's device fills a glyph: the drawing's codes in turn, an
// "o"-like square ring with a square hole whatever the code.
class GlyphSource : public FakeSource {
 public:
  std::map<std::string, std::vector<uint16_t>> glyphs;  // by file name: the codes drawn

  bool Open(const fs::path& path, std::string& reason) override {
    name_ = path.filename().string();
    return FakeSource::Open(path, reason);
  }
  bool DrawLayout(std::size_t index, const PdfPageSetup& setup, PdfDrawContext& context) override {
    static const std::vector<double> ring = {0, 0, 40, 0, 40, 60, 0, 60, 10, 10, 10, 50, 30, 50, 30, 10};
    static const std::vector<int32_t> counts = {4, 4};
    const std::vector<uint16_t>& codes = glyphs[name_];
    SelectColorPen(context, 7);  // as the renderer selects the colour of what it draws
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const std::array<double, 6> at = {1, 0, 0, 1, 100.5 + 50.0 * static_cast<double>(i % 40),
                                        100.5 + 80.0 * static_cast<double>(i / 40)};
      std::vector<DevicePoint> points;
      for (std::size_t k = 0; k < ring.size(); k += 2)
        points.push_back({static_cast<int32_t>(std::trunc(ring[k] + at[4])),
                          static_cast<int32_t>(std::trunc(ring[k + 1] + at[5]))});
      const GlyphFormKey key("Test Sans", 0, codes[i]);
      GlyphForm* form = FindGlyphForm(context, key);
      if (!form) form = &LearnGlyphForm(context, key, ring, counts);
      PdfFillGlyph(context, form->name, *form, at, points, counts);
    }
    return FakeSource::DrawLayout(index, setup, context);
  }

 private:
  std::string name_;
};

// A drawing's PDF is the same bytes whatever the run converted before it: the glyph forms
// learnt for earlier drawings are used again, but each document fills a glyph as paths as
// many times before placing its form as a run of that drawing alone does, also when the
// earlier drawings filled the store of forms so that it was emptied in the middle.
TEST(ConversionRunTest, ADrawingsPdfDoesNotDependOnTheDrawingsBeforeIt) {
  std::vector<uint16_t> crowd(kMostGlyphForms - 1);
  for (std::size_t i = 0; i < crowd.size(); ++i) crowd[i] = static_cast<uint16_t>(1000 + i);
  const std::map<std::string, std::vector<uint16_t>> glyphs = {
      {"many.dwg", std::vector<uint16_t>(6, 'o')},
      {"few.dwg", std::vector<uint16_t>(2, 'o')},
      {"two.dwg", {'o', 'p', 'o', 'p', 'o', 'p', 'o', 'p'}},
      {"crowd.dwg", crowd},
  };
  // The PDFs of names converted in one run, by name.
  const auto convert = [&](const std::vector<std::string>& names) {
    TempFolder folder;
    GlyphSource source;
    source.glyphs = glyphs;
    for (const auto& [name, codes] : glyphs) source.drawings[name] = {};
    FakeKit kit;
    RecordingSink sink;
    std::vector<fs::path> inputs, outputs;
    for (const std::string& name : names) {
      inputs.push_back(folder.file(name));
      outputs.push_back(folder.file(fs::path(name).replace_extension(".pdf").string()));
    }
    const ConversionSummary summary =
        ConvertFromCommandLine(inputs, outputs, folder.file("."), nullptr, false, SettingsSnapshot{},
                               source, kit, sink);
    EXPECT_EQ(summary.states, std::vector<DrawingState>(names.size(), DrawingState::Completed));
    std::map<std::string, std::string> pdfs;
    for (std::size_t i = 0; i < names.size(); ++i) pdfs[names[i]] = converttest::FileText(outputs[i]);
    return pdfs;
  };
  const std::vector<std::vector<std::string>> runs = {
      {"many.dwg", "few.dwg"},
      {"few.dwg", "many.dwg"},
      {"crowd.dwg", "two.dwg"},
  };
  for (const std::vector<std::string>& run : runs) {
    SCOPED_TRACE(run[0] + " then " + run[1]);
    const std::string alone = convert({run[1]})[run[1]];
    ASSERT_FALSE(alone.empty());
    EXPECT_TRUE(convert(run)[run[1]] == alone) << "the PDF differs from the drawing's own run";
  }
}

}  // namespace
