// What a host module supplies to show underlays: it attaches a QvDbUnderlayHostPE to a
// definition class, which opens a document file; the file hands out the item a definition
// names, and the item measures, draws and lists the layers of itself. The kit implements none
// of these (the converter installs no host module, so no underlay loads); definitions and
// references only call them.
#pragma once

#include <cstdint>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

class QvGiViewportDraw;
class QvGiWorldDraw;

// One layer of an underlay item: on (1) or off (0).
struct QvUnderlayLayerRecord {
  QvString name;
  std::int32_t state = 1;
};

// What a reference hands an item's drawing: its contrast, fade, flag bits 2 and 3, and for the
// viewport drawing one record per layer of the item.
struct QvUnderlayDrawParams {
  std::uint8_t contrast = 0;
  std::uint8_t fade = 0;
  bool flag2 = false;
  bool flag3 = false;
  QvArray<QvUnderlayLayerRecord> layers;
};

class QvDbUnderlayItem : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbUnderlayItem)

  // In the item's own coordinates, which the reference's transform places.
  virtual void extents(QvGePoint2d& minimum, QvGePoint2d& maximum) const = 0;
  virtual void drawWorld(QvGiWorldDraw* draw, const QvUnderlayDrawParams& params) const = 0;
  virtual void drawViewport(QvGiViewportDraw* draw, const QvUnderlayDrawParams& params) const = 0;
  // The snap points of a snap mode near pick (last the previous point, view the view's matrix)
  // appended to snapPoints, for the item placed by placement and seen through insertion; the
  // geometry ids they lie on to geometryIds. The code is the reference's answer.
  virtual QvResultCode snapPoints(const QvGeTransform3d& placement, std::int32_t osnapMode, std::int32_t marker,
                                  const QvGePoint3d& pick, const QvGePoint3d& last, const QvGeTransform3d& insertion,
                                  const QvGeTransform3d& view, QvArray<QvGePoint3d>& snapPoints,
                                  QvArray<std::int32_t>& geometryIds) const = 0;
  virtual std::int32_t layerCount() const = 0;
  // 0 when record is filled.
  virtual QvResultCode layerAt(std::int32_t index, QvUnderlayLayerRecord& record) const = 0;
};
using QvDbUnderlayItemPtr = QvSmartPtr<QvDbUnderlayItem>;

class QvDbDgnUnderlayItem : public QvDbUnderlayItem {
  QV_RX_DECLARE_MEMBERS(QvDbDgnUnderlayItem)
};

class QvDbUnderlayFile : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbUnderlayFile)

  // The item of that name; null when the file has none.
  virtual QvDbUnderlayItemPtr item(const QvString& name) const = 0;
};
using QvDbUnderlayFilePtr = QvSmartPtr<QvDbUnderlayFile>;

class QvDbUnderlayHostPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbUnderlayHostPE)

  // Opens the document at path (text as the load was given); 0 and file when it opened.
  virtual QvResultCode openFile(const QvString& path, const QvString& text, QvDbUnderlayFilePtr& file) const = 0;
};
