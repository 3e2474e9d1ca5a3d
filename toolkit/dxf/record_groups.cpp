// Record groups: the map walk, extended data and reactors.
#include "toolkit/dxf/detail/record_groups.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numbers>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"

namespace {

// Fills a record's struct from its DXF groups by a map that gives each code an offset and a field
// kind, and gathers the extended data and reactor handles found among them. hctDxfReadRecordGroups
// drives the walk: a group goes to the caller's hook first, then to the extended-data buffer, the
// reactor list or hctDxfStoreField. The buffer lies in the shared state and is cleared when the
// next record starts, so its content must be used before that. A step that has to read one group
// too many reports it through readAhead, and the walk then handles that group before reading
// another.
constexpr int kMaxXdataText = kHctDxfXdataNameCapacity - 1;

// The handle of the block named name, as the drawing keeps the name; null when none is.
HctHandle blockNamed(HctDrawing* drawing, const char* name) {
  char kept[kHctDxfNameCapacity];
  // The search uses the kept form of the name, so that a name too long for the drawing still meets
  // its block.
  hctKeepName(drawing, kept, sizeof kept, name);
  HctHandle handle = kHctNullHandle;
  if (!hctFindBlockByName(drawing, kept, &handle)) handle = kHctNullHandle;
  return handle;
}

// The handle of the block named name, else of "_" + name; null when neither exists.
HctHandle arrowBlock(HctDrawing* drawing, const char* name) {
  // An empty name ends here, or else a block named just "_" would be looked for.
  if (name[0] == '\0' || drawing == nullptr) return kHctNullHandle;
  const HctHandle handle = blockNamed(drawing, name);
  // For "DOT" the block "DOT" is tried first, then "_DOT".
  return hctHandleIsNull(handle) ? blockNamed(drawing, (std::string("_") + name).c_str()) : handle;
}

}  // namespace

void hctDxfStoreField(HctDxfState* state, const HctDxfMapEntry& entry, void* recordBytes, HctTextKind kind) {
  auto* record = static_cast<uint8_t*>(recordBytes);
  const HctDxfGroup& group = state->reader.group;
  // The field is a place in raw bytes, so wider values are copied in with memcpy and need no
  // alignment.
  uint8_t* field = record + entry.offset;
  switch (entry.field) {
    case HctDxfField::byteValue:
      *field = static_cast<uint8_t>(hctDxfGroupInt16(group) & 0xFF);
      break;
    case HctDxfField::int16Value: {
      const int16_t value = hctDxfGroupInt16(group);
      std::memcpy(field, &value, sizeof value);
      break;
    }
    case HctDxfField::int32To16: {
      // The low 16 bits are kept: 70000 is stored as 4464.
      const uint16_t value = static_cast<uint16_t>(hctDxfGroupInt32(group));
      std::memcpy(field, &value, sizeof value);
      break;
    }
    case HctDxfField::int32Value: {
      const int32_t value = hctDxfGroupCount(group);  // a count of a 16-bit group kept whole
      std::memcpy(field, &value, sizeof value);
      break;
    }
    case HctDxfField::real:
    case HctDxfField::angle: {
      double value = hctDxfGroupReal(group);
      if (entry.field == HctDxfField::angle) value *= std::numbers::pi / 180.0;
      std::memcpy(field, &value, sizeof value);
      break;
    }
    case HctDxfField::text:
      hctDxfCopyText(reinterpret_cast<char*>(field), entry.size, group.text, kind);
      break;
    case HctDxfField::name:
      hctKeepName(state->drawing, reinterpret_cast<char*>(field), entry.size, group.text);
      break;
    case HctDxfField::handle:
      std::memcpy(field, &group.handle, sizeof group.handle);
      break;
    case HctDxfField::arrowBlock: {
      // The file gives a block name but the record holds a handle, which is null when no such
      // block is found.
      const HctHandle handle = arrowBlock(state->drawing, group.text);
      std::memcpy(field, &handle, sizeof handle);
      break;
    }
  }
}

namespace {

// --- Extended-data buffer ---------------------------------------------------------------

bool reserve(HctDxfState* state, size_t bytes) {
  // Once an item was refused, later ones are too, even if they would fit, until hctDxfClearXdata;
  // the error is thus reported once for a record.
  if (state->xdataFull) return false;
  // The length must stay below the capacity: an item that would fill the buffer exactly is
  // refused.
  if (state->xdataLength + bytes >= static_cast<size_t>(kHctDxfXdataCapacity)) {
    state->xdataFull = 1;
    hctSetLastError(kHctErrTextBuffer);
    hctReportFatal(9);
    return false;
  }
  return true;
}

void put(HctDxfState* state, const void* bytes, size_t count) {
  // Nothing is checked here, so the caller must have reserved the bytes.
  std::memcpy(state->xdata + state->xdataLength, bytes, count);
  state->xdataLength = static_cast<uint16_t>(state->xdataLength + count);
}

template <typename T>
void putValue(HctDxfState* state, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof value);  // the machine is little-endian, as the form is
  put(state, bytes, sizeof bytes);
}

