// The proxy part of DWG records: when the stored data goes out under its own class, the proxy
// header of each version, the data bits and references read back as written, and the checks
// on damaged headers and memory forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/proxy/memory_form_classes.h"
#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/db/proxy/tests/proxy_test_support.h"
#include "kit/rx/error.h"
#include "kit/db/core/object/core_messages.h"

namespace {

constexpr int kExClassNumber = 503;
constexpr std::int32_t kProxyObjectType = 499;

// A controller numbering the classes of the test's choosing.
class NumberingController : public TestControllerBase {
 public:
  std::map<int, QvRxClass*> classes;
  QvDbDatabase* target = nullptr;
  QvDbDatabase* database() const override { return target; }
  const QvRxClass* classByNumber(int number) const override {
    const auto found = classes.find(number);
    return found != classes.end() ? found->second : nullptr;
  }
  int classNumberOf(const QvRxClass* cls) const override {
    for (const auto& [number, known] : classes)
      if (known == cls) return number;
    return 0;
  }
};
using Numbering = QvStaticRxObject<NumberingController>;

// The split stream of each version's records: texts in the data up to 2004, apart in 2007, and
// apart with the data size outside the record in 2010.
struct SplitStreams {
  QvDwgFileSplitStream plain;
  QvDwgR21FileSplitStream r2007;
  QvDwgR24FileSplitStream r2010;
  QvDwgFileSplitStream& of(int version) {
    return version >= kQvDwgVersionR2010 ? r2010 : version >= kQvDwgVersionR2007 ? r2007 : plain;
  }
};

class ProxyDwgFilingTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    exClass_ = QvProxyClass::newInstance();
    exClass_->setClassName(u"ExThing");
    exClass_->setDxfRecordName(u"EX_THING");
    controller_.classes[kExClassNumber] = exClass_.get();
    controller_.target = database_.get();
  }
  void TearDown() override {
    exClass_.release();
    EntityTest::TearDown();
  }
  QvDwgFileFacts facts(int version) {
    controller_.version = version;
    return {version, 0, kQvCodePageAnsi1252, &controller_};
  }
  // A proxy of ExThing holding 37 data bits and one reference of each kind.
  QvDbProxyObjectPtr storedProxy(std::int32_t formatVersion) {
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.setOriginalClass(exClass_.get());
    stuff.formatVersion = formatVersion;
    stuff.data = proxyBytes({0xDE, 0xAD, 0xBE, 0xEF, 0xA8});
    stuff.dataBitCount = 37;
    stuff.references = {{database_->layerTableId(), kQvProxySoftPointer},
                        {database_->linetypeTableId(), kQvProxyHardPointer},
                        {database_->textStyleTableId(), kQvProxySoftOwner},
                        {database_->blockTableId(), kQvProxyHardOwner}};
    return proxy;
  }
  // The proxy part of proxy as a record of the version (type, size field, the proxy part) in
  // the split stream of the version's files, asking the writer's question first as the DWG
  // writer does.
  QvArray<std::uint8_t> record(QvDbProxyObjectImpl& stuff, int version, bool* asOriginal = nullptr) {
    QvArray<std::uint8_t> data, handles, texts;
    SplitStreams streams;
    QvDwgFileSplitStream& out = streams.of(version);
    if (version >= kQvDwgVersionR2007) {
      static_cast<QvDwgR21FileSplitStream&>(out).attachBuffersFor(&data, &handles, &texts, facts(version));
    } else {
      out.attachBuffersFor(&data, &handles, facts(version));
    }
    const bool original = stuff.checkWriteAsOriginal(&out);
    if (asOriginal != nullptr) *asOriginal = original;
    out.writeObjectType(original ? kExClassNumber : kProxyObjectType);
    if (version < kQvDwgVersionR2010) out.reserveSizeField();
    stuff.writeDwgFields(&out);
    out.finishBuffer();
    dataSize_ = out.dataSize();
    return data;
  }
  // The texts a stored proxy keeps apart in the tests that give it some (48 bits).
  static QvArray<std::uint8_t> storedTexts() { return proxyBytes({0x00, 0x02, 0x41, 0x00, 0x42, 0x00}); }
  // Gives the stored proxy's part those texts when textBits is not 0, and textBits as their count.
  static void keepTexts(QvDbProxyObjectImpl& stuff, std::uint32_t textBits) {
    if (textBits != 0) stuff.strings = storedTexts();
    stuff.stringBitCount = textBits;
  }
  // What a proxy read back holds of the stored one: its 37 data bits, its texts kept apart
  // (textBits of them, storedTexts when not 0) and its four references.
  static void expectStoredPartsBack(const QvDbProxyObjectImpl& read, std::uint32_t textBits) {
    EXPECT_EQ(read.dataBitCount, 37u);
    EXPECT_EQ(std::vector<std::uint8_t>(read.data.begin(), read.data.end()),
              (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF, 0xA8}));
    EXPECT_EQ(read.stringBitCount, textBits);
    if (textBits != 0) {
      const QvArray<std::uint8_t> texts = storedTexts();
      EXPECT_EQ(std::vector<std::uint8_t>(read.strings.begin(), read.strings.end()),
                std::vector<std::uint8_t>(texts.begin(), texts.end()));
    }
    EXPECT_EQ(read.references.size(), 4u);
  }
  // A new proxy reading the record: of ExThing from the start when asOriginal, else of no
  // class (a record of type 499).
  QvDbProxyObjectPtr readBack(const QvArray<std::uint8_t>& bytes, int version, bool asOriginal) {
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    if (asOriginal) proxy->proxyImpl()->setOriginalClass(exClass_.get());
    SplitStreams streams;
    QvDwgFileSplitStream& in = streams.of(version);
    in.initFor(&bytes, facts(version));
    // A 2010 record is bounded by the size its framing gives before its type is read.
    if (version >= kQvDwgVersionR2010) {
      streams.r2010.setDataSizeBits(dataSize_);
      in.beginObject();
    }
    in.readObjectType();
    if (version < kQvDwgVersionR2010) in.beginObject();
    proxy->proxyImpl()->readDwgFields(&in);
    return proxy;
  }
  // Fills stuff's data with DXF items of its format version, as a DXF file of that version
  // gives them (its texts apart from 2007 on), and no references.
  static void captureItems(QvDbProxyObjectImpl& stuff) {
    const std::string text = ::dxfItems({{100, "AcDbExThing"}, {1, "a text"}, {70, "3"}, {40, "0.5"}, {10, "1.0"},
                                       {20, "2.0"}, {30, "3.0"}, {3, "more text"}, {0, "ENDSEC"}});
    FilerOver<QvDbAsciiDxfFiler> source(text, stuff.formatVersion & 0xFFFF);
    stuff.dataIsDxf = true;
    qvProxyDxfForm().capture(source.filer.get(), stuff);
  }
  // The items stuff keeps, copied to a text DXF file.
  static std::string itemsText(const QvProxyStuff& stuff) {
    FilerOver<QvDbAsciiDxfFiler> out(kR2000);
    qvProxyDxfForm().copyOut(stuff, out.filer.get());
    return out.output();
  }
  QvProxyClassPtr classWithEraseFlag() {
    QvProxyClassPtr cls = QvProxyClass::newInstance();
    cls->setClassName(u"ExErasable");
    cls->setProxyFlags(kQvProxyEraseAllowed);
    return cls;
  }
  QvProxyClassPtr exClass_;
  Numbering controller_;
  std::uint32_t dataSize_ = 0;
};

