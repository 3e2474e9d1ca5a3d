#include "frontend/convert/releases_read.h"

namespace {

constexpr DwgRelease kOldestRead = {"AC1002", "Release 2.5", false};
constexpr DwgRelease kToolkitNewest = {"AC1015", "DWG 2000", false};

constexpr DwgRelease kNewerReleases[] = {
    {"AC1018", "DWG 2004", true},  {"AC1021", "DWG 2007", true},  {"AC1024", "DWG 2010", true},
    {"AC1027", "DWG 2013", false}, {"AC1032", "DWG 2018", false},
};

}  // namespace

std::span<const DwgRelease> NewerDwgReleases() { return kNewerReleases; }

DwgRelease NewestReadRelease(bool kitAvailable) {
  DwgRelease newest = kToolkitNewest;
  if (kitAvailable)
    for (const DwgRelease& release : kNewerReleases)
      if (release.kitReads) newest = release;
  return newest;
}

std::string ReadsStatement(bool kitAvailable) {
  const DwgRelease newest = NewestReadRelease(kitAvailable);
  return "DWG files from " + std::string(kOldestRead.name) + " (" + std::string(kOldestRead.stamp) +
         ") to " + std::string(newest.name) + " (" + std::string(newest.stamp) + "), and DXF files";
}

std::string NewerReleaseAdvice(bool kitAvailable) {
  const std::string newest(NewestReadRelease(kitAvailable).name);
  return ", newer than " + newest + ", the newest this program reads. Save it as " + newest +
         " or older, or as DXF, and convert that file.";
}
