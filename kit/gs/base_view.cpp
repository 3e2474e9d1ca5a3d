/*
 * Implements a view that draws a list of root drawables through a vectorizer onto its device,
 * directly or by way of graphics cache models. Setters that change the picture mark the view and
 * its device area invalid; an update then settles frozen layers and model changes, attaches the
 * models, renews the culling volume and draws background, roots and border in that order. Geometry
 * runs from the model entry through the model-to-eye stage and the linetyper into the vectorizer,
 * and leaves by a branch that can feed the device and an extents accumulator together. The same
 * drawing code measures the roots when the device end is replaced by an empty sink. Flags, render
 * mode and current model are shared by all these paths, so each detour restores what it changes.
 */
#include "kit/gs/base_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "kit/gi/abstract_view.h"
#include "kit/gi/context.h"
#include "kit/ge/tolerance.h"
#include "kit/gi/standard_lineweights.h"
#include "kit/gs/properties_direct_output.h"
#include "kit/gi/core_class_members.h"
#include "kit/gs/gs_cache.h"
#include "kit/gs/gs_ext_accum.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QvRxClass* QvGsBaseVectorizeView::staticClass() { return qvCoreClassSlot(QvCoreClass::QvGsView); }

QvRxClass* QvGsBaseVectorizeView::runtimeClass() const { return staticClass(); }

// Asks three parts in turn: the view with its world draw part as the object, then the viewport
// part, then the vectorizer. The first that answers wins, so the order decides which part stands
// for a class that more than one of them supports.
QvRxObject* QvGsBaseVectorizeView::queryProtocol(const QvRxClass* cls) const {
  // The world draw part stands for the view's root object.
  const QvGiWorldDraw* root = this;
  if (QvRxObject* answer = qvQueryProtocolLevel(root, staticClass(), cls)) return answer;
  if (QvRxObject* answer = qvQueryProtocolLevel(&viewport_, QvGiViewport::staticClass(), cls)) return answer;
  return QvGiBaseVectorizer::queryProtocol(cls);
}

QvGsBaseVectorizeView::QvGsBaseVectorizeView() {
  // A drawable whose world drawing leaves part of it to the view (a point's symbol) draws that
  // part through the view's viewport drawing.
  setFlags((flags() & ~(kHidden | kWorldOnly)) | kNeedsRedrawing);
  setRegenerationMode(2);
  // Links the view's own path: model entry, model-to-eye stage, linetyper, then the vectorizer's
  // eye input. beforeGeometry decides for each primitive whether it enters here or goes round.
  modelToEye_.input().attachSource(modelEntry_);
  linetyper_.input().attachSource(modelToEye_.output());
  eyeConnector().attachSource(linetyper_.output());
  // The devices lay linetypes where their geometry leaves the view, in device units; the
  // view's linetyper answers what a linetype comes to and passes what it is given on.
  linetyper_.deactivate();
  // The branch hangs on the vectorizer's output for good: its first output leads to the device,
  // its second to an extents accumulator while one is attached. The measuring code that detaches
  // this joint puts it back.
  embranchment_.input().attachSource(QvGiBaseVectorizer::outputConnector());
}

// The models were given this view's address when the roots were added, so they must drop it before
// the view is gone.
QvGsBaseVectorizeView::~QvGsBaseVectorizeView() { leaveModels(); }

void QvGsBaseVectorizeView::setDrawContext(QvGiContext* context) {
  QvGiWorldDrawImpl::setContext(context);
  invalidate();
}

// ---- Place on the device ------------------------------------------------------------------

void QvGsBaseVectorizeView::setViewport(const QvGePoint2d& lowerLeft, const QvGePoint2d& upperRight) {
  // So small a tolerance amounts to equality for ordinary window values; the test only avoids a
  // needless redraw when the same window is set again.
  constexpr double kSame = 1e-100;
  const auto same = [](const QvGePoint2d& a, const QvGePoint2d& b) {
    return std::fabs(a.x - b.x) <= kSame && std::fabs(a.y - b.y) <= kSame;
  };
  if (same(lowerLeft, windowLow_) && same(upperRight, windowHigh_)) return;
  windowLow_ = lowerLeft;
  windowHigh_ = upperRight;
  // The matrices are dropped before the culling volume is made anew, because the volume is
  // computed from the camera and window state.
  dropMatrixCaches();
  updateCullingVolume();
  invalidate();
}

void QvGsBaseVectorizeView::viewportWindow(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const {
  lowerLeft = windowLow_;
  upperRight = windowHigh_;
}

void QvGsBaseVectorizeView::setViewportClipRegionPixels(std::int32_t contours, const std::int32_t* counts,
                                                        const std::int32_t* points) {
  // The sum is kept in 64 bits, so many large counts cannot overflow it. All counts are checked
  // before a point is read, and the clip region in use is not touched until the other overload
  // takes over.
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < std::max(contours, 0); ++i) {
    if (counts[i] < 0) qvRaise(eQvInvalidInput);
    total += counts[i];
  }
  std::vector<QvGePoint2d> converted;
  try {
    converted.reserve(std::size_t(total));
  } catch (const std::bad_alloc&) {
    qvRaise(eQvOutOfMemory);
  }
  // Points come as x, y pairs: the point k is at 2k and 2k + 1.
  for (std::int64_t k = 0; k < total; ++k) converted.emplace_back(points[2 * k], points[2 * k + 1]);
  setViewportClipRegion(contours, counts, converted.data());
}

void QvGsBaseVectorizeView::viewportClipRegionPixels(std::vector<std::int32_t>& counts,
                                                     std::vector<std::int32_t>& points) const {
  counts = clipCounts_;
  points.clear();
  for (const QvGePoint2d& p : clipPoints_) {
    // Each point is passed as a rectangle of no size, which gives it the same pixel conversion and
    // range check as the view's own rectangle.
    const QvGsPixelRect rounded = qvGsPixelsOf({p.x, p.y, p.x, p.y});
    points.push_back(rounded.xMin);
    points.push_back(rounded.yMin);
  }
}

void QvGsBaseVectorizeView::setViewportRect(const QvGsDeviceRect& rect) {
  // Corners that are the stored ones within the equal-point tolerance change nothing.
  const double tolerance = qvGeDefaultTolerance.equalPoint;
  const auto same = [tolerance](double x0, double y0, double x1, double y1) {
    return std::hypot(x0 - x1, y0 - y1) <= tolerance;
  };
  if (same(rect.xMin, rect.yMin, rect_.xMin, rect_.yMin) && same(rect.xMax, rect.yMax, rect_.xMax, rect_.yMax)) return;
  qvGsPixelsOf(rect);  // refused before anything changes when it leaves the int32 range
  // Called once for the old place and again after the change for the new one, so that the device
  // redraws both what the view uncovers and what it now covers.
  invalidate();
  rect_ = rect;
  dropMatrixCaches();
  updateCullingVolume();
  invalidate();
}

// Goes through the double form, so the equal-corner test and both invalidations hold here too.
void QvGsBaseVectorizeView::setViewportRectPixels(const QvGsPixelRect& rect) {
  setViewportRect(qvGsDoublesOf(rect));
}

QvGsPixelRect QvGsBaseVectorizeView::pixelRect() const { return qvGsPixelsOf(rect_); }

// Rounds halves away from zero before the conversion: 10.5 becomes 11 and -10.5 becomes -11. The
// corners are those of the window on the device, not of the whole viewport rectangle.
QvGsPixelRect QvGsBaseVectorizeView::roundedPixelRect() const {
  QvGePoint2d a, b;
  deviceCorners(a, b);
  const auto rounded = [](double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); };
  return qvGsPixelsOf({rounded(a.x), rounded(a.y), rounded(b.x), rounded(b.y)});
}

// Maps the two window corners through the screen matrix. The results need not be in order, since a
// flipped axis puts the lower corner above the upper one, so callers sort them where order
// matters.
void QvGsBaseVectorizeView::deviceCorners(QvGePoint2d& lower, QvGePoint2d& upper) const {
  const QvGeTransform3d screen = screenMatrix();
  const QvGePoint3d a = qvTransformTimesPoint3d(screen, QvGePoint3d(windowLow_.x, windowLow_.y, 0));
  const QvGePoint3d b = qvTransformTimesPoint3d(screen, QvGePoint3d(windowHigh_.x, windowHigh_.y, 0));
  lower = QvGePoint2d(a.x, a.y);
  upper = QvGePoint2d(b.x, b.y);
}

// Rounds outwards so that partly covered pixels are included: corners at 10.2 and 20.1 give 10 and
// 21. Compare roundedPixelRect, which goes to the nearest pixel.
QvGsPixelRect QvGsBaseVectorizeView::coveredPixelRect() const {
  QvGePoint2d a, b;
  deviceCorners(a, b);
  const QvGsDeviceRect covered{std::floor(std::min(a.x, b.x)), std::floor(std::min(a.y, b.y)),
                               std::ceil(std::max(a.x, b.x)), std::ceil(std::max(a.y, b.y))};
  return qvGsPixelsOf(covered);
}

// Returns the parts of the device's invalid rectangles that fall in this view's window. Empty does
// not mean valid: a device that is wholly invalid keeps no rectangles.
std::vector<QvGsPixelRect> QvGsBaseVectorizeView::invalidRectsInView() const {
  std::vector<QvGsPixelRect> inView;
  if (device_ == nullptr) return inView;
  const QvGsPixelRect covered = coveredPixelRect();
  for (const QvGsPixelRect& rect : device_->invalidRects()) {
    const QvGsPixelRect shared = qvGsIntersection(qvGsOrdered(rect), covered);
    if (!qvGsIsEmpty(shared)) inView.push_back(shared);
  }
  return inView;
}

bool QvGsBaseVectorizeView::isOnDevice() const {
  // A rectangle without width or height is off the device by definition; this is tested on the
  // doubles, before rounding can change them.
  if (device_ == nullptr || rect_.xMax == rect_.xMin || rect_.yMax == rect_.yMin) return false;
  const QvGsPixelRect shared =
      qvGsIntersection(qvGsOrdered(pixelRect()), qvGsOrdered(device_->deviceRect()));
  return !qvGsIsEmpty(shared);
}

