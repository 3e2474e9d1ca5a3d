/*
 * Checks how a field keeps its code, format, value and children, how these pass through DWG and
 * DXF filing, and how fields are tied to host objects, to the database's field list and to
 * evaluators. The fixture's helpers create fields in the test database and turn them into recorded
 * DXF groups and back. A field enters the database either by being added directly or through
 * setField on a host, which also enters it in the field list. Setting a code looks for an
 * evaluator through the loaders registered with the engine, so a test that registers loaders must
 * take them out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/entities/line.h"
#include "kit/db/fields/field.h"
#include "kit/db/fields/field_engine.h"
#include "kit/db/fields/field_list.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/host_app_services.h"

namespace {

using QvDbLinePtr = QvSmartPtr<QvDbLine>;

// Keeps order and repeats, so comparing the result checks the whole layout and not just which
// groups occur.
std::vector<int> codesOf(const std::vector<RecordedItem>& items) {
  std::vector<int> out;
  for (const RecordedItem& item : items) out.push_back(item.code);
  return out;
}

// Gives the first match, or null when there is none. The pointer leads into items, which must
// outlive it, so callers hold the vector in a variable. Code 94 occurs twice in a new field's 2010
// groups, for example, and this finds the earlier one, the field's own, not the one its value
// writes.
const RecordedItem* itemOf(const std::vector<RecordedItem>& items, int code) {
  for (const RecordedItem& item : items)
    if (item.code == code) return &item;
  return nullptr;
}

QvString repeated(char16_t c, int count) {
  QvString text;
  for (int i = 0; i < count; ++i) text.appendChar(c);
  return text;
}

class FieldTest : public ObjectTest {
 protected:
  // An empty code skips setFieldCode altogether, which leaves the field in the state its
  // constructor gave it.
  QvDbFieldPtr field(const QvString& code = QvString()) {
    QvDbFieldPtr made = add<QvDbField>();
    if (!code.isEmpty()) made->setFieldCode(code);
    return made;
  }
  // The field's own groups after its marker, for version.
  std::vector<RecordedItem> ownItems(const QvDbField& source, int version) {
    std::vector<RecordedItem> items = dxfItems(source, version);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].code == 100 && items[i].text == QvString(u"AcDbField"))
        return std::vector<RecordedItem>(items.begin() + std::ptrdiff_t(i) + 1, items.end());
    // Without the marker the result is empty, so a comparison of groups fails instead of taking in
    // those of a base class.
    return {};
  }
  // The reverse of ownItems: it puts back the marker that ownItems cut off, so the output of one
  // can go straight into the other.
  QvDbFieldPtr fromDxf(const std::vector<RecordedItem>& own, int version) {
    std::vector<RecordedItem> items = {{.code = 100, .text = QvString(u"AcDbField")}};
    items.insert(items.end(), own.begin(), own.end());
    return dxfObject<QvDbField>(items, version);
  }
};

TEST_F(FieldTest, ANewFieldFilesItsStartingState) {
  QvDbFieldPtr made = field();
  const std::vector<RecordedItem> items = ownItems(*made, kR2010);
  // The six groups after the 7, from 93 to 304, are the layout a new value files by itself from
  // 2007 on; 301 and 98 are the field's again. An empty code still files its group 2.
  EXPECT_EQ(codesOf(items), (std::vector<int>{1, 2, 90, 97, 91, 92, 94, 95, 96, 300, 93, 7, 93, 90, 94, 300, 302,
                                              304, 301, 98}));
  EXPECT_EQ(itemOf(items, 94)->integer, 4);
  EXPECT_EQ(itemOf(items, 95)->integer, 1);
  EXPECT_EQ(itemOf(items, 96)->integer, 0);
  EXPECT_EQ(itemOf(items, 7)->text, QvString(u"ACFD_FIELD_VALUE"));
}

// Codes of 250 characters or more go out in pieces: full ones under 3, a short last one
// under 2.
TEST_F(FieldTest, LongCodesGoOutInPiecesAndReadBackWhole) {
  struct Case {
    int length;
    std::vector<int> groups;
  };
  // With pieces of 250, 600 splits into 250, 250 and 100, giving 3, 3, 2. 500 splits into two full
  // pieces with no group 2 behind them, so a reader can't wait for a 2 to end the code. 249 stays
  // below the limit and is a single 2.
  for (const Case& c : {Case{600, {3, 3, 2}}, Case{500, {3, 3}}, Case{249, {2}}}) {
    SCOPED_TRACE(c.length);
    QvDbFieldPtr made = field();
    made->setFieldCode(repeated(u'c', c.length));
    std::vector<RecordedItem> items = ownItems(*made, kR2010);
    std::vector<int> groups;
    for (const RecordedItem& item : items)
      if (item.code == 2 || item.code == 3) groups.push_back(item.code);
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(fromDxf(items, kR2010)->fieldCode(), repeated(u'c', c.length));
  }
}

// The format is filed up to 2004 only, in DWG and in DXF.
TEST_F(FieldTest, TheFormatIsFiledUpTo2004) {
  QvDbFieldPtr made = field();
  // The format is set directly and the field has no code, so no \f switch could supply it again
  // after reading: whatever comes back was filed.
  made->setFormat(QvString(u"%lu2"));
  for (int version : {kR2004, kR2007}) {
    SCOPED_TRACE(version);
    const QvString expected = version == kR2004 ? QvString(u"%lu2") : QvString();
    EXPECT_EQ(dwgRecordCopy(*made, version)->getFormat(), expected);
    const std::vector<RecordedItem> items = ownItems(*made, version);
    EXPECT_EQ(itemOf(items, 4) != nullptr, version == kR2004);
    EXPECT_EQ(fromDxf(items, version)->getFormat(), expected);
  }
}

TEST_F(FieldTest, EverythingSurvivesDwgAndDxf) {
  QvDbFieldPtr made = field(QvString(u"\\AcVar Date \\f \"M/d/yyyy\""));
  QvDbFieldPtr child = field(QvString(u"\\AcVar Login"));
  // The host is itself a field, so the child goes into its own child list and the name may be
  // empty.
  made->setField(QvString(), child.get());
  QvDbLinePtr line = make<QvDbLine>();
  made->setObjectIds({line->objectId()});
  QvValuePtr value = QvValue::newInstance();
  value->setString(QvString(u"17"));
  made->setData(QvString(u"k"), value);
  made->setValueText(QvString(u"5/1/2024"));
  for (int version : {kR2004, kR2010}) {
    SCOPED_TRACE(version);
    // Both copies refer to objects of the same database, which is why the child and object ids
    // below can be compared directly. The format is not compared, since 2010 files none.
    for (const QvDbFieldPtr& copy : {dwgRecordCopy(*made, version), fromDxf(ownItems(*made, version), version)}) {
      SCOPED_TRACE(entityNarrow(copy->valueText()));
      EXPECT_EQ(copy->evaluatorId(), QvString(u"AcVar"));
      EXPECT_EQ(copy->fieldCode(), made->fieldCode());
      EXPECT_EQ(copy->childCount(), 1);
      EXPECT_EQ(copy->childId(0), child->objectId());
      EXPECT_EQ(copy->objectIds(), std::vector<QvDbObjectId>{line->objectId()});
      EXPECT_EQ(copy->state(), made->state());
      EXPECT_EQ(copy->evaluationStatus(), made->evaluationStatus());
      EXPECT_EQ(copy->valueText(), QvString(u"5/1/2024"));
      ASSERT_TRUE(copy->getData(QvString(u"k")));
      EXPECT_EQ(copy->getData(QvString(u"k"))->stringValue(), QvString(u"17"));
    }
  }
}

// The child count says how many child groups are taken; more are passed over.
TEST_F(FieldTest, TheChildCountLimitsTheChildrenTaken) {
  QvDbFieldPtr a = field(), b = field(), c = field();
  // Ids are recorded as the address of their stub, so such items mean something only while this
  // database is alive. The 360 placed ahead of the count must add no extra child: with a count of
  // 2, the three that follow yield a and b, and c is passed over.
  std::vector<RecordedItem> items = {{.code = 1, .text = QvString(u"_text")},
                                     {.code = 360, .integer = std::int64_t(std::uintptr_t(a->objectId().stub()))},
                                     {.code = 90, .integer = 2}};
  for (const QvDbFieldPtr& f : {a, b, c})
    items.push_back({.code = 360, .integer = std::int64_t(std::uintptr_t(f->objectId().stub()))});
  QvDbFieldPtr read = fromDxf(items, kR2010);
  ASSERT_EQ(read->childCount(), 2);
  EXPECT_EQ(read->childId(0), a->objectId());
  EXPECT_EQ(read->childId(1), b->objectId());
}

TEST_F(FieldTest, SettingACodeTakesTheEvaluatorAndTheFormatFromIt) {
  QvDbFieldPtr made = field(QvString(u"\\AcVar Date \\f \"M/d/yyyy\""));
  EXPECT_EQ(made->evaluatorId(), QvString(u"AcVar"));
  EXPECT_EQ(made->getFormat(), QvString(u"M/d/yyyy"));
  QvValuePtr value;
  // The value can be had before any evaluation, and it already carries the format taken from the
  // code.
  EXPECT_EQ(made->getValue(value), 0u);
  EXPECT_EQ(value->format(), QvString(u"M/d/yyyy"));
  // Nothing evaluates fields yet: no evaluator is found.
  EXPECT_EQ(made->evaluationStatus(), kQvFieldEvaluatorNotFound);
  // The failed search for an evaluator changes the status but not the state; with a loader
  // registered, the same step ends in the evaluated state, as the engine test shows.
  EXPECT_EQ(made->state(), kQvFieldStateInitial);
}

TEST_F(FieldTest, CodeForms) {
  QvDbFieldPtr made = field();
  made->setFieldCode(QvString(u"\\AcVar Date \\f \"M/d\""));
  made->setValueText(QvString(u"5/1"));
  struct Case {
    std::int32_t options;
    const char16_t* code;
  };
  // The options are bits that combine: 0x10 wraps the result in %< and >%, 0x2 gives the value's
  // text in place of the code, and 0x12 does both, turning 5/1 into %<5/1>%. 0x40 leaves out the
  // evaluator's name and the format switch, so just Date remains.
  for (const Case& c : {Case{0, u"\\AcVar Date \\f \"M/d\""}, Case{0x10, u"%<\\AcVar Date \\f \"M/d\">%"},
                        Case{0x2, u"5/1"}, Case{0x12, u"%<5/1>%"}, Case{0x40, u"Date"}, Case{0x20, u""}}) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(made->fieldCode(c.options), QvString(c.code));
  }
  // A value that shows no text shows dashes when wrapped.
  QvDbFieldPtr empty = field();
  empty->setFieldCode(QvString(u"x"));
  EXPECT_EQ(empty->fieldCode(0x12), QvString(u"%<---->%"));
  // Object placeholders become the objects' ids.
  QvDbLinePtr line = make<QvDbLine>();
  QvDbFieldPtr pointing = field();
  pointing->setFieldCode(QvString(u"\\AcObjProp Object(%<\\_ObjIdx 0>%).Length"));
  // The ids are set after the code, and the placeholder still finds its object: the number in it
  // is an index into this list, looked up when the code is asked for.
  pointing->setObjectIds({line->objectId()});
  // The id is written as its handle in decimal, not in the hexadecimal form usual for handles: a
  // handle of 2A would appear as 42.
  const QvString expected = QvString(u"\\AcObjProp Object(")
                                .append(QvString(std::to_string(std::uint64_t(line->objectId().handle())).c_str(), QvCodePageId(0)))
                                .append(QvString(u").Length"));
  EXPECT_EQ(pointing->fieldCode(1), expected);
}

// A text field shows its children's texts in their places; its checksum is over that text.
TEST_F(FieldTest, AChangedTextFieldStoresItsTextOnClose) {
  // 590 is 97*1 + 98*2 + 99*3, each character's code times its place counted from 1, so the same
  // letters in another order give a different sum.
  EXPECT_EQ(qvFieldTextChecksum(QvString(u"abc")), 590.0);
  QvDbFieldPtr child = field(QvString(u"\\AcVar Login"));
  child->setValueText(QvString(u"anna"));
  QvDbObjectId textId;
  {
    // The inner scope matters: the text is stored when the last pointer lets the field close, so
    // just the id is carried out and the field is opened anew below.
    QvDbFieldPtr text = field();
    std::vector<QvDbField*> children = {child.get()};
    // The index in the placeholder counts into children, so 0 stands for the child whose text is
    // anna.
    text->setFieldCode(QvString(u"by %<\\_FldIdx 0>%"), kQvFieldCodeTextField, &children);
    textId = text->objectId();
  }
  QvDbFieldPtr text(textId.safeOpenObject(kQvDbForRead));
  EXPECT_TRUE(text->isTextField());
  EXPECT_EQ(text->valueText(), QvString(u"by anna"));
  EXPECT_EQ(text->state(), kQvFieldStateTextStored);
  EXPECT_EQ(text->getData(QvString(kQvFieldTextChecksumKey))->realValue(), qvFieldTextChecksum(QvString(u"by anna")));
  QvDbFieldListPtr list = qvOpenFieldList(database_.get(), kQvDbForRead);
  ASSERT_TRUE(list);
  // Closing has also listed the field, as the last entry.
  EXPECT_EQ(list->fieldAt(list->fieldCount() - 1), textId);
}

// ---- fields on objects

class ObjectFieldsTest : public FieldTest {
 protected:
  // Opens the dictionary afresh for each call; the pointer is gone at the end of the caller's
  // expression, so the dictionary isn't held open across calls that change it.
  QvDbDictionaryPtr named() {
    return QvDbDictionaryPtr(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  }
};

TEST_F(ObjectFieldsTest, AttachingMakesTheDictionariesAndRemovingTheLastDropsTheFieldDictionary) {
  QvDbLinePtr line = make<QvDbLine>();
  EXPECT_FALSE(line->hasFields());
  EXPECT_FALSE(named()->hasName(QvString(u"ACAD_FIELDLIST")));
  // These fields are not added to the database first: setField does that and returns the id they
  // receive.
  QvDbFieldPtr first = QvDbField::newInstance();
  QvDbFieldPtr second = QvDbField::newInstance();
  const QvDbObjectId firstId = line->setField(QvString(u"Text"), first.get());
  const QvDbObjectId secondId = line->setField(QvString(u"Other"), second.get());
  EXPECT_FALSE(line->extensionDictionary().isNull());
  EXPECT_TRUE(line->hasFields());
  // Names are matched without regard to case: stored as Text, found as TEXT.
  EXPECT_EQ(line->fieldId(QvString(u"TEXT")), firstId);
  EXPECT_EQ(line->openField(QvString(u"other"), kQvDbForRead)->objectId(), secondId);
  QvDbDictionaryPtr fields(line->openFieldDictionary(kQvDbForRead));
  EXPECT_TRUE(fields->isTreatElementsAsHard());
  QvDbFieldListPtr list = qvOpenFieldList(database_.get(), kQvDbForRead);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->fieldCount(), 2);
  // Both are let go here because the removals below have to change the field list and the field
  // dictionary.
  list.release();
  fields.release();

  // An unknown name is no error; it yields a null id and changes nothing.
  EXPECT_TRUE(line->removeFieldByName(QvString(u"nothing")).isNull());
  EXPECT_EQ(line->removeFieldByName(QvString(u"text")), firstId);
  EXPECT_TRUE(line->hasFields());
  line->removeField(secondId);
  EXPECT_FALSE(line->hasFields());
  // Removing the last field takes away the field dictionary alone. The extension dictionary stays,
  // and the field list remains in the drawing, empty.
  EXPECT_FALSE(line->extensionDictionary().isNull());
  EXPECT_EQ(qvOpenFieldList(database_.get(), kQvDbForRead)->fieldCount(), 0);
}

// A field as host keeps its child itself: no dictionary, but the child is listed.
TEST_F(ObjectFieldsTest, AFieldKeepsItsChildrenInItsOwnList) {
  QvDbFieldPtr parent = field();
  QvDbFieldPtr child = QvDbField::newInstance();
  const QvDbObjectId childId = parent->setField(QvString(u"ignored"), child.get());
  EXPECT_EQ(child->ownerId(), parent->objectId());
  EXPECT_TRUE(parent->extensionDictionary().isNull());
  EXPECT_EQ(parent->childCount(), 1);
  EXPECT_EQ(qvOpenFieldList(database_.get(), kQvDbForRead)->fieldAt(0), childId);
  // Removal clears the child's owner as well as the parent's entry, while the child itself can
  // still be used through its pointer.
  parent->removeField(childId);
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_TRUE(child->ownerId().isNull());
}

TEST_F(ObjectFieldsTest, EntriesOfAnotherKindAreRefused) {
  {
    // The scope closes the dictionary, open for writing here, before setField needs to look up the
    // field list in it.
    QvDbDictionaryPtr dictionary(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
    dictionary->putEntry(QvString(u"ACAD_FIELDLIST"), xrecord.get());
  }
  QvDbLinePtr line = make<QvDbLine>();
  QvDbFieldPtr made = QvDbField::newInstance();
  try {
    line->setField(QvString(u"Text"), made.get());
    FAIL() << "attached";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 63u);
  }
  QvDbLinePtr other = make<QvDbLine>();
  try {
    other->setField(QvString(u"Text"), other.get());
    FAIL() << "attached a line";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 63u);
  }
}

// Saved as R2000 without round-trip data, fields leave their dictionary and the field list
// leaves the named objects dictionary; a child field goes with its parent (its owner is no
// dictionary). With round-trip data, or for 2004, everything stays.
TEST_F(ObjectFieldsTest, SavingAsR2000WithoutRoundTripDataDropsFields) {
  // A separate services object lets the test change SAVEROUNDTRIP without touching the fixture's.
  // It dies with the test, so the earlier one is put back at the end.
  QvStaticRxObject<QvDbHostAppServices> services;
  QvDbHostAppServices* before = database_->appServices();
  database_->setAppServices(&services);
  struct Case {
    bool roundTrip;
    int version;
    bool kept;
  };
  // The cases share one database, and the one that drops the field list comes last, after two that
  // expect the list to stay.
  for (const Case& c : {Case{true, kR2000, true}, Case{false, kR2004, true}, Case{false, kR2000, false}}) {
    SCOPED_TRACE(std::to_string(c.version) + (c.roundTrip ? " round trip" : ""));
    services.writeSAVEROUNDTRIP(c.roundTrip);
    QvDbLinePtr line = make<QvDbLine>();
    QvDbFieldPtr text = QvDbField::newInstance();
    line->setField(QvString(u"Text"), text.get());
    QvDbFieldPtr child = QvDbField::newInstance();
    text->setField(QvString(), child.get());
    // Taken before the save step, so that the dictionary can be opened by id afterwards, even when
    // its entry has been dropped.
    const QvDbObjectId fieldsId = line->fieldDictionaryId();
    for (QvDbObject* object : std::initializer_list<QvDbObject*>{child.get(), text.get()})
      object->impl()->prepareForSave(object, 0, c.version);
    QvDbFieldListPtr list = qvOpenFieldList(database_.get(), kQvDbForWrite);
    ASSERT_TRUE(list);
    list->impl()->prepareForSave(list.get(), 0, c.version);
    // The list must be closed before the named objects dictionary is asked whether it still holds
    // it.
    list.release();
    EXPECT_EQ(QvDbDictionaryPtr(fieldsId.safeOpenObject(kQvDbForRead))->entryCount(), c.kept ? 1 : 0);
    EXPECT_EQ(named()->hasName(QvString(u"ACAD_FIELDLIST")), c.kept);
    EXPECT_EQ(child->ownerId(), text->objectId());
  }
  database_->setAppServices(before);
}

// ---- the field list

class FieldListTest : public FieldTest {};

TEST_F(FieldListTest, ListsEachFieldOnceAndRemovesInPlace) {
  QvDbFieldListPtr list = add<QvDbFieldList>();
  QvDbFieldPtr a = field(), b = field(), c = field();
  // The second a is ignored, which leaves a, b, c. Removing b later closes the gap without
  // reordering, so c moves from place 2 to place 1.
  for (const QvDbFieldPtr& f : {a, b, a, c}) list->addField(f->objectId());
  EXPECT_EQ(list->fieldCount(), 3);
  // Removing a field that was never listed returns 0 and leaves the list alone.
  EXPECT_EQ(list->removeField(field()->objectId()), 0u);
  EXPECT_EQ(list->fieldCount(), 3);
  list->removeField(b->objectId());
  ASSERT_EQ(list->fieldCount(), 2);
  EXPECT_EQ(list->fieldAt(0), a->objectId());
  EXPECT_EQ(list->fieldAt(1), c->objectId());
}

// The count group is not used: the ids that come are; ids that name nothing are dropped.
TEST_F(FieldListTest, DxfTakesTheIdsThatCome) {
  QvDbFieldPtr a = field(), b = field();
  auto idItem = [](const QvDbFieldPtr& f) {
    return RecordedItem{.code = 330, .integer = std::int64_t(std::uintptr_t(f->objectId().stub()))};
  };
  // The count says 3, but one of the three ids is null, so two fields remain in the order they
  // came.
  QvDbFieldListPtr read = dxfObject<QvDbFieldList>({{.code = 100, .text = QvString(u"AcDbIdSet")},
                                                    {.code = 90, .integer = 3},
                                                    idItem(a),
                                                    {.code = 330, .integer = 0},
                                                    idItem(b),
                                                    {.code = 100, .text = QvString(u"AcDbFieldList")}});
  EXPECT_EQ(read->fieldCount(), 2);
  QvDbFieldListPtr copy = dwgRecordCopy(*read, kR2010);
  EXPECT_EQ(copy->fieldCount(), 2);
  EXPECT_EQ(copy->fieldAt(1), b->objectId());
}

// ---- the engine

class CountingEvaluator : public QvFdFieldEvaluator {
 public:
  // Keeps the pointer, not a copy, so the id must outlive the evaluator; the tests pass literals.
  explicit CountingEvaluator(const char16_t* id) : id_(id) {}
  QvString evaluatorId() const override { return QvString(id_); }
  QvString evaluatorIdFor(QvDbField*) override { return QvString(id_); }
  QvResultCode initialize(QvDbField*) override { return eQvOk; }
  // Reporting success here is what lets a field reach the evaluated state as soon as its code is
  // set, before evaluate is called.
  QvResultCode compile(QvDbField*, QvDbDatabase*, QvFdFieldResult* result) override {
    result->setEvaluationStatus(kQvFieldEvaluationSuccess);
    return eQvOk;
  }
  // The value is the evaluator's own id, so a field's text tells which evaluator produced it.
  QvResultCode evaluate(QvDbField*, std::int32_t, QvDbDatabase*, QvFdFieldResult* result) override {
    QvValuePtr value = QvValue::newInstance();
    value->setString(QvString(id_));
    result->setFieldValue(value);
    result->setEvaluationStatus(kQvFieldEvaluationSuccess);
    return eQvOk;
  }
  QvResultCode format(QvDbField*, QvString&) override { return eQvOk; }

 private:
  const char16_t* id_;
};

// Offers one evaluator under one id. It does not own the evaluator, which must live as long as the
// loader is registered.
class OneLoader : public QvFdFieldEvaluatorLoader {
 public:
  OneLoader(const char16_t* id, QvFdFieldEvaluator* evaluator) : id_(id), evaluator_(evaluator) {}
  // Null for any other id tells the engine that this loader has nothing to offer, so the next one
  // can be asked.
  QvFdFieldEvaluator* evaluatorById(const QvString& id) override { return id == QvString(id_) ? evaluator_ : nullptr; }
  // Accepts any field without looking at its code and reports its own id through the reference.
  QvFdFieldEvaluator* evaluatorForField(QvDbField*, QvString& id) override {
    id = QvString(id_);
    return evaluator_;
  }

 private:
  const char16_t* id_;
  QvFdFieldEvaluator* evaluator_;
};

class FieldEngineTest : public FieldTest {};

TEST_F(FieldEngineTest, LoadersAreAskedInRegistrationOrder) {
  QvFdFieldEnginePtr engine = qvFieldEngineModule();
  ASSERT_TRUE(engine);
  // Evaluators and loaders live on the stack, while the engine is shared with other tests, so both
  // loaders must be unregistered before this function ends.
  QvStaticRxObject<CountingEvaluator> first(u"first"), second(u"second");
  QvStaticRxObject<OneLoader> a(u"AcVar", &first), b(u"AcVar", &second);
  engine->registerEvaluatorLoader(&a);
  // Registering the same loader again adds no second entry: three calls give a count of 2, and
  // index 2 is already past the end and yields null.
  engine->registerEvaluatorLoader(&a);
  engine->registerEvaluatorLoader(&b);
  EXPECT_EQ(engine->evaluatorLoaderCount(), 2);
  EXPECT_EQ(engine->evaluatorLoader(2), nullptr);
  // Both loaders answer to AcVar; a was registered first, so its evaluator is the one found.
  EXPECT_EQ(engine->findEvaluatorById(QvString(u"AcVar")), &first);
  EXPECT_EQ(engine->findEvaluatorById(QvString(u"None")), nullptr);

  QvDbFieldPtr made = field(QvString(u"\\AcVar Date"));
  EXPECT_EQ(made->state(), kQvFieldStateEvaluated);
  EXPECT_EQ(made->evaluationStatus(), kQvFieldEvaluationSuccess);
  made->evaluate(0);
  EXPECT_EQ(made->valueText(), QvString(u"first"));

  engine->unregisterEvaluatorLoader(&a);
  // A repeated removal does nothing. In particular it leaves b in place, which now answers for
  // AcVar.
  engine->unregisterEvaluatorLoader(&a);
  EXPECT_EQ(engine->evaluatorLoaderCount(), 1);
  EXPECT_EQ(engine->findEvaluatorById(QvString(u"AcVar")), &second);
  engine->unregisterEvaluatorLoader(&b);
  // Setting the same code again repeats the search, so the earlier success is replaced now that no
  // loader is left.
  made->setFieldCode(QvString(u"\\AcVar Date"));
  EXPECT_EQ(made->evaluationStatus(), kQvFieldEvaluatorNotFound);
}

}  // namespace
