// Undo, redo and transactions of a database built through the API or read, judged by its
// whole dump (header, tables, blocks, objects), layout switches among them, and the save that
// takes its own preparation back: a database saved twice gives the same bytes and is
// afterwards as it was, whatever an older version left out and also when the save fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/tools/header_dump.h"
#include "kit/tools/record_dump.h"
#include "kit/tools/tests/whole_dump.h"

namespace {

class DatabaseUndo : public KwriteTest {
 public:
  void SetUp() override {
    KwriteTest::SetUp();
    kwriteBuild();
    database_->assignCLAYER(layerId(u"0"));  // a null layer is no value a setter takes back
    database_->adjustNestingCount(false);  // recording on, as for a drawing read
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    QvDbBlockTableRecordPtr model(impl.modelSpaceIdCache.openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignEndPoint({10, 0, 0});
    lineId_ = model->appendEntity(line.get());
  }
  QvDbObjectId layerId(const char16_t* name) const {
    QvDbSymbolTablePtr layers(database_->layerTableId().openObject(kQvDbForRead));
    return layers->lookupRecordId(name);
  }
  void setLineEnd(const QvGePoint3d& end) {
    QvSmartPtr<QvDbLine> line(lineId_.openObject(kQvDbForWrite));
    line->assignEndPoint(end);
  }
  void putDictionaryEntry(const char16_t* name) {
    QvSmartPtr<QvDbDictionary> named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
    QvSmartPtr<QvDbXrecord> entry = QvDbXrecord::newInstance();
    named->putEntry(name, entry.get());
  }
  void setLayerColor(int index) {
    QvDbLayerTableRecordPtr layer(layerId(u"Walls").openObject(kQvDbForWrite));
    QvCmColor color;
    color.setColorIndex(index);
    layer->setColor(color);
  }

  QvDbObjectId lineId_;
};

struct UndoCase {
  const char* what;
  std::function<void(DatabaseUndo&, QvDbDatabase&)> change;
};

TEST_F(DatabaseUndo, UndoGivesTheStartBackAndRedoTheChange) {
  const UndoCase cases[] = {
      {"layer colour", [](DatabaseUndo& t, QvDbDatabase&) { t.setLayerColor(3); }},
      {"dictionary entry", [](DatabaseUndo& t, QvDbDatabase&) { t.putDictionaryEntry(u"MIREVAL_UNDO"); }},
      {"line end", [](DatabaseUndo& t, QvDbDatabase&) { t.setLineEnd({4, 5, 6}); }},
      {"TEXTSIZE (a real)", [](DatabaseUndo&, QvDbDatabase& db) { db.assignTEXTSIZE(2.5); }},
      {"CLAYER (an id)", [](DatabaseUndo& t, QvDbDatabase& db) { db.assignCLAYER(t.layerId(u"Walls")); }},
      {"MENUNAME (a text)", [](DatabaseUndo&, QvDbDatabase& db) { db.assignMENUNAME(u"mireval"); }},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string start = dumpAll(*database_);
    database_->startUndoMark();
    c.change(*this, *database_);
    const std::string changed = dumpAll(*database_);
    ASSERT_NE(changed, start);
    database_->undo();
    EXPECT_EQ(dumpAll(*database_), start);
    database_->redo();
    EXPECT_EQ(dumpAll(*database_), changed);
    // The redo is itself a step that can be undone.
    database_->undo();
    EXPECT_EQ(dumpAll(*database_), start);
    database_->startUndoMark();  // drops the redo: a redo now changes nothing
    database_->redo();
    EXPECT_EQ(dumpAll(*database_), start);
  }
}

TEST_F(DatabaseUndo, AnAbortAtDepthTwoKeepsTheChangesOfDepthOne) {
  database_->startUndoMark();
  const std::string start = dumpAll(*database_);
  database_->startTransaction();
  setLayerColor(5);
  database_->assignTEXTSIZE(1.5);
  const std::string depthOne = dumpAll(*database_);
  database_->startTransaction();
  setLayerColor(6);
  setLineEnd({7, 7, 7});
  database_->assignTEXTSIZE(3.5);
  EXPECT_EQ(database_->transactionDepth(), 2);
  database_->abortTransaction();
  EXPECT_EQ(dumpAll(*database_), depthOne);
  database_->endTransaction();
  EXPECT_EQ(database_->transactionDepth(), 0);
  EXPECT_EQ(dumpAll(*database_), depthOne);
  database_->undo();
  EXPECT_EQ(dumpAll(*database_), start);
}

// An object held open across undo marks is recorded again in each step: the step that gives
// it an extension dictionary takes the dictionary back with the add, so that the handle the
// add gives back cannot leave the layer naming whatever object takes it next.
TEST_F(DatabaseUndo, AnObjectHeldAcrossStepsIsRecordedInEach) {
  const QvDbObjectPtr held = layerId(u"Walls").openObject(kQvDbForRead);
  database_->startUndoMark();
  setLayerColor(3);
  const std::string coloured = dumpAll(*database_);
  database_->startUndoMark();
  setLayerColor(5);
  {
    QvDbObjectPtr layer = layerId(u"Walls").openObject(kQvDbForWrite);
    layer->openOrCreateXrecord(u"MIREVAL_UNDO", -1);
  }
  database_->undo();
  EXPECT_EQ(dumpAll(*database_), coloured);
  putDictionaryEntry(u"MIREVAL_TAKES_THE_HANDLE");
  QvDbObjectPtr layer = layerId(u"Walls").openObject(kQvDbForRead);
  EXPECT_TRUE(layer->extensionDictionary().isNull());
}

TEST_F(DatabaseUndo, MisplacedCallsAreRefused) {
  QvDbDatabasePtr fresh = qvCreateDatabase(nullptr, true, 0);
  EXPECT_EQ(loaderCodeOf([&] { fresh->undo(); }), 289);
  EXPECT_EQ(loaderCodeOf([&] { fresh->endTransaction(); }), 192);
  EXPECT_EQ(loaderCodeOf([&] { fresh->abortTransaction(); }), 192);
  fresh->startTransaction();
  EXPECT_EQ(loaderCodeOf([&] { fresh->startUndoMark(); }), 193);
  EXPECT_EQ(loaderCodeOf([&] { fresh->undo(); }), 193);
  EXPECT_EQ(loaderCodeOf([&] { fresh->redo(); }), 193);
  fresh->endTransaction();
  EXPECT_EQ(loaderCodeOf([&] { fresh->redo(); }), 0);  // nothing to redo: nothing happens
}

// A save takes its preparation back: the database is afterwards as before (the handles of the
// objects the preparation added given back too), so a second save writes the same bytes.
void expectSavedTwiceUnchanged(QvDbDatabase& database, int version) {
  const std::string before = dumpAll(database);
  const std::vector<std::uint8_t> first = kwriteBytes(database, version);
  const std::vector<std::uint8_t> second = kwriteBytes(database, version);
  EXPECT_TRUE(first == second);
  EXPECT_EQ(firstDifference(dumpAll(database), before), "");
}

TEST_F(DatabaseUndo, SavedTwiceTheDatabaseIsUnchanged) {
  // A drawing built through the API has no variable dictionary: the save adds one and takes
  // it back.
  for (const int version : {23, 21}) {
    SCOPED_TRACE(version);
    expectSavedTwiceUnchanged(*database_, version);
  }
  const std::pair<const char*, int> drawings[] = {
      {"r2000-entities-2d.dwg", 23}, {"r2000-entities-3d.dwg", 23}, {"r2000-ellipse.dwg", 23},
      {"r2000-leader.dwg", 23},      {"r2000-multiline.dwg", 23},   {"r2000-polyline.dwg", 23},
      {"r2000-spline.dwg", 23},      {"r2000-text.dwg", 23},        {"r2000-sample.dwg", 23},
      {"r14-sample.dwg", 21}};
  for (const auto& [drawing, version] : drawings) {
    SCOPED_TRACE(drawing);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(drawing);
    const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    expectSavedTwiceUnchanged(*database, version);
    database.release();
    kwriteForgetFileClasses(kept);
  }
}

// Each layout of a read drawing made current, undone and redone: the whole drawing is as
// before the switch after the undo and as after it after the redo; a further switch inside a
// transaction that is aborted changes nothing.
TEST_F(DatabaseUndo, ALayoutSwitchIsUndoneAndRedoneWhole) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
  QvDbDatabasePtr database = loaderRead(bytes, false);
  std::vector<QvString> layouts;
  {
    QvDbDictionaryPtr dictionary(database->layoutDictionaryId().safeOpenObject(kQvDbForRead));
    for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
      layouts.push_back(it->name());
  }
  ASSERT_GE(layouts.size(), 3u);
  for (const QvString& layout : layouts) {
    SCOPED_TRACE(qvPathToUtf8(layout));
    database->startUndoMark();
    const std::string start = dumpAll(*database);
    database->setCurrentLayout(layout);
    const std::string switched = dumpAll(*database);
    database->undo();
    EXPECT_EQ(firstDifference(dumpAll(*database), start), "");
    database->redo();
    EXPECT_EQ(firstDifference(dumpAll(*database), switched), "");
    // A switch back inside a transaction that is aborted leaves the drawing as switched.
    database->startTransaction();
    database->setCurrentLayout(layouts.front() == layout ? layouts.back() : layouts.front());
    database->abortTransaction();
    EXPECT_EQ(firstDifference(dumpAll(*database), switched), "") << "aborted";
  }
  database.release();
  kwriteForgetFileClasses(kept);
}

// The bytes of database written as fileType (0 DWG, 1 DXF) of version, SAVEROUNDTRIP as given.
std::vector<std::uint8_t> savedAs(QvDbDatabase& database, int fileType, int version, bool roundTrip) {
  QvStaticRxObject<QvDbHostAppServices> services;
  services.writeSAVEROUNDTRIP(roundTrip);
  QvDbHostAppServices* const before = std::exchange(database.databaseImpl()->hostServices, &services);
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database.writeFile(stream.get(), fileType, QvDbFileVersion(version), false);
  database.databaseImpl()->hostServices = before;
  std::vector<std::uint8_t> bytes(stream->length());
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// The handle of the named-object dictionary's live entry name (0 when there is none) and the
// live entries it holds.
std::pair<std::uint64_t, int> namedEntry(QvDbDatabase& database, const char16_t* name) {
  QvDbDictionaryPtr named(database.namedObjectsDictionaryId().openObject(kQvDbForRead));
  QvDbDictionaryPtr entry = QvDbDictionaryPtr::cast(named->openEntry(name, kQvDbForRead).get());
  if (!entry) return {0, 0};
  int count = 0;
  for (QvDbDictionaryIteratorPtr it = entry->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
    count += it->objectId().isErased() ? 0 : 1;
  return {std::uint64_t(entry->objectId().handle()), count};
}

// Saves as R14 leave out what those files cannot hold, in the copy only: without SAVEROUNDTRIP
// the layout, plot settings and plot style name dictionaries, and a DXF file keeps no plot
// style names and lists no layouts (the reader's repair pass makes "Model" and "Layout1"
// again). The drawing is afterwards as before, the space blocks' names too.
TEST_F(DatabaseUndo, OlderFilesLeaveOutTheDictionariesTheyCannotHold) {
  struct Case {
    const char* what;
    int fileType;
    bool roundTrip;
    int layouts;  // read back
    bool samePlotStyleNames;
  };
  const Case cases[] = {
      {"R14 DWG with round trips", 0, true, 4, true},
      {"R14 DWG without round trips", 0, false, 2, false},
      {"R14 DXF with round trips", 1, true, 2, false},
  };
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
  QvDbDatabasePtr database = loaderRead(bytes, false);
  const auto plotStyleNames = namedEntry(*database, u"ACAD_PLOTSTYLENAME");
  ASSERT_EQ(namedEntry(*database, u"ACAD_LAYOUT").second, 4);
  ASSERT_NE(plotStyleNames.first, 0u);
  const std::string before = dumpAll(*database);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> written = savedAs(*database, c.fileType, 21, c.roundTrip);
    EXPECT_EQ(firstDifference(dumpAll(*database), before), "");
    std::int32_t maintenance = 0;
    EXPECT_EQ(database->fileVersion(&maintenance), 29) << "the version the save prepared for is taken back";
    EXPECT_EQ(maintenance, 6);
    QvDbDatabasePtr read = loaderRead(written, false);
    EXPECT_EQ(namedEntry(*read, u"ACAD_LAYOUT").second, c.layouts);
    EXPECT_EQ(namedEntry(*read, u"ACAD_PLOTSTYLENAME").first == plotStyleNames.first, c.samePlotStyleNames);
  }
  database.release();
  kwriteForgetFileClasses(kept);
}

// An allocation failing at points spread over a save: the save fails and takes back what it
// had prepared, so that the drawing is as before and a save afterwards writes what one
// without the failure writes.
TEST_F(DatabaseUndo, ASaveThatFailsLeavesTheDrawingAsItWas) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
  QvDbDatabasePtr database = loaderRead(bytes, false);
  const std::string before = dumpAll(*database);
  const std::int64_t start = qvMemAllocationCount();
  const std::vector<std::uint8_t> sound = kwriteBytes(*database, 23);
  const std::int64_t allocations = qvMemAllocationCount() - start;
  for (const int eighth : {1, 3, 5, 7}) {
    SCOPED_TRACE(eighth);
    std::vector<std::uint8_t> written;
    QvResultCode code = 0;
    {
      QvFailingAllocation failing(int(allocations * eighth / 8));
      code = loaderCodeOf([&] { written = kwriteBytes(*database, 23); });
    }
    if (code == 0) EXPECT_TRUE(written == sound) << "a save that went through writes what it always does";
    EXPECT_EQ(firstDifference(dumpAll(*database), before), "");
    EXPECT_TRUE(kwriteBytes(*database, 23) == sound);
  }
  database.release();
  kwriteForgetFileClasses(kept);
}

// The save and partial-load notices in the order heard.
class FileEvents : public QvRxEventReactor {
 public:
  void saveStarting(QvDbDatabase*, const QvString&) override { heard += "save "; }
  void saveEnded(QvDbDatabase*, const QvString&) override { heard += "ended "; }
  void saveAborted(QvDbDatabase*) override { heard += "aborted "; }
  void partialLoadStarting(QvDbDatabase*) override { heard += "partial "; }
  std::string heard;
};

// The event reactors hear a save begin and how it ended, and a load on demand begin.
TEST_F(DatabaseUndo, TheEventReactorsHearSavesAndPartialLoads) {
  const QvSmartPtr<QvRxEvent> service = qvRxEventService();
  ASSERT_TRUE(service);
  auto events = QvSmartPtr<FileEvents>::adopt(new QvRxObjectImpl<FileEvents>());
  service->addReactor(events.get());
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  EXPECT_EQ(events->heard, "save ended ");
  events->heard.clear();
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  EXPECT_EQ(loaderCodeOf([&] { database_->writeFile(stream.get(), 3, 23); }), 5);  // no such file type
  EXPECT_EQ(events->heard, "save aborted ");
  events->heard.clear();
  QvDbDatabasePtr partial = loaderRead(bytes, true);
  QvDbDatabasePtr whole = loaderRead(bytes, false);
  EXPECT_EQ(events->heard, "partial ");
  service->removeReactor(events.get());
}

// An undone add gives its handle back: the next object takes it. A redo first takes it again;
// an object made while a redo is pending drops that redo (its object would take the handle).
TEST_F(DatabaseUndo, AnUndoneAddGivesItsHandleBack) {
  const auto addLine = [this] {
    QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    return model->appendEntity(QvDbLine::newInstance().get());
  };
  database_->startUndoMark();
  const QvDbHandle seed = database_->handseed();
  const QvDbObjectId first = addLine();
  EXPECT_EQ(first.handle(), seed);
  database_->undo();
  EXPECT_EQ(database_->handseed(), seed);
  database_->redo();
  EXPECT_FALSE(first.isErased());
  EXPECT_EQ(database_->handseed(), seed + 1);
  database_->undo();
  const QvDbObjectId second = addLine();
  EXPECT_EQ(second.handle(), seed);
  EXPECT_EQ(second.stub(), first.stub());
  database_->redo();  // dropped by the add: nothing happens
  EXPECT_FALSE(second.isErased());
  EXPECT_EQ(database_->handseed(), seed + 1);
  QvSmartPtr<QvDbLine> line(second.openObject(kQvDbForRead));
  EXPECT_TRUE(line);
}

}  // namespace

