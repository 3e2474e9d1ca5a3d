// What the store reports to the context: fatal-error calls and the largest handle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"
#include "tests/support/test_paths.h"

namespace {

// The fatal-error procedure is a plain function with no context argument, so the codes collect
// here; SetUp empties the list for each test.
std::vector<int32_t> g_fatalCodes;
void recordStoreFatal(int32_t code) { g_fatalCodes.push_back(code); }

class StoreContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MIREVAL_DATA_DIR");
    std::string path = std::string(dir ? dir : testBinDir()) + "/cvt.dat";
    ASSERT_EQ(hctContext(), nullptr);
    ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
    hctExchangeFatalErrorProc(recordStoreFatal);
    g_fatalCodes.clear();
  }
  // The forced allocation failure is lifted before hctTerm, so shutdown runs normally even when a
  // failed ASSERT_ ended the test early.
  void TearDown() override {
    hctSysFailAllocationAfter(-1);
    hctTerm();
  }
};

TEST_F(StoreContextTest, MemoryShortageAndOversizeLengthsCallTheFatalProcedure) {
  // The failure stays in force until -1 is passed: both calls below fail, and each reports code 2.
  hctSysFailAllocationAfter(0);
  EXPECT_EQ(hctListNew(), nullptr);
  HctBlob* none = hctBlobNew(16);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(g_fatalCodes, (std::vector<int32_t>{2, 2}));

  g_fatalCodes.clear();
  HctBlob* blob = hctBlobNew(16);
  HctStream* s = hctStreamOpenWrite(blob);
  // Stored as a two-byte length and 8 characters, so the item written next starts at offset 10,
  // where the seek below goes. A capacity of 3 refuses the length 8 with code 5.
  hctStreamWriteString(s, "too long");
  const uint8_t xdata[8] = {0xEC, 0x03, 0x01, 0x04, 0, 0, 0, 0};  // 1004 with 1025 bytes
  hctStreamWrite(s, xdata, sizeof xdata);
  hctStreamClose(s);
  s = hctStreamOpenRead(blob);
  char text[4];
  EXPECT_EQ(hctStreamReadString(s, text, 3), 0);
  EXPECT_EQ(hctStreamSeek(s, 10), 1);
  HctXdataItem item{};
  EXPECT_EQ(hctReadXdataItem(s, &item), 0);
  EXPECT_EQ(g_fatalCodes, (std::vector<int32_t>{5, 5}));
  hctStreamFree(s);
  hctBlobFree(blob);
}

TEST_F(StoreContextTest, RegistrationRaisesTheLargestHandle) {
  HctHandleMap map{};
  hctContext()->largestHandle = hctHandleFromU32(0x40);
  EXPECT_EQ(hctRegisterHandle(&map, hctHandleFromU32(0x20), nullptr), 1);
  EXPECT_EQ(hctContext()->largestHandle, hctHandleFromU32(0x40));
  // This handle is 2^32, whose low 32 bits are zero, so it counts as larger than 0x40 only if the
  // full 64 bits are compared.
  EXPECT_EQ(hctRegisterHandle(&map, hctHandleFromU64(0x100000000ull), nullptr), 1);
  EXPECT_EQ(hctContext()->largestHandle, hctHandleFromU64(0x100000000ull));
  hctFreeHandleMap(&map, map.root);
  EXPECT_EQ(map.root, nullptr);
}

}  // namespace
