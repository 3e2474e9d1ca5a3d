/*
 * Holds the values of a single-line text and works out where it stands: two plane points sharing
 * one elevation, plus rotation, height, width factor, mirror flags and style. The entity's
 * accessors check for read or write access and then work on the record behind it. When a changed
 * text is closed, adjustAlignment measures the string with the style's fonts and derives the
 * insertion point, or for aligned and fit texts the rotation and size, from the alignment point.
 * Transforms run in a fixed order: the per-scale copies first, pushed one by one through the
 * text's own record, then the text itself. A mirror then either toggles a mirror flag or has
 * keepReadable shift the text onto its mirrored place.
 */
#include "kit/db/text/text.h"

#include <cmath>
#include <numbers>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/text/mtext_code_pages.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/text/text_messages.h"
#include "kit/gi/font.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbText, QvDbEntity, QvDbText::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbText, QvDbTextImpl)

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
// Absolute tolerance for heights and width factors; keepReadable multiplies it by a vector's
// length to make it relative.
constexpr double kZero = 1e-10;
constexpr double kMaxOblique = 1.4835298641951802;  // 85 degrees
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kObliqueLimitDegrees = 85.0;
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// An angle reduced into [0, 2π), then into (-π, π).
double reducedOblique(double angle) {
  // 275 degrees stays 275 here and becomes -85 below; -10 becomes 350 and then -10 again. An
  // infinite or NaN angle comes out as NaN, which callers catch by testing for "not within the
  // limit" rather than "beyond the limit".
  double reduced = angle - std::floor(angle / kTwoPi) * kTwoPi;
  if (reduced >= kPi) reduced -= kTwoPi;
  return reduced;
}




}  // namespace

// ---- styles by name and the first style

QvDbObjectId qvFirstTextStyleId(QvDbDatabase* database) {
  // A null id is the answer for a missing database, a missing table and an empty table alike, so
  // callers have to cope with null.
  if (database == nullptr || database->textStyleTableId().isNull()) return {};
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) return {};
  QvDbSymbolTableIteratorPtr records = table->createIterator();
  return records->done() ? QvDbObjectId() : records->getRecordId();
}

// Unlike qvFirstTextStyleId, this raises when there is no database or no style table; an unknown
// name is left to the caller, who sees a null id.
QvDbObjectId qvTextStyleIdByName(QvDbDatabase* database, const QvString& name) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) qvRaise(eQvNotThatKindOfClass);
  return table->lookupRecordId(name);
}

// Turns the style name read from the filer into an id. An unknown name is no failure: without an
// audit the current id is handed back silently, with one the name is reported and counted as both
// found and fixed.
QvDbObjectId qvReadDxfTextStyle(QvDbObject* record, QvDbDxfFiler* filer, QvDbObjectId current) {
  const QvString name = filer->readNameValue();
  // The record's own database goes first; the filer's serves a record that does not belong to one
  // yet.
  QvDbDatabase* database = record->database() != nullptr ? record->database() : filer->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectId found = qvTextStyleIdByName(database, name);
  if (!found.isNull()) return found;
  QvAuditInfo* audit = filer->auditRecord();
  if (audit == nullptr) return current;
  // Reported, the text keeping its style (a text without one takes the drawing's first).
  QvDbHostAppServices* services = database->appServices();
  const QvDbObjectId kept = current.isNull() ? qvFirstTextStyleId(database) : current;
  audit->printObjectError(record, qvAuditMessage(services, eQvTextStyleNameText, name),
                          qvAuditMessage(services, eQvInvalidText), qvRecordNameOfId(kept));
  audit->countErrorsFound(1);
  audit->countErrorsFixed(1);
  return kept;
}

// ---- the record

QvDbObjectId QvDbTextImpl::resolvedTextStyleId() {
  // The first style found is stored in the record, so later calls skip the lookup. Without a
  // database, or with an empty style table, the id stays null and the next call tries again.
  if (textStyleId.isNull() && database() != nullptr) textStyleId = qvFirstTextStyleId(database());
  return textStyleId;
}

QvString QvDbTextImpl::textForOldFile() {
  QvDbDatabase* owner = database();
  // The conversion looks up the style's font in the database, so a text outside one is returned
  // unconverted.
  if (owner == nullptr) return text;
  return QvString(qvMTextToAnsiByFont(text, owner, resolvedTextStyleId()));
}

