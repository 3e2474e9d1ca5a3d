// A TrueType font: one face read through FreeType (freetype_face.h), its glyphs converted
// once into closed contours with their face lists (holes by nesting) and kept per code. Glyph
// coordinates are font units in which the face's capital A stands 1000 high.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "kit/gi/fonts/face_match.h"
#include "kit/gi/fonts/font_table.h"
#include "kit/gi/fonts/freetype_face.h"
#include "kit/gi/fonts/glyph_faces.h"
#include "kit/gi/fonts/measured_walk.h"
#include "kit/gi/fonts/shx_glyph.h"
#include "kit/gi/fonts/truetype_engine.h"

class QvTrueTypeFont : public QvFont {
  QV_RX_DECLARE_MEMBERS(QvTrueTypeFont)

  // The font of face number index in path; null when the file holds no such face. A bold or
  // italic descriptor on a face that is neither makes the style synthetic: italic shears the
  // glyphs by 20 degrees, bold also draws each contour's outline (into a conveyor sink).
  static QvSmartPtr<QvTrueTypeFont> open(const QvString& path, const QvFontDescriptor& descriptor,
                                         int index = 0);

  std::uint32_t kindFlags() const override { return kTrueType; }
  bool hasShape(std::uint32_t) const override { return false; }
  QvString fileName() const override { return path_; }
  bool isShapeFont() const override { return false; }

  // A code with this bit set is a glyph code: the face's glyph of the number in the other bits
  // (placeCharacters answers them), drawn and measured like a character.
  static constexpr std::uint32_t kGlyphCodeBit = 0x80000000u;

  // Whether the characters are placed as a whole: they hold a script whose characters shaping
  // reorders or joins (QvFreeTypeFace::needsShaping).
  bool flagBit1(const std::vector<char16_t>& characters) const;
  // A glyph of a placed string, in font units: drawn offset from the pen, the pen then moved by
  // the drawn advance plus the adjustment (the shaped advance less the glyph's own); character
  // is the place in the string of the first character it draws.
  struct PlacedGlyph {
    std::uint32_t code = 0;
    std::uint32_t character = 0;
    QvGePoint2d offset;
    QvGePoint2d adjustment;
  };
  // The characters shaped into glyph codes to draw one after the other, left to right.
  std::vector<PlacedGlyph> placeCharacters(const std::vector<char16_t>& characters) const;

  // Codes below 32 draw nothing and leave the advance alone; a code the face lacks gives 29.
  QvResultCode drawCharacter(std::uint32_t code, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                             const QvFontDrawOptions& record) override;
  // The glyph's shell goes as a polyline through its first vertex and the first vertices
  // holding its least and greatest x and y (of those the shell's faces use); synthetic bold,
  // whose contours are drawn too, draws in full.
  QvResultCode drawCharacterForBox(std::uint32_t code, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                                   const QvFontDrawOptions& record) override;
  QvResultCode drawCharacterOutline(std::uint32_t code, QvGePoint2d& advance,
                                    QvGiCommonDraw* draw,
                                    const QvFontDrawOptions& record) override;
  void measureCharacter(std::uint32_t code, QvGePoint2d& advance, QvGePoint3d* overline,
                        QvGePoint3d* underline, const QvFontDrawOptions& record) override;
  // The capital A's height.
  double ascent() const override { return capHeight_; }
  // Below the baseline: negative.
  double descent() const override { return descent_; }
  double leading() const override { return height_ - (ascender_ - descent_); }
  double underlinePosition(double size) const override;
  double overlinePosition(double size) const override;
  std::vector<std::uint16_t> availableCharacters() const override;
  // The factor from the face's units to the font's.
  double scale() const { return scale_; }
  bool syntheticBold() const { return syntheticBold_; }
  bool syntheticItalic() const { return syntheticItalic_; }
  const QvFaceMetrics& faceMetrics() const { return face_->metrics(); }

  struct Glyph {
    QvPolyPolygon3d contours;  // each closed by repeating its first point
    QvGlyphShell shell;  // found when the glyph is first drawn with its faces
    bool facesBuilt = false;
    // The first vertex, then the first of the faces' vertices with the least x, the greatest
    // x, the least y and the greatest y (qvGlyphExtremes), and whether there are faces; found
    // when the glyph is first drawn for a box.
    std::vector<QvGePoint3d> extremes;
    bool hasFaces = false;
    bool extremesBuilt = false;
    QvGePoint2d advance;
    QvGePoint2d boxMin, boxMax;
  };
  // The glyph of code, built on first use; null when the face has none.
  const Glyph* glyph(std::uint32_t code);
  // Calls use with the walk of the text last measured by this font, under the font's lock.
  template <class Use>
  void useMeasuredWalk(const Use& use) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    use(measuredWalk_);
  }

 private:
  // These three run under the font's lock.
  Glyph* buildGlyph(std::uint32_t code);
  Glyph* keptGlyph(std::uint32_t code);
  // The glyph of a drawn code, its faces built, with advance set to its advance; null
  // (advance (0, 0)) when the face has none.
  const Glyph* drawnGlyph(std::uint32_t code, QvGePoint2d& advance);
  // The same with the glyph's extremes built instead of its faces.
  const Glyph* boxedGlyph(std::uint32_t code, QvGePoint2d& advance);
  // drawCharacter with the shell sent whole, or as its extremes.
  QvResultCode drawGlyph(std::uint32_t code, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                         const QvFontDrawOptions& record, bool extremesOnly);

  std::unique_ptr<QvFreeTypeFace> face_;
  QvString path_;
  double scale_ = 1.0;
  double capHeight_ = 1000.0;
  double ascender_ = 0.0;
  double descent_ = 0.0;
  double height_ = 0.0;
  double averageWidth_ = 0.0;
  bool syntheticBold_ = false;
  bool syntheticItalic_ = false;
  std::map<std::uint32_t, Glyph> glyphs_;
  QvMeasuredWalk measuredWalk_;
  std::recursive_mutex lock_;
};

// The engine the font table opens TrueType files through.
class QvFreeTypeEngine : public QvTrueTypeEngine {
  QV_RX_DECLARE_MEMBERS(QvFreeTypeEngine)

  // The face of path; with an empty path, the face the font configuration matches best for the
  // descriptor's typeface (up to its first " &"), weight and slant, a stand-in family
  // included. Null when there is no face.
  QvSmartPtr<QvFont> createFont(const QvString& path, const QvFontDescriptor& descriptor) override;

 private:
  QvFontConfiguration fonts_;
};
