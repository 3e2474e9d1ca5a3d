/*
 * Holds the values that place and shape a block of formatted text, and audits, transforms and
 * rescales them. The entity methods check read or write access and then work on the implementation
 * object, which inherits the layout values from the renderer data. The attachment number is the
 * shared state to watch: alignment modes, mirroring and repositioning all split it into a row and
 * a column and put it back together. The plain setters store what they are given, so a number out
 * of range stays until an audit that fixes errors replaces it. A transform enters through the
 * entity, which checks the matrix and the database before the implementation changes the frame.
 */
#include "kit/db/text/mtext.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/mtext_code_pages.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/text/text_messages.h"
#include "kit/ge/plane.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbMText, QvDbEntity, QvDbMText::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMText, QvDbMTextImpl)

namespace {

// Lengths and in-plane components up to this size count as zero, both when normalising a vector
// and when judging which way a mirrored text runs.
constexpr double kZero = 1e-10;
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};

// Null for an object outside a database; the audit then asks for its messages with null services.
QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// Row (0 top, 1 middle, 2 bottom) and column (0 left, 1 centre, 2 right) of an attachment;
// one outside 1-9 is the top left.
int rowOf(int attachment) { return attachment >= 1 && attachment <= 9 ? (attachment - 1) / 3 : 0; }
// Attachment 8 gives row (8 - 1) / 3 = 2 and column (8 - 1) % 3 = 1, the bottom centre.
int columnOf(int attachment) { return attachment >= 1 && attachment <= 9 ? (attachment - 1) % 3 : 0; }

// The casts are needed because the bit operators work in int. Other bits stay: clearing bit 1 in
// flags 3 leaves 2.
void storeBit(std::uint8_t& flags, std::uint8_t bit, bool on) {
  flags = on ? std::uint8_t(flags | bit) : std::uint8_t(flags & ~bit);
}
// The inverse of rowOf and columnOf for rows and columns 0-2: row 2, column 1 gives 2 * 3 + 1 + 1
// = 8.
std::uint8_t attachmentAt(int row, int column) { return std::uint8_t(row * 3 + column + 1); }

// (3, 4, 0) becomes (0.6, 0.8, 0). The test is written as a negated "greater than" so that a NaN
// length is refused too; an infinite one is caught by isfinite.
QvGeVector3d unitOrThrow(const QvGeVector3d& vector) {
  const double length = vector.length();
  if (!(length > kZero) || !std::isfinite(length)) qvRaise(eQvInvalidInput);
  return vector / length;
}


// Only the linear part of the transform is applied, because a direction must not be shifted by an
// origin. The x and y of the result are the components within the plane.
QvGeVector3d inPlaneOf(const QvGeVector3d& normal, const QvGeVector3d& vector) {
  return qvLinearPart(QvGeTransform3d::worldToPlane(normal), vector);
}

// The rule a value breaks: its message and the two numbers it names.
struct RangeRule {
  QvResultCode text;
  int low;
  int high;
};

// One audit finding on an 8- or 16-bit value: reported (its texts made only then), and the
// default stored when fixing.
template <class Value>
int auditRange(QvDbObject* object, QvAuditInfo* info, Value& value, bool bad, QvResultCode what,
               RangeRule rule, Value fallback) {
  // The return value is the number of findings, 0 or 1, which the caller adds up. The counts in
  // info are left to the caller.
  if (!bad) return 0;
  QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
  info->printObjectError(object, qvAuditMessage(services, what, int(value)),
                         qvAuditMessage(services, rule.text, rule.low, rule.high),
                         qvAuditMessage(services, eQvSetToText, int(fallback)));
  // The value is overwritten only after the report, which has to show the bad number.
  if (info->shouldFixErrors()) value = fallback;
  return 1;
}

}  // namespace

// ---- the renderer data

int QvMTextRendererData::horizontalMode() const { return columnOf(attachment); }
// Rows count down from the top while modes count up from the bottom, hence the subtraction:
// attachment 1 gives 3, 5 gives 2 and 9 gives 1.
int QvMTextRendererData::verticalMode() const { return 3 - rowOf(attachment); }

// Replaces the column and keeps the row: attachment 5 with mode 2 becomes 1 * 3 + 2 + 1 = 6. A
// stored attachment outside 1-9 counts as the top left, so the result is a valid one in the top
// row.
void QvMTextRendererData::assignHorizontalMode(int mode) {
  if (mode < 0 || mode > 2) qvRaise(eQvNotApplicable);
  attachment = attachmentAt(rowOf(attachment), mode);
}

