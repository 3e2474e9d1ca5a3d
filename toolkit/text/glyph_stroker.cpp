#include "toolkit/text/glyph_stroker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "toolkit/text/detail/decoded_glyphs.h"
#include "toolkit/text/detail/text_chars.h"
#include "toolkit/text/font_bytes.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMaxScale = 1e9;
constexpr double kMinScale = 1e-9;
constexpr double kOverlineOffset = 1.2;
constexpr double kUnderlineOffset = -0.2;
constexpr double kStrikeOffset = 0.5;  // through the middle of the capitals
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

// Reads a glyph's bytes (and, recursively, its subshapes') into the commands it performs.
struct GlyphDecoder {
  HctFont* font;
  bool vertical;
  int32_t budget;
  std::vector<HctGlyphCommand>* commands;
};

uint8_t nextByte(GlyphDecoder& decoder) {
  if (decoder.budget <= 0) return 0;
  --decoder.budget;
  return hctFontNextByte(decoder.font);
}

int8_t nextSigned(GlyphDecoder& decoder) { return static_cast<int8_t>(nextByte(decoder)); }

void add(GlyphDecoder& decoder, const HctGlyphCommand& command) { decoder.commands->push_back(command); }

void decodeGlyph(GlyphDecoder& decoder, int depth);

// Subshape (7): reads its number (and a big font's extended operands); decodes it when
// execute, within the nesting depth, and it exists.
void decodeSubshape(GlyphDecoder& decoder, bool execute, int depth) {
  HctFont* font = decoder.font;
  const bool big = (font->fontKind & kHctFontBig) != 0;
  uint16_t number = nextByte(decoder);
  bool extended = false;
  if ((font->fontKind & kHctFontUnifont) != 0) {
    number = static_cast<uint16_t>((number << 8) | nextByte(decoder));
  } else if (big) {
    if (number == 0) {
      extended = true;
      number = nextByte(decoder);
    }
    if (extended || hctInBigFontRange(font, static_cast<uint8_t>(number)))
      number = static_cast<uint16_t>((number << 8) | nextByte(decoder));
  }
  HctGlyphCommand enter{HctGlyphOp::Enter, static_cast<uint8_t>(extended ? 1 : 0)};
  if (extended) {
    enter.dx = nextSigned(decoder);
    enter.dy = nextSigned(decoder);
    enter.width = nextByte(decoder);
    enter.height = nextByte(decoder);
    enter.setScale = font->bigHeight != 0 && enter.width != 0 && enter.height != 0;
  }
  if (!execute || depth >= kHctMaxSubshapeDepth) return;
  const uint64_t cursor = hctFontTell(font);
  if (hctLocateShape(font, number) == 1) {
    add(decoder, enter);
    decodeGlyph(decoder, depth + 1);
    add(decoder, HctGlyphCommand{HctGlyphOp::Leave, enter.code});
  }
  hctFontSeek(font, cursor);
}

// Moves and bulges, one (9, 13: a run of them up to the pair 0, 0).
void decodeSteps(GlyphDecoder& decoder, uint8_t code, bool execute) {
  const bool run = code == kMoveRun || code == kBulgeRun;
  const bool bulge = code == kBulge || code == kBulgeRun;
  do {
    const int8_t dx = nextSigned(decoder);
    const int8_t dy = nextSigned(decoder);
    if (run && dx == 0 && dy == 0) break;
    HctGlyphCommand step{bulge ? HctGlyphOp::Bulge : HctGlyphOp::Move, code, dx, dy};
    if (bulge) step.bulge = nextSigned(decoder);
    if (execute) add(decoder, step);
  } while (run && decoder.budget > 0);
}

// What a command without operands does: pen down or up, push or pop the position.
HctGlyphOp plainOp(uint8_t code) {
  switch (code) {
    case kPenDown: return HctGlyphOp::PenDown;
    case kPenUp: return HctGlyphOp::PenUp;
    case kPush: return HctGlyphOp::Push;
    default: return HctGlyphOp::Pop;
  }
}

