/*
 * Tries up to three folders in turn, the environment's first so that it overrides the others.
 */
#include "frontend/ui/help_file.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "frontend/fonts/file_search.h"

#ifndef MIREVAL_INSTALL_PREFIX
#define MIREVAL_INSTALL_PREFIX "/usr/local"
#endif

std::string HelpFilePath() {
  std::vector<std::filesystem::path> folders;
  if (const char* dataDir = std::getenv("MIREVAL_DATA_DIR"); dataDir && *dataDir)
    folders.emplace_back(dataDir);
  const std::filesystem::path program = ProgramFolder();
  folders.push_back(program);
  folders.emplace_back(std::string(MIREVAL_INSTALL_PREFIX) + "/share/mireval");
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    // An empty folder would make the name relative to the current directory. With the error
    // argument, a folder that cannot be read counts as a miss instead of throwing.
    if (!folder.empty() && std::filesystem::is_regular_file(folder / kHelpFileName, error))
      return (folder / kHelpFileName).string();
  }
  return (program / kHelpFileName).string();
}
