// The bit-coded stream of DWG object records (R13 on): every value kind of a record (bits,
// bit pairs, raw numbers, coded numbers, reals against defaults, handle code fields, texts,
// points, scale triples, in-memory references) read from and written into a byte array held
// by the caller. Nothing is aligned: a value starts at whatever bit the stream stands on.
//
// Reading works on the array at a bit position, without allocating; a value never
// reads past the end mark (code 83 "Dwg object improperly read") nor past the array (code 28,
// when an end mark was set beyond it). Writing lengthens the array as needed (256 bytes at
// first, then in steps of 4,096) and raises the end mark to the write position; rewriting
// after a seek back changes only the written bits.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/stored_real_bits.h"
#include "kit/db/dwg/dwg_bit_array.h"
#include "kit/db/dwg/dwg_text_too_long.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/rx/code_page.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

// The DWG filer of in-memory object data (filer kind 1) and the base of the file streams.
// Streams live on the stack or inside other streams: their counting does nothing (a heap
// stream is made counted by QvRxObjectImpl, which counts for real).
class QvDwgStream : public QvDbDwgFiler {
  QV_RX_DECLARE_MEMBERS(QvDwgStream)

  QvDwgStream() = default;
  QvDwgStream(const QvDwgStream&) = delete;
  QvDwgStream& operator=(const QvDwgStream&) = delete;

  void addReference() override {}
  void releaseReference() override {}
  int filerKind() const override { return kQvCopyFiler; }

  // Binding. The stream never owns the array; binding again resets position and end mark.
  // Reading a byte array: end mark = its length in bits (a null array gives 0).
  void init(const QvArray<std::uint8_t>* bytes);
  // Reading size bytes at data (null when size is 0), held by the caller while bound.
  void init(const std::uint8_t* data, std::uint32_t size);
  // Reading a bit array: end mark = its bit count (code 28 later when that exceeds its bytes).
  void attachBits(const QvDwgBitArray* bits);
  // Writing: an empty array gets 256 bytes and a growth step of 4,096; a non-empty one is
  // written over from its start (made private first when shared). Until finishBuffer the array
  // is the stream's: nothing else changes, lengthens or copies it while values are written.
  void attachBuffer(QvArray<std::uint8_t>* bytes);
  // Writing into an array a write left: recycleBuffer, then attachBuffer. The stream knows every
  // byte the array holds is zero, as in a fresh one, and writes the same bytes in fewer steps.
  void attachRecycledBuffer(QvArray<std::uint8_t>* bytes);
  // Ends a write: the array's length becomes the write position rounded up to bytes (the bytes
  // its memory holds past that length zeroed), and the array is let go. Nothing when not writing.
  virtual void finishBuffer();

  // As a filer the plain stream has no controller, so it codes as the newest version (29,
  // maintenance 6, QvDbFiler::dwgVersion).
  // The code page narrow texts are read and written in (the thread's ANSI code page here).
  virtual QvCodePageId textCodePage() const { return kQvCodePageThreadAnsi; }
  // With a list, a text longer than a DWG text holds is cut to its first 65,535 units (whole
  // characters) and noted there; without one (as bound) it fails with the text-too-long error.
  // Binding keeps the list.
  virtual void cutLongTextsInto(std::vector<QvDwgCutText>* cuts) { cutTexts_ = cuts; }

  // Position. The offset is a signed count of bits from the start (0), the position (1) or the
  // end mark (2); a target before bit 0 or beyond 2^32 - 1 gives 145 and leaves the position,
  // another origin 5. Seeking while writing lengthens the array to hold the target byte.
  void seek(std::int64_t offset, int origin) override;
  std::uint64_t tell() const override { return position(); }
  virtual std::uint32_t bitLength() const { return position(); }
  std::uint32_t position() const { return position_; }
  std::uint32_t endMark() const { return endMark_; }
  void setEndMark(std::uint32_t bits);
  bool atEnd() const { return position() >= endMark_; }
  bool isWriting() const { return writing_; }
  // The bits left before the end mark (0 when past it).
  std::uint32_t bitsLeft() const { return atEnd() ? 0 : endMark_ - position(); }
  // The bits left, what the seeks to the end mark and back find; a writing stream seeks (a seek
  // to the end mark may lengthen its array).
  std::uint64_t unitsLeft() override;

