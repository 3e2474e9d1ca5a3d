/*
 * Judges a new header value before it is stored: the type of the check argument picks the
 * qvCheckHeaderValue overload, which returns silently or throws an error naming the variable.
 * Number checks look at the value alone. Reference checks use the enum as an index into parallel
 * arrays of class names and database getters, testing the object's class first and its membership
 * second. The TILEMODE and annotation scale overloads also act on the database, so running them is
 * more than a test.
 */
#include "kit/db/core/header/header_value_checks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/layout_ops.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/code_page.h"
#include "kit/rx/raise.h"

namespace {

// Does not return, so callers need no else: the annotation scale check uses its context right
// after the refuse line.
[[noreturn]] void refuse(const char* name) {
  throw qvMakeSysvarError(QvString(name, kQvCodePageUndefined));
}

// One bad coordinate refuses the whole point: (1, 2, NaN) fails on its third value.
void requireFinite(const char* name, std::initializer_list<double> values) {
  for (double value : values)
    if (!std::isfinite(value)) refuse(name);
}

// The class of the records of each table and of the entries of each dictionary, in the order
// of QvHeaderTable and QvHeaderDictionary.
constexpr const char16_t* kRecordClassNames[] = {
    u"AcDbTextStyleTableRecord", u"AcDbLayerTableRecord", u"AcDbLinetypeTableRecord",
    u"AcDbUCSTableRecord", u"AcDbBlockTableRecord"};
constexpr const char16_t* kEntryClassNames[] = {u"AcDbMlineStyle",   u"AcDbPlaceHolder",
                                                u"AcDbTableStyle",   u"AcDbMLeaderStyle",
                                                u"AcDbVisualStyle",  u"AcDbMaterial"};
// The last enumerator plus one gives the count: Block is 4, so five names are needed. An
// enumerator added after Block needs this line changed too, as the assert would still hold and the
// new index would read past the array.
static_assert(std::size(kRecordClassNames) == std::size_t(QvHeaderTable::Block) + 1);
static_assert(std::size(kEntryClassNames) == std::size_t(QvHeaderDictionary::Material) + 1);

// The id must name a live object of the database whose class is (or derives from) the class
// registered under className (its look-up kept in remembered); with no such class registered
// no object can be one.
bool isObjectOfClass(const QvDbDatabase* database, const QvDbObjectId& id, const char16_t* className,
                     QvRememberedClass& remembered) {
  const QvRxClass* wanted = qvFindRegisteredClass(remembered, className);
  // These tests come before the open, so a null id or one of another database is turned down
  // without opening anything.
  if (wanted == nullptr || id.isNull() || id.database() != database) return false;
  const QvDbObjectPtr object = id.openObject(kQvDbForRead);
  // An object that does not open leaves cls null and counts as the wrong class.
  const QvRxClass* cls = object ? object->runtimeClass() : nullptr;
  return cls != nullptr && cls->isDescendantOf(wanted);
}

// The id must be one of the records or entries of container, as the container itself answers.
void requireHeldBy(const char* name, QvDbObjectId container, const QvDbObjectId& id) {
  const QvDbObjectPtr opened = container.safeOpenObject(kQvDbForRead);
  const QvDbNamedLookups* lookups = qvNamedLookups();
  // Without the look-ups membership cannot be decided, so this is raised as a start-up failure and
  // not as a bad value.
  if (lookups == nullptr) QV_MODULE_NOT_STARTED("the records and entries of tables and dictionaries without the database module");
  if (!lookups->holdsId(opened.get(), id)) refuse(name);
}

// The tables and dictionaries in the order of QvHeaderTable and QvHeaderDictionary.
constexpr QvDbObjectId (QvDbDatabase::*kTables[])() const = {
    &QvDbDatabase::textStyleTableId, &QvDbDatabase::layerTableId, &QvDbDatabase::linetypeTableId,
    &QvDbDatabase::ucsTableId, &QvDbDatabase::blockTableId};
// Unlike the table getters these take a create flag and are not const, which is why
// qvHeaderDictionaryId needs a non-const database.
constexpr QvDbObjectId (QvDbDatabase::*kDictionaries[])(bool) = {
    &QvDbDatabase::mlineStyleDictionaryId, &QvDbDatabase::plotStyleNameDictionaryId,
    &QvDbDatabase::tableStyleDictionaryId, &QvDbDatabase::mleaderStyleDictionaryId,
    &QvDbDatabase::visualStyleDictionaryId, &QvDbDatabase::materialDictionaryId};
// Only the lengths are compared. Two rows swapped in one array would still compile and pair a
// class with the wrong container.
static_assert(std::size(kTables) == std::size(kRecordClassNames));
static_assert(std::size(kDictionaries) == std::size(kEntryClassNames));

}  // namespace

bool qvIsOfRecordClass(const QvDbDatabase* database, const QvDbObjectId& id, QvHeaderTable table) {
  // One slot per table and per thread, so threads fill their slots without a lock.
  thread_local QvRememberedClass remembered[std::size(kRecordClassNames)];
  const std::size_t at = std::size_t(table);
  return isObjectOfClass(database, id, kRecordClassNames[at], remembered[at]);
}

bool qvIsOfEntryClass(const QvDbDatabase* database, const QvDbObjectId& id, QvHeaderDictionary dictionary) {
  // Kept apart from the table slots because both enums start at 0: MlineStyle and TextStyle would
  // otherwise share a remembered class.
  thread_local QvRememberedClass remembered[std::size(kEntryClassNames)];
  const std::size_t at = std::size_t(dictionary);
  return isObjectOfClass(database, id, kEntryClassNames[at], remembered[at]);
}

