/*
 * Files, lays out and draws a text whose characters follow a circular arc. The row list drives DWG
 * and DXF filing. On the first draw after the glyph cache was emptied, drawWorld splits the text
 * into characters, measures them, finds the angles where the text starts and ends, and places one
 * glyph after another. The glyphs are kept in the arc's plane with its centre at the origin, so
 * the move to world space happens at drawing. Changes to the geometry empty the cache. A linked
 * arc entity feeds its geometry in through copyArc, when the link is set and when the arc reports
 * a change.
 */
#include "kit/db/text/arc_aligned_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/dim_style_code_pages.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/text_iterator.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/real_digits.h"
#include "kit/rx/real_format.h"

// The class name and the DXF name written here identify the entity in drawing files, so they are
// part of the file format and not free wording.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbArcAlignedText, "AcDbArcAlignedText", QvDbEntity, QvDbArcAlignedText::constructInstance,
                           kQvDwgVersionR14, 0, 0, u"ARCALIGNEDTEXT", u"ATEXT|AutoCAD Express Tool|support@mireval.invalid")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbArcAlignedText, QvDbArcAlignedTextImpl)

namespace {

using Impl = QvDbArcAlignedTextImpl;
using Context = QvFieldContext<Impl>;

const char16_t kArcTextMarker[] = u"AcDbArcAlignedText";
// Serves as the lower bound for a usable text size, the lower bound for the layout radius, and the
// tolerance of the transform check.
constexpr double kNearZero = 1e-10;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Layout happens in the XY plane, so this is the axis the glyphs turn about, as well as the
// default normal in the row list.
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

// Sizes, spacing and offsets travel in DWG as texts of seven significant digits.
template <double Impl::*member>
void writeRealTextDwg(Impl& impl, QvDbDwgFiler* filer) {
  // Digits past the seventh are lost in DWG: 0.123456789 is filed as 0.1234568 and reads back as
  // that.
  filer->writeString(qvFormatReal('g', impl.*member, 7, 0));
}
template <double Impl::*member>
void readRealTextDwg(Context& context, QvDbDwgFiler* filer) {
  const double value = qvParseReal(filer->readString());
  // A text that parses to an infinity or a NaN leaves the member at the value it had, so no such
  // number reaches the layout.
  if (std::isfinite(value)) context.impl.*member = value;
}

QvDbObjectId styleNamed(QvDbObjectImpl& impl, const QvDbFiler* filer, const QvString& name) {
  // While an object is being read it may have no database of its own yet; the filer's database is
  // then searched for the style.
  QvDbDatabase* database = impl.database() != nullptr ? impl.database() : filer->database();
  return qvTextStyleIdByName(database, name);
}
QvString styleName(const Impl& impl) { return impl.textStyleId.isNull() ? QvString() : qvRecordNameOfId(impl.textStyleId); }
void writeStyleDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeString(styleName(impl)); }
void readStyleDwg(Context& context, QvDbDwgFiler* filer) {
  const QvString name = filer->readString();
  // DWG holds the style by name, not by id. An empty name, or one the database does not know,
  // leaves the present style in place instead of setting a null id.
  if (name.isEmpty()) return;
  const QvDbObjectId found = styleNamed(context.impl, filer, name);
  if (!found.isNull()) context.impl.textStyleId = found;
}
void writeStyleDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, styleName(context.impl));
}
bool readStyleDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.textStyleId = qvReadDxfTextStyle(context.record, filer, context.impl.textStyleId);
  return true;
}

// Glyphs are derived from the fields, so a layout made from the former values must not outlive a
// read. The row list names this function at its end.
void emptyCache(Context& context, QvDbFiler*) { context.impl.glyphs.clear(); }

// Files before 2007 hold the text narrow: a file filer of such a version gets it so.
QvString fileText(const Impl& impl, const QvDbFiler* filer) {
  // Filers of other kinds get the text unchanged, so a round trip through them loses no
  // characters.
  if (filer->filerKind() != kQvFileFiler || filer->dwgVersion() > kQvDwgVersionR2007Early) return impl.text;
  return impl.narrowTextForOldFiles();
}
void writeTextDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeString(fileText(impl, filer)); }
void writeTextDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, fileText(context.impl, filer));
}

