// Layout helpers: devices that wrap a graphics device and keep its views in step with one
// layout of a drawing. The model helper shows model space through one view per active
// viewport record; the paper helper shows a paper layout through a sheet view (the layout's
// own block on its paper) and one view per paper-space viewport, placed on the device where
// the viewport lies on the sheet, clipped to the viewport's boundary.
//
// A helper listens to its database: an object appended, changed, erased or brought back
// invalidates the wrapped device. Each view is linked to the object it shows (a viewport
// record or a paper-space viewport), at most once by the add operations, through a reactor on
// that object: a changed viewport record gives its view the new camera, a changed paper-space
// viewport derives its view again, an erased one takes its view off the device and one brought
// back puts the view back where it was.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/gs/base_device.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"
#include "kit/rx/rx_members.h"

class QvDbDatabase;
class QvDbLayout;
class QvDbViewport;

class QvGsPaperLayoutHelper;

// The link of a model-space view to the viewport record it shows, attached to the record as a
// transient reactor: a change of the record copies its camera into the view at once.
class QvDbGsLinkReactorMS : public QvDbObjectReactor {
 public:
  QvDbGsLinkReactorMS(QvGsBaseVectorizeView* view, QvDbObjectId viewport) : view_(view), viewportId_(viewport), shown_(viewport) {}
  // The view linked (null while a paper-space viewport is erased).
  QvGsBaseVectorizeView* view() const { return view_; }
  // The object watched; null once it left memory.
  QvDbObjectId viewportId() const { return viewportId_; }
  // The object the view shows, kept after it left memory.
  QvDbObjectId shownId() const { return shown_; }
  // Takes the reactor off its object (nothing once the object left memory); the open's code
  // passes on.
  void unlink();
  void deleteNotice(const QvDbObject*) override { viewportId_ = QvDbObjectId(); }
  void modifyNotice(const QvDbObject* object) override;

 protected:
  QvGsBaseVectorizeView* view_;
  QvDbObjectId viewportId_;
  QvDbObjectId shown_;
};

// The link of a paper helper's view to its paper-space viewport: a change of the viewport
// derives the view again; an erase takes the view off the helper's device (kept, with its
// index) and an un-erase puts it back there.
class QvDbGsLinkReactor : public QvDbGsLinkReactorMS {
 public:
  QvDbGsLinkReactor(QvGsBaseVectorizeView* view, QvDbObjectId viewport, QvGsPaperLayoutHelper* helper)
      : QvDbGsLinkReactorMS(view, viewport), helper_(helper) {}
  void modifyNotice(const QvDbObject* object) override;
  void eraseNotice(const QvDbObject* object, bool erasing) override;

 private:
  QvGsPaperLayoutHelper* helper_;
  QvGsViewPtr kept_;
  std::int32_t keptIndex_ = -1;
};
using QvDbGsLinkReactorPtr = QvSmartPtr<QvDbGsLinkReactorMS>;

// A new link of view to object, attached to object: the paper kind with a paper helper, the
// model kind without. Code 5 for a null view or object.
QvDbGsLinkReactorPtr qvCreateGsLinkReactor(QvGsBaseVectorizeView* view, QvDbObject* object,
                                           QvGsPaperLayoutHelper* paper = nullptr);

class QvGsLayoutHelper : public QvGsDevice {
  QV_RX_DECLARE_MEMBERS(QvGsLayoutHelper)

  QvGsLayoutHelper();
  ~QvGsLayoutHelper() override;
  QvGsLayoutHelper(const QvGsLayoutHelper&) = delete;
  QvGsLayoutHelper& operator=(const QvGsLayoutHelper&) = delete;

  QvDbObjectId layoutRecordId() const { return layoutId_; }
  QvDbDatabase* database() const { return database_; }
  // The wrapped device's view at the current index; null when the index is out of range.
  QvGsViewPtr currentView() const;
  // Code 5 for a view the wrapped device does not hold (the index stays).
  void setCurrentView(QvGsBaseVectorizeView* view);
  // The first view showing viewport becomes current; false (nothing changes) when none does.
  bool setCurrentViewByViewport(QvDbObjectId viewport);
  // The graphics cache model the helper made (null: none). A helper makes one when its
  // device's drawing context asks for a graphics cache and no other helper keeps one for the
  // database; the database's notices then reach the model instead of invalidating the device.
  QvGsModel* cacheModel() const { return model_.get(); }
  // Gives view the drawable, cached in the helper's model when it keeps one; null: nothing.
  void addShownDrawable(QvGsBaseVectorizeView& view, const QvGiDrawable* drawable) const;
  QvGsDevicePtr wrappedDevice() const { return device_; }
  // Makes current the view under a device point (device coordinates); false when none is.
  virtual bool pickCurrentView(const QvGePoint2d& point);

