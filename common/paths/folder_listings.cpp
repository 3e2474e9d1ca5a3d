#include "common/paths/folder_listings.h"

#include <dirent.h>

#include <strings.h>

#include <utility>

#include "common/paths/path_match.h"

namespace {

// Turns folder (a path ending in '/') into the folder holding it and part into folder's last
// part; false, both left as they were, for the current folder, the root and a last part ".."
// (names kept for a folder need not hold it).
bool stepOut(std::string& folder, std::string& part) {
  if (folder.size() < 2) return false;
  const std::size_t slash = folder.rfind('/', folder.size() - 2);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string last = folder.substr(start, folder.size() - 1 - start);
  if (last == "..") return false;
  part = std::move(last);
  folder.resize(start);
  return true;
}

}  // namespace

std::optional<FolderListings::Names> FolderListings::listing(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  Names names;
  while (const dirent* entry = readdir(dir)) names.add(entry->d_name);
  closedir(dir);
  return names;
}

void FolderListings::Names::add(std::string_view name) {
  text += name;
  ends.push_back(static_cast<std::uint32_t>(text.size()));
}

void FolderListings::keep(const std::string& folder, Names names) {
  const std::lock_guard<std::mutex> guard(lock_);
  listings_.try_emplace(pathWithoutDotParts<char>(folder), std::move(names));
}

bool FolderListings::Names::holdsNoCase(const std::string& name) const {
  std::uint32_t start = 0;
  for (const std::uint32_t end : ends) {
    if (end - start == name.size() && strncasecmp(text.data() + start, name.data(), name.size()) == 0)
      return true;
    start = end;
  }
  return false;
}

const std::optional<FolderListings::Names>& FolderListings::listed(const std::string& folder) {
  auto found = listings_.find(folder);
  if (found == listings_.end()) found = listings_.emplace(folder, listing(folder)).first;
  return found->second;
}

bool FolderListings::mayHold(const std::string& folder, const std::string& name) {
  const std::lock_guard<std::mutex> guard(lock_);
  std::string at = folder;
  std::string part = name;
  for (;;) {
    if (const std::optional<Names>& names = listed(at)) return names->holdsNoCase(part);
    // A folder that cannot be listed holds nothing when the folder holding it is listed and
    // has no entry equal to its last part: the plain search stops there too.
    if (!stepOut(at, part)) return true;
  }
}

std::string FolderListings::resolveNoCase(const std::string& path) {
  const std::string text = pathNormalizeSeparators(path);
  const std::size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  const std::string name = text.substr(folder.size());
  // The plain search decides for a last part it treats apart, and for a text the system
  // would read only up to a zero byte.
  const bool plain = name.empty() || name == "." || name == ".." ||
                     text.find('\0') != std::string::npos;
  if (!plain && !mayHold(pathWithoutDotParts<char>(folder), name)) return {};
  return pathResolveNoCase(path);
}
