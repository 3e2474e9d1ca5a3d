#include "kit/db/versions/header_variables_in_dictionary.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/versions/color_material_round_trip.h"
#include "kit/db/versions/dictionary_variables.h"
#include "kit/rx/error.h"

namespace {

enum class Form { Int, Bool, Real, Point2d, Text, TableStyle, MLeaderStyle };

// A variable's value in the terms of its stored form: integers and flags in integer, reals in
// real, points in point, texts and style names in text.
struct Value {
  std::int64_t integer = 0;
  double real = 0.0;
  QvGePoint2d point;
  QvString text;
};

template <Form F, class T>
Value toValue(QvDbDatabase& database, const T& header) {
  Value value;
  if constexpr (F == Form::Int) {
    value.integer = std::int64_t(header);
  } else if constexpr (F == Form::Bool) {
    value.integer = header != 0 ? 1 : 0;
  } else if constexpr (F == Form::Real) {
    value.real = header;
  } else if constexpr (F == Form::Point2d) {
    value.point = header;
  } else if constexpr (F == Form::Text) {
    value.text = header;
  } else if constexpr (F == Form::TableStyle) {
    value.text = qvTableStyleNameOf(header, database);
  } else {
    value.text = qvMLeaderStyleNameOf(header, database);
  }
  return value;
}

// The header's type T from a value (integers narrowed to the header's width, as its setter
// takes them; style names looked up, code 5 for a name the drawing has no style of).
template <class T, Form F>
T fromValue(QvDbDatabase& database, const Value& value) {
  if constexpr (F == Form::Int) {
    return T(value.integer);
  } else if constexpr (F == Form::Bool) {
    return T(value.integer != 0 ? 1 : 0);
  } else if constexpr (F == Form::Real) {
    return value.real;
  } else if constexpr (F == Form::Point2d) {
    return value.point;
  } else if constexpr (F == Form::Text) {
    return value.text;
  } else if constexpr (F == Form::TableStyle) {
    return qvTableStyleIdOf(value.text, database);
  } else {
    return qvMLeaderStyleIdOf(value.text, database);
  }
}

struct Row {
  // The entry's name, which the strings of its look-ups and entries share.
  QvProgramText name;
  Form form;
  double absent;
  bool newer;  // kept for every file version, not only up to R2000
  Value (*get)(QvDbDatabase& database);
  void (*set)(QvDbDatabase& database, const Value& value);