namespace {

// One read of a drawing saved several times in a row, as a converter writing several outputs
// does: every save goes through, each copy reads back, and the drawing is afterwards as before.
TEST_F(DatabaseUndo, ADrawingSavesSeveralTimesInARow) {
  struct Save {
    int fileType;  // 0 DWG, 1 DXF
    int version;
  };
  struct Case {
    const char* what;
    std::vector<Save> saves;
  };
  const Case cases[] = {
      {"R12 DXF then R13 DXF", {{1, 16}, {1, 19}}},
      {"R12 DXF then R2000 DXF", {{1, 16}, {1, 23}}},
      {"R14 DXF twice", {{1, 21}, {1, 21}}},
      {"R2000 DWG then R12 DXF", {{0, 23}, {1, 16}}},
      {"R12 DXF, R13 DWG, R12 DXF", {{1, 16}, {0, 19}, {1, 16}}},
      {"R13 DWG, R2000 DXF, R14 DWG, R2000 DXF", {{0, 19}, {1, 23}, {0, 21}, {1, 23}}},
      {"R12 DXF then R13 DWG", {{1, 16}, {0, 19}}},
  };
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    const std::string before = dumpAll(*database);
    for (std::size_t i = 0; i < c.saves.size(); ++i) {
      const Save& save = c.saves[i];
      SCOPED_TRACE(i);
      std::vector<std::uint8_t> written;
      EXPECT_EQ(loaderCodeOf([&] { written = savedAs(*database, save.fileType, save.version, true); }), 0);
      EXPECT_FALSE(written.empty());
      EXPECT_EQ(firstDifference(dumpAll(*database), before), "");
      QvDbDatabasePtr read;
      EXPECT_EQ(loaderCodeOf([&] { read = loaderRead(written, false); }), 0);
      EXPECT_TRUE(read);
      // The same save made first from a fresh read writes the same bytes, and its DWG reads
      // back to the same drawing.
      QvDbDatabasePtr fresh = loaderRead(bytes, false);
      std::vector<std::uint8_t> first = savedAs(*fresh, save.fileType, save.version, true);
      EXPECT_TRUE(first == written) << first.size() << " " << written.size();
      if (save.fileType == 0 && read) {
        EXPECT_EQ(firstDifference(dumpAll(*read), dumpAll(*loaderRead(first, false))), "");
      }
    }
    database.release();
  }
  kwriteForgetFileClasses(kept);
}

}  // namespace
