// The whole-database audit on the converter's road: a valid drawing audits clean, and each
// fault seeded into a new drawing is reported with its texts, repaired only when fixing, and
// gone after the repair.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/audit_memo.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/tables/data_cell.h"
#include "kit/db/tables/data_table.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/color_word.h"
#include "kit/rx/file_path.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/test_paths.h"

namespace {

// Converts to UTF-8, so that kit texts can be compared with plain string literals and printed by
// the test framework.
std::string narrow(const QvString& text) { return qvPathToUtf8(text); }

// An audit record keeping "object: value -> fix" and the rule of each line printed.
class AuditLog : public QvDbAuditInfo {
 public:
  // The flag set here decides whether an audit given this record repairs what it finds or just
  // reports it.
  explicit AuditLog(bool fix) { setFixErrors(fix); }
  // Takes the place of the printing an audit record would do. The name "Database header", the
  // value "System Variable "TEXTSIZE"" and the default "Set to 0.2" are joined as "Database
  // header: System Variable "TEXTSIZE" -> Set to 0.2", and the validation text "Not >0" is kept
  // apart.
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(narrow(name) + ": " + narrow(value) + " -> " + narrow(defaultValue));
    rules.push_back(narrow(validation));
  }
  // Joins the lines for a failure message, one to a row; an audit that printed nothing gives an
  // empty text.
  std::string all() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  // Both lists grow by one in the same call, so lines[i] and rules[i] belong to the same report.
  std::vector<std::string> lines;
  std::vector<std::string> rules;
};

// A finding the audit still makes on a sound drawing: a fault of the audit, listed here until it
// is mended (the list only ever shrinks; it is empty now).
std::vector<std::string> openFindingsOf(const std::string&) { return {}; }

// The lines that report findings: the line saying which header round-trip entries an R13/R14
// load read into the header is a note, not a finding.
std::vector<std::string> findingsOf(const std::vector<std::string>& lines) {
  // Keeps the order of the lines, since the caller compares the result as a whole list.
  std::vector<std::string> findings;
  for (const std::string& line : lines)
    if (!line.starts_with("ACDBHEADERROUNDTRIPXREC Dictionary: ")) findings.push_back(line);
  return findings;
}

// Every corpus drawing of a release the kit reads audits without a finding, but those listed
// above. A drawing holding an object of a class the kit has not built cannot be read yet: its
// read fails naming that class (code 4), and it joins the audited ones as the class lands.
TEST(DatabaseAudit, EveryCorpusDrawingTheKitReadsAuditsClean) {
  QvKitHostSession session;
  session.start();
  std::vector<std::string> audited;
  // The folder is walked in no set order, which does no harm because a drawing is judged by itself
  // and the names are just gathered for the print at the end.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(testDrawingsDir()) + "/dwg")) {
    const std::string name = entry.path().filename().string();
    // These are prefixes, so "r20" takes in r2000 and any later release whose file name starts
    // that way.
    if (!name.starts_with("r13") && !name.starts_with("r14") && !name.starts_with("r20")) continue;
    // A new record for a drawing, so that its counts and lines hold nothing of the drawing before.
    AuditLog log(true);
    try {
      QvDbDatabasePtr database = session.readAndAudit(qvPathFromUtf8(entry.path().string()), &log);
      // Reached once the read and the audit have both returned, so a drawing that could not be
      // read is not counted as audited.
      audited.push_back(name);
    } catch (const QvError& error) {
      // One failure is allowed here, that of a class not built; another code, or a text that does
      // not begin with a class name of this form, fails the test. Comparing rfind from position 0
      // with 0 is a test of the prefix.
      EXPECT_EQ(error.code(), eQvNotApplicable) << name << ": " << narrow(error.description());
      EXPECT_EQ(narrow(error.description()).rfind("Not applicable: \"AcDb", 0), 0u) << name;
      // A count of zero shows that the error came before the audit had looked at an object.
      EXPECT_EQ(log.auditedObjectCount(), 0) << name << ": the read failed, not the audit";
      continue;
    }
    const std::vector<std::string> open = openFindingsOf(name);
    // The lines are compared after the round-trip note is taken out, while the error count below
    // is compared as it stands, which also checks that the note is not counted as an error.
    EXPECT_EQ(findingsOf(log.lines), open) << name << "\n" << log.all();
    EXPECT_EQ(log.errorsFoundCount(), static_cast<int>(open.size())) << name;
    // An audit that stopped early or skipped most of the drawing would find nothing too, so a
    // least number of visited objects is asked for.
    EXPECT_GT(log.auditedObjectCount(), 50) << name;
  }
  // Without this the test would pass on a folder where no drawing could be read.
  EXPECT_GE(audited.size(), 2u);
  std::string names;
  for (const std::string& name : audited) names += " " + name;
  std::printf("  audited clean:%s\n", names.c_str());
  // Stopped by hand and not left to the destructor, which swallows a QvError: here a stop that
  // fails throws and so fails the test.
  session.stop();
}

// A copy filer whose owner references read back one id as another.
class IdSwapFiler : public QvDbDwgCopyFiler {
 public:
  // The swap happens on reading alone, so the object is written out as it is and changes when its
  // fields are read back. References read by other calls than the two owner readers come through
  // unchanged.
  IdSwapFiler(QvDbObjectId from, QvDbObjectId to) : from_(from), to_(to) {}
  QvDbObjectId readHardOwner() override { return swapped(QvDbDwgCopyFiler::readHardOwner()); }
  QvDbObjectId readSoftOwner() override { return swapped(QvDbDwgCopyFiler::readSoftOwner()); }

 private:
  // An id other than from_ passes through, so the object's other owned references keep their
  // targets.
  QvDbObjectId swapped(QvDbObjectId id) const { return id == from_ ? to_ : id; }
  QvDbObjectId from_, to_;
};

// object's fields read back through a copy with its owned reference from read as to.
void swapOwned(QvDbObject& object, QvDbObjectId from, QvDbObjectId to, QvDbDatabase& database) {
  // Writes the object's fields into the filer and reads them back into the same object, which puts
  // the damage in as a reader of a damaged file would, with no setter in between. The object must
  // be open for writing, and the filer must go back to its start between the two passes. If from
  // is not among the owner references, the object comes back as it was.
  QvStaticRxObject<IdSwapFiler> filer(from, to);
  filer.setDatabase(&database);
  object.writeDwgFields(&filer);
  filer.seek(0, kQvSeekFromStart);
  object.readDwgFields(&filer);
}

