// The table geometry object ("TABLEGEOMETRY"): a grid of per-cell geometry records belonging
// to a table. It keeps and files the values; nothing in it computes them.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

// The geometry of one content of a cell.
struct QvCellContentGeometry {
  QvGeVector3d firstVector;
  QvGeVector3d secondVector;
  double firstReal = 0.0;
  double secondReal = 0.0;
  double thirdReal = 0.0;
  double fourthReal = 0.0;

  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;
  // The groups up to the end mark (95 with 0) or the end of the subclass data.
  void readDxf(QvDbDxfFiler* filer);
  void writeDxf(QvDbDxfFiler* filer) const;
  bool operator==(const QvCellContentGeometry&) const = default;
};

struct QvCellGeometry {
  std::int32_t flags = 0;
  double firstReal = 0.0;
  double secondReal = 0.0;
  QvDbObjectId objectRef;
  std::int32_t contentCount = 0;
  QvArray<QvCellContentGeometry> contents;

  // The groups up to the content count and its contents; false when the subclass data ended
  // before the count.
  bool readDxf(QvDbDxfFiler* filer);
  void writeDxf(QvDbDxfFiler* filer) const;
};

class QvDbTableGeometryImpl : public QvDbObjectImpl {
 public:
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  QvArray<QvArray<QvCellGeometry>> cells;
};

class QvDbTableGeometry : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbTableGeometry)

  explicit QvDbTableGeometry(QvDbTableGeometryImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbTableGeometryImpl* geometryImpl() const { return static_cast<QvDbTableGeometryImpl*>(impl()); }

  // Rows, columns, their product (read and ignored), then every cell row by row with its
  // contents. Counts beyond the record are damage (83); counts beyond the arrays when writing
  // throw 28.
  // "AcDbTableGeometry"; a record whose cells end before rows × columns is damage (69).
  QV_ROW_FILING_OVERRIDES;
};
using QvDbTableGeometryPtr = QvSmartPtr<QvDbTableGeometry>;
