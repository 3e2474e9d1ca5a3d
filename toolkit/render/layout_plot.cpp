// The layout object and plot-style table of the layout being drawn.
#include <cstring>
#include <filesystem>
#include <system_error>

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/plot_style.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr size_t kPathSize = 512;

// The block whose layout is drawn.
HctHandle currentLayoutBlock(const HctDrawing* drawing, const HctViewState* view) {
  if (!hctHandleIsNull(view->layoutBlock)) return view->layoutBlock;
  return view->paperMode ? drawing->paperSpaceBlock : drawing->modelSpaceBlock;
}

// The block record with that handle, the block table cursor put back.
bool readBlockKeepingCursor(HctDrawing* drawing, const HctHandle& handle, HctBlockRecord* block) {
  HctListNode* cursor = hctListCursor(drawing->blocks);
  const bool found = hctGetBlockByHandle(drawing, handle, block) == 1;
  hctListSetCursor(drawing->blocks, cursor);
  return found;
}

// Copies text into a field of size bytes, cut to fit and NUL-terminated.
void copyText(char* field, size_t size, const char* text) {
  const size_t length = strnlen(text, size - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

// The file the layout's style sheet name stands for, in path (kPathSize bytes).
void plotStylePath(HctDrawing* drawing, const char* sheet, char* path) {
  const HctRenderState* state = hctRenderState();
  std::memset(path, 0, kPathSize);
  if (state && state->procs.findPlotStyleFile) {
    char name[kPathSize] = {};
    copyText(name, sizeof name, sheet);
    state->procs.findPlotStyleFile(name, path, hctUserValue(drawing));
    path[kPathSize - 1] = '\0';
  } else {
    copyText(path, kPathSize, sheet);
  }
}

// Only a regular file is opened: a name read from a drawing must not make the converter
// wait on a device or a pipe.
bool isRegularFile(const char* path) {
  std::error_code error;
  return path[0] != '\0' && std::filesystem::is_regular_file(path, error);
}

}  // namespace

int32_t hctReadLayoutObject(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return 0;
  view->hasLayout = 0;
  HctBlockRecord block{};
  if (!readBlockKeepingCursor(drawing, currentLayoutBlock(drawing, view), &block)) return 0;
  const uint16_t layoutClass = hctClassLayout(drawing);
  HctObjectRecord object{};
  if (layoutClass == 0 || hctHandleIsNull(block.layout) ||
      !hctPeekObject(drawing, block.layout, &object) ||
      static_cast<uint16_t>(object.type) != layoutClass) {
    return 0;
  }
  view->layout = object.data.layout;
  view->hasLayout = 1;
  return 1;
}

int32_t hctLoadPlotStyle(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return 0;
  if (view->plotStyles) return 1;
  if (!view->hasLayout) return 0;
  const HctPlotSettingsData& plot = view->layout.plotSettings;
  if (!(plot.plotLayoutFlags & kHctPlotWithStyles) || plot.currentStyleSheet[0] == '\0') return 0;
  char sheet[kHctNameCapacity];
  copyText(sheet, sizeof sheet, plot.currentStyleSheet);
  char path[kPathSize];
  plotStylePath(drawing, sheet, path);
  HctPlotStyleTable* table = nullptr;
  if (!isRegularFile(path) || !hctReadPlotStyleTable(path, &table) || !table) return 0;
  const HctHeader* header = hctHeaderOf(drawing);
  if (header && header->pstylemode != 0) {
    if (!table->aciTableAvailable) {
      hctFreePlotStyleTable(table);
      return 0;
    }
  } else {
    hctLoadPlotStyleNames(drawing, table);
  }
  view->plotStyles = table;
  return 1;
}

void hctUnloadLayoutPlotStyle(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return;
  hctFreePlotStyleTable(view->plotStyles);
  view->plotStyles = nullptr;
  view->hasLayout = 0;
}
