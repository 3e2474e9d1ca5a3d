// A host drawing referring to a corpus drawing: resolving brings its layers in under the
// block's name, the block shows the drawing's model space with its entities on those layers,
// an undo takes it all back, and paths that cannot be read leave the host as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/entities/curve.h"
#include "kit/db/entities/entity.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/xref/tests/drawing_services.h"
#include "kit/db/xref/long_transaction.h"
#include "kit/db/xref/long_transaction_manager.h"
#include "kit/db/xref/xref_resolution.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/editor.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/ge/transform3d.h"
#include "kit/tools/draw_trace.h"
#include "kit/tools/header_dump.h"
#include "kit/tools/record_dump.h"
#include "kit/tools/tests/whole_dump.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

std::string corpusPath(const char* name) { return std::string(testDrawingsDir()) + "/dwg/" + name; }

// Layers the referenced copy adds, each with the model-space entity that moves onto it (by
// append position).
struct AddedLayer {
  const char16_t* name;
  std::size_t entity;
};
constexpr AddedLayer kAddedLayers[] = {{u"Walls", 0}, {u"Doors", 2}};

class XrefResolution : public DrawingServicesTest {
 protected:
  void SetUp() override {
    DrawingServicesTest::SetUp();
    host_ = qvCreateDatabase(services_.get(), true, 0);
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"REF");
    block->blockImpl()->setFlags(std::uint8_t(block->blockImpl()->flags() | QvDbBlockTableRecordImpl::kXref));
    block->setPathName(qvPathFromUtf8(referencedCopy()));
    QvDbSymbolTablePtr blocks(host_->blockTableId().openObject(kQvDbForWrite));
    blockId_ = blocks->addRecord(block.get());
  }
  void TearDown() override {
    host_.release();
    DrawingServicesTest::TearDown();
  }

  // r2000-entities-2d.dwg (whose layers are "0" and "Defpoints" alone) written again with
  // two more layers, each holding an entity, and what more asks for: the drawing the host
  // refers to.
  std::string referencedCopy(const std::function<void(QvDbDatabase&)>& more = nullptr,
                             const std::string& name = "xref-referenced.dwg") {
    QvDbDatabasePtr copy = read(corpusPath("r2000-entities-2d.dwg"));
    std::vector<QvDbObjectId> entities;
    {
      QvDbBlockTableRecordPtr model(copy->modelSpaceId().openObject(kQvDbForRead));
      for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
        entities.push_back(it->objectId());
    }
    QvDbSymbolTablePtr layers(copy->layerTableId().openObject(kQvDbForWrite));
    for (const AddedLayer& added : kAddedLayers) {
      QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
      layer->setRecordName(added.name);
      const QvDbObjectId layerId = layers->addRecord(layer.get());
      QvDbEntityPtr entity(entities.at(added.entity).openObject(kQvDbForWrite));
      entity->assignLayerId(layerId);
    }
    layers.release();
    if (more) more(*copy);
    return save(*copy, name);
  }
  // database as an R2000 file of the scratch folder.
  static std::string save(QvDbDatabase& database, const std::string& name) {
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database.writeFile(stream.get(), 0, QvDbFileVersion(23), false);
    std::vector<std::uint8_t> bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    const std::string path = testScratchPath(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // An external reference block of name to path in database, shown once in its model space.
  static QvDbObjectId addXref(QvDbDatabase& database, const char16_t* name, const std::string& path) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(name);
    block->blockImpl()->setFlags(std::uint8_t(block->blockImpl()->flags() | QvDbBlockTableRecordImpl::kXref));
    block->setPathName(qvPathFromUtf8(path));
    QvDbSymbolTablePtr blocks(database.blockTableId().openObject(kQvDbForWrite));
    const QvDbObjectId id = blocks->addRecord(block.get());
    QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
    reference->setBlockTableRecord(id);
    QvDbBlockTableRecordPtr model(database.modelSpaceId().openObject(kQvDbForWrite));
    model->appendEntity(reference.get());
    return id;
  }
  // The referenced drawing read alone: its model space's entity count by layer name.
  std::map<std::u16string, int> entitiesByLayer(const std::string& path) {
    QvDbDatabasePtr alone = read(path);
    std::map<std::u16string, int> counts;
    QvDbBlockTableRecordPtr model(alone->modelSpaceId().openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
      QvDbEntityPtr entity(it->entity(kQvDbForRead));
      ++counts[qvText(entity->layerName())];
    }
    return counts;
  }
  std::string pathName() {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return qvPathToUtf8(block->pathName());
  }

  QvResultCode resolve() {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return qvResolveXref(block.get());
  }
  // The drawing the block shows once resolved; null when it does not resolve.
  QvDbDatabase* resolvedDrawing() {
    if (resolve() != 0) return nullptr;
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return block->xrefDatabase();
  }
  void setPath(const std::string& path) {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForWrite));
    block->setPathName(qvPathFromUtf8(path));
  }
  std::uint32_t failureFlags() {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return block->xrefFailureFlags();
  }
  // The host's layers by name, each with its dependent block.
  std::map<std::u16string, QvDbObjectId> hostLayers() {
    std::map<std::u16string, QvDbObjectId> layers;
    QvDbSymbolTablePtr table(host_->layerTableId().openObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step()) {
      QvDbSymbolTableRecordPtr layer = it->getRecord();
      layers[qvText(layer->recordName())] = layer->recordImpl()->xrefBlockId();
    }
    return layers;
  }
  // Undo records from here on.
  void startRecording() {
    host_->adjustNestingCount(false);
    host_->startUndoMark();
  }

  QvDbDatabasePtr host_;
  QvDbObjectId blockId_;
};