// Converts a world point to plane coordinates, storing its z as the elevation of both points and
// returning x and y for the caller to keep. The last point stored decides: an insertion point set
// at elevation 3 reads back at 7 once an alignment point at 7 is assigned.
QvGePoint2d QvDbTextImpl::storePlanePoint(const QvGePoint3d& world) {
  const QvGePoint3d inPlane = worldToPlane(world);
  elevation = inPlane.z;
  return {inPlane.x, inPlane.y};
}

// Copies the text's own values and leaves entity properties and database alone. The style id is
// copied as held, null included, and the points travel with the normal and elevation they depend
// on. A value added to the record needs a line here as well.
void QvDbTextImpl::takeTextFrom(const QvDbTextImpl& source) {
  normal = source.normal;
  position = source.position;
  alignmentPoint = source.alignmentPoint;
  elevation = source.elevation;
  thicknessValue = source.thicknessValue;
  oblique = source.oblique;
  rotation = source.rotation;
  height = source.height;
  widthFactor = source.widthFactor;
  generationFlags = source.generationFlags;
  text = source.text;
  textStyleId = source.textStyleId;
  horizontalMode = source.horizontalMode;
  verticalMode = source.verticalMode;
}

// Checks height, width factor, oblique angle and style in that order, reporting each bad value
// whether or not repairs are wanted. The comparisons are negated so that NaN counts as bad too.
void QvDbTextImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  const bool fix = info->shouldFixErrors();
  int found = 0;
  // The repair takes the drawing's TEXTSIZE, and the report names the value it sets.
  if (!(height > kZero)) {
    ++found;
    // Without a database there is no TEXTSIZE to take, and 1 stands in.
    const double repaired = database() != nullptr ? database()->valueTEXTSIZE() : 1.0;
    info->printObjectError(object, qvAuditMessage(services, eQvTextHeightText, height),
                           qvAuditMessage(services, eQvNotPositiveText), qvAuditMessage(services, eQvSetToRealText, repaired));
    if (fix) height = repaired;
  }
  if (!(widthFactor > kZero)) {
    ++found;
    info->printObjectError(object, qvAuditMessage(services, eQvTextWidthFactorText, widthFactor),
                           qvAuditMessage(services, eQvNotPositiveText), qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) widthFactor = 1.0;
  }
  // The angle is reduced before the test, so a stored 370 degrees passes as 10 while 90 is
  // reported. The report shows the stored angle, not the reduced one.
  if (!(std::abs(reducedOblique(oblique)) <= kMaxOblique)) {
    ++found;
    info->printObjectError(object, qvAuditMessage(services, eQvObliqueAngleText, oblique * kDegreesPerRadian),
                           qvAuditMessage(services, eQvNotInDegreesText, -kObliqueLimitDegrees, kObliqueLimitDegrees),
                           qvAuditMessage(services, eQvSetToDegreesText, 0.0));
    if (fix) oblique = 0.0;
  }
  // A null style is first resolved to the drawing's first one; what is reported is a style that
  // does not open or that belongs to a shape file.
  const QvDbObjectId style = resolvedTextStyleId();
  QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(style);
  if (!record || record->isShapeFile()) {
    ++found;
    info->printObjectError(object, qvAuditMessage(services, eQvTextStyleNameText, qvAuditIdText(style)),
                           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToDefaultText));
    if (fix && database() != nullptr) textStyleId = database()->valueTEXTSTYLE();
  }
  if (found == 0) return;
  info->countErrorsFound(found);
  if (fix) info->countErrorsFixed(found);
}

