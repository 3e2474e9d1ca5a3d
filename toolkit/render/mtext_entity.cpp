// The routing of MTEXT and RTEXT entities to the MText layout: the text frame matrix and the
// text file of a file-based RTEXT.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/mtext_columns.h"
#include "toolkit/render/detail/mtext_kept_contents.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/render_state.h"

namespace {

// Turns an MTEXT or RTEXT entity into one call of hctDrawMText, giving it a matrix that leads from
// block coordinates to the caller's transform. An MTEXT is first completed from its extended data
// and any kept contents. An RTEXT has its file read into a blob, which a temporary MTEXT record
// then carries as its long text. Column backgrounds are shared between entities of a drawing: a
// filled text notes them, an unfilled one asks for its own by handle.
constexpr int16_t kRTextExpression = 1;  // contents are an expression, not a file name
constexpr int16_t kRTextCodes = 2;       // format codes are read

bool defaultExtrusion(const HctPoint3d& e) { return e.x == 0 && e.y == 0 && e.z == 1; }

// The path of an RTEXT's file: the host's procedure resolves the name when registered.
std::vector<char> rtextPath(HctDrawing* drawing, const HctRTextData& rtext) {
  // The contents may fill the array without a terminator, so the length is bounded and a
  // terminator added.
  std::vector<char> name(rtext.contents, rtext.contents + strnlen(rtext.contents, sizeof rtext.contents));
  name.push_back('\0');
  const HctRenderState* state = hctRenderState();
  if (state == nullptr || state->procs.findRTextFile == nullptr) return name;
  // The spare last byte is set to zero after the call, so the path ends inside the buffer even
  // where the procedure fills it.
  std::vector<char> path(kHctFontFilePathSize + 1, '\0');
  state->procs.findRTextFile(name.data(), path.data(), drawing->userValue);
  path.back() = '\0';
  return path[0] != '\0' ? path : name;
}

int32_t drawRText(HctDrawing* drawing, const HctEntityHeader& header, const HctRTextData& rtext,
                  const HctMatrix& transform, int16_t colour, int16_t layerColour, int16_t inheritedColour) {
  // Undrawable RTEXTs give 1, as a drawn text does; runPass gives 0 when memory runs out.
  if ((rtext.flags & kRTextExpression) != 0 || rtext.contents[0] == '\0') return 1;
  HctBlob* text = hctReadTextFile(rtextPath(drawing, rtext).data());
  if (text == nullptr) return 1;
  // Fields left zero matter too: without a reference width the lines do not wrap, and without
  // background flags nothing is filled.
  HctMTextData mtext{};
  mtext.insertion = rtext.insertion;
  mtext.xAxisDirection = HctPoint3d{std::cos(rtext.rotation), std::sin(rtext.rotation), 0};
  mtext.textHeight = rtext.height;
  mtext.attachment = 1;
  mtext.drawingDirection = 1;
  // Style 1 spaces lines by their own heights: with factor 1 and all heights 3, the first baseline
  // lies 3 down and the next 3/3 + 3/3 + 3 = 5 further.
  mtext.lineSpacingStyle = 1;
  mtext.lineSpacingFactor = 1.0;
  mtext.style = rtext.style;
  mtext.longText = text;
  const HctMatrix frame = hctTextFrameMatrix(mtext.insertion, mtext.xAxisDirection, header.extrusion, transform, 1.0);
  const int32_t result = hctDrawMText(drawing, mtext, frame, colour, layerColour, inheritedColour,
                                      (rtext.flags & kRTextCodes) != 0 ? 1 : 0);
  hctBlobFree(text);
  return result;
}

// Whether the MText is filled, by its own flags or by the background its extended data keep
// (read into *mtext).
bool filled(HctDrawing* drawing, const HctEntityHeader& header, HctMTextData* mtext) {
  // Extended data are read only when the record's own flag is unset, and may change *mtext, so
  // callers pass a copy.
  return (mtext->backgroundFlags & kHctMTextBackgroundFill) != 0 ||
         hctReadMTextBackgroundXdata(drawing, header.xdata, mtext);
}

}  // namespace

HctMTextData hctMTextAsDrawn(HctDrawing* drawing, const HctEntityHeader& header, const HctMTextData& mtext) {
  HctMTextData drawn = mtext;
  // Columns are completed before the backgrounds are noted, because the noting is given this
  // record.
  if (drawn.columns.type == 0) hctReadMTextColumnsXdata(drawing, header.xdata, &drawn);
  if (filled(drawing, header, &drawn))
    hctNoteMTextColumnBackgrounds(drawing, header.xdata, drawn);
  else
    hctTakeMTextColumnBackground(drawing, header.handle, &drawn);
  return drawn;
}

