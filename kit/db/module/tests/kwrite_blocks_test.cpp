// Lines and blocks end to end: a database built through the API with lines in model space, in a
// block "B" and in paper space, written as R2000, checked and dumped by the toolkit, read back
// by the kit and written again.
#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/host_app_services.h"
#include "tests/support/test_scratch.h"
#include "kit/db/core/object/core_messages.h"

class KwriteBlocksTest : public KwriteTest {
 protected:
  QvDbObjectId addLine(QvDbObjectId blockId, QvGePoint3d start, QvGePoint3d end) {
    QvDbBlockTableRecordPtr block(blockId.openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint(start);
    line->assignEndPoint(end);
    return block->appendEntity(line.get());
  }

  // Model space: three lines (one red, one on layer "Walls"); block "B": two lines; paper
  // space: one line.
  void buildLinesAndBlocks() {
    kwriteBuild();
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    const QvDbObjectId model = impl.modelSpaceIdCache;
    addLine(model, {0, 0, 0}, {10, 0, 0});
    const QvDbObjectId red = addLine(model, {0, 0, 0}, {0, 10, 0});
    const QvDbObjectId walls = addLine(model, {1, 2, 3}, {4, 5, 6});
    {
      QvSmartPtr<QvDbLine> line(red.openObject(kQvDbForWrite));
      line->assignColorIndex(1);
      QvSmartPtr<QvDbLine> other(walls.openObject(kQvDbForWrite));
      other->assignLayerByName(u"Walls");
    }
    const QvDbObjectId block = kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"B");
    addLine(block, {0, 0, 0}, {1, 1, 0});
    addLine(block, {1, 1, 0}, {2, 0, 0});
    addLine(impl.fileValues.paperSpaceId, {0, 0, 0}, {5, 5, 0});
  }
};

TEST_F(KwriteBlocksTest, LinesAndBlocksReachTheToolkitAndReadBackAsWritten) {
  buildLinesAndBlocks();
  const std::vector<std::uint8_t> first = kwriteBytes(*database_, 23);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(first, "kwrite_blocks.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_blocks.dwg"), &dump), 0) << dump;
  EXPECT_EQ(kwriteLinesInBlock(dump, "*Model_Space"), 3) << dump;
  EXPECT_EQ(kwriteLinesInBlock(dump, "B"), 2) << dump;
  EXPECT_EQ(kwriteLinesInBlock(dump, "*Paper_Space"), 1) << dump;
  EXPECT_NE(dump.find(" 62 1\n"), std::string::npos);
  EXPECT_NE(dump.find(" 8 \"Walls\"\n"), std::string::npos);
  EXPECT_NE(dump.find(" 11 4.000000000 5.000000000 6.000000000\n"), std::string::npos);

  // Written again, the same bytes.
  EXPECT_EQ(kwriteBytes(*database_, 23), first);

  // Read back, the copy's dump is the original's.
  std::vector<std::uint8_t> bytes = first;
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  const std::vector<std::uint8_t> again = kwriteBytes(*copy, 23);
  ASSERT_EQ(kwriteToolkitCheck(again, "kwrite_blocks_again.dwg", &check), 0) << check;
  std::string copyDump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_blocks_again.dwg"), &copyDump), 0);
  EXPECT_EQ(copyDump, dump);
}

// Each entity of a text DXF file as "TYPE in BLOCK" ("" for the ENTITIES section), with
// " 67" when it has group 67 = 1.
std::vector<std::string> kwriteDxfEntitySpaces(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::pair<std::string, std::string>> groups;
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  for (std::string code, value; std::getline(text, code) && std::getline(text, value);) {
    const auto trimmed = [](std::string s) {
      s.erase(0, s.find_first_not_of(" \r"));
      s.erase(s.find_last_not_of(" \r") + 1);
      return s;
    };
    groups.emplace_back(trimmed(code), trimmed(value));
  }
  std::vector<std::string> entities;
  std::string record, block, section;
  for (const auto& [code, value] : groups) {
    if (code == "0") {
      record = value;
      if (value == "ENDBLK") block.clear();
      const bool marker = value == "SECTION" || value == "ENDSEC" || value == "BLOCK" || value == "ENDBLK" || value == "EOF";
      if (!marker && (section == "ENTITIES" || section == "BLOCKS"))
        entities.push_back(value + " in " + (section == "ENTITIES" ? std::string() : block));
    } else if (code == "2" && record == "SECTION") {
      section = value;
    } else if (code == "2" && record == "BLOCK") {
      block = value;
    } else if (code == "67" && value == "1" && !entities.empty() && record == entities.back().substr(0, record.size())) {
      entities.back() += " 67";
    }
  }
  return entities;
}

