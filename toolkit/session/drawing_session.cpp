#include "toolkit/session/drawing_session.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_set>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "toolkit/core/classes.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/text_cuts.h"
#include "toolkit/core/text_utf8.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/drawing_pages.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/hatch_keep_scope.h"
#include "toolkit/render/layout_viewports.h"
#include "toolkit/render/measured_draw.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/solid_request.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/render/view_types.h"
#include "toolkit/session/detail/host_binding.h"
#include "toolkit/session/detail/skipped_entity_lines.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "toolkit/session/toolkit_open.h"

// One drawable layout: the handle of its block record (null for model space) and its name
// (at most kHctLayoutNameLimit bytes).
struct HctLayoutEntry {
  HctHandle block{};
  std::string name;
  // Of a paper layout whose page was drawn, the last draw's viewport records that lie on the
  // page (bit i: record i); those off it show nothing of model space.
  std::optional<uint64_t> recordsOnPage;
};

struct HctSession::Layouts {
  std::vector<HctLayoutEntry> entries;
  HctDeviceExtents extents{};  // the selected view's
  HctMTextLayoutKeep mtexts;   // the MText layouts of the open drawing, from one draw to the next
  HctHatchKeep hatches;        // so the fills and pattern pieces of its hatches
  HctDrawingPages pages;       // the warning list and budget of work its pages share
  // What the open left out whole, for entitiesLeftOut: the entities holding no graphics, and
  // those the DXF reader passed over with the count of those of names it did not keep.
  std::vector<HctEntityLeftOut> noGraphics;
  std::vector<HctDxfSkippedEntity> skipped;
  HctDxfSkippedNotKept skippedNotKept;
};

