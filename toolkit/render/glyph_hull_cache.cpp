#include "toolkit/render/detail/glyph_hull_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/font.h"

namespace {

// One kept answer; a slot of a table looked into by code and request.
struct KeptHull {
  uint64_t scope = 0;  // the scope it was kept in (0: none)
  uint16_t code = 0;
  const HctFontRequest* request = nullptr;
  int32_t style = 0;
  std::string fileName, faceName;
  double advance = 0;
  int32_t kind = 0;
  std::vector<double> hull;
  HctRingBox box;  // of the hull
};

constexpr size_t kSlots = 512;

struct HullCache {
  int32_t depth = 0;
  uint64_t scope = 0;  // of the outermost open scope
  HctGlyphOutlineProc proc = nullptr;
  void* user = nullptr;
  std::array<KeptHull, kSlots> slots;
};

// The toolkit draws on one thread at a time.
HullCache& cache() {
  static thread_local HullCache kept;
  return kept;
}

std::string_view requestName(const char* name) { return {name, strnlen(name, kHctFontRequestNameSize)}; }

KeptHull& slotOf(uint16_t code, const HctFontRequest* request) {
  const auto at = reinterpret_cast<uintptr_t>(request) / alignof(HctFontRequest);
  return cache().slots[(code * 31u + at * 131u) % kSlots];
}

// Whether the name field holds kept: its characters and the end after them (a name that
// fills the field has none).
bool sameName(const char (&field)[kHctFontRequestNameSize], const std::string& kept) {
  return std::memcmp(field, kept.c_str(), std::min(kept.size() + 1, sizeof field)) == 0;
}

bool sameGlyph(const KeptHull& slot, uint64_t scope, uint16_t code, const HctFontRequest* request) {
  return slot.scope == scope && slot.code == code && slot.request == request && slot.style == request->style &&
         sameName(request->fileName, slot.fileName) && sameName(request->faceName, slot.faceName);
}

bool keepable(const HctGlyphShape& shape) {
  return shape.pointCount == 0 && shape.ringCount == 0 && shape.hullCount >= 0 &&
         (shape.hullCount == 0 || shape.hull != nullptr);
}

void keep(KeptHull* slot, uint64_t scope, uint16_t code, const HctFontRequest* request, const HctGlyphShape& shape) {
  try {
    slot->scope = 0;
    slot->fileName.assign(requestName(request->fileName));
    slot->faceName.assign(requestName(request->faceName));
    slot->hull.assign(shape.hull, shape.hull + 2 * static_cast<size_t>(shape.hullCount));
    slot->code = code;
    slot->request = request;
    slot->style = request->style;
    slot->advance = shape.advance;
    slot->kind = shape.kind;
    slot->box = hctPairsRingBox(slot->hull.data(), slot->hull.size() / 2);
    slot->scope = scope;
  } catch (const std::bad_alloc&) {
    slot->scope = 0;  // not kept: the next call asks again
  }
}

}  // namespace

HctGlyphHullScope::HctGlyphHullScope() {
  HullCache& kept = cache();
  if (kept.depth++ == 0) {
    ++kept.scope;
    kept.proc = nullptr;
    kept.user = nullptr;
  }
}

HctGlyphHullScope::~HctGlyphHullScope() { --cache().depth; }

int32_t hctGlyphHull(HctGlyphOutlineProc proc, uint16_t code, HctTextFrame* frame, HctFontRequest* request,
                     HctGlyphShape* shape, void* user, const HctRingBox** hullBox) {
  *hullBox = nullptr;
  HullCache& kept = cache();
  if (kept.depth == 0 || request == nullptr) return proc(code, frame, request, kHctGlyphWantHull, shape, user);
  if (kept.proc != proc || kept.user != user) {
    // Answers are kept for one procedure and user value in a scope.
    ++kept.scope;
    kept.proc = proc;
    kept.user = user;
  }
  KeptHull& slot = slotOf(code, request);
  if (sameGlyph(slot, kept.scope, code, request)) {
    *shape = HctGlyphShape{};
    shape->advance = slot.advance;
    shape->kind = slot.kind;
    shape->hull = slot.hull.data();
    shape->hullCount = static_cast<int32_t>(slot.hull.size() / 2);
    *hullBox = &slot.box;
    return 0;
  }
  const int32_t result = proc(code, frame, request, kHctGlyphWantHull, shape, user);
  if (result == 0 && keepable(*shape)) {
    keep(&slot, kept.scope, code, request, *shape);
    if (slot.scope == kept.scope) *hullBox = &slot.box;
  }
  return result;
}