// Moves the record by matrix. A mirroring matrix with mirrorText set toggles a flag, the
// upside-down one if mirrorInY is set and the backward one otherwise; without mirrorText the text
// is kept readable instead.
void QvDbTextImpl::transformBy(const QvGeTransform3d& matrix, bool mirrorText, bool mirrorInY) {
  // Taken before transformGeometry updates the normal: m has to lead from the old plane to the
  // world, through matrix, and back into the new plane.
  const QvGeTransform3d before = QvGeTransform3d::planeToWorld(normal);
  QvDb2dEntityImpl::transformGeometry(matrix);
  QvGeTransform3d m = QvGeTransform3d::worldToPlane(normal);
  m.postMultiplyBy(matrix).postMultiplyBy(before);
  const double det = m.determinant3();

  QvGePoint3d insertion = planePoint(position), alignment = planePoint(alignmentPoint);
  insertion.applyTransform(m);
  alignment.applyTransform(m);
  position = {insertion.x, insertion.y};
  alignmentPoint = {alignment.x, alignment.y};
  elevation = alignment.z;

  if (std::abs(rotation) > 1e10) rotation = 0.0;
  QvGeVector3d x = qvTurnedAboutZ(kUnitX, rotation);
  // Without a positive height x stays a unit vector, so the rotation can still be read from its
  // image.
  if (height > 0.0) x = x * (height * widthFactor);
  // Not turned by the rotation, because only the length of its image is used, and under uniform
  // scaling that is the same in every direction. A height of 2.5 scaled by 2 becomes 5, while the
  // width factor, being a ratio, stays.
  const QvGeVector3d y(0.0, height, 0.0);
  const QvGeVector3d xMoved = qvLinearPart(m, x), yMoved = qvLinearPart(m, y);
  rotation = kUnitX.angleAroundReference(xMoved, kUnitZ);

  if (det < 0.0) {
    if (mirrorText) {
      if (mirrorInY) {
        // The rotation keeps following the moved baseline. A text at rotation 0 mirrored across y
        // gets rotation pi and the upside-down flag, which together look like a backward text at
        // rotation 0. Toggling lets a second mirror clear the flag.
        generationFlags ^= kMirroredInY;
      } else {
        generationFlags ^= kMirroredInX;
        // A backward text runs against its baseline, so the rotation comes from the reversed
        // image: mirrored across y, a text at rotation 0 keeps rotation 0 and gains the backward
        // flag.
        rotation = kUnitX.angleAroundReference(-xMoved, kUnitZ);
      }
    } else {
      keepReadable(x, xMoved);
    }
  }
  if (height > 0.0) height = yMoved.length();
}

// Expects points, elevation and rotation to have been moved already, and corrects them. The two
// vectors are the baseline direction before and after the mirror, in plane coordinates, and tell
// which direction of the text was turned.
void QvDbTextImpl::keepReadable(const QvGeVector3d& along, const QvGeVector3d& alongMoved) {
  const TextBox box = textBox();
  QvGePoint3d insertion = planePoint(position), alignment = planePoint(alignmentPoint);
  QvGeVector3d toInsertion, toAlignment;
  bool movesAlignment = false;
  // Signs of components within the tolerance of the vector's length count as none: a text
  // along y mirrored across y has had its up direction turned, not its reading direction.
  const double tolerance = kZero * along.length();
  const bool reversed = (along.x > tolerance && alongMoved.x < -tolerance) ||
                        (along.x < -tolerance && alongMoved.x > tolerance);
  if (reversed) {
    // Reads left to right again: half a turn, the text moved back over its width so that it
    // covers the mirrored place.
    rotation += kPi;
    // Brings the rotation back into [0, 2 pi): a baseline turned to pi by the mirror becomes 2 pi
    // with the half turn and ends at 0.
    rotation -= std::floor(rotation / kTwoPi) * kTwoPi;
    // The box width is negative for backward text, which reverses both moves below. A forward text
    // 7.5 wide whose insertion point was mirrored to x = 0 goes to -7.5; a backward one goes to
    // 7.5.
    const QvGeVector3d d = qvTurnedAboutZ(kUnitX, rotation) * box.width;
    toInsertion = -d;
    // A centred text's mirrored alignment point is already its new centre; the other modes'
    // point moves to the text's new end.
    movesAlignment = horizontalMode != 0 && horizontalMode != 1 && horizontalMode != 4;
    toAlignment = d;
  } else {
    // The up direction turned: the text moved across its height back onto the mirrored place.
    // An upside-down text is its upright form turned over its baseline, so it moves the other
    // way by the same amount: the offset of the upright box, negated.
    const QvGeVector3d up = qvTurnedAboutZ(QvGeVector3d(0.0, 1.0, 0.0), rotation);
    // textBox negates min.y for upside-down text; this undoes it, so the offsets are worked out
    // for the upright box.
    const double low = box.upsideDown ? -box.min.y : box.min.y, high = box.max.y;
    QvGeVector3d offset;
    // With ink from -0.5 to 2.5 and up along +y, the offset is 2 for baseline, -3 for bottom, 0.5
    // for middle and 3 for top. The insertion point moves by its negative: a baseline text
    // mirrored to y = -1 goes to -3, and its ink, from -3.5 to -0.5, covers the mirror image of
    // 0.5 to 3.5.
    switch (verticalMode) {
      case 0: offset = up * (low + high); break;
      case 1: offset = -up * (high - low); break;
      case 2: offset = -up * low; break;
      case 3: offset = up * (high - low); break;
      default: break;
    }
    if (box.upsideDown) offset = -offset;
    toInsertion = -offset;
    // A left baseline text is not placed from its alignment point, so that point stays where the
    // mirror put it.
    movesAlignment = verticalMode != 0 || horizontalMode != 0;
    // On the baseline both points shift together. In the other vertical modes the alignment point
    // goes the opposite way, to the edge of the box from which adjustAlignment will place the text
    // again: a bottom text's point mirrored to y = -1 goes to -4, the lower edge of its mirrored
    // box.
    toAlignment = verticalMode != 0 ? offset : -offset;
  }
  insertion = insertion + toInsertion;
  position = {insertion.x, insertion.y};
  elevation = insertion.z;
  if (movesAlignment) {
    alignment = alignment + toAlignment;
    alignmentPoint = {alignment.x, alignment.y};
    elevation = alignment.z;
  }
}

