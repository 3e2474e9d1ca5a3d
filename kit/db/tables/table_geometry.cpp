/*
 * Walks a grid of cells, row by row, between the object and its DWG or DXF record. Four steps near
 * the end go through the grid and leave the repeated parts to the record types. DXF values are
 * found by their codes, but two groups also steer the reading: the cell count starts the cells,
 * and a content count closes the groups of a cell. Both readers build the grid aside and hand it
 * over once it is complete, so an error part way leaves the object's earlier grid in place. The
 * writers raise when the counts promise more than the arrays hold.
 */
#include "kit/db/tables/table_geometry.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/tables/table_cell.h"
#include "kit/db/tables/table_rows.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbTableGeometry, "AcDbTableGeometry", QvDbObject, QvDbTableGeometry::constructInstance, kQvDwgVersionR2007,
                           1, 0x480, u"TABLEGEOMETRY", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTableGeometry, QvDbTableGeometryImpl)

namespace {

using Impl = QvDbTableGeometryImpl;

const char16_t kMarker[] = u"AcDbTableGeometry";

// The DXF groups of the object, its cells and their contents (filed by hand: the cells and
// contents repeat by their counts).
QV_FIELD_ROWS_BEGIN(QvDbTableGeometryImpl)
    {.member = "rows", .dxf = 90},
    {.member = "columns", .dxf = 91},
    {.member = "cellCount", .dxf = 92},
    {.member = "flags", .dxf = 93},
    {.member = "firstReal", .dxf = 40},
    {.member = "secondReal", .dxf = 41},
    {.member = "objectRef", .dxf = 330},
    {.member = "contentCount", .dxf = 94},
    {.member = "firstVector", .dxf = 10},
    {.member = "secondVector", .dxf = 11},
    {.member = "firstContentReal", .dxf = 43},
    {.member = "secondContentReal", .dxf = 44},
    {.member = "thirdContentReal", .dxf = 45},
    {.member = "fourthContentReal", .dxf = 46},
    {.member = "contentEnd", .dxf = 95},
QV_FIELD_ROWS_END(kGeometryGroups)

int group(const char* member) { return qvTableRowGroup(kGeometryGroups, member); }

// The fewest units a DWG cell and a DWG content take.
constexpr std::uint32_t kCellUnits = 8;
constexpr std::uint32_t kContentUnits = 12;

// Gives the field a group code fills, or null for a code that is none of the four reals, so
// readDxf can test and fetch in one condition. Code 45 gives the address of thirdReal.
double* contentReal(QvCellContentGeometry& content, int code) {
  if (code == group("firstContentReal")) return &content.firstReal;
  if (code == group("secondContentReal")) return &content.secondReal;
  if (code == group("thirdContentReal")) return &content.thirdReal;
  if (code == group("fourthContentReal")) return &content.fourthReal;
  return nullptr;
}

}  // namespace

// ---- records

void QvCellContentGeometry::readDwg(QvDbDwgFiler* filer) {
  firstVector = filer->readVector3d();
  secondVector = filer->readVector3d();
  firstReal = filer->readDouble();
  secondReal = filer->readDouble();
  thirdReal = filer->readDouble();
  fourthReal = filer->readDouble();
  // The writer closes a content with a zero here. It is read so that the filer stands at the next
  // content, and then dropped.
  filer->readInt32();
}

// Must keep the field order of readDwg: the values carry no codes, so a swapped pair would land in
// the wrong fields without an error.
void QvCellContentGeometry::writeDwg(QvDbDwgFiler* filer) const {
  filer->writeVector3d(firstVector);
  filer->writeVector3d(secondVector);
  filer->writeDouble(firstReal);
  filer->writeDouble(secondReal);
  filer->writeDouble(thirdReal);
  filer->writeDouble(fourthReal);
  filer->writeInt32(0);
}

// Takes the groups in any order; a field whose group is left out keeps the value it had.
void QvCellContentGeometry::readDxf(QvDbDxfFiler* filer) {
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == group("firstVector")) {
      firstVector = filer->readVector3d();
    } else if (code == group("secondVector")) {
      secondVector = filer->readVector3d();
    } else if (double* real = contentReal(*this, code)) {
      *real = filer->readDouble();
    } else if (code == group("contentEnd")) {
      // An end mark with a value other than 0 does not end the content, and reading goes on with
      // the next group.
      if (filer->readInt32() == 0) return;
    } else {
      // The value of an unknown group has to be consumed too, so that what is read next as a code
      // really is one.
      qvSkipDxfGroup(filer);
    }
  }
}

