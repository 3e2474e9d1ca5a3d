#include "kit/tools/record_dump.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ostream>

#include "common/dump_text/dump_text.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/plot_settings.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/mline.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/polyline_base.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/db/entities/ray.h"
#include "kit/db/entities/solid.h"
#include "kit/db/objects/group.h"
#include "kit/db/objects/mline_style.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/symtab/layer_fields.h"
#include "kit/db/symtab/linetype_fields.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/tools/dump_recording_filer.h"
#include "kit/tools/dump_values.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// The groups hctdump prints for each DXF record type, in its order. The listed codes print
// their value when the filing leaves them out (it skips empty texts and null ids).
struct Absent {
  int code;
  const char* value;
};
struct TypeGroups {
  const char* type;
  std::vector<int> codes;
  std::vector<Absent> absent = {};
  std::vector<int> planar = {};  // points printed as x and y, as hctdump keeps them
  std::vector<std::pair<int, int>> renamed = {};  // groups printed under hctdump's code
  bool object = false;           // an object's row: its owner and extension dictionary, no extended data
};

constexpr Absent kEmpty3 = {3, "\"\""};
// The common entity groups the filing leaves out at their defaults.
const std::vector<Absent> kEntityAbsent = {{6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}};
// And a dimension's empty user text, and the points its kind has none of.
const std::vector<Absent> kDimensionAbsent = {{6, "\"ByLayer\""},
                                              {62, "256"},
                                              {370, "-1"},
                                              {1, "\"\""},
                                              {13, "0.000000000 0.000000000 0.000000000"},
                                              {14, "0.000000000 0.000000000 0.000000000"}};
// A leader's arrowhead and path flags at their defaults.
const std::vector<Absent> kLeaderAbsent = {{6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}, {71, "1"}, {72, "0"}};
// A tolerance frame's direction along X.
const std::vector<Absent> kToleranceAbsent = {
    {6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}, {1, "\"\""}, {3, "\"\""}, {11, "1.000000000 0.000000000 0.000000000"}};
// And the edge flags of a 3D face, left out when no edge is hidden.
const std::vector<Absent> kFaceAbsent = {{6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}, {70, "0"}};
// And a lightweight polyline's elevation and constant width, left out at 0.
const std::vector<Absent> kLightweightAbsent = {
    {6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}, {38, "0.000000000"}, {43, "0.000000000"}};
constexpr Absent kEmpty4 = {4, "\"\""};
// The heavy polylines' widths, counts and curve type and their vertices' flags, bulges and
// fourth face index, left out at 0.
const std::vector<Absent> kHeavyAbsent = {{6, "\"ByLayer\""}, {62, "256"},         {370, "-1"},
                                          {40, "0.000000000"}, {41, "0.000000000"}, {42, "0.000000000"},
                                          {70, "0"},           {71, "0"},           {72, "0"},
                                          {74, "0"},           {75, "0"}};
// The row of face records, which share the vertices' record name.
const char kFaceRecordRow[] = "VERTEX face";
// A solid fill files no pattern lines: hctdump counts none.
const std::vector<Absent> kHatchAbsent = {{6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}, {78, "0"}};
// And a text's style, left out when the text has none.
const std::vector<Absent> kTextAbsent = {{6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}, {7, "\"\""}};

// A block reference's scales, rotation and array, left out at their defaults.
const std::vector<Absent> kInsertAbsent = {{6, "\"ByLayer\""},   {62, "256"},          {370, "-1"},
                                           {41, "1.000000000"}, {42, "1.000000000"}, {43, "1.000000000"},
                                           {44, "0.000000000"}, {45, "0.000000000"}, {50, "0.000000000"},
                                           {66, "0"},           {70, "1"},           {71, "1"}};
// An attribute definition's prompt too.
const std::vector<Absent> kAttdefAbsent = {{6, "\"ByLayer\""}, {62, "256"}, {370, "-1"}, {7, "\"\""}, kEmpty3};
// Attributes file their vertical mode as 74; hctdump prints it as 73.
const std::vector<std::pair<int, int>> kAttributeVertical = {{74, 73}};

// The groups of a record type whose fields are rows: the rows kitdump prints, texts printed
// empty when left out.
template <class Impl>
TypeGroups rowGroups(const char* type, const QvFieldRows<Impl>& rows) {
  TypeGroups groups{type, rows.dumpGroups(), {}};
  for (int code : rows.dumpTextGroups()) groups.absent.push_back({code, "\"\""});
  return groups;
}

// An entity whose fields are rows: the common groups, then those of its rows in turn; the
// groups the filing leaves out at their defaults.
template <class... Impl>
TypeGroups entityRowGroups(const char* type, const std::vector<Absent>& absent, const QvFieldRows<Impl>&... rows) {
  TypeGroups groups{type, qvEntityFields().dumpGroups(), absent};
  for (const std::vector<int>& codes : {rows.dumpGroups()...})
    groups.codes.insert(groups.codes.end(), codes.begin(), codes.end());
  return groups;
}

