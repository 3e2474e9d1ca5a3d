// The DXF loader over small files: the header's version and variables (the last $ACADVER wins,
// an unknown variable is told once and passed with its values, a refused value is told once
// and the old value kept), the header's record names and view resolved after the tables,
// records no class reads (told once per name with their count), sections in any order, files
// cut short, records that name no handle, the preview image, external-reference dependents and
// the event reactors' notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dxf/dxf_file_controller.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/line.h"
#include "kit/db/dxf/dxf_header_reader.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/core/object/color.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/db/text/text.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "tests/support/test_paths.h"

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
  // A new drawing written as a text file, with records before the end of its OBJECTS section
  // and classes at the start of its CLASSES section.
  std::string newDrawingWith(const std::string& records, const std::string& classes = std::string()) {
    QvMemoryStreamPtr stream = QvMemoryStream::newStream(1024);
    qvCreateDatabase(&services_, true, 0)->writeFile(stream.get(), 1, 23, false, 16);
    std::string text(std::size_t(stream->length()), '\0');
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(text.data(), std::uint32_t(text.size()));
    const std::size_t classesAt = text.find("CLASSES\r\n");
    const std::size_t objectsEnd = text.find("  0\r\nENDSEC\r\n", text.find("OBJECTS\r\n"));
    if (classesAt == std::string::npos || objectsEnd == std::string::npos) return std::string();
    text.insert(objectsEnd, records);
    text.insert(classesAt + 9, classes);
    return text;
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

// Names are taken in any case and without trailing blanks; a name the header does not know is
// told once and passed over with all its values; a refused value is told once naming the
// variable and its limits, the old value kept.
TEST_F(DxfLoaderTest, HeaderCases) {
  struct Case {
    const char* what;
    std::string header;
    int lunits;           // the value read (2 is the default)
    const char* warning;  // the one warning line; null for none
  };
  const Case cases[] = {
      {"a value taken", loaderItems({{9, "$LUNITS"}, {70, "4"}}), 4, nullptr},
      {"a name in lower case with trailing blanks", loaderItems({{9, "$lunits  "}, {70, "4"}}), 4, nullptr},
      {"a name with an escape of the code page", loaderItems({{9, "$lUnit\\U+0053 "}, {70, "4"}}), 4, nullptr},
      {"a name with a byte beyond ASCII", loaderItems({{9, "$LUNITS\xe9"}, {70, "4"}}), 2,
       "Database header: Unknown System Variable $LUNITS?"},
      {"a value out of range", loaderItems({{9, "$LUNITS"}, {70, "9"}}), 2,
       "Database header: System Variable \"LUNITS\" - Not 1..5"},
      {"an unknown variable with its values",
       loaderItems({{9, "$NOSUCHVARIABLE"}, {10, "1"}, {20, "2"}, {30, "3"}, {9, "$LUNITS"}, {70, "3"}}), 3,
       "Database header: Unknown System Variable $NOSUCHVARIABLE"},
      {"a leading blank", loaderItems({{9, " $LUNITS"}, {70, "4"}}), 2, "Unknown System Variable  $LUNITS"},
      {"a one-character name", loaderItems({{9, "$"}, {70, "4"}}), 2, "Unknown System Variable $"},
      {"the eight bytes two known names begin with", loaderItems({{9, "$DIMALTT"}, {70, "4"}}), 2,
       "Unknown System Variable $DIMALTT"},
      {"an unknown name after the eight bytes of known ones", loaderItems({{9, "$DIMALTTX"}, {70, "4"}}), 2,
       "Unknown System Variable $DIMALTTX"},
      {"a subclass marker ends the variables",
       loaderItems({{9, "$LUNITS"}, {70, "4"}, {100, "AcDbHeader"}, {9, "$LUNITS"}, {70, "3"}}), 4, nullptr},
      {"the current colour out of range", loaderItems({{9, "$CECOLOR"}, {62, "300"}}), 2,
       "Database header: System Variable \"$CECOLOR\" = Not 300 - Invalid"},
      {"the interference colour out of range, dropped", loaderItems({{9, "$INTERFERECOLOR"}, {62, "300"}}), 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    QvDbDatabasePtr database =
        read(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}}) + c.header) + section("ENTITIES", r12Line()) + kEof);
    EXPECT_EQ(database->databaseImpl()->header.lunits, c.lunits);
    EXPECT_EQ(database->databaseImpl()->header.cecolor.colorIndex(), 256);
    ASSERT_EQ(services_.warnings.size(), c.warning != nullptr ? 1u : 0u);
    if (c.warning != nullptr) EXPECT_NE(narrowOf(QvString(services_.warnings[0].c_str())).find(c.warning), std::string::npos);
    EXPECT_EQ(modelSpaceCount(*database), 1);
  }
}

// With an audit record each problem of the header is four texts, counted found and fixed.
TEST_F(DxfLoaderTest, HeaderProblemsGoToTheAuditRecord) {
  struct HeaderAudit : QvDbAuditInfo {
    void printError(const QvString& name, const QvString& value, const QvString& validation,
                    const QvString& defaultValue) override {
      if (narrowOf(name) != "Database header") return;
      lines.push_back(narrowOf(value) + "|" + narrowOf(validation) + "|" + narrowOf(defaultValue));
    }
    std::vector<std::string> lines;
  };
  const std::string header = loaderItems({{9, "$ACADVER"}, {1, "AC1009"}, {9, "$NOSUCH"}, {70, "1"}, {9, "$LUNITS"},
                                          {70, "9"}, {9, "$LTSCALE"}, {40, "-1"}, {9, "$CECOLOR"}, {62, "-3"}});
  HeaderAudit clean;
  read(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}})) + kEof, &clean);
  HeaderAudit audit;
  read(section("HEADER", header) + kEof, &audit);
  const std::vector<std::string> expected = {
      "Unknown System Variable $NOSUCH|Invalid|Ignored",
      "System Variable \"LUNITS\"|Not 1..5|Ignored",
      "System Variable \"LTSCALE\"|Invalid|Ignored",
      "System Variable \"$CECOLOR\"|Not 0..256|Ignored",
  };
  EXPECT_EQ(audit.lines, expected);
  EXPECT_EQ(audit.errorsFoundCount() - clean.errorsFoundCount(), 4);
  EXPECT_EQ(audit.errorsFixedCount() - clean.errorsFixedCount(), 4);
  EXPECT_TRUE(services_.warnings.empty());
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
      // Sixteen digits hold a date to a tenth of a millisecond: it is taken to the nearest.
      {"to the nearest millisecond", loaderItems({{9, "$TDUCREATE"}, {40, "2460462.413861678"}, {9, "$TDINDWG"}, {40, "0.000011574"}}),
       2460462, 35757649, 1000},
      {"rounded into the next day", loaderItems({{9, "$TDUCREATE"}, {40, "2460462.999999999"}}), 2460463, 0, 1},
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
      {"rows whose names begin with the same eight bytes",
       loaderItems({{9, "$DIMALTTZ"}, {70, "3"}, {9, "$dimalttd "}, {70, "5"}, {9, "$DIMTFILLCLR"}, {62, "4"}, {9, "$DIMTFILL"}, {70, "1"}}),
       [](QvDbDatabase& d) {
         return d.valueDIMALTTZ() == 3 && d.valueDIMALTTD() == 5 && d.valueDIMTFILLCLR().colorIndex() == 4 &&
                d.valueDIMTFILL() == 1;
       }},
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
      {"a paper-space orthographic origin", loaderItems({{9, "$PUCSORGTOP"}, {10, "1"}, {20, "2"}, {30, "3"}}),
       [](QvDbDatabase& d) { return d.valuePUCSORGTOP() == QvGePoint3d(1, 2, 3); }},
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

