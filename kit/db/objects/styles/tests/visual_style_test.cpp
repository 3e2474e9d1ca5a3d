// Visual style objects: the built-in styles of a new database, the DWG and DXF forms before and
// after 2010, and the property operations carried through older files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/objects/styles/visual_style.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_items.h"
#include "kit/gi/visual_style_traits.h"
#include "kit/rx/tests/kit_test_support.h"

namespace visual_style_tests {

constexpr int kR2007 = 27;
constexpr int kR2010 = 29;

class VisualStyleTest : public ObjectTest {
 protected:
  // A style with values off every preset: a brightness with a fraction, wide edge values and
  // one operation other than 1.
  QvDbVisualStylePtr sample() {
    QvDbVisualStylePtr style = add<QvDbVisualStyle>();
    style->assignDescription(QvString(u"Mine"));
    style->assignType(9);
    QvGiVisualStyle& look = style->visualStyleForWrite();
    look.displayStyle().setBrightness(12.75);
    look.edgeStyle().setHaloGap(300, true);
    look.edgeStyle().setIntersectionLinetype(5);
    look.faceStyle().monoColor().setEntityColor(0xC3000003);
    style->styleImpl()->extraReal = 2.5;
    style->assignPropertyOperation(26, 4);
    return style;
  }
  static const QvGiVisualStyle& lookOf(const QvDbVisualStyle& style) { return style.visualStyle(); }
};

TEST_F(VisualStyleTest, ANewDatabaseHoldsTheBuiltInStylesWithTheirPresets) {
  const struct {
    const char16_t* description;
    std::int32_t type;
    bool internalUse;
  } cases[] = {
      {u"Flat", 0, true},         {u"FlatWithEdges", 1, true}, {u"Gouraud", 2, true},
      {u"GouraudWithEdges", 3, true}, {u"2dWireframe", 4, false}, {u"3dWireframe", 5, false},
      {u"3D Hidden", 6, false},   {u"Basic", 7, true},          {u"Realistic", 8, false},
      {u"Conceptual", 9, false},  {u"Dim", 11, true},           {u"Brighten", 12, true},
      {u"Thicken", 13, true},     {u"Linepattern", 14, true},   {u"Facepattern", 15, true},
      {u"ColorChange", 16, true},
  };
  QvDbDictionaryPtr styles(database_->visualStyleDictionaryId().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(styles->entryCount(), int(std::size(cases)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const QvDbObjectPtr opened = styles->openEntry(QvString(c.description), kQvDbForRead);
    const QvDbVisualStylePtr style = QvDbVisualStylePtr::cast(opened.get());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->description(), QvString(c.description));
    EXPECT_EQ(style->type(), c.type);
    EXPECT_EQ(style->isInternalUseOnly(), c.internalUse);
    QvStaticRxObject<QvGiVisualStyleRecord> preset;
    preset.configureForType(c.type);
    EXPECT_TRUE(style->visualStyle().isEqualTo(preset));
  }
}

// The forms by version; a copy (undo, clones) of the 2010 form also keeps what only the older
// forms file, the extra real among it.
TEST_F(VisualStyleTest, DwgFormsKeepTheirWidthsAndTheOperationsOnlyFrom2010) {
  const struct {
    int version;
    double brightness;
    double extraReal;
    std::int16_t operation;
  } cases[] = {
      {kR2000, 12.0, 0.0, 1},
      {kR2007, 12.0, 2.5, 1},
      {kR2010, 12.75, 2.5, 4},
  };
  const QvDbVisualStylePtr source = sample();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const QvDbVisualStylePtr copy = dwgRecordCopy(*source, c.version);
    EXPECT_EQ(copy->description(), QvString(u"Mine"));
    EXPECT_EQ(copy->type(), 9);
    EXPECT_DOUBLE_EQ(lookOf(*copy).displayStyle().brightness(), c.brightness);
    EXPECT_DOUBLE_EQ(copy->styleImpl()->extraReal, c.extraReal);
    EXPECT_EQ(copy->propertyOperation(26), c.operation);
    EXPECT_EQ(lookOf(*copy).edgeStyle().intersectionLinetype(), 5);
    EXPECT_EQ(lookOf(*copy).faceStyle().monoColor().entityColor(), 0xC3000003u);
    // The halo gap is 8 bits wide before 2010.
    EXPECT_EQ(lookOf(*copy).edgeStyle().haloGap(), c.version == kR2010 ? 300 : 300 % 256);
    EXPECT_EQ(lookOf(*copy).edgeStyle().edgeModifiers(), lookOf(*source).edgeStyle().edgeModifiers());
  }
}

TEST_F(VisualStyleTest, DxfFormsWriteOperationsAfterEachPropertyFrom2010) {
  const QvDbVisualStylePtr source = sample();
  for (int version : {kR2000, kR2010}) {
    SCOPED_TRACE(version);
    const std::vector<RecordedItem> items = dxfItems(*source, version);
    const std::vector<int> codes = ownCodes(items);
    const bool form2010 = version == kR2010;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 176), form2010 ? 28 : 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 45), form2010 ? 0 : 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 174), form2010 ? 0 : 1);
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes[0], 2);
    EXPECT_EQ(codes[1], 70);
    const QvDbVisualStylePtr copy = dxfObject<QvDbVisualStyle>(items, version);
    EXPECT_TRUE(lookOf(*copy).isEqualTo(lookOf(*source)));
    EXPECT_EQ(copy->propertyOperation(26), form2010 ? 4 : 1);
    EXPECT_EQ(copy->propertyOperation(25), 1);
  }
}

