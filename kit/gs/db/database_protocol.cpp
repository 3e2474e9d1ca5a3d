/*
 * Answers the graphics side's questions about a drawing: which wrapper shows the current layout,
 * how a plot lies on the paper, and which context, text, layer and layout objects to use. The
 * protocol object holds no data, so one static instance is attached to the database class and the
 * calls carry their database or device. prepareCurrentLayoutDevice hands out the layout helper
 * that applyPlotSettings and fitActiveViewToDevice need, so it runs before them.
 * qvPlaceCurrentPlotArea reads the page setup, picks a camera by plot type, then scales and shifts
 * the plotted box and sizes the device to it.
 */
#include "kit/gs/db/database_protocol.h"

#include <algorithm>
#include <cmath>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_current.h"
#include "kit/gs/db/layout_views.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/ge/bound_block3d.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_text_iterator.h"
#include "kit/db/core/object/base_database_protocol.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table_iterator_wrapper.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gi/abstract_view.h"
#include "kit/gi/text_style.h"
#include "kit/gs/gs_view_protocol.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// The local pointer lets go on return, so the reference is good only while the caller keeps the
// database alive.
QvDbDatabase& databaseOf(const QvRxObject* object) {
  const QvSmartPtr<QvDbDatabase> database(object);
  return *database;
}

// The object of id open for read; null when it does not open.
QvRxObjectPtr openOrNull(QvDbObjectId id) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead) != eQvOk) return {};
  return object;
}

// The layout helper device is: code 5 for no device, 63 for a device of another kind.
QvGsLayoutHelper& layoutHelperOf(QvGsDevice* device) {
  if (device == nullptr) qvRaise(eQvInvalidInput);
  auto* helper = dynamic_cast<QvGsLayoutHelper*>(device);
  if (helper == nullptr) throw QvError_NotThatKindOfClass(device->runtimeClass(), QvGsLayoutHelper::staticClass());
  return *helper;
}

class QvDbDatabasePE : public QvDbBaseDatabasePE {
 public:
  QvDbHostAppServices* hostServicesOf(const QvRxObject* database) const override {
    return databaseOf(database).appServices();
  }
  QvString fileNameOf(const QvRxObject* database) const override { return databaseOf(database).filename(); }
  void beginTransaction(QvRxObject* database) const override { databaseOf(database).startTransaction(); }
  void rollbackTransaction(QvRxObject* database) const override { databaseOf(database).abortTransaction(); }

  QvSmartPtr<QvGiContext> newDrawingContext(QvRxObject* database) const override {
    return QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(&databaseOf(database));
  }

  QvRxObjectPtr newTextIterator(QvRxObject* database, const char16_t* text, std::int32_t length, bool raw,
                                const QvGiTextStyle& style) const override {
    // A style with code page 0 takes the drawing's DWGCODEPAGE.
    const std::int32_t codePage = style.codePage() != 0 ? style.codePage() : databaseOf(database).valueDWGCODEPAGE();
    return qvNewDbTextIterator(text, length, raw, QvCodePageId(codePage), style);
  }

  QvRxObjectPtr prepareCurrentLayoutDevice(QvGsDevice* device, QvGiContext* context) const override {
    if (device == nullptr) return {};
    auto* drawing = dynamic_cast<QvGsBaseVectorizeDevice*>(device);
    if (drawing == nullptr) throw QvError_NotThatKindOfClass(device->runtimeClass(), QvGsDevice::staticClass());
    // Without a paper-space block to show, the device draws as it is.
    const QvGsLayoutHelperPtr helper = qvSetupActiveLayoutViews(drawing, context);
    return helper.isNull() ? QvRxObjectPtr(device) : QvRxObjectPtr(helper.get());
  }
  void applyPlotSettings(QvGsPixelRect& rect, QvGsDevice* device, QvRxObject* database) const override {
    qvPlaceCurrentPlotArea(rect, device, databaseOf(database));
  }
  void fitActiveViewToDevice(const QvGsPixelRect& rect, QvGsDevice* device, QvRxObject* database) const override {
    QvDbDatabase& drawing = databaseOf(database);
    QvGsLayoutHelper& helper = layoutHelperOf(device);
    // The size goes in first, so the camera and the zoom below work on a device that already has
    // its new rectangle.
    helper.onSizePixels(rect);
    auto* paper = dynamic_cast<QvGsPaperLayoutHelper*>(&helper);
    const QvDbObjectPtr active = qvOpenActiveViewport(paper == nullptr, drawing);
    const QvGsViewPtr view = paper != nullptr ? paper->sheetView() : helper.currentView();
    if (active.isNull() || view.isNull()) qvRaise(eQvNullObjectId);
    QvRxObject* viewObject = qvGsViewObject(view.get());
    const QvAbstractViewPEPtr views = qvAbstractViewOf(viewObject);
    // The viewport supplies the camera; the zoom then works on the view object.
    views->setViewFrom(viewObject, active.get());
    views->zoomExtents(viewObject, nullptr);
  }
  // The kit reads no plot style tables: a layout that plots with them finds its table's file,
  // which has no reader to go to, so the context stays as it was.
  void attachPlotStyleTable(QvGiContext*, QvRxObject* database) const override { databaseOf(database); }

