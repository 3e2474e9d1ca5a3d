// What the program says about the DWG releases it reads, wherever it says it: README.md, the
// help file, the usage text and the refusal of a drawing too new, all from the one place
// that knows the newest release the program reads.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/command_line.h"
#include "frontend/app/tests/program_run.h"
#include "frontend/convert/releases_read.h"
#include "frontend/kit_host/drawing_kit.h"

namespace {

namespace fs = std::filesystem;

// text with every run of white space (line breaks included) as one blank.
std::string Flat(const std::string& text) {
  std::string flat;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!space) flat += c;
    else if (!flat.empty() && flat.back() != ' ') flat += ' ';
  }
  return flat;
}

std::string FlatText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Flat({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// The release of every "as DWG <year>" in text ("DWG 2010").
std::vector<std::string> AdvisedReleases(const std::string& text) {
  std::vector<std::string> releases;
  const std::string_view lead = "as DWG ";
  for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1))
    releases.push_back(text.substr(at + 3, 8));
  return releases;
}

bool ProgramHasKit() { return MakeDrawingKit()->Available(); }

// README.md and the help file state what the program reads and what to save a newer drawing
// as; the usage text, when it names a release at all, says the same. Every "as DWG <year>"
// a document advises names the newest release read.
TEST(ReleaseStatementTest, DocumentsNameTheNewestReleaseRead) {
  const bool kit = ProgramHasKit();
  const std::string newest(NewestReadRelease(kit).name);
  const std::string statement = ReadsStatement(kit);
  const std::string saveAs = "as " + newest + " or older, or as DXF";
  struct Document {
    std::string label;
    std::string text;
    bool statesReleases;
  };
  const std::string usage = Flat(UsageText());
  const Document documents[] = {
      {"README.md", FlatText(fs::path(testSourceDir()) / "README.md"), true},
      {"mireval-help.html",
       FlatText(fs::path(testSourceDir()) / "frontend/ui/help/mireval-help.html"), true},
      {"mireval /?", usage, usage.find("DWG 2") != std::string::npos || usage.find("AC10") != std::string::npos},
  };
  for (const Document& d : documents) {
    SCOPED_TRACE(d.label);
    if (!d.statesReleases) continue;
    EXPECT_NE(d.text.find(statement), std::string::npos) << "wants: " << statement;
    EXPECT_NE(d.text.find(saveAs), std::string::npos) << "wants: " << saveAs;
    for (const std::string& release : AdvisedReleases(d.text)) EXPECT_EQ(release, newest);
  }
}

// The program refuses a DWG 2018 drawing naming the newest release it reads and what to save
// the drawing as, and a Release 2.0 drawing (whose stamp "AC1.50" sorts after newer stamps)
// as older than the oldest it reads.
using ReleaseRefusalTest = programtest::ProgramRunTest;

TEST_F(ReleaseRefusalTest, RefusalNamesTheNewestOrOldestReleaseRead) {
  const bool kit = ProgramHasKit();
  struct Case {
    const char* stamp;
    std::string refusal;
  } cases[] = {
      {"AC1032", "it is a DWG 2018 drawing (AC1032)" + NewerReleaseAdvice(kit)},
      {"AC1.50", "it is a Release 2.0 drawing (AC1.50), older than Release 2.5, the oldest this "
                 "program reads. Open it in your CAD program, save it as " +
                     std::string(NewestReadRelease(kit).name) + " or older, or as DXF, and convert that file."},
  };
  const fs::path folder = folder_.file("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    const fs::path input = folder_.file("old-or-new.dwg");
    std::ofstream(input, std::ios::binary) << c.stamp << std::string(200, '\x01');
    const auto run = programtest::RunProgram(
        {"/InFile", input.string(), "/OutFile", (folder / "out.pdf").string()}, 120);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(programtest::MessageLines(run.errors),
              "Mireval: " + input.string() + ": Not supported: " + c.refusal + "\n");
    EXPECT_FALSE(fs::exists(folder / "out.pdf"));
  }
}

}  // namespace