void hctNoteMTextColumnsAhead(HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data) {
  if (header.type != kHctEntMText || header.xdata == nullptr) return;
  HctMTextData drawn = data.mtext;
  if (filled(drawing, header, &drawn)) hctNoteMTextColumnBackgrounds(drawing, header.xdata, drawn);
}

// Points are row vectors, so the extrusion matrix multiplied in front acts before the move to
// origin: origin itself is not turned by the extrusion.
HctMatrix hctTextFrameMatrix(const HctPoint3d& origin, const HctPoint3d& xDirection, const HctPoint3d& extrusion,
                             const HctMatrix& transform, double scale) {
  HctMatrix m = transform;
  hctMatrixPreTranslate(origin, &m);
  HctMatrix ocs;
  hctMatrixSetIdentity(&ocs);
  if (!defaultExtrusion(extrusion) && hctArbitraryAxisMatrix(extrusion, &ocs)) hctMatrixMultiply(ocs, m, &m);
  // The x direction in the object coordinate system (its rows are orthonormal).
  const double x = xDirection.x * ocs.m[0][0] + xDirection.y * ocs.m[0][1] + xDirection.z * ocs.m[0][2];
  const double y = xDirection.x * ocs.m[1][0] + xDirection.y * ocs.m[1][1] + xDirection.z * ocs.m[1][2];
  // Only the direction counts, not its length: (0, 2, 0) under the default extrusion gives a
  // quarter turn, and a zero vector none.
  const double angle = x == 0 && y == 0 ? 0 : std::atan2(y, x);
  if (angle != 0 && std::isfinite(angle)) hctMatrixCompose(angle, &m);
  if (scale != 1.0 && std::isfinite(scale)) hctMatrixScaleAbout(scale, scale, scale, &m);
  return m;
}

// The caller owns the returned blob and frees it with hctBlobFree.
HctBlob* hctTextBlob(const char* text, size_t length) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  const bool written = stream != nullptr && hctStreamWrite(stream, text, length) == 1;
  // Closing is tested before written, so that a stream whose write failed is still closed.
  if (stream != nullptr && hctStreamClose(stream) == 1 && written) return blob;
  hctBlobFree(blob);
  return nullptr;
}

HctBlob* hctReadTextFile(const char* path) {
  struct stat info {};
  if (path == nullptr || stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kHctMaxTextFileSize)
    return nullptr;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  // The extra byte tells a file exactly at the limit, which is accepted, from a longer one.
  std::vector<char> bytes(static_cast<size_t>(kHctMaxTextFileSize) + 1);
  const size_t count = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (count > static_cast<size_t>(kHctMaxTextFileSize)) return nullptr;  // grew after the check
  bytes.resize(count);
  return hctTextBlob(bytes.data(), bytes.size());
}

int32_t hctDrawMTextEntity(HctDrawing* drawing, const HctEntityHeader& header, const void* data,
                           const HctMatrix& transform, int16_t colour, int16_t layerColour, int16_t inheritedColour,
                           int32_t marksLineWeight) {
  if (drawing == nullptr || data == nullptr) return 1;
  if (header.type == kHctEntMText) {
    // Must outlive the drawing: its destructor frees the kept text that longText may point to.
    const HctMTextToDraw drawn(drawing, header, *static_cast<const HctMTextData*>(data));
    const HctMTextData& mtext = drawn.mtext();
    const HctMatrix frame = hctTextFrameMatrix(mtext.insertion, mtext.xAxisDirection, header.extrusion, transform, 1.0);
    const HctMTextLeaderMarks& marks = mtext.leaderMarks;
    const bool framed = (mtext.backgroundFlags & kHctMTextFramed) != 0;
    // The render state is checked first because hctMTextFrameRequest dereferences it.
    const bool marked = (framed || marks.underline != kHctMTextUnderlineNone) && hctRenderState() != nullptr;
    // The margin is the background scale's excess over 1 in text heights: scale 1.5 and height 2
    // give 1. A frame takes precedence over an underline.
    if (marked)
      hctMTextFrameRequest() = {header.handle, (mtext.backgroundScale - 1) * mtext.textHeight,
                                hctResolveColour(marks.colour, inheritedColour, layerColour), marksLineWeight,
                                framed ? kHctMTextUnderlineNone : marks.underline, marks.leaderEnd};
    const int32_t result = hctDrawMText(drawing, mtext, frame, colour, layerColour, inheritedColour, 1);
    // drawFrame clears the request itself, but a blank text returns before reaching it.
    if (marked) hctMTextFrameRequest() = {};  // none left for another text
    return result;
  }
  // The second test keeps an entity of type 0 from matching a class number of 0.
  if (header.type == hctClassRText(drawing) && header.type != 0)
    return drawRText(drawing, header, *static_cast<const HctRTextData*>(data), transform, colour, layerColour,
                     inheritedColour);
  return 1;
}
