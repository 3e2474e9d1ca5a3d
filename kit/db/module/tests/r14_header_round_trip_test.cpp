// Header values an R13 or R14 file has no place for travel in the header round-trip
// dictionary: a save as R14 writes them, a load of that file puts them back and takes the
// entries out; a damaged entry ends the reading with a warning and never stops the load.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/versions/color_material_round_trip.h"
#include "kit/db/versions/r14_header_round_trip.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Host services that keep every warning.
class WarningsKept : public QvDbHostAppServices {
 public:
  // Kept in order of arrival, so a test can compare the whole list and notice a missing, extra or
  // repeated warning.
  void warnText(const QvString& text) override { warnings.push_back(qvText(text)); }
  std::vector<std::u16string> warnings;
};

QvResBufPtr text(int code, const char16_t* value) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(value);
  return item;
}

// items linked into one chain.
QvResBufPtr chain(const std::vector<QvResBufPtr>& items) {
  // Links each item to the one after it and hands back the first. The list must hold at least one
  // item, since front() of an empty vector is undefined.
  for (std::size_t i = 1; i < items.size(); ++i) items[i - 1]->setNext(items[i].get());
  return items.front();
}

// A "DSTYLE" list opened, holding items after its brace.
QvResBufPtr dimList(std::initializer_list<QvResBufPtr> items) {
  // The closing brace is left to the caller, which lets a case store a list that ends without one.
  std::vector<QvResBufPtr> all{text(1000, u"DSTYLE"), text(1002, u"{")};
  all.insert(all.end(), items);
  return chain(all);
}

class R14HeaderRoundTripTest : public KwriteTest {
 protected:
  // The round-trip dictionary of database, null without one.
  static QvDbDictionaryPtr roundTripOf(QvDbDatabase& database) {
    QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    return QvDbDictionaryPtr::cast(named->openEntry(kQvHeaderRoundTripName, kQvDbForWrite).get());
  }
  // Adds an empty round-trip dictionary to the named objects and returns it still open. The tests
  // release it before they call the reader or the writer, which open it themselves.
  static QvDbDictionaryPtr newRoundTrip(QvDbDatabase& database) {
    QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    QvDbDictionaryPtr roundTrip = QvDbDictionary::newInstance();
    named->putEntry(kQvHeaderRoundTripName, roundTrip.get());
    return roundTrip;
  }
  static void put(QvDbDictionary& roundTrip, const char16_t* name, const QvResBufPtr& items) {
    QvDbXrecordPtr xrecord = qvNewRoundTripXrecord();
    // The xrecord enters the dictionary before it gets its items, so it already belongs to the
    // database when they are assigned.
    roundTrip.putEntry(name, xrecord.get());
    xrecord->assignData(items.get());
  }
  // The items of the entry name; null when there is none.
  static QvResBufPtr itemsOf(QvDbDatabase& database, const char16_t* name) {
    const QvDbDictionaryPtr roundTrip = roundTripOf(database);
    // A missing dictionary and a missing entry give the same null, so a null result shows that the
    // entry is gone but not whether the dictionary is.
    if (!roundTrip) return QvResBufPtr();
    const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(roundTrip->openEntry(name, kQvDbForRead).get());
    return xrecord ? xrecord->dataAsResBufChain() : QvResBufPtr();
  }
  static QvDbObjectId addUcs(QvDbDatabase& database, const char16_t* name) {
    return kwriteRecord(database.ucsTableId(), QvDbUCSTableRecord::newInstance().get(), name);
  }
};

