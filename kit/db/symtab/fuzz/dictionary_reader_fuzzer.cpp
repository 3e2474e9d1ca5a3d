// Reads arbitrary bytes as a dictionary's DWG record. The first byte picks the filer (file
// with or without a controller, copy, undo) and the version; references are 8-byte handles
// of a database holding four objects, other handles giving null ids or empty stubs. The
// entries read are then looked up by name and id, walked both ways, written and read again.
// Only the end of the bytes (46) or a negative count (83) may stop the reading; any other
// error, an entry that is not found again, or a read past the bytes is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"
#include "kit/db/core/object/core_messages.h"

namespace {

class Controller : public QvDbFilerController {
 public:
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return kQvDwgVersionR2000;
  }
};

// The copy filer whose references are handles of a database.
class HandleFiler : public QvDbDwgCopyFiler {
 public:
  HandleFiler(QvDbDatabase* database, int kind, int version, QvDbFilerController* controller)
      : database_(database), kind_(kind), version_(version), controller_(controller) {}
  int filerKind() const override { return kind_; }
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 4;
    return version_;
  }
  QvDbFilerController* controller() const override { return controller_; }
  QvDbObjectId readSoftOwner() override { return readId(); }
  QvDbObjectId readHardOwner() override { return readId(); }
  QvDbObjectId readSoftPointer() override { return readId(); }
  QvDbObjectId readHardPointer() override { return readId(); }

 private:
  // Odd handles get a stub (possibly without an object), even ones only an existing id.
  QvDbObjectId readId() {
    const auto handle = QvDbHandle(std::uint64_t(readInt64()) & 0xFF);
    return database_->idFromHandle(handle, (handle & 1) != 0);
  }
  QvDbDatabase* database_;
  int kind_;
  int version_;
  QvDbFilerController* controller_;
};

void check(bool ok) {
  if (!ok) std::abort();
}

// Every entry is found again by name and by id, and both walks agree with the count.
void checkEntries(const QvDbDictionary& dictionary) {
  const QvDbDictionaryImpl& impl = *dictionary.dictionaryImpl();
  check(std::size_t(dictionary.entryCount()) == impl.index().size());
  for (int kind : {kQvDictionaryNameOrder, kQvDictionaryItemOrder}) {
    for (QvDbDictionaryIteratorPtr it = dictionary.createIterator(kind); !it->done(); it->next()) {
      check(!dictionary.lookupId(it->name()).isNull());
      check(dictionary.hasId(it->objectId()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  QvDbObject::registerClass();
  QvDbObjectReactor::registerClass();
  qvRegisterEventClasses();
  qvRegisterFilingClasses();
  QvDbDatabase::registerClass();
  QvDbDatabaseReactor::registerClass();
  QvDbObjectContextManager::registerClass();
  QvDbDictionary::registerClass();
  QvDbDictionaryIterator::registerClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  for (QvDbHandle handle = 1; handle <= 4; ++handle) {
    QvDbDictionaryPtr object = QvDbDictionary::newInstance();
    database->addObject(object.get(), QvDbObjectId(), handle);
  }
  static const int kKinds[] = {kQvFileFiler, kQvFileFiler, kQvCopyFiler, kQvUndoFiler};
  static const int kVersions[] = {kQvDwgVersionR13, kQvDwgVersionR13c3, kQvDwgVersionR14, kQvDwgVersionR2000,
                                  kQvDwgVersionR2010};
  QvStaticRxObject<Controller> controller;
  QvStaticRxObject<HandleFiler> filer(database.get(), kKinds[data[0] & 3],
                                      kVersions[(data[0] >> 2) % 5],
                                      (data[0] & 3) == 0 ? &controller : nullptr);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvDbDictionaryPtr dictionary = QvDbDictionary::newInstance();
  try {
    dictionary->readDwgFields(&filer);
  } catch (const QvError& error) {
    check(error.code() == eQvUnexpectedEof || error.code() == eQvObjectImproperlyRead);
    return 0;
  }
  checkEntries(*dictionary);
  QvStaticRxObject<QvDbDwgCopyFiler> copy;
  dictionary->writeDwgFields(&copy);
  copy.seek(0, kQvSeekFromStart);
  QvDbDictionaryPtr again = QvDbDictionary::newInstance();
  again->readDwgFields(&copy);
  checkEntries(*again);
  return 0;
}
