// The numbers of a DWG file's classes: each class read carries the number its file gives it, in
// whatever order the file lists them, a gap in the numbers left empty (as other programs' files
// may number their classes); a number two classes claim is a damaged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/dwg_sentinels.h"
#include "kit/db/dwg/stream_with_crc.h"
#include "kit/rx/class_registration.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The classes section of an R2000 file held in bytes: its records' names and the bit (from the
// start of the section's data) where each record's number lies; numbers can be changed, the
// section's check value following.
class ClassesSection {
 public:
  explicit ClassesSection(std::vector<std::uint8_t>& file) : file_(file) {
    const auto found = std::search(file.begin(), file.end(), std::begin(kQvDwgClassesStart), std::end(kQvDwgClassesStart));
    EXPECT_NE(found, file.end());
    start_ = std::size_t(found - file.begin()) + kQvDwgSentinelSize;
    size_ = std::uint32_t(little(start_, 4));
    for (std::uint64_t bit = 0; bit + 8 < std::uint64_t(size_) * 8;) {
      numberBits_.push_back(bit);
      for (int field = 0; field < 2; ++field) readShort(bit);
      for (int text = 0; text < 3; ++text) {
        std::string name;
        for (int length = readShort(bit); length > 0; --length) name.push_back(char(readBits(bit, 8)));
        if (text == 1) names_.push_back(name);
      }
      readBits(bit, 1);
      readShort(bit);
    }
  }
  const std::vector<std::string>& names() const { return names_; }
  // The record at index carries number (a class number written as a 16-bit value).
  void setNumber(std::size_t index, int number) {
    std::uint64_t bit = numberBits_[index] + 2;
    for (int byte : {number & 0xFF, number >> 8})
      for (int shift = 7; shift >= 0; --shift, ++bit) {
        std::uint8_t& at = file_[data() + bit / 8];
        const std::uint8_t mask = std::uint8_t(0x80 >> (bit % 8));
        at = std::uint8_t(((byte >> shift) & 1) != 0 ? at | mask : at & ~mask);
      }
    const std::uint16_t check = qvCrc16(kQvDwgSectionCrcSeed, &file_[start_], 4 + size_);
    file_[data() + size_] = std::uint8_t(check);
    file_[data() + size_ + 1] = std::uint8_t(check >> 8);
  }

 private:
  std::size_t data() const { return start_ + 4; }
  std::uint64_t little(std::size_t at, int count) const {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | file_[at + std::size_t(i)];
    return value;
  }
  int readBits(std::uint64_t& bit, int count) const {
    int value = 0;
    for (int i = 0; i < count; ++i, ++bit) value = value << 1 | ((file_[data() + bit / 8] >> (7 - bit % 8)) & 1);
    return value;
  }
  // A bit short: two bits telling a 16-bit value, an 8-bit one, 0 or 256.
  int readShort(std::uint64_t& bit) const {
    switch (readBits(bit, 2)) {
      case 0: {
        const int low = readBits(bit, 8);
        return low | readBits(bit, 8) << 8;
      }
      case 1: return readBits(bit, 8);
      case 2: return 0;
      default: return 256;
    }
  }

  std::vector<std::uint8_t>& file_;
  std::size_t start_ = 0;
  std::uint32_t size_ = 0;
  std::vector<std::uint64_t> numberBits_;
  std::vector<std::string> names_;
};

// A class an R2000 file lists: its name, whether its objects are entities, its DXF name (its
// name when none is given) and its proxy flags.
struct Listing {
  const char16_t* name;
  bool entity = false;
  const char16_t* dxfName = nullptr;
  std::uint32_t proxyFlags = 0;
};