// The name of the record id names; "" for none.
std::string recordNameOf(QvDbObjectId id) {
  QvDbObjectPtr record;
  if (id.openObjectWithResult(record, kQvDbForRead) != eQvOk) return "";
  return narrowOf(QvDbSymbolTableRecordPtr::cast(record.get())->recordName());
}

// A record of a new drawing's table, added under name.
template <class Record>
QvDbObjectId addRecord(QvDbObjectId tableId, QvSmartPtr<Record> record, const char16_t* name) {
  record->setRecordName(name);
  return QvDbSymbolTablePtr(tableId.safeOpenObject(kQvDbForWrite))->addRecord(record.get());
}

// A name the tables lack: the current layer and linetype take their table's first record
// (even for an empty name), the text styles of TEXTSTYLE and DIMTXSTY too when a name was given;
// the dimension style stays; the UCS names and bases become none. Each variable starts on a record other than its table's first.
// A name given that the table lacks is told, naming the variable and the name.
TEST_F(DxfLoaderTest, HeaderRecordNamesFallBackAsTheirVariablesSay) {
  struct Case {
    const char* variable;
    int code;
    const char* name;
    QvDbObjectId (*value)(QvDbDatabase&);
    const char* expected;
  };
  const Case cases[] = {
      {"$CLAYER", 8, "MISSING", [](QvDbDatabase& d) { return d.valueCLAYER(); }, "0"},
      {"$CLAYER", 8, "", [](QvDbDatabase& d) { return d.valueCLAYER(); }, "0"},
      {"$CLAYER", 8, "walls", [](QvDbDatabase& d) { return d.valueCLAYER(); }, "Walls"},
      {"$CELTYPE", 6, "MISSING", [](QvDbDatabase& d) { return d.valueCELTYPE(); }, "ByBlock"},
      {"$TEXTSTYLE", 7, "MISSING", [](QvDbDatabase& d) { return d.valueTEXTSTYLE(); }, "Standard"},
      {"$TEXTSTYLE", 7, "", [](QvDbDatabase& d) { return d.valueTEXTSTYLE(); }, "Notes"},
      {"$DIMTXSTY", 7, "MISSING", [](QvDbDatabase& d) { return d.valueDIMTXSTY(); }, "Standard"},
      {"$DIMSTYLE", 2, "MISSING", [](QvDbDatabase& d) { return d.valueDIMSTYLE(); }, "Standard"},
      {"$UCSNAME", 2, "MISSING", [](QvDbDatabase& d) { return d.valueUCSNAME(); }, ""},
      {"$UCSNAME", 2, "front", [](QvDbDatabase& d) { return d.valueUCSNAME(); }, "Front"},
      {"$PUCSNAME", 2, "MISSING", [](QvDbDatabase& d) { return d.valuePUCSNAME(); }, ""},
      {"$UCSBASE", 2, "MISSING", [](QvDbDatabase& d) { return d.valueUCSBASE(); }, ""},
      {"$PUCSBASE", 2, "", [](QvDbDatabase& d) { return d.valuePUCSBASE(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " " + c.name);
    QvDbDatabasePtr database = qvCreateDatabase(&services_, true, 0);
    QvDbDatabaseImpl& impl = *database->databaseImpl();
    impl.header.clayer = addRecord(database->layerTableId(), QvDbLayerTableRecord::newInstance(), u"Walls");
    impl.header.celtype = database->continuousLinetypeId();
    impl.header.textstyle = addRecord(database->textStyleTableId(), QvDbTextStyleTableRecord::newInstance(), u"Notes");
    impl.dimtxsty = impl.header.textstyle;
    impl.header.ucsname = impl.header.pucsname = impl.header.ucsbase = impl.header.pucsbase =
        addRecord(database->ucsTableId(), QvDbUCSTableRecord::newInstance(), u"Front");
    if (std::string(c.name) == "walls") impl.header.clayer = database->layerZeroId();
    FilerOver<QvDbAsciiDxfFiler> over(dxfItems({{9, c.variable}, {c.code, c.name}, {0, "ENDSEC"}}));
    QvDbDxfHeaderValues pending;
    qvReadDxfHeader(*over.filer, *database, pending);
    services_.warnings.clear();
    qvResolveDxfHeaderValues(*database, pending);
    EXPECT_EQ(recordNameOf(c.value(*database)), c.expected);
    const std::string variable = std::string(c.variable).substr(1);
    std::vector<std::u16string> told;
    if (std::string(c.name) == "MISSING")
      told.push_back(u"Database header: System Variable \"" + std::u16string(variable.begin(), variable.end()) +
                     u"\" \"MISSING\" - Is not in table");
    EXPECT_EQ(services_.warnings, told);
  }
}

// A viewport table without an "*Active" record gets one from the header's view values (the
// isometric plane is $SNAPISOPAIR's; a zero snap spacing leaves the default); one that has
// the record keeps it as it is.
TEST_F(DxfLoaderTest, TheHeaderViewMakesTheActiveViewportWhenTheFileHasNone) {
  const std::string header =
      dxfItems({{9, "$VIEWCTR"}, {10, "40"}, {20, "30"}, {9, "$VIEWSIZE"}, {40, "25"}, {9, "$SNAPUNIT"}, {10, "0"},
                {20, "0"}, {9, "$GRIDUNIT"}, {10, "5"}, {20, "2.5"}, {9, "$GRIDMODE"}, {70, "1"}, {9, "$SNAPSTYLE"},
                {70, "1"}, {9, "$SNAPISOPAIR"}, {70, "2"}, {9, "$SNAPANG"}, {50, "90"}, {0, "ENDSEC"}});
  for (const bool hasActive : {false, true}) {
    SCOPED_TRACE(hasActive ? "the file has an active record" : "the file has none");
    QvDbDatabasePtr database = qvCreateDatabase(&services_, true, 0);
    QvSmartPtr<QvDbViewportTable> table(database->viewportTableId().safeOpenObject(kQvDbForWrite));
    QvDbViewportTableRecordPtr before(table->activeRecordId().safeOpenObject(kQvDbForWrite));
    const QvGePoint2d defaultSnap = before->snapIncrements();
    const QvGePoint2d defaultCenter = before->centerPoint();
    if (!hasActive) ASSERT_EQ(before->erase(), eQvOk);
    before.release();
    table.release();
    FilerOver<QvDbAsciiDxfFiler> over(header);
    QvDbDxfHeaderValues pending;
    qvReadDxfHeader(*over.filer, *database, pending);
    qvResolveDxfHeaderValues(*database, pending);
    table = QvSmartPtr<QvDbViewportTable>(database->viewportTableId().safeOpenObject(kQvDbForRead));
    const QvDbViewportTableRecordPtr active(table->activeRecordId().safeOpenObject(kQvDbForRead));
    EXPECT_EQ(active->centerPoint(), hasActive ? defaultCenter : QvGePoint2d(40, 30));
    EXPECT_EQ(active->height() == 25.0, !hasActive);
    EXPECT_EQ(active->gridIncrements() == QvGePoint2d(5, 2.5), !hasActive);
    EXPECT_EQ(active->gridEnabled(), !hasActive);
    EXPECT_EQ(active->isometricSnapEnabled(), !hasActive);
    EXPECT_EQ(active->snapPair(), hasActive ? 0 : 2);
    EXPECT_EQ(std::abs(active->snapAngle() - 1.5707963267948966) < 1e-12, !hasActive);
    EXPECT_EQ(active->snapIncrements(), defaultSnap);
  }
}

// Variables the file gives otherwise than their setters take: only metric units are taken,
// the clip frame is a flag before AC1024 and a byte from then on, a record handle 0 ends the
// load with code 5.
TEST_F(DxfLoaderTest, HeaderValuesWithRulesOfTheirOwn) {
  struct Case {
    const char* what;
    std::string items;
    int version;
    int code;  // of the read
    bool (*holds)(QvDbDatabase&);
    int measurement = 1;  // of the drawing read into
  };
  const Case cases[] = {
      {"metric units", dxfItems({{9, "$MEASUREMENT"}, {70, "1"}}), 23, 0,
       [](QvDbDatabase& d) { return d.valueMEASUREMENT() == 1; }, 0},
      {"imperial units leave the drawing's", dxfItems({{9, "$MEASUREMENT"}, {70, "0"}}), 23, 0,
       [](QvDbDatabase& d) { return d.valueMEASUREMENT() == 1; }},
      {"units of no kind leave the drawing's", dxfItems({{9, "$MEASUREMENT"}, {70, "7"}}), 23, 0,
       [](QvDbDatabase& d) { return d.valueMEASUREMENT() == 1; }},
      {"the clip frame of AC1018 is a flag", dxfItems({{9, "$XCLIPFRAME"}, {290, "2"}}), 25, 0,
       [](QvDbDatabase& d) { return d.valueXCLIPFRAME() == 1; }},
      {"the clip frame of AC1024 is a byte", dxfItems({{9, "$XCLIPFRAME"}, {280, "2"}}), 29, 0,
       [](QvDbDatabase& d) { return d.valueXCLIPFRAME() == 2; }},
      {"a plot style handle", dxfItems({{9, "$CEPSNID"}, {390, "4F"}}), 23, 0,
       [](QvDbDatabase& d) { return d.valueCEPSNID().handle() == 0x4Fu; }},
      {"plot style handle 0", dxfItems({{9, "$CEPSNID"}, {390, "0"}}), 23, 5, nullptr},
      {"material handle 0", dxfItems({{9, "$CMATERIAL"}, {347, "0"}}), 23, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    QvDbDatabasePtr database = qvCreateDatabase(&services_, true, c.measurement);
    FilerOver<QvDbAsciiDxfFiler> over(c.items + dxfItems({{0, "ENDSEC"}}), c.version);
    QvDbDxfHeaderValues pending;
    EXPECT_EQ(errorCodeOf([&] { qvReadDxfHeader(*over.filer, *database, pending); }), c.code);
    if (c.holds != nullptr) EXPECT_TRUE(c.holds(*database));
    EXPECT_TRUE(services_.warnings.empty());
  }
}

TEST_F(DxfLoaderTest, TheLastVersionStampWinsAndAnUnknownOneIsRefused) {
  const std::string twice = loaderItems({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$ACADVER"}, {1, "AC1009"}});
  QvDbDatabasePtr database = read(section("HEADER", twice) + section("ENTITIES", r12Line()) + kEof);
  EXPECT_EQ(int(database->originalFileVersion()), 16);
  for (const char* stamp : {"AC9999", "AC1027", "AC1032", "R2000"}) {
    SCOPED_TRACE(stamp);
    try {
      read(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, stamp}})) + kEof);
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(int(error.code()), 42);
      EXPECT_EQ(narrowOf(error.description()), std::string("Invalid Dwg Version: ") + stamp);
    }
  }
  // The pre-scan knows the stamp's name in any case and with trailing blanks: the last stamp is
  // the one it names so.
  for (const char* name : {"$acadver", "$AcadVer  "}) {
    SCOPED_TRACE(name);
    const std::string stamps = loaderItems({{9, "$ACADVER"}, {1, "AC1015"}, {9, name}, {1, "AC1009"}});
    database = read(section("HEADER", stamps) + section("ENTITIES", r12Line()) + kEof);
    EXPECT_EQ(int(database->originalFileVersion()), 16);
  }
}

// A file read into a drawing that has its tables takes nothing from its header: neither the
// handle seed nor any variable.
TEST_F(DxfLoaderTest, TheHeaderGoesOnlyIntoANewDrawing) {
  const std::string file = section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}, {9, "$HANDSEED"}, {5, "FFFFF"},
                                                          {9, "$LUNITS"}, {70, "4"}})) +
                           section("ENTITIES", r12Line()) + kEof;
  QvDbDatabasePtr fresh = read(file);
  EXPECT_EQ(fresh->databaseImpl()->header.lunits, 4);
  EXPECT_GE(fresh->databaseImpl()->nextHandle(), QvDbHandle(0xFFFFF));
  bytes_ = file;
  QvDbDatabasePtr existing = qvCreateDatabase(&services_, true, 0);
  const QvDbHandle seedBefore = existing->databaseImpl()->nextHandle();
  existing->readFile(QvFlatMemStream::newStream(bytes_.data(), bytes_.size()).get(), false, nullptr);
  EXPECT_EQ(existing->databaseImpl()->header.lunits, 2);
  EXPECT_LT(existing->databaseImpl()->nextHandle(), QvDbHandle(0xFFFFF));
  EXPECT_GT(existing->databaseImpl()->nextHandle(), seedBefore);
  EXPECT_EQ(modelSpaceCount(*existing), 1);
}

