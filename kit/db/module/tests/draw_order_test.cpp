// Id buffers and draw-order tables: id lists by filer kind, the buffer's iterator, the draw
// order of a block's entities with moved sort handles, the audit's repair of equal sort
// handles, bounded counts, and both objects through an R2000 file the toolkit checks.
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/id_buffer.h"
#include "kit/db/objects/sortents_table.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A copy filer answering kind as its filer kind (0 stands for a file stream).
class KindFiler : public QvDbDwgCopyFiler {
 public:
  explicit KindFiler(int kind) : kind_(kind) {}
  int filerKind() const override { return kind_; }

 private:
  int kind_;
};

}  // namespace

class IdBufferAndDrawOrderTest : public KwriteTest {
 protected:
  void SetUp() override {
    KwriteTest::SetUp();
    kwriteBuild();
  }
  QvDbObjectId modelSpace() const { return database_->databaseImpl()->modelSpaceIdCache; }
  QvDbObjectId addLine(double y) {
    QvDbBlockTableRecordPtr block(modelSpace().openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint({0.0, y, 0.0});
    line->assignEndPoint({10.0, y, 0.0});
    return block->appendEntity(line.get());
  }
  // The draw-order table of model space, made in its extension dictionary.
  QvDbObjectId addSortentsTable() {
    QvDbObjectPtr block = modelSpace().openObject(kQvDbForWrite);
    block->createExtensionDictionary();
    QvDbDictionaryPtr dictionary(block->extensionDictionary().openObject(kQvDbForWrite));
    return dictionary->putEntry(u"ACAD_SORTENTS", QvDbSortentsTable::newInstance().get());
  }
  QvDbSortentsTablePtr openTable(QvDbObjectId id, QvDbOpenMode mode = kQvDbForWrite) {
    return QvDbSortentsTablePtr(id.openObject(mode));
  }
  static std::vector<QvDbObjectId> walk(QvDbObjectIterator& iterator, bool forward = true, bool skipErased = true) {
    std::vector<QvDbObjectId> ids;
    for (; !iterator.done(); iterator.step(forward, skipErased)) ids.push_back(iterator.objectId());
    return ids;
  }
  QvDbObjectId addIdBuffer(const std::vector<QvDbObjectId>& ids) {
    QvDbIdBufferPtr buffer = QvDbIdBuffer::newInstance();
    for (QvDbObjectId id : ids) buffer->addId(id);
    QvDbDictionaryPtr named(database_->databaseImpl()->namedObjectsDictId.openObject(kQvDbForWrite));
    return named->putEntry(u"IDS", buffer.get());
  }
};

// Filers other than file streams carry the list exactly, erased and null ids in place; DXF
// carries every id (the file stream's live ids are checked through a whole file below).
TEST_F(IdBufferAndDrawOrderTest, IdBufferFilesErasedIdsByFilerKind) {
  const QvDbObjectId erased = addLine(1.0);
  const QvDbObjectId live = addLine(2.0);
  erased.openObject(kQvDbForWrite)->erase();
  const QvDbObjectId bufferId = addIdBuffer({erased, live, QvDbObjectId()});
  QvDbIdBufferPtr buffer(bufferId.openObject(kQvDbForRead));
  struct Case {
    int kind;
    std::vector<QvDbObjectId> expected;
  };
  for (const Case& c : {Case{kQvCopyFiler, {erased, live, QvDbObjectId()}},
                        Case{kQvUndoFiler, {erased, live, QvDbObjectId()}}}) {
    SCOPED_TRACE(c.kind);
    QvStaticRxObject<KindFiler> filer(c.kind);
    buffer->writeDwgFields(&filer);
    filer.seek(0, 0);
    QvDbIdBufferPtr read = QvDbIdBuffer::newInstance();
    read->readDwgFields(&filer);
    EXPECT_EQ(read->idBufferImpl()->ids, c.expected);
  }
  const QvDbXrecordPtr carrier = QvDbXrecord::newInstance();
  {
    QvStaticRxObject<QvDbXrecDxfFiler> out(carrier.get(), database_.get());
    buffer->writeDxfFields(&out);
  }
  int references = 0;
  bool marked = false;
  for (QvResBufPtr item = carrier->dataAsResBufChain(); item; item = item->next()) {
    marked = marked || (item->typeCode() == 100 && item->getString() == u"AcDbIdBuffer");
    references += marked && item->typeCode() == 330 ? 1 : 0;
  }
  EXPECT_EQ(references, 3);
}

TEST_F(IdBufferAndDrawOrderTest, IdBufferIteratorSeeksRemovesAndReportsIndexesOutside) {
  const QvDbObjectId a = addLine(1.0);
  const QvDbObjectId b = addLine(2.0);
  QvDbIdBufferPtr buffer(addIdBuffer({a, b, a}).openObject(kQvDbForWrite));
  QvDbIdBufferIteratorPtr it = buffer->newIterator();
  EXPECT_TRUE(it->seek(b));
  it->removeCurrent();
  EXPECT_EQ(buffer->idBufferImpl()->ids, (std::vector<QvDbObjectId>{a, a}));
  EXPECT_EQ(it->id(), a) << "the later id moved down to the index";
  it->removeCurrent();
  EXPECT_TRUE(it->done()) << "removing the last id leaves the iterator done";
  EXPECT_EQ(qvCodeThrownBy([&] { it->id(); }), eQvInvalidIndex);
  EXPECT_EQ(qvCodeThrownBy([&] { it->removeCurrent(); }), eQvInvalidIndex);
  EXPECT_FALSE(it->seek(b));
}

// Counts read from a record are checked against what is left before anything is sized.
TEST_F(IdBufferAndDrawOrderTest, CountsPastTheRecordGive83) {
  const auto tooMany = [](QvDbObject& object, bool leadingByte) {
    QvStaticRxObject<KindFiler> filer(kQvCopyFiler);
    object.QvDbObject::writeDwgFields(&filer);
    if (leadingByte) filer.writeUInt8(0);
    filer.writeInt32(0x7FFFFFF0);
    filer.writeSoftPointer(QvDbObjectId());
    filer.seek(0, 0);
    return qvCodeThrownBy([&] { object.readDwgFields(&filer); });
  };
  EXPECT_EQ(tooMany(*QvDbIdBuffer::newInstance(), true), eQvObjectImproperlyRead);
  EXPECT_EQ(tooMany(*QvDbSortentsTable::newInstance(), false), eQvObjectImproperlyRead);
}

// A (its own handle) and B moved to A's handle: A then B, then C; seeking B lands on A.
TEST_F(IdBufferAndDrawOrderTest, MovedEntitiesDrawAfterTheOwnerOfTheirSortHandle) {
  const QvDbObjectId a = addLine(1.0);
  const QvDbObjectId c = addLine(2.0);
  const QvDbObjectId b = addLine(3.0);
  const QvDbObjectId tableId = addSortentsTable();
  openTable(tableId)->setSortHandle(b, a.handle());
  QvDbSortentsTablePtr table = openTable(tableId);
  QvDbObjectIteratorPtr forward = table->newIterator();
  EXPECT_EQ(walk(*forward), (std::vector<QvDbObjectId>{a, b, c}));
  QvDbObjectIteratorPtr backward = table->newIterator(false);
  EXPECT_EQ(walk(*backward, false), (std::vector<QvDbObjectId>{c, b, a}));
  EXPECT_TRUE(forward->seekId(b));
  EXPECT_EQ(forward->objectId(), a);

  // Erasing leaves the block's list, and so the cached draw order, as it was.
  b.openObject(kQvDbForWrite)->erase();
  QvDbObjectIteratorPtr skipping = table->newIterator(true, true);
  EXPECT_EQ(walk(*skipping), (std::vector<QvDbObjectId>{a, c}));
  QvDbObjectIteratorPtr keeping = table->newIterator(true, false);
  EXPECT_EQ(walk(*keeping, true, false), (std::vector<QvDbObjectId>{a, b, c}));
}

// A block's draw order follows its entities: one appended after the order was walked, and
// those moved into another block, are walked where they now belong.
TEST_F(IdBufferAndDrawOrderTest, TheDrawOrderFollowsEntitiesAppendedAndMovedBetweenBlocks) {
  const QvDbObjectId first = addLine(1.0);
  const QvDbObjectId second = addLine(2.0);
  const QvDbObjectId tableId = addSortentsTable();
  openTable(tableId)->setSortHandle(first, 0xFFFFFF);  // drawn last
  QvDbObjectId other;
  {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"OTHER");
    QvSmartPtr<QvDbBlockTable> blocks(database_->blockTableId().openObject(kQvDbForWrite));
    other = blocks->addRecord(block.get());
    block->createExtensionDictionary();
    QvDbDictionaryPtr dictionary(block->extensionDictionary().openObject(kQvDbForWrite));
    dictionary->putEntry(u"ACAD_SORTENTS", QvDbSortentsTable::newInstance().get());
  }
  auto inDrawOrder = [&](QvDbObjectId block) {
    QvDbBlockTableRecordPtr record(block.openObject(kQvDbForRead));
    QvDbObjectIteratorPtr it = record->newEntityIterator(true, true, true);
    return walk(*it);
  };
  using Ids = std::vector<QvDbObjectId>;
  ASSERT_EQ(inDrawOrder(modelSpace()), (Ids{second, first}));
  const QvDbObjectId third = addLine(3.0);
  EXPECT_EQ(inDrawOrder(modelSpace()), (Ids{second, third, first}));
  ASSERT_TRUE(inDrawOrder(other).empty());
  ASSERT_EQ(QvDbBlockTableRecordPtr(other.openObject(kQvDbForWrite))->takeEntities({first, third}), 0u);
  EXPECT_EQ(inDrawOrder(modelSpace()), (Ids{second}));
  EXPECT_EQ(inDrawOrder(other), (Ids{first, third}));
}

