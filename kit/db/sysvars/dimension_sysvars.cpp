// The dimension variables by name: thunks over the database's typed accessors, the family and
// converter following the variable's kind, with the ids, DIMDSEP and DIMJOGANG set apart.
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_families.h"
#include "kit/db/sysvars/sysvar_registration.h"

namespace {

namespace F = qv_sysvar_families;

// The row macro pastes a variable's kind onto this prefix, and the result is expanded again to a
// family name: kind Flag gives F::FlagOwn. A kind used in dim_vars.def needs an entry both here
// and among the converters below, or the table does not compile.
#define QV_DIM_FAMILY_Int16 Int16
#define QV_DIM_FAMILY_Int32 Int16Wide
#define QV_DIM_FAMILY_Flag FlagOwn
#define QV_DIM_FAMILY_UInt8 UByte
#define QV_DIM_FAMILY_Real Real
#define QV_DIM_FAMILY_Text Text
#define QV_DIM_FAMILY_Id Id
#define QV_DIM_FAMILY_Color Color

// The converter of each kind; the ids' converters depend on the variable (kConverters).
constexpr QvSysVarConverter kNoConverter = nullptr;
#define QV_DIM_CONVERTER_Int16 kNoConverter
#define QV_DIM_CONVERTER_Int32 kNoConverter
#define QV_DIM_CONVERTER_Flag &qvSysVarBoolConverter
#define QV_DIM_CONVERTER_UInt8 &qvSysVarInt8Converter
#define QV_DIM_CONVERTER_Real kNoConverter
#define QV_DIM_CONVERTER_Text kNoConverter
#define QV_DIM_CONVERTER_Id kNoConverter
#define QV_DIM_CONVERTER_Color &qvSysVarColorConverter

// Getter and setter share one family, so a value is read from the buffer in the form it is written
// there.
constexpr QvSysVarRow kDimensionRows[] = {
#define QV_DIM_VAR(NAME, KIND, ...)                                                              \
  {u"" #NAME, &F::getter<F::QV_DIM_FAMILY_##KIND, &QvDbDatabase::value##NAME>,                  \
   &F::setter<F::QV_DIM_FAMILY_##KIND, &QvDbDatabase::assign##NAME>, QV_DIM_CONVERTER_##KIND},
#include "kit/db/core/header/dim_vars.def"
};

// By name, -1 standing for the current DIMDEC.
void setDimadec(QvDbDatabase* database, const QvResBuf* value) {
  std::int16_t places = value->getInt16();
  // The check comes before -1 is replaced, since -1 is itself a legal input; -2 and 9 throw and
  // leave the variable untouched.
  if (places < -1 || places > 8) throw qvMakeSysvarRangeError(QvString(u"dimadec"), -1, 8);
  // The number is copied, not linked: with DIMDEC at 4, setting -1 stores 4.
  if (places == -1) places = database->valueDIMDEC();
  database->assignDIMADEC(places);
}

struct Converter {
  const char16_t* name;
  QvSysVarConverter converter;
};
constexpr Converter kConverters[] = {
    {u"DIMBLK", &qvSysVarArrowBlockConverter},   {u"DIMBLK1", &qvSysVarArrowBlockConverter},
    {u"DIMBLK2", &qvSysVarArrowBlockConverter},  {u"DIMLDRBLK", &qvSysVarArrowBlockConverter},
    {u"DIMTXSTY", &qvSysVarTextStyleConverter},  {u"DIMLTYPE", &qvSysVarLinetypeConverter},
    {u"DIMLTEX1", &qvSysVarLinetypeConverter},   {u"DIMLTEX2", &qvSysVarLinetypeConverter},
    {u"DIMDSEP", &qvSysVarCharConverter},
};

}  // namespace

void qvEnterDimensionSysVars(QvRxDictionary& dictionary) {
  qvEnterSysVars(dictionary, kDimensionRows);
  // The rows must be entered first, because these lines patch records looked up by name and use
  // the result unchecked; a name in kConverters has to exist in the table.
  for (const Converter& c : kConverters) qvSysVarRecord(dictionary, c.name)->converter = c.converter;
  qvSysVarRecord(dictionary, u"DIMADEC")->setter = &setDimadec;
  // Only the getter is replaced, so the value is handed out as an angle while the table's setter
  // stays.
  qvSysVarRecord(dictionary, u"DIMJOGANG")->getter = &F::getter<F::Angle, &QvDbDatabase::valueDIMJOGANG>;
}
