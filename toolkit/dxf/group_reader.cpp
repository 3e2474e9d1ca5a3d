// The DXF group reader: ASCII lines and binary values, converted by the group code's kind.
#include "toolkit/dxf/group_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/names.h"
#include "toolkit/dxf/detail/group_index.h"
#include "toolkit/dxf/detail/utf8_text.h"

namespace {

// Texts of more hexadecimal digits than this are not handles.
constexpr size_t kMaxHandleDigits = 16;
constexpr uint16_t kCommentCode = 999;

// --- Byte source ------------------------------------------------------------------------

int64_t bytesLeft(const HctDxfReader* reader) { return reader->size - reader->position; }

bool readBytes(HctDxfReader* reader, void* destination, size_t count) {
  if (count == 0) return true;
  if (bytesLeft(reader) < static_cast<int64_t>(count)) return false;
  std::memcpy(destination, reader->bytes + reader->position, count);
  reader->position += static_cast<int64_t>(count);
  return true;
}

// Zero bytes after a file's bytes: a look at sixteen bytes starting before the end of the file
// stays within them, and a code line cut by the end of the file ends at the first.
constexpr size_t kPaddingBytes = 16;

// The whole file into memory, followed by kPaddingBytes zeros; null when it cannot be held or
// read (the file's size was checked against the reader's limit before).
uint8_t* readWholeFile(HctFile* file, int64_t size) {
  if (hctSysFseek(file, 0, 0) != 0) return nullptr;
  auto* bytes = static_cast<uint8_t*>(hctSysMalloc(static_cast<size_t>(size) + kPaddingBytes));
  if (bytes == nullptr) return nullptr;
  std::memset(bytes + size, 0, kPaddingBytes);
  if (hctSysFread(bytes, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
    hctSysFree(bytes);
    return nullptr;
  }
  return bytes;
}

// --- Conversions -------------------------------------------------------------------------

// Digits a plain integer may have and still be taken at once: its value cannot overflow.
constexpr int kPlainIntegerDigits = 18;

// The leading integer of text after spaces, tabs and one "+"; 0 when there is none, and a
// value beyond 64 bits held at the nearest end. Up to kPlainIntegerDigits digits are taken
// at once, as from_chars would take them.
int64_t parseInteger(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '+') ++text;
  const bool negative = *text == '-';
  const char* const digits = text + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  int count = 0;
  for (; count <= kPlainIntegerDigits && static_cast<unsigned char>(digits[count] - '0') <= 9; ++count)
    magnitude = magnitude * 10 + static_cast<uint64_t>(digits[count] - '0');
  if (count != 0 && count <= kPlainIntegerDigits) {
    const auto value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
  }
  int64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    return *text == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return result.ec == std::errc() ? value : 0;
}

int32_t saturate32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int16_t saturate16(int64_t value) {
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(value);
}

// A handle text of length characters: at most 16 digits are a handle, anything longer the
// null handle.
void setHandleFromText(HctDxfGroup* group, size_t length) {
  group->handle = kHctNullHandle;
  if (length <= kMaxHandleDigits) hctHexToHandle(group->text, &group->handle);
}

// Integers keep the low 16 bits as the files' readers always did (a value such as 65535
// for a flag word stays the same bit pattern).
int16_t low16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

// The real a text spells; 0 for one that spells no number (hctDxfTextIsNoNumber).
double textReal(const char* text) { return hctDxfTextIsNoNumber(text) ? 0.0 : hctSysAtof(text); }

// Converts the text of an ASCII value (length characters) by the code's kind.
void convertText(HctDxfGroup* group, HctDxfValueKind kind, size_t length) {
  switch (kind) {
    case HctDxfValueKind::real:
      group->real = textReal(group->text);
      break;
    case HctDxfValueKind::int16:
    case HctDxfValueKind::boolean: {
      const int64_t value = parseInteger(group->text);
      group->int16 = low16(value);
      group->int32 = saturate32(value);  // the value whole, for a count (hctDxfGroupCount)
      break;
    }
    case HctDxfValueKind::int32:
    case HctDxfValueKind::int64:
      group->int32 = saturate32(parseInteger(group->text));
      break;
    case HctDxfValueKind::handle:
      setHandleFromText(group, length);
      break;
    default:
      break;
  }
}

// True when none of the count bytes is above 127; eight are looked at a time, the last eight
// (or, of four to seven bytes, the first four and the last four) overlapping those before them.
bool allAscii(const uint8_t* bytes, size_t count) {
  uint64_t seen = 0;
  if (count >= 8) {
    uint64_t word;
    for (size_t i = 0; i + 8 <= count; i += 8) {
      std::memcpy(&word, bytes + i, sizeof word);
      seen |= word;
    }
    std::memcpy(&word, bytes + count - 8, sizeof word);
    seen |= word;
  } else if (count >= 4) {
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, bytes, sizeof head);
    std::memcpy(&tail, bytes + count - 4, sizeof tail);
    seen = head | tail;
  } else {
    for (size_t i = 0; i < count; ++i) seen |= bytes[i];
  }
  return (seen & 0x8080808080808080ull) == 0;
}

// A UTF-8 file's text (length bytes) in the drawing's own form; ASCII stays as it is. The
// characters the text then has.
size_t decodeUtf8Text(HctDxfReader* reader, size_t length) {
  if (allAscii(reinterpret_cast<const uint8_t*>(reader->group.text), length)) return length;
  hctDxfUtf8ToDrawingText(reader->group.text, kHctDxfTextCapacity, reader->textCodePage);
  return std::strlen(reader->group.text);
}

// The text of a group as the drawing holds it: a file that is not UTF-8 keeps its bytes, and
// that answer is inline at every read of a text.
inline size_t decodeText(HctDxfReader* reader, size_t length) {
  return reader->utf8Text == 0 ? length : decodeUtf8Text(reader, length);
}

// Codes 0 and 2 lose their trailing spaces (the first character is always kept); the text
// has length characters. The characters it then has.
size_t trimName(HctDxfGroup* group, size_t length) {
  if (group->code != 0 && group->code != 2) return length;
  while (length > 1 && group->text[length - 1] == ' ') group->text[--length] = '\0';
  return length;
}

// --- ASCII -------------------------------------------------------------------------------

// The high bit of each byte of word that is below 32 (a control byte: TAB, CR, LF or one
// that cuts the line). Only bytes above the lowest marked one can be marked wrongly (by the
// borrow of the subtraction), so the lowest mark always points at the first control byte.
static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");
uint64_t controlBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  return (word - 0x20 * kOnes) & ~word & kHighBits;
}

// Looks at the control byte at i: true when it ends the line, else notes it as the cut when
// it is the first byte below 32 other than TAB.
bool endsLine(const uint8_t* bytes, int64_t i, int64_t* cut) {
  const uint8_t byte = bytes[i];
  if (byte == '\r' || byte == '\n') return true;
  if (byte != '\t' && *cut == -1) *cut = i;
  return false;
}

// Where the line starting at start ends (its first CR or LF, or the end of the file), looking
// at no more than the raw line limit and one byte; cut gets its first byte below 32 other
// than TAB (the end when there is none). Eight bytes are looked at a time, going straight
// to the first control byte among them.
[[gnu::noinline]] int64_t scanLineEnd(const HctDxfReader* reader, int64_t start, int64_t* cut) {
  const int64_t last = reader->size - start > kHctDxfRawLineLimit ? start + kHctDxfRawLineLimit + 1 : reader->size;
  const uint8_t* bytes = reader->bytes;
  int64_t i = start;
  while (i + 8 <= last) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    const uint64_t marks = controlBytes(word);
    if (marks == 0) {
      i += 8;
      continue;
    }
    i += std::countr_zero(marks) >> 3;  // byte k of a word is its bits 8k to 8k + 7
    if (endsLine(bytes, i, cut)) break;
    ++i;
  }
  for (; i < last && !(bytes[i] < 32 && endsLine(bytes, i, cut)); ++i) {
  }
  if (*cut == -1) *cut = i;
  return i;
}

