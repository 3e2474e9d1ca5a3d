// Access to a drawing's symbol tables and class list: iteration, lookup by handle and by
// name, replacement, counting, adding and deleting records, and the defaults of new
// records. Records cross the interface as copies; blobs and lists they refer to stay owned
// by the stored record. Results are 1 / 0 unless stated; the reason of a 0 is the
// context's last error.
#pragma once

#include <cstdint>

#include "toolkit/core/classes.h"
#include "toolkit/core/handle.h"

struct HctAppIdRecord;
struct HctBlockRecord;
struct HctClassRecord;
struct HctDashEntry;
struct HctDimStyleRecord;
struct HctDrawing;
struct HctLayerRecord;
struct HctLinetypeRecord;
struct HctList;
struct HctTextStyleRecord;
struct HctUcsRecord;
struct HctViewRecord;
struct HctVportRecord;

// --- Per-table operations -------------------------------------------------------------
//
// rewind (drawing): cursor to the table's first record; 1 (0 for a null drawing).
// next (drawing, out): copies the record under the cursor and moves on; 0 at the end.
// get by handle (drawing, handle, out): error 303 when the handle is not registered, 304
//   when its node belongs to another list, 305 when it cannot be read; the cursor then
//   stands after the record.
// find by name (drawing, name, handle out): names compared without regard to ASCII case
//   (other bytes as they are); the first record of the table with the name wins; the out
//   handle is cleared first; the cursor is kept. A name index makes it take constant time.
// update (drawing, record): overwrites the record stored under the record's own handle
//   (303 unknown; 304 when the handle belongs to another table); the cursor is kept. The
//   stored record then owns the record's blobs: each blob it held that the record does
//   not (extended data, reactors; a block's preview and inserts too) is freed.
// count (drawing): records in the table; 0 without a list.
// add (drawing, record): appends under the record's own handle (231 null handle, 172
//   duplicate, 173 map failure, 223 memory).
// Names are stored NUL-terminated within their fields; a linetype keeps at most
// kHctMaxDashes dashes.

int hctRewindLayers(HctDrawing* drawing);
int hctNextLayer(HctDrawing* drawing, HctLayerRecord* out);
int hctGetLayerByHandle(HctDrawing* drawing, const HctHandle& handle, HctLayerRecord* out);
int hctFindLayerByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateLayer(HctDrawing* drawing, const HctLayerRecord* record);
int32_t hctLayerCount(const HctDrawing* drawing);
int hctAddLayer(HctDrawing* drawing, const HctLayerRecord* record);

int hctRewindLinetypes(HctDrawing* drawing);
int hctNextLinetype(HctDrawing* drawing, HctLinetypeRecord* out);
int hctGetLinetypeByHandle(HctDrawing* drawing, const HctHandle& handle, HctLinetypeRecord* out);
int hctFindLinetypeByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateLinetype(HctDrawing* drawing, const HctLinetypeRecord* record);
int32_t hctLinetypeCount(const HctDrawing* drawing);
// Adds the record keeping "BYBLOCK" and "BYLAYER" records last: those two names are
// appended; any other goes before the run of them at the end (looking back at most three
// records). 220 on memory shortage, 172 / 173 as for add.
int hctAddLinetype(HctDrawing* drawing, const HctLinetypeRecord* record);
// Removes the linetype with that handle and frees its blobs: 76 empty list, 77 not found.
int hctDeleteLinetype(HctDrawing* drawing, const HctHandle& handle);
// Appends one dash when the record has room (1); a dash past kHctMaxDashes is dropped (0),
// so a reader consumes every dash of a file and keeps the first fifteen.
int hctLinetypeAddDash(HctLinetypeRecord* record, const HctDashEntry& dash);

int hctRewindTextStyles(HctDrawing* drawing);
int hctNextTextStyle(HctDrawing* drawing, HctTextStyleRecord* out);
int hctGetTextStyleByHandle(HctDrawing* drawing, const HctHandle& handle, HctTextStyleRecord* out);
int hctFindTextStyleByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateTextStyle(HctDrawing* drawing, const HctTextStyleRecord* record);
int32_t hctTextStyleCount(const HctDrawing* drawing);
int hctAddTextStyle(HctDrawing* drawing, const HctTextStyleRecord* record);

int hctRewindDimStyles(HctDrawing* drawing);
int hctNextDimStyle(HctDrawing* drawing, HctDimStyleRecord* out);
int hctGetDimStyleByHandle(HctDrawing* drawing, const HctHandle& handle, HctDimStyleRecord* out);
int hctFindDimStyleByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateDimStyle(HctDrawing* drawing, const HctDimStyleRecord* record);
int32_t hctDimStyleCount(const HctDrawing* drawing);
int hctAddDimStyle(HctDrawing* drawing, const HctDimStyleRecord* record);

