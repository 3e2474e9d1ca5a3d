// Where a bench takes the drawings it measures: the ones named on its command line, or else
// its own defaults in the shared drawings folder beside the clone (../shared/drawings). Every
// bench says which on standard output before it measures.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The shared drawings folder (one holding dwg/ and dxf/): the one the build names when it is
// there; else ../shared/drawings from the folder the bench runs in (the clone's root); else
// shared/drawings beside the nearest folder above the program's own that has one (a build
// folder inside the clone). None when no such folder is found.
std::optional<std::filesystem::path> BenchDrawingsFolder();

// The drawings bench measures: named when it is not empty, else defaults (paths relative to
// the shared drawings folder). Prints where they come from. Empty, after a message on
// standard error saying how to name drawings, when nothing is named and the folder is not
// found.
std::vector<std::string> BenchDrawings(const char* bench, std::vector<std::string> named,
                                       const std::vector<std::string>& defaults);

// The exit status of a bench that has nothing to measure.
inline constexpr int kBenchNoDrawings = 2;
