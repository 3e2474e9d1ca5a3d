// An annotative text and an annotative block reference with two scales each, built through the
// API and saved as R2000: with visual fidelity each becomes a reference to an anonymous block
// holding its copy at each scale on a layer of that scale, marked and listed as decomposed; the
// drawing in memory is afterwards as it was, and the toolkit reads the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/annotative_decomposition.h"
#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/text/text.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/tools/tests/whole_dump.h"

namespace {

std::string narrow(const QvString& text) {
  const std::u16string wide = qvText(text);
  return std::string(wide.begin(), wide.end());
}

std::string nameOf(QvDbObjectId record) {
  return narrow(QvDbSymbolTableRecordPtr(record.safeOpenObject(kQvDbForRead))->recordName());
}

QvDbObjectId scaleId(QvDbDatabase& database, const char16_t* name) {
  QvDbObjectContextCollection* scales = database.objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  return QvDbObjectId(reinterpret_cast<QvDbStub*>(scales->contextByName(name)->uniqueIdentifier()));
}

std::vector<QvDbObjectId> entitiesOf(QvDbObjectId block) {
  std::vector<QvDbObjectId> ids;
  QvDbBlockTableRecordPtr opened(block.safeOpenObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = opened->newEntityIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
  return ids;
}

// An entity of the copy in a line: its kind, layer and the values a scale changes; a reference
// to an anonymous block lists the block's entities (sorted) and whether it carries the marker.
std::string describe(QvDbObjectId id) {
  const QvDbEntityPtr entity(id.safeOpenObject(kQvDbForRead));
  std::ostringstream out;
  out << "on " << nameOf(entity->layerId());
  if (const QvSmartPtr<QvDbText> text = QvSmartPtr<QvDbText>::cast(entity.get())) {
    const QvGePoint3d at = text->position();
    out << " TEXT " << text->height() << " at " << at.x << "," << at.y;
    return out.str();
  }
  const QvSmartPtr<QvDbBlockReference> reference = QvSmartPtr<QvDbBlockReference>::cast(entity.get());
  if (!reference) return out.str() + " other";
  const std::string block = nameOf(reference->blockTableRecord());
  const QvGePoint3d at = reference->position();
  if (block.rfind("*U", 0) != 0) {
    out << " INSERT " << block << " " << reference->scaleFactors()[0] << " at " << at.x << "," << at.y;
    return out.str();
  }
  std::vector<std::string> copies;
  for (QvDbObjectId copy : entitiesOf(reference->blockTableRecord())) copies.push_back(describe(copy));
  std::sort(copies.begin(), copies.end());
  out << " INSERT *U" << (reference->xData(kQvAnnotativeDecompositionApplication) ? " marked" : "");
  for (const std::string& copy : copies) out << " [" << copy << "]";
  return out.str();
}

class AnnotativeDecomposition : public KwriteTest {
 protected:
  void SetUp() override {
    KwriteTest::SetUp();
    kwriteBuild();
    database_->adjustNestingCount(false);  // recording on, as for a drawing read
    before_ = database_->databaseImpl()->hostServices;
    database_->databaseImpl()->hostServices = &services_;
  }
  void TearDown() override {
    database_->databaseImpl()->hostServices = before_;
    KwriteTest::TearDown();
  }
  QvDbObjectId layer(const char16_t* name) const {
    return QvDbSymbolTablePtr(database_->layerTableId().safeOpenObject(kQvDbForRead))->lookupRecordId(name);
  }
  QvDbObjectId append(QvDbObjectId block, QvDbEntity* entity) {
    return QvDbBlockTableRecordPtr(block.safeOpenObject(kQvDbForWrite))->appendEntity(entity);
  }
  // Makes the entity annotative as it stands (the current scale, 1:1, its default) and gives it
  // data at 1:2 taken from it while halfScale holds.
  void annotate(QvDbObjectId id, const std::function<void(QvDbEntity&, bool)>& halfScale) {
    const QvDbEntityPtr entity(id.safeOpenObject(kQvDbForWrite));
    ASSERT_EQ(qvAnnotativeObjectPE(entity.get()).setAnnotative(entity.get(), true), eQvOk);
    halfScale(*entity, true);
    const QvSmartPtr<QvDbObjectContextInterface> contexts = qvObjectContextInterface(entity.get());
    const QvDbObjectContextPtr half =
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:2");
    ASSERT_EQ(contexts->attachContext(entity.get(), *half), eQvOk);
    halfScale(*entity, false);
  }
  // A text on "Walls" and a reference to "BOX" on "Walls", both annotative at 1:1 and 1:2.
  void buildFixture() {
    const QvDbObjectId model = database_->databaseImpl()->modelSpaceIdCache;
    QvSmartPtr<QvDbText> text = QvDbText::newInstance();
    text->assignTextString(u"Room");
    text->assignHeight(2.5);
    text->assignPosition({1, 2, 0});
    text->assignLayerId(layer(u"Walls"));
    text_ = append(model, text.get());
    text.release();
    annotate(text_, [](QvDbEntity& entity, bool half) {
      static_cast<QvDbText&>(entity).assignPosition(half ? QvGePoint3d(3, 4, 0) : QvGePoint3d(1, 2, 0));
    });

    QvDbBlockTableRecordPtr box = QvDbBlockTableRecord::newInstance();
    box->setRecordName(u"BOX");
    const QvDbObjectId boxId = QvDbSymbolTablePtr(database_->blockTableId().safeOpenObject(kQvDbForWrite))->addRecord(box.get());
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignEndPoint({1, 1, 0});
    box->appendEntity(line.get());
    line.release();
    box.release();
    QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
    reference->setBlockTableRecord(boxId);
    reference->setPosition({10, 0, 0});
    reference->assignLayerId(layer(u"Walls"));
    reference_ = append(model, reference.get());
    reference.release();
    annotate(reference_, [](QvDbEntity& entity, bool half) {
      auto& placed = static_cast<QvDbBlockReference&>(entity);
      placed.setPosition(half ? QvGePoint3d(20, 0, 0) : QvGePoint3d(10, 0, 0));
      EXPECT_EQ(placed.setScaleFactors(half ? std::array<double, 3>{2, 2, 2} : std::array<double, 3>{1, 1, 1}), eQvOk);
    });
  }

  QvStaticRxObject<RecordingServices> services_;
  QvDbHostAppServices* before_ = nullptr;
  QvDbObjectId text_;
  QvDbObjectId reference_;
};

TEST_F(AnnotativeDecomposition, AnR2000SaveWritesEachScalesCopyOnItsLayer) {
  buildFixture();
  const std::string before = dumpAll(*database_);
  struct Case {
    const char* what;
    std::int16_t fidelity;
    std::string text, reference;
    std::vector<std::string> layers;
  };
  const Case decomposed{"with visual fidelity", 1,
                        "on Walls INSERT *U marked [on Walls @ 1 TEXT 2.5 at 1,2] [on Walls @ 2 TEXT 5 at 3,4]",
                        "on Walls INSERT *U marked [on Walls @ 1 INSERT BOX 1 at 10,0] [on Walls @ 2 INSERT BOX 2 at 20,0]",
                        {"Walls @ 1", "Walls @ 2"}};
  const Case plain{"without", 0, "on Walls TEXT 2.5 at 1,2", "on Walls INSERT BOX 1 at 10,0", {}};
  Case again = decomposed;
  again.what = "with visual fidelity again: the same file";
  std::vector<std::uint8_t> first;
  for (const Case& c : {decomposed, plain, again}) {
    SCOPED_TRACE(c.what);
    services_.writeSAVEFIDELITY(c.fidelity);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    if (first.empty()) first = bytes;
    EXPECT_EQ(bytes == first, c.fidelity == 1);
    EXPECT_EQ(firstDifference(dumpAll(*database_), before), "") << "the save takes its decomposition back";
    EXPECT_EQ(kwriteToolkitCheck(bytes, std::string("annotative-decomposition-") + std::to_string(c.fidelity) + ".dwg"), 0);

    QvDbDatabasePtr read = loaderRead(bytes, false);
    const QvDbObjectId text = read->idFromHandle(text_.handle());
    const QvDbObjectId reference = read->idFromHandle(reference_.handle());
    EXPECT_EQ(describe(text), c.text) << "the reference takes the entity's handle";
    EXPECT_EQ(describe(reference), c.reference);

    // Each scale's layer names its scale and the layer its copies came from.
    const QvDbSymbolTablePtr layers(read->layerTableId().safeOpenObject(kQvDbForRead));
    const QvDbObjectId walls = layers->lookupRecordId(u"Walls");
    for (const char16_t* scale : {u"1:1", u"1:2"}) {
      const QvDbObjectId atScale = layers->lookupRecordId(scale == std::u16string(u"1:1") ? u"Walls @ 1" : u"Walls @ 2");
      EXPECT_EQ(atScale.isNull(), c.layers.empty());
      if (atScale.isNull()) continue;
      const QvDbObjectPtr opened = atScale.safeOpenObject(kQvDbForRead);
      EXPECT_EQ(qvScaleRecordIds(*opened, kQvLayerScaleRecord), (std::vector<QvDbObjectId>{scaleId(*read, scale), walls}));
      EXPECT_TRUE(opened->xData(kQvAnnotativeDecompositionApplication)) << "the layer is marked";
    }

    // The list of decomposed references (version 1) names both, once.
    const QvDbDictionaryPtr named(read->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    const QvDbObjectPtr list = named->openEntry(kQvRecomposeRecord, kQvDbForRead);
    ASSERT_EQ(bool(list), c.fidelity == 1);
    if (!list) continue;
    const QvResBufPtr items = qvXrecordItems(list.get());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->typeCode(), 90);
    EXPECT_EQ(items->getInt32(), 1);
    std::vector<QvDbObjectId> listed;
    for (QvResBufPtr item = items->next(); item; item = item->next()) {
      EXPECT_EQ(item->typeCode(), 330);
      listed.push_back(item->getObjectId(read.get()));
    }
    std::sort(listed.begin(), listed.end());
    std::vector<QvDbObjectId> expected{text, reference};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
  }
}

// A decomposition that fails on the way (the 1:2 scale object is gone) takes back all it made:
// the host hears why, and the entities are written whole, without any layer of a scale.
TEST_F(AnnotativeDecomposition, AFailedDecompositionLeavesTheEntitySavedWhole) {
  buildFixture();
  QvDbObjectPtr(scaleId(*database_, u"1:2").safeOpenObject(kQvDbForWrite))->erase();
  const std::string before = dumpAll(*database_);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  EXPECT_EQ(firstDifference(dumpAll(*database_), before), "");
  EXPECT_EQ(services_.warnings.size(), 2u) << "one for each entity";
  EXPECT_EQ(kwriteToolkitCheck(bytes, "annotative-decomposition-failed.dwg"), 0);
  QvDbDatabasePtr read = loaderRead(bytes, false);
  EXPECT_EQ(describe(read->idFromHandle(text_.handle())), "on Walls TEXT 2.5 at 1,2");
  EXPECT_EQ(describe(read->idFromHandle(reference_.handle())), "on Walls INSERT BOX 1 at 10,0");
  const QvDbSymbolTablePtr layers(read->layerTableId().safeOpenObject(kQvDbForRead));
  EXPECT_TRUE(layers->lookupRecordId(u"Walls @ 1").isNull());
  EXPECT_TRUE(layers->lookupRecordId(u"Walls @ 2").isNull());
}

}  // namespace
