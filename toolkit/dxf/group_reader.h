// Reading DXF groups (a group code and its value) from ASCII and binary DXF files. The
// reader takes the whole file (or a memory buffer opened as one) into memory when it opens
// and then reads groups from there: positions are offsets into those bytes, and every read
// is checked against the bytes that are left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/core/errors.h"
#include "toolkit/core/group_codes.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"

// Characters a text line (or a binary string) may hold; one more is error 298.
inline constexpr int kHctDxfMaxLineLength = 2050;
// Bytes of a group's text (the longest line and its NUL).
inline constexpr int kHctDxfTextCapacity = kHctDxfMaxLineLength + 1;
// Bytes of an ASCII line read before its length is judged; a longer line is error 298.
inline constexpr int kHctDxfRawLineLimit = 131072;
// Largest file the reader takes (2 GiB less one byte): offsets are kept in 32 bits, and the
// reader holds no more than this in memory.
inline constexpr int64_t kHctDxfMaxFileSize = 2147483647;
// Bytes of a binary chunk (a length byte gives at most 255).
inline constexpr int kHctDxfChunkCapacity = 256;

// The binary file's sentinel: "AutoCAD Binary DXF", CR, LF, SUB, NUL.
inline constexpr char kHctDxfBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr int kHctDxfBinarySentinelSize = 22;  // with the NUL
// The part of the sentinel that identifies a binary file.
inline constexpr int kHctDxfBinaryMagicSize = 18;

// Error codes of the group reader: kHctErrDxfLongLine for a line of 2,051 characters or more,
// kHctErrDxfCodeLetter for a group-code line that is not a number.

// The group last read. Only the fields the code's kind selects are refreshed; ASCII files
// also refresh text for every kind.
class HctDxfGroupIndex;

struct HctDxfGroup {
  uint16_t code;
  char text[kHctDxfTextCapacity];
  double real;
  int16_t int16;
  int32_t int32;  // of a 16-bit group as well: its value whole (hctDxfGroupCount)
  HctHandle handle;
  uint16_t binaryLength;  // bytes in binary (1004 of binary files)
  uint8_t binary[kHctDxfChunkCapacity];
};

// Result of hctDxfReadGroup.
enum HctDxfReadResult : int {
  kHctDxfReadFailed = -1,  // damaged data; the context's last error says why
  kHctDxfReadEnd = 0,      // no further group (end of the data)
  kHctDxfReadOk = 1,
};

// A group reader over one file's bytes. The file is not owned; the bytes are, until
// hctDxfCloseReader.
struct HctDxfReader {
  HctFile* file;
  const uint8_t* bytes;  // the whole file, read when the reader opened (16 zero bytes follow)
  int64_t position;      // the byte the next read starts at
  uint8_t binary;        // 1 for a binary DXF file
  uint8_t twoByteCodes;  // binary files: group codes take two bytes
  uint8_t skim;          // 1: ASCII values other than codes 0 and 2 are passed over
  uint8_t chunkBytes;    // 1: a binary chunk of codes 310 to 319 keeps its bytes alone (no text)
  int64_t size;          // bytes of the file
  int64_t dataStart;     // first byte after the binary sentinel (0 for ASCII)
  int64_t groupStart;    // position of the code of the group last read
  int8_t lastResult;     // HctDxfReadResult of the last hctDxfReadGroup
  int64_t dataEnd;       // first byte after the 0 "EOF" group once found (0 = not yet):
                         // a read starting at or past it gives the end of the data
                         // (hctDxfSetDataEnd sets it)
  int64_t roomyEnd;      // binary files: a group starting before it lies before the end of the
                         // data, its code and any number whole in the bytes (0 for none)
  uint8_t utf8Text;      // 1: texts are UTF-8, decoded into the code page textCodePage
  int16_t textCodePage;  // code-page index of decoded texts
  HctDxfGroupIndex* index;  // the groups an ASCII file's opening pass read, or null
  HctDxfGroup group;
};

