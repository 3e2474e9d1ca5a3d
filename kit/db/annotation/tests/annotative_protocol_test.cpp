// The object context extensions of the annotative kinds, the annotative extension and its
// "AcadAnnotative" record, and an entity's context data through its life: written back when it
// closes, loaded again, and chosen by the drawing's current annotation scale.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/annotation/hatch_context_data.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/entities/line.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/multiline_attribute_split.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Reaches an object's context data by separate routes: the extension interface, the data manager's
// set and the raw xdata record. A test can thus change the data through one and check the effect
// through another.
class AnnotativeProtocolTest : public ObjectTest {
 protected:
  QvDbObjectContextPtr scale(const char16_t* name) {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(name);
  }
  // The reference outlives the local smart pointer, so the extension object needs an owner besides
  // it. Tests also go on using it after the entity is closed and reopened, which works because
  // each call names the entity again.
  static QvDbObjectContextPE& contexts(const QvDbObject* object) {
    QvSmartPtr<QvDbObjectContextInterface> found = qvObjectContextInterface(object);
    auto* kind = dynamic_cast<QvDbObjectContextPE*>(found.get());
    if (kind == nullptr) ADD_FAILURE() << "no context extension of the annotative kinds";
    return *kind;
  }
  // Null means either that the object has no manager or that its manager has no set for annotation
  // scales. A set whose data were all detached is still returned, with no entries.
  static const QvDbContextDataSet* scaleSet(const QvDbObject* object) {
    const QvDbContextDataManager* manager = object->impl()->contextDataManager();
    return manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  }
  // The record's items after the application item: group and integer or text.
  static std::vector<std::string> record(const QvDbObject* object) {
    // The 1001 application item is itself entry 0, so the annotative flag is entry 4: 1001, 1000,
    // 1002, 1070, 1070. An object without the record gives an empty list.
    std::vector<std::string> items;
    const QvResBufPtr chain = object->xData(kQvAnnotativeApplication);
    for (QvResBufPtr item = chain; item; item = item->next()) {
      const int code = item->typeCode();
      // Group 1070 holds an integer and is not asked for a string. Text is narrowed one code unit
      // at a time, which suits the ASCII names and braces this record holds.
      const std::u16string text = code == 1070 ? std::u16string() : qvText(item->getString());
      items.push_back(std::to_string(code) + " " +
                      (code == 1070 ? std::to_string(item->getInt16()) : std::string(text.begin(), text.end())));
    }
    return items;
  }
};

