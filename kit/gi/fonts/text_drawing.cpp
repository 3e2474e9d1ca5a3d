#include "kit/gi/fonts/text_drawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "kit/ge/extents3d.h"
#include "kit/gi/conveyor/add_extrusion.h"
#include "kit/gi/conveyor/conveyor_ends.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/conveyor/transform_stage.h"
#include "kit/gi/font.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/gi/font_services.h"
#include "kit/gi/text_iterator.h"
#include "kit/gi/text_style.h"
#include "kit/rx/likely_type_cast.h"
#include "kit/rx/raise.h"

namespace {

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
    if (const QvFont* loaded = style_->loadedFont()) return QvSmartPtr<QvFont>(const_cast<QvFont*>(loaded));
    if (const QvSmartPtr<QvDbFontServices> services = qvFontServices()) return services->defaultFont();
    return QvSmartPtr<QvFont>();
  }
  const QvFont* bigFont() const { return style_->loadedBigFont(); }

 private:
  const QvGiTextStyle* style_;
  std::optional<QvGiTextStyle> copy_;
};

// The options every character starts with: vertical from the style, and for raw text the
// style's underline and overline (other text takes them from its own toggles).
QvFontDrawOptions startingOptions(const QvGiTextStyle& style, bool raw) {
  QvFontDrawOptions record;
  record.tracking = style.trackingFactor();
  if (style.isVertical()) record.flags |= QvFontDrawOptions::kVertical;
  if (raw) {
    if (style.isUnderlined()) record.flags |= QvFontDrawOptions::kUnderline;
    if (style.isOverlined()) record.flags |= QvFontDrawOptions::kOverline;
  }
  return record;
}

constexpr std::uint8_t kDecoration = QvFontDrawOptions::kUnderline | QvFontDrawOptions::kOverline;

// The options of the whole text with the decorations the toggles leave on, unless the text
// is raw.
QvFontDrawOptions decorated(QvFontDrawOptions record, std::uint8_t decorations, bool raw) {
  if (raw) return record;
  record.flags &= std::uint8_t(~kDecoration);
  record.flags |= decorations;
  return record;
}

// A text decoded once, as it is drawn: its characters (empty characters left out), the
// decorations the toggles leave on for each, whether each comes from the big font, and the
// decorations left on after its last character or empty character (none when it holds
// neither).
struct DecodedText {
  std::vector<char16_t> characters;
  std::vector<std::uint8_t> decorations;
  std::vector<bool> fromBig;
  std::optional<std::uint8_t> endDecorations;

  // The options of character k.
  QvFontDrawOptions optionsOf(std::size_t k, QvFontDrawOptions record, bool raw) const {
    return k < decorations.size() ? decorated(record, decorations[k], raw) : record;
  }
  // The options of the closing call, which follows the whole text.
  QvFontDrawOptions closingOptions(QvFontDrawOptions record, bool raw) const {
    if (endDecorations) record = decorated(record, *endDecorations, raw);
    record.flags |= QvFontDrawOptions::kClosingCall;
    return record;
  }
};

// Decodes into text, whose buffers keep their room.
void decodeInto(const char16_t* characters, std::int32_t count, bool raw, const QvGiTextStyle& style,
                QvFont* font, const QvFont* big, DecodedText& text) {
  text.characters.clear();
  text.decorations.clear();
  text.fromBig.clear();
  text.endDecorations.reset();
  if (count > 0) {
    // A text gives no more characters than it has units.
    text.characters.reserve(std::size_t(count));
    text.decorations.reserve(std::size_t(count));
    text.fromBig.reserve(std::size_t(count));
  }
  QvTextIterator it(characters, count, raw, QvCodePageId(style.codePage()), font, big);
  while (true) {
    const char16_t c = it.nextChar();
    if (c == 0 && !it.isEmptyChar()) return;
    text.endDecorations = std::uint8_t((it.isUnderlined() ? QvFontDrawOptions::kUnderline : 0) |
                                       (it.isOverlined() ? QvFontDrawOptions::kOverline : 0));
    if (it.isEmptyChar()) continue;
    text.characters.push_back(c);
    text.decorations.push_back(*text.endDecorations);
    text.fromBig.push_back(it.isFromBigFont());
  }
}

