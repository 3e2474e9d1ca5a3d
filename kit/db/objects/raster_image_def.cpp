#include "kit/db/objects/raster_image_def.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRasterImageDef, "AcDbRasterImageDef", QvDbObject, QvDbRasterImageDef::constructInstance,
                           kQvDwgVersionR14, 0, 0x8000, u"IMAGEDEF", u"ISM")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRasterImageDef, QvDbRasterImageDefImpl)
QV_RX_DEFINE_MEMBERS(QvDbRasterImageDefTransReactor, QvDbObjectReactor, nullptr)

namespace {

const char16_t kDefMarker[] = u"AcDbRasterImageDef";
const char16_t kImageFeature[] = u"Acad:Image";
const char16_t kImageDictionary[] = u"ACAD_IMAGE_DICT";

// The DXF groups, filed by the hand code below (the DWG items come in another order).
QV_FIELD_ROWS_BEGIN(QvDbRasterImageDefImpl)
    {.member = "classVersion", .dxf = 90},
    {.member = "fileName", .dxf = 1},
    {.member = "size", .dxf = 10},
    {.member = "pixelSize", .dxf = 11},
    {.member = "loaded", .dxf = 280},
    {.member = "resolutionUnits", .dxf = 281},
QV_FIELD_ROWS_END(kImageDefFields)

int groupOf(const char* member) { return qvRowGroupOf(kImageDefFields, member); }

constexpr std::int32_t kLastClassVersion = 127;
// Resolution unit codes share the code space of INSUNITS.
constexpr int kLastResolutionUnit = 20;
// A width in pixels closer to 0 than this gives no square pixels.
constexpr double kSmallestWidth = 1e-10;

struct UnitScale {
  int code;
  double factor;
};
constexpr UnitScale kUnitScales[] = {
    {2, 10.0},        {3, 1000.0},           {4, 1000000.0},         {5, 25.4},
    {6, 12.0 * 25.4}, {9, 25.4 / 1000000.0}, {12, 1e-06},            {14, 100.0},
    {15, 10000.0},    {16, 100000.0},
};

bool isUsable(const QvGeVector2d& pixelSize) {
  return std::isfinite(pixelSize.x) && std::isfinite(pixelSize.y) && pixelSize.x != 0 && pixelSize.y != 0;
}

// The pixel size the facts give, per unit and resolution or as square pixels one drawing unit
// wide over the image.
QvGeVector2d pixelSizeOf(const QvRasterImageFacts& facts) {
  const QvGeVector2d& resolution = facts.resolution;
  if (facts.resolutionUnits != 0 && resolution.x > 0 && resolution.y > 0) {
    const double factor = qvRasterUnitsScale(facts.resolutionUnits);
    return QvGeVector2d(factor / resolution.x, factor / resolution.y);
  }
  if (facts.pixelWidth > kSmallestWidth || facts.pixelWidth < -kSmallestWidth)
    return QvGeVector2d(1 / facts.pixelWidth, 1 / facts.pixelWidth);
  return QvGeVector2d(0, 0);
}

QvDbDatabase* fileDatabase(QvDbFiler* filer) {
  return filer->filerKind() == kQvFileFiler ? filer->database() : nullptr;
}

}  // namespace

double qvRasterUnitsScale(int unitCode) {
  if (unitCode == 0) qvRaise(eQvInvalidInput);
  for (const UnitScale& row : kUnitScales)
    if (row.code == unitCode) return row.factor;
  return 1.0;
}

QvDbRasterImageDefImpl::QvDbRasterImageDefImpl() { fileEntry.feature = QvString(kImageFeature); }

// ---- the data

QvString QvDbRasterImageDef::sourceFileName() const {
  requireReadAccess();
  return imageDefImpl()->fileEntry.fileName;
}

void QvDbRasterImageDef::setSourceFileName(const QvString& name) {
  requireWriteAccess();
  QvFontFileDependency& entry = imageDefImpl()->fileEntry;
  if (name == entry.fileName) return;
  entry.update(name, database(), true);
}

