// Text entities through the shape-font stroker: single-line text, attributes, attribute
// definitions and shapes; the TrueType character routine of the glyph stroker.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/geometry.h"

struct HctDrawing;
struct HctEntityHeader;
struct HctFont;
struct HctLinetypeRecord;
struct HctStrokeState;
struct HctTextBox;
struct HctTextStyleRecord;

// Draws a TEXT, ATTDEF, ATTRIB or SHAPE entity (header->type says which; data is its
// record) placed by blockTransform (null: identity; the entity's own coordinate system is
// applied here), in every viewport record of its range. 1 when drawn or when there is
// nothing to draw; 0 on memory shortage (error 258). transforms is not needed (the
// records' matrices are used). The style is read by handle (unset: "STANDARD"; unknown:
// the built-in simplex font). Justified texts are placed from their alignment point
// (hctJustifyText) first, unless that point is exactly (0, 0) while the insertion point is
// not (an alignment point the file never gave: the stored placement is kept). ATTDEF shows its tag at the top level of the root drawing and,
// inside a block (view blockDepthGuard above 0) or an external drawing, its default value
// only when it is constant, visible and ATTMODE is 1 or 2. ATTRIB shows its value when
// ATTMODE is 2, or 1 and it is visible. SHAPE draws the shape of its number from its
// style's shape file (exactly that shape; nothing when the file is missing).
int32_t hctDrawTextEntity(HctDrawing* drawing, const HctEntityHeader* header, const void* data,
                          const HctMatrix* blockTransform, const HctMatrix* transforms);

// Whether drawing the TEXT, ATTDEF, ATTRIB or SHAPE (as hctDrawTextEntity would) strokes
// shape-font glyphs and nothing else: no TrueType or Type 1 font, no character asked of a
// fallback font (its text is printable ASCII without "%%" or "\U+" codes), no other font.
// Its fonts are looked up here as drawing it looks them up (loaded, or warned of as
// missing), so that a text left undrawn after this leaves the fonts as drawing it would.
// True when it would draw nothing.
bool hctTextDrawnAsStrokes(HctDrawing* drawing, const HctEntityHeader* header, const void* data);

// Adds to corners the corners of a box holding what a TEXT or ATTDEF (its tag and its default
// value both) draws, in the entity's coordinates before its object coordinate system, as
// hctDrawTextEntity places it: measured with its style's fonts, symmetric about the placed
// insertion point in the text's direction and widened by its height on every side. True
// when told (a blank text adds nothing); false for other kinds, a multiline ATTDEF, quick
// text, a vertical style or a text its fonts cannot measure. The last error is left as it was.
bool hctTextEntityCorners(HctDrawing* drawing, const HctEntityHeader* header, const void* data,
                          std::vector<HctPoint3d>* corners);

// The matrix of a text or shape entity: its object coordinate system (when its header
// has one), then blockTransform (null: identity).
HctMatrix hctTextEntityMatrix(const HctEntityHeader* header, const HctMatrix* blockTransform);

// Draws the shape of a SHAPE record with the shape file of style (as hctDrawTextEntity draws
// SHAPE): nothing when the style's file resolves only to the built-in font or lacks the
// shape. 1; 0 with error kHctErrTextMatrices (fatal 2) on memory shortage.
int32_t hctDrawShapeWithStyle(HctDrawing* drawing, const HctEntityHeader* header,
                              const HctShapeData& shape, const HctTextStyleRecord& style,
                              const HctMatrix* blockTransform);

// Draws the shape of a SHAPE record from font (found by the caller): nothing when font is
// null or the built-in simplex font, or lacks the shape. Results as hctDrawShapeWithStyle.
int32_t hctDrawShapeInFont(HctDrawing* drawing, const HctEntityHeader* header, const HctShapeData& shape,
                           HctFont* font, const HctMatrix* blockTransform);

// The placement fields of a single-line text, in the order of the TEXT record (angles in
// radians). The drawing and the justification change height, width factor, rotation and
// oblique angle in it: callers hand a working copy.
struct HctTextParams {
  double height;
  double rotation;
  double widthFactor;
  double obliqueAngle;
  uint8_t generationFlags;      // kHctTextBackward, kHctTextUpsideDown
  uint8_t horizontalAlignment;  // 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit
  uint8_t verticalAlignment;    // 0 baseline, 1 bottom, 2 middle, 3 top
  HctPoint2d alignment;
};

