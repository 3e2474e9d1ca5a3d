// Extended data of objects in a database with registered-application and layer tables:
// applications are found case-blind and kept as record ids, a name the table lacks is refused,
// a file's missing application handle becomes a registered "_APP" record, and layer names
// travel as handles of the layer table.
#include "kit/db/symtab/tests/xdrest_tables.h"

// Setting data replaces only the applications named in the chain, and each keeps its position:
// MyApp with its new value still comes before SECOND. The name reported is that of the record,
// whatever spelling the caller used.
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
    // The data is not touched here; the new name shows up below because the block holds the
    // record's id.
    apps->openRecord(u"MyApp", kQvDbForWrite)->setRecordName(u"Renamed");
  }
  EXPECT_EQ(xdrestTexts(object->xData(u"renamed")), (std::vector<std::string>{"Renamed", "#3"}));
}

TEST_F(XdrestTables, AnApplicationTheTableLacksOrANameWithoutDatabaseIsRefused) {
  QvDbObjectPtr object = carrier();
  object->setXData(xdrestChain(u"MyApp", {qvNewResBufInt16(1070, 1)}).get());
  const auto chain = xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 2)});
  // The chain's second buffer is its last, so UNKNOWN is joined on behind a complete and valid
  // SECOND.
  chain->next()->setNext(xdrestChain(u"UNKNOWN", {qvNewResBufInt16(1070, 3)}).get());
  // The error comes from the second application, after one that could have been stored, so the
  // next check shows that the chain is taken as a whole or not at all.
  EXPECT_EQ(qvCodeThrownBy([&] { object->setXData(chain.get()); }), 126u);
  EXPECT_EQ(xdrestTexts(object->xData()), (std::vector<std::string>{"MyApp", "#1"}))
      << "the known application of the same chain is not stored either";

  // A block holding ids cannot turn a name into an id without the database.
  QvDbXDataBlock block;
  // Storing with a database puts the block in id form, the state the next step depends on.
  block.storeResBuf(xdrestChain(u"MyApp", {qvNewResBufInt16(1070, 1)}).get(), false,
                    database_.get());
  ASSERT_TRUE(block.idForm());
  const auto before = block.bytes();
  EXPECT_EQ(qvCodeThrownBy([&] {
              block.storeResBuf(xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 1)}).get(), false,
                                nullptr);
            }),
            122u);
  // The refused call leaves the bytes exactly as they were.
  EXPECT_EQ(block.bytes(), before);
}

TEST_F(XdrestTables, DataReachingTheLimitRemovesItsApplicationWithOneWarning) {
  QvDbObjectPtr object = carrier();
  object->setXData(xdrestChain(u"MyApp", {qvNewResBufInt16(1070, 1)}).get());
  object->setXData(xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 2)}).get());
  // 16,384 bytes: 1,638 reals of nine bytes reach 14,742, 1,821 reach 16,389.
  QvResBufPtr big = xdrestChain(u"myapp", {});
  QvResBuf* last = big.get();
  // setNext() returns the buffer just joined on, so last stays at the end of the chain.
  for (int i = 0; i < 1821; ++i) last = last->setNext(qvNewResBufDouble(1040, 1.0).get());
  // The 9 tells whether the rest of the chain was used: SECOND keeps its earlier 2, so setting
  // stopped at the application that was too big.
  last->setNext(xdrestChain(u"SECOND", {qvNewResBufInt16(1070, 9)}).get());
  object->setXData(big.get());
  EXPECT_EQ(xdrestTexts(object->xData()), (std::vector<std::string>{"SECOND", "#2"}))
      << "the application is removed and the rest of the chain is not set";
  // One warning for the application, not one for each item past the limit.
  EXPECT_EQ(services_.warnings.size(), 1u);

  QvResBufPtr fits = xdrestChain(u"MyApp", {});
  last = fits.get();
  // One real fewer: 1,820 times 9 is 16,380, which is 4 bytes below the limit.
  for (int i = 0; i < 1820; ++i) last = last->setNext(qvNewResBufDouble(1040, 1.0).get());
  object->setXData(fits.get());
  EXPECT_FALSE(object->xData(u"MyApp").isNull()) << "16,380 bytes stay";
}

TEST_F(XdrestTables, AFileApplicationHandleMissingBecomesARegisteredApp) {
  QvDbObjectPtr object = carrier();
  std::vector<std::uint8_t> data;
  // The iterator is a temporary, but it writes into data, which keeps the one text item.
  QvXDataIterator(data, QvXDataForm::kNarrow).setString(1000, u"abc");
  QvDbAuditInfo audit;
  TestController controller;
  // The reader gets its audit record through the filer's controller, so the missing handle is
  // reported there.
  controller.setAuditRecord(&audit);
  // The application handle 0x4F belongs to no record. The name made for it is "_APP" and the
  // handle in hexadecimal, so the second pass arrives at the same name and reuses the record.
  for (int pass = 0; pass < 2; ++pass) readFileXData(object.get(), {{0x4F, data}}, &controller);
  EXPECT_EQ(appNames(), (std::vector<std::string>{"MyApp", "SECOND", "_APP4F"}))
      << "made once, found the second time";
  EXPECT_EQ(xdrestTexts(object->xData(u"_app4f")), (std::vector<std::string>{"_APP4F", "abc"}));
  EXPECT_EQ(audit.errorsFoundCount(), 2) << "each read reports the handle";

  // Written back, the application goes out as its record.
  RecordingDxfFiler dxf;
  object->impl()->writeDxfXData(object.get(), &dxf);
  ASSERT_FALSE(dxf.items.empty());
  // The first item written is the application, by the name of its new record and not by the handle
  // from the file.
  EXPECT_EQ(dxf.items[0].text, QvString(u"_APP4F"));
}

