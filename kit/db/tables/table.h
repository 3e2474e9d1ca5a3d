// The table entity ("ACAD_TABLE"): a block reference whose anonymous block shows a grid of
// cells. It keeps the form drawings up to 2007 and DXF files carry: its size, the column
// widths and row heights, one cell record per cell and the table-wide property overrides
// (keys 1-26 and the border keys 40-57, 70-87, 100-117, each with a bit in one of four
// flag words).
#pragma once

#include <cstdint>

#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/tables/table_cell.h"
#include "kit/db/tables/table_content.h"
#include "kit/db/tables/table_content_hold.h"
#include "kit/db/tables/table_style_hold.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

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

// The laid-out content of one cell: the MText or block reference made for it (in no database),
// the room it needs (margins included), a block's scale and where the content sits from the
// cell's corner in the unturned cell frame (z 0).
struct QvDbTableCellLayout {
  bool hasContent = false;
  double neededHeight = 0.0;
  double neededWidth = 0.0;
  double scale = 1.0;
  QvDbEntityPtr entity;
  QvGePoint3d offset;
  void releaseEntity() { entity = QvDbEntityPtr(); }
};
// One row of layouts per table row.
using QvDbTableLayoutGrid = std::vector<std::vector<QvDbTableCellLayout>>;

class QvDbTable;

class QvDbTableImpl : public QvDbBlockReferenceImpl {
 public:
  QvDbTableImpl();

  void setTableProperty(std::int32_t key, const QvTableVariant& value) {
    qvSetTableProperty(tableProperties, key, value);
  }
  bool getTableProperty(std::int32_t key, QvTableVariant& out) const {
    return qvGetTableProperty(tableProperties, key, out);
  }
  const QvTableVariant* findTableProperty(std::int32_t key) const { return qvFindTableProperty(tableProperties, key); }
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

