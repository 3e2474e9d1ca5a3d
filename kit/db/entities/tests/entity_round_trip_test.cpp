// What an entity read from an older file finds in its "ACAD" items: the hatches it bounds
// listed in an "ASC_BOUNDS" section become its reactors again and the section goes, next to
// the other round-trip items; the items of a block reference standing for a hatch stay.
#include "kit/db/entities/tests/entity_test_support.h"

#include <cstdio>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/color.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/line.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class EntityRoundTripTest : public EntityTest {
 protected:
  // One item per entry: "{" and "}" are braces, "#h" a handle (h hexadecimal), "=n" a 16-bit
  // value, anything else a text.
  static QvResBufPtr acadItems(const std::vector<std::string>& entries) {
    QvResBufPtr head = QvResBuf::create(kQvXDataAppName);
    head->setString(QvString(u"ACAD"));
    QvResBuf* last = head.get();
    for (const std::string& entry : entries) {
      const bool brace = entry == "{" || entry == "}";
      const int code = brace ? kQvXDataControl
                       : entry[0] == '#' ? kQvXDataHandle
                       : entry[0] == '=' ? kQvXDataInt16
                                         : kQvXDataText;
      QvResBufPtr item = QvResBuf::create(code);
      if (code == kQvXDataHandle) item->setHandle(QvDbHandle(std::stoull(entry.substr(1), nullptr, 16)));
      else if (code == kQvXDataInt16) item->setInt16(std::int16_t(std::stoi(entry.substr(1))));
      else item->setString(QvString(std::u16string(entry.begin(), entry.end()).c_str()));
      last = last->setNext(item.get());
    }
    return head;
  }
  // The entries of entity's "ACAD" items (after the application), as acadItems takes them; a
  // 32-bit value, which acadItems does not make, as "#" and its decimal.
  static std::vector<std::string> entriesOf(const QvDbObject& entity) {
    std::vector<std::string> entries;
    const QvResBufPtr chain = entity.xData(u"ACAD");
    for (QvResBufPtr item = chain ? chain->next() : QvResBufPtr(); item; item = item->next()) {
      if (item->typeCode() == kQvXDataInt16) entries.push_back("=" + std::to_string(item->getInt16()));
      else if (item->typeCode() == kQvXDataHandle) entries.push_back("#h");
      else if (item->typeCode() == kQvXDataInt32) entries.push_back("#" + std::to_string(item->getInt32()));
      else entries.push_back(entityNarrow(item->getString()));
    }
    return entries;
  }
  static std::string hex(QvDbObjectId id) {
    char text[32];
    std::snprintf(text, sizeof text, "#%llx", static_cast<unsigned long long>(id.handle()));
    return text;
  }
};

}  // namespace