// Takes the values through a whole save and load: set on one database, written as version 21,
// which is R14, and compared on a second database read from those bytes.
TEST_F(R14HeaderRoundTripTest, ValuesSavedAsR14ComeBackAndTheEntriesAreTakenOut) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  // One UCS serves as the target of three references below: the paper base, the model base and the
  // model's orthographic reference.
  const QvDbObjectId ucs = addUcs(*database, u"Tilted");
  database->assignTSTACKALIGN(2);
  database->assignTSTACKSIZE(90);
  database->assignHYPERLINKBASE(u"http://mill.example/");
  database->assignSTYLESHEET(u"mill.stb");
  database->assignCELWEIGHT(35);
  database->assignENDCAPS(2);
  database->assignJOINSTYLE(3);
  database->assignLWDISPLAY(1);
  // The switches are set against their defaults: LWDISPLAY is off in a new drawing, while XEDIT,
  // EXTNAMES and PSTYLEMODE are on. A value lost on the way would come back as the default and
  // fail.
  database->assignXEDIT(0);
  database->assignEXTNAMES(0);
  // Set in the header itself, where its neighbours go through assign methods.
  database->databaseImpl()->header.pstylemode = 0;
  database->assignOLESTARTUP(1);
  database->assignINSUNITS(6);
  database->assignCEPSNTYPE(1);
  database->assignFINGERPRINTGUID(u"{11111111-2222-4333-8444-555555555555}");
  database->assignPSVPSCALE(0.5);
  database->assignPUCSORTHOVIEW(3);
  database->assignPUCSBASE(ucs);
  database->assignPUCSORGTOP(QvGePoint3d(1, 2, 3));
  database->assignUCSORTHOVIEW(5);
  database->assignUCSBASE(ucs);
  database->assignUCSORGBACK(QvGePoint3d(-4, 5, 6));
  // This reference lies among the values kept from a file, not in the header, and has to make the
  // same trip.
  database->databaseImpl()->fileValues.modelUcsOrthoRefId = ucs;
  // Dimension variables an R14 header has no place for.
  database->assignDIMDSEP(44);
  database->assignDIMALTRND(0.25);
  database->assignDIMLWD(35);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 21);
  std::string dump;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "r14-round-trip.dwg", &dump), 0) << dump;

  QvDbDatabasePtr read = loaderRead(bytes, false);
  EXPECT_EQ(read->valueTSTACKALIGN(), 2);
  EXPECT_EQ(read->valueTSTACKSIZE(), 90);
  EXPECT_EQ(read->valueHYPERLINKBASE(), QvString(u"http://mill.example/"));
  EXPECT_EQ(read->valueSTYLESHEET(), QvString(u"mill.stb"));
  EXPECT_EQ(read->valueCELWEIGHT(), 35);
  EXPECT_EQ(read->valueENDCAPS(), 2);
  EXPECT_EQ(read->valueJOINSTYLE(), 3);
  EXPECT_EQ(read->valueLWDISPLAY(), 1);
  EXPECT_EQ(read->valueXEDIT(), 0);
  EXPECT_EQ(read->valueEXTNAMES(), 0);
  EXPECT_EQ(read->valuePSTYLEMODE(), 0);
  EXPECT_EQ(read->valueOLESTARTUP(), 1);
  EXPECT_EQ(read->valueINSUNITS(), 6);
  EXPECT_EQ(read->valueCEPSNTYPE(), 1);
  EXPECT_EQ(read->valueFINGERPRINTGUID(), QvString(u"{11111111-2222-4333-8444-555555555555}"));
  EXPECT_EQ(read->valuePSVPSCALE(), 0.5);
  EXPECT_EQ(read->valuePUCSORTHOVIEW(), 3);
  // The read drawing is another database with ids of its own, so references are compared by
  // handle, which the file preserves.
  EXPECT_EQ(read->valuePUCSBASE().handle(), ucs.handle());
  EXPECT_EQ(read->valuePUCSORGTOP(), QvGePoint3d(1, 2, 3));
  EXPECT_EQ(read->valueUCSORTHOVIEW(), 5);
  EXPECT_EQ(read->valueUCSBASE().handle(), ucs.handle());
  EXPECT_EQ(read->valueUCSORGBACK(), QvGePoint3d(-4, 5, 6));
  EXPECT_EQ(read->databaseImpl()->fileValues.modelUcsOrthoRefId.handle(), ucs.handle());
  // 44 is the comma. The drawing is imperial, where the separator falls back to 46, the full stop,
  // so 44 can come only from the stored list.
  EXPECT_EQ(read->valueDIMDSEP(), 44);
  EXPECT_EQ(read->valueDIMALTRND(), 0.25);
  EXPECT_EQ(read->valueDIMLWD(), 35);
  // Every entry was taken: the dictionary went with the colour and material records' read.
  EXPECT_TRUE(roundTripOf(*read).isNull());
}

