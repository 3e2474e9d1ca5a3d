// The audit of extended data on a database with tables: points out of range, applications
// whose record is erased, invalid group codes and handles that lead nowhere are reported the
// same with fixing on or off, changed only with fixing on, and a clean block stays untouched.
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/tests/xdrest_tables.h"

namespace {

using XdrestAuditRecord = SymtabAuditLog;

// Runs fill on an iterator over an empty buffer and returns the bytes written. Setting an item
// does not move the iterator, so fill must call skip() before it sets another; after the last item
// no skip() is needed.
std::vector<std::uint8_t> xdrestItems(const std::function<void(QvXDataIterator&)>& fill) {
  std::vector<std::uint8_t> data;
  QvXDataIterator items(data, QvXDataForm::kNarrow);
  fill(items);
  return data;
}

}  // namespace

// Gives the carrier one block with four findings spread over three applications. The records are
// read in the order THIRD, MyApp, SECOND, and the expected audit lines follow that order.
class XdrestAudit : public XdrestTables {
 protected:
  void SetUp() override {
    XdrestTables::SetUp();
    {
      // The inner block closes the application table before appId() opens it again for reading.
      QvSmartPtr<QvDbSymbolTable> apps(appsId_.safeOpenObject(kQvDbForWrite));
      QvSmartPtr<QvDbRegAppTableRecord> third = QvDbRegAppTableRecord::newInstance();
      third->setRecordName(u"THIRD");
      apps->addRecord(third.get());
    }
    // THIRD: an invalid group code. MyApp: two points, one out of range, and three handles:
    // one leading nowhere, the null one and a layer's. SECOND: its record erased.
    const auto invalid = std::vector<std::uint8_t>{6, 0};
    const auto myApp = xdrestItems([&](QvXDataIterator& items) {
      // Two of the three coordinates are out of range, so a repair can be seen to touch only
      // those: the 2 has to survive.
      items.setPoint3d(1010, QvGePoint3d(1e101, 2, -1e100));
      items.skip();
      items.setPoint3d(1010, QvGePoint3d(1e99, 0, 0));
      items.skip();
      // Of the three handles only 0xBAD is a finding. The null handle and the handle of a live
      // layer are both accepted.
      for (QvDbHandle handle : {QvDbHandle(0xBAD), QvDbHandle(0), wallsId_.handle()}) {
        items.setHandle(1005, handle);
        items.skip();
      }
    });
    const auto second = xdrestItems([](QvXDataIterator& items) { items.setInt16(1070, 7); });
    QvDbObjectPtr object = carrier();
    // Read as file data because setXData() would not take these contents as they stand: the
    // applications are given by handle and the items as raw bytes.
    readFileXData(object.get(), {{appId(u"THIRD").handle(), invalid},
                                 {appId(u"MyApp").handle(), myApp},
                                 {appId(u"SECOND").handle(), second}});
    // Closes the carrier, so that the tests open it in the mode they need.
    object = nullptr;
    // Erased only after the data has been read, so the block refers to a record that was live when
    // the data arrived.
    QvDbObjectPtr(appId(u"SECOND").safeOpenObject(kQvDbForWrite))->erase(true);
  }
  // Without fixing, the object is opened for reading only, so the audit has to do its reporting
  // without write access. The lines are those gathered by the record so far, so a test that wants
  // one audit's lines passes a fresh record.
  std::vector<std::string> audited(bool fix, XdrestAuditRecord& record) {
    record.setFixErrors(fix);
    QvDbObjectPtr object = carrier(fix ? kQvDbForWrite : kQvDbForRead);
    object->audit(&record);
    return record.lines;
  }
};

TEST_F(XdrestAudit, EveryFindingIsReportedAndCountedWithFixingOff) {
  // The finding names the application by its id text, which is not a fixed string, so it is worked
  // out here. appId() finds the record although it is erased.
  const std::string secondId = symtabNarrow(qvAuditIdText(appId(u"SECOND")));
  // A snapshot of MyApp, with layers and references as handles, and of SECOND. THIRD is left out
  // because reading it throws, which is checked by itself further down.
  const auto kept = [this] {
    QvDbObjectPtr object = carrier(kQvDbForRead);
    return std::make_pair(object->impl()->xdataToResBuf(u"MyApp", true), object->xData(u"SECOND"));
  };
  const auto before = kept();
  XdrestAuditRecord record;
  EXPECT_EQ(audited(false, record),
            (std::vector<std::string>{
                "SymtabTestRecord: XData contains invalid groupcode 1006 -> Removed",
                "SymtabTestRecord: XData 1009 (1e+101,2,-1e+100) -> Set to 0",
                "SymtabTestRecord: XData handle (BAD) -> Set to Null",
                "SymtabTestRecord: XData item RegApp \"" + secondId + "\" -> Created",
            }));
  // One each for the group code, the point, the handle and the erased application. The second
  // point, the null handle and the layer handle add nothing.
  EXPECT_EQ(record.errorsFoundCount(), 4);
  EXPECT_EQ(record.errorsFixedCount(), 0);
  const auto after = kept();
  // From the application head, one step leads to the point out of range and three steps to the
  // handle 0xBAD, the two items of MyApp that fixing would change.
  const auto points = [](const QvResBufPtr& chain) {
    return std::make_pair(chain->next()->getPoint3d(), chain->next()->next()->next()->getHandle());
  };
  EXPECT_EQ(points(after.first), points(before.first)) << "nothing changes";
  EXPECT_EQ(xdrestTexts(after.second), xdrestTexts(before.second));
  EXPECT_EQ(qvCodeThrownBy([&] { carrier(kQvDbForRead)->xData(u"THIRD"); }), 67u)
      << "the invalid code is still there";
  EXPECT_TRUE(appId(u"SECOND").isErased());
}