TEST_F(ProxyDwgFilingTest, StoredDataGoesOutUnderItsClassOnlyForTargetsThatTakeIt) {
  const struct {
    std::int32_t stored;
    int target;
    bool dataIsDxf;
    bool original;
  } cases[] = {
      {kR2000, kR2000, false, true},
      {kR2004, kR2000, false, false},
      {kR2000, kR2004, false, false},
      {kQvDwgVersionR13, kR14, false, true},
      {kQvDwgVersionR13, kR2000, false, false},
      {kR14, kR14, false, true},
      {kR2000, kR14, false, false},
      {kR2000, kR2000, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " to " << c.target << (c.dataIsDxf ? " dxf" : ""));
    QvDbProxyObjectPtr proxy = storedProxy(c.stored);
    proxy->proxyImpl()->dataIsDxf = c.dataIsDxf;
    QvArray<std::uint8_t> data, handles;
    QvDwgFileSplitStream out;
    out.attachBuffersFor(&data, &handles, facts(c.target));
    EXPECT_EQ(proxy->proxyImpl()->checkWriteAsOriginal(&out), c.original);
    EXPECT_EQ(proxy->proxyImpl()->classToSaveAs(QvDbProxyObject::staticClass()),
              c.original ? static_cast<QvRxClass*>(exClass_.get()) : QvDbProxyObject::staticClass());
  }
  // In-memory filers never take the original form.
  QvDbProxyObjectPtr proxy = storedProxy(kR2000);
  KindedCopyFiler copy(kQvCopyFiler, kR2000);
  EXPECT_FALSE(proxy->proxyImpl()->checkWriteAsOriginal(&copy));
}

