// A proxy entity moved while it stands for its entity: its stored graphics are recorded again
// moved, the transform accumulates under "ACAD_PROXY_DATA" in its extension dictionary, and
// the entity made from the proxy once its class is at hand is moved by it, the record gone.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_entity_data.h"
#include "kit/db/proxy/proxy_restore.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/proxy/tests/proxy_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/class_registration.h"

namespace {

constexpr std::uint32_t kMayTransform = 0x002;

class ProxyTransformTest : public EntityTest {
 protected:
  // A proxy of cls whose stored graphics hold a polyline, a circle and a styled text.
  QvDbProxyEntityPtr proxyOf(QvRxClass* cls) {
    QvDbProxyEntityPtr made = QvDbProxyEntity::newInstance();
    made->proxyImpl()->setOriginalClass(cls);
    database_->addObject(made.get());
    StreamBuilder s;
    s.open(6).int32(2).point(0, 0, 0).point(1, 2, 0).close();
    s.open(2).point(3, 0, 0).dbl(1).point(0, 0, 1).close();
    for (const std::uint8_t byte : s.bytes) made->proxyImpl()->graphics.append(byte);
    return made;
  }
  QvProxyClassPtr thingClass(std::uint32_t flags) {
    QvProxyClassPtr cls = QvProxyClass::newInstance();
    cls->setClassName(u"ExThing");
    cls->setEntity(true);
    cls->setProxyFlags(flags);
    return cls;
  }
  static std::vector<std::string> drawn(const QvDbProxyEntity& proxy) {
    RecordingDraw draw;
    QvArray<std::uint8_t> bytes = proxy.proxyImpl()->graphics;
    const std::span<std::uint8_t> span(bytes.mutableData(), bytes.length());
    qvReplayGraphicsStream(span, draw, QvGrStreamReferences());
    return draw.lines;
  }
  // The transform kept under "ACAD_PROXY_DATA"; false when there is none.
  static bool keptTransform(const QvDbObject& object, QvGeTransform3d& matrix) {
    if (object.extensionDictionary().isNull()) return false;
    QvSmartPtr<QvDbDictionary> dictionary(object.extensionDictionary().safeOpenObject(kQvDbForRead));
    QvDbObjectPtr entry = dictionary->openEntry(kQvProxyDataEntry, kQvDbForRead);
    const auto* data = dynamic_cast<const QvDbProxyEntityData*>(entry.get());
    if (data == nullptr) return false;
    matrix = data->transform();
    return true;
  }
};

TEST_F(ProxyTransformTest, StoredGraphicsAreRecordedMovedAndTheTransformsAccumulate) {
  QvProxyClassPtr cls = thingClass(kMayTransform);
  QvDbProxyEntityPtr proxy = proxyOf(cls.get());
  const QvGeTransform3d doubled = QvGeTransform3d::uniformScaling(2.0);
  ASSERT_EQ(proxy->applyTransform(doubled), eQvOk);
  EXPECT_EQ(drawn(*proxy), (std::vector<std::string>{"polyline 0,0,0 2,4,0", "circle 6,0,0 r2 0,0,1"}));
  const QvArray<std::uint8_t>& stored = proxy->proxyImpl()->graphics;
  const std::uint32_t head = stored[0] | stored[1] << 8 | stored[2] << 16 | std::uint32_t(stored[3]) << 24;
  EXPECT_EQ(head, stored.length());
  QvGeTransform3d kept;
  ASSERT_TRUE(keptTransform(*proxy, kept));
  EXPECT_EQ(kept, doubled);

  // A second move leaves one record holding the product, the earlier transform first.
  const QvGeTransform3d shifted = QvGeTransform3d::translation(QvGeVector3d(5, 0, 0));
  ASSERT_EQ(proxy->applyTransform(shifted), eQvOk);
  EXPECT_EQ(drawn(*proxy), (std::vector<std::string>{"polyline 5,0,0 7,4,0", "circle 11,0,0 r2 0,0,1"}));
  ASSERT_TRUE(keptTransform(*proxy, kept));
  EXPECT_EQ(kept, qvTransformProduct(doubled, shifted));
  QvSmartPtr<QvDbDictionary> dictionary(proxy->extensionDictionary().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(dictionary->entryCount(), 1);

  // Refused transforms leave the graphics and the record as they were.
  const std::vector<std::string> before = drawn(*proxy);
  EXPECT_EQ(proxy->applyTransform(QvGeTransform3d::scaling(2, 1, 1)), eQvCannotScaleNonUniformly);
  EXPECT_EQ(drawn(*proxy), before);
  ASSERT_TRUE(keptTransform(*proxy, kept));
  EXPECT_EQ(kept, qvTransformProduct(doubled, shifted));
  cls.release();
}

// Groups 41 to 56 row by row, from 50 on in degrees; read back to the same matrix.
TEST_F(ProxyTransformTest, TheRecordFilesItsMatrixRowByRow) {
  QvDbProxyEntityDataPtr data = QvDbProxyEntityData::newInstance();
  QvGeTransform3d matrix = QvGeTransform3d::rotation(0.5, QvGeVector3d(0, 0, 1));
  matrix(2, 3) = 7.0;
  data->setTransform(matrix);
  FilerOver<QvDbAsciiDxfFiler> out(23);
  ASSERT_EQ(data->writeDxfFields(out.filer.get()), eQvOk);
  std::string text = out.output();
  std::erase(text, '\r');
  EXPECT_NE(text.find("100\nAcDbProxyEntityData\n 41\n"), std::string::npos) << text;
  // Group 52 is entry (2, 3): 7 radians written in degrees.
  EXPECT_NE(text.find(" 52\n401.070456"), std::string::npos) << text;
  FilerOver<QvDbAsciiDxfFiler> in(text + "  0\nENDSEC\n");
  QvDbProxyEntityDataPtr back = QvDbProxyEntityData::newInstance();
  ASSERT_EQ(back->readDxfFields(in.filer.get()), eQvOk);
  EXPECT_EQ(back->transform(), matrix);
}

// The entity made from a moved proxy is moved too; the record and the emptied extension
// dictionary go. An entry of another class under the name keeps the proxy, and is told.
TEST_F(ProxyTransformTest, TheEntityMadeFromTheProxyIsMovedByTheKeptTransform) {
  QvRxClass* lineClass = const_cast<QvRxClass*>(qvFindRegisteredClass(u"AcDbLine"));
  ASSERT_NE(lineClass, nullptr);
  const std::string items = ::dxfItems({{100, "AcDbLine"}, {10, "1"}, {20, "0"}, {30, "0"}, {11, "2"}, {21, "0"}, {31, "0"}});
  for (const bool foreignEntry : {false, true}) {
    SCOPED_TRACE(foreignEntry ? "an xrecord under the name" : "the kept transform");
    QvDbProxyEntityPtr proxy = QvDbProxyEntity::newInstance();
    QvDbProxyEntityImpl& stuff = *proxy->proxyImpl();
    stuff.setOriginalClass(lineClass);
    stuff.formatVersion = 23;
    stuff.dataIsDxf = true;
    FilerOver<QvDbAsciiDxfFiler> source(items + ::dxfItems({{0, "ENDSEC"}}), 23);
    qvProxyDxfForm().capture(source.filer.get(), stuff);
    const QvDbObjectId id = database_->addObject(proxy.get());
    if (foreignEntry) {
      proxy->createExtensionDictionary();
      QvSmartPtr<QvDbDictionary> dictionary(proxy->extensionDictionary().safeOpenObject(kQvDbForWrite));
      dictionary->putEntry(kQvProxyDataEntry, QvDbXrecord::newInstance().get());
    } else {
      qvAccumulateProxyEntityData(proxy.get(), QvGeTransform3d::uniformScaling(3.0));
    }
    QvDbObjectPtr made = qvRestoreFromProxy(proxy.get(), stuff);
    if (foreignEntry) {
      EXPECT_FALSE(made);
      EXPECT_EQ(id.safeOpenObject(kQvDbForRead).get(), proxy.get());
      continue;
    }
    ASSERT_TRUE(made);
    const auto* line = dynamic_cast<QvDbLine*>(made.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startPoint(), QvGePoint3d(3, 0, 0));
    EXPECT_EQ(line->endPoint(), QvGePoint3d(6, 0, 0));
    const QvDbObjectId dictionaryId = line->extensionDictionary();
    EXPECT_TRUE(dictionaryId.isNull() || dictionaryId.isErased());
  }
}

}  // namespace