// A record type several classes file, each by rows: the common groups, then every group the
// rows print, in the order of their places (a group printed by more than one class once).
template <class... Impl>
TypeGroups sharedRowGroups(const char* type, const std::vector<Absent>& absent, const QvFieldRows<Impl>&... rows) {
  std::vector<std::pair<int, int>> placed;  // place, group
  auto collect = [&](const auto& list) {
    for (const auto& row : list.rows())
      if (row.dump != 0) placed.emplace_back(row.dump, row.dxf);
  };
  (collect(rows), ...);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  TypeGroups groups{type, qvEntityFields().dumpGroups(), absent};
  for (const auto& [place, code] : placed)
    if (std::find(groups.codes.begin(), groups.codes.end(), code) == groups.codes.end()) groups.codes.push_back(code);
  return groups;
}

// An object whose fields are rows: its owner and extension dictionary (0 when none), then the
// rows' groups.
template <class Impl>
TypeGroups objectRowGroups(const char* type, const QvFieldRows<Impl>& rows) {
  TypeGroups groups = rowGroups(type, rows);
  groups.codes.insert(groups.codes.begin(), {330, 360});
  groups.absent.insert(groups.absent.end(), {{330, "0"}, {360, "0"}});
  groups.object = true;
  return groups;
}

const std::vector<TypeGroups>& typeGroups() {
  static const std::vector<TypeGroups> table = {
      rowGroups("VPORT", qvViewportFields()),
      rowGroups("LTYPE", qvLinetypeFields()),
      rowGroups("LAYER", qvLayerFields()),
      rowGroups("STYLE", qvTextStyleFields()),
      rowGroups("VIEW", qvViewFields()),
      rowGroups("UCS", qvUcsFields()),
      {"APPID", {5, 70}},
      {"DIMSTYLE", {3, 4, 40, 41, 42, 43, 44, 70, 77, 78, 105, 140, 141, 147, 271}, {kEmpty3, kEmpty4}},
      {"BLOCK_RECORD", {5, 70, 340}},
      entityRowGroups("LINE", kEntityAbsent, qvLineFields()),
      {"HATCH", {6, 8, 62, 370, 2, 41, 52, 70, 71, 75, 76, 78, 91, 92, 93}, kHatchAbsent},
      entityRowGroups("CIRCLE", kEntityAbsent, qvCircleFields()),
      // A text's alignment point only when it is aligned, as the filing writes it.
      {"TEXT", {6, 8, 62, 370, 1, 7, 10, 40, 41, 50, 51, 72, 73, 11}, kTextAbsent, {11}},
      {"MTEXT", {6, 8, 62, 370, 1, 7, 10, 40, 41, 71}, kTextAbsent},
      {"SHAPE", {6, 8, 62, 370, 10, 40, 50}, kEntityAbsent},
      entityRowGroups("ARC", kEntityAbsent, qvCircleFields(), qvArcFields()),
      entityRowGroups("ELLIPSE", kEntityAbsent, qvEllipseFields()),
      entityRowGroups("LWPOLYLINE", kLightweightAbsent, qvPolylineFields()),
      entityRowGroups("POINT", kEntityAbsent, qvPointFields()),
      entityRowGroups("SOLID", kEntityAbsent, qvTraceFields()),
      entityRowGroups("TRACE", kEntityAbsent, qvTraceFields()),
      entityRowGroups("3DFACE", kFaceAbsent, qvFaceFields()),
      entityRowGroups("RAY", kEntityAbsent, qvRayFields()),
      entityRowGroups("XLINE", kEntityAbsent, qvRayFields()),
      sharedRowGroups("POLYLINE", kHeavyAbsent, qv2dPolylineFields(), qv3dPolylineFields(), qvPolygonMeshFields(),
                      qvPolyFaceMeshFields()),
      sharedRowGroups("VERTEX", kHeavyAbsent, qv2dVertexFields(), qvPositionVertexFields()),
      sharedRowGroups(kFaceRecordRow, kHeavyAbsent, qvFaceRecordFields()),
      {"SEQEND", {6, 8, 62, 370}, kEntityAbsent},
      {"DIMENSION", {6, 8, 62, 370, 1, 2, 3, 10, 13, 14, 70}, kDimensionAbsent},
      entityRowGroups("LEADER", kLeaderAbsent, qvLeaderFields()),
      entityRowGroups("TOLERANCE", kToleranceAbsent, qvFcfFields()),
      entityRowGroups("INSERT", kInsertAbsent, qvBlockReferenceFields()),
      {"ATTRIB", {6, 8, 62, 370, 1, 2, 7, 70, 10, 40, 41, 50, 51, 72, 73, 11}, kTextAbsent, {11}, kAttributeVertical},
      {"ATTDEF", {6, 8, 62, 370, 1, 2, 3, 7, 70, 10, 40, 41, 50, 51, 72, 73, 11}, kAttdefAbsent, {11},
       kAttributeVertical},
      // hctdump prints an MPolygon's common fields only, and a solid's, a region's or a body's.
      {"MPOLYGON", {6, 8, 62, 370}, kEntityAbsent},
      {"3DSOLID", {6, 8, 62, 370}, kEntityAbsent},
      {"REGION", {6, 8, 62, 370}, kEntityAbsent},
      {"BODY", {6, 8, 62, 370}, kEntityAbsent},
      entityRowGroups("MLINE", kEntityAbsent, qvMlineFields()),
      objectRowGroups("MLINESTYLE", qvMlineStyleFields()),
      objectRowGroups("GROUP", qvGroupFields()),
      {"VIEWPORT", {6, 8, 62, 370, 10, 12, 40, 41, 45, 69, 331}, kEntityAbsent},
      entityRowGroups("IMAGE", kEntityAbsent, qvRasterImageFields()),
      // hctdump prints a wipeout's placement and size (it has no definition).
      {"WIPEOUT", {6, 8, 62, 370, 10, 11, 12, 13}, kEntityAbsent},
      // hctdump prints an OLE2 frame's upper-left and lower-right corners.
      {"OLE2FRAME", {6, 8, 62, 370, 10, 11}, kEntityAbsent},
      // hctdump prints a spatial filter's boundary and flags, not its distances and matrices.
      {"SPATIAL_FILTER", {330, 360, 70, 10, 71, 72, 73}, {{330, "0"}, {360, "0"}}, {}, {}, true},
      {"IMAGEDEF", {330, 360, 1, 10, 11, 280, 281}, {{330, "0"}, {360, "0"}, {1, "\"\""}}, {}, {}, true},
      {"RASTERVARIABLES", {330, 360, 70, 71, 72}, {{330, "0"}, {360, "0"}}, {}, {}, true},
      {"WIPEOUTVARIABLES", {330, 360, 70}, {{330, "0"}, {360, "0"}}, {}, {}, true},
      // hctdump prints a table's common groups only, and a helix's, an arc-aligned text's, a
      // mesh's, a surface's and a section plane's.
      {"ACAD_TABLE", {6, 8, 62, 370}, kEntityAbsent},
      {"HELIX", {6, 8, 62, 370}, kEntityAbsent},
      {"ARCALIGNEDTEXT", {6, 8, 62, 370}, kEntityAbsent},
      {"MESH", {6, 8, 62, 370}, kEntityAbsent},
      {"SURFACE", {6, 8, 62, 370}, kEntityAbsent},
      {"PLANESURFACE", {6, 8, 62, 370}, kEntityAbsent},
      {"LOFTEDSURFACE", {6, 8, 62, 370}, kEntityAbsent},
      {"EXTRUDEDSURFACE", {6, 8, 62, 370}, kEntityAbsent},
      {"REVOLVEDSURFACE", {6, 8, 62, 370}, kEntityAbsent},
      {"SWEPTSURFACE", {6, 8, 62, 370}, kEntityAbsent},
      {"SECTIONOBJECT", {6, 8, 62, 370}, kEntityAbsent},
      // hctdump prints the owner groups only of a data table, a cell style map, a table content
      // and a data link (and of a table geometry, which the row of other objects prints: its
      // cells hold 330 groups).
      {"DATATABLE", {330, 360}, {{330, "0"}, {360, "0"}}, {}, {}, true},
      {"CELLSTYLEMAP", {330, 360}, {{330, "0"}, {360, "0"}}, {}, {}, true},
      {"TABLECONTENT", {330, 360}, {{330, "0"}, {360, "0"}}, {}, {}, true},
      {"DATALINK", {330, 360}, {{330, "0"}, {360, "0"}}, {}, {}, true},
  };
  return table;
}

