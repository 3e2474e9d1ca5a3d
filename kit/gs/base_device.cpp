/*
 * Keeps the ordered view list of a drawing device and the record of what must be redrawn. Changes
 * to views, size, colour or palette end in invalidate or invalidateRect, which either mark the
 * whole device or add a rectangle to a list without nested entries. An update then brings the
 * visible, invalid views through their vectorization bracket, and clears that record only when the
 * drawing was not aborted. A draw context must be set before an update, and a module before a view
 * is created. Each listed view holds one reference taken by insertView and given back by
 * eraseViewAt.
 */
#include "kit/gs/base_device.h"

#include <algorithm>
#include <cmath>

#include "kit/gi/context.h"
#include "kit/gi/core_class_members.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"
#include "kit/rx/device_coordinates.h"
#include "kit/rx/raise.h"

QV_GI_CORE_CLASS_MEMBERS(QvGsDevice, QvGsDevice, QvRxObject)

QvSmartPtr<QvGsModel> QvGsDevice::createModel() {
  // The new object is adopted, so the returned pointer takes over its first reference instead of
  // adding one.
  return QvSmartPtr<QvGsModel>::adopt(new QvRxObjectImpl<QvGsBaseModel>());
}

QvGsBaseVectorizeDevice::QvGsBaseVectorizeDevice() = default;

// Gives back the reference held on each view that is still listed.
QvGsBaseVectorizeDevice::~QvGsBaseVectorizeDevice() { eraseAllViews(); }

void QvGsBaseVectorizeDevice::setDrawContext(QvGiContext* context) {
  // The views are switched first, so they have been given the new context before the holder below
  // lets go of the old one.
  for (QvGsBaseVectorizeView* view : views_) view->setDrawContext(context);
  contextHolder_ = QvRxObjectPtr(context);
  context_ = context;
}

void QvGsBaseVectorizeDevice::setModule(QvGsBaseModule* module) {
  moduleHolder_ = QvRxObjectPtr(module);
  module_ = module;
}

// ---- Views --------------------------------------------------------------------------------

QvGsViewPtr QvGsBaseVectorizeDevice::createView(const QvGsClientViewInfo* info) {
  if (module_ == nullptr) qvRaise(eQvNotInitializedYet);
  QvGsViewPtr view = module_->createView();
  // The view is bound to this device here, which insertView later demands; it is not listed until
  // addView or insertView is called.
  view->init(this, info);
  return view;
}

std::vector<QvGsBaseVectorizeView*>::const_iterator QvGsBaseVectorizeDevice::find(
    const QvGsBaseVectorizeView* view) const {
  return std::find(views_.begin(), views_.end(), view);
}

// Tells the two refusals apart: a null view is refused as the wrong kind of object, a view bound
// to another device as invalid input.
void QvGsBaseVectorizeDevice::checkOwnView(QvGsBaseVectorizeView* view) const {
  if (view == nullptr) qvRaise(eQvNotThatKindOfClass);
  if (view->device() != this) qvRaise(eQvInvalidInput);
}

void QvGsBaseVectorizeDevice::addView(QvGsBaseVectorizeView* view) {
  insertView(numViews(), view);
}

void QvGsBaseVectorizeDevice::insertView(std::int32_t index, QvGsBaseVectorizeView* view) {
  checkOwnView(view);
  // Tested before the index, so a view already listed is left in its place even when the index is
  // out of range.
  if (find(view) != views_.end()) return;
  // An index equal to the count is allowed and appends; addView depends on that.
  if (index < 0 || index > numViews()) qvRaiseInvalidIndex();
  views_.insert(views_.begin() + index, view);
  view->addReference();
  attachView(*view);
}

void QvGsBaseVectorizeDevice::attachView(QvGsBaseVectorizeView& view) {
  // On a device that is already wholly invalid no rectangle need be recorded, so marking the view
  // is enough.
  if ((flags_ & kInvalid) != 0) {
    view.invalidate();
  } else {
    const QvGsPixelRect area = view.pixelRect();
    // A view whose pixel rectangle is still the default one takes the whole device rectangle, and
    // that change invalidates it; a view already placed only has its own area marked.
    if (area == QvGsPixelRect{})
      view.setViewportRectPixels(rect_);
    else
      invalidateRect(area);
  }
  view.setDrawContext(context_);
}

bool QvGsBaseVectorizeDevice::eraseViewAt(std::int32_t index) {
  if (index < 0 || index >= numViews()) return false;
  QvGsBaseVectorizeView* view = views_[std::size_t(index)];
  // The area must be taken while the view is surely alive: the release below may destroy it.
  invalidateRect(view->pixelRect());
  views_.erase(views_.begin() + index);
  view->releaseReference();
  return true;
}

