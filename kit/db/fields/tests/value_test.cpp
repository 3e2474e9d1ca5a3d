#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "kit/db/fields/value.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/xrecord.h"
#include "tests/support/fixed_time_zone.h"

namespace {

class ValueTest : public ObjectTest {
 protected:
  static QvValuePtr made() { return QvValue::newInstance(); }

  QvValuePtr dwgCopy(const QvValue& source, int kind, int version) {
    KindedCopyFiler filer(kind, version);
    filer.setController(nullptr);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvValuePtr copy = made();
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
  static std::vector<RecordedItem> dxfItems(const QvValue& source, int version) {
    MarkerDxfFiler filer;
    filer.version = version;
    EXPECT_EQ(source.writeDxfFields(&filer), 0u);
    return filer.items;
  }
  static QvValuePtr dxfCopy(const std::vector<RecordedItem>& items, int version) {
    MarkerDxfFiler filer;
    filer.version = version;
    filer.items = items;
    QvValuePtr copy = made();
    EXPECT_EQ(copy->readDxfFields(&filer), 0u);
    return copy;
  }
  static std::vector<int> codes(const std::vector<RecordedItem>& items) {
    std::vector<int> out;
    for (const RecordedItem& item : items) out.push_back(item.code);
    return out;
  }
};

std::uint32_t codeOf(const std::function<void()>& action);

QvString repeatedUnit(char16_t c, int count) {
  QvString text;
  for (int i = 0; i < count; ++i) text.appendChar(c);
  return text;
}

struct Payload {
  const char* name;
  void (*set)(QvValue& value);
  void (*check)(const QvValue& value);
};

const Payload kPayloads[] = {
    {"integer", [](QvValue& v) { v.setInt32(-42); },
     [](const QvValue& v) {
       std::int32_t out = 0;
       EXPECT_TRUE(v.getInt32(out));
       EXPECT_EQ(out, -42);
     }},
    {"real", [](QvValue& v) { v.setDouble(2.5); }, [](const QvValue& v) { EXPECT_EQ(v.realValue(), 2.5); }},
    {"text", [](QvValue& v) { v.setString(QvString(u"caf\u00e9 %%d")); },
     [](const QvValue& v) { EXPECT_EQ(v.stringValue(), QvString(u"caf\u00e9 %%d")); }},
    {"long text", [](QvValue& v) { v.setString(repeatedUnit(u'x', 600)); },
     [](const QvValue& v) { EXPECT_EQ(v.stringValue(), repeatedUnit(u'x', 600)); }},
    {"date", [](QvValue& v) { v.setDate(1700000000); }, [](const QvValue& v) { EXPECT_EQ(v.dateValue(), 1700000000); }},
    {"2D point", [](QvValue& v) { v.setPoint2d(1.5, -2.0); },
     [](const QvValue& v) {
       EXPECT_EQ(v.dataType(), kQvValuePoint2d);
       EXPECT_EQ(v.pointValue(), QvGePoint3d(1.5, -2.0, 0.0));
     }},
    {"3D point", [](QvValue& v) { v.setPoint3d(QvGePoint3d(1.0, 2.0, 3.0)); },
     [](const QvValue& v) { EXPECT_EQ(v.pointValue(), QvGePoint3d(1.0, 2.0, 3.0)); }},
};

// Every payload survives DWG (files and other filers, before and after 2007) and DXF.
TEST_F(ValueTest, EveryPayloadSurvivesDwgAndDxfOfBothLayouts) {
  for (const Payload& payload : kPayloads) {
    for (int version : {kR2000, kR2004, kR2007, kR2010}) {
      SCOPED_TRACE(std::string(payload.name) + " " + std::to_string(version));
      QvValuePtr value = made();
      payload.set(*value);
      value->setFormat(QvString(u"%lu2"));
      std::vector<QvValuePtr> copies = {dwgCopy(*value, kQvFileFiler, version), dwgCopy(*value, kQvCopyFiler, version),
                                        dxfCopy(dxfItems(*value, version), version)};
      for (const QvValuePtr& copy : copies) {
        EXPECT_EQ(copy->dataType(), value->dataType());
        payload.check(*copy);
        EXPECT_EQ(copy->format(), version >= kR2007 ? QvString(u"%lu2") : QvString());
      }
    }
  }
}

// An object id survives the same layouts (its handle in DXF, a soft pointer in DWG).
TEST_F(ValueTest, AnObjectIdSurvivesDwgAndDxf) {
  const QvDbObjectId id = add<QvDbXrecord>()->objectId();
  for (int version : {kR2000, kR2007, kR2010}) {
    SCOPED_TRACE(version);
    QvValuePtr value = made();
    value->setObjectId(id);
    for (const QvValuePtr& copy : {dwgCopy(*value, kQvFileFiler, version), dxfCopy(dxfItems(*value, version), version)}) {
      EXPECT_EQ(copy->dataType(), kQvValueObjectId);
      EXPECT_EQ(copy->objectIdValue(), id);
    }
  }
}

// An object id goes into its chain as its handle and comes back looked up in the database it
// is read for; a chain read without a database takes no id.
TEST_F(ValueTest, AnObjectIdSurvivesItsResultBufferChainReadForItsDatabase) {
  const QvDbObjectId id = add<QvDbXrecord>()->objectId();
  QvValuePtr value = made();
  value->setObjectId(id);
  QvResBufPtr head;
  ASSERT_TRUE(value->writeResBufChain(head));
  QvValuePtr copy = made();
  ASSERT_TRUE(copy->readResBufChain(head.get(), database_.get()));
  EXPECT_EQ(copy->dataType(), kQvValueObjectId);
  EXPECT_EQ(copy->objectIdValue(), id);
  QvValuePtr withoutDatabase = made();
  ASSERT_TRUE(withoutDatabase->readResBufChain(head.get()));
  EXPECT_FALSE(withoutDatabase->payloadFitsType() && withoutDatabase->dataType() == kQvValueObjectId);
}

// A payload of another kind than the data type's is refused (68) by the writers and the
// formatter; an untyped value that claims a payload has none to write from 2007 on.
TEST_F(ValueTest, APayloadOfAnotherKindIsRefused) {
  QvValuePtr value = made();
  value->setPoint2d(1.0, 2.0);
  value->valueImpl().dataType = kQvValueObjectId;
  QvString out(u"kept");
  EXPECT_EQ(codeOf([&] { value->formatWith(QvString(), out); }), 68u);
  EXPECT_EQ(out, QvString(u"kept"));
  for (int version : {kR2004, kR2010}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(codeOf([&] { dxfItems(*value, version); }), 68u);
    EXPECT_EQ(codeOf([&] { dwgCopy(*value, kQvFileFiler, version); }), 68u);
  }
  QvValuePtr untyped = made();
  untyped->valueImpl().flags = 0;
  EXPECT_EQ(codeOf([&] { dwgCopy(*untyped, kQvCopyFiler, kR2010); }), 68u);
  EXPECT_EQ(dwgCopy(*untyped, kQvCopyFiler, kR2004)->dataType(), kQvValueUnknown);
}

// A record whose payload is missing or of another kind reads as its data type's empty payload,
// so it shows and writes again.
TEST_F(ValueTest, AMissingPayloadReadsAsTheEmptyOne) {
  struct Case {
    const char* name;
    int version;
    std::vector<RecordedItem> items;
    std::int32_t dataType;
    const char16_t* shown;
  };
  const Case cases[] = {
      {"id without its handle", kR2004, {{.code = 90, .integer = kQvValueObjectId}}, kQvValueObjectId, u"0"},
      {"point under an integer", kR2004, {{.code = 90, .integer = kQvValuePoint2d}, {.code = 91, .integer = 5}},
       kQvValuePoint2d, u"0.0000"},
      {"real under a point", kR2004, {{.code = 90, .integer = kQvValueReal}, {.code = 11}}, kQvValueReal, u"0"},
      {"2D point not stored", kR2010,
       {{.code = 93, .integer = kQvValueNotSet}, {.code = 90, .integer = kQvValuePoint2d}, {.code = 304}},
       kQvValuePoint2d, u"0.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvValuePtr read = dxfCopy(c.items, c.version);
    EXPECT_EQ(read->dataType(), c.dataType);
    EXPECT_EQ(read->formatDisplayText(), QvString(c.shown));
    EXPECT_EQ(dxfCopy(dxfItems(*read, c.version), c.version)->dataType(), c.dataType);
    EXPECT_EQ(dwgCopy(*read, kQvFileFiler, c.version)->dataType(), c.dataType);
  }
}

// Before 2007 a new value files the data type 0 and the integer 0; from 2007 its flags 3, the
// data type 512, no payload, the unit type and two empty texts, and in DXF the end marker.
TEST_F(ValueTest, ANewValueFilesPerLayout) {
  QvValuePtr value = made();
  EXPECT_EQ(codes(dxfItems(*value, kR2004)), (std::vector<int>{90, 91}));
  EXPECT_EQ(dxfItems(*value, kR2004)[0].integer, 0);
  const std::vector<RecordedItem> items = dxfItems(*value, kR2010);
  EXPECT_EQ(codes(items), (std::vector<int>{93, 90, 94, 300, 302, 304}));
  EXPECT_EQ(items[0].integer, 3);
  EXPECT_EQ(items[1].integer, 512);
  EXPECT_EQ(items[5].text, QvString(u"ACVALUE_END"));
  QvValuePtr copy = dwgCopy(*value, kQvFileFiler, kR2010);
  EXPECT_EQ(copy->dataType(), kQvValueUntyped);
  EXPECT_EQ(copy->flags(), 3);
}

// A text of 600 characters goes out in 2007+ DXF as two leading pieces and a last one.
TEST_F(ValueTest, ALongTextGoesOutInPieces) {
  QvValuePtr value = made();
  value->setString(repeatedUnit(u'y', 600));
  std::vector<int> textCodes;
  for (const RecordedItem& item : dxfItems(*value, kR2010))
    if (item.code == 1 || item.code == 2) textCodes.push_back(item.code);
  EXPECT_EQ(textCodes, (std::vector<int>{2, 2, 1}));
}

// A text's DWG payload is its byte count and its units with a zero unit, least significant byte
// first (a narrow text: its bytes and a zero byte, into files of 2004 and older), whatever its
// length; it reads back as the text.
TEST_F(ValueTest, ATextsDwgBytesAreItsUnitsAndTheirTerminator) {
  struct Case {
    int kind;
    int version;
    int length;
  };
  const Case cases[] = {{kQvCopyFiler, kR2010, 0},   {kQvCopyFiler, kR2010, 1},   {kQvCopyFiler, kR2010, 127},
                        {kQvCopyFiler, kR2010, 128}, {kQvCopyFiler, kR2010, 129}, {kQvCopyFiler, kR2000, 300},
                        {kQvFileFiler, kR2004, 5},   {kQvFileFiler, kR2004, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.version) + " " + std::to_string(c.length));
    const bool narrow = c.kind == kQvFileFiler;
    QvString text;
    for (int i = 0; i < c.length; ++i) text.appendChar(narrow ? char16_t(u'a' + i % 26) : char16_t(0x2041 + i));
    QvValuePtr value = made();
    value->setString(text);
    KindedCopyFiler filer(c.kind, c.version);
    filer.setController(nullptr);
    ASSERT_EQ(value->writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    if (c.version >= kR2007) filer.readInt32();  // flags
    EXPECT_EQ(filer.readInt32(), kQvValueText);
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < c.length; ++i) {
      expected.push_back(std::uint8_t(text.charAt(i)));
      if (!narrow) expected.push_back(std::uint8_t(text.charAt(i) >> 8));
    }
    expected.insert(expected.end(), narrow ? 1 : 2, 0);
    ASSERT_EQ(filer.readInt32(), std::int32_t(expected.size()));
    std::vector<std::uint8_t> bytes(expected.size());
    filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(dwgCopy(*value, c.kind, c.version)->stringValue(), text);
  }
}

// A value read from old DXF ends with its payload: the groups after it are the reader's.
TEST_F(ValueTest, AnOldDxfValueEndsWithItsPayload) {
  MarkerDxfFiler filer;
  filer.version = kR2004;
  filer.items = {{.code = 90, .integer = 4}, {.code = 1, .text = QvString(u"seen")}, {.code = 301, .text = QvString(u"after")}};
  QvValuePtr value = made();
  value->readDxfFields(&filer);
  EXPECT_EQ(value->stringValue(), QvString(u"seen"));
  EXPECT_EQ(filer.itemsLeft(), 1u);
}

// A byte count beyond the record is damage, not an allocation.
TEST_F(ValueTest, AByteCountBeyondTheRecordIsRefused) {
  KindedCopyFiler filer(kQvCopyFiler, kR2010);
  filer.writeInt32(0);                   // flags
  filer.writeInt32(kQvValueText);        // data type
  filer.writeInt32(0x7ffffff0);          // byte count
  filer.seek(0, 0);
  QvValuePtr value = made();
  try {
    value->readDwgFields(&filer);
    FAIL() << "read";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 83u);
  }
}

// The date record is the local calendar, the seconds universal time: in the zone the corpus
// drawings were written in, the R2000 save's seconds and the 2007 save's record of one date
// convert into each other, in winter and in summer time; damaged records are refused.
TEST_F(ValueTest, DateRecordsAreLocalCalendarDates) {
  const struct {
    const char* zone;
    std::int64_t seconds;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"UTC0", 951782400 + 3723, 2000, 2, 29, 1, 2, 3},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1731625200, 2024, 11, 15, 0, 0, 0},  // the sample drawings' date
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1215000000, 2008, 7, 2, 14, 0, 0},   // daylight saving in force
      {"EST5EDT,M3.2.0,M11.1.0", 1731625200, 2024, 11, 14, 18, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
    FixedTimeZone scoped(c.zone);
    const std::vector<std::uint8_t> record = qvDateRecordFromSeconds(c.seconds);
    ASSERT_EQ(record.size(), 16u);
    const auto field = [&record](int index) { return record[2 * index] | record[2 * index + 1] << 8; };
    EXPECT_EQ((std::vector<int>{field(0), field(1), field(3), field(4), field(5), field(6)}),
              (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}));
    EXPECT_EQ(qvSecondsFromDateRecord(record), c.seconds);
  }
  std::vector<std::uint8_t> bad = qvDateRecordFromSeconds(951782400);
  bad[2] = 13;
  EXPECT_THROW(qvSecondsFromDateRecord(bad), QvError);
  EXPECT_THROW(qvSecondsFromDateRecord({1, 2, 3}), QvError);
}

