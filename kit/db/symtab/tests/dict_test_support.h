// Dictionary tests: the kit running with the database, the object base and the dictionary
// classes registered, a database, and a dictionary resident in it that the tests fill with
// child dictionaries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <optional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/db/core/database/db_services.h"

// A text of ASCII characters as a standard string.
inline std::string dictNarrow(const QvString& text) {
  std::string narrow;
  for (int at = 0; at < text.length(); ++at) narrow.push_back(static_cast<char>(text.charAt(at)));
  return narrow;
}

class DictTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    QvDbObject::registerClass();
    QvDbObjectReactor::registerClass();
    qvRegisterEventClasses();
    qvRegisterFilingClasses();
    QvDbDatabase::registerClass();
    QvDbDatabaseReactor::registerClass();
    QvDbObjectContextManager::registerClass();
    QvDbDictionary::registerClass();
    QvDbDictionaryIterator::registerClass();
    dbServices_.emplace(QvDbServices{.extensionDictionaries = qvDictionaryExtensionOps()});
    database_ = QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
    dictionary_ = QvDbDictionary::newInstance();
    dictionaryId_ = database_->addObject(dictionary_.get());
  }
  void TearDown() override {
    dictionary_ = nullptr;
    database_ = nullptr;
    dbServices_.reset();
    QvDbDictionaryIterator::unregisterClass();
    QvDbDictionary::unregisterClass();
    QvDbObjectContextManager::unregisterClass();
    QvDbDatabaseReactor::unregisterClass();
    QvDbDatabase::unregisterClass();
    qvUnregisterFilingClasses();
    qvUnregisterEventClasses();
    QvDbObjectReactor::unregisterClass();
    QvDbObject::unregisterClass();
    KitRunTime::TearDown();
  }

  // A new child dictionary entered under name; its id.
  QvDbObjectId dictPut(const char16_t* name) {
    QvDbDictionaryPtr child = QvDbDictionary::newInstance();
    return dictionary_->putEntry(name, child.get());
  }
  // The entries' names as the iterator of kind walks them.
  std::vector<std::string> dictNames(int kind) const {
    std::vector<std::string> names;
    for (QvDbDictionaryIteratorPtr it = dictionary_->createIterator(kind); !it->done(); it->next())
      names.push_back(dictNarrow(it->name()));
    return names;
  }
  QvDbDictionaryImpl& dictImpl() const { return *dictionary_->dictionaryImpl(); }

  QvDbDatabasePtr database_;
  QvDbDictionaryPtr dictionary_;
  QvDbObjectId dictionaryId_;  std::optional<QvDbServicesScope> dbServices_;
};
