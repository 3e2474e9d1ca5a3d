// Feeds arbitrary bytes to the reader of the kept font catalog: it must never read past the
// text, and what it accepts must be whole (every environment entry, every face with a
// family, every ranking naming faces it holds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "frontend/fonts/font_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<KeptCatalog> kept =
      ParseKeptCatalog(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!kept) return 0;
  if (kept->environment.size() != 7) std::abort();
  for (const FontFace& face : kept->faces) {
    if (face.families.empty() || face.index < 0) std::abort();
  }
  for (const auto& [key, positions] : kept->rankings) {
    for (size_t position : positions) {
      if (position >= kept->faces.size()) std::abort();
    }
  }
  return 0;
}
