/*
 * Settles which drawing paths a bench measures: names from the command line win, and defaults are
 * resolved against a folder found on disk. BenchDrawings asks BenchDrawingsFolder only when
 * nothing is named, and that search tries its places in order, stopping at the first that holds
 * both subfolders.
 */
#include "bench/bench_drawings.h"

#include <cstdio>
#include <system_error>

namespace {

bool HoldsDrawings(const std::filesystem::path& folder) {
  std::error_code error;
  // With an error code passed, is_directory answers false for a missing or unreadable path instead
  // of throwing, so the search can go on to its next place.
  return std::filesystem::is_directory(folder / "dwg", error) && std::filesystem::is_directory(folder / "dxf", error);
}

// shared/drawings beside the nearest folder above start that has one.
std::optional<std::filesystem::path> SharedAbove(const std::filesystem::path& start) {
  for (std::filesystem::path folder = start; !folder.empty(); folder = folder.parent_path()) {
    if (HoldsDrawings(folder / "shared" / "drawings")) return folder / "shared" / "drawings";
    // The root is its own parent: "/" gives "/" again, so the test for an empty path alone would
    // never end the loop.
    if (folder == folder.parent_path()) break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> BenchDrawingsFolder() {
  if (HoldsDrawings(MIREVAL_DRAWINGS_DIR)) return std::filesystem::path(MIREVAL_DRAWINGS_DIR);
  if (HoldsDrawings("../shared/drawings")) return std::filesystem::absolute("../shared/drawings");
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return SharedAbove(program.parent_path());
}

std::vector<std::string> BenchDrawings(const char* bench, std::vector<std::string> named,
                                       const std::vector<std::string>& defaults) {
  if (!named.empty()) {
    std::printf("%s: the drawings named on the command line\n", bench);
    return named;
  }
  const std::optional<std::filesystem::path> folder = BenchDrawingsFolder();
  if (!folder) {
    std::fprintf(stderr,
                 "%s: no drawings named and no shared drawings folder found (%s, ../shared/drawings, or "
                 "shared/drawings above the program's folder): name the drawings to measure\n",
                 bench, MIREVAL_DRAWINGS_DIR);
    return {};
  }
  std::printf("%s: its default drawings from %s\n", bench, folder->c_str());
  for (const std::string& name : defaults) named.push_back((*folder / name).string());
  return named;
}
