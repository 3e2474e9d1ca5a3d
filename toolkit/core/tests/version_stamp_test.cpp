/*
 * Checks the byte search and the version lookup built on stamps such as AC1009. The lookup runs
 * twice: under a fixture that starts the run-time from a generated init file, where the context's
 * ac1013Seen is compared too, and once with no context at all. That last suite needs every earlier
 * fixture to have ended its run-time.
 */
#include "toolkit/core/detail/version_stamp.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/context.h"
#include "toolkit/core/tests/init_file_builder.h"
#include "toolkit/core/tests/temp_folder.h"

namespace {

// The pointer borrows from s. A temporary, as in bytesOf("AC1009"), lives only until the end of
// the full expression, so use the result within the same call.
const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

int stampOf(const std::string& buffer) { return hctFindVersionStamp(bytesOf(buffer), buffer.size()); }

TEST(FindInBuffer, FindsTextAnywhereIncludingTheEnd) {
  struct Case {
    std::string buffer;
    const char* text;
    int found;
  };
  const Case cases[] = {
      {"xxAC1009", "AC1009", 1},  // at the very end
      {"AC1009", "AC1009", 1},    // the whole buffer
      {"AC100", "AC1009", 0},     // buffer shorter than the text
      {"AC10AC1009", "AC1009", 1},
      {std::string("\0AC1009\0", 8), "AC1009", 1},  // binary bytes around it
      {"abc", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hctFindInBuffer(bytesOf(c.buffer), c.buffer.size(), c.text), c.found) << c.buffer;
  EXPECT_EQ(hctFindInBuffer(nullptr, 4, "AC"), 0);
  EXPECT_EQ(hctFindInBuffer(bytesOf("AC1009"), 6, nullptr), 0);
}

class VersionStamp : public testing::Test {
 protected:
  void SetUp() override {
    std::string path = folder_.write("cvt.dat", InitFileBuilder::build(InitFileSpec{}));
    int16_t error = 0;
    ASSERT_EQ(hctInit(path.c_str(), &error), 1) << error;
  }
  void TearDown() override { hctTerm(); }

  TempFolder folder_;
};

TEST_F(VersionStamp, GivesTheVersionIndexInSearchOrder) {
  struct Case {
    std::string buffer;
    int index;
    int32_t ac1013Seen;
  };
  const Case cases[] = {
      {"  9\n$ACADVER\n  1\nAC1009\n", 4, 0},
      {"$ACADVER\nAC1015", 7, 0},
      {"AC1002", 0, 0},
      {"AC1015 AC1003", 1, 0},  // the earlier stamp in the list wins
      {"$ACADVER\nAC1013\n", 6, 1},
      {"AC1013 AC1012", 5, 0},  // a listed stamp goes before AC1013
      {"AC1500", 7, 0},
      {"AC1018", -1, 0},
      {"", -1, 0},
  };
  for (const Case& c : cases) {
    // Starting from the opposite value, 1 where 0 is expected, makes a search that leaves the flag
    // alone fail.
    hctContext()->ac1013Seen = 1 - c.ac1013Seen;  // cleared or set by every search
    EXPECT_EQ(stampOf(c.buffer), c.index) << c.buffer;
    EXPECT_EQ(hctContext()->ac1013Seen, c.ac1013Seen) << c.buffer;
  }
}

TEST(VersionStampWithoutContext, StillSearches) {
  // Guards the premise: a context left over from another test would make the two searches below
  // prove nothing.
  ASSERT_EQ(hctContext(), nullptr);
  EXPECT_EQ(stampOf("AC1013"), 6);
  EXPECT_EQ(stampOf("AC1014"), 6);
}

}  // namespace