namespace {

// The type of the object record at the list's cursor, as hctNextObject would copy it out
// (the bytes a short record lacks read as zero).
uint16_t TypeAtObjectCursor(const HctList* objects) {
  const HctListNode* node = hctListCursor(objects);
  constexpr size_t kTypeAt = offsetof(HctObjectRecord, type);
  uint16_t type = 0;
  const size_t stored = node != nullptr ? hctNodePayloadSize(node) : 0;
  if (stored > kTypeAt)
    std::memcpy(&type, hctNodePayload(node) + kTypeAt, std::min(stored - kTypeAt, sizeof type));
  return type;
}

// Renderer settings of the converter.
constexpr double kStartLineweightScale = 50.0;
constexpr double kDrawingSizeFactor = 20.0;
constexpr int32_t kDrawingCurveSegments = 20;
constexpr int32_t kDrawingArcSegments = 20;
constexpr int16_t kLoadEveryEntity = 1;
constexpr int16_t kUpgradeLayouts = 1;
constexpr int32_t kExplodeFlags = 5;

// The process-wide part: the toolkit's start, the sessions that hold drawings of it and the
// lock they take turns with.
struct ProcessState {
  bool started = false;
  HctProgressProc progress = nullptr;
  HctFontServices fonts;
  std::vector<HctSession*> sessions;
  // The toolkit is entered by one thread at a time: a session holds this while it opens,
  // chooses a layout, draws or closes, so that sessions of several threads take turns.
  std::recursive_mutex lock;
};

ProcessState& Process() {
  // Process-wide: the toolkit it starts is one per process (its context, reader tables and
  // renderer state), entered by one thread at a time.
  static ProcessState state;
  return state;
}

std::recursive_mutex& ToolkitLock() { return Process().lock; }

// A request's face as the font services take it.
HctGlyphFace FaceOf(const HctFontRequest& request) {
  return {hctRequestName(request.fileName), hctRequestName(request.faceName), request.style};
}

// Hands a face the services answered back in request: its style, and its names when found
// and they fit, else the names emptied and found 0.
void AnswerRequest(const HctGlyphFace& face, bool found, HctFontRequest& request) {
  found = found && face.fileName.size() <= kHctFontNameLimit &&
          face.faceName.size() <= kHctFontNameLimit;
  request.found = found ? 1 : 0;
  request.substitute = found && face.substitute ? 1 : 0;
  request.style = face.style;
  if (!found) {
    request.fileName[0] = request.faceName[0] = '\0';
    return;
  }
  std::memcpy(request.fileName, face.fileName.c_str(), face.fileName.size() + 1);
  std::memcpy(request.faceName, face.faceName.c_str(), face.faceName.size() + 1);
  request.style = face.style;
}

void OnTrueTypeFont(HctFontRequest* request, void* /*userValue*/) {
  if (request == nullptr) return;
  HctGlyphFace face = FaceOf(*request);
  bool found = false;
  try {
    found = Process().fonts.trueTypeFont(face);
  } catch (const std::bad_alloc&) {
  }
  AnswerRequest(face, found, *request);
}

void OnFallbackFont(HctFontRequest* request, uint32_t character, void* /*userValue*/) {
  if (request == nullptr) return;
  HctGlyphFace face = FaceOf(*request);
  bool found = false;
  try {
    found = Process().fonts.fallbackFont(face, character);
  } catch (const std::bad_alloc&) {
  }
  AnswerRequest(face, found, *request);
}

// Whether the entity list holds an entity of its own (not its BLOCK and ENDBLK).
bool HoldsEntities(HctList* list) {
  if (list == nullptr || !hctRewindEntities(list)) return false;
  HctEntityHeader header{};
  while (hctNextEntity(list, &header, nullptr))
    if (header.type != kHctEntBlock && header.type != kHctEntEndBlk) return true;
  return false;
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

// A path the toolkit can take: it keeps paths below kHctDrawingPathSize bytes, so a longer
// one (deep folders are common) is handed over as the /proc/self/fd path of the file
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

// The lines telling of the texts the load kept only the beginning of: one for the texts
// entities draw, one for the names and other texts; none for a kind it cut none of.
std::vector<std::string> TextCutLines(const HctTextCuts& cuts) {
  std::vector<std::string> lines;
  if (cuts.drawn > 0) lines.push_back(TextsDrawnCutLine(cuts.drawn));
  if (cuts.other == 1) lines.push_back("1 name or other text was longer than the toolkit's record holds and was cut short");
  else if (cuts.other > 1)
    lines.push_back(std::to_string(cuts.other) +
                    " names or other texts were longer than the toolkit's records hold and were cut short");
  return lines;
}

}  // namespace

std::string TextsDrawnCutLine(uint32_t count) {
  if (count == 1) return "1 text was longer than the toolkit's record of its entity holds and is drawn cut short";
  return std::to_string(count) +
         " texts were longer than the toolkit's records of their entities hold and are drawn cut short";
}

std::size_t MostWarningsListed() { return kHctMostWarningsKept; }

std::optional<std::size_t> MatchLayoutName(const std::vector<std::string>& layouts,
                                           std::string_view name) {
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::string number = std::to_string(i);
    if (hctNameEqualsNoCase(layouts[i], name) || hctNameEqualsNoCase("LAYOUT " + number, name) ||
        hctNameEqualsNoCase("LAYOUT" + number, name))
      return i;
  }
  return std::nullopt;
}

std::size_t FindLayoutByName(const std::vector<std::string>& layouts, std::string_view name) {
  if (name.empty()) return 0;
  return MatchLayoutName(layouts, name).value_or(0);
}

bool HctSession::Started() { return Process().started; }

bool HctSession::Start(HctProgressProc progress, HctStartFailure* failure) {
  const std::lock_guard lock(ToolkitLock());
  ProcessState& process = Process();
  if (process.started) return true;
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    const std::string codeText = hctErrorText(error);
    *failure = {true, error, codeText,
                "the toolkit's init data was not found or not accepted: " + codeText + " (" +
                    std::to_string(error) + ")"};
    return false;
  }
  hctSetProgressProc(progress);
  if (hctInitRenderer() != 1) {
    hctTerm();
    *failure = {false, 0, "", "the toolkit's renderer cannot start: out of memory"};
    return false;
  }
  hctInstallHostProcs();
  for (int32_t i = 0; i < 256; ++i) hctSetColorMapEntry(i, static_cast<int16_t>(i));
  hctSetDisplayListCache(0);
  hctSetLineweightScale(kStartLineweightScale);
  hctSetRawLineweights(1);
  process.progress = progress;
  process.started = true;
  return true;
}

void HctSession::SetFontServices(const HctFontServices& services) {
  const std::lock_guard lock(ToolkitLock());
  Process().fonts = services;
  hctSetFontFileProc(services.findFontFile);
  hctSetTrueTypeFontProc(services.trueTypeFont ? OnTrueTypeFont : nullptr);
  hctSetFallbackFontProc(services.fallbackFont ? OnFallbackFont : nullptr);
}

