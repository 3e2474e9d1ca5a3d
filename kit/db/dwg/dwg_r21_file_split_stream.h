// The object streams of 2007 and 2010 records: the split stream whose texts go to a text stream
// of wide texts at the end of the data part, sized by its trailer (dwg_text_trailer.h). The
// 2010 form codes the object type in its own way and keeps the data size outside the record.
#pragma once

#include <cstdint>

#include "kit/db/dwg/dwg_file_split_stream.h"

class QvDwgR21FileSplitStream : public QvDwgFileSplitStream {
 public:
  // Reading a byte array binds the text stream to it too (a bit array does not).
  void initForBytes(const std::uint8_t* data, std::uint32_t size, const QvDwgFileFacts& facts) override;
  void attachBitsFor(const QvDwgBitArray* bits, const QvDwgFileFacts& facts) override;
  void attachBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) override;
  // Writing with separate handle and text streams.
  void attachBuffersFor(QvArray<std::uint8_t>* data, QvArray<std::uint8_t>* handles,
                        QvArray<std::uint8_t>* texts, const QvDwgFileFacts& facts);

  // Reading, at the data size: bounds the data part at its text stream, the text stream at its
  // trailer, and moves the handle stream to the data size. 83 when the trailer's count does not
  // fit in the data part.
  void beginObject() override;
  // Writing: the text stream and its trailer, then as the split stream.
  void finishBuffer() override;

  QvString readString() override { return texts_.readString(); }
  // Reading: the text stream's bits from its position to its end (none for a record without
  // texts), answering their count.
  std::uint32_t takeTextBits(QvArray<std::uint8_t>& bytes) { return texts_.takeDataBits(bytes); }
  // Writing: bitCount bits of bytes onto the text stream, as takeTextBits took them.
  void putTextBits(const QvArray<std::uint8_t>& bytes, std::uint32_t bitCount) { texts_.putDataBits(bytes, bitCount); }
  void writeString(const QvString& text) override { texts_.writeString(text); }
  // The texts go to the text stream, which notes the cut ones.
  void cutLongTextsInto(std::vector<QvDwgCutText>* cuts) override {
    QvDwgFileSplitStream::cutLongTextsInto(cuts);
    texts_.cutLongTextsInto(cuts);
  }

  QvDwgStreamPositions positions() const override;
  void setPositions(const QvDwgStreamPositions& positions) override;

 protected:
  // Bounds the data part and the text stream of a data part ending at end, whose fields start
  // at dataStart.
  void placeTextStream(std::uint32_t dataStart, std::uint32_t end);
  // Writes the text stream and its trailer at the position (when writing with one).
  void writeTextStream();

 private:
  QvDwgR21Stream texts_;
  QvArray<std::uint8_t>* textBuffer_ = nullptr;
};

class QvDwgR24FileSplitStream : public QvDwgR21FileSplitStream {
 public:
  // Bit pair 00: one byte (0-255); 01: one byte plus 496; 10 and 11: a raw short.
  int readObjectType() override;
  void writeObjectType(int type) override;
  // The data size comes from the record's framing; set it before beginObject.
  void setDataSizeBits(std::uint32_t bits) { setDataSize(bits); }
  // Bounds the data part and the text stream from the given data size; reads nothing.
  void beginObject() override;
};
