#include "kit/db/objects/raster_variables.h"

#include <iterator>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRasterVariables, "AcDbRasterVariables", QvDbObject,
                           QvDbRasterVariables::constructInstance, 21, 0, 0x8000, u"RASTERVARIABLES", u"ISM")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRasterVariables, QvDbRasterVariablesImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbWipeoutVariables, "AcDbWipeoutVariables", QvDbObject,
                           QvDbWipeoutVariables::constructInstance, 23, 0, 0, u"WIPEOUTVARIABLES",
                           u"WipeOut|AutoCAD Express Tool|support@mireval.example")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbWipeoutVariables, QvDbWipeoutVariablesImpl)

namespace {

const char16_t kRasterMarker[] = u"AcDbRasterVariables";
const char16_t kWipeoutMarker[] = u"AcDbWipeoutVariables";
const char16_t kRasterKey[] = u"ACAD_IMAGE_VARS";
const char16_t kWipeoutKey[] = u"ACAD_WIPEOUT_VARS";
constexpr int kClassVersionGroup = 90;
constexpr int kFrameGroup = 70;
constexpr int kSetting71Group = 71;
constexpr int kUnitsGroup = 72;

// INSUNITS to image units where they differ; 11 to 20 keep their value, the rest give 0.
struct UnitPair {
  std::int32_t insunits;
  std::int16_t imageUnits;
};
constexpr UnitPair kImageUnits[] = {{1, 5}, {2, 6}, {3, 8}, {4, 1}, {5, 2},
                                     {6, 3}, {7, 4}, {8, 9}, {9, 10}, {10, 7}};
constexpr std::int32_t kFirstSameUnit = 11;

// IMAGEFRAME's modes and the image frame values that store them.
constexpr std::int16_t kStoredFrameOfMode[] = {0, 1, 3};
constexpr std::int16_t kFrameShownNotPlotted = 3;

// The image frame value storing mode; 145 for a mode outside 0 to 2.
std::int16_t storedFrameOf(std::int16_t mode) {
  if (mode < 0 || std::size_t(mode) >= std::size(kStoredFrameOfMode)) qvRaise(eQvOutOfRange);
  return kStoredFrameOfMode[mode];
}
constexpr std::int32_t kLastSameUnit = 20;

QvDbDictionaryPtr namedObjects(QvDbDatabase* database, QvDbOpenMode mode) {
  return QvDbDictionaryPtr::cast(database->namedObjectsDictionaryId().safeOpenObject(mode).get());
}

// The entry under key opened in mode, as T: 63 when it is of another class; null when absent.
template <class T>
QvSmartPtr<T> openEntry(QvDbDatabase* database, const char16_t* key, QvDbOpenMode mode) {
  const QvDbDictionaryPtr dictionary = namedObjects(database, kQvDbForRead);
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  QvResultCode status = eQvOk;
  const QvDbObjectId id = dictionary->lookupId(QvString(key), &status);
  if (status == eQvKeyNotFound) return QvSmartPtr<T>();
  const QvDbObjectPtr opened = id.safeOpenObject(mode);
  QvSmartPtr<T> typed = QvSmartPtr<T>::cast(opened.get());
  if (!typed) qvRaise(eQvNotThatKindOfClass);
  return typed;
}

// A new T entered under key, reopened in mode.
template <class T>
QvSmartPtr<T> enterNew(QvDbDatabase* database, const char16_t* key, QvSmartPtr<T> made, QvDbOpenMode mode) {
  const QvDbObjectId id = namedObjects(database, kQvDbForWrite)->putEntry(QvString(key), made.get());
  if (mode == kQvDbForWrite) return made;
  made = QvSmartPtr<T>();
  return QvSmartPtr<T>::cast(id.safeOpenObject(mode).get());
}

}  // namespace

std::int16_t qvImageUnitsFromInsunits(std::int32_t insunits) {
  for (const UnitPair& pair : kImageUnits)
    if (pair.insunits == insunits) return pair.imageUnits;
  return insunits >= kFirstSameUnit && insunits <= kLastSameUnit ? std::int16_t(insunits) : 0;
}

// ---- raster variables

std::int16_t QvDbRasterVariables::imageFrame() const {
  requireReadAccess();
  return variablesImpl()->imageFrame;
}

void QvDbRasterVariables::setImageFrame(std::int16_t value) {
  requireWriteAccess();
  variablesImpl()->imageFrame = value;
}

std::int16_t QvDbRasterVariables::imageSetting71() const {
  requireReadAccess();
  return variablesImpl()->setting71;
}

void QvDbRasterVariables::setImageSetting71(std::int16_t value) {
  requireWriteAccess();
  variablesImpl()->setting71 = value;
}

std::int16_t QvDbRasterVariables::imageUnits() const {
  requireReadAccess();
  return variablesImpl()->imageUnits;
}

void QvDbRasterVariables::setImageUnits(std::int16_t value) {
  requireWriteAccess();
  variablesImpl()->imageUnits = value;
}

