// The formatted part of the table data record: the table-level format and the merged ranges,
// after the table data part, in DWG (also embedded in a table entity's record) and DXF.
#include "kit/db/tables/formatted_table_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/tables/table_rows.h"

namespace {

using Impl = QvDbLinkedTableDataImpl;

}  // namespace

// ---- filing

namespace {

// In DXF this marker opens the formatted part, and the groups that follow it belong to the row
// table below.
const char16_t kFormattedMarker[] = u"AcDbFormattedTableData";
const char16_t kTableFormatName[] = u"TABLEFORMAT";

// State of one DXF reading: announced holds the count from the last 90 group and current the index
// of the range being filled. The impl is held by reference, so the ranges land straight in the
// record.
struct RangesReading {
  Impl& impl;
  std::size_t announced = 0;
  std::size_t current = 0;
};
using RangesContext = QvFieldContext<RangesReading>;

// The name string goes out before the format's own groups because the reader uses it to tell where
// a table format starts.
void writeTableFormat(const RangesContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, QvString(kTableFormatName));
  qvWriteTableFormatDxf(context.impl.impl.tableFormat, filer);
}
bool readTableFormat(RangesContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // A group 300 with any other string is still taken, but no format is read for it and the table
  // format stays as it was.
  if (filer->readStringValue() == kTableFormatName) qvReadTableFormatDxf(context.impl.impl.tableFormat, filer);
  return true;
}
void writeRangeCount(const RangesContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.impl.mergeRanges.size()));
}
// The count bounds the ranges; each corner group fills the current range, the right column
// moving on to the next; ranges are made as their groups come.
bool readRangeCount(RangesContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Nothing is sized from the count here; it is only the bound that currentRange checks against. A
  // second 90 drops the ranges read so far and starts again at index 0.
  const std::int32_t count = filer->readInt32();
  if (count < 0) throw QvError_InvalidIndex();
  context.impl.announced = std::size_t(count);
  context.impl.current = 0;
  context.impl.impl.mergeRanges.clear();
  return true;
}
QvTableCellRange& currentRange(RangesReading& reading) {
  return qvTableEntryWithin(reading.impl.mergeRanges, reading.current, reading.announced);
}

int rangeGroup(const char* member);
// The corner groups repeat range by range, so this one function, hung on the topRow row, writes
// all four and the other three rows carry readers alone. The right column must go out last, since
// it is what ends a range for the reader.
void writeRanges(const RangesContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvTableCellRange& range : context.impl.impl.mergeRanges) {
    filer->writeInt32(group, range.topRow);
    filer->writeInt32(rangeGroup("leftColumn"), range.leftColumn);
    filer->writeInt32(rangeGroup("bottomRow"), range.bottomRow);
    filer->writeInt32(rangeGroup("rightColumn"), range.rightColumn);
  }
}
// With a count of 2, the groups 91, 92, 93 and 94 fill range 0, and the 94 moves current to 1 for
// the next four. After the second 94 current is 2, equal to announced, so one more corner group
// fails. A corner group before any 90 fails too, as announced is still 0.
template <std::int32_t QvTableCellRange::*corner, bool last>
bool readCorner(RangesContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t value = filer->readInt32();
  currentRange(context.impl).*corner = value;
  if (last) ++context.impl.current;
  return true;
}

// rangeGroup is declared ahead of these rows and defined after them, because writeRanges needs
// their group numbers while the rows themselves name writeRanges.
QV_FIELD_ROWS_BEGIN(RangesReading)
    {.member = "tableFormat", .dxf = 300, .hand = {.writeDxf = writeTableFormat, .readDxf = readTableFormat}},
    {.member = "rangeCount", .dxf = 90, .hand = {.writeDxf = writeRangeCount, .readDxf = readRangeCount}},
    {.member = "topRow", .dxf = 91,
     .hand = {.writeDxf = writeRanges, .readDxf = readCorner<&QvTableCellRange::topRow, false>}},
    {.member = "leftColumn", .dxf = 92, .hand = {.readDxf = readCorner<&QvTableCellRange::leftColumn, false>}},
    {.member = "bottomRow", .dxf = 93, .hand = {.readDxf = readCorner<&QvTableCellRange::bottomRow, false>}},
    {.member = "rightColumn", .dxf = 94, .hand = {.readDxf = readCorner<&QvTableCellRange::rightColumn, true>}},
