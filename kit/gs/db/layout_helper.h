// Layout helpers: devices that wrap a graphics device and keep its views in step with one
// layout of a drawing. The model helper shows model space through one view per active
// viewport record; the paper helper shows a paper layout through a sheet view (the layout's
// own block on its paper) and one view per paper-space viewport, placed on the device where
// the viewport lies on the sheet, clipped to the viewport's boundary.
//
// A helper listens to its database: an object appended, changed, erased or brought back
// reaches the helper's graphics cache model, or invalidates the wrapped device without one.
// Each view is linked to the object it shows (a viewport record or a paper-space viewport), at
// most once by the add operations, through a reactor on that object, and the object knows the
// view: a changed viewport record gives its view the new camera, a changed paper-space
// viewport derives its view again, an erased one takes its view off the device and one brought
// back puts the view back where it was.
//
// Callers see the helpers through their faces (QvGsLayoutHelper, QvGsModelLayoutHelper,
// QvGsPaperLayoutHelper); QvGsLayoutHelperImpl<Base> implements what both share over a
// database-reactor part (QvGsLayoutHelperInt), QvGsModelLayoutHelperImpl and
// QvGsPaperLayoutHelperImpl the rest.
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

// A layout helper as its callers see it: a graphics device whose operations go to the
// wrapped device, with a current view and the links of its views to the objects they show.
class QvGsLayoutHelper : public QvGsDevice {
  QV_RX_DECLARE_MEMBERS(QvGsLayoutHelper)

  virtual QvDbObjectId layoutRecordId() const = 0;
  // The wrapped device's view at the current index; null when the index is out of range.
  virtual QvGsViewPtr currentView() const = 0;
  // Code 5 for a view the wrapped device does not hold (the index stays).
  virtual void setCurrentView(QvGsBaseVectorizeView* view) = 0;
  // The graphics cache model the helper made (null: none). A helper makes one when its
  // device's drawing context asks for a graphics cache and no other helper keeps one for the
  // database; the database's notices then reach the model instead of invalidating the device.
  virtual QvGsModel* cacheModel() const = 0;
  virtual QvGsDevicePtr wrappedDevice() const = 0;
  // The first view showing viewport becomes current; false (nothing changes) when none does.
  virtual bool setCurrentViewByViewport(QvDbObjectId viewport) = 0;
  // Makes current the view under a device point (device coordinates); false when none is.
  virtual bool pickCurrentView(const QvGePoint2d& point) = 0;

  virtual QvDbDatabase* database() const = 0;
  // Gives view the drawable, cached in the helper's model when it keeps one; null: nothing.
  virtual void addShownDrawable(QvGsBaseVectorizeView& view, const QvGiDrawable* drawable) const = 0;

  // The device operations, forwarded to the wrapped device (the view operations keep the
  // links to the views' objects).
  virtual QvGiContext* drawContext() const = 0;
  virtual void setDrawContext(QvGiContext* context) = 0;
  virtual void invalidate() = 0;
  virtual void invalidateRect(const QvGsPixelRect& rect) = 0;
  virtual bool isValid() const = 0;
  virtual void onSize(const QvGsDeviceRect& rect) = 0;
  virtual void onSizePixels(const QvGsPixelRect& rect) = 0;
  virtual QvGsViewPtr createView(const QvGsClientViewInfo* info = nullptr) = 0;
  virtual std::int32_t numViews() const = 0;
  virtual QvGsBaseVectorizeView* viewAt(std::int32_t index) const = 0;
  virtual bool setBackgroundColor(std::uint32_t color) = 0;
  virtual std::uint32_t backgroundColor() const = 0;
  virtual void setLogicalPalette(const std::uint32_t* colors, std::int32_t count) = 0;
  // The view's object is given with it (the client words have no room for an id).
  virtual void addView(QvGsBaseVectorizeView* view, QvDbObjectId shown) = 0;
  virtual void insertView(std::int32_t index, QvGsBaseVectorizeView* view, QvDbObjectId shown) = 0;
  virtual bool eraseView(QvGsBaseVectorizeView* view) = 0;
  virtual bool eraseViewAt(std::int32_t index) = 0;
  virtual void eraseAllViews() = 0;
  virtual void update(QvGsPixelRect* changed) = 0;

  // The object a view shows (null for a view without link).
  virtual QvDbObjectId viewportOf(const QvGsBaseVectorizeView* view) const = 0;
  // Links a view to the object it shows, once (a second link of a linked view does nothing);
  // the object's open code passes on.
  virtual void linkView(QvGsBaseVectorizeView* view, QvDbObjectId shown) = 0;
  // Links every view again, without looking for links it has: each view gets one more.
  virtual void linkAllViews() = 0;
  virtual void unlinkAllViews() = 0;
  virtual std::int32_t numLinks(const QvGsBaseVectorizeView* view) const = 0;
  // The index of view among the wrapped device's views; -1 when it is none of them.
  virtual std::int32_t indexOf(const QvGsBaseVectorizeView* view) const = 0;
};

