// The reactor tying one raster image to its definition: the image owns it, the definition
// lists it among its persistent reactors. It holds only a class version.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"

class QvDbRasterImageDefReactorImpl : public QvDbObjectImpl {
 public:
  std::int32_t classVersion = 2;
};

class QvDbRasterImageDefReactor : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbRasterImageDefReactor)

  explicit QvDbRasterImageDefReactor(QvDbRasterImageDefReactorImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbRasterImageDefReactorImpl* reactorImpl() const {
    return static_cast<QvDbRasterImageDefReactorImpl*>(impl());
  }

  std::int32_t classVersion() const;

  // The subclass part repeats the owner (the image) as 330; reading takes it only for a
  // reactor that has no owner yet.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbRasterImageDefReactorPtr = QvSmartPtr<QvDbRasterImageDefReactor>;