// Reads one command with its operands and adds what it does when execute. False at the end.
bool decodeCommand(GlyphDecoder& decoder, uint8_t code, bool execute, int depth) {
  if (code >= 16) {
    if (execute) add(decoder, HctGlyphCommand{HctGlyphOp::Vector, code});
    return true;
  }
  switch (code) {
    case kEnd:
      return false;
    case kPenDown:
    case kPenUp:
    case kPush:
    case kPop:
      if (execute) add(decoder, HctGlyphCommand{plainOp(code), code});
      break;
    case kDivide:
    case kMultiply: {
      HctGlyphCommand scale{HctGlyphOp::Scale, code};
      scale.factor = nextByte(decoder);
      if (execute) add(decoder, scale);
      break;
    }
    case kSubshape:
      decodeSubshape(decoder, execute, depth);
      break;
    case kMove:
    case kMoveRun:
    case kBulge:
    case kBulgeRun:
      decodeSteps(decoder, code, execute);
      break;
    case kOctantArc: {
      HctGlyphCommand arc{HctGlyphOp::Arc, 0};
      arc.radius = nextByte(decoder);
      arc.code = nextByte(decoder);
      if (execute) add(decoder, arc);
      break;
    }
    case kFractionalArc: {
      uint8_t bytes[5];
      for (uint8_t& byte : bytes) byte = nextByte(decoder);
      HctGlyphCommand arc{HctGlyphOp::Arc, bytes[4]};
      arc.startOffset = bytes[0];
      arc.endOffset = bytes[1];
      arc.radius = static_cast<uint16_t>(bytes[2] * 256 + bytes[3]);
      if (execute) add(decoder, arc);
      break;
    }
    default:  // 14 is handled by the caller; 15 means nothing
      break;
  }
  return true;
}

void decodeGlyph(GlyphDecoder& decoder, int depth) {
  while (nextByte(decoder) != 0) {  // the shape's name
  }
  bool skipNext = false;
  while (true) {
    const uint8_t code = nextByte(decoder);
    if (code == kVerticalOnly) {
      if (!decoder.vertical) skipNext = true;
      continue;
    }
    if (!decodeCommand(decoder, code, !skipNext, depth)) break;
    skipNext = false;
  }
}

// The pen of one glyph's commands as they are performed.
struct GlyphRun {
  HctDrawing* drawing;
  HctStrokeState* state;
  const HctFont* font;
  HctTextBox* box;
  const HctMatrix* boxMatrix;
  double x, y;  // pen
  bool trackBox;
};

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

// What a subshape's end gives back: the pen and scale from before an extended subshape.
struct SubshapeFrame {
  double x, y;
  double scaleX, scaleY;
};

// The subshapes entered and not yet left. The decoder enters at most kHctMaxSubshapeDepth
// within each other and leaves every one it enters, the last first; the count's tests below
// keep a run within the frames all the same, whatever commands it is handed.
struct SubshapeFrames {
  SubshapeFrame frames[kHctMaxSubshapeDepth];
  int count = 0;
};

void enterSubshape(GlyphRun& run, const HctGlyphCommand& command, SubshapeFrames& open) {
  HctStrokeState* state = run.state;
  double offsetX = 0, offsetY = 0;
  if (open.count < kHctMaxSubshapeDepth) open.frames[open.count] = {run.x, run.y, state->scaleX, state->scaleY};
  ++open.count;
  if (command.code != 0) {
    offsetX = command.dx;
    offsetY = command.dy;
    if (command.setScale) {
      state->scaleX = static_cast<double>(command.width) / run.font->bigHeight;
      state->scaleY = static_cast<double>(command.height) / run.font->bigHeight;
    }
  }
  run.x = run.x + offsetX;
  run.y = run.y + offsetY;
  gContext.penDown = state->drawFlag;
  run.trackBox = true;
}

// A subshape's end: an extended one gives back the pen and scale from before it.
void leaveSubshape(GlyphRun& run, const HctGlyphCommand& command, SubshapeFrames& open) {
  --open.count;
  if (command.code == 0 || open.count < 0 || open.count >= kHctMaxSubshapeDepth) return;
  const SubshapeFrame& frame = open.frames[open.count];
  run.x = frame.x;
  run.y = frame.y;
  run.state->scaleX = frame.scaleX;
  run.state->scaleY = frame.scaleY;
}