// A DXF file filer takes the original form of data in DXF form alone, by the same version
// rule; a wrapper and a proxy of no class never take it.
TEST_F(ProxyDwgFilingTest, DxfFilersTakeTheOriginalFormOfDataInDxfForm) {
  const struct {
    std::int32_t stored;
    int target;
    bool dataIsDxf;
    bool wrapper;
    bool original;
  } cases[] = {
      {kR2000, kR2000, true, false, true},   {kQvDwgVersionR13, kR14, true, false, true},
      {kR2000, kR2000, false, false, false}, {kR2004, kR2000, true, false, false},
      {kR2000, kR2004, true, false, false},  {kR2000, kR2000, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " to " << c.target << (c.dataIsDxf ? " dxf" : "")
                                    << (c.wrapper ? " wrapper" : ""));
    QvDbProxyObjectPtr proxy = storedProxy(c.stored);
    proxy->proxyImpl()->dataIsDxf = c.dataIsDxf;
    if (c.wrapper) proxy->proxyImpl()->markAsWrapper();
    RecordingDxfFiler out;
    out.version = c.target;
    EXPECT_EQ(proxy->proxyImpl()->checkWriteAsOriginal(&out), c.original);
  }
  QvDbProxyObjectPtr classless = QvDbProxyObject::newInstance();
  classless->proxyImpl()->formatVersion = 23;
  classless->proxyImpl()->dataIsDxf = true;
  RecordingDxfFiler out;
  out.version = 23;
  EXPECT_FALSE(classless->proxyImpl()->checkWriteAsOriginal(&out));
}

TEST_F(ProxyDwgFilingTest, DataAndReferencesReadBackWithAndWithoutTheHeader) {
  const struct {
    std::int32_t stored;
    int target;
    bool original;
    bool readAsDxf;
  } cases[] = {{kR2000, kR2000, true, false},
               {kR2004, kR2000, false, false},
               {kR2000, kR14, false, true},
               {kR2004, kR2004, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " to " << c.target);
    QvDbProxyObjectPtr proxy = storedProxy(c.stored);
    bool original = false;
    const QvArray<std::uint8_t> bytes = record(*proxy->proxyImpl(), c.target, &original);
    EXPECT_EQ(original, c.original);
    QvDbProxyObjectPtr back = readBack(bytes, c.target, original);
    const QvDbProxyObjectImpl& read = *back->proxyImpl();
    EXPECT_EQ(read.originalClass(), exClass_.get());
    // R13 and R14 headers carry no data version: the data is taken to be in DXF form.
    EXPECT_EQ(read.dataIsDxf, c.readAsDxf);
    if (!c.readAsDxf) EXPECT_EQ(read.formatVersion & 0xFFFF, original ? c.target : c.stored);
    EXPECT_EQ(read.dataBitCount, 37u);
    EXPECT_EQ(std::vector<std::uint8_t>(read.data.begin(), read.data.end()),
              (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF, 0xA8}));
    ASSERT_EQ(read.references.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(read.references[i].id, proxy->proxyImpl()->references[i].id);
      EXPECT_EQ(read.references[i].kind, proxy->proxyImpl()->references[i].kind);
    }
    EXPECT_FALSE(proxy->proxyImpl()->writeAsOriginal);
  }
}

