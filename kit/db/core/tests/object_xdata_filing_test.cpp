// Extended data in DWG and DXF records: the item form follows the file version, application
// handles a file lacks get a made-up application, and every length read is checked.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/tests/record_log_filer.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/core/xdata/xdata_iterator.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/file_path.h"

namespace object_xdata_filing_tests {

using Bytes = QvXDataIterator::Bytes;

// The narrow item 1000 "abc": the code byte and six value bytes.
Bytes narrowText() {
  Bytes bytes;
  QvXDataIterator(bytes, QvXDataForm::kNarrow).setString(1000, u"abc");
  return bytes;
}

// An application's handle and the bytes of its items.
struct FileApplication {
  QvDbHandle handle;
  Bytes data;
};

// A DWG file record of version without owner, reactors or dictionary, with the extended data
// of applications in turn.
void writeFileRecord(QvDbDwgFiler& filer, const std::vector<FileApplication>& applications) {
  filer.writeSoftPointer(QvDbObjectId());
  filer.writeInt32(0);
  if (filer.dwgVersion() < 24)
    filer.writeHardOwner(QvDbObjectId());
  else
    filer.writeBoolean(true);
  for (const FileApplication& application : applications) {
    filer.writeInt16(std::int16_t(application.data.size()));
    filer.writeHandle(application.handle);
    filer.writeBytes(application.data.data(), std::uint32_t(application.data.size()));
  }
  filer.writeInt16(0);
  filer.seek(0, 0);
}

// The same with one application (handle) holding data.
void writeFileRecord(QvDbDwgFiler& filer, QvDbHandle handle, const Bytes& data) {
  writeFileRecord(filer, {{handle, data}});
}

// The codes and texts of a chain, in turn (a text empty for an item of another kind).
std::vector<std::pair<int, std::u16string>> codesAndTexts(const QvResBufPtr& chain) {
  std::vector<std::pair<int, std::u16string>> items;
  for (const QvResBuf* b = chain.get(); b != nullptr; b = b->next().get()) {
    const bool text = qvIsTextKind(qvDxfValueKind(b->typeCode()));
    const QvString value = text ? b->getString() : QvString();
    items.emplace_back(b->typeCode(), std::u16string(value.c_str(), std::size_t(value.length())));
  }
  return items;
}

QvString firstText(const QvResBufPtr& chain) {
  for (const QvResBuf* b = chain.get(); b != nullptr; b = b->next().get())
    if (b->typeCode() == 1000) return b->getString();
  return QvString();
}

// Names every application id "APP", as a registered-application table would, while it lives.
class XdrestAppNames final : public QvDbSymbolLookupOps {
 public:
  XdrestAppNames() : dbServices_(QvDbServices{.symbolLookups = this}) {}
  QvDbObjectId regAppIdOfName(QvDbDatabase*, const QvString&) const override { return {}; }
  QvDbObjectId layerIdOfName(QvDbDatabase*, const QvString&) const override { return {}; }
  QvString recordNameOfId(QvDbObjectId) const override { return QvString(u"APP"); }
  bool isRegAppRecord(const QvDbObject*) const override { return false; }
  QvDbObjectId registerApplication(QvDbDatabase*, const QvString&, bool&) override { return {}; }

