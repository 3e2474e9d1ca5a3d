#include "kit/db/dxf/dxf_header_reader.h"
#include "kit/db/core/filers/dxf_structure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <optional>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/header/header_value_checks.h"
#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/code_page_names.h"
#include "kit/rx/error.h"
#include "kit/rx/file_version.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"

namespace {


// What one variable's reader works with.
struct HeaderContext {
  QvDbDxfFiler& filer;
  QvDbDatabase& database;
  QvDbDxfHeaderValues& pending;
  int row;
  int code;
  QvDbDatabaseImpl& impl() const { return *database.databaseImpl(); }
};

// The container a record-naming variable's name is looked up in.
using ContainerOf = QvDbObjectId (*)(QvDbDatabase&);

struct HeaderRow {
  const char* name;
  // The variable's own name (without "$").
  const char* ownName;
  void (*read)(HeaderContext&);
  ContainerOf container;
  // Stores a resolved id.
  void (*store)(QvDbDatabase&, QvDbObjectId);
};

std::string narrow(const QvString& text) {
  std::string out;
  for (int i = 0; i < text.length(); ++i) out += char(text.charAt(i) < 128 ? text.charAt(i) : u'?');
  return out;
}

// A text of the kit's message table, through the host services when the database has them.
QvString messageOf(QvDbDatabase& database, QvResultCode code, std::initializer_list<QvFormatArg> args = {}) {
  const QvFormatArgs span(args.begin(), args.size());
  if (QvDbHostAppServices* services = database.appServices()) return services->formatMessageArgs(code, span);
  return qvMessageText(code, span);
}

// One problem of the header: with an audit record its four texts ("Database header", what is
// wrong, the verdict, "Ignored"), counted found and fixed; else one warning line after
// "Database header: ".
void tell(QvAuditInfo* info, QvDbDatabase& database, const QvString& item, const QvString& verdict,
          const QvString& line) {
  const QvString header = messageOf(database, eQvDatabaseHeaderText);
  if (info != nullptr) {
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
    info->printError(header, item, verdict, messageOf(database, eQvIgnoredText));
    return;
  }
  if (QvDbHostAppServices* services = database.appServices()) services->warnText(qvConcat(qvConcat(header, u": "), line));
}

// The limits a refused value's error carries: "Not lower..upper" for integer and real limits,
// "Invalid" without limits.
QvString rangeText(QvDbDatabase& database, const QvError& error) {
  const auto* context = dynamic_cast<const QvInvalidSysvarValueErrCtx*>(error.context());
  const QvResBufPtr lower = context != nullptr ? context->lowerLimit() : QvResBufPtr();
  const QvResBufPtr upper = context != nullptr ? context->upperLimit() : QvResBufPtr();
  if (!lower || !upper) return messageOf(database, eQvInvalidText);
  switch (qvDxfValueKind(lower->typeCode())) {
    case kQvDxfInt8:
    case kQvDxfInt16:
    case kQvDxfInt32:
    case kQvDxfInt64:
      return messageOf(database, eQvNotInRangeText, {std::int32_t(lower->getInt64()), std::int32_t(upper->getInt64())});
    case kQvDxfReal:
    case kQvDxfAngle:
      return messageOf(database, eQvNotInRealRangeText, {lower->getDouble(), upper->getDouble()});
    default:
      return messageOf(database, eQvInvalidText);
  }
}

// A value refused is reported once, naming the variable (without "$") and the limits; the
// variable keeps what it had.
void report(HeaderContext& context, const char* name, const QvError& error) {
  QvDbDatabase& database = context.database;
  const QvString variable = messageOf(database, eQvSystemVariableText, {QvString(name, kQvCodePageUndefined)});
  const QvString range = rangeText(database, error);
  tell(context.filer.auditRecord(), database, variable, range, qvConcat(qvConcat(variable, u" - "), range));
}

void reportUnknown(QvDbDxfFiler& filer, QvDbDatabase& database, const std::string& name) {
  const QvString unknown = messageOf(database, eQvUnknownSysvarText, {QvString(name.c_str(), kQvCodePageUndefined)});
  tell(filer.auditRecord(), database, unknown, messageOf(database, eQvInvalidText), unknown);
}

template <class T>
T readValue(QvDbDxfFiler& filer, int code) {
  if constexpr (std::is_same_v<T, double>) {
    return filer.readDouble();
  } else if constexpr (std::is_same_v<T, QvGePoint3d>) {
    return filer.readPoint3d();
  } else if constexpr (std::is_same_v<T, QvGePoint2d>) {
    return filer.readPoint2d();
  } else if constexpr (std::is_same_v<T, QvGeVector3d>) {
    return filer.readVector3d();
  } else if constexpr (std::is_same_v<T, QvString>) {
    // The writer puts a text of a name's group as a name.
    return qvDxfValueKind(code) == kQvDxfName ? filer.readNameValue() : filer.readStringValue();
  } else {
    return T(filer.readInt32());
  }
}

template <class T, class Check>
void readChecked(HeaderContext& context, const char* name, T& field, Check check) {
  const T value = readValue<T>(context.filer, context.code);
  try {
    qvCheckHeaderValue(&context.database, name, value, check);
  } catch (const QvError& error) {
    return report(context, name, error);
  }
  field = value;
}

// A colour is a colour index. The current colour must be 0 to 256 (else reported, the old
// colour kept) and the interference colour too (else dropped silently); the dimension colours
// take any index.
template <class Check>
void readChecked(HeaderContext& context, const char* name, QvCmColor& field, Check) {
  const std::int16_t index = context.filer.readInt16();
  const bool inRange = index >= 0 && index <= 256;
  const std::string variable = name;
  if (!inRange && variable == "CECOLOR") {
    QvDbDatabase& database = context.database;
    const QvString item = messageOf(database, eQvSystemVariableText, {QvString(u"$CECOLOR")});
    const QvString value = qvConcat(qvConcat(item, u" = "), messageOf(database, eQvNotText, {index}));
    tell(context.filer.auditRecord(), database, item, messageOf(database, eQvNotInRangeText, {0, 256}),
         qvConcat(qvConcat(value, u" - "), messageOf(database, eQvInvalidText)));
    return;
  }
  if (!inRange && variable == "INTERFERECOLOR") return;
  field.setColorIndex(index);
}

// A record named by its name waits for the tables; one given by its handle is taken as read
// (its stub made when the record comes later). Handle 0 names nothing: code 5, ending the load.
template <class Check>
void readChecked(HeaderContext& context, const char* name, QvDbObjectId& field, Check) {
  if (qvIsReferenceKind(qvDxfValueKind(context.code))) {
    const QvDbHandle handle = context.filer.readHandle();
    if (handle == kQvDbNullHandle) throw QvError_About(eQvInvalidInput, qvConcat(QvString(u"$"), QvString(name, kQvCodePageUndefined)));
    field = context.database.idFromHandle(handle, true);
    return;
  }
  context.pending.recordNames.emplace_back(context.row, context.filer.readNameValue());
}

// A date is a real Julian date, a timer a real count of days; a value that is none (a NaN, a
// day past 32 bits) is reported and the old value kept. The value is taken to the nearest
// millisecond: a date written with the digits a file gives it reads back as it was.
bool readJulian(HeaderContext& context, const char* name, QvDateTime& field) {
  constexpr double kMillisecondsPerDay = 86400000.0;
  QvDateTime value = field;
  const double julian = context.filer.readDouble();
  try {
    value.setJulianDate(julian);
  } catch (const QvError& error) {
    report(context, name, error);
    return false;
  }
  if (julian < 0.0) return true;
  const double whole = std::floor(julian);
  const double milliseconds = std::round((julian - whole) * kMillisecondsPerDay);
  if (milliseconds >= kMillisecondsPerDay) {
    field.setDayAndMilliseconds(value.dayNumber() + 1, 0);
  } else {
    field.setDayAndMilliseconds(value.dayNumber(), std::uint32_t(milliseconds));
  }
  return true;
}
template <class Check>
void readChecked(HeaderContext& context, const char* name, QvDateTime& field, Check) {
  readJulian(context, name, field);
}
// The annotation scale is no DXF header variable; the value is passed over.
template <class Check>
void readChecked(HeaderContext&, const char*, QvSmartPtr<QvRxObject>&, Check) {}

// The code page is given by its name.
void readCodePage(HeaderContext& context) {
  const QvCodePageId page = qvCodePageFromName(context.filer.readStringValue());
  if (page != kQvCodePageUndefined) context.impl().header.dwgcodepage = std::int32_t(page);
}

QvDbObjectId layerTable(QvDbDatabase& database) { return database.layerTableId(); }
QvDbObjectId textStyleTable(QvDbDatabase& database) { return database.textStyleTableId(); }
QvDbObjectId linetypeTable(QvDbDatabase& database) { return database.linetypeTableId(); }
QvDbObjectId ucsTable(QvDbDatabase& database) { return database.ucsTableId(); }
QvDbObjectId blockTable(QvDbDatabase& database) { return database.blockTableId(); }
QvDbObjectId dimStyleTable(QvDbDatabase& database) { return database.dimStyleTableId(); }
QvDbObjectId mlineStyles(QvDbDatabase& database) { return database.mlineStyleDictionaryId(); }
QvDbObjectId plotStyleNames(QvDbDatabase& database) { return database.plotStyleNameDictionaryId(); }
QvDbObjectId tableStyles(QvDbDatabase& database) { return database.tableStyleDictionaryId(); }
QvDbObjectId mleaderStyles(QvDbDatabase& database) { return database.mleaderStyleDictionaryId(); }
QvDbObjectId visualStyles(QvDbDatabase& database) { return database.visualStyleDictionaryId(); }
QvDbObjectId materials(QvDbDatabase& database) { return database.materialDictionaryId(); }

#define QV_DXF_CONTAINER_TextStyle &textStyleTable
#define QV_DXF_CONTAINER_Layer &layerTable
#define QV_DXF_CONTAINER_Linetype &linetypeTable
#define QV_DXF_CONTAINER_Ucs &ucsTable
#define QV_DXF_CONTAINER_Block &blockTable
#define QV_DXF_CONTAINER_0 &dimStyleTable
#define QV_DXF_CONTAINER_MlineStyle &mlineStyles
#define QV_DXF_CONTAINER_PlotStyleName &plotStyleNames
#define QV_DXF_CONTAINER_TableStyle &tableStyles
#define QV_DXF_CONTAINER_MleaderStyle &mleaderStyles
#define QV_DXF_CONTAINER_VisualStyle &visualStyles
#define QV_DXF_CONTAINER_Material &materials
// Only record-naming rows have a container (their LO column names it).
#define QV_DXF_ID_PARTS(KIND, LO, FIELD, PART) QV_DXF_ID_PARTS_##KIND(LO, FIELD, PART)
#define QV_DXF_ID_PARTS_Id(LO, FIELD, PART) \
  QV_DXF_CONTAINER_##LO, [](QvDbDatabase& d, QvDbObjectId id) { d.databaseImpl()->PART FIELD = id; }
#define QV_DXF_NO_ID_PARTS(LO, FIELD, PART) nullptr, nullptr
#define QV_DXF_ID_PARTS_Real QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Flag QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_UInt8 QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Int8 QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Int16 QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Int32 QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Point3d QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Point2d QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Vector3d QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Color QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Text QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_Date QV_DXF_NO_ID_PARTS
#define QV_DXF_ID_PARTS_AnnoScale QV_DXF_NO_ID_PARTS
// Variables without a setter are not checked.
#define QV_HEADER_CHECK_NoSetter(LO, HI) QvNoCheck{}

constexpr HeaderRow kRows[] = {
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, SETTER, DXFNAME, GROUP)          \
  {DXFNAME, #NAME,                                                                                     \
   [](HeaderContext& c) { readChecked(c, #NAME, c.impl().header.FIELD, QV_HEADER_CHECK(CHECK, LO, HI)); }, \
   QV_DXF_ID_PARTS(KIND, LO, FIELD, header.)},
#include "kit/db/core/header/header_vars.def"
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, STYLEGROUP, ITEM, DXFNAME, GROUP) \
  {DXFNAME, #NAME, [](HeaderContext& c) { readChecked(c, #FIELD, c.impl().FIELD, QV_HEADER_CHECK(CHECK, LO, HI)); }, \
   QV_DXF_ID_PARTS(KIND, LO, FIELD, )},
#include "kit/db/core/header/dim_vars.def"
};

// Variables the pre-scan takes, or that are read by a hand of their own.
constexpr const char* kScannedNames[] = {"$ACADVER", "$HANDSEED"};

// Rows of the header the dump leaves out that DXF files still name: looked up by "$" and the
// row's own name, as these are.
constexpr std::string_view kRowsNamedByThemselves[] = {"$DBCSTATE", "$DRAWORDERCTL", "$HPINHERIT", "$ISOLINES"};

void readLocalDate(HeaderContext& context, const char* name, QvDateTime QvDbHeaderVariables::*field) {
  QvDateTime value;
  if (!readJulian(context, name, value)) return;
  value.localToUniversal();
  context.impl().header.*field = value;
}

// The summary information the header changes, taken from the database at its first item.
QvDbSummaryRecord& summaryOf(HeaderContext& context) {
  QvDbDxfHeaderValues& pending = context.pending;
  if (!pending.summaryTaken) {
    pending.summaryTaken = true;
    if (const auto take = qvDbServices().summaryInfo.toRecord) take(&context.database, pending.summary);
  }
  return pending.summary;
}
// The summary text of index (the order of QvDbSummaryRecord's texts).
template <int index>
void readSummaryText(HeaderContext& context) {
  summaryOf(context).texts[index] = context.filer.readStringValue();
}
void readCustomProperty(HeaderContext& context) {
  summaryOf(context).custom.emplace_back(context.pending.customPropertyTag, context.filer.readStringValue());
}

// Only metric units are taken from the file; any other value leaves the drawing's.
void readMeasurement(HeaderContext& context) {
  if (context.filer.readInt32() == 1) context.impl().header.measurement = 1;
}

// The clip frame is a flag before AC1024 (0 or 1), a byte from then on (2: shown, not plotted).
void readClipFrame(HeaderContext& context) {
  const std::int32_t value = context.filer.readInt32();
  context.impl().header.xclipframe =
      context.filer.dwgVersion() < kQvDwgVersionR2010 ? std::int16_t(value != 0) : std::int16_t(std::int8_t(value));
}

// Variables read by a hand of their own: those of no header row, and rows whose file value
// is taken otherwise than their setter would. The creation and update dates in
// local time go to their universal twins' fields (the later item of the two wins); the
// orthographic UCS bases wait for the UCS table, the view values for the viewport table (the
// isometric plane is $SNAPISOPAIR's); the summary items change the drawing's summary
// information, a custom property going under the last tag named; the rest (settings of the
// program rather than the drawing) are passed over.
struct HandVariable {
  const char* name;
  void (*read)(HeaderContext&);
};
void passOver(HeaderContext&) {}
constexpr HandVariable kHandVariables[] = {
    {"$TDCREATE", [](HeaderContext& c) { readLocalDate(c, "TDCREATE", &QvDbHeaderVariables::tducreate); }},
    {"$TDUPDATE", [](HeaderContext& c) { readLocalDate(c, "TDUPDATE", &QvDbHeaderVariables::tduupdate); }},
    {"$ACADMAINTVER", [](HeaderContext& c) { c.impl().originalMaintenance = c.filer.readInt16(); }},
    {"$DIMFIT", [](HeaderContext& c) { c.database.storeLegacyDIMFIT(c.filer.readInt16()); }},
    {"$DIMUNIT", [](HeaderContext& c) { c.database.storeLegacyDIMUNIT(c.filer.readInt16()); }},
    {"$MEASUREMENT", readMeasurement},
    {"$XCLIPFRAME", readClipFrame},
    {"$UCSORTHOREF", [](HeaderContext& c) { c.pending.modelUcsOrthoRef = c.filer.readNameValue(); }},
    {"$PUCSORTHOREF", [](HeaderContext& c) { c.pending.paperUcsOrthoRef = c.filer.readNameValue(); }},
    {"$ATTDIA", passOver}, {"$ATTREQ", passOver}, {"$AXISMODE", passOver}, {"$AXISUNIT", passOver},
    {"$BLIPMODE", passOver}, {"$COORDS", passOver}, {"$DRAGMODE", passOver}, {"$DELOBJ", passOver},
    {"$HANDLING", passOver}, {"$OSMODE", passOver}, {"$PICKSTYLE", passOver}, {"$SAVEIMAGES", passOver},
    {"$SNAPISOPAIR", [](HeaderContext& c) { c.pending.view.isometricPlane = c.filer.readInt16(); }},
    {"$SNAPMODE", [](HeaderContext& c) { c.pending.view.snapOn = c.filer.readInt16() != 0; }},
    {"$SNAPUNIT", [](HeaderContext& c) { c.pending.view.snapSpacing = c.filer.readPoint2d(); }},
    {"$SNAPBASE", [](HeaderContext& c) { c.pending.view.snapBase = c.filer.readPoint2d(); }},
    {"$SNAPANG", [](HeaderContext& c) { c.pending.view.snapAngle = c.filer.readAngle(); }},
    {"$SNAPSTYLE", [](HeaderContext& c) { c.pending.view.isometricSnap = c.filer.readInt16() != 0; }},
    {"$GRIDMODE", [](HeaderContext& c) { c.pending.view.gridOn = c.filer.readInt16() != 0; }},
    {"$GRIDUNIT", [](HeaderContext& c) { c.pending.view.gridSpacing = c.filer.readPoint2d(); }},
    {"$FASTZOOM", [](HeaderContext& c) { c.pending.view.fastZoom = c.filer.readInt16() != 0; }},
    {"$VIEWCTR", [](HeaderContext& c) { c.pending.view.center = c.filer.readPoint2d(); }},
    {"$VIEWSIZE", [](HeaderContext& c) { c.pending.view.height = c.filer.readDouble(); }},
    {"$VIEWDIR", [](HeaderContext& c) { c.pending.view.direction = c.filer.readVector3d(); }},
    {"$TITLE", readSummaryText<0>}, {"$SUBJECT", readSummaryText<1>}, {"$AUTHOR", readSummaryText<2>},
    {"$KEYWORDS", readSummaryText<3>}, {"$COMMENTS", readSummaryText<4>}, {"$LASTSAVEDBY", readSummaryText<5>},
    {"$REVISIONNUMBER", readSummaryText<6>},
    {"$CUSTOMPROPERTYTAG", [](HeaderContext& c) { c.pending.customPropertyTag = c.filer.readStringValue(); }},
    {"$CUSTOMPROPERTY", readCustomProperty},
};

// The name a row named by itself is looked up by ("$" and its own name); empty for any other row.
constexpr std::string_view selfName(const HeaderRow& row) {
  if (row.name[0] != '\0') return {};
  for (const std::string_view name : kRowsNamedByThemselves)
    if (name.substr(1) == row.ownName) return name;
  return {};
}

// What a variable's name reads into: its header row (-1 for none), its own hand (null for
// none), and whether the pre-scan takes it or it names the code page.
struct VariableEntry {
  int row = -1;
  const HandVariable* hand = nullptr;
  bool scanned = false;
  bool codePage = false;
};

// A variable name with its entry.
struct NamedVariable {
  std::string_view name;
  VariableEntry entry;
};

// Every name a row, a hand or another use answers to, at most.
constexpr std::size_t kNameRoom = std::size(kRows) + std::size(kRowsNamedByThemselves) + std::size(kHandVariables) +
                                  std::size(kScannedNames) + 1;

// The variable names with their entries, sorted by name, the first count of names in use.
struct VariableIndex {
  std::array<NamedVariable, kNameRoom> names{};
  std::size_t count = 0;
};

// Each variable name's entry, made while compiling: a row is found by its DXF name and, when it
// has none and is named by itself, by "$" and its own name; where names repeat the first row of
// the list answers, and the first hand of theirs.
constexpr VariableIndex kVariablesByName = [] {
  VariableIndex index;
  const auto entryOf = [&index](std::string_view name) -> VariableEntry& {
    for (std::size_t i = 0; i < index.count; ++i)
      if (index.names[i].name == name) return index.names[i].entry;
    index.names[index.count].name = name;
    return index.names[index.count++].entry;
  };
  const auto takeRow = [&](std::string_view name, int row) {
    VariableEntry& entry = entryOf(name);
    if (entry.row < 0) entry.row = row;
  };
  for (std::size_t row = 0; row < std::size(kRows); ++row) {
    takeRow(kRows[row].name, int(row));
    if (const std::string_view self = selfName(kRows[row]); !self.empty()) takeRow(self, int(row));
  }
  for (const HandVariable& variable : kHandVariables) {
    VariableEntry& entry = entryOf(variable.name);
    if (entry.hand == nullptr) entry.hand = &variable;
  }
  for (const char* name : kScannedNames) entryOf(name).scanned = true;
  entryOf("$DWGCODEPAGE").codePage = true;
  std::sort(index.names.begin(), index.names.begin() + std::ptrdiff_t(index.count),
            [](const NamedVariable& a, const NamedVariable& b) { return a.name < b.name; });
  return index;
}();

// The first eight bytes of a name as one number, the first most significant and missing ones
// zero: names order as their keys do, so names of one key lie together in the index's order.
constexpr std::uint64_t prefixKey(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) key = key << 8 | (i < name.size() ? std::uint8_t(name[i]) : 0u);
  return key;
}