// A date value a 2007 or later file stores no payload for holds no date (-1), as the older
// files' seconds say it, whatever it held before.
TEST_F(ValueTest, ADateStoredWithoutPayloadIsNoDate) {
  for (int version : {kR2007, kR2010}) {
    SCOPED_TRACE(version);
    KindedCopyFiler filer(kQvFileFiler, version);
    filer.setController(nullptr);
    filer.writeInt32(kQvValueNotSet | 4);
    filer.writeInt32(kQvValueDate);
    filer.writeInt32(0);
    filer.writeString(u"");
    filer.writeString(u"");
    filer.seek(0, 0);
    QvValuePtr fromDwg = made();
    fromDwg->setDate(1215000000);
    EXPECT_EQ(fromDwg->readDwgFields(&filer), 0u);
    EXPECT_EQ(fromDwg->dateValue(), -1);
    const QvValuePtr fromDxf = dxfCopy(
        {{.code = 93, .integer = kQvValueNotSet | 4}, {.code = 90, .integer = kQvValueDate}, {.code = 304}}, version);
    EXPECT_EQ(fromDxf->dateValue(), -1);
    EXPECT_EQ(dwgCopy(*fromDxf, kQvFileFiler, kR2004)->dateValue(), -1);
  }
}

QvBinaryData nineBytes() {
  QvBinaryData bytes;
  for (int i = 0; i < 9; ++i) bytes.append(1);
  return bytes;
}