TEST_F(XrefResolution, LayersComeInUnderTheBlockNameAndTheBlockShowsTheDrawing) {
  const std::map<std::u16string, int> entitiesByLayer = this->entitiesByLayer(pathName());
  ASSERT_EQ(entitiesByLayer.size(), 3u);  // "0", "Walls", "Doors"
  const std::map<std::u16string, QvDbObjectId> before = hostLayers();

  ASSERT_EQ(resolve(), 0);
  const std::map<std::u16string, QvDbObjectId> after = hostLayers();
  for (const auto& [name, count] : entitiesByLayer) {
    if (name == u"0") continue;
    const auto found = after.find(u"REF|" + name);
    ASSERT_NE(found, after.end()) << qvPathToUtf8(QvString(name.c_str()));
    EXPECT_EQ(found->second, blockId_);
  }
  // "0" and "Defpoints" stand for the host's own; the host had no "Defpoints" and gains one.
  EXPECT_EQ(after.size(), before.size() + 3);
  EXPECT_EQ(after.count(u"Defpoints"), 1u);
  EXPECT_EQ(after.count(u"REF|0") + after.count(u"REF|Defpoints"), 0u);

  QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
  ASSERT_TRUE(block->isResolved());
  EXPECT_EQ(failureFlags(), 0u);
  QvDbBlockTableRecordPtr model(block->xrefDatabase()->modelSpaceId().openObject(kQvDbForRead));
  std::map<std::u16string, int> shown;
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    QvDbEntityPtr entity(it->entity(kQvDbForRead));
    EXPECT_EQ(entity->layerId().database(), host_.get());  // the external layer stands for the host's
    ++shown[qvText(entity->layerName())];
  }
  std::map<std::u16string, int> expected;
  for (const auto& [name, count] : entitiesByLayer) expected[name == u"0" ? name : u"REF|" + name] = count;
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(resolve(), 0);  // resolved already
}

TEST_F(XrefResolution, UndoGivesTheHostBackAndRedoTheDrawing) {
  startRecording();
  const std::string start = dumpAll(*host_);
  ASSERT_EQ(resolve(), 0);
  EXPECT_NE(dumpAll(*host_), start);
  host_->undo();
  EXPECT_EQ(firstDifference(dumpAll(*host_), start), "");
  {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    EXPECT_FALSE(block->isResolved());
  }
  host_->redo();
  QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
  ASSERT_TRUE(block->isResolved());
  const auto layers = hostLayers();
  EXPECT_TRUE(std::any_of(layers.begin(), layers.end(), [&](const auto& layer) { return layer.second == blockId_; }));
}

// An entity of the resolved drawing on one of its own layers (the drawing's model space).
QvDbObjectId entityOnOwnLayer(QvDbDatabase& external) {
  QvDbBlockTableRecordPtr model(external.modelSpaceId().openObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    QvDbEntityPtr entity(it->entity(kQvDbForRead));
    if (qvText(entity->layerName()).starts_with(u"REF|")) return it->objectId();
  }
  return QvDbObjectId();
}

// The long transaction of a check-out of source into block (null when it is refused).
QvDbObjectId checkOutInto(QvDbObjectId source, QvDbObjectId block) {
  QvDbObjectId transaction;
  QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
  EXPECT_EQ(qvLongTransactionManager()->checkOutObjects(transaction, {source}, block, *errors, QvDbObjectId()), 0u);
  return transaction;
}

// The primary members of transaction's work set: the clones of its check-out.
std::vector<QvDbObjectId> primaryClones(QvDbObjectId transaction) {
  std::vector<QvDbObjectId> clones;
  QvDbLongTransactionPtr opened(transaction.openObject(kQvDbForRead));
  for (const auto& [id, flags] : opened->transactionImpl()->workSet)
    if ((flags & kQvWorkSetPrimary) != 0) clones.push_back(id);
  return clones;
}

// The dump's lines but the handle seed's (the handles of copies that took the place of a
// record stay spent).
std::string withoutHandleSeed(const std::string& dump) {
  std::istringstream lines(dump);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("$HANDSEED ")) kept += line + "\n";
  return kept;
}

// Letting the drawing's mapping go and merging the drawing into the host again are each taken
// back by an undo of the host (the drawing's entities stand on the drawing's own layers again,
// or on the host's, and the host is as it was) and done again by a redo.
TEST_F(XrefResolution, UndoTakesBackReleasingTheMappingAndMergingAgain) {
  QvDbDatabase* external = resolvedDrawing();
  ASSERT_NE(external, nullptr);
  const QvDbObjectId entity = entityOnOwnLayer(*external);
  ASSERT_FALSE(entity.isNull());
  // The database of the entity's layer, and whether the block keeps a mapping.
  const auto state = [&] {
    QvDbEntityPtr opened(entity.openObject(kQvDbForRead));
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return std::make_pair(opened->layerId().database(), block->xrefMapping() != nullptr);
  };
  struct Step {
    const char* what;
    QvResultCode (*run)(QvDbBlockTableRecord&);
    bool released;  // after the step
  };
  const Step steps[] = {
      {"release", &qvReleaseXrefMapping, true},
      {"merge again", &qvResolveIntoHost, false},
  };
  startRecording();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const auto before = state();
    const auto after = std::make_pair(step.released ? external : host_.get(), !step.released);
    ASSERT_NE(before, after);
    const std::string start = withoutHandleSeed(dumpAll(*host_));
    {
      QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
      ASSERT_EQ(step.run(*block), 0u);
    }
    EXPECT_EQ(state(), after);
    host_->undo();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(firstDifference(withoutHandleSeed(dumpAll(*host_)), start), "");
    host_->redo();
    EXPECT_EQ(state(), after);
    host_->startUndoMark();
  }
}

