#include "kit/db/objects/layer_index.h"

#include <iterator>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/filter.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLayerIndex, "AcDbLayerIndex", QvDbIndex, QvDbLayerIndex::constructInstance, kQvDwgVersionR13c3, 0,
                           0x8000, u"LAYER_INDEX", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLayerIndex, QvDbLayerIndexImpl)
QV_RX_DEFINE_MEMBERS(QvDbLayerIndexIterator, QvDbFilteredBlockIterator, nullptr)

namespace {

using Entry = QvDbLayerIndexEntry;

// An entry's items: in DWG its count, name and buffer; in DXF its name, buffer and count, the
// count closing it.
QV_FIELD_ROWS_BEGIN(Entry)
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 8, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(idBuffer), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dxf = 360, .dwg = kQvDwgPlain,
     .dwgPlace = 1},
    {QV_MEMBER(count), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kEntryFields)

// Files and reference collection carry the entries; copies, undo and swapping do not.
bool carriesEntries(const QvDbDwgFiler* filer) {
  return filer->filerKind() == kQvFileFiler || filer->filerKind() == kQvIdFiler;
}

using IndexContext = QvFieldContext<QvDbLayerIndexImpl>;

// The entries, each by its rows: in DWG after their count, carried by files and reference
// collection only; in DXF one after another.
void writeDwgEntries(QvDbLayerIndexImpl& impl, QvDbDwgFiler* filer) {
  if (!carriesEntries(filer)) return;
  filer->writeInt32(std::int32_t(impl.entries.size()));
  for (Entry& entry : impl.entries) kEntryFields.writeDwg(entry, filer);
}
// Each entry takes units of the data part: a count beyond them is damage. The list grows as
// entries arrive.
void readDwgEntries(IndexContext& context, QvDbDwgFiler* filer) {
  if (!carriesEntries(filer)) return;
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  for (std::int32_t i = 0; i < count; ++i) {
    Entry entry;
    QvFieldContext<Entry> entryContext{entry, context.record, false};
    kEntryFields.readDwg(entryContext, filer);
    context.impl.entries.push_back(std::move(entry));
  }
}
void writeDxfEntries(const IndexContext& context, QvDbDxfFiler* filer, int) {
  for (Entry& entry : context.impl.entries) kEntryFields.writeDxf(QvFieldContext<Entry>{entry, context.record, false}, filer);
}

// The entries, from the name group of each.
const QvFieldRow<QvDbLayerIndexImpl> kLayerIndexRows[] = {
    {.member = "entries", .dxf = 8, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgEntries, .readDwg = readDwgEntries, .writeDxf = writeDxfEntries}},
};
const QvFieldRows<QvDbLayerIndexImpl> kLayerIndexFields(kLayerIndexRows, std::size(kLayerIndexRows));

// A DWG reading starts from no entries, whatever the filer carries.
void startDwgEntries(IndexContext& context) { context.impl.entries.clear(); }

// The DXF entries read into one pending entry, the entry added at its count (the values it
// held carried into the next); other groups passed over.
QvResultCode readDxfEntries(IndexContext& context, QvDbDxfFiler* filer) {
  Entry pending;
  QvFieldContext<Entry> entryContext{pending, context.record, false};
  const int closing = qvRowGroupOf(kEntryFields, "count");
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!kEntryFields.readDxf(entryContext, filer, code)) continue;
    if (code == closing) context.impl.entries.push_back(pending);
  }
  return eQvOk;
}

const QvRowFiling<QvDbLayerIndexImpl> kLayerIndexFiling{.rows = kLayerIndexFields,
                                                        .marker = u"AcDbLayerIndex",
                                                        .startDwg = startDwgEntries,
                                                        .checksAccess = true,
                                                        .readDxfGroupsBy = readDxfEntries};

bool sameWithoutCase(const QvString& a, const QvString& b) {
  return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length()) == 0;
}

}  // namespace

// ---- the index

QvDbObjectId QvDbLayerIndex::findIdBuffer(const QvString& name) const {
  requireReadAccess();
  for (const QvDbLayerIndexEntry& entry : layerIndexImpl()->entries)
    if (sameWithoutCase(entry.name, name)) return entry.idBuffer;
  return QvDbObjectId();
}

QvDbFilteredBlockIteratorPtr QvDbLayerIndex::newIterator(const QvDbFilter* filter) const {
  requireReadAccess();
  if (filter == nullptr) qvRaise(eQvInvalidInput);
  const QvDbLayerFilterPtr layers = QvDbLayerFilterPtr::cast(const_cast<QvDbFilter*>(filter));
  if (!layers) qvRaise(eQvNotThatKindOfClass);
  if (!isUpToDate() || !layers->isValid(database())) return QvDbFilteredBlockIteratorPtr();
  std::vector<QvDbIdBufferIteratorPtr> buffers;
  for (std::int32_t i = 0; i < layers->layerCount(); ++i) {
    const QvDbIdBufferPtr buffer =
        QvDbIdBufferPtr::cast(findIdBuffer(layers->layerAt(i)).safeOpenObject(kQvDbForRead).get());
    if (!buffer) qvRaise(eQvNotThatKindOfClass);
    buffers.push_back(buffer->newIterator());
  }
  QvSmartPtr<QvDbLayerIndexIterator> iterator = QvRxObjectImpl<QvDbLayerIndexIterator>::createObject();
  iterator->attach(this, std::move(buffers));
  iterator->start();
  return QvDbFilteredBlockIteratorPtr(iterator.get());
}

QV_ROW_FILING(QvDbLayerIndex, QvDbIndex, layerIndexImpl, kLayerIndexFiling)

// ---- the iterator

void QvDbLayerIndexIterator::attach(const QvDbLayerIndex* index, std::vector<QvDbIdBufferIteratorPtr> buffers) {
  index_ = QvSmartPtr<QvDbLayerIndex>(const_cast<QvDbLayerIndex*>(index));
  buffers_ = std::move(buffers);
  position_ = 0;
}

void QvDbLayerIndexIterator::start() {
  position_ = 0;
  if (!pastLast()) buffers_[position_]->start();
}

QvDbObjectId QvDbLayerIndexIterator::next() {
  if (pastLast()) return QvDbObjectId();
  buffers_[position_]->next();
  if (buffers_[position_]->done()) {
    ++position_;
    if (pastLast()) return QvDbObjectId();
    buffers_[position_]->start();
  }
  return currentId();
}

QvDbObjectId QvDbLayerIndexIterator::currentId() const {
  if (pastLast() || buffers_[position_]->done()) return QvDbObjectId();
  return buffers_[position_]->id();
}

bool QvDbLayerIndexIterator::seek(QvDbObjectId id) {
  for (position_ = 0; !pastLast(); ++position_)
    if (buffers_[position_]->seek(id)) return true;
  return false;
}