  QvSmartPtr<QvRxIterator> newLayerIterator(QvRxObject* database) const override {
    const QvSmartPtr<QvDbSymbolTable> layers(databaseOf(database).layerTableId().safeOpenObject(kQvDbForRead).get());
    return qvNewSymbolTableIteratorWrapper(layers->createIterator(true, true));
  }
  QvRxObjectPtr openCurrentLayout(QvRxObject* database) const override {
    return openOrNull(databaseOf(database).activeLayoutId());
  }
  // A QvError becomes its code here, so callers test the result; exceptions of other types pass
  // through.
  QvResultCode makeLayoutCurrent(QvRxObject* database, const QvString& name) const override {
    try {
      databaseOf(database).setCurrentLayout(name);
      return eQvOk;
    } catch (const QvError& error) {
      return error.code();
    }
  }
  QvSmartPtr<QvRxIterator> newLayoutDictionaryIterator(QvRxObject* database) const override {
    const QvDbDictionaryPtr layouts(databaseOf(database).layoutDictionaryId(true).safeOpenObject(kQvDbForRead).get());
    return QvSmartPtr<QvRxIterator>(layouts->createIterator(kQvDictionaryItemOrder).get());
  }
  QvRxObjectPtr openLayoutNamed(QvRxObject* database, const QvString& name) const override {
    return openOrNull(databaseOf(database).findLayout(name));
  }
};

QvStaticRxObject<QvDbDatabasePE>& databaseProtocol() { return qvStaticRxObject<QvDbDatabasePE>(); }

}  // namespace

namespace {

// The view target a viewport record or paper-space viewport stores apart from its view centre.
QvGePoint3d storedTarget(const QvDbObject& source, const QvGePoint3d& otherwise) {
  if (const auto* viewport = dynamic_cast<const QvDbViewport*>(&source)) return viewport->viewTarget();
  if (const auto* record = dynamic_cast<const QvDbAbstractViewTableRecord*>(&source)) return record->target();
  return otherwise;
}

}  // namespace