const TypeGroups* groupsOf(const std::string& type) {
  for (const TypeGroups& row : typeGroups())
    if (type == row.type) return &row;
  return nullptr;
}


std::string line(const QvDumpGroup& group) { return " " + dumpInteger(group.code) + " " + group.value; }

// A point's line without its z.
std::string planarLine(const QvDumpGroup& group) {
  const std::size_t z = group.value.rfind(' ');
  return line({group.code, z == std::string::npos ? group.value : group.value.substr(0, z)});
}

// The upper-case narrow name then the handle in 16 digits: hctdump's record order.
std::string sortKey(const std::string& narrowName, QvDbHandle handle) {
  std::string key = narrowName;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016" PRIX64, std::uint64_t(handle));
  return key + '\0' + digits;
}

struct RecordText {
  std::string key;
  std::string text;
};

void writeSection(const std::string& name, std::vector<RecordText> records, const std::string& tail,
                  std::ostream& out) {
  std::stable_sort(records.begin(), records.end(),
                   [](const RecordText& a, const RecordText& b) { return a.key < b.key; });
  out << "SECTION " << name << '\n';
  for (const RecordText& record : records) out << record.text;
  out << tail << "ENDSEC\n";
}

std::string narrow(const QvString& text, QvCodePageId codePage) {
  const QvAnsiString bytes(text, codePage);
  return std::string(bytes.c_str(), size_t(bytes.length()));
}

