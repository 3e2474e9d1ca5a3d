// Making a paper layout current whose block is not the block table's paper space: the two
// blocks trade places and names, the layouts and the header follow, erasing the current paper
// layout hands paper space on, and a save after a switch reads back with the same layouts, for
// drawings made through the kit and corpus drawings alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/blocks/layout.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/file_path.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr const char16_t* kPaperLayouts[] = {u"Layout1", u"Layout2", u"Extra"};

class PaperSpaceSwitch : public KwriteTest {
 protected:
  static QvDbLayoutPtr openLayout(QvDbObjectId id, QvDbOpenMode mode = kQvDbForRead) {
    return QvDbLayoutPtr::cast(id.safeOpenObject(mode).get());
  }
  static QvDbObjectId blockOf(QvDbDatabase& database, const char16_t* layout) {
    return openLayout(database.findLayout(layout))->blockTableRecordId();
  }
  static QvDbObjectId layoutOfBlock(QvDbObjectId block) {
    return QvSmartPtr<QvDbBlockTableRecord>(block.safeOpenObject(kQvDbForRead))->layoutId();
  }
  static QvSmartPtr<QvDbBlockTable> blockTable(QvDbDatabase& database, QvDbOpenMode mode) {
    return QvSmartPtr<QvDbBlockTable>::cast(database.blockTableId().safeOpenObject(mode).get());
  }
  // "layout:block name" of the layouts, in the order given.
  static std::u16string blockNames(QvDbDatabase& database, const std::vector<const char16_t*>& layouts) {
    std::u16string text;
    for (const char16_t* layout : layouts)
      text += (text.empty() ? u"" : u" ") + std::u16string(layout) + u":" + qvText(qvRecordNameOfId(blockOf(database, layout)));
    return text;
  }
  // The layout operations and the block table tell the same story: the current layout is the
  // one of the current space, the paper layout the one of the paper-space block, every block
  // answers under its name and the table's walk meets each block once.
  static void expectAgreement(QvDbDatabase& database, const std::vector<const char16_t*>& paperLayouts) {
    const QvDbObjectId current = database.findLayout(database.currentLayoutName(true));
    EXPECT_EQ(database.activeLayoutId(), current);
    EXPECT_EQ(layoutOfBlock(database.currentSpaceId()), current);
    const QvDbObjectId paper = database.findLayout(database.currentLayoutName(false));
    EXPECT_EQ(openLayout(paper)->blockTableRecordId(), database.paperSpaceId());
    const QvSmartPtr<QvDbBlockTable> table = blockTable(database, kQvDbForRead);
    std::vector<QvDbObjectId> walked;
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step()) walked.push_back(it->getRecordId());
    ASSERT_GE(walked.size(), 2u);
    EXPECT_EQ(walked[1], database.paperSpaceId()) << "the paper space comes second";
    for (const char16_t* layout : paperLayouts) {
      SCOPED_TRACE(qvPathToUtf8(QvString(layout)));
      const QvDbObjectId block = blockOf(database, layout);
      EXPECT_EQ(layoutOfBlock(block), database.findLayout(layout));
      EXPECT_EQ(table->lookupRecordId(qvRecordNameOfId(block)), block);
      EXPECT_TRUE(table->hasRecordId(block));
      EXPECT_EQ(std::count(walked.begin(), walked.end(), block), 1);
    }
  }
  static void makeCurrent(QvDbDatabase& database, const char16_t* layout) {
    database.setCurrentLayoutById(database.findLayout(layout));
  }
  // A line from (x, 0, 0) to (x, 1, 0) appended to block.
  static void addLine(QvDbObjectId block, double x) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint({x, 0, 0});
    line->assignEndPoint({x, 1, 0});
    QvSmartPtr<QvDbBlockTableRecord>(block.safeOpenObject(kQvDbForWrite))->appendEntity(line.get());
  }
  // "layout:entities" for each layout in the dictionary's order, counting the live entities of
  // its block.
  static std::u16string entitiesByLayout(QvDbDatabase& database) {
    std::u16string text;
    QvDbDictionaryPtr dictionary(database.layoutDictionaryId().safeOpenObject(kQvDbForRead));
    for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
      const QvDbObjectId block = openLayout(it->objectId())->blockTableRecordId();
      const std::vector<QvDbObjectId> ids = QvSmartPtr<QvDbBlockTableRecord>(block.safeOpenObject(kQvDbForRead))->blockImpl()->entities.ids();
      const std::string count = std::to_string(std::count_if(ids.begin(), ids.end(), [](QvDbObjectId id) { return !id.isErased(); }));
      text += (text.empty() ? u"" : u" ") + qvText(it->name()) + u":" + std::u16string(count.begin(), count.end());
    }
    return text;
  }
  // The x of each line of block, in its order.
  static std::vector<double> linesOf(QvDbObjectId block) {
    std::vector<double> xs;
    for (QvDbObjectId id : QvSmartPtr<QvDbBlockTableRecord>(block.safeOpenObject(kQvDbForRead))->blockImpl()->entities.ids())
      if (auto line = QvSmartPtr<QvDbLine>::cast(id.safeOpenObject(kQvDbForRead).get())) xs.push_back(line->startPoint().x);
    return xs;
  }
};

