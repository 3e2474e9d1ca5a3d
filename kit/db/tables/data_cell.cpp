/*
 * Holds one typed value in each cell and an array of shared cells in each column. A cell's setters
 * store the value and its type code together, and the column's calls check an index against the
 * length before they touch the array.
 */
#include "kit/db/tables/data_cell.h"

QV_RX_DEFINE_MEMBERS(QvDbDataCell, QvRxObject, QvDbDataCell::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbDataColumn, QvRxObject, QvDbDataColumn::constructInstance)

QvRxObject* QvDbDataCell::constructInstance() { return QvRxObjectImpl<QvDbDataCell>::createObject().detach(); }
QvRxObject* QvDbDataColumn::constructInstance() { return QvRxObjectImpl<QvDbDataColumn>::createObject().detach(); }

// The five id setters all end here and differ only in the type code they pass.
void QvDbDataCell::setId(QvDbObjectId id, std::int32_t type) {
  value_.setObjectId(id);
  type_ = type;
}

void QvDbDataCell::setVector(const QvGeVector3d& vector) {
  // Vectors are stored as points, so the type code alone tells the two apart; vectorValue turns
  // the point back into a vector.
  value_.setPoint3d(QvGePoint3d(vector.x, vector.y, vector.z));
  type_ = kQvDataCellVector;
}

void QvDbDataCell::setPoint(const QvGePoint3d& point) {
  value_.setPoint3d(point);
  type_ = kQvDataCellPoint;
}

void QvDbDataCell::setText(const QvString& text) {
  value_.setString(text);
  type_ = kQvDataCellText;
}

void QvDbDataCell::setReal(double value) {
  value_.setDouble(value);
  type_ = kQvDataCellReal;
}

void QvDbDataCell::setInt32(std::int32_t value) {
  value_.setInt32(value);
  type_ = kQvDataCellInt32;
}

void QvDbDataCell::setBoolean(bool value) {
  value_.setBool(value);
  type_ = kQvDataCellBoolean;
}

QvGeVector3d QvDbDataCell::vectorValue() const {
  const QvGePoint3d& point = value_.getPoint3d();
  return QvGeVector3d(point.x, point.y, point.z);
}

void QvDbDataColumn::setCellCapacity(std::uint32_t n) {
  if (n <= cells_.length()) return;
  // The length grows along with the storage. With 3 cells and n of 8, cellCount becomes 8, places
  // 3 to 7 are null, and the next addCell goes to index 8.
  cells_.resize(n);
  cells_.setPhysicalLength(n);
}

void QvDbDataColumn::setCellGrowStep(std::int32_t step) {
  if (step != 0) growStep_ = step;
}

QvDbDataCellPtr QvDbDataColumn::cell(std::uint32_t index) const {
  // Null can mean an index past the end or a place that holds no cell.
  return index < cells_.length() ? cells_[index] : QvDbDataCellPtr();
}

void QvDbDataColumn::replaceCell(std::uint32_t index, QvDbDataCell* cell) {
  if (index < cells_.length()) cells_.setAt(index, QvDbDataCellPtr(cell));
}

void QvDbDataColumn::addCell(QvDbDataCell* cell) { cells_.append(QvDbDataCellPtr(cell)); }

void QvDbDataColumn::insertCell(std::uint32_t index, QvDbDataCell* cell) {
  // An index equal to the length is ignored too, so an empty column takes its first cell through
  // addCell.
  if (index < cells_.length()) cells_.insertAt(index, QvDbDataCellPtr(cell));
}

void QvDbDataColumn::deleteCell(std::uint32_t index) {
  if (index < cells_.length()) cells_.removeAt(index);
}