void perform(GlyphRun& run, const HctGlyphCommand& command, SubshapeFrames& open) {
  HctStrokeState* state = run.state;
  switch (command.op) {
    case HctGlyphOp::Vector: {
      const double length = command.code >> 4;
      move(run, kDirectionX[command.code & 15] * length * state->scaleX,
           kDirectionY[command.code & 15] * length * state->scaleY);
      break;
    }
    case HctGlyphOp::PenDown:
      gContext.penDown = state->drawFlag;
      run.trackBox = true;
      break;
    case HctGlyphOp::PenUp:
      gContext.penDown = 0;
      run.trackBox = false;
      break;
    case HctGlyphOp::Scale: {
      const uint8_t factor = command.factor;
      scaleBy(state, command.code == kMultiply ? factor : 1.0 / (factor == 0 ? 1 : factor));
      break;
    }
    case HctGlyphOp::Push:
      if (gContext.stackDepth < kHctPositionStackSize - 1) {
        ++gContext.stackDepth;
        gContext.stackX[gContext.stackDepth] = run.x;
        gContext.stackY[gContext.stackDepth] = run.y;
      }
      break;
    case HctGlyphOp::Pop:
      if (gContext.stackDepth >= 0) {
        run.x = gContext.stackX[gContext.stackDepth];
        run.y = gContext.stackY[gContext.stackDepth];
        --gContext.stackDepth;
      }
      break;
    case HctGlyphOp::Move:
      move(run, command.dx * state->scaleX, command.dy * state->scaleY);
      break;
    case HctGlyphOp::Arc:
      octantArc(run, command.radius, command.code, command.startOffset, command.endOffset);
      break;
    case HctGlyphOp::Bulge:
      bulgeArc(run, command.dx, command.dy, command.bulge);
      break;
    case HctGlyphOp::Enter:
      enterSubshape(run, command, open);
      break;
    case HctGlyphOp::Leave:
      leaveSubshape(run, command, open);
      break;
  }
}

// Performs a glyph's commands from the run's pen.
void performGlyph(GlyphRun& run, const HctGlyphCommand* commands, uint32_t count) {
  gContext.penDown = run.state->drawFlag;
  run.trackBox = true;
  SubshapeFrames open;
  for (uint32_t i = 0; i < count; ++i) perform(run, commands[i], open);
}

// The commands of the glyph the font's read position stands on, from the store or decoded
// now (and then kept); the read position ends after the glyph's bytes either way. *start
// receives the position the glyph starts at where the store keeps the font's glyphs.
HctDecodedGlyph glyphCommands(HctFont* font, bool vertical, uint64_t* start) {
  static std::vector<HctGlyphCommand> decoded;
  const bool keeps = hctKeepsDecodedGlyphs(font);
  *start = keeps ? hctFontTell(font) : 0;
  HctDecodedGlyph glyph{};
  if (keeps && hctFindDecodedGlyph(font, *start, vertical, &glyph)) {
    hctFontSeek(font, glyph.end);
    return glyph;
  }
  decoded.clear();
  GlyphDecoder decoder{font, vertical, kHctGlyphByteBudget, &decoded};
  decodeGlyph(decoder, 0);
  const uint64_t end = keeps ? hctFontTell(font) : 0;
  if (keeps) hctKeepDecodedGlyph(font, *start, vertical, decoded, end);
  return HctDecodedGlyph{decoded.data(), static_cast<uint32_t>(decoded.size()), end, HctStrokeRunKept::Unstored, {}};
}

