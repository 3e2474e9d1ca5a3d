/*
 * Steps through variable-length entity records, giving one decoded entity per call and following
 * JUMP records between the main list and the extra section. hctR12BeginEntityWalk clamps the
 * sections and allocates the record buffer; then hctR12RewindEntities or hctR12BeginBlockEntities
 * picks a list for hctR12NextEntity to read. The walk struct carries the read position, the
 * high-water marks that keep reading moving forward, and the decoder's sequence state between
 * calls. hctR12EndEntityWalk frees the buffer but does not close the file.
 */
#include "toolkit/dwg/detail/r12_entity_walk.h"

#include <algorithm>

#include "toolkit/core/context.h"
#include "toolkit/codec/crc.h"
#include "toolkit/core/errors.h"

namespace {

// A record's length is a 16-bit field, so 65,535 bytes is the longest possible and the buffer
// needs no further size check.
constexpr uint32_t kRecordBufferSize = 65536;
constexpr int kJumpType = 18;
constexpr uint32_t kJumpOffsetMask = 0x03FFFFFF;
constexpr uint32_t kJumpRelative = 0x80000000u;
constexpr uint64_t kBlockBudgetSlack = 1u << 20;

uint32_t clampTo(int32_t value, uint32_t limit) {
  return value < 0 ? 0 : std::min(static_cast<uint32_t>(value), limit);
}

uint64_t span(int32_t start, int32_t end) { return end > start ? static_cast<uint64_t>(end - start) : 0; }

bool inExtra(const HctR12EntityWalk& w, uint32_t position) {
  const HctR12Sections& s = w.sections;
  return position >= static_cast<uint32_t>(s.extraStart) && position < static_cast<uint32_t>(s.extraEnd);
}

// The end of the section a record at position belongs to; 0 when it lies in none (the
// walk is then over).
uint32_t sectionEnd(const HctR12EntityWalk& w, uint32_t position) {
  const HctR12Sections& s = w.sections;
  if (inExtra(w, position)) return static_cast<uint32_t>(s.extraEnd);
  const uint32_t start = static_cast<uint32_t>(w.inBlock ? s.blockStart : s.entitiesStart);
  const uint32_t end = static_cast<uint32_t>(w.inBlock ? s.blockEnd : s.entitiesEnd);
  // 0 can stand for "none" because a real end is greater than position, hence at least 1.
  return position >= start && position < end ? end : 0;
}

// The entity and block lists share mainHigh while the extra section has its own mark, so a jump
// into the extra section and back is not mistaken for going backwards.
uint32_t& highWater(HctR12EntityWalk* w, uint32_t position) {
  return inExtra(*w, position) ? w->extraHigh : w->mainHigh;
}

HctR12Step fail(int32_t code) {
  hctSetLastError(code);
  return HctR12Step::kFailed;
}

int32_t damageCode(const HctR12EntityWalk& w, uint32_t position) {
  if (inExtra(w, position)) return kHctErrBadEntity;
  return w.inBlock ? kHctErrBlockEntityInvalid : kHctErrEntityInvalid;
}

// The target of a JUMP record's address.
uint64_t jumpTarget(const HctR12EntityWalk& w, uint32_t address) {
  const uint64_t offset = address & kJumpOffsetMask;
  // Inside a block the relative bit is ignored and offsets count from blockStart. Elsewhere
  // 0x80000010 means extraStart + 16, and 0x00000010 means file position 16.
  if (w.inBlock) return static_cast<uint64_t>(w.sections.blockStart) + offset;
  if ((address & kJumpRelative) != 0) return static_cast<uint64_t>(w.sections.extraStart) + offset;
  return offset;
}

// Reads the whole record at position (its section ends at end) into the buffer. The
// stored length, or 0 with lastError set when it cannot be read; a failed seek gives 0
// with *seekFailed set.
uint32_t readRecord(HctR12EntityWalk* w, uint32_t position, uint32_t end, bool* seekFailed) {
  *seekFailed = false;
  uint8_t head[4];
  if (hctSysFseek(w->file, position, 0) != 0) {
    *seekFailed = true;
    return 0;
  }
  const int32_t code = damageCode(*w, position);
  if (end - position < sizeof head || hctSysFread(head, 1, sizeof head, w->file) != sizeof head) {
    hctSetLastError(code);
    return 0;
  }
  const uint32_t length = hctLoadU16(head + 2);
  if (length < kHctR12RecordHead || length > end - position ||
      hctSysFread(w->record + sizeof head, 1, length - sizeof head, w->file) != length - sizeof head) {
    hctSetLastError(code);
    return 0;
  }
  std::copy(head, head + sizeof head, w->record);
  return length;
}

}  // namespace

