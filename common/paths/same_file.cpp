#include "common/paths/same_file.h"

#include <filesystem>

#include <sys/stat.h>

namespace {

bool IsFileOrFolder(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode); }

}  // namespace

PathStatus pathStatusOf(const std::string& path) {
  PathStatus status;
  status.found = ::stat(path.c_str(), &status.status) == 0;
  return status;
}

bool pathsNameSameFile(const std::string& a, const std::string& b) {
  return pathsNameSameFile(a, b, pathStatusOf(b));
}

bool pathsNameSameFile(const std::string& a, const std::string& b, const PathStatus& bStatus) {
  // Two files or folders that are there are the same exactly when their device and inode are:
  // their resolved paths would tell nothing more.
  struct stat left {};
  const struct stat& right = bStatus.status;
  if (bStatus.found && ::stat(a.c_str(), &left) == 0 && IsFileOrFolder(left) &&
      IsFileOrFolder(right))
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
  // Otherwise (a name not there yet, or something other than a file or folder, which the
  // library's equivalent never finds the same) the resolved paths decide.
  std::error_code error;
  const auto resolvedLeft = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto resolvedRight = std::filesystem::weakly_canonical(b, error);
  return !error && resolvedLeft == resolvedRight;
}

std::string pathOutputIsInputText(const std::string& output) {
  return "The output file " + output + " is the input file; it is left as it is.";
}