uint16_t HctSession::SystemCodePage() { return hctSystemWindowsCodePage(); }

void HctSession::Stop() {
  const std::lock_guard lock(ToolkitLock());
  ProcessState& process = Process();
  for (HctSession* session : process.sessions) session->Close();
  if (!process.started) return;
  hctTermRenderer();
  hctTerm();
  process.started = false;
}

HctSession::HctSession() : layouts_(std::make_unique<Layouts>()) {
  const std::lock_guard lock(ToolkitLock());
  Process().sessions.push_back(this);
}

HctSession::~HctSession() {
  const std::lock_guard lock(ToolkitLock());
  Close();
  std::vector<HctSession*>& sessions = Process().sessions;
  sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

void HctSession::Close() {
  const std::lock_guard lock(ToolkitLock());
  if (drawing_) {
    hctEndView(drawing_);
    hctFreeDrawing(drawing_);
    drawing_ = nullptr;
  }
  layouts_->entries.clear();
  layouts_->mtexts.clear();
  layouts_->hatches.clear();
  warnings_.clear();
  leftOutAt_ = 0;
  leftOutLines_ = 0;
  toldDrawnCuts_ = toldOtherCuts_ = 0;
  layouts_->noGraphics.clear();
  layouts_->skipped.clear();
  layouts_->skippedNotKept = {};
  viewSelected_ = false;
  viewPending_ = false;
  layouts_->pages.Begin();
}

bool HctSession::Open(const std::filesystem::path& path, std::string& reason,
                      std::string* damage) {
  const std::lock_guard lock(ToolkitLock());
  Close();
  endedAtNewerSolid_ = false;
  if (!Started()) {
    reason = "the toolkit is not started";
    return false;
  }
  const ToolkitPath toolkitPath(path);
  reason = hctDamageText(toolkitPath.c_str());
  if (damage) {
    *damage = std::move(reason);
    reason.clear();
  }
  if (!reason.empty()) return false;
  HctDrawing* drawing = endAtNewerSolid_
                            ? hctOpenDrawingEndingAtNewerSolid(toolkitPath.c_str(), kLoadEveryEntity, kUpgradeLayouts)
                            : hctOpenDrawing(toolkitPath.c_str(), kLoadEveryEntity, kUpgradeLayouts);
  if (!drawing && hctLoadEndedAtSolid()) {
    endedAtNewerSolid_ = true;
    reason = "the drawing holds a solid of a newer model format";
    return false;
  }
  if (!drawing) {
    const bool memory = hctErrorKind(hctGetLastError()) == HctErrorKind::kMemory;
    reason = std::string(memory ? kHctOpenOutOfMemory : "the toolkit cannot read the drawing") + ": " +
             LastLoadErrorText();
    return false;
  }
  if (!drawing->header) {
    hctFreeDrawing(drawing);
    reason = "the drawing has no header";
    return false;
  }
  drawing_ = drawing;
  // The drawing's pages share one budget of work and one list of warnings, each line told
  // once, from here on: what the open keeps is told with the first page.
  const HctDrawingPagesScope pages(layouts_->pages);
  layouts_->pages.Begin();
  hctSetSizeFactor(kDrawingSizeFactor);
  hctSetLineweightScale(0.0);
  hctSetCurveSegments(kDrawingCurveSegments);
  hctSetArcSegments(kDrawingArcSegments);
  drawing->header->lwdisplay = 1;
  hctExplodeProxyEntities(drawing, kExplodeFlags, Process().progress, &layouts_->noGraphics);
  leftOutAt_ = warnings_.size();
  for (const HctEntityLeftOut& entity : layouts_->noGraphics) warnings_.push_back(entity.line);
  if (drawing->isDxf) TellSkippedEntities();
  leftOutLines_ = warnings_.size() - leftOutAt_;
  if (drawing->isDxf) TellSkippedTablesAndSections();
  if (drawing->isDxf) TellFewerThanSaid();
  if (drawing->isDxf) TellDamagedTrueColours();
  if (drawing->isDxf) TellUnendedSequences();
  try {
    BuildLayoutList();
  } catch (const std::bad_alloc&) {
    Close();
    reason = "out of memory while listing the layouts";
    return false;
  }
  if (const uint32_t renamed = drawing->renamedHandles; renamed > 0)
    warnings_.push_back(renamed == 1 ? "1 entity carried a handle already in use and was given a new one"
                                     : std::to_string(renamed) +
                                           " entities carried handles already in use and were given new ones");
  if (const uint32_t transparent = drawing->transparentEntities; transparent > 0)
    warnings_.push_back(transparent == 1 ? "1 entity has a transparency, which the toolkit does not draw"
                                         : std::to_string(transparent) +
                                               " entities have a transparency, which the toolkit does not draw");
  for (std::string& line : TextCutLines(drawing->textCuts)) warnings_.push_back(std::move(line));
  toldDrawnCuts_ = drawing->textCuts.drawn;
  toldOtherCuts_ = drawing->textCuts.other;
  ChooseLayout(0);
  pendingViewRect_ = deviceRect_;
  viewPending_ = true;
  return true;
}

// What the DXF reader passed over whole is told in one line for each name: "LIGHT 2F and 9
// more: this program does not read entities of their kind, and they are left out", "MESH 30:
// it is damaged and is left out"; those of names past the names kept in one line more. Those
// whose layer keeps them off every page are not told: they would not be drawn.
void HctSession::TellSkippedEntities() {
  layouts_->skipped = hctDxfSkippedEntities();
  layouts_->skippedNotKept = hctDxfSkippedEntitiesOfNamesNotKept();
  const auto shown = [&](const HctDxfSkippedEntity& group) { return !LayerHides(group); };
  const HctDxfSkippedNotKept& notKept = layouts_->skippedNotKept;
  for (std::string& line : hctSkippedEntityLines(layouts_->skipped,
                                                 notKept.inModelSpace + notKept.inPaperSpace + notKept.inBlocks, shown))
    warnings_.push_back(std::move(line));
}

// Each table the DXF reader passed over is told with the count of its records: "Table \"ROOMS\"
// skipped: no such table (records left out: 2)"; each section once: "Section \"NOTES\" skipped:
// no such section". One whose name is a known one in other letter cases is told as damage:
// "Table \"layer\" skipped: the file is damaged, a table's name is not written in capitals
// (records left out: 2)"; a second TABLES or CLASSES section: "Section \"TABLES\" skipped: the
// file holds a second one, and the first is read"; an ENTITIES section past those read: "Section
// \"ENTITIES\" skipped: the file is damaged, it holds more such sections than are read (entities
// left out: 3)". A section of no known name that holds entities is told as damage with their
// count: "Section \"FOO\" skipped: the file is damaged, a section of no known name holds
// entities (entities left out: 2)"; one a SECTION comes within says so after why it was passed
// over. Each name is told once with the records of all its tables or sections; past the names
// kept, a closing line counts those not listed: "3 more tables skipped are not listed (records
// left out: 5): at most 1000 names that tell of damage and as many others are".
void HctSession::TellSkippedTablesAndSections() {
  const auto why = [](const HctDxfSkippedTable& skipped, const char* kind) {
    switch (skipped.why) {
      case HctDxfSkipReason::miscasedName:
        return std::string("the file is damaged, a ") + kind + "'s name is not written in capitals";
      case HctDxfSkipReason::repeated: return std::string("the file holds a second one, and the first is read");
      case HctDxfSkipReason::pastRead:
        return "the file is damaged, it holds more such sections than are read (entities left out: " +
               std::to_string(skipped.records) + ")";
      case HctDxfSkipReason::unknownName: break;
    }
    return std::string("no such ") + kind;
  };
  for (const HctDxfSkippedTable& table : hctDxfSkippedTables())
    warnings_.push_back("Table \"" + table.name + "\" skipped: " + why(table, "table") +
                        " (records left out: " + std::to_string(table.records) + ")");
  for (const HctDxfSkippedSection& section : hctDxfSkippedSections()) {
    const bool heldEntities = section.records > 0 && section.why == HctDxfSkipReason::unknownName;
    std::string line = "Section \"" + section.name + "\" skipped: " +
                       (heldEntities ? "the file is damaged, a section of no known name holds entities (entities left "
                                       "out: " + std::to_string(section.records) + ")"
                                     : why(section, "section"));
    if (section.unended)
      line += "; the file is damaged, the section has no end, and the SECTION within it was read as a section of "
              "its own";
    warnings_.push_back(std::move(line));
  }
  const auto unlisted = [&](const HctDxfSkippedUnlisted& count, const char* kinds, const char* records) {
    if (count.names == 0) return;
    std::string line = std::to_string(count.names) + " more " + kinds + " skipped are not listed";
    if (count.records > 0) line += std::string(" (") + records + " left out: " + std::to_string(count.records) + ")";
    warnings_.push_back(line + ": at most " + std::to_string(kHctDxfSkippedNamesKept) +
                        " names that tell of damage and as many others are");
  };
  unlisted(hctDxfSkippedTablesUnlisted(), "tables", "records");
  unlisted(hctDxfSkippedSectionsUnlisted(), "sections", "entities");
}

// The entities of each kind the DXF reader found holding fewer items than they say are told in
// one line with their count: "3 hatches hold fewer boundary paths than they say; what they hold
// is drawn".
void HctSession::TellFewerThanSaid() {
  struct Words {
    const char* one;
    const char* many;
    const char* items;
  };
  static constexpr std::array<Words, kHctDxfFewerThanSaidKinds> kWords = {{
      {"hatch", "hatches", "boundary paths"},
      {"hatch", "hatches", "edges in a boundary path"},
      {"spline", "splines", "knots"},
      {"spline", "splines", "control points"},
      {"spline", "splines", "fit points"},
      {"polyline", "polylines", "vertices"},
      {"multiline", "multilines", "vertices"},
      {"polyface mesh", "polyface meshes", "faces"},
  }};
  const std::array<size_t, kHctDxfFewerThanSaidKinds>& counts = hctDxfFewerThanSaid();
  for (size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] == 0) continue;
    const bool one = counts[k] == 1;
    warnings_.push_back(std::to_string(counts[k]) + " " + (one ? kWords[k].one : kWords[k].many) +
                        (one ? " holds fewer " : " hold fewer ") + kWords[k].items +
                        (one ? " than it says; what it holds is drawn" : " than they say; what they hold is drawn"));
  }
}

