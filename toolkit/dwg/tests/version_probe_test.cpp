// The version probe: stamps patched into copies of a real drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/dwg/tests/file_test_support.h"

namespace {

using file_test::drawing;
using file_test::readAll;

// One stamp to patch in with the outcome it must give. An index of -1 marks a stamp the probe has
// to refuse, with error then holding the expected last error.
struct StampCase {
  const char* stamp;
  int16_t index;
  int32_t error;
};

class VersionProbe : public testing::Test {
 protected:
  // Probes a copy of the R14 sample carrying stamp.
  int probe(const char* stamp, HctDwgVersion* out) {
    std::vector<uint8_t> bytes = readAll(drawing("dwg/r14-example.dwg"));
    // Only the first six bytes change. The rest stays a real R14 file, so the header check that
    // runs before the stamp is read still passes and the result depends on the stamp alone.
    std::memcpy(bytes.data(), stamp, 6);
    HctFile* file = hctSysFopen(folder_.write("stamped.dwg", bytes).c_str());
    const int ok = hctProbeDwgFile(file, out);
    hctSysFclose(file);
    return ok;
  }
  TempFolder folder_;
};

TEST_F(VersionProbe, PatchedStampsSelectTheVersionOrTheError) {
  const StampCase cases[] = {
      {"AC1012", 5, 0}, {"AC1014", 6, 0},   {"AC1015", 7, 0},   {"AC1500", 7, 0},
      {"AC1013", -1, 286}, {"AC1018", -1, 309}, {"AC1011", -1, 8}, {"AC1021", -1, 8},
  };
  for (const StampCase& c : cases) {
    HctDwgVersion version;
    // A stale error is planted so that a successful probe has to clear it: "AC1014" must leave 0,
    // not 22.
    hctSetLastError(22);
    EXPECT_EQ(probe(c.stamp, &version), c.index >= 0 ? 1 : 0) << c.stamp;
    EXPECT_EQ(hctGetLastError(), c.error) << c.stamp;
    // The fields of version are compared for accepted stamps only; after a refusal just the return
    // value and the last error count.
    if (c.index >= 0) {
      EXPECT_EQ(version.index, c.index) << c.stamp;
      EXPECT_STREQ(version.stamp, c.stamp);
      EXPECT_EQ(version.linetypeCodes.byLayer, 32767);
      EXPECT_EQ(version.linetypeCodes.byBlock, 32766);
    }
  }
}

TEST_F(VersionProbe, AC1013NeedsPermission) {
  // The permission is read from the current context, so one must be running before it can be
  // granted. The same stamp is then probed twice, refused before the grant and accepted as index 6
  // after it.
  file_test::ScopedContext context;
  ASSERT_TRUE(context.started());
  HctDwgVersion version;
  EXPECT_EQ(probe("AC1013", &version), 0);
  EXPECT_EQ(hctGetLastError(), 286);
  hctAllowAC1013();
  EXPECT_EQ(probe("AC1013", &version), 1);
  EXPECT_EQ(version.index, 6);
}

TEST_F(VersionProbe, DamagedHeaderFailsBeforeTheStampIsUsed) {
  std::vector<uint8_t> bytes = readAll(drawing("dwg/r11-entities-2d.dwg"));
  // One flipped bit is enough to break the checksum. The stamp itself is untouched, so error 185
  // can only come from the header check and not from the stamp lookup.
  bytes[300] ^= 1;  // inside the CRC-sealed header block
  HctFile* file = hctSysFopen(folder_.write("damaged.dwg", bytes).c_str());
  HctDwgVersion version;
  EXPECT_EQ(hctProbeDwgFile(file, &version), 0);
  EXPECT_EQ(hctGetLastError(), 185);
  hctSysFclose(file);
}

TEST(VersionStamp, OlderLayoutsKeepTheirLinetypeCodes) {
  int32_t error = -1;
  EXPECT_EQ(hctDwgVersionFromStamp("AC1006", &error), 3);
  EXPECT_EQ(error, 0);
  // Index 3 is the last with the 256 and 255 codes and index 4 the first with the larger ones, so
  // both sides of the boundary are covered.
  EXPECT_EQ(hctLinetypeCodesFor(3).byLayer, 256);
  EXPECT_EQ(hctLinetypeCodesFor(3).byBlock, 255);
  EXPECT_EQ(hctLinetypeCodesFor(4).byLayer, 32767);
  EXPECT_EQ(hctDwgVersionFromStamp(nullptr, &error), -1);
  EXPECT_EQ(error, 8);
}

}  // namespace
