// The id mapping of a clone: which source object (the key) stands as which object of the
// destination (the value), with two flags per pair. The mapping keeps no table: each pair lives
// in the key's stub (flag bits and the linked-id extension), and the mapping lists the stubs it
// touched, so a lookup costs a few flag tests. Letting the mapping go clears every mark it left.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;

struct QvDbIdMappingPair {
  QvDbObjectId key;
  QvDbObjectId value;  // may be null: references to the key are then dropped
  bool cloned = false;           // the value is a copy made from the key
  bool ownerTranslated = false;  // the value already stands in its proper owner
};

// The stub bits of a pair.
enum QvDbIdMappingStubBits : std::uint32_t {
  kQvStubMappingListed = 0x01000000,
  kQvStubMappingPaired = 0x02000000,
  kQvStubMappingOwnerTranslated = 0x04000000,
  kQvStubMappingCloned = 0x08000000,
  kQvStubMappingBits = 0x0F000000,
};

// Clone contexts the clone operations know.
enum QvDbCloneContext : std::int32_t {
  kQvCloneInsertNamed = 3,  // records named after the block with a number; paper space skipped
  kQvCloneXrefBind = 4,
  kQvCloneMove = 6,         // wblock moves the object itself
  kQvCloneDeep = 8,
  kQvCloneWblock = 11,
};

class QvDbIdMapping : public QvRxObject {
 public:
  QvDbIdMapping() = default;
  // Clears the marks the mapping left in every stub it touched.
  ~QvDbIdMapping() override;
  QvDbIdMapping(const QvDbIdMapping&) = delete;
  QvDbIdMapping& operator=(const QvDbIdMapping&) = delete;

  // A new mapping: context 8, policy 1, no databases.
  static QvSmartPtr<QvDbIdMapping> create();

  // Stores or replaces the pair of its key; code 21 for a null key.
  virtual void assign(const QvDbIdMappingPair& pair);
  // Fills the pair of pair.key; false (pair unchanged) when the key has none.
  virtual bool lookup(QvDbIdMappingPair& pair) const;
  // Removes the key's pair; false when it has none listed.
  virtual bool remove(QvDbObjectId key);

  // The destination, or the origin while none is set.
  QvDbDatabase* destinationDatabase() const { return destination_ != nullptr ? destination_ : origin_; }
  void setDestinationDatabase(QvDbDatabase* database) { destination_ = database; }
  QvDbDatabase* originDatabase() const { return origin_; }
  void setOriginDatabase(QvDbDatabase* database) { origin_ = database; }
  std::int32_t cloneContext() const { return context_; }
  void setCloneContext(std::int32_t context) { context_ = context; }
  std::int32_t duplicateRecordPolicy() const { return policy_; }
  void setDuplicateRecordPolicy(std::int32_t policy) { policy_ = policy; }
  // The record whose name (with "|") prefixes the keys of cloned dictionary entries; the
  // null id for none.
  virtual QvDbObjectId prefixRecordId() const { return prefix_; }
  void setPrefixRecordId(QvDbObjectId prefix) { prefix_ = prefix; }
  // Whether the destination's transaction this mapping's clone started is still open (its
  // translation deferred).
  bool cloneOpen() const { return cloneOpen_; }
  void setCloneOpen(bool open) { cloneOpen_ = open; }

  // The pairs in the order their keys were first assigned (a key removed and assigned again
  // is met twice). Code 145 for a step past the end.
  class Iterator {
   public:
    explicit Iterator(const QvDbIdMapping& mapping) : mapping_(mapping) { rewind(); }
    void rewind();
    bool atEnd() const { return at_ >= mapping_.touched_.size(); }
    QvDbIdMappingPair currentPair() const;
    void advance();

   private:
    void skipUnpaired();
    const QvDbIdMapping& mapping_;
    std::size_t at_ = 0;
  };
  Iterator pairs() const { return Iterator(*this); }

 private:
  static void clearPair(QvDbStub* stub);

  std::int32_t context_ = kQvCloneDeep;
  std::int32_t policy_ = 1;
  QvDbDatabase* origin_ = nullptr;
  QvDbDatabase* destination_ = nullptr;
  QvDbObjectId prefix_;
  bool cloneOpen_ = false;
  std::vector<QvDbStub*> touched_;
};

using QvDbIdMappingPtr = QvSmartPtr<QvDbIdMapping>;
