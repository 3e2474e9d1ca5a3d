#include "kit/db/tables/formatted_table_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/tables/table_rows.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbFormattedTableData, "AcDbFormattedTableData", QvDbLinkedTableData,
                           QvDbFormattedTableData::constructInstance, 27, 25, 1152, u"", u"")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFormattedTableData, QvDbFormattedTableDataImpl)

namespace {

using Impl = QvDbLinkedTableDataImpl;

// One property of a format: its override bit, where it lives, and whether only the table
// format's own override word marks it.
template <class T>
struct Property {
  std::uint32_t bit;
  T QvTableFormat::*member;
  bool tableWordOnly = false;
};

const Property<double> kRotation{kQvFormatRotation, &QvTableFormat::rotation};
const Property<std::int32_t> kAlignment{kQvFormatAlignment, &QvTableFormat::alignment};
const Property<QvCmColor> kContentColor{kQvFormatContentColor, &QvTableFormat::textColor};
const Property<QvDbObjectId> kTextStyle{kQvFormatTextStyle, &QvTableFormat::textStyleId};
const Property<double> kTextHeight{kQvFormatTextHeight, &QvTableFormat::textHeight};
const Property<QvCmColor> kBackground{kQvFormatBackgroundColor, &QvTableFormat::fillColor, true};

template <class T>
bool sets(const QvTableFormat* format, const Property<T>& property, bool firstStep) {
  if (format == nullptr) return false;
  if ((format->overrides & property.bit) != 0) return true;
  return firstStep && !property.tableWordOnly && (format->contentOverrides & property.bit) != 0;
}

QvTableFormat& formatOrInvalid(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content) {
  QvTableFormat* format = impl.formatAt(row, column, content);
  if (format == nullptr) qvRaise(eQvInvalidInput);
  return *format;
}

// The table style's cell style for (row, column); a default format when it names none.
QvTableFormat styleFormatOf(Impl& impl, std::int32_t row, std::int32_t column) {
  const QvDbTableStyleSmartPtr style = impl.openTableStyle();
  const QvCellStyleRecord* record = qvCellStyleById(*style, impl.cellStyleIdAt(row, column));
  return record == nullptr ? QvTableFormat() : *record;
}

const QvTableCellRange* rangeHolding(const Impl& impl, std::int32_t row, std::int32_t column);

// A merged cell answers for the top-left cell of its range.
void mergedToTopLeft(const Impl& impl, std::int32_t& row, std::int32_t& column) {
  if (row < 0 || column < 0) return;
  const QvTableCellRange* range = rangeHolding(impl, row, column);
  if (range == nullptr) return;
  row = range->topRow;
  column = range->leftColumn;
}

// The chain: the level (its first content first), the cell's own format, the row's, the
// table's, then the table style's cell style.
template <class T>
T lookUp(Impl& impl, std::int32_t row, std::int32_t column, const Property<T>& property) {
  mergedToTopLeft(impl, row, column);
  const QvTableFormat& first = formatOrInvalid(impl, row, column, 0);
  if (sets(&first, property, true)) return first.*property.member;
  if (column != -1) {
    if (row != -1) {
      const QvTableFormat* own = impl.formatAt(row, column, -1);
      if (sets(own, property, false)) return own->*property.member;
    }
    const QvTableFormat* rowFormat = impl.formatAt(row, -1, 0);
    if (sets(rowFormat, property, false)) return rowFormat->*property.member;
  }
  if (row != -1 && sets(&impl.tableFormat, property, false)) return impl.tableFormat.*property.member;
  return styleFormatOf(impl, row, column).*property.member;
}

template <class T>
void setOnLevel(QvTableFormat& format, const Property<T>& property, const T& value) {
  format.*property.member = value;
  format.overrides |= property.bit;
  format.contentOverrides |= property.bit;
  format.formatPresent = 1;
}

QvCellContentRecord& contentOrInvalid(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content) {
  QvTableCellRecord* cell = impl.cellAt(row, column);
  if (cell == nullptr || std::uint32_t(content) >= cell->contents.size()) qvRaise(eQvInvalidInput);
  return cell->contents[std::size_t(content)];
}

template <class T>
void setOnContent(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content, const Property<T>& property,
                  const T& value) {
  QvTableFormat& format = contentOrInvalid(impl, row, column, content).format;
  format.*property.member = value;
  format.contentOverrides |= property.bit;
}

bool overlaps(const QvTableCellRange& a, const QvTableCellRange& b) {
  return a.topRow <= b.bottomRow && b.topRow <= a.bottomRow && a.leftColumn <= b.rightColumn &&
         b.leftColumn <= a.rightColumn;
}

}  // namespace

