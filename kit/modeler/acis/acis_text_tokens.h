// The words of SAT text over a byte stream: blanks (space, control characters, 127) separate
// words; a character is put back by stepping the stream back one byte. The end of the stream,
// or a limit (the end of a SAB text block), reads as the end of the words: a word stops there,
// and a token that needs more fails with code 2.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_stream.h"
#include "kit/rx/stream_buf.h"

namespace ACIS {

inline bool isSatBlank(int c) { return c >= 0 && (c <= 32 || c == 127); }

class TextTokens {
 public:
  static constexpr std::size_t kNumberWord = 29;    // characters of an integer
  static constexpr std::size_t kRealWord = 59;      // characters of a double
  static constexpr std::size_t kKeywordWord = 256;  // identifiers, logicals, enum names

  explicit TextTokens(QvStreamBuf& stream) : stream_(stream) {}

  void setLimit(std::uint64_t limit) { limit_ = limit; }
  void clearLimit() { limit_ = std::numeric_limits<std::uint64_t>::max(); }

  // The next byte, -1 at the limit or the end (nothing consumed).
  int get();
  void putBack() { stream_.seek(-1, kQvSeekFromCurrent); }
  // The next byte that is not a blank, put back; -1 at the limit.
  int peekNonBlank();
  // A word after blanks, up to the first blank (consumed) or the limit; code 2 when it runs
  // past max characters.
  std::string word(std::size_t max);

  std::int32_t readLong();
  double readDouble();
  // The length, then exactly that many bytes; version 700 on takes an optional "@" first.
  std::string readCountedString(std::int32_t version);
  // The length and bytes of a counted string whose "@" is behind.
  std::string countedStringBody();
  std::string readLiteral();
  Pointer readPointer();
  void readLogical(Logical& logical);
  void readEnum(Enum::Base& value, std::int32_t version);
  QvGeVector3d readVector();
  void expect(char wanted);
  // Consumes up to and including wanted.
  void skipPast(char wanted);

 private:
  QvStreamBuf& stream_;
  std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace ACIS
