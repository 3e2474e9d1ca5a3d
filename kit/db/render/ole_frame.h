// OLE frames: entities that embed or link an OLE object. The frame base and the older form
// (OLEFRAME) carry only the common entity data; the OLE2 frame keeps its item as one opaque
// OLE data record together with the placement rectangle, reads it and writes it back
// unchanged but for the model-space flag, which follows the frame's owner. R12 files have no
// OLE2 frames: saving to them erases every one.
//
// The OLE data record (DWG record bytes, DXF groups 310), little-endian:
//   1 record byte 1, 1 record byte 2, 96 the four corners in stored order (x, y, z doubles),
//   2 record word 1, 2 record word 2, 4 the model-space flag (1 in model space; skipped when
//   read), then the handler part of the item (ole_item_handler.h).
#pragma once

#include <array>
#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/render/ole_item_handler.h"
#include "kit/ge/point3d.h"

class QvDbFrameImpl : public QvDbEntityImpl {};
class QvDbOleFrameImpl : public QvDbFrameImpl {};

class QvDbOle2FrameImpl : public QvDbOleFrameImpl {
 public:
  // The fixed part of the record before the handler part.
  static constexpr std::uint32_t kFixedRecordBytes = 1 + 1 + 96 + 2 + 2 + 4;
  // Stored corners: upper left, upper right, lower right, lower left.
  enum Corner { kUpperLeft, kUpperRight, kLowerRight, kLowerLeft };

  // The handler comes from the handler class (QvOleItemHandler::newInstance).
  QvDbOle2FrameImpl();

  // Saved as R12 or older, the frame is erased first.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  // Whether the frame's owner is its database's model-space block (false without database).
  bool isInModelSpace() const;
  // The record from stream (coordinates zero, subnormal, infinite or not a number become 0.0)
  // and into it.
  void loadItem(QvStreamBuf* stream);
  void saveItem(QvStreamBuf* stream) const;

  std::int32_t oleVersion = 2;
  QvString userTypeText;
  std::int32_t r2000Value = 0;
  std::uint8_t recordByte1 = 0x80;
  std::uint8_t recordByte2 = 0x55;
  std::uint8_t storedType = 0;
  std::uint8_t flag73 = 1;
  std::array<QvGePoint3d, 4> corners{};
  std::int16_t recordWord1 = 0;
  std::int16_t recordWord2 = 0;
  QvOleItemHandlerPtr handler;

 private:
  static QvOleItemHandlerPtr newHandler();
};

// The abstract base of the frames.
class QvDbFrame : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbFrame)

  explicit QvDbFrame(QvDbFrameImpl* impl) : QvDbEntity(impl) {}
};

class QvDbOleFrame : public QvDbFrame {
  QV_RX_DECLARE_MEMBERS(QvDbOleFrame)

  explicit QvDbOleFrame(QvDbOleFrameImpl* impl) : QvDbFrame(impl) {}
  static QvRxObject* constructInstance();
};

class QvDbOle2Frame : public QvDbOleFrame {
  QV_RX_DECLARE_MEMBERS(QvDbOle2Frame)

  explicit QvDbOle2Frame(QvDbOle2FrameImpl* impl) : QvDbOleFrame(impl) {}
  static QvRxObject* constructInstance();
  QvDbOle2FrameImpl* ole2FrameImpl() const { return static_cast<QvDbOle2FrameImpl*>(impl()); }

  // The public corner order: upper left, upper right, lower left, lower right.
  using Corners = std::array<QvGePoint3d, 4>;
  Corners corners() const;
  void setCorners(const Corners& corners);
  // The handler's type, or the stored type when the handler answers 0.
  std::int32_t itemType() const;
  // The handler's user type text, or the stored text when the handler has none.
  QvString userTypeText() const;
  // The item's keeper (read access).
  QvOleItemHandler* itemHandler() const;

  // A record whose OLE data cannot be read is warned about, the frame erased and 312
  // returned; while recovering, the error goes on to the reader.
  QV_ROW_FILING_OVERRIDES;

  // A new frame outside a file read numbers its item from the drawing's OLE counter at its
  // first close.
  void onClose() override;
  // Moves the corners and the extended data.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The world draw measures the corners' box; the viewport draw gives the item, painted by its
  // handler where the view can let it paint, and the border.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;

 private:
  void drawItem(QvGiViewportDraw* draw) const;
};

using QvDbOle2FramePtr = QvSmartPtr<QvDbOle2Frame>;

// The DXF group of the frame's row of member (0 when none): the record's hand code and the OLE
// streams file under these ("recordChunks" the record's binary groups).
int qvOle2FrameGroupOf(const char* member);
