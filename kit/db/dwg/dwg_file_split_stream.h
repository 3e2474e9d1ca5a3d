// The object stream of one R13 to 2004 record: a data part and, from bit "data size" on, a
// handle stream holding every reference as a handle code field. Reading, the data part and the
// handle stream are two cursors over the one byte array; writing, references go to a separate
// buffer that finishBuffer appends behind the data part after patching the size field.
//
// Handle codes read: 2-5 absolute (kinds 2, 3, 0, 1), 6 and 8 the current object's handle plus
// and minus 1, 10 and 12 plus and minus the stored offset (kind 0); any other code gives 169.
#pragma once

#include <cstdint>

#include "kit/db/dwg/dwg_file_stream.h"

// Where the streams of a record stand (text -1 when there is no text stream).
struct QvDwgStreamPositions {
  std::int64_t data = 0;
  std::int64_t text = -1;
  std::int64_t handles = 0;
};

class QvDwgFileSplitStream : public QvDwgFileStream {
 public:
  QvDwgFileSplitStream();

  // Reading: the handle stream is bound to the same bytes (references go to it). A reading
  // binding leaves nothing of an earlier use: the stream reads as a new one.
  void initForBytes(const std::uint8_t* data, std::uint32_t size, const QvDwgFileFacts& facts) override;
  void attachBitsFor(const QvDwgBitArray* bits, const QvDwgFileFacts& facts) override;
  // Writing with handles inline (the stream is its own handle stream).
  void attachBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) override;
  // Writing with a separate handle stream into handles.
  void attachBuffersFor(QvArray<std::uint8_t>* data, QvArray<std::uint8_t>* handles,
                        const QvDwgFileFacts& facts);
  // The same into two arrays writes left, recycled first (attachRecycledBuffer): a record
  // writer's arrays kept from one record to the next.
  void attachRecycledBuffersFor(QvArray<std::uint8_t>* data, QvArray<std::uint8_t>* handles,
                                const QvDwgFileFacts& facts);
  // Writing record after record into two arrays kept bound from one record to the next: the
  // first record binds them as attachRecycledBuffersFor; a later one writes over both from their
  // starts as over fresh ones (rewriteFromStart) where both allow it, else binds them so again.
  void beginRecord(QvArray<std::uint8_t>* data, QvArray<std::uint8_t>* handles, const QvDwgFileFacts& facts);
  // Ends a record begun so as finishBuffer does (the size field patched, the handle stream's
  // bytes appended behind the data part), leaving both arrays bound for the next record; answers
  // the record's bytes, the first of the data array, valid until the next write.
  std::span<const std::uint8_t> finishRecord();
  // True sends references to the embedded handle stream, false into the data stream itself.
  void setSplit(bool split);
  bool isSplit() const { return referenceStream() != this; }

  // Reading, at the data size: its raw long bounds the data part (when the array holds that
  // many bits) and the handle stream moves there.
  void beginObject() override;
  // Writing: a raw long 0 where the data size stands, patched by finishBuffer.
  void reserveSizeField();
  // Writing: patches the size field, appends the handle stream, trims the arrays.
  void finishBuffer() override;

  // The object whose record this is: base of the relative codes.
  void setCurrentHandle(std::uint64_t handle) { currentHandle_ = handle; }
  std::uint64_t currentHandle() const { return currentHandle_; }
  // The data part's size in bits (read by beginObject, or given, or set by finishBuffer).
  std::uint32_t dataSize() const { return dataSize_; }

  // References are written into the handle stream (writeReferenceHandle).
  std::uint64_t readReferenceHandle(QvDbReferenceType* kind = nullptr) override;
  // The target's handle relative to the base's in the shortest form, into the handle stream.
  void writeRelativeReference(std::uint64_t base, std::uint64_t target);

  // Records kept whole as bits: the handle stream's bits from its position to its end are
  // taken, and bits are put at the handle stream's position.
  std::uint32_t takeHandleBits(QvDwgBitArray& bits) { return referenceStream()->takeBits(bits); }
  std::uint32_t putHandleBits(const QvDwgBitArray& bits) { return referenceStream()->putBits(bits); }

  void readReferencesLeft(std::vector<QvDbFiledReference>& references) override;

  virtual QvDwgStreamPositions positions() const;
  virtual void setPositions(const QvDwgStreamPositions& positions);

 protected:
  void setDataSize(std::uint32_t bits) { dataSize_ = bits; }
  // Reading: bounds the data part at end and moves the handle stream there when the array
  // holds end bits.
  bool boundDataPart(std::uint32_t end);

 private:
  // What a reading binding sets beyond the two streams' own: split, no size field, data size
  // and current handle 0.
  void resetForReading();
  // What a writing binding with a separate handle stream sets beyond the two streams' own.
  void writeHandlesInto(QvArray<std::uint8_t>* handles);
  // Writing with a separate handle stream: patches the size field with the data part's end,
  // which becomes the data size, and writes the handle stream's bytes (those up to its end
  // mark) behind it; the handle array stays bound to the handle stream.
  void appendHandlePart();

  std::int64_t sizeField_ = -1;
  std::uint32_t dataSize_ = 0;
  std::uint64_t currentHandle_ = 0;
  QvDwgFileStream handles_;
  QvArray<std::uint8_t>* handleBuffer_ = nullptr;
};
