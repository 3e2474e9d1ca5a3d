/*
 * Implements a byte string whose copies share one reference-counted buffer until one of them is
 * changed. data_ points at the bytes, and a header just before them holds the reference count,
 * length, capacity and code page. Methods that write first make sure the buffer is private and
 * large enough, or fill a new one and swap it in with replaceBy. Empty strings can share one
 * static block, which must never be written or freed. A new buffer starts with code page 0, so a
 * method that replaces the buffer has to carry the code page over itself if it is to survive.
 */
#include "kit/rx/ansi_string.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "kit/rx/code_page.h"
#include "kit/rx/formatter.h"
#include "kit/rx/memory.h"
#include "kit/rx/raise.h"
#include "kit/rx/shared_count.h"
#include "kit/rx/text_algorithms.h"
#include "kit/rx/wide_string.h"

// Initialised at compile time, so strings built during static initialisation can already point at
// it.
constinit QvEmptyAnsiStorage qvEmptyAnsiStorage{{{-1}, 0, 0, 0}, {}};

// Returns a buffer that the caller owns with one reference. Its length is already set to count,
// but the bytes before the terminator are not filled in. A count of 5 takes the header plus 6
// bytes.
char* QvAnsiString::allocate(std::int64_t count) {
  const auto bytes =
      qvMemCheckedSize(count < 0 ? 0 : std::uint64_t(count) + 1, 1, sizeof(QvAnsiStringHeader));
  if (count < 0 || !bytes) qvRaise(eQvOutOfMemory);
  void* block = qvMemAlloc(*bytes);
  if (block == nullptr) qvRaise(eQvOutOfMemory);
  auto* head = new (block) QvAnsiStringHeader{{1}, std::int32_t(count), std::int32_t(count), 0};
  char* data = reinterpret_cast<char*>(head + 1);
  data[count] = 0;
  return data;
}

void QvAnsiString::release(char* data) {
  if (data == qvEmptyAnsiStorage.bytes) return;
  auto* head = reinterpret_cast<QvAnsiStringHeader*>(data) - 1;
  // The block begins at the header, so that is the address to free, and only when the last
  // reference goes.
  if (qvDropSharedReference(head->refCount)) qvMemFree(head);
}

// The new buffer is in place before the old one is released, so data_ never points at freed
// memory.
void QvAnsiString::replaceBy(char* fresh) {
  char* old = data_;
  data_ = fresh;
  release(old);
}

// Copies count bytes in: the buffer is kept (with its code-page word) when it is private and
// large enough, else a new buffer of exactly count bytes with word 0.
void QvAnsiString::copyBytes(const char* bytes, std::int64_t count) {
  if (sharedCount() == 1 && count <= capacity()) {
    // The bytes may lie inside this same buffer, so the two ranges can overlap.
    std::memmove(data_, bytes, std::size_t(count));
    header()->length = std::int32_t(count);
    data_[count] = 0;
    return;
  }
  if (count == 0) return replaceBy(qvEmptyAnsiStorage.bytes);
  char* fresh = allocate(count);
  std::memcpy(fresh, bytes, std::size_t(count));
  // The old buffer is released only after the copy, since bytes may point into it.
  replaceBy(fresh);
}

void QvAnsiString::makePrivate() {
  if (sharedCount() < 2) return;
  char* fresh = allocate(length());
  std::memcpy(fresh, data_, std::size_t(length()));
  reinterpret_cast<QvAnsiStringHeader*>(fresh)[-1].codePage = codePage();
  replaceBy(fresh);
}

// The new buffer is exactly as long as needed: appending 2 bytes to a full buffer of 3 allocates
// 5, and the next append allocates again.
void QvAnsiString::appendBytes(const char* bytes, std::int64_t count) {
  if (count <= 0) return;
  // Added in 64 bits so that two large lengths cannot wrap round.
  const std::int64_t needed = std::int64_t(length()) + count;
  if (sharedCount() == 1 && needed <= capacity()) {
    std::memmove(data_ + length(), bytes, std::size_t(count));
  } else {
    char* fresh = allocate(needed);
    std::memcpy(fresh, data_, std::size_t(length()));
    std::memcpy(fresh + length(), bytes, std::size_t(count));
    reinterpret_cast<QvAnsiStringHeader*>(fresh)[-1].codePage = codePage();
    replaceBy(fresh);
  }
  // header() is read again here because the buffer may have just been replaced.
  header()->length = std::int32_t(needed);
  data_[needed] = 0;
}