// The keys of the index's names, in its order: a search compares numbers, not texts.
constexpr auto kVariableKeys = [] {
  std::array<std::uint64_t, kNameRoom> keys{};
  for (std::size_t i = 0; i < kVariablesByName.count; ++i) keys[i] = prefixKey(kVariablesByName.names[i].name);
  return keys;
}();
static_assert(std::is_sorted(kVariableKeys.begin(), kVariableKeys.begin() + std::ptrdiff_t(kVariablesByName.count)));

// The entry of a name; one of no row, hand or other use for a name the header does not know.
const VariableEntry& variableNamed(std::string_view name) {
  static constexpr VariableEntry none;
  const std::uint64_t key = prefixKey(name);
  const auto* const keysEnd = kVariableKeys.data() + kVariablesByName.count;
  for (const auto* at = std::lower_bound(kVariableKeys.data(), keysEnd, key); at != keysEnd && *at == key; ++at) {
    const NamedVariable& named = kVariablesByName.names[std::size_t(at - kVariableKeys.data())];
    if (named.name == name) return named.entry;
  }
  return none;
}

int rowOf(const std::string& name) { return variableNamed(name).row; }

// Besides the section's end, a subclass marker or extended data ends the header's data.
bool endsHeader(int code) {
  return code == kQvDxfRecordStart || code == kQvDxfSubclassMarker || code == kQvDxfExtendedData;
}

