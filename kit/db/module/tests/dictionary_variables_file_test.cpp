// Header variables that an R2000 header has no place for travel as dictionary variables of
// "AcDbVariableDictionary": a save writes only what differs from the stored (or absent) value,
// a load hands every stored value to the header's setters, and a value the setter refuses is
// reported and its variable erased, never stored raw.
#include <gtest/gtest.h>

#include <string>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/versions/color_material_round_trip.h"
#include "kit/db/versions/dictionary_variables.h"
#include "kit/db/versions/header_2007_round_trip.h"
#include "kit/db/versions/header_variables_in_dictionary.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Host services that keep every warning.
class WarningsKept : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { warnings.push_back(qvText(text)); }
  std::vector<std::u16string> warnings;
};

class DictionaryVariablesTest : public KwriteTest {
 protected:
  // The variable dictionary of database (null when it has none).
  static QvDbDictionaryPtr variablesOf(QvDbDatabase& database) {
    QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    return QvDbDictionaryPtr::cast(named->openEntry(kQvVariableDictionaryName, kQvDbForRead).get());
  }
  // The stored text of name; "(none)" when there is no such entry.
  static std::u16string storedText(QvDbDatabase& database, const char16_t* name) {
    const QvDbDictionaryPtr variables = variablesOf(database);
    if (!variables) return u"(none)";
    const QvDbDictionaryVarPtr variable = QvDbDictionaryVarPtr::cast(variables->openEntry(name, kQvDbForRead).get());
    return variable ? qvText(variable->value()) : u"(none)";
  }
  static void store(QvDbDatabase& database, const char16_t* name, const char16_t* text) {
    QvDbDictionaryPtr variables;
    qvOpenDictionaryVar(database, variables, name, kQvDbForWrite)->setValue(text);
  }
};

TEST_F(DictionaryVariablesTest, NewerHeaderVariablesSavedAsR2000ComeBackThroughTheHeader) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  database->assignLIGHTINGUNITS(2);
  database->assignLAYEREVAL(0);
  database->assignHPORIGIN(QvGePoint2d(1.5, -2.0));
  database->assignMSOLESCALE(0.25);
  database->assignOBSCUREDCOLOR(5);
  database->assignPROJECTNAME(u"Mill");
  database->assignHPINHERIT(1);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  std::string dump;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "r01b-variables.dwg", &dump), 0) << dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "r01b-variables-dump.dwg"), &dump), 0) << dump;
  for (const char* expected : {" 3 \"AcDbVariableDictionary\"", " 3 \"LIGHTINGUNITS\"", " 3 \"OBSCOLOR\"",
                               " 1 \"1.500000;-2.000000\"", " 1 \"0.250000\"", " 1 \"Mill\"",
                               " 3 \"DIMASSOC\"", " 3 \"HIDETEXT\"", " 3 \"XCLIPFRAME\""})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected;
  // Values equal to what a missing entry stands for get no entry.
  for (const char* absent : {" 3 \"LAYERNOTIFY\"", " 3 \"SORTENTS\"", " 3 \"OBSCUREDCOLOR\""})
    EXPECT_EQ(dump.find(absent), std::string::npos) << absent;

  QvDbDatabasePtr read = loaderRead(bytes, false);
  EXPECT_EQ(read->valueLIGHTINGUNITS(), 2);
  EXPECT_EQ(read->valueLAYEREVAL(), 0);
  EXPECT_EQ(read->valueHPORIGIN(), QvGePoint2d(1.5, -2.0));
  EXPECT_EQ(read->valueMSOLESCALE(), 0.25);
  EXPECT_EQ(read->valueOBSCUREDCOLOR(), 5);
  EXPECT_EQ(read->valuePROJECTNAME(), QvString(u"Mill"));
  EXPECT_EQ(read->valueHPINHERIT(), 1);
  // The entries stay for the next save to compare against: a drawing written by a newer
  // program keeps what it stored there through a re-save.
  EXPECT_EQ(storedText(*read, u"LIGHTINGUNITS"), u"2");
  EXPECT_EQ(storedText(*read, u"OBSCOLOR"), u"5");
  // A second save of what was read stores nothing new: the same bytes.
  EXPECT_EQ(kwriteBytes(*read, 23), kwriteBytes(*read, 23));
}

