// The hulls the glyphOutline procedure handed out for glyphs asked for their hull alone, kept
// while one MText is drawn: its layout asks for each glyph's hull when it measures the text,
// again when it measures each line before drawing it, and only then for the outline; and
// while a measuring pass is drawn, which fills every glyph as its hull.
#pragma once

#include <cstdint>

#include "toolkit/render/device_procs.h"
#include "toolkit/render/detail/ring_place.h"

struct HctFontRequest;

// Keeps the answers from its making to its end (scopes may nest: the outermost one keeps).
class HctGlyphHullScope {
 public:
  HctGlyphHullScope();
  ~HctGlyphHullScope();
  HctGlyphHullScope(const HctGlyphHullScope&) = delete;
  HctGlyphHullScope& operator=(const HctGlyphHullScope&) = delete;
};

// proc(code, frame, request, kHctGlyphWantHull, shape, user), the answer kept in a scope: a
// glyph of the same code and request (same record, same names and style) asked of the same
// procedure and user value again in the scope gets the kept advance, kind and hull (which
// stay valid until the next call). Only answers without an outline and with a hull that is
// there are kept; a failing call is not. *hullBox becomes the hctPairsRingBox of the hull
// of a kept answer (null otherwise), valid as long as the hull.
int32_t hctGlyphHull(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame, HctFontRequest* request,
                     HctGlyphShape* shape, void* user, const HctRingBox** hullBox);
// The answer hctGlyphHull would hand out for the glyph without asking the procedure: true with
// *shape and *hullBox set as it sets them when one is kept in the scope for this procedure
// and user value; false, with nothing set, otherwise.
bool hctKeptGlyphHull(HctGlyphOutlineProc proc, uint32_t code, const HctFontRequest* request, void* user,
                      HctGlyphShape* shape, const HctRingBox** hullBox);

// How many answers hctGlyphHull and hctGlyphHullHeld handed out since the process began that
// a glyph asked for again would not find kept: those they did not keep, and kept ones whose
// slot another glyph's answer took. Answers dropped all at once because the scope is asked
// for another procedure or user value are not counted: a caller that looks for kept answers
// after such a drop finds them missing (hctKeptGlyphHull answers false).
uint64_t hctGlyphHullsLost();

// A kept answer held from a glyph's measuring for its drawing right after it, which takes it
// (hctTakeHeldHull) instead of looking the glyph up again. Whatever could change the answer or
// the request drops it: every call of the procedure (through the cache or for an outline), a
// scope's end, and the end of the glyph's drawing (HctHeldHullDrop).
struct HctHeldHull {
  HctGlyphOutlineProc proc = nullptr;  // null: nothing is held
  void* user = nullptr;
  const HctFontRequest* request = nullptr;
  const void* kept = nullptr;  // the cache's slot of the answer
  uint32_t code = 0;
};

// The thread's held answer (the toolkit draws on one thread at a time).
inline thread_local HctHeldHull gHctHeldHull;

// hctGlyphHull, its answer held where it is kept (nothing is held otherwise).
int32_t hctGlyphHullHeld(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame, HctFontRequest* request,
                         HctGlyphShape* shape, void* user, const HctRingBox** hullBox);
// The held answer handed out as hctKeptGlyphHull hands it out, and no longer held.
void hctHandOutHeldHull(HctGlyphShape* shape, const HctRingBox** hullBox);

inline void hctDropHeldHull() { gHctHeldHull.proc = nullptr; }

// Whether an answer is held for the glyph (same procedure, user value, code and request record).
inline bool hctHoldsHull(HctGlyphOutlineProc proc, uint32_t code, const HctFontRequest* request, void* user) {
  const HctHeldHull& held = gHctHeldHull;
  return held.proc != nullptr && held.proc == proc && held.user == user && held.code == code && held.request == request;
}

// The answer held for the glyph (hctHoldsHull), taken: true with *shape and *hullBox set as
// hctKeptGlyphHull sets them; false, with nothing set, when none is held for it.
inline bool hctTakeHeldHull(HctGlyphOutlineProc proc, uint32_t code, const HctFontRequest* request, void* user,
                            HctGlyphShape* shape, const HctRingBox** hullBox) {
  if (!hctHoldsHull(proc, code, request, user)) return false;
  hctHandOutHeldHull(shape, hullBox);
  return true;
}

// Drops the held answer at its end, however the glyph's drawing ends.
struct HctHeldHullDrop {
  HctHeldHullDrop() = default;
  ~HctHeldHullDrop() { hctDropHeldHull(); }
  HctHeldHullDrop(const HctHeldHullDrop&) = delete;
  HctHeldHullDrop& operator=(const HctHeldHullDrop&) = delete;
};