// Gives a row its pair of DWG functions for a real filed as text. No DXF functions are set, so the
// DXF side goes by the row's own type and group. The same member must be named here and in
// QV_MEMBER, or the row would file another field in DWG than in DXF.
#define QV_REAL_TEXT(MEMBER) .hand = {.writeDwg = writeRealTextDwg<&Impl::MEMBER>, .readDwg = readRealTextDwg<&Impl::MEMBER>}

// DXF order; the DWG record: sizes, names, text, offsets, arc geometry, colour, the small
// integers, the arc.
QV_FIELD_ROWS_BEGIN(QvDbArcAlignedTextImpl)
    {QV_MEMBER(text), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 7,
     .hand = {.writeDwg = writeTextDwg, .writeDxf = writeTextDxf}},
    {QV_MEMBER(fontName), .type = QvFieldType::kText, .dxf = 2, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(bigFontName), .type = QvFieldType::kText, .dxf = 3, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {.member = "textStyleId", .dxf = 7, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {.writeDwg = writeStyleDwg, .readDwg = readStyleDwg, .writeDxf = writeStyleDxf, .readDxf = readStyleDxf}},
    {QV_MEMBER(center), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 11,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(radius), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 12,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(widthFactor), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .accepts = qvFieldIsFinite, QV_REAL_TEXT(widthFactor)},
    {QV_MEMBER(textSize), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .accepts = qvFieldIsFinite, QV_REAL_TEXT(textSize)},
    {QV_MEMBER(characterSpacing), .type = QvFieldType::kReal, .dxf = 43, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .accepts = qvFieldIsFinite, QV_REAL_TEXT(characterSpacing)},
    {QV_MEMBER(offsetFromArc), .type = QvFieldType::kReal, .dxf = 44, .dwg = kQvDwgPlain, .dwgPlace = 8,
     .accepts = qvFieldIsFinite, QV_REAL_TEXT(offsetFromArc)},
    {QV_MEMBER(rightOffset), .type = QvFieldType::kReal, .dxf = 45, .dwg = kQvDwgPlain, .dwgPlace = 9,
     .accepts = qvFieldIsFinite, QV_REAL_TEXT(rightOffset)},
    {QV_MEMBER(leftOffset), .type = QvFieldType::kReal, .dxf = 46, .dwg = kQvDwgPlain, .dwgPlace = 10,
     .accepts = qvFieldIsFinite, QV_REAL_TEXT(leftOffset)},
    {QV_MEMBER(startAngle), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain, .dwgPlace = 13,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(endAngle), .type = QvFieldType::kAngle, .dxf = 51, .dwg = kQvDwgPlain, .dwgPlace = 14,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(reversed), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 24},
    {QV_MEMBER(direction), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = 27},
    {QV_MEMBER(alignment), .type = QvFieldType::kInt16, .dxf = 72, .dwg = kQvDwgPlain, .dwgPlace = 23},
    {QV_MEMBER(position), .type = QvFieldType::kInt16, .dxf = 73, .dwg = kQvDwgPlain, .dwgPlace = 26},
    {QV_MEMBER(bold), .type = QvFieldType::kInt16, .dxf = 74, .dwg = kQvDwgPlain, .dwgPlace = 20},
    {QV_MEMBER(italic), .type = QvFieldType::kInt16, .dxf = 75, .dwg = kQvDwgPlain, .dwgPlace = 21},
    {QV_MEMBER(underline), .type = QvFieldType::kInt16, .dxf = 76, .dwg = kQvDwgPlain, .dwgPlace = 22},
    {QV_MEMBER(characterSet), .type = QvFieldType::kInt16, .dxf = 77, .dwg = kQvDwgPlain, .dwgPlace = 17},
    {QV_MEMBER(pitchAndFamily), .type = QvFieldType::kInt16, .dxf = 78, .dwg = kQvDwgPlain, .dwgPlace = 18},
    {QV_MEMBER(shapeFont), .type = QvFieldType::kInt16, .dxf = 79, .dwg = kQvDwgPlain, .dwgPlace = 19},
    {QV_MEMBER(colorIndex), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 16},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dwg = kQvDwgPlain, .dwgPlace = 15,
     .byDefault = QvFieldValue::of(kUnitZ)},
    {QV_MEMBER(flagByte), .type = QvFieldType::kInt16, .dxf = 280, .dwg = kQvDwgPlain, .dwgPlace = 25},
    {QV_MEMBER(arcId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 330, .dwg = kQvDwgPlain,
     .dwgPlace = 28},
QV_FIELD_ROWS_END_AFTER(kArcTextFields, emptyCache)

const QvRowFiling<Impl> kArcTextFiling{.rows = kArcTextFields, .marker = kArcTextMarker, .others = qvReadEntityGroup<Impl>};

#undef QV_REAL_TEXT

QvGeVector3d turned(const QvGeVector3d& v, double angle) { return qvTurnedAboutZ(v, angle); }

// The drawing style: the text style record's, with the text's own fonts and sizes over it.
QvGiTextStyle drawingStyleOf(Impl& impl, double size) {
  // The record's settings come first and the entity's own go over them, so an empty font name or
  // big font name keeps what the text style says.
  QvGiTextStyle style = qvDrawingStyleFromTextStyleId(impl.textStyleId, impl.database());
  if (!impl.fontName.isEmpty()) {
    if (impl.shapeFont != 0) {
      style.setFileName(impl.fontName);
    } else {
      // Packs the font's traits in one word: bold in bit 25, italic in bit 24, the character set
      // in bits 8 to 15, pitch and family in the low byte. Bold with character set 0x86 and pitch
      // 0x22 gives 0x02008622. The masks keep a negative or large 16-bit value from spilling into
      // the neighbouring bits.
      const std::uint32_t word = (impl.bold != 0 ? 1u << 25 : 0u) | (impl.italic != 0 ? 1u << 24 : 0u) |
                                 (std::uint32_t(impl.characterSet & 0xFF) << 8) |
                                 std::uint32_t(impl.pitchAndFamily & 0xFF);
      style.setFont(impl.fontName, word);
    }
  }
  if (!impl.bigFontName.isEmpty()) style.setBigFontFileName(impl.bigFontName);
  style.setTextSize(size);
  style.setXScale(impl.widthFactor);
  // Each character is drawn by itself at a computed place and direction, so slant, tracking,
  // mirroring and vertical writing are set to neutral values. Underlining is off because
  // drawGlyphs draws those lines itself.
  style.setObliquingAngle(0.0);
  style.setTrackingFactor(1.0);
  style.setBackward(false);
  style.setUpsideDown(false);
  style.setVertical(false);
  style.setUnderlined(false);
  if (impl.database() != nullptr) style.loadFonts(impl.database());
  return style;
}

double sizeOf(const Impl& impl) {
  // A size of practically zero means the text has none of its own, and the text style's size is
  // taken. Without a style record the near-zero value is returned as it is.
  if (std::abs(impl.textSize) > kNearZero) return impl.textSize;
  const QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(impl.textStyleId);
  return record ? record->textSize() : impl.textSize;
}

// The written form of each character, in layout order.
std::vector<QvString> charactersOf(const Impl& impl) {
  std::vector<QvString> pieces;
  QvTextIterator iterator(impl.text.c_str(), impl.text.length(), false, QvCodePageId(0), nullptr, nullptr);
  for (QvString piece; iterator.nextChunk(1, piece) != 0; piece.makeEmpty()) pieces.push_back(piece);
  // Whole pieces change places, so the code units within one character keep their order.
  if (impl.reversed != 0) std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

// The angle at the centre that a chord spans on a circle: a chord as long as the radius gives 60
// degrees. The clamp keeps asin defined when the chord exceeds the diameter; the answer is then
// half a turn.
double chordAngle(double chord, double radius) { return 2.0 * std::asin(std::clamp(chord / (2.0 * radius), -1.0, 1.0)); }

// Measures text through the draw's context; one that measures nothing (leaves the outputs
// untouched, as a recording's does) hands the measures to a context bound to the database.
class GlyphMeasurer {
 public:
  GlyphMeasurer(const QvGiContext* context, QvDbDatabase* database) : context_(context), database_(database) {}
  void measure(const QvGiTextStyle& style, const QvString& piece, QvGePoint3d& low, QvGePoint3d& high,
               QvGePoint3d& end) {
    constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    // NaN marks outputs that nobody has written. Zero would not do, since it can be a real
    // measure.
    low = high = end = QvGePoint3d(kUnset, kUnset, kUnset);
    if (context_ != nullptr && !bound_) context_->textExtents(style, piece.c_str(), piece.length(), false, low, high, &end);
    if (!std::isnan(low.x) && !std::isnan(high.x) && !std::isnan(end.x)) return;
    // Stays set for the rest of the layout, so later characters go straight to the database's
    // context without trying the first one again.
    bound_ = true;
    // Cleared from NaN to zero, so a context that measures nothing here too leaves zeros, which
    // the free function measure recognises and replaces by a cell.
    low = high = end = QvGePoint3d();
    QvStaticRxObject<QvGiContextForDbDatabase> bound(database_);
    bound.textExtents(style, piece.c_str(), piece.length(), false, low, high, &end);
  }

 private:
  const QvGiContext* context_;
  QvDbDatabase* database_;
  bool bound_ = false;
};

// Measures the glyphs and answers the angle they take with the spacing s after each.
double measure(std::vector<QvArcTextGlyph>& glyphs, const std::vector<QvString>& pieces, GlyphMeasurer& measurer,
               const QvGiTextStyle& style, double c, double s) {
  double total = 0.0;
  for (const QvString& piece : pieces) {
    QvArcTextGlyph glyph;
    glyph.text = piece;
    QvGePoint3d low, high, end;
    measurer.measure(style, piece, low, high, end);
    // Without a font nothing is measured: the character takes a cell of its size.
    if (low.x == 0.0 && high.x == 0.0 && end.x == 0.0) high.x = end.x = style.textSize() * style.xScale();
    glyph.width = high.x - low.x;
    glyph.advance = end.x;
    glyph.leftEdge = low.x;
    // The glyph's straight baseline touches the circle of radius c at its middle, so its ends lie
    // farther out. Width 6 on c = 4 gives sqrt(16 + 9) = 5, and an angle of 2 * asin(6 / 10),
    // about 73.7 degrees.
    glyph.radius = std::sqrt(c * c + glyph.width * glyph.width / 4.0);
    glyph.angle = glyph.radius > 0.0 ? chordAngle(glyph.width, glyph.radius) : 0.0;
    // The same chord, width plus spacing on the glyph's radius, is the step place() takes for
    // alignments other than 1. The two must stay alike, or the text would not fill the angles
    // computed from this total.
    if (glyph.radius > 0.0) total += chordAngle(glyph.width + s, glyph.radius);
    glyphs.push_back(glyph);
  }
  return total;
}

// Where the laid-out text starts and ends, by the alignment.
void textAngles(const Impl& impl, int alignment, double alpha, double beta, double c, double s, double total,
                const std::vector<QvArcTextGlyph>& glyphs, double& thetaStart, double& thetaEnd) {
  // The total counts a spacing after the last glyph as well; this is the angle taken back for it,
  // measured on the circle of radius c.
  const double spacingAngle = c > 0.0 ? chordAngle(s, c) : 0.0;
  thetaStart = thetaEnd = 0.0;
  // Angles grow counterclockwise, so on the upper side of a circle the start angle alpha is at the
  // right and beta at the left. That is why right offsets are added to alpha and left offsets
  // taken from beta. Offsets are lengths along the circle: 2 on c = 100 is 0.02 radians. Alignment
  // 1 spreads the text between both ends, 2 holds it at beta, 3 at alpha, and 4 centres it.
  switch (alignment) {
    case 1:
      thetaStart = alpha + (impl.startAngle > impl.endAngle ? impl.rightOffset + impl.leftOffset : impl.rightOffset) / c;
      thetaEnd = beta - impl.leftOffset / c;
      break;
    case 2: {
      double taken = total - spacingAngle;
      // Needs at least one glyph; drawWorld lays out nothing for an empty text.
      if (impl.direction == 2) taken -= glyphs.back().angle;
      thetaEnd = beta - impl.leftOffset / c;
      thetaStart = thetaEnd - taken;
      break;
    }
    case 3:
      thetaStart = alpha + impl.rightOffset / c;
      thetaEnd = thetaStart + total - spacingAngle;
      break;
    case 4: {
      const double taken = total - spacingAngle;
      thetaStart = alpha + ((beta - alpha) / 2.0 - taken / 2.0);
      thetaEnd = thetaStart + taken;
      break;
    }
    // An unknown alignment leaves both angles at zero.
    default: break;
  }
}

// The glyphs placed along the circle of radius c (each at its own radius F, turned to follow).
void place(const Impl& impl, std::vector<QvArcTextGlyph>& glyphs, int alignment, double c, double s,
           double thetaStart, double thetaEnd) {
  const std::size_t n = glyphs.size();
  // For alignment 1, the angle between the middles of neighbouring glyphs. A lone glyph has no
  // neighbour and gets 0, which also avoids dividing by zero.
  const double fit = n > 1 ? (thetaEnd - thetaStart - glyphs.front().angle) / double(n - 1) : 0.0;
  // The sense of the walk: direction 2 goes counterclockwise from thetaStart, any other value goes
  // clockwise from thetaEnd.
  const double m = impl.direction == 2 ? 1.0 : -1.0;
  QvGeVector3d r = turned({1.0, 0.0, 0.0}, impl.direction == 2 ? thetaStart : thetaEnd);
  for (std::size_t i = 0; i < n; ++i) {
    QvArcTextGlyph& glyph = glyphs[i];
    const double half = std::atan(glyph.width / (2.0 * c));
    // r points at the glyph's first end, while its baseline runs along the tangent at its middle,
    // half the glyph's angle further on. For r = (1, 0, 0) the cross product is (0, -1, 0), the
    // clockwise tangent; the factor -m flips it for the counterclockwise walk.
    glyph.direction = turned(r.cross(kUnitZ), m * half) * -m;
    glyph.position = QvGePoint3d() + r * glyph.radius;
    double step = 0.0;
    if (alignment != 1) {
      step = chordAngle(s + glyph.width, glyph.radius);
    } else if (i + 1 < n) {
      // Half-angles turn equal distances between middles into steps between first ends. Angles
      // 0.1, 0.2, 0.1 over a span of 1.1 give fit = 0.5 and steps 0.45 and 0.55, so the glyphs
      // begin at 0, 0.45 and 1.0 and the last one ends at 1.1.
      step = glyph.angle / 2.0 - glyphs[i + 1].angle / 2.0 + fit;
    }
    r = turned(r, m * step);
  }
}

// Stores the line in the glyph's own plane coordinates, like its position, so drawGlyphs can map
// both the same way.
void underlineGlyph(QvArcTextGlyph& glyph, double size) {
  // The underline sits a fifth of the size below the baseline.
  QvGeVector3d up = glyph.direction.cross(-kUnitZ);
  // For a glyph running along (1, 0, 0) the cross product gives (0, 1, 0). Both axes are made unit
  // length because they are multiplied by distances below.
  up.normalizeReturningLength();
  QvGeVector3d along = glyph.direction;
  along.normalizeReturningLength();
  const QvGePoint3d base = glyph.position + up * (-0.2 * size);
  // The line begins at the insertion point, or at the left edge of a glyph that reaches back
  // before it, and is as long as the advance, which lets it run on under blank space.
  glyph.underline[0] = base + along * std::min(glyph.leftEdge, 0.0);
  glyph.underline[1] = glyph.underline[0] + along * glyph.advance;
  glyph.underlined = true;
}

// The glyphs, kept in the arc's plane about its centre, drawn through toWorld.
void drawGlyphs(QvGiGeometry& geometry, const std::vector<QvArcTextGlyph>& glyphs, const QvGiTextStyle& style,
                const QvGeTransform3d& toWorld, const QvGeVector3d& normal) {
  for (const QvArcTextGlyph& glyph : glyphs) {
    const QvGePoint3d at = QvGePoint3d(glyph.position).applyTransform(toWorld);
    // A direction takes the turn of the transform but not its shift to the centre.
    const QvGeVector3d along = qvLinearPart(toWorld, glyph.direction);
    geometry.drawTextStyled(at, normal, along, glyph.text.c_str(), glyph.text.length(), true, style);
    if (!glyph.underlined) continue;
    // Copies are transformed, since the cached glyphs must stay in plane coordinates for the next
    // draw.
    QvGePoint3d ends[2] = {glyph.underline[0], glyph.underline[1]};
    for (QvGePoint3d& end : ends) end.applyTransform(toWorld);
    geometry.drawPolyline(2, ends);
  }
}

}  // namespace

QvString QvDbArcAlignedTextImpl::narrowTextForOldFiles() const {
  // Without a big font there is no code page to go by, and the text is filed as it is.
  if (bigFontName.isEmpty()) return text;
  return qvTextForOldFileInCodePage(text, database(), qvFontFileCodePage(bigFontName.c_str()));
}

// Takes over the geometry of an arc and drops the layout made for the former one. An object that
// is not an arc changes nothing.
void QvDbArcAlignedTextImpl::copyArc(const QvDbObject& object) {
  const auto* arc = dynamic_cast<const QvDbArc*>(&object);
  if (arc == nullptr) return;
  const QvDbArcImpl& from = *arc->arcImpl();
  center = from.center;
  radius = from.radius;
  startAngle = from.startAngle;
  endAngle = from.endAngle;
  normal = from.normal;
  glyphs.clear();
}

// Centre, radius, angles and normal get getters but no setters: they come from the linked arc,
// from files or from applyTransform.
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, text, textString)
QV_ROW_SETTER(QvDbArcAlignedText, Impl, arcTextImpl, kArcTextFields, text, assignTextString)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, textSize, textSize)
QV_ROW_SETTER(QvDbArcAlignedText, Impl, arcTextImpl, kArcTextFields, textSize, assignTextSize)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, alignment, alignment)
QV_ROW_SETTER(QvDbArcAlignedText, Impl, arcTextImpl, kArcTextFields, alignment, assignAlignment)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, direction, textDirection)
QV_ROW_SETTER(QvDbArcAlignedText, Impl, arcTextImpl, kArcTextFields, direction, assignTextDirection)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, center, center)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, radius, radius)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, startAngle, startAngle)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, endAngle, endAngle)
QV_ROW_GETTER(QvDbArcAlignedText, Impl, arcTextImpl, normal, normal)