QV_FIELD_ROWS_END(kFormattedRows)

int rangeGroup(const char* member) { return qvTableRowGroup(kFormattedRows, member); }


}  // namespace

// Embedded, the table data part has to be written here; otherwise the base class has filed it
// already. The order is format, count, then top, left, bottom and right of each range, and
// readDwgFormatted must follow it exactly, as DWG values carry no group codes.
void QvDbFormattedTableDataImpl::writeDwgFormatted(QvDbDwgFiler* filer, bool embedded) {
  if (embedded) writeDwgTable(filer, true);
  tableFormat.writeDwg(filer);
  filer->writeInt32(std::int32_t(mergeRanges.size()));
  for (const QvTableCellRange& range : mergeRanges)
    for (std::int32_t corner : {range.topRow, range.leftColumn, range.bottomRow, range.rightColumn})
      filer->writeInt32(corner);
}

void QvDbFormattedTableDataImpl::readDwgFormatted(QvDbDwgFiler* filer, bool embedded) {
  if (embedded) readDwgTable(filer, true);
  tableFormat.readDwg(filer);
  mergeRanges.clear();
  // A count of zero or less reads no range and leaves the list empty. The corners are stored
  // without being checked against the grid, which is left to the audit.
  for (std::int32_t i = qvReadTableDwgCount(filer); i > 0; --i) {
    QvTableCellRange& range = mergeRanges.emplace_back();
    for (std::int32_t* corner : {&range.topRow, &range.leftColumn, &range.bottomRow, &range.rightColumn})
      *corner = filer->readInt32();
  }
}

namespace {

using Context = QvFieldContext<QvDbFormattedTableDataImpl>;

// The ranges' rows count and place the ranges as their groups come, on a reading view of the
// record made for each filing; the DWG items are the format's own writer's, shared with the
// table content's embedded copy.
const QvFieldRows<QvDbFormattedTableDataImpl> kNoFormattedRows;

// Passing false keeps the table data part from being filed twice, since the base class's filing
// comes first.
QvResultCode writeDwgFormat(Context& context, QvDbDwgFiler* filer) {
  context.impl.writeDwgFormatted(filer, false);
  return eQvOk;
}
QvResultCode readDwgFormat(Context& context, QvDbDwgFiler* filer) {
  context.impl.readDwgFormatted(filer, false);
  return eQvOk;
}
// The row table is typed on RangesReading, so writing needs one as well, though its two counters
// play no part in it.
QvResultCode writeDxfRanges(Context& context, QvDbDxfFiler* filer) {
  RangesReading reading{context.impl};
  const RangesContext ranges{reading, context.record, false};
  kFormattedRows.writeDxf(ranges, filer);
  return eQvOk;
}
// A fresh RangesReading starts both counters at 0, so nothing carries over from an earlier reading
// of the same record.
QvResultCode readDxfRanges(Context& context, QvDbDxfFiler* filer) {
  RangesReading reading{context.impl};
  RangesContext ranges{reading, context.record, false};
  kFormattedRows.readDxfSubclass(ranges, filer, [](int) { return false; });
  return eQvOk;
}

// The row table handed over is empty and the four functions do the work, because the generic rows
// cannot hold the counters that repeated ranges need.
const QvRowFiling<QvDbFormattedTableDataImpl> kFormattedFiling{.rows = kNoFormattedRows,
                                                               .marker = kFormattedMarker,
                                                               .checksAccess = true,
                                                               .writeDwgItems = writeDwgFormat,
                                                               .readDwgItems = readDwgFormat,
                                                               .writeDxfGroups = writeDxfRanges,
                                                               .readDxfGroupsBy = readDxfRanges};

}  // namespace

QV_ROW_FILING(QvDbFormattedTableData, QvDbLinkedTableData, formattedImpl, kFormattedFiling)
