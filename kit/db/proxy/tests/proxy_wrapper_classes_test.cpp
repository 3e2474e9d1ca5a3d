// The four classes a drawing's class list may name for proxies of its own making: registered by
// the database module's start, each makes a proxy entity or proxy object marked as a wrapper or
// a DXF zombie, each goes when it is unregistered, and a proxy standing for one of them stays a
// proxy.
#include <gtest/gtest.h>

#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/proxy/proxy_restore.h"
#include "kit/db/proxy/proxy_wrapper_classes.h"
#include "kit/rx/class_registration.h"

namespace {

class ProxyWrapperClassesTest : public EntityTest {};

TEST_F(ProxyWrapperClassesTest, EachClassMakesAMarkedProxy) {
  const struct {
    const char16_t* name;
    const char* dxfName;
    bool entity, wrapper;
    int drawingVersion;
  } rows[] = {
      {u"AcDbProxyEntityWrapper", "ACAD_PROXY_ENTITY_WRAPPER", true, true, 23},
      {u"AcDbProxyObjectWrapper", "ACAD_PROXY_OBJECT_WRAPPER", false, true, 23},
      {u"AcDbDxfZombieEntity", "DbDxfZombieEntity", true, false, 21},
      {u"AcDbDxfZombieObject", "DxfZombieObject", false, false, 21},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dxfName);
    QvRxClass* cls = qvFindRegisteredClass(row.name);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(entityNarrow(cls->dxfRecordName()), row.dxfName);
    std::int32_t maintenance = 0;
    EXPECT_EQ(cls->classVersion(&maintenance), row.drawingVersion);
    EXPECT_EQ(maintenance, 49);
    EXPECT_EQ(cls->isDescendantOf(QvDbEntity::staticClass()), row.entity);
    QvRxObjectPtr made = qvCreateObjectByClassName(QvString(row.name));
    ASSERT_TRUE(made);
    const QvProxyStuff* stuff = nullptr;
    if (row.entity) {
      const QvDbProxyEntityPtr proxy = QvDbProxyEntityPtr::cast(made.get());
      ASSERT_TRUE(proxy);
      stuff = proxy->proxyImpl();
    } else {
      const QvDbProxyObjectPtr proxy = QvDbProxyObjectPtr::cast(made.get());
      ASSERT_TRUE(proxy);
      stuff = proxy->proxyImpl();
    }
    EXPECT_EQ(stuff->isWrapper, row.wrapper);
    EXPECT_EQ(stuff->isDxfZombie, !row.wrapper);
    if (row.wrapper) EXPECT_EQ(stuff->originalClass(), cls) << "a wrapper stands for its wrapper class";
  }
  EXPECT_EQ(qvProxyEntityWrapperClass(), qvFindRegisteredClass(u"AcDbProxyEntityWrapper"));
  EXPECT_EQ(qvProxyObjectWrapperClass(), qvFindRegisteredClass(u"AcDbProxyObjectWrapper"));

  qvUnregisterDxfZombieObjectClass();
  qvUnregisterDxfZombieEntityClass();
  qvUnregisterProxyObjectWrapperClass();
  qvUnregisterProxyEntityWrapperClass();
  for (const auto& row : rows) EXPECT_EQ(qvFindRegisteredClass(row.name), nullptr) << row.dxfName;
  EXPECT_EQ(qvProxyEntityWrapperClass(), nullptr);
  // Back as the module's start left them.
  qvRegisterProxyEntityWrapperClass();
  qvRegisterProxyObjectWrapperClass();
  qvRegisterDxfZombieEntityClass();
  qvRegisterDxfZombieObjectClass();
  EXPECT_NE(qvProxyObjectWrapperClass(), nullptr);
}

// A proxy read for a wrapper class (what a drawing's own wrapper proxies are) has no object of
// another class to become: it is left as it is, with nothing reported.
TEST_F(ProxyWrapperClassesTest, AProxyOfAWrapperClassStaysAProxy) {
  for (QvRxClass* cls : {qvProxyObjectWrapperClass(), qvProxyEntityWrapperClass()}) {
    ASSERT_NE(cls, nullptr);
    SCOPED_TRACE(entityNarrow(cls->className()));
    QvRxObjectPtr made = qvCreateObjectByClassName(cls->className());
    auto* proxy = dynamic_cast<QvDbObject*>(made.get());
    ASSERT_NE(proxy, nullptr);
    const QvDbProxyObjectPtr object = QvDbProxyObjectPtr::cast(made.get());
    const QvDbProxyEntityPtr entity = QvDbProxyEntityPtr::cast(made.get());
    const QvProxyStuff& stuff = object ? static_cast<const QvProxyStuff&>(*object->proxyImpl()) : *entity->proxyImpl();
    ASSERT_EQ(stuff.originalClass(), cls);
    EXPECT_FALSE(qvRestoreFromProxy(proxy, stuff));
  }
}

}  // namespace
