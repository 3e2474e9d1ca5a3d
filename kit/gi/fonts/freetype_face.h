// A TrueType face read through FreeType: its metrics and each glyph's outline in font units,
// as contours of a start point and runs of line points and quadratic points (cubic curves
// flattened into lines), as common/glyph_outline reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ge/point2d.h"

struct QvOutlineRun {
  enum Kind : int { kLine = 1, kQuadratic = 2 };
  Kind kind = kLine;
  // Line runs: the points reached. Quadratic runs: control points, the on-curve point between
  // two consecutive ones implied, then the end point on the curve.
  std::vector<QvGePoint2d> points;
};

struct QvOutlineContour {
  QvGePoint2d start;
  std::vector<QvOutlineRun> runs;
};

// What a glyph's read gives besides its runs, in font units: the advance, the outline's
// control box, and how many points and contours the outline holds.
struct QvGlyphMeasures {
  QvGePoint2d advance;
  QvGePoint2d boxMin, boxMax;
  std::size_t pointCount = 0;
  std::size_t contourCount = 0;
};

struct QvGlyphOutline {
  std::vector<QvOutlineContour> contours;
  QvGePoint2d advance;
  QvGePoint2d boxMin, boxMax;  // the outline's control box
};

class OutlineRunSink;

// What the face says of itself, in font units.
// One glyph of a shaped string, in font units: the face's glyph index, the unit of the string
// its characters start at (cluster), where it stands from the pen (offset), how far it moves
// the pen (advance) and how far its own advance would (own).
struct QvShapedGlyph {
  std::uint32_t index = 0;
  std::uint32_t cluster = 0;
  QvGePoint2d offset;
  QvGePoint2d advance;
  QvGePoint2d own;
};

struct QvFaceMetrics {
  double unitsPerEm = 0.0;
  double ascender = 0.0;
  double descender = 0.0;  // negative below the baseline
  double height = 0.0;
  double averageWidth = 0.0;
  std::string family;
  bool bold = false;
  bool italic = false;
};

class QvFreeTypeFace {
 public:
  // Face number index of the file (0 unless the file is a collection); null when the file
  // cannot be read or holds no scalable face of that number.
  static std::unique_ptr<QvFreeTypeFace> open(const std::string& path, int index = 0);
  ~QvFreeTypeFace();
  QvFreeTypeFace(const QvFreeTypeFace&) = delete;
  QvFreeTypeFace& operator=(const QvFreeTypeFace&) = delete;

  const QvFaceMetrics& metrics() const { return metrics_; }
  // The outline of the character code (Unicode); false when the face has no glyph for it.
  bool outline(std::uint32_t code, QvGlyphOutline& out) const;
  // The outline of the face's glyph number index; false (out then holding no more than a
  // part) when there is no such glyph or its outline is malformed.
  bool glyphOutline(std::uint32_t index, QvGlyphOutline& out) const;
  // The face's glyph number index read straight into sink, its measures set before the first
  // run goes; false when there is no such glyph or its outline is malformed (sink holding
  // what it received before).
  bool glyphRuns(std::uint32_t index, QvGlyphMeasures& measures, OutlineRunSink& sink) const;
  // glyphRuns of the glyph of the character code (Unicode).
  bool characterRuns(std::uint32_t code, QvGlyphMeasures& measures, OutlineRunSink& sink) const;
  // Whether the characters (16-bit units, surrogate pairs decoded) hold one of a script whose
  // characters shaping reorders or joins: the right-to-left scripts, the Indic scripts and
  // those of South-East Asia, Tibetan and Mongolian.
  static bool needsShaping(const std::vector<char16_t>& characters);
  // needsShaping asking HarfBuzz the script of every character (needsShaping asks only when a
  // character stands at or above the Hebrew block).
  static bool holdsScriptShapingChanges(const std::vector<char16_t>& characters);
  // The characters shaped by HarfBuzz into the face's glyphs in visual order, left to right:
  // the text cut into runs of one script (characters common to all scripts join the run they
  // stand in), each run shaped in its script's direction, the runs of a text whose first
  // script is written right to left laid out from the right. A number in a right-to-left run
  // (European digits, the separators between them, a sign leading them) is a left-to-right run
  // of its own there and reads as written.
  std::vector<QvShapedGlyph> shape(const std::vector<char16_t>& characters) const;
  // The character codes the face maps, ascending.
  std::vector<std::uint32_t> characters() const;

 private:
  struct Library;
  // The face's glyph number of the character code; 0 when it has none.
  std::uint32_t glyphIndex(std::uint32_t code) const;
  QvFreeTypeFace() = default;
  std::shared_ptr<Library> library_;
  void* face_ = nullptr;
  QvFaceMetrics metrics_;
};
