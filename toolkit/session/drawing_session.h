// The one door into the toolkit for programs that draw: start-up with both readers and the
// renderer set up as the converter draws, opening a drawing (damage check, long paths, the
// place where reading stopped), its layout list, choosing a layout by index or name, and
// drawing it, zoomed as the converter zooms, into the host the session binds to that drawing
// for the draw.
//
// The toolkit itself is process-wide: Start and Stop act on the process. A session is used
// by one thread at a time; sessions of several threads take turns in the toolkit (each
// opening, layout choice, draw and close holds it), and each draw reaches its own host only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "toolkit/session/drawing_host.h"

struct HctDrawing;
struct HctDxfSkippedEntity;
struct HctEntityLeftOut;
struct HctHandle;

// Receives the load progress of drawings, 0 to 100 (the toolkit's progress procedure).
using HctProgressProc = void (*)(int16_t percent);

// A rectangle in device units: two opposite corners.
struct HctDeviceRect {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
};

// Longest layout name kept (longer names are cut).
inline constexpr std::size_t kHctLayoutNameLimit = 511;

// How an open that failed for a memory shortage begins its reason (the toolkit's error
// follows): "the toolkit ran out of memory reading the drawing: Allocating blob buffer (210)".
inline constexpr const char* kHctOpenOutOfMemory = "the toolkit ran out of memory reading the drawing";

// The line telling that count texts entities draw (count > 0) were kept only their beginning:
// "1 text was longer than the toolkit's record of its entity holds and is drawn cut short",
// "N texts were longer than the toolkit's records of their entities hold and are drawn cut
// short".
std::string TextsDrawnCutLine(uint32_t count);

// The most warning lines about entities the pages of one drawing tell (a missing font's and
// the other lines that sum up many entities are told besides); the lines past it are counted
// in one line, "N more warnings of the drawing were not listed: at most 1000 are" ("1 more
// warning of the drawing was not listed: ...").
std::size_t MostWarningsListed();

// The entry of layouts that name selects: the first entry i whose name, "LAYOUT i" or
// "LAYOUTi" equals name without regard to ASCII case; nullopt when none does.
std::optional<std::size_t> MatchLayoutName(const std::vector<std::string>& layouts,
                                           std::string_view name);

// MatchLayoutName, with 0 (model space) when none matches or name is empty.
std::size_t FindLayoutByName(const std::vector<std::string>& layouts, std::string_view name);

// A program's font services, which the toolkit asks while it loads a drawing's text styles
// and draws texts: the path of a shape or font file a drawing names (name and path hold
// kHctFilePathSize bytes), a TrueType face for a request, and a face holding a character the
// request's face lacks. The face services fill the face in (file name, face name of at most
// kHctFontNameLimit bytes, style) and return true when they found one; when they do not, the
// request's names are emptied. A null one leaves the toolkit without that service.
struct HctFontServices {
  void (*findFontFile)(char* name, char* path, void* userValue) = nullptr;
  bool (*trueTypeFont)(HctGlyphFace& face) = nullptr;
  bool (*fallbackFont)(HctGlyphFace& face, char32_t character) = nullptr;
};

// Why the toolkit did not start.
struct HctStartFailure {
  bool initData = false;  // the init data was not found or not accepted (code says why)
  int16_t code = 0;
  std::string codeText;   // the toolkit's text of code
  std::string text;       // one line for a person
};

class HctSession {
 public:
  // Starts the toolkit once per process: both readers, "AC1013", the code page of the
  // locale, the load-progress procedure (also told the proxy-explode walk), the renderer with
  // the drawing procedures that forward to a session's device, the identity colour map, the
  // display-list cache off, raw line weights at scale 50. True when started (or already
  // running); false with failure filled otherwise (tried again on the next call).
  static bool Start(HctProgressProc progress, HctStartFailure* failure);
  // Closes every session's drawing and stops the renderer and the toolkit; nothing before a
  // start.
  static void Stop();
  static bool Started();
  // Registers the font services for every session of the process (fonts are loaded with a
  // drawing, before any draw). Needs a started toolkit; kept until Stop.
  static void SetFontServices(const HctFontServices& services);
  // The Windows code page of the system's locale (1252 when it names none), which requests
  // without a character set are read in.
  static uint16_t SystemCodePage();

  HctSession();
  ~HctSession();
  HctSession(const HctSession&) = delete;
  HctSession& operator=(const HctSession&) = delete;

