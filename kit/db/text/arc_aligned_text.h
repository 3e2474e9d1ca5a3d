// The arc-aligned text: one line of text whose characters stand one by one along a circular
// arc, each on a chord of a circle about the arc's centre, turned to follow it. It usually
// follows an arc entity: it keeps the arc's id, watches it as a persistent reactor and takes
// the arc's centre, radius, angles and normal whenever the arc changes; when the arc is erased
// it lets go of it and keeps drawing from its own values. Its font settings are its own.
// Drawing lays the characters out and keeps them in a cache of laid-out glyphs that later
// drawings replay; any change empties it.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/style_refs.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

// One laid-out character: its written form (one character, %% code or escape), width,
// advance, left edge, angle and radius, and where and which way it is drawn in the arc's plane.
struct QvArcTextGlyph {
  QvString text;
  double width = 0.0;
  double advance = 0.0;
  double leftEdge = 0.0;
  double angle = 0.0;
  double radius = 0.0;
  QvGePoint3d position;
  QvGeVector3d direction{1.0, 0.0, 0.0};
  bool underlined = false;
  QvGePoint3d underline[2];
};

class QvDbArcAlignedTextImpl : public QvTextStyleRef<QvDbEntityImpl> {
 public:
  QvString fontName;
  QvString bigFontName;
  std::int16_t bold = 0;
  std::int16_t italic = 0;
  std::int16_t characterSet = 0;
  std::int16_t pitchAndFamily = 0;
  std::int16_t underline = 0;
  std::int16_t shapeFont = 0;  // the font name names a shape file
  double textSize = 0.2;
  double widthFactor = 1.0;
  std::int32_t colorIndex = 256;  // kept and filed; drawing uses the entity's colour
  // Non-zero: the characters are laid out in reverse order.
  std::int16_t reversed = 0;
  // 1 fit between the offsets, 2 against the end angle, 3 against the start angle, 4 centred.
  std::int16_t alignment = 1;
  // 1 on the outside of the arc, anything else on the inside.
  std::int16_t position = 1;
  std::uint8_t flagByte = 0;  // kept and filed only
  // 1 reads clockwise, tops away from the centre; 2 counterclockwise, tops toward it.
  std::int16_t direction = 1;
  QvString text;
  double offsetFromArc = 0.0;
  double rightOffset = 0.0;  // from the start angle
  double leftOffset = 0.0;   // from the end angle
  QvGePoint3d center;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
  double characterSpacing = 0.0;
  QvDbObjectId arcId;
  std::vector<QvArcTextGlyph> glyphs;

  // The text as a file before 2007 holds it: with a big font, narrowed into the big font's code
  // page (characters it lacks as escapes); otherwise as it is, narrowed by the filer.
  QvString narrowTextForOldFiles() const;
  // The followed arc's centre, radius, angles and normal copied; the cache emptied.
  void copyArc(const QvDbObject& arc);
  // The entity's step; for R14 and older targets, which know no such text, it is replaced by
  // what it draws.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbArcAlignedText : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbArcAlignedText)

  explicit QvDbArcAlignedText(QvDbArcAlignedTextImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbArcAlignedTextImpl* arcTextImpl() const { return static_cast<QvDbArcAlignedTextImpl*>(impl()); }

  // Getters require read access (61), setters write access (62).
  QvString textString() const;
  void assignTextString(const QvString& text);
  double textSize() const;
  void assignTextSize(double size);
  std::int16_t alignment() const;
  void assignAlignment(std::int16_t alignment);
  std::int16_t textDirection() const;
  void assignTextDirection(std::int16_t direction);
  QvGePoint3d center() const;
  double radius() const;
  double startAngle() const;
  double endAngle() const;
  QvGeVector3d normal() const;
  void assignTextStyleId(QvDbObjectId style);
  // The followed arc (no access check).
  QvDbObjectId arcId() const { return arcTextImpl()->arcId; }
  // Follows arc (null: none): the new arc is opened for write (failure throws) and gets the
  // text as a persistent reactor, the old one loses it, and the arc's geometry is copied.
  void setArcId(QvDbObjectId arc);
  // The laid-out glyphs of the last drawing (empty after a change).
  const std::vector<QvArcTextGlyph>& glyphs() const { return arcTextImpl()->glyphs; }

  // The glyphs replayed from the cache, or laid out along the arc and kept.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void onClose() override;
  // The followed arc erased: the text lets go of it. Changed: the text takes its geometry.
  void eraseNotice(const QvDbObject* object, bool erasing) override;
  void modifyNotice(const QvDbObject* object) override;
  // What the text draws: one text per character, turned to follow the arc.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  // 137 for a matrix that is not uniformly scaled and orthogonal; otherwise centre, normal and
  // radius move with it, sizes and offsets keep their values.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

  QV_ROW_FILING_OVERRIDES;
};
using QvDbArcAlignedTextPtr = QvSmartPtr<QvDbArcAlignedText>;
