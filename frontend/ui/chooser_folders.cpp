/*
 * Tests candidate folders in the order given, and reads or writes the last used folder through the
 * caller's settings profile, holding no state here.
 */
#include "frontend/ui/chooser_folders.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// Its own section, so that saving the settings never drops it.
constexpr std::string_view kDialogSection = "Dialog";
constexpr std::string_view kLastFolderEntry = "LastFolder";

}  // namespace

std::string FirstExistingFolder(const std::vector<std::string>& candidates) {
  for (const std::string& folder : candidates) {
    std::error_code error;
    // The error_code overload returns false for a path that cannot be examined, so it is passed
    // over instead of throwing.
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) return folder;
  }
  return {};
}

std::string LastDrawingFolder(const CSettingsProfile& profile) {
  return profile.GetString(kDialogSection, kLastFolderEntry, "");
}

void KeepLastDrawingFolder(const CSettingsProfile& profile, const std::string& folder) {
  if (!folder.empty()) profile.WriteString(kDialogSection, kLastFolderEntry, folder);
}