DecodedText decodeText(const char16_t* characters, std::int32_t count, bool raw,
                       const QvGiTextStyle& style, QvFont* font, const QvFont* big) {
  DecodedText text;
  decodeInto(characters, count, raw, style, font, big, text);
  return text;
}

// The main font of a decoded text as its walk needs it: the TrueType font it is (null for
// any other font), and whether that font places the text as a whole, its characters being of
// a script that shaping reorders or joins.
struct MainFont {
  QvTrueTypeFont* trueType = nullptr;
  bool placesWhole = false;
};

MainFont mainFontOf(QvFont& font, const DecodedText& text) {
  MainFont main;
  if (font.isShapeFont()) return main;
  main.trueType = qvLikelyTypeCast<QvTrueTypeFont, QvRxObjectImpl<QvTrueTypeFont>>(&font);
  main.placesWhole = main.trueType != nullptr && main.trueType->flagBit1(text.characters);
  return main;
}

// The glyphs of a text its main font places as a whole: its decoded characters turned by the
// font into glyph codes, in the order they are drawn from left to right. Nothing for every
// other text, which is drawn one character after the other.
std::optional<std::vector<QvTrueTypeFont::PlacedGlyph>> placedString(const MainFont& main, const DecodedText& text) {
  if (!main.placesWhole) return std::nullopt;
  return main.trueType->placeCharacters(text.characters);
}

// Calls draw(font, code, pen, unit, record, advance) for each character of the decoded text,
// the pen in units of the drawing font's ascent (so that main-font and big-font characters
// keep one pen), then the closing call (code 0, option 0x10) of the main font at the last
// character's place so that it draws what it kept pending; a TrueType main font keeps nothing
// pending (its closing call would draw nothing), so it gets none. A string placed as a whole
// calls draw for each of its glyph codes instead, each decorated as the character it draws,
// with no closing call. Answers the pen after the last character.
template <class Draw>
QvGePoint2d walkDecoded(QvFont& font, const MainFont& main, const QvFont* big, const DecodedText& text,
                        const QvFontDrawOptions& record, bool raw, Draw draw) {
  QvGePoint2d pen;
  if (const auto placed = placedString(main, text)) {
    const double unit = font.ascent() > 0.0 ? font.ascent() : 1.0;
    for (const QvTrueTypeFont::PlacedGlyph& glyph : *placed) {
      QvGePoint2d advance;
      draw(font, glyph.code, QvGePoint2d(pen.x + glyph.offset.x / unit, pen.y + glyph.offset.y / unit),
           unit, text.optionsOf(glyph.character, record, raw), advance);
      pen.x += (advance.x + glyph.adjustment.x) / unit;
      pen.y += (advance.y + glyph.adjustment.y) / unit;
    }
    return pen;
  }
  QvGePoint2d lastPen;
  double lastUnit = font.ascent() > 0.0 ? font.ascent() : 1.0;
  for (std::size_t k = 0; k < text.characters.size(); ++k) {
    QvFont* drawing = const_cast<QvFont*>(text.fromBig[k] && big != nullptr ? big : &font);
    const double unit = drawing->ascent() > 0.0 ? drawing->ascent() : 1.0;
    QvGePoint2d advance;
    draw(*drawing, std::uint32_t(text.characters[k]), pen, unit, text.optionsOf(k, record, raw), advance);
    lastPen = pen;
    lastUnit = unit;
    pen.x += advance.x / unit;
    pen.y += advance.y / unit;
  }
  if (main.trueType != nullptr) return pen;
  QvGePoint2d none;
  draw(font, 0u, lastPen, lastUnit, text.closingOptions(record, raw), none);
  return pen;
}

// walkDecoded over the text of count characters decoded in the loaded style; nothing is
// drawn (the pen stays at the start) without a font or characters.
template <class Draw>
QvGePoint2d walkCharacters(const LoadedStyle& loaded, const char16_t* characters,
                           std::int32_t count, bool raw, Draw draw) {
  const QvSmartPtr<QvFont> font = loaded.font();
  if (font.get() == nullptr || characters == nullptr || count == 0) return QvGePoint2d();
  const QvFont* big = loaded.bigFont();
  const DecodedText text = decodeText(characters, count, raw, loaded.style(), font.get(), big);
  return walkDecoded(*font, mainFontOf(*font, text), big, text, startingOptions(loaded.style(), raw), raw, draw);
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

// Whether the map takes a glyph's x to x and its y to y each on their own (and its z, always
// 0, to one value), within a range where no mapped glyph point overflows: a font may then send
// a measure only the points that hold its glyphs' boxes.
bool mapsCoordinatesAlone(const QvGeTransform3d& map) {
  constexpr double kLargest = 1e150;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      if (!(std::fabs(map(row, column)) < kLargest)) return false;
  return map(0, 0) != 0.0 && map(1, 1) != 0.0 && map(0, 1) == 0.0 && map(1, 0) == 0.0 && map(2, 0) == 0.0 &&
         map(2, 1) == 0.0;
}

}  // namespace

