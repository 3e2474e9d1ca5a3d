#include "toolkit/dxf/detail/proxy_encoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "toolkit/codec/bit_writer.h"
#include "toolkit/core/blob.h"

namespace {

// The codec's write calls reach the active writer: an encoder, however it ends, takes its
// writer back from the codec, so that no write goes to an encoder that is gone.
TEST(DxfProxyEncoder, GivesTheCodecsWriterBackHoweverItEnds) {
  struct Case {
    const char* how;
    std::function<void(std::optional<HctDxfProxyEncoder>&)> end;
  };
  const Case cases[] = {
      {"ended", [](std::optional<HctDxfProxyEncoder>& encoder) {
         HctBlob* data = nullptr;
         HctBlob* handles = nullptr;
         int32_t bits = 0, handleCount = 0;
         ASSERT_TRUE(hctDxfProxyEnd(&*encoder, &data, &bits, &handles, &handleCount));
         EXPECT_EQ(bits, 2);  // the closing code 0, two bits
         hctBlobFree(data);
         hctBlobFree(handles);
       }},
      {"abandoned", [](std::optional<HctDxfProxyEncoder>& encoder) { hctDxfProxyAbandon(&*encoder); }},
      {"dropped while begun", [](std::optional<HctDxfProxyEncoder>& encoder) { encoder.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::optional<HctDxfProxyEncoder> encoder(std::in_place);
    ASSERT_TRUE(hctDxfProxyBegin(&*encoder));
    EXPECT_EQ(hctActiveBitWriter(), &encoder->writer);
    c.end(encoder);
    EXPECT_EQ(hctActiveBitWriter(), nullptr);
  }
}

}  // namespace
