// One open glibc iconv conversion between a code page and UTF-16LE, closed with the object.
// A conversion either takes its whole input or fails; it never reads or writes past the
// buffers given.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <utility>

class QvIconv {
 public:
  QvIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  QvIconv(const QvIconv&) = delete;
  QvIconv& operator=(const QvIconv&) = delete;
  QvIconv(QvIconv&& other) noexcept : cd_(std::exchange(other.cd_, invalid())) {}
  ~QvIconv() {
    if (isOpen()) iconv_close(cd_);
  }

  bool isOpen() const { return cd_ != invalid(); }

  // Converts in[0..inCount) into out (room for outRoom bytes); the bytes written, or -1 when
  // the input does not convert whole (invalid, incomplete, or more than outRoom bytes).
  int convert(const char* in, std::size_t inCount, char* out, std::size_t outRoom) const {
    if (!isOpen()) return -1;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    std::size_t inLeft = inCount;
    std::size_t outLeft = outRoom;
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || inLeft != 0)
      return -1;
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == std::size_t(-1)) return -1;
    return int(outPtr - out);
  }

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};
