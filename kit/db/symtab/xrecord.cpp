/*
 * Keeps an xrecord's items in one packed buffer and hands them out as result buffers, through
 * cursors that walk it. Changes first pass requireWriteAccess and then reach the bytes through
 * changeItems, which drops the known status, the kept rewriting and the noted cuts, so that none
 * of them outlives the bytes it describes. Audit takes the cached status, while prepareForSave has
 * the group codes walked to decide whether the xrecord can go out as it is.
 */
#include "kit/db/symtab/xrecord.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_left_out.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbXrecord, QvDbObject, QvDbXrecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbXrecord, QvDbXrecordImpl)
QV_RX_DEFINE_MEMBERS(QvDbXrecordIterator, QvRxObject, nullptr)

namespace {

// One byte holds both settings: the initial 0x81 is style 1 with the reference flag set. Four bits
// can also hold 6 to 15, which audit treats as out of range.
constexpr std::uint8_t kMergeStyleBits = 0x0F;
constexpr std::uint8_t kXlateReferencesBit = 0x80;
constexpr int kLowestMergeStyle = 0;
constexpr int kHighestMergeStyle = 5;
constexpr int kDefaultMergeStyle = 1;

// The group codes a version's files do not have: from R2004 on 420 to 998, before it also
// 290 to 299 and 370 to 419.
bool codeExistsIn(int code, int version) {
  // Code 290 passes for a version after R14 and fails for R14 itself; 1000 and above pass in both
  // branches.
  if (version > kQvDwgVersionR14) return code < 420 || code > 998;
  return !(code >= 290 && code <= 299) && (code < 370 || code > 998);
}

}  // namespace

// ---- items

void QvDbXrecordIterator::start(const QvDbXrecord* xrecord, const QvXrecordItemCursor& cursor) {
  // The cursor points into the xrecord's own buffer, so this reference must last as long as the
  // walk; the cast only serves the smart pointer.
  xrecord_ = QvDbObjectPtr(static_cast<QvDbObject*>(const_cast<QvDbXrecord*>(xrecord)));
  cursor_ = cursor;
}

QvDbXrecordIteratorPtr QvDbXrecord::newIterator() const {
  const QvXrecordItemCursor cursor = readCursor();
  QvDbXrecordIteratorPtr iterator = QvRxObjectImpl<QvDbXrecordIterator>::createObject();
  iterator->start(this, cursor);
  return iterator;
}

QvResBufPtr QvDbXrecord::dataAsResBufChain(QvResultCode* status) const {
  // Not open for read is thrown whether or not status is given.
  QvXrecordItemCursor cursor = readCursor();
  QvResBufPtr head;
  QvResBuf* last = nullptr;
  try {
    for (; !cursor.atEnd(); cursor.next()) {
      QvResBufPtr item = cursor.currentAsResBuf();
      if (last == nullptr) {
        head = item;
      } else {
        last->setNext(item.get());
      }
      last = item.get();
    }
  } catch (const QvError& error) {
    // An item that fails partway drops the chain built so far: the caller gets all the items or
    // none.
    if (status == nullptr) throw;
    *status = error.code();
    return nullptr;
  }
  if (status != nullptr) *status = eQvOk;
  return head;
}

void QvDbXrecord::assignData(const QvResBuf* chain) {
  requireWriteAccess();
  // The old items go before the first new one is added, so a chain that fails partway leaves at
  // most its earlier buffers and nothing of the old content.
  xrecordImpl()->changeItems().clear();
  appendItems(chain);
}

void QvDbXrecord::appendItems(const QvResBuf* chain) {
  requireWriteAccess();
  QvDbXrecordImpl& impl = *xrecordImpl();
  QvXrecordBytes& items = impl.changeItems();
  // With 1000 bytes held at capacity 1000, a 10-byte item makes total 1010 and the reserve 2000.
  std::size_t total = items.size();
  for (const QvResBuf* buffer = chain; buffer != nullptr; buffer = buffer->next().get())
    total += qvXrecordItemSize(*buffer, impl.form);
  // Room in doubling steps: appending a buffer at a time does not copy the items each time.
  if (total > items.capacity()) items.reserve(std::max(total, 2 * items.capacity()));
  for (const QvResBuf* buffer = chain; buffer != nullptr; buffer = buffer->next().get())
    if (buffer->typeCode() != kQvResBufNone) qvXrecordAppendItem(items, impl.form, *buffer);
}

int QvDbXrecord::mergeStyle() const {
  requireReadAccess();
  return xrecordImpl()->flags & kMergeStyleBits;
}