  // Opens path, closing the drawing held before. Needs a started toolkit. Paths of the
  // toolkit's path size or longer are opened through /proc/self/fd. Then: size factor 20,
  // line-weight scale 0, curve and arc segments 20, line weights displayed, custom entities
  // exploded, the layout list built and model space chosen (its view is begun on the device
  // rectangle of that time by the first Draw unless a SelectLayout comes first). False with
  // reason and no drawing: the damage check ("the drawing is damaged: ..."), the load error
  // with the line (ASCII DXF) or byte (binary DXF) where reading stopped ("the toolkit cannot
  // read the drawing: ... at line 12"), "the drawing has no header", memory. With damage, a
  // failed damage check does not refuse the drawing: its text goes to *damage (emptied
  // otherwise) and the drawing is read all the same, for tools that inspect damaged drawings.
  bool Open(const std::filesystem::path& path, std::string& reason,
            std::string* damage = nullptr);
  // With on, the Opens that follow end as soon as the drawing is known to hold a solid,
  // region or body of a newer model format (the first one read that SolidsOfNewerFormat
  // would count in the drawing read whole): such an Open fails with no drawing and reason
  // "the drawing holds a solid of a newer model format", and OpenEndedAtNewerSolid() is
  // true. Every other Open reads as it reads without. A DXF file is not read past that
  // solid, so damage after it is not found there: such an Open ends as well. Off at first.
  void SetEndOpenAtNewerSolid(bool on) { endAtNewerSolid_ = on; }
  // Whether the last Open ended so.
  bool OpenEndedAtNewerSolid() const { return endedAtNewerSolid_; }
  // Ends the view and frees the drawing; the layout list is emptied.
  void Close();
  // The open drawing, or null.
  HctDrawing* drawing() const { return drawing_; }

  // The layouts: "Model", then every LAYOUT object, in object order, whose block record can
  // be read, whose name is not exactly "Model" and whose block holds a viewport. None
  // without a drawing. A layout other than "Model" whose block record is missing, and one
  // whose block holds entities but no viewport, is left out with a warning. Names longer than
  // kHctLayoutNameLimit bytes are cut.
  std::size_t layoutCount() const;
  // The layouts' names in UTF-8 (hctDrawingTextToUtf8 in the drawing's code page).
  std::vector<std::string> LayoutNames() const;
  // What the open drawing needed mending for, one line each without a final stop: entities
  // that got a new handle because theirs was in use (one line for all of them), layouts left
  // out for a missing block record ("the layout \"X\" has no block record and is skipped") or
  // for holding entities but no viewport ("the layout \"X\" holds no viewport and is
  // skipped"), texts longer than the toolkit's records hold, kept cut short (one line for
  // those entities draw: "2 texts were longer than the toolkit's records of their entities
  // hold and are drawn cut short", one for names and other texts). Empty without a drawing.
  const std::vector<std::string>& warnings() const { return warnings_; }
  // The lines telling of the texts kept cut short that the draws found since Open (or since
  // the last call), in the form warnings() tells those of the open: texts of the graphics of
  // proxies and custom objects the pages drew (each entity counted once however often it is
  // drawn) and those the loads of the external references the pages drew cut; each text is told
  // by one call only. Empty without a drawing or such texts.
  std::vector<std::string> TakeTextCutsOfDraws();
  // The lines that tell of the entities the open left out of what the layouts' pages show, in
  // the form of warnings(): those holding no graphics and those the DXF reader passed over
  // whole (of those past the names and places it kept, only those of the ENTITIES section,
  // by its model space and its paper layout), that lie in a layout's own entities or in the
  // blocks the pages show, however deep; model space's on its own page and on the paper
  // layouts whose viewports show it. None whose layer keeps it off every page, nor one that
  // only block references on frozen layers (dimensions on hidden ones) or viewports freezing
  // their layers show, nor one on layer "0" in a block that only such references or ones on
  // layers that hide it show. Not those drawn without a part. Empty without a drawing.
  std::vector<std::string> entitiesLeftOut() const;
  // The lines of entitiesLeftOut of the pages of the entries [first, last) only (those past
  // the list's end left out).
  std::vector<std::string> entitiesLeftOut(std::size_t first, std::size_t last) const;
  // warnings() with the lines telling of entities the open left out, or drew without a part,
  // kept to those on the pages of the entries [first, last) as entitiesLeftOut(first, last)
  // keeps them, in their place among the others; those drawn without a part are kept by the
  // same pages, and those whose place the reader did not keep (in blocks past the places
  // kept) are always kept. Empty without a drawing.
  std::vector<std::string> warnings(std::size_t first, std::size_t last) const;
  // How many solids, regions and bodies of the open drawing hold a model of a format newer than
  // the toolkit reads (a SAT version above 600, the forms of DWG 2004 and later, the binary
  // form); Draw leaves them out, a copy the kit writes carries them as models it reads. 0
  // without a drawing.
  std::size_t SolidsOfNewerFormat() const;
  // How many surfaces (entities of a class whose name ends in "SURFACE") the open left out for
  // holding no graphics to draw them by (entitiesLeftOut); a copy the kit writes carries
  // graphics of them. 0 without a drawing.
  std::size_t SurfacesLeftOut() const;
  // 1 when the block record with that handle (the paper-space block included) holds a
  // VIEWPORT entity; 0 otherwise or without a drawing.
  int32_t BlockHasViewport(const HctHandle& handle) const;

