// Feeds arbitrary bytes to the generator's readers of outside data: the init data
// check, the shape walker and decoder, and the Hershey parser.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "tools/make_init_data/hershey_reader.h"
#include "tools/make_init_data/init_data_verify.h"
#include "tools/make_init_data/shape_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mireval::init_data;
  const std::span<const std::uint8_t> bytes(data, size);
  (void)verifyInitData(bytes);
  if (size > 0) {
    const std::size_t start = data[0] % size;
    (void)walkShape(bytes, start);
    (void)decodeShape(bytes, start);
  }
  try {
    (void)parseHershey(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
  }
  return 0;
}
