// The DXF loader over small files: the header's version and variables (the last $ACADVER wins,
// unknown variables pass with their values, a refused value is told once and the old value
// kept), records no class reads (told once per name with their count), sections in any order,
// files cut short, and records that name no handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dxf/dxf_file_controller.h"
#include "kit/db/dxf/dxf_header_reader.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"

namespace {

class DxfLoaderTest : public StartedDwgModule {
 protected:
  // Reads text (items, one per line pair) into a new database.
  QvDbDatabasePtr read(const std::string& text, QvAuditInfo* audit = nullptr) {
    bytes_ = text;
    QvDbDatabasePtr database = qvCreateDatabase(&services_, false, 0);
    database->readFile(QvFlatMemStream::newStream(bytes_.data(), bytes_.size()).get(), false, audit);
    return database;
  }
  int readCode(const std::string& text, QvAuditInfo* audit = nullptr) {
    try {
      read(text, audit);
    } catch (const QvError& error) {
      return int(error.code());
    }
    return 0;
  }
  QvStaticRxObject<RecordingServices> services_;
  std::string bytes_;
};

std::string loaderItems(std::initializer_list<std::pair<int, const char*>> pairs) { return dxfItems(pairs); }

std::string r12Line() {
  return loaderItems({{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}});
}

std::string section(const char* name, const std::string& body) {
  return loaderItems({{0, "SECTION"}, {2, name}}) + body + loaderItems({{0, "ENDSEC"}});
}

const std::string kEof = loaderItems({{0, "EOF"}});

// The objects of the database whose class is named className.
std::vector<QvDbObjectPtr> objectsOfClass(QvDbDatabase& database, const char16_t* className) {
  std::vector<QvDbObjectPtr> found;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
    QvDbObjectPtr object;
    if (QvDbObjectId(it.currentStub()).openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
    if (object->runtimeClass()->className() == className) found.push_back(object);
  }
  return found;
}

int modelSpaceCount(QvDbDatabase& database) {
  int count = 0;
  for (const QvDbObjectPtr& line : objectsOfClass(database, u"AcDbLine"))
    if (line->ownerId() == database.modelSpaceId()) ++count;
  return count;
}

TEST_F(DxfLoaderTest, HeaderCases) {
  struct Case {
    const char* what;
    std::string header;
    int lunits;         // the value read (2 is the default)
    int warnings;
  };
  const Case cases[] = {
      {"a value taken", loaderItems({{9, "$LUNITS"}, {70, "4"}}), 4, 0},
      {"a value out of range", loaderItems({{9, "$LUNITS"}, {70, "9"}}), 2, 1},
      {"an unknown variable with its values",
       loaderItems({{9, "$NOSUCHVARIABLE"}, {10, "1"}, {20, "2"}, {9, "$LUNITS"}, {70, "3"}}), 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    QvDbDatabasePtr database =
        read(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}}) + c.header) + section("ENTITIES", r12Line()) + kEof);
    EXPECT_EQ(database->databaseImpl()->header.lunits, c.lunits);
    EXPECT_EQ(int(services_.warnings.size()), c.warnings);
    if (c.warnings == 1) {
      EXPECT_NE(services_.warnings[0].find(u"LUNITS"), std::u16string::npos);
      EXPECT_EQ(services_.warnings[0].find(u"$LUNITS"), std::u16string::npos);
    }
    EXPECT_EQ(modelSpaceCount(*database), 1);
  }
}