// The update rule: an entry is written only when its stored value (the absent value without an
// entry) differs from the header's; the short entry names keep their names.
TEST_F(DictionaryVariablesTest, ASaveWritesOnlyTheVariablesWhoseStoredValueDiffers) {
  struct Case {
    const char* what;
    const char16_t* name;
    const char16_t* stored;  // null: no entry
    void (*set)(QvDbDatabase&);
    const char16_t* after;
  };
  const Case cases[] = {
      {"no entry, value as absent", u"LAYERNOTIFY", nullptr, [](QvDbDatabase& d) { d.assignLAYERNOTIFY(15); }, u"(none)"},
      {"no entry, value differs", u"LAYERNOTIFY", nullptr, [](QvDbDatabase& d) { d.assignLAYERNOTIFY(0); }, u"0"},
      {"short name kept", u"OBSCOLOR", u"1", [](QvDbDatabase& d) { d.assignOBSCUREDCOLOR(257); }, u"257"},
      {"empty text counts as absent", u"LAYEREVAL", u"", [](QvDbDatabase& d) { d.assignLAYEREVAL(1); }, u""},
      {"empty text, value differs", u"LAYEREVAL", u"", [](QvDbDatabase& d) { d.assignLAYEREVAL(0); }, u"0"},
      {"same integer in another spelling", u"FIELDEVAL", u"007", [](QvDbDatabase& d) { d.assignFIELDEVAL(7); }, u"007"},
      {"same real in another spelling", u"MSOLESCALE", u"1.0", [](QvDbDatabase& d) { d.assignMSOLESCALE(1.0); }, u"1.0"},
      {"real differs", u"MSOLESCALE", u"1.0", [](QvDbDatabase& d) { d.assignMSOLESCALE(0.5); }, u"0.500000"},
      {"point within tolerance", u"HPORIGIN", u"1.000000;2.000000",
       [](QvDbDatabase& d) { d.assignHPORIGIN(QvGePoint2d(1.0 + 1e-12, 2.0)); }, u"1.000000;2.000000"},
      {"text compared with case", u"PROJECTNAME", u"mill", [](QvDbDatabase& d) { d.assignPROJECTNAME(u"Mill"); }, u"Mill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    if (c.stored != nullptr) store(*database, c.name, c.stored);
    c.set(*database);
    qvSaveHeaderVarsForOlderVersion(*database);
    EXPECT_EQ(storedText(*database, c.name), c.after);
  }
}

// An entry of another class under a variable's name stays as it is, unread, through every
// update of the variable in the variable dictionary given (the value to store differing from
// the absent one).
TEST_F(DictionaryVariablesTest, UpdatesLeaveAnEntryOfAnotherClassUnderTheName) {
  struct Case {
    const char* what;
    const char16_t* name;
    void (*update)(QvDbDatabase&);
  };
  const Case cases[] = {
      {"text update", u"CANNOSCALE",
       [](QvDbDatabase& d) {
         QvDbDictionaryPtr variables = variablesOf(d);
         qvSetDictionaryVarText(d, variables, u"CANNOSCALE", u"1:1", u"");
       }},
      {"integer update", u"FRAME",
       [](QvDbDatabase& d) {
         QvDbDictionaryPtr variables = variablesOf(d);
         qvSetDictionaryVarInt(d, variables, u"FRAME", 2, 3);
       }},
      {"save for an older version", u"LAYERNOTIFY",
       [](QvDbDatabase& d) {
         d.assignLAYERNOTIFY(0);
         qvSaveHeaderVarsForOlderVersion(d);
       }},
      {"save for a newer version", u"LIGHTINGUNITS",
       [](QvDbDatabase& d) {
         d.assignLIGHTINGUNITS(2);
         qvSaveHeaderVarsForNewerVersion(d);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    store(*database, u"SORTENTS", u"3");  // the variable dictionary
    QvDbObjectId entry;
    {
      QvDbDictionaryPtr variables = variablesOf(*database);
      variables->upgradeToWrite();
      entry = variables->putEntry(c.name, QvDbXrecord::newInstance().get());
    }
    EXPECT_EQ(qvCodeThrownBy([&] { c.update(*database); }), eQvOk);
    EXPECT_EQ(variablesOf(*database)->lookupId(c.name), entry);
    EXPECT_EQ(storedText(*database, c.name), u"(none)");
  }
}

TEST_F(DictionaryVariablesTest, ASaveWithoutRoundTripDropsTheVariablesEveryVersionKeeps) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  store(*database, u"LIGHTINGUNITS", u"2");
  store(*database, u"SORTENTS", u"3");
  qvDropHeaderVarsForOlderVersion(*database);
  EXPECT_EQ(storedText(*database, u"LIGHTINGUNITS"), u"(none)");
  EXPECT_EQ(storedText(*database, u"SORTENTS"), u"3");
}

TEST_F(DictionaryVariablesTest, ANewerSaveOfDefaultsMakesNoVariableDictionary) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  qvSaveHeaderVarsForNewerVersion(*database);
  EXPECT_FALSE(variablesOf(*database));
  database->assignSKYSTATUS(2);
  qvSaveHeaderVarsForNewerVersion(*database);
  EXPECT_EQ(storedText(*database, u"SKYSTATUS"), u"2");
  EXPECT_EQ(storedText(*database, u"DIMASSOC"), u"(none)");
}

// Loading: every stored value goes through the header's setter; a refused one is reported
// (an audit line when the load audits, else the host's warning) and its variable erased when
// the audit fixes or outside an audit, and the variables after it are still applied.
TEST_F(DictionaryVariablesTest, StoredValuesTheSetterRefusesAreReportedAndDropped) {
  struct Case {
    const char* what;
    bool audit;
    bool fix;
    int found;
    int fixed;
    bool erased;
  };
  const Case cases[] = {{"outside an audit", false, false, 0, 0, true},
                        {"audit without fixing", true, false, 3, 0, false},
                        {"audit fixing", true, true, 3, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvStaticRxObject<WarningsKept> services;
    QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
    store(*database, u"LAYERNOTIFY", u"99");      // outside -63..63
    store(*database, u"DWFFRAME", u"9");           // outside 0..2
    store(*database, u"OBSLTYPE", u"40");          // outside 0..11, under its short name
    store(*database, u"LIGHTINGUNITS", u"2");
    QvDbAuditInfo audit;
    audit.setFixErrors(c.fix);
    qvLoadHeaderVarsFromOlderFile(*database, c.audit ? &audit : nullptr);
    EXPECT_EQ(database->valueLAYERNOTIFY(), 15);
    EXPECT_EQ(database->valueOBSCUREDLTYPE(), 0);
    EXPECT_EQ(database->valueDWFFRAME(), 2);
    EXPECT_EQ(database->valueLIGHTINGUNITS(), 2);
    EXPECT_EQ(audit.errorsFoundCount(), c.found);
    EXPECT_EQ(audit.errorsFixedCount(), c.fixed);
    EXPECT_EQ(storedText(*database, u"LAYERNOTIFY"), c.erased ? u"(none)" : u"99");
    EXPECT_EQ(storedText(*database, u"OBSLTYPE"), c.erased ? u"(none)" : u"40");
    // An erased variable leaves no entry behind in its dictionary.
    if (c.erased) EXPECT_EQ(variablesOf(*database)->entryCount(), 1);
    if (c.audit) {
      EXPECT_TRUE(services.warnings.empty());
    } else {
      ASSERT_EQ(services.warnings.size(), 3u);
      EXPECT_EQ(services.warnings[0], u"Cannot set LAYERNOTIFY to that value.");
      EXPECT_EQ(services.warnings[1], u"Cannot set OBSCUREDLTYPE to that value.");
      EXPECT_EQ(services.warnings[2], u"Cannot set DWFFRAME to that value.");
    }
  }
}

TEST_F(DictionaryVariablesTest, ALoadNormalisesIndexctlKeepsShortNamesAndTakesOutTheSolidSizes) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  store(*database, u"INDEXCTL", u"7");
  store(*database, u"OBSCOLOR", u"5");
  store(*database, u"PSOLWIDTH", u"2.000000");
  store(*database, u"LAYEREVAL", u"");
  store(*database, u"HPORIGIN", u"3,4");
  qvLoadHeaderVarsFromOlderFile(*database, nullptr);
  EXPECT_EQ(storedText(*database, u"INDEXCTL"), u"3");
  EXPECT_EQ(database->valueINDEXCTL(), 3);
  EXPECT_EQ(database->valueOBSCUREDCOLOR(), 5);
  EXPECT_EQ(storedText(*database, u"OBSCOLOR"), u"5");
  EXPECT_EQ(storedText(*database, u"OBSCUREDCOLOR"), u"(none)");
  EXPECT_EQ(database->valuePSOLWIDTH(), 2.0);
  EXPECT_EQ(storedText(*database, u"PSOLWIDTH"), u"(none)");
  EXPECT_EQ(database->valueLAYEREVAL(), 1);
  EXPECT_EQ(database->valueHPORIGIN(), QvGePoint2d(3.0, 4.0));
}

TEST_F(DictionaryVariablesTest, ANewerFileGivesOnlyTheVariablesEveryVersionKeeps) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  store(*database, u"SORTENTS", u"3");
  store(*database, u"SKYSTATUS", u"1");
  qvLoadHeaderVarsFromNewerFile(*database, nullptr);
  EXPECT_EQ(database->valueSORTENTS(), 127);
  EXPECT_EQ(database->valueSKYSTATUS(), 1);
}

