#include "kit/db/symtab/round_trip_xrecord.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_items.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char16_t kQvRoundTripXrecordName[] = u"ACAD_XREC_ROUNDTRIP";

namespace {

// The record's name, made once: every look-up of a record asks for it.
const QvString& roundTripRecordName() {
  static const QvString name(kQvRoundTripXrecordName);
  return name;
}

bool sameText(const QvString& a, const QvString& b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length()) == 0;
}

bool isKey(const QvResBuf& item) { return item.typeCode() == kQvRoundTripKey; }

// The keys of chain's groups.
std::vector<QvString> keysOf(const QvResBufPtr& chain) {
  std::vector<QvString> keys;
  for (QvResBufPtr item = chain; item; item = item->next())
    if (isKey(*item)) keys.push_back(item->getString());
  return keys;
}

// The places of the stored items outside the groups (a key and the items up to the next key)
// whose keys are in keys: an earlier save of the same database left them, and the groups being
// added replace them. An item that does not read throws its error.
std::vector<std::uint32_t> placesOutsideGroups(const QvDbXrecordImpl& stored, const std::vector<QvString>& keys) {
  std::vector<std::u16string_view> keyUnits;
  for (const QvString& key : keys) keyUnits.emplace_back(key.c_str(), std::size_t(key.length()));
  std::vector<std::uint32_t> kept;
  bool dropping = false;
  std::u16string text;
  for (QvXrecordItemCursor cursor(&stored.items(), stored.form); !cursor.atEnd(); cursor.next()) {
    if (cursor.groupCode() == kQvRoundTripKey) {
      cursor.currentTextInto(text);
      dropping = std::find(keyUnits.begin(), keyUnits.end(), text) != keyUnits.end();
    }
    if (!dropping) kept.push_back(cursor.position());
  }
  return kept;
}

// Appends the stored items at places to bytes, in the record's form, as their result buffers
// would be appended.
void appendStoredItems(QvXrecordBytes& bytes, const QvDbXrecordImpl& stored, const std::vector<std::uint32_t>& places) {
  for (const std::uint32_t place : places)
    QvXrecordItemCursor(&stored.items(), stored.form, place).appendCurrentTo(bytes, stored.form);
}

// The items of chain but those of code 5000 appended to bytes in form.
void appendChain(QvXrecordBytes& bytes, QvXrecordForm form, const QvResBuf* chain) {
  for (const QvResBuf* buffer = chain; buffer != nullptr; buffer = buffer->next().get())
    if (buffer->typeCode() != kQvResBufNone) qvXrecordAppendItem(bytes, form, *buffer);
}

// The record's items outside chain's groups and chain's items, in the order before asks,
// written straight from the stored bytes. As when the record is assigned the two as one chain:
// an item that does not read leaves the record as it was; one that cannot be written ends the
// items there, those before it kept, and its error is thrown.
void addToRoundTrip(QvDbObject* object, const QvResBufPtr& chain, bool before) {
  if (chain.isNull() || !qvXrecordsRegistered()) return;
  const QvDbObjectPtr record = object->openOrCreateXrecord(roundTripRecordName(), -1);
  QvDbXrecord& xrecord = qvXrecordOf(record.get());
  xrecord.requireReadAccess();
  QvDbXrecordImpl& stored = *xrecord.xrecordImpl();
  const std::vector<std::uint32_t> kept = placesOutsideGroups(stored, keysOf(chain));
  xrecord.requireWriteAccess();
  QvXrecordBytes items;
  std::size_t total = 0;
  try {
    for (const QvResBuf* buffer = chain.get(); buffer != nullptr; buffer = buffer->next().get())
      total += qvXrecordItemSize(*buffer, stored.form);
    items.reserve(stored.items().size() + total);
    if (before) appendChain(items, stored.form, chain.get());
    appendStoredItems(items, stored, kept);
    if (!before) appendChain(items, stored.form, chain.get());
  } catch (...) {
    stored.changeItems() = std::move(items);
    throw;
  }
  stored.changeItems() = std::move(items);
}

}  // namespace

bool qvKeepsRoundTripData(const QvDbDatabase* database) {
  const QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services == nullptr || services->readSAVEROUNDTRIP();
}

bool qvDropsNewerObjectInSave(const QvDbDatabase* database, int version) {
  return version <= kQvDwgVersionR12 || (version <= kQvDwgVersionR14 && !qvKeepsRoundTripData(database));
}


void qvAppendRoundTripItems(QvDbObject* object, const QvResBufPtr& chain) { addToRoundTrip(object, chain, false); }

void qvPrependRoundTripItems(QvDbObject* object, const QvResBufPtr& chain) { addToRoundTrip(object, chain, true); }

