/*
 * Combines two polygons by running a sweep over them and turning the vertices it classifies into
 * contours. clipInto checks the records, runs the sweep with a ContourBuilder and lets the builder
 * assemble a flat HctPolygon, which is stored in result at the very end. During the sweep a
 * contour is a linked chain of vertices that can grow at both ends; edges reach it through their
 * output slots, and merged chains forward through proxy links. Inputs are read throughout the
 * sweep, so one that doubles as result is released only afterwards.
 */
#include "common/polygon_clip/polygon.h"

#include <cfloat>
#include <deque>
#include <exception>
#include <limits>

#include "common/polygon_clip/clip_memory.h"
#include "common/polygon_clip/polygon_glue.h"
#include "common/polygon_clip/prepared_clip.h"
#include "common/polygon_clip/detail/sweep.h"
#include "common/polygon_clip/clip_report.h"

using hct_clip::HctClipEdge;
using hct_clip::HctOutContour;
using hct_clip::HctOutVertex;
using hct_clip::kAbove;
using hct_clip::kBelow;

namespace {

template <class T>
using ClipDeque = std::deque<T, HctClipAllocator<T>>;

// Allocates an array of count records; null for count 0. Throws std::bad_alloc on a shortage.
template <class T>
T* allocateArray(size_t count) {
  if (count == 0) return nullptr;
  // The division keeps the product below from wrapping. With a 32-bit size_t and 16-byte records,
  // 268435456 records need 2^32 bytes, which wraps to 0; the limit 4294967295 / 16 = 268435455
  // refuses that count.
  if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
  void* block = hctClipAlloc(count * sizeof(T));
  if (!block) throw std::bad_alloc();
  return static_cast<T*>(block);
}

// Builds result contours from the classified vertices of the sweep.
class ContourBuilder final : public hct_clip::SweepOutput {
 public:
  // Forgets the last x of the previous boundary; an equal x on the new one would otherwise lose
  // its vertex in atBoundary.
  void beginBoundary() override { px_ = -DBL_MAX; }

  // The calls along a boundary depend on their order: one leaves a contour in cf_, and a later one
  // takes it up, hands it to an edge or merges it.
  void atBoundary(int vertexClass, HctClipEdge* edge, double x, double y) override {
    // A reference, so setting below to null clears the edge's own slot.
    HctOutContour*& below = edge->output[kBelow];
    switch (vertexClass) {
      case 8:
      case 7:
        addLocalMinimum(edge, x, y);
        px_ = x;
        cf_ = edge->output[kAbove];
        break;
      case 4:
        // At the x of the previous vertex the carried contour gets no second one. After a vertex
        // at x = 3, a call at 3 only hands cf_ over, while a call at 5 first adds (5, y).
        if (x != px_) addCarried(x, y, false);
        edge->output[kAbove] = cf_;
        cf_ = nullptr;
        break;
      case 2:
        addLeft(below, x, y);
        px_ = x;
        cf_ = below;
        break;
      case 1:
        if (x != px_) addCarried(x, y, true);
        mergeRight(cf_, below);
        cf_ = nullptr;
        break;
      case 11:
        if (x != px_) addCarried(x, y, true);
        edge->output[kAbove] = cf_;
        cf_ = nullptr;
        break;
      case 13:
        addRight(below, x, y);
        px_ = x;
        cf_ = below;
        below = nullptr;
        break;
      case 14:
        if (x != px_) addCarried(x, y, false);
        mergeLeft(cf_, below);
        cf_ = nullptr;
        below = nullptr;
        break;
      case 6:
      case 9:
        // The carried contour is joined to the one from below, then a fresh contour starts at the
        // same point and is carried on. px_ equals x on either path.
        if (x != px_) addCarried(x, y, vertexClass == 9);
        if (vertexClass == 9) mergeRight(cf_, below); else mergeLeft(cf_, below);
        below = nullptr;
        addLocalMinimum(edge, x, y);
        cf_ = edge->output[kAbove];
        break;
      case 10:
      case 5:
        // A contour that passes straight through needs a vertex only where the edge's bottom lies
        // on this y; otherwise it just moves to the upper slot.
        if (edge->bottom.y == y) {
          if (vertexClass == 10) addLeft(below, x, y); else addRight(below, x, y);
        }
        edge->output[kAbove] = below;
        px_ = x;
        break;
      default: break;
    }
  }