TEST_F(DictionaryVariablesTest, TheUpdateOperationsCreateOnlyWhatDiffers) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbDictionaryPtr variables;
  qvSetDictionaryVarText(*database, variables, u"CANNOSCALE", u"", u"");
  EXPECT_EQ(storedText(*database, u"CANNOSCALE"), u"(none)");
  qvSetDictionaryVarText(*database, variables, u"CANNOSCALE", u"1:1", u"");
  EXPECT_EQ(storedText(*database, u"CANNOSCALE"), u"1:1");
  qvSetDictionaryVarInt(*database, variables, u"FRAME", 3, 3);
  EXPECT_EQ(storedText(*database, u"FRAME"), u"(none)");
  store(*database, u"FRAME", u"007");
  qvSetDictionaryVarInt(*database, variables, u"FRAME", 7, 3);
  EXPECT_EQ(storedText(*database, u"FRAME"), u"007");
  qvSetDictionaryVarInt(*database, variables, u"FRAME", 2, 3);
  EXPECT_EQ(storedText(*database, u"FRAME"), u"2");
}

// CANNOSCALE: a save writes the current scale's name once it is known; a drawing read holds
// none until asked, and is then given the scale its variable names, else "1:1", else its
// first scale. A name the list lacks falls back; an entry of another kind is refused.
TEST_F(DictionaryVariablesTest, TheCurrentAnnotationScaleTravelsByNameAndIsFoundOnFirstUse) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectContextCollection* scales =
      database->objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  database->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scales->contextByName(u"1:50").get()));
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  QvDbDatabasePtr read = loaderRead(bytes, false);
  EXPECT_EQ(storedText(*read, u"CANNOSCALE"), u"1:50");
  EXPECT_FALSE(read->databaseImpl()->header.cannoscale) << "the open looks for no scale";
  EXPECT_EQ(QvDbObjectContextPtr(read->valueCANNOSCALE())->getName(), u"1:50");
  EXPECT_EQ(read->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)
                ->currentContext(read.get())->getName(),
            u"1:50");

  const struct {
    const char* what;
    const char16_t* stored;  // null: no entry
    bool withoutOneToOne;
    const char16_t* expected;
  } cases[] = {{"an unlisted name", u"7:3", false, u"1:1"},
               {"no entry", nullptr, false, u"1:1"},
               {"an empty name", u"", false, u"1:1"},
               {"an unlisted name, no 1:1", u"7:3", true, u"1:2"}};
  for (const auto& c : cases) {
    QvDbDatabasePtr fresh = loaderRead(bytes, false);
    if (c.withoutOneToOne) {
      QvDbDictionaryPtr list(fresh->scaleListDictionaryId().safeOpenObject(kQvDbForWrite));
      ASSERT_FALSE(list->removeByName(u"A0").isNull());
    }
    QvDbDictionaryPtr variables = variablesOf(*fresh);
    variables->upgradeToWrite();
    variables->removeByName(u"CANNOSCALE");
    if (c.stored != nullptr) store(*fresh, u"CANNOSCALE", c.stored);
    EXPECT_EQ(QvDbObjectContextPtr(fresh->valueCANNOSCALE())->getName(), c.expected) << c.what;
  }

  QvDbDatabasePtr bad = loaderRead(bytes, false);
  QvDbDictionaryPtr variables = variablesOf(*bad);
  variables->upgradeToWrite();
  variables->removeByName(u"CANNOSCALE");
  variables->putEntry(u"CANNOSCALE", QvDbXrecord::newInstance().get());
  EXPECT_EQ(qvCodeThrownBy([&] { bad->valueCANNOSCALE(); }), eQvNotThatKindOfClass);
  EXPECT_FALSE(bad->databaseImpl()->header.cannoscale) << "nothing held after a refusal";
}

