// An annotative text and an annotative block reference with two scales each, built through the
// API and saved as R2000: with visual fidelity each becomes a reference to an anonymous block
// holding its copy at each scale on a layer of that scale, marked and listed as decomposed; the
// drawing in memory is afterwards as it was, and the toolkit reads the copy. Reading the copy
// makes each entity whole again, unless its decomposition is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/annotative_decomposition.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/annotation/mleader.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/tools/tests/whole_dump.h"
#include "tests/support/test_paths.h"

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

// An entity with its data at each scale, one line a scale (sorted): the scale's name, the
// values the data holds and whether it is the default; after its own line ("annotative" when
// it is).
std::string scalesOf(QvDbObjectId id) {
  const QvDbEntityPtr entity(id.safeOpenObject(kQvDbForRead));
  std::ostringstream out;
  out << describe(id) << (qvIsAnnotative(entity.get()) ? " annotative" : "");
  const QvDbContextDataManager* manager = entity->entityImpl()->contextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr) return out.str();
  std::vector<std::string> lines;
  for (const auto& [identifier, entry] : set->entries()) {
    std::ostringstream line;
    const auto* data = dynamic_cast<const QvDbAnnotScaleObjectContextData*>(entry.data.get());
    if (data == nullptr) continue;
    const QvDbScalePtr scale = QvDbScalePtr::cast(data->scaleId().safeOpenObject(kQvDbForRead).get());
    line << "\n  " << narrow(scale->scaleName()) << (data->isDefaultEntry() ? " default" : "");
    if (const auto* text = dynamic_cast<const QvDbTextObjectContextData*>(data)) {
      const QvGePoint2d at = text->textDataImpl()->position;
      line << " text at " << at.x << "," << at.y;
    } else if (const auto* placed = dynamic_cast<const QvDbBlkRefObjectContextData*>(data)) {
      const QvGePoint3d at = placed->position();
      line << " placed at " << at.x << "," << at.y << " scale " << placed->scaleFactors().sx;
    }
    lines.push_back(line.str());
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out << line;
  return out.str();
}

// The bytes of database saved as R2000, a DWG file or a text DXF file.
std::vector<std::uint8_t> savedBytes(QvDbDatabase& database, bool dxf, int version) {
  if (!dxf) return kwriteBytes(database, version);
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database.writeFile(stream.get(), 1, QvDbFileVersion(version), false);
  std::vector<std::uint8_t> bytes(stream->length());
  stream->seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

std::vector<std::uint8_t> r2000Bytes(QvDbDatabase& database, bool dxf) { return savedBytes(database, dxf, 23); }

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
  // A marked layer of a scale named name, its record naming scaleId (of "Walls").
  QvDbObjectId scaleLayer(const char16_t* name, QvDbObjectId scaleId) {
    QvDbSymbolTablePtr layers(database_->layerTableId().safeOpenObject(kQvDbForWrite));
    QvDbLayerTableRecordPtr made = QvDbLayerTableRecord::newInstance();
    made->setRecordName(name);
    const QvDbObjectId id = layers->addRecord(made.get());
    qvWriteLayerScaleRecord(*made, scaleId, layer(u"Walls"));
    qvMarkDecomposed(*made);
    return id;
  }
  // A text "Room" of height in block on onLayer.
  QvDbObjectId copyOn(QvDbObjectId block, QvDbObjectId onLayer, double height) {
    QvSmartPtr<QvDbText> text = QvDbText::newInstance();
    text->assignTextString(u"Room");
    text->assignHeight(height);
    text->assignLayerId(onLayer);
    const QvDbObjectId id = append(block, text.get());
    text.release();
    return id;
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

  // A multiline text, a rotated dimension and a feature control frame on "Walls", annotative at
  // 1:1 and 1:2 (the text and the frame placed elsewhere at 1:2).
  void buildKinds() {
    const QvDbObjectId model = database_->databaseImpl()->modelSpaceIdCache;
    {
      // The layer a drawing with dimensions has (ezdxf makes it otherwise, through a plot style
      // this drawing lacks).
      QvDbLayerTableRecordPtr points = QvDbLayerTableRecord::newInstance();
      points->setRecordName(u"Defpoints");
      QvDbSymbolTablePtr(database_->layerTableId().safeOpenObject(kQvDbForWrite))->addRecord(points.get());
    }
    QvSmartPtr<QvDbMText> mtext = QvDbMText::newInstance();
    mtext->applyDatabaseDefaults(database_.get());
    mtext->assignContents(u"Hall");
    mtext->assignTextHeight(2);
    mtext->assignInsertionPoint({0, 10, 0});
    mtext->assignLayerId(layer(u"Walls"));
    mtext_ = append(model, mtext.get());
    mtext.release();
    annotate(mtext_, [](QvDbEntity& entity, bool half) {
      static_cast<QvDbMText&>(entity).assignInsertionPoint(half ? QvGePoint3d(0, 20, 0) : QvGePoint3d(0, 10, 0));
    });
    QvSmartPtr<QvDbRotatedDimension> dimension = QvDbRotatedDimension::newInstance();
    dimension->applyDatabaseDefaults(database_.get());
    dimension->assignFirstExtensionOrigin({0, -10, 0});
    dimension->assignSecondExtensionOrigin({10, -10, 0});
    dimension->assignDimensionLineAnchor({5, -6, 0});
    dimension->assignLayerId(layer(u"Walls"));
    dimension_ = append(model, dimension.get());
    dimension.release();
    annotate(dimension_, [](QvDbEntity&, bool) {});
    QvSmartPtr<QvDbFcf> frame = QvDbFcf::newInstance();
    frame->applyDatabaseDefaults(database_.get());
    frame->setText(u"{\\Fgdt;j}%%v0.1");
    frame->setLocation({30, 0, 0});
    frame->assignLayerId(layer(u"Walls"));
    frame_ = append(model, frame.get());
    frame.release();
    annotate(frame_, [](QvDbEntity& entity, bool half) {
      static_cast<QvDbFcf&>(entity).setLocation(half ? QvGePoint3d(40, 0, 0) : QvGePoint3d(30, 0, 0));
    });
    QvSmartPtr<QvDbLeader> leader = QvDbLeader::newInstance();
    leader->applyDatabaseDefaults(database_.get());
    leader->addVertex({50, 0, 0});
    leader->addVertex({55, 5, 0});
    leader->assignLayerId(layer(u"Walls"));
    leader_ = append(model, leader.get());
    leader.release();
    annotate(leader_, [](QvDbEntity& entity, bool half) {
      auto& path = static_cast<QvDbLeader&>(entity);
      path.dropLastVertex();
      path.addVertex(half ? QvGePoint3d(60, 10, 0) : QvGePoint3d(55, 5, 0));
    });
    QvSmartPtr<QvDbMLeader> mleader = QvDbMLeader::newInstance();
    mleader->applyDatabaseDefaults(database_.get());
    mleader->assignLayerId(layer(u"Walls"));
    mleader_ = append(model, mleader.get());
    mleader.release();
    annotate(mleader_, [](QvDbEntity&, bool) {});
  }

  // The bytes of a drawing read saved as R2000 with visual fidelity.
  std::vector<std::uint8_t> savedWithFidelity(QvDbDatabase& read, bool dxf) {
    QvDbHostAppServices* own = std::exchange(read.databaseImpl()->hostServices, &services_);
    std::vector<std::uint8_t> bytes = r2000Bytes(read, dxf);
    read.databaseImpl()->hostServices = own;
    return bytes;
  }

  QvStaticRxObject<RecordingServices> services_;
  QvDbHostAppServices* before_ = nullptr;
  QvDbObjectId text_;
  QvDbObjectId reference_;
  QvDbObjectId mtext_, dimension_, frame_, leader_, mleader_;
};

// The records of the toolkit's dump of bytes whose head line starts with head (or is head, when
// whole), joined.
std::string toolkitRecords(const std::vector<std::uint8_t>& bytes, const std::string& head, bool whole = false) {
  std::string dump;
  EXPECT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "annotative-decomposition-dump.dwg"), &dump), 0);
  std::string joined;
  for (const std::string& record : kwriteRecords(dump, head))
    if (!whole || record.rfind(head + "\n", 0) == 0) joined += record;
  return joined;
}

