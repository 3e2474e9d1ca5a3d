#include "frontend/convert/toolkit_bridge.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/toolkit_device.h"
#include "frontend/fonts/file_search.h"
#include "frontend/fonts/glyph_device.h"
#include "frontend/fonts/load_progress.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/measured_draw.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/tools/open/toolkit_open.h"

namespace {

// Renderer settings of the front end.
constexpr double kStartLineweightScale = 50.0;
constexpr double kDrawingSizeFactor = 20.0;
constexpr int32_t kDrawingCurveSegments = 20;
constexpr int32_t kDrawingArcSegments = 20;
constexpr int16_t kLoadEveryEntity = 1;
constexpr int16_t kUpgradeLayouts = 1;

// The process-wide state of the bridge.
struct BridgeState {
  bool started = false;
  HctDrawing* drawing = nullptr;
  std::vector<LayoutEntry> layouts;
  HctRect deviceRect{0, 0, 10000, 10000};
  HctDeviceExtents extents{};
  bool viewSelected = false;
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

// The entity list of a layout block: the paper-space list for the drawing's own paper
// block, else the block record's list; null when the record cannot be read.
HctList* LayoutEntities(HctDrawing* drawing, const HctHandle& block) {
  if (block == drawing->paperSpaceBlock) return drawing->paperSpace;
  HctBlockRecord record{};
  return hctGetBlockByHandle(drawing, block, &record) ? record.entities : nullptr;
}

// The toolkit's text of the last error, with its code and, for a DXF file, where in the
// file reading stopped.
std::string LastLoadErrorText() {
  const int32_t code = hctGetLastError();
  std::string text = hctErrorText(code) + " (" + std::to_string(code) + ")";
  const HctLoadStop stop = hctLastLoadStop();
  if (stop.line > 0)
    text += " at line " + std::to_string(stop.line);
  else if (stop.offset >= 0)
    text += " at byte " + std::to_string(stop.offset);
  return text;
}

// Begins the view of the layout entry on the device rectangle.
bool BeginLayoutView(BridgeState& state, const LayoutEntry& entry, bool model) {
  state.drawing->header->tilemode = model ? 1 : 0;
  state.viewSelected =
      hctBeginView(state.drawing, &state.extents, &state.deviceRect, nullptr, &entry.block) == 1;
  if (state.viewSelected) hctGetDeviceExtents(state.drawing, &state.extents);
  return state.viewSelected;
}

// A path the toolkit can take: it keeps paths below kHctDrawingPathSize bytes, so a longer
// one (deep folders are common here) is handed over as the /proc/self/fd path of the file
// opened by this object, which stays open while the toolkit reads.
class ToolkitPath {
 public:
  explicit ToolkitPath(const std::filesystem::path& path) : path_(path.native()) {
    if (path_.size() < static_cast<std::size_t>(kHctDrawingPathSize)) return;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0) path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~ToolkitPath() {
    if (fd_ >= 0) ::close(fd_);
  }
  ToolkitPath(const ToolkitPath&) = delete;
  ToolkitPath& operator=(const ToolkitPath&) = delete;
  const char* c_str() const { return path_.c_str(); }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

bool ToolkitStarted() { return State().started; }

bool InitToolkit(std::string& reason) {
  BridgeState& state = State();
  if (state.started) return true;
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    reason = "Lost cvt.dat\n\nThe toolkit's init data file (cvt.dat or mirevalcvt.dat) was "
             "not found or not accepted (" + hctErrorText(error) + ").\n\nPut it into one "
             "of these folders: $MIREVAL_DATA_DIR, the program's folder (" + ProgramFolder() +
             ") or <prefix>/share/mireval.";
    return false;
  }
  hctSetProgressProc(ShowLoadProgress);
  if (hctInitRenderer() != 1) {
    hctTerm();
    reason = "the toolkit's renderer cannot start: out of memory";
    return false;
  }
  RegisterToolkitProcs();
  for (int32_t i = 0; i < 256; ++i) hctSetColorMapEntry(i, static_cast<int16_t>(i));
  hctSetDisplayListCache(0);
  hctSetLineweightScale(kStartLineweightScale);
  hctSetRawLineweights(1);
  InitGlyphDevice();  // without FreeType, TrueType text draws nothing; the rest still works
  state.started = true;
  return true;
}

void TermToolkit() {
  CloseDrawingForPdf();
  BridgeState& state = State();
  if (!state.started) return;
  hctTermRenderer();
  hctTerm();
  state.started = false;  // the glyph device lives on: it belongs to the process
}

void RegisterToolkitProcs() {
  hctSetLineToProc(ToolkitLineTo);
  hctSetMoveToProc(ToolkitMoveTo);
  hctSetPolygonProc(ToolkitFillPolygon);
  hctSetPolyPolygonProc(ToolkitFillPolyPolygon);
  hctSetColorProc(ToolkitSelectColor);
  hctSetLineweightProc(ToolkitSelectLineweight);
  hctSetFontFileProc(FindFontFile);
  hctSetTrueTypeFontProc(FindTrueTypeFont);
  hctSetGlyphOutlineProc(ToolkitGlyphOutline);
  hctSetXrefSearchProc(FindXrefFile);
}

HctDrawing* CurrentToolkitDrawing() { return State().drawing; }

void CloseDrawingForPdf() {
  BridgeState& state = State();
  if (state.drawing) {
    hctEndView(state.drawing);
    hctFreeDrawing(state.drawing);
    state.drawing = nullptr;
  }
  state.layouts.clear();
  state.viewSelected = false;
}

bool OpenDrawingForPdf(const std::filesystem::path& path, std::string& reason) {
  CloseDrawingForPdf();
  if (!InitToolkit(reason)) return false;
  BridgeState& state = State();
  const ToolkitPath toolkitPath(path);
  reason = hctDamageText(toolkitPath.c_str());
  if (!reason.empty()) return false;
  HctDrawing* drawing = hctOpenDrawing(toolkitPath.c_str(), kLoadEveryEntity, kUpgradeLayouts);
  if (!drawing) {
    reason = "the toolkit cannot read the drawing: " + LastLoadErrorText();
    return false;
  }
  if (!drawing->header) {
    hctFreeDrawing(drawing);
    reason = "the drawing has no header";
    return false;
  }
  state.drawing = drawing;
  hctSetSizeFactor(kDrawingSizeFactor);
  hctSetLineweightScale(0.0);
  hctSetCurveSegments(kDrawingCurveSegments);
  hctSetArcSegments(kDrawingArcSegments);
  drawing->header->lwdisplay = 1;
  ExplodeProxyEntities(drawing, 5, ShowLoadProgress);
  try {
    BuildLayoutList();
  } catch (const std::bad_alloc&) {
    CloseDrawingForPdf();
    reason = "out of memory while listing the layouts";
    return false;
  }
  BeginLayoutView(state, state.layouts[0], true);
  return true;
}

int32_t ExplodeProxyEntities(HctDrawing* drawing, int32_t, HctProgressProc progress) {
  if (!drawing) return 0;
  // Proxy graphics are not exploded yet: the entities of custom classes stay as they are
  // (the renderer skips what it cannot draw). Only the progress of the walk is reported.
  if (progress) progress(0);
  if (progress) progress(100);
  return 1;
}

void BuildLayoutList() {
  BridgeState& state = State();
  state.layouts.clear();
  HctDrawing* drawing = state.drawing;
  if (!drawing) return;
  state.layouts.push_back({kHctNullHandle, "Model"});
  const uint16_t layoutClass = hctClassLayout(drawing);
  if (layoutClass == 0 || !hctRewindObjects(drawing)) return;
  auto object = std::make_unique<HctObjectRecord>();
  while (hctNextObject(drawing, object.get())) {
    if (object->type != static_cast<int16_t>(layoutClass)) continue;
    const HctLayoutData& layout = object->data.layout;
    HctBlockRecord block{};
    if (!hctGetBlockByHandle(drawing, layout.paperSpaceBlock, &block)) continue;
    const std::string_view name(layout.name, strnlen(layout.name, sizeof layout.name));
    if (name == "Model" || !BlockHasViewport(layout.paperSpaceBlock)) continue;
    state.layouts.push_back({layout.paperSpaceBlock,
                             std::string(name.substr(0, kLayoutNameLimit))});
  }
}

int32_t GetLayoutCount() { return static_cast<int32_t>(State().layouts.size()); }

std::vector<std::string> GetLayoutNames() {
  std::vector<std::string> names;
  for (const LayoutEntry& entry : State().layouts) names.push_back(entry.name);
  return names;
}

int32_t BlockHasViewport(const HctHandle& handle) {
  HctDrawing* drawing = State().drawing;
  if (!drawing || hctHandleIsNull(handle)) return 0;
  HctList* list = LayoutEntities(drawing, handle);
  if (!list || !hctRewindEntities(list)) return 0;
  HctEntityHeader header{};
  while (hctNextEntity(list, &header, nullptr))
    if (header.type == kHctEntViewport) return 1;
  return 0;
}

void SetToolkitDeviceRect(const int32_t rect[4]) {
  State().deviceRect = {rect[0], rect[1], rect[2], rect[3]};
}

bool SelectLayout(int32_t index) {
  BridgeState& state = State();
  if (!state.drawing || index < 0 || index >= GetLayoutCount()) return false;
  hctEndView(state.drawing);
  state.viewSelected = false;
  return BeginLayoutView(state, state.layouts[static_cast<std::size_t>(index)], index == 0);
}

bool SelectLayoutByName(std::string_view name) {
  return SelectLayout(static_cast<int32_t>(FindLayoutByName(GetLayoutNames(), name)));
}

bool DrawCurrentLayout() {
  BridgeState& state = State();
  if (!state.drawing || !state.viewSelected) return false;
  // Files written without extents (ezdxf writes EXTMIN / EXTMAX of 1e20) are measured first
  // instead of showing the default 11 x 8.5 window.
  return hctDrawViewMeasured(state.drawing, &state.extents, &state.deviceRect,
                             kHctMeasureWhenDefault) == 1;
}
