// Xrecords: items in and out as result buffers in both forms, their DWG fields by version, the
// audit, the xrecords of extension dictionaries and a whole R2000 file the toolkit checks.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A copy filer that answers version as its drawing version.
class XrecordVersionFiler : public QvDbDwgCopyFiler {
 public:
  explicit XrecordVersionFiler(int version) : version_(version) {}
  int dwgVersion(int* maintenanceRelease = nullptr) const override {
    if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
    return version_;
  }

 private:
  int version_;
};

// The version filer as a file's, serving a database: a read walks the items for the owner
// references it notes.
class XrecordFileFiler : public XrecordVersionFiler {
 public:
  XrecordFileFiler(int version, QvDbDatabase* database) : XrecordVersionFiler(version), database_(database) {}
  int filerKind() const override { return kQvFileFiler; }
  QvDbDatabase* database() const override { return database_; }

 private:
  QvDbDatabase* database_;
};

QvResBufPtr xrecordItem(int code) { return QvResBuf::create(code); }

// A chain of one item of every value layout; the text has a character outside ASCII that the
// narrow form keeps through its code page.
QvResBufPtr xrecordSampleChain() {
  std::vector<QvResBufPtr> items;
  items.push_back(xrecordItem(1));
  items.back()->setString(u"Wall \u00e9 1");
  items.push_back(xrecordItem(70));
  items.back()->setInt16(-7);
  items.push_back(xrecordItem(90));
  items.back()->setInt32(123456);
  items.push_back(xrecordItem(160));
  items.back()->setInt64(-5000000000LL);
  items.push_back(xrecordItem(280));
  items.back()->setInt8(3);
  items.push_back(xrecordItem(290));
  items.back()->setBool(true);
  items.push_back(xrecordItem(40));
  items.back()->setDouble(2.5);
  items.push_back(xrecordItem(10));
  items.back()->setPoint3d({1.0, 2.0, 3.0});
  QvBinaryData chunk;
  for (std::uint8_t byte : {0x00, 0xFF, 0x10}) chunk.append(byte);
  items.push_back(xrecordItem(310));
  items.back()->setBinaryChunk(chunk);
  items.push_back(xrecordItem(330));
  items.back()->setHandle(0x1A2B);
  items.push_back(xrecordItem(5));
  items.back()->setString(u"3F");
  items.push_back(xrecordItem(1005));
  items.back()->setString(u"A0");
  for (std::size_t i = 1; i < items.size(); ++i) items[i - 1]->setNext(items[i].get());
  return items.front();
}

// One line per item: its code and value as text, for comparing chains.
std::string xrecordText(const QvResBuf* chain) {
  std::string text;
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
    text += std::to_string(item->typeCode()) + ":";
    const QvDxfValueKind kind = qvDxfValueKind(item->typeCode());
    if (qvIsTextKind(kind)) {
      for (const char16_t* unit = item->getString().c_str(); *unit != 0; ++unit) text += std::to_string(int(*unit)) + ".";
    } else if (qvIsReferenceKind(kind)) {
      text += std::to_string(item->getHandle());
    } else if (kind == kQvDxfReal || kind == kQvDxfAngle) {
      text += std::to_string(item->getDouble());
    } else if (kind == kQvDxfPoint) {
      const QvGePoint3d point = item->getPoint3d();
      text += std::to_string(point.x) + "," + std::to_string(point.y) + "," + std::to_string(point.z);
    } else if (kind == kQvDxfBool) {
      text += item->getBool() ? "true" : "false";
    } else if (kind == kQvDxfBinaryChunk) {
      for (std::uint8_t byte : item->getBinaryChunk()) text += std::to_string(byte) + ".";
    } else {
      text += std::to_string(item->getInt64());
    }
    text += "\n";
  }
  return text;
}

}  // namespace

class XrecordTest : public KwriteTest {
 protected:
  QvDbXrecordPtr newXrecord(const QvResBuf* chain = nullptr) {
    QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
    xrecord->assignData(chain);
    return xrecord;
  }

