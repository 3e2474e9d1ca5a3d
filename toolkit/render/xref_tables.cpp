/*
 * Renames an external drawing's layers and linetypes to "prefix|name" for the time it is drawn,
 * and lets matching records of the root drawing override them. Callers save the tables first,
 * prefix them, draw, then restore from that same snapshot. The prefixing step takes its own second
 * snapshot and loops over that copy while it updates the live tables.
 */
#include "toolkit/render/detail/xref_tables.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/pending_xrefs.h"

namespace {

// name := prefix|name when it fits the field; false (name unchanged) otherwise.
template <size_t N>
bool prefixName(char (&name)[N], const char* prefix) {
  // Joined in a separate buffer because snprintf must not read from the array it writes. A length
  // of N or more means the text was cut: in an 8-byte field "PLAN|WALL" needs 10 bytes with its
  // terminator, so the name stays.
  char joined[N];
  const int length = std::snprintf(joined, N, "%s|%s", prefix, name);
  if (length < 0 || static_cast<size_t>(length) >= N) return false;
  std::memcpy(name, joined, N);
  return true;
}

// The root's layer of the given name, when VISRETAIN keeps the root's layer states.
bool rootLayer(HctDrawing* root, const char* name, HctLayerRecord* out) {
  const HctHeader* header = hctHeaderOf(root);
  HctHandle handle{};
  return header && header->visretain && hctFindLayerByName(root, name, &handle) &&
         hctGetLayerByHandle(root, handle, out);
}

// The external layer takes the states of the root's layer of the same full name.
void takeRootStates(HctDrawing* root, const HctLayerRecord& from, HctLayerRecord* layer) {
  layer->colour = from.colour;
  // Only the frozen bit comes from the root; the other flag bits stay the external layer's own.
  layer->flags = static_cast<uint8_t>((layer->flags & ~kHctLayerFrozen) | (from.flags & kHctLayerFrozen));
  layer->lineWeight = from.lineWeight;
  layer->plotStyle = from.plotStyle;
  HctLinetypeRecord linetype;
  HctDrawing* owner = from.owner ? from.owner : root;
  // By this point colour, frozen bit, line weight and plot style are already taken, so the early
  // return holds back only the linetype.
  if (hctGetLinetypeByHandle(owner, from.linetype, &linetype) && std::strchr(linetype.name, '|')) {
    return;  // the root's layer draws with a linetype of an external drawing: keep our own
  }
  // Handle and owner change together, since a linetype handle has meaning only in the drawing it
  // belongs to.
  layer->linetype = from.linetype;
  layer->owner = owner;
}

// Layer "0" of the external drawing becomes the layer the reference was inserted on.
void takeInsertingLayer(HctDrawing* root, const HctPendingXref& record, HctLayerRecord* layer) {
  // With no layer name recorded the layer keeps its own name, but still takes the remaining
  // properties.
  if (record.layerName[0]) std::memcpy(layer->name, record.layerName, sizeof layer->name);
  layer->name[sizeof layer->name - 1] = '\0';
  layer->colour = record.layerColour;
  layer->plotFlag = record.layerNotPlotted ? 0 : 1;
  layer->lineWeight = record.layerLineWeight;
  layer->plotStyle = record.layerPlotStyle;
  layer->linetype = record.layerLinetype.handle;
  layer->owner = record.insertDrawing ? record.insertDrawing : root;
}

void prefixLayers(HctDrawing* external, HctDrawing* root, const HctPendingXref& record,
                  const char* prefix, const HctSavedTables& saved) {
  for (size_t k = 0; k < saved.layers.size(); ++k) {
    HctLayerRecord layer = saved.layers[k];
    // Layer "0" is recognised by its position as the first record, not by its name, and gets no
    // prefix.
    if (k == 0) {
      takeInsertingLayer(root, record, &layer);
    } else {
      HctLayerRecord retained;
      // A layer whose full name does not fit is left wholly unchanged, root states included.
      if (!prefixName(layer.name, prefix)) continue;
      if (rootLayer(root, layer.name, &retained)) takeRootStates(root, retained, &layer);
    }
    hctUpdateLayer(external, &layer);
  }
}

void prefixLinetypes(HctDrawing* external, HctDrawing* root, const char* prefix,
                     const HctSavedTables& saved) {
  for (const HctLinetypeRecord& original : saved.linetypes) {
    HctLinetypeRecord linetype = original;
    if (!prefixName(linetype.name, prefix)) continue;
    HctHandle handle{};
    HctLinetypeRecord same;
    if (hctFindLinetypeByName(root, linetype.name, &handle) &&
        hctGetLinetypeByHandle(root, handle, &same)) {
      linetype = same;
      // The definition comes from the root, but the record keeps its external handle, by which the
      // external drawing knows it.
      linetype.handle = original.handle;
      std::memcpy(linetype.name, same.name, sizeof linetype.name);
    }
    hctUpdateLinetype(external, &linetype);
  }
}

}  // namespace

bool hctSaveTableState(HctDrawing* drawing, HctSavedTables* saved) {
  try {
    saved->layers.clear();
    saved->linetypes.clear();
    HctLayerRecord layer;
    for (int more = hctRewindLayers(drawing); more && hctNextLayer(drawing, &layer);) {
      saved->layers.push_back(layer);
    }
    HctLinetypeRecord linetype;
    for (int more = hctRewindLinetypes(drawing); more && hctNextLinetype(drawing, &linetype);) {
      saved->linetypes.push_back(linetype);
    }
  } catch (const std::bad_alloc&) {
    *saved = HctSavedTables{};
    // Out of memory leaves an empty snapshot, never a partial one.
    return false;
  }
  return true;
}

void hctRestoreTableState(HctDrawing* drawing, const HctSavedTables& saved) {
  // Whole records are written back, so names and overridden properties return together.
  for (const HctLayerRecord& layer : saved.layers) hctUpdateLayer(drawing, &layer);
  for (const HctLinetypeRecord& linetype : saved.linetypes) hctUpdateLinetype(drawing, &linetype);
}

void hctPrefixXrefTables(HctDrawing* external, HctDrawing* root, const HctPendingXref& record,
                         const char* prefix) {
  // Prefixing the root against itself would rename its own tables.
  if (!external || !root || external == root || !prefix) return;
  HctSavedTables current;
  if (!hctSaveTableState(external, &current)) return;
  prefixLayers(external, root, record, prefix, current);
  prefixLinetypes(external, root, prefix, current);
}