// Why the record of id, which failed with error, could not be printed, in a developer's words;
// the stub's flags tell an object the kit erased since the reading from one the reading dropped.
std::string unreadWhy(QvDbObjectId id, const QvError& error) {
  const QvDbStub* stub = id.isNull() ? nullptr : id.stub();
  const bool erased = error.code() == eQvWasErased || error.code() == eQvWasPermanentlyErased;
  if (stub != nullptr && erased && stub->hasFlags(kQvStubModified))
    return "erased since the reading: the kit erases the records whose contents it takes over when "
           "reading (round-trip records of the header, the tables or the colours) and the objects it "
           "made anew; the drawing no longer holds it and a save leaves it out";
  if (stub != nullptr && erased && stub->object() == nullptr)
    return "dropped on reading: its data in the file could not be read, so the drawing holds nothing "
           "under this handle";
  if (erased) return "erased in the file: the drawing lists it but it is no part of the drawing";
  if (error.code() == eQvNotApplicable)
    return "its class is not built yet: the kit keeps the object as it was read but cannot open it";
  if (error.code() == eQvNoDatabase)
    return "it belongs to no drawing: a reference it holds was never made an object of this one";
  return qvPathToUtf8(error.description());
}

// "<handle> <class>" of the object id stands for, as far as its stub tells.
std::string unreadName(QvDbObjectId id) {
  std::string name = dumpHandle(id.handle());
  QvDbObjectPtr object;
  if (id.openObjectWithResult(object, kQvDbForRead, true) == eQvOk)
    return name + " " + narrow(object->runtimeClass()->dxfRecordName(), kQvCodePageAnsi1252);
  if (const QvRxClass* notBuilt = id.isNull() ? nullptr : id.stub()->classNotBuilt())
    return name + " " + narrow(notBuilt->dxfRecordName(), kQvCodePageAnsi1252);
  return name;
}

// Counts the records a section could not read, keeps the first reason for the count line and
// names the first kNamedUnread records with why each could not be read.
constexpr int kNamedUnread = 20;
struct Unread {
  int count = 0;
  int named = 0;
  std::string reason;
  std::string records;
  void note(const QvError& error) {
    if (count++ == 0) reason = qvPathToUtf8(error.description());
  }
  // The record of id, which failed with error.
  void note(QvDbObjectId id, const QvError& error) {
    note(error);
    if (named++ < kNamedUnread) records += "#  " + unreadName(id) + ": " + unreadWhy(id, error) + "\n";
  }
  // A record whose opening by id failed with code.
  void note(QvDbObjectId id, QvResultCode code) { note(id, id.openFailure(code)); }
  std::string text() const {
    if (count == 0) return std::string();
    const std::string more = named > kNamedUnread ? "#  and " + dumpInteger(named - kNamedUnread) + " more\n" : "";
    return "# " + dumpInteger(count) + " not read: " + reason + "\n" + records + more;
  }
};

struct TableRow {
  const char* name;
  QvDbObjectId (QvDbDatabase::*table)() const;
};

const TableRow kTables[] = {
    {"VPORT", &QvDbDatabase::viewportTableId},   {"LTYPE", &QvDbDatabase::linetypeTableId},
    {"LAYER", &QvDbDatabase::layerTableId},      {"STYLE", &QvDbDatabase::textStyleTableId},
    {"VIEW", &QvDbDatabase::viewTableId},        {"UCS", &QvDbDatabase::ucsTableId},
    {"APPID", &QvDbDatabase::regAppTableId},     {"DIMSTYLE", &QvDbDatabase::dimStyleTableId},
    {"BLOCK_RECORD", &QvDbDatabase::blockTableId},
};

// The records of a table in item order (the linetype table's iterator walks its ByBlock and
// ByLayer records first, the block table's its two spaces).
std::vector<QvDbObjectId> recordIds(const QvDbSymbolTable& table) {
  std::vector<QvDbObjectId> ids;
  for (QvDbSymbolTableIteratorPtr it = table.createIterator(); !it->done(); it->step())
    ids.push_back(it->getRecordId());
  return ids;
}