// Whether a glyph's commands move the pen by whole and half units alone at scale 1, drawing
// segments only: vectors, moves, pen up and down and subshapes that set no scale.
bool strokesByHalves(const HctDecodedGlyph& glyph) {
  for (uint32_t i = 0; i < glyph.count; ++i) {
    switch (glyph.commands[i].op) {
      case HctGlyphOp::Vector: case HctGlyphOp::PenDown: case HctGlyphOp::PenUp: case HctGlyphOp::Move:
      case HctGlyphOp::Leave:
        break;
      case HctGlyphOp::Enter:
        if (glyph.commands[i].setScale) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

std::vector<double>& runEnds() {
  static std::vector<double> ends;
  return ends;
}

void recordRunSegment(HctDrawing*, const HctPoint3d& a, const HctPoint3d& b, const HctMatrix*) {
  runEnds().insert(runEnds().end(), {a.x, a.y, b.x, b.y});
}

// The glyph's run: its commands performed from the origin at scale 1, pen down, the segments
// recorded (the stroker's procedures and pen put back after).
HctGlyphStrokeRun recordRun(HctFont* font, const HctDecodedGlyph& glyph) {
  HctStrokeState origin{};
  origin.drawFlag = 1;
  origin.font = font;
  origin.scaleX = origin.scaleY = 1.0;
  const HctGlyphProcs procs = gContext.procs;
  const int16_t penDown = gContext.penDown;
  gContext.procs = HctGlyphProcs{recordRunSegment, nullptr, nullptr, 0};
  runEnds().clear();
  GlyphRun run{nullptr, &origin, font, nullptr, nullptr, 0, 0, true};
  performGlyph(run, glyph.commands, glyph.count);
  const HctGlyphStrokeRun recorded{runEnds().data(), static_cast<uint32_t>(runEnds().size() / 4), run.x, run.y,
                                   gContext.penDown};
  gContext.procs = procs;
  gContext.penDown = penDown;
  return recorded;
}

// Process-wide, as the stroker's state.
bool gStrokeRuns = true;
HctGlyphRunSink gRunSink{};
uint64_t gRunsStroked = 0;

// A pen coordinate a run may be added to: a multiple of 2^-20 of at most 2^30, not -0 (a run's
// point of 0 added to it gives +0, where the commands may keep -0). A run's points are
// multiples of a half below 2^20 (at most kHctMaxKeptGlyphCommands steps of at most 127), so
// every sum the commands make from such a pen is exact: the pen plus the run's point.
bool runPen(double v) {
  const double scaled = v * 0x1p20;
  return std::abs(v) <= 0x1p30 && scaled == std::trunc(scaled) && !(v == 0 && std::signbit(v));
}

// Strokes the stored glyph of font at start through its kept run (recorded now where it is
// stroked so and not yet kept): the segment procedure is handed what performing its commands
// hands it, in order, and the pen ends where they end it. False, nothing done, where the
// glyph is to be performed: a box to widen, a scale other than 1, the text only measured, a pen
// a run may not be added to, a glyph not stored (glyphCommands gives it Unstored for a font
// whose glyphs are not kept) or stroked otherwise.
bool strokeKeptRun(HctDrawing* drawing, HctFont* font, uint64_t start, bool vertical, const HctDecodedGlyph& glyph,
                   HctStrokeState* state, const HctTextBox* box) {
  if (!gStrokeRuns || box != nullptr || state->drawFlag != 1 ||
      state->scaleX != 1.0 || state->scaleY != 1.0 || !runPen(state->penX) || !runPen(state->penY))
    return false;
  HctGlyphStrokeRun run = glyph.run;
  HctStrokeRunKept kept = glyph.runKept;
  if (kept == HctStrokeRunKept::None) {
    const bool halves = strokesByHalves(glyph);
    if (halves) run = recordRun(font, glyph);
    hctKeepGlyphStrokeRun(font, start, vertical, halves ? &run : nullptr);
    kept = halves ? HctStrokeRunKept::Kept : HctStrokeRunKept::Elsewise;
  }
  if (kept != HctStrokeRunKept::Kept) return false;
  const double x = state->penX, y = state->penY;
  // The run's segments were each handed on with the pen down: all at once to the run sink
  // standing for the segment procedure installed, or one by one, the procedure looked up for
  // each, as for each move (a procedure may install others).
  if (gRunSink.run != nullptr && gContext.procs.segment == gRunSink.segment) {
    gRunSink.run(drawing, run.ends, run.count, x, y, state->transforms);
  } else {
    for (uint32_t i = 0; i < run.count; ++i) {
      const double* e = run.ends + 4 * static_cast<size_t>(i);
      if (gContext.procs.segment != nullptr)
        gContext.procs.segment(drawing, HctPoint3d{x + e[0], y + e[1], 0}, HctPoint3d{x + e[2], y + e[3], 0},
                               state->transforms);
    }
  }
  state->penX = x + run.endX;
  state->penY = y + run.endY;
  gContext.penDown = run.penDown;
  ++gRunsStroked;
  return true;
}

void drawLine(HctDrawing* drawing, HctStrokeState* state, double x0, double y0, double x1, double y1, HctTextBox* box,
              const HctMatrix* boxMatrix) {
  const HctPoint3d a{x0, y0, 0};
  const HctPoint3d b{x1, y1, 0};
  if (state->drawFlag != 0 && gContext.procs.segment != nullptr)
    gContext.procs.segment(drawing, a, b, state->transforms);
  if (box != nullptr) hctExtendTextBox(a, b, box, boxMatrix);
}

// Step after a glyph: the advance box and the glyph's lines.
void finishGlyph(HctDrawing* drawing, HctFont* font, HctStrokeState* state, double startX, double startY,
                 uint8_t lineFlags, HctTextBox* box, const HctMatrix* boxMatrix) {
  if (gContext.procs.advanceBox != 0 && box != nullptr)
    hctExtendTextBox(HctPoint3d{startX, startY, 0}, HctPoint3d{state->penX, state->penY, 0}, box, boxMatrix);
  hctStrokeGlyphLines(drawing, font, state, startX, startY, lineFlags, box, boxMatrix);
}

}  // namespace

HctGlyphContext& hctGlyphContext() { return gContext; }

HctGlyphProcs hctSetGlyphProcs(const HctGlyphProcs& procs) {
  const HctGlyphProcs previous = gContext.procs;
  gContext.procs = procs;
  return previous;
}

void hctResetPositionStack() { gContext.stackDepth = -1; }

HctGlyphRunSink hctSetGlyphRunSink(const HctGlyphRunSink& sink) {
  const HctGlyphRunSink previous = gRunSink;
  gRunSink = sink;
  return previous;
}

void hctUseGlyphStrokeRuns(bool on) { gStrokeRuns = on; }

uint64_t hctGlyphStrokeRunsStroked() { return gRunsStroked; }

void hctStrokeGlyphLines(HctDrawing* drawing, const HctFont* font, HctStrokeState* state, double startX,
                         double startY, uint8_t lineFlags, HctTextBox* box, const HctMatrix* boxMatrix) {
  static constexpr std::pair<uint8_t, double> kLines[] = {
      {kHctLineOver, kOverlineOffset}, {kHctLineUnder, kUnderlineOffset}, {kHctLineStrike, kStrikeOffset}};
  if ((lineFlags & (kHctLineOver | kHctLineUnder | kHctLineStrike)) == 0) return;
  // A fallback glyph keeps its text's line height.
  const double height = (font->fontKind & kHctFontTrueType) != 0 ? 1000 * state->scaleY : state->lineHeight;
  const bool vertical = (state->textFlags & kHctTextVertical) != 0;
  for (const auto& [flag, offset] : kLines) {
    if ((lineFlags & flag) == 0) continue;
    if (vertical) {
      // Down the glyph's stretch of the column, as far right of its middle as the line lies
      // above the middle of horizontal text's capitals: the overline beside it on the right,
      // the underline on the left, the strike-through down the middle.
      const double x = startX + (state->penX - startX) / 2 + (offset - kStrikeOffset) * height;
      drawLine(drawing, state, x, startY, x, state->penY, box, boxMatrix);
    } else {
      const double y = startY + offset * height;
      drawLine(drawing, state, startX, y, state->penX, y, box, boxMatrix);
    }
  }
}

int32_t hctStrokeGlyph(HctDrawing* drawing, uint32_t code, HctFont* font, HctStrokeState* state, uint8_t lineFlags,
                       HctTextBox* box, const HctMatrix* boxMatrix) {
  if (font == nullptr || state == nullptr) return 0;
  const double startX = state->penX;
  const double startY = state->penY;
  if ((font->fontKind & kHctFontTrueType) != 0) {
    if (gContext.procs.outlineGlyph != nullptr)
      gContext.procs.outlineGlyph(state, code, font, drawing, state->transforms, state->textFlags, box, boxMatrix,
                                  lineFlags, state->drawFlag);
  } else {
    const bool vertical = (state->textFlags & kHctTextVertical) != 0;
    uint64_t start = 0;
    const HctDecodedGlyph glyph = glyphCommands(font, vertical, &start);
    if (!strokeKeptRun(drawing, font, start, vertical, glyph, state, box)) {
      GlyphRun run{drawing, state, font, box, boxMatrix, state->penX, state->penY, true};
      performGlyph(run, glyph.commands, glyph.count);
      state->penX = run.x;
      state->penY = run.y;
    }
  }
  finishGlyph(drawing, font, state, startX, startY, lineFlags, box, boxMatrix);
  return 1;
}
