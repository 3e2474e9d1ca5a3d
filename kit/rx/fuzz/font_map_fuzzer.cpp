// Feeds arbitrary bytes to the font map reader: every loaded map must answer a look-up of each
// name in its lines without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/font_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    qvLoadFontMap(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
  } catch (const QvError&) {
    return 0;
  }
  const std::string text(bytes.begin(), bytes.end());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(";\r\n", start);
    if (end == std::string::npos) end = text.size();
    QvString mapped;
    const QvString name = qvPathFromUtf8(text.substr(start, end - start));
    qvMapFontName(mapped, name, false);
    qvMapFontName(mapped, name, true);  // chains through the map end however its lines name each other
    start = end + 1;
  }
  qvReleaseFontMapper();
  return 0;
}