// Group 67 marks the entities of every paper layout's block, the active one's and another's
// ("*Paper_Space0"), an attribute and the sequence end through their insert; entities of model
// space and of an ordinary block have none. So in R2000 and in R12 text DXF files.
TEST_F(KwriteBlocksTest, TextDxfMarksTheEntitiesOfEveryPaperLayoutAsPaperSpace) {
  buildLinesAndBlocks();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbObjectId layout =
      kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"*Paper_Space");
  addLine(layout, {0, 0, 0}, {3, 3, 0});
  {
    QvDbBlockTableRecordPtr block(layout.openObject(kQvDbForWrite));
    QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
    block->appendEntity(reference.get());
    reference->setBlockTableRecord(QvSmartPtr<QvDbSymbolTable>(impl.blockTableId.openObject(kQvDbForRead))->lookupRecordId(u"B"));
    QvDbAttributePtr attribute = QvDbAttribute::newInstance();
    attribute->assignTag(u"TAG");
    reference->appendAttribute(attribute.get());
  }
  // Sorted; the second layout's block is numbered by its place in the table.
  const std::vector<std::string> expected{
      "ATTRIB in *PAPER_SPACE1 67", "INSERT in *PAPER_SPACE1 67", "LINE in ", "LINE in ", "LINE in ",
      "LINE in  67", "LINE in *PAPER_SPACE1 67", "LINE in B", "LINE in B", "SEQEND in *PAPER_SPACE1 67"};
  for (const int version : {kQvDwgVersionR12, kQvDwgVersionR2000}) {
    SCOPED_TRACE(version);
    std::vector<std::string> entities = kwriteDxfEntitySpaces(kwriteDxfBytes(*database_, version));
    std::sort(entities.begin(), entities.end());
    EXPECT_EQ(entities, expected);
  }
}

TEST_F(KwriteBlocksTest, EntitiesOfABlockOutsideTheDatabaseBecomeResidentInOrder) {
  kwriteBuild();
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  qvAssignRecordName(block.get(), u"Outside");
  QvSmartPtr<QvDbLine> first = QvDbLine::newInstance();
  QvSmartPtr<QvDbLine> second = QvDbLine::newInstance();
  EXPECT_TRUE(block->appendEntity(first.get()).isNull());
  EXPECT_TRUE(block->appendEntity(second.get()).isNull());
  const QvDbObjectId id = kwriteRecord(database_->databaseImpl()->blockTableId, block.get(), u"Outside");
  const std::vector<QvDbObjectId>& ids = block->blockImpl()->entities.ids();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], first->objectId());
  EXPECT_EQ(ids[1], second->objectId());
  EXPECT_EQ(first->ownerId(), id);
  // An entity of another owner is refused.
  QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
  EXPECT_THROW(model->appendEntity(first.get()), QvError);
}

// A drawing whose block table holds no model space is refused when read.
TEST_F(KwriteBlocksTest, ADrawingWithoutModelSpaceIsRefused) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  {
    QvDbSymbolTablePtr table(impl.blockTableId.openObject(kQvDbForWrite));
    auto* blocks = static_cast<QvDbBlockTableImpl*>(table->tableImpl());
    QvDbObjectPtr(blocks->modelSpaceId.openObject(kQvDbForWrite))->erase();
    blocks->modelSpaceId = QvDbObjectId();
  }
  impl.modelSpaceIdCache = QvDbObjectId();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  QvDbDatabasePtr read = qvCreateDatabase(nullptr, false, 0);
  EXPECT_EQ(loaderCodeOf([&] { read->readFile(loaderStream(bytes).get(), false); }), eQvNullObjectId);
}

