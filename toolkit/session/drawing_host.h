// The host a drawing is drawn into: every call the toolkit makes while a session draws one
// layout (device strokes and fills, colours, line widths, TrueType glyph outlines, file
// searches, progress, warnings) reaches the one host the session bound for that draw. Two
// sessions drawing at the same time each reach their own host.
//
// Only standard types cross here: the session turns the renderer's records into these.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One integer device point.
struct HctHostPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const HctHostPoint&, const HctHostPoint&) = default;
};

// The TrueType face a glyph is asked of, as the font services resolved it; the font services
// resolve a text style's request in the same form.
struct HctGlyphFace {
  std::string fileName;  // the font file the text style names (may be empty)
  std::string faceName;  // the resolved face's full name
  int32_t style = 0;     // the request's style word (character set and style bits; -1 none)
  bool substitute = false;  // the face found stands in for another family than the one asked
};

// The longest file or face name a font request holds, in bytes: a face whose name is longer
// cannot be handed back.
inline constexpr std::size_t kHctFontNameLimit = 511;

// The room of the name and path buffers of a file search, the final NUL included.
inline constexpr std::size_t kHctFilePathSize = 256;

// A glyph outline: the advance in the glyph's own units and its rings (filled), ringCounts[i]
// points each, stored one after another in points as x, y pairs, in the glyph's units with
// the pen already added; each ring closes back to its first point.
struct HctGlyphOutline {
  double advance = 0;
  std::vector<double> points;
  std::vector<int32_t> ringCounts;
  // The box of points (hctGlyphPointsBox) where the host keeps it with the rings (boxed);
  // otherwise the renderer finds it itself.
  std::array<double, 4> box{};
  bool boxed = false;
};

// The box of points (x, y pairs) into box as {x0, y0, x1, y1}, each the first of equal
// values, bit for bit the box the renderer finds for a glyph's rings. False, box left as it
// was, where there are no points or one is not finite.
bool hctGlyphPointsBox(std::span<const double> points, std::array<double, 4>& box);

// What measuring a glyph needs: its advance and the hull of its outline (hctGlyphHull), in
// the glyph's units without a pen. hull holds until the host is next called: a host that
// keeps its glyphs hands the hull it keeps, one that makes the hull makes it in room.
struct HctGlyphMetrics {
  double advance = 0;
  std::span<const double> hull;
  std::vector<double> room;
};

// The convex hull of the points of every ring of three points or more (rings as in
// HctGlyphOutline; a count beyond the points left ends the rings) into hull (cleared
// first): x, y pairs, counterclockwise from the lowest-leftmost point, without collinear
// points. Non-finite points are left out. Under an affine map the hull has the extremes of
// the points it was made from, so a box over the mapped hull is the box over the mapped rings.
void hctGlyphHull(std::span<const double> points, std::span<const int32_t> ringCounts,
                  std::vector<double>& hull);

// A TrueType glyph drawn whole on the device: its character and face, and the map from its
// units (the outline GlyphOutline gives at the pen (0, 0)) onto the device, x' = a x + c y +
// e, y' = b x + d y + f with matrix = {a, b, c, d, e, f}.
struct HctGlyphDraw {
  uint32_t code = 0;
  HctGlyphFace face;
  std::array<double, 6> matrix{};
};

// A line width in whole device units as pages take it: rounded half up, 0 when it is not
// finite, not positive or too large for 32 bits.
inline int32_t hctRoundLineWidth(double width) {
  const double rounded = width + 0.5;
  return std::isfinite(rounded) && rounded > 0 && rounded < 2147483647.0
             ? static_cast<int32_t>(rounded)
             : 0;
}

// The drawing format's colour-index palette the Color call's indexes name (0x00BBGGRR
// values): entry 0 black, 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white.
std::span<const uint32_t, 256> hctHostPalette();

// The colour a host is given, instead of an index, for what hides what was drawn under it
// (a wipeout's area, an image's frame): the page's own background.
inline constexpr int16_t kHctHostPaperColour = 1000;

// The files a drawing names that the host finds.
enum class HctFileKind {
  ExternalReference,  // the drawing file of an external reference
  Picture,            // the picture file of an image
};

class HctHost {
 public:
  virtual ~HctHost() = default;