TEST_F(AnnotativeProtocolTest, ContextsAttachDetachAndChangeTheDefault) {
  QvSmartPtr<QvDbMText> mtext = make<QvDbMText>();
  // Sizes chosen so the factor shows in the data of 1:50: 100 * 50 gives the reference width 5000
  // and 20 * 50 the defined height 1000.
  mtext->assignReferenceWidth(100);
  mtext->assignDefinedHeight(20);
  QvDbObjectContextPE& extension = contexts(mtext.get());
  EXPECT_FALSE(extension.knowsCollection(mtext.get(), kQvAnnotationScalesCollection));

  ASSERT_EQ(extension.attachContext(mtext.get(), *scale(u"1:50")), eQvOk);
  ASSERT_EQ(extension.attachContext(mtext.get(), *scale(u"1:2")), eQvOk);
  EXPECT_TRUE(extension.knowsCollection(mtext.get(), kQvAnnotationScalesCollection));
  EXPECT_TRUE(extension.holdsContext(mtext.get(), *scale(u"1:2")));
  EXPECT_FALSE(extension.holdsContext(mtext.get(), *scale(u"1:4")));
  EXPECT_TRUE(extension.defaultDataOfCollection(mtext.get(), kQvAnnotationScalesCollection)
                  ->matchesContext(scale(u"1:50").get()))
      << "the first data of a set is its default, the second leaves it";
  const QvSmartPtr<QvDbMTextObjectContextData> fiftieth(extension.dataForContext(mtext.get(), *scale(u"1:50")));
  ASSERT_TRUE(fiftieth);
  EXPECT_DOUBLE_EQ(fiftieth->mtextDataImpl()->referenceWidth, 5000);
  EXPECT_DOUBLE_EQ(fiftieth->mtextDataImpl()->definedHeight, 1000);

  // The text has no data for 1:4, yet the call still answers eQvOk, so a caller can't tell from
  // the code whether the default moved. Detaching the same missing scale does report it, with
  // eQvKeyNotFound.
  EXPECT_EQ(extension.makeContextDefault(mtext.get(), *scale(u"1:4")), eQvOk);
  EXPECT_TRUE(extension.dataForContext(mtext.get(), *scale(u"1:50"))->isDefaultEntry()) << "nothing changes";
  EXPECT_EQ(extension.detachContext(mtext.get(), *scale(u"1:4")), eQvKeyNotFound);
  EXPECT_EQ(extension.detachContext(mtext.get(), *scale(u"1:50")), eQvOk);
  EXPECT_TRUE(extension.dataForContext(mtext.get(), *scale(u"1:2"))->isDefaultEntry())
      << "the default passes to the data left";
  // Two scales were attached and 1:50 was detached; the failed detach of 1:4 removed nothing, so
  // 1:2 is the one entry left.
  EXPECT_EQ(scaleSet(mtext.get())->entries().size(), 1u);

  // Kinds without context data answer through the default extension.
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  QvSmartPtr<QvDbObjectContextInterface> plain = qvObjectContextInterface(line.get());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->runtimeClass(), QvDbObjectContextDefaultPE::staticClass());
  EXPECT_FALSE(plain->knowsCollection(line.get(), kQvAnnotationScalesCollection));
  // The default extension refuses with a return code. The annotative protocol differs: asking
  // qvAnnotativeObjectPE for a line throws.
  EXPECT_EQ(plain->attachContext(line.get(), *scale(u"1:2")), eQvNotApplicable);
  EXPECT_EQ(plain->detachContext(line.get(), *scale(u"1:2")), eQvNotApplicable);
}

// Each kind makes its own class of data, taken from the entity as it stands.
TEST_F(AnnotativeProtocolTest, EachKindMakesItsDataFromTheEntity) {
  // Each entity gets a value that blank data would not show, so the checks below fail if the new
  // data were merely constructed and not filled from the entity.
  QvSmartPtr<QvDbText> text = make<QvDbText>();
  text->assignRotation(0.5);
  QvSmartPtr<QvDbRotatedDimension> rotated = make<QvDbRotatedDimension>();
  rotated->assignDimensionLineAnchor(QvGePoint3d(3, 4, 0));
  QvSmartPtr<QvDbRadialDimension> radial = make<QvDbRadialDimension>();
  radial->assignRadiusPoint(QvGePoint3d(7, 0, 0));
  const QvDbObjectContextPtr half = scale(u"1:2");

  // The data are examined as returned, without attaching them, so this covers how they are made
  // and filled but not how a set files them.
  const QvDbTextObjectContextDataPtr textData(contexts(text.get()).newDataForContext(text.get(), *half));
  ASSERT_TRUE(textData);
  EXPECT_EQ(textData->runtimeClass(), QvDbTextObjectContextData::staticClass());
  EXPECT_DOUBLE_EQ(textData->rotation(), 0.5);
  EXPECT_TRUE(textData->matchesContext(half.get()));

  // A rotated dimension has its data in the aligned dimension's class, where point 11 carries the
  // dimension line anchor (3, 4, 0).
  const QvSmartPtr<QvDbAlignedDimensionObjectContextData> aligned(
      contexts(rotated.get()).newDataForContext(rotated.get(), *half));
  ASSERT_TRUE(aligned);
  EXPECT_EQ(aligned->getPoint11(), QvGePoint3d(3, 4, 0)) << "a rotated dimension gives its definition point";
  const QvSmartPtr<QvDbRadialDimensionObjectContextData> radialData(
      contexts(radial.get()).newDataForContext(radial.get(), *half));
  ASSERT_TRUE(radialData);
  EXPECT_EQ(radialData->getPoint11(), QvGePoint3d(7, 0, 0));

  // A kind copies only the dimensions it accepts.
  QvDbDiametricDimensionObjectContextDataPtr diametric = QvDbDiametricDimensionObjectContextData::newInstance();
  // A marker set before the copy: a radial dimension is not accepted here, so (9, 9) must survive
  // and point 11 must stay at the origin instead of becoming the radial's (7, 0, 0).
  diametric->setTextPosition(QvGePoint2d(9, 9));
  diametric->assignFrom(radial.get());
  EXPECT_EQ(diametric->textPosition(), QvGePoint2d(9, 9));
  EXPECT_EQ(diametric->getPoint11(), QvGePoint3d());
}