// The groups' properties are found by their codes; a record read again, its groups in another
// order, gives the same style, and a group no row takes is passed over.
TEST_F(VisualStyleTest, DxfGroupsGiveTheSameStyleReadAgainInAnyOrder) {
  const QvDbVisualStylePtr source = sample();
  for (int version : {kR2000, kR2010}) {
    SCOPED_TRACE(version);
    const std::vector<RecordedItem> items = dxfItems(*source, version);
    const bool form2010 = version == kR2010;
    // The description and type first, then property groups (each with its operation from 2010)
    // in reverse order.
    const std::size_t step = form2010 ? 2 : 1;
    std::vector<RecordedItem> reordered;
    std::size_t head = 0;
    while (head < items.size() && items[head].code != 100) ++head;
    for (std::size_t i = 0; i <= head + 2 && i < items.size(); ++i) reordered.push_back(items[i]);
    std::vector<std::vector<RecordedItem>> groups;
    for (std::size_t i = head + 3; i < items.size();) {
      const std::size_t take = form2010 && i + 1 < items.size() && items[i + 1].code == 176 ? step : 1;
      groups.emplace_back(items.begin() + long(i), items.begin() + long(i + take));
      i += take;
    }
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
      reordered.insert(reordered.end(), group->begin(), group->end());
    RecordedItem foreign;
    foreign.code = 1071;
    foreign.integer = 5;
    reordered.insert(reordered.begin() + long(head + 3), foreign);
    for (const std::vector<RecordedItem>* read : std::vector<const std::vector<RecordedItem>*>{&items, &items, &reordered}) {
      const QvDbVisualStylePtr copy = dxfObject<QvDbVisualStyle>(*read, version);
      EXPECT_TRUE(lookOf(*copy).isEqualTo(lookOf(*source)));
      for (int property = 0; form2010 && property < 28; ++property)
        EXPECT_EQ(copy->propertyOperation(property), source->propertyOperation(property)) << property;
    }
  }
}

// Traits that keep what a drawable hands them.
class VisualStyleTraitsLog : public QvStaticRxObject<QvGiVisualStyleTraits> {
 public:
  void setVisualStyle(QvDbStub* style) override { id = style; }
  QvDbStub* visualStyle() const override { return id; }
  void setVisualStyleData(const QvGiVisualStyle* style) override { data = style; }
  const QvGiVisualStyle* visualStyleData() const override { return data; }
  QvDbStub* id = nullptr;
  const QvGiVisualStyle* data = nullptr;
};
class OtherTraits : public QvStaticRxObject<QvGiDrawableTraits> {};

// Drawing hands visual style traits the style's own parts (not a copy), so a later change of
// the style shows through them; traits of another kind are left alone. No flags either way.
TEST_F(VisualStyleTest, DrawingHandsItsPartsToVisualStyleTraits) {
  const QvDbVisualStylePtr style = sample();
  VisualStyleTraitsLog traits;
  EXPECT_EQ(style->setDrawTraits(&traits), 0u);
  ASSERT_EQ(traits.visualStyleData(), &style->visualStyle());
  style->visualStyleForWrite().displayStyle().setBrightness(-3.0);
  EXPECT_EQ(traits.visualStyleData()->displayStyle().brightness(), -3.0);
  EXPECT_EQ(traits.visualStyle(), nullptr);
  OtherTraits other;
  EXPECT_EQ(style->setDrawTraits(&other), 0u);
}

TEST_F(VisualStyleTest, ARecordWithoutItsMarkerKeepsTheDefaults) {
  RecordedItem description;
  description.code = 2;
  description.text = QvString(u"x");
  const QvDbVisualStylePtr read = dxfObject<QvDbVisualStyle>({description});
  EXPECT_TRUE(read->description().isEmpty());
}

