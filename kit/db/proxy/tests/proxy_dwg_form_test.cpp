// Objects kept as proxies of their DWG fields: an object saved as proxy data turns back into an
// object of its class under the same id, with its fields and its references in order; stored
// data that cannot be read back leaves the proxy in place and the failure is told to the
// reader's audit record or host services; an R2000 DXF save keeps an xrecord holding items that
// version lacks as such a proxy, and reading the file gives the xrecord back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/filers/id_filer.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/objects/styles/material.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/proxy/proxy_restore.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/proxy/tests/proxy_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_members.h"

namespace {

// A text and a true colour (420, which R2000 DXF files lack).
QvResBufPtr colourItems() {
  QvResBufPtr text = QvResBuf::create(1);
  text->setString(u"kept");
  QvResBufPtr colour = QvResBuf::create(420);
  colour->setInt32(0x00FF8000);
  text->setNext(colour.get());
  return text;
}

// "code=value" per item, for comparing chains of texts and integers.
std::string xrecordItemsText(const QvResBuf* chain) {
  std::string text;
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
    text += std::to_string(item->typeCode()) + "=";
    const int code = item->typeCode();
    text += code == 1 ? narrowOf(item->getString())
                      : std::to_string(code >= 330 && code < 370 ? std::int64_t(item->getHandle()) : item->getInt32());
    text += ";";
  }
  return text;
}

std::string xrecordItemsOf(const QvDbObject* object) {
  const auto* xrecord = dynamic_cast<const QvDbXrecord*>(object);
  return xrecord != nullptr ? xrecordItemsText(xrecord->dataAsResBufChain().get()) : "(no xrecord)";
}

// An object whose owner pass fails once it has read its fields, by a returned code or a thrown
// error, as a restore's does after the proxy has handed it the id.
class OwnerPassFailing : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(OwnerPassFailing)

  OwnerPassFailing() : QvDbObject(new QvDbObjectImpl) {}
  static QvRxObject* make() { return new OwnerPassFailing; }
  static inline bool throws = false;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override {
    if (const QvResultCode read = QvDbObject::readDwgFields(filer)) return read;
    value_ = filer->readInt32();
    hasRead_ = true;
    return eQvOk;
  }
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override {
    if (hasRead_ && dynamic_cast<QvOwnerIdUpdateFiler*>(filer) != nullptr) {
      if (throws) qvRaise(eQvInvalidInput);
      return eQvInvalidInput;
    }
    if (const QvResultCode written = QvDbObject::writeDwgFields(filer)) return written;
    filer->writeInt32(value_);
    return eQvOk;
  }

 private:
  std::int32_t value_ = 7;
  bool hasRead_ = false;
};

QV_RX_DEFINE_MEMBERS(OwnerPassFailing, QvDbObject, &OwnerPassFailing::make)

class ProxyDwgFormTest : public LoaderTest {
 protected:
  // object (resident, open for write) handed over to a proxy of its R2000 DWG fields, as a DXF
  // save does.
  QvDbProxyObjectPtr savedAsProxy(QvDbObject* object) {
    QvDbObjectPtr proxy = qvProxyConversion().saveObjectAsProxy(object, 23);
    object->transferIdentityTo(proxy.get(), true, true);
    return QvDbProxyObjectPtr::cast(proxy.get());
  }
  QvDbDictionaryPtr namedObjects(QvDbDatabase& database, QvDbOpenMode mode) {
    return QvDbDictionaryPtr::cast(database.namedObjectsDictionaryId().safeOpenObject(mode).get());
  }
};

