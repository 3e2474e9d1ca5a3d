#include "toolkit/session/detail/host_binding.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/font.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/render_state.h"

static_assert(kHctHostPaperColour == kHctPaperColour,
              "a host is given the renderer's paper colour as it is");
static_assert(kHctFontNameLimit + 1 == kHctFontRequestNameSize);
static_assert(kHctFilePathSize == kHctFontFilePathSize);

namespace {

// Largest number of contours, and of segments per contour, a shape's 16-bit counts hold.
constexpr std::size_t kMaxShapeCount = std::numeric_limits<int16_t>::max();

int32_t OnGlyphOutline(uint16_t code, HctTextFrame* frame, HctFontRequest* font,
                       HctGlyphShape* shape, void* user) {
  if (!shape) return 1;
  std::memset(shape, 0, sizeof *shape);
  HctHostBinding* binding = HctHostBinding::Of(user);
  if (!binding || !frame || !font) return 1;
  try {
    const HctGlyphFace face{hctRequestName(font->fileName), hctRequestName(font->faceName),
                            font->style};
    HctGlyphOutline outline;
    if (!binding->host().GlyphOutline(code, face, frame->penX, frame->penY, outline)) return 0;
    return hctToGlyphShape(outline, shape) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return 1;
  }
}

// path receives at least 256 bytes; a path that does not fit is not found.
void OnFindXrefFile(char* name, char* path, void* user) {
  if (!path) return;
  path[0] = '\0';
  HctHostBinding* binding = HctHostBinding::Of(user);
  if (!binding || !name) return;
  try {
    const std::string found = binding->host().FindFile(HctFileKind::ExternalReference, name);
    if (found.size() < kHctFontFilePathSize) std::memcpy(path, found.c_str(), found.size() + 1);
  } catch (const std::bad_alloc&) {
  }
}

void OnViewProgress(int16_t percent, void* user) {
  if (HctHostBinding* binding = HctHostBinding::Of(user)) binding->host().Progress(percent);
}

// A blob holding the contour's segments; null when memory is short.
HctBlob* ContourBlob(const HctGlyphContour& contour, std::size_t segments) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  if (!blob) return nullptr;
  HctStream* stream = hctStreamOpenWrite(blob);
  const bool written =
      stream && hctStreamWrite(stream, contour.segments.data(), segments * 4 * sizeof(double));
  const bool closed = stream && hctStreamClose(stream);
  if (written && closed) return blob;
  hctBlobFree(blob);
  return nullptr;
}

void FreeGlyphShape(HctGlyphShape* shape) {
  if (shape->contours)
    for (int16_t i = 0; i < shape->contourCount; ++i) hctBlobFree(shape->contours[i]);
  hctSysFree(shape->contours);
  hctSysFree(shape->entryCounts);
  std::memset(shape, 0, sizeof *shape);
}

}  // namespace

std::span<const uint32_t, 256> hctHostPalette() { return kHctColourPalette; }

// A drawing may also be drawn into a plain device (the renderer's own tests and tools do);
// only a binding answers the services.
HctHostBinding* HctHostBinding::Of(void* userValue) {
  return dynamic_cast<HctHostBinding*>(static_cast<HctDevice*>(userValue));
}

void* HctHostBinding::userValue() { return hctDeviceUserValue(this); }

std::span<const HctHostPoint> HctHostBinding::HostPoints(std::span<const HctDevicePoint> points) {
  points_.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) points_[i] = {points[i].x, points[i].y};
  return points_;
}

void HctHostBinding::Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) {
  host_.Polygon(ring.first, ring.last, HostPoints(points));
}

void HctHostBinding::PolyPolygon(std::span<const HctDevicePoint> points,
                                 std::span<const int32_t> counts) {
  host_.PolyPolygon(HostPoints(points), counts);
}

void HctHostBinding::TriangleStrip(std::span<const HctDevicePoint> points) {
  host_.TriangleStrip(HostPoints(points));
}

void HctHostBinding::Lineweight(int32_t code) {
  host_.LineWidth(drawing_ ? hctLineweightToDevice(drawing_, code) : 0.0);
}

void hctInstallHostProcs() {
  hctInstallDeviceProcs();
  hctSetGlyphOutlineProc(OnGlyphOutline);
  hctSetXrefSearchProc(OnFindXrefFile);
  hctSetViewProgressProc(OnViewProgress);
}

bool hctToGlyphShape(const HctGlyphOutline& outline, HctGlyphShape* shape) {
  if (!shape) return false;
  std::memset(shape, 0, sizeof *shape);
  shape->advance = outline.advance;
  std::vector<const HctGlyphContour*> kept;
  for (const HctGlyphContour& contour : outline.contours) {
    const std::size_t segments = contour.segments.size() / 4;
    if (segments > 0 && segments <= kMaxShapeCount && kept.size() < kMaxShapeCount)
      kept.push_back(&contour);
  }
  if (kept.empty()) return true;
  auto** blobs = static_cast<HctBlob**>(hctSysMalloc(kept.size() * sizeof(HctBlob*)));
  auto* counts = static_cast<int16_t*>(hctSysMalloc(kept.size() * sizeof(int16_t)));
  if (blobs) std::memset(blobs, 0, kept.size() * sizeof(HctBlob*));
  shape->contours = blobs;
  shape->entryCounts = counts;
  if (!blobs || !counts) {
    FreeGlyphShape(shape);
    return false;
  }
  for (const HctGlyphContour* contour : kept) {
    const std::size_t segments = contour->segments.size() / 4;
    HctBlob* blob = ContourBlob(*contour, segments);
    if (!blob) {
      FreeGlyphShape(shape);
      return false;
    }
    blobs[shape->contourCount] = blob;
    counts[shape->contourCount] = static_cast<int16_t>(segments);
    ++shape->contourCount;
  }
  shape->kind = kHctGlyphFill | kHctGlyphRendererOwns;
  return true;
}
