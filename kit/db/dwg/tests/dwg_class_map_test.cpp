#include "kit/db/dwg/dwg_class_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dwg/tests/dwg_test_support.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// A small built-in table published as the database module does (the module's tests cover the
// full one), the special classes registered under their names, and a file class list.
class DwgClassMap : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    const std::pair<int, const char16_t*> builtIns[] = {
        {17, u"AcDbArc"},         {77, u"AcDbPolyline"},  {78, u"AcDbHatch"},
        {80, u"AcDbPlaceHolder"}, {81, u"AcDbVbaProject"}, {82, u"AcDbLayout"}};
    for (const auto& [number, name] : builtIns)
      table_[std::size_t(number)].emplace(nullptr, nullptr, nullptr, QvString(name), QvString(),
                                          QvString(), QvRxClassFacts{}, QvKeyLessNoCase::asciiHash(name));
    QvDbDwgClassMap::publishBuiltInTable(&table_);
    specials_ = {make(u"AcDbProxyEntity"), make(u"AcDbProxyObject"), make(u"AcDbColor")};
    map_.emplace();
    // What a save as R14 puts into the classes section, and a custom class.
    fileClasses_ = {entry(77), entry(78), entry(80), entry(81), entry(82), make(u"RText")};
  }
  void TearDown() override {
    for (auto cls = made_.rbegin(); cls != made_.rend(); ++cls) qvUnregisterClassDescriptor(*cls);
    QvDbDwgClassMap::publishBuiltInTable(nullptr);
    KitRunTime::TearDown();
  }
  const QvRxClass* entry(int number) const { return &*table_[std::size_t(number)]; }
  QvRxClass* make(const char16_t* name, QvRxClass* parent = nullptr) {
    made_.push_back(qvRegisterClassDescriptor(QvString(name), parent, nullptr, 19, 0, 0,
                                              QvString(), QvString()));
    return made_.back();
  }
  std::string nameOf(std::int16_t number, int version = 23, int maintenance = 0) {
    return qvDwgTestText(map_->classForNumber(number, version, maintenance, fileClasses_)->className());
  }

  QvDbDwgClassMap::BuiltInTable table_;
  std::vector<QvRxClass*> made_;
  struct {
    const QvRxClass* proxyEntity;
    const QvRxClass* proxyObject;
    const QvRxClass* color;
  } specials_{};
  std::optional<QvDbDwgClassMap> map_;
  std::vector<const QvRxClass*> fileClasses_;
};

TEST_F(DwgClassMap, TypeNumbersGiveTheirClasses) {
  EXPECT_EQ(nameOf(17), "AcDbArc");
  EXPECT_EQ(nameOf(82), "AcDbLayout");
  EXPECT_EQ(nameOf(498), "AcDbProxyEntity");
  EXPECT_EQ(nameOf(499), "AcDbProxyObject");
  EXPECT_EQ(nameOf(505), "RText");
  EXPECT_EQ(nameOf(83, 25, 0), "AcDbColor");
  EXPECT_EQ(map_->classNumberOf(fileClasses_[4]), 82);
  EXPECT_EQ(map_->classNumberOf(specials_.proxyObject), 499);
  EXPECT_EQ(map_->classNumberOf(fileClasses_[5]), 0);
  EXPECT_TRUE(map_->isBuiltInEntry(fileClasses_[0]));
  EXPECT_FALSE(map_->isBuiltInEntry(specials_.color));
}

TEST_F(DwgClassMap, BadNumbersGiveTheirCodes) {
  const struct {
    std::int16_t number;
    int version, maintenance;
    QvResultCode code;
  } cases[] = {
      {0, 23, 0, 5},     {83, 23, 0, 169}, {83, 25, 1, 169}, {84, 25, 0, 169},
      {497, 23, 0, 169}, {9, 23, 0, 169},  {506, 23, 0, 169}, {-3, 23, 0, 169},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvDwgTestCode([&] { map_->classForNumber(c.number, c.version, c.maintenance, fileClasses_); }),
              c.code)
        << c.number;
  }
  EXPECT_EQ(qvDwgTestCode([&] { map_->entry(83); }), 5u);
  EXPECT_EQ(qvDwgTestCode([&] { QvDwgFileClasses().numberOf(fileClasses_[5]); }), 38u);
}