std::uint32_t codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

// Records shorter than what their reader takes are damage (83), never a read past them: a
// date record, an old date's seconds and point data, in DWG and in DXF.
TEST_F(ValueTest, ShortRecordsAreDamage) {
  struct Case {
    const char* name;
    int version;
    std::int32_t dataType;
    std::uint32_t bytes;
  };
  const Case cases[] = {{"date record", kR2010, kQvValueDate, 15},
                        {"old seconds", kR2004, kQvValueDate, 7},
                        {"2D point", kR2010, kQvValuePoint2d, 15},
                        {"3D point", kR2004, kQvValuePoint3d, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KindedCopyFiler filer(kQvCopyFiler, c.version);
    if (c.version > kR2004) filer.writeInt32(0);
    filer.writeInt32(c.dataType);
    filer.writeInt32(std::int32_t(c.bytes));
    const std::vector<std::uint8_t> bytes(c.bytes, 0x40);
    filer.writeBytes(bytes.data(), c.bytes);
    filer.seek(0, 0);
    QvValuePtr value = made();
    EXPECT_EQ(codeOf([&] { value->readDwgFields(&filer); }), 83u);
  }
  MarkerDxfFiler filer;
  filer.version = kR2010;
  filer.items = {{.code = 90, .integer = kQvValueDate}, {.code = 310, .bytes = nineBytes()}};
  QvValuePtr value = made();
  EXPECT_EQ(codeOf([&] { value->readDxfFields(&filer); }), 83u);
}

// A date written and read back keeps its seconds whatever the time zone.
TEST_F(ValueTest, ADateKeepsItsSecondsInEveryTimeZone) {
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9"}) {
    SCOPED_TRACE(zone);
    FixedTimeZone scoped(zone);
    QvValuePtr value = made();
    value->setDate(1215000000);  // a summer date: daylight saving in force where it exists
    for (int version : {kR2007, kR2010}) {
      EXPECT_EQ(dwgCopy(*value, kQvFileFiler, version)->dateValue(), 1215000000);
      EXPECT_EQ(dxfCopy(dxfItems(*value, version), version)->dateValue(), 1215000000);
    }
  }
}