// Dates are Julian dates, timers days; the local dates land in the universal ones, the later
// item of the two winning.
TEST_F(DxfLoaderTest, HeaderDatesAndTimers) {
  QvDateTime local;
  local.setJulianDate(2459000.75);
  local.localToUniversal();
  struct Case {
    const char* what;
    std::string header;
    std::uint32_t createdDay, createdMilliseconds, editingMilliseconds;
  };
  const Case cases[] = {
      {"universal", loaderItems({{9, "$TDUCREATE"}, {40, "2459632.5"}, {9, "$TDINDWG"}, {40, "0.25"}}), 2459632, 43200000,
       21600000},
      {"local, then universal", loaderItems({{9, "$TDCREATE"}, {40, "2459000.75"}, {9, "$TDUCREATE"}, {40, "2459632.5"}}),
       2459632, 43200000, 1},
      {"universal, then local", loaderItems({{9, "$TDUCREATE"}, {40, "2459632.5"}, {9, "$TDCREATE"}, {40, "2459000.75"}}),
       local.dayNumber(), local.milliseconds(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbDatabasePtr database = read(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}}) + c.header) + kEof);
    const QvDbHeaderVariables& header = database->databaseImpl()->header;
    EXPECT_EQ(header.tducreate.dayNumber(), c.createdDay);
    EXPECT_EQ(header.tducreate.milliseconds(), c.createdMilliseconds);
    EXPECT_EQ(header.tdindwg.dayNumber(), 0u);
    EXPECT_EQ(header.tdindwg.milliseconds(), c.editingMilliseconds);
  }
}

// The header knows its variables by name: those of the header and dimension rows, the few rows
// only DXF files name by the row's own name, and those read by a hand of their own.
TEST_F(DxfLoaderTest, TheHeaderKnowsItsVariablesByName) {
  EXPECT_EQ(qvDxfHeaderVariableCount(), 292);
  struct Case {
    const char* what;
    std::string items;
    bool (*holds)(QvDbDatabase&);
  };
  const Case cases[] = {
      {"a header row", loaderItems({{9, "$LTSCALE"}, {40, "2.5"}}),
       [](QvDbDatabase& d) { return d.valueLTSCALE() == 2.5; }},
      {"a dimension row", loaderItems({{9, "$DIMSCALE"}, {40, "4"}}),
       [](QvDbDatabase& d) { return d.valueDIMSCALE() == 4.0; }},
      {"a row named by itself", loaderItems({{9, "$ISOLINES"}, {70, "12"}}),
       [](QvDbDatabase& d) { return d.valueISOLINES() == 12; }},
      {"an older dimension variable", loaderItems({{9, "$DIMFIT"}, {70, "2"}}),
       [](QvDbDatabase& d) { return d.valueDIMATFIT() == 2; }},
      {"the maintenance release", loaderItems({{9, "$ACADMAINTVER"}, {70, "105"}}),
       [](QvDbDatabase& d) {
         std::int32_t maintenance = 0;
         d.originalFileVersion(&maintenance);
         return maintenance == 105;
       }},
      {"an R12 drawing's dimension decimals follow its units", loaderItems({{9, "$LUPREC"}, {70, "6"}}),
       [](QvDbDatabase& d) { return d.valueDIMDEC() == 6 && d.valueDIMTDEC() == 6 && d.valueDIMTMOVE() == 2; }},
      {"a program setting passed over with its point", loaderItems({{9, "$AXISUNIT"}, {10, "1"}, {20, "1"}, {9, "$LUNITS"}, {70, "3"}}),
       [](QvDbDatabase& d) { return d.valueLUNITS() == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    QvDbDatabasePtr database = read(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}}) + c.items) + kEof);
    EXPECT_TRUE(c.holds(*database));
    EXPECT_TRUE(services_.warnings.empty());
  }
}

