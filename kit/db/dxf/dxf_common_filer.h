// What the text and binary DXF file filers share: the stream they read or write, the controller
// they serve (the loader or the writer, kept without a reference) and the reference step of
// reading object ids.
#pragma once

#include <cstdint>
#include <string>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/rx/stream_buf.h"

class QvDbCommonDxfFiler : public QvDbDxfFiler {
 public:
  explicit QvDbCommonDxfFiler(QvStreamBuf* stream) : stream_(stream) {}

  int filerKind() const override { return kQvFileFiler; }
  void setController(QvDbFilerController* controller) override { controller_ = controller; }
  QvDbFilerController* controller() const override { return controller_; }
  std::uint64_t tell() const override { return stream_->position(); }
  QvStreamBuf* stream() const { return stream_.get(); }

 protected:
  // The code page texts are read and written in: the drawing's up to version code 25, 0 for
  // UTF-8 from 26 on.
  std::uint32_t textCodePage() const;
  // bytes as text in the code page of textCodePage (escapes "\U+" decoded there).
  QvString textOfBytes(const char* bytes, std::size_t count) const;
  // value as bytes in that code page.
  std::string bytesOfText(const QvString& value) const;
  // The id of handle in the filer's database (a stub made when the handle is new; the null id
  // for the null handle). For the owner codes the record being read becomes the owner kept in
  // the referenced stub.
  QvDbObjectId idOfHandle(QvDbHandle handle, int code) const;
  // An id written under an owner code (neither null nor erased) is noted with the controller
  // (its typed ids): the DXF writer writes the owned objects from that list.
  void noteWrittenId(int code, QvDbObjectId id) const;

 private:
  QvStreamBufPtr stream_;
  QvDbFilerController* controller_ = nullptr;
};