QvResBuf* QvResBufChainBuilder::add(int code) {
  QvResBufPtr item = QvResBuf::create(code);
  QvResBuf* added = item.get();
  if (head_.isNull())
    head_ = std::move(item);
  else
    tail_->setNext(std::move(item));
  return tail_ = added;
}

void QvResBufChainBuilder::append(const QvResBufPtr& chain) {
  if (chain.isNull()) return;
  if (head_.isNull())
    head_ = chain;
  else
    tail_->setNext(chain.get());
  tail_ = QvResBuf::lastOfChain(chain.get());
}

QvResBuf* QvResBufChainBuilder::addKey(const QvString& key, int code) {
  addMarker(key);
  return add(code);
}

void QvResBufChainBuilder::addMarker(const QvString& key) { addText(kQvRoundTripKey, key); }

namespace {

// Object's round-trip xrecord; null when it has none. Found as the object's xrecord look-up
// (QvDbObject::xrecordInExtensionDictionary) finds it, its dictionary and the record open for
// write, with the entry looked up once: the look-up's checks first, then the record, which
// must be an xrecord (63).
QvDbObjectPtr roundTripRecord(QvDbObject* object) {
  const QvDbObjectId extension = object->extensionDictionary();
  if (extension.isNull() || !qvXrecordsRegistered()) return nullptr;
  const QvDbObjectPtr opened = extension.openObject(kQvDbForRead);
  const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(opened.get());
  if (!dictionary) return nullptr;
  const QvDbObjectId id = dictionary->lookupId(roundTripRecordName());
  if (id.isErased()) return nullptr;
  object->requireReadAccess();
  if (qvDbServices().xrecordEntries == nullptr) qvRaise(eQvNotInitializedYet);
  const QvDbObjectPtr forWrite = extension.safeOpenObject(kQvDbForWrite);
  const QvDbXrecordPtr found(id.safeOpenObject(kQvDbForWrite));
  return QvDbObjectPtr(static_cast<QvDbObject*>(found.get()));
}

const QvDbXrecordImpl* storedItems(const QvDbObjectPtr& record) {
  const auto* xrecord = qvLikelyPairCast<const QvDbXrecord, QvDbXrecordImpl>(record.get());
  return xrecord != nullptr ? xrecord->xrecordImpl() : nullptr;
}

// A byte or unit that reads as itself in every code page: 1 to 127, no backslash (which could
// open an escape).
bool isPlainUnit(char16_t unit) { return unit - 1u < 0x7Fu && unit != u'\\'; }

// The unit count of the text value at value (a whole item's).
std::uint32_t storedCount(const std::uint8_t* value) { return std::uint32_t(value[0]) | std::uint32_t(value[1]) << 8; }

#if defined(__SSE2__)
constexpr std::uint32_t kUnitBlock = 8;

// How many of the eight units of the text value at value (a whole item's, in form) from unit
// at on are told equal to units from at on, counted from the first: as the loops of
// storedUnitsEqual tell them, the eight units and stored units or bytes there being present.
std::uint32_t blockUnitsEqual(const std::uint8_t* value, QvXrecordForm form, const char16_t* units, std::uint32_t at) {
  const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
  __m128i told;
  if (form == QvXrecordForm::kWide) {
    // Little-endian units, compared lane for lane.
    told = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(value + 2 + 2 * std::size_t(at))), wanted);
  } else {
    // Bytes widened to units; a byte counts when it is its unit and plain (1 to 127, no
    // backslash). Signed compares: the widened bytes lie in 0-255.
    const __m128i widened =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(value + 3 + at)), _mm_setzero_si128());
    const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi16(widened, _mm_set1_epi16('\\')),
                                           _mm_and_si128(_mm_cmpgt_epi16(widened, _mm_setzero_si128()),
                                                         _mm_cmplt_epi16(widened, _mm_set1_epi16(0x80))));
    told = _mm_and_si128(plain, _mm_cmpeq_epi16(widened, wanted));
  }
  // Two mask bits a unit; the first unit not told equal ends the count.
  const auto mask = unsigned(_mm_movemask_epi8(told));
  return mask == 0xFFFF ? kUnitBlock : std::uint32_t(std::countr_zero(~mask)) / 2;
}
#endif

