// VIEWPORT entities: the sheet viewport is not outlined; every floating viewport is
// outlined with its paper rectangle (unless its layer does not plot) and, drawn from the
// layout driver, widens the root view's output bounds by it.
#include <algorithm>
#include <cmath>

#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/view_setup.h"

namespace {

// Status flag: the viewport is clipped by an entity of its own (drawn as an ordinary one).
constexpr int32_t kNonRectangularClip = 0x10000;

// Widens the root view's output bounds by the rectangle mapped through L(0), while they
// are being gathered.
void widenRootBounds(HctWalk* walk, const HctPoint3d (&corners)[4]) {
  HctViewState* root = hctViewOf(walk->view->root);
  if (!root || root->extentsGathered || walk->recordCount == 0) return;
  for (const HctPoint3d& c : corners) {
    HctPoint3d d;
    hctTransformPoint3d(c, walk->matrices[0], &d);
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) continue;
    root->boundsMinX = std::min(root->boundsMinX, d.x);
    root->boundsMinY = std::min(root->boundsMinY, d.y);
    root->boundsMaxX = std::max(root->boundsMaxX, d.x);
    root->boundsMaxY = std::max(root->boundsMaxY, d.y);
  }
}

}  // namespace

void hctDrawViewportBorder(HctWalk* walk, double x0, double y0, double x1, double y1, double z,
                           HctLinetypeRecord* linetype, HctDrawing* linetypeDrawing) {
  const HctPoint3d corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  HctLinetypeRecord* entityLinetype = walk->linetype;
  HctDrawing* entityLinetypeDrawing = walk->linetypeDrawing;
  walk->linetype = linetype;
  walk->linetypeDrawing = linetypeDrawing;
  for (int k = 0; k < 4; ++k) hctWalkSegment(walk, corners[k], corners[(k + 1) % 4], walk->matrices);
  walk->linetype = entityLinetype;
  walk->linetypeDrawing = entityLinetypeDrawing;
}

void hctDrawViewportEntity(HctWalk* walk) {
  HctViewState* view = walk->view;
  if (walk->call->depth == 0 && !view->firstViewportSeen) {
    view->firstViewportSeen = 1;
    return;
  }
  const HctViewportData& vp = walk->data.viewport;
  const double x0 = vp.center.x - vp.width / 2.0, x1 = vp.center.x + vp.width / 2.0;
  const double y0 = vp.center.y - vp.height / 2.0, y1 = vp.center.y + vp.height / 2.0;
  // A layer that does not plot leaves the outline out; the rectangle still widens the bounds.
  if (!(vp.statusFlags & kNonRectangularClip) && !walk->layerLeftOff) {
    hctCountDrawnEntity();
    hctDrawViewportBorder(walk, x0, y0, x1, y1, vp.center.z, hctWalkFirstLinetype(walk),
                          walk->drawing);
  }
  if (walk->call->topLevel == 0) {
    const HctPoint3d corners[4] = {{x0, y0, vp.center.z}, {x1, y0, vp.center.z},
                                   {x1, y1, vp.center.z}, {x0, y1, vp.center.z}};
    widenRootBounds(walk, corners);
  }
}
