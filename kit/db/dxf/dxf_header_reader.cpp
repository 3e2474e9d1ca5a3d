#include "kit/db/dxf/dxf_header_reader.h"
#include "kit/db/dxf/dxf_structure.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/header/header_value_checks.h"
#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/rx/code_page_names.h"
#include "kit/rx/error.h"
#include "kit/rx/file_version.h"
#include "kit/rx/host_app_services.h"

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

// A value refused is reported once, naming the variable, the variable keeping what it had.
void report(HeaderContext& context, const char* name, const QvError& error) {
  const QvString text = qvConcat(qvConcat(QvString(name, kQvCodePageUndefined), u": "), error.description());
  if (QvAuditInfo* info = context.filer.auditRecord()) {
    info->countErrorsFound(1);
    info->printError(QvString(u"Header"), text, QvString(), QvString());
    return;
  }
  if (QvDbHostAppServices* services = context.database.appServices()) services->warnText(text);
}

template <class T>
T readValue(QvDbDxfFiler& filer) {
  if constexpr (std::is_same_v<T, double>) {
    return filer.readDouble();
  } else if constexpr (std::is_same_v<T, QvGePoint3d>) {
    return filer.readPoint3d();
  } else if constexpr (std::is_same_v<T, QvGePoint2d>) {
    return filer.readPoint2d();
  } else if constexpr (std::is_same_v<T, QvGeVector3d>) {
    return filer.readVector3d();
  } else if constexpr (std::is_same_v<T, QvString>) {
    return filer.readStringValue();
  } else {
    return T(filer.readInt32());
  }
}

template <class T, class Check>
void readChecked(HeaderContext& context, const char* name, T& field, Check check) {
  const T value = readValue<T>(context.filer);
  try {
    qvCheckHeaderValue(&context.database, name, value, check);
  } catch (const QvError& error) {
    return report(context, name, error);
  }
  field = value;
}

template <class Check>
void readChecked(HeaderContext& context, const char*, QvCmColor& field, Check) {
  field.setColorIndex(context.filer.readInt16());
}

// A record named by its name waits for the tables; one given by its handle is taken as read.
template <class Check>
void readChecked(HeaderContext& context, const char*, QvDbObjectId& field, Check) {
  if (qvIsReferenceKind(qvDxfValueKind(context.code))) {
    field = context.filer.readObjectId();
    return;
  }
  context.pending.recordNames.emplace_back(context.row, context.filer.readStringValue());
}

