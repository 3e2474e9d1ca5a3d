// A paper layout's viewport lists: numbers and activation order with MAXACTVP, viewports
// entered and erased, damaged lists rebuilt once and reported, the DXF rebuild, and the
// numbers of a real drawing's viewports on every sheet.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/module/tests/kwrite_raw_keeper.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Host services that keep every warning.
class VplistWarnings : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { warnings.push_back(qvText(text)); }
  std::vector<std::u16string> warnings;
};

class ViewportLists : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    freshSheet();
  }
  // A new drawing with the paper layout "Sheet".
  void freshSheet() {
    sheet_ = qvCreateDatabase(&warnings_, true, 0);
    layout_ = sheet_->createLayout(u"Sheet", &block_);
  }
  void TearDown() override {
    sheet_.release();
    LoaderTest::TearDown();
  }
  // A viewport appended to block, switched on or off.
  static QvDbObjectId addViewport(QvDbObjectId block, bool on = true) {
    QvDbViewportPtr viewport = QvDbViewport::newInstance();
    viewport->setFlag(kQvViewportOff, !on);
    QvSmartPtr<QvDbBlockTableRecord> record(block.safeOpenObject(kQvDbForWrite));
    return record->appendEntity(viewport.get());
  }
  QvDbLayoutPtr layout(QvDbOpenMode mode = kQvDbForRead) const {
    return QvDbLayoutPtr::cast(layout_.safeOpenObject(mode).get());
  }
  static QvDbViewportPtr viewport(QvDbObjectId id) { return QvDbViewportPtr::cast(id.safeOpenObject(kQvDbForRead).get()); }
  // The ids an iterator hands out.
  static std::vector<QvDbObjectId> walk(QvDbObjectIteratorPtr it) {
    std::vector<QvDbObjectId> ids;
    for (; !it->done(); it->step(true, true)) ids.push_back(it->objectId());
    return ids;
  }

  QvStaticRxObject<VplistWarnings> warnings_;
  QvDbDatabasePtr sheet_;
  QvDbObjectId block_, layout_;
};

// The overall viewport A and B and C: numbers follow the block, statuses the activation order
// (B made active last), counted up to MAXACTVP; a viewport switched off has status 0.
TEST_F(ViewportLists, NumbersAndStatusesFollowBlockAndActivationOrder) {
  struct Case {
    const char* what;
    std::int16_t maxActive;
    bool aOn;
    std::int16_t a, b, c;  // statuses
  };
  for (const Case& c : {Case{"all on", 64, true, 2, 1, 3}, Case{"MAXACTVP 2", 2, true, 2, 1, -1},
                        Case{"overall off", 64, false, 0, 1, 2}, Case{"overall off, MAXACTVP 2", 2, false, 0, 1, 2}}) {
    SCOPED_TRACE(c.what);
    freshSheet();
    const QvDbObjectId a = addViewport(block_, c.aOn), b = addViewport(block_), cv = addViewport(block_);
    layout(kQvDbForWrite)->setActiveViewport(b);
    sheet_->assignMAXACTVP(c.maxActive);
    EXPECT_EQ(walk(layout()->newViewportIterator()), (std::vector<QvDbObjectId>{a, b, cv}));
    EXPECT_EQ(walk(layout()->newActivationIterator()), (std::vector<QvDbObjectId>{b, a, cv}));
    EXPECT_EQ(layout()->overallViewportId(), a);
    EXPECT_EQ(layout()->lastActiveViewportId(), b);
    EXPECT_EQ(viewport(a)->number(), 1);
    EXPECT_EQ(viewport(b)->number(), 2);
    EXPECT_EQ(viewport(cv)->number(), 3);
    EXPECT_EQ(viewport(a)->viewportStatus(), c.a);
    EXPECT_EQ(viewport(b)->viewportStatus(), c.b);
    EXPECT_EQ(viewport(cv)->viewportStatus(), c.c);
    EXPECT_TRUE(warnings_.warnings.empty());
  }
}

