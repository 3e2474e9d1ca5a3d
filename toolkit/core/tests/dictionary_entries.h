// Test support: reading a drawing's objects and dictionary entries back in stored order.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/stream.h"

namespace dictionary_test {

using Entries = std::vector<std::pair<std::string, HctHandle>>;

// A copy of the object registered under handle; null when there is none.
inline std::unique_ptr<HctObjectRecord> object(HctDrawing* d, const HctHandle& handle) {
  auto record = std::make_unique<HctObjectRecord>();
  if (hctPeekObject(d, handle, record.get()) != 1) record.reset();
  return record;
}

// The entries of a dictionary or dictionary with default, in stored order (empty for
// another object or none).
inline Entries entriesOf(HctDrawing* d, const HctHandle& handle) {
  Entries out;
  auto record = object(d, handle);
  if (!record) return out;
  int32_t count = 0;
  HctBlob* blob = nullptr;
  if (record->type == kHctObjDictionary) {
    count = record->data.dictionary.entryCount;
    blob = record->data.dictionary.entries;
  } else if (record->type == hctClassDictionaryWithDefault(d)) {
    count = record->data.dictionaryWithDefault.entryCount;
    blob = record->data.dictionaryWithDefault.entries;
  }
  if (blob == nullptr) return out;
  HctStream* stream = hctStreamOpenRead(blob);
  HctDictionaryEntry entry;
  for (int32_t i = 0; i < count && hctStreamReadNameRecord(stream, &entry); ++i) out.emplace_back(entry.name, entry.handle);
  hctStreamFree(stream);
  return out;
}

inline std::vector<std::string> namesOf(const Entries& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.first);
  return names;
}

// The handle listed under name; the null handle when none.
inline HctHandle entry(const Entries& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.first == name) return e.second;
  return kHctNullHandle;
}

// The handles of the drawing's objects, in list order.
inline std::vector<HctHandle> objectHandles(HctDrawing* d) {
  std::vector<HctHandle> handles;
  for (HctListNode* n = hctListHead(d->objects); n != nullptr; n = n->next)
    handles.push_back(reinterpret_cast<const HctObjectRecord*>(hctNodePayload(n))->handle);
  return handles;
}

}  // namespace dictionary_test
