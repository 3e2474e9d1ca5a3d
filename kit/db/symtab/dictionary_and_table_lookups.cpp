#include "kit/db/symtab/dictionary_and_table_lookups.h"

#include "kit/db/core/database/named_lookups.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

class SymtabLookups final : public QvDbNamedLookups {
 public:
  // Live entries only: an erased one answers null, so that a cache of it is looked up again.
  QvDbObjectId entryId(const QvDbObject* container, const QvString& name) const override {
    if (const auto* table = dynamic_cast<const QvDbSymbolTable*>(container))
      return table->lookupRecordId(name);
    const auto* dictionary = dynamic_cast<const QvDbDictionary*>(container);
    if (dictionary == nullptr) return QvDbObjectId();
    const QvDbObjectId id = dictionary->lookupId(name);
    return id.isErased() ? QvDbObjectId() : id;
  }
  bool holdsId(const QvDbObject* container, QvDbObjectId id) const override {
    if (const auto* table = dynamic_cast<const QvDbSymbolTable*>(container)) return table->hasRecordId(id);
    const auto* dictionary = dynamic_cast<const QvDbDictionary*>(container);
    return dictionary != nullptr && dictionary->hasId(id);
  }
  QvDbObjectId paperSpaceRecordId(const QvDbObject* blockTable) const override {
    const auto* table = dynamic_cast<const QvDbBlockTable*>(blockTable);
    if (table == nullptr) return QvDbObjectId();
    return static_cast<const QvDbBlockTableImpl*>(table->tableImpl())->paperSpaceId;
  }
  QvString entryName(const QvDbObject* container, QvDbObjectId id) const override {
    const auto* dictionary = dynamic_cast<const QvDbDictionary*>(container);
    return dictionary != nullptr && dictionary->hasId(id) ? dictionary->nameOf(id) : QvString();
  }
};


}  // namespace

const QvDbNamedLookups* qvSymtabNamedLookups() {
  static const SymtabLookups lookups;  // made at the first call, not at the program's start
  return &lookups;
}
