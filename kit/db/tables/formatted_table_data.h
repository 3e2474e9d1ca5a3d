// Formatted table data: the look of a table's grid. The table-level format, properties set on
// the table, a row, a column, a cell or one content of a cell, and the merged cell ranges. A
// property a level does not set is looked up the chain content, cell, row, table and ends in
// the cell style of the table style.
#pragma once

#include "kit/db/core/object/color.h"
#include "kit/db/tables/linked_table_data.h"

// Bits of a grid line's override word: the grid properties a level sets itself.
inline constexpr std::uint32_t kQvGridLineStyleSet = 0x1;
inline constexpr std::uint32_t kQvGridLineWeightSet = 0x2;
inline constexpr std::uint32_t kQvGridLinetypeSet = 0x4;
inline constexpr std::uint32_t kQvGridColorSet = 0x8;
inline constexpr std::uint32_t kQvGridVisibilitySet = 0x10;
inline constexpr std::uint32_t kQvGridSpacingSet = 0x20;

// Bits of a format's words beyond the properties: the auto scale of a block content (its
// content part's property word) and rows running upwards (the table format's flow word).
inline constexpr std::uint32_t kQvFormatAutoScale = 0x100;
inline constexpr std::uint32_t kQvFormatFlowUpwards = 0x10000;

// The grid properties of one edge; mask says which members are meant.
struct QvGridProperties {
  std::uint32_t mask = 0;
  std::int32_t lineStyle = 1;
  std::int32_t lineweight = -2;
  QvDbObjectId linetypeId;
  QvCmColor color{kQvColorByBlock};
  std::int32_t visibility = 0;
  double doubleLineSpacing = 0.045;
};

class QvDbFormattedTableDataImpl : public QvDbLinkedTableDataImpl {
 public:
  QvDbFormattedTableDataImpl() { tableFormat.recordFlags = kQvFormatOfTableData; }

  // The formatted part of the DWG record: embedded, the whole table data record first.
  void writeDwgFormatted(QvDbDwgFiler* filer, bool embedded);
  void readDwgFormatted(QvDbDwgFiler* filer, bool embedded);