// As scanLineEnd; most lines are short, and when the first control byte of the first word
// ends the line, that is all there is to look at.
int64_t findLineEnd(const HctDxfReader* reader, int64_t start, int64_t* cut) {
  if (reader->size - start >= 8) {
    uint64_t word;
    std::memcpy(&word, reader->bytes + start, sizeof word);
    if (const uint64_t marks = controlBytes(word); marks != 0) {
      const int64_t i = start + (std::countr_zero(marks) >> 3);
      if (reader->bytes[i] == '\r' || reader->bytes[i] == '\n') {
        *cut = i;
        return i;
      }
    }
  }
  return scanLineEnd(reader, start, cut);
}

HctDxfReadResult failLongLine() {
  hctSetLastError(kHctErrDxfLongLine);
  hctReportFatal(6);
  return kHctDxfReadFailed;
}

// The line at the reader's position, found where it lies: CR, LF, CR LF and LF CR end it;
// it is cut at the first byte below 32 other than TAB.
struct Line {
  int64_t start;
  int64_t kept;  // bytes before the cut
  int64_t end;   // its line end (or the end of the file)
};

// Stores up to kHctDxfMaxLineLength characters of line as text; *length gets how many.
void storeLine(const HctDxfReader* reader, const Line& line, char* text, size_t* length) {
  const int64_t stored = line.kept < kHctDxfMaxLineLength ? line.kept : kHctDxfMaxLineLength;
  std::memcpy(text, reader->bytes + line.start, static_cast<size_t>(stored));
  text[stored] = '\0';
  *length = static_cast<size_t>(stored);
}

// Takes one line and moves past its end. End when nothing was left to read; a line too long
// fails, its first characters stored as the group's text.
HctDxfReadResult takeLine(HctDxfReader* reader, Line* line) {
  const int64_t start = reader->position;
  if (start >= reader->size) return kHctDxfReadEnd;
  int64_t cut = -1;
  const int64_t end = findLineEnd(reader, start, &cut);
  *line = Line{start, cut - start, end};
  if (line->kept > kHctDxfMaxLineLength || end - start > kHctDxfRawLineLimit) {
    size_t length = 0;
    storeLine(reader, *line, reader->group.text, &length);
    return failLongLine();
  }
  reader->position = hctDxfPastLineEnd(reader->bytes, reader->size, end);
  return kHctDxfReadOk;
}

bool hasLetter(const char* text, const char* end) {
  for (; text != end; ++text) {
    const char c = *text;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

HctDxfReadResult failCode() {
  hctSetLastError(kHctErrDxfCodeLetter);
  hctReportFatal(6);
  return kHctDxfReadFailed;
}

// The group code: the first line that is not empty, read where it lies.
HctDxfReadResult readAsciiCode(HctDxfReader* reader) {
  HctDxfGroup* group = &reader->group;
  Line line{};
  do {  // empty lines before the code are skipped
    reader->groupStart = hctDxfTell(reader);
    const HctDxfReadResult result = takeLine(reader, &line);
    if (result != kHctDxfReadOk) return result;
  } while (line.kept == 0);
  const char* text = reinterpret_cast<const char*>(reader->bytes + line.start);
  const char* end = text + line.kept;
  while (text != end && (*text == ' ' || *text == '\t')) ++text;
  uint32_t code = 0;
  const auto parsed = std::from_chars(text, end, code);
  // A letter anywhere refuses the line: only what follows the number can hold one.
  if (parsed.ec != std::errc() || code > 0xFFFF || hasLetter(parsed.ptr, end)) return failCode();
  group->code = static_cast<uint16_t>(code);
  return kHctDxfReadOk;
}

// The value line of a group whose code is read: stored, decoded and converted by the code's
// kind. Kept out of line, so that the walks that skim stay short.
[[gnu::noinline]] void storeValue(HctDxfReader* reader, const Line& line) {
  HctDxfGroup* group = &reader->group;
  size_t length = 0;
  storeLine(reader, line, group->text, &length);
  length = trimName(group, decodeText(reader, length));
  convertText(group, hctDxfValueKind(group->code, false), length);
}

}  // namespace

int64_t hctDxfFirstControlByteByWords(const uint8_t* bytes, int64_t start, int64_t limit) {
  for (int64_t i = start; i < limit; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (const uint64_t marks = controlBytes(word); marks != 0) return std::min(i + (std::countr_zero(marks) >> 3), limit);
  }
  return limit;
}

#if defined(__SSE2__)
int64_t hctDxfFirstControlByteBySixteen(const uint8_t* bytes, int64_t start, int64_t limit) {
  const __m128i highestPlain = _mm_set1_epi8(31);
  for (int64_t i = start; i < limit; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // A byte below 32 is its own minimum with 31.
    const auto marks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(chunk, highestPlain), chunk)));
    if (marks != 0) return std::min(i + std::countr_zero(marks), limit);
  }
  return limit;
}
#endif

