#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/fields/value.h"
#include "kit/db/objects/tests/object_test_support.h"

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
    for (int version : {kR2004, kR2010}) {
      SCOPED_TRACE(std::string(payload.name) + " " + std::to_string(version));
      QvValuePtr value = made();
      payload.set(*value);
      value->setFormat(QvString(u"%lu2"));
      std::vector<QvValuePtr> copies = {dwgCopy(*value, kQvFileFiler, version), dwgCopy(*value, kQvCopyFiler, version),
                                        dxfCopy(dxfItems(*value, version), version)};
      for (const QvValuePtr& copy : copies) {
        EXPECT_EQ(copy->dataType(), value->dataType());
        payload.check(*copy);
        EXPECT_EQ(copy->format(), version == kR2010 ? QvString(u"%lu2") : QvString());
      }
    }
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

TEST_F(ValueTest, DateRecordsAreCalendarDates) {
  const std::vector<std::uint8_t> record = qvDateRecordFromSeconds(951782400 + 3723);  // 2000-02-29 01:02:03
  ASSERT_EQ(record.size(), 16u);
  EXPECT_EQ(record[0] | record[1] << 8, 2000);
  EXPECT_EQ(record[2], 2);
  EXPECT_EQ(record[6], 29);
  EXPECT_EQ(record[8], 1);
  EXPECT_EQ(record[10], 2);
  EXPECT_EQ(record[12], 3);
  EXPECT_EQ(qvSecondsFromDateRecord(record), 951782400 + 3723);
  std::vector<std::uint8_t> bad = record;
  bad[2] = 13;
  EXPECT_THROW(qvSecondsFromDateRecord(bad), QvError);
  EXPECT_THROW(qvSecondsFromDateRecord({1, 2, 3}), QvError);
}

}  // namespace
