/*
 * Builds a new entry blob from the stored entries of a dictionary, some of them renamed, followed
 * by extra entries. The dictionary is only read, so the caller puts the new blob and count in
 * place and owns the blob. When a write or the close fails, the unfinished blob is freed and the
 * count goes back to 0.
 */
#include "toolkit/core/detail/dictionary_rewrite.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/stream.h"

namespace {

// The first rename that matches wins and ends the search: with A to B and B to C, an entry A
// becomes B, not C.
void applyRenames(HctDictionaryEntry* entry, const HctEntryRename* renames, int32_t renameCount) {
  for (int32_t i = 0; i < renameCount; ++i) {
    if (renames[i].from == nullptr || renames[i].to == nullptr || std::strcmp(entry->name, renames[i].from) != 0)
      continue;
    // Clearing the field first keeps the tail of a longer old name out of the stored record.
    std::memset(entry->name, 0, sizeof entry->name);
    hctCopyText(entry->name, sizeof entry->name, renames[i].to);
    return;
  }
}

// Copies the stored entries into out. False when a write fails.
bool copyEntries(const HctDictionaryData* dictionary, const HctEntryRename* renames, int32_t renameCount,
                 HctStream* out, int32_t* count) {
  if (dictionary->entries == nullptr || dictionary->entryCount <= 0) return true;
  HctStream* in = hctStreamOpenRead(dictionary->entries);
  if (in == nullptr) return false;
  bool ok = true;
  HctDictionaryEntry entry;
  // A read that ends early is not a failure: with an entryCount of 5 but 3 readable records, 3 are
  // copied and counted.
  for (int32_t i = 0; ok && i < dictionary->entryCount && hctStreamReadNameRecord(in, &entry); ++i) {
    applyRenames(&entry, renames, renameCount);
    ok = hctStreamWriteNameRecord(out, &entry) == 1;
    if (ok) ++*count;
  }
  hctStreamFree(in);
  return ok;
}

}  // namespace

HctBlob* hctRewriteDictionaryEntries(const HctDictionaryData* dictionary, const HctEntryRename* renames,
                                     int32_t renameCount, const HctDictionaryEntry* appended,
                                     int32_t appendedCount, int32_t* count) {
  if (dictionary == nullptr || count == nullptr || (appended == nullptr && appendedCount > 0)) return nullptr;
  *count = 0;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = out != nullptr && copyEntries(dictionary, renames, renameCount, out, count);
  for (int32_t i = 0; ok && i < appendedCount; ++i) {
    ok = hctStreamWriteNameRecord(out, &appended[i]) == 1;
    if (ok) ++*count;
  }
  // Closed before the outcome is judged, since a failed close also voids the blob.
  if (out != nullptr && hctStreamClose(out) != 1) ok = false;
  if (ok) return blob;
  hctBlobFree(blob);
  *count = 0;
  return nullptr;
}