void QvCellContentGeometry::writeDxf(QvDbDxfFiler* filer) const {
  filer->writeVector3d(group("firstVector"), firstVector);
  filer->writeVector3d(group("secondVector"), secondVector);
  filer->writeDouble(group("firstContentReal"), firstReal);
  filer->writeDouble(group("secondContentReal"), secondReal);
  filer->writeDouble(group("thirdContentReal"), thirdReal);
  filer->writeDouble(group("fourthContentReal"), fourthReal);
  // Has to come last: readDxf returns at this mark, and a group after it would be taken for the
  // next content or cell.
  filer->writeInt32(group("contentEnd"), 0);
}

// Stops right after the last content, which leaves the filer at the first group of the next cell.
// Flags or reals that come after the count therefore belong to the next cell.
bool QvCellGeometry::readDxf(QvDbDxfFiler* filer) {
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == group("firstReal")) {
      firstReal = filer->readDouble();
    } else if (code == group("secondReal")) {
      secondReal = filer->readDouble();
    } else if (code == group("flags")) {
      flags = filer->readInt32();
    } else if (code == group("objectRef")) {
      objectRef = filer->readObjectId();
    } else if (code == group("contentCount")) {
      contentCount = filer->readInt32();
      // Contents grow as they are read: a count the file does not back costs nothing.
      contents = QvArray<QvCellContentGeometry>();
      // A content without its end mark runs on to the end of the data. With a count of 2 the loop
      // then stops after one content, and the check below raises.
      for (std::int32_t i = 0; i < contentCount && !filer->atSubclassDataEnd(); ++i) {
        QvCellContentGeometry content;
        content.readDxf(filer);
        contents.append(content);
      }
      // A negative count skips the loop and is caught by the first test, before the cast could
      // turn it into a large positive number.
      if (contentCount < 0 || contents.length() != std::uint32_t(contentCount)) qvRaise(eQvBadDxfSequence);
      return true;
    } else {
      qvSkipDxfGroup(filer);
    }
  }
  // No content count was met, so the cell is incomplete; readDxfGroups turns this answer into
  // eQvBadDxfSequence.
  return false;
}

void QvCellGeometry::writeDxf(QvDbDxfFiler* filer) const {
  // An array longer than the count is accepted and its surplus is not written; a shorter one would
  // be indexed past its end.
  if (contentCount < 0 || contents.length() < std::uint32_t(contentCount)) qvRaise(eQvInvalidIndex);
  filer->writeInt32(group("flags"), flags);
  filer->writeDouble(group("firstReal"), firstReal);
  filer->writeDouble(group("secondReal"), secondReal);
  filer->writeObjectId(group("objectRef"), objectRef);
  // Follows the cell's other groups because readDxf goes on to the contents as soon as it meets
  // this one.
  filer->writeInt32(group("contentCount"), contentCount);
  for (std::int32_t i = 0; i < contentCount; ++i) contents[std::uint32_t(i)].writeDxf(filer);
}

// ---- the object

