/*
 * Answers which DWG releases can be read, and words the refusals, from one constant table in which
 * position stands for age. A release's standing comes from its index compared with two fixed
 * indexes and, past the second, from its kitReads flag. The sentence builders take their names
 * from the same table, so a changed entry changes the texts with it.
 */
#include "frontend/convert/releases_read.h"

#include <algorithm>

namespace {

// In the order the releases came out. The toolkit reads from kOldestReadIndex to
// kToolkitNewestIndex; later releases as kitReads says.
constexpr DwgRelease kReleases[] = {
    {"AC1.2", "Release 1.2", false},     {"AC1.40", "Release 1.40", false},
    {"AC1.50", "Release 2.0", false},    {"AC2.10", "Release 2.10", false},
    {"AC2.21", "Release 2.21", false},   {"AC2.22", "Release 2.22", false},
    {"AC1001", "Release 2.2", false},   {"AC1002", "Release 2.5", false},
    {"AC1003", "Release 2.6", false},    {"AC1004", "Release 9", false},
    {"AC1006", "Release 10", false},     {"AC1009", "Release 11 or 12", false},
    {"AC1012", "Release 13", false},     {"AC1014", "Release 14", false},
    {"AC1015", "DWG 2000", false},       {"AC1018", "DWG 2004", true},
    {"AC1021", "DWG 2007", true},        {"AC1024", "DWG 2010", true},
    {"AC1027", "DWG 2013", false},       {"AC1032", "DWG 2018", false},
};

// Positions count from 0, so a row added or removed before them shifts both; the asserts then stop
// the build until the numbers match again.
constexpr std::size_t kOldestReadIndex = 7;     // AC1002
constexpr std::size_t kToolkitNewestIndex = 14;  // AC1015
static_assert(kReleases[kOldestReadIndex].stamp == "AC1002");
static_assert(kReleases[kToolkitNewestIndex].stamp == "AC1015");

// The subtraction is defined only for a reference into kReleases itself. A copy, such as
// OldestReadRelease returns, has no index here.
std::size_t IndexOf(const DwgRelease& release) {
  return static_cast<std::size_t>(&release - std::begin(kReleases));
}

}  // namespace

std::span<const DwgRelease> DwgReleases() { return kReleases; }

const DwgRelease* FindDwgRelease(std::string_view stamp) {
  const auto found = std::find_if(std::begin(kReleases), std::end(kReleases),
                                  [stamp](const DwgRelease& release) { return release.stamp == stamp; });
  // Points into the constant table, so the result stays valid and can be passed to StandingOf.
  return found == std::end(kReleases) ? nullptr : &*found;
}

ReleaseStanding StandingOf(const DwgRelease& release) {
  const std::size_t index = IndexOf(release);
  if (index < kOldestReadIndex) return ReleaseStanding::Older;
  // AC1018, at index 15, is past 14 but has kitReads, so it is Read; AC1027, at 18, is Newer.
  // Whether the kit is available plays no part here.
  if (index <= kToolkitNewestIndex || release.kitReads) return ReleaseStanding::Read;
  return ReleaseStanding::Newer;
}

std::span<const DwgRelease> NewerDwgReleases() {
  return std::span<const DwgRelease>(kReleases).subspan(kToolkitNewestIndex + 1);
}

DwgRelease OldestReadRelease() { return kReleases[kOldestReadIndex]; }

DwgRelease NewestReadRelease(bool kitAvailable) {
  DwgRelease newest = kReleases[kToolkitNewestIndex];
  // The last flagged entry wins, which is the newest only because the table runs oldest first:
  // AC1024 here.
  if (kitAvailable)
    for (const DwgRelease& release : NewerDwgReleases())
      if (release.kitReads) newest = release;
  return newest;
}

std::string ReadsStatement(bool kitAvailable) {
  const DwgRelease oldest = OldestReadRelease();
  const DwgRelease newest = NewestReadRelease(kitAvailable);
  return "DWG files from " + std::string(oldest.name) + " (" + std::string(oldest.stamp) +
         ") to " + std::string(newest.name) + " (" + std::string(newest.stamp) + "), and DXF files";
}

std::string NewerReleaseAdvice(bool kitAvailable) {
  const std::string newest(NewestReadRelease(kitAvailable).name);
  return ", newer than " + newest + ", the newest this program reads. Save it as " + newest +
         " or older, or as DXF, and convert that file.";
}

std::string RefusedReleaseAdvice(std::string_view releaseName, bool kitAvailable) {
  const auto found = std::find_if(std::begin(kReleases), std::end(kReleases),
                                  [releaseName](const DwgRelease& release) { return release.name == releaseName; });
  // Only an Older release gets the text below. Without the kit, DWG 2004 still stands as Read and
  // is refused as newer than DWG 2000.
  if (found == std::end(kReleases) || StandingOf(*found) != ReleaseStanding::Older)
    return NewerReleaseAdvice(kitAvailable);
  return ", older than " + std::string(OldestReadRelease().name) +
         ", the oldest this program reads. Open it in your CAD program, save it as " +
         std::string(NewestReadRelease(kitAvailable).name) + " or older, or as DXF, and convert that file.";
}
