// WIPEOUT entities: an area filled in the paper's colour, hiding what was drawn under it,
// with its frame where the drawing shows wipeout frames.
#include <vector>

#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/render_state.h"

void hctDrawWipeout(HctWalk* walk) {
  const HctImageData& wipeout = walk->data.image;
  if (!hctImageIsPlaceable(wipeout)) return;
  const std::vector<HctPoint3d> outline = hctImageOutline(wipeout);
  if (outline.size() < 3) return;
  const auto count = static_cast<int32_t>(outline.size());
  hctSelectColor(walk->drawing, kHctPaperColour);
  hctFillArea(walk->drawing, outline.data(), &count, 1, walk->matrices);
  if (walk->colour >= 0) hctSelectColor(walk->drawing, hctMapColor(walk->colour));
  if (walk->view->wipeoutFrame != 1) return;
  for (size_t i = 0; i < outline.size(); ++i)
    hctWalkSegment(walk, outline[i], outline[(i + 1) % outline.size()], walk->matrices);
}