// Runs of equal sort handles: one error a run; with fix the handles rise strictly and reach the
// sort map when it is next written.
TEST_F(IdBufferAndDrawOrderTest, AuditSpreadsRunsOfEqualSortHandles) {
  struct Case {
    std::vector<std::uint64_t> offsets;
    int errors;
  };
  for (const Case& c : {Case{{0, 0, 0, 1}, 1}, Case{{0, 0, 1, 1}, 2}, Case{{0, 1, 2, 3}, 0}}) {
    SCOPED_TRACE(c.errors);
    std::vector<QvDbObjectId> entities;
    for (std::size_t i = 0; i < c.offsets.size(); ++i) entities.push_back(addLine(double(i)));
    const QvDbObjectId tableId = addSortentsTable();
    const std::uint64_t base = 0x9000;
    for (std::size_t i = 0; i < entities.size(); ++i) openTable(tableId)->setSortHandle(entities[i], base + c.offsets[i]);
    for (const bool fix : {false, true}) {
      QvAuditInfo info;
      info.setFixErrors(fix);
      QvDbSortentsTablePtr table = openTable(tableId);
      table->audit(&info);
      EXPECT_EQ(info.errorsFoundCount(), c.errors);
      EXPECT_EQ(info.errorsFixedCount(), fix ? c.errors : 0);
    }
    QvDbSortentsTablePtr table = openTable(tableId);
    std::vector<std::uint64_t> handles;
    for (const QvDrawOrderEntry& entry : table->sortentsImpl()->drawOrder)
      if (!entry.entity.isErased()) handles.push_back(entry.sortHandle - base);
    EXPECT_EQ(handles, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    QvStaticRxObject<KindFiler> filer(kQvCopyFiler);
    table->writeDwgFields(&filer);
    EXPECT_EQ(table->sortentsImpl()->sortMap.size(), 4u);
    // Clean up for the next case: the spaces keep only this case's entities.
    QvDbBlockTableRecordPtr block(modelSpace().openObject(kQvDbForWrite));
    for (QvDbObjectId id : entities) id.openObject(kQvDbForWrite)->erase();
    QvDbObjectPtr dictionaryOwner = modelSpace().openObject(kQvDbForWrite);
    QvDbDictionaryPtr dictionary(dictionaryOwner->extensionDictionary().openObject(kQvDbForWrite));
    dictionary->removeByName(u"ACAD_SORTENTS");
  }
}

// A DWG record naming one entity twice keeps the first sort handle; a DXF 5 before any 331
// goes under the null entity.
TEST_F(IdBufferAndDrawOrderTest, FirstSortHandleReadForAnEntityWins) {
  const QvDbObjectId a = addLine(1.0);
  QvStaticRxObject<KindFiler> filer(kQvFileFiler);
  QvDbSortentsTablePtr source = QvDbSortentsTable::newInstance();
  source->QvDbObject::writeDwgFields(&filer);
  filer.writeInt32(2);
  filer.writeSoftPointer(modelSpace());
  for (const QvDbHandle sortHandle : {QvDbHandle(0x51), QvDbHandle(0x52)}) {
    filer.writeHandle(sortHandle);
    filer.writeSoftPointer(a);
  }
  filer.seek(0, 0);
  QvDbSortentsTablePtr read = QvDbSortentsTable::newInstance();
  read->readDwgFields(&filer);
  ASSERT_EQ(read->sortentsImpl()->sortMap.size(), 1u);
  EXPECT_EQ(read->sortentsImpl()->sortMap.at(a), 0x51u);
  EXPECT_EQ(read->sortentsImpl()->blockRecordId, modelSpace());
}

// Both objects in an R2000 file: the toolkit's check passes, the kit reads the live ids (the
// erased one is not written) and the draw order back and writes the same bytes again.
TEST_F(IdBufferAndDrawOrderTest, IdBufferAndDrawOrderTravelThroughAnR2000File) {
  const QvDbObjectId a = addLine(1.0);
  const QvDbObjectId b = addLine(2.0);
  const QvDbObjectId erased = addLine(3.0);
  erased.openObject(kQvDbForWrite)->erase();
  addIdBuffer({b, erased, a});
  {
    QvDbSortentsTablePtr table = openTable(addSortentsTable());
    table->setSortHandle(a, b.handle() + 1);
    // Walking the draw order finds and stores the table's block record, which a table made
    // through the API does not hold until then (a null one is written as it is).
    EXPECT_EQ(walk(*table->newIterator()), (std::vector<QvDbObjectId>{b, a}));
  }
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "draw_order.dwg", &out), 0) << out;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  const QvDbObjectId readA = read->idFromHandle(a.handle());
  const QvDbObjectId readB = read->idFromHandle(b.handle());
  {
    QvDbDictionaryPtr named(read->databaseImpl()->namedObjectsDictId.safeOpenObject(kQvDbForRead));
    const QvDbIdBufferPtr buffer(named->openEntry(u"IDS", kQvDbForRead));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->idBufferImpl()->ids, (std::vector<QvDbObjectId>{readB, readA}));
    QvDbObjectPtr space = read->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForRead);
    QvDbDictionaryPtr extension(space->extensionDictionary().safeOpenObject(kQvDbForRead));
    QvDbSortentsTablePtr table(extension->openEntry(u"ACAD_SORTENTS", kQvDbForWrite));
    ASSERT_TRUE(table);
    QvDbObjectIteratorPtr order = table->newIterator();
    EXPECT_EQ(walk(*order), (std::vector<QvDbObjectId>{readB, readA}));
  }
  EXPECT_EQ(kwriteBytes(*read), bytes);
}

