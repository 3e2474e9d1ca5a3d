// The DWG bit-stream reader: values packed most significant bit first without byte
// alignment, as the R13, R14 and R2000 layouts store the header, the classes and every
// object. One reader is current at a time; the reading functions take no reader argument.
//
// A reader works on a bounded window: the bytes in its buffer plus what its source (the
// later blocks of a large object in the file, or a blob stream) can still deliver. It
// always knows how many bits are left (hctBitsLeft). Reading past the end yields 0 bits,
// never touches memory outside the buffer, and marks the reader damaged; a length or count
// read from the data that exceeds the bits left is refused the same way.
#pragma once

#include <cstdint>
#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/text_cuts.h"

struct HctStream;

// A handle reference: the handle and its reference kind (1 soft pointer, 2 hard pointer,
// 3 soft owner, 4 hard owner; 0 when the reference was refused).
struct HctHandleRef {
  HctHandle handle;
  uint8_t kind;
};

// Size of every later block of a large object (the last one carries 2 more CRC bytes).
inline constexpr uint32_t kHctBitBlockSize = 32768;
// Largest piece taken from a source stream by one refill.
inline constexpr uint32_t kHctBitStreamPiece = 65504;
// Size of the readers' shared read buffer.
inline constexpr uint32_t kHctReadBufferSize = 131072;

// The state of one bit reader. The first fields follow the drawing's record; the last ones
// describe the window and where refills come from.
struct HctBitReader {
  uint32_t objectStart = 0;     // file position of the object's size field
  uint32_t dataStart = 0;       // file position of the first byte after the size field(s)
  int16_t blockCount = 1;       // blocks of the current object
  int16_t blockIndex = 0;       // block now in the buffer (0 first)
  uint16_t bitMask = 0;         // bit last consumed in the current byte; 0x100 none; 0 used up
  uint8_t largeObject = 0;      // 1 when the object's size needed two size words
  uint32_t bytesLeft = 0;       // bytes left in the buffer, the current byte included
  uint32_t firstBlockSize = 0;  // bytes loaded by the first read of the object
  const uint8_t* readPointer = nullptr;  // current byte
  uint32_t bitSize = 0;         // object data size in bits as stored in the object
  uint32_t reactorCount = 0;    // reactor count of a non-entity object
  HctHandle xrefBlockHandle{};  // external-reference block of the table record being read
  HctStream* sourceStream = nullptr;  // stream that refills take bytes from, or null
  uint32_t sourceRemaining = 0;       // bytes still to take from the source stream

  const uint8_t* bufferStart = nullptr;  // first byte of the data now in the buffer
  uint8_t* loadBuffer = nullptr;         // where refills load (null: memory window)
  uint32_t loadCapacity = 0;             // bytes the load buffer holds
  HctFile* file = nullptr;             // file of the later blocks, or null
  uint64_t fileEnd = 0;                  // size of that file: later blocks never pass it
  uint8_t damaged = 0;  // 1 once a read ran past the end or a count/length was refused
};

// Where the later blocks of an object lie in the file (set by the object start).
struct HctBitFileBlocks {
  HctFile* file = nullptr;
  uint32_t objectStart = 0;
  uint32_t dataStart = 0;
  int16_t blockCount = 1;       // 1 when the object fits its first block
  uint32_t firstBlockSize = 0;  // bytes of the first block (already in the buffer)
  uint8_t largeObject = 0;
  uint64_t fileSize = 0;        // size of file when the caller knows it (0: asked of the file)
};

// --- Setting up and choosing the reader --------------------------------------------------

// Sets the reader up over size bytes in memory (no refill): mask 0x100, bytes left = size.
// The bytes must stay valid while the reader is used.
void hctBitReaderOpenMemory(HctBitReader* reader, const uint8_t* data, uint32_t size);
// Sets the reader up over an object whose first block (bytesLoaded bytes) is already in
// buffer; later blocks (32,768 bytes, the last 32,770) are read from blocks.file into the
// same buffer, which holds capacity bytes. The bits left never count bytes beyond the end
// of the file. A block that does not fit, a failed seek or an empty read ends the data
// (damaged).
void hctBitReaderOpenFile(HctBitReader* reader, uint8_t* buffer, uint32_t capacity,
                          uint32_t bytesLoaded, const HctBitFileBlocks& blocks);
// Sets the reader up to take count bytes from a read cursor, at most 65,504 (and at most
// capacity) per refill, into buffer. count is cut to what the stream still holds.
void hctBitReaderOpenStream(HctBitReader* reader, uint8_t* buffer, uint32_t capacity,
                            HctStream* stream, uint32_t count);

