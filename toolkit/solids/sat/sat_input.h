// The character stream the SAT parser reads: refilled 512 bytes at a time from a read
// procedure, or a whole text in memory read ahead at once, with one character of put-back (the
// character taken last is always still read ahead, since a refill happens only to take the
// next one).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Copies up to capacity bytes of SAT text into buffer; 0 ends the text.
using SatReadText = std::function<size_t(char* buffer, size_t capacity)>;

// A read procedure over text, handing out at most chunk bytes per call (chunk 0 counts as
// 512). The text must outlive the procedure.
SatReadText satTextReader(std::string_view text, size_t chunk = 512);

class SatInput {
 public:
  static constexpr size_t kRefill = 512;

  explicit SatInput(SatReadText read) : read_(std::move(read)) {}
  // Reads text, which must outlive the input, as if a read procedure handed it out whole.
  explicit SatInput(std::string_view text) : ahead_(text.data()), length_(text.size()), ended_(true) {}
  SatInput(const SatInput&) = delete;
  SatInput& operator=(const SatInput&) = delete;

  // The next character (0 .. 255), or -1 at the end of the text or once the stream failed.
  int get() {
    if (failed_ || position_ == length_) return getSlowly();
    canUnget_ = true;
    return static_cast<unsigned char>(ahead_[position_++]);
  }
  // Puts the character get returned last back (once; nothing after -1).
  void unget() {
    if (!canUnget_) return;
    canUnget_ = false;
    --position_;
  }
  // The characters read ahead and not taken yet (none once the stream failed); take(n) takes
  // the first n of them as n calls of get would.
  std::string_view ahead() const {
    return failed_ ? std::string_view() : std::string_view(ahead_ + position_, length_ - position_);
  }
  void take(size_t n) {
    if (n == 0) return;
    position_ += n;
    canUnget_ = true;
  }
  // Skips white space; the next character without taking it, or -1. A character read ahead
  // that is not white is answered at once, as taking it and putting it back would.
  // White space read ahead is passed over here; a refill is left to skipWhiteSlowly.
  int skipWhiteAndPeek() {
    if (failed_) return skipWhiteSlowly();
    size_t at = position_;
    for (; at != length_; ++at) {
      const auto c = static_cast<unsigned char>(ahead_[at]);
      if (c != ' ' && (c < '\t' || c > '\r')) {
        position_ = at;
        canUnget_ = false;
        return c;
      }
    }
    position_ = at;
    return skipWhiteSlowly();
  }
  // Takes the first n characters read ahead, the one after them (read ahead too) left as
  // skipWhiteAndPeek leaves it: not taken, and nothing to put back.
  void takeBeforePeek(size_t n) {
    position_ += n;
    canUnget_ = false;
  }
  // From now on every read answers the end of the text.
  void fail() { failed_ = true; }
  bool failed() const { return failed_; }
  // Characters taken so far (put-backs not counted).
  size_t bytesRead() const { return refilled_ + position_; }

 private:
  // get at the end of the buffer or once the stream failed.
  int getSlowly();
  // skipWhiteAndPeek character by character.
  int skipWhiteSlowly();

  SatReadText read_;
  char buffer_[kRefill];
  // The characters read ahead: buffer_, or the whole text in memory.
  const char* ahead_ = buffer_;
  // refilled_: the characters of the buffers before this one, all of them taken.
  size_t position_ = 0, length_ = 0, refilled_ = 0;
  bool canUnget_ = false, ended_ = false, failed_ = false;
};