// Generation flag bits (entity and style alike).
inline constexpr uint8_t kHctTextBackward = 2;
inline constexpr uint8_t kHctTextUpsideDown = 4;
// Horizontal alignment codes.
inline constexpr uint8_t kHctAlignLeft = 0;
inline constexpr uint8_t kHctAlignCenter = 1;
inline constexpr uint8_t kHctAlignRight = 2;
inline constexpr uint8_t kHctAlignAligned = 3;
inline constexpr uint8_t kHctAlignMiddle = 4;
inline constexpr uint8_t kHctAlignFit = 5;
// Vertical alignment codes.
inline constexpr uint8_t kHctAlignBaseline = 0;
inline constexpr uint8_t kHctAlignBottom = 1;
inline constexpr uint8_t kHctAlignVerticalMiddle = 2;
inline constexpr uint8_t kHctAlignTop = 3;

// Attribute flag bits (ATTDEF and ATTRIB).
inline constexpr uint8_t kHctAttributeInvisible = 1;
inline constexpr uint8_t kHctAttributeConstant = 2;

// The per-viewport text matrices that cannot be allocated fail with kHctErrTextMatrices.

// The placement fields of a TEXT record, and of the shared part of ATTDEF / ATTRIB.
HctTextParams hctTextParamsOf(const HctTextData& text);
HctTextParams hctTextParamsOf(const HctAttributeBase& attribute);

// The oblique angle as it is drawn: reduced below pi/2 by whole turns, and 0 when it
// slants by more than 85 degrees either way or is not finite.
double hctDrawnObliqueAngle(double angle);

// The matrix that maps glyph units to the space of entity: entity pre-translated to the
// insertion point, turned by rotation, slanted by oblique (x gains tan(oblique) * y) and
// scaled by (scaleX, scaleY, 1).
HctMatrix hctTextLineMatrix(const HctMatrix& entity, const HctPoint3d& insertion, double rotation,
                            double oblique, double scaleX, double scaleY);

// Draws a single-line text with the fonts of style at insertion (entity coordinates),
// placed by entityMatrix (entity to world), in every viewport record of the current
// entity's range: the glyphs through hctStrokeText (strokes to hctEmitPrimitive, arcs to
// hctDrawArc, TrueType characters to hctDrawTrueTypeChar), or, in quick-text mode or when
// |height| is below minimumHeight, its baseline (and, in quick-text mode, its box). A text
// of blanks draws nothing; so does a font whose height gives a zero divisor. params is
// changed as the drawing goes (oblique, height, width factor). 1 when done or when there
// is nothing to draw; 0 with error 258 (fatal-error procedure told 2) when the matrix work
// area cannot be allocated.
int32_t hctDrawTextLine(HctDrawing* drawing, const HctPoint3d& insertion, const char* text,
                        const HctTextStyleRecord& style, HctTextParams* params,
                        const HctMatrix& entityMatrix, double minimumHeight);

// 1 when text is null, empty or holds only blanks (32), else 0.
int32_t hctIsBlankText(const char* text);

// The glyph stroker's TrueType routine: asks the device's glyphOutline procedure once for
// what the character needs: with drawFlag its rings placed at the pen, filled (kind bit 2)
// or drawn as lines (kind bit 1) with transforms; with box and boxMatrix its hull, placed
// at the pen, widening box through boxMatrix. In a measuring pass a drawn glyph is its
// hull, filled or drawn as the outline would be. Moves the pen x by the advance. A missing
// procedure or one that fails leaves everything, the pen included, as it was. lineFlags and
// textFlags are not used here. A state scale other than 1 (a fallback font's glyph in a
// shape font's text) asks for the glyph at the origin and places every point at
// pen + scale x point; the advance is scaled.
void hctDrawTrueTypeChar(HctStrokeState* state, uint32_t code, HctFont* font, HctDrawing* drawing,
                         const HctMatrix* transforms, uint8_t textFlags, HctTextBox* box,
                         const HctMatrix* boxMatrix, uint8_t lineFlags, uint8_t drawFlag);

// Puts hctDrawTrueTypeChar into the core context's TrueType routine slot, which lets the
// font search accept TrueType fonts. Nothing without a context.
void hctInstallTrueTypeRoutine();