// Entering: a sheet's first viewport is the active one, later ones go behind the active one.
// Erasing one leaves it out of both walks and its place to the next, without a warning.
TEST_F(ViewportLists, ViewportsEnterBehindTheActiveOneAndLeaveWhenErased) {
  const QvDbObjectId first = addViewport(block_);
  EXPECT_EQ(layout()->lastActiveViewportId(), first);
  const QvDbObjectId second = addViewport(block_);
  EXPECT_EQ(viewport(second)->number(), 2);
  const QvDbObjectId third = addViewport(block_);
  EXPECT_EQ(walk(layout()->newActivationIterator()), (std::vector<QvDbObjectId>{first, third, second}));

  QvDbObjectPtr(first.safeOpenObject(kQvDbForWrite))->erase();
  EXPECT_EQ(walk(layout()->newViewportIterator()), (std::vector<QvDbObjectId>{second, third}));
  EXPECT_EQ(walk(layout()->newActivationIterator()), (std::vector<QvDbObjectId>{second, third}));
  EXPECT_EQ(layout()->overallViewportId(), second);
  EXPECT_EQ(viewport(third)->number(), 2);
  EXPECT_TRUE(warnings_.warnings.empty()) << "erasing a viewport is no damage";

  // The model layout keeps no lists: its last active viewport is the viewport table's first.
  const QvDbLayoutPtr model = QvDbLayoutPtr::cast(sheet_->findLayout(u"Model").safeOpenObject(kQvDbForRead).get());
  const QvSmartPtr<QvDbViewportTable> table(sheet_->viewportTableId().safeOpenObject(kQvDbForRead));
  EXPECT_FALSE(table->activeRecordId().isNull());
  EXPECT_EQ(model->lastActiveViewportId(), table->activeRecordId());
  EXPECT_TRUE(walk(model->newViewportIterator()).empty());
}

// Lists naming a viewport of another sheet, or one viewport twice, are rebuilt from the block
// once, keeping the active viewport first, and reported once.
TEST_F(ViewportLists, DamagedListsAreRebuiltOnceAndReported) {
  QvDbObjectId otherBlock;
  sheet_->createLayout(u"Other", &otherBlock);
  const QvDbObjectId foreign = addViewport(otherBlock);
  struct Case {
    const char* what;
    bool repeated;
  };
  for (const Case& c : {Case{"foreign entry", false}, Case{"repeated entry", true}}) {
    SCOPED_TRACE(c.what);
    warnings_.warnings.clear();
    const QvDbObjectId a = addViewport(block_), b = addViewport(block_);
    {
      QvDbLayoutPtr opened = layout(kQvDbForWrite);
      QvDbViewportLists& lists = opened->layoutImpl()->viewportLists;
      lists.viewportIds = {a, c.repeated ? a : foreign};
      lists.activationOrder = {b, c.repeated ? b : foreign};
    }
    EXPECT_EQ(viewport(a)->number(), 1);
    EXPECT_EQ(viewport(b)->number(), 2);
    EXPECT_EQ(viewport(b)->viewportStatus(), 1) << "the active viewport stays first";
    EXPECT_EQ(walk(layout()->newActivationIterator()), (std::vector<QvDbObjectId>{b, a}));
    ASSERT_EQ(warnings_.warnings.size(), 1u);
    EXPECT_EQ(warnings_.warnings[0].rfind(u"Invalid index\nObject of class AcDbLayout", 0), 0u);
    for (QvDbObjectId id : {a, b}) QvDbObjectPtr(id.safeOpenObject(kQvDbForWrite))->erase();
  }
}