// ---- Validity -----------------------------------------------------------------------------

void QvGsBaseVectorizeView::invalidate() {
  markInvalid();
  // A hidden view marks only itself, since it has nothing on the device to redraw.
  if (device_ != nullptr && isVisible()) device_->invalidateRect(pixelRect());
}

void QvGsBaseVectorizeView::hide() {
  if (!isVisible()) return;
  // Must come before the hidden flag is set: invalidate tells the device of the area only while
  // the view is visible, and what the view showed there has to be painted over. show uses the
  // opposite order for the same reason.
  invalidate();
  setFlags(flags() | kHidden);
}

void QvGsBaseVectorizeView::show() {
  if (isVisible()) return;
  setFlags(flags() & ~kHidden);
  invalidate();
}

// ---- Root drawables and drawing -----------------------------------------------------------

std::int32_t QvGsBaseVectorizeView::rootWeight(const Root& root) const {
  const auto* model = static_cast<const QvGsModel*>(root.model.get());
  const std::int32_t type = model != nullptr ? model->renderType() : device_->defaultRenderType();
  return device_->renderTypeWeight(type);
}

void QvGsBaseVectorizeView::addRoot(Root root) {
  // Read before the root is moved into the list below, after which the moved-from holder can no
  // longer be relied on.
  auto* model = static_cast<QvGsModel*>(root.model.get());
  // A device that orders its roots by render type takes the new one before the first root
  // that weighs more, after those of its own weight.
  auto at = roots_.end();
  if (device_ != nullptr && device_->sortsByRenderType()) {
    const std::int32_t weight = rootWeight(root);
    // Looks for the first strictly heavier root, so equal weights keep the order in which they
    // were added. With weights 1, 1, 3 in the list, a new root of weight 1 goes in at position 2,
    // and one of weight 5 at the end.
    at = std::find_if(roots_.begin(), roots_.end(), [&](const Root& other) { return rootWeight(other) > weight; });
  }
  roots_.insert(at, std::move(root));
  if (model != nullptr) static_cast<QvGsBaseModel*>(model)->addViewReference(this);
  invalidate();
}

void QvGsBaseVectorizeView::addDrawable(const QvGiDrawable* drawable) { addDrawable(drawable, nullptr); }

void QvGsBaseVectorizeView::addDrawableId(QvDbStub* id) { addDrawableId(id, nullptr); }

void QvGsBaseVectorizeView::addDrawable(const QvGiDrawable* drawable, QvGsModel* model) {
  if (drawable == nullptr) qvRaise(eQvNullObjectPointer);
  // The root holds a reference on the drawable and, if given, on the model.
  addRoot({QvRxObjectPtr(drawable), drawable, nullptr, QvRxObjectPtr(model)});
}

void QvGsBaseVectorizeView::addDrawableId(QvDbStub* id, QvGsModel* model) {
  if (id == nullptr) qvRaise(eQvNullObjectPointer);
  // Only the id is stored. The drawable is opened through the draw context each time it is needed,
  // so without a context such a root draws nothing.
  addRoot({QvRxObjectPtr(), nullptr, id, QvRxObjectPtr(model)});
}

bool QvGsBaseVectorizeView::eraseDrawable(const QvGiDrawable* drawable) {
  if (drawable == nullptr) qvRaise(eQvNullObjectPointer);
  // Searches from the back, so of a drawable added twice the latest root goes and the earlier one
  // stays. Roots given by id are opened for the comparison and can therefore be erased by their
  // drawable as well.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
    QvSmartPtr<QvGiDrawable> holder;
    if (openRecordDrawable(*it, holder) != drawable) continue;
    // The extents are asked for before the model is told of the erasure and the root dropped; they
    // serve to invalidate only the area the drawable took up.
    QvGeExtents3d box;
    const bool measured = drawable->drawableExtents(box) == eQvOk && box.isValidExtents();
    if (auto* model = static_cast<QvGsBaseModel*>(static_cast<QvGsModel*>(it->model.get()))) {
      model->onErased(*drawable, nullptr);
      model->removeViewReference(this);
    }
    if (measured) invalidateExtents(box);
    // Turns the reverse iterator into the forward one of the same element: base() alone points one
    // past it, and the step by next makes up for that.
    roots_.erase(std::next(it).base());
    return true;
  }
  return false;
}

// Takes back one view reference for each root that has a model, as addRoot gave one for each. The
// roots themselves stay, so a caller that keeps the view must clear them.
void QvGsBaseVectorizeView::leaveModels() {
  for (const Root& root : roots_)
    if (root.model) static_cast<QvGsBaseModel*>(static_cast<QvGsModel*>(root.model.get()))->removeViewReference(this);
}

void QvGsBaseVectorizeView::eraseAllDrawables() {
  if (roots_.empty()) return;
  leaveModels();
  roots_.clear();
  invalidate();
}

// The undivided form of the two device passes: here the screen pass brings the caches up to date
// itself, as nothing was collected beforehand.
void QvGsBaseVectorizeView::update() {
  if (!regenerationPass()) return;
  updateScreenPass();
}

void QvGsBaseVectorizeView::updateGeometryPass() {
  // The first of a device's two passes also brings the caches up to date and gathers the
  // extents (and device objects) for the second to draw.
  if (!regenerationPass()) return;
  collectRootExtents(true);
  // Settled a second time, since building the caches may itself have marked nodes as changed.
  settleModelChanges();
  // Tells the screen pass that follows not to gather the extents or update the caches again.
  collectedForScreen_ = true;
}

bool QvGsBaseVectorizeView::regenerationPass() {
  // Must come first: a change in the frozen layers calls invalidate, which sets the redrawing flag
  // tested next.
  syncFrozenLayers();
  // Nothing to draw again: the view was only to be checked.
  if ((flags() & kNeedsRedrawing) == 0) {
    setNeedsRecheck(false);
    return false;
  }
  // The count of failed roots and the first error code cover one update, so they start afresh
  // here.
  failed_ = 0;
  firstFailure_ = 0;
  settleModelChanges();
  // Done after the old change marks are settled and before anything is drawn, so that stale
  // recordings are already marked when the nodes are updated.
  attachModels();
  updateCullingVolume();
  return true;
}

void QvGsBaseVectorizeView::updateScreenPass() {
  // A device that renders itself has the extents gathered, the caches brought up to date and
  // device objects made first.
  bool collected = collectedForScreen_;
  collectedForScreen_ = false;
  if (!collected && deviceRendersItself(nullptr, nullptr)) {
    collectRootExtents(true);
    collected = true;
  }
  prepareViewArea();
  displayViewportProperties();
  // Drawn before the roots so that they come to lie on top; the border goes last for the same
  // reason. The cast gives null unless the concrete view also offers direct property output.
  if (!background_.isNull())
    background_->draw(*this, nullptr, backgroundRecord_,
                      dynamic_cast<QvGsPropertiesDirectRenderOutput*>(this));
  // When the extents were collected the caches are already up to date, and the nodes are only
  // displayed.
  drawRoots(!collected);
  drawViewportBorder();
  // An interrupted drawing leaves the view to be drawn and checked again.
  if (isDrawAborted())
    setFlags(flags() | kNeedsRedrawing | kNeedsRecheck);
  else
    setFlags(flags() & ~(kNeedsRedrawing | kNeedsRecheck));
}

// Clears the marks that say a model or its root node changed since this view last drew. Only a
// node belonging to the root's own model counts; a drawable cached by another model is passed
// over.
void QvGsBaseVectorizeView::settleModelChanges() {
  for (const Root& root : roots_) {
    auto* model = static_cast<QvGsBaseModel*>(static_cast<QvGsModel*>(root.model.get()));
    if (model == nullptr) continue;
    model->clearStaleMark(viewNumber());
    QvSmartPtr<QvGiDrawable> holder;
    const QvGiDrawable* drawable = openRecordDrawable(root, holder);
    QvGsNode* node = drawable != nullptr ? drawable->graphicsCache() : nullptr;
    if (node == nullptr || node->model() != model) continue;
    if (node->isContainer()) static_cast<QvGsContainerNode*>(node)->clearRepaintMarks();
    node->clearChangedMark();
  }
}

// True when each distinct model holds data for this view's number, and so also when no root has a
// model. The pass that measures extents always gets false, since it draws past the caches.
bool QvGsBaseVectorizeView::modelsHaveViewData() const {
  if ((flags() & kExtentsPass) != 0) return false;
  std::vector<const QvGsModel*> seen;
  for (const Root& root : roots_) {
    const auto* model = static_cast<const QvGsModel*>(root.model.get());
    if (model == nullptr || std::find(seen.begin(), seen.end(), model) != seen.end()) continue;
    seen.push_back(model);
    if (!model->viewData(viewNumber())) return false;
  }
  return true;
}

// A null background is accepted; the screen pass then skips the background step.
void QvGsBaseVectorizeView::setBackground(QvGsBackground* background, const QvGsBackgroundRecord& record) {
  background_ = QvSmartPtr<QvGsBackground>(background);
  backgroundRecord_ = record;
  invalidate();
}

void QvGsBaseVectorizeView::setViewportClipRegion(std::int32_t contours, const std::int32_t* counts,
                                                  const QvGePoint2d* points) {
  // The new region is built aside first, so a negative count is refused while the old region still
  // stands.
  std::vector<std::int32_t> newCounts;
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < std::max(contours, 0); ++i) {
    if (counts[i] < 0) qvRaise(eQvInvalidInput);
    newCounts.push_back(counts[i]);
    total += counts[i];
  }
  std::vector<QvGePoint2d> newPoints(points, points + (total > 0 ? total : 0));
  const auto same = [](const QvGePoint2d& a, const QvGePoint2d& b) { return a.x == b.x && a.y == b.y; };
  // The comparison takes both ends of each list, so regions with different numbers of points are
  // unequal without reading past the shorter one.
  if (newCounts == clipCounts_ && std::equal(newPoints.begin(), newPoints.end(), clipPoints_.begin(),
                                             clipPoints_.end(), same))
    return;
  clipCounts_ = std::move(newCounts);
  clipPoints_ = std::move(newPoints);
  invalidate();
}

