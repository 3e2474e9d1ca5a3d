// The protocol extension through which an entity is drawn from the graphics stream it keeps
// from its file: the base entity's world drawing hands the entity to the extension its class
// holds (the database module attaches one to the proxy entity, the reactive text and the
// subdivision mesh); an entity whose class holds none draws nothing.
#pragma once

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbEntity;
class QvGiWorldDraw;

class QvDbEntityWithGrDataPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbEntityWithGrDataPE)
  // Draws the entity's stored graphics, or its box where the drawing shows proxies so; true:
  // the drawing is complete.
  virtual bool drawStoredGraphics(const QvDbEntity& entity, QvGiWorldDraw& draw) const = 0;
};

// The extension entity's class (or an ancestor) holds; null for none or before the class is
// registered.
QvSmartPtr<QvDbEntityWithGrDataPE> qvEntityWithGrDataPE(const QvDbEntity& entity);