void qvPlaceCurrentPlotArea(QvGsPixelRect& rect, QvGsDevice* device, QvDbDatabase& database) {
  // Pixels across a millimetre at 72 to the inch: a sheet 210 mm wide gives 210 * 72 / 25.4 =
  // 595.28 pixels.
  constexpr double F = 72.0 / 25.4;
  // No device is refused before the layout opens, a device of another kind after.
  if (device == nullptr) qvRaise(eQvInvalidInput);
  const QvDbLayoutPtr layout(database.activeLayoutId().safeOpenObject(kQvDbForRead).get());
  QvGsLayoutHelper& helper = layoutHelperOf(device);
  auto* paper = dynamic_cast<QvGsPaperLayoutHelper*>(&helper);

  bool scaleToFit = layout->useStandardScale() && layout->stdScaleType() == 0;
  bool centered = layout->plotCentered();
  const bool paperInches = layout->plotPaperUnits() == 0;
  double paperWidth = 0, paperHeight = 0;
  layout->plotPaperSize(paperWidth, paperHeight);
  // The paper size is in pixels from here on, while the margins stay in millimetres until the
  // plotted box is taken.
  paperWidth *= F;
  paperHeight *= F;
  const QvGePoint2d origin = layout->plotOrigin();
  double ox = origin.x, oy = origin.y;
  QvGePoint2d imageOrigin = layout->paperImageOrigin();
  double left = 0, bottom = 0, right = 0, top = 0;
  layout->plotPaperMargins(left, bottom, right, top);
  const std::int16_t type = layout->plotType();
  const std::int16_t rotation = layout->plotRotation();
  // A quarter turn lays the sheet on its side, so size, origin and margins turn together before
  // the box is measured; otherwise the margins would sit on the wrong edges.
  if (rotation == 1 || rotation == 3) {
    std::swap(paperWidth, paperHeight);
    std::swap(ox, oy);
    qvTurnPlotMargins(left, bottom, right, top);
  }
  double numerator = 1, denominator = 1;
  layout->customPrintScale(numerator, denominator);
  // Paper units for one drawing unit: a custom scale of 1 to 2 gives 0.5. A fit to the paper
  // replaces it once W and H are known.
  double s = layout->useStandardScale() ? layout->stdScale() : numerator / denominator;
  // The plotted box in millimetres; the margins in pixels from here on.
  double L = left, B = bottom, R = paperWidth / F - right, T = paperHeight / F - top;
  left *= F;
  bottom *= F;
  right *= F;
  top *= F;

  const QvGsViewPtr view = paper != nullptr ? paper->sheetView() : helper.currentView();
  if (view.isNull()) qvRaise(eQvNullObjectId);
  QvDbObjectPtr source;
  // Plot type 3 takes its camera from the view the page setup names; the other types start from
  // the active viewport.
  if (type == 3) {
    const QvDbObjectId named = layout->plotSettingsImpl()->plotViewId;
    if (named.isNull()) qvRaise(eQvNullObjectId);
    source = named.safeOpenObject(kQvDbForRead);
  } else {
    source = qvOpenActiveViewport(paper == nullptr, database);
  }
  if (source.isNull()) qvRaise(eQvNullObjectId);
  const QvAbstractViewPEPtr views = qvAbstractViewOf(source.get());
  const QvGePoint3d P = views->target(source.get());
  // P - S is the offset between the reported and the stored target, which fromCorners takes off
  // again. It is zero for a source that stores no target of its own.
  const QvGePoint3d S = storedTarget(*source, P);
  const bool perspective = views->isPerspective(source.get());
  const double fieldHeight = views->fieldHeight(source.get());
  const double fieldWidth = views->fieldWidth(source.get());
  const QvGeVector3d D = views->direction(source.get());
  const QvGeVector3d U = views->upVector(source.get());
  const QvGeTransform3d E = views->eyeToWorld(source.get());
  const QvGeTransform3d toEye = views->worldToEye(source.get());
  // A camera without direction looks down the Z axis.
  const QvGeVector3d unit = D.length() > 0 ? D.unitCopy() : QvGeVector3d(0, 0, 1);
  const bool planView = unit == QvGeVector3d(0, 0, 1);

  // Starting values, which stand when an extents plot finds no extents.
  QvGePoint3d C = S;
  double W = fieldWidth, H = fieldHeight;
  // The corners of a plan area (limits or window) placed through the eye frame.
  const auto fromCorners = [&](const QvGePoint2d& low, const QvGePoint2d& high) {
    // Corners (0, 0) and (12, 9) give W = 12, H = 9 and the middle (6, 4.5), which then goes
    // through the eye frame into the world.
    W = high.x - low.x;
    H = high.y - low.y;
    C = QvGePoint3d((low.x + high.x) / 2, (low.y + high.y) / 2, 0).applyTransform(E) - (P - S);
  };
  if (type == 0 || type == 3) {
    C = P;
  } else if (type == 1 || (type == 2 && !planView)) {
    // A limits plot (type 2) seen other than straight down the Z axis lands here too and shows the
    // extents.
    QvGeBoundBlock3d box;
    if (views->viewExtents(source.get(), box)) {
      // The box comes in eye coordinates. Its centre is wanted in the world but its width and
      // height along the eye's axes, so it goes out and back.
      box.applyTransform(E);
      C = box.minPoint() + (box.maxPoint() - box.minPoint()) * 0.5;
      box.applyTransform(toEye);
      W = std::fabs(box.maxPoint().x - box.minPoint().x);
      H = std::fabs(box.maxPoint().y - box.minPoint().y);
    }
  } else if (type == 2) {
    fromCorners(database.valueLIMMIN(), database.valueLIMMAX());
  } else if (type == 4) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    layout->plotWindowArea(x0, y0, x1, y1);
    fromCorners(QvGePoint2d(x0, y0), QvGePoint2d(x1, y1));
  } else if (type == 5) {
    // A layout plot fills the whole printable box: 190 mm at s = 2 shows 95 units. The plot origin
    // goes into the centre here, so it is cleared below, together with centring and fitting;
    // otherwise the shift would count twice.
    W = (R - L) / s;
    H = (T - B) / s;
    C = QvGePoint3d(W / 2 - imageOrigin.x - ox / s, H / 2 - imageOrigin.y - oy / s, 0);
    if (paperInches) {
      C = QvGePoint3d(C.x / 25.4, C.y / 25.4, C.z / 25.4);
      W /= 25.4;
      H /= 25.4;
    }
    ox = oy = 0;
    imageOrigin = QvGePoint2d(0, 0);
    centered = scaleToFit = false;
  }
  // Moves C along the view direction onto the plane through the stored target: looking down Z with
  // S.z = 0, a centre at height 7 drops to 0 and keeps its x and y. A named view keeps its own
  // target.
  if (type != 3) C = C - unit * unit.dot(C - S);
  view->setView(C + D, C, U, W, H, perspective ? 1 : 0);

  // Brings W and H to the box's millimetres before they are compared with it: 8.5 inches become
  // 215.9.
  if (paperInches) {
    W *= 25.4;
    H *= 25.4;
  }
  // The smaller ratio fits both ways: a 190 by 277 box and a 380 by 277 area give min(0.5, 1) =
  // 0.5.
  if (scaleToFit) s = std::min((R - L) / W, (T - B) / H);
  if (centered) {
    // Half of the room left over replaces the origin: a plot 100 wide in a box of 190 starts 45
    // in.
    ox = ((R - L) - W * s) / 2;
    oy = ((T - B) - H * s) / 2;
  }
  const bool turned = rotation == 2 || rotation == 3;
  // The plot grows from the lower left corner or, when turned, from the upper right one, where
  // offsets count the other way. With L = 10, R = 200 and a plot 100 wide, R becomes 110, or L
  // becomes 100.
  if (!turned) {
    R = L + W * s;
    T = B + H * s;
  } else {
    L = R - W * s;
    B = T - H * s;
    ox = -ox;
    oy = -oy;
  }
  // Cuts towards zero. Lengths and offsets are cut one by one before they are added: 10.6 and 20.7
  // give 30, not 31.
  const auto pixels = [](double value) { return std::int32_t(value); };
  rect = {pixels(left), pixels(bottom), pixels(paperWidth - right), pixels(paperHeight - top)};
  if (type != 5) {
    QvGsPixelRect box;
    if (!turned) {
      box = {rect.xMin + pixels(ox * F), rect.yMin + pixels(oy * F), rect.xMin + pixels((R - L) * F) + pixels(ox * F),
             rect.yMin + pixels((T - B) * F) + pixels(oy * F)};
    } else {
      box = {rect.xMax - pixels((R - L) * F) + pixels(ox * F), rect.yMax - pixels((T - B) * F) + pixels(oy * F),
             rect.xMax + pixels(ox * F), rect.yMax + pixels(oy * F)};
    }
    rect = {std::max(rect.xMin, box.xMin), std::max(rect.yMin, box.yMin), std::min(rect.xMax, box.xMax),
            std::min(rect.yMax, box.yMax)};
  }
  view->setViewport(QvGePoint2d(0, 0), QvGePoint2d(1, 1));
  // The view fills the device and the device takes the shifted plot box, so its size and rect
  // share the paper's pixel frame.
  QvGsPixelRect size{pixels((L + ox) * F), pixels((B + oy) * F), pixels((R + ox) * F), pixels((T + oy) * F)};
  if (turned) size = {size.xMax, size.yMax, size.xMin, size.yMin};
  helper.onSizePixels(size);
}

// The database class has to be registered before this call.
void qvAttachDatabaseProtocol() {
  QvDbDatabase::staticClass()->attachProtocolExtension(QvDbBaseDatabasePE::staticClass(), &databaseProtocol());
}

// Nothing when the database class is gone already (a start that failed part way).
void qvDetachDatabaseProtocol() {
  if (QvRxClass* databases = QvDbDatabase::staticClass())
    databases->detachProtocolExtension(QvDbBaseDatabasePE::staticClass());
}
