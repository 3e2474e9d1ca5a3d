// The reactor tying one raster image to its definition: the image owns it, the definition
// lists it among its persistent reactors. It holds only a class version.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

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

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // The subclass part repeats the owner (the image) as 330; reading takes it only for a
  // reactor that has no owner yet.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbRasterImageDefReactorPtr = QvSmartPtr<QvDbRasterImageDefReactor>;
