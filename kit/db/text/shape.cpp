#include "kit/db/text/shape.h"

#include <cmath>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_messages.h"
#include "kit/gi/font.h"
#include "kit/gi/text_style.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbShape, QvDbEntity, QvDbShape::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbShape, QvDbShapeImpl)

namespace {

constexpr double kZero = 1e-10;
constexpr int kR12FlatVersion = 11;
constexpr int kNormalPrecision = 16;
const char16_t kShapeMarker[] = u"AcDbShape";
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitY{0.0, 1.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

enum Group : int {
  kNameGroup = 2,
  kStyleGroup = 7,
  kPositionGroup = 10,
  kPositionZGroup = 30,
  kElevationGroup = 38,
  kThicknessGroup = 39,
  kSizeGroup = 40,
  kWidthGroup = 41,
  kRotationGroup = 50,
  kObliqueGroup = 51,
  kFlagsGroup = 70,
  kNormalGroup = 210,
};

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}


// The shape font of a shape-file style, loaded through the font services; null for another
// style or when the services are not there.
QvSmartPtr<QvFont> shapeFontOf(QvDbObjectId style) {
  QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(style);
  if (!record || !record->isShapeFile()) return nullptr;
  QvGiTextStyle drawing = record->drawingStyle();
  drawing.loadFonts(style.database());
  return QvSmartPtr<QvFont>::cast(drawing.font().get());
}

int shapeNumberByName(QvDbObjectId style, const QvString& name) {
  const QvSmartPtr<QvFont> font = shapeFontOf(style);
  return font ? font->shapeCodeByName(name) : 0;
}
QvString shapeNameByNumber(QvDbObjectId style, int number) {
  const QvSmartPtr<QvFont> font = shapeFontOf(style);
  return font && number > 0 ? font->shapeName(std::uint32_t(number)) : QvString();
}

}  // namespace

// ---- the record

void QvDbShapeImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  if (!shapeStyleId.isNull() && shapeNumber != 0) return;
  QvDbHostAppServices* services = servicesOf(*this);
  const bool fix = info->shouldFixErrors();
  int found = 0;
  for (const auto& [missing, message] : {std::pair{shapeStyleId.isNull(), eQvShapeStyleNotSetText},
                                         std::pair{shapeNumber == 0, eQvShapeNumberNotSetText}}) {
    if (!missing) continue;
    ++found;
    info->printObjectError(object, qvAuditMessage(services, message), qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvRemovedText));
  }
  info->countErrorsFound(found);
  if (!fix) return;
  info->countErrorsFixed(found);
  object->erase(true);
}

// ---- the shape

QvGePoint3d QvDbShape::position() const {
  requireReadAccess();
  return shapeImpl()->planeToWorld(shapeImpl()->position);
}
void QvDbShape::assignPosition(const QvGePoint3d& point) {
  qvRequireFinitePoint(point);
  requireWriteAccess();
  shapeImpl()->position = shapeImpl()->worldToPlane(point);
}
double QvDbShape::size() const {
  requireReadAccess();
  return shapeImpl()->size;
}
void QvDbShape::assignSize(double size) {
  requireWriteAccess();
  shapeImpl()->size = size;
}
double QvDbShape::rotation() const {
  requireReadAccess();
  return shapeImpl()->rotation;
}
void QvDbShape::assignRotation(double angle) {
  requireWriteAccess();
  shapeImpl()->rotation = angle;
}
double QvDbShape::widthFactor() const {
  requireReadAccess();
  return shapeImpl()->widthFactor;
}
void QvDbShape::assignWidthFactor(double factor) {
  requireWriteAccess();
  shapeImpl()->widthFactor = factor;
}
double QvDbShape::oblique() const {
  requireReadAccess();
  return shapeImpl()->oblique;
}
void QvDbShape::assignOblique(double angle) {
  requireWriteAccess();
  shapeImpl()->oblique = angle;
}
QvGeVector3d QvDbShape::normal() const {
  requireReadAccess();
  return shapeImpl()->normal;
}
void QvDbShape::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  shapeImpl()->assignNormal(normal);
}
double QvDbShape::thickness() const {
  requireReadAccess();
  return shapeImpl()->thicknessValue;
}
void QvDbShape::assignThickness(double thickness) {
  requireWriteAccess();
  shapeImpl()->storeThickness(thickness);
}
int QvDbShape::shapeNumber() const {
  requireReadAccess();
  return shapeImpl()->shapeNumber;
}
void QvDbShape::assignShapeNumber(int number) {
  requireWriteAccess();
  shapeImpl()->shapeNumber = std::int16_t(number);
  shapeImpl()->shapeName.makeEmpty();
}
QvDbObjectId QvDbShape::shapeStyleId() const {
  requireReadAccess();
  return shapeImpl()->shapeStyleId;
}
void QvDbShape::assignShapeStyleId(QvDbObjectId id) {
  requireWriteAccess();
  shapeImpl()->shapeStyleId = id;
  shapeImpl()->shapeName.makeEmpty();
  if (!id.isNull()) shapeImpl()->adoptDatabase(id.database());
}