TEST_F(XdrestAudit, FixingRepairsEachFindingAndASecondAuditFindsNothing) {
  XdrestAuditRecord record;
  // The number of lines is the same as with fixing off; what differs is the fixed count and the
  // data.
  EXPECT_EQ(audited(true, record).size(), 4u);
  EXPECT_EQ(record.errorsFixedCount(), 4);
  QvDbObjectPtr object = carrier(kQvDbForRead);
  EXPECT_TRUE(object->xData(u"THIRD").isNull()) << "the record with the invalid code is removed";
  const QvResBufPtr myApp = object->xData(u"MyApp");
  std::vector<QvGePoint3d> points;
  std::vector<QvDbHandle> handles;
  // Starts after the application head. MyApp holds only points and handles, so whatever is not
  // 1010 can be read as a handle.
  for (const QvResBuf* b = myApp->next().get(); b != nullptr; b = b->next().get()) {
    if (b->typeCode() == 1010)
      points.push_back(b->getPoint3d());
    else
      handles.push_back(b->getHandle());
  }
  // Only the coordinates out of range become 0: (1e101, 2, -1e100) turns into (0, 2, 0), and 1e99
  // is still within range.
  EXPECT_EQ(points, (std::vector<QvGePoint3d>{QvGePoint3d(0, 2, 0), QvGePoint3d(1e99, 0, 0)}));
  // The first 0 is the repaired 0xBAD, the second was null from the start, and the layer handle is
  // kept.
  EXPECT_EQ(handles, (std::vector<QvDbHandle>{0, 0, wallsId_.handle()}));
  EXPECT_FALSE(appId(u"SECOND").isErased()) << "the erased application is unerased";
  EXPECT_EQ(xdrestTexts(object->xData(u"SECOND")), (std::vector<std::string>{"SECOND", "#7"}));
  // Closes the carrier before audited() opens it for writing.
  object = nullptr;

  // A new record, so its count covers the second audit alone.
  XdrestAuditRecord again;
  EXPECT_TRUE(audited(true, again).empty());
  EXPECT_EQ(again.errorsFoundCount(), 0);
}

TEST_F(XdrestAudit, AnApplicationNamedByAnObjectMadeOutsideTheDatabaseIsRegistered) {
  // Data set before the object joined the database names its application.
  QvSmartPtr<SymtabTestRecord> loose = newRecord(u"loose");
  // Outside a database there is no table to look the name up in, so the unknown LOOSE is accepted
  // here; on a resident object it would be refused.
  loose->setXData(xdrestChain(u"LOOSE", {qvNewResBufInt16(1070, 1)}).get());
  database_->addObject(loose.get());
  XdrestAuditRecord record;
  record.setFixErrors(true);
  loose->audit(&record);
  // The data still holds a name and no record id, which is why the line shows (0) in place of an
  // id.
  EXPECT_EQ(record.lines,
            (std::vector<std::string>{"SymtabTestRecord: XData item RegApp \"(0)\" -> Created"}));
  EXPECT_FALSE(appId(u"LOOSE").isNull());
  EXPECT_EQ(xdrestTexts(loose->xData()), (std::vector<std::string>{"LOOSE", "#1"}));
}

TEST_F(XdrestAudit, DataNamingItsApplicationIsJudgedByTheLiveRecordOfThatNameInAnyCase) {
  // Data set before the object joined the database names its application by name.
  struct Case {
    const char16_t* app;
    bool reported;
  };
  // MyApp and THIRD are live and are found in any case. SECOND has a record, but an erased one, so
  // it is reported just like NONE, which has no record at all.
  const Case cases[] = {
      {u"MyApp", false}, {u"MYAPP", false}, {u"third", false}, {u"SECOND", true}, {u"NONE", true}};
  for (const Case& c : cases) {
    QvSmartPtr<SymtabTestRecord> loose = newRecord(u"loose");
    loose->setXData(xdrestChain(c.app, {qvNewResBufInt16(1070, 1)}).get());
    database_->addObject(loose.get());
    XdrestAuditRecord record;
    // Fixing is not turned on, so no case registers or unerases an application that a later case
    // relies on.
    loose->audit(&record);
    EXPECT_EQ(record.lines, c.reported ? std::vector<std::string>{"SymtabTestRecord: XData item RegApp \"(0)\" -> Created"}
                                       : std::vector<std::string>{})
        << symtabNarrow(c.app);
    loose->erase();
  }
}

