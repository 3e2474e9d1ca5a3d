// The light list: its DXF groups (a count, then a handle and a name per light), the count a
// DXF record gives (entries made or dropped), groups out of place, the DWG record, and the
// saves that leave it out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/light_list.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace light_list_tests {

RecordedItem item(int code, std::int64_t integer, const char16_t* text = nullptr) {
  RecordedItem made;
  made.code = code;
  made.integer = integer;
  if (text != nullptr) made.text = text;
  return made;
}

RecordedItem marker() { return item(100, 0, u"AcDbLightList"); }

// "handle:name" of each entry.
std::vector<std::string> listed(const QvDbLightList& list) {
  std::vector<std::string> texts;
  for (const QvLightListEntry& entry : list.entries())
    texts.push_back(std::to_string(entry.handle) + ":" + entry.name.narrowText());
  return texts;
}

class LightListTest : public ObjectTest {
 protected:
  QvDbLightListPtr twoLights() {
    QvDbLightListPtr made = add<QvDbLightList>();
    QvArray<QvLightListEntry> entries;
    entries.append({0x2A, QvString(u"Lamp")});
    entries.append({0x2B, QvString(u"Spot")});
    made->setEntries(entries);
    return made;
  }
};

TEST_F(LightListTest, TwoLightsAreACountThenAHandleAndANameEach) {
  QvDbLightListPtr made = twoLights();
  const std::vector<RecordedItem> items = dxfItems(*made);
  EXPECT_EQ(ownCodes(items), (std::vector<int>{90, 90, 5, 1, 5, 1}));
  std::vector<std::int64_t> numbers;
  for (const RecordedItem& written : items) {
    if (written.code == 100) numbers.clear();
    if (written.code == 90 || written.code == 5) numbers.push_back(written.integer);
  }
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{0, 2, 0x2A, 0x2B}));

  EXPECT_EQ(listed(*dxfObject<QvDbLightList>(items)), (std::vector<std::string>{"42:Lamp", "43:Spot"}));
  EXPECT_EQ(listed(*dwgRecordCopy(*made)), (std::vector<std::string>{"42:Lamp", "43:Spot"}));
}

// Entries are made as they are read: fewer than the count, a handle or name before the count,
// or one past it, is out of place (69, what came before kept); no marker is 69 too.
TEST_F(LightListTest, DxfRecordsAreSizedByTheirCountAndRefuseGroupsOutOfPlace) {
  const struct {
    const char* what;
    std::vector<RecordedItem> items;
    QvResultCode code;
    std::vector<std::string> entries;
  } cases[] = {
      {"two entries of three",
       {marker(), item(90, 0), item(90, 3), item(5, 7), item(1, 0, u"a"), item(5, 8), item(1, 0, u"b")},
       eQvBadDxfSequence,
       {"7:a", "8:b"}},
      {"a count far above the entries sizes nothing",
       {marker(), item(90, 0), item(90, 1 << 24), item(5, 7), item(1, 0, u"a")},
       eQvBadDxfSequence,
       {"7:a"}},
      {"a name before the count", {marker(), item(90, 0), item(1, 0, u"a"), item(90, 1)}, eQvBadDxfSequence, {}},
      {"a handle past the count", {marker(), item(90, 0), item(90, 1), item(5, 7), item(1, 0, u"a"), item(5, 9)},
       eQvBadDxfSequence, {"7:a"}},
      {"no data after the marker", {marker()}, eQvOk, {}},
      {"no marker", {item(90, 0)}, eQvBadDxfSequence, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarkerDxfFiler filer;
    filer.version = kR2000;
    filer.items = c.items;
    QvDbLightListPtr read = add<QvDbLightList>();
    EXPECT_EQ(read->readDxfFields(&filer), c.code);
    EXPECT_EQ(listed(*read), c.entries);
  }
}

// An R2000 save keeps the list only with round-trip data, R12 never; 2007 always.
TEST_F(LightListTest, OlderSavesWithoutRoundTripDataTakeTheListOutOfItsDictionary) {
  QvStaticRxObject<QvDbHostAppServices> host;
  QvDbDatabasePtr drawing = qvCreateDatabase(&host, true, 0);
  const struct {
    int version;
    bool roundTrip, kept;
  } cases[] = {{kR2000, true, true}, {kR2000, false, false}, {16, true, false}, {27, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.roundTrip);
    host.writeSAVEROUNDTRIP(c.roundTrip);
    QvDbDictionaryPtr dictionary = QvDbDictionary::newInstance();
    drawing->addObject(dictionary.get());
    QvDbLightListPtr list = QvDbLightList::newInstance();
    dictionary->putEntry(QvString(u"ADSK_LIGHTLIST"), list.get());
    const QvDbObjectId dictionaryId = dictionary->objectId();
    dictionary.release();
    list->impl()->prepareForSave(list.get(), 0, c.version);
    dictionary = QvDbDictionaryPtr::cast(dictionaryId.safeOpenObject(kQvDbForRead).get());
    EXPECT_EQ(dictionary->hasName(QvString(u"ADSK_LIGHTLIST")), c.kept);
  }
}

}  // namespace light_list_tests
