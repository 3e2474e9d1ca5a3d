#include "frontend/pdf/pdf_draw.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

#include "frontend/pdf/ring_classify.h"
#include "toolkit/session/drawing_host.h"

namespace {

constexpr int32_t kForegroundIndex = 7;

// Runs one procedure's writer calls; keeps the first error and skips everything after it.
template <typename Step>
void Guarded(PdfDrawContext& context, Step&& step) {
  if (context.writer == nullptr || context.error) return;
  try {
    step(context.writer);
  } catch (const PdfError& error) {
    context.error = error;
  } catch (const std::bad_alloc&) {
    context.error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
  }
}

PdfScope ScopeOf(PDF* writer) { return PDF_get_scope(writer); }

bool PathOpen(PDF* writer) { return ScopeOf(writer) == PdfScope::Path; }

bool ColourAllowed(PdfScope scope) { return scope == PdfScope::Page || scope == PdfScope::Document; }

bool MoveAllowed(PdfScope scope) { return scope == PdfScope::Page || scope == PdfScope::Path; }

void SetColour(PDF* writer, PdfColourTarget target, uint32_t colour) {
  PDF_setcolor_rgb(writer, target, ColourComponents(colour));
}

// Points per device unit.
float PointsPerUnit(const PdfDrawContext& context) { return 1.0f / context.scale; }

float ToPoints(const PdfDrawContext& context, int32_t v) {
  return static_cast<float>(v) * PointsPerUnit(context);
}

void MoveTo(PdfDrawContext& context, PDF* writer, DevicePoint p) {
  PDF_moveto(writer, ToPoints(context, p.x), ToPoints(context, p.y));
}

void LineTo(PdfDrawContext& context, PDF* writer, DevicePoint p) {
  context.inked = true;
  PDF_lineto(writer, ToPoints(context, p.x), ToPoints(context, p.y));
}

// LineTo each point, in one writer call.
void LinesThrough(PdfDrawContext& context, PDF* writer, std::span<const DevicePoint> points) {
  if (points.empty()) return;
  context.inked = true;
  PDF_lineto_points(writer, points, PointsPerUnit(context));
}

// Strokes the path being built, if any; the writer's scope after it (setting a colour
// leaves the scope as it is).
PdfScope StrokeOpenPath(PDF* writer) {
  const PdfScope scope = ScopeOf(writer);
  if (scope != PdfScope::Path) return scope;
  PDF_stroke(writer);
  return ScopeOf(writer);
}

void Paint(PDF* writer, bool outline) {
  if (outline) {
    PDF_fill_stroke(writer);
  } else {
    PDF_fill(writer);
  }
}

// One closed ring filled: a move to its first point, lines through the others and back to the
// first (FirstRingLine).
void FillRing(PdfDrawContext& context, PDF* writer, std::span<const DevicePoint> ring) {
  MoveTo(context, writer, ring[0]);
  LinesThrough(context, writer, ring.subspan(FirstRingLine(ring.size())));
  LineTo(context, writer, ring[0]);
  PDF_fill(writer);
}

// The fill colour converted by the mode; one that equals the page background is replaced by
// its complement (black on white paper, as plotted drawings show white fills). Converted
// before the comparison, so that it stays visible in the grey and black-and-white modes too.
uint32_t VisibleFill(const PdfDrawContext& context) {
  if (context.paper) return context.pageBackground;
  const uint32_t fill = ConvertColour(context.colourMode, context.fillColour);
  return fill == context.pageBackground ? ~fill & 0xFFFFFFu : fill;
}

}  // namespace

void SetOutputColours(PdfDrawContext& context, PdfColourMode mode, uint32_t backgroundSetting) {
  context.colourMode = mode;
  context.backgroundSetting = backgroundSetting;
  context.pageBackground = ConvertColour(mode, backgroundSetting);
}

void SelectColorPen(PdfDrawContext& context, int32_t index) {
  context.paper = index == kHctHostPaperColour;
  if (context.paper) {
    context.strokeColour = context.fillColour = context.backgroundSetting;
    return;
  }
  const std::span<const uint32_t, 256> palette = hctHostPalette();
  if (context.colourMode == PdfColourMode::BlackAndWhite || index < 0 ||
      index >= static_cast<int32_t>(palette.size())) {
    index = kForegroundIndex;
  }
  context.colourIndex = static_cast<uint16_t>(index);
  const uint32_t colour = palette[static_cast<size_t>(index)];
  context.strokeColour = colour == context.backgroundSetting ? ~colour : colour;
  context.fillColour = colour;
}

void SelectLineweightPen(PdfDrawContext& context, int32_t width) {
  context.penWidth = width;
  SelectColorPen(context, context.paper ? kHctHostPaperColour : context.colourIndex);
}

