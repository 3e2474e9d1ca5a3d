// The index of an ASCII file's groups, recorded by the opening pass and read by the later ones.
#include "toolkit/dxf/detail/group_index.h"

#include <algorithm>
#include <new>

int64_t hctDxfPastLineEnd(const uint8_t* bytes, int64_t size, int64_t end) {
  if (end >= size) return end;
  const uint8_t byte = bytes[end++];
  const int partner = end < size ? bytes[end] : -1;
  if ((byte == '\r' && partner == '\n') || (byte == '\n' && partner == '\r')) ++end;
  return end;
}

HctDxfGroupIndex::HctDxfGroupIndex(int64_t fileSize, int64_t dataStart) : recordedEnd_(dataStart) {
  // Half the file's bytes at most; the reservation is only touched as groups are recorded.
  const int64_t budget = fileSize > 0 ? fileSize / 2 : 0;
  const auto entryCount = static_cast<size_t>(budget / static_cast<int64_t>(sizeof(Entry)));
  try {
    entries_.reserve(entryCount);
    marks_.reserve(entryCount / 16 + 1);
  } catch (const std::bad_alloc&) {
    recording_ = false;
  }
}

bool HctDxfGroupIndex::addMark(uint32_t entry, int64_t position) {
  if (marks_.size() == marks_.capacity()) return false;
  marks_.push_back(Mark{entry, static_cast<uint32_t>(position)});
  return true;
}

void HctDxfGroupIndex::record(int64_t readStart, int64_t codeStart, const Group& group, int64_t next) {
  if (!recording_) return;
  const auto entry = static_cast<uint32_t>(entries_.size());
  const bool marked = entry % kMarkSpacing == 0 || entries_.back().valueOffset == 0;
  if (readStart != recordedEnd_ || entries_.size() == entries_.capacity() ||
      (marked && !addMark(entry, readStart))) {
    recording_ = false;
    return;
  }
  const int64_t offset = group.valueStart - readStart;
  const bool fits = codeStart == readStart && offset > 0 && offset <= UINT8_MAX && group.valueKept <= UINT8_MAX &&
                    group.valueEnd == group.valueStart + group.valueKept;
  entries_.push_back(fits ? Entry{group.code, static_cast<uint8_t>(offset), static_cast<uint8_t>(group.valueKept)}
                          : Entry{group.code, 0, 0});
  recordedEnd_ = next;
}

int64_t HctDxfGroupIndex::nextRead(const Entry& entry, int64_t position, const uint8_t* bytes, int64_t size) {
  if (entry.valueOffset == 0) return -1;
  return hctDxfPastLineEnd(bytes, size, position + entry.valueOffset + entry.valueKept);
}

bool HctDxfGroupIndex::take(int64_t position, const uint8_t* bytes, int64_t size, Group* group) {
  if (position != cursorPosition_ || cursor_ >= entries_.size()) return false;
  const Entry& entry = entries_[cursor_];
  const int64_t next = nextRead(entry, position, bytes, size);
  if (next < 0) return false;
  group->code = entry.code;
  group->valueStart = position + entry.valueOffset;
  group->valueKept = entry.valueKept;
  group->valueEnd = group->valueStart + entry.valueKept;
  group->next = next;
  passed(position, next);
  return true;
}

void HctDxfGroupIndex::passed(int64_t position, int64_t next) {
  if (position != cursorPosition_ || cursor_ >= entries_.size()) return;
  previousPosition_ = position;
  ++cursor_;
  cursorPosition_ = next;
}

void HctDxfGroupIndex::sought(int64_t position, const uint8_t* bytes, int64_t size) {
  recording_ = false;
  if (position == cursorPosition_) return;
  if (position == previousPosition_ && cursor_ != kNowhere && cursor_ > 0) {
    --cursor_;
    cursorPosition_ = position;
    previousPosition_ = -1;
    return;
  }
  cursor_ = kNowhere;
  cursorPosition_ = -1;
  previousPosition_ = -1;
  // The last mark at or before position, then entry after entry to it.
  auto mark = std::upper_bound(marks_.begin(), marks_.end(), position,
                               [](int64_t wanted, const Mark& m) { return wanted < m.position; });
  if (mark == marks_.begin()) return;
  --mark;
  uint32_t entry = mark->entry;
  int64_t at = mark->position;
  int64_t before = -1;
  while (at < position && entry < entries_.size()) {
    const int64_t next = nextRead(entries_[entry], at, bytes, size);
    if (next < 0) return;  // a group read from the bytes: where the next starts is not kept
    before = at;
    at = next;
    ++entry;
  }
  if (at != position) return;
  cursor_ = entry;
  cursorPosition_ = position;
  previousPosition_ = before;
}