struct FormatCase {
  const char* name;
  void (*set)(QvValue& value);
  const char16_t* format;
  const char16_t* shown;
};

const FormatCase kFormats[] = {
    {"bytes in kilobytes", [](QvValue& v) { v.setInt32(1536); }, u"%.1f KB%by2", u"1.5 KB"},
    {"bytes without a format left", [](QvValue& v) { v.setInt32(1536); }, u"%by1", u""},
    {"flag as no", [](QvValue& v) { v.setInt32(0); }, u"%bl2", u"No"},
    {"flag as enabled", [](QvValue& v) { v.setInt32(-3); }, u"%bl4", u"Enabled"},
    {"flag of an unknown pair", [](QvValue& v) { v.setInt32(9); }, u"%bl7", u"1"},
    {"flag in upper case", [](QvValue& v) { v.setInt32(1); }, u"%tc1%bl3", u"ON"},
    {"integer plain", [](QvValue& v) { v.setInt32(42); }, u"", u"42"},
    {"integer, text without codes", [](QvValue& v) { v.setInt32(42); }, u"abc", u"42"},
    {"integer printf", [](QvValue& v) { v.setInt32(42); }, u"[%05d]", u"[00042]"},
    {"integer, a text conversion", [](QvValue& v) { v.setInt32(42); }, u"%s", u"<?>"},
    {"real plain", [](QvValue& v) { v.setDouble(2.5); }, u"", u"2.5"},
    {"real printf", [](QvValue& v) { v.setDouble(2.5); }, u"%.2f", u"2.50"},
    {"real percent", [](QvValue& v) { v.setDouble(12.5); }, u"%.1f%%", u"12.5%"},
    {"real with q", [](QvValue& v) { v.setDouble(2.5); }, u"%.2fq0", u"2.5"},
    {"real with a precision alone", [](QvValue& v) { v.setDouble(2.5); }, u"%pr3", u"2.500"},
    // Unknown codes: printf-style, a conversion letter the formatter does not know is written as
    // the letter; a text keeps its characters; a date picture drops the unknown conversion.
    {"real, an unknown code", [](QvValue& v) { v.setDouble(2.5); }, u"%zz3", u"zz3"},
    {"text, an unknown code", [](QvValue& v) { v.setString(u"road"); }, u"%zz3", u"road"},
    {"date, an unknown code", [](QvValue& v) { v.setDate(1205485507); }, u"%Q %Y", u" 2008"},
    {"decimal", [](QvValue& v) { v.setDouble(1234.5); }, u"%lu2%pr2", u"1234.50"},
    {"decimal, comma, zeros dropped", [](QvValue& v) { v.setDouble(0.5); }, u"%lu2%pr3%zs12%ds44", u",5"},
    {"architectural", [](QvValue& v) { v.setDouble(14.5); }, u"%lu4%pr1", u"1'-2 1/2\""},
    {"fractional", [](QvValue& v) { v.setDouble(2.75); }, u"%lu5%pr2", u"2 3/4"},
    {"scientific", [](QvValue& v) { v.setDouble(1500.0); }, u"%lu1%pr2", u"1.50E+03"},
    {"prefix and suffix", [](QvValue& v) { v.setDouble(3.0); }, u"%lu2%pr2%ps[Area: , m]", u"Area: 3.00 m"},
    {"factor zero", [](QvValue& v) { v.setDouble(3.0); }, u"%lu2%pr1%ct3", u"0.0"},
    {"factor given", [](QvValue& v) { v.setDouble(2.0); }, u"%lu2%pr1%ct8[25.4]", u"50.8"},
    {"3D point, y alone", [](QvValue& v) { v.setPoint3d(QvGePoint3d(1, 2, 3)); }, u"%pr1", u"2.0"},
    {"3D point, all", [](QvValue& v) { v.setPoint3d(QvGePoint3d(1, 2, 3)); }, u"%pr0%pt7", u"1,2,3"},
    {"2D point, x and y with ;", [](QvValue& v) { v.setPoint2d(1, 2); }, u"%pr0%pt3%ls59", u"1;2"},
    {"file name", [](QvValue& v) { v.setString(u"C:\\dwg\\plan.dwg"); }, u"%fn2", u"plan"},
    {"file name with extension", [](QvValue& v) { v.setString(u"C:\\dwg\\plan.dwg"); }, u"%fn6", u"plan.dwg"},
    {"folder", [](QvValue& v) { v.setString(u"C:\\dwg\\plan.dwg"); }, u"%fn0", u"C:\\dwg"},
    {"whole path", [](QvValue& v) { v.setString(u"C:\\dwg\\plan.dwg"); }, u"%fn7", u"C:\\dwg\\plan.dwg"},
    {"no folder", [](QvValue& v) { v.setString(u"plan.dwg"); }, u"%fn2", u"plan"},
    {"upper case", [](QvValue& v) { v.setString(u"road"); }, u"%tc1", u"ROAD"},
    {"first upper", [](QvValue& v) { v.setString(u"road"); }, u"%tc3", u"Road"},
    {"date, default", [](QvValue& v) { v.setDate(1205485507); }, u"", u"Friday, March 14, 2008 9:05:07"},
    {"date, C pictures", [](QvValue& v) { v.setDate(1205485507); }, u"%d.%m.%Y %H:%M %a %#d", u"14.03.2008 09:05 Fri 14"},
    {"date, short C form", [](QvValue& v) { v.setDate(1205485507); }, u"%c", u"3/14/08 9:05:07"},
    {"date, Windows pictures", [](QvValue& v) { v.setDate(1205485507); }, u"dd.MM.yyyy HH:mm", u"14.03.2008 09:05"},
    {"date, names and 12 hours", [](QvValue& v) { v.setDate(1205530000); }, u"dddd d MMM yy h:mm tt",
     u"Friday 14 Mar 08 9:26 PM"},
    {"date, time first", [](QvValue& v) { v.setDate(1205485507); }, u"H:mm:ss, M/d", u"3/14 9:05:07,"},
};

