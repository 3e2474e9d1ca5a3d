// Times the MText layout of one long wrapping paragraph: 4,000 words and 20,000 words in the
// same run, and of a paragraph naming as many tab stops as it has tabs, 2,000 and 10,000;
// with the built-in font into a device that draws nothing. The layout is linear when each
// larger takes at most 6 times as long (5 would be exact); the exit status is 1 otherwise.
// Usage: mtext_bench [runs]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr double kMaxRatio = 6.0;

void noMove(int32_t, int32_t, void*) {}
void noLine(int32_t, int32_t, void*) {}

// A wrapping paragraph of `words` words.
std::string wordsText(int words) {
  static const char* kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet,", "consetetur", "sadipscing", "elitr"};
  std::string text;
  for (int i = 0; i < words; ++i) text += std::string(kWords[i % 8]) + " ";
  return text;
}

// A paragraph naming `tabs` tab stops, then as many characters, each followed by a tab (laid
// out without a width, on one line).
std::string tabsText(int tabs) {
  std::string text = "\\pt";
  for (int i = 1; i <= tabs; ++i) text += std::to_string(i) + (i < tabs ? "," : ";");
  for (int i = 0; i < tabs; ++i) text += "w\t";
  return text;
}

// Seconds for one layout of text within width, best of `runs`.
double layoutSeconds(HctDrawing* drawing, const std::string& text, double width, int runs) {
  HctMTextData mtext{};
  mtext.textHeight = 2.5;
  mtext.rectangleWidth = width;
  mtext.attachment = 1;
  mtext.drawingDirection = 1;
  mtext.lineSpacingStyle = 1;
  mtext.lineSpacingFactor = 1.0;
  mtext.xAxisDirection = HctPoint3d{1, 0, 0};
  mtext.longText = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(mtext.longText);
  hctStreamWrite(out, text.data(), text.size());
  hctStreamClose(out);
  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    hctDrawMText(drawing, mtext, identity, 7, 7, 7, 1);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  hctBlobFree(mtext.longText);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  if (argc > 1) std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), runs);
  // The init data as the programs find it: $MIREVAL_DATA_DIR, then beside the bench.
  int16_t error = 0;
  if (hctInitFromSearch(&error, nullptr) != 1 || hctInitRenderer() != 1) {
    std::fprintf(stderr, "mtext_bench: the toolkit does not start (%d) from any of:", error);
    for (const std::string& path : hctInitDataCandidates()) std::fprintf(stderr, " %s", path.c_str());
    std::fprintf(stderr, " (set MIREVAL_DATA_DIR)\n");
    return 2;
  }
  hctSetMoveToProc(noMove);
  hctSetLineToProc(noLine);
  HctDrawing* drawing = hctNewDrawing();
  HctRect rect{0, 0, 10000, 10000};
  if (drawing == nullptr || hctBeginView(drawing, nullptr, &rect, nullptr, nullptr) != 1) return 2;
  const double small = layoutSeconds(drawing, wordsText(4000), 100, runs);
  const double large = layoutSeconds(drawing, wordsText(20000), 100, runs);
  const double ratio = large / small;
  std::printf("mtext layout: 4,000 words %.1f ms, 20,000 words %.1f ms, ratio %.2f (at most %.0f)\n", small * 1e3,
              large * 1e3, ratio, kMaxRatio);
  const double fewTabs = layoutSeconds(drawing, tabsText(2000), 0, runs);
  const double manyTabs = layoutSeconds(drawing, tabsText(10000), 0, runs);
  const double tabRatio = manyTabs / fewTabs;
  std::printf("mtext tabs: 2,000 stops and tabs %.1f ms, 10,000 %.1f ms, ratio %.2f (at most %.0f)\n",
              fewTabs * 1e3, manyTabs * 1e3, tabRatio, kMaxRatio);
  hctEndView(drawing);
  hctFreeDrawing(drawing);
  hctTermRenderer();
  hctTerm();
  return ratio <= kMaxRatio && tabRatio <= kMaxRatio ? 0 : 1;
}