// A drawing whose file holds no scale list is read without one (whole or on demand) and its
// copies hold none either; the first question about its annotation scale gives it the default
// list with "1:1" current (a new drawing too makes its list when first asked).
TEST_F(DictionaryVariablesTest, ADrawingWithoutAScaleListGetsTheDefaultsOnlyWhenItAsks) {
  auto hasList = [](QvDbDatabase& read) {
    QvDbDictionaryPtr named(read.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    return named->hasName(u"ACAD_SCALELIST");
  };
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  ASSERT_FALSE(hasList(*database)) << "a new drawing makes its list when first asked too";
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  for (bool partial : {false, true}) {
    QvDbDatabasePtr read = loaderRead(bytes, partial);
    read->closeFileController();
    EXPECT_FALSE(hasList(*read)) << "partial " << partial;
    std::vector<std::uint8_t> copied = kwriteBytes(*read, 23);
    EXPECT_FALSE(hasList(*loaderRead(copied, false))) << "partial " << partial;

    EXPECT_EQ(QvDbObjectContextPtr(read->valueCANNOSCALE())->getName(), u"1:1");
    ASSERT_TRUE(hasList(*read));
    EXPECT_EQ(QvDbDictionaryPtr(read->scaleListDictionaryId(false).safeOpenObject(kQvDbForRead))->entryCount(), 33);
  }
}

// The colour and material dictionaries: a save records their handles; a load puts an empty
// dictionary back under a recorded handle the drawing lacks, and erases the record either way.
TEST_F(DictionaryVariablesTest, ColourAndMaterialDictionariesTravelAsRecordedHandles) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId colors = database->colorDictionaryId(true);
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  qvSaveColorMaterialRoundTrip(*database, *named);
  QvDbDictionaryPtr roundTrip(named->openEntry(kQvHeaderRoundTripName, kQvDbForWrite));
  ASSERT_TRUE(roundTrip);
  const QvDbXrecordPtr record(roundTrip->openEntry(u"COLORDICT", kQvDbForWrite));
  const QvResBufPtr item = record->dataAsResBufChain();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->typeCode(), 340);
  EXPECT_EQ(item->getHandle(), colors.handle());

  // The drawing lost its colour dictionary: the record names a handle nothing holds.
  named->removeByName(u"ACAD_COLOR");
  const QvDbHandle recorded = database->handseed() + 16;
  QvResBufPtr moved = QvResBuf::create(340);
  moved->setHandle(recorded);
  record->assignData(moved.get());
  const bool hadMaterials = named->hasName(u"ACAD_MATERIAL");
  const QvDbObjectId materials = named->lookupId(u"ACAD_MATERIAL");
  qvLoadColorMaterialRoundTrip(*database, *named);
  EXPECT_FALSE(named->hasName(kQvHeaderRoundTripName));
  EXPECT_EQ(named->lookupId(u"ACAD_COLOR").handle(), recorded);
  EXPECT_EQ(named->hasName(u"ACAD_MATERIAL"), hadMaterials);
  EXPECT_EQ(named->lookupId(u"ACAD_MATERIAL"), materials);
}

