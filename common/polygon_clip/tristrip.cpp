#include "common/polygon_clip/tristrip.h"

#include <deque>
#include <exception>
#include <limits>

#include "common/polygon_clip/clip_memory.h"
#include "common/polygon_clip/detail/sweep.h"
#include "common/polygon_clip/clip_report.h"

using hct_clip::HctClipEdge;
using hct_clip::HctOutContour;
using hct_clip::HctOutVertex;
using hct_clip::kAbove;
using hct_clip::kBelow;
using hct_clip::kLeft;
using hct_clip::kRight;

namespace {

template <class T>
using ClipDeque = std::deque<T, HctClipAllocator<T>>;

// Classes remembered in the carried type at a boundary.
constexpr int kLeftIntermediate = 10;

// The nearest edge left of e0 (or right of e1) that builds a strip above, with its x at height y.
struct Neighbour {
  HctClipEdge* edge = nullptr;
  double x = 0.0;
};

Neighbour findPrevious(HctClipEdge* e0, double y) {
  HctClipEdge* d = e0->previous;
  while (d && !d->output[kAbove]) d = d->previous;
  if (!d) return {};
  return {d, d->bottom.x + d->slope * (y - d->bottom.y)};
}

Neighbour findNext(HctClipEdge* e1, double y) {
  HctClipEdge* d = e1->next;
  while (d && !d->output[kAbove]) d = d->next;
  if (!d) return {};
  return {d, d->bottom.x + d->slope * (y - d->bottom.y)};
}

HctOutContour* outputAbove(const HctClipEdge* edge) { return edge ? edge->output[kAbove] : nullptr; }

// Builds triangle strips from the classified vertices of the sweep. Missing strips or
// neighbours (possible only with inconsistent arithmetic) make the affected step do nothing.
class StripBuilder final : public hct_clip::SweepOutput {
 public:
  void atBoundary(int vertexClass, HctClipEdge* edge, double x, double y) override {
    switch (vertexClass) {
      case 8:
        newStrip(edge, x, y);
        cf_ = edge;
        break;
      case 4:
        edge->output[kAbove] = outputAbove(cf_);
        if (!cf_ || x != cf_->xBottom) add(edge, kAbove, kRight, x, y);
        cf_ = nullptr;
        break;
      case 2:
        add(edge, kBelow, kLeft, x, y);
        edge->output[kAbove] = nullptr;
        cf_ = edge;
        break;
      case 1:
        if (!cf_ || x != cf_->xBottom) add(edge, kBelow, kRight, x, y);
        edge->output[kAbove] = nullptr;
        cf_ = nullptr;
        break;
      case 7:
        restartAfterLeftIntermediate(y);
        edge->output[kAbove] = outputAbove(cf_);
        add(edge, kAbove, kRight, x, y);
        break;
      case 11:
        newStrip(edge, x, y);
        cf_ = edge;
        cft_ = 11;
        break;
      case 13:
        restartAfterLeftIntermediate(y);
        add(edge, kBelow, kRight, x, y);
        edge->output[kAbove] = nullptr;
        break;
      case 14:
        add(edge, kBelow, kLeft, x, y);
        edge->output[kAbove] = nullptr;
        cft_ = 14;
        break;
      case 6:
        add(edge, kBelow, kLeft, x, y);
        edge->output[kAbove] = outputAbove(cf_);
        if (cf_ && x != cf_->xBottom) add(cf_, kAbove, kRight, x, y);
        cf_ = edge;
        break;
      case 9:
        add(edge, kBelow, kRight, x, y);
        edge->output[kAbove] = nullptr;
        newStrip(edge, x, y);
        cf_ = edge;
        break;
      case 10:
        if (edge->bottom.y == y) add(edge, kBelow, kLeft, x, y);
        edge->output[kAbove] = edge->output[kBelow];
        cf_ = edge;
        cft_ = kLeftIntermediate;
        break;
      case 5:
        rightIntermediate(edge, x, y);
        break;
      default: break;
    }
  }