std::string hex(QvDbObjectId id) {
  std::ostringstream out;
  out << std::uppercase << std::hex << id.handle();
  return out.str();
}

// The handles the database's list of decomposed objects names, in order (none without a list).
std::vector<std::string> listedIn(QvDbDatabase& database) {
  const QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  const QvDbObjectPtr list = named->openEntry(kQvRecomposeRecord, kQvDbForRead);
  std::vector<std::string> handles;
  if (!list) return handles;
  for (QvResBufPtr item = qvXrecordItems(list.get()); item; item = item->next())
    if (item->typeCode() == 330) handles.push_back(hex(item->getObjectId(&database)));
  return handles;
}

// The handles the file's list of decomposed objects names, in order (none without a list).
std::vector<std::string> listedIn(const std::vector<std::uint8_t>& bytes) {
  const std::string dictionaries = toolkitRecords(bytes, "OBJECT DICTIONARY ");
  const std::string entry = " 3 \"ACDB_RECOMPOSE_DATA\"\n 350 ";
  const std::size_t at = dictionaries.find(entry);
  if (at == std::string::npos) return {};
  const std::size_t from = at + entry.size();
  const std::string list = toolkitRecords(bytes, "OBJECT XRECORD " + dictionaries.substr(from, dictionaries.find('\n', from) - from), true);
  std::vector<std::string> handles;
  std::istringstream lines(list.substr(list.find("\n 90 ")));  // the owner's 330 comes before
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(" 330 ", 0) == 0) handles.push_back(line.substr(5));
  return handles;
}

// The layer a record of the toolkit's dump names (group 8).
std::string layerIn(const std::string& record) {
  const std::size_t at = record.find("\n 8 \"");
  return at == std::string::npos ? std::string() : record.substr(at + 5, record.find('"', at + 5) - at - 5);
}

TEST_F(AnnotativeDecomposition, AnR2000SaveWritesEachScalesCopyOnItsLayer) {
  buildFixture();
  const std::string before = dumpAll(*database_);
  std::vector<std::uint8_t> first;
  for (const std::int16_t fidelity : {1, 0, 1}) {
    SCOPED_TRACE(fidelity);
    services_.writeSAVEFIDELITY(fidelity);
    services_.warnings.clear();
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    // Decomposed or moved, the two are told once, with their count.
    EXPECT_EQ(services_.warnings,
              std::vector<std::u16string>{u"2 annotative objects saved as a file of this version holds them: each on a "
                                          u"layer named after its annotation scale, or as a block of its copies at each "
                                          u"scale"});
    if (first.empty()) first = bytes;
    EXPECT_EQ(bytes == first, fidelity == 1) << "two saves with visual fidelity give the same file";
    EXPECT_EQ(firstDifference(dumpAll(*database_), before), "") << "the save takes its decomposition back";
    EXPECT_EQ(kwriteToolkitCheck(bytes, std::string("annotative-decomposition-") + std::to_string(fidelity) + ".dwg"), 0);

    // The entities' handles hold references to blocks, marked; the copies hold each scale's
    // values on the layer of their scale (a text at 1:2 twice as high), which names its scale.
    const bool decomposed = fidelity == 1;
    for (const QvDbObjectId entity : {text_, reference_}) {
      const std::string placed = toolkitRecords(bytes, "ENTITY INSERT " + hex(entity), true);
      EXPECT_EQ(placed.find("1001 \"AcadAnnotativeDecomposition\"") != std::string::npos, decomposed) << placed;
    }
    const std::string texts = toolkitRecords(bytes, "ENTITY TEXT ");
    const std::string inserts = toolkitRecords(bytes, "ENTITY INSERT ");
    EXPECT_NE(texts.find(" 10 1.000000000 2.000000000 0.000000000\n 40 2.500000000"), std::string::npos) << texts;
    EXPECT_EQ(texts.find(" 10 3.000000000 4.000000000 0.000000000\n 40 5.000000000") != std::string::npos, decomposed) << texts;
    EXPECT_EQ(texts.find(" 8 \"Walls @ 2\"") != std::string::npos, decomposed) << texts;
    EXPECT_EQ(inserts.find(" 8 \"Walls @ 2\"") != std::string::npos, decomposed) << inserts;
    // Without visual fidelity each entity is saved at the current scale (its default, 1:1), on
    // that scale's layer, and is listed all the same.
    for (const char* layer : {"Walls @ 1", "Walls @ 2"}) {
      const std::string record = toolkitRecords(bytes, std::string("LAYER \"") + layer + "\"");
      EXPECT_EQ(record.find("1001 \"AcadAnnotativeDecomposition\"") != std::string::npos,
                decomposed || layer == std::string("Walls @ 1"))
          << layer;
    }
    if (!decomposed) {
      EXPECT_EQ(layerIn(toolkitRecords(bytes, "ENTITY TEXT " + hex(text_), true)), "Walls @ 1");
      EXPECT_EQ(layerIn(toolkitRecords(bytes, "ENTITY INSERT " + hex(reference_), true)), "Walls @ 1");
    }
    EXPECT_EQ(listedIn(bytes), (std::vector<std::string>{hex(text_), hex(reference_)})) << "decomposed or moved";
  }
}

