#include "kit/db/tables/table.h"

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// A class of the classes section: registered under its drawing name with its file facts.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbTable, "AcDbTable", QvDbBlockReference, QvDbTable::constructInstance, kQvDwgVersionR2004, 0, 1025,
                           u"ACAD_TABLE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTable, QvDbTableImpl)

namespace {

using Kind = QvTablePropertyKind;

// The first key of each range of table keys and the flag bits it spans.
constexpr std::int32_t kBorderColorKey = 40;
constexpr std::int32_t kBorderLineWeightKey = 70;
constexpr std::int32_t kBorderVisibilityKey = 100;
constexpr int kTableBits = 26;
constexpr int kBorderBits = 18;
// Keys 24-26 (bits 23-25), the data formats, are filed only after 2004.
constexpr int kFirstFormatBit = 23;
// The fewest units of a DWG cell record (its fixed items) and of a width or height.
constexpr std::uint32_t kCellUnits = 18;
constexpr std::uint32_t kRealUnits = 2;

bool formatsFiled(int version) { return version > kQvDwgVersionR2004; }

// The keys whose values file nothing (key 2) or, in this version, nothing (the data formats
// before 2007) keep their bits without a value.
bool keyFilesValue(std::int32_t key, int version) {
  if (qvTablePropertyKind(key) == Kind::kNone) return false;
  return key < kFirstFormatBit + 1 || key > kFirstFormatBit + 3 || formatsFiled(version);
}

// The bits of word whose keys the list holds, or which file no value.
std::uint32_t heldBits(const QvDbTableImpl& impl, std::uint32_t word, std::int32_t firstKey, int bits, int version) {
  for (int bit = 0; bit < bits; ++bit) {
    const std::int32_t key = firstKey + bit;
    if ((word & (1u << bit)) && keyFilesValue(key, version) && impl.findTableProperty(key) == nullptr)
      word &= ~(1u << bit);
  }
  return word;
}

// One override section: a flag, the flags word, then a value for each set bit.
void readDwgSection(QvDbTableImpl& impl, QvDbDwgFiler* filer, std::uint32_t& word, std::int32_t firstKey, int bits) {
  if (!filer->readBoolean()) return;
  word = std::uint32_t(filer->readInt32());
  const int version = filer->dwgVersion();
  for (int bit = 0; bit < bits; ++bit) {
    const std::int32_t key = firstKey + bit;
    if (!(word & (1u << bit))) continue;
    if (qvTablePropertyKind(key) != Kind::kNone && !keyFilesValue(key, version)) continue;
    impl.setTableProperty(key, qvReadDwgTableProperty(qvTablePropertyKind(key), filer));
  }
}

void writeDwgSection(const QvDbTableImpl& impl, QvDbDwgFiler* filer, std::uint32_t stored, std::int32_t firstKey,
                     int bits) {
  const int version = filer->dwgVersion();
  const std::uint32_t word = heldBits(impl, stored, firstKey, bits, version);
  filer->writeBoolean(word != 0);
  if (word == 0) return;
  filer->writeInt32(std::int32_t(word));
  for (int bit = 0; bit < bits; ++bit) {
    const std::int32_t key = firstKey + bit;
    if ((word & (1u << bit)) == 0 || !keyFilesValue(key, version)) continue;
    if (const QvTableVariant* held = impl.findTableProperty(key))
      qvWriteDwgTableProperty(qvTablePropertyKind(key), *held, filer);
  }
}

void readDwgLegacy(QvDbTableImpl& impl, QvDbDwgFiler* filer) {
  impl.regenFlags = filer->readInt16();
  impl.tableStyleId = filer->readHardPointer();
  impl.horizontalDirection = filer->readVector3d();
  impl.numColumns = qvReadDwgTableCount(filer, kRealUnits);
  impl.numRows = qvReadDwgTableCount(filer, kRealUnits);
  // Every cell takes its fixed items: a grid the record cannot hold is damage, found before
  // the grid is sized.
  if (std::uint64_t(impl.numRows) * impl.numColumns * kCellUnits > qvDwgUnitsLeft(filer))
    qvRaise(eQvObjectImproperlyRead);
  impl.columnWidths.resize(impl.numColumns);
  for (std::uint32_t i = 0; i < impl.numColumns; ++i) impl.columnWidths.setAt(i, filer->readDouble());
  impl.rowHeights.resize(impl.numRows);
  for (std::uint32_t i = 0; i < impl.numRows; ++i) impl.rowHeights.setAt(i, filer->readDouble());
  impl.resizeCellGrid();
  for (std::uint32_t row = 0; row < impl.numRows && impl.numColumns != 0; ++row)
    for (std::uint32_t column = 0; column < impl.numColumns; ++column) impl.cellAt(row, column)->readDwg(filer);
  readDwgSection(impl, filer, impl.tableOverrideFlags, 1, kTableBits);
  readDwgSection(impl, filer, impl.borderColorFlags, kBorderColorKey, kBorderBits);
  readDwgSection(impl, filer, impl.borderLineWeightFlags, kBorderLineWeightKey, kBorderBits);
  readDwgSection(impl, filer, impl.borderVisibilityFlags, kBorderVisibilityKey, kBorderBits);
}

void writeDwgLegacy(const QvDbTableImpl& impl, QvDbDwgFiler* filer) {
  if (impl.columnWidths.length() < impl.numColumns || impl.rowHeights.length() < impl.numRows)
    qvRaise(eQvInvalidIndex);
  filer->writeInt16(std::int16_t(impl.regenFlags));
  filer->writeHardPointer(impl.tableStyleId);
  filer->writeVector3d(impl.horizontalDirection);
  filer->writeInt32(std::int32_t(impl.numColumns));
  filer->writeInt32(std::int32_t(impl.numRows));
  for (std::uint32_t i = 0; i < impl.numColumns; ++i) filer->writeDouble(impl.columnWidths[i]);
  for (std::uint32_t i = 0; i < impl.numRows; ++i) filer->writeDouble(impl.rowHeights[i]);
  for (std::uint32_t row = 0; row < impl.numRows && impl.numColumns != 0; ++row) {
    for (std::uint32_t column = 0; column < impl.numColumns; ++column) {
      const QvDbTableCell* cell = impl.cellAt(row, column);
      if (cell == nullptr) qvRaise(eQvInvalidIndex);
      cell->writeDwg(filer);
    }
  }
  writeDwgSection(impl, filer, impl.tableOverrideFlags, 1, kTableBits);
  writeDwgSection(impl, filer, impl.borderColorFlags, kBorderColorKey, kBorderBits);
  writeDwgSection(impl, filer, impl.borderLineWeightFlags, kBorderLineWeightKey, kBorderBits);
  writeDwgSection(impl, filer, impl.borderVisibilityFlags, kBorderVisibilityKey, kBorderBits);
}

// The kit draws a table from its cell records, made from the content a 2010 record holds; a
// table without content (read from an older file or DXF) is given one made from its records
// when it is written in that form, and a content the records were edited since is brought up
// to date from them first. Any error of either copy is reported as a form the kit cannot file
// (3): a table read from a 2010 file then stays what the file held.

bool currentLayout(const QvDbDwgFiler* filer) {
  return filer->filerKind() == kQvFileFiler && filer->dwgVersion() >= kQvDwgVersionR2010Early;
}

}  // namespace

