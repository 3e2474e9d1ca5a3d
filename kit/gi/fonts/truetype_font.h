// A TrueType font: one face read through FreeType (freetype_face.h), its glyphs converted
// once into closed contours with their face lists (holes by nesting) and kept per code. Glyph
// coordinates are font units in which the face's capital A stands 1000 high.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "kit/gi/fonts/font_table.h"
#include "kit/gi/fonts/freetype_face.h"
#include "kit/gi/fonts/shx_glyph.h"
#include "kit/gi/fonts/truetype_engine.h"

class QvTrueTypeFont : public QvFont {
  QV_RX_DECLARE_MEMBERS(QvTrueTypeFont)

  // The font of the face in path; null when the file holds no face.
  static QvSmartPtr<QvTrueTypeFont> open(const QvString& path, const QvFontDescriptor& descriptor);

  std::uint32_t kindFlags() const override { return kTrueType; }
  bool hasShape(std::uint32_t) const override { return false; }
  QvString fileName() const override { return path_; }
  bool isShapeFont() const override { return false; }

  // Codes below 32 draw nothing and leave the advance alone; a code the face lacks gives 29.
  QvResultCode drawCharacter(std::uint32_t code, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                             const QvFontCharacterRecord& record) override;
  QvResultCode drawCharacterOutline(std::uint32_t code, QvGePoint2d& advance,
                                    QvGiCommonDraw* draw,
                                    const QvFontCharacterRecord& record) override;
  void measureCharacter(std::uint32_t code, QvGePoint2d& advance, QvGePoint3d* overline,
                        QvGePoint3d* underline, const QvFontCharacterRecord& record) override;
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
  const QvFaceMetrics& faceMetrics() const { return face_->metrics(); }

  struct Glyph {
    QvPolyPolygon3d contours;  // each closed by repeating its first point
    std::vector<std::int32_t> faces;
    std::int32_t covered = 0;
    bool facesBuilt = false;
    QvGePoint2d advance;
    QvGePoint2d boxMin, boxMax;
  };
  // The glyph of code, built on first use; null when the face has none.
  const Glyph* glyph(std::uint32_t code);

 private:
  Glyph* buildGlyph(std::uint32_t code);
  const Glyph* glyphWithFaces(std::uint32_t code);
  // The glyph of a drawn code with advance set to its advance; null (advance (0, 0)) when the
  // face has none.
  const Glyph* drawnGlyph(std::uint32_t code, QvGePoint2d& advance);

  std::unique_ptr<QvFreeTypeFace> face_;
  QvString path_;
  double scale_ = 1.0;
  double capHeight_ = 1000.0;
  double ascender_ = 0.0;
  double descent_ = 0.0;
  double height_ = 0.0;
  double averageWidth_ = 0.0;
  std::map<std::uint32_t, Glyph> glyphs_;
  std::recursive_mutex lock_;
};

// The engine the font table opens TrueType files through.
class QvFreeTypeEngine : public QvTrueTypeEngine {
  QV_RX_DECLARE_MEMBERS(QvFreeTypeEngine)

  // Null for an empty path (faces are found by their files only) or a file with no face.
  QvSmartPtr<QvFont> createFont(const QvString& path, const QvFontDescriptor& descriptor) override;
};