void dumpTable(const QvDbDatabase& database, const TableRow& row, const QvDumpSectionOptions& options,
               std::ostream& out) {
  const QvCodePageId codePage = qvDumpCodePage(database);
  std::vector<RecordText> records;
  Unread unread;
  try {
    QvDbObjectPtr object = ((database.*row.table)()).safeOpenObject(kQvDbForRead);
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(object.get());
    if (!table) throw QvError(eQvNotThatKindOfClass);
    for (QvDbObjectId id : recordIds(*table)) {
      try {
        QvDbObjectPtr opened;
        if (const QvResultCode code = id.openObjectWithResult(opened, kQvDbForRead)) {
          unread.note(id, code);
          continue;
        }
        auto record = QvSmartPtr<QvDbSymbolTableRecord>::cast(opened.get());
        if (!record) throw QvError(eQvNotThatKindOfClass);
        const std::string name = narrow(record->recordName(), codePage);
        std::string text = std::string(row.name) + " " + dumpText(name.c_str(), name.size()) + "\n";
        for (const std::string& attribute : qvDumpObjectLines(*record, row.name, options))
          text += attribute + "\n";
        records.push_back({sortKey(name, record->objectId().handle()), text});
      } catch (const QvError& error) {
        unread.note(id, error);
      }
    }
  } catch (const QvError& error) {
    unread.note(error);
  }
  writeSection(std::string("TABLE ") + row.name, std::move(records), unread.text(), out);
}

// Whether a class of the class list describes entities.
bool describesEntities(const QvRxClass& cls) {
  if (auto* proxy = dynamic_cast<const QvProxyClass*>(&cls)) return proxy->isEntity();
  const QvRxClass* entity = qvRegisteredClassNamed({u"AcDbEntity"});
  return entity != nullptr && cls.isDescendantOf(entity);
}

// The groups outside the "{ACAD_REACTORS" and "{ACAD_XDICTIONARY" control groups, whose 330
// and 360 are no owner or entry; the extension dictionary (360 inside its group) goes to
// extensionDictionary.
std::vector<QvDumpGroup> withoutControlGroups(const std::vector<QvDumpGroup>& groups,
                                              std::vector<QvDumpGroup>& extensionDictionary) {
  std::vector<QvDumpGroup> kept;
  bool inside = false;
  for (const QvDumpGroup& group : groups) {
    if (group.code == kQvDxfControl) {
      inside = group.value.rfind("\"{", 0) == 0;
    } else if (!inside) {
      kept.push_back(group);
    } else if (group.code == 360) {
      extensionDictionary.push_back(group);
    }
  }
  return kept;
}

// A lightweight polyline's vertices as hctdump prints them: one line "10 x y start-width
// end-width bulge" each, the values the filing leaves out taken as 0.
void addLightweightVertices(const std::vector<QvDumpGroup>& groups, std::vector<std::string>& lines) {
  const std::string zero = "0.000000000";
  std::string point, start = zero, end = zero, bulge = zero;
  const auto flush = [&] {
    if (!point.empty()) lines.push_back(line({10, point + " " + start + " " + end + " " + bulge}));
    start = end = bulge = zero;
  };
  for (const QvDumpGroup& group : groups) {
    switch (group.code) {
      case 10: flush(); point = group.value; break;
      case 40: start = group.value; break;
      case 41: end = group.value; break;
      case 42: bulge = group.value; break;
      default: break;
    }
  }
  flush();
}

// A dictionary's entries (3 name, then 350 or 360 the entry) as hctdump prints them: sorted by
// name, each entry under 350.
void addDictionaryEntries(const std::vector<QvDumpGroup>& groups, std::vector<std::string>& lines) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::size_t at = 0; at + 1 < groups.size(); ++at) {
    const int next = groups[at + 1].code;
    if (groups[at].code == 3 && (next == 350 || next == 360))
      entries.emplace_back(groups[at].value, groups[at + 1].value);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, entry] : entries) {
    lines.push_back(line({3, name}));
    lines.push_back(line({350, entry}));
  }
}

// A dimension as the file holds it: its anonymous block by the name the file keeps ("*D", the
// number the database gives it left off), its flags without the own-block bit, which the file
// keeps apart from the kind.
std::vector<QvDumpGroup> asFiledDimension(std::vector<QvDumpGroup> groups) {
  constexpr int kOwnBlockFlag = 32;
  for (QvDumpGroup& group : groups) {
    if (group.code == 2 && group.value.size() > 3 && group.value.compare(0, 2, "\"*") == 0) {
      const std::size_t digits = group.value.find_first_of("0123456789", 3);
      if (digits != std::string::npos) group.value = group.value.substr(0, digits) + "\"";
    } else if (group.code == 70) {
      group.value = dumpInteger(std::stoi(group.value) & ~kOwnBlockFlag);
    }
  }
  return groups;
}

