// The 2004/2010 loader fuzz target's checksum refresher on the corpus files: it finds every
// guard the writer set (a sound file comes back byte for byte) and mends the guards a mutation
// broke, so a mutant is read past the page checks.
#include "kit/db/module/tests/loader_test_support.h"

#include <algorithm>

#include "kit/db/module/fuzz/r18_page_checksums.h"

namespace {

const char* const kR18Files[] = {"r2004-line.dwg", "r2004-sample.dwg", "r2010-text.dwg", "r2010-sample.dwg"};

}  // namespace

TEST_F(LoaderTest, R18FuzzChecksumRefresherMendsTheGuardsOfTheCorpusFiles) {
  for (const char* name : kR18Files) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> original = loaderCorpusBytes(name);
    std::vector<std::uint8_t> bytes = original;
    fuzzRefreshR18Checksums(bytes.data(), bytes.size());
    EXPECT_TRUE(bytes == original) << "a sound file's guards are computed as the writer did";

    // The header block's CRC and the first data page's two checksums broken.
    std::fill_n(bytes.begin() + kQvDwgR18HeaderBlockAt + 0x68, 4, 0);
    std::fill_n(bytes.begin() + kQvDwgR18FileHeaderSize + 24, 8, 0);
    EXPECT_NE(loaderCodeOf([&] { loaderRead(bytes, false); }), 0u) << "the damage is seen";
    fuzzRefreshR18Checksums(bytes.data(), bytes.size());
    EXPECT_TRUE(bytes == original);
    EXPECT_EQ(loaderCodeOf([&] { loaderRead(bytes, false); }), 0u);
  }
}

// Other bytes are left as they are: an R2000 file, a 2007 file, a short one.
TEST_F(LoaderTest, R18FuzzChecksumRefresherLeavesOtherFilesAlone) {
  for (const char* name : {"r2000-sample.dwg", "r2007-arc.dwg"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> original = loaderCorpusBytes(name);
    std::vector<std::uint8_t> bytes = original;
    fuzzRefreshR18Checksums(bytes.data(), bytes.size());
    EXPECT_TRUE(bytes == original);
  }
  std::vector<std::uint8_t> shortFile = {'A', 'C', '1', '0', '1', '8'};
  fuzzRefreshR18Checksums(shortFile.data(), shortFile.size());
  EXPECT_EQ(shortFile, (std::vector<std::uint8_t>{'A', 'C', '1', '0', '1', '8'}));
}
