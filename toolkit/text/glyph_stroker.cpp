#include "toolkit/text/glyph_stroker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "toolkit/text/font_bytes.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMaxScale = 1e9;
constexpr double kMinScale = 1e-9;
constexpr double kOverlineOffset = 1.2;
constexpr double kUnderlineOffset = -0.2;
constexpr double kVerticalLineShift = 0.13;
constexpr double kBulgeUnit = 0.003937007874015748;  // 1/254: bulge 127 is a half circle

// Steps of the 16 vector directions.
constexpr double kDirectionX[16] = {1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5, 0, 0.5, 1, 1};
constexpr double kDirectionY[16] = {0, 0.5, 1, 1, 1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5};

enum Command : uint8_t {
  kEnd = 0,
  kPenDown = 1,
  kPenUp = 2,
  kDivide = 3,
  kMultiply = 4,
  kPush = 5,
  kPop = 6,
  kSubshape = 7,
  kMove = 8,
  kMoveRun = 9,
  kOctantArc = 10,
  kFractionalArc = 11,
  kBulge = 12,
  kBulgeRun = 13,
  kVerticalOnly = 14,
};

// Process-wide: the shape interpreter's pen and position stack; one text is stroked at a time.
HctGlyphContext gContext{{}, 0, {}, {}, -1};

// One run of the interpreter over a glyph (and, recursively, its subshapes).
struct GlyphRun {
  HctDrawing* drawing;
  HctStrokeState* state;
  HctFont* font;
  HctTextBox* box;
  const HctMatrix* boxMatrix;
  double x, y;  // pen
  bool trackBox;
  int32_t* budget;
  int depth;
};

uint8_t nextByte(GlyphRun& run) {
  if (*run.budget <= 0) return 0;
  --*run.budget;
  return hctFontNextByte(run.font);
}

int8_t nextSigned(GlyphRun& run) { return static_cast<int8_t>(nextByte(run)); }

void emitSegment(HctDrawing* drawing, const HctPoint3d& a, const HctPoint3d& b, const HctMatrix* transforms) {
  if (gContext.penDown != 0 && gContext.procs.segment != nullptr) gContext.procs.segment(drawing, a, b, transforms);
}

// A straight move of the pen by (dx, dy) in glyph units already scaled.
void move(GlyphRun& run, double dx, double dy) {
  const HctPoint3d start{run.x, run.y, 0};
  const HctPoint3d end{run.x + dx, run.y + dy, 0};
  emitSegment(run.drawing, start, end, run.state->transforms);
  if (run.trackBox && run.box != nullptr) hctExtendTextBox(start, end, run.box, run.boxMatrix);
  run.x = end.x;
  run.y = end.y;
}

void callArc(GlyphRun& run, double cx, double cy, double startAngle, double endAngle, double radius) {
  if (endAngle <= startAngle) endAngle += 2 * kPi;
  if (gContext.procs.arc == nullptr) return;
  gContext.procs.arc(run.drawing, HctPoint3d{cx, cy, 0}, startAngle, endAngle, radius, run.state->transforms,
                     gContext.penDown, run.trackBox ? 1 : 0, run.box, run.boxMatrix);
}

// Octant arcs (10) and fractional arcs (11): offsets in 1/256 of an octant.
void octantArc(GlyphRun& run, double radius, uint8_t octants, uint8_t startOffset, uint8_t endOffset) {
  const bool clockwise = (octants & 0x80) != 0;
  const int startOctant = (octants & 0x7F) >> 4;
  int span = octants & 0x0F;
  if (span == 0) span = 8;
  if (endOffset >= 1) --span;
  const double sign = clockwise ? -1.0 : 1.0;
  const int endOctant = ((startOctant + static_cast<int>(sign) * span) % 8 + 8) % 8;
  const double startAngle = (startOctant + sign * startOffset / 256.0) * kPi / 4;
  const double endAngle = (endOctant + sign * endOffset / 256.0) * kPi / 4;
  const double sx = run.state->scaleX * radius;
  const double sy = run.state->scaleY * radius;
  const double cx = run.x - std::cos(startAngle) * sx;
  const double cy = run.y - std::sin(startAngle) * sy;
  if (clockwise)
    callArc(run, cx, cy, endAngle, startAngle, sx);
  else
    callArc(run, cx, cy, startAngle, endAngle, sx);
  run.x = cx + std::cos(endAngle) * sx;
  run.y = cy + std::sin(endAngle) * sy;
}