// Ids the drawing cached of its standard records and materials while they stood for the
// host's are looked up again once the mapping is let go: none points into the host.
TEST_F(XrefResolution, CachedIdsOfTheDrawingAreItsOwnOnceTheMappingIsLetGo) {
  // A drawing with materials, which the host has too.
  const QvDbObjectId refId = addXref(*host_, u"SAMPLE", corpusPath("r2010-sample.dwg"));
  QvDbBlockTableRecordPtr block(refId.openObject(kQvDbForRead));
  ASSERT_EQ(qvResolveXref(block.get()), 0u);
  QvDbDatabase* external = block->xrefDatabase();
  ASSERT_NE(external, nullptr);
  ASSERT_FALSE(external->materialDictionaryId(false).isNull());
  using Getter = QvDbObjectId (QvDbDatabase::*)();
  const std::pair<const char*, Getter> getters[] = {
      {"ByLayer material", &QvDbDatabase::byLayerMaterialId},
      {"Global material", &QvDbDatabase::globalMaterialId},
      {"layer 0", &QvDbDatabase::layerZeroId},
  };
  for (const auto& [what, getter] : getters) {
    SCOPED_TRACE(what);
    const QvDbObjectId redirected = (external->*getter)();  // cached meanwhile
    ASSERT_FALSE(redirected.isNull());
    EXPECT_EQ(redirected.database(), host_.get());
  }
  ASSERT_EQ(qvReleaseXrefMapping(*block), 0u);
  for (const auto& [what, getter] : getters) {
    SCOPED_TRACE(what);
    const QvDbObjectId own = (external->*getter)();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.database(), external);
  }
}

// What a resolution tells the editor reactors and the clone's event reactors, in the order
// heard.
class AttachNotices : public QvEditorReactor {
 public:
  void xrefAttaching(QvDbDatabase* host, const QvString& path, QvDbDatabase* external) override {
    heard += "attaching ";
    this->host = host;
    this->path = qvPathToUtf8(path);
    this->external = external;
  }
  void xrefAttachedOther(QvDbDatabase* host, QvDbDatabase* external) override {
    heard += host == this->host && external == this->external ? "other " : "other(?) ";
  }
  void xrefAttachAborted(QvDbDatabase*) override { heard += "given-up "; }
  void xrefAttachEnded(QvDbDatabase* host) override { heard += host == this->host ? "attached " : "attached(?) "; }
  void cloneStarting(QvDbDatabase*, QvDbIdMapping&) override { heard += "starting "; }
  void cloneTranslationStarting(QvDbIdMapping&) override { heard += "translating "; }
  void cloneAborted(QvDbIdMapping&) override { heard += "aborted "; }
  void cloneEnded(QvDbIdMapping&) override { heard += "ended "; }
  std::string heard;
  QvDbDatabase* host = nullptr;
  std::string path;
  QvDbDatabase* external = nullptr;
};

TEST_F(XrefResolution, EditorReactorsHearTheAttach) {
  const std::string garbage = testScratchPath("xref-not-a-drawing.dwg");
  std::ofstream(garbage, std::ios::binary) << "AC1015 this is no drawing";
  const std::string found = pathName();
  struct Case {
    std::string path;
    const char* heard;
  };
  const Case cases[] = {
      {found, "attaching starting other translating ended attached "},
      {corpusPath("no-such-drawing.dwg"), ""},
      {garbage, "aborted given-up "},
  };
  QvSmartPtr<QvRxEvent> service = qvRxEventService();
  ASSERT_TRUE(service);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    setPath(c.path);
    auto notices = QvSmartPtr<AttachNotices>::adopt(new QvRxObjectImpl<AttachNotices>());
    service->addReactor(notices.get());
    resolve();
    service->removeReactor(notices.get());
    EXPECT_EQ(notices->heard, c.heard);
    if (c.path != found) continue;
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    EXPECT_EQ(notices->host, host_.get());
    EXPECT_EQ(notices->path, found);
    EXPECT_EQ(notices->external, block->xrefDatabase());
    block->upgradeToWrite();
    EXPECT_EQ(qvUnloadXref(block.get()), 0u);
  }
}

TEST_F(XrefResolution, PathsThatCannotBeReadChangeNothingButTheFlags) {
  const std::string garbage = testScratchPath("xref-not-a-drawing.dwg");
  {
    std::ofstream out(garbage, std::ios::binary);
    out << "AC1015 this is no drawing";
  }
  struct Case {
    std::string path;
    QvResultCode code;  // 0: any failure
    std::uint32_t flags;
  };
  const Case cases[] = {
      {corpusPath("no-such-drawing.dwg"), eQvFileNotFound, QvDbBlockTableRecordImpl::kXrefFileNotFound},
      {garbage, 0, QvDbBlockTableRecordImpl::kXrefLoadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    setPath(c.path);
    const std::string start = dumpAll(*host_);
    const QvResultCode code = resolve();
    if (c.code != 0)
      EXPECT_EQ(code, c.code);
    else
      EXPECT_NE(code, 0);
    EXPECT_EQ(failureFlags(), c.flags);
    EXPECT_EQ(firstDifference(dumpAll(*host_), start), "");
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForWrite));
    EXPECT_FALSE(block->isResolved());
    block->setXrefFailureFlags(~0u, false);
  }
}

TEST_F(XrefResolution, UnloadTakesTheDrawingOffAndErasesTheLayersUnlessVisretain) {
  for (const bool visretain : {false, true}) {
    SCOPED_TRACE(visretain ? "VISRETAIN on" : "VISRETAIN off");
    host_->assignVISRETAIN(visretain);
    ASSERT_EQ(resolve(), 0);
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    EXPECT_EQ(qvUnloadXref(block.get()), 0);
    EXPECT_FALSE(block->isResolved());
    EXPECT_TRUE(block->isUnloaded());
    EXPECT_EQ(block->xrefDatabase(), nullptr);
    std::size_t dependent = 0;
    for (const auto& layer : hostLayers()) dependent += layer.second == blockId_ ? 1 : 0;
    EXPECT_EQ(dependent, visretain ? 2u : 0u);
    EXPECT_EQ(resolve(), 0);  // loaded again
    EXPECT_TRUE(block->isResolved());
    EXPECT_FALSE(block->isUnloaded());
    EXPECT_EQ(qvUnloadXref(block.get()), 0);
  }
}

