// OLE frames: the picture behind the frame's head goes to the host's oleConvert procedure,
// and what it hands back is placed per viewport record through the oleFrame procedure.
#include "toolkit/render/detail/ole_frame.h"

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr int32_t kCopyPiece = 512;

// Reads the head's corners and copies the data after the head into a new blob. Null when the
// data are too short or cannot be read.
HctBlob* splitOleData(const HctOle2FrameData& ole, HctPoint3d* corners) {
  const int32_t size = hctBlobSize(ole.data);
  if (size <= kHctOleHeadSize || ole.dataLength > size) return nullptr;
  HctStream* in = hctStreamOpenRead(ole.data);
  HctBlob* out = in ? hctBlobNew(kHctDefaultChunkSize) : nullptr;
  HctStream* writer = out ? hctStreamOpenWrite(out) : nullptr;
  bool ok = writer && hctStreamSeek(in, 2);
  for (int i = 0; ok && i < 4; ++i) ok = hctStreamReadPoint3d(in, &corners[i].x);
  ok = ok && hctStreamSeek(in, kHctOleHeadSize);
  uint8_t piece[kCopyPiece];
  for (int32_t left = size - kHctOleHeadSize; ok && left > 0;) {
    const int32_t n = left < kCopyPiece ? left : kCopyPiece;
    ok = hctStreamRead(in, piece, static_cast<size_t>(n)) &&
         hctStreamWrite(writer, piece, static_cast<size_t>(n));
    left -= n;
  }
  if (writer) ok = hctStreamClose(writer) && ok;
  if (in) hctStreamFree(in);
  if (!ok && out) {
    hctBlobFree(out);
    out = nullptr;
  }
  return out;
}

}  // namespace

void hctDrawOleFrame(HctDrawing* drawing, const HctOle2FrameData& ole,
                     const HctMatrix* transforms) {
  const HctRenderState* state = hctRenderState();
  if (!state || !state->procs.oleConvert || !state->procs.oleFrame || !transforms) return;
  HctPoint3d corners[4];
  HctBlob* data = splitOleData(ole, corners);
  if (!data) return;
  HctBlob* picture = nullptr;
  state->procs.oleConvert(data, &picture, hctUserValue(drawing));
  hctBlobFree(data);
  if (!picture) return;
  hctPlaceOleFrame(drawing, corners, transforms, picture, hctBlobSize(picture));
  hctBlobFree(picture);
}

int32_t hctPlaceOleFrame(HctDrawing* drawing, const HctPoint3d* corners,
                         const HctMatrix* transforms, HctBlob* picture, int32_t byteCount) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !corners || !transforms) return 1;
  int32_t first = 0, last = -1;
  hctPictureRecordRange(view, &first, &last);
  for (int32_t slot = first; slot <= last; ++slot) {
    if (!hctRecordDrawn(view, slot)) continue;
    HctOleFrame frame{picture, byteCount, 0, 0, 0, 0, 0, nullptr};
    // The SOLID corner order: the ring c0, c1, c2, c3 is given as c0, c1, c3, c2.
    hctFillSolidInViewport(drawing, corners[0], corners[1], corners[3], corners[2], transforms,
                           slot, transforms[slot], &frame);
  }
  return 1;
}