// A leader's hook point, which the filing adds before its last vertex, is not in the file.
std::vector<QvDumpGroup> asFiledLeader(std::vector<QvDumpGroup> groups) {
  constexpr int kVertexCount = 76;
  constexpr int kHookLine = 75;
  const bool hook = std::any_of(groups.begin(), groups.end(),
                                [](const QvDumpGroup& g) { return g.code == kHookLine && g.value != "0"; });
  if (!hook) return groups;
  std::size_t last = groups.size();
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i].code == 10) last = i;
  std::size_t hookAt = groups.size();
  for (std::size_t i = 0; i < last; ++i)
    if (groups[i].code == 10) hookAt = i;
  if (hookAt == groups.size()) return groups;
  groups.erase(groups.begin() + std::ptrdiff_t(hookAt));
  for (QvDumpGroup& group : groups)
    if (group.code == kVertexCount) group.value = dumpInteger(std::stoi(group.value) - 1);
  return groups;
}

// A group's members (340) sorted by handle, as hctdump prints them: the dump compares sets of
// members, while the filing keeps the file's order.
std::vector<QvDumpGroup> withSortedMembers(std::vector<QvDumpGroup> groups) {
  const int member = qvRowGroupOf(qvGroupFields(), "members");
  std::vector<QvDumpGroup> members;
  for (const QvDumpGroup& group : groups)
    if (group.code == member) members.push_back(group);
  const auto handleOf = [](const QvDumpGroup& group) { return std::stoull(group.value, nullptr, 16); };
  std::stable_sort(members.begin(), members.end(),
                   [&](const QvDumpGroup& a, const QvDumpGroup& b) { return handleOf(a) < handleOf(b); });
  auto next = members.begin();
  for (QvDumpGroup& group : groups)
    if (group.code == member) group = *next++;
  return groups;
}

// The group of a multiline style element's offset, its first group.
int styleElementOffset() { return qvRowGroupOf(qvMlineStyleFields(), "elementOffset"); }

// A multiline style's elements as hctdump prints them: offset (49) and colour index (62) each.
// elements starts at the first element's offset.
void addStyleElements(const std::vector<QvDumpGroup>& elements, std::vector<std::string>& lines) {
  for (const QvDumpGroup& group : elements)
    if (group.code == styleElementOffset() || group.code == 62) lines.push_back(line(group));
}

// A multi-line text's contents as one group 1: the filing cuts long contents into pieces, group 3
// for all but the last. Each quoted piece escapes its bytes one by one, so the pieces join
// between their quotes.
std::vector<QvDumpGroup> withWholeContents(const std::vector<QvDumpGroup>& groups) {
  std::vector<QvDumpGroup> joined;
  std::string pieces;
  for (const QvDumpGroup& group : groups) {
    if (group.code == 3) {
      pieces += group.value.substr(1, group.value.size() - 2);
    } else if (group.code == 1 && !pieces.empty()) {
      joined.push_back({1, "\"" + pieces + group.value.substr(1)});
      pieces.clear();
    } else {
      joined.push_back(group);
    }
  }
  return joined;
}

// A page setup as hctdump prints it: owner and extension dictionary, the page-setup groups and,
// for a layout, its name, flags, tab order, limits and the name of its block. Both parts file a
// group 1 and a group 70, told apart by the subclass marker before them.
void addPageSetupLines(const QvDbObject& object, const std::vector<QvDumpGroup>& groups,
                       const std::vector<QvDumpGroup>& extensionDictionary, std::vector<std::string>& lines) {
  std::vector<QvDumpGroup> common, page, layout;
  std::vector<QvDumpGroup>* part = &common;
  for (const QvDumpGroup& group : groups) {
    if (group.code == kQvDxfSubclassMarker && group.value == "\"AcDbPlotSettings\"") part = &page;
    if (group.code == kQvDxfSubclassMarker && group.value == "\"AcDbLayout\"") part = &layout;
    part->push_back(group);
  }
  const auto first = [&lines](const std::vector<QvDumpGroup>& from, int code, const char* absent) {
    for (const QvDumpGroup& group : from)
      if (group.code == code) return lines.push_back(line(group));
    lines.push_back(line({code, absent}));
  };
  first(common, 330, "0");
  first(extensionDictionary, 360, "0");
  for (int code : qvPlotSettingsFields().dumpGroups()) first(page, code, "\"\"");
  const auto* sheet = dynamic_cast<const QvDbLayout*>(&object);
  if (sheet == nullptr) return;
  for (int code : {1, 70, 71, 10, 11}) first(layout, code, "0");
  const QvCodePageId codePage = object.database() ? qvDumpCodePage(*object.database()) : kQvCodePageAnsi1252;
  lines.push_back(line({2, qvDumpRecordReference(sheet->blockTableRecordId(), codePage)}));
}

// Whether the object is listed in a TABLE section or among a block's entities rather than
// among the objects.
bool listedElsewhere(const QvDbObject& object) {
  const QvRxClass* entity = qvRegisteredClassNamed({u"AcDbEntity"});
  return qvIsKindOf(&object, QvDbSymbolTable::staticClass()) ||
         qvIsKindOf(&object, QvDbSymbolTableRecord::staticClass()) ||
         (entity != nullptr && qvIsKindOf(&object, entity));
}

}  // namespace