// Passes over the value items of a variable: up to the next variable or the section's end (or
// the end of the header's data, for what is left of a value read).
void skipValues(QvDbDxfFiler& filer, bool toDataEnd) {
  for (;;) {
    const int code = filer.nextGroupCode();
    if (code == kQvDxfVariable || code == kQvDxfRecordStart || (toDataEnd && endsHeader(code)))
      return filer.pushBackItem();
  }
}

// A variable's name as the header compares it: upper-cased, trailing blanks removed (leading
// ones kept: such a name is none the header knows). The name's bytes before the cut, and each
// byte as compared.
std::string_view withoutTrailingBlanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}
char upperCaseLetter(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

std::string upperCaseName(std::string_view name) {
  std::string upper(withoutTrailingBlanks(name));
  for (char& c : upper) c = upperCaseLetter(c);
  return upper;
}
std::string variableName(const QvString& text) { return upperCaseName(narrow(text)); }

// variableName of the current item's text, made from its bytes when they are plain ASCII (which
// narrow keeps as they are).
std::string variableNameOf(QvDbDxfFiler& filer) {
  if (const std::optional<std::string_view> bytes = filer.plainTextBytes()) return upperCaseName(*bytes);
  return variableName(filer.readStringValue());
}

// Whether variableNameOf(filer) is name (in capitals), the current item's plain ASCII bytes
// compared where they lie.
bool itemNamed(QvDbDxfFiler& filer, std::string_view name) {
  const std::optional<std::string_view> bytes = filer.plainTextBytes();
  if (!bytes) return variableName(filer.readStringValue()) == name;
  const std::string_view text = withoutTrailingBlanks(*bytes);
  return text.size() == name.size() &&
         std::equal(text.begin(), text.end(), name.begin(), [](char c, char upper) { return upperCaseLetter(c) == upper; });
}

// The text of the item after the current one.
QvString nextText(QvDbDxfFiler& filer) {
  filer.nextGroupCode();
  return filer.readStringValue();
}

}  // namespace