  void atCrossing(int vertexClass, HctClipEdge* e0, HctClipEdge* e1, double x,
                  double y) override {
    const bool p = e0->output[kAbove] != nullptr;
    const bool q = e1->output[kAbove] != nullptr;
    switch (vertexClass) {
      case 8:
        newStrip(e1, x, y);
        e0->output[kAbove] = e1->output[kAbove];
        break;
      case 4:
        if (!p) break;
        addAt(findPrevious(e0, y), kLeft, y);
        add(e0, kAbove, kRight, x, y);
        e1->output[kAbove] = e0->output[kAbove];
        e0->output[kAbove] = nullptr;
        break;
      case 2:
        if (!q) break;
        add(e1, kAbove, kLeft, x, y);
        addAt(findNext(e1, y), kRight, y);
        e0->output[kAbove] = e1->output[kAbove];
        e1->output[kAbove] = nullptr;
        break;
      case 1:
        if (!p || !q) break;
        add(e0, kAbove, kLeft, x, y);
        e0->output[kAbove] = nullptr;
        e1->output[kAbove] = nullptr;
        break;
      case 7:
        splitAround(e0, e1, x, y);
        break;
      case 11:
        if (!p) break;
        add(e0, kAbove, kLeft, x, y);
        addAt(findNext(e1, y), kRight, y);
        e1->output[kAbove] = e0->output[kAbove];
        e0->output[kAbove] = nullptr;
        break;
      case 13:
        if (!q) break;
        add(e1, kAbove, kRight, x, y);
        addAt(findPrevious(e0, y), kLeft, y);
        e0->output[kAbove] = e1->output[kAbove];
        e1->output[kAbove] = nullptr;
        break;
      case 14:
        if (!p || !q) break;
        closeBoth(e0, e1, x, y);
        e0->output[kAbove] = nullptr;
        e1->output[kAbove] = nullptr;
        bridgeNeighbours(e0, e1, y);
        break;
      case 6:
        if (!p || !q) break;
        closeBoth(e0, e1, x, y);
        splitAround(e0, e1, x, y);
        break;
      case 9:
        if (!p || !q) break;
        add(e0, kAbove, kLeft, x, y);
        newStrip(e1, x, y);
        e0->output[kAbove] = e1->output[kAbove];
        break;
      default: break;
    }
  }