// Bulge arc (12) from the pen by (dx, dy) with signed bulge h (127: half circle).
void bulgeArc(GlyphRun& run, int8_t dxByte, int8_t dyByte, int8_t h) {
  const double dx = dxByte * run.state->scaleX;
  const double dy = dyByte * run.state->scaleY;
  const double chord = std::hypot(dx, dy);
  if (h == 0 || chord == 0) {
    move(run, dx, dy);
    return;
  }
  // Apex: sagitta from the chord's midpoint, to the right of the chord for positive h.
  const double sagitta = chord * h * kBulgeUnit;
  const double ax = run.x + dx / 2 + sagitta * dy / chord;
  const double ay = run.y + dy / 2 - sagitta * dx / chord;
  const double ex = run.x + dx;
  const double ey = run.y + dy;
  // Centre of the circle through start, end and apex.
  const double bx = ex - run.x, by = ey - run.y, cx = ax - run.x, cy = ay - run.y;
  const double d = 2 * (bx * cy - by * cx);
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = run.x + (cy * b2 - by * c2) / d;
  const double uy = run.y + (bx * c2 - cx * b2) / d;
  // A pen so far out that the apex is lost in the rounding of its place leaves no circle to
  // find: the chord is drawn.
  if (!std::isfinite(ux) || !std::isfinite(uy)) {
    move(run, dx, dy);
    return;
  }
  double startAngle = std::atan2(run.y - uy, run.x - ux);
  double endAngle = std::atan2(ey - uy, ex - ux);
  if (h < 0) std::swap(startAngle, endAngle);
  callArc(run, ux, uy, startAngle, endAngle, std::hypot(run.x - ux, run.y - uy));
  run.x = ex;
  run.y = ey;
}

void scaleBy(HctStrokeState* state, double factor) {
  const double x = state->scaleX * factor;
  const double y = state->scaleY * factor;
  const bool within =
      std::abs(x) <= kMaxScale && std::abs(y) <= kMaxScale && std::abs(x) >= kMinScale && std::abs(y) >= kMinScale;
  if (!within) return;  // kept: no inf, NaN or vanishing scale
  state->scaleX = x;
  state->scaleY = y;
}

bool isLeadInBigFont(const HctFont* font, uint8_t byte) {
  for (uint16_t i = 0; i < font->bigRangeCount && i < kHctMaxBigRanges; ++i)
    if (font->bigRanges[i].first <= byte && byte <= font->bigRanges[i].last) return true;
  return false;
}

void runGlyph(GlyphRun& run);