void QvDbArcAlignedText::assignTextStyleId(QvDbObjectId style) {
  requireWriteAccess();
  arcTextImpl()->textStyleId = style;
}

// Links the text to an arc and registers it as a persistent reactor there, which is how
// eraseNotice and modifyNotice come to be called. A null id undoes the link and leaves the text
// with the geometry it last had. Passing the present id returns at once, without copying the arc
// again.
void QvDbArcAlignedText::setArcId(QvDbObjectId arc) {
  requireWriteAccess();
  Impl& impl = *arcTextImpl();
  if (arc == impl.arcId) return;
  QvDbObjectPtr opened;
  // Opened before the old arc is let go, so that if the opening throws, the old link and its
  // reactor still stand.
  if (!arc.isNull()) opened = arc.safeOpenObject(kQvDbForWrite);
  if (QvDbObjectPtr old = impl.arcId.openObject(kQvDbForRead)) {
    old->upgradeToWrite();
    old->removePersistentReactor(objectId());
  }
  impl.arcId = arc;
  impl.glyphs.clear();
  if (!opened) return;
  opened->addPersistentReactor(objectId());
  impl.copyArc(*opened);
}

// Although const, this fills in the implementation: a missing text style is replaced by the
// database's first one, and the layout is cached. The drawing style is built anew on every draw.
bool QvDbArcAlignedText::drawWorld(QvGiWorldDraw* draw) const {
  Impl& impl = *arcTextImpl();
  if (impl.textStyleId.isNull() && impl.database() != nullptr) impl.textStyleId = qvFirstTextStyleId(impl.database());
  const double size = sizeOf(impl);
  const QvGiTextStyle style = drawingStyleOf(impl, size);
  const QvGeVector3d normal = impl.normal.unitCopy();
  // The right-hand factor acts first: the plane is turned to face the normal, then moved to the
  // centre.
  const QvGeTransform3d toWorld =
      QvGeTransform3d::translation(impl.center - QvGePoint3d()) * QvGeTransform3d::planeToWorld(normal);
  if (impl.glyphs.empty()) {
    std::vector<QvString> pieces = charactersOf(impl);
    // Direction 2 walks the arc the other way, so the alignments tied to one end change places: 2
    // becomes 3 and 3 becomes 2. The others stay.
    const int alignment = impl.direction == 2 && (impl.alignment == 2 || impl.alignment == 3) ? 5 - impl.alignment
                                                                                               : impl.alignment;
    // The radius the baselines follow. With radius 100, offset 2 and size 5, position 1 gives 102
    // and any other 93. Direction 2 turns the letters' tops towards the centre, so the baseline
    // moves out by one size, to 107 and 98.
    double c = impl.position == 1 ? impl.radius + impl.offsetFromArc : impl.radius - impl.offsetFromArc - size;
    if (impl.direction == 2) c += size;
    // When nothing can be laid out the cache stays empty, so nothing is drawn and the next draw
    // tries again.
    if (!pieces.empty() && c > kNearZero) {
      const double s = impl.alignment == 1 ? 0.0 : impl.characterSpacing;
      const double alpha = impl.startAngle;
      double beta = impl.endAngle;
      // Adds whole turns until beta is not below alpha, for arcs crossing angle zero: alpha 6.0
      // and beta 1.0 give beta of about 7.28.
      if (alpha > beta) beta += kTwoPi * std::ceil((alpha - beta) / kTwoPi);
      std::vector<QvArcTextGlyph> glyphs;
      GlyphMeasurer measurer(draw->context(), impl.database());
      const double total = measure(glyphs, pieces, measurer, style, c, s);
      double thetaStart = 0.0, thetaEnd = 0.0;
      textAngles(impl, alignment, alpha, beta, c, s, total, glyphs, thetaStart, thetaEnd);
      place(impl, glyphs, alignment, c, s, thetaStart, thetaEnd);
      if (impl.underline != 0)
        for (QvArcTextGlyph& glyph : glyphs) underlineGlyph(glyph, size);
      impl.glyphs = std::move(glyphs);
    }
  }
  drawGlyphs(draw->geometry(), impl.glyphs, style, toWorld, normal);
  return true;
}