// ---- the chain

double QvDbFormattedTableData::effectiveRotation(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kRotation);
}

std::int32_t QvDbFormattedTableData::effectiveAlignment(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kAlignment);
}

QvCmColor QvDbFormattedTableData::effectiveContentColor(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kContentColor);
}

QvDbObjectId QvDbFormattedTableData::effectiveTextStyle(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kTextStyle);
}

double QvDbFormattedTableData::effectiveTextHeight(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kTextHeight);
}

QvCmColor QvDbFormattedTableData::effectiveBackgroundColor(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kBackground);
}

// ---- setters

void QvDbFormattedTableData::assignRotation(std::int32_t row, std::int32_t column, double rotation) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kRotation, rotation);
}

void QvDbFormattedTableData::assignAlignment(std::int32_t row, std::int32_t column, std::int32_t alignment) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, -1), kAlignment, alignment);
}

void QvDbFormattedTableData::assignContentColor(std::int32_t row, std::int32_t column, const QvCmColor& color) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kContentColor, color);
}

void QvDbFormattedTableData::assignTextStyle(std::int32_t row, std::int32_t column, QvDbObjectId textStyleId) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kTextStyle, textStyleId);
}

void QvDbFormattedTableData::assignTextHeight(std::int32_t row, std::int32_t column, double height) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kTextHeight, height);
}

void QvDbFormattedTableData::assignBackgroundColor(std::int32_t row, std::int32_t column, const QvCmColor& color) {
  requireWriteAccess();
  QvTableFormat& format = formatOrInvalid(*formattedImpl(), row, column, -1);
  setOnLevel(format, kBackground, color);
  format.fillOn = color.colorMethod() != kQvColorNone;
  if (format.fillOn) return;
  format.overrides &= ~kQvFormatBackgroundColor;
  format.contentOverrides &= ~kQvFormatBackgroundColor;
}

void QvDbFormattedTableData::assignContentRotation(std::int32_t row, std::int32_t column, std::int32_t content,
                                                   double rotation) {
  requireWriteAccess();
  setOnContent(*formattedImpl(), row, column, content, kRotation, rotation);
}

void QvDbFormattedTableData::assignContentTextHeightAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                       double height) {
  requireWriteAccess();
  setOnContent(*formattedImpl(), row, column, content, kTextHeight, height);
}

// ---- merged ranges

void QvDbFormattedTableData::addMergeRange(const QvTableCellRange& range) {
  requireWriteAccess();
  Impl& impl = *formattedImpl();
  const bool inGrid = range.topRow >= 0 && range.leftColumn >= 0 && range.topRow <= range.bottomRow &&
                      range.leftColumn <= range.rightColumn && range.bottomRow < impl.rowTotal() &&
                      range.rightColumn < impl.columnTotal();
  if (!inGrid) qvRaise(eQvInvalidInput);
  for (const QvTableCellRange& held : impl.mergeRanges)
    if (overlaps(held, range)) qvRaise(eQvInvalidInput);
  impl.mergeRanges.push_back(range);
}

void QvDbFormattedTableData::removeMergeRange(const QvTableCellRange& range) {
  requireWriteAccess();
  std::erase_if(formattedImpl()->mergeRanges, [&](const QvTableCellRange& held) {
    return held.topRow == range.topRow && held.bottomRow == range.bottomRow && held.leftColumn == range.leftColumn &&
           held.rightColumn >= range.rightColumn;
  });
}

