// Linked table data: the grid of a table. Columns, rows of cells, the contents of each cell (a
// typed value, a field or a block with its attribute texts), keyed custom values and the data
// links anchored on cells. Every column, row, cell and content also carries the format and
// cell style the formatted levels read; this level keeps and files them.
#pragma once

#include <vector>

#include "kit/db/tables/custom_data.h"
#include "kit/db/tables/linked_data.h"
#include "kit/db/tables/table_format.h"
#include "kit/db/tables/table_geometry.h"

class QvDbField;

// A block of cells, both ends included.
struct QvTableCellRange {
  std::int32_t topRow = 0;
  std::int32_t leftColumn = 0;
  std::int32_t bottomRow = 0;
  std::int32_t rightColumn = 0;
  bool operator==(const QvTableCellRange&) const = default;
};

// Kinds of a cell content (0: nothing stored yet).
inline constexpr std::int32_t kQvContentValue = 1;
inline constexpr std::int32_t kQvContentField = 2;
inline constexpr std::int32_t kQvContentBlock = 4;

// Format kinds of the levels.
inline constexpr std::uint32_t kQvFormatOfRow = 2;
inline constexpr std::uint32_t kQvFormatOfColumn = 3;
inline constexpr std::uint32_t kQvFormatOfTableData = 4;

// A cell state bit: the cell lies in a range a data link covers.
inline constexpr std::uint32_t kQvCellLinked = 0x4;

struct QvContentAttribute {
  QvString text;
  QvDbObjectId attributeDefinitionId;
  std::int32_t position = 0;  // 1-based among the block's attribute definitions
};

struct QvCellContentRecord {
  std::int32_t kind = 0;
  QvValuePtr value;
  QvDbObjectId objectId;  // the field of a field content, the block record of a block content
  std::int16_t formatPresent = 1;
  QvTableFormat format;  // only its content part and its has-data word are used
  std::vector<QvContentAttribute> attributes;
};

struct QvTableCellRecord {
  std::uint32_t state = 0;
  QvString remark;
  std::int32_t customTag = 0;
  QvCustomDataEntries customEntries;
  std::int32_t linkPresent = 0;
  QvDbObjectId linkId;
  std::int32_t linkRowSpan = 0;
  std::int32_t linkColumnSpan = 0;
  std::int32_t linkExtra = 0;
  std::int32_t fieldContentCount = 0;  // counted while read from DWG; not filed
  std::vector<QvCellContentRecord> contents;
  QvTableFormat format;
  std::int32_t extensionPresent = 0;
  std::int32_t extensionValue = 0;
  std::int32_t geometryPresent = 0;
  double extensionReal1 = 0.0;
  double extensionReal2 = 0.0;
  QvDbObjectId extensionId;
  std::int32_t cellStyleId = 0;  // 0: the row's style applies; -1: none
  QvCellContentGeometry geometry;  // kept and filed in DWG for the table entity
  // Which 91 of the DXF table part comes next: the presence word, then the value.
  bool extensionValueNext = false;
};

struct QvTableRowRecord {
  std::vector<QvTableCellRecord> cells;
  QvTableFormat format;
  std::int32_t customTag = 0;
  QvCustomDataEntries customEntries;
  std::int32_t cellStyleId = 0;
  double height = 0.0;
};

struct QvTableColumnRecord {
  QvString name;
  std::int32_t customTag = 0;
  QvCustomDataEntries customEntries;
  QvTableFormat format;
  std::int32_t cellStyleId = 0;
  double width = 0.0;
};

class QvDbLinkedTableDataImpl : public QvDbLinkedDataImpl {
 public:
  QvDbObjectId tableStyleId;
  std::vector<QvTableRowRecord> rows;
  std::vector<QvTableColumnRecord> columns;
  std::vector<QvDbObjectId> fieldIds;
  QvTableFormat tableFormat;
  std::vector<QvTableCellRange> mergeRanges;

  std::int32_t rowTotal() const { return std::int32_t(rows.size()); }
  // The cells of the first row; 0 without rows.
  std::int32_t columnTotal() const { return rows.empty() ? 0 : std::int32_t(rows.front().cells.size()); }
  // Null for -1 or an index past the end; another negative index fails with 28.
  QvTableRowRecord* rowAt(std::int32_t row);
  QvTableColumnRecord* columnAt(std::int32_t column);
  QvTableCellRecord* cellAt(std::int32_t row, std::int32_t column);
  // The table (-1, -1), a row (column -1), a column (row -1), a cell (content -1 or past its
  // contents) or a cell content's format; null when the address names none.
  QvTableFormat* formatAt(std::int32_t row, std::int32_t column, std::int32_t content);

