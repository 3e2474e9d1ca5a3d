/*
 * Carries a drawing's summary information between three forms: the object the database holds, the
 * "DWGPROPS" xrecord, and the record of the 2004 and later section. Two tables steer this:
 * kTextSlots pairs each text's group with its setter and getter, and kDwgPropsRows gives the
 * xrecord's layout. Loading reads a form into the held object, which is made on first need; saving
 * writes from it and does nothing when the database holds none. Callers never get the held object
 * itself: they edit a copy, and assignFrom brings the copy back. The xrecord path is limited to
 * ten custom properties, the section record is not.
 */
#include "kit/db/objects/summary_info.h"

#include <algorithm>
#include <iterator>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/object_messages.h"
#include "kit/rx/rx_class.h"

// The interface is abstract and so gets no creation function; the implementation class names
// create, which newInfo reaches through the class's createInstance.
QV_RX_DEFINE_MEMBERS(QvDbDatabaseSummaryInfo, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSummaryInfoImpl, QvDbDatabaseSummaryInfo, QvDbSummaryInfoImpl::create)

namespace {

const char16_t kDwgPropsName[] = u"DWGPROPS";
const char16_t kCookie[] = u"DWGPROPS COOKIE";
// Sets the xrecord's layout as well as the limit: the writer, the reader's group range, the
// comparison and the dropped count all use it. A change here changes which groups are written and
// read.
constexpr int kCustomSlots = 10;

// The setter of each text by its item group.
struct TextSlot {
  int group;
  // These point to virtual members of the interface, so a call through them reaches the override
  // of whatever implementation the object has. That lets assignFrom copy from any summary
  // information, not just this file's class.
  void (QvDbDatabaseSummaryInfo::*set)(const QvString&);
  QvString (QvDbDatabaseSummaryInfo::*get)() const;
};
// The order counts: the section record's texts are matched to these rows by position. The assert
// further down compares the number of texts only, so swapping two entries in the .def would still
// compile and would exchange those texts in 2004 and later files.
constexpr TextSlot kTextSlots[] = {
#define QV_SUMMARY_TEXT(get, set, group) {group, &QvDbDatabaseSummaryInfo::set, &QvDbDatabaseSummaryInfo::get},
#include "kit/db/objects/summary_info_texts.def"
};

const TextSlot& slotOf(int group) {
  // The group must be in the table, as the search result is used without a check for the end. A
  // new kText row in kDwgPropsRows therefore needs a text with the same group in the .def.
  return *std::find_if(std::begin(kTextSlots), std::end(kTextSlots), [group](const TextSlot& s) { return s.group == group; });
}

// The "DWGPROPS" xrecord's items in their order: the cookie, seven texts, the first of the ten
// custom slots (each "name=value", the groups after it), a real 0, the dates, the hyperlink
// base (under the cookie's group) and the count of custom properties written. A text's group
// is its slot's.
enum class DwgPropsItem { kCookie, kText, kCustomSlots, kZero, kCreated, kUpdated, kCustomCount };
struct DwgPropsRow {
  DwgPropsItem item;
  int group;
};
constexpr DwgPropsRow kDwgPropsRows[] = {
    {DwgPropsItem::kCookie, 1},        {DwgPropsItem::kText, 2},     {DwgPropsItem::kText, 3},
    {DwgPropsItem::kText, 4},          {DwgPropsItem::kText, 6},     {DwgPropsItem::kText, 7},
    {DwgPropsItem::kText, 8},          {DwgPropsItem::kText, 9},     {DwgPropsItem::kCustomSlots, 300},
    {DwgPropsItem::kZero, 40},         {DwgPropsItem::kCreated, 41}, {DwgPropsItem::kUpdated, 42},
    {DwgPropsItem::kText, 1},          {DwgPropsItem::kCustomCount, 90},
};

// The group of the first row of item.
constexpr int groupOf(DwgPropsItem item) {
  for (const DwgPropsRow& row : kDwgPropsRows)
    if (row.item == item) return row.group;
  return 0;
}
constexpr int kCookieGroup = groupOf(DwgPropsItem::kCookie);
// With the first slot at 300 and ten slots, the custom properties take groups 300 to 309. Deriving
// this from the layout table keeps the reader in step with the writer.
constexpr int kFirstCustomGroup = groupOf(DwgPropsItem::kCustomSlots);

// Answers null when the database holds none. The cast relies on summaryInfo being filled only with
// the class newInfo creates, as ownInfo does. The pointer is borrowed from the database.
QvDbSummaryInfoImpl* heldInfo(QvDbDatabase* database) {
  return static_cast<QvDbSummaryInfoImpl*>(database->databaseImpl()->summaryInfo.get());
}

QvDbDatabaseSummaryInfoPtr newInfo() {
  QvRxClass* cls = QvDbSummaryInfoImpl::staticClass();
  if (cls == nullptr) qvRaise(eQvNotInitializedYet);
  return QvDbDatabaseSummaryInfoPtr::adopt(static_cast<QvDbDatabaseSummaryInfo*>(cls->createInstance()));
}

// The database's own summary information, made when it holds none.
QvDbDatabaseSummaryInfo& ownInfo(QvDbDatabase* database) {
  if (heldInfo(database) == nullptr) {
    QvDbDatabaseSummaryInfoPtr made = newInfo();
    made->setDatabase(database);
    database->databaseImpl()->summaryInfo = QvRxObjectPtr(made.get());
  }
  return *heldInfo(database);
}

void requireDatabase(const QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvNullObjectPointer);
}