// The reactors of every context data object of entity, each with the dictionary it lives in
// as "owner <- reactors", and whether that dictionary lists it.
std::string dataPlaces(QvDbObjectId id) {
  const QvDbEntityPtr entity(id.safeOpenObject(kQvDbForRead));
  const QvDbContextDataManager* manager = entity->entityImpl()->contextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  std::ostringstream out;
  if (set == nullptr) return "no data";
  for (const auto& [identifier, entry] : set->entries()) {
    const QvDbObjectPtr data(entry.dataId.safeOpenObject(kQvDbForRead));
    const QvDbDictionaryPtr owner(data->ownerId().safeOpenObject(kQvDbForRead));
    bool listed = false;
    for (QvDbDictionaryIteratorPtr it = owner->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
      listed = listed || it->objectId() == entry.dataId;
    out << (listed ? "listed" : "not listed");
    for (const QvDbObjectId reactor : data->persistentReactorIds())
      out << (reactor == data->ownerId() ? " <- owner" : " <- other " + hex(reactor));
    out << "; ";
  }
  return out.str();
}

// Reading the copy makes each entity whole again, with its kind, layer, values and data at each
// scale as they were saved, each data object in its entity's dictionary; nothing of the
// decomposition is left (block, layers, list). A save of the drawing read decomposes it the same
// again, and so on; for DWG and DXF copies alike.
TEST_F(AnnotativeDecomposition, ReadingTheCopyMakesEachEntityWholeAgain) {
  buildFixture();
  const std::string text = scalesOf(text_);
  const std::string reference = scalesOf(reference_);
  EXPECT_NE(text.find("\n  1:2 text at 3,4"), std::string::npos) << text;
  services_.writeSAVEFIDELITY(1);
  for (const bool dxf : {false, true}) {
    std::vector<std::uint8_t> bytes = r2000Bytes(*database_, dxf);
    for (int generation = 1; generation <= 2; ++generation) {
      SCOPED_TRACE(std::string(dxf ? "DXF " : "DWG ") + std::to_string(generation));
      QvDbDatabasePtr read = loaderRead(bytes, false);
      EXPECT_EQ(scalesOf(read->idFromHandle(text_.handle())), text);
      EXPECT_EQ(scalesOf(read->idFromHandle(reference_.handle())), reference);
      for (const QvDbObjectId entity : {text_, reference_})
        EXPECT_EQ(dataPlaces(read->idFromHandle(entity.handle())), "listed <- owner; listed <- owner; ");
      {
        const QvDbSymbolTablePtr blocks(read->blockTableId().safeOpenObject(kQvDbForRead));
        for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step())
          EXPECT_NE(nameOf(it->getRecordId()).rfind("*U", 0), 0u) << "no block of the copies is left";
        const QvDbSymbolTablePtr layers(read->layerTableId().safeOpenObject(kQvDbForRead));
        EXPECT_TRUE(layers->lookupRecordId(u"Walls @ 1").isNull());
        EXPECT_TRUE(layers->lookupRecordId(u"Walls @ 2").isNull());
        EXPECT_EQ(listedIn(*read), std::vector<std::string>{});
      }

      bytes = savedWithFidelity(*read, dxf);
      const std::vector<std::uint8_t> dwg = dxf ? savedWithFidelity(*loaderRead(bytes, false), false) : bytes;
      EXPECT_EQ(kwriteToolkitCheck(dwg, "annotative-decomposition-again.dwg"), 0);
      EXPECT_NE(toolkitRecords(dwg, "ENTITY INSERT " + hex(text_), true).find("AcadAnnotativeDecomposition"), std::string::npos);
    }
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

// A decomposition made by hand as a save makes it, damaged as the case says: reading its file
// leaves the reference, its block, the copies and their layers as they stand, and the drawing
// read is written soundly.
class DamagedDecomposition : public AnnotativeDecomposition {
 protected:
  // The reference (under text_, in model space unless space is given) to a block named
  // blockName holding a copy on "Walls @ 1" (1:1) and one on "Walls @ 2", whose record names
  // secondScale.
  void buildDecomposition(const char16_t* blockName, QvDbObjectId secondScale, QvDbObjectId space = {}) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(blockName);
    const QvDbObjectId blockId = QvDbSymbolTablePtr(database_->blockTableId().safeOpenObject(kQvDbForWrite))->addRecord(block.get());
    block.release();
    copyOn(blockId, scaleLayer(u"Walls @ 1", scaleId(*database_, u"1:1")), 2.5);
    copyOn(blockId, scaleLayer(u"Walls @ 2", secondScale), 5);
    QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
    reference->setBlockTableRecord(blockId);
    reference->assignLayerId(layer(u"Walls"));
    text_ = append(space.isNull() ? database_->databaseImpl()->modelSpaceIdCache : space, reference.get());
    qvMarkDecomposed(*reference);
    reference.release();
    block_ = blockId;
  }
  QvDbObjectId block_;
};

TEST_F(DamagedDecomposition, IsLeftAsItStands) {
  struct Case {
    const char* what;
    const char16_t* block;
    bool unknownScale, blockErased;
    std::string read;
  };
  const Case cases[] = {
      {"a copy of an unknown scale", u"*U", true, false,
       "on Walls INSERT *U marked [on Walls @ 1 TEXT 2.5 at 0,0] [on Walls @ 2 TEXT 5 at 0,0]"},
      {"a block that is not anonymous", u"PLAIN", false, false, "on Walls INSERT PLAIN 1 at 0,0"},
      {"no block", u"*U", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    buildDecomposition(c.block, c.unknownScale ? layer(u"Walls") : scaleId(*database_, u"1:2"));
    if (c.blockErased) {
      QvDbBlockTableRecordPtr block(block_.safeOpenObject(kQvDbForWrite));
      for (QvDbObjectId copy : entitiesOf(block_)) QvDbObjectPtr(copy.safeOpenObject(kQvDbForWrite))->erase();
      block->erase();
    }
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    QvDbDatabasePtr read = loaderRead(bytes, false);
    const QvDbObjectId reference = read->idFromHandle(text_.handle());
    QvDbBlockReferencePtr placed = QvDbBlockReferencePtr::cast(reference.safeOpenObject(kQvDbForRead).get());
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->xData(kQvAnnotativeDecompositionApplication)) << "the reference keeps its marker";
    EXPECT_FALSE(QvDbSymbolTablePtr(read->layerTableId().safeOpenObject(kQvDbForRead))->lookupRecordId(u"Walls @ 1").isNull())
        << "layers of copies not made whole stay";
    if (c.blockErased) continue;  // a reference to no block is not written (the audit erases it)
    placed.release();
    EXPECT_EQ(describe(reference), c.read);
    EXPECT_EQ(kwriteToolkitCheck(kwriteBytes(*read, 23), "annotative-decomposition-damaged.dwg"), 0);
  }
}


// A sound decomposition made by hand is made whole wherever its reference stands: in model
// space, or in paper space after a plain reference carrying no marker; the layers of its
// scales go with the copies.
TEST_F(DamagedDecomposition, AMarkedReferenceInAnyBlockIsMadeWhole) {
  for (const bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "in paper space" : "in model space");
    TearDown();
    SetUp();
    if (paper) {
      QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
      block->setRecordName(u"PLAIN");
      const QvDbObjectId blockId =
          QvDbSymbolTablePtr(database_->blockTableId().safeOpenObject(kQvDbForWrite))->addRecord(block.get());
      block.release();
      QvSmartPtr<QvDbBlockReference> plain = QvDbBlockReference::newInstance();
      plain->setBlockTableRecord(blockId);
      append(database_->databaseImpl()->modelSpaceIdCache, plain.get());
    }
    buildDecomposition(u"*U", scaleId(*database_, u"1:2"), paper ? database_->paperSpaceId() : QvDbObjectId());
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    QvDbDatabasePtr read = loaderRead(bytes, false);
    const QvDbObjectPtr whole = read->idFromHandle(text_.handle()).safeOpenObject(kQvDbForRead);
    EXPECT_FALSE(QvDbBlockReferencePtr::cast(whole.get())) << describe(whole->objectId());
    const QvDbSymbolTablePtr layers(read->layerTableId().safeOpenObject(kQvDbForRead));
    EXPECT_TRUE(layers->lookupRecordId(u"Walls @ 1").isNull());
    EXPECT_TRUE(layers->lookupRecordId(u"Walls @ 2").isNull());
  }
}