// Versions up to 2004 have no field for a block's insert units: an R2000 file carries them in
// the record's "ACAD" extended data ("DesignCenter Data"), which the load takes back; a block
// without units gets no such items.
TEST_F(KwriteBlocksTest, InsertUnitsTravelThroughAnR2000FileInTheDesignCenterData) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbObjectId metres = kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"M");
  kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"None");
  {
    QvDbBlockTableRecordPtr block(metres.openObject(kQvDbForWrite));
    block->blockImpl()->insertUnits = 6;
  }
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  QvSmartPtr<QvDbSymbolTable> blocks(copy->blockTableId().safeOpenObject(kQvDbForRead));
  for (const auto& [name, units] : {std::pair{u"M", 6}, std::pair{u"None", 0}}) {
    QvDbBlockTableRecordPtr block(blocks->lookupRecordId(QvString(name)).safeOpenObject(kQvDbForRead));
    EXPECT_EQ(block->blockImpl()->insertUnits, units);
    QvResBufPtr data = block->xData(u"ACAD");
    std::vector<int> codes;
    for (QvResBufPtr item = data; item; item = item->next()) codes.push_back(item->typeCode());
    EXPECT_EQ(codes, units == 0 ? std::vector<int>{} : (std::vector<int>{1001, 1000, 1002, 1070, 1070, 1002}));
  }
}

// What the version written has no field for travels in a line's "ACAD" extended data (a true
// colour up to R2000, a lineweight up to R14) and comes back when the file is read, the items
// taken out again.
TEST_F(KwriteBlocksTest, TrueColourAndLineweightComeBackFromOlderVersions) {
  struct Line {
    bool trueColor;
    std::int16_t lineWeight;
    QvDbObjectId id;
  };
  constexpr std::uint32_t kTrueColor = 0xC2000000u | 0x123456u;
  std::vector<Line> lines = {{true, 30, {}}, {false, 211, {}}, {true, -1, {}}, {false, 0, {}}};
  kwriteBuild();
  for (Line& l : lines) {
    l.id = addLine(database_->databaseImpl()->modelSpaceIdCache, {0, 0, 0}, {1, 0, 0});
    QvSmartPtr<QvDbLine> line(l.id.openObject(kQvDbForWrite));
    if (l.trueColor) line->entityImpl()->colorWord = kTrueColor;
    line->assignLineWeight(l.lineWeight);
  }
  for (const int version : {23, 21, 19}) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, version);
    QvDbDatabasePtr copy = loaderRead(bytes, false);
    for (const Line& l : lines) {
      QvSmartPtr<QvDbLine> line(copy->idFromHandle(l.id.handle()).safeOpenObject(kQvDbForRead));
      EXPECT_EQ(line->entityImpl()->colorWord == kTrueColor, l.trueColor);
      EXPECT_EQ(line->entityImpl()->lineWeight, l.lineWeight);
      EXPECT_FALSE(line->xData(u"ACAD")) << "the items are taken out";
    }
  }
}

namespace {

int kwriteCount(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// What a block record holds of the values a 2007 file keeps.
struct BlockValues {
  const char16_t* name;
  std::int16_t insertUnits;
  bool explodable;
  std::uint8_t blockScaling;
  const char16_t* description;
  QvGePoint3d origin;
};

constexpr BlockValues kBlockValues[] = {
    {u"Door", 4, false, 1, u"Hinged left", {1, 2, 3}},
    {u"Scaled", 0, true, 1, u"", {0, 0, 0}},
    {u"Fixed", 0, false, 0, u"Not to explode", {0, 0, 0}},
    {u"Metres", 6, true, 0, u"", {-5, 0, 0}},
    {u"Plain", 0, true, 0, u"", {0, 0, 0}},
};

}  // namespace

class KwriteBlockValuesTest : public KwriteBlocksTest {
 protected:
  void addBlocks(std::span<const BlockValues> blocks) {
    for (const BlockValues& values : blocks) {
      QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
      QvDbBlockTableRecordImpl& impl = *block->blockImpl();
      impl.insertUnits = values.insertUnits;
      impl.explodable = values.explodable;
      impl.blockScaling = values.blockScaling;
      kwriteRecord(database_->databaseImpl()->blockTableId, block.get(), values.name);
      block->setComments(values.description);
      block->setOrigin(values.origin);
      addLine(block->objectId(), {0, 0, 0}, {1, 1, 0});
    }
  }

  static QvDbBlockTableRecordPtr blockNamed(QvDbDatabase& database, const char16_t* name, QvDbOpenMode mode = kQvDbForRead) {
    QvSmartPtr<QvDbSymbolTable> blocks(database.blockTableId().safeOpenObject(kQvDbForRead));
    return QvDbBlockTableRecordPtr(blocks->lookupRecordId(QvString(name)).safeOpenObject(mode));
  }