bool appendBytes(HctDxfState* state, const uint8_t* bytes, size_t count) {
  // The length byte and the bytes are reserved together, so that an item is stored whole or not at
  // all. "ABC" takes four bytes: 3, then the letters.
  if (!reserve(state, 1 + count)) return false;
  putValue<uint8_t>(state, static_cast<uint8_t>(count));
  put(state, bytes, count);
  return true;
}

bool appendPoint(HctDxfState* state, bool* readAhead) {
  // The code is copied, as the group changes with each read below. For 1011 the next codes must be
  // 1021 and 1031.
  const uint16_t code = state->reader.group.code;
  double point[3] = {state->reader.group.real, 0.0, 0.0};
  for (int i = 1; i < 3; ++i) {
    const HctDxfReadResult result = hctDxfReadGroup(&state->reader);
    if (result == kHctDxfReadFailed) return false;
    // The end of the file counts as read ahead too: the walk learns of it from the reader's last
    // result.
    if (result == kHctDxfReadEnd || state->reader.group.code != code + 10 * i) {
      *readAhead = true;
      break;
    }
    point[i] = state->reader.group.real;
  }
  if (!reserve(state, sizeof point)) return false;
  // Three doubles are stored even when the file gave fewer, so a point has a fixed size.
  for (double value : point) putValue(state, value);
  return true;
}

bool appendValue(HctDxfState* state, bool* readAhead) {
  const HctDxfGroup& group = state->reader.group;
  const uint16_t code = group.code;
  if (code == 1001 || code == 1003) {
    // A name is kept within a text item's one-byte length as the drawing keeps long names,
    // so that the item still finds its record: an application's as its record keeps it, a
    // layer's as a name its layer's kept name is found by (hctKeepNameAgain).
    char name[kHctDxfXdataNameCapacity];
    hctKeepName(state->drawing, name, sizeof name, group.text);
    return appendBytes(state, reinterpret_cast<const uint8_t*>(name), std::strlen(name));
  }
  if (code == 1000) {
    // A text item's length is one byte: a longer string keeps its first bytes and is counted
    // cut each time.
    const size_t whole = std::strlen(group.text);
    const size_t length = std::min(whole, static_cast<size_t>(kMaxXdataText));
    if (length < whole) hctNoteTextCut(HctTextKind::other);
    return appendBytes(state, reinterpret_cast<const uint8_t*>(group.text), length);
  }
  if (code == 1002) {
    if (!reserve(state, 1)) return false;
    // An opening brace is stored as 0, any other text as 1.
    putValue<uint8_t>(state, std::strcmp(group.text, "{") == 0 ? 0 : 1);
    return true;
  }
  if (code == 1004) {
    // A binary file gives the bytes themselves, a text file gives hex digits to be converted
    // first.
    if (state->reader.binary) return appendBytes(state, group.binary, group.binaryLength);
    uint8_t bytes[kMaxXdataText];
    int32_t count = 0;
    hctHexToBytes(group.text, bytes, sizeof bytes, &count);
    return appendBytes(state, bytes, static_cast<size_t>(count));
  }
  if (code == 1005) {
    if (!reserve(state, sizeof group.handle)) return false;
    put(state, group.handle.bytes, sizeof group.handle);
    return true;
  }
  if (code >= 1010 && code <= 1013) return appendPoint(state, readAhead);
  if (code >= 1040 && code <= 1042) {
    if (!reserve(state, sizeof(double))) return false;
    putValue(state, group.real);
    return true;
  }
  if (code == 1070) {
    if (!reserve(state, 2)) return false;
    putValue(state, group.int16);
    return true;
  }
  if (code == 1071) {
    if (!reserve(state, 4)) return false;
    putValue(state, group.int32);
    return true;
  }
  return false;
}

}  // namespace

void hctDxfCopyText(char* field, size_t capacity, const char* text, HctTextKind kind) {
  // Without this, capacity - 1 would wrap around to a huge length.
  if (capacity == 0) return;
  const size_t whole = std::strlen(text);
  // One byte is left for the terminator: a capacity of 32 keeps at most 31 bytes.
  const size_t length = std::min(whole, capacity - 1);
  if (length < whole) {
    if (kind == HctTextKind::name) hctNoteNameCut({text, whole});
    else hctNoteTextCut(kind);
  }
  std::memcpy(field, text, length);
  field[length] = '\0';
}

void hctDxfClearXdata(HctDxfState* state) {
  state->xdataLength = 0;
  state->xdataFull = 0;
}

int hctDxfAppendXdata(HctDxfState* state, bool* readAhead) {
  *readAhead = false;
  if (!reserve(state, 1)) return 0;
  const uint16_t before = state->xdataLength;
  // The code is stored as one byte less its thousand: 1071 becomes 71.
  putValue<uint8_t>(state, static_cast<uint8_t>((state->reader.group.code - 1000) & 0xFF));
  if (appendValue(state, readAhead)) return 1;
  if (state->xdataFull) state->xdataLength = before;  // no code byte without its value
  return 0;
}