// One link appended to a chain (its head when the chain is empty); answers the new link.
QvResBuf* appendItem(QvResBufPtr& head, QvResBuf* last, int group) {
  // The caller must pass the link it got last time as last. Passing null again would make the new
  // item the head and let go of the chain built so far.
  QvResBufPtr item = QvResBuf::create(group);
  QvResBuf* raw = item.get();
  if (last == nullptr) head = item;
  else last->setNext(raw);
  return raw;
}

QvResBuf* appendText(QvResBufPtr& head, QvResBuf* last, int group, const QvString& text) {
  QvResBuf* item = appendItem(head, last, group);
  item->setString(text);
  return item;
}

QvResBuf* appendReal(QvResBufPtr& head, QvResBuf* last, int group, double value) {
  QvResBuf* item = appendItem(head, last, group);
  item->setDouble(value);
  return item;
}

// The xrecord's items for info, the first ten custom properties as "name=value".
QvResBufPtr dwgPropsItems(QvDbDatabase* database, const QvDbDatabaseSummaryInfo& info) {
  QvResBufPtr head;
  QvResBuf* last = nullptr;
  // The count row gets this limited number, not the full one: 12 custom properties give 10.
  const int written = std::min(info.customPropertyCount(), kCustomSlots);
  for (const DwgPropsRow& row : kDwgPropsRows) {
    switch (row.item) {
      case DwgPropsItem::kCookie:
        last = appendText(head, last, row.group, QvString(kCookie));
        break;
      case DwgPropsItem::kText:
        last = appendText(head, last, row.group, (info.*slotOf(row.group).get)());
        break;
      case DwgPropsItem::kCustomSlots:
        // All ten slots are written, used or not. With 3 properties, groups 300 to 302 hold pairs,
        // 303 to 309 hold a bare "=", and the count is 3. The test against written also keeps
        // customPropertyAt from raising for an index past the list.
        for (int i = 0; i < kCustomSlots; ++i) {
          QvString name, value;
          if (i < written) info.customPropertyAt(i, name, value);
          last = appendText(head, last, row.group + i, qvConcat(qvConcat(name, u'='), value));
        }
        break;
      case DwgPropsItem::kZero:
        last = appendReal(head, last, row.group, 0.0);
        break;
      case DwgPropsItem::kCreated:
        // Both dates come from the database, not from info, so they can differ from a stored
        // xrecord while the summary information is the same.
        last = appendReal(head, last, row.group, database->valueTDUCREATE().julianDate());
        break;
      case DwgPropsItem::kUpdated:
        last = appendReal(head, last, row.group, database->valueTDUUPDATE().julianDate());
        break;
      case DwgPropsItem::kCustomCount:
        last = appendItem(head, last, row.group);
        last->setInt32(written);
        break;
    }
  }
  return head;
}

// "name=value" with at least two characters: the pair split at the first "=".
void readCustomItem(QvDbDatabaseSummaryInfo& info, const QvString& text) {
  const std::u16string_view view(text.c_str(), std::size_t(text.length()));
  const std::size_t equals = view.find(u'=');
  // A bare "=" is what the writer puts in an unused slot, so the length test keeps such slots from
  // becoming empty properties. "a=b=c" gives the name "a" and the value "b=c"; "=x" gives an empty
  // name with the value "x".
  if (view.size() < 2 || equals == std::u16string_view::npos) return;
  // The name part of the view ends at the "=" and has no terminator there, so each part is copied
  // into a string of its own before its pointer is handed on.
  info.addCustomProperty(QvString(std::u16string(view.substr(0, equals)).c_str()),
                         QvString(std::u16string(view.substr(equals + 1)).c_str()));
}