// The data of a new scale starts from the hatch's own pattern; another collection gets none.
TEST_F(AnnotativeProtocolTest, AHatchKeepsItsPatternForANewScale) {
  QvSmartPtr<QvDbHatch> hatch = make<QvDbHatch>();
  QvHatchPatternLine line;
  line.angle = 0.5;
  line.basePoint = QvGePoint2d(1, 2);
  line.offset = QvGeVector2d(0, 3);
  // A dash of length 2 followed by a gap of 1; the sign tells the two apart, so it has to survive
  // the copy as well as the length.
  line.dashes.append(2.0);
  line.dashes.append(-1.0);
  hatch->hatchImpl()->patternLines.append(line);
  QvDbObjectContextPE& extension = contexts(hatch.get());
  ASSERT_EQ(extension.attachContext(hatch.get(), *scale(u"1:50")), eQvOk);
  const QvDbHatchScaleContextDataPtr data(extension.dataForContext(hatch.get(), *scale(u"1:50")));
  ASSERT_TRUE(data);
  ASSERT_EQ(data->patternLines().length(), 1u);
  // The pattern is taken over unscaled: the offset stays 3 at 1:50 and does not become 150, unlike
  // the MText sizes, which are multiplied by the factor.
  const QvHatchPatternLine& kept = data->patternLines()[0];
  EXPECT_NEAR(kept.angle, 0.5, 1e-12);
  EXPECT_NEAR(kept.basePoint.x, 1, 1e-9);
  EXPECT_NEAR(kept.basePoint.y, 2, 1e-9);
  EXPECT_NEAR(kept.offset.y, 3, 1e-9);
  EXPECT_NEAR(kept.dashes[0], 2, 1e-9);
  EXPECT_NEAR(kept.dashes[1], -1, 1e-9);

  // Differs from an ordinary annotation scale in its collection name alone, so a refusal can come
  // from nothing but the collection.
  struct OtherCollection : QvDbAnnotationScale {
    QvString collectionName() const override { return u"SOME_OTHER_COLLECTION"; }
  };
  QvStaticRxObject<OtherCollection> foreign;
  // No data are made for the foreign collection, attaching turns that into eQvNotApplicable, and
  // the last check shows that the refused attach leaves no set of that name behind.
  EXPECT_FALSE(extension.newDataForContext(hatch.get(), foreign));
  EXPECT_EQ(extension.attachContext(hatch.get(), foreign), eQvNotApplicable);
  EXPECT_FALSE(extension.knowsCollection(hatch.get(), u"SOME_OTHER_COLLECTION"));
}

