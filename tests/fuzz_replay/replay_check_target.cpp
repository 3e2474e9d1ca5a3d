// A stand-in fuzz target for checking the replay driver: an input starting with "crash" aborts,
// one starting with "hang" never returns, any other input returns at once. Every input aborts
// when the start-up was not called.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
bool started = false;

bool startsWith(const uint8_t* data, size_t size, const char* word) {
  const size_t length = std::strlen(word);
  return size >= length && std::memcmp(data, word, length) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  started = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!started || startsWith(data, size, "crash")) std::abort();
  if (startsWith(data, size, "hang")) {
    for (volatile bool forever = true; forever;) {
    }
  }
  return 0;
}
