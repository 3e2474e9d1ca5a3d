/*
 * Finds and adds the named entries of a dictionary, whose entries lie as fixed-size records one
 * after another in a blob. A find is a linear scan from the first record, and an add runs that
 * same scan to refuse a duplicate before it appends. The entry count bounds how many records are
 * read, so it is raised only once a record is fully stored.
 */
#include "toolkit/core/detail/dictionary.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/stream.h"

namespace {

// The stored name, bounded by its field when the NUL is missing.
bool nameEquals(const HctDictionaryEntry& entry, const char* name) {
  // Both lengths must agree before the bytes are compared, so "AB" does not match a stored "ABC".
  size_t stored = strnlen(entry.name, sizeof entry.name - 1);
  return std::strlen(name) == stored && std::memcmp(entry.name, name, stored) == 0;
}

}  // namespace

int hctDictionaryFind(HctDrawing* drawing, const HctDictionaryData* dictionary, const char* name,
                      HctHandle* handle) {
  if (dictionary == nullptr || name == nullptr || dictionary->entries == nullptr) return 0;
  HctBlobReader reader(dictionary->entries);
  HctDictionaryEntry entry;
  for (int32_t i = 0; i < dictionary->entryCount && hctReadDictionaryEntry(reader, &entry); ++i) {
    if (nameEquals(entry, name)) {
      if (handle != nullptr) *handle = entry.handle;
      return 1;
    }
  }
  return 0;
}

int hctDictionaryAdd(HctDrawing* drawing, HctObjectRecord* owner, HctDictionaryData* dictionary,
                     const char* name, const HctHandle& handle) {
  if (dictionary == nullptr || name == nullptr) return 0;
  const size_t length = std::strlen(name);
  // Zero-filled, because the name is copied below without its NUL.
  HctDictionaryEntry entry{};
  if (length == 0 || length >= sizeof entry.name) return 0;
  if (hctDictionaryFind(drawing, dictionary, name, nullptr)) return 0;
  const bool newBlob = dictionary->entries == nullptr;
  if (newBlob && (dictionary->entries = hctBlobNew(kHctDefaultChunkSize)) == nullptr) return 0;
  std::memcpy(entry.name, name, length);
  entry.handle = handle;
  // The record lands after the last stored byte; a failed write leaves the size as it was.
  const int32_t sizeBefore = hctBlobSize(dictionary->entries);
  HctStream* stream = hctStreamOpenAppend(dictionary->entries);
  bool stored = stream != nullptr && hctStreamWriteNameRecord(stream, &entry);
  // The close runs even after a failed write, and its own failure also counts as a failed store.
  if (stream != nullptr) stored = hctStreamClose(stream) && stored;
  if (stored && hctBlobSize(dictionary->entries) == sizeBefore + static_cast<int32_t>(sizeof entry)) {
    ++dictionary->entryCount;
    return 1;
  }
  // Only a blob made by this call is dropped; an older one may hold earlier entries.
  if (newBlob) {
    hctBlobFree(dictionary->entries);
    dictionary->entries = nullptr;
  }
  return 0;
}