  // The device rectangle views are set up on; 0, 0, 10000, 10000 until set.
  void SetDeviceRect(const HctDeviceRect& rect) { deviceRect_ = rect; }

  // Makes entry index the layout Draw draws: ends the view, sets the tile-mode flag (1 for
  // model space), begins the view of the entry's block on the device rectangle. False
  // without a drawing, for an index outside the list, or when the view cannot be set up.
  bool SelectLayout(int32_t index);
  // SelectLayout of FindLayoutByName(LayoutNames(), name).
  bool SelectLayoutByName(std::string_view name);

  // Draws the selected layout into host (hctDrawViewMeasured on the device rectangle):
  // model space is always measured first and framed by what it draws (its stored extents
  // only when nothing is drawn); a paper layout is measured first only when the drawing
  // gives no extents for it. Measuring draws into an HctBoundsHost over host. Line weights
  // reach the host as device widths in the selected view. What the draw left out or drew
  // only in part reaches host.Warning afterwards, one call per line naming the entity
  // ("3DSOLID 2A: its SAT version 20800 is not supported", "HATCH 2B: its pattern needs
  // ...", images that cannot be placed, damaged entities); measuring and drawing may name
  // one thing twice. The
  // host is bound to this drawing for the time of the call only. False without a drawing or
  // a selected view, when the renderer fails, or when host.StopRequested() stopped the draw
  // (Stopped() then says so). The pages drawn since Open share one budget of work
  // (toolkit/render/draw_budget.h): what a page leaves out past it reaches host.Warning. The
  // budget and the lines told are this session's drawing's alone (drawing_pages.h): other
  // sessions opening, drawing or closing between its pages neither begin, spend nor tell
  // them. A draw its host ends by throwing hands host the lines it kept so far, then the
  // exception goes on.
  // A layout that draws no entity and outlines no viewport while it holds entities left out
  // for their layers (off, frozen, set not to plot) is told so by one line more: "the layout
  // \"Layout1\" shows nothing: its entities lie on layers that are set not to plot"; not when
  // the open left out an entity of that layout that its layers would show (entitiesLeftOut).
  // A paper layout's viewports that the draw found lying off the page show nothing: what the
  // open left out of model space is not told of that page afterwards (entitiesLeftOut).
  bool Draw(HctHost& host);
  // Whether the last Draw was ended by its host's stop.
  bool Stopped() const { return stopped_; }
  // Whether the last Draw handed an entity to its drawing routine in a viewport record
  // lying on the page, or outlined a viewport: what it drew then lay where the page shows
  // it, unless it lay outside the part of the sheet or of a viewport that the page holds.
  bool DrewOnPage() const { return drewOnPage_; }

 private:
  struct Layouts;  // the layout list and the selected view's extents

