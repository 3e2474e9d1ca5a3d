// Inputs the program refuses, and inputs it must not refuse, run through the built program:
// the exit status, the console line, the message a person can act on and no PDF left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "toolkit/dwg/tests/damaged_copy.h"
#include "tests/fixtures/shifted_object_map.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

using programtest::kDrawings;
// A drawing the toolkit opens but refuses goes to the drawing kit for a re-save, whose own
// reason follows the toolkit's on the details line; a file that cannot be opened at all
// never does.
constexpr const char* kKitRemark = "; the drawing kit: ";
// Seconds a refusal may take at most; a named pipe must never be waited on.
constexpr int kPromptly = 120;
// The user a run drops to when the tests run as root, whom a file of mode 000 stops.
constexpr const char* kNobody = "65534";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One input of the table and what the run with it must show.
struct InputCase {
  std::string label;
  fs::path input;
  bool completed;              // converted (exit 0, a PDF) or refused (exit 1, none)
  std::string messagePart;     // in the message's first line, the user's ("" when completed)
  std::string detailsPart;     // in its details line ("" when it has none)
  bool asOtherUser = false;    // run as a user the file's permissions stop
};

class InputRefusalTest : public programtest::ProgramRunTest {
 protected:
  fs::path Input(const std::string& name) const { return folder_.file("in") / name; }

  // Runs the program on one input with its own output, under a short time limit.
  pdftest::ToolResult Run(const InputCase& c, const fs::path& out) {
    std::vector<std::string> args;
    if (c.asOtherUser && geteuid() == 0)
      args = {"setpriv", "--reuid", kNobody, "--regid", kNobody, "--clear-groups"};
    const std::vector<std::string> run = {"timeout", "-k", "10", std::to_string(kPromptly),
                                          programtest::kProgram.string(), "/InFile",
                                          c.input.string(), "/OutFile", out.string()};
    args.insert(args.end(), run.begin(), run.end());
    return pdftest::RunTool(args);
  }
};

// An ASCII DXF with a letter in the group code on the returned line of its ENTITIES section.
fs::path DamagedDxf(const fs::path& to, long& line) {
  std::string text = FileText(kDrawings / "dxf" / "ASCII_R12.dxf");
  const std::size_t at = text.find("\n 10\n", text.find("ENTITIES")) + 1;
  text.replace(at, 3, " 1O");
  line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  WriteText(to, text);
  return to;
}

// A small R2000 DWG whose first object's check value (CRC) no longer matches.
fs::path DamagedDwg(const fs::path& to) {
  const std::string text = FileText(kDrawings / "dwg" / "r2000-entities-2d.dwg");
  const auto bytes = damaged_copy::WithBrokenObjectCrc({text.begin(), text.end()});
  WriteText(to, std::string(bytes.begin(), bytes.end()));
  return to;
}

// The same drawing with its object map shifted from the active viewport record on, every
// check value sound.
fs::path ShiftedMapDwg(const fs::path& to) {
  const std::string text = FileText(kDrawings / "dwg" / "r2000-entities-2d.dwg");
  const auto bytes = shifted_map::WithShiftedHandleStep({text.begin(), text.end()}, 0x52);
  WriteText(to, std::string(bytes.begin(), bytes.end()));
  return to;
}