int hctRewindAppIds(HctDrawing* drawing);
int hctNextAppId(HctDrawing* drawing, HctAppIdRecord* out);
int hctGetAppIdByHandle(HctDrawing* drawing, const HctHandle& handle, HctAppIdRecord* out);
int hctFindAppIdByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateAppId(HctDrawing* drawing, const HctAppIdRecord* record);
int32_t hctAppIdCount(const HctDrawing* drawing);
int hctAddAppId(HctDrawing* drawing, const HctAppIdRecord* record);

int hctRewindVports(HctDrawing* drawing);
int hctNextVport(HctDrawing* drawing, HctVportRecord* out);
int hctGetVportByHandle(HctDrawing* drawing, const HctHandle& handle, HctVportRecord* out);
int hctFindVportByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateVport(HctDrawing* drawing, const HctVportRecord* record);
int32_t hctVportCount(const HctDrawing* drawing);
int hctAddVport(HctDrawing* drawing, const HctVportRecord* record);

int hctRewindViews(HctDrawing* drawing);
int hctNextView(HctDrawing* drawing, HctViewRecord* out);
int hctGetViewByHandle(HctDrawing* drawing, const HctHandle& handle, HctViewRecord* out);
int hctFindViewByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateView(HctDrawing* drawing, const HctViewRecord* record);
int32_t hctViewCount(const HctDrawing* drawing);
int hctAddView(HctDrawing* drawing, const HctViewRecord* record);

// The UCS cursor: rewind 1; next copies the record and moves on, 0 at the end.
int hctRewindUcs(HctDrawing* drawing);
int hctNextUcs(HctDrawing* drawing, HctUcsRecord* out);
int hctGetUcsByHandle(HctDrawing* drawing, const HctHandle& handle, HctUcsRecord* out);
int hctFindUcsByName(HctDrawing* drawing, const char* name, HctHandle* handle);
int hctUpdateUcs(HctDrawing* drawing, const HctUcsRecord* record);
int32_t hctUcsCount(const HctDrawing* drawing);
int hctAddUcs(HctDrawing* drawing, const HctUcsRecord* record);

// --- Block records ---------------------------------------------------------------------

int hctRewindBlocks(HctDrawing* drawing);
// Also leaves the node of the block read in drawing->lastBlockNode.
int hctNextBlock(HctDrawing* drawing, HctBlockRecord* out);
int hctGetBlockByHandle(HctDrawing* drawing, const HctHandle& handle, HctBlockRecord* out);
// As find by name for the other tables.
int hctFindBlockByName(HctDrawing* drawing, const char* name, HctHandle* handle);
// As update for the other tables.
int hctUpdateBlock(HctDrawing* drawing, const HctBlockRecord* record);
int32_t hctBlockCount(const HctDrawing* drawing);
// Adds the record with a new, empty entity list (the record's own list reference is not
// used) before the first of these found walking back from the last record: a
// "*MODEL_SPACE" among the last three; else the third record from the end; else the first
// record. An empty block list takes no record (0, error 2, nothing registered). 221
// on memory shortage, 172 / 173 as for add.
int hctAddBlock(HctDrawing* drawing, const HctBlockRecord* record);
// Appends a block record as it stands (with its entity list, which the table then owns):
// the load code's way of adding the two space blocks last. 172 / 173 / 223 as for add.
int hctAppendBlock(HctDrawing* drawing, const HctBlockRecord* record);
// Removes the block record and frees its extended data, preview, reactors and inserts
// blobs: 92 empty list, 93 not found. Its entity list is left to the caller.
int hctDeleteBlock(HctDrawing* drawing, const HctHandle& handle);
// The entity list of the block record with that own handle; null with error 73 when no
// block has it (0 on success). The cursor is kept.
HctList* hctSearchBlockByHandle(HctDrawing* drawing, const HctHandle& handle);
// Whether list is the entity list of a block record that is not a placeholder, as the
// records are listed: the two space blocks' records stand for the space lists. Reads the
// records without moving the table's cursor.
bool hctListOfListedBlock(HctDrawing* drawing, const HctList* list);
// Entity count of that block's list; 0 when no block has the handle.
int32_t hctCountBlockEntities(HctDrawing* drawing, const HctHandle& handle);
// Frees the block-name index (it is rebuilt on the next lookup by name).
void hctFreeBlockNameIndex(HctDrawing* drawing);

// --- Classes ---------------------------------------------------------------------------

