// The streams an OLE2 frame's item is read from and written to, each living for one filing
// call around its filer: the counted bytes of a DWG record, the binary groups 310 of a DXF
// record that follow its size in group 90, and those groups written 32 bytes each.
#pragma once

#include <cstdint>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/stream_buf.h"

// A stream that also knows the frame whose item it reads.
class QvOleItemInitStream : public QvStreamBuf {
  QV_RX_DECLARE_MEMBERS(QvOleItemInitStream)

  virtual QvDbObjectId frameId() const = 0;
  // Streams live on the stack of one filing call.
  void addReference() override {}
  void releaseReference() override {}
};

// The size bytes of a DWG record's OLE data; reading past them is 83.
class DWG_OLE_In_Stream : public QvOleItemInitStream {
 public:
  DWG_OLE_In_Stream(QvDbDwgFiler* filer, std::uint32_t size, QvDbObjectId frame)
      : filer_(filer), size_(size), frame_(frame) {}

  bool isEof() override { return position_ >= size_; }
  std::uint64_t position() override { return position_; }
  std::uint64_t length() override { return size_; }
  std::uint8_t getByte() override;
  void getBytes(void* destination, std::uint32_t count) override;
  QvDbObjectId frameId() const override { return frame_; }

 private:
  QvDbDwgFiler* filer_;
  std::uint32_t size_;
  std::uint32_t position_ = 0;
  QvDbObjectId frame_;
};

// The bytes of the groups 310 that follow group 90 (total bytes): asking for more than the
// total is 46; groups 310 that end before the total is reached are 83 (the group after them is
// left for the record's reader).
class DXF_OLE_In_Stream : public QvOleItemInitStream {
 public:
  DXF_OLE_In_Stream(QvDbDxfFiler* filer, std::uint32_t total, QvDbObjectId frame)
      : filer_(filer), total_(total), frame_(frame) {}

  std::uint64_t position() override { return consumed_; }
  std::uint64_t length() override { return total_; }
  std::uint8_t getByte() override;
  void getBytes(void* destination, std::uint32_t count) override;
  QvDbObjectId frameId() const override { return frame_; }

 private:
  void nextChunk();

  QvDbDxfFiler* filer_;
  QvArray<std::uint8_t> chunk_;
  std::uint32_t readAt_ = 0;
  std::uint32_t total_;
  std::uint32_t consumed_ = 0;
  QvDbObjectId frame_;
};

// Writes bytes as groups 310 of 32 bytes, the last shorter: n bytes become ceil(n / 32)
// groups once finish has written what is pending.
class DXF_OLE_Out_Stream : public QvStreamBuf {
 public:
  static constexpr std::uint32_t kChunkBytes = 32;

  explicit DXF_OLE_Out_Stream(QvDbDxfFiler* filer) : filer_(filer) {}

  void putBytes(const void* source, std::uint32_t count) override;
  // The pending bytes as one last group.
  void finish();
  void addReference() override {}
  void releaseReference() override {}

 private:
  QvDbDxfFiler* filer_;
  std::uint8_t pending_[kChunkBytes] = {};
  std::uint32_t pendingCount_ = 0;
};
