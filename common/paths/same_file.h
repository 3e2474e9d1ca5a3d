// Whether an output would overwrite its input, and the one refusal every program gives for it.
#pragma once

#include <sys/stat.h>

#include <string>

// A path's status as stat tells it, links followed; found is false where stat fails.
struct PathStatus {
  bool found = false;
  struct stat status {};
};

PathStatus pathStatusOf(const std::string& path);

// True when both paths name the same file: the same device and inode once symbolic links are
// followed, or, for a path naming nothing yet, the same place once the links of its folders
// are resolved.
bool pathsNameSameFile(const std::string& a, const std::string& b);
// The same, with b's status already asked (a caller that also tests it asks once).
bool pathsNameSameFile(const std::string& a, const std::string& b, const PathStatus& bStatus);

// The refusal of an output file that is the input file, naming the output.
std::string pathOutputIsInputText(const std::string& output);