TEST_F(VisualStyleTest, OperationsTravelThroughTheRoundTripRecordOfOlderFiles) {
  const QvDbVisualStylePtr style = sample();
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  EXPECT_TRUE(QvRoundTripItems(style.get()).found());
  style->assignPropertyOperation(26, 1);
  style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
  EXPECT_EQ(style->propertyOperation(26), 4);
  EXPECT_FALSE(QvRoundTripItems(style.get()).found());
  EXPECT_TRUE(style->extensionDictionary().isNull());
  EXPECT_FALSE(style->xData(QvString(u"ACAD")));
}

// The load takes the saved-by mark and the item after it out of the "ACAD" data, wherever the
// mark stands among its items, and keeps every other item and every other application's data;
// data of the mark alone goes whole.
TEST_F(VisualStyleTest, TheLoadTakesTheSavedByMarkOutOfTheExtendedData) {
  database_->registerApplication(u"OTHER");
  using Item = std::pair<int, const char16_t*>;  // a 1001, 1000 or 1070 item (its number as text)
  const Item mark{1000, u"AcDbSavedByObjectVersion"};
  const Item zero{1070, u"0"};
  const auto chainOf = [](const std::vector<Item>& items) {
    QvResBufChainBuilder chain;
    for (const auto& [code, text] : items) {
      if (code == 1070)
        chain.add(code)->setInt16(std::int16_t(std::stoi(std::string(text, text + std::char_traits<char16_t>::length(text)))));
      else
        chain.addText(code, QvString(text));
    }
    return chain.take();
  };
  const auto itemsOf = [](const QvResBufPtr& chain) {
    std::vector<std::pair<int, QvString>> items;
    for (QvResBufPtr item = chain; item; item = item->next())
      items.emplace_back(item->typeCode(), item->typeCode() == 1070 ? QvString().format(u"%d", item->getInt16())
                                                                    : item->getString());
    return items;
  };
  const struct {
    const char* what;
    std::vector<Item> stored;
    std::vector<Item> kept;  // the data after the load (all applications)
  } cases[] = {
      {"the mark alone", {{1001, u"ACAD"}, mark, zero}, {}},
      {"the mark alone, another application after", {{1001, u"ACAD"}, mark, zero, {1001, u"OTHER"}, {1000, u"x"}},
       {{1001, u"OTHER"}, {1000, u"x"}}},
      {"another application before", {{1001, u"OTHER"}, mark, zero, {1001, u"ACAD"}, mark, zero},
       {{1001, u"OTHER"}, mark, zero}},
      {"items after the mark", {{1001, u"ACAD"}, mark, zero, {1000, u"y"}}, {{1001, u"ACAD"}, {1000, u"y"}}},
      {"items before the mark", {{1001, u"ACAD"}, {1070, u"3"}, mark, zero}, {{1001, u"ACAD"}, {1070, u"3"}}},
      {"a text after the mark", {{1001, u"ACAD"}, mark, {1000, u"z"}}, {}},
      {"the mark with nothing after", {{1001, u"ACAD"}, mark}, {}},
      {"the mark twice", {{1001, u"ACAD"}, mark, zero, mark, zero}, {{1001, u"ACAD"}, mark, zero}},
      {"another text", {{1001, u"ACAD"}, {1000, u"AcDbSavedByObjectVersio"}, zero},
       {{1001, u"ACAD"}, {1000, u"AcDbSavedByObjectVersio"}, zero}},
      {"no data", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbVisualStylePtr style = add<QvDbVisualStyle>();
    if (!c.stored.empty()) style->setXData(chainOf(c.stored).get());
    style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
    EXPECT_EQ(itemsOf(style->xData()), itemsOf(chainOf(c.kept)));
  }
}

// The record of an older file holds each operation under the key naming its property:
// "RTVSPropertyOp" and the property's number in decimal digits.
TEST_F(VisualStyleTest, EachOperationStandsUnderTheKeyOfItsNumber) {
  const QvDbVisualStylePtr style = sample();
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  const QvRoundTripItems saved(style.get());
  ASSERT_EQ(saved.size(), 56u);
  for (std::size_t property = 0; property < 28; ++property) {
    SCOPED_TRACE(property);
    const std::string digits = std::to_string(property);
    const std::u16string key = u"RTVSPropertyOp" + std::u16string(digits.begin(), digits.end());
    EXPECT_EQ(saved.at(2 * property)->getString(), QvString(key.c_str()));
  }
  EXPECT_EQ(saved.at(2 * 26 + 1)->getInt16(), 4);
}

TEST_F(VisualStyleTest, ASecondSaveReplacesTheOperationsOfTheFirst) {
  const QvDbVisualStylePtr style = sample();
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  const std::size_t once = QvRoundTripItems(style.get()).size();
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  EXPECT_EQ(QvRoundTripItems(style.get()).size(), once);
  EXPECT_EQ(once, 56u);
  // A save after an operation changed renews it (one that finds the same operations leaves the
  // record as it is).
  style->assignPropertyOperation(26, 2);
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  const QvRoundTripItems saved(style.get());
  ASSERT_EQ(saved.size(), 56u);
  EXPECT_EQ(saved.at(2 * 26 + 1)->getInt16(), 2);
}

// A load keeps a record that also holds newer items; the save after it leaves the record only
// while the record and the operations are as the load left them.
TEST_F(VisualStyleTest, ASaveRenewsOperationsChangedInTheRecordOrTheStyleSinceTheLoad) {
  const QvDbVisualStylePtr style = sample();
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  QvResBufChainBuilder newer;
  newer.addKey(QvString(u"NewerProperty"), 70)->setInt16(9);
  qvAppendRoundTripItems(style.get(), newer.take());
  style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
  ASSERT_EQ(QvRoundTripItems(style.get()).size(), 58u);
  const auto savedOperation = [&] {
    style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
    const QvRoundTripItems saved(style.get());
    EXPECT_EQ(saved.size(), 58u);
    return saved.at(2 * 26 + 1)->getInt16();
  };
  EXPECT_EQ(savedOperation(), 4);
  {
    QvRoundTripItems items(style.get());  // the record edited behind the style
    items.at(2 * 26 + 1)->setInt16(7);
    items.assign(items.chain());
    items.store();
  }
  EXPECT_EQ(savedOperation(), 4);
  style->assignPropertyOperation(26, 2);
  EXPECT_EQ(savedOperation(), 2);
}

// A save that adds the operations after the items of newer properties a record holds also
// keeps the record's items rewritten into the form of the file saved, as rewriting them gives
// (a newer text plain or not); a save into a file of the record's own form keeps none, and a
// change of the items drops what was kept.
TEST_F(VisualStyleTest, ASaveKeepsTheRecordRewrittenIntoTheFormOfItsFile) {
  const auto recordOf = [](const QvDbVisualStylePtr& style) {
    return static_cast<QvDbXrecord*>(QvRoundTripItems(style.get()).record().get())->xrecordImpl();
  };
  const struct {
    const char* what;
    const char16_t* newer;
    int version;
  } cases[] = {{"a plain newer text", u"Newer text", kR2000},
               {"a newer text no code page keeps", u"Newer \u4e2d\\", kR2000},
               {"a file of the record's form", u"Newer text", kR2007}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbVisualStylePtr style = sample();
    QvResBufChainBuilder chain;
    chain.addKey(QvString(u"NewerProperty"), 1)->setString(QvString(c.newer));
    qvAppendRoundTripItems(style.get(), chain.take());
    style->styleImpl()->prepareForSave(style.get(), 0, c.version);
    QvDbXrecordImpl* stored = recordOf(style);
    ASSERT_EQ(stored->form, QvXrecordForm::kWide);
    ASSERT_EQ(QvRoundTripItems(style.get()).size(), 2u + 56u);
    const QvXrecordBytes* kept = stored->keptRewrittenItems(QvXrecordForm::kNarrow);
    if (c.version == kR2007) {
      EXPECT_EQ(kept, nullptr);
      continue;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, QvXrecordForm::kNarrow));
    stored->changeItems();
    EXPECT_EQ(stored->keptRewrittenItems(QvXrecordForm::kNarrow), nullptr);
  }
}