void PdfMoveTo(PdfDrawContext& context, int32_t x, int32_t y) {
  Guarded(context, [&](PDF* writer) {
    const PdfScope scope = StrokeOpenPath(writer);
    if (ColourAllowed(scope)) {
      SetColour(writer, PdfColourTarget::Stroke, ConvertColour(context.colourMode, context.strokeColour));
    }
    if (MoveAllowed(scope)) MoveTo(context, writer, {x, y});
  });
}

void PdfLineTo(PdfDrawContext& context, int32_t x, int32_t y) {
  Guarded(context, [&](PDF* writer) {
    if (PathOpen(writer)) LineTo(context, writer, {x, y});
  });
}

void PdfFillPolygon(PdfDrawContext& context, uint16_t first, uint16_t last,
                    std::span<const DevicePoint> points) {
  if (first > last || last >= points.size()) return;
  Guarded(context, [&](PDF* writer) {
    const bool onBackground =
        context.paper || ConvertColour(context.colourMode, context.fillColour) == context.pageBackground;
    const uint32_t fill = VisibleFill(context);
    const PdfScope scope = StrokeOpenPath(writer);
    if (ColourAllowed(scope)) {
      SetColour(writer, PdfColourTarget::Fill, fill);
      if (onBackground) SetColour(writer, PdfColourTarget::Stroke, fill);
    }
    if (MoveAllowed(scope)) MoveTo(context, writer, points[first]);
    if (PathOpen(writer)) {
      LinesThrough(context, writer, points.subspan(first + 1u, last - first));
      LineTo(context, writer, points[first]);
      Paint(writer, onBackground);
    }
  });
  PdfMoveTo(context, points[first].x, points[first].y);
}

namespace {

// PdfFillPolyPolygon under rule, with the rings' paint levels when they are known (as
// RingLevels tells them); null: told here.
void FillRings(PdfDrawContext& context, std::span<const DevicePoint> points,
               std::span<const int32_t> counts, FillRule rule, const std::vector<int32_t>* knownLevels) {
  const std::vector<size_t> offsets = RingOffsets(points, counts);
  if (offsets.empty() || offsets.back() == 0) return;
  const DevicePoint start = points[0];  // the first point of ring 0 (or of the first ring)
  Guarded(context, [&](PDF* writer) {
    const uint32_t fill = VisibleFill(context);
    const uint32_t holeColour = context.pageBackground;
    const PdfScope scope = StrokeOpenPath(writer);
    if (!ColourAllowed(scope) || !MoveAllowed(scope)) return;
    std::vector<int32_t> told;
    const std::vector<int32_t>& levels = knownLevels ? *knownLevels : (told = RingLevels(points, counts, rule));
    // Level by level from the outside in: rings filled, then the holes in them painted in the
    // background, then the islands in those holes filled, and so on. The background is asked
    // for after the outer rings even when no hole follows (unless holes are not painted): the
    // writer keeps it as the fill colour wanted next. After the complement the fill never
    // equals the background: rings are only filled.
    const int32_t deepest = std::max(context.chineseSystem ? 0 : 1, *std::max_element(levels.begin(), levels.end()));
    for (int32_t level = 0; level <= deepest; ++level) {
      if (IsHoleLevel(level) && context.chineseSystem) continue;
      SetColour(writer, PdfColourTarget::Fill, IsHoleLevel(level) ? holeColour : fill);
      for (size_t i = 0; i < counts.size(); ++i) {
        if (levels[i] != level || offsets[i] == offsets[i + 1]) continue;
        FillRing(context, writer, points.subspan(offsets[i], offsets[i + 1] - offsets[i]));
      }
    }
  });
  PdfMoveTo(context, start.x, start.y);
}

}  // namespace

void PdfFillPolyPolygon(PdfDrawContext& context, std::span<const DevicePoint> points,
                        std::span<const int32_t> counts) {
  FillRings(context, points, counts, FillRule::EvenOdd, nullptr);
}

void PdfFillGlyphRings(PdfDrawContext& context, std::span<const DevicePoint> points,
                       std::span<const int32_t> counts) {
  FillRings(context, points, counts, FillRule::NonZero, nullptr);
}