// The display text of each data type under the format codes, in universal time.
TEST_F(ValueTest, FormatsShowTheirPayload) {
  FixedTimeZone scoped("UTC0");
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    QvValuePtr value = made();
    c.set(*value);
    value->setFormat(QvString(c.format));
    EXPECT_EQ(value->formatDisplayText(), QvString(c.shown)) << value->displayText().narrowForm(QvCodePageId(0)).c_str();
    EXPECT_EQ(value->displayText(), QvString(c.shown));
  }
}

// Untyped and unknown values show nothing and say so; the output keeps what it held.
TEST_F(ValueTest, ValuesWithoutATypeShowNoText) {
  QvValuePtr value = made();
  QvString out(u"kept");
  EXPECT_FALSE(value->formatWith(QvString(), out));
  EXPECT_EQ(out, QvString(u"kept"));
  EXPECT_TRUE(value->formatDisplayText().isEmpty());
}

// A date is shown in local time.
TEST_F(ValueTest, DatesShowLocalTime) {
  FixedTimeZone scoped("JST-9");
  QvValuePtr value = made();
  value->setDate(1205485507);
  value->setFormat(QvString(u"HH:mm"));
  EXPECT_EQ(value->formatDisplayText(), QvString(u"18:05"));
}

}  // namespace

