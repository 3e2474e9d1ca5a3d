// What one draw of a SAT text sent through its request (primitives, vertices and warnings, in
// order, with the solid tolerances in force as each came), kept for the draws after it: a
// drawing shows the same solid once per view that holds it, and a text drawn again with the
// same settings is sent again from what was kept instead of being parsed and tessellated anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/solids/draw/sat_draw.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

// One draw's output, recorded while it is sent on to the caller.
class DrawnSolid {
 public:
  // Steps past this many are not kept: the draw is still sent whole, only not recorded.
  static constexpr size_t kMaxSteps = 1 << 16;

  // A request that sends everything to caller's procedures and records it here (caller and
  // this record must outlive it).
  HctSatDrawRequest recordingRequest(const HctSatDrawRequest& caller);
  // Sends the recorded steps through request's procedures, in the order they came and with the
  // tolerances they came with; the caller's tolerances are left as they were.
  void replay(const HctSatDrawRequest& request) const;
  // Whether every step was recorded.
  bool whole() const { return !overflowed_; }
  // Bytes the record holds.
  size_t bytes() const {
    return steps_.capacity() * sizeof(Step) + states_.capacity() * sizeof(SolidTolerances) + warningBytes_;
  }

 private:
  struct Step {
    enum Kind : int32_t { kBegin, kVertex, kEnd, kWarning, kTolerances } kind;
    int32_t value;  // the primitive kind, or the index of the warning or the tolerances
    double x, y, z;
  };
  bool record(const Step& step);

  static void begin(int32_t kind, void* self);
  static void end(void* self);
  static void vertex(double x, double y, double z, void* self);
  static void warn(const char* text, void* self);

  const HctSatDrawRequest* caller_ = nullptr;
  std::vector<Step> steps_;
  std::vector<std::string> warnings_;
  std::vector<SolidTolerances> states_;
  size_t warningBytes_ = 0;
  bool overflowed_ = false;
};

// The last draws kept, by text and settings (the text compared whole), within a byte budget.
class DrawnSolidCache {
 public:
  static constexpr size_t kMaxEntries = 32;
  static constexpr size_t kMaxBytes = size_t(8) << 20;

  // The record of a draw of text with request's settings, or null.
  const DrawnSolid* find(const std::string& text, const HctSatDrawRequest& request) const;
  // Keeps a whole record, dropping the oldest ones beyond the budget; a record larger than
  // the budget is not kept.
  void keep(std::string text, const HctSatDrawRequest& request, std::unique_ptr<DrawnSolid> drawn);
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string text;
    int32_t curveSegments, toleranceHint, splineIsolines;
    std::unique_ptr<DrawnSolid> drawn;
    size_t bytes() const { return text.size() + drawn->bytes(); }
  };
  std::vector<Entry> entries_;  // oldest first
};

// The cache hctDrawSatSolid keeps its draws in.
DrawnSolidCache& drawnSolidCache();
