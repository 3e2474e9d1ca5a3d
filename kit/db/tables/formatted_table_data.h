// Formatted table data: the look of a table's grid. The table-level format, properties set on
// the table, a row, a column, a cell or one content of a cell, and the merged cell ranges. A
// property a level does not set is looked up the chain content, cell, row, table and ends in
// the cell style of the table style.
#pragma once

#include "kit/db/core/object/color.h"
#include "kit/db/tables/linked_table_data.h"

class QvDbFormattedTableDataImpl : public QvDbLinkedTableDataImpl {
 public:
  QvDbFormattedTableDataImpl() { tableFormat.recordFlags = kQvFormatOfTableData; }

  // The formatted part of the DWG record: embedded, the whole table data record first.
  void writeDwgFormatted(QvDbDwgFiler* filer, bool embedded);
  void readDwgFormatted(QvDbDwgFiler* filer, bool embedded);
};

class QvDbFormattedTableData : public QvDbLinkedTableData {
  QV_RX_DECLARE_MEMBERS(QvDbFormattedTableData)

  explicit QvDbFormattedTableData(QvDbFormattedTableDataImpl* impl) : QvDbLinkedTableData(impl) {}
  static QvRxObject* constructInstance();
  QvDbFormattedTableDataImpl* formattedImpl() const { return static_cast<QvDbFormattedTableDataImpl*>(impl()); }

  // ---- properties looked up the chain. (row, column) names the table (-1, -1), a row
  // (column -1), a column (row -1) or a cell, whose first content is asked first; a cell in a
  // merged range answers for the range's top-left cell. An address naming nothing: 5; a chain
  // reaching a table style that is null or does not open: the open's code.
  double effectiveRotation(std::int32_t row, std::int32_t column) const;
  std::int32_t effectiveAlignment(std::int32_t row, std::int32_t column) const;
  QvCmColor effectiveContentColor(std::int32_t row, std::int32_t column) const;
  QvDbObjectId effectiveTextStyle(std::int32_t row, std::int32_t column) const;
  double effectiveTextHeight(std::int32_t row, std::int32_t column) const;
  QvCmColor effectiveBackgroundColor(std::int32_t row, std::int32_t column) const;

  // ---- setters of a level (its first content for a cell with contents; the alignment and the
  // background on the level's own format); each marks the format as carrying data.
  void assignRotation(std::int32_t row, std::int32_t column, double rotation);
  void assignAlignment(std::int32_t row, std::int32_t column, std::int32_t alignment);
  void assignContentColor(std::int32_t row, std::int32_t column, const QvCmColor& color);
  void assignTextStyle(std::int32_t row, std::int32_t column, QvDbObjectId textStyleId);
  void assignTextHeight(std::int32_t row, std::int32_t column, double height);
  // A colour of method none takes the fill off and the property's override with it.
  void assignBackgroundColor(std::int32_t row, std::int32_t column, const QvCmColor& color);
  // Content k of a cell (5 when there is none).
  void assignContentRotation(std::int32_t row, std::int32_t column, std::int32_t content, double rotation);
  void assignContentTextHeightAt(std::int32_t row, std::int32_t column, std::int32_t content, double height);

  // ---- merged ranges. A range must lie in the grid, top-left before bottom-right, and share
  // no cell with a range held (5 otherwise); ranges read from a file are kept as they are.
  void addMergeRange(const QvTableCellRange& range);
  // Takes off every range with the same top row, bottom row and left column reaching at least
  // as far right.
  void removeMergeRange(const QvTableCellRange& range);
  bool isInMergeRange(std::int32_t row, std::int32_t column) const;
  // The first range holding the cell; all zero when none does.
  QvTableCellRange mergeRangeOf(std::int32_t row, std::int32_t column) const;
  std::vector<QvTableCellRange> mergeRanges() const;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // A range group beyond the count of the last 90 fails with 28.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbFormattedTableDataPtr = QvSmartPtr<QvDbFormattedTableData>;