// The walk takes pairs up to the first entry it does not understand; a record that holds more
// than the operations keeps all of it, and a save renews the operations where they stand.
TEST_F(VisualStyleTest, AMalformedRoundTripEntryEndsTheWalk) {
  const QvDbVisualStylePtr style = add<QvDbVisualStyle>();
  QvResBufChainBuilder chain;
  chain.addKey(QvString(u"NewerProperty"), 70)->setInt16(9);
  chain.addKey(QvString(u"RTVSPropertyOp0"), 70)->setInt16(3);
  chain.addKey(QvString(u"RTVSPropertyOp1x"), 70)->setInt16(5);
  chain.addKey(QvString(u"RTVSPropertyOp2"), 70)->setInt16(6);
  qvAppendRoundTripItems(style.get(), chain.take());
  style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
  EXPECT_EQ(style->propertyOperation(0), 3);
  EXPECT_EQ(style->propertyOperation(1), 1);
  EXPECT_EQ(style->propertyOperation(2), 1);
  EXPECT_EQ(QvRoundTripItems(style.get()).size(), 8u);

  style->assignPropertyOperation(0, 4);
  style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
  const QvRoundTripItems saved(style.get());
  ASSERT_EQ(saved.size(), 2u + 56u + 4u);
  EXPECT_EQ(saved.at(0)->getString(), QvString(u"NewerProperty"));
  EXPECT_EQ(saved.at(2)->getString(), QvString(u"RTVSPropertyOp0"));
  EXPECT_EQ(saved.at(3)->getInt16(), 4);
  EXPECT_EQ(saved.at(58)->getString(), QvString(u"RTVSPropertyOp1x"));
}