namespace {

// The first byte below 32 at or after start, looking at the bytes before limit only (limit at
// most the file's size); limit when there is none. Sixteen bytes are looked at a time where
// the processor has SSE2, else eight.
int64_t firstControlByte(const uint8_t* bytes, int64_t start, int64_t limit) {
#if defined(__SSE2__)
  return hctDxfFirstControlByteBySixteen(bytes, start, limit);
#else
  return hctDxfFirstControlByteByWords(bytes, start, limit);
#endif
}

// Spaces before a code that readPlainGroup takes; more, and the general reading reads it.
constexpr int64_t kPlainCodeSpaces = 8;

// The end of the code line starting at start when it is at most kPlainCodeSpaces spaces and
// one to five digits ended by CR or LF, its value in *code; -1 for any other line, and at the
// end of the file. The zeros after the file end a line cut short by the end of the file.
[[gnu::always_inline]] inline int64_t plainCodeLine(const uint8_t* bytes, int64_t size, int64_t start,
                                                    uint32_t* code) {
  if (start >= size) return -1;  // a reader without bytes among them
  int64_t i = start;
  while (i - start < kPlainCodeSpaces && bytes[i] == ' ') ++i;
  const int64_t digits = i;
  uint32_t value = 0;
  while (i - digits < 5 && static_cast<uint8_t>(bytes[i] - '0') <= 9) value = value * 10 + (bytes[i++] - '0');
  if (i == digits || (bytes[i] != '\r' && bytes[i] != '\n')) return -1;
  *code = value;
  return i;
}

// A group of the form nearly every group has, found where it lies without reading it.
struct PlainGroup {
  uint16_t code;
  Line value;
  int64_t next;  // where the read after it starts
};

// Finds the group at the reader's position when it has the form nearly every group has: a
// code line of at most kPlainCodeSpaces spaces and one to five digits giving at most 65,535,
// and a value line of at most kHctDxfMaxLineLength bytes, each ended by CR or LF with no
// other byte below 32 in it. False for any other group, which the general reading reads.
// Nothing of the reader changes.
[[gnu::always_inline]] inline bool findPlainGroup(const HctDxfReader* reader, PlainGroup* found) {
  const uint8_t* bytes = reader->bytes;
  const int64_t size = reader->size;
  uint32_t code = 0;
  const int64_t codeEnd = plainCodeLine(bytes, size, reader->position, &code);
  if (codeEnd < 0 || code > 0xFFFF) return false;
  const int64_t valueStart = hctDxfPastLineEnd(bytes, size, codeEnd);
  const int64_t limit = size - valueStart > kHctDxfMaxLineLength ? valueStart + kHctDxfMaxLineLength + 1 : size;
  const int64_t end = firstControlByte(bytes, valueStart, limit);
  if (end >= limit || (bytes[end] != '\r' && bytes[end] != '\n')) return false;
  *found = PlainGroup{static_cast<uint16_t>(code), Line{valueStart, end - valueStart, end},
                      hctDxfPastLineEnd(bytes, size, end)};
  return true;
}

// Moves the reader past a group findPlainGroup found, as the general reading would (the
// code, the group's start, the position after it).
void passPlainGroup(HctDxfReader* reader, const PlainGroup& found) {
  reader->groupStart = reader->position;
  reader->group.code = found.code;
  reader->position = found.next;
}

// The group at the reader's position when findPlainGroup finds it, read as the general
// reading would (value gets its value line); false, with nothing changed, for any other.
bool readPlainGroup(HctDxfReader* reader, Line* value) {
  PlainGroup found;
  if (!findPlainGroup(reader, &found)) return false;
  passPlainGroup(reader, found);
  *value = found.value;
  return true;
}

// The value line as storeValue takes it, or passed over unread when skimming.
void takeValue(HctDxfReader* reader, const Line& line) {
  HctDxfGroup* group = &reader->group;
  if (reader->skim != 0 && group->code != 0 && group->code != 2) {
    group->text[0] = '\0';  // a skimmed value is passed over unread
    return;
  }
  storeValue(reader, line);
}

// A group the index holds: its code and value line are known, the reader moves past them.
HctDxfReadResult readIndexedGroup(HctDxfReader* reader, const HctDxfGroupIndex::Group& indexed) {
  reader->groupStart = reader->position;
  reader->group.code = indexed.code;
  reader->position = indexed.next;
  takeValue(reader, Line{indexed.valueStart, indexed.valueKept, indexed.valueEnd});
  return kHctDxfReadOk;
}

// A group read from the bytes (recorded, or passed in the record, when the reader has one).
// Kept out of line, so that a read from the record stays short.
[[gnu::noinline]] HctDxfReadResult readAsciiGroupFromBytes(HctDxfReader* reader) {
  HctDxfGroupIndex* index = reader->index;
  const int64_t start = reader->position;
  const bool recording = index != nullptr && index->recording();
  Line line{};
  if (!readPlainGroup(reader, &line)) {
    HctDxfReadResult result = readAsciiCode(reader);
    if (result != kHctDxfReadOk) return result;
    result = takeLine(reader, &line);
    if (result != kHctDxfReadOk) return result;
  }
  takeValue(reader, line);
  if (recording) {
    index->record(start, reader->groupStart, {reader->group.code, line.start, line.kept, line.end, 0}, reader->position);
  } else if (index != nullptr) {
    index->passed(start, reader->position);
  }
  return kHctDxfReadOk;
}

HctDxfReadResult readAsciiGroup(HctDxfReader* reader) {
  HctDxfGroupIndex* index = reader->index;
  if (index != nullptr && !index->recording()) {
    HctDxfGroupIndex::Group indexed;
    if (index->take(reader->position, reader->bytes, reader->size, &indexed)) return readIndexedGroup(reader, indexed);
  }
  return readAsciiGroupFromBytes(reader);
}

// True when the reader reads groups as skimPlainGroup takes them: an ASCII reader, skimming,
// whose end of data is not yet known.
bool skimsPlainGroups(const HctDxfReader* reader) {
  return reader->binary == 0 && reader->skim != 0 && reader->dataEnd == 0;
}

// A group a skim passes over (one findPlainGroup finds, of a code other than 0, 2 and the
// comment's), read and recorded as readAsciiGroup reads it while skimming, by a reader
// skimsPlainGroups accepts; false, with nothing read, for any other group, and for a reader
// whose record stands at its position (the read takes the group from there). A record that
// no longer records and stands elsewhere plays no part in the read.
bool skimPlainGroup(HctDxfReader* reader) {
  HctDxfGroupIndex* index = reader->index;
  if (index != nullptr && !index->recording()) {
    if (index->standsAt(reader->position)) return false;
    index = nullptr;
  }
  PlainGroup found;
  if (!findPlainGroup(reader, &found) || found.code == 0 || found.code == 2 || found.code == kCommentCode) {
    return false;
  }
  const int64_t start = reader->position;
  passPlainGroup(reader, found);
  reader->group.text[0] = '\0';  // a skimmed value is passed over unread
  if (index != nullptr) {
    index->record(start, start, {found.code, found.value.start, found.value.kept, found.value.end, 0}, found.next);
  }
  reader->lastResult = kHctDxfReadOk;
  return true;
}

// --- Binary ------------------------------------------------------------------------------

// The code of the binary group at at (the data start or later): *code gets it and *valueAt
// where its value starts. False when the bytes left do not hold the code whole: *valueAt then
// gets where reading it stops (past the escape byte 255 of a one-byte code cut short).
[[gnu::always_inline]] inline bool decodeBinaryCode(const HctDxfReader* reader, int64_t at, uint16_t* code,
                                                    int64_t* valueAt) {
  const uint8_t* bytes = reader->bytes;
  const int64_t left = reader->size - at;
  int64_t first = at;  // the first byte of a two-byte code
  if (reader->twoByteCodes == 0) {
    if (left >= 1 && bytes[at] != 255) {
      *code = bytes[at];
      *valueAt = at + 1;
      return true;
    }
    first = left >= 1 ? at + 1 : at;  // past the escape
  }
  if (reader->size - first < 2) {
    *valueAt = first;
    return false;
  }
  std::memcpy(code, bytes + first, sizeof *code);  // least significant byte first, as the machine keeps it
  *valueAt = first + 2;
  return true;
}

HctDxfReadResult readBinaryCode(HctDxfReader* reader) {
  uint16_t code = 0;
  const bool whole = decodeBinaryCode(reader, reader->position, &code, &reader->position);
  if (!whole) return kHctDxfReadEnd;
  reader->group.code = code;
  return kHctDxfReadOk;
}

#if defined(__SSE2__)
// The characters before the first NUL at start (where left of the file's bytes begin, at least
// one), copied with that NUL into text sixteen bytes a step (the bytes after the NUL in its
// step are copied too; the text ends at the NUL). -1 when no NUL lies among the bytes left
// within the steps text holds whole; text's first bytes are then overwritten. A step reads
// only past a byte that is not NUL, so within the file's bytes and the zeros after them.
int64_t copyShortString(const uint8_t* start, int64_t left, char* text) {
  const __m128i zero = _mm_setzero_si128();
  for (int64_t i = 0; i + 16 <= kHctDxfTextCapacity; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + i), chunk);
    if (const auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero))); marks != 0) {
      const int64_t length = i + std::countr_zero(marks);
      return length < left ? length : -1;  // else a zero after the file's bytes
    }
  }
  return -1;
}
#endif