// Replaces the row and keeps the column: attachment 3 with mode 1 has row 3 - 1 = 2 and column 2,
// which gives 9.
void QvMTextRendererData::assignVerticalMode(int mode) {
  if (mode < 1 || mode > 3) qvRaise(eQvNotApplicable);
  attachment = attachmentAt(3 - mode, columnOf(attachment));
}

// The record is used only when info is given, and must not be null then.
void QvMTextRendererData::setXDirectionChecked(const QvGeVector3d& direction, QvAuditInfo* info,
                                               QvDbObject* record) {
  xDirection = direction;
  const double t = qvGeDefaultTolerance.equalVector;
  const double length = direction.length();
  // A vector that is a unit within tolerance is kept exactly as read, so that loading does not
  // alter its last digits.
  if (std::abs(direction.lengthSqrd() - 1.0) <= t * t || std::abs(length - 1.0) <= t) return;
  // Below this length a division would say nothing reliable about the direction. A NaN length
  // fails the comparison as well and so ends as the x axis.
  const bool normalised = length >= t * t;
  xDirection = normalised ? direction / length : kUnitX;
  if (info == nullptr) return;
  QvDbHostAppServices* services = record->database() != nullptr ? record->database()->appServices() : nullptr;
  // Counted as fixed without asking shouldFixErrors, since the direction has been replaced
  // already.
  info->countErrorsFound(1);
  info->countErrorsFixed(1);
  info->printObjectError(record, qvAuditMessage(services, eQvXAxisDirectionText), qvAuditMessage(services, eQvInvalidText),
                         normalised ? qvAuditMessage(services, eQvNormalizedText) : QvString(u"1.0 0.0 0.0"));
}

// ---- the record

QvDbObjectId QvDbMTextImpl::resolvedTextStyleId() {
  // Without a database there is nothing to look up, and a null id is returned.
  if (textStyleId.isNull() && database() != nullptr) textStyleId = qvFirstTextStyleId(database());
  return textStyleId;
}

QvString QvDbMTextImpl::contentsForOldFile() {
  // The conversion needs the database to find the fonts, so outside one the contents are returned
  // unconverted.
  if (database() == nullptr) return contents;
  return QvString(qvMTextToAnsiByFont(contents, database(), resolvedTextStyleId()));
}

void QvDbMTextImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  // The default must have exactly the member's type, because auditRange deduces one template type
  // from both arguments; a plain 1 would not compile.
  int found = auditRange(object, info, lineSpacingStyle, lineSpacingStyle != 1 && lineSpacingStyle != 2,
                         eQvLineSpacingStyleText, {eQvNotEitherText, 1, 2}, std::int16_t(1));
  found += auditRange(object, info, attachment, attachment < 1 || attachment > 9, eQvAttachmentPointText,
                      {eQvNotInRangeText, 1, 9}, std::uint8_t(1));
  found += auditRange(object, info, drawingDirection, drawingDirection < 1 || drawingDirection > 5,
                      eQvDrawingDirectionText, {eQvNotInRangeText, 1, 5}, std::uint8_t(1));
  // Resolved before the check, so a null style is judged by the database's first text style and is
  // not itself a finding.
  const QvDbObjectId style = resolvedTextStyleId();
  QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(style);
  // A record that could not be opened and one that stands for a shape file count as the same
  // finding.
  if (!record || record->isShapeFile()) {
    ++found;
    info->printObjectError(object, qvAuditMessage(services, eQvTextStyleNameText, qvAuditIdText(style)),
                           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToDefaultText));
    if (info->shouldFixErrors()) {
      if (database() == nullptr) qvRaise(eQvNoDatabase);
      textStyleId = qvFirstTextStyleId(database());
    }
  }
  // Findings are added up over all the checks and passed to info once, as fixed only when fixing
  // was asked for.
  if (found == 0) return;
  info->countErrorsFound(found);
  if (info->shouldFixErrors()) info->countErrorsFixed(found);
}

