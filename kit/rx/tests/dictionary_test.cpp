#include "kit/rx/rx_dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kit/rx/case_mapping.h"
#include "kit/rx/class_dictionary.h"
#include "kit/rx/code_page.h"
#include "kit/rx/dictionary_key_order.h"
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

// Keys equal without case hash alike at every length, whichever step of the hash (eight units,
// four, the rest) holds the units that differ, ASCII or not.
TEST(Dictionary, KeysEqualWithoutCaseHashAlikeAtEveryLength) {
  for (std::size_t length = 0; length < 20; ++length) {
    for (std::size_t odd = 0; odd < std::max<std::size_t>(length, 1); ++odd) {
      std::u16string lower;
      for (std::size_t i = 0; i < length; ++i) lower += i == odd ? u'\u00e4' : char16_t(u'a' + i);
      std::u16string upper = lower, mixed = lower;
      for (char16_t& unit : upper) unit = qvUpperCaseUnit(unit);
      for (std::size_t i = 0; i < length; i += 2) mixed[i] = upper[i];
      SCOPED_TRACE(std::to_string(length) + " units, not ASCII at " + std::to_string(odd));
      EXPECT_EQ(QvKeyLessNoCase::hash(lower), QvKeyLessNoCase::hash(upper));
      EXPECT_EQ(QvKeyLessNoCase::hash(lower), QvKeyLessNoCase::hash(mixed));
    }
  }
}

// The case-blind hash made while compiling (of a class's name) is the run-time hash of the same
// ASCII key at every length, whichever step of the hash holds each unit, the units beside the
// letters ('@', '[', '`', '{') kept as they are and the letters taken without case.
TEST(Dictionary, TheHashMadeWhileCompilingIsTheRunTimeHashOfAnAsciiKey) {
  constexpr std::uint32_t made = QvKeyLessNoCase::asciiHash(u"AcDbBlockTableRecord");
  EXPECT_EQ(made, QvKeyLessNoCase::hash(u"ACDBBLOCKTABLERECORD"));
  const std::u16string units = u"a@Z[`z{0_9mQ";
  for (std::size_t length = 0; length < 20; ++length) {
    for (std::size_t start = 0; start < units.size(); ++start) {
      std::u16string key;
      for (std::size_t i = 0; i < length; ++i) key += units[(start + i) % units.size()];
      SCOPED_TRACE(std::string(key.begin(), key.end()));
      EXPECT_EQ(QvKeyLessNoCase::asciiHash(key), QvKeyLessNoCase::hash(key));
    }
  }
}

// The case-sensitive order compares the units as numbers from 0 to 0xFFFF, whichever step of
// four holds the first that differ and whichever byte of it differs, a unit after it ordered
// the other way or not, and a key before every longer key it begins. The keys are held in
// arrays of their exact size.
TEST(Dictionary, TheCaseSensitiveOrderIsTheUnitByUnitOrderAtEveryLength) {
  struct Units {
    char16_t first, second;
  };
  const Units differing[] = {{u'a', u'b'}, {0x00FF, 0x0100}, {0x0201, 0x0102}, {0x7FFF, 0x8000}, {0x0000, 0xFFFF}};
  for (std::size_t length = 0; length < 14; ++length) {
    for (std::size_t extra = 0; extra < 6; ++extra) {
      std::vector<char16_t> shorter(length), longer(length + extra);
      for (std::size_t i = 0; i < longer.size(); ++i) longer[i] = char16_t(u'A' + i);
      std::copy_n(longer.begin(), length, shorter.begin());
      const auto check = [](const std::vector<char16_t>& a, const std::vector<char16_t>& b) {
        const std::u16string_view x(a.data(), a.size()), y(b.data(), b.size());
        EXPECT_EQ(QvKeyLess()(x, y), std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()));
        EXPECT_EQ(QvKeyLess()(y, x), std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end()));
      };
      SCOPED_TRACE(std::to_string(length) + " units and " + std::to_string(extra) + " more");
      check(shorter, longer);
      for (std::size_t at = 0; at < length; ++at) {
        for (const Units& units : differing) {
          SCOPED_TRACE("differing at " + std::to_string(at) + ": " + std::to_string(units.first));
          std::vector<char16_t> a = shorter, b = longer;
          a[at] = units.first;
          b[at] = units.second;
          check(a, b);
          if (at + 1 == length) continue;
          a[at + 1] = 0xFFFF;
          b[at + 1] = 0;
          check(a, b);
        }
      }
    }
  }
}

// The key order spelt out unit by unit, for the model the dictionaries are checked against.
struct PlainKeyOrder {
  bool caseSensitive;
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char16_t x, char16_t y) {
      return caseSensitive ? x < y : qvUpperCaseUnit(x) < qvUpperCaseUnit(y);
    });
  }
};

// A key made from narrow text (its units made only when first read), as the class names are.
QvString narrowKey(const std::string& text) { return QvString(text.c_str(), kQvCodePageAnsi1252); }

