// The general header variables by name: thunks over the database's typed accessors.
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_families.h"
#include "kit/db/sysvars/sysvar_registration.h"
#include "kit/rx/raise.h"

namespace {

namespace F = qv_sysvar_families;

constexpr QvSysVarConverter qvSysVarNoneConverter = nullptr;

#define QV_SYSVAR_SET_Set(FAMILY, NAME) &F::setter<F::FAMILY, &QvDbDatabase::assign##NAME>
#define QV_SYSVAR_SET_Get(FAMILY, NAME) nullptr
constexpr QvSysVarRow kHeaderRows[] = {
#define QV_HEADER_SYSVAR(NAME, FAMILY, SET, CONVERTER)                                      \
  {u"" #NAME, &F::getter<F::FAMILY, &QvDbDatabase::value##NAME>, QV_SYSVAR_SET_##SET(FAMILY, NAME), \
   qvSysVar##CONVERTER##Converter},
#include "kit/db/sysvars/header_sysvars.def"
};
#undef QV_SYSVAR_SET_Set
#undef QV_SYSVAR_SET_Get

// CANNOSCALE travels as the current annotation scale's name; the scale list is made when
// missing.
QvResBufPtr annotationScaleName(QvDbDatabase* database) {
  database->scaleListDictionaryId(true);
  QvResBufPtr buffer = QvResBuf::create(kQvResBufNone);
  const QvDbObjectContextPtr current(database->valueCANNOSCALE());
  qvSysVarStringToResBuf(current ? current->getName() : QvString(), *buffer);
  return buffer;
}

// The scale of the name becomes current; a name the scale list lacks is the variable's error.
void setAnnotationScaleByName(QvDbDatabase* database, const QvResBuf* value) {
  database->scaleListDictionaryId(true);
  const QvString name = value->getString();
  QvDbObjectContextCollection* scales =
      database->objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  const QvDbObjectContextPtr scale = scales != nullptr ? scales->contextByName(name) : QvDbObjectContextPtr();
  if (!scale) throw qvMakeSysvarError(QvString(u"CANNOSCALE"));
  database->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scale.get()));
}

}  // namespace

void qvEnterHeaderSysVars(QvRxDictionary& dictionary) {
  qvEnterSysVars(dictionary, kHeaderRows);
  qvEnterSysVar(dictionary, u"CANNOSCALE", &annotationScaleName, &setAnnotationScaleByName);
}
