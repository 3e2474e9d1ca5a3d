// Break data: for one dimension, the places where other objects break it. Each break point
// reference keeps two points and the object that breaks the dimension there, as a path of
// object ids with a sub-entity selection. The references live inside their break data record
// (no ids of their own) and go with it. The kit files these objects so that they survive a
// re-save; it neither draws nor evaluates them.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/ge/point3d.h"

// A path to a sub-entity: the object ids from the outermost object to the selected one, the
// sub-entity's type and index, and names along the path.
struct QvDbSubentityRefPath {
  std::vector<QvDbObjectId> objectIds;
  std::int32_t subentityType = 0;
  std::int32_t subentityIndex = 0;
  std::vector<QvString> pathNames;
};

class QvDbBreakPointRefImpl : public QvDbObjectImpl {
 public:
  std::int16_t refCode = 0;
  std::int32_t refIndex = 0;
  QvGePoint3d firstPoint;
  QvGePoint3d secondPoint;
  QvDbSubentityRefPath subentityPath;
};

class QvDbBreakPointRef : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbBreakPointRef)

  explicit QvDbBreakPointRef(QvDbBreakPointRefImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbBreakPointRefImpl* refImpl() const { return static_cast<QvDbBreakPointRefImpl*>(impl()); }

  // After the object part. DWG: the code, a 16-bit 0, the index, both points, the number of
  // path ids and, when there are any, the ids (soft), the sub-entity type and index and the
  // names with their number; counts larger than the record can hold are refused (83). DXF:
  // "AcDbBreakPointRef" 71, 72 (0), 91, 10, 11, a 331 per id, 73, 92, a 301 per name.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbBreakPointRefPtr = QvSmartPtr<QvDbBreakPointRef>;

class QvDbBreakDataImpl : public QvDbObjectImpl {
 public:
  QvDbObjectId dimensionId;
  std::vector<QvDbBreakPointRefPtr> breakPointRefs;
};

class QvDbBreakData : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbBreakData)

  explicit QvDbBreakData(QvDbBreakDataImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbBreakDataImpl* breakImpl() const { return static_cast<QvDbBreakDataImpl*>(impl()); }

  // After the object part. DWG: a 16-bit 0, the dimension (soft), the number of references and
  // each reference's whole record. DXF: "AcDbBreakData" 70 (0), 330 the dimension (also when
  // null), 90 the number, then each reference's groups. Reading stops at the first reference
  // that fails, keeping those read before it.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbBreakDataPtr = QvSmartPtr<QvDbBreakData>;