  // ---- the pre-2007 form's values (table_legacy_access.cpp). A getter answers the override
  // held, else the table style's value (a cell's: the table's value for the cell's row kind); a
  // setter stores an override only where it differs from that fallback and removes it where it
  // equals it. A cell that is not there: 5 for the setters.
  // The table style; the database's "Standard" one when the id does not open as a table style
  // (the open's code when neither opens). While a hold of styleSlot lives, the first answer
  // that opens serves every later call.
  QvDbTableStyleSmartPtr openTableStyle() const;
  QvTableStyleSlot styleSlot;
  // 2 title, 4 header, 1 data, by the two hidden flags.
  std::int32_t legacyRowKind(std::uint32_t row) const;
  bool legacyTitleHidden() const;
  void assignLegacyTitleHidden(bool hidden);
  bool legacyHeaderHidden() const;
  void assignLegacyHeaderHidden(bool hidden);
  // 0 rows run down, 1 up (5 for another value).
  std::int32_t legacyFlowDirection() const;
  void assignLegacyFlowDirection(std::int32_t direction);
  // 5 for a negative margin.
  double legacyHorizontalMargin() const;
  void assignLegacyHorizontalMargin(double margin);
  double legacyVerticalMargin() const;
  void assignLegacyVerticalMargin(double margin);
  // By row kind (1 data, 2 title, 4 header; another kind answers the style's data value).
  std::int16_t legacyRowKindAlignment(std::int32_t kind) const;
  bool legacyRowKindBackgroundIsNone(std::int32_t kind) const;
  QvCmColor legacyRowKindBackgroundColor(std::int32_t kind) const;
  QvCmColor legacyRowKindContentColor(std::int32_t kind) const;
  QvDbObjectId legacyRowKindTextStyleId(std::int32_t kind) const;
  double legacyRowKindTextHeight(std::int32_t kind) const;
  // An override of the kind's text height unless it is the style's (another kind: nothing).
  void assignLegacyRowKindTextHeight(std::int32_t kind, double height);
  // The same for every kind of a set of kinds (bits 2 title, 4 header, 1 data; the grid setters
  // for every grid kind of a set), an override only where it is not the style's. 5 for an
  // alignment outside 1-9 or a text height not above 0.
  void assignLegacyRowKindAlignment(std::int16_t alignment, std::int32_t kinds);
  void assignLegacyRowKindBackgroundNone(bool none, std::int32_t kinds);
  void assignLegacyRowKindBackgroundColor(const QvCmColor& color, std::int32_t kinds);
  void assignLegacyRowKindContentColor(const QvCmColor& color, std::int32_t kinds);
  void assignLegacyRowKindTextStyleId(QvDbObjectId id, std::int32_t kinds);
  void assignLegacyRowKindTextHeights(double height, std::int32_t kinds);
  void assignLegacyRowKindGridLineWeight(std::int16_t weight, std::uint32_t gridKinds, std::int32_t kinds);
  void assignLegacyRowKindGridColor(const QvCmColor& color, std::uint32_t gridKinds, std::int32_t kinds);
  void assignLegacyRowKindGridVisibility(std::int16_t visibility, std::uint32_t gridKinds, std::int32_t kinds);
  // Grid kinds 1, 2, 4, 8, 16, 32; visibility 0 visible, 1 not.
  std::int16_t legacyRowKindGridLineWeight(std::uint32_t gridKind, std::int32_t kind) const;
  QvCmColor legacyRowKindGridColor(std::uint32_t gridKind, std::int32_t kind) const;
  std::int16_t legacyRowKindGridVisibility(std::uint32_t gridKind, std::int32_t kind) const;
  // A border: colour, lineweight and visibility.
  struct EdgeBorder {
    QvCmColor color;
    std::int16_t weight = 0;
    std::int16_t visibility = 0;
  };
  // The three above for one grid line kind and row kind.
  EdgeBorder legacyRowKindGridBorder(std::uint32_t gridKind, std::int32_t kind) const;
  // Cells. Text style and height belong to text cells (5 on a block cell).
  std::int16_t legacyCellAlignment(std::uint32_t row, std::uint32_t column) const;
  void assignLegacyCellAlignment(std::uint32_t row, std::uint32_t column, std::int16_t alignment);
  bool legacyCellBackgroundIsNone(std::uint32_t row, std::uint32_t column) const;
  void assignLegacyCellBackgroundNone(std::uint32_t row, std::uint32_t column, bool none);
  QvCmColor legacyCellBackgroundColor(std::uint32_t row, std::uint32_t column) const;
  void assignLegacyCellBackgroundColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color);
  QvCmColor legacyCellContentColor(std::uint32_t row, std::uint32_t column) const;
  void assignLegacyCellContentColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color);
  QvDbObjectId legacyCellTextStyleId(std::uint32_t row, std::uint32_t column) const;
  void assignLegacyCellTextStyleId(std::uint32_t row, std::uint32_t column, QvDbObjectId id);
  double legacyCellTextHeight(std::uint32_t row, std::uint32_t column) const;
  void assignLegacyCellTextHeight(std::uint32_t row, std::uint32_t column, double height);
  // The height held as the cell's own unless it is the style's for the row's kind, whatever the
  // table holds for the kind: the form records made from a table content take.
  void keepLegacyCellTextHeight(std::uint32_t row, std::uint32_t column, double height);
  // One edge (1 top, 2 right, 4 bottom, 8 left): the cell's own value, a virtual edge's from the
  // neighbour, else the table's for the edge's grid line kind; a missing cell: by layer, -2, 0.
  QvCmColor legacyCellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edge) const;
  std::int16_t legacyCellEdgeLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edge) const;
  std::int16_t legacyCellEdgeVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edge) const;
  // The three above at once, the edge's grid line kind found once.
  EdgeBorder legacyCellEdgeBorder(std::uint32_t row, std::uint32_t column, std::uint32_t edge) const;
  // Every edge of the set edges.
  void assignLegacyCellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges, const QvCmColor& color);
  void assignLegacyCellEdgeLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                      std::int16_t weight);
  void assignLegacyCellEdgeVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                      std::int16_t visibility);
  // One edge's border, assigned as the three above assign its values in turn; given table, the
  // table's border for the edge's grid line kind and row kind, that is not looked up.
  void assignLegacyCellEdgeBorder(std::uint32_t row, std::uint32_t column, std::uint32_t edge,
                                  const EdgeBorder& border);
  void assignLegacyCellEdgeBorder(std::uint32_t row, std::uint32_t column, std::uint32_t edge, const EdgeBorder& border,
                                  const EdgeBorder& table);
  // 1 text or 2 block (5 otherwise); a change clears the object id (a field or a block), and to
  // a block turns auto fit on.
  void assignLegacyCellType(std::uint32_t row, std::uint32_t column, std::uint32_t cellType);
  void assignLegacyCellFieldId(std::uint32_t row, std::uint32_t column, QvDbObjectId id);
  // The block and auto fit of a block cell not covered by a merge, with an empty attribute text
  // for each attribute definition of the block that is not constant (5 for a null or dangling
  // id, or a text cell).
  void assignLegacyCellBlock(std::uint32_t row, std::uint32_t column, QvDbObjectId blockId, bool autoFit);
  void assignLegacyBlockScale(std::uint32_t row, std::uint32_t column, double scale);
  void assignLegacyBlockRotation(std::uint32_t row, std::uint32_t column, double rotation);
  // Spans the top-left cell over the range and marks the others merged, the range's outer
  // borders taken from the top-left cell's (5 for a range inverted, outside the grid or whose
  // top-left cell is covered).
  void legacyMergeCells(std::uint32_t minRow, std::uint32_t maxRow, std::uint32_t minColumn, std::uint32_t maxColumn);
  // The merged range holding the cell (5 when the cell is not there); false, outputs untouched,
  // when it is in none.
  bool legacyMergedRangeOf(std::uint32_t row, std::uint32_t column, std::uint32_t& minRow, std::uint32_t& maxRow,
                           std::uint32_t& minColumn, std::uint32_t& maxColumn) const;

  // ---- merges as the layout sees them: a covered cell spans nothing, another at least 1
  bool isCoveredByMerge(std::uint32_t row, std::uint32_t column) const;
  std::uint32_t mergedColumnSpan(std::uint32_t row, std::uint32_t column) const;
  std::uint32_t mergedRowSpan(std::uint32_t row, std::uint32_t column) const;
  double columnWidthAt(std::uint32_t column) const {
    return column < columnWidths.length() ? columnWidths[column] : 0.0;
  }
  double rowHeightAt(std::uint32_t row) const { return row < rowHeights.length() ? rowHeights[row] : 0.0; }
  // The widths of the columns and heights of the rows the cell spans, clipped at the grid.
  void spannedRoom(std::uint32_t row, std::uint32_t column, double& width, double& height) const;

  // ---- cell content layout (table_cell_layout.cpp)
  // The grid sized rows x columns, every cell not covered by a merge laid out in the room it
  // spans: text cells as an MText, others as a block reference.
  void layoutCellContents(const QvDbTable& table, QvDbTableLayoutGrid& grid) const;
  // The cell's MText in room width x height (4 for an alignment outside 1-9).
  void layoutTextCell(const QvDbTable& table, std::uint32_t row, std::uint32_t column, double width, double height,
                      QvDbTableCellLayout& out) const;
  // The cell's block reference with its attributes, scaled to fit when auto-fitted.
  void layoutBlockCell(const QvDbTable& table, std::uint32_t row, std::uint32_t column, double width, double height,
                       QvDbTableCellLayout& out) const;
  // Raises row heights, then column widths, until each content has its room; whether any
  // changed.
  bool fitRowsAndColumnsToContent(const QvDbTableLayoutGrid& grid);
  // The room the contents of a column or row need at the least (5 past the grid, 28 for a
  // table without cells).
  double columnMinimumWidth(const QvDbTable& table, std::uint32_t column) const;
  double rowMinimumHeight(const QvDbTable& table, std::uint32_t row) const;

  // ---- shared cell edges (a border stored once, on the cell owning the edge; the neighbour
  // marks it virtual)
  // The cell across edge; null at the grid's border.
  QvDbTableCell* neighbourCell(std::uint32_t row, std::uint32_t column, std::uint32_t edge);
  const QvDbTableCell* neighbourCell(std::uint32_t row, std::uint32_t column, std::uint32_t edge) const;
  // kind 0 colour, 1 lineweight, 2 visibility.
  void setCellEdgeProperty(std::uint32_t row, std::uint32_t column, std::uint32_t edge, int kind,
                           const QvTableVariant& value);
  void removeCellEdgeProperty(std::uint32_t row, std::uint32_t column, std::uint32_t edge, int kind);
  // The grid line kind of a cell edge and the row kind of the row whose group it belongs to.
  std::uint32_t gridLineKindOfEdge(std::uint32_t row, std::uint32_t column, std::uint32_t edge,
                                   std::int32_t& rowKind) const;
  // Every virtual edge's override bits from the neighbour's list, then each cell's own bits.
  void syncSharedCellEdges();
  // The four flag words again from the property list, after the properties of rows the table
  // does not show are dropped; then the shared edges and each cell's own flags.
  void rebuildTableOverrideFlags();
  // Drops the looks of the title row while it is hidden, of the header row while it is hidden,
  // and of the data rows from a table of two rows neither of which is a data row.
  void dropAbsentRowProperties();
  // Puts value in place of the cell's (the cell record holding it from now on); nothing for a
  // cell that is not there.
  void setCellValue(std::uint32_t row, std::uint32_t column, const QvValuePtr& value);

  // ---- cell records and the table content (table_content_conversion.cpp)
  // Records to content: the style, sizes, margins, row styles, each cell's content, format,
  // borders, merges and its text's check value under kQvCellChecksumKey.
  void copyCellsToContent(QvDbTableContent& target);
  // Content to records; a content without rows or columns changes nothing.
  void copyCellsFromContent(const QvDbTableContent& source);
  // A content copy a file before 2007 kept holds of each value its type and payload alone. A
  // value cell whose text's check value in the copy is the text's of its record takes the
  // record's value (with its format, unit and display text); one whose record was edited since
  // (the check values differ) takes the record's text and its check value.
  void completeContentCopy(QvDbTableContent& copy) const;
  // What completeContentCopy does to a copy, one change per cell, decided from the copy as it
  // is before any of them (each cell's change leaves the others' answers as they were): the
  // changes decided from a content serve any copy of it, made now or later.
  struct ContentCompletion {
    enum Kind { kRecordValue, kShownPayload, kEditedText };
    Kind kind = kRecordValue;
    std::int32_t row = 0;
    std::int32_t column = 0;
    QvValuePtr value;  // kRecordValue: the record's value, copied
    QvString text;     // the record's text
    double checksum = 0.0;
  };
  std::vector<ContentCompletion> contentCompletions(const QvDbTableContent& copy) const;
  static void applyContentCompletions(QvDbTableContent& copy, const std::vector<ContentCompletion>& completions);

  // The form of 2010 records: the embedded table content (made on first use, never resident)
  // and the values filed around it.
  QvDbTableContent& contentObject();
  // The content stands for the cell records as they were when it was read or last brought up
  // to date: markContentInStep keeps the records' bytes of that moment; bringContentUpToDate
  // gives a content that holds rows the records' edits since (a content of the records' size
  // takes them in place and keeps what the records cannot hold; one of another size is made
  // again from the records). A content without rows is left to the writer.
  void markContentInStep();
  // markContentInStep for a content that is still to be made.
  void keepRecordsInStep();
  void bringContentUpToDate();
  std::vector<std::uint8_t> cellRecordBytes() const;
  // Whether a content of the records' size stands for the records as they are now.
  bool contentInStep() const;
  std::vector<std::uint8_t> recordsInStepWithContent;
  // The 2010 layout after the block reference part; any error while filing it is 3.
  void readDwgCurrent(QvDbDwgFiler* filer);
  void writeDwgCurrent(QvDbDwgFiler* filer);

  QvTableContentHold content;
  std::uint8_t extraByte = 0;
  QvDbObjectId extraSoftPointerId;
  std::int32_t extraInt32 = 0;
  bool extraFlag = true;
  std::int16_t extraInt16 = 38;
  std::int32_t hasBreakData = 0;
  QvDbTableBreakData breakData;

  // ---- what a file before 2010 keeps for the table in its round-trip xrecord
  // (table_round_trip.cpp): the 2008 section's content copy, geometry, break settings and break
  // ids, and the pre-2007 section's data formats of the title, header and data rows.
  struct RowFormat {
    bool held = false;
    std::int32_t dataType = 0;
    std::int32_t unitType = 0;
    QvString format;
  };
  RowFormat rowFormats[3];  // title, header, data
  QvDbObjectId roundTripContentId;
  QvDbObjectId tableGeometryId;
  // After a load from a file before 2007: each text cell without a field takes its text
  // decoded again in the code pages its font codes or its style's big font imply; a cell
  // whose style cannot decode it keeps its text.
  void decodeLegacyTexts();
  // A table of a database without its geometry object gets one, with no owner and a default
  // record for every cell of its rows and columns; a table that has one keeps it.
  void ensureTableGeometry();
  std::vector<QvDbObjectId> breakIds;
  // Whether the file listed the table in the drawing's recompose list.
  bool listedForRecompose = false;
  // Takes the round-trip xrecord's sections into the table. A damaged section (a count beyond
  // the items left, an item of the wrong kind where a value must stand) raises 68 and changes
  // nothing; a table without the xrecord stays as it is.
  void readRoundTrip(QvDbObject* object);
  // Takes the table's own sections out of its round-trip xrecord; an xrecord left empty goes,
  // with an extension dictionary it leaves empty.
  void dropOwnSections(QvDbObject* object);
  // The content after a load: a copy of the 2008 section's content completed from the cell
  // records (29 when that names no table content; one of another grid than the records' is
  // passed over), else the one the record gave, else one made from the cell records.
  void takeContentAfterLoad();
  // The copy of copied (of the records' grid) completed from the cell records, as the
  // table's content: read back from copied's record, kept from now, when the content is first
  // used. A copy that fails to read then leaves the content as it was, with a warning to the
  // host.
  void takeCopyOnFirstUse(const QvDbTableContent& copied);
  // After a load from a file before 2010 (or DXF): the round-trip data, read as above, then
  // the content; a damaged xrecord leaves the table as its record had it, with a warning to
  // the host.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // Before a save in a version before 2010 (or in DXF, or of a table with break settings): the
  // sections of the round-trip xrecord the table does not hold yet. The 2008 one with a copy of
  // the content (made from the cell records when the table has none) and a table geometry,
  // both owned by the xrecord, the table listed in the drawing's recompose list; up to 2004 the
  // pre-2007 one with a data table of each cell's saved values. A save that keeps no round-trip
  // data, or an R2000 or older DXF file, gets neither. A section that cannot be made is left
  // out with a warning to the host; the save goes on.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void saveRoundTrip2008(QvDbObject* object, int fileKind, int version);
  void saveRoundTripPre2007(QvDbObject* object, int fileKind, int version);

  // The database's current table style (CTABLESTYLE); with none current the first of its table
  // styles, a new "Standard" one when it has none, which becomes current. The table and its
  // content take it.
  void assignDefaultTableStyle(QvDbDatabase* database);
  // The block reference's audit, then the table style: one that does not open as a table style
  // is reported and, when fixing, replaced by the default one.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

 private:
  // openTableStyle's look-up itself.
  QvDbTableStyleSmartPtr lookUpTableStyle() const;
  // assignLegacyCellEdgeBorder against the table's border given, on a cell that is there.
  void assignCellEdgeBorder(std::uint32_t row, std::uint32_t column, std::uint32_t edge, const EdgeBorder& border,
                            const EdgeBorder& table);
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

  // ---- the table as a whole (table_operations.cpp), on its cell records. Getters require read
  // access (61), setters write access (62); a check that fails changes nothing.
  // 5 for a null id or one that opens as no table style.
  QvDbObjectId styleId() const;
  void assignStyleId(QvDbObjectId id);
  QvGeVector3d tableDirection() const;
  // 5 for a vector too short to give a direction.
  void assignTableDirection(const QvGeVector3d& direction);
  std::uint32_t rowCount() const;
  std::uint32_t columnCount() const;
  // Rows or columns added at the end (heights and widths those of the last) or taken off the
  // end; 5 for 0 or for cutting through a merged range.
  void assignRowCount(std::uint32_t rows);
  void assignColumnCount(std::uint32_t columns);
  // 5 for an index past the grid, or a width or height that is no number or is negative.
  double columnWidthAt(std::uint32_t column) const;
  void assignColumnWidthAt(std::uint32_t column, double width);
  double rowHeightAt(std::uint32_t row) const;
  void assignRowHeightAt(std::uint32_t row, double height);
  // Every column the width (0 or more), every row the height (more than 0); 5 otherwise.
  void assignAllColumnWidths(double width);
  void assignAllRowHeights(double height);
  // The x and y sizes of the table's extents; 0 for a table that has none.
  double overallWidth() const;
  double overallHeight() const;
  // Every column width (row height) multiplied by the factor that makes the overall width
  // (height) the one given: 5 for a size that is no number or not more than 0, or a table
  // whose overall size is 0, nothing changed.
  void scaleToWidth(double width);
  void scaleToHeight(double height);
  // The room the contents need at the least: a column's, a row's, and their sums.
  double columnMinimumWidth(std::uint32_t column) const;
  double rowMinimumHeight(std::uint32_t row) const;
  double tableMinimumWidth() const;
  double tableMinimumHeight() const;
  double horizontalMargin() const;
  void assignHorizontalMargin(double margin);
  double verticalMargin() const;
  void assignVerticalMargin(double margin);
  // 0 rows run down, 1 up.
  std::int32_t rowFlow() const;
  void assignRowFlow(std::int32_t flow);
  bool titleRowHidden() const;
  void assignTitleRowHidden(bool hidden);
  bool headerRowHidden() const;
  void assignHeaderRowHidden(bool hidden);
  // 2 title, 4 header, 1 data (5 past the grid).
  std::int32_t rowKind(std::uint32_t row) const;
  // count new rows (columns) of the height (width) before index (at most the count), their
  // cells default; 5 for a count of 0, an index past the end, a size that is no number or
  // negative, or inserting inside a merged range.
  void insertRowsAt(std::uint32_t row, double height, std::uint32_t count);
  void insertColumnsAt(std::uint32_t column, double width, std::uint32_t count);
  // Not built: 3 once write access is given.
  void removeRowsAt(std::uint32_t row, std::uint32_t count);
  void removeColumnsAt(std::uint32_t column, std::uint32_t count);

  // ---- formatting by row kind (table_cell_operations.cpp): a kind is 2 title, 4 header, 1
  // data; a setter takes a set of kinds and, for the grid, a set of grid kinds (1 top, 2 inside
  // horizontal, 4 bottom, 8 left, 16 inside vertical, 32 right). Visibility 0 is visible.
  std::int32_t rowTypeAlignment(std::int32_t kind) const;
  void assignRowTypeAlignment(std::int32_t alignment, std::int32_t kinds);
  bool rowTypeBackgroundIsNone(std::int32_t kind) const;
  void assignRowTypeBackgroundNone(bool none, std::int32_t kinds);
  QvCmColor rowTypeBackgroundColor(std::int32_t kind) const;
  void assignRowTypeBackgroundColor(const QvCmColor& color, std::int32_t kinds);
  QvCmColor rowTypeContentColor(std::int32_t kind) const;
  void assignRowTypeContentColor(const QvCmColor& color, std::int32_t kinds);
  QvDbObjectId rowTypeTextStyleId(std::int32_t kind) const;
  void assignRowTypeTextStyleId(QvDbObjectId id, std::int32_t kinds);
  double rowTypeTextHeight(std::int32_t kind) const;
  void assignRowTypeTextHeight(double height, std::int32_t kinds);
  std::int32_t rowTypeGridLineWeight(std::uint32_t gridKind, std::int32_t kind) const;
  void assignRowTypeGridLineWeight(std::int32_t weight, std::uint32_t gridKinds, std::int32_t kinds);
  QvCmColor rowTypeGridColor(std::uint32_t gridKind, std::int32_t kind) const;
  void assignRowTypeGridColor(const QvCmColor& color, std::uint32_t gridKinds, std::int32_t kinds);
  std::int32_t rowTypeGridVisibility(std::uint32_t gridKind, std::int32_t kind) const;
  void assignRowTypeGridVisibility(std::int32_t visibility, std::uint32_t gridKinds, std::int32_t kinds);

  // ---- single cells (5 for a cell that is not there). Edges: bits 1 top, 2 right, 4 bottom,
  // 8 left; a getter answers the first edge of the set.
  std::int32_t cellAlignment(std::uint32_t row, std::uint32_t column) const;
  void assignCellAlignment(std::uint32_t row, std::uint32_t column, std::int32_t alignment);
  bool cellBackgroundIsNone(std::uint32_t row, std::uint32_t column) const;
  void assignCellBackgroundNone(std::uint32_t row, std::uint32_t column, bool none);
  QvCmColor cellBackgroundColor(std::uint32_t row, std::uint32_t column) const;
  void assignCellBackgroundColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color);
  QvCmColor cellContentColor(std::uint32_t row, std::uint32_t column) const;
  void assignCellContentColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color);
  QvDbObjectId cellTextStyleId(std::uint32_t row, std::uint32_t column) const;
  void assignCellTextStyleId(std::uint32_t row, std::uint32_t column, QvDbObjectId id);
  double cellTextHeight(std::uint32_t row, std::uint32_t column) const;
  void assignCellTextHeight(std::uint32_t row, std::uint32_t column, double height);
  std::int32_t cellEdgeLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;
  void assignCellEdgeLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges, std::int32_t weight);
  QvCmColor cellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;
  void assignCellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges, const QvCmColor& color);
  std::int32_t cellEdgeVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;
  void assignCellEdgeVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges, std::int32_t visibility);
  // 1 text, 2 block; assigning a kind changes nothing.
  std::int32_t cellKind(std::uint32_t row, std::uint32_t column) const;
  void assignCellKind(std::uint32_t, std::uint32_t, std::int32_t) const {}
  // The field of a text cell (null for a block cell or a plain text); assigning one makes the
  // cell a text cell showing that field.
  QvDbObjectId cellFieldId(std::uint32_t row, std::uint32_t column) const;
  // The merges of the cell records (read access): the rows and columns a cell's merge spans
  // (1 for a cell of no merge, 0 for a covered cell or none), and whether a merge covers it.
  std::uint32_t mergedRowSpan(std::uint32_t row, std::uint32_t column) const;
  std::uint32_t mergedColumnSpan(std::uint32_t row, std::uint32_t column) const;
  bool isCoveredByMerge(std::uint32_t row, std::uint32_t column) const;
  void assignCellFieldId(std::uint32_t row, std::uint32_t column, QvDbObjectId fieldId);
  // The cell keeps its formats and merge and becomes an empty text cell: no text, field, block,
  // attribute texts, turn or block scale.
  void clearCellContents(std::uint32_t row, std::uint32_t column);
  // The keys of the table's own overrides, in the order they were first set (always true).
  bool tableOverrideKeys(std::vector<std::int32_t>& keys) const;
  // what 0 or 1: the table's overrides and their flag words; 2: every cell's overrides, edge
  // flags and virtual edge flags; another value: nothing.
  void clearOverrides(std::int32_t what);
  // The keys a cell overrides (QvDbTableCell::overriddenKeys); false for a cell that is not
  // there.
  bool cellOverrideKeys(std::uint32_t row, std::uint32_t column, std::vector<std::int32_t>& keys) const;
  QvString cellText(std::uint32_t row, std::uint32_t column) const;
  // Makes the cell a text cell holding text.
  void assignCellText(std::uint32_t row, std::uint32_t column, const QvString& text);
  // 0-3 for 0, 90, 180, 270 degrees (within 1e-10; any other rotation 0); assigning another
  // count turns the cell to 0.
  std::int32_t cellTextQuarterTurns(std::uint32_t row, std::uint32_t column) const;
  void assignCellTextQuarterTurns(std::uint32_t row, std::uint32_t column, std::int32_t turns);
  double cellContentRotation(std::uint32_t row, std::uint32_t column) const;
  void assignCellContentRotation(std::uint32_t row, std::uint32_t column, double rotation);
  // A block cell's content: whether its block is scaled to fit the cell, the block (null for a
  // text cell), its scale and the texts of its attributes by attribute definition.
  bool cellBlockAutoFit(std::uint32_t row, std::uint32_t column) const;
  void assignCellBlockAutoFit(std::uint32_t row, std::uint32_t column, bool autoFit);
  QvDbObjectId cellBlockId(std::uint32_t row, std::uint32_t column) const;
  // Makes the cell a block cell of the block, with an empty text for each of the block's
  // attribute definitions that is not constant (5 for a block that does not open, nothing
  // changed).
  void assignCellBlock(std::uint32_t row, std::uint32_t column, QvDbObjectId blockId, bool autoFit);
  double cellBlockScale(std::uint32_t row, std::uint32_t column) const;
  // 5 for a text cell or a scale that is no number or not more than 0.
  void assignCellBlockScale(std::uint32_t row, std::uint32_t column, double scale);
  // An empty text for a text cell or a definition the cell has no text for.
  void cellAttributeText(std::uint32_t row, std::uint32_t column, QvDbObjectId attributeDefinitionId,
                         QvString& text) const;
  // 5 for a text cell; a definition the cell has no text for changes nothing.
  void assignCellAttributeText(std::uint32_t row, std::uint32_t column, QvDbObjectId attributeDefinitionId,
                               const QvString& text);
  // Spans the range (5 for one inverted or past the grid, checked before write access); a range
  // held at (minRow, minColumn) that differs is first undone, the same range changes nothing.
  void mergeCellRange(std::uint32_t minRow, std::uint32_t maxRow, std::uint32_t minColumn, std::uint32_t maxColumn);
  // Undoes the range when it is the one held at (minRow, minColumn); otherwise nothing.
  void unmergeCellRange(std::uint32_t minRow, std::uint32_t maxRow, std::uint32_t minColumn, std::uint32_t maxColumn);
  bool mergedRangeOf(std::uint32_t row, std::uint32_t column, std::uint32_t& minRow, std::uint32_t& maxRow,
                     std::uint32_t& minColumn, std::uint32_t& maxColumn) const;
  // Top left, top right, bottom left, bottom right of the cell (its merged span; a covered
  // cell's four are one point) in world coordinates, within the margins unless outerBox.
  void cellCorners(std::uint32_t row, std::uint32_t column, bool outerBox, std::vector<QvGePoint3d>& points) const;
  // The point the cell's alignment names inside its margins, in world coordinates.
  QvGePoint3d cellAnchorPoint(std::uint32_t row, std::uint32_t column) const;

  // ---- the table content as 2010 records file it (table_cell_operations.cpp): a content
  // index picks one content of a cell, an edge mask the content's edges (top 1, bottom 4, left
  // 8, right 32). The content's errors pass through (5 for what it does not hold).
  // The attribute's text in a block content; empty for another content or attribute.
  QvString blockAttributeValue(std::uint32_t row, std::uint32_t column, std::int32_t content,
                               QvDbObjectId attributeDefinitionId) const;
  double contentRotation(std::uint32_t row, std::uint32_t column, std::int32_t content) const;
  double contentScale(std::uint32_t row, std::uint32_t column, std::int32_t content) const;
  // 2 for a double line.
  std::int32_t gridLineStyle(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;
  std::int32_t gridLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;
  void setGridLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges, std::int32_t weight);
  QvCmColor gridColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;
  void setGridColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges, const QvCmColor& color);
  // 0 visible.
  std::int32_t gridVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;
  void setGridVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges, std::int32_t visibility);
  double gridDoubleLineSpacing(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const;

  // ---- a value pair and a text by row kind (1 data, 2 title, 4 header; 7 all): the table
  // keeps none, so these only check access; the getters leave the pair as it was and answer an
  // empty text.
  void rowTypeValuePair(QvTableVariant& first, QvTableVariant& second, std::int32_t rowKind) const;
  void setValuePairForAllRowTypes(const QvTableVariant& first, const QvTableVariant& second);
  void setRowTypeValuePair(const QvTableVariant& first, const QvTableVariant& second, std::int32_t rowKinds);
  QvString rowTypeText(std::int32_t rowKind) const;
  void setTextForAllRowTypes(const QvString& text);
  void setRowTypeText(const QvString& text, std::int32_t rowKinds);

  // The database's defaults, then its current table style (CTABLESTYLE); with none current the
  // first of its table styles, a new "Standard" one when it has none, which becomes current.
  void applySubclassDefaults(QvDbDatabase* database, bool passOn) override;

  // Moves, turns or uniformly scales the table: its position, direction and normal follow the
  // matrix; a scale multiplies margins, heights, widths, text heights and block scales instead
  // of the insertion's scale factors (137 for a matrix that is not uniformly scaled and
  // orthogonal, nothing changed). The block is made again when the table is next rebuilt.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  QvResultCode transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const override;
  // The box of the block's entities that have one, placed as the table places its block; 35
  // (invalid extents) for a table whose block does not open or holds none.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;

  // Rebuilds the table's anonymous block from its cell records when force is set or the table
  // was changed in this open: per cell its background solid and its text or block, then the
  // grid lines (none inside a merged range; invisible ones on "Defpoints"). The block's
  // entities hand their handles on to the new ones. 5 for a table without rows, columns or
  // database, or whose style does not open; the block is then left as it was.
  QvResultCode recomputeTableBlock(bool force);
  // Sizes the table content to the table's rows and columns (write access), a content without
  // a table style taking the table's; a new table's content rows take the cell styles
  // "_TITLE", "_HEADER", then "_DATA". 5 for a table
  // without rows or columns, nothing changed.
  QvResultCode syncContentSize();
  // Closing a table changed in this open (write access) rebuilds its block, except while its
  // drawing is read or saved and under undo; then the block reference's close.
  void onClose() override;

  // The block reference part, then the table part of the filer's version: up to 2007 the size,
  // the widths and heights, the cells row by row and the four override sections; 2010 records
  // hold the table content, from which the cell records are made and which a table without one
  // is given from its records when written (a record or content that does not read or convert:
  // 3). Counts beyond the record are damage (83).
  // The block reference part, then "AcDbTable" (table_dxf_filing.cpp).
  QV_ROW_FILING_OVERRIDES;
};

