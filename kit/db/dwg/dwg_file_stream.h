// The object stream of a DWG file: the bit stream of an object record whose references are
// handle code fields (code 2 soft owner, 3 hard owner, 4 soft pointer, 5 hard pointer), and
// whose version and text code page are those of the file being read or written.
#pragma once

#include <cstdint>

#include "kit/db/dwg/dwg_stream.h"

// What a file stream answers about its file: the version (the controller's when there is one,
// unless the facts hold the controller's version for good), the drawing's code page and the
// controller of the file.
struct QvDwgFileFacts {
  int version = kQvDwgVersionNewest;
  int maintenance = kQvDwgMaintenanceNewest;
  QvCodePageId codePage = kQvCodePageThreadAnsi;
  QvDbFilerController* controller = nullptr;
  // The version and maintenance above are the controller's, which keeps them while the stream
  // is bound (a loader's or a writer's): the stream answers them without asking it.
  bool versionFixed = false;
  // With versionFixed, the controller's database, which it keeps while the stream is bound
  // too: the stream answers it without asking the controller.
  QvDbDatabase* database = nullptr;
};

class QvDwgFileStream : public QvDwgStream {
 public:
  // Binding: keep the file's facts, then bind as init, attachBits and attachBuffer.
  void initFor(const QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts) {
    if (bytes == nullptr || bytes->isEmpty()) return initForBytes(nullptr, 0, facts);
    initForBytes(bytes->begin(), bytes->length(), facts);
  }
  // initFor of size bytes at data, which the caller holds while the stream is bound.
  virtual void initForBytes(const std::uint8_t* data, std::uint32_t size, const QvDwgFileFacts& facts);
  virtual void attachBitsFor(const QvDwgBitArray* bits, const QvDwgFileFacts& facts);
  virtual void attachBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts);
  // Keeps the facts, then binds as attachRecycledBuffer.
  void attachRecycledBufferFor(QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts);
  // Keeps the facts and writes over bytes from its start again (rewriteFromStart); false, with
  // nothing changed, where that cannot be.
  bool rewriteFromStartFor(const QvArray<std::uint8_t>* bytes, const QvDwgFileFacts& facts);

  int filerKind() const override { return kQvFileFiler; }
  // Final, so that filingVersion's answer while the version is held (keepFacts) is the one it
  // gives.
  int dwgVersion(int* maintenanceRelease = nullptr) const final;
  QvDbDatabase* database() const override;
  QvDbFilerController* controller() const override { return facts_.controller; }
  QvCodePageId textCodePage() const override { return facts_.codePage; }
  const QvDwgFileFacts& facts() const { return facts_; }

  // Called where the record's data size stands; the plain file stream has nothing to do.
  virtual void beginObject() {}
  // The object type: a coded short up to 2007.
  virtual int readObjectType() { return std::uint16_t(readInt16()); }
  virtual void writeObjectType(int type) { writeInt16(std::int16_t(type)); }

  // Reads a reference: the handle of its code field, the kind (code and 3) into kind.
  virtual std::uint64_t readReferenceHandle(QvDbReferenceType* kind = nullptr);
  // Writes a reference of the kind as its code field (2, 3, 4 or 5) into the stream references
  // go to (this one unless setReferenceStream named another), without a virtual call.
  void writeReferenceHandle(QvDbReferenceType kind, std::uint64_t handle) {
    referenceStream_->writeHandleWithCode(codeOfKind(kind), handle);
  }

  // References as ids: the handle read and looked up (idFromHandle). Owner readers note what
  // they read (kind 3); owner writers write handle 0 for a null or erased id and note the
  // others; pointer writers write the id's handle even when its object is erased.
  QvDbObjectId readCodedValue(QvDbReferenceType* kind = nullptr) override;
  QvDbObjectId readSoftOwner() override { return readOwner(); }
  QvDbObjectId readHardOwner() override { return readOwner(); }
  QvDbObjectId readSoftPointer() override { return readCodedValue(); }
  QvDbObjectId readHardPointer() override { return readCodedValue(); }
  void writeSoftOwner(QvDbObjectId id) override { writeOwner(kQvSoftOwnerRef, id); }
  void writeHardOwner(QvDbObjectId id) override { writeOwner(kQvHardOwnerRef, id); }
  void writeSoftPointer(QvDbObjectId id) override;
  void writeHardPointer(QvDbObjectId id) override;
  // Handle 0 gives the null id; other handles are looked up in the controller's database
  // without making a stub, so a handle no stub has gives what the DWG controller makes of it
  // (QvDwgFileController::idOfUnclaimedHandle: the null id but in a recovering read), and any
  // handle without a database the null id.
  virtual QvDbObjectId idFromHandle(QvDbHandle handle);

 protected:
  // The stream writeReferenceHandle writes into (held by this stream, which stays bound to it).
  void setReferenceStream(QvDwgStream* stream) { referenceStream_ = stream; }
  QvDwgStream* referenceStream() const { return referenceStream_; }
  QvDbObjectId readOwner();
  void writeOwner(QvDbReferenceType kind, QvDbObjectId id);
  // The handle code of a reference kind: 2 soft owner, 3 hard owner, 5 hard pointer, else 4
  // (every reference a record writes asks it, so it is looked up in place).
  static int codeOfKind(QvDbReferenceType kind) {
    switch (kind) {
      case kQvSoftOwnerRef: return 2;
      case kQvHardOwnerRef: return 3;
      case kQvHardPointerRef: return 5;
      default: return 4;
    }
  }

 private:
  // Keeps the facts and holds the version dwgVersion answers from them.
  void keepFacts(const QvDwgFileFacts& facts);
  // Whether dwgVersion answers the facts' own version: for good, or while no controller is
  // there to ask.
  static bool answersFromFacts(const QvDwgFileFacts& facts) {
    return facts.versionFixed || facts.controller == nullptr;
  }

  QvDwgFileFacts facts_;
  QvDwgStream* referenceStream_ = this;
};