TEST_F(InputRefusalTest, EachInputEndsWithItsStateAndMessage) {
  fs::create_directories(Input(""));
  fs::create_directories(Input("folder.dwg"));
  const fs::path pipe = Input("pipe.dxf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const fs::path locked = Input("locked.dwg");
  fs::copy_file(kDrawings / "dwg" / "r2000-sample.dwg", locked);
  fs::permissions(locked, fs::perms::none);
  // The other user must reach the file to be stopped by its own permissions.
  fs::permissions(folder_.file(""), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(Input(""), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path huge = Input("huge.dxf");  // sparse: costs no disk
  fs::copy_file(kDrawings / "dxf" / "ASCII_R12.dxf", huge);
  fs::resize_file(huge, uintmax_t{1} << 31);
  const fs::path dxfAsDwg = Input("dxf-named.dwg");
  fs::copy_file(kDrawings / "dxf" / "ASCII_R12.dxf", dxfAsDwg);
  const fs::path dwgAsDxf = Input("dwg-named.dxf");
  fs::copy_file(kDrawings / "dwg" / "r2000-sample.dwg", dwgAsDxf);
  long line = 0;
  const fs::path damagedDxf = DamagedDxf(Input("damaged.dxf"), line);
  const fs::path damagedDwg = DamagedDwg(Input("damaged.dwg"));
  const fs::path shiftedDwg = ShiftedMapDwg(Input("shifted.dwg"));

  const std::string checkFile = ". Check that the file exists and that you may read it.";
  const std::string damaged = "the drawing is damaged. Open it in your CAD program, let it repair";
  const InputCase cases[] = {
      {"missing", Input("missing.dwg"), false,
       "the file cannot be opened (No such file or directory)" + checkFile, ""},
      {"permission denied", locked, false, "the file cannot be opened (Permission denied)" + checkFile,
       "", true},
      {"folder", Input("folder.dwg"), false, "the file cannot be opened (Is a directory)" + checkFile, ""},
      {"named pipe", pipe, false,
       "the file cannot be opened (it is a named pipe, not a regular file)" + checkFile, ""},
      {"2 GiB DXF", huge, false,
       "the DXF file is larger than the 2 GiB this program reads. Open it in your CAD program",
       "the DXF drawing is too large: 2147483648 bytes"},
      {"DXF named .dwg", dxfAsDwg, true, "", ""},
      {"DWG named .dxf", dwgAsDxf, true, "", ""},
      {"damaged DXF", damagedDxf, false, "the drawing cannot be read. Open it in your CAD program",
       "the toolkit cannot read the drawing: DXF line contains non-numbers (299) at line " +
           std::to_string(line) + kKitRemark},
      {"damaged DWG", damagedDwg, false, damaged, std::string("the drawing is damaged: Bad object (201)") + kKitRemark},
      {"object map naming other handles", shiftedDwg, false, damaged,
       std::string("the drawing is damaged: Bad object (201)") + kKitRemark},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path out = folder_.file(c.input.filename().string() + ".pdf");
    const auto run = Run(c, out);
    ASSERT_NE(run.exitCode, 124) << "the run did not end within " << kPromptly << " s";
    const std::string name = c.input.filename().string();
    if (c.completed) {
      EXPECT_EQ(run.exitCode, 0) << run.errors;
      EXPECT_EQ(run.output, "Converting " + name + " ... Completed\n");
      EXPECT_TRUE(fs::is_regular_file(out));
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Converting " + name + " ... Invalid file\n");
    const std::string lead = "Mireval: " + c.input.string() + ": Invalid file: ";
    const std::size_t at = run.errors.find(lead);
    ASSERT_NE(at, std::string::npos) << run.errors;
    const std::size_t end = run.errors.find('\n', at);
    const std::string first = run.errors.substr(at + lead.size(), end - at - lead.size());
    EXPECT_EQ(first.rfind(c.messagePart, 0), 0u) << first;
    for (const char* word : {"toolkit", "re-save", "kit"})
      EXPECT_EQ(first.find(word), std::string::npos) << first;
    const std::string next = run.errors.substr(end + 1, run.errors.find('\n', end + 1) - end - 1);
    if (c.detailsPart.empty())
      EXPECT_FALSE(next.starts_with("Details: ")) << run.errors;
    else
      EXPECT_EQ(next.rfind("Details: " + c.detailsPart, 0), 0u) << run.errors;
    EXPECT_FALSE(fs::exists(out));
  }
}

// Entity lists the toolkit's read cuts short at a record it cannot read (every check value
// sound): the drawing is called damaged with the count of lists, converting with what is left
// and failing when nothing is.
TEST_F(InputRefusalTest, EntityListsCutShortAreToldAndADrawingLeftEmptyFails) {
  fs::create_directories(Input(""));
  const std::string text = FileText(kDrawings / "dwg" / "r2000-entities-2d.dwg");
  const struct {
    const char* label;
    uint64_t handle;  // model space's entity that cannot be read
    bool completed;
  } cases[] = {
      {"model space cut after its first entities", 0x2D, true},
      {"model space cut at its first entity", 0x2B, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path input = Input("cut" + std::to_string(c.handle) + ".dwg");
    const auto bytes = damaged_copy::WithUnreadableEntity({text.begin(), text.end()}, c.handle);
    WriteText(input, std::string(bytes.begin(), bytes.end()));
    const fs::path out = folder_.file(input.filename().string() + ".pdf");
    const auto run = Run({c.label, input, c.completed, "", ""}, out);
    EXPECT_EQ(run.exitCode, c.completed ? 0 : 1) << run.errors;
    EXPECT_EQ(run.output, "Converting " + input.filename().string() + " ... " + (c.completed ? "Completed" : "Failed") + "\n");
    EXPECT_NE(run.errors.find("the drawing is damaged: 1 entity list(s) end at a record that cannot be read"),
              std::string::npos)
        << run.errors;
  }
}

// Small drawings that ask for far more drawing work than they hold (data/make_work_drawings.py):
// a multiple insert of 30,000 by 30,000 cells, ten layouts viewing one storm of fine hatches,
// blocks doubling 30 levels deep. Each converts well within the time limit to a PDF of a few
// megabytes at most, with one warning line saying how much was drawn as outlines.
TEST_F(InputRefusalTest, DrawingsAskingForFarMoreWorkThanTheyHoldAreBoundedWithOneLine) {
  fs::create_directories(Input(""));
  const auto made = pdftest::RunTool(
      {"/usr/bin/python3", (programtest::kTestData / "make_work_drawings.py").string(), Input("").string()});
  ASSERT_NE(made.exitCode, 3) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  constexpr std::uintmax_t kFewMegabytes = 10u << 20;
  const std::string asOutlines = " copies of blocks were drawn as the outline of the space they take";
  const struct {
    const char* drawing;
    std::string said;  // the one message line's words after the drawing's name
  } cases[] = {
      {"minsert.dxf", "899833334" + asOutlines},
      {"hatch_layouts.dxf", "40 hatches were drawn as their boundaries only"},
      {"doubling.dxf", asOutlines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawing);
    const fs::path input = Input(c.drawing);
    const fs::path out = folder_.file(std::string(c.drawing) + ".pdf");
    const auto run = Run({c.drawing, input, true, "", ""}, out);
    ASSERT_NE(run.exitCode, 124) << "the run did not end within " << kPromptly << " s";
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string messages = programtest::MessageLines(run.errors);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    EXPECT_NE(messages.find(input.string() + ": "), std::string::npos) << messages;
    EXPECT_NE(messages.find(c.said), std::string::npos) << messages;
    ASSERT_TRUE(fs::exists(out));
    EXPECT_LT(fs::file_size(out), kFewMegabytes);
  }
}

// A protected 2004 DWG: the toolkit refuses it and the kit, which has no decryption service in
// the program, cannot read it either. Alone it fails with the kit's reason and leaves no PDF,
// silently under /Hide; in a folder run it is reported and the next drawing still converts.
TEST_F(InputRefusalTest, ProtectedDrawingIsRefusedAndAFolderRunGoesOn) {
  const fs::path in = Input("");
  fs::create_directories(in);
  const fs::path maker = fs::path(testBinDir()) / "make_protected_drawing";
  const pdftest::ToolResult made = pdftest::RunTool({maker.string(), (in / "prot.dwg").string()});
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  constexpr const char* kCannotDecrypt = "HostApp cannot decrypt data";

  const fs::path out = folder_.file("out") / "x.pdf";
  fs::create_directories(out.parent_path());
  const auto alone = programtest::RunProgram(
      {"/InFile", (in / "prot.dwg").string(), "/OutFile", out.string(), "/Hide"}, kPromptly);
  ASSERT_NE(alone.exitCode, 124) << "the run did not end within " << kPromptly << " s";
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(alone.output, "");
  EXPECT_NE(alone.errors.find((in / "prot.dwg").string() + ": Invalid file: "), std::string::npos) << alone.errors;
  EXPECT_NE(alone.errors.find(std::string("\nDetails: the drawing kit: ") + kCannotDecrypt), std::string::npos) << alone.errors;
  EXPECT_TRUE(fs::is_empty(out.parent_path())) << "no PDF, nothing half-written beside it";

  fs::copy_file(kDrawings / "dwg" / "r2004-sample.dwg", in / "sample.dwg");
  const fs::path pdfs = folder_.file("pdfs");
  const auto folder = programtest::RunProgram(
      {"/InFolder", in.string(), "/OutFolder", pdfs.string(), "/ConvertType", "ALL2PDF"}, kPromptly);
  ASSERT_NE(folder.exitCode, 124) << "the run did not end within " << kPromptly << " s";
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_EQ(folder.output.rfind("Verifying input and output... 2 files\n"
                                "Converting prot.dwg ... Invalid file\n"
                                "Converting sample.dwg ... Completed\n"
                                "Failed:\n  prot.dwg: Invalid file: ",
                                0),
            0u)
      << folder.output;
  // The kit's copy of the sample keeps no transparency of its entities and gives its gradient
  // hatches their first gradient colours, which changes nothing drawn; the sample's PDF underlay, which holds no graphics, is named as left out, and so are
  // the TrueType faces the system stands others in for and the shape fonts it names that are not
  // to be had, whose shapes (its linetypes') are left out; its image is drawn as its frame, its
  // picture file not found.
  const std::string fontAdvice = "was not found: its shapes were left out. Install the font, or add the folder "
                                 "that holds it to the SHX font directories, and convert the drawing again.\n";
  const auto trueTypeWarning = [](const std::string& face) {
    return "  sample.dwg: the font \"" + face + "\" was not found: its texts were drawn in another font. "
           "Install the font and convert the drawing again.\n";
  };
  // The second shape font is named by a path on the machine that made the drawing.
  const std::string warnings = "\nCompleted with warnings:\n  sample.dwg: the copy this program draws from holds "
                               "no transparency of 151 entities. This program draws no transparency: the page "
                               "needs nothing done.\n  sample.dwg: the copy this program draws from gives 2 "
                               "gradient hatches their first gradient colours in place of their own. Their "
                               "gradient fills do not show those colours: the page needs nothing done.\n"
                               "  sample.dwg: a PDF underlay was left "
                               "out: the drawing holds no picture of it that this program can "
                               "draw. To have it on the page, turn it into plain entities in your "
                               "CAD program and convert the drawing again.\n" +
                               trueTypeWarning("consola.ttf") + trueTypeWarning("arial.ttf") +
                               "  sample.dwg: the font \"ltypeshp.shx\" " + fontAdvice +
                               "  sample.dwg: the font \"D:\\";
  const std::string summary = "\\test_shape.shx\" " + fontAdvice +
                              "  sample.dwg: the picture file \".\\image.JPG\" of an image of the drawing was not "
                              "found. Check that it lies where the drawing names it.\n"
                              "  sample.dwg: 1 image was drawn as its frame: this program does not place pictures. "
                              "The drawing needs nothing done.\n"
                              "1 converted (1 with warnings), 1 failed, 0 not reached; PDFs in " + pdfs.string() + "\n";
  const size_t start = folder.output.find(warnings);
  ASSERT_NE(start, std::string::npos) << folder.output;
  ASSERT_TRUE(folder.output.ends_with(summary)) << folder.output;
  const size_t pathStart = start + warnings.size(), pathEnd = folder.output.size() - summary.size();
  ASSERT_LE(pathStart, pathEnd) << folder.output;
  EXPECT_EQ(folder.output.find('\n', pathStart), pathEnd + summary.find('\n')) << "one line names the path";
  EXPECT_NE(folder.errors.find(kCannotDecrypt), std::string::npos) << folder.errors;
  EXPECT_FALSE(fs::exists(pdfs / "prot.pdf"));
  ASSERT_TRUE(fs::is_regular_file(pdfs / "sample.pdf"));
  pdftest::ExpectQpdfClean(pdfs / "sample.pdf");
}

}  // namespace