// A date is a real Julian date, a timer a real count of days; a value that is none (a NaN, a
// day past 32 bits) is reported and the old value kept.
bool readJulian(HeaderContext& context, const char* name, QvDateTime& field) {
  QvDateTime value = field;
  try {
    value.setJulianDate(context.filer.readDouble());
  } catch (const QvError& error) {
    report(context, name, error);
    return false;
  }
  field.setDayAndMilliseconds(value.dayNumber(), value.milliseconds());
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

const HeaderRow kRows[] = {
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
// row's own name.
constexpr const char* kRowsNamedByThemselves[] = {"DBCSTATE", "DRAWORDERCTL", "HPINHERIT", "ISOLINES"};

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

// Variables of no header row, each with a reader of its own. The creation and update dates in
// local time go to their universal twins' fields (the later item of the two wins); the
// orthographic UCS bases wait for the UCS table; the summary items change the drawing's summary
// information, a custom property going under the last tag named; the rest (settings of the
// program rather than the drawing, the view of a viewport table without its active record) are
// passed over.
struct HandVariable {
  const char* name;
  void (*read)(HeaderContext&);
};
void passOver(HeaderContext&) {}
const HandVariable kHandVariables[] = {
    {"$TDCREATE", [](HeaderContext& c) { readLocalDate(c, "TDCREATE", &QvDbHeaderVariables::tducreate); }},
    {"$TDUPDATE", [](HeaderContext& c) { readLocalDate(c, "TDUPDATE", &QvDbHeaderVariables::tduupdate); }},
    {"$ACADMAINTVER", [](HeaderContext& c) { c.impl().originalMaintenance = c.filer.readInt16(); }},
    {"$DIMFIT", [](HeaderContext& c) { c.database.storeLegacyDIMFIT(c.filer.readInt16()); }},
    {"$DIMUNIT", [](HeaderContext& c) { c.database.storeLegacyDIMUNIT(c.filer.readInt16()); }},
    {"$UCSORTHOREF", [](HeaderContext& c) { c.pending.modelUcsOrthoRef = c.filer.readStringValue(); }},
    {"$PUCSORTHOREF", [](HeaderContext& c) { c.pending.paperUcsOrthoRef = c.filer.readStringValue(); }},
    {"$ATTDIA", passOver}, {"$ATTREQ", passOver}, {"$AXISMODE", passOver}, {"$AXISUNIT", passOver},
    {"$BLIPMODE", passOver}, {"$COORDS", passOver}, {"$DRAGMODE", passOver}, {"$DELOBJ", passOver},
    {"$HANDLING", passOver}, {"$OSMODE", passOver}, {"$PICKSTYLE", passOver}, {"$SAVEIMAGES", passOver},
    {"$SNAPISOPAIR", passOver}, {"$SNAPMODE", passOver}, {"$SNAPUNIT", passOver}, {"$SNAPBASE", passOver},
    {"$SNAPANG", passOver}, {"$SNAPSTYLE", passOver}, {"$GRIDMODE", passOver}, {"$GRIDUNIT", passOver},
    {"$FASTZOOM", passOver}, {"$VIEWCTR", passOver}, {"$VIEWSIZE", passOver}, {"$VIEWDIR", passOver},
    {"$TITLE", readSummaryText<0>}, {"$SUBJECT", readSummaryText<1>}, {"$AUTHOR", readSummaryText<2>},
    {"$KEYWORDS", readSummaryText<3>}, {"$COMMENTS", readSummaryText<4>}, {"$LASTSAVEDBY", readSummaryText<5>},
    {"$REVISIONNUMBER", readSummaryText<6>},
    {"$CUSTOMPROPERTYTAG", [](HeaderContext& c) { c.pending.customPropertyTag = c.filer.readStringValue(); }},
    {"$CUSTOMPROPERTY", readCustomProperty},
};

const HandVariable* handVariableNamed(const std::string& name) {
  for (const HandVariable& variable : kHandVariables)
    if (name == variable.name) return &variable;
  return nullptr;
}

bool namedByItself(const HeaderRow& row, const std::string& name) {
  if (row.name[0] != '\0' || name.empty() || name[0] != '$') return false;
  const std::string own = name.substr(1);
  return own == row.ownName && std::find(std::begin(kRowsNamedByThemselves), std::end(kRowsNamedByThemselves), own) !=
                                   std::end(kRowsNamedByThemselves);
}

int rowOf(const std::string& name) {
  for (std::size_t row = 0; row < std::size(kRows); ++row)
    if (name == kRows[row].name || namedByItself(kRows[row], name)) return int(row);
  return -1;
}

// Passes over the value items of a variable: up to the next variable or the section's end.
void skipValues(QvDbDxfFiler& filer) {
  for (;;) {
    const int code = filer.nextGroupCode();
    if (code == kQvDxfVariable || code == kQvDxfRecordStart) return filer.pushBackItem();
  }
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
    const std::string text = narrow(filer.readStringValue());
    if (text == "EOF") break;
    if (text != "SECTION") continue;
    if (filer.nextGroupCode() != kQvDxfEntryName || narrow(filer.readStringValue()) != "HEADER") break;
    scan.found = true;
    scan.position = filer.tell();
    for (int code = filer.nextGroupCode(); code != kQvDxfRecordStart; code = filer.nextGroupCode()) {
      if (code != kQvDxfVariable) continue;
      const std::string name = narrow(filer.readStringValue());
      if (name == kScannedNames[0]) scan.version = qvDbFileVersionFromName(narrow(nextText(filer)).c_str());
      if (name == kScannedNames[1]) {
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
    if (code == kQvDxfRecordStart) return filer.pushBackItem();
    if (code != kQvDxfVariable) continue;
    const std::string name = narrow(filer.readStringValue());
    const int row = rowOf(name);
    const bool scanned = std::find(std::begin(kScannedNames), std::end(kScannedNames), name) != std::end(kScannedNames);
    const HandVariable* hand = handVariableNamed(name);
    if ((row < 0 && hand == nullptr) || scanned) {
      skipValues(filer);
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
    } else if (name == "$DWGCODEPAGE") {
      readCodePage(context);
    } else {
      kRows[row].read(context);
    }
    skipValues(filer);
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

}  // namespace

void qvResolveDxfHeaderValues(QvDbDatabase& database, const QvDbDxfHeaderValues& pending) {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  if (lookups == nullptr) return;
  QvDbFileValues& file = database.databaseImpl()->fileValues;
  file.modelUcsOrthoRefId = entryNamed(*lookups, database, &ucsTable, pending.modelUcsOrthoRef);
  file.paperUcsOrthoRefId = entryNamed(*lookups, database, &ucsTable, pending.paperUcsOrthoRef);
  for (const auto& [row, name] : pending.recordNames) {
    const HeaderRow& header = kRows[row];
    if (header.container == nullptr) continue;
    const QvDbObjectId found = header.container == &blockTable ? arrowheadBlock(*lookups, database, name)
                                                               : entryNamed(*lookups, database, header.container, name);
    if (!found.isNull()) header.store(database, found);
  }
}

int qvDxfHeaderVariableCount() {
  int count = 0;
  for (const HeaderRow& row : kRows) count += row.name[0] != '\0' ? 1 : 0;
  return count + int(std::size(kRowsNamedByThemselves)) + int(std::size(kScannedNames)) + int(std::size(kHandVariables));
}
