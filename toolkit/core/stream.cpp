#include "toolkit/core/stream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <type_traits>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"

namespace {

// The block of the thread's last closed cursor over a blob of the default chunk size, kept for
// its next such cursor: cursors mostly come and go one after another.
struct CursorBlockFree {
  void operator()(HctStream* stream) const { hctSysFree(stream); }
};
thread_local std::unique_ptr<HctStream, CursorBlockFree> t_spareCursor;

// A cursor over blob, fields copied, its buffer in the same block right after it; null on
// shortage (210).
HctStream* allocateCursor(HctBlob* blob) {
  HctStream* stream = blob->chunkSize == kHctDefaultChunkSize ? t_spareCursor.release() : nullptr;
  if (stream == nullptr)
    stream = static_cast<HctStream*>(hctSysMalloc(sizeof(HctStream) + static_cast<size_t>(blob->chunkSize)));
  if (stream == nullptr) {
    hctSetLastError(kHctErrBlobBuffer);
    hctReportFatal(2);
    return nullptr;
  }
  *stream = HctStream{};
  stream->fields = *blob;
  stream->buffer = reinterpret_cast<uint8_t*>(stream + 1);
  stream->blob = blob;
  return stream;
}

void releaseCursor(HctStream* stream) {
  if (stream->fields.chunkSize == kHctDefaultChunkSize && t_spareCursor == nullptr) t_spareCursor.reset(stream);
  else hctSysFree(stream);
}

// Read state at the start of the stored data.
void startReading(HctStream* stream) {
  stream->writing = 0;
  stream->remaining = stream->fields.total;
  stream->position = 0;
  stream->available = 0;
  stream->nextChunk = stream->fields.chunks ? stream->fields.chunks->first : nullptr;
}

// Stores the buffered bytes as one chunk (full or last); 1, or 0 when it cannot (222).
// An appending cursor's buffer holds a copy of the blob's old last chunk: the old chunk is
// dropped only once its copy is stored, so a failed store loses none of its bytes.
int storeBuffer(HctStream* stream) {
  if (stream->position == 0) return 1;
  if (hctListAppendCopy(stream->buffer, static_cast<size_t>(stream->position), stream->fields.chunks) == nullptr) {
    if (stream->replaced != nullptr) {
      stream->fields.total += static_cast<int32_t>(hctNodePayloadSize(stream->replaced));
      stream->replaced = nullptr;
    }
    hctSetLastError(kHctErrChunkMemory);
    return 0;
  }
  if (stream->replaced != nullptr) {
    hctListFreeNode(hctListUnlinkNode(stream->fields.chunks, stream->replaced));
    stream->replaced = nullptr;
  }
  stream->fields.total += stream->position;
  stream->position = 0;
  return 1;
}

// Copies the cursor's fields into its blob; a chunk list the blob no longer uses is freed.
void writeBack(HctStream* stream) {
  HctBlob* blob = stream->blob;
  if (blob->chunks != stream->fields.chunks) hctListFree(blob->chunks);
  blob->chunks = stream->fields.chunks;
  blob->total = stream->fields.total;
}

// Loads the next chunk into the empty buffer; 0 when the chunk list is shorter than total
// says (a damaged blob).
int loadNextChunk(HctStream* stream) {
  int32_t size = stream->fields.chunkSize < stream->remaining ? stream->fields.chunkSize : stream->remaining;
  HctListNode* chunk = stream->nextChunk;
  if (chunk == nullptr || hctNodePayloadSize(chunk) < static_cast<size_t>(size)) return 0;
  std::memcpy(stream->buffer, hctNodePayload(chunk), static_cast<size_t>(size));
  stream->nextChunk = chunk->next;
  stream->position = 0;
  stream->available = static_cast<int16_t>(size);
  return 1;
}

template <typename T>
int readLittleEndian(HctStream* stream, T* destination) {
  uint8_t bytes[sizeof(T)];
  if (destination == nullptr || !hctStreamRead(stream, bytes, sizeof bytes)) return 0;
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
  Bits bits = 0;
  for (size_t i = sizeof(T); i-- > 0;) bits = static_cast<Bits>((bits << 8) | bytes[i]);
  *destination = std::bit_cast<T>(bits);
  return 1;
}

template <typename T>
int writeLittleEndian(HctStream* stream, T value) {
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
  auto bits = std::bit_cast<Bits>(value);
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  return hctStreamWrite(stream, bytes, sizeof bytes);
}

template <typename T>
int readArray(HctStream* stream, T* destination, size_t count) {
  if (destination == nullptr && count > 0) return 0;
  for (size_t i = 0; i < count; ++i)
    if (!readLittleEndian(stream, destination + i)) return 0;
  return 1;
}

template <typename T>
int writeArray(HctStream* stream, const T* source, size_t count) {
  if (source == nullptr) return 0;
  for (size_t i = 0; i < count; ++i)
    if (!writeLittleEndian(stream, source[i])) return 0;
  return 1;
}

// Copies count bytes: the counts of the fixed-size transfers by a copy of their own size, so
// that the few bytes most reads and writes move take no call.
inline void copyFew(uint8_t* to, const uint8_t* from, size_t count) {
  switch (count) {
    case 1: *to = *from; return;
    case 2: std::memcpy(to, from, 2); return;
    case 4: std::memcpy(to, from, 4); return;
    case 8: std::memcpy(to, from, 8); return;
    default: std::memcpy(to, from, count); return;
  }
}

}  // namespace

