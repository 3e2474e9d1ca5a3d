#include "kit/rx/wide_string.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <atomic>
#include <cstring>
#include <string>

#include "kit/rx/case_mapping.h"
#include "kit/rx/code_page.h"
#include "kit/rx/formatter.h"
#include "kit/rx/memory.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/raise.h"
#include "kit/rx/shared_count.h"
#include "kit/rx/text_algorithms.h"

namespace {

char16_t emptyUnit[1] = {0};

bool isEmptyRecord(const QvStringHead* data) { return data == &qvEmptyStringData; }

// The narrow form a record made at run time caches (read only while hasNarrow is set, which a
// text of the program never has).
QvAnsiString& narrowCacheOf(QvStringHead* data) { return static_cast<QvStringData*>(data)->narrowCache; }

// The bytes of a wide buffer of count units and its terminator; 9 when they do not fit.
std::size_t wideBytes(std::int64_t count) {
  const auto bytes =
      qvMemCheckedSize(count < 0 ? UINT64_MAX : std::uint64_t(count) + 1, sizeof(char16_t), 0);
  if (!bytes) qvRaise(eQvOutOfMemory);
  return *bytes;
}

char16_t* newWideBuffer(std::int64_t count) {
  auto* text = static_cast<char16_t*>(qvMemAlloc(wideBytes(count)));
  if (text == nullptr) qvRaise(eQvOutOfMemory);
  text[count] = 0;
  return text;
}

// The units a record made with them carries in its own block, just after it.
char16_t* unitsInBlock(QvStringHead* data) {
  return reinterpret_cast<char16_t*>(static_cast<QvStringData*>(data) + 1);
}

// A private record of count units (terminated at count, contents not set), the units in the
// record's own block; the bytes of the units alone are held to the limit a buffer has.
QvStringData* newRecord(std::int64_t count) {
  const std::size_t unitBytes = wideBytes(count);
  void* block = qvMemAlloc(sizeof(QvStringData) + unitBytes);
  if (block == nullptr) qvRaise(eQvOutOfMemory);
  auto* data = new (block) QvStringData{{{1}, std::int32_t(count), std::int32_t(count), false, nullptr}, QvAnsiString()};
  data->wideText = unitsInBlock(data);
  data->wideText[count] = 0;
  return data;
}

QvStringData* newRecord(const char16_t* units, std::int64_t count) {
  QvStringData* data = newRecord(count);
  std::memcpy(data->wideText, units, std::size_t(count) * sizeof(char16_t));
  return data;
}

// The most bytes of a narrow form whose record keeps room for its wide text.
constexpr int kNarrowRoomLimit = 4096;

// A record holding only a narrow form. Its block has room for as many wide units as a narrow
// form of up to kNarrowRoomLimit bytes has bytes, which is what widening gives for all but a
// few texts; until the wide text is made, the record's capacity counts that room.
QvStringData* newNarrowRecord(QvAnsiString narrow) {
  const int room = narrow.length() <= kNarrowRoomLimit ? narrow.length() : 0;
  void* block = qvMemAlloc(sizeof(QvStringData) + std::size_t(room + 1) * sizeof(char16_t));
  if (block == nullptr) qvRaise(eQvOutOfMemory);
  return new (block) QvStringData{{{1}, 0, room, true, nullptr}, std::move(narrow)};
}

// Where the wide text of count units of a narrow-only record goes (terminated at count): the
// record's own block when it has the room, else a buffer of its own.
char16_t* wideTextFor(QvStringHead& data, std::int64_t count) {
  if (count > data.capacity) return newWideBuffer(count);
  char16_t* text = unitsInBlock(&data);
  text[count] = 0;
  return text;
}

void releaseRecord(QvStringHead* data) {
  if (!data->counted() || !qvDropSharedReference(data->refCount)) return;
  if (data->wideText != unitsInBlock(data)) qvMemFree(data->wideText);
  auto* record = static_cast<QvStringData*>(data);
  record->~QvStringData();
  qvMemFree(record);
}

void dropNarrow(QvStringHead* data) {
  if (!data->hasNarrow) return;
  narrowCacheOf(data).makeEmpty();
  data->hasNarrow = false;
}

bool inSet(const char16_t* set, char16_t ch) {
  for (; set != nullptr && *set != 0; ++set)
    if (*set == ch) return true;
  return false;
}

int clampIndex(int index, int length) { return std::clamp(index, 0, length); }

}  // namespace