// Unmerging and merging a resolved drawing's records are taken back and done again through
// the host's own undo records: an unmerge erases the dependent layers, marks the block unloaded
// and ends the redirection, and its undo merges again; a merge brings them back, clears the
// mark and makes its mapping the one in use, and its undo lets that mapping go and marks the
// block as it was. A record of another kind is refused.
TEST_F(XrefResolution, MergesAndUnmergesAreUndoneThroughTheHostsRecords) {
  host_->assignVISRETAIN(false);
  QvDbDatabase* external = resolvedDrawing();
  ASSERT_NE(external, nullptr);
  const auto dependentLayers = [&] {
    std::size_t count = 0;
    for (const auto& layer : hostLayers()) count += layer.second == blockId_ ? 1 : 0;
    return count;
  };
  const auto unloadedMark = [&] {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return block->flagBit1();
  };
  const auto redirected = [&] {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return block->xrefMapping() != nullptr;
  };
  ASSERT_EQ(dependentLayers(), 2u);
  startRecording();
  {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    qvUnmergeSymbolTableRecords(*block);
  }
  EXPECT_EQ(dependentLayers(), 0u);
  EXPECT_TRUE(unloadedMark());
  EXPECT_FALSE(redirected());
  host_->undo();
  EXPECT_EQ(dependentLayers(), 2u);
  EXPECT_FALSE(unloadedMark());
  EXPECT_TRUE(redirected());
  host_->redo();
  EXPECT_EQ(dependentLayers(), 0u);
  EXPECT_TRUE(unloadedMark());

  host_->startUndoMark();
  {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    qvMergeSymbolTableRecords(*block);
  }
  EXPECT_EQ(dependentLayers(), 2u);
  EXPECT_FALSE(unloadedMark());
  EXPECT_TRUE(redirected());
  ASSERT_NE(host_->idMappingInUse(), nullptr);
  EXPECT_EQ(host_->idMappingInUse()->originDatabase(), external);
  host_->undo();
  EXPECT_EQ(dependentLayers(), 0u);
  EXPECT_TRUE(unloadedMark()) << "the mark the block had before the merge";
  EXPECT_EQ(host_->idMappingInUse(), nullptr) << "the marking step taken back";

  EXPECT_EQ(qvCodeThrownBy([&] {
              QvDbObjectPtr layers = host_->layerTableId().openObject(kQvDbForWrite);
              host_->recordMergeUndo(*layers);
            }),
            eQvNotThatKindOfClass);
}

// An external reference's path is among the host's file dependencies while the record lives:
// entered when the record closes, moved with a new path (which also forgets that the file was
// not found), taken out by an erase and put back by an unerase. Nested ids are listed as given.
TEST_F(XrefResolution, ThePathIsAFileDependencyWhileTheRecordLives) {
  const QvString first = qvPathFromUtf8(pathName());
  const QvString second(u"other/drawing.dwg");
  const auto listed = [&](const QvString& path) {
    QvFileDependencyInfoPtr entry;
    return host_->fileDependencyManager()->findEntry(u"Acad:XRef", path, entry, true) == eQvOk;
  };
  EXPECT_TRUE(listed(first));
  {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForWrite));
    block->setXrefFailureFlags(QvDbBlockTableRecordImpl::kXrefFileNotFound, true);
    block->setPathName(second);
    EXPECT_EQ(block->xrefFailureFlags(), 0u);
    block->addNestedXrefId(host_->modelSpaceId());
    EXPECT_EQ(block->nestedXrefIds(), std::vector<QvDbObjectId>{host_->modelSpaceId()});
    block->clearNestedXrefIds();
    EXPECT_TRUE(block->nestedXrefIds().empty());
  }
  EXPECT_FALSE(listed(first));
  EXPECT_TRUE(listed(second));
  for (const bool erasing : {true, false}) {
    SCOPED_TRACE(erasing ? "erased" : "unerased");
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForWrite, true));
    block->erase(erasing);
    EXPECT_EQ(listed(second), !erasing);
  }
}

// An undo gives the record its old path and the path's entry back; a redo the new ones.
TEST_F(XrefResolution, UndoAndRedoTakeThePathsFileDependencyAlong) {
  const QvString first = qvPathFromUtf8(pathName());
  const QvString second(u"other/drawing.dwg");
  const auto listed = [&](const QvString& path) {
    QvFileDependencyInfoPtr entry;
    return host_->fileDependencyManager()->findEntry(u"Acad:XRef", path, entry, true) == eQvOk;
  };
  startRecording();
  setPath(qvPathToUtf8(second));
  ASSERT_TRUE(listed(second));
  ASSERT_FALSE(listed(first));
  host_->undo();
  {
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    EXPECT_EQ(qvText(block->pathName()), qvText(first));
  }
  EXPECT_TRUE(listed(first));
  EXPECT_FALSE(listed(second));
  host_->redo();
  EXPECT_TRUE(listed(second));
  EXPECT_FALSE(listed(first));

  // Undoing an erase lists the path again; redoing it takes the path out.
  host_->startUndoMark();
  QvDbBlockTableRecordPtr(blockId_.openObject(kQvDbForWrite))->erase(true);
  ASSERT_FALSE(listed(second));
  host_->undo();
  EXPECT_TRUE(listed(second));
  host_->redo();
  EXPECT_FALSE(listed(second));
}