TEST_F(AnnotativeProtocolTest, SettingTheFlagKeepsTheRecordAndTheDataInStep) {
  QvSmartPtr<QvDbText> text = make<QvDbText>();
  QvDbAnnotativeObjectPE& annotative = qvAnnotativeObjectPE(text.get());
  EXPECT_FALSE(annotative.isAnnotative(text.get()));
  ASSERT_EQ(annotative.setAnnotative(text.get(), true), eQvOk);
  EXPECT_EQ(record(text.get()), (std::vector<std::string>{"1001 AcadAnnotative", "1000 AnnotativeData", "1002 {",
                                                          "1070 1", "1070 1", "1002 }"}));
  // Registering answers false for a name that is already there, so false here proves that
  // setAnnotative registered the application itself.
  EXPECT_FALSE(database_->registerApplication(kQvAnnotativeApplication)) << "the application is registered";
  ASSERT_NE(scaleSet(text.get()), nullptr);
  ASSERT_EQ(scaleSet(text.get())->entries().size(), 1u);
  EXPECT_TRUE(scaleSet(text.get())->defaultEntry()->matchesContext(scale(u"1:1").get()))
      << "the data of the current annotation scale";
  EXPECT_TRUE(annotative.isAnnotative(text.get()));
  EXPECT_TRUE(qvIsAnnotative(text.get()));
  // Setting the flag again must be harmless: the set already holds the data of 1:1, so nothing is
  // added to it.
  ASSERT_EQ(annotative.setAnnotative(text.get(), true), eQvOk);
  EXPECT_EQ(scaleSet(text.get())->entries().size(), 1u) << "no second data";

  // Turning the flag off keeps both the record and the set: entry 4 becomes 0 and the set is
  // emptied. Code that looks for the record alone would therefore still find one on a text that is
  // no longer annotative.
  ASSERT_EQ(annotative.setAnnotative(text.get(), false), eQvOk);
  EXPECT_EQ(record(text.get())[4], "1070 0");
  EXPECT_TRUE(scaleSet(text.get())->entries().empty());
  EXPECT_FALSE(annotative.isAnnotative(text.get()));

  // The extra flag on an object that was never annotative writes a flag of 1, but with no data
  // the object is not annotative.
  QvSmartPtr<QvDbText> other = make<QvDbText>();
  database_->registerApplication(kQvAnnotativeApplication);
  // The extra flag belongs to the implementation class, not to the protocol interface, hence the
  // cast; a reference cast throws if another implementation is attached to the kind.
  auto& generic = dynamic_cast<QvDbAnnotativeObjectPEImpl&>(qvAnnotativeObjectPE(other.get()));
  EXPECT_FALSE(generic.extraFlag(other.get()));
  ASSERT_EQ(generic.setExtraFlag(other.get(), true), eQvOk);
  // The extra flag is a third 1070 item ahead of the closing brace, which makes seven entries
  // where a plain record has six. The flag in entry 4 keeps its place.
  EXPECT_EQ(record(other.get()), (std::vector<std::string>{"1001 AcadAnnotative", "1000 AnnotativeData", "1002 {",
                                                           "1070 1", "1070 1", "1070 1", "1002 }"}));
  EXPECT_TRUE(generic.extraFlag(other.get()));
  EXPECT_FALSE(generic.isAnnotative(other.get()));
  ASSERT_EQ(generic.setAnnotative(other.get(), false), eQvOk);
  EXPECT_EQ(record(other.get()).size(), 7u) << "the extra flag stays";

  // Kinds without the extension.
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  // Asking for the extension throws for a kind that has none, while qvIsAnnotative answers false,
  // so the latter is the one to call on an entity of unknown kind.
  EXPECT_EQ(qvCodeThrownBy([&] { qvAnnotativeObjectPE(line.get()); }), eQvNotThatKindOfClass);
  EXPECT_FALSE(qvIsAnnotative(line.get()));
}

TEST_F(AnnotativeProtocolTest, ARecordWithoutDataOrDataWithoutARecordIsNotAnnotative) {
  QvSmartPtr<QvDbText> text = make<QvDbText>();
  QvDbAnnotativeObjectPE& annotative = qvAnnotativeObjectPE(text.get());
  // Attaching through the context extension files data but writes no record, so it does not make
  // the text annotative by itself.
  ASSERT_EQ(contexts(text.get()).attachContext(text.get(), *scale(u"1:2")), eQvOk);
  EXPECT_FALSE(annotative.isAnnotative(text.get())) << "data, no record";
  // The current scale's data are added just when the set is empty. Here 1:2 is already held, so it
  // stays the default although it is not the current scale.
  ASSERT_EQ(annotative.setAnnotative(text.get(), true), eQvOk);
  EXPECT_TRUE(scaleSet(text.get())->defaultEntry()->matchesContext(scale(u"1:2").get()))
      << "a set holding data gets none for the current scale";
  ASSERT_EQ(contexts(text.get()).detachContext(text.get(), *scale(u"1:2")), eQvOk);
  EXPECT_FALSE(annotative.isAnnotative(text.get())) << "a record, no data";

  // Item 4 of another kind.
  QvResBufPtr chain = QvResBuf::create(1001);
  chain->setString(kQvAnnotativeApplication);
  // Walks the chain by plain pointer while chain owns the head. Each new item outlives its turn of
  // the loop because setNext links it to the one before.
  QvResBuf* at = chain.get();
  // Together with the 1001 head these give five items, the last a 1000 string in entry 4, where
  // the integer flag is expected.
  for (int code : {1000, 1002, 1070, 1000}) {
    QvResBufPtr item = QvResBuf::create(code);
    if (code == 1070) item->setInt16(1);
    at = at->setNext(item.get());
  }
  text->setXData(chain.get());
  // The set was emptied above, so data are attached again; the misplaced item is then the one
  // thing wrong, and the query has to raise instead of answering false.
  ASSERT_EQ(contexts(text.get()).attachContext(text.get(), *scale(u"1:2")), eQvOk);
  EXPECT_EQ(qvCodeThrownBy([&] { annotative.isAnnotative(text.get()); }), eQvInvalidResBuf);
}