QvTablePropertyKind qvTablePropertyKind(std::int32_t key) {
  if (key >= kBorderVisibilityKey) return Kind::kVisible;
  if (key >= kBorderLineWeightKey) return Kind::kInt16;
  if (key >= kBorderColorKey) return Kind::kColor;
  static const Kind kTableKinds[kTableBits] = {
      Kind::kBool,  Kind::kNone,  Kind::kInt16, Kind::kReal,  Kind::kReal,  Kind::kColor, Kind::kColor,
      Kind::kColor, Kind::kBool,  Kind::kBool,  Kind::kBool,  Kind::kColor, Kind::kColor, Kind::kColor,
      Kind::kInt16, Kind::kInt16, Kind::kInt16, Kind::kId,    Kind::kId,    Kind::kId,    Kind::kReal,
      Kind::kReal,  Kind::kReal,  Kind::kFormat, Kind::kFormat, Kind::kFormat};
  return key >= 1 && key <= kTableBits ? kTableKinds[key - 1] : Kind::kNone;
}

// ---- the record

QvDbTableImpl::QvDbTableImpl() {
  columnWidths.resize(1);
  rowHeights.resize(1);
  cells.append(QvArray<QvDbTableCell>());
  cells.at(0).append(QvDbTableCell());
}

std::uint32_t& QvDbTableImpl::flagWordOfKey(std::int32_t key) {
  if (key >= kBorderVisibilityKey) return borderVisibilityFlags;
  if (key >= kBorderLineWeightKey) return borderLineWeightFlags;
  if (key >= kBorderColorKey) return borderColorFlags;
  return tableOverrideFlags;
}

std::uint32_t QvDbTableImpl::bitOfKey(std::int32_t key) {
  if (key >= kBorderVisibilityKey) return 1u << std::uint32_t(key - kBorderVisibilityKey);
  if (key >= kBorderLineWeightKey) return 1u << std::uint32_t(key - kBorderLineWeightKey);
  if (key >= kBorderColorKey) return 1u << std::uint32_t(key - kBorderColorKey);
  return key >= 1 ? 1u << std::uint32_t(key - 1) : 0u;
}