// Data kept in DXF form carries its texts inline up to 2004 and in a string stream of its own
// after: for a file of the other layout the items are written again, so a copy read back
// hands out the same items; data of the file's layout goes in as it is.
TEST_F(ProxyDwgFilingTest, DxfFormDataIsWrittenInTheTextLayoutOfTheFile) {
  const struct {
    int dataVersion;
    int target;
    bool asItIs;
  } cases[] = {{kR14, kR14, true}, {kR14, kR2000, true}, {kR2000, kR2004, true}, {kR2010, kR2000, false},
               {kR2010, kR2004, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataVersion << " into " << c.target);
    QvDbProxyObjectPtr proxy = storedProxy(c.dataVersion);
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    captureItems(stuff);
    EXPECT_EQ(stuff.stringBitCount != 0, c.dataVersion > kR2004);
    const QvArray<std::uint8_t> bytes = record(stuff, c.target);
    const QvDbProxyObjectPtr back = readBack(bytes, c.target, false);
    const QvDbProxyObjectImpl& read = *back->proxyImpl();
    EXPECT_TRUE(read.dataIsDxf);
    EXPECT_EQ(read.stringBitCount, 0u);
    if (c.asItIs) EXPECT_EQ(read.dataBitCount, stuff.dataBitCount);
    const std::string items = itemsText(stuff);
    EXPECT_NE(items.find("a text"), std::string::npos);
    EXPECT_EQ(itemsText(read), items);
  }
  // Into 2007 and later files inline texts move to the record's string stream.
  for (int target : {kR2007, kR2010}) {
    SCOPED_TRACE(target);
    QvDbProxyObjectPtr proxy = storedProxy(kR2000);
    captureItems(*proxy->proxyImpl());
    EXPECT_EQ(proxyThrownCode([&] { record(*proxy->proxyImpl(), target); }), 0);
  }
}

// 2007 and later records keep texts apart, in their text stream: the items of data in DXF
// form (kept apart, or inline and written again) and the texts of data in the class's own form
// read back as they went in.
TEST_F(ProxyDwgFilingTest, TextsKeptApartReadBackFromRecordsOf2007On) {
  const struct {
    int dataVersion;
    int target;
  } dxfForms[] = {{kR2000, kR2007}, {kR2000, kR2010}, {kR2007, kR2010}, {kR2010, kR2007}, {kR2010, kR2010}};
  for (const auto& c : dxfForms) {
    SCOPED_TRACE(testing::Message() << c.dataVersion << " into " << c.target);
    QvDbProxyObjectPtr proxy = storedProxy(c.dataVersion);
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    captureItems(stuff);
    const QvDbProxyObjectPtr back = readBack(record(stuff, c.target), c.target, false);
    const QvDbProxyObjectImpl& read = *back->proxyImpl();
    EXPECT_TRUE(read.dataIsDxf);
    EXPECT_NE(read.stringBitCount, 0u);
    EXPECT_EQ(itemsText(read), itemsText(stuff));
  }
  for (int version : {kR2007, kR2010}) {
    SCOPED_TRACE(version);
    QvDbProxyObjectPtr proxy = storedProxy(version);
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    keepTexts(stuff, 48);
    bool original = false;
    const QvArray<std::uint8_t> bytes = record(stuff, version, &original);
    const QvDbProxyObjectPtr back = readBack(bytes, version, original);
    expectStoredPartsBack(*back->proxyImpl(), 48);
  }
}

// Records from R2000 to 2004 carry the texts that the class's own data of 2007 and later keeps
// apart appended to the data, in the layout of a 2007 record's data part: they read back as
// they went in, and so does data without texts; older data goes in as it is.
TEST_F(ProxyDwgFilingTest, TextsKeptApartReadBackFromRecordsOfR2000To2004) {
  const struct {
    int dataVersion;
    int target;
    std::uint32_t textBits;
  } cases[] = {{kR2010, kR2000, 48}, {kR2007, kR2004, 48}, {kR2010, kR2000, 0}, {kR2000, kR2000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataVersion << " into " << c.target << ", " << c.textBits << " text bits");
    QvDbProxyObjectPtr proxy = storedProxy(c.dataVersion);
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    keepTexts(stuff, c.textBits);
    bool original = false;
    const QvArray<std::uint8_t> bytes = record(stuff, c.target, &original);
    const QvDbProxyObjectPtr back = readBack(bytes, c.target, original);
    expectStoredPartsBack(*back->proxyImpl(), c.textBits);
  }
}

