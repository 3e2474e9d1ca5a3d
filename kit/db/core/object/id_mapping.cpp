// The id mapping's pairs in the key stubs (here beside the object base, whose messages it raises).
#include "kit/db/core/ids/id_mapping.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// Pairs live in the key stubs, so any left marked would be found by another mapping's lookup. A
// removed key stays in touched_, hence the flag test.
QvDbIdMapping::~QvDbIdMapping() {
  for (QvDbStub* stub : touched_)
    if (stub->hasFlags(kQvStubMappingListed)) clearPair(stub);
}

QvDbIdMappingPtr QvDbIdMapping::create() {
  return QvDbIdMappingPtr::adopt(new QvRxObjectImpl<QvDbIdMapping>());
}

void QvDbIdMapping::assign(const QvDbIdMappingPair& pair) {
  QvDbStub* stub = pair.key.stub();
  if (stub == nullptr) qvRaise(eQvNullObjectId);
  // The listed flag shows that the key is already in touched_, so assigning it again replaces its
  // pair without a second entry.
  if (!stub->hasFlags(kQvStubMappingListed)) touched_.push_back(stub);
  // setFlags only adds bits: without this, a key assigned first as cloned and then as not cloned
  // would still read as cloned.
  stub->clearFlags(kQvStubMappingCloned | kQvStubMappingOwnerTranslated);
  stub->setFlags(kQvStubMappingListed | kQvStubMappingPaired |
                 (pair.cloned ? kQvStubMappingCloned : 0) |
                 (pair.ownerTranslated ? kQvStubMappingOwnerTranslated : 0));
  stub->setExtension(kQvStubExtLinkedId, pair.value.stub());
}

bool QvDbIdMapping::lookup(QvDbIdMappingPair& pair) const {
  QvDbStub* stub = pair.key.stub();
  // The paired flag alone decides success; on false, pair is left as the caller passed it.
  if (stub == nullptr || !stub->hasFlags(kQvStubMappingPaired)) return false;
  void* value = nullptr;
  stub->extension(kQvStubExtLinkedId, value);
  pair.value = QvDbObjectId(static_cast<QvDbStub*>(value));
  pair.cloned = stub->hasFlags(kQvStubMappingCloned);
  pair.ownerTranslated = stub->hasFlags(kQvStubMappingOwnerTranslated);
  return true;
}

bool QvDbIdMapping::remove(QvDbObjectId key) {
  QvDbStub* stub = key.stub();
  if (stub == nullptr || !stub->hasFlags(kQvStubMappingListed)) return false;
  clearPair(stub);
  return true;
}

void QvDbIdMapping::clearPair(QvDbStub* stub) {
  stub->clearFlags(kQvStubMappingBits);
  void* value = nullptr;
  stub->extension(kQvStubExtLinkedId, value, true);
}

void QvDbIdMapping::Iterator::rewind() {
  at_ = 0;
  skipUnpaired();
}

// Stops at the first paired key from at_ onward, or at the end of touched_.
void QvDbIdMapping::Iterator::skipUnpaired() {
  while (at_ < mapping_.touched_.size() && !mapping_.touched_[at_]->hasFlags(kQvStubMappingPaired))
    ++at_;
}

QvDbIdMappingPair QvDbIdMapping::Iterator::currentPair() const {
  QvDbIdMappingPair pair;
  if (atEnd()) return pair;
  // The key has to be set first, because lookup searches by it and fills in only the rest.
  pair.key = QvDbObjectId(mapping_.touched_[at_]);
  mapping_.lookup(pair);
  return pair;
}

void QvDbIdMapping::Iterator::advance() {
  if (atEnd()) qvRaise(eQvOutOfRange);
  // Steps off the current pair before skipping: with three keys and the middle one unpaired, at_
  // goes from 0 to 1 and then to 2.
  ++at_;
  skipUnpaired();
}