// How many of the first units of the text value at value (a whole item's, in form) are told
// equal to units, at most length: a wide value's unit for unit; a narrow value's bytes that
// equal the units and are plain, since narrow bytes that only plain bytes precede read as
// themselves whatever follows them.
std::uint32_t storedUnitsEqual(const std::uint8_t* value, QvXrecordForm form, const char16_t* units,
                               std::uint32_t length) {
  const std::uint32_t both = std::min(storedCount(value), length);
  std::uint32_t i = 0;
#if defined(__SSE2__)
  // Eight units at a time while they are all told equal; the first block that is not tells
  // how many of its units are.
  while (i + kUnitBlock <= both) {
    const std::uint32_t equal = blockUnitsEqual(value, form, units, i);
    i += equal;
    if (equal < kUnitBlock) return i;
  }
#endif
  if (form == QvXrecordForm::kWide) {
    while (i < both && (char16_t(value[2 + 2 * i]) | char16_t(value[3 + 2 * i]) << 8) == units[i]) ++i;
    return i;
  }
  const std::uint8_t* const bytes = value + 3;
  while (i < both && bytes[i] == units[i] && isPlainUnit(units[i])) ++i;
  return i;
}

// For a narrow value whose first equal units are told equal and fewer than its count: the
// byte after them answers a compare when it is plain (it differs, or the value goes on past
// the units compared); nullopt when only the text read whole can tell.
std::optional<bool> narrowAnswerAt(const std::uint8_t* value, std::uint32_t equal) {
  if (!isPlainUnit(value[3 + equal])) return std::nullopt;
  return false;
}

// Whether the text value at value (a whole item's, in form) is text, told from its stored
// units; nullopt when only the text read whole can tell.
std::optional<bool> storedTextIs(const std::uint8_t* value, QvXrecordForm form, const QvString& text) {
  const std::uint32_t count = storedCount(value);
  const auto length = std::uint32_t(text.length());
  if (form == QvXrecordForm::kWide && count != length) return false;
  const std::uint32_t equal = storedUnitsEqual(value, form, text.c_str(), length);
  if (form == QvXrecordForm::kWide) return equal == length;
  if (equal == count) return count == length;
  return narrowAnswerAt(value, equal);
}

// Whether the text value at value (a whole item's, in form) starts with prefix, told from its
// stored units as storedTextIs tells a compare; nullopt when only the text read whole can tell.
std::optional<bool> storedTextStartsWith(const std::uint8_t* value, QvXrecordForm form, std::u16string_view prefix) {
  const std::uint32_t count = storedCount(value);
  const auto length = std::uint32_t(prefix.size());
  if (form == QvXrecordForm::kWide && count < length) return false;
  const std::uint32_t equal = storedUnitsEqual(value, form, prefix.data(), length);
  if (equal == length) return true;
  if (form == QvXrecordForm::kWide) return false;
  // Every byte plain: the text is as long as the bytes, shorter than prefix.
  if (equal == count) return false;
  return narrowAnswerAt(value, equal);
}

}  // namespace

QvRoundTripStamp::QvRoundTripStamp(const QvDbObjectPtr& record) {
  const QvDbXrecordImpl* stored = storedItems(record);
  if (stored == nullptr) return;
  found_ = true;
  narrow_ = stored->form == QvXrecordForm::kNarrow;
  change_ = stored->itemsChange();
}

QvDbObjectPtr QvRoundTripStamp::matchingRecord(QvDbObject* object) const {
  if (!found_) return nullptr;
  QvDbObjectPtr record = roundTripRecord(object);
  const QvDbXrecordImpl* stored = storedItems(record);
  const bool same = stored != nullptr && (stored->form == QvXrecordForm::kNarrow) == narrow_ && stored->itemsChange() == change_;
  return same ? record : nullptr;
}

QvRoundTripItems::QvRoundTripItems(QvDbObject* object) : object_(object) {
  xrecord_ = roundTripRecord(object);
  if (!xrecord_) return;
  for (QvResBufPtr item = qvXrecordItems(xrecord_.get()); item; item = item->next()) items_.push_back(item);
}

std::size_t QvRoundTripItems::findKey(const QvString& key, std::size_t from, bool ignoreCase) const {
  for (std::size_t at = from; at < items_.size(); ++at) {
    const QvResBuf& item = *items_[at];
    if (item.typeCode() == kQvRoundTripKey && sameText(item.getString(), key, ignoreCase)) return at;
  }
  return npos;
}

std::size_t QvRoundTripItems::nextMarker(std::size_t from) const {
  std::size_t at = from;
  while (at < items_.size() && items_[at]->typeCode() != kQvRoundTripKey) ++at;
  return at;
}

QvResBufPtr QvRoundTripItems::valueAfter(std::size_t position, int code) const {
  if (position == npos || position + 1 >= items_.size() || items_[position + 1]->typeCode() != code) return nullptr;
  return items_[position + 1];
}

QvResBufPtr QvRoundTripItems::chain() const { return qvLinkResBufs(items_); }

