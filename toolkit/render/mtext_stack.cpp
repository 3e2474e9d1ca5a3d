// Stacked fractions of an MText ("\S1/2;", "\S1^2;", "\S1#2;"): both parts measured, placed
// by the alignment code and drawn with their bar.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/render/detail/measured_mtext_skip.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr double kBarRise = 1.0 / 6;        // of the text height, between bar and lower part
constexpr double kPartGap = 1.0 / 3;        // of the text height, between the parts
constexpr double kDiagonalRise = 0.8333333333333334;
constexpr double kDiagonalRun = 0.7;

struct StackChar {
  uint32_t code;
  uint8_t options;
};

// One part: its characters and its measured width and height above the baseline.
struct StackPart {
  std::vector<StackChar> chars;
  double width = 0;
  double top = 0;
};

struct Stack {
  StackPart upper, lower;
  uint16_t separator = 0;  // '/', '^', '#' or 0 (no lower part)
};

// Reads the parts at the state's cursor: the upper one up to '^', '#', ';' or an unescaped
// '/', the lower one up to ';'.
Stack readStack(const HctMTextPass& pass, HctMTextState* state) {
  Stack stack;
  HctMTextToken token;
  uint32_t code = 0;
  uint8_t options = 0, escaped = 0;
  StackPart* part = &stack.upper;
  // ASCII DXF files write a caret as "^ ": the reader has made it a caret again, so a blank
  // after the separator is the text's own.
  while (hctReadStackChar(&state->cursor, pass.kindCode, &code, &token, &options, &escaped) != 0) {
    if (escaped == 0 && code == ';') break;
    if (part == &stack.upper && escaped == 0 && (code == '/' || code == '^' || code == '#')) {
      stack.separator = static_cast<uint16_t>(code);
      part = &stack.lower;
      continue;
    }
    part->chars.push_back(StackChar{code, options});
  }
  return stack;
}

// Runs a part's characters from (u, v); the run's box grows by them.
void runPart(HctMTextPass* pass, HctMTextRun* run, const HctMTextState& state, const StackPart& part, double u,
             double v) {
  run->penU = u;
  run->penV = v;
  for (const StackChar& c : part.chars) hctMTextGlyph(pass, run, state, c.code, c.options);
}

void measurePart(HctMTextPass* pass, const HctMTextState& state, StackPart* part) {
  HctMTextRun run{};
  hctTextBoxReset(&run.box);
  runPart(pass, &run, state, *part, 0, 0);
  part->width = run.penU;
  part->top = hctTextBoxEmpty(run.box) ? 0 : run.box.max.y;
}

void drawBar(HctMTextPass* pass, HctMTextRun* run, HctPoint3d a, HctPoint3d b) {
  hctExtendTextBox(a, b, &run->box, nullptr);
  if (!run->draw) return;
  if (pass->sizing != nullptr) {
    hctSizeMTextStroke(pass->sizing, a, b, nullptr);  // drawn through frame x each record's matrix
    return;
  }
  for (int32_t i = 0; i < pass->recordCount; ++i)
    hctMatrixMultiply(pass->frame, pass->view->records[i].matrix, &pass->matrices[i]);
  pass->maps.viewsPlaced = false;
  hctEmitPrimitive(pass->drawing, a, b, nullptr, pass->matrices, nullptr, nullptr, nullptr, 0, 0.0);
}

}  // namespace

void hctMTextStack(HctMTextPass* pass, HctMTextRun* run, HctMTextState* state) {
  Stack stack = readStack(*pass, state);
  measurePart(pass, *state, &stack.upper);
  measurePart(pass, *state, &stack.lower);
  const double h = state->height;
  const bool hasLower = stack.separator != 0;
  if (!hasLower) stack.lower.top = h * kBarRise;
  const bool sideBySide = stack.separator == '#';
  const double width = sideBySide ? stack.upper.width + stack.lower.width
                                  : std::max(stack.upper.width, stack.lower.width);
  const double height = stack.upper.top + stack.lower.top + (sideBySide ? 0 : h * kPartGap);
  const double free = std::max(0.0, run->lineHeight - height);
  const double startU = run->penU, startV = run->penV;
  const double base = startV + (state->alignCode == 1 ? free / 2 : state->alignCode == 2 ? free : 0);
  const double slant = std::tan(state->obliqueAngle);
  HctMTextRun partRun = *run;
  if (sideBySide) {
    runPart(pass, &partRun, *state, stack.upper, startU, base + h * kPartGap);
    runPart(pass, &partRun, *state, stack.lower, startU + stack.upper.width, base);
    if (hasLower) {
      const double midU = startU + width / 2, midV = base + height / 2;
      const double rise = kDiagonalRise * h, reach = (slant + kDiagonalRun) * rise;
      drawBar(pass, &partRun, {midU - reach, midV - rise, 0}, {midU + reach, midV + rise, 0});
    }
  } else {
    const bool centred = stack.separator != '^';
    const double upperV = base + stack.lower.top + h * kPartGap;
    runPart(pass, &partRun, *state, stack.lower, startU + (centred ? (width - stack.lower.width) / 2 : 0), base);
    runPart(pass, &partRun, *state, stack.upper, startU + (centred ? (width - stack.upper.width) / 2 : 0), upperV);
    if (stack.separator == '/') {
      const double barV = base + stack.lower.top + h * kBarRise;
      const double shift = slant * (barV - startV);
      drawBar(pass, &partRun, {startU + shift, barV, 0}, {startU + width + shift, barV, 0});
    }
  }
  run->box = partRun.box;
  run->penU = startU + width;
  run->penV = startV;
}