// The proxy keeps only what the class files after the common part, and the references of
// those fields: a dictionary's entries come back under their names, an xrecord's items whole.
TEST_F(ProxyDwgFormTest, ObjectsSavedAsProxiesTurnBackIntoThemselves) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbDictionaryPtr named = namedObjects(*database, kQvDbForWrite);
  QvDbDictionaryPtr holder = QvDbDictionary::newInstance();
  const QvDbObjectId holderId = named->putEntry(u"HOLDER", holder.get());
  // A reference among the items: handing the xrecord over files it with the xrecord's database.
  QvResBufPtr items = colourItems();
  QvResBufPtr pointer = QvResBuf::create(340);
  pointer->setHandle(holderId.handle());
  items->next()->setNext(pointer.get());
  QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
  xrecord->assignData(items.get());
  const QvDbObjectId xrecordId = holder->putEntry(u"ITEMS", xrecord.get());
  const QvDbObjectId extraId = holder->putEntry(u"EXTRA", QvDbXrecord::newInstance().get());
  named.release();

  QvDbProxyObjectPtr xrecordProxy = savedAsProxy(xrecord.get());
  QvDbProxyObjectPtr holderProxy = savedAsProxy(holder.get());
  EXPECT_FALSE(xrecordProxy->proxyImpl()->dataIsDxf);
  EXPECT_EQ(xrecordProxy->proxyImpl()->formatVersion, 23);
  // Two entries, each one reference; the owner and reactors stay with the common part.
  ASSERT_EQ(holderProxy->proxyImpl()->references.size(), 2u);

  QvDbObjectPtr madeXrecord = qvRestoreFromProxy(xrecordProxy.get(), *xrecordProxy->proxyImpl());
  QvDbObjectPtr madeHolder = qvRestoreFromProxy(holderProxy.get(), *holderProxy->proxyImpl());
  ASSERT_TRUE(madeXrecord);
  ASSERT_TRUE(madeHolder);
  EXPECT_EQ(madeXrecord->objectId(), xrecordId);
  EXPECT_EQ(madeHolder->objectId(), holderId);
  EXPECT_EQ(xrecordItemsOf(madeXrecord.get()), "1=kept;420=16744448;340=" + std::to_string(std::int64_t(holderId.handle())) + ";");
  const auto* dictionary = dynamic_cast<QvDbDictionary*>(madeHolder.get());
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(dictionary->lookupId(u"ITEMS"), xrecordId);
  EXPECT_EQ(dictionary->lookupId(u"EXTRA"), extraId);
  EXPECT_EQ(madeXrecord->ownerId(), holderId);
}

// A restore that fails leaves the proxy under its id; a reader's controller hears of it, on
// its audit record when it has one (counted found), else as a warning to its services.
TEST_F(ProxyDwgFormTest, AFailedRestoreKeepsTheProxyAndIsTold) {
  const struct {
    const char* what;
    bool controller;
    bool audit;
  } cases[] = {{"no controller", false, false}, {"an audit record", true, true}, {"host services only", true, false}};
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
    xrecord->assignData(colourItems().get());
    const QvDbObjectId id = namedObjects(*database, kQvDbForWrite)->putEntry(u"", xrecord.get());
    QvDbProxyObjectPtr proxy = savedAsProxy(xrecord.get());
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.dataBitCount = 20;  // the item length promises more bytes than the data holds
    QvStaticRxObject<RecordingServices> services;
    ProxyAuditLines audit;
    TestController controller;
    controller.services = &services;
    if (c.audit) controller.setAuditRecord(&audit);
    EXPECT_FALSE(qvRestoreFromProxy(proxy.get(), stuff, c.controller ? &controller : nullptr));
    EXPECT_EQ(id.safeOpenObject(kQvDbForRead).get(), proxy.get());
    const std::string told = "Can't restore AcDbXrecord from Proxy";
    EXPECT_EQ(audit.lines, c.audit ? std::vector<std::string>{told + " | Invalid | Skip"} : std::vector<std::string>{});
    EXPECT_EQ(audit.errorsFoundCount(), c.audit ? 1 : 0);
    const bool warned = c.controller && !c.audit;
    ASSERT_EQ(services.warnings.size(), warned ? 1u : 0u);
    if (warned) EXPECT_EQ(narrowOf(QvString(services.warnings[0].c_str())), told);
  }
}

