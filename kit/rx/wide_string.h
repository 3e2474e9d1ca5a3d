// QvString: the kit's text value, UTF-16. Copies share one counted record until one of them is
// written (copy on write). Besides the wide text a record can cache a narrow form: a string
// made from narrow text keeps only that form until its wide text is first read, and a string
// asked for narrow text makes the form once and keeps it until the wide text changes.
//
// Positions are checked: a negative search start, or a setCharAt index outside the text,
// throws code 28 ("Invalid index"); other ranges are clipped as each operation says. Sizes
// that do not fit and exhausted memory throw code 9 ("Out of memory"). In every failure the
// string is left as it was.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "kit/rx/ansi_string.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/plain_ascii.h"

// A string's shared record: the part every record has. The wide text is null while the
// record holds only its narrow form; a narrow form, when cached, always matches the current
// wide text. The readers below look at it inline; only wide_string.cpp writes it. A count
// below 0 marks a record that no string counts, writes or frees: the shared empty record and
// the texts of the program (QvProgramText).
struct QvStringHead {
  std::atomic<std::int32_t> refCount;
  std::int32_t length;
  std::int32_t capacity;
  bool hasNarrow;
  char16_t* wideText;

  // Whether strings count their holds on the record: not on the shared empty record nor on a
  // text of the program, which are never written nor freed.
  bool counted() const { return refCount.load(std::memory_order_relaxed) >= 0; }
};
// A record made at run time, with room for the narrow form it caches.
struct QvStringData : QvStringHead {
  QvAnsiString narrowCache;
};
extern QvStringData qvEmptyStringData;

// A text of the program (a literal of plain ASCII) as a record that strings share without
// counting it: it is made when the program is compiled and never written. It is meant for a
// const variable of static storage, which the compiler places among the constants the program's
// start makes read-only once relocated (the record holds its literals' addresses), so a write
// to it would fault. A string's first change copies the text out of it as out of a shared
// record. QV_PROGRAM_TEXT("name") makes one.
class QvProgramText : public QvStringHead {
 public:
  // wide and narrow are the same text up to their 0: at least one unit, each plain ASCII (not
  // 0, below 128, no backslash), which reads as itself in every code page.
  consteval QvProgramText(const char16_t* wide, const char* narrow)
      : QvStringHead{{-1}, unitsOf(wide, narrow), unitsOf(wide, narrow), false,
                     const_cast<char16_t*>(wide)},
        narrow_(narrow) {}
  QvProgramText(const QvProgramText&) = delete;
  QvProgramText& operator=(const QvProgramText&) = delete;

  // The narrow form: the text's own bytes.
  const char* narrow() const { return narrow_; }

 private:
  static consteval std::int32_t unitsOf(const char16_t* wide, const char* narrow) {
    std::int32_t count = 0;
    for (; wide[count] != 0 || narrow[count] != 0; ++count) {
      const auto byte = static_cast<unsigned char>(narrow[count]);
      if (byte == 0 || byte >= 0x80 || byte == '\\' || wide[count] != byte)
        throw "a text of the program is the same plain ASCII in both literals";
    }
    if (count == 0) throw "a text of the program holds at least one unit";
    return count;
  }

  const char* narrow_;
};
#define QV_PROGRAM_TEXT(text) QvProgramText(u"" text, text)

// A wide literal of plain ASCII and its bytes, held as a template argument (an object of the
// program's constants, one per text): the source of qvProgramTextOf.
template <std::size_t N>
struct QvAsciiLiteral {
  char16_t wide[N];
  char narrow[N];
  consteval QvAsciiLiteral(const char16_t (&text)[N]) : wide{}, narrow{} {
    for (std::size_t i = 0; i < N; ++i) {
      wide[i] = text[i];
      narrow[i] = text[i] < 0x80 ? char(text[i]) : '\\';  // anything else fails the text's check
    }
  }
};
// The text of the program of a wide literal (qvProgramTextOf<u"AcDbLine">), one record for
// every use of the same literal.
template <QvAsciiLiteral Literal>
inline constinit const QvProgramText qvProgramTextOf(Literal.wide, Literal.narrow);

