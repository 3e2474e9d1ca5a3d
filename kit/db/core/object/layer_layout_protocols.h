// What code outside the database reads and changes of layers and layouts without knowing their
// classes: extensions attached to the layer record and layout classes while the database
// module runs. Every operation takes the object (a QvRxObject) first.
#pragma once

#include <cstdint>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbBaseLayerPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBaseLayerPE)

  // The empty name, false or nothing for a null layer; 63 for an object that is no layer.
  virtual QvString layerName(const QvRxObject* layer) const = 0;
  virtual bool isLayerOff(const QvRxObject* layer) const = 0;
  virtual bool isLayerFrozen(const QvRxObject* layer) const = 0;
  // A layer open for read is written and left open for read again.
  virtual void setLayerOff(QvRxObject* layer, bool off) const = 0;
  virtual void setLayerFrozen(QvRxObject* layer, bool frozen) const = 0;
};

class QvDbBaseLayoutPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBaseLayoutPE)

  // The layout open for read (61 otherwise); the paper facts are its page setup's.
  virtual QvString layoutName(const QvRxObject* layout) const = 0;
  virtual bool isModelLayout(const QvRxObject* layout) const = 0;
  virtual bool plotsLineweights(const QvRxObject* layout) const = 0;
  virtual bool showsPlotStyles(const QvRxObject* layout) const = 0;
  virtual QvString paperName(const QvRxObject* layout) const = 0;
  // Millimetres.
  virtual void paperSize(const QvRxObject* layout, double& width, double& height) const = 0;
  // 0 to 3 for 0, 90, 180 and 270 degrees.
  virtual std::int32_t paperRotation(const QvRxObject* layout) const = 0;
  virtual double topMargin(const QvRxObject* layout) const = 0;
  virtual double rightMargin(const QvRxObject* layout) const = 0;
  virtual double bottomMargin(const QvRxObject* layout) const = 0;
  virtual double leftMargin(const QvRxObject* layout) const = 0;
};
