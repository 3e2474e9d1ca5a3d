// Reads arbitrary bytes as DXF items kept as DWG bits, item after item until the object's end:
// texts inline (first byte even) or from the same bytes as a string stream of their own (odd),
// ids from a short reference list. Every failure must be a QvError: a chunk longer than the
// bits left fails before its buffer is sized, items that end early fail with 69.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/dxf/dxf_proxy_filer.h"
#include "kit/rx/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvArray<std::uint8_t> bytes;
  for (std::size_t i = 1; i < size; ++i) bytes.append(data[i]);
  QvDwgStream items, strings;
  items.init(&bytes);
  strings.init(&bytes);
  std::vector<QvDbTypedId> references(4);
  const bool separate = (data[0] & 1) != 0;
  QvStaticRxObject<QvDbProxyDxfFiler> filer(nullptr, 23, items, separate ? strings : items, &references,
                                            std::uint64_t(bytes.length()) * 8);
  try {
    while (!filer.atObjectEnd()) filer.nextGroupCode();  // each call reads the value before
  } catch (const QvError&) {
  }
  return 0;
}