// --- Opening and closing ---------------------------------------------------------------

HctStream* hctStreamOpenWrite(HctBlob* blob) {
  if (blob == nullptr || blob->chunkSize < 1) return nullptr;
  HctStream* stream = allocateCursor(blob);
  if (stream == nullptr) return nullptr;
  stream->fields.chunks = hctListNew();
  if (stream->fields.chunks == nullptr) {
    releaseCursor(stream);
    hctSetLastError(kHctErrBlobBuffer);
    return nullptr;
  }
  stream->fields.total = 0;
  stream->writing = 1;
  return stream;
}

HctStream* hctStreamOpenAppend(HctBlob* blob) {
  if (blob == nullptr || blob->chunks == nullptr || blob->chunks->count == 0) return hctStreamOpenWrite(blob);
  HctList* chunks = blob->chunks;
  int64_t lastBytes = static_cast<int64_t>(blob->total) - static_cast<int64_t>(blob->chunkSize) * (chunks->count - 1);
  // A total that disagrees with the chunks would make the cursor write outside its buffer.
  if (lastBytes < 1 || lastBytes > blob->chunkSize || hctNodePayloadSize(chunks->last) != static_cast<size_t>(lastBytes))
    return nullptr;
  HctStream* stream = allocateCursor(blob);
  if (stream == nullptr) return nullptr;
  stream->writing = 1;
  if (lastBytes < blob->chunkSize) {
    // Continue the partly filled last chunk: copy it into the buffer; the chunk stays stored
    // until the buffer is stored in its place.
    HctListNode* last = hctListTail(chunks);
    std::memcpy(stream->buffer, hctNodePayload(last), static_cast<size_t>(lastBytes));
    stream->replaced = last;
    stream->fields.total -= static_cast<int32_t>(lastBytes);
    stream->position = static_cast<int16_t>(lastBytes);
  }
  return stream;
}

HctStream* hctStreamOpenRead(HctBlob* blob) {
  if (blob == nullptr || blob->chunkSize < 1) return nullptr;
  HctStream* stream = allocateCursor(blob);
  if (stream != nullptr) startReading(stream);
  return stream;
}

int hctStreamRewind(HctStream* stream) {
  if (stream == nullptr) return 0;
  if (stream->writing) {
    // Keep what was written: store the buffered bytes and publish the new contents.
    if (!storeBuffer(stream)) return 0;
    writeBack(stream);
  }
  startReading(stream);
  return 1;
}

int hctStreamClose(HctStream* stream) {
  if (stream == nullptr) return 0;
  int result = 1;
  if (stream->writing) {
    result = storeBuffer(stream);
    writeBack(stream);
  }
  releaseCursor(stream);
  return result;
}

int hctStreamFinish(HctStream* stream) { return hctStreamClose(stream); }

void hctStreamFree(HctStream* stream) {
  if (stream == nullptr) return;
  // A write cursor holds bytes that belong to the blob (an appending cursor even holds its
  // former last chunk): it is closed instead, so that nothing stored is lost.
  if (stream->writing) {
    hctStreamClose(stream);
    return;
  }
  releaseCursor(stream);
}

// --- Raw bytes -------------------------------------------------------------------------

namespace {

// count bytes from source into the buffer where the stream stands; the buffer has room for them.
void putBuffered(HctStream* stream, const uint8_t* source, size_t count) {
  copyFew(stream->buffer + stream->position, source, count);
  stream->position = static_cast<int16_t>(stream->position + count);
}

// count bytes the buffer holds, from where the stream stands, into target.
void takeBuffered(HctStream* stream, uint8_t* target, size_t count) {
  copyFew(target, stream->buffer + stream->position, count);
  hctStreamSkipBuffered(stream, count);
}

}  // namespace