void readItems(QvDbDatabaseSummaryInfo& info, const QvResBuf* items) {
  // The cookie shares group 1 with the hyperlink base. Skipping it at the head keeps its text from
  // being taken for the base; only the group is tested, not the text.
  if (items != nullptr && items->typeCode() == kCookieGroup) items = items->next().get();
  for (; items != nullptr; items = items->next().get()) {
    const int group = items->typeCode();
    if (group >= kFirstCustomGroup && group < kFirstCustomGroup + kCustomSlots) {
      readCustomItem(info, items->getString());
      continue;
    }
    // Items whose group no slot has, such as the zero, the dates and the count, fall through
    // unused. When a text's group comes twice, the later item wins.
    for (const TextSlot& slot : kTextSlots)
      if (slot.group == group) (info.*slot.set)(items->getString());
  }
}

// Whether xrecord's items read back as info, its first ten custom properties included.
bool saysTheSame(const QvDbXrecord& xrecord, const QvDbDatabaseSummaryInfo& info) {
  QvStaticRxObject<QvDbSummaryInfoImpl> stored;
  // Reading the xrecord with the loader's own function means the comparison sees what a load would
  // see. Dates and the stored count play no part, so a difference in them alone does not cause a
  // rewrite.
  readItems(stored, xrecord.dataAsResBufChain().get());
  for (const TextSlot& slot : kTextSlots)
    if ((stored.*slot.get)() != (info.*slot.get)()) return false;
  // With 12 properties in info, the xrecord matches when it yields exactly 10 and they equal the
  // first ten in order.
  const int kept = std::min(info.customPropertyCount(), kCustomSlots);
  if (stored.customPropertyCount() != kept) return false;
  for (int i = 0; i < kept; ++i) {
    QvString storedName, storedValue, name, value;
    stored.customPropertyAt(i, storedName, storedValue);
    info.customPropertyAt(i, name, value);
    if (storedName != name || storedValue != value) return false;
  }
  return true;
}

}  // namespace

// ---- the summary information

QvRxObject* QvDbSummaryInfoImpl::create() { return QvRxObjectImpl<QvDbSummaryInfoImpl>::createObject().detach(); }

void QvDbSummaryInfoImpl::checkIndex(std::int32_t index) const {
  if (index < 0 || index >= customPropertyCount()) qvRaise(eQvInvalidIndex);
}

void QvDbSummaryInfoImpl::addCustomProperty(const QvString& name, const QvString& value) {
  custom_.emplace_back(name, value);
}

bool QvDbSummaryInfoImpl::removeCustomProperty(const QvString& name) {
  const auto at = std::find_if(custom_.begin(), custom_.end(), [&name](const auto& pair) { return pair.first == name; });
  if (at == custom_.end()) return false;
  // Later pairs move down one index. If the name was there twice, the second pair is now the one
  // found by name.
  custom_.erase(at);
  return true;
}

void QvDbSummaryInfoImpl::removeCustomPropertyAt(std::int32_t index) {
  checkIndex(index);
  custom_.erase(custom_.begin() + index);
}

bool QvDbSummaryInfoImpl::customProperty(const QvString& name, QvString& value) const {
  for (const auto& [key, text] : custom_) {
    if (key != name) continue;
    value = text;
    return true;
  }
  value = QvString();
  return false;
}

void QvDbSummaryInfoImpl::customPropertyAt(std::int32_t index, QvString& name, QvString& value) const {
  checkIndex(index);
  name = custom_[std::size_t(index)].first;
  value = custom_[std::size_t(index)].second;
}

void QvDbSummaryInfoImpl::setCustomProperty(const QvString& name, const QvString& value) {
  for (auto& [key, text] : custom_) {
    if (key != name) continue;
    text = value;
    return;
  }
  addCustomProperty(name, value);
}

void QvDbSummaryInfoImpl::setCustomPropertyAt(std::int32_t index, const QvString& name, const QvString& value) {
  // The sign is tested before the conversion to an unsigned size, where -1 would become a huge
  // index. With 2 pairs and index 4, the list grows to 5: pairs 2 and 3 are empty and pair 4 gets
  // the values.
  if (index < 0) qvRaise(eQvInvalidIndex);
  if (std::size_t(index) >= custom_.size()) custom_.resize(std::size_t(index) + 1);
  custom_[std::size_t(index)] = {name, value};
}

