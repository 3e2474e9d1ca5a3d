// hctFindShapeByName: finding a named shape in the shape files of a drawing's text styles.
#include "toolkit/text/shape_search.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/font.h"
#include "toolkit/core/list.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/text/detail/font_file_reader.h"
#include "toolkit/text/detail/text_state.h"
#include "toolkit/text/font_bytes.h"
#include "toolkit/core/table_records.h"

namespace {

// Shape files with this many shapes or more are not searched.
constexpr uint16_t kMaxShapeCount = 32768;
// Bytes of a shape definition read to find its name.
constexpr uint32_t kNameWindow = 512;

// The length the shape file's index states for entry i of the loaded font (the index of
// 4-byte entries lies just before the definitions); -1 when its bytes are not held.
int32_t statedLength(const HctFont* font, uint16_t i) {
  const uint32_t at = font->shapeIndex[0].position - 4u * font->indexCount + 4u * i + 2u;
  const int32_t low = hctFontByteAt(font, at);
  const int32_t high = hctFontByteAt(font, at + 1);
  return low < 0 || high < 0 ? -1 : low | high << 8;
}

// Hands visit the name and number of each definition of a loaded shape file until it answers
// true; whether one did. The definitions are taken in file order, each at its stated length;
// the walk stops at the first one running past the file's end. A name is handed on only when
// its terminator lies within the definition's first kNameWindow bytes.
template <typename Visit>
bool walkShapeNames(const HctFont* font, Visit visit) {
  if (font->indexCount == 0 || font->indexCount >= kMaxShapeCount) return false;
  for (uint16_t i = 0; i < font->indexCount; ++i) {
    const HctShapeIndexEntry& entry = font->shapeIndex[i];
    const int32_t stated = statedLength(font, i);
    if (stated < 0) return false;
    const auto length = static_cast<uint32_t>(stated);
    if (length > 0 && hctFontByteAt(font, entry.position + length - 1) < 0) return false;
    const uint32_t wanted = std::min(length, kNameWindow);
    char window[kNameWindow];
    for (uint32_t k = 0; k < wanted; ++k) window[k] = static_cast<char>(hctFontByteAt(font, entry.position + k));
    if (strnlen(window, wanted) < wanted && visit(window, static_cast<int16_t>(entry.number))) return true;
  }
  return false;
}

// Loads the shape file at path with the text library's font reader and walks its names;
// *read, when given, tells whether the file could be read as a shape file.
template <typename Visit>
bool walkShapeFile(const char* path, Visit visit, bool* read = nullptr) {
  if (read != nullptr) *read = false;
  HctFile* file = hctSysFopen(path);
  if (file == nullptr) return false;
  HctFontLoadResult result;
  HctFont* font = hctReadFontFile(file, kHctFontShx10 | kHctFontShx11, &result);
  if (read != nullptr) *read = font != nullptr;
  const bool stopped = font != nullptr && walkShapeNames(font, visit);
  hctFreeFont(font);
  hctSysFclose(file);
  return stopped;
}

// The shape number of the definition named name in the shape file at path; false when it has
// none.
bool searchShapeFile(const char* path, const char* name, int16_t* shapeNumber) {
  return walkShapeFile(path, [&](const char* held, int16_t number) {
    if (std::strcmp(held, name) != 0) return false;
    *shapeNumber = number;
    return true;
  });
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
      found = searchShapeFile(path, name, &foundNumber);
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

int hctFindShapeOfEntity(HctDrawing* drawing, const char* name, HctHandle* style, int16_t* shapeNumber) {
  HctTextState* state = hctTextStateOf(drawing);
  const auto* found = static_cast<const std::pair<HctHandle, int16_t>*>(nullptr);
  if (state != nullptr && name != nullptr && name[0] != '\0') {
    if (!state->shapeNamesRead) {
      state->shapeNamesRead = true;
      std::set<std::string> read;  // a file two styles name is read once, for the first
      for (HctListNode* node = hctListHead(drawing->textStyles); node != nullptr; node = node->next) {
        const auto* record = reinterpret_cast<const HctTextStyleRecord*>(hctNodePayload(node));
        char path[kHctFontPathSize];
        if (!(record->flags & kHctStyleShapeFile) || !shapeFilePath(drawing, *record, path)) continue;
        if (!read.insert(path).second) continue;
        bool readable = false;
        walkShapeFile(
            path,
            [&](const char* held, int16_t number) {
              state->shapeNames.emplace(held, std::make_pair(record->handle, number));
              return false;
            },
            &readable);
        HctHandle& first = readable ? state->readShapeFile : state->unreadShapeFile;
        if (hctHandleIsNull(first)) first = record->handle;
        if (!readable) state->unreadShapeFonts.emplace_back(record->fontFile, strnlen(record->fontFile, sizeof record->fontFile));
      }
    }
    const auto entry = state->shapeNames.find(name);
    if (entry != state->shapeNames.end()) found = &entry->second;
    if (found == nullptr) state->shapeNameUnfound = true;
  }
  if (style != nullptr) {
    *style = found != nullptr ? found->first : kHctNullHandle;
    if (found == nullptr && state != nullptr)
      *style = hctHandleIsNull(state->unreadShapeFile) ? state->readShapeFile : state->unreadShapeFile;
  }
  if (shapeNumber != nullptr) *shapeNumber = found != nullptr ? found->second : 0;
  return found != nullptr ? 1 : 0;
}

void hctSearchUnreadShapeFonts(HctDrawing* drawing) {
  HctTextState* state = hctTextStateOf(drawing);
  if (state == nullptr || !state->shapeNameUnfound || state->unreadShapeFontsSearched) return;
  state->unreadShapeFontsSearched = true;
  for (const std::string& font : state->unreadShapeFonts)
    hctFindFontFileInternal(drawing, font.c_str(), kHctFontKindsShape, hctBuiltinSimplexFont(), nullptr, -1);
}