// Data marked as DXF items that does not read as items (an R13 proxy holding other bits)
// cannot be written again for the text layout of another file: it goes out as it is kept,
// marked as not in DXF form, its texts kept apart appended for R2000 to 2004 files; into a
// file of its own layout it goes as it is, still marked.
TEST_F(ProxyDwgFilingTest, DxfMarkedDataThatIsNoItemsGoesOutAsItIsKept) {
  const struct {
    std::int32_t dataVersion;
    int target;
    std::uint32_t textBits;
    bool markedDxf;
  } cases[] = {{0, kR2007, 0, false},
               {0, kR2010, 0, false},
               {kR2010, kR2004, 48, false},
               {0, kR2000, 0, true},
               {kR2010, kR2010, 48, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataVersion << " into " << c.target << ", " << c.textBits << " text bits");
    QvDbProxyObjectPtr proxy = storedProxy(c.dataVersion);
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.dataIsDxf = true;
    keepTexts(stuff, c.textBits);
    QvArray<std::uint8_t> bytes;
    ASSERT_EQ(proxyThrownCode([&] { bytes = record(stuff, c.target); }), 0);
    const QvDbProxyObjectPtr back = readBack(bytes, c.target, false);
    EXPECT_EQ(back->proxyImpl()->dataIsDxf, c.markedDxf);
    expectStoredPartsBack(*back->proxyImpl(), c.textBits);
  }
}

// R13 and R14 files have no place for the texts of 2007 and later data in the class's own
// form: a save in those versions tells the host, naming the class and the proxy; one of texts
// inline (data in DXF form), without texts or into a version that keeps them tells nothing.
TEST_F(ProxyDwgFilingTest, AnR14SaveTellsOfTheTextsItLeavesOut) {
  QvStaticRxObject<RecordingServices> services;
  database_->setAppServices(&services);
  const struct {
    int target;
    bool dataIsDxf;
    std::uint32_t textBits;
    bool told;
  } cases[] = {{kR14, false, 48, true},   {kQvDwgVersionR13, false, 48, true}, {kR2000, false, 48, false},
               {kR14, true, 48, false},   {kR14, false, 0, false},             {kR12Dxf, false, 48, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "into " << c.target << ", DXF form " << c.dataIsDxf);
    QvDbProxyObjectPtr proxy = storedProxy(kQvDwgVersionR2010);
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.dataIsDxf = c.dataIsDxf;
    stuff.stringBitCount = c.textBits;
    const QvDbObjectId id = database_->addObject(proxy.get());
    services.warnings.clear();
    stuff.prepareForSave(proxy.get(), 0 /* a DWG file */, c.target);
    const std::u16string expected = u"ExThing " + std::u16string(qvHandleHexText(id.handle()).c_str()) +
                                    u": its texts kept apart are left out, as a file of this version has no place for them";
    EXPECT_EQ(services.warnings, c.told ? std::vector<std::u16string>{expected} : std::vector<std::u16string>{});
  }
  database_->setAppServices(nullptr);
}

TEST_F(ProxyDwgFilingTest, HeadersNamingNoClassOfTheFileAreImproperlyRead) {
  // The number written, and whether the reading file still names ExThing by it.
  for (int number : {777, 499, 498}) {
    SCOPED_TRACE(number);
    QvDbProxyObjectPtr proxy = storedProxy(kR2004);
    controller_.classes = {{number, exClass_.get()}};
    const QvArray<std::uint8_t> bytes = record(*proxy->proxyImpl(), kR2000);
    // 777: the reading file has no such class; 498, 499: numbers of the proxies themselves.
    if (number == 777) controller_.classes = {{kExClassNumber, exClass_.get()}};
    EXPECT_EQ(proxyThrownCode([&] { readBack(bytes, kR2000, false); }), eQvObjectImproperlyRead);
  }
}

TEST_F(ProxyDwgFilingTest, ReferencesToObjectsOutsideTheDrawingAreWrittenAsNullAndAudited) {
  QvDbProxyObjectPtr proxy = storedProxy(kR2000);
  QvDbProxyObjectPtr gone = QvDbProxyObject::newInstance();
  database_->addObject(gone.get());
  const QvDbObjectId goneId = gone->objectId();
  gone->proxyImpl()->setOriginalClass(classWithEraseFlag().get());
  ASSERT_EQ(gone->erase(true), eQvOk);
  proxy->proxyImpl()->references.push_back({goneId, kQvProxyHardPointer});
  EXPECT_TRUE(QvProxyStuff::writtenId(goneId).isNull());

  const QvArray<std::uint8_t> bytes = record(*proxy->proxyImpl(), kR2000);
  QvDbProxyObjectPtr back = readBack(bytes, kR2000, true);
  ASSERT_EQ(back->proxyImpl()->references.size(), 5u);
  EXPECT_TRUE(back->proxyImpl()->references[4].id.isNull());

  EntityAuditLog log(true);
  proxy->proxyImpl()->auditReferences(proxy.get(), &log);
  EXPECT_EQ(log.errorsFoundCount(), 1);
  EXPECT_EQ(log.errorsFixedCount(), 1);
  EXPECT_TRUE(proxy->proxyImpl()->references[4].id.isNull());
}