TEST_F(XrefResolution, AReferenceToTheBlockDrawsTheReferencedDrawing) {
  QvDbDatabasePtr alone = read(pathName());
  std::ostringstream expected;
  qvDrawModelSpaceTrace(*alone, expected);
  ASSERT_FALSE(expected.str().empty());
  {
    QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
    reference->setBlockTableRecord(blockId_);
    QvDbBlockTableRecordPtr model(host_->modelSpaceId().openObject(kQvDbForWrite));
    model->appendEntity(reference.get());
  }
  std::ostringstream drawn;
  qvDrawModelSpaceTrace(*host_, drawn);  // resolves the reference on the way
  EXPECT_EQ(drawn.str(), expected.str());
  QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
  EXPECT_TRUE(block->isResolved());
}

TEST_F(XrefResolution, LongDependentNamesAreMarkedOnlyWhileAnR14SaveRuns) {
  const QvString longName = u"REF|A_layer_name_of_forty_characters_xx";
  QvDbObjectId layerId;
  {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(longName);
    layer->recordImpl()->setXrefBlockId(blockId_);
    QvDbSymbolTablePtr layers(host_->layerTableId().openObject(kQvDbForWrite));
    layerId = layers->addRecord(layer.get());
  }
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  host_->writeFile(stream.get(), 0, QvDbFileVersion(21), false);
  EXPECT_GT(stream->length(), 0u);
  EXPECT_FALSE(layerId.stub()->hasFlags(0x10));
  QvDbLayerTableRecordPtr layer(layerId.openObject(kQvDbForRead));
  EXPECT_EQ(qvText(layer->recordName()), qvText(longName));
}

// The referenced drawing refers back to the host drawing and to a drawing of its own: the
// reference back stands as the host's empty place-holder, the other comes into the host as an
// external reference of its own; a plain block of the host holding that name refuses the
// resolution and leaves the host as it was.
TEST_F(XrefResolution, NestedReferencesComeInAndTheHostItselfIsAPlaceHolder) {
  const std::string hostPath = testScratchPath("xref-host.dwg");
  const std::string inner = corpusPath("r2000-entities-2d.dwg");
  const std::string referenced = referencedCopy(
      [&](QvDbDatabase& copy) {
        addXref(copy, u"BACK", hostPath);
        addXref(copy, u"INNER", inner);
      },
      "xref-nesting.dwg");
  for (const bool clash : {false, true}) {
    SCOPED_TRACE(clash ? "INNER a plain block of the host" : "INNER free");
    QvDbDatabasePtr made = qvCreateDatabase(services_.get(), true, 0);
    const QvDbObjectId refId = addXref(*made, u"REF", referenced);
    if (clash) {
      QvDbBlockTableRecordPtr plain = QvDbBlockTableRecord::newInstance();
      plain->setRecordName(u"INNER");
      QvDbSymbolTablePtr blocks(made->blockTableId().openObject(kQvDbForWrite));
      blocks->addRecord(plain.get());
    }
    save(*made, "xref-host.dwg");
    made.release();
    QvDbDatabasePtr host = read(hostPath);
    QvDbBlockTableRecordPtr ref = QvDbBlockTableRecordPtr::cast(
        QvDbSymbolTablePtr(host->blockTableId().openObject(kQvDbForRead))->lookupRecordId(u"REF").openObject(kQvDbForRead).get());
    ASSERT_TRUE(ref);
    const std::string start = dumpAll(*host);
    const QvResultCode code = qvResolveXref(ref.get());
    if (clash) {
      EXPECT_EQ(code, 104u);
      EXPECT_EQ(ref->xrefFailureFlags(), QvDbBlockTableRecordImpl::kXrefLoadFailed);
      EXPECT_EQ(firstDifference(dumpAll(*host), start), "");
      continue;
    }
    ASSERT_EQ(code, 0u);
    ASSERT_EQ(ref->blockImpl()->nestedXrefIds.size(), 1u);
    QvDbBlockTableRecordPtr nested(ref->blockImpl()->nestedXrefIds[0].openObject(kQvDbForRead));
    EXPECT_EQ(qvText(nested->recordName()), u"INNER");
    EXPECT_TRUE(nested->isExternalReference());
    // Its path, rewritten relative to the host drawing, finds the same file from there.
    EXPECT_NE(qvText(nested->pathName()), qvText(qvPathFromUtf8(inner)));
    const QvString located = services_->locateFile(nested->pathName(), host->filename(), kQvFindDrawing);
    ASSERT_FALSE(located.isEmpty());
    EXPECT_TRUE(std::filesystem::equivalent(qvPathToUtf8(located), inner));
    // The external drawing's own two references (its corpus ones apart) show the host's
    // records: the place-holder for the reference back and the nested reference.
    std::vector<QvDbObjectId> shown;
    {
      QvDbBlockTableRecordPtr model(ref->xrefDatabase()->modelSpaceId().openObject(kQvDbForRead));
      for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
        QvDbBlockReferencePtr reference = QvDbBlockReferencePtr::cast(it->entity(kQvDbForRead).get());
        if (!reference) continue;
        shown.push_back(reference->referenceImpl()->blockRecordId);
      }
    }
    ASSERT_GE(shown.size(), 2u);
    shown.erase(shown.begin(), shown.end() - 2);
    EXPECT_EQ(shown, (std::vector<QvDbObjectId>{host->scratchAnonymousBlockId(), nested->objectId()}));
    ref.release();
    nested.release();
    // Drawing ends: the reference back draws nothing, the nested one its drawing.
    std::ostringstream drawn;
    qvDrawModelSpaceTrace(*host, drawn);
    EXPECT_FALSE(drawn.str().empty());
  }
}