void qvDumpObjects(const QvDbDatabase& database, const QvDumpSectionOptions& options, std::ostream& out) {
  std::vector<QvDbObjectId> ids;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance())
    ids.push_back(QvDbObjectId(it.currentStub()));
  std::vector<RecordText> records;
  Unread unread;
  for (QvDbObjectId id : ids) {
    try {
      QvDbObjectPtr object;
      // An object of a class not built yet is counted without an exception thrown for it.
      if (const QvResultCode code = id.openObjectWithResult(object, kQvDbForRead)) {
        unread.note(id, code);
        continue;
      }
      if (listedElsewhere(*object)) continue;
      const std::string type = narrow(object->runtimeClass()->dxfRecordName(), kQvCodePageAnsi1252);
      std::string text = "OBJECT " + type + " " + dumpHandle(id.handle()) + "\n";
      for (const std::string& attribute : qvDumpObjectLines(*object, type, options)) text += attribute + "\n";
      records.push_back({sortKey(std::string(), id.handle()), text});
    } catch (const QvError& error) {
      unread.note(id, error);
    }
  }
  writeSection("OBJECTS", std::move(records), unread.text(), out);
}

std::vector<std::string> qvDumpObjectLines(const QvDbObject& object, const std::string& type,
                                           const QvDumpSectionOptions& options) {
  QvDumpRecordingFiler filer;
  filer.setDatabase(object.database());
  if (QvDbDatabase* database = object.database()) filer.setCodePage(qvDumpCodePage(*database));
  object.writeDxfFields(&filer);
  if (object.impl()->keepsXDataFor(filer.dwgVersion()))
    object.impl()->writeDxfXData(const_cast<QvDbObject*>(&object), &filer);
  std::vector<std::string> lines;
  if (options.all) {
    for (const QvDumpGroup& group : filer.groups()) lines.push_back(line(group));
    return lines;
  }
  std::vector<QvDumpGroup> extensionDictionary;
  std::vector<QvDumpGroup> groups = withoutControlGroups(filer.groups(), extensionDictionary);
  if (type == "MTEXT") groups = withWholeContents(groups);
  if (type == "DIMENSION") groups = asFiledDimension(std::move(groups));
  if (type == "LEADER") groups = asFiledLeader(std::move(groups));
  if (type == "GROUP") groups = withSortedMembers(std::move(groups));
  if (const TypeGroups* renaming = groupsOf(type))
    for (QvDumpGroup& group : groups)
      for (const auto& [filed, printed] : renaming->renamed)
        if (group.code == filed) group.code = printed;
  std::vector<QvDumpGroup> styleElements;
  if (type == "MLINESTYLE") {
    const auto first = std::find_if(groups.begin(), groups.end(),
                                    [](const QvDumpGroup& group) { return group.code == styleElementOffset(); });
    styleElements.assign(first, groups.end());
    groups.erase(first, groups.end());
  }
  if (type == "PLOTSETTINGS" || type == "LAYOUT") {
    addPageSetupLines(object, groups, extensionDictionary, lines);
    return lines;
  }
  // Objects of other types print their owner and extension dictionary (0 when none).
  static const TypeGroups kObjectGroups = {"", {330, 360}, {{330, "0"}, {360, "0"}}, {}, {}, true};
  const TypeGroups* row = groupsOf(type);
  if (row == nullptr) row = &kObjectGroups;
  for (int code : row->codes) {
    const std::size_t before = lines.size();
    // The extension dictionary is the object's 360; others (dictionary entries) are not.
    const bool extension = row->object && code == 360;
    const bool planar = std::find(row->planar.begin(), row->planar.end(), code) != row->planar.end();
    for (const QvDumpGroup& group : extension ? extensionDictionary : groups)
      if (group.code == code && (extension || row != &kObjectGroups || before == lines.size()))
        lines.push_back(planar ? planarLine(group) : line(group));
    for (const Absent& absent : row->absent)
      if (absent.code == code && lines.size() == before) lines.push_back(line({code, absent.value}));
  }
  if (type == "DICTIONARY") addDictionaryEntries(groups, lines);
  if (type == "LWPOLYLINE") addLightweightVertices(groups, lines);
  addStyleElements(styleElements, lines);
  if (row->object) return lines;  // hctdump prints extended data of records only
  for (const QvDumpGroup& group : groups)
    if (group.code >= kQvXDataBase) lines.push_back(line(group));
  return lines;
}

