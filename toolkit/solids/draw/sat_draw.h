// The solid renderer's entry: reads one SAT text through the caller's procedure, parses it and
// draws every body's edges as line primitives through the caller's begin, vertex and end.
#pragma once

#include <cstddef>
#include <cstdint>

// Filled by the caller, read only. Every procedure gets userData as its last argument.
struct HctSatDrawRequest {
  // Copies up to capacity (always 512) bytes of SAT text into buffer and answers their count;
  // 0 (or a negative count) ends the text, a count above capacity is taken as capacity.
  int32_t (*readText)(char* buffer, int32_t capacity, void* userData);
  // kind 3: a connected line strip follows; kind 1: separate segments, vertices in pairs.
  void (*beginPrimitive)(int32_t kind, void* userData);
  // Closes the primitive begun last.
  void (*endPrimitive)(void* userData);
  // One vertex of the open primitive, in model coordinates (the body's transform applied).
  void (*addVertex)(double x, double y, double z, void* userData);
  void* userData;
  int32_t reserved;        // never read
  int32_t curveSegments;   // segments per curve span (callers pass 4); also the isoline count
  int32_t toleranceHint;   // 1 .. 10 selects the renderer's tolerances; any other value is 5
  int32_t splineIsolines;  // isolines per direction on spline surfaces (callers pass 0)
  // Optional: one line saying why nothing (or not everything) of the text was drawn: a text
  // the parser refuses, or a body that ran out of its vertex budget. When null the line goes
  // to standard error with the parser's own diagnostics; when set, the parser's diagnostics
  // are not written.
  void (*warning)(const char* text, void* userData);
};

// Parses the request's text and draws its bodies, the one read last first. Always answers 0:
// a text that cannot be parsed draws nothing (the warning says why), and neither does a model
// in the binary form (kHctSabMark), which is not parsed. Every call starts from
// the start-up tolerances and point box and leaves the process-wide ones as it found them.
// The text is read whole first (up to kHctSatTextKept bytes); a text drawn before with the
// same settings and a warning procedure gets the same calls again without being parsed.
// Not to be entered by two threads at once.
int32_t hctDrawSatSolid(const HctSatDrawRequest* request);

// Vertices one call may send before the rest of its bodies is dropped with a warning.
inline constexpr int64_t kHctSatVertexBudget = 1000000;
// Bytes of a text read ahead of its parse; a longer text is parsed as it is read, never kept.
inline constexpr size_t kHctSatTextKept = size_t(4) << 20;
