/*
 * Gives the entries of the layout dictionary their long names back. The pairs of stored and long
 * names come from an XRECORD reached through that dictionary's extension dictionary; they are
 * collected first, then applied in one rewrite of the entries, and the changed dictionary record
 * is stored last. A drawing without such pairs counts as success and is left unchanged.
 */
#include "toolkit/core/detail/layout_long_names.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/detail/default_objects.h"
#include "toolkit/core/detail/dictionary_rewrite.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"

namespace {

constexpr int16_t kControlGroup = 102;
constexpr int16_t kStoredName = 1;
constexpr int16_t kLongName = 2;

struct LongName {
  std::string stored;
  std::string name;
};

// The XRECORD listed as "ACAD_XREC_ROUNDTRIP" in the extension dictionary of the object.
bool roundTripRecord(HctDrawing* drawing, const HctObjectRecord& owner, HctObjectRecord* record) {
  HctHandle handle;
  const uint16_t xrecordClass = hctClassXrecord(drawing);
  return xrecordClass != 0 &&
         hctDictionaryEntryOf(drawing, owner.extensionDictionary, "ACAD_XREC_ROUNDTRIP", &handle) &&
         hctPeekObject(drawing, handle, record) && record->type == xrecordClass &&
         record->data.xrecord.data != nullptr;
}

// Reads the group items of the record up to the end or the first item that cannot be read,
// keeping the pairs of stored and long names that follow the "EXTNAMES" control group.
void readLongNames(HctBlob* data, std::vector<LongName>* names) {
  HctStream* stream = hctStreamOpenRead(data);
  if (stream == nullptr) return;
  auto item = std::make_unique<HctGroupItem>();
  bool inGroup = false;
  std::string stored;
  bool haveStored = false;
  // The size test stops the reading at kHctMaxLongLayoutNames pairs, however many items follow.
  while (hctReadGroupItem(stream, item.get()) == 1 && static_cast<int32_t>(names->size()) < kHctMaxLongLayoutNames) {
    const int16_t code = item->code;
    if (code == kControlGroup) {
      // Every control group item decides anew: "EXTNAMES" opens the group, any other text closes
      // it, and a stored name still waiting for its long name is dropped.
      inGroup = std::strcmp(item->value.text, "EXTNAMES") == 0;
      haveStored = false;
    } else if (inGroup && code == kStoredName) {
      // Held until its long name comes; a second stored name before that replaces it. Items 1 "A",
      // 2 "Along", 1 "B", 1 "C", 2 "Clong" give the pairs A/Along and C/Clong.
      stored = item->value.text;
      haveStored = true;
    } else if (inGroup && code == kLongName && haveStored) {
      names->push_back({stored, item->value.text});
      haveStored = false;
    } else if (inGroup) {
      // Any other code, or a long name with no stored name waiting, ends the group; later pairs
      // count only after another "EXTNAMES".
      inGroup = false;
    }
  }
  hctStreamFree(stream);
}

// The layout dictionary and its long names. False when there are none.
bool findLongNames(HctDrawing* drawing, HctObjectRecord* layouts, std::vector<LongName>* names) {
  HctHandle handle;
  if (!hctDictionaryEntryOf(drawing, hctNamedObjectDictionaryOf(drawing), "ACAD_LAYOUT", &handle) ||
      !hctPeekObject(drawing, handle, layouts) || layouts->type != kHctObjDictionary ||
      hctHandleIsNull(layouts->extensionDictionary))
    return false;
  auto record = std::make_unique<HctObjectRecord>();
  if (!roundTripRecord(drawing, *layouts, record.get())) return false;
  readLongNames(record->data.xrecord.data, names);
  return !names->empty();
}

// Stores the renamed entries in the layout dictionary. False on memory shortage.
bool renameEntries(HctDrawing* drawing, HctObjectRecord* layouts, const std::vector<LongName>& names) {
  std::vector<HctEntryRename> renames;
  renames.reserve(names.size());
  // The renames only borrow the text of names, which must stay alive and unchanged until the
  // rewrite returns.
  for (const LongName& n : names) renames.push_back({n.stored.c_str(), n.name.c_str()});
  int32_t count = 0;
  HctBlob* entries = hctRewriteDictionaryEntries(&layouts->data.dictionary, renames.data(),
                                                 static_cast<int32_t>(renames.size()), nullptr, 0, &count);
  if (entries == nullptr) return false;
  // The old entries are freed only once the update succeeds. On failure the new blob is freed
  // while layouts still points to it, so the caller must not use its entries afterwards.
  HctBlob* old = layouts->data.dictionary.entries;
  layouts->data.dictionary.entries = entries;
  layouts->data.dictionary.entryCount = count;
  if (hctUpdateObject(drawing, layouts) != 1) {
    hctBlobFree(entries);
    return false;
  }
  hctBlobFree(old);
  return true;
}

}  // namespace

int hctApplyLongLayoutNames(HctDrawing* drawing) {
  if (drawing == nullptr) return 0;
  // The strings, vectors and records here allocate by throwing; a shortage becomes the result 0
  // instead of leaving as an exception.
  try {
    auto layouts = std::make_unique<HctObjectRecord>();
    std::vector<LongName> names;
    if (!findLongNames(drawing, layouts.get(), &names)) return 1;
    return renameEntries(drawing, layouts.get(), names) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