  // Sets the tile-mode flag and the kind of view Draw frames for entry index.
  void ChooseLayout(std::size_t index);
  // Hands host the lines the drawing's pages kept since the last take, one Warning each.
  void TellDrawWarnings(HctHost& host);
  // The name of entry index in UTF-8.
  std::string LayoutName(std::size_t index) const;
  // ChooseLayout, then BeginChosenView on the device rectangle.
  bool BeginLayoutView(std::size_t index);
  // Begins the view of entry index's block on deviceRect; whether it was set up.
  bool BeginChosenView(std::size_t index, const HctDeviceRect& deviceRect);
  void TellSkippedEntities();
  void TellSkippedTablesAndSections();
  void TellFewerThanSaid();
  void TellDamagedTrueColours();
  void TellUnendedSequences();
  // Whether the layer of the entities passed over keeps them off every page.
  bool LayerHides(const HctDxfSkippedEntity& group) const;
  // The lines of entitiesLeftOut of the entities on the pages of the entries [first, last).
  // told: the lines as warnings(first, last) tells them (those drawn without a part and those
  // whose place is not kept among them), else those entitiesLeftOut counts.
  std::vector<std::string> LeftOutOfLayouts(std::size_t first, std::size_t last, bool told = false) const;
  // What the page of entry i shows of the entities the open left out: its own lists (model
  // space's, its layout's block), to which WalkPage adds the blocks those lists show.
  struct PageShows;
  PageShows ShownOnPage(std::size_t i) const;
  void WalkPage(PageShows& page) const;
  void BuildLayoutList();

  HctDrawing* drawing_ = nullptr;
  std::unique_ptr<Layouts> layouts_;
  std::vector<std::string> warnings_;
  // The lines of warnings_ from leftOutAt_ on, leftOutLines_ of them, that tell of the
  // entities the open left out or drew without a part.
  std::size_t leftOutAt_ = 0;
  std::size_t leftOutLines_ = 0;
  // The texts cut told so far (by warnings_, then by TakeTextCutsOfDraws): those entities
  // draw, and names and other texts.
  uint32_t toldDrawnCuts_ = 0;
  uint32_t toldOtherCuts_ = 0;
  HctDeviceRect deviceRect_{0, 0, 10000, 10000};
  bool viewSelected_ = false;
  // Open chose model space; its view is begun, on the rectangle of the time of Open, by the
  // first Draw unless a SelectLayout comes first (which begins its own).
  bool viewPending_ = false;
  HctDeviceRect pendingViewRect_{};
  bool modelSelected_ = false;
  std::size_t chosen_ = 0;  // the entry ChooseLayout chose last
  bool stopped_ = false;  // the last Draw was stopped by its host
  bool drewOnPage_ = false;  // as DrewOnPage says
  bool endAtNewerSolid_ = false;
  bool endedAtNewerSolid_ = false;
};

// An entity left out whole: the line naming it ("PDFUNDERLAY 2F: it holds no graphics to draw
// it by and is left out"), the handle (hctHandleToU64) of the block record whose entities
// it was among, whether it takes the layer of what inserts it (hctTakesInsertLayer) and the
// handle of its layer.
struct HctEntityLeftOut {
  std::string line;
  uint64_t block = 0;
  bool takesInsertLayer = false;
  uint64_t layer = 0;
};

// Replaces the entities of classes the toolkit does not draw itself (type 498 and up, not a
// known class) by their proxy graphics: each is exploded with these flags right after
// itself and, when that succeeds, deleted. With flags bit 0 only the block records that
// are not placeholders are walked, and progress goes 0, up to 10 while they are listed,
// up to 100 while they are exploded; else 0 .. 100 over every record. A drawing that never
// stored an entity of type 498 and up is not walked (progress 0, then 100). With leftOut, each
// entity whose graphics hold nothing to draw adds a line naming its class and handle ("PDFUNDERLAY 2F:
// it holds no graphics to draw it by and is left out") with its block record, and each whose
// graphics hold records their data do not hold whole a line "ACAD_PROXY_ENTITY 2F: its data is
// damaged; what is sound is drawn" ("...: it is damaged and is left out" when nothing of it is
// drawn), unless its layer keeps it off every page (hctLayerHidesEntity). Returns the
// result of its last explode or delete (1 when there was none; 0 for a null drawing).
int32_t hctExplodeProxyEntities(HctDrawing* drawing, int32_t flags, HctProgressProc progress,
                                std::vector<HctEntityLeftOut>* leftOut = nullptr);

// How a line names count entities left out of the type name, the first of them of that
// handle: "<NAME> <handle>", for more than one "<NAME> <handle> and <count - 1> more"; without
// the handle when it is null. NAME is name with its ASCII letters in upper case and every
// other byte that is no digit or '_' as '_' ("my-thing" is "MY_THING"): the line is plain
// ASCII and begins as every line naming an entity does; an empty name is written "entity".
std::string hctLeftOutEntities(const char* name, const HctHandle& handle, size_t count);

// The line naming an entity left out for holding no graphics to draw it by: "<NAME> <handle>:
// it holds no graphics to draw it by and is left out", without the handle when it is null.
std::string hctNoGraphicsLine(const char* name, const HctHandle& handle);
