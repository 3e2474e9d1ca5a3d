/*
 * Translates between version texts and version numbers by searching two separate tables, one for
 * reading and one for writing. The two differ because the mapping is not one to one: "AC1018"
 * reads as 25 but is written for both 24 and 25, while "AC402b" also reads as 25 and is not
 * written.
 */
#include "kit/rx/file_version.h"

#include <cstring>

namespace {

struct VersionText {
  const char* text;
  QvDbFileVersion version;
};

// The texts a reader accepts.
constexpr VersionText readTexts[] = {
    {"AC1.2", 0},   {"AC1.40", 0},  {"AC1.50", 0},  {"AC2.10", 5},  {"AC2.21", 6},
    {"AC2.22", 7},  {"AC1001", 8},  {"AC1002", 9},  {"AC1003", 10}, {"AC1004", 11},
    {"AC1005", 12}, {"AC1006", 13}, {"AC1007", 14}, {"AC1008", 15}, {"AC1009", 16},
    {"AC1010", 17}, {"AC1011", 18}, {"AC1012", 19}, {"AC1013", 20}, {"AC1014", 21},
    {"AC1500", 22}, {"AC1015", 23}, {"AC1018", 25}, {"AC402b", 25}, {"AC701a", 26},
    {"AC1021", 27}, {"AC1024", 29},
};

// The texts a writer puts down.
constexpr VersionText writtenTexts[] = {
    {"AC1002", 9},  {"AC1003", 10}, {"AC1004", 11}, {"AC1006", 13}, {"AC1009", 16},
    {"AC1012", 19}, {"AC1013", 20}, {"AC1014", 21}, {"AC1500", 22}, {"AC1015", 23},
    {"AC1018", 24}, {"AC1018", 25}, {"AC701a", 26}, {"AC1021", 27}, {"AC1024", 29},
};

}  // namespace

QvDbFileVersion qvDbFileVersionFromName(const char* name) {
  if (name == nullptr) return kQvDbFileVersionUnknown;
  for (const VersionText& row : readTexts)
    if (std::strcmp(row.text, name) == 0) return row.version;
  return kQvDbFileVersionUnknown;
}

// Versions held only by the read table, such as 5, give the empty text, not null.
const char* qvDbFileVersionName(QvDbFileVersion version) {
  for (const VersionText& row : writtenTexts)
    if (row.version == version) return row.text;
  return "";
}