namespace {

// The casts turn a negative index into a large one, -1 into 4294967295, so one comparison covers
// both ends. The column is tested against the length of its own row.
const QvCellGeometry& filedCell(const Impl& impl, std::int32_t row, std::int32_t column) {
  if (std::uint32_t(row) >= impl.cells.length() || std::uint32_t(column) >= impl.cells[std::uint32_t(row)].length())
    qvRaise(eQvInvalidIndex);
  return impl.cells[std::uint32_t(row)][std::uint32_t(column)];
}

using Context = QvFieldContext<Impl>;

QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const std::uint32_t rows = qvReadDwgTableCount(filer);
  const std::uint32_t columns = qvReadDwgTableCount(filer);
  filer->readInt32();
  // Tested before the grid is allocated, so a damaged count cannot claim memory the record does
  // not back: 1000 by 1000 cells need at least 8,000,000 units. The product is taken in 64 bits
  // because 65536 by 65536 would wrap to 0 in 32.
  if (std::uint64_t(rows) * columns * kCellUnits > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  QvArray<QvArray<QvCellGeometry>> cells;
  // Without columns the grid stays empty and no row is visited, though the row count itself is
  // still kept.
  cells.resize(columns == 0 ? 0 : rows);
  for (std::uint32_t row = 0; row < rows && columns != 0; ++row) {
    QvArray<QvCellGeometry>& cellsOfRow = cells.at(row);
    cellsOfRow.resize(columns);
    for (std::uint32_t column = 0; column < columns; ++column) {
      QvCellGeometry& cell = cellsOfRow.at(column);
      cell.flags = filer->readInt32();
      cell.firstReal = filer->readDouble();
      cell.secondReal = filer->readDouble();
      cell.objectRef = filer->readSoftPointer();
      cell.contentCount = std::int32_t(qvReadDwgTableCount(filer, kContentUnits));
      cell.contents.resize(std::uint32_t(cell.contentCount));
      for (std::int32_t i = 0; i < cell.contentCount; ++i) cell.contents.at(std::uint32_t(i)).readDwg(filer);
    }
  }
  impl.rows = std::int32_t(rows);
  impl.columns = std::int32_t(columns);
  impl.cells = cells;
  return eQvOk;
}

// Follows the order of readDwgItems value by value. The loops run over rows and columns, not over
// the array lengths, so filedCell raises when the array is smaller than the size just written.
QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  const Impl& impl = context.impl;
  filer->writeInt32(impl.rows);
  filer->writeInt32(impl.columns);
  filer->writeInt32(impl.rows * impl.columns);
  for (std::int32_t row = 0; row < impl.rows && impl.columns > 0; ++row) {
    for (std::int32_t column = 0; column < impl.columns; ++column) {
      const QvCellGeometry& cell = filedCell(impl, row, column);
      if (cell.contentCount < 0 || cell.contents.length() < std::uint32_t(cell.contentCount)) qvRaise(eQvInvalidIndex);
      filer->writeInt32(cell.flags);
      filer->writeDouble(cell.firstReal);
      filer->writeDouble(cell.secondReal);
      filer->writeSoftPointer(cell.objectRef);
      filer->writeInt32(cell.contentCount);
      for (std::int32_t i = 0; i < cell.contentCount; ++i) cell.contents[std::uint32_t(i)].writeDwg(filer);
    }
  }
  return eQvOk;
}

QvResultCode writeDxfGroups(Context& context, QvDbDxfFiler* filer) {
  const Impl& impl = context.impl;
  filer->writeInt32(group("rows"), impl.rows);
  filer->writeInt32(group("columns"), impl.columns);
  // Has to follow rows and columns: the reader starts on the cells at this group, with the two
  // sizes it has read by then.
  filer->writeInt32(group("cellCount"), impl.rows * impl.columns);
  for (std::int32_t row = 0; row < impl.rows && impl.columns > 0; ++row)
    for (std::int32_t column = 0; column < impl.columns; ++column) filedCell(impl, row, column).writeDxf(filer);
  return eQvOk;
}

QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  std::int32_t rows = 0, columns = 0;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == group("rows")) {
      rows = filer->readInt32();
    } else if (code == group("columns")) {
      columns = filer->readInt32();
    } else if (code == group("cellCount")) {
      // The number itself is not used; the group marks where the cells begin.
      filer->readInt32();
      // The grid grows as its cells are read: a size the record does not back is damage.
      if (rows < 0 || columns < 0) qvRaise(eQvBadDxfSequence);
      QvArray<QvArray<QvCellGeometry>> cells;
      for (std::int32_t row = 0; row < rows && columns != 0; ++row) {
        QvArray<QvCellGeometry> cellsOfRow;
        for (std::int32_t column = 0; column < columns; ++column) {
          QvCellGeometry cell;
          // The record ended inside the grid. With 2 by 3 announced and four cells present, the
          // fifth call finds no groups and this raises.
          if (!cell.readDxf(filer)) qvRaise(eQvBadDxfSequence);
          cellsOfRow.append(cell);
        }
        cells.append(cellsOfRow);
      }
      impl.rows = rows;
      impl.columns = columns;
      impl.cells = cells;
    } else {
      qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

// The grid is a stream the rows cannot hold (cells and contents repeat by their counts): the
// steps walk it, the rows name its codes.
const QvRowFiling<Impl> kGeometryFiling{.rows = kGeometryGroups,
                                        .marker = kMarker,
                                        .writeDwgItems = writeDwgItems,
                                        .readDwgItems = readDwgItems,
                                        .writeDxfGroups = writeDxfGroups,
                                        .readDxfGroupsBy = readDxfGroups};

}  // namespace

QV_ROW_FILING(QvDbTableGeometry, QvDbObject, geometryImpl, kGeometryFiling)
