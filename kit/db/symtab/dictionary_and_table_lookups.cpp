#include "kit/db/symtab/dictionary_and_table_lookups.h"

#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

// The type of the dictionaries QvDbDictionary's creation function makes.
using PlainDictionary = QvObjectWithImpl<QvDbDictionary, QvDbDictionaryImpl>;

// The entry of name, as entryId answers it for a dictionary.
QvDbObjectId liveEntryId(const QvDbDictionary& dictionary, const QvString& name) {
  const QvDbObjectId id = dictionary.lookupId(name);
  return id.isErased() ? QvDbObjectId() : id;
}

class SymtabLookups final : public QvDbNamedLookups {
 public:
  // Live entries only: an erased one answers null, so that a cache of it is looked up again.
  // Most containers are plain dictionaries, which one look at the type tells: no tables.
  QvDbObjectId entryId(const QvDbObject* container, const QvString& name) const override {
    if (qvIsJustType<PlainDictionary>(container))
      return liveEntryId(*static_cast<const QvDbDictionary*>(container), name);
    if (const auto* table = dynamic_cast<const QvDbSymbolTable*>(container))
      return table->lookupRecordId(name);
    const auto* dictionary = dynamic_cast<const QvDbDictionary*>(container);
    return dictionary != nullptr ? liveEntryId(*dictionary, name) : QvDbObjectId();
  }
  bool holdsId(const QvDbObject* container, QvDbObjectId id) const override {
    if (qvIsJustType<PlainDictionary>(container)) return static_cast<const QvDbDictionary*>(container)->hasId(id);
    if (const auto* table = dynamic_cast<const QvDbSymbolTable*>(container)) return table->hasRecordId(id);
    const auto* dictionary = dynamic_cast<const QvDbDictionary*>(container);
    return dictionary != nullptr && dictionary->hasId(id);
  }
  QvDbObjectId paperSpaceRecordId(const QvDbObject* blockTable) const override {
    const auto* table = qvLikelyPairCast<const QvDbBlockTable, QvDbBlockTableImpl>(blockTable);
    if (table == nullptr) return QvDbObjectId();
    return static_cast<const QvDbBlockTableImpl*>(table->tableImpl())->paperSpaceId;
  }
  QvString entryName(const QvDbObject* container, QvDbObjectId id) const override {
    const auto* dictionary = qvLikelyPairCast<const QvDbDictionary, QvDbDictionaryImpl>(container);
    return dictionary != nullptr && dictionary->hasId(id) ? dictionary->nameOf(id) : QvString();
  }
};


}  // namespace

const QvDbNamedLookups* qvSymtabNamedLookups() {
  static const SymtabLookups lookups;  // made at the first call, not at the program's start
  return &lookups;
}
