// Glyphs as forms: a glyph's outline is written once per document as a form, and every time
// the glyph is drawn the form is placed by a matrix in the fill colour of that moment.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/pdf/device_point.h"

struct PdfDrawContext;

// A glyph's form as the drawing procedures keep it for a conversion: its rings, their box,
// and each ring's paint level (its operators are GlyphFormContent's).
struct GlyphForm {
  std::array<float, 4> bbox{};
  std::vector<double> points;  // its rings as written (x, y pairs in glyph units)
  // The same in tenths of a unit, the numbers its operators are written with; empty when one
  // lies beyond 32 bits.
  std::vector<int32_t> tenths;
  std::vector<int32_t> counts;
  std::vector<int32_t> levels;  // RingLevels of its rings (non-zero) on the grid holes are told on
  // GlyphFormHoleClearance, measured at the kServedFillsBeforeClearance-th instance the form
  // serves (0 before), and the count of such instances up to it.
  double holeClearance = 0;
  int32_t servedFills = 0;
  uint32_t holeColour = 0;  // the page background it was made with
  bool holesPainted = true;
  // Instances filled as paths in the output document pathsDocument (a number of
  // PdfDrawContext::glyphDocument) before the form is placed there (see kGlyphPathsBeforeForm).
  int32_t pathsDrawn = 0;
  uint32_t pathsDocument = 0;
  // The id its form had in the writer that placed it last (0 before): the writer's lookup of
  // the form tries it first.
  int32_t formId = 0;
  // The name a document's writer keeps the form under (GlyphFormName of its key).
  std::string name;
};

// The key a glyph's form goes under: its face, style and character, hashed once as the
// record is made. The face name is the caller's: the record asks for a form, the context
// keeps a StoredGlyphFormKey.
struct GlyphFormKey {
  std::string_view faceName;
  int32_t style = 0;
  uint32_t code = 0;
  size_t hash = 0;

  GlyphFormKey(std::string_view face, int32_t glyphStyle, uint32_t glyphCode);
};

// A GlyphFormKey with its face name owned, as a context keeps it.
struct StoredGlyphFormKey {
  std::string faceName;
  int32_t style = 0;
  uint32_t code = 0;
  size_t hash = 0;

  explicit StoredGlyphFormKey(const GlyphFormKey& key)
      : faceName(key.faceName), style(key.style), code(key.code), hash(key.hash) {}
};

// The made hash of a key, stored or asked with; keys are the same when their face, style
// and character are.
struct GlyphFormKeyHash {
  using is_transparent = void;
  size_t operator()(const GlyphFormKey& key) const noexcept { return key.hash; }
  size_t operator()(const StoredGlyphFormKey& key) const noexcept { return key.hash; }
};
struct GlyphFormKeyEqual {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return a.code == b.code && a.style == b.style && a.faceName == b.faceName;
  }
};

// The glyph forms of a conversion, by key.
using GlyphFormMap = std::unordered_map<StoredGlyphFormKey, GlyphForm, GlyphFormKeyHash, GlyphFormKeyEqual>;

// Instances of a glyph filled as paths before its form is written and placed: a glyph drawn
// once stays a path, as a form and its placing cost more than one; from its second instance
// on, the form and its placings take fewer bytes, and less time to write, than its paths.
inline constexpr int32_t kGlyphPathsBeforeForm = 1;

// Device units a glyph must span (its width or height) to be placed as a form: the path of a
// smaller one is a few repeated points, which compress to less than a placing.
inline constexpr int64_t kSmallestFormGlyph = 8;

// True when the glyph whose rings on the device are points spans kSmallestFormGlyph units.
bool GlyphWorthAForm(std::span<const DevicePoint> points);

// A filled ring is written as a move to its first point, a line to each point after it and a
// line back to the first. A ring of fewer points than this writes a line to the first point
// right after the move as well: a line to where the path is paints nothing in a fill, but
// without it the path of a short ring is one of four lines or points, which renderers may
// take for a box and snap to pixels.
inline constexpr size_t kRingPointsWithoutRepeatedStart = 5;