  // Value kinds, reading.
  bool readBoolean() final { return readBits(1) != 0; }
  int readTwoBits() { return int(readBits(2)); }
  std::int8_t readInt8() final { return std::int8_t(readBits(8)); }
  std::uint8_t readUInt8() final { return std::uint8_t(readBits(8)); }
  std::uint8_t readRawByte() { return std::uint8_t(readBits(8)); }
  std::int16_t readRawShort();
  std::int32_t readRawLong();
  std::int32_t readRawInt32() final { return readRawLong(); }
  // The eight bytes as a double; zero, subnormal, infinite and not-a-number read as 0.0.
  double readRawDouble() final;
  std::int16_t readInt16() final;
  // Code 83 for the bit pair 11.
  std::int32_t readInt32() final;
  std::int64_t readInt64() final;
  // Code 83 for the bit pair 11.
  double readDouble() final;
  double readDoubleWithDefault(double defaultValue) final;
  bool codesAgainstDefaults() const override { return true; }
  QvGePoint3d readPoint3dWithDefault(const QvGePoint3d& defaultPoint);
  // A line's two ends in the compact form (both z 0.0 behind one bit).
  void readLinePoints(QvGePoint3d& start, QvGePoint3d& end) final;
  bool compactLinePoints() const override { return true; }
  // The n (1 to 57) bits from bit position at, first bit highest, the position left where it
  // is: what a seek to at, readBits(n) and a seek back give, and the same error where the bits
  // pass the read limit.
  std::uint64_t bitsAt(std::uint32_t at, unsigned n) const;
  // Handle code field: returns its first byte (code in the high nibble); 83 for a count above 8.
  std::uint8_t readHandleWithCode(std::uint64_t& handle);
  QvDbHandle readHandle() final;
  // Narrow text in textCodePage(); a final zero byte is dropped. 83 for a count beyond the bits
  // left (nothing allocated). A text of plain ASCII may share the record of the same text read
  // before (keptText).
  QvString readString() override;
  void readBytes(void* destination, std::uint32_t count) final;
  // Coordinates beyond +-1e100 are clamped to it.
  QvGePoint2d readPoint2d() final;
  QvGePoint3d readPoint3d() final;
  QvGeScale3d readScale3d() final;
  QvGeVector2d readVector2d() final;
  QvGeVector3d readVector3d() final;

  // Value kinds, writing.
  // One bit into the byte at the write position while the array holds it.
  void writeBoolean(bool value) final {
    if (!writesInPlace(std::uint64_t(index()) + 1)) return writeBitsAnywhere(value ? 1 : 0, 1);
    std::uint8_t* at = const_cast<std::uint8_t*>(data_) + index();
    const unsigned bit = 7 - shift();
    *at = std::uint8_t((*at & ~(1u << bit)) | unsigned(value) << bit);
    advanceWrittenTo(position() + 1);
  }
  // Writes bit 2, then bit 1 of code (a bit pair 0-3 passed as code times 2).
  void writeTwoBits(int code) { writeBits(std::uint64_t(code >> 1) & 3, 2); }
  void writeInt8(std::int8_t value) final { writeBits(std::uint8_t(value), 8); }
  void writeUInt8(std::uint8_t value) final { writeBits(value, 8); }
  void writeRawByte(std::uint8_t value) { writeBits(value, 8); }
  void writeRawShort(std::int16_t value);
  void writeRawLong(std::int32_t value);
  void writeRawInt32(std::int32_t value) final { writeRawLong(value); }
  void writeRawDouble(double value) final;
  void writeInt16(std::int16_t value) final;
  void writeInt32(std::int32_t value) final;
  // 0 to 2^56 - 1; other values give code 5 and write nothing.
  void writeInt64(std::int64_t value) final;
  void writeDouble(double value) final;
  void writeDoubleWithDefault(double value, double defaultValue) final;
  void writePoint3dWithDefault(const QvGePoint3d& point, const QvGePoint3d& defaultPoint);
  void writeLinePoints(const QvGePoint3d& start, const QvGePoint3d& end) final;
  void writeHandleWithCode(int code, std::uint64_t handle);
  void writeHandle(QvDbHandle handle) final { writeHandleWithCode(0, handle); }
  // Handle t relative to base b in the shortest of the codes 4, 6, 8, 10 and 12.
  void writeRelativeHandle(std::uint64_t base, std::uint64_t target);
  void writeString(const QvString& text) override;
  void writeBytes(const void* source, std::uint32_t count) final;
  void writePoint2d(const QvGePoint2d& point) final;
  void writePoint3d(const QvGePoint3d& point) final;
  void writeScale3d(const QvGeScale3d& scale) final;
  void writeVector2d(const QvGeVector2d& vector) final;
  void writeVector3d(const QvGeVector3d& vector) final;