TEST_F(XdrestTables, LayerNamesTravelAsHandlesOfTheLayerTable) {
  QvDbObjectPtr object = carrier();
  // Three kinds of name: one in another case, which comes back as the table spells it, one the
  // table lacks, and the layer "0".
  object->setXData(xdrestChain(u"MyApp", {xdrestText(1003, u"walls"), xdrestText(1003, u"Nope"),
                                          xdrestText(1003, u"0")})
                       .get());
  EXPECT_EQ(xdrestTexts(object->xData()), (std::vector<std::string>{"MyApp", "Walls", "", "0"}))
      << "a layer the table lacks keeps a null handle and comes back without a name";
  // With true, layers come back as the stored handles and not as names, which makes the null
  // handle of "Nope" visible.
  const QvResBufPtr handles = object->impl()->xdataToResBuf(u"MyApp", true);
  EXPECT_EQ(handles->next()->getHandle(), wallsId_.handle());
  EXPECT_EQ(handles->next()->next()->getHandle(), 0u);
}

TEST_F(XdrestTables, ReferenceCollectorsSeeTheApplicationAndTheLayersBehindExtendedData) {
  const auto chain = [] {
    return xdrestChain(u"myapp", {xdrestText(1003, u"Walls"), qvNewResBufInt16(1070, 1),
                                  xdrestText(1003, u"Nope")});
  };
  QvDbObjectPtr object = carrier();
  object->setXData(chain().get());
  // Data set outside the database names its application until it is written.
  QvSmartPtr<SymtabTestRecord> loose = newRecord(u"loose");
  loose->setXData(xdrestChain(u"MYAPP", {qvNewResBufInt16(1070, 1)}).get());
  database_->addObject(loose.get());

  QvStaticRxObject<IdFilerRecorder> ids;
  object->impl()->writeDwgXData(object.get(), &ids);
  // The application comes first and then the layers. The integer between the two layer items
  // refers to nothing and adds no entry.
  EXPECT_EQ(ids.references, (std::vector<std::pair<int, QvDbObjectId>>{
                                {kQvHardPointerRef, appId(u"MyApp")},
                                {kQvHardPointerRef, wallsId_}}))
      << "the layer the table lacks has the null handle and is not named";
  QvStaticRxObject<IdFilerRecorder> looseIds;
  loose->impl()->writeDwgXData(loose.get(), &looseIds);
  // The data was set under the name MYAPP, yet the writer reports the id of the record MyApp,
  // found at the time of writing.
  EXPECT_EQ(looseIds.references, (std::vector<std::pair<int, QvDbObjectId>>{
                                     {kQvHardPointerRef, appId(u"MyApp")}}));
}

TEST_F(XdrestTables, ADxfApplicationTheTableLacksIsRegisteredAndReported) {
  // Plays a recorded DXF block of one application with the integer 5 into the carrier and returns
  // what is then stored under that application. audit may be null, and the finding then goes to
  // the host's warnings.
  const auto read = [this](const char16_t* app, QvAuditInfo* audit) {
    RecordingDxfFiler filer;
    filer.items = {RecordedItem{1001, 0, 0.0, app, {}, {}}, RecordedItem{1070, 5, 0.0, {}, {}, {}}};
    TestController controller;
    controller.setAuditRecord(audit);
    filer.setController(&controller);
    QvDbObjectPtr object = carrier();
    object->impl()->readDxfXData(object.get(), &filer, false);
    return xdrestTexts(object->xData(app));
  };
  QvDbAuditInfo audit;
  EXPECT_EQ(read(u"NewApp", &audit), (std::vector<std::string>{"NewApp", "#5"}));
  EXPECT_EQ(audit.errorsFoundCount(), 1);
  // The other spelling finds the record made by the first read, so no second record appears and
  // the error count stays at 1.
  EXPECT_EQ(read(u"NEWAPP", &audit), (std::vector<std::string>{"NewApp", "#5"}));
  EXPECT_EQ(audit.errorsFoundCount(), 1) << "registered once";
  EXPECT_EQ(read(u"Other", nullptr), (std::vector<std::string>{"Other", "#5"}));
  // The reads that had an audit record gave no warning, so this one belongs to "Other" alone.
  EXPECT_EQ(services_.warnings.size(), 1u) << "without an audit record, a warning";
  // New applications go to the end of the table, in the order in which they were first read.
  EXPECT_EQ(appNames(), (std::vector<std::string>{"MyApp", "SECOND", "NewApp", "Other"}));
}