void QvGsBaseVectorizeView::setViewportBorderProperties(std::uint32_t color, std::int32_t width) {
  borderColor_ = color;
  borderWidth_ = width;
}

void QvGsBaseVectorizeView::setViewportBorderVisibility(bool visible) {
  setFlags(visible ? flags() | kBorderVisible : flags() & ~kBorderVisible);
}

// Borrows the view's own lineweight table to get a width in pixels, then puts table and lineweight
// back, also when the drawing throws.
void QvGsBaseVectorizeView::drawViewportBorder() {
  if (!isViewportBorderVisible()) return;
  // In the border's colour and width: a lineweight of 0 whose width the table's first entry
  // gives for the drawing.
  setTrueColor(std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(qvRgbOfDeviceColor(borderColor_)));
  const std::int32_t lineweight = traitsData().lineweight;
  setLineweight(0);
  // An empty table means that widths come from the scale. The entry pushed here must therefore be
  // removed afterwards, not just reset, or the view would go on using a table of one entry.
  const bool hadTable = !lineweightTable_.empty();
  const std::uint8_t first = hadTable ? lineweightTable_[0] : 0;
  if (!hadTable) lineweightTable_.push_back(0);
  // Table entries are bytes, so a width of 300 is drawn as 255 and a negative one as 0.
  lineweightTable_[0] = std::uint8_t(std::clamp(borderWidth_, 0, 255));
  invalidateEffectiveTraits();
  std::vector<std::vector<QvGePoint3d>> outlines;
  // Without a clip region the border is the field's outline about the eye origin: a field 10 wide
  // and 6 high gives corners at x = -5 and 5 and y = -3 and 3. The first corner is repeated to
  // close the line.
  if (clipCounts_.empty()) {
    const double w = fieldWidth() / 2, h = fieldHeight() / 2;
    outlines.push_back({{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}});
  } else {
    // Device points back to the eye plane, as a parallel view maps them.
    const std::uint32_t saved = flags();
    // The perspective flag is lifted only while the matrix is made, so that device points go back
    // through the parallel map; the perspective is undone point by point below.
    setFlags(saved & ~kPerspective);
    const QvGeTransform3d toEye = eyeToDeviceMatrix().inverted();
    setFlags(saved);
    // Runs on across all contours, since their points lie end to end in one list.
    std::size_t at = 0;
    for (const std::int32_t count : clipCounts_) {
      // An empty contour owns no points and has no first point to close the outline with.
      if (count == 0) continue;
      std::vector<QvGePoint3d>& outline = outlines.emplace_back();
      for (std::int32_t k = 0; k < count; ++k, ++at) {
        QvGePoint3d p = qvTransformTimesPoint3d(toEye, {clipPoints_[at].x, clipPoints_[at].y, 0.0});
        p.z = 0.0;
        if (isPerspective()) doInversePerspective(p);
        outline.push_back(p);
      }
      outline.push_back(outline.front());
    }
  }
  try {
    for (const std::vector<QvGePoint3d>& outline : outlines)
      drawPolylineDc(std::int32_t(outline.size()), outline.data());
  } catch (...) {
    setLineweight(lineweight);
    if (hadTable) lineweightTable_[0] = first; else lineweightTable_.clear();
    throw;
  }
  setLineweight(lineweight);
  if (hadTable)
    lineweightTable_[0] = first;
  else
    lineweightTable_.clear();
  invalidateEffectiveTraits();
}

void QvGsBaseVectorizeView::drawRoots(bool updateCaches) {
  // The list's length is read again at each step: a drawing may change the roots.
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    // An aborted drawing leaves the rest undrawn rather than recording nothing for it.
    if (isDrawAborted()) return;
    // A copy, so the drawable and model stay referenced even if the drawing changes the list and
    // moves or removes the original.
    const Root root = roots_[i];
    try {
      drawRoot(root, updateCaches);
    } catch (const QvError& error) {
      // One root's error does not stop the others: the failures are counted and the code of the
      // first is kept. Exceptions of other types are not caught here.
      if (failed_++ == 0) firstFailure_ = error.code();
    }
  }
}

void QvGsBaseVectorizeView::attachModels() {
  // What was recorded in device coordinates for another place on the device, or in another
  // render mode, is made again.
  const QvGeTransform3d toDevice = worldToDeviceMatrix();
  // Skipped at the first update, when there is no earlier matrix or render mode to compare with.
  if (deviceMatrixKept_ && (!(toDevice == deviceMatrixAtLastUpdate_) || renderMode() != renderModeAtLastUpdate_))
    invalidateModels(QvGsAwareness::kMatrices | QvGsAwareness::kField | QvGsAwareness::kPosition |
                     QvGsAwareness::kRenderMode);
  deviceMatrixAtLastUpdate_ = toDevice;
  renderModeAtLastUpdate_ = renderMode();
  deviceMatrixKept_ = true;
  std::vector<QvGsBaseModel*> seen;
  for (const Root& root : roots_) {
    auto* model = static_cast<QvGsBaseModel*>(static_cast<QvGsModel*>(root.model.get()));
    // Several roots may share a model; the list of those seen makes sure that each is attached
    // only once per update.
    if (model == nullptr || std::find(seen.begin(), seen.end(), model) != seen.end()) continue;
    seen.push_back(model);
    model->addViewReference(this);
    model->attachView(*this);
  }
}

// Passes the mask of changed view aspects once to each distinct model among the roots, so that it
// can drop what it recorded depending on them.
void QvGsBaseVectorizeView::invalidateModels(std::uint32_t mask) {
  std::vector<QvGsBaseModel*> seen;
  for (const Root& root : roots_) {
    auto* model = static_cast<QvGsBaseModel*>(static_cast<QvGsModel*>(root.model.get()));
    if (model == nullptr || std::find(seen.begin(), seen.end(), model) != seen.end()) continue;
    seen.push_back(model);
    model->invalidateViewChanges(*this, mask);
  }
}

// Gives the stored drawable, or opens the root's id through the context. The holder keeps an
// opened drawable alive, so the pointer returned may be used only as long as the holder lasts.
const QvGiDrawable* QvGsBaseVectorizeView::openRecordDrawable(const Root& root, QvSmartPtr<QvGiDrawable>& holder) const {
  if (root.drawable != nullptr || context() == nullptr) return root.drawable;
  return context()->openDrawable(root.id, holder);
}

QvGsNode* QvGsBaseVectorizeView::rootNode(const Root& root, QvSmartPtr<QvGiDrawable>& holder) {
  auto* model = static_cast<QvGsModel*>(root.model.get());
  if (model == nullptr) return nullptr;
  const QvGiDrawable* drawable = openRecordDrawable(root, holder);
  if (drawable == nullptr) return nullptr;
  QvGsNode* node = drawable->graphicsCache();
  if (node == nullptr) return model->newNode(*drawable);
  // A drawable has one cache node. If that belongs to another model, null is returned and the root
  // is drawn directly, without a cache.
  return node->model() == model ? node : nullptr;
}

void QvGsBaseVectorizeView::selectRenderType(const QvGsModel* model) {
  const std::int32_t type = model != nullptr ? model->renderType() : (device_ != nullptr ? device_->defaultRenderType() : 0);
  // The output is told only of a real change of type, so neighbouring roots of one type cause a
  // single switch.
  if (type != renderType_) setRenderType(type);
}

void QvGsBaseVectorizeView::drawRoot(const Root& root, bool updateCaches) {
  if (root.model) {
    QvSmartPtr<QvGiDrawable> holder;
    if (QvGsNode* node = rootNode(root, holder)) {
      // While the node is drawn its model is current, the drawing goes to its cache (fixed
      // deviations, geometry on layers that are off kept for the replay to leave out) in the
      // model's render mode; no highlighting outlives it, and the view's flags and render mode
      // are as they were after it.
      struct Current {
        QvGsBaseVectorizeView& view;
        QvGsBaseModel* saved;
        std::uint32_t flags;
        std::int32_t mode;
        ~Current() {
          if (view.cacheModel_ != nullptr) view.cacheModel_->clearSelectionTarget();
          view.cacheModel_ = saved;
          if (view.renderMode() != mode) view.setRenderMode(mode);
          view.setFlags(flags);
        }
      } current{*this, cacheModel_, flags(), renderMode()};
      cacheModel_ = node->model();
      setFlags(flags() | kFixedDeviations | kDrawOffLayers);
      const std::int32_t override = cacheModel_->renderModeOverride();
      // An override of 7 leaves the view's own render mode in force; any other value replaces it
      // while this root is drawn.
      if (override != 7 && override != renderMode()) setRenderMode(override);
      selectRenderType(cacheModel_);
      // The update records what is out of date and the display plays it, so the order matters.
      // Without updateCaches the recording has already been done while the extents were collected.
      if (updateCaches) node->update(*this, nullptr);
      node->display(*this);
      // What the node shows now is drawn: a change marked while it was made is no change since.
      if (node->isContainer()) static_cast<QvGsContainerNode*>(node)->clearRepaintMarks();
      node->clearChangedMark();
      return;
    }
  }
  // Direct drawing uses the view's own deviations, not the rounded ones meant for recordings that
  // are kept.
  setFlags(flags() & ~kFixedDeviations);
  selectRenderType(nullptr);
  if (!root.deviceObject.isNull()) {
    // Made while the extents were collected: played once and let go.
    for (Root& kept : roots_)
      if (kept.deviceObject.get() == root.deviceObject.get()) kept.deviceObject = {};
    // The root passed in is a copy, so it still holds the object after the list has let go of it;
    // the object lasts until it has been played.
    playDeviceObject(root.deviceObject.get());
    return;
  }
  QvSmartPtr<QvGiDrawable> opened;
  if (const QvGiDrawable* drawable = openRecordDrawable(root, opened)) draw(*drawable);
}

