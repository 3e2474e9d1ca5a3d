/*
 * Wraps a vectorizing device so that its views follow a layout's viewports. Link reactors join
 * views to database objects: a change sets the camera again, and in paper space erasing a viewport
 * parks its view until the viewport returns. The inner object listens to the database and feeds a
 * graphics cache model, or invalidates the device when it has none. A paper update first runs
 * placeViews, which takes in new viewports and lays the views on the sheet, then draws. Paper data
 * and the sheet index go by view position, so views must come and go through the helper.
 */
#include "kit/gs/db/layout_helper.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/gi/abstract_view.h"
#include "kit/gi/context.h"
#include "kit/gs/gs_view_protocol.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvGsLayoutHelper, QvGsDevice, nullptr)
QV_RX_DEFINE_MEMBERS(QvGsModelLayoutHelper, QvGsLayoutHelper, nullptr)
QV_RX_DEFINE_MEMBERS(QvGsPaperLayoutHelper, QvGsLayoutHelper, nullptr)

namespace {

// Heights, widths and scales up to this size count as zero, which also keeps them from being
// divided by.
constexpr double kZero = 1e-10;

QvDbObjectPtr openOrNull(QvDbObjectId id, bool erased = false) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead, erased) != eQvOk) return {};
  return object;
}

// The database the device draws for, when its context is one of a database.
QvDbDatabase* databaseOfDevice(const QvGsBaseVectorizeDevice& device) {
  // With no database found, the helper keeps no cache model and listens to nothing.
  QvGiContext* context = device.drawContext();
  return context != nullptr ? dynamic_cast<QvDbDatabase*>(context->database()) : nullptr;
}

}  // namespace

// ---- Links of the views to their objects ------------------------------------------------

QvDbGsLinkReactorPtr qvCreateGsLinkReactor(QvGsBaseVectorizeView* view, QvDbObject* object,
                                           QvGsPaperLayoutHelper* paper) {
  if (view == nullptr || object == nullptr) qvRaise(eQvInvalidInput);
  // The paper link calls back into the helper, which knows the sheet and the clipping; the
  // model-space link just copies the object's camera to the view.
  QvDbGsLinkReactorPtr link =
      paper != nullptr
          ? QvDbGsLinkReactorPtr(QvRxObjectImpl<QvDbGsLinkReactor>::createObject(view, object->objectId(), paper).get())
          : QvDbGsLinkReactorPtr(QvRxObjectImpl<QvDbGsLinkReactorMS>::createObject(view, object->objectId()).get());
  // Two ties are made, the reactor on the object and the view noted in the object's data; unlink
  // undoes both.
  object->addTransientReactor(link.get());
  // The object knows the view that shows it.
  qvViewportDataOf(object)->setLinkedGsView(object, qvGsViewObject(view));
  return link;
}

void QvDbGsLinkReactorMS::unlink() {
  if (viewportId_.isNull()) return;
  // Opens an erased object too, since it still carries the reactor. An object that does not open
  // at all raises, which the helper's destructor catches.
  const QvDbObjectPtr object = viewportId_.safeOpenObject(kQvDbForRead, true);
  object->removeTransientReactor(this);
  qvViewportDataOf(object.get())->setLinkedGsView(object.get(), nullptr);
}

void QvDbGsLinkReactorMS::modifyNotice(const QvDbObject* object) {
  if (view_ == nullptr || object == nullptr || object->isErasedState()) return;
  QvRxObject* viewObject = qvGsViewObject(view_);
  qvAbstractViewOf(viewObject)->setViewFrom(viewObject, const_cast<QvDbObject*>(object));
}

void QvDbGsLinkReactor::modifyNotice(const QvDbObject* object) {
  // view_ is null while the viewport is erased. Changes made in that time are caught up by the
  // sync in eraseNotice when the viewport returns.
  if (view_ == nullptr || object == nullptr || object->isErasedState()) return;
  if (const auto* viewport = dynamic_cast<const QvDbViewport*>(object)) {
    helper_->syncViewWithViewport(view_, *viewport);
    return;
  }
  // Another object tells of a change (the viewport's clip entity): a clipped viewport builds
  // its boundary again.
  const QvDbObjectPtr opened = viewportId_.safeOpenObject(kQvDbForRead);
  const auto* viewport = dynamic_cast<const QvDbViewport*>(opened.get());
  if (viewport == nullptr) throw QvError_NotThatKindOfClass(opened->runtimeClass(), QvDbViewport::staticClass());
  if (viewport->hasFlag(kQvViewportNonRectangularClip)) helper_->syncViewWithViewport(view_, *viewport);
}

