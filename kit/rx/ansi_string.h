// QvAnsiString: the kit's byte string, text in a kit code page. Copies share one counted
// buffer until one is written; every buffer carries a code-page word saying how its bytes are
// read (0: not known). Sizes that do not fit throw code 9 and leave the string unchanged.
#pragma once

#include <atomic>
#include <cstdint>

#include "kit/rx/format_arg.h"

class QvString;
using QvCodePageId = std::uint32_t;

// The header in front of a string's bytes.
struct QvAnsiStringHeader {
  std::atomic<std::int32_t> refCount;  // -1 only in the shared empty buffer
  std::int32_t length;
  std::int32_t capacity;
  std::uint32_t codePage;
};
static_assert(sizeof(QvAnsiStringHeader) == 16);

struct QvEmptyAnsiStorage {
  QvAnsiStringHeader header;
  char bytes[16];
};
extern QvEmptyAnsiStorage qvEmptyAnsiStorage;

class QvAnsiString {
 public:
  constexpr QvAnsiString() : data_(qvEmptyAnsiStorage.bytes) {}
  // A copy of a zero-terminated text (null or "" is empty), with the code page when given.
  QvAnsiString(const char* text);
  QvAnsiString(const char* text, QvCodePageId codePage);
  // A copy of count bytes; 0 gives the empty string.
  QvAnsiString(const char* bytes, int count);
  QvAnsiString(const char* bytes, int count, QvCodePageId codePage);
  // The byte repeated count times.
  QvAnsiString(char byte, int count);
  // The narrow form of a wide string: its cached narrow form when that fits the code page
  // (same word, or either word 0); otherwise its text converted. The result's word is 0.
  QvAnsiString(const QvString& text, QvCodePageId codePage);
  QvAnsiString(const QvAnsiString& other) : data_(other.data_) {
    if (!onEmptyBuffer()) ++header()->refCount;
  }
  QvAnsiString(QvAnsiString&& other) noexcept : data_(other.data_) {
    other.data_ = qvEmptyAnsiStorage.bytes;
  }
  QvAnsiString& operator=(const QvAnsiString& other);
  QvAnsiString& operator=(QvAnsiString&& other) noexcept;
  ~QvAnsiString() {
    if (!onEmptyBuffer()) release(data_);
  }

  QvAnsiString& assignText(const char* text);
  // The wide string's cached narrow form (shared), else its text in the thread's code page.
  QvAnsiString& assignFromString(const QvString& text);
  void setCodePage(QvCodePageId codePage);
  QvCodePageId codePage() const { return header()->codePage; }
  void makeEmpty();

  int length() const { return header()->length; }
  int capacity() const { return header()->capacity; }
  bool isEmpty() const { return length() == 0; }
  const char* c_str() const { return data_; }
  // Strings sharing this buffer (-1 for the shared empty buffer).
  std::int32_t sharedCount() const { return header()->refCount.load(); }
  int compare(const char* text) const;

  // Byte index of the first occurrence at or after start, or -1 (the text search also searches
  // the empty tail at the length). A negative start throws code 28.
  int findChar(char byte, int start = 0) const;
  int findText(const char* text, int start = 0) const;
  QvAnsiString substring(int start, int count) const;
  QvAnsiString leftChars(int count) const;

  QvAnsiString& append(const QvAnsiString& other);
  QvAnsiString& appendText(const char* text);
  QvAnsiString& appendChar(char byte);
  int replaceChar(char oldByte, char newByte);
  int replaceText(const char* oldText, const char* newText);
  void makeLower();

  // A writable buffer with room for at least count bytes, the text kept.
  char* getBuffer(int count);
  // Ends getBuffer: the length becomes count (the first 0 byte for -1). 28 when count lies
  // outside the buffer.
  void releaseBuffer(int count = -1);
  // getBuffer(count), then length count and code-page word 0.
  char* resizeBuffer(int count);

  // printf-style formatting with typed arguments (see kit/rx/formatter.h).
  template <class... Args>
  QvAnsiString& format(const char* formatText, const Args&... args) {
    const QvFormatArg list[] = {QvFormatArg(args)..., QvFormatArg(0)};
    return formatArgs(formatText, QvFormatArgs(list, sizeof...(Args)));
  }
  QvAnsiString& formatArgs(const char* formatText, QvFormatArgs args);

 private:
  QvAnsiStringHeader* header() const { return reinterpret_cast<QvAnsiStringHeader*>(data_) - 1; }
  bool onEmptyBuffer() const { return data_ == qvEmptyAnsiStorage.bytes; }
  static char* allocate(std::int64_t count);
  static void release(char* data);
  void copyBytes(const char* bytes, std::int64_t count);
  void makePrivate();
  void replaceBy(char* fresh);
  void appendBytes(const char* bytes, std::int64_t count);

  char* data_;
};

bool operator==(const QvAnsiString& a, const QvAnsiString& b);