namespace {

QvResBufPtr chainOf(std::initializer_list<QvResBufPtr> buffers) {
  QvResBufPtr head;
  QvResBuf* last = nullptr;
  for (const QvResBufPtr& buffer : buffers) {
    if (last == nullptr) head = buffer;
    else last->setNext(buffer.get());
    last = buffer.get();
  }
  return head;
}

QvResBufPtr buffer(int type, const std::function<void(QvResBuf&)>& set) {
  QvResBufPtr made = QvResBuf::create(type);
  set(*made);
  return made;
}

}  // namespace

// A value written as a result-buffer chain reads back whole, the integer (under a second 90)
// and the date (binary data after a data type of 8) included; a 2D point comes back as the
// 3D point the chain's type code says.
TEST_F(ValueTest, EveryPayloadSurvivesItsResultBufferChain) {
  for (const Payload& payload : kPayloads) {
    SCOPED_TRACE(payload.name);
    QvValuePtr value = made();
    payload.set(*value);
    value->setFormat(QvString(u"%lu2"));
    value->setUnitType(3);
    QvResBufPtr head;
    ASSERT_TRUE(value->writeResBufChain(head));
    QvValuePtr copy = made();
    ASSERT_TRUE(copy->readResBufChain(head.get()));
    EXPECT_EQ(copy->format(), QvString(u"%lu2"));
    EXPECT_EQ(copy->unitType(), 3);
    EXPECT_EQ(copy->flags() & kQvValueNotSet, 0);
    if (value->dataType() == kQvValuePoint2d) {
      EXPECT_EQ(copy->dataType(), kQvValuePoint3d);
      EXPECT_EQ(copy->pointValue(), value->pointValue());
      continue;
    }
    EXPECT_EQ(copy->dataType(), value->dataType());
    payload.check(*copy);
  }
}

