// The lines the renderer keeps about what a drawing's pages left out or drew only in part
// (solids the solid renderer refuses, hatches, images and damaged entities), each naming the
// entity ("HATCH 2A: ..."). They are kept in the list in force, each line once for all the
// pages of its drawing: the list of the drawing whose pages are in force (drawing_pages.h: a
// session holds one for its open drawing), else the renderer's own. After each draw the session
// takes those new since the last and hands them to the host of that draw through its warning
// call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HctDrawing;
struct HctHandle;
struct HctLayerRecord;
struct HctRenderState;
struct HctWarningList;

// The most lines of entities the pages of one drawing keep, and apart from them the most
// summary lines (hctAddDrawingSummary).
inline constexpr size_t kHctMostWarningsKept = 1000;

// Keeps one line about an entity in the list in force, once since it began
// (hctBeginDrawingWarnings): a line kept or counted before in it, by one of its pages or by
// the same block entity drawn again, adds nothing. New lines past the first
// kHctMostWarningsKept are counted, not kept, so a drawing of many damaged entities cannot
// grow the list without bound: a take after new ones were counted ends with the drawing's
// count so far, hctUnlistedWarningsLine. Nothing during a measuring pass (the pass drawn
// after it tells the same). Without a renderer, or when memory is short, the line is lost
// and the drawing goes on.
void hctAddDrawingWarning(std::string line);

// Keeps a line that sums up what many entities share (a missing font, the hatches drawn as
// their boundaries), as hctAddDrawingWarning keeps one but outside its bound, with a bound
// of its own; also during a measuring pass, whose caller tells it only once.
void hctAddDrawingSummary(std::string line);

// Begins the list in force again, as for another drawing: every line is new again and none is
// counted (a session begins its drawing's as it opens a drawing and as it closes it,
// HctDrawingPages::Begin). Nothing without a renderer.
void hctBeginDrawingWarnings();

// The line counting the lines a drawing's pages did not keep: "N more warnings of the
// drawing were not listed: at most 1000 are", "1 more warning of the drawing was not listed:
// at most 1000 are".
std::string hctUnlistedWarningsLine(int64_t count);

// Why a block reference (or a dimension, drawn as its block) was left out.
enum class HctReferenceLeftOut {
  tooDeep,          // it lies deeper than the nesting bound
  missingBlock,     // it names a block the drawing does not hold
  ownBlock,         // it lies in its own block, directly or through others
  dimensionBlock,   // a dimension whose block the drawing does not hold
  countOutOfRange,  // its rows or columns past the first: its count is below 1 (past 32767 in the file)
};

// Counts the reference of that handle in drawing left out for why, once however often the
// walk meets it (a reference of no handle each time); the lines taken next end with one line
// per why giving its count: "N block reference(s) nested deeper than 32 levels left out", "N block
// references naming a block the drawing does not hold left out", "N block references
// inserting their own block left out", "N dimensions without their block left out" (for
// one: "1 block reference naming ...", "1 block reference inserting its own block ...", "1
// dimension without its block ..."), "N multiple block references drawn with one row or
// column: their row or column counts are not from 1 to 32767" ("1 multiple block reference
// ... its row or column count is ..."). No count during a measuring pass.
void hctCountReferenceLeftOut(HctReferenceLeftOut why, const HctDrawing* drawing, const HctHandle& handle);

// Counts cells of block references left out because the drawing's pages reached their bound
// of block-reference pieces (bound); the lines taken next end with one line giving the
// count: "N block reference cells left out: the drawing's block references draw more than
// 1000000 entities". hctCountCellsDrawnAsExtents counts those drawn as the outline of their
// block's extents instead: "N block reference cells drawn as their extents: the drawing's
// block references draw more than 1000000 entities". No count counts during a measuring
// pass (the pass drawn after it counts).
void hctCountCellsLeftOut(int64_t cells, int64_t bound);
void hctCountCellsDrawnAsExtents(int64_t cells, int64_t bound);

// Counts one wide polyline arc whose chords were drawn continuous from the one that would
// have taken its pattern walk past bound pieces; the lines taken next end with one line
// giving the count: "N wide polyline arc(s) drawn in part continuous: their linetype would
// be walked in more than 65536 pieces". No count during a measuring pass.
void hctCountArcsDrawnContinuous(int64_t bound);

