// OLE item handlers: the keepers of an OLE frame's item. The kit's own handler keeps the
// item's bytes as they were read, so that they survive a re-save unchanged; nothing here
// interprets, activates or paints OLE data. A host may register an application module named
// after the handler class that replaces the class's creation function with a richer handler.
//
// The handler part of an OLE data record, little-endian:
//   4 header value 1, 4 item number, 4 header value 3, 2 header value 4, 4 header value 5,
//   4 data size n, then the n bytes of the item.
#pragma once

#include <cstdint>

#include "kit/gi/self_gdi_drawable.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/wide_string.h"

class QvOleItemHandler : public QvGiSelfGdiDrawable {
  QV_RX_DECLARE_MEMBERS(QvOleItemHandler)

  // The creation function of the handler class: the handler of an application module named
  // "QvOleItemHandler" when one loads, else the kit's simplest handler.
  static QvRxObject* constructInstance();

  // The handler part from stream (83 when the stream holds fewer than the 22 header bytes or
  // fewer bytes than the data size announces) or into it.
  virtual void load(QvStreamBuf* stream) = 0;
  virtual void save(QvStreamBuf* stream) const = 0;
  // The item's own bytes.
  virtual std::uint32_t dataSize() const = 0;
  virtual void writeData(QvStreamBuf* stream) const = 0;
  virtual void readData(std::uint32_t count, QvStreamBuf* stream) = 0;
  // The item's type; 0 when not known.
  virtual std::int32_t itemType() const = 0;
  virtual std::uint32_t headerValue5() const = 0;
  virtual void setHeaderValue5(std::uint32_t value) = 0;
  virtual QvString firstItemText() const = 0;
  virtual QvString secondItemText() const = 0;
  virtual QvString userTypeText() const = 0;
};

using QvOleItemHandlerPtr = QvSmartPtr<QvOleItemHandler>;

// The header values and their filing; the data is the concrete handler's.
class QvOleItemHandlerBase : public QvOleItemHandler {
  QV_RX_DECLARE_MEMBERS(QvOleItemHandlerBase)

  static constexpr std::uint32_t kHeaderBytes = 22;

  // Handlers are not copied (4).
  void assignFrom(const QvRxObject* other) override;
  // Paints nothing.
  void drawOnDevice(void* deviceContext, const QvDeviceRect& target, const QvDeviceRect& clip) const override;

  void load(QvStreamBuf* stream) override;
  void save(QvStreamBuf* stream) const override;
  std::int32_t itemType() const override { return 0; }
  std::uint32_t headerValue5() const override { return headerValue5_; }
  void setHeaderValue5(std::uint32_t value) override { headerValue5_ = value; }
  QvString firstItemText() const override { return QvString(); }
  QvString secondItemText() const override { return QvString(); }
  QvString userTypeText() const override { return QvString(); }

  // The number of the item within its drawing (the frame keeps the drawing's OLE counter).
  std::uint32_t itemNumber() const { return itemNumber_; }
  void setItemNumber(std::uint32_t number) { itemNumber_ = number; }

  // The object as a handler base; null when it is none or null.
  static QvSmartPtr<QvOleItemHandlerBase> cast(const QvRxObject* object);

 private:
  std::uint32_t headerValue1_ = 256;
  std::uint32_t itemNumber_ = 1;
  std::uint32_t headerValue3_ = 1;
  std::uint16_t headerValue4_ = 0;
  std::uint32_t headerValue5_ = 4;
};

// The kit's handler: the item's bytes kept whole, counted atomically (qvMakeSimplestOleHandler).
// It answers as a handler base (no descriptor of its own).
class QvOleItemSimplestHandler : public QvOleItemHandlerBase {
 public:
  std::uint32_t dataSize() const override { return data_.length(); }
  void writeData(QvStreamBuf* stream) const override;
  void readData(std::uint32_t count, QvStreamBuf* stream) override;
  const QvArray<std::uint8_t>& data() const { return data_; }

 private:
  QvArray<std::uint8_t> data_;
};

// A new simplest handler: default header values, no data.
QvOleItemHandlerPtr qvMakeSimplestOleHandler();