// Relies on the caller having checked that the matrix is orthogonal and uniformly scaled. Only
// then does dividing by the one scale leave the direction and the normal as unit vectors.
void QvDbMTextImpl::transformBy(const QvGeTransform3d& matrix, bool mirrorText) {
  insertionPoint.applyTransform(matrix);
  const double scale = matrix.largestAxisScale();
  // The old frame is copied first, because the members are overwritten below and the mirror test
  // still needs both the old and the moved axes.
  const QvGeVector3d x = xDirection, n = planeNormal, y = n.cross(x);
  const QvGeVector3d xMoved = qvLinearPart(matrix, x), yMoved = qvLinearPart(matrix, y);
  xDirection = xMoved / scale;
  planeNormal = qvLinearPart(matrix, n) / scale;
  textHeight *= scale;
  referenceWidth *= scale;
  // Without a mirror, the moved x cross the moved y points along the moved normal. Mirroring x in
  // a text facing z gives (-1, 0, 0) x (0, 1, 0) = (0, 0, -1), whose product with the normal (0,
  // 0, 1) is -1.
  if (xMoved.cross(yMoved).dot(planeNormal) >= 0.0) return;
  if (mirrorText) {
    // Turning the normal round makes the frame right-handed again while the moved x direction
    // stays.
    planeNormal = -planeNormal;
    return;
  }
  // Each direction is measured in its own plane, the old one by the old normal and the moved one
  // by the moved normal.
  const double before = inPlaneOf(n, x).x, after = inPlaneOf(planeNormal, xMoved).x;
  // When the text's run was reversed, the direction is turned back and left swaps with right: x
  // (1, 0, 0) moved to (-1, 0, 0) becomes (1, 0, 0) again and attachment 1 becomes 3. Components
  // near zero have no dependable sign, so such text takes the other branch.
  if (std::abs(before) > kZero && std::abs(after) > kZero && (before < 0.0) != (after < 0.0)) {
    xDirection = -xDirection;
    assignHorizontalMode(2 - horizontalMode());
  } else {
    // The run kept its sense, so top and bottom swap: mode 3 becomes 1 and attachment 1 becomes 7.
    // The middle, 4 - 2 = 2, stays.
    assignVerticalMode(4 - verticalMode());
  }
}

// ---- the entity

QvString QvDbMText::contents() const {
  requireReadAccess();
  return mtextImpl()->contents;
}
int QvDbMText::assignContents(const QvString& contents) {
  requireWriteAccess();
  mtextImpl()->contents = contents;
  return contents.length();
}
QvDbObjectId QvDbMText::textStyleId() const {
  requireReadAccess();
  return mtextImpl()->resolvedTextStyleId();
}
void QvDbMText::assignTextStyleId(QvDbObjectId id) {
  requireWriteAccess();
  mtextImpl()->textStyleId = id;
  // The text joins the database of its style. A null id names none, so the present database is
  // kept.
  if (!id.isNull()) mtextImpl()->adoptDatabase(id.database());
}
QvGePoint3d QvDbMText::insertionPoint() const {
  requireReadAccess();
  return mtextImpl()->insertionPoint;
}
void QvDbMText::assignInsertionPoint(const QvGePoint3d& point) {
  requireWriteAccess();
  mtextImpl()->insertionPoint = point;
}
QvGeVector3d QvDbMText::xDirection() const {
  requireReadAccess();
  return mtextImpl()->xDirection;
}
void QvDbMText::assignXDirection(const QvGeVector3d& direction) {
  requireWriteAccess();
  // The vector is checked before anything is stored, so a refused one leaves the old direction in
  // place.
  mtextImpl()->xDirection = unitOrThrow(direction);
}
QvGeVector3d QvDbMText::planeNormal() const {
  requireReadAccess();
  return mtextImpl()->planeNormal;
}
// The x direction is left alone; rotationAngle then measures it in the new plane.
void QvDbMText::assignPlaneNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  mtextImpl()->planeNormal = unitOrThrow(normal);
}
double QvDbMText::rotationAngle() const {
  requireReadAccess();
  const QvGeVector3d inPlane = inPlaneOf(mtextImpl()->planeNormal, mtextImpl()->xDirection);
  return std::atan2(inPlane.y, inPlane.x);
}
// The reverse of rotationAngle: the direction is built in the plane's own axes and then taken to
// world axes by the present normal. A later change of normal does not turn it along.
void QvDbMText::assignRotationAngle(double angle) {
  requireWriteAccess();
  const QvGeVector3d inPlane(std::cos(angle), std::sin(angle), 0.0);
  mtextImpl()->xDirection = qvLinearPart(QvGeTransform3d::planeToWorld(mtextImpl()->planeNormal), inPlane);
}

// Makes a getter and a setter for a plain member. The setter casts to the member's own type and
// checks no range: attachment 12 is stored as 12 and aligned as the top left.
#define QV_MTEXT_VALUE(Get, Assign, Type, Member)  \
  Type QvDbMText::Get() const {                     \
    requireReadAccess();                            \
    return mtextImpl()->Member;                     \
  }                                                 \
  void QvDbMText::Assign(Type value) {              \
    requireWriteAccess();                           \
    mtextImpl()->Member = decltype(mtextImpl()->Member)(value); \
  }