// Gives a test a started kit and a new drawing, with helpers to damage it. The helpers open
// objects for the length of a call and hand back ids, so that an audit that follows finds the
// objects closed. Two tests call TearDown and SetUp themselves to get a new drawing for a further
// case, so the pair must work any number of times within one test.
class SeededFaults : public testing::Test {
 protected:
  void SetUp() override {
    session_.start();
    // The services return the database as a plain run-time object, hence the cast; the local
    // pointer goes at the end of SetUp and database_ alone holds the drawing.
    QvRxObjectPtr made = session_.hostServices()->createDatabase(true, 0);
    database_ = QvSmartPtr<QvDbDatabase>::cast(made.get());
  }
  void TearDown() override {
    // The drawing goes before the kit is stopped, since its objects belong to modules the stop
    // ends.
    database_.release();
    session_.stop();
  }

  // Gives the stored values themselves, so that a test can put in a header value out of range
  // without passing through the database's assign methods.
  QvDbDatabaseImpl& impl() { return *database_->databaseImpl(); }

  // The name is given before the record joins the table, which files it by name. The returned id
  // stays usable after the table is closed here.
  QvDbObjectId addRecord(QvDbObjectId table, QvDbSymbolTableRecord* record, const char16_t* name) {
    qvAssignRecordName(record, name);
    QvDbSymbolTablePtr opened(table.openObject(kQvDbForWrite));
    return opened->addRecord(record);
  }
  // Opens the block for writing, so a caller that still holds the same block open must release it
  // first.
  QvDbObjectId append(QvDbObjectId block, QvDbEntity* entity) {
    QvDbBlockTableRecordPtr opened(block.openObject(kQvDbForWrite));
    return opened->appendEntity(entity);
  }
  // A line with default values, which by itself gives the audit nothing to report; the tests then
  // damage it through its id.
  QvDbObjectId addLine() {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    return append(database_->modelSpaceId(), line.get());
  }
  // ASSERT_EQ needs a function that returns void, and when it fails it leaves this function alone:
  // the seeding that called it goes on.
  static void erase(QvDbObjectId id) { ASSERT_EQ(id.openObject(kQvDbForWrite)->erase(), eQvOk); }
  static QvSmartPtr<QvDbEntity> entity(QvDbObjectId id) { return QvSmartPtr<QvDbEntity>::cast(id.openObject(kQvDbForRead).get()); }
  QvDbDictionaryPtr layouts(QvDbOpenMode mode) {
    return QvDbDictionaryPtr(database_->layoutDictionaryId(true).openObject(mode));
  }
  // Asks the dictionary and not the layout, so a layout that still exists but was taken off the
  // list counts as not listed.
  bool layoutListed(QvDbObjectId id) { return layouts(kQvDbForRead)->hasId(id); }
  // Makes the block record block name layout as its layout.
  static void pointBlockAt(QvDbObjectId block, QvDbObjectId layout) {
    // The record is closed again at the end of the statement, so the audit sees the change on a
    // closed object.
    QvDbBlockTableRecordPtr(block.openObject(kQvDbForWrite))->setLayoutId(layout);
  }
  static QvDbObjectId layoutOfBlock(QvDbObjectId block) {
    return QvDbBlockTableRecordPtr(block.openObject(kQvDbForRead))->layoutId();
  }

  // Dimension variables out of range in the header and in a new style "BAD": the style's id.
  QvDbObjectId seedBadDimensionVariables() {
    // Gives six findings in all. In the header, -1.0 lies below 0 and 12 lies above 8. In the
    // style, -2.0 lies below 0, 20 lies above 15 and a layer stands where an arrow block belongs;
    // the sixth is the text style, which the new record is left without.
    impl().dimasz = -1.0;
    impl().dimadec = 12;
    QvSmartPtr<QvDbDimStyleTableRecord> style = QvDbDimStyleTableRecord::newInstance();
    style->dimStyleImpl()->dimasz = -2.0;
    style->dimStyleImpl()->dimalttz = 20;
    style->dimStyleImpl()->dimblk = database_->layerZeroId();
    return addRecord(database_->dimStyleTableId(), style.get(), u"BAD");
  }
  // A dictionary "DAMAGED" of the named-object dictionary holding three xrecords, the second
  // read back as the named-object dictionary (its owner): the dictionary's id and that of the
  // first xrecord.
  std::pair<QvDbObjectId, QvDbObjectId> seedLoopingDictionary() {
    // The named-object dictionary is released as soon as the new one is entered, before the later
    // steps refer to it by id.
    QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
    QvDbDictionaryPtr damaged = QvDbDictionary::newInstance();
    const QvDbObjectId id = named->putEntry(u"DAMAGED", damaged.get());
    named.release();
    const QvDbObjectId first = damaged->putEntry(u"FIRST", QvDbXrecord::newInstance().get());
    const QvDbObjectId looping = damaged->putEntry(u"LOOPING", QvDbXrecord::newInstance().get());
    damaged->putEntry(u"SOUND", QvDbXrecord::newInstance().get());
    // Done last, when all three entries are in place: the rewrite changes what the key LOOPING
    // names and leaves FIRST and SOUND around it, so that a check has sound entries to keep on
    // both sides.
    swapOwned(*damaged, looping, database_->namedObjectsDictionaryId(), *database_);
    return {id, first};
  }

  // Declared before the database, so that it is destroyed after it should a test end without
  // TearDown having released the drawing.
  QvKitHostSession session_;
  QvDbDatabasePtr database_;
};

// One fault: what seeds it (returning the handle text its lines name, if any), the lines an
// audit prints and the rules they give, and whether the fault is still there.
struct Fault {
  const char* name;
  // Runs on a new drawing. The text it returns is split at its bars into up to three parts; an
  // empty one is right for lines that hold no placeholder.
  std::function<std::string()> seed;
  // "%H" stands for the seeded object's bracketed handle; "%A" and "%M" for the texts the seed
  // gives after its first and second "|"
  std::vector<std::string> lines;
  // One rule for each expected line, in the same order, with an empty text where a line comes
  // without a rule.
  std::vector<std::string> rules;
  // Asked after the audit that only looks, when it must still be true, and after the one that
  // repairs, when it must be false.
  std::function<bool()> present;
  // The count of errors, which can differ from the count of lines: the colour fault prints two
  // lines and counts one error.
  int found = 1;
  int foundWhenFixing = 1;  // fewer when the repair of one finding spares another
};

