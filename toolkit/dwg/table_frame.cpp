/*
 * Opens a symbol-table entry's object and reads the fields its record begins with into an
 * HctTableFrame. Both begin functions go through startObject, compare the type found with the
 * types they accept, and then call readFrame; after success the bit reader stands at the record's
 * own fields. The frame result tells an absent entry from one that failed to read.
 */
#include "toolkit/dwg/detail/table_frame.h"

#include <cstring>
#include <string>

#include "toolkit/core/context.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/classes_section.h"
#include "toolkit/dwg/detail/object_start.h"

namespace {

constexpr uint16_t kTypeAppId = 67;
constexpr uint16_t kTypeVpEntHdr = 71;
constexpr uint16_t kFirstClassType = 500;

// Starts the object at entry; its type, or 0 (frame result in *result).
uint16_t startObject(HctDwgFile* dwg, const HctHandle& entry, uint8_t* xdataFlag, int* result) {
  // Cleared before the seek, so an absent entry cannot leave the flag of an earlier one with the
  // caller.
  if (xdataFlag != nullptr) *xdataFlag = 0;
  if (hctHandleIsNull(entry) || hctDwgSeekObject(dwg, entry) != 1) {
    dwg->xdataFilled = 0;  // the previous object's extended data are not this entry's
    *result = kHctFrameAbsent;
    return 0;
  }
  const uint16_t type = hctBeginObject(dwg, nullptr, xdataFlag, 0, nullptr);
  *result = type == 0 ? kHctFrameFailed : kHctFrameRead;
  return type;
}

int readFrame(HctDwgFile* dwg, uint16_t type, HctTableFrame* frame) {
  return hctReadTableFrame(type, dwg->currentObject, static_cast<int32_t>(dwg->reader.reactorCount), frame,
                           dwg->drawing);
}

}  // namespace

uint32_t hctReadRecordName(HctDrawing* drawing, char* field, size_t capacity) {
  // A text's length is 16 bits: the buffer holds any, and is made once per thread.
  constexpr uint32_t kLongestText = 65535;
  thread_local std::string whole;
  whole.resize(kLongestText + 1);
  // The whole text is read whatever the capacity of field, so the bit reader ends after it even
  // when the name is too long for field.
  const uint32_t length = hctReadText(whole.data(), kLongestText);
  hctKeepName(drawing, field, capacity, whole.c_str());
  return length;
}

int hctReadTableFrame(uint16_t type, const HctHandle& handle, int32_t reactorCount, HctTableFrame* frame,
                      HctDrawing* drawing) {
  *frame = HctTableFrame{};
  frame->type = type;
  frame->handle = handle;
  frame->reactorCount = reactorCount;
  hctReadRecordName(drawing, frame->name, sizeof frame->name);
  if (hctReadBit() != 0) frame->flags |= kHctTableXrefDependent;
  // The file holds the index plus one: 0 gives -1 and 1 gives 0.
  frame->xrefIndex = static_cast<int16_t>(hctReadBitShort() - 1);
  if (hctReadBit() != 0) frame->flags |= kHctTableXrefResolved;
  // This bit is read for type 71 alone; reading it for another type would shift the fields after
  // it by one bit.
  if (type == kTypeVpEntHdr) frame->onBit = hctReadBit();
  // Damage is tested once, after the last field, so after kHctFrameFailed the frame's contents
  // must not be used.
  return hctBitReaderDamaged() ? kHctFrameFailed : kHctFrameRead;
}

int hctBeginTableFrame(HctDwgFile* dwg, const HctHandle& entry, uint16_t type, uint8_t* xdataFlag,
                       HctTableFrame* frame) {
  *frame = HctTableFrame{};
  int result = kHctFrameFailed;
  const uint16_t found = startObject(dwg, entry, xdataFlag, &result);
  if (result != kHctFrameRead) return result;
  // A type of 0 accepts whatever object is found.
  if (type != 0 && found != type) return kHctFrameFailed;
  return readFrame(dwg, found, frame);
}

int hctBeginTableFrameOf(HctDwgFile* dwg, const HctHandle& entry, uint16_t plainClass, uint8_t* xdataFlag,
                         HctTableFrame* frame) {
  *frame = HctTableFrame{};
  int result = kHctFrameFailed;
  const uint16_t found = startObject(dwg, entry, xdataFlag, &result);
  if (result != kHctFrameRead) return result;
  // A plainClass below 500, such as the 0 of a class that was not found, matches nothing, which
  // leaves type 67 as the one accepted.
  if (found != kTypeAppId && (plainClass < kFirstClassType || found != plainClass)) return kHctFrameFailed;
  return readFrame(dwg, found, frame);
}

// Goes through the classes section from its start on each call and gives the first match, or 0
// when the section cannot be opened or has no such name.
uint16_t hctDwgFindClassNumber(HctDwgFile* dwg, const char* dxfName) {
  if (hctDwgBeginClasses(dwg) != 1) return 0;
  HctClassRecord record;
  while (hctDwgNextClass(dwg, &record) == 1)
    if (std::strcmp(record.dxfName, dxfName) == 0) return record.classNumber;
  return 0;
}

HctHandle hctArrowBlockByName(HctDrawing* drawing, const char* name) {
  HctHandle handle{};
  if (drawing != nullptr) hctResolveArrowBlock(drawing, HctHandle{}, name, 0, &handle);
  return handle;
}