// A new drawing with a third paper layout "Extra": "Layout1" on "*Paper_Space", "Layout2" on
// "*Paper_Space0" and "Extra" on "*Paper_Space1" (numbered by their places in the table), model
// space shown. After the layouts are made current in turn, the blocks carry these names.
TEST_F(PaperSpaceSwitch, MakingLayoutsCurrentSwapsTheirBlocksIntoPaperSpace) {
  struct Case {
    const char* what;
    std::vector<const char16_t*> steps;
    const char16_t* current;
    std::int16_t tileMode;
    const char16_t* names;
  };
  const Case cases[] = {
      {"model to another paper layout", {u"Layout2"}, u"Layout2", 0,
       u"Layout1:*Paper_Space0 Layout2:*Paper_Space Extra:*Paper_Space1"},
      {"paper to another paper layout", {u"Layout1", u"Extra"}, u"Extra", 0,
       u"Layout1:*Paper_Space1 Layout2:*Paper_Space0 Extra:*Paper_Space"},
      {"the model layout keeps the paper block", {u"Layout2", u"Model"}, u"Model", 1,
       u"Layout1:*Paper_Space0 Layout2:*Paper_Space Extra:*Paper_Space1"},
      {"round the three", {u"Layout2", u"Extra", u"Layout1"}, u"Layout1", 0,
       u"Layout1:*Paper_Space Layout2:*Paper_Space1 Extra:*Paper_Space0"},
      {"the paper layout already on paper space", {u"Layout1"}, u"Layout1", 0,
       u"Layout1:*Paper_Space Layout2:*Paper_Space0 Extra:*Paper_Space1"},
  };
  const std::vector<const char16_t*> layouts(std::begin(kPaperLayouts), std::end(kPaperLayouts));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    database->createLayout(u"Extra");
    ASSERT_EQ(blockNames(*database, layouts), u"Layout1:*Paper_Space Layout2:*Paper_Space0 Extra:*Paper_Space1");
    for (const char16_t* step : c.steps) {
      makeCurrent(*database, step);
      expectAgreement(*database, layouts);
    }
    EXPECT_EQ(qvText(database->currentLayoutName(true)), c.current);
    EXPECT_EQ(database->valueTILEMODE(), c.tileMode);
    EXPECT_EQ(blockNames(*database, layouts), c.names);
    EXPECT_EQ(qvText(qvRecordNameOfId(database->paperSpaceId())), u"*Paper_Space");
  }
}