// The entities and the layers whose true colour the DXF reader found damaged are told in one
// line each with their count: "2 entities' true colours are damaged (no numbers); their colour
// indices are used".
void HctSession::TellDamagedTrueColours() {
  static constexpr std::array<std::array<const char*, 2>, kHctDxfDamagedColourOwners> kOwners = {{
      {"entity's", "entities'"},
      {"layer's", "layers'"},
  }};
  const std::array<size_t, kHctDxfDamagedColourOwners>& counts = hctDxfDamagedTrueColours();
  for (size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] == 0) continue;
    const bool one = counts[k] == 1;
    warnings_.push_back(std::to_string(counts[k]) + " " + kOwners[k][one ? 0 : 1] +
                        (one ? " true colour is damaged (no number); its colour index is used"
                             : " true colours are damaged (no numbers); their colour indices are used"));
  }
}

// The sequences an entity list of the DXF file ended in without their SEQEND are told in one
// line with their count: "2 sequences of vertices or attributes end without their SEQEND; what
// they hold is drawn".
void HctSession::TellUnendedSequences() {
  const size_t count = hctDxfUnendedSequences();
  if (count == 0) return;
  warnings_.push_back(std::to_string(count) +
                      (count == 1 ? " sequence of vertices or attributes ends without its SEQEND; what it holds is drawn"
                                  : " sequences of vertices or attributes end without their SEQEND; what they hold is "
                                    "drawn"));
}

