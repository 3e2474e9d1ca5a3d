#include "kit/rx/rx_dictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::atomic<int> valuesDestroyed{0};

// A stored object that knows its number and counts its destructions.
class Value : public QvRxObject {
 public:
  explicit Value(int n) : number(n) {}
  ~Value() override { ++valuesDestroyed; }
  int number;
};

QvRxObjectPtr value(int n) { return QvRxObjectPtr::adopt(new QvRxObjectImpl<Value>(n)); }
int numberOf(const QvRxObjectPtr& object) {
  return object ? static_cast<const Value*>(object.get())->number : -1;
}
QvString key(const char16_t* text) { return QvString(text); }

// "key:index" of every entry an iterator of the kind yields.
std::u16string walk(QvRxDictionary& dictionary, int kind) {
  std::u16string seen;
  for (auto it = dictionary.newIterator(kind); !it->done(); it->next())
    seen += qvText(it->key()) + u":" + char16_t(u'0' + it->entryIndex()) + u" ";
  return seen;
}

// Fills a dictionary with the keys in order, the value of each its position.
QvRxDictionaryPtr filled(QvRxDictionaryPtr dictionary, std::vector<const char16_t*> keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) dictionary->setItem(key(keys[i]), value(int(i)).get());
  return dictionary;
}

using Maker = QvRxDictionaryPtr (*)();
struct KindOfDictionary {
  const char* name;
  Maker make;
  bool caseSensitive;
};
const KindOfDictionary kinds[] = {{"unlocked", qvNewUnlockedDictionary, true},
                                  {"locked", qvNewLockedDictionary, false},
                                  {"no case", qvNewCaseInsensitiveDictionary, false}};

TEST(Dictionary, KeysEqualWithoutCaseAreOneKeyOnlyInTheCaseInsensitiveOrder) {
  for (const KindOfDictionary& kind : kinds) {
    SCOPED_TRACE(kind.name);
    QvRxDictionaryPtr dictionary = filled(kind.make(), {u"Layer", u"LAYER", u"b", u"B", u"a"});
    EXPECT_EQ(dictionary->keysCaseSensitive(), kind.caseSensitive);
    if (kind.caseSensitive) {
      EXPECT_EQ(dictionary->itemCount(), 5);
      EXPECT_EQ(walk(*dictionary, kQvDictIterKeyOrder), u"B:3 LAYER:1 Layer:0 a:4 b:2 ");
    } else {
      EXPECT_EQ(dictionary->itemCount(), 3);
      EXPECT_EQ(qvText(dictionary->nameAtIndex(0)), u"Layer");  // the first spelling stays
      EXPECT_EQ(numberOf(dictionary->itemByName(key(u"lAyEr"))), 1);
      EXPECT_EQ(walk(*dictionary, kQvDictIterKeyOrder), u"a:2 b:1 Layer:0 ");
    }
  }
}