  // Writes every strip of more than 2 vertices (creation order, vertices alternately from the
  // left and right chains, left first). Throws std::bad_alloc with nothing left allocated.
  void assemble(HctTristrip& result) {
    size_t kept = 0;
    for (HctOutContour& node : nodes_) {
      size_t count = chainLength(node.left) + chainLength(node.right);
      if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
      node.active = count > 2 ? static_cast<int32_t>(count) : 0;
      kept += node.active ? 1 : 0;
    }
    if (kept > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
    HctTristrip built{0, nullptr};
    try {
      if (kept > 0) {
        built.strips = static_cast<HctVertexList*>(hctClipAlloc(kept * sizeof(HctVertexList)));
        if (!built.strips) throw std::bad_alloc();
      }
      for (HctOutContour& node : nodes_) {
        if (!node.active) continue;
        HctVertexList& strip = built.strips[built.stripCount];
        strip.vertices =
            static_cast<HctVertex*>(hctClipAlloc(static_cast<size_t>(node.active) * sizeof(HctVertex)));
        if (!strip.vertices) throw std::bad_alloc();
        strip.count = node.active;
        ++built.stripCount;
        interleave(node, strip.vertices);
      }
    } catch (...) {
      hctTristripFree(&built);
      throw;
    }
    result = built;
  }

 private:
  static size_t chainLength(const HctOutVertex* v) {
    size_t count = 0;
    for (; v; v = v->next) ++count;
    return count;
  }

  static void interleave(const HctOutContour& node, HctVertex* out) {
    const HctOutVertex* l = node.left;
    const HctOutVertex* r = node.right;
    int32_t i = 0;
    while (l || r) {
      if (l) {
        out[i++] = {l->x, l->y};
        l = l->next;
      }
      if (r) {
        out[i++] = {r->x, r->y};
        r = r->next;
      }
    }
  }

  // Appends (x, y) to chain `chain` of the strip edge->output[which].
  void add(HctClipEdge* edge, int which, int chain, double x, double y) {
    if (!edge || !edge->output[which]) return;
    HctOutContour* strip = edge->output[which];
    vertices_.push_back(HctOutVertex{x, y, nullptr});
    HctOutVertex* v = &vertices_.back();
    HctOutVertex*& first = chain == kLeft ? strip->left : strip->right;
    HctOutVertex*& last = chain == kLeft ? strip->leftLast : strip->rightLast;
    if (last) last->next = v; else first = v;
    last = v;
    ++strip->active;
  }

  // Appends the neighbour's point at height y to its strip above.
  void addAt(const Neighbour& n, int chain, double y) { add(n.edge, kAbove, chain, n.x, y); }

  // Appends a new strip with the one-vertex left chain (x, y) and makes it edge's strip above.
  void newStrip(HctClipEdge* edge, double x, double y) {
    if (!edge) return;
    nodes_.push_back(HctOutContour{0, 0, nullptr, nullptr, nullptr, nullptr, nullptr});
    HctOutContour* strip = &nodes_.back();
    edge->output[kAbove] = strip;
    add(edge, kAbove, kLeft, x, y);
  }

  // After a left intermediate vertex, the carried edge's strip is closed off and restarted.
  void restartAfterLeftIntermediate(double y) {
    if (cft_ != kLeftIntermediate || !cf_) return;
    if (cf_->bottom.y != y) add(cf_, kBelow, kLeft, cf_->xBottom, y);
    newStrip(cf_, cf_->xBottom, y);
  }

  void rightIntermediate(HctClipEdge* edge, double x, double y) {
    edge->output[kAbove] = outputAbove(cf_);
    if (cft_ == kLeftIntermediate) {
      if (cf_ && cf_->bottom.y == y) {
        add(edge, kBelow, kRight, x, y);
      } else if (edge->bottom.y == y) {
        if (cf_) add(cf_, kBelow, kLeft, cf_->xBottom, y);
        add(edge, kBelow, kRight, x, y);
      }
    } else {
      add(edge, kBelow, kRight, x, y);
      add(edge, kAbove, kRight, x, y);
    }
    cf_ = nullptr;
  }

  // Both strips meeting at a crossing take the crossing point.
  void closeBoth(HctClipEdge* e0, HctClipEdge* e1, double x, double y) {
    add(e0, kAbove, kRight, x, y);
    add(e1, kAbove, kLeft, x, y);
  }

  // Joins the strips left of e0 and right of e1 into a new strip across the closed gap.
  void bridgeNeighbours(HctClipEdge* e0, HctClipEdge* e1, double y) {
    const Neighbour prev = findPrevious(e0, y);
    addAt(prev, kLeft, y);
    newStrip(prev.edge, prev.x, y);
    const Neighbour next = findNext(e1, y);
    addAt(next, kRight, y);
    if (next.edge) next.edge->output[kAbove] = outputAbove(prev.edge);
    addAt(next, kRight, y);
  }

  // A hole opens at the crossing: the strips on either side restart and two new strips start.
  void splitAround(HctClipEdge* e0, HctClipEdge* e1, double x, double y) {
    const Neighbour prev = findPrevious(e0, y);
    addAt(prev, kLeft, y);
    const Neighbour next = findNext(e1, y);
    addAt(next, kRight, y);
    newStrip(prev.edge, prev.x, y);
    e1->output[kAbove] = outputAbove(prev.edge);
    add(e1, kAbove, kRight, x, y);
    newStrip(e0, x, y);
    if (next.edge) next.edge->output[kAbove] = e0->output[kAbove];
    addAt(next, kRight, y);
  }

  ClipDeque<HctOutContour> nodes_;
  ClipDeque<HctOutVertex> vertices_;
  HctClipEdge* cf_ = nullptr;
  int cft_ = 0;
};

}  // namespace

int32_t hctTristripClip(int32_t op, const HctPolygon* subject, const HctPolygon* clip,
                        HctTristrip* result) {
  if (!result) {
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  *result = HctTristrip{0, nullptr};
  if (!hct_clip::isValidOperation(op) || !hct_clip::isWellFormed(subject) ||
      !hct_clip::isWellFormed(clip)) {
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  try {
    StripBuilder builder;
    hct_clip::runSweep(op, *subject, *clip, builder);
    builder.assemble(*result);
  } catch (const std::exception&) {
    *result = HctTristrip{0, nullptr};
    hctClipReportNoMemory();
    return 0;
  }
  return 1;
}

int32_t hctPolygonToTristrip(const HctPolygon* polygon, HctTristrip* result) {
  const HctPolygon empty{0, nullptr, nullptr};
  return hctTristripClip(hctClipDifference, polygon, &empty, result);
}

void hctTristripFree(HctTristrip* strips) {
  if (!strips) return;
  if (strips->strips) {
    for (int32_t i = 0; i < strips->stripCount; ++i) hctClipFree(strips->strips[i].vertices);
  }
  hctClipFree(strips->strips);
  *strips = HctTristrip{0, nullptr};
}