// Each entry looks its key up by the key's units, kept when the key was stored. The caller's
// copies of the keys are written to after every call (appended to, upper-cased, emptied), the
// entries array grows through many reallocations, entries are renamed, removed and reused:
// every lookup, by every spelling, answers as a plain map of the same order does.
TEST(Dictionary, LookupsAnswerAsAPlainMapWhateverTheCallersCopiesOfTheKeysBecome) {
  for (const KindOfDictionary& kind : kinds) {
    SCOPED_TRACE(kind.name);
    QvRxDictionaryPtr dictionary = kind.make();
    std::map<std::u16string, int, PlainKeyOrder> model(PlainKeyOrder{kind.caseSensitive});
    const auto store = [&](const std::string& text, int number) {
      QvString caller = narrowKey(text);
      dictionary->setItem(caller, value(number).get());
      model.try_emplace(qvText(narrowKey(text)), 0).first->second = number;
      switch (number % 3) {  // the caller's copy changes; the dictionary's must not
        case 0: caller.appendWide(u"Tail"); break;
        case 1: caller.makeUpper(); break;
        default: caller = QvString(); break;
      }
    };
    for (int i = 0; i < 300; ++i) store("AcDbClass" + std::to_string(i * 7919 % 300) + (i % 2 ? "Impl" : "x"), i);
    for (int i = 0; i < 300; i += 5) store("acdbclass" + std::to_string(i) + "x", 1000 + i);  // other case
    for (int i = 0; i < 300; i += 4) {
      const QvString caller = narrowKey("AcDbClass" + std::to_string(i) + "Impl");
      const auto found = model.find(qvText(caller));
      EXPECT_EQ(numberOf(dictionary->removeByName(caller)), found == model.end() ? -1 : found->second);
      if (found != model.end()) model.erase(found);
    }
    for (int i = 0; i < 40; ++i) {  // renamed entries, the new key's caller copy written to after
      const std::int32_t index = i * 3;
      if (!dictionary->hasIndex(index)) continue;
      const std::u16string before = qvText(dictionary->nameAtIndex(index));
      if (model.count(before) == 0 || model.find(before)->first != before) continue;
      const int number = model[before];
      QvString renamed = narrowKey("Renamed" + std::to_string(i));
      ASSERT_TRUE(dictionary->renameAtIndex(index, renamed));
      renamed.makeUpper();
      model.erase(before);
      model[qvText(narrowKey("Renamed" + std::to_string(i)))] = number;
    }
    for (int i = 0; i < 300; i += 3) store("Reused" + std::to_string(i), 2000 + i);  // removed entries reused
    EXPECT_EQ(dictionary->itemCount(), std::int32_t(model.size()));
    std::vector<std::string> probes;
    for (int i = 0; i < 310; ++i)
      for (const char* form : {"AcDbClass%dImpl", "AcDbClass%dx", "ACDBCLASS%dX", "Reused%d", "RENAMED%d", "Renamed%d"}) {
        char text[64];
        std::snprintf(text, sizeof text, form, i);
        probes.emplace_back(text);
      }
    for (const std::string& probe : probes) {
      const QvString asked = narrowKey(probe);
      const auto found = model.find(qvText(asked));
      EXPECT_EQ(numberOf(dictionary->itemByName(asked)), found == model.end() ? -1 : found->second) << probe;
      EXPECT_EQ(dictionary->hasName(QvString(qvText(asked).c_str())), found != model.end()) << probe;
    }
    std::u16string walked, expected;
    for (auto it = dictionary->newIterator(kQvDictIterKeyOrder); !it->done(); it->next())
      walked += qvText(it->key()) + u" ";
    for (const auto& [name, number] : model) expected += name + u" ";
    EXPECT_EQ(walked, expected);
  }
}

// A key of the pool in one of three spellings: as written, upper case, lower case.
std::u16string spelling(int key, int form) {
  // Dotless i and long s have ASCII upper cases: "\u0131\u017fKey" and "ISKEY" are one key.
  static const std::u16string stems[] = {u"AcDbClass", u"\u00c4rger", u"stra\u00dfe",
                                         u"\u03a3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2", u"x", u"\u0131\u017fKey"};
  std::u16string text = stems[key % 6] + qvText(QvString(std::to_string(key / 6).c_str(), kQvCodePageAnsi1252));
  for (char16_t& unit : text) unit = form == 1 ? qvUpperCaseUnit(unit) : form == 2 ? qvLowerCaseUnit(unit) : unit;
  return text;
}

