// What a proxy may do by the proxy flags of the class it stands for: erasing, transforming,
// cloning and the duplicate-record policy, for proxy objects and proxy entities alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_ext.h"
#include "kit/db/proxy/proxy_messages.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/proxy/tests/proxy_test_support.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"

namespace {

// Each test gives a new proxy class a chosen flag word, puts a proxy of that class in the
// fixture's drawing and checks what the proxy then allows or reports. Both kinds of proxy get
// their class from one builder, so two proxies of the same kind differ only in their flags. A
// refusal can come back as a returned code, as a thrown error that proxyThrownCode turns into a
// code, or as a clone left null, and the tests pin down which form each operation uses.
constexpr std::uint32_t kEveryFlag = 0xFFF;

// A stand-in id mapping: the clones refused here never reach it.
class NoMapping : public QvDbIdMapping {
 public:
  QvDbObjectId prefixRecordId() const override { return QvDbObjectId(); }
};

class ProxyFlagsTest : public EntityTest {
 protected:
  // The entity argument picks the names as well as the kind, so a name read back through a proxy
  // also tells which kind of class it stands for.
  QvProxyClassPtr classWithFlags(std::uint32_t flags, bool entity) {
    QvProxyClassPtr cls = QvProxyClass::newInstance();
    cls->setClassName(entity ? u"ExEntity" : u"ExObject");
    cls->setDxfRecordName(entity ? u"EX_ENTITY" : u"EX_OBJECT");
    cls->setApplicationName(u"ExApp");
    cls->setEntity(entity);
    cls->setProxyFlags(flags);
    return cls;
  }
  QvDbProxyObjectPtr proxyObject(std::uint32_t flags) {
    QvDbProxyObjectPtr made = QvDbProxyObject::newInstance();
    // No handle to the class is kept here; tests reach it again only through the proxy.
    made->proxyImpl()->setOriginalClass(classWithFlags(flags, false).get());
    database_->addObject(made.get());
    return made;
  }
  QvDbProxyEntityPtr proxyEntity(std::uint32_t flags) {
    QvDbProxyEntityPtr made = QvDbProxyEntity::newInstance();
    made->proxyImpl()->setOriginalClass(classWithFlags(flags, true).get());
    database_->addObject(made.get());
    return made;
  }
  // Returns the common base pointer so that one loop body can run the same checks on both kinds.
  QvDbObjectPtr proxy(bool entity, std::uint32_t flags) {
    if (entity) return QvDbObjectPtr(proxyEntity(flags).get());
    return QvDbObjectPtr(proxyObject(flags).get());
  }
  QvStaticRxObject<NoMapping> mapping_;
};

// An operation a flag governs, asked of a proxy object and a proxy entity without the flag
// (every other flag set) and with it alone.
struct FlagCase {
  std::string name;
  std::uint32_t flag;
  // Gives the operation's result as a code, whether the operation returns it or throws it.
  std::function<QvResultCode(QvDbObject&, QvDbIdMapping&)> run;
};

TEST_F(ProxyFlagsTest, EachOperationIsRefusedWithoutItsFlagAndAllowedWithIt) {
  const std::vector<FlagCase> cases = {
      {"erase", kQvProxyEraseAllowed, [](QvDbObject& proxy, QvDbIdMapping&) { return proxy.erase(true); }},
      {"wblock clone", kQvProxyCloningAllowed,
       [](QvDbObject& proxy, QvDbIdMapping& mapping) {
         QvDbObjectPtr clone;
         // A clone call that returns normally yields 0 here, so only a thrown refusal can match
         // the expected code.
         return proxyThrownCode([&] { proxy.cloneForWblock(nullptr, clone, mapping, true); });
       }},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool entity : {false, true}) {
      SCOPED_TRACE(entity ? "entity" : "object");
      // Clears just the bit under test: a flag of 0x002 would leave 0xFFD. A refusal therefore
      // cannot be blamed on some other missing flag.
      QvDbObjectPtr refused = proxy(entity, kEveryFlag & ~c.flag);
      EXPECT_EQ(c.run(*refused, mapping_), eQvNotAllowedForProxy);
      EXPECT_FALSE(refused->isErasedState());
      // Allowed operations reach the object's own, which may not be built (code 3); a wblock
      // clone given no owner finds no database to clone into.
      QvDbObjectPtr allowed = proxy(entity, c.flag);
      const QvResultCode code = c.run(*allowed, mapping_);
      // The refusal code is not among those accepted, so this fails if the flag alone does not
      // open the operation.
      EXPECT_TRUE(code == eQvOk || code == eQvNotImplementedYet || code == eQvNoDatabase) << code;
    }
  }
}