// The index is not range-checked here; table must be one of the named enumerators.
QvDbObjectId qvHeaderTableId(const QvDbDatabase& database, QvHeaderTable table) {
  return (database.*kTables[std::size_t(table)])();
}

QvDbObjectId qvHeaderDictionaryId(QvDbDatabase& database, QvHeaderDictionary dictionary, bool create) {
  return (database.*kDictionaries[std::size_t(dictionary)])(create);
}

// For a double this wins over the catch-all template, being an equal match that is no template. A
// smaller integer type matches the template better and skips the finite test.
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvNoCheck) {
  requireFinite(name, {value});
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, const QvGePoint3d& value,
                        QvNoCheck) {
  requireFinite(name, {value.x, value.y, value.z});
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, const QvGePoint2d& value,
                        QvNoCheck) {
  requireFinite(name, {value.x, value.y});
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvNanIgnoredCheck) {
  // Testing isinf and not isfinite lets the NaN through.
  if (std::isinf(value)) refuse(name);
}

// Integer kinds widen to 64 bits before the comparison, so nothing is cut off. With limits 0 and
// 2, 2 passes and 3 throws an error carrying both limits.
void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvRangeCheck check) {
  if (value < check.lower || value > check.upper)
    throw qvMakeSysvarRangeError(QvString(name, kQvCodePageUndefined), check.lower, check.upper);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value,
                        QvRealRangeCheck check) {
  // Written as negated comparisons because every comparison with a NaN is false; value < lower ||
  // value > upper would let it pass.
  if (!(value >= check.lower) || !(value <= check.upper))
    throw qvMakeSysvarRangeErrorReal(QvString(name, kQvCodePageUndefined), check.lower,
                                     check.upper);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvPositiveCheck) {
  if (value <= 0 || std::isinf(value)) refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value,
                        QvNotNegativeCheck) {
  // Negative zero passes, since -0.0 < 0 is false.
  if (value < 0 || std::isinf(value)) refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvPdModeCheck) {
  // Clears the bits 32 and 64, then the rest must be 0 to 4: 98 leaves 2 and passes, 37 leaves 5
  // and 128 stays 128, both refused. The sign test is needed because a negative value stays
  // negative under the mask and so is not above 4.
  if (value < 0 || (value & ~std::int64_t(0x60)) > 4) refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvLineWeightCheck) {
  static constexpr std::int64_t kWeights[] = {-3, -2, -1, 0,   5,   9,   13,  15,  18,
                                              20, 25, 30, 35,  40,  50,  53,  60,  70,
                                              80, 90, 100, 106, 120, 140, 158, 200, 211};
  // Exact codes only, with no rounding to a neighbour: 10 is refused although 9 and 13 pass.
  if (std::find(std::begin(kWeights), std::end(kWeights), value) == std::end(kWeights))
    refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase* database, const char* name, const QvDbObjectId& id,
                        QvRecordCheck check) {
  // A null id that is not allowed goes on to the class test, which refuses it.
  if (id.isNull() && check.nullAllowed) return;
  if (!qvIsOfRecordClass(database, id, check.table)) refuse(name);
  requireHeldBy(name, qvHeaderTableId(*database, check.table), id);
}

void qvCheckHeaderValue(QvDbDatabase* database, const char* name, const QvDbObjectId& id,
                        QvEntryCheck check) {
  if (id.isNull() && check.nullAllowed) return;
  // Runs before the dictionary is asked for, so an id of the wrong class is refused without a
  // missing dictionary being made.
  if (!qvIsOfEntryClass(database, id, check.dictionary)) refuse(name);
  requireHeldBy(name, qvHeaderDictionaryId(*database, check.dictionary, true), id);
}

void qvCheckHeaderValue(QvDbDatabase* database, const char*, std::uint8_t value,
                        QvLayoutCheck) {
  // Compared as truth values: with 1 stored, a new value of 2 counts as no change and no layout is
  // switched.
  if ((value != 0) == (database->valueTILEMODE() != 0)) return;
  const QvDbObjectId space = value != 0 ? database->modelSpaceId() : database->paperSpaceId();
  const QvDbObjectPtr block = space.safeOpenObject(kQvDbForRead);
  const QvRxClass* blockClass =
      qvFindRegisteredClass(kRecordClassNames[std::size_t(QvHeaderTable::Block)]);
  if (!qvIsKindOf(block.get(), blockClass))
    throw QvError_NotThatKindOfClass(block->runtimeClass(), blockClass);
  const QvDbLayoutOps* layouts = qvDbServices().layouts;
  if (layouts == nullptr || layouts->layoutOfBlock == nullptr)
    QV_MODULE_NOT_STARTED("the layout switch of TILEMODE without the database module");
  database->setCurrentLayoutById(layouts->layoutOfBlock(space));
}

void qvCheckHeaderValue(QvDbDatabase* database, const char* name, const QvSmartPtr<QvRxObject>& value,
                        QvAnnoScaleCheck) {
  if (!value) return;
  const QvDbObjectContextPtr context = QvDbObjectContextPtr::cast(value.get());
  if (!context) refuse(name);
  QvDbObjectContextCollection* scales =
      database->objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  if (scales == nullptr) return;
  // Matched by name and not by identity, so a context object from elsewhere passes when the
  // collection lists its name.
  if (!scales->hasContext(context->getName())) refuse(name);
  // Comes last, so a refused scale leaves the current context as it was.
  scales->setCurrentContext(context.get());
}
