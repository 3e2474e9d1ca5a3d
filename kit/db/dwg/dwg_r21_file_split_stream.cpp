/*
 * Keeps a record's texts in a stream of their own beside the data and handles. On reading, the
 * trailer at the end of the data part locates the texts and sets where each stream stops; on
 * writing, the texts are gathered apart and appended to the data when the buffer is finished.
 */
#include "kit/db/dwg/dwg_r21_file_split_stream.h"

#include "kit/db/dwg/dwg_text_trailer.h"

void QvDwgR21FileSplitStream::initForBytes(const std::uint8_t* data, std::uint32_t size,
                                           const QvDwgFileFacts& facts) {
  QvDwgFileSplitStream::initForBytes(data, size, facts);
  texts_.init(data, size);
  textBuffer_ = nullptr;
}

void QvDwgR21FileSplitStream::attachBitsFor(const QvDwgBitArray* bits,
                                            const QvDwgFileFacts& facts) {
  QvDwgFileSplitStream::attachBitsFor(bits, facts);
  // Forgets a text buffer from earlier use, so that finishBuffer does not append its texts to this
  // record.
  textBuffer_ = nullptr;
}

void QvDwgR21FileSplitStream::attachBufferFor(QvArray<std::uint8_t>* bytes,
                                              const QvDwgFileFacts& facts) {
  QvDwgFileSplitStream::attachBufferFor(bytes, facts);
  textBuffer_ = nullptr;
}

void QvDwgR21FileSplitStream::attachBuffersFor(QvArray<std::uint8_t>* data,
                                               QvArray<std::uint8_t>* handles,
                                               QvArray<std::uint8_t>* texts,
                                               const QvDwgFileFacts& facts) {
  QvDwgFileSplitStream::attachBuffersFor(data, handles, facts);
  texts_.attachBuffer(texts);
  textBuffer_ = texts;
}

void QvDwgR21FileSplitStream::placeTextStream(std::uint32_t dataStart, std::uint32_t end) {
  if (end > endMark()) {
    boundDataPart(end);  // leaves the marks as they are
    return;
  }
  const QvDwgTextStreamPlace place = qvLocateTextStream(*this, dataStart, end);
  // Stops the text stream before its size field, so the trailer is not read as text.
  texts_.setEndMark(place.sizeStart);
  texts_.seek(place.textStart, 0);
  boundDataPart(end);
  // Set last, so that the data fields end where the texts begin and not at the end of the whole
  // data part.
  setEndMark(place.textStart);
}

void QvDwgR21FileSplitStream::beginObject() {
  if (!isSplit()) return;
  const auto end = std::uint32_t(readRawLong());
  placeTextStream(position(), end);
}

void QvDwgR21FileSplitStream::writeTextStream() {
  if (!isWriting() || textBuffer_ == nullptr) return;
  texts_.seek(0, 2);
  // The length in bits, taken at the stream's end before finishBuffer is called.
  const std::uint32_t count = texts_.position();
  texts_.finishBuffer();
  qvWriteTextStreamTrailer(*this, textBuffer_->begin(), count);
  // Cleared so that finishing again adds no second trailer.
  textBuffer_ = nullptr;
}

void QvDwgR21FileSplitStream::finishBuffer() {
  // Must come before the base class finishes the data, since the texts and trailer are written
  // onto that stream.
  writeTextStream();
  QvDwgFileSplitStream::finishBuffer();
}

QvDwgStreamPositions QvDwgR21FileSplitStream::positions() const {
  QvDwgStreamPositions p = QvDwgFileSplitStream::positions();
  p.text = texts_.position();
  return p;
}

void QvDwgR21FileSplitStream::setPositions(const QvDwgStreamPositions& positions) {
  QvDwgFileSplitStream::setPositions(positions);
  // A negative position leaves the text stream where it is.
  if (positions.text >= 0) texts_.seek(positions.text, 0);
}

int QvDwgR24FileSplitStream::readObjectType() {
  switch (readBits(2)) {
    case 0:
      return readRawByte();
    case 1:
      return readRawByte() + 496;
    default:
      // The cast keeps types from 32768 up from coming back negative.
      return std::uint16_t(readRawShort());
  }
}

// Picks the shortest form: type 500 is written as pair 01 and byte 4, while 300 lies in neither
// byte range and takes a raw short.
void QvDwgR24FileSplitStream::writeObjectType(int type) {
  if (type >= 0 && type < 256) {
    writeBits(0, 2);
    writeRawByte(std::uint8_t(type));
  } else if (type >= 496 && type < 752) {
    writeBits(1, 2);
    writeRawByte(std::uint8_t(type - 496));
  } else {
    writeBits(2, 2);
    writeRawShort(std::int16_t(type));
  }
}

void QvDwgR24FileSplitStream::beginObject() {
  if (!isSplit()) return;
  // The size must already have been given through setDataSizeBits.
  placeTextStream(position(), dataSize());
}
