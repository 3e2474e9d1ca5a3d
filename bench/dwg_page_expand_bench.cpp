// Speed of the 2004-format page expansion on the pages of real drawings: finds every data page
// (its masked header's marker at a 32-byte boundary) and every system page of each drawing,
// expands each once to learn that it expands, then expands them all over and over, and prints
// the megabytes of expanded output per second of CPU time (the figure to compare on a busy
// machine) and by the clock, and the CPU rate of the first of those rounds alone. A conversion
// expands each page once, so its expansion runs near the first round's rate: the later rounds
// run faster as the processor learns the branches of the same pages (on the pages of one small
// drawing, over twice as fast), so a change to the expander is judged by both figures. Pages
// that do not expand into their page size are left out. Nothing is asserted.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "kit/db/dwg/dwg_r18_compressor.h"
#include "kit/db/dwg/dwg_r18_container.h"
#include "kit/db/module/fuzz/r18_page_checksums.h"

namespace {

using r18checksums::little;

constexpr int kRounds = 400;

struct StoredPage {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t expandedSize = 0;
};

bool expands(const StoredPage& page, std::vector<std::uint8_t>& out) {
  out.assign(page.expandedSize, 0);
  try {
    QvDwgR18Compressor::decompress(page.data, page.size, out.data(), out.size());
    return true;
  } catch (...) {
    return false;
  }
}

// The pages of file found by their headers: data pages (header masked by its address, 32 bytes
// before the data; they expand into 0x7400 bytes) and system pages (20 bytes before the data,
// the expanded size in the header, coded form 2).
std::vector<StoredPage> findPages(const std::vector<std::uint8_t>& file) {
  std::vector<StoredPage> pages;
  std::vector<std::uint8_t> out;
  for (std::size_t at = kQvDwgR18FileHeaderSize; at + kQvDwgR18DataPageHeaderSize <= file.size(); at += 32) {
    const std::uint8_t* p = file.data() + at;
    const std::uint32_t mask = kQvDwgR18PageHeaderMask ^ std::uint32_t(at);
    StoredPage page;
    if ((little(p) ^ mask) == kQvDwgR18DataPageMarker) {
      page = {p + kQvDwgR18DataPageHeaderSize, little(p + 8) ^ mask, 0x7400};
    } else if ((little(p) == kQvDwgR18PageMapMarker || little(p) == kQvDwgR18SectionMapMarker) &&
               little(p + 12) == 2) {
      page = {p + kQvDwgR18SystemPageHeaderSize, little(p + 8), little(p + 4)};
    } else {
      continue;
    }
    if (page.size > file.size() - std::size_t(page.data - file.data()) || page.expandedSize > (1u << 24)) continue;
    if (expands(page, out)) pages.push_back(page);
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> drawings =
      BenchDrawings("dwg_page_expand_bench", std::vector<std::string>(argv + 1, argv + argc),
                    {"dwg/r2004-sample.dwg", "dwg/r2010-sample.dwg", "dwg/r2004-line.dwg", "dwg/r2010-text.dwg"});
  if (drawings.empty()) return kBenchNoDrawings;
  std::vector<std::vector<std::uint8_t>> files;
  std::vector<StoredPage> pages;
  std::size_t expandedBytes = 0;
  for (const std::string& name : drawings) {
    std::ifstream in(name, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const auto& file : files)
    for (const StoredPage& page : findPages(file)) {
      pages.push_back(page);
      expandedBytes += page.expandedSize;
    }
  if (pages.empty()) return kBenchNoDrawings;
  std::vector<std::vector<std::uint8_t>> outputs;
  for (const StoredPage& page : pages) outputs.emplace_back(page.expandedSize);
  const auto wall = std::chrono::steady_clock::now();
  const std::clock_t cpu = std::clock();
  std::size_t written = 0;
  std::clock_t firstRoundEnd = cpu;
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < pages.size(); ++i)
      written += QvDwgR18Compressor::decompress(pages[i].data, pages[i].size, outputs[i].data(), outputs[i].size());
    if (round == 0) firstRoundEnd = std::clock();
  }
  const double cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
  const double firstRoundSeconds = double(firstRoundEnd - cpu) / CLOCKS_PER_SEC;
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const double megabytes = double(expandedBytes) * kRounds / 1048576.0;
  std::printf("dwg_page_expand_bench: %zu pages, %.2f MB expanded a round, %d rounds (%zu bytes written)\n",
              pages.size(), double(expandedBytes) / 1048576.0, kRounds, written);
  std::printf("  %.0f MB/s of CPU time, %.0f MB/s by the clock\n", megabytes / cpuSeconds, megabytes / wallSeconds);
  if (firstRoundSeconds > 0)
    std::printf("  first round: %.0f MB/s of CPU time\n", megabytes / kRounds / firstRoundSeconds);
  else
    std::printf("  first round: under the clock's resolution\n");
  return EXIT_SUCCESS;
}