// Seeded runs of additions, replacements, removals by name and by index, look-ups and walks in
// key order, with keys that differ only in case (ASCII and not), and room reserved now and then
// (for fewer entries than held or more), against a plain map of the same order: every answer,
// entry index and walk is the map's. The second run renames entries half
// way, after which the dictionary searches its key order; the third renames none.
TEST(Dictionary, EveryStepAnswersAsAPlainMapWithOrWithoutRenames) {
  for (const KindOfDictionary& kind : kinds) {
    for (int renamesAt : {-1, 600, 0}) {
      SCOPED_TRACE(std::string(kind.name) + " renames from step " + std::to_string(renamesAt));
      QvRxDictionaryPtr dictionary = kind.make();
      struct Stored {
        std::int32_t index;
        int number;
      };
      std::map<std::u16string, Stored, PlainKeyOrder> model(PlainKeyOrder{kind.caseSensitive});
      std::mt19937 random(20261231);
      const auto anyKey = [&] { return spelling(int(random() % 150), int(random() % 3)); };
      const auto walkOf = [&] {
        std::u16string seen;
        for (auto it = dictionary->newIterator(kQvDictIterKeyOrder); !it->done(); it->next())
          seen += qvText(it->key()) + u":" + qvText(QvString(std::to_string(it->entryIndex()).c_str(),
                                                               kQvCodePageAnsi1252)) + u" ";
        return seen;
      };
      for (int step = 0; step < 1200; ++step) {
        if (step % 100 == 50) dictionary->reserveEntries(dictionary->itemCount() + int(random() % 400) - 40);
        const unsigned what = random() % 100;
        const std::u16string text = anyKey();
        const auto found = model.find(text);
        if (what < 40) {
          std::int32_t index = -2;
          EXPECT_EQ(numberOf(dictionary->setItem(QvString(text.c_str()), value(step).get(), &index)),
                    found == model.end() ? -1 : found->second.number);
          if (found != model.end()) {
            EXPECT_EQ(index, found->second.index);
            found->second.number = step;
          } else {
            for (const auto& entry : model) EXPECT_NE(entry.second.index, index) << "step " << step;
            model.emplace(text, Stored{index, step});
          }
        } else if (what < 55) {
          EXPECT_EQ(numberOf(dictionary->removeByName(QvString(text.c_str()))),
                    found == model.end() ? -1 : found->second.number);
          if (found != model.end()) model.erase(found);
        } else if (what < 65 && !model.empty()) {
          auto chosen = std::next(model.begin(), std::ptrdiff_t(random() % model.size()));
          EXPECT_EQ(numberOf(dictionary->removeAtIndex(chosen->second.index)), chosen->second.number);
          EXPECT_FALSE(dictionary->removeAtIndex(chosen->second.index));
          model.erase(chosen);
        } else if (what < 70 && renamesAt >= 0 && step >= renamesAt && found != model.end()) {
          const std::u16string renamed = u"Renamed" + text;
          if (model.count(renamed) != 0) continue;
          ASSERT_TRUE(dictionary->renameAtIndex(found->second.index, QvString(renamed.c_str())));
          const Stored stored = found->second;
          model.erase(found);
          model.emplace(renamed, stored);
        } else if (what < 75) {
          std::u16string expected;
          for (const auto& [name, stored] : model)
            expected += name + u":" + qvText(QvString(std::to_string(stored.index).c_str(), kQvCodePageAnsi1252)) + u" ";
          ASSERT_EQ(walkOf(), expected) << "step " << step;
        } else {
          EXPECT_EQ(numberOf(dictionary->itemByName(QvString(text.c_str()))),
                    found == model.end() ? -1 : found->second.number);
          EXPECT_EQ(dictionary->indexOfName(QvString(text.c_str())), found == model.end() ? -1 : found->second.index);
        }
        ASSERT_EQ(dictionary->itemCount(), std::int32_t(model.size())) << "step " << step;
      }
      for (const auto& [name, stored] : model) {
        EXPECT_EQ(numberOf(dictionary->itemAtIndex(stored.index)), stored.number);
        EXPECT_EQ(qvText(dictionary->nameAtIndex(stored.index)), name);  // the first spelling stays
      }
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

TEST(Dictionary, TheEntryWalkMeetsWhatTheEntriesIteratorMeetsInItsOrder) {
  QvRxClassDictionaryPtr dictionary = qvNewClassDictionary();
  for (const char16_t* name : {u"e", u"d", u"c", u"b", u"a"}) dictionary->setItem(key(name), value(0).get());
  dictionary->removeByName(key(u"d"));
  dictionary->removeByName(key(u"b"));
  dictionary->setItem(key(u"f"), value(0).get());  // takes the place of b, the newest removed
  for (std::int32_t i = 0; i < 5; ++i)
    if (const QvRxObjectPtr object = dictionary->itemAtIndex(i)) static_cast<Value*>(object.get())->number = 10 + i;
  std::vector<int> iterated;
  for (auto it = dictionary->newIterator(kQvDictIterEntries); !it->done(); it->next()) iterated.push_back(numberOf(it->object()));
  std::vector<int> walked;
  dictionary->forEachEntryObject([&](QvRxObject* object) { walked.push_back(numberOf(QvRxObjectPtr(object))); });
  EXPECT_EQ(iterated, (std::vector<int>{10, 12, 13, 14}));
  EXPECT_EQ(walked, iterated);

  int calls = 0;
  qvNewClassDictionary()->forEachEntryObject([&](QvRxObject*) { ++calls; });
  EXPECT_EQ(calls, 0);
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