constinit QvStringData qvEmptyStringData{{{-1}, 0, 0, false, emptyUnit}, QvAnsiString()};
const QvString qvEmptyString;

QvString::QvString(const char16_t* text) : QvString(text, qvTextLength(text)) {}

QvString::QvString(const char16_t* text, int count) : QvString() {
  if (text != nullptr && count > 0) data_ = newRecord(text, count);
}

QvString::QvString(char16_t ch, int count) : QvString() {
  if (count <= 0) return;
  data_ = newRecord(count);
  std::fill_n(data_->wideText, count, ch);
}

QvString::QvString(const char* text, QvCodePageId codePage) : QvString() {
  if (text != nullptr) data_ = newNarrowRecord(QvAnsiString(text, codePage));
}

QvString::QvString(const char* bytes, int count, QvCodePageId codePage) : QvString() {
  if (bytes != nullptr) data_ = newNarrowRecord(QvAnsiString(bytes, count, codePage));
}

QvString::QvString(const QvAnsiString& narrow) : QvString() {
  if (!narrow.isEmpty()) data_ = newNarrowRecord(narrow);
}

QvString QvString::fromPlainAscii(const char* bytes, int count) {
  if (bytes == nullptr || count <= 0) return QvString();
  QvStringData* data = newRecord(count);
  qvWidenToUnits(bytes, std::size_t(count), data->wideText);
  return QvString(data);
}

QvString& QvString::operator=(const QvString& other) {
  if (data_ == other.data_) return *this;
  if (other.data_->counted()) ++other.data_->refCount;
  releaseRecord(std::exchange(data_, other.data_));
  return *this;
}

void QvString::release() { releaseRecord(data_); }

QvString& QvString::assignWide(const char16_t* text) {
  replaceUnits(text, qvTextLength(text));
  return *this;
}

QvString& QvString::assignChar(char16_t ch) {
  replaceUnits(&ch, 1);
  return *this;
}

QvString& QvString::assignNarrowText(const char* text) {
  return *this = QvString(text, kQvCodePageThreadAnsi);
}

QvString& QvString::assignNarrow(const QvAnsiString& narrow) { return *this = QvString(narrow); }

void QvString::makeEmpty() {
  if (isEmptyRecord(data_)) return;
  if (data_->wideText != nullptr && data_->length == 0 && !data_->hasNarrow) return;
  releaseRecord(std::exchange(data_, &qvEmptyStringData));
}

// ---- reading ----

namespace {

// The wide text of a record holding only its narrow form.
void widenNarrowForm(QvStringHead& data) {
  const QvAnsiString& narrow = narrowCacheOf(&data);
  if (const int count = narrow.length(); qvReadsAsAscii(narrow.c_str(), count)) {
    // Each byte is its own unit (what the conversion below gives such a text).
    char16_t* text = wideTextFor(data, count);
    const char* bytes = narrow.c_str();
    for (int at = 0; at < count; ++at) text[at] = char16_t(bytes[at]);
    data.wideText = text;
    data.length = data.capacity = count;
    return;
  }
  QvArray<char16_t> wide;
  qvMultiByteToWide(narrow.codePage(), narrow.c_str(), narrow.length(), wide);
  const std::int64_t count = std::int64_t(wide.length()) - 1;  // the final 0 apart
  if (count > INT32_MAX - 1) qvRaise(eQvOutOfMemory);
  char16_t* text = wideTextFor(data, count);
  std::memcpy(text, wide.begin(), std::size_t(count) * sizeof(char16_t));
  data.wideText = text;
  data.length = data.capacity = std::int32_t(count);
}

// The most units of a text that narrowBytes narrows on the stack when they are plain.
constexpr int kPlainNarrowRoom = 256;

// The count units as their low bytes into out; false when one of them is not plain ASCII (0,
// from 128 on or a backslash), the only units every code page writes as their own byte. The
// units in memory are the little-endian units qvNarrowPlainUnits takes.
bool narrowPlainUnits(char* out, const char16_t* units, int count) {
  static_assert(std::endian::native == std::endian::little);
  return qvNarrowPlainUnits(reinterpret_cast<const std::uint8_t*>(units), std::size_t(count),
                            reinterpret_cast<std::uint8_t*>(out));
}

}  // namespace

