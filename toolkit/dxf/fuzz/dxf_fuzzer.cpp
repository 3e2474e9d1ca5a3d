// Feeds arbitrary bytes through the DXF reader as the load driver would: the opening pass
// (groups, sections, HEADER), then every table's records, the block headers, the viewport
// entities, every entity and every object of the OBJECTS section (dictionaries, groups,
// multiline styles, class objects, proxies), and where reading stopped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/version.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/dxf/detail/opening_pass.h"

namespace {

int16_t sniffVersion(std::string_view head) {
  for (int i = 0; i < kHctVersionCount; ++i) {
    if (head.find(hctVersionNames[i]) != std::string_view::npos) return static_cast<int16_t>(i);
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  HctDrawing* drawing = hctNewDrawing();
  if (drawing == nullptr) return 0;
  drawing->header = static_cast<HctHeader*>(hctSysMalloc(kHctHeaderBlockSize));
  drawing->file = hctDxfOpenMemory(data, size);
  const std::string_view head(reinterpret_cast<const char*>(data), size < 2000 ? size : 2000);
  const bool binary = head.substr(0, kHctDxfBinaryMagicSize) == std::string_view(kHctDxfBinarySentinel, kHctDxfBinaryMagicSize);
  drawing->sourceFormat = binary ? kHctSourceBinaryDxf : kHctSourceDxf;
  drawing->versionIndex = sniffVersion(head);
  if (drawing->header != nullptr && drawing->file != nullptr &&
      hctDxfReadFile(drawing, nullptr, nullptr, nullptr) == 1) {
    hctDxfReadAllRecords(drawing);
  }
  HctLoadStop stop;  // where reading stopped, as a failed load reports it
  hctDxfFinishLoading(drawing, &stop);
  hctFreeDrawing(drawing);
  return 0;
}
