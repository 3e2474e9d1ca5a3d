// What code outside the database reads and changes of layers and layouts without knowing their
// classes, and the linetypes and text styles it is handed as plain descriptions: extensions
// attached to the layer record, layout and database classes while the database module runs.
// Every operation takes the object (a QvRxObject) first.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvGiTextStyle;
struct QvLinetypePattern;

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

// A layer's linetype as a plain pattern.
class QvDbBaseLayerHoopsPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBaseLayerHoopsPE)

  // Fills pattern from the layer's linetype (the drawing's continuous one when the layer names
  // none): true when it opened. False and pattern untouched for a null layer; 63 for an object
  // that is no layer or a linetype id leading to another class.
  virtual bool layerLinetypePattern(const QvRxObject* layer, QvLinetypePattern& pattern) const = 0;
};

// Linetypes and text styles of a drawing, by id, as plain descriptions.
class QvDbBaseDatabaseHoopsPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBaseDatabaseHoopsPE)

  // Fills pattern from the linetype of id, its lengths divided by the current annotation scale
  // while model space shows linetypes scaled by it, and marks it by layer or by block. A
  // linetype that does not open gives an empty pattern and false.
  virtual bool linetypePattern(QvDbObjectId linetype, QvLinetypePattern& pattern) const = 0;
  // Fills style from the text style of id, its fonts loaded: false when id does not open; 63
  // for another class.
  virtual bool textStyleForDrawing(QvDbObjectId textStyle, QvGiTextStyle& style) const = 0;
};