// Subshape (7): reads its number (and a big font's extended operands); strokes it when execute.
void subshape(GlyphRun& run, bool execute) {
  HctFont* font = run.font;
  HctStrokeState* state = run.state;
  const bool big = (font->fontKind & kHctFontBig) != 0;
  uint16_t number = nextByte(run);
  bool extended = false;
  if ((font->fontKind & kHctFontUnifont) != 0) {
    number = static_cast<uint16_t>((number << 8) | nextByte(run));
  } else if (big) {
    if (number == 0) {
      extended = true;
      number = nextByte(run);
    }
    if (extended || isLeadInBigFont(font, static_cast<uint8_t>(number)))
      number = static_cast<uint16_t>((number << 8) | nextByte(run));
  }
  const double savedScaleX = state->scaleX, savedScaleY = state->scaleY;
  double offsetX = 0, offsetY = 0;
  if (extended) {
    offsetX = nextSigned(run);
    offsetY = nextSigned(run);
    const uint8_t width = nextByte(run);
    const uint8_t height = nextByte(run);
    if (execute && font->bigHeight != 0 && width != 0 && height != 0) {
      state->scaleX = static_cast<double>(width) / font->bigHeight;
      state->scaleY = static_cast<double>(height) / font->bigHeight;
    }
  }
  if (!execute || run.depth >= kHctMaxSubshapeDepth) {
    state->scaleX = savedScaleX;
    state->scaleY = savedScaleY;
    return;
  }
  const uint64_t cursor = hctFontTell(font);
  if (hctLocateShape(font, number) == 1) {
    GlyphRun inner = run;
    inner.x = run.x + offsetX;
    inner.y = run.y + offsetY;
    inner.depth = run.depth + 1;
    runGlyph(inner);
    run.trackBox = inner.trackBox;
    if (!extended) {
      run.x = inner.x;
      run.y = inner.y;
    }
  }
  hctFontSeek(font, cursor);
  if (extended) {
    state->scaleX = savedScaleX;
    state->scaleY = savedScaleY;
  }
}

// Reads one command with its operands and performs it when execute. False at the end.
bool command(GlyphRun& run, uint8_t code, bool execute) {
  HctStrokeState* state = run.state;
  if (code >= 16) {
    const double length = code >> 4;
    if (execute)
      move(run, kDirectionX[code & 15] * length * state->scaleX, kDirectionY[code & 15] * length * state->scaleY);
    return true;
  }
  switch (code) {
    case kEnd:
      return false;
    case kPenDown:
      if (execute) {
        gContext.penDown = state->drawFlag;
        run.trackBox = true;
      }
      break;
    case kPenUp:
      if (execute) {
        gContext.penDown = 0;
        run.trackBox = false;
      }
      break;
    case kDivide:
    case kMultiply: {
      const uint8_t factor = nextByte(run);
      if (execute) scaleBy(state, code == kMultiply ? factor : 1.0 / (factor == 0 ? 1 : factor));
      break;
    }
    case kPush:
      if (execute && gContext.stackDepth < kHctPositionStackSize - 1) {
        ++gContext.stackDepth;
        gContext.stackX[gContext.stackDepth] = run.x;
        gContext.stackY[gContext.stackDepth] = run.y;
      }
      break;
    case kPop:
      if (execute && gContext.stackDepth >= 0) {
        run.x = gContext.stackX[gContext.stackDepth];
        run.y = gContext.stackY[gContext.stackDepth];
        --gContext.stackDepth;
      }
      break;
    case kSubshape:
      subshape(run, execute);
      break;
    case kMove:
    case kMoveRun:
      do {
        const int8_t dx = nextSigned(run);
        const int8_t dy = nextSigned(run);
        if (code == kMoveRun && dx == 0 && dy == 0) break;
        if (execute) move(run, dx * state->scaleX, dy * state->scaleY);
      } while (code == kMoveRun && *run.budget > 0);
      break;
    case kOctantArc: {
      const uint8_t radius = nextByte(run);
      const uint8_t octants = nextByte(run);
      if (execute) octantArc(run, radius, octants, 0, 0);
      break;
    }
    case kFractionalArc: {
      uint8_t bytes[5];
      for (uint8_t& byte : bytes) byte = nextByte(run);
      if (execute) octantArc(run, bytes[2] * 256.0 + bytes[3], bytes[4], bytes[0], bytes[1]);
      break;
    }
    case kBulge:
    case kBulgeRun:
      do {
        const int8_t dx = nextSigned(run);
        const int8_t dy = nextSigned(run);
        if (code == kBulgeRun && dx == 0 && dy == 0) break;
        const int8_t h = nextSigned(run);
        if (execute) bulgeArc(run, dx, dy, h);
      } while (code == kBulgeRun && *run.budget > 0);
      break;
    default:  // 14 is handled by the caller; 15 means nothing
      break;
  }
  return true;
}