// Each switch is an undo step of its own: undoing the steps one by one gives back the layout,
// the paper-space block and TILEMODE before each, and redoing them brings each switch back.
TEST_F(PaperSpaceSwitch, UndoAndRedoTakeSwitchesBackAndForth) {
  struct State {
    std::u16string current;
    std::int16_t tileMode;
    std::u16string names;
    bool operator==(const State&) const = default;
  };
  const std::vector<const char16_t*> layouts(std::begin(kPaperLayouts), std::end(kPaperLayouts));
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  database->createLayout(u"Extra");
  if (database->impl()->nestingCount() > 0) database->adjustNestingCount(false);  // recording on
  const auto state = [&] {
    expectAgreement(*database, layouts);
    return State{qvText(database->currentLayoutName(true)), database->valueTILEMODE(), blockNames(*database, layouts)};
  };
  std::vector<State> states{state()};
  for (const char16_t* step : {u"Layout2", u"Extra", u"Model", u"Layout1", u"Layout2"}) {
    database->startUndoMark();
    makeCurrent(*database, step);
    states.push_back(state());
    ASSERT_EQ(states.back().current, step);
  }
  for (std::size_t at = states.size() - 1; at > 0; --at) {
    SCOPED_TRACE(qvPathToUtf8(QvString(states[at].current.c_str())));
    database->undo();
    EXPECT_TRUE(state() == states[at - 1]) << "undone";
  }
  for (std::size_t at = 1; at < states.size(); ++at) {
    SCOPED_TRACE(qvPathToUtf8(QvString(states[at].current.c_str())));
    database->redo();
    EXPECT_TRUE(state() == states[at]) << "redone";
  }
}

// Erasing the current paper layout while model space is shown: the last other paper layout
// takes paper space, model space stays shown and the tabs close up.
TEST_F(PaperSpaceSwitch, ErasingTheCurrentPaperLayoutHandsPaperSpaceOn) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId first = database->findLayout(u"Layout1");
  const QvDbObjectId firstBlock = blockOf(*database, u"Layout1");
  const QvDbObjectId second = database->findLayout(u"Layout2");
  const QvDbObjectId secondBlock = blockOf(*database, u"Layout2");
  ASSERT_EQ(database->paperSpaceId(), firstBlock);
  ASSERT_EQ(database->valueTILEMODE(), 1);
  database->eraseLayout(u"Layout1");
  EXPECT_EQ(database->paperSpaceId(), secondBlock);
  EXPECT_EQ(qvText(qvRecordNameOfId(secondBlock)), u"*Paper_Space");
  EXPECT_EQ(database->valueTILEMODE(), 1);
  EXPECT_TRUE(first.isErased());
  EXPECT_TRUE(firstBlock.isErased());
  EXPECT_EQ(openLayout(second)->tabOrder(), 1);
  EXPECT_EQ(database->layoutCount(), 2);
  EXPECT_EQ(qvText(database->currentLayoutName(true)), u"Model");
  EXPECT_EQ(qvText(database->currentLayoutName(false)), u"Layout2");
  expectAgreement(*database, {u"Layout2"});
}

// Only an ordinary record of the table can become its paper space, and only while the table is
// open for write; a refusal changes nothing.
TEST_F(PaperSpaceSwitch, OnlyARecordOfTheTableBecomesPaperSpace) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId paper = database->paperSpaceId();
  const QvDbObjectId second = blockOf(*database, u"Layout2");
  const QvDbObjectId layer = QvDbSymbolTablePtr(database->layerTableId().safeOpenObject(kQvDbForRead))->lookupRecordId(u"0");
  struct Case {
    const char* what;
    QvDbObjectId id;
    QvDbOpenMode mode;
    QvResultCode code;
  };
  const Case cases[] = {
      {"a layer", layer, kQvDbForWrite, eQvInvalidDrawing},
      {"the null id", QvDbObjectId(), kQvDbForWrite, eQvInvalidDrawing},
      {"model space", database->modelSpaceId(), kQvDbForWrite, eQvInvalidDrawing},
      {"paper space itself", paper, kQvDbForWrite, eQvInvalidDrawing},
      {"the table open for read", second, kQvDbForRead, eQvNotOpenForWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loaderCodeOf([&] { blockTable(*database, c.mode)->makePaperSpaceBlock(c.id); }), c.code);
    EXPECT_EQ(database->paperSpaceId(), paper);
    EXPECT_EQ(blockNames(*database, {u"Layout1", u"Layout2"}), u"Layout1:*Paper_Space Layout2:*Paper_Space0");
  }
}

