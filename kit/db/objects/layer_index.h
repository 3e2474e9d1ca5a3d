// The layer index: for each layer, the id buffer listing a block record's entities on it.
// Asked with a layer filter it hands out an iterator walking the buffers of the filter's
// layers one after another.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/objects/id_buffer.h"
#include "kit/db/objects/index.h"
#include "kit/rx/wide_string.h"

struct QvDbLayerIndexEntry {
  QvString name;
  // The number of ids of the layer's buffer, as the file holds it.
  std::int32_t count = 0;
  QvDbObjectId idBuffer;
};

class QvDbLayerIndexImpl : public QvDbIndexImpl {
 public:
  // In file order.
  std::vector<QvDbLayerIndexEntry> entries;
};

class QvDbLayerIndex : public QvDbIndex {
  QV_RX_DECLARE_MEMBERS(QvDbLayerIndex)

  explicit QvDbLayerIndex(QvDbLayerIndexImpl* impl) : QvDbIndex(impl) {}
  static QvRxObject* constructInstance();
  QvDbLayerIndexImpl* layerIndexImpl() const { return static_cast<QvDbLayerIndexImpl*>(impl()); }

  // The filter must be a layer filter (63 otherwise, 5 for none). Null when the index is not
  // up to date or the filter names a layer its database lacks; otherwise an iterator over the
  // buffers of the filter's layers, started. A layer the index lacks fails the open of its
  // (null) buffer; a buffer that is no id buffer gives 63.
  QvDbFilteredBlockIteratorPtr newIterator(const QvDbFilter* filter) const override;
  // The buffer of the first entry whose name equals name without case; null when none does.
  QvDbObjectId findIdBuffer(const QvString& name) const;

  // Both write access; the index must sit in a block's index dictionary (code 4 otherwise).
  // Full: one entry per layer of the block's live entities, in the order the block first
  // names each layer, each with a new id buffer of those entities in block order (the old
  // buffers are erased). Modified: the entities changes walks leave every buffer; those still
  // live in the block join their layer's buffer (a new entry at the end for a new layer), and
  // entries left empty go with their buffers. Both date the index.
  void rebuildFull() override;
  void rebuildModified(QvDbBlockChangeIteratorImpl* changes) override;

  // DWG: only files and reference collection carry the entries (the count, then each entry's
  // count, name and buffer as a hard owner); other filers write none and read the list empty.
  // DXF: 100 "AcDbLayerIndex", then 8 the name, 360 the buffer and 90 the count of each entry
  // (an entry is added at its 90).
  QV_ROW_FILING_OVERRIDES;

 private:
  // The entry of layer, made with a new empty buffer at the end when missing.
  QvDbLayerIndexEntry& entryOf(const QvString& layer);
  // Erases the buffers of the entries drop selects and takes those entries out.
  template <class Drop>
  void dropEntries(Drop drop);
};
using QvDbLayerIndexPtr = QvSmartPtr<QvDbLayerIndex>;

// Walks the id buffers of a layer filter's layers in the filter's order.
class QvDbLayerIndexIterator : public QvDbFilteredBlockIterator {
  QV_RX_DECLARE_MEMBERS(QvDbLayerIndexIterator)

  QvDbLayerIndexIterator() = default;
  void attach(const QvDbLayerIndex* index, std::vector<QvDbIdBufferIteratorPtr> buffers);

  // To the first buffer, started.
  void start() override;
  // Steps the current buffer; when it is done, moves to the next buffer, starts it and
  // answers its first id. Null past the last buffer.
  QvDbObjectId next() override;
  // The current buffer's id; null past the last buffer.
  QvDbObjectId currentId() const override;
  // From the first buffer on, the first buffer holding id becomes current; false when none
  // holds it.
  bool seek(QvDbObjectId id) override;
  double realQuery() const override { return 0.0; }
  bool idQuery(QvDbObjectId) const override { return true; }

 private:
  bool pastLast() const { return position_ >= buffers_.size(); }
  QvSmartPtr<QvDbLayerIndex> index_;
  std::vector<QvDbIdBufferIteratorPtr> buffers_;
  std::size_t position_ = 0;
};