class LoaderClassNumbersTest : public LoaderTest {
 protected:
  // An R2000 file whose classes section ends with classes no object is of (the classes a first
  // save makes objects of come first), so that their numbers can change without touching an
  // object.
  std::vector<std::uint8_t> fileWithUnusedClasses(std::vector<Listing> unused = {{u"ExUnusedOne"}, {u"ExUnusedTwo"}}) {
    database_ = qvCreateDatabase(nullptr, true, 0);
    database_->writeFile(QvMemoryStream::newStream().get(), 0, QvDbFileVersion(kQvDwgVersionR2000), false);
    for (const char16_t* name : {u"AcDbPlaceHolder", u"AcDbLayout"})
      database_->registerDrawingClass(qvFindRegisteredClass(QvString(name)), false);
    QvRxClassesDictionaryImpl& map = database_->databaseImpl()->classMap();
    for (const Listing& listing : unused) {
      QvProxyClassPtr cls = QvProxyClass::newInstance();
      cls->setClassName(listing.name);
      cls->setDxfRecordName(listing.dxfName != nullptr ? listing.dxfName : listing.name);
      cls->setEntity(listing.entity);
      cls->setProxyFlags(listing.proxyFlags);
      map.appendEntry(listing.name, cls.get());  // a name given again enters a second class of it
    }
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database_->writeFile(stream.get(), 0, QvDbFileVersion(kQvDwgVersionR2000), false);
    std::vector<std::uint8_t> bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  }
  // file with the record fromEnd places from the end of its classes section (1 the last)
  // numbered number; count is set to the section's number of records.
  static std::vector<std::uint8_t> withRecordNumbered(std::vector<std::uint8_t> file, std::size_t fromEnd, int number,
                                                      std::size_t& count) {
    ClassesSection section(file);
    count = section.names().size();
    section.setNumber(count - fromEnd, number);
    return file;
  }
};

// Records and places (0 for number 500) are counted as indices of the section's records: from
// the end when negative; kPast is the place just past the last record's own number, kEmpty a
// place holding no class. A read in part leaves the objects unloaded (those of the first class,
// numbered 500, would find no class once it moves).
constexpr int kPast = 1000;
constexpr int kEmpty = 1001;
struct Renumbering {
  const char* name;
  std::vector<std::pair<int, int>> recordPlaces;  // each record changed and its new place
  std::vector<std::pair<int, int>> placeRecords;  // each place looked at and the record it holds
  bool partial;
  bool damaged;
};

const Renumbering kRenumberings[] = {
    {"first record past a gap", {{0, kPast}}, {{kPast, 0}, {0, kEmpty}, {1, 1}, {-1, -1}}, true, false},
    {"last record past a gap", {{-1, kPast}}, {{kPast, -1}, {-1, kEmpty}, {-2, -2}, {0, 0}}, false, false},
    {"two records swapped", {{-2, -1}, {-1, -2}}, {{-2, -1}, {-1, -2}, {-3, -3}}, false, false},
    {"a number repeated", {{-1, -2}}, {}, false, true},
};

QvString wide(const std::string& narrow) { return QvString(std::u16string(narrow.begin(), narrow.end()).c_str()); }

TEST_F(LoaderClassNumbersTest, EachClassCarriesTheNumberItsRecordGives) {
  const std::vector<std::uint8_t> file = fileWithUnusedClasses();
  for (const Renumbering& renumbering : kRenumberings) {
    SCOPED_TRACE(renumbering.name);
    std::vector<std::uint8_t> bytes = file;
    ClassesSection section(bytes);
    const std::size_t count = section.names().size();
    ASSERT_EQ(section.names()[count - 1], "ExUnusedTwo");
    ASSERT_EQ(section.names()[count - 2], "ExUnusedOne");
    const auto at = [&](int index) { return index == kPast ? std::int32_t(count) : index < 0 ? std::int32_t(count) + index : index; };
    for (const auto& [record, place] : renumbering.recordPlaces)
      section.setNumber(std::size_t(at(record)), int(kQvFirstDrawingClassNumber + at(place)));
    QvDbDatabasePtr copy;
    const QvResultCode code = loaderCodeOf([&] { copy = loaderRead(bytes, renumbering.partial); });
    EXPECT_EQ(code, renumbering.damaged ? eQvDwgFileNeedsRecovery : 0);
    if (code != 0) continue;
    for (const auto& [place, record] : renumbering.placeRecords) {
      const QvRxClass* found = qvDatabaseFileClass(*copy, at(place));
      if (record == kEmpty) {
        EXPECT_EQ(found, nullptr) << place;
      } else {
        ASSERT_NE(found, nullptr) << place;
        EXPECT_EQ(found->className(), wide(section.names()[std::size_t(at(record))])) << place;
      }
    }
  }
}

