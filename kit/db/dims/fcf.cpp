#include "kit/db/dims/fcf.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/mtext_code_pages.h"
#include "kit/ge/transform3d.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbFcf, QvDbEntity, QvDbFcf::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFcf, QvDbFcfImpl)

namespace {

constexpr int kVersion2007 = 27;
constexpr int kTextStyleCode = 340;
constexpr int kNormalPrecision = 16;
const char16_t kFcfMarker[] = u"AcDbFcf";
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

enum Group { kText = 1, kStyleName = 3, kLocation = 10, kDirection = 11, kNormal = 210 };

// The text a file filer of a version before 2007 holds: narrowed for the fonts of the style's
// text style.
QvString fileText(const QvDbFcf& frame, const QvDbFiler* filer) {
  const QvDbFcfImpl& impl = *frame.fcfImpl();
  QvDbDatabase* database = frame.database();
  if (filer->filerKind() != kQvFileFiler || filer->dwgVersion() >= kVersion2007 || database == nullptr ||
      impl.text.isEmpty())
    return impl.text;
  auto style = QvSmartPtr<QvDbDimStyleTableRecord>::cast(impl.dimStyleId.openObject(kQvDbForRead).get());
  const QvDbObjectId textStyle = style.isNull() ? QvDbObjectId() : style->valueDIMTXSTY();
  return QvString(qvMTextToAnsiByFont(impl.text, database, textStyle));
}

}  // namespace

void QvDbFcf::setText(const QvString& text) {
  requireWriteAccess();
  fcfImpl()->text = text;
}
QvString QvDbFcf::text() const {
  requireReadAccess();
  return fcfImpl()->text;
}
void QvDbFcf::setLocation(const QvGePoint3d& point) {
  requireWriteAccess();
  fcfImpl()->location = point;
}
QvGePoint3d QvDbFcf::location() const {
  requireReadAccess();
  return fcfImpl()->location;
}
void QvDbFcf::setNormalAndDirection(const QvGeVector3d& normal, const QvGeVector3d& direction) {
  requireWriteAccess();
  fcfImpl()->normal = normal;
  fcfImpl()->direction = direction;
}
QvGeVector3d QvDbFcf::normal() const {
  requireReadAccess();
  return fcfImpl()->normal;
}
QvGeVector3d QvDbFcf::direction() const {
  requireReadAccess();
  return fcfImpl()->direction;
}
void QvDbFcf::assignDimStyleId(QvDbObjectId id) {
  requireWriteAccess();
  fcfImpl()->dimStyleId = id;
}
QvDbObjectId QvDbFcf::dimStyleId() const {
  requireReadAccess();
  return fcfImpl()->dimStyleId;
}

QvResultCode QvDbFcf::applyTransform(const QvGeTransform3d& matrix) {
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  QvDbFcfImpl& impl = *fcfImpl();
  impl.location.applyTransform(matrix);
  impl.direction.applyTransform(matrix);
  impl.direction = impl.direction.unitCopy();
  impl.normal.applyTransform(matrix);
  impl.normal = impl.normal.unitCopy();
  const double scale = matrix.largestAxisScale();
  qvOverrideDIMGAP(*this, qvEffectiveDIMGAP(impl.dimStyleId, *this) * scale);
  qvOverrideDIMTXT(*this, qvEffectiveDIMTXT(impl.dimStyleId, *this) * scale);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbFcf::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbFcfImpl& impl = *fcfImpl();
  if (filer->dwgVersion() <= kQvDwgVersionR14) {
    filer->writeInt16(0);
    filer->writeDouble(impl.legacyValue);
    filer->writeDouble(0.0);
  }
  filer->writePoint3d(impl.location);
  filer->writeVector3d(impl.direction);
  qvDwgWriteNormal(filer, impl.normal);
  filer->writeString(fileText(*this, filer));
  filer->writeHardPointer(impl.dimStyleId);
  if (filer->followsReferences()) {
    QvResBufPtr item;
    try {
      item = qvFindDimOverride(*this, kTextStyleCode);
    } catch (const QvError& error) {
      if (error.code() != eQvBadDxfSequence) throw;  // a damaged list: the audit reports it
    }
    if (!item.isNull()) {
      try {
        filer->noteReference(item->getObjectId(database()), kQvHardPointerRef);
      } catch (const QvError_InvalidResBuf&) {
      }
    }
  }
  return eQvOk;
}

QvResultCode QvDbFcf::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbFcfImpl& impl = *fcfImpl();
  if (filer->dwgVersion() <= kQvDwgVersionR14) {
    filer->readInt16();
    impl.legacyValue = filer->readDouble();
    filer->readDouble();
  }
  impl.location = filer->readPoint3d();
  impl.direction = filer->readVector3d();
  impl.normal = qvDwgReadNormal(filer);
  impl.text = filer->readString();
  impl.dimStyleId = filer->readHardPointer();
  return eQvOk;
}

QvResultCode QvDbFcf::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (filer->dwgVersion() <= kQvDwgVersionR12) return eQvOk;
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbFcfImpl& impl = *fcfImpl();
  filer->writeSubclassMarker(kFcfMarker);
  filer->writeString(kStyleName, qvRecordNameOfId(impl.dimStyleId));
  filer->writePoint3d(kLocation, impl.location);
  filer->writeString(kText, fileText(*this, filer));
  filer->writeVector3dOpt(kNormal, impl.normal, kUnitZ, kNormalPrecision);
  filer->writeVector3dOpt(kDirection, impl.direction, kUnitX, kNormalPrecision);
  return eQvOk;
}

QvResultCode QvDbFcf::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kFcfMarker)) return eQvOk;
  QvDbFcfImpl& impl = *fcfImpl();
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case kText: impl.text = filer->readStringValue(); break;
      case kStyleName:
        if (database() == nullptr) qvRaise(eQvNoDatabase);
        impl.dimStyleId = qvDimStyleIdByName(filer->readStringValue(), database());
        break;
      case kLocation: impl.location = filer->readPoint3d(); break;
      case kDirection: impl.direction = filer->readVector3d(); break;
      case kNormal: impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId()); break;
      default: qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}