TEST_F(ProxyDwgFilingTest, MemoryFormKeepsEverythingAndRefusesDamagedSizes) {
  QvDbProxyObjectPtr proxy = storedProxy(kR2004);
  proxy->proxyImpl()->strings = proxyBytes({0x12, 0x80});
  proxy->proxyImpl()->stringBitCount = 9;
  CopyFiler filer;
  proxy->proxyImpl()->writeDwgFields(&filer);
  filer.seek(0, 0);
  QvDbProxyObjectPtr copy = QvDbProxyObject::newInstance();
  copy->proxyImpl()->readDwgFields(&filer);
  const QvDbProxyObjectImpl& read = *copy->proxyImpl();
  EXPECT_EQ(read.originalClass(), exClass_.get());
  EXPECT_EQ(read.formatVersion, kR2004);
  EXPECT_EQ(read.dataBitCount, 37u);
  EXPECT_EQ(read.stringBitCount, 9u);
  EXPECT_EQ(read.references.size(), 4u);

  // Each damage written by hand in place of a sound field.
  const struct {
    const char* name;
    std::int64_t classHandle;
    std::int32_t length;
    std::int32_t bits;
  } damaged[] = {{"class handle never given", 1 << 20, 5, 37},
                 {"length not matching the bits", 0, 5, 80},
                 {"length past the record", 0, 0x0FFFFFFF, 0x7FFFFFF8},
                 {"negative length", 0, -1, 0}};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    CopyFiler bad;
    bad.writeBoolean(false);
    bad.writeBoolean(false);
    bad.writeInt64(d.classHandle);
    bad.writeInt32(kR2004);
    bad.writeInt32(d.length);
    bad.writeInt32(d.bits);
    for (int i = 0; i < 5; ++i) bad.writeUInt8(0);
    bad.seek(0, 0);
    QvDbProxyObjectPtr target = QvDbProxyObject::newInstance();
    EXPECT_EQ(proxyThrownCode([&] { target->proxyImpl()->readDwgFields(&bad); }), eQvObjectImproperlyRead);
  }
}

// The memory form of a proxy standing for a file's own class, written while the class lives;
// the class is released afterwards unless the caller holds it.
void writeMemoryFormOfClass(QvDbDwgFiler& filer, QvRxClass* cls) {
  QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
  proxy->proxyImpl()->setOriginalClass(cls);
  proxy->proxyImpl()->writeDwgFields(&filer);
  filer.seek(0, 0);
}

// A run over many drawings makes a proxy class per custom class of each: the memory form's
// table forgets those nobody holds any more (a form naming one reads as damaged) and keeps
// those still held, so it does not grow with the run.
TEST_F(ProxyDwgFilingTest, MemoryFormForgetsFileClassesNoOneHolds) {
  QvMemoryFormClasses& table = QvMemoryFormClasses::instance();
  const std::size_t before = table.size();
  CopyFiler held;
  writeMemoryFormOfClass(held, exClass_.get());
  CopyFiler stale;
  writeMemoryFormOfClass(stale, QvProxyClass::newInstance().get());
  for (int drawing = 0; drawing < 1000; ++drawing) {
    CopyFiler scratch;
    writeMemoryFormOfClass(scratch, QvProxyClass::newInstance().get());
  }
  EXPECT_LT(table.size(), before + 100);

  QvDbProxyObjectPtr copy = QvDbProxyObject::newInstance();
  copy->proxyImpl()->readDwgFields(&held);
  EXPECT_EQ(copy->proxyImpl()->originalClass(), exClass_.get());
  EXPECT_EQ(proxyThrownCode([&] { copy->proxyImpl()->readDwgFields(&stale); }), eQvObjectImproperlyRead);
}

}  // namespace