// "Layout2" made current and saved: the file's paper space is that layout's block with its line
// (R14 files spell the space names in capitals), and read back the same layout is current with
// each layout on its block and its line. The copy read, "Layout1" made current again and saved,
// gives the file's paper space back to "Layout1".
TEST_F(PaperSpaceSwitch, ASaveAfterASwitchReadsBackWithTheSameLayouts) {
  struct Step {
    const char* layout;
    double line;
    const char* other;
  };
  const Step steps[] = {{"Layout2", 2, "Layout1"}, {"Layout1", 1, "Layout2"}};
  for (const auto& [version, paperSpace] : {std::pair{23, std::string("*Paper_Space")}, std::pair{21, std::string("*PAPER_SPACE")}}) {
    SCOPED_TRACE(version);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    addLine(blockOf(*database, u"Layout1"), 1);
    addLine(blockOf(*database, u"Layout2"), 2);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.layout);
      const QvString layout = qvPathFromUtf8(step.layout);
      database->setCurrentLayout(layout);
      std::vector<std::uint8_t> bytes = kwriteBytes(*database, version);
      const std::string name = "paper-switch-" + std::to_string(version) + "-" + step.layout + ".dwg";
      std::string out;
      ASSERT_EQ(kwriteToolkitCheck(bytes, name, &out), 0) << out;
      std::string dump;
      ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, name), &dump), 0) << dump;
      EXPECT_EQ(kwriteLinesInBlock(dump, paperSpace), 1) << dump;
      const std::size_t paperBlock = dump.find("BLOCK \"" + paperSpace + "\"\n");
      ASSERT_NE(paperBlock, std::string::npos);
      const std::string x = std::to_string(int(step.line)) + ".000000000";
      EXPECT_NE(dump.substr(paperBlock, dump.find("\nBLOCK ", paperBlock) - paperBlock).find(" 10 " + x + " 0.000000000 0.000000000\n"),
                std::string::npos)
          << "the line of the current layout";
      EXPECT_EQ(kwriteLayoutsOnBlock(dump, step.layout, paperSpace), 1);
      EXPECT_EQ(kwriteLayoutsOnBlock(dump, step.other, paperSpace + "0"), 1);

      database = loaderRead(bytes, false);
      EXPECT_EQ(qvPathToUtf8(database->currentLayoutName(true)), step.layout);
      EXPECT_EQ(database->valueTILEMODE(), 0);
      EXPECT_EQ(qvPathToUtf8(qvRecordNameOfId(database->paperSpaceId())), paperSpace);
      EXPECT_EQ(linesOf(database->paperSpaceId()), std::vector<double>{step.line});
      EXPECT_EQ(linesOf(blockOf(*database, u"Layout1")), std::vector<double>{1});
      EXPECT_EQ(linesOf(blockOf(*database, u"Layout2")), std::vector<double>{2});
      expectAgreement(*database, {u"Layout1", u"Layout2"});
    }
  }
}

// Drawings of each reader: every layout made current in turn and the drawing saved as R2000
// each time; the toolkit accepts each copy, which reads back with that layout current and every
// layout keeping the entities of its block.
TEST_F(PaperSpaceSwitch, CorpusDrawingsSwitchLayoutsAndSaveSoundly) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r14-sample.dwg", "r2000-sample.dwg", "r2004-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    const std::u16string entities = entitiesByLayout(*database);
    std::vector<QvString> layouts;
    QvDbDictionaryPtr dictionary(database->layoutDictionaryId().safeOpenObject(kQvDbForRead));
    for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
      layouts.push_back(it->name());
    dictionary.release();
    EXPECT_GE(layouts.size(), 3u) << "model and two paper layouts at least";
    for (const QvString& layout : layouts) {
      SCOPED_TRACE(qvPathToUtf8(layout));
      database->setCurrentLayout(layout);
      std::vector<std::uint8_t> written = kwriteBytes(*database, 23);
      std::string out;
      EXPECT_EQ(kwriteToolkitCheck(written, std::string("paper-switch-") + name, &out), 0) << out;
      QvDbDatabasePtr copy = loaderRead(written, false);
      EXPECT_EQ(qvText(copy->currentLayoutName(true)), qvText(layout));
      EXPECT_EQ(entitiesByLayout(*copy), entities);
    }
    database.release();
    kwriteForgetFileClasses(kept);
  }
}

}  // namespace