// An R12 save takes the annotative record away (and an undo gives it back); newer saves keep it.
TEST_F(AnnotativeProtocolTest, AnR12SaveDropsTheAnnotativeRecord) {
  for (int version : {16, 23}) {
    SCOPED_TRACE(version);
    QvSmartPtr<QvDbText> text = make<QvDbText>();
    ASSERT_EQ(qvAnnotativeObjectPE(text.get()).setAnnotative(text.get(), true), eQvOk);
    const QvDbObjectId id = text->objectId();
    // Closing before the undo mark puts the annotating ahead of it, so the undo below takes back
    // what prepareForSave did and not the record itself.
    text->closeObject();
    database_->startUndoMark();
    text = QvSmartPtr<QvDbText>(id.safeOpenObject(kQvDbForWrite));
    text->impl()->prepareForSave(text.get(), 1, version);
    // One comparison serves both passes: the record must be gone for version 16 and still there
    // for 23.
    EXPECT_EQ(record(text.get()).empty(), version == 16);
    text->closeObject();
    database_->undo();
    text = QvSmartPtr<QvDbText>(id.safeOpenObject(kQvDbForRead));
    EXPECT_EQ(record(text.get()).size(), 6u) << "back after the undo";
  }
}

// The load step of an annotative entity leaves its id in the drawing's recompose list, which a
// save then writes as it was read.
TEST_F(AnnotativeProtocolTest, LoadingAnAnnotativeEntityKeepsItInTheRecomposeList) {
  const std::vector<QvDbEntityPtr> entities = {QvDbEntityPtr(make<QvDbText>().get()),
                                               QvDbEntityPtr(make<QvDbMText>().get())};
  for (const QvDbEntityPtr& entity : entities) {
    // Recognizes the first entity by its address in the vector, which works because the loop binds
    // by reference; a copied loop variable would have another address and label both passes mtext.
    SCOPED_TRACE(&entity == &entities.front() ? "text" : "mtext");
    ASSERT_EQ(qvAnnotativeObjectPE(entity.get()).setAnnotative(entity.get(), true), eQvOk);
    // The id is listed before the load step runs, so what is tested is that the step leaves it
    // there.
    qvAddUniqueIdToResBufChain(database_.get(), entity->objectId());
    // Both file kinds run on the same entity and list, so the second pass also depends on the
    // first having kept the id.
    for (int fileKind : {0, 1}) {
      entity->impl()->convertForVersion(entity.get(), fileKind, 23);
      EXPECT_TRUE(qvRecomposeListContains(database_.get(), entity->objectId())) << fileKind;
    }
  }
}