// Draws a drawable as it should appear now, leaving out layers that are off. Only the bit for
// those layers is put back afterwards, so other flags changed by the drawing remain changed.
void QvGsBaseVectorizeView::drawLive(const QvGiDrawable& drawable) {
  const std::uint32_t saved = flags();
  struct Restore {
    QvGsBaseVectorizeView& view;
    std::uint32_t offLayers;
    ~Restore() { view.setFlags((view.flags() & ~kDrawOffLayers) | offLayers); }
  } restore{*this, saved & kDrawOffLayers};
  setFlags(saved & ~kDrawOffLayers);
  draw(drawable);
}

// When the whole drawable is highlighted it is drawn in render mode 0. The mode is written
// straight into the field, with the matrix caches dropped on both changes, and both mode and
// highlight are undone even if the drawing throws.
void QvGsBaseVectorizeView::drawHighlighted(const QvGiDrawable& drawable, bool whole) {
  struct Restore {
    QvGsBaseVectorizeView& view;
    std::int32_t mode;
    ~Restore() {
      view.setHighlighted(false);
      if (view.renderMode_ != mode) {
        view.renderMode_ = mode;
        view.dropMatrixCaches();
      }
    }
  } restore{*this, renderMode_};
  if (whole && renderMode_ != 0) {
    renderMode_ = 0;
    dropMatrixCaches();
  }
  setHighlighted(whole);
  drawLive(drawable);
}

// Runs before each primitive and picks its route. The base call comes first, since
// bypassesViewPath reads flags that resolving the traits sets.
void QvGsBaseVectorizeView::beforeGeometry() {
  QvGiBaseVectorizer::beforeGeometry();
  // A primitive with a linetype for the view to lay takes the view's path: the model entry, the
  // model-to-eye stage and the linetyper, into the vectorizer's eye input.
  if (bypassesViewPath()) {
    setModelRoute(nullptr);
  } else {
    // The stage must hold the current matrix before the primitive is sent into it.
    refreshModelToEye();
    setModelRoute(modelEntry_.sink());
  }
  if (cacheModel_ != nullptr) {
    cacheModel_->recordHighlight(*this);
    // The traits of a primitive being recorded choose its run (and device object).
    if (cacheModel_->recordingView() == this) {
      const QvGiSubEntityTraitsData& traits = resolvedTraits();
      cacheModel_->recordTraits(traits.layer, traits.material, *this);
    }
  }
  if (keeping_ != nullptr) keepTraits();
}

// Copies the matrices of the vectorizer's model-to-view stage into the view's own stage, and only
// when they differ, so an unchanged stage is not reset for each primitive.
void QvGsBaseVectorizeView::refreshModelToEye() {
  QvGiModelToViewProc& stage = modelToViewProc();
  const QvGeTransform3d& toEye = stage.modelToEye();
  if (!(toEye == modelToEye_.matrix())) modelToEye_.setMatrix(toEye);
  // Circles start where they start in world coordinates, as on the vectorizer's own path.
  const bool framed = !(stage.eyeToOutput() == QvGeTransform3d());
  if (framed != eyeFramed_ || (framed && !(stage.worldToEye() == eyeFrame_))) {
    eyeFramed_ = framed;
    eyeFrame_ = stage.worldToEye();
    modelToEye_.setOutputFrame(framed ? &eyeFrame_ : nullptr);
  }
}

// Pushing and popping both renew the view's stage and drop the object-to-device matrix, which
// depends on the whole stack of model transforms.
void QvGsBaseVectorizeView::pushModelTransform(const QvGeTransform3d& matrix) {
  QvGiBaseVectorizer::pushModelTransform(matrix);
  refreshModelToEye();
  objectToDeviceValid_ = false;
}

void QvGsBaseVectorizeView::pushModelTransformByNormal(const QvGeVector3d& normal) {
  QvGiBaseVectorizer::pushModelTransformByNormal(normal);
  refreshModelToEye();
  objectToDeviceValid_ = false;
}

void QvGsBaseVectorizeView::popModelTransform() {
  QvGiBaseVectorizer::popModelTransform();
  refreshModelToEye();
  objectToDeviceValid_ = false;
}

const QvGiDrawable* QvGsBaseVectorizeView::openDrawableForDraw(QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) {
  if (cacheModel_ != nullptr) {
    // Remembers the node as well as opening through it: currentDrawableRecord later reads the
    // layer record from this node. Without a node the context opens the id, and a null id gives
    // null.
    layerNode_ = cacheModel_->layerNode(id, *this);
    if (layerNode_ != nullptr) return layerNode_->openDrawable(holder);
  }
  return context() != nullptr && id != nullptr ? context()->openDrawable(id, holder) : nullptr;
}

const QvGiLayerTraitsData& QvGsBaseVectorizeView::currentDrawableRecord() const {
  // The node is trusted only while its model is still the current one, because the current model
  // changes from root to root.
  if (cacheModel_ != nullptr && layerNode_ != nullptr && layerNode_->model() == cacheModel_) {
    try {
      return layerNode_->record(viewNumber());
    } catch (const QvError&) {
      // A view number the node keeps no record for takes the vectorizer's own.
    }
  }
  return QvGiBaseVectorizer::layerTraitsData();
}

QvDbStub* QvGsBaseVectorizeView::loadLayerTraits(QvDbStub* layer) {
  // Cleared first, so a failed or null load cannot leave the previous layer's node as the source
  // of the record.
  layerNode_ = nullptr;
  QvDbStub* loaded = QvGiBaseVectorizer::loadLayerTraits(layer);
  if (cacheModel_ != nullptr && layer != nullptr) {
    QvSmartPtr<QvGiDrawable> holder;
    // Called for the node it stores in layerNode_; the drawable it opens is let go with the
    // holder.
    openDrawableForDraw(layer, holder);
  }
  return loaded;
}

QvRxObject* QvGsBaseVectorizeView::gsView() const {
  // The world draw part stands for the view's root object, as for its protocol.
  const QvGiWorldDraw* root = this;
  return const_cast<QvGiWorldDraw*>(root);
}

void QvGsBaseVectorizeView::endViewVectorization() {
  QvGiBaseVectorizer::endViewVectorization();
  // beginViewVectorization gave the linetyper this view as its context, and it is taken away here
  // so that it does not outlast the bracket.
  linetyper_.setDrawContext(nullptr);
  if (cacheModel_ != nullptr) cacheModel_->clearSelectionTarget();
}

bool QvGsBaseVectorizeView::isLayerVisible(QvDbStub* layer) const {
  // Notes that the recording depends on the frozen list. With an empty list nothing is noted; when
  // a layer is frozen later, syncFrozenLayers marks it in the models itself.
  if (!frozen_.empty()) noteViewDependency(QvGsAwareness::kFrozenLayers);
  return std::find(frozen_.begin(), frozen_.end(), layer) == frozen_.end();
}

// Maps a pen number to a colour by rule. Pens 10 to 225 form a 6 by 6 by 6 cube with blue changing
// fastest: pen 51 gives k = 41, hence {51, 0, 255}. Pens 227 to 245 climb in grey from 13 to 255,
// pen 2 is white and all other numbers are black.
QvRgb QvGsBaseVectorizeView::penColor(std::int32_t pen) {
  if (pen == 2) return {255, 255, 255};
  if (pen >= 10 && pen <= 225) {
    static constexpr std::uint8_t levels[6] = {0, 51, 102, 153, 204, 255};
    const std::int32_t k = pen - 10;
    return {levels[k / 36], levels[(k / 6) % 6], levels[k % 6]};
  }
  if (pen >= 227 && pen <= 245) {
    const auto grey = std::uint8_t(255 * (pen - 226) / 19);
    return {grey, grey, grey};
  }
  return {0, 0, 0};
}

bool QvGsBaseVectorizeView::isDrawAborted() const {
  // Tested before everything else, so a drawing under this flag runs to its end whatever the
  // context or a selection says.
  if ((flags() & kNeverAborted) != 0) return false;
  if (selecting_ == nullptr) return QvGiBaseVectorizer::isDrawAborted();
  // While selecting: the rest of the drawable is skipped, or a hit asked to stop.
  const QvGiDrawableDesc* desc = currentDrawableDesc();
  return (desc != nullptr && (desc->selectionFlags & kQvGiSelectionDone) != 0) || (flags() & kSelectionStopped) != 0;
}

void QvGsBaseVectorizeView::setFillPlane(const QvGeVector3d* normal) {
  // A null normal only clears the flag; the old vector stays in the field but is not read while
  // the flag is off.
  if (normal != nullptr) fillPlane_ = *normal;
  setFlags(normal != nullptr ? flags() | kFillPlaneSet : flags() & ~kFillPlaneSet);
  invalidateEffectiveTraits();
}

bool QvGsBaseVectorizeView::fillPlane(QvGeVector3d& normal) const {
  if ((flags() & kFillPlaneSet) == 0) return false;
  normal = fillPlane_;
  return true;
}

// Completes the traits after the base has resolved them against the parent: first linetype and
// fill, then a colour given by pen number. A pen other than 0 gets its table colour in render mode
// 0; pen 0 and the other modes use the foreground colour.
void QvGsBaseVectorizeView::resolveEffectiveTraits(const QvGiSubEntityTraitsData* parent,
                                                   QvGiSubEntityTraitsData& traits) {
  QvGiBaseVectorizer::resolveEffectiveTraits(parent, traits);
  if ((flags() & kFixedDeviations) != 0 || renderMode_ == 0) {
    applyLinetypeTraits(parent, traits);
  } else {
    // Shaded modes outside a cache recording lay no linetype.
    traits.linetype = nullptr;
    setFlags(flags() | kBypassViewPath);
  }
  if (QvCmColorWord::methodOf(traits.color) == kQvColorByPen) {
    const std::int32_t pen = std::int32_t(traits.color & 0xFFFF);
    traits.color = renderMode_ == 0 && pen != 0
                       ? std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(penColor(pen))
                       : kQvGiForegroundColor;
  }
}