// Calls the writer directly, without saving a file, and inspects the entries it leaves in the
// dictionary.
TEST_F(R14HeaderRoundTripTest, WriterPacksTheFlagsAndListsOnlyTheDimensionVariablesOffTheirDefaults) {
  struct Case {
    const char* what;
    int measurement;
    double dimasz;
    bool listed;
  };
  // The default depends on the measurement: 2.5 for metric and 0.18 for imperial. The same 2.5 is
  // therefore left out in the first case and listed in the last, and 0.18 is listed for a metric
  // drawing.
  const Case cases[] = {{"metric at its default", 1, 2.5, false},
                        {"metric off its default", 1, 0.18, true},
                        {"imperial off its default", 0, 2.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, c.measurement);
    database->assignDIMASZ(c.dimasz);
    qvWriteR14HeaderRoundTrip(*database);
    // The pair of DIMASZ (group 41) in the list of the variables off their defaults.
    const QvResBufPtr list = itemsOf(*database, u"DIMSTYLEDATA");
    // The list exists even when DIMASZ is at its default, because the text style is in it, so the
    // first case still has a list to search.
    ASSERT_FALSE(list.isNull()) << "DIMTXSTY names the Standard style";
    EXPECT_EQ(list->getString(), QvString(u"DSTYLE"));
    QvResBufPtr value;
    // Starts after the DSTYLE name. Each variable is a 1070 item holding its group, followed by an
    // item holding its value: 1070 with 41, then 40 with 2.5. The loop stops at the last item, so
    // there is a next one to take as the value.
    for (QvResBufPtr at = list->next(); at && at->next(); at = at->next())
      if (at->typeCode() == 1070 && at->getInt16() == 41) value = at->next();
    ASSERT_EQ(!value.isNull(), c.listed);
    if (c.listed) {
      EXPECT_EQ(value->typeCode(), 40);
      EXPECT_EQ(value->getDouble(), c.dimasz);
    }
    // The default lineweight (by layer) is index 29; LWDISPLAY off and XEDIT, EXTNAMES and
    // PSTYLEMODE on by default give bits 9, 11 and 13.
    EXPECT_EQ(itemsOf(*database, u"LWETCUNION")->getInt32(), 29 | (1 << 9) | (1 << 11) | (1 << 13));
    // Written although nothing moved it from its default of 70, unlike the dimension variables,
    // which are listed when they differ.
    EXPECT_EQ(itemsOf(*database, u"TSTACKSIZE")->getInt32(), 70);
  }
}

// The writer makes the dictionary anew: what an earlier load left there is erased with it, and
// entries naming a dictionary depend on the drawing having that dictionary.
TEST_F(R14HeaderRoundTripTest, WriterLeavesOutDictionariesTheDrawingLacksAndReplacesAStaleRecord) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbDictionaryPtr stale = newRoundTrip(*database);
  // The ids are noted now because the objects are erased by the writer, and an id can still be
  // asked about that afterwards.
  const QvDbObjectId staleId = stale->objectId();
  // An entry the load left in it goes with it, never staying behind without its owner.
  put(*stale, u"CEPSNID", qvNewResBufInt32(90, 0));
  const QvDbObjectId leftId = stale->lookupId(u"CEPSNID");
  stale.release();
  {
    // The inner scope lets go of the named objects dictionary before the writer has to change it.
    QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    QvDbObjectPtr(named->openEntry(u"ACAD_PLOTSETTINGS", kQvDbForWrite))->erase();
  }
  qvWriteR14HeaderRoundTrip(*database);
  EXPECT_TRUE(staleId.isErased());
  EXPECT_TRUE(leftId.isErased());
  // The writer gives this drawing no CEPSNID of its own, so finding one here would mean that the
  // stale entry had been carried over.
  EXPECT_TRUE(itemsOf(*database, u"CEPSNID").isNull());
  EXPECT_FALSE(itemsOf(*database, u"LAYOUTDICT").isNull());
  // The plot settings dictionary was erased above, so its entry is left out, while the layout
  // dictionary still exists and keeps its entry.
  EXPECT_TRUE(itemsOf(*database, u"PLOTSETDICT").isNull());
  EXPECT_FALSE(itemsOf(*database, u"UCSORTHOREF").isNull());
}

