// Check-value streams: a byte stream that passes every byte through to an inner stream and
// folds it into a running CRC (16-bit, polynomial 0xA001 reflected, or 32-bit, 0xEDB88320
// reflected; no final inversion). Reading folds the bytes read, writing folds them before they
// go out; seeking, rewinding and asking the position leave the value alone, so a caller can
// step over the field that will hold the value.
#pragma once

#include <cstdint>

#include "kit/rx/stream_buf.h"

class QvStreamWithCrc : public QvStreamBuf {
  QV_RX_DECLARE_MEMBERS(QvStreamWithCrc)

  explicit QvStreamWithCrc(QvStreamBuf* inner) : inner_(inner) {}

  QvString fileName() override { return inner_->fileName(); }
  bool isEof() override { return inner_->isEof(); }
  std::uint64_t position() override { return inner_->position(); }
  std::uint64_t length() override { return inner_->length(); }
  void truncate() override { inner_->truncate(); }
  std::uint64_t seek(std::int64_t offset, int origin) override {
    return inner_->seek(offset, origin);
  }
  std::uint32_t storedFlags() override { return 0; }

  virtual std::uint32_t checkValue() const = 0;
  virtual void setCheckValue(std::uint32_t value) = 0;
  // The stream the bytes pass to: bytes put there directly leave the value alone.
  QvStreamBuf& innerStream() const { return *inner_; }

 protected:
  QvStreamBuf* inner() const { return inner_.get(); }

 private:
  QvStreamBufPtr inner_;
};

// The running values after folding count bytes into value.
std::uint16_t qvCrc16(std::uint16_t value, const void* bytes, std::uint32_t count);
std::uint32_t qvCrc32(std::uint32_t value, const void* bytes, std::uint32_t count);

// The byte operations of a wrapper whose value has the type Value and folds with Fold.
template <class Value, Value (*Fold)(Value, const void*, std::uint32_t)>
class QvStreamWithCrcOf : public QvStreamWithCrc {
 public:
  QvStreamWithCrcOf(QvStreamBuf* inner, Value start) : QvStreamWithCrc(inner), value_(start) {}

  std::uint8_t getByte() override {
    const std::uint8_t b = inner()->getByte();
    value_ = Fold(value_, &b, 1);
    return b;
  }
  void getBytes(void* destination, std::uint32_t count) override {
    inner()->getBytes(destination, count);
    value_ = Fold(value_, destination, count);
  }
  void putByte(std::uint8_t value) override {
    value_ = Fold(value_, &value, 1);
    inner()->putByte(value);
  }
  void putBytes(const void* source, std::uint32_t count) override {
    value_ = Fold(value_, source, count);
    inner()->putBytes(source, count);
  }
  std::uint32_t checkValue() const override { return value_; }
  void setCheckValue(std::uint32_t value) override { value_ = Value(value); }

 private:
  Value value_;
};

class QvStreamWithCrc16 : public QvStreamWithCrcOf<std::uint16_t, qvCrc16> {
  QV_RX_DECLARE_MEMBERS(QvStreamWithCrc16)

  // A wrapper over inner (a reference is kept) with running value 0.
  static QvSmartPtr<QvStreamWithCrc> create(QvStreamBuf* inner);
  explicit QvStreamWithCrc16(QvStreamBuf* inner) : QvStreamWithCrcOf(inner, 0) {}
};

class QvStreamWithCrc32 : public QvStreamWithCrcOf<std::uint32_t, qvCrc32> {
  QV_RX_DECLARE_MEMBERS(QvStreamWithCrc32)

  // A wrapper over inner (a reference is kept) with running value 0xFFFFFFFF; the standard
  // CRC-32 is its final value inverted.
  static QvSmartPtr<QvStreamWithCrc> create(QvStreamBuf* inner);
  explicit QvStreamWithCrc32(QvStreamBuf* inner) : QvStreamWithCrcOf(inner, 0xFFFFFFFF) {}
};
