/*
 * Decides hits by crossing flattened geometry with the edges of the shape, and by containment
 * where nothing crossed. The primitives funnel into two outlets: mark() acts at once, through the
 * receiver or the flags of the drawable being drawn, while record() stores a hit in a private tree
 * until the selection ends. Enclosing modes work by elimination: the tests note what lies outside,
 * and checkpoint() asks the receiver about what was tested and never noted. The shape must
 * therefore be armed before drawing, and the checkpoints must follow the drawing they close,
 * children before parents.
 */
#include "kit/gi/simplifier/select_proc.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/line2d.h"
#include "kit/ge/polygon_containment.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvGiSelectProc, QvGiConveyorNode, qvGiNewStage<QvGiSelectProc>)

namespace {

QvGePoint2d flat(const QvGePoint3d& p) { return {p.x, p.y}; }

double flatDistance(const QvGePoint2d& a, const QvGePoint3d& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Where the segment (or, when infinite, the line) from a to b meets the segment from c to d.
bool meets(const QvGePoint3d& a, const QvGePoint3d& b, bool infinite, const QvGePoint2d& c,
           const QvGePoint2d& d, QvGePoint2d& at) {
  const QvGePoint2d from = flat(a), to = flat(b);
  // A segment seen end-on, such as a vertical line, shrinks to a point in XY and has no direction
  // to intersect. It counts as no crossing, and the containment test on its vertices decides
  // instead.
  if (from.isWithinTolerance(to) || c.isWithinTolerance(d)) return false;
  const QvGeLineSeg2d edge(c, d);
  if (infinite) return QvGeLine2d(from, to).intersectWith(edge, at);
  return QvGeLineSeg2d(from, to).intersectWith(edge, at);
}

// The point of the segment from a to b at the crossing's distance from a (in XY).
QvGePoint3d along(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint2d& crossing) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // The fraction measured in XY is applied in 3D to recover z: from (0,0,0) to (4,0,8) with a
  // crossing at (1,0), t is 0.25 and the point is (1,0,2). A segment without XY length yields a
  // itself.
  const double t = length > 0 ? flatDistance(crossing, a) / length : 0.0;
  return a + (b - a) * t;
}

}  // namespace

QvGiSelectProc::QvGiSelectProc() { root_.marker = -1; }

QvGiSelectProc::~QvGiSelectProc() = default;

void QvGiSelectProc::setSelection(const QvGePoint2d* points, std::int32_t count, std::int32_t mode,
                                  QvGiSelectionReceiver* receiver) {
  const bool known = mode == kEnclosing || mode == kTouching || mode == kPath ||
                     mode == kEnclosingPolygon || mode == kTouchingPolygon ||
                     mode == kGatheredTouching;
  // Checked before any member changes, so a rejected call does not disturb the selection armed
  // earlier.
  if (!known || count < 0 || (count > 0 && points == nullptr)) qvRaise(eQvInvalidInput);
  // Gathering is stored as plain touching, so the geometric tests need no extra mode; gathered_
  // alone carries the difference.
  mode_ = mode == kGatheredTouching ? kTouching : mode;
  receiver_ = receiver;
  shape_ = QvArray<QvGePoint2d>();
  if (count == 2 && (mode == kEnclosing || mode == kTouching || mode == kGatheredTouching)) {
    const QvGePoint2d &a = points[0], &b = points[1];
    // The corners go round the rectangle so that consecutive ones form its sides: (0,0) and (4,3)
    // become (0,0), (0,3), (4,3), (4,0).
    for (const QvGePoint2d& p : {a, QvGePoint2d(a.x, b.y), b, QvGePoint2d(b.x, a.y)}) shape_.append(p);
  } else {
    for (std::int32_t i = 0; i < count; ++i) shape_.append(points[i]);
  }
  gathered_ = false;
  // With a context whose render mode is 0, the request falls back to immediate touching and
  // selection() then reports 1 instead of 16.
  if (mode == kGatheredTouching && (drawContext() == nullptr || viewRenderMode_ != 0)) {
    gathered_ = true;
    clearTree();
  }
}