  // References in the memory form: the kind's bit pair, then the id's identity (pointer-sized,
  // 8 bytes here); they never reach a file.
  virtual void writeReference(QvDbReferenceType kind, std::uintptr_t identity);
  virtual std::uintptr_t readReference(QvDbReferenceType* kind = nullptr);
  // One reference in the stream's own form, with its kind into kind when asked; here the
  // memory form (the id's identity is its stub).
  virtual QvDbObjectId readCodedValue(QvDbReferenceType* kind = nullptr);
  QvDbObjectId readSoftOwner() override { return readCodedValue(); }
  QvDbObjectId readHardOwner() override { return readCodedValue(); }
  QvDbObjectId readSoftPointer() override { return readCodedValue(); }
  QvDbObjectId readHardPointer() override { return readCodedValue(); }
  void writeSoftOwner(QvDbObjectId id) override { writeIdentity(kQvSoftOwnerRef, id); }
  void writeHardOwner(QvDbObjectId id) override { writeIdentity(kQvHardOwnerRef, id); }
  void writeSoftPointer(QvDbObjectId id) override { writeIdentity(kQvSoftPointerRef, id); }
  void writeHardPointer(QvDbObjectId id) override { writeIdentity(kQvHardPointerRef, id); }

  // The bits from the position to the end mark into bits; returns their count.
  virtual std::uint32_t takeBits(QvDwgBitArray& bits);
  // Writes the bits at the position; returns their count.
  virtual std::uint32_t putBits(const QvDwgBitArray& bits);
  std::uint32_t takeDataBits(QvArray<std::uint8_t>& bytes) override;
  void putDataBits(const QvArray<std::uint8_t>& bytes, std::uint32_t bitCount) override;
  // Writes count bits of a byte run (stream order) at the position.
  void putBitRun(const std::uint8_t* bytes, std::uint32_t count);

  // The low n bits of the next n (1 to 57) bits, first bit highest. Where 57 bits lie before
  // the read limit the bits are there, and that one check is the value's.
  std::uint64_t readBits(unsigned n) {
    if (!wordBeforeLimit()) return readBitsNearLimit(n);
    const std::uint64_t value = wordInArray() >> (64 - n);
    advance(n);
    return value;
  }
  // Writes the low n (1 to 57) bits of value, first bit highest, leaving the other bits alone:
  // as one word into the 8 bytes from the write position while the array holds them, else by
  // writeBitsAnywhere. At or past the end mark of an array whose bits from the end
  // mark on are zero (a fresh or recycled one), the word is stored without reading those bytes.
  void writeBits(std::uint64_t value, unsigned n) {
    if (!writesInPlace(std::uint64_t(index()) + 8)) return writeBitsAnywhere(value, n);
    if (appendsOverZeros()) return appendedTo(appendWordAt(position_, value, n));
    putWordInPlace(value, n);
  }
  // writeBits(code, c) (c 0 to 7 bits, none for 0) then the 64 bits of word, first bit highest
  // (a raw real and the code before it), the array looked at once when it holds the 16 bytes
  // from the write position.
  void writeCodeAndWord(std::uint64_t code, unsigned c, std::uint64_t word) {
    if (!writesInPlace(std::uint64_t(index()) + 16)) return writeCodeAndWordAnywhere(code, c, word);
    if (appendsOverZeros()) return appendedTo(appendCodeAndWordAt(position_, code, c, word));
    advanceWrittenTo(putWordAt(putWordAt(position_, code << 32 | word >> 32, c + 32), word & 0xFFFFFFFF, 32));
  }

  // Makes an array a write left (finished or not, at most lengthened since, its memory past its
  // length written by nothing but the stream) one that a write fills as it fills an empty one:
  // its whole capacity long, every byte zero, while it is held by nothing else, its capacity is
  // one attachBuffer's growth gave it (at most 1 MiB) and its length at most 2,048 bytes; any
  // other is let go (empty), so that attachBuffer makes it afresh. Only the bytes up to the
  // array's length are cleared: past them finishBuffer left zeros. A record writer keeps its
  // arrays through this instead of allocating them again for every record.
  static void recycleBuffer(QvArray<std::uint8_t>& bytes);
  // Writing over bytes, the array the stream writes, from its start again without letting it
  // go, as over a fresh one: its bytes up to the end mark are zeroed and position and end mark
  // go back to 0, the array keeping its length. Every bit from the end mark on is zero already
  // when the array was fresh or recycled when bound and no end mark was lowered since; only
  // then, while the array is as last seen and the write reached at most the bytes
  // recycleBuffer clears, does this rewind (true); otherwise nothing changes (false).
  bool rewriteFromStart(const QvArray<std::uint8_t>* bytes);
  // Writing: the first bytes of the array, those holding the first bits bits (as many as it
  // holds of them; none without an array), valid until the next write.
  std::span<const std::uint8_t> leadingBytes(std::uint32_t bits) const;

