// The interface of every loaded font (shape fonts, big fonts and TrueType fonts): its kind,
// which codes it draws, its metrics, and the drawing of one character into a geometry sink in
// font units. A null font pointer stands for "no font" (kind 0).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/wide_string.h"

class QvGiCommonDraw;
class QvGiConveyorGeometry;
class QvStreamBuf;

// What the caller tells a font with every character it draws or measures.
struct QvFontDrawOptions {
  static constexpr std::uint8_t kVertical = 0x02;
  static constexpr std::uint8_t kUnderline = 0x04;
  static constexpr std::uint8_t kOverline = 0x08;
  static constexpr std::uint8_t kClosingCall = 0x10;
  static constexpr std::uint8_t kMeasureOnly = 0x40;

  std::uint8_t flags = 0;
  double tracking = 1.0;

  bool has(std::uint8_t bit) const { return (flags & bit) != 0; }
};

class QvFont : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvFont)

  // Kind flags.
  static constexpr std::uint32_t kBigFont = 0x01;
  static constexpr std::uint32_t kUnifont = 0x02;
  static constexpr std::uint32_t kShapesVersion1 = 0x04;
  static constexpr std::uint32_t kShapesVersion11 = 0x08;
  static constexpr std::uint32_t kSymbolsHigh = 0x10;
  static constexpr std::uint32_t kTrueType = 0x20;
  static constexpr std::uint32_t kSymbolsLow = 0x40;
  static constexpr std::uint32_t kPlusMinus177 = 0x80;
  static constexpr std::uint32_t kShapes11File = 0x100;

  virtual std::uint32_t kindFlags() const = 0;
  virtual bool hasShape(std::uint32_t code) const = 0;
  // Big fonts answer true and name their lead bytes; every other font is no big font.
  virtual bool isBigFont() const { return false; }
  virtual bool isEscapeCode(std::uint32_t /*byte*/) const { return false; }
  // The file the font was loaded from (empty when not from a file).
  virtual QvString fileName() const { return QvString(); }

  // Reads the font from the stream; a result code (0 when loaded).
  virtual QvResultCode load(QvStreamBuf* /*stream*/) { return eQvNotImplementedYet; }
  // Draws code into sink (may be null: only the advance is wanted) and gives the pen's
  // advance in font units; 0, or 29 when the font has neither the code nor a stand-in.
  virtual QvResultCode drawCharacter(std::uint32_t /*code*/, QvGePoint2d& advance,
                                     QvGiConveyorGeometry* /*sink*/,
                                     const QvFontDrawOptions& /*record*/) {
    advance = QvGePoint2d();
    return eQvNotImplementedYet;
  }
  // As drawCharacter into a sink that keeps no more than the box of the points it is given,
  // each coordinate mapped on its own (x from x alone, y from y alone: an extents accumulator
  // behind such a map). A font may send fewer points, as long as they give that sink the same
  // box; this one draws the character in full.
  virtual QvResultCode drawCharacterForBox(std::uint32_t code, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                                           const QvFontDrawOptions& record) {
    return drawCharacter(code, advance, sink, record);
  }
  // As drawCharacter, into the draw's primitive sink (draw may be null).
  virtual QvResultCode drawCharacterOutline(std::uint32_t /*code*/, QvGePoint2d& advance,
                                            QvGiCommonDraw* /*draw*/,
                                            const QvFontDrawOptions& /*record*/) {
    advance = QvGePoint2d();
    return eQvNotImplementedYet;
  }
  // The advance of code and, when asked, the under- and overline segments (two points each).
  virtual void measureCharacter(std::uint32_t /*code*/, QvGePoint2d& /*advance*/,
                                QvGePoint3d* /*overline*/, QvGePoint3d* /*underline*/,
                                const QvFontDrawOptions& /*record*/) {}
  virtual double ascent() const { return 0.0; }
  virtual double descent() const { return 0.0; }
  // Every code the font draws, in ascending order.
  virtual std::vector<std::uint16_t> availableCharacters() const { return {}; }
  double height() const { return ascent() + descent(); }
  virtual double leading() const { return 0.0; }
  virtual double underlinePosition(double size) const { return -0.2 * size; }
  virtual double overlinePosition(double size) const { return 1.2 * size; }
  virtual bool isShapeFont() const { return true; }
  // The name of the shape of code (shape fonts name their shapes); empty when none.
  virtual QvString shapeName(std::uint32_t /*code*/) const { return QvString(); }
  // The first shape in code order named name; 0 when none.
  virtual std::uint16_t shapeCodeByName(const QvString& /*name*/) const { return 0; }
  virtual bool hasDualOrientation() const { return false; }
};