QvSmartPtr<QvGiRasterImage> QvDbRasterImageDef::image() const {
  requireReadAccess();
  QvDbRasterImageDefImpl& impl = *imageDefImpl();
  if (impl.loaded && !impl.loadFailed && impl.image.isNull()) impl.load(database());
  return impl.image;
}

void QvDbRasterImageDefImpl::load(QvDbDatabase* database) {
  loaded = true;
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  const QvString path = services != nullptr ? services->locateFile(fileEntry.fileName, database->filename(),
                                                                   kQvFindBesideDrawing)
                                            : QvString();
  const QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  if (!path.isEmpty() && linker && linker->systemServices() != nullptr) {
    try {
      const QvSmartPtr<QvRxModule> module = linker->loadApplication(QvString(u"RxRasterServices"), true);
      if (module) {
        const auto raster = QvSmartPtr<QvRxRasterServices>::cast(module.get());
        if (raster.isNull()) qvRaiseNotThatKindOfClass(module->runtimeClass(), QvRxRasterServices::staticClass());
        if (QvSmartPtr<QvGiRasterImage> read = raster->loadImage(path))
          setImage(qvSetRasterImageOriginKind(*read, 0));
      }
    } catch (const QvError&) {
      // No picture: the load counts as failed below.
    }
  }
  loadFailed = image.isNull();
}

void QvDbRasterImageDefImpl::setImage(const QvSmartPtr<QvGiRasterImage>& picture) {
  image = picture;
  if (picture.isNull()) return;
  loaded = true;
  QvRasterImageFacts facts;
  facts.pixelWidth = double(picture->widthInPixels());
  facts.pixelHeight = double(picture->heightInPixels());
  size = QvGeVector2d(facts.pixelWidth, facts.pixelHeight);
  facts.resolutionUnits = picture->nativeResolution(facts.resolution.x, facts.resolution.y);
  if (facts.resolutionUnits >= 0 && facts.resolutionUnits <= kLastResolutionUnit) {
    resolutionUnits = std::uint8_t(facts.resolutionUnits);
    pixelSize = pixelSizeOf(facts);
  }
}

bool QvDbRasterImageDef::isLoaded() const {
  requireReadAccess();
  return imageDefImpl()->loaded;
}

std::uint8_t QvDbRasterImageDef::resolutionUnits() const {
  requireReadAccess();
  return imageDefImpl()->resolutionUnits;
}

QvGeVector2d QvDbRasterImageDef::pixelSize() const {
  requireReadAccess();
  return imageDefImpl()->pixelSize;
}

QvGeVector2d QvDbRasterImageDef::size() const {
  requireReadAccess();
  return imageDefImpl()->size;
}

bool QvDbRasterImageDef::isFileRegistered() const {
  requireReadAccess();
  return imageDefImpl()->fileEntry.registered;
}

bool QvDbRasterImageDef::setImageFacts(const QvRasterImageFacts& facts) {
  requireWriteAccess();
  QvDbRasterImageDefImpl& impl = *imageDefImpl();
  impl.loaded = true;
  impl.size = QvGeVector2d(facts.pixelWidth, facts.pixelHeight);
  const bool knownUnit = facts.resolutionUnits >= 0 && facts.resolutionUnits <= kLastResolutionUnit;
  const QvGeVector2d pixelSize = knownUnit ? pixelSizeOf(facts) : QvGeVector2d(0, 0);
  if (knownUnit && isUsable(pixelSize)) {
    impl.resolutionUnits = std::uint8_t(facts.resolutionUnits);
    impl.pixelSize = pixelSize;
    return true;
  }
  if (QvDbDatabase* db = database(); db != nullptr && db->appServices() != nullptr) {
    QvDbHostAppServices* services = db->appServices();
    services->warnText(
        qvAuditMessage(services, eQvRasterPixelSizeKeptText, qvAuditIdText(objectId()), facts.resolutionUnits));
  }
  return false;
}

QvDbObjectId QvDbRasterImageDef::imageDictionaryId(QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectPtr named = database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead);
  const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(named.get());
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  return dictionary->lookupId(QvString(kImageDictionary));
}