namespace {

const QvTableCellRange* rangeHolding(const Impl& impl, std::int32_t row, std::int32_t column) {
  for (const QvTableCellRange& range : impl.mergeRanges)
    if (range.topRow <= row && row <= range.bottomRow && range.leftColumn <= column && column <= range.rightColumn)
      return &range;
  return nullptr;
}

}  // namespace

bool QvDbFormattedTableData::isInMergeRange(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return rangeHolding(*formattedImpl(), row, column) != nullptr;
}

QvTableCellRange QvDbFormattedTableData::mergeRangeOf(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  const QvTableCellRange* range = rangeHolding(*formattedImpl(), row, column);
  return range == nullptr ? QvTableCellRange() : *range;
}

std::vector<QvTableCellRange> QvDbFormattedTableData::mergeRanges() const {
  requireReadAccess();
  return formattedImpl()->mergeRanges;
}

// ---- filing

namespace {

const char16_t kFormattedMarker[] = u"AcDbFormattedTableData";
const char16_t kTableFormatName[] = u"TABLEFORMAT";

struct RangesReading {
  Impl& impl;
  std::size_t announced = 0;
  std::size_t current = 0;
};
using RangesContext = QvFieldContext<RangesReading>;

void writeTableFormat(const RangesContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, QvString(kTableFormatName));
  qvWriteTableFormatDxf(context.impl.impl.tableFormat, filer);
}
bool readTableFormat(RangesContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() == QvString(kTableFormatName)) qvReadTableFormatDxf(context.impl.impl.tableFormat, filer);
  return true;
}
void writeRangeCount(const RangesContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.impl.mergeRanges.size()));
}
// The count bounds the ranges; each corner group fills the current range, the right column
// moving on to the next; ranges are made as their groups come.
bool readRangeCount(RangesContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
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
void writeRanges(const RangesContext& context, QvDbDxfFiler* filer, int group) {
  for (const QvTableCellRange& range : context.impl.impl.mergeRanges) {
    filer->writeInt32(group, range.topRow);
    filer->writeInt32(rangeGroup("leftColumn"), range.leftColumn);
    filer->writeInt32(rangeGroup("bottomRow"), range.bottomRow);
    filer->writeInt32(rangeGroup("rightColumn"), range.rightColumn);
  }
}
template <std::int32_t QvTableCellRange::*corner, bool last>
bool readCorner(RangesContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t value = filer->readInt32();
  currentRange(context.impl).*corner = value;
  if (last) ++context.impl.current;
  return true;
}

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
  for (std::int32_t i = qvReadTableDwgCount(filer); i > 0; --i) {
    QvTableCellRange& range = mergeRanges.emplace_back();
    for (std::int32_t* corner : {&range.topRow, &range.leftColumn, &range.bottomRow, &range.rightColumn})
      *corner = filer->readInt32();
  }
}

QvResultCode QvDbFormattedTableData::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbLinkedTableData::readDwgFields(filer)) return result;
  formattedImpl()->readDwgFormatted(filer, false);
  return eQvOk;
}

QvResultCode QvDbFormattedTableData::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbLinkedTableData::writeDwgFields(filer)) return result;
  formattedImpl()->writeDwgFormatted(filer, false);
  return eQvOk;
}

QvResultCode QvDbFormattedTableData::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbLinkedTableData::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(QvString(kFormattedMarker))) return eQvOk;
  RangesReading reading{*formattedImpl()};
  QvFieldContext<RangesReading> context{reading, this, false};
  kFormattedRows.readDxfSubclass(context, filer, [](int) { return false; });
  return eQvOk;
}

QvResultCode QvDbFormattedTableData::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbLinkedTableData::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(QvString(kFormattedMarker));
  RangesReading reading{*formattedImpl()};
  const QvFieldContext<RangesReading> context{reading, const_cast<QvDbFormattedTableData*>(this), false};
  kFormattedRows.writeDxf(context, filer);
  return eQvOk;
}
