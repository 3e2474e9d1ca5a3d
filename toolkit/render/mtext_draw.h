// Multi-line text: MTEXT and file-based RTEXT entities laid out in paragraphs and lines,
// with the frame request of leaders and the tolerance flag of the tolerance drawing.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"
#include "toolkit/render/detail/nested_keep.h"

struct HctBlob;
struct HctDrawing;
struct HctEntityHeader;
struct HctMTextData;
struct HctMTextKeptLayouts;
struct HctRTextData;
struct HctTextBox;

// A text frame asked for by a leader: the next MText drawn (in its drawing pass) gets a
// rectangle margin away from its box, or, where underline names one, the underline of a
// multileader (HctMTextLeaderMarks) in place of it, and the request is gone. Drawn in colour
// and line weight where they are given (a colour index, a resolved line-weight code), else in
// the text's. Pending while the handle is not the zero handle.
inline constexpr int32_t kHctMTextTextLineWeight = INT32_MIN;  // the text's line weight
struct HctMTextFrameRequest {
  HctHandle handle;
  double margin;
  int16_t colour = -1;
  int32_t lineWeight = kHctMTextTextLineWeight;
  uint8_t underline = 0;
  HctPoint2d leaderEnd{};
};

// The renderer state's frame request (the state must exist).
HctMTextFrameRequest& hctMTextFrameRequest();
// Set while a tolerance is drawn: line heights stay the text height and no frame is drawn.
// Kept in the renderer state: false and ignored without one.
bool hctDrawingTolerance();
void hctSetDrawingTolerance(bool on);

// Lays out and draws an MText placed by entityMatrix (MText block coordinates, the
// insertion point at the origin, to world), in every viewport record of the current range:
// a measuring pass for the block's extents, then the drawing pass, which first fills the
// background box the MText asks for (backgroundFlags). colour is the starting
// colour; "\C256" draws in colourByLayer, "\C0" in colourByBlock. codes 0 reads every byte
// as text (only line feeds break lines). A reference width at most a tenth of the text
// height does not wrap. Damaged text draws what it can. 1; 0 when the matrix work area
// cannot be allocated (error 260, fatal-error procedure told 2).
int32_t hctDrawMText(HctDrawing* drawing, const HctMTextData& mtext, const HctMatrix& entityMatrix, int16_t colour,
                     int16_t colourByLayer, int16_t colourByBlock, uint8_t codes);

// The layouts the MTexts of a drawing keep, from one view to the next where one scope after
// another is opened over them (a session holds one for its open drawing and clears it when
// the drawing closes). Bounded in layouts and lines.
extern template class HctNestedKeep<HctMTextKeptLayouts>;
using HctMTextLayoutKeep = HctNestedKeep<HctMTextKeptLayouts>;

// While the outermost scope is open (hctDrawViewMeasured opens one around its passes, a
// session one around each view it draws), each MText a measuring pass draws (render state's
// measuringPass set) keeps what its own measuring found in the scope's keep: its lines and
// the block's extents, with everything they depend on (the drawing, the text, its height,
// width, attachment, direction, spacing and style, the colours, the codes and line-feed
// rules, the tolerance flag and the output flags; the fonts and formatting it starts with
// are checked when its lines are taken), unless a layout alike is kept. An MText drawn
// outside a measuring pass, alike in all of these, takes them instead of measuring its lines
// again, and leaves them kept. The fonts the measuring looked up are looked up again, in the
// same order, where measuring the text would look them up (first all of them, then each
// line's before it is drawn); where one gives another font than it gave then, the text is
// measured from there as it is without a kept layout, taking the fonts already looked up
// again. Not kept: texts whose measuring left the glyph position stack in use or found more
// lines than are kept. A scope opened without a keep keeps in one of its own, dropped when
// it closes; scopes opened inside the outermost use its keep.
extern template class HctNestedKeepScope<HctMTextKeptLayouts>;
using HctMTextLayoutScope = HctNestedKeepScope<HctMTextKeptLayouts>;

// An MTEXT as it is drawn: without columns of its own, with the columns a file older than
// them keeps in its extended data (detail/mtext_columns.h, hctReadMTextColumnsXdata); where
// its own flags ask for no background, with the background a
// file older than it keeps in its extended data (detail/mtext_layout.h,
// hctReadMTextBackgroundXdata), or that of the MText whose static column it is
// (hctTakeMTextColumnBackground). A filled MText, by its own flags or its extended data,
// notes its background for the static columns it lists.
HctMTextData hctMTextAsDrawn(HctDrawing* drawing, const HctEntityHeader& header, const HctMTextData& mtext);

// Whether drawing the MText (an MTEXT, with its codes) would stroke shape-font glyphs in its
// starting colour and nothing else: no frame and no background are asked for, its text is printable ASCII
// without "%%" codes and its codes select no colour, no font and no character beyond that,
// and its style's fonts are shape fonts. The text is read, and the fonts looked up (loaded,
// or warned of as missing), as drawing it reads and looks them up, so that an MText left
// undrawn after this leaves the line-feed rule and the fonts as drawing it would. True when
// it would draw nothing.
bool hctMTextDrawnAsStrokes(HctDrawing* drawing, const HctMTextData& mtext);

// The matrix of a text frame: transform pre-translated to origin, the object coordinate
// system of extrusion applied when it is not (0, 0, 1), turned by the angle of xDirection
// (taken in that system) and scaled by scale when it is not 1.
HctMatrix hctTextFrameMatrix(const HctPoint3d& origin, const HctPoint3d& xDirection, const HctPoint3d& extrusion,
                             const HctMatrix& transform, double scale);

// A new blob holding length bytes of text, as an MText keeps a long text (NUL not included).
// Null when they cannot all be stored.
HctBlob* hctTextBlob(const char* text, size_t length);

// Largest text file an RTEXT reads.
inline constexpr int64_t kHctMaxTextFileSize = 1 << 20;

// Reads a regular file of at most kHctMaxTextFileSize bytes into a new blob (NUL not
// included). Null for a missing, unreadable, special or larger file.
HctBlob* hctReadTextFile(const char* path);

// Draws an MTEXT (header->type 28, as HctMTextToDraw gives it) or an RTEXT (the drawing's
// RTEXT class) entity placed by transform, in its resolved colour, with the layer's colour for "\C256" and the inherited
// colour for "\C0"; an MTEXT's leader marks in their own colour, resolved likewise, and in
// marksLineWeight, their line weight resolved (the text's where it is not given). An RTEXT
// whose contents name a file (flags bit 0 clear) shows that file's text, found through the
// RTEXT file procedure, with format codes when flags bit 1 is set; other RTEXTs, and files
// that cannot be read, draw nothing. 1; 0 as hctDrawMText.
int32_t hctDrawMTextEntity(HctDrawing* drawing, const HctEntityHeader& header, const void* data,
                           const HctMatrix& transform, int16_t colour, int16_t layerColour, int16_t inheritedColour,
                           int32_t marksLineWeight = kHctMTextTextLineWeight);
