// Extended data of objects in a database with registered-application and layer tables:
// applications are found case-blind and kept as record ids, a name the table lacks is refused,
// a file's missing application handle becomes a registered "_APP" record, and layer names
// travel as handles of the layer table.
#include "kit/db/core/audit_info.h"
#include "kit/db/core/object_result_codes.h"
#include "kit/db/core/res_buf_makers.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/core/xdata_block.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_lookups.h"
#include "kit/db/symtab/tests/layer_test_support.h"

namespace {

// A chain of an application and its items.
QvResBufPtr xdrestChain(const char16_t* app, std::initializer_list<QvResBufPtr> items) {
  QvResBufPtr head = QvResBuf::create(1001);
  head->setString(app);
  QvResBuf* last = head.get();
  for (const QvResBufPtr& item : items) last = last->setNext(item.get());
  return head;
}

QvResBufPtr xdrestText(int code, const char16_t* text) {
  QvResBufPtr buffer = QvResBuf::create(code);
  buffer->setString(text);
  return buffer;
}

// Application names and item texts of a chain, in order ("#n" for 16-bit integers).
std::vector<std::string> xdrestTexts(const QvResBufPtr& chain) {
  std::vector<std::string> texts;
  for (const QvResBuf* b = chain.get(); b != nullptr; b = b->next().get()) {
    if (b->typeCode() == 1070)
      texts.push_back("#" + std::to_string(b->getInt16()));
    else
      texts.push_back(symtabNarrow(b->getString()));
  }
  return texts;
}

}  // namespace

class XdrestTables : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    QvDbRegAppTable::registerClass();
    QvDbRegAppTableRecord::registerClass();
    qvInstallSymbolLookups();
    QvSmartPtr<QvDbRegAppTable> apps = QvDbRegAppTable::newInstance();
    appsId_ = database_->addObject(apps.get());
    database_->databaseImpl()->regAppTableId = appsId_;
    for (const char16_t* name : {u"MyApp", u"SECOND"}) {
      QvSmartPtr<QvDbRegAppTableRecord> record = QvDbRegAppTableRecord::newInstance();
      record->setRecordName(name);
      apps->addRecord(record.get());
    }
    apps = nullptr;
    carrierId_ = add(u"carrier");
    database_->setAppServices(&services_);
  }
  void TearDown() override {
    database_->setAppServices(nullptr);
    qvRemoveSymbolLookups();
    QvDbRegAppTableRecord::unregisterClass();
    QvDbRegAppTable::unregisterClass();
    LayerTest::TearDown();
  }
  QvDbObjectPtr carrier(QvDbOpenMode mode = kQvDbForWrite) const {
    return carrierId_.safeOpenObject(mode);
  }
  std::vector<std::string> appNames() const {
    std::vector<std::string> names;
    QvSmartPtr<QvDbSymbolTable> apps(appsId_.safeOpenObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr it = apps->createIterator(); !it->done(); it->step())
      names.push_back(symtabNarrow(qvRecordNameOfId(it->getRecordId())));
    return names;
  }

  QvStaticRxObject<RecordingServices> services_;
  QvDbObjectId appsId_;
  QvDbObjectId carrierId_;
};

TEST_F(XdrestTables, ApplicationsAreFoundCaseBlindAndReplacedInPlace) {
  QvDbObjectPtr object = carrier();
  object->setXData(xdrestChain(u"MYAPP", {qvNewResBufInt16(1070, 1)}).get());
  object->setXData(xdrestChain(u"second", {qvNewResBufInt16(1070, 2)}).get());
  EXPECT_EQ(xdrestTexts(object->xData()),
            (std::vector<std::string>{"MyApp", "#1", "SECOND", "#2"}))
      << "each application under its record's name";
  object->setXData(xdrestChain(u"myapp", {qvNewResBufInt16(1070, 3)}).get());
  EXPECT_EQ(xdrestTexts(object->xData()),
            (std::vector<std::string>{"MyApp", "#3", "SECOND", "#2"}));
  EXPECT_EQ(xdrestTexts(object->xData(u"mYaPp")), (std::vector<std::string>{"MyApp", "#3"}));

  // The record is renamed: the data follows the record, not the name it was set under.
  {
    QvSmartPtr<QvDbSymbolTable> apps(appsId_.safeOpenObject(kQvDbForWrite));
    apps->openRecord(u"MyApp", kQvDbForWrite)->setRecordName(u"Renamed");
  }
  EXPECT_EQ(xdrestTexts(object->xData(u"renamed")), (std::vector<std::string>{"Renamed", "#3"}));
}