void QvGiSelectProc::selection(QvArray<QvGePoint2d>& points, std::int32_t& mode) const {
  points = shape_;
  mode = gathered_ ? std::int32_t(kGatheredTouching) : mode_;
}

void QvGiSelectProc::setDrawContext(QvGiConveyorContext* context) {
  QvGiGeometrySimplifier::setDrawContext(context);
  viewRenderMode_ = context != nullptr ? context->viewRenderMode() : 0;
  // A selection armed for gathering before the context was known is turned into an immediate one
  // here if the view is 2D or the context is null.
  if (viewRenderMode_ == 0) gathered_ = false;
  // Render mode 1 matches neither test, so the simplifier keeps the mode it had.
  if (viewRenderMode_ >= 2) setRenderMode(3);
  if (viewRenderMode_ == 0) setRenderMode(1);
}

QvGiDrawableDesc* QvGiSelectProc::currentDesc() const {
  QvGiConveyorContext* context = drawContext();
  // The constness is cast away because the selection flags are kept on the description itself,
  // where later tests and checkpoints read them.
  return context != nullptr ? const_cast<QvGiDrawableDesc*>(context->currentDrawableDesc()) : nullptr;
}

const QvGiPathNode* QvGiSelectProc::markedPath() const {
  QvGiConveyorContext* context = drawContext();
  return context != nullptr ? context->currentDrawableDescMarked() : nullptr;
}

std::int32_t QvGiSelectProc::currentMarker() const {
  const QvGiPathNode* path = markedPath();
  return path != nullptr ? path->selectionMarker() : -1;
}

const QvGiViewport* QvGiSelectProc::viewport() const {
  QvGiConveyorContext* context = drawContext();
  return context != nullptr ? context->giViewport() : nullptr;
}

void QvGiSelectProc::beginTest() {
  // Two bits are needed because they live for different spans: the marker bit is cleared when a
  // sub-entity ends, the other stays for the drawable's own checkpoint.
  if (QvGiDrawableDesc* desc = currentDesc())
    desc->selectionFlags |= kQvGiSelectionTested | kQvGiSelectionMarkerTested;
}

std::int32_t QvGiSelectProc::ask(bool descriptionOnNegative) {
  QvGiDrawableDesc* desc = currentDesc();
  const QvGiPathNode* path = markedPath();
  // With nobody to ask or nothing to report, the answer is 0, which callers read as neither
  // selected nor skipped.
  if (receiver_ == nullptr || desc == nullptr || path == nullptr) return 0;
  const std::int32_t answer = receiver_->onPathSelected(*path, viewport());
  if (answer < 0) {
    if (descriptionOnNegative) receiver_->onDescSelected(*desc);
    return answer;
  }
  if ((answer & QvGiSelectionReceiver::kSelected) != 0) desc->selectionFlags |= kQvGiSelectionSelected;
  return answer;
}

void QvGiSelectProc::mark() {
  // While gathering, the caller follows up with record(), and the receiver hears nothing until the
  // end.
  if (gathered_) return;
  QvGiDrawableDesc* desc = currentDesc();
  if (desc == nullptr) return;
  // In enclosing modes a hit means that some part leaves the shape, so it rules the drawable out
  // instead of selecting it.
  if (isEnclosing()) {
    desc->selectionFlags |= kQvGiSelectionOutside | kQvGiSelectionMarkerOut;
    return;
  }
  const std::int32_t answer = ask(true);
  if (answer >= 0 && (answer & QvGiSelectionReceiver::kSkipDrawable) != 0)
    desc->selectionFlags |= kQvGiSelectionDone;
}

