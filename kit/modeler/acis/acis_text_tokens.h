// The words of SAT text over a byte stream: blanks (space, control characters, 127) separate
// words; a character is put back by stepping the stream back one byte. The end of the stream,
// or a limit (the end of a SAB text block), reads as the end of the words: a word stops there,
// and a token that needs more fails with code 2.
// The bytes are read ahead into a window of the reader's own, so the stream's bytes must not
// change while they are read through it; after every token the stream stands just past what
// the token took, as if it had been read byte by byte. A reader that owns the stream may keep
// the reading position instead (keepPosition): the stream is then moved there only by
// settle(), which whoever reads or moves the stream between tokens calls first (until then the
// tokens read on from the kept position without asking the stream where it stands).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_stream.h"
#include "kit/rx/stream_buf.h"

namespace ACIS {

inline bool isSatBlank(int c) { return c >= 0 && (c <= 32 || c == 127); }
// The first blank from from on before end; end when there is none. Sixteen bytes are looked
// at together while that many are left.
const char* firstSatBlank(const char* from, const char* end);

class TextTokens {
 public:
  static constexpr std::size_t kNumberWord = 29;    // characters of an integer
  static constexpr std::size_t kRealWord = 59;      // characters of a double
  static constexpr std::size_t kKeywordWord = 256;  // identifiers, logicals, enum names

  explicit TextTokens(QvStreamBuf& stream) : stream_(stream) {}

  // From here on the stream is left where the window's reads leave it; the tokens go on from
  // the reading position as long as the stream stands there.
  void keepPosition() { keeping_ = true; }
  // Moves the stream to the reading position when it stands elsewhere.
  void settle();

  void setLimit(std::uint64_t limit) {
    limit_ = limit;
    noteUsable();
  }
  void clearLimit() { setLimit(std::numeric_limits<std::uint64_t>::max()); }

  // The next byte, -1 at the limit or the end (nothing consumed).
  int get();
  void putBack() {
    settle();
    stream_.seek(-1, kQvSeekFromCurrent);
  }
  // The next byte that is not a blank, put back; -1 at the limit.
  int peekNonBlank();
  // A word after blanks, up to the first blank (consumed) or the limit; code 2 when it runs
  // past max characters.
  std::string word(std::size_t max);
  // The same word, readable until the next token is read.
  std::string_view wordView(std::size_t max);
  // A record's "-n" number: -1 when the next word is not "-" and digits (at most 9), in which
  // case that word (after its "-") is left unread.
  std::int32_t readRecordNumber();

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
  static constexpr std::size_t kWindow = 4096;
  class Reading;

  // The byte at the reading position, taken; -1 at the limit or the end. The window's bytes
  // are taken here, the rest by fill().
  int next() {
    if (at_ >= limit_) return -1;
    const std::uint64_t offset = at_ - windowStart_;
    if (offset >= windowSize_) return fill();
    ++at_;
    return static_cast<unsigned char>(window_[offset]);
  }
  void back() { --at_; }
  int fill();
  // The window's bytes from the reading position up to the window's end or the limit: false
  // (and nothing set) when the reading position lies outside them or at their end.
  bool windowSpan(const char*& from, const char*& end) const {
    const std::uint64_t offset = at_ - windowStart_;
    if (at_ < windowStart_ || offset >= usable_) return false;
    from = window_ + offset;
    end = window_ + usable_;
    return true;
  }
  // Sets usable_ after the window or the limit changed.
  void noteUsable() {
    usable_ = limit_ <= windowStart_ ? 0 : std::size_t(std::min<std::uint64_t>(windowSize_, limit_ - windowStart_));
  }
  // Moves the reading position to at, a byte of the window.
  void takeTo(const char* at) { at_ = windowStart_ + std::uint64_t(at - window_); }
  // Whether a read needs no guard: with the reading position kept apart from where the
  // stream stands, no read is under way and nobody moved the stream (whoever does settles
  // first), so a read that takes its bytes from the window alone and then keeps the
  // position reads as a guarded one would.
  bool unguarded() const { return keeping_ && unsettled_; }
  void keepReadingPosition() { unsettled_ = at_ != left_; }
  int peekNonBlankHere();
  // A word after blanks, readable until the next token is read: in the window when it lies
  // there whole with the blank after it, else gathered in word_ (and ended there by a zero
  // byte).
  std::string_view wordHere(std::size_t max);
  // The word read from the window at once (its blank taken) when the window holds it and the
  // blank after it before the limit, and it runs to max characters at most; nothing (and
  // nothing taken) otherwise.
  std::optional<std::string_view> wordInWindow(std::size_t max);
  // The word read by parse: from the window at once while the reading position is kept and
  // the window holds the word, else under a guard.
  template <class Parse>
  auto parsedWord(std::size_t max, Parse parse);
  // The reads under a guard, for what the window does not hold at once; apart, so that the
  // reads from the window stay short.
  [[gnu::noinline]] std::string_view guardedWord(std::size_t max);
  [[gnu::noinline]] Pointer guardedPointer();
  // The reads of a pointer and an integer that the lean read at the reading position leaves:
  // from the window after blanks, else under a guard.
  [[gnu::noinline]] Pointer pointerAfterBlanks();
  [[gnu::noinline]] std::int32_t longAfterBlanks();
  [[gnu::noinline]] std::int32_t guardedRecordNumber();
  [[gnu::noinline]] void guardedSkipPast(char wanted);
  std::int32_t longHere();
  std::int32_t longOfWord(std::string_view text);
  double realOfWord(std::string_view text);
  // A pointer of the usual form read from the window at once: blanks, "$", an optional "-",
  // one to nine digits and the blank after them, all in the window before the limit; nothing
  // (and nothing taken) for any other.
  std::optional<std::int32_t> plainPointerHere();
  // The integer of an optional lead character (lead; '\0': none), an optional "-" and one to
  // nine digits, with the blank after them, when it starts at the reading position and the
  // window holds its longest form before the limit; taken with its blank. Nothing (and
  // nothing taken) otherwise, for the general reads to look again.
  template <char lead>
  std::optional<std::int32_t> leanIntegerHere();
  // An integer of one to nine digits after an optional sign, with the blank after it, read
  // from the window at once (the blank taken); nothing (and nothing taken) for any other.
  std::optional<std::int32_t> shortLongHere();
  // A record's number read from the window at once: -1 (the blanks before it taken) when the
  // next word is no number, the number of a "-" and one to nine digits (the blank after them
  // left); nothing (and nothing taken) when the window does not show which.
  std::optional<std::int32_t> recordNumberHere();
  // Takes the window's bytes up to and including wanted; false (and nothing taken) when the
  // window has no wanted before its end or the limit.
  bool pastInWindow(char wanted);
  // A counted string read from the window at once (an unsigned length of one to nine digits,
  // its blank and every byte before the window's end or the limit); nothing (and nothing
  // taken) for any other.
  std::optional<std::string> countedStringHere(std::int32_t version);

  QvStreamBuf& stream_;
  std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t at_ = 0;  // the reading position while a token is read
  std::uint64_t windowStart_ = 0;
  std::size_t windowSize_ = 0;
  std::size_t usable_ = 0;  // the window's bytes before the limit
  int depth_ = 0;
  bool moved_ = false;  // the stream was moved away from at_ while reading
  bool keeping_ = false;
  std::uint64_t left_ = 0;  // where the stream stands, as the tokens left it
  bool unsettled_ = false;  // kept position: left_ is not the reading position
  char window_[kWindow];
  char word_[kKeywordWord + 1];
};

}  // namespace ACIS
