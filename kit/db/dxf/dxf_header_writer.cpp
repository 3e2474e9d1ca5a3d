/*
 * Writes a drawing's header variables to a DXF filer as the HEADER section. A table of layout
 * rows, built from dxf_header_layout.def, is walked in order, and a row runs when the filer's
 * version lies in its range. A row writes a database field through the variable tables, a value
 * asked of the host, or a value made by a rule function. Field values pass through writeNamed,
 * where the field's type picks a putValue overload and the row's form adjusts the result.
 * HeaderOut carries the filer, database and version through these calls, and remembers the current
 * variable so that cut texts are told under the right name.
 */
#include "kit/db/dxf/dxf_header_writer.h"

#include <cstdint>
#include <iterator>
#include <type_traits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/rx/code_page_names.h"
#include "kit/rx/file_version.h"
#include "kit/rx/host_app_services.h"

namespace {

constexpr int kPlotStyleById = 3;

// How a variable's value is written (dxf_header_layout.def says what each form means).
enum class Form {
  // Different steps look at different forms: putsValue at NotNull and PlotStyleId, digitsOf at the
  // digit counts, recordName at the name defaults, the point overload at the flat ones. A form
  // that the field's type doesn't look at has no effect.
  Plain, Flat11, Flat13, Digits9, Digits10, Digits16, OrStandard, OrLayer0, Linetype, DimStyle, Arrow,
  PlotStyleId, NotNull, CodePage
};

// Holds references only, so it must not outlive the filer and database it was made with.
struct HeaderOut {
  QvDbDxfFiler& filer;
  QvDbDatabase& database;
  int version;
  // The variable written last, whose texts the filer cut until the next begins.
  mutable const char* variable = nullptr;
  QvDbDatabaseImpl& impl() const { return *database.databaseImpl(); }
  void begin(const char* name) const {
    // Must come before the name is replaced: the filer's pending cut texts belong to the previous
    // variable and would otherwise be told under the new one.
    tellCutTexts();
    // Keeps the pointer, not a copy, so the name must stay valid until the next begin or the
    // closing tellCutTexts; string literals do.
    variable = name;
    filer.writeString(kQvDxfVariable, QvString(name, kQvCodePageUndefined));
  }
  // The texts the filer cut to fit its lines, told as the last variable's: "String too long:
  // ..., in header variable $NAME, cut to K units".
  void tellCutTexts() const {
    // Null until the first begin, when no variable has been written that a cut text could belong
    // to.
    if (variable == nullptr) return;
    qvWarnOfDxfCutTexts(filer, database.appServices(), nullptr,
                        qvConcat(u"header variable ", QvString(variable, kQvCodePageUndefined)));
  }
};

int digitsOf(Form form) {
  switch (form) {
    case Form::Digits9: return 9;
    case Form::Digits10: return 10;
    case Form::Digits16: return 16;
    default: return kQvDxfFilerPrecision;
  }
}

// The group code, not the field's type, decides the width written. The value is narrowed without a
// check, so -1 under an 8-bit group goes out as 255.
void putInteger(HeaderOut& out, int group, std::int64_t value) {
  switch (qvDxfValueKind(group)) {
    case kQvDxfBool: return out.filer.writeBool(group, value != 0);
    case kQvDxfInt8: return out.filer.writeUInt8(group, std::uint8_t(value));
    case kQvDxfInt32: return out.filer.writeInt32(group, std::int32_t(value));
    default: return out.filer.writeInt16(group, std::int16_t(value));
  }
}

void putText(HeaderOut& out, int group, const QvString& text) {
  if (qvDxfValueKind(group) == kQvDxfName) return out.filer.writeName(group, text);
  out.filer.writeString(group, text);
}

// The name of a table record, or of a dictionary entry under its owner; empty for none.
QvString nameOfId(QvDbObjectId id) {
  // A null id gives an empty name, which recordName may then replace with the form's default.
  if (id.isNull()) return QvString();
  QvString name = qvTableRecordNameOfId(id);
  const QvDbNamedLookups* lookups = qvNamedLookups();
  QvDbObjectPtr object, owner;
  if (!name.isEmpty() || lookups == nullptr || id.openObjectWithResult(object, kQvDbForRead) != eQvOk) return name;
  if (object->ownerId().openObjectWithResult(owner, kQvDbForRead) != eQvOk) return name;
  return lookups->entryName(owner.get(), id);
}

// A record's name, with the default the form gives a missing record.
QvString recordName(HeaderOut& out, QvDbObjectId id, Form form) {
  QvString name = nameOfId(id);
  switch (form) {
    case Form::OrStandard:
      return name.isEmpty() ? QvString(u"Standard") : name;
    case Form::OrLayer0:
      return name.isEmpty() ? QvString(u"0") : name;
    case Form::Linetype:
      // With no linetype set, the name of the database's by-layer linetype stands in.
      if (name.isEmpty()) name = qvTableRecordNameOfId(out.database.byLayerLinetypeId());
      if (out.version <= kQvDwgVersionR14) {
        // The upper case is made on a copy, so up to R14 "ByLayer" goes out as "BYLAYER" while
        // another linetype's name keeps its case.
        QvString upper = name;
        if (upper.makeUpper().compare(u"BYLAYER") == 0) return upper;
      }
      return name;
    case Form::DimStyle:
      if (!name.isEmpty()) return name;
      // A missing dimension style is named by the drawing's measurement: nonzero gives "ISO-25",
      // zero gives "Standard".
      return out.impl().header.measurement != 0 ? QvString(u"ISO-25") : QvString(u"Standard");
    case Form::Arrow:
      // Drops one leading underscore, so "_Dot" is written as "Dot"; a name without one passes
      // unchanged.
      return name.startsWith(u"_") ? name.substringFrom(1) : name;
    default:
      return name;
  }
}

// The variable's value.
void putValue(HeaderOut& out, int group, Form form, double value) {
  if (qvDxfValueKind(group) == kQvDxfAngle) out.filer.writeAngle(group, value, digitsOf(form));
  else out.filer.writeDouble(group, value, digitsOf(form));
}
// Takes the integral fields, bool included, leaving doubles and class types to their own
// overloads. Under the CodePage form the number is written as the code page's name, in upper case
// from R13c3 on.
template <class Integer, class = std::enable_if_t<std::is_integral_v<Integer>>>
void putValue(HeaderOut& out, int group, Form form, Integer value) {
  if (form == Form::CodePage) {
    QvString name = qvCodePageName(QvCodePageId(value));
    if (out.version >= kQvDwgVersionR13c3) name.makeUpper();
    out.filer.writeString(group, name);
  } else {
    putInteger(out, group, std::int64_t(value));
  }
}
void putValue(HeaderOut& out, int group, Form form, const QvGePoint3d& value) {
  // Flat11 drops z up to R9 and Flat13 up to R10; in later versions, and under other forms, all
  // three coordinates are written.
  const bool flat = (form == Form::Flat11 && out.version <= kQvDwgVersionR9) || (form == Form::Flat13 && out.version <= kQvDwgVersionR10);
  if (flat) out.filer.writePoint2d(group, QvGePoint2d(value.x, value.y));
  else out.filer.writePoint3d(group, value, digitsOf(form));
}
void putValue(HeaderOut& out, int group, Form, const QvGePoint2d& value) {
  out.filer.writePoint2d(group, value);
}
void putValue(HeaderOut& out, int group, Form form, const QvGeVector3d& value) {
  out.filer.writePoint3d(group, QvGePoint3d(value.x, value.y, value.z), digitsOf(form));
}
void putValue(HeaderOut& out, int group, Form form, const QvDbObjectId& value) {
  // A group of a reference kind gets the id itself, so the name defaults in recordName apply only
  // to the other groups.
  if (qvIsReferenceKind(qvDxfValueKind(group))) return out.filer.writeObjectId(group, value);
  out.filer.writeName(group, recordName(out, value, form));
}
void putValue(HeaderOut& out, int group, Form, const QvCmColor& value) {
  out.filer.writeInt16(group, value.colorIndex());
}
void putValue(HeaderOut& out, int group, Form, const QvString& value) {
  putText(out, group, value);
}
// Goes out as one Julian date number, with the day in the whole part and the time in the fraction,
// so the form's digit count limits how finely the time is kept.
void putValue(HeaderOut& out, int group, Form form, const QvDateTime& value) {
  out.filer.writeDouble(group, value.julianDate(), digitsOf(form));
}
// Lets a table row over an object pointer field compile, since each row instantiates writeNamed
// for its field's type; it writes no value.
void putValue(HeaderOut&, int, Form, const QvSmartPtr<QvRxObject>&) {}

// The variables of the tables, by row.
struct VariableRow {
  const char* name;
  int group;
  // Writes group 9 with the name and the value, unless the form leaves it out.
  void (*write)(HeaderOut&, const char* name, int group, Form form);
};

// Whether the form writes the variable at all: ids only when set, or with plot styles by id.
template <class T>
bool putsValue(HeaderOut& out, Form form, const T& value) {
  // Decided at compile time, because isNull exists only for ids; other types are always written.
  if constexpr (std::is_same_v<T, QvDbObjectId>) {
    if (form == Form::NotNull) return !value.isNull();
    // Here a null id doesn't hold the variable back; only the plot style type counts.
    if (form == Form::PlotStyleId) return out.impl().header.cepsntype == kPlotStyleById;
  }
  return true;
}

template <class T>
void writeNamed(HeaderOut& out, const char* name, int group, Form form, const T& value) {
  // Tested before begin, so that a variable left out doesn't leave its name in the file without a
  // value.
  if (!putsValue(out, form, value)) return;
  out.begin(name);
  putValue(out, group, form, value);
}

// Numbers the variables by including the same two .def files in the same order as kVariables, so
// each kVar value is the index of its row. Changing the order of the includes in one place only
// would pair names with the wrong fields.
enum VariableIndex : int {
#define QV_HEADER_VAR(NAME, ...) kVar##NAME,
#include "kit/db/core/header/header_vars.def"
#define QV_DIM_VAR(NAME, ...) kVar##NAME,
#include "kit/db/core/header/dim_vars.def"
};

// Each row's lambda captures nothing, so it converts to a plain function pointer, and its field's
// type selects the putValue overload.
const VariableRow kVariables[] = {
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, SETTER, DXFNAME, GROUP) \
  {DXFNAME, GROUP,                                                                            \
   [](HeaderOut& o, const char* n, int g, Form f) { writeNamed(o, n, g, f, o.impl().header.FIELD); }},
#include "kit/db/core/header/header_vars.def"
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, STYLEGROUP, ITEM, DXFNAME, GROUP) \
  {DXFNAME, GROUP, [](HeaderOut& o, const char* n, int g, Form f) { writeNamed(o, n, g, f, o.impl().FIELD); }},