bool QvGiSelectProc::sameChain(const QvGiDrawableDesc* desc, const PathElement* element) const {
  const QvGiDrawableDesc* other = element;
  // Both chains are climbed in step and must run out together, so the same drawable reached
  // through two different parents counts as two paths.
  while (desc != nullptr && other != nullptr) {
    if (desc->id != other->id || desc->object != other->object) return false;
    desc = desc->parentDesc;
    other = other->parentDesc;
  }
  return desc == nullptr && other == nullptr;
}

void QvGiSelectProc::record(const QvGePoint3d& point) {
  const QvGiDrawableDesc* desc = currentDesc();
  if (desc == nullptr) return;
  const std::int32_t marker = currentMarker();
  // Successive hits on one path and marker collapse into a single entry, so a drawable of many
  // triangles is reported once per uninterrupted run.
  if (current_.element != nullptr && marker == current_.marker && sameChain(desc, current_.element)) {
    current_.depth = std::min(current_.depth, point.z);
    return;
  }
  if (current_.element != nullptr) hits_.push_back(current_);
  resetCurrent();
  std::vector<const QvGiDrawableDesc*> chain;
  // Collected innermost first, then walked in reverse, because the tree is descended from the
  // outermost drawable.
  for (const QvGiDrawableDesc* d = desc; d != nullptr; d = d->parentDesc) chain.push_back(d);
  PathElement* element = &root_;
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    PathElement* found = nullptr;
    for (const auto& child : element->children)
      if (child->id == (*level)->id && child->object == (*level)->object) found = child.get();
    if (found == nullptr) {
      auto made = std::make_unique<PathElement>();
      // Top-level elements get a null parent, so root_ stays out of the chains that sameChain()
      // compares and the receiver sees.
      made->parentDesc = element == &root_ ? nullptr : element;
      made->id = (*level)->id;
      made->object = (*level)->object;
      made->drawFlags = (*level)->drawFlags;
      made->selectionFlags = (*level)->selectionFlags;
      found = made.get();
      element->children.push_back(std::move(made));
    }
    element = found;
  }
  current_ = Hit{element, marker, point.z};
}

void QvGiSelectProc::clearTree() {
  // Hits hold raw pointers into this tree, so the hits and the current one have to be dropped
  // together with it.
  root_.children.clear();
  hits_.clear();
  resetCurrent();
}

std::int32_t QvGiSelectProc::edgeCount() const {
  const auto n = std::int32_t(shape_.length());
  // Returning 0 here also keeps callers from evaluating (j + 1) % n with an empty shape.
  if (n < 2) return 0;
  // A closed shape has one more edge, from the last point back to the first: four points give four
  // edges, but three as a path.
  return mode_ == kPath ? n - 1 : n;
}

void QvGiSelectProc::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  beginTest();
  const std::int32_t n = std::int32_t(shape_.length());
  for (std::int32_t j = 0; j < edgeCount(); ++j) {
    QvGePoint2d at;
    if (!meets(first, second, true, shape_[j], shape_[(j + 1) % n], at)) continue;
    mark();
    if (!gathered_) return;
    record(along(first, second, at));
  }
  // An infinite line cannot fit inside a shape, so it counts as outside even when it crosses no
  // edge.
  if (isEnclosing()) mark();
}

void QvGiSelectProc::onRay(const QvGePoint3d& base, const QvGePoint3d& through) { onXline(base, through); }

void QvGiSelectProc::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                            const QvGeVector3d& up, const char16_t* characters, std::int32_t count,
                            bool raw, const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  QvGiConveyorContext* context = drawContext();
  const bool quick = context != nullptr && context->giContext() != nullptr &&
                     context->giContext()->quickTextMode() && viewRenderMode_ == 0;
  const std::int32_t kept = renderMode();
  if (quick) setRenderMode(0);
  struct Restore {
    QvGiSelectProc& stage;
    std::int32_t mode;
    // Restoring in a destructor brings the render mode back even if the base class leaves by an
    // exception.
    ~Restore() { stage.setRenderMode(mode); }
  } restore{*this, kept};
  QvGiGeometrySimplifier::onText(position, direction, up, characters, count, raw, style, extrusion);
}