// Closing a changed entity files its data under its extension dictionary; a fresh manager loads
// them, and the entity's current data follows the drawing's annotation scale.
TEST_F(AnnotativeProtocolTest, AnEntitysDataAreWrittenAtCloseAndFollowTheCurrentScale) {
  QvSmartPtr<QvDbText> text = make<QvDbText>();
  // Data take the entity's values at the moment of attaching, so the order matters: 1:1 is
  // attached while the rotation is 0.25, 1:2 after it becomes 0.75, and the later assignment does
  // not reach the data of 1:1.
  text->assignRotation(0.25);
  QvDbObjectContextPE& extension = contexts(text.get());
  ASSERT_EQ(extension.attachContext(text.get(), *scale(u"1:1")), eQvOk);
  text->assignRotation(0.75);
  ASSERT_EQ(extension.attachContext(text.get(), *scale(u"1:2")), eQvOk);
  // Until the entity is closed its data live in the manager alone; no extension dictionary has
  // been made for them yet.
  EXPECT_TRUE(text->extensionDictionary().isNull());
  const QvDbObjectId id = text->objectId();
  text->closeObject();
  text = QvSmartPtr<QvDbText>(id.safeOpenObject(kQvDbForWrite));
  ASSERT_FALSE(text->extensionDictionary().isNull());

  QvDbEntityImpl& impl = *text->entityImpl();
  // Drops the data held in memory, so whatever the set shows after loading must have come from the
  // extension dictionary.
  impl.newContextDataManager();
  EXPECT_EQ(impl.builtContextDataManager(), nullptr) << "a new manager is built on first use";
  impl.loadContextData(text.get());
  const QvDbContextDataSet* loaded = scaleSet(text.get());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->entries().size(), 2u);
  // An entry loaded from the dictionary carries the id of its filed data object.
  for (const auto& [identifier, entry] : loaded->entries()) EXPECT_FALSE(entry.dataId.isNull());

  // Asks for the current data anew on each call, so a change of the drawing's scale shows without
  // reloading or reopening the text.
  auto rotationOf = [&] { return QvDbTextObjectContextDataPtr(impl.currentContextData(text.get()))->rotation(); };
  EXPECT_DOUBLE_EQ(rotationOf(), 0.25) << "1:1 is current";
  database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scale(u"1:2").get()));
  EXPECT_DOUBLE_EQ(rotationOf(), 0.75);
  database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scale(u"1:4").get()));
  // No data exist for 1:4, so the answer falls back to the default, the data of 1:1 attached
  // first, and not to 1:2, which was current just before.
  EXPECT_DOUBLE_EQ(rotationOf(), 0.25) << "without data for the scale: the default";

  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  // A kind without context data has no manager at all, and asking for its current data gives null
  // instead of raising.
  EXPECT_EQ(line->impl()->contextDataManager(), nullptr);
  EXPECT_FALSE(line->entityImpl()->currentContextData(line.get()));
}

// A scale attached or detached is the entity's change: closed with no other change, the
// entity files its data as they now stand.
TEST_F(AnnotativeProtocolTest, AttachingOrDetachingAScaleAloneIsWrittenAtClose) {
  QvSmartPtr<QvDbText> text = make<QvDbText>();
  QvDbObjectContextPE& extension = contexts(text.get());
  ASSERT_EQ(extension.attachContext(text.get(), *scale(u"1:1")), eQvOk);
  const QvDbObjectId id = text->objectId();
  text->closeObject();
  // Counts what was really filed: the manager in memory is replaced and its data loaded afresh.
  // The entity is opened for reading inside the lambda, so that pointer is gone before the test
  // next opens it for writing.
  const auto scalesKept = [&] {
    QvSmartPtr<QvDbText> again(id.safeOpenObject(kQvDbForRead));
    QvDbEntityImpl& impl = *again->entityImpl();
    impl.newContextDataManager();
    impl.loadContextData(again.get());
    const QvDbContextDataSet* loaded = scaleSet(again.get());
    return loaded != nullptr ? loaded->entries().size() : 0u;
  };
  ASSERT_EQ(scalesKept(), 1u);
  text = QvSmartPtr<QvDbText>(id.safeOpenObject(kQvDbForWrite));
  // Nothing else is changed between opening and closing, so the data reach the dictionary only if
  // attaching itself marks the entity as modified.
  ASSERT_EQ(extension.attachContext(text.get(), *scale(u"1:4")), eQvOk);
  text->closeObject();
  EXPECT_EQ(scalesKept(), 2u) << "the attached scale alone";
  text = QvSmartPtr<QvDbText>(id.safeOpenObject(kQvDbForWrite));
  // Removes the default scale, leaving 1:4. The filed data of 1:1 must go too, or the fresh load
  // would count two again.
  ASSERT_EQ(extension.detachContext(text.get(), *scale(u"1:1")), eQvOk);
  text->closeObject();
  EXPECT_EQ(scalesKept(), 1u) << "the detached scale alone";
}