void QvGsBaseVectorizeView::applyLinetypeTraits(const QvGiSubEntityTraitsData* parent, QvGiSubEntityTraitsData& traits) {
  if (renderMode_ == 0 && (flags() & kFillPlaneSet) != 0 && traits.fillType == kQvGiFillAlways) {
    // The plane's normal in world coordinates against the direction the view looks along.
    const QvGeTransform3d toWorld = modelToWorldTransform();
    // Only the upper 3 by 3 part of the matrix is used, since a direction must not be moved by the
    // translation.
    QvGeVector3d n(toWorld(0, 0) * fillPlane_.x + toWorld(0, 1) * fillPlane_.y + toWorld(0, 2) * fillPlane_.z,
                   toWorld(1, 0) * fillPlane_.x + toWorld(1, 1) * fillPlane_.y + toWorld(1, 2) * fillPlane_.z,
                   toWorld(2, 0) * fillPlane_.x + toWorld(2, 1) * fillPlane_.y + toWorld(2, 2) * fillPlane_.z);
    const double lengths = n.length() * eye_.length();
    // The length of the cross product is the sine of the angle times both lengths, so the test is
    // independent of scale. The fill survives only when the plane is seen face on, from either
    // side; a normal of no length also loses it.
    const bool faceOn = lengths > 0 && n.cross(eye_).length() <= 1e-10 * lengths;
    if (!faceOn) traits.fillType = kQvGiFillNever;
  }
  const double drawingScale = context() != nullptr ? context()->linetypeScale() : 1.0;
  const double own = traits.linetypeScale;
  // A combined scale this close to zero would squeeze the pattern to nothing, so the line is drawn
  // continuous and goes round the linetyper.
  if (std::abs(own * drawingScale) <= 1e-10) {
    traits.linetype = nullptr;
    setFlags(flags() | kBypassViewPath);
    return;
  }
  // The linetyper is asked what the linetype comes to at its full scale against two pixels'
  // length; the traits keep the view's factor only (the drawing's scale is laid where the
  // pattern is laid).
  traits.linetypeScale = own * linetypeScaleFactor_;
  // The context is set again for each question because the linetyper may need it to open the
  // linetype.
  const auto ask = [&](QvDbStub* linetype) {
    linetyper_.setDrawContext(this);
    // The drawing's scale enters only the question, not the stored traits. With an own scale of 2,
    // a view factor of 1 and a drawing scale of 0.5, the linetyper is asked at 1 while the traits
    // keep 2.
    return linetyper_.setLinetype(linetype, drawingScale * traits.linetypeScale, twoPixelLength());
  };
  std::uint32_t answer = ask(traits.linetype);
  // A pattern too fine to see gets one more try with the alternate factor, computed from the own
  // scale rather than from the value already multiplied.
  if ((answer & QvGiLinetyper::kPatternTooFine) != 0) {
    traits.linetypeScale = own * alternateLinetypeScaleFactor_;
    answer = ask(traits.linetype);
  }
  if ((answer & QvGiLinetyper::kContinuous) != 0) {
    traits.linetype = nullptr;
    setFlags(flags() | kBypassViewPath);
    return;
  }
  // The linetype is inherited from the block, here the parent's traits, or from the layer's
  // record. Either is put to the linetyper again, as the inherited linetype may itself turn out
  // continuous.
  if ((answer & QvGiLinetyper::kByBlock) != 0) {
    traits.linetype = parent != nullptr ? parent->linetype : nullptr;
    answer = ask(traits.linetype);
  } else if ((answer & QvGiLinetyper::kByLayer) != 0) {
    traits.linetype = currentDrawableRecord().linetype;
    answer = ask(traits.linetype);
  }
  // The flag must also be cleared here, or a primitive with a pattern would keep the bypass set by
  // a continuous one before it.
  setFlags((answer & QvGiLinetyper::kContinuous) != 0 ? flags() | kBypassViewPath : flags() & ~kBypassViewPath);
}

// True for a primitive that needs no work from the linetyper. With plot styles in use, a style
// whose linetype is not 31 sends the primitive round the view's path as well.
bool QvGsBaseVectorizeView::bypassesViewPath() {
  if ((flags() & kBypassViewPath) != 0) return true;
  return (flags() & kUsesPlotStyles) != 0 && currentPlotStyle().linetype != 31;
}

void QvGsBaseVectorizeView::setFillType(std::uint32_t fillType) {
  // Marks the recording as depending on the render mode, so a change of mode makes it anew.
  noteViewDependency(QvGsAwareness::kRenderMode);
  QvGiBaseVectorizer::setFillType(fillType);
}

void QvGsBaseVectorizeView::setLineweightScale(double scale) {
  // The same scale is not a change only while no table is set, because a table takes precedence
  // over the scale.
  if (lineweightTable_.empty() && scale == lineweightScale_) return;
  lineweightTable_.clear();
  lineweightScale_ = scale;
  invalidate();
}

// A count of zero or less empties the table, and widths come from the scale again.
void QvGsBaseVectorizeView::setLineweightTable(std::int32_t count, const std::uint8_t* widths) {
  lineweightTable_.assign(widths, widths + std::max(count, 0));
  invalidate();
}

std::int32_t QvGsBaseVectorizeView::lineweightToPixels(std::int32_t lineweight) const {
  // Without a table the product is cut towards zero: a lineweight of 25 at a scale of 0.1 gives 2
  // pixels. With one, the lineweight's standard index picks the entry, and an index beyond the
  // table raises an error.
  if (lineweightTable_.empty()) return std::int32_t(double(lineweight) * lineweightScale_);
  const std::size_t index = std::size_t(qvStandardLineweightIndex(lineweight));
  if (index >= lineweightTable_.size()) qvRaise(eQvInvalidIndex);
  return lineweightTable_[index];
}

void QvGsBaseVectorizeView::freezeLayer(QvDbStub* layer) {
  if (layer == nullptr) return;
  if (std::find(frozen_.begin(), frozen_.end(), layer) != frozen_.end()) return;
  frozen_.push_back(layer);
  // Only a recheck is asked for. Whether anything must be redrawn is settled at the next update,
  // so a layer frozen and thawed again in between costs no redraw.
  setNeedsRecheck(true);
}

void QvGsBaseVectorizeView::thawLayer(QvDbStub* layer) {
  const auto at = std::find(frozen_.begin(), frozen_.end(), layer);
  if (at != frozen_.end()) frozen_.erase(at);
  setNeedsRecheck(true);
}

void QvGsBaseVectorizeView::clearFrozenLayers() {
  frozen_.clear();
  setNeedsRecheck(true);
}

void QvGsBaseVectorizeView::syncFrozenLayers() {
  std::vector<QvDbStub*> thawed = frozenAtLastUpdate_;
  // The current list becomes the base for the next comparison straight away, before the models are
  // told.
  frozenAtLastUpdate_ = frozen_;
  {
    // Also in a view to be redrawn anyway: its recordings of layers frozen until now hold
    // nothing of them and must be made again. What was frozen before and still is leaves
    // thawed; what was not is newly frozen.
    std::vector<QvDbStub*> frozen;
    // Splits the two lists into what changed. With A and B frozen at the last update and B and C
    // now, B cancels out, leaving A as thawed and C as newly frozen.
    for (auto at = frozen_.rbegin(); at != frozen_.rend(); ++at) {
      const auto before = std::find(thawed.begin(), thawed.end(), *at);
      if (before != thawed.end())
        thawed.erase(before);
      else
        frozen.push_back(*at);
    }
    if (thawed.empty() && frozen.empty()) {
      setNeedsRecheck(false);
    } else {
      // A view without cached roots is drawn again as well: what it draws hangs on the list.
      invalidate();
      std::vector<QvGsBaseModel*> seen;
      for (const Root& root : roots_) {
        auto* model = static_cast<QvGsBaseModel*>(static_cast<QvGsModel*>(root.model.get()));
        if (model == nullptr || std::find(seen.begin(), seen.end(), model) != seen.end()) continue;
        // Each distinct model is told once, and for this view's number only, so the recordings of
        // other views are not marked here.
        seen.push_back(model);
        for (QvDbStub* layer : thawed) model->markLayerInvalid(layer, viewNumber());
        for (QvDbStub* layer : frozen) model->markLayerInvalid(layer, viewNumber());
        model->invalidateViewChanges(*this, QvGsAwareness::kFrozenLayers);
      }
    }
  }
  // The drawing's layer traits record is the vectorizer's own again (the device begins the
  // view's vectorization, which starts it afresh, right before this step).
  layerNode_ = nullptr;
}

// Tests from cheap to costly: the view's flags, the device's flag, the cached models and nodes,
// then the device's rectangles. The view's own flags count even before it has a device.
bool QvGsBaseVectorizeView::isValid() const {
  if ((flags() & (kNeedsRedrawing | kNeedsRecheck)) != 0) return false;
  if (device_ == nullptr) return true;
  if ((device_->flags() & QvGsBaseVectorizeDevice::kInvalid) != 0) return false;
  const std::size_t cached = std::size_t(numCachedRoots());
  if (cached > 0) {
    // A view that mixes cached roots with uncached ones does not answer valid, since nothing
    // records changes to the uncached ones.
    if (cached < roots_.size()) return false;
    const auto stale = [this] {
      // The finding is written into the view although the question is const, so later calls answer
      // from the flag without opening the drawables again.
      const_cast<QvGsBaseVectorizeView*>(this)->setNeedsRecheck(true);
      return false;
    };
    for (const Root& root : roots_) {
      const auto* model = static_cast<const QvGsBaseModel*>(static_cast<const QvGsModel*>(root.model.get()));
      if (!model->viewData(viewNumber()) ||
          (model->viewRecord(viewNumber()).changes & QvGsAwareness::kStale) != 0)
        return stale();
      QvSmartPtr<QvGiDrawable> holder;
      const QvGiDrawable* drawable = openRecordDrawable(root, holder);
      const QvGsNode* node = drawable != nullptr ? drawable->graphicsCache() : nullptr;
      if (node != nullptr && node->model() == model && (node->nodeFlags() & QvGsNode::kChanged) != 0) return stale();
    }
  }
  // Compares whole pixels, with touching edges counted as overlap; at worst this redraws a view
  // that did not need it.
  const QvGsPixelRect mine = qvGsOrdered(coveredPixelRect());
  return std::none_of(device_->invalidRects().begin(), device_->invalidRects().end(), [&](const QvGsPixelRect& r) {
    const QvGsPixelRect o = qvGsOrdered(r);
    return o.xMin <= mine.xMax && mine.xMin <= o.xMax && o.yMin <= mine.yMax && mine.yMin <= o.yMax;
  });
}

