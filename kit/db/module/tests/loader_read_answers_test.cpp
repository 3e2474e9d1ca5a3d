// What the loader does with the answer of an object's DWG reader: an object that read its record
// stays as it is, untold; one whose class cannot read the record (answer 1) gives its place to
// a proxy of its kind that keeps the record; one that answers another code stays as far as it
// read, and the host services hear the code for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_members.h"

namespace {

// An object whose DWG reader reads its value, then answers what the test asks of it.
class AnsweringObject : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(AnsweringObject)

 public:
  AnsweringObject() : QvDbObject(new QvDbObjectImpl) {}
  static QvRxObject* make() { return new AnsweringObject; }
  static inline QvResultCode answer = eQvOk;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override {
    if (const QvResultCode read = QvDbObject::readDwgFields(filer)) return read;
    value = filer->readInt32();
    return answer;
  }
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override {
    if (const QvResultCode written = QvDbObject::writeDwgFields(filer)) return written;
    filer->writeInt32(value);
    return eQvOk;
  }
  std::int32_t value = 0;
};

QV_RX_DEFINE_MEMBERS(AnsweringObject, QvDbObject, &AnsweringObject::make, 23, 0, 0, u"QV_ANSWERING", u"QvTests")

// The entity of the same reading: its value after the common entity part, then the answer.
class AnsweringEntity : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(AnsweringEntity)

 public:
  AnsweringEntity() : QvDbEntity(new QvDbEntityImpl) {}
  static QvRxObject* make() { return new AnsweringEntity; }

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override {
    if (const QvResultCode read = QvDbEntity::readDwgFields(filer)) return read;
    value = filer->readInt32();
    return AnsweringObject::answer;
  }
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override {
    if (const QvResultCode written = QvDbEntity::writeDwgFields(filer)) return written;
    filer->writeInt32(value);
    return eQvOk;
  }
  std::int32_t value = 0;
};

QV_RX_DEFINE_MEMBERS(AnsweringEntity, QvDbEntity, &AnsweringEntity::make, 23, 0, 0, u"QV_ANSWERING_ENTITY",
                     u"QvTests")

class LoaderReadAnswersTest : public KwriteTest {
 protected:
  void SetUp() override {
    KwriteTest::SetUp();
    AnsweringObject::registerClass();
    AnsweringEntity::registerClass();
  }
  void TearDown() override {
    AnsweringObject::answer = eQvOk;
    AnsweringEntity::unregisterClass();
    AnsweringObject::unregisterClass();
    KwriteTest::TearDown();
  }
};

TEST_F(LoaderReadAnswersTest, AnObjectsReaderAnswerDecidesWhatTheLoaderKeepsAndTells) {
  QvStaticRxObject<RecordingServices> services;
  QvDbDatabasePtr database = kwriteNewDrawing(&services);
  QvDbObjectId id;
  {
    QvSmartPtr<AnsweringObject> object = AnsweringObject::newInstance();
    object->value = 41;
    QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    id = named->putEntry(u"ANSWERING", object.get());
  }
  QvDbObjectId entityId;
  {
    QvSmartPtr<AnsweringEntity> entity = AnsweringEntity::newInstance();
    entity->applyDatabaseDefaults(database.get());
    entity->value = 42;
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
    entityId = model->appendEntity(entity.get());
  }
  const std::string handle = qvPathToUtf8(qvHandleHexText(id.handle()));
  const std::string entityHandle = qvPathToUtf8(qvHandleHexText(entityId.handle()));
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, kQvDwgVersionR2000);
  const struct {
    const char* what;
    QvResultCode answer;
    bool proxy;        // the record is kept by a proxy object standing for the class
    std::vector<std::string> told;  // what the host services hear
  } cases[] = {
      {"read", eQvOk, false, {}},
      {"not readable by its class", eQvMakeMeProxy, true, {}},
      {"read in part", eQvInvalidInput, false,
       {"Invalid input\nObject of class AnsweringEntity, handle " + entityHandle,
        "Invalid input\nObject of class AnsweringObject, handle " + handle}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnsweringObject::answer = c.answer;
    QvStaticRxObject<RecordingServices> readServices;
    QvDbDatabasePtr read = kwriteNewDrawing(&readServices, false);
    ASSERT_EQ(loaderCodeOf([&] { read->readFile(loaderStream(bytes).get(), false); }), 0);
    const QvDbDictionaryPtr named(read->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    const QvDbObjectId readId = named->lookupId(u"ANSWERING");
    ASSERT_EQ(readId.handle(), id.handle());
    const QvDbObjectPtr object = readId.safeOpenObject(kQvDbForRead);
    const auto* proxy = dynamic_cast<const QvDbProxyObject*>(object.get());
    EXPECT_EQ(proxy != nullptr, c.proxy);
    if (proxy != nullptr) {
      EXPECT_EQ(proxy->proxyImpl()->originalClass(), AnsweringObject::staticClass());
      EXPECT_EQ(object->ownerId(), named->objectId());
      EXPECT_EQ(proxy->proxyImpl()->dataBitCount, 10u) << "the value the class wrote (41 as a bit-long), kept whole";
    } else {
      const auto* answering = dynamic_cast<const AnsweringObject*>(object.get());
      ASSERT_NE(answering, nullptr);
      EXPECT_EQ(answering->value, 41);
    }
    // The entity stays in model space's list, as a proxy entity or as itself.
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0]->objectId().handle(), entityId.handle());
    const auto* proxyEntity = dynamic_cast<const QvDbProxyEntity*>(entities[0].get());
    EXPECT_EQ(proxyEntity != nullptr, c.proxy);
    if (proxyEntity != nullptr) {
      EXPECT_EQ(proxyEntity->proxyImpl()->originalClass(), AnsweringEntity::staticClass());
      EXPECT_EQ(proxyEntity->proxyImpl()->dataBitCount, 10u) << "42 as a bit-long";
    } else {
      const auto* answering = dynamic_cast<const AnsweringEntity*>(entities[0].get());
      ASSERT_NE(answering, nullptr);
      EXPECT_EQ(answering->value, 42);
    }
    std::vector<std::string> told;
    for (const std::u16string& warning : readServices.warnings)
      if (warning.find(u"Object of class") != std::u16string::npos) told.push_back(qvPathToUtf8(QvString(warning.c_str())));
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, c.told);
  }
}

}  // namespace
