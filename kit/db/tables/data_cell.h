// The cells and columns of a data table. A cell keeps one typed value and the cell type that
// says what it is; a column keeps a name, a value type (how the table files its cells) and
// its cells in row order. Both are counted run-time objects shared, never copied, by their
// holders; the table checks its open mode before it touches them and files them itself.
#pragma once

#include <cstdint>

#include "kit/db/fields/field_variant.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

// The cell types, which are also the columns' value types.
enum QvDbDataCellType : std::int32_t {
  kQvDataCellNone = 0,
  kQvDataCellInt32 = 1,
  kQvDataCellReal = 2,
  kQvDataCellText = 3,
  kQvDataCellPoint = 4,
  kQvDataCellObjectId = 5,
  kQvDataCellHardOwnerId = 6,
  kQvDataCellSoftOwnerId = 7,
  kQvDataCellHardPointerId = 8,
  kQvDataCellSoftPointerId = 9,
  kQvDataCellBoolean = 10,
  kQvDataCellVector = 11,
};

class QvDbDataCell : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDataCell)

  QvDbDataCell() = default;
  static QvRxObject* constructInstance();

  // The type to 0; the value stays.
  virtual void resetType() { type_ = kQvDataCellNone; }
  // Each stores its value (ids and both 3D kinds share one storage) and sets the cell type.
  virtual void setSoftPointerId(QvDbObjectId id) { setId(id, kQvDataCellSoftPointerId); }
  virtual void setHardPointerId(QvDbObjectId id) { setId(id, kQvDataCellHardPointerId); }
  virtual void setSoftOwnerId(QvDbObjectId id) { setId(id, kQvDataCellSoftOwnerId); }
  virtual void setHardOwnerId(QvDbObjectId id) { setId(id, kQvDataCellHardOwnerId); }
  virtual void setObjectId(QvDbObjectId id) { setId(id, kQvDataCellObjectId); }
  virtual void setVector(const QvGeVector3d& vector);
  virtual void setPoint(const QvGePoint3d& point);
  virtual void setText(const QvString& text);
  virtual void setReal(double value);
  virtual void setInt32(std::int32_t value);
  virtual void setBoolean(bool value);

  // The getters answer by the kind of value held, not by the cell type: QvError_InvalidVariantType
  // (68) for another kind. Any id answers every id getter; a point and a vector answer both.
  virtual QvDbObjectId softPointerIdValue() const { return value_.getObjectId(); }
  virtual QvDbObjectId hardPointerIdValue() const { return value_.getObjectId(); }
  virtual QvDbObjectId softOwnerIdValue() const { return value_.getObjectId(); }
  virtual QvDbObjectId hardOwnerIdValue() const { return value_.getObjectId(); }
  virtual QvDbObjectId objectIdValue() const { return value_.getObjectId(); }
  virtual QvGeVector3d vectorValue() const;
  virtual QvGePoint3d pointValue() const { return value_.getPoint3d(); }
  virtual QvString textValue() const { return value_.getString(); }
  virtual double realValue() const { return value_.getDouble(); }
  // A boolean or an integer of up to 32 bits.
  virtual std::int32_t int32Value() const { return value_.asInt32(); }
  virtual bool booleanValue() const { return value_.getBool(); }
  virtual std::int32_t type() const { return type_; }

 private:
  void setId(QvDbObjectId id, std::int32_t type);

  QvFieldVariant value_;
  std::int32_t type_ = kQvDataCellNone;
};
using QvDbDataCellPtr = QvSmartPtr<QvDbDataCell>;

class QvDbDataColumn : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDataColumn)

  QvDbDataColumn() = default;
  static QvRxObject* constructInstance();

  virtual std::uint32_t cellCapacity() const { return cells_.capacity(); }
  virtual std::int32_t cellGrowStep() const { return growStep_; }
  // Longer than the cells: places holding no cell are added up to n and the storage is n.
  virtual void setCellCapacity(std::uint32_t n);
  // 0 is ignored; a negative step is a percentage of the length.
  virtual void setCellGrowStep(std::int32_t step);
  virtual void setValueType(std::int32_t type) { valueType_ = type; }
  virtual std::int32_t valueType() const { return valueType_; }
  virtual void setName(const QvString& name) { name_ = name; }
  virtual QvString name() const { return name_; }

  // Indices are below the cell count or the call does nothing (null for cell).
  virtual QvDbDataCellPtr cell(std::uint32_t index) const;
  virtual void replaceCell(std::uint32_t index, QvDbDataCell* cell);
  virtual void addCell(QvDbDataCell* cell);
  virtual void insertCell(std::uint32_t index, QvDbDataCell* cell);
  virtual void deleteCell(std::uint32_t index);
  virtual std::uint32_t cellCount() const { return cells_.length(); }

 private:
  QvArray<QvDbDataCellPtr> cells_;
  std::int32_t growStep_ = kQvArrayDefaultGrowBy;
  std::int32_t valueType_ = kQvDataCellNone;
  QvString name_;
};
using QvDbDataColumnPtr = QvSmartPtr<QvDbDataColumn>;
