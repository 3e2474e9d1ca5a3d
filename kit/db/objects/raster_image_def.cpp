/*
 * Keeps the file name, size, pixel size and resolution unit of one picture, and fetches the
 * picture itself only when it is asked for. A request through image() runs load(), which finds the
 * file, has the raster module read it and passes the result to setImage(), where size and
 * resolution are taken over. setImageFacts() enters the same values without a picture. Alongside
 * this, the file entry's registration with the database follows the object's life: reading,
 * renaming, closing, erasing, unerasing and handing over each update it. The row table files the
 * fields in DWG and DXF, and the audit checks the class version.
 */
#include "kit/db/objects/raster_image_def.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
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

const char16_t kImageFeature[] = u"Acad:Image";
const char16_t kImageDictionary[] = u"ACAD_IMAGE_DICT";

// The highest class version the audit accepts; 128 is the first one it reports.
constexpr std::int32_t kLastClassVersion = 127;
// Resolution unit codes share the code space of INSUNITS.
constexpr int kLastResolutionUnit = 20;
// A width in pixels closer to 0 than this gives no square pixels.
constexpr double kSmallestWidth = 1e-10;

// One unit code with the factor that qvRasterUnitsScale() returns for it; pixelSizeOf() divides
// that factor by the resolution.
struct UnitScale {
  int code;
  double factor;
};
// Codes without a row here scale by 1.0, so a new unit needs a row only when its factor differs
// from that.
constexpr UnitScale kUnitScales[] = {
    {2, 10.0},        {3, 1000.0},           {4, 1000000.0},         {5, 25.4},
    {6, 12.0 * 25.4}, {9, 25.4 / 1000000.0}, {12, 1e-06},            {14, 100.0},
    {15, 10000.0},    {16, 100000.0},
};

// Zero, infinite and NaN components are refused; a negative size passes.
bool isUsable(const QvGeVector2d& pixelSize) {
  return std::isfinite(pixelSize.x) && std::isfinite(pixelSize.y) && pixelSize.x != 0 && pixelSize.y != 0;
}

// The pixel size the facts give, per unit and resolution or as square pixels one drawing unit
// wide over the image.
QvGeVector2d pixelSizeOf(const QvRasterImageFacts& facts) {
  const QvGeVector2d& resolution = facts.resolution;
  // Unit 0 must not get past this test, because qvRasterUnitsScale() raises on it. Code 5 with a
  // resolution of 100 gives 25.4 / 100 = 0.254 per pixel.
  if (facts.resolutionUnits != 0 && resolution.x > 0 && resolution.y > 0) {
    const double factor = qvRasterUnitsScale(facts.resolutionUnits);
    return QvGeVector2d(factor / resolution.x, factor / resolution.y);
  }
  // Without a usable unit and resolution the width decides: 640 pixels give 1 / 640 = 0.0015625
  // for both x and y. The height plays no part, which keeps the pixels square.
  if (facts.pixelWidth > kSmallestWidth || facts.pixelWidth < -kSmallestWidth)
    return QvGeVector2d(1 / facts.pixelWidth, 1 / facts.pixelWidth);
  // The zero size tells setImageFacts(), through isUsable(), that no pixel size could be derived.
  return QvGeVector2d(0, 0);
}

// Null for a filer of any other kind, so that only a real file read registers the name; the read
// functions below use the null both as database and as the "do not register" flag.
QvDbDatabase* fileDatabase(QvDbFiler* filer) {
  return filer->filerKind() == kQvFileFiler ? filer->database() : nullptr;
}

using DefContext = QvFieldContext<QvDbRasterImageDefImpl>;

// The file name is the file entry's: a name read into a file's database registers it there.
void writeDwgFileName(QvDbRasterImageDefImpl& impl, QvDbDwgFiler* filer) { filer->writeString(impl.fileEntry.fileName); }
void readDwgFileName(DefContext& context, QvDbDwgFiler* filer) {
  const QvString name = filer->readString();
  QvDbDatabase* db = fileDatabase(filer);
  context.impl.fileEntry.update(name, db, db != nullptr);
}
void writeDxfFileName(const DefContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, context.impl.fileEntry.fileName);
}
// False means the group belongs to another row and nothing was consumed; the value is read only
// after the code matches. The other DXF readers below keep the same rule.
bool readDxfFileName(DefContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvString name;
  filer->readString(name);
  QvDbDatabase* db = fileDatabase(filer);
  context.impl.fileEntry.update(name, db, db != nullptr);
  return true;
}
// In DXF the flag and the unit code are 8-bit groups.
void writeDxfLoaded(const DefContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeUInt8(group, context.impl.loaded ? 1 : 0);
}
bool readDxfLoaded(DefContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.loaded = filer->readUInt8() != 0;
  return true;
}
void writeDxfUnits(const DefContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeUInt8(group, context.impl.resolutionUnits);
}
bool readDxfUnits(DefContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.resolutionUnits = filer->readUInt8();
  return true;
}

