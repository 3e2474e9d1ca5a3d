#include "common/paths/path_match.h"

#include <dirent.h>
#include <unistd.h>

#include <strings.h>

namespace {

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The entry of folder equal to name without regard to ASCII case (smallest in byte order
// when several are); empty when there is none.
std::string findNoCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && (best.empty() || entry->d_name < best)) {
      best = entry->d_name;
    }
  }
  closedir(dir);
  return best;
}

}  // namespace

std::string pathNormalizeSeparators(const std::string& path) {
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string pathResolveNoCase(const std::string& path) {
  std::string text = pathNormalizeSeparators(path);
  if (text.empty()) return {};
  if (exists(text)) return text;
  std::string resolved = text[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = resolved + part;
    if (part != "." && part != ".." && !exists(candidate)) {
      std::string match = findNoCase(resolved, part);
      if (match.empty()) return {};
      candidate = resolved + match;
    }
    resolved = candidate;
    if (start <= text.size() && end < text.size()) resolved += '/';
  }
  return exists(resolved) ? resolved : std::string{};
}

std::vector<std::string> pathSplitSearchList(const std::string& list) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find_first_of(";:", start);
    if (end == std::string::npos) end = list.size();
    std::string folder = pathNormalizeSeparators(list.substr(start, end - start));
    start = end + 1;
    if (folder.empty()) continue;
    if (folder.back() != '/') folder += '/';
    folders.push_back(folder);
  }
  return folders;
}