// What ezdxf, a reader nobody here wrote, finds in a DXF copy: see the script.
std::string ezdxfCopies(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const std::string path = kwriteSaved(bytes, name);
  const std::string command =
      "/usr/bin/python3 " + std::string(testSourceDir()) + "/kit/tools/tests/data/annotative_copies.py " + path;
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

// The entity's class, whether it is annotative and the scales it holds data for (sorted).
std::string wholeOf(QvDbObjectId id) {
  const QvDbEntityPtr entity(id.safeOpenObject(kQvDbForRead));
  std::ostringstream out;
  out << narrow(entity->runtimeClass()->className()) << " on " << nameOf(entity->layerId())
      << (qvIsAnnotative(entity.get()) ? " annotative" : "");
  const QvDbContextDataManager* manager = entity->entityImpl()->contextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  std::vector<std::string> scales;
  if (set != nullptr)
    for (const auto& [identifier, entry] : set->entries())
      if (const auto* data = dynamic_cast<const QvDbAnnotScaleObjectContextData*>(entry.data.get()))
        scales.push_back(narrow(QvDbScalePtr::cast(data->scaleId().safeOpenObject(kQvDbForRead).get())->scaleName()) +
                         (data->isDefaultEntry() ? "*" : ""));
  std::sort(scales.begin(), scales.end());
  for (const std::string& scale : scales) out << " " << scale;
  return out.str();
}

// A multiline text, a dimension and a frame, each at two scales: the copy holds a marked
// reference for each, whose block holds a copy at each scale on that scale's layer (the text at
// 1:2 twice as high, it and the frame placed as at that scale, the dimension and the frame with
// DIMSCALE 2), as ezdxf reads the DXF copy
// and the toolkit the DWG copy; the kit reading either copy makes each whole again.
TEST_F(AnnotativeDecomposition, EveryAnnotativeKindIsSavedAsItsCopiesAndReadWhole) {
  buildKinds();
  const std::string before[] = {wholeOf(mtext_), wholeOf(dimension_), wholeOf(frame_), wholeOf(leader_),
                                wholeOf(mleader_)};
  EXPECT_EQ(before[0], "AcDbMText on Walls annotative 1:1* 1:2");
  services_.writeSAVEFIDELITY(1);
  std::vector<std::uint8_t> dwg = r2000Bytes(*database_, false);
  std::vector<std::uint8_t> dxf = r2000Bytes(*database_, true);
  EXPECT_EQ(kwriteToolkitCheck(dwg, "annotative-kinds.dwg"), 0);
  for (const QvDbObjectId entity : {mtext_, dimension_, frame_, leader_, mleader_})
    EXPECT_NE(toolkitRecords(dwg, "ENTITY INSERT " + hex(entity), true).find("1001 \"AcadAnnotativeDecomposition\""),
              std::string::npos)
        << hex(entity);

  const std::string copies = ezdxfCopies(dxf, "annotative-kinds.dxf");
  for (const std::string& expected :
       {"INSERT " + hex(mtext_) + "\n  MTEXT on Walls @ 1 height 2 at 0,10\n  MTEXT on Walls @ 2 height 4 at 0,20\n",
        "INSERT " + hex(dimension_) + "\n  DIMENSION on Walls @ 1 dimscale 1\n  DIMENSION on Walls @ 2 dimscale 2\n",
        "INSERT " + hex(frame_) + "\n  TOLERANCE on Walls @ 1 dimscale 1 at 30,0\n  TOLERANCE on Walls @ 2 dimscale 2 at 40,0\n",
        "INSERT " + hex(leader_) + "\n  LEADER on Walls @ 1 to 55,5\n  LEADER on Walls @ 2 to 60,10\n",
        std::string("LAYER Walls @ 1\nLAYER Walls @ 2\n")})
    EXPECT_NE(copies.find(expected), std::string::npos) << expected << "\nin\n" << copies;

  for (const bool fromDxf : {false, true}) {
    SCOPED_TRACE(fromDxf ? "DXF" : "DWG");
    QvDbDatabasePtr read = loaderRead(fromDxf ? dxf : dwg, false);
    int at = 0;
    for (const QvDbObjectId entity : {mtext_, dimension_, frame_, leader_, mleader_})
      EXPECT_EQ(wholeOf(read->idFromHandle(entity.handle())), before[at++]);
    EXPECT_TRUE(QvDbSymbolTablePtr(read->layerTableId().safeOpenObject(kQvDbForRead))->lookupRecordId(u"Walls @ 2").isNull());
  }
}

// Saved at one scale: a text of one scale, or one of two without visual fidelity. When the data
// of the current scale (or the default, when the text has none of it) is the default, or with
// visual fidelity, the text moves to the layer of that scale and is listed as decomposed;
// otherwise it keeps its layer and saves the current scale's data as its default. Reading the
// copy gives the text back with its scales on the layer it was saved on, and keeps the list as
// the copy holds it; the drawing in memory is as before.
TEST_F(AnnotativeDecomposition, AnEntitySavedAtOneScale) {
  struct Case {
    const char* what;
    bool oneScale;
    std::int16_t fidelity;
    const char16_t* current;
    const char* layer;  // of the text in the file
    const char* read;   // the text read back
  };
  const Case cases[] = {
      {"one scale, visual fidelity", true, 1, u"1:1", "Walls @ 1", "AcDbText on Walls @ 1 annotative 1:1*"},
      {"one scale, no visual fidelity", true, 0, u"1:1", "Walls @ 1", "AcDbText on Walls @ 1 annotative 1:1*"},
      {"one scale, the current scale one it lacks", true, 0, u"1:2", "Walls @ 1", "AcDbText on Walls @ 1 annotative 1:1*"},
      {"two scales, the current one the default", false, 0, u"1:1", "Walls @ 1",
       "AcDbText on Walls @ 1 annotative 1:1* 1:2"},
      {"two scales, the current one not the default", false, 0, u"1:2", "Walls", "AcDbText on Walls annotative 1:1 1:2*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    buildFixture();
    QvDbObjectPtr(reference_.safeOpenObject(kQvDbForWrite))->erase();  // the text alone is listed
    if (c.oneScale) {
      const QvDbEntityPtr text(text_.safeOpenObject(kQvDbForWrite));
      const QvDbObjectContextPtr half =
          database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:2");
      ASSERT_EQ(qvObjectContextInterface(text.get())->detachContext(text.get(), *half), eQvOk);
    }
    database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(c.current).get()));
    services_.writeSAVEFIDELITY(c.fidelity);
    services_.warnings.clear();
    const std::string before = dumpAll(*database_);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    EXPECT_EQ(firstDifference(dumpAll(*database_), before), "");
    EXPECT_EQ(kwriteToolkitCheck(bytes, "annotative-one-scale.dwg"), 0);
    EXPECT_EQ(layerIn(toolkitRecords(bytes, "ENTITY TEXT " + hex(text_), true)), c.layer);
    const bool moved = c.layer != std::string("Walls");
    const std::vector<std::string> listed = moved ? std::vector<std::string>{hex(text_)} : std::vector<std::string>{};
    EXPECT_EQ(listedIn(bytes), listed);
    // Only a move is told: a text saved at another scale's values stays on its layer.
    const std::u16string told = u"1 annotative object saved as a file of this version holds it: on a layer named "
                                u"after its annotation scale, or as a block of its copies at each scale";
    EXPECT_EQ(services_.warnings, moved ? std::vector<std::u16string>{told} : std::vector<std::u16string>{});
    QvDbDatabasePtr read = loaderRead(bytes, false);
    EXPECT_EQ(wholeOf(read->idFromHandle(text_.handle())), c.read);
    EXPECT_EQ(listedIn(*read), listed) << "the read keeps the list";
  }
}