// A nested reference's file is looked for beside the external drawing, then beside the host's;
// a path with folders and no drive found beside the external drawing is rewritten relative to
// the host drawing's folder, any other kept as it was.
TEST_F(XrefResolution, NestedPathsFoundBesideTheExternalDrawingBecomeRelativeToTheHost) {
  const std::string root = testScratchPath("nesting");
  for (const char* folder : {"", "/host", "/refs", "/refs/sub"}) std::filesystem::create_directories(root + folder);
  for (const char* file : {"/refs/sub/inner.dwg", "/refs/outer2.dwg", "/host/beside.dwg"})
    std::ofstream(root + file) << "x";
  QvDbDatabasePtr external = qvCreateDatabase(services_.get(), true, 0);
  external->databaseImpl()->fileName = qvPathFromUtf8(root + "/refs/outer.dwg");
  host_->databaseImpl()->fileName = qvPathFromUtf8(root + "/host/host.dwg");
  struct Case {
    const char16_t* path;
    const char16_t* rewritten;  // null: kept
    const char* found;          // under root; null: none
  };
  const Case cases[] = {
      {u"sub\\inner.dwg", u"..\\refs\\sub\\inner.dwg", "/refs/sub/inner.dwg"},
      {u".\\sub\\.\\inner.dwg", u"..\\refs\\sub\\inner.dwg", "/refs/sub/inner.dwg"},
      {u"..\\host\\beside.dwg", u".\\beside.dwg", "/host/beside.dwg"},
      {u"outer2.dwg", nullptr, "/refs/outer2.dwg"},              // no folder
      {u"C:\\old\\outer2.dwg", nullptr, "/refs/outer2.dwg"},     // a drive
      {u"elsewhere\\beside.dwg", nullptr, "/host/beside.dwg"},   // found beside the host
      {u"sub\\missing.dwg", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qvPathToUtf8(c.path));
    QvString path(c.path);
    QvString found;
    qvLocateNestedXref(path, *external, *host_, found);
    EXPECT_EQ(qvText(path), c.rewritten != nullptr ? c.rewritten : c.path);
    if (c.found == nullptr) {
      EXPECT_TRUE(found.isEmpty());
    } else {
      ASSERT_FALSE(found.isEmpty());
      EXPECT_TRUE(std::filesystem::equivalent(qvPathToUtf8(found), root + c.found));
    }
  }
}

// r2000-entities-2d.dwg holds a shape-file style of "es.shx": a host shape-file style of the
// same file (exactly) stands for it; one whose file name differs in case does not.
TEST_F(XrefResolution, ShapeFileStylesOfTheSameFileAreShared) {
  for (const char16_t* file : {u"es.shx", u"ES.SHX"}) {
    SCOPED_TRACE(qvPathToUtf8(file));
    QvDbDatabasePtr host = qvCreateDatabase(services_.get(), true, 0);
    QvDbObjectId hostStyle;
    {
      QvSmartPtr<QvDbTextStyleTableRecord> style = QvDbTextStyleTableRecord::newInstance();
      style->setIsShapeFile(true);
      style->setFileName(file);
      QvDbSymbolTablePtr styles(host->textStyleTableId().openObject(kQvDbForWrite));
      styles->tableImpl()->appendUnindexed(host->addObject(style.get()));
      style->setOwnerId(host->textStyleTableId());
      hostStyle = style->objectId();
    }
    const QvDbObjectId refId = addXref(*host, u"REF", corpusPath("r2000-entities-2d.dwg"));
    QvDbBlockTableRecordPtr ref(refId.openObject(kQvDbForRead));
    ASSERT_EQ(qvResolveXref(ref.get()), 0u);
    std::vector<QvDbObjectId> shared;
    QvDbSymbolTablePtr external(ref->xrefDatabase()->textStyleTableId().openObject(kQvDbForRead));
    for (const QvDbObjectId& id : external->tableImpl()->items())
      if (id.database() == host.get()) shared.push_back(id);
    if (file == std::u16string(u"es.shx"))
      EXPECT_EQ(shared, std::vector<QvDbObjectId>{hostStyle});
    else
      EXPECT_TRUE(shared.empty());
  }
}

// Dependent layers of an earlier load: with VISRETAIN on the one the drawing still has stays
// (its id, now resolved) and the one it lost is erased; off, the copy takes the kept one's place.
TEST_F(XrefResolution, LayersOfAnEarlierLoadStayOnlyWhileTheDrawingHasThem) {
  for (const bool visretain : {true, false}) {
    SCOPED_TRACE(visretain ? "VISRETAIN on" : "VISRETAIN off");
    QvDbDatabasePtr host = qvCreateDatabase(services_.get(), true, 0);
    host->assignVISRETAIN(visretain);
    const QvDbObjectId refId = addXref(*host, u"REF", pathName());
    std::map<std::u16string, QvDbObjectId> earlier;
    for (const char16_t* name : {u"REF|Walls", u"REF|Gone"}) {
      QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
      layer->setRecordName(name);
      layer->recordImpl()->setXrefBlockId(refId);
      QvDbSymbolTablePtr layers(host->layerTableId().openObject(kQvDbForWrite));
      earlier[name] = layers->addRecord(layer.get());
    }
    QvDbBlockTableRecordPtr ref(refId.openObject(kQvDbForRead));
    ASSERT_EQ(qvResolveXref(ref.get()), 0u);
    QvDbSymbolTablePtr layers(host->layerTableId().openObject(kQvDbForRead));
    const QvDbObjectId walls = layers->lookupRecordId(u"REF|Walls");
    ASSERT_FALSE(walls.isNull());
    EXPECT_EQ(walls, earlier[u"REF|Walls"]);  // the kept record, or the copy under its id
    QvDbSymbolTableRecordPtr kept(walls.openObject(kQvDbForRead));
    EXPECT_TRUE(kept->flagBit5());  // resolved
    EXPECT_FALSE(layers->lookupRecordId(u"REF|Doors").isNull());
    EXPECT_EQ(layers->lookupRecordId(u"REF|Gone").isNull(), visretain);
  }
}