#include "kit/db/core/header/dim_vars.def"
};

void writeVariable(HeaderOut& out, VariableIndex index, Form form) {
  const VariableRow& row = kVariables[index];
  row.write(out, row.name, row.group, form);
}

// ---- Rules: each writes the variable name with group, or the variables it stands first for ----

void writeAcadVer(HeaderOut& out, const char* name, int group) {
  out.begin(name);
  out.filer.writeString(group, QvString(qvDbFileVersionName(out.version), kQvCodePageUndefined));
}

void writeAcadMaintVer(HeaderOut& out, const char* name, int group) {
  int maintenance = 0;
  // Called for the maintenance release it stores through the pointer; the version it returns is
  // already in out.version.
  out.filer.dwgVersion(&maintenance);
  out.begin(name);
  out.filer.writeInt16(group, std::int16_t(maintenance));
}

// The summary texts from the title to the revision number, each when not empty; then the
// custom properties whose key is not empty.
void writeSummary(HeaderOut& out, const char* name, int group) {
  // The order must match that of the record's texts, since one index serves both; the first name
  // comes from the layout row.
  const char* const names[] = {name, "$SUBJECT", "$AUTHOR", "$KEYWORDS", "$COMMENTS", "$LASTSAVEDBY",
                               "$REVISIONNUMBER"};
  const auto toRecord = qvDbServices().summaryInfo.toRecord;
  QvDbSummaryRecord record;
  // Without the summary service, or when it gives no record, none of these variables is written,
  // custom properties included.
  if (toRecord == nullptr || !toRecord(&out.database, record)) return;
  for (std::size_t text = 0; text < std::size(names); ++text) {
    if (record.texts[text].isEmpty()) continue;
    out.begin(names[text]);
    out.filer.writeString(group, record.texts[text]);
  }
  for (const auto& [key, value] : record.custom) {
    if (key.isEmpty()) continue;
    out.begin("$CUSTOMPROPERTYTAG");
    out.filer.writeString(group, key);
    // The value follows its tag even when it is empty, so that tags and values stay in pairs.
    out.begin("$CUSTOMPROPERTY");
    out.filer.writeString(group, value);
  }
}