int hctStreamWrite(HctStream* stream, const void* bytes, size_t count) {
  if (stream == nullptr || !stream->writing) return 0;
  if (count == 0) return 1;
  if (bytes == nullptr) return 0;
  if (static_cast<uint64_t>(stream->fields.total) + static_cast<uint64_t>(stream->position) + count > INT32_MAX)
    return 0;
  const auto* source = static_cast<const uint8_t*>(bytes);
  const int16_t chunkSize = stream->fields.chunkSize;
  if (static_cast<int64_t>(count) < chunkSize - stream->position) {
    // Bytes the buffer takes without filling up: no chunk is stored.
    putBuffered(stream, source, count);
    return 1;
  }
  while (count > 0) {
    if (stream->position >= chunkSize && !storeBuffer(stream)) return 0;
    size_t n = static_cast<size_t>(chunkSize - stream->position);
    if (n > count) n = count;
    putBuffered(stream, source, n);
    source += n;
    count -= n;
    if (stream->position == chunkSize && !storeBuffer(stream)) return 0;
  }
  return 1;
}

int hctStreamPutByte(HctStream* stream, uint8_t byte) { return hctStreamWrite(stream, &byte, 1); }

int hctStreamRead(HctStream* stream, void* destination, size_t count) {
  if (stream == nullptr || stream->writing) return 0;
  if (stream->remaining == 0 || static_cast<size_t>(stream->remaining) < count) return 0;
  if (destination == nullptr && count > 0) return 0;
  auto* target = static_cast<uint8_t*>(destination);
  if (count > 0 && static_cast<int64_t>(count) <= stream->available) {
    // Bytes the buffer holds: no chunk is loaded.
    takeBuffered(stream, target, count);
    return 1;
  }
  while (count > 0) {
    if (stream->available == 0 && !loadNextChunk(stream)) return 0;
    size_t n = static_cast<size_t>(stream->available);
    if (n > count) n = count;
    takeBuffered(stream, target, n);
    target += n;
    count -= n;
  }
  return 1;
}

int hctStreamGetByte(HctStream* stream, uint8_t* destination) { return hctStreamRead(stream, destination, 1); }

size_t hctStreamBufferedBytes(const HctStream* stream, const uint8_t** bytes) {
  *bytes = nullptr;
  if (stream == nullptr || stream->writing || stream->available <= 0 || stream->remaining <= 0) return 0;
  *bytes = stream->buffer + stream->position;
  return static_cast<size_t>(std::min<int32_t>(stream->available, stream->remaining));
}

void hctStreamSkipBuffered(HctStream* stream, size_t count) {
  stream->position = static_cast<int16_t>(stream->position + count);
  stream->available = static_cast<int16_t>(stream->available - count);
  stream->remaining -= static_cast<int32_t>(count);
}

int hctStreamUngetByte(HctStream* stream, uint8_t byte) {
  if (stream == nullptr || stream->writing || stream->position <= 0 || stream->remaining >= stream->fields.total)
    return 0;
  --stream->position;
  stream->buffer[stream->position] = byte;
  ++stream->available;
  ++stream->remaining;
  return 1;
}

int hctStreamSeek(HctStream* stream, int32_t offset) {
  if (stream == nullptr || stream->writing || offset < 0 || offset > stream->fields.total) return 0;
  const int32_t chunkSize = stream->fields.chunkSize;
  const int32_t current = stream->fields.total - stream->remaining;
  if (stream->available > 0 && current / chunkSize == offset / chunkSize) {
    int32_t delta = offset - current;
    stream->position = static_cast<int16_t>(stream->position + delta);
    stream->available = static_cast<int16_t>(stream->available - delta);
    stream->remaining -= delta;
    return 1;
  }
  startReading(stream);
  for (int32_t skip = offset / chunkSize; skip > 0; --skip) {
    if (stream->nextChunk == nullptr) return 0;
    stream->nextChunk = stream->nextChunk->next;
    stream->remaining -= chunkSize;
  }
  if (stream->remaining == 0) return 1;
  if (!loadNextChunk(stream)) return 0;
  int32_t within = offset % chunkSize;
  stream->position = static_cast<int16_t>(within);
  stream->available = static_cast<int16_t>(stream->available - within);
  stream->remaining -= within;
  return 1;
}

int32_t hctStreamTell(const HctStream* stream) {
  return stream ? stream->fields.total - stream->remaining : 0;
}

int32_t hctStreamSize(const HctStream* stream) {
  if (stream == nullptr) return 0;
  return stream->fields.total + (stream->writing ? stream->position : 0);
}

// --- Fixed-size transfers ----------------------------------------------------------------

int hctStreamRead8(HctStream* stream, void* destination) { return hctStreamRead(stream, destination, 8); }
int hctStreamReadPoint3d(HctStream* stream, double* destination) { return readArray(stream, destination, 3); }
int hctStreamReadThreeReals(HctStream* stream, double* destination) { return readArray(stream, destination, 3); }
int hctStreamReadLong(HctStream* stream, int32_t* destination) { return readLittleEndian(stream, destination); }
int hctStreamReadShort(HctStream* stream, int16_t* destination) { return readLittleEndian(stream, destination); }