  // --- Drawing calls, in device units.
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // One closed ring: points[first..last]; points holds exactly last + 1 points.
  virtual void Polygon(uint16_t first, uint16_t last, std::span<const HctHostPoint> points) = 0;
  // Rings stored one after another, counts[i] points each; at least one ring.
  virtual void PolyPolygon(std::span<const HctHostPoint> points,
                           std::span<const int32_t> counts) = 0;
  // A strip of triangles: every three consecutive points; at least one point.
  virtual void TriangleStrip(std::span<const HctHostPoint> points) = 0;
  // A TrueType glyph's rings, as PolyPolygon takes them, where no clip cut them: the glyph
  // and its map onto the device come with them, so that a host may draw the glyph as it
  // learnt it, once, placed by the map. By default the rings go to PolyPolygon.
  virtual void Glyph(const HctGlyphDraw& /*glyph*/, std::span<const HctHostPoint> points,
                     std::span<const int32_t> counts) {
    PolyPolygon(points, counts);
  }
  // What a clip left of a TrueType glyph's rings, as PolyPolygon takes them, with a flag a
  // ring (as many as counts): 1 where the ring winds the other way to the part of the glyph's
  // outline it is. The outline's winding, by which a glyph is filled under the non-zero rule,
  // is that of the rings with those reversed. By default the rings go to PolyPolygon.
  virtual void CutGlyph(std::span<const HctHostPoint> points, std::span<const int32_t> counts,
                        std::span<const uint8_t> /*reversed*/) {
    PolyPolygon(points, counts);
  }
  // The colour index (0 to 255) of what follows, or kHctHostPaperColour.
  virtual void Color(int16_t index) = 0;
  // The line width of what follows in device units, as the drawing's line weight gives it
  // in the drawn view (0 for none).
  virtual void LineWidth(double width) = 0;

  // --- Services.
  // The outline of character code in face, its rings moved by the pen (penX, penY).
  // False when the host draws no TrueType text or the glyph cannot be had.
  virtual bool GlyphOutline(uint32_t /*code*/, const HctGlyphFace& /*face*/, double /*penX*/,
                            double /*penY*/, HctGlyphOutline& /*outline*/) {
    return false;
  }
  // The advance and hull of character code in face, what measuring text asks for. By
  // default the hull of GlyphOutline's rings at the pen (0, 0); a host that keeps its
  // glyphs keeps their hulls too. False as GlyphOutline.
  virtual bool GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics);
  // The path of the file of kind the drawing names by name; empty when it is not found.
  virtual std::string FindFile(HctFileKind /*kind*/, std::string_view /*name*/) { return {}; }
  // How far the draw has come, 0 to 100.
  virtual void Progress(int32_t /*percent*/) {}
  // Whether the draw is to stop now (asked at every entity and every hundred segments);
  // once true, nothing more is drawn and the draw fails as stopped. False by default.
  virtual bool StopRequested() { return false; }
  // Something the drawing asked for that could not be drawn as stored, one line for a person
  // ("hatch 2B: its pattern needs ...").
  virtual void Warning(const std::string& /*text*/) {}
};

// The host a layout is measured with: it draws nothing and grows a box over every point the
// drawing calls reach it with; glyph outlines, file searches and progress go to the host the
// layout is then drawn into, so that measuring sees the same text and files.
class HctBoundsHost final : public HctHost {
 public:
  explicit HctBoundsHost(HctHost& services) : services_(services) {}

  void MoveTo(int32_t x, int32_t y) override { Grow({x, y}); }
  void LineTo(int32_t x, int32_t y) override { Grow({x, y}); }
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint> points) override { Grow(points); }
  void PolyPolygon(std::span<const HctHostPoint> points, std::span<const int32_t>) override {
    Grow(points);
  }
  void TriangleStrip(std::span<const HctHostPoint> points) override { Grow(points); }
  void Color(int16_t) override {}
  void LineWidth(double) override {}
  bool GlyphOutline(uint32_t code, const HctGlyphFace& face, double penX, double penY,
                    HctGlyphOutline& outline) override {
    return services_.GlyphOutline(code, face, penX, penY, outline);
  }
  bool GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) override {
    return services_.GlyphMetrics(code, face, metrics);
  }
  std::string FindFile(HctFileKind kind, std::string_view name) override {
    return services_.FindFile(kind, name);
  }
  void Progress(int32_t percent) override { services_.Progress(percent); }
  bool StopRequested() override { return services_.StopRequested(); }
  // What is drawn for real warns then; measuring warns nothing.
  void Warning(const std::string&) override {}

  // True until a point is seen; after that min and max hold the box (device units,
  // inclusive).
  bool empty() const { return empty_; }
  HctHostPoint min() const { return min_; }
  HctHostPoint max() const { return max_; }

 private:
  void Grow(HctHostPoint point) {
    if (empty_) {
      min_ = max_ = point;
      empty_ = false;
      return;
    }
    min_ = {point.x < min_.x ? point.x : min_.x, point.y < min_.y ? point.y : min_.y};
    max_ = {point.x > max_.x ? point.x : max_.x, point.y > max_.y ? point.y : max_.y};
  }
  void Grow(std::span<const HctHostPoint> points) {
    for (const HctHostPoint& point : points) Grow(point);
  }

  HctHost& services_;
  bool empty_ = true;
  HctHostPoint min_{};
  HctHostPoint max_{};
};
