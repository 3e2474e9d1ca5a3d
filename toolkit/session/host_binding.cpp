#include "toolkit/session/detail/host_binding.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "toolkit/core/colour_palette.h"
#include "toolkit/core/font.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/runtime.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"

static_assert(kHctHostPaperColour == kHctPaperColour,
              "a host is given the renderer's paper colour as it is");
static_assert(kHctFontNameLimit + 1 == kHctFontRequestNameSize);
static_assert(kHctFilePathSize == kHctFontFilePathSize);

namespace {

// Most rings and points a glyph shape hands the renderer.
constexpr int32_t kMostRings = std::numeric_limits<int16_t>::max();
constexpr std::size_t kMostPoints = std::numeric_limits<int32_t>::max() / 64;

int32_t OnGlyphOutline(uint32_t code, HctTextFrame* frame, HctFontRequest* font, int32_t wants,
                       HctGlyphShape* shape, void* user) {
  if (!shape) return 1;
  *shape = HctGlyphShape{};
  HctHostBinding* binding = HctHostBinding::Of(user);
  if (!binding || !frame || !font) return 1;
  try {
    binding->Glyph(code, *font, frame->penX, frame->penY, wants, shape);
    return 0;
  } catch (const std::bad_alloc&) {
    *shape = HctGlyphShape{};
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

// An external reference that cannot be opened or drawn is told among the drawing's warnings.
void OnXrefFailed(const char* path, void* /*user*/) { hctWarnXrefFailed(path); }
// An image's picture file the host cannot find is told by its name as the drawing gives it.
void OnImageOpen(const char* name, void** /*drawingHostField*/, void* user) {
  HctHostBinding* binding = HctHostBinding::Of(user);
  if (!binding || !name || name[0] == '\0') return;
  try {
    if (binding->host().FindFile(HctFileKind::Picture, name).empty()) hctWarnMissingImageFile(name);
  } catch (const std::bad_alloc&) {
  }
}

void OnViewProgress(int16_t percent, void* user) {
  if (HctHostBinding* binding = HctHostBinding::Of(user)) binding->host().Progress(percent);
}

int32_t OnStopAsked(void* user) {
  HctHostBinding* binding = HctHostBinding::Of(user);
  return binding != nullptr && binding->host().StopRequested() ? 1 : 0;
}

}  // namespace

void HctRequestFace::Rebuild(std::string& name, Head& head, const Name& request) {
  name.assign(request, strnlen(request, sizeof request));
  std::memcpy(head.data(), request, kHeadSize);
}

std::span<const uint32_t, 256> hctHostPalette() { return kHctColourPalette; }

// A drawing may also be drawn into a plain device (the renderer's own tests and tools do);
// only a binding answers the services.
HctHostBinding* HctHostBinding::Of(void* userValue) {
  auto* device = static_cast<HctDevice*>(userValue);
  // The class is final, so a device is a binding exactly when its type is: the type test
  // costs far less than a cast that searches the hierarchy, and the procedures ask per entity.
  return device != nullptr && typeid(*device) == typeid(HctHostBinding) ? static_cast<HctHostBinding*>(device)
                                                                        : nullptr;
}

void* HctHostBinding::userValue() { return hctDeviceUserValue(this); }

// The renderer's points and the host's are the same two 32-bit integers: the list is copied
// as bytes at once.
static_assert(std::is_trivially_copyable_v<HctHostPoint> && std::is_trivially_copyable_v<HctDevicePoint>);
static_assert(sizeof(HctHostPoint) == sizeof(HctDevicePoint) && offsetof(HctHostPoint, x) == offsetof(HctDevicePoint, x) &&
              offsetof(HctHostPoint, y) == offsetof(HctDevicePoint, y));
static_assert(std::is_same_v<decltype(HctHostPoint::x), decltype(HctDevicePoint::x)> &&
              std::is_same_v<decltype(HctHostPoint::y), decltype(HctDevicePoint::y)>);

std::span<const HctHostPoint> HctHostBinding::HostPoints(std::span<const HctDevicePoint> points) {
  // The list only grows, so that a longer list after a shorter one sets no points twice.
  if (points_.size() < points.size()) points_.resize(points.size());
  if (!points.empty()) std::memcpy(static_cast<void*>(points_.data()), points.data(), points.size_bytes());
  return std::span<const HctHostPoint>(points_).first(points.size());
}

void HctHostBinding::Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) {
  host_.Polygon(ring.first, ring.last, HostPoints(points));
}

void HctHostBinding::PolyPolygon(std::span<const HctDevicePoint> points,
                                 std::span<const int32_t> counts) {
  host_.PolyPolygon(HostPoints(points), counts);
}

void HctHostBinding::GlyphFill(const HctGlyphInstance& glyph, std::span<const HctDevicePoint> points,
                               std::span<const int32_t> counts) {
  if (glyph.reversedRings != nullptr) {
    host_.CutGlyph(HostPoints(points), counts, std::span<const uint8_t>(glyph.reversedRings, counts.size()));
    return;
  }
  // A glyph without its request is filled with an empty face.
  static const HctFontRequest kNoRequest{};
  draw_.code = glyph.code;
  drawFrom_.Assign(draw_.face, glyph.font ? *glyph.font : kNoRequest);
  std::copy(std::begin(glyph.matrix), std::end(glyph.matrix), draw_.matrix.begin());
  host_.Glyph(draw_, HostPoints(points), counts);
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
  hctSetXrefFailProc(OnXrefFailed);
  hctSetImageOpenProc(OnImageOpen);
  hctSetViewProgressProc(OnViewProgress);
  hctSetStopProc(OnStopAsked);
}

bool HctHostBinding::Glyph(uint32_t code, const HctFontRequest& font, double penX, double penY,
                           int32_t wants, HctGlyphShape* shape) {
  *shape = HctGlyphShape{};
  faceFrom_.Assign(face_, font);
  const HctGlyphFace& face = face_;
  outline_.points.clear();
  outline_.ringCounts.clear();
  outline_.boxed = false;
  metrics_.hull = {};
  if ((wants & kHctGlyphWantOutline) != 0) {
    if (!host_.GlyphOutline(code, face, penX, penY, outline_)) return false;
    shape->advance = outline_.advance;
  }
  if ((wants & kHctGlyphWantHull) != 0 || wants == 0) {
    if (!host_.GlyphMetrics(code, face, metrics_)) return false;
    shape->advance = metrics_.advance;
  }
  // A count the 32-bit fields cannot hold, or one beyond the points given, ends the rings.
  const std::size_t pairs = outline_.points.size() / 2;
  std::size_t used = 0;
  for (const int32_t count : outline_.ringCounts) {
    if (count < 0 || static_cast<std::size_t>(count) > pairs - used || shape->ringCount == kMostRings) break;
    used += static_cast<std::size_t>(count);
    ++shape->ringCount;
  }
  if (used > kMostPoints) {
    shape->ringCount = 0;
    used = 0;
  }
  shape->points = outline_.points.data();
  shape->pointCount = static_cast<int32_t>(used);
  shape->ringCounts = outline_.ringCounts.data();
  // The host's box holds for every point it gave: for the points handed on only where all are.
  if (outline_.boxed && used == pairs && used > 0) shape->box = outline_.box.data();
  const std::size_t hull = std::min(metrics_.hull.size() / 2, kMostPoints);
  shape->hull = metrics_.hull.data();
  shape->hullCount = static_cast<int32_t>(hull);
  shape->kind = shape->ringCount > 0 || hull > 0 ? kHctGlyphFill : 0;
  return true;
}