TEST_F(DxfLoaderTest, RecordsNoClassReadsAreToldOncePerName) {
  const std::string unknown = loaderItems({{0, "NOSUCHRECORD"}, {8, "0"}});
  QvDbDatabasePtr database = read(section("ENTITIES", unknown + r12Line() + unknown) + kEof);
  EXPECT_EQ(modelSpaceCount(*database), 1);
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_NE(services_.warnings[0].find(u"2 records named NOSUCHRECORD"), std::u16string::npos);
}

// A table of a name no table of the kit's has is passed over with its records, up to its
// ENDTAB (the tables after it read), and told once with how many records it held through the
// host's warnings, with an audit record or without; the audit record counts it found and fixed.
TEST_F(DxfLoaderTest, ATableOfNoKnownNameIsToldWithItsRecordsWhateverTheAudit) {
  struct TablesAudit : QvDbAuditInfo {
    void printError(const QvString& name, const QvString& value, const QvString& validation,
                    const QvString& defaultValue) override {
      lines.push_back(narrowOf(name) + "|" + narrowOf(value) + "|" + narrowOf(validation) + "|" + narrowOf(defaultValue));
    }
    std::vector<std::string> lines;
  };
  const auto table = [](const char* name, std::initializer_list<std::pair<int, const char*>> records) {
    return loaderItems({{0, "TABLE"}, {2, name}, {70, "2"}}) + loaderItems(records) + loaderItems({{0, "ENDTAB"}});
  };
  const std::string layers = table("LAYER", {{0, "LAYER"}, {2, "WALLS"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}});
  const struct {
    const char* what;
    std::string tables;
    bool audit;
    const char* told;  // the one warning
  } cases[] = {
      {"two records", table("ROOMS", {{0, "ROOM"}, {2, "HALL"}, {0, "ROOM"}, {2, "KITCHEN"}}) + layers, false,
       "Table \"ROOMS\" skipped: no such table (records left out: 2)"},
      {"an empty table, after the layers", layers + table("rooms", {}), false,
       "Table \"ROOMS\" skipped: no such table (records left out: 0)"},
      {"with an audit record", table("ROOMS", {{0, "ROOM"}, {2, "HALL"}}) + layers, true,
       "Table \"ROOMS\" skipped: no such table (records left out: 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    TablesAudit audit;
    QvDbDatabasePtr database = read(section("TABLES", c.tables) + section("ENTITIES", r12Line()) + kEof,
                                    c.audit ? &audit : nullptr);
    ASSERT_EQ(services_.warnings.size(), 1u);
    EXPECT_EQ(narrowOf(QvString(services_.warnings[0].c_str())), c.told);
    EXPECT_EQ(audit.lines, c.audit ? std::vector<std::string>{"Database|Unknown Symbol Table ROOMS|Invalid|Ignored"}
                                   : std::vector<std::string>{});
    EXPECT_EQ(audit.errorsFixedCount(), c.audit ? 1 : 0);
    EXPECT_FALSE(QvDbSymbolTablePtr(database->layerTableId().safeOpenObject(kQvDbForRead))->lookupRecordId(u"WALLS").isNull());
    EXPECT_EQ(modelSpaceCount(*database), 1);
  }
}

// A section of a name the loader reads none of (its names compared exactly) is passed over whole
// and told once; the header, whatever its case, is read before the sections and told of by none.
TEST_F(DxfLoaderTest, ASectionOfNoKnownNameIsPassedOverAndTold) {
  const struct {
    const char* what;
    std::string file;
    int lines;
    std::vector<std::u16string> warnings;
  } cases[] = {
      {"a section of its own", section("MYSECTION", r12Line()) + section("ENTITIES", r12Line()) + kEof, 1,
       {u"Section \"MYSECTION\" skipped: no such section"}},
      {"the entities' name in lower case", section("entities", r12Line()) + kEof, 0,
       {u"Section \"entities\" skipped: no such section"}},
      {"the header in lower case", section("header", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}})) +
                                       section("ENTITIES", r12Line()) + kEof,
       1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    QvDbDatabasePtr database = read(c.file);
    EXPECT_EQ(modelSpaceCount(*database), c.lines);
    EXPECT_EQ(services_.warnings, c.warnings);
  }
}

