// Feeds arbitrary bytes to the plot-style table reader. The first byte chooses the form:
// even, the bytes are a whole table file; odd, they are the table's text, which is
// compressed and packed here so that the text parser sees inputs past the inflater.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/plot_style.h"

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> packText(const uint8_t* text, size_t size) {
  uLongf length = compressBound(size);
  std::vector<uint8_t> compressed(length);
  if (compress(compressed.data(), &length, text, size) != Z_OK) return {};
  std::vector<uint8_t> file(48, ' ');
  put32(file, 0);
  put32(file, static_cast<uint32_t>(size));
  put32(file, static_cast<uint32_t>(length));
  file.insert(file.end(), compressed.begin(), compressed.begin() + length);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  HctPlotStyleTable* table = nullptr;
  if (data[0] & 1) {
    std::vector<uint8_t> file = packText(data + 1, size - 1);
    if (!file.empty()) hctParsePlotStyleTable(file.data(), file.size(), &table);
  } else {
    hctParsePlotStyleTable(data + 1, size - 1, &table);
  }
  if (table != nullptr) {
    HctPlotStyle* style = nullptr;
    hctFindPlotStyleByName("Normal", table, &style);
  }
  hctFreePlotStyleTable(table);
  return 0;
}
