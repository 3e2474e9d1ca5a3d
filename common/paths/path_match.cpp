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

// text as the search writes the parts it takes as written: one "/" between two parts (empty
// parts left out) and none after the last.
std::string writtenParts(const std::string& text) {
  std::string written;
  written.reserve(text.size());
  for (const char c : text)
    if (c != '/' || written.empty() || written.back() != '/') written.push_back(c);
  if (written.size() > 1 && written.back() == '/') written.pop_back();
  return written;
}

// What the system has answered already about the parts of a missing path: when its folder
// (the parts before the last, as written) exists, each part of that folder does too, as
// written; the paths in missing (written as writtenParts writes them) do not exist.
struct KnownParts {
  bool folderExists = false;
  std::string folder;
  std::string missing[2];

  // candidate being a part of the folder, written as written (the only way the search writes
  // them while the folder exists).
  bool existsAsWritten(const std::string& candidate) const {
    return folderExists && candidate.size() <= folder.size();
  }
  bool isMissing(const std::string& candidate) const {
    return candidate == missing[0] || candidate == missing[1];
  }
};

// Asks once whether the folder text names before its last part exists as written. The last
// part as written names the file text names, which is missing, unless text ends in "/".
KnownParts knownParts(const std::string& text) {
  KnownParts known;
  std::string written = writtenParts(text);
  const std::size_t lastSlash = written.rfind('/');
  if (lastSlash != std::string::npos && lastSlash > 0) {
    known.folder = written.substr(0, lastSlash);
    known.folderExists = exists(known.folder);
    if (!known.folderExists) known.missing[1] = known.folder;
  }
  if (text.back() != '/') known.missing[0] = std::move(written);
  return known;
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
  const KnownParts known = knownParts(text);
  std::string resolved = text[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = resolved + part;
    if (part != "." && part != ".." && !known.existsAsWritten(candidate) &&
        (known.isMissing(candidate) || !exists(candidate))) {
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
