/*
 * Builds the whole list of candidate paths first, then probes them in order and hands each one
 * that passes the access check to hctInit. A file hctInit refuses does not end the search.
 */
#include "toolkit/core/init_search.h"

#include <cstdlib>

#include "common/paths/program_folder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"

#ifndef MIREVAL_INSTALL_PREFIX
#define MIREVAL_INSTALL_PREFIX "/usr/local"
#endif

namespace {

constexpr const char* kFileNames[] = {"mirevalcvt.dat", "cvt.dat"};

void addFolder(std::vector<std::string>& candidates, std::string folder) {
  // Must come first, since back() on an empty string is undefined. A folder "/opt/x" gives
  // "/opt/x/mirevalcvt.dat", then "/opt/x/cvt.dat".
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  for (const char* name : kFileNames) candidates.push_back(folder + name);
}

}  // namespace

std::vector<std::string> hctInitDataCandidates() {
  std::vector<std::string> candidates;
  const char* dataDir = std::getenv("MIREVAL_DATA_DIR");
  if (dataDir != nullptr) addFolder(candidates, dataDir);
  addFolder(candidates, programFolderPath());
  addFolder(candidates, std::string(MIREVAL_INSTALL_PREFIX) + "/share/mireval");
  return candidates;
}

int16_t hctInitFromSearch(int16_t* error, std::string* usedPath) {
  int16_t code = kHctErrInitFileOpen;
  for (const std::string& candidate : hctInitDataCandidates()) {
    // A candidate skipped here leaves code as it was, so an earlier refusal by hctInit is still
    // reported.
    if (hctSysAccess(candidate.c_str(), 4) != 0) continue;
    if (hctInit(candidate.c_str(), &code)) {
      if (usedPath != nullptr) *usedPath = candidate;
      if (error != nullptr) *error = kHctErrNone;
      return 1;
    }
  }
  if (error != nullptr) *error = code;
  return 0;
}