int hctRewindClasses(HctDrawing* drawing);
int hctNextClass(HctDrawing* drawing, HctClassRecord* out);
// The class with that DXF name (without regard to case) copied into out; 0 when none.
int hctFindClassByName(HctDrawing* drawing, const char* dxfName, HctClassRecord* out);
// Overwrites the class with the record's class number; 0 when there is none.
int hctUpdateClass(HctDrawing* drawing, const HctClassRecord* record);
int32_t hctClassCount(const HctDrawing* drawing);
// Appends a class record as it stands (load code). 1; 0 (223) on memory shortage.
int hctAppendClass(HctDrawing* drawing, const HctClassRecord* record);
// 500 for an empty class list, else one above the largest class number (0 when the
// numbers ran out).
uint16_t hctNextClassNumber(HctDrawing* drawing);
// The number of a class added after one of number largest: 500 below 500, else one more
// (0 after 65,535: the numbers ran out).
uint16_t hctClassNumberAfter(uint16_t largest);
// What one walk of a drawing's classes tells: the known classes it names (DXF names compared
// as hctAddClass compares them) and the number hctNextClassNumber gives.
struct HctClassSurvey {
  bool named[kHctKnownClassCount];
  uint16_t nextNumber;
};
HctClassSurvey hctSurveyClasses(const HctDrawing* drawing);
// Copies the DXF name of the class with that number into text (capacity bytes, cut to
// fit); 0 when there is none.
int hctClassNameByNumber(HctDrawing* drawing, uint16_t number, char* text, size_t capacity);
// Adds a class: 1 when a class of that DXF name exists (nothing added); otherwise the new
// class gets hctNextClassNumber, is appended, its number is recorded for a known name and
// returned; 0 on failure. Texts longer than their fields are cut.
int32_t hctAddClass(HctDrawing* drawing, const char* dxfName, const char* className, const char* appName,
                    uint16_t proxyFlags, uint8_t wasProxy, int16_t itemClassId);
// Clears bit 15 of the proxy flags of the class with that number (an item of it was
// added). Nothing when there is no such class.
void hctClearClassProxyBit(HctDrawing* drawing, uint16_t classNumber);
// Appends a class of that number without looking for one of its name, as hctAddClass appends
// a new one: the number; 0 for a number of 0 or on failure.
int32_t hctAppendNewClass(HctDrawing* drawing, uint16_t number, const char* dxfName, const char* className,
                          const char* appName, uint16_t proxyFlags, uint8_t wasProxy, int16_t itemClassId);

// --- Defaults of new records -------------------------------------------------------------

// Layer: colour 7, the first linetype, plot flag 1, line weight -3, the "Normal" plot style
// when the drawing has one, owner the drawing.
void hctInitLayerRecord(HctDrawing* drawing, HctLayerRecord* record);
// Linetype: alignment 'A', no dashes, xref index -1.
void hctInitLinetypeRecord(HctLinetypeRecord* record);
// Text style: width factor 1.0, xref index -1, all else zero.
void hctInitRecordDefaults(HctTextStyleRecord* record);
// Dimension style: the built-in variables; DIMTXSTY the "STANDARD" text style, else the
// first text style, else none.
void hctInitDimStyleRecord(HctDrawing* drawing, HctDimStyleRecord* record);
void hctInitAppIdRecord(HctAppIdRecord* record);
void hctInitUcsRecord(HctUcsRecord* record);
void hctInitViewRecord(HctViewRecord* record);
void hctInitVportRecord(HctVportRecord* record);
void hctInitBlockRecord(HctBlockRecord* record);

// --- Freeing ----------------------------------------------------------------------------

// Each frees its table with every blob its records own and clears the list reference.
void hctFreeLayers(HctDrawing* drawing);
void hctFreeLinetypes(HctDrawing* drawing);
void hctFreeTextStyles(HctDrawing* drawing);
void hctFreeDimStyles(HctDrawing* drawing);
void hctFreeAppIds(HctDrawing* drawing);
void hctFreeVports(HctDrawing* drawing);
void hctFreeViews(HctDrawing* drawing);
void hctFreeUcsTable(HctDrawing* drawing);
void hctFreeClasses(HctDrawing* drawing);
void hctFreeViewportIndex(HctDrawing* drawing);
void hctFreeVpEntHeaders(HctDrawing* drawing);
// Frees the block records with their blobs and every block's entity list (the two space
// lists excepted: the drawing frees them).
void hctFreeBlocks(HctDrawing* drawing);
// Frees the blobs a block record holds that is not (or no longer) stored in a drawing:
// extended data, reactors, preview and inserts; the fields are cleared.
void hctFreeBlockRecordBlobs(HctBlockRecord* record);

