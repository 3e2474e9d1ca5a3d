// The picture stream of an IMAGE: the picture's rows, clipped per viewport record like
// segments, as tagged records handed to the host's imageStrip procedure.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/bitmap_reader.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/detail/image_strip.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/view_setup.h"

namespace {

// The raster buffer: records gathered until they pass the hand-over size.
class StripWriter {
 public:
  explicit StripWriter(HctDrawing* drawing) : drawing_(drawing) {
    buffer_.reserve(kHctStripBufferSize);
  }
  // Hands over the remainder that never passed the hand-over size. The writer must therefore be
  // destroyed while the render state and the drawing still exist.
  ~StripWriter() { flush(); }

  template <typename T>
  void put(const T& value) {
    // Copies the value's bytes as they lie in memory, padding included, so T must be trivially
    // copyable and its layout is part of the stream format.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    buffer_.insert(buffer_.end(), p, p + sizeof value);
  }
  void putBytes(const std::vector<uint8_t>& bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
  // Ends a record: the buffer goes to the host once it holds more than the hand-over size.
  void endRecord() {
    // Tested only between records, so a record is not split over two hand-overs. Data put without
    // a following endRecord waits for a later flush.
    if (buffer_.size() > kHctStripHandOver) flush();
  }
  void flush() {
    const HctRenderState* state = hctRenderState();
    if (!buffer_.empty() && state && state->procs.imageStrip) {
      // The length is passed in 16 bits, so the hand-over size plus the largest single record has
      // to stay below 65536. The pixel limit on a span keeps records bounded.
      state->procs.imageStrip(buffer_.data(), static_cast<uint16_t>(buffer_.size()),
                              hctUserValue(drawing_));
    }
    // Cleared even when no strip procedure took the data; those records are dropped.
    buffer_.clear();
  }

 private:
  HctDrawing* drawing_;
  std::vector<uint8_t> buffer_;
};

// One picture being streamed into one viewport record.
struct RasterJob {
  HctDrawing* drawing;
  const HctImageData* image;
  const HctBitmapInfo* info;
  // Borrowed from buffers held by streamRecords, so a job must not outlive that call.
  const uint8_t* rows;
  size_t rowBytes;
  const HctMatrix* matrix;
  int32_t slot;
  bool mono;
};

HctVertex devicePoint(const RasterJob& job, double x, double y) {
  return hctProjectPoint(hctPixelToDrawing(*job.image, x, y), *job.matrix);
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// The pixels first..last of row y in the strip's pixel format.
std::vector<uint8_t> spanPixels(const RasterJob& job, int32_t y, int32_t first, int32_t last) {
  std::vector<uint8_t> out;
  const int32_t count = last - first + 1;
  // One bit a pixel, rounded up to whole bytes: 10 pixels take 17 / 8 = 2 bytes. The leftmost
  // pixel is the highest bit, so pixel 9 sets 0x40 in the second byte.
  if (job.mono) out.assign(static_cast<size_t>(count + 7) / 8, 0);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t c = hctBitmapPixel(*job.info, job.rows, job.rowBytes, first + i, y);
    if (job.mono) {
      if (c) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    } else {
      // Three bytes a pixel, lowest first and without row padding: 0x112233 is stored as 33, 22,
      // 11.
      out.insert(out.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                             static_cast<uint8_t>(c >> 16)});
    }
  }
  return out;
}

// One span record for pixels first..last of row y (at most kHctStripSpanPixels of them).
void writeSpan(const RasterJob& job, StripWriter* out, int32_t y, int32_t first, int32_t last) {
  const HctVertex a = devicePoint(job, first + 0.5, y + 0.5);
  const HctVertex b = devicePoint(job, last + 0.5, y + 0.5);
  const HctVertex o = devicePoint(job, 0, 0);
  const HctVertex across = devicePoint(job, 1, 0);
  const HctVertex down = devicePoint(job, 0, 1);
  // The step for one pixel is the difference of two projected points, which removes the matrix's
  // translation. It is measured at the picture's top left corner, whichever span is written.
  const double stepX = across.x - o.x, stepY = across.y - o.y;
  const HctStripSpan span{{a.x, a.y, double(first), double(last), stepX, stepY},
                          {b.x, b.y, 0, 0, 0, 0},
                          last - first + 1,
                          length(stepX, stepY),
                          length(down.x - o.x, down.y - o.y)};
  out->put(kHctStripSpanTag);
  out->put(span);
  out->putBytes(spanPixels(job, y, first, last));
  out->endRecord();
}

// The pixel range of one visible piece of row y: the pixels whose centres the piece covers
// (at least one), given as fractions t0 <= t1 of the row's width.
void writePiece(const RasterJob& job, StripWriter* out, int32_t y, double t0, double t1) {
  const int32_t w = job.info->width;
  // With a width of 100, t0 = 0.259 and t1 = 0.5 give pixels 25 to 49. The clamps keep the range
  // inside the row, and the lower bound of the second one leaves one pixel for an empty piece: 0.5
  // to 0.5 gives pixel 50.
  const int32_t first = std::clamp(static_cast<int32_t>(std::floor(t0 * w)), 0, w - 1);
  const int32_t last = std::clamp(static_cast<int32_t>(std::ceil(t1 * w)) - 1, first, w - 1);
  // Long pieces are cut into consecutive spans, each with its own projected end points, so that no
  // record exceeds the pixel limit.
  for (int32_t from = first; from <= last; from += kHctStripSpanPixels) {
    writeSpan(job, out, y, from, std::min(last, from + kHctStripSpanPixels - 1));
  }
}

// The row record of row y and the spans of its visible pieces.
void writeRow(const RasterJob& job, StripWriter* out, int32_t y, HctGrowBuffer* pieces) {
  // Written before the clip, so a row with nothing visible still appears in the stream and the
  // rows stay countable.
  out->put(kHctStripRowTag);
  out->endRecord();
  const HctVertex a = devicePoint(job, 0, y + 0.5);
  const HctVertex b = devicePoint(job, job.info->width, y + 0.5);
  const double from[2] = {a.x, a.y}, to[2] = {b.x, b.y};
  const int32_t count = hctClipDeviceSegment(job.drawing, from, to, job.slot, pieces);
  const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
  // Written as a negation so that a NaN length is refused along with zero. Either would spoil the
  // divisions below.
  if (count <= 0 || !(squared > 0)) return;
  const auto* piece = reinterpret_cast<const HctSegmentPiece*>(pieces->data);
  for (int32_t i = 0; i < count; ++i) {
    // Projects the piece's end onto the row to get its fraction of the width. For a row from (0,
    // 0) to (200, 0), a piece from x = 50 to 100 gives 0.25 and 0.5.
    double t0 = ((piece[i].x0 - a.x) * dx + (piece[i].y0 - a.y) * dy) / squared;
    double t1 = ((piece[i].x1 - a.x) * dx + (piece[i].y1 - a.y) * dy) / squared;
    // A piece may run against the row's direction, while writePiece needs its fractions in
    // ascending order.
    if (t0 > t1) std::swap(t0, t1);
    writePiece(job, out, y, std::clamp(t0, 0.0, 1.0), std::clamp(t1, 0.0, 1.0));
  }
}

void streamPicture(const RasterJob& job, StripWriter* out) {
  out->put(kHctStripPictureTag);
  out->put(HctStripPicture{job.info->width, job.info->height, job.mono ? 2 : 0});
  out->endRecord();
  // One buffer serves the clip of every row, so it is released once, after the last of them.
  HctGrowBuffer pieces{};
  for (int32_t y = 0; y < job.info->height; ++y) writeRow(job, out, y, &pieces);
  std::free(pieces.data);
}

std::vector<uint8_t> pictureBytes(const HctImageData& image) {
  // The slot is untyped, so the host's load procedure must have stored an HctBlob there; another
  // kind of object would be misread.
  auto* blob = static_cast<HctBlob*>(image.hostData[0]);
  std::vector<uint8_t> bytes;
  const int32_t size = hctBlobSize(blob);
  if (size <= 0) return bytes;
  HctStream* stream = hctStreamOpenRead(blob);
  if (!stream) return bytes;
  bytes.resize(static_cast<size_t>(size));
  // A failed read leaves no bytes at all, so a half-read picture does not reach the header check.
  if (!hctStreamRead(stream, bytes.data(), bytes.size())) bytes.clear();
  hctStreamFree(stream);
  return bytes;
}

// Streams the picture into every drawn record. False when there is nothing to stream.
bool streamRecords(HctDrawing* drawing, const HctImageData& image, const HctMatrix* transforms) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !transforms || !image.hostData[0]) return false;
  // Declared outside the try block beside rows, which can point into either buffer and must stay
  // valid until the last record is streamed.
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> expanded;
  HctBitmapInfo info;
  const uint8_t* rows = nullptr;
  size_t rowBytes = 0;
  try {
    bytes = pictureBytes(image);
    if (hctReadBitmapHeader(bytes.data(), bytes.size(), &info) != kHctBitmapOk ||
        !hctBitmapRows(bytes.data(), bytes.size(), &info, &expanded, &rows, &rowBytes)) {
      return false;
    }
    int32_t first = 0, last = -1;
    hctPictureRecordRange(view, &first, &last);
    // One writer serves all the records, so a hand-over can hold data of several viewports. It is
    // destroyed at the end of the block, which sends the rest before the function returns.
    StripWriter out(drawing);
    for (int32_t slot = first; slot <= last; ++slot) {
      if (!hctRecordDrawn(view, slot)) continue;
      streamPicture({drawing, &image, &info, rows, rowBytes, &transforms[slot], slot,
                     info.paletteCount == 2},
                    &out);
    }
  } catch (const std::bad_alloc&) {
    hctReportFatal(2);
    return false;
  }
  // Also reached when no record was drawn, so a readable picture without a visible viewport does
  // not fall back to the outline.
  return true;
}

}  // namespace

void hctDrawImageRaster(HctDrawing* drawing, const HctImageData& image,
                        const HctMatrix* transforms) {
  HctRenderState* state = hctRenderState();
  HctViewState* view = hctViewOf(drawing);
  if (!state || !view) return;
  bool streamed = false;
  if (state->procs.imageStrip) {
    const uint8_t savedExclusion = state->extentsExclusion;
    // Set only while the rows are streamed and only if the outline follows anyway. The saved value
    // is restored before the outline is drawn, so the outline runs under the caller's setting.
    if (view->imageFrame) state->extentsExclusion |= 1;
    streamed = streamRecords(drawing, image, transforms);
    state->extentsExclusion = savedExclusion;
  }
  if (!streamed) hctCountImageDrawnAsFrame();
  // The outline stands in for a picture that could not be streamed, or is added to a streamed one
  // when the view asks for frames.
  if (!streamed || view->imageFrame) hctDrawImageOutline(drawing, image, transforms);
}
