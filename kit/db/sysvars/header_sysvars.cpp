// The general header variables by name: thunks over the database's typed accessors.
#include "kit/db/core/database/database.h"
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
  if (database->valueCANNOSCALE()) QV_NOT_BUILT("the name of an annotation scale");
  qvSysVarStringToResBuf(QvString(), *buffer);
  return buffer;
}

void setAnnotationScaleByName(QvDbDatabase* database, const QvResBuf* value) {
  database->scaleListDictionaryId(true);
  value->getString();
  QV_NOT_BUILT("annotation scales found by name");
}

}  // namespace

void qvEnterHeaderSysVars(QvRxDictionary& dictionary) {
  qvEnterSysVars(dictionary, kHeaderRows);
  qvEnterSysVar(dictionary, u"CANNOSCALE", &annotationScaleName, &setAnnotationScaleByName);
}