  QvString key() const { return QvString(name); }
  Value absentValue() const {
    Value value;
    value.integer = std::int64_t(absent);
    value.real = absent;
    return value;
  }
};

#define QV_DICTIONARY_VAR(NAME, FORM, ABSENT, NEWER)                                          \
  {QV_PROGRAM_TEXT(#NAME), Form::FORM, double(ABSENT), NEWER,                                 \
   [](QvDbDatabase& database) { return toValue<Form::FORM>(database, database.value##NAME()); }, \
   [](QvDbDatabase& database, const Value& value) {                                          \
     using Header = decltype(database.value##NAME());                                        \
     database.assign##NAME(fromValue<Header, Form::FORM>(database, value));                  \
   }},
constexpr Row kRows[] = {
#include "kit/db/versions/dictionary_variables.def"
};

// The stored text of variable in its form; false when it gives no value (an empty number, a
// point that does not read whole).
bool readStored(const QvDbDictionaryVar& variable, Form form, Value& value) {
  switch (form) {
    case Form::Int:
    case Form::Bool: {
      std::int32_t number = 0;
      if (!variable.valueAsInt(number)) return false;
      value.integer = form == Form::Bool ? (number != 0 ? 1 : 0) : number;
      return true;
    }
    case Form::Real:
      return variable.valueAsReal(value.real);
    case Form::Point2d:
      return variable.valueAsPoint2d(value.point);
    default:
      value.text = variable.value();
      return true;
  }
}

void writeStored(QvDbDictionaryVar& variable, Form form, const Value& value) {
  switch (form) {
    case Form::Int: variable.setValueInt(std::int32_t(value.integer)); break;
    case Form::Bool: variable.setValueBool(value.integer != 0); break;
    case Form::Real: variable.setValueReal(value.real); break;
    case Form::Point2d: variable.setValuePoint2d(value.point); break;
    default: variable.setValue(value.text); break;
  }
}

bool sameValue(Form form, const Value& a, const Value& b) {
  switch (form) {
    case Form::Int:
    case Form::Bool: return a.integer == b.integer;
    case Form::Real: return a.real == b.real;
    case Form::Point2d: return a.point.isWithinTolerance(b.point);
    case Form::TableStyle:
    case Form::MLeaderStyle: {
      // A style's name as its dictionary keeps it: letter case makes no other style.
      QvString left = a.text, right = b.text;
      return left.makeUpper() == right.makeUpper();
    }
    default: return a.text == b.text;
  }
}

// The two variables whose entries carry short names.
constexpr std::pair<const char16_t*, const char16_t*> kShortNames[] = {{u"OBSCOLOR", u"OBSCUREDCOLOR"},
                                                                       {u"OBSLTYPE", u"OBSCUREDLTYPE"}};

void useFullNames(QvDbDictionary& variables, bool full) {
  for (const auto& [shortName, fullName] : kShortNames)
    full ? variables.renameEntry(shortName, fullName) : variables.renameEntry(fullName, shortName);
}

// An entry of another class than the one expected is left alone: a stray object under a
// variable's name neither stops a load or a save nor is replaced.
QvDbDictionaryPtr openVariableDictionary(QvDbDictionary& named) {
  return QvDbDictionaryPtr::cast(named.openEntry(kQvVariableDictionaryName, kQvDbForWrite).get());
}


QvDbDictionaryVarPtr openVariable(QvDbDictionary& variables, const QvString& name) {
  return QvDbDictionaryVarPtr::cast(variables.openEntry(name, kQvDbForWrite).get());
}

// The named-object dictionary open in mode; null when the drawing has none of that class.
QvDbDictionaryPtr openNamed(QvDbDatabase& database, QvDbOpenMode mode) {
  const QvDbObjectId id = database.namedObjectsDictionaryId();
  return QvDbDictionaryPtr::cast(id.isErased() ? nullptr : id.openObject(mode).get());
}

// Stores the header's value of row unless the stored value (the absent one without an entry)
// is the same; the variable, and the dictionary, are made only when a value is stored.
void saveVariable(QvDbDatabase& database, QvDbDictionaryPtr& variables, const Row& row) {
  const QvString name = row.key();
  bool heldByAnotherClass = false;
  QvDbDictionaryVarPtr variable = qvOpenOwnDictionaryVar(variables, name, heldByAnotherClass);
  if (heldByAnotherClass) return;
  const Value header = row.get(database);
  Value current = row.absentValue();
  if (variable) readStored(*variable, row.form, current);
  if (sameValue(row.form, header, current)) return;
  if (variable)
    variable->upgradeToWrite();
  else
    variable = qvOpenDictionaryVar(database, variables, name, kQvDbForWrite);
  writeStored(*variable, row.form, header);
}

// Hands the stored value of row to the header's setter; a value the conversion or the setter
// refuses is reported and its variable erased. A text that gives no value changes nothing.
void loadVariable(QvDbDatabase& database, QvDbDictionary& variables, const Row& row, QvAuditInfo* audit) {
  QvDbDictionaryVarPtr variable = openVariable(variables, row.key());
  if (!variable) return;
  try {
    Value value;
    if (!readStored(*variable, row.form, value)) return;
    // A style, found by its name among the entries of its dictionary, is stored as a header read
    // from a file stores it: the setter's check would open the style while the drawing is being
    // opened, and the style's own load step reads what it watches (a multileader style its
    // multileaders, a table style its round-trip entries), which waits for its own first open.
    if (row.form == Form::MLeaderStyle) {
      database.databaseImpl()->storeHeaderCMLEADERSTYLE(qvMLeaderStyleIdOf(value.text, database));
      return;
    }
    if (row.form == Form::TableStyle) {
      database.databaseImpl()->storeHeaderCTABLESTYLE(qvTableStyleIdOf(value.text, database));
      return;
    }
    row.set(database, value);
  } catch (const QvError&) {
    qvReportBadStoredVariable(database, row.key(), variable.get(), audit);
  }
}

// Takes the entry name out of dictionary and erases its object (nothing takes a save's
// changes back yet, so an entry left out would stay behind as an object nobody lists).
void dropEntry(QvDbDictionary& dictionary, const QvString& name) {
  const QvDbObjectId id = dictionary.removeByName(name);
  if (id.isNull()) return;
  if (QvDbObjectPtr object = id.openObject(kQvDbForWrite)) object->erase(true);
}

// Whether a save may add round-trip records the drawing did not have: a drawing read from a
// file up to R2000 keeps what its file had, so a re-save of it adds nothing of its own.
bool addsRoundTripRecords(const QvDbDatabase& database) {
  return int(database.originalFileVersion()) > kQvDwgVersionR2000;
}


// Keeps the entry of row present with the header's value, comparing nothing.
void keepPresent(QvDbDatabase& database, QvDbDictionaryPtr& variables, const Row& row) {
  bool heldByAnotherClass = false;
  const QvString name = row.key();
  if (qvOpenOwnDictionaryVar(variables, name, heldByAnotherClass) || heldByAnotherClass) return;
  QvDbDictionaryVarPtr variable = qvOpenDictionaryVar(database, variables, name, kQvDbForWrite);
  writeStored(*variable, row.form, row.get(database));
}

// The variables an older file of a newer drawing always holds. XCLIPFRAME among them: a
// reader of an R2000 file takes a missing entry for 0, clipped references unframed, where a
// newer drawing without it in its dictionary keeps its value in the header.
constexpr const char16_t* kKeptPresent[] = {u"DIMASSOC", u"HIDETEXT", u"XCLIPFRAME"};

const Row& rowNamed(const char16_t* name) {
  for (const Row& row : kRows)
    if (row.key() == name) return row;
  return kRows[0];
}

// An empty table-style dictionary leaves the drawing, and the current table style's entry
// with it.
void dropEmptyTableStyles(QvDbDictionary& named, QvDbDictionary* variables) {
  const QvDbDictionaryPtr styles = QvDbDictionaryPtr::cast(named.openEntry(u"ACAD_TABLESTYLE", kQvDbForWrite).get());
  if (!styles || styles->entryCount() != 0) return;
  if (variables != nullptr) dropEntry(*variables, u"CTABLESTYLE");
  named.upgradeToWrite();
  dropEntry(named, u"ACAD_TABLESTYLE");
}

}  // namespace

void qvSaveHeaderVarsForOlderVersion(QvDbDatabase& database) {
  QvDbDictionaryPtr named = openNamed(database, kQvDbForRead);
  if (!named) return;
  {
    // Recorded for undo as any change of the save's preparation: the save takes all of it
    // back, the variable dictionary it may add too.
    QvDbDictionaryPtr variables = openVariableDictionary(*named);
    const bool adds = addsRoundTripRecords(database);
    if (!variables && adds) {
      named->upgradeToWrite();
      variables = QvDbDictionary::newInstance();
      named->putEntry(kQvVariableDictionaryName, variables.get());
    }
    if (variables) useFullNames(*variables, true);
    for (const Row& row : kRows) saveVariable(database, variables, row);
    if (variables) useFullNames(*variables, false);
    dropEmptyTableStyles(*named, variables.get());
    if (adds)
      for (const char16_t* name : kKeptPresent) keepPresent(database, variables, rowNamed(name));
  }
  if (addsRoundTripRecords(database)) qvSaveColorMaterialRoundTrip(database, *named);
}

void qvDropHeaderVarsForOlderVersion(QvDbDatabase& database) {
  QvDbDictionaryPtr named = openNamed(database, kQvDbForWrite);
  if (!named) return;
  const QvDbDictionaryPtr variables = openVariableDictionary(*named);
  if (!variables) return;
  for (const Row& row : kRows)
    if (row.newer) dropEntry(*variables, row.key());
}

void qvSaveHeaderVarsForNewerVersion(QvDbDatabase& database) {
  QvDbDictionaryPtr variables;
  {
    QvDbDictionaryPtr named = openNamed(database, kQvDbForRead);
    if (!named) return;
    variables = openVariableDictionary(*named);
  }
  for (const Row& row : kRows)  // recorded for undo: the save takes the values back
    if (row.newer) saveVariable(database, variables, row);
}

void qvLoadHeaderVarsFromOlderFile(QvDbDatabase& database, QvAuditInfo* audit) {
  QvDbDictionaryPtr named = openNamed(database, kQvDbForWrite);
  if (!named) return;
  if (QvDbDictionaryPtr variables = openVariableDictionary(*named)) {
    useFullNames(*variables, true);
    if (QvDbDictionaryVarPtr indexctl = openVariable(*variables, u"INDEXCTL")) {
      std::int32_t value = 0;
      if (indexctl->valueAsInt(value)) indexctl->setValueInt(value & 3);
    }
    for (const Row& row : kRows) loadVariable(database, *variables, row, audit);
    useFullNames(*variables, false);
    for (const char16_t* name : {u"PSOLHEIGHT", u"PSOLWIDTH"}) dropEntry(*variables, name);
  }
  qvLoadColorMaterialRoundTrip(database, *named);
}

void qvLoadHeaderVarsFromNewerFile(QvDbDatabase& database, QvAuditInfo* audit) {
  QvDbDictionaryPtr named = openNamed(database, kQvDbForWrite);
  if (!named) return;
  QvDbDictionaryPtr variables = openVariableDictionary(*named);
  if (!variables) return;
  for (const Row& row : kRows)
    if (row.newer) loadVariable(database, *variables, row, audit);
}
