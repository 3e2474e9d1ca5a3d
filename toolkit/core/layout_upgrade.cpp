#include "toolkit/core/detail/layout_upgrade.h"

#include "toolkit/core/detail/added_objects.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/detail/default_objects.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/detail/dictionary_rewrite.h"
#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/detail/layout_long_names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"

namespace {

constexpr int16_t kR2000Version = 7;
constexpr int16_t kPaperMillimetres = 1;

// The named-object dictionary entries the upgrade provides, in the order they are appended.
enum NamedEntry { kLayouts, kPlotSettings, kPlotStyleNames, kWipeoutVars, kNamedEntryCount };
constexpr const char* kNamedEntryNames[kNamedEntryCount] = {"ACAD_LAYOUT", "ACAD_PLOTSETTINGS",
                                                            "ACAD_PLOTSTYLENAME", "ACAD_WIPEOUT_VARS"};

// What the step found or made, applied to the drawing only once everything exists.
struct Upgrade {
  HctHandle namedObjects;
  HctHandle entries[kNamedEntryCount];  // found or made; null when neither
  HctHandle normalStyle;  // the "Normal" plot style the layers take (null: layers unchanged)
  bool allLayers;         // the plot-style dictionary is new: every layer takes Normal
  HctHandle modelLayout;  // layouts made for the two space blocks (null when none)
  HctHandle paperLayout;
  HctBlob* namedEntries;  // the named-object dictionary's rewritten entries
  int32_t namedEntryCount;
};

// The drawing's fields the step changes, kept to be put back after a failure.
struct SavedHandles {
  HctHandle namedObjects, groups, mlineStyles, layouts, plotSettings, plotStyleNames, nextHandle;
  HctHandle currentMlineStyle;
};

SavedHandles saveHandles(const HctDrawing* d) {
  return {d->namedObjectDictionary, d->groupDictionary, d->mlineStyleDictionary, d->layoutDictionary,
          d->plotSettingsDictionary, d->plotStyleNameDictionary, d->nextHandle,
          d->header != nullptr ? d->header->cmlstyle : kHctNullHandle};
}

void restoreHandles(HctDrawing* d, const SavedHandles& s) {
  d->namedObjectDictionary = s.namedObjects;
  d->groupDictionary = s.groups;
  d->mlineStyleDictionary = s.mlineStyles;
  d->layoutDictionary = s.layouts;
  d->plotSettingsDictionary = s.plotSettings;
  d->plotStyleNameDictionary = s.plotStyleNames;
  d->nextHandle = s.nextHandle;
  if (d->header != nullptr) d->header->cmlstyle = s.currentMlineStyle;
}

// A new object of the type with a new handle, owned by owner. False when the class is
// unknown to the drawing (type 0) or the handles ran out.
bool newObject(HctDrawing* drawing, uint16_t type, const HctHandle& owner, HctObjectRecord* record) {
  hctInitNewObject(drawing, type, record);
  record->owner = owner;
  return type != 0 && hctNewHandle(drawing, &record->handle) == 1;
}

// A dictionary (type 32) with the entries (names and handles, in order). The record owns
// its entry blob on success; false with nothing allocated otherwise.
bool buildDictionary(HctDrawing* drawing, const char* const* names, const HctHandle* handles, int32_t count,
                     HctObjectRecord* record) {
  for (int32_t i = 0; i < count; ++i) {
    if (!hctDictionaryAdd(drawing, record, &record->data.dictionary, names[i], handles[i])) {
      hctFreeObjectData(drawing, record);
      return false;
    }
  }
  return true;
}

// "ACAD_PLOTSTYLENAME": a dictionary with default whose one entry, "Normal", is its default,
// a placeholder.
bool addPlotStyleNames(HctDrawing* drawing, Upgrade* up, HctAddedObjects* added) {
  const uint16_t dictionaryClass = hctClassDictionaryWithDefault(drawing);
  const uint16_t placeholderClass = hctClassPlaceholder(drawing);
  HctObjectRecord dictionary;
  HctObjectRecord normal;
  if (!newObject(drawing, dictionaryClass, up->namedObjects, &dictionary) ||
      !newObject(drawing, placeholderClass, dictionary.handle, &normal))
    return false;
  HctDictionaryData entries{};
  if (!hctDictionaryAdd(drawing, &dictionary, &entries, "Normal", normal.handle)) return false;
  HctDictionaryWithDefaultData& d = dictionary.data.dictionaryWithDefault;
  d.entries = entries.entries;
  d.entryCount = entries.entryCount;
  d.defaultEntry = normal.handle;
  if (!hctAddTrackedObject(drawing, added, &dictionary) || !hctAddTrackedObject(drawing, added, &normal))
    return false;
  up->entries[kPlotStyleNames] = dictionary.handle;
  up->normalStyle = normal.handle;
  up->allLayers = true;
  return true;
}

// The layout of one space: its block, tab and the header's values for that space.
void fillLayout(const HctHeader* h, const char* name, int16_t tab, const HctHandle& block, bool paper,
                HctLayoutData* layout) {
  hctCopyText(layout->name, sizeof layout->name, name);
  layout->tabOrder = tab;
  layout->paperSpaceBlock = block;
  layout->plotSettings.paperUnits = kPaperMillimetres;
  if (h == nullptr) return;
  layout->limitsMin = paper ? h->plimmin : h->limmin;
  layout->limitsMax = paper ? h->plimmax : h->limmax;
  layout->insertionBase = paper ? h->pinsbase : h->insbase;
  layout->extentsMin = paper ? h->pextmin : h->extmin;
  layout->extentsMax = paper ? h->pextmax : h->extmax;
  layout->elevation = paper ? h->pelevation : h->elevation;
  layout->ucsOrigin = paper ? h->pucsorg : h->ucsorg;
  layout->ucsXAxis = paper ? h->pucsxdir : h->ucsxdir;
  layout->ucsYAxis = paper ? h->pucsydir : h->ucsydir;
}

// "ACAD_LAYOUT" with "Model" for the model-space block and "Layout1" for the paper-space
// block.
bool addLayouts(HctDrawing* drawing, Upgrade* up, HctAddedObjects* added) {
  const uint16_t layoutClass = hctClassLayout(drawing);
  HctObjectRecord dictionary;
  HctObjectRecord model;
  HctObjectRecord paper;
  if (layoutClass == 0 || !newObject(drawing, kHctObjDictionary, kHctNullHandle, &dictionary) ||
      !newObject(drawing, layoutClass, dictionary.handle, &model) ||
      !newObject(drawing, layoutClass, dictionary.handle, &paper))
    return false;
  fillLayout(drawing->header, "Model", 0, drawing->modelSpaceBlock, false, &model.data.layout);
  fillLayout(drawing->header, "Layout1", 1, drawing->paperSpaceBlock, true, &paper.data.layout);
  const char* const names[] = {"Model", "Layout1"};
  const HctHandle handles[] = {model.handle, paper.handle};
  if (!buildDictionary(drawing, names, handles, 2, &dictionary) || !hctAddTrackedObject(drawing, added, &dictionary) ||
      !hctAddTrackedObject(drawing, added, &model) || !hctAddTrackedObject(drawing, added, &paper))
    return false;
  up->entries[kLayouts] = dictionary.handle;
  up->modelLayout = model.handle;
  up->paperLayout = paper.handle;
  return true;
}

// "ACAD_PLOTSETTINGS": an empty dictionary.
bool addPlotSettings(HctDrawing* drawing, Upgrade* up, HctAddedObjects* added) {
  HctObjectRecord dictionary;
  if (!newObject(drawing, kHctObjDictionary, kHctNullHandle, &dictionary) ||
      !hctAddTrackedObject(drawing, added, &dictionary))
    return false;
  up->entries[kPlotSettings] = dictionary.handle;
  return true;
}

// "ACAD_WIPEOUT_VARS": the wipeout variables object, when the context's option asks for it.
bool addWipeoutVariables(HctDrawing* drawing, Upgrade* up, HctAddedObjects* added) {
  const HctContext* context = hctContext();
  if (context == nullptr || context->options.extraDefaultObjects == 0) return true;
  HctObjectRecord variables;
  if (!newObject(drawing, hctClassWipeoutVariables(drawing), up->namedObjects, &variables) ||
      !hctAddTrackedObject(drawing, added, &variables))
    return false;
  up->entries[kWipeoutVars] = variables.handle;
  return true;
}

using AddProc = bool (*)(HctDrawing*, Upgrade*, HctAddedObjects*);
constexpr AddProc kAddProcs[kNamedEntryCount] = {addLayouts, addPlotSettings, addPlotStyleNames,
                                                 addWipeoutVariables};

// The entries already listed; an existing plot-style-name dictionary's "Normal" entry is
// what layers without a plot style take.
void findExisting(HctDrawing* drawing, Upgrade* up) {
  for (int i = 0; i < kNamedEntryCount; ++i)
    hctDictionaryEntryOf(drawing, up->namedObjects, kNamedEntryNames[i], &up->entries[i]);
  if (!hctHandleIsNull(up->entries[kPlotStyleNames]))
    hctDictionaryEntryOf(drawing, up->entries[kPlotStyleNames], "Normal", &up->normalStyle);
}

// Creates what is missing and the named-object dictionary's new entry blob.
bool buildUpgrade(HctDrawing* drawing, Upgrade* up, HctAddedObjects* added) {
  up->namedObjects = hctNamedObjectDictionaryOf(drawing);
  if (hctHandleIsNull(up->namedObjects)) {
    if (!hctAddDefaultObjects(drawing, nullptr, added)) return false;
    up->namedObjects = drawing->namedObjectDictionary;
  }
  findExisting(drawing, up);
  HctDictionaryEntry appended[kNamedEntryCount]{};
  int32_t appendedCount = 0;
  for (int i = 0; i < kNamedEntryCount; ++i) {
    if (!hctHandleIsNull(up->entries[i])) continue;
    if (!kAddProcs[i](drawing, up, added)) return false;
    if (hctHandleIsNull(up->entries[i])) continue;  // not wanted
    hctCopyText(appended[appendedCount].name, sizeof appended[appendedCount].name, kNamedEntryNames[i]);
    appended[appendedCount++].handle = up->entries[i];
  }
  HctObjectRecord named;
  if (!hctPeekObject(drawing, up->namedObjects, &named)) return false;
  up->namedEntries = hctRewriteDictionaryEntries(&named.data.dictionary, nullptr, 0, appended, appendedCount,
                                                 &up->namedEntryCount);
  return up->namedEntries != nullptr;
}

// Links a space block to its layout.
void linkBlock(HctDrawing* drawing, const HctHandle& block, const HctHandle& layout) {
  HctBlockRecord record;
  if (hctHandleIsNull(layout) || !hctGetBlockByHandle(drawing, block, &record)) return;
  record.layout = layout;
  hctUpdateBlock(drawing, &record);
}

// The blocks of the layouts an older file keeps (saved there by a newer program) are linked
// to their LAYOUT objects, as an R2000 block record names its layout: the file's block
// records name none. A block already linked keeps its layout.
void linkListedLayouts(HctDrawing* drawing) {
  HctDictIterator entries{};
  entries.drawing = drawing;
  const uint16_t layoutClass = hctClassLayout(drawing);
  if (layoutClass == 0 || hctDictIterOpenAt(drawing->layoutDictionary, &entries) == 0) return;
  do {
    HctObjectRecord layout;
    HctBlockRecord block;
    const HctHandle handle = hctDictIterHandle(&entries);
    if (hctPeekObject(drawing, handle, &layout) && layout.type == layoutClass &&
        hctGetBlockByHandle(drawing, layout.data.layout.paperSpaceBlock, &block) &&
        hctHandleIsNull(block.layout))
      linkBlock(drawing, block.handle, handle);
  } while (hctDictIterNext(&entries));
  hctDictIterClose(&entries);
}

// Every layer (or, with an existing plot-style dictionary, every layer without a plot
// style) takes the Normal plot style.
void setLayerPlotStyles(HctDrawing* drawing, const Upgrade& up) {
  if (hctHandleIsNull(up.normalStyle)) return;
  HctLayerRecord layer;
  hctRewindLayers(drawing);
  while (hctNextLayer(drawing, &layer)) {
    if (!up.allLayers && !hctHandleIsNull(layer.plotStyle)) continue;
    layer.plotStyle = up.normalStyle;
    hctUpdateLayer(drawing, &layer);
  }
}

// Applies the upgrade; nothing here allocates. False when the named-object dictionary
// cannot be written back (nothing applied).
bool commitUpgrade(HctDrawing* drawing, Upgrade* up) {
  HctObjectRecord named;
  if (!hctPeekObject(drawing, up->namedObjects, &named)) return false;
  HctBlob* old = named.data.dictionary.entries;
  named.data.dictionary.entries = up->namedEntries;
  named.data.dictionary.entryCount = up->namedEntryCount;
  if (hctUpdateObject(drawing, &named) != 1) return false;
  up->namedEntries = nullptr;
  hctBlobFree(old);
  setLayerPlotStyles(drawing, *up);
  linkBlock(drawing, drawing->modelSpaceBlock, up->modelLayout);
  linkBlock(drawing, drawing->paperSpaceBlock, up->paperLayout);
  drawing->namedObjectDictionary = up->namedObjects;
  drawing->layoutDictionary = up->entries[kLayouts];
  drawing->plotSettingsDictionary = up->entries[kPlotSettings];
  drawing->plotStyleNameDictionary = up->entries[kPlotStyleNames];
  return true;
}

}  // namespace

int hctUpgradeLayoutObjects(HctDrawing* drawing) {
  if (drawing == nullptr || drawing->versionIndex >= kR2000Version) return 1;
  const int32_t error = hctGetLastError();
  hctApplyLongLayoutNames(drawing);
  const SavedHandles saved = saveHandles(drawing);
  Upgrade up{};
  HctAddedObjects added{};
  const bool ok = buildUpgrade(drawing, &up, &added) && commitUpgrade(drawing, &up);
  if (ok) {
    linkListedLayouts(drawing);
  } else {
    hctBlobFree(up.namedEntries);
    hctRemoveAddedObjects(drawing, &added);
    restoreHandles(drawing, saved);
  }
  hctSetLastError(error);
  return ok ? 1 : 0;
}
