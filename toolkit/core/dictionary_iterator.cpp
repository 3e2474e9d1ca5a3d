/*
 * Walks the entries of a dictionary through a cursor and answers look-ups built on dictionaries.
 * Objects are fetched by handle, and only their leading part is read, which is enough for the
 * entry count and the blob pointer. A successful open already loads the first entry, so callers
 * use the current entry, then ask for the next, and close the cursor at the end. Closing frees the
 * stream but not the blob, which stays with the dictionary object.
 */
#include "toolkit/core/dictionary_iterator.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/list.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"

namespace {

// The bytes of an object record a dictionary lookup reads: the header and the entry count
// and blob of either kind of dictionary.
constexpr size_t kDictionaryPart =
    kHctObjectHeaderSize + std::max(sizeof(HctDictionaryData), sizeof(HctDictionaryWithDefaultData));
// The bytes of a DICTIONARYVAR record up to its value.
constexpr size_t kVariablePart = kHctObjectHeaderSize + sizeof(HctDictionaryVarData);

// The entry count and blob of a dictionary or a dictionary with default; false for other
// objects.
bool dictionaryEntries(const HctDrawing* drawing, const HctObjectRecord& object, int32_t* count, HctBlob** blob) {
  // The two kinds keep their count and blob in different members of the record, so the type must
  // be known before either is read. For other types the outputs are not written.
  if (object.type == kHctObjDictionary) {
    *count = object.data.dictionary.entryCount;
    *blob = object.data.dictionary.entries;
    return true;
  }
  // The class number is looked up per drawing. Testing for a positive type first keeps an object
  // of type 0 from matching a class number of 0.
  if (object.type > 0 && object.type == hctClassDictionaryWithDefault(drawing)) {
    *count = object.data.dictionaryWithDefault.entryCount;
    *blob = object.data.dictionaryWithDefault.entries;
    return true;
  }
  return false;
}

// Opens an iterator on the dictionary object (record already read).
int32_t openOn(const HctObjectRecord& object, HctDictIterator* iterator) {
  int32_t count = 0;
  HctBlob* blob = nullptr;
  // An empty dictionary is not opened at all, so the caller gets 0 for it just as for a failure.
  if (!dictionaryEntries(iterator->drawing, object, &count, &blob) || count <= 0 || blob == nullptr) return 0;
  iterator->stream = hctStreamOpenRead(blob);
  if (iterator->stream == nullptr) return 0;
  iterator->count = count;
  iterator->index = 0;
  // Loads the first entry, which leaves index at 1. With a count of 3 the open returns 3, and
  // hctDictIterNext can then succeed twice more.
  if (!hctDictIterNext(iterator)) {
    hctDictIterClose(iterator);
    return 0;
  }
  return count;
}

// A cursor on no dictionary.
void clearCursor(HctDictIterator* iterator) {
  // The drawing field is left alone, since the caller sets it before opening. The old stream
  // pointer is overwritten without being freed, so a cursor still open must be closed before it is
  // opened again.
  iterator->stream = nullptr;
  iterator->count = 0;
  iterator->index = 0;
  std::memset(&iterator->entry, 0, sizeof iterator->entry);
}

// Reads the dictionary object of a handle; false when it is not a dictionary of either
// kind.
bool readDictionary(HctDrawing* drawing, const HctHandle& handle, HctObjectRecord* object) {
  // These two are filled and dropped: dictionaryEntries serves here only as the test of the
  // object's type.
  int32_t count = 0;
  HctBlob* blob = nullptr;
  return hctPeekObjectPart(drawing, handle, object, kDictionaryPart) &&
         dictionaryEntries(drawing, *object, &count, &blob);
}

// The handle listed under name (exactly) in a dictionary object of either kind.
bool findEntry(HctDrawing* drawing, const HctObjectRecord& object, const char* name, HctHandle* handle) {
  // Count and blob are put into a plain dictionary record, so that the one search in
  // hctDictionaryFind serves both kinds.
  HctDictionaryData plain{};
  int32_t count = 0;
  HctBlob* blob = nullptr;
  if (!dictionaryEntries(drawing, object, &count, &blob)) return false;
  plain.entryCount = count;
  plain.entries = blob;
  return hctDictionaryFind(drawing, &plain, name, handle) == 1;
}

// The leading integer of a text (blanks skipped); false when there is none.
bool parseInteger(const char* text, size_t capacity, int32_t* value) {
  // The value field may lack a NUL, so the length is bounded by its capacity.
  size_t length = strnlen(text, capacity);
  const char* first = text;
  const char* last = text + length;
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  // std::from_chars accepts a minus sign but neither a plus sign nor leading blanks, hence the
  // skips. It stops at the first character that is not a digit, so " +12abc" gives 12, while a
  // number too large for int32_t fails.
  if (first < last && *first == '+') ++first;
  return std::from_chars(first, last, *value).ec == std::errc{};
}

}  // namespace