// A finding is reported wherever it lies among its record's items, after items that need no
// report (a point in range, a plain number) as well as first, and a record of such items
// alone is reported nothing.
TEST_F(XdrestAudit, AFindingIsReportedWhereverItLiesInItsRecord) {
  // Ends with skip(), so a finding set next lands behind these items and does not overwrite them.
  const auto inRange = [](QvXDataIterator& items) {
    items.setPoint3d(1010, QvGePoint3d(1, 2, 3));
    items.skip();
    items.setInt16(1070, 4);
    items.skip();
  };
  // 1e100 itself is already out of range, while 1e99 in the fixture is not.
  const auto farPoint = [](QvXDataIterator& items) { items.setPoint3d(1011, QvGePoint3d(0, 1e100, 0)); };
  const auto lostHandle = [](QvXDataIterator& items) { items.setHandle(1005, 0xBAD); };
  const std::string pointLine = "SymtabTestRecord: XData 1010 (0,1e+100,0) -> Set to 0";
  const std::string handleLine = "SymtabTestRecord: XData handle (BAD) -> Set to Null";
  const std::string codeLine = "SymtabTestRecord: XData contains invalid groupcode 1006 -> Removed";
  const auto farPointThenLostHandle = [&](QvXDataIterator& items) {
    farPoint(items);
    items.skip();
    lostHandle(items);
  };
  const struct {
    const char* what;
    std::function<void(QvXDataIterator&)> finding;
    bool invalidCode;
    std::vector<std::string> lines;
  } cases[] = {{"a point out of range", farPoint, false, {pointLine}},
               {"a handle leading nowhere", lostHandle, false, {handleLine}},
               {"an invalid group code", nullptr, true, {codeLine}},
               {"a point out of range, then a handle leading nowhere", farPointThenLostHandle, false,
                {pointLine, handleLine}},
               {"nothing", nullptr, false, {}}};
  // Each case runs twice, with the finding before and then after the clean items. The expected
  // lines are the same both times.
  for (const bool first : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (first ? " first" : " after clean items"));
      std::vector<std::uint8_t> items = xdrestItems([&](QvXDataIterator& at) {
        if (!first) inRange(at);
        // An empty function marks the cases whose finding is not made through the iterator: the
        // invalid code, added as bytes below, and the case without a finding.
        if (c.finding) c.finding(at);
      });
      // Has to be added before the trailing clean items, so that in the first pass the invalid
      // code really comes first.
      if (c.invalidCode) items.insert(items.end(), {6, 0});
      if (first) {
        // The clean items are built in a buffer of their own and joined on as bytes, so the
        // finding needs no closing skip().
        const std::vector<std::uint8_t> after = xdrestItems(inRange);
        items.insert(items.end(), after.begin(), after.end());
      }
      // Reading replaces the whole block of the carrier, so the four findings set up by the
      // fixture do not show in these lines.
      readFileXData(carrier().get(), {{appId(u"MyApp").handle(), items}});
      XdrestAuditRecord record;
      EXPECT_EQ(audited(false, record), c.lines);
    }
  }
}

// Uses the plain fixture and a new object per case, so nothing but the one record of MyApp can be
// reported. A handle under 1003, a layer, gives the same line as one under 1005.
TEST_F(XdrestTables, HandlesAndInvalidCodesAreFoundInRecordsOfAnyOtherItems) {
  // One record of MyApp per case, read as a file's: what the audit says of it, fixing off.
  const std::string handle = "SymtabTestRecord: XData handle (BAD) -> Set to Null";
  const std::string invalid = "SymtabTestRecord: XData contains invalid groupcode 1006 -> Removed";
  struct Case {
    const char* name;
    std::function<void(QvXDataIterator&)> fill;
    std::vector<std::uint8_t> after;  // bytes appended to the items
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a handle alone", [](QvXDataIterator& items) { items.setHandle(1005, 0xBAD); }, {}, {handle}},
      {"a layer handle alone", [](QvXDataIterator& items) { items.setHandle(1003, 0xBAD); }, {}, {handle}},
      {"a handle after an integer and a text",
       [](QvXDataIterator& items) {
         items.setInt16(1070, 7);
         items.skip();
         items.setString(1000, u"text");
         items.skip();
         items.setHandle(1005, 0xBAD);
       },
       {},
       {handle}},
      {"an invalid code after an integer", [](QvXDataIterator& items) { items.setInt16(1070, 7); }, {6, 0}, {invalid}},
      {"an integer and a text", [](QvXDataIterator& items) {
         items.setInt16(1070, 7);
         items.skip();
         items.setString(1000, u"text");
       }, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data = xdrestItems(c.fill);
    // Appends the raw bytes right behind the last item; for cases without such bytes this adds
    // nothing.
    data.insert(data.end(), c.after.begin(), c.after.end());
    QvSmartPtr<SymtabTestRecord> record = newRecord(u"case");
    database_->addObject(record.get());
    readFileXData(record.get(), {{appId(u"MyApp").handle(), data}});
    XdrestAuditRecord log;
    record->audit(&log);
    EXPECT_EQ(log.lines, c.lines) << c.name;
    record->erase();
  }
}
