// hctFindShapeByName: finding a named shape in the shape files of a drawing's text styles.
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/font.h"
#include "toolkit/core/list.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"

namespace {

// Bytes before the shape count of a shape file.
constexpr int64_t kShapeCountOffset = 28;
// Shape files with this many shapes or more are not searched.
constexpr uint16_t kMaxShapeCount = 32768;
// Bytes of a shape definition read to find its name.
constexpr size_t kNameWindow = 512;

struct IndexEntry {
  uint16_t number;
  uint16_t byteCount;
};

uint16_t littleEndian16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// The shape number of the definition named name in the open file; false when the file has
// none or is damaged. Each definition is skipped by its stated length; a name is compared
// only when its terminator lies within the bytes read.
bool searchShapeFile(HctFile* file, const char* name, int16_t* shapeNumber) {
  const int64_t size = hctSysFileSize(file);
  uint8_t countBytes[2];
  if (size < kShapeCountOffset + 2 || hctSysFseek(file, kShapeCountOffset, 0) != 0 ||
      hctSysFread(countBytes, 1, 2, file) != 2)
    return false;
  const uint16_t count = littleEndian16(countBytes);
  int64_t position = kShapeCountOffset + 2 + 4 * static_cast<int64_t>(count);
  if (count >= kMaxShapeCount || position > size) return false;
  auto* index = static_cast<uint8_t*>(hctSysMalloc(4 * static_cast<size_t>(count) + 1));
  if (index == nullptr) return false;
  bool found = false;
  if (hctSysFread(index, 4, count, file) == count) {
    uint8_t window[kNameWindow];
    for (uint16_t i = 0; i < count && !found; ++i) {
      const IndexEntry entry{littleEndian16(index + 4 * i), littleEndian16(index + 4 * i + 2)};
      if (entry.byteCount > size - position) break;
      const size_t wanted = entry.byteCount < kNameWindow ? entry.byteCount : kNameWindow;
      if (hctSysFseek(file, position, 0) != 0 || hctSysFread(window, 1, wanted, file) != wanted) break;
      const size_t length = strnlen(reinterpret_cast<const char*>(window), wanted);
      if (length < wanted && std::strcmp(reinterpret_cast<const char*>(window), name) == 0) {
        *shapeNumber = static_cast<int16_t>(entry.number);
        found = true;
      }
      position += entry.byteCount;
    }
  }
  hctSysFree(index);
  return found;
}

// The path of a style's shape file: ".shx" appended when the name has no extension, then
// resolved by the host's font-file procedure when one is registered. False when the name
// does not fit.
bool shapeFilePath(HctDrawing* drawing, const HctTextStyleRecord& style, char* path) {
  char name[kHctFontPathSize];
  const size_t length = strnlen(style.fontFile, sizeof style.fontFile - 1);
  if (length == 0) return false;
  std::memcpy(name, style.fontFile, length);
  name[length] = '\0';
  const bool hasExtension = std::strstr(name, ".shx") != nullptr || std::strstr(name, ".SHX") != nullptr ||
                            (length >= 4 && name[length - 4] == '.');
  if (!hasExtension) {
    if (length + 4 >= sizeof name) return false;
    std::memcpy(name + length, ".shx", 5);
  }
  HctContext* context = hctContext();
  std::memset(path, 0, kHctFontPathSize);
  if (context != nullptr && context->hostProcs.findFontFile != nullptr) {
    context->hostProcs.findFontFile(name, path, drawing->userValue);
    path[kHctFontPathSize - 1] = '\0';
    if (path[0] != '\0') return true;
    name[sizeof name - 1] = '\0';
  }
  hctCopyText(path, kHctFontPathSize, name);
  return true;
}

void remember(HctDrawing* drawing, const char* name, const HctHandle& style, int16_t shapeNumber) {
  if (std::strlen(name) > static_cast<size_t>(kHctShapeCacheNameLength)) return;
  int16_t slot = drawing->shapeCacheUsed;
  if (slot < 0 || slot >= kHctShapeCacheSize) slot = 0;
  HctShapeCacheEntry& entry = drawing->shapeCache[slot];
  hctCopyText(entry.name, sizeof entry.name, name);
  entry.style = style;
  entry.shapeNumber = shapeNumber;
  drawing->shapeCacheUsed = static_cast<int16_t>((slot + 1) % kHctShapeCacheSize);
}

}  // namespace

int hctFindShapeByName(HctDrawing* drawing, const char* name, HctHandle* style, int16_t* shapeNumber) {
  HctHandle foundStyle{};
  int16_t foundNumber = 0;
  bool found = false;
  if (drawing != nullptr && name != nullptr && name[0] != '\0') {
    for (const HctShapeCacheEntry& entry : drawing->shapeCache) {
      if (entry.name[0] != '\0' && std::strcmp(entry.name, name) == 0) {
        foundStyle = entry.style;
        foundNumber = entry.shapeNumber;
        found = true;
        break;
      }
    }
    for (HctListNode* node = hctListHead(drawing->textStyles); node != nullptr && !found; node = node->next) {
      const auto* record = reinterpret_cast<const HctTextStyleRecord*>(hctNodePayload(node));
      char path[kHctFontPathSize];
      if (!(record->flags & kHctStyleShapeFile) || !shapeFilePath(drawing, *record, path)) continue;
      HctFile* file = hctSysFopen(path);
      if (file == nullptr) continue;
      found = searchShapeFile(file, name, &foundNumber);
      hctSysFclose(file);
      if (found) {
        foundStyle = record->handle;
        remember(drawing, name, foundStyle, foundNumber);
      }
    }
  }
  if (style != nullptr) *style = found ? foundStyle : kHctNullHandle;
  if (shapeNumber != nullptr) *shapeNumber = found ? foundNumber : 0;
  return found ? 1 : 0;
}