using QvDbTablePtr = QvSmartPtr<QvDbTable>;

// Runs action; any QvError it raises is reported as a form the kit cannot file (3), which
// leaves a table read from a file what the file held.
template <class Action>
void qvTableFormNotFiled(Action&& action) {
  try {
    action();
  } catch (const QvError&) {
    qvRaise(eQvNotImplementedYet);
  }
}

// The check value a table content keeps for a converted cell: the sum of k times the low byte of
// the k-th unit of the text, k from 1.
double qvTextChecksum(const QvString& text);
// A check value kept matches a text's within this.
inline constexpr double kQvTextChecksumTolerance = 1e-10;
inline constexpr char16_t kQvCellChecksumKey[] = u"ACAD_ROUNDTRIP_2008_CELL_CHECKSUM";
// Edge bits of the records (1, 2, 4, 8) as grid line kinds (1, 32, 4, 8), bit by bit.
std::uint32_t qvGridLineKindOfEdge(std::uint32_t edge);
std::uint32_t qvGridLineKindsOfEdges(std::uint32_t edges);
// 136, 140 or 144 (kind 0, 1, 2) plus the edge's index; 0 for another kind.
std::int32_t qvLegacyEdgePropertyKey(std::uint32_t edge, int kind);
// 1 <-> 4, 2 <-> 8; any other bit 1.
std::uint32_t qvOppositeEdge(std::uint32_t edge);

// Whether the id opens as a block.
bool qvOpensAsBlock(QvDbObjectId id);

// The box of a block's entities turned by rotation about its origin; false when the block does
// not open or draws nothing.
bool qvTableBlockExtents(QvDbObjectId blockId, double rotation, QvGeExtents3d& box);

// The value kind a table property key is filed as.
QvTablePropertyKind qvTablePropertyKind(std::int32_t key);