// A reader that looks up only the file class of the number read (a file may number its classes
// up to 65535) finds what the whole list gives, and the same codes.
TEST_F(DwgClassMap, OneFileClassGivesWhatTheWholeListGives) {
  const struct {
    std::int16_t number;
    int version;
  } cases[] = {{17, 23}, {82, 23}, {83, 25}, {498, 23}, {499, 23}, {500, 23}, {505, 23},
               {506, 23}, {9, 23},  {0, 23},  {-3, 23},  {84, 25}};
  for (const auto& c : cases) {
    const std::size_t index = std::size_t(c.number - QvDbDwgClassMap::kFirstFileClassNumber);
    const QvRxClass* fileClass = c.number >= 500 && index < fileClasses_.size() ? fileClasses_[index] : nullptr;
    const QvRxClass* whole = nullptr;
    const QvRxClass* one = nullptr;
    const auto wholeCode = qvDwgTestCode([&] { whole = map_->classForNumber(c.number, c.version, 0, fileClasses_); });
    const auto oneCode =
        qvDwgTestCode([&] { one = map_->classForNumberWithFileClass(c.number, c.version, 0, fileClass); });
    EXPECT_EQ(oneCode, wholeCode) << c.number;
    EXPECT_EQ(one, whole) << c.number;
  }
  // A built-in number keeps its own class whatever file class comes with it.
  EXPECT_EQ(map_->classForNumberWithFileClass(17, 23, 0, fileClasses_[5]), entry(17));
}

TEST_F(DwgClassMap, WritersUseFileClassNumbersWhereOlderVersionsLackTheType) {
  const struct {
    int entry;  // index into fileClasses_
    int version;
    int number;
  } cases[] = {
      {0, 21, 500}, {1, 21, 501}, {0, 22, 77}, {1, 23, 78},  // polyline and hatch: R14 only
      {2, 23, 502}, {3, 23, 503}, {4, 23, 504},              // placeholder, VBA project, layout
      {4, 24, 82},  {5, 29, 505},
  };
  const QvDwgFileClasses written(fileClasses_);
  for (const auto& c : cases)
    EXPECT_EQ(map_->classNumberForWrite(fileClasses_[std::size_t(c.entry)], c.version, written), c.number)
        << c.entry << " in " << c.version;
  EXPECT_EQ(map_->classNumberForWrite(map_->entry(17), 21, written), 17);
}

// The number a class is looked up by is the entry holding it, as walking the entries finds it,
// for the built-in classes, the specials, classes of no entry and none; whether a class has a
// number is answered alike without a map.
TEST_F(DwgClassMap, ClassNumbersAreThoseOfTheEntryHoldingTheClass) {
  const auto byWalk = [](const QvDbDwgClassMap& map, const QvRxClass* cls) {
    for (int number = 0; number < QvDbDwgClassMap::kEntryCount; ++number)
      if (cls != nullptr && map.entry(number) == cls) return number;
    return -1;
  };
  std::vector<const QvRxClass*> classes(fileClasses_.begin(), fileClasses_.end());
  classes.insert(classes.end(), {entry(17), specials_.proxyEntity, specials_.proxyObject, specials_.color, nullptr});
  for (const QvRxClass* cls : classes) {
    const int walked = byWalk(*map_, cls);
    EXPECT_EQ(map_->isBuiltInEntry(cls), walked >= 0);
    EXPECT_EQ(QvDbDwgClassMap::numbersAsBuiltIn(cls), map_->classNumberOf(cls) != 0);
    if (walked >= 0) {
      EXPECT_EQ(map_->classNumberOf(cls), walked);
    } else if (cls != specials_.proxyEntity && cls != specials_.proxyObject) {
      EXPECT_EQ(map_->classNumberOf(cls), 0);
    }
  }
}