// An entity of a resolved reference's drawing checked out into the host, moved there and
// checked in keeps its id and handle with the new position, and the drawing stands on the
// host's layers again; an abort leaves host and drawing as they were.
TEST_F(XrefResolution, EntitiesOfAResolvedDrawingAreEditedInTheHost) {
  QvDbDatabase* external = resolvedDrawing();
  ASSERT_NE(external, nullptr);
  QvDbObjectId curveId;
  {
    QvDbBlockTableRecordPtr model(external->modelSpaceId().openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done() && curveId.isNull(); it->step())
      if (QvSmartPtr<QvDbCurve> curve = QvSmartPtr<QvDbCurve>::cast(it->entity(kQvDbForRead).get()))
        if (qvText(curve->layerName()) != u"0") curveId = it->objectId();  // on a layer of the drawing
  }
  ASSERT_FALSE(curveId.isNull());
  const auto state = [&] {
    QvSmartPtr<QvDbCurve> curve(curveId.openObject(kQvDbForRead));
    QvGePoint3d start;
    EXPECT_EQ(curve->startPoint(start), 0u);
    return std::make_tuple(start, qvText(curve->layerName()), curve->layerId().database());
  };
  const auto [start, layer, layerDatabase] = state();
  EXPECT_TRUE(layer.starts_with(u"REF|"));
  EXPECT_EQ(layerDatabase, host_.get());
  const QvDbHandle handle = curveId.handle();
  QvApLongTransactionManagerPtr manager = qvLongTransactionManager();
  ASSERT_TRUE(manager);
  // The header but the handle seed (the copies' handles stay spent), the tables, every
  // block's live entities and the objects.
  const auto dump = [](const QvDbDatabase& database) {
    std::ostringstream out;
    QvDumpSectionOptions all;
    all.all = true;
    qvDumpHeader(database, nullptr, out);
    qvDumpTables(database, all, out);
    QvDbSymbolTablePtr blocks(database.blockTableId().openObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr block = blocks->createIterator(); !block->done(); block->step()) {
      QvDbBlockTableRecordPtr record(block->getRecordId().openObject(kQvDbForRead));
      out << "BLOCK " << qvPathToUtf8(record->recordName()) << "\n";
      for (QvDbObjectIteratorPtr it = record->newEntityIterator(); !it->done(); it->step()) {
        const QvDbObjectPtr entity = it->entity(kQvDbForRead);
        for (const std::string& line : qvDumpObjectLines(*entity, qvPathToUtf8(entity->runtimeClass()->dxfRecordName()), all))
          out << line << "\n";
      }
    }
    qvDumpObjects(database, all, out);
    std::istringstream lines(out.str());
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (!line.starts_with("$HANDSEED ") && !line.starts_with("#")) kept += line + "\n";
    return kept;
  };
  for (const bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "abort" : "check in");
    const auto before = state();
    const std::string hostBefore = dump(*host_);
    const std::string externalBefore = dump(*external);
    QvDbObjectId transaction;
    QvSmartPtr<QvDbIdMapping> errors = QvDbIdMapping::create();
    ASSERT_EQ(manager->checkOutObjects(transaction, {curveId}, host_->modelSpaceId(), *errors, QvDbObjectId()), 0u);
    {
      QvDbLongTransactionPtr opened(transaction.openObject(kQvDbForRead));
      EXPECT_EQ(opened->transactionImpl()->kind, 1);
      for (const auto& [id, flags] : opened->transactionImpl()->workSet) {
        if ((flags & kQvWorkSetPrimary) == 0) continue;
        EXPECT_EQ(id.database(), host_.get());
        QvDbEntityPtr copy(id.openObject(kQvDbForWrite));
        copy->applyTransform(QvGeTransform3d::translation({5, -1, 0}));
      }
    }
    if (abort) {
      ASSERT_EQ(manager->abortTransaction(transaction, false), 0u);
      EXPECT_EQ(firstDifference(dump(*host_), hostBefore), "");
      EXPECT_EQ(firstDifference(dump(*external), externalBefore), "");
      EXPECT_EQ(state(), before);
    } else {
      ASSERT_EQ(manager->checkInObjects(transaction, false), 0u);
      // The drawing merged again: its model space is paired with no value.
      QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
      ASSERT_NE(block->xrefMapping(), nullptr);
      QvDbIdMappingPair modelSpace{external->modelSpaceId()};
      EXPECT_TRUE(block->xrefMapping()->lookup(modelSpace));
      EXPECT_TRUE(modelSpace.value.isNull());
      EXPECT_EQ(curveId.handle(), handle);
      EXPECT_EQ(curveId.database(), external);
      EXPECT_EQ(state(), std::make_tuple(start + QvGeVector3d(5, -1, 0), layer, layerDatabase));
    }
    EXPECT_TRUE(manager->currentTransactionOf(host_.get()).isNull());
  }
}