// The header's summary items fill the drawing's summary information; one tag serves every
// custom property after it.
TEST_F(DxfLoaderTest, HeaderSummaryItemsFillTheSummaryInformation) {
  const std::string header = loaderItems({{9, "$ACADVER"}, {1, "AC1009"}, {9, "$TITLE"}, {1, "Plan"},
                                          {9, "$AUTHOR"}, {1, "Ann"}, {9, "$CUSTOMPROPERTYTAG"}, {1, "Sheet"},
                                          {9, "$CUSTOMPROPERTY"}, {1, "A1"}, {9, "$CUSTOMPROPERTY"}, {1, "A2"}});
  QvDbDatabasePtr database = read(section("HEADER", header) + kEof);
  QvDbSummaryRecord summary;
  ASSERT_TRUE(qvDbServices().summaryInfo.toRecord(database.get(), summary));
  EXPECT_EQ(narrowOf(summary.texts[0]), "Plan");
  EXPECT_EQ(narrowOf(summary.texts[2]), "Ann");
  ASSERT_EQ(summary.custom.size(), 2u);
  EXPECT_EQ(narrowOf(summary.custom[1].first) + "=" + narrowOf(summary.custom[1].second), "Sheet=A2");
}

// The header's arrowheads name blocks: the block of the name, else of the name after an
// underscore, else the standard arrowhead made for it; "." is the closed filled arrow (none).
TEST_F(DxfLoaderTest, HeaderArrowheadsFindOrMakeTheirBlocks) {
  const std::string tick = loaderItems({{0, "BLOCK"}, {8, "0"}, {2, "_ARCHTICK"}, {70, "0"}, {10, "0"}, {20, "0"},
                                        {30, "0"}, {0, "ENDBLK"}, {8, "0"}});
  struct Case {
    const char* name;
    const char* block;  // the name of DIMBLK's block; empty for none
  };
  const Case cases[] = {{"ArchTick", "_ARCHTICK"}, {"_ARCHTICK", "_ARCHTICK"}, {"Dot", "_Dot"}, {".", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string header = loaderItems({{9, "$ACADVER"}, {1, "AC1009"}, {9, "$DIMBLK"}, {1, c.name}});
    QvDbDatabasePtr database = read(section("HEADER", header) + section("BLOCKS", tick) + kEof);
    QvDbObjectPtr block;
    if (*c.block == '\0') {
      EXPECT_TRUE(database->valueDIMBLK().isNull());
      continue;
    }
    ASSERT_EQ(database->valueDIMBLK().openObjectWithResult(block, kQvDbForRead), eQvOk);
    EXPECT_EQ(narrowOf(QvDbSymbolTableRecordPtr::cast(block.get())->recordName()), c.block);
  }
}

TEST_F(DxfLoaderTest, TheLastVersionStampWinsAndAnUnknownOneIsRefused) {
  const std::string twice = loaderItems({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$ACADVER"}, {1, "AC1009"}});
  QvDbDatabasePtr database = read(section("HEADER", twice) + section("ENTITIES", r12Line()) + kEof);
  EXPECT_EQ(int(database->originalFileVersion()), 16);
  EXPECT_EQ(readCode(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC9999"}})) + kEof), 42);
}

TEST_F(DxfLoaderTest, RecordsNoClassReadsAreToldOncePerName) {
  const std::string unknown = loaderItems({{0, "NOSUCHRECORD"}, {8, "0"}});
  QvDbDatabasePtr database = read(section("ENTITIES", unknown + r12Line() + unknown) + kEof);
  EXPECT_EQ(modelSpaceCount(*database), 1);
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_NE(services_.warnings[0].find(u"2 records named NOSUCHRECORD"), std::u16string::npos);
}

TEST_F(DxfLoaderTest, WithoutAHeaderAFileReadsAsR12AndRecordsGetNewHandles) {
  QvDbDatabasePtr database = read(section("ENTITIES", r12Line() + r12Line()) + kEof);
  EXPECT_EQ(modelSpaceCount(*database), 2);
}

TEST_F(DxfLoaderTest, AFileCutShortFailsUnlessAnAuditTakesWhatWasRead) {
  const std::string cut = section("ENTITIES", r12Line()).substr(0, 60);
  EXPECT_EQ(readCode(cut), 46);
  // With an audit the cut is one finding more than the whole file gives.
  QvDbAuditInfo whole;
  EXPECT_EQ(readCode(section("ENTITIES", r12Line()) + kEof, &whole), 0);
  QvDbAuditInfo shortened;
  EXPECT_EQ(readCode(section("ENTITIES", r12Line()), &shortened), 0);
  EXPECT_EQ(shortened.errorsFoundCount(), whole.errorsFoundCount() + 1);
}

// An R12 file has no block records ahead of its blocks: a block may insert one defined after
// it, and the reference finds it once the whole file is in.
TEST_F(DxfLoaderTest, AnR12BlockMayInsertABlockDefinedAfterIt) {
  const std::string outer = loaderItems({{0, "BLOCK"}, {8, "0"}, {2, "OUTER"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                         {0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "0"}, {20, "0"}, {30, "0"},
                                         {0, "ENDBLK"}, {8, "0"}});
  const std::string inner = loaderItems({{0, "BLOCK"}, {8, "0"}, {2, "INNER"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
                            r12Line() + loaderItems({{0, "ENDBLK"}, {8, "0"}});
  QvDbDatabasePtr database = read(section("BLOCKS", outer + inner) + kEof);
  const std::vector<QvDbObjectPtr> references = objectsOfClass(*database, u"AcDbBlockReference");
  ASSERT_EQ(references.size(), 1u);
  const QvDbObjectId block = QvDbBlockReferencePtr::cast(references[0].get())->blockTableRecord();
  QvDbObjectPtr record;
  ASSERT_EQ(block.openObjectWithResult(record, kQvDbForRead), eQvOk);
  EXPECT_EQ(narrowOf(QvDbSymbolTableRecordPtr::cast(record.get())->recordName()), "INNER");
}

// An R12 viewport keeps its centre and size: its own groups come in one run with the entity's.
TEST_F(DxfLoaderTest, AnR12ViewportKeepsItsFrame) {
  const std::string viewport = loaderItems({{0, "VIEWPORT"}, {67, "1"}, {8, "0"}, {10, "5"}, {20, "4"}, {30, "0"},
                                            {40, "9"}, {41, "6"}, {68, "2"}, {69, "2"}});
  QvDbDatabasePtr database = read(section("ENTITIES", viewport) + kEof);
  const std::vector<QvDbObjectPtr> viewports = objectsOfClass(*database, u"AcDbViewport");
  ASSERT_EQ(viewports.size(), 1u);
  QvDbViewportPtr read = QvDbViewportPtr::cast(viewports[0].get());
  EXPECT_EQ(read->borderCenter(), QvGePoint3d(5, 4, 0));
  EXPECT_EQ(read->borderWidth(), 9.0);
  EXPECT_EQ(read->borderHeight(), 6.0);
}

// The meter goes to a hundred over the file, brought up to date after every record and
// section, and stops at the end.
TEST_F(DxfLoaderTest, TheMeterStepsOverTheFile) {
  QvStaticRxObject<UntitledMeterServices> counting;
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += r12Line();
  bytes_ = section("ENTITIES", lines) + kEof;
  QvDbDatabasePtr database = qvCreateDatabase(&counting, false, 0);
  database->readFile(QvFlatMemStream::newStream(bytes_.data(), bytes_.size()).get(), false, nullptr);
  EXPECT_EQ(modelSpaceCount(*database), 50);
  EXPECT_EQ(counting.starts, 1);
  EXPECT_EQ(counting.stops, 1);
  EXPECT_GE(counting.steps, 95);
  EXPECT_LE(counting.steps, 100);
}

TEST_F(DxfLoaderTest, GroupsOutOfPlaceAreRefused) {
  EXPECT_EQ(readCode(loaderItems({{0, "SECTION"}, {8, "ENTITIES"}}) + kEof), 69);
  EXPECT_EQ(readCode(section("ENTITIES", loaderItems({{8, "0"}})) + kEof), 67);
  EXPECT_EQ(readCode(section("TABLES", loaderItems({{0, "LINE"}})) + kEof), 69);
}

}  // namespace
