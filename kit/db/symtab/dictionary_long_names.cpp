/*
 * Makes short names for long ones and moves the pairs, and the hard-ownership flag, in and out of
 * linked chains of typed items. Each take function finds its key item, checks what follows, and
 * only then relinks the chain around the part it read. A malformed group therefore throws with the
 * chain still whole. The round-trip functions at the end apply the same group functions to an
 * object's xrecord.
 */
#include "kit/db/symtab/dictionary_long_names.h"

#include <algorithm>

#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/round_trip_xrecord.h"

namespace {

// A name of 31 characters keeps its length, while one of 32 is cut to 26.
constexpr int kLongestShortName = 31;
constexpr int kCutNameLength = 26;

QvString shortNameOf(const QvString& name) {
  QvString shortName = name.length() > kLongestShortName ? name.leftChars(kCutNameLength) : name;
  shortName.makeUpper();
  shortName.replaceChar(u' ', u'_');
  return shortName;
}

// Looks only at pairs listed so far; names that needed no change are not among them.
bool isMadeAlready(const QvDbLongNamePairs& pairs, const QvString& shortName) {
  return std::any_of(pairs.begin(), pairs.end(),
                     [&](const QvDbLongNamePair& pair) { return pair.shortName == shortName; });
}

// name with its last characters overwritten by the digits of number.
QvString withDigits(const QvString& name, int number) {
  QvString digits;
  digits.format(u"%i", number);
  // The length stays the same while the digits fit: "PLAN_9" with 10 gives "PLAN10". The max keeps
  // the count from going negative when the name is shorter than the digits, so "A" with 10 gives
  // "10".
  return qvConcat(name.leftChars(std::max(0, name.length() - digits.length())), digits);
}

QvResBufPtr newText(int code, const QvString& text) {
  QvResBufPtr buffer = QvResBuf::create(code);
  buffer->setString(text);
  return buffer;
}

bool isText(const QvResBufPtr& item, int code, const char16_t* text) {
  return item->typeCode() == code && item->getString() == text;
}

// The first item from chain that is (code, text), and the item before it (null for the head).
QvResBufPtr findText(const QvResBufPtr& chain, int code, const char16_t* text,
                     QvResBufPtr& before) {
  // before trails item by one step and has meaning only on a hit; after a failed search it is left
  // at the last item.
  before = nullptr;
  for (QvResBufPtr item = chain; item; before = item, item = item->next())
    if (isText(item, code, text)) return item;
  return nullptr;
}

// Takes the items from the one after `before` (the head for null) up to next out of chain.
void cutBefore(QvResBufPtr& chain, const QvResBufPtr& before, const QvResBufPtr& next) {
  // Cutting B and C out of A, B, C, D takes before = A and next = D. With no item before the cut,
  // the caller's own head pointer has to move instead.
  if (before)
    before->setNext(next.get());
  else
    chain = next;
}

constexpr const char16_t* kLongNameKey = u"EXTNAMES";
constexpr const char16_t* kTreatAsHard = u"TREAT_AS_HARD";

}  // namespace

QvDbLongNamePairs qvShortDictionaryNames(const std::vector<QvString>& names) {
  QvDbLongNamePairs pairs;
  for (const QvString& name : names) {
    QvString shortName = shortNameOf(name);
    // Names "a b c", "a b_c" and "a_b c" all shorten to "A_B_C"; they come out as "A_B_C", "A_B_0"
    // and "A_B_1". Each try overwrites the result of the previous one.
    for (int number = 0; isMadeAlready(pairs, shortName); ++number)
      shortName = withDigits(shortName, number);
    if (!(shortName == name)) pairs.push_back({shortName, name});
  }
  return pairs;
}

QvResBufPtr qvLongNameGroup(const QvDbLongNamePairs& pairs, const QvResBufPtr& rest) {
  QvResBufPtr head = newText(102, kLongNameKey);
  QvResBuf* last = head.get();
  for (const QvDbLongNamePair& pair : pairs) {
    // setNext answers the item just linked, so last stays at the tail: two pairs give 102, 1, 2,
    // 1, 2 and then rest.
    last = last->setNext(newText(1, pair.shortName).get());
    last = last->setNext(newText(2, pair.longName).get());
  }
  last->setNext(rest.get());
  return head;
}

QvDbLongNamePairs qvTakeLongNameGroup(QvResBufPtr& chain) {
  QvResBufPtr before;
  const QvResBufPtr group = findText(chain, 102, kLongNameKey, before);
  if (!group) return {};
  QvDbLongNamePairs pairs;
  QvResBufPtr item = group->next();
  while (item && item->typeCode() == 1) {
    const QvResBufPtr longName = item->next();
    if (!longName || longName->typeCode() != 2) throw QvError_InvalidResBuf();
    pairs.push_back({item->getString(), longName->getString()});
    // Steps over a whole pair, so item ends at the first item after the group, or null when the
    // group closes the chain.
    item = longName->next();
  }
  cutBefore(chain, before, item);
  return pairs;
}

bool qvAddTreatAsHard(QvResBufPtr& acadChain, bool hard) {
  if (!acadChain) acadChain = newText(1001, qvDbNameAcad);
  // The search begins at the second item because the first is the 1001 application name.
  for (QvResBufPtr item = acadChain->next(); item; item = item->next())
    if (isText(item, 1000, kTreatAsHard)) return false;
  QvResBufPtr key = newText(1000, kTreatAsHard);
  key->setNext(qvNewResBufInt16(1070, hard ? 1 : 0).get());
  QvResBuf::lastOfChain(acadChain.get())->setNext(key.get());
  return true;
}

bool qvTakeTreatAsHard(QvResBufPtr& acadChain, bool& hard) {
  QvResBufPtr before;
  const QvResBufPtr key = findText(acadChain, 1000, kTreatAsHard, before);
  if (!key) return false;
  const QvResBufPtr value = key->next();
  if (!value || value->typeCode() != 1070) throw QvError_InvalidResBuf();
  // hard is written only once the value item has been checked, so the caller's flag survives both
  // the false answer and the throw.
  hard = value->getInt16() != 0;
  cutBefore(acadChain, before, value->next());
  return true;
}

void qvKeepRoundTripLongNames(QvDbObject* object, const QvDbLongNamePairs& pairs) {
  // Without this test an empty list would still file a lone 102 item.
  if (!pairs.empty()) qvPrependRoundTripItems(object, qvLongNameGroup(pairs, nullptr));
}

QvDbLongNamePairs qvTakeRoundTripLongNames(QvDbObject* object) {
  QvRoundTripItems items(object);
  if (items.findKey(QvString(kLongNameKey)) == QvRoundTripItems::npos) return {};
  QvResBufPtr chain = items.chain();
  QvDbLongNamePairs pairs = qvTakeLongNameGroup(chain);
  // The shortened chain must be stored before the extension dictionary is released, as that can be
  // found empty only once the xrecord is gone.
  items.assign(chain);
  items.store();
  object->releaseExtensionDictionary();
  return pairs;
}