std::string withHandle(std::string line, const std::string& handle) {
  // Replaces until no placeholder is left, so the handle text must not hold "%H" itself or the
  // loop would not end.
  for (std::size_t at; (at = line.find("%H")) != std::string::npos;) line.replace(at, 2, handle);
  return line;
}

// Takes the faults one by one, on a new drawing each, through three audits: one that looks and
// must change nothing, one that repairs, and one that must find nothing more. The seeding and the
// checks are lambdas that share the two ids below by reference, so a check looks at what the
// latest seeding left there.
TEST_F(SeededFaults, EachFaultIsReportedRepairedWhenFixingAndGoneAfterwards) {
  QvDbObjectId seeded;
  QvDbObjectId other;  // the second object a fault seeds, where it seeds two
  const Fault faults[] = {
      {"TEXTSIZE 0",
       [&] {
         // Written straight into the stored header, where the audit reads it; 0 fails the rule
         // that a text height be above 0.
         impl().header.textsize = 0.0;
         return std::string();
       },
       {"Database header: System Variable \"TEXTSIZE\" -> Set to 0.2"},
       {"Not >0"},
       [&] { return impl().header.textsize == 0.0; }},
      {"CLAYER naming an erased layer",
       [&] {
         // The layer is added, erased and then made current, in this order, because the erase
         // would fail on a current layer.
         seeded = addRecord(database_->layerTableId(), QvDbLayerTableRecord::newInstance().get(), u"Gone");
         erase(seeded);  // refused while current
         impl().header.clayer = seeded;
         return std::string();
       },
       {"Database header: System Variable \"CLAYER\" -> Set to 0"},
       {"Invalid"},
       [&] { return impl().header.clayer == seeded; }},
      {"a block inserting itself",
       [&] {
         QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
         const QvDbObjectId blockId = addRecord(database_->blockTableId(), block.get(), u"SELF");
         block->blockBegin(kQvDbForWrite);
         block->blockEnd(kQvDbForWrite);
         // Closed before append opens the same block for writing.
         block.release();
         QvSmartPtr<QvDbBlockReference> insert = QvDbBlockReference::newInstance();
         insert->setBlockTableRecord(blockId);
         seeded = append(blockId, insert.get());
         // A second insert, in model space, brings the block into use. It is no part of the cycle,
         // so a single line is expected, naming the insert inside the block.
         QvSmartPtr<QvDbBlockReference> outer = QvDbBlockReference::newInstance();
         outer->setBlockTableRecord(blockId);
         append(database_->modelSpaceId(), outer.get());
         return narrow(qvAuditIdText(seeded));
       },
       {"AcDbBlockReference%H: Reference to block SELF is cyclic -> Removed"},
       {"Invalid"},
       [&] { return !seeded.isErased(); }},
      {"an extension dictionary that is the named-object dictionary",
       [&] {
         seeded = addLine();
         QvDbObjectPtr line = seeded.openObject(kQvDbForWrite);
         line->createExtensionDictionary();
         // The line's own link to its extension dictionary is read back as the named-object
         // dictionary, whose handle C shows in the expected texts. Looking gives two findings;
         // when fixing, the link is null after the first, so the second claim is never met.
         swapOwned(*line, line->extensionDictionary(), database_->namedObjectsDictionaryId(), *database_);
         return narrow(qvAuditIdText(seeded));
       },
       // Left in place, the link also claims the dictionary the database owns.
       {"AcDbLine%H: Extension dictionary Id AcDbDictionary(C) -> Set to Null",
        "AcDbLine%H: Duplicate ownership of reference (C) -> Removed"},
       {"Invalid", "Invalid"},
       [&] { return entity(seeded)->extensionDictionary() == database_->namedObjectsDictionaryId(); },
       2,
       1},
      {"extended data of an application no longer registered",
       [&] {
         // The application is registered while the data is attached and erased afterwards, which
         // leaves the data naming an application that is gone.
         database_->registerApplication(u"GONE");
         QvDbSymbolTablePtr apps(database_->regAppTableId().openObject(kQvDbForRead));
         const QvDbObjectId app = apps->lookupRecordId(u"GONE");
         apps.release();
         seeded = app;
         // Group 1001 opens the data of an application by its name, and 1000 is a text belonging
         // to it.
         QvResBufPtr chain = QvResBuf::create(1001);
         chain->setString(u"GONE");
         QvResBufPtr text = QvResBuf::create(1000);
         text->setString(u"kept");
         chain->setNext(text.get());
         const QvDbObjectId line = addLine();
         line.openObject(kQvDbForWrite)->setXData(chain.get());
         erase(app);
         // The line's handle fills %H and the application's fills %A, since the finding names
         // both.
         return narrow(qvAuditIdText(line)) + "|" + narrow(qvAuditIdText(app));
       },
       {"AcDbLine%H: XData item RegApp \"%A\" -> Created"},
       {"Invalid"},
       [&] { return seeded.isErased(); }},
      {"an entity naming another block as its owner",
       [&] {
         seeded = addLine();
         // Changes the owner the line names, not the list it stands in: model space still holds
         // it, which is why the repair sets the owner to model space and not to the block named.
         seeded.openObject(kQvDbForWrite)->setOwnerId(database_->paperSpaceId());
         // Three parts: the line, the owner it wrongly names for %A and the owner it should get
         // for %M.
         return narrow(qvAuditIdText(seeded)) + "|" + narrow(qvAuditIdText(database_->paperSpaceId())) + "|" +
                narrow(qvAuditIdText(database_->modelSpaceId()));
       },
       {"AcDbLine%H: Owner Id %A -> Set to AcDbBlockTableRecord%M"},
       {"Invalid"},
       [&] { return entity(seeded)->ownerId() != database_->modelSpaceId(); }},
      {"a line starting out of range",
       [&] {
         seeded = addLine();
         // Only x is out of range. The y and z values of 2 and 3 are sound, so one line is
         // expected and not three.
         QvSmartPtr<QvDbLine>::cast(seeded.openObject(kQvDbForWrite).get())->assignStartPoint({1e100, 2, 3});
         return narrow(qvAuditIdText(seeded));
       },
       {"AcDbLine%H: X coordinate - 1e+100 -> Set to 0"},
       {"Invalid"},
       [&] { return QvSmartPtr<QvDbLine>::cast(seeded.openObject(kQvDbForRead).get())->startPoint().x == 1e100; }},
      {"an entity colour index of 300",
       [&] {
         seeded = addLine();
         QvSmartPtr<QvDbEntity> line = QvSmartPtr<QvDbEntity>::cast(seeded.openObject(kQvDbForWrite).get());
         // The top byte holds the colour method and the low bits the index. 300 does not fit the 1
         // to 255 the rule allows, yet it still reads back as 300 in the check below.
         line->entityImpl()->colorWord = (std::uint32_t(kQvColorByAci) << 24) | 300;
         return narrow(qvAuditIdText(seeded));
       },
       {"AcDbLine%H: Color index 300 -> Set to ByLayer", "AcDbLine%H: Color value -> "},
       {"Not 1..255, ByBlock, or ByLayer", ""},
       // The colour's second line names the value and counts no second error.
       [&] { return QvCmColorWord::colorIndexOf(entity(seeded)->entityImpl()->colorWord) == 300; }},
      {"dimension overrides of the wrong type",
       [&] {
         QvSmartPtr<QvDbFcf> tolerance = QvDbFcf::newInstance();
         // A sound style, so that the overrides are the one thing to report.
         static_cast<QvDbFcfImpl*>(tolerance->entityImpl())->dimStyleId = impl().header.dimstyle;
         seeded = append(database_->modelSpaceId(), tolerance.get());
         // DIMSCALE (40) must be a real: a text stands in its place.
         const std::pair<int, const char16_t*> items[] = {{1000, u"DSTYLE"}, {1002, u"{"}, {1070, nullptr},
                                                          {1000, u"large"}, {1002, u"}"}};
         // The finished chain reads 1001 ACAD, 1000 DSTYLE, 1002 {, 1070 40, 1000 large, 1002 }.
         // The 1070 item names the variable and the item after it should hold its value.
         QvResBufPtr chain = QvResBuf::create(1001);
         chain->setString(u"ACAD");
         QvResBufPtr last = chain;
         for (const auto& [code, text] : items) {
           // A null text in the list marks the one integer item, which gets the variable's code
           // 40.
           QvResBufPtr item = QvResBuf::create(code);
           if (text != nullptr)
             item->setString(text);
           else
             item->setInt16(40);
           last->setNext(item.get());
           // chain stays at the head, which is what setXData needs, while last moves on to the
           // item just linked.
           last = item;
         }
         seeded.openObject(kQvDbForWrite)->setXData(chain.get());
         return narrow(qvAuditIdText(seeded));
       },
       {"AcDbFcf%H: Dimension overrides data with group code 40 -> Set to Default"},
       {"Invalid"},
       [&] {
         // The fault lasts as long as the text "large" is in the data; a repair may drop the pair
         // or more of the data, and both count as gone.
         QvResBufPtr data = seeded.openObject(kQvDbForRead)->xData(u"ACAD");
         for (QvResBufPtr item = data; !item.isNull(); item = item->next())
           if (item->typeCode() == 1000 && item->getString() == QvString(u"large")) return true;
         return false;
       }},
      {"dimension variables out of range in the header and in a style",
       [&] {
         // The expected lines put the two header findings before the four of the style. The check
         // below asks about the header alone; a style left unrepaired would show in the third
         // audit, which must count no error.
         seeded = seedBadDimensionVariables();
         return narrow(qvAuditIdText(seeded));
       },
       {"Database header: System Variable \"Dimadec\" -> Set to 0", "Database header: System Variable \"Dimasz\" -> Set to 0.18",
        "AcDbDimStyleTableRecord%H: Dimalttz -> Set to 0", "AcDbDimStyleTableRecord%H: Dimasz -> Set to 0.18",
        "AcDbDimStyleTableRecord%H: Dimblk -> Set to Null", "AcDbDimStyleTableRecord%H: Dimtxsty -> Set to Standard"},
       {"Not -1..8", "Not 0..1.79769e+308", "Not 0..15", "Not 0..1.79769e+308", "Invalid", "Invalid"},
       [&] { return impl().dimasz == -1.0 || impl().dimadec == 12; },
       6,
       6},
      {"a dictionary entry that is its owner",
       [&] {
         // Takes the dictionary's id, the first of the pair. With the entry removed by the
         // dictionary's own check, the walk no longer meets it, so fixing counts one finding where
         // looking counts two.
         seeded = seedLoopingDictionary().first;
         return narrow(qvAuditIdText(seeded));
       },
       // The dictionary's own check, then the walk's (the named-object dictionary has an owner).
       {"AcDbDictionary%H: Duplicate ownership of reference (C) -> Removed",
        "AcDbDictionary%H: Duplicate ownership of reference (C) -> Removed"},
       {"Invalid", "Invalid"},
       [&] { return QvDbDictionaryPtr(seeded.openObject(kQvDbForRead))->hasId(database_->namedObjectsDictionaryId()); },
       2,
       1},
      {"a data table's cell owning what a dictionary owns, before another cell",
       [&] {
         // The walk meets the second owner while the table files its cells: the reference
         // is removed once they are filed, not under the write that walks them.
         QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
         // The xrecord is owned by the named-object dictionary through this entry, so the table's
         // cell below is its second owner.
         other = named->putEntry(u"OWNED", QvDbXrecord::newInstance().get());
         QvDbDataTablePtr table = QvDbDataTable::newInstance();
         seeded = named->putEntry(u"TABLE", table.get());
         named.release();
         table->addColumn(kQvDataCellHardOwnerId, u"owners");
         // The first row holds the cell with the second claim and the next row one with a null
         // owner, so the table still has a cell to file after the fault.
         for (const QvDbObjectId id : {other, QvDbObjectId()}) {
           QvDbDataCellPtr cell = QvDbDataCell::newInstance();
           cell->setHardOwnerId(id);
           QvArray<QvDbDataCellPtr> row;
           row.append(cell);
           table->addRow(row, false);
         }
         return narrow(qvAuditIdText(seeded)) + "|" + narrow(qvAuditIdText(other));
       },
       {"AcDbDataTable%H: Duplicate ownership of reference %A -> Removed"},
       {"Invalid"},
       [&] {
         QvDbDataTablePtr table = QvDbDataTablePtr::cast(seeded.openObject(kQvDbForRead).get());
         // The repair clears the reference in the cell; the xrecord itself stays with the
         // dictionary.
         return table->cell(0, 0)->objectIdValue() == other;
       }},
      {"a dictionary with two keys naming one xrecord",
       [&] {
         // The claim met second goes; the first key keeps the xrecord.
         QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
         QvDbDictionaryPtr twice = QvDbDictionary::newInstance();
         seeded = named->putEntry(u"TWICE", twice.get());
         named.release();
         other = twice->putEntry(u"FIRST", QvDbXrecord::newInstance().get());
         // Enters the same id under a second key without making a new object, as a damaged file
         // could hold it.
         twice->dictionaryImpl()->appendEntry(u"SECOND", other);
         return narrow(qvAuditIdText(seeded)) + "|" + narrow(qvAuditIdText(other));
       },
       {"AcDbDictionary%H: Duplicate ownership of reference %A -> Removed"},
       {"Invalid"},
       [&] {
         QvDbDictionaryPtr twice(seeded.openObject(kQvDbForRead));
         // True also when the first key has lost the xrecord, so a repair that removed the wrong
         // one of the two claims fails the test.
         return twice->lookupId(u"FIRST") != other || twice->lookupId(u"SECOND") == other;
       }},
      {"a dictionary entry whose object is gone",
       [&] {
         QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
         QvDbDictionaryPtr damaged = QvDbDictionary::newInstance();
         seeded = named->putEntry(u"DAMAGED", damaged.get());
         named.release();
         damaged->putEntry(u"SOUND", QvDbXrecord::newInstance().get());
         // Gives the entry an id whose handle, 999, has no object behind it; the sound entry
         // before it must not be reported.
         damaged->dictionaryImpl()->appendEntry(u"GONE", database_->idFromHandle(0x999, true));
         return narrow(qvAuditIdText(seeded));
       },
       {"AcDbDictionary%H: Entry object (999) -> Removed"},
       {"Invalid"},
       [&] {
         return QvDbDictionaryPtr(seeded.openObject(kQvDbForRead))->hasId(database_->idFromHandle(0x999, false));
       }},
      {"a layer table without layer \"0\"",
       [&] {
         seeded = database_->layerZeroId();
         QvDbSymbolTablePtr layers(database_->layerTableId().openObject(kQvDbForWrite));
         // Taken out of the table through its implementation object, so that the drawing is left
         // without a layer it should have.
         layers->tableImpl()->removeRecord(seeded);
         return narrow(qvAuditIdText(database_->layerTableId()));
       },
       {"AcDbLayerTable%H: Layer 0 missing -> Created"},
       {"Invalid"},
       [&] {
         QvDbSymbolTablePtr layers(database_->layerTableId().openObject(kQvDbForRead));
         // Looks the layer up by name and not by the old id, so a newly made layer "0" counts as
         // the repair.
         return layers->lookupRecordId(u"0").isNull();
       }},
      {"a layout dictionary entry that is no layout",
       [&] {
         // The entry is a sound object of the wrong class: the audit is to take it off the list of
         // layouts, so the check asks the list.
         seeded = layouts(kQvDbForWrite)->putEntry(u"Stray", QvDbXrecord::newInstance().get());
         return narrow(qvAuditIdText(seeded));
       },
       {"ACAD_LAYOUT Dictionary: LayoutId %H -> Removed"},
       {"Invalid"},
       [&] { return layoutListed(seeded); }},
      {"a layout whose block record is no block record",
       [&] {
         seeded = database_->findLayout(u"Layout1");
         // The layout names a layer where its block record belongs. With no block to mend the link
         // from, the layout is taken off the list.
         QvDbLayoutPtr(seeded.openObject(kQvDbForWrite))->layoutImpl()->blockTableRecordId = database_->layerZeroId();
         return narrow(qvAuditIdText(seeded));
       },
       {"ACAD_LAYOUT Dictionary: Layout %H associated with invalid BlockTableRecord -> Removed"},
       {"Invalid"},
       [&] { return layoutListed(seeded); }},
      {"a block record naming no layout",
       [&] {
         seeded = database_->findLayout(u"Model");
         // The layout names the block, but the block names none. Nothing else claims the block, so
         // the expected repair sets the link back and keeps the layout.
         pointBlockAt(database_->modelSpaceId(), QvDbObjectId());
         return narrow(qvAuditIdText(seeded)) + "|" + narrow(qvAuditIdText(database_->modelSpaceId()));
       },
       {"ACAD_LAYOUT Dictionary: Layout %H associated with BlockTableRecord %A that doesn't point back -> Repaired"},
       {"Invalid"},
       [&] { return layoutOfBlock(database_->modelSpaceId()) != seeded; }},
      {"a block record naming another listed layout",
       [&] {
         seeded = database_->findLayout(u"Model");
         // Unlike the case before, the block names a different layout that is itself listed. The
         // expected repair then removes the layout that is not pointed back at, and leaves the
         // block's link alone.
         pointBlockAt(database_->modelSpaceId(), database_->findLayout(u"Layout1"));
         return narrow(qvAuditIdText(seeded)) + "|" + narrow(qvAuditIdText(database_->modelSpaceId()));
       },
       {"ACAD_LAYOUT Dictionary: Layout %H associated with BlockTableRecord %A that doesn't point back -> Removed"},
       {"Invalid"},
       [&] { return layoutListed(seeded); }},
      {"standard entries of the named-object dictionary of other classes",
       [&] {
         // Reported in the order of the standard entries, however many lie between them.
         QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
         // The classes are swapped: DWGPROPS should be an xrecord and gets a dictionary,
         // ACAD_IMAGE_DICT the reverse. The rules in the report name the class that was wanted.
         const QvDbObjectId properties = named->putEntry(u"DWGPROPS", QvDbDictionary::newInstance().get());
         seeded = named->putEntry(u"ACAD_IMAGE_DICT", QvDbXrecord::newInstance().get());
         // The image entry was added second but is reported first, so its handle fills %H and that
         // of DWGPROPS fills %A.
         other = properties;
         return narrow(qvAuditIdText(seeded)) + "|" + narrow(qvAuditIdText(properties));
       },
       {"AcDbXrecord%H: AcDbXrecord (ACAD_IMAGE_DICT) -> Removed",
        "AcDbDictionary%A: AcDbDictionary (DWGPROPS) -> Removed"},
       {"AcDbDictionary", "AcDbXrecord"},
       [&] { return !seeded.isErased() || !other.isErased(); },
       2,
       2},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Drops the drawing of the fault before, or the fixture's first one, so that no fault or
    // repair carries over.
    TearDown();
    SetUp();
    std::string handle = fault.seed();
    std::string app, owner;
    // Splits the seeded text: "(2A)|(1F)|(1B)" leaves (2A) as the handle, (1F) for %A and (1B) for
    // %M. With fewer bars the later parts stay empty.
    if (const std::size_t bar = handle.find('|'); bar != std::string::npos) {
      app = handle.substr(bar + 1);
      handle.resize(bar);
    }
    if (const std::size_t bar = app.find('|'); bar != std::string::npos) {
      owner = app.substr(bar + 1);
      app.resize(bar);
    }
    std::vector<std::string> expected;
    for (const std::string& line : fault.lines) {
      std::string filled = withHandle(line, handle);
      // Fills the first %A and the first %M of a line, unlike %H, which is filled wherever it
      // stands; a line that needs one of them twice would need a loop here.
      if (const std::size_t at = filled.find("%A"); at != std::string::npos) filled.replace(at, 2, app);
      if (const std::size_t at = filled.find("%M"); at != std::string::npos) filled.replace(at, 2, owner);
      expected.push_back(filled);
    }

    AuditLog looking(false);
    database_->audit(&looking);
    // Compares whole lists, so an extra line, a missing one or a changed order fails.
    EXPECT_EQ(looking.lines, expected);
    EXPECT_EQ(looking.rules, fault.rules);
    EXPECT_EQ(looking.errorsFoundCount(), fault.found);
    EXPECT_EQ(looking.errorsFixedCount(), 0);
    // The lines above already speak of repairs, such as "Set to 0.2", though nothing was to be
    // changed; this shows that the text alone was given.
    EXPECT_TRUE(fault.present()) << "an audit without fixing changed the drawing";

    AuditLog fixing(true);
    database_->audit(&fixing);
    // Counts alone are compared here, since a repair can spare a later finding and its line. All
    // that is found must also be fixed.
    EXPECT_EQ(fixing.errorsFoundCount(), fault.foundWhenFixing) << fixing.all();
    EXPECT_EQ(fixing.errorsFixedCount(), fault.foundWhenFixing);
    EXPECT_FALSE(fault.present());

    // Shows that the repair is complete and brought in no new fault, including parts the check
    // above does not ask about.
    AuditLog again(true);
    database_->audit(&again);
    EXPECT_EQ(again.errorsFoundCount(), 0) << again.all();
  }
}

