#include "kit/gi/fonts/truetype_font.h"

#include <algorithm>
#include <cmath>

#include "common/glyph_outline/outline_runs.h"
#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/fonts/glyph_faces.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"

namespace {

constexpr double kCapHeight = 1000.0;
constexpr std::uint32_t kFirstDrawn = 32;
constexpr std::uint32_t kCapitalA = 65;
// The slant of synthetic italic: 20 degrees.
const double kItalicShear = std::tan(0.3490658503988659);

QvRxObject* makeEngine() { return new QvRxObjectImpl<QvFreeTypeEngine>(); }

// Appends the pieces of a quadratic run from last: with B a control point and C the next
// control point's midpoint with B (or the run's end after its last control point), each
// piece adds (P + B) / 2, (B + C) / 2 and C, and C becomes P.
template <typename Add>
void addQuadraticRun(const std::vector<OutlinePoint>& run, QvGePoint2d& last, const Add& add) {
  for (std::size_t i = 0; i + 1 < run.size(); ++i) {
    const QvGePoint2d b{run[i].x, run[i].y};
    const QvGePoint2d c = i + 2 == run.size() ? QvGePoint2d{run[i + 1].x, run[i + 1].y}
                                              : QvGePoint2d{(b.x + run[i + 1].x) / 2, (b.y + run[i + 1].y) / 2};
    add({(last.x + b.x) / 2, (last.y + b.y) / 2});
    add({(b.x + c.x) / 2, (b.y + c.y) / 2});
    add(last = c);
  }
}

// The runs of an outline, as they are read, turned into closed contours of points scaled into
// the font's units: per contour its start, each line run's points, three points for each
// piece of a quadratic run, and the start again. Room for them is made once, when the first
// contour begins, from the outline's counts: at most three points for each of its points and
// two more for each contour.
class ContourPoints : public OutlineRunSink {
 public:
  ContourPoints(double scale, const QvGlyphMeasures& measures, QvPolyPolygon3d& out)
      : scale_(scale), measures_(measures), out_(out) {}
  ContourPoints(const ContourPoints&) = delete;
  ContourPoints& operator=(const ContourPoints&) = delete;

  void beginContour(OutlinePoint start) override {
    if (out_.counts.empty() && !open_) {
      out_.points.reserve(3 * measures_.pointCount + 2 * measures_.contourCount);
      out_.counts.reserve(measures_.contourCount);
    }
    close();
    first_ = out_.points.size();
    start_ = last_ = QvGePoint2d{start.x, start.y};
    add(last_);
    open_ = true;
  }
  void addRun(OutlineRunKind kind, const std::vector<OutlinePoint>& points) override {
    if (kind == OutlineRunKind::Line) {
      for (const OutlinePoint& p : points) add(last_ = QvGePoint2d{p.x, p.y});
    } else {
      addQuadraticRun(points, last_, [this](const QvGePoint2d& p) { add(p); });
    }
  }
  // Closes the last contour.
  void finish() { close(); }

 private:
  void add(const QvGePoint2d& p) { out_.points.push_back({p.x * scale_, p.y * scale_, 0.0}); }
  void close() {
    if (!open_) return;
    add(start_);
    out_.counts.push_back(static_cast<std::int32_t>(out_.points.size() - first_));
    open_ = false;
  }

  double scale_;
  const QvGlyphMeasures& measures_;
  QvPolyPolygon3d& out_;
  std::size_t first_ = 0;
  QvGePoint2d start_, last_;
  bool open_ = false;
};

}  // namespace

QV_RX_DEFINE_MEMBERS(QvTrueTypeFont, QvFont, nullptr)
QV_RX_DEFINE_MEMBERS(QvFreeTypeEngine, QvTrueTypeEngine, makeEngine)

QvSmartPtr<QvTrueTypeFont> QvTrueTypeFont::open(const QvString& path,
                                                 const QvFontDescriptor& descriptor, int index) {
  std::unique_ptr<QvFreeTypeFace> face = QvFreeTypeFace::open(qvPathToUtf8(path), index);
  if (!face) return nullptr;
  QvSmartPtr<QvTrueTypeFont> font = QvRxObjectImpl<QvTrueTypeFont>::createObject();
  font->face_ = std::move(face);
  font->path_ = path;
  const QvFaceMetrics& m = font->face_->metrics();
  QvGlyphOutline capital;
  const bool hasCapital = font->face_->outline(kCapitalA, capital) && capital.boxMax.y > 0.0;
  const double reference = hasCapital ? capital.boxMax.y : m.unitsPerEm;
  font->scale_ = reference > 0.0 ? kCapHeight / reference : 1.0;
  font->capHeight_ = kCapHeight;
  font->ascender_ = m.ascender * font->scale_;
  font->descent_ = m.descender * font->scale_;
  font->height_ = m.height * font->scale_;
  font->averageWidth_ = m.averageWidth * font->scale_;
  font->syntheticBold_ = descriptor.bold() && !m.bold;
  font->syntheticItalic_ = descriptor.italic() && !m.italic;
  return font;
}

