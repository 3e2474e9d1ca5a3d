// The names the symbol table's index compares. Each is read from its record by opening the
// record for read, as qvRecordNameOfId does, and kept with the object it came from. A later
// question takes the kept name without opening the record again while nothing such an open
// would see or do has changed:
// - the item's stub, not redirected, still holds the same object of the same class (an
//   identity exchange hands the stub another object, whose name is read anew);
// - the record's name still shares the kept name's text: a string shares its text only with
//   copies of itself, and every change of a record's name stores another string, so a shared
//   text is an unchanged name, whatever path changed it (a rename the index was not told of
//   included);
// - the open and its close would leave the record as it is: no overrule and no refusal of the
//   open, and the record either closed with the stub's reference alone and no pager to touch
//   (the close of a record opened for read alone changes nothing: its opened-for-change state
//   went at its last close), or open for read by a holder of its own, whose release the open's
//   release does not reach.
// Anything else reads the record again through an open.
#include "kit/db/symtab/symbol_table.h"

#include <algorithm>

#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/symtab/symbol_table_record.h"

namespace {

bool stillNamed(const QvDbSymbolTableImpl::KnownName& known, QvDbObjectId id) {
  const QvDbStub* stub = id.stub();
  if (known.record == nullptr || stub == nullptr || stub->hasFlags(kQvStubRedirected) ||
      QvDbObject::staticClass() == nullptr)
    return false;
  const QvRxObject* held = stub->object();
  if (held == nullptr || held != known.held || held->runtimeClass() != known.heldClass) return false;
  return qvDbReadOpenLeavesAsItIs(*known.record) && known.record->recordImpl()->name().c_str() == known.name.c_str();
}

// The name of id's record read through an open, kept with its object when the stub holds it
// in place.
QvDbSymbolTableImpl::KnownName readName(QvDbObjectId id) {
  QvDbSymbolTableImpl::KnownName known;
  if (id.isNull()) return known;
  QvDbObjectPtr object = id.openObject(kQvDbForRead, true);
  auto record = QvDbSymbolTableRecordPtr::cast(object.get());
  if (!record) return known;
  known.name = record->recordImpl()->name();
  const QvDbStub* stub = id.stub();
  if (stub->hasFlags(kQvStubRedirected) || stub->object() == nullptr) return known;
  known.held = stub->object();
  known.heldClass = known.held->runtimeClass();
  known.record = record.get();
  return known;
}

}  // namespace

const QvString& QvDbSymbolTableImpl::itemName(Position item) const {
  const QvDbObjectId id = items_[item];
  if (item < knownNames_.size() && stillNamed(knownNames_[item], id)) return knownNames_[item].name;
  // The open may load the record, and the load look names up in this table: the list is
  // grown only once the name is read.
  KnownName known = readName(id);
  if (knownNames_.size() <= item) knownNames_.resize(std::max<std::size_t>(items_.size(), item + 1));
  knownNames_[item] = std::move(known);
  return knownNames_[item].name;
}
