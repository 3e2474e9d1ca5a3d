// The layer and linetype tables of an external drawing while it is drawn under a reference:
// saved before, renamed "BLOCK|name" and merged with the root drawing's for the draw, and
// put back after, whatever happened in between.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/table_records.h"

struct HctDrawing;
struct HctPendingXref;

// A copy of every layer and linetype record of a drawing.
struct HctSavedTables {
  std::vector<HctLayerRecord> layers;
  std::vector<HctLinetypeRecord> linetypes;
};

// Copies the drawing's layer and linetype records into saved. False (saved empty) when
// memory is short.
bool hctSaveTableState(HctDrawing* drawing, HctSavedTables* saved);

// Writes every saved record back under its handle (the tables as they were saved).
void hctRestoreTableState(HctDrawing* drawing, const HctSavedTables& saved);

// Prepares the external drawing's tables for its draw under record, prefix being the
// reference block's name: its first layer ("0") becomes the inserting layer (name, colour,
// plot flag, line weight, plot style, linetype; owned by the inserting drawing, the root
// when none); every other layer and every linetype is named prefix + "|" + name (a name
// that would not fit its field keeps its own). With the root's VISRETAIN set, a layer the
// root has under the full name gives its colour, frozen bit, line weight, plot style and
// (unless that linetype's own name holds "|") linetype; a linetype the root has under the
// full name gives its pattern, the external record keeping its handle. Nothing for the root
// itself.
void hctPrefixXrefTables(HctDrawing* external, HctDrawing* root, const HctPendingXref& record,
                         const char* prefix);