QvDbDxfHeaderScan qvScanDxfHeader(QvDbDxfFiler& filer) {
  QvDbDxfHeaderScan scan;
  const std::uint64_t start = filer.tell();
  for (;;) {
    if (filer.nextGroupCode() != kQvDxfRecordStart) continue;
    if (itemNamed(filer, "EOF")) break;
    if (!itemNamed(filer, "SECTION")) continue;
    scan.anySection = true;
    if (filer.nextGroupCode() != kQvDxfEntryName || !itemNamed(filer, "HEADER")) break;
    scan.found = true;
    scan.position = filer.tell();
    for (int code = filer.nextGroupCode(); code != kQvDxfRecordStart; code = filer.nextGroupCode()) {
      if (code != kQvDxfVariable) continue;
      const bool stamp = itemNamed(filer, kScannedNames[0]);
      const bool handseed = !stamp && itemNamed(filer, kScannedNames[1]);
      if (stamp) {
        scan.stamp = nextText(filer);
        scan.version = qvDbFileVersionFromName(narrow(scan.stamp).c_str());
      }
      if (handseed) {
        filer.nextGroupCode();
        scan.handseed = filer.readHandle();
      }
    }
    break;
  }
  filer.seek(std::int64_t(start), kQvSeekFromStart);
  return scan;
}