// Prepares reader over file: the file's bytes are read whole into memory (the file is
// left at its end and not read again). For a binary file the sentinel is skipped (up to and
// including its NUL) and the code width chosen: two bytes for version index 5 and above,
// or when the two bytes after the sentinel are both zero (a file of unknown version, index
// -1, that begins with a two-byte code); else one byte. The reader is left at the first
// group. 1; 0 with error 14 for a null argument, a file whose size cannot be found or
// exceeds kHctDxfMaxFileSize, whose bytes cannot be held or read whole, or a binary file
// without its sentinel (the reader then holds no file and no bytes).
int hctDxfOpenReader(HctDxfReader* reader, HctFile* file, bool binary, int16_t versionIndex);
// Records where the groups read from now on lie (an ASCII reader at its data start; nothing
// for a binary one, whose groups' codes and sizes a read takes from the bytes in fewer steps
// than from a record), so that reading them again after a seek takes each group's code and value
// line from the record instead of reading its lines again (toolkit/dxf/detail/group_index.h);
// the groups read and every failure stay the same. Recording ends at the first seek or at
// hctDxfStopGroupIndex; the record lives until the reader closes. Nothing is recorded when
// memory is short.
void hctDxfStartGroupIndex(HctDxfReader* reader);
void hctDxfStopGroupIndex(HctDxfReader* reader);
// Frees the bytes and the group record the reader holds and forgets its file; reading then
// gives the end of the data. Safe for a reader that never opened or is already closed (zeroed), or null.
void hctDxfCloseReader(HctDxfReader* reader);

// Reads the next group into reader->group, skipping comments (code 999). ASCII: empty
// lines before a code are skipped, a line is cut at its first byte below 32 other than
// TAB, a line of 2,051 characters or more fails with 298 (fatal 6), a code line holding a
// letter or no number fails with 299 (fatal 6). Binary: a string longer than 2,050 bytes
// fails with 298 (fatal 5); a value cut short by the end of the file ends the data.
// Handle texts of more than 16 digits give the null handle. With utf8Text set, each text
// value is decoded by hctDxfUtf8ToDrawingText (invalid bytes become "?"). Once dataEnd is set, nothing
// at or past it is read (kHctDxfReadEnd), so bytes after the EOF group are never looked at.
// With skim set, a group other than 0 and 2 keeps its code and no value (its text is empty;
// for walks that only look for names): an ASCII value line is passed over unread, a binary
// value that is whole is passed over unconverted; the groups' places, the ends and the
// failures are the same. With chunkBytes set, a binary chunk of codes 310 to 319 keeps its
// bytes (binary, binaryLength) without their hexadecimal text.
HctDxfReadResult hctDxfReadGroup(HctDxfReader* reader);

// Reads groups one after another as hctDxfReadGroup reads them (skim set, for walks that
// look only at names), until a group of code 0 has been read, a read gives anything but
// kHctDxfReadOk, or limit reads (at least 1) were made; *count gets the reads made, the last
// one included. The result is the last read's. The groups a skim passes over are read in a
// loop of their own, without a call each.
HctDxfReadResult hctDxfSkimGroups(HctDxfReader* reader, int limit, int* count);

// A list of names (of groups 0, or of sections).
using HctDxfNames = std::span<const char* const>;

// Reads groups as hctDxfSkimGroups reads them. A skimming binary reader reads on past the groups
// 0 it reads, until a group 0 named one of names has been read, a read gives anything but
// kHctDxfReadOk, or limit reads (at least 1) were made: *count gets the reads made, the last one
// included, and the result is the last read's. It passes over the groups 0 of other names and
// the groups 2 in its loop of skimmed groups when each is whole, is followed in that loop by a
// group it skims, and, for a group 0, has a name of ASCII characters; any other is read as
// hctDxfReadGroup reads it. Any other reader ends at every group 0 as hctDxfSkimGroups does.
HctDxfReadResult hctDxfSkimToNames(HctDxfReader* reader, int limit, HctDxfNames names, int* count);

// Marks the current position as the end of the data (called just after the 0 "EOF" group).
void hctDxfMarkDataEnd(HctDxfReader* reader);
// Sets the end of the data at position (0: not known), as hctDxfMarkDataEnd there would.
void hctDxfSetDataEnd(HctDxfReader* reader, int64_t position);
// Moves to the end of the data (the marked end, else the end of the file), where the next
// read gives kHctDxfReadEnd; used when the section a pass would start at is absent.
void hctDxfSeekDataEnd(HctDxfReader* reader);

