/*
 * Gathers the record names of the given symbol tables, has qvDxfNamesApart choose the
 * replacements, and passes them to the filer. One list per opened table goes in, and the counts
 * come back under the same index, which ties each count to its table's name.
 */
#include "kit/db/dxf/dxf_name_cuts.h"

#include <utility>

#include "kit/db/core/filers/dxf_names_apart.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"

namespace {

// The names of the live records of each table opened, in the tables' order.
struct TableNames {
  QvString table;
  std::vector<QvString> names;
};

std::vector<TableNames> namesOf(const std::vector<QvDbObjectId>& tables) {
  std::vector<TableNames> all;
  for (const QvDbObjectId id : tables) {
    QvDbObjectPtr object;
    // A null id or one that does not open is left out without an error, so places in the result
    // need not match places in tables.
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
  std::vector<std::vector<QvString>> lists;
  for (const TableNames& table : all) lists.push_back(table.names);
  QvDxfNamesApart apart = qvDxfNamesApart(filer, lists);
  std::vector<QvDxfTableRenames> renames;
  // Counts of 0 and 2 for two tables give one entry, the second table's.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (apart.counts[i] != 0) renames.push_back({all[i].table, apart.counts[i]});
  // The filer is left as it was when no name needed replacing.
  if (!apart.replacements.empty()) filer.replaceNames(std::move(apart.replacements));
  return renames;
}