int32_t hctDictIterOpen(const char* name, HctDictIterator* iterator) {
  if (iterator == nullptr) return 0;
  clearCursor(iterator);
  HctDrawing* drawing = iterator->drawing;
  if (drawing == nullptr || name == nullptr) return 0;
  HctListNode* first = hctListHead(drawing->objects);
  if (first == nullptr) return 0;
  HctObjectRecord root;
  // The first node's payload supplies the type and the handle; the dictionary part itself is then
  // read through that handle, as for other objects.
  const auto* stored = reinterpret_cast<const HctObjectRecord*>(hctNodePayload(first));
  if (stored->type != kHctObjDictionary || !hctPeekObjectPart(drawing, stored->handle, &root, kDictionaryPart))
    return 0;
  HctHandle listed{};
  HctObjectRecord target;
  if (!findEntry(drawing, root, name, &listed) || !readDictionary(drawing, listed, &target)) return 0;
  return openOn(target, iterator);
}

int32_t hctDictIterOpenAt(const HctHandle& dictionary, HctDictIterator* iterator) {
  if (iterator == nullptr) return 0;
  clearCursor(iterator);
  HctObjectRecord target;
  if (iterator->drawing == nullptr || !readDictionary(iterator->drawing, dictionary, &target)) return 0;
  return openOn(target, iterator);
}

const char* hctDictIterName(const HctDictIterator* iterator) {
  // The pointer leads into the cursor itself, so the next read replaces the text behind it. A
  // caller that needs the name longer must copy it.
  return iterator != nullptr ? iterator->entry.name : "";
}

HctHandle hctDictIterHandle(const HctDictIterator* iterator) {
  return iterator != nullptr ? iterator->entry.handle : kHctNullHandle;
}

int hctDictIterNext(HctDictIterator* iterator) {
  // At the end this returns before reading, so the last entry stays the current one.
  if (iterator == nullptr || iterator->stream == nullptr || iterator->index >= iterator->count) return 0;
  if (!hctStreamReadNameRecord(iterator->stream, &iterator->entry)) return 0;
  // Ends the name inside its field, so that callers can use it as a C string; a name filling all
  // 512 bytes loses its last one.
  iterator->entry.name[sizeof iterator->entry.name - 1] = '\0';
  ++iterator->index;
  return 1;
}

void hctDictIterClose(HctDictIterator* iterator) {
  if (iterator == nullptr) return;
  hctStreamFree(iterator->stream);
  // With the pointer cleared, a later hctDictIterNext returns 0 instead of reading a freed stream.
  iterator->stream = nullptr;
}