void QvRoundTripItems::assign(const QvResBufPtr& chain) {
  items_.clear();
  for (QvResBufPtr item = chain; item; item = item->next()) items_.push_back(item);
  changed_ = true;
}

void QvRoundTripItems::erase(std::size_t position, std::size_t count) {
  if (position >= items_.size()) return;
  const std::size_t end = count > items_.size() - position ? items_.size() : position + count;
  items_.erase(items_.begin() + std::ptrdiff_t(position), items_.begin() + std::ptrdiff_t(end));
  changed_ = true;
}

void QvRoundTripItems::store() {
  if (!changed_ || !xrecord_) return;
  changed_ = false;
  // Emptied, the record stays, so that the next save in an older version fills it again under
  // the handle it had.
  qvAssignXrecordItems(xrecord_.get(), qvLinkResBufs(items_).get());
}

void qvDropEmptyRoundTripXrecord(QvDbObject* object) {
  const QvDbDictionaryPtr extension =
      QvDbDictionaryPtr::cast(object->extensionDictionary().openObject(kQvDbForWrite).get());
  if (!extension) return;
  const QvString& name = roundTripRecordName();
  if (const QvDbObjectPtr xrecord = extension->openEntry(name, kQvDbForWrite)) {
    extension->removeByName(name);
    xrecord->erase();
  }
  object->releaseExtensionDictionary();
}

QvRoundTripItemView::QvRoundTripItemView(QvDbObject* object) {
  xrecord_ = roundTripRecord(object);
  const QvDbXrecordImpl* stored = storedItems(xrecord_);
  if (stored == nullptr) return;
  // The items read whole when their walk meets no damage: a record that knows the answer of
  // its walk is walked for the places only when they are asked for, another at once (the walk
  // tells the record its answer too).
  if (stored->knowsItemsStatus()) {
    if (stored->itemsStatus() == eQvOk) stored_ = stored;
    return;
  }
  if (!findPlaces(*stored)) return;
  stored->knowItemsStatus(eQvOk);
  stored_ = stored;
}

bool QvRoundTripItemView::findPlaces(const QvDbXrecordImpl& stored) const {
  placed_ = true;
  // Every item takes at least its code and a byte of value.
  places_.reserve(stored.items().size() / 3);
  if (qvXrecordItemPlaces(stored.items(), stored.form, places_)) return true;
  places_.clear();
  return false;
}

const QvXrecordBytes& QvRoundTripItemView::storedBytes() const { return stored_->items(); }

QvXrecordForm QvRoundTripItemView::storedForm() const { return stored_->form; }

QvXrecordItemCursor QvRoundTripItemView::cursorAt(std::size_t position) const {
  return QvXrecordItemCursor(&stored_->items(), stored_->form, offset(position));
}

QvString QvRoundTripItemView::text(std::size_t position) const { return cursorAt(position).currentText(); }

std::int64_t QvRoundTripItemView::integer(std::size_t position) const { return cursorAt(position).currentInteger(); }

double QvRoundTripItemView::real(std::size_t position) const { return cursorAt(position).currentReal(); }

void QvRoundTripItemView::textInto(std::size_t position, std::u16string& units) const {
  cursorAt(position).currentTextInto(units);
}

bool QvRoundTripItemView::textIs(std::size_t position, const QvString& text) const {
  // Every item of a readable view stepped whole: a text's stored count lies inside the bytes.
  if (qvIsTextKind(qvDxfValueKind(code(position))))
    if (const std::optional<bool> same = storedTextIs(stored_->items().data() + offset(position) + 2, stored_->form, text))
      return *same;
  return cursorAt(position).currentTextIs(text);
}

bool QvRoundTripItemView::textStartsWith(std::size_t position, std::u16string_view prefix) const {
  // Every item of a readable view stepped whole: a text's stored count lies inside the bytes.
  if (qvIsTextKind(qvDxfValueKind(code(position))))
    if (const std::optional<bool> starts =
            storedTextStartsWith(stored_->items().data() + offset(position) + 2, stored_->form, prefix))
      return *starts;
  const QvString whole = text(position);
  return std::u16string_view(whole.c_str(), std::size_t(whole.length())).starts_with(prefix);
}

std::size_t QvRoundTripItemView::findKey(const QvString& key, std::size_t from) const {
  for (std::size_t at = nextMarker(from); at < size(); at = nextMarker(at + 1))
    if (textIs(at, key)) return at;
  return npos;
}

std::size_t QvRoundTripItemView::nextMarker(std::size_t from) const {
  std::size_t at = from;
  while (at < size() && code(at) != kQvRoundTripKey) ++at;
  return at;
}