  // xrecord filed out and into a new xrecord through a filer of version; the length of the
  // items filed.
  QvDbXrecordPtr throughVersion(const QvDbXrecord& xrecord, int version, std::int32_t* length = nullptr) {
    QvStaticRxObject<XrecordVersionFiler> filer(version);
    xrecord.writeDwgFields(&filer);
    filer.seek(objectPartSize(version), 0);
    if (length != nullptr) *length = filer.readInt32();
    filer.seek(0, 0);
    QvDbXrecordPtr read = QvDbXrecord::newInstance();
    read->readDwgFields(&filer);
    return read;
  }
  // The bytes the object part takes before the xrecord's own fields.
  static std::int64_t objectPartSize(int version) {
    QvStaticRxObject<XrecordVersionFiler> filer(version);
    QvDbXrecord::newInstance()->QvDbObject::writeDwgFields(&filer);
    return std::int64_t(filer.tell());
  }
  // The errors audit finds in xrecord (added to the database), less those of an empty one.
  int auditErrors(QvDbXrecord& xrecord, bool fix, int* fixed) {
    QvDbXrecordPtr empty = newXrecord();
    database_->addObject(empty.get());
    QvAuditInfo baseline;
    baseline.setFixErrors(fix);
    empty->audit(&baseline);
    QvAuditInfo info;
    info.setFixErrors(fix);
    xrecord.audit(&info);
    *fixed = info.errorsFixedCount() - baseline.errorsFixedCount();
    return info.errorsFoundCount() - baseline.errorsFoundCount();
  }
};

TEST_F(XrecordTest, ItemsComeBackAsWrittenInBothFormsAndSkipTheNoneCode) {
  const QvResBufPtr sample = xrecordSampleChain();
  QvResBufPtr none = xrecordItem(kQvResBufNone);
  none->setNext(sample.get());
  const QvDbXrecordPtr xrecord = newXrecord(none.get());
  EXPECT_FALSE(xrecord->holdsNarrowForm());
  EXPECT_EQ(xrecordText(xrecord->dataAsResBufChain().get()), xrecordText(sample.get()));
  int steps = 0;
  for (QvDbXrecordIteratorPtr it = xrecord->newIterator(); !it->atEnd(); it->next()) ++steps;
  EXPECT_EQ(steps, 12) << "the iterator steps over texts, handle texts and chunks without reading them";
  const QvDbXrecordPtr narrow = throughVersion(*xrecord, 23);
  EXPECT_TRUE(narrow->holdsNarrowForm());
  EXPECT_EQ(xrecordText(narrow->dataAsResBufChain().get()), xrecordText(sample.get()));
}

// The form a file version holds, and the length the items take in it: narrow up to 2004,
// wide from 2007; R2000 back from a wide xrecord writes the narrow bytes it read again.
TEST_F(XrecordTest, TheFormFollowsTheVersionWrittenAndConvertsOnlyBetweenForms) {
  QvResBufPtr text = xrecordItem(1);
  text->setString(u"abc");
  struct Case {
    int version;
    bool narrow;
    std::int32_t length;  // code 2 + count 2 + (code page 1 + 3 bytes, or 3 units of 2)
  };
  for (const Case& c : {Case{23, true, 8}, Case{25, true, 8}, Case{27, false, 10}, Case{29, false, 10}}) {
    SCOPED_TRACE(c.version);
    std::int32_t length = 0;
    const QvDbXrecordPtr read = throughVersion(*newXrecord(text.get()), c.version, &length);
    EXPECT_EQ(read->holdsNarrowForm(), c.narrow);
    EXPECT_EQ(length, c.length);
    const QvDbXrecordPtr back = throughVersion(*read, 23);
    EXPECT_TRUE(back->holdsNarrowForm());
    EXPECT_EQ(xrecordText(back->dataAsResBufChain().get()), xrecordText(text.get()));
  }
}