int hctDxfReadReactors(HctDxfState* state, HctBlob** reactors, int32_t* count) {
  HctStream* stream = nullptr;
  int ok = 1;
  for (;;) {
    // The group 102 that opens the list is current on entry, so reading starts with the one after
    // it.
    const HctDxfReadResult result = hctDxfReadGroup(&state->reader);
    if (result == kHctDxfReadFailed) {
      ok = 0;
      break;
    }
    // A list that is never closed ends at the next record or at the end of the file, and the
    // handles read so far stay.
    if (result == kHctDxfReadEnd || state->reader.group.code == 0) break;
    if (state->reader.group.code == 102) {
      // The group after the closing 102 is read as well, so that however the list ends without a
      // failure, the reader's last result is one the caller has yet to handle.
      if (hctDxfReadGroup(&state->reader) == kHctDxfReadFailed) ok = 0;
      break;
    }
    if (stream == nullptr) {
      if (*reactors == nullptr) *reactors = hctBlobNew(kHctDefaultChunkSize);
      // Opened for appending, so a second list in the same record adds to the first.
      stream = *reactors != nullptr ? hctStreamOpenAppend(*reactors) : nullptr;
      if (stream == nullptr) return 0;
    }
    if (!hctStreamWriteHandle(stream, &state->reader.group.handle)) {
      ok = 0;
      break;
    }
    ++*count;
  }
  if (stream != nullptr && !hctStreamClose(stream)) ok = 0;
  return ok;
}

int hctDxfSkipToRecord(HctDxfState* state, const char* name) {
  HctDxfReader* reader = &state->reader;
  // Only names are looked at: the values of the groups passed over are not read.
  const uint8_t skim = reader->skim;
  reader->skim = 1;
  int found = 0;
  int reads = 0;
  // A group is read before the name is tested, so a call made at a record of that name goes on to
  // the next one. ENDSEC, the end of the file and a failed read all give 0.
  while (hctDxfSkimGroups(reader, INT_MAX, &reads) == kHctDxfReadOk && !hctDxfGroupIs(reader, 0, "ENDSEC")) {
    if (hctDxfGroupIs(reader, 0, name)) {
      found = 1;
      break;
    }
  }
  reader->skim = skim;
  return found;
}

int hctDxfReadRecordGroups(HctDxfState* state, const HctDxfRecordMap& map, void* record, int16_t* hasXdata,
                           HctDxfGroupHook hook, void* hookContext) {
  auto* bytes = static_cast<uint8_t*>(record);
  // This refers to the reader's own group, so it shows the new one after each read.
  const HctDxfGroup& group = state->reader.group;
  // A record that fails is not stored: the reactors read into it so far are freed.
  auto fail = [&]() {
    if (map.reactorsOffset >= 0) {
      auto* reactors = reinterpret_cast<HctBlob**>(bytes + map.reactorsOffset);
      // The pointer is cleared after the free, so that the caller's record does not keep a freed
      // blob.
      hctBlobFree(*reactors);
      *reactors = nullptr;
    }
    return 0;
  };
  hctDxfClearXdata(state);
  if (hasXdata != nullptr) *hasXdata = 0;
  HctDxfReadResult result = hctDxfReadGroup(&state->reader);
  while (result == kHctDxfReadOk && group.code != 0) {
    bool readAhead = false;
    // The hook comes before the rest and so can take over a code the map or the extended data
    // would handle.
    const HctDxfHookResult hooked = hook != nullptr ? hook(state, record, hookContext) : kHctDxfHookPass;
    if (hooked == kHctDxfHookFailed) return fail();
    if (hooked == kHctDxfHookReadAhead) {
      readAhead = true;
    } else if (hooked == kHctDxfHookConsumed) {
      // taken by the hook
    } else if (group.code >= 1000) {
      if (hasXdata != nullptr) *hasXdata = 1;
      // The result is not looked at: extended data that does not fit is dropped while the record
      // itself is still read.
      hctDxfAppendXdata(state, &readAhead);
    } else if (group.code == 102 && std::strcmp(group.text, "{ACAD_REACTORS") == 0 && map.reactorsOffset >= 0) {
      auto* reactors = reinterpret_cast<HctBlob**>(bytes + map.reactorsOffset);
      auto* count = reinterpret_cast<int32_t*>(bytes + map.reactorCountOffset);
      if (!hctDxfReadReactors(state, reactors, count)) return fail();
      readAhead = true;
    } else if (const HctDxfMapEntry* entry = hctDxfFindEntry(map, group.code)) {
      hctDxfStoreField(state, *entry, bytes);
    }
    // After a read ahead the current group is still unhandled, and reading again would lose it, so
    // the result of that earlier read is used.
    result = readAhead ? static_cast<HctDxfReadResult>(state->reader.lastResult) : hctDxfReadGroup(&state->reader);
  }
  if (result == kHctDxfReadFailed) return fail();
  // The walk stopped on the group 0 of the next record, so the reader goes back to its start for
  // the next read to find it. At the end of the file there is none to return to.
  if (result == kHctDxfReadOk) hctDxfSeek(&state->reader, state->reader.groupStart);
  return 1;
}
