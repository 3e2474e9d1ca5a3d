// The lines telling of the entities the DXF reader passed over, and the blocks a drawing's
// layouts draw, by which those that lie on the pages are told apart; the line telling of a
// layout whose entities all lie on layers that hide them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/render/drawing_warnings.h"

struct HctDrawing;
struct HctList;

// The lines naming the entities passed over (skipped) that taken takes, one for each name in
// the order the names were first met, with the first handle and the count of that name over
// the places taken ("LIGHT 2F and 9 more: this program does not read entities of their kind,
// and they are left out"; of damaged ones: "MESH 2F: it is damaged and is left out"); then,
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

// The blocks some layouts draw, by handle (hctHandleToU64): those they show at all, and among
// them those whose entities on layer "0" show, for a block reference inserting them lies on a
// layer that does not hide it (one on a layer that is off or set not to plot draws its block's
// other entities, those on layer "0" taking its layer).
struct HctShownBlocks {
  std::unordered_set<uint64_t> blocks;
  std::unordered_set<uint64_t> layerZeroShown;
  // Whether an entity of that block shows, by the block references inserting it; one that
  // takes the layer of what inserts it only through one whose layer shows it.
  bool Shows(uint64_t block, bool takesInsertLayer) const;
};

// The blocks the entities of the layouts' lists show, however deep: the blocks their block
// references and dimensions show, and those these blocks' own show; passing over one that is
// invisible, a dimension on a layer that hides it and a block reference on a frozen layer, so the
// blocks they alone insert, where they lie (one on layer "0" in a block lying on the layer that
// inserts it).
HctShownBlocks hctBlocksShownBy(HctDrawing* drawing, const std::vector<HctList*>& layouts);

// The line telling that the layout named name drew nothing because the entities it holds lie
// on layers that hide them, naming only the states layers counts: "the layout \"Layout1\"
// shows nothing: its entities lie on layers that are off, frozen or set not to plot".
std::string hctHiddenLayoutLine(const std::string& name, const HctLayerTally& layers);