// The model-space helper's face: nothing beyond the common one.
class QvGsModelLayoutHelper : public QvGsLayoutHelper {
  QV_RX_DECLARE_MEMBERS(QvGsModelLayoutHelper)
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

// The paper helper's face: the sheet view and the views of the layout's viewports.
class QvGsPaperLayoutHelper : public QvGsLayoutHelper {
  QV_RX_DECLARE_MEMBERS(QvGsPaperLayoutHelper)

  // The sheet view (null when out of range); code 5 for a view of another device.
  virtual QvGsViewPtr sheetView() const = 0;
  virtual void setSheetView(QvGsBaseVectorizeView* view) = 0;
  // The view takes the viewport's camera, frozen layers, place on the sheet and, for a
  // clipped viewport, its pending clip boundary. Code 5 for a foreign view.
  virtual void syncViewWithViewport(QvGsBaseVectorizeView* view, const QvDbViewport& viewport) = 0;
  virtual QvGsViewPtr appendViewportView(const QvDbViewport& viewport) { return insertViewportView(-1, viewport); }
  // A view of model space for the viewport, added (index below 0) or inserted, derived from
  // the viewport and made current.
  virtual QvGsViewPtr insertViewportView(std::int32_t index, const QvDbViewport& viewport);

  // The placing part of update alone, without drawing; true when the layout's model type
  // changed.
  virtual bool placeViews() = 0;
  // The view of a layout of the model type (null until the type is seen on).
  virtual QvGsViewPtr modelTypeView() const = 0;
  virtual const QvGsPaperViewData& viewData(std::int32_t index) const = 0;
  // The next update applies the limit of active viewports again (a viewport was erased or
  // brought back).
  virtual void resetActiveLimit() = 0;
  // Code 28 (invalid index) beyond the view data; nothing when the device has no view there.
  virtual void setViewClipRegion(std::int32_t index, std::int32_t contours, const std::int32_t* counts,
                                 const QvGePoint3d* points) = 0;
};

// The helper's database-reactor side: what it shows (database, wrapped device, layout), its
// current view and its cache model, and the database's notices passed on to the model (or
// the device invalidated without one).
class QvGsLayoutHelperInt : public QvDbDatabaseReactor {
 public:
  // Binds to the wrapped device and the layout, and listens to the database of the device's
  // drawing context (none: it listens to nothing).
  void attach(QvGsBaseVectorizeDevice* device, QvDbObjectId layout);
  // The database went: the device, the layout, the current view and the model are forgotten.
  void detach();
  // No longer listening (the helper goes).
  void release();

  void addNotice(const QvDbDatabase*, const QvDbObject* object) override;
  void modifyNotice(const QvDbDatabase*, const QvDbObject* object) override;
  void eraseNotice(const QvDbDatabase*, const QvDbObject* object, bool erasing) override;
  void databaseDestroying(QvDbDatabase*) override { detach(); }

  QvDbDatabase* database = nullptr;
  QvGsDevicePtr device;
  QvDbObjectId layoutId;
  std::int32_t current = 0;
  QvSmartPtr<QvGsModel> model;

 private:
  // The model for a notice of object; without one the device is invalidated and the answer
  // is null.
  QvGsModel* cached(const QvDbObject* object);
  // Makes the cache model when the device's context asks for one and the database has none.
  void takeCacheModel(QvGsBaseVectorizeDevice& device);
  bool listening_ = false;
};

// The common implementation of both helpers over their face Base.
template <class Base>
class QvGsLayoutHelperImpl : public Base {
 public:
  QvGsLayoutHelperImpl();
  ~QvGsLayoutHelperImpl() override;
  QvGsLayoutHelperImpl(const QvGsLayoutHelperImpl&) = delete;
  QvGsLayoutHelperImpl& operator=(const QvGsLayoutHelperImpl&) = delete;

  QvDbObjectId layoutRecordId() const override { return int_->layoutId; }
  QvGsViewPtr currentView() const override;
  void setCurrentView(QvGsBaseVectorizeView* view) override;
  QvGsModel* cacheModel() const override { return int_->model.get(); }
  QvGsDevicePtr wrappedDevice() const override { return int_->device; }
  bool setCurrentViewByViewport(QvDbObjectId viewport) override;
  bool pickCurrentView(const QvGePoint2d& point) override;
  QvDbDatabase* database() const override { return int_->database; }
  void addShownDrawable(QvGsBaseVectorizeView& view, const QvGiDrawable* drawable) const override;