// A multiline attribute cut for an older file and put together again gives its multiline form
// the MText part of its data at each scale; data of another kind are reported and leave the
// form without any.
TEST_F(AnnotativeProtocolTest, AMultilineAttributePutTogetherGivesItsFormTheScaleData) {
  QvStaticRxObject<RecordingServices> services;
  database_->setAppServices(&services);
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(u"TITLE");
  // The block table is opened in a temporary that ends with this statement, so it is not held open
  // for writing while the references are built.
  const QvDbObjectId blockId =
      QvSmartPtr<QvDbBlockTable>(database_->blockTableId().openObject(kQvDbForWrite))->addRecord(block.get());
  // Builds a multiline attribute with data at 1:1 and 1:2, cuts it as a save to R2000 does, then
  // joins it again. With textData set, a text entity's data for 1:4 are mixed in beforehand.
  auto cutAttribute = [&](bool textData) {
    QvSmartPtr<QvDbBlockReference> reference = make<QvDbBlockReference>();
    reference->setBlockTableRecord(blockId);
    QvDbAttributePtr attribute = QvDbAttribute::newInstance();
    attribute->assignTag(u"NAME");
    reference->appendAttribute(attribute.get());
    QvDbMTextPtr mtext = QvDbMText::newInstance();
    mtext->assignContents(u"first\\Psecond");
    mtext->mtextImpl()->attachment = 1;
    attribute->attachEmbeddedMText(mtext.get());
    QvDbObjectContextPE& extension = contexts(attribute.get());
    EXPECT_EQ(extension.attachContext(attribute.get(), *scale(u"1:1")), eQvOk);
    // Changed between the two attachments so that the scales can be told apart later: 1:1 was
    // taken with attachment 1, 1:2 is taken with 9.
    attribute->embeddedMText()->mtextImpl()->attachment = 9;
    EXPECT_EQ(extension.attachContext(attribute.get(), *scale(u"1:2")), eQvOk);
    if (textData) {
      QvDbTextObjectContextDataPtr other = QvDbTextObjectContextData::newInstance();
      other->setContextObject(scale(u"1:4").get());
      // Added straight to the set, since attachContext would make data of the attribute's own
      // class and could not produce the mismatch.
      attribute->impl()->contextDataManager()->findSet(kQvAnnotationScalesCollection)->addContextData(other.get());
    }
    attribute->impl()->prepareForSave(attribute.get(), 0, kR2000);
    EXPECT_FALSE(attribute->isMultiline()) << "cut into pieces";
    qvMergeMultilineAttribute(*attribute);
    EXPECT_TRUE(attribute->isMultiline()) << "put together again";
    return attribute;
  };

  const QvDbAttributePtr attribute = cutAttribute(false);
  // Read from the embedded MText's own manager, not the attribute's: joining has to hand the data
  // on to the multiline form.
  const QvDbContextDataSet* taken = scaleSet(attribute->embeddedMText().get());
  ASSERT_NE(taken, nullptr);
  ASSERT_EQ(taken->entries().size(), 2u);
  const struct {
    const char16_t* scale;
    int attachment;
  } cases[] = {{u"1:1", 1}, {u"1:2", 9}};
  for (const auto& c : cases) {
    const QvDbMTextObjectContextDataPtr data = QvDbMTextObjectContextDataPtr::cast(taken->findByContext(scale(c.scale).get()).get());
    ASSERT_TRUE(data) << "attachment " << c.attachment;
    EXPECT_EQ(data->value70(), c.attachment);
  }
  // Still empty after the accepted case, so the single warning counted at the end belongs to the
  // refused one.
  EXPECT_TRUE(services.warnings.empty());

  const QvDbAttributePtr refused = cutAttribute(true);
  // The refusal is for the whole set: the data of 1:1 and 1:2 would have been usable, but the one
  // foreign entry for 1:4 leaves the form with no set, and a single warning covers it.
  EXPECT_EQ(scaleSet(refused->embeddedMText().get()), nullptr);
  EXPECT_EQ(services.warnings.size(), 1u);
  // The services object is local to this test while the database belongs to the fixture and lasts
  // longer, so the pointer must be cleared before the test returns.
  database_->setAppServices(nullptr);
}

}  // namespace