void QvString::widen() const { widenNarrowForm(*data_); }

// A plain ASCII narrow form widens unit for unit (widenNarrowForm): its length is the text's.
int QvString::lengthKeepingForm() const {
  if (data_->wideText == nullptr && data_->hasNarrow) {
    const QvAnsiString& narrow = narrowCacheOf(data_);
    if (qvReadsAsAscii(narrow.c_str(), narrow.length())) return narrow.length();
  }
  return length();
}

bool QvString::longerThanKeepingForm(int units) const {
  if (data_->wideText == nullptr && data_->hasNarrow && narrowCacheOf(data_).length() <= units / 8) return false;
  return lengthKeepingForm() > units;
}

char16_t QvString::charAt(int i) const {
  if (i < 0 || i >= length()) qvRaiseInvalidIndex();
  return data_->wideText[i];
}

std::int32_t QvString::sharedCount() const { return data_->refCount.load(); }

const char* QvString::narrowText() const {
  if (data_->hasNarrow) return narrowCacheOf(data_).c_str();
  if (length() == 0) return "";
  if (!data_->counted()) return static_cast<const QvProgramText*>(data_)->narrow();
  QvAnsiString& cache = narrowCacheOf(data_);
  cache = narrowBytes(kQvCodePageThreadAnsi);
  data_->hasNarrow = true;
  return cache.c_str();
}

int QvString::narrowLength() const {
  narrowText();
  if (data_->hasNarrow) return narrowCacheOf(data_).length();
  // A text of the program narrows byte for unit.
  return data_->counted() ? 0 : data_->length;
}

QvAnsiString QvString::narrowForm(QvCodePageId codePage) const {
  if (data_->hasNarrow) {
    const QvAnsiString& narrow = narrowCacheOf(data_);
    const QvCodePageId word = narrow.codePage();
    if (word == codePage || word == 0 || codePage == 0) return narrow;
  }
  return narrowBytes(codePage);
}

std::string_view QvString::narrowView(QvCodePageId codePage, char* room, int roomSize) const {
  if (data_->hasNarrow) {
    const QvAnsiString& narrow = narrowCacheOf(data_);
    const QvCodePageId word = narrow.codePage();
    if (word == codePage || word == 0 || codePage == 0)
      return {narrow.c_str(), std::size_t(narrow.length())};
  }
  // A text of the program (uncounted and not empty) narrows to its own bytes in every code page.
  if (!data_->counted() && data_->length > 0) return {static_cast<const QvProgramText*>(data_)->narrow(), std::size_t(data_->length)};
  // What narrowBytes makes on the stack, made in the caller's room instead.
  const int count = length();
  if (count <= std::min(roomSize, kPlainNarrowRoom) && narrowPlainUnits(room, c_str(), count))
    return {room, std::size_t(count)};
  return {};
}

QvAnsiString QvString::narrowBytes(QvCodePageId codePage) const {
  // A short plain text narrows to its units' bytes in every code page: made on the stack.
  char plain[kPlainNarrowRoom];
  if (const int count = length(); count <= kPlainNarrowRoom && narrowPlainUnits(plain, c_str(), count))
    return QvAnsiString(plain, count);
  QvArray<char> bytes;
  qvWideToMultiByte(codePage, c_str(), length(), bytes);
  const std::int64_t count = std::int64_t(bytes.length()) - 1;  // the final 0 apart
  if (count > INT32_MAX - 1) qvRaise(eQvOutOfMemory);
  return QvAnsiString(bytes.begin(), int(count));
}