void qvDrawTextThroughFonts(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                            const QvGeVector3d& direction, const QvGeVector3d& up,
                            const char16_t* characters, std::int32_t count, bool raw,
                            const QvGiTextStyle& style, QvDbDatabase* database,
                            const QvGeVector3d* extrusion) {
  const LoadedStyle loaded(style, database);
  QvGiConveyorEntryPoint entry;
  QvGiXform stage;
  QvGiAddExtrusion walls;
  walls.setExtrusion(loaded.style().isShxFont() ? extrusion : nullptr);
  stage.input().attachSource(entry);
  walls.input().attachSource(stage.output());
  walls.output().setSink(&sink);
  walkCharacters(loaded, characters, count, raw,
                 [&](QvFont& font, std::uint32_t code, const QvGePoint2d& pen, double unit,
                     const QvFontDrawOptions& record, QvGePoint2d& advance) {
                   stage.setMatrix(glyphMap(position, direction, up, pen, unit));
                   font.drawCharacter(code, advance, entry.sink(), record);
                 });
}

namespace {

// The font that keeps the walk of a text it measures: a TrueType main font with no big font
// that draws the text one character after the other. Its closing call draws nothing, so the
// pen and the ink after the first characters are what measuring those alone gives.
QvTrueTypeFont* walkKeeper(const MainFont& main, const QvFont* big) {
  return big == nullptr && !main.placesWhole ? main.trueType : nullptr;
}

// The walk's settings, the same bits as the measure's.
QvMeasuredWalk settingsOf(const QvGeVector3d& direction, const QvGeVector3d& up, const QvFontDrawOptions& record,
                          bool raw) {
  QvMeasuredWalk walk;
  walk.across = direction.x;
  walk.upward = up.y;
  walk.tracking = record.tracking;
  walk.flags = record.flags;
  walk.raw = raw;
  return walk;
}

bool sameSettings(const QvMeasuredWalk& a, const QvMeasuredWalk& b) {
  const auto same = [](double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); };
  return same(a.across, b.across) && same(a.upward, b.upward) && same(a.tracking, b.tracking) && a.flags == b.flags &&
         a.raw == b.raw;
}

// Whether the kept walk, taken with the same settings, starts with the text's characters.
bool startsWith(const QvMeasuredWalk& kept, const QvMeasuredWalk& settings, const DecodedText& text) {
  const std::size_t n = text.characters.size();
  return n > 0 && n <= kept.characters.size() && sameSettings(kept, settings) &&
         std::equal(text.characters.begin(), text.characters.end(), kept.characters.begin()) &&
         std::equal(text.decorations.begin(), text.decorations.end(), kept.decorations.begin());
}

QvTextMeasure measureOf(const QvGePoint2d& end, const QvGeExtents3d& ink, const QvGeVector3d& direction,
                        const QvGeVector3d& up) {
  QvTextMeasure measure;
  measure.end = QvGePoint3d(end.x * direction.x, end.y * up.y, 0.0);
  if (ink.isValidExtents()) {
    measure.hasInk = true;
    measure.inkMin = ink.minPoint();
    measure.inkMax = ink.maxPoint();
  }
  return measure;
}

// The measure of the text's characters taken from the walk the keeper measured last, when
// that walk starts with them in the same settings.
std::optional<QvTextMeasure> keptMeasure(QvTrueTypeFont& keeper, const QvMeasuredWalk& settings,
                                         const DecodedText& text, const QvGeVector3d& direction,
                                         const QvGeVector3d& up) {
  std::optional<QvTextMeasure> kept;
  keeper.useMeasuredWalk([&](const QvMeasuredWalk& last) {
    if (!startsWith(last, settings, text)) return;
    const std::size_t n = text.characters.size();
    kept = measureOf(last.pens[n - 1], last.inks[n - 1], direction, up);
  });
  return kept;
}

