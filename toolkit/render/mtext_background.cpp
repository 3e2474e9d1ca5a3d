// The filled box an MText may ask for behind its text, and the settings of it that files
// older than the background keep in the MText's extended data, which its column entities take.
#include <cmath>
#include <map>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/mtext_xdata.h"
#include "toolkit/render/detail/render_work.h"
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

// A scale of 0 or more outside 1 to 5 takes the default 1.5; a negative one that names no
// shape widens by 1.25.
BackgroundReach reachOf(double scale) {
  if (scale >= 0 || std::isnan(scale)) return {scale >= 1 && scale <= 5 ? scale - 1 : 0.5, 0, 0};
  const bool wideLeft = near(scale, -1.1) || near(scale, -1.25);
  const bool raised = near(scale, -2.2) || near(scale, -2.5);
  const double effective = near(scale, -1.1) || near(scale, -2.2) ? 1.1 : 1.25;
  return {effective - 1, wideLeft ? 1.8 : 0, raised ? 0.8 : 0};
}

// The paper's colour where the box takes it (or names none), else its colour as the text's
// colours are taken ("256" the layer's, "0" the block's; the paper's where that is none).
void selectBackgroundColour(const HctMTextPass& pass) {
  const int16_t colour = pass.data->backgroundColour;
  const int16_t taken = colour == 256 ? pass.colourByLayer : colour == 0 ? pass.colourByBlock : colour;
  if ((pass.data->backgroundFlags & kHctMTextBackgroundPaper) != 0 || taken < 0 || colour > 256)
    hctSelectColor(pass.drawing, kHctPaperColour);
  else
    hctSelectColor(pass.drawing, hctMapColor(taken));
}

// One pair of the block, a 1070 item holding the setting's group code and the item holding
// its value, applied to mtext.
void applyPair(int16_t code, const HctXdataItem& value, HctMTextData* mtext) {
  if (code == 91 && value.code == 1071) mtext->backgroundFlags = static_cast<uint8_t>(value.value.int32 & 3);
  if (code == 46 && value.code == 1040) mtext->backgroundScale = value.value.real;
  if (code == 64 && value.code == 1071) mtext->backgroundColour = hctColourIndexOfWord(static_cast<uint32_t>(value.value.int32));
}

// The block ends at its closing text, or at the next application's marker when it has none.
bool endsBlock(const HctXdataItem& item) { return item.code == 1001 || hctXdataItemIsText(item, "ACAD_MTEXT_BERT"); }

// Reads the items after the block's opening text up to its end into mtext (a setting the
// block leaves out takes its default).
void readBlock(HctStream* stream, int32_t size, HctMTextData* mtext) {
  mtext->backgroundFlags = 0;
  mtext->backgroundColour = -1;
  mtext->backgroundScale = 1.5;
  HctXdataItem code{}, value{};
  while (hctReadMTextXdataItem(stream, size, &code) && !endsBlock(code)) {
    if (code.code != 1070) continue;
    if (!hctReadMTextXdataItem(stream, size, &value) || endsBlock(value)) return;
    applyPair(code.value.int16, value, mtext);
  }
}

std::map<HctMTextColumnKey, HctMTextColumnBackground>* notedColumns() {
  HctRenderState* state = hctRenderState();
  return state != nullptr && state->work != nullptr ? &state->work->mtextColumns : nullptr;
}

}  // namespace

bool hctReadMTextBackgroundXdata(HctDrawing* drawing, HctBlob* xdata, HctMTextData* mtext) {
  return hctReadMTextAcadBlock(drawing, xdata, "ACAD_MTEXT_BBRT",
                       [mtext](HctStream* stream, int32_t size) { readBlock(stream, size, mtext); });
}

void hctNoteMTextColumnBackgrounds(HctDrawing* drawing, HctBlob* xdata, const HctMTextData& mtext) {
  std::map<HctMTextColumnKey, HctMTextColumnBackground>* noted = notedColumns();
  std::vector<HctHandle> columns;
  if (noted == nullptr || !hctReadMTextAcadBlock(drawing, xdata, "ACAD_MTEXT_COLUMNS_BEGIN", [&](HctStream* stream, int32_t size) {
        columns = hctReadMTextColumnHandles(stream, size);
      }))
    return;
  const HctMTextColumnBackground background{mtext.backgroundFlags, mtext.backgroundColour, mtext.backgroundScale};
  for (const HctHandle& column : columns) noted->emplace(HctMTextColumnKey{drawing, column}, background);
}

bool hctTakeMTextColumnBackground(const HctDrawing* drawing, const HctHandle& entity, HctMTextData* mtext) {
  const std::map<HctMTextColumnKey, HctMTextColumnBackground>* noted = notedColumns();
  if (noted == nullptr) return false;
  const auto found = noted->find(HctMTextColumnKey{drawing, entity});
  if (found == noted->end()) return false;
  mtext->backgroundFlags = found->second.flags;
  mtext->backgroundColour = found->second.colour;
  mtext->backgroundScale = found->second.scale;
  return true;
}

void hctForgetMTextColumns() {
  if (std::map<HctMTextColumnKey, HctMTextColumnBackground>* noted = notedColumns()) noted->clear();
}

void hctDrawMTextBackground(HctMTextPass* pass, double left, double right, double top, double height) {
  const HctMTextData& data = *pass->data;
  if ((data.backgroundFlags & kHctMTextBackgroundFill) == 0) return;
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
