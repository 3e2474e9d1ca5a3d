// The transform a proxy entity went through while it stood for its entity: kept under
// "ACAD_PROXY_DATA" in the proxy's extension dictionary, so that the entity made from the
// proxy's data once its class is at hand is moved the same way.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/ge/transform3d.h"

class QvDbProxyEntityDataImpl : public QvDbObjectImpl {
 public:
  QvGeTransform3d transform;
};

class QvDbProxyEntityData : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbProxyEntityData)

  explicit QvDbProxyEntityData(QvDbProxyEntityDataImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbProxyEntityDataImpl* dataImpl() const { return static_cast<QvDbProxyEntityDataImpl*>(impl()); }

  // Read access (61).
  QvGeTransform3d transform() const;
  // Write access (61).
  void setTransform(const QvGeTransform3d& matrix);

  // DWG: the sixteen values row by row. DXF: groups 41 to 56 row by row, the last seven as
  // angles (degrees in the file).
  QV_ROW_FILING_OVERRIDES;
};
using QvDbProxyEntityDataPtr = QvSmartPtr<QvDbProxyEntityData>;

// The entry name of the transform in a proxy entity's extension dictionary.
inline constexpr char16_t kQvProxyDataEntry[] = u"ACAD_PROXY_DATA";

// Adds matrix to what the proxy entity's extension dictionary keeps: a new record holding
// matrix, or the kept one times matrix (the kept one first). proxy is resident and open for
// write; 254 while the record's class is not registered, 63 when the entry is of another class.
void qvAccumulateProxyEntityData(QvDbObject* proxy, const QvGeTransform3d& matrix);

// After an entity was made from a proxy's data: the transform kept under "ACAD_PROXY_DATA"
// moves it, the record is erased and an extension dictionary left empty is released. Nothing
// for a proxy entity, an object that is no entity, or one without such a record; 63 (thrown)
// for an entry of another class. object is open for write.
void qvApplyProxyEntityData(QvDbObject* object);