void QvGsBaseVectorizeView::collectRootExtents(bool toDevice) {
  // Made through its class once that is registered (a class of another kind is refused, code
  // 63), else as the graphics cache's models make theirs: a view measures whether or not the
  // graphics module has started.
  if (viewAccum_.isNull() && QvGsExtAccum::staticClass() != nullptr)
    viewAccum_ = QvGsExtAccum::newInstance();
  else if (viewAccum_.isNull())
    viewAccum_ = QvSmartPtr<QvGsExtAccum>::adopt(new QvRxObjectImpl<QvGsExtAccum>());
  else
    viewAccum_->setExtents(QvGeExtents3d());
  // The accumulator measures with this view's settings, and extAccum_ is pointed at it so that
  // takeAccumulatedExtents can read the result afterwards.
  viewAccum_->setDrawContext(this);
  extAccum_ = viewAccum_.get();
  const std::uint32_t kind = regenerationKind();
  // Only for kinds 2 to 4 is the accumulator given the view itself; for other kinds the extents
  // are gathered without one.
  const bool perView = kind >= 2 && kind <= 4;
  QvGiConveyorOutput& vectorizerOutput = QvGiBaseVectorizer::outputConnector();
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    if (isDrawAborted()) break;
    Root& root = roots_[i];
    QvSmartPtr<QvGiDrawable> holder;
    if (QvGsNode* node = rootNode(root, holder)) {
      QvGsBaseModel* const model = node->model();
      QvGsExtAccum& accumulator = model->extentsAccumulator();
      // Put back whatever leaves the record's drawing: the accumulator's joint, bit 0x4, the
      // render mode and the current model (0x8000 stays set until a record without a node).
      struct Restore {
        QvGsBaseVectorizeView& view;
        QvGsExtAccum& accumulator;
        QvGsBaseModel* model;
        std::uint32_t offLayers;
        std::int32_t mode;
        ~Restore() {
          accumulator.input().detachSource(view.embranchment_.secondOutput());
          view.setFlags((view.flags() & ~kDrawOffLayers) | offLayers);
          if (view.renderMode() != mode) view.setRenderMode(mode);
          view.cacheModel_ = model;
        }
      } restore{*this, accumulator, cacheModel_, flags() & kDrawOffLayers, renderMode()};
      cacheModel_ = model;
      accumulator.setView(perView ? this : nullptr);
      // Hung on the branch's second output, so geometry recorded by the update is measured on its
      // way while the first output still leads where it did.
      accumulator.input().attachSource(embranchment_.secondOutput());
      setFlags(flags() | kFixedDeviations | kDrawOffLayers);
      const std::int32_t override = model->renderModeOverride();
      if (override != 7 && override != renderMode()) setRenderMode(override);
      selectRenderType(model);
      accumulator.setDrawContext(this);
      node->update(*this, nullptr);
      QvGeExtents3d box;
      if (node->extents(box)) {
        // Kept on the root in world coordinates, and only the copy added to the view's accumulator
        // is transformed.
        root.extents = box;
        // The node's extents are in world coordinates, the accumulator's in the output's.
        viewAccum_->addExtents(qvGsEyeExtentsOf(box, eyeToOutputTransform() * viewingMatrix()));
      }
      continue;
    }
    setFlags(flags() & ~kFixedDeviations);
    selectRenderType(nullptr);
    QvSmartPtr<QvGiDrawable> opened;
    const QvGiDrawable* drawable = openRecordDrawable(root, opened);
    // A device that makes no such objects returns null here, and the root is then only measured
    // further down.
    root.deviceObject = createDeviceObject();
    if (!root.deviceObject.isNull()) {
      // The sum so far is set aside and the accumulator emptied, so that this root's own extents
      // can be read on their own; the sum is added back at the end.
      QvGeExtents3d before;
      const bool hadBefore = viewAccum_->extents(before);
      viewAccum_->setExtents(QvGeExtents3d());
      viewAccum_->setView(toDevice && perView ? this : nullptr);
      QvGiConveyorGeometry* const destination = embranchment_.output().sink();
      struct Restore {
        QvGsBaseVectorizeView& view;
        bool toDevice;
        QvGiConveyorGeometry* destination;
        // Detaches the accumulator and, when the drawing was kept from the device, restores its
        // old destination, also when the drawing throws.
        ~Restore() {
          if (!toDevice) view.embranchment_.output().setSink(destination);
          view.viewAccum_->input().detachSource(view.embranchment_.secondOutput());
        }
      } restore{*this, toDevice, destination};
      viewAccum_->input().attachSource(embranchment_.secondOutput());
      if (toDevice) {
        beginDeviceObject(root.deviceObject.get());
        if (drawable != nullptr) draw(*drawable);
        endDeviceObject(root.deviceObject.get());
      } else {
        // The object stays empty when only measuring: geometry still passes the branch to the
        // accumulator, but the device end swallows it.
        embranchment_.output().setSink(qvGiEmptySink());
        if (drawable != nullptr) draw(*drawable);
      }
      if ((flags() & kNeedsRedrawing) == 0 && root.extents.isValidExtents()) invalidateExtents(root.extents);
      if (!isDrawAborted()) {
        QvGeExtents3d gathered;
        if (viewAccum_->extents(gathered)) {
          root.extents = gathered;
          invalidateExtents(gathered);
        } else {
          root.extents = QvGeExtents3d();
        }
      }
      if (hadBefore) viewAccum_->addExtents(before);
      continue;
    }
    // Drawn into the accumulator alone: it adds to the extents and reaches no device.
    struct Rejoin {
      QvGsBaseVectorizeView& view;
      QvGiConveyorOutput& output;
      ~Rejoin() {
        view.viewAccum_->input().detachSource(output);
        view.embranchment_.input().attachSource(output);
      }
    } rejoin{*this, vectorizerOutput};
    embranchment_.input().detachSource(vectorizerOutput);
    viewAccum_->setView(nullptr);
    viewAccum_->input().attachSource(vectorizerOutput);
    if (drawable != nullptr) draw(*drawable);
  }
}

bool QvGsBaseVectorizeView::measureRoots(QvGeBoundBlock3d& eye, bool skipLayouts) {
  // Every root but the layouts drawn directly, without its cache, into the view's accumulator;
  // the output leads nowhere, the clipper of infinite lines is off the eye feed, and the pass
  // draws in eye coordinates with nothing but layers that are off kept.
  std::vector<Root> kept;
  // The real list is set aside while a temporary one is filled. Its entries carry no model, so
  // rootNode finds no node for them and no cache is built or read.
  kept.swap(roots_);
  QvRxClass* layout = skipLayouts ? qvFindRegisteredClass(u"AcDbLayout") : nullptr;
  for (const Root& root : kept) {
    QvSmartPtr<QvGiDrawable> opened;
    const QvGiDrawable* drawable = openRecordDrawable(root, opened);
    if (drawable == nullptr) continue;
    // queryProtocol hands over a reference; adopting it makes sure that it is released after the
    // test.
    if (layout != nullptr && QvRxObjectPtr::adopt(drawable->queryProtocol(layout))) continue;
    roots_.push_back({root.holder, root.drawable, root.id, QvRxObjectPtr(), QvGeExtents3d(), QvRxObjectPtr()});
  }
  // Holds what the measuring pass changes and restores it on leaving. The result is read before
  // that happens, because the return expression is evaluated before the destructor runs.
  struct Restore {
    QvGsBaseVectorizeView& view;
    std::vector<Root>& kept;
    std::uint32_t flags;
    QvGiConveyorGeometry* destination;
    QvGeTransform3d toOutput;
    ~Restore() {
      view.embranchment_.output().setSink(destination);
      view.roots_.swap(kept);
      view.setFlags(flags);
      view.setEyeToOutputTransform(toOutput);
      if (view.eyeClipper_) view.eyeClipper_->input().attachSource(view.eyeFeed_);
      view.dropMatrixCaches();
    }
  } restore{*this, kept, flags(), embranchment_.output().sink(), eyeToOutputTransform()};
  if (eyeClipper_) eyeClipper_->input().detachSource(eyeFeed_);
  embranchment_.output().setSink(qvGiEmptySink());
  // Replaces the whole flag word instead of adding to it, so perspective, borrowed deviations and
  // the like do not act on the measurement.
  setFlags(kExtentsPass | kDrawOffLayers);
  beginViewVectorization();
  // Must follow the begin call, which sets the eye-to-device matrix as output. With the identity
  // instead, the accumulated box is in eye coordinates.
  setEyeToOutputTransform(QvGeTransform3d());
  collectRootExtents(false);
  endViewVectorization();
  return takeAccumulatedExtents(eye);
}

bool QvGsBaseVectorizeView::sceneExtents(QvGeBoundBlock3d& box) const {
  // The view is changed during the measurement and put back afterwards, which is why a const
  // question may call it. Layouts among the roots are counted here, unlike in viewExtents.
  return const_cast<QvGsBaseVectorizeView*>(this)->measureRoots(box, false);
}

bool QvGsBaseVectorizeView::viewExtents(QvGeBoundBlock3d& box) { return measureRoots(box, true); }