void QvDbArcAlignedText::onClose() {
  QvDbEntity::onClose();
  // assignTextStyleId does not touch the glyphs; for an object with undo recorded they are dropped
  // here, so the next draw lays out with the new style.
  if (isUndoRecorded()) arcTextImpl()->glyphs.clear();
}

// When the linked arc is erased the link is cleared and the text stays where it was. Bringing the
// arc back does not restore the link, and notices during undo are ignored. The tests come before
// upgradeToWrite, so notices from other objects do not open the text for writing.
void QvDbArcAlignedText::eraseNotice(const QvDbObject* object, bool erasing) {
  if (!erasing || object == nullptr || object->isUndoing() || isUndoing()) return;
  if (arcTextImpl()->arcId.isNull() || object->objectId() != arcTextImpl()->arcId) return;
  requireNotifyAccess();
  upgradeToWrite();
  arcTextImpl()->arcId = QvDbObjectId();
  arcTextImpl()->glyphs.clear();
}

void QvDbArcAlignedText::modifyNotice(const QvDbObject* object) {
  if (object == nullptr || object->isUndoing() || isUndoing()) return;
  if (arcTextImpl()->arcId.isNull() || object->objectId() != arcTextImpl()->arcId || object->objectId().isErased())
    return;
  requireNotifyAccess();
  upgradeToWrite();
  // The arc's whole geometry is taken again, so the text follows any move or reshaping of it.
  arcTextImpl()->copyArc(*object);
}

