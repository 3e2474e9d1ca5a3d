// Small helpers of the DWG stream tests: records built from bit texts and bytes, hex dumps,
// error codes of a call.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kit/db/dwg/dwg_stream.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

// The bits of a text of '0' and '1', then the bytes (at whatever bit that leaves).
inline QvArray<std::uint8_t> qvDwgTestBits(const char* bits, const std::vector<std::uint8_t>& bytes) {
  QvArray<std::uint8_t> out;
  QvDwgStream s;
  s.attachBuffer(&out);
  for (const char* b = bits; *b != 0; ++b) s.writeBoolean(*b == '1');
  if (!bytes.empty()) s.writeBytes(bytes.data(), std::uint32_t(bytes.size()));
  s.seek(std::int64_t(std::strlen(bits) + 8 * bytes.size()), 0);
  s.finishBuffer();
  return out;
}

inline std::string qvDwgTestHex(const QvArray<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The text's units as bytes (the tests use ASCII).
inline std::string qvDwgTestText(const QvString& text) {
  std::string out;
  for (const char16_t* u = text.c_str(); *u != 0; ++u) out += char(*u);
  return out;
}

inline std::uint64_t qvDwgTestRealBits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

// A memory stream holding bytes, at its start.
inline QvSmartPtr<QvMemoryStream> qvDwgTestStream(const std::vector<std::uint8_t>& bytes) {
  QvSmartPtr<QvMemoryStream> s = QvMemoryStream::newStream();
  if (!bytes.empty()) s->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  s->rewind();
  return s;
}

// Every byte of a stream (left at its end).
inline std::vector<std::uint8_t> qvDwgTestContents(QvStreamBuf& s) {
  std::vector<std::uint8_t> out(s.length());
  s.rewind();
  if (!out.empty()) s.getBytes(out.data(), std::uint32_t(out.size()));
  return out;
}

// The code of the QvError the call throws; 0 when it throws none.
inline QvResultCode qvDwgTestCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const QvError& e) {
    return e.code();
  }
  return 0;
}

inline std::span<std::uint8_t> QvDwgTestSpan(QvArray<std::uint8_t>& bytes) {
  return {bytes.mutableData(), bytes.length()};
}