TEST(Dictionary, EntryIndicesStayStableAndRemovedOnesAreReusedNewestFirst) {
  for (const KindOfDictionary& kind : kinds) {
    SCOPED_TRACE(kind.name);
    QvRxDictionaryPtr dictionary = filled(kind.make(), {u"A", u"B", u"C", u"E"});
    EXPECT_EQ(numberOf(dictionary->removeByName(key(u"B"))), 1);
    EXPECT_EQ(numberOf(dictionary->removeAtIndex(2)), 2);
    EXPECT_FALSE(dictionary->removeAtIndex(2));  // already removed: nothing changes
    EXPECT_FALSE(dictionary->hasIndex(1));
    EXPECT_EQ(qvText(dictionary->nameAtIndex(1)), u"B");  // a removed entry keeps its key
    EXPECT_EQ(dictionary->itemCount(), 2);
    EXPECT_EQ(dictionary->indexOfName(key(u"E")), 3);

    std::int32_t index = -1;
    dictionary->setItem(key(u"D"), value(10).get(), &index);
    EXPECT_EQ(index, 2);  // the most recently removed
    dictionary->setItem(key(u"F"), value(11).get(), &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(numberOf(dictionary->removeByName(key(u"E"))), 3);  // the last entry: dropped
    EXPECT_FALSE(dictionary->hasIndex(3));
    EXPECT_EQ(qvCodeThrownBy([&] { dictionary->nameAtIndex(3); }), eQvInvalidIndex);
    dictionary->setItem(key(u"G"), value(12).get(), &index);
    EXPECT_EQ(index, 3);  // appended again

    EXPECT_TRUE(dictionary->renameAtIndex(0, key(u"Z")));
    EXPECT_EQ(walk(*dictionary, kQvDictIterKeyOrder), u"D:2 F:1 G:3 Z:0 ");
    EXPECT_EQ(dictionary->indexOfName(key(u"Z")), 0);
    EXPECT_EQ(dictionary->indexOfName(key(u"A")), -1);
    EXPECT_FALSE(dictionary->renameAtIndex(4, key(u"Y")));
  }
}

TEST(Dictionary, IteratorsOfEveryKindSkipRemovedEntries) {
  QvRxDictionaryPtr dictionary = filled(qvNewLockedDictionary(), {u"e", u"d", u"c", u"b", u"a"});
  dictionary->removeByName(key(u"d"));
  dictionary->removeByName(key(u"b"));
  EXPECT_EQ(walk(*dictionary, kQvDictIterKeyOrder), u"a:4 c:2 e:0 ");
  EXPECT_EQ(walk(*dictionary, kQvDictIterEntries), u"e:0 c:2 a:4 ");
  EXPECT_EQ(walk(*dictionary, kQvDictIterBackward), u"a:4 c:2 e:0 ");

  // Entries removed under a live iterator are passed over; a finished one stays finished.
  auto it = dictionary->newIterator(kQvDictIterEntries);
  dictionary->removeByName(key(u"c"));
  EXPECT_TRUE(it->next());
  EXPECT_EQ(it->entryIndex(), 4);
  EXPECT_FALSE(it->next());
  EXPECT_FALSE(it->next());
  EXPECT_EQ(qvCodeThrownBy([&] { it->object(); }), eQvInvalidIndex);
  EXPECT_EQ(qvCodeThrownBy([&] { it->key(); }), eQvInvalidIndex);

  QvRxDictionaryPtr empty = qvNewUnlockedDictionary();
  for (int kind : {0, 1, 2}) {
    auto none = empty->newIterator(kind);
    EXPECT_TRUE(none->done());
    EXPECT_FALSE(none->next());
  }
  EXPECT_EQ(qvCodeThrownBy([&] { empty->newIterator(3); }), eQvInvalidInput);
}

TEST(Dictionary, BadIndicesAndNullObjectsAreRefused) {
  QvRxDictionaryPtr dictionary = filled(qvNewUnlockedDictionary(), {u"a", u"b", u"c"});
  dictionary->removeByName(key(u"b"));
  struct Case {
    const char* what;
    std::function<void()> call;
    QvResultCode code;
  } cases[] = {
      {"replace past the end", [&] { dictionary->replaceAtIndex(3, value(9).get()); }, 26},
      {"replace a removed entry", [&] { dictionary->replaceAtIndex(1, value(9).get()); }, 26},
      {"replace with null", [&] { dictionary->replaceAtIndex(0, nullptr); }, 5},
      {"set null", [&] { dictionary->setItem(key(u"x"), nullptr); }, 5},
      {"replace by key with null", [&] { dictionary->setItem(key(u"a"), nullptr); }, 5},
      {"name of a negative index", [&] { dictionary->nameAtIndex(-1); }, 28},
  };
  for (const Case& c : cases) EXPECT_EQ(qvCodeThrownBy(c.call), c.code) << c.what;
  // Nothing of the refused calls changed the dictionary.
  EXPECT_EQ(walk(*dictionary, kQvDictIterEntries), u"a:0 c:2 ");
  EXPECT_FALSE(dictionary->itemAtIndex(1));
  EXPECT_FALSE(dictionary->itemAtIndex(7));
  EXPECT_FALSE(dictionary->itemAtIndex(-1));
  EXPECT_FALSE(dictionary->removeByName(key(u"zz")));
  EXPECT_EQ(dictionary->itemCount(), 2);
  std::int32_t index = -1;
  dictionary->setItem(key(u"new"), value(5).get(), &index);
  EXPECT_EQ(index, 1);  // the removed chain was left whole by the refused calls
  EXPECT_EQ(numberOf(dictionary->replaceAtIndex(1, value(6).get())), 5);
}

TEST(Dictionary, StoredObjectsAreHeldOnceAndReleasedWithTheirEntries) {
  valuesDestroyed = 0;
  QvRxDictionaryPtr dictionary = filled(qvNewUnlockedDictionary(), {u"a", u"b", u"c"});
  EXPECT_EQ(valuesDestroyed, 0);
  dictionary->setItem(key(u"a"), value(7).get());  // the replaced object goes
  EXPECT_EQ(valuesDestroyed, 1);
  QvRxObjectPtr kept = dictionary->itemByName(key(u"b"));
  EXPECT_EQ(kept->referenceCount(), 2);
  auto it = dictionary->newIterator(kQvDictIterEntries);
  dictionary = nullptr;  // the iterator keeps the dictionary alive
  EXPECT_EQ(valuesDestroyed, 1);
  EXPECT_EQ(numberOf(it->object()), 7);
  it = nullptr;
  EXPECT_EQ(valuesDestroyed, 3);
  EXPECT_EQ(kept->referenceCount(), 1);
}

TEST(Dictionary, AnIteratorOfTheLockedDictionaryMakesOtherThreadsWait) {
  QvRxDictionaryPtr dictionary = filled(qvNewLockedDictionary(), {u"a"});
  auto it = dictionary->newIterator(kQvDictIterKeyOrder);
  dictionary->setItem(key(u"b"), value(1).get());  // the holding thread may go on
  std::atomic<bool> stored{false};
  std::thread other([&] {
    dictionary->setItem(key(u"c"), value(2).get());
    stored = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(stored);
  it = nullptr;
  other.join();
  EXPECT_TRUE(stored);
  EXPECT_EQ(dictionary->itemCount(), 3);
}

TEST(Dictionary, NewDictionariesComeFromTheRegisteredClass) {
  EXPECT_EQ(qvCodeThrownBy([] { qvNewDictionary(); }), eQvNotInitializedYet);
  QvRxDictionary::registerClass();
  QvRxDictionaryPtr dictionary = qvNewDictionary();
  EXPECT_TRUE(dictionary->keysCaseSensitive());
  EXPECT_EQ(dictionary->runtimeClass(), QvRxDictionary::staticClass());
  dictionary = nullptr;
  QvRxDictionary::unregisterClass();
}

}  // namespace