// A record's number is a signed 16-bit value: one of 32768 and up is negative and enters its
// class by name, at the next number, without padding the class map up to it.
TEST_F(LoaderClassNumbersTest, ANumberReadNegativeEntersItsClassByName) {
  const std::vector<std::uint8_t> file = fileWithUnusedClasses();
  for (const int number : {0x8000, 0x9C40, 0xFFFF}) {
    SCOPED_TRACE(number);
    std::size_t count = 0;
    std::vector<std::uint8_t> bytes = withRecordNumbered(file, 1, number, count);
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    const QvRxClass* last = qvDatabaseFileClass(*copy, std::int32_t(count - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->className(), QvString(u"ExUnusedTwo"));
    EXPECT_EQ(qvDatabaseFileClass(*copy, number - kQvFirstDrawingClassNumber), nullptr);
  }
}

// An audit record that keeps the lines a recovery reports.
class ReportedLines : public QvDbAuditInfo {
 public:
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(qvText(name) + u" | " + qvText(value) + u" | " + qvText(validation) + u" | " + qvText(defaultValue));
  }
  bool holds(const std::u16string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::u16string& line) { return line.find(part) != line.npos; });
  }
  std::vector<std::u16string> lines;
};

// A class numbered below 500 would stand for a fixed object type: the file needs recovery,
// which leaves that class out, tells of the class list and keeps every other class at its number.
TEST_F(LoaderClassNumbersTest, AClassNumberedBelowTheFirstIsLeftOutByARecovery) {
  const std::vector<std::uint8_t> file = fileWithUnusedClasses();
  for (const int number : {0, 77, 499}) {
    SCOPED_TRACE(number);
    std::size_t count = 0;
    std::vector<std::uint8_t> bytes = withRecordNumbered(file, 2, number, count);
    EXPECT_EQ(loaderCodeOf([&] { loaderRead(bytes, false); }), eQvDwgFileNeedsRecovery);
    const QvDbDatabasePtr recovered = qvCreateDatabase(nullptr, false, 0);
    ReportedLines audit;
    audit.setFixErrors(true);
    ASSERT_EQ(loaderCodeOf([&] { recovered->readFile(loaderStream(bytes).get(), false, &audit); }), 0);
    EXPECT_TRUE(audit.holds(u"Classes list")) << audit.lines.size();
    EXPECT_EQ(qvDatabaseFileClass(*recovered, std::int32_t(count - 2)), nullptr);
    const QvRxClass* last = qvDatabaseFileClass(*recovered, std::int32_t(count - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->className(), QvString(u"ExUnusedTwo"));
  }
}

// A name listed again with a negative number replaces the class of its entry there, whatever
// the listings say: the objects of the entry's number are read by the later listing.
TEST_F(LoaderClassNumbersTest, ANameListedAgainByNameReplacesItsEntry) {
  std::size_t count = 0;
  std::vector<std::uint8_t> bytes =
      withRecordNumbered(fileWithUnusedClasses({{u"ExTwice"}, {u"ExTwice", true}}), 1, 0xFFFF, count);
  QvDbDatabasePtr copy;
  ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
  const QvProxyClass* entered = qvAsProxyClass(*qvDatabaseFileClass(*copy, std::int32_t(count - 2)));
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->className(), QvString(u"ExTwice"));
  EXPECT_TRUE(entered->isEntity());
  EXPECT_EQ(qvDatabaseFileClass(*copy, std::int32_t(count - 1)), nullptr);
}