 private:
  QvDbServicesScope dbServices_;
};

class XDataFiling : public FilingObjectTest {
 protected:
  using Log = std::vector<std::string>;
  static Log writtenXData(QvDbObject& object, int version) {
    RecordLogFiler filer(kQvFileFiler, version);
    object.impl()->writeDwgXData(&object, &filer);
    return filer.log;
  }
  // An object added to database at handle with the items of application 0x4F read from an
  // R2000 file's record.
  QvDbObjectPtr readFromFileRecord(QvDbDatabase& database, QvDbHandle handle, const Bytes& items) {
    QvDbObjectPtr object = LoggedObject::make(&log_, "o");
    database.addObject(object.get(), QvDbObjectId(), handle);
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
    writeFileRecord(file, 0x4F, items);
    object->readDwgRecord(&file);
    return object;
  }
};

TEST_F(XDataFiling, AFileRecordKeepsItsFormUntilWrittenForAnotherVersion) {
  XdrestAppNames names;
  QvStaticRxObject<RecordingServices> services;
  QvDbDatabasePtr database = newDatabase();
  database->setAppServices(&services);
  database->idFromHandle(0x4F, true);
  QvDbObjectPtr object = readFromFileRecord(*database, 0x10, narrowText());
  EXPECT_EQ(firstText(object->xData()), QvString(u"abc"));

  EXPECT_EQ(writtenXData(*object, kQvDwgVersionNewest), (Log{"I16 9", "H 4F", "bytes 9", "I16 0"}))
      << "a 2007 file gets the wide form: two bytes more for the text";
  EXPECT_EQ(writtenXData(*object, kQvDwgVersionR2000), (Log{"I16 7", "H 4F", "bytes 7", "I16 0"}));
  EXPECT_EQ(firstText(object->xData()), QvString(u"abc"));

  KindedCopyFiler empty(kQvFileFiler, kQvDwgVersionR2000);
  writeFileRecord(empty, 0, {});
  object->readDwgRecord(&empty);
  EXPECT_TRUE(object->xData().isNull()) << "size 0 drops the block";
}

TEST_F(XDataFiling, AnApplicationHandleTheFileLacksBecomesAppAndTheHandle) {
  QvAuditInfo audit;
  TestController controller;
  controller.setAuditRecord(&audit);
  QvDbObjectPtr object = addClosed("o", 0x10).safeOpenObject(kQvDbForWrite);
  KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
  file.setController(&controller);
  writeFileRecord(file, 0x4F, narrowText());
  object->readDwgRecord(&file);
  EXPECT_EQ(firstText(object->xData(u"_app4f")), QvString(u"abc"));
  EXPECT_EQ(audit.errorsFoundCount(), 1);
  EXPECT_EQ(audit.errorsFixedCount(), 1);
}

// Each application of a file record is read into the block after the ones before it, its
// items checked where they lie: every application reads back in turn, and an item running
// past the second application's data fails the object, which keeps no extended data.
TEST_F(XDataFiling, TheApplicationsOfAFileRecordReadBackInTurn) {
  XdrestAppNames names;
  QvStaticRxObject<RecordingServices> services;
  QvDbDatabasePtr database = newDatabase();
  database->setAppServices(&services);
  database->idFromHandle(0x4F, true);
  database->idFromHandle(0x50, true);
  const Bytes shortItem = {70, 5, 0};
  const Bytes runsPast = {70, 5, 0, 70, 1};
  QvDbObjectPtr object = LoggedObject::make(&log_, "o");
  database->addObject(object.get(), QvDbObjectId(), 0x10);
  KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
  writeFileRecord(file, {{0x4F, narrowText()}, {0x50, shortItem}, {0x4F, shortItem}});
  object->readDwgRecord(&file);
  using Items = std::vector<std::pair<int, std::u16string>>;
  EXPECT_EQ(codesAndTexts(object->xData()),
            (Items{{1001, u"APP"}, {1000, u"abc"}, {1001, u"APP"}, {1070, u""}, {1001, u"APP"}, {1070, u""}}));

  QvDbObjectPtr other = LoggedObject::make(&log_, "p");
  database->addObject(other.get(), QvDbObjectId(), 0x11);
  KindedCopyFiler damaged(kQvFileFiler, kQvDwgVersionR2000);
  writeFileRecord(damaged, {{0x4F, narrowText()}, {0x50, runsPast}});
  EXPECT_EQ(qvCodeThrownBy([&] { other->readDwgRecord(&damaged); }), eQvObjectImproperlyRead);
  EXPECT_TRUE(other->xData().isNull());
}

// Among them applications of a single byte: a code whose value the length leaves no room for.
TEST_F(XDataFiling, ALengthRunningPastTheRecordFailsTheObjectWith83) {
  const Bytes damaged[] = {{0, 0x10, 0, 30, 'a'}, {4, 200, 1, 2}, {40, 0, 0, 0}, {2}, {70}};
  for (const Bytes& data : damaged) {
    QvDbObjectPtr object = LoggedObject::make(&log_, "o");
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionR2000);
    writeFileRecord(file, 0x4F, data);
    EXPECT_EQ(qvCodeThrownBy([&] { object->readDwgRecord(&file); }), eQvObjectImproperlyRead);
    EXPECT_TRUE(object->xData().isNull());
  }
}

