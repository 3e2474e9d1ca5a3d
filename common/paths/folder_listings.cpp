#include "common/paths/folder_listings.h"

#include <dirent.h>

#include <cctype>

#include "common/paths/path_match.h"

namespace {

// The name with every byte through tolower, as strcasecmp compares them.
std::string folded(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::optional<std::unordered_set<std::string>> listing(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::unordered_set<std::string> names;
  while (const dirent* entry = readdir(dir)) names.insert(folded(entry->d_name));
  closedir(dir);
  return names;
}

}  // namespace

bool FolderListings::mayHold(const std::string& folder, const std::string& name) {
  const std::lock_guard<std::mutex> guard(lock_);
  auto found = listings_.find(folder);
  if (found == listings_.end()) found = listings_.emplace(folder, listing(folder)).first;
  return !found->second || found->second->count(folded(name)) != 0;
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
  if (!plain && !mayHold(folder, name)) return {};
  return pathResolveNoCase(path);
}