TEST_F(SeededFaults, ANewDrawingAuditsCleanAndCountsEveryObject) {
  AuditLog log(true);
  database_->audit(&log);
  // The other tests rest on this: with a sound drawing to start from, what they find comes from
  // the seeding.
  EXPECT_EQ(log.errorsFoundCount(), 0) << log.all();
  // Finding no error would mean little if the audit had visited next to nothing.
  EXPECT_GT(log.auditedObjectCount(), 20);
}

// What one audit of a seeded drawing gives: its lines, rules and counts, and the drawing after
// it as DXF from its tables on (the header holds the times of making and saving).
struct AuditOutcome {
  std::vector<std::string> lines, rules;
  int found = 0, fixed = 0;
  std::string drawing;
  bool operator==(const AuditOutcome&) const = default;
};

// Writes the drawing as text DXF into memory and cuts off what stands before the first "TABLES",
// so that two drawings made at different times can be compared. Without that word the whole text
// is returned.
std::string drawingText(QvDbDatabase& database) {
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database.writeFile(stream.get(), 1, QvDbFileVersion(27), false);
  std::string bytes(std::size_t(stream->length()), '\0');
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  const std::size_t tables = bytes.find("TABLES");
  return tables == std::string::npos ? bytes : bytes.substr(tables);
}