QvDbTableCell* QvDbTableImpl::cellAt(std::uint32_t row, std::uint32_t column) {
  if (row >= cells.length() || column >= cells[row].length()) return nullptr;
  return &cells.at(row).at(column);
}

const QvDbTableCell* QvDbTableImpl::cellAt(std::uint32_t row, std::uint32_t column) const {
  if (row >= cells.length() || column >= cells[row].length()) return nullptr;
  return &cells[row][column];
}

void QvDbTableImpl::resizeCellGrid() {
  QvArray<QvArray<QvDbTableCell>> grid;
  grid.resize(numRows);
  for (std::uint32_t row = 0; row < numRows; ++row) grid.at(row).resize(numColumns);
  cells = grid;
  rowHeights.resize(numRows, 0.0);
  columnWidths.resize(numColumns, 0.0);
}

// ---- access

std::uint32_t QvDbTable::numRows() const {
  requireReadAccess();
  return tableImpl()->numRows;
}

std::uint32_t QvDbTable::numColumns() const {
  requireReadAccess();
  return tableImpl()->numColumns;
}

QvDbObjectId QvDbTable::tableStyle() const {
  requireReadAccess();
  return tableImpl()->tableStyleId;
}

QvDbTableCell QvDbTable::cell(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  const QvDbTableCell* found = tableImpl()->cellAt(row, column);
  if (found == nullptr) qvRaise(eQvInvalidInput);
  return *found;
}

std::vector<std::uint8_t> QvDbTableImpl::cellRecordBytes() const {
  QvStaticRxObject<QvDbDwgCopyFiler> filer;
  writeDwgLegacy(*this, &filer);
  std::vector<std::uint8_t> bytes(std::size_t(filer.length()));
  filer.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

QvResultCode QvDbTable::syncContentSize() {
  QvDbTableImpl& impl = *tableImpl();
  if (impl.numRows == 0 || impl.numColumns == 0) return eQvInvalidInput;
  requireWriteAccess();
  QvDbTableContent& content = impl.contentObject();
  // A content made on first use takes the table's style, whose cell styles name its rows.
  if (content.tableStyleId().isNull()) content.assignTableStyleId(impl.openTableStyle()->objectId());
  const std::int32_t rows = std::int32_t(impl.numRows), columns = std::int32_t(impl.numColumns);
  if (content.rowTotal() != rows || content.columnTotal() != columns) content.resizeGrid(rows, columns);
  if (isFlag5())  // a new table: its rows named by their kind
    for (std::int32_t row = 0; row < rows; ++row)
      content.assignCellStyleName(row, -1, QvString(row == 0 ? u"_TITLE" : row == 1 ? u"_HEADER" : u"_DATA"));
  return eQvOk;
}

// ---- DWG

namespace {

using DwgContext = QvFieldContext<QvDbTableImpl>;

// The table part is the filer's form of it: the current layout's, from which the cell records
// are made when read, or the legacy one (the rows list none of it).
const QvFieldRows<QvDbTableImpl> kNoTableRows;

QvResultCode readDwgItems(DwgContext& context, QvDbDwgFiler* filer) {
  QvDbTableImpl& impl = context.impl;
  if (!currentLayout(filer)) {
    readDwgLegacy(impl, filer);
    return eQvOk;
  }
  impl.readDwgCurrent(filer);
  qvTableFormNotFiled([&] {
    impl.copyCellsFromContent(impl.contentObject());
    impl.markContentInStep();
  });
  return eQvOk;
}

QvResultCode writeDwgItems(DwgContext& context, QvDbDwgFiler* filer) {
  QvDbTableImpl& impl = context.impl;
  if (!currentLayout(filer)) {
    writeDwgLegacy(impl, filer);
    return eQvOk;
  }
  qvTableFormNotFiled([&] {
    // The content written holds the records' edits since it was read.
    if (impl.contentObject().rowTotal() == 0)
      impl.copyCellsToContent(impl.contentObject());
    else
      impl.bringContentUpToDate();
    impl.markContentInStep();
  });
  impl.writeDwgCurrent(filer);
  return eQvOk;
}

const QvRowFiling<QvDbTableImpl> kTableDwgFiling{
    .rows = kNoTableRows, .writeDwgItems = writeDwgItems, .readDwgItems = readDwgItems};

}  // namespace

QV_ROW_FILING_DWG(QvDbTable, QvDbBlockReference, tableImpl, kTableDwgFiling)
