// Linked table data: the grid of a table. Columns, rows of cells, the contents of each cell (a
// typed value, a field or a block with its attribute texts), keyed custom values and the data
// links anchored on cells. Every column, row, cell and content also carries the format and
// cell style the formatted levels read; this level keeps and files them.
#pragma once

#include <vector>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/tables/custom_data.h"
#include "kit/db/tables/linked_data.h"
#include "kit/db/tables/table_format.h"
#include "kit/db/tables/table_geometry.h"
#include "kit/db/tables/table_style_hold.h"

class QvDbDataLink;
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

// Cell state bits: 0x4 the cell lies in a range a data link covers; 0x1 goes with it and is
// cleared with it when the link is taken off.
inline constexpr std::uint32_t kQvCellLinked = 0x4;
inline constexpr std::uint32_t kQvCellLinkState = 0x1 | kQvCellLinked;
inline constexpr std::uint32_t kQvCellStateBits = 0x1 | 0x2 | kQvCellLinked;

// Grid edges: the four sides of a cell and its two inside lines.
inline constexpr std::uint32_t kQvGridTop = 1;
inline constexpr std::uint32_t kQvGridBottom = 4;
inline constexpr std::uint32_t kQvGridLeft = 8;
inline constexpr std::uint32_t kQvGridRight = 32;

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
  // The grid line of edge in the format of the table, a row, a column or a cell's own format;
  // null when the address or the edge names none.
  QvGridFormat* gridFormatAt(std::int32_t row, std::int32_t column, std::uint32_t edge);
  // Moves (row, column) across edge (top, bottom, left, right) to the neighbour and answers its
  // line facing back; null at the grid's border or for another edge (nothing moves then).
  QvGridFormat* neighbourGridFormat(std::int32_t& row, std::int32_t& column, std::uint32_t edge);
  // The cell anchoring the link that covers (row, column), found up and to the left and moved
  // into (row, column); null when the cell is not marked linked or no anchor covers it. A
  // missing cell on the way: 28.
  QvTableCellRecord* findLinkAnchor(std::int32_t& row, std::int32_t& column);

  // The table style, opened for read: the open's code when it does not open (21 for none), 63
  // when it is no table style. While a hold of styleSlot lives, the first answer that opens
  // serves every later call.
  QvDbTableStyleSmartPtr openTableStyle() const;
  QvTableStyleSlot styleSlot;
  // The id of the cell style of a column (row -1), a row (column -1) or a cell: a cell's 0 is
  // its row's, a row's 0 names none; 0 or -1 when there is none.
  std::int32_t cellStyleIdAt(std::int32_t row, std::int32_t column);

  // The field ids of every field content, row by row, cell by cell, content by content.
  void collectFieldIds();

  // The DWG table data record; embedded, it holds the name and description and no field ids.
  void writeDwgTable(QvDbDwgFiler* filer, bool embedded);
  void readDwgTable(QvDbDwgFiler* filer, bool embedded);

  // Rows shorter than the first are padded with empty cells; contents of no known kind, and
  // field contents whose field does not open, are removed.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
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
  // Inserts count new rows (columns) before index, appended when it is the number of rows
  // (columns); another index past the end, or a negative one: 28 before anything changes.
  // Answers count; a count of 0 or less does nothing.
  std::int32_t addRowsBefore(std::int32_t index, std::int32_t count);
  std::int32_t addColumnsBefore(std::int32_t index, std::int32_t count);
  // Empty for an index naming no column; renaming one does nothing.
  QvString columnNameAt(std::int32_t column) const;
  void renameColumn(std::int32_t column, const QvString& name);

  // ---- state and remark of a cell (a missing cell: 5)
  // None of the state bits 0x1, 0x2, 0x4 is set.
  bool stateIsClear(std::int32_t row, std::int32_t column) const;
  std::uint32_t stateOfCell(std::int32_t row, std::int32_t column) const;
  void assignCellState(std::int32_t row, std::int32_t column, std::uint32_t state);
  QvString remarkOfCell(std::int32_t row, std::int32_t column) const;
  void assignCellRemark(std::int32_t row, std::int32_t column, const QvString& remark);

  // ---- custom data: row -1 a column's, column -1 a row's, else a cell's
  QvValuePtr customEntryValue(std::int32_t row, std::int32_t column, const QvString& key) const;
  // Replaces the key's value, or appends the entry; a null value takes a held key's entry off
  // (and is kept for a new key). A record that is not there: nothing.
  void assignCustomEntry(std::int32_t row, std::int32_t column, const QvString& key, const QvValuePtr& value);
  // Row -1 a column's tag, column -1 a row's, else a cell's (5 when it is not there); (-1, -1):
  // 28.
  std::int32_t customTagOf(std::int32_t row, std::int32_t column) const;
  void assignCustomTag(std::int32_t row, std::int32_t column, std::int32_t tag);

  // ---- data links: a cell anchors a link covering rowSpan rows and columnSpan columns from it
  void attachLink(std::int32_t row, std::int32_t column, QvDbObjectId linkId, std::int32_t rowSpan,
                  std::int32_t columnSpan);
  // The link of the anchor covering a cell marked linked; null otherwise.
  QvDbObjectId linkIdOf(std::int32_t row, std::int32_t column) const;
  // An anchor covers the cell and is itself marked linked.
  bool hasLink(std::int32_t row, std::int32_t column) const;
  // Appends the link of every anchor in range, row by row; answers the list's new length, or 0
  // (nothing appended) when a corner of the range is not in the grid.
  std::int32_t gatherLinkIds(const QvTableCellRange& range, std::vector<QvDbObjectId>& ids) const;
  // The cell's link opened in mode; null without one or when the id names another kind.
  QvSmartPtr<QvDbDataLink> openLinkOf(std::int32_t row, std::int32_t column, QvDbOpenMode mode) const;
  // The cells the covering link spans; all zero without one.
  QvTableCellRange linkRangeOf(std::int32_t row, std::int32_t column) const;
  // Takes every link off: the linked cells lose their link state, anchors their link.
  void detachAllLinks();
  // Takes off the link covering the cell, from every cell it spans (a missing one: 28).
  void detachLink(std::int32_t row, std::int32_t column);

  // ---- contents (a missing cell or content: 5)
  std::int32_t contentTotal(std::int32_t row, std::int32_t column) const;
  // Inserts an empty content before index (appended for -1 or past the end); answers its index.
  std::int32_t addContent(std::int32_t row, std::int32_t column, std::int32_t index);
  // Leaves the cell one empty content.
  void resetContents(std::int32_t row, std::int32_t column);
  // Removes the content; an index past the end does nothing.
  void dropContent(std::int32_t row, std::int32_t column, std::int32_t content);
  // Each operation on content k has a twin on the cell's first content; on a cell without
  // contents the twin answers as its comment says.
  std::int32_t kindOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  std::int32_t kindOfContent(std::int32_t row, std::int32_t column) const;  // 1 without contents
  // The data and unit type values of the content are given; setting them marks the content's
  // format as carrying data.
  void dataFormatOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content, std::int32_t& dataType,
                             std::int32_t& unitType) const;
  void dataFormatOfContent(std::int32_t row, std::int32_t column, std::int32_t& dataType,
                           std::int32_t& unitType) const;  // 28
  void assignDataFormatAt(std::int32_t row, std::int32_t column, std::int32_t content, std::int32_t dataType,
                          std::int32_t unitType);
  void assignDataFormat(std::int32_t row, std::int32_t column, std::int32_t dataType, std::int32_t unitType);  // 28
  QvString formatStringOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvString formatStringOfContent(std::int32_t row, std::int32_t column) const;  // 28
  void assignFormatStringAt(std::int32_t row, std::int32_t column, std::int32_t content, const QvString& format);
  void assignFormatString(std::int32_t row, std::int32_t column, const QvString& format);  // 28
  QvValuePtr valueOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvValuePtr valueOfContent(std::int32_t row, std::int32_t column) const;  // null
  // A null value is refused (5): a value content always files a value.
  void assignValueAt(std::int32_t row, std::int32_t column, std::int32_t content, const QvValuePtr& value);
  void assignValue(std::int32_t row, std::int32_t column, const QvValuePtr& value);  // 5
  void assignTextAt(std::int32_t row, std::int32_t column, std::int32_t content, const QvString& text);
  // Also brings the value's display text up to date.
  void assignText(std::int32_t row, std::int32_t column, const QvString& text);  // 5
  // The value's display text; empty for a missing cell or content, or another kind.
  QvString displayTextAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvString displayText(std::int32_t row, std::int32_t column) const;  // empty
  QvDbObjectId fieldIdOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvDbObjectId fieldIdOfContent(std::int32_t row, std::int32_t column) const;  // null
  void assignFieldAt(std::int32_t row, std::int32_t column, std::int32_t content, QvDbObjectId fieldId);
  void assignField(std::int32_t row, std::int32_t column, QvDbObjectId fieldId);  // 5
  // The field of a field content opened in mode; null for another kind; an object not a field: 63.
  QvSmartPtr<QvDbField> openFieldOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                             QvDbOpenMode mode) const;
  QvDbObjectId blockIdOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvDbObjectId blockIdOfContent(std::int32_t row, std::int32_t column) const;  // 5
  // Makes the content a block content and adds an empty attribute text for each of the block's
  // attribute definitions that is not constant, numbered from 1.
  void assignBlockAt(std::int32_t row, std::int32_t column, std::int32_t content, QvDbObjectId blockId);
  void assignBlock(std::int32_t row, std::int32_t column, QvDbObjectId blockId);  // 5
  QvString attributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                           QvDbObjectId attributeDefinitionId) const;
  QvString attributeText(std::int32_t row, std::int32_t column, QvDbObjectId attributeDefinitionId) const;  // 5
  // A content of another kind than a block: 28; an id no attribute text has changes nothing.
  void assignAttributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                             QvDbObjectId attributeDefinitionId, const QvString& text);
  void assignAttributeText(std::int32_t row, std::int32_t column, QvDbObjectId attributeDefinitionId,
                           const QvString& text);  // 5

  // Without its marker the record keeps what it had; a reading replaces the grid.
  QV_ROW_FILING_OVERRIDES;

 protected:
  QvTableCellRecord& cellOrInvalid(std::int32_t row, std::int32_t column) const;
  QvCellContentRecord& contentOrInvalid(std::int32_t row, std::int32_t column, std::int32_t content) const;
  // The cell's first content; a missing cell: 5, a cell without contents: code.
  QvCellContentRecord& firstContentOr(std::int32_t row, std::int32_t column, QvResultCode code) const;
  std::int32_t& customTagAt(std::int32_t row, std::int32_t column) const;
};
using QvDbLinkedTableDataPtr = QvSmartPtr<QvDbLinkedTableData>;

// The cell style of style whose id is id (its table-wide style included); null for none.
const QvCellStyleRecord* qvCellStyleById(const QvDbTableStyle& style, std::int32_t id);

// The DXF groups of the table data subclass (the chain's formatted and table parts of each
// column, row and cell with them).
void qvWriteLinkedTableDxf(QvDbLinkedTableDataImpl& impl, QvDbDxfFiler* filer);
void qvReadLinkedTableDxf(QvDbLinkedTableDataImpl& impl, QvDbDxfFiler* filer);
