// Feeds arbitrary bytes to hctDrawSatSolid as one SAT text and checks what reaches the
// request: every vertex inside an open primitive, every primitive of kind 1 or 3 and closed,
// at most the vertex budget in all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toolkit/solids/draw/sat_draw.h"

namespace {

struct Input {
  std::string_view text;
  size_t position = 0;
  bool open = false;
  int64_t vertices = 0;
};

int32_t readText(char* buffer, int32_t capacity, void* data) {
  auto* input = static_cast<Input*>(data);
  const size_t n = std::min(static_cast<size_t>(capacity), input->text.size() - input->position);
  input->text.copy(buffer, n, input->position);
  input->position += n;
  return static_cast<int32_t>(n);
}

void begin(int32_t kind, void* data) {
  auto* input = static_cast<Input*>(data);
  if (input->open || (kind != 1 && kind != 3)) std::abort();
  input->open = true;
}

void end(void* data) {
  auto* input = static_cast<Input*>(data);
  if (!input->open) std::abort();
  input->open = false;
}

void vertex(double x, double y, double z, void* data) {
  auto* input = static_cast<Input*>(data);
  if (!input->open || ++input->vertices > kHctSatVertexBudget) std::abort();
  (void)x, (void)y, (void)z;
}

void warning(const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{std::string_view(reinterpret_cast<const char*>(data), size)};
  const HctSatDrawRequest request{readText, begin, end, vertex, &input, 0, 4, 0, 0, warning};
  hctDrawSatSolid(&request);
  if (input.open) std::abort();
  return 0;
}