bool QvTrueTypeFont::flagBit1(const std::vector<char16_t>& characters) const {
  return QvFreeTypeFace::needsShaping(characters);
}

std::vector<QvTrueTypeFont::PlacedGlyph> QvTrueTypeFont::placeCharacters(
    const std::vector<char16_t>& characters) const {
  std::vector<PlacedGlyph> placed;
  for (const QvShapedGlyph& shaped : face_->shape(characters)) {
    PlacedGlyph glyph;
    glyph.code = kGlyphCodeBit | shaped.index;
    glyph.character = shaped.cluster;
    glyph.offset = {shaped.offset.x * scale_, shaped.offset.y * scale_};
    glyph.adjustment = {(shaped.advance.x - shaped.own.x) * scale_, (shaped.advance.y - shaped.own.y) * scale_};
    placed.push_back(glyph);
  }
  return placed;
}

QvTrueTypeFont::Glyph* QvTrueTypeFont::buildGlyph(std::uint32_t code) {
  QvGlyphMeasures measures;
  Glyph glyph;
  ContourPoints contours(scale_, measures, glyph.contours);
  const std::uint32_t index = code & ~kGlyphCodeBit;
  const bool found = (code & kGlyphCodeBit) != 0 ? index != 0 && face_->glyphRuns(index, measures, contours)
                                              : face_->characterRuns(code, measures, contours);
  if (!found) return nullptr;
  contours.finish();
  if (syntheticItalic_)
    for (QvGePoint3d& p : glyph.contours.points) p.x += kItalicShear * p.y;
  glyph.advance = {measures.advance.x * scale_, measures.advance.y * scale_};
  if (glyph.contours.empty()) {
    glyph.boxMax = glyph.advance;
  } else {
    glyph.boxMin = {measures.boxMin.x * scale_, measures.boxMin.y * scale_};
    glyph.boxMax = {measures.boxMax.x * scale_, measures.boxMax.y * scale_};
  }
  return &glyphs_.emplace(code, std::move(glyph)).first->second;
}

QvTrueTypeFont::Glyph* QvTrueTypeFont::keptGlyph(std::uint32_t code) {
  const auto found = glyphs_.find(code);
  return found != glyphs_.end() ? &found->second : buildGlyph(code);
}

const QvTrueTypeFont::Glyph* QvTrueTypeFont::glyph(std::uint32_t code) {
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  return keptGlyph(code);
}

namespace {

// found (null when none) with what build fills made once, built marking it made (a glyph of
// no contours gets nothing made); advance takes its advance.
template <class Glyph, class Build>
const Glyph* builtOnce(Glyph* found, bool Glyph::*built, QvGePoint2d& advance, Build&& build) {
  if (found != nullptr && !(found->*built) && !found->contours.empty()) {
    build(*found);
    found->*built = true;
  }
  advance = found != nullptr ? found->advance : QvGePoint2d();
  return found;
}

}  // namespace

const QvTrueTypeFont::Glyph* QvTrueTypeFont::drawnGlyph(std::uint32_t code, QvGePoint2d& advance) {
  return builtOnce(keptGlyph(code), &Glyph::facesBuilt, advance,
                   [](Glyph& glyph) { glyph.shell = qvGlyphShell(glyph.contours); });
}

const QvTrueTypeFont::Glyph* QvTrueTypeFont::boxedGlyph(std::uint32_t code, QvGePoint2d& advance) {
  return builtOnce(keptGlyph(code), &Glyph::extremesBuilt, advance,
                   [](Glyph& glyph) { glyph.extremes = qvGlyphExtremes(glyph.contours, glyph.hasFaces); });
}

QvResultCode QvTrueTypeFont::drawCharacter(std::uint32_t code, QvGePoint2d& advance,
                                           QvGiConveyorGeometry* sink,
                                           const QvFontDrawOptions& record) {
  return drawGlyph(code, advance, sink, record, false);
}

QvResultCode QvTrueTypeFont::drawCharacterForBox(std::uint32_t code, QvGePoint2d& advance,
                                                 QvGiConveyorGeometry* sink,
                                                 const QvFontDrawOptions& record) {
  return drawGlyph(code, advance, sink, record, !syntheticBold_);
}

