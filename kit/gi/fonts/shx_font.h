// A shape font read from an SHX file of the shapes or unifont kind: the file image, its table
// of shapes by code with their cached glyphs, and the font information (ascent, descent,
// modes). Characters are drawn by running their shape programs (shape_program.h).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "kit/gi/font.h"
#include "kit/gi/fonts/shx_glyph.h"

class QvShxCursor;

class QvShxFont : public QvFont {
  QV_RX_DECLARE_MEMBERS(QvShxFont)

  // The largest file a shape font reads (bytes); a larger one is refused with code 55.
  static constexpr std::uint64_t kMaxFileBytes = 64u << 20;

  // A new font made through the registered descriptor: 254 before registration, 63 when the
  // descriptor makes another class.
  static QvSmartPtr<QvShxFont> createShxFont();

  std::uint32_t kindFlags() const override { return kind_; }
  void setKindFlags(std::uint32_t kind) { kind_ = kind; }
  bool hasShape(std::uint32_t code) const override;
  QvString fileName() const override { return fileName_; }
  void setFileName(const QvString& name) { fileName_ = name; }

  // 55 when the stream holds no shape file; a body that ends early or an index pointing past
  // the file throws QvError_InvalidIndex (28).
  QvResultCode load(QvStreamBuf* stream) override;
  // A built-in font: count records {code: 16 bits, offset: 32 bits} followed by dataLength
  // bytes of shape definitions, which become the file image.
  QvResultCode loadShapeTable(QvStreamBuf* stream, std::uint32_t count, std::uint32_t dataLength,
                              double ascent, double descent, std::uint8_t modes,
                              std::uint32_t kind);

  QvResultCode drawCharacter(std::uint32_t code, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                             const QvFontDrawOptions& record) override;
  QvResultCode drawCharacterOutline(std::uint32_t code, QvGePoint2d& advance,
                                    QvGiCommonDraw* draw,
                                    const QvFontDrawOptions& record) override;
  void measureCharacter(std::uint32_t code, QvGePoint2d& advance, QvGePoint3d* overline,
                        QvGePoint3d* underline, const QvFontDrawOptions& record) override;
  double ascent() const override { return ascent_; }
  double descent() const override { return descent_; }
  std::vector<std::uint16_t> availableCharacters() const override;
  bool hasDualOrientation() const override { return (modes_ & 0x02) != 0; }
  std::uint8_t modes() const { return modes_; }

  // The name of the shape (narrow, in the running code page); empty when code is not defined.
  QvString shapeName(std::uint32_t code) const override;
  // The first shape in code order named name; 0 when none.
  std::uint16_t shapeCodeByName(const QvString& name) const override;

  // The shape entry of code, or null.
  QvShxShapeEntry* findShape(std::uint32_t code) const;
  // The glyph to draw code with (the "?" shape standing in for a missing code), run when its
  // slot is not valid yet; null for code 0 and for a code with no stand-in.
  QvShxGlyph* cachedGlyph(std::uint32_t code, const QvFontDrawOptions& record,
                          bool useCacheWhenMeasuring);

  // The font whose shapes a big font draws missing sub-shapes from (null for none).
  QvFont* companion() const { return companion_.get(); }
  void setCompanion(QvFont* font) { companion_ = font; }
  // The character height that scales a big font's extended sub-shapes (0 in other fonts).
  virtual std::uint8_t subShapeHeight() const { return 0; }
  const std::vector<std::uint8_t>& image() const { return image_; }
  QvGePoint2d carriedScale() const { return carriedScale_; }

 protected:
  // Reads the whole stream into the file image; code 55 when it is longer than allowed.
  void readImage(QvStreamBuf* stream, std::uint64_t from);
  // Enters code at offset (an existing code keeps its first entry).
  void addShape(std::uint16_t code, std::uint32_t offset);
  // Room for count more shapes, ahead of adding them.
  void reserveShapes(std::size_t count) { shapes_.reserve(shapes_.size() + count); }
  // Code 28 unless offset lies inside the file image.
  void checkOffset(std::int64_t offset) const;
  void setMetrics(double ascent, double descent, std::uint8_t modes);

  std::uint32_t kind_ = 0;

 private:
  void readShapeIndex(QvShxCursor& cursor);
  void readUnifontRecords(QvShxCursor& cursor);
  // The name, ascent, descent and modes of the font information at offset (none: -1).
  void readFontInformation(std::int64_t offset);
  // The shape's name bytes (up to the first 0 or the end of the image).
  std::string_view nameBytes(const QvShxShapeEntry& entry) const;
  // The shapes in code order, each code once, under the lock: the entries added since the
  // last look are sorted in then (the first entry of a code kept).
  std::vector<QvShxShapeEntry>& sortedShapes() const;

  QvString fileName_;
  std::uint16_t firstCode_ = 0, lastCode_ = 0;
  QvSmartPtr<QvFont> companion_;
  std::vector<std::uint8_t> image_;
  // The shapes as the loader added them, sorted by sortedShapes while shapesSorted_ is false.
  mutable std::vector<QvShxShapeEntry> shapes_;
  mutable bool shapesSorted_ = true;
  mutable std::mutex lock_;
  double ascent_ = 0.0;
  double descent_ = 0.0;
  std::uint8_t modes_ = 0;
  QvGePoint2d carriedScale_{1.0, 1.0};
};

// A shape font or big font read from stream by its header kind, or null when the stream holds
// no shape file. The load's own result is not examined; its exceptions pass through.
QvSmartPtr<QvFont> qvCreateShapeFontFromStream(QvStreamBuf* stream);
