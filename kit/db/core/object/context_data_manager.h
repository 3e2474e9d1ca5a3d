// The context data of one annotative entity: per context collection a set of in-memory copies
// of its context data objects, each keyed by its context's identifier. Between the entity and
// its file the copies live as objects under the entity's extension dictionary
// ("AcDbContextDataManager", holding one dictionary per collection); loadFromObject fills the
// manager from there after a reading, saveToObject brings the resident objects in step.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object_context_data.h"
#include "kit/rx/dictionary_key_order.h"

class QvDbContextDataSet {
 public:
  struct Entry {
    QvDbObjectId dataId;  // the resident object; null while none is known
    QvDbObjectContextDataPtr data;
  };
  using Entries = std::map<std::uintptr_t, Entry>;

  explicit QvDbContextDataSet(const QvString& collectionName) : collectionName_(collectionName) {}

  const QvString& collectionName() const { return collectionName_; }
  QvDbObjectId setDictionaryId() const { return setDictionaryId_; }
  void setSetDictionaryId(QvDbObjectId id) { setDictionaryId_ = id; }
  const Entries& entries() const { return entries_; }
  Entries& entries() { return entries_; }

  // Keeps data under its context's identifier, replacing the entry there: a resident object
  // gives a duplicate and its id, any other the object itself. Null data or data without a
  // context adds nothing; an object that is no context data throws 63.
  void addContextData(QvDbObject* data);
  // The copy for context's identifier, or null.
  QvDbObjectContextDataPtr findByContext(const QvDbObjectContext* context) const;
  bool hasContext(const QvDbObjectContext* context) const;
  // The first copy, by identifier, marked default; null for none.
  QvDbObjectContextDataPtr defaultEntry() const;
  // Marks the copy of context default and every other not: 26 (nothing changed) without one.
  QvResultCode setDefaultContext(const QvDbObjectContext* context);
  // Drops the entry of context, erasing its resident object; a dropped default passes the
  // mark to the first entry left. 26 without one.
  QvResultCode removeContext(const QvDbObjectContext* context);
  // Drops every entry (erase) or every one but the defaults, erasing their resident objects.
  void clear(bool erase);

 private:
  static void eraseResident(QvDbObjectId id);

  Entries entries_;
  QvString collectionName_;
  QvDbObjectId setDictionaryId_;
};

class QvDbContextDataManager {
 public:
  using Sets = std::map<QvString, std::unique_ptr<QvDbContextDataSet>, QvKeyLess>;

  QvDbContextDataSet* findSet(const QvString& collectionName) const;
  // Takes set under its name: 27 (set left with the caller) when one of the name is held.
  QvResultCode addSet(std::unique_ptr<QvDbContextDataSet>&& set);
  const Sets& sets() const { return sets_; }
  QvDbObjectId managerDictionaryId() const { return managerDictionaryId_; }

  // Fills the sets from entity's extension dictionary. Entries whose object does not open are
  // removed from their set dictionary. 63 for a manager or set entry that is no dictionary or
  // a set entry that is no context data.
  void loadFromObject(const QvDbObject* entity);
  // Writes the copies back under entity's extension dictionary (entity open for write): each
  // resident object takes its copy's state; a copy without one is added as a new object. A
  // manager without sets makes no dictionary. 0.
  QvResultCode saveToObject(QvDbObject* entity);

 private:
  void prepareDictionaries(QvDbObject* entity);
  QvDbObjectId ensureSetDictionary(QvDbContextDataSet& set);

  Sets sets_;
  QvDbObjectId managerDictionaryId_;
};

// The context data manager of one entity of an annotative kind. The kinds give their entities
// one when they are made (renew); it is built on its first use, so that the many entities that
// never carry context data cost no more than this word. A copy of the entity gets a new, empty
// manager of its own when the original had one (the data travel with the copy's filing).
class QvDbEntityContextData {
 public:
  QvDbEntityContextData() = default;
  QvDbEntityContextData(const QvDbEntityContextData& other) : held_(other.held_) {}
  QvDbEntityContextData& operator=(const QvDbEntityContextData& other) {
    if (this != &other) {
      manager_.reset();
      held_ = other.held_;
    }
    return *this;
  }

  // The manager (built now when the entity holds one), null for an entity that holds none.
  QvDbContextDataManager* get() const {
    if (held_ && !manager_) manager_ = std::make_unique<QvDbContextDataManager>();
    return manager_.get();
  }
  // The manager when it has been built, else null: what close and save steps look at.
  QvDbContextDataManager* built() const { return manager_.get(); }
  // A new, empty manager in place of the one held.
  void renew() {
    held_ = true;
    manager_.reset();
  }

 private:
  mutable std::unique_ptr<QvDbContextDataManager> manager_;
  bool held_ = false;
};