// Reading stored entries: what is applied, what is warned about, what stays in the dictionary.
TEST_F(R14HeaderRoundTripTest, ReaderAppliesInOrderAndStopsWithAWarningAtADamagedEntry) {
  // Each case fills a fresh dictionary, names the exact warnings expected, where an empty list
  // means none at all, and then checks the database after the read.
  struct Case {
    const char* what;
    std::function<void(QvDbDictionary&, QvDbDatabase&)> store;
    std::vector<std::u16string> warnings;
    std::function<void(QvDbDatabase&)> check;
  };
  // In the first case 65537 is 65536 + 1, so its low 16 bits leave 1. The cut is silent: no
  // warning is expected.
  const Case cases[] = {
      {"a 32-bit stacking value is cut to 16 bits",
       [](QvDbDictionary& r, QvDbDatabase&) { put(r, u"TSTACKALIGN", qvNewResBufInt32(90, 65537)); },
       {},
       [](QvDbDatabase& d) { EXPECT_EQ(d.valueTSTACKALIGN(), 1); }},
      {"an entry of the wrong code ends the reading after it",
       [](QvDbDictionary& r, QvDbDatabase&) {
         // Three entries show where the reading stops: the first is good, the second has code 70
         // with a 16-bit value, and the third is good but comes after the damage.
         put(r, u"TSTACKSIZE", qvNewResBufInt32(90, 50));
         put(r, u"INSUNITS", qvNewResBufInt16(70, 6));
         put(r, u"CEPSNTYPE", qvNewResBufInt32(90, 1));
       },
       {u"Invalid RoundTripR14 data"},
       [](QvDbDatabase& d) {
         EXPECT_EQ(d.valueTSTACKSIZE(), 50);
         EXPECT_EQ(d.valueINSUNITS(), 1);
         EXPECT_EQ(d.valueCEPSNTYPE(), 0);
         // The damaged entry is taken out although its value was not applied, while the one after
         // it stays in the dictionary unread.
         EXPECT_TRUE(itemsOf(d, u"INSUNITS").isNull());
         EXPECT_FALSE(itemsOf(d, u"CEPSNTYPE").isNull());
         EXPECT_TRUE(itemsOf(d, u"TSTACKSIZE").isNull());
       }},
      {"a UCS base naming a layer is passed over",
       [](QvDbDictionary& r, QvDbDatabase& d) {
         // The id is valid but names a layer, not a UCS. Unlike a wrong code, this gives no
         // warning and leaves the base null.
         QvResBufPtr item = QvResBuf::create(340);
         item->setObjectId(d.layerZeroId());
         put(r, u"PUCSBASE", item);
       },
       {},
       [](QvDbDatabase& d) { EXPECT_TRUE(d.valuePUCSBASE().isNull()); }},
      {"a refused value ends the reading",
       [](QvDbDictionary& r, QvDbDatabase&) {
         // The code is right here and the value is not: 500 is refused, the size stays at 70, and
         // the good entry after it is not reached.
         put(r, u"TSTACKSIZE", qvNewResBufInt32(90, 500));
         put(r, u"HYPERLINKBASE", text(1, u"kept"));
       },
       {u"Invalid RoundTripR14 data"},
       [](QvDbDatabase& d) {
         EXPECT_EQ(d.valueTSTACKSIZE(), 70);
         EXPECT_FALSE(itemsOf(d, u"HYPERLINKBASE").isNull());
       }},
      {"a dimension list not named DSTYLE changes nothing",
       [](QvDbDictionary& r, QvDbDatabase&) {
         // Apart from its name the list is well formed, with a pair that would set DIMASZ to 0.5.
         // DIMASZ staying at 0.18 shows that the name is checked before any pair is applied.
         put(r, u"DIMSTYLEDATA", chain({text(1000, u"OTHER"), text(1002, u"{"), qvNewResBufInt16(1070, 41),
                                        qvNewResBufDouble(40, 0.5), text(1002, u"}")}));
       },
       {u"Invalid RoundTripR14 data"},
       [](QvDbDatabase& d) { EXPECT_EQ(d.valueDIMASZ(), 0.18); }},
      {"a pair of the wrong kind is warned about, the pairs after it apply, unknown codes are passed over",
       [](QvDbDictionary& r, QvDbDatabase&) {
         // Traced by pairs: 41 comes with a text and is warned about, 999 is unknown and skipped
         // without a warning, and 140 sets DIMTXT to 0.3. One warning is expected for the whole
         // list.
         put(r, u"DIMSTYLEDATA",
             (dimList({qvNewResBufInt16(1070, 41), text(1, u"big"), qvNewResBufInt16(1070, 999),
                             qvNewResBufInt16(70, 1), qvNewResBufInt16(1070, 140), qvNewResBufDouble(40, 0.3),
                             text(1002, u"}")})));
       },
       {u"Invalid ResBuf with DimStyle data"},
       [](QvDbDatabase& d) {
         EXPECT_EQ(d.valueDIMASZ(), 0.18);
         EXPECT_EQ(d.valueDIMTXT(), 0.3);
       }},
      {"a list without its closing brace keeps the pairs before the end",
       [](QvDbDictionary& r, QvDbDatabase&) {
         // The pair 41 and 0.5 is applied as it is met, and the missing brace is noticed only at
         // the end of the chain, so the warning does not take the value back.
         put(r, u"DIMSTYLEDATA", (dimList({qvNewResBufInt16(1070, 41), qvNewResBufDouble(40, 0.5)})));
       },
       {u"Invalid RoundTripR14 data"},
       [](QvDbDatabase& d) { EXPECT_EQ(d.valueDIMASZ(), 0.5); }},
      {"a metric drawing's list without the decimal separator leaves it at the metric comma",
       [](QvDbDictionary& r, QvDbDatabase& d) {
         // The database was created imperial and is turned metric before the read, so the reader
         // has to go by the measurement the drawing has at that moment.
         d.assignMEASUREMENT(1);
         put(r, u"DIMSTYLEDATA", (dimList({qvNewResBufInt16(1070, 41), qvNewResBufDouble(40, 0.5), text(1002, u"}")})));
       },
       {},
       [](QvDbDatabase& d) {
         EXPECT_EQ(d.valueDIMDSEP(), 44);
         EXPECT_EQ(d.valueDIMASZ(), 0.5);
       }},
      {"an imperial drawing takes the separator its list holds",
       [](QvDbDictionary& r, QvDbDatabase& d) {
         // 59 is neither the imperial default nor the listed value, so the 44 found afterwards
         // must have come from the pair with group 278.
         d.assignDIMDSEP(59);
         put(r, u"DIMSTYLEDATA", (dimList({qvNewResBufInt16(1070, 278), qvNewResBufInt16(70, 44), text(1002, u"}")})));
       },
       {},
       [](QvDbDatabase& d) { EXPECT_EQ(d.valueDIMDSEP(), 44); }},
      {"an imperial drawing's list without the separator leaves it at the full stop",
       [](QvDbDictionary& r, QvDbDatabase& d) {
         // Starting from 44 shows that the reader sets the separator itself: a list without it
         // gives 46, not whatever the drawing held before.
         d.assignDIMDSEP(44);
         put(r, u"DIMSTYLEDATA", (dimList({qvNewResBufInt16(1070, 41), qvNewResBufDouble(40, 0.5), text(1002, u"}")})));
       },
       {},
       [](QvDbDatabase& d) { EXPECT_EQ(d.valueDIMDSEP(), 46); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the database, which is given its address, so that it is destroyed after it.
    QvStaticRxObject<WarningsKept> services;
    QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
    QvDbDictionaryPtr roundTrip = newRoundTrip(*database);
    c.store(*roundTrip, *database);
    // Lets go of the dictionary opened for write before the reader opens it and takes entries out.
    roundTrip.release();
    qvReadR14HeaderRoundTrip(*database);
    EXPECT_EQ(services.warnings, c.warnings);
    c.check(*database);
  }
}

// Two edge cases of the dictionary itself: with none the reader returns quietly, and with another
// kind of object under its name it fails.
TEST_F(R14HeaderRoundTripTest, ReaderWithoutARecordChangesNothingAndRefusesAnotherObjectInItsPlace) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvString guid = database->valueFINGERPRINTGUID();
  qvReadR14HeaderRoundTrip(*database);
  EXPECT_EQ(database->valueFINGERPRINTGUID(), guid);
  {
    QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    named->putEntry(kQvHeaderRoundTripName, qvNewRoundTripXrecord().get());
  }
  // An xrecord where the dictionary belongs ends in an error code, not in the warning that a
  // damaged entry gives.
  EXPECT_EQ(loaderCodeOf([&] { qvReadR14HeaderRoundTrip(*database); }), eQvNotThatKindOfClass);
}

}  // namespace
