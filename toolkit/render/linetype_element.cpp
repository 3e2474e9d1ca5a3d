/*
 * Draws one piece of text or one shape of a linetype at a point on the line, in a single viewport
 * record. hctDrawLinetypeElement turns down what it cannot draw before it changes any render
 * state, then works out place, turn and size and builds the entity header the glyphs are drawn
 * under. An ElementScope covers the drawing itself, since the view and pattern state are shared
 * with the line being dashed. A result of 0 also stands for an element left out.
 */
#include "toolkit/render/detail/linetype_element.h"

#include <cmath>
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/font_search.h"
#include "toolkit/text/style_fonts.h"

namespace {

constexpr int16_t kAbsoluteRotation = 0x01;

// A negative scale passes; zero does not, as elementHeader divides by the glyph size.
bool usableScale(double v) { return std::isfinite(v) && v != 0.0; }

// The element's text style: from drawing, else (an external reference's drawing) from
// styleDrawing. A style that is not found leaves the context's error as it was.
bool findStyle(HctDrawing* drawing, HctDrawing* styleDrawing, const HctHandle& handle,
               HctTextStyleRecord* style) {
  const int32_t error = hctGetLastError();
  bool found = hctGetTextStyleByHandle(drawing, handle, style) == 1;
  if (!found && drawing->xrefParent != nullptr && styleDrawing != nullptr &&
      styleDrawing != drawing) {
    found = hctGetTextStyleByHandle(styleDrawing, handle, style) == 1;
  }
  hctSetLastError(error);
  return found;
}

// Kinds whose segment points are in their own coordinate system.
bool pointsInObjectSystem(uint16_t type) {
  return type == kHctEntCircle || type == kHctEntArc || type == kHctEntPolyline || type >= 498;
}

// The header the glyphs are drawn for: the current entity's, as a TEXT (or SHAPE), its
// thickness divided by the glyph scale, its own coordinate system kept only where the
// segment points are in it.
HctEntityHeader elementHeader(const HctEntityHeader* entity, uint16_t type, double glyphScale) {
  HctEntityHeader header{};
  if (entity != nullptr) header = *entity;
  const HctRenderState* state = hctRenderState();
  if (entity == nullptr || !pointsInObjectSystem(entity->type) || state->drawing3dPolyline) {
    header.flags &= static_cast<uint8_t>(~kHctEntFlagExtruded);
  }
  header.type = type;
  // Thickness 2 at glyph scale 0.5 is stored as 4, and 4 times 0.5 is 2 again.
  header.thickness = std::isfinite(header.thickness) ? header.thickness / glyphScale : 0.0;
  return header;
}

// What drawing one element changes and puts back.
class ElementScope {
 public:
  ElementScope(HctViewState* view, int32_t slot, const HctEntityHeader* header)
      : view_(view), state_(hctRenderState()), savedMask_(view->skipMask),
        savedCounter_(view->primitiveCounter), savedSequence_(view->lastPatternSequence),
        savedRestart_(state_->pattern.restartPending), savedStart_(state_->pattern.previousStart),
        savedEntity_(state_->currentEntity) {
    // Slot 3 gives a mask with every bit set but bit 3. The shift relies on the slot range check
    // made before the scope is opened.
    view->skipMask = ~(uint64_t{1} << slot);
    state_->currentEntity = header;
  }
  // Runs on each way out, a throw included, so the line's dashing goes on from the counter,
  // sequence and start point it had before the element.
  ~ElementScope() {
    view_->skipMask = savedMask_;
    view_->primitiveCounter = savedCounter_;
    view_->lastPatternSequence = savedSequence_;
    state_->pattern.restartPending = savedRestart_;
    state_->pattern.previousStart = savedStart_;
    state_->currentEntity = savedEntity_;
  }
  ElementScope(const ElementScope&) = delete;
  ElementScope& operator=(const ElementScope&) = delete;