  // The table style, opened for read: the open's code when it does not open (21 for none), 63
  // when it is no table style.
  QvDbTableStyleSmartPtr openTableStyle() const;
  // The id of the cell style of a column (row -1), a row (column -1) or a cell: a cell's 0 is
  // its row's, a row's 0 names none; 0 or -1 when there is none.
  std::int32_t cellStyleIdAt(std::int32_t row, std::int32_t column);

  // The field ids of every field content, row by row, cell by cell, content by content.
  void collectFieldIds();

  // The DWG table data record; embedded, it holds the name and description and no field ids.
  void writeDwgTable(QvDbDwgFiler* filer, bool embedded);
  void readDwgTable(QvDbDwgFiler* filer, bool embedded);
};

class QvDbLinkedTableData : public QvDbLinkedData {
  QV_RX_DECLARE_MEMBERS(QvDbLinkedTableData)

  explicit QvDbLinkedTableData(QvDbLinkedTableDataImpl* impl) : QvDbLinkedData(impl) {}
  static QvRxObject* constructInstance();
  QvDbLinkedTableDataImpl* tableDataImpl() const { return static_cast<QvDbLinkedTableDataImpl*>(impl()); }

  // ---- the grid
  std::int32_t rowTotal() const;
  std::int32_t columnTotal() const;
  // Sets the grid to rows by columns; shrinking it forgets the merged ranges.
  void resizeGrid(std::int32_t rows, std::int32_t columns);
  std::int32_t addRowsAtEnd(std::int32_t count);
  std::int32_t addColumnsAtEnd(std::int32_t count);
  QvString columnNameAt(std::int32_t column) const;
  void renameColumn(std::int32_t column, const QvString& name);

  // ---- custom data: row -1 a column's, column -1 a row's, else a cell's
  QvValuePtr customEntryValue(std::int32_t row, std::int32_t column, const QvString& key) const;
  void assignCustomEntry(std::int32_t row, std::int32_t column, const QvString& key, const QvValuePtr& value);

  // ---- data links: a cell anchors a link covering rowSpan rows and columnSpan columns from it
  void attachLink(std::int32_t row, std::int32_t column, QvDbObjectId linkId, std::int32_t rowSpan,
                  std::int32_t columnSpan);
  QvDbObjectId linkIdOf(std::int32_t row, std::int32_t column) const;

  // ---- contents (a missing cell or content: 5)
  std::int32_t contentTotal(std::int32_t row, std::int32_t column) const;
  // Inserts an empty content before index (appended for -1 or past the end); answers its index.
  std::int32_t addContent(std::int32_t row, std::int32_t column, std::int32_t index);
  std::int32_t kindOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvValuePtr valueOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  // A null value is refused (5): a value content always files a value.
  void assignValueAt(std::int32_t row, std::int32_t column, std::int32_t content, const QvValuePtr& value);
  void assignTextAt(std::int32_t row, std::int32_t column, std::int32_t content, const QvString& text);
  // The value's display text; empty for a missing cell or content, or another kind.
  QvString displayTextAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvDbObjectId fieldIdOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  void assignFieldAt(std::int32_t row, std::int32_t column, std::int32_t content, QvDbObjectId fieldId);
  // The field of a field content opened in mode; null for another kind; an object not a field: 63.
  QvSmartPtr<QvDbField> openFieldOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                             QvDbOpenMode mode) const;
  QvDbObjectId blockIdOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  // Makes the content a block content and adds an empty attribute text for each of the block's
  // attribute definitions that is not constant, numbered from 1.
  void assignBlockAt(std::int32_t row, std::int32_t column, std::int32_t content, QvDbObjectId blockId);
  QvString attributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                           QvDbObjectId attributeDefinitionId) const;
  // A content of another kind than a block: 28; an id no attribute text has changes nothing.
  void assignAttributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                             QvDbObjectId attributeDefinitionId, const QvString& text);

  // Without its marker the record keeps what it had; a reading replaces the grid.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

 protected:
  QvTableCellRecord& cellOrInvalid(std::int32_t row, std::int32_t column) const;
  QvCellContentRecord& contentOrInvalid(std::int32_t row, std::int32_t column, std::int32_t content) const;
};
using QvDbLinkedTableDataPtr = QvSmartPtr<QvDbLinkedTableData>;

// The cell style of style whose id is id (its table-wide style included); null for none.
const QvCellStyleRecord* qvCellStyleById(const QvDbTableStyle& style, std::int32_t id);

// The DXF groups of the table data subclass (the chain's formatted and table parts of each
// column, row and cell with them).
void qvWriteLinkedTableDxf(QvDbLinkedTableDataImpl& impl, QvDbDxfFiler* filer);
void qvReadLinkedTableDxf(QvDbLinkedTableDataImpl& impl, QvDbDxfFiler* filer);