// readBinaryString's general way, for a reader with bytes left; kept out of line, as most
// strings are short and whole.
[[gnu::noinline]] HctDxfReadResult readLongBinaryString(HctDxfReader* reader, char* text, size_t* length) {
  const int64_t left = bytesLeft(reader);
  const int64_t look = left < kHctDxfMaxLineLength + 1 ? left : kHctDxfMaxLineLength + 1;
  const uint8_t* start = reader->bytes + reader->position;
  const auto* nul = static_cast<const uint8_t*>(std::memchr(start, 0, static_cast<size_t>(look)));
  const int64_t stored = nul != nullptr ? nul - start : look < kHctDxfMaxLineLength ? look : kHctDxfMaxLineLength;
  std::memcpy(text, start, static_cast<size_t>(stored));
  text[stored] = '\0';
  *length = static_cast<size_t>(stored);
  reader->position += nul != nullptr ? stored + 1 : look;
  if (nul != nullptr) return kHctDxfReadOk;
  if (look <= kHctDxfMaxLineLength) return kHctDxfReadEnd;
  hctSetLastError(kHctErrDxfLongLine);
  hctReportFatal(5);
  return kHctDxfReadFailed;
}

// A zero-terminated string, at most kHctDxfMaxLineLength bytes before its NUL; *length gets
// the characters stored.
[[gnu::always_inline]] inline HctDxfReadResult readBinaryString(HctDxfReader* reader, char* text, size_t* length) {
  *length = 0;
  if (bytesLeft(reader) <= 0) {
    text[0] = '\0';
    return kHctDxfReadEnd;
  }
#if defined(__SSE2__)
  if (const int64_t copied = copyShortString(reader->bytes + reader->position, bytesLeft(reader), text); copied >= 0) {
    *length = static_cast<size_t>(copied);
    reader->position += copied + 1;
    return kHctDxfReadOk;
  }
#endif
  return readLongBinaryString(reader, text, length);
}

// The number in the first sizeof(Number) bytes, least significant byte first (the order the
// machine keeps numbers in).
template <typename Number>
Number littleEndian(const uint8_t* bytes) {
  Number value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// An IEEE double whose exponent bits are all zero or all one reads as 0.0.
double decodeReal(const uint8_t* bytes) {
  const uint64_t bits = littleEndian<uint64_t>(bytes);
  const uint64_t exponent = bits >> 52 & 0x7FF;
  if (exponent == 0 || exponent == 0x7FF) return 0.0;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Bytes of the largest number a binary group holds, and of the longest code (the escape byte
// 255 and two bytes).
constexpr int64_t kLargestNumber = 8;
constexpr int64_t kLongestCode = 3;

// A number of a fixed-size kind from the bytes at value, of which left are the file's, stored in
// group; its size. 0, with nothing stored, when left does not hold it whole or kind is another.
[[gnu::always_inline]] inline int64_t storeNumber(HctDxfGroup* group, HctDxfValueKind kind, const uint8_t* value,
                                                  int64_t left) {
  switch (kind) {
    case HctDxfValueKind::real:
      if (left < 8) return 0;
      group->real = decodeReal(value);
      return 8;
    case HctDxfValueKind::int16:
      if (left < 2) return 0;
      group->int16 = littleEndian<int16_t>(value);
      group->int32 = group->int16;
      return 2;
    case HctDxfValueKind::boolean:
      if (left < 1) return 0;
      group->int32 = group->int16 = value[0];
      return 1;
    case HctDxfValueKind::int32:
      if (left < 4) return 0;
      group->int32 = littleEndian<int32_t>(value);
      return 4;
    case HctDxfValueKind::int64:
      if (left < 8) return 0;
      group->int32 = saturate32(littleEndian<int64_t>(value));
      return 8;
    default:
      return 0;
  }
}

// The chunk at value (a length byte and that many bytes, all in the file) as the group's bytes;
// one of codes 310 to 319 (kind binaryHex) also as its hexadecimal text, unless the reader keeps
// a chunk's bytes alone.
void storeChunk(HctDxfReader* reader, HctDxfValueKind kind, const uint8_t* value) {
  HctDxfGroup* group = &reader->group;
  const uint8_t length = value[0];
  std::memcpy(group->binary, value + 1, length);
  group->binaryLength = length;
  if (kind == HctDxfValueKind::binaryHex && reader->chunkBytes == 0) hctBytesToHex(group->binary, length, group->text);
}

// The chunk at the reader's position, stored as storeChunk stores it; the end of the data when
// the bytes left do not hold it whole (the reader then stands past its length byte, if any).
[[gnu::noinline]] HctDxfReadResult readChunk(HctDxfReader* reader, HctDxfValueKind kind) {
  const int64_t left = bytesLeft(reader);
  if (left < 1) return kHctDxfReadEnd;
  const uint8_t* value = reader->bytes + reader->position;
  if (left - 1 < value[0]) {
    ++reader->position;
    return kHctDxfReadEnd;
  }
  storeChunk(reader, kind, value);
  reader->position += 1 + value[0];
  return kHctDxfReadOk;
}

[[gnu::always_inline]] inline HctDxfReadResult readBinaryValue(HctDxfReader* reader, HctDxfValueKind kind) {
  HctDxfGroup* group = &reader->group;
  switch (kind) {
    case HctDxfValueKind::binaryHex:
    case HctDxfValueKind::binaryRaw:
      return readChunk(reader, kind);
    case HctDxfValueKind::handle:
    case HctDxfValueKind::text:
      break;
    default: {  // a number; one cut short by the end of the file ends the data
      const int64_t size = storeNumber(group, kind, reader->bytes + reader->position, bytesLeft(reader));
      reader->position += size;
      return size > 0 ? kHctDxfReadOk : kHctDxfReadEnd;
    }
  }
  size_t length = 0;
  const HctDxfReadResult result = readBinaryString(reader, group->text, &length);
  if (result != kHctDxfReadOk) return result;
  if (kind == HctDxfValueKind::handle) {
    setHandleFromText(group, length);
  } else {
    trimName(group, decodeText(reader, length));
  }
  return result;
}

// Bytes of a whole value of a fixed-size kind; 0 for the kinds whose size is in their bytes.
constexpr int64_t fixedValueSize(HctDxfValueKind kind) {
  switch (kind) {
    case HctDxfValueKind::real:
    case HctDxfValueKind::int64:
      return 8;
    case HctDxfValueKind::int32:
      return 4;
    case HctDxfValueKind::int16:
      return 2;
    case HctDxfValueKind::boolean:
      return 1;
    default:
      return 0;
  }
}

// The first NUL at or after at among the first left bytes (at most the file's size) and
// within a line's length; -1 when there is none. Sixteen bytes are looked at a step where the
// processor has SSE2: the first step is taken before the limit is worked out (most strings end
// within it), later ones start before the limit; at is at most the file's size, so each reads
// within the file's bytes and the zeros after them.
[[gnu::always_inline]] inline int64_t firstNul(const uint8_t* bytes, int64_t at, int64_t left) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto nulMarks = [&](int64_t i) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), zero)));
  };
  if (const unsigned marks = nulMarks(at); marks != 0) {
    const int64_t length = std::countr_zero(marks);
    return length < left ? at + length : -1;  // else a zero after the file's bytes
  }
#endif
  const int64_t limit = at + (left < kHctDxfMaxLineLength + 1 ? left : kHctDxfMaxLineLength + 1);
#if defined(__SSE2__)
  for (int64_t i = at + 16; i < limit; i += 16) {
    if (const unsigned marks = nulMarks(i); marks != 0) {
      const int64_t nul = i + std::countr_zero(marks);
      return nul < limit ? nul : -1;
    }
  }
  return -1;
#else
  const void* nul = at < limit ? std::memchr(bytes + at, 0, static_cast<size_t>(limit - at)) : nullptr;
  return nul != nullptr ? static_cast<const uint8_t*>(nul) - bytes : -1;
#endif
}

// How a skim passes over a binary value: its size in bytes (1, 2, 4 or 8, the fixed-size
// kinds), or how its end is found.
enum SkimmedValue : int8_t { kSkimString = 0, kSkimChunk = -1, kSkimStop = -2 };

