#include "toolkit/session/drawing_kind.h"

#include <algorithm>
#include <string>

#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/dxf/group_reader.h"

static_assert(kHctHeadSize == static_cast<std::size_t>(kHctSniffSize));
static_assert(kHctDxfLargest == kHctDxfMaxFileSize);

HctDrawingKind hctDrawingKindOf(std::span<const uint8_t> head) {
  const std::span<const uint8_t> looked = head.first(std::min(head.size(), kHctHeadSize));
  const HctSniffResult sniff = hctSniffDrawing(looked.data(), looked.size());
  HctDrawingKind kind;
  kind.dxf = sniff.isDxf != 0;
  kind.dxfSection = sniff.sectionFound != 0;
  if (!kind.dxf && looked.size() >= kHctStampSize) {
    const std::string stamp(looked.begin(), looked.begin() + kHctStampSize);
    kind.dwgReadable = hctDwgVersionFromStamp(stamp.c_str(), nullptr) >= 0;
  }
  return kind;
}

int hctOpenRegularFile(const char* path, struct stat* info) { return hctSysOpenRegular(path, info); }
