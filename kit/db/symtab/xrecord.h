// The xrecord: a non-graphical object holding an ordered list of items, each a DXF group code
// with one value, packed in one byte buffer (xrecord_items.h). An xrecord keeps the form its
// buffer was read in and converts it only when it is written to a file of the other form;
// callers see the items as result buffers.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/symtab/xrecord_items.h"

class QvDbXrecordImpl : public QvDbObjectImpl {
 public:
  // A merge style above 5, or items that do not read (removed when fixing).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Up to R12 the xrecord is erased; up to R2000 in DXF too when it holds group codes those
  // versions do not have.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  // The items, to read.
  const QvXrecordBytes& items() const { return items_; }
  // The items, for a change made at once (the reference is not kept): the status known for
  // them is dropped and they take a new change number.
  QvXrecordBytes& changeItems() {
    status_.known = false;
    rewritten_ = {};
    readCuts_.clear();
    change_ = nextChange();
    return items_;
  }
  // The number of the items' last change, which no other change of any record's items takes
  // (0 for items never changed, that is none): items of the same number hold the same bytes.
  std::uint64_t itemsChange() const { return change_; }
  // qvXrecordItemsStatus(items(), form): found by a walk once for the items and the form as
  // they stand.
  QvResultCode itemsStatus() const;
  // Raises itemsStatus() when it is not eQvOk: the error the items meet first (a damaged
  // item's; a text read in the narrow form is never too long in the wide one).
  void raiseFirstFault() const;
  // Whether itemsStatus() is known without a walk.
  bool knowsItemsStatus() const { return status_.known && status_.form == form; }
  // Takes status as qvXrecordItemsStatus(items(), form), found by a walk over them just made.
  void knowItemsStatus(QvResultCode status) const { status_ = {true, form, status}; }

  // Keeps bytes as the items rewritten from their form into form to, as qvXrecordConvertItems
  // rewrites them (without an error), made by whoever changed the items last: a writer takes
  // them in place of rewriting the items. Held until the items or their form change.
  void keepRewrittenItems(QvXrecordForm to, QvXrecordBytes bytes) { rewritten_ = {true, form, to, std::move(bytes)}; }
  // The bytes kept for the items as they stand rewritten into form to; null when none are.
  const QvXrecordBytes* keptRewrittenItems(QvXrecordForm to) const {
    return rewritten_.held && rewritten_.from == form && rewritten_.to == to ? &rewritten_.bytes : nullptr;
  }

  // Notes a text the items' read kept cut (kept, the units it kept) and told: a writer that cuts
  // it again does not tell it twice (toldReadCut). Dropped when the items change.
  void noteReadCut(const QvString& kept);
  // Whether text, an item's, is one noteReadCut noted.
  bool toldReadCut(const QvString& text) const;

  // Bits 0-3 the merge style, bit 7 the translate-references flag.
  std::uint8_t flags = 0x81;
  QvXrecordForm form = QvXrecordForm::kWide;

 private:
  static std::uint64_t nextChange();

  QvXrecordBytes items_;
  std::uint64_t change_ = 0;
  // The status of the items, when known, and the form it was found in.
  struct KnownStatus {
    bool known = false;
    QvXrecordForm form = QvXrecordForm::kWide;
    QvResultCode code = eQvOk;
  };
  mutable KnownStatus status_;
  // The items rewritten into another form, when kept.
  struct RewrittenItems {
    bool held = false;
    QvXrecordForm from = QvXrecordForm::kWide;
    QvXrecordForm to = QvXrecordForm::kWide;
    QvXrecordBytes bytes;
  };
  RewrittenItems rewritten_;
  // The texts the items' read kept cut, by a hash of their units.
  std::vector<std::size_t> readCuts_;
};

class QvDbXrecordIterator;
using QvDbXrecordIteratorPtr = QvSmartPtr<QvDbXrecordIterator>;

class QvDbXrecord : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbXrecord)

  explicit QvDbXrecord(QvDbXrecordImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbXrecordImpl* xrecordImpl() const { return static_cast<QvDbXrecordImpl*>(impl()); }

  // An iterator over the live items, on the first.
  QvDbXrecordIteratorPtr newIterator() const;
  // A cursor over the live items, on the first, once the xrecord's access allows reading (its
  // code thrown otherwise); the caller keeps the xrecord while it walks.
  QvXrecordItemCursor readCursor() const {
    requireReadAccess();
    const QvDbXrecordImpl& impl = *xrecordImpl();
    return QvXrecordItemCursor(&impl.items(), impl.form);
  }
  // The items as a new chain (null when there are none). With status, a conversion error is
  // stored there and null answered; without, it is thrown.
  QvResBufPtr dataAsResBufChain(QvResultCode* status = nullptr) const;
  // Replaces the items with chain's (null empties the xrecord).
  void assignData(const QvResBuf* chain);
  // Appends every buffer of chain but those of code 5000; one that fails stops the append,
  // the ones before it kept.
  void appendItems(const QvResBuf* chain);
  int mergeStyle() const override;
  void setMergeStyle(int style);
  bool isXlateReferences() const;
  // Whether the buffer holds the narrow form.
  bool holdsNarrowForm() const;

  QV_ROW_FILING_OVERRIDES;
};
using QvDbXrecordPtr = QvSmartPtr<QvDbXrecord>;

// Walks an xrecord's items; it keeps the xrecord alive and sees its live buffer.
class QvDbXrecordIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbXrecordIterator)

  QvDbXrecordIterator() = default;
  // Walks from cursor (over xrecord's items), keeping xrecord alive.
  void start(const QvDbXrecord* xrecord, const QvXrecordItemCursor& cursor);
  bool atEnd() const { return cursor_.atEnd(); }
  // Steps past the current item; answers whether another follows.
  bool next() { return cursor_.next(); }
  int groupCode() const { return cursor_.groupCode(); }
  QvResBufPtr currentAsResBuf() const { return cursor_.currentAsResBuf(); }
  void currentInto(QvResBuf& buffer) const { cursor_.currentInto(buffer); }

 private:
  QvDbObjectPtr xrecord_;
  QvXrecordItemCursor cursor_{nullptr, QvXrecordForm::kWide};
};

// Whether every group code of xrecord's items exists in version (any error counts as no).
bool qvXrecordCodesValidFor(const QvDbXrecord& xrecord, int version);