  // The device operations, forwarded to the wrapped device (the view operations keep the
  // links to the views' objects).
  QvGiContext* drawContext() const { return device_->drawContext(); }
  void setDrawContext(QvGiContext* context) { device_->setDrawContext(context); }
  void invalidate() { device_->invalidate(); }
  void invalidateRect(const QvGsPixelRect& rect) { device_->invalidateRect(rect); }
  bool isValid() const { return device_->isValid(); }
  void onSize(const QvGsDeviceRect& rect) { device_->onSize(rect); }
  void onSizePixels(const QvGsPixelRect& rect) { device_->onSizePixels(rect); }
  QvGsViewPtr createView(const QvGsClientViewInfo* info = nullptr) { return device_->createView(info); }
  std::int32_t numViews() const { return device_->numViews(); }
  QvGsBaseVectorizeView* viewAt(std::int32_t index) const { return device_->viewAt(index); }
  bool setBackgroundColor(std::uint32_t color) { return device_->setBackgroundColor(color); }
  std::uint32_t backgroundColor() const { return device_->backgroundColor(); }
  void setLogicalPalette(const std::uint32_t* colors, std::int32_t count) {
    device_->setLogicalPalette(colors, count);
  }
  QvRxDictionaryPtr properties() override { return device_->properties(); }
  QvSmartPtr<QvGsModel> createModel() override { return device_->createModel(); }

  // The view's object is given with it (the client words have no room for an id).
  virtual void addView(QvGsBaseVectorizeView* view, QvDbObjectId shown);
  virtual void insertView(std::int32_t index, QvGsBaseVectorizeView* view, QvDbObjectId shown);
  virtual bool eraseView(QvGsBaseVectorizeView* view);
  virtual bool eraseViewAt(std::int32_t index);
  virtual void eraseAllViews();
  virtual void update(QvGsPixelRect* changed) = 0;

  // The object a view shows (null for a view without link).
  QvDbObjectId viewportOf(const QvGsBaseVectorizeView* view) const;
  // Links a view to the object it shows, once (a second link of a linked view does nothing);
  // the object's open code passes on.
  void linkView(QvGsBaseVectorizeView* view, QvDbObjectId shown);
  // Links every view again, without looking for links it has: each view gets one more.
  void linkAllViews();
  void unlinkAllViews();
  std::int32_t numLinks(const QvGsBaseVectorizeView* view) const;
  // The index of view among the wrapped device's views; -1 when it is none of them.
  std::int32_t indexOf(const QvGsBaseVectorizeView* view) const;

  // Binds the helper to the wrapped device and the layout, and listens to the database of
  // the device's drawing context (none: the helper listens to nothing).
  void attach(QvGsBaseVectorizeDevice* device, QvDbObjectId layout);
  // The database went: the helper forgets it, the device and the layout.
  void detach();

 protected:
  void dropLinksOf(const QvGsBaseVectorizeView* view);
  // Makes the helper's graphics cache model when the device's context asks for one and the
  // database has none yet.
  void takeCacheModel(QvGsBaseVectorizeDevice& device);
  // The paper helper its views' links tell; none for model space.
  virtual QvGsPaperLayoutHelper* paperSide() { return nullptr; }

 private:
  class Listener;
  QvGsDevicePtr device_;
  QvDbDatabase* database_ = nullptr;
  QvDbObjectId layoutId_;
  std::int32_t current_ = 0;
  std::vector<QvDbGsLinkReactorPtr> links_;
  QvSmartPtr<QvDbDatabaseReactor> listener_;
  QvSmartPtr<QvGsModel> model_;
};

class QvGsModelLayoutHelper : public QvGsLayoutHelper {
  QV_RX_DECLARE_MEMBERS(QvGsModelLayoutHelper)

  void addView(QvGsBaseVectorizeView* view, QvDbObjectId shown) override;
  void insertView(std::int32_t index, QvGsBaseVectorizeView* view, QvDbObjectId shown) override;
  // The lineweight display followed (every view gets the table of LWDISPSCALE when it turns
  // on, scale 0 when it turns off), then the wrapped device's update.
  void update(QvGsPixelRect* changed) override;

 private:
  bool lineweightsSeen_ = false;
};

// Where a paper helper's view lies on the sheet, and its clip boundary in paper units.
struct QvGsPaperViewData {
  QvGePoint2d paperMin;
  QvGePoint2d paperMax;
  bool clipPending = false;
  QvDbObjectId clipEntity;
  std::vector<std::int32_t> clipCounts;
  std::vector<QvGePoint3d> clipPoints;
  // The view's linetype scale at the last update: its field width over its width on the sheet
  // while the layout scales linetypes in paper space (PSLTSCALE), else 1.
  double linetypeScale = 1.0;
};