QV_MTEXT_VALUE(referenceWidth, assignReferenceWidth, double, referenceWidth)
QV_MTEXT_VALUE(definedHeight, assignDefinedHeight, double, definedHeight)
QV_MTEXT_VALUE(actualWidth, assignActualWidth, double, actualWidth)
QV_MTEXT_VALUE(actualHeight, assignActualHeight, double, actualHeight)
QV_MTEXT_VALUE(textHeight, assignTextHeight, double, textHeight)
QV_MTEXT_VALUE(attachment, assignAttachment, int, attachment)
QV_MTEXT_VALUE(drawingDirection, assignDrawingDirection, int, drawingDirection)
QV_MTEXT_VALUE(lineSpacingStyle, assignLineSpacingStyle, int, lineSpacingStyle)
QV_MTEXT_VALUE(lineSpacingFactor, assignLineSpacingFactor, double, lineSpacingFactor)
QV_MTEXT_VALUE(backgroundFlags, assignBackgroundFlags, int, backgroundFlags)
QV_MTEXT_VALUE(backgroundScaleFactor, assignBackgroundScaleFactor, double, backgroundScaleFactor)
QV_MTEXT_VALUE(backgroundTransparency, setBackgroundTransparency, std::uint32_t, backgroundTransparency)
QV_MTEXT_VALUE(columnType, assignColumnType, int, columnType)
QV_MTEXT_VALUE(columnCount, assignColumnCount, int, columnCount)
QV_MTEXT_VALUE(columnAutoHeight, assignColumnAutoHeight, bool, columnAutoHeight)
QV_MTEXT_VALUE(columnFlowReversed, assignColumnFlowReversed, bool, columnFlowReversed)
QV_MTEXT_VALUE(columnWidth, assignColumnWidth, double, columnWidth)
QV_MTEXT_VALUE(columnGutter, assignColumnGutter, double, columnGutter)
#undef QV_MTEXT_VALUE

void QvDbMTextImpl::copyFromContextData(QvDbObject* object, const QvDbObject* record, const QvDbObject* previous) {
  // The reader belongs to the entity's class; without one, or when it cannot read the record,
  // nothing is changed.
  const QvSmartPtr<QvDbTextScaleDataPE> reader = qvTextScaleDataPE(dynamic_cast<const QvDbEntity*>(object));
  QvTextScaleValues taken, shown;
  if (!reader || record == nullptr || !reader->read(record, taken)) return;
  // The height is multiplied, not replaced, so it depends on the previous data being that of the
  // scale last shown. Without readable previous data it stays.
  if (previous != nullptr && reader->read(previous, shown)) textHeight *= qvScaleRatio(shown, taken);
  attachment = taken.attachment;
  xDirection = taken.xDirection;
  insertionPoint = taken.insertionPoint;
  referenceWidth = taken.referenceWidth;
  definedHeight = taken.definedHeight;
  const QvMTextColumnSettings& columns = taken.columns;
  columnType = columns.columnType;
  // A record without columns only switches them off; the other column values keep what they held.
  if (columnType == 0) return;
  columnCount = columns.columnCount;
  columnWidth = columns.columnWidth;
  columnGutter = columns.columnGutter;
  columnAutoHeight = columns.columnAutoHeight;
  // The old heights are dropped first, so that automatic columns keep none and the others do not
  // append to a former list.
  columnHeights.resize(0);
  if (columnAutoHeight) return;
  // Checked before the loop, which reads one height per column and would otherwise run past the
  // end of the list.
  if (columnCount < 0 || columns.columnHeights.size() < std::size_t(columnCount)) qvRaise(eQvInvalidIndex);
  for (std::int32_t i = 0; i < columnCount; ++i) columnHeights.append(columns.columnHeights[std::size_t(i)]);
}

QvResultCode QvDbMText::planeOf(QvGePlane& plane, int& kind) const {
  requireReadAccess();
  const QvDbMTextImpl& impl = *mtextImpl();
  // The normal cross the x direction gives the second axis: z cross x is y.
  plane.setOriginAndAxes(impl.insertionPoint, impl.xDirection, impl.planeNormal.cross(impl.xDirection));
  kind = 1;
  return eQvOk;
}

void QvDbMText::setBackgroundScaleFactor(double factor) {
  const auto near = [factor](double box) { return std::abs(factor - box) <= 1e-10; };
  // The range test is negated as a whole so that NaN, which fails each comparison, is refused as
  // well.
  if (!(factor >= 1.0 && factor <= 5.0) && !near(-1.1) && !near(-1.25) && !near(-2.2) && !near(-2.5))
    qvRaise(eQvInvalidInput);
  assignBackgroundScaleFactor(factor);
}