// A block draws its entities in draw order while SORTENTS asks for it on a display, in append
// order otherwise and for an explode.
TEST_F(IdBufferAndDrawOrderTest, BlocksDrawInDrawOrderWhereSortentsAsks) {
  class Drawn : public RecordingDraw {
   public:
    std::uint32_t regenerationKind() const override { return kind; }
    void drawDrawable(const QvGiDrawable* drawable) override {
      ids.push_back(dynamic_cast<const QvDbObject*>(drawable)->objectId());
    }
    std::uint32_t kind = kQvGiRegenStandard;
    std::vector<QvDbObjectId> ids;
  };
  const QvDbObjectId a = addLine(1.0);
  const QvDbObjectId b = addLine(2.0);
  openTable(addSortentsTable())->setSortHandle(a, b.handle() + 1);
  struct Case {
    std::int16_t sortents;
    std::uint32_t kind;
    std::vector<QvDbObjectId> order;
  };
  for (const Case& c : {Case{127, kQvGiRegenStandard, {b, a}}, Case{0x10, kQvGiRegenStandard, {b, a}},
                        Case{0x6f, kQvGiRegenStandard, {a, b}}, Case{127, kQvGiRegenExplode, {a, b}}}) {
    SCOPED_TRACE(testing::Message() << "SORTENTS " << c.sortents << " kind " << c.kind);
    database_->assignSORTENTS(c.sortents);
    Drawn draw;
    draw.kind = c.kind;
    modelSpace().openObject(kQvDbForRead)->drawWorld(&draw);
    EXPECT_EQ(draw.ids, c.order);
  }
}