QvAnsiString::QvAnsiString(const char* text) : QvAnsiString(text, qvTextLength(text)) {}

QvAnsiString::QvAnsiString(const char* text, QvCodePageId codePage)
    : QvAnsiString(text, qvTextLength(text), codePage) {}

QvAnsiString::QvAnsiString(const char* bytes, int count) : QvAnsiString() {
  if (bytes != nullptr && count > 0) copyBytes(bytes, count);
}

QvAnsiString::QvAnsiString(const char* bytes, int count, QvCodePageId codePage)
    : QvAnsiString(bytes, count) {
  // An empty string may be on the shared static block, so the code page is not stored for it.
  if (!isEmpty()) header()->codePage = codePage;
}

QvAnsiString::QvAnsiString(char byte, int count) : QvAnsiString() {
  if (count <= 0) return;
  data_ = allocate(count);
  std::memset(data_, byte, std::size_t(count));
}

QvAnsiString::QvAnsiString(const QvString& text, QvCodePageId codePage)
    : QvAnsiString(text.narrowForm(codePage)) {}

QvAnsiString& QvAnsiString::operator=(const QvAnsiString& other) {
  if (data_ == other.data_) return *this;
  // The static block is not reference counted. Going through copyBytes also lets this string keep
  // a private buffer, with its capacity and code page.
  if (other.onEmptyBuffer()) {
    copyBytes(other.data_, 0);
    return *this;
  }
  // The new reference is counted before the old buffer is let go.
  ++other.header()->refCount;
  replaceBy(other.data_);
  return *this;
}

QvAnsiString& QvAnsiString::operator=(QvAnsiString&& other) noexcept {
  // This string's former buffer passes to other, which releases it in its turn.
  std::swap(data_, other.data_);
  return *this;
}

QvAnsiString& QvAnsiString::assignText(const char* text) {
  copyBytes(text == nullptr ? "" : text, qvTextLength(text));
  return *this;
}

QvAnsiString& QvAnsiString::assignFromString(const QvString& text) {
  return *this = text.narrowForm(kQvCodePageThreadAnsi);
}

void QvAnsiString::setCodePage(QvCodePageId codePage) {
  // The code page needs a header of its own, so even an empty string gets a private buffer of
  // length 0.
  if (onEmptyBuffer()) data_ = allocate(0);
  makePrivate();
  header()->codePage = codePage;
}

void QvAnsiString::makeEmpty() {
  // Drops the buffer with its capacity and code page, whereas assigning an empty text keeps a
  // private one. A string already of length 0 is left as it is.
  if (length() != 0) replaceBy(qvEmptyAnsiStorage.bytes);
}