  // Each block of the table as read back from an R2000 file: with the 2007 values when they
  // travelled, else with their defaults; a block whose values went into the xrecord "Edit"
  // keeps it, emptied, under its handle (answered by block name).
  std::map<std::u16string, QvDbHandle> expectValues(QvDbDatabase& copy, bool travelled) {
    std::map<std::u16string, QvDbHandle> edits;
    for (const BlockValues& values : kBlockValues) {
      SCOPED_TRACE(std::string(values.name, values.name + std::char_traits<char16_t>::length(values.name)));
      QvDbBlockTableRecordPtr block = blockNamed(copy, values.name);
      const QvDbBlockTableRecordImpl& impl = *block->blockImpl();
      EXPECT_EQ(impl.insertUnits, travelled ? values.insertUnits : 0);
      EXPECT_EQ(block->isExplodable(), travelled ? values.explodable : true);
      EXPECT_EQ(impl.blockScaling, travelled ? values.blockScaling : 0);
      EXPECT_EQ(block->comments(), QvString(values.description));
      EXPECT_EQ(block->origin(), values.origin);
      const QvDbXrecordPtr edit(editXrecordOf(*block).get());
      EXPECT_EQ(edit.isNull(), !travelled || !keepsValues(values));
      if (!edit) continue;
      EXPECT_FALSE(edit->dataAsResBufChain()) << "the items are taken back";
      edits[values.name] = edit->objectId().handle();
    }
    return edits;
  }

  static bool keepsValues(const BlockValues& values) { return values.blockScaling != 0 || !values.explodable; }

  // The xrecord "Edit" of the block's "AcDbBlockTableRecordData" dictionary; null when missing.
  static QvDbObjectPtr editXrecordOf(const QvDbBlockTableRecord& block) {
    QvDbDictionaryPtr extension = QvDbDictionaryPtr::cast(block.extensionDictionary().openObject(kQvDbForRead).get());
    QvDbDictionaryPtr data = extension ? QvDbDictionaryPtr::cast(extension->openEntry(u"AcDbBlockTableRecordData", kQvDbForRead).get())
                                       : QvDbDictionaryPtr();
    return data ? data->openEntry(u"Edit", kQvDbForRead) : QvDbObjectPtr();
  }
};

// Versions up to 2004 have no fields for a block's insert units, explodability and scaling: an
// R2000 file carries them beside the record (the xrecord "Edit" of "AcDbBlockTableRecordData",
// the "DesignCenter Data" items), the load takes them back and the xrecord out again; the
// description and origin are R2000 fields of their own.
TEST_F(KwriteBlockValuesTest, ValuesOfA2007BlockComeBackThroughR2000) {
  kwriteBuild();
  addBlocks(kBlockValues);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "kwrite_block_values.dwg"), &dump), 0) << dump;
  int xrecords = 0;
  for (const BlockValues& values : kBlockValues) {
    if (values.blockScaling == 0 && values.explodable) continue;
    ++xrecords;
    const std::string items = " 1070 0\n 1070 " + std::to_string(values.blockScaling) + "\n 1070 " +
                              std::to_string(values.explodable ? 1 : 0) + "\n";
    EXPECT_NE(dump.find(items), std::string::npos) << items;
  }
  EXPECT_EQ(kwriteCount(dump, " 3 \"Edit\"\n"), xrecords) << "only blocks with values to keep";
  const std::size_t door = dump.find("BLOCK_RECORD \"Door\"");
  EXPECT_NE(dump.find(" 1000 \"DesignCenter Data\"\n 1002 \"{\"\n 1070 1\n 1070 4\n", door), std::string::npos);

  QvDbDatabasePtr copy = loaderRead(bytes, false);
  expectValues(*copy, true);
}