// The 2007 dimension variables of an older file: each well-formed entry goes through its
// setter, a refused one is reported and passed over; the record stays for a re-save.
TEST_F(DictionaryVariablesTest, The2007DimensionVariablesComeBackFromTheirRecord) {
  QvStaticRxObject<WarningsKept> services;
  QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr record = QvDbDictionary::newInstance();
  named->putEntry(u"ACAD_2007HEADERVARS_RT", record.get());
  const auto put = [&](const char16_t* name, QvResBufPtr item) {
    QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
    record->putEntry(name, xrecord.get());
    xrecord->assignData(item.get());
  };
  QvResBufPtr fxl = QvResBuf::create(41);  // another group code: passed over
  fxl->setDouble(9.0);
  put(u"DIMFXL", fxl);
  put(u"DIMARCSYM", qvNewResBufInt16(70, 5));  // outside 0..2
  put(u"DIMTFILL", qvNewResBufInt16(70, 2));
  QvCmColor fill;
  fill.setRGB(10, 20, 30);
  QvBinaryData chunk;
  for (std::uint32_t word : {24u, 1u, fill.entityColor(), 0u, 0u, 0u})
    for (int i = 0; i < 4; ++i) chunk.append(std::uint8_t(word >> (8 * i)));
  QvResBufPtr fillItem = QvResBuf::create(1004);
  fillItem->setBinaryChunk(chunk);
  put(u"DIMTFILLCLR", fillItem);
  record.release();
  named.release();

  qvReadHeaderVars2007RoundTrip(*database, nullptr);
  EXPECT_EQ(database->valueDIMFXL(), 1.0);
  EXPECT_EQ(database->valueDIMARCSYM(), 0);
  EXPECT_EQ(database->valueDIMTFILL(), 2);
  EXPECT_TRUE(database->valueDIMTFILLCLR() == fill);
  EXPECT_EQ(services.warnings, std::vector<std::u16string>{u"Cannot set DIMARCSYM to that value."});
  QvDbDictionaryPtr after(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  EXPECT_TRUE(after->hasName(u"ACAD_2007HEADERVARS_RT"));
}

// The current table and multileader styles travel by their names: a saved R2000 copy names
// them, and the copy's header takes them back as the styles of those names. The multileader
// style keeps its values, its 2010 attachment through its round-trip record.
TEST_F(DictionaryVariablesTest, TheCurrentStylesComeBackByTheirNames) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  database->assignCTABLESTYLE(
      QvDbDictionaryPtr(database->tableStyleDictionaryId().safeOpenObject(kQvDbForRead))->lookupId(u"Standard"));
  {
    QvDbMLeaderStylePtr callouts = QvDbMLeaderStyle::newInstance();
    callouts->postToDatabase(database.get(), QvString(u"Callouts"));
    callouts->setDatabaseDefaults();
    callouts->setTextHeight(0.4);
    callouts->setTopTextAttachment(3);
    database->assignCMLEADERSTYLE(callouts->objectId());
  }
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  std::string dump;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "n02-styles.dwg", &dump), 0) << dump;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  EXPECT_EQ(storedText(*read, u"CTABLESTYLE"), u"Standard");
  EXPECT_EQ(storedText(*read, u"CMLEADERSTYLE"), u"Callouts");
  const QvDbObjectId standard =
      QvDbDictionaryPtr(read->tableStyleDictionaryId().safeOpenObject(kQvDbForRead))->lookupId(u"Standard");
  EXPECT_FALSE(standard.isNull());
  EXPECT_EQ(read->valueCTABLESTYLE(), standard);
  const QvDbMLeaderStylePtr callouts(read->valueCMLEADERSTYLE().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(callouts->name(), QvString(u"Callouts"));
  EXPECT_DOUBLE_EQ(callouts->textHeight(), 0.4);
  EXPECT_EQ(callouts->topTextAttachment(), 3);
  EXPECT_EQ(callouts->textStyleId(), read->valueTEXTSTYLE());
}

}  // namespace