int hctR12BeginEntityWalk(HctR12EntityWalk* walk, HctFile* file, int16_t versionIndex,
                          const HctR12Sections& sections) {
  *walk = HctR12EntityWalk{};
  walk->file = file;
  walk->versionIndex = versionIndex;
  const int64_t size = file != nullptr ? hctSysFileSize(file) : 0;
  // Capping at INT32_MAX lets the clamped offsets fit the int32_t fields again; a null file or
  // negative size gives 0, which empties the sections.
  walk->fileSize = size < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(size, INT32_MAX));
  HctR12Sections& s = walk->sections;
  s = sections;
  s.entitiesStart = static_cast<int32_t>(clampTo(s.entitiesStart, walk->fileSize));
  s.entitiesEnd = static_cast<int32_t>(clampTo(s.entitiesEnd, walk->fileSize));
  s.blockStart = static_cast<int32_t>(clampTo(s.blockStart, walk->fileSize));
  s.blockEnd = static_cast<int32_t>(clampTo(s.blockEnd, walk->fileSize));
  s.extraStart = static_cast<int32_t>(clampTo(s.extraStart, walk->fileSize));
  s.extraEnd = static_cast<int32_t>(clampTo(s.extraEnd, walk->fileSize));
  // One budget serves all blocks of the walk, since several may start at the same offset and read
  // the same bytes again. With 2,000 block bytes and no extra section it is 4 * 2,000 + 1,048,576
  // = 1,056,576.
  walk->blockBudget = 4 * (span(s.blockStart, s.blockEnd) + span(s.extraStart, s.extraEnd)) + kBlockBudgetSlack;
  walk->record = static_cast<uint8_t*>(hctSysMalloc(kRecordBufferSize));
  if (walk->record == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  return 1;
}

void hctR12EndEntityWalk(HctR12EntityWalk* walk) {
  hctSysFree(walk->record);
  walk->record = nullptr;
}

void hctR12RewindEntities(HctR12EntityWalk* walk) {
  walk->inBlock = 0;
  walk->next = walk->mainHigh = static_cast<uint32_t>(walk->sections.entitiesStart);
  walk->extraHigh = static_cast<uint32_t>(walk->sections.extraStart);
  walk->sequence = HctR12Sequence{};
}

void hctR12BeginBlockEntities(HctR12EntityWalk* walk, int32_t entityOffset) {
  walk->inBlock = 1;
  // A negative offset becomes a huge unsigned one; the 64-bit sum keeps it from wrapping, and the
  // minimum brings it down to blockEnd.
  const uint64_t start = static_cast<uint64_t>(walk->sections.blockStart) + static_cast<uint32_t>(entityOffset);
  walk->next = walk->mainHigh = static_cast<uint32_t>(std::min<uint64_t>(start, walk->sections.blockEnd));
  walk->extraHigh = static_cast<uint32_t>(walk->sections.extraStart);
  walk->sequence = HctR12Sequence{};
}

HctR12Step hctR12NextEntity(HctR12EntityWalk* walk, HctR12EntityRefs* refs, HctEntityHeader* header,
                            HctEntityData* data) {
  if (walk->record == nullptr) return HctR12Step::kEnd;
  // Every pass reads a record that ends beyond everything read before in its region, so
  // the loop ends within the file's size.
  for (;;) {
    const uint32_t position = walk->next;
    const uint32_t end = sectionEnd(*walk, position);
    if (end == 0) return HctR12Step::kEnd;
    bool seekFailed = false;
    const uint32_t length = readRecord(walk, position, end, &seekFailed);
    if (seekFailed) return HctR12Step::kEnd;
    if (length == 0) return HctR12Step::kFailed;
    if (walk->inBlock != 0) {
      if (walk->blockBudget < length) return fail(kHctErrBlockEntityInvalid);
      walk->blockBudget -= length;
    }
    highWater(walk, position) = position + length;
    // Set before decoding, so a skipped, erased or damaged record is already behind the walk at
    // the next pass or call.
    walk->next = position + length;
    if ((walk->record[0] & 0x7F) == kJumpType) {
      const uint64_t target = jumpTarget(*walk, hctLoadU32(walk->record + 4));
      // The file-size test comes first so the cast to 32 bits loses nothing. Example: a jump
      // record at 1000 of length 8 moves the mark to 1008; a target of 1000 in the same region is
      // refused, which prevents a loop, while 1008 is accepted.
      if (target > walk->fileSize || target < highWater(walk, static_cast<uint32_t>(target))) {
        hctReportFatal(6);
        return fail(kHctErrSeekEntity);
      }
      walk->next = static_cast<uint32_t>(target);
      continue;
    }
    const HctR12Decoded decoded =
        hctDecodeR12Entity(walk->record, length, walk->versionIndex, &walk->sequence, refs, header, data);
    if (decoded == HctR12Decoded::kDamaged) return fail(damageCode(*walk, position));
    if (decoded == HctR12Decoded::kUnknownType) {
      ++walk->skipped;
      continue;
    }
    if (refs->erased != 0) {
      ++walk->erased;
      continue;
    }
    // Set only for delivered entities; findViewportHeader matches it against the viewport header
    // table.
    walk->position = position;
    return HctR12Step::kEntity;
  }
}