// Makes the reader current (null: an empty reader that yields only 0 bits).
void hctSetCurrentBitReader(HctBitReader* reader);
// The current reader (never null).
HctBitReader* hctCurrentBitReader();

// Bits the current reader can still deliver (buffer and source).
uint64_t hctBitsLeft();
// 1 when the current reader ran past its end or refused a count or length read from it.
int hctBitReaderDamaged();

// --- Bit-stream values (all from the current reader) -------------------------------------

namespace hct_detail {
extern HctBitReader* currentBitReader;
}

// Internal: moves to the next byte (loading the next block or stream piece when the buffer
// is used up) and returns its top bit; 0 with the reader damaged when nothing is left.
uint32_t hctBitRefill();

// B: one bit, 0 or 1.
inline uint32_t hctReadBit() {
  HctBitReader& r = *hct_detail::currentBitReader;
  r.bitMask >>= 1;
  if (r.bitMask != 0) return (*r.readPointer & r.bitMask) != 0 ? 1u : 0u;
  return hctBitRefill();
}
// BB: two bits, first bit high (0 to 3).
uint32_t hctReadBitPair();
// Consumes count bits; a count above the bits left consumes all of them and marks damage.
void hctSkipBits(uint32_t count);
// BS: 00 a little-endian short, 01 an unsigned byte, 10 zero, 11 256.
int16_t hctReadBitShort();
// RC: the next 8 bits.
uint8_t hctReadRawChar();
// RS: 2 raw chars, little-endian.
int16_t hctReadRawShort();
// BL: 00 a little-endian long, 01 an unsigned byte, 10 and 11 zero.
int32_t hctReadBitLong();
// RL: 4 raw chars, little-endian.
int32_t hctReadRawLong();
// RD: 8 raw chars as a little-endian double; zero/denormal/infinite/NaN become +0.0.
void hctReadRawDouble(double* out);
// BD: 1x 0.0, 01 1.0, 00 RD.
void hctReadBitDouble(double* out);
// Bit double with default: 00 the default, 01 the default with bytes 0-3 replaced, 10 with
// bytes 4-5 and then 0-3 replaced (no exponent rule for 01 and 10), 11 RD.
void hctReadBitDoubleDefault(double* out, double defaultValue);
// 3BD: three BD.
void hctReadPoint3d(double out[3]);
// 2RD: two RD.
void hctReadPoint2dRaw(double out[2]);
// Three bit doubles with default, each against the matching coordinate of defaults.
void hctReadPointDefault(double out[3], const double defaults[3]);
// B, 2RD, then z: 0.0 when the bit was 1, else RD.
void hctReadFlaggedPoint(double out[3]);
// A line's two points: flag B; start.x RD; end.x default start.x; start.y RD; end.y
// default start.y; z both 0.0 with the flag, else start.z RD, end.z default start.z.
void hctReadLinePoints(double start[3], double end[3]);
// count raw chars into buffer, exactly the bytes as they stand in the stream. A count
// above the bytes left zero-fills the buffer, consumes the rest and marks damage: 0; else 1.
int hctReadBytes(uint8_t* buffer, uint32_t count);
// T: BS length, then that many bytes; the buffer holds maximum + 1 bytes and gets a NUL.
// A text longer than maximum reports fatal 5, consumes all its bytes, keeps the first
// maximum and is counted as a text of its kind the load cut (hctNoteTextCut). A length
// above the bytes left reports fatal 5, consumes the rest, marks damage, gives an empty text
// and returns 0. Returns the stored length (above maximum for a text cut).
uint32_t hctReadText(char* buffer, uint32_t maximum, HctTextKind kind = HctTextKind::other);
// H: code/counter byte and counter bytes right-aligned into out. Returns the counter;
// 0 with the null handle for counter 0, and for a counter above 8 (fatal 5, damage).
int hctReadHandle(HctHandle* out);
// H with its reference kind: kind = (code AND 3) + 1 (DWG 4 → 1, 5 → 2, 2 → 3, 3 → 4).
// A counter above 8 gives the null handle with kind 0 (fatal 5, damage). Returns the counter.
int hctReadHandleRef(HctHandleRef* out);
// H resolved against base: codes below 6 absolute; 6 +1, 8 -1 (no bytes), 10 +offset,
// 12 -offset. A counter above 8 gives the null handle (fatal 5, damage).
void hctReadRelativeHandle(const HctHandle* base, HctHandle* out);
// BL stored into a 32-bit count. The count is refused (0 stored, fatal 5, damage, result
// 0) when count × minBitsPerItem exceeds the bits left; 1 otherwise.
int hctReadCount(uint32_t* out, uint32_t minBitsPerItem = 1);
// File position of the byte under the read pointer.
uint32_t hctBitTell();