// What a thread's measures decode into and walk with, given back after each measure (the
// walk's buffers by way of the kept walk of the font they trade places with), so that
// measuring makes room only for a text longer than those before it. A measure begun while
// another is under way takes buffers of its own.
struct MeasureBuffers {
  DecodedText text;
  std::vector<QvGePoint2d> pens;
  std::vector<QvGeExtents3d> inks;
  bool taken = false;
};

class TakenBuffers {
 public:
  TakenBuffers() : buffers_(shared().taken ? own_ : shared()) { buffers_.taken = true; }
  ~TakenBuffers() { buffers_.taken = false; }
  TakenBuffers(const TakenBuffers&) = delete;
  TakenBuffers& operator=(const TakenBuffers&) = delete;
  MeasureBuffers& operator*() const { return buffers_; }

 private:
  static MeasureBuffers& shared() {
    thread_local MeasureBuffers buffers;
    return buffers;
  }
  MeasureBuffers own_;
  MeasureBuffers& buffers_;
};

// The box a TrueType font without synthetic bold draws a character into for a measure: such a
// font sends plain polylines alone (no normals, no extrusions), each of whose points this maps
// as a transform stage maps it, each polyline's box then added as an extents accumulator adds
// it.
class MappedBox : public QvGiEmptyGeometry {
 public:
  explicit MappedBox(QvGeExtents3d& ink) : ink_(ink) {}
  void setMap(const QvGeTransform3d& map) { map_ = &map; }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    ink_.addExtents(qvFinitePointsBox(count, points, [this](QvGePoint3d p) { return p.applyTransform(*map_); }));
  }

 private:
  QvGeExtents3d& ink_;
  const QvGeTransform3d* map_ = nullptr;
};

// The transform stage and extents accumulator the characters no mapped box serves are drawn
// through, made at the first of them; the accumulator takes over the ink so far and gives it
// back after each.
class StagedBox {
 public:
  explicit StagedBox(QvGeExtents3d& ink) : ink_(ink) {}
  template <class Draw>
  void drawThrough(const QvGeTransform3d& map, const Draw& draw) {
    if (!chain_) {
      chain_.emplace();
      chain_->stage.output().setSink(&chain_->box.geometry());
    }
    chain_->box.setExtents(ink_);
    chain_->stage.setMatrix(map);
    draw(chain_->stage);
    chain_->box.extents(ink_);
  }

 private:
  struct Chain {
    QvGiExtAccum box;
    QvGiXform stage;
  };
  QvGeExtents3d& ink_;
  std::optional<Chain> chain_;
};

// Walks the buffers' text into a box in the style's units; with a keeper, the pen after each
// character and the ink up to it go into walk, which the keeper then keeps along with the
// decoded text, the walk it kept before going back into the buffers.
QvTextMeasure walkedMeasure(QvFont& font, const MainFont& main, const QvFont* big, MeasureBuffers& buffers,
                            const QvFontDrawOptions& record, bool raw, const QvGeVector3d& direction,
                            const QvGeVector3d& up, QvTrueTypeFont* keeper, QvMeasuredWalk& walk) {
  DecodedText& text = buffers.text;
  QvGeExtents3d ink;
  MappedBox mapped(ink);
  StagedBox staged(ink);
  const QvFont* boxed = main.trueType != nullptr && !main.trueType->syntheticBold() ? main.trueType : nullptr;
  if (keeper != nullptr) {
    walk.pens = std::move(buffers.pens);
    walk.inks = std::move(buffers.inks);
    walk.pens.clear();
    walk.inks.clear();
    walk.pens.reserve(text.characters.size());
    walk.inks.reserve(text.characters.size());
  }
  const QvGePoint2d end = walkDecoded(
      font, main, big, text, record, raw,
      [&](QvFont& drawing, std::uint32_t code, const QvGePoint2d& pen, double unit,
          const QvFontDrawOptions& options, QvGePoint2d& advance) {
        const QvGeTransform3d map = glyphMap(QvGePoint3d(), direction, up, pen, unit);
        const bool forBox = mapsCoordinatesAlone(map);
        if (forBox && &drawing == boxed) {
          mapped.setMap(map);
          drawing.drawCharacterForBox(code, advance, &mapped, options);
        } else {
          staged.drawThrough(map, [&](QvGiXform& stage) {
            if (forBox) {
              drawing.drawCharacterForBox(code, advance, &stage, options);
            } else {
              drawing.drawCharacter(code, advance, &stage, options);
            }
          });
        }
        if (keeper == nullptr || options.has(QvFontDrawOptions::kClosingCall)) return;
        walk.pens.emplace_back(pen.x + advance.x / unit, pen.y + advance.y / unit);
        walk.inks.push_back(ink);
      });
  if (keeper != nullptr) {
    walk.characters = std::move(text.characters);
    walk.decorations = std::move(text.decorations);
    keeper->useMeasuredWalk([&](QvMeasuredWalk& last) { std::swap(last, walk); });
    text.characters = std::move(walk.characters);
    text.decorations = std::move(walk.decorations);
    buffers.pens = std::move(walk.pens);
    buffers.inks = std::move(walk.inks);
  }
  return measureOf(end, ink, direction, up);
}

}  // namespace