// A dimension and a frame of one scale (1:2) saved with visual fidelity move to that scale's
// layer with DIMSCALE overridden at the scale's reciprocal; a leader moves without it.
TEST_F(AnnotativeDecomposition, ADimensionSavedAtOneScaleTakesTheOverride) {
  buildKinds();
  for (const QvDbObjectId id : {dimension_, frame_, leader_}) {
    const QvDbEntityPtr entity(id.safeOpenObject(kQvDbForWrite));
    const QvDbObjectContextPtr full =
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:1");
    ASSERT_EQ(qvObjectContextInterface(entity.get())->detachContext(entity.get(), *full), eQvOk);
  }
  database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(
      database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:2").get()));
  EXPECT_EQ(wholeOf(dimension_), "AcDbRotatedDimension on Walls annotative 1:2*");
  services_.writeSAVEFIDELITY(1);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  EXPECT_EQ(kwriteToolkitCheck(bytes, "annotative-one-scale-kinds.dwg"), 0);
  const std::string overridden = " 1070 40\n 1040 2.000000000\n";
  for (const auto& [id, head, override] : {std::tuple{dimension_, "ENTITY DIMENSION ", true},
                                           std::tuple{frame_, "ENTITY TOLERANCE ", true},
                                           std::tuple{leader_, "ENTITY LEADER ", false}}) {
    const std::string record = toolkitRecords(bytes, head + hex(id), true);
    EXPECT_EQ(layerIn(record), "Walls @ 2") << record;
    EXPECT_EQ(record.find(overridden) != std::string::npos, override) << record;
  }
}

// The layer of a scale a text of one scale (1:1) moves to, by the layers the drawing holds:
// "Walls @ 1" made when free; a layer of that name and scale taken; one of that name and
// another scale renamed "(1)", the text's then "(2)"; a "(1)" of the scale taken, one of another
// scale passed for "(2)"; a text on a layer of its scale stays. The copy's layers name their
// scales and the layer their objects came from.
TEST_F(AnnotativeDecomposition, TheLayerOfAScaleIsNamedAfterTheLayersThere) {
  struct Layer {
    const char16_t* name;
    const char16_t* scale;
  };
  struct Case {
    const char* what;
    std::vector<Layer> existing;  // before the save
    bool onScaleLayer;            // the text on the first of them
    const char* layer;            // the text's in the copy
    std::vector<Layer> copy;      // layers of the copy with their scales
    bool ownDictionary = false;   // "Walls" with an extension dictionary of its own
  };
  const Case cases[] = {
      {"no layer of the scale", {}, false, "Walls @ 1", {{u"Walls @ 1", u"1:1"}}},
      {"the source layer with a dictionary", {}, false, "Walls @ 1", {{u"Walls @ 1", u"1:1"}}, true},
      {"a layer of the name and scale", {{u"Walls @ 1", u"1:1"}}, false, "Walls @ 1", {{u"Walls @ 1", u"1:1"}}},
      {"a layer of the name and another scale", {{u"Walls @ 1", u"1:2"}}, false, "Walls @ 1 (2)",
       {{u"Walls @ 1 (1)", u"1:2"}, {u"Walls @ 1 (2)", u"1:1"}}},
      {"a first numbered layer of the scale", {{u"Walls @ 1 (1)", u"1:1"}}, false, "Walls @ 1 (1)",
       {{u"Walls @ 1 (1)", u"1:1"}}},
      {"a first numbered layer of another scale", {{u"Walls @ 1 (1)", u"1:2"}}, false, "Walls @ 1 (2)",
       {{u"Walls @ 1 (1)", u"1:2"}, {u"Walls @ 1 (2)", u"1:1"}}},
      {"the text on a layer of its scale", {{u"Walls @ 1", u"1:1"}}, true, "Walls @ 1", {{u"Walls @ 1", u"1:1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (const Layer& made : c.existing) {
      const QvDbObjectId id = scaleLayer(made.name, scaleId(*database_, made.scale));
      if (c.onScaleLayer && &made == &c.existing.front()) text_ = copyOn(database_->databaseImpl()->modelSpaceIdCache, id, 2.5);
    }
    if (!c.onScaleLayer) text_ = copyOn(database_->databaseImpl()->modelSpaceIdCache, layer(u"Walls"), 2.5);
    if (c.ownDictionary)
      ASSERT_TRUE(QvDbObjectPtr(layer(u"Walls").safeOpenObject(kQvDbForWrite))->xrecordInExtensionDictionary(QvString(u"OWN"), true));
    {
      const QvDbEntityPtr text(text_.safeOpenObject(kQvDbForWrite));
      ASSERT_EQ(qvAnnotativeObjectPE(text.get()).setAnnotative(text.get(), true), eQvOk);
    }
    services_.writeSAVEFIDELITY(1);
    const std::string before = dumpAll(*database_);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    EXPECT_EQ(firstDifference(dumpAll(*database_), before), "") << "the save gives every layer its name back";
    EXPECT_EQ(layerIn(toolkitRecords(bytes, "ENTITY TEXT " + hex(text_), true)), c.layer);
    QvDbDatabasePtr read = loaderRead(bytes, false);
    const QvDbSymbolTablePtr layers(read->layerTableId().safeOpenObject(kQvDbForRead));
    std::vector<std::string> found, expected;
    for (QvDbSymbolTableIteratorPtr it = layers->createIterator(); !it->done(); it->step()) {
      QvDbObjectId source;
      const QvDbObjectId scale = qvAnnotationScaleInfoIds(it->getRecordId(), &source);
      if (scale.isNull()) continue;
      found.push_back(nameOf(it->getRecordId()) + " " +
                      narrow(QvDbScalePtr::cast(scale.safeOpenObject(kQvDbForRead).get())->scaleName()) + " from " +
                      nameOf(source));
    }
    for (const Layer& layer : c.copy)
      expected.push_back(narrow(QvString(layer.name)) + " " + narrow(QvString(layer.scale)) + " from Walls");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    if (c.ownDictionary) {
      const QvDbObjectPtr walls(layers->lookupRecordId(u"Walls").safeOpenObject(kQvDbForWrite));
      EXPECT_TRUE(walls->xrecordInExtensionDictionary(QvString(u"OWN"), false)) << "the source keeps its dictionary";
      const QvDbObjectPtr made(layers->lookupRecordId(u"Walls @ 1").safeOpenObject(kQvDbForWrite));
      EXPECT_NE(made->extensionDictionary(), walls->extensionDictionary());
    }
  }
}

// Reading a text on a marked layer of a scale ("Walls @ 2", 1:2): outside anonymous blocks it
// takes the scale (beside those it holds) and is annotative; in an anonymous block, on a plain
// layer, on a marked layer whose scale record is damaged, or when its own record in a 2010 file
// says it is not annotative (in an R2000 file a save at one scale leaves it so) it stays as it
// is, and the read goes on. DWG and DXF copies alike.
TEST_F(AnnotativeDecomposition, AnEntityOnALayerOfAScaleTakesThatScaleWhenRead) {
  enum class On { kScaleLayer, kPlainLayer, kNoScaleNamed, kNotAScale };
  struct Case {
    const char* what;
    const char16_t* block;  // null: model space
    On on;
    bool annotative;        // at 1:1 and 1:4 before the save, 1:4 current
    const char* read;
    int saysNotAnnotativeIn = 0;  // the version of a file saved with its "AcadAnnotative" flag 0
  };
  const Case cases[] = {
      {"model space", nullptr, On::kScaleLayer, false, "AcDbText on Walls @ 2 annotative 1:2*"},
      {"a named block", u"PLAIN", On::kScaleLayer, false, "AcDbText on Walls @ 2 annotative 1:2*"},
      {"annotative at other scales", nullptr, On::kScaleLayer, true, "AcDbText on Walls @ 2 annotative 1:1 1:2 1:4*"},
      {"an anonymous block", u"*U", On::kScaleLayer, false, "AcDbText on Walls @ 2"},
      {"a plain layer", nullptr, On::kPlainLayer, false, "AcDbText on Walls"},
      {"a record naming no scale", nullptr, On::kNoScaleNamed, false, "AcDbText on Walls @ 2"},
      {"a record naming a layer", nullptr, On::kNotAScale, false, "AcDbText on Walls @ 2"},
      {"its record saying not annotative, R2000", nullptr, On::kScaleLayer, false, "AcDbText on Walls @ 2 annotative 1:2*", 23},
      {"its record saying not annotative, 2010", nullptr, On::kScaleLayer, false, "AcDbText on Walls @ 2", 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    QvDbObjectId block = database_->databaseImpl()->modelSpaceIdCache;
    if (c.block != nullptr) {
      QvDbBlockTableRecordPtr made = QvDbBlockTableRecord::newInstance();
      made->setRecordName(c.block);
      block = QvDbSymbolTablePtr(database_->blockTableId().safeOpenObject(kQvDbForWrite))->addRecord(made.get());
      QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
      reference->setBlockTableRecord(block);
      append(database_->databaseImpl()->modelSpaceIdCache, reference.get());
    }
    QvDbObjectId onLayer = layer(u"Walls");
    if (c.on != On::kPlainLayer) {
      onLayer = scaleLayer(u"Walls @ 2", c.on == On::kNotAScale ? layer(u"Walls") : scaleId(*database_, u"1:2"));
      if (c.on == On::kNoScaleNamed) {
        const QvDbObjectPtr layerRecord(onLayer.safeOpenObject(kQvDbForWrite));
        QvResBufPtr items = qvNewResBufInt16(70, 1);
        QvResBufPtr text = QvResBuf::create(1);
        text->setString(QvString(u"damaged"));
        items->setNext(text.get());
        qvAssignXrecordItems(layerRecord->xrecordInExtensionDictionary(QvString(kQvLayerScaleRecord), false).get(),
                             items.get());
      }
    }
    const QvDbObjectId text = copyOn(block, onLayer, 5);
    if (c.saysNotAnnotativeIn != 0) {
      const QvDbEntityPtr entity(text.safeOpenObject(kQvDbForWrite));
      ASSERT_EQ(qvAnnotativeObjectPE(entity.get()).setAnnotative(entity.get(), false), eQvOk);
    }
    if (c.annotative) {
      // Saved without visual fidelity at 1:4, not its default: on its layer, 1:4 its default.
      const QvDbEntityPtr entity(text.safeOpenObject(kQvDbForWrite));
      ASSERT_EQ(qvAnnotativeObjectPE(entity.get()).setAnnotative(entity.get(), true), eQvOk);
      const QvDbObjectContextPtr quarter =
          database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:4");
      ASSERT_EQ(qvObjectContextInterface(entity.get())->attachContext(entity.get(), *quarter), eQvOk);
      database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(quarter.get()));
    }
    services_.writeSAVEFIDELITY(0);
    for (const bool dxf : {false, true}) {
      SCOPED_TRACE(dxf ? "DXF" : "DWG");
      std::vector<std::uint8_t> bytes = savedBytes(*database_, dxf, c.saysNotAnnotativeIn != 0 ? c.saysNotAnnotativeIn : 23);
      QvDbDatabasePtr read = loaderRead(bytes, false);
      EXPECT_EQ(wholeOf(read->idFromHandle(text.handle())), c.read);
    }
  }
}

// A reference with an attribute, both at two scales: the copy at each scale holds the attribute
// placed as at that scale; reading the copy gives the reference back with the attribute, each
// with both scales. The copy of a reference at one scale keeps only that scale's data, its
// default, and so does each of its attributes, which loses its annotative record.
TEST_F(AnnotativeDecomposition, AReferenceIsSavedWithItsAttributesAtEachScale) {
  buildFixture();
  QvDbObjectId attributeId;
  {
    QvDbBlockReferencePtr reference(reference_.safeOpenObject(kQvDbForWrite));
    QvSmartPtr<QvDbAttribute> attribute = QvDbAttribute::newInstance();
    attribute->assignTag(u"ROOM");
    attribute->assignTextString(u"12");
    attribute->assignHeight(1.5);
    attribute->assignPosition({11, 0, 0});
    attribute->assignLayerId(layer(u"Walls"));
    attributeId = reference->appendAttribute(attribute.get());
  }
  annotate(attributeId, [](QvDbEntity& entity, bool half) {
    static_cast<QvDbText&>(entity).assignPosition(half ? QvGePoint3d(22, 0, 0) : QvGePoint3d(11, 0, 0));
  });
  const std::string attribute = wholeOf(attributeId);
  EXPECT_EQ(attribute, "AcDbAttribute on Walls annotative 1:1* 1:2");

  services_.writeSAVEFIDELITY(1);
  for (const bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "DXF" : "DWG");
    std::vector<std::uint8_t> bytes = r2000Bytes(*database_, dxf);
    if (!dxf) {
      EXPECT_EQ(kwriteToolkitCheck(bytes, "annotative-attributes.dwg"), 0);
      EXPECT_NE(toolkitRecords(bytes, "ENTITY INSERT " + hex(reference_), true).find("AcadAnnotativeDecomposition"),
                std::string::npos);
      const std::string attributes = toolkitRecords(bytes, "ENTITY ATTRIB ");
      EXPECT_NE(attributes.find(" 10 11.000000000 0.000000000 0.000000000\n 40 1.500000000"), std::string::npos)
          << attributes;
      EXPECT_NE(attributes.find(" 10 22.000000000 0.000000000 0.000000000\n 40 3.000000000"), std::string::npos)
          << attributes;
    }
    QvDbDatabasePtr read = loaderRead(bytes, false);
    const QvDbObjectId reference = read->idFromHandle(reference_.handle());
    EXPECT_EQ(wholeOf(reference), "AcDbBlockReference on Walls annotative 1:1* 1:2");
    const std::vector<QvDbObjectId> attributes = [&] {
      std::vector<QvDbObjectId> ids;
      QvDbBlockReferencePtr opened(reference.safeOpenObject(kQvDbForRead));
      for (QvDbObjectIteratorPtr it = opened->attributeIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
      return ids;
    }();
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(wholeOf(attributes[0]), attribute);
    EXPECT_EQ(listedIn(*read), std::vector<std::string>{});
  }

  {
    QvDbBlockReferencePtr reference(reference_.safeOpenObject(kQvDbForWrite));
    reference->entityImpl()->loadContextData(reference.get());
    const QvDbContextDataSet* set = reference->entityImpl()->contextDataManager()->findSet(kQvAnnotationScalesCollection);
    ASSERT_NE(set, nullptr);
    QvDbObjectContextDataPtr half;
    for (const auto& [identifier, entry] : set->entries())
      if (!entry.data->isDefaultEntry()) half = entry.data;
    ASSERT_TRUE(half);
    qvPrepareDecomposedReference(*reference, *half);
  }
  EXPECT_EQ(wholeOf(reference_), "AcDbBlockReference on Walls annotative 1:2*");
  EXPECT_EQ(wholeOf(attributeId), "AcDbAttribute on Walls 1:2*");
  EXPECT_FALSE(QvDbObjectPtr(attributeId.safeOpenObject(kQvDbForRead))->xData(kQvAnnotativeApplication));
}


template <class Call>
QvResultCode thrownCode(Call call) {
  try {
    call();
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

// The scale information of a layer of a scale: its scale and the layer its objects came from,
// an erased layer's too; a layer without it answers null, or 21 when it must have it.
TEST_F(DamagedDecomposition, ALayerOfAScaleNamesItsScaleAndItsSourceLayer) {
  const QvDbObjectId half = scaleId(*database_, u"1:2");
  const QvDbObjectId ofScale = scaleLayer(u"Walls @ 2", half);
  for (const bool erased : {false, true}) {
    SCOPED_TRACE(erased);
    if (erased) QvDbObjectPtr(ofScale.safeOpenObject(kQvDbForWrite))->erase();
    QvDbObjectId source;
    EXPECT_EQ(qvAnnotationScaleInfoIds(ofScale, &source, true), half);
    EXPECT_EQ(source, layer(u"Walls"));
    const QvDbAnnotationScalePtr scale = qvAnnotationScaleOfInfo(ofScale);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->scaleId(), half);
  }
  EXPECT_TRUE(qvAnnotationScaleInfoIds(layer(u"Walls")).isNull());
  EXPECT_EQ(thrownCode([&] { qvAnnotationScaleInfoIds(layer(u"Walls"), nullptr, true); }), 21u);
  EXPECT_EQ(thrownCode([&] { qvAnnotationScaleOfInfo(layer(u"Walls")); }), 21u);
}

// A text of three scales, the third attached just before the save, saved as an R14 DWG with
// visual fidelity: a reference to an anonymous block holding its three copies, each on the
// layer of its scale; an R14 DXF save and a 2010 save leave it whole, on its own layer.
TEST_F(AnnotativeDecomposition, AnR14DwgSaveDecomposesToo) {
  buildFixture();
  {
    const QvDbEntityPtr text(text_.safeOpenObject(kQvDbForWrite));
    const QvDbObjectContextPtr quarter =
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:4");
    ASSERT_EQ(qvObjectContextInterface(text.get())->attachContext(text.get(), *quarter), eQvOk);
  }
  const std::string scales = scalesOf(text_);
  services_.writeSAVEFIDELITY(1);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 21);
  EXPECT_EQ(services_.warnings,
            std::vector<std::u16string>{u"2 annotative objects saved as a file of this version holds them: each on a "
                                        u"layer named after its annotation scale, or as a block of its copies at each "
                                        u"scale"});
  EXPECT_EQ(kwriteToolkitCheck(bytes, "annotative-r14.dwg"), 0);
  EXPECT_NE(toolkitRecords(bytes, "ENTITY INSERT " + hex(text_), true).find("AcadAnnotativeDecomposition"),
            std::string::npos);
  const std::string texts = toolkitRecords(bytes, "ENTITY TEXT ");
  for (const char* layer : {" 8 \"WALLS @ 1\"", " 8 \"WALLS @ 2\"", " 8 \"WALLS @ 4\""})  // R14 names in capitals
    EXPECT_NE(texts.find(layer), std::string::npos) << layer << "\n" << texts;
  // The R14 copy read again makes the text whole, through the application's long name.
  EXPECT_EQ(scalesOf(loaderRead(bytes, false)->idFromHandle(text_.handle())), scales);

  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database_->writeFile(stream.get(), 1, QvDbFileVersion(21), false);
  std::vector<std::uint8_t> dxf(stream->length());
  stream->seek(0, kQvSeekFromStart);
  if (!dxf.empty()) stream->getBytes(dxf.data(), std::uint32_t(dxf.size()));
  const std::string text(dxf.begin(), dxf.end());
  EXPECT_EQ(text.find("AcadAnnotativeDecomposition"), std::string::npos);
  EXPECT_EQ(text.find("Walls @ 1"), std::string::npos);

  // A 2010 file holds the scales themselves: nothing is decomposed or moved.
  std::vector<std::uint8_t> newest = kwriteBytes(*database_, 29);
  const std::string all(newest.begin(), newest.end());
  EXPECT_FALSE(newest.empty());
  EXPECT_EQ(all.find("@ 1"), std::string::npos);
  QvDbDatabasePtr read = loaderRead(newest, false);
  EXPECT_EQ(wholeOf(read->idFromHandle(text_.handle())).rfind("AcDbText on Walls annotative 1:1* 1:2", 0), 0u);
}

}  // namespace
