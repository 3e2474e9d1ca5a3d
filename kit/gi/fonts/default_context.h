// The default drawing context: every drawing setting at its default and the whole text and
// shape machinery, text and shapes drawn and measured through their style's fonts (loaded
// for database(), which a context bound to a drawing answers). It keeps no data; the database
// flag and the host object are left to the context bound to a drawing, so this class is never
// made by itself (its class has no creation function).
#pragma once

#include "kit/gi/context.h"
#include "kit/gi/text_style.h"
#include "kit/rx/rx_members.h"

class QvGiDefaultContext : public QvGiContext {
  QV_RX_DECLARE_MEMBERS(QvGiDefaultContext)

  // The style of drawTextSized: its fonts count as loaded from the start, so it never asks the
  // font services and draws with the font every new style starts with.
  class internalGiTextStyle : public QvGiTextStyle {
   public:
    internalGiTextStyle() { setFontLoaded(true); }
  };

  // The font file "simplex.shx", no big font, size 1, every look at its default; fonts not
  // loaded.
  void fillDefaultTextStyle(QvGiTextStyle& style) const override;
  // Text into sink (see qvDrawTextThroughFonts); the extrusion reaches the strokes of a
  // shape-font style.
  void drawText(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                const QvGeVector3d& direction, const QvGeVector3d& up, const char16_t* characters,
                std::int32_t count, bool raw, const QvGiTextStyle& style,
                const QvGeVector3d* extrusion) override;
  // drawText of the one character, raw.
  void drawTextRaw(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                   const QvGeVector3d& direction, const QvGeVector3d& up, char16_t character,
                   const QvGiTextStyle& style, const QvGeVector3d* extrusion) override;
  // Shape codes through the draw (see qvDrawShapeThroughFonts).
  void drawShape(QvGiCommonDraw& draw, QvGePoint3d& position, const std::int32_t* codes,
                 std::int32_t count, const QvGiTextStyle& style, std::uint32_t flags) override;
  void drawShapeSimple(QvGiCommonDraw& draw, QvGePoint3d& position, std::int32_t code,
                       const QvGiTextStyle& style) override;
  // Raw text of the given size through the draw's geometry, along +X in the XY plane, in a
  // style of its own whose fonts count as loaded (the default font every style starts with).
  void drawTextSized(QvGiCommonDraw& draw, const QvGePoint3d& position, double height,
                     double widthFactor, double obliquingAngle, const QvString& text) override;
  // The ink box in the style's units, never mirrored; both corners at the origin (and the end
  // position) when nothing is inked.
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count,
                   bool raw, QvGePoint3d& minPoint, QvGePoint3d& maxPoint,
                   QvGePoint3d* endPosition) const override;
  // The glyph box of one shape likewise.
  void shapeExtents(const QvGiTextStyle& style, std::int32_t code, QvGePoint3d& minPoint,
                    QvGePoint3d& maxPoint) const override;

  virtual void setDatabaseFlag24(bool on) = 0;
  // The object the host attached to this context (not owned); null for none.
  virtual QvRxObject* hostObject() const = 0;
  virtual void setHostObject(QvRxObject* object) = 0;
};