// The line of an ASCII file that starts at position (a group's start): 1 plus the line ends
// before it, each counted as the reader counts them (CR, LF, CR LF and LF CR end one line).
// The reader's position is kept. 0 for a reader without bytes.
int64_t hctDxfLineAt(HctDxfReader* reader, int64_t position);

// The current position (the byte the next read starts at).
int64_t hctDxfTell(const HctDxfReader* reader);
// Moves to position (between the data start and the file size). 1; 0 outside that range.
int hctDxfSeek(HctDxfReader* reader, int64_t position);
// Bytes left from the current position to the end of the file.
int64_t hctDxfRemaining(const HctDxfReader* reader);

// The first byte below 32 at or after start among the bytes before limit; limit when there is
// none. Eight bytes are looked at a step, or sixteen (SSE2 only); a step may read up to fifteen
// bytes past limit, which must be readable (the reader keeps zeros after a file's bytes), and
// what it finds there is not taken. The reader uses the widest the processor has.
int64_t hctDxfFirstControlByteByWords(const uint8_t* bytes, int64_t start, int64_t limit);
#if defined(__SSE2__)
int64_t hctDxfFirstControlByteBySixteen(const uint8_t* bytes, int64_t start, int64_t limit);
#endif

// True when the group last read has that code and (when text is not null) that text.
bool hctDxfGroupIs(const HctDxfReader* reader, uint16_t code, const char* text);

// Whether the text of a real spells no number: after blanks and a sign, nan or infinity in
// any letter case ("nan", "-INF", "infinity"), or the forms Microsoft's runtime writes for
// them, digits, a point and "#" ("1.#QNAN", "-1.#IND", "1.#INF", "1.#SNAN"). The reader takes
// such a real as 0; what reads an entity's places and sizes looks at the text to refuse it.
bool hctDxfTextIsNoNumber(const char* text);

// The group's value as a real, a 32-bit and a 16-bit integer, whatever its kind: numbers
// of another kind are converted (saturating), texts parsed (one that spells no number as 0).
double hctDxfGroupReal(const HctDxfGroup& group);
int32_t hctDxfGroupInt32(const HctDxfGroup& group);
int16_t hctDxfGroupInt16(const HctDxfGroup& group);
// The group's value as a count: as hctDxfGroupInt32, but a 16-bit group of an ASCII file keeps
// the value its text gives whole (saturating at 32 bits), where hctDxfGroupInt16 keeps its low
// 16 bits: a count past 16 bits is damage to tell, not a smaller count.
int32_t hctDxfGroupCount(const HctDxfGroup& group);
// The current group's true colour (420, 421: 0xRRGGBB, the low 24 bits of its number) in
// rgb; false, rgb untouched, when its value is no 32-bit integer: an ASCII text that is not
// digits after blanks and one sign, with nothing but blanks after them, or one past 32 bits
// (signed or not: a colour word written unsigned is one). A binary file's number always is one.
bool hctDxfGroupTrueColour(const HctDxfReader& reader, int32_t* rgb);

// The bytes of a chunk group's hexadecimal text, as many as fit (hctHexToBytes).
struct HctDxfChunkText {
  uint8_t bytes[kHctDxfMaxLineLength / 2 + 1];
  int32_t count = 0;
};
void hctDxfChunkFromText(const HctDxfGroup& group, HctDxfChunkText* chunk);
// The bytes of the chunk group the reader read last: a binary file's as they were read (its
// hexadecimal text is not decoded again), an ASCII file's from its text into chunk
// (hctDxfChunkFromText).
std::span<const uint8_t> hctDxfChunkBytes(const HctDxfReader& reader, HctDxfChunkText* chunk);

// A double clamped into the int32 range (NaN gives 0), then truncated toward zero.
int32_t hctDxfClampToInt32(double value);

// Opens size bytes of memory as a read-only file for the reader (the memory must outlive
// the file). Null for a null buffer or when the file cannot be made. Close it with
// hctSysFclose.
HctFile* hctDxfOpenMemory(const void* data, size_t size);