TEST_F(XDataFiling, DxfGroupsReadAndWriteByApplication) {
  const auto item = [](int code, const char16_t* text = u"", std::int64_t integer = 0) {
    return RecordedItem{code, integer, 1.5, text, {}, {}};
  };
  RecordingDxfFiler filer;
  filer.items = {item(1001, u"APP"), item(1000, u"abc"), item(1070, u"", 5), item(1006),
                 item(1001, u"BIG")};
  QvBinaryData chunk;
  chunk.resize(255, 7);
  for (int i = 0; i < 128; ++i) filer.items.push_back(RecordedItem{1004, 0, 0.0, {}, {}, chunk});
  filer.items.insert(filer.items.end(), {item(1001, u"B"), item(1040), item(0, u"NEXT")});
  QvAuditInfo audit;
  TestController controller;
  controller.setAuditRecord(&audit);
  filer.setController(&controller);

  QvDbObjectPtr object = addClosed("o", 0x10).safeOpenObject(kQvDbForWrite);
  EXPECT_EQ(object->readDxf(&filer), 0u);
  EXPECT_EQ(filer.itemsLeft(), 1u);
  EXPECT_EQ(audit.errorsFoundCount(), 2) << "the invalid code and the oversized application";
  EXPECT_TRUE(object->xData(u"BIG").isNull());

  RecordingDxfFiler out;
  object->impl()->writeDxfXData(object.get(), &out);
  std::vector<int> codes;
  for (const RecordedItem& written : out.items) codes.push_back(written.code);
  EXPECT_EQ(codes, (std::vector<int>{1001, 1000, 1070, 1001, 1040}));
  EXPECT_EQ(out.items[1].text, QvString(u"abc"));
  EXPECT_EQ(out.items[2].integer, 5);
  EXPECT_EQ(out.items[4].real, 1.5);
}

TEST_F(XDataFiling, AnOversizedApplicationInAFileIsDroppedWithOneWarning) {
  QvStaticRxObject<RecordingServices> services;
  QvDbDatabasePtr database = newDatabase();
  database->setAppServices(&services);
  QvDbObjectPtr object = LoggedObject::make(&log_, "o");
  database->addObject(object.get(), QvDbObjectId(), 0x10);
  RecordingDxfFiler filer;
  filer.items.push_back(RecordedItem{1001, 0, 0.0, u"BIG", {}, {}});
  QvBinaryData chunk;
  chunk.resize(255, 7);
  for (int i = 0; i < 128; ++i) filer.items.push_back(RecordedItem{1004, 0, 0.0, {}, {}, chunk});
  EXPECT_EQ(object->readDxf(&filer), 0u);
  EXPECT_TRUE(object->xData().isNull());
  EXPECT_EQ(services.warnings,
            std::vector<std::u16string>{u"XData size exceeded\nObject with handle 10"});
  database->setAppServices(nullptr);
}

// The texts of narrow items as a reader taking each text's length from one byte finds them,
// the code-page bytes after it skipped, up to the first item of another code.
std::vector<std::string> textsByLengthByte(const Bytes& items) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; at + 3 < items.size();) {
    if (items[at] != 0) return texts;
    const std::size_t length = items[at + 1];
    texts.emplace_back(items.begin() + std::ptrdiff_t(at + 4), items.begin() + std::ptrdiff_t(at + 4 + length));
    at += 4 + length;
  }
  return texts;
}

// The item bytes of the one application written by writer for object.
Bytes writtenItems(QvDbObject& object, QvDbDwgFiler& writer) {
  object.impl()->writeDwgXData(&object, &writer);
  writer.seek(0, 0);
  Bytes items(std::uint16_t(writer.readInt16()));
  writer.readHandle();
  writer.readBytes(items.data(), std::uint32_t(items.size()));
  return items;
}

