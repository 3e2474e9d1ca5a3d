// Fixture of the extended-data tests on a database with tables: layers "0" and "Walls", the
// applications "MyApp" and "SECOND", the symbol lookups installed, host services recording
// warnings, and a record resident in the database that carries the extended data.
#pragma once

#include <optional>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/tests/id_filer_recorder.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_lookups.h"
#include "kit/db/symtab/tests/layer_test_support.h"
#include "kit/rx/result_codes.h"

// A chain of an application and its items.
inline QvResBufPtr xdrestChain(const char16_t* app, std::initializer_list<QvResBufPtr> items) {
  QvResBufPtr head = QvResBuf::create(1001);
  head->setString(app);
  QvResBuf* last = head.get();
  // setNext() returns the buffer it has joined on. With no items the chain is the application
  // alone, to which callers can add their own.
  for (const QvResBufPtr& item : items) last = last->setNext(item.get());
  return head;
}

inline QvResBufPtr xdrestText(int code, const char16_t* text) {
  QvResBufPtr buffer = QvResBuf::create(code);
  buffer->setString(text);
  return buffer;
}

// Application names and item texts of a chain, in order ("#n" for 16-bit integers).
inline std::vector<std::string> xdrestTexts(const QvResBufPtr& chain) {
  std::vector<std::string> texts;
  for (const QvResBuf* b = chain.get(); b != nullptr; b = b->next().get()) {
    // Every code other than 1070 is read as text, so this is for chains of names, texts, layers
    // and 16-bit integers, not for ones with points or reals.
    if (b->typeCode() == 1070)
      texts.push_back("#" + std::to_string(b->getInt16()));
    else
      texts.push_back(symtabNarrow(b->getString()));
  }
  return texts;
}

// SetUp registers the classes, installs the lookups, fills the application table and adds the
// carrier. Tests then work through carrier() and appId(), which open the objects anew on each
// call, so pointers from earlier calls should be released first.
class XdrestTables : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    QvDbRegAppTable::registerClass();
    QvDbRegAppTableRecord::registerClass();
    // Installs the symbol lookups until TearDown resets the optional.
    dbServices_.emplace(QvDbServices{.symbolLookups = qvSymtabSymbolLookups()});
    QvSmartPtr<QvDbRegAppTable> apps = QvDbRegAppTable::newInstance();
    appsId_ = database_->addObject(apps.get());
    // Makes this table the database's own table of registered applications.
    database_->databaseImpl()->regAppTableId = appsId_;
    for (const char16_t* name : {u"MyApp", u"SECOND"}) {
      QvSmartPtr<QvDbRegAppTableRecord> record = QvDbRegAppTableRecord::newInstance();
      record->setRecordName(name);
      apps->addRecord(record.get());
    }
    // Closes the table, which tests open again by id for reading or writing.
    apps = nullptr;
    carrierId_ = add(u"carrier");
    database_->setAppServices(&services_);
  }
  void TearDown() override {
    // The database holds a pointer to a member of this fixture, so it is detached first. The rest
    // is undone before the base class ends its own part.
    database_->setAppServices(nullptr);
    dbServices_.reset();
    QvDbRegAppTableRecord::unregisterClass();
    QvDbRegAppTable::unregisterClass();
    LayerTest::TearDown();
  }
  QvDbObjectPtr carrier(QvDbOpenMode mode = kQvDbForWrite) const {
    return carrierId_.safeOpenObject(mode);
  }
  // Reads records (application handle, item bytes) as a DWG file's extended data.
  using XdrestRecords = std::vector<std::pair<QvDbHandle, std::vector<std::uint8_t>>>;
  static void readFileXData(QvDbObject* object, const XdrestRecords& records,
                            QvDbFilerController* controller = nullptr) {
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
    file.setController(controller);
    // Each record goes out as a 16-bit size, the application handle and the bytes. The data must
    // not be empty, since a size of 0 marks the end, and must fit a signed 16-bit size.
    for (const auto& [handle, data] : records) {
      file.writeInt16(std::int16_t(data.size()));
      file.writeHandle(handle);
      file.writeBytes(data.data(), std::uint32_t(data.size()));
    }
    file.writeInt16(0);
    // Back to the start, so that the same filer can be read from.
    file.seek(0, 0);
    object->impl()->readDwgXData(object, &file);
  }
  QvDbObjectId appId(const char16_t* name) const {
    QvSmartPtr<QvDbSymbolTable> apps(appsId_.safeOpenObject(kQvDbForRead));
    // The true includes erased records, so tests still get the id of SECOND after it has been
    // erased.
    return apps->lookupRecordId(name, true);
  }
  std::vector<std::string> appNames() const {
    std::vector<std::string> names;
    QvSmartPtr<QvDbSymbolTable> apps(appsId_.safeOpenObject(kQvDbForRead));
    // Walks the table in its own order, so the names also show in which order the applications
    // were registered.
    for (QvDbSymbolTableIteratorPtr it = apps->createIterator(); !it->done(); it->step())
      names.push_back(symtabNarrow(qvRecordNameOfId(it->getRecordId())));
    return names;
  }

  QvStaticRxObject<RecordingServices> services_;
  QvDbObjectId appsId_;
  QvDbObjectId carrierId_;
  // Optional because the scope must open during SetUp and close before the base class is torn
  // down, not with the fixture's own lifetime.
  std::optional<QvDbServicesScope> dbServices_;
};