// An edit of the resolved drawing's entity: an undo in the host of its check-out, or of its
// abort, takes the drawing's step back too (the source shown, or hidden again, the clone gone
// or back, the drawing's mapping back or let go), and a redo does the step again.
TEST_F(XrefResolution, UndoingAnEditOfTheDrawingReachesTheDrawing) {
  QvDbDatabase* external = resolvedDrawing();
  ASSERT_NE(external, nullptr);
  const QvDbObjectId source = entityOnOwnLayer(*external);
  ASSERT_FALSE(source.isNull());
  external->adjustNestingCount(false);
  external->startUndoMark();
  startRecording();
  QvApLongTransactionManagerPtr manager = qvLongTransactionManager();
  ASSERT_TRUE(manager);
  const QvDbObjectId transaction = checkOutInto(source, host_->modelSpaceId());
  const std::vector<QvDbObjectId> clones = primaryClones(transaction);
  ASSERT_EQ(clones.size(), 1u);
  const QvDbObjectId clone = clones[0];
  // The source's visibility, whether the clone lives, whether the block keeps its mapping.
  const auto state = [&] {
    QvDbEntityPtr entity(source.openObject(kQvDbForRead));
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return std::make_tuple(entity->visibility(), !clone.isErased(), block->xrefMapping() != nullptr);
  };
  const auto editing = std::make_tuple(1, true, false);
  const auto idle = std::make_tuple(0, false, true);
  EXPECT_EQ(state(), editing);
  host_->undo();
  EXPECT_EQ(state(), idle);
  host_->redo();
  EXPECT_EQ(state(), editing);
  host_->startUndoMark();
  ASSERT_EQ(manager->abortTransaction(transaction, false), 0u);
  EXPECT_EQ(state(), idle);
  host_->undo();
  EXPECT_EQ(state(), editing);
  host_->redo();
  EXPECT_EQ(state(), idle);
}

// An undo in the host of a check-in of the resolved drawing's entity takes the drawing's step
// back too: the entity where it was and hidden (the edit in progress again), the drawing's
// mapping let go; a redo does the step again.
TEST_F(XrefResolution, UndoingACheckInOfTheDrawingReachesTheDrawing) {
  QvDbDatabase* external = resolvedDrawing();
  ASSERT_NE(external, nullptr);
  const QvDbObjectId source = entityOnOwnLayer(*external);
  ASSERT_FALSE(source.isNull());
  external->adjustNestingCount(false);
  external->startUndoMark();
  startRecording();
  // The entity's lowest corner, its visibility, whether the block keeps its mapping.
  const auto state = [&] {
    QvDbEntityPtr entity(source.openObject(kQvDbForRead));
    QvGeExtents3d extents;
    EXPECT_EQ(entity->geometricExtents(extents), 0u);
    QvDbBlockTableRecordPtr block(blockId_.openObject(kQvDbForRead));
    return std::make_tuple(extents.minPoint(), entity->visibility(), block->xrefMapping() != nullptr);
  };
  const QvGePoint3d corner = std::get<0>(state());
  QvApLongTransactionManagerPtr manager = qvLongTransactionManager();
  ASSERT_TRUE(manager);
  const QvDbObjectId transaction = checkOutInto(source, host_->modelSpaceId());
  for (const QvDbObjectId& clone : primaryClones(transaction))
    QvDbEntityPtr(clone.openObject(kQvDbForWrite))->applyTransform(QvGeTransform3d::translation({5, -1, 0}));
  host_->startUndoMark();
  ASSERT_EQ(manager->checkInObjects(transaction, false), 0u);
  const auto checkedIn = std::make_tuple(corner + QvGeVector3d(5, -1, 0), 0, true);
  const auto editing = std::make_tuple(corner, 1, false);
  EXPECT_EQ(state(), checkedIn);
  host_->undo();
  EXPECT_EQ(state(), editing);
  EXPECT_EQ(manager->currentTransactionOf(host_.get()), transaction);
  host_->redo();
  EXPECT_EQ(state(), checkedIn);
}

// A check-out into a third drawing from a drawing resolved into the host clones the drawing's
// own records, not the host's "REF|" ones; the abort merges the drawing into the host again.
TEST_F(XrefResolution, CheckOutFromAResolvedDrawingIntoAnotherDrawingClonesItsOwnRecords) {
  QvDbDatabase* external = resolvedDrawing();
  ASSERT_NE(external, nullptr);
  const QvDbObjectId source = entityOnOwnLayer(*external);
  ASSERT_FALSE(source.isNull());
  const std::u16string sourceLayer = [&] {
    QvDbEntityPtr entity(source.openObject(kQvDbForRead));
    return qvText(entity->layerName());
  }();
  ASSERT_TRUE(sourceLayer.starts_with(u"REF|"));
  QvDbDatabasePtr editing = qvCreateDatabase(services_.get(), true, 0);
  QvApLongTransactionManagerPtr manager = qvLongTransactionManager();
  ASSERT_TRUE(manager);
  const QvDbObjectId transaction = checkOutInto(source, editing->modelSpaceId());
  EXPECT_EQ(QvDbLongTransactionPtr(transaction.openObject(kQvDbForRead))->transactionImpl()->kind, 2);
  for (const QvDbObjectId& id : primaryClones(transaction)) {
    QvDbEntityPtr clone(id.openObject(kQvDbForRead));
    EXPECT_EQ(clone->layerId().database(), editing.get());
    EXPECT_EQ(qvText(clone->layerName()).find(u"REF|"), std::u16string::npos) << qvPathToUtf8(clone->layerName());
  }
  ASSERT_EQ(manager->abortTransaction(transaction, false), 0u);
  QvDbEntityPtr entity(source.openObject(kQvDbForRead));
  EXPECT_EQ(qvText(entity->layerName()), sourceLayer);
  EXPECT_EQ(entity->layerId().database(), host_.get());
}

TEST_F(XrefResolution, RecordOutsideADatabaseAnswersNoDatabase) {
  QvDbBlockTableRecordPtr loose = QvDbBlockTableRecord::newInstance();
  EXPECT_EQ(qvResolveXref(loose.get()), eQvNoDatabase);
  EXPECT_EQ(qvUnloadXref(loose.get()), eQvNoDatabase);
}

}  // namespace
