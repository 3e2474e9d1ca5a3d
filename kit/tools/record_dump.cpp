#include "kit/tools/record_dump.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ostream>

#include "common/dump_text/dump_text.h"
#include "kit/db/core/class_lookup.h"
#include "kit/db/core/database.h"
#include "kit/db/core/file_class_registration.h"
#include "kit/db/core/object_impl.h"
#include "kit/db/core/proxy_class.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/tools/dump_recording_filer.h"
#include "kit/tools/dump_values.h"

namespace {

// The groups hctdump prints for each DXF record type, in its order. Texts of the listed codes
// print empty when the filing leaves them out (it skips empty texts).
struct TypeGroups {
  const char* type;
  std::vector<int> codes;
  std::vector<int> texts;
};

const std::vector<TypeGroups>& typeGroups() {
  static const std::vector<TypeGroups> table = {
      {"VPORT", {5, 10, 11, 12, 40, 41, 70}},
      {"LTYPE", {5, 3, 40, 70, 72, 73, 49}, {3}},
      {"LAYER", {5, 6, 62, 70, 290, 370, 390}},
      {"STYLE", {5, 3, 4, 40, 41, 42, 50, 70, 71}, {3, 4}},
      {"VIEW", {5, 10, 40, 41, 70}},
      {"UCS", {5, 10, 11, 12, 70}},
      {"APPID", {5, 70}},
      {"DIMSTYLE", {3, 4, 40, 41, 42, 43, 44, 70, 77, 78, 105, 140, 141, 147, 271}, {3, 4}},
      {"BLOCK_RECORD", {5, 70, 340}},
  };
  return table;
}

const TypeGroups* groupsOf(const std::string& type) {
  for (const TypeGroups& row : typeGroups())
    if (type == row.type) return &row;
  return nullptr;
}

constexpr int kFirstXDataCode = 1000;

std::string line(const QvDumpGroup& group) { return " " + dumpInteger(group.code) + " " + group.value; }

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

// Counts the records a section could not read and keeps the first reason.
struct Unread {
  int count = 0;
  std::string reason;
  void note(const QvError& error) {
    if (count++ == 0) reason = qvPathToUtf8(error.description());
  }
  std::string text() const {
    return count == 0 ? std::string() : "# " + dumpInteger(count) + " not read: " + reason + "\n";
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

// The records of a table in item order; the linetype table's ByBlock and ByLayer records,
// which it keeps apart, come first.
std::vector<QvDbObjectId> recordIds(const QvDbSymbolTable& table) {
  std::vector<QvDbObjectId> ids;
  if (auto* linetypes = dynamic_cast<const QvDbLinetypeTableImpl*>(table.tableImpl())) {
    for (QvDbObjectId id : {linetypes->byBlockId, linetypes->byLayerId})
      if (!id.isNull()) ids.push_back(id);
  }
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
        QvDbObjectPtr opened = id.safeOpenObject(kQvDbForRead);
        auto record = QvSmartPtr<QvDbSymbolTableRecord>::cast(opened.get());
        if (!record) throw QvError(eQvNotThatKindOfClass);
        const std::string name = narrow(record->recordName(), codePage);
        std::string text = std::string(row.name) + " " + dumpText(name.c_str(), name.size()) + "\n";
        for (const std::string& attribute : qvDumpObjectLines(*record, row.name, options))
          text += attribute + "\n";
        records.push_back({sortKey(name, record->objectId().handle()), text});
      } catch (const QvError& error) {
        unread.note(error);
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

}  // namespace

std::vector<std::string> qvDumpObjectLines(const QvDbObject& object, const std::string& type,
                                           const QvDumpSectionOptions& options) {
  QvDumpRecordingFiler filer;
  if (QvDbDatabase* database = object.database()) filer.setCodePage(qvDumpCodePage(*database));
  object.writeDxfFields(&filer);
  if (object.impl()->keepsXDataFor(filer.dwgVersion()))
    object.impl()->writeDxfXData(const_cast<QvDbObject*>(&object), &filer);
  std::vector<std::string> lines;
  if (options.all) {
    for (const QvDumpGroup& group : filer.groups()) lines.push_back(line(group));
    return lines;
  }
  // Objects of other types print their owner and extension dictionary.
  static const TypeGroups kObjectGroups = {"", {330, 360}, {}};
  const TypeGroups* row = groupsOf(type);
  if (row == nullptr) row = &kObjectGroups;
  for (int code : row->codes) {
    const std::size_t before = lines.size();
    for (const QvDumpGroup& group : filer.groups())
      if (group.code == code) lines.push_back(line(group));
    const bool text = std::find(row->texts.begin(), row->texts.end(), code) != row->texts.end();
    if (lines.size() == before && text) lines.push_back(line({code, "\"\""}));
  }
  for (const QvDumpGroup& group : filer.groups())
    if (group.code >= kFirstXDataCode) lines.push_back(line(group));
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
    text += " 3 " + qvDumpNarrowText(cls->applicationName(), codePage) + "\n";
    text += " 90 " + dumpInteger(cls->proxyCapabilities()) + "\n";
    text += " 280 " + dumpInteger(proxy != nullptr && proxy->isZombie() ? 1 : 0) + "\n";
    text += " 281 " + dumpInteger(describesEntities(*cls) ? 1 : 0) + "\n";
    records.push_back({sortKey(name, 0), text});
  }
  writeSection("CLASSES", std::move(records), std::string(), out);
}

void qvDumpTables(const QvDbDatabase& database, const QvDumpSectionOptions& options, std::ostream& out) {
  for (const TableRow& row : kTables) dumpTable(database, row, options, out);
}