int hctFindPlotStyleName(HctDrawing* drawing, const char* name, HctHandle* handle) {
  if (drawing == nullptr || name == nullptr) return 0;
  HctDictIterator iterator{};
  iterator.drawing = drawing;
  int found = 0;
  if (hctDictIterOpen("ACAD_PLOTSTYLENAME", &iterator) > 0) {
    // The open has already loaded the first entry, so the test comes before the advance; a plain
    // while loop on hctDictIterNext would skip that entry.
    do {
      if (std::strcmp(hctDictIterName(&iterator), name) == 0) {
        if (handle != nullptr) *handle = hctDictIterHandle(&iterator);
        found = 1;
        break;
      }
    } while (hctDictIterNext(&iterator));
  }
  hctDictIterClose(&iterator);
  return found;
}

int32_t hctDictionaryVarInt(HctDrawing* drawing, const char* name, int32_t fallback) {
  const uint16_t varClass = hctClassDictionaryVar(drawing);
  if (drawing == nullptr || name == nullptr || varClass == 0) return fallback;
  // Walks the whole object list in order and skips what is not a dictionary. A dictionary that
  // lists the name for some other kind of object does not end the search; the next one is tried.
  for (HctListNode* node = hctListHead(drawing->objects); node != nullptr; node = node->next) {
    HctObjectRecord dictionary;
    const auto* stored = reinterpret_cast<const HctObjectRecord*>(hctNodePayload(node));
    int32_t count = 0;
    HctBlob* blob = nullptr;
    if (!readDictionary(drawing, stored->handle, &dictionary) ||
        !dictionaryEntries(drawing, dictionary, &count, &blob))
      continue;
    HctBlobReader reader(blob);
    HctDictionaryEntry entry;
    bool listed = false;
    HctHandle handle{};
    for (int32_t i = 0; i < count && !listed && hctReadDictionaryEntry(reader, &entry); ++i) {
      // The comparison ignores case, which is why the exact search of hctDictionaryFind is not
      // used here. The first match ends the scan through listed.
      if (hctStrCmpNoCase(entry.name, name) == 0) {
        listed = true;
        handle = entry.handle;
      }
    }
    HctObjectRecord variable;
    int32_t value = 0;
    // The first variable of the right class settles the answer. If its text holds no number,
    // fallback is returned and later dictionaries are not tried.
    if (listed && hctPeekObjectPart(drawing, handle, &variable, kVariablePart) && variable.type == varClass)
      return parseInteger(variable.data.dictionaryVar.value, sizeof variable.data.dictionaryVar.value, &value)
                 ? value
                 : fallback;
  }
  return fallback;
}

int hctFindSpatialFilter(HctDrawing* drawing, const HctEntityHeader* header, HctHandle* handle) {
  // Cleared before the first test, so that the early returns below need not do it.
  if (handle != nullptr) *handle = kHctNullHandle;
  if (drawing == nullptr || header == nullptr || hctHandleIsNull(header->extensionDictionary)) return 0;
  HctObjectRecord extension;
  HctObjectRecord filters;
  HctObjectRecord filter;
  HctHandle filtersHandle{};
  HctHandle filterHandle{};
  // Both steps down accept only a plain dictionary: one with default is refused here, although
  // findEntry itself could search it.
  if (!hctPeekObjectPart(drawing, header->extensionDictionary, &extension, kDictionaryPart) ||
      extension.type != kHctObjDictionary ||
      extension.data.dictionary.entryCount < 1 || !findEntry(drawing, extension, "ACAD_FILTER", &filtersHandle))
    return 0;
  if (!hctPeekObjectPart(drawing, filtersHandle, &filters, kDictionaryPart) || filters.type != kHctObjDictionary ||
      filters.data.dictionary.entryCount < 1 || !findEntry(drawing, filters, "SPATIAL", &filterHandle))
    return 0;
  const uint16_t filterClass = hctClassSpatialFilter(drawing);
  // Only the header is read, as the type is all that is checked. A class number of 0 is refused
  // first, so that it cannot match an object of type 0.
  if (filterClass == 0 || !hctPeekObjectPart(drawing, filterHandle, &filter, kHctObjectHeaderSize) ||
      filter.type != filterClass)
    return 0;
  if (handle != nullptr) *handle = filterHandle;
  return 1;
}
