// How an underlay reference draws. A definition that loads hands the drawing to its item, under
// the reference's transform and clip, and each viewport draws the frame round it. The converter
// installs no host module, so no definition loads there: a shown reference marks the missing
// document with three lines of text in its own coordinates, the item's sheet at the bottom.
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/render/underlay.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/gi/clip_boundary.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/text_style.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

namespace {

constexpr double kMissingTextSize = 0.2;
constexpr double kMissingLineStep = 1.0 / 3.0;

// The drawing style of the drawing's first text style record, at the texts' size.
QvGiTextStyle missingTextStyle(QvDbDatabase* database) {
  QvGiTextStyle style;
  if (database != nullptr) {
    const QvDbObjectPtr table = database->textStyleTableId().openObject(kQvDbForRead);
    if (const QvSmartPtr<QvDbSymbolTable> styles = QvSmartPtr<QvDbSymbolTable>::cast(table.get())) {
      const QvDbSymbolTableIteratorPtr first = styles->createIterator();
      if (!first->done()) {
        const QvDbObjectPtr record = first->getRecordId().openObject(kQvDbForRead);
        if (const QvSmartPtr<QvDbTextStyleTableRecord> text = QvSmartPtr<QvDbTextStyleTableRecord>::cast(record.get()))
          style = text->drawingStyle();
      }
    }
  }
  style.setTextSize(kMissingTextSize);
  return style;
}

bool drawsMissingTexts(std::uint32_t kind) {
  return kind == kQvGiRegenStandard || kind == kQvGiRegenHidden || kind == kQvGiRegenRendered;
}

// Two points become the lower-left and the upper-right corner.
std::vector<QvGePoint2d> ordered(std::vector<QvGePoint2d> points) {
  if (points.size() == 2) {
    if (points[0].x > points[1].x) std::swap(points[0].x, points[1].x);
    if (points[0].y > points[1].y) std::swap(points[0].y, points[1].y);
  }
  return points;
}

// The frame round points in the underlay's plane: a rectangle's five corners, else the points
// closed by the first unless the last already is it.
std::vector<QvGePoint3d> frameOf(const std::vector<QvGePoint2d>& points) {
  std::vector<QvGePoint3d> frame;
  if (points.size() == 2) {
    const QvGePoint2d& a = points[0];
    const QvGePoint2d& b = points[1];
    for (const QvGePoint2d& corner : {a, QvGePoint2d(a.x, b.y), b, QvGePoint2d(b.x, a.y), a})
      frame.emplace_back(corner.x, corner.y, 0.0);
    return frame;
  }
  for (const QvGePoint2d& point : points) frame.emplace_back(point.x, point.y, 0.0);
  if (!frame.empty() && !(frame.back() == frame.front())) frame.push_back(frame.front());
  return frame;
}

// Whether the reference's layer override data names layer: a text item after the application
// name equal to it, letter case counting (items of other kinds name nothing).
bool isLayerOverriddenOff(const QvDbUnderlayReference& reference, const QvString& layer) {
  const QvResBufPtr data = reference.xData(QvString(u"AdeskUnderlayLayerOverrideData"));
  if (!data) return false;
  for (QvResBufPtr item = data->next(); item; item = item->next()) {
    const QvDxfValueKind kind = qvDxfValueKind(item->typeCode());
    const bool text = kind == kQvDxfName || kind == kQvDxfText || kind == kQvDxfLayerName || kind == kQvDxfHandleText;
    if (text && item->getString().compare(layer.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace

QvDbUnderlayDefinitionPtr QvDbUnderlayReference::loadedDefinition(bool& loaded) const {
  loaded = false;
  const QvDbObjectPtr opened = definitionId().openObject(kQvDbForRead);
  if (!opened) return {};
  const QvDbUnderlayDefinitionPtr definition = QvDbUnderlayDefinitionPtr::cast(opened.get());
  if (!definition) qvRaise(eQvNotThatKindOfClass);
  loaded = definition->isLoaded() || definition->load(QvString()) == eQvOk;
  return definition;
}

QvResultCode QvDbUnderlayReference::loadedItem(QvDbUnderlayItemPtr& item) const {
  QvDbObjectPtr opened;
  if (const QvResultCode code = definitionId().openObjectWithResult(opened, kQvDbForRead); code != eQvOk) return code;
  const QvDbUnderlayDefinitionPtr definition = QvDbUnderlayDefinitionPtr::cast(opened.get());
  if (!definition) qvRaise(eQvNotThatKindOfClass);
  if (!definition->isLoaded())
    if (const QvResultCode code = definition->load(QvString()); code != eQvOk) return code;
  item = definition->underlayItem();
  return eQvOk;
}

std::int32_t QvDbUnderlayReference::layerCount() const {
  requireReadAccess();
  QvDbUnderlayItemPtr item;
  return loadedItem(item) == eQvOk ? item->layerCount() : 0;
}

QvResultCode QvDbUnderlayReference::layerAt(std::int32_t index, QvUnderlayLayerRecord& record) const {
  requireReadAccess();
  QvDbUnderlayItemPtr item;
  if (const QvResultCode code = loadedItem(item); code != eQvOk) return code;
  if (const QvResultCode code = item->layerAt(index, record); code != eQvOk) return code;
  record.state = isLayerOverriddenOff(*this, record.name) ? 0 : 1;
  return eQvOk;
}

QvResultCode QvDbUnderlayReference::gripPeOperation6(std::int32_t osnapMode, std::int32_t marker,
                                                     const QvGePoint3d& pick, const QvGePoint3d& last,
                                                     const QvGeTransform3d& view,
                                                     QvArray<QvGePoint3d>& snapPoints) const {
  requireReadAccess();
  QvDbUnderlayItemPtr item;
  if (loadedItem(item) != eQvOk || !item) return eQvFileNotFound;
  QvArray<std::int32_t> geometryIds;
  return item->snapPoints(transform(), osnapMode, marker, pick, last, QvGeTransform3d(), view, snapPoints,
                          geometryIds);
}

QvUnderlayDrawParams QvDbUnderlayReference::drawParams() const {
  QvUnderlayDrawParams params;
  params.contrast = contrast();
  params.fade = fade();
  params.flag2 = itemDrawFlag2();
  params.flag3 = itemDrawFlag3();
  return params;
}

bool QvDbUnderlayReference::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (!isShown()) return false;
  bool loaded = false;
  const QvDbUnderlayDefinitionPtr definition = loadedDefinition(loaded);
  // A reference whose definition is gone has nothing to name.
  if (!definition) return true;
  if (loaded) {
    QvGiWorldGeometry& geometry = draw->geometry();
    geometry.pushModelTransform(transform());
    const QvArray<QvGePoint2d> clip = clipBoundary();
    const bool clipping = isClipped() && !clip.isEmpty();
    if (clipping) {
      QvGiClipBoundary boundary;
      boundary.normal = normal();
      boundary.origin = position();
      boundary.points = ordered(std::vector<QvGePoint2d>(clip.begin(), clip.end()));
      boundary.inverseBlockTransform = transform().inverted();
      geometry.pushClipBoundary(boundary);
    }
    definition->underlayItem()->drawWorld(draw, drawParams());
    if (clipping) geometry.popClipBoundary();
    geometry.popModelTransform();
    return false;
  }
  if (!drawsMissingTexts(draw->regenerationKind())) return true;
  QvString sheet(u"Sheet: ");
  QvString file(u"File: ");
  const QvString lines[] = {sheet.append(definition->itemName()), file.append(definition->sourceFileName()),
                            QvString(u"Missing or invalid reference")};
  const QvGiTextStyle style = missingTextStyle(database());
  QvGiWorldGeometry& geometry = draw->geometry();
  geometry.pushModelTransform(transform());
  double y = 0.0;
  for (const QvString& line : lines) {
    geometry.drawTextStyled(QvGePoint3d(0.0, y, 0.0), qvGeZAxis3d, qvGeXAxis3d, line.c_str(), -1, false, style);
    y += kMissingLineStep;
  }
  geometry.popModelTransform();
  return true;
}

// Only a loaded document has a frame or a drawing of its own. The item's layers go to it with
// the reference's overrides.
void QvDbUnderlayReference::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  bool loaded = false;
  const QvDbUnderlayDefinitionPtr definition = loadedDefinition(loaded);
  if (!loaded) return;
  const QvDbUnderlayItemPtr item = definition->underlayItem();
  QvUnderlayDrawParams params = drawParams();
  for (std::int32_t i = 0; i < item->layerCount(); ++i) {
    QvUnderlayLayerRecord layer;
    if (layerAt(i, layer) == eQvOk) params.layers.append(layer);
  }
  QvGiViewportGeometry& geometry = draw->viewportGeometry();
  geometry.pushModelTransform(transform());
  const QvArray<QvGePoint2d> clip = clipBoundary();
  std::vector<QvGePoint2d> points(clip.begin(), clip.end());
  if (!isClipped() || points.empty()) {
    points.assign(2, QvGePoint2d());
    item->extents(points[0], points[1]);
  }
  points = ordered(points);
  const QvGiContext* context = draw->context();
  if (context != nullptr && context->isPlotting() ? isFramePlotted() : isFrameVisible()) {
    const std::vector<QvGePoint3d> frame = frameOf(points);
    geometry.drawPolyline(std::int32_t(frame.size()), frame.data(), nullptr, -1);
  }
  if (isShown()) {
    QvGiClipBoundary boundary;
    boundary.normal = normal();
    boundary.origin = position();
    boundary.points = points;
    geometry.pushClipBoundary(boundary);
    item->drawViewport(draw, params);
    geometry.popClipBoundary();
  }
  geometry.popModelTransform();
}
