// Deep clone and wblock clone of real drawings: a block definition with attributes copied within
// its drawing, model space written into a new drawing, a layout copied through the layout
// manager; each result saved as R2000 is a sound file for the toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_manager_impl.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/filers/id_filer.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/text/attribute.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/host_app_services.h"

namespace {

// Every reference an object writes.
class References : public QvIdFiler {
 public:
  void writeSoftOwner(QvDbObjectId id) override { ids.push_back(id); }
  void writeHardOwner(QvDbObjectId id) override { ids.push_back(id); }
  void writeSoftPointer(QvDbObjectId id) override { ids.push_back(id); }
  void writeHardPointer(QvDbObjectId id) override { ids.push_back(id); }
  std::vector<QvDbObjectId> ids;
};

// The entity kinds and their counts hctdump lists under model space, without the entities
// owned by other entities (vertices, sequence ends, attributes), which the lists leave out.
std::map<std::string, int> modelSpaceKinds(const std::string& dump) {
  const std::set<std::string> owned = {"VERTEX", "SEQEND", "ATTRIB"};
  std::map<std::string, int> kinds;
  std::istringstream in(dump);
  bool inModel = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BLOCK ", 0) == 0 || line.rfind("SECTION", 0) == 0 || line.rfind("ENDSEC", 0) == 0)
      inModel = line == "BLOCK \"*Model_Space\"";
    if (!inModel || line.rfind("ENTITY ", 0) != 0) continue;
    const std::string kind = line.substr(7, line.find(' ', 7) - 7);
    if (owned.count(kind) == 0) ++kinds[kind];
  }
  return kinds;
}

std::string narrow(const QvString& text) {
  std::string out;
  for (const char16_t* c = text.c_str(); *c != 0; ++c) out += char(*c);
  return out;
}

class CloneAcceptance : public KwriteTest {
 protected:
  // The corpus drawing name, read with its classes kept until the test ends.
  QvDbDatabasePtr read(const char* name) {
    bytes_ = loaderCorpusBytes(name);
    kept_ = kwriteKeepFileClasses(bytes_);
    return loaderRead(bytes_, false);
  }
  void TearDown() override {
    kwriteForgetFileClasses(kept_);
    KwriteTest::TearDown();
  }
  static QvDbObjectId recordOf(QvDbObjectId table, const char16_t* name) {
    QvDbSymbolTablePtr opened(table.openObject(kQvDbForRead));
    return opened->lookupRecordId(name);
  }
  static std::vector<QvDbObjectId> entitiesOf(QvDbObjectId block) {
    QvDbBlockTableRecordPtr opened(block.openObject(kQvDbForRead));
    std::vector<QvDbObjectId> ids;
    for (const QvDbObjectId& id : qvEntityContainerOf(opened.get())->ids())
      if (!id.isErased()) ids.push_back(id);
    return ids;
  }
  static QvDbIdMappingPair pairOf(const QvDbIdMapping& mapping, QvDbObjectId key) {
    QvDbIdMappingPair pair{key, QvDbObjectId()};
    EXPECT_TRUE(mapping.lookup(pair));
    return pair;
  }
  // Every copy is made once, and no copy refers to an object that has a copy of its own.
  static void expectCopiesReferToCopies(const QvDbIdMapping& mapping) {
    std::set<QvDbStub*> copies;
    for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) {
      const QvDbIdMappingPair pair = it.currentPair();
      if (!pair.cloned) continue;
      EXPECT_TRUE(copies.insert(pair.value.stub()).second);
      QvStaticRxObject<References> references;
      QvDbObjectPtr(pair.value.safeOpenObject(kQvDbForRead))->writeDwgFields(&references);
      for (const QvDbObjectId& id : references.ids) {
        QvDbIdMappingPair target{id, QvDbObjectId()};
        EXPECT_FALSE(!id.isNull() && mapping.lookup(target) && target.cloned)
            << narrow(QvString(QvDbObjectPtr(pair.value.openObject(kQvDbForRead))->runtimeClass()->className()));
      }
    }
  }

  std::vector<std::uint8_t> bytes_;
  std::vector<QvString> kept_;
};