// The value-type codes of system variables and table properties choose the data type; a
// date's binary data shorter than its seconds is damage.
TEST_F(ValueTest, ChainTypeCodesChooseThePayload) {
  QvValuePtr value = made();
  value->readResBufChain(buffer(5003, [](QvResBuf& b) { b.setInt16(-3); }).get());
  std::int32_t integer = 0;
  EXPECT_TRUE(value->getInt32(integer));
  EXPECT_EQ(integer, -3);

  value->readResBufChain(buffer(5004, [](QvResBuf& b) { b.setDouble(0.5); }).get());
  EXPECT_EQ(value->dataType(), kQvValueReal);
  EXPECT_EQ(value->unitType(), 2);

  QvCmColor colour;
  colour.setColorIndex(200);
  value->readResBufChain(buffer(5011, [&](QvResBuf& b) { b.setColor(colour); }).get());
  EXPECT_TRUE(value->getInt32(integer));
  EXPECT_EQ(integer, 200);

  value->readResBufChain(buffer(5002, [](QvResBuf& b) { b.setPoint2d(QvGePoint2d(4, 5)); }).get());
  EXPECT_EQ(value->dataType(), kQvValuePoint2d);

  QvBinaryData three;
  for (int i = 0; i < 3; ++i) three.append(1);
  const QvResBufPtr shortDate = chainOf({buffer(90, [](QvResBuf& b) { b.setInt32(kQvValueDate); }),
                                         buffer(310, [&](QvResBuf& b) { b.setBinaryChunk(three); })});
  EXPECT_EQ(codeOf([&] { made()->readResBufChain(shortDate.get()); }), 83u);
}

