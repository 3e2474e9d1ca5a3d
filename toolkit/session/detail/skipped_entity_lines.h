// The lines telling of the entities the DXF reader passed over, and the blocks a drawing's
// layouts draw, by which those that lie on the pages are told apart; the line telling of a
// layout whose entities all lie on layers that hide them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/render/drawing_warnings.h"

struct HctDrawing;
struct HctList;

// The lines naming the entities passed over (skipped) that taken takes, one for each name in
// the order the names were first met, with the first handle and the count of that name over
// the places taken ("LIGHT 2F and 9 more: this program does not read entities of their kind,
// and they are left out"; of damaged ones: "MESH 2F: it is damaged and is left out"), those
// drawn without a part in lines of their own for each part ("MULTILEADER 2F: its block content
// names a block the drawing lacks and is left out, the rest drawn"); then,
// when notKept is above 0, one line counting the entities of names not kept ("3 entities of
// further kinds this program does not read were left out").
std::vector<std::string> hctSkippedEntityLines(const std::vector<HctDxfSkippedEntity>& skipped, size_t notKept,
                                               const std::function<bool(const HctDxfSkippedEntity&)>& taken);

// Whether the layer of that handle keeps an entity on it off every page (hctLayerHiding), the
// entity lying in the block named block ("" for the ENTITIES section): never for a null
// handle or one the drawing does not hold, nor for layer "0" in a block other than a
// layout's, where the entity takes the layer of what inserts it.
bool hctLayerHidesEntity(HctDrawing* drawing, const HctHandle& layer, const char* block);

// Whether an entity on the layer of that handle in the block named block takes the layer of what
// inserts it: one on layer "0" in a block other than a layout's.
bool hctTakesInsertLayer(HctDrawing* drawing, const HctHandle& layer, const char* block);

// The viewport records of one page, as the renderer sets them up (record 0 first, at most
// kHctMaxViewportRecords): those the entities of the layout's own list reach (the sheet's,
// record 0), those model space's entities reach (a paper layout's other viewports; none for
// model space's own page, whose list is its own), and by layer (hctHandleToU64) the records
// whose viewports freeze it (bit i: record i).
struct HctPageRecords {
  uint64_t own = 1;
  uint64_t model = 0;
  std::unordered_map<uint64_t, uint64_t> frozen;
  // The records among reach that an entity on the layer of that handle is drawn in.
  uint64_t Reach(uint64_t reach, const HctHandle& layer) const;
};

// What the records of a paper layout's page take of one of its VIEWPORT entities: its number
// and the layers (hctHandleToU64) its frozen-layer list names.
struct HctPageViewport {
  int16_t number;
  std::vector<uint64_t> frozen;
};

// The viewports of the paper layout whose block record has that handle (the zero handle: the
// drawing's paper-space block) that give its page's records, record 0 first: those the
// renderer draws the page with (hctLayoutViewports); none for a null drawing; nullopt when
// memory is short.
std::optional<std::vector<HctPageViewport>> hctPageViewports(HctDrawing* drawing, const HctHandle& layoutBlock);

// The records of the page of that paper layout: its viewports of hctPageViewports in their
// order, the first the sheet's, the others showing model space, each freezing the layers of
// its frozen-layer list. When memory is short for them, every record a page may have past
// the sheet's shows model space and none freezes a layer, so that no entity left out is
// taken for one the page does not show.
HctPageRecords hctPaperPageRecords(HctDrawing* drawing, const HctHandle& layoutBlock);

// The blocks one page draws, by handle (hctHandleToU64), with the records of the page they
// reach (bit i: record i): those it shows at all, and those whose entities on layer "0" show,
// for a block reference inserting them lies on a layer that does not hide it (one on a layer
// that is off or set not to plot draws its block's other entities, those on layer "0" taking
// its layer).
struct HctShownBlocks {
  std::unordered_map<uint64_t, uint64_t> blocks;
  std::unordered_map<uint64_t, uint64_t> layerZeroShown;
  // Whether an entity of that block on the layer of that handle shows on the page, by the
  // block references inserting it and the records they reach; one that takes the layer of
  // what inserts it only through one whose layer shows it, in the records that one reaches.
  bool Shows(uint64_t block, bool takesInsertLayer, const HctHandle& layer, const HctPageRecords& records) const;
};

// A list of entities a page draws and the records of the page they reach.
struct HctPageList {
  HctList* list;
  uint64_t reach;
};

// The blocks the entities of a page's lists show, however deep: the blocks their block
// references and dimensions show, and those these blocks' own show, in the records they reach
// (a block reference leaves out those its layer's viewports freeze); passing over one that is
// invisible, a dimension on a layer that hides it, a block reference on a frozen layer and one
// that reaches no record, so the blocks they alone insert, where they lie (one on layer "0" in
// a block lying on the layer that inserts it).
HctShownBlocks hctBlocksShownBy(HctDrawing* drawing, const std::vector<HctPageList>& lists,
                                const HctPageRecords& records);

// The line telling that the layout named name drew nothing because the entities it holds lie
// on layers that hide them, naming only the states layers counts: "the layout \"Layout1\"
// shows nothing: its entities lie on layers that are off, frozen or set not to plot".
std::string hctHiddenLayoutLine(const std::string& name, const HctLayerTally& layers);
