// Scale objects and the scale list: the default list of a new drawing, the scale's DWG and DXF
// records, its ratio, the free-name search of cloned scales, and CANNOSCALE against the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/default_scale_list.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_info.h"
#include "kit/db/sysvars/sysvar_values.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Fixture on the database_ of ObjectTest. Scales made by scale() stand in no list until a test
// puts them into one, so a test decides for itself which names are taken.
class ScaleListTest : public ObjectTest {
 protected:
  // Each call asks for the list's id and opens it anew, so a test never works on a list that was
  // opened before a change.
  QvDbDictionaryPtr scaleList(QvDbOpenMode mode = kQvDbForRead) {
    return QvDbDictionaryPtr(database_->scaleListDictionaryId(true).safeOpenObject(mode));
  }
  // Sets name and units only. The unit scale mark stays as a new object has it, and a test that
  // needs it sets it itself.
  QvDbScalePtr scale(const QvString& name, double paper, double drawing) {
    QvDbScalePtr made = add<QvDbScale>();
    made->setScaleName(name);
    made->setPaperUnits(paper);
    made->setDrawingUnits(drawing);
    return made;
  }
  QvDbObjectContextCollection* scales() {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  }
};

// One expected row of the default list: key is the dictionary's entry name, name the text held by
// the scale itself.
struct ListedScale {
  const char16_t* key;
  const char16_t* name;
  double paper;
  double drawing;
};

// A scale list entry that is no dictionary (a damaged drawing's) is refused when the default
// scales are to go into it, and left as it was.
TEST_F(ScaleListTest, AListThatIsNoDictionaryIsRefusedForTheDefaultScales) {
  QvDbObjectId listed;
  {
    // The inner block lets go of the dictionary opened for write before qvCreateDefaultScaleList
    // has to reach the same entry.
    QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    listed = named->putEntry(QvString(u"ACAD_SCALELIST"), QvDbXrecord::newInstance().get());
  }
  try {
    qvCreateDefaultScaleList(*database_);
    FAIL() << "a scale list that is no dictionary was taken";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvNotThatKindOfClass);
  }
  QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  // The same id as before shows that the refused entry was neither replaced nor removed.
  EXPECT_EQ(named->lookupId(QvString(u"ACAD_SCALELIST")), listed);
}

TEST_F(ScaleListTest, ANewDrawingGetsTheDefaultScalesInOrderWithOneToOneCurrent) {
  // Kept to compare at the end: asking for the list again must give the same dictionary, not a
  // second one or another 33 entries.
  const QvDbObjectId listId = database_->scaleListDictionaryId(true);
  ASSERT_FALSE(listId.isNull());
  // The values are copied out here, so the checks below need neither the list nor its scales open.
  struct Entry {
    QvString key, name;
    double paper, drawing;
    bool unitScale;
  };
  std::vector<Entry> listed;
  {
    const QvDbDictionaryPtr list = scaleList();
    // Item order, because the checks below find a scale by its position as well as by its key.
    for (QvDbDictionaryIteratorPtr it = list->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
      const QvDbScalePtr entry(it->getObject());
      listed.push_back({it->name(), entry->scaleName(), entry->paperUnits(), entry->drawingUnits(), entry->isUnitScale()});
      EXPECT_TRUE(entry->flag70());
    }
  }
  // An assertion that ends the test, since the indexes below run up to 32 and would read past the
  // end of a shorter list.
  ASSERT_EQ(listed.size(), 33u);
  // Samples from across the list. The fractions are exact in binary (1/128 is 0.0078125, 3/32 is
  // 0.09375), so the units can be compared with plain equality.
  const ListedScale expected[] = {
      {u"A0", u"1:1", 1, 1},       {u"A5", u"1:10", 1, 10},   {u"B1", u"1:100", 1, 100},
      {u"B2", u"2:1", 2, 1},       {u"B6", u"100:1", 100, 1}, {u"B7", u"1/128\" = 1'-0\"", 0.0078125, 12},
      {u"C1", u"3/32\" = 1'-0\"", 0.09375, 12}, {u"C9", u"1-1/2\" = 1'-0\"", 1.5, 12},
      {u"D2", u"1'-0\" = 1'-0\"", 12, 12},
  };
  for (const ListedScale& row : expected) {
    // The key gives the position: the letter counts tens and the digit ones. B7 is 1 * 10 + 7 =
    // 17, and D2 is 3 * 10 + 2 = 32, the last of the 33.
    const std::size_t index = std::size_t((row.key[0] - u'A') * 10 + (row.key[1] - u'0'));
    const Entry& at = listed[index];
    EXPECT_EQ(at.key, row.key);
    EXPECT_EQ(at.name, row.name);
    EXPECT_EQ(at.paper, row.paper);
    EXPECT_EQ(at.drawing, row.drawing);
  }
  EXPECT_TRUE(listed[0].unitScale);
  // Equal units alone do not make a unit scale: D2 holds 12 to 12 and is still not marked, which
  // leaves 1:1 as the one marked entry.
  EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const Entry& e) { return e.unitScale; }), 1);

  const QvDbObjectContextPtr current(database_->valueCANNOSCALE());
  ASSERT_TRUE(current);
  EXPECT_EQ(current->getName(), u"1:1");
  // The identifiers are compared too, so the current scale has to be the listed 1:1 and not merely
  // one of the same name.
  EXPECT_EQ(current->uniqueIdentifier(), QvDbAnnotationScalePtr(scales()->contextByName(u"1:1"))->uniqueIdentifier());
  EXPECT_EQ(scales()->currentContext(database_.get())->getName(), u"1:1");

  EXPECT_EQ(database_->scaleListDictionaryId(true), listId);
  EXPECT_EQ(scaleList()->entryCount(), 33);
}