constexpr int8_t skimmedValueOf(HctDxfValueKind kind) {
  const bool chunk = kind == HctDxfValueKind::binaryHex || kind == HctDxfValueKind::binaryRaw;
  return chunk ? static_cast<int8_t>(kSkimChunk) : static_cast<int8_t>(fixedValueSize(kind));
}

// skimmedValueOf of each value kind, for the skim loop.
constexpr auto kSkimmedValues = [] {
  std::array<int8_t, static_cast<size_t>(HctDxfValueKind::binaryRaw) + 1> values{};
  for (size_t kind = 0; kind < values.size(); ++kind) {
    values[kind] = skimmedValueOf(static_cast<HctDxfValueKind>(kind));
  }
  return values;
}();

// The skimmed value of each code of a binary file, kSkimStop for codes 0, 2 and the comment's,
// which the skim loop leaves to hctDxfReadGroup; codes above kHctDxfLastKindCode hold strings.
using SkimmedCodes = std::array<int8_t, kHctDxfLastKindCode + 1>;

SkimmedCodes makeSkimmedCodes() {
  SkimmedCodes values{};
  for (size_t code = 0; code < values.size(); ++code) {
    values[code] = kSkimmedValues[static_cast<size_t>(kHctDxfCodeKinds[code].dxfBinary)];
  }
  values[0] = values[2] = values[kCommentCode] = kSkimStop;
  return values;
}

const SkimmedCodes& skimmedCodes() {
  static const SkimmedCodes values = makeSkimmedCodes();
  return values;
}

// How a skim passes over the value of code, by values (skimmedCodes).
[[gnu::always_inline]] inline int8_t skimmedValueOfCode(const SkimmedCodes& values, uint16_t code) {
  return code <= kHctDxfLastKindCode ? values[code] : static_cast<int8_t>(kSkimString);
}

// Where the whole value at at, passed over as how says, ends when readBinaryValue would read it
// there without fault (a NUL within the text's length, a chunk or number that the bytes left
// hold); -1 for a value cut short or too long, which readBinaryValue reads, and for kSkimStop.
// at is at most size.
[[gnu::always_inline]] inline int64_t skimmedValueEnd(const uint8_t* bytes, int64_t size, int64_t at, int8_t how) {
  const int64_t left = size - at;
  if (how > 0) return left >= how ? at + how : -1;
  if (how == kSkimString) {
    const int64_t nul = firstNul(bytes, at, left);
    return nul >= 0 ? nul + 1 : -1;
  }
  if (how == kSkimChunk) return left >= 1 && left - 1 >= bytes[at] ? at + 1 + bytes[at] : -1;
  return -1;
}

// A value a skim passes over: codes other than 0 and 2 keep no value (their text is empty)
// when the value is whole; the value is read when it is not, so that the ends and failures
// are those of reading it.
HctDxfReadResult skimBinaryValue(HctDxfReader* reader, HctDxfValueKind kind) {
  const int64_t end = skimmedValueEnd(reader->bytes, reader->size, reader->position, skimmedValueOf(kind));
  if (end < 0) return readBinaryValue(reader, kind);
  reader->position = end;
  reader->group.text[0] = '\0';
  return kHctDxfReadOk;
}

HctDxfReadResult readBinaryGroup(HctDxfReader* reader) {
  reader->groupStart = hctDxfTell(reader);
  const HctDxfReadResult result = readBinaryCode(reader);
  if (result != kHctDxfReadOk) return result;
  const uint16_t code = reader->group.code;
  const HctDxfValueKind kind = hctDxfValueKind(code, true);
  if (reader->skim != 0 && code != 0 && code != 2) return skimBinaryValue(reader, kind);
  return readBinaryValue(reader, kind);
}

// The names a skim to names stops at, with a bit for each byte one of them begins with, so that
// most other names are told from them by one look; utf8 when the reader decodes its texts.
class StopNames {
 public:
  StopNames(HctDxfNames names, bool utf8) : names_(names), utf8_(utf8) {
    for (const char* name : names) {
      const auto first = static_cast<uint8_t>(name[0]);
      firstBytes_[first >> 6] |= uint64_t{1} << (first & 63);
    }
  }

  // Whether name (a group 0's whole value of length bytes, its NUL after them) is one a skim to
  // names passes over: of ASCII characters only in a file whose texts are decoded, and none of
  // the names once its trailing spaces are cut as trimName cuts them.
  [[gnu::always_inline]] bool passes(const uint8_t* name, int64_t length) const {
    if (utf8_ && !allAscii(name, static_cast<size_t>(length))) return false;
    if ((firstBytes_[name[0] >> 6] >> (name[0] & 63) & 1) == 0) return true;
    while (length > 1 && name[length - 1] == ' ') --length;
    for (const char* stop : names_) {
      int64_t same = 0;  // a stop's NUL differs from every character of name
      while (same < length && stop[same] == static_cast<char>(name[same])) ++same;
      if (same >= length && stop[length] == '\0') return false;
    }
    return true;
  }

 private:
  HctDxfNames names_;
  bool utf8_;
  std::array<uint64_t, 4> firstBytes_{};
};

// Where the value at valueAt of a group of code 0 or 2 ends when a skim to names passes over its
// name (StopNames::passes, for a group 0); -1 when it does not.
[[gnu::always_inline]] inline int64_t passedNameEnd(const uint8_t* bytes, int64_t size, int64_t valueAt,
                                                    uint16_t code, const StopNames& stops) {
  const int64_t end = skimmedValueEnd(bytes, size, valueAt, kSkimString);
  if (end < 0 || (code == 0 && !stops.passes(bytes + valueAt, end - 1 - valueAt))) return -1;
  return end;
}

// The code of the group at at as decodeBinaryCode decodes it, for the skim loop and the plain
// read: *code gets it and *valueAt where its value starts; false when the bytes left do not hold
// it whole. At least one byte is left at at (it lies before the end of the data), and two where
// codes take two bytes (the loop's limit and the roomy end see to it), so that only a one-byte
// code's escape needs a look at the bytes left.
template <bool TwoByteCodes>
[[gnu::always_inline]] inline bool skimmedCode(const uint8_t* bytes, int64_t size, int64_t at, uint16_t* code,
                                               int64_t* valueAt) {
  if (TwoByteCodes) {
    std::memcpy(code, bytes + at, sizeof *code);  // least significant byte first, as the machine keeps it
    *valueAt = at + 2;
    return true;
  }
  *code = bytes[at];
  *valueAt = at + 1;
  if (*code == 255) {
    if (size - (at + 1) < 2) return false;  // the escape is passed
    std::memcpy(code, bytes + at + 1, sizeof *code);
    *valueAt = at + 3;
  }
  return true;
}

// The groups 0 and 2 from from up to to that a skim passed over (each whole, so read again alike).
template <bool TwoByteCodes>
[[gnu::noinline]] int countPassedNames(const uint8_t* bytes, int64_t size, int64_t from, int64_t to) {
  int count = 0;
  for (int64_t at = from; at < to; ++count) {
    uint16_t code = 0;
    int64_t valueAt = 0;
    skimmedCode<TwoByteCodes>(bytes, size, at, &code, &valueAt);
    at = skimmedValueEnd(bytes, size, valueAt, kSkimString);
  }
  return count;
}