TEST_F(ProxyFlagsTest, DeepCloneWithoutTheFlagGivesNothingForEntitiesAndThrowsForObjects) {
  QvDbObjectPtr clone;
  proxyEntity(kEveryFlag & ~kQvProxyCloningAllowed)->cloneDeep(nullptr, clone, mapping_, true);
  EXPECT_TRUE(clone.isNull());
  EXPECT_EQ(proxyThrownCode([&] { proxyObject(0)->cloneDeep(nullptr, clone, mapping_, true); }), eQvNotAllowedForProxy);
}

// An allowed clone of a proxy stands for the same class as its source, entity and object alike.
TEST_F(ProxyFlagsTest, AClonedProxyStandsForItsSourcesClass) {
  for (bool entity : {false, true}) {
    SCOPED_TRACE(entity ? "entity" : "object");
    // An allowed clone needs a real mapping, with its destination set before the call; here that
    // is the source's own drawing.
    QvDbIdMappingPtr mapping = QvDbIdMapping::create();
    mapping->setDestinationDatabase(database_.get());
    const QvDbObjectPtr source = proxy(entity, kQvProxyCloningAllowed);
    QvDbObjectPtr clone;
    source->cloneDeep(nullptr, clone, *mapping, true);
    ASSERT_TRUE(clone);
    const QvRxClass* kept = source->impl()->proxyStuff()->originalClass();
    ASSERT_NE(kept, nullptr);
    // Compares pointers, so the clone must share the very class object and not merely one of the
    // same name.
    EXPECT_EQ(clone->impl()->proxyStuff()->originalClass(), kept);
  }
}

TEST_F(ProxyFlagsTest, TransformNeedsTheFlagAndAUniformMatrix) {
  const QvGeTransform3d stretch = QvGeTransform3d::scaling(2.0, 1.0, 1.0);
  const QvGeTransform3d uniform = QvGeTransform3d::uniformScaling(2.0);
  // Each call breaks one condition only: first the flag is there but the matrix stretches x alone,
  // then the matrix is uniform but the flag is missing. Both give the same code, so a caller
  // cannot tell the two refusals apart by it.
  EXPECT_EQ(proxyEntity(kQvProxyTransformAllowed)->applyTransform(stretch), eQvCannotScaleNonUniformly);
  EXPECT_EQ(proxyEntity(kEveryFlag & ~kQvProxyTransformAllowed)->applyTransform(uniform), eQvCannotScaleNonUniformly);
}

TEST_F(ProxyFlagsTest, MergeStyleFollowsTheDuplicateRecordBits) {
  const struct {
    std::uint32_t flags;
    // Bit 0x100 wins over 0x200, so 0x300 gives 2 and not 4. With neither bit set the style is 1,
    // and 0x001 shows that a low bit does not change it.
    int style;
  } cases[] = {{0, 1}, {0x100, 2}, {0x200, 4}, {0x300, 2}, {0x001, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(proxyObject(c.flags)->mergeStyle(), c.style);
  }
}

TEST_F(ProxyFlagsTest, TheExtensionAnswersTheClassAProxyStandsFor) {
  QvDbProxyEntityPtr entity = proxyEntity(0x5);
  QvDbProxyObjectPtr object = proxyObject(0x80);
  const QvDbProxyExt* forEntity = QvDbProxyExt::of(entity.get());
  const QvDbProxyExt* forObject = QvDbProxyExt::of(object.get());
  ASSERT_NE(forEntity, nullptr);
  ASSERT_NE(forObject, nullptr);
  EXPECT_EQ(forEntity->proxyFlags(entity.get()), 0x5u);
  EXPECT_EQ(forEntity->proxiedClassName(entity.get()), QvString(u"ExEntity"));
  EXPECT_EQ(forObject->proxiedDxfName(object.get()), QvString(u"EX_OBJECT"));
  EXPECT_EQ(forObject->proxiedAppName(object.get()), QvString(u"ExApp"));
  EXPECT_EQ(forEntity->runtimeClass(), QvDbProxyExt::staticClass());
  // An object that is not a proxy gets null, so the result has to be tested before use.
  EXPECT_EQ(QvDbProxyExt::of(database_.get()), nullptr);
}

}  // namespace