bool QvGsBaseVectorizeView::viewExtents(QvGeExtents3d& box) const {
  QvGeBoundBlock3d eye;
  if (!const_cast<QvGsBaseVectorizeView*>(this)->measureRoots(eye, true)) return false;
  QvGePoint3d low, high;
  eye.getMinMaxPoints(low, high);
  // The eye box is carried back to world coordinates and boxed again along the world axes, so for
  // a turned view the result can be larger than the drawables themselves.
  box = qvGsEyeExtentsOf(QvGeExtents3d(low, high), viewingMatrix().inverted());
  return true;
}

// Counts how often a ray to the right of the point crosses the closed contour. For the square from
// (0,0) to (4,4) and the point (1,2) only the edge at x = 4 is met, so the answer is true; from
// (5,2) no edge is met and it is false. The test on y also excludes level edges, which would
// divide by zero.
bool qvRayCrossingsOdd(const QvGePoint2d& point, const QvGePoint2d* contour, std::int32_t count) {
  bool odd = false;
  for (std::int32_t k = 0; k < count; ++k) {
    const QvGePoint2d& a = contour[k];
    // The remainder joins the last point to the first, so the contour need not repeat its first
    // point.
    const QvGePoint2d& b = contour[(k + 1) % count];
    // The ray crosses the edge a-b: the edge spans the point's y (its upper end excluded, so a
    // vertex on the ray counts once) and meets the line right of the point.
    if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y)) odd = !odd;
  }
  return odd;
}

bool QvGsBaseVectorizeView::isPointInViewport(const QvGePoint2d& point) const {
  if (clipCounts_.empty()) {
    const QvGsPixelRect area = qvGsOrdered(roundedPixelRect());
    return area.xMin <= point.x && point.x <= area.xMax && area.yMin <= point.y && point.y <= area.yMax;
  }
  // Uses the even-odd rule over all contours: a point inside an outer contour and also inside a
  // second one within it counts two and lies outside, so the inner contour acts as a hole.
  std::int32_t inside = 0;
  std::size_t at = 0;
  for (const std::int32_t count : clipCounts_) {
    if (qvRayCrossingsOdd(point, clipPoints_.data() + at, count)) ++inside;
    at += std::size_t(count);
  }
  return inside % 2 == 1;
}

bool QvGsBaseVectorizeView::takeAccumulatedExtents(QvGeBoundBlock3d& box) const {
  QvGeExtents3d gathered;
  if (extAccum_ == nullptr || !extAccum_->extents(gathered)) return false;
  box.setMinMax(gathered.minPoint(), gathered.maxPoint());
  box.applyTransform(eyeToOutputTransform());
  QvGePoint3d low, high;
  box.getMinMaxPoints(low, high);
  // The sum of the three sides must exceed zero: a single point counts as no extents, while a
  // straight line still has some.
  return (high.x - low.x) + (high.y - low.y) + (high.z - low.z) > 0.0;
}

// Invalidates only the area of the path's own drawable, yet first climbs to the top of the path to
// make sure that it hangs under one of this view's roots. Nothing is done when the view is to be
// redrawn anyway, or when the drawable has no cached extents.
void QvGsBaseVectorizeView::invalidateDrawablePath(const QvGiPathNode& path) {
  if ((flags() & kNeedsRedrawing) != 0) return;
  const QvGiPathNode* root = &path;
  while (root->parent() != nullptr) root = root->parent();
  const auto matches = [root](const Root& record) {
    return root->drawableId() != nullptr ? record.id == root->drawableId() : record.drawable == root->drawable();
  };
  if (std::none_of(roots_.rbegin(), roots_.rend(), matches)) return;
  QvSmartPtr<QvGiDrawable> opened;
  const QvGiDrawable* drawable = path.drawable();
  if (drawable == nullptr && path.drawableId() != nullptr && context() != nullptr)
    drawable = context()->openDrawable(path.drawableId(), opened);
  if (drawable == nullptr) return;
  const QvGsNode* node = drawable->graphicsCache();
  QvGeExtents3d box;
  if (node != nullptr && node->extents(box)) invalidateExtents(box);
}

// Boxes a transformed box by its edges instead of its eight corners. Turning the box (0,0,0) to
// (2,1,0) by 90 degrees about z leaves the minimum corner at the origin, carries the edges to
// (0,2,0) and (-1,0,0), and gives (-1,0,0) to (0,2,0).
QvGeExtents3d qvGsEyeExtentsOf(const QvGeExtents3d& box, const QvGeTransform3d& toEye) {
  const QvGePoint3d low = box.minPoint(), high = box.maxPoint();
  QvGeExtents3d eye;
  eye.addPoint(qvTransformTimesPoint3d(toEye, low));
  const QvGeVector3d edges[3] = {{high.x - low.x, 0, 0}, {0, high.y - low.y, 0}, {0, 0, high.z - low.z}};
  for (const QvGeVector3d& edge : edges)
    if (std::fabs(edge.x + edge.y + edge.z) > 1e-200) {
      QvGeVector3d through = edge;
      through.applyTransform(toEye);
      eye.addTranslatedBox(through);
    }
  return eye;
}

// Makes the vectorizer ready for one drawing. The output matrix is set before the model-to-eye
// stage is refreshed, since the stage's frame depends on it, and the linetyper takes its deviation
// from the source chosen in between.
void QvGsBaseVectorizeView::beginViewVectorization() {
  QvGiBaseVectorizer::beginViewVectorization();
  if (cacheModel_ != nullptr) cacheModel_->clearSelectionTarget();
  setEyeToOutputTransform(eyeToDeviceMatrix());
  refreshModelToEye();
  linetyper_.setDrawContext(this);
  // Cached geometry is made for deviations that change only by powers of two; a perspective
  // view asks the view at each point; any other view's stages take the five values at once.
  if (numCachedRoots() > 0) {
    // Recomputed at each start, because a zoom since the last drawing may have moved a value past
    // a power of two.
    computeFixedDeviations();
    modelToViewProc().attachDeviation(this);
  } else if (isPerspective()) {
    modelToViewProc().attachDeviation(this);
  } else {
    modelToViewProc().setDeviationTable(deviationTable());
  }
  linetyper_.setDeviation(&modelToViewProc().eyeDeviation());
  plotStyleMode_ = context() != nullptr ? context()->plotStyleMode() : 0;
  setFlags(plotStyleMode_ != 0 ? flags() | kUsesPlotStyles : flags() & ~kUsesPlotStyles);
}

// Finds the plot style for the resolved traits: by name id in mode 2, by colour index in mode 1
// and only for colours given by index. In render modes other than 0, or without a context, a blank
// record is returned. The reference is to a member that the next call may overwrite.
const QvGiPlotStyleRecord& QvGsBaseVectorizeView::currentPlotStyle() {
  if (renderMode() == 0 && context() != nullptr) {
    const QvGiSubEntityTraitsData& traits = resolvedTraits();
    const std::uint32_t mode = context()->plotStyleMode();
    if (mode == 2) {
      if (traits.plotStyleNameId != plotStyleNameId_) {
        plotStyleNameId_ = traits.plotStyleNameId;
        context()->plotStyleByNameId(plotStyle_, plotStyleNameId_);
      }
      return plotStyle_;
    }
    if (mode == 1 && QvCmColorWord::methodOf(traits.color) == kQvColorByAci) {
      const std::int32_t index = QvCmColorWord::colorIndexOf(traits.color);
      if (index != plotStyleColorIndex_) {
        plotStyleColorIndex_ = index;
        context()->plotStyleByColorIndex(plotStyle_, std::int16_t(index));
      }
      return plotStyle_;
    }
  }
  plotStyle_ = {};
  plotStyleColorIndex_ = -1;
  return plotStyle_;
}

// Counts roots that were given a model, whether or not anything has been recorded for them yet.
std::int32_t QvGsBaseVectorizeView::numCachedRoots() const {
  return std::int32_t(std::count_if(roots_.begin(), roots_.end(), [](const Root& root) { return bool(root.model); }));
}

void QvGsBaseVectorizeView::computeFixedDeviations() {
  const QvGePoint3d at = isPerspective() ? target_ : QvGePoint3d();
  for (std::uint32_t kind = 0; kind < 5; ++kind)
    deviations_[kind] = std::exp2(std::floor(std::log2(computeDeviation(kind, at))));
}

QvGiDeviationTable QvGsBaseVectorizeView::deviationTable() const {
  QvGiDeviationTable table;
  // Measured at the origin only; the table serves parallel views, where one value per kind is used
  // for the whole view.
  for (std::uint32_t kind = 0; kind < 5; ++kind) table.append(computeDeviation(kind, QvGePoint3d()));
  return table;
}

// ---- Culling and the graphics cache -------------------------------------------------------

namespace {

// The map of a view's unit field (x and y from -1/2 to 1/2 across its effective field, the
// camera at the centre) onto its window's place on the device.
QvGeTransform3d unitFieldToDevice(const QvGsBaseVectorizeView& view) {
  QvGePoint2d low, high;
  view.deviceCorners(low, high);
  return QvGeTransform3d::translation({(low.x + high.x) / 2, (low.y + high.y) / 2, 0}) *
         QvGeTransform3d::scaling(high.x - low.x, high.y - low.y, 1);
}

// The unit field of a view in world coordinates.
QvGeTransform3d unitFieldToWorld(const QvGsBaseVectorizeView& view) {
  QvGeTransform3d frame;
  frame.setFromFrame(view.position(), view.xAxisVector() * view.fieldWidth(), view.upVector() * view.fieldHeight(),
                     view.eyeVector());
  return frame;
}

}  // namespace

