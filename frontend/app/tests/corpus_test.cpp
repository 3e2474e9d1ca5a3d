// Every shared drawing through the program, every layout: the drawings that convert give
// pages with ink, those that do not fail as expected, and a change either way fails. Prints
// per drawing the exit status, the pages, the share of inked pixels and the time taken.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/app/tests/raster_ink.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

// What a drawing gives today. A drawing that converts has ink on every page unless `why`
// says why a page stays empty; a drawing that fails prints `why` in its error line.
struct CorpusEntry {
  const char* file;  // below the shared drawings folder
  int exitCode;
  const char* why;
};

// DWG files newer than R2000 are re-saved by the kit before reading, which is not built yet.
constexpr const char* kNoKitResave = "Invalid file";

constexpr CorpusEntry kCorpus[] = {
    {"dwg/r10-entities.dwg", 0, nullptr},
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
  std::printf("  %-36s %4s %5s %8s %7s\n", "drawing", "exit", "pages", "ink %", "seconds");
  for (const char* folder : {"dwg", "dxf"})
    for (const auto& item : fs::directory_iterator(programtest::kDrawings / folder)) {
      const std::string file = std::string(folder) + "/" + item.path().filename().string();
      seen.insert(file);
      SCOPED_TRACE(file);
      const CorpusEntry* entry = Find(file);
      EXPECT_NE(entry, nullptr) << "a drawing not in the table: add it";
      const fs::path out = folder_.file(item.path().filename().string() + ".pdf");
      const auto start = std::chrono::steady_clock::now();
      const auto run =
          programtest::RunProgram({"/InFile", item.path().string(), "/OutFile", out.string(), "/Hide"});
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
      std::printf("  %-36s %4d %5d %8.3f %7.2f\n", file.c_str(), run.exitCode, pages,
                  pixels ? 100.0 * ink / pixels : 0.0, seconds);
      if (!entry) continue;
      EXPECT_EQ(run.exitCode, entry->exitCode) << run.output;
      if (run.exitCode != 0) {
        EXPECT_NE(run.output.find(entry->why ? entry->why : "?"), std::string::npos) << run.output;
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