// passBinaryGroups for one code width. With PassNames, the groups 0 and 2 that passedNameEnd
// passes over are passed too, except those after the last other group passed: their values
// would be the reader's text, which a skim leaves empty, so they are left to the read after it.
template <bool TwoByteCodes, bool PassNames>
int passBinaryGroupsOf(HctDxfReader* reader, int most, int64_t stop, const StopNames* stops) {
  const SkimmedCodes& values = skimmedCodes();
  const uint8_t* bytes = reader->bytes;
  const int64_t size = reader->size;
  // A two-byte code needs two bytes left: a group that starts at or past the limit ends the loop.
  const int64_t limit = TwoByteCodes ? std::min(stop, size - 1) : stop;
  int64_t at = reader->position;
  int64_t start = -1;  // the last group passed that is not a name (its code is decoded again)
  int passed = 0;
  for (; passed < most && at < limit; ++passed) {
    uint16_t next = 0;
    int64_t valueAt = 0;
    if (!skimmedCode<TwoByteCodes>(bytes, size, at, &next, &valueAt)) break;
    const int8_t how = skimmedValueOfCode(values, next);
    if (PassNames && how == kSkimStop) [[unlikely]] {
      if (next == kCommentCode) break;
      const int64_t end = passedNameEnd(bytes, size, valueAt, next, *stops);
      if (end < 0) break;
      at = end;
      continue;
    }
    const int64_t end = skimmedValueEnd(bytes, size, valueAt, how);
    if (end < 0) break;
    start = at;
    at = end;
  }
  if (start < 0) return 0;
  uint16_t code = 0;
  int64_t valueAt = 0;
  skimmedCode<TwoByteCodes>(bytes, size, start, &code, &valueAt);
  if (PassNames) {  // names after the last other group are given back
    const int64_t end = skimmedValueEnd(bytes, size, valueAt, skimmedValueOfCode(values, code));
    if (end != at) {
      passed -= countPassedNames<TwoByteCodes>(bytes, size, end, at);
      at = end;
    }
  }
  reader->groupStart = start;
  reader->group.code = code;
  reader->group.text[0] = '\0';  // a skimmed value is passed over unread
  reader->position = at;
  reader->lastResult = kHctDxfReadOk;
  return passed;
}

// Passes over, one after another and at most most of them, the groups that start before the
// end of the data whose code is other than 0, 2 and the comment's and whose code and value are
// whole (skimmedValueEnd), each as hctDxfReadGroup reads it while skimming (the last one passed
// is left as that read leaves it); the groups passed. For a skimming binary reader.
int passBinaryGroups(HctDxfReader* reader, int most) {
  const int64_t stop = reader->dataEnd > 0 ? reader->dataEnd : reader->size;
  return reader->twoByteCodes != 0 ? passBinaryGroupsOf<true, false>(reader, most, stop, nullptr)
                                   : passBinaryGroupsOf<false, false>(reader, most, stop, nullptr);
}

// passBinaryGroups that passes over, too, the groups 0 and 2 a skim to names passes over.
int passBinaryGroupsAndNames(HctDxfReader* reader, int most, const StopNames& stops) {
  const int64_t stop = reader->dataEnd > 0 ? reader->dataEnd : reader->size;
  return reader->twoByteCodes != 0 ? passBinaryGroupsOf<true, true>(reader, most, stop, &stops)
                                   : passBinaryGroupsOf<false, true>(reader, most, stop, &stops);
}

// The next group that is not a comment, each read by read(reader), as hctDxfReadGroup reads it.
template <typename Read>
[[gnu::always_inline]] inline HctDxfReadResult readGroupPastComments(HctDxfReader* reader, Read read) {
  for (;;) {
    if (reader->dataEnd > 0 && reader->position >= reader->dataEnd) {
      reader->lastResult = kHctDxfReadEnd;
      return kHctDxfReadEnd;
    }
    const HctDxfReadResult result = read(reader);
    if (result != kHctDxfReadOk || reader->group.code != kCommentCode) {
      reader->lastResult = static_cast<int8_t>(result);
      return result;
    }
  }
}

// hctDxfReadGroup of an ASCII reader, and the general reading of a binary one, each kept apart
// from the other, so that each has the registers to itself.
[[gnu::noinline]] HctDxfReadResult readAsciiGroupPastComments(HctDxfReader* reader) {
  return readGroupPastComments(reader, [](HctDxfReader* r) { return readAsciiGroup(r); });
}
[[gnu::noinline]] HctDxfReadResult readBinaryGroupPastComments(HctDxfReader* reader) {
  return readGroupPastComments(reader, [](HctDxfReader* r) { return readBinaryGroup(r); });
}

// What readPlainBinaryGroup left to do: nothing (the group is not one it reads, or it is read
// whole), or the decoding of a UTF-8 file's text, the conversion of a handle's text or the store
// of a chunk (of codes 310-319, which is also given as text, or another), which are calls.
enum class PlainRead { other, done, utf8Text, handle, hexChunk, rawChunk };

// Reads the group at the reader's position, as readBinaryGroupPastComments would, when it is of
// the kinds nearly every group of a binary file is, without a call (so without a frame of its
// own): starting before the reader's roomy end (so before the end of the data, with its code and
// any number whole in the bytes left), not a comment, read with its value (not skimmed past), and
// a number, a chunk the bytes left hold whole, or a text or a handle's text that copyShortString
// takes. A number, and a code but for a one-byte code's escape, are taken without a look at the
// bytes left. *finishWith gets what the caller finishes the read with: for a UTF-8 file's text
// and for a handle the length of the text, which it decodes or converts; for a chunk where its
// value starts, which it stores. other for any other
// group, with nothing of the reader changed but the first bytes of its text (which the general
// reading then writes alike).
[[gnu::always_inline]] inline PlainRead readPlainBinaryGroup(HctDxfReader* reader, int64_t* finishWith) {
  const int64_t at = reader->position;
  if (at >= reader->roomyEnd) return PlainRead::other;
  const uint8_t* bytes = reader->bytes;
  uint16_t code = 0;
  int64_t valueAt = 0;
  const bool whole = reader->twoByteCodes != 0 ? skimmedCode<true>(bytes, reader->size, at, &code, &valueAt)
                                               : skimmedCode<false>(bytes, reader->size, at, &code, &valueAt);
  if (!whole || code == kCommentCode) return PlainRead::other;
  if (reader->skim != 0 && code != 0 && code != 2) return PlainRead::other;
  const HctDxfValueKind kind = hctDxfValueKind(code, true);
  const uint8_t* value = bytes + valueAt;
  HctDxfGroup* group = &reader->group;
  int64_t size = 0;
  PlainRead read = PlainRead::done;
  switch (kind) {
#if defined(__SSE2__)
    case HctDxfValueKind::text: {
      const int64_t length = copyShortString(value, reader->size - valueAt, group->text);
      if (length < 0) return PlainRead::other;
      group->code = code;  // trimName looks at it
      if (reader->utf8Text != 0) {
        *finishWith = length;
        read = PlainRead::utf8Text;
      } else {
        trimName(group, static_cast<size_t>(length));
      }
      size = length + 1;
      break;
    }
    case HctDxfValueKind::handle: {
      const int64_t length = copyShortString(value, reader->size - valueAt, group->text);
      if (length < 0) return PlainRead::other;
      *finishWith = length;
      read = PlainRead::handle;
      size = length + 1;
      break;
    }
#endif
    case HctDxfValueKind::binaryHex:
    case HctDxfValueKind::binaryRaw:
      if (reader->size - valueAt - 1 < value[0]) return PlainRead::other;
      *finishWith = valueAt;
      read = kind == HctDxfValueKind::binaryHex ? PlainRead::hexChunk : PlainRead::rawChunk;
      size = 1 + value[0];
      break;
    // Each kind of number its own case, so that one jump reaches its conversion; the roomy end
    // leaves the largest whole.
    case HctDxfValueKind::real:
      size = storeNumber(group, HctDxfValueKind::real, value, kLargestNumber);
      break;
    case HctDxfValueKind::int16:
      size = storeNumber(group, HctDxfValueKind::int16, value, kLargestNumber);
      break;
    case HctDxfValueKind::boolean:
      size = storeNumber(group, HctDxfValueKind::boolean, value, kLargestNumber);
      break;
    case HctDxfValueKind::int32:
      size = storeNumber(group, HctDxfValueKind::int32, value, kLargestNumber);
      break;
    case HctDxfValueKind::int64:
      size = storeNumber(group, HctDxfValueKind::int64, value, kLargestNumber);
      break;
    default:
      return PlainRead::other;
  }
  group->code = code;
  reader->groupStart = at;
  reader->position = valueAt + size;
  reader->lastResult = kHctDxfReadOk;
  return read;
}

