// Where programs find the init data file: $MIREVAL_DATA_DIR, then the program's own
// folder, then <prefix>/share/mireval; in each folder "mirevalcvt.dat" before "cvt.dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every candidate path in search order (existing or not). A folder that is not set or
// cannot be found (an empty MIREVAL_DATA_DIR, an unreadable /proc/self/exe) is left out.
std::vector<std::string> hctInitDataCandidates();

// Starts the toolkit (hctInit) with the first candidate that exists and that it accepts.
// 1 on success, *usedPath (when not null) then names the file. 0 when none works; *error
// (when not null) is the code of the last attempt, 182 when no candidate exists.
int16_t hctInitFromSearch(int16_t* error, std::string* usedPath);