// Whether a class has a number follows the table and the registrations as they are when asked:
// an entry filled after the table was published (entry 0 never counts), the table withdrawn,
// the proxy classes unregistered or others registered under their names.
TEST_F(DwgClassMap, BuiltInAnswersFollowTheTableAndTheRegistrations) {
  const auto numbered = [](const QvRxClass* cls) { return QvDbDwgClassMap::numbersAsBuiltIn(cls); };
  EXPECT_TRUE(numbered(entry(17)));
  EXPECT_TRUE(numbered(specials_.proxyObject));
  EXPECT_FALSE(numbered(fileClasses_[5]));
  table_[40].emplace(nullptr, nullptr, nullptr, QvString(u"AcDbLate"), QvString(), QvString(), QvRxClassFacts{},
                     QvKeyLessNoCase::asciiHash(u"AcDbLate"));
  EXPECT_TRUE(numbered(entry(40)));
  table_[0].emplace(nullptr, nullptr, nullptr, QvString(u"AcDbNone"), QvString(), QvString(), QvRxClassFacts{},
                    QvKeyLessNoCase::asciiHash(u"AcDbNone"));
  EXPECT_FALSE(numbered(entry(0))) << "number 0 names no class";
  QvDbDwgClassMap::publishBuiltInTable(nullptr);
  EXPECT_FALSE(numbered(entry(17)));
  EXPECT_TRUE(numbered(specials_.proxyEntity));
  QvDbDwgClassMap::publishBuiltInTable(&table_);
  EXPECT_TRUE(numbered(entry(17)));

  const QvRxClass* formerObject = specials_.proxyObject;
  const QvRxClass* formerEntity = specials_.proxyEntity;
  for (const QvRxClass* special : {formerObject, formerEntity}) {
    const auto at = std::find(made_.begin(), made_.end(), special);
    qvUnregisterClassDescriptor(*at);
    made_.erase(at);
  }
  EXPECT_FALSE(numbered(formerObject));
  EXPECT_FALSE(numbered(formerEntity));
  const QvRxClass* object = make(u"ACDBPROXYOBJECT");
  const QvRxClass* entity = make(u"AcDbProxyEntity");
  EXPECT_TRUE(numbered(object));
  EXPECT_TRUE(numbered(entity));
  EXPECT_FALSE(numbered(fileClasses_[5]));
}

// The answers the map keeps are those of the classes, asked once or again, and before the
// entity class is registered as after.
TEST_F(DwgClassMap, KeptEntityAnswersAreTheClassesOwn) {
  const QvRxClass* early = make(u"EarlyObject");
  EXPECT_FALSE(map_->holdsEntities(early));
  QvRxClass* entity = make(u"AcDbEntity");
  // File classes say themselves whether they hold entities.
  QvProxyClass::registerClass();
  const auto fileClass = [](bool entities) {
    QvProxyClassPtr made = QvProxyClass::newInstance();
    made->setEntity(entities);
    return made;
  };
  const QvProxyClassPtr fileEntity = fileClass(true), fileObject = fileClass(false);
  const struct {
    const QvRxClass* cls;
    bool entities;
  } cases[] = {{entity, true}, {make(u"RTextEntity", entity), true}, {make(u"RTextObject"), false},
               {entry(17), false}, {specials_.proxyObject, false}, {early, false},
               {fileEntity.get(), true}, {fileObject.get(), false}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << qvDwgTestText(c.cls->className()) << ", pass " << pass);
      EXPECT_EQ(QvDbDwgClassMap::describesEntities(c.cls), c.entities);
      EXPECT_EQ(map_->holdsEntities(c.cls), c.entities);
    }
  }
  QvProxyClass::unregisterClass();
}

// Answers kept by class stay found as the table doubles, for classes whose addresses differ only
// above the bits a small table looks at as for neighbours; a class never kept has none, and a
// cleared table keeps nothing. Only the addresses count: no class behind them is looked at.
TEST(DwgClassAnswers, EveryKeptAnswerIsFoundThroughGrowth) {
  static char space[1 << 20];
  const auto classAt = [](std::size_t offset) { return reinterpret_cast<const QvRxClass*>(space + offset); };
  std::vector<std::size_t> offsets;
  for (std::size_t k = 0; k < 150; ++k) offsets.push_back(16 * k);
  for (std::size_t k = 1; k < 150; ++k) offsets.push_back(4096 * k + 8);
  QvDwgClassAnswers<int> answers;
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    EXPECT_EQ(answers.find(classAt(offsets[k])), nullptr);
    EXPECT_EQ(answers.keep(classAt(offsets[k]), int(k)), int(k));
  }
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const int* found = answers.find(classAt(offsets[k]));
    ASSERT_NE(found, nullptr) << "offset " << offsets[k];
    EXPECT_EQ(*found, int(k));
  }
  EXPECT_EQ(answers.find(classAt(4096 * 200)), nullptr);
  EXPECT_EQ(answers.find(nullptr), nullptr);
  answers.clear();
  EXPECT_EQ(answers.find(classAt(0)), nullptr);
  EXPECT_EQ(answers.keep(classAt(0), 7), 7);
  EXPECT_EQ(*answers.find(classAt(0)), 7);
}

}  // namespace
