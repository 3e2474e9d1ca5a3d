// The host services' variables by name, and the variables the database keeps outside its
// header record. A host variable belongs to the services object (every database bound to it
// sees one value): its setter checks the value, tells the editor reactors before and after and
// stores it, with no comparison, no undo and no database reactor.
#include <cstdint>
#include <type_traits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/header_undo.h"
#include "kit/db/core/header/header_value_checks.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_families.h"
#include "kit/db/sysvars/sysvar_registration.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

namespace F = qv_sysvar_families;

// The host forms: the family the value travels in, and the value the check sees.
struct Flag16 : F::Flag {
  static std::int64_t checked(bool value) { return value ? 1 : 0; }
};
struct Flag : F::FlagOwn {
  static std::int64_t checked(bool value) { return value ? 1 : 0; }
};
struct Int16 : F::Int16 {
  static std::int64_t checked(std::int16_t value) { return value; }
};
struct Int16Wide : F::Int16Wide {
  static std::int64_t checked(std::int32_t value) { return value; }
};
struct Int32 : F::Int32 {
  static std::int64_t checked(std::int32_t value) { return value; }
};
struct Real : F::Real {
  static double checked(double value) { return value; }
};
struct Text : F::Text {
  static const QvString& checked(const QvString& value) { return value; }
};

QvDbHostAppServices& servicesOf(const QvDbDatabase* database) {
  QvDbHostAppServices* services = database->appServices();
  if (services == nullptr) qvRaise(eQvNotInitializedYet);
  return *services;
}

// Tells the editor reactors of the change of name (upper-cased) around store.
template <class Store>
void changeTold(QvDbDatabase* database, const char16_t* name, Store store) {
  QvString notice(name);
  notice.makeUpper();
  qvFireEditorSysVarWillChange(database, notice);
  store();
  qvFireEditorSysVarChanged(database, notice);
}

constexpr QvSysVarConverter kBoolConverterOf[] = {nullptr, &qvSysVarBoolConverter};

#define QV_HOST_VARIABLE(NAME, TYPE, VALUE, FORM, CHECK, LO, HI)                                    \
  {u"" #NAME,                                                                                     \
   [](QvDbDatabase* database) {                                                                   \
     QvResBufPtr buffer = QvResBuf::create(kQvResBufNone);                                        \
     FORM::store(servicesOf(database).read##NAME(), *buffer);                                     \
     return buffer;                                                                               \
   },                                                                                             \
   [](QvDbDatabase* database, const QvResBuf* value) {                                            \
     const TYPE read = TYPE(FORM::read(*value, database));                                        \
     qvCheckHeaderValue(database, #NAME, FORM::checked(read), QV_HEADER_CHECK(CHECK, LO, HI));   \
     changeTold(database, u"" #NAME, [&] { servicesOf(database).write##NAME(read); });           \
   },                                                                                             \
   kBoolConverterOf[std::is_same_v<FORM, Flag>]},
constexpr QvSysVarRow kHostRows[] = {
#include "kit/rx/host_variables.def"
};
#undef QV_HOST_VARIABLE

QvDbDatabaseImpl& implOf(QvDbDatabase* database) { return *database->databaseImpl(); }

// USERS1 to USERS5: any text, told under "*USERSn", recorded for undo; the text is read only
// after the will-change notice.
template <int n>
QvResBufPtr userText(QvDbDatabase* database) {
  QvResBufPtr buffer = QvResBuf::create(kQvResBufNone);
  qvSysVarStringToResBuf(implOf(database).userTexts[n - 1], *buffer);
  return buffer;
}
template <int n>
void setUserText(QvDbDatabase* database, const QvResBuf* value) {
  static constexpr char16_t kNotice[] = {u'*', u'U', u'S', u'E', u'R', u'S', char16_t(u'0' + n), 0};
  qvRequireHeaderWrite(*database, kQvUserTextUndoOpcodeBase + n, implOf(database).userTexts[n - 1]);
  changeTold(database, kNotice, [&] { implOf(database).userTexts[n - 1] = value->getString(); });
}

QvResBufPtr bindType(QvDbDatabase* database) {
  QvResBufPtr buffer = QvResBuf::create(kQvResBufNone);
  qvSysVarInt16ToResBuf(implOf(database).bindType, *buffer);
  return buffer;
}
void setBindType(QvDbDatabase* database, const QvResBuf* value) {
  const std::int16_t type = value->getInt16();
  qvCheckHeaderValue(database, "BINDTYPE", std::int64_t(type), QvRangeCheck{0, 1});
  qvRequireHeaderWrite(*database, kQvBindTypeUndoOpcode, implOf(database).bindType);
  changeTold(database, u"BINDTYPE", [&] { implOf(database).bindType = type; });
}

// The undo steps the database's undo filer holds; none while recording is off (asking makes
// no filer).
QvResBufPtr undoMarks(QvDbDatabase* database) {
  QvResBufPtr buffer = QvResBuf::create(kQvResBufNone);
  qvSysVarInt32ToResBuf(database->isUndoRecordingOff() ? 0 : database->undoStepCount(), *buffer);
  return buffer;
}

}  // namespace

void qvEnterHostSysVars(QvRxDictionary& dictionary) {
  qvEnterSysVars(dictionary, kHostRows);
  qvEnterSysVar(dictionary, u"TDCREATE", &F::getter<F::Date, &QvDbDatabase::valueTDCREATE>, nullptr);
  qvEnterSysVar(dictionary, u"TDUPDATE", &F::getter<F::Date, &QvDbDatabase::valueTDUPDATE>, nullptr);
  qvEnterSysVar(dictionary, u"UNDOMARKS", &undoMarks, nullptr);
  qvEnterSysVar(dictionary, u"USERS1", &userText<1>, &setUserText<1>);
  qvEnterSysVar(dictionary, u"USERS2", &userText<2>, &setUserText<2>);
  qvEnterSysVar(dictionary, u"USERS3", &userText<3>, &setUserText<3>);
  qvEnterSysVar(dictionary, u"USERS4", &userText<4>, &setUserText<4>);
  qvEnterSysVar(dictionary, u"USERS5", &userText<5>, &setUserText<5>);
  qvEnterSysVar(dictionary, u"BINDTYPE", &bindType, &setBindType);
}
