/*
 * Tells a drawing file's kind from its first bytes: the sniff settles whether it is DXF, and then
 * either the $ACADVER stamp is looked up or the DWG stamp is checked for a readable version.
 */
#include "toolkit/session/drawing_kind.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/dxf/group_reader.h"

// The header gives these limits as plain numbers; a change on one side alone stops the build here.
static_assert(kHctHeadSize == static_cast<std::size_t>(kHctSniffSize));
static_assert(kHctDxfLargest == kHctDxfMaxFileSize);

namespace {

// The stamp of the first "AC" within the 32 bytes after "$ACADVER" in text, when four digits
// follow it; else "".
std::string acadverStamp(std::string_view text) {
  constexpr std::string_view kName = "$ACADVER";
  const std::size_t name = text.find(kName);
  if (name == std::string_view::npos) return {};
  const std::string_view after = text.substr(name + kName.size(), 32);
  const std::size_t at = after.find("AC");
  if (at == std::string_view::npos) return {};
  // An "AC" too near the window's end gives fewer than six characters and is refused by the size
  // test. Only the first "AC" is tried: "AC1032" is returned, "AC10x2" gives "".
  const std::string_view stamp = after.substr(at, kHctStampSize);
  const bool digits = stamp.size() == kHctStampSize &&
                      std::all_of(stamp.begin() + 2, stamp.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? std::string(stamp) : std::string();
}

}  // namespace

HctDrawingKind hctDrawingKindOf(std::span<const uint8_t> head) {
  const std::span<const uint8_t> looked = head.first(std::min(head.size(), kHctHeadSize));
  const HctSniffResult sniff = hctSniffDrawing(looked.data(), looked.size());
  HctDrawingKind kind;
  kind.dxf = sniff.isDxf != 0;
  kind.dxfSection = sniff.sectionFound != 0;
  if (kind.dxf) kind.dxfStamp = acadverStamp({reinterpret_cast<const char*>(looked.data()), looked.size()});
  // The length test keeps the six-byte copy inside a short head, which stays unreadable.
  if (!kind.dxf && looked.size() >= kHctStampSize) {
    const std::string stamp(looked.begin(), looked.begin() + kHctStampSize);
    kind.dwgReadable = hctDwgVersionFromStamp(stamp.c_str(), nullptr) >= 0;
  }
  return kind;
}

int hctOpenRegularFile(const char* path, struct stat* info) { return hctSysOpenRegular(path, info); }