class QvString {
 public:
  constexpr QvString() : data_(&qvEmptyStringData) {}
  // null or "" gives the empty string.
  QvString(const char16_t* text);
  // count units of text; 0 gives the empty string.
  QvString(const char16_t* text, int count);
  // ch repeated count times.
  QvString(char16_t ch, int count);
  // Narrow text read in codePage, widened on first use (null gives the empty string).
  QvString(const char* text, QvCodePageId codePage);
  QvString(const char* bytes, int count, QvCodePageId codePage);
  // Shares narrow (its code-page word decides the widening); an empty one gives "".
  explicit QvString(const QvAnsiString& narrow);
  // count bytes of plain ASCII (qvPlainAsciiBytes: no 0, none from 128 on, no backslash), which
  // read as themselves in every code page: the wide text made at once, each byte its own unit,
  // in one record that keeps no narrow form. The caller checks the bytes.
  static QvString fromPlainAscii(const char* bytes, int count);
  // count bytes read in codePage, the text QvString(bytes, count, codePage) holds; plain ASCII
  // (most names and texts of a drawing) made wide at once by fromPlainAscii. A count of 0 or
  // less gives the empty string. (Inline: readers ask it for every text.)
  static QvString fromBytes(const char* bytes, int count, QvCodePageId codePage) {
    if (count <= 0) return QvString();
    if (qvPlainAsciiBytes(bytes, std::size_t(count))) return fromPlainAscii(bytes, count);
    return QvString(bytes, count, codePage);
  }
  // Shares a text of the program; nothing is allocated, counted or copied.
  explicit QvString(const QvProgramText& text) : data_(const_cast<QvProgramText*>(&text)) {}
  // A temporary text would leave the string pointing at a record gone at the statement's end.
  explicit QvString(const QvProgramText&& text) = delete;
  QvString(const QvString& other) : data_(other.data_) {
    if (data_->counted()) ++data_->refCount;
  }
  QvString(QvString&& other) noexcept : data_(other.data_) { other.data_ = &qvEmptyStringData; }
  QvString& operator=(const QvString& other);
  QvString& operator=(QvString&& other) noexcept {
    std::swap(data_, other.data_);
    return *this;
  }
  constexpr ~QvString() {
    if (data_ != &qvEmptyStringData) release();
  }

  QvString& assignWide(const char16_t* text);
  QvString& assignChar(char16_t ch);
  // Narrow text in the running thread's code page.
  QvString& assignNarrowText(const char* text);
  QvString& assignNarrow(const QvAnsiString& narrow);
  void makeEmpty();

  // Reading.
  int length() const {
    syncWide();
    return data_->length;
  }
  // The same length, read off a narrow form of plain ASCII without making the wide text.
  int lengthKeepingForm() const;
  // Whether the length is above units, told as lengthKeepingForm tells it; a narrow form of at
  // most units / 8 bytes is not read (a byte widens to no more units than the eight the
  // conversion makes room for).
  bool longerThanKeepingForm(int units) const;
  int capacity() const {
    syncWide();
    return data_->capacity;
  }
  bool isEmpty() const { return length() == 0; }
  // The zero-terminated wide text (made from the narrow form first when needed).
  const char16_t* c_str() const {
    syncWide();
    return data_->wideText;
  }
  // The unit at i; 28 when i is outside the text.
  char16_t charAt(int i) const;
  // Strings sharing the record (-1 for a record no string counts: the shared empty record or a
  // text of the program).
  std::int32_t sharedCount() const;
  // Makes the wide text of a string that holds only its narrow form.
  void syncWide() const {
    if (data_->wideText == nullptr) widen();
  }
  // The narrow form in the running thread's code page, made once and kept; "" when empty.
  const char* narrowText() const;
  int narrowLength() const;
  // The narrow form for codePage, as QvAnsiString(const QvString&, QvCodePageId) gives it.
  QvAnsiString narrowForm(QvCodePageId codePage) const;
  // The same bytes as narrowForm when they need no new buffer: the cached form when it serves
  // codePage, else a plain text of at most roomSize units narrowed into room (valid while the
  // string and room are unchanged). A view with no data (null) when neither serves.
  std::string_view narrowView(QvCodePageId codePage, char* room, int roomSize) const;
  // Compares the narrow form with text byte by byte: -1, 0 or 1.
  int compareNarrow(const char* text) const;
  // Ordinal comparison of the wide texts: -1, 0 or 1.
  int compare(const char16_t* text) const;