// Making a viewport active: only a viewport of the sheet.
TEST_F(ViewportLists, OnlyAViewportOfTheSheetBecomesActive) {
  addViewport(block_);
  QvDbObjectId otherBlock;
  sheet_->createLayout(u"Other", &otherBlock);
  const QvDbObjectId foreign = addViewport(otherBlock);
  EXPECT_EQ(qvCodeThrownBy([&] { layout(kQvDbForWrite)->setActiveViewport(foreign); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { layout(kQvDbForWrite)->setActiveViewport(block_); }), eQvNotThatKindOfClass);
}

// After a DXF read: numbers (69) order viewportIds, statuses (68) the activation order, and the
// file's last active viewport (331) goes first when it is a viewport of the sheet.
TEST_F(ViewportLists, DxfSheetsOrderByTheirNumbersAndStatuses) {
  QvDbObjectId otherBlock;
  sheet_->createLayout(u"Other", &otherBlock);
  const QvDbObjectId foreign = addViewport(otherBlock);
  const QvDbObjectId a = addViewport(block_), b = addViewport(block_), c = addViewport(block_);
  const std::map<QvDbObjectId, std::pair<std::int16_t, std::int16_t>> read{{a, {3, 1}}, {b, {1, 3}}, {c, {2, 2}}};
  for (const auto& [id, values] : read) {
    QvDbViewportPtr opened = QvDbViewportPtr::cast(id.safeOpenObject(kQvDbForWrite).get());
    opened->viewportImpl()->loadedNumber = values.first;
    opened->viewportImpl()->loadedStatus = values.second;
  }
  struct Case {
    const char* what;
    QvDbObjectId remembered;
    std::vector<QvDbObjectId> activation;
  };
  for (const Case& k : {Case{"331 of the sheet", b, {b, a, c}}, Case{"331 of another sheet", foreign, {a, c, b}},
                        Case{"no 331", QvDbObjectId(), {a, c, b}}}) {
    SCOPED_TRACE(k.what);
    QvDbViewportLists lists;
    lists.activationOrder = {k.remembered};
    qvBuildViewportListsFromDxf(lists, block_);
    EXPECT_EQ(lists.viewportIds, (std::vector<QvDbObjectId>{b, c, a}));
    EXPECT_EQ(lists.activationOrder, k.activation);
  }
}

// r2000-sample.dwg's three paper layouts: every sheet numbers its viewports 1 and 2 with
// statuses 1 and 2, as the drawing's DXF twin holds them (groups 69 and 68), the current
// sheet and the others alike, whether the drawing is read whole or opened on demand (where
// loading a VX record asks the sheet's lists while the load builds them); a sound drawing's
// sheets are never reported.
TEST_F(ViewportLists, RealSheetsNumberTheirViewportsAsTheirDxfTwin) {
  const std::vector<KwriteInstalledKeeper> keeper = kwriteInstallRawKeeper();
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
  const std::map<std::uint64_t, std::pair<std::int16_t, std::int16_t>> twin{
      {0x240, {1, 1}}, {0x245, {2, 2}}, {0x252, {1, 1}}, {0x256, {2, 2}}, {0x267, {1, 1}}, {0x26B, {2, 2}}};
  for (const bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "opened on demand" : "read whole");
    warnings_.warnings.clear();
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    database->databaseImpl()->hostServices = &warnings_;
    database->readFile(loaderStream(bytes).get(), onDemand);
    std::map<std::uint64_t, std::pair<std::int16_t, std::int16_t>> found;
    QvDbDictionaryPtr layouts(database->layoutDictionaryId().safeOpenObject(kQvDbForRead));
    for (QvDbDictionaryIteratorPtr it = layouts->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
      const QvDbLayoutPtr sheet = QvDbLayoutPtr::cast(it->objectId().safeOpenObject(kQvDbForRead).get());
      for (QvDbObjectId id : walk(sheet->newViewportIterator())) {
        const QvDbViewportPtr v = viewport(id);
        found[std::uint64_t(id.handle())] = {v->number(), v->viewportStatus()};
      }
    }
    EXPECT_EQ(found, twin);
    EXPECT_EQ(warnings_.warnings, std::vector<std::u16string>());
    layouts.release();
    database->databaseImpl()->hostServices = nullptr;
    database.release();
  }
  kwriteForgetFileClasses(kept);
  kwriteRemoveRawKeeper(keeper);
}

}  // namespace

namespace {

// The link a block record keeps to its layout in an R14 file: written into the block record's
// extension dictionary by the save (which takes its own changes back after the write), taken
// away again by the load, which binds the block back.
TEST_F(ViewportLists, R14FilesKeepTheBlockToLayoutLinkInAnXrecord) {
  const QvDbObjectId paper = sheet_->paperSpaceId();
  std::vector<std::uint8_t> bytes = kwriteBytes(*sheet_, 21);
  {
    QvDbObjectPtr block = paper.safeOpenObject(kQvDbForRead);
    EXPECT_TRUE(block->extensionDictionary().isNull()) << "taken back after the save";
  }
  QvDbDatabasePtr read = loaderRead(bytes, false);
  const QvSmartPtr<QvDbBlockTableRecord> block(read->paperSpaceId().safeOpenObject(kQvDbForRead));
  EXPECT_TRUE(block->extensionDictionary().isNull()) << "emptied and released";
  const QvDbLayoutPtr layout = QvDbLayoutPtr::cast(block->layoutId().safeOpenObject(kQvDbForRead).get());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->blockTableRecordId(), read->paperSpaceId());
}

}  // namespace