int QvString::compareNarrow(const char* text) const {
  const int order = std::strcmp(narrowText(), text == nullptr ? "" : text);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int QvString::compare(const char16_t* text) const {
  const std::u16string_view mine(c_str(), std::size_t(length()));
  const int order = mine.compare(text == nullptr ? u"" : text);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int QvString::findCharFrom(char16_t ch, int start) const {
  if (start < 0) qvRaiseInvalidIndex();
  return qvFindUnit(c_str(), qvTextEndAtZero(c_str(), length()), ch, start);
}

int QvString::findLastChar(char16_t ch) const {
  const char16_t* text = c_str();
  for (int i = length(); i > 0; --i)
    if (text[i - 1] == ch) return i - 1;
  return -1;
}

int QvString::findTextFrom(const char16_t* text, int start) const {
  if (start < 0) qvRaiseInvalidIndex();
  const int end = qvTextEndAtZero(c_str(), length());
  return qvFindUnits(c_str(), end, text == nullptr ? u"" : text, qvTextLength(text), start);
}

int QvString::findOneOf(const char16_t* set) const {
  const char16_t* text = c_str();
  const int end = qvTextEndAtZero(text, length());
  for (int i = 0; i < end; ++i)
    if (inSet(set, text[i])) return i;
  return -1;
}

QvString QvString::substring(int start, int count) const {
  const QvTextRange range = qvClipTextRange(length(), start, count);
  if (range.count == 0) return qvEmptyString;
  if (range.count == length()) return *this;
  return QvString(c_str() + range.start, range.count);
}

QvString QvString::substringFrom(int start) const {
  start = std::max(start, 0);
  return substring(start, length() - std::min(start, length()));
}

QvString QvString::leftChars(int count) const { return substring(0, count); }

QvString QvString::rightChars(int count) const {
  count = std::clamp(count, 0, length());
  return substring(length() - count, count);
}

QvString QvString::leadingCharsNotIn(const char16_t* set) const {
  const int first = findOneOf(set);
  return first < 0 ? *this : leftChars(first);
}

// ---- writing ----

// Leaves the narrow-only state, drops the narrow form and gives a string its own copy unless
// it holds the record alone (a text of the program is never its own).
void QvString::prepareWrite() {
  syncWide();
  if (data_->refCount.load() != 1) {
    QvStringData* fresh = newRecord(data_->wideText, data_->length);
    releaseRecord(std::exchange(data_, fresh));
    return;
  }
  dropNarrow(data_);
}

void QvString::setLength(int length) {
  data_->length = length;
  data_->wideText[length] = 0;
}

// The whole text replaced by count units (which may lie in this string's own buffer).
void QvString::replaceUnits(const char16_t* units, std::int64_t count) {
  if (count == 0) {
    releaseRecord(std::exchange(data_, &qvEmptyStringData));
    return;
  }
  syncWide();
  if (data_->refCount.load() == 1 && count <= data_->capacity) {
    dropNarrow(data_);
    std::memmove(data_->wideText, units, std::size_t(count) * sizeof(char16_t));
    setLength(int(count));
    return;
  }
  QvStringData* fresh = newRecord(units, count);
  releaseRecord(std::exchange(data_, fresh));
}

void QvString::appendUnits(const char16_t* units, std::int64_t count) {
  if (units == nullptr || count <= 0) return;
  syncWide();
  const int oldLength = data_->length;
  const std::int64_t needed = std::int64_t(oldLength) + count;
  if (needed > INT32_MAX - 1) qvRaise(eQvOutOfMemory);
  if (data_->refCount.load() == 1 && needed <= data_->capacity) {
    dropNarrow(data_);
    std::memmove(data_->wideText + oldLength, units, std::size_t(count) * sizeof(char16_t));
  } else {
    QvStringData* fresh = newRecord(needed);
    std::memcpy(fresh->wideText, data_->wideText, std::size_t(oldLength) * sizeof(char16_t));
    std::memcpy(fresh->wideText + oldLength, units, std::size_t(count) * sizeof(char16_t));
    releaseRecord(std::exchange(data_, fresh));
  }
  setLength(int(needed));
}

QvString& QvString::append(const QvString& other) {
  const QvString keep(other);  // other may be this string
  appendUnits(keep.c_str(), keep.length());
  return *this;
}

QvString& QvString::appendWide(const char16_t* text) {
  appendUnits(text, qvTextLength(text));
  return *this;
}

QvString& QvString::appendChar(char16_t ch) {
  if (ch != 0) appendUnits(&ch, 1);
  return *this;
}

QvString& QvString::appendNarrowText(const char* text) {
  if (text != nullptr && *text != 0) append(QvString(text, kQvCodePageThreadAnsi));
  return *this;
}

int QvString::insertUnits(int index, const char16_t* units, int count) {
  syncWide();
  const int oldLength = data_->length;
  if (units == nullptr || count <= 0) return oldLength;
  index = clampIndex(index, oldLength);
  const std::int64_t needed = std::int64_t(oldLength) + count;
  if (needed > INT32_MAX - 1) qvRaise(eQvOutOfMemory);
  const std::u16string inserted(units, std::size_t(count));  // units may lie in this string
  const std::size_t unit = sizeof(char16_t);
  if (data_->refCount.load() == 1 && needed <= data_->capacity) {
    dropNarrow(data_);
    char16_t* text = data_->wideText;
    std::memmove(text + index + count, text + index, std::size_t(oldLength - index) * unit);
    std::memcpy(text + index, inserted.data(), std::size_t(count) * unit);
  } else {
    QvStringData* fresh = newRecord(needed);
    std::memcpy(fresh->wideText, data_->wideText, std::size_t(index) * unit);
    std::memcpy(fresh->wideText + index, inserted.data(), std::size_t(count) * unit);
    std::memcpy(fresh->wideText + index + count, data_->wideText + index,
                std::size_t(oldLength - index) * unit);
    releaseRecord(std::exchange(data_, fresh));
  }
  setLength(int(needed));
  return int(needed);
}

int QvString::insertChar(int index, char16_t ch) { return insertUnits(index, &ch, 1); }

int QvString::insertText(int index, const char16_t* text) {
  return insertUnits(index, text, qvTextLength(text));
}

int QvString::deleteChars(int index, int count) {
  index = std::max(index, 0);
  const int oldLength = length();
  if (count <= 0 || index >= oldLength) return oldLength;
  count = std::min(count, oldLength - index);
  prepareWrite();
  char16_t* text = data_->wideText;
  std::memmove(text + index, text + index + count,
               std::size_t(oldLength - index - count) * sizeof(char16_t));
  setLength(oldLength - count);
  return oldLength - count;
}

int QvString::replaceChar(char16_t oldChar, char16_t newChar) {
  if (oldChar == newChar) return 0;
  const int count = int(std::count(c_str(), c_str() + length(), oldChar));
  if (count == 0) return 0;
  prepareWrite();
  std::replace(data_->wideText, data_->wideText + data_->length, oldChar, newChar);
  return count;
}

int QvString::replaceText(const char16_t* oldText, const char16_t* newText) {
  const int oldLength = qvTextLength(oldText);
  if (oldLength == 0) return 0;
  if (newText == nullptr) newText = u"";
  const int newLength = qvTextLength(newText);
  const std::int64_t count = qvCountUnits(c_str(), length(), oldText, oldLength);
  if (count == 0) return 0;
  const std::int64_t resultLength = length() + (std::int64_t(newLength) - oldLength) * count;
  if (resultLength > INT32_MAX - 1) qvRaise(eQvOutOfMemory);
  std::u16string result(std::size_t(resultLength), u'\0');
  qvReplaceUnits(c_str(), length(), oldText, oldLength, newText, newLength, result.data());
  replaceUnits(result.data(), resultLength);
  return int(count);
}

int QvString::removeChar(char16_t ch) {
  const int count = int(std::count(c_str(), c_str() + length(), ch));
  if (count == 0) return 0;
  prepareWrite();
  std::remove(data_->wideText, data_->wideText + data_->length, ch);
  setLength(data_->length - count);
  return count;
}

void QvString::cutTo(int newLength) {
  prepareWrite();
  setLength(newLength);
}

void QvString::dropFront(int count) {
  prepareWrite();
  const int newLength = data_->length - count;
  std::memmove(data_->wideText, data_->wideText + count, std::size_t(newLength) * sizeof(char16_t));
  setLength(newLength);
}

template <class Test>
QvString& QvString::trimRightWhere(Test test) {
  const char16_t* text = c_str();
  const int end = qvTextEndAtZero(text, length());
  int keep = end;
  while (keep > 0 && test(text[keep - 1])) --keep;
  if (keep < end) cutTo(keep);
  return *this;
}

template <class Test>
QvString& QvString::trimLeftWhere(Test test) {
  const char16_t* text = c_str();
  const int end = qvTextEndAtZero(text, length());
  int skip = 0;
  while (skip < end && test(text[skip])) ++skip;
  if (skip > 0) dropFront(skip);
  return *this;
}

QvString& QvString::trimRightSpaces() { return trimRightChar(u' '); }
QvString& QvString::trimLeftSpaces() { return trimLeftChar(u' '); }

QvString& QvString::trimRightChar(char16_t ch) {
  return trimRightWhere([ch](char16_t unit) { return unit == ch; });
}

QvString& QvString::trimLeftChar(char16_t ch) {
  return trimLeftWhere([ch](char16_t unit) { return unit == ch; });
}

QvString& QvString::trimRightSet(const char16_t* set) {
  return trimRightWhere([set](char16_t unit) { return inSet(set, unit); });
}

QvString& QvString::trimLeftSet(const char16_t* set) {
  return trimLeftWhere([set](char16_t unit) { return inSet(set, unit); });
}

template <class Map>
QvString& QvString::mapUnits(Map map) {
  const int end = qvTextEndAtZero(c_str(), length());
  if (end == 0) return *this;
  prepareWrite();
  std::transform(data_->wideText, data_->wideText + end, data_->wideText, map);
  return *this;
}

QvString& QvString::makeUpper() { return mapUnits(qvUpperCaseUnit); }
QvString& QvString::makeLower() { return mapUnits(qvLowerCaseUnit); }

int QvString::setCharAt(int index, char16_t ch) {
  if (index < 0 || index >= length()) qvRaiseInvalidIndex();
  prepareWrite();
  data_->wideText[index] = ch;
  return index;
}

char16_t* QvString::getBuffer(int count) {
  syncWide();
  count = std::max(count, 0);
  if (data_->refCount.load() == 1 && count <= data_->capacity) {
    dropNarrow(data_);
    return data_->wideText;
  }
  const int oldLength = data_->length;
  QvStringData* fresh = newRecord(std::max(count, oldLength));
  std::memcpy(fresh->wideText, data_->wideText, std::size_t(oldLength) * sizeof(char16_t));
  std::fill(fresh->wideText + oldLength, fresh->wideText + fresh->capacity, u'\0');
  fresh->length = oldLength;
  releaseRecord(std::exchange(data_, fresh));
  return data_->wideText;
}

void QvString::releaseBuffer(int count) {
  if (isEmptyRecord(data_)) {
    if (count > 0) qvRaiseInvalidIndex();
    return;
  }
  syncWide();
  const char16_t* text = data_->wideText;
  if (count == -1) count = int(std::find(text, text + data_->capacity, u'\0') - text);
  if (count < 0 || count > data_->capacity) qvRaiseInvalidIndex();
  prepareWrite();
  if (count > data_->capacity) qvRaiseInvalidIndex();
  setLength(count);
}

char16_t* QvString::resizeBuffer(int count) {
  getBuffer(count);
  releaseBuffer(std::max(count, 0));
  return data_->wideText;
}

QvString& QvString::formatArgs(const char16_t* formatText, QvFormatArgs args) {
  const std::u16string text = qvFormatWide(formatText, args);
  if (text.size() > std::size_t(INT32_MAX - 1)) qvRaise(eQvOutOfMemory);
  replaceUnits(text.data(), std::int64_t(text.size()));
  return *this;
}

// ---- free functions ----

QvString qvConcat(const QvString& a, const QvString& b) { return QvString(a).append(b); }

QvString qvConcat(const QvString& a, const char16_t* b) { return QvString(a).appendWide(b); }

QvString qvConcat(const char16_t* a, const QvString& b) { return QvString(a).append(b); }

QvString qvConcat(const QvString& a, char16_t b) { return QvString(a).appendChar(b); }

bool operator==(const QvString& a, const QvString& b) {
  return a.length() == b.length() && std::equal(a.c_str(), a.c_str() + a.length(), b.c_str());
}

bool operator==(const QvString& a, const char16_t* b) {
  return a.compare(b) == 0 && a.length() == qvTextLength(b);
}

// Each unit maps to one unit, so texts of unequal lengths are never the same: only texts of one
// length are compared.
bool qvSameIgnoringCase(const QvString& text, std::u16string_view other) {
  const int length = text.length();
  return std::size_t(length) == other.size() &&
         qvCompareIgnoringCase(text.c_str(), length, other.data(), length) == 0;
}

bool QvString::startsWith(const char16_t* prefix) const {
  const std::u16string_view head(prefix);
  if (head.size() > std::size_t(length())) return false;
  return std::u16string_view(c_str(), head.size()) == head;
}