// Record and section names read in any case and spelling: plain, with an escape of the code
// page, with a byte beyond ASCII. The class and the count of unknown names go by the upper-cased
// name; a record no class reads is told under its name as the file spells it.
TEST_F(DxfLoaderTest, RecordNamesReadInAnyCaseAndSpelling) {
  const auto line = [](const char* name) {
    return loaderItems({{0, name}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}});
  };
  const struct {
    const char* what;
    std::string entities;
    int lines;
    const char16_t* warning;  // a text of the one warning; null for none
  } cases[] = {
      {"capitals", line("LINE"), 1, nullptr},
      {"lower case", line("line"), 1, nullptr},
      {"mixed case", line("Line"), 1, nullptr},
      {"an escape", line("\\U+004Cine"), 1, nullptr},
      {"a byte beyond ASCII", line("LINE\xe9") + r12Line(), 1, u"1 records named LINE\u00e9"},
      {"unknown names alike but for case", loaderItems({{0, "NoSuch"}, {8, "0"}, {0, "NOSUCH"}, {8, "0"}}) + r12Line(),
       1, u"2 records named NOSUCH"},
      {"a dimension of no known type", loaderItems({{0, "dimension"}, {8, "0"}, {70, "9"}}) + r12Line(), 1,
       u"dimension"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services_.warnings.clear();
    QvDbDatabasePtr database = read(loaderItems({{0, "section"}, {2, "ENTITIES"}}) + c.entities +
                                    loaderItems({{0, "endsec"}, {0, "eof"}}));
    EXPECT_EQ(modelSpaceCount(*database), c.lines);
    ASSERT_EQ(services_.warnings.size(), c.warning != nullptr ? 1u : 0u);
    if (c.warning != nullptr) EXPECT_NE(services_.warnings[0].find(c.warning), std::u16string::npos);
  }
}

// Records of the file's classes, one of a class the kit lacks and one of a class it has,
// alternate with a record of a name no class maps to: each gets the object its own class gives
// (a proxy, the kit's class, none), however often its class came before.
TEST_F(DxfLoaderTest, RecordsOfTheFilesClassesMakeTheObjectsOfTheirOwnClass) {
  const auto fileClass = [](const char* recordName, const char* className) {
    return loaderItems({{0, "CLASS"}, {1, recordName}, {2, className}, {3, "App"}, {90, "0"}, {280, "0"}, {281, "0"}});
  };
  const auto record = [](const char* name, const char* marker) { return loaderItems({{0, name}, {100, marker}, {1, "text"}}); };
  const std::string classes = fileClass("MYTHING", "AcDbMyThing") + fileClass("MYXRECORD", "AcDbXrecord");
  const auto counts = [&](const std::string& records) {
    QvDbDatabasePtr database = read(newDrawingWith(records, classes));
    return std::pair{objectsOfClass(*database, u"AcDbProxyObject").size(), objectsOfClass(*database, u"AcDbXrecord").size()};
  };
  const auto [proxies, xrecords] = counts("");
  const std::string thing = record("MYTHING", "AcDbMyThing");
  const std::string xrecord = record("MYXRECORD", "AcDbXrecord");
  const std::string unknown = record("NOSUCHRECORD", "AcDbNone");
  const auto [proxiesRead, xrecordsRead] = counts(thing + xrecord + unknown + thing + xrecord + thing);
  EXPECT_EQ(proxiesRead - proxies, 3u);
  EXPECT_EQ(xrecordsRead - xrecords, 2u);
}

// Each CLASS record takes the next class number, also one of a name listed before (as a writer
// pads the numbers it keeps): the numbers the file's records give classes name the classes
// listed at those places.
TEST_F(DxfLoaderTest, EachListedClassTakesTheNumberOfItsPlace) {
  const auto fileClass = [](const char* recordName, const char* className) {
    return loaderItems({{0, "CLASS"}, {1, recordName}, {2, className}, {3, "App"}, {90, "0"}, {280, "0"}, {281, "0"}});
  };
  const std::string classes =
      fileClass("MYTHING", "AcDbMyThing") + fileClass("MYTHING", "AcDbMyThing") + fileClass("MYOTHER", "AcDbMyOther");
  QvDbDatabasePtr database = read(newDrawingWith("", classes));
  std::vector<std::string> names;
  for (std::int32_t index = 0; index < 3; ++index) {
    const QvRxClass* cls = qvDatabaseFileClass(*database, index);
    names.push_back(cls != nullptr ? narrowOf(cls->className()) : "");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"AcDbMyThing", "AcDbMyThing", "AcDbMyOther"}));
  // Past the last number a file can give (65535), a class enters by name: the file still reads.
  std::string many;
  for (std::int32_t number = kQvFirstDrawingClassNumber; number <= kQvLastDrawingClassNumber + 1; ++number)
    many += fileClass("MYTHING", "AcDbMyThing");
  EXPECT_EQ(readCode(newDrawingWith("", many + fileClass("MYOTHER", "AcDbMyOther"))), 0);
}