int QvAnsiString::compare(const char* text) const {
  // Stops at the first zero byte, while operator== compares lengths and every byte. The bytes a,
  // b, 0, c compare equal to the text ab here but not there.
  const int order = std::strcmp(data_, text == nullptr ? "" : text);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int QvAnsiString::findChar(char byte, int start) const {
  if (start < 0) qvRaiseInvalidIndex();
  return qvFindUnit(data_, length(), byte, start);
}

int QvAnsiString::findText(const char* text, int start) const {
  if (start < 0) qvRaiseInvalidIndex();
  return qvFindUnits(data_, length(), text == nullptr ? "" : text, qvTextLength(text), start);
}

QvAnsiString QvAnsiString::substring(int start, int count) const {
  const QvTextRange range = qvClipTextRange(length(), start, count);
  // A part as long as the string is the string itself, so the buffer is shared instead of copied.
  if (range.count == length()) return *this;
  QvAnsiString part(data_ + range.start, range.count);
  if (!part.isEmpty()) part.header()->codePage = codePage();
  return part;
}

QvAnsiString QvAnsiString::leftChars(int count) const { return substring(0, count); }

QvAnsiString& QvAnsiString::append(const QvAnsiString& other) {
  // When it is, this copy makes the buffer shared, so appendBytes builds a new one and the source
  // bytes stay valid.
  const QvAnsiString keep(other);  // other may be this string
  appendBytes(keep.data_, keep.length());
  return *this;
}

QvAnsiString& QvAnsiString::appendText(const char* text) {
  appendBytes(text, qvTextLength(text));
  return *this;
}

QvAnsiString& QvAnsiString::appendChar(char byte) {
  appendBytes(&byte, 1);
  return *this;
}

int QvAnsiString::replaceChar(char oldByte, char newByte) {
  if (oldByte == newByte) return 0;
  const int count = int(std::count(data_, data_ + length(), oldByte));
  if (count == 0) return 0;
  // Done only once a match is known, so a call that changes nothing leaves the buffer shared.
  makePrivate();
  std::replace(data_, data_ + length(), oldByte, newByte);
  return count;
}

int QvAnsiString::replaceText(const char* oldText, const char* newText) {
  const int oldLength = qvTextLength(oldText);
  if (oldLength == 0) return 0;
  if (newText == nullptr) newText = "";
  const int newLength = qvTextLength(newText);
  const std::int64_t count = qvCountUnits(data_, length(), oldText, oldLength);
  if (count == 0) return 0;
  // Replacing both dashes in a-b-c with two dashes each gives 5 + (2 - 1) * 2 = 7.
  const std::int64_t resultLength = length() + (std::int64_t(newLength) - oldLength) * count;
  if (resultLength > INT32_MAX - 1) qvRaise(eQvOutOfMemory);
  // Built apart from data_, as either text may point into this string.
  std::string result(std::size_t(resultLength), '\0');
  qvReplaceUnits(data_, length(), oldText, oldLength, newText, newLength, result.data());
  // Saved first, because copyBytes may move to a new buffer whose code page is 0.
  const QvCodePageId word = codePage();
  copyBytes(result.data(), resultLength);
  if (!isEmpty()) header()->codePage = word;
  return int(count);
}

void QvAnsiString::makeLower() {
  if (isEmpty()) return;
  makePrivate();
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
  for (int i = 0; i < length(); ++i) data_[i] = char(std::tolower((unsigned char)data_[i]));
}

// Gives a private buffer with room for count bytes and the text still in it. The length does not
// change until releaseBuffer is called: a text of 5 with a count of 20 has capacity 20 and length
// 5.
char* QvAnsiString::getBuffer(int count) {
  count = std::max(count, 0);
  if (sharedCount() == 1 && count <= capacity()) return data_;
  char* fresh = allocate(std::max(count, length()));
  std::memcpy(fresh, data_, std::size_t(length()) + 1);
  auto* head = reinterpret_cast<QvAnsiStringHeader*>(fresh) - 1;
  // allocate set the length to the full capacity, so the text's own length is put back.
  head->length = length();
  head->codePage = codePage();
  replaceBy(fresh);
  return data_;
}

void QvAnsiString::releaseBuffer(int count) {
  if (onEmptyBuffer()) {
    if (count > 0) qvRaiseInvalidIndex();
    return;
  }
  // -1 means up to the first zero byte, or the whole capacity if there is none; other negative
  // counts raise an error.
  if (count == -1) count = int(std::find(data_, data_ + capacity(), '\0') - data_);
  if (count < 0 || count > capacity()) qvRaiseInvalidIndex();
  makePrivate();
  header()->length = count;
  data_[count] = 0;
}

char* QvAnsiString::resizeBuffer(int count) {
  char* buffer = getBuffer(count);
  releaseBuffer(std::max(count, 0));
  header()->codePage = 0;
  return buffer;
}

QvAnsiString& QvAnsiString::formatArgs(const char* formatText, QvFormatArgs args) {
  const std::string text = qvFormatNarrow(formatText, args);
  // Checked before the size is narrowed to the header's 32-bit length.
  if (text.size() > std::size_t(INT32_MAX - 1)) qvRaise(eQvOutOfMemory);
  copyBytes(text.data(), std::int64_t(text.size()));
  return *this;
}

bool operator==(const QvAnsiString& a, const QvAnsiString& b) {
  return a.length() == b.length() &&
         std::memcmp(a.c_str(), b.c_str(), std::size_t(a.length())) == 0;
}