int hctStreamReadLongZ(HctStream* stream, int32_t* destination) {
  if (destination != nullptr) *destination = 0;
  return hctStreamReadLong(stream, destination);
}

int hctStreamReadShortZ(HctStream* stream, int16_t* destination) {
  if (destination != nullptr) *destination = 0;
  return hctStreamReadShort(stream, destination);
}

int hctStreamReadReal(HctStream* stream, double* destination) { return readLittleEndian(stream, destination); }

int hctStreamReadRealArray(HctStream* stream, double* destination, size_t count) {
  return readArray(stream, destination, count);
}

int hctStreamWrite8(HctStream* stream, const void* source) { return hctStreamWrite(stream, source, 8); }
int hctStreamWritePoint2d(HctStream* stream, const double* source) { return writeArray(stream, source, 2); }
int hctStreamWritePoint3d(HctStream* stream, const double* source) { return writeArray(stream, source, 3); }
int hctStreamWriteLong(HctStream* stream, const int32_t* source) { return writeArray(stream, source, 1); }
int hctStreamWriteShort(HctStream* stream, const int16_t* source) { return writeArray(stream, source, 1); }
int hctStreamPutLong(HctStream* stream, int32_t value) { return writeLittleEndian(stream, value); }
int hctStreamPutShort(HctStream* stream, int16_t value) { return writeLittleEndian(stream, value); }
int hctStreamPutReal(HctStream* stream, double value) { return writeLittleEndian(stream, value); }

int hctStreamPutPoint3d(HctStream* stream, double x, double y, double z) {
  return hctStreamPutReal(stream, x) && hctStreamPutReal(stream, y) && hctStreamPutReal(stream, z);
}

// --- Handles, names, strings -------------------------------------------------------------

int hctStreamReadHandle(HctStream* stream, HctHandle* handle) {
  if (stream == nullptr) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  return hctStreamRead(stream, handle ? handle->bytes : nullptr, sizeof(HctHandle));
}

int hctStreamWriteHandle(HctStream* stream, const HctHandle* handle) {
  if (stream == nullptr) {
    hctSetLastError(kHctErrWriteNullBlob);
    return 0;
  }
  return hctStreamWrite(stream, handle ? handle->bytes : nullptr, sizeof(HctHandle));
}

int hctStreamWritePoint2dChecked(HctStream* stream, double x, double y) {
  if (stream == nullptr) {
    hctSetLastError(kHctErrWriteNullBlob);
    return 0;
  }
  const double point[2] = {x, y};
  return hctStreamWritePoint2d(stream, point);
}

int hctStreamReadNameRecord(HctStream* stream, HctDictionaryEntry* record) {
  if (stream == nullptr) {
    hctSetLastError(kHctErrReadNullBlob);
    return 0;
  }
  if (record == nullptr) return 0;
  uint8_t bytes[sizeof(HctDictionaryEntry)];
  if (!hctStreamRead(stream, bytes, sizeof bytes)) return 0;
  std::memcpy(record->name, bytes, sizeof record->name);
  std::memcpy(record->handle.bytes, bytes + sizeof record->name, sizeof record->handle.bytes);
  // A damaged record may lack the terminator: the name never runs past its field.
  record->name[sizeof record->name - 1] = '\0';
  return 1;
}

int hctStreamWriteNameRecord(HctStream* stream, const HctDictionaryEntry* record) {
  if (stream == nullptr) {
    hctSetLastError(kHctErrWriteNullBlob);
    return 0;
  }
  if (record == nullptr) return 0;
  return hctStreamWrite(stream, record->name, sizeof record->name) &&
         hctStreamWrite(stream, record->handle.bytes, sizeof record->handle.bytes);
}

int hctStreamWriteString(HctStream* stream, const char* text) {
  if (text == nullptr) return 0;
  size_t length = std::strlen(text);
  // The reader takes the length as signed: a longer text could never be read back.
  if (length > INT16_MAX) return 0;
  return hctStreamPutShort(stream, static_cast<int16_t>(length)) && hctStreamWrite(stream, text, length);
}

int hctStreamReadString(HctStream* stream, char* buffer, size_t capacity) {
  if (stream == nullptr || buffer == nullptr) return 0;
  int16_t length = 0;
  if (!hctStreamReadShort(stream, &length) || length < 0 || static_cast<size_t>(length) > capacity) {
    hctReportFatal(5);
    return 0;
  }
  if (length > 0 && !hctStreamRead(stream, buffer, static_cast<size_t>(length))) return 0;
  buffer[length] = '\0';
  return 1;
}
