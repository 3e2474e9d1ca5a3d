#include "kit/gi/fonts/text_drawing.h"

#include <optional>

#include "kit/ge/extents3d.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/conveyor/transform_stage.h"
#include "kit/gi/font.h"
#include "kit/gi/font_services.h"
#include "kit/gi/text_iterator.h"
#include "kit/gi/text_style.h"

namespace {

const QvFont* asFont(const QvSmartPtr<QvRxObject>& object) {
  return dynamic_cast<const QvFont*>(object.get());
}

// The style with its fonts loaded: the given one when it already is, else a loaded copy.
class LoadedStyle {
 public:
  LoadedStyle(const QvGiTextStyle& style, QvDbDatabase* database) : style_(&style) {
    if (style.isFontLoaded()) return;
    copy_.emplace(style);
    copy_->loadFonts(database);
    style_ = &*copy_;
  }
  const QvGiTextStyle& style() const { return *style_; }
  // The main font; the built-in font when the style has none.
  QvSmartPtr<QvFont> font() const {
    if (const QvFont* loaded = asFont(style_->font())) return QvSmartPtr<QvFont>(const_cast<QvFont*>(loaded));
    if (const QvSmartPtr<QvDbFontServices> services = qvFontServices()) return services->defaultFont();
    return QvSmartPtr<QvFont>();
  }
  const QvFont* bigFont() const { return asFont(style_->bigFont()); }

 private:
  const QvGiTextStyle* style_;
  std::optional<QvGiTextStyle> copy_;
};

// Calls draw(font, code, pen, record) for each character, the pen in units of the main font's
// ascent; answers the pen after the last one.
template <class Draw>
QvGePoint2d walkCharacters(const LoadedStyle& loaded, const char16_t* characters,
                           std::int32_t count, bool raw, Draw draw) {
  const QvSmartPtr<QvFont> font = loaded.font();
  QvGePoint2d pen;
  if (font.get() == nullptr || characters == nullptr) return pen;
  const QvFont* big = loaded.bigFont();
  QvTextIterator it(characters, count, raw, QvCodePageId(loaded.style().codePage()), font.get(), big);
  QvFontCharacterRecord record;
  record.tracking = loaded.style().trackingFactor();
  for (char16_t c = it.nextChar(); c != 0 || it.isEmptyChar(); c = it.nextChar()) {
    if (it.isEmptyChar()) continue;
    QvFont* drawing = const_cast<QvFont*>(it.isFromBigFont() && big != nullptr ? big : font.get());
    const double unit = drawing->ascent() > 0.0 ? drawing->ascent() : 1.0;
    record.flags = 0;
    if (it.isUnderlined()) record.flags |= QvFontCharacterRecord::kUnderline;
    if (it.isOverlined()) record.flags |= QvFontCharacterRecord::kOverline;
    QvGePoint2d advance;
    draw(*drawing, std::uint32_t(c), pen, unit, record, advance);
    pen.x += advance.x / unit;
  }
  return pen;
}

// The map of a glyph drawn in font units (unit per ascent) with its origin at the pen.
QvGeTransform3d glyphMap(const QvGePoint3d& position, const QvGeVector3d& direction,
                         const QvGeVector3d& up, const QvGePoint2d& pen, double unit) {
  QvGeVector3d normal = direction.cross(up);
  if (normal.normalizeReturningLength() == 0.0) normal = QvGeVector3d(0.0, 0.0, 1.0);
  QvGeTransform3d map;
  map.setFromFrame(position + direction * pen.x + up * pen.y, direction / unit, up / unit, normal);
  return map;
}

}  // namespace

void qvDrawTextThroughFonts(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                            const QvGeVector3d& direction, const QvGeVector3d& up,
                            const char16_t* characters, std::int32_t count, bool raw,
                            const QvGiTextStyle& style, QvDbDatabase* database) {
  const LoadedStyle loaded(style, database);
  QvGiXform stage;
  stage.output().setSink(&sink);
  walkCharacters(loaded, characters, count, raw,
                 [&](QvFont& font, std::uint32_t code, const QvGePoint2d& pen, double unit,
                     const QvFontCharacterRecord& record, QvGePoint2d& advance) {
                   stage.setMatrix(glyphMap(position, direction, up, pen, unit));
                   font.drawCharacter(code, advance, &stage, record);
                 });
}

QvTextMeasure qvMeasureTextThroughFonts(const QvGiTextStyle& style, const char16_t* characters,
                                        std::int32_t count, bool raw, QvDbDatabase* database) {
  const LoadedStyle loaded(style, database);
  const QvGeVector3d direction(style.textSize() * style.xScale(), 0.0, 0.0);
  const QvGeVector3d up(0.0, style.textSize(), 0.0);
  QvGiExtAccum box;
  QvGiXform stage;
  stage.output().setSink(&box.geometry());
  const QvGePoint2d end = walkCharacters(
      loaded, characters, count, raw,
      [&](QvFont& font, std::uint32_t code, const QvGePoint2d& pen, double unit,
          const QvFontCharacterRecord& record, QvGePoint2d& advance) {
        stage.setMatrix(glyphMap(QvGePoint3d(), direction, up, pen, unit));
        font.drawCharacter(code, advance, &stage, record);
      });
  QvTextMeasure measure;
  measure.end = QvGePoint3d(end.x * direction.x, 0.0, 0.0);
  QvGeExtents3d ink;
  if (box.extents(ink)) {
    measure.hasInk = true;
    measure.inkMin = ink.minPoint();
    measure.inkMax = ink.maxPoint();
  }
  return measure;
}