// Measures the string in its style, unrotated and relative to the insertion point. Direction is
// returned as signs: width and min.x are negated for backward text, height and min.y for
// upside-down text, while max keeps its measured value.
QvDbTextImpl::TextBox QvDbTextImpl::textBox() const {
  QvGiTextStyle style = qvDrawingStyleFromTextStyleId(textStyleId, database());
  // Size and width scale are passed as magnitudes; the sign of the width factor goes into the
  // backward flag below.
  style.setTextSize(std::abs(height));
  style.setXScale(std::abs(widthFactor));
  style.setObliquingAngle(oblique);
  bool backward = (generationFlags & kMirroredInX) != 0 || style.isBackward();
  // A negative width factor reverses the text once more, so with the backward flag set as well it
  // reads forward. A factor of -2 without the flag gives twice the width, negated: 7.5 becomes
  // -15.
  if (widthFactor < -kZero) backward = !backward;
  const bool upsideDown = (generationFlags & kMirroredInY) != 0 || style.isUpsideDown();
  style.setBackward(backward);
  style.setUpsideDown(upsideDown);
  style.loadFonts(database());
  QvStaticRxObject<QvGiContextForDbDatabase> context(database());
  TextBox box;
  context.textExtents(style, text.c_str(), text.length(), false, box.min, box.max, nullptr);
  box.width = box.max.x - box.min.x;
  box.height = box.max.y - box.min.y;
  if (backward) {
    box.width = -box.width;
    box.min.x = -box.min.x;
  }
  box.upsideDown = upsideDown;
  if (upsideDown) {
    box.height = -box.height;
    box.min.y = -box.min.y;
  }
  return box;
}

// ---- the text