void QvDbSummaryInfoImpl::assignFrom(const QvRxObject* other) {
  const auto* source = dynamic_cast<const QvDbDatabaseSummaryInfo*>(other);
  // The cast gives null for a null argument too. Copying from itself has to stop here, since
  // clearing the list below would empty the source before it is read.
  if (source == nullptr || source == this) return;
  for (const TextSlot& slot : kTextSlots) (this->*slot.set)((source->*slot.get)());
  custom_.clear();
  for (std::int32_t i = 0; i < source->customPropertyCount(); ++i) {
    QvString name, value;
    source->customPropertyAt(i, name, value);
    addCustomProperty(name, value);
  }
}

// ---- the database's copy

QvDbDatabaseSummaryInfoPtr qvDatabaseSummaryInfo(QvDbDatabase* database) {
  requireDatabase(database);
  QvDbDatabaseSummaryInfoPtr copy = newInfo();
  // The copy must name its database, because qvPutSummaryInfo finds its target through it.
  copy->setDatabase(database);
  // Looks without creating: asking for the information leaves a database that holds none as it
  // was, so a later save still writes no summary.
  if (QvDbSummaryInfoImpl* held = heldInfo(database)) copy->assignFrom(held);
  return copy;
}

void qvPutSummaryInfo(const QvDbDatabaseSummaryInfo* info) {
  if (info == nullptr) qvRaise(eQvNullObjectPointer);
  if (info->database() == nullptr) qvRaise(eQvNoDatabase);
  ownInfo(info->database()).assignFrom(info);
}

// ---- the DWGPROPS xrecord

void qvSummaryInfoFromDwgProps(QvDbDatabase* database) {
  requireDatabase(database);
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  // The cast gives null when the entry is no xrecord, and then no held object is made. Otherwise
  // the items are read on top of what the database holds: texts not in the xrecord stay, and
  // custom pairs are appended, so a second call would list them twice.
  const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(named->openEntry(QvString(kDwgPropsName), kQvDbForRead).get());
  // The entry stays where it is: a save that finds the xrecord saying what the summary
  // information says keeps it as the file had it (handle, dates and all), and an entry of
  // another kind is no summary information and is left alone.
  if (xrecord) readItems(ownInfo(database), xrecord->dataAsResBufChain().get());
}

void qvSummaryInfoToDwgProps(QvDbDatabase* database) {
  requireDatabase(database);
  const QvDbSummaryInfoImpl* info = heldInfo(database);
  if (info == nullptr) return;
  // 13 properties give a warning for 3. It comes before the comparison, so it is given even when
  // the xrecord is then left alone. The held object keeps all its properties; only the xrecord is
  // cut.
  if (const int dropped = info->customPropertyCount() - kCustomSlots; dropped > 0 && database->appServices() != nullptr)
    database->appServices()->warnText(qvAuditMessage(database->appServices(), eQvCustomPropertiesDroppedText, dropped));
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(named->openEntry(QvString(kDwgPropsName), kQvDbForWrite).get());
  if (xrecord && saysTheSame(*xrecord, *info)) return;
  if (!xrecord) {
    xrecord = QvDbXrecord::newInstance();
    // The dictionary is opened for reading and upgraded only here, where an entry is added;
    // refilling an existing xrecord does not need it for writing.
    named->upgradeToWrite();
    named->putEntry(QvString(kDwgPropsName), xrecord.get());
  }
  xrecord->assignData(dwgPropsItems(database, *info).get());
}

// ---- the record of the 2004 and later section

// The record's texts are the slots' in the same order.
static_assert(std::size(kTextSlots) == QvDbSummaryRecord::kTextCount);

void qvSummaryInfoFromRecord(QvDbDatabase* database, const QvDbSummaryRecord& record) {
  requireDatabase(database);
  // The record is gathered in a temporary and then assigned, so it replaces the held texts and
  // custom list as a whole, unlike the xrecord load, which adds to them.
  QvStaticRxObject<QvDbSummaryInfoImpl> read;
  const QvString* text = record.texts;
  for (const TextSlot& slot : kTextSlots) (read.*slot.set)(*text++);
  for (const auto& [name, value] : record.custom) read.addCustomProperty(name, value);
  ownInfo(database).assignFrom(&read);
}

bool qvSummaryInfoToRecord(QvDbDatabase* database, QvDbSummaryRecord& record) {
  requireDatabase(database);
  const QvDbSummaryInfoImpl* info = heldInfo(database);
  if (info == nullptr) return false;
  QvString* text = record.texts;
  for (const TextSlot& slot : kTextSlots) *text++ = (info->*slot.get)();
  // The record may come in with pairs from earlier use; without this they would stay ahead of the
  // ones appended below.
  record.custom.clear();
  for (std::int32_t i = 0; i < info->customPropertyCount(); ++i) {
    QvString name, value;
    info->customPropertyAt(i, name, value);
    record.custom.emplace_back(name, value);
  }
  return true;
}