// The group's text of length characters decoded from UTF-8 and trimmed, ending
// readAnyBinaryGroup's read.
[[gnu::noinline]] HctDxfReadResult decodeTakenText(HctDxfReader* reader, int64_t length) {
  trimName(&reader->group, decodeUtf8Text(reader, static_cast<size_t>(length)));
  return kHctDxfReadOk;
}

// The group's handle from its text of length characters, ending readAnyBinaryGroup's read.
[[gnu::noinline]] HctDxfReadResult convertHandleText(HctDxfReader* reader, int64_t length) {
  setHandleFromText(&reader->group, static_cast<size_t>(length));
  return kHctDxfReadOk;
}

// The group's chunk of kind from its value at valueAt, ending readAnyBinaryGroup's read.
[[gnu::noinline]] HctDxfReadResult storeTakenChunk(HctDxfReader* reader, HctDxfValueKind kind, int64_t valueAt) {
  storeChunk(reader, kind, reader->bytes + valueAt);
  return kHctDxfReadOk;
}

// hctDxfReadGroup of a binary reader: readPlainBinaryGroup reads the groups it can,
// readBinaryGroupPastComments any other.
HctDxfReadResult readAnyBinaryGroup(HctDxfReader* reader) {
  int64_t finishWith = 0;
  switch (readPlainBinaryGroup(reader, &finishWith)) {
    case PlainRead::done:
      return kHctDxfReadOk;
    case PlainRead::utf8Text:
      return decodeTakenText(reader, finishWith);
    case PlainRead::handle:
      return convertHandleText(reader, finishWith);
    case PlainRead::hexChunk:
      return storeTakenChunk(reader, HctDxfValueKind::binaryHex, finishWith);
    case PlainRead::rawChunk:
      return storeTakenChunk(reader, HctDxfValueKind::binaryRaw, finishWith);
    default:
      return readBinaryGroupPastComments(reader);
  }
}

// Skips the binary sentinel (up to and including its NUL) and chooses the code width.
// False when the file does not start with the sentinel.
bool skipSentinel(HctDxfReader* reader, int16_t versionIndex) {
  char sentinel[kHctDxfBinarySentinelSize];
  // The sentinel ends at its first NUL; look no further than its own length.
  int length = 0;
  bool terminated = false;
  for (; length < kHctDxfBinarySentinelSize && length < reader->size && !terminated; ++length) {
    sentinel[length] = static_cast<char>(reader->bytes[length]);
    terminated = sentinel[length] == 0;
  }
  if (!terminated || length <= kHctDxfBinaryMagicSize ||
      std::memcmp(sentinel, kHctDxfBinarySentinel, kHctDxfBinaryMagicSize) != 0) {
    return false;
  }
  reader->dataStart = length;
  reader->position = length;
  reader->twoByteCodes = versionIndex >= 5 ? 1 : 0;
  if (versionIndex == -1) {
    uint8_t first[2];
    if (readBytes(reader, first, 2) && first[0] == 0 && first[1] == 0) reader->twoByteCodes = 1;
    hctDxfSeek(reader, reader->dataStart);
  }
  return true;
}

// The reader's roomy end: the groups that start before it lie before the end of the data, and
// the bytes from each hold the longest code and the largest number whole.
void setRoomyEnd(HctDxfReader* reader) {
  const int64_t room = reader->size - (kLongestCode + kLargestNumber);
  const int64_t end = reader->dataEnd > 0 ? std::min(reader->dataEnd, room) : room;
  reader->roomyEnd = reader->bytes != nullptr && end > 0 ? end : 0;
}

// Line ends among bytes, counted as takeLine ends lines; afterEnd carries a line end whose
// partner (LF after CR, CR after LF) may still follow, across calls.
int64_t countLineEnds(const uint8_t* bytes, size_t count, int* afterEnd) {
  int64_t ends = 0;
  for (size_t i = 0; i < count; ++i) {
    const int byte = bytes[i];
    const bool partner = (*afterEnd == '\r' && byte == '\n') || (*afterEnd == '\n' && byte == '\r');
    *afterEnd = 0;
    if (partner) continue;
    if (byte == '\r' || byte == '\n') {
      ++ends;
      *afterEnd = byte;
    }
  }
  return ends;
}

// Skims as hctDxfSkimGroups does: pass(reader, most) passes over up to most of the groups that
// follow, each as the read of it would while skimming, without a read call each, and gives
// how many it passed; a group it does not pass is read by hctDxfReadGroup.
template <typename Pass>
[[gnu::always_inline]] inline HctDxfReadResult skimGroups(HctDxfReader* reader, int limit, int* count, Pass pass) {
  *count = 0;
  while (*count < limit) {
    if (const int passed = pass(reader, limit - *count); passed > 0) {
      *count += passed;
      continue;
    }
    ++*count;
    const HctDxfReadResult result = hctDxfReadGroup(reader);
    if (result != kHctDxfReadOk || reader->group.code == 0) return result;
  }
  return kHctDxfReadOk;
}

// hctDxfSkimGroups of a binary reader, kept apart from the ASCII skim.
[[gnu::noinline]] HctDxfReadResult skimBinaryGroups(HctDxfReader* reader, int limit, int* count) {
  return skimGroups(reader, limit, count, passBinaryGroups);
}

// skimBinaryGroups whose loop passes over the groups 0 and 2 passBinaryGroupsAndNames passes.
[[gnu::noinline]] HctDxfReadResult skimBinaryGroupsAndNames(HctDxfReader* reader, int limit,
                                                            const StopNames& stops, int* count) {
  return skimGroups(reader, limit, count,
                    [&stops](HctDxfReader* r, int most) { return passBinaryGroupsAndNames(r, most, stops); });
}

bool isNamed(const HctDxfReader* reader, HctDxfNames names) {
  if (reader->group.code != 0) return false;
  for (const char* name : names) {
    if (hctDxfGroupIs(reader, 0, name)) return true;
  }
  return false;
}

// hctDxfSkimToNames of a skimming binary reader: skims that pass over the groups 0 and 2 they
// may, one after another, until a named group 0, a read that does not succeed, or the limit.
[[gnu::noinline]] HctDxfReadResult skimBinaryToNames(HctDxfReader* reader, int limit, HctDxfNames names, int* count) {
  const StopNames stops(names, reader->utf8Text != 0);
  *count = 0;
  for (;;) {
    int reads = 0;
    const HctDxfReadResult result = skimBinaryGroupsAndNames(reader, limit - *count, stops, &reads);
    *count += reads;
    // A skim that succeeds ends at a group 0 or at its limit.
    if (result != kHctDxfReadOk || *count >= limit || isNamed(reader, names)) return result;
  }
}

}  // namespace

