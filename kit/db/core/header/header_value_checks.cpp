#include "kit/db/core/header/header_value_checks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/code_page.h"
#include "kit/rx/raise.h"

namespace {

[[noreturn]] void refuse(const char* name) {
  throw qvMakeSysvarError(QvString(name, kQvCodePageUndefined));
}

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
static_assert(std::size(kRecordClassNames) == std::size_t(QvHeaderTable::Block) + 1);
static_assert(std::size(kEntryClassNames) == std::size_t(QvHeaderDictionary::Material) + 1);

// The id must name a live object of the database whose class is (or derives from) the class
// registered under className; with no such class registered no object can be one.
void requireObjectOfClass(const QvDbDatabase* database, const char* name,
                          const QvDbObjectId& id, const char16_t* className) {
  const QvRxClass* wanted = qvFindRegisteredClass(className);
  if (wanted == nullptr || id.isNull() || id.database() != database) refuse(name);
  const QvDbObjectPtr object = id.openObject(kQvDbForRead);
  const QvRxClass* cls = object ? object->runtimeClass() : nullptr;
  if (cls == nullptr || !cls->isDescendantOf(wanted)) refuse(name);
}

}  // namespace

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
  if (std::isinf(value)) refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvRangeCheck check) {
  if (value < check.lower || value > check.upper)
    throw qvMakeSysvarRangeError(QvString(name, kQvCodePageUndefined), check.lower, check.upper);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value,
                        QvRealRangeCheck check) {
  if (!(value >= check.lower) || !(value <= check.upper))
    throw qvMakeSysvarRangeErrorReal(QvString(name, kQvCodePageUndefined), check.lower,
                                     check.upper);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value, QvPositiveCheck) {
  if (value <= 0 || std::isinf(value)) refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, double value,
                        QvNotNegativeCheck) {
  if (value < 0 || std::isinf(value)) refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvPdModeCheck) {
  if (value < 0 || (value & ~std::int64_t(0x60)) > 4) refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase*, const char* name, std::int64_t value,
                        QvLineWeightCheck) {
  static constexpr std::int64_t kWeights[] = {-3, -2, -1, 0,   5,   9,   13,  15,  18,
                                              20, 25, 30, 35,  40,  50,  53,  60,  70,
                                              80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (std::find(std::begin(kWeights), std::end(kWeights), value) == std::end(kWeights))
    refuse(name);
}

void qvCheckHeaderValue(const QvDbDatabase* database, const char* name, const QvDbObjectId& id,
                        QvRecordCheck check) {
  if (id.isNull() && check.nullAllowed) return;
  QV_NOT_BUILT_NOOP("that the record is one of its table's (the tables check their records)");
  requireObjectOfClass(database, name, id, kRecordClassNames[std::size_t(check.table)]);
}

void qvCheckHeaderValue(const QvDbDatabase* database, const char* name, const QvDbObjectId& id,
                        QvEntryCheck check) {
  if (id.isNull() && check.nullAllowed) return;
  QV_NOT_BUILT_NOOP("the dictionary made when missing and that the id is one of its entries");
  requireObjectOfClass(database, name, id, kEntryClassNames[std::size_t(check.dictionary)]);
}

void qvCheckHeaderValue(QvDbDatabase* database, const char*, std::uint8_t value,
                        QvLayoutCheck) {
  if ((value != 0) == (database->valueTILEMODE() != 0)) return;
  const QvDbObjectId space = value != 0 ? database->modelSpaceId() : database->paperSpaceId();
  const QvDbObjectPtr block = space.safeOpenObject(kQvDbForRead);
  const QvRxClass* blockClass =
      qvFindRegisteredClass(kRecordClassNames[std::size_t(QvHeaderTable::Block)]);
  if (!qvIsKindOf(block.get(), blockClass))
    throw QvError_NotThatKindOfClass(block->runtimeClass(), blockClass);
  QV_NOT_BUILT("the layout switch of TILEMODE (the layout of the space block made current)");
}