 protected:
  // The bytes of the array (null when none is bound).
  const std::uint8_t* bytes() const { return data_; }
  std::uint32_t byteSize() const { return size_; }
  // Throws 83 when count bits are not left before the end mark.
  void requireBits(std::uint64_t count) const;
  // Writing: a raw long over the 32 bits from bit at, the position left where it is (what a
  // seek to at, the write and a seek back do).
  void rewriteRawLong(std::uint32_t at, std::int32_t value);
  // The longest text keptText keeps.
  static constexpr int kLongestKeptText = 64;
  // The string of the length (1 to kLongestKeptText) units at units: the one made last of that
  // length (modulo kKeptTexts) when it holds the same units, which the new string then shares
  // (names come again and again: the entries of extension dictionaries, the classes'
  // application), else a new one, kept in its place.
  QvString keptText(const char16_t* units, int length);
  // The kept units of a text too long for a DWG text (of units units, bytes when narrow),
  // noted in the list of cut texts and returned; without a list, the text-too-long error.
  std::uint32_t noteCutText(std::uint32_t units, std::uint32_t kept, bool narrow, const QvString& text);

 private:
  // The 16-bit count and the bytes of a narrow text, cut to whole characters or refused
  // (noteCutText) when they do not fit.
  void writeNarrowText(std::string_view narrow, const QvString& text);
  void writeIdentity(QvDbReferenceType kind, QvDbObjectId id) {
    writeReference(kind, reinterpret_cast<std::uintptr_t>(id.stub()));
  }
  static std::uint64_t loadBigEndian(const std::uint8_t* p) {
    std::uint64_t w;
    __builtin_memcpy(&w, p, 8);
    return __builtin_bswap64(w);
  }
  static void storeBigEndian(std::uint8_t* p, std::uint64_t word) {
    const std::uint64_t w = __builtin_bswap64(word);
    __builtin_memcpy(p, &w, 8);
  }
  // The byte the position stands in and the bit of it (0 the highest).
  std::uint32_t index() const { return position_ >> 3; }
  unsigned shift() const { return position_ & 7; }
  // The bytes from byte index on, first byte highest, zeros past the array.
  std::uint64_t loadTail(std::uint32_t index) const;
  // The bits from bit position bit, first bit highest: the next 57 at least, zeros past the
  // array. Only the bits up to the read limit are the stream's. The word is chosen, then shifted
  // once: wordInArray in one branch and a shift in the other cost the near-limit reads more.
  // Within eight bytes of the end of an array of eight at least (where most reads near a
  // record's end stand), the word is the last eight moved up by those before the index, without
  // a call.
  std::uint64_t peekWordAt(std::uint32_t bit) const {
    const std::uint32_t at = bit >> 3;
    std::uint64_t word;
    if (at + 8 <= size_) {
      word = loadBigEndian(data_ + at);
    } else if (at < size_ && size_ >= 8) {
      word = loadBigEndian(data_ + size_ - 8) << (8 * (at + 8 - size_));
    } else {
      word = loadTail(at);
    }
    return word << (bit & 7);
  }
  // The same from the read position.
  std::uint64_t peekWord() const { return peekWordAt(position_); }
  // Whether the 57 bits from the read position (all a read takes from one word) lie before the
  // read limit: the array, which holds the bits up to the limit in whole bytes, then holds the
  // 8 bytes from the index.
  bool wordBeforeLimit() const { return std::uint64_t(position()) + 57 <= readLimit_; }
  // The next 57 bits at least from the read position, first bit highest, as peekWord gives them
  // (the low shift() bits zero), where the array holds the 8 bytes from the index (as it does
  // where wordBeforeLimit()).
  std::uint64_t wordInArray() const { return loadBigEndian(data_ + index()) << shift(); }
  // readBits where the 57 bits from the position reach past the read limit.
  std::uint64_t readBitsNearLimit(unsigned n);
  // The bits from the position of a coded number (its code leading them), the position moved
  // past its code and the bits the code takes with it (byte code of widths).
  std::uint64_t takeCoded(std::uint32_t widths);
  // takeCoded where the 57 bits from the position reach past the read limit.
  std::uint64_t takeCodedNearLimit(std::uint32_t widths);
  // readDouble where the limit lies within the next 67 bits.
  double readDoubleNearLimit();
  // readRawDouble where the limit lies within the next 65 bits.
  double readRawDoubleInHalves();
  // readHandleWithCode where the handle is not within the next word and the limit.
  std::uint8_t readHandleBitwise(std::uint64_t& handle);
  // The 64 bits from the read position, first bit highest; the caller has made sure the array
  // holds nine bytes from the index (a byte moved down by 8 bits is none of them).
  std::uint64_t wordAtPosition() const {
    return loadBigEndian(data_ + index()) << shift() | std::uint64_t(data_[index() + 8]) >> (8 - shift());
  }
  // The raw real at the read position, the position moved past it; the caller has made sure
  // the array holds nine bytes from the index (as for wordAtPosition).
  double rawDoubleInArray() {
    const std::uint64_t bits = wordAtPosition();
    advance(64);
    return qvDwgSaneReal(__builtin_bswap64(bits));
  }
  void advance(unsigned n) { position_ += n; }
  [[noreturn]] void failRead(std::uint64_t n) const { failReadAt(position(), n); }
  // The error of a read of n bits from bit at that passes the read limit: 83 past the end mark,
  // else 28 (past the array).
  [[noreturn]] void failReadAt(std::uint64_t at, std::uint64_t n) const;
  void bindForReading(const std::uint8_t* data, std::uint32_t size, std::uint32_t endMark);
  // The bytes the stream is bound to as last seen, for writing or for reading: the room of value
  // writes is all of them while writing, none while reading.
  void holdBytes(const std::uint8_t* data, std::uint32_t size, bool writing) {
    writing_ = writing;
    data_ = data;
    size_ = size;
    room_ = writing ? size : 0;
  }
  // The read limit: the end mark, within the array.
  void updateLimit() {
    readLimit_ = std::uint32_t(std::min<std::uint64_t>(endMark_, std::uint64_t(size_) * 8));
  }
  // The array, private and at least size bytes long, for writing; the bytes it gains are zero,
  // but for those from the write index up to writtenTo, which the caller writes next.
  std::uint8_t* writableBytes(std::uint64_t size, std::uint64_t writtenTo = 0);
  // Whether a write may take the first size bytes in place: the array, the stream's while bound
  // for writing, holds them (one comparison with room_).
  bool writesInPlace(std::uint64_t size) const { return size <= room_; }
  // Whether the array is still as last seen, private and at least size bytes long (looked at
  // where a write ends or starts again, not for each value).
  bool heldAsLastSeen(std::uint64_t size) const {
    return size <= size_ && array_ != nullptr && array_->length() == size_ && array_->begin() == data_ &&
           array_->sharedCount() == 1;
  }
  // The array's bytes for writing the first size bytes, lengthened first when they are not held.
  std::uint8_t* bytesToWrite(std::uint64_t size, std::uint64_t writtenTo = 0) {
    if (writesInPlace(size)) return const_cast<std::uint8_t*>(data_);
    return writableBytes(size, writtenTo);
  }
  // The bits of writeBits into the 8 bytes from the byte of bit position at, which the array
  // holds; answers the bit position after them (the stream's own position left alone).
  std::uint32_t putWordAt(std::uint32_t at, std::uint64_t value, unsigned n) {
    const unsigned span = (at & 7) + n;
    const std::uint64_t mask = (~std::uint64_t(0) >> (64 - n)) << (64 - span);
    std::uint8_t* bytes = const_cast<std::uint8_t*>(data_) + (at >> 3);
    const std::uint64_t word = (loadBigEndian(bytes) & ~mask) | ((value << (64 - span)) & mask);
    storeBigEndian(bytes, word);
    return at + n;
  }
  // Whether the bits from the write position on are zero: every bit from the end mark on is
  // (zeroPastEnd_) and the position is not before it.
  bool appendsOverZeros() const { return zeroPastEnd_ && position_ >= endMark_; }
  // putWordAt where the bits from at on are zero: the 8 bytes from the byte of at are stored
  // whole, from the bits before at in its byte and the value, without reading the bytes after it
  // (a read of bytes just stored that overlaps them in part waits for the store).
  std::uint32_t appendWordAt(std::uint32_t at, std::uint64_t value, unsigned n) {
    std::uint8_t* bytes = const_cast<std::uint8_t*>(data_) + (at >> 3);
    // The bits of the byte from at on are zero: the byte is the bits before at as it stands.
    storeBigEndian(bytes, std::uint64_t(bytes[0]) << 56 | (value << (64 - n)) >> (at & 7));
    return at + n;
  }
  // writeCodeAndWord's bits from at, where the bits from at on are zero: the 16 bytes from the
  // byte of at (which the array holds) stored as two words, from the bits before at in its byte,
  // the code and the word, without reading the bytes after it.
  std::uint32_t appendCodeAndWordAt(std::uint32_t at, std::uint64_t code, unsigned c, std::uint64_t word) {
    // The code and the word as one 128-bit run, first bit highest: high, then after.
    const std::uint64_t high = c == 0 ? word : code << (64 - c) | word >> c;
    const std::uint64_t after = c == 0 ? 0 : word << (64 - c);
    const unsigned s = at & 7;
    std::uint8_t* bytes = const_cast<std::uint8_t*>(data_) + (at >> 3);
    storeBigEndian(bytes, std::uint64_t(bytes[0]) << 56 | high >> s);
    storeBigEndian(bytes + 8, high << (63 - s) << 1 | after >> s);
    return at + c + 64;
  }
  // The bits of writeBits into the 8 bytes from the write position, which the array holds.
  void putWordInPlace(std::uint64_t value, unsigned n) { advanceWrittenTo(putWordAt(position_, value, n)); }
  // writeBits where the array may have to grow first, or the bits reach its last 8 bytes.
  void writeBitsAnywhere(std::uint64_t value, unsigned n);
  // writeCodeAndWord where the array does not hold the 16 bytes from the write position.
  void writeCodeAndWordAnywhere(std::uint64_t code, unsigned c, std::uint64_t word);
  // The code byte head, then the count (7 or 8) bytes of handle, highest first.
  void writeLongHandle(std::uint64_t head, std::uint64_t handle, unsigned count);
  // Moves to the bit end, the end of bits just written, raising the end mark and the limit
  // with it. The bits lie in the array, so an end mark raised to their end is the limit too (the
  // limit is the end mark within the array at every change).
  void advanceWrittenTo(std::uint32_t end) {
    position_ = end;
    if (end > endMark_) endMark_ = readLimit_ = end;
  }
  // advanceWrittenTo after bits appended from a position not before the end mark: the end
  // mark rises with the position.
  void appendedTo(std::uint32_t end) { position_ = endMark_ = readLimit_ = end; }
  // The same after bytes written up to the position, which the array holds.
  void raiseEndMark() {
    if (position() > endMark_) endMark_ = readLimit_ = position();
  }
  void setPosition(std::uint32_t bits) {
    position_ = bits;
  }
  double patchedDefault(double defaultValue, int byteCount);
  // The string of length bytes of plain ASCII at text, kept as keptText keeps it.
  QvString plainText(const char* text, int length);