QvResultCode QvDbArcAlignedText::explode(QvArray<QvRxObjectPtr>& pieces) const { return explodeGeometry(pieces); }

void QvDbArcAlignedTextImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvTextStyleRef<QvDbEntityImpl>::prepareForSave(object, fileKind, version);
  // For R14 and older targets the entity is handed over to be exploded. One without an object id
  // is left alone.
  if (version <= kQvDwgVersionR14 && !object->objectId().isNull())
    qvExplodeEntity(*static_cast<QvDbEntity*>(object), version, true);
}

QvResultCode QvDbArcAlignedText::applyTransform(const QvGeTransform3d& matrix) {
  // One radius cannot describe the ellipse an uneven scale would make, so such a matrix is refused
  // before anything is changed.
  if (!matrix.isUniformScaledOrthogonal(QvGeTolerance{kNearZero, kNearZero})) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  Impl& impl = *arcTextImpl();
  // The check above makes the axis scales equal, so the largest stands for them all: a scale of 2
  // turns radius 50 into 100. The normal is scaled too, and is therefore brought back to unit
  // length below.
  impl.radius *= matrix.largestAxisScale();
  impl.center.applyTransform(matrix);
  impl.normal.applyTransform(matrix);
  impl.normal = impl.normal.unitCopy();
  impl.glyphs.clear();
  transformXData(matrix);
  return eQvOk;
}

QV_ROW_FILING(QvDbArcAlignedText, QvDbEntity, arcTextImpl, kArcTextFiling)