TEST_F(XrecordTest, EmptyXrecordHasNoItemsAndFilesALengthOfZero) {
  const QvDbXrecordPtr xrecord = newXrecord();
  EXPECT_TRUE(xrecord->newIterator()->atEnd());
  EXPECT_FALSE(xrecord->dataAsResBufChain());
  EXPECT_EQ(xrecord->mergeStyle(), 1);
  EXPECT_TRUE(xrecord->isXlateReferences());
  std::int32_t length = -1;
  EXPECT_FALSE(throughVersion(*xrecord, 23, &length)->dataAsResBufChain());
  EXPECT_EQ(length, 0);
}

TEST_F(XrecordTest, ItemsThatDoNotFitAreRefusedAndTheOnesBeforeThemKept) {
  struct Case {
    const char* what;
    std::function<QvResBufPtr()> make;
    QvResultCode code;
  };
  const std::vector<Case> cases = {
      {"a text over 65,535 units", [] {
         QvResBufPtr item = xrecordItem(1);
         item->setString(QvString(std::u16string(70000, u'x').c_str()));
         return item;
       }, eQvStringTooLong},
      {"a chunk over 255 bytes", [] {
         QvResBufPtr item = xrecordItem(310);
         QvBinaryData chunk;
         for (int i = 0; i < 256; ++i) chunk.append(std::uint8_t(i));
         item->setBinaryChunk(chunk);
         return item;
       }, eQvInvalidInput},
      {"a negative code", [] {
         QvResBufPtr item = xrecordItem(-3);
         return item;
       }, eQvInvalidGroupCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvResBufPtr first = xrecordItem(70);
    first->setInt16(1);
    const QvResBufPtr bad = c.make();
    first->setNext(bad.get());
    const QvDbXrecordPtr xrecord = newXrecord();
    EXPECT_EQ(qvCodeThrownBy([&] { xrecord->appendItems(first.get()); }), c.code);
    EXPECT_EQ(xrecordText(xrecord->dataAsResBufChain().get()), "70:1\n");
  }
}

TEST_F(XrecordTest, DamagedItemsReadAsErrorsAndAuditRemovesThem) {
  // A 16-bit count that runs past the item bytes: the length read says 6, the text claims 9.
  QvStaticRxObject<XrecordVersionFiler> filer(23);
  QvDbXrecord::newInstance()->QvDbObject::writeDwgFields(&filer);
  filer.writeInt32(6);
  const std::uint8_t bytes[] = {1, 0, 9, 0, 30, 'a'};
  filer.writeBytes(bytes, sizeof bytes);
  filer.writeInt16(7);
  filer.seek(0, 0);
  const QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
  xrecord->readDwgFields(&filer);
  QvResultCode status = eQvOk;
  EXPECT_FALSE(xrecord->dataAsResBufChain(&status));
  EXPECT_EQ(status, eQvInvalidIndex);
  EXPECT_EQ(xrecord->mergeStyle(), 7);
  database_->addObject(xrecord.get());
  int fixed = -1;
  EXPECT_EQ(auditErrors(*xrecord, false, &fixed), 2);
  EXPECT_EQ(fixed, 0);
  EXPECT_EQ(xrecord->mergeStyle(), 7);
  EXPECT_EQ(auditErrors(*xrecord, true, &fixed), 2);
  EXPECT_EQ(fixed, 2);
  EXPECT_EQ(xrecord->mergeStyle(), 1);
  EXPECT_TRUE(xrecord->newIterator()->atEnd());
}

// A file's read finds the items' status as it walks them; the audit reports the items as they
// stand when it runs, whatever changed them after the read.
TEST_F(XrecordTest, TheAuditReportsTheItemsAsTheyStandAfterTheRead) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes damaged = {1, 0, 9, 0, 30, 'a'};  // a text told 9 bytes long, given 1
  const Bytes number = {70, 0, 5, 0};
  const Bytes text = {1, 0, 2, 0, 30, 'a', 'b'};  // whole when narrow, cut short when wide
  QvResBufPtr whole = xrecordItem(70);
  whole->setInt16(3);
  struct Case {
    const char* what;
    const Bytes& bytes;
    std::function<void(QvDbXrecord&)> change;
    int errors;
  };
  const Case cases[] = {
      {"damaged", damaged, [](QvDbXrecord&) {}, 1},
      {"damaged, then assigned", damaged, [&](QvDbXrecord& xrecord) { xrecord.assignData(whole.get()); }, 0},
      {"whole, then cut", number, [](QvDbXrecord& xrecord) { xrecord.xrecordImpl()->changeItems().pop_back(); }, 1},
      {"whole, then read in the other form", text,
       [](QvDbXrecord& xrecord) { xrecord.xrecordImpl()->form = QvXrecordForm::kWide; }, 1},
      {"whole", text, [](QvDbXrecord&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvStaticRxObject<XrecordFileFiler> filer(23, database_.get());
    QvDbXrecord::newInstance()->QvDbObject::writeDwgFields(&filer);
    filer.writeInt32(std::int32_t(c.bytes.size()));
    filer.writeBytes(c.bytes.data(), std::uint32_t(c.bytes.size()));
    filer.writeInt16(1);
    filer.seek(0, 0);
    const QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
    ASSERT_EQ(xrecord->readDwgFields(&filer), eQvOk);
    ASSERT_TRUE(xrecord->holdsNarrowForm());
    database_->addObject(xrecord.get());
    c.change(*xrecord);
    int fixed = -1;
    EXPECT_EQ(auditErrors(*xrecord, false, &fixed), c.errors);
  }
}

TEST_F(XrecordTest, ALengthPastTheRecordFailsWithoutAHugeAllocation) {
  QvStaticRxObject<XrecordVersionFiler> filer(23);
  QvDbXrecord::newInstance()->QvDbObject::writeDwgFields(&filer);
  filer.writeInt32(0x7FFFFFF0);
  filer.writeInt16(1);
  filer.seek(0, 0);
  EXPECT_NE(qvCodeThrownBy([&] { QvDbXrecord::newInstance()->readDwgFields(&filer); }), eQvOk);
}

TEST_F(XrecordTest, ExtensionDictionaryXrecordsAreMadeOnceAndGetTheMergeStyleWhenFound) {
  kwriteBuild();
  const QvDbObjectId owner = kwriteRecord(database_->databaseImpl()->layerTableId,
                                          QvDbLayerTableRecord::newInstance().get(), u"Owner");
  QvDbObjectPtr object = owner.safeOpenObject(kQvDbForWrite);
  EXPECT_FALSE(object->xrecordInExtensionDictionary(u"DATA", false));
  QvDbObjectId madeId;
  {
    const QvDbXrecordPtr made(object->openOrCreateXrecord(u"DATA", 3));
    EXPECT_EQ(made->mergeStyle(), 1) << "a new xrecord keeps its default";
    madeId = made->objectId();
  }
  {
    const QvDbXrecordPtr found(object->openOrCreateXrecord(u"DATA", 3));
    EXPECT_EQ(found->objectId(), madeId);
    EXPECT_EQ(found->mergeStyle(), 3);
  }
  {
    QvDbDictionaryPtr dictionary(object->extensionDictionary().safeOpenObject(kQvDbForWrite));
    dictionary->putEntry(u"OTHER", QvDbDictionary::newInstance().get());
  }
  EXPECT_EQ(qvCodeThrownBy([&] { object->openOrCreateXrecord(u"OTHER", 1); }), eQvNotThatKindOfClass);
}

// An xrecord in the named-object dictionary, written as R2000: the toolkit's check passes and
// the kit reads the same items back.
TEST_F(XrecordTest, XrecordTravelsThroughAnR2000File) {
  kwriteBuild();
  const QvResBufPtr sample = xrecordSampleChain();
  {
    QvDbDictionaryPtr named(database_->databaseImpl()->namedObjectsDictId.safeOpenObject(kQvDbForWrite));
    named->putEntry(u"SAMPLE", newXrecord(sample.get()).get());
  }
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "xrecord_sample.dwg", &out), 0) << out;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  {
    QvDbDictionaryPtr named(read->databaseImpl()->namedObjectsDictId.safeOpenObject(kQvDbForRead));
    const QvDbXrecordPtr xrecord(named->openEntry(u"SAMPLE", kQvDbForRead));
    EXPECT_TRUE(xrecord->holdsNarrowForm());
    EXPECT_EQ(xrecordText(xrecord->dataAsResBufChain().get()), xrecordText(sample.get()));
  }
  EXPECT_EQ(kwriteBytes(*read), bytes);
}