  bool writing_ = false;
  // Writing: every bit of the array from the end mark on is zero (the array was fresh or
  // recycled when bound, and no end mark was lowered since).
  bool zeroPastEnd_ = false;
  std::uint32_t endMark_ = 0;
  QvArray<std::uint8_t>* array_ = nullptr;
  const std::uint8_t* data_ = nullptr;  // the array's bytes as last seen
  std::uint32_t size_ = 0;              // the array's length as last seen
  // Writing: the bytes the array holds, which value writes take in place without looking at the
  // array (its length when bound or last lengthened); 0 when not writing.
  std::uint32_t room_ = 0;
  std::uint32_t readLimit_ = 0;         // min(end mark, size in bits)
  std::uint32_t position_ = 0;  // in bits
  std::vector<QvDwgCutText>* cutTexts_ = nullptr;
  // The texts read last, by length.
  static constexpr int kKeptTexts = 32;
  std::array<QvString, kKeptTexts> keptTexts_;
};

// The same stream with wide texts (16-bit characters); the text stream of 2007-format records.
class QvDwgR21Stream : public QvDwgStream {
 public:
  // Coded short count n, then n characters; 83 when they are not all there. A short text may
  // share the record of the same text read before (keptText).
  QvString readString() override;
  void writeString(const QvString& text) override;
};