// A name listed twice at numbers, then again by name, holds the later listing at both numbers:
// saved, the file lists one class of the name and opens as it was, without a recovery.
TEST_F(LoaderClassNumbersTest, ANameListedAtTwoNumbersThenByNameIsSavedAsOneClass) {
  const struct {
    const char* name;
    Listing byName;
  } kCases[] = {{"other proxy flags", {u"ExThrice", false, nullptr, 0xE0C}},
                {"an entity class", {u"ExThrice", true}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::size_t count = 0;
    std::vector<std::uint8_t> bytes = withRecordNumbered(
        fileWithUnusedClasses({{u"ExThrice"}, {u"ExThrice"}, c.byName}), 1, 0xFFFF, count);
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    QvSmartPtr<QvMemoryStream> saved = QvMemoryStream::newStream();
    copy->writeFile(saved.get(), 0, QvDbFileVersion(kQvDwgVersionR2000), false);
    std::vector<std::uint8_t> resaved(saved->length());
    saved->seek(0, kQvSeekFromStart);
    saved->getBytes(resaved.data(), std::uint32_t(resaved.size()));
    const std::vector<std::string> names = ClassesSection(resaved).names();
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("ExThrice")), 1);
    QvDbDatabasePtr reread;
    ASSERT_EQ(loaderCodeOf([&] { reread = loaderRead(resaved, false); }), 0);
    for (const QvDbDatabasePtr* database : {&copy, &reread}) {
      std::size_t listed = 0;
      for (const QvRxClass* cls : qvDatabaseFileClasses(**database)) {
        const QvProxyClass* proxy = cls != nullptr ? qvAsProxyClass(*cls) : nullptr;
        if (proxy == nullptr || proxy->className() != QvString(u"ExThrice")) continue;
        ++listed;
        EXPECT_EQ(proxy->isEntity(), c.byName.entity);
        EXPECT_EQ(proxy->proxyCapabilities(), c.byName.proxyFlags);
      }
      EXPECT_GE(listed, 1u);
    }
  }
}

// A file listing a class name twice (as a writer keeping numbers in place writes it) opens,
// both numbers holding the one class of that name, whichever number comes first (the higher
// one first leaves a gap the lower one fills); listed once as an object class and once as an
// entity class, the objects of one number would be read as the other's: a damaged file.
TEST_F(LoaderClassNumbersTest, ANameListedTwiceKeepsBothNumbersUnlessTheListingsDiffer) {
  const struct {
    const char* name;
    Listing second;
    bool damaged;
  } kCases[] = {{"the same listing", {u"ExTwice"}, false},
                {"an object class, then an entity class", {u"ExTwice", true}, true},
                {"another DXF name", {u"ExTwice", false, u"EXOTHER"}, true},
                {"other proxy flags", {u"ExTwice", false, nullptr, 1}, true}};
  for (const bool higherFirst : {false, true}) {
    for (const auto& listed : kCases) {
      SCOPED_TRACE(std::string(listed.name) + (higherFirst ? ", the higher number first" : ""));
      std::vector<std::uint8_t> bytes = fileWithUnusedClasses({{u"ExTwice"}, listed.second});
      const std::size_t count = ClassesSection(bytes).names().size();
      // The first listing moves past the second, which fills the place the first leaves below.
      if (higherFirst) ClassesSection(bytes).setNumber(count - 2, int(kQvFirstDrawingClassNumber + count));
      QvDbDatabasePtr copy;
      const QvResultCode code = loaderCodeOf([&] { copy = loaderRead(bytes, false); });
      EXPECT_EQ(code, listed.damaged ? eQvDwgFileNeedsRecovery : 0);
      if (code != 0) continue;
      const std::size_t first = higherFirst ? count : count - 2;
      const QvRxClass* found = qvDatabaseFileClass(*copy, std::int32_t(first));
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->className(), QvString(u"ExTwice"));
      EXPECT_EQ(qvDatabaseFileClass(*copy, std::int32_t(count - 1)), found);
    }
  }
}

// A class list that begins with empty places (a DWG's numbers starting past 500) keeps every
// class's number through a DXF save and its reading.
TEST_F(LoaderClassNumbersTest, ADxfSaveOfAListBeginningWithAGapKeepsTheNumbers) {
  fileWithUnusedClasses();
  QvRxClassesDictionaryImpl& map = database_->databaseImpl()->classMap();
  for (std::int32_t place : {0, 1}) map.removeByName(qvDatabaseFileClass(*database_, place)->className());
  ASSERT_EQ(qvDatabaseFileClass(*database_, 0), nullptr);
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database_->writeFile(stream.get(), 1, QvDbFileVersion(kQvDwgVersionR2000), false);
  std::vector<std::uint8_t> bytes(stream->length());
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  std::vector<QvString> before;
  for (std::int32_t place = 2;; ++place) {
    const QvRxClass* cls = qvDatabaseFileClass(*database_, place);
    if (cls == nullptr) break;
    before.push_back(cls->className());
  }
  ASSERT_GE(before.size(), 2u);
  QvDbDatabasePtr copy;
  ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const QvRxClass* found = qvDatabaseFileClass(*copy, std::int32_t(i + 2));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->className(), before[i]) << i;
  }
}

}  // namespace