QvString QvDbShape::shapeName() const {
  requireReadAccess();
  QvDbShapeImpl& impl = *shapeImpl();
  if (impl.shapeName.isEmpty()) impl.shapeName = shapeNameByNumber(impl.shapeStyleId, impl.shapeNumber);
  return impl.shapeName;
}

QvResultCode QvDbShape::assignShapeName(const QvString& name) {
  requireWriteAccess();
  QvDbShapeImpl& impl = *shapeImpl();
  impl.shapeNumber = 0;
  impl.shapeName = name;
  if (!impl.shapeStyleId.isNull()) impl.shapeNumber = std::int16_t(shapeNumberByName(impl.shapeStyleId, name));
  if (impl.shapeNumber == 0 && impl.database() != nullptr) {
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(impl.database()->textStyleTableId().safeOpenObject(kQvDbForRead).get());
    for (QvDbSymbolTableIteratorPtr records = table->createIterator(); !records->done(); records->step()) {
      const int number = shapeNumberByName(records->getRecordId(), name);
      if (number == 0) continue;
      impl.shapeNumber = std::int16_t(number);
      impl.shapeStyleId = records->getRecordId();
      break;
    }
  }
  return impl.shapeNumber == 0 ? eQvRecordNotInTable : eQvOk;
}

QvResultCode QvDbShape::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvDbShapeImpl& impl = *shapeImpl();
  const QvGeTransform3d before = QvGeTransform3d::planeToWorld(impl.normal);
  impl.QvDb2dEntityImpl::transformGeometry(matrix);
  QvGeTransform3d m = QvGeTransform3d::worldToPlane(impl.normal);
  m.postMultiplyBy(matrix).postMultiplyBy(before);
  const QvGeVector3d x = qvTurnedAboutZ(kUnitX, impl.rotation) * (std::abs(impl.widthFactor) * impl.size);
  const QvGeVector3d y = qvTurnedAboutZ(kUnitY, impl.rotation - impl.oblique) * impl.size;
  const QvGeVector3d xMoved = qvLinearPart(m, x), yMoved = qvLinearPart(m, y);
  impl.position.applyTransform(m);
  impl.rotation = kUnitX.angleAroundReference(xMoved, kUnitZ);
  impl.oblique = impl.rotation - kUnitY.angleAroundReference(yMoved, kUnitZ);
  impl.size = yMoved.length();
  const bool backward = impl.widthFactor < -kZero;
  impl.widthFactor = impl.size > 0.0 ? xMoved.length() / impl.size : impl.widthFactor;
  if (backward) impl.widthFactor = -impl.widthFactor;
  transformXData(matrix);
  return eQvOk;
}

// ---- DWG