// Counts one image drawn as its frame alone, its picture not placed (no picture was streamed
// to the host); the lines taken next end with one line giving the count: "1 image drawn as its
// frame: its picture is not placed", "N images drawn as their frames: their pictures are not
// placed". No count during a measuring pass.
void hctCountImageDrawnAsFrame();

// Keeps the summary line telling that the picture file an image names, as the drawing names it,
// was not found: "image file \"NAME\" not found".
void hctWarnMissingImageFile(const char* name);

// Keeps the summary line telling that the font named name was not found: for texts "font
// \"NAME\" not found: its texts are drawn in another font", "shape font \"NAME\" not found: its
// texts are drawn in another font" for a font that is no TrueType font; while a search for
// shapes' fonts is under way (HctShapeFontSearch) "shape font \"NAME\" not found: its shapes
// are left out". The renderer installs it as the context's missing-font report, so each font a
// drawing names and the search cannot find is told once for its texts and once for its shapes,
// by the draw (or measuring pass) that first asks for it so.
void hctWarnMissingFont(const char* name, bool trueType);

// Keeps the summary line telling that the external reference to path was not drawn: "external
// reference \"PATH\" left out: its drawing cannot be found, read or drawn". The host's
// binding installs it as the renderer's external-reference failure procedure, so each path
// that fails is told once for the drawing. Nothing for a null path.
void hctWarnXrefFailed(const char* path);
// Keeps the summary line telling that the external reference to path was not drawn because the
// drawing it names is one of those that reference it (it would repeat without end): "external
// reference \"PATH\" left out: it refers to a drawing that contains it". Nothing for a null
// path.
void hctWarnXrefCycle(const char* path);
// While one lives, the fonts searched are those of shapes (a SHAPE entity's, the shapes of a
// complex linetype): a font missing is told as its shapes left out (hctWarnMissingFont).
class HctShapeFontSearch {
 public:
  HctShapeFontSearch();
  ~HctShapeFontSearch();
  HctShapeFontSearch(const HctShapeFontSearch&) = delete;
  HctShapeFontSearch& operator=(const HctShapeFontSearch&) = delete;
};

// Why an entity was left out for its layer.
enum class HctLayerHiding { off, frozen, notPlotted };

// Why the pages leave out the entities on layer: it is frozen, off, or set not to plot (or
// named "Defpoints", which never plots); nullopt when they are drawn.
std::optional<HctLayerHiding> hctLayerHiding(const HctLayerRecord& layer);

// Whether a draw drew anything, and the entities it left out for their layers by why, since
// the last take; all zero for none.
struct HctLayerTally {
  bool drawn;  // an entity was handed to its drawing routine, or a viewport outlined
  int64_t off;
  int64_t frozen;
  int64_t notPlotted;  // on a layer set not to plot, or on "Defpoints"
  bool hidden() const { return off > 0 || frozen > 0 || notPlotted > 0; }
};

// Notes that an entity was handed to its drawing routine (not a block's bounds, a block
// reference or a viewport, whose entities are) or a viewport outlined. Not during a measuring
// pass.
void hctCountDrawnEntity();

// Counts one entity left out because its layer is off, frozen (everywhere, or in each viewport
// it shows in) or set not to plot. No count during a measuring pass.
void hctCountHiddenByLayer(HctLayerHiding why);

// The tally of hctCountDrawnEntity and hctCountHiddenByLayer since the last call, taken (none
// without a renderer).
HctLayerTally hctTakeLayerTally();

// The lines the list in force kept since the last take, taken (none without a renderer), then
// the count of those not kept where it grew since then, then the counts of this take.
std::vector<std::string> hctTakeDrawingWarnings();

// Frees the list of a renderer state that ends.
void hctFreeDrawingWarnings(HctRenderState* state);

// Frees a list (null: nothing).
void hctFreeWarningList(HctWarningList* list);

// A type name and a handle in upper-case hexadecimal without leading zeros, as the lines
// begin: "LEADER 2A".
std::string hctWarningEntityName(const char* typeName, const HctHandle& handle);
