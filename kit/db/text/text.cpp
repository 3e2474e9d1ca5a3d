#include "kit/db/text/text.h"

#include <cmath>
#include <numbers>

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
#include "kit/db/text/mtext_code_pages.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbText, QvDbEntity, QvDbText::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbText, QvDbTextImpl)

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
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
  double reduced = angle - std::floor(angle / kTwoPi) * kTwoPi;
  if (reduced >= kPi) reduced -= kTwoPi;
  return reduced;
}




}  // namespace

// ---- styles by name and the first style

QvDbObjectId qvFirstTextStyleId(QvDbDatabase* database) {
  if (database == nullptr || database->textStyleTableId().isNull()) return {};
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) return {};
  QvDbSymbolTableIteratorPtr records = table->createIterator();
  return records->done() ? QvDbObjectId() : records->getRecordId();
}

QvDbObjectId qvTextStyleIdByName(QvDbDatabase* database, const QvString& name) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) qvRaise(eQvNotThatKindOfClass);
  return table->lookupRecordId(name);
}

QvDbObjectId qvReadDxfTextStyle(QvDbObject* record, QvDbDxfFiler* filer, QvDbObjectId current) {
  const QvString name = filer->readStringValue();
  QvDbDatabase* database = record->database() != nullptr ? record->database() : filer->database();
  const QvDbObjectId found = qvTextStyleIdByName(database, name);
  if (!found.isNull()) return found;
  if (QvAuditInfo* audit = filer->auditRecord()) {
    QvDbHostAppServices* services = database->appServices();
    const QvDbObjectId kept = current.isNull() ? qvFirstTextStyleId(database) : current;
    audit->printObjectError(record, qvAuditMessage(services, eQvTextStyleNameText, name),
                            qvAuditMessage(services, eQvInvalidText), qvRecordNameOfId(kept));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  }
  return current;
}

// ---- the record

QvDbObjectId QvDbTextImpl::resolvedTextStyleId() {
  if (textStyleId.isNull() && database() != nullptr) textStyleId = qvFirstTextStyleId(database());
  return textStyleId;
}

QvString QvDbTextImpl::textForOldFile() {
  QvDbDatabase* owner = database();
  if (owner == nullptr) return text;
  return QvString(qvMTextToAnsiByFont(text, owner, resolvedTextStyleId()));
}

QvGePoint2d QvDbTextImpl::storePlanePoint(const QvGePoint3d& world) {
  const QvGePoint3d inPlane = worldToPlane(world);
  elevation = inPlane.z;
  return {inPlane.x, inPlane.y};
}

void QvDbTextImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  const bool fix = info->shouldFixErrors();
  int found = 0;
  // The repair takes the drawing's TEXTSIZE, and the report names the value it sets.
  if (!(height > kZero)) {
    ++found;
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
  if (!(std::abs(reducedOblique(oblique)) <= kMaxOblique)) {
    ++found;
    info->printObjectError(object, qvAuditMessage(services, eQvObliqueAngleText, oblique * kDegreesPerRadian),
                           qvAuditMessage(services, eQvNotInDegreesText, -kObliqueLimitDegrees, kObliqueLimitDegrees),
                           qvAuditMessage(services, eQvSetToDegreesText, 0.0));
    if (fix) oblique = 0.0;
  }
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

void QvDbTextImpl::transformBy(const QvGeTransform3d& matrix, bool mirrorText, bool mirrorInY) {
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
  if (height > 0.0) x = x * (height * widthFactor);
  const QvGeVector3d y(0.0, height, 0.0);
  const QvGeVector3d xMoved = qvLinearPart(m, x), yMoved = qvLinearPart(m, y);
  rotation = kUnitX.angleAroundReference(xMoved, kUnitZ);

  if (det < 0.0) {
    if (mirrorText) {
      if (mirrorInY) {
        generationFlags ^= kMirroredInY;
      } else {
        generationFlags ^= kMirroredInX;
        rotation = kUnitX.angleAroundReference(-xMoved, kUnitZ);
      }
    } else if ((xMoved.x < 0.0) != (x.x < 0.0)) {
      // Read left to right again: a half turn about the end the text reached. Without a font
      // the box's width is the width-scaled height of nothing measured: 0.
      rotation += kPi;
      rotation -= std::floor(rotation / kTwoPi) * kTwoPi;
    }
  }
  if (height > 0.0) height = yMoved.length();
}

// ---- the text

QvGePoint3d QvDbText::position() const {
  requireReadAccess();
  const QvDbTextImpl& impl = *textImpl();
  return impl.planeToWorld(impl.planePoint(impl.position));
}
void QvDbText::assignPosition(const QvGePoint3d& point) {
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
  textImpl()->text = text;
}
QvDbObjectId QvDbText::textStyle() const {
  requireReadAccess();
  return textImpl()->resolvedTextStyleId();
}
void QvDbText::assignTextStyle(QvDbObjectId id) {
  requireWriteAccess();
  textImpl()->textStyleId = id;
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

void QvDbText::applySubclassDefaults(QvDbDatabase* database, bool passOn) {
  QvDbEntity::applySubclassDefaults(database, passOn);
  if (database == nullptr) return;
  textImpl()->textStyleId = database->valueTEXTSTYLE();
  textImpl()->height = database->valueTEXTSIZE();
}

// Without a font nothing can be measured: the modes that place the text by its width (centred,
// right, aligned, middle and fit) keep their stored values. What needs only the height is done.
void QvDbText::adjustAlignment(QvDbDatabase* database) {
  requireWriteAccess();
  QvDbTextImpl& impl = *textImpl();
  if (database == nullptr) database = impl.database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvSmartPtr<QvDbTextStyleTableRecord> style = qvOpenTextStyle(impl.resolvedTextStyleId());
  const bool vertical = style && style->isVertical();
  const bool backward = impl.generationFlags & QvDbTextImpl::kMirroredInX || (style && style->isBackward());
  const bool upsideDown = impl.generationFlags & QvDbTextImpl::kMirroredInY || (style && style->isUpsideDown());
  if (impl.horizontalMode == 0 && (vertical || impl.verticalMode == 0)) {
    impl.alignmentPoint = {0.0, 0.0};
    return;
  }
  if (vertical || impl.horizontalMode != 0) return;
  QvGeVector3d offset;
  if (impl.verticalMode == 2) offset.y = -impl.height / 2.0;
  if (impl.verticalMode == 3) offset.y = -impl.height;
  if (backward) offset.x = -offset.x;
  if (upsideDown) offset.y = -offset.y;
  offset = qvTurnedAboutZ(offset, impl.rotation);
  impl.position = {impl.alignmentPoint.x + offset.x, impl.alignmentPoint.y + offset.y};
}

void QvDbText::onClose() {
  QvDbEntity::onClose();
  if (!isModifiedFlag3() || isUndoing() || isErasedState()) return;
  QvDbDatabase* owner = database();
  if (owner == nullptr || owner->isReadingFile()) return;
  adjustAlignment();
}

QvResultCode QvDbText::applyTransform(const QvGeTransform3d& matrix) {
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  const bool mirrorText = database() != nullptr && database()->valueMIRRTEXT();
  textImpl()->transformBy(matrix, mirrorText, false);
  transformXData(matrix);
  return eQvOk;
}