// The audit keeps what its checks found true of the objects many others name (layers,
// linetypes, applications, materials, reactors) until its next finding. On drawings whose
// faults lie among many sound references it gives what an audit asking every check anew
// gives: the same lines, rules and counts, and when fixing the same drawing.
TEST_F(SeededFaults, KeptAnswersReportAndRepairAsChecksAskedAnew) {
  // Adds a line, lets change damage it while it is open for writing, and closes it before
  // returning, so that the next line or the audit can open it.
  const auto lineWith = [&](const std::function<void(QvDbEntity&)>& change) {
    const QvDbObjectId id = addLine();
    change(*QvSmartPtr<QvDbEntity>::cast(id.openObject(kQvDbForWrite).get()));
    return id;
  };
  // Makes a new chain at each call, so no two lines share their data items.
  const auto xdataOf = [](const char16_t* app) {
    QvResBufPtr chain = QvResBuf::create(1001);
    chain->setString(app);
    QvResBufPtr text = QvResBuf::create(1000);
    text->setString(u"kept");
    chain->setNext(text.get());
    return chain;
  };
  // Registers the application, then finds its id by name in the table.
  const auto appId = [&](const char16_t* name) {
    database_->registerApplication(name);
    QvDbSymbolTablePtr apps(database_->regAppTableId().openObject(kQvDbForRead));
    return apps->lookupRecordId(name);
  };
  struct Damage {
    const char* name;
    std::function<void()> seed;
  };
  // The damages mix sound and bad references and mostly repeat them. A sound answer is kept, a
  // finding drops it, and the same question comes again, which is where a memo that keeps too much
  // or too long would give another report.
  const Damage damages[] = {
      {"applications missing among registered ones",
       [&] {
         appId(u"KEPT");
         const QvDbObjectId gone = appId(u"GONE");
         for (const char16_t* app : {u"KEPT", u"GONE", u"KEPT", u"GONE", u"KEPT"})
           lineWith([&](QvDbEntity& line) { line.setXData(xdataOf(app).get()); });
         // Given before the line joins the drawing, the data names its applications.
         for (const char16_t* app : {u"KEPT", u"GONE", u"KEPT", u"GONE"}) {
           // The other order from the lines above: the data is attached to a line that has no
           // drawing yet, which then joins one.
           QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
           line->setXData(xdataOf(app).get());
           append(database_->modelSpaceId(), line.get());
         }
         // Erased after all the data is attached, so that lines naming GONE lie between lines
         // naming KEPT.
         erase(gone);
       }},
      {"materials that are none among good ones",
       [&] {
         QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
         const QvDbObjectId stray = named->putEntry(u"STRAY", QvDbXrecord::newInstance().get());
         named.release();
         // Layer "0" and the stray xrecord are no materials, the others are. The last two repeat
         // the first two, so a good and a bad answer are both asked for again after findings.
         const QvDbObjectId materials[] = {database_->byLayerMaterialId(), database_->layerZeroId(),
                                           database_->globalMaterialId(), stray, database_->byLayerMaterialId(),
                                           database_->layerZeroId()};
         for (QvDbObjectId material : materials)
           lineWith([&](QvDbEntity& line) { line.entityImpl()->storedMaterialId = material; });
       }},
      {"layer materials that are none among good ones",
       [&] {
         QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
         const QvDbObjectId stray = named->putEntry(u"STRAY", QvDbXrecord::newInstance().get());
         named.release();
         const QvDbObjectId global = database_->globalMaterialId();
         const char16_t* names[] = {u"L1", u"L2", u"L3", u"L4", u"L5"};
         // L2 and L4 get the stray xrecord and L1, L3 and L5 the global material, so good and bad
         // layers alternate.
         const QvDbObjectId materials[] = {global, stray, global, stray, global};
         for (std::size_t at = 0; at < std::size(materials); ++at) {
           QvSmartPtr<QvDbLayerTableRecord> layer = QvDbLayerTableRecord::newInstance();
           layer->layerImpl()->storeMaterialId(materials[at]);
           addRecord(database_->layerTableId(), layer.get(), names[at]);
         }
       }},
      {"layers and linetypes erased or of another table among sound ones",
       [&] {
         // Used by two of the lines below and erased after them, so its id was sound when it was
         // stored.
         const QvDbObjectId gone =
             addRecord(database_->layerTableId(), QvDbLayerTableRecord::newInstance().get(), u"GONE");
         const QvDbObjectId dashed =
             addRecord(database_->linetypeTableId(), QvDbLinetypeTableRecord::newInstance().get(), u"DASHED");
         // Layer "0" and DASHED asked of as the other kind of record after their own.
         const std::pair<QvDbObjectId, QvDbObjectId> uses[] = {{database_->layerZeroId(), dashed},
                                                               {database_->layerZeroId(), database_->layerZeroId()},
                                                               {gone, dashed},
                                                               {gone, database_->byLayerLinetypeId()},
                                                               {dashed, dashed}};
         // The pairs hold a layer used as a linetype and a linetype used as a layer. An answer
         // that one id opens as one kind of record must not serve for the other kind.
         for (const auto& [layer, linetype] : uses)
           lineWith([&](QvDbEntity& line) {
             line.entityImpl()->storeLayerId(layer, false);
             line.entityImpl()->storeLinetypeId(linetype, false);
           });
         erase(gone);
       }},
      {"persistent reactors that do not open among shared ones",
       [&] {
         // A handle no object was read for.
         const QvDbObjectId missing = database_->idFromHandle(0x7FFF, true);
         const QvDbObjectId shared = database_->namedObjectsDictionaryId();
         // The shared dictionary opens and the missing id does not. They alternate, so the good
         // answer is asked for again after each finding.
         for (QvDbObjectId reactor : {shared, missing, shared, missing, shared})
           lineWith([&](QvDbEntity& line) { line.addPersistentReactor(reactor); });
       }},
      {"entities naming another owner among their neighbours",
       [&] {
         for (int i = 0; i < 5; ++i) {
           const QvDbObjectId line = addLine();
           if (i % 2 == 1) line.openObject(kQvDbForWrite)->setOwnerId(database_->paperSpaceId());
         }
       }},
      {"dimension styles and header variables out of range",
       [&] {
         seedBadDimensionVariables();
         impl().header.textsize = 0.0;
       }},
      {"a dictionary with an erased entry and an entry that is its owner",
       [&] { erase(seedLoopingDictionary().second); }},
  };
  // Seeds the damage into a new drawing and audits it once. A new drawing is needed for each run
  // because a fixing audit changes it; the same steps on a new drawing give the same handles,
  // which the lines and the DXF text are compared by.
  const auto audited = [&](const Damage& damage, bool fix, bool kept) {
    TearDown();
    SetUp();
    damage.seed();
    QvAuditMemo::setKept(kept);
    AuditLog log(fix);
    database_->audit(&log);
    // The setting is shared by the whole program, so it is put back before the drawing is written
    // and before another test runs.
    QvAuditMemo::setKept(true);
    return AuditOutcome{log.lines, log.rules, log.errorsFoundCount(), log.errorsFixedCount(),
                        drawingText(*database_)};
  };
  // Eight damages, looking and fixing, with and without kept answers, make 32 audits, each on its
  // own drawing.
  for (const Damage& damage : damages) {
    for (const bool fix : {false, true}) {
      SCOPED_TRACE(std::string(damage.name) + (fix ? ", fixing" : ", looking"));
      const AuditOutcome asked = audited(damage, fix, false);
      const AuditOutcome kept = audited(damage, fix, true);
      // Two audits that both saw nothing would agree, so the damage must be found first.
      EXPECT_GT(asked.found, 0) << "the damage is not seen";
      EXPECT_EQ(kept.lines, asked.lines);
      EXPECT_EQ(kept.rules, asked.rules);
      EXPECT_EQ(kept.found, asked.found);
      EXPECT_EQ(kept.fixed, asked.fixed);
      // Compared as a plain truth value, so a difference does not print two whole DXF texts.
      EXPECT_TRUE(kept.drawing == asked.drawing) << "the repaired drawings differ";
      if (fix) {
        // Asked when fixing alone, since an audit that only looks finds errors and fixes none.
        EXPECT_EQ(kept.fixed, kept.found);
      }
    }
  }
}

