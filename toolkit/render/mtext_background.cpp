// The filled box an MText may ask for behind its text.
#include <cmath>

#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

bool near(double value, double to) { return std::abs(value - to) <= 1e-10; }

// How far the box reaches past the block, in text heights: on every side, and further to the
// left and at the top for the four negative scales that name such shapes.
struct BackgroundReach {
  double side, left, top;
};

BackgroundReach reachOf(double scale) {
  if (scale >= 0) return {scale - 1, 0, 0};
  const bool wideLeft = near(scale, -1.1) || near(scale, -1.25);
  const bool raised = near(scale, -2.2) || near(scale, -2.5);
  const double effective = near(scale, -1.1) || near(scale, -2.2) ? 1.1 : 1.25;
  return {effective - 1, wideLeft ? 1.8 : 0, raised ? 0.8 : 0};
}

// The paper's colour where the box takes it (or names none), else its colour as the text's
// colours are taken ("256" the layer's, "0" the block's).
void selectBackgroundColour(const HctMTextPass& pass) {
  const int16_t colour = pass.data->backgroundColour;
  if ((pass.data->backgroundFlags & kHctMTextBackgroundPaper) != 0 || colour < 0 || colour > 256) {
    hctSelectColor(pass.drawing, kHctPaperColour);
    return;
  }
  const int16_t taken = colour == 256 ? pass.colourByLayer : colour == 0 ? pass.colourByBlock : colour;
  if (taken >= 0) hctSelectColor(pass.drawing, hctMapColor(taken));
}

}  // namespace

void hctDrawMTextBackground(HctMTextPass* pass, double left, double right, double top, double height) {
  const HctMTextData& data = *pass->data;
  if ((data.backgroundFlags & kHctMTextBackgroundFill) == 0 || pass->vertical) return;
  const double h = data.textHeight;
  if (std::abs(height) <= 1e-10) height = h;
  const BackgroundReach reach = reachOf(data.backgroundScale);
  const double m = reach.side * h;
  const double x0 = left - m - reach.left * h, x1 = right + m;
  const double y0 = top - height - m, y1 = top + m + reach.top * h;
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
  for (int32_t i = 0; i < pass->recordCount; ++i)
    hctMatrixMultiply(pass->frame, pass->view->records[i].matrix, &pass->matrices[i]);
  pass->maps.viewsPlaced = false;
  selectBackgroundColour(*pass);
  const HctPoint3d corners[4] = {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
  const int32_t count = 4;
  hctFillArea(pass->drawing, corners, &count, 1, pass->matrices);
}