void qvDumpClasses(const QvDbDatabase& database, std::ostream& out) {
  const QvCodePageId codePage = qvDumpCodePage(database);
  std::vector<RecordText> records;
  for (const QvRxClass* cls : qvDatabaseFileClasses(database)) {
    if (cls == nullptr) continue;
    const std::string name = narrow(cls->dxfRecordName(), codePage);
    const auto* proxy = dynamic_cast<const QvProxyClass*>(cls);
    std::string text = "CLASS " + dumpText(name.c_str(), name.size()) + "\n";
    text += " 2 " + qvDumpNarrowText(cls->className(), codePage) + "\n";
    const QvDbDatabaseImpl::FileClassRecord record = qvFileClassRecordOf(database, cls);
    text += " 3 " + qvDumpNarrowText(record.applicationName, codePage) + "\n";
    text += " 90 " + dumpInteger(record.proxyFlags) + "\n";
    text += " 280 " + dumpInteger(proxy != nullptr && proxy->isZombie() ? 1 : 0) + "\n";
    text += " 281 " + dumpInteger(describesEntities(*cls) ? 1 : 0) + "\n";
    records.push_back({sortKey(name, 0), text});
  }
  writeSection("CLASSES", std::move(records), std::string(), out);
}

namespace {

// The block records: the block table's walk gives the two spaces it keeps apart, then its list.
std::vector<QvDbObjectId> blockRecordIds(const QvDbDatabase& database) {
  QvDbObjectPtr object = database.blockTableId().safeOpenObject(kQvDbForRead);
  auto table = QvSmartPtr<QvDbBlockTable>::cast(object.get());
  if (!table) throw QvError(eQvNotThatKindOfClass);
  return recordIds(*table);
}

// "ENTITY <type> <handle>" and the entity's lines, when it reads.
// The record name an entity is listed under: a proxy's is that of the class it stands for (as
// the toolkit lists it), any other entity's its own type.
std::string shownType(const QvDbObject& entity, const std::string& type) {
  const QvProxyClassLink* proxy = entity.impl()->proxyStuff();
  const QvRxClass* original = proxy != nullptr ? proxy->originalClass() : nullptr;
  if (original == nullptr || original->dxfRecordName().isEmpty()) return type;
  return narrow(original->dxfRecordName(), kQvCodePageAnsi1252);
}

std::string entityRecord(QvDbObjectId id, const QvDumpSectionOptions& options, Unread& unread) {
  QvDbObjectPtr entity;
  if (const QvResultCode code = id.openObjectWithResult(entity, kQvDbForRead, true)) {
    unread.note(id, code);
    return std::string();
  }
  const std::string type = narrow(entity->runtimeClass()->dxfRecordName(), kQvCodePageAnsi1252);
  const bool faceRecord = qvIsKindOf(entity.get(), QvDbFaceRecord::staticClass());
  std::string text = "ENTITY " + shownType(*entity, type) + " " + dumpHandle(entity->objectId().handle()) + "\n";
  for (const std::string& attribute : qvDumpObjectLines(*entity, faceRecord ? kFaceRecordRow : type, options))
    text += attribute + "\n";
  // The vertices of a heavy polyline follow it, then its sequence end.
  auto* owned = dynamic_cast<QvEntitySeqEndContainer*>(qvEntityContainerOf(entity.get()));
  if (owned == nullptr) return text;
  for (QvDbObjectId vertex : owned->ids())
    if (!vertex.isErased()) text += entityRecord(vertex, options, unread);
  if (!owned->sequenceEndId.isNull()) text += entityRecord(owned->sequenceEndId, options, unread);
  return text;
}

// The records of the entities of block.
std::string blockEntities(QvDbBlockTableRecord& block, const QvDumpSectionOptions& options, Unread& unread) {
  std::string text;
  for (QvDbObjectIteratorPtr it = block.newEntityIterator(true, false); !it->done(); it->step(true, false))
    text += entityRecord(it->objectId(), options, unread);
  return text;
}

}  // namespace

void qvDumpBlocks(const QvDbDatabase& database, const QvDumpSectionOptions& options, std::ostream& out) {
  const QvCodePageId codePage = qvDumpCodePage(database);
  std::vector<RecordText> records;
  Unread unread;
  try {
    for (QvDbObjectId id : blockRecordIds(database)) {
      try {
        QvDbObjectPtr opened;
        if (const QvResultCode code = id.openObjectWithResult(opened, kQvDbForRead)) {
          unread.note(id, code);
          continue;
        }
        auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
        if (!block) throw QvError(eQvNotThatKindOfClass);
        const std::string name = narrow(block->recordName(), codePage);
        records.push_back({sortKey(name, id.handle()),
                           "BLOCK " + dumpText(name.c_str(), name.size()) + "\n" + blockEntities(*block, options, unread)});
      } catch (const QvError& error) {
        unread.note(id, error);
      }
    }
  } catch (const QvError& error) {
    unread.note(error);
  }
  writeSection("BLOCKS", std::move(records), unread.text(), out);
}

void qvDumpTables(const QvDbDatabase& database, const QvDumpSectionOptions& options, std::ostream& out) {
  for (const TableRow& row : kTables) dumpTable(database, row, options, out);
}
