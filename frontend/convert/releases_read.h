// The DWG releases this program knows by their version stamps, oldest first, and which of
// them it reads: the toolkit reads Release 2.5 to DWG 2000 by itself, and with the drawing
// kit, which re-saves newer drawings as DWG 2000 copies, up to DWG 2010. What the refusals,
// the help file and README.md say about releases comes from here.
#pragma once

#include <span>
#include <string>
#include <string_view>

// A DWG release by its version stamp.
struct DwgRelease {
  std::string_view stamp;  // "AC1024"
  std::string_view name;   // "DWG 2010"
  bool kitReads;           // the drawing kit's re-save can make a copy the toolkit reads
};

// Every release known by its stamp, in the order the releases came out (the stamps do not
// sort so: "AC1.50", Release 2.0, comes before "AC1001").
std::span<const DwgRelease> DwgReleases();

// The release of a stamp (six bytes, compared exactly), or null for a stamp not known.
const DwgRelease* FindDwgRelease(std::string_view stamp);

// Where a known release stands against the releases this program reads.
enum class ReleaseStanding { Older, Read, Newer };
ReleaseStanding StandingOf(const DwgRelease& release);

// The releases newer than the toolkit reads by itself, oldest first.
std::span<const DwgRelease> NewerDwgReleases();

// The oldest release this program reads: Release 2.5 (AC1002).
DwgRelease OldestReadRelease();

// The newest release this program reads: with the kit (kitAvailable) the kit's newest,
// DWG 2010 (AC1024); without it the toolkit's, DWG 2000 (AC1015).
DwgRelease NewestReadRelease(bool kitAvailable);

// What this program converts: "DWG files from Release 2.5 (AC1002) to DWG 2010 (AC1024), and
// DXF files".
std::string ReadsStatement(bool kitAvailable);

// The refusal of a drawing of a newer release, after "it is a DWG 2018 drawing (AC1032)":
// ", newer than DWG 2010, the newest this program reads. Save it as DWG 2010 or older, or as
// DXF, and convert that file."
std::string NewerReleaseAdvice(bool kitAvailable);

// The refusal of a drawing of the release named releaseName (a name of DwgReleases()), after
// "it is a <name> drawing (<stamp>)": for a release older than this program reads ", older
// than Release 2.5, the oldest this program reads. Open it in your CAD program, save it as
// DWG 2010 or older, or as DXF, and convert that file."; else NewerReleaseAdvice.
std::string RefusedReleaseAdvice(std::string_view releaseName, bool kitAvailable);