namespace {

void readHeaderVariables(QvDbDxfFiler& filer, QvDbDatabase& database, QvDbDxfHeaderValues& pending) {
  for (;;) {
    const int code = filer.nextGroupCode();
    if (endsHeader(code)) return filer.pushBackItem();
    if (code != kQvDxfVariable) qvRaise(eQvInvalidGroupCode);
    const std::string name = variableNameOf(filer);
    const VariableEntry& entry = variableNamed(name);
    const int row = entry.row;
    const bool scanned = entry.scanned;
    const HandVariable* hand = entry.hand;
    if ((row < 0 && hand == nullptr) || scanned) {
      if (!scanned) reportUnknown(filer, database, name);
      skipValues(filer, false);
      continue;
    }
    const int valueCode = filer.nextGroupCode();
    if (valueCode == kQvDxfRecordStart || valueCode == kQvDxfVariable) {
      filer.pushBackItem();
      continue;
    }
    HeaderContext context{filer, database, pending, row, valueCode};
    if (hand != nullptr) {
      hand->read(context);
    } else if (entry.codePage) {
      readCodePage(context);
    } else {
      kRows[row].read(context);
    }
    skipValues(filer, true);
  }
}

}  // namespace

void qvReadDxfHeader(QvDbDxfFiler& filer, QvDbDatabase& database, QvDbDxfHeaderValues& pending) {
  readHeaderVariables(filer, database, pending);
  const auto put = qvDbServices().summaryInfo.fromRecord;
  if (pending.summaryTaken && put != nullptr) put(&database, pending.summary);
}