// Values written through the xrecord filer read back exactly: a point is one item, angles stay
// radians, a 2D point reads back with z 0, and a pushed-back item is read again.
TEST_F(XrecordTest, TheXrecordFilerReadsBackWhatItWrote) {
  const QvDbXrecordPtr xrecord = newXrecord();
  {
    QvStaticRxObject<QvDbXrecDxfFiler> filer(xrecord.get(), database_.get());
    EXPECT_TRUE(filer.atSubclassDataEnd()) << "an empty xrecord ends at once";
    filer.writeAngle(50, 1.5707963);
    filer.writePoint2d(10, {1.0, 2.0});
    filer.writeString(1, u"text");
    filer.writeInt32(90, 77);
    EXPECT_EQ(qvCodeThrownBy([&] { filer.writeInt16(90, 1); }), eQvInvalidResBuf);
  }
  QvStaticRxObject<QvDbXrecDxfFiler> filer(xrecord.get(), database_.get());
  EXPECT_EQ(filer.nextGroupCode(), 50);
  EXPECT_EQ(filer.readAngle(), 1.5707963);
  EXPECT_EQ(filer.nextGroupCode(), 10);
  EXPECT_EQ(filer.readPoint3d(), QvGePoint3d(1.0, 2.0, 0.0));
  EXPECT_EQ(filer.nextGroupCode(), 1);
  EXPECT_EQ(filer.readStringValue(), QvString(u"text"));
  EXPECT_EQ(filer.nextGroupCode(), 90);
  filer.pushBackItem();
  EXPECT_EQ(qvCodeThrownBy([&] { filer.pushBackItem(); }), eQvNotApplicable);
  EXPECT_FALSE(filer.atSubclassDataEnd());
  EXPECT_EQ(filer.nextGroupCode(), 90);
  EXPECT_EQ(filer.readInt32(), 77);
  EXPECT_TRUE(filer.atSubclassDataEnd());
  EXPECT_EQ(qvCodeThrownBy([&] { filer.nextGroupCode(); }), eQvInvalidIndex);
}