QvGePoint3d QvDbText::position() const {
  requireReadAccess();
  const QvDbTextImpl& impl = *textImpl();
  // The stored point is two-dimensional; the shared elevation completes it before the plane is
  // mapped to the world.
  return impl.planeToWorld(impl.planePoint(impl.position));
}
void QvDbText::assignPosition(const QvGePoint3d& point) {
  // Checked before write access is requested, so a refused point leaves the text untouched.
  qvRequireFinitePoint(point);
  requireWriteAccess();
  textImpl()->position = textImpl()->storePlanePoint(point);
}
QvGePoint3d QvDbText::alignmentPoint() const {
  requireReadAccess();
  const QvDbTextImpl& impl = *textImpl();
  return impl.planeToWorld(impl.planePoint(impl.alignmentPoint));
}
void QvDbText::assignAlignmentPoint(const QvGePoint3d& point) {
  qvRequireFinitePoint(point);
  requireWriteAccess();
  textImpl()->alignmentPoint = textImpl()->storePlanePoint(point);
}
QvGeVector3d QvDbText::normal() const {
  requireReadAccess();
  return textImpl()->normal;
}
void QvDbText::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  textImpl()->assignNormal(normal);
}
double QvDbText::thickness() const {
  requireReadAccess();
  return textImpl()->thicknessValue;
}
void QvDbText::assignThickness(double thickness) {
  requireWriteAccess();
  textImpl()->storeThickness(thickness);
}
double QvDbText::oblique() const {
  requireReadAccess();
  return textImpl()->oblique;
}
void QvDbText::assignOblique(double angle) {
  const double reduced = reducedOblique(angle);
  // The negated test also refuses NaN, and does so before the text is touched. 275 degrees is
  // stored as -85, while 86 raises.
  if (!(std::abs(reduced) <= kMaxOblique)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  textImpl()->oblique = reduced;
}
double QvDbText::rotation() const {
  requireReadAccess();
  return textImpl()->rotation;
}
void QvDbText::assignRotation(double angle) {
  requireWriteAccess();
  textImpl()->rotation = angle;
}
double QvDbText::height() const {
  requireReadAccess();
  return textImpl()->height;
}
void QvDbText::assignHeight(double height) {
  requireWriteAccess();
  textImpl()->height = height;
}
double QvDbText::widthFactor() const {
  requireReadAccess();
  return textImpl()->widthFactor;
}
void QvDbText::assignWidthFactor(double factor) {
  requireWriteAccess();
  textImpl()->widthFactor = factor;
}
bool QvDbText::isMirroredInX() const {
  requireReadAccess();
  return (textImpl()->generationFlags & QvDbTextImpl::kMirroredInX) != 0;
}
void QvDbText::assignMirroredInX(bool mirrored) {
  requireWriteAccess();
  std::uint8_t& flags = textImpl()->generationFlags;
  flags = std::uint8_t(mirrored ? flags | QvDbTextImpl::kMirroredInX : flags & ~QvDbTextImpl::kMirroredInX);
}
bool QvDbText::isMirroredInY() const {
  requireReadAccess();
  return (textImpl()->generationFlags & QvDbTextImpl::kMirroredInY) != 0;
}
void QvDbText::assignMirroredInY(bool mirrored) {
  requireWriteAccess();
  std::uint8_t& flags = textImpl()->generationFlags;
  flags = std::uint8_t(mirrored ? flags | QvDbTextImpl::kMirroredInY : flags & ~QvDbTextImpl::kMirroredInY);
}
QvString QvDbText::textString() const {
  requireReadAccess();
  return textImpl()->text;
}
void QvDbText::assignTextString(const QvString& text) {
  requireWriteAccess();
  textImpl()->assignTextString(text);
}
// Reading the style of a text without one stores the drawing's first style as its own.
QvDbObjectId QvDbText::textStyle() const {
  requireReadAccess();
  return textImpl()->resolvedTextStyleId();
}
void QvDbText::assignTextStyle(QvDbObjectId id) {
  requireWriteAccess();
  textImpl()->textStyleId = id;
  // A text that belongs to no database yet takes on that of its style, which is where it then
  // looks up fonts and system variables.
  if (textImpl()->database() == nullptr && !id.isNull()) textImpl()->adoptDatabase(id.database());
}
int QvDbText::horizontalMode() const {
  requireReadAccess();
  return textImpl()->horizontalMode;
}
void QvDbText::assignHorizontalMode(int mode) {
  requireWriteAccess();
  textImpl()->horizontalMode = std::uint8_t(mode);
}
int QvDbText::verticalMode() const {
  requireReadAccess();
  return textImpl()->verticalMode;
}
void QvDbText::assignVerticalMode(int mode) {
  requireWriteAccess();
  textImpl()->verticalMode = std::uint8_t(mode);
}

// Style and height start from the drawing's TEXTSTYLE and TEXTSIZE; without a database they keep
// the values they have.
void QvDbText::applySubclassDefaults(QvDbDatabase* database, bool passOn) {
  QvDbEntity::applySubclassDefaults(database, passOn);
  if (database == nullptr) return;
  textImpl()->textStyleId = database->valueTEXTSTYLE();
  textImpl()->height = database->valueTEXTSIZE();
}

namespace {

// The string measured in the style (fonts loaded) through a drawing context of the database.
struct AlignmentMeasure {
  QvGePoint3d low, high, end;
  double width = 0.0;  // a shape font's ink end, another font's advance
};

// The fonts are loaded into the caller's style, not a copy, so adjustAlignment can go on to ask
// that style for its font's ascent and descent.
AlignmentMeasure measureForAlignment(QvGiTextStyle& style, const QvString& text, QvDbDatabase* database) {
  style.loadFonts(database);
  QvStaticRxObject<QvGiContextForDbDatabase> context(database);
  AlignmentMeasure m;
  context.textExtents(style, text.c_str(), text.length(), false, m.low, m.high, &m.end);
  const QvFont* font = style.loadedFont();
  m.width = font != nullptr && font->isShapeFont() ? m.high.x : m.end.x;
  return m;
}

// The angle of d from reference about z, a half turn more for backward text, within 2 pi.
double angleOf(const QvGeVector3d& d, const QvGeVector3d& reference, bool backward) {
  double angle = reference.angleAroundReference(d, QvGeVector3d(0.0, 0.0, 1.0));
  if (backward) angle += std::numbers::pi;
  // For example, three quarters of a turn plus the half turn for backward text is 1.25 turns and
  // comes back as a quarter.
  if (angle > kTwoPi) angle -= kTwoPi;
  return angle;
}

}  // namespace

// Places the text from its alignment point. Left baseline text keeps its insertion point and has
// the alignment point reset; aligned and fit texts keep both distinct points and change rotation
// and size; the rest get a new insertion point. The given database, or else the text's own, serves
// for measuring, and having neither raises.
void QvDbText::adjustAlignment(QvDbDatabase* database) {
  requireWriteAccess();
  QvDbTextImpl& impl = *textImpl();
  if (database == nullptr) database = impl.database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(impl.resolvedTextStyleId());
  QvGiTextStyle style = record ? record->drawingStyle() : QvGiTextStyle();
  const bool backward = impl.generationFlags & QvDbTextImpl::kMirroredInX || style.isBackward();
  const bool upsideDown = impl.generationFlags & QvDbTextImpl::kMirroredInY || style.isUpsideDown();
  // Measured without slant, so the oblique angle does not shift the placement.
  style.setObliquingAngle(0.0);
  style.setTextSize(impl.height);
  style.setXScale(impl.widthFactor);
  style.setBackward(backward);
  style.setUpsideDown(upsideDown);
  // Copies of the points as they stood on entry; the branches below write to the record.
  const QvGePoint2d a = impl.alignmentPoint, p = impl.position;
  const int h = impl.horizontalMode, v = impl.verticalMode;
  const bool samePoints = QvGePoint3d(a.x, a.y, 0.0).equalsWithin(QvGePoint3d(p.x, p.y, 0.0));
  QvGeVector3d offset;
  // Measures the style as it is at the moment of the call, so size and width scale have to be set
  // before it.
  const auto measure = [&] { return measureForAlignment(style, impl.text, database); };
  if (style.isVertical()) {
    if (h == 0) {
      impl.alignmentPoint = {0.0, 0.0};
      return;
    }
    if (h == 1 || h == 4 || h == 2) {
      const AlignmentMeasure m = measure();
      // Vertical text runs along y. With ink from -8 to 0, a right text moves up 8 so that it ends
      // on the point, and a centred one moves up 4.
      offset.y = h == 2 ? -(m.low.y + m.high.y) : -(m.low.y + m.high.y) / 2.0;
    } else if (h == 3) {
      // Coinciding points give no direction: the text is set upright and its alignment point moved
      // to the far end of the measured string.
      if (samePoints) {
        impl.rotation = 0.0;
        const AlignmentMeasure m = measure();
        impl.alignmentPoint = {a.x, a.y + m.low.y + m.high.y};
        return;
      }
      style.setTextSize(1.0);
      const AlignmentMeasure m = measure();
      const QvGeVector3d d(p.x - a.x, p.y - a.y, 0.0);
      // Vertical text runs down from the insertion point to the alignment point, so its up
      // direction is the line from the second to the first, measured from the y axis.
      impl.rotation = angleOf(d, QvGeVector3d(0.0, 1.0, 0.0), backward);
      impl.widthFactor = 1.0;
      // The string was measured at size 1, so distance over extent is the height: points 10 apart
      // and an extent of 4 give 2.5. An empty extent leaves the height alone.
      if (std::abs(m.high.y - m.low.y) > 1e-10) impl.height = d.length() / (m.high.y - m.low.y);
      return;
    }
  } else {
    if (h == 0 && v == 0) {
      impl.alignmentPoint = {0.0, 0.0};
      return;
    }
    AlignmentMeasure m;
    if (h == 1 || h == 4) {
      m = measure();
      // Ink starting left of the origin is centred by its own middle: from -1 to 7 the offset is
      // -3. Otherwise half the width is taken, -3.75 for 7.5.
      offset.x = m.low.x >= 0.0 ? -m.width / 2.0 : -(m.width + m.low.x) / 2.0;
    } else if (h == 2) {
      m = measure();
      offset.x = -m.width;
    } else if (h == 3 || h == 5) {
      // Without a direction between the points there is nothing to fit, and the text stays as it
      // is.
      if (samePoints) return;
      style.setXScale(1.0);
      // Aligned text is measured at size 1 to solve for the height, fit text at its real height to
      // solve for the width factor. With points 15 apart, an aligned string 3 wide at size 1 gets
      // height 5; a fit string 7.5 wide keeps its height and gets factor 2.
      if (h == 3) style.setTextSize(1.0);
      const QvGeVector3d d(a.x - p.x, a.y - p.y, 0.0);
      const double q = measure().width;
      impl.rotation = angleOf(d, QvGeVector3d(1.0, 0.0, 0.0), backward);
      if (h == 3) {
        impl.widthFactor = 1.0;
        if (std::abs(q) > 1e-10) impl.height = d.length() / q;
      } else {
        impl.widthFactor = std::abs(q) > 1e-10 ? d.length() / q : 1.0;
      }
      return;
    }
    // Bottom text rises by the font's depth below the baseline: the fonts are loaded for it
    // also when nothing was measured.
    if (v == 1) style.loadFonts(database);
    const QvFont* font = style.loadedFont();
    // A font without an ascent would divide by zero; such a text, like one without a font, keeps
    // its baseline on the point.
    if (v == 1 && font != nullptr && font->ascent() != 0.0) {
      offset.y = std::abs(font->descent()) / font->ascent() * style.textSize();
    } else if (v == 2) {
      // Horizontal mode 4 centres the measured ink; other texts go down by half the nominal
      // height, 1.25 for a height of 2.5, whatever their letters.
      offset.y = h == 4 ? -(m.low.y + m.high.y) / 2.0 : offset.y - impl.height / 2.0;
    } else if (v == 3) {
      offset.y -= impl.height;
    }
    // Horizontal mode 4 centres vertically under the other vertical modes too, replacing what the
    // bottom or top case has just set.
    if (h == 4 && v != 2) offset.y = -(m.low.y + m.high.y) / 2.0;
  }
  // The offset is still in the text's own axes here, so the mirror signs have to be applied before
  // it is turned by the rotation.
  if (backward) offset.x = -offset.x;
  if (upsideDown) offset.y = -offset.y;
  offset = qvTurnedAboutZ(offset, impl.rotation);
  impl.position = {a.x + offset.x, a.y + offset.y};
}

void QvDbText::onClose() {
  QvDbEntity::onClose();
  // An unchanged text needs no new placement, an erased one gets none, and during undo the
  // restored values must stand as they are.
  if (!isModifiedFlag3() || isUndoing() || isErasedState()) return;
  QvDbDatabase* owner = database();
  // An object loaded from its file (page by page after the read too) keeps its stored points.
  if (owner == nullptr || owner->isReadingFile() || owner->impl()->nestingCount() != 0) return;
  adjustAlignment();
}

QvResultCode QvDbText::applyTransform(const QvGeTransform3d& matrix) {
  // Refused before write access is requested, so a shear or uneven scale leaves the text
  // unchanged.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  const bool mirrorText = database() != nullptr && database()->valueMIRRTEXT();
  // Has to come before transformBy: the per-scale copies are worked out from the text's values as
  // they were before the transform.
  textImpl()->transformScaleData(this, matrix, mirrorText, false);
  textImpl()->transformBy(matrix, mirrorText, false);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbText::transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const {
  requireReadAccess();
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  // Created from the runtime class, so a derived text yields a copy of its own kind; adopt takes
  // over the new object's reference.
  QvSmartPtr<QvDbEntity> made(QvRxObjectPtr::adopt(runtimeClass()->createInstance()));
  made->assignFrom(this);
  auto* text = dynamic_cast<QvDbText*>(made.get());
  if (text == nullptr) return eQvNotThatKindOfClass;
  text->transformCopy(matrix);
  // Handed over once everything has succeeded; on an error the caller's pointer keeps what it
  // held.
  copy = made;
  return eQvOk;
}

void QvDbText::transformCopy(const QvGeTransform3d& matrix) {
  textImpl()->transformScaleData(this, matrix, true, true);
  textImpl()->transformBy(matrix, true, true);
  transformXData(matrix);
}

// Loads one scale's placement into the text. If toLoad is missing or cannot be read, nothing
// changes; without readable current values the height stays, since there is no scale to relate it
// to. The vertical mode is not among the values taken over.
void QvDbTextImpl::applyContextData(QvDbObject* object, const QvDbObject* toLoad, const QvDbObject* current) {
  const QvSmartPtr<QvDbTextScaleDataPE> reader = qvTextScaleDataPE(dynamic_cast<const QvDbEntity*>(object));
  QvTextScaleValues loaded, held;
  if (!reader || toLoad == nullptr || !reader->read(toLoad, loaded)) return;
  if (current != nullptr && reader->read(current, held)) height *= qvScaleRatio(held, loaded);
  rotation = loaded.rotation;
  position = loaded.position;
  alignmentPoint = loaded.alignmentPoint;
  horizontalMode = std::uint8_t(loaded.horizontalMode);
}

namespace {

// What transforming a text changes of its own values: kept before its per-scale copies are
// transformed through it and put back after each, so that the text itself is transformed once.
struct TextPlacement {
  explicit TextPlacement(const QvDbTextImpl& impl)
      : normal(impl.normal), thickness(impl.thicknessValue), elevation(impl.elevation), position(impl.position),
        alignmentPoint(impl.alignmentPoint), height(impl.height), rotation(impl.rotation),
        widthFactor(impl.widthFactor), oblique(impl.oblique), generationFlags(impl.generationFlags),
        horizontalMode(impl.horizontalMode), verticalMode(impl.verticalMode) {}
  // Needs to cover each value that applyContextData or transformBy changes; one left out would
  // carry over from one scale's copy into the next and into the text itself.
  void restore(QvDbTextImpl& impl) const {
    impl.normal = normal;
    impl.thicknessValue = thickness;
    impl.elevation = elevation;
    impl.position = position;
    impl.alignmentPoint = alignmentPoint;
    impl.height = height;
    impl.rotation = rotation;
    impl.widthFactor = widthFactor;
    impl.oblique = oblique;
    impl.generationFlags = generationFlags;
    impl.horizontalMode = horizontalMode;
    impl.verticalMode = verticalMode;
  }
  QvGeVector3d normal;
  double thickness, elevation;
  QvGePoint2d position, alignmentPoint;
  double height, rotation, widthFactor, oblique;
  std::uint8_t generationFlags, horizontalMode, verticalMode;
};

}  // namespace

void QvDbTextImpl::transformScaleData(QvDbObject* object, const QvGeTransform3d& matrix, bool mirrorText,
                                      bool mirrorInY) {
  QvDbContextDataManager* manager = contextDataManager();
  QvDbContextDataSet* set = manager != nullptr ? manager->findSet(QvString(kQvAnnotationScalesCollection)) : nullptr;
  const auto* entity = dynamic_cast<const QvDbEntity*>(object);
  const QvSmartPtr<QvDbTextScaleDataPE> scaleData = qvTextScaleDataPE(entity);
  if (set == nullptr || set->entries().empty() || !scaleData) return;
  const TextPlacement own(*this);
  // The default entry is the scale the text's own height is taken to belong to, so each entry's
  // height is derived from it.
  const QvDbObjectContextDataPtr held = set->defaultEntry();
  for (auto& [identifier, entry] : set->entries()) {
    if (!entry.data) continue;
    // Starts from the text's own values each time, thanks to the restore below; otherwise the
    // height ratios would multiply from entry to entry.
    applyContextData(object, entry.data.get(), held.get());
    transformBy(matrix, mirrorText, mirrorInY);
    // Has to run while the record still holds the transformed values, before they are put back.
    scaleData->storeText(entry.data.get(), *entity);
    own.restore(*this);
  }
}