QvTextMeasure qvMeasureTextThroughFonts(const QvGiTextStyle& style, const char16_t* characters,
                                        std::int32_t count, bool raw, QvDbDatabase* database) {
  const LoadedStyle loaded(style, database);
  const QvGeVector3d direction(style.textSize() * style.xScale(), 0.0, 0.0);
  const QvGeVector3d up(0.0, style.textSize(), 0.0);
  const QvSmartPtr<QvFont> font = loaded.font();
  if (font.get() == nullptr || characters == nullptr || count == 0)
    return measureOf(QvGePoint2d(), QvGeExtents3d(), direction, up);
  const QvFont* big = loaded.bigFont();
  const TakenBuffers buffers;
  DecodedText& text = (*buffers).text;
  decodeInto(characters, count, raw, loaded.style(), font.get(), big, text);
  const QvFontDrawOptions record = startingOptions(loaded.style(), raw);
  const MainFont main = mainFontOf(*font, text);
  QvTrueTypeFont* keeper = walkKeeper(main, big);
  QvMeasuredWalk walk = settingsOf(direction, up, record, raw);
  if (keeper != nullptr)
    if (const std::optional<QvTextMeasure> kept = keptMeasure(*keeper, walk, text, direction, up)) return *kept;
  return walkedMeasure(*font, main, big, *buffers, record, raw, direction, up, keeper, walk);
}

namespace {

// The text of count codes (-1: up to the terminating 0) as 16-bit characters.
std::vector<char16_t> shapeText(const std::int32_t* codes, std::int32_t count) {
  std::vector<char16_t> text;
  for (std::int32_t k = 0; count < 0 ? codes[k] != 0 : k < count; ++k)
    text.push_back(char16_t(codes[k]));
  return text;
}

double unitScale(double textSize, const QvFont* font) {
  const double ascent = font != nullptr ? font->ascent() : 0.0;
  return textSize / (ascent != 0.0 ? ascent : 1.0);
}

// The size, width factor, obliquing and mirroring of the style as one glyph matrix.
QvGeTransform3d shapeMatrix(const QvGiTextStyle& style, double scale) {
  QvGeTransform3d m = QvGeTransform3d::scaling(scale * style.xScale(), scale, scale);
  const double a = style.obliquingAngle();
  if (a != 0.0 && (a < QvGiTextStyle::kObliqueLow ||
                   2.0 * std::numbers::pi - a < QvGiTextStyle::kObliqueLow)) {
    QvGeTransform3d shear;
    shear(0, 1) = std::tan(a);
    m.preMultiplyBy(shear);
  }
  if (style.isBackward() || style.isUpsideDown()) {
    QvGeTransform3d mirror;
    if (style.isBackward()) mirror(0, 0) = -1.0;
    if (style.isUpsideDown()) mirror(1, 1) = -1.0;
    m.preMultiplyBy(mirror);
  }
  return m;
}

// The draw's thickness and linetype while the shapes draw: continuous, and the thickness in
// the glyphs' units; both back afterwards.
class ShapeTraits {
 public:
  ShapeTraits(QvGiSubEntityTraits& traits, double scale)
      : traits_(traits), linetype_(traits.linetype()), thickness_(traits.thickness()) {
    traits.setLinetype(nullptr);
    scaled_ = std::fabs(thickness_) > 1e-10;
    if (scaled_) traits.setThickness(thickness_ / scale);
  }
  ~ShapeTraits() {
    if (scaled_) traits_.setThickness(thickness_);
    traits_.setLinetype(linetype_);
  }
  ShapeTraits(const ShapeTraits&) = delete;
  ShapeTraits& operator=(const ShapeTraits&) = delete;