void QvGiSelectProc::testPolyline(std::int32_t count, const QvGePoint3d* points) {
  beginTest();
  if (points == nullptr || count < 1) return;
  const std::int32_t n = std::int32_t(shape_.length());
  // A single point has no segments and falls through to the containment tests below.
  for (std::int32_t i = 0; i + 1 < count; ++i)
    for (std::int32_t j = 0; j < edgeCount(); ++j) {
      QvGePoint2d at;
      if (!meets(points[i], points[i + 1], false, shape_[j], shape_[(j + 1) % n], at)) continue;
      mark();
      if (!gathered_) return;
      record(along(points[i], points[i + 1], at));
    }
  // An open path has no inside, so crossings are its sole kind of hit.
  if (mode_ == kPath) return;
  // A polygon shape needs three points to have an inside.
  if ((mode_ == kEnclosingPolygon || mode_ == kTouchingPolygon) && n < 3) return;
  if (gathered_) {
    // Vertices inside or on the boundary are recorded as well, which supplies depths for geometry
    // that crosses no edge.
    for (std::int32_t i = 0; i < count; ++i)
      if (qvGePointInPolygon2d(flat(points[i]), shape_.begin(), n) != kQvOutsidePolygon) record(points[i]);
    return;
  }
  // No edge was crossed, so the polyline lies wholly on one side and its first point speaks for
  // all of it. A point exactly on the boundary is neither inside nor outside and marks nothing.
  const int where = qvGePointInPolygon2d(flat(points[0]), shape_.begin(), n);
  if (where == kQvInsidePolygon && (mode_ == kTouching || mode_ == kTouchingPolygon)) mark();
  if (where == kQvOutsidePolygon && isEnclosing()) mark();
}

void QvGiSelectProc::polylineOut(std::int32_t count, const QvGePoint3d* points) {
  testPolyline(count, points);
}

void QvGiSelectProc::triangleOut(const std::int32_t* indices, const QvGeVector3d*) {
  QvGePoint3d v[3];
  for (int i = 0; i < 3; ++i) {
    if (indices[i] < 0 || indices[i] >= vertexCount()) qvRaiseInvalidIndex();
    v[i] = vertices()[indices[i]];
  }
  for (auto [a, b] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
    const QvGePoint3d edge[2] = {v[a], v[b]};
    testPolyline(2, edge);
  }
  // In a 2D view triangles count by their edges alone. Enclosing modes are already settled by the
  // edges too.
  if (viewRenderMode_ == 0 || isEnclosing()) return;
  const QvGePoint2d corners[3] = {flat(v[0]), flat(v[1]), flat(v[2])};
  QvGeVector3d normal = (v[0] - v[1]).cross(v[2] - v[1]);
  const double length = normal.length();
  const bool flatPlane = length < qvGeDefaultTolerance.equalVector;
  if (!flatPlane) normal = normal / length;
  // A shape lying wholly within the triangle crosses none of its edges, so the shape's points are
  // tested against the triangle as well.
  for (const QvGePoint2d& s : shape_) {
    if (qvGePointInPolygon2d(s, corners, 3) == kQvOutsidePolygon) continue;
    mark();
    if (!gathered_) return;
    double z = -1e20;
    // Solves the plane equation for z at the shape point. For (0,0,0), (4,0,4), (0,4,0) the normal
    // is about (0.71, 0, -0.71), and at (1,1) z = 4 - 3 = 1. Degenerate or edge-on triangles keep
    // -1e20, which sorts last.
    if (!flatPlane && std::fabs(normal.z) > qvGeDefaultTolerance.equalVector)
      z = v[1].z - (normal.x * (s.x - v[1].x) + normal.y * (s.y - v[1].y)) / normal.z;
    record({s.x, s.y, z});
  }
}