  // Searches: the index found, or -1. Forward searches stop at the first 0 unit.
  int findChar(char16_t ch) const { return findCharFrom(ch, 0); }
  int findCharFrom(char16_t ch, int start) const;
  int findLastChar(char16_t ch) const;
  int findText(const char16_t* text) const { return findTextFrom(text, 0); }
  // start equal to the length searches an empty tail.
  int findTextFrom(const char16_t* text, int start) const;
  int findOneOf(const char16_t* set) const;
  // Whether the text begins with prefix (exact comparison).
  bool startsWith(const char16_t* prefix) const;

  // Parts: negative start and count count as 0, count is clipped, the whole text shares the
  // record.
  QvString substring(int start, int count) const;
  QvString substringFrom(int start) const;
  QvString leftChars(int count) const;
  QvString rightChars(int count) const;
  QvString leadingCharsNotIn(const char16_t* set) const;

  // Writing.
  QvString& append(const QvString& other);
  QvString& appendWide(const char16_t* text);
  QvString& appendChar(char16_t ch);
  QvString& appendNarrowText(const char* text);
  // Index clamped to 0..length; the new length.
  int insertChar(int index, char16_t ch);
  int insertText(int index, const char16_t* text);
  // Removes count units from index (clipped); the new length.
  int deleteChars(int index, int count);
  // Replace or remove every occurrence; the number replaced or removed.
  int replaceChar(char16_t oldChar, char16_t newChar);
  int replaceText(const char16_t* oldText, const char16_t* newText);
  int removeChar(char16_t ch);
  // Trimming (only unit 32 is a blank) and case mapping stop at the first 0 unit.
  QvString& trimRightSpaces();
  QvString& trimLeftSpaces();
  QvString& trimRightChar(char16_t ch);
  QvString& trimLeftChar(char16_t ch);
  QvString& trimRightSet(const char16_t* set);
  QvString& trimLeftSet(const char16_t* set);
  QvString& makeUpper();
  QvString& makeLower();
  // Replaces the unit at index; the index. 28 when index is outside the text.
  int setCharAt(int index, char16_t ch);
  // A writable buffer with room for at least count units, the text kept.
  char16_t* getBuffer(int count);
  // Ends getBuffer: the length becomes count (the first 0 unit for -1). 28 when count lies
  // outside the buffer.
  void releaseBuffer(int count = -1);
  char16_t* resizeBuffer(int count);

  // printf-style formatting with typed arguments (see kit/rx/formatter.h).
  template <class... Args>
  QvString& format(const char16_t* formatText, const Args&... args) {
    const QvFormatArg list[] = {QvFormatArg(args)..., QvFormatArg(0)};
    return formatArgs(formatText, QvFormatArgs(list, sizeof...(Args)));
  }
  QvString& formatArgs(const char16_t* formatText, QvFormatArgs args);

 private:
  explicit QvString(QvStringHead* data) : data_(data) {}
  // Drops this string's hold on its record (not the shared empty one).
  void release();
  // The wide text of a record holding only its narrow form.
  void widen() const;
  // The text converted into codePage (code-page word 0).
  QvAnsiString narrowBytes(QvCodePageId codePage) const;
  void replaceUnits(const char16_t* units, std::int64_t count);
  void prepareWrite();
  void appendUnits(const char16_t* units, std::int64_t count);
  int insertUnits(int index, const char16_t* units, int count);
  void setLength(int length);
  void cutTo(int newLength);
  void dropFront(int count);
  template <class Test>
  QvString& trimRightWhere(Test test);
  template <class Test>
  QvString& trimLeftWhere(Test test);
  template <class Map>
  QvString& mapUnits(Map map);

  QvStringHead* data_;
};

// A new string of both operands' combined length.
QvString qvConcat(const QvString& a, const QvString& b);
QvString qvConcat(const QvString& a, const char16_t* b);
QvString qvConcat(const char16_t* a, const QvString& b);
QvString qvConcat(const QvString& a, char16_t b);

bool operator==(const QvString& a, const QvString& b);
bool operator==(const QvString& a, const char16_t* b);
// Whether the whole text and other are the same without case (qvCompareIgnoringCase answers 0:
// the lengths are equal and so are the units' upper-case mappings).
bool qvSameIgnoringCase(const QvString& text, std::u16string_view other);

// The program-wide empty string.
extern const QvString qvEmptyString;
