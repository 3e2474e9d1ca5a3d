// Objects made as pairs of a public class and its embedded record: creation by name through
// the descriptor, class identity, the life of the record, failures while building, and the cast
// that tells a pair by its type id.
#include "kit/db/core/object/object_with_impl.h"

#include "kit/rx/class_registration.h"
#include "kit/rx/memory.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Counts the records alive; can be told to fail while building.
int constructRecordsAlive = 0;
bool constructRecordThrows = false;

struct ConstructRecord : QvDbObjectImpl {
  ConstructRecord() {
    if (constructRecordThrows) qvRaise(eQvInvalidInput);
    ++constructRecordsAlive;
  }
  ~ConstructRecord() override { --constructRecordsAlive; }
  int width = 7;
};

// A record whose object-record part is not its first base.
struct ConstructSideData {
  virtual ~ConstructSideData() = default;
  long side = 3;
};
struct ConstructTwoBaseRecord : ConstructSideData, ConstructRecord {};

}  // namespace

class ConstructShape : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(ConstructShape)
  explicit ConstructShape(QvDbObjectImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  int width() const { return static_cast<ConstructRecord*>(impl())->width; }
};

class ConstructWideShape : public ConstructShape {
  QV_RX_DECLARE_MEMBERS(ConstructWideShape)
  explicit ConstructWideShape(QvDbObjectImpl* impl) : ConstructShape(impl) {}
  static QvRxObject* constructInstance();
};

// Abstract: registered with the null creation function.
class ConstructAbstract : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(ConstructAbstract)
};

QV_RX_DEFINE_MEMBERS(ConstructShape, QvDbObject, ConstructShape::constructInstance)
QV_RX_DEFINE_MEMBERS(ConstructWideShape, ConstructShape, ConstructWideShape::constructInstance)
QV_RX_DEFINE_MEMBERS(ConstructAbstract, QvDbObject, qvNullCreationFunction)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(ConstructShape, ConstructRecord)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(ConstructWideShape, ConstructTwoBaseRecord)

namespace {

class ConstructPairTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    QvDbObject::registerClass();
    ConstructShape::registerClass();
    ConstructWideShape::registerClass();
    ConstructAbstract::registerClass();
  }
  void TearDown() override {
    qvMemFailAllocation(0);
    constructRecordThrows = false;
    ConstructAbstract::unregisterClass();
    ConstructWideShape::unregisterClass();
    ConstructShape::unregisterClass();
    QvDbObject::unregisterClass();
    KitRunTime::TearDown();
    EXPECT_EQ(constructRecordsAlive, 0);
  }
};

TEST_F(ConstructPairTest, MadeByNameAsItsOwnClassWithOneReferenceAndItsRecordDefaults) {
  struct Case {
    const char* what;
    const char16_t* name;
    QvRxClass* cls;
  };
  const Case cases[] = {{"shape", u"ConstructShape", ConstructShape::staticClass()},
                        {"wide shape, name in other case", u"constructwideshape",
                         ConstructWideShape::staticClass()}};
  for (const auto& [what, name, cls] : cases) {
    SCOPED_TRACE(what);
    QvDbObjectPtr object = qvCreateObjectByClassName(name);
    ASSERT_FALSE(object.isNull());
    EXPECT_EQ(object->runtimeClass(), cls) << "the most derived class";
    EXPECT_EQ(object->referenceCount(), 1);
    EXPECT_EQ(object->impl()->openState(), kQvOpenNewObject);
    EXPECT_EQ(QvSmartPtr<ConstructShape>(object)->width(), 7) << "the embedded record";
    EXPECT_EQ(constructRecordsAlive, 1);
    object.release();
    EXPECT_EQ(constructRecordsAlive, 0) << "the record died with its object, once";
  }
}

TEST_F(ConstructPairTest, NewInstanceChecksTheClassAndAbstractClassesCreateNothing) {
  EXPECT_TRUE(ConstructAbstract::newInstance().isNull());
  EXPECT_TRUE(QvDbObject::newInstance().isNull());
  EXPECT_EQ(QvDbObject::staticClass()->classVersion(), 19);
  EXPECT_FALSE(ConstructShape::newInstance().isNull());
  // A wide shape is a shape; a plain shape is not a wide one (63, and nothing leaks).
  EXPECT_FALSE(QvSmartPtr<ConstructShape>(ConstructWideShape::newInstance()).isNull());
  ConstructWideShape::staticClass()->setCreationFunction(ConstructShape::constructInstance);
  EXPECT_EQ(qvCodeThrownBy([] { ConstructWideShape::newInstance(); }), eQvNotThatKindOfClass);
  ConstructWideShape::unregisterClass();
  EXPECT_EQ(qvCodeThrownBy([] { ConstructWideShape::newInstance(); }), 254u);
  // Without its descriptor the pair answers as no class: 63, and the pair is freed.
  EXPECT_EQ(qvCodeThrownBy([] { ConstructWideShape::constructInstance(); }), eQvNotThatKindOfClass);
  EXPECT_EQ(constructRecordsAlive, 0);
  ConstructWideShape::registerClass();
}

// The pair cast answers as the C++ cast, to the pair's class or to a base of it, for a pair of
// that class, an object of another class of the target, and null.
TEST_F(ConstructPairTest, ThePairCastAnswersAsTheCppCast) {
  const QvSmartPtr<ConstructShape> shape = ConstructShape::newInstance();
  const QvSmartPtr<ConstructWideShape> wide = ConstructWideShape::newInstance();
  const struct {
    const char* what;
    QvDbObject* object;
  } cases[] = {{"a shape", shape.get()}, {"a wide shape", wide.get()}, {"null", nullptr}};
  for (const auto& [what, object] : cases) {
    SCOPED_TRACE(what);
    const QvDbObject* constant = object;
    EXPECT_EQ((qvLikelyPairCast<ConstructShape, ConstructRecord>(object)), dynamic_cast<ConstructShape*>(object));
    EXPECT_EQ((qvLikelyPairCast<ConstructWideShape, ConstructTwoBaseRecord>(object)),
              dynamic_cast<ConstructWideShape*>(object));
    // A wide shape's pair looked for, a shape (a base of it) asked.
    EXPECT_EQ((qvLikelyPairCast<ConstructWideShape, ConstructTwoBaseRecord, ConstructShape>(object)),
              dynamic_cast<ConstructShape*>(object));
    EXPECT_EQ((qvLikelyPairCast<ConstructWideShape, ConstructTwoBaseRecord, const ConstructShape>(constant)),
              dynamic_cast<const ConstructShape*>(constant));
  }
}

TEST_F(ConstructPairTest, AnExhaustedHeapGivesNullAndAFailingRecordFreesTheBlock) {
  qvMemFailAllocation(1);
  EXPECT_EQ(ConstructShape::constructInstance(), nullptr);
  qvMemFailAllocation(1);
  EXPECT_TRUE((QvObjectWithImpl<ConstructShape, ConstructRecord>::newObject().isNull()));
  constructRecordThrows = true;
  EXPECT_EQ(qvCodeThrownBy([] { ConstructShape::newInstance(); }), eQvInvalidInput);
  EXPECT_EQ(constructRecordsAlive, 0);
}

}  // namespace
