// A reader of text lines over a byte stream. The byte-order mark at the start decides the
// encoding: none (8-bit, the thread's ANSI code page), EF BB BF (UTF-8), FF FE and FE FF
// (UTF-16 either way round), FF FE 00 00 and 00 00 FE FF (UTF-32 either way round; tested
// before UTF-16). A line ends at LF or CR; a second LF or CR right after it is part of the
// same end. A unit cut short by the end of the stream reads as U+FFFD; nothing is read past
// the stream.
#pragma once

#include <cstdint>

#include "kit/rx/rx_object.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/wide_string.h"

enum QvTextEncoding : int {
  kQvTextNoMark = 0,  // fewer than four bytes, or the bytes 01 00 00 00: read as 8-bit
  kQvTextAnsi = 1,
  kQvTextUtf8 = 2,
  kQvTextUtf16Le = 3,
  kQvTextUtf16Be = 4,
  kQvTextUtf32Le = 5,
  kQvTextUtf32Be = 6,
};

class QvStringBuf : public QvRxObject {
 public:
  // Keeps stream (a reference is taken) and detects its encoding; the stream returns to 0.
  void setStream(QvStreamBuf* stream);
  QvTextEncoding encoding() const { return encoding_; }
  // The next line without its end into line; false (and an empty line) at the end.
  virtual bool readLine(QvString& line);

  // The encoding the first four bytes of stream give (the stream returns to 0).
  static QvTextEncoding detectEncoding(QvStreamBuf& stream);

 private:
  // The next stored character (U+FFFD for a unit cut short).
  char32_t readChar();
  std::uint32_t charSize() const;
  std::uint32_t markSize() const;

  QvStreamBufPtr stream_;
  QvTextEncoding encoding_ = kQvTextNoMark;
};