bool HctSession::LayerHides(const HctDxfSkippedEntity& group) const {
  return hctLayerHidesEntity(drawing_, group.layer, group.block.c_str());
}

std::vector<std::string> HctSession::TakeTextCutsOfDraws() {
  const std::lock_guard lock(ToolkitLock());
  if (!drawing_) return {};
  const HctTextCuts cuts = drawing_->textCuts;
  const HctTextCuts found{cuts.drawn - std::exchange(toldDrawnCuts_, cuts.drawn),
                          cuts.other - std::exchange(toldOtherCuts_, cuts.other)};
  return TextCutLines(found);
}

std::vector<std::string> HctSession::entitiesLeftOut() const {
  const std::lock_guard lock(ToolkitLock());
  if (!drawing_) return {};
  return LeftOutOfLayouts(0, layouts_->entries.size());
}

std::vector<std::string> HctSession::entitiesLeftOut(std::size_t first, std::size_t last) const {
  const std::lock_guard lock(ToolkitLock());
  if (!drawing_) return {};
  last = std::min(last, layouts_->entries.size());
  return LeftOutOfLayouts(first, std::max(first, last));
}

std::vector<std::string> HctSession::warnings(std::size_t first, std::size_t last) const {
  const std::lock_guard lock(ToolkitLock());
  if (!drawing_) return {};
  last = std::min(last, layouts_->entries.size());
  const auto leftOut = warnings_.begin() + std::ptrdiff_t(leftOutAt_);
  std::vector<std::string> lines(warnings_.begin(), leftOut);
  for (std::string& line : LeftOutOfLayouts(first, std::max(first, last), true)) lines.push_back(std::move(line));
  lines.insert(lines.end(), leftOut + std::ptrdiff_t(leftOutLines_), warnings_.end());
  return lines;
}

