// Saving for R13 and R14: long names shortened and taken back through the long-name group,
// and the hard-ownership flag carried in the "ACAD" extended data.
#include "kit/db/symtab/dictionary_long_names.h"

#include <gtest/gtest.h>

#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/tests/dict_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Names = std::vector<std::string>;

QvResBufPtr dictText(int code, const char16_t* text) {
  QvResBufPtr buffer = QvResBuf::create(code);
  buffer->setString(text);
  return buffer;
}

// The chain's items as "code:value" (texts and 16-bit integers).
std::vector<std::string> dictItems(const QvResBufPtr& chain) {
  std::vector<std::string> items;
  for (QvResBufPtr item = chain; item; item = item->next()) {
    const std::string value = item->typeCode() == 1070 ? std::to_string(item->getInt16())
                                                       : dictNarrow(item->getString());
    items.push_back(std::to_string(item->typeCode()) + ":" + value);
  }
  return items;
}

QvResBufPtr dictChain(std::initializer_list<QvResBufPtr> items) {
  QvResBufPtr head;
  QvResBuf* last = nullptr;
  for (const QvResBufPtr& item : items) {
    if (last == nullptr)
      head = item;
    else
      last->setNext(item.get());
    last = item.get();
  }
  return head;
}

}  // namespace

class DictLongNames : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    qvAssignStandardNames();
  }
  void TearDown() override {
    qvClearStandardNames();
    DictTest::TearDown();
  }
};

TEST_F(DictLongNames, AnR14SaveShortensNamesAndTheGroupGivesThemBack) {
  const char16_t* forty = u"a rather long dictionary entry name x40.";
  const char16_t* fortyToo = u"a rather long dictionary entry name y40.";
  const char16_t* fortyThree = u"a rather long dictionary entry name z40.";
  for (const char16_t* name : {u"layer1", u"KEPT", u"My Style", forty, fortyToo, fortyThree})
    dictPut(name);
  const Names before = dictNames(kQvDictionaryItemOrder);
  dictImpl().prepareForSave(dictionary_.get(), 0, kQvDwgVersionR14);
  EXPECT_EQ(dictNames(kQvDictionaryItemOrder),
            (Names{"LAYER1", "KEPT", "MY_STYLE", "A_RATHER_LONG_DICTIONARY_E",
                   "A_RATHER_LONG_DICTIONARY_0", "A_RATHER_LONG_DICTIONARY_1"}));

  // The pairs the save keeps, through their group form and back.
  std::vector<QvString> longNames;
  for (const std::string& name : before) longNames.push_back(QvString(name.c_str(), kQvCodePageUndefined));
  std::sort(longNames.begin(), longNames.end(), QvKeyLessNoCase());
  QvResBufPtr chain = qvLongNameGroup(qvShortDictionaryNames(longNames), nullptr);
  const QvDbLongNamePairs pairs = qvTakeLongNameGroup(chain);
  EXPECT_EQ(pairs.size(), 5u);
  EXPECT_FALSE(chain);
  dictImpl().restoreLongNames(dictionary_.get(), pairs);
  EXPECT_EQ(dictNames(kQvDictionaryItemOrder), before);
}

TEST_F(DictLongNames, AnR2000SaveRenamesNothing) {
  dictPut(u"lower case name");
  dictImpl().prepareForSave(dictionary_.get(), 0, kQvDwgVersionR2000);
  EXPECT_EQ(dictNames(kQvDictionaryItemOrder), (Names{"lower case name"}));
  EXPECT_FALSE(dictionary_->xData(u"ACAD"));
}

TEST_F(DictLongNames, TheLongNameGroupIsCutOutOfTheChainItSitsIn) {
  QvResBufPtr chain = dictChain({dictText(300, u"before"), dictText(102, u"EXTNAMES"),
                                 dictText(1, u"S"), dictText(2, u"long s"), dictText(300, u"after")});
  const QvDbLongNamePairs pairs = qvTakeLongNameGroup(chain);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(qvText(pairs[0].shortName), u"S");
  EXPECT_EQ(qvText(pairs[0].longName), u"long s");
  EXPECT_EQ(dictItems(chain), (Names{"300:before", "300:after"}));

  QvResBufPtr without = dictChain({dictText(300, u"only")});
  EXPECT_TRUE(qvTakeLongNameGroup(without).empty());
  EXPECT_EQ(dictItems(without), (Names{"300:only"}));

  QvResBufPtr broken = dictChain({dictText(102, u"EXTNAMES"), dictText(1, u"S"), dictText(300, u"x")});
  EXPECT_EQ(qvCodeThrownBy([&] { qvTakeLongNameGroup(broken); }), eQvInvalidResBuf);
}

TEST_F(DictLongNames, AnR13SaveMarksHardOwnershipOnceAndTheLoadTakesItBack) {
  // Not resident: extended data is kept by application name.
  QvDbDictionaryPtr saved = QvDbDictionary::newInstance();
  saved->setTreatElementsAsHard(true);
  saved->dictionaryImpl()->prepareForSave(saved.get(), 0, kQvDwgVersionR13);
  saved->dictionaryImpl()->prepareForSave(saved.get(), 0, kQvDwgVersionR13);
  EXPECT_EQ(dictItems(saved->xData(u"ACAD")), (Names{"1001:ACAD", "1000:TREAT_AS_HARD", "1070:1"}));

  QvDbDictionaryPtr loaded = QvDbDictionary::newInstance();
  loaded->setXData(saved->xData(u"ACAD").get());
  loaded->dictionaryImpl()->restoreAfterLoad(loaded.get(), 0, kQvDwgVersionR13);
  EXPECT_TRUE(loaded->isTreatElementsAsHard());
  EXPECT_FALSE(loaded->xData(u"ACAD"));

  QvDbDictionaryPtr broken = QvDbDictionary::newInstance();
  broken->setXData(dictChain({dictText(1001, u"ACAD"), dictText(1000, u"TREAT_AS_HARD")}).get());
  EXPECT_EQ(qvCodeThrownBy([&] {
              broken->dictionaryImpl()->restoreAfterLoad(broken.get(), 0, kQvDwgVersionR13);
            }),
            eQvInvalidResBuf);
}