QvResultCode QvDbShape::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbShapeImpl& impl = *shapeImpl();
  filer->writePoint3d(impl.position);
  filer->writeDouble(impl.size);
  filer->writeDouble(impl.rotation);
  filer->writeDouble(impl.widthFactor);
  filer->writeDouble(impl.oblique);
  filer->writeDouble(impl.thicknessValue);
  filer->writeInt16(impl.shapeNumber);
  qvDwgWriteNormal(filer, impl.normal);
  filer->writeHardPointer(impl.shapeStyleId);
  return eQvOk;
}

QvResultCode QvDbShape::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbShapeImpl& impl = *shapeImpl();
  impl.position = filer->readPoint3d();
  impl.size = filer->readDouble();
  impl.rotation = filer->readDouble();
  impl.widthFactor = filer->readDouble();
  impl.oblique = filer->readDouble();
  impl.storeThickness(filer->readDouble());
  impl.shapeNumber = filer->readInt16();
  impl.normal = qvAuditNormalVector(qvDwgReadNormal(filer), filer->auditRecord(), objectId());
  impl.shapeStyleId = filer->readHardPointer();
  impl.shapeName.makeEmpty();
  return eQvOk;
}

// ---- DXF

// The name an R12 filing gives a shape: its font's name for it, else its number (an R12 DWG
// record holds the number, and the kit's R12 readers take a number no font names as one);
// empty for a shape with neither.
namespace {
QvString r12ShapeNameOf(const QvDbShape& shape) {
  const QvString name = shape.shapeName();
  if (!name.isEmpty() || shape.shapeNumber() <= 0 || shape.shapeStyleId().isNull()) return name;
  return QvString(std::to_string(shape.shapeNumber()).c_str(), QvCodePageId(0));
}
}  // namespace

QvResultCode QvDbShape::writeDxf(QvDbDxfFiler* filer) const {
  const bool r12 = filer->dwgVersion() <= kQvDwgVersionR12;
  if (!(r12 ? r12ShapeNameOf(*this) : shapeName()).isEmpty()) return QvDbEntity::writeDxf(filer);
  QvDbHostAppServices* services = servicesOf(*shapeImpl());
  if (services == nullptr) return eQvOk;
  QvSmartPtr<QvDbTextStyleTableRecord> style = qvOpenTextStyle(shapeImpl()->shapeStyleId);
  services->warnText(style ? qvAuditMessage(services, eQvShapeNameWithoutFontText, style->fileName())
                           : qvAuditMessage(services, eQvShapeStyleNotSetText));
  return eQvOk;
}

QvResultCode QvDbShape::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbShapeImpl& impl = *shapeImpl();
  filer->writeSubclassMarker(kShapeMarker);
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  filer->writePoint3d(kPositionGroup, impl.position);
  filer->writeDouble(kSizeGroup, impl.size);
  filer->writeName(kNameGroup, shapeName());
  filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
  filer->writeDoubleOpt(kWidthGroup, impl.widthFactor, 1.0);
  filer->writeAngleOpt(kObliqueGroup, impl.oblique, 0.0);
  filer->writeVector3dOpt(kNormalGroup, impl.normal, kUnitZ);
  return eQvOk;
}

// A name no shape font knows keeps the shape with number 0 (the audit removes it) and, outside
// an audit, is warned about.
namespace {
void readShapeName(QvDbShape* shape, QvDbDxfFiler* filer, bool warn) {
  const QvString name = filer->readStringValue();
  if (shape->assignShapeName(name) == eQvOk || !warn || filer->auditRecord() != nullptr) return;
  if (QvDbHostAppServices* services = servicesOf(*shape->shapeImpl()))
    services->warnText(qvAuditMessage(services, eQvShapeNameUnresolvedText, name));
}
}  // namespace

QvResultCode QvDbShape::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kShapeMarker)) return eQvOk;
  QvDbShapeImpl& impl = *shapeImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case kNameGroup: readShapeName(this, filer, true); break;
      case kPositionGroup: impl.position = filer->readPoint3d(); break;
      case kThicknessGroup: impl.storeThickness(filer->readDouble()); break;
      case kSizeGroup: impl.size = filer->readDouble(); break;
      case kWidthGroup: impl.widthFactor = filer->readDouble(); break;
      case kRotationGroup: impl.rotation = filer->readAngle(); break;
      case kObliqueGroup: impl.oblique = filer->readAngle(); break;
      case kFlagsGroup: static_cast<void>(filer->readInt16()); break;
      case kNormalGroup: impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId()); break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