QvResultCode QvTrueTypeFont::drawGlyph(std::uint32_t code, QvGePoint2d& advance, QvGiConveyorGeometry* sink,
                                       const QvFontDrawOptions& record, bool extremesOnly) {
  if (code < kFirstDrawn) return 0;
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  const Glyph* g = extremesOnly ? boxedGlyph(code, advance) : drawnGlyph(code, advance);
  if (g == nullptr) return eQvCharacterNotFound;
  if (sink != nullptr && extremesOnly && g->hasFaces) {
    sink->onPolyline(static_cast<std::int32_t>(g->extremes.size()), g->extremes.data(), nullptr, nullptr, -1);
  } else if (sink != nullptr && !extremesOnly && !g->shell.faces.empty()) {
    const QvGlyphShell& shell = g->shell;
    sink->onShell(shell.vertexCount, shell.vertices(g->contours), static_cast<std::int32_t>(shell.faces.size()),
                  shell.faces.data(), nullptr, nullptr, nullptr);
  }
  if (sink != nullptr && syntheticBold_) {
    const QvGePoint3d* points = g->contours.points.data();
    for (const std::int32_t count : g->contours.counts) {
      sink->onPolyline(count, points, nullptr, nullptr, -1);
      points += count;
    }
  }
  const double tracked = (record.tracking - 1.0) * averageWidth_ + advance.x;
  if (sink != nullptr) {
    const auto line = [&](double y) {
      const QvGePoint3d points[2] = {{0.0, y, 0.0}, {tracked, y, 0.0}};
      sink->onPolyline(2, points, nullptr, nullptr, -1);
    };
    if (record.has(QvFontDrawOptions::kUnderline)) line(descent_);
    if (record.has(QvFontDrawOptions::kOverline)) line(ascender_);
  }
  advance.x = tracked;
  return 0;
}

QvResultCode QvTrueTypeFont::drawCharacterOutline(std::uint32_t code, QvGePoint2d& advance,
                                                  QvGiCommonDraw* draw,
                                                  const QvFontDrawOptions& record) {
  if (code < kFirstDrawn) return 0;
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  const Glyph* g = drawnGlyph(code, advance);
  if (g == nullptr) return eQvCharacterNotFound;
  if (draw != nullptr) {
    QvGiGeometry& geometry = draw->primitiveSink();
    if (draw->regenerationKind() == kQvGiRegenExtents) {
      if (!g->contours.empty()) {
        const QvGePoint3d box[2] = {{g->boxMin.x, g->boxMin.y, 0.0}, {g->boxMax.x, g->boxMax.y, 0.0}};
        geometry.drawPolyline(2, box, nullptr, -1);
      }
    } else {
      if (!g->shell.faces.empty()) {
        QvGiSubEntityTraits& traits = draw->subEntityTraits();
        const std::uint32_t fill = traits.fillType();
        traits.setFillType(kQvGiFillAlways);
        const QvGlyphShell& shell = g->shell;
        geometry.drawShell(shell.vertexCount, shell.vertices(g->contours),
                           static_cast<std::int32_t>(shell.faces.size()), shell.faces.data());
        traits.setFillType(fill);
      }
      const auto line = [&](double y) {
        const QvGePoint3d points[2] = {{0.0, y, 0.0}, {advance.x, y, 0.0}};
        geometry.drawPolyline(2, points, nullptr, -1);
      };
      if (record.has(QvFontDrawOptions::kUnderline)) line(descent_);
      if (record.has(QvFontDrawOptions::kOverline)) line(ascender_);
    }
  }
  advance.x = (record.tracking - 1.0) * averageWidth_ + advance.x;
  return 0;
}

void QvTrueTypeFont::measureCharacter(std::uint32_t code, QvGePoint2d& advance,
                                      QvGePoint3d* overline, QvGePoint3d* underline,
                                      const QvFontDrawOptions& record) {
  const Glyph* g = glyph(code);
  if (g == nullptr) return;
  advance = {(record.tracking - 1.0) * averageWidth_ + g->advance.x, g->advance.y};
  if (overline != nullptr) {
    overline[0] = {0.0, ascender_, 0.0};
    overline[1] = {advance.x, ascender_, 0.0};
  }
  if (underline != nullptr) {
    underline[0] = {0.0, descent_, 0.0};
    underline[1] = {advance.x, descent_, 0.0};
  }
}

double QvTrueTypeFont::underlinePosition(double size) const {
  return size * descent_ / (ascent() != 0.0 ? ascent() : 1.0);
}

double QvTrueTypeFont::overlinePosition(double size) const {
  return size * ascender_ / (ascent() != 0.0 ? ascent() : 1.0);
}

std::vector<std::uint16_t> QvTrueTypeFont::availableCharacters() const {
  std::vector<std::uint16_t> codes;
  for (const std::uint32_t code : face_->characters())
    if (code <= 0xFFFF) codes.push_back(static_cast<std::uint16_t>(code));
  return codes;
}

QvSmartPtr<QvFont> QvFreeTypeEngine::createFont(const QvString& path,
                                                const QvFontDescriptor& descriptor) {
  QvString file = path;
  int index = 0;
  if (path.isEmpty()) {
    std::string family = qvPathToUtf8(descriptor.typeface);
    family = family.substr(0, family.find(" &"));
    QvFaceMatch match;
    if (!fonts_.match(family, descriptor.bold(), descriptor.italic(), match)) return nullptr;
    file = qvPathFromUtf8(match.file);
    index = match.index;
  }
  const QvSmartPtr<QvTrueTypeFont> font = QvTrueTypeFont::open(file, descriptor, index);
  return font ? QvSmartPtr<QvFont>(font.get()) : nullptr;
}
