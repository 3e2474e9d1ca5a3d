/*
 * Supplies the folds and factories of the check-value streams. Both folds return the raw running
 * value, so a block can be folded in pieces by passing each result back in as the next start.
 */
#include "kit/db/dwg/stream_with_crc.h"

#include "common/checksums/crc_fold.h"

QV_RX_DEFINE_MEMBERS(QvStreamWithCrc, QvStreamBuf, nullptr)
QV_RX_DEFINE_MEMBERS(QvStreamWithCrc16, QvStreamWithCrc, nullptr)
QV_RX_DEFINE_MEMBERS(QvStreamWithCrc32, QvStreamWithCrc, nullptr)

std::uint16_t qvCrc16(std::uint16_t value, const void* bytes, std::uint32_t count) {
  return crcFold16(value, bytes, count);
}

std::uint32_t qvCrc32(std::uint32_t value, const void* bytes, std::uint32_t count) {
  return crcFold32(value, bytes, count);
}

// Typed as the base class, so callers handle either width through checkValue and setCheckValue.
QvSmartPtr<QvStreamWithCrc> QvStreamWithCrc16::create(QvStreamBuf* inner) {
  return QvRxObjectImpl<QvStreamWithCrc16, QvStreamWithCrc>::createObject(inner);
}

QvSmartPtr<QvStreamWithCrc> QvStreamWithCrc32::create(QvStreamBuf* inner) {
  return QvRxObjectImpl<QvStreamWithCrc32, QvStreamWithCrc>::createObject(inner);
}