// A kept answer stands until the audit counts an error or a check says it repaired before
// counting; answers for another database's ids are not kept; the memo in use before comes
// back when one goes, and none is in use while memos are not kept.
TEST_F(SeededFaults, KeptAnswersGoWithTheNextFinding) {
  const QvDbObjectId layer = database_->layerZeroId();
  const QvDbObjectId linetype = database_->byLayerLinetypeId();
  // A second drawing whose layer "0" gives an id of another database. The pointer stays for the
  // whole test, since the id is used to its end.
  QvRxObjectPtr otherMade = session_.hostServices()->createDatabase(true, 0);
  const QvDbObjectId foreign = QvSmartPtr<QvDbDatabase>::cast(otherMade.get())->layerZeroId();
  AuditLog log(true);
  EXPECT_EQ(QvAuditMemo::running(), nullptr);
  {
    // Constructing the memo puts it in use, and the end of this block takes it out again. It is
    // given the log because errors counted there end its answers.
    QvAuditMemo memo(*database_, log);
    ASSERT_EQ(QvAuditMemo::running(), &memo);
    memo.keep(QvAuditFact::OpensAsLayer, layer, QvDbObjectId());
    // The call is allowed and has no effect: the id belongs to another database than the memo's,
    // as the check on it below shows.
    memo.keep(QvAuditFact::OpensAsLayer, foreign, QvDbObjectId());
    EXPECT_TRUE(memo.knows(QvAuditFact::OpensAsLayer, layer, QvDbObjectId()));
    // The question, the id and the second id together make the key; these checks change one or
    // more of them and must find no answer.
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLinetype, layer, QvDbObjectId())) << "another question";
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLayer, linetype, QvDbObjectId())) << "another id";
    EXPECT_FALSE(memo.knows(QvAuditFact::MaterialEntry, layer, linetype)) << "another pair";
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLayer, foreign, QvDbObjectId())) << "another database";
    log.countErrorsFound(1);
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLayer, layer, QvDbObjectId())) << "kept past a finding";
    // Kept anew, so that the next check shows the repair call dropping it and not the finding
    // before.
    memo.keep(QvAuditFact::OpensAsLayer, layer, QvDbObjectId());
    EXPECT_TRUE(memo.knows(QvAuditFact::OpensAsLayer, layer, QvDbObjectId()));
    // Takes no memo, and acts on the one in use. A check that repairs before it counts its error
    // calls it, so that no answer from before the repair is used in between.
    qvAuditMemoForget();
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLayer, layer, QvDbObjectId())) << "kept past a repair";
    int asked = 0;
    // Counts its calls and answers true, so the count tells whether qvAuditHolds asked it or used
    // a kept answer.
    const auto check = [&] { return ++asked, true; };
    EXPECT_TRUE(qvAuditHolds(QvAuditFact::OpensAsLinetype, linetype, QvDbObjectId(), check));
    EXPECT_TRUE(qvAuditHolds(QvAuditFact::OpensAsLinetype, linetype, QvDbObjectId(), check));
    // The first call asks the check and keeps its answer; the second finds it, so the check ran
    // once.
    EXPECT_EQ(asked, 1);
    // False is handed back but not kept, so a bad reference is asked about again and reported
    // wherever it stands.
    EXPECT_FALSE(qvAuditHolds(QvAuditFact::OpensAsLayer, linetype, QvDbObjectId(), [] { return false; }));
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLayer, linetype, QvDbObjectId())) << "a false answer kept";
    // Applications are kept by name with their id as the answer, apart from the facts above, but
    // under the same limits: the memo's own database, and no longer than the next finding.
    memo.keepApplication(u"ACAD", layer);
    memo.keepApplication(u"OTHER", foreign);
    EXPECT_EQ(memo.applicationNamed(u"ACAD"), layer);
    EXPECT_TRUE(memo.applicationNamed(u"acad").isNull()) << "the spelling is the key";
    EXPECT_TRUE(memo.applicationNamed(u"OTHER").isNull()) << "another database";
    log.countErrorsFound(1);
    EXPECT_TRUE(memo.applicationNamed(u"ACAD").isNull()) << "kept past a finding";
    {
      // A memo made while another is in use takes its place, and its end brings the outer one
      // back.
      QvAuditMemo inner(*database_, log);
      EXPECT_EQ(QvAuditMemo::running(), &inner);
    }
    EXPECT_EQ(QvAuditMemo::running(), &memo);
  }
  EXPECT_EQ(QvAuditMemo::running(), nullptr);
  QvAuditMemo::setKept(false);
  {
    // With keeping turned off, a memo can still be made but is not put in use, so checks that look
    // for a running one ask anew.
    QvAuditMemo memo(*database_, log);
    EXPECT_EQ(QvAuditMemo::running(), nullptr);
  }
  // Put back for the tests that follow, as the setting outlives this one.
  QvAuditMemo::setKept(true);
}

