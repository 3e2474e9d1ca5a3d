// The data table ("DATATABLE"): a named list of typed columns of cells, one cell per row, and
// a flags word. Rows are handed in and out as arrays of the cells themselves, one per column.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/tables/data_cell.h"

class QvDbDataTableImpl : public QvDbObjectImpl {
 public:
  QvArray<QvDbDataColumnPtr> columns;
  std::int16_t flags = 2;
  // The counts last written or read; a DWG reading reads that many columns of that many cells.
  std::int32_t filedRows = 0;
  std::int32_t filedColumns = 0;
  QvString name;
  std::int32_t columnGrowStep = kQvArrayDefaultGrowBy;
  // While reading DXF: the column the cells go to, and the columns begun so far.
  QvDbDataColumnPtr readColumn;
  std::int32_t readColumnsSeen = 0;
};

class QvDbDataTable : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbDataTable)

  explicit QvDbDataTable(QvDbDataTableImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();

  virtual std::uint32_t columnCount() const;
  // The first column's cell count; 0 without columns.
  virtual std::uint32_t rowCount() const;
  virtual void setRowCapacity(std::uint32_t n);
  virtual void setRowGrowStep(std::int32_t step);
  virtual std::uint32_t rowCapacity() const;
  virtual std::int32_t rowGrowStep() const;
  // Places beyond n are released, places up to n added holding no column.
  virtual void setColumnCapacity(std::uint32_t n);
  virtual void setColumnGrowStep(std::int32_t step);
  virtual std::uint32_t columnCapacity() const;
  virtual std::int32_t columnGrowStep() const;
  virtual QvString name() const;
  virtual void setName(const QvString& name);

  // The table's own column; null past the last.
  virtual QvDbDataColumnPtr column(std::uint32_t index) const;
  // Code 5 past the last column.
  virtual QvString nameOfColumn(std::uint32_t index) const;
  virtual std::int32_t typeOfColumn(std::uint32_t index) const;
  virtual std::int32_t reservedQuery(std::int32_t) const;
  // A new column with one empty cell per row.
  virtual void addColumn(std::int32_t valueType, const QvString& name);
  // Code 5 unless index is below the column count.
  virtual void insertColumn(std::uint32_t index, std::int32_t valueType, const QvString& name);
  virtual void deleteColumn(std::uint32_t index);

  // Rows: code 5 without columns, for a row not below the row count, or for an array whose
  // length is not the column count; the table is unchanged then. The flags have no effect.
  virtual void fetchRow(std::uint32_t row, QvArray<QvDbDataCellPtr>& cells) const;
  virtual void replaceRow(std::uint32_t row, const QvArray<QvDbDataCellPtr>& cells, bool flag);
  virtual void addRow(const QvArray<QvDbDataCellPtr>& cells, bool flag);
  virtual void insertRow(std::uint32_t row, const QvArray<QvDbDataCellPtr>& cells, bool flag);
  virtual void deleteRow(std::uint32_t row);

  // Code 5 past the last column or that column's last cell.
  virtual QvDbDataCellPtr cell(std::uint32_t row, std::uint32_t column) const;
  virtual void replaceCell(std::uint32_t row, std::uint32_t column, QvDbDataCell* cell);

  // Every cell of a column whose value type files a value must hold a value of that kind
  // (68 otherwise, from the cell's getter). A reading replaces the columns held (a copy's
  // references are translated by reading its record again).
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  QvDbDataTableImpl* dataTableImpl() const { return static_cast<QvDbDataTableImpl*>(impl()); }

 private:
  void requireRow(std::uint32_t row) const;
  void requireRowCells(std::uint32_t row, const QvArray<QvDbDataCellPtr>& cells) const;
  void requireColumn(std::uint32_t index) const;
  QvDbDataColumnPtr madeColumn(std::int32_t valueType, const QvString& name) const;
};
using QvDbDataTablePtr = QvSmartPtr<QvDbDataTable>;