// The load reads the record where it is stored, in the narrow form of files before 2007 as in
// the wide one; a record some item of which does not read fails as reading it whole does.
TEST_F(VisualStyleTest, TheLoadTakesTheOperationsFromEitherFormAndRefusesADamagedRecord) {
  const auto recordOf = [](const QvDbVisualStylePtr& style) {
    return static_cast<QvDbXrecord*>(QvRoundTripItems(style.get()).record().get())->xrecordImpl();
  };
  const struct {
    const char* what;
    QvXrecordForm form;
    bool damaged;
  } cases[] = {{"wide", QvXrecordForm::kWide, false},
               {"narrow", QvXrecordForm::kNarrow, false},
               {"damaged", QvXrecordForm::kWide, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbVisualStylePtr style = sample();
    style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
    QvDbXrecordImpl* stored = recordOf(style);
    stored->changeItems() = qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, c.form);
    stored->form = c.form;
    if (c.damaged) stored->changeItems().push_back(1);  // half a group code
    style->assignPropertyOperation(26, 1);
    if (c.damaged) {
      EXPECT_EQ(qvCodeThrownBy([&] { style->styleImpl()->convertForVersion(style.get(), 0, kR2000); }), eQvInvalidIndex);
      continue;
    }
    style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
    EXPECT_EQ(style->propertyOperation(26), 4);
    EXPECT_TRUE(style->extensionDictionary().isNull());
  }
}