// For a viewport on a paper sheet, borrows the sheet view's culling volume, so that what lies
// outside the visible part of the sheet is culled too. Returns false, changing nothing, for
// perspective views, for the sheet itself and when the sheet has no volume.
bool QvGsBaseVectorizeView::takeSheetCulling() {
  if (device_ == nullptr || isSheetView() || !isViewportView() || isPerspective()) return false;
  const QvGsBaseVectorizeView* sheet = device_->sheetView();
  if (sheet == nullptr || sheet == this || !sheet->hasCullingVolume()) return false;
  // A world point of the sheet's field goes to its place on the device, and from there into
  // this view's world: the sheet's volume becomes the part of this view's world the sheet shows.
  const QvGeTransform3d carry = unitFieldToWorld(*this) * unitFieldToDevice(*this).inverted() *
                                unitFieldToDevice(*sheet) * unitFieldToWorld(*sheet).inverted();
  QvSmartPtr<QvGsCullingVolume> volume;
  // A new volume of the same kind is filled and transformed, so the sheet's own volume stays as it
  // is.
  if (sheet->culling_->volumeKind() == QvGsCullingVolume::kFrustum)
    volume = QvSmartPtr<QvGsCullingVolume>::adopt(new QvRxObjectImpl<QvGsFrustumCullingVolume>());
  else
    volume = QvSmartPtr<QvGsCullingVolume>::adopt(new QvRxObjectImpl<QvGsOrthoCullingVolume>());
  volume->assignFrom(sheet->culling_.get());
  volume->applyTransform(carry);
  culling_ = volume;
  // Exact while this view's place lies on the sheet's.
  QvGePoint2d a1, a2, b1, b2;
  sheet->deviceCorners(a1, a2);
  deviceCorners(b1, b2);
  // Compares sorted ends, so a flipped axis does not matter. When this view reaches beyond the
  // sheet, the sheet's volume is not limited to this view's place, and the exact flag is cleared.
  const auto within = [](double b1, double b2, double a1, double a2) {
    return std::min(b1, b2) >= std::min(a1, a2) && std::max(b1, b2) <= std::max(a1, a2);
  };
  const bool exact = within(b1.x, b2.x, a1.x, a2.x) && within(b1.y, b2.y, a1.y, a2.y);
  setFlags(exact ? flags() | kCullingExact : flags() & ~kCullingExact);
  return true;
}

void QvGsBaseVectorizeView::updateCullingVolume() {
  try {
    if (takeSheetCulling()) return;
  } catch (const QvError&) {
    // A sheet whose place cannot be inverted lends nothing: the view makes its own volume.
  }
  const QvGeVector3d direction = target_ - position_;
  // A camera without direction or a field without size bounds nothing: the volume is dropped, and
  // the culling queries then let everything through.
  if (direction.length() <= 0.0 || (width_ == 0.0 && height_ == 0.0)) {
    culling_ = {};
    setFlags(flags() & ~kCullingExact);
    return;
  }
  try {
    if (isPerspective()) {
      // An existing volume of the right kind is set anew in place; only a change between
      // perspective and parallel makes a new object.
      if (!culling_ || culling_->volumeKind() != QvGsCullingVolume::kFrustum)
        culling_ = QvSmartPtr<QvGsCullingVolume>::adopt(new QvRxObjectImpl<QvGsFrustumCullingVolume>());
      const double p11 = projectionMatrix()(1, 1);
      // Recovers the full vertical angle from the projection matrix: an entry of 1 gives twice
      // atan(1), which is 90 degrees. A zero entry would divide by zero and takes a wide angle of
      // 3 radians instead.
      const double angle = p11 != 0.0 ? 2.0 * std::atan(1.0 / std::fabs(p11)) : 3.0;
      static_cast<QvGsFrustumCullingVolume&>(*culling_)
          .setFromFieldOfView(position_, direction, up_, angle, deviceAspectRatio(), 4, focalLength(), 1e20);
    } else {
      if (!culling_ || culling_->volumeKind() != QvGsCullingVolume::kOrtho)
        culling_ = QvSmartPtr<QvGsCullingVolume>::adopt(new QvRxObjectImpl<QvGsOrthoCullingVolume>());
      static_cast<QvGsOrthoCullingVolume&>(*culling_)
          .setFromView(position_, direction, up_, fieldWidth(), fieldHeight());
    }
    setFlags(flags() | kCullingExact);
  } catch (const QvError&) {
    // A camera the volume cannot be set from culls nothing.
    culling_ = {};
    setFlags(flags() & ~kCullingExact);
  }
}

void QvGsBaseVectorizeView::transformCullingVolume(const QvGeTransform3d& m) {
  if (culling_) culling_->applyTransform(m);
}

// Gives the region in which a spatial index should look for what this view shows, or one of the
// two constant shapes for everything and nothing. The box is a member, so the reference holds only
// until the next call that fills it.
const QvSiShape& QvGsBaseVectorizeView::queryShape(const QvGeExtents3d& extents, std::int32_t count,
                                                   const std::int32_t* points) {
  if (!extents.isValidExtents()) return QvSi::overallSpace();
  // The depths the clipping planes leave, along the eye vector from the target.
  constexpr double kTolerance = 1e-12;
  const double unbounded = std::numeric_limits<double>::infinity();
  // Depth grows along the eye vector towards the viewer, so the front plane bounds it from above
  // and the back plane from below; without clipping a side stays infinite.
  double lower = -unbounded, upper = unbounded;
  if (isFrontClipped()) upper = frontClip();
  if (isBackClipped()) lower = backClip();
  // Nothing at or behind the camera of a perspective view can show, and the camera stands at the
  // focal length from the target.
  if (isPerspective() && upper > focalLength()) upper = focalLength();
  if (lower != -unbounded && upper != unbounded && !(lower < upper - kTolerance)) return QvSi::noSpace();
  // The extents in eye coordinates: the minimum corner, grown by each edge that has a length.
  const QvGeTransform3d toEye = viewingMatrix();
  const QvGeExtents3d eye = qvGsEyeExtentsOf(extents, toEye);
  // Narrows the clip range to the depths the extents really have; if nothing is left, the search
  // can be skipped.
  const double z0 = std::max(lower, eye.minPoint().z), z1 = std::min(upper, eye.maxPoint().z);
  if (z0 > z1) return QvSi::noSpace();
  if (isPerspective()) return QvSi::overallSpace();
  if (count > 0 && points != nullptr) {
    const QvGeTransform3d fromDevice = eyeToDeviceMatrix().inverted();
    QvGeBoundBlock3d box;
    for (std::int32_t i = 0; i < count; ++i) {
      QvGePoint3d p = qvTransformTimesPoint3d(fromDevice, QvGePoint3d(points[2 * i], points[2 * i + 1], 0));
      // The device points say nothing about depth, so they are laid on the near end of the range
      // and the box is stretched to z1 below.
      p.z = z0;
      if (i == 0)
        box.setMinMax(p, p);
      else
        box.extend(p);
    }
    double px = 0, py = 0;
    pixelDensity(px, py);
    // The length of one pixel in the denser direction is added on each side as a margin: 4 pixels
    // to a unit give 0.25.
    const double s = std::max(px, py) > 0 ? 1.0 / std::max(px, py) : 0.0;
    const QvGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    box.extend({hi.x + s, hi.y + s, z1});
    box.extend({lo.x - s, lo.y - s, lo.z});
    // The box now depends on the view's matrices, so a recording made with it has to be made again
    // when they change.
    noteViewDependency(QvGsAwareness::kMatrices);
    box.applyTransform(toEye.inverted());
    cullingBox_ = box;
  } else {
    const double w = fieldWidth(), h = fieldHeight();
    QvGeBoundBlock3d box;
    try {
      // The camera's own axes: the up vector given need be neither unit nor square to the eye.
      QvGeVector3d across = up_.cross(eye_);
      across.normalizeInPlace();
      const QvGeVector3d up = eye_.cross(across);
      // One corner of the field: from the target half the width and half the height back, at depth
      // z0. The three sides from there span the width, the height and the depth range.
      const QvGePoint3d base = target_ - across * (w / 2) - up * (h / 2) + eye_ * z0;
      box.setBaseAndSides(base, across * w, up * h, eye_ * (z1 - z0));
    } catch (const QvError&) {
      // A field that spans no area cannot bound anything: everything is found.
      return QvSi::overallSpace();
    }
    cullingBox_ = box;
  }
  return cullingBox_;
}

// Without a volume everything touches, and cullingClassify answers inside, so a missing volume
// only costs speed and hides nothing.
bool QvGsBaseVectorizeView::cullingTouches(const QvGsCullingPrimitive& primitive) const {
  return !culling_ || culling_->touchesPrimitive(primitive);
}

std::int32_t QvGsBaseVectorizeView::cullingClassify(const QvGsCullingPrimitive& primitive) const {
  return culling_ ? culling_->classifyPrimitive(primitive) : QvGsCullingVolume::kInside;
}

// Turns a world box into a device rectangle to redraw. Nothing is done when the whole view is
// already to be redrawn, without a device, or for a box whose maximum lies below its minimum.
void QvGsBaseVectorizeView::invalidateExtents(const QvGeExtents3d& box) {
  if ((flags() & kNeedsRedrawing) != 0 || device_ == nullptr) return;
  const QvGePoint3d low = box.minPoint(), high = box.maxPoint();
  if (high.x < low.x || high.y < low.y || high.z < low.z) return;
  const QvGeTransform3d toDevice = worldToDeviceMatrix();
  double xMin = 1e300, yMin = 1e300, xMax = -1e300, yMax = -1e300;
  // The three low bits of the counter choose low or high for x, y and z, so the loop visits all
  // eight corners; any of them may be outermost once the matrix has turned the box.
  for (int corner = 0; corner < 8; ++corner) {
    QvGePoint3d p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    p = qvTransformTimesPoint3d(toDevice, p);
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  // Stays inside the int32 range, whose end is at 2147483647, so the conversions below cannot
  // overflow. A box that reaches further invalidates the view's whole rectangle instead.
  constexpr double kLimit = 2e9;
  if (!(xMin > -kLimit && yMin > -kLimit && xMax < kLimit && yMax < kLimit)) {
    device_->invalidateRect(pixelRect());
    return;
  }
  // Rounded outwards, so pixels the box covers only in part are redrawn too: 10.2 to 20.1 becomes
  // 10 to 21.
  device_->invalidateRect({std::int32_t(std::floor(xMin)), std::int32_t(std::floor(yMin)),
                           std::int32_t(std::ceil(xMax)), std::int32_t(std::ceil(yMax))});
}
