// The groups of an ASCII DXF file as the opening pass read them, so that the record passes,
// which read the same groups again, take each group's code and value line from here instead
// of finding its lines and reading its code a second time. A group takes four bytes: its code
// and where its value line lies after the start of its read. A group the four bytes cannot
// describe (empty lines before its code, a code or value line of more than 255 bytes, a
// value line cut by a control byte) is marked to be read from the bytes again. The index
// holds no more than half as many bytes as the file: past that the groups are not indexed
// and are read from the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The first byte after a line that ends at end (its CR, LF, CR LF or LF CR; end itself at the
// end of the file): where the group reader goes on.
inline int64_t hctDxfPastLineEnd(const uint8_t* bytes, int64_t size, int64_t end) {
  if (end >= size) return end;
  const uint8_t byte = bytes[end++];
  // CR and LF differ in three bits: either one's partner is the byte with those bits turned.
  constexpr uint8_t kPartnerBits = '\r' ^ '\n';
  if (end < size && (byte == '\r' || byte == '\n') && bytes[end] == (byte ^ kPartnerBits)) ++end;
  return end;
}

class HctDxfGroupIndex {
 public:
  // Where one group's lines lie: its code, the first byte, the length before the cut and the
  // end (the line end or the end of the file) of its value line, and where the read after
  // it starts (take gives it; record is not given it).
  struct Group {
    uint16_t code = 0;
    int64_t valueStart = 0;
    int64_t valueKept = 0;
    int64_t valueEnd = 0;
    int64_t next = 0;
  };

  // An index for a file of fileSize bytes whose groups start at dataStart; it records the
  // groups read from there on, one after another.
  HctDxfGroupIndex(int64_t fileSize, int64_t dataStart);

  bool recording() const { return recording_; }
  // Groups recorded so far.
  size_t recordedCount() const { return count_; }
  // The group read at readStart (where the read after the last one recorded starts), whose
  // code line started at codeStart and whose read ended at next. Recording stops when the
  // index is full, or at a read that does not follow the last one recorded.
  void record(int64_t readStart, int64_t codeStart, const Group& group, int64_t next) {
    const Entry entry = entryOf(readStart, codeStart, group);
    if (readStart == recordedEnd_ && count_ < plainUntil_ && entry.valueOffset() != 0) {
      entries_[count_++] = entry;
    } else {
      recordAtMark(readStart, entry);
    }
    recordedEnd_ = next;
  }
  // Ends the recording; the groups recorded stay.
  void stopRecording() {
    recording_ = false;
    plainUntil_ = 0;
  }

  // The group a read at position finds, when position is where the index stands (the end of
  // the read before, or a place a seek found); false for a group to be read from the bytes.
  // bytes and size are the file's.
  bool take(int64_t position, const uint8_t* bytes, int64_t size, Group* group) {
    if (position != cursorPosition_ || cursor_ >= count_) return false;
    const Entry entry = entries_[cursor_];
    if (entry.valueOffset() == 0) return false;
    group->code = entry.code();
    group->valueStart = position + entry.valueOffset();
    group->valueKept = entry.valueKept();
    group->valueEnd = group->valueStart + entry.valueKept();
    group->next = hctDxfPastLineEnd(bytes, size, group->valueEnd);
    moveOn(position, group->next);
    return true;
  }
  // Whether a read at position is one the index follows (take or passed moves it on).
  bool standsAt(int64_t position) const { return position == cursorPosition_; }
  // A read at position ended at next: the index moves on when that read was its group.
  void passed(int64_t position, int64_t next) {
    if (position == cursorPosition_ && cursor_ < count_) moveOn(position, next);
  }
  // A seek to position: the index stands at the group read there when it knows it (the end
  // of the file's last group read, the group before, or a walk from the nearest mark).
  void sought(int64_t position, const uint8_t* bytes, int64_t size);

 private:
  // One group in four bytes, kept as one word (so that storing one changes no other kind of
  // value the reader holds): the code in the low 16 bits, then the value line's start less
  // the read start (0: read from the bytes again), then its length before the cut.
  struct Entry {
    uint32_t bits;
    uint16_t code() const { return static_cast<uint16_t>(bits); }
    uint8_t valueOffset() const { return static_cast<uint8_t>(bits >> 16); }
    uint8_t valueKept() const { return static_cast<uint8_t>(bits >> 24); }
  };
  // The position the read of entry starts at.
  struct Mark {
    uint32_t entry;
    uint32_t position;
  };
  static constexpr uint32_t kMarkSpacing = 64;
  static constexpr size_t kNowhere = SIZE_MAX;

  // The entry of a group read at readStart; one read from the bytes again when four bytes do
  // not describe it.
  static Entry entryOf(int64_t readStart, int64_t codeStart, const Group& group) {
    const int64_t offset = group.valueStart - readStart;
    const bool fits = codeStart == readStart && offset > 0 && offset <= UINT8_MAX && group.valueKept <= UINT8_MAX &&
                      group.valueEnd == group.valueStart + group.valueKept;
    return fits ? Entry{group.code | static_cast<uint32_t>(offset) << 16 | static_cast<uint32_t>(group.valueKept) << 24}
                : Entry{group.code};
  }
  // record's slow way: the first group, every kMarkSpacing-th, a group read from the bytes
  // and the one after it, and a full index; ends the recording when the read does not follow
  // the last one or there is no room.
  void recordAtMark(int64_t readStart, const Entry& entry);
  // The cursor, at the entry read at position, to the one after it, read at next.
  void moveOn(int64_t position, int64_t next) {
    previousPosition_ = position;
    ++cursor_;
    cursorPosition_ = next;
  }
  // Where the read after entry's (which starts at position) starts; -1 for an entry read from
  // the bytes.
  static int64_t nextRead(const Entry& entry, int64_t position, const uint8_t* bytes, int64_t size);

  std::unique_ptr<Entry[]> entries_;  // capacity_ of them, the first count_ recorded
  size_t count_ = 0;
  size_t capacity_ = 0;
  size_t plainUntil_ = 0;  // entries before it are recorded the quick way: no mark is due
  std::vector<Mark> marks_;
  int64_t recordedEnd_;      // where the read after the last recorded group starts
  bool recording_ = true;
  bool markNext_ = false;    // the next group recorded gets a mark
  size_t cursor_ = kNowhere;  // the entry the read at cursorPosition_ finds
  int64_t cursorPosition_ = -1;
  int64_t previousPosition_ = -1;  // where the read of the entry before the cursor started
};