// A load followed by a save leaves a record whose operations stand each under its own key in
// its place (the load stamps it, whatever items follow the operations), and renews one whose
// keys are out of place, written otherwise or repeated: the save then holds every operation
// the load took, in order, under its own key.
TEST_F(VisualStyleTest, ASaveAfterTheLoadPutsOperationsOutOfPlaceBackInOrder) {
  constexpr int kCount = QvDbVisualStyleImpl::kPropertyCount;
  const auto key = [](int property) {
    QvString text;
    text.format(u"RTVSPropertyOp%d", property);
    return text;
  };
  const struct {
    const char* what;
    int pair;             // the pair given another key (-1: none)
    const char16_t* as;   // that key
    bool after;           // newer items after the operations too
  } cases[] = {{"in place", -1, nullptr, false},
               {"in place, items after", -1, nullptr, true},
               {"keys swapped", 3, u"RTVSPropertyOp4", false},
               {"leading zero", 5, u"RTVSPropertyOp05", true},
               {"repeated key", 6, u"RTVSPropertyOp7", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbVisualStylePtr style = add<QvDbVisualStyle>();
    QvResBufChainBuilder chain;
    chain.addKey(QvString(u"NewerProperty"), 70)->setInt16(9);
    for (int i = 0; i < kCount; ++i) {
      QvString text = key(i);
      if (i == c.pair) text = QvString(c.as);
      if (c.pair == 3 && i == 4) text = key(3);
      chain.addKey(text, 70)->setInt16(std::int16_t(2 + i % 3));
    }
    if (c.after) chain.addKey(QvString(u"NewerAfter"), 70)->setInt16(8);
    qvAppendRoundTripItems(style.get(), chain.take());
    style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
    EXPECT_EQ(style->styleImpl()->held.has_value(), c.pair < 0);
    style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
    const QvRoundTripItems saved(style.get());
    ASSERT_EQ(saved.size(), 2u + 2u * kCount + (c.after ? 2u : 0u));
    for (int i = 0; i < kCount; ++i) {
      EXPECT_EQ(saved.at(2 + 2 * std::size_t(i))->getString(), key(i)) << i;
      EXPECT_EQ(saved.at(3 + 2 * std::size_t(i))->getInt16(), style->propertyOperation(i)) << i;
    }
  }
}

// The load takes the operations from the first key that reads as the first operation's, in
// either form, whatever items before it hold the key's text or what follows the operations:
// a record whose operations stand in their places, followed by keys of no operation of the
// style, is stamped; one where the walk meets a key naming an operation again, or starts at an
// earlier key (a narrow text whose escape reads as the key's), takes them as it meets them
// and is not.
TEST_F(VisualStyleTest, TheLoadStartsAtTheFirstKeyThatReadsAsTheFirstOperations) {
  constexpr int kCount = QvDbVisualStyleImpl::kPropertyCount;
  const auto recordOf = [](QvDbObject* object) {
    return static_cast<QvDbXrecord*>(QvRoundTripItems(object).record().get())->xrecordImpl();
  };
  const struct {
    const char* what;
    QvXrecordForm form;
    const char16_t* textBefore;  // a text item before the operations (null: none)
    const char16_t* keyAfter;    // a key with a value after them (null: none)
    bool escapedKeyBefore;       // a narrow key before them reading as the first operation's
    bool stamped;
    std::int16_t operation0;
  } cases[] = {
      {"in place", QvXrecordForm::kWide, nullptr, nullptr, false, true, 2},
      {"in place, narrow", QvXrecordForm::kNarrow, nullptr, u"RTVSPropertyOp35", false, true, 2},
      {"keys of newer operations after", QvXrecordForm::kWide, nullptr, u"RTVSPropertyOp28", false, true, 2},
      {"the key's text in an item before", QvXrecordForm::kWide, u"RTVSPropertyOp0", nullptr, false, true, 2},
      {"the key's text before, narrow", QvXrecordForm::kNarrow, u"xRTVSPropertyOp0", nullptr, false, true, 2},
      // Texts that miss the key's by a unit, its "y" standing close before the key's own.
      {"near misses before", QvXrecordForm::kWide, u"yyRTVSPropertyXpRTVSPropertyO RTVSProperty", nullptr, false, true, 2},
      {"near misses before, narrow", QvXrecordForm::kNarrow, u"yyRTVSPropertyXpRTVSPropertyO RTVSProperty", nullptr,
       false, true, 2},
      {"a key naming an operation again", QvXrecordForm::kWide, nullptr, u"RTVSPropertyOp0", false, false, 7},
      {"again, narrow", QvXrecordForm::kNarrow, nullptr, u"RTVSPropertyOp0", false, false, 7},
      {"an escaped key before", QvXrecordForm::kNarrow, nullptr, nullptr, true, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbVisualStylePtr style = add<QvDbVisualStyle>();
    QvResBufChainBuilder newer;
    newer.addKey(QvString(u"RTVSPost2010Prop0"), 70)->setInt16(9);
    if (c.textBefore != nullptr) newer.addKey(QvString(u"Note"), 1)->setString(QvString(c.textBefore));
    qvAppendRoundTripItems(style.get(), newer.take());
    QvDbXrecordImpl* stored = recordOf(style.get());
    const QvXrecordBytes newerItems = qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, c.form);
    QvResBufChainBuilder operations;
    for (int i = 0; i < kCount; ++i) {
      QvString key;
      key.format(u"RTVSPropertyOp%d", i);
      operations.addKey(key, 70)->setInt16(std::int16_t(2 + i % 3));
    }
    if (c.keyAfter != nullptr) operations.addKey(QvString(c.keyAfter), 70)->setInt16(7);
    stored->changeItems().clear();
    qvAppendRoundTripItems(style.get(), operations.take());
    QvXrecordBytes items = newerItems;
    if (c.escapedKeyBefore) {
      // 102 "\U+0052TVSPropertyOp0" in the code page of the other narrow texts, then 70 3.
      const std::string text = "\\U+0052TVSPropertyOp0";
      items.insert(items.end(), {102, 0, std::uint8_t(text.size()), 0, newerItems[4]});
      items.insert(items.end(), text.begin(), text.end());
      items.insert(items.end(), {70, 0, 3, 0});
    }
    const QvXrecordBytes operationItems = qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, c.form);
    items.insert(items.end(), operationItems.begin(), operationItems.end());
    stored->changeItems() = items;
    stored->form = c.form;
    if (c.escapedKeyBefore) {
      const QvRoundTripItems read(style.get());
      ASSERT_EQ(read.findKey(QvString(u"RTVSPropertyOp0")), 2u) << "the escape reads as the key";
    }

    style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
    EXPECT_EQ(style->styleImpl()->held.has_value(), c.stamped);
    EXPECT_EQ(style->propertyOperation(0), c.operation0);
    for (int i = 1; i < kCount; ++i) EXPECT_EQ(style->propertyOperation(i), 2 + i % 3) << i;
    EXPECT_EQ(recordOf(style.get())->items(), items) << "the load leaves the record as it is";
  }
}

