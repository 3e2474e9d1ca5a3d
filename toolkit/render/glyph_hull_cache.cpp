#include "toolkit/render/detail/glyph_hull_cache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/font.h"

namespace {

// One kept answer; a slot of a table looked into by code and request.
struct KeptHull {
  uint64_t scope = 0;  // the scope it was kept in (0: none)
  uint32_t code = 0;
  const HctFontRequest* request = nullptr;
  int32_t style = 0;
  std::string fileName, faceName;
  // The first bytes of the request's name fields as they were when the answer was kept.
  char filePrefix[16] = {}, facePrefix[16] = {};
  bool namesInPrefixes = false;  // both names end within their prefixes
  double advance = 0;
  int32_t kind = 0;
  std::vector<double> hull;
  HctRingBox box;  // of the hull
};

constexpr size_t kSlots = 512;
using HullSlots = std::array<KeptHull, kSlots>;

struct HullCache {
  int32_t depth = 0;
  uint64_t scope = 0;  // of the outermost open scope
  HctGlyphOutlineProc proc = nullptr;
  void* user = nullptr;
  // Made when a glyph is first asked for: held in the thread's own storage, the slots would
  // be cleared at the start of every run, whether it draws text or not.
  std::unique_ptr<HullSlots> slots;
};

// The toolkit draws on one thread at a time.
HullCache& cache() {
  static thread_local HullCache kept;
  return kept;
}

std::string_view requestName(const char* name) { return {name, strnlen(name, kHctFontRequestNameSize)}; }

KeptHull& slotOf(HullSlots& slots, uint32_t code, const HctFontRequest* request) {
  const auto at = reinterpret_cast<uintptr_t>(request) / alignof(HctFontRequest);
  return slots[(code * 31u + at * 131u) % kSlots];
}

// The cache's slots made (out of line: they are made once).
[[gnu::noinline]] void makeSlots(HullCache& kept) { kept.slots.reset(new (std::nothrow) HullSlots()); }

// The cache's slots, made at the first asking; null when they cannot be made.
HullSlots* slotsOf(HullCache& kept) {
  if (!kept.slots) makeSlots(kept);
  return kept.slots.get();
}

// Whether the first 16 bytes of a and b are the same, told in two word compares (memcmp of
// them is a library call).
bool samePrefix(const char* a, const char (&b)[16]) {
  uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof a0);
  std::memcpy(&a1, a + 8, sizeof a1);
  std::memcpy(&b0, b, sizeof b0);
  std::memcpy(&b1, b + 8, sizeof b1);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether the name field holds kept: its characters and the end after them (a name that
// fills the field has none).
bool sameName(const char (&field)[kHctFontRequestNameSize], const std::string& kept) {
  return std::memcmp(field, kept.c_str(), std::min(kept.size() + 1, sizeof field)) == 0;
}

// Whether both name fields of the request hold the slot's names, each told by its characters
// (out of line: the common case is told by the fields' first bytes alone).
[[gnu::noinline]] bool sameNames(const KeptHull& slot, const HctFontRequest* request) {
  return sameName(request->fileName, slot.fileName) && sameName(request->faceName, slot.faceName);
}

// The prefixes hold the name fields' first bytes as they were when the slot's names were taken
// from them: where they are still the same and each name ends among them, the fields hold the
// names; otherwise their characters tell.
bool sameGlyph(const KeptHull& slot, uint64_t scope, uint32_t code, const HctFontRequest* request) {
  if (slot.scope != scope || slot.code != code || slot.request != request || slot.style != request->style)
    return false;
  if (slot.namesInPrefixes && samePrefix(request->fileName, slot.filePrefix) &&
      samePrefix(request->faceName, slot.facePrefix))
    return true;
  return sameNames(slot, request);
}

bool keepable(const HctGlyphShape& shape) {
  return shape.pointCount == 0 && shape.ringCount == 0 && shape.hullCount >= 0 &&
         (shape.hullCount == 0 || shape.hull != nullptr);
}

void keep(KeptHull* slot, uint64_t scope, uint32_t code, const HctFontRequest* request, const HctGlyphShape& shape) {
  try {
    slot->scope = 0;
    slot->fileName.assign(requestName(request->fileName));
    slot->faceName.assign(requestName(request->faceName));
    std::memcpy(slot->filePrefix, request->fileName, sizeof slot->filePrefix);
    std::memcpy(slot->facePrefix, request->faceName, sizeof slot->facePrefix);
    slot->namesInPrefixes =
        slot->fileName.size() < sizeof slot->filePrefix && slot->faceName.size() < sizeof slot->facePrefix;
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

// The kept answer as the procedure gave it, and the box of its hull.
void handOut(const KeptHull& slot, HctGlyphShape* shape, const HctRingBox** hullBox) {
  *shape = HctGlyphShape{slot.advance, slot.kind, nullptr, 0, nullptr, 0, slot.hull.data(),
                         static_cast<int32_t>(slot.hull.size() / 2)};
  *hullBox = &slot.box;
}

// Answers handed out that were not kept or whose slot another answer took (process-wide, as
// the cache).
uint64_t gLost = 0;

// The procedure asked for a glyph not kept; its answer kept in slot where it can be (out of
// line: the kept answers are the common case).
[[gnu::noinline]] int32_t askAndKeep(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame,
                                     HctFontRequest* request, HctGlyphShape* shape, void* user, uint64_t scope,
                                     KeptHull* slot, const HctRingBox** hullBox) {
  const int32_t result = proc(code, frame, request, kHctGlyphWantHull, shape, user);
  if (result == 0 && keepable(*shape)) {
    if (slot->scope == scope) ++gLost;  // another glyph's answer, taken over
    keep(slot, scope, code, request, *shape);
    if (slot->scope == scope) *hullBox = &slot->box;
  }
  if (*hullBox == nullptr) ++gLost;
  return result;
}

// hctGlyphHull; with hold, its answer held where it is kept.
template <bool hold>
[[gnu::always_inline]] inline int32_t lookUp(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame,
                                             HctFontRequest* request, HctGlyphShape* shape, void* user,
                                             const HctRingBox** hullBox) {
  *hullBox = nullptr;
  HullCache& kept = cache();
  HullSlots* slots = kept.depth == 0 || request == nullptr ? nullptr : slotsOf(kept);
  if (slots == nullptr) {
    hctDropHeldHull();  // the procedure may change any request
    ++gLost;
    return proc(code, frame, request, kHctGlyphWantHull, shape, user);
  }
  if (kept.proc != proc || kept.user != user) {
    // Answers are kept for one procedure and user value in a scope.
    ++kept.scope;
    kept.proc = proc;
    kept.user = user;
  }
  KeptHull& slot = slotOf(*slots, code, request);
  int32_t result = 0;
  if (sameGlyph(slot, kept.scope, code, request)) {
    handOut(slot, shape, hullBox);
  } else {
    hctDropHeldHull();  // the procedure may change any request, and its answer takes the slot
    result = askAndKeep(proc, code, frame, request, shape, user, kept.scope, &slot, hullBox);
    if (*hullBox == nullptr) return result;
  }
  if (hold) gHctHeldHull = HctHeldHull{proc, user, request, &slot, code};
  return result;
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

HctGlyphHullScope::~HctGlyphHullScope() {
  hctDropHeldHull();
  --cache().depth;
}

int32_t hctGlyphHull(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame, HctFontRequest* request,
                     HctGlyphShape* shape, void* user, const HctRingBox** hullBox) {
  return lookUp<false>(proc, code, frame, request, shape, user, hullBox);
}

int32_t hctGlyphHullHeld(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame, HctFontRequest* request,
                         HctGlyphShape* shape, void* user, const HctRingBox** hullBox) {
  return lookUp<true>(proc, code, frame, request, shape, user, hullBox);
}

void hctHandOutHeldHull(HctGlyphShape* shape, const HctRingBox** hullBox) {
  handOut(*static_cast<const KeptHull*>(gHctHeldHull.kept), shape, hullBox);
  gHctHeldHull.proc = nullptr;
}

bool hctKeptGlyphHull(HctGlyphOutlineProc proc, uint32_t code, const HctFontRequest* request, void* user,
                      HctGlyphShape* shape, const HctRingBox** hullBox) {
  HullCache& kept = cache();
  if (kept.depth == 0 || request == nullptr || kept.proc != proc || kept.user != user || !kept.slots)
    return false;
  const KeptHull& slot = slotOf(*kept.slots, code, request);
  if (!sameGlyph(slot, kept.scope, code, request)) return false;
  handOut(slot, shape, hullBox);
  return true;
}

uint64_t hctGlyphHullsLost() { return gLost; }