bool QvGsBaseVectorizeDevice::eraseView(QvGsBaseVectorizeView* view) {
  const auto at = find(view);
  if (at == views_.end()) qvRaiseInvalidIndex();
  return eraseViewAt(std::int32_t(at - views_.begin()));
}

void QvGsBaseVectorizeDevice::eraseAllViews() {
  // With the invalid flag set first, invalidateRect returns at once for each view erased below, so
  // no rectangles are gathered for views that are going away.
  invalidRects_.clear();
  flags_ |= kInvalid;
  while (!views_.empty()) eraseViewAt(numViews() - 1);
}

QvGsBaseVectorizeView* QvGsBaseVectorizeDevice::viewAt(std::int32_t index) const {
  return index < 0 || index >= numViews() ? nullptr : views_[std::size_t(index)];
}

QvGsBaseVectorizeView* QvGsBaseVectorizeDevice::sheetView() const {
  // Bit 1 of client word 3 marks the sheet's view; with several such views the first in list order
  // wins.
  for (QvGsBaseVectorizeView* view : views_)
    if ((view->clientInfo().words[3] & 0x2) != 0) return view;
  return nullptr;
}

// Freed numbers are reused last in, first out. With 0, 1 and 2 taken and then 0 and 1 given back
// in that order, the next calls return 1, 0 and 3.
std::int32_t QvGsBaseVectorizeDevice::takeViewNumber() {
  if (freeNumbers_.empty()) return nextNumber_++;
  const std::int32_t number = freeNumbers_.back();
  freeNumbers_.pop_back();
  return number;
}

void QvGsBaseVectorizeDevice::giveViewNumber(std::int32_t number) {
  // Giving back the highest number lowers the counter instead of growing the free list. The number
  // must be one in use, since a number given back twice is not detected.
  if (number == nextNumber_ - 1)
    --nextNumber_;
  else
    freeNumbers_.push_back(number);
}

bool QvGsBaseVectorizeDevice::isViewNumberInUse(std::int32_t number) const {
  return number >= 0 && number < nextNumber_ &&
         std::find(freeNumbers_.begin(), freeNumbers_.end(), number) == freeNumbers_.end();
}

// ---- Colours and size ---------------------------------------------------------------------

bool QvGsBaseVectorizeDevice::setBackgroundColor(std::uint32_t color) {
  if (color != background_) {
    background_ = color;
    invalidate();
  }
  return true;
}

void QvGsBaseVectorizeDevice::setLogicalPalette(const std::uint32_t* colors, std::int32_t count) {
  // Null colours are accepted only with a count of zero, which empties the palette.
  if (count < 0 || (count > 0 && colors == nullptr)) qvRaise(eQvInvalidInput);
  if (std::size_t(count) == palette_.size() && std::equal(palette_.begin(), palette_.end(), colors))
    return;
  palette_.assign(colors, colors + count);
  invalidate();
}

void QvGsBaseVectorizeDevice::onSize(const QvGsDeviceRect& rect) { onSizePixels(qvGsPixelsOf(rect)); }

void QvGsBaseVectorizeDevice::onSizePixels(const QvGsPixelRect& rect) {
  rect_ = rect;
  // The device rectangle replaces the place of every view, including one that was given a smaller
  // rectangle of its own.
  for (QvGsBaseVectorizeView* view : views_) view->setViewportRectPixels(rect);
  invalidate();
}

std::int32_t QvGsBaseVectorizeDevice::width() const {
  // The difference is taken in double, where the distance between two int32 values cannot
  // overflow; the conversion back then checks the range.
  return qvDeviceUnit(std::fabs(double(rect_.xMax) - double(rect_.xMin)));
}

std::int32_t QvGsBaseVectorizeDevice::height() const {
  return qvDeviceUnit(std::fabs(double(rect_.yMin) - double(rect_.yMax)));
}

// ---- Invalidation and update --------------------------------------------------------------

void QvGsBaseVectorizeDevice::invalidate() {
  // Once set, the flag stands for the whole area, so repeated calls cost nothing and need not
  // visit the views again.
  if ((flags_ & kInvalid) != 0) return;
  for (QvGsBaseVectorizeView* view : views_) view->markInvalid();
  invalidRects_.clear();
  flags_ |= kInvalid;
}

void QvGsBaseVectorizeDevice::invalidateRect(const QvGsPixelRect& rect) {
  if ((flags_ & kInvalid) != 0) return;
  // Without partial updates a rectangle is of no use, so any change makes the whole device invalid
  // and the list stays empty.
  if (!supportsPartialUpdate()) {
    invalidate();
    return;
  }
  // The rectangles are put in order before intersecting, because a device rectangle may have its
  // minimum above its maximum.
  const QvGsPixelRect device = qvGsOrdered(rect_);
  const QvGsPixelRect area = qvGsIntersection(qvGsOrdered(rect), device);
  if (qvGsIsEmpty(area)) return;
  if (area == device) {
    invalidate();
    return;
  }
  mergeInvalidRect(area);
}