int hctDxfOpenReader(HctDxfReader* reader, HctFile* file, bool binary, int16_t versionIndex) {
  if (reader == nullptr || file == nullptr) {
    hctSetLastError(kHctErrDxfPrepare);
    return 0;
  }
  std::memset(reader, 0, sizeof *reader);
  reader->binary = binary ? 1 : 0;
  reader->size = hctSysFileSize(file);
  uint8_t* bytes = reader->size >= 0 && reader->size <= kHctDxfMaxFileSize ? readWholeFile(file, reader->size) : nullptr;
  reader->bytes = bytes;
  reader->file = file;
  if (bytes == nullptr || (binary && !skipSentinel(reader, versionIndex))) {
    hctDxfCloseReader(reader);
    hctSetLastError(kHctErrDxfPrepare);
    return 0;
  }
  setRoomyEnd(reader);
  return 1;
}

void hctDxfStartGroupIndex(HctDxfReader* reader) {
  if (reader == nullptr || reader->binary || reader->bytes == nullptr || reader->index != nullptr) return;
  reader->index = new (std::nothrow) HctDxfGroupIndex(reader->size, reader->position);
}

void hctDxfStopGroupIndex(HctDxfReader* reader) {
  if (reader != nullptr && reader->index != nullptr) reader->index->stopRecording();
}

void hctDxfCloseReader(HctDxfReader* reader) {
  if (reader == nullptr) return;
  delete reader->index;
  reader->index = nullptr;
  hctSysFree(const_cast<uint8_t*>(reader->bytes));
  reader->bytes = nullptr;
  reader->file = nullptr;
  reader->size = 0;
  reader->position = 0;
  reader->roomyEnd = 0;
}

HctDxfReadResult hctDxfReadGroup(HctDxfReader* reader) {
  return reader->binary ? readAnyBinaryGroup(reader) : readAsciiGroupPastComments(reader);
}

HctDxfReadResult hctDxfSkimGroups(HctDxfReader* reader, int limit, int* count) {
  if (reader->binary != 0 && reader->skim != 0) return skimBinaryGroups(reader, limit, count);
  const bool plain = skimsPlainGroups(reader);  // nothing read here changes it
  return skimGroups(reader, limit, count, [plain](HctDxfReader* r, int) { return plain && skimPlainGroup(r) ? 1 : 0; });
}

HctDxfReadResult hctDxfSkimToNames(HctDxfReader* reader, int limit, HctDxfNames names, int* count) {
  if (reader->binary == 0 || reader->skim == 0) return hctDxfSkimGroups(reader, limit, count);
  return skimBinaryToNames(reader, limit, names, count);
}

int64_t hctDxfLineAt(HctDxfReader* reader, int64_t position) {
  if (reader->bytes == nullptr) return 0;
  const int64_t end = position < reader->size ? position : reader->size;
  int afterEnd = 0;
  return 1 + countLineEnds(reader->bytes, static_cast<size_t>(end > 0 ? end : 0), &afterEnd);
}

int64_t hctDxfTell(const HctDxfReader* reader) { return reader->position; }

int hctDxfSeek(HctDxfReader* reader, int64_t position) {
  if (position < reader->dataStart || position > reader->size) return 0;
  reader->position = position;
  if (reader->index != nullptr) reader->index->sought(position, reader->bytes, reader->size);
  return 1;
}

void hctDxfMarkDataEnd(HctDxfReader* reader) { hctDxfSetDataEnd(reader, hctDxfTell(reader)); }

void hctDxfSetDataEnd(HctDxfReader* reader, int64_t position) {
  reader->dataEnd = position;
  setRoomyEnd(reader);
}

void hctDxfSeekDataEnd(HctDxfReader* reader) {
  hctDxfSeek(reader, reader->dataEnd > 0 ? reader->dataEnd : reader->size);
}

int64_t hctDxfRemaining(const HctDxfReader* reader) {
  const int64_t left = bytesLeft(reader);
  return left > 0 ? left : 0;
}

bool hctDxfGroupIs(const HctDxfReader* reader, uint16_t code, const char* text) {
  if (reader->group.code != code) return false;
  // The first characters are looked at first: most names differ there.
  return text == nullptr || (reader->group.text[0] == text[0] && std::strcmp(reader->group.text, text) == 0);
}

int32_t hctDxfClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void hctDxfChunkFromText(const HctDxfGroup& group, HctDxfChunkText* chunk) {
  chunk->count = 0;
  hctHexToBytes(group.text, chunk->bytes, sizeof chunk->bytes, &chunk->count);
}

std::span<const uint8_t> hctDxfChunkBytes(const HctDxfReader& reader, HctDxfChunkText* chunk) {
  const HctDxfGroup& group = reader.group;
  if (reader.binary != 0) return {group.binary, group.binaryLength};
  hctDxfChunkFromText(group, chunk);
  return {chunk->bytes, static_cast<size_t>(chunk->count)};
}

bool hctDxfTextIsNoNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '+' || *text == '-') ++text;
  if (hctStrNCmpNoCase(text, "nan", 3) == 0 || hctStrNCmpNoCase(text, "inf", 3) == 0) return true;
  const char* digits = text;
  while (static_cast<unsigned char>(*text - '0') <= 9) ++text;
  return text != digits && text[0] == '.' && text[1] == '#';
}

bool hctDxfGroupTrueColour(const HctDxfReader& reader, int32_t* rgb) {
  const HctDxfGroup& group = reader.group;
  if (reader.binary == 0) {
    const char* text = group.text;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '+' || *text == '-') ++text;
    const char* digits = text;
    while (static_cast<unsigned char>(*text - '0') <= 9) ++text;
    const char* end = text;
    while (*end == ' ' || *end == '\t') ++end;
    const int64_t value = parseInteger(group.text);
    if (text == digits || *end != '\0' || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<uint32_t>::max())
      return false;
    *rgb = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFFFu);
    return true;
  }
  *rgb = hctDxfGroupInt32(group) & 0xFFFFFF;
  return true;
}

double hctDxfGroupReal(const HctDxfGroup& group) {
  switch (hctDxfValueKind(group.code, false)) {
    case HctDxfValueKind::real:
      return group.real;
    case HctDxfValueKind::int16:
    case HctDxfValueKind::boolean:
      return group.int16;
    case HctDxfValueKind::int32:
    case HctDxfValueKind::int64:
      return group.int32;
    default:
      return textReal(group.text);
  }
}

int32_t hctDxfGroupInt32(const HctDxfGroup& group) {
  switch (hctDxfValueKind(group.code, false)) {
    case HctDxfValueKind::real:
      return hctDxfClampToInt32(group.real);
    case HctDxfValueKind::int16:
    case HctDxfValueKind::boolean:
      return group.int16;
    case HctDxfValueKind::int32:
    case HctDxfValueKind::int64:
      return group.int32;
    default:
      return saturate32(parseInteger(group.text));
  }
}

int32_t hctDxfGroupCount(const HctDxfGroup& group) {
  const HctDxfValueKind kind = hctDxfValueKind(group.code, false);
  return kind == HctDxfValueKind::int16 || kind == HctDxfValueKind::boolean ? group.int32 : hctDxfGroupInt32(group);
}

int16_t hctDxfGroupInt16(const HctDxfGroup& group) {
  switch (hctDxfValueKind(group.code, false)) {
    case HctDxfValueKind::int16:
    case HctDxfValueKind::boolean:
      return group.int16;
    case HctDxfValueKind::real:
      return saturate16(hctDxfClampToInt32(group.real));
    default:
      return low16(hctDxfGroupInt32(group));
  }
}

HctFile* hctDxfOpenMemory(const void* data, size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  return fmemopen(const_cast<void*>(data), size, "rb");
}