  void atCrossing(int vertexClass, HctClipEdge* e0, HctClipEdge* e1, double x,
                  double y) override {
    // Both are read before the cases overwrite the slots. A null one means no contour arrives on
    // that edge, and the cases that need it then add nothing.
    HctOutContour* p = e0->output[kAbove];
    HctOutContour* q = e1->output[kAbove];
    switch (vertexClass) {
      case 8:
      case 7:
        addLocalMinimum(e0, x, y);
        // Both edges bound the new contour, so they share one node.
        e1->output[kAbove] = e0->output[kAbove];
        break;
      case 4:
      case 11:
        if (!p) break;
        if (vertexClass == 4) addRight(p, x, y); else addLeft(p, x, y);
        e1->output[kAbove] = p;
        e0->output[kAbove] = nullptr;
        break;
      case 2:
      case 13:
        if (!q) break;
        if (vertexClass == 2) addLeft(q, x, y); else addRight(q, x, y);
        e0->output[kAbove] = q;
        e1->output[kAbove] = nullptr;
        break;
      case 1:
      case 14:
        if (!p || !q) break;
        closeAt(vertexClass == 1, p, q, x, y);
        e0->output[kAbove] = nullptr;
        e1->output[kAbove] = nullptr;
        break;
      case 6:
      case 9:
        if (!p || !q) break;
        closeAt(vertexClass == 9, p, q, x, y);
        addLocalMinimum(e0, x, y);
        e1->output[kAbove] = e0->output[kAbove];
        break;
      default: break;
    }
  }

  // Writes the finished contours into result (most recently started first, each chain from its
  // right end). Throws std::bad_alloc with nothing allocated left behind.
  void assemble(HctPolygon& result) {
    // The first pass turns active from a flag into a vertex count and drops chains of fewer than 3
    // vertices. Chains of 5, 2 and 4 vertices give active 5, 0 and 4, and kept 2.
    size_t kept = 0;
    for (HctOutContour& node : nodes_) {
      if (!node.active) continue;
      size_t count = 0;
      for (HctOutVertex* v = node.left; v; v = v->next) ++count;
      if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
      node.active = count >= 3 ? static_cast<int32_t>(count) : 0;
      kept += node.active ? 1 : 0;
    }
    if (kept > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
    HctPolygon built{};
    try {
      built.holeFlags = allocateArray<int32_t>(kept);
      built.contours = allocateArray<HctVertexList>(kept);
      for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node) {
        if (!node->active) continue;
        HctVertexList& contour = built.contours[built.contourCount];
        // Allocated before contourCount goes up: if this throws, hctPolygonFree visits only the
        // finished contours and not the uninitialised records after them.
        contour.vertices = allocateArray<HctVertex>(static_cast<size_t>(node->active));
        contour.count = node->active;
        built.holeFlags[built.contourCount] = node->hole;
        ++built.contourCount;
        int32_t i = contour.count;
        // The chain is walked from its left end while the array fills from the back: a, b, c go to
        // indexes 2, 1, 0.
        for (HctOutVertex* v = node->left; v; v = v->next) contour.vertices[--i] = {v->x, v->y};
      }
    } catch (...) {
      hctPolygonFree(&built);
      throw;
    }
    result = built;
  }

 private:
  // The node that owns c's chain now (path-compressing the proxy links).
  static HctOutContour* owner(HctOutContour* c) {
    HctOutContour* root = c;
    while (root->proxy != root) root = root->proxy;
    // Points the nodes passed on the way straight at the root: with A linked to B and B to C, A
    // ends up linked to C.
    while (c->proxy != root) {
      HctOutContour* next = c->proxy;
      c->proxy = root;
      c = next;
    }
    return root;
  }

  HctOutVertex* newVertex(double x, double y, HctOutVertex* next) {
    vertices_.push_back(HctOutVertex{x, y, next});
    return &vertices_.back();
  }

  void addLocalMinimum(HctClipEdge* edge, double x, double y) {
    HctOutVertex* v = newVertex(x, y, nullptr);
    nodes_.push_back(HctOutContour{1, 0, v, v, nullptr, nullptr, nullptr});
    HctOutContour* node = &nodes_.back();
    // The self link marks an owner and ends the search in owner. It needs the node's final
    // address, so it is set after push_back.
    node->proxy = node;
    edge->output[kAbove] = node;
  }

  void addLeft(HctOutContour* c, double x, double y) {
    if (!c) return;
    // The edge may still hold a node that was merged away, so the vertex goes to the current
    // owner's chain.
    HctOutContour* root = owner(c);
    root->left = newVertex(x, y, root->left);
  }

  void addRight(HctOutContour* c, double x, double y) {
    if (!c) return;
    HctOutContour* root = owner(c);
    HctOutVertex* v = newVertex(x, y, nullptr);
    root->right->next = v;
    root->right = v;
  }

  // Adds (x, y) to the contour carried along the boundary and remembers x.
  void addCarried(double x, double y, bool atLeft) {
    if (atLeft) addLeft(cf_, x, y); else addRight(cf_, x, y);
    px_ = x;
  }

  // Adds the closing vertex to p and merges p into q: right merges make q external, left
  // merges make it a hole.
  void closeAt(bool external, HctOutContour* p, HctOutContour* q, double x, double y) {
    // One vertex is enough: it goes on the end of p that the merge links to q and so becomes the
    // joint.
    if (external) {
      addLeft(p, x, y);
      mergeRight(p, q);
    } else {
      addRight(p, x, y);
      mergeLeft(p, q);
    }
  }