// The block's copies take the names of the prefixed-name policy in turn; each copy lists the
// copies of the source's entities (attribute definitions among them) in their order.
TEST_F(CloneAcceptance, ABlockWithAttributesCopiesWithinItsDrawing) {
  QvDbDatabasePtr drawing = read("r2000-entities-2d.dwg");
  const QvDbObjectId blocks = drawing->blockTableId();
  const QvDbObjectId block = recordOf(blocks, u"BLOCK2");
  ASSERT_FALSE(block.isNull());
  const std::vector<QvDbObjectId> entities = entitiesOf(block);
  ASSERT_FALSE(entities.empty());
  bool attributes = false;
  for (const QvDbObjectId& id : entities)
    attributes |= QvDbObjectPtr(id.openObject(kQvDbForRead))->runtimeClass() == QvDbAttributeDefinition::staticClass();
  EXPECT_TRUE(attributes);

  for (const char16_t* name : {u"$0$BLOCK2", u"$1$BLOCK2"}) {
    SCOPED_TRACE(narrow(QvString(name)));
    QvDbIdMappingPtr mapping = QvDbIdMapping::create();
    mapping->setDuplicateRecordPolicy(4);
    qvDeepCloneObjects(*drawing, {block}, blocks, *mapping);
    const QvDbIdMappingPair copied = pairOf(*mapping, block);
    ASSERT_TRUE(copied.cloned);
    EXPECT_EQ(recordOf(blocks, name), copied.value);
    const std::vector<QvDbObjectId> copies = entitiesOf(copied.value);
    ASSERT_EQ(copies.size(), entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i) {
      EXPECT_EQ(pairOf(*mapping, entities[i]).value, copies[i]);
      EXPECT_EQ(QvDbObjectPtr(copies[i].openObject(kQvDbForRead))->ownerId(), copied.value);
    }
    expectCopiesReferToCopies(*mapping);
  }

  // Under the default policy the name is taken: the source maps to the record holding it, and
  // the copy made is gone.
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  qvDeepCloneObjects(*drawing, {block}, blocks, *mapping);
  const QvDbIdMappingPair kept = pairOf(*mapping, block);
  EXPECT_EQ(kept.value, block);
  EXPECT_FALSE(kept.cloned);
  EXPECT_EQ(entitiesOf(block), entities);

  // The copies closed with the clone (a text realigning itself as it closes stays closed), so
  // the drawing saves.
  EXPECT_EQ(kwriteToolkitCheck(kwriteBytes(*drawing, 23), "cloned-block.dwg"), 0);
}

// A layer written into a drawing that may hold its name, by duplicate-record policy: 1 maps the
// source to the record holding the name, 2 puts the copy under that record's id, 4 names the
// copy "$0$name", 5 strips such a prefix.
TEST_F(CloneAcceptance, TableRecordsTakeTheNamesOfTheDuplicatePolicy) {
  struct Case {
    int policy;
    const char16_t* layer;
    const char16_t* named;  // the record that stands for the source afterwards
    std::uint16_t color;    // its colour
    bool cloned;
  };
  const Case cases[] = {
      {1, u"Walls", u"Walls", 5, false},
      {2, u"Walls", u"Walls", 3, true},
      {4, u"Walls", u"$0$Walls", 3, true},
      {5, u"$0$Stairs", u"Stairs", 4, true},
  };
  const auto addLayer = [](QvDbDatabase& database, const char16_t* name, std::uint16_t color) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    QvCmColor value;
    value.setColorIndex(color);
    layer->setColor(value);
    return kwriteRecord(database.layerTableId(), layer.get(), name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    QvDbDatabasePtr source = qvCreateDatabase(nullptr, true, 0);
    QvDbDatabasePtr target = qvCreateDatabase(nullptr, true, 0);
    const std::map<std::u16string, QvDbObjectId> layers = {
        {u"Walls", addLayer(*source, u"Walls", 3)}, {u"$0$Stairs", addLayer(*source, u"$0$Stairs", 4)}};
    const QvDbObjectId targetWalls = addLayer(*target, u"Walls", 5);
    QvDbIdMappingPtr mapping = QvDbIdMapping::create();
    qvWblockCloneObjects(*source, {layers.at(c.layer)}, target->layerTableId(), *mapping, c.policy);
    const QvDbIdMappingPair pair = pairOf(*mapping, layers.at(c.layer));
    EXPECT_EQ(pair.cloned, c.cloned);
    EXPECT_EQ(recordOf(target->layerTableId(), c.named), pair.value);
    EXPECT_EQ(QvDbLayerTableRecordPtr(pair.value.openObject(kQvDbForRead))->colorIndex(), c.color);
    if (c.policy <= 2) EXPECT_EQ(pair.value, targetWalls);
  }
}