// Erasing parks the view in kept_ with its place on the device; bringing the viewport back puts
// the same view object in again rather than making a new one.
void QvDbGsLinkReactor::eraseNotice(const QvDbObject* object, bool erasing) {
  if (erasing) {
    if (view_ == nullptr) return;
    // Read before eraseView, after which the device no longer knows the view.
    keptIndex_ = helper_->indexOf(view_);
    kept_ = QvGsViewPtr(view_);
    // With no view this link is not the view's any more: the helper's erase leaves it here.
    view_ = nullptr;
    helper_->eraseView(kept_.get());
    helper_->resetActiveLimit();
    return;
  }
  if (kept_.isNull()) return;
  // Set before the view goes back on the device: linkView then counts this link as the view's own
  // and adds no second one.
  view_ = kept_.get();
  // Other views may have gone in the meantime, so a place past the end appends: index 4 with 3
  // views left goes last.
  if (keptIndex_ < 0 || keptIndex_ > helper_->numViews())
    helper_->addView(view_, shown_);
  else
    helper_->insertView(keptIndex_, view_, shown_);
  // Let go only now that the view is back, as kept_ held it while it was off the device.
  kept_.release();
  if (const auto* viewport = dynamic_cast<const QvDbViewport*>(object)) helper_->syncViewWithViewport(view_, *viewport);
  helper_->resetActiveLimit();
}

// ---- The database-reactor side ------------------------------------------------------------

namespace {

// The databases whose graphics cache model a helper keeps: one model a database.
std::set<const QvDbDatabase*>& cachedDatabases() {
  // Entries are plain addresses, so detach has to take them out again; one left behind would deny
  // a model to a later database at the same address.
  static std::set<const QvDbDatabase*> databases;
  return databases;
}

}  // namespace

// The database is found before the cache model is taken, as the model depends on it, and the
// reactor goes on last, so that notices meet a helper with its device and model in place.
void QvGsLayoutHelperInt::attach(QvGsBaseVectorizeDevice* wrapped, QvDbObjectId layout) {
  if (wrapped == nullptr) qvRaise(eQvInvalidInput);
  device = QvGsDevicePtr(wrapped);
  layoutId = layout;
  current = 0;
  database = databaseOfDevice(*wrapped);
  takeCacheModel(*wrapped);
  if (database != nullptr) {
    database->addReactor(this);
    listening_ = true;
  }
}

void QvGsLayoutHelperInt::takeCacheModel(QvGsBaseVectorizeDevice& wrapped) {
  const auto* context = dynamic_cast<const QvGiContextForDbDatabase*>(wrapped.drawContext());
  if (database == nullptr || context == nullptr || !context->cacheOption()) return;
  // The insertion fails when another helper already keeps a model for this database; this one then
  // goes without and has its device redrawn through cached().
  if (!cachedDatabases().insert(database).second) return;
  model = wrapped.createModel();
  model->setDrawableOpener(&qvOpenDrawableForCache);
}

void QvGsLayoutHelperInt::detach() {
  // A model shows that this helper made the entry in the set, so no other helper's entry is taken
  // out. The database pointer is cleared after release(), which still needs it.
  if (!model.isNull()) {
    cachedDatabases().erase(database);
    model.release();
  }
  release();
  database = nullptr;
  device.release();
  layoutId = QvDbObjectId();
  current = 0;
}

void QvGsLayoutHelperInt::release() {
  if (listening_ && database != nullptr) database->removeReactor(this);
  listening_ = false;
}

// Either hands out the model or, without one, marks the device for redrawing and returns null. A
// result that is not null also tells that the object is not null, so the notices use it without
// another test.
QvGsModel* QvGsLayoutHelperInt::cached(const QvDbObject* object) {
  if (!model.isNull() && object != nullptr) return model.get();
  if (!device.isNull()) device->invalidate();
  return nullptr;
}

void QvGsLayoutHelperInt::addNotice(const QvDbDatabase*, const QvDbObject* object) {
  if (QvGsModel* kept = cached(object)) {
    kept->setInsertKind(0);
    kept->onAddedById(*object, object->ownerId().stub());
  }
}

void QvGsLayoutHelperInt::modifyNotice(const QvDbDatabase*, const QvDbObject* object) {
  if (QvGsModel* kept = cached(object)) kept->onModifiedById(*object, object->ownerId().stub());
}

void QvGsLayoutHelperInt::eraseNotice(const QvDbDatabase*, const QvDbObject* object, bool erasing) {
  QvGsModel* kept = cached(object);
  if (kept == nullptr) return;
  if (erasing) {
    kept->onErasedById(*object, object->ownerId().stub());
    return;
  }
  // An entity brought back goes in with kind 1. It need not be set back here, as addNotice sets 0
  // before its own call.
  kept->setInsertKind(1);
  kept->onAddedById(*object, object->ownerId().stub());
}

// The plain pointer returned is good while the holder keeps the object open. An id that does not
// open gives null with an empty holder; an object that is no drawable raises.
QvGiDrawable* qvOpenDrawableForCache(QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) {
  holder = nullptr;
  const QvDbObjectPtr object = openOrNull(QvDbObjectId(id));
  if (object.isNull()) return nullptr;
  auto* drawable = dynamic_cast<QvGiDrawable*>(object.get());
  if (drawable == nullptr) throw QvError_NotThatKindOfClass(object->runtimeClass(), QvGiDrawable::staticClass());
  holder = QvSmartPtr<QvGiDrawable>(drawable);
  return drawable;
}

// ---- Common part --------------------------------------------------------------------------

template <class Base>
QvGsLayoutHelperImpl<Base>::QvGsLayoutHelperImpl() : int_(QvRxObjectImpl<QvGsLayoutHelperInt>::createObject()) {}

