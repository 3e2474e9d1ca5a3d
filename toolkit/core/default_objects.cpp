/*
 * Gives a drawing its basic non-graphical objects: the named-object dictionary, the group and
 * multiline-style dictionaries under it, and the "Standard" multiline style. All four handles are
 * chosen before an object is made, because the dictionaries refer to objects that are added after
 * them. The drawing's own handles are switched over once everything has succeeded; a failure
 * removes the new objects and restores the saved state. The lookups at the end find the
 * named-object dictionary and read entries from it, and the completion step uses them for the
 * plot-style dictionary.
 */
#include "toolkit/core/detail/default_objects.h"

#include <initializer_list>

#include "toolkit/core/detail/added_objects.h"
#include "toolkit/core/context.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"

namespace {

constexpr int16_t kFirstR13Version = 5;
constexpr int16_t kR2000Version = 7;

// One dictionary entry to be made.
struct NewEntry {
  const char* name;
  HctHandle handle;
};

// What the default objects change besides the object list, kept to be put back.
struct SavedState {
  HctHandle namedObjects;
  HctHandle groups;
  HctHandle mlineStyles;
  HctHandle currentMlineStyle;
  HctHandle nextHandle;
};

SavedState saveState(const HctDrawing* drawing) {
  return {drawing->namedObjectDictionary, drawing->groupDictionary, drawing->mlineStyleDictionary,
          drawing->header != nullptr ? drawing->header->cmlstyle : kHctNullHandle, drawing->nextHandle};
}

// Called after the new objects are removed. It also takes back the handles given out meanwhile,
// because nextHandle returns to its value from before raiseNextHandle.
void restoreState(HctDrawing* drawing, const SavedState& saved) {
  drawing->namedObjectDictionary = saved.namedObjects;
  drawing->groupDictionary = saved.groups;
  drawing->mlineStyleDictionary = saved.mlineStyles;
  if (drawing->header != nullptr) drawing->header->cmlstyle = saved.currentMlineStyle;
  drawing->nextHandle = saved.nextHandle;
}

// The given handle, or a new one when it is null. False when the handles ran out.
bool chooseHandle(HctDrawing* drawing, const HctHandle* given, HctHandle* out) {
  if (given != nullptr && !hctHandleIsNull(*given)) {
    *out = *given;
    return true;
  }
  return hctNewHandle(drawing, out) == 1;
}

// Adds a dictionary (type 32) with the entries, in order. False on failure (nothing of it
// left behind).
bool addDictionary(HctDrawing* drawing, HctAddedObjects* added, const HctHandle& handle,
                   std::initializer_list<NewEntry> entries) {
  HctObjectRecord record;
  hctInitNewObject(drawing, kHctObjDictionary, &record);
  record.handle = handle;
  for (const NewEntry& entry : entries) {
    // The entries hold handles only, so the objects they name need not exist yet.
    if (!hctDictionaryAdd(drawing, &record, &record.data.dictionary, entry.name, entry.handle)) {
      hctFreeObjectData(drawing, &record);
      return false;
    }
  }
  return hctAddTrackedObject(drawing, added, &record) == 1;
}

bool addStandardStyle(HctDrawing* drawing, HctAddedObjects* added, const HctHandle& handle,
                      const HctHandle& owner) {
  HctObjectRecord style;
  if (!hctInitDefaultMlineStyle(drawing, "Standard", &style)) return false;
  style.handle = handle;
  // The style belongs to the multiline-style dictionary, whose "Standard" entry points back at it.
  style.owner = owner;
  return hctAddTrackedObject(drawing, added, &style) == 1;
}

// The four objects under their handles; the named-object dictionary goes first in the list.
bool addObjects(HctDrawing* drawing, const HctDefaultObjectHandles& h, HctAddedObjects* added) {
  // The chain stops at the first failure and leaves what was made so far in added, for the caller
  // to remove. The move to the front matters because hctNamedObjectDictionaryOf may fall back on
  // the first object of the list.
  return addDictionary(drawing, added, h.namedObjects,
                       {{"ACAD_GROUP", h.groups}, {"ACAD_MLINESTYLE", h.mlineStyles}}) &&
         hctMoveObjectToFront(drawing, h.namedObjects) == 1 && addDictionary(drawing, added, h.groups, {}) &&
         addDictionary(drawing, added, h.mlineStyles, {{"Standard", h.standardStyle}}) &&
         addStandardStyle(drawing, added, h.standardStyle, h.mlineStyles);
}

// Raises the next handle above every handle the load has registered.
void raiseNextHandle(HctDrawing* drawing) {
  const HctContext* context = hctContext();
  // With the next handle at 20 and the largest registered one at 2F (hexadecimal), the next
  // becomes 30, so a new object cannot take a handle the load has already seen.
  if (context == nullptr || !(drawing->nextHandle < context->largestHandle)) return;
  drawing->nextHandle = context->largestHandle;
  hctHandleIncrement(&drawing->nextHandle);
}

}  // namespace

