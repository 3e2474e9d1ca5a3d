#include "kit/db/tables/data_table.h"

#include <algorithm>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/tables/table_rows.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbDataTable, "AcDbDataTable", QvDbObject, QvDbDataTable::constructInstance, kQvDwgVersionR2000, 20, 0,
                           u"DATATABLE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDataTable, QvDbDataTableImpl)

namespace {

using Impl = QvDbDataTableImpl;
using Context = QvFieldContext<Impl>;

// The marker of 2004 and later files, and the one earlier files write (matched exactly).
const char16_t kDataTableMarker[] = u"AcDbDataTable";
const char16_t kOldDataTableMarker[] = u"ACDBDATATABLE";

// How the cells of a column of each value type are filed: the DWG item, the row whose DXF
// group carries them, and what a DXF cell of that group becomes. Value types outside 1-11
// file no value.
struct CellKind {
  const char* dxfMember;
  void (*writeDwg)(QvDbDwgFiler* filer, const QvDbDataCell& cell);
  void (*readDwg)(QvDbDwgFiler* filer, QvDbDataCell& cell);
  void (*writeDxf)(QvDbDxfFiler* filer, int group, const QvDbDataCell& cell);
  void (*readDxf)(QvDbDxfFiler* filer, QvDbDataCell& cell);
};

const CellKind kCellKinds[] = {
    {"int32Cells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeInt32(c.int32Value()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setInt32(f->readInt32()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeInt32(g, c.int32Value()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setInt32(f->readInt32()); }},
    {"realCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeDouble(c.realValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setReal(f->readDouble()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeDouble(g, c.realValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setReal(f->readDouble()); }},
    {"textCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeString(c.textValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setText(f->readString()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeString(g, c.textValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setText(f->readStringValue()); }},
    {"pointCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writePoint3d(c.pointValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setPoint(f->readPoint3d()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writePoint3d(g, c.pointValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setPoint(f->readPoint3d()); }},
    {"objectIdCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeHardPointer(c.objectIdValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setObjectId(f->readHardPointer()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeObjectId(g, c.objectIdValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setObjectId(f->readObjectId()); }},
    {"hardOwnerCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeHardOwner(c.objectIdValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setObjectId(f->readHardOwner()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeObjectId(g, c.objectIdValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setHardOwnerId(f->readObjectId()); }},
    {"softOwnerCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeSoftOwner(c.objectIdValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setObjectId(f->readSoftOwner()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeObjectId(g, c.objectIdValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setSoftOwnerId(f->readObjectId()); }},
    {"hardPointerCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeHardPointer(c.objectIdValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setObjectId(f->readHardPointer()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeObjectId(g, c.objectIdValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setHardPointerId(f->readObjectId()); }},
    {"softPointerCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeSoftPointer(c.objectIdValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setObjectId(f->readSoftPointer()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeObjectId(g, c.objectIdValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setSoftPointerId(f->readObjectId()); }},
    {"booleanCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeBoolean(c.booleanValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setBoolean(f->readBoolean()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeBool(g, c.booleanValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setBoolean(f->readBool()); }},
    {"vectorCells", [](QvDbDwgFiler* f, const QvDbDataCell& c) { f->writeVector3d(c.vectorValue()); },
     [](QvDbDwgFiler* f, QvDbDataCell& c) { c.setVector(f->readVector3d()); },
     [](QvDbDxfFiler* f, int g, const QvDbDataCell& c) { f->writeVector3d(g, c.vectorValue()); },
     [](QvDbDxfFiler* f, QvDbDataCell& c) { c.setVector(f->readVector3d()); }},
};

const CellKind* cellKindOf(std::int32_t valueType) {
  if (valueType < kQvDataCellInt32 || valueType > kQvDataCellVector) return nullptr;
  return &kCellKinds[valueType - kQvDataCellInt32];
}

// The cell a writer files; a place holding none files as an empty cell would (68).
const QvDbDataCell& filedCell(const QvDbDataColumn& column, std::uint32_t row) {
  const QvDbDataCellPtr cell = column.cell(row);
  if (cell.get() == nullptr) throw QvError_InvalidVariantType();
  return *cell;
}

QvDbDataCellPtr newCell() { return QvDbDataCell::newInstance(); }

int dxfGroupOf(const char* member);

// ---- counts: the filed ones; a count from DWG beyond what the record holds is damage.


void writeDwgColumnCount(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(impl.filedColumns); }
void readDwgColumnCount(Context& context, QvDbDwgFiler* filer) { context.impl.filedColumns = qvReadTableDwgCount(filer); }
void writeDwgRowCount(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(impl.filedRows); }
void readDwgRowCount(Context& context, QvDbDwgFiler* filer) { context.impl.filedRows = qvReadTableDwgCount(filer); }

void writeDxfColumnCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.filedColumns);
}
bool readDxfColumnCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.filedColumns = filer->readInt32();
  return true;
}
void writeDxfRowCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.filedRows);
}
bool readDxfRowCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.filedRows = filer->readInt32();
  return true;
}

// ---- columns in DWG: value type, name, then one value per row by the value type.

void writeDwgColumns(Impl& impl, QvDbDwgFiler* filer) {
  for (const QvDbDataColumnPtr& column : impl.columns) {
    filer->writeInt32(column->valueType());
    filer->writeString(column->name());
    const CellKind* kind = cellKindOf(column->valueType());
    if (kind == nullptr) continue;
    for (std::int32_t row = 0; row < impl.filedRows; ++row) kind->writeDwg(filer, filedCell(*column, std::uint32_t(row)));
  }
}

// Cells of value types that file nothing take no bits: all of a record's together may not
// outnumber the units the record had left when its columns began.
void readDwgColumns(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  std::uint64_t emptyCellsLeft = qvDwgUnitsLeft(filer);
  for (std::int32_t i = 0; i < impl.filedColumns; ++i) {
    QvDbDataColumnPtr column = QvDbDataColumn::newInstance();
    column->setValueType(filer->readInt32());
    column->setName(filer->readString());
    const CellKind* kind = cellKindOf(column->valueType());
    if (kind == nullptr) {
      if (std::uint64_t(impl.filedRows) > emptyCellsLeft) qvRaise(eQvObjectImproperlyRead);
      emptyCellsLeft -= std::uint64_t(impl.filedRows);
    }
    for (std::int32_t row = 0; row < impl.filedRows; ++row) {
      QvDbDataCellPtr cell = newCell();
      if (kind != nullptr) kind->readDwg(filer, *cell);
      column->addCell(cell.get());
    }
    impl.columns.append(column);
  }
}

// ---- columns in DXF: 92 value type and 2 name per column, then a group per cell.

void writeDxfColumns(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  for (const QvDbDataColumnPtr& column : impl.columns) {
    filer->writeInt32(group, column->valueType());
    filer->writeString(dxfGroupOf("columnName"), column->name());
    const CellKind* kind = cellKindOf(column->valueType());
    if (kind == nullptr) continue;
    const int cellGroup = dxfGroupOf(kind->dxfMember);
    for (std::int32_t row = 0; row < impl.filedRows; ++row)
      kind->writeDxf(filer, cellGroup, filedCell(*column, std::uint32_t(row)));
  }
}

// Each 92 after the first closes the column being read; the last closes when the reading ends.
bool readDxfColumn(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  Impl& impl = context.impl;
  if (impl.readColumnsSeen != 0) impl.columns.append(impl.readColumn);
  impl.readColumn = QvDbDataColumn::newInstance();
  impl.readColumn->setValueType(filer->readInt32());
  ++impl.readColumnsSeen;
  return true;
}
bool readDxfColumnName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.readColumn->setName(filer->readStringValue());
  return true;
}
template <std::int32_t valueType>
bool readDxfCell(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvDbDataCellPtr cell = newCell();
  cellKindOf(valueType)->readDxf(filer, *cell);
  context.impl.readColumn->addCell(cell.get());
  return true;
}
// The cells' rows: read only, written under their column.
constexpr QvFieldHand<Impl> cellHand(bool (*read)(Context&, QvDbDxfFiler*, int, int)) {
  return {.readDxf = read};
}

void closeDxfColumns(Context& context, QvDbFiler*) {
  Impl& impl = context.impl;
  if (impl.readColumnsSeen != 0 && impl.readColumn.get() != nullptr) impl.columns.append(impl.readColumn);
  impl.readColumn = nullptr;
  impl.readColumnsSeen = 0;
}

QV_FIELD_ROWS_BEGIN(QvDbDataTableImpl)
    {QV_MEMBER(flags), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {.member = "columnCount", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {.writeDwg = writeDwgColumnCount, .readDwg = readDwgColumnCount, .writeDxf = writeDxfColumnCount,
              .readDxf = readDxfColumnCount}},
    {.member = "rowCount", .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgRowCount, .readDwg = readDwgRowCount, .writeDxf = writeDxfRowCount,
              .readDxf = readDxfRowCount}},
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {.member = "columns", .dxf = 92, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .hand = {.writeDwg = writeDwgColumns, .readDwg = readDwgColumns, .writeDxf = writeDxfColumns,
              .readDxf = readDxfColumn}},
    {.member = "columnName", .dxf = 2, .hand = {.readDxf = readDxfColumnName}},
    {.member = "int32Cells", .dxf = 93, .hand = cellHand(readDxfCell<kQvDataCellInt32>)},
    {.member = "realCells", .dxf = 40, .hand = cellHand(readDxfCell<kQvDataCellReal>)},
    {.member = "textCells", .dxf = 3, .hand = cellHand(readDxfCell<kQvDataCellText>)},
    {.member = "pointCells", .dxf = 10, .hand = cellHand(readDxfCell<kQvDataCellPoint>)},
    {.member = "vectorCells", .dxf = 11, .hand = cellHand(readDxfCell<kQvDataCellVector>)},
    {.member = "booleanCells", .dxf = 71, .hand = cellHand(readDxfCell<kQvDataCellBoolean>)},
    {.member = "softPointerCells", .dxf = 330, .hand = cellHand(readDxfCell<kQvDataCellSoftPointerId>)},
    {.member = "objectIdCells", .dxf = 331, .hand = cellHand(readDxfCell<kQvDataCellObjectId>)},
    {.member = "hardPointerCells", .dxf = 340, .hand = cellHand(readDxfCell<kQvDataCellHardPointerId>)},
    {.member = "softOwnerCells", .dxf = 350, .hand = cellHand(readDxfCell<kQvDataCellSoftOwnerId>)},
    {.member = "hardOwnerCells", .dxf = 360, .hand = cellHand(readDxfCell<kQvDataCellHardOwnerId>)},
QV_FIELD_ROWS_END_AFTER(kDataTableRows, closeDxfColumns)

int dxfGroupOf(const char* member) { return qvTableRowGroup(kDataTableRows, member); }

const char16_t* markerFor(const QvDbObject*, const QvDbFiler* filer) {
  return filer->dwgVersion() > kQvDwgVersionR2000 ? kDataTableMarker : kOldDataTableMarker;
}

// A writing files the table's sizes as they are now.
void noteSizes(Context& context, QvDbFiler*) {
  const auto* table = static_cast<const QvDbDataTable*>(context.record);
  context.impl.filedColumns = std::int32_t(table->columnCount());
  context.impl.filedRows = std::int32_t(table->rowCount());
}
// A reading reads the columns anew (DXF: one column at a time, from the first).
void startDwg(Context& context) { context.impl.columns = QvArray<QvDbDataColumnPtr>(); }
void startDxf(Context& context) {
  startDwg(context);
  context.impl.readColumn = QvDbDataColumn::newInstance();
  context.impl.readColumnsSeen = 0;
}

const QvRowFiling<Impl> kDataTableFiling{.rows = kDataTableRows,
                                         .startDwg = startDwg,
                                         .startDxf = startDxf,
                                         .markerOf = markerFor,
                                         .prepareWrite = noteSizes};

}  // namespace

// ---- counts and storage

std::uint32_t QvDbDataTable::columnCount() const {
  requireReadAccess();
  return dataTableImpl()->columns.length();
}

std::uint32_t QvDbDataTable::rowCount() const {
  requireReadAccess();
  const QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  return columns.isEmpty() || columns[0].get() == nullptr ? 0 : columns[0]->cellCount();
}

void QvDbDataTable::setRowCapacity(std::uint32_t n) {
  requireWriteAccess();
  for (const QvDbDataColumnPtr& column : dataTableImpl()->columns)
    if (column.get() != nullptr) column->setCellCapacity(n);
}

void QvDbDataTable::setRowGrowStep(std::int32_t step) {
  requireWriteAccess();
  for (const QvDbDataColumnPtr& column : dataTableImpl()->columns)
    if (column.get() != nullptr) column->setCellGrowStep(step);
}

std::uint32_t QvDbDataTable::rowCapacity() const {
  const QvDbDataColumnPtr first = column(0);
  return first.get() == nullptr ? 0 : first->cellCapacity();
}

std::int32_t QvDbDataTable::rowGrowStep() const {
  const QvDbDataColumnPtr first = column(0);
  return first.get() == nullptr ? 0 : first->cellGrowStep();
}

void QvDbDataTable::setColumnCapacity(std::uint32_t n) {
  requireWriteAccess();
  QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  columns.resize(n);
  columns.setPhysicalLength(n);
}

void QvDbDataTable::setColumnGrowStep(std::int32_t step) {
  requireWriteAccess();
  if (step != 0) dataTableImpl()->columnGrowStep = step;
}

std::uint32_t QvDbDataTable::columnCapacity() const {
  requireReadAccess();
  return dataTableImpl()->columns.capacity();
}

std::int32_t QvDbDataTable::columnGrowStep() const {
  requireReadAccess();
  return dataTableImpl()->columnGrowStep;
}

QV_ROW_GETTER(QvDbDataTable, QvDbDataTableImpl, dataTableImpl, name, name)
QV_ROW_SETTER(QvDbDataTable, QvDbDataTableImpl, dataTableImpl, kDataTableRows, name, setName)

// ---- columns

QvDbDataColumnPtr QvDbDataTable::column(std::uint32_t index) const {
  requireReadAccess();
  const QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  return index < columns.length() ? columns[index] : QvDbDataColumnPtr();
}

void QvDbDataTable::requireColumn(std::uint32_t index) const {
  const QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  if (index >= columns.length() || columns[index].get() == nullptr) qvRaise(eQvInvalidInput);
}

QvString QvDbDataTable::nameOfColumn(std::uint32_t index) const {
  requireReadAccess();
  requireColumn(index);
  return dataTableImpl()->columns[index]->name();
}

std::int32_t QvDbDataTable::typeOfColumn(std::uint32_t index) const {
  requireReadAccess();
  requireColumn(index);
  return dataTableImpl()->columns[index]->valueType();
}

std::int32_t QvDbDataTable::reservedQuery(std::int32_t) const {
  requireReadAccess();
  return 0;
}

QvDbDataColumnPtr QvDbDataTable::madeColumn(std::int32_t valueType, const QvString& name) const {
  QvDbDataColumnPtr made = QvDbDataColumn::newInstance();
  made->setValueType(valueType);
  made->setName(name);
  for (std::uint32_t row = rowCount(); row > 0; --row) made->addCell(newCell().get());
  return made;
}

void QvDbDataTable::addColumn(std::int32_t valueType, const QvString& name) {
  requireWriteAccess();
  const QvDbDataColumnPtr made = madeColumn(valueType, name);
  dataTableImpl()->columns.append(made);
}

void QvDbDataTable::insertColumn(std::uint32_t index, std::int32_t valueType, const QvString& name) {
  requireWriteAccess();
  if (index >= dataTableImpl()->columns.length()) qvRaise(eQvInvalidInput);
  const QvDbDataColumnPtr made = madeColumn(valueType, name);
  dataTableImpl()->columns.insertAt(index, made);
}

void QvDbDataTable::deleteColumn(std::uint32_t index) {
  requireWriteAccess();
  if (index >= dataTableImpl()->columns.length()) qvRaise(eQvInvalidInput);
  dataTableImpl()->columns.removeAt(index);
}

// ---- rows

void QvDbDataTable::requireRow(std::uint32_t row) const {
  const QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  if (columns.isEmpty() || row >= rowCount()) qvRaise(eQvInvalidInput);
  // Every column must have the row: columns read from DXF or given capacity may be uneven.
  for (const QvDbDataColumnPtr& column : columns)
    if (column.get() == nullptr || row >= column->cellCount()) qvRaise(eQvInvalidInput);
}

void QvDbDataTable::requireRowCells(std::uint32_t row, const QvArray<QvDbDataCellPtr>& cells) const {
  requireRow(row);
  if (cells.length() != dataTableImpl()->columns.length()) qvRaise(eQvInvalidInput);
}

void QvDbDataTable::fetchRow(std::uint32_t row, QvArray<QvDbDataCellPtr>& cells) const {
  requireReadAccess();
  requireRow(row);
  for (const QvDbDataColumnPtr& column : dataTableImpl()->columns) cells.append(column->cell(row));
}

void QvDbDataTable::replaceRow(std::uint32_t row, const QvArray<QvDbDataCellPtr>& cells, bool) {
  requireWriteAccess();
  requireRowCells(row, cells);
  const QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  for (std::uint32_t i = 0; i < columns.length(); ++i) columns[i]->replaceCell(row, cells[i].get());
}

void QvDbDataTable::addRow(const QvArray<QvDbDataCellPtr>& cells, bool) {
  requireWriteAccess();
  const QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  if (cells.length() != columns.length()) qvRaise(eQvInvalidInput);
  for (const QvDbDataColumnPtr& column : columns)
    if (column.get() == nullptr) qvRaise(eQvInvalidInput);
  for (std::uint32_t i = 0; i < columns.length(); ++i) columns[i]->addCell(cells[i].get());
}

void QvDbDataTable::insertRow(std::uint32_t row, const QvArray<QvDbDataCellPtr>& cells, bool) {
  requireWriteAccess();
  requireRowCells(row, cells);
  const QvArray<QvDbDataColumnPtr>& columns = dataTableImpl()->columns;
  for (std::uint32_t i = 0; i < columns.length(); ++i) columns[i]->insertCell(row, cells[i].get());
}

void QvDbDataTable::deleteRow(std::uint32_t row) {
  requireWriteAccess();
  requireRow(row);
  for (const QvDbDataColumnPtr& column : dataTableImpl()->columns) column->deleteCell(row);
}

// ---- cells

QvDbDataCellPtr QvDbDataTable::cell(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  requireColumn(column);
  const QvDbDataColumnPtr& held = dataTableImpl()->columns[column];
  if (row >= held->cellCount()) qvRaise(eQvInvalidInput);
  return held->cell(row);
}

void QvDbDataTable::replaceCell(std::uint32_t row, std::uint32_t column, QvDbDataCell* cell) {
  requireWriteAccess();
  requireColumn(column);
  const QvDbDataColumnPtr& held = dataTableImpl()->columns[column];
  if (row >= held->cellCount()) qvRaise(eQvInvalidInput);
  held->replaceCell(row, cell);
}

// ---- filing

QV_ROW_FILING(QvDbDataTable, QvDbObject, dataTableImpl, kDataTableFiling)
