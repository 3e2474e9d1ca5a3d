// The four classes a drawing's class list may name for proxies of its own making: registered,
// each makes a proxy entity or proxy object marked as a wrapper or a DXF zombie, and each goes
// when it is unregistered.
#include <gtest/gtest.h>

#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/proxy/proxy_wrapper_classes.h"
#include "kit/rx/class_registration.h"

namespace {

class ProxyWrapperClassesTest : public EntityTest {};

TEST_F(ProxyWrapperClassesTest, EachClassMakesAMarkedProxy) {
  qvRegisterProxyEntityWrapperClass();
  qvRegisterProxyObjectWrapperClass();
  qvRegisterDxfZombieEntityClass();
  qvRegisterDxfZombieObjectClass();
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
}

}  // namespace
