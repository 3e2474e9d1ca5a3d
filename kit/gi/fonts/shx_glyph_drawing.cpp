// The shape font's glyph cache and the drawing and measuring of one character from it.
#include <cmath>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/fonts/shape_program.h"
#include "kit/gi/fonts/shx_font.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/rx_messages.h"

namespace {

constexpr std::uint32_t kQuestionMark = 63;
constexpr double kScaleTolerance = 1e-10;
const QvGeVector3d kNormal(0.0, 0.0, 1.0);

// Scales within the tolerance on both axes count as 1, so small rounding differences do not stop a
// glyph from being cached.
bool isUnitScale(const QvGePoint2d& scale) {
  return std::abs(scale.x - 1.0) <= kScaleTolerance && std::abs(scale.y - 1.0) <= kScaleTolerance;
}

int slotOf(const QvFontDrawOptions& record) {
  const int measuring = record.has(QvFontDrawOptions::kMeasureOnly) ? 1 : 0;
  // The sum is a QvShxSlot value: vertical and measuring give 2 + 1 = 3,
  // kQvShxSlotVerticalMeasure. The scratch slot never comes from here.
  return (record.has(QvFontDrawOptions::kVertical) ? 2 : 0) + measuring;
}

QvGePoint3d flat(const QvGePoint2d& p) { return {p.x, p.y, 0.0}; }

// The under- and overline of a character of advance x in a font of ascent a: two points each.
struct Decorations {
  QvGePoint3d underline[2];
  QvGePoint3d overline[2];
};

// Both lines start 0.15 of the ascent left of the character and are as long as its advance. For
// advance 8 and ascent 10 the underline runs from (-1.5, -2) to (6.5, -2), and the overline lies
// at height 12. A next character placed at 8 starts its line at 6.5, so the lines join.
Decorations decorations(double advance, double a) {
  return {{{-0.15 * a, -0.2 * a, 0.0}, {advance - 0.15 * a, -0.2 * a, 0.0}},
          {{-0.15 * a, 1.2 * a, 0.0}, {advance - 0.15 * a, 1.2 * a, 0.0}}};
}

// The two places a glyph goes: the conveyor's operations or a draw's geometry.
class GlyphSink {
 public:
  virtual ~GlyphSink() = default;
  virtual void polyline(std::int32_t count, const QvGePoint3d* points) = 0;
  virtual void arc(const QvShxArc& arc) = 0;
  virtual void circle(const QvShxCircle& circle) = 0;

  // The counts cut the one point array into polylines: counts 3 and 2 start at points 0 and 3.
  // They must not add up to more than the points held.
  void glyph(const QvShxGlyph& glyph) {
    const QvPolyPolygon3d& lines = glyph.polylines;
    std::size_t first = 0;
    for (const std::int32_t count : lines.counts) {
      polyline(count, lines.points.data() + first);
      first += static_cast<std::size_t>(count);
    }
    for (const QvShxArc& a : glyph.arcs) arc(a);
    for (const QvShxCircle& c : glyph.circles) circle(c);
  }
};

class ConveyorSink : public GlyphSink {
 public:
  explicit ConveyorSink(QvGiConveyorGeometry& geometry) : geometry_(geometry) {}
  void polyline(std::int32_t count, const QvGePoint3d* points) override {
    geometry_.onPolyline(count, points, &kNormal, nullptr, -1);
  }
  void arc(const QvShxArc& a) override {
    geometry_.onArc3Points(flat(a.start), flat(a.middle), flat(a.end), 0, nullptr);
  }
  void circle(const QvShxCircle& c) override {
    geometry_.onCircle(flat(c.center), c.radius, kNormal, nullptr);
  }

 private:
  QvGiConveyorGeometry& geometry_;
};

class DrawSink : public GlyphSink {
 public:
  explicit DrawSink(QvGiGeometry& geometry) : geometry_(geometry) {}
  void polyline(std::int32_t count, const QvGePoint3d* points) override {
    geometry_.drawPolyline(count, points, &kNormal, -1);
  }
  void arc(const QvShxArc& a) override {
    geometry_.drawArc3Points(flat(a.start), flat(a.middle), flat(a.end), 0);
  }
  void circle(const QvShxCircle& c) override {
    geometry_.drawCircle(flat(c.center), c.radius, kNormal);
  }

 private:
  QvGiGeometry& geometry_;
};

}  // namespace

