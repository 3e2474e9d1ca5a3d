// Speed and memory of the PDF writer and the drawing procedures:
//   1. one page of 1,000,000 line segments, straight through the writer and through the
//      drawing procedures (target: under 1 s and 50 MB each);
//   2. a document of 2,000 pages with a bookmark each: peak memory must stay flat.
// Each measurement runs in a child process of its own so that peak memory is its own.
// Usage: pdf_bench [output folder]   (default: a private temporary folder, removed after)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "frontend/pdf/pdf_api.h"
#include "frontend/pdf/pdf_draw.h"

namespace {

constexpr int kSegments = 1000000;
constexpr int kPages = 2000;
constexpr int kSegmentsPerPage = 500;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FileMegabytes(const std::filesystem::path& path) {
  return static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

// A pseudo-random walk over an A4 page in device units (ten per point).
int32_t Coordinate(int64_t i, int64_t prime, int32_t range) {
  return static_cast<int32_t>(i * prime % range);
}

PDF* OpenDocument(const std::filesystem::path& path) {
  PDF* pdf = PDF_new();
  if (pdf == nullptr || PDF_open_file(pdf, path.c_str()) != 1) {
    std::fprintf(stderr, "pdf_bench: cannot create %s\n", path.c_str());
    std::exit(1);
  }
  PDF_set_info(pdf, "Title", "pdf_bench");
  return pdf;
}

void FinishDocument(PDF* pdf) {
  PDF_close(pdf);
  PDF_delete(pdf);
}

void MillionSegmentsThroughWriter(const std::filesystem::path& folder) {
  const auto path = folder / "segments-writer.pdf";
  const auto start = std::chrono::steady_clock::now();
  PDF* pdf = OpenDocument(path);
  PDF_begin_page(pdf, 595.28f, 841.89f);
  PDF_moveto(pdf, 0, 0);
  for (int64_t i = 1; i <= kSegments; ++i) {
    PDF_lineto(pdf, static_cast<float>(Coordinate(i, 7919, 5950)) * 0.1f,
               static_cast<float>(Coordinate(i, 104729, 8410)) * 0.1f);
  }
  PDF_stroke(pdf);
  PDF_end_page(pdf);
  FinishDocument(pdf);
  std::printf("1,000,000 segments, writer calls:      %.3f s, peak %.1f MB, file %.1f MB\n",
              SecondsSince(start), PeakMegabytes(), FileMegabytes(path));
}

void MillionSegmentsThroughProcedures(const std::filesystem::path& folder) {
  const auto path = folder / "segments-procedures.pdf";
  const auto start = std::chrono::steady_clock::now();
  PdfDrawContext context;
  context.scale = 10;
  SetOutputColours(context, PdfColourMode::Colour, 0xFFFFFF);
  context.writer = OpenDocument(path);
  PDF_begin_page(context.writer, 595.28f, 841.89f);
  SelectColorPen(context, 1);
  PdfMoveTo(context, 0, 0);
  for (int64_t i = 1; i <= kSegments; ++i) {
    // A new polyline every 100 segments, as the renderer starts one per entity.
    if (i % 100 == 0) {
      PdfMoveTo(context, Coordinate(i, 7919, 5950), Coordinate(i, 104729, 8410));
    } else {
      PdfLineTo(context, Coordinate(i, 7919, 5950), Coordinate(i, 104729, 8410));
    }
  }
  PDF_stroke(context.writer);
  PDF_end_page(context.writer);
  FinishDocument(context.writer);
  if (context.error) std::fprintf(stderr, "pdf_bench: %s\n", context.error->what());
  std::printf("1,000,000 segments, drawing procedures: %.3f s, peak %.1f MB, file %.1f MB\n",
              SecondsSince(start), PeakMegabytes(), FileMegabytes(path));
}

void ThousandsOfPages(const std::filesystem::path& folder) {
  const auto path = folder / "pages.pdf";
  const auto start = std::chrono::steady_clock::now();
  PDF* pdf = OpenDocument(path);
  int32_t drawing = 0;
  for (int page = 1; page <= kPages; ++page) {
    PDF_begin_page(pdf, 595.28f, 841.89f);
    PDF_translate(pdf, 28, 28);
    if (page % 10 == 1) drawing = PDF_add_bookmark(pdf, "drawing.dwg", 0, 1);
    PDF_add_bookmark(pdf, "Layout", drawing, 0);
    PDF_moveto(pdf, 0, 0);
    for (int64_t i = 1; i <= kSegmentsPerPage; ++i) {
      PDF_lineto(pdf, static_cast<float>(Coordinate(i + page, 7919, 5400)) * 0.1f,
                 static_cast<float>(Coordinate(i + page, 104729, 7800)) * 0.1f);
    }
    PDF_stroke(pdf);
    PDF_end_page(pdf);
    if (page == 100 || page == 500 || page == 1000 || page == kPages) {
      std::printf("%5d pages: %.3f s, peak %.1f MB\n", page, SecondsSince(start), PeakMegabytes());
      std::fflush(stdout);
    }
  }
  FinishDocument(pdf);
  std::printf("2,000 pages closed: %.3f s, peak %.1f MB, file %.1f MB\n", SecondsSince(start),
              PeakMegabytes(), FileMegabytes(path));
}

// Runs one measurement in a child process; false when it failed.
bool RunInChild(const std::function<void()>& measurement) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    try {
      measurement();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "pdf_bench: %s\n", error.what());
      std::_Exit(1);
    }
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  bool removeFolder = false;
  if (argc > 1) {
    folder = argv[1];
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "pdf_bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("pdf_bench: mkdtemp");
      return 1;
    }
    folder = pattern;
    removeFolder = true;
  }
  bool ok = RunInChild([&] { MillionSegmentsThroughWriter(folder); });
  ok = RunInChild([&] { MillionSegmentsThroughProcedures(folder); }) && ok;
  ok = RunInChild([&] { ThousandsOfPages(folder); }) && ok;
  if (removeFolder) std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