TEST_F(ScaleListTest, AScaleListHoldingAnotherObjectIsRefused) {
  QvDbDictionaryPtr(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite))
      ->putEntry(u"ACAD_SCALELIST", QvDbXrecord::newInstance().get());
  // Even a plain question for a name goes through the list, so the wrong object shows as an error
  // and not as the answer false.
  EXPECT_EQ(qvCodeThrownBy([&] { scales()->hasContext(u"1:1"); }), eQvNotThatKindOfClass);
}

TEST_F(ScaleListTest, RecordsCarryTheValuesAndWriteFlag70AsZero) {
  QvDbScalePtr made = scale(u"1:50", 1, 50);
  // Marked against its units of 1 to 50, so a copy that worked the mark out from the units would
  // be caught.
  made->setIsUnitScale(true);
  // The later checks on flag70 mean something only if it is set at the start: a 0 in the record
  // then comes from the writing, not from the object.
  ASSERT_TRUE(made->flag70());
  for (QvDbScalePtr copy : {dwgRecordCopy(*made), dxfObject<QvDbScale>(dxfItems(*made))}) {
    EXPECT_EQ(copy->scaleName(), u"1:50");
    EXPECT_EQ(copy->paperUnits(), 1.0);
    EXPECT_EQ(copy->drawingUnits(), 50.0);
    EXPECT_TRUE(copy->isUnitScale());
  }
  EXPECT_FALSE(dwgRecordCopy(*made)->flag70()) << "the DWG flag word is written as 0";
  EXPECT_TRUE(dxfObject<QvDbScale>(dxfItems(*made))->flag70()) << "DXF reading ignores group 70";
  const std::vector<RecordedItem> items = dxfItems(*made);
  // The whole order of the scale's own groups is fixed here: flag, name, paper units, drawing
  // units, unit scale mark.
  EXPECT_EQ(ownCodes(items), (std::vector<int>{70, 300, 140, 141, 290}));
  EXPECT_EQ(items[std::size_t(std::find_if(items.begin(), items.end(), [](const RecordedItem& i) { return i.code == 70; }) - items.begin())].integer, 0);
}

TEST_F(ScaleListTest, ADxfRecordWithoutTheScaleMarkerIsRefused) {
  MarkerDxfFiler filer;
  filer.version = kR2000;
  RecordedItem name;
  name.code = 300;
  name.text = u"1:2";
  RecordedItem drawing;
  drawing.code = 141;
  drawing.real = 2.0;
  // The items start straight with the name. The values are well formed, so the missing marker
  // ahead of them is what the reader objects to.
  filer.items = {name, drawing};
  QvDbScalePtr read = add<QvDbScale>();
  EXPECT_EQ(read->readDxfFields(&filer), eQvBadDxfSequence);
}