// The xrecords "Edit" a load emptied keep their handles: the next R2000 save fills each again
// with what its block holds then, the defaults too (no empty xrecord reaches the file), and
// makes none anew.
TEST_F(KwriteBlockValuesTest, EmptiedEditXrecordsAreFilledAgainUnderTheirHandles) {
  kwriteBuild();
  addBlocks(kBlockValues);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  const std::map<std::u16string, QvDbHandle> edits = expectValues(*copy, true);
  ASSERT_EQ(edits.size(), 3u);
  blockNamed(*copy, u"Scaled", kQvDbForWrite)->blockImpl()->blockScaling = 0;

  std::vector<std::uint8_t> again = kwriteBytes(*copy, 23);
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(again, "kwrite_block_values_again.dwg"), &dump), 0) << dump;
  EXPECT_EQ(kwriteCount(dump, " 3 \"Edit\"\n"), 3);
  QvDbDatabasePtr readAgain = loaderRead(again, false);
  EXPECT_EQ(blockNamed(*readAgain, u"Scaled")->blockImpl()->blockScaling, 0);
  for (const BlockValues& values : kBlockValues) {
    const auto found = edits.find(values.name);
    if (found == edits.end()) continue;
    SCOPED_TRACE(std::string(values.name, values.name + std::char_traits<char16_t>::length(values.name)));
    const std::string head = std::string("OBJECT XRECORD ") + qvHandleHexText(found->second).narrowText() + "\n";
    std::vector<std::string> records = kwriteRecords(dump, head.substr(0, head.size() - 1));
    std::erase_if(records, [&](const std::string& record) { return record.rfind(head, 0) != 0; });
    ASSERT_EQ(records.size(), 1u);
    const std::uint8_t scaling = values.name == std::u16string(u"Scaled") ? 0 : values.blockScaling;
    EXPECT_NE(records[0].find(" 1070 0\n 1070 " + std::to_string(scaling) + "\n 1070 " +
                              std::to_string(values.explodable ? 1 : 0) + "\n"),
              std::string::npos)
        << records[0];
    const QvDbXrecordPtr edit(editXrecordOf(*blockNamed(*readAgain, values.name)).get());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->objectId().handle(), found->second);
  }
}

// Without SAVEROUNDTRIP the values a 2007 file keeps stay out of the R2000 file; what R2000
// has fields for still comes back.
TEST_F(KwriteBlockValuesTest, WithoutSaveRoundTripTheR2000FileKeepsOnlyItsOwnFields) {
  kwriteBuild();
  addBlocks(kBlockValues);
  QvStaticRxObject<QvDbHostAppServices> services;
  services.writeSAVEROUNDTRIP(false);
  database_->databaseImpl()->hostServices = &services;
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  database_->databaseImpl()->hostServices = nullptr;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "kwrite_block_values_plain.dwg"), &dump), 0) << dump;
  EXPECT_EQ(dump.find("\"Edit\""), std::string::npos);
  EXPECT_EQ(dump.find("DesignCenter Data"), std::string::npos);
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  expectValues(*copy, false);
}

// R14 has no unloaded flag: an unloaded xref saved as R14 carries the entry "ACAD_UNLOAD" in
// its extension dictionary, and loading that file sets the flag again and drops the entry; an
// "ACAD_BLKREFS" entry of such a file is dropped too. From R2000 on the flag is a field.
TEST_F(KwriteBlockValuesTest, AnUnloadedXrefTravelsThroughR14AsAnExtensionDictionaryEntry) {
  struct Xref {
    const char16_t* name;
    bool unloaded;
    bool blockRefs;  // given an "ACAD_BLKREFS" entry
  };
  constexpr Xref kXrefs[] = {{u"Unloaded", true, false}, {u"Loaded", false, true}};
  for (const int version : {21, 23}) {
    SCOPED_TRACE(version);
    database_ = qvCreateDatabase(nullptr, false, 0);
    kwriteBuild();
    for (const Xref& xref : kXrefs) {
      QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
      block->blockImpl()->setFlags(std::uint8_t(block->blockImpl()->flags() | QvDbBlockTableRecordImpl::kXref));
      block->blockImpl()->xrefPath = QvString(u"other.dwg");
      kwriteRecord(database_->databaseImpl()->blockTableId, block.get(), xref.name);
      block->setUnloaded(xref.unloaded);
      if (xref.blockRefs) block->openOrCreateXrecord(u"ACAD_BLKREFS", -1);
    }
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, version);
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "kwrite_unloaded_xref.dwg"), &dump), 0) << dump;
    EXPECT_EQ(kwriteCount(dump, "\"ACAD_UNLOAD\""), version == 21 ? 1 : 0);
    QvDbDatabasePtr copy = loaderRead(bytes, false);
    for (const Xref& xref : kXrefs) {
      QvDbBlockTableRecordPtr block = blockNamed(*copy, xref.name);
      EXPECT_TRUE(block->isExternalReference());
      EXPECT_EQ(block->isUnloaded(), xref.unloaded);
      QvDbDictionaryPtr extension = QvDbDictionaryPtr::cast(block->extensionDictionary().openObject(kQvDbForRead).get());
      EXPECT_EQ(extension && extension->hasName(u"ACAD_UNLOAD"), false);
      EXPECT_EQ(extension && extension->hasName(u"ACAD_BLKREFS"), xref.blockRefs && version != 21);
    }
  }
}