TEST_F(EntityRoundTripTest, HatchBackReferencesBecomeReactors) {
  QvSmartPtr<QvDbLine> hatchA = make<QvDbLine>();
  QvSmartPtr<QvDbLine> hatchB = make<QvDbLine>();
  const std::string a = hex(hatchA->objectId());
  const std::string b = hex(hatchB->objectId());
  const struct {
    const char* what;
    std::vector<std::string> items;
    bool alreadyReactorA;
    std::vector<QvDbObjectId> reactors;
    std::vector<std::string> left;
  } cases[] = {
      {"two hatches", {"ASC_BOUNDS", "{", "=19", a, b, "}"}, false, {hatchA->objectId(), hatchB->objectId()}, {}},
      {"among other items", {"keep", "ASC_BOUNDS", "{", "=19", b, "}", "RTLwPs", "=136", "after"}, false,
       {hatchB->objectId()}, {"keep", "after"}},
      {"a handle that opens nothing", {"ASC_BOUNDS", "{", "=19", "#fffff", a, "}"}, false, {hatchA->objectId()}, {}},
      {"a reactor already", {"ASC_BOUNDS", "{", "=19", a, "}"}, true, {hatchA->objectId()}, {}},
      {"no braces", {"ASC_BOUNDS", a, "next"}, false, {hatchA->objectId()}, {"next"}},
      {"a stand-in's own items",
       {"HATCH", "{", "=19", "ANSI31", "ASC_BOUNDS", "=1", "=2", "=1", a, "}"},
       false,
       {},
       {"HATCH", "{", "=19", "ANSI31", "ASC_BOUNDS", "=1", "=2", "=1", "#h", "}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvDbLine> edge = make<QvDbLine>();
    if (c.alreadyReactorA) edge->addPersistentReactor(hatchA->objectId());
    edge->setXData(acadItems(c.items).get());
    edge->entityImpl()->convertForVersion(edge.get(), 0, kQvDwgVersionR13);
    const QvArray<QvDbObjectId> reactors = edge->persistentReactorIds();
    ASSERT_EQ(reactors.length(), c.reactors.size());
    for (std::size_t i = 0; i < c.reactors.size(); ++i) EXPECT_EQ(reactors[QvArray<QvDbObjectId>::size_type(i)], c.reactors[i]);
    EXPECT_EQ(entriesOf(*edge), c.left);
  }
}

// What a save's preparation leaves in an entity's "ACAD" items for the version: the lineweight
// before R2000 and a true colour up to R2000 as their markers (a save's markers made again),
// the other items kept; an entity with no items and nothing to mark gets none, and the
// entity's graphics count as changed only when they did before.
TEST_F(EntityRoundTripTest, ThePreparationForAnOlderFileMarksWhatTheFileCannotHold) {
  const struct {
    const char* what;
    int version;
    bool lineWeight;
    bool trueColor;
    std::vector<std::string> items;  // empty: no "ACAD" items
    std::vector<std::string> left;   // empty: still none
    bool itemsAfter;
  } cases[] = {
      {"nothing to mark", kR2000, false, false, {}, {}, false},
      {"nothing to mark, other items", kR2000, false, false, {"keep", "=3"}, {"keep", "=3"}, true},
      {"a lineweight R2000 holds", kR2000, true, false, {}, {}, false},
      {"a lineweight for R14", kR14, true, false, {}, {"RTLwPs", "=137"}, true},
      {"a true colour for R2000", kR2000, false, true, {}, {"RTTcAl", "=-28058", "#-1039480802", "$$NoName$$"}, true},
      {"a true colour R2004 holds", kR2004, false, true, {}, {}, false},
      {"an old save's marker made again", kR14, true, false, {"RTLwPs", "=136", "after"}, {"RTLwPs", "=137", "after"},
       true},
      {"an old save's marker, nothing to mark", kR2000, false, false, {"RTLwPs", "=136", "after"}, {"after"}, true},
      {"both for R14, the lineweight's first, before the other items", kR14, true, true, {"keep"},
       {"RTLwPs", "=137", "RTTcAl", "=-28058", "#-1039480802", "$$NoName$$", "keep"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvDbLine> line = make<QvDbLine>();
    if (c.lineWeight) ASSERT_EQ(line->assignLineWeight(35), 0u);
    if (c.trueColor) {
      QvCmColor color;
      color.setRGB(10, 200, 30);
      ASSERT_EQ(line->assignColor(color), 0u);
    }
    if (!c.items.empty()) line->setXData(acadItems(c.items).get());
    line->impl()->clearState(kQvOpenGraphicsModified);
    line->impl()->prepareForSave(line.get(), 0, c.version);
    EXPECT_EQ(entriesOf(*line), c.left);
    EXPECT_EQ(bool(line->xData(u"ACAD")), c.itemsAfter);
    EXPECT_FALSE(line->isModifiedFlag3());
  }
}


// What a load makes of the markers a save for an older file left in the "ACAD" items: the
// lineweight and the true colour come back and the markers go, the other items stay.
TEST_F(EntityRoundTripTest, ALoadTakesBackTheMarkersASaveLeft) {
  const struct {
    const char* what;
    int version;
    bool lineWeight;
    bool trueColor;
  } cases[] = {
      {"a lineweight", kR14, true, false},
      {"a true colour", kR2000, false, true},
      {"both", kR14, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvDbLine> line = make<QvDbLine>();
    if (c.lineWeight) {
      ASSERT_EQ(line->assignLineWeight(35), 0u);
    }
    QvCmColor color;
    color.setRGB(10, 200, 30);
    if (c.trueColor) {
      ASSERT_EQ(line->assignColor(color), 0u);
    }
    const std::uint32_t saved = line->entityImpl()->colorWord;
    line->setXData(acadItems({"keep"}).get());
    line->impl()->prepareForSave(line.get(), 0, c.version);
    ASSERT_EQ(entriesOf(*line).size(), 1u + (c.lineWeight ? 2 : 0) + (c.trueColor ? 4 : 0));
    line->entityImpl()->lineWeight = QvDbEntityImpl::kLineWeightByLayer;
    ASSERT_EQ(line->assignColorIndex(1), 0u);
    const std::uint32_t red = line->entityImpl()->colorWord;
    line->entityImpl()->convertForVersion(line.get(), 0, c.version);
    EXPECT_EQ(line->lineWeight(), c.lineWeight ? 35 : QvDbEntityImpl::kLineWeightByLayer);
    EXPECT_EQ(line->entityImpl()->colorWord, c.trueColor ? saved : red);
    EXPECT_EQ(entriesOf(*line), std::vector<std::string>{"keep"});
  }
}

// A true colour of a colour book keeps its names through an older file: the save marks the
// names with the named flag, and a load ties the entity to the entry of that name again, made
// when the drawing no longer holds it; the marker of a colour without names keeps the word alone.
TEST_F(EntityRoundTripTest, AColourOfABookKeepsItsNamesThroughAnOlderFile) {
  const struct {
    const char* what;
    const char16_t* book;
    bool entryLeft;
    std::vector<std::string> marker;
    const char16_t* namesAfter;
  } cases[] = {
      {"a named colour", u"RAL CLASSIC", true, {"RTTcAl", "=-11674", "#-1039480802", "RAL CLASSIC$RAL 6018"}, u"RAL CLASSIC$RAL 6018"},
      {"its entry gone", u"RAL CLASSIC", false, {"RTTcAl", "=-11674", "#-1039480802", "RAL CLASSIC$RAL 6018"}, u"RAL CLASSIC$RAL 6018"},
      {"no names", nullptr, true, {"RTTcAl", "=-28058", "#-1039480802", "$$NoName$$"}, u""},
  };
  // A named flag beside the text for a colour without names ties nothing: no colour is named
  // "$NoName$$".
  {
    QvSmartPtr<QvDbLine> line = make<QvDbLine>();
    QvCmColor color;
    color.setRGB(10, 200, 30);
    ASSERT_EQ(line->assignColor(color), 0u);
    line->setXData(acadItems({"RTTcAl", "=-11674"}).get());
    QvResBufPtr items = line->xData(u"ACAD");
    QvResBufPtr word = qvNewResBufInt32(kQvXDataInt32, -1039480802);
    QvResBufPtr none = QvResBuf::create(kQvXDataText);
    none->setString(QvString(u"$$NoName$$"));
    word->setNext(none.get());
    items->next()->next()->setNext(word.get());
    line->setXData(items.get());
    line->entityImpl()->convertForVersion(line.get(), 0, kR2000);
    EXPECT_TRUE(line->entityImpl()->colorObjectId.isNull());
    EXPECT_EQ(line->color().namesAsText(), QvString());
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvDbLine> line = make<QvDbLine>();
    QvCmColor color;
    color.setRGB(10, 200, 30);
    if (c.book != nullptr) ASSERT_TRUE(color.setNames(QvString(u"RAL 6018"), QvString(c.book)));
    ASSERT_EQ(line->assignColor(color), 0u);
    const QvDbObjectId entry = line->entityImpl()->colorObjectId;
    line->impl()->prepareForSave(line.get(), 0, kR2000);
    EXPECT_EQ(entriesOf(*line), c.marker);
    line->entityImpl()->colorObjectId.setNull();
    if (!c.entryLeft) {
      QvDbObjectPtr(entry.safeOpenObject(kQvDbForWrite))->erase();
    }
    line->entityImpl()->convertForVersion(line.get(), 0, kR2000);
    EXPECT_EQ(line->color().namesAsText(), QvString(c.namesAfter));
    EXPECT_EQ(line->color().trueColorValue(), color.trueColorValue());
    if (c.entryLeft) EXPECT_EQ(line->entityImpl()->colorObjectId, entry);
  }
}

// A colour of a colour book read from a 2004 DWG record keeps its index beside its colour object:
// written to DXF and marked for an older file it is still the object's colour with its names.
TEST_F(EntityRoundTripTest, ABookColourReadFromADwgRecordIsWrittenAsItsObjectsColour) {
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  QvCmColor color;
  color.setRGB(10, 200, 30);
  ASSERT_TRUE(color.setNames(QvString(u"RAL 6018"), QvString(u"RAL CLASSIC")));
  ASSERT_EQ(line->assignColor(color), 0u);
  QvSmartPtr<QvDbLine> copy = dwgCopy(*line, kR2004);
  ASSERT_EQ(copy->entityImpl()->colorObjectId, line->entityImpl()->colorObjectId);
  std::vector<std::pair<int, std::string>> colourGroups;
  for (const RecordedItem& item : dxfItems(*copy, kR2004)) {
    if (item.code == 420) colourGroups.emplace_back(item.code, std::to_string(item.integer));
    if (item.code == 430) colourGroups.emplace_back(item.code, entityNarrow(item.text));
  }
  EXPECT_EQ(colourGroups, (std::vector<std::pair<int, std::string>>{{420, std::to_string(0x0AC81E)}, {430, "RAL CLASSIC$RAL 6018"}}));
  copy->impl()->prepareForSave(copy.get(), 0, kR2000);
  EXPECT_EQ(entriesOf(*copy), (std::vector<std::string>{"RTTcAl", "=-11674", "#-1039480802", "RAL CLASSIC$RAL 6018"}));
}

// "ACAD" items with nothing for a load to take leave the entity as it is, its graphics no
// longer counted as changed; without such items the graphics stay as they were counted. A
// true-colour marker without its values is met by the save (68) and left by the load.
TEST_F(EntityRoundTripTest, ItemsWithNothingToTakeLeaveTheEntityAsItIs) {
  const struct {
    const char* what;
    std::vector<std::string> items;  // empty: no "ACAD" items
    bool graphicsModifiedAfter;
    QvResultCode saved;
  } cases[] = {
      {"no items", {}, true, 0},
      {"other items", {"keep", "=3", "RTLwPsX", "rttcal"}, false, 0},
      {"a brace among them", {"keep", "{", "}"}, false, 0},
      {"a damaged marker", {"keep", "RTTcAl"}, false, 68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvDbLine> line = make<QvDbLine>();
    if (!c.items.empty()) line->setXData(acadItems(c.items).get());
    line->impl()->setState(kQvOpenGraphicsModified);
    line->entityImpl()->convertForVersion(line.get(), 0, kR2000);
    EXPECT_EQ(line->isModifiedFlag3(), c.graphicsModifiedAfter);
    EXPECT_EQ(entriesOf(*line), c.items);
    EXPECT_EQ(qvCodeThrownBy([&] { line->impl()->prepareForSave(line.get(), 0, kR2000); }), c.saved);
    EXPECT_EQ(entriesOf(*line), c.items);
  }
}
