// What the object base asks of dictionaries for extension dictionaries, installed while the
// dictionary class is registered.
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"

namespace {

// Code 63 for an object that is no dictionary.
QvDbDictionaryPtr asDictionary(const QvDbObject* object) { return QvDbDictionaryPtr(object); }

class DictionaryOperations final : public QvDbExtensionDictionaryOps {
 public:
  std::int32_t entryCount(const QvDbObject* dictionary) const override {
    return asDictionary(dictionary)->entryCount();
  }
  void removeAllEntries(QvDbObject* dictionary) override {
    QvDbDictionaryPtr emptied = asDictionary(dictionary);
    emptied->requireWriteAccess();
    emptied->dictionaryImpl()->clearEntries(0);
  }
  void setHardOwnership(QvDbObject* dictionary, bool hard) override {
    asDictionary(dictionary)->setTreatElementsAsHard(hard);
  }
  void removeEntryNamed(QvDbObject* dictionary, const QvString& name) override {
    QvDbDictionaryPtr opened = asDictionary(dictionary);
    if (!opened->lookupId(name).isNull()) opened->removeByName(name);
  }
  bool putEntry(QvDbObject* dictionary, const QvString& name, QvDbObject* entry) override {
    asDictionary(dictionary)->putEntry(name, entry);
    return true;
  }
  std::vector<std::pair<QvString, QvDbObjectId>> liveEntries(const QvDbObject* dictionary) const override {
    std::vector<std::pair<QvString, QvDbObjectId>> entries;
    const QvDbDictionaryPtr opened = asDictionary(dictionary);
    for (QvDbDictionaryIteratorPtr it = opened->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
      entries.emplace_back(it->name(), it->objectId());
    return entries;
  }
};


}  // namespace

QvDbExtensionDictionaryOps* qvDictionaryExtensionOps() {
  static DictionaryOperations operations;  // made at the first call, not at the program's start
  return &operations;
}
