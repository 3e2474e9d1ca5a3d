// The casts of class descriptors answer as dynamic casts do: for every descriptor registered
// (the built-in ones of the drawing files included), for a proxy class, for an object that is no
// descriptor and for null.
#include "kit/db/dxf/registered_class_casts.h"

#include <vector>

#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

namespace {

// With the database module started, whose classes include the built-in ones.
class RegisteredClassCastsTest : public StartedDwgModule {};

TEST_F(RegisteredClassCastsTest, CastsAnswerAsDynamicCasts) {
  std::vector<QvRxObjectPtr> objects;
  QvRxDictionaryPtr classes = qvClassDictionary();
  ASSERT_TRUE(classes);
  for (QvRxDictionaryIteratorPtr it = classes->newIterator(kQvDictIterEntries); !it->done(); it->next())
    objects.push_back(it->object());
  const std::size_t listed = objects.size();
  ASSERT_GT(listed, 20u);
  objects.push_back(QvRxObjectPtr::adopt(QvProxyClass::constructInstance()));
  objects.push_back(classes);  // no descriptor
  objects.push_back(QvRxObjectPtr());
  int registered = 0;
  int builtIn = 0;
  for (const QvRxObjectPtr& object : objects) {
    auto* const cls = dynamic_cast<QvRxClass*>(object.get());
    EXPECT_EQ(qvAsClassDescriptor(object.get()), cls);
    if (cls == nullptr) continue;
    EXPECT_EQ(qvAsProxyClass(*cls), dynamic_cast<const QvProxyClass*>(cls)) << narrowOf(cls->className());
    registered += typeid(*cls) == typeid(QvRegisteredClassType) ? 1 : 0;
    builtIn += typeid(*cls) == typeid(QvBuiltInClassType) ? 1 : 0;
  }
  // Most descriptors take the short way, the built-in ones of the drawing files among them.
  EXPECT_GT(registered + builtIn, int(listed / 2));
  EXPECT_GT(builtIn, 0);
}

}  // namespace
