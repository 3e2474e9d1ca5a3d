/*
 * Finds the extension that draws an entity's stored graphics and calls it from the entity's world
 * drawing.
 */
#include "kit/db/entities/entity_with_gr_data_pe.h"

#include "kit/db/entities/entity.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbEntityWithGrDataPE, QvRxObject, nullptr)

QvSmartPtr<QvDbEntityWithGrDataPE> qvEntityWithGrDataPE(const QvDbEntity& entity) {
  if (QvDbEntityWithGrDataPE::staticClass() == nullptr) return {};
  return QvSmartPtr<QvDbEntityWithGrDataPE>::adopt(
      static_cast<QvDbEntityWithGrDataPE*>(entity.queryProtocol(QvDbEntityWithGrDataPE::staticClass())));
}

bool QvDbEntity::drawWorld(QvGiWorldDraw* draw) const {
  const QvSmartPtr<QvDbEntityWithGrDataPE> extension = qvEntityWithGrDataPE(*this);
  if (extension && draw != nullptr) extension->drawStoredGraphics(*this, *draw);
  // True even with nothing drawn, so the explode sink does not go on to the viewport drawing.
  return true;
}