class QvGsPaperLayoutHelper : public QvGsLayoutHelper {
  QV_RX_DECLARE_MEMBERS(QvGsPaperLayoutHelper)

  ~QvGsPaperLayoutHelper() override;

  // The sheet view (null when out of range); code 5 for a view of another device.
  QvGsViewPtr sheetView() const;
  void setSheetView(QvGsBaseVectorizeView* view);
  // The view takes the viewport's camera, frozen layers, place on the sheet and, for a
  // clipped viewport, its pending clip boundary. Code 5 for a foreign view.
  void syncViewWithViewport(QvGsBaseVectorizeView* view, const QvDbViewport& viewport);
  // A view of model space for the viewport, added (index below 0) or inserted, derived from
  // the viewport and made current.
  QvGsViewPtr insertViewportView(std::int32_t index, const QvDbViewport& viewport);
  QvGsViewPtr appendViewportView(const QvDbViewport& viewport) { return insertViewportView(-1, viewport); }

  void addView(QvGsBaseVectorizeView* view, QvDbObjectId shown) override;
  void insertView(std::int32_t index, QvGsBaseVectorizeView* view, QvDbObjectId shown) override;
  bool eraseViewAt(std::int32_t index) override;
  void eraseAllViews() override;
  bool pickCurrentView(const QvGePoint2d& point) override;
  // Places every view on the device where its viewport lies on the sheet (through the sheet
  // view's world-to-device matrix), with its lineweight and linetype scales and clip region,
  // after taking in viewports added to the layout and a changed MAXACTVP; then the wrapped
  // device's update. A layout of the model type shows its block through a view of its own
  // over the sheet, with the sheet's camera.
  void update(QvGsPixelRect* changed) override;
  // The placing part of update alone, without drawing; true when the layout's model type
  // changed.
  bool placeViews();
  // The view of a layout of the model type (null until the type is seen on).
  QvGsViewPtr modelTypeView() const { return modelView_; }

  const QvGsPaperViewData& viewData(std::int32_t index) const;
  // The next update applies the limit of active viewports again (a viewport was erased or
  // brought back).
  void resetActiveLimit() { seenLimit_ = 0; }
  // Code 28 (invalid index) beyond the view data; nothing when the device has no view there.
  void setViewClipRegion(std::int32_t index, std::int32_t contours, const std::int32_t* counts,
                         const QvGePoint3d* points);

 protected:
  QvGsPaperLayoutHelper* paperSide() override { return this; }

 private:
  // Takes in new viewports of the layout and a changed limit of active viewports; true when
  // views changed.
  bool syncWithLayout(const QvDbLayout& layout);
  void applyActiveLimit(std::int32_t limit);
  // Follows the layout's model type: its view made, added over the sheet or taken off; true
  // when the type changed.
  bool followModelType(const QvDbLayout& layout, QvGsBaseVectorizeView& sheet);
  // 1 while the model-type view is one of the device's views, else 0.
  std::int32_t modelViewShown() const;
  QvGsPaperViewData& dataAt(std::int32_t index);

  std::vector<QvGsPaperViewData> data_;
  std::vector<QvDbObjectId> known_;
  QvDbObjectId seenActive_;
  std::int32_t seenLimit_ = 0;
  std::int32_t sheetIndex_ = 0;
  QvGsViewPtr modelView_;
  bool modelTypeSeen_ = false;
  // The sheet was left without the layout's block (the model-type view took it).
  bool sheetLacksBlock_ = false;
};

using QvGsLayoutHelperPtr = QvSmartPtr<QvGsLayoutHelper>;

// The drawable of id opened for read, held by holder, as a graphics cache model of a helper
// opens what it keeps: null when it does not open; code 63 for an object that is no drawable.
QvGiDrawable* qvOpenDrawableForCache(QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder);

// New helpers bound to device for the layout of id.
QvSmartPtr<QvGsModelLayoutHelper> qvCreateModelLayoutHelper(QvGsBaseVectorizeDevice* device, QvDbObjectId layout);
QvSmartPtr<QvGsPaperLayoutHelper> qvCreatePaperLayoutHelper(QvGsBaseVectorizeDevice* device, QvDbObjectId layout);

// The contours of the outline an entity draws (a viewport's clip entity), in its own
// coordinates: consecutive open pieces that meet end to start form one contour, a closed
// piece starts its own. Curves are cut within deviation. False when nothing of at least two
// points is drawn or the entity does not open; code 63 for an object that is no entity.
bool qvBuildClipBoundary(QvDbObjectId entity, QvGiContext* context, double deviation,
                         std::vector<std::int32_t>& counts, std::vector<QvGePoint3d>& points);
