#include "kit/db/dxf/dxf_name_cuts.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/case_mapping.h"

namespace {

std::u16string unitsOf(const QvString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

// A name as the tables compare names: case aside.
std::u16string caseless(const QvString& name) {
  std::u16string units = unitsOf(name);
  for (char16_t& unit : units) unit = qvUpperCaseUnit(unit);
  return units;
}

// The names of the live records of each table opened, in the tables' order.
struct TableNames {
  QvString table;
  std::vector<QvString> names;
};

std::vector<TableNames> namesOf(const std::vector<QvDbObjectId>& tables) {
  std::vector<TableNames> all;
  for (const QvDbObjectId id : tables) {
    QvDbObjectPtr object;
    if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
    const auto* table = dynamic_cast<const QvDbSymbolTable*>(object.get());
    if (table == nullptr) continue;
    TableNames names{table->tableImpl()->tableName(), {}};
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(true, true); !it->done(); it->step())
      if (const QvSmartPtr<QvDbSymbolTableRecord> record = it->getRecord(kQvDbForRead))
        names.names.push_back(record->recordName());
    all.push_back(std::move(names));
  }
  return all;
}

}  // namespace

std::vector<QvDxfTableRenames> qvReplaceLongDxfNames(QvDbDxfFiler& filer, const std::vector<QvDbObjectId>& tables) {
  const std::vector<TableNames> all = namesOf(tables);
  std::unordered_set<std::u16string> taken;
  for (const TableNames& table : all)
    for (const QvString& name : table.names) taken.insert(caseless(name));
  QvDxfNameReplacements replacements;
  std::vector<QvDxfTableRenames> renames;
  int next = 1;
  for (const TableNames& table : all) {
    int count = 0;
    for (const QvString& name : table.names) {
      const std::u16string key = unitsOf(name);
      if (replacements.count(key) != 0) {
        ++count;
        continue;
      }
      for (;; ++next) {
        const std::string number = "~" + std::to_string(next);
        const std::optional<QvString> cut = filer.nameCutToFit(name, number.size());
        if (!cut) break;
        const QvString renamed = qvConcat(*cut, QvString(std::u16string(number.begin(), number.end()).c_str()));
        if (!taken.insert(caseless(renamed)).second) continue;
        replacements.emplace(key, renamed);
        ++count;
        ++next;
        break;
      }
    }
    if (count != 0) renames.push_back({table.table, count});
  }
  if (!replacements.empty()) filer.replaceNames(std::move(replacements));
  return renames;
}