// What one page shows: the records of its viewports and the blocks its lists show in them,
// its layout's own block and model space's among them (model space's own page is its
// only record, 0; of a drawn paper page, the records its draw found off the page show no
// model space); the blocks of the other lists only once the page is walked.
struct HctSession::PageShows {
  HctPageRecords records;
  HctShownBlocks blocks;
  std::vector<HctPageList> lists;  // the lists the page draws, in the records they reach
  bool modelSpace = false;  // model space's entities show on the page
  bool paperSpace = false;  // the page is the layout of the drawing's own paper-space block
};

HctSession::PageShows HctSession::ShownOnPage(std::size_t i) const {
  PageShows page;
  const uint64_t model = hctHandleToU64(drawing_->modelSpaceBlock);
  if (i == 0) {
    page.lists.push_back({drawing_->modelSpace, page.records.own});
  } else {
    const HctHandle& block = layouts_->entries[i].block;
    page.records = hctPaperPageRecords(drawing_, block);
    if (const std::optional<uint64_t>& onPage = layouts_->entries[i].recordsOnPage) page.records.model &= *onPage;
    page.paperSpace = block == drawing_->paperSpaceBlock;
    page.lists.push_back({hctLayoutList(drawing_, block), page.records.own});
    if (page.records.model != 0) page.lists.push_back({drawing_->modelSpace, page.records.model});
  }
  const auto shows = [&](uint64_t block, uint64_t reach) {
    page.blocks.blocks[block] |= reach;
    page.blocks.layerZeroShown[block] |= reach;
  };
  const uint64_t modelReach = i == 0 ? page.records.own : page.records.model;
  page.modelSpace = modelReach != 0;
  if (page.modelSpace) shows(model, modelReach);
  if (i != 0) shows(hctHandleToU64(layouts_->entries[i].block), page.records.own);
  return page;
}

void HctSession::WalkPage(PageShows& page) const {
  HctShownBlocks walked = hctBlocksShownBy(drawing_, page.lists, page.records);
  for (const auto& [block, reach] : page.blocks.blocks) walked.blocks[block] |= reach;
  for (const auto& [block, reach] : page.blocks.layerZeroShown) walked.layerZeroShown[block] |= reach;
  page.blocks = std::move(walked);
}

std::vector<std::string> HctSession::LeftOutOfLayouts(std::size_t first, std::size_t last, bool told) const {
  const HctDxfSkippedNotKept& notKept = layouts_->skippedNotKept;
  if (layouts_->noGraphics.empty() && layouts_->skipped.empty() && notKept.inModelSpace == 0 &&
      notKept.inPaperSpace == 0 && (!told || notKept.inBlocks == 0))
    return {};
  std::vector<PageShows> pages;
  for (std::size_t i = first; i < last; ++i) pages.push_back(ShownOnPage(i));
  // The pages' lists show an entity that lies in them without a walk of the blocks they show,
  // which only adds to what they show: the pages are walked for the first entity not found so.
  bool walked = false;
  const auto onSomePage = [&](uint64_t block, bool takesInsertLayer, const HctHandle& layer) {
    const auto shown = [&] {
      return std::any_of(pages.begin(), pages.end(), [&](const PageShows& page) {
        return page.blocks.Shows(block, takesInsertLayer, layer, page.records);
      });
    };
    if (shown()) return true;
    if (walked) return false;
    walked = true;
    for (PageShows& page : pages) WalkPage(page);
    return shown();
  };
  std::vector<std::string> lines;
  for (const HctEntityLeftOut& entity : layouts_->noGraphics)
    if (onSomePage(entity.block, entity.takesInsertLayer, hctHandleFromU64(entity.layer))) lines.push_back(entity.line);
  // The ENTITIES section holds model space's entities and those of the drawing's own
  // paper-space block, told apart by the space each lay in.
  const auto onThePages = [&](const HctDxfSkippedEntity& group) {
    if ((group.part != HctDxfPartLeftOut::none && !told) || LayerHides(group)) return false;
    if (group.inBlocksNotListed) return told;
    HctHandle block{};
    if (group.block.empty()) block = group.paperSpace ? drawing_->paperSpaceBlock : drawing_->modelSpaceBlock;
    else if (!hctFindBlockByName(drawing_, group.block.c_str(), &block)) return false;
    return onSomePage(hctHandleToU64(block), hctTakesInsertLayer(drawing_, group.layer, group.block.c_str()),
                      group.layer);
  };
  const bool modelSpace = std::any_of(pages.begin(), pages.end(), [](const PageShows& page) { return page.modelSpace; });
  const bool paperSpace = std::any_of(pages.begin(), pages.end(), [](const PageShows& page) { return page.paperSpace; });
  const size_t further = (modelSpace ? notKept.inModelSpace : 0) + (paperSpace ? notKept.inPaperSpace : 0) +
                         (told ? notKept.inBlocks : 0);
  for (std::string& line : hctSkippedEntityLines(layouts_->skipped, further, onThePages)) lines.push_back(std::move(line));
  return lines;
}