// ---- the file's registration

void QvDbRasterImageDef::onClose() {
  QvFontFileDependency& entry = imageDefImpl()->fileEntry;
  if (QvDbDatabase* db = database(); db != nullptr && !isErasedState() && !entry.registered && !entry.fileName.isEmpty())
    entry.update(entry.fileName, db, true);
  QvDbObject::onClose();
}

QvResultCode QvDbRasterImageDef::checkErase(bool erasing) const {
  QvFontFileDependency& entry = imageDefImpl()->fileEntry;
  if (QvDbDatabase* db = database(); db != nullptr && !entry.fileName.isEmpty()) {
    if (erasing) {
      entry.unregister(db);
    } else {
      entry.update(entry.fileName, db, true);
    }
  }
  return eQvOk;
}

void QvDbRasterImageDef::onHandOver(QvDbObject* newObject) {
  imageDefImpl()->fileEntry.unregister(database());
  QvDbObject::onHandOver(newObject);
}

// ---- filing

QvResultCode QvDbRasterImageDef::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  const QvDbRasterImageDefImpl& impl = *imageDefImpl();
  filer->writeInt32(impl.classVersion);
  filer->writeVector2d(impl.size);
  filer->writeString(impl.fileEntry.fileName);
  filer->writeBoolean(impl.loaded);
  filer->writeUInt8(impl.resolutionUnits);
  filer->writeVector2d(impl.pixelSize);
  // A definition cloned out goes with the dictionary that owns it.
  if (filer->filerKind() == kQvWblockCloneFiler) filer->noteReference(ownerId(), 1);
  return eQvOk;
}

QvResultCode QvDbRasterImageDef::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvDbRasterImageDefImpl& impl = *imageDefImpl();
  impl.classVersion = filer->readInt32();
  impl.size = filer->readVector2d();
  const QvString name = filer->readString();
  QvDbDatabase* db = fileDatabase(filer);
  impl.fileEntry.update(name, db, db != nullptr);
  impl.loaded = filer->readBoolean();
  impl.resolutionUnits = filer->readUInt8();
  impl.pixelSize = filer->readVector2d();
  return eQvOk;
}

QvResultCode QvDbRasterImageDef::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  const QvDbRasterImageDefImpl& impl = *imageDefImpl();
  filer->writeSubclassMarker(kDefMarker);
  filer->writeInt32(groupOf("classVersion"), impl.classVersion);
  filer->writeString(groupOf("fileName"), impl.fileEntry.fileName);
  filer->writeVector2d(groupOf("size"), impl.size);
  filer->writeVector2d(groupOf("pixelSize"), impl.pixelSize);
  filer->writeUInt8(groupOf("loaded"), impl.loaded ? 1 : 0);
  filer->writeUInt8(groupOf("resolutionUnits"), impl.resolutionUnits);
  return eQvOk;
}

QvResultCode QvDbRasterImageDef::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kDefMarker)) return eQvOk;
  QvDbRasterImageDefImpl& impl = *imageDefImpl();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == groupOf("fileName")) {
      QvString name;
      filer->readString(name);
      QvDbDatabase* db = fileDatabase(filer);
      impl.fileEntry.update(name, db, db != nullptr);
    } else if (code == groupOf("size")) {
      impl.size = filer->readVector2d();
    } else if (code == groupOf("pixelSize")) {
      impl.pixelSize = filer->readVector2d();
    } else if (code == groupOf("classVersion")) {
      impl.classVersion = filer->readInt32();
    } else if (code == groupOf("loaded")) {
      impl.loaded = filer->readUInt8() != 0;
    } else if (code == groupOf("resolutionUnits")) {
      impl.resolutionUnits = filer->readUInt8();
    }
  }
  return eQvOk;
}

// ---- the audit

void QvDbRasterImageDefImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  if (classVersion <= kLastClassVersion) return;
  QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvClassVersionText, classVersion),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToText, 0));
  if (!info->shouldFixErrors()) return;
  object->upgradeToWrite();
  classVersion = 0;
  info->countErrorsFixed(1);
}