// A class listed again under another record name (at the next number, or by name past the last
// number a file can give, which replaces the class of the earlier listing) is the one class of
// its name: records of either record name make objects of the class the map keeps, which stays
// the only class of that name.
TEST_F(DxfLoaderTest, RecordsOfAClassListedAgainMakeObjectsOfTheClassKept) {
  const auto fileClass = [](const char* recordName, const char* className) {
    return loaderItems({{0, "CLASS"}, {1, recordName}, {2, className}, {3, "App"}, {90, "0"}, {280, "0"}, {281, "0"}});
  };
  std::string pads;
  for (std::int32_t number = kQvFirstDrawingClassNumber + 1; number <= kQvLastDrawingClassNumber; ++number)
    pads += fileClass("MYPAD", "AcDbMyPad");
  const struct {
    const char* name;
    std::string between;  // the classes listed between the two listings of AcDbMyThing
  } cases[] = {{"at the next number", ""}, {"by name", pads}};
  const std::string records =
      loaderItems({{0, "MYTHING"}, {100, "AcDbMyThing"}}) + loaderItems({{0, "MYLATER"}, {100, "AcDbMyThing"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbDatabasePtr database =
        read(newDrawingWith(records, fileClass("MYTHING", "AcDbMyThing") + c.between + fileClass("MYLATER", "AcDbMyThing")));
    const QvRxClass* kept = qvDatabaseFileClass(*database, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(narrowOf(kept->className()), "AcDbMyThing");
    for (const QvRxClass* cls : qvDatabaseFileClasses(*database))
      if (cls != nullptr && cls->className() == kept->className()) EXPECT_EQ(cls, kept);
    const std::vector<QvDbObjectPtr> proxies = objectsOfClass(*database, u"AcDbProxyObject");
    std::size_t ofKept = 0;
    for (const QvDbObjectPtr& proxy : proxies)
      if (proxy->impl()->proxyStuff() != nullptr && proxy->impl()->proxyStuff()->originalClass() == kept) ++ofKept;
    EXPECT_EQ(ofKept, 2u);
  }
}

// A class list never changes what a record of one of the kit's own names reads as: a listing of
// another class (one the kit lacks, one it has, the same class listed for two such names) under
// LINE or CIRCLE is told once and left out, the line and the circle read as themselves; a class
// of the kit's own listed under its own name or under a new name (MYCIRCLE, in every list, whose
// records it then reads) is no fault.
TEST_F(DxfLoaderTest, AClassListLeavesTheRecordNamesOfTheKitsOwnClassesAsTheyAre) {
  const auto fileClass = [](const char* recordName, const char* className) {
    return loaderItems({{0, "CLASS"}, {1, recordName}, {2, className}, {3, "App"}, {90, "0"}, {280, "0"}, {281, "1"}});
  };
  const std::string records =
      loaderItems({{0, "LINE"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbLine"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}) +
      loaderItems({{0, "CIRCLE"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbCircle"}, {10, "5"}, {20, "6"}, {40, "7"}}) +
      loaderItems({{0, "MYCIRCLE"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbCircle"}, {10, "5"}, {20, "6"}, {40, "8"}});
  const struct {
    const char* name;
    std::string classes;
    std::vector<std::u16string> warnings;
  } cases[] = {
      {"a class the kit lacks for LINE", fileClass("LINE", "FooClass"),
       {u"Class FooClass listed for records named LINE left out: those records read as AcDbLine"}},
      {"one class for CIRCLE and LINE", fileClass("CIRCLE", "FooClass") + fileClass("line", "FooClass"),
       {u"Class FooClass listed for records named CIRCLE left out: those records read as AcDbCircle",
        u"Class FooClass listed for records named line left out: those records read as AcDbLine"}},
      {"another class of the kit for LINE", fileClass("LINE", "AcDbDictionary"),
       {u"Class AcDbDictionary listed for records named LINE left out: those records read as AcDbLine"}},
      {"the kit's classes under their own names", fileClass("LINE", "AcDbLine") + fileClass("CIRCLE", "AcDbCircle"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    QvDbDatabasePtr database = read(newDrawingWith(records, fileClass("MYCIRCLE", "AcDbCircle") + c.classes));
    EXPECT_EQ(services_.warnings, c.warnings);
    const std::vector<QvDbObjectPtr> lines = objectsOfClass(*database, u"AcDbLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(QvSmartPtr<QvDbLine>::cast(lines[0].get())->endPoint(), QvGePoint3d(3, 4, 0));
    EXPECT_EQ(objectsOfClass(*database, u"AcDbCircle").size(), 2u);
    EXPECT_TRUE(objectsOfClass(*database, u"AcDbProxyEntity").empty());
  }
}

// The lengths of the binary chunks of a chain, in order, and their bytes joined.
std::pair<std::vector<int>, std::vector<std::uint8_t>> chunksOf(QvResBufPtr chain) {
  std::pair<std::vector<int>, std::vector<std::uint8_t>> found;
  for (; !chain.isNull(); chain = chain->next()) {
    if (qvDxfValueKind(chain->typeCode()) != kQvDxfBinaryChunk) continue;
    const QvBinaryData chunk = chain->getBinaryChunk();
    found.first.push_back(chunk.length());
    found.second.insert(found.second.end(), chunk.begin(), chunk.end());
  }
  return found;
}

// A binary chunk line of more bytes than an item holds (other programs write lines of any
// length) is read whole, as items of 255 bytes at most under its code, in an xrecord and in
// extended data alike; a line an item holds stays one item.
TEST_F(DxfLoaderTest, ABinaryChunkLineOfMoreBytesThanAnItemHoldsIsReadWhole) {
  std::string hex;
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 600; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", i % 251);
    hex += pair;
    bytes.push_back(std::uint8_t(i % 251));
  }
  const std::string shortHex = hex.substr(0, 200);
  const std::string xrecord =
      loaderItems({{0, "XRECORD"}, {100, "AcDbXrecord"}, {310, hex.c_str()}, {310, shortHex.c_str()}, {1001, "ACAD"},
                   {1004, hex.c_str()}, {1004, shortHex.c_str()}});
  QvDbDatabasePtr database = read(newDrawingWith(xrecord));
  const std::vector<QvDbObjectPtr> xrecords = objectsOfClass(*database, u"AcDbXrecord");
  const auto found = std::find_if(xrecords.begin(), xrecords.end(), [](const QvDbObjectPtr& x) { return !x->xData().isNull(); });
  ASSERT_NE(found, xrecords.end());
  std::vector<std::uint8_t> expected = bytes;
  expected.insert(expected.end(), bytes.begin(), bytes.begin() + 100);
  const QvResBufPtr items = QvSmartPtr<QvDbXrecord>::cast(found->get())->dataAsResBufChain();
  for (const QvResBufPtr& chain : {items, (*found)->xData(u"ACAD")}) {
    const auto [lengths, joined] = chunksOf(chain);
    EXPECT_EQ(lengths, (std::vector<int>{255, 255, 90, 100}));
    EXPECT_EQ(joined, expected);
  }
}

// Extended data names its applications: one the table holds, one it lacks (registered and
// reported), one given twice (the second replaces the first); each application's data reads
// back under its own name.
TEST_F(DxfLoaderTest, ExtendedDataKeepsEachApplicationUnderItsOwnRecord) {
  const std::string xdata = loaderItems({{1001, "ACAD"}, {1000, "first"}, {1001, "NEWAPP"}, {1070, "7"},
                                         {1001, "ACAD"}, {1000, "kept"}, {1001, "OTHER"}, {1000, "other"}});
  const std::string file = newDrawingWith(loaderItems({{0, "XRECORD"}, {100, "AcDbXrecord"}, {1, "marked"}}) + xdata);
  QvDbDatabasePtr database = read(file);
  const std::vector<QvDbObjectPtr> xrecords = objectsOfClass(*database, u"AcDbXrecord");
  const auto marked = std::find_if(xrecords.begin(), xrecords.end(), [](const QvDbObjectPtr& x) { return !x->xData().isNull(); });
  ASSERT_NE(marked, xrecords.end());
  const struct {
    const char16_t* app;
    int code;
    const char16_t* text;
  } expected[] = {{u"ACAD", 1000, u"kept"}, {u"NEWAPP", 1070, nullptr}, {u"OTHER", 1000, u"other"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(narrowOf(QvString(e.app)));
    const QvResBufPtr chain = (*marked)->xData(QvString(e.app));
    ASSERT_FALSE(chain.isNull());
    EXPECT_TRUE(chain->getString() == QvString(e.app));
    ASSERT_FALSE(chain->next().isNull());
    EXPECT_EQ(chain->next()->typeCode(), e.code);
    if (e.text != nullptr) EXPECT_TRUE(chain->next()->getString() == QvString(e.text));
    EXPECT_FALSE(qvTableRecordIdByName(database->regAppTableId(), QvString(e.app)).isNull());
  }
}

// An xrecord text longer than an item holds does not stop the read: it is kept as its first
// 65,535 units with one warning naming the record, the text's length and the units kept, its
// control characters escaped.
TEST_F(DxfLoaderTest, AnXrecordTextLongerThanAnItemHoldsIsCutWithAWarning) {
  const std::string text = "\x01" + std::string(69999, 'x');
  const std::string file = newDrawingWith(loaderItems({{0, "XRECORD"}, {5, "7F0"}, {100, "AcDbXrecord"}, {1, text.c_str()}}));
  services_.warnings.clear();
  QvDbDatabasePtr database = read(file);
  const std::vector<QvDbObjectPtr> xrecords = objectsOfClass(*database, u"AcDbXrecord");
  const auto cut = std::find_if(xrecords.begin(), xrecords.end(), [](const QvDbObjectPtr& x) {
    const QvResBufPtr items = QvDbXrecordPtr::cast(x.get())->dataAsResBufChain();
    return !items.isNull() && items->getString().length() == 65535;
  });
  EXPECT_NE(cut, xrecords.end());
  const std::vector<std::u16string> expected = {
      u"String too long: a text of 70000 units (an xrecord item holds at most 65535), \"\\x01xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" "
      u"of record AcDbXrecord(7F0), cut to 65535 units"};
  EXPECT_EQ(services_.warnings, expected);
}

// An xrecord text that an item holds in units but not in the narrow form of an R2000 DWG file
// (each character an escape of seven bytes) is written there as its first whole characters
// that fit, with one warning naming the record, the text's length and the bytes kept.
TEST_F(DxfLoaderTest, AnXrecordTextLongerThanANarrowItemHoldsIsCutInADwgFileWithAWarning) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "\\U+4E2D";
  const std::string file = newDrawingWith(loaderItems({{0, "XRECORD"}, {5, "7F0"}, {100, "AcDbXrecord"}, {1, text.c_str()}}));
  QvDbDatabasePtr database = read(file);
  services_.warnings.clear();
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(1024);
  EXPECT_EQ(qvCodeThrownBy([&] { database->writeFile(stream.get(), 0, QvDbFileVersion(23)); }), eQvOk);
  const std::vector<std::u16string> expected = {
      u"String too long: a text of 140000 bytes in the file's code page (an xrecord item holds at most 65535), \""
      + std::u16string(32, char16_t(0x4E2D)) + u"...\" of record AcDbXrecord(7F0), cut to 65534 bytes"};
  EXPECT_EQ(services_.warnings, expected);
}

// An xrecord text the read cut to the units an item holds, and whose narrow form an R2000 DWG
// file cuts again, is told once, as the read told it; a text only the write cuts is still told.
TEST_F(DxfLoaderTest, AnXrecordTextCutByTheReadAndAgainByTheWriteIsToldOnce) {
  std::string readCut, writeCut;
  for (int i = 0; i < 70000; ++i) readCut += "\\U+4E2D";
  for (int i = 0; i < 20000; ++i) writeCut += "\\U+4E8C";
  const std::string file = newDrawingWith(loaderItems({{0, "XRECORD"}, {5, "7F0"}, {100, "AcDbXrecord"}, {1, readCut.c_str()},
                                                      {1, writeCut.c_str()}}));
  services_.warnings.clear();
  QvDbDatabasePtr database = read(file);
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(1024);
  EXPECT_EQ(qvCodeThrownBy([&] { database->writeFile(stream.get(), 0, QvDbFileVersion(23)); }), eQvOk);
  const std::vector<std::u16string> expected = {
      u"String too long: a text of 70000 units (an xrecord item holds at most 65535), \""
      + std::u16string(32, char16_t(0x4E2D)) + u"...\" of record AcDbXrecord(7F0), cut to 65535 units",
      u"String too long: a text of 140000 bytes in the file's code page (an xrecord item holds at most 65535), \""
      + std::u16string(32, char16_t(0x4E8C)) + u"...\" of record AcDbXrecord(7F0), cut to 65534 bytes"};
  EXPECT_EQ(services_.warnings, expected);
}

// A class name longer than a file's text holds is written as its beginning that fits and told
// once in the kit's words of a cut text, in the class list: an R2000 DWG file is written, not
// refused, and its DXF alike.
TEST_F(DxfLoaderTest, AClassNameLongerThanAFileHoldsIsCutAndToldInTheClassList) {
  const std::string name(70000, 'C');
  const std::string file = newDrawingWith(
      "", loaderItems({{0, "CLASS"}, {1, "MYTHING"}, {2, name.c_str()}, {3, "App"}, {90, "0"}, {280, "0"}, {281, "1"}}));
  const std::u16string shown = u"\"" + std::u16string(32, u'C') + u"...\", in the class list, cut to ";
  const struct {
    const char* kind;
    int fileType;
    std::u16string told;
  } cases[] = {
      {"DWG", 0, u"String too long: a text of 70000 bytes in the file's code page (a DWG text holds at most 65535), " + shown +
                     u"65535 bytes"},
      {"DXF", 1, u"String too long: a text of 70000 units (a DXF line holds at most 2049 bytes), " + shown + u"2049 units"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QvDbDatabasePtr database = read(file);
    services_.warnings.clear();
    QvMemoryStreamPtr stream = QvMemoryStream::newStream(1024);
    EXPECT_EQ(qvCodeThrownBy([&] { database->writeFile(stream.get(), c.fileType, QvDbFileVersion(23)); }), eQvOk);
    EXPECT_EQ(services_.warnings, std::vector<std::u16string>{c.told});
  }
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

// The DXF record names of a block record's entities, in order.
std::vector<std::string> entityKinds(QvDbObjectId block) {
  std::vector<std::string> kinds;
  QvSmartPtr<QvDbBlockTableRecord> record(block.safeOpenObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = record->newEntityIterator(); !it->done(); it->step())
    kinds.push_back(narrowOf(it->entity(kQvDbForRead)->runtimeClass()->dxfRecordName()));
  return kinds;
}

QvGePoint3d originOf(QvDbObjectId block) {
  QvSmartPtr<QvDbBlockTableRecord> record(block.safeOpenObject(kQvDbForRead));
  return record->origin();
}

// An R12 block keeps its entities and its origin, whatever space blocks come before it; the
// ENTITIES section fills model space, and paper space with the entities marked for it.
TEST_F(DxfLoaderTest, AnR12BlockKeepsItsEntitiesAndEachSpaceItsOwn) {
  const auto block = [](const char* name, const char* x, const std::string& body) {
    return loaderItems({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, x}, {20, "3"}, {30, "0"}, {3, name}}) + body +
           loaderItems({{0, "ENDBLK"}, {8, "0"}});
  };
  const std::string circle = loaderItems({{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}});
  const std::string blocks = block("$MODEL_SPACE", "0", "") + block("$PAPER_SPACE", "0", "") +
                             block("B1", "2", r12Line() + circle) + block("B2", "5", r12Line());
  const std::string entities = loaderItems({{0, "INSERT"}, {8, "0"}, {2, "B1"}, {10, "5"}, {20, "5"}, {30, "0"}}) +
                               loaderItems({{0, "CIRCLE"}, {8, "0"}, {67, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2"}});
  QvDbDatabasePtr database = read(section("BLOCKS", blocks) + section("ENTITIES", entities) + kEof);
  QvSmartPtr<QvDbSymbolTable> table(database->blockTableId().safeOpenObject(kQvDbForRead));
  const struct {
    QvDbObjectId record;
    std::vector<std::string> kinds;
    QvGePoint3d origin;
  } cases[] = {
      {table->lookupRecordId(u"B1"), {"LINE", "CIRCLE"}, {2, 3, 0}},
      {table->lookupRecordId(u"B2"), {"LINE"}, {5, 3, 0}},
      {database->modelSpaceId(), {"INSERT"}, {0, 3, 0}},
      {database->paperSpaceId(), {"CIRCLE"}, {0, 3, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.record.isNull());
    EXPECT_EQ(entityKinds(c.record), c.kinds) << recordNameOf(c.record);
    EXPECT_EQ(originOf(c.record), c.origin) << recordNameOf(c.record);
  }
}

// An entity naming a layer the file never defines gets a layer of that name once the whole file
// is read, one layer for all the entities naming it; an entity on a defined layer keeps it.
TEST_F(DxfLoaderTest, AnEntityOnALayerTheFileNeverDefinesGetsThatLayer) {
  const auto line = [](const char* layer) {
    return loaderItems({{0, "LINE"}, {8, layer}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}});
  };
  const auto circle = loaderItems({{0, "CIRCLE"}, {8, "WALLS"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}});
  // An insert on such a layer: its attribute keeps the layer it names.
  const std::string block = loaderItems({{0, "BLOCK"}, {8, "0"}, {2, "B1"}, {70, "2"}, {10, "0"}, {20, "0"},
                                         {30, "0"}, {3, "B1"}}) + loaderItems({{0, "ENDBLK"}, {8, "0"}});
  const std::string insert =
      loaderItems({{0, "INSERT"}, {8, "WALLS"}, {66, "1"}, {2, "B1"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
      loaderItems({{0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "v"}, {2, "TAG"}, {70, "0"}}) +
      loaderItems({{0, "SEQEND"}, {8, "WALLS"}});
  QvDbDatabasePtr database =
      read(section("BLOCKS", block) + section("ENTITIES", line("WALLS") + line("0") + circle + insert) + kEof);
  std::vector<std::string> attributeLayers;
  for (const QvDbObjectPtr& attribute : objectsOfClass(*database, u"AcDbAttribute"))
    attributeLayers.push_back(recordNameOf(QvDbEntityPtr::cast(attribute.get())->layerId()));
  EXPECT_EQ(attributeLayers, std::vector<std::string>{"0"});
  std::vector<std::string> layers;
  for (const char16_t* kind : {u"AcDbLine", u"AcDbCircle", u"AcDbBlockReference"})
    for (const QvDbObjectPtr& entity : objectsOfClass(*database, kind))
      layers.push_back(recordNameOf(QvDbEntityPtr::cast(entity.get())->layerId()));
  std::sort(layers.begin(), layers.end());
  EXPECT_EQ(layers, (std::vector<std::string>{"0", "WALLS", "WALLS", "WALLS"}));
  QvSmartPtr<QvDbSymbolTable> table(database->layerTableId().safeOpenObject(kQvDbForRead));
  EXPECT_FALSE(table->lookupRecordId(u"WALLS").isNull());
}

// Layers the file never defines are made in the order entities first name them, each spelt as
// the first entity naming it spells it (names compare without case).
TEST_F(DxfLoaderTest, ALayerTheFileNeverDefinesIsSpeltAsItIsFirstNamed) {
  const auto line = [](const char* layer) {
    return loaderItems({{0, "LINE"}, {8, layer}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}});
  };
  QvDbDatabasePtr database =
      read(section("ENTITIES", line("Missing") + line("Other") + line("MISSING") + line("other")) + kEof);
  std::vector<std::string> layers;
  for (const QvDbObjectPtr& entity : objectsOfClass(*database, u"AcDbLine"))
    layers.push_back(recordNameOf(QvDbEntityPtr::cast(entity.get())->layerId()));
  std::sort(layers.begin(), layers.end());
  EXPECT_EQ(layers, (std::vector<std::string>{"Missing", "Missing", "Other", "Other"}));
  std::vector<std::string> records;
  QvSmartPtr<QvDbSymbolTable> table(database->layerTableId().safeOpenObject(kQvDbForRead));
  for (QvDbSymbolTableIteratorPtr it = table->createIterator(true, true); !it->done(); it->step(true, true))
    records.push_back(recordNameOf(it->getRecordId()));
  EXPECT_EQ(records, (std::vector<std::string>{"0", "Missing", "Other"}));
}

// A colour named by book and name is tied, once the file is read, to its entry of the colour
// dictionary, made for the first entity naming it and shared by the next.
TEST_F(DxfLoaderTest, ANamedColourIsTiedToItsColourDictionaryEntry) {
  const std::string line = loaderItems({{0, "LINE"}, {8, "0"}, {62, "30"}, {420, "16744448"}, {430, "RAL$RAL 2004"},
                                        {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}});
  QvDbDatabasePtr database = read(section("ENTITIES", line + line) + kEof);
  std::vector<QvDbObjectId> colours;
  for (const QvDbObjectPtr& entity : objectsOfClass(*database, u"AcDbLine")) {
    const QvCmColor colour = QvDbEntityPtr::cast(entity.get())->color();
    EXPECT_EQ(colour.namesAsText(), QvString(u"RAL$RAL 2004"));
    EXPECT_EQ(colour.trueColorValue() & 0xFFFFFFu, 16744448u);
    colours.push_back(QvDbEntityPtr::cast(entity.get())->entityImpl()->colorObjectId);
  }
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_FALSE(colours[0].isNull());
  EXPECT_EQ(colours[0], colours[1]);
  QvDbDictionaryPtr dictionary(database->colorDictionaryId(true).safeOpenObject(kQvDbForRead));
  EXPECT_EQ(dictionary->lookupId(QvString(u"RAL$RAL 2004")), colours[0]);
}

// Block records keep the numbered names the file gives them, whatever their place in the
// table: a reference read in a block ahead of the one it names ("*U25", inserted from the
// table block "*T16") finds it by that name, and further paper spaces keep theirs.
TEST_F(DxfLoaderTest, BlockRecordsKeepTheirNumberedNames) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dxf/sample_AC1015_ascii.dxf", std::ios::binary);
  QvDbDatabasePtr database = read(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const struct {
    QvDbHandle record;
    const char* name;
  } records[] = {{0x1496, "*U25"}, {0xA36, "*T16"}, {0x58, "*Paper_Space0"}, {0x5D, "*Paper_Space1"}, {0x529, "*D3"}};
  for (const auto& r : records) EXPECT_EQ(recordNameOf(database->idFromHandle(r.record)), r.name);
  QvDbObjectPtr opened = database->idFromHandle(0xA44).safeOpenObject(kQvDbForRead);
  EXPECT_EQ(QvDbBlockReferencePtr::cast(opened.get())->blockTableRecord(), database->idFromHandle(0x1496));
  for (const QvDbObjectPtr& reference : objectsOfClass(*database, u"AcDbBlockReference"))
    EXPECT_FALSE(QvDbBlockReferencePtr::cast(reference.get())->blockTableRecord().isNull());
}

// A block record keeps the references its file lists (a table, which no block reference
// stands for, among them), each once and in the file's order, the block references read later
// included.
TEST_F(DxfLoaderTest, BlockRecordsKeepTheReferencesTheFileLists) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dxf/sample_AC1015_ascii.dxf", std::ios::binary);
  QvDbDatabasePtr database = read(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const auto listed = [&](QvDbHandle record) {
    QvDbObjectPtr opened = database->idFromHandle(record).safeOpenObject(kQvDbForRead);
    std::vector<QvDbHandle> handles;
    for (QvDbObjectId id : QvDbBlockTableRecordPtr::cast(opened.get())->blockImpl()->referenceIds)
      handles.push_back(id.handle());
    return handles;
  };
  EXPECT_EQ(listed(0x570), (std::vector<QvDbHandle>{0x528}));
  EXPECT_EQ(listed(0xA0B), (std::vector<QvDbHandle>{0xD2F, 0xA43, 0x149A, 0x149B}));
  EXPECT_EQ(listed(0x1496), (std::vector<QvDbHandle>{0xA44}));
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

// An R12 file read into a new drawing gets the records every drawing needs once its tables are
// in, before its entities look them up: layer "0", text style "Standard" on "txt", "ACAD",
// "Continuous" and a current dimension style ("Standard", else the file's first one, else a new
// "Standard"); the header's own $DIMSTYLE still wins at the end.
TEST_F(DxfLoaderTest, AnR12FileGetsItsStandardRecordsBeforeItsEntities) {
  const auto table = [](const char* name, std::initializer_list<std::pair<int, const char*>> records) {
    return loaderItems({{0, "TABLE"}, {2, name}, {70, "1"}}) + loaderItems(records) + loaderItems({{0, "ENDTAB"}});
  };
  const std::string text = loaderItems({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "A"},
                                        {7, "STANDARD"}});
  const std::string notes = table("STYLE", {{0, "STYLE"}, {2, "NOTES"}, {70, "0"}, {40, "0"}, {41, "1"}, {3, "romans"}});
  const auto dimStyles = [&](std::initializer_list<std::pair<int, const char*>> records) { return table("DIMSTYLE", records); };
  struct Case {
    const char* what;
    std::string file;
    const char* dimStyle;  // the current dimension style after the read
  };
  const Case cases[] = {
      {"no tables", section("ENTITIES", text) + kEof, "Standard"},
      {"a text style table without Standard", section("TABLES", notes) + section("ENTITIES", text) + kEof, "Standard"},
      {"entities before the tables", section("ENTITIES", text) + section("TABLES", notes) + kEof, "Standard"},
      {"a dimension style of another name",
       section("TABLES", dimStyles({{0, "DIMSTYLE"}, {2, "CUSTOM"}, {70, "0"}})) + section("ENTITIES", text) + kEof,
       "CUSTOM"},
      {"Standard and ISO-25 in a metric drawing",
       section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}, {9, "$MEASUREMENT"}, {70, "1"}})) +
           section("TABLES", dimStyles({{0, "DIMSTYLE"}, {2, "ISO-25"}, {70, "0"}, {0, "DIMSTYLE"}, {2, "STANDARD"}, {70, "0"}})) +
           section("ENTITIES", text) + kEof,
       "STANDARD"},
      {"the header names the current style",
       section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1009"}, {9, "$DIMSTYLE"}, {2, "CUSTOM"}})) +
           section("TABLES", dimStyles({{0, "DIMSTYLE"}, {2, "STANDARD"}, {70, "0"}, {0, "DIMSTYLE"}, {2, "CUSTOM"}, {70, "0"}})) +
           section("ENTITIES", text) + kEof,
       "CUSTOM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbAuditInfo audit;
    QvDbDatabasePtr database = read(c.file, &audit);
    EXPECT_EQ(audit.errorsFoundCount(), 0);
    const auto lookup = [&](QvDbObjectId tableId, const char16_t* name) {
      return QvDbSymbolTablePtr(tableId.safeOpenObject(kQvDbForRead))->lookupRecordId(name);
    };
    const QvDbObjectId standard = lookup(database->textStyleTableId(), u"Standard");
    ASSERT_FALSE(standard.isNull());
    EXPECT_EQ(narrowOf(QvSmartPtr<QvDbTextStyleTableRecord>(standard.safeOpenObject(kQvDbForRead))->fileName()), "txt");
    const std::vector<QvDbObjectPtr> texts = objectsOfClass(*database, u"AcDbText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(QvDbTextPtr::cast(texts[0].get())->textStyle(), standard);
    EXPECT_FALSE(lookup(database->layerTableId(), u"0").isNull());
    EXPECT_FALSE(lookup(database->regAppTableId(), u"ACAD").isNull());
    const QvDbObjectId continuous = lookup(database->linetypeTableId(), u"Continuous");
    ASSERT_FALSE(continuous.isNull());
    EXPECT_EQ(database->continuousLinetypeId(), continuous);
    EXPECT_EQ(recordNameOf(database->valueDIMSTYLE()), c.dimStyle);
  }
}

// The meter goes to a hundred over the file, brought up to date after every record and
// section, and stops at the end.
TEST_F(DxfLoaderTest, TheMeterStepsOverTheFile) {
  QvStaticRxObject<MeterCountingServices> counting;
  counting.counted = "Loading DXF file...";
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

TEST_F(DxfLoaderTest, TheReadTellsTheEventReactors) {
  struct ReadCounter : QvRxEventReactor {
    void dxfReadStarting(QvDbDatabase*) override { ++started; }
    void dxfReadAborted(QvDbDatabase*) override { ++aborted; }
    void dxfReadEnded(QvDbDatabase*) override { ++ended; }
    int started = 0, aborted = 0, ended = 0;
  };
  QvSmartPtr<QvRxEvent> events = qvRxEventService();
  ASSERT_TRUE(events);
  QvStaticRxObject<ReadCounter> counter;
  events->addReactor(&counter);
  EXPECT_EQ(readCode(section("ENTITIES", r12Line()) + kEof), 0);
  EXPECT_EQ(readCode(section("HEADER", loaderItems({{9, "$ACADVER"}, {1, "AC1032"}})) + kEof), 42);
  events->removeReactor(&counter);
  EXPECT_EQ(counter.started, 2);
  EXPECT_EQ(counter.ended, 1);
  EXPECT_EQ(counter.aborted, 1);
}

// The preview image is the bytes of the 310 chunks, whatever the count before them says; kept
// only when the database wants it.
TEST_F(DxfLoaderTest, ThePreviewImageIsKeptWhenWanted) {
  const std::string file = section("THUMBNAILIMAGE", loaderItems({{90, "1000"}, {310, "424D01"}, {310, "02FF"}})) +
                           section("ENTITIES", r12Line()) + kEof;
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "wanted" : "not wanted");
    bytes_ = file;
    QvDbDatabasePtr database = qvCreateDatabase(&services_, false, 0);
    database->databaseImpl()->previewWanted = wanted;
    database->readFile(QvFlatMemStream::newStream(bytes_.data(), bytes_.size()).get(), false, nullptr);
    const QvArray<std::uint8_t>& image = database->databaseImpl()->preview[1];
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()),
              wanted ? std::vector<std::uint8_t>({0x42, 0x4D, 0x01, 0x02, 0xFF}) : std::vector<std::uint8_t>());
    EXPECT_EQ(modelSpaceCount(*database), 1);
  }
}

// A record that depends on an external reference keeps the block its name begins with.
TEST_F(DxfLoaderTest, RecordsOfAnExternalReferenceKeepItsBlock) {
  const std::string layers = loaderItems({{0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"}, {2, "XREF|WALLS"}, {70, "16"},
                                          {62, "1"}, {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "PLAIN|NOT"}, {70, "0"},
                                          {62, "1"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}});
  const std::string block = loaderItems({{0, "BLOCK"}, {8, "0"}, {2, "XREF"}, {70, "0"}, {10, "0"}, {20, "0"},
                                         {30, "0"}, {0, "ENDBLK"}, {8, "0"}});
  QvDbDatabasePtr database = read(section("TABLES", layers) + section("BLOCKS", block) + kEof);
  const auto xrefBlockOf = [&](const char16_t* name) {
    QvDbSymbolTablePtr table(database->layerTableId().safeOpenObject(kQvDbForRead));
    QvDbSymbolTableRecordPtr layer(table->lookupRecordId(name).safeOpenObject(kQvDbForRead));
    return recordNameOf(layer->recordImpl()->xrefBlockId());
  };
  EXPECT_EQ(xrefBlockOf(u"XREF|WALLS"), "XREF");
  EXPECT_EQ(xrefBlockOf(u"PLAIN|NOT"), "");
}

TEST_F(DxfLoaderTest, GroupsOutOfPlaceAreRefused) {
  EXPECT_EQ(readCode(loaderItems({{0, "SECTION"}, {8, "ENTITIES"}}) + kEof), 69);
  EXPECT_EQ(readCode(section("ENTITIES", loaderItems({{8, "0"}})) + kEof), 67);
  EXPECT_EQ(readCode(section("HEADER", loaderItems({{70, "1"}, {9, "$LUNITS"}, {70, "4"}})) + kEof), 67);
  EXPECT_EQ(readCode(section("TABLES", loaderItems({{0, "LINE"}})) + kEof), 69);
}

}  // namespace