void HctSession::BuildLayoutList() {
  std::vector<HctLayoutEntry>& entries = layouts_->entries;
  entries.clear();
  if (!drawing_) return;
  entries.push_back({kHctNullHandle, "Model", {}});
  const uint16_t layoutClass = hctClassLayout(drawing_);
  if (layoutClass == 0 || !hctRewindObjects(drawing_)) return;
  auto object = std::make_unique<HctObjectRecord>();
  // Only layouts are copied out whole; every other object is passed by its stored type.
  while (hctListCursor(drawing_->objects) != nullptr) {
    if (TypeAtObjectCursor(drawing_->objects) != layoutClass) {
      hctListReadNext(drawing_->objects, nullptr, 0);
      continue;
    }
    if (!hctNextObject(drawing_, object.get())) break;
    const HctLayoutData& layout = object->data.layout;
    const std::string_view name(layout.name, strnlen(layout.name, sizeof layout.name));
    HctBlockRecord block{};
    if (!hctGetBlockByHandle(drawing_, layout.paperSpaceBlock, &block)) {
      if (name != "Model")
        warnings_.push_back("the layout \"" + std::string(name.substr(0, kHctLayoutNameLimit)) +
                            "\" has no block record and is skipped");
      continue;
    }
    if (name == "Model") continue;
    std::string kept(name.substr(0, kHctLayoutNameLimit));
    if (!BlockHasViewport(layout.paperSpaceBlock)) {
      // A layout never set up for plotting gets no page; one that holds entities is told.
      if (HoldsEntities(hctLayoutList(drawing_, layout.paperSpaceBlock)))
        warnings_.push_back("the layout \"" + hctDrawingTextToUtf8(kept.c_str(), drawing_->header->dwgcodepage) +
                            "\" holds no viewport and is skipped");
      continue;
    }
    entries.push_back({layout.paperSpaceBlock, std::move(kept), {}});
  }
}

std::string HctSession::LayoutName(std::size_t index) const {
  const int32_t codePage = drawing_ && drawing_->header ? drawing_->header->dwgcodepage : hctCurrentCodePage();
  return hctDrawingTextToUtf8(layouts_->entries[index].name.c_str(), codePage);
}

std::vector<std::string> HctSession::LayoutNames() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < layouts_->entries.size(); ++i) names.push_back(LayoutName(i));
  return names;
}

std::size_t HctSession::SolidsOfNewerFormat() const { return hctCountSolidsOfNewerFormat(drawing_); }

std::size_t HctSession::SurfacesLeftOut() const {
  if (!drawing_ || !layouts_) return 0;
  return static_cast<std::size_t>(std::count_if(
      layouts_->noGraphics.begin(), layouts_->noGraphics.end(), [](const HctEntityLeftOut& entity) {
        const std::string_view line = entity.line;
        return line.substr(0, line.find_first_of(" :")).ends_with("SURFACE");
      }));
}