// The xrecord filer, like the xrecord's iterator and its chain, needs the xrecord open for read;
// the chain throws that even where it stores its conversion errors.
TEST_F(XrecordTest, TheXrecordFilerNeedsTheXrecordOpenForRead) {
  QvDbXrecordPtr xrecord = newXrecord();
  const QvDbObjectId id = database_->addObject(xrecord.get());
  xrecord = nullptr;  // closed
  auto* closed = static_cast<QvDbXrecord*>(id.stub()->object());
  QvResultCode status = eQvOk;
  const struct {
    const char* what;
    std::function<void()> read;
  } cases[] = {
      {"the iterator", [&] { closed->newIterator(); }},
      {"the filer", [&] { QvStaticRxObject<QvDbXrecDxfFiler> filer(closed, database_.get()); }},
      {"the chain", [&] { closed->dataAsResBufChain(); }},
      {"the chain with a status", [&] { closed->dataAsResBufChain(&status); }},
  };
  for (const auto& c : cases) EXPECT_EQ(qvCodeThrownBy(c.read), eQvNotOpenForRead) << c.what;
  EXPECT_EQ(status, eQvOk) << "left as it was";
}

// An xrecord's DXF fields: the subclass, the merge style only when not 0, then every item but
// an owner reference to no object.
TEST_F(XrecordTest, DxfFieldsCarryTheItemsAndTheMergeStyle) {
  for (const int style : {0, 3}) {
    SCOPED_TRACE(style);
    const QvResBufPtr sample = xrecordSampleChain();
    QvResBufPtr stray = xrecordItem(360);
    stray->setHandle(0xFFFFF);
    QvResBuf::lastOfChain(sample.get())->setNext(stray.get());
    const QvDbXrecordPtr source = newXrecord(sample.get());
    source->setMergeStyle(style);
    const QvDbXrecordPtr carrier = newXrecord();
    {
      QvStaticRxObject<QvDbXrecDxfFiler> out(carrier.get(), database_.get());
      source->writeDxfFields(&out);
    }
    std::string written = xrecordText(carrier->dataAsResBufChain().get());
    const std::string marker = "100:65.99.68.98.88.114.101.99.111.114.100.\n";
    ASSERT_NE(written.find(marker), std::string::npos) << written;
    written = written.substr(written.find(marker) + marker.size());
    stray = nullptr;
    const QvResBufPtr expected = xrecordSampleChain();
    // The soft pointer names no object of the database here: written as the null id.
    std::string sampleText = xrecordText(expected.get());
    sampleText.replace(sampleText.find("330:6699"), 8, "330:0");
    EXPECT_EQ(written, (style == 0 ? std::string() : "280:3\n") + sampleText);
  }
}