void writeBlipMode(HeaderOut& out, const char* name, int group) {
  QvDbHostAppServices* services = out.database.appServices();
  // The variable is present only when the host has blip mode on, and then always as 1.
  if (services == nullptr || !services->readBLIPMODE()) return;
  out.begin(name);
  out.filer.writeInt16(group, 1);
}

// A universal date of the header as local time.
void writeLocalDate(HeaderOut& out, const char* name, int group, QvDateTime date) {
  // Works on the by-value copy, so the header keeps its universal date. A date with day number
  // zero is not shifted.
  if (date.dayNumber() != 0) date.universalToLocal();
  out.begin(name);
  out.filer.writeDouble(group, date.julianDate(), digitsOf(Form::Digits9));
}
void writeTdCreate(HeaderOut& out, const char* name, int group) {
  writeLocalDate(out, name, group, out.impl().header.tducreate);
}
void writeTdUpdate(HeaderOut& out, const char* name, int group) {
  writeLocalDate(out, name, group, out.impl().header.tduupdate);
}

void writeHandling(HeaderOut& out, const char* name, int group) {
  out.begin(name);
  out.filer.writeInt16(group, 1);
}

void writeHandSeed(HeaderOut& out, const char* name, int group) {
  out.begin(name);
  out.filer.writeHandle(group, out.database.handseed());
}