std::int16_t QvDbRasterVariables::imageFrameMode() const {
  const std::int16_t stored = imageFrame();
  if (stored == kStoredFrameOfMode[0]) return 0;
  return stored == kFrameShownNotPlotted ? 2 : 1;
}

void QvDbRasterVariables::assignImageFrameMode(std::int16_t mode) {
  setImageFrame(storedFrameOf(mode));
}

QvResultCode QvDbRasterVariables::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  const QvDbRasterVariablesImpl& impl = *variablesImpl();
  filer->writeInt32(impl.classVersion);
  filer->writeInt16(impl.imageFrame);
  filer->writeInt16(impl.setting71);
  filer->writeInt16(impl.imageUnits);
  return eQvOk;
}

QvResultCode QvDbRasterVariables::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvDbRasterVariablesImpl& impl = *variablesImpl();
  impl.classVersion = filer->readInt32();
  impl.imageFrame = filer->readInt16();
  impl.setting71 = filer->readInt16();
  impl.imageUnits = filer->readInt16();
  return eQvOk;
}

QvResultCode QvDbRasterVariables::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  const QvDbRasterVariablesImpl& impl = *variablesImpl();
  filer->writeSubclassMarker(kRasterMarker);
  filer->writeInt32(kClassVersionGroup, impl.classVersion);
  filer->writeInt16(kFrameGroup, impl.imageFrame);
  filer->writeInt16(kSetting71Group, impl.setting71);
  filer->writeInt16(kUnitsGroup, impl.imageUnits);
  return eQvOk;
}

QvResultCode QvDbRasterVariables::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kRasterMarker)) return eQvOk;
  QvDbRasterVariablesImpl& impl = *variablesImpl();
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case kClassVersionGroup:
        impl.classVersion = filer->readInt32();
        break;
      case kFrameGroup:
        impl.imageFrame = filer->readInt16();
        break;
      case kSetting71Group:
        impl.setting71 = filer->readInt16();
        break;
      case kUnitsGroup:
        impl.imageUnits = filer->readInt16();
        break;
      default:
        break;
    }
  }
  return eQvOk;
}

QvDbRasterVariablesPtr QvDbRasterVariables::openForDrawing(QvDbDatabase* database, QvDbOpenMode mode) {
  if (database == nullptr) return QvDbRasterVariablesPtr();
  if (QvDbRasterVariablesPtr found = openEntry<QvDbRasterVariables>(database, kRasterKey, mode)) return found;
  QvDbRasterVariablesPtr made = QvDbRasterVariables::newInstance();
  made->variablesImpl()->imageUnits = qvImageUnitsFromInsunits(database->valueINSUNITS());
  return enterNew(database, kRasterKey, std::move(made), mode);
}

std::int16_t qvImageFrame(QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvInvalidInput);
  return QvDbRasterVariables::openForDrawing(database, kQvDbForRead)->imageFrameMode();
}

std::int16_t qvImageFrameSetting(QvDbDatabase* database) {
  if (database == nullptr) return 1;
  const QvDbRasterVariablesPtr found = openEntry<QvDbRasterVariables>(database, kRasterKey, kQvDbForRead);
  return found ? found->imageFrame() : 1;
}

void qvSetImageFrame(QvDbDatabase* database, std::int16_t mode) {
  if (database == nullptr) qvRaise(eQvInvalidInput);
  const std::int16_t stored = storedFrameOf(mode);
  QvDbRasterVariables::openForDrawing(database, kQvDbForWrite)->setImageFrame(stored);
}

// ---- wipeout variables

bool QvDbWipeoutVariables::isFrameShown() const { return frameDisplay() == 1; }

std::int16_t QvDbWipeoutVariables::frameDisplay() const {
  requireReadAccess();
  return variablesImpl()->frameDisplay;
}

void QvDbWipeoutVariables::setFrameDisplay(std::int16_t value) {
  requireWriteAccess();
  variablesImpl()->frameDisplay = value;
}

QvResultCode QvDbWipeoutVariables::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  filer->writeInt16(variablesImpl()->frameDisplay);
  return eQvOk;
}

QvResultCode QvDbWipeoutVariables::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  variablesImpl()->frameDisplay = filer->readInt16();
  return eQvOk;
}

QvResultCode QvDbWipeoutVariables::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kWipeoutMarker);
  filer->writeInt16(kFrameGroup, variablesImpl()->frameDisplay);
  return eQvOk;
}

QvResultCode QvDbWipeoutVariables::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kWipeoutMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd())
    if (filer->nextGroupCode() == kFrameGroup) variablesImpl()->frameDisplay = filer->readInt16();
  return eQvOk;
}

QvDbWipeoutVariablesPtr QvDbWipeoutVariables::openForDrawing(QvDbDatabase* database, QvDbOpenMode mode) {
  if (database == nullptr) return QvDbWipeoutVariablesPtr();
  if (QvDbWipeoutVariablesPtr found = openEntry<QvDbWipeoutVariables>(database, kWipeoutKey, mode)) return found;
  if (mode != kQvDbForWrite) return QvDbWipeoutVariablesPtr();
  return enterNew(database, kWipeoutKey, QvDbWipeoutVariables::newInstance(), mode);
}