// A restore whose owner pass fails after the proxy handed over its id gives the id back: the
// proxy stays under it, opens, keeps its extended data, and the failure is told.
TEST_F(ProxyDwgFormTest, ARestoreFailingAfterTheHandOverGivesTheProxyBack) {
  OwnerPassFailing::registerClass();
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  database->registerApplication(u"KEPT");
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "an error thrown" : "a code returned");
    OwnerPassFailing::throws = throws;
    QvSmartPtr<OwnerPassFailing> object = OwnerPassFailing::newInstance();
    QvResBufPtr xdata = QvResBuf::create(1001);
    xdata->setString(u"KEPT");
    QvResBufPtr item = QvResBuf::create(1000);
    item->setString(u"item");
    xdata->setNext(item.get());
    const QvDbObjectId id = namedObjects(*database, kQvDbForWrite)->putEntry(u"", object.get());
    object->setXData(xdata.get());
    QvDbProxyObjectPtr proxy = savedAsProxy(object.get());
    object.release();
    EXPECT_TRUE(proxy->xData(u"KEPT"));
    QvStaticRxObject<RecordingServices> services;
    ProxyAuditLines audit;
    TestController controller;
    controller.services = &services;
    controller.setAuditRecord(&audit);
    EXPECT_FALSE(qvRestoreFromProxy(proxy.get(), *proxy->proxyImpl(), &controller));
    EXPECT_EQ(proxy->objectId(), id);
    EXPECT_EQ(audit.lines, std::vector<std::string>{"Can't restore OwnerPassFailing from Proxy | Invalid | Skip"});
    proxy.release();
    EXPECT_FALSE(id.isErased());
    QvDbObjectPtr opened = id.safeOpenObject(kQvDbForRead);
    EXPECT_NE(dynamic_cast<QvDbProxyObject*>(opened.get()), nullptr);
    EXPECT_TRUE(opened->xData(u"KEPT"));
  }
  OwnerPassFailing::unregisterClass();
}

// An R2000 DXF save with round-trip data on writes the xrecord as a proxy record of its DWG
// fields, and reading the file gives the xrecord back under its handle; with it off the
// xrecord is left out. Either way the drawing saved keeps its xrecord.
TEST_F(ProxyDwgFormTest, AnR2000DxfSaveKeepsAnXrecordItsVersionCannotHold) {
  QvStaticRxObject<RecordingServices> services;
  for (const bool roundTrip : {true, false}) {
    for (const int fileType : {1, 2}) {
      SCOPED_TRACE(std::string(roundTrip ? "round trip" : "no round trip") + (fileType == 1 ? ", text" : ", binary"));
      services.writeSAVEROUNDTRIP(roundTrip);
      QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
      QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
      xrecord->assignData(colourItems().get());
      const QvDbObjectId id = namedObjects(*database, kQvDbForWrite)->putEntry(u"COLOURS", xrecord.get());
      xrecord.release();
      std::vector<std::uint8_t> bytes = proxyWrittenFile(*database, fileType);
      EXPECT_EQ(xrecordItemsOf(id.safeOpenObject(kQvDbForRead).get()), "1=kept;420=16744448;");
      const std::string text(bytes.begin(), bytes.end());
      EXPECT_EQ(text.find("ACAD_PROXY_OBJECT") != std::string::npos, roundTrip);
      QvDbDatabasePtr copy = qvCreateDatabase(&services, false, 0);
      copy->readFile(loaderStream(bytes).get(), false);
      QvDbObjectPtr read = namedObjects(*copy, kQvDbForRead)->openEntry(u"COLOURS", kQvDbForRead);
      if (!roundTrip) {
        EXPECT_FALSE(read);
        continue;
      }
      ASSERT_TRUE(read);
      EXPECT_EQ(read->objectId().handle(), id.handle());
      EXPECT_EQ(xrecordItemsOf(read.get()), "1=kept;420=16744448;");
    }
  }
}

// A material keeps its advanced values in the xrecord "ADVMATERIAL" of its extension
// dictionary, which an R2000 DXF file holds as a proxy: reading the file gives the xrecord back
// before the material looks for its values, so a DXF copy saved again keeps them as well.
TEST_F(ProxyDwgFormTest, AMaterialsAdvancedValuesGoThroughOneDxfCopyAfterAnother) {
  QvStaticRxObject<RecordingServices> services;
  services.writeSAVEROUNDTRIP(true);
  QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
  {
    QvDbMaterialPtr made = QvDbMaterial::newInstance();
    ASSERT_EQ(made->assignName(QvString(u"Glass")), eQvOk);
    QvDbDictionaryPtr(database->materialDictionaryId().safeOpenObject(kQvDbForWrite))
        ->putEntry(QvString(u"Glass"), made.get());
    made->assignColorBleedScale(2.5);
  }
  std::vector<std::uint8_t> bytes = proxyWrittenFile(*database, 1);
  for (const char* copy : {"first copy", "copy of the copy"}) {
    SCOPED_TRACE(copy);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("ADVMATERIAL"), std::string::npos);
    EXPECT_NE(text.find("ACAD_PROXY_OBJECT"), std::string::npos);
    QvDbDatabasePtr read = qvCreateDatabase(&services, false, 0);
    read->readFile(loaderStream(bytes).get(), false);
    {
      QvDbDictionaryPtr materials(read->materialDictionaryId().safeOpenObject(kQvDbForRead));
      const QvDbMaterialPtr glass = QvDbMaterialPtr::cast(materials->openEntry(QvString(u"Glass"), kQvDbForRead).get());
      ASSERT_TRUE(glass);
      EXPECT_DOUBLE_EQ(glass->colorBleedScale(), 2.5);
      QvDbDictionaryPtr extension(glass->extensionDictionary().safeOpenObject(kQvDbForRead));
      EXPECT_NE(dynamic_cast<QvDbXrecord*>(extension->openEntry(QvString(u"ADVMATERIAL"), kQvDbForRead).get()), nullptr);
    }
    bytes = proxyWrittenFile(*read, 1);
  }
}

