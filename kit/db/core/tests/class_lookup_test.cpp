// Classes looked up by name and remembered: the answer is the class dictionary's own after every
// change of its entries and after the run time starts again with a dictionary of its own.
#include "kit/db/core/object/class_lookup.h"

#include <gtest/gtest.h>

#include "kit/db/core/object/proxy_class.h"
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

}  // namespace
