/*
 * Keeps a drawing's raster and wipeout settings as two objects, each under a fixed key of the
 * named objects dictionary, and converts between frame modes or INSUNITS and the values stored.
 * Both openers look the entry up first and enter a new object only when it is absent: raster
 * variables on any open, wipeout variables only on an open for write. The free functions work on
 * the raster variables from a database alone.
 */
#include "kit/db/objects/raster_variables.h"

#include <iterator>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRasterVariables, "AcDbRasterVariables", QvDbObject,
                           QvDbRasterVariables::constructInstance, kQvDwgVersionR14, 0, 0x8000, u"RASTERVARIABLES", u"ISM")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRasterVariables, QvDbRasterVariablesImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbWipeoutVariables, "AcDbWipeoutVariables", QvDbObject,
                           QvDbWipeoutVariables::constructInstance, kQvDwgVersionR2000, 0, 0, u"WIPEOUTVARIABLES",
                           u"WipeOut|AutoCAD Express Tool|support@mireval.example")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbWipeoutVariables, QvDbWipeoutVariablesImpl)

namespace {

// Saved drawings hold their settings under these keys; with another key the lookup would miss them
// and a second entry would be made.
const char16_t kRasterKey[] = u"ACAD_IMAGE_VARS";
const char16_t kWipeoutKey[] = u"ACAD_WIPEOUT_VARS";

// The same items in DWG and DXF order, every version alike; a DXF reading keeps the values of
// groups it does not meet.
namespace raster {
// DWG carries no group codes, so values are told apart by place alone: moving a row would misread
// drawings already saved.
QV_FIELD_ROWS_BEGIN(QvDbRasterVariablesImpl)
    {QV_MEMBER(classVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain},
    {QV_MEMBER(imageFrame), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain},
    {QV_MEMBER(setting71), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain},
    {QV_MEMBER(imageUnits), .type = QvFieldType::kInt16, .dxf = 72, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kRasterVariablesFields)

const QvRowFiling<QvDbRasterVariablesImpl> kRasterVariablesFiling{.rows = kRasterVariablesFields,
                                                                  .marker = u"AcDbRasterVariables"};
}  // namespace raster

namespace wipeout {
QV_FIELD_ROWS_BEGIN(QvDbWipeoutVariablesImpl)
    {QV_MEMBER(frameDisplay), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kWipeoutVariablesFields)

const QvRowFiling<QvDbWipeoutVariablesImpl> kWipeoutVariablesFiling{.rows = kWipeoutVariablesFields,
                                                                    .marker = u"AcDbWipeoutVariables"};
}  // namespace wipeout

// INSUNITS to image units where they differ; 11 to 20 keep their value, the rest give 0.
struct UnitPair {
  std::int32_t insunits;
  std::int16_t imageUnits;
};
// INSUNITS 1 (inches) becomes 5, the code that qvRasterUnitsScale takes as 25.4 millimetres.
constexpr UnitPair kImageUnits[] = {{1, 5}, {2, 6}, {3, 8}, {4, 1}, {5, 2},
                                     {6, 3}, {7, 4}, {8, 9}, {9, 10}, {10, 7}};
constexpr std::int32_t kFirstSameUnit = 11;

// IMAGEFRAME's modes and the image frame values that store them.
constexpr std::int16_t kStoredFrameOfMode[] = {0, 1, 3};
// Equals the last entry of kStoredFrameOfMode. Writing goes through the table and reading back
// through this constant, so the two must change together.
constexpr std::int16_t kFrameShownNotPlotted = 3;

// The image frame value storing mode; 145 for a mode outside 0 to 2.
std::int16_t storedFrameOf(std::int16_t mode) {
  // The table's length sets the upper bound: modes 0, 1 and 2 give 0, 1 and 3, and mode 3 raises.
  if (mode < 0 || std::size_t(mode) >= std::size(kStoredFrameOfMode)) qvRaise(eQvOutOfRange);
  return kStoredFrameOfMode[mode];
}
constexpr std::int32_t kLastSameUnit = 20;

// Null when the named objects are no dictionary. openEntry tests for that; enterNew does not, as
// it is called only after openEntry has found the dictionary good.
QvDbDictionaryPtr namedObjects(QvDbDatabase* database, QvDbOpenMode mode) {
  return QvDbDictionaryPtr::cast(database->namedObjectsDictionaryId().safeOpenObject(mode).get());
}

// The entry under key opened in mode, as T: 63 when it is of another class; null when absent.
template <class T>
QvSmartPtr<T> openEntry(QvDbDatabase* database, const char16_t* key, QvDbOpenMode mode) {
  // Read is enough here even when the entry itself is wanted for write. The pointer ends with this
  // function, before enterNew opens the same dictionary for write.
  const QvDbDictionaryPtr dictionary = namedObjects(database, kQvDbForRead);
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  QvResultCode status = eQvOk;
  const QvDbObjectId id = dictionary->lookupId(QvString(key), &status);
  // Only a missing key counts as absent, which lets the callers create the entry; an entry of
  // another class raises below instead of being replaced.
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
  // The caller has moved its pointer in, so this lets go of the new object before it is opened
  // again in the other mode.
  made = QvSmartPtr<T>();
  return QvSmartPtr<T>::cast(id.safeOpenObject(mode).get());
}

}  // namespace

std::int16_t qvImageUnitsFromInsunits(std::int32_t insunits) {
  for (const UnitPair& pair : kImageUnits)
    if (pair.insunits == insunits) return pair.imageUnits;
  // So 15 stays 15, while 0, 21 and negative values give 0.
  return insunits >= kFirstSameUnit && insunits <= kLastSameUnit ? std::int16_t(insunits) : 0;
}

// ---- raster variables

std::int16_t QvDbRasterVariables::imageFrame() const {
  requireReadAccess();
  return variablesImpl()->imageFrame;
}

// Takes the stored value, not a mode; assignImageFrameMode converts a mode first.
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

// The way back from storedFrameOf: 0 gives 0, 3 gives 2, and any other stored value, 2 included,
// gives 1.
std::int16_t QvDbRasterVariables::imageFrameMode() const {
  const std::int16_t stored = imageFrame();
  if (stored == kStoredFrameOfMode[0]) return 0;
  return stored == kFrameShownNotPlotted ? 2 : 1;
}

// A mode out of range raises before anything is stored.
void QvDbRasterVariables::assignImageFrameMode(std::int16_t mode) {
  setImageFrame(storedFrameOf(mode));
}

QV_ROW_FILING(QvDbRasterVariables, QvDbObject, variablesImpl, raster::kRasterVariablesFiling)

QvDbRasterVariablesPtr QvDbRasterVariables::openForDrawing(QvDbDatabase* database, QvDbOpenMode mode) {
  if (database == nullptr) return QvDbRasterVariablesPtr();
  if (QvDbRasterVariablesPtr found = openEntry<QvDbRasterVariables>(database, kRasterKey, mode)) return found;
  QvDbRasterVariablesPtr made = QvDbRasterVariables::newInstance();
  // The units are taken from the drawing once, at creation: with INSUNITS 6 a new object starts
  // with image units 3. An entry already there keeps its own.
  made->variablesImpl()->imageUnits = qvImageUnitsFromInsunits(database->valueINSUNITS());
  return enterNew(database, kRasterKey, std::move(made), mode);
}

// Gives the mode, not the stored value. Though it opens for read, it enters default variables in a
// drawing that has none.
std::int16_t qvImageFrame(QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvInvalidInput);
  return QvDbRasterVariables::openForDrawing(database, kQvDbForRead)->imageFrameMode();
}

