/*
 * The error overloads keep failures from throwing, and creation is judged by looking at the path
 * again, not by what create_directories returns.
 */
#include "frontend/files/output_folders.h"

namespace fs = std::filesystem;

bool PathExists(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::exists(fs::symlink_status(path, error));
}

bool CreateOutputFolders(const fs::path& path) {
  if (path.empty()) return false;
  std::error_code error;
  if (fs::is_directory(path, error)) return true;
  fs::create_directories(path, error);
  return fs::is_directory(path, error);
}