// The application and the layer that a line's extended data names go along with a wblock of
// the line into a drawing that has neither.
TEST_F(CloneAcceptance, AWblockTakesTheRecordsExtendedDataNames) {
  QvDbDatabasePtr source = qvCreateDatabase(nullptr, true, 0);
  QvDbDatabasePtr target = qvCreateDatabase(nullptr, true, 0);
  kwriteRecord(source->layerTableId(), QvDbLayerTableRecord::newInstance().get(), u"Named");
  ASSERT_TRUE(source->registerApplication(u"MIREVAL"));
  QvDbObjectId line;
  {
    QvDbBlockTableRecordPtr model(source->modelSpaceId().openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> made = QvDbLine::newInstance();
    line = model->appendEntity(made.get());
    QvResBufPtr application = QvResBuf::create(1001);
    application->setString(u"MIREVAL");
    QvResBufPtr layer = QvResBuf::create(1003);
    layer->setString(u"Named");
    application->setNext(layer.get());
    made->setXData(application.get());
  }
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  qvWblockCloneObjects(*source, {line}, target->modelSpaceId(), *mapping, 1);
  const QvDbObjectId application = recordOf(target->regAppTableId(), u"MIREVAL");
  const QvDbObjectId layer = recordOf(target->layerTableId(), u"Named");
  EXPECT_FALSE(application.isNull());
  EXPECT_FALSE(layer.isNull());
  const QvResBufPtr copied = QvDbObjectPtr(pairOf(*mapping, line).value.openObject(kQvDbForRead))->xData(u"MIREVAL");
  ASSERT_TRUE(copied && copied->next());
  EXPECT_EQ(narrow(copied->next()->getString()), "Named");
}

// A line of a book colour wblocked into a drawing whose colour dictionary already names that
// colour: the copy shares the destination's entry when it holds the same colour; otherwise the
// copy keeps its own colour and names through a colour object of its own, and the entry stays
// as it was. A copy of that colour from another drawing shares the first copy's colour object.
TEST_F(CloneAcceptance, AWblockedBookColourKeepsItsColourBesideAnEntryOfItsName) {
  const auto bookColour = [](std::uint8_t red) {
    QvCmColor colour;
    colour.setRGB(red, 128, 0);
    colour.setNamesFromText(u"RAL$RAL 2004");
    return colour;
  };
  const auto lineOfColour = [](QvDbDatabase& database, const QvCmColor& colour) {
    QvDbBlockTableRecordPtr model(database.modelSpaceId().openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> made = QvDbLine::newInstance();
    const QvDbObjectId id = model->appendEntity(made.get());
    made->assignColor(colour);
    return id;
  };
  const auto tieOf = [](QvDbObjectId entity) {
    return QvDbEntityPtr(entity.openObject(kQvDbForRead))->entityImpl()->colorObjectId;
  };
  for (const std::uint8_t targetRed : {std::uint8_t(255), std::uint8_t(40)}) {
    SCOPED_TRACE(int(targetRed));
    QvDbDatabasePtr source = qvCreateDatabase(nullptr, true, 0);
    QvDbDatabasePtr target = qvCreateDatabase(nullptr, true, 0);
    const QvDbObjectId line = lineOfColour(*source, bookColour(255));
    const QvDbObjectId entry = tieOf(lineOfColour(*target, bookColour(targetRed)));
    ASSERT_FALSE(entry.isNull());
    QvDbIdMappingPtr mapping = QvDbIdMapping::create();
    qvWblockCloneObjects(*source, {line}, target->modelSpaceId(), *mapping, 1);
    const QvDbObjectId copy = pairOf(*mapping, line).value;
    const QvCmColor colour = QvDbEntityPtr(copy.openObject(kQvDbForRead))->color();
    EXPECT_EQ(colour.red(), 255);
    EXPECT_EQ(narrow(colour.namesAsText()), "RAL$RAL 2004");
    EXPECT_EQ(tieOf(copy) == entry, targetRed == 255);
    QvCmColor kept;
    ASSERT_TRUE(qvColorObjectColor(entry, kept));
    EXPECT_EQ(kept.red(), targetRed) << "the destination's entry is left as it was";
    expectCopiesReferToCopies(*mapping);
    QvDbDatabasePtr another = qvCreateDatabase(nullptr, true, 0);
    const QvDbObjectId twin = lineOfColour(*another, bookColour(255));
    QvDbIdMappingPtr again = QvDbIdMapping::create();
    qvWblockCloneObjects(*another, {twin}, target->modelSpaceId(), *again, 1);
    EXPECT_EQ(tieOf(pairOf(*again, twin).value), tieOf(copy));
    QvDbDictionaryPtr colours(target->colorDictionaryId(false).openObject(kQvDbForRead));
    EXPECT_EQ(colours->lookupId(QvString(u"RAL$RAL 2004")), entry);
    EXPECT_EQ(colours->entryCount(), targetRed == 255 ? 1 : 2);
  }
}

// Model space written into a new drawing takes the records its entities need; the toolkit
// finds the copy sound, holding in its model space the entities the kit lists in the source's.
TEST_F(CloneAcceptance, ModelSpaceWblocksIntoANewDrawing) {
  QvDbDatabasePtr source = read("r2000-sample.dwg");
  QvDbDatabasePtr target = qvCreateDatabase(nullptr, true, 0);
  const std::vector<QvDbObjectId> entities = entitiesOf(source->modelSpaceId());
  ASSERT_FALSE(entities.empty());
  std::map<std::string, int> kinds;
  for (const QvDbObjectId& id : entities)
    ++kinds[narrow(QvDbObjectPtr(id.openObject(kQvDbForRead))->runtimeClass()->dxfRecordName())];
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  qvWblockCloneObjects(*source, entities, target->modelSpaceId(), *mapping, 1);
  EXPECT_EQ(target->transactionDepth(), 0);
  EXPECT_EQ(entitiesOf(target->modelSpaceId()).size(), entities.size());
  expectCopiesReferToCopies(*mapping);

  std::string checked;
  EXPECT_EQ(kwriteToolkitCheck(kwriteBytes(*target, 23), "wblock-model.dwg", &checked), 0) << checked;
  std::string copy;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("wblock-model.dwg"), &copy), 0);
  EXPECT_EQ(modelSpaceKinds(copy), kinds);
}

