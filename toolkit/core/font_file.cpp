#include "toolkit/core/font_file.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/paths/path_match.h"

namespace {

// Copies text into path when it fits; false otherwise.
bool store(const std::string& text, char* path) {
  if (text.size() >= static_cast<size_t>(kHctFontFilePathSize)) return false;
  std::memcpy(path, text.c_str(), text.size() + 1);
  return true;
}

// Stores the file that candidate names when it exists and fits; true when stored.
bool tryCandidate(const std::string& candidate, char* path) {
  if (candidate.size() >= static_cast<size_t>(kHctFontFilePathSize)) return false;
  std::string found = pathResolveNoCase(candidate);
  return !found.empty() && store(found, path);
}

bool searchAcadFolders(const std::string& name, char* path) {
  const char* list = std::getenv("ACAD");
  if (list == nullptr) return false;
  for (const std::string& folder : pathSplitSearchList(list))
    if (tryCandidate(folder + name, path)) return true;
  return false;
}

}  // namespace

void hctDefaultFindFontFile(char* name, char* path, void* /*userValue*/) {
  if (name == nullptr || path == nullptr) return;
  for (char* c = name; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  std::string text = name;
  if (!store(text, path)) {
    path[0] = '\0';
    return;
  }
  if (text.empty() || tryCandidate(text, path)) return;
  size_t slash = text.rfind('/');
  if (slash != std::string::npos && slash + 1 < text.size() &&
      tryCandidate(text.substr(slash + 1), path)) {
    return;
  }
  if (text[0] == '/' || text.find(':') != std::string::npos) return;
  searchAcadFolders(text, path);
}