// The bytes of the first operation's key and its value inside a binary item start no
// operations: the load takes them from the key items of the record alone, in either form.
TEST_F(VisualStyleTest, TheFirstKeysBytesInsideABinaryItemStartNoOperations) {
  constexpr int kCount = QvDbVisualStyleImpl::kPropertyCount;
  const auto appendPair = [](QvXrecordBytes& bytes, QvXrecordForm form, int property, std::int16_t value) {
    QvString key;
    key.format(u"RTVSPropertyOp%d", property);
    QvResBufChainBuilder pair;
    pair.addKey(key, 70)->setInt16(value);
    for (QvResBufPtr item = pair.take(); item; item = item->next()) qvXrecordAppendItem(bytes, form, *item);
  };
  const struct {
    const char* what;
    QvXrecordForm form;
    bool ownFirstKey;  // the record's own first key after the binary item
  } cases[] = {{"wide, no key of its own", QvXrecordForm::kWide, false},
               {"narrow, no key of its own", QvXrecordForm::kNarrow, false},
               {"wide, its own key after", QvXrecordForm::kWide, true},
               {"narrow, its own key after", QvXrecordForm::kNarrow, true}};
  const std::int16_t untouched = add<QvDbVisualStyle>()->propertyOperation(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvXrecordBytes inside;
    appendPair(inside, c.form, 0, 7);
    QvBinaryData chunk;
    for (const std::uint8_t byte : inside) chunk.append(byte);
    QvXrecordBytes items;
    qvXrecordAppendChunk(items, 310, chunk);
    for (int i = c.ownFirstKey ? 0 : 1; i < kCount; ++i) appendPair(items, c.form, i, std::int16_t(2 + i % 3));
    const QvDbVisualStylePtr style = add<QvDbVisualStyle>();
    QvResBufChainBuilder newer;
    newer.addKey(QvString(u"RTVSPost2010Prop0"), 70)->setInt16(9);
    qvAppendRoundTripItems(style.get(), newer.take());
    QvDbXrecordImpl* stored = static_cast<QvDbXrecord*>(QvRoundTripItems(style.get()).record().get())->xrecordImpl();
    stored->changeItems() = items;
    stored->form = c.form;

    style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
    EXPECT_TRUE(style->styleImpl()->held.has_value());
    for (int i = 0; i < kCount; ++i)
      EXPECT_EQ(style->propertyOperation(i), c.ownFirstKey ? 2 + i % 3 : untouched) << i;
    EXPECT_EQ(stored->items(), items) << "the load leaves the record as it is";
  }
}

// A record the load found holding no operations (only newer items) gets the operations added
// by the save after the load just as by a save that reads the record again, whether the record
// and the operations are as the load left them or changed since.
TEST_F(VisualStyleTest, ASaveAfterTheLoadAddsOperationsToARecordOfNoneAsAReadingSaveDoes) {
  const struct {
    const char* what;
    QvXrecordForm form;
    bool operationChanged;   // an operation assigned after the load
    bool recordGotOperations;  // operations put into the record after the load, before the rest
    bool stamped;            // the load stamps the record as holding none
  } cases[] = {{"wide", QvXrecordForm::kWide, false, false, true},
               {"narrow", QvXrecordForm::kNarrow, false, false, true},
               {"operation changed", QvXrecordForm::kWide, true, false, true},
               {"record given operations", QvXrecordForm::kWide, false, true, true}};
  const auto saved = [&](const auto& c, bool reading) {
    const QvDbVisualStylePtr style = sample();
    QvResBufChainBuilder newer;
    newer.addKey(QvString(u"RTVSPost2010Prop0"), 70)->setInt16(9);
    newer.addKey(QvString(u"RTVSPost2010PropOp0"), 70)->setInt16(2);
    qvAppendRoundTripItems(style.get(), newer.take());
    auto* stored = static_cast<QvDbXrecord*>(QvRoundTripItems(style.get()).record().get())->xrecordImpl();
    stored->changeItems() = qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, c.form);
    stored->form = c.form;
    style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
    EXPECT_EQ(style->styleImpl()->held.has_value(), c.stamped);
    if (reading) style->styleImpl()->held.reset();
    if (c.operationChanged) style->assignPropertyOperation(3, 5);
    if (c.recordGotOperations) {
      QvResBufChainBuilder operations;
      for (int i = 0; i < QvDbVisualStyleImpl::kPropertyCount; ++i) {
        QvString key;
        key.format(u"RTVSPropertyOp%d", i);
        operations.addKey(key, 70)->setInt16(3);
      }
      qvPrependRoundTripItems(style.get(), operations.take());
    }
    style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
    const auto* record = static_cast<QvDbXrecord*>(QvRoundTripItems(style.get()).record().get())->xrecordImpl();
    return std::pair(record->form, record->items());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto stamped = saved(c, false);
    const auto read = saved(c, true);
    EXPECT_EQ(stamped.first, read.first);
    EXPECT_EQ(stamped.second, read.second);
    EXPECT_GT(stamped.second.size(), 0u);
  }
}