template <class Base>
QvGsLayoutHelperImpl<Base>::~QvGsLayoutHelperImpl() {
  // A viewport that no longer opens keeps its reactor; the helper goes all the same.
  while (!links_.empty()) {
    // unlinkAllViews takes a link off the list before it unlinks it, so even a raise shortens the
    // list and the loop comes to an end.
    try {
      unlinkAllViews();
    } catch (const QvError&) {
    }
  }
  int_->detach();
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::addShownDrawable(QvGsBaseVectorizeView& view, const QvGiDrawable* drawable) const {
  // Null is passed over, so callers can hand in the result of a cast as it is. With a model, the
  // view draws through the one the database notices keep up to date.
  if (drawable == nullptr) return;
  if (!int_->model.isNull())
    view.addDrawable(drawable, int_->model.get());
  else
    view.addDrawable(drawable);
}

template <class Base>
std::int32_t QvGsLayoutHelperImpl<Base>::indexOf(const QvGsBaseVectorizeView* view) const {
  // The result -1 also serves callers as the test that a view is not on this device.
  if (int_->device.isNull()) return -1;
  for (std::int32_t i = 0; i < int_->device->numViews(); ++i)
    if (int_->device->viewAt(i) == view) return i;
  return -1;
}

template <class Base>
QvGsViewPtr QvGsLayoutHelperImpl<Base>::currentView() const {
  if (int_->device.isNull()) return {};
  return QvGsViewPtr(int_->device->viewAt(int_->current));
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::setCurrentView(QvGsBaseVectorizeView* view) {
  // The view must be on the device already. What is kept is its index, which eraseViewAt moves
  // along when earlier views go.
  const std::int32_t index = indexOf(view);
  if (view == nullptr || index < 0) qvRaise(eQvInvalidInput);
  int_->current = index;
}

template <class Base>
bool QvGsLayoutHelperImpl<Base>::setCurrentViewByViewport(QvDbObjectId viewport) {
  if (int_->device.isNull()) return false;
  for (std::int32_t i = 0; i < int_->device->numViews(); ++i) {
    // A view without a link has a null id as its viewport, so a null argument must not match it.
    if (viewportOf(int_->device->viewAt(i)) == viewport && !viewport.isNull()) {
      int_->current = i;
      return true;
    }
  }
  return false;
}

template <class Base>
bool QvGsLayoutHelperImpl<Base>::pickCurrentView(const QvGePoint2d& point) {
  if (int_->device.isNull()) return false;
  // Runs from the last view down, so where views overlap the later one wins.
  for (std::int32_t i = int_->device->numViews() - 1; i >= 0; --i) {
    QvGsBaseVectorizeView* view = int_->device->viewAt(i);
    if (view->isVisible() && view->isPointInViewport(point)) {
      int_->current = i;
      return true;
    }
  }
  return false;
}

template <class Base>
QvDbObjectId QvGsLayoutHelperImpl<Base>::viewportOf(const QvGsBaseVectorizeView* view) const {
  for (const QvDbGsLinkReactorPtr& link : links_)
    if (link->view() == view) return link->shownId();
  return QvDbObjectId();
}

template <class Base>
std::int32_t QvGsLayoutHelperImpl<Base>::numLinks(const QvGsBaseVectorizeView* view) const {
  return std::int32_t(
      std::count_if(links_.begin(), links_.end(), [&](const QvDbGsLinkReactorPtr& l) { return l->view() == view; }));
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::linkView(QvGsBaseVectorizeView* view, QvDbObjectId shown) {
  if (numLinks(view) != 0) return;
  const QvDbObjectPtr object = shown.safeOpenObject(kQvDbForRead);
  links_.push_back(qvCreateGsLinkReactor(view, object.get(), paperSide()));
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::linkAllViews() {
  if (int_->device.isNull()) return;
  for (std::int32_t i = 0; i < int_->device->numViews(); ++i) {
    QvGsBaseVectorizeView* view = int_->device->viewAt(i);
    const QvDbObjectPtr object = viewportOf(view).safeOpenObject(kQvDbForRead);
    links_.push_back(qvCreateGsLinkReactor(view, object.get(), paperSide()));
  }
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::unlinkAllViews() {
  while (!links_.empty()) {
    // The local pointer keeps the link alive through unlink once the list has let go of it.
    const QvDbGsLinkReactorPtr last = links_.back();
    links_.pop_back();
    last->unlink();
  }
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::dropLinksOf(const QvGsBaseVectorizeView* view) {
  // The links leave the list before they are unlinked, so a raise leaves no entry for a view that
  // is going. The link of an erased viewport has a null view, is not found here and stays for the
  // viewport's return.
  std::vector<QvDbGsLinkReactorPtr> dropped;
  for (const QvDbGsLinkReactorPtr& link : links_)
    if (link->view() == view) dropped.push_back(link);
  std::erase_if(links_, [&](const QvDbGsLinkReactorPtr& link) { return link->view() == view; });
  for (const QvDbGsLinkReactorPtr& link : dropped) link->unlink();
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::addView(QvGsBaseVectorizeView* view, QvDbObjectId shown) {
  int_->device->addView(view);
  linkView(view, shown);
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::insertView(std::int32_t index, QvGsBaseVectorizeView* view, QvDbObjectId shown) {
  int_->device->insertView(index, view);
  linkView(view, shown);
}

template <class Base>
bool QvGsLayoutHelperImpl<Base>::eraseView(QvGsBaseVectorizeView* view) {
  const std::int32_t index = indexOf(view);
  if (index < 0) return false;
  return eraseViewAt(index);
}

template <class Base>
bool QvGsLayoutHelperImpl<Base>::eraseViewAt(std::int32_t index) {
  QvGsBaseVectorizeView* view = viewAt(index);
  if (view == nullptr) return false;
  dropLinksOf(view);
  // Later views move down by one: with current 2, erasing index 1 makes current 1, which is the
  // same view. Erasing the current view selects the one before it, or the new first one.
  if (int_->current >= index && int_->current > 0) --int_->current;
  return int_->device->eraseViewAt(index);
}

template <class Base>
void QvGsLayoutHelperImpl<Base>::eraseAllViews() {
  unlinkAllViews();
  int_->device->eraseAllViews();
  int_->current = 0;
}

template class QvGsLayoutHelperImpl<QvGsModelLayoutHelper>;
template class QvGsLayoutHelperImpl<QvGsPaperLayoutHelper>;

// Until attach runs there is no device: lookups find no view and update does nothing.
QvSmartPtr<QvGsModelLayoutHelper> qvCreateModelLayoutHelper(QvGsBaseVectorizeDevice* device, QvDbObjectId layout) {
  QvSmartPtr<QvGsModelLayoutHelperImpl> helper = QvRxObjectImpl<QvGsModelLayoutHelperImpl>::createObject();
  helper->attach(device, layout);
  return QvSmartPtr<QvGsModelLayoutHelper>(helper.get());
}

QvSmartPtr<QvGsPaperLayoutHelper> qvCreatePaperLayoutHelper(QvGsBaseVectorizeDevice* device, QvDbObjectId layout) {
  QvSmartPtr<QvGsPaperLayoutHelperImpl> helper = QvRxObjectImpl<QvGsPaperLayoutHelperImpl>::createObject();
  helper->attach(device, layout);
  return QvSmartPtr<QvGsPaperLayoutHelper>(helper.get());
}

// ---- Model space --------------------------------------------------------------------------

void qvLineweightPixelTable(std::vector<std::uint8_t>& table, double scale);

void QvGsModelLayoutHelperImpl::update(QvGsPixelRect* changed) {
  QvGsDevicePtr device = wrappedDevice();
  if (device.isNull()) return;
  if (database() != nullptr) {
    const bool shown = database()->valueLWDISPLAY() != 0;
    // Views are touched just when LWDISPLAY has changed since the last update. Turned on, they get
    // a pixel table scaled by LWDISPSCALE, or by 0.55 without host services; turned off, a
    // lineweight scale of 0.
    if (shown != lineweightsSeen_) {
      lineweightsSeen_ = shown;
      std::vector<std::uint8_t> table;
      if (shown) {
        QvDbHostAppServices* host = database()->appServices();
        qvLineweightPixelTable(table, host != nullptr ? host->readLWDISPSCALE() : 0.55);
      }
      for (std::int32_t i = 0; i < device->numViews(); ++i) {
        if (shown)
          device->viewAt(i)->setLineweightTable(std::int32_t(table.size()), table.data());
        else
          device->viewAt(i)->setLineweightScale(0.0);
      }
    }
  }
  device->update(changed);
}

using PaperBase = QvGsLayoutHelperImpl<QvGsPaperLayoutHelper>;

// ---- Paper space --------------------------------------------------------------------------

QvGsViewPtr QvGsPaperLayoutHelperImpl::sheetView() const {
  QvGsDevicePtr device = wrappedDevice();
  return device.isNull() ? QvGsViewPtr() : QvGsViewPtr(device->viewAt(sheetIndex_));
}

void QvGsPaperLayoutHelperImpl::setSheetView(QvGsBaseVectorizeView* view) {
  const std::int32_t index = indexOf(view);
  if (view == nullptr || index < 0) qvRaise(eQvInvalidInput);
  sheetIndex_ = index;
}

// data_ runs parallel to the device's views, with one entry for each by index; an index outside it
// raises eQvInvalidIndex.
QvGsPaperViewData& QvGsPaperLayoutHelperImpl::dataAt(std::int32_t index) {
  if (index < 0 || std::size_t(index) >= data_.size()) qvRaise(eQvInvalidIndex);
  return data_[std::size_t(index)];
}

const QvGsPaperViewData& QvGsPaperLayoutHelperImpl::viewData(std::int32_t index) const {
  if (index < 0 || std::size_t(index) >= data_.size()) qvRaise(eQvInvalidIndex);
  return data_[std::size_t(index)];
}

void QvGsPaperLayoutHelperImpl::setViewClipRegion(std::int32_t index, std::int32_t contours, const std::int32_t* counts,
                                              const QvGePoint3d* points) {
  QvGsPaperViewData& data = dataAt(index);
  if (viewAt(index) == nullptr) return;
  // The points must be as many as the counts add up to: counts of 4 and 3 read 7 points. Both
  // arrays are copied, and negative counts are taken as zero in the sum. The points stay in sheet
  // units until placeViews turns them.
  data.clipCounts.assign(counts, counts + std::max(contours, 0));
  std::size_t total = 0;
  for (const std::int32_t count : data.clipCounts) total += std::size_t(std::max(count, 0));
  data.clipPoints.assign(points, points + total);
}

void QvGsPaperLayoutHelperImpl::setViewPaperRect(std::int32_t index, const QvGePoint2d& low, const QvGePoint2d& high) {
  QvGsPaperViewData& data = dataAt(index);
  if (viewAt(index) == nullptr) return;
  data.paperMin = low;
  data.paperMax = high;
}

QvDbObjectPtr QvGsPaperLayoutHelperImpl::sheetViewport() const {
  const QvGsViewPtr sheet = sheetView();
  return sheet.isNull() ? QvDbObjectPtr() : openOrNull(viewportOf(sheet.get()));
}

// Copies camera, frozen layers and paper rectangle, and notes the clipping. Nothing is placed on
// the device yet: that needs the sheet's transform, which placeViews takes when it runs. The view
// must already be on the device, since its paper data is found by index.
void QvGsPaperLayoutHelperImpl::syncViewWithViewport(QvGsBaseVectorizeView* view, const QvDbViewport& viewport) {
  const std::int32_t index = indexOf(view);
  if (view == nullptr || index < 0) qvRaise(eQvInvalidInput);
  QvRxObject* viewObject = qvGsViewObject(view);
  auto* shown = const_cast<QvDbViewport*>(&viewport);
  const QvAbstractViewPEPtr views = qvAbstractViewOf(viewObject);
  views->setViewFrom(viewObject, shown);
  std::vector<QvDbObjectId> frozen;
  viewport.frozenLayers(frozen);
  std::vector<QvDbStub*> stubs;
  for (const QvDbObjectId& layer : frozen) stubs.push_back(layer.stub());
  views->setFrozenLayers(viewObject, stubs);

  // A border centred on (5, 4), 6 wide and 4 high, gives the corners (2, 2) and (8, 6).
  const QvGePoint3d centre = viewport.borderCenter();
  const double w = viewport.borderWidth(), h = viewport.borderHeight();
  setViewPaperRect(index, QvGePoint2d(centre.x - w / 2, centre.y - h / 2), QvGePoint2d(centre.x + w / 2, centre.y + h / 2));
  QvGsPaperViewData& data = dataAt(index);

  const QvGsViewPtr sheet = sheetView();
  // Clipping is for views that lie on the sheet; the sheet's own view is done here.
  if (sheet.isNull() || sheet.get() == view) return;
  const QvDbObjectPtr opened = sheetViewport();
  const auto* sheetViewport = dynamic_cast<const QvDbViewport*>(opened.get());
  if (sheetViewport == nullptr || sheetViewport == &viewport) return;
  // The outline is just marked as due, because building it takes the sheet's deviation, which
  // placeViews asks for. A rectangular viewport, or one whose layer is frozen in the sheet's
  // viewport, drops its old contours.
  if (viewport.hasFlag(kQvViewportNonRectangularClip) && !sheetViewport->isLayerFrozen(viewport.layerId())) {
    data.clipPending = true;
    data.clipEntity = viewport.clipEntityId();
  } else {
    data.clipCounts.clear();
    data.clipPoints.clear();
  }
}

QvGsViewPtr QvGsPaperLayoutHelper::insertViewportView(std::int32_t index, const QvDbViewport& viewport) {
  QvGsClientViewInfo info;
  info.words[3] = 1;
  QvGsViewPtr view = createView(&info);
  // What the view draws is drawn for this viewport (its annotation scale among others).
  view->setViewportObjectId(viewport.objectId().stub());
  // A negative index appends.
  if (index < 0)
    addView(view.get(), viewport.objectId());
  else
    insertView(index, view.get(), viewport.objectId());
  // Follows the insertion, because the sync looks up the view's index and paper entry.
  syncViewWithViewport(view.get(), viewport);
  if (database() != nullptr) {
    const QvDbObjectPtr model = openOrNull(database()->modelSpaceId());
    addShownDrawable(*view, dynamic_cast<const QvGiDrawable*>(model.get()));
  }
  // The new view becomes the current one; a caller that wants the old one back has to set it
  // again, as syncWithLayout does.
  setCurrentView(view.get());
  return view;
}

void QvGsPaperLayoutHelperImpl::addView(QvGsBaseVectorizeView* view, QvDbObjectId shown) {
  PaperBase::addView(view, shown);
  data_.resize(std::size_t(numViews()));
}

void QvGsPaperLayoutHelperImpl::insertView(std::int32_t index, QvGsBaseVectorizeView* view, QvDbObjectId shown) {
  // An index equal to the size is allowed and appends.
  if (index < 0 || std::size_t(index) > data_.size()) qvRaise(eQvInvalidIndex);
  PaperBase::insertView(index, view, shown);
  data_.insert(data_.begin() + index, QvGsPaperViewData());
  // The sheet moves up when a view goes in at or before its place: sheet 0 and index 0 make it 1.
  // The very first view leaves the index alone, as there was no sheet to move.
  if (numViews() > 1 && sheetIndex_ >= index) ++sheetIndex_;
}

bool QvGsPaperLayoutHelperImpl::eraseViewAt(std::int32_t index) {
  const bool erased = PaperBase::eraseViewAt(index);
  if (erased) {
    // Called for its range check, which raises before the erase below could use an index that
    // data_ does not have.
    dataAt(index);
    data_.erase(data_.begin() + index);
    // With the sheet at 2, erasing view 1 makes it 1, so it still names the same view.
    if (sheetIndex_ > index) --sheetIndex_;
  }
  return erased;
}

void QvGsPaperLayoutHelperImpl::eraseAllViews() {
  PaperBase::eraseAllViews();
  data_.clear();
  // An empty list makes the next syncWithLayout take the views as it finds them and report no
  // change.
  known_.clear();
}

bool QvGsPaperLayoutHelperImpl::pickCurrentView(const QvGePoint2d& point) {
  for (std::int32_t i = numViews() - 1; i >= 0; --i) {
    // The sheet lies under the other views and is the fallback after the loop. The model-type view
    // in last place shows the same area as the sheet, so it is passed over too, or it would catch
    // points meant for the views below it.
    if (i == sheetIndex_) continue;
    QvGsBaseVectorizeView* view = viewAt(i);
    if (view == modelView_.get() && i == numViews() - 1) continue;
    if (view->isVisible() && view->isPointInViewport(point)) {
      setCurrentView(view);
      return true;
    }
  }
  if (sheetIndex_ < 0 || viewAt(sheetIndex_) == nullptr) return false;
  // The point is not tested against the sheet: whatever no other view catches goes to it.
  setCurrentView(viewAt(sheetIndex_));
  return true;
}

std::int32_t QvGsPaperLayoutHelperImpl::modelViewShown() const {
  // modelView_ stays set after the view has been taken off the device, so it has to be looked for
  // there as well.
  return !modelView_.isNull() && indexOf(modelView_.get()) >= 0 ? 1 : 0;
}

void QvGsPaperLayoutHelperImpl::applyActiveLimit(std::int32_t limit) {
  std::int32_t counted = 0;
  // Showing and hiding leave the views where they are: the model-type view is looked for once.
  const std::int32_t end = numViews() - modelViewShown();
  // With a limit of 2 and the views sheet, inactive, active, active, views 0 and 2 are shown and
  // views 1 and 3 hidden.
  for (std::int32_t i = 0; i < end; ++i) {
    QvGsBaseVectorizeView* view = viewAt(i);
    const QvDbObjectPtr opened = openOrNull(viewportOf(view));
    const auto* viewport = dynamic_cast<const QvDbViewport*>(opened.get());
    const bool active = viewport != nullptr && (i == sheetIndex_ || viewport->isActive());
    if (counted >= limit) {
      if (view->isVisible()) view->hide();
    } else if (active) {
      if (!view->isVisible()) view->show();
    } else {
      if (view->isVisible()) view->hide();
      // Evens out the increment below, so an inactive viewport uses up none of the limit.
      --counted;
    }
    ++counted;
  }
}

bool QvGsPaperLayoutHelperImpl::syncWithLayout(const QvDbLayout& layout) {
  const std::int32_t limit = database() != nullptr ? database()->valueMAXACTVP() : 64;
  // The first call just records the viewports already shown, so that they get no second view
  // later.
  if (known_.empty()) {
    for (std::int32_t i = 0; i < numViews(); ++i) known_.push_back(viewportOf(viewAt(i)));
    seenActive_ = layout.lastActiveViewportId();
    seenLimit_ = limit;
    return false;
  }
  bool changed = false;
  bool added = false;
  if (limit != seenLimit_) {
    seenLimit_ = limit;
    applyActiveLimit(limit);
    changed = true;
  }
  std::int32_t counted = 0;
  const QvDbObjectId overall = layout.overallViewportId();
  for (QvDbObjectIteratorPtr it = layout.newViewportIterator(); !it->done() && counted < limit; it->step()) {
    const QvDbObjectId id = it->objectId();
    const QvDbObjectPtr opened = openOrNull(id);
    const auto* viewport = dynamic_cast<const QvDbViewport*>(opened.get());
    if (viewport == nullptr) continue;
    if (std::find(known_.begin(), known_.end(), id) != known_.end()) {
      // Counts as applyActiveLimit does: active viewports and the overall one use up the limit,
      // inactive ones do not.
      if (viewport->isActive() || id == overall) ++counted;
      continue;
    }
    if (id == overall) {
      ++counted;
      continue;
    }
    // A viewport without view height has no usable camera. It is not added to known_, so it is
    // looked at again on the next call.
    if (std::fabs(viewport->viewHeight()) <= kZero) continue;
    // The visible views but the model-type view, and the last of them.
    std::int32_t visible = 0, lastVisible = -1;
    for (std::int32_t i = 0; i < numViews(); ++i) {
      QvGsBaseVectorizeView* shown = viewAt(i);
      if (shown == modelView_.get() || !shown->isVisible()) continue;
      ++visible;
      lastVisible = i;
    }
    // Kept as a pointer because insertViewportView makes the new view current and may shift the
    // old one's index.
    const QvGsViewPtr current = currentView();
    // In the place of the last visible view when as many are visible as may be; before the
    // model-type view while it is shown; appended otherwise.
    QvGsViewPtr view = visible == limit && lastVisible >= 0 ? insertViewportView(lastVisible, *viewport)
                       : modelViewShown() != 0          ? insertViewportView(indexOf(modelView_.get()), *viewport)
                                                        : appendViewportView(*viewport);
    if (!viewport->isActive() && view->isVisible()) {
      view->hide();
      // Evens out the increment below for a viewport that is not shown.
      --counted;
    }
    known_.push_back(id);
    if (!current.isNull()) setCurrentView(current.get());
    ++counted;
    changed = added = true;
  }
  // Applied again because a view put in the middle can push an older one past the limit.
  if (added) applyActiveLimit(limit);
  const QvDbObjectId active = layout.lastActiveViewportId();
  if (active != seenActive_) {
    setCurrentViewByViewport(active);
    seenActive_ = active;
    changed = true;
  }
  return changed;
}

// Brings the views in line with the layout and lays them on the sheet; returns whether the
// layout's model type changed, which update needs after the drawing.
bool QvGsPaperLayoutHelperImpl::placeViews() {
  QvGsDevicePtr device = wrappedDevice();
  if (device.isNull()) return false;
  const QvDbObjectPtr opened = openOrNull(layoutRecordId());
  const auto* layout = dynamic_cast<const QvDbLayout*>(opened.get());
  if (layout != nullptr) syncWithLayout(*layout);
  // Counted after syncWithLayout, which can add views.
  const std::int32_t n = numViews();
  const QvGsViewPtr sheet = sheetView();
  if (n == 0 || sheet.isNull()) return false;
  const QvGeTransform3d toDevice = sheet->worldToDeviceMatrix();
  // Lineweights (hundredths of a millimetre) shown on the sheet while LWDISPLAY is on or the
  // context plots: the device units across a millimetre of paper, the paper's millimetres per
  // sheet unit taken from the page setup over the limits.
  double lineweights = 0.0;
  const QvGiContext* context = drawContext();
  const bool plot = context != nullptr && context->isPlotting();
  if (layout != nullptr && database() != nullptr && (database()->valueLWDISPLAY() || plot) &&
      !(plot && !layout->printLineweights() && !layout->showPlotStyles())) {
    // The matrix diagonal holds the device units across a sheet unit. With q = 4 and u = 2, a
    // hundredth of a millimetre takes 0.01 / 2 * 4 = 0.02 device units.
    const double q = std::max(toDevice(0, 0), toDevice(1, 1));
    const double u = layout->paperToLimitsScale();
    if (std::fabs(u) > kZero) {
      lineweights = 0.01 / u * q;
      if (plot && layout->scaleLineweights()) {
        // A custom scale of 1 to 2 halves the lineweights; a zero denominator leaves them as they
        // are.
        double numerator = 1.0, denominator = 1.0;
        layout->customPrintScale(numerator, denominator);
        lineweights *= layout->useStandardScale() ? layout->stdScale()
                                                  : (denominator != 0.0 ? numerator / denominator : 1.0);
      }
    }
  }
  sheet->setLineweightScale(lineweights);
  sheet->setLinetypeScaleFactor(1.0);
  sheet->setRegenerationMode(1);
  if (n <= 1) return false;
  const bool typeChanged = layout != nullptr && followModelType(*layout, *sheet);
  const bool paperLinetypes = layout != nullptr && layout->paperSpaceLinetypeScaling();
  // The model-type view may have come or gone.
  for (std::int32_t i = 0; i < numViews(); ++i) {
    QvGsBaseVectorizeView* view = viewAt(i);
    // The sheet is the ground the others are placed on, and the model-type view has already taken
    // its camera from the sheet in followModelType.
    if (view == sheet.get() || view == modelView_.get()) continue;
    QvGsPaperViewData& data = dataAt(i);
    QvGePoint3d low(data.paperMin.x, data.paperMin.y, 0), high(data.paperMax.x, data.paperMax.y, 0);
    // The rectangle is stored in sheet units and turned here, so a resized device or a moved sheet
    // places the view anew.
    low.applyTransform(toDevice);
    high.applyTransform(toDevice);
    view->setViewportRect({low.x, low.y, high.x, high.y});
    const double width = data.paperMax.x - data.paperMin.x;
    // A view showing 100 units in a rectangle 10 wide gets a factor of 10, which evens out its
    // reduction on the paper. Without paper-space linetype scaling, or for a rectangle of no
    // width, the factor is 1.
    data.linetypeScale = std::fabs(width) <= kZero || !paperLinetypes ? 1.0 : view->fieldWidth() / width;
    view->setLinetypeScaleFactor(data.linetypeScale);
    if (data.clipPending) {
      std::vector<std::int32_t> counts;
      std::vector<QvGePoint3d> points;
      const double deviation = sheet->deviation(0, QvGePoint3d());
      if (qvBuildClipBoundary(data.clipEntity, drawContext(), deviation, counts, points))
        setViewClipRegion(i, std::int32_t(counts.size()), counts.data(), points.data());
      // Cleared even when no outline came out: the earlier contours then stay, and the next try
      // waits for the next sync.
      data.clipPending = false;
    }
    if (!data.clipCounts.empty()) {
      std::vector<QvGePoint2d> onDevice;
      // Taken by value, so the stored points stay in sheet units for the next pass.
      for (QvGePoint3d p : data.clipPoints) {
        p.applyTransform(toDevice);
        onDevice.emplace_back(p.x, p.y);
      }
      view->setViewportClipRegion(std::int32_t(data.clipCounts.size()), data.clipCounts.data(), onDevice.data());
    }
    view->setLineweightScale(lineweights);
  }
  return typeChanged;
}

bool QvGsPaperLayoutHelperImpl::followModelType(const QvDbLayout& layout, QvGsBaseVectorizeView& sheet) {
  const bool modelType = layout.modelType();
  const QvDbObjectId overall = layout.overallViewportId();
  const QvDbObjectPtr overallViewport = openOrNull(overall);
  // The overall viewport is shown by the model-type view or by the sheet.
  const auto showOverallIn = [&](QvGsBaseVectorizeView* view) {
    if (!overallViewport.isNull())
      qvViewportDataOf(overallViewport.get())->setLinkedGsView(overallViewport.get(), qvGsViewObject(view));
  };
  bool changed = false;
  if (modelType == modelTypeSeen_) {
    // The type is as before, but unlinking may have cleared the view noted in the overall
    // viewport, so it is set again when missing.
    if (!overallViewport.isNull() && qvViewportDataOf(overallViewport.get())->linkedGsView(overallViewport.get()) == nullptr)
      showOverallIn(modelType && !modelView_.isNull() ? modelView_.get() : &sheet);
  } else {
    changed = true;
    const QvDbObjectPtr block = openOrNull(layout.blockTableRecordId());
    const auto* drawable = dynamic_cast<const QvGiDrawable*>(block.get());
    // The view is made at the first switch and kept, so later switches use it again.
    if (modelType && modelView_.isNull() && drawable != nullptr) {
      QvGsClientViewInfo info;
      modelView_ = createView(&info);
      modelView_->setViewportObjectId(overall.stub());
      addShownDrawable(*modelView_, drawable);
    }
    if (modelType && !modelView_.isNull()) {
      // The sheet keeps the layout's paper; the block moves to the view over it.
      if (drawable != nullptr) sheet.eraseDrawable(drawable);
      sheetLacksBlock_ = true;
      // Goes to the end of the views, the place that applyActiveLimit and pickCurrentView expect
      // it in.
      addView(modelView_.get(), overall);
      showOverallIn(modelView_.get());
    } else if (!modelType) {
      if (sheetLacksBlock_) addShownDrawable(sheet, drawable);
      sheetLacksBlock_ = false;
      // Taking the view off unlinks it and so clears the view noted in the overall viewport; that
      // is why the sheet is noted after this step.
      if (!modelView_.isNull()) eraseView(modelView_.get());
      showOverallIn(&sheet);
    }
    modelTypeSeen_ = modelType;
  }
  // Copied on passes without a change of type as well, so the view keeps up with a sheet zoomed or
  // moved since.
  if (modelTypeSeen_ && modelViewShown() != 0) sheet.copyViewTo(*modelView_);
  return changed;
}

QvGsPaperLayoutHelperImpl::~QvGsPaperLayoutHelperImpl() {
  // The overall viewport no longer shown by the model-type view.
  if (modelView_.isNull()) return;
  // Runs ahead of the base destructor, which unlinks whatever a raise leaves over here.
  try {
    unlinkAllViews();
  } catch (const QvError&) {
  }
  const QvDbObjectPtr opened = openOrNull(layoutRecordId());
  const auto* layout = dynamic_cast<const QvDbLayout*>(opened.get());
  const QvDbObjectPtr overall = layout != nullptr ? openOrNull(layout->overallViewportId(), true) : QvDbObjectPtr();
  if (overall.isNull()) return;
  const QvDbAbstractViewportDataPtr data = qvViewportDataOf(overall.get());
  // Cleared just when it still names this view, since another view may have been noted there in
  // the meantime. The viewport was opened even if erased, so that it does not keep a pointer to a
  // view that is going.
  if (data->linkedGsView(overall.get()) == qvGsViewObject(modelView_.get())) data->setLinkedGsView(overall.get(), nullptr);
}

void QvGsPaperLayoutHelperImpl::update(QvGsPixelRect* changed) {
  // The views are placed before the device draws them.
  const bool typeChanged = placeViews();
  QvGsDevicePtr device = wrappedDevice();
  if (!device.isNull()) device->update(changed);
  // A layout turned to the model type gives its sheet the block once more after the drawing.
  if (typeChanged && modelTypeSeen_ && !modelView_.isNull()) {
    const QvDbObjectPtr opened = openOrNull(layoutRecordId());
    const auto* layout = dynamic_cast<const QvDbLayout*>(opened.get());
    const QvGsViewPtr sheet = sheetView();
    const QvDbObjectPtr block = layout != nullptr ? openOrNull(layout->blockTableRecordId()) : QvDbObjectPtr();
    if (const auto* drawable = dynamic_cast<const QvGiDrawable*>(block.get()); drawable != nullptr && !sheet.isNull()) {
      addShownDrawable(*sheet, drawable);
      // With the flag cleared, followModelType does not add the block a second time when the
      // layout turns back.
      sheetLacksBlock_ = false;
    }
  }
}