bool QvDbMText::backgroundFill() const {
  requireReadAccess();
  return (mtextImpl()->backgroundFlags & QvDbMTextImpl::kBackgroundFill) != 0;
}
void QvDbMText::setBackgroundFill(bool on) {
  requireWriteAccess();
  storeBit(mtextImpl()->backgroundFlags, QvDbMTextImpl::kBackgroundFill, on);
}
// Changes only the choice of colour; whether there is a fill is the other bit.
void QvDbMText::setUseBackgroundColor(bool on) {
  requireWriteAccess();
  storeBit(mtextImpl()->backgroundFlags, QvDbMTextImpl::kBackgroundColorOfDrawing, on);
}
QvCmColor QvDbMText::backgroundFillColor() const {
  requireReadAccess();
  return mtextImpl()->backgroundColor;
}
void QvDbMText::setBackgroundFillColor(const QvCmColor& color) {
  requireWriteAccess();
  mtextImpl()->backgroundColor = color;
}
QvArray<double> QvDbMText::columnHeights() const {
  requireReadAccess();
  return mtextImpl()->columnHeights;
}
// The column count and the automatic flag do not follow the list, so a caller sets them to match.
void QvDbMText::assignColumnHeights(const QvArray<double>& heights) {
  requireWriteAccess();
  mtextImpl()->columnHeights = heights;
}
QvArray<QvString> QvDbMText::columnTexts() const {
  requireReadAccess();
  return mtextImpl()->columnTexts;
}
void QvDbMText::assignColumnTexts(const QvArray<QvString>& texts) {
  requireWriteAccess();
  mtextImpl()->columnTexts = texts;
}
int QvDbMText::horizontalMode() const {
  requireReadAccess();
  return mtextImpl()->horizontalMode();
}
void QvDbMText::assignHorizontalMode(int mode) {
  requireWriteAccess();
  mtextImpl()->assignHorizontalMode(mode);
}
int QvDbMText::verticalMode() const {
  requireReadAccess();
  return mtextImpl()->verticalMode();
}

void QvDbMText::applySubclassDefaults(QvDbDatabase* database, bool passOn) {
  QvDbEntity::applySubclassDefaults(database, passOn);
  // The base class has applied its defaults by now; without a database the style and height stay
  // as they were.
  if (database == nullptr) return;
  QvDbMTextImpl& impl = *mtextImpl();
  impl.textStyleId = database->valueTEXTSTYLE();
  impl.textHeight = database->valueTEXTSIZE();
  // A text outside a database takes the one its style belongs to.
  if (!impl.textStyleId.isNull()) impl.adoptDatabase(impl.textStyleId.database());
}

QvResultCode QvDbMText::assignAttachmentKeepingText(int attachment) {
  QvDbMTextImpl& impl = *mtextImpl();
  // Nothing to do for the attachment already held, and write access is not asked for.
  if (attachment == impl.attachment) return eQvOk;
  if (attachment < 1 || attachment > 9) return eQvInvalidInput;
  requireWriteAccess();
  // A text that was never laid out has both sizes 0, so its point does not move and only the
  // attachment changes.
  const double width = impl.actualWidth, height = impl.actualHeight;
  // Each column step is half the width, each row step half the height. From 1 to 9 with a box of
  // 10 by 4, dx = 2 * 10 / 2 = 10 and dy = -2 * 4 / 2 = -4. Both need the old attachment, so the
  // new one is stored last.
  const double dx = (columnOf(attachment) - columnOf(impl.attachment)) * width / 2.0;
  const double dy = (rowOf(impl.attachment) - rowOf(attachment)) * height / 2.0;
  const double angle = rotationAngle();
  impl.insertionPoint.x += dx * std::cos(angle) - dy * std::sin(angle);
  impl.insertionPoint.y += dx * std::sin(angle) + dy * std::cos(angle);
  impl.attachment = std::uint8_t(attachment);
  return eQvOk;
}

// Annotation scales keep no per-scale data in the kit yet: only the entity's own values move.
QvResultCode QvDbMText::applyTransform(const QvGeTransform3d& matrix) {
  // Refused before write access is asked, so a failing matrix leaves the entity untouched.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  if (database() == nullptr) qvRaise(eQvNoDatabase);
  mtextImpl()->transformBy(matrix, database()->valueMIRRTEXT() != 0);
  // The extended data is transformed with the entity, so that positions and lengths held there
  // keep matching the text.
  transformXData(matrix);
  return eQvOk;
}