// The R13/R14 save shortens record names to upper case: the blocks the table numbers keep their
// numbers (the refusal of a numbered anonymous name is the API's, not the save's), a further
// paper space its own, and a block record of another name takes its upper-case name; the file
// reads back with the names the save gave (without SAVEROUNDTRIP, whose round-trip records
// would give the long names back).
TEST_F(KwriteBlockValuesTest, NumberedBlockNamesPassTheR13AndR14NameShortening) {
  QvStaticRxObject<QvDbHostAppServices> services;
  services.writeSAVEROUNDTRIP(false);
  struct Name {
    const char16_t* given;
    std::u16string expected;  // with # for the number the table gave
  };
  const Name kNames[] = {{u"*U", u"*U#"}, {u"*D", u"*D#"}, {u"*Paper_Space", u"*PAPER_SPACE#"},
                         {u"door", u"DOOR"}, {u"*Model_Space", u"*MODEL_SPACE"}};
  for (const int version : {19, 21}) {
    SCOPED_TRACE(version);
    database_ = qvCreateDatabase(nullptr, false, 0);
    kwriteBuild();
    std::vector<std::pair<QvDbObjectId, std::u16string>> expected;
    for (const Name& name : kNames) {
      const QvDbObjectId id = std::u16string_view(name.given) == u"*Model_Space"
                                  ? database_->databaseImpl()->modelSpaceIdCache
                                  : kwriteRecord(database_->databaseImpl()->blockTableId,
                                                 QvDbBlockTableRecord::newInstance().get(), name.given);
      std::u16string full = name.expected;
      QvDbBlockTableRecordPtr block(id.openObject(kQvDbForRead));
      const std::u16string numbered(block->blockImpl()->indexName.c_str());
      if (const std::size_t mark = full.find(u'#'); mark != std::u16string::npos)
        full.replace(mark, 1, numbered.substr(mark));
      expected.emplace_back(id, full);
    }
    std::vector<std::uint8_t> bytes;
    database_->databaseImpl()->hostServices = &services;
    ASSERT_NO_THROW(bytes = kwriteBytes(*database_, version));
    database_->databaseImpl()->hostServices = nullptr;
    QvDbDatabasePtr copy = loaderRead(bytes, false);
    for (const auto& [id, full] : expected) {
      QvDbBlockTableRecordPtr block(copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead));
      EXPECT_EQ(std::u16string(block->recordName().c_str()), full);
    }
  }
}

// Up to R14 a lineweight travels as "RTLwPs" with its index plus 128: 158 is index 30, by
// block (-2), as the corpus's R14 drawings carry it for entities inside blocks; 159 is index
// 31, the default (-3). The R14 file holds the items, and the load gives the lineweight back.
TEST_F(KwriteBlocksTest, LineweightsTravelThroughR14AsTheirIndexPlus128) {
  struct Case {
    std::int16_t lineWeight;
    int item;
  };
  constexpr Case kCases[] = {{-2, 158}, {-3, 159}, {0, 128}, {40, 138}, {211, 151}};
  kwriteBuild();
  std::vector<QvDbObjectId> ids;
  for (const Case& c : kCases) {
    ids.push_back(addLine(database_->databaseImpl()->modelSpaceIdCache, {0, 0, 0}, {1, 0, 0}));
    QvSmartPtr<QvDbLine>(ids.back().openObject(kQvDbForWrite))->assignLineWeight(c.lineWeight);
  }
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 21);
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "kwrite_lineweights_r14.dwg"), &dump), 0) << dump;
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(kCases[i].lineWeight);
    char handle[24];
    std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(ids[i].handle()));
    const std::size_t at = dump.find("ENTITY LINE " + std::string(handle) + "\n");
    ASSERT_NE(at, std::string::npos);
    const std::string items = " 1000 \"RTLwPs\"\n 1070 " + std::to_string(kCases[i].item) + "\n";
    EXPECT_EQ(dump.find(items, at), dump.find(" 1000 \"RTLwPs\"", at)) << items;
    QvSmartPtr<QvDbLine> line(copy->idFromHandle(ids[i].handle()).safeOpenObject(kQvDbForRead));
    EXPECT_EQ(line->lineWeight(), kCases[i].lineWeight);
  }
}