// Keeps the rule that no listed rectangle contains another. With {0,0,10,10} and {20,0,30,10}
// listed, adding {0,0,40,10} overwrites the first and removes the second; adding {2,2,5,5} changes
// nothing. Rectangles that merely overlap are both kept.
void QvGsBaseVectorizeDevice::mergeInvalidRect(const QvGsPixelRect& rect) {
  for (std::size_t i = 0; i < invalidRects_.size(); ++i) {
    if (qvGsContains(invalidRects_[i], rect)) return;
    if (qvGsContains(rect, invalidRects_[i])) {
      invalidRects_[i] = rect;
      // Only later entries need testing, since the loop has already found that the earlier ones
      // are not contained in the new rectangle.
      auto later = invalidRects_.begin() + std::ptrdiff_t(i) + 1;
      invalidRects_.erase(std::remove_if(later, invalidRects_.end(),
                                         [&](const QvGsPixelRect& r) { return qvGsContains(rect, r); }),
                          invalidRects_.end());
      return;
    }
  }
  invalidRects_.push_back(rect);
}

// Hidden views and views lying off the device do not count, since an update passes over them as
// well.
bool QvGsBaseVectorizeDevice::isValid() const {
  return std::none_of(views_.begin(), views_.end(), [](const QvGsBaseVectorizeView* view) {
    return !view->isValid() && view->isVisible() && view->isOnDevice();
  });
}

bool QvGsBaseVectorizeDevice::isDrawAborted() const {
  return context_ != nullptr && context_->isDrawAborted();
}

namespace {

// Runs pass between the view's beginning and end of vectorization.
template <class Pass>
void vectorizing(QvGsBaseVectorizeView& view, Pass pass) {
  view.beginViewVectorization();
  try {
    pass();
  } catch (...) {
    view.endViewVectorization();
    throw;
  }
  view.endViewVectorization();
}

}  // namespace

void QvGsBaseVectorizeDevice::updateView(QvGsBaseVectorizeView& view) {
  vectorizing(view, [&] { view.update(); });
}

void QvGsBaseVectorizeDevice::runPass(void (QvGsBaseVectorizeView::*pass)()) {
  // The copied list holds a reference to each view, so one erased by its own drawing lives until
  // the pass ends, and changes to views_ do not disturb the loop.
  const std::vector<QvGsViewPtr> views(views_.begin(), views_.end());
  for (const QvGsViewPtr& view : views) {
    if (isDrawAborted()) break;
    if (!view->isVisible() || !view->isOnDevice() || view->isValid()) continue;
    vectorizing(*view, [&] { ((*view).*pass)(); });
    // After a complete pass this clears the recheck mark; the redrawing mark is left to the pass
    // itself, so the geometry pass does not hide the view from the screen pass.
    view->setNeedsRecheck(isDrawAborted());
  }
}

void QvGsBaseVectorizeDevice::updateGeometry() { runPass(&QvGsBaseVectorizeView::updateGeometryPass); }

void QvGsBaseVectorizeDevice::updateScreen() { runPass(&QvGsBaseVectorizeView::updateScreenPass); }

void QvGsBaseVectorizeDevice::update(QvGsPixelRect* changed) {
  if (context_ == nullptr) qvRaise(eQvNotInitializedYet);
  // A view may leave the list while drawing (its drawables reach the device): each is held.
  if (supportsPartialUpdate()) {
    updateGeometry();
    updateScreen();
  } else {
    const std::vector<QvGsViewPtr> views(views_.begin(), views_.end());
    for (const QvGsViewPtr& view : views) {
      if (isDrawAborted()) break;
      if (view->isVisible() && view->isOnDevice() && !view->isValid()) updateView(*view);
    }
  }
  // Leaves the rectangles and the invalid flag standing after an abort, so the next update starts
  // from them again; changed is not written in that case.
  if (isDrawAborted()) return;
  if (changed != nullptr) {
    // An empty list means the redraw was not limited to rectangles, so the whole device rectangle
    // is reported.
    if (invalidRects_.empty()) {
      *changed = rect_;
    } else {
      // The union starts from the empty rectangle and grows by each entry: {0,0,10,10} and
      // {20,5,30,15} report {0,0,30,15}, including the untouched gap between them.
      QvGsPixelRect all = qvGsEmptyRect();
      for (const QvGsPixelRect& r : invalidRects_)
        all = {std::min(all.xMin, r.xMin), std::min(all.yMin, r.yMin), std::max(all.xMax, r.xMax),
               std::max(all.yMax, r.yMax)};
      *changed = all;
    }
  }
  invalidRects_.clear();
  flags_ &= ~kInvalid;
}