int hctAddDefaultObjects(HctDrawing* drawing, const HctDefaultObjectHandles* handles, HctAddedObjects* added) {
  if (drawing == nullptr) return 0;
  // Saved before raiseNextHandle, so that a failure undoes the raise as well.
  const SavedState saved = saveState(drawing);
  raiseNextHandle(drawing);
  const HctDefaultObjectHandles given = handles != nullptr ? *handles : HctDefaultObjectHandles{};
  HctDefaultObjectHandles h{};
  // This call's objects are tracked apart from the caller's list, so a failure removes these and
  // leaves alone what the caller had added before.
  HctAddedObjects made{};
  bool ok = chooseHandle(drawing, &given.namedObjects, &h.namedObjects) &&
            chooseHandle(drawing, &given.groups, &h.groups) &&
            chooseHandle(drawing, &given.mlineStyles, &h.mlineStyles) &&
            chooseHandle(drawing, &given.standardStyle, &h.standardStyle) && addObjects(drawing, h, &made);
  // A failed merge counts as a failure of the whole call, since the caller could not undo objects
  // missing from its list.
  if (ok && added != nullptr) ok = hctMergeAddedObjects(added, &made) == 1;
  if (!ok) {
    hctRemoveAddedObjects(drawing, &made);
    restoreState(drawing, saved);
    // Set after the clean-up, so that this is the code the caller finds.
    hctSetLastError(kHctErrAddDefaultObjects);
    return 0;
  }
  drawing->namedObjectDictionary = h.namedObjects;
  drawing->groupDictionary = h.groups;
  drawing->mlineStyleDictionary = h.mlineStyles;
  if (drawing->header != nullptr) drawing->header->cmlstyle = h.standardStyle;
  return 1;
}

int hctCompleteDefaultObjects(HctDrawing* drawing) {
  // The handle goes through a local variable, so the drawing keeps its present one when the entry
  // is not found.
  if (drawing->sourceFormat != kHctSourceDwg && drawing->versionIndex == kR2000Version) {
    HctHandle plotStyleNames;
    if (hctDictionaryEntryOf(drawing, hctNamedObjectDictionaryOf(drawing), "ACAD_PLOTSTYLENAME", &plotStyleNames))
      drawing->plotStyleNameDictionary = plotStyleNames;
  }
  hctSetLastError(kHctErrAddDefaultObjects);
  if (drawing->versionIndex >= kFirstR13Version) return 1;
  // Null arguments mean four new handles and no record of the additions for the caller. This is
  // reached for version indexes 4 and below.
  return hctAddDefaultObjects(drawing, nullptr, nullptr);
}

HctHandle hctNamedObjectDictionaryOf(HctDrawing* drawing) {
  HctObjectRecord object;
  // The stored handle counts only if it leads to an object that really is a dictionary; a stale
  // one falls through to the search below.
  if (!hctHandleIsNull(drawing->namedObjectDictionary) &&
      hctPeekObject(drawing, drawing->namedObjectDictionary, &object) && object.type == kHctObjDictionary)
    return object.handle;
  // Taking the first object as the named-object dictionary is a rule for sources other than DWG;
  // here a missing one is reported as the null handle.
  if (drawing->sourceFormat == kHctSourceDwg) return kHctNullHandle;
  const HctListNode* first = hctListHead(drawing->objects);
  if (first == nullptr) return kHctNullHandle;
  const auto* stored = reinterpret_cast<const HctObjectRecord*>(hctNodePayload(first));
  return stored->type == kHctObjDictionary ? stored->handle : kHctNullHandle;
}

int hctDictionaryEntryOf(HctDrawing* drawing, const HctHandle& dictionary, const char* name, HctHandle* entry) {
  HctObjectRecord object;
  if (hctHandleIsNull(dictionary) || !hctPeekObject(drawing, dictionary, &object)) return 0;
  // Both dictionary kinds are brought to one form for hctDictionaryFind. For the kind with a
  // default, the count and the entry pointer are borrowed from the object, so nothing is freed
  // here.
  HctDictionaryData entries{};
  if (object.type == kHctObjDictionary) {
    entries = object.data.dictionary;
  } else if (object.type > 0 && object.type == hctClassDictionaryWithDefault(drawing)) {
    entries.entryCount = object.data.dictionaryWithDefault.entryCount;
    entries.entries = object.data.dictionaryWithDefault.entries;
  } else {
    return 0;
  }
  return hctDictionaryFind(drawing, &entries, name, entry);
}