  QvGiContext* drawContext() const override { return int_->device->drawContext(); }
  void setDrawContext(QvGiContext* context) override { int_->device->setDrawContext(context); }
  void invalidate() override { int_->device->invalidate(); }
  void invalidateRect(const QvGsPixelRect& rect) override { int_->device->invalidateRect(rect); }
  bool isValid() const override { return int_->device->isValid(); }
  void onSize(const QvGsDeviceRect& rect) override { int_->device->onSize(rect); }
  void onSizePixels(const QvGsPixelRect& rect) override { int_->device->onSizePixels(rect); }
  QvGsViewPtr createView(const QvGsClientViewInfo* info = nullptr) override { return int_->device->createView(info); }
  std::int32_t numViews() const override { return int_->device->numViews(); }
  QvGsBaseVectorizeView* viewAt(std::int32_t index) const override { return int_->device->viewAt(index); }
  bool setBackgroundColor(std::uint32_t color) override { return int_->device->setBackgroundColor(color); }
  std::uint32_t backgroundColor() const override { return int_->device->backgroundColor(); }
  void setLogicalPalette(const std::uint32_t* colors, std::int32_t count) override {
    int_->device->setLogicalPalette(colors, count);
  }
  QvRxDictionaryPtr properties() override { return int_->device->properties(); }
  QvSmartPtr<QvGsModel> createModel() override { return int_->device->createModel(); }

  void addView(QvGsBaseVectorizeView* view, QvDbObjectId shown) override;
  void insertView(std::int32_t index, QvGsBaseVectorizeView* view, QvDbObjectId shown) override;
  bool eraseView(QvGsBaseVectorizeView* view) override;
  bool eraseViewAt(std::int32_t index) override;
  void eraseAllViews() override;

  QvDbObjectId viewportOf(const QvGsBaseVectorizeView* view) const override;
  void linkView(QvGsBaseVectorizeView* view, QvDbObjectId shown) override;
  void linkAllViews() override;
  void unlinkAllViews() override;
  std::int32_t numLinks(const QvGsBaseVectorizeView* view) const override;
  std::int32_t indexOf(const QvGsBaseVectorizeView* view) const override;

  void attach(QvGsBaseVectorizeDevice* device, QvDbObjectId layout) { int_->attach(device, layout); }
  void detach() { int_->detach(); }

 protected:
  void dropLinksOf(const QvGsBaseVectorizeView* view);
  // The paper helper its views' links tell; none for model space.
  virtual QvGsPaperLayoutHelper* paperSide() { return nullptr; }

 private:
  std::vector<QvDbGsLinkReactorPtr> links_;
  QvSmartPtr<QvGsLayoutHelperInt> int_;
};

class QvGsModelLayoutHelperImpl : public QvGsLayoutHelperImpl<QvGsModelLayoutHelper> {
 public:
  // The lineweight display followed (every view gets the table of LWDISPSCALE when it turns
  // on, scale 0 when it turns off), then the wrapped device's update.
  void update(QvGsPixelRect* changed) override;

 private:
  bool lineweightsSeen_ = false;
};

class QvGsPaperLayoutHelperImpl : public QvGsLayoutHelperImpl<QvGsPaperLayoutHelper> {
 public:
  ~QvGsPaperLayoutHelperImpl() override;

  QvGsViewPtr sheetView() const override;
  void setSheetView(QvGsBaseVectorizeView* view) override;
  void syncViewWithViewport(QvGsBaseVectorizeView* view, const QvDbViewport& viewport) override;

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
  bool placeViews() override;
  QvGsViewPtr modelTypeView() const override { return modelView_; }
  const QvGsPaperViewData& viewData(std::int32_t index) const override;
  void resetActiveLimit() override { seenLimit_ = 0; }
  void setViewClipRegion(std::int32_t index, std::int32_t contours, const std::int32_t* counts,
                         const QvGePoint3d* points) override;
  // The corners of the viewport on the sheet stored into view data index (code 28 beyond the
  // view data; nothing when the device has no view there).
  void setViewPaperRect(std::int32_t index, const QvGePoint2d& low, const QvGePoint2d& high);
  // The viewport the sheet view shows, opened for read (null when it does not open).
  QvDbObjectPtr sheetViewport() const;
  // Takes in new viewports of the layout and a changed limit of active viewports; true when
  // views changed.
  bool syncWithLayout(const QvDbLayout& layout);

 protected:
  QvGsPaperLayoutHelper* paperSide() override { return this; }

 private:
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