// DXF in list order; DWG: the class version, the size, the file name, the flag, the unit code,
// the pixel size.
QV_FIELD_ROWS_BEGIN(QvDbRasterImageDefImpl)
    {QV_MEMBER(classVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {.member = "fileName", .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgFileName, .readDwg = readDwgFileName, .writeDxf = writeDxfFileName,
              .readDxf = readDxfFileName}},
    {QV_MEMBER(size), .type = QvFieldType::kVector2d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(pixelSize), .type = QvFieldType::kVector2d, .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(loaded), .type = QvFieldType::kBool, .dxf = 280, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {.writeDxf = writeDxfLoaded, .readDxf = readDxfLoaded}},
    {QV_MEMBER(resolutionUnits), .type = QvFieldType::kUInt8, .dxf = 281, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .hand = {.writeDxf = writeDxfUnits, .readDxf = readDxfUnits}},
QV_FIELD_ROWS_END(kImageDefFields)

// A definition cloned out goes with the dictionary that owns it.
QvResultCode noteOwnerAfterDwg(const DefContext& context, QvDbDwgFiler* filer) {
  if (filer->filerKind() == kQvWblockCloneFiler) filer->noteReference(context.record->ownerId(), 1);
  return eQvOk;
}

const QvRowFiling<QvDbRasterImageDefImpl> kImageDefFiling{.rows = kImageDefFields,
                                                          .marker = u"AcDbRasterImageDef",
                                                          .checksAccess = true,
                                                          .afterWriteDwg = noteOwnerAfterDwg};

}  // namespace

double qvRasterUnitsScale(int unitCode) {
  // Zero means no unit, which has no scale; callers must test for it first, as pixelSizeOf() does.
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
  // Though only read access is required, the first call can change the implementation: load() sets
  // size, unit and pixel size through setImage(). A definition not flagged as loaded yields its
  // null picture without touching the file, and loadFailed keeps a missing file from being
  // searched for again at every call.
  QvDbRasterImageDefImpl& impl = *imageDefImpl();
  if (impl.loaded && !impl.loadFailed && impl.image.isNull()) impl.load(database());
  return impl.image;
}

// Sets the loaded flag even when no picture results; loadFailed alone tells the two outcomes
// apart.
void QvDbRasterImageDefImpl::load(QvDbDatabase* database) {
  loaded = true;
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  // Without a database or its services the path stays empty, the block below is skipped and the
  // load counts as failed.
  const QvString path = services != nullptr ? services->locateFile(fileEntry.fileName, database->filename(),
                                                                   kQvFindBesideDrawing)
                                            : QvString();
  const QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  if (!path.isEmpty() && linker && linker->systemServices() != nullptr) {
    try {
      const QvSmartPtr<QvRxModule> module = linker->loadApplication(QvString(u"RxRasterServices"), true);
      if (module) {
        const auto raster = QvSmartPtr<QvRxRasterServices>::cast(module.get());
        // Raised inside the try block, so a module of the wrong class ends as a failed load and
        // does not reach the caller of image().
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
  // A null picture only drops the held one; the loaded flag, size and resolution keep their last
  // values.
  if (picture.isNull()) return;
  loaded = true;
  QvRasterImageFacts facts;
  facts.pixelWidth = double(picture->widthInPixels());
  facts.pixelHeight = double(picture->heightInPixels());
  size = QvGeVector2d(facts.pixelWidth, facts.pixelHeight);
  facts.resolutionUnits = picture->nativeResolution(facts.resolution.x, facts.resolution.y);
  // A unit code outside 0 to 20 leaves the stored unit and pixel size as they were, while the size
  // in pixels has already been replaced.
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

// Returns whether unit and pixel size were taken over. The loaded flag and the size change in
// either case, so false does not mean that the definition is untouched.
bool QvDbRasterImageDef::setImageFacts(const QvRasterImageFacts& facts) {
  requireWriteAccess();
  QvDbRasterImageDefImpl& impl = *imageDefImpl();
  impl.loaded = true;
  impl.size = QvGeVector2d(facts.pixelWidth, facts.pixelHeight);
  const bool knownUnit = facts.resolutionUnits >= 0 && facts.resolutionUnits <= kLastResolutionUnit;
  const QvGeVector2d pixelSize = knownUnit ? pixelSizeOf(facts) : QvGeVector2d(0, 0);
  // Unit 21 fails as unknown; unit 0 with width 0 fails because pixelSizeOf() gives (0, 0). Both
  // keep the old unit and pixel size and warn through the host services, if there are any.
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
  // Catches a name that was set before the object had a database, or read by a filer that
  // registers nothing. Erased objects are passed over, since checkErase() has just withdrawn their
  // entry.
  if (QvDbDatabase* db = database(); db != nullptr && !isErasedState() && !entry.registered && !entry.fileName.isEmpty())
    entry.update(entry.fileName, db, true);
  QvDbObject::onClose();
}

// Uses the erase check to keep the registration in step: erasing withdraws the file, unerasing
// enters it again under the same name. It never refuses the erase.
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
  // The entry is withdrawn before the base class hands over, while this object still answers for
  // its file.
  imageDefImpl()->fileEntry.unregister(database());
  QvDbObject::onHandOver(newObject);
}

// ---- filing

QV_ROW_FILING(QvDbRasterImageDef, QvDbObject, imageDefImpl, kImageDefFiling)

// ---- the audit

void QvDbRasterImageDefImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  if (classVersion <= kLastClassVersion) return;
  QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
  // The error is counted and printed in every run; the reset to 0 and the fixed count follow only
  // when the audit is to fix, after the object is upgraded to write.
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvClassVersionText, classVersion),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToText, 0));
  if (!info->shouldFixErrors()) return;
  object->upgradeToWrite();
  classVersion = 0;
  info->countErrorsFixed(1);
}