namespace {

// Every part a value's chain carries or leaves alone, payload included.
void expectSameValue(const QvValue& read, const QvValue& expected) {
  EXPECT_EQ(read.dataType(), expected.dataType());
  EXPECT_EQ(read.flags(), expected.flags());
  EXPECT_EQ(read.unitType(), expected.unitType());
  EXPECT_EQ(read.format(), expected.format());
  EXPECT_EQ(read.displayText(), expected.displayText());
  const QvValueImpl& a = read.valueImpl();
  const QvValueImpl& b = expected.valueImpl();
  ASSERT_EQ(a.varType(), b.varType());
  switch (a.varType()) {
    case QvVariant::kInt32: EXPECT_EQ(a.asInt32(), b.asInt32()); break;
    case QvVariant::kDouble: EXPECT_EQ(a.getDouble(), b.getDouble()); break;
    case QvVariant::kString: EXPECT_EQ(a.getString(), b.getString()); break;
    case QvVariant::kInt64: EXPECT_EQ(a.asInt64(), b.asInt64()); break;
    case QvFieldVariant::kPoint3d: EXPECT_EQ(a.getPoint3d(), b.getPoint3d()); break;
    case QvFieldVariant::kObjectId: EXPECT_EQ(a.getObjectId(), b.getObjectId()); break;
    default: break;
  }
}

}  // namespace

// A value read from another as from its chain ends as the chain read back leaves it, into a
// new value and into one holding something else: each payload (the 2D point turned 3D),
// an object id, one whose flags say it holds none, one of no type and one untyped.
TEST_F(ValueTest, AValueReadAsItsChainEndsAsTheChainReadBack) {
  struct Source {
    const char* name;
    std::function<void(QvValue&)> set;
  };
  std::vector<Source> sources;
  for (const Payload& payload : kPayloads) sources.push_back({payload.name, payload.set});
  sources.push_back({"not set", [](QvValue& v) {
                       v.setDouble(4.0);
                       v.valueImpl().flags |= kQvValueNotSet;
                     }});
  const QvDbObjectId id = add<QvDbXrecord>()->objectId();
  sources.push_back({"object id", [id](QvValue& v) { v.setObjectId(id); }});
  sources.push_back({"no type", [](QvValue& v) {
                       v.valueImpl().dataType = kQvValueUnknown;
                       v.valueImpl().flags = 0;
                     }});
  sources.push_back({"untyped", [](QvValue& v) { v.valueImpl().flags = 0; }});
  const auto fill = [](QvValue& value) {
    value.valueImpl().flags |= 0x40;
    value.setUnitType(3);
    value.setFormat(QvString(u"%lu2"));
    value.valueImpl().displayText = QvString(u"shown");
  };
  for (const Source& source : sources) {
    for (const bool heldBefore : {false, true}) {
      SCOPED_TRACE(std::string(source.name) + (heldBefore ? " into a held value" : " into a new value"));
      QvValuePtr value = made();
      source.set(*value);
      fill(*value);
      QvValuePtr expected = made(), read = made();
      if (heldBefore)
        for (QvValue* target : {expected.get(), read.get()}) {
          target->setPoint3d(QvGePoint3d(7, 8, 9));
          target->setUnitType(5);
        }
      QvResBufPtr head;
      ASSERT_TRUE(value->writeResBufChain(head));
      ASSERT_TRUE(expected->readResBufChain(head.get(), database_.get()));
      read->readChainOf(*value, database_.get());
      expectSameValue(*read, *expected);
    }
  }
  // A payload of another kind than its type's raises as writing its chain does, the value read
  // into left as it was.
  QvValuePtr mismatched = made();
  mismatched->setString(QvString(u"text"));
  mismatched->valueImpl().dataType = kQvValueReal;
  QvValuePtr read = made();
  read->setInt32(9);
  QvResBufPtr head;
  const std::uint32_t chainCode = codeOf([&] { mismatched->writeResBufChain(head); });
  EXPECT_NE(chainCode, 0u);
  EXPECT_EQ(codeOf([&] { read->readChainOf(*mismatched); }), chainCode);
  std::int32_t held = 0;
  EXPECT_TRUE(read->getInt32(held));
  EXPECT_EQ(held, 9);
}