  // p's chain goes in front of q's; q's owner bounds a hole.
  void mergeLeft(HctOutContour* p, HctOutContour* q) {
    if (!p || !q) return;
    HctOutContour* target = owner(q);
    target->hole = 1;
    HctOutContour* source = owner(p);
    // Both ends are already one chain, so the ring is closed; linking it to itself would make an
    // endless list.
    if (source == target) return;
    // With p as a-b and q as c-d the chain becomes a-b-c-d, and the target keeps its right end.
    source->right->next = target->left;
    target->left = source->left;
    retire(source, target);
  }

  // p's chain goes after q's; q's owner is external.
  void mergeRight(HctOutContour* p, HctOutContour* q) {
    if (!p || !q) return;
    HctOutContour* target = owner(q);
    target->hole = 0;
    HctOutContour* source = owner(p);
    if (source == target) return;
    // With q as c-d and p as a-b the chain becomes c-d-a-b, and the target keeps its left end.
    target->right->next = source->left;
    target->right = source->right;
    retire(source, target);
  }

  // The target has the vertices now: active 0 keeps source out of assemble, and the proxy leads
  // edges that still hold it to the target.
  static void retire(HctOutContour* source, HctOutContour* target) {
    source->active = 0;
    source->proxy = target;
    source->left = source->right = nullptr;
  }

  // Edges and nodes keep raw pointers to these elements. push_back on a deque leaves them valid,
  // while a growing vector would move the elements.
  ClipDeque<HctOutContour> nodes_;
  ClipDeque<HctOutVertex> vertices_;
  double px_ = -DBL_MAX;
  // The contour carried between two atBoundary calls, null when none is open.
  HctOutContour* cf_ = nullptr;
};

void setEmpty(HctPolygon* polygon) { *polygon = HctPolygon{0, nullptr, nullptr}; }

// The clip's checks and hand-over of the result around one sweep: run(builder) runs it with
// its contours going to builder. clip is null for a prepared clip polygon (well formed).
template <class Run>
int32_t clipInto(int32_t op, HctPolygon* subject, HctPolygon* clip, HctPolygon* result, Run run) {
  if (!result) {
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  const bool aliased = result == subject || (clip && result == clip);
  if (!hct_clip::isValidOperation(op) || !hct_clip::isWellFormed(subject) ||
      (clip && !hct_clip::isWellFormed(clip))) {
    // Emptying an aliased result would drop the input's array pointers without freeing them.
    if (!aliased) setEmpty(result);
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  HctPolygon built{};
  bool ok = true;
  try {
    ContourBuilder builder;
    run(builder);
    // assemble stores into built as its last step, so built stays empty if an exception ends this
    // block.
    builder.assemble(built);
  } catch (const std::exception&) {
    ok = false;
  }
  // The sweep is done with the inputs. This runs after a shortage too, so an aliased input is then
  // gone and result is empty.
  if (aliased) hctPolygonFree(result);
  if (!ok) {
    setEmpty(result);
    hctClipReportNoMemory();
    return 0;
  }
  *result = built;
  return 1;
}

}  // namespace

int32_t hctPolygonClip(int32_t op, HctPolygon* subject, HctPolygon* clip, HctPolygon* result) {
  return clipInto(op, subject, clip, result, [&](ContourBuilder& builder) {
    hct_clip::runSweep(op, *subject, *clip, builder);
  });
}

int32_t hctPolygonClipPrepared(int32_t op, HctPolygon* subject, HctPreparedClip* prepared,
                               HctPolygon* result) {
  if (!prepared) {
    if (result && result != subject) setEmpty(result);
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  // With a null clip, clipInto validates only the subject, and only the subject can count as an
  // alias.
  return clipInto(op, subject, nullptr, result, [&](ContourBuilder& builder) {
    hct_clip::runPreparedSweep(op, *subject, *prepared, builder);
  });
}

void hctPolygonFree(HctPolygon* polygon) {
  if (!polygon) return;
  if (polygon->contours) {
    // The vertex pointers live in the contour array, so they are freed before it.
    for (int32_t c = 0; c < polygon->contourCount; ++c) {
      hctClipFree(polygon->contours[c].vertices);
      polygon->contours[c].vertices = nullptr;
      polygon->contours[c].count = 0;
    }
  }
  hctClipFree(polygon->holeFlags);
  hctClipFree(polygon->contours);
  setEmpty(polygon);
}

int32_t hctPolygonAddContour(HctPolygon* polygon, const HctVertexList* contour, int32_t hole) {
  // Missing vertices are refused here because hctPolygonAppendContour takes a null array as a
  // request for zeros.
  if (!contour || contour->count < 0 || (contour->count > 0 && !contour->vertices)) {
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  return hctPolygonAppendContour(polygon, contour->count, contour->vertices, hole) ? 1 : 0;
}
