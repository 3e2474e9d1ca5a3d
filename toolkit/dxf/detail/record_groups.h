// Reading one DXF record's groups into a record structure through a group map, with the
// groups every record shares: reactors and extension dictionaries (102) and extended data
// (1000 and above), which go into the state's extended-data buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/text_cuts.h"

struct HctBlob;
struct HctDrawing;

// An extended-data buffer that would reach kHctDxfXdataCapacity bytes fails with
// kHctErrTextBuffer.

// Bytes a name is kept in (its NUL included) where extended data names it, an application's
// or a layer's: a text item of extended data holds at most 255 bytes. An application's record
// keeps its name so too.
inline constexpr size_t kHctDxfXdataNameCapacity = 256;

// How a mapped group is stored.
enum class HctDxfField : uint8_t {
  byteValue,   // low byte of the 16-bit value
  int16Value,  // 16-bit
  int32To16,   // the 32-bit value kept in a 16-bit field
  int32Value,  // 32-bit
  real,        // 64-bit real (also one element of a point)
  angle,       // degrees read, radians stored
  text,        // cut to the field's size - 1 characters, a text of the kind the record's reader gives
  name,        // a record's name or a reference to one by name: a longer name is replaced by
               // the name the drawing keeps for it (hctKeepName)
  handle,      // 8-byte handle
  arrowBlock,  // a block name (kept as name keeps it) stored as the handle of that block or of
               // "_" + name
};

// One group of a record's map: its code, how it is stored and where.
struct HctDxfMapEntry {
  uint16_t code;
  HctDxfField field;
  uint16_t offset;  // byte offset in the record
  uint16_t size;    // bytes of the field
};

// A record's map, sorted by code, with the places of its reactor fields.
struct HctDxfRecordMap {
  const HctDxfMapEntry* entries;
  size_t count;
  int reactorCountOffset;  // offset of the int32_t reactor count, -1 when none
  int reactorsOffset;      // offset of the HctBlob* reactors, -1 when none
};

// Builds an entry for member of Record.
#define HCT_DXF_FIELD(Record, code, field, member) \
  HctDxfMapEntry { code, HctDxfField::field, offsetof(Record, member), sizeof(Record::member) }

// What a record's hook did with the current group.
enum HctDxfHookResult : int {
  kHctDxfHookFailed = 0,     // the record fails
  kHctDxfHookConsumed = 1,   // the group was taken; the next group is read after it
  kHctDxfHookReadAhead = 2,  // the group was taken and the hook read on: the current group is next
  kHctDxfHookPass = 3,       // not the hook's group: the shared handling and the map take it
};
// A record's own handling of some groups, seen before the shared handling and the map.
using HctDxfGroupHook = HctDxfHookResult (*)(HctDxfState* state, void* record, void* context);

// Reads the groups of one record up to the next group 0 (the reader at the group after the
// record's own 0 group), storing them by the map into record; every group of code 1000 or
// more is appended to the extended-data buffer (emptied first) and sets *hasXdata. A hook,
// when given, sees each group before the map. The file is set back to the terminating
// group 0 (the end of the file also ends the record). 1; 0 when a group cannot be read
// (the reader's error) or the hook fails.
int hctDxfReadRecordGroups(HctDxfState* state, const HctDxfRecordMap& map, void* record, int16_t* hasXdata,
                           HctDxfGroupHook hook = nullptr, void* hookContext = nullptr);

// Skips groups until a group 0 with the text name (left current; 1), or 0 at the ENDSEC
// group or the end of the data (0, no error), or when a group cannot be read (0, the
// reader's error). The groups passed over are skimmed (hctDxfSkimGroups): their values are
// not converted, and the places, ends and failures are those of reading them.
int hctDxfSkipToRecord(HctDxfState* state, const char* name);

// Appends the current group (code 1000 or more) to the extended-data buffer in the text-
// drawing form; points read their Y and Z groups (only when those follow: otherwise the
// group after the point stays current and *readAhead is set). A value that would make the
// buffer reach kHctDxfXdataCapacity bytes is not appended (error 9, fatal 9) and every
// later append of the record is refused, so the buffer is never overrun. Texts longer than
// 255 bytes are cut to 255. 1 when the group was appended; 0 for a code without a value
// form (only its code byte is kept), a full buffer or a failed read.
int hctDxfAppendXdata(HctDxfState* state, bool* readAhead);

// Stores the current group into record by the entry (the field kinds above); a text field
// holds a text of kind (hctDxfCopyText).
void hctDxfStoreField(HctDxfState* state, const HctDxfMapEntry& entry, void* record,
                      HctTextKind kind = HctTextKind::other);

// The entry of code in the map (binary search); null when the map has none. Inline: the
// record readers ask it about most groups.
inline const HctDxfMapEntry* hctDxfFindEntry(const HctDxfRecordMap& map, uint16_t code) {
  // Most maps hold a few codes: the first entry not below the code is found by walking them.
  constexpr size_t kWalkedEntries = 16;
  const HctDxfMapEntry* end = map.entries + map.count;
  const HctDxfMapEntry* entry = map.entries;
  if (map.count <= kWalkedEntries) {
    while (entry != end && entry->code < code) ++entry;
  } else {
    entry = std::lower_bound(map.entries, end, code, [](const HctDxfMapEntry& e, uint16_t c) { return e.code < c; });
  }
  return entry != end && entry->code == code ? entry : nullptr;
}

// Copies text into a field of capacity bytes, cut to capacity - 1 characters and
// NUL-terminated (nothing for capacity 0). A text cut is counted as a text of kind the load
// cut: each drawn or other text each time (hctNoteTextCut), each distinct name once, however
// many records name it (hctNoteNameCut).
void hctDxfCopyText(char* field, size_t capacity, const char* text, HctTextKind kind = HctTextKind::name);

// Empties the extended-data buffer.
void hctDxfClearXdata(HctDxfState* state);

// Reads the groups after 102 "{ACAD_REACTORS" up to the closing 102 (or any group 0, which
// is left current) and appends each handle to *reactors (made on first use) counting them
// in *count. The reader is left at the group after the closing 102 (read ahead). 1; 0 when
// a group cannot be read or memory is short.
int hctDxfReadReactors(HctDxfState* state, HctBlob** reactors, int32_t* count);