void writeDimFit(HeaderOut& out, const char* name, int group) {
  out.begin(name);
  out.filer.writeInt16(group, std::int16_t(out.impl().legacyDimfit()));
}

// The legacy unit, with the fractional units raised as files of those versions keep them.
void writeDimUnit(HeaderOut& out, const char* name, int group) {
  int unit = out.impl().legacyDimunit();
  // With dimfrac 2, unit 4 becomes 6 and the next step makes it 8, while unit 5 becomes 7 and
  // stays so. With another dimfrac, 4 and 5 are written as they are.
  if (out.impl().dimfrac == 2 && (unit == 4 || unit == 5)) unit += 2;
  if (unit == 6) unit = 8;
  out.begin(name);
  out.filer.writeInt16(group, std::int16_t(unit));
}

// The orthographic reference UCS the file values keep.
void writeUcsOrthoRef(HeaderOut& out, const char* name, int group) {
  out.begin(name);
  out.filer.writeName(group, nameOfId(out.impl().fileValues.modelUcsOrthoRefId));
}
void writePucsOrthoRef(HeaderOut& out, const char* name, int group) {
  out.begin(name);
  out.filer.writeName(group, nameOfId(out.impl().fileValues.paperUcsOrthoRefId));
}

// Up to the last flag version a flag (the variable's own group) that is on for 1; later the
// byte under group.
void writeClipFrame(HeaderOut& out, const char* name, int group) {
  const std::int16_t value = out.impl().header.xclipframe;
  out.begin(name);
  if (out.version > kQvDwgVersionR2010Early) return out.filer.writeUInt8(group, std::uint8_t(value));
  // Takes the group from the variable's own table row, as the layout's group belongs to the later
  // byte form. Only the value 1 counts as on, so 2 is written as off.
  out.filer.writeBool(kVariables[kVarXCLIPFRAME].group, value == 1);
}

// Not kept by the kit: off.
void writeSaveImages(HeaderOut& out, const char* name, int group) {
  out.begin(name);
  out.filer.writeInt16(group, 0);
}

// The reader is a pointer to a member function, so one body serves the host variables of the
// layout. With no host services the variable is left out.
template <class T>
void writeHost(HeaderOut& out, const char* name, int group, T (QvDbHostAppServices::*read)() const) {
  QvDbHostAppServices* services = out.database.appServices();
  if (services == nullptr) return;
  out.begin(name);
  out.filer.writeInt16(group, std::int16_t((services->*read)()));
}

// The version range is inclusive at both ends.
struct LayoutRow {
  int from;
  int to;
  void (*write)(HeaderOut&);
};

// The order of the rows is the order of the variables in the file.
const LayoutRow kLayout[] = {
#define QV_DXF_HEADER_VAR(NAME, FROM, TO, FORM) \
  {FROM, TO, [](HeaderOut& o) { writeVariable(o, kVar##NAME, Form::FORM); }},
#define QV_DXF_HEADER_HOST(NAME, GROUP, FROM, TO) \
  {FROM, TO, [](HeaderOut& o) { writeHost(o, "$" #NAME, GROUP, &QvDbHostAppServices::read##NAME); }},
#define QV_DXF_HEADER_RULE(RULE, NAME, GROUP, FROM, TO) \
  {FROM, TO, [](HeaderOut& o) { write##RULE(o, NAME, GROUP); }},
#include "kit/db/dxf/dxf_header_layout.def"
};

}  // namespace

void qvWriteDxfHeader(QvDbDxfFiler& filer, QvDbDatabase& database) {
  HeaderOut out{filer, database, filer.dwgVersion()};
  filer.writeString(kQvDxfRecordStart, u"SECTION");
  filer.writeName(kQvDxfEntryName, u"HEADER");
  for (const LayoutRow& row : kLayout)
    if (out.version >= row.from && out.version <= row.to) row.write(out);
  // No further begin follows the last variable, so its cut texts are told here.
  out.tellCutTexts();
  filer.writeString(kQvDxfRecordStart, u"ENDSEC");
}