// A layout copied through the layout manager gets its name and a block of its own; the drawing
// saved with it is sound and lists the copy beside the source.
TEST_F(CloneAcceptance, ALayoutCopiesThroughTheLayoutManager) {
  QvDbDatabasePtr drawing = read("r2000-sample.dwg");
  const QvDbObjectId sourceId = drawing->findLayout(u"Layout1");
  ASSERT_FALSE(sourceId.isNull());
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(QvDbLayoutManagerImpl::constructInstance());
  auto* manager = dynamic_cast<QvDbLayoutManagerImpl*>(made.get());
  ASSERT_NE(manager, nullptr);
  QvDbObjectId copy;
  {
    QvDbLayoutPtr source(sourceId.openObject(kQvDbForRead));
    copy = manager->copyLayout(*drawing, source.get(), u"Copied", 0);
    // A taken name fails the copy, which leaves nothing behind.
    EXPECT_TRUE(manager->copyLayout(*drawing, source.get(), u"Layout1", 0).isNull());
  }
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(drawing->findLayout(u"Copied"), copy);
  EXPECT_EQ(drawing->transactionDepth(), 0);
  QvDbLayoutPtr copied(copy.openObject(kQvDbForRead));
  QvDbLayoutPtr source(sourceId.openObject(kQvDbForRead));
  EXPECT_NE(copied->blockTableRecordId(), source->blockTableRecordId());
  EXPECT_EQ(entitiesOf(copied->blockTableRecordId()).size(), entitiesOf(source->blockTableRecordId()).size());
  copied.release();
  source.release();

  std::string checked;
  EXPECT_EQ(kwriteToolkitCheck(kwriteBytes(*drawing, 23), "copied-layout.dwg", &checked), 0) << checked;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("copied-layout.dwg"), &dump), 0);
  const std::vector<std::string> layouts = kwriteRecords(dump, "OBJECT LAYOUT ");
  EXPECT_EQ(layouts.size(), 5u);
  for (const char* name : {"Layout1", "Copied"}) {
    const std::string line = std::string(" 1 \"") + name + "\"\n";
    EXPECT_EQ(std::count_if(layouts.begin(), layouts.end(),
                            [&](const std::string& record) { return record.find(line) != std::string::npos; }),
              1)
        << name;
  }
}

}  // namespace
