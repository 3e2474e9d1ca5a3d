#include "frontend/platform/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/platform/ascii_case.h"

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value != '/') return std::nullopt;
  return fs::path(value);
}

std::optional<fs::path> HomeFolder() {
  if (auto home = AbsoluteFromEnvironment("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> UserConfigFolder() {
  if (auto config = AbsoluteFromEnvironment("XDG_CONFIG_HOME")) return config;
  if (auto home = HomeFolder()) return *home / ".config";
  return std::nullopt;
}

fs::path MachineConfigFolder() {
  if (const char* dirs = std::getenv("XDG_CONFIG_DIRS")) {
    std::string_view list(dirs);
    while (!list.empty()) {
      const auto colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (entry.starts_with('/')) return fs::path(entry);
      list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
  }
  return "/etc/xdg";
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

namespace {

// FindEntryNoCase, also telling the status of an entry found by its exact name (the entry
// itself, a link not followed); status_unknown for one found by listing the folder.
std::optional<fs::path> FindEntryNoCase(const fs::path& folder, std::string_view name,
                                        fs::file_status& exactStatus) {
  std::error_code error;
  exactStatus = fs::symlink_status(folder / name, error);
  if (fs::exists(exactStatus)) return folder / name;
  exactStatus = fs::file_status();
  std::optional<fs::path> match;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualsNoCase(entry, name) && (!match || LessNoCase(entry, match->filename().string()))) {
      match = it->path();
    }
  }
  return match;
}

}  // namespace

std::optional<fs::path> FindEntryNoCase(const fs::path& folder, std::string_view name) {
  fs::file_status ignored;
  return FindEntryNoCase(folder, name, ignored);
}

namespace {

// Makes folder (mode 0700), its missing parents first; an existing level is left as it is.
// One mkdir when the parent exists, which is the usual case.
bool MakeFolderLevels(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  const fs::path parent = folder.parent_path();
  if (parent.empty() || parent == folder || !MakeFolderLevels(parent)) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool CreatePrivateFolders(const fs::path& folder) {
  if (!folder.empty()) MakeFolderLevels(folder);
  std::error_code error;
  return fs::is_directory(folder, error);
}

std::optional<fs::path> MakerFolder(const fs::path& root, std::string_view maker, bool create) {
  fs::file_status status;
  const std::optional<fs::path> folder = FindEntryNoCase(root, maker, status);
  if (!folder) {
    if (create && CreatePrivateFolders(root / maker)) return root / maker;
    return std::nullopt;
  }
  // A folder found by its exact name, not through a link, is there already: nothing to create
  // and nothing more to ask of it. Any other entry found (a link, a file) is a folder or not
  // whether or not one is to be made.
  if (fs::is_directory(status)) return folder;
  std::error_code error;
  return fs::is_directory(*folder, error) ? folder : std::nullopt;
}

std::optional<fs::path> ProductKeyFile(const fs::path& root, std::string_view maker,
                                       std::string_view product, bool create) {
  if (!IsPlainName(maker) || !IsPlainName(product)) return std::nullopt;
  const std::string fileName = std::string(product) + ".ini";
  const std::optional<fs::path> makerFolder = MakerFolder(root, maker, create);
  if (!makerFolder) return std::nullopt;
  std::optional<fs::path> file = FindEntryNoCase(*makerFolder, fileName);
  if (!file && create) file = *makerFolder / fileName;
  return file;
}