  // The table data's audit, then merged ranges that leave the grid, are inverted or overlap an
  // earlier range are removed.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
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
  // The block scale: stored with its override but without marking the format as carrying data.
  void assignScale(std::int32_t row, std::int32_t column, double scale);
  // Content k of a cell (5 when there is none).
  void assignContentRotation(std::int32_t row, std::int32_t column, std::int32_t content, double rotation);
  void assignContentScale(std::int32_t row, std::int32_t column, std::int32_t content, double scale);
  void assignContentColorAt(std::int32_t row, std::int32_t column, std::int32_t content, const QvCmColor& color);
  void assignContentTextStyleAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                QvDbObjectId textStyleId);
  void assignContentTextHeightAt(std::int32_t row, std::int32_t column, std::int32_t content, double height);

  // ---- a level's own values, without the chain: the level (its first content first), then
  // for a cell its own format; the default when neither sets the property.
  double ownRotation(std::int32_t row, std::int32_t column) const;  // 0.0
  // A scale of 0 counts as none set.
  double ownScale(std::int32_t row, std::int32_t column) const;  // 1.0
  double contentScale(std::int32_t row, std::int32_t column, std::int32_t content) const;
  double contentRotation(std::int32_t row, std::int32_t column, std::int32_t content) const;  // 0.0
  // Content k's own value, else its cell style's in the table style (5 for no content k).
  QvCmColor contentColorAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  QvDbObjectId contentTextStyleAt(std::int32_t row, std::int32_t column, std::int32_t content) const;
  double contentTextHeightAt(std::int32_t row, std::int32_t column, std::int32_t content) const;

  // ---- auto scale of block contents: false for any other content. Setting it on a content
  // that is not a block content: 5; on a cell without contents through the level: 28.
  bool contentAutoScale(std::int32_t row, std::int32_t column, std::int32_t content) const;
  bool ownAutoScale(std::int32_t row, std::int32_t column) const;
  void assignContentAutoScale(std::int32_t row, std::int32_t column, std::int32_t content, bool on);
  void assignAutoScale(std::int32_t row, std::int32_t column, bool on);

  // ---- the cell's own words (5 for no such cell)
  // Neither of the state bits 0x10 and 0x20 is set.
  bool formatStateIsClear(std::int32_t row, std::int32_t column) const;
  std::int32_t contentLayoutOfCell(std::int32_t row, std::int32_t column) const;
  void assignContentLayoutOfCell(std::int32_t row, std::int32_t column, std::int32_t layout);

  // ---- the table's rows run upwards
  bool flowsUpwards() const;
  void assignFlowUpwards(bool upwards);

  // ---- margins, addressed by a mask of 1, 2, 4, 8, 16, 32 (the lowest bit present names the
  // margin of a level; the table style answers only for a single bit, 0 otherwise). A level
  // without margins of its own asks its row, then the table style: the table level its
  // "Table" style, a cell its cell style; a column or a row without them: 5.
  double effectiveMargin(std::int32_t row, std::int32_t column, std::uint32_t mask) const;
  // Every margin in the mask, on the level's own format.
  void assignMargins(std::int32_t row, std::int32_t column, std::uint32_t mask, double margin);

  // ---- grid lines of one edge (top 1, inside horizontal 2, bottom 4, left 8, inside vertical
  // 16, right 32): the level's own line, the neighbour's facing line (cells only), the row's
  // (the table's for a column or the table), then the table style's cell style. A level that
  // names nothing: 5. The setters take a mask of edges and mark each line as set and filed.
  std::int32_t effectiveGridLineStyle(std::int32_t row, std::int32_t column, std::uint32_t edge) const;
  void assignGridLineStyle(std::int32_t row, std::int32_t column, std::uint32_t edges, std::int32_t style);
  std::int32_t effectiveGridLineWeight(std::int32_t row, std::int32_t column, std::uint32_t edge) const;
  void assignGridLineWeight(std::int32_t row, std::int32_t column, std::uint32_t edges, std::int32_t weight);
  QvDbObjectId effectiveGridLinetype(std::int32_t row, std::int32_t column, std::uint32_t edge) const;
  void assignGridLinetype(std::int32_t row, std::int32_t column, std::uint32_t edges, QvDbObjectId linetypeId);
  QvCmColor effectiveGridColor(std::int32_t row, std::int32_t column, std::uint32_t edge) const;
  void assignGridColor(std::int32_t row, std::int32_t column, std::uint32_t edges, const QvCmColor& color);
  std::int32_t effectiveGridVisibility(std::int32_t row, std::int32_t column, std::uint32_t edge) const;
  void assignGridVisibility(std::int32_t row, std::int32_t column, std::uint32_t edges, std::int32_t visibility);
  double effectiveGridSpacing(std::int32_t row, std::int32_t column, std::uint32_t edge) const;
  void assignGridSpacing(std::int32_t row, std::int32_t column, std::uint32_t edges, double spacing);
  // Fills the members properties.mask names from the getters above; nothing for a level or edge
  // that names no line.
  void effectiveGridProperties(std::int32_t row, std::int32_t column, std::uint32_t edge,
                               QvGridProperties& properties) const;
  // Sets the members the mask names on each edge, as set by the level (their override bits).
  void assignGridProperties(std::int32_t row, std::int32_t column, std::uint32_t edges,
                            const QvGridProperties& properties);
  // The same on every cell of the range, row by row.
  void assignGridPropertiesInRange(const QvTableCellRange& range, std::uint32_t edges,
                                   const QvGridProperties& properties);

  // ---- override words: a grid line's, and the format's of a level (its first content first).
  // Reading or clearing one that is not there: 5; adding to one: nothing.
  std::uint32_t gridOverrideFlags(std::int32_t row, std::int32_t column, std::uint32_t edge) const;
  void addGridOverrideFlags(std::int32_t row, std::int32_t column, std::uint32_t edge, std::uint32_t bits);
  std::uint32_t overrideFlags(std::int32_t row, std::int32_t column) const;
  void addOverrideFlags(std::int32_t row, std::int32_t column, std::uint32_t bits);
  void clearOverrideFlags(std::int32_t row, std::int32_t column);

  // ---- field contents: content k becomes a field content; with apply 1 and a field, the field
  // takes the cell's own value format string (a field that does not open, or another kind of
  // object: the open's code, 63). No content k: 5.
  void assignFieldContentAt(std::int32_t row, std::int32_t column, std::int32_t content, QvDbObjectId fieldId,
                            std::int32_t apply);
  void assignFieldContent(std::int32_t row, std::int32_t column, QvDbObjectId fieldId, std::int32_t apply);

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

  // A range group beyond the count of the last 90 fails with 28.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbFormattedTableDataPtr = QvSmartPtr<QvDbFormattedTableData>;
