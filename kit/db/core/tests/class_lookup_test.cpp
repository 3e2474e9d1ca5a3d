// Classes looked up by name and remembered: the answer is the class dictionary's own after every
// change of its entries and after the run time starts again with a dictionary of its own. The
// kind check of an object against a class.
#include "kit/db/core/object/class_lookup.h"

#include <gtest/gtest.h>

#include "kit/db/core/object/proxy_class.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

using ClassLookup = KitRunTime;

TEST_F(ClassLookup, ARememberedClassIsTheDictionarysAnswerAfterEveryChange) {
  QvProxyClass::registerClass();
  const QvString name = QvProxyClass::staticClass()->className();
  QvProxyClass::unregisterClass();
  QvRememberedClass byNames, byName;
  const auto expectAnswer = [&](const QvRxClass* expected, const char* when) {
    EXPECT_EQ(qvRegisteredClassNamed(byNames, {u"NoSuchClass", name.c_str()}), expected) << when;
    EXPECT_EQ(qvFindRegisteredClass(byName, name.c_str()), expected) << when;
  };
  for (int start = 0; start < 2; ++start) {
    expectAnswer(nullptr, "before the class is registered");
    QvProxyClass::registerClass();
    expectAnswer(QvProxyClass::staticClass(), "registered");
    QvProxyClass::unregisterClass();
    expectAnswer(nullptr, "unregistered");
    QvProxyClass::registerClass();
    expectAnswer(QvProxyClass::staticClass(), "registered again");
    // The same steps after a new start give the same counts of changes in a new dictionary.
    QvProxyClass::unregisterClass();
    qvStopDrawingKit();
    EXPECT_EQ(qvRegisteredClassNamed(byNames, {name.c_str()}), nullptr) << "the kit stopped";
    ASSERT_TRUE(qvRuntimeInitialize(services_.get()));
  }
}

// An object whose class is the one it is given (null too).
class ClassedObject : public QvRxObject {
 public:
  explicit ClassedObject(QvRxClass* cls) : cls_(cls) {}
  QvRxClass* runtimeClass() const override { return cls_; }

 private:
  QvRxClass* cls_;
};

using KindCheck = ObjectBaseTest;

// The object's class or one of its ancestors, as the class itself answers (a proxy class answers
// for the class it stands for, not through its parent); no for a null object, class or object
// class.
TEST_F(KindCheck, AnObjectIsOfItsClassAndItsAncestorsAsItsClassAnswers) {
  const QvDbObjectPtr logged = LoggedObject::make(&log_, "logged");
  QvStaticRxObject<ClassedObject> classless(nullptr);
  const QvProxyClassPtr proxy =
      QvProxyClassPtr::adopt(static_cast<QvProxyClass*>(QvProxyClass::constructInstance()));
  QvStaticRxObject<ClassedObject> ofProxy(proxy.get());
  struct Case {
    const char* what;
    const QvRxObject* object;
    const QvRxClass* cls;
    bool kind;
  };
  const Case cases[] = {
      {"its own class", logged.get(), LoggedObject::staticClass(), true},
      {"its parent", logged.get(), QvDbObject::staticClass(), true},
      {"the root", logged.get(), QvRxObject::staticClass(), true},
      {"an unrelated class", logged.get(), QvDbObjectReactor::staticClass(), false},
      {"no class", logged.get(), nullptr, false},
      {"no object", nullptr, QvDbObject::staticClass(), false},
      {"an object without class", &classless, QvRxObject::staticClass(), false},
      {"what a proxy class stands for", &ofProxy, QvDbObject::staticClass(), true},
      {"a proxy class's parent", &ofProxy, QvRxObject::staticClass(), true},
      {"a class a proxy class does not stand for", &ofProxy, LoggedObject::staticClass(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(qvIsKindOf(c.object, c.cls), c.kind) << c.what;
}

}  // namespace