void QvGiSelectProc::reportGathered() {
  // record() files a hit only when a different one begins, so the last is still pending here.
  if (current_.element != nullptr) hits_.push_back(current_);
  resetCurrent();
  // Larger z comes first; the stable sort leaves hits of equal depth in the order they were filed.
  std::stable_sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  auto chainHas = [](const QvGiDrawableDesc* d, std::uint32_t bit) {
    for (; d != nullptr; d = d->parentDesc)
      if ((d->selectionFlags & bit) != 0) return true;
    return false;
  };
  for (const Hit& hit : hits_) {
    if (receiver_ == nullptr) break;
    // Looking up the chain lets a skip answered for a parent silence later hits on its children
    // too.
    if (chainHas(hit.element, kQvGiSelectionDone)) continue;
    // One element can serve several hits with different markers, so the marker is set just before
    // each report.
    hit.element->marker = hit.marker;
    const std::int32_t answer = receiver_->onPathSelected(*hit.element, viewport());
    if (answer < 0) {
      receiver_->onDescSelected(*hit.element);
      if (chainHas(hit.element, kQvGiSelectionSelected)) break;
      continue;
    }
    if ((answer & QvGiSelectionReceiver::kSkipDrawable) != 0) hit.element->selectionFlags |= kQvGiSelectionDone;
    // The first hit accepted as selected ends the report, so those deeper down are never offered.
    if ((answer & QvGiSelectionReceiver::kSelected) != 0) break;
  }
  clearTree();
}

void QvGiSelectProc::checkpoint(std::int32_t event) {
  if (gathered_) {
    if (event < 0) reportGathered();
    return;
  }
  if (event < 0) return;
  QvGiDrawableDesc* desc = currentDesc();
  if (desc == nullptr) return;
  std::uint32_t& flags = desc->selectionFlags;
  if ((event & kMarkerDone) != 0) {
    // The sub-entity is offered only if something of it was tested and none of that fell outside.
    if (isEnclosing() && (flags & kQvGiSelectionMarkerOut) == 0 && (flags & kQvGiSelectionMarkerTested) != 0)
      ask(false);
    // Cleared so that the next sub-entity starts fresh; the drawable-wide outside bit stays set.
    flags &= ~(kQvGiSelectionMarkerOut | kQvGiSelectionMarkerTested);
    return;
  }
  if (event != kDrawableDone) return;
  if (isEnclosing()) {
    bool ancestorWhole = false;
    // Below an ancestor with this flag, a drawable is not offered as a whole; at most its last
    // open sub-entity is.
    for (const QvGiDrawableDesc* d = desc->parentDesc; d != nullptr; d = d->parentDesc)
      if ((d->drawFlags & kQvGiDrawPassesByBlock) != 0) ancestorWhole = true;
    // A drawable whose nested drawables take its traits (an insert) is decided by what they
    // drew: taken when some of it was tested and none of it left the shape. One whose content
    // draws nothing is not taken, as empty space is not.
    const bool decidedByNested = (desc->drawFlags & kQvGiDrawPassesByBlock) != 0 && (flags & kNestedTested) != 0;
    if ((flags & kQvGiSelectionOutside) == 0 && !ancestorWhole) {
      if ((flags & kQvGiSelectionTested) != 0 || decidedByNested) ask(true);
    } else if ((flags & kQvGiSelectionMarkerOut) == 0 && (flags & kQvGiSelectionMarkerTested) != 0) {
      ask(false);
    }
  }
  if ((flags & kQvGiSelectionOutside) != 0)
    for (const QvGiDrawableDesc* d = desc->parentDesc; d != nullptr; d = d->parentDesc)
      d->selectionFlags |= kQvGiSelectionOutside;
  // Passed up one level at a time: the parent hands it on at its own checkpoint, so a test deep in
  // the nesting reaches the outermost drawable.
  if ((flags & (kQvGiSelectionTested | kNestedTested)) != 0 && desc->parentDesc != nullptr)
    desc->parentDesc->selectionFlags |= kNestedTested;
}
