/*
 * Cuts the text before the last "/" from the path that /proc/self/exe links to, once per process.
 */
#include "common/paths/program_folder.h"

#include <unistd.h>

namespace {

std::string readProgramFolder() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  // readlink adds no terminating null, so its returned length must bound the view.
  return programFolderOf(std::string_view(buffer, static_cast<size_t>(length)));
}

}  // namespace

std::string programFolderOf(std::string_view program) {
  const size_t slash = program.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(program.substr(0, slash == 0 ? 1 : slash));
}

const std::string& programFolderPath() {
  // An empty result from a failed read is kept too; no later call retries.
  static const std::string folder = readProgramFolder();
  return folder;
}