// Up to R2004 a file's text item holds 255 bytes at most (other readers take its length from
// one byte): a longer text is cut to its first 255 bytes, or to the bytes before a character
// escape or a two-byte character of its code page the cut would split, with a warning naming
// the object, and the items after it stay in place. Copies and the wide form of later files
// keep the whole text.
TEST_F(XDataFiling, AFileUpTo2004CutsATextPast255Bytes) {
  const std::string escape = "\\U+03A9";
  const std::string shiftJis = std::string(254, 'a') + "\x82\xa0" + "b";  // a two-byte character at 254
  const std::string pair = "\\U+D83D\\U+DE00";  // the two escapes of U+1F600
  const struct {
    std::string text;
    std::string kept;
    QvCodePageId page = 30;  // the code page the item's bytes are in
  } cases[] = {
      {std::string(255, 'x'), std::string(255, 'x')},
      {std::string(300, 'x'), std::string(255, 'x')},
      {std::string(250, 'a') + escape + escape, std::string(250, 'a')},
      {std::string(248, 'a') + escape + escape, std::string(248, 'a') + escape},
      {shiftJis, std::string(254, 'a'), 38},
      {shiftJis, shiftJis.substr(0, 255), 30},
      {std::string(250, 'a') + "\\u+03a9\\u+03a9", std::string(250, 'a')},  // escapes in lower case
      {std::string(250, 'a') + "\\m+18140zz", std::string(250, 'a')},
      {std::string(248, 'a') + pair + "bb", std::string(248, 'a')},  // a character beyond U+FFFF
      {std::string(241, 'a') + pair + "bb", std::string(241, 'a') + pair},
  };
  XdrestAppNames names;
  QvStaticRxObject<RecordingServices> services;
  QvDbDatabasePtr database = newDatabase();
  database->setAppServices(&services);
  database->idFromHandle(0x4F, true);
  QvDbHandle handle = 0x10;
  for (const auto& c : cases) {
    Bytes items;
    QvXDataIterator item(items, QvXDataForm::kNarrow);
    item.setString(1000, QvString(std::string(c.text.size(), 'a').c_str()));
    std::copy(c.text.begin(), c.text.end(), items.begin() + 4);  // the item's bytes as they are
    items[3] = std::uint8_t(c.page);
    item.skip();
    item.setString(1000, u"end");
    QvDbObjectPtr object = readFromFileRecord(*database, handle++, items);
    const int whole = firstText(object->xData()).length();

    for (const int version : {kQvDwgVersionR2000, kQvDwgVersionR2004}) {
      services.warnings.clear();
      KindedCopyFiler writer(kQvFileFiler, version);
      const Bytes written = writtenItems(*object, writer);
      EXPECT_EQ(textsByLengthByte(written), (std::vector<std::string>{c.kept, "end"}))
          << c.text.size() << " bytes, version " << version;
      EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), (Bytes{0, std::uint8_t(c.kept.size()), 0, std::uint8_t(c.page)}))
          << "the text's head: its byte count in one byte and its code page";
      if (c.kept == c.text) {
        EXPECT_TRUE(services.warnings.empty()) << c.text.size() << " bytes, version " << version;
        continue;
      }
      // Told in the words of every cut text: its length, the record and what was kept.
      ASSERT_EQ(services.warnings.size(), 1u) << c.text.size() << " bytes, version " << version;
      const std::u16string& told = services.warnings[0];
      const std::string head = "String too long: a text of " + std::to_string(c.text.size()) +
                               " bytes in the file's code page (an extended-data text of this version holds at most "
                               "255 bytes), \"" + c.text.substr(0, 4);
      const std::u16string tail = u"\" of record " + qvText(qvAuditObjectText(object.get())) + u", cut to " +
                                  qvText(QvString(std::to_string(c.kept.size()).c_str())) + u" bytes";
      EXPECT_EQ(told.rfind(std::u16string(head.begin(), head.end()), 0), 0u) << qvPathToUtf8(QvString(told.c_str()));
      EXPECT_TRUE(told.ends_with(tail)) << qvPathToUtf8(QvString(told.c_str()));
    }
    services.warnings.clear();
    KindedCopyFiler copy(kQvCopyFiler, kQvDwgVersionR2000);
    EXPECT_EQ(writtenItems(*object, copy), items) << "a copy keeps the text whole";
    KindedCopyFiler wide(kQvFileFiler, kQvDwgVersionR2010);
    const Bytes wideItems = writtenItems(*object, wide);
    EXPECT_EQ(wideItems[1] | wideItems[2] << 8, whole) << "the 2010 form keeps it whole";
    EXPECT_TRUE(services.warnings.empty()) << "nothing is cut from a copy or a 2010 file";
  }
  database->setAppServices(nullptr);
}

// An item of no known code ends the look for long texts: a text before it is cut, the item and
// what follows it are written as they stand, and the write does not fail.
TEST_F(XDataFiling, AnItemOfNoKnownCodeEndsTheCutAndIsWrittenAsItStands) {
  XdrestAppNames names;
  QvDbDatabasePtr database = newDatabase();
  database->idFromHandle(0x4F, true);
  Bytes items;
  QvXDataIterator item(items, QvXDataForm::kNarrow);
  item.setString(1000, QvString(std::string(300, 'x').c_str()));
  const Bytes rest = {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
  items.insert(items.end(), rest.begin(), rest.end());
  QvDbObjectPtr object = readFromFileRecord(*database, 0x10, items);
  KindedCopyFiler writer(kQvFileFiler, kQvDwgVersionR2000);
  Bytes written;
  ASSERT_NO_THROW(written = writtenItems(*object, writer));
  ASSERT_EQ(written.size(), 4 + 255 + rest.size());
  EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 4 + 255), Bytes(255, 'x'));
  EXPECT_EQ(Bytes(written.end() - std::ptrdiff_t(rest.size()), written.end()), rest);
}

}  // namespace object_xdata_filing_tests