void QvDbXrecord::setMergeStyle(int style) {
  requireWriteAccess();
  std::uint8_t& flags = xrecordImpl()->flags;
  // Only the low four bits of style are kept: 18 is stored as 2, while 7 is stored unchanged and
  // left for audit to report. Bits 4 to 6 of the old flags are cleared.
  flags = std::uint8_t((flags & kXlateReferencesBit) | (style & kMergeStyleBits));
}

bool QvDbXrecord::isXlateReferences() const {
  requireReadAccess();
  return (xrecordImpl()->flags & kXlateReferencesBit) != 0;
}

bool QvDbXrecord::holdsNarrowForm() const {
  requireReadAccess();
  return xrecordImpl()->form == QvXrecordForm::kNarrow;
}

bool qvXrecordCodesValidFor(const QvDbXrecord& xrecord, int version) {
  const QvDbXrecordImpl& impl = *xrecord.xrecordImpl();
  try {
    for (QvXrecordItemCursor cursor(&impl.items(), impl.form); !cursor.atEnd(); cursor.next())
      if (!codeExistsIn(cursor.groupCode(), version)) return false;
  } catch (const QvError&) {
    return false;
  }
  return true;
}

// ---- audit and save

namespace {

std::size_t unitsHash(const QvString& text) {
  return std::hash<std::u16string_view>{}(std::u16string_view(text.c_str(), std::size_t(text.length())));
}

}  // namespace

void QvDbXrecordImpl::noteReadCut(const QvString& kept) { readCuts_.push_back(unitsHash(kept)); }

bool QvDbXrecordImpl::toldReadCut(const QvString& text) const {
  return std::find(readCuts_.begin(), readCuts_.end(), unitsHash(text)) != readCuts_.end();
}

std::uint64_t QvDbXrecordImpl::nextChange() {
  // One counter serves the items of all xrecords, so a number stands for one change only. Adding 1
  // keeps 0 free for items never changed; relaxed order is enough because only uniqueness matters.
  static std::atomic<std::uint64_t> made = 0;
  return made.fetch_add(1, std::memory_order_relaxed) + 1;
}

QvResultCode QvDbXrecordImpl::itemsStatus() const {
  // form is a public field that can change without changeItems, so a status counts only for the
  // form it was found in.
  if (!status_.known || status_.form != form) knowItemsStatus(qvXrecordItemsStatus(items_, form));
  return status_.code;
}

void QvDbXrecordImpl::raiseFirstFault() const {
  if (const QvResultCode status = itemsStatus(); status != eQvOk) qvRaise(status);
}

void QvDbXrecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  const int style = flags & kMergeStyleBits;
  if (style > kHighestMergeStyle) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvMergeStyleText, style),
                           qvAuditMessage(services, eQvNotInRangeText, kLowestMergeStyle, kHighestMergeStyle),
                           qvAuditMessage(services, eQvSetToText, kDefaultMergeStyle));
    // Flags 0x87 hold style 7 and become 0x81: the reference flag survives the repair.
    if (fix) flags = std::uint8_t((flags & kXlateReferencesBit) | kDefaultMergeStyle);
  }
  const QvResultCode status = itemsStatus();
  if (status != eQvOk) {
    ++errors;
    const QvString value = status == eQvInvalidGroupCode ? qvAuditMessage(services, eQvXrecordInvalidGroupCodeText)
                                                         : qvAuditMessage(services, status);
    info->printObjectError(object, value, qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvRemovedText));
    // The buffer is emptied whole, not just from the bad item on. changeItems also forgets the
    // failed status, so the next itemsStatus walks the empty buffer instead of repeating the old
    // error.
    if (fix) changeItems().clear();
  }
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}

void QvDbXrecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  if (version <= kQvDwgVersionR12) {
    object->erase(true);
    return;
  }
  // Only versions after R12 and up to R2000 go further, and only with a nonzero fileKind; kind 0
  // keeps the xrecord without a look at its codes.
  if (version > kQvDwgVersionR2000 || fileKind == 0) return;
  if (qvXrecordCodesValidFor(*static_cast<QvDbXrecord*>(object), version)) return;
  // A DXF file of this version cannot hold the items: with round-trip data on, a proxy keeping
  // the xrecord's DWG fields goes out in its place (the save's undo mark gives the xrecord its
  // id back afterwards); without, the xrecord is left out and the host told.
  if (!qvKeepsRoundTripData(database())) {
    qvTellObjectLeftOut(*object, eQvXrecordCodesLeftOutText);
    object->erase(true);
    return;
  }
  const QvDbObjectPtr proxy = qvProxyConversion().saveObjectAsProxy(object, version);
  object->transferIdentityTo(proxy.get(), true, true);
}
