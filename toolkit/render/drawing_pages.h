// What the pages of one drawing share from one draw to the next, held by whoever holds the
// drawing (a session holds one for its open drawing): its warning list (drawing_warnings.h:
// the lines kept and counted, each told once for all its pages, and their bounds) and its
// budget of work (draw_budget.h: the hatch pattern pieces and block-reference pieces its
// pages may still draw). While a scope is open over it the renderer keeps into it, spends it
// and takes from it; without one, the renderer's calls use the renderer's own list and
// budget. So two drawings held at once, each drawn, opened or closed between the other's
// pages, never begin, spend or tell each other's.
#pragma once

#include <cstdint>

struct HctRenderState;
struct HctWarningList;

class HctDrawingPages {
 public:
  HctDrawingPages();
  ~HctDrawingPages();
  HctDrawingPages(const HctDrawingPages&) = delete;
  HctDrawingPages& operator=(const HctDrawingPages&) = delete;

  // Begins them again, as for another drawing: every line is new and none is counted, the
  // whole budget is left (the renderer's list and budget in force while a scope over them is
  // open).
  void Begin();

 private:
  friend class HctDrawingPagesScope;
  HctWarningList* warnings_ = nullptr;  // null until a line is kept
  double hatchPiecesLeft_;
  int64_t cellsDrawn_ = 0;
  bool inForce_ = false;  // a scope over them is open
};

// While it lives, the renderer's warning list and budget are those of pages; as it closes
// they go back to pages and the renderer has its own again. A scope opened over pages already
// in force does nothing. Nothing without a renderer.
class HctDrawingPagesScope {
 public:
  explicit HctDrawingPagesScope(HctDrawingPages& pages);
  ~HctDrawingPagesScope();
  HctDrawingPagesScope(const HctDrawingPagesScope&) = delete;
  HctDrawingPagesScope& operator=(const HctDrawingPagesScope&) = delete;

 private:
  HctDrawingPages* pages_ = nullptr;  // null for a scope that does nothing
  // The renderer's own list and budget, handed back as the scope closes.
  HctWarningList* warnings_ = nullptr;
  double hatchPiecesLeft_ = 0;
  int64_t cellsDrawn_ = 0;
};