// An xrecord's items in a text or a binary DXF file, written from where they are stored in
// either form: the lines the result buffer of each writes (writeResBuf), for every value kind
// (a binary chunk among them), plain texts, texts of a line end (a caret pair in a text file) or beyond ASCII, a text of
// 2047 units in one line and one of 2048 in pieces of 255, an owner reference to no object
// left out.
TEST_F(XrecordTest, DxfItemsAreTheLinesTheirResultBuffersWrite) {
  const auto text = [](int code, const std::u16string& value) {
    QvResBufPtr item = xrecordItem(code);
    item->setString(QvString(value.c_str(), int(value.size())));
    return item;
  };
  const std::u16string lastLine(2047, u'x');
  const std::u16string pieced(2048, u'y');
  std::vector<QvResBufPtr> items = {text(1, u"Wall 1"), text(3, u""), text(1, u"a\nb"), text(2, u"NAME"),
                                    text(8, u"0"), text(5, u"3F"), text(1005, u"A0"), text(1, lastLine),
                                    text(1, pieced)};
  for (const auto& [code, value] : std::initializer_list<std::pair<int, std::int64_t>>{
           {70, -7}, {90, -123456}, {160, -5000000000LL}, {280, -3}, {290, 1}, {1071, 70000}}) {
    items.push_back(xrecordItem(code));
    if (code == 160) items.back()->setInt64(value);
    if (code == 90 || code == 1071) items.back()->setInt32(std::int32_t(value));
    if (code == 70) items.back()->setInt16(std::int16_t(value));
    if (code == 280) items.back()->setInt8(std::int8_t(value));
    if (code == 290) items.back()->setBool(value != 0);
  }
  items.push_back(xrecordItem(40));
  items.back()->setDouble(2.5);
  items.push_back(xrecordItem(50));
  items.back()->setDouble(1.25);
  items.push_back(xrecordItem(10));
  items.back()->setPoint3d({1.0, -2.0, 3.5});
  QvBinaryData chunk;
  for (const std::uint8_t byte : {0x00, 0xFF, 0x10}) chunk.append(byte);
  items.push_back(xrecordItem(310));
  items.back()->setBinaryChunk(chunk);
  items.push_back(xrecordItem(360));
  items.back()->setHandle(0xFFFFF);
  items.push_back(text(1, u"after"));
  for (std::size_t i = 1; i < items.size(); ++i) items[i - 1]->setNext(items[i].get());
  // The lines of the items as their buffers give them, the long text's in pieces.
  const auto expected = [&](QvDbDxfFiler& out, const QvResBuf* chain) {
    for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
      if (item->typeCode() == 360) continue;
      if (item->typeCode() != 1 || item->getString().length() != int(pieced.size())) {
        out.writeResBuf(item);
        continue;
      }
      for (int at = 0; at < item->getString().length(); at += 255)
        out.writeString(1, item->getString().substring(at, std::min(255, item->getString().length() - at)));
    }
  };
  const auto expectWritten = [&](const QvDbXrecord& xrecord, const QvResBuf* chain, auto filerKind) {
    using Filer = typename decltype(filerKind)::type;
    FilerOver<Filer> written(23);
    ASSERT_EQ(xrecord.writeDxfFields(written.filer.get()), eQvOk);
    FilerOver<Filer> wanted(23);
    expected(*wanted.filer, chain);
    const std::string lines = written.output();
    const std::string items = wanted.output();
    ASSERT_GE(lines.size(), items.size());
    EXPECT_EQ(lines.substr(lines.size() - items.size()), items);
  };
  const QvDbXrecordPtr wide = newXrecord(items.front().get());
  const QvDbXrecordPtr narrow = throughVersion(*wide, 23);
  ASSERT_TRUE(narrow->holdsNarrowForm());
  QvResBufPtr beyond = text(1, u"Wall \u00e9 1");
  beyond->setNext(items.front().get());
  const QvDbXrecordPtr wideBeyond = newXrecord(beyond.get());
  const QvDbXrecordPtr narrowBeyond = throughVersion(*wideBeyond, 23);
  ASSERT_TRUE(narrowBeyond->holdsNarrowForm());
  const struct {
    const char* what;
    const QvDbXrecord& xrecord;
    const QvResBuf* chain;
  } cases[] = {{"wide", *wide, items.front().get()},
               {"narrow", *narrow, items.front().get()},
               {"wide, a text beyond ASCII first", *wideBeyond, beyond.get()},
               {"narrow, a text beyond ASCII first", *narrowBeyond, beyond.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectWritten(c.xrecord, c.chain, std::type_identity<QvDbAsciiDxfFiler>{});
    expectWritten(c.xrecord, c.chain, std::type_identity<QvDbBinaryDxfFiler>{});
  }
}