int32_t HctSession::BlockHasViewport(const HctHandle& handle) const {
  if (!drawing_ || hctHandleIsNull(handle)) return 0;
  HctList* list = hctLayoutList(drawing_, handle);
  if (!list || !hctRewindEntities(list)) return 0;
  HctEntityHeader header{};
  while (hctNextEntity(list, &header, nullptr))
    if (header.type == kHctEntViewport) return 1;
  return 0;
}

std::size_t HctSession::layoutCount() const { return layouts_->entries.size(); }

void HctSession::ChooseLayout(std::size_t index) {
  const bool model = index == 0;
  drawing_->header->tilemode = model ? 1 : 0;
  modelSelected_ = model;
  chosen_ = index;
}

bool HctSession::BeginLayoutView(std::size_t index) {
  ChooseLayout(index);
  return BeginChosenView(index, deviceRect_);
}

bool HctSession::BeginChosenView(std::size_t index, const HctDeviceRect& deviceRect) {
  viewPending_ = false;
  const HctRect rect{deviceRect.x0, deviceRect.y0, deviceRect.x1, deviceRect.y1};
  HctDeviceExtents& extents = layouts_->extents;
  viewSelected_ =
      hctBeginView(drawing_, &extents, &rect, nullptr, &layouts_->entries[index].block) == 1;
  if (viewSelected_) hctGetDeviceExtents(drawing_, &extents);
  return viewSelected_;
}

bool HctSession::SelectLayout(int32_t index) {
  const std::lock_guard lock(ToolkitLock());
  if (!drawing_ || index < 0 || index >= static_cast<int32_t>(layoutCount())) return false;
  const HctDrawingPagesScope pages(layouts_->pages);
  hctEndView(drawing_);
  viewSelected_ = false;
  return BeginLayoutView(static_cast<std::size_t>(index));
}

bool HctSession::SelectLayoutByName(std::string_view name) {
  return SelectLayout(static_cast<int32_t>(FindLayoutByName(LayoutNames(), name)));
}

bool HctSession::Draw(HctHost& host) {
  const std::lock_guard lock(ToolkitLock());
  stopped_ = false;
  drewOnPage_ = false;
  const HctDrawingPagesScope pages(layouts_->pages);
  if (drawing_ && viewPending_) BeginChosenView(0, pendingViewRect_);
  if (!drawing_ || !viewSelected_) return false;
  // Model space is framed by what it draws: stored extents are often stale (programs write
  // them once, or 1e20 for none), and serve only when nothing is drawn. A paper layout keeps
  // its paper, measured only when the drawing gives no extents for it.
  HctHostBinding binding(host, drawing_);
  HctBoundsHost bounds(host);
  HctHostBinding measuring(bounds, drawing_);
  drawing_->userValue = binding.userValue();
  hctTakeLayerTally();
  const int32_t measure = modelSelected_ ? kHctMeasureAlways : kHctMeasureWhenDefault;
  const HctRect rect{deviceRect_.x0, deviceRect_.y0, deviceRect_.x1, deviceRect_.y1};
  const HctMTextLayoutScope mtexts(layouts_->mtexts);
  const HctHatchKeepScope hatches(layouts_->hatches);
  bool drawn = false;
  try {
    drawn = hctDrawViewMeasured(drawing_, &layouts_->extents, &rect, measure, measuring.userValue()) == 1;
  } catch (...) {
    // A host that ends the draw by throwing is told what the draw kept so far with that
    // failure, so that no line is noted told and never told.
    drawing_->userValue = nullptr;
    TellDrawWarnings(host);
    throw;
  }
  drawing_->userValue = nullptr;
  stopped_ = hctDrawWasStopped() != 0;
  const HctViewState* view = hctViewOf(drawing_);
  if (drawn && !stopped_ && view != nullptr && view->paperMode)
    layouts_->entries[chosen_].recordsOnPage = hctViewRecordsOnPage(drawing_);
  TellDrawWarnings(host);
  const HctLayerTally layers = hctTakeLayerTally();
  drewOnPage_ = drawn && layers.drawn;
  if (drawn && !stopped_ && !layers.drawn && layers.hidden() && LeftOutOfLayouts(chosen_, chosen_ + 1).empty())
    host.Warning(hctHiddenLayoutLine(LayoutName(chosen_), layers));
  return drawn && !stopped_;
}

void HctSession::TellDrawWarnings(HctHost& host) {
  const std::vector<std::string> lines = hctTakeDrawingWarnings();
  for (const std::string& line : lines) host.Warning(line);
}
