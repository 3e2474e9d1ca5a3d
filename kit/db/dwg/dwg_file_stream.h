// The object stream of a DWG file: the bit stream of an object record whose references are
// handle code fields (code 2 soft owner, 3 hard owner, 4 soft pointer, 5 hard pointer), and
// whose version and text code page are those of the file being read or written.
#pragma once

#include <cstdint>

#include "kit/db/dwg/dwg_stream.h"

// What a file stream answers about its file.
struct QvDwgFileFacts {
  QvDwgVersion version;
  QvCodePageId codePage = kQvCodePageThreadAnsi;
};

class QvDwgFileStream : public QvDwgStream {
 public:
  // Binding: keep the file's facts, then bind as init, attachBits and attachBuffer.
  virtual void initFor(const QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts);
  virtual void attachBitsFor(const QvDwgBitArray* bits, const QvDwgFileFacts& facts);
  virtual void attachBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts);

  QvDwgVersion dwgVersion() const override { return facts_.version; }
  QvCodePageId textCodePage() const override { return facts_.codePage; }
  const QvDwgFileFacts& facts() const { return facts_; }

  // Called where the record's data size stands; the plain file stream has nothing to do.
  virtual void beginObject() {}
  // The object type: a coded short up to 2007.
  virtual int readObjectType() { return std::uint16_t(readInt16()); }
  virtual void writeObjectType(int type) { writeInt16(std::int16_t(type)); }

  // Reads a reference: the handle of its code field, the kind (code and 3) into kind.
  virtual std::uint64_t readReferenceHandle(QvDwgReferenceKind* kind = nullptr);
  // Writes a reference of the kind as its code field (2, 3, 4 or 5).
  virtual void writeReferenceHandle(QvDwgReferenceKind kind, std::uint64_t handle);
  // Told of every owner reference written with a non-null handle (kind 3); nothing here.
  virtual void noteReference(std::uint64_t /*handle*/, QvDwgReferenceKind /*kind*/) {}

 protected:
  // The handle code of a reference kind.
  static int codeOfKind(QvDwgReferenceKind kind);

 private:
  QvDwgFileFacts facts_;
};
