// Every shared drawing through the program, every layout: the drawings that convert give
// pages with ink, those that do not fail as expected, and a change either way fails. Prints
// per drawing the exit status, the pages, the share of inked pixels and the time taken.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/app/tests/raster_ink.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

// What a drawing gives today. A drawing that converts has ink on every page unless `why`
// says why a page stays empty; a drawing that fails prints `why` in its state's line or its
// message.
struct CorpusEntry {
  const char* file;  // below the shared drawings folder
  int exitCode;
  const char* why;
};

// Empty pages and their reason: a kind not drawn yet (the issue that builds it in brackets)
// or what the drawing holds.
constexpr CorpusEntry kCorpus[] = {
    {"dwg/r10-entities.dwg", 0, nullptr},
    {"dwg/r11-entities-2d.dwg", 0, nullptr},
    {"dwg/r11-entities-3d.dwg", 0, nullptr},
    {"dwg/r13-example.dwg", 0, "its two paper layouts hold only their sheet viewport"},
    {"dwg/r14-example.dwg", 0, "its two paper layouts hold only their sheet viewport"},
    {"dwg/r14-sample.dwg", 0, nullptr},
    {"dwg/r2.6-entities.dwg", 0, nullptr},
    {"dwg/r2000-ellipse.dwg", 0, nullptr},
    {"dwg/r2000-entities-2d.dwg", 0, nullptr},
    {"dwg/r2000-entities-3d.dwg", 0, nullptr},
    {"dwg/r2000-leader.dwg", 0, nullptr},
    {"dwg/r2000-multiline.dwg", 0, nullptr},
    {"dwg/r2000-polyline.dwg", 0, nullptr},
    {"dwg/r2000-sample.dwg", 0, nullptr},
    {"dwg/r2000-spline.dwg", 0, nullptr},
    {"dwg/r2000-text.dwg", 0, nullptr},
    {"dwg/r2004-line.dwg", 0, nullptr},
    {"dwg/r2004-sample.dwg", 0, nullptr},
    {"dwg/r2007-arc.dwg", 0, nullptr},
    {"dwg/r2007-sample.dwg", 0, nullptr},
    {"dwg/r2010-sample.dwg", 0, nullptr},
    {"dwg/r2010-text.dwg", 0, nullptr},
    {"dwg/r9-entities.dwg", 0, nullptr},
    {"dxf/3dface.dxf", 0, nullptr},
    {"dxf/3dsolids.dxf", 0, nullptr},
    {"dxf/AC1003_LINE_Example.dxf", 0, nullptr},
    {"dxf/ASCII_R12.dxf", 0, nullptr},
    {"dxf/Minimal_DXF_AC1009.dxf", 0, "no entities at all"},
    {"dxf/R12_with_trash_beyond_EOF.dxf", 0, nullptr},
    {"dxf/bin_dxf_r12.dxf", 0, nullptr},
    {"dxf/bin_dxf_r2000.dxf", 0, nullptr},
    {"dxf/colors.dxf", 0, nullptr},
    {"dxf/empty_handles.dxf", 0, nullptr},
    {"dxf/hatches_1.dxf", 0, nullptr},
    {"dxf/mtext_complex_inline_codes.dxf", 0, nullptr},
    {"dxf/multi_insert_with_attribs.dxf", 0, nullptr},
    {"dxf/no_layouts.dxf", 0, nullptr},
    {"dxf/sample_AC1009_ascii.dxf", 0, nullptr},
    {"dxf/sample_AC1009_binary.dxf", 0, nullptr},
    {"dxf/sample_AC1015_ascii.dxf", 0, nullptr},
    {"dxf/sample_AC1015_binary.dxf", 0, nullptr},
    {"dxf/sample_AC1018_ascii.dxf", 0, nullptr},
    {"dxf/sample_AC1024_binary.dxf", 0, nullptr},
    {"dxf/text_alignments.dxf", 0, nullptr},
    {"dxf/text_in_viewports.dxf", 0, nullptr},
    {"dxf/valid_lineweights.dxf", 0, nullptr},
    {"dxf/viewport_frozen_layers.dxf", 0, nullptr},
};

const CorpusEntry* Find(const std::string& file) {
  for (const CorpusEntry& e : kCorpus)
    if (file == e.file) return &e;
  return nullptr;
}

using CorpusTest = programtest::ProgramRunTest;

TEST_F(CorpusTest, EveryDrawingConvertsAsListed) {
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=1\nPaperSizeID=9\nOutputColor=2\n");
  std::set<std::string> seen;
  std::vector<fs::path> drawings;
  for (const char* folder : {"dwg", "dxf"})
    for (const auto& item : fs::directory_iterator(programtest::kDrawings / folder))
      drawings.push_back(item.path());
  std::sort(drawings.begin(), drawings.end());
  std::printf("  %-36s %4s %5s %6s %8s %7s\n", "drawing", "exit", "pages", "empty", "ink %",
              "seconds");
  for (const fs::path& path : drawings) {
      const std::string file = path.parent_path().filename().string() + "/" + path.filename().string();
      seen.insert(file);
      SCOPED_TRACE(file);
      const CorpusEntry* entry = Find(file);
      EXPECT_NE(entry, nullptr) << "a drawing not in the table: add it";
      const fs::path out = folder_.file(path.filename().string() + ".pdf");
      const auto start = std::chrono::steady_clock::now();
      // Without /Hide: a failure prints its "Converting NAME ... REASON" line.
      const auto run =
          programtest::RunProgram({"/InFile", path.string(), "/OutFile", out.string()});
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      int pages = 0;
      long ink = 0, pixels = 0, emptyPages = 0;
      if (run.exitCode == 0) {
        pages = std::stoi("0" + pdftest::PdfInfo(out)["Pages"]);
        for (int page = 1; page <= pages; ++page) {
          const pdftest::Raster raster = pdftest::RenderPage(out, page, 72);
          const long pageInk = rastertest::InkCount(raster);
          ink += pageInk;
          pixels += static_cast<long>(raster.width) * raster.height;
          emptyPages += pageInk == 0;
        }
      }
      std::printf("  %-36s %4d %5d %6ld %8.3f %7.2f\n", file.c_str(), run.exitCode, pages,
                  emptyPages, pixels ? 100.0 * ink / pixels : 0.0, seconds);
      if (!entry) continue;
      const std::string said = run.output + programtest::MessageLines(run.errors);
      EXPECT_EQ(run.exitCode, entry->exitCode) << said;
      if (run.exitCode != 0) {
        EXPECT_NE(said.find(entry->why ? entry->why : "?"), std::string::npos) << said;
        continue;
      }
      EXPECT_GT(pages, 0);
      if (entry->why)
        EXPECT_GT(emptyPages, 0) << "every page has ink now: drop the reason \"" << entry->why
                                 << "\"";
      else
        EXPECT_EQ(emptyPages, 0) << "a page without ink";
    }
  for (const CorpusEntry& e : kCorpus) EXPECT_EQ(seen.count(e.file), 1u) << e.file << " is gone";
}

}  // namespace