 private:
  HctViewState* view_;
  // Must stay declared ahead of the saved fields, whose initialisers read through it.
  HctRenderState* state_;
  uint64_t savedMask_;
  int32_t savedCounter_, savedSequence_;
  uint8_t savedRestart_;
  HctPoint3d savedStart_;
  const HctEntityHeader* savedEntity_;
};

// The style is taken by value, so clearing its flags leaves the caller's record alone.
int32_t drawText(HctDrawing* drawing, const HctPoint3d& at, double rotation, double height,
                 const char* text, HctTextStyleRecord style, const HctMatrix* blockMatrix,
                 const HctEntityHeader& header) {
  if (hctIsBlankText(text)) return 0;
  style.generationFlags = 0;  // elements run with their line, never backwards
  HctTextParams params{height, rotation, 1.0, 0.0, 0, kHctAlignLeft, kHctAlignBaseline, {}};
  return hctDrawTextLine(drawing, at, text, style, &params,
                         hctTextEntityMatrix(&header, blockMatrix), 0.0);
}

}  // namespace

int32_t hctDrawLinetypeElement(HctDrawing* drawing, int32_t slot, const HctPoint3d& point,
                               const HctMatrix* blockMatrix, double elementScale, double angle,
                               const HctDashEntry& element, const char* text,
                               HctDrawing* styleDrawing) {
  HctViewState* view = hctViewOf(drawing);
  HctRenderState* state = hctRenderState();
  if (!view || !state || slot < 0 || slot >= kHctMaxViewportRecords) return 0;
  const double size = element.scale * elementScale;
  // Both are tested because two finite factors can still overflow or vanish in the product; a bad
  // element.scale shows up in size too.
  if (!usableScale(elementScale) || !usableScale(size) || !std::isfinite(angle)) return 0;
  // Only the low byte counts: 0x0184 gives shape 132, and 256 gives 0, which draws nothing.
  const uint8_t shapeNumber = static_cast<uint8_t>(element.shapeNumber & 0xFF);
  if (text == nullptr && shapeNumber == 0) return 0;
  HctTextStyleRecord style{};
  if (!findStyle(drawing, styleDrawing, element.shapeStyle, &style)) return 0;

  // The flag frees only the glyphs from the line's direction; the offset below turns with the line
  // either way.
  const double turn = (element.elementFlags & kAbsoluteRotation) ? 0.0 : angle;
  const double rotation = turn + element.rotation;
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = element.xOffset * elementScale, dy = element.yOffset * elementScale;
  // With angle a quarter turn, xOffset 1, yOffset 0 and elementScale 2, the element lands 2 above
  // point in y.
  const HctPoint3d at{point.x + dx * c - dy * s, point.y + dx * s + dy * c, point.z};
  if (!std::isfinite(rotation) || !std::isfinite(at.x) || !std::isfinite(at.y)) return 0;
  const bool isText = text != nullptr;
  // A fixed height multiplies the size: size 2 with height 0.2 draws text 0.4 high. Shapes ignore
  // it.
  const double glyphSize = isText && style.fixedHeight != 0.0 ? size * style.fixedHeight : size;
  if (!usableScale(glyphSize)) return 0;
  const HctEntityHeader header =
      elementHeader(state->currentEntity, isText ? kHctEntText : kHctEntShape, glyphSize);
  // Declared after header, so it is destroyed first and currentEntity never points at a dead
  // header.
  ElementScope scope(view, slot, &header);
  hctInstallTrueTypeRoutine();
  if (isText) return drawText(drawing, at, rotation, glyphSize, text, style, blockMatrix, header);
  HctFont* font = nullptr;
  {
    // Lives only for the lookup; the braces end it before the shape is drawn.
    const HctShapeFontSearch shapes;
    font = hctFindStyleFont(drawing, style, kHctFontKindsShape, hctBuiltinSimplexFont());
  }
  // The built-in font is the fallback passed to the search, so getting it back means no shape font
  // was found.
  if (font == nullptr || font == hctBuiltinSimplexFont()) return 0;
  HctShapeData shape{at, size, shapeNumber, rotation, 1.0, 0.0, element.shapeStyle};
  return hctDrawShapeInFont(drawing, &header, shape, font, blockMatrix);
}