// The ring's points the lines after the move go to, the first point again included for a
// short ring (see kRingPointsWithoutRepeatedStart).
inline size_t FirstRingLine(size_t ringPoints) {
  return ringPoints >= kRingPointsWithoutRepeatedStart ? 1 : 0;
}

// Most glyph forms a context keeps; past it those the current document has not filled as
// paths are forgotten and learnt again when drawn. The others keep their count, so a document
// drawing more glyphs than half of them keeps twice as many as it has filled.
inline constexpr size_t kMostGlyphForms = 4096;

// A form is placed half a device unit below and left of its map onto the device: the
// renderer truncates the points it hands over, which lie half a unit lower on average.
inline constexpr double kGlyphFormShift = 0.5;

// True when the form, placed by toDevice (glyph units onto the device, a b c d e f) and moved
// by kGlyphFormShift, has the instance's rings (counts) and puts each point within half a
// device unit of the instance's point (points, as the renderer handed them over): its edges
// are then those of the instance's path to within one device unit.
bool GlyphFormFits(const GlyphForm& form, const std::array<double, 6>& toDevice,
                   std::span<const DevicePoint> points, std::span<const int32_t> counts);

// GlyphWorthAForm(points) && GlyphFormFits(form, toDevice, points, counts), told in one pass
// over the points (two coordinates a step where the processor allows; their extremes are
// measured only when a few of them spread over the glyph do not span enough already).
bool GlyphFormServes(const GlyphForm& form, const std::array<double, 6>& toDevice,
                     std::span<const DevicePoint> points, std::span<const int32_t> counts);

// Instances a form serves before its holes' clearance is measured: the measure costs about as
// much as telling the holes of five or six instances, which it spares each instance after.
inline constexpr int32_t kServedFillsBeforeClearance = 6;

// The least distance (glyph units) from a ring's first point to an edge of another ring of
// the form, infinite for a single ring; 0 when too near for the grid its holes are told on to
// tell them as its points do, or when a coordinate lies beyond that grid.
double GlyphFormHoleClearance(const GlyphForm& form);

// True when an instance the form serves (GlyphFormServes) placed by toDevice has the form's
// paint levels, as RingLevels tells them on its points, for certain: each ring's first point
// lies farther from the other rings' edges (holeClearance mapped by the least stretch of
// toDevice) than the instance's points and edges can stray from the placed form's, so none
// of them can lie in a ring on the device unless it does in the form.
bool GlyphFormHolesHold(const GlyphForm& form, const std::array<double, 6>& toDevice);

// The operators of a form, in its glyph units: the outer rings filled in the colour the form
// is placed in, then the holes in the page background it was learnt for, then the islands in
// them in the placing colour again, and so on by paint level (holes left out when they are
// not painted). They are made in room, which grows as far as they need and is kept for the
// forms after.
struct GlyphFormRoom {
  std::unique_ptr<char[]> bytes;  // size bytes, unset until written
  size_t size = 0;
};
std::string GlyphFormContent(const GlyphForm& form, GlyphFormRoom& room);

// The name a document's writer keeps the form of the glyph under key: its face, style and
// character as text.
std::string GlyphFormName(const GlyphFormKey& key);

// The glyph's form under key as the context's settings draw it (the page background in its
// holes, no holes painted on Chinese systems); null until learnt.
GlyphForm* FindGlyphForm(PdfDrawContext& context, const GlyphFormKey& key);

// Learns the form of a glyph whose rings (ringCounts[i] points each, x, y pairs in glyph
// units at the origin) are given; rings of fewer than three points are left out, as the
// renderer leaves them out. Paint levels are told as the path form tells them (RingLevels,
// non-zero).
GlyphForm& LearnGlyphForm(PdfDrawContext& context, const GlyphFormKey& key,
                          std::span<const double> points, std::span<const int32_t> ringCounts);
