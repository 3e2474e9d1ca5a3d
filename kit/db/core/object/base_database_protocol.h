// How the graphics side reaches a drawing without knowing the database classes: an extension
// attached to the database class while the database module runs. Every operation takes the
// database as a plain object and answers 63 for an object of another class.
#pragma once

#include <cstdint>

#include "kit/rx/result_codes.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbHostAppServices;
class QvGiContext;
class QvGiTextStyle;
class QvGsDevice;
class QvRxIterator;
struct QvGsPixelRect;

class QvDbBaseDatabasePE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBaseDatabasePE)

  virtual QvDbHostAppServices* hostServicesOf(const QvRxObject* database) const = 0;
  // The path the drawing was read from or last saved to.
  virtual QvString fileNameOf(const QvRxObject* database) const = 0;
  virtual void beginTransaction(QvRxObject* database) const = 0;
  // Aborts the innermost transaction.
  virtual void rollbackTransaction(QvRxObject* database) const = 0;
  // A new drawing context bound to the database (254 when its class is not registered).
  virtual QvSmartPtr<QvGiContext> newDrawingContext(QvRxObject* database) const = 0;
  // An iterator over text drawn with style: the style's code page, else the drawing's.
  virtual QvRxObjectPtr newTextIterator(QvRxObject* database, const char16_t* text, std::int32_t length, bool raw,
                                        const QvGiTextStyle& style) const = 0;
  // The device that draws the current layout (model or paper) on device.
  virtual QvRxObjectPtr prepareCurrentLayoutDevice(QvGsDevice* device, QvGiContext* context) const = 0;
  // Places the current layout's plot area on device as a plotter would; fills rect (pixels
  // of 72 per inch).
  virtual void applyPlotSettings(QvGsPixelRect& rect, QvGsDevice* device, QvRxObject* database) const = 0;
  // Resizes device to rect and fits its active view to the active viewport (21 when there is
  // none).
  virtual void fitActiveViewToDevice(const QvGsPixelRect& rect, QvGsDevice* device, QvRxObject* database) const = 0;
  // Loads the current layout's plot style table into context when the layout plots with
  // plot styles and the table's file is found and opens.
  virtual void attachPlotStyleTable(QvGiContext* context, QvRxObject* database) const = 0;
  // The live layer records.
  virtual QvSmartPtr<QvRxIterator> newLayerIterator(QvRxObject* database) const = 0;
  // The layout of the current space open for read; null when it does not open.
  virtual QvRxObjectPtr openCurrentLayout(QvRxObject* database) const = 0;
  virtual QvResultCode makeLayoutCurrent(QvRxObject* database, const QvString& name) const = 0;
  // The layouts in the order they were added to the layout dictionary.
  virtual QvSmartPtr<QvRxIterator> newLayoutDictionaryIterator(QvRxObject* database) const = 0;
  // The layout of that name open for read; null when there is none.
  virtual QvRxObjectPtr openLayoutNamed(QvRxObject* database, const QvString& name) const = 0;
};
