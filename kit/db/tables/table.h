// The table entity ("ACAD_TABLE"): a block reference whose anonymous block shows a grid of
// cells. It keeps the form drawings up to 2007 and DXF files carry: its size, the column
// widths and row heights, one cell record per cell and the table-wide property overrides
// (keys 1-26 and the border keys 40-57, 70-87, 100-117, each with a bit in one of four
// flag words).
#pragma once

#include <cstdint>

#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/tables/table_cell.h"
#include "kit/db/tables/table_content.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

// The break settings of a table (filed by 2010 records): where its parts break and the rows
// each part shows.
struct QvTableBreakHeight {
  QvGePoint3d position;
  double height = 0.0;
  std::int32_t flags = 0;
};
struct QvTableRowRange {
  QvGePoint3d position;
  std::int32_t firstRow = 0;
  std::int32_t lastRow = 0;
};
struct QvDbTableBreakData {
  std::int32_t flags = 0;
  std::int32_t secondValue = 1;
  std::vector<QvTableBreakHeight> breakHeights;
  double spacing = 0.0;
  std::vector<QvTableRowRange> rowRanges;
  std::int32_t lastValues[2] = {0, 0};
};

class QvDbTableImpl : public QvDbBlockReferenceImpl {
 public:
  QvDbTableImpl();

  void setTableProperty(std::int32_t key, const QvTableVariant& value) {
    qvSetTableProperty(tableProperties, key, value);
  }
  bool getTableProperty(std::int32_t key, QvTableVariant& out) const {
    return qvGetTableProperty(tableProperties, key, out);
  }
  void removeTableProperty(std::int32_t key) { qvRemoveTableProperty(tableProperties, key); }
  // The flag word a key's bit lives in, and the bit (keys 1-26, 40-57, 70-87, 100-117).
  std::uint32_t& flagWordOfKey(std::int32_t key);
  static std::uint32_t bitOfKey(std::int32_t key);

  // The cell at (row, column) for change; null beyond the grid.
  QvDbTableCell* cellAt(std::uint32_t row, std::uint32_t column);
  const QvDbTableCell* cellAt(std::uint32_t row, std::uint32_t column) const;
  // numRows rows of numColumns default cells; the height and width lists sized to match
  // (entries kept, new ones 0).
  void resizeCellGrid();

  QvDbObjectId tableStyleId;
  QvGeVector3d horizontalDirection{1.0, 0.0, 0.0};
  std::int32_t regenFlags = 0;
  std::uint32_t numColumns = 0;
  std::uint32_t numRows = 0;
  QvArray<double> columnWidths;
  QvArray<double> rowHeights;
  std::uint32_t tableOverrideFlags = 0;
  std::uint32_t borderColorFlags = 0;
  std::uint32_t borderLineWeightFlags = 0;
  std::uint32_t borderVisibilityFlags = 0;
  QvDbTableProperties tableProperties;
  QvArray<QvArray<QvDbTableCell>> cells;

  // The form of 2010 records: the embedded table content (made on first use, never resident)
  // and the values filed around it.
  QvDbTableContent& contentObject();
  // The 2010 layout after the block reference part; any error while filing it is 3.
  void readDwgCurrent(QvDbDwgFiler* filer);
  void writeDwgCurrent(QvDbDwgFiler* filer);

  QvDbTableContentPtr content;
  std::uint8_t extraByte = 0;
  QvDbObjectId extraSoftPointerId;
  std::int32_t extraInt32 = 0;
  bool extraFlag = true;
  std::int16_t extraInt16 = 38;
  std::int32_t hasBreakData = 0;
  QvDbTableBreakData breakData;
};

class QvDbTable : public QvDbBlockReference {
  QV_RX_DECLARE_MEMBERS(QvDbTable)

  explicit QvDbTable(QvDbTableImpl* impl) : QvDbBlockReference(impl) {}
  static QvRxObject* constructInstance();
  QvDbTableImpl* tableImpl() const { return static_cast<QvDbTableImpl*>(impl()); }

  // Read access (61) for the getters.
  std::uint32_t numRows() const;
  std::uint32_t numColumns() const;
  QvDbObjectId tableStyle() const;
  // A copy of the cell record at (row, column); 5 beyond the grid.
  QvDbTableCell cell(std::uint32_t row, std::uint32_t column) const;
  QvString textString(std::uint32_t row, std::uint32_t column) const { return cell(row, column).text(); }

  // The block reference part, then the table part of the filer's version: up to 2007 the size,
  // the widths and heights, the cells row by row and the four override sections; 2010 records
  // hold the table content, whose cell records are not made yet (3). Counts beyond the record
  // are damage (83).
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // The block reference part, then "AcDbTable" (table_dxf_filing.cpp).
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};

using QvDbTablePtr = QvSmartPtr<QvDbTable>;

// The value kind a table property key is filed as.
QvTablePropertyKind qvTablePropertyKind(std::int32_t key);