// Finds or runs the glyph in the slot for the record's direction and purpose. The scale left by
// one run is carried into the next through carriedScale_, so the order of characters matters; code
// 0 resets it to 1. The returned pointer belongs to the shape entry, and a later call may
// overwrite what it shows.
QvShxGlyph* QvShxFont::cachedGlyph(std::uint32_t code, const QvFontDrawOptions& record,
                                   bool useCacheWhenMeasuring) {
  if (code == 0) {
    carriedScale_ = {1.0, 1.0};
    return nullptr;
  }
  QvShxShapeEntry* entry = findShape(code);
  if (entry == nullptr) entry = findShape(kQuestionMark);
  if (entry == nullptr) return nullptr;
  const bool measuring = record.has(QvFontDrawOptions::kMeasureOnly);
  int index = slotOf(record);
  QvShxGlyph* slot = &entry->slot(index);
  // Measuring runs the shape again even when its slot is valid, unless the caller allows the
  // cached result.
  if (slot->valid && (!measuring || useCacheWhenMeasuring)) return slot;
  // A run that starts at another scale goes to the scratch slot, so the ordinary slots hold only
  // glyphs begun at scale 1.
  if (!isUnitScale(carriedScale_)) {
    index = kQvShxSlotScratch;
    slot = &entry->slot(index);
    slot->valid = false;
  }
  slot->clearGeometry();
  QvShxRunState state;
  state.scale = carriedScale_;
  state.measure = measuring;
  state.vertical = record.has(QvFontDrawOptions::kVertical);
  state.kind = kind_;
  // Without a target no strokes are stored, so a measured glyph has extents and an advance but no
  // geometry.
  state.target = measuring ? nullptr : slot;
  QvGePoint2d end;
  const QvResultCode result = qvRunShape(state, *this, entry->code, end, false);
  if (result == 0) {
    if (state.drawn) {
      slot->extentsMin = state.extentsMin;
      slot->extentsMax = state.extentsMax;
    } else {
      slot->extentsMin = QvGePoint2d();
      // When measuring a shape that draws nothing, such as a blank, the pen's end point still
      // gives the box a size.
      slot->extentsMax = measuring ? end : QvGePoint2d();
    }
    slot->advance = end;
    // The scale must also end at 1: a cached glyph is returned without a run, so a scale change it
    // should pass on to the next character would be lost.
    slot->valid = index != kQvShxSlotScratch && isUnitScale(state.scale);
  }
  carriedScale_ = state.scale;
  return slot;
}

QvResultCode QvShxFont::drawCharacter(std::uint32_t code, QvGePoint2d& advance,
                                      QvGiConveyorGeometry* sink,
                                      const QvFontDrawOptions& record) {
  const QvShxGlyph* glyph = cachedGlyph(code, record, false);
  if (glyph == nullptr) {
    advance = QvGePoint2d();
    return eQvCharacterNotFound;
  }
  advance = glyph->advance;
  if (sink != nullptr) {
    ConveyorSink out(*sink);
    out.glyph(*glyph);
    Decorations lines = decorations(advance.x, ascent());
    if (record.has(QvFontDrawOptions::kUnderline)) out.polyline(2, lines.underline);
    if (record.has(QvFontDrawOptions::kOverline)) out.polyline(2, lines.overline);
  }
  // Tracking comes last, so the lines above keep the untracked length: advance 8 with tracking 1.5
  // returns 12, but the underline is 8 long.
  advance.x *= record.tracking;
  return 0;
}

QvResultCode QvShxFont::drawCharacterOutline(std::uint32_t code, QvGePoint2d& advance,
                                             QvGiCommonDraw* draw,
                                             const QvFontDrawOptions& record) {
  const bool extents = draw != nullptr && draw->regenerationKind() == kQvGiRegenExtents;
  const QvShxGlyph* glyph = cachedGlyph(code, record, extents);
  if (glyph == nullptr) {
    advance = QvGePoint2d();
    return eQvCharacterNotFound;
  }
  advance = glyph->advance;
  if (draw != nullptr) {
    DrawSink out(draw->primitiveSink());
    out.glyph(*glyph);
    if (extents && glyph->isEmpty() && !glyph->extentsMax.isWithinTolerance(QvGePoint2d())) {
      const QvGePoint3d box[2] = {flat(glyph->extentsMin), flat(glyph->extentsMax)};
      out.polyline(2, box);  // the extents see the empty glyph's box
    }
    Decorations lines = decorations(advance.x, ascent());
    // A glyph with no box would leave only flat lines, so they are slanted to span a height. With
    // ascent 10 the underline spans -2 to 0, and the overline 0 to 12, or -2 to 12 when underlined
    // too.
    if (extents && glyph->extentsMin.isWithinTolerance(glyph->extentsMax)) {
      // Both lines cover the height between the baseline and the line.
      lines.underline[1].y = 0.0;
      lines.overline[0].y = record.has(QvFontDrawOptions::kUnderline) ? -0.2 * ascent() : 0.0;
    }
    if (record.has(QvFontDrawOptions::kUnderline)) out.polyline(2, lines.underline);
    if (record.has(QvFontDrawOptions::kOverline)) out.polyline(2, lines.overline);
  }
  advance.x *= record.tracking;
  return 0;
}

// Each non-null array must have room for two points. It is written only when the record asks for
// that line and a glyph is found, so callers must not read it otherwise.
void QvShxFont::measureCharacter(std::uint32_t code, QvGePoint2d& advance, QvGePoint3d* overline,
                                 QvGePoint3d* underline, const QvFontDrawOptions& record) {
  const QvShxGlyph* glyph = cachedGlyph(code, record, false);
  if (glyph == nullptr) {
    advance = QvGePoint2d();
    return;
  }
  advance = glyph->advance;
  const Decorations lines = decorations(advance.x, ascent());
  if (record.has(QvFontDrawOptions::kUnderline) && underline != nullptr) {
    underline[0] = lines.underline[0];
    underline[1] = lines.underline[1];
  }
  if (record.has(QvFontDrawOptions::kOverline) && overline != nullptr) {
    overline[0] = lines.overline[0];
    overline[1] = lines.overline[1];
  }
  advance.x *= record.tracking;
}