TEST_F(ScaleListTest, TheRatioIsZeroForDrawingUnitsNearZero) {
  // The last three rows close in on the limit: a size of 1e-10 counts as zero with either sign,
  // while 1e-9 is still divided by and gives 1e9.
  const struct {
    double paper, drawing, ratio;
  } cases[] = {{1, 50, 0.02}, {2, 1, 2.0}, {1, 0, 0.0}, {1, 1e-10, 0.0}, {1, -1e-10, 0.0}, {1, 1e-9, 1e9}};
  QvDbScalePtr made = add<QvDbScale>();
  for (const auto& c : cases) {
    made->setPaperUnits(c.paper);
    made->setDrawingUnits(c.drawing);
    // The tolerance grows with the expected ratio: 1000 is allowed at 1e9, and nothing at all
    // where the ratio must be 0.
    EXPECT_NEAR(made->scale(), c.ratio, 1e-6 * std::fabs(c.ratio)) << c.drawing;
  }
}

TEST_F(ScaleListTest, AFreeNameIsNumberedAndAnEqualScaleFound) {
  QvDbDictionaryPtr list = QvDbDictionary::newInstance();
  database_->addObject(list.get());
  // Both scales are put under "*A" and still stand as two entries, so the names 1:1 and 1:1(1) are
  // both taken for the search.
  list->putEntry(u"*A", scale(u"1:1", 1, 1).get());
  const QvDbObjectId numbered = list->putEntry(u"*A", scale(u"1:1(1)", 1, 1).get());
  // With 1:1 and 1:1(1) taken, the first free number is 2. The first row's name is free as it
  // stands, so no equal scale is reported although its units match the listed ones; the last row
  // is renumbered, but 1 to 2 equals neither.
  const struct {
    const char16_t* base;
    double drawing;
    const char16_t* name;
    bool changed;
    bool equal;
  } cases[] = {
      {u"1:1_XREF", 1, u"1:1_XREF", false, false},
      {u"1:1", 1, u"1:1(2)", true, true},   // both taken names hold equal units: the later wins
      {u"1:1", 2, u"1:1(2)", true, false},
  };
  for (const auto& c : cases) {
    // The scale passed in supplies only the units to compare; its own name "placed" does not show
    // up in the result.
    const QvFreeScaleName found = qvFindFreeScaleName(c.base, *list, *scale(u"placed", 1, c.drawing));
    EXPECT_EQ(found.name, c.name) << c.drawing;
    EXPECT_EQ(found.changed, c.changed);
    EXPECT_EQ(found.equal, c.equal ? numbered : QvDbObjectId());
  }
  // One entry that is no scale is enough to make the search throw, even for a name nobody has
  // taken.
  list->putEntry(u"other", QvDbXrecord::newInstance().get());
  EXPECT_EQ(qvCodeThrownBy([&] { qvFindFreeScaleName(u"x", *list, *scale(u"x", 1, 1)); }), eQvNotThatKindOfClass);
}

TEST_F(ScaleListTest, ACloneTakesAFreeNameOrMapsOntoAnEqualScale) {
  QvDbDictionaryPtr list = QvDbDictionary::newInstance();
  database_->addObject(list.get());
  const QvDbObjectId existing = list->putEntry(u"A0", scale(u"1:1", 1, 1).get());
  // The first clone equals the listed scale and adds nothing, so the second still meets a single
  // taken name and becomes 1:1(1).
  const struct {
    double drawing;
    const char16_t* name;
    bool added;
  } cases[] = {{1, u"1:1", false}, {2, u"1:1(1)", true}};
  for (const auto& c : cases) {
    QvDbScalePtr clone = scale(u"1:1", 1, c.drawing);
    QvSmartPtr<QvDbIdMapping> mapping = QvDbIdMapping::create();
    // The pair starts out with the clone's own id in both places, so finding existing in value
    // afterwards proves that the call redirected it.
    QvDbIdMappingPair pair{clone->objectId(), clone->objectId(), true, false};
    clone->addCloneToOwner(pair, list.get(), *mapping);
    EXPECT_EQ(list->hasId(clone->objectId()), c.added) << c.drawing;
    EXPECT_EQ(pair.value, c.added ? clone->objectId() : existing) << c.drawing;
    EXPECT_EQ(clone->scaleName(), c.name) << c.drawing;
  }
  // An owner that is no dictionary is refused before any question of names arises.
  QvDbScalePtr orphan = scale(u"x", 1, 1);
  QvSmartPtr<QvDbIdMapping> mapping = QvDbIdMapping::create();
  QvDbIdMappingPair pair{orphan->objectId(), orphan->objectId(), true, false};
  EXPECT_EQ(qvCodeThrownBy([&] { orphan->addCloneToOwner(pair, QvDbXrecord::newInstance().get(), *mapping); }),
            eQvInvalidOwnerObject);
}