// An entity saved as proxy data for R14 keeps its entity's properties, its fields after the
// common entity part and what it draws; an R14 DXF file, text or binary, holds it as a proxy
// entity record with those graphics, and reading the file gives the entity back. An object that
// is no entity is refused.
TEST_F(ProxyDwgFormTest, AnEntitySavedAsProxyGoesToAnR14DxfFileAndComesBack) {
  for (const int fileType : {1, 2}) {
    SCOPED_TRACE(fileType == 1 ? "text" : "binary");
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database.get());
    line->assignStartPoint(QvGePoint3d(1, 2, 0));
    line->assignEndPoint(QvGePoint3d(4, 6, 0));
    ASSERT_EQ(line->assignColorIndex(3), eQvOk);
    const QvDbObjectId id = QvDbBlockTableRecordPtr::cast(database->modelSpaceId().safeOpenObject(kQvDbForWrite).get())
                                ->appendEntity(line.get());
    QvDbObjectPtr saved = qvProxyConversion().saveEntityAsProxy(line.get(), 21);
    auto* proxy = dynamic_cast<QvDbProxyEntity*>(saved.get());
    ASSERT_NE(proxy, nullptr);
    const QvDbProxyEntityImpl& stuff = *proxy->proxyImpl();
    EXPECT_EQ(proxy->originalClassName(), QvString(u"AcDbLine"));
    EXPECT_FALSE(stuff.dataIsDxf);
    EXPECT_EQ(stuff.formatVersion, 21);
    EXPECT_GT(stuff.dataBitCount, 0u);
    EXPECT_EQ(proxy->colorIndex(), 3);
    EXPECT_EQ(proxy->layerId(), line->layerId());
    RecordingDraw draw;
    QvArray<std::uint8_t> graphics = stuff.graphics;
    qvReplayGraphicsStream(std::span<std::uint8_t>(graphics.mutableData(), graphics.length()), draw,
                           QvGrStreamReferences());
    EXPECT_EQ(draw.lines, std::vector<std::string>{"polyline 1,2,0 4,6,0"});

    line->transferIdentityTo(proxy, true, true);
    line.release();
    saved.release();
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database->writeFile(stream.get(), fileType, QvDbFileVersion(21), false);
    std::vector<std::uint8_t> bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("ACAD_PROXY_ENTITY"), std::string::npos);
    EXPECT_NE(text.find("AcDbProxyEntity"), std::string::npos);

    QvDbDatabasePtr copy = loaderRead(bytes, false);
    QvDbObjectPtr read = copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead);
    const auto* back = dynamic_cast<const QvDbLine*>(read.get());
    ASSERT_NE(back, nullptr) << read->runtimeClass()->className().narrowText();
    EXPECT_EQ(back->startPoint(), QvGePoint3d(1, 2, 0));
    EXPECT_EQ(back->endPoint(), QvGePoint3d(4, 6, 0));
    EXPECT_EQ(back->colorIndex(), 3);
    read.release();
    copy.release();
  }
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
  namedObjects(*database, kQvDbForWrite)->putEntry(u"NOT AN ENTITY", xrecord.get());
  EXPECT_EQ(proxyThrownCode([&] { qvProxyConversion().saveEntityAsProxy(xrecord.get(), 21); }), eQvInvalidInput);
}

}  // namespace