// An answer asked again and again stays only until the next finding or repair, though another
// answer is kept after it: each question is asked anew then.
TEST_F(SeededFaults, AnAnswerAskedInARunGoesWithTheNextFinding) {
  const QvDbObjectId layer = database_->layerZeroId();
  const QvDbObjectId linetype = database_->byLayerLinetypeId();
  AuditLog log(true);
  QvAuditMemo memo(*database_, log);
  // The two ways an answer can end: a counted error and a repair announced before its count.
  const std::function<void()> ends[] = {[&] { log.countErrorsFound(1); }, [] { qvAuditMemoForget(); }};
  for (const auto& end : ends) {
    memo.keep(QvAuditFact::OpensAsLayer, layer, QvDbObjectId());
    // Asked several times with nothing in between, so that an answer remembered from the latest
    // question alone is also put to the test.
    for (int asked = 0; asked < 3; ++asked)
      EXPECT_TRUE(memo.knows(QvAuditFact::OpensAsLayer, layer, QvDbObjectId()));
    end();
    // Another answer is kept before the old one is asked for, so a memo that is no longer empty
    // must still not bring the old answer back.
    memo.keep(QvAuditFact::OpensAsLayer, linetype, QvDbObjectId());
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLayer, layer, QvDbObjectId())) << "kept past the end";
    EXPECT_TRUE(memo.knows(QvAuditFact::OpensAsLayer, linetype, QvDbObjectId()));
    EXPECT_FALSE(memo.knows(QvAuditFact::OpensAsLinetype, linetype, QvDbObjectId())) << "another question";
    // Empties the memo for the next pass, which then begins without the linetype's answer.
    qvAuditMemoForget();
  }
}

}  // namespace