// Gives the stored value and never adds an entry, so drawing code can ask without changing the
// drawing; no database or no entry counts as 1.
std::int16_t qvImageFrameSetting(QvDbDatabase* database) {
  if (database == nullptr) return 1;
  const QvDbRasterVariablesPtr found = openEntry<QvDbRasterVariables>(database, kRasterKey, kQvDbForRead);
  return found ? found->imageFrame() : 1;
}

void qvSetImageFrame(QvDbDatabase* database, std::int16_t mode) {
  if (database == nullptr) qvRaise(eQvInvalidInput);
  // Converted before the open, so that a bad mode raises without first creating the variables.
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

QV_ROW_FILING(QvDbWipeoutVariables, QvDbObject, variablesImpl, wipeout::kWipeoutVariablesFiling)

QvDbWipeoutVariablesPtr QvDbWipeoutVariables::openForDrawing(QvDbDatabase* database, QvDbOpenMode mode) {
  if (database == nullptr) return QvDbWipeoutVariablesPtr();
  if (QvDbWipeoutVariablesPtr found = openEntry<QvDbWipeoutVariables>(database, kWipeoutKey, mode)) return found;
  // A read leaves the drawing as it is and gives null, which the wipeout's drawing code takes as
  // frame shown.
  if (mode != kQvDbForWrite) return QvDbWipeoutVariablesPtr();
  return enterNew(database, kWipeoutKey, QvDbWipeoutVariables::newInstance(), mode);
}
