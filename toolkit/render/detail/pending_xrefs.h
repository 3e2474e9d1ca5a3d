// External references met while a layout block is walked: the record the walk fills for
// each one, the root view's deferred list the layout driver drains after the block, and
// the path chains that keep a reference from drawing one of its own parents.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/list.h"
#include "toolkit/core/plot_style.h"
#include "toolkit/core/table_records.h"

struct HctBlob;
struct HctClipRecord;
struct HctDrawing;

// Bytes of an external drawing's path in a pending record.
inline constexpr int kHctXrefPathSize = 260;

// One external reference waiting to be drawn. The record owns its path chain and its copy
// of the clip records (hctReleasePendingXref frees them).
struct HctPendingXref {
  HctListNode links;                 // list links (the deferred list stores whole records)
  char path[kHctXrefPathSize];       // the external drawing's path
  HctMatrix transform;               // the reference's block transform, without base point
  int16_t depth;                     // nesting depth of the INSERT
  int16_t colour;                    // its resolved colour
  HctLinetypeRecord linetype;        // its resolved linetype record
  uint8_t hasPlotStyle;              // plotStyle holds the inherited plot style
  HctPlotStyle plotStyle;
  int16_t lineWeight;                // inherited line-weight code
  int16_t layoutBlockFlag;           // the layout-block flag when the reference was met
  char parentPrefix[kHctRecordNameCapacity];  // the parent's external-reference name
  // The inserting layer: becomes the external drawing's layer "0".
  char layerName[kHctRecordNameCapacity];
  int16_t layerColour;
  uint8_t layerNotPlotted;           // the inserting layer is left off the page for its plot flag
  int16_t layerLineWeight;
  HctHandle layerPlotStyle;
  HctLinetypeRecord layerLinetype;
  char blockName[kHctRecordNameCapacity];  // prefix of the external layer and linetype names
  uint64_t skipMask;                 // per-viewport skip mask in force
  int16_t xrefLevel;                 // external-reference nesting level
  HctBlob* pathChain;                // every path from the root down to this reference
  HctClipRecord* clipRecords;        // copy of the spatial clips in force, newest first
  HctDrawing* insertDrawing;         // the drawing and INSERT that reference it (to find
  HctHandle insertHandle;            //   the clip that belongs to the reference itself)
};
static_assert(sizeof(HctPendingXref) <= kHctMaxNodeSize, "a pending record fits one list node");

// What the external-reference insert procedure receives as its record.
struct HctXrefInsertRecord {
  HctDrawing* drawing;
  HctHandle insert;
};

// Appends a copy of record to the deferred list of the root view of drawing's view; the
// list then owns the record's path chain and clip records. 1; 0 (the caller keeps them)
// when there is no view or deferred list, or with error 2 and the fatal-error procedure
// called with 2 when memory is short.
int32_t hctQueuePendingXref(HctDrawing* drawing, const HctPendingXref* record);

// Copies the first record of list into out, unlinks and frees it (out then owns the path
// chain and clip records). 1; 0 for an empty or missing list.
int32_t hctPopPendingXref(HctList* list, HctPendingXref* out);

// As hctPopPendingXref for the first record whose path equals path exactly. 0 when none.
int32_t hctTakePendingXrefByPath(HctList* list, HctPendingXref* out, const char* path);

// Frees what a record owns (path chain, clip records) and clears those fields.
void hctReleasePendingXref(HctPendingXref* record);

// Releases every record of the list and frees the list (null allowed).
void hctFreePendingXrefList(HctList* list);

// A copy of a clip-record chain in the same order; null for an empty chain or with error 2
// (nothing left allocated) when memory is short.
HctClipRecord* hctCopyClipRecords(const HctClipRecord* chain);

// Frees a clip-record chain made by hctCopyClipRecords (null allowed).
void hctFreeClipRecords(HctClipRecord* chain);

// Appends path to a path chain, resolved (symbolic links, "." and ".." followed, made
// absolute), upper-cased (double-byte characters of the drawing code page left alone) and
// NUL-terminated. 1; 0 for a null chain or path, or when the blob cannot grow.
int32_t hctAppendPath(HctBlob* chain, const char* path);

// As hctAppendPath for the drawing's own path, resolved at the first call for the drawing and
// kept with it while it is open (drawing->resolvedPath): the walks of its layouts look it up
// once. 0 for a null chain or drawing, or when memory is short.
int32_t hctAppendDrawingPath(HctBlob* chain, HctDrawing* drawing);

// 1 when the path, resolved and upper-cased as hctAppendPath keeps it, equals an entry of
// the chain; 0 otherwise (also for a null or empty chain or path): "A.DWG" is not
// "DATA.DWG". An unterminated last entry counts up to the end of the blob.
int32_t hctPathInChain(HctBlob* chain, const char* path);

// The path resolved and upper-cased as hctAppendPath keeps it, in a new buffer the caller
// frees with hctSysFree: one look-up serves hctChainHolds and hctAppendChainEntry. Null for
// a null path or when memory is short.
char* hctChainEntryOf(const char* path);

// hctPathInChain for an entry made by hctChainEntryOf (0 for a null or empty one).
int32_t hctChainHolds(HctBlob* chain, const char* entry);

// Appends an entry made by hctChainEntryOf with its NUL. 1; 0 for a null chain or entry, or
// when the blob cannot grow.
int32_t hctAppendChainEntry(HctBlob* chain, const char* entry);

// Appends every byte of from to to (a new blob becomes a copy). 1; 0 for a null blob or
// when the bytes cannot be written.
int32_t hctCopyBlob(HctBlob* to, HctBlob* from);