// An xrecord holding a true colour, a colour name and a transparency (420, 430 and 440, which
// DXF files before 2004 lack) in an R2000 DXF file: with round-trip data on it goes out as a
// proxy the kit reads back as the same xrecord; with it off it is left out, and the host is told.
TEST_F(XrecordTest, ColourGroupsR2000CannotHoldTravelAsAProxyOrAreLeftOutWithAWarning) {
  std::vector<QvResBufPtr> items;
  for (const int code : {1, 420, 430, 440}) items.push_back(xrecordItem(code));
  items[0]->setString(u"hello");
  items[1]->setInt32(0x123456);
  items[2]->setString(u"RED");
  items[3]->setInt32(0x0200007F);
  for (std::size_t i = 1; i < items.size(); ++i) items[i - 1]->setNext(items[i].get());
  for (const bool roundTrip : {true, false}) {
    SCOPED_TRACE(roundTrip ? "round-trip data on" : "round-trip data off");
    QvStaticRxObject<RecordingServices> services;
    services.writeSAVEROUNDTRIP(roundTrip);
    QvDbDatabasePtr database = kwriteNewDrawing(&services);
    QvDbObjectId id;
    {
      QvDbDictionaryPtr named(database->databaseImpl()->namedObjectsDictId.safeOpenObject(kQvDbForWrite));
      id = named->putEntry(u"COLOURS", newXrecord(items[0].get()).get());
    }
    std::vector<std::uint8_t> bytes = kwriteDxfBytes(*database, 23);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("\r\nACAD_PROXY_OBJECT\r\n") != std::string::npos, roundTrip);
    const std::u16string leftOut = u"XRECORD " + qvText(qvHandleHexText(id.handle())) +
                                   u" left out: a DXF file of this version has no place for some of its group "
                                   u"codes, and round-trip data (SAVEROUNDTRIP) is off";
    EXPECT_EQ(services.warnings, roundTrip ? std::vector<std::u16string>{} : std::vector<std::u16string>{leftOut});
    QvDbDatabasePtr read = loaderRead(bytes, false);
    QvDbDictionaryPtr named(read->databaseImpl()->namedObjectsDictId.safeOpenObject(kQvDbForRead));
    const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(named->openEntry(u"COLOURS", kQvDbForRead).get());
    if (roundTrip) {
      ASSERT_TRUE(xrecord);
      EXPECT_EQ(xrecordText(xrecord->dataAsResBufChain().get()), xrecordText(items[0].get()));
    } else {
      EXPECT_FALSE(xrecord);
    }
  }
}