// The save's operations added to a record of none, written from the record's bytes, against
// the append of the operations' chain to the same record: equal bytes whatever the form, items
// the copy rewrites (a bool stored as 5, a real that is no number), a text beyond ASCII, a key
// of an operation out of its place (whose group the append replaces), in either form or
// spelled with an escape that reads as it, operations that take both bytes of their value,
// and whether the load's stamp or a look at the record finds no operations.
TEST_F(VisualStyleTest, OperationsAddedToARecordOfNoneAreTheAppendOfTheirChain) {
  const auto recordOf = [](QvDbObject* object) {
    return static_cast<QvDbXrecord*>(QvRoundTripItems(object).record().get())->xrecordImpl();
  };
  const auto putLittleEndian = [](QvXrecordBytes& bytes, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
  };
  const struct {
    const char* what;
    QvXrecordForm form;
    bool rewritten;      // a bool of 5 and a real that is no number after the newer items
    bool strayKey;       // an operation's key alone, out of its place
    bool reading;        // the stamp dropped: the save looks at the record
    bool escapedKey = false;  // a narrow key alone whose escape reads as an operation's
    bool twoByteOperations = false;  // operations below 0 and above 255 assigned after the load
  } cases[] = {{"operations of two bytes", QvXrecordForm::kWide, false, false, false, false, true},
               {"operations of two bytes, narrow", QvXrecordForm::kNarrow, false, false, false, false, true},
               {"wide", QvXrecordForm::kWide, false, false, false},
               {"narrow", QvXrecordForm::kNarrow, false, false, false},
               {"rewritten items", QvXrecordForm::kWide, true, false, false},
               {"rewritten items, narrow", QvXrecordForm::kNarrow, true, false, true},
               {"stray operation key", QvXrecordForm::kWide, false, true, false},
               {"stray operation key, narrow", QvXrecordForm::kNarrow, false, true, false},
               {"escaped operation key", QvXrecordForm::kNarrow, false, false, false, true},
               {"escaped operation key, read again", QvXrecordForm::kNarrow, false, false, true, true},
               {"read again", QvXrecordForm::kWide, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbVisualStylePtr style = sample();
    QvResBufChainBuilder newer;
    newer.addKey(QvString(u"RTVSPost2010Prop0"), 70)->setInt16(9);
    newer.addKey(QvString(u"NewerText"), 1)->setString(QvString(u"caf\u00e9"));
    if (c.strayKey) newer.addKey(QvString(u"RTVSPropertyOp5"), 70)->setInt16(3);
    newer.addKey(QvString(u"NewerAfter"), 70)->setInt16(8);
    qvAppendRoundTripItems(style.get(), newer.take());
    QvDbXrecordImpl* stored = recordOf(style.get());
    stored->changeItems() = qvXrecordConvertItems(stored->items(), QvXrecordForm::kWide, c.form);
    stored->form = c.form;
    if (c.escapedKey) {
      // 102 "\U+0052TVSPropertyOp5" in the code page of the first text, then 70 3.
      const std::string text = "\\U+0052TVSPropertyOp5";
      QvXrecordBytes& items = stored->changeItems();
      items.insert(items.end(), {102, 0, std::uint8_t(text.size()), 0, items[4]});
      items.insert(items.end(), text.begin(), text.end());
      items.insert(items.end(), {70, 0, 3, 0});
      ASSERT_EQ(QvRoundTripItems(style.get()).findKey(QvString(u"RTVSPropertyOp5")), 6u) << "the escape reads as the key";
    }
    if (c.rewritten) {
      putLittleEndian(stored->changeItems(), 290, 2);
      stored->changeItems().push_back(5);
      putLittleEndian(stored->changeItems(), 40, 2);
      putLittleEndian(stored->changeItems(), 0x7FF8000000000001ull, 8);
    }
    style->styleImpl()->convertForVersion(style.get(), 0, kR2000);
    ASSERT_TRUE(QvRoundTripItems(style.get()).found());
    if (c.reading) style->styleImpl()->held.reset();
    if (c.twoByteOperations) {
      style->assignPropertyOperation(0, -3);
      style->assignPropertyOperation(27, 0x1234);
    }

    // The simple form: the same record given the operations' chain by the append.
    const QvDbVisualStylePtr other = add<QvDbVisualStyle>();
    qvAppendRoundTripItems(other.get(), QvResBuf::create(70));
    QvDbXrecordImpl* copy = recordOf(other.get());
    copy->changeItems() = recordOf(style.get())->items();
    copy->form = c.form;
    QvResBufChainBuilder operations;
    for (int i = 0; i < QvDbVisualStyleImpl::kPropertyCount; ++i) {
      QvString key;
      key.format(u"RTVSPropertyOp%d", i);
      operations.addKey(key, 70)->setInt16(style->propertyOperation(i));
    }
    qvAppendRoundTripItems(other.get(), operations.take());

    style->styleImpl()->prepareForSave(style.get(), 0, kR2000);
    EXPECT_EQ(recordOf(style.get())->form, c.form);
    EXPECT_EQ(recordOf(style.get())->items(), recordOf(other.get())->items());
    EXPECT_EQ(QvRoundTripItems(style.get()).size(), 6u + (c.rewritten ? 2u : 0u) + 56u);
  }
}

}  // namespace visual_style_tests
