/*
 * Checks both directions between version texts and version numbers. The mapping is not one to one:
 * "AC402b" and "AC1018" both read as 25, and some versions have no text at all.
 */
#include "kit/rx/file_version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileVersion, VersionTextsReadAsTheirVersions) {
  struct Case {
    const char* text;
    QvDbFileVersion version;
  } cases[] = {
      {"AC1015", 23}, {"AC1500", 22}, {"AC402b", 25}, {"AC1018", 25}, {"AC701a", 26},
      {"AC1.2", 0},   {"AC1.50", 0},  {"AC2.22", 7},  {"AC1001", 8},  {"AC1008", 15},
      {"AC1009", 16}, {"AC1021", 27}, {"AC1024", 29},
      // Not a version text: wrong case, trailing blank, prefix, empty.
      {"ac1015", 32766}, {"AC1015 ", 32766}, {"AC101", 32766}, {"", 32766}, {"AC1027", 32766},
  };
  for (const Case& c : cases) EXPECT_EQ(qvDbFileVersionFromName(c.text), c.version) << c.text;
  EXPECT_EQ(qvDbFileVersionFromName(nullptr), kQvDbFileVersionUnknown);
}

TEST(FileVersion, VersionsWriteTheirTextsAndTheOthersNone) {
  struct Case {
    QvDbFileVersion version;
    const char* text;
  } cases[] = {
      {23, "AC1015"}, {22, "AC1500"}, {24, "AC1018"}, {25, "AC1018"}, {26, "AC701a"},
      {9, "AC1002"},  {16, "AC1009"}, {29, "AC1024"}, {0, ""},        {4, ""},
      {8, ""},        {12, ""},       {28, ""},       {32766, ""},    {-1, ""},
  };
  // Wrapped in a string so that the characters are compared, not the pointers.
  for (const Case& c : cases)
    EXPECT_EQ(std::string(qvDbFileVersionName(c.version)), c.text) << c.version;
  // Every written text reads back as a version that writes the same text.
  for (QvDbFileVersion version = 0; version < 30; ++version) {
    // Texts are compared rather than numbers, because 24 writes "AC1018", which reads back as 25,
    // and 25 writes "AC1018" again.
    std::string text = qvDbFileVersionName(version);
    // Versions without a text are left out, since an empty text reads as 32766.
    if (!text.empty())
      EXPECT_EQ(qvDbFileVersionName(qvDbFileVersionFromName(text.c_str())), text) << version;
  }
}

}  // namespace
