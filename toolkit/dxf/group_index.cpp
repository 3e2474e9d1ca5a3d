// The index of an ASCII file's groups, recorded by the opening pass and read by the later ones.
#include "toolkit/dxf/detail/group_index.h"

#include <algorithm>
#include <new>

HctDxfGroupIndex::HctDxfGroupIndex(int64_t fileSize, int64_t dataStart) : recordedEnd_(dataStart) {
  // Half the file's bytes at most; the reservation is only touched as groups are recorded.
  const int64_t budget = fileSize > 0 ? fileSize / 2 : 0;
  const auto entryCount = static_cast<size_t>(budget / static_cast<int64_t>(sizeof(Entry)));
  try {
    entries_.reset(new Entry[entryCount]);  // left unwritten: untouched until recorded
    marks_.reserve(entryCount / 16 + 1);
    capacity_ = entryCount;
  } catch (const std::bad_alloc&) {
    entries_.reset();
    recording_ = false;
  }
}

void HctDxfGroupIndex::recordAtMark(int64_t readStart, const Entry& entry) {
  if (!recording_) return;
  const bool marked = markNext_ || count_ % kMarkSpacing == 0;
  if (readStart != recordedEnd_ || count_ == capacity_ || (marked && marks_.size() == marks_.capacity())) {
    stopRecording();
    return;
  }
  if (marked) marks_.push_back(Mark{static_cast<uint32_t>(count_), static_cast<uint32_t>(readStart)});
  entries_[count_++] = entry;
  markNext_ = entry.valueOffset() == 0;  // where the read after it starts is not kept
  // The quick way up to the next mark that is due, or to the end of the room.
  plainUntil_ = markNext_ ? count_ : std::min((count_ + kMarkSpacing - 1) / kMarkSpacing * kMarkSpacing, capacity_);
}

int64_t HctDxfGroupIndex::nextRead(const Entry& entry, int64_t position, const uint8_t* bytes, int64_t size) {
  if (entry.valueOffset() == 0) return -1;
  return hctDxfPastLineEnd(bytes, size, position + entry.valueOffset() + entry.valueKept());
}

void HctDxfGroupIndex::sought(int64_t position, const uint8_t* bytes, int64_t size) {
  stopRecording();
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
  size_t entry = mark->entry;
  int64_t at = mark->position;
  int64_t before = -1;
  while (at < position && entry < count_) {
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