TEST_F(XdrestTables, AnApplicationTheTableLacksOrANameWithoutDatabaseIsRefused) {
  QvDbObjectPtr object = carrier();
  object->setXData(xdrestChain(u"MyApp", {qvNewResBufInt16(1070, 1)}).get());
  const auto chain = xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 2)});
  chain->next()->setNext(xdrestChain(u"UNKNOWN", {qvNewResBufInt16(1070, 3)}).get());
  EXPECT_EQ(qvCodeThrownBy([&] { object->setXData(chain.get()); }), 126u);
  EXPECT_EQ(xdrestTexts(object->xData()), (std::vector<std::string>{"MyApp", "#1"}))
      << "the known application of the same chain is not stored either";

  // A block holding ids cannot turn a name into an id without the database.
  QvDbXDataBlock block;
  block.storeResBuf(xdrestChain(u"MyApp", {qvNewResBufInt16(1070, 1)}).get(), false,
                    database_.get());
  ASSERT_TRUE(block.idForm());
  const auto before = block.bytes();
  EXPECT_EQ(qvCodeThrownBy([&] {
              block.storeResBuf(xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 1)}).get(), false,
                                nullptr);
            }),
            122u);
  EXPECT_EQ(block.bytes(), before);
}

TEST_F(XdrestTables, DataReachingTheLimitRemovesItsApplicationWithOneWarning) {
  QvDbObjectPtr object = carrier();
  object->setXData(xdrestChain(u"MyApp", {qvNewResBufInt16(1070, 1)}).get());
  object->setXData(xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 2)}).get());
  // 16,384 bytes: 1,638 reals of nine bytes reach 14,742, 1,821 reach 16,389.
  QvResBufPtr big = xdrestChain(u"myapp", {});
  QvResBuf* last = big.get();
  for (int i = 0; i < 1821; ++i) last = last->setNext(qvNewResBufDouble(1040, 1.0).get());
  last->setNext(xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 9)}).get());
  object->setXData(big.get());
  EXPECT_EQ(xdrestTexts(object->xData()), (std::vector<std::string>{"SECOND", "#2"}))
      << "the application is removed and the rest of the chain is not set";
  EXPECT_EQ(services_.warnings.size(), 1u);

  QvResBufPtr fits = xdrestChain(u"MyApp", {});
  last = fits.get();
  for (int i = 0; i < 1820; ++i) last = last->setNext(qvNewResBufDouble(1040, 1.0).get());
  object->setXData(fits.get());
  EXPECT_FALSE(object->xData(u"MyApp").isNull()) << "16,380 bytes stay";
}

TEST_F(XdrestTables, AFileApplicationHandleMissingBecomesARegisteredApp) {
  QvDbObjectPtr object = carrier();
  std::vector<std::uint8_t> data;
  QvXDataIterator(data, QvXDataForm::kNarrow).setString(1000, u"abc");
  QvDbAuditInfo audit;
  TestController controller;
  controller.setAuditRecord(&audit);
  for (int pass = 0; pass < 2; ++pass) {
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
    file.setController(&controller);
    file.writeInt16(std::int16_t(data.size()));
    file.writeHandle(0x4F);
    file.writeBytes(data.data(), std::uint32_t(data.size()));
    file.writeInt16(0);
    file.seek(0, 0);
    object->impl()->readDwgXData(object.get(), &file);
  }
  EXPECT_EQ(appNames(), (std::vector<std::string>{"MyApp", "SECOND", "_APP4F"}))
      << "made once, found the second time";
  EXPECT_EQ(xdrestTexts(object->xData(u"_app4f")), (std::vector<std::string>{"_APP4F", "abc"}));
  EXPECT_EQ(audit.numErrors(), 2) << "each read reports the handle";

  // Written back, the application goes out as its record.
  RecordingDxfFiler dxf;
  object->impl()->writeDxfXData(object.get(), &dxf);
  ASSERT_FALSE(dxf.items.empty());
  EXPECT_EQ(dxf.items[0].text, QvString(u"_APP4F"));
}

TEST_F(XdrestTables, LayerNamesTravelAsHandlesOfTheLayerTable) {
  QvDbObjectPtr object = carrier();
  object->setXData(xdrestChain(u"MyApp", {xdrestText(1003, u"walls"), xdrestText(1003, u"Nope"),
                                          xdrestText(1003, u"0")})
                       .get());
  EXPECT_EQ(xdrestTexts(object->xData()), (std::vector<std::string>{"MyApp", "Walls", "", "0"}))
      << "a layer the table lacks keeps a null handle and comes back without a name";
  const QvResBufPtr handles = object->impl()->xdataToResBuf(u"MyApp", true);
  EXPECT_EQ(handles->next()->getHandle(), wallsId_.handle());
  EXPECT_EQ(handles->next()->next()->getHandle(), 0u);
}