namespace {

// The entry of the name in the container (null for an empty name or none found).
QvDbObjectId entryNamed(const QvDbNamedLookups& lookups, QvDbDatabase& database, ContainerOf container,
                        const QvString& name) {
  if (name.isEmpty()) return QvDbObjectId();
  QvDbObjectPtr opened;
  try {
    if (container(database).openObjectWithResult(opened, kQvDbForRead) != eQvOk) return QvDbObjectId();
  } catch (const QvError&) {
    return QvDbObjectId();
  }
  return lookups.entryId(opened.get(), name);
}

// An arrowhead's block: the block of the name, else of the name after an underscore, else the
// standard arrowhead of that name made now; none for "." (the closed filled arrow).
QvDbObjectId arrowheadBlock(const QvDbNamedLookups& lookups, QvDbDatabase& database, const QvString& name) {
  if (name.isEmpty() || name == u".") return QvDbObjectId();
  for (const QvString& candidate : {name, qvConcat(QvString(u"_"), name)})
    if (const QvDbObjectId found = entryNamed(lookups, database, &blockTable, candidate); !found.isNull()) return found;
  const QvDbArrowheadBlockMaker make = qvDbServices().arrowheadBlocks;
  return make != nullptr ? make(database, name) : QvDbObjectId();
}

// The variables that take the first record of their table when their name is found nowhere:
// the current layer and linetype whatever the name, the text styles only for a name given.
struct FirstRecordFallback {
  const char* variable;
  bool forEmptyName;
};
constexpr FirstRecordFallback kFirstRecordFallbacks[] = {
    {"CLAYER", true}, {"CELTYPE", true}, {"TEXTSTYLE", false}, {"DIMTXSTY", false}};

// The first live record of the table; null for an empty table or one that does not open.
QvDbObjectId firstRecord(QvDbDatabase& database, ContainerOf container) {
  QvDbObjectPtr opened;
  if (container(database).openObjectWithResult(opened, kQvDbForRead) != eQvOk) return QvDbObjectId();
  const auto table = QvDbSymbolTablePtr::cast(opened.get());
  if (!table) return QvDbObjectId();
  const QvDbSymbolTableIteratorPtr records = table->createIterator(true, true);
  return records->done() ? QvDbObjectId() : records->getRecordId();
}

// The UCS variables take what their name finds, none included.
constexpr const char* kNoneWhenNotFound[] = {"UCSNAME", "PUCSNAME", "UCSBASE", "PUCSBASE"};

bool takesNone(const HeaderRow& row) {
  return std::find_if(std::begin(kNoneWhenNotFound), std::end(kNoneWhenNotFound),
                      [&](const char* variable) { return std::string(row.ownName) == variable; }) != std::end(kNoneWhenNotFound);
}

QvDbObjectId fallbackRecord(QvDbDatabase& database, const HeaderRow& row, const QvString& name) {
  for (const FirstRecordFallback& fallback : kFirstRecordFallbacks)
    if (std::string(row.ownName) == fallback.variable && (fallback.forEmptyName || !name.isEmpty()))
      return firstRecord(database, row.container);
  return QvDbObjectId();
}

QvDbObjectId resolvedRecord(const QvDbNamedLookups& lookups, QvDbDatabase& database, const HeaderRow& row,
                            const QvString& name) {
  if (row.container == &blockTable) return arrowheadBlock(lookups, database, name);
  const QvDbObjectId found = entryNamed(lookups, database, row.container, name);
  return found.isNull() ? fallbackRecord(database, row, name) : found;
}

// The header's view goes to a new "*Active" record when the viewport table has none: a new
// drawing's values first, then each value the header gave.
void applyView(QvDbViewportTableRecord& record, const QvDbDxfActiveView& view) {
  constexpr double kLeastSpacing = 1e-13;
  if (view.center) record.setCenterPoint(*view.center);
  if (view.height) record.setHeight(*view.height);
  if (view.direction) record.setViewDirection(*view.direction);
  if (view.snapOn) record.setSnapEnabled(*view.snapOn);
  if (view.snapSpacing && view.snapSpacing->x >= kLeastSpacing && view.snapSpacing->y >= kLeastSpacing)
    record.setSnapIncrements(*view.snapSpacing);
  if (view.snapBase) record.setSnapBase(*view.snapBase);
  if (view.snapAngle) record.setSnapAngle(*view.snapAngle);
  if (view.isometricSnap) record.setIsometricSnapEnabled(*view.isometricSnap);
  if (view.isometricPlane) record.setSnapPair(*view.isometricPlane);
  if (view.gridOn) record.setGridEnabled(*view.gridOn);
  if (view.gridSpacing) record.setGridIncrements(*view.gridSpacing);
  if (view.fastZoom) record.setFastZoom(*view.fastZoom);
}

void ensureActiveViewport(QvDbDatabase& database, const QvDbDxfActiveView& view) {
  QvDbObjectPtr opened;
  if (database.viewportTableId().openObjectWithResult(opened, kQvDbForWrite) != eQvOk) return;
  const auto table = QvSmartPtr<QvDbViewportTable>::cast(opened.get());
  if (!table || !table->activeRecordId().isNull()) return;
  const QvDbViewportTableRecordPtr record = QvDbViewportTableRecord::newInstance();
  qvResetViewportRecordDefaults(record.get(), database.valueMEASUREMENT() != 0);
  record->setRecordName(u"*Active");
  table->addRecord(record.get());
  applyView(*record, view);
}

// A name given that no record of its table holds is told as the header's other problems: the
// variable, the name "Is not in table", and what the variable holds instead.
void tellNameNotFound(QvDbDatabase& database, const HeaderRow& row, const QvString& name, QvAuditInfo* audit) {
  const QvString variable = messageOf(database, eQvSystemVariableText, {QvString(row.ownName, kQvCodePageUndefined)});
  const QvString item = qvConcat(qvConcat(qvConcat(variable, u" \""), name), u"\"");
  const QvString verdict = messageOf(database, eQvNotInTableText);
  tell(audit, database, item, verdict, qvConcat(qvConcat(item, u" - "), verdict));
}

}  // namespace

