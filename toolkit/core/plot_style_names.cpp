// Ties the styles of a plot-style table to the plot-style name objects of a drawing.
#include <cstring>

#include "toolkit/core/classes.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/plot_style.h"
#include "toolkit/core/stream.h"

namespace {

// The first style whose localized name equals the entry's name; null when none.
HctPlotStyle* styleNamed(HctPlotStyleTable* table, const HctDictionaryEntry& entry) {
  const size_t length = strnlen(entry.name, sizeof entry.name - 1);
  for (HctPlotStyle* style = table->firstStyle; style != nullptr; style = style->next)
    if (std::strlen(style->localizedName) == length && std::memcmp(style->localizedName, entry.name, length) == 0)
      return style;
  return nullptr;
}

// Records each entry's handle in the style of the same localized name.
void matchEntries(const HctDictionaryWithDefaultData& names, HctPlotStyleTable* table) {
  if (names.entries == nullptr) return;
  HctStream* stream = hctStreamOpenRead(names.entries);
  if (stream == nullptr) return;
  HctDictionaryEntry entry;
  for (int32_t i = 0; i < names.entryCount && hctStreamReadNameRecord(stream, &entry); ++i)
    if (HctPlotStyle* style = styleNamed(table, entry); style != nullptr) style->plotStyleNameHandle = entry.handle;
  hctStreamFree(stream);
}

}  // namespace

int hctLoadPlotStyleNames(HctDrawing* drawing, HctPlotStyleTable* table) {
  if (drawing == nullptr || table == nullptr) return 1;
  const uint16_t withDefault = hctClassDictionaryWithDefault(drawing);
  for (HctListNode* node = hctListHead(drawing->objects); node != nullptr; node = node->next) {
    const auto* stored = reinterpret_cast<const HctObjectRecord*>(hctNodePayload(node));
    HctHandle listed{};
    if (stored->type != kHctObjDictionary || stored->data.dictionary.entryCount <= 0 ||
        !hctDictionaryFind(drawing, &stored->data.dictionary, "ACAD_PLOTSTYLENAME", &listed))
      continue;
    HctObjectRecord names;
    if (withDefault != 0 && hctPeekObject(drawing, listed, &names) && names.type == withDefault)
      matchEntries(names.data.dictionaryWithDefault, table);
    break;  // only the first "ACAD_PLOTSTYLENAME" entry counts
  }
  return 1;
}
