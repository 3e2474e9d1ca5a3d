/*
 * Keeps records as list nodes registered in a drawing's handle map and finds them again through
 * that map instead of walking a list. The map covers the whole drawing, so a lookup for one list
 * also checks the node's owner. The remaining helpers handle fixed-size name fields and owned
 * blobs.
 */
#include "toolkit/core/record_store.h"

#include <cstring>
#include <string_view>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/list.h"
#include "toolkit/core/names.h"

HctListNode* hctStoreRecord(HctDrawing* drawing, const HctHandle& handle, const void* payload, size_t size,
                            HctList* list, int mode, HctListNode* reference) {
  // The node header counts towards the limit; subtracting it there, not adding it to size, keeps a
  // huge size from wrapping past the check.
  if (drawing == nullptr || payload == nullptr || list == nullptr ||
      size > kHctMaxNodeSize - sizeof(HctListNode)) {
    hctSetLastError(kHctErrRecordMemory);
    return nullptr;
  }
  return hctAddPayloadWithHandle(handle, &drawing->handleMap, payload, size, list, mode, reference);
}

HctListNode* hctNodeInList(HctDrawing* drawing, HctList* list, const HctHandle& handle, bool setError) {
  if (drawing == nullptr) return nullptr;
  HctListNode* node = hctLocateHandle(&drawing->handleMap, handle);
  if (node == nullptr) {
    if (setError) hctSetLastError(kHctErrHandleNotInBtree);
    return nullptr;
  }
  if (list == nullptr || node->owner != list) {
    if (setError) hctSetLastError(kHctErrNodeNotInList);
    return nullptr;
  }
  return node;
}

bool hctFieldNameEquals(const char* field, size_t fieldSize, const char* name) {
  if (field == nullptr || name == nullptr) return false;
  return hctNameEqualsNoCase(std::string_view(field, strnlen(field, fieldSize)), name);
}

void hctCopyText(char* field, size_t capacity, const char* text) {
  if (capacity == 0) return;
  // With capacity 4, "LAYER" gives length 3: "LAY" is copied and the NUL lands in field[3].
  size_t length = text != nullptr ? strnlen(text, capacity - 1) : 0;
  if (length > 0) std::memcpy(field, text, length);
  field[length] = '\0';
}

int hctReleaseBlob(HctBlob** blob) {
  if (blob == nullptr || *blob == nullptr) return 1;
  // The result is held so that the reference is cleared even when freeing fails.
  int freed = hctBlobFree(*blob);
  *blob = nullptr;
  return freed;
}

bool hctRepointHandle(HctHandleMap* map, const HctHandle& handle, HctListNode* node) {
  HctMapPage* page = map != nullptr ? map->root : nullptr;
  while (page != nullptr) {
    // Entries ascend, so i also picks the child: for 25 among 10, 20, 30 it stops at 2, and
    // children[2] covers 20 to 30.
    int i = 0;
    while (i < page->count && page->entries[i].handle < handle) ++i;
    if (i < page->count && page->entries[i].handle == handle) {
      page->entries[i].node = node;
      return true;
    }
    // A null first child marks a leaf, which ends the search.
    page = page->children[0] != nullptr ? page->children[i] : nullptr;
  }
  return false;
}