TEST_F(ScaleListTest, SavesOlderThanR13DropTheScales) {
  const struct {
    int version;
    bool erased;
  } cases[] = {{16, true}, {21, false}, {23, false}};  // no host services: round-trip data kept
  for (const auto& c : cases) {
    // A fresh scale for each version, because the first row leaves its scale erased.
    QvDbScalePtr made = scale(u"1:5", 1, 5);
    made->impl()->prepareForSave(made.get(), 0, c.version);
    EXPECT_EQ(made->objectId().isErased(), c.erased) << c.version;
  }
}

TEST_F(ScaleListTest, CannoscaleTakesOnlyAListedScaleAndMakesItCurrent) {
  QvDbAnnotationScalePtr unlisted = QvDbAnnotationScale::newInstance();
  unlisted->setName(u"1:3");
  try {
    database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(unlisted.get()));
    FAIL() << "an unlisted scale was taken";
  } catch (const QvError_InvalidSysvarValue& error) {
    EXPECT_EQ(error.variableName(), u"CANNOSCALE");
  }
  // Only the name is set on this object, and that is enough: it is matched by name, and the
  // context that becomes current is the list's own 1:50, as the identifiers show.
  QvDbAnnotationScalePtr listed = QvDbAnnotationScale::newInstance();
  listed->setName(u"1:50");
  database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(listed.get()));
  const QvDbObjectContextPtr current = scales()->currentContext(database_.get());
  ASSERT_TRUE(current);
  EXPECT_EQ(current->getName(), u"1:50");
  EXPECT_EQ(current->uniqueIdentifier(), scales()->contextByName(u"1:50")->uniqueIdentifier());
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(QvDbXrecord::newInstance().get())); }),
            eQvInvalidInput);
}

TEST_F(ScaleListTest, UndoGivesTheFormerScaleBackByName) {
  // The list is asked for ahead of the undo mark, so whatever making it records lies outside the
  // step that undo() takes back.
  database_->scaleListDictionaryId(true);
  database_->startUndoMark();
  database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(scales()->contextByName(u"1:50").get()));
  database_->undo();
  EXPECT_EQ(QvDbObjectContextPtr(database_->valueCANNOSCALE())->getName(), u"1:1");
  // The variable and the collection's current context are two ways to one setting, and undo has to
  // move both.
  EXPECT_EQ(scales()->currentContext(database_.get())->getName(), u"1:1");
  database_->redo();
  EXPECT_EQ(QvDbObjectContextPtr(database_->valueCANNOSCALE())->getName(), u"1:50");
}

TEST_F(ScaleListTest, CannoscaleByNameIsTheCurrentScalesName) {
  const QvSysVarInfoPtr variable = qvSysVarRecord(u"CANNOSCALE");
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->value(database_.get())->getString(), u"1:1");
  QvResBufPtr wanted = QvResBuf::create(kQvResBufNone);
  qvSysVarStringToResBuf(u"1:50", *wanted);
  variable->assign(database_.get(), wanted.get());
  EXPECT_EQ(variable->value(database_.get())->getString(), u"1:50");
  EXPECT_EQ(scales()->currentContext(database_.get())->getName(), u"1:50");
  // The name goes through the same conversion as 1:50 did, so the refusal comes from assign, and
  // the last check shows that the former value survives it.
  qvSysVarStringToResBuf(u"1:3", *wanted);
  EXPECT_EQ(qvCodeThrownBy([&] { variable->assign(database_.get(), wanted.get()); }), eQvInvalidInput);
  EXPECT_EQ(variable->value(database_.get())->getString(), u"1:50");
}

}  // namespace