QvResultCode QvDbShape::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDbShapeImpl& impl = *shapeImpl();
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  qvDxfR12WritePoint(filer, kPositionGroup, impl.position);
  filer->writeDouble(kSizeGroup, impl.size);
  filer->writeName(kNameGroup, r12ShapeNameOf(*this));
  filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
  filer->writeDoubleOpt(kWidthGroup, impl.widthFactor, 1.0);
  filer->writeAngleOpt(kObliqueGroup, impl.oblique, 0.0);
  if (filer->dwgVersion() > kR12FlatVersion) filer->writeVector3dOpt(kNormalGroup, impl.normal, kUnitZ, kNormalPrecision);
  return eQvOk;
}

namespace {

// The style an R12 shape names by its style record, as the kit's reader of R12 DWG files gives
// it (an R12 DXF file names none): the shape-file style of that name (any case), else the text
// style the table finds by it. Null when there is none.
QvDbObjectId r12ShapeStyle(QvDbDatabase* database, const QvString& name) {
  if (database == nullptr) return QvDbObjectId();
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) return QvDbObjectId();
  // A shape file's style is kept out of the name index: its records are looked through.
  for (QvDbSymbolTableIteratorPtr records = table->createIterator(); !records->done(); records->step()) {
    const QvSmartPtr<QvDbTextStyleTableRecord> style = qvOpenTextStyle(records->getRecordId());
    if (!style || !style->isShapeFile()) continue;
    const QvString held = style->recordName();
    if (qvCompareIgnoringCase(held.c_str(), held.length(), name.c_str(), name.length()) == 0) return records->getRecordId();
  }
  return name.isEmpty() ? QvDbObjectId() : table->lookupRecordId(name);
}

// The shape number an R12 DWG record gives in place of a name (the reader knows no shape
// font), from 1 to 32767; 0 for any other text.
int r12ShapeNumber(const QvString& name) {
  if (name.isEmpty() || name.length() > 5) return 0;
  int number = 0;
  for (int i = 0; i < name.length(); ++i) {
    const char16_t digit = name.charAt(i);
    if (digit < u'0' || digit > u'9') return 0;
    number = number * 10 + (digit - u'0');
  }
  return number <= 32767 ? number : 0;
}

}  // namespace

QvResultCode QvDbShape::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbShapeImpl& impl = *shapeImpl();
  QvDxfR12Coordinates coordinates;
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  QvString name;
  bool named = false;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (coordinates.take(filer, code)) continue;
    switch (code) {
      case kNameGroup:
        name = filer->readStringValue();
        named = true;
        break;
      case kStyleGroup: {
        const QvDbObjectId style = r12ShapeStyle(filer->database(), filer->readStringValue());
        if (!style.isNull()) assignShapeStyleId(style);
        break;
      }
      case kThicknessGroup: impl.storeThickness(filer->readDouble()); break;
      case kSizeGroup: impl.size = filer->readDouble(); break;
      case kWidthGroup: impl.widthFactor = filer->readDouble(); break;
      case kRotationGroup: impl.rotation = filer->readAngle(); break;
      case kObliqueGroup: impl.oblique = filer->readAngle(); break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
    }
  }
  impl.normal = coordinates.normalOr(impl.normal, filer->auditRecord(), objectId());
  impl.position = coordinates.point(0);
  if (coordinates.hasElevation() && !coordinates.zRead[0]) impl.position.z = coordinates.elevation;
  // The name is resolved once the style is known; a number no font names stays a number.
  if (named && assignShapeName(name) != eQvOk && !impl.shapeStyleId.isNull() && r12ShapeNumber(name) != 0)
    assignShapeNumber(r12ShapeNumber(name));
  return eQvOk;
}
