// The spatial index: what a block record kept about where its entities lie, held as read (its
// bounds, a block of data, the entities it names and, in DWG, the rest of the record) without
// being interpreted. The kit keeps no spatial index: one read from a file leaves its owner's
// dictionary and erases itself at the end of reading, so a re-saved drawing holds none and the
// program that reads it builds a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/objects/index.h"
#include "kit/rx/shared_array.h"

class QvDbSpatialIndexImpl : public QvDbIndexImpl {
 public:
  std::array<double, 6> bounds{};
  std::vector<std::uint8_t> data;
  std::vector<QvDbObjectId> entities;
  // The bits of a DWG record after the known fields.
  QvArray<std::uint8_t> trailingBits;
  std::uint32_t trailingBitCount = 0;
};

class QvDbSpatialIndex : public QvDbIndex {
  QV_RX_DECLARE_MEMBERS(QvDbSpatialIndex)

  explicit QvDbSpatialIndex(QvDbSpatialIndexImpl* impl) : QvDbIndex(impl) {}
  static QvRxObject* constructInstance();
  QvDbSpatialIndexImpl* spatialIndexImpl() const { return static_cast<QvDbSpatialIndexImpl*>(impl()); }

  // The data is not the kit's to build: both keep the index as it is, undated.
  void rebuildFull() override {}
  void rebuildModified(QvDbBlockChangeIteratorImpl*) override {}

  // DWG: the six bounds, the byte count and bytes, then the entities (a file gets the live
  // ones and their count, every other filer the whole list) and, in a file, the trailing
  // bits. Read from a file the object then leaves its owner and answers 88.
  // DXF: 100 "AcDbSpatialIndex", six 40, 90 and the 330 of the entities, 90 and the 310 of the
  // data, 1 "END ACDBSPATIALINDEX BINARY DATA". Another group inside the data answers 69 and
  // keeps the object; otherwise it leaves its owner once read.
  QV_ROW_FILING_OVERRIDES;

  // Out of the owner's dictionary, then erased (what a reading ends with).
  void leaveOwner();
};
using QvDbSpatialIndexPtr = QvSmartPtr<QvDbSpatialIndex>;
