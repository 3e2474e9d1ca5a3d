// Shared mechanics of the access layer: storing a record in a list node under its handle,
// finding a table's node by handle or name, copying names within their fields and freeing
// the blobs a record owns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/handle.h"

struct HctBlob;
struct HctDrawing;
struct HctHandleMap;
struct HctList;
struct HctListNode;

// Stores size payload bytes in a new node registered under handle and links it by mode
// (hctListAppendRecord's modes). The node, or null with the error of
// hctAddRecordWithHandle (231, 172, 173, 223).
HctListNode* hctStoreRecord(HctDrawing* drawing, const HctHandle& handle, const void* payload, size_t size,
                            HctList* list, int mode, HctListNode* reference);

// The node registered under handle when it belongs to list; null otherwise, with error
// 303 (not registered) or 304 (another list) when setError.
HctListNode* hctNodeInList(HctDrawing* drawing, HctList* list, const HctHandle& handle, bool setError);

// Points the registration of handle at another node without changing the map's pages
// (no allocation). False when the handle is not registered.
bool hctRepointHandle(HctHandleMap* map, const HctHandle& handle, HctListNode* node);

// Compares a name field (fieldSize bytes, NUL-terminated or not) with a text without
// regard to ASCII case.
bool hctFieldNameEquals(const char* field, size_t fieldSize, const char* name);

// Copies text into a field of capacity bytes, cut to capacity - 1 bytes, NUL-terminated.
// Null text gives an empty field.
void hctCopyText(char* field, size_t capacity, const char* text);

// Makes the last byte of a text field a NUL (a stored name never runs past its field).
inline void hctTerminateField(char* field, size_t capacity) {
  if (capacity > 0) field[capacity - 1] = '\0';
}

// Frees a blob (null allowed) and clears the reference. 1; 0 when it could not be freed.
int hctReleaseBlob(HctBlob** blob);