void runGlyph(GlyphRun& run) {
  gContext.penDown = run.state->drawFlag;
  run.trackBox = true;
  while (nextByte(run) != 0) {  // the shape's name
  }
  bool skipNext = false;
  while (true) {
    const uint8_t code = nextByte(run);
    if (code == kVerticalOnly) {
      if ((run.state->textFlags & kHctTextVertical) == 0) skipNext = true;
      continue;
    }
    if (!command(run, code, !skipNext)) break;
    skipNext = false;
  }
}

void drawLine(HctDrawing* drawing, HctStrokeState* state, double x0, double y0, double x1, double y1, HctTextBox* box,
              const HctMatrix* boxMatrix) {
  const HctPoint3d a{x0, y0, 0};
  const HctPoint3d b{x1, y1, 0};
  if (state->drawFlag != 0 && gContext.procs.segment != nullptr)
    gContext.procs.segment(drawing, a, b, state->transforms);
  if (box != nullptr) hctExtendTextBox(a, b, box, boxMatrix);
}

// Step after a glyph: the advance box and the over- and underlines.
void finishGlyph(HctDrawing* drawing, HctStrokeState* state, double startX, double startY, double height,
                 uint8_t lineFlags, HctTextBox* box, const HctMatrix* boxMatrix) {
  if (gContext.procs.advanceBox != 0 && box != nullptr)
    hctExtendTextBox(HctPoint3d{startX, startY, 0}, HctPoint3d{state->penX, state->penY, 0}, box, boxMatrix);
  static constexpr std::pair<uint8_t, double> kLines[] = {{kHctLineOver, kOverlineOffset},
                                                          {kHctLineUnder, kUnderlineOffset}};
  if ((lineFlags & (kHctLineOver | kHctLineUnder)) == 0) return;
  const bool vertical = (state->textFlags & kHctTextVertical) != 0;
  for (const auto& [flag, offset] : kLines) {
    if ((lineFlags & flag) == 0) continue;
    const double shift = offset * height;
    if (vertical) {
      const double x = startX - kVerticalLineShift * height;
      drawLine(drawing, state, x, startY + shift, x, state->penY + shift, box, boxMatrix);
    } else {
      drawLine(drawing, state, startX, startY + shift, state->penX, startY + shift, box, boxMatrix);
    }
  }
}

}  // namespace

HctGlyphContext& hctGlyphContext() { return gContext; }

HctGlyphProcs hctSetGlyphProcs(const HctGlyphProcs& procs) {
  const HctGlyphProcs previous = gContext.procs;
  gContext.procs = procs;
  return previous;
}

void hctResetPositionStack() { gContext.stackDepth = -1; }

int32_t hctStrokeGlyph(HctDrawing* drawing, uint16_t code, HctFont* font, HctStrokeState* state, uint8_t lineFlags,
                       HctTextBox* box, const HctMatrix* boxMatrix) {
  if (font == nullptr || state == nullptr) return 0;
  const double startX = state->penX;
  const double startY = state->penY;
  double height = state->lineHeight;
  if ((font->fontKind & kHctFontTrueType) != 0) {
    if (gContext.procs.outlineGlyph != nullptr)
      gContext.procs.outlineGlyph(state, code, font, drawing, state->transforms, state->textFlags, box, boxMatrix,
                                  lineFlags, state->drawFlag);
    height = 1000 * state->scaleY;  // a fallback glyph keeps its text's line height
  } else {
    int32_t budget = kHctGlyphByteBudget;
    GlyphRun run{drawing, state, font, box, boxMatrix, state->penX, state->penY, true, &budget, 0};
    runGlyph(run);
    state->penX = run.x;
    state->penY = run.y;
  }
  finishGlyph(drawing, state, startX, startY, height, lineFlags, box, boxMatrix);
  return 1;
}