void PdfFillCutGlyphRings(PdfDrawContext& context, std::span<const DevicePoint> points,
                          std::span<const int32_t> counts, std::span<const uint8_t> reversed) {
  const std::vector<size_t> offsets = RingOffsets(points, counts);
  if (offsets.empty() || reversed.size() != counts.size()) return;
  if (std::none_of(reversed.begin(), reversed.end(), [](uint8_t flag) { return flag != 0; })) {
    FillRings(context, points, counts, FillRule::NonZero, nullptr);  // every ring wound as the outline
    return;
  }
  // Each flagged ring reversed from its second point on: the same first point, wound the
  // other way.
  std::vector<DevicePoint> wound(points.begin(), points.begin() + static_cast<ptrdiff_t>(offsets.back()));
  for (size_t i = 0; i < counts.size(); ++i) {
    if (reversed[i] != 0 && offsets[i + 1] > offsets[i])
      std::reverse(wound.begin() + static_cast<ptrdiff_t>(offsets[i] + 1), wound.begin() + static_cast<ptrdiff_t>(offsets[i + 1]));
  }
  const std::vector<int32_t> levels = RingLevels(wound, counts, FillRule::NonZero);
  FillRings(context, points, counts, FillRule::NonZero, &levels);
}

namespace {

// The form's matrix on the page: the device mapping in points, moved by kGlyphFormShift.
std::array<double, 6> FormMatrix(const PdfDrawContext& context, const std::array<double, 6>& toDevice) {
  const double points = 1.0 / context.scale;
  return {toDevice[0] * points, toDevice[1] * points, toDevice[2] * points, toDevice[3] * points,
          (toDevice[4] - kGlyphFormShift) * points, (toDevice[5] - kGlyphFormShift) * points};
}

// True while the glyph of form has been filled as paths fewer than kGlyphPathsBeforeForm
// times in the current document: the instance is then counted and drawn as paths too.
bool CountedAsPaths(PdfDrawContext& context, GlyphForm& form) {
  if (form.pathsDocument != context.glyphDocument || form.pathsDrawn == 0) {
    form.pathsDocument = context.glyphDocument;
    form.pathsDrawn = 0;
    ++context.glyphFormsCounted;
  }
  if (form.pathsDrawn >= kGlyphPathsBeforeForm) return false;
  ++form.pathsDrawn;
  return true;
}

}  // namespace

void StartGlyphDocument(PdfDrawContext& context) {
  ++context.glyphDocument;
  context.glyphFormsCounted = 0;
}

void PdfFillGlyph(PdfDrawContext& context, std::string_view key, GlyphForm& form,
                  const std::array<double, 6>& toDevice, std::span<const DevicePoint> points,
                  std::span<const int32_t> counts) {
  if (form.levels.empty() || !GlyphFormServes(form, toDevice, points, counts)) {
    PdfFillGlyphRings(context, points, counts);
    return;
  }
  // The instance's paint levels are told on its points unless they are the form's for certain.
  if (form.servedFills < kServedFillsBeforeClearance && ++form.servedFills == kServedFillsBeforeClearance)
    form.holeClearance = GlyphFormHoleClearance(form);
  const std::vector<int32_t>& levels = form.levels;
  if (!GlyphFormHolesHold(form, toDevice)) {
    RingLevels(points, counts, FillRule::NonZero, context.instanceLevels);
    if (context.instanceLevels != levels) {
      FillRings(context, points, counts, FillRule::NonZero, &context.instanceLevels);
      return;
    }
  }
  // The document's form of the glyph, 0 until one is written.
  const int32_t written = context.writer != nullptr ? PDF_find_form(context.writer, key, form.formId) : 0;
  if (context.writer != nullptr && written == 0 && CountedAsPaths(context, form)) {
    FillRings(context, points, counts, FillRule::NonZero, &levels);
    return;
  }
  const DevicePoint start = points[0];
  Guarded(context, [&](PDF* writer) {
    const PdfScope scope = StrokeOpenPath(writer);
    if (!ColourAllowed(scope) || !MoveAllowed(scope)) return;
    const int32_t id = written != 0 ? written : PDF_add_form(writer, key, GlyphFormContent(form, context.formRoom), form.bbox);
    form.formId = id;
    SetColour(writer, PdfColourTarget::Fill, VisibleFill(context));
    PDF_place_form(writer, id, FormMatrix(context, toDevice));
    context.inked = true;
  });
  PdfMoveTo(context, start.x, start.y);
}

void DrawPageBackground(PdfDrawContext& context, int32_t width, int32_t height,
                        int32_t margin) {
  Guarded(context, [&](PDF* writer) {
    const PdfScope scope = ScopeOf(writer);
    if (ColourAllowed(scope)) SetColour(writer, PdfColourTarget::Fill, context.pageBackground);
    if (!MoveAllowed(scope)) return;
    const auto m = static_cast<float>(margin);
    PDF_rect(writer, -m, -m, static_cast<float>(width) + 1, static_cast<float>(height) + 1);
    PDF_fill(writer);
    PDF_setlinecap(writer, 1);
  });
}