 private:
  QvGiSubEntityTraits& traits_;
  QvDbStub* linetype_;
  double thickness_;
  bool scaled_ = false;
};

}  // namespace

void qvDrawShapeThroughFonts(QvGiCommonDraw& draw, QvGePoint3d& endPosition,
                             const std::int32_t* codes, std::int32_t count,
                             const QvGiTextStyle& style, std::uint32_t flags,
                             QvDbDatabase* database) {
  if (codes == nullptr || count == 0) return;
  const std::vector<char16_t> text = shapeText(codes, count);
  const LoadedStyle loaded(style, database);
  const QvSmartPtr<QvFont> font = loaded.font();
  if (font.get() == nullptr) return;
  QvFont* big = const_cast<QvFont*>(loaded.bigFont());
  const double s1 = unitScale(style.textSize(), font.get());
  const double s2 = unitScale(style.textSize(), big);
  QvGiGeometry& geometry = draw.primitiveSink();
  const QvGeTransform3d toWorld = geometry.modelToWorldTransform();
  QvGeTransform3d m1 = shapeMatrix(style, s1).preMultiplyBy(toWorld);
  QvGeTransform3d m2 = shapeMatrix(style, s2).preMultiplyBy(toWorld);
  const ShapeTraits traits(draw.subEntityTraits(), s1);
  geometry.pushModelTransform(geometry.worldToModelTransform());
  const bool raw = (flags & 0x4u) != 0;
  const QvFontDrawOptions record = [&] {
    QvFontDrawOptions starting = startingOptions(style, raw || draw.regenerationKind() == kQvGiRegenExtents);
    if ((flags & 0x8u) != 0) starting.flags |= QvFontDrawOptions::kMeasureOnly;
    return starting;
  }();
  const DecodedText decoded = decodeText(text.data(), std::int32_t(text.size()), raw, style, font.get(), big);
  if (const auto placed = placedString(mainFontOf(*font, decoded), decoded)) {
    for (const QvTrueTypeFont::PlacedGlyph& glyph : *placed) {
      geometry.pushModelTransform(QvGeTransform3d(m1).postMultiplyBy(
          QvGeTransform3d::translation({glyph.offset.x, glyph.offset.y, 0.0})));
      QvGePoint2d advance;
      font->drawCharacterOutline(glyph.code, advance, &draw, decoded.optionsOf(glyph.character, record, raw));
      m1.postMultiplyBy(QvGeTransform3d::translation(
          {advance.x + glyph.adjustment.x, advance.y + glyph.adjustment.y, 0.0}));
      geometry.popModelTransform();
    }
    endPosition = QvGePoint3d().applyTransform(m1);
    geometry.popModelTransform();
    return;
  }
  for (std::size_t k = 0; k < decoded.characters.size(); ++k) {
    const bool fromBig = decoded.fromBig[k] && big != nullptr;
    QvGeTransform3d& used = fromBig ? m2 : m1;
    geometry.pushModelTransform(used);
    QvGePoint2d advance;
    (fromBig ? big : font.get())
        ->drawCharacterOutline(decoded.characters[k], advance, &draw, decoded.optionsOf(k, record, raw));
    used.postMultiplyBy(QvGeTransform3d::translation({advance.x, advance.y, 0.0}));
    if (big != nullptr) {
      const double ratio = fromBig ? s2 / s1 : s1 / s2;
      (fromBig ? m1 : m2)
          .postMultiplyBy(QvGeTransform3d::translation({advance.x * ratio, advance.y * ratio, 0.0}));
    }
    geometry.popModelTransform();
  }
  QvGePoint2d none;
  font->drawCharacterOutline(0, none, &draw, decoded.closingOptions(record, raw));
  endPosition = QvGePoint3d().applyTransform(m1);
  geometry.popModelTransform();
}