void qvResolveDxfHeaderValues(QvDbDatabase& database, const QvDbDxfHeaderValues& pending, QvAuditInfo* audit) {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  if (lookups == nullptr) return;
  QvDbFileValues& file = database.databaseImpl()->fileValues;
  file.modelUcsOrthoRefId = entryNamed(*lookups, database, &ucsTable, pending.modelUcsOrthoRef);
  file.paperUcsOrthoRefId = entryNamed(*lookups, database, &ucsTable, pending.paperUcsOrthoRef);
  for (const auto& [row, name] : pending.recordNames) {
    const HeaderRow& header = kRows[row];
    if (header.container == nullptr) continue;
    if (header.container != &blockTable && !name.isEmpty() &&
        entryNamed(*lookups, database, header.container, name).isNull())
      tellNameNotFound(database, header, name, audit);
    const QvDbObjectId found = resolvedRecord(*lookups, database, header, name);
    if (!found.isNull() || takesNone(header)) header.store(database, found);
  }
  ensureActiveViewport(database, pending.view);
}

int qvDxfHeaderVariableCount() {
  int count = 0;
  for (const HeaderRow& row : kRows) count += row.name[0] != '\0' ? 1 : 0;
  for (const HandVariable& variable : kHandVariables) count += rowOf(variable.name) < 0 ? 1 : 0;
  return count + int(std::size(kRowsNamedByThemselves)) + int(std::size(kScannedNames));
}
